#include "figure/RoTip.h"
#include "figure/roFigStyleUse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/roDtbRecord.h"
#include "elements/RoElem.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigUndoRec.h"
#include "figure/roFigTable.h"
#include "figure/roMarkData.h"

IMPLEMENT_SERIAL(CRoTipInfo, CRoElemArray, 1)
IMPLEMENT_SERIAL(CRoTipInfoCtrl, CRoFigEntity, 1)

namespace RoTip_detail {

const char kTipTag[] = "@TipInfo@";
const char kTableTag[] = "@TipInfoCtrl@";
constexpr DWORD kTipVersion = 1;
constexpr DWORD kTableVersion = 1;
constexpr int kAutoLow = 16;
constexpr int kAutoHigh = 255;
constexpr int kSysTipCount = 16;
// Writer version from which drawings hold the tip table.
constexpr int kFirstWriterVersion = 2;

struct SysTip {
  const char* name;
  int kind;
};

const SysTip kSysTips[kSysTipCount] = {
    {"なし", 0},
    {"矢印", CRoTipInfoCtrl::KIND_ARROW},
    {"上矢印", CRoTipInfoCtrl::KIND_ARROW},
    {"下矢印", CRoTipInfoCtrl::KIND_ARROW},
    {"丸", CRoTipInfoCtrl::KIND_CIRCLE},
    {"抜き丸", CRoTipInfoCtrl::KIND_CIRCLE},
    {"黒丸", CRoTipInfoCtrl::KIND_CIRCLE},
    {"三角", CRoTipInfoCtrl::KIND_ARROW},
    {"黒三角", CRoTipInfoCtrl::KIND_ARROW},
    {"スラッシュ", CRoTipInfoCtrl::KIND_CIRCLE},
    {"平行", CRoTipInfoCtrl::KIND_ARROW},
    {"インテグラル", CRoTipInfoCtrl::KIND_CIRCLE},
    {"抜き三角", CRoTipInfoCtrl::KIND_ARROW},
    {"四角", CRoTipInfoCtrl::KIND_CIRCLE},
    {"抜き四角", CRoTipInfoCtrl::KIND_CIRCLE},
    {"黒四角", CRoTipInfoCtrl::KIND_CIRCLE},
};

bool SameName(const CString& a, const char* b) { return std::strcmp(a.GetString(), b) == 0; }

// Turns the element by 180 degrees about the origin (an axis-parallel
// rectangle stays axis-parallel under a half turn).
void HalfTurn(CRoElem& e) {
  if (e.IsRect()) {
    const DRect r = e.m_Rect;
    DRect turned{-r.maxX, -r.maxY, -r.minX, -r.minY};
    e.SetDt(&turned);
    return;
  }
  const DPoint origin{0, 0};
  e.Rote(&origin, 180.0);
}

// Adds the store's element records to the chain in lData.
int AddRecord(DWORD /*flags*/, CRoDtb* /*dtb*/, DWORD /*address*/, const DtbRecord* rec, LONG_PTR lData) {
  CRoElemArray* chain = reinterpret_cast<CRoElemArray*>(lData);
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      chain->AddDt(&p);
      break;
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;
      chain->AddDt(&l);
      break;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      chain->AddDt(&a);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      chain->AddDt(&e);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = rec->kind.poly.poly;
      if (pl.count > 0 && pl.points != nullptr)
        chain->AddDt(pl.points, static_cast<unsigned long>(pl.count), pl.flags, 0.0f);
      break;
    }
    default: break;
  }
  return 0;
}

