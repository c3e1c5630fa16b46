#include "property/RoPropertyBlockAttr.h"

#include <cstring>

#include "base/roCalBase.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"
#include "settings/RoUserLineStyle.h"
#include "settings/RoUserProperty.h"
#include "win/winhandle.h"

namespace {

// The group row of an attribute block.
UINT AttrGroupStatus(UINT flags) { return (flags & ~0x4003u) | PCS_EXPAND; }

CRoTipInfoCtrl* AttrTipsOf(CRoFig* fig) { return fig != nullptr ? fig->GetTipInfoCtrl() : nullptr; }

// The user settings' active line-style list; null when none is active.
CRoUserLineStyleList* UserLineStyles() {
  CRoUserProperty* user = roGetUserProperty();
  CRoUserLineStyleLists* lists = user != nullptr ? &user->GetUserLineStyleLists() : nullptr;
  if (lists == nullptr || lists->m_current < 0 || lists->m_current >= static_cast<int>(lists->m_lists.size()))
    return nullptr;
  return &lists->m_lists[lists->m_current];
}

}  // namespace

// ---- pen and colour

int CRoPropertyPenColor::m_bPenColor = 0;

int CRoPropertyPenColor::PenColours() const {
  const CRoFigInt* figInt = m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr;
  return m_bPenColor && figInt != nullptr && !figInt->IsUsedPenAndColor() ? 1 : 0;
}

int CRoPropertyPenColor::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  m_pFig = fig;
  Begin(properties);
  auto* pens = new CRoPropertyItemPenList(Plain(flags), fig);
  // In pen-colour mode the pen drives the colour row of every drawing given
  // later that does not keep colours apart from pens.
  if (m_bPenColor) pens->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValuePen, reinterpret_cast<long>(this));
  Append(pens);
  Append(new CRoPropertyItemColorList(Plain(flags), static_cast<const DWORD*>(nullptr), 0));
  FillColourRow(1);
  return m_nCount;
}

void CRoPropertyPenColor::FillColourRow(int all) {
  auto* colours = dynamic_cast<CRoPropertyItemColorList*>(GetItem(1));
  if (colours == nullptr) return;
  colours->RemoveList(-1);  // leading entries too: "未使用" is added once below
  if (PenColours()) {
    const auto* pens = dynamic_cast<const CRoPropertyItemPenList*>(GetItem(0));
    DWORD table[16];
    for (int i = 0; i < 16; ++i) table[i] = pens != nullptr ? static_cast<DWORD>(pens->GetPenColor(i)) : 0;
    colours->SetColorList(table, 16);
    colours->SetTitle(RoText(19026));
    colours->SetReadOnly(1);
  } else {
    colours->SetColorList(m_pFig, all);
    colours->AddHead(RoText(19340));
    colours->SetTitle(RoText(19337));
    colours->SetReadOnly(0);
  }
}

int CRoPropertyPenColor::SetValue(int pen, int colour) {
  Fill(0, pen);
  long data = 0;
  const CRoPropertyItemEx* pens = GetItem(0);
  const bool penCallback = pens != nullptr && pens->GetOnPropertyEventUpdateValue(&data) != nullptr;
  const CRoFigInt* figInt = m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr;
  const bool apart = figInt == nullptr || figInt->IsUsedPenAndColor();
  if (penCallback && !apart) {
    if (colour <= 0 || !m_bPenColor) {
      SetReadOnly(1, 1);
      colour = pen;
    } else {
      SetReadOnly(0, 1);
    }
  } else if (colour < 0) {
    return 1;
  }
  Fill(1, colour);
  return 1;
}

int CRoPropertyPenColor::GetValue(int* pen, int* colour) const {
  int got = 0, value = 0;
  if (pen != nullptr && Take(0, &value) && value >= 0 && value <= 0xFF) {
    *pen = value;
    got = 1;
  }
  if (colour == nullptr) return got;
  if (m_nCount > 1 && GetReadOnly(1)) {
    *colour = 0;
    return got;
  }
  if (Take(1, &value) && value >= 0 && value <= 0xFFFF) {
    *colour = value;
    got = 1;
  }
  return got;
}

