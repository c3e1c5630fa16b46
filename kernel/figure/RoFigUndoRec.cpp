// Undo records of the figure's tables and settings.
#include "figure/RoFigUndoRec.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>
#include <type_traits>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigIntExDataRec.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "figure/roFigCtrl.h"

IMPLEMENT_DYNCREATE(CRoFigUndoArea, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoSlant, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoScale, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoUnit, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoColorInfo, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoDimInfo, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoGridInfo, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoCurLayer, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoUndoFigEntityRec, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoLayerCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoFontStyleCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoCharStyleCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoLineStyleCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoTipInfoCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoUserLogCtrl, CRoUndoFigEntityRec)
IMPLEMENT_DYNCREATE(CRoFigUndoItemRec, CRoUndoRec)
IMPLEMENT_DYNCREATE(CRoFigUndoLayer, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoFigUndoFontStyle, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoFigUndoCharStyle, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoFigUndoLineStyle, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoFigUndoTipInfo, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoFigUndoUserLog, CRoFigUndoItemRec)
IMPLEMENT_DYNCREATE(CRoUndoFigMaker, CRoUndoFigScope)
IMPLEMENT_DYNCREATE(CRoUndoFigCtrlRec, CRoUndoFigScope)
IMPLEMENT_DYNCREATE(CRoUndoFigLineTip, CRoUndoFigScope)

namespace RoFigUndoRec_detail {

constexpr DWORD kLayerAll = 0xFFFF;

// A copy of a table of one of the six classes; null for another class.
CRoFigBase* CloneTable(const CRoFigBase& t) {
  if (auto* p = dynamic_cast<const CRoLayerCtrl*>(&t)) {
    auto* c = new CRoLayerCtrl;
    c->Copy(*p, kLayerAll);
    return c;
  }
  auto clone = [](const auto* src) -> CRoFigBase* {
    using T = std::remove_const_t<std::remove_pointer_t<decltype(src)>>;
    auto* c = new T;
    c->Copy(*src);
    return c;
  };
  if (auto* p = dynamic_cast<const CRoFontStyleCtrl*>(&t)) return clone(p);
  if (auto* p = dynamic_cast<const CRoCharStyleCtrl*>(&t)) return clone(p);
  if (auto* p = dynamic_cast<const CRoLineStyleCtrl*>(&t)) return clone(p);
  if (auto* p = dynamic_cast<const CRoTipInfoCtrl*>(&t)) return clone(p);
  if (auto* p = dynamic_cast<const CRoUserLogCtrl*>(&t)) return clone(p);
  return nullptr;
}

CObject* CloneItem(const CObject* from) {
  if (from == nullptr) return nullptr;
  if (auto* p = dynamic_cast<const CRoLayer*>(from)) return new CRoLayer(*p);
  if (auto* p = dynamic_cast<const CRoFontStyle*>(from)) return new CRoFontStyle(*p);
  if (auto* p = dynamic_cast<const CRoCharStyle*>(from)) return new CRoCharStyle(*p);
  if (auto* p = dynamic_cast<const CRoLineStyle*>(from)) return new CRoLineStyle(*p);
  if (auto* p = dynamic_cast<const CRoTipInfo*>(from)) return new CRoTipInfo(*p);
  if (auto* p = dynamic_cast<const CRoUserLog*>(from)) return new CRoUserLog(*p);
  return nullptr;
}

CRoUndoCtrl* Recorder(const CRoFigBase* table) {
  CRoUndoCtrl* u = table != nullptr ? table->GetUndoCtrl() : nullptr;
  return u != nullptr && u->IsEnable() && !u->IsExec() ? u : nullptr;
}

}  // namespace RoFigUndoRec_detail

using namespace RoFigUndoRec_detail;

// ---------------------------------------------------------------------------
// Values of the figure attributes

