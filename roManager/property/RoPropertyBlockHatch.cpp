#include "property/RoPropertyBlockHatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"

namespace {

// Up to four numbers of a comma-separated text.
int HatchNumbersOf(const CString& text, double* values, int count) {
  CRoNumString ns(3, -1);
  ns = text;
  const int n = ns.GetNum(values, count, ",");
  return n < 0 ? 0 : (n > count ? count : n);
}

int HatchClampCount(int32_t n) { return n < 0 ? 0 : (n > 4 ? 4 : n); }

bool HatchIsFillKind(uint32_t kind) { return kind == 0 || kind == 5; }

// Points of the packed settings are copied bytewise.
DPoint HatchLoad(const void* at) {
  DPoint p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

void HatchStore(void* at, const DPoint& p) { std::memcpy(at, &p, sizeof p); }

}  // namespace

// ---- attributes of a hatching

int CRoPropertyAttrHatch::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Adopt(m_penColor.Add(properties, flags, fig));
  Append(MakeLineStyle(Plain(flags), fig));
  return m_nCount;
}

int CRoPropertyAttrHatch::SetValue(const _HatchAttr* attr) {
  if (attr == nullptr) return 0;
  m_penColor.SetValue(attr->Pen, attr->ColorNo);
  if (auto* style = dynamic_cast<CRoPropertyItemStyle*>(GetItem(2))) style->SelectStyle(attr->LineStyle);
  return 1;
}

int CRoPropertyAttrHatch::GetValue(_HatchAttr* attr) const {
  if (attr == nullptr) return 0;
  _HatchAttr was = *attr;
  m_penColor.GetValue(&attr->Pen, &attr->ColorNo);
  const auto* style = dynamic_cast<const CRoPropertyItemStyle*>(GetItem(2));
  const int number = style != nullptr ? style->GetStyleNo(-1) : -1;
  if (number >= 0 && number <= 0xFF) attr->LineStyle = static_cast<uint8_t>(number);
  return std::memcmp(&was, attr, sizeof was) != 0 ? 1 : 0;
}

void CRoPropertyAttrHatch::SetFig(CRoFig* fig) {
  m_penColor.SetFig(fig, 1);
  RefillLineStyles(GetItem(2), fig);
}

// ---- solid fill

int CRoPropertyHatchingFill::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Adopt(m_attr.Add(properties, flags, fig));
  auto* brush = new CRoPropertyItemFillStyleList(Plain(flags));
  brush->SetTitle(RoText(19031));
  brush->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueStyleNum, reinterpret_cast<long>(this));
  Append(brush);
  m_nBrushRow = Row(3);
  auto* transparency = new CRoPropertyItemEx(PIT_INT, 0, RoTextId(19056), RoTextId(18053));
  transparency->SetLimit(0, PLK_GREATEREQUAL, PLK_LESS, 256);
  transparency->LimitCheck(1);
  transparency->SetValue(0);
  Append(transparency);
  m_nTransparencyRow = Row(4);
  return m_nCount;
}

int CRoPropertyHatchingFill::SetValue(const _HatchInfo* info, const DPoint*) {
  if (info == nullptr || info->Head == nullptr || !HatchIsFillKind(info->Param().Kind)) return 0;
  const _HatchFill& fill = info->Param().Fill;
  m_attr.SetValue(&fill.Attr);
  Fill(3, fill.FillType);
  if (m_nTransparencyRow >= 0) {
    Fill(4, static_cast<int>(fill.Transparency));
    OnPropertyEventUpdateValueStyleNum(GetItem(3), reinterpret_cast<long>(this));
  }
  return 1;
}

int CRoPropertyHatchingFill::GetValue(_HatchInfo* info, const DPoint*) const {
  if (info == nullptr || info->Head == nullptr || !HatchIsFillKind(info->Param().Kind)) return 0;
  _HatchFill& fill = info->Param().Fill;
  int got = 0, value = 0;
  if (Take(3, &value) && value != fill.FillType) fill.FillType = value, got = 1;
  if (Take(4, &value) && value >= 0 && value < 256 && static_cast<uint32_t>(value) != fill.Transparency)
    fill.Transparency = static_cast<uint32_t>(value), got = 1;
  return m_attr.GetValue(&fill.Attr) | got;
}