// Appends one element as a record with all attributes 0; 0 for a kind
// that has no record.
int WriteRecord(CRoDtb& dtb, int kind, const DtElem& dt) {
  DtbRecord rec;
  roDtbRecordInit(3, &rec);
  int ok = 1;
  switch (kind) {
    case ROELEM_POINT:
      rec.etype = DTB_ETYPE_POINT;
      rec.kind.point.point = dt.point;
      break;
    case ROELEM_LINE:
      rec.etype = DTB_ETYPE_LINE;
      rec.kind.line.line = dt.line;
      break;
    case ROELEM_ARC:
      rec.etype = DTB_ETYPE_ARC;
      rec.kind.arc.arc = dt.arc;
      break;
    case ROELEM_ELLIPSE:
      rec.etype = DTB_ETYPE_ELLIPSE;
      rec.kind.ellipse.ellipse = dt.ellipse;
      break;
    case ROELEM_RECT: {
      const DRect r = dt.rect;
      const DPoint corners[4] = {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
      rec.etype = DTB_ETYPE_POLYLINE;
      ok = roDtbRecordSetPoints(&rec, corners, 4, &r);
      rec.kind.poly.poly.flags = DTPOLY_CLOSED;
      break;
    }
    case ROELEM_POLYLINE: {
      const DtPolyLine pl = dt.polyline;
      rec.etype = DTB_ETYPE_POLYLINE;
      ok = roDtbRecordSetPoints(&rec, pl.points, static_cast<uint32_t>(pl.count));
      rec.kind.poly.poly.flags = pl.flags;
      break;
    }
    default: ok = 0; break;
  }
  if (ok) ok = dtb.SetRecord(static_cast<DWORD>(dtb.GetRecordCount()) + 1, &rec);
  roDtbRecordTerm(&rec);
  return ok;
}

// The data version of the figure's header (offset 23); a table without a
// figure header reads and writes as the current writer.
int WriterVersion(const CRoFigBase* table) {
  const CRoFigInt* fig = table != nullptr ? table->GetFigInt() : nullptr;
  if (fig == nullptr) return kFirstWriterVersion;
  return static_cast<int>(std::min<DWORD>(fig->GetDataVersion(), 0x7FFFFFFF));
}

}  // namespace RoTip_detail

// ---------------------------------------------------------------------------
// CRoTipInfo

CRoTipInfo::CRoTipInfo() { memset(m_reserved, 0, sizeof(m_reserved)); }

CRoTipInfo::CRoTipInfo(const CRoTipInfo& other) : CRoElemArray(other) {
  memset(m_reserved, 0, sizeof(m_reserved));
  m_strName = other.m_strName;
  m_nTipNo = other.m_nTipNo;
  m_nSymmetry = other.m_nSymmetry;
  m_dwFlags = other.m_dwFlags;
  m_nEndStart = other.m_nEndStart;
}

CRoTipInfo& CRoTipInfo::operator=(const CRoTipInfo& other) {
  if (this == &other) return *this;
  CRoElemArray::operator=(other);
  m_strName = other.m_strName;
  m_nTipNo = other.m_nTipNo;
  m_nSymmetry = other.m_nSymmetry;
  m_dwFlags = other.m_dwFlags;
  m_nEndStart = other.m_nEndStart;
  return *this;
}

CRoTipInfo::~CRoTipInfo() = default;

void CRoTipInfo::Construct() {
  m_nTipNo = 0;
  m_nSymmetry = 0;
  m_dwFlags = 0;
  m_nEndStart = -1;
  memset(m_reserved, 0, sizeof(m_reserved));
}

int CRoTipInfo::SetName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  m_strName = name;
  return 1;
}

int CRoTipInfo::GetTipCount(int bEnd, int* pIndex) const {
  if (pIndex != nullptr) *pIndex = 0;
  if (!bEnd) return m_nEndStart < 0 ? GetCount() : m_nEndStart;
  if (m_nEndStart < 0) return 0;
  if (pIndex != nullptr) *pIndex = m_nEndStart;
  return GetCount() - m_nEndStart;
}

int CRoTipInfo::RefTipDt(int bEnd, const short** kinds, const DtElem** elems) const {
  int first = 0;
  const int n = GetTipCount(bEnd, &first);
  if (n <= 0) return 0;
  if (kinds != nullptr) *kinds = m_arType.GetData() + first;
  if (elems != nullptr) *elems = m_arElem.GetData() + first;
  return n;
}

void CRoTipInfo::DelTipDt(int bEnd) {
  if (bEnd) {
    if (m_nEndStart >= 0) Remove(m_nEndStart, GetCount() - m_nEndStart);
    m_nEndStart = -1;
    return;
  }
  if (m_nEndStart < 0) {
    Remove(-1, 0);
    return;
  }
  Remove(0, m_nEndStart);
  m_nEndStart = 0;
}

int CRoTipInfo::AppendChain(const CRoElemArray& source, int from, int to) {
  int ok = 1;
  for (int i = from; i < to; ++i) {
    DtElem dt;
    const int kind = source.GetElem(i, &dt);
    if (kind == ROELEM_POLYLINE_NEXT) continue;
    CRoElem e;
    if (!source.GetElem(i, &e)) {
      ok = 0;
      continue;
    }
    AddElem(e);
  }
  return ok;
}

