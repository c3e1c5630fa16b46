#include "property/RoPropertyBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/RoLocalResource.h"
#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "settings/RoUserProperty.h"

CString RoText(const char* textOrId) {
  LPCSTR s = CRoLocalResource::ToString(textOrId);
  return s != nullptr ? CString(s) : CString();
}

CRoPropertyBlock::~CRoPropertyBlock() { m_pProperties = nullptr; }

void CRoPropertyBlock::Begin(CRoProperties* properties) {
  m_pProperties = properties;
  m_nFirst = properties != nullptr ? properties->GetCount() : -1;
  m_nCount = 0;
}

int CRoPropertyBlock::Append(CRoPropertyItemEx* item) {
  if (AddItem(item) < 0) return m_nCount;
  return ++m_nCount;
}

int CRoPropertyBlock::AddItem(CRoPropertyItemEx* item) {
  if (m_pProperties == nullptr) {
    delete item;
    return -1;
  }
  return m_pProperties->Add(item);
}

// Bounded by the collection only: an index past the block names a row of a later block.
int CRoPropertyBlock::Row(int index) const {
  if (m_pProperties == nullptr || index < 0 || m_nFirst < 0) return -1;
  const int row = m_nFirst + index;
  return row < m_pProperties->GetCount() ? row : -1;
}

CRoPropertyItem* CRoPropertyBlock::Data(int index) const {
  const int row = Row(index);
  return row >= 0 ? m_pProperties->GetData(row) : nullptr;
}

CRoPropertyItemEx* CRoPropertyBlock::GetItem(int index) const {
  const int row = Row(index);
  return row >= 0 ? m_pProperties->GetDataEx(row) : nullptr;
}

void CRoPropertyBlock::Remove(int index) {
  if (m_pProperties == nullptr || index >= m_nCount) return;
  if (index >= 0) {
    const int row = Row(index);
    if (row >= 0) {
      m_pProperties->Remove(row);
      --m_nCount;
    }
  } else {
    const int rows = std::min(m_nCount, m_pProperties->GetCount() - m_nFirst);
    for (int i = 0; i < rows; ++i) m_pProperties->Remove(m_nFirst);
    m_nCount = 0;
  }
  if (m_nCount < 1) m_nFirst = -1;
}

template <class F>
void CRoPropertyBlock::EachRow(int index, F change) {
  if (index >= m_nCount) return;
  if (index >= 0) {
    if (CRoPropertyItem* item = Data(index)) change(item, m_nFirst + index);
    return;
  }
  for (int i = 0; i < m_nCount; ++i)
    if (CRoPropertyItem* item = Data(i)) change(item, m_nFirst + i);
}

template <class F>
int CRoPropertyBlock::ReadRow(int index, F read) const {
  if (index >= m_nCount) return 0;
  const CRoPropertyItem* item = Data(index < 0 ? 0 : index);
  return item != nullptr ? read(item) : 0;
}

void CRoPropertyBlock::Update(int index) {
  EachRow(index, [this](CRoPropertyItem*, int row) { m_pProperties->Update(row); });
}

void CRoPropertyBlock::Select(int index) {
  EachRow(index, [this](CRoPropertyItem*, int row) { m_pProperties->OnNotifyUIControl(0, PN_BEGINEDIT, row); });
}