int CRoPropertyHatchingFill::OnPropertyEventUpdateValueStyleNum(CRoPropertyItem*, long block) {
  auto* self = reinterpret_cast<CRoPropertyHatchingFill*>(block);
  if (self == nullptr || self->m_pProperties == nullptr) return 1;
  int brush = 0;
  if (self->m_nTransparencyRow >= 0 && self->Take(3, &brush)) {
    const int hide = brush != 0 ? 1 : 0;
    if (self->GetHide(4) != hide) {
      self->SetHide(hide, 4);
      self->m_pProperties->Modify();
    }
  }
  self->m_pProperties->Modify();
  return 1;
}

// ---- parallel lines

int CRoPropertyHatchingLine::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19363));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19364));
  CRoPropertyItemEx* pitch = MakeEx(PIT_LENGTH, flags, 19365, 18054);
  pitch->SetPExCondition(PEX_REFMODE2);
  Append(pitch);
  CRoPropertyItemEx* angle = MakeEx(PIT_ANGLE, flags, 19310, 18055);
  angle->SetPExCondition(PEX_REFMODE2);
  Append(angle);
  Adopt(m_attr.Add(properties, flags, fig));
  return m_nCount;
}

int CRoPropertyHatchingLine::SetValue(const _HatchInfo* info, const DPoint* base) {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 1) return 0;
  const _HatchLine& line = info->Param().Line;
  const DPoint b = BaseOf(base);
  Fill(0, line.Base.x - b.x);
  Fill(1, line.Base.y - b.y);
  double pitches[4], angles[4];
  std::memcpy(pitches, line.Pitch, sizeof pitches);
  std::memcpy(angles, line.Angle, sizeof angles);
  FillList(2, pitches, HatchClampCount(line.PitchCount));
  FillList(3, angles, HatchClampCount(line.AngleCount));
  m_attr.SetValue(&line.Attr);
  return 1;
}

int CRoPropertyHatchingLine::GetValue(_HatchInfo* info, const DPoint* base) const {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 1) return 0;
  _HatchLine& line = info->Param().Line;
  const DPoint b = BaseOf(base);
  int got = 0;
  double v = 0;
  if (Take(0, &v) && v + b.x != line.Base.x) line.Base.x = v + b.x, got = 1;
  if (Take(1, &v) && v + b.y != line.Base.y) line.Base.y = v + b.y, got = 1;
  // Counts and values are worked on in aligned copies of the packed fields.
  auto values = [&got](const CString& text, void* countField, void* slotsField, bool angles) {
    if (text.IsEmpty()) return;
    int32_t count = 0;
    double slots[4];
    std::memcpy(&count, countField, sizeof count);
    std::memcpy(slots, slotsField, sizeof slots);
    double read[4] = {};
    const int n = HatchNumbersOf(text, read, 4);
    if (count != n) count = n, got = 1;
    for (int i = 0; i < 4; ++i) {
      if (i < n) {
        const bool same = angles ? roCalArcAngleIsSame(read[i], slots[i], 0) != 0 : ZERO(read[i] - slots[i]) != 0;
        if (!same) slots[i] = read[i], got = 1;
      } else if (slots[i] != 0) {
        slots[i] = 0, got = 1;
      }
    }
    std::memcpy(countField, &count, sizeof count);
    std::memcpy(slotsField, slots, sizeof slots);
  };
  values(RowText(2), &line.PitchCount, line.Pitch, false);
  values(RowText(3), &line.AngleCount, line.Angle, true);
  return m_attr.GetValue(&line.Attr) | got;
}

// ---- one line set of four-style lines

int CRoPropertyHatchingSxfAttr::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  CRoPropertyItemEx* pitch = MakeEx(PIT_LENGTH, flags, 19365);
  pitch->SetPExCondition(PEX_REFMODE2);
  Append(pitch);
  CRoPropertyItemEx* angle = MakeEx(PIT_ANGLE, flags, 19310);
  angle->SetPExCondition(PEX_REFMODE2);
  Append(angle);
  Append(MakeEx(PIT_LENGTH, Plain(flags), 19309));
  Adopt(m_attr.Add(properties, flags, fig));
  return m_nCount;
}

int CRoPropertyHatchingSxfAttr::SetValue(const _HatchSxfAttr* attr) {
  if (attr == nullptr) return 0;
  Fill(0, attr->Pitch);
  Fill(1, attr->Angle);
  const double vector[] = {attr->Offset.x, attr->Offset.y};
  FillList(2, vector, 2);
  m_attr.SetValue(&attr->Attr);
  return 1;
}