namespace RoFigUndoRec_detail {

// The block the record applies, when it holds at least size bytes.
template <class T>
bool Block(const CRoUndoRec* rec, bool undo, T* out) {
  const BYTE* b = undo ? rec->GetRecOld() : rec->GetRecNew();
  const DWORD n = undo ? rec->GetRecOldSize() : rec->GetRecNewSize();
  if (b == nullptr || n < sizeof(T)) return false;
  std::memcpy(out, b, sizeof(T));
  return true;
}

DPoint Rotate(const DPoint& p, const DPoint& c, double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const double dx = p.x - c.x, dy = p.y - c.y;
  return DPoint{c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

}  // namespace RoFigUndoRec_detail

int roFigPutUndoValue(CRoFig* pFig, CRuntimeClass* pClass, const void* before, const void* after, DWORD size) {
  CRoUndoCtrl* u = pFig != nullptr ? pFig->GetUndoCtrl() : nullptr;
  if (u == nullptr || !u->IsEnable() || u->IsExec() || pClass == nullptr) return 0;
  CObject* made = pClass->CreateObject();
  auto* rec = dynamic_cast<CRoUndoRec*>(made);
  if (rec == nullptr) {
    delete made;
    return 0;
  }
  rec->SetFig(pFig);
  rec->SetRecOld(before, size);
  rec->SetRecNew(after, size);
  const int r = u->PutRec(rec) >= 0 ? 1 : 0;
  delete rec;
  return r;
}

int CRoFigUndoArea::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  DRect area{};
  if (fi == nullptr || !Block(this, bUndo, &area)) return 0;
  fi->SetArea(&area, 1);
  DoResetSegmap();
  DoUpdateGdi();
  DoResetViewArea();
  return 1;
}

int CRoFigUndoSlant::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  RoFigUndoSlantBlock to{}, from{};
  if (fi == nullptr || GetDtbCtrl() == nullptr || !Block(this, bUndo, &to) || !Block(this, !bUndo, &from)) return 0;
  // The origin point follows the turn of the drawing; the records follow
  // through their own undo records.
  DPoint origin = fi->GetFigCtrlBlock()->info.origin;
  origin = Rotate(origin, from.base, -from.angle);
  fi->SetSlant(to.angle, &to.base);
  origin = Rotate(origin, to.base, to.angle);
  fi->GetFigCtrlBlock()->info.origin = origin;
  DoResetSegmap();
  DoUpdateGdi();
  DoResetViewArea();
  return 1;
}

int CRoFigUndoScale::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  RoFigUndoScaleBlock to{}, after{};
  if (fi == nullptr || !Block(this, bUndo, &to) || !Block(this, false, &after)) return 0;
  DPoint base{};
  std::memcpy(&base, reinterpret_cast<const char*>(&after) + offsetof(RoFigUndoScaleBlock, base), sizeof base);
  fi->SetFigScale(to.numerator, to.denominator, to.zoom, &base);
  DoResetSegmap();
  DoResetViewArea();
  DoUpdateGdi();
  return 1;
}

int CRoFigUndoUnit::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  double to = 0, from = 0;
  if (fi == nullptr || GetDtbCtrl() == nullptr || !Block(this, bUndo, &to) || !Block(this, !bUndo, &from)) return 0;
  fi->SetUnit(to, 1, nullptr);
  DoResetSegmap();
  DoResetViewArea();
  DoUpdateGdi();
  return 1;
}

int CRoFigUndoColorInfo::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  if (fi == nullptr) return 0;
  auto colours = std::make_unique<ColorInfo>();
  if (!Block(this, bUndo, colours.get())) return 0;
  fi->SetSaveColorInfo(colours.get());
  CRoUndoCtrl* u = GetUndoCtrl();
  const bool userColour = u != nullptr && u->IsUserColor();
  const bool relation = (fi->GetFigCtrlBlock()->status & 1u) != 0;
  if (!(userColour && !relation)) {
    fi->SetColorInfo(colours.get());
    DoUpdateGdi();
  }
  return 1;
}

int CRoFigUndoDimInfo::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  DimInfo dim{};
  if (fi == nullptr || !Block(this, bUndo, &dim)) return 0;
  fi->SetDimInfo(&dim);
  return 1;
}

int CRoFigUndoGridInfo::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  tagDtGrid grid{};
  if (fi == nullptr || !Block(this, bUndo, &grid)) return 0;
  fi->SetGridInfo(&grid);
  // The drawing information is applied again with its grid bit following.
  DrawInfo info{};
  fi->GetDrawInfo(&info);
  uint32_t last = 0;
  std::memcpy(&last, reinterpret_cast<BYTE*>(&info) + sizeof info - sizeof last, sizeof last);
  last = bUndo ? (last & ~4u) : (last | 4u);
  std::memcpy(reinterpret_cast<BYTE*>(&info) + sizeof info - sizeof last, &last, sizeof last);
  fi->SetDrawInfo(&info);
  DoRedraw();
  return 1;
}