int CRoTipInfo::BuildEntTip() {
  using RoTip_detail::HalfTurn;
  if (GetCount() == 0 || m_nSymmetry == SYM_NONE) return -1;
  DelTipDt(1);
  const int n = GetCount();
  std::vector<CRoElem> shape;
  const DtLine axis{{0, 0}, {0, 100}};
  for (int i = 0; i < n; ++i) {
    DtElem dt;
    if (GetElem(i, &dt) == ROELEM_POLYLINE_NEXT) continue;
    CRoElem e;
    if (!GetElem(i, &e)) return -1;
    if (m_nSymmetry == SYM_MIRROR)
      e.Mirr(&axis);
    else
      HalfTurn(e);
    shape.push_back(e);
  }
  for (const CRoElem& e : shape) AddElem(e);
  m_nEndStart = n;
  return m_nEndStart;
}

int CRoTipInfo::GetTipDt(CRoElemArray& target, int bEnd) const {
  int first = 0;
  const int n = GetTipCount(bEnd, &first);
  target.Remove(-1, 0);
  if (n <= 0) return 0;
  for (int i = first; i < first + n; ++i) {
    DtElem dt;
    if (GetElem(i, &dt) == ROELEM_POLYLINE_NEXT) continue;
    CRoElem e;
    if (GetElem(i, &e)) target.AddElem(e);
  }
  return 1;
}

int CRoTipInfo::SetTipDt(const CRoElemArray& source, int bEnd) {
  if (bEnd) {
    DelTipDt(1);
    const int start = GetCount();
    const int ok = AppendChain(source, 0, source.GetCount());
    m_nEndStart = GetCount() > start ? start : -1;
    return ok;
  }
  // The start shape: the end shape (if any) is set aside and put back behind the new one.
  CRoElemArray end;
  if (m_nEndStart >= 0) {
    DelTipDt(0);
    end = *this;
  }
  CRoElemArray::operator=(source);
  m_nEndStart = -1;
  if (end.GetCount() > 0) {
    const int start = GetCount();
    AppendChain(end, 0, end.GetCount());
    m_nEndStart = start;
  }
  return 1;
}

int CRoTipInfo::LoopTip(RoTipLoopProc proc, long param, int bEnd) const {
  if (proc == nullptr) return 0;
  int first = 0;
  const int n = GetTipCount(bEnd, &first);
  int result = 0;
  for (int i = first; i < first + n; ++i) {
    const int kind = m_arType[i];
    if (kind == ROELEM_POLYLINE_NEXT) continue;
    const int r = proc(i, kind, m_arElem.GetData() + i, param);
    if (r != 0) result = r;
    if (r < 0) break;
  }
  return result;
}

int CRoTipInfo::GetTipDt(CRoDtb& dtb, int bEnd) const {
  int first = 0;
  const int n = GetTipCount(bEnd, &first);
  if (n <= 0) return 0;
  dtb.RemoveAll();
  for (int i = first; i < first + n; ++i) {
    DtElem dt;
    const int kind = GetElem(i, &dt);
    if (kind == ROELEM_POLYLINE_NEXT) continue;
    if (!RoTip_detail::WriteRecord(dtb, kind, dt)) return 0;
  }
  return 1;
}

int CRoTipInfo::SetTipDt(CRoDtb& dtb, int bEnd) {
  CRoElemArray chain;
  const WORD mask = DTB_ETYPE_POINT | DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
  dtb.LoopPtr(DTB_LOOP_FULL, mask, &RoTip_detail::AddRecord, reinterpret_cast<LONG_PTR>(&chain));
  return SetTipDt(chain, bEnd);
}

int CRoTipInfo::GetTipDt(MarkData* mark, int bEnd) const {
  if (mark == nullptr) return 0;
  int first = 0;
  const int n = GetTipCount(bEnd, &first);
  if (n <= 0) return 0;
  const int fit = n < 8 ? n : 8;
  for (int i = 0; i < fit; ++i) {
    mark->body[i] = m_arElem[first + i];
    mark->kind[i] = m_arType[first + i];
  }
  return n <= 8 ? 1 : 0;
}