int CRoPropertyHatchingSxfAttr::GetValue(_HatchSxfAttr* attr) const {
  if (attr == nullptr) return 0;
  int got = Take(0, &attr->Pitch);
  got |= Take(1, &attr->Angle);
  const CString text = RowText(2);
  if (!text.IsEmpty() && !IsUnshown(2)) {
    double read[2] = {};
    const int n = HatchNumbersOf(text, read, 2);
    DPoint vector{read[0], read[1]};
    if (n < 2) vector = DPoint{read[0] * cosd(attr->Angle + 90), read[0] * sind(attr->Angle + 90)};
    const DPoint was = HatchLoad(&attr->Offset);
    if (vector.x != was.x || vector.y != was.y) HatchStore(&attr->Offset, vector), got = 1;
  }
  return m_attr.GetValue(&attr->Attr) | got;
}

// ---- four-style lines

int CRoPropertyHatchingLine2::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19363));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19364));
  CRoPropertyItemList* count = MakeList(0, Plain(flags), 19057, "1\n2\n3\n4");
  count->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueStyleNum, reinterpret_cast<long>(this));
  Append(count);
  for (int i = 0; i < 4; ++i) {
    char title[64];
    std::snprintf(title, sizeof title, "%s%d", RoText(19339).GetString(), i + 1);
    m_groupRows[i] = Row(m_nCount - 1) + 1;
    Append(new CRoPropertyItemGroup(Plain(flags) | PCS_EXPAND, title, "", flags & PCS_ADDCHK));
    Adopt(m_styles[i].Add(properties, flags, fig));
  }
  return m_nCount;
}

void CRoPropertyHatchingLine2::ShowStyles(int count) {
  for (int i = 0; i < 4; ++i) {
    const int hide = i >= count ? 1 : 0;
    if (m_groupRows[i] >= 0) SetHide(hide, m_groupRows[i] - m_nFirst);
    m_styles[i].SetHide(hide, -1);
  }
}

int CRoPropertyHatchingLine2::SetValue(const _HatchInfo* info, const DPoint* base) {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 3) return 0;
  const _HatchSxfLine& sxf = info->Param().Sxf;
  const DPoint b = BaseOf(base);
  Fill(0, sxf.Base.x - b.x);
  Fill(1, sxf.Base.y - b.y);
  // A count outside 1 to 4 cannot be shown and is kept.
  Fill(2, sxf.Count >= 1 && sxf.Count <= 4 ? sxf.Count - 1 : -1);
  ShowStyles(HatchClampCount(sxf.Count));
  for (int i = 0; i < 4; ++i) m_styles[i].SetValue(&sxf.Set[i]);
  return 1;
}

int CRoPropertyHatchingLine2::GetValue(_HatchInfo* info, const DPoint* base) const {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 3) return 0;
  _HatchSxfLine& sxf = info->Param().Sxf;
  const DPoint b = BaseOf(base);
  int got = 0, index = 0;
  double v = 0;
  if (Take(0, &v) && v + b.x != sxf.Base.x) sxf.Base.x = v + b.x, got = 1;
  if (Take(1, &v) && v + b.y != sxf.Base.y) sxf.Base.y = v + b.y, got = 1;
  if (Take(2, &index) && index >= 0 && index < 4 && sxf.Count != index + 1) sxf.Count = index + 1, got = 1;
  const int count = HatchClampCount(sxf.Count);
  for (int i = 0; i < count; ++i) got |= m_styles[i].GetValue(&sxf.Set[i]);
  return got;
}

void CRoPropertyHatchingLine2::SetFig(CRoFig* fig) {
  for (CRoPropertyHatchingSxfAttr& style : m_styles) style.SetFig(fig);
}

int CRoPropertyHatchingLine2::OnPropertyEventUpdateValueStyleNum(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyHatchingLine2*>(block);
  int n = 0;
  if (self == nullptr || item == nullptr || !item->GetValue(&n)) return 0;
  self->ShowStyles(n + 1);
  if (self->m_pProperties != nullptr) self->m_pProperties->Modify();
  return 1;
}

// ---- placed pattern