int CRoFigUndoCurLayer::Apply(bool bUndo) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  uint32_t words[4] = {};
  if (fi == nullptr || !Block(this, bUndo, &words)) return 0;
  FigCtrl& fc = *fi->GetFigCtrlBlock();
  for (int i = 0; i < 4; ++i) {
    const auto v = static_cast<uint16_t>(words[i] & 0xFFFF);
    std::memcpy(reinterpret_cast<BYTE*>(&fc) + offsetof(FigCtrl, workLayer) + 2 * i, &v, sizeof v);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Whole tables

CRoUndoFigEntityRec::CRoUndoFigEntityRec() { SetStatus(UNDOREC_MODIFY); }

CRoUndoFigEntityRec::CRoUndoFigEntityRec(const CRoFigBase& table, const CRoFigBase& after)
    : m_pAfter(CloneTable(after)), m_pBefore(CloneTable(table)), m_pClass(table.GetRuntimeClass()) {
  SetStatus(UNDOREC_MODIFY);
  CRoUndoFigEntityRec::SetFig(table.GetFig());
}

CRoUndoFigEntityRec::~CRoUndoFigEntityRec() {
  delete m_pAfter;
  delete m_pBefore;
}

CRoFigBase* CRoUndoFigEntityRec::Clone(const CRoFigBase& table) const { return CloneTable(table); }

void CRoUndoFigEntityRec::SetFig(CRoFig* pFig) {
  CRoUndoRec::SetFig(pFig);
  if (m_pAfter != nullptr) m_pAfter->SetFig(pFig);
  if (m_pBefore != nullptr) m_pBefore->SetFig(pFig);
}

namespace RoFigUndoRec_detail {

// A layer table's stored form leaves its filters' optional layers to the
// drawing's extra data; an undo copy carries them itself, after the table.
void SerializeOptionalLayers(CArchive& ar, CRoFigBase* table) {
  auto* layers = dynamic_cast<CRoLayerCtrl*>(table);
  if (layers == nullptr) return;
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(layers->GetFilterCount());
    for (int i = 0; i < layers->GetFilterCount(); ++i) layers->GetFilter(i)->GetOptionalLayers().Serialize(ar);
    return;
  }
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    CRoFlags flags;
    flags.Serialize(ar);
    if (CRoFilter* f = i < static_cast<DWORD>(layers->GetFilterCount()) ? layers->GetFilter(int(i)) : nullptr)
      f->GetOptionalLayers() = flags;
  }
}

}  // namespace RoFigUndoRec_detail

void CRoUndoFigEntityRec::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  if (ar.IsStoring()) {
    if (m_pAfter == nullptr || m_pBefore == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
    m_pAfter->Serialize(ar);
    SerializeOptionalLayers(ar, m_pAfter);
    m_pBefore->Serialize(ar);
    SerializeOptionalLayers(ar, m_pBefore);
    return;
  }
  for (CRoFigBase** copy : {&m_pAfter, &m_pBefore}) {
    if (*copy == nullptr) {
      CObject* made = m_pClass != nullptr ? m_pClass->CreateObject() : nullptr;
      *copy = dynamic_cast<CRoFigBase*>(made);
      if (*copy == nullptr) {
        delete made;
        AfxThrowArchiveException(CArchiveException::genericException);
      }
    }
    (*copy)->Serialize(ar);
    SerializeOptionalLayers(ar, *copy);
    (*copy)->SetFig(GetFig());
  }
}

#define RO_FIG_UNDO_TABLE_IMPL(name, table, getter)                                        \
  name::name() : CRoUndoFigEntityRec(RUNTIME_CLASS(table)) {}                              \
  int name::DoUndo() { return Apply(m_pBefore); }                                          \
  int name::DoRedo() { return Apply(m_pAfter); }                                           \
  int name::Apply(const CRoFigBase* copy) {                                                \
    CRoFig* pFig = GetFig();                                                               \
    table* t = pFig != nullptr ? pFig->getter() : nullptr;                                 \
    const auto* src = dynamic_cast<const table*>(copy);                                    \
    if (t == nullptr || src == nullptr) return 0;                                          \
    return ApplyTable(this, t, *src);                                                      \
  }