// Copied bytewise: the fields sit in packed attribute records.
int CRoPropertyPenColor::GetValue(BYTE* pen, WORD* colour) const {
  int p = pen != nullptr ? *pen : 0;
  WORD c0 = 0;
  if (colour != nullptr) std::memcpy(&c0, colour, sizeof c0);
  int c = c0;
  const int got = GetValue(pen != nullptr ? &p : nullptr, colour != nullptr ? &c : nullptr);
  if (pen != nullptr) *pen = static_cast<BYTE>(p);
  c0 = static_cast<WORD>(c);
  if (colour != nullptr) std::memcpy(colour, &c0, sizeof c0);
  return got;
}

void CRoPropertyPenColor::SetFig(CRoFig* fig, int all) {
  if (fig == m_pFig) return;
  // The colour shown: its value, unless a leading entry ("未使用") is chosen.
  auto* colours = dynamic_cast<CRoPropertyItemColorList*>(GetItem(1));
  DWORD colour = 0;
  int index = -1;
  const bool chosen = colours != nullptr && colours->CRoPropertyItem::GetValue(&index) && index >= 0;
  const bool byValue = chosen && colours->IsOwnerDraw(index) && colours->GetColor(&colour);
  // A drawing before none counts as one that keeps colours apart.
  const CRoFigInt* previous = m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr;
  const bool previousApart = previous == nullptr || previous->IsUsedPenAndColor();
  m_pFig = fig;
  if (fig == nullptr) return;
  if (auto* pens = dynamic_cast<CRoPropertyItemPenList*>(GetItem(0))) pens->SetPenList(fig);
  FillColourRow(all);
  if (colours == nullptr || PenColours()) return;
  if (!previousApart) {
    colours->SetValue(0);
  } else if (byValue) {
    DWORD now = 0;
    if (!colours->GetColor(&now) || now != colour) colours->SetColor(colour);
  } else if (chosen) {
    Fill(1, index);
  }
}

int CRoPropertyPenColor::OnPropertyEventUpdateValuePen(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyPenColor*>(block);
  const CRoFigInt* figInt = self != nullptr && self->m_pFig != nullptr ? self->m_pFig->GetFigInt() : nullptr;
  int pen = 0;
  if (figInt == nullptr || figInt->IsUsedPenAndColor() || item == nullptr || !item->GetValue(&pen)) return 0;
  if (CRoPropertyItemEx* colours = self->GetItem(1)) {
    colours->SetValue(pen);
    if (self->m_nCount == 2) self->Update(1);
  }
  return 0;
}

// ---- point attributes

int CRoPropertyAttrPoint::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(new CRoPropertyItemGroup(AttrGroupStatus(flags), RoTextId(19358), RoTextId(19358), flags & PCS_ADDCHK));
  Adopt(m_penColor.Add(properties, flags, fig));
  Append(new CRoPropertyItemPointStyle(fig, Plain(flags), RoTextId(19339), ""));
  return m_nCount;
}

int CRoPropertyAttrPoint::SetValue(const PntAttr* attr) {
  if (attr == nullptr) return 0;
  m_penColor.SetValue(attr->pen, attr->color);
  if (auto* style = dynamic_cast<CRoPropertyItemPointStyle*>(GetItem(3))) style->SelectStyle(attr->style);
  return 1;
}

int CRoPropertyAttrPoint::GetValue(PntAttr* attr) const {
  if (attr == nullptr) return 0;
  int got = m_penColor.GetValue(&attr->pen, &attr->color);
  const auto* style = dynamic_cast<const CRoPropertyItemPointStyle*>(GetItem(3));
  int marker = 0;
  if (style != nullptr && style->GetStyle(&marker) && marker >= 0 && marker <= 0xFF) {
    attr->style = static_cast<uint8_t>(marker);
    got = 1;
  }
  return got;
}

void CRoPropertyAttrPoint::SetFig(CRoFig* fig) {
  m_penColor.SetFig(fig, 1);
  if (auto* style = dynamic_cast<CRoPropertyItemPointStyle*>(GetItem(3))) style->ChangeList(fig, 0, 0);
}

// ---- line attributes