int CRoPropertyHatchingPattern::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  CRoPropertyItemEx* path = MakeEx(PIT_STRING, Plain(flags) | PCS_READONLY, 19362);
  path->SetVisibleColumn(32);
  Append(path);
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19348));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19349));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19038, 19039));
  const struct {
    int type;
    UINT title;
  } rows[] = {{PIT_ANGLE, 19058}, {PIT_LENGTH, 19059}, {PIT_ANGLE, 19060}, {PIT_LENGTH, 19061}, {PIT_ANGLE, 19062}};
  for (const auto& r : rows) {
    CRoPropertyItemEx* row = MakeEx(r.type, flags, r.title);
    row->SetPExCondition(PEX_REFMODE2);
    Append(row);
  }
  Adopt(m_attr.Add(properties, flags, fig));
  return m_nCount;
}

int CRoPropertyHatchingPattern::SetValue(const _HatchInfo* info, const DPoint* base) {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 2) return 0;
  CRoFig* fig = GetFig();
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
  const _HatchPattern& pattern = info->Param().Pattern;
  CRoArrangeCtrl arrange(fig);
  CRoDtbRecord definition;
  if (arrange.GetDtbNo() < 0 || fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), pattern.PatternId, &definition) < 0)
    return 0;
  const _ArrangeExAttr* settings = CRoArrangeProc::GetArrangeExAttr(&definition);
  char path[sizeof settings->Path + 1] = {};
  if (settings != nullptr) std::memcpy(path, settings->Path, sizeof settings->Path);
  FillText(0, path);
  const DPoint b = BaseOf(base);
  Fill(1, pattern.Base.x - b.x);
  Fill(2, pattern.Base.y - b.y);
  FillScales(3, pattern.Zoom.x, pattern.Zoom.y);
  Fill(4, pattern.Angle);
  Fill(5, pattern.Pitch[0].Distance);
  Fill(6, pattern.Pitch[0].Angle);
  Fill(7, pattern.Pitch[1].Distance);
  Fill(8, pattern.Pitch[1].Angle);
  if (pattern.Option & 0x1) {
    m_attr.SetDisable(0, -1);
    m_attr.SetValue(&pattern.Attr);
  } else {
    m_attr.SetDisable(1, -1);
  }
  return 1;
}

int CRoPropertyHatchingPattern::GetValue(_HatchInfo* info, const DPoint* base) const {
  if (info == nullptr || info->Head == nullptr || info->Param().Kind != 2) return 0;
  _HatchPattern& pattern = info->Param().Pattern;
  const DPoint b = BaseOf(base);
  int got = 0;
  double v = 0;
  if (Take(1, &v)) pattern.Base.x = v + b.x, got = 1;
  if (Take(2, &v)) pattern.Base.y = v + b.y, got = 1;
  const DPoint zoom = HatchLoad(&pattern.Zoom);
  double zx = zoom.x, zy = zoom.y;
  TakeScales(3, &zx, &zy);
  if (zx != zoom.x || zy != zoom.y) HatchStore(&pattern.Zoom, DPoint{zx, zy}), got = 1;
  got |= Take(4, &pattern.Angle);
  got |= Take(5, &pattern.Pitch[0].Distance);
  got |= Take(6, &pattern.Pitch[0].Angle);
  got |= Take(7, &pattern.Pitch[1].Distance);
  got |= Take(8, &pattern.Pitch[1].Angle);
  if (pattern.Option & 0x1) got |= m_attr.GetValue(&pattern.Attr);
  return got;
}

// ---- the hatching

int CRoPropertyHatching::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(MakeGroup(flags, 19533, 0));
  const UINT types[] = {19064, 19065, 19066, 19067};
  CRoPropertyItemList* type = MakeList(1, Plain(flags), 19063, types, 4);
  type->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueType, reinterpret_cast<long>(this));
  Append(type);
  const UINT bordered[] = {19345, 19344};
  Append(MakeList(1, Plain(flags), 19068, bordered, 2));
  const UINT system[] = {19070, 19071};
  Append(MakeList(1, Plain(flags), 19069, system, 2));
  Adopt(m_fill.Add(properties, flags, fig));
  Adopt(m_line.Add(properties, flags, fig));
  Adopt(m_line2.Add(properties, flags, fig));
  Adopt(m_pattern.Add(properties, flags, fig));
  return m_nCount;
}

void CRoPropertyHatching::SetFig(CRoFig* fig) {
  m_fill.SetFig(fig);
  m_line.SetFig(fig);
  m_line2.SetFig(fig);
  m_pattern.SetFig(fig);
}