namespace RoFigUndoRec_detail {

int ApplyTable(CRoUndoRec* rec, CRoLayerCtrl* t, const CRoLayerCtrl& src) {
  // Only going back needs the store set; redoing takes the after copy as it is.
  const auto* table = dynamic_cast<const CRoUndoFigEntityRec*>(rec);
  if (rec->GetDtbCtrl() == nullptr && table != nullptr && &src == table->GetBefore()) return 0;
  t->Copy(src, kLayerAll);
  if (rec->IsExecLastRec()) t->Modify(-1);
  rec->DoResetSegmap();
  rec->DoRedraw();
  return 1;
}

int ApplyTable(CRoUndoRec* rec, CRoFontStyleCtrl* t, const CRoFontStyleCtrl& src) {
  t->Copy(src);
  t->SetFig(rec->GetFig());
  rec->DoResetSegmap();
  rec->DoRedraw();
  return 1;
}

template <class T>
int ApplyTable(CRoUndoRec* rec, T* t, const T& src) {
  t->Copy(src);
  t->SetFig(rec->GetFig());
  return 1;
}

}  // namespace RoFigUndoRec_detail

RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoLayerCtrl, CRoLayerCtrl, GetLayerCtrl)
RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoFontStyleCtrl, CRoFontStyleCtrl, GetFontStyleCtrl)
RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoCharStyleCtrl, CRoCharStyleCtrl, GetCharStyleCtrl)
RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoLineStyleCtrl, CRoLineStyleCtrl, GetLineStyleCtrl)
RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoTipInfoCtrl, CRoTipInfoCtrl, GetTipInfoCtrl)
RO_FIG_UNDO_TABLE_IMPL(CRoFigUndoUserLogCtrl, CRoUserLogCtrl, GetUserLogCtrl)

#undef RO_FIG_UNDO_TABLE_IMPL

int roFigTablePutUndoTable(CRoFigBase* table, const CRoFigBase& after) {
  CRoUndoCtrl* u = Recorder(table);
  if (u == nullptr) return 0;
  CRoUndoFigEntityRec* rec = nullptr;
  if (dynamic_cast<CRoLayerCtrl*>(table) != nullptr)
    rec = new CRoFigUndoLayerCtrl(*table, after);
  else if (dynamic_cast<CRoFontStyleCtrl*>(table) != nullptr)
    rec = new CRoFigUndoFontStyleCtrl(*table, after);
  else if (dynamic_cast<CRoCharStyleCtrl*>(table) != nullptr)
    rec = new CRoFigUndoCharStyleCtrl(*table, after);
  else if (dynamic_cast<CRoLineStyleCtrl*>(table) != nullptr)
    rec = new CRoFigUndoLineStyleCtrl(*table, after);
  else if (dynamic_cast<CRoTipInfoCtrl*>(table) != nullptr)
    rec = new CRoFigUndoTipInfoCtrl(*table, after);
  else if (dynamic_cast<CRoUserLogCtrl*>(table) != nullptr)
    rec = new CRoFigUndoUserLogCtrl(*table, after);
  if (rec == nullptr) return 0;
  const int r = rec->GetAfter() != nullptr && rec->GetBefore() != nullptr && u->PutRec(rec) >= 0 ? 1 : 0;
  delete rec;
  return r;
}

// ---------------------------------------------------------------------------
// Single items

CRoFigUndoItemRec::~CRoFigUndoItemRec() {
  delete m_pItem;
  delete m_pBefore;
}

CObject* CRoFigUndoItemRec::NewItem(const CObject* from) const {
  if (from != nullptr) return CloneItem(from);
  CRuntimeClass* rc = ItemClass();
  return rc != nullptr ? rc->CreateObject() : nullptr;
}

void CRoFigUndoItemRec::SetItem(const CObject& item, const CObject* pBefore) {
  delete m_pItem;
  delete m_pBefore;
  m_pItem = NewItem(&item);
  m_pBefore = pBefore != nullptr ? NewItem(pBefore) : nullptr;
}