int CRoPropertyAttrLine::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(new CRoPropertyItemGroup(AttrGroupStatus(flags), RoTextId(19359), RoTextId(19359), flags & PCS_ADDCHK));
  CRoUserProperty* user = roGetUserProperty();
  auto* list = new CRoPropertyItemLineStyleList(UserLineStyles(), fig, Plain(flags), RoTextId(19027), "");
  list->SetHide(user != nullptr && user->IsLineStyleList() ? 0 : 1);
  Append(list);
  Adopt(m_penColor.Add(properties, flags, fig));
  Append(MakeLineStyle(Plain(flags), fig));
  Append(new CRoPropertyItemTipStyle(AttrTipsOf(fig), 1, Plain(flags), RoTextId(19028), ""));
  Append(new CRoPropertyItemTipStyle(AttrTipsOf(fig), 2, Plain(flags), RoTextId(19029), ""));
  auto sibling = [this](int row) { return dynamic_cast<CRoPropertyItemEx*>(GetItem(row)); };
  list->SetAttrItem(sibling(2), sibling(3), sibling(4), sibling(5), sibling(6));
  auto* fill = new CRoPropertyItemColorList(Plain(flags), fig, 0);
  fill->AddHead(RoText(19340));
  fill->SetTitle(RoText(19030));
  Append(fill);
  auto* brush = new CRoPropertyItemFillStyleList(Plain(flags));
  brush->SetTitle(RoText(19031));
  Append(brush);
  return m_nCount;
}

int CRoPropertyAttrLine::SetValue(const LinAttr* attr, int fill) {
  if (attr == nullptr) return 0;
  if (const CRoUserLineStyleList* styles = UserLineStyles()) {
    // The list row shows the used entries only: its entry is the count of used ones before.
    int at = styles->Find(*attr, GetFig(), 0, 0);
    if (at < 0) at = styles->Find(*attr, GetFig(), 0x3E, 0);
    int shown = -1;
    for (int i = 0; at >= 0 && i <= at; ++i)
      if (styles->GetAt(i)->IsUsed()) ++shown;
    Fill(1, shown);
    if (m_nCount > 1) Update(1);
  }
  m_penColor.SetValue(attr->pen, attr->color);
  if (auto* style = dynamic_cast<CRoPropertyItemStyle*>(GetItem(4))) {
    style->SelectStyle(attr->style);
    Update(4);
  }
  if (auto* tip = dynamic_cast<CRoPropertyItemStyle*>(GetItem(5))) tip->SelectStyle(attr->startTip);
  if (auto* tip = dynamic_cast<CRoPropertyItemStyle*>(GetItem(6))) tip->SelectStyle(attr->endTip);
  Fill(7, attr->fill & 0xFFF);
  Fill(8, attr->fill >> 12);
  SetDisable(fill ? 0 : 1, 7);
  SetDisable(fill ? 0 : 1, 8);
  return 1;
}

int CRoPropertyAttrLine::GetValue(LinAttr* attr) const {
  if (attr == nullptr) return 0;
  int got = m_penColor.GetValue(&attr->pen, &attr->color);
  const auto* style = dynamic_cast<const CRoPropertyItemStyle*>(GetItem(4));
  const int number = style != nullptr ? style->GetStyleNo(-1) : -1;
  if (number >= 0 && number <= 0xFF) {
    attr->style = static_cast<uint8_t>(number);
    got = 1;
  }
  uint8_t* tips[] = {&attr->startTip, &attr->endTip};
  for (int i = 0; i < 2; ++i) {
    const auto* tip = dynamic_cast<const CRoPropertyItemStyle*>(GetItem(5 + i));
    const int n = tip != nullptr ? tip->GetStyleNo(-1) : -1;
    if (n >= 0 && n <= 0xFF) *tips[i] = static_cast<uint8_t>(n);
  }
  int colour = attr->fill & 0xFFF, brush = attr->fill >> 12, value = 0;
  if (Take(7, &value) && value >= 0 && value <= 0xFFF) colour = value, got = 1;
  if (Take(8, &value) && value >= 0 && value <= 0xF) brush = value, got = 1;
  attr->fill = static_cast<uint16_t>(colour | (brush << 12));
  return got;
}

void CRoPropertyAttrLine::SetFig(CRoFig* fig) {
  m_penColor.SetFig(fig, 1);
  if (auto* list = dynamic_cast<CRoPropertyItemLineStyleList*>(GetItem(1))) list->SetFig(fig);
  RefillLineStyles(GetItem(4), fig);
  for (int row : {5, 6})
    if (auto* tip = dynamic_cast<CRoPropertyItemTipStyle*>(GetItem(row))) tip->ChangeList(AttrTipsOf(fig), 0);
}

// ---- the character pick row

IMPLEMENT_DYNCREATE(CRoPropertyItemGroupStyleRef, CRoPropertyItemGroup)

namespace {
constexpr const char* kAttrTokenKindRecord = "CRoDtbRecord";
}