int CRoPropertyHatching::SetValue(const CRoDtbRecord& record, const DPoint* base) {
  _HatchInfo info;
  if (!CRoHatching::GetInfo(&record, 1, &info)) return 0;
  if (&record != &m_record) m_record = record;
  m_base = BaseOf(base);
  std::memcpy(&m_saved, &info.Param(), sizeof m_saved);
  m_savedName = record.GetDtNode() != nullptr ? record.GetDtNode() : "";
  m_bFilled = 1;
  _HatchInfo own;
  if (!CRoHatching::GetInfo(&m_record, 1, &own)) return 0;
  return Show(own);
}

template <class Self, class F>
int CRoPropertyHatching::WithTypeBlock(Self& self, int kind, F f) {
  switch (kind) {
    case 0:
    case 5: f(self.m_fill); return 0;
    case 1: f(self.m_line); return 1;
    case 3: f(self.m_line2); return 2;
    case 2: f(self.m_pattern); return 3;
    default: return -1;
  }
}

int CRoPropertyHatching::Show(const _HatchInfo& info) {
  SetHide(1, -1);
  for (int i = 0; i < 4; ++i) SetHide(0, i);
  const int index = WithTypeBlock(*this, info.Param().Kind, [&](auto& block) {
    block.SetHide(0, -1);
    block.SetValue(&info, &m_base);
  });
  Fill(1, index >= 0 ? index : 0);
  int bordered = 0;
  for (int i = 0; info.Loops != nullptr && i < info.LoopCount(); ++i)
    if (info.Loops[i].Flags & 0x1) ++bordered;
  Fill(2, bordered > 0 ? 1 : 0);
  if (m_nCount > 2) SetDisable(bordered > 0 && bordered < info.LoopCount() ? 1 : 0, 2);
  Fill(3, static_cast<int>(info.Param().Flags & 0x1));
  return 1;
}

int CRoPropertyHatching::GetValue(CRoDtbRecord* record, const DPoint* base) const {
  _HatchInfo info;
  if (record == nullptr || !CRoHatching::GetInfo(record, 1, &info)) return 0;
  int got = 0;
  // A type chosen in the panel: the settings and node name the switch made.
  _HatchInfo own;
  if (m_bFilled && CRoHatching::GetInfo(&m_record, 1, &own) &&
      std::memcmp(&own.Param(), &info.Param(), sizeof(_HatchParam)) != 0 && own.Param().Kind != info.Param().Kind) {
    std::memcpy(&info.Param(), &own.Param(), sizeof(_HatchParam));
    if (const char* name = m_record.GetDtNode()) record->SetDtNode(name);
    if (!CRoHatching::GetInfo(record, 1, &info)) return 1;
    got = 1;
  }
  int on = 0;
  if (!GetDisable(2) && Take(2, &on))
    for (int i = 0; info.Loops != nullptr && i < info.LoopCount(); ++i) {
      const uint32_t flags = on ? (info.Loops[i].Flags | 0x1) : (info.Loops[i].Flags & ~0x1u);
      if (flags != info.Loops[i].Flags) info.Loops[i].Flags = flags, got = 1;
    }
  if (Take(3, &on)) info.Param().Flags = on ? (info.Param().Flags | 0x1) : (info.Param().Flags & ~0x1u);
  WithTypeBlock(*this, info.Param().Kind, [&](const auto& block) { got |= block.GetValue(&info, base); });
  return got;
}

int CRoPropertyHatching::OnPropertyEventUpdateValueType(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyHatching*>(block);
  int index = 0;
  if (self == nullptr || item == nullptr || !item->GetValue(&index)) return 0;
  return self->ChangeType(index);
}