void CRoFigUndoItemRec::Serialize(CArchive& ar) {
  CRoUndoRec::Serialize(ar);
  const bool changed = GetStatus() == UNDOREC_MODIFY;
  if (ar.IsStoring()) {
    if (m_pItem == nullptr || (changed && m_pBefore == nullptr))
      AfxThrowArchiveException(CArchiveException::genericException);
    m_pItem->Serialize(ar);
    if (changed) m_pBefore->Serialize(ar);
    return;
  }
  for (CObject** item : {&m_pItem, &m_pBefore}) {
    if (item == &m_pBefore && !changed) break;
    if (*item == nullptr) *item = NewItem(nullptr);
    if (*item == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
    (*item)->Serialize(ar);
  }
}

namespace RoFigUndoRec_detail {

// Adds the item under its number (add) or removes the entry of its name.
template <class Table, class Item>
int AddOrRemove(Table* t, const Item* item, int number, bool add) {
  if (t == nullptr) return 0;
  if (item == nullptr) return 1;
  if (add) {
    t->Add(*item, number);
  } else {
    const int index = t->GetIndex(item->GetName().GetString());
    if (index >= 0) t->Remove(index);
  }
  return 1;
}

// Whether a status-2 or status-5 record adds when it runs this way.
bool Adds(int status, bool undo) { return status == UNDOREC_NEW ? !undo : status == UNDOREC_DELETE ? undo : false; }

}  // namespace RoFigUndoRec_detail

#define RO_FIG_UNDO_ITEM_COMMON(name, item)                            \
  int name::DoUndo() { return Run(true); }                             \
  int name::DoRedo() { return Run(false); }                            \
  CRuntimeClass* name::ItemClass() const { return RUNTIME_CLASS(item); }

RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoLayer, CRoLayer)
RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoFontStyle, CRoFontStyle)
RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoCharStyle, CRoCharStyle)
RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoLineStyle, CRoLineStyle)
RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoTipInfo, CRoTipInfo)
RO_FIG_UNDO_ITEM_COMMON(CRoFigUndoUserLog, CRoUserLog)

#undef RO_FIG_UNDO_ITEM_COMMON

namespace RoFigUndoRec_detail {

int ItemNumber(const CRoLayer& l) { return l.GetNo(); }
template <class Item>
int ItemNumber(const Item& i) {
  return i.GetStyleNo();
}

// An added or removed entry of a named table; a change does nothing.
template <class Item, class Table>
int RunNamedItem(const CRoUndoRec* rec, const CObject* stored, Table* t, bool undo) {
  if (t == nullptr) return 0;
  const auto* item = dynamic_cast<const Item*>(stored);
  if (rec->GetStatus() == UNDOREC_MODIFY || item == nullptr) return 1;
  return AddOrRemove(t, item, ItemNumber(*item), Adds(rec->GetStatus(), undo));
}

}  // namespace RoFigUndoRec_detail

int CRoFigUndoLayer::Run(bool bUndo) {
  return RunNamedItem<CRoLayer>(this, m_pItem, GetFig() != nullptr ? GetFig()->GetLayerCtrl() : nullptr, bUndo);
}

int CRoFigUndoFontStyle::Run(bool bUndo) {
  return RunNamedItem<CRoFontStyle>(this, m_pItem, GetFig() != nullptr ? GetFig()->GetFontStyleCtrl() : nullptr,
                                    bUndo);
}

int CRoFigUndoCharStyle::Run(bool bUndo) {
  return RunNamedItem<CRoCharStyle>(this, m_pItem, GetFig() != nullptr ? GetFig()->GetCharStyleCtrl() : nullptr,
                                    bUndo);
}

int CRoFigUndoLineStyle::Run(bool bUndo) {
  return RunNamedItem<CRoLineStyle>(this, m_pItem, GetFig() != nullptr ? GetFig()->GetLineStyleCtrl() : nullptr,
                                    bUndo);
}