CRoPropertyItemGroupStyleRef::CRoPropertyItemGroupStyleRef(UINT status, const char* title, const char* comment,
                                                           unsigned long conditions)
    : CRoPropertyItemGroup(status, title, comment, conditions) {}

int CRoPropertyItemGroupStyleRef::LaunchServer(CCadCommand* command, int index) {
  if (command == nullptr) return 0;
  // The server finds the record through a registered token, never a raw address.
  if (m_lToken == 0) m_lToken = brask::RegisterToken(&m_record, kAttrTokenKindRecord);
  command->LaunchServer(index, "CCadsvRefTextStyle", m_lToken);
  return 1;
}

CRoPropertyItemGroupStyleRef::~CRoPropertyItemGroupStyleRef() {
  if (m_lToken != 0) brask::ReleaseToken(m_lToken);
}

int CRoPropertyItemGroupStyleRef::OnServerFixed() {
  if (m_pfnFixed != nullptr) m_pfnFixed(m_record, m_lFixedData);
  return 0;
}

// ---- character attributes

int CRoPropertyAttrChar::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  m_pFig = fig;
  Begin(properties);
  if (flags & 0x1)
    Append(new CRoPropertyItemGroupStyleRef((flags & ~0x4002u) | 0x11, RoTextId(19360), RoTextId(19360),
                                            flags & PCS_ADDCHK));
  else
    Append(new CRoPropertyItemGroup(AttrGroupStatus(flags), RoTextId(19360), RoTextId(19360), flags & PCS_ADDCHK));
  Adopt(m_penColor.Add(properties, flags, fig));
  CString comment = RoText(18044) + RoText(18045) + RoText(18046);
  Append(new CRoPropertyItemFontList(fig, Plain(flags), RoTextId(19361), comment));
  Append(MakeList(0, Plain(flags), 19032, RoTextId(18047)));
  Append(MakeList(0, Plain(flags), 19033, RoTextId(18048)));
  Append(MakeList(0, Plain(flags), 19034, RoTextId(18206)));
  Append(MakeList(0, Plain(flags), 19350, RoTextId(18049)));
  return m_nCount;
}

int CRoPropertyAttrChar::SetValue(const ChrAttr* attr, int styleNo, int asUser) {
  if (m_pFig == nullptr || attr == nullptr) return 0;
  m_penColor.SetValue(attr->pen, attr->ColorNo);
  const CRoFontStyleCtrl* fonts = m_pFig->GetFontStyleCtrl();
  const int values[] = {fonts != nullptr ? fonts->GetIndex(attr->FontNo) : -1, attr->Hbase, 2 - attr->Vbase,
                        attr->Hline, attr->Option & 0x1};
  for (int i = 0; i < 5; ++i) {
    if (asUser && values[i] >= 0 && SetValue(3 + i, values[i], 1)) continue;
    Fill(3 + i, values[i]);
  }
  const CRoCharStyleCtrl* styles = m_pFig->GetCharStyleCtrl();
  const CRoCharStyle* style = styles != nullptr && styleNo > 0 ? styles->GetStyle(static_cast<WORD>(styleNo)) : nullptr;
  if (style != nullptr) {
    const int fixed[] = {style->IsUsePen(), style->IsUseColor(), style->IsUseFont(), style->IsUseHBase(),
                         style->IsUseVBase(), style->IsUseHLine(), style->IsUseDir()};
    for (int i = 0; i < 7; ++i) SetDisable(fixed[i] ? 1 : 0, 1 + i);
  }
  return 1;
}

int CRoPropertyAttrChar::GetValue(ChrAttr* attr) const {
  if (m_pFig == nullptr || attr == nullptr) return 0;
  int got = m_penColor.GetValue(&attr->pen, &attr->ColorNo);
  int value = 0;
  const CRoFontStyleCtrl* fonts = m_pFig->GetFontStyleCtrl();
  const CRoFontStyle* font = fonts != nullptr && Take(3, &value) ? fonts->GetAt(value) : nullptr;
  if (font != nullptr) attr->FontNo = static_cast<uint8_t>(font->GetStyleNo()), got = 1;
  if (Take(4, &value) && value >= 0 && value <= 2) attr->Hbase = static_cast<uint8_t>(value), got = 1;
  if (Take(5, &value) && value >= 0 && value <= 2) attr->Vbase = static_cast<uint8_t>(2 - value), got = 1;
  if (Take(6, &value) && value >= 0 && value <= 2) attr->Hline = static_cast<uint8_t>(value), got = 1;
  if (Take(7, &value)) attr->Option = static_cast<uint8_t>((attr->Option & ~0x1) | (value ? 1 : 0)), got = 1;
  return got;
}