int CRoPropertyBlock::GetValue(int index, double* value) const {
  const CRoPropertyItem* item = Data(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoPropertyBlock::GetValue(int index, int* value) const {
  const CRoPropertyItem* item = Data(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoPropertyBlock::GetValue(int index, CString* value) const {
  const CRoPropertyItem* item = Data(index);
  return item != nullptr ? item->GetValue(value) : 0;
}

int CRoPropertyBlock::SetValue(int index, double value, int notify) {
  const int row = Row(index);
  return row >= 0 ? m_pProperties->SetValue(row, value, notify) : 0;
}

int CRoPropertyBlock::SetValue(int index, int value, int notify) {
  const int row = Row(index);
  return row >= 0 ? m_pProperties->SetValue(row, value, notify) : 0;
}

int CRoPropertyBlock::SetValue(int index, const char* text, int notify) {
  CRoPropertyItem* item = Data(index);
  if (item == nullptr) return 0;
  const int result = item->SetValue(text);
  if (notify) m_pProperties->Update(m_nFirst + index);
  return result;
}

int CRoPropertyBlock::IsEmptyValue(int index) const {
  const CRoPropertyItemEx* item = GetItem(index);
  return item != nullptr ? item->IsEmptyValue() : 1;
}

void CRoPropertyBlock::DeleteValue(int index) {
  if (CRoPropertyItemEx* item = GetItem(index)) item->DeleteValue();
}

void CRoPropertyBlock::SetExpand(int expand, int index) {
  if (index >= m_nCount) return;
  if (index >= 0) {
    const int row = Row(index);
    if (row >= 0) m_pProperties->SetItemExpand(row, expand, 0);
    return;
  }
  EachRow(-1, [expand](CRoPropertyItem* item, int) {
    if (item->GetType() == PCT_GROUP && item->GetExpand() != (expand ? 1 : 0)) item->SetExpand(expand);
  });
}

#define RO_BLOCK_STATE(Name)                                                                        \
  void CRoPropertyBlock::Set##Name(int on, int index) {                                             \
    EachRow(index, [on](CRoPropertyItem* item, int) {                                               \
      if (item->Get##Name() != (on ? 1 : 0)) item->Set##Name(on);                                   \
    });                                                                                             \
  }                                                                                                 \
  int CRoPropertyBlock::Get##Name(int index) const {                                                \
    return ReadRow(index, [](const CRoPropertyItem* item) { return item->Get##Name() ? 1 : 0; });  \
  }
RO_BLOCK_STATE(Check)
RO_BLOCK_STATE(Push)
RO_BLOCK_STATE(Disable)
RO_BLOCK_STATE(ReadOnly)
RO_BLOCK_STATE(Hide)
#undef RO_BLOCK_STATE

int CRoPropertyBlock::GetExpand(int index) const {
  return ReadRow(index, [](const CRoPropertyItem* item) { return item->GetExpand() ? 1 : 0; });
}

void CRoPropertyBlock::SetColor(COLORREF color, int which, int index) {
  if (index >= 0) {
    if (CRoPropertyItemEx* item = GetItem(index)) item->SetColor(color, which);
    return;
  }
  EachRow(-1, [color, which](CRoPropertyItem* item, int) {
    if (item->IsKindOf(RUNTIME_CLASS(CRoPropertyItemEx))) item->SetColor(color, which);
  });
}

void CRoPropertyBlock::SetBkColor(COLORREF color, int which, int index) {
  if (index >= 0) {
    if (CRoPropertyItemEx* item = GetItem(index)) item->SetBkColor(color, which);
    return;
  }
  EachRow(-1, [color, which](CRoPropertyItem* item, int) {
    if (item->IsKindOf(RUNTIME_CLASS(CRoPropertyItemEx))) item->SetBkColor(color, which);
  });
}

COLORREF CRoPropertyBlock::GetColor(int which, int index) const {
  const CRoPropertyItemEx* item = GetItem(index);
  return item != nullptr ? item->GetColor(which) : 0;
}

COLORREF CRoPropertyBlock::GetBkColor(int which, int index) const {
  const CRoPropertyItemEx* item = GetItem(index);
  return item != nullptr ? item->GetBkColor(which) : 0;
}

int CRoPropertyBlock::FindItem(const char* className, int start) const {
  if (m_pProperties == nullptr || className == nullptr) return -1;
  for (int i = std::max(start, 0); i < m_nCount; ++i) {
    const CRoPropertyItemEx* item = GetItem(i);
    if (item != nullptr && strcmp(item->GetRuntimeClass()->m_lpszClassName, className) == 0) return i;
  }
  return -1;
}

int CRoPropertyBlock::FindItemEmpty(int start) const {
  if (m_pProperties == nullptr) return -1;
  for (int i = std::max(start, 0); i < m_nCount; ++i) {
    const CRoPropertyItemEx* item = GetItem(i);
    if (item == nullptr || (item->GetStatus() & (PCS_HIDE | PCS_READONLY | PCS_DISABLE))) continue;
    const int type = item->GetType();
    if (type == 1 || type == PCT_GROUP || type == PCT_NOVALUE || type == PCT_BUTTON) continue;
    if (item->IsEmptyValue()) return i;
  }
  return -1;
}

int CRoPropertyBlock::Filled(int index, int row, int ok) {
  if (ok) {
    m_unshown.erase(index);
    return 1;
  }
  CRoPropertyItemEx* item = m_pProperties->GetDataEx(row);
  if (item == nullptr) return 0;
  item->DeleteValue();
  m_unshown[index] = item->GetValue();
  return 0;
}

int CRoPropertyBlock::Fill(int index, double value) {
  const int row = Row(index);
  return row >= 0 ? Filled(index, row, m_pProperties->SetInitValue(row, value, 1)) : 0;
}

int CRoPropertyBlock::Fill(int index, int value) {
  const int row = Row(index);
  return row >= 0 ? Filled(index, row, m_pProperties->SetInitValue(row, value, 1)) : 0;
}

int CRoPropertyBlock::FillText(int index, const char* text) {
  const int row = Row(index);
  return row >= 0 ? Filled(index, row, m_pProperties->SetInitValue(row, text, 1)) : 0;
}

int CRoPropertyBlock::FillList(int index, const double* values, int count) {
  CRoPropertyItemEx* item = GetItem(index);
  if (item == nullptr) return 0;
  CString text;
  for (int i = 0; i < count; ++i) {
    CRoNumString number(3, -1, 0);
    number.SetNum(values[i]);
    if (i > 0) text += ',';
    text += number;
  }
  if (!item->SetInitValue(text.GetString())) item->CRoPropertyItem::SetValue(text.GetString());
  m_unshown.erase(index);
  m_pProperties->Update(m_nFirst + index);
  return 1;
}

void CRoPropertyBlock::FillAngle(int index, double degrees, int asText) {
  if (!asText) {
    Fill(index, degrees);
    return;
  }
  CString text;
  CRoNumString::DoubleToString60(degrees, text);
  text.Replace(':', static_cast<char>(0xDF));  // shown as the degree sign
  FillText(index, text);
}

void CRoPropertyBlock::FillBits(int first, unsigned flags, const uint16_t* bits, int count) {
  for (int i = 0; i < count; ++i) Fill(first + i, (flags & bits[i]) ? 1 : 0);
}

int CRoPropertyBlock::TakeBits(int first, uint16_t* flags, const uint16_t* bits, int count) const {
  uint16_t word = 0;
  std::memcpy(&word, flags, sizeof word);
  int got = 0;
  for (int i = 0; i < count; ++i) {
    int on = 0;
    if (!Take(first + i, &on)) continue;
    word = on ? (word | bits[i]) : (word & ~bits[i]);
    got = 1;
  }
  std::memcpy(flags, &word, sizeof word);
  return got;
}

void CRoPropertyBlock::FillScales(int index, double x, double y) {
  if (EQSCALE(x, y)) {
    Fill(index, x);
  } else {
    const double both[] = {x, y};
    FillList(index, both, 2);
  }
}

int CRoPropertyBlock::TakeScales(int index, double* x, double* y) const {
  const CString text = RowText(index);
  if (text.IsEmpty() || IsUnshown(index)) return 0;
  CRoNumString ns(3, -1);
  ns = text;
  double read[2] = {};
  const int n = ns.GetNum(read, 2, ",");
  if (n >= 1) {
    const double nx = read[0], ny = n >= 2 ? read[1] : read[0];
    double ox = 0, oy = 0;
    std::memcpy(&ox, x, sizeof ox);
    std::memcpy(&oy, y, sizeof oy);
    if (!EQSCALE(nx, ox)) std::memcpy(x, &nx, sizeof nx);
    if (!EQSCALE(ny, oy)) std::memcpy(y, &ny, sizeof ny);
  }
  return 1;
}

double RoPaperFactor(const CRoFig* fig) {
  const CRoUserProperty* user = roGetUserProperty();
  const CRoFigInt* figInt = fig != nullptr ? fig->GetFigInt() : nullptr;
  if (user == nullptr || !user->IsDispAttrPaperSize() || figInt == nullptr) return 1;
  const double k = figInt->GetFigScale() * figInt->GetUnit();
  return k > 0 ? k : 1;
}

CString CRoPropertyBlock::RowText(int index) const {
  const CRoPropertyItemEx* item = GetItem(index);
  return item != nullptr ? CString(item->GetValue()) : CString();
}

int CRoPropertyBlock::IsUnshown(int index) const {
  const auto it = m_unshown.find(index);
  const CRoPropertyItemEx* item = GetItem(index);
  return it != m_unshown.end() && item != nullptr && it->second == item->GetValue() ? 1 : 0;
}

// The value is copied out bytewise: callers pass fields of packed records.
template <class T>
int CRoPropertyBlock::TakeNumber(int index, T* value) const {
  const CRoPropertyItemEx* item = GetItem(index);
  T v = 0;
  if (item == nullptr || item->IsEmptyValue() || IsUnshown(index) || !item->GetValue(&v)) return 0;
  std::memcpy(value, &v, sizeof v);
  return 1;
}

int CRoPropertyBlock::Take(int index, double* value) const { return TakeNumber(index, value); }

int CRoPropertyBlock::Take(int index, int* value) const { return TakeNumber(index, value); }

int CRoPropertyBlock::TakeText(int index, CString* text) const {
  const CRoPropertyItemEx* item = GetItem(index);
  return item != nullptr && !item->IsEmptyValue() && !IsUnshown(index) ? item->GetValue(text) : 0;
}

CRoPropertyItemGroup* CRoPropertyBlock::MakeGroup(UINT flags, UINT titleId, UINT commentId) {
  return new CRoPropertyItemGroup((flags & ~0x1u) | PCS_EXPAND, RoTextId(titleId),
                                  commentId != 0 ? RoTextId(commentId) : "", flags & PCS_ADDCHK);
}

CRoPropertyItemEx* CRoPropertyBlock::MakeEx(int type, UINT status, UINT titleId, UINT commentId) {
  return new CRoPropertyItemEx(type, status, RoTextId(titleId), commentId != 0 ? RoTextId(commentId) : "");
}

CRoPropertyItemList* CRoPropertyBlock::MakeList(int onOff, UINT status, UINT titleId, const char* entries,
                                                UINT commentId) {
  auto* list = new CRoPropertyItemList(onOff, status, RoTextId(titleId), commentId != 0 ? RoTextId(commentId) : "");
  const CString text = RoText(entries);
  int start = 0;
  while (start < text.GetLength()) {
    int end = text.Find('\n', start);
    if (end < 0) end = text.GetLength();
    if (end > start) list->AddListItem(text.Mid(start, end - start), 0);
    start = end + 1;
  }
  return list;
}

CRoPropertyItemList* CRoPropertyBlock::MakeList(int onOff, UINT status, UINT titleId, const UINT* ids, int count,
                                                UINT commentId) {
  auto* list = new CRoPropertyItemList(onOff, status, RoTextId(titleId), commentId != 0 ? RoTextId(commentId) : "");
  for (int i = 0; i < count; ++i) list->AddListItem(RoText(ids[i]), 0);
  return list;
}

int CRoPropertyCellHead::Add(CRoProperties* properties, unsigned int flags) {
  Begin(properties);
  Append(new CRoPropertyItemGroup(0, "CellHead", RoTextId(18027)));
  Append(new CRoPropertyItemEx(PIT_STRING, flags & ~0x1u, "Flag", RoTextId(18028)));
  Append(new CRoPropertyItemEx(PIT_INT, flags, "Link.Next", RoTextId(18029)));
  Append(new CRoPropertyItemEx(PIT_INT, flags, "Link.ExAttr", RoTextId(18030)));
  return m_nCount;
}

int CRoPropertyCellHead::SetValue(const CRoDtbRecord& record) {
  const DtbRecord* head = record.GetDtbRecordPtr();
  if (head == nullptr) return 0;
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%04X", static_cast<unsigned>(head->cellFlags));
  FillText(1, flags);
  Fill(2, static_cast<int>(head->cellNext));
  Fill(3, static_cast<int>(head->cellExAttr));
  return 1;
}

int CRoPropertyRecHead::Add(CRoProperties* properties, unsigned int flags) {
  Begin(properties);
  Append(MakeEx(PIT_STRING, flags & ~0x1u, 19335));
  return m_nCount;
}

int CRoPropertyRecHead::SetValue(const CRoDtbRecord& record) {
  CRoFig* fig = record.GetFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr) return 0;
  const CRoLayer* layer = layers->GetLayer(record.GetLayNo());
  CRoPropertyItem* row = Data(0);
  if (row != nullptr) row->SetValue(layer != nullptr ? layer->GetName().GetString() : "Non Layer");
  return 1;
}

CRoPropertyItemLineStyle* CRoPropertyBlock::MakeLineStyle(UINT status, CRoFig* fig) {
  return new CRoPropertyItemLineStyle(fig != nullptr ? fig->GetLineStyleCtrl() : nullptr, 1, status, RoTextId(19339),
                                      "");
}

void CRoPropertyBlock::RefillLineStyles(CRoPropertyItem* row, CRoFig* fig) {
  auto* styles = dynamic_cast<CRoPropertyItemLineStyle*>(row);
  if (styles == nullptr) return;
  const int pending = styles->GetPending();
  // The entries stay owner-drawn so that each keeps the style number it chooses.
  styles->ChangeList(fig != nullptr ? fig->GetLineStyleCtrl() : nullptr, 1);
  if (pending >= 0) styles->SelectStyle(pending);
}