int CRoFigUndoTipInfo::Run(bool bUndo) {
  CRoFig* pFig = GetFig();
  CRoTipInfoCtrl* t = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  const auto* item = dynamic_cast<const CRoTipInfo*>(m_pItem);
  if (t == nullptr) return 0;
  if (item == nullptr) return 1;
  if (GetStatus() == UNDOREC_MODIFY) {
    // The tip carries the state being left under its name.
    const auto* before = dynamic_cast<const CRoTipInfo*>(m_pBefore);
    if (before == nullptr) return 1;
    const CRoTipInfo& from = bUndo ? *item : *before;
    const CRoTipInfo& to = bUndo ? *before : *item;
    if (const CRoTipInfo* cur = t->GetTipInfo(from.GetName().GetString())) t->SetTipInfo(cur->GetNo(), to);
    return 1;
  }
  const bool add = Adds(GetStatus(), bUndo);
  if (!add && GetStatus() == UNDOREC_NEW) {
    // The drawing's default line tips stop naming the tip that goes.
    if (CRoFigInt* fi = pFig->GetFigInt()) {
      const int no = item->GetNo();
      LinAttr attr{};
      if (fi->GetAttr(&attr)) {
        if (attr.startTip == no) attr.startTip = 0;
        if (attr.endTip == no) attr.endTip = 0;
        fi->SetAttr(&attr);
      }
      DimInfo dim{};
      if (fi->GetDimInfo(&dim)) {
        LinAttr la = dim.LineAttr;
        if (la.startTip == no || la.endTip == no) {
          if (la.startTip == no) la.startTip = 0;
          if (la.endTip == no) la.endTip = 0;
          dim.LineAttr = la;
          fi->SetDimInfo(&dim);
        }
      }
    }
  }
  return AddOrRemove(t, item, item->GetNo(), add);
}

int CRoFigUndoUserLog::Run(bool bUndo) {
  CRoUserLogCtrl* t = GetFig() != nullptr ? GetFig()->GetUserLogCtrl() : nullptr;
  const auto* item = dynamic_cast<const CRoUserLog*>(m_pItem);
  if (t == nullptr) return 0;
  if (GetStatus() == UNDOREC_MODIFY || item == nullptr) return 1;
  if (Adds(GetStatus(), bUndo)) {
    t->Add(*item);
  } else {
    int32_t index = -1;
    if (GetRecNew() == nullptr || GetRecNewSize() < sizeof index) return 0;
    std::memcpy(&index, GetRecNew(), sizeof index);
    // A negative index would empty the whole log.
    if (index >= 0) t->Remove(index);
  }
  return 1;
}

int roFigTablePutUndoItem(CRoFigBase* table, int kind, const CObject* item, int number, const CObject* pAfter) {
  CRoUndoCtrl* u = Recorder(table);
  if (u == nullptr || item == nullptr) return 0;
  if (kind != UNDOREC_NEW && kind != UNDOREC_DELETE && kind != UNDOREC_MODIFY) return 0;
  if (kind == UNDOREC_MODIFY && pAfter == nullptr) return 0;
  CRoFigUndoItemRec* rec = nullptr;
  if (dynamic_cast<const CRoLayer*>(item) != nullptr)
    rec = new CRoFigUndoLayer;
  else if (dynamic_cast<const CRoFontStyle*>(item) != nullptr)
    rec = new CRoFigUndoFontStyle;
  else if (dynamic_cast<const CRoCharStyle*>(item) != nullptr)
    rec = new CRoFigUndoCharStyle;
  else if (dynamic_cast<const CRoLineStyle*>(item) != nullptr)
    rec = new CRoFigUndoLineStyle;
  else if (dynamic_cast<const CRoTipInfo*>(item) != nullptr)
    rec = new CRoFigUndoTipInfo;
  else if (dynamic_cast<const CRoUserLog*>(item) != nullptr)
    rec = new CRoFigUndoUserLog;
  if (rec == nullptr) return 0;
  rec->SetFig(table->GetFig());
  rec->SetStatus(kind);
  // A change keeps the after-state as its item and the before-state beside it.
  rec->SetItem(kind == UNDOREC_MODIFY ? *pAfter : *item, kind == UNDOREC_MODIFY ? item : nullptr);
  CObject* stored = const_cast<CObject*>(rec->GetItem());
  if (auto* p = dynamic_cast<CRoLayer*>(stored)) p->SetNo(static_cast<uint16_t>(number));
  if (auto* p = dynamic_cast<CRoFontStyle*>(stored)) p->SetStyleNo(static_cast<WORD>(number));
  if (auto* p = dynamic_cast<CRoCharStyle*>(stored)) p->SetStyleNo(static_cast<WORD>(number));
  if (auto* p = dynamic_cast<CRoLineStyle*>(stored)) p->SetStyleNo(static_cast<WORD>(number));
  if (auto* p = dynamic_cast<CRoTipInfo*>(stored)) p->SetNo(number);
  if (dynamic_cast<CRoUserLog*>(stored) != nullptr) {
    const int32_t index = number;
    rec->SetRecNew(&index, sizeof index);
  }
  const int r = u->PutRec(rec) >= 0 ? 1 : 0;
  delete rec;
  return r;
}