int CRoTipInfo::SetTipDt(const MarkData* mark, int /*bEnd*/) {
  if (mark == nullptr || mark->count < 0 || mark->count > 8) return 0;
  // A polyline head must keep its points inside the mark's slots.
  for (int i = 0; i < mark->count; ++i) {
    const int kind = mark->kind[i];
    if (kind < ROELEM_POINT || kind == ROELEM_POLYLINE || kind > ROELEM_POLYLINE_NEXT) return 0;
    if (kind == ROELEM_POLYLINE_HEAD) {
      const uint64_t need = roElemPolySlots(mark->body[i].first.count);
      if (i + need > static_cast<uint64_t>(mark->count)) return 0;
    }
  }
  Remove(-1, 0);
  SetSize(static_cast<unsigned long>(mark->count));
  for (int i = 0; i < mark->count; ++i) {
    m_arElem[i] = mark->body[i];
    m_arType[i] = mark->kind[i];
  }
  m_nEndStart = -1;
  return 1;
}

void CRoTipInfo::ZoomTip(double sx, double sy) {
  const DPoint factors{sx, sy};
  const DPoint origin{0, 0};
  const int n = GetCount();
  CRoElemArray zoomed;
  int end = -1;
  for (int i = 0; i < n; ++i) {
    if (i == m_nEndStart) end = zoomed.GetCount();
    DtElem dt;
    if (GetElem(i, &dt) == ROELEM_POLYLINE_NEXT) continue;
    CRoElem e;
    if (!GetElem(i, &e)) continue;
    e.Zoom(&factors, &origin);
    zoomed.AddElem(e);
  }
  CRoElemArray::operator=(zoomed);
  m_nEndStart = end;
}

void CRoTipInfo::Serialize(CArchive& ar) {
  using namespace RoTip_detail;
  const char* const kClassName = "CRoTipInfo";
  if (ar.IsStoring()) {
    const uint8_t zeros[16] = {};
    ar << CString(kTipTag) << kTipVersion << m_strName << static_cast<int32_t>(m_nTipNo)
       << static_cast<int32_t>(m_nSymmetry) << static_cast<DWORD>(m_dwFlags) << static_cast<int32_t>(m_nEndStart);
    CRoElemArray::Serialize(ar);
    ar.Write(zeros, sizeof(zeros));
    return;
  }
  try {
    CString tag;
    ar >> tag;
    if (tag != kTipTag) AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
    DWORD version = 0;
    ar >> version;
    if (version != kTipVersion) AfxThrowArchiveException(CArchiveException::badSchema, kClassName);
    CString name;
    int32_t number = 0;
    int32_t symmetry = 0;
    DWORD flags = 0;
    int32_t endStart = -1;
    ar >> name >> number >> symmetry >> flags >> endStart;
    CRoElemArray::Serialize(ar);
    uint8_t reserved[16];
    ar.EnsureRead(reserved, sizeof(reserved));
    // The end shape must begin at an element of the chain.
    if (endStart < -1 || endStart >= GetCount() ||
        (endStart >= 0 && m_arType[endStart] == ROELEM_POLYLINE_NEXT)) {
      Remove(-1, 0);
      AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
    }
    m_strName = name;
    m_nTipNo = number;
    m_nSymmetry = symmetry;
    m_dwFlags = flags;
    m_nEndStart = endStart;
    memcpy(m_reserved, reserved, sizeof(reserved));
  } catch (CArchiveException* e) {
    e->m_strFileName = kClassName;
    throw;
  }
}

// ---------------------------------------------------------------------------
// CRoTipInfoCtrl

CRoTipInfoCtrl::CRoTipInfoCtrl() {
  memset(&m_block, 0, sizeof(m_block));
  m_aTip.m_bAutoDelete = 1;
}

CRoTipInfoCtrl::CRoTipInfoCtrl(CRoFig* pFig) : CRoFigEntity(pFig) {
  memset(&m_block, 0, sizeof(m_block));
  m_aTip.m_bAutoDelete = 1;
}

CRoTipInfoCtrl::CRoTipInfoCtrl(const CRoTipInfoCtrl& other) : CRoFigEntity() {
  memset(&m_block, 0, sizeof(m_block));
  m_aTip.m_bAutoDelete = 1;
  Copy(other);
}

CRoTipInfoCtrl& CRoTipInfoCtrl::operator=(const CRoTipInfoCtrl& other) {
  Copy(other);
  return *this;
}

CRoTipInfoCtrl::~CRoTipInfoCtrl() { m_aTip.RemoveAll(); }