int CRoPropertyHatching::ChangeType(int index) {
  static const uint32_t kinds[] = {0, 1, 3, 2};
  if (!m_bFilled || index < 0 || index > 3) return 0;
  // The switch works on the block's own copy of the hatching.
  CRoHatching hatching(&m_record);
  const _HatchInfo* live = hatching.GetInfo();
  if (live == nullptr || live->Head == nullptr) return 0;
  // Choosing the saved kind again restores the saved settings, a pattern
  // included. Otherwise a pattern needs a definition to place, so the switch
  // makes a solid fill instead; a fill asked to become a pattern keeps all
  // its settings.
  const _HatchParam saved = m_saved;
  const uint32_t kind = kinds[index] == 2 && saved.Kind != 2 ? 0 : kinds[index];
  _HatchParam& param = live->Param();
  const CString savedName = m_savedName;
  if (kind == saved.Kind || (HatchIsFillKind(kind) && HatchIsFillKind(saved.Kind))) {
    std::memcpy(&param, &saved, sizeof param);
    m_record.SetDtNode(savedName);
  } else {
    _HatchAttr attr{};
    DPoint basePoint{0, 0};
    double pitch = 0, angle = 0;
    DRect area{};
    const double areaPitch = hatching.GetLoopArea(-1, &area) ? (area.maxY - area.minY) * 0.1 : 0;
    switch (saved.Kind) {
      case 1:
        attr = saved.Line.Attr, basePoint = HatchLoad(&saved.Line.Base);
        pitch = saved.Line.Pitch[0], angle = saved.Line.Angle[0];
        break;
      case 2: attr = saved.Pattern.Attr, basePoint = HatchLoad(&saved.Pattern.Base), pitch = areaPitch; break;
      case 3:
        attr = saved.Sxf.Set[0].Attr, basePoint = HatchLoad(&saved.Sxf.Base);
        pitch = saved.Sxf.Set[0].Pitch, angle = saved.Sxf.Set[0].Angle;
        break;
      default: attr = saved.Fill.Attr, pitch = areaPitch; break;
    }
    const size_t clear = kind == 1 ? sizeof(_HatchLine) : kind == 3 ? sizeof(_HatchSxfLine) : sizeof(_HatchFill);
    std::memset(param.Bytes, 0, clear);
    param.Kind = kind;
    const char* name = "BaseModule::Hatching::Fill";
    if (kind == 1) {
      param.Line.Attr = attr, HatchStore(&param.Line.Base, basePoint);
      param.Line.PitchCount = 1, param.Line.Pitch[0] = pitch;
      param.Line.AngleCount = 1, param.Line.Angle[0] = angle;
      name = "BaseModule::Hatching::Line";
    } else if (kind == 3) {
      HatchStore(&param.Sxf.Base, basePoint), param.Sxf.Count = 1;
      param.Sxf.Set[0].Attr = attr, param.Sxf.Set[0].Pitch = pitch, param.Sxf.Set[0].Angle = angle;
      name = "BaseModule::Hatching::Line2";
    } else {
      param.Fill.Attr = attr;
    }
    m_record.SetDtNode(name);
  }
  _HatchInfo own;
  if (CRoHatching::GetInfo(&m_record, 1, &own)) Show(own);
  std::memcpy(&m_saved, &saved, sizeof m_saved);
  m_savedName = savedName;
  if (m_pProperties != nullptr) m_pProperties->Modify();
  return 0;
}

// ---- the line attributes of one loop

int CRoPropertyHatchingLoop::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  Begin(properties);
  Append(MakeGroup(flags, 19072, 19359));
  const UINT bordered[] = {19345, 19344};
  Append(MakeList(1, Plain(flags), 19068, bordered, 2));
  Adopt(m_penColor.Add(properties, flags, fig));
  Append(MakeLineStyle(Plain(flags), fig));
  return m_nCount;
}

int CRoPropertyHatchingLoop::SetValue(const _HatchLoopNum* loop) {
  if (loop == nullptr) return 0;
  Fill(1, static_cast<int>(loop->Flags & 0x1));
  m_penColor.SetValue(loop->Attr.Pen, loop->Attr.ColorNo);
  if (auto* style = dynamic_cast<CRoPropertyItemStyle*>(GetItem(4))) style->SelectStyle(loop->Attr.LineStyle);
  return 1;
}

int CRoPropertyHatchingLoop::GetValue(_HatchLoopNum* loop) const {
  if (loop == nullptr) return 0;
  int on = 0, got = 0;
  if (Take(1, &on)) loop->Flags = on ? (loop->Flags | 0x1) : (loop->Flags & ~0x1u), got = 1;
  got |= m_penColor.GetValue(&loop->Attr.Pen, &loop->Attr.ColorNo);
  const auto* style = dynamic_cast<const CRoPropertyItemStyle*>(GetItem(4));
  const int number = style != nullptr ? style->GetStyleNo(-1) : -1;
  if (number >= 0 && number <= 0xFF) loop->Attr.LineStyle = static_cast<uint8_t>(number), got = 1;
  return got;
}

void CRoPropertyHatchingLoop::SetFig(CRoFig* fig) {
  m_penColor.SetFig(fig, 1);
  RefillLineStyles(GetItem(4), fig);
}