int roFigTableUndoRecording(const CRoFigBase* table) { return Recorder(table) != nullptr ? 1 : 0; }

int roFigTablePutUndo(CRoFigBase* table, int kind, const CObject* entry, int number) {
  return roFigTablePutUndoItem(table, kind, entry, number, nullptr);
}

// ---------------------------------------------------------------------------
// Scoped snapshot of the maker-used flags

IMPLEMENT_DYNAMIC(CRoUndoFigScope, CRoUndoRec)

void CRoUndoFigScope::Arm(const std::vector<BYTE>& before) {
  if (before.empty()) return;
  SetRecOld(before.data(), static_cast<DWORD>(before.size()));
  m_bArmed = 1;
}

void CRoUndoFigScope::Finish(const std::vector<BYTE>& after) {
  if (m_bArmed == 0) return;
  m_bArmed = 0;
  if (after.empty()) return;
  SetRecNew(after.data(), static_cast<DWORD>(after.size()));
  if (CRoUndoCtrl* u = GetUndoCtrl()) u->PutRec(this);
}

std::vector<BYTE> CRoUndoFigMaker::Snapshot() const {
  CRoFig* pFig = GetFig();
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return {};
  const DWORD flags = pFig->GetFigInt()->GetMakerUsedFlag();
  const auto* b = reinterpret_cast<const BYTE*>(&flags);
  return std::vector<BYTE>(b, b + sizeof flags);
}

CRoUndoFigMaker::CRoUndoFigMaker(CRoFig* pFig) : CRoUndoFigScope(pFig) { Arm(Snapshot()); }

CRoUndoFigMaker::~CRoUndoFigMaker() {
  if (IsArmed()) Finish(Snapshot());
}

int CRoUndoFigMaker::Apply(const BYTE* block, DWORD size) {
  CRoFig* pFig = GetFig();
  DWORD flags = 0;
  if (pFig == nullptr || pFig->GetFigInt() == nullptr || block == nullptr || size < sizeof flags) return 0;
  std::memcpy(&flags, block, sizeof flags);
  pFig->GetFigInt()->SetMakerUsedFlag(flags);
  return 1;
}

// ---------------------------------------------------------------------------
// Scoped snapshot of the header, colours and extra information

namespace RoFigUndoRec_detail {

constexpr DWORD kColorsAt = sizeof(FigCtrl);
constexpr DWORD kExtraSizeAt = kColorsAt + sizeof(ColorInfo);
constexpr DWORD kExtraAt = kExtraSizeAt + 4;

std::vector<BYTE> FigCtrlSnapshot(CRoFigInt* fi) {
  CRoFigIntExDataRecCtrl* extra = fi->GetExtraData();
  const uint32_t n = (extra != nullptr ? extra->GetStockSize() : 0) + 16;
  std::vector<BYTE> b(kExtraAt + n, 0);
  std::memcpy(b.data(), fi->GetFigCtrlBlock(), sizeof(FigCtrl));
  auto colours = std::make_unique<ColorInfo>();
  fi->GetSaveColorInfo(colours.get());
  std::memcpy(b.data() + kColorsAt, colours.get(), sizeof(ColorInfo));
  std::memcpy(b.data() + kExtraSizeAt, &n, 4);
  if (extra != nullptr) extra->MemSerialize(b.data() + kExtraAt, n, 0);
  return b;
}

// The tip table's settings: arrow size, circle size, used flags, count, then
// each tip's number with its selection mark in bit 16.
std::vector<BYTE> TipSnapshot(const CRoTipInfoCtrl* tips) {
  std::vector<BYTE> b;
  auto put = [&b](const void* p, size_t n) {
    const auto* c = static_cast<const BYTE*>(p);
    b.insert(b.end(), c, c + n);
  };
  DSize arrow{};
  tips->GetTipSize(&arrow);
  const double circle = tips->GetTipSize();
  const uint32_t used = tips->GetTipUsedFlag();
  const auto count = static_cast<uint32_t>(tips->GetCount());
  put(&arrow, sizeof arrow);
  put(&circle, sizeof circle);
  put(&used, 4);
  put(&count, 4);
  for (int i = 0; i < tips->GetCount(); ++i) {
    const CRoTipInfo* t = tips->GetAt(i);
    const uint32_t word = (t != nullptr ? static_cast<uint32_t>(t->GetNo()) & 0xFFFF : 0) |
                          (t != nullptr && t->IsSelUsed() ? 0x10000u : 0u);
    put(&word, 4);
  }
  return b;
}

}  // namespace RoFigUndoRec_detail