void CRoPropertyAttrChar::SetFig(CRoFig* fig) {
  if (fig != m_pFig && fig != nullptr)
    if (auto* fonts = dynamic_cast<CRoPropertyItemFontList*>(GetItem(3))) fonts->ChangeList(fig->GetFontStyleCtrl());
  m_pFig = fig;
  m_penColor.SetFig(fig, 1);
}

// ---- character settings

double CRoPropertyCharInfo::Factor() const { return RoPaperFactor(GetFig()); }

int CRoPropertyCharInfo::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig, int withAttributes) {
  Begin(properties);
  auto* head = new CRoPropertyItemGroupStyleRef((flags & ~0x4002u) | 0x11, RoTextId(19035), RoTextId(19035),
                                                flags & PCS_ADDCHK);
  head->SetFixedFunc(OnStyleRefFixedFuncInfo, reinterpret_cast<long>(this));
  head->SetOnPropertyEventClickButton(OnPropertyEventClickButtonStyleInfoRef, reinterpret_cast<long>(this));
  Append(head);
  for (UINT title : {19302u, 19303u, 19036u, 19310u, 19354u, 19037u})
    Append(MakeEx(PIT_FLOAT, Plain(flags), title, title == 19354u ? 18050u : 0u));
  if (withAttributes) {
    Adopt(m_attr.Add(properties, flags | 0x1, fig));
    if (auto* ref = dynamic_cast<CRoPropertyItemGroupStyleRef*>(GetItem(7))) {
      ref->SetFixedFunc(OnStyleRefFixedFuncAttr, reinterpret_cast<long>(this));
      ref->SetOnPropertyEventClickButton(OnPropertyEventClickButtonStyleInfoRef, reinterpret_cast<long>(this));
    }
  } else {
    m_attr.SetFig(fig);
  }
  return m_nCount;
}

int CRoPropertyCharInfo::SetValue(const ChrInfo* info, int styleNo, int asUser) {
  if (info == nullptr) return 0;
  m_nStyleNo = styleNo;
  const double k = Factor();
  const double values[] = {info->Height * k, info->Width * k, info->Space * k,
                           info->Slope,      info->Slant,     info->LineSpace * k};
  for (int i = 0; i < 6; ++i) {
    if (asUser && SetValue(1 + i, values[i], 1)) continue;
    Fill(1 + i, values[i]);
  }
  const CRoFig* fig = GetFig();
  const CRoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
  const CRoCharStyle* style = styles != nullptr && styleNo > 0 ? styles->GetStyle(static_cast<WORD>(styleNo)) : nullptr;
  if (style != nullptr) {
    const int fixed[] = {style->IsUseHeight(), style->IsUseWidth(), style->IsUseDist(),
                         style->IsUseSlope(),  style->IsUseSlant(), style->IsUseLineDist()};
    for (int i = 0; i < 6; ++i) SetDisable(fixed[i] ? 1 : 0, 1 + i);
  }
  if (m_attr.GetCountItem() > 0) m_attr.SetValue(&info->Attr, styleNo, asUser);
  return 1;
}

int CRoPropertyCharInfo::GetValue(ChrInfo* info) const {
  if (info == nullptr) return 0;
  // Worked on an aligned copy: the record is packed.
  alignas(8) ChrInfo c;
  std::memcpy(&c, info, sizeof c);
  const double k = Factor();
  double* fields[] = {&c.Height, &c.Width, &c.Space, &c.Slope, &c.Slant, &c.LineSpace};
  const bool scaled[] = {true, true, true, false, false, true};
  int got = 0;
  for (int i = 0; i < 6; ++i) {
    double value = 0;
    if (!Take(1 + i, &value)) continue;
    *fields[i] = scaled[i] ? value / k : value;
    got = 1;
  }
  if (m_attr.GetCountItem() > 0) got |= m_attr.GetValue(&c.Attr);
  std::memcpy(info, &c, sizeof c);
  return got;
}

void CRoPropertyCharInfo::OnStyleRefFixedFuncInfo(const CRoDtbRecord& record, long block) {
  if (auto* self = reinterpret_cast<CRoPropertyCharInfo*>(block)) self->OnStyleRefFixedFunc(0, record);
}