int CRoTipInfoCtrl::Copy(const CRoTipInfoCtrl& other) {
  if (&other == this) return 1;
  m_aTip.RemoveAll();
  for (int i = 0; i < other.GetCount(); ++i) {
    const CRoTipInfo* src = other.m_aTip.GetAt(i);
    if (src == nullptr) continue;
    CRoTipInfo* copy = new CRoTipInfo(*src);
    m_aTip.m_mapKey.SetAt(copy->GetNo(), copy);
    m_aTip.Add(copy);
  }
  m_aTip.m_nNextKey = other.m_aTip.m_nNextKey;
  m_block = other.m_block;
  m_pFig = other.m_pFig;
  return 1;
}

int CRoTipInfoCtrl::Update(const CRoTipInfoCtrl& other) {
  roFigTablePutUndoTable(this, other);
  return Copy(other);
}

int CRoTipInfoCtrl::Add(const CRoTipInfo& tip, int number) {
  using namespace RoTip_detail;
  if (GetIndex(tip.GetName().GetString()) >= 0) return -1;
  return roFigTableAdd(m_aTip, tip, number, 1, kAutoLow, kAutoHigh, [](CRoTipInfo& e, int k) { e.SetNo(k); });
}

int CRoTipInfoCtrl::Remove(int index) {
  if (index >= GetCount()) return 0;
  if (index < 0)
    m_aTip.RemoveAll();
  else
    m_aTip.RemoveAt(index);
  return 1;
}

int CRoTipInfoCtrl::Swap(int index1, int index2) {
  if (index1 < 0 || index1 >= GetCount() || index2 < 0 || index2 >= GetCount()) AfxThrowInvalidArgException();
  CRoTipInfo* a = m_aTip.GetAt(index1);
  CRoTipInfo* b = m_aTip.GetAt(index2);
  if (a == nullptr || b == nullptr) return 0;
  m_aTip.SetAt(index1, b);
  m_aTip.SetAt(index2, a);
  return 1;
}

int CRoTipInfoCtrl::SetTipInfo(int number, const CRoTipInfo& tip) {
  CRoTipInfo* entry = GetTipInfo(number);
  if (entry == nullptr) return 0;
  const int keep = entry->GetNo();
  *entry = tip;
  entry->SetNo(keep);
  return 1;
}

CRoTipInfo* CRoTipInfoCtrl::GetTipInfo(int number) const {
  if (number < 0 || number > 0xFFFF) return nullptr;
  return m_aTip.LookupKey(number);
}

CRoTipInfo* CRoTipInfoCtrl::GetTipInfo(const char* name) const { return GetAt(GetIndex(name)); }

int CRoTipInfoCtrl::GetIndex(int number) const {
  if (number < 0 || number > 0xFFFF) return -1;
  return static_cast<int>(m_aTip.GetIndexOfKey(number));
}

int CRoTipInfoCtrl::GetIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoTipInfo* t = m_aTip.GetAt(i);
    if (t != nullptr && RoTip_detail::SameName(t->GetName(), name)) return i;
  }
  return -1;
}

CRoTipInfo* CRoTipInfoCtrl::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_aTip.GetAt(index);
}

CRoTipInfo* CRoTipInfoCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_aTip.GetAt(index);
}

const char* CRoTipInfoCtrl::GetSysTipName(int number) {
  if (number < 0 || number >= RoTip_detail::kSysTipCount) return nullptr;
  return RoTip_detail::kSysTips[number].name;
}

const char* CRoTipInfoCtrl::GetTipName(int number) const {
  if (number < RoTip_detail::kSysTipCount) return GetSysTipName(number);
  const CRoTipInfo* t = GetTipInfo(number);
  return t != nullptr ? t->GetName().GetString() : nullptr;
}

int CRoTipInfoCtrl::GetTipKind(int number) const {
  if (number == KIND_ARROW || number == KIND_CIRCLE) return number;
  if (number >= 0 && number < RoTip_detail::kSysTipCount) return RoTip_detail::kSysTips[number].kind;
  const CRoTipInfo* t = GetTipInfo(number);
  if (t == nullptr) return 0;
  return t->IsKindCircle() ? KIND_CIRCLE : KIND_ARROW;
}

int CRoTipInfoCtrl::TipUsed(int number) const {
  if (number < 1) return 1;
  if (number < RoTip_detail::kSysTipCount) return (m_block.tipUsed >> (number - 1)) & 1u ? 1 : 0;
  const CRoTipInfo* t = GetTipInfo(number);
  return t != nullptr && t->IsSelUsed() ? 1 : 0;
}