std::vector<BYTE> CRoUndoFigCtrlRec::Snapshot() const {
  CRoFig* pFig = GetFig();
  return pFig != nullptr && pFig->GetFigInt() != nullptr ? FigCtrlSnapshot(pFig->GetFigInt()) : std::vector<BYTE>{};
}

CRoUndoFigCtrlRec::CRoUndoFigCtrlRec(CRoFig* pFig) : CRoUndoFigScope(pFig) { Arm(Snapshot()); }

CRoUndoFigCtrlRec::~CRoUndoFigCtrlRec() {
  if (IsArmed()) Finish(Snapshot());
}

int CRoUndoFigCtrlRec::Apply(const BYTE* block, DWORD size) {
  CRoFigInt* fi = GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr;
  if (fi == nullptr || block == nullptr || size < kExtraAt) return 0;
  auto header = std::make_unique<FigCtrl>();
  std::memcpy(header.get(), block, sizeof(FigCtrl));
  fi->SetFigCtrl(header.get());
  fi->SetErrorDistCol(header->errorDigits);
  auto colours = std::make_unique<ColorInfo>();
  std::memcpy(colours.get(), block + kColorsAt, sizeof(ColorInfo));
  fi->SetSaveColorInfo(colours.get());
  uint32_t n = 0;
  std::memcpy(&n, block + kExtraSizeAt, 4);
  if (CRoFigIntExDataRecCtrl* extra = fi->GetExtraData()) {
    extra->Remove(-1);
    if (n >= 17 && size >= kExtraAt + n) {
      std::vector<BYTE> copy(block + kExtraAt, block + kExtraAt + n);
      try {
        extra->MemSerialize(copy.data(), n, 1);
      } catch (CException* e) {
        // A damaged block leaves no records rather than half of them.
        e->Delete();
        extra->Remove(-1);
      }
    }
  }
  DoResetSegmap();
  DoUpdateGdi();
  return 1;
}

std::vector<BYTE> CRoUndoFigLineTip::Snapshot() const {
  const CRoTipInfoCtrl* tips = GetFig() != nullptr ? GetFig()->GetTipInfoCtrl() : nullptr;
  return tips != nullptr ? TipSnapshot(tips) : std::vector<BYTE>{};
}

CRoUndoFigLineTip::CRoUndoFigLineTip(CRoFig* pFig) : CRoUndoFigScope(pFig) { Arm(Snapshot()); }

CRoUndoFigLineTip::~CRoUndoFigLineTip() {
  if (IsArmed()) Finish(Snapshot());
}

int CRoUndoFigLineTip::Apply(const BYTE* block, DWORD size) {
  CRoFig* pFig = GetFig();
  CRoTipInfoCtrl* tips = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  constexpr DWORD kHead = sizeof(DSize) + sizeof(double) + 8;
  if (tips == nullptr || block == nullptr || size < kHead) return 0;
  DSize arrow{};
  double circle = 0;
  uint32_t used = 0, count = 0;
  std::memcpy(&arrow, block, sizeof arrow);
  std::memcpy(&circle, block + sizeof arrow, sizeof circle);
  std::memcpy(&used, block + sizeof arrow + sizeof circle, 4);
  std::memcpy(&count, block + sizeof arrow + sizeof circle + 4, 4);
  if (size < kHead + 4 * static_cast<uint64_t>(count)) return 0;
  tips->SetTipSize(&arrow, 1);
  tips->SetTipSize(circle, 1);
  tips->SetTipUsedFlag(used);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t word = 0;
    std::memcpy(&word, block + kHead + 4 * i, 4);
    if (CRoTipInfo* t = tips->GetTipInfo(static_cast<int>(word & 0xFFFF))) t->SetSelUsed((word & 0x10000u) != 0);
  }
  if (CRoFigInt* fi = pFig->GetFigInt()) fi->ModifyTipAttr(0);
  return 1;
}