void CRoPropertyCharInfo::OnStyleRefFixedFuncAttr(const CRoDtbRecord& record, long block) {
  if (auto* self = reinterpret_cast<CRoPropertyCharInfo*>(block)) self->OnStyleRefFixedFunc(7, record);
}

int CRoPropertyCharInfo::OnPropertyEventClickButtonStyleInfoRef(CRoPropertyItem* row, long block) {
  auto* self = reinterpret_cast<CRoPropertyCharInfo*>(block);
  auto* item = dynamic_cast<CRoPropertyItemEx*>(row);
  if (self == nullptr || item == nullptr || self->m_pProperties == nullptr) return 0;
  self->m_pProperties->LaunchServerRef(self->m_nFirst, item);
  return 1;
}

int CRoPropertyCharInfo::OnStyleRefFixedFunc(int part, const CRoDtbRecord& record) {
  alignas(8) ChrInfo cur;
  std::memset(&cur, 0, sizeof cur);
  if (!GetValue(&cur)) return 1;
  alignas(8) ChrInfo got;
  DPoint point{};
  int pickedStyle = 0;
  if (!record.GetDtChar(&point, &got, &pickedStyle)) return 1;
  // The style is the one of the drawing this block shows.
  CRoFig* fig = GetFig();
  CRoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
  const CRoCharStyle* style =
      styles != nullptr && m_nStyleNo > 0 ? styles->GetStyle(static_cast<WORD>(m_nStyleNo)) : nullptr;
  bool changed[15] = {};
  if (part == 0) {
    got.Attr = cur.Attr;
    double* mine[] = {&cur.Height, &cur.Width, &cur.Space, &cur.Slope, &cur.Slant, &cur.LineSpace};
    double* theirs[] = {&got.Height, &got.Width, &got.Space, &got.Slope, &got.Slant, &got.LineSpace};
    const int fixed[] = {style && style->IsUseHeight(), style && style->IsUseWidth(), style && style->IsUseDist(),
                         style && style->IsUseSlope(),  style && style->IsUseSlant(), style && style->IsUseLineDist()};
    for (int i = 0; i < 6; ++i) {
      changed[1 + i] = true;
      if (fixed[i] || ZERO(*theirs[i] - *mine[i])) {
        *theirs[i] = *mine[i];
        changed[1 + i] = false;
      }
    }
  } else {
    ChrAttr& a = cur.Attr;
    const ChrAttr& b = got.Attr;
    if (style == nullptr) {
      a = b;
      for (int row = 8; row <= 14; ++row) changed[row] = true;
    } else {
      auto take = [&changed](int fixed, auto& mine, const auto& theirs, int row) {
        if (!fixed && mine != theirs) {
          mine = theirs;
          changed[row] = true;
        }
      };
      take(style->IsUsePen(), a.pen, b.pen, 8);
      take(style->IsUseColor(), a.ColorNo, b.ColorNo, 9);
      take(style->IsUseFont(), a.FontNo, b.FontNo, 10);
      take(style->IsUseHBase(), a.Hbase, b.Hbase, 11);
      take(style->IsUseVBase(), a.Vbase, b.Vbase, 12);
      take(style->IsUseHLine(), a.Hline, b.Hline, 13);
      const uint8_t dir = b.Option & 0x1;
      if (!style->IsUseDir() && (a.Option & 0x1) != dir) {
        a.Option = static_cast<uint8_t>((a.Option & ~0x1) | dir);
        changed[14] = true;
      }
    }
    got = cur;
  }
  if (!SetValue(&got, m_nStyleNo, 1)) return 1;
  if (styles != nullptr && m_nStyleNo > 0 && m_nStyleNo != styles->GetActiveNo(0)) {
    styles->SetActiveNo(m_nStyleNo, 0);
    if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(-1, 8, 0);
  }
  bool any = false;
  for (int row = 1; row < 15; ++row) {
    if (!changed[row]) continue;
    any = true;
    const int at = Row(row);
    if (at >= 0 && m_pProperties != nullptr) m_pProperties->NotifyItem(PE_UPDATEVALUE, m_pProperties->GetData(at), at);
  }
  if (!any && m_pProperties != nullptr)
    if (auto* command = dynamic_cast<CCadCommand*>(m_pProperties->GetCommand())) command->InitOperation(-1);
  return 1;
}