void CRoTipInfoCtrl::GetTipSize(DSize* size) const {
  if (size == nullptr) return;
  size->cx = m_block.arrow[0];
  size->cy = m_block.arrow[1];
}

int CRoTipInfoCtrl::SetTipSize(const DSize* size, int bRescale) {
  if (size == nullptr || ZERO(size->cx) || ZERO(size->cy)) return 0;
  if (bRescale) {
    // A tip drawn at no size cannot be scaled to a new one.
    const double oldX = m_block.arrow[0];
    const double oldY = m_block.arrow[1];
    if (!ZERO(oldX) && !ZERO(oldY))
      for (int i = 0; i < GetCount(); ++i)
        if (CRoTipInfo* t = m_aTip.GetAt(i); t != nullptr && t->IsKindArrow()) t->ZoomTip(size->cx / oldX, size->cy / oldY);
  }
  m_block.arrow[0] = static_cast<float>(size->cx);
  m_block.arrow[1] = static_cast<float>(size->cy);
  return 1;
}

int CRoTipInfoCtrl::SetTipSize(double size, int bRescale) {
  if (ZERO(size)) return 0;
  if (bRescale) {
    const double old = m_block.circle;
    if (!ZERO(old))
      for (int i = 0; i < GetCount(); ++i)
        if (CRoTipInfo* t = m_aTip.GetAt(i); t != nullptr && t->IsKindCircle()) t->ZoomTip(size / old, size / old);
  }
  m_block.circle = static_cast<float>(size);
  return 1;
}

int CRoTipInfoCtrl::PutUndoRec(int kind, const CRoTipInfo* tip, int number, const CRoTipInfo* tip2) {
  return roFigTablePutUndoItem(this, kind, tip, number, tip2);
}

int CRoTipInfoCtrl::PutUndoRecAdd(int index) {
  const CRoTipInfo* t = GetAt(index);
  if (t == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_ADD, t, t->GetNo(), nullptr);
}

int CRoTipInfoCtrl::PutUndoRecUpdate(int index, const CRoTipInfo* newTip) {
  const CRoTipInfo* t = GetAt(index);
  if (t == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_UPDATE, t, t->GetNo(), newTip);
}

// Usage scan: the marks cleared, every record counted; with the flag the
// tips of the current line attributes count too.
int CRoTipInfoCtrl::SetUseStyle(int bActive) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoTipInfo* t = m_aTip.GetAt(i)) t->SetUsed(0);
  CRoFig* fig = GetFig();
  roFigCountStyleUse(fig, this);
  LinAttr current{};
  if (bActive && fig != nullptr && fig->GetFigInt() != nullptr && fig->GetFigInt()->GetAttr(&current)) {
    if (CRoTipInfo* t = GetTipInfo(current.startTip)) t->SetUsed(1);
    if (CRoTipInfo* t = GetTipInfo(current.endTip)) t->SetUsed(1);
  }
  return 1;
}

void CRoTipInfoCtrl::Serialize(CArchive& ar) {
  using namespace RoTip_detail;
  const char* const kClassName = "CRoTipInfoCtrl";
  if (ar.IsStoring()) {
    if (WriterVersion(this) < kFirstWriterVersion) return;
    ar << CString(kTableTag) << kTableVersion;
    ar.Write(&m_block, sizeof(m_block));
    ar << static_cast<DWORD>(GetCount());
    for (int i = 0; i < GetCount(); ++i) m_aTip.GetAt(i)->Serialize(ar);
    return;
  }
  m_aTip.RemoveAll();
  if (WriterVersion(this) < kFirstWriterVersion) return;
  DWORD count = 0;
  try {
    CString tag;
    ar >> tag;
    if (tag != kTableTag) AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
    DWORD version = 0;
    ar >> version;
    if (version != kTableVersion) AfxThrowArchiveException(CArchiveException::badSchema, kClassName);
    TipInfoBlock block;
    if (ar.Read(&block, sizeof(block)) != sizeof(block))
      AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
    m_block = block;
    ar >> count;
  } catch (CArchiveException* e) {
    e->m_strFileName = kClassName;
    throw;
  }
  try {
    for (DWORD i = 0; i < count; ++i) {
      CRoTipInfo tip;
      tip.Serialize(ar);
      Add(tip, tip.GetNo());
    }
  } catch (CException* e) {
    // A damaged tip empties the table; the drawing loads on.
    e->Delete();
    m_aTip.RemoveAll();
  }
}
