// CRoDtbRecord: construction, binding, kind, attributes, geometry and texts.
#include "database/RoDtbRecordObj.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/RoDtb.h"
#include "database/RoEntityProc.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_SERIAL(CRoDtbRecord, CRoDtbObject, 1)

namespace RoDtbRecordObj_detail {

constexpr uint16_t kLineKinds = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
constexpr uint16_t kFillKinds = DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;

bool IsLineKind(const DtbRecord* r) { return (r->etype & kLineKinds) != 0; }
bool IsFillKind(const DtbRecord* r) { return (r->etype & kFillKinds) != 0; }

// Bounds of a point array: (1, 1, -1, -1) for none.
DRect PointBounds(const DPoint* pts, int n) {
  DRect r{1.0, 1.0, -1.0, -1.0};
  for (int i = 0; i < n; ++i) {
    DPoint p;
    std::memcpy(&p, &pts[i], sizeof p);
    if (i == 0) {
      r = DRect{p.x, p.y, p.x, p.y};
      continue;
    }
    if (p.x < r.minX) r.minX = p.x;
    if (p.y < r.minY) r.minY = p.y;
    if (p.x > r.maxX) r.maxX = p.x;
    if (p.y > r.maxY) r.maxY = p.y;
  }
  return r;
}

}  // namespace RoDtbRecordObj_detail


// Construction and binding -------------------------------------------------

void CRoDtbRecord::Construct() {
  std::memset(static_cast<void*>(&m_rec), 0, sizeof m_rec);
  m_pRec = &m_rec;
  m_pFig = nullptr;
  m_pDtb = nullptr;
  m_dwElemNo = 0;
  m_dwCopyFlags = 0;
}

void CRoDtbRecord::InitOwn(DWORD dwInitFlags) { roDtbRecordInit(dwInitFlags, &m_rec); }

CRoDtbRecord::CRoDtbRecord() {
  Construct();
  // Owned buffers without memory: allocated on first use.
  m_rec.string.flags = DTB_BUFFER_OWNED;
  m_rec.exAttr.flags = DTB_BUFFER_OWNED;
  m_rec.subExAttr.flags = DTB_BUFFER_OWNED;
}

CRoDtbRecord::CRoDtbRecord(DWORD dwCopyFlags) {
  Construct();
  InitOwn(dwCopyFlags);
  m_dwCopyFlags = dwCopyFlags;
}

CRoDtbRecord::CRoDtbRecord(const DtbRecord& rec) {
  Construct();
  InitOwn(0);
  roDtbRecordCopy(&m_rec, &rec, 0);
}

CRoDtbRecord::CRoDtbRecord(const CRoDtbRecord& other) : CRoDtbObject(other) {
  CRoFig* pFig = other.m_pFig;
  CRoDtb* pDtb = other.m_pDtb;
  Construct();
  InitOwn(0);
  roDtbRecordCopy(&m_rec, other.m_pRec, 0);
  m_pFig = pFig;
  m_pDtb = pDtb;
  m_dwElemNo = other.m_dwElemNo;
}

CRoDtbRecord::~CRoDtbRecord() { roDtbRecordTerm(&m_rec); }

void CRoDtbRecord::Clear() {
  m_pFig = nullptr;
  m_pDtb = nullptr;
  m_dwElemNo = 0;
  roDtbRecordClear(m_pRec);
}

void CRoDtbRecord::Attach(const DtbRecord& rec) {
  m_pRec = &m_rec;
  m_dwElemNo = 0;
  m_dwCopyFlags = 0;
  if (&rec != &m_rec) roDtbRecordCopy(&m_rec, &rec, 0);
}

void CRoDtbRecord::Attach(DtbRecord* pRec) {
  m_pRec = pRec != nullptr ? pRec : &m_rec;
  m_dwElemNo = 0;
  m_dwCopyFlags = 0;
}

void CRoDtbRecord::Detach() {
  m_pRec = &m_rec;
  m_dwElemNo = 0;
  m_dwCopyFlags = 0;
}

CRoDtbRecord& CRoDtbRecord::operator=(const DtbRecord& rec) {
  if (&rec != m_pRec) roDtbRecordCopy(m_pRec, &rec, 0);
  return *this;
}

CRoDtbRecord& CRoDtbRecord::operator=(const CRoDtbRecord& other) {
  if (&other == this) return *this;
  if (other.m_pRec != m_pRec) roDtbRecordCopy(m_pRec, other.m_pRec, 0);
  m_pFig = other.m_pFig;
  m_pDtb = other.m_pDtb;
  m_dwElemNo = other.m_dwElemNo;
  return *this;
}

int CRoDtbRecord::SetDtbRecord(const DtbRecord* pRec) {
  if (pRec != nullptr && pRec != m_pRec) roDtbRecordCopy(m_pRec, pRec, m_dwCopyFlags);
  return 1;
}

void CRoDtbRecord::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD dwSize = roDtbRecordPackSize(m_pRec);
    std::vector<uint8_t> image;
    try {
      image.resize(dwSize);
    } catch (const std::bad_alloc&) {
      dwSize = 0;
    }
    if (dwSize != 0 && roDtbRecordPack(m_pRec, image.data(), dwSize) != dwSize) dwSize = 0;
    ar << dwSize;
    if (dwSize != 0) ar.Write(image.data(), dwSize);
    return;
  }
  DWORD dwSize = 0;
  ar >> dwSize;
  if (dwSize == 0) return;
  // Read in pieces so that a damaged size cannot ask for memory the data
  // does not back.
  std::vector<uint8_t> image;
  constexpr DWORD kPiece = 65536;
  while (image.size() < dwSize) {
    const DWORD dwWant = static_cast<DWORD>(std::min<size_t>(kPiece, dwSize - image.size()));
    const size_t at = image.size();
    image.resize(at + dwWant);
    const UINT nGot = ar.Read(image.data() + at, dwWant);
    if (nGot != dwWant) AfxThrowArchiveException(CArchiveException::endOfFile, "CRoDtbRecord");
  }
  roDtbRecordClear(m_pRec);
  const int nUsed = roDtbRecordUnpack(m_pRec, image.data(), dwSize);
  // A buffer the record does not own was only pointed at the image, which
  // goes with this call: such a record does not read that part.
  for (DtbBuffer* b : {&m_pRec->string, &m_pRec->exAttr, &m_pRec->subExAttr}) {
    if ((b->flags & DTB_BUFFER_OWNED) != 0 || b->data == nullptr) continue;
    b->data = nullptr;
    b->capacity = 0;
    b->length = 0;
  }
  if (m_pRec->etype == DTB_ETYPE_NODE && m_pRec->string.data == nullptr) {
    static char s_empty[1] = {0};
    m_pRec->kind.node.name = s_empty;
  }
  if (nUsed == -2) AfxThrowMemoryException();
  if (nUsed < 0) AfxThrowArchiveException(CArchiveException::endOfFile, "CRoDtbRecord");
}

// Kind, condition, level, layer ---------------------------------------------

void CRoDtbRecord::SetEtype(int nEtype) {
  if ((nEtype & DTB_ETYPE_NODE) != 0 && (m_pRec->etype & DTB_ETYPE_NODE) == 0) {
    m_pRec->kind.node.child = 0;
    m_pRec->kind.node.attribute = 0;
    m_pRec->kind.node.name = nullptr;
  }
  m_pRec->etype = static_cast<uint16_t>(nEtype);
}

int CRoDtbRecord::SetLayNo(int nLayNo) {
  m_pRec->layer = IsAttrType() ? 0xFFFF : static_cast<uint16_t>(nLayNo);
  return 1;
}

// Attributes ------------------------------------------------------------------

int CRoDtbRecord::GetPen() const {
  if (IsPointType()) return m_pRec->kind.point.attr.pen;
  if (RoDtbRecordObj_detail::IsLineKind(m_pRec)) return m_pRec->kind.line.attr.pen;
  if (IsCharType()) return m_pRec->kind.chr.info.Attr.pen;
  return -1;
}

int CRoDtbRecord::SetPen(int nPen) {
  if (IsPointType()) {
    m_pRec->kind.point.attr.pen = static_cast<uint8_t>(nPen);
  } else if (RoDtbRecordObj_detail::IsLineKind(m_pRec)) {
    m_pRec->kind.line.attr.pen = static_cast<uint8_t>(nPen);
  } else if (IsCharType()) {
    m_pRec->kind.chr.info.Attr.pen = static_cast<uint8_t>(nPen);
  } else {
    return 0;
  }
  return 1;
}

int CRoDtbRecord::GetColorNo() const {
  if (IsPointType()) return m_pRec->kind.point.attr.color;
  if (RoDtbRecordObj_detail::IsLineKind(m_pRec)) return m_pRec->kind.line.attr.color;
  if (IsCharType()) return m_pRec->kind.chr.info.Attr.ColorNo;
  return -1;
}

int CRoDtbRecord::SetColorNo(int nColorNo) {
  const auto c = static_cast<uint16_t>(nColorNo);
  if (IsPointType()) {
    m_pRec->kind.point.attr.color = c;
  } else if (RoDtbRecordObj_detail::IsLineKind(m_pRec)) {
    m_pRec->kind.line.attr.color = c;
  } else if (IsCharType()) {
    m_pRec->kind.chr.info.Attr.ColorNo = c;
  } else {
    return 0;
  }
  return 1;
}

int CRoDtbRecord::GetPointStyle() const { return IsPointType() ? m_pRec->kind.point.attr.style : -1; }

int CRoDtbRecord::SetPointStyle(int nStyle) {
  if (!IsPointType()) return 0;
  m_pRec->kind.point.attr.style = static_cast<uint8_t>(nStyle);
  return 1;
}

int CRoDtbRecord::GetLineStyle() const { return RoDtbRecordObj_detail::IsLineKind(m_pRec) ? m_pRec->kind.line.attr.style : -1; }

int CRoDtbRecord::SetLineStyle(int nStyle) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec)) return 0;
  m_pRec->kind.line.attr.style = static_cast<uint8_t>(nStyle);
  return 1;
}

int CRoDtbRecord::GetTip(int* pStart, int* pEnd) const {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec)) return 0;
  if (pStart != nullptr) *pStart = m_pRec->kind.line.attr.startTip;
  if (pEnd != nullptr) *pEnd = m_pRec->kind.line.attr.endTip;
  return 1;
}

int CRoDtbRecord::SetTip(int nStart, int nEnd) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec)) return 0;
  m_pRec->kind.line.attr.startTip = static_cast<uint8_t>(nStart);
  m_pRec->kind.line.attr.endTip = static_cast<uint8_t>(nEnd);
  return 1;
}

int CRoDtbRecord::GetTips() const { return RoDtbRecordObj_detail::IsLineKind(m_pRec) ? m_pRec->kind.line.attr.startTip : -1; }

int CRoDtbRecord::SetTips(int nTip) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec)) return 0;
  m_pRec->kind.line.attr.startTip = static_cast<uint8_t>(nTip);
  return 1;
}

int CRoDtbRecord::GetTipe() const { return RoDtbRecordObj_detail::IsLineKind(m_pRec) ? m_pRec->kind.line.attr.endTip : -1; }

int CRoDtbRecord::SetTipe(int nTip) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec)) return 0;
  m_pRec->kind.line.attr.endTip = static_cast<uint8_t>(nTip);
  return 1;
}

int CRoDtbRecord::GetFillNo() const { return RoDtbRecordObj_detail::IsFillKind(m_pRec) ? m_pRec->kind.line.attr.fill : -1; }

int CRoDtbRecord::SetFillNo(int nFill) {
  if (!RoDtbRecordObj_detail::IsFillKind(m_pRec)) return 0;
  m_pRec->kind.line.attr.fill = static_cast<uint16_t>(nFill);
  return 1;
}

int CRoDtbRecord::GetFillColorNo() const { return RoDtbRecordObj_detail::IsFillKind(m_pRec) ? (m_pRec->kind.line.attr.fill & 0x0FFF) : -1; }

int CRoDtbRecord::SetFillColorNo(int nColorNo) {
  if (!RoDtbRecordObj_detail::IsFillKind(m_pRec)) return 0;
  const uint16_t fill = m_pRec->kind.line.attr.fill;
  m_pRec->kind.line.attr.fill = static_cast<uint16_t>((fill & 0xF000) | (nColorNo & 0x0FFF));
  return 1;
}

int CRoDtbRecord::GetFillStyleNo() const {
  return RoDtbRecordObj_detail::IsFillKind(m_pRec) ? ((m_pRec->kind.line.attr.fill >> 12) & 0x0F) : -1;
}

int CRoDtbRecord::SetFillStyleNo(int nStyle) {
  if (!RoDtbRecordObj_detail::IsFillKind(m_pRec)) return 0;
  const uint16_t fill = m_pRec->kind.line.attr.fill;
  m_pRec->kind.line.attr.fill = static_cast<uint16_t>((fill & 0x0FFF) | ((nStyle & 0x0F) << 12));
  return 1;
}

int CRoDtbRecord::GetPointAttr(PntAttr* pAttr) const {
  if (!IsPointType() || pAttr == nullptr) return 0;
  std::memcpy(pAttr, &m_pRec->kind.point.attr, sizeof(PntAttr));
  return 1;
}

int CRoDtbRecord::SetPointAttr(const PntAttr* pAttr) {
  if (!IsPointType() || pAttr == nullptr) return 0;
  std::memcpy(&m_pRec->kind.point.attr, pAttr, sizeof(PntAttr));
  return 1;
}

PntAttr* CRoDtbRecord::RefPointAttr() const { return IsPointType() ? &m_pRec->kind.point.attr : nullptr; }

int CRoDtbRecord::GetLineAttr(LinAttr* pAttr) const {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec) || pAttr == nullptr) return 0;
  std::memcpy(pAttr, &m_pRec->kind.line.attr, sizeof(LinAttr));
  return 1;
}

int CRoDtbRecord::SetLineAttr(const LinAttr* pAttr) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec) || pAttr == nullptr) return 0;
  std::memcpy(&m_pRec->kind.line.attr, pAttr, sizeof(LinAttr));
  return 1;
}

int CRoDtbRecord::GetElemAttr(ElemAttr* pAttr) const {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec) || pAttr == nullptr) return 0;
  std::memcpy(pAttr, &m_pRec->kind.line.attr, sizeof(ElemAttr));
  return 1;
}

int CRoDtbRecord::SetElemAttr(const ElemAttr* pAttr) {
  if (!RoDtbRecordObj_detail::IsLineKind(m_pRec) || pAttr == nullptr) return 0;
  std::memcpy(&m_pRec->kind.line.attr, pAttr, sizeof(ElemAttr));
  return 1;
}

ElemAttr* CRoDtbRecord::RefElemAttr() const {
  return RoDtbRecordObj_detail::IsLineKind(m_pRec) ? reinterpret_cast<ElemAttr*>(&m_pRec->kind.line.attr) : nullptr;
}

int CRoDtbRecord::CheckFillElem(const DtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  if (pRec->etype & DTB_ETYPE_ARC) return (pRec->kind.arc.arc.flags & DTARC_AREA) ? 1 : 0;
  if (pRec->etype & DTB_ETYPE_ELLIPSE) return (pRec->kind.ellipse.ellipse.flags & DTARC_AREA) ? 1 : 0;
  if (pRec->etype & DTB_ETYPE_POLYLINE) return (pRec->kind.poly.poly.flags & DTPOLY_AREA) ? 1 : 0;
  return 0;
}

int CRoDtbRecord::IsArea() const {
  if (m_pRec == nullptr) return 0;
  if (m_pRec->etype & DTB_ETYPE_ARC) return CDtArc(m_pRec->kind.arc.arc).IsArea();
  if (m_pRec->etype & DTB_ETYPE_ELLIPSE) return CDtEllipse(m_pRec->kind.ellipse.ellipse).IsArea();
  if (m_pRec->etype & DTB_ETYPE_POLYLINE) {
    // The flags alone: a polyline object would copy every point.
    CDtPolyLine flags;
    flags.flags = m_pRec->kind.poly.poly.flags;
    return flags.IsArea();
  }
  return 0;
}

// Geometry ----------------------------------------------------------------------

int CRoDtbRecord::SetDtPoint(const DPoint* p) {
  if (p == nullptr) return 0;
  m_pRec->etype = DTB_ETYPE_POINT;
  std::memcpy(&m_pRec->kind.point.point, p, sizeof(DPoint));
  return 1;
}

int CRoDtbRecord::GetDtPoint(DPoint* p) const {
  if (!IsPointType() || p == nullptr) return 0;
  std::memcpy(p, &m_pRec->kind.point.point, sizeof(DPoint));
  return 1;
}

DPoint* CRoDtbRecord::RefDtPoint() const { return IsPointType() ? &m_pRec->kind.point.point : nullptr; }

int CRoDtbRecord::SetDtLine(const DtLine* p) {
  if (p == nullptr) return 0;
  m_pRec->etype = DTB_ETYPE_LINE;
  std::memcpy(&m_pRec->kind.line.line, p, sizeof(DtLine));
  return 1;
}

int CRoDtbRecord::GetDtLine(DtLine* p) const {
  if (!IsLineType() || p == nullptr) return 0;
  std::memcpy(p, &m_pRec->kind.line.line, sizeof(DtLine));
  return 1;
}

DtLine* CRoDtbRecord::RefDtLine() const { return IsLineType() ? &m_pRec->kind.line.line : nullptr; }

int CRoDtbRecord::SetDtArc(const DtArc* p) {
  if (p == nullptr) return 0;
  m_pRec->etype = DTB_ETYPE_ARC;
  std::memcpy(&m_pRec->kind.arc.arc, p, sizeof(DtArc));
  return 1;
}

int CRoDtbRecord::GetDtArc(DtArc* p) const {
  if (!IsArcType() || p == nullptr) return 0;
  std::memcpy(p, &m_pRec->kind.arc.arc, sizeof(DtArc));
  return 1;
}

DtArc* CRoDtbRecord::RefDtArc() const { return IsArcType() ? &m_pRec->kind.arc.arc : nullptr; }

int CRoDtbRecord::SetDtEllipse(const DtEllipse* p) {
  if (p == nullptr) return 0;
  m_pRec->etype = DTB_ETYPE_ELLIPSE;
  std::memcpy(&m_pRec->kind.ellipse.ellipse, p, sizeof(DtEllipse));
  return 1;
}

int CRoDtbRecord::GetDtEllipse(DtEllipse* p) const {
  if (!IsEllipseType() || p == nullptr) return 0;
  std::memcpy(p, &m_pRec->kind.ellipse.ellipse, sizeof(DtEllipse));
  return 1;
}

DtEllipse* CRoDtbRecord::RefDtEllipse() const {
  return IsEllipseType() ? &m_pRec->kind.ellipse.ellipse : nullptr;
}

DPoint* CRoDtbRecord::SetPoints(const DPoint* pPoints, int n) {
  if (n < 0) n = 0;
  DtbPointBuffer& b = m_pRec->pointBuffer;
  const auto want = static_cast<uint32_t>(n);
  if (pPoints == b.points && pPoints != nullptr) {
    // The buffer itself: grow it when asked for more, keeping what it holds
    // (raising the capacity alone would let later writes run past it).
    if (want > b.capacity) {
      DPoint* p = new (std::nothrow) DPoint[want];
      if (p == nullptr) return nullptr;
      std::memcpy(static_cast<void*>(p), b.points, sizeof(DPoint) * b.capacity);
      std::memset(static_cast<void*>(p + b.capacity), 0, sizeof(DPoint) * (want - b.capacity));
      delete[] b.points;
      b.points = p;
      b.capacity = want;
    }
    b.count = want;
    return b.points;
  }
  if (want > b.capacity || b.points == nullptr) {
    delete[] b.points;
    b.points = want != 0 ? new (std::nothrow) DPoint[want] : nullptr;
    if (b.points == nullptr) {
      b.capacity = 0;
      b.count = 0;
      return nullptr;
    }
    b.capacity = want;
  }
  if (want != 0 && pPoints != nullptr) std::memcpy(static_cast<void*>(b.points), pPoints, sizeof(DPoint) * want);
  b.count = want;
  return b.points;
}

int CRoDtbRecord::SetDtPolyLine(const DtPolyLine* p, const DRect* pBounds) {
  if (p == nullptr) return 0;
  const int32_t n = p->count < 0 ? 0 : p->count;
  DPoint* pts = SetPoints(p->points, n);
  if (pts == nullptr && n != 0) return 0;
  m_pRec->etype = DTB_ETYPE_POLYLINE;
  m_pRec->kind.poly.poly.count = n;
  m_pRec->kind.poly.poly.points = pts;
  m_pRec->kind.poly.poly.flags = p->flags;
  const DRect r = pBounds != nullptr ? *pBounds : RoDtbRecordObj_detail::PointBounds(pts, n);
  std::memcpy(&m_pRec->kind.poly.bounds, &r, sizeof r);
  return 1;
}

int CRoDtbRecord::SetDtPolyLine(CDtPolyLine& poly, const DRect* pBounds) {
  DtPolyLine view;
  view.count = poly.GetCount();
  view.points = const_cast<DPoint*>(static_cast<const DPoint*>(poly));
  view.flags = poly.flags;
  return SetDtPolyLine(&view, pBounds);
}

int CRoDtbRecord::GetDtPolyLine(DtPolyLine* p, DRect* pBounds) const {
  if (!IsPolyLineType()) return 0;
  if (p != nullptr) std::memcpy(p, &m_pRec->kind.poly.poly, sizeof(DtPolyLine));
  if (pBounds != nullptr) std::memcpy(pBounds, &m_pRec->kind.poly.bounds, sizeof(DRect));
  return 1;
}

int CRoDtbRecord::GetDtPolyLine(CDtPolyLine* p, DRect* pBounds) const {
  if (!IsPolyLineType()) return 0;
  if (p != nullptr) {
    DtPolyLine view;
    std::memcpy(&view, &m_pRec->kind.poly.poly, sizeof view);
    if (view.points == nullptr || view.count < 0) view.count = 0;
    *p = view;
  }
  if (pBounds != nullptr) std::memcpy(pBounds, &m_pRec->kind.poly.bounds, sizeof(DRect));
  return 1;
}

DtPolyLine* CRoDtbRecord::RefDtPolyLine() const { return IsPolyLineType() ? &m_pRec->kind.poly.poly : nullptr; }

int CRoDtbRecord::GetDtPolyLine(int i, DtLine* pLine) const {
  if (!IsPolyLineType()) return 0;
  const int32_t n = m_pRec->kind.poly.poly.count;
  const DPoint* pts = m_pRec->kind.poly.poly.points;
  const bool bClosed = (m_pRec->kind.poly.poly.flags & DTPOLY_CLOSED) != 0;
  if (pts == nullptr || n < 2 || i < 0 || i > n - 1) return 0;
  DtLine seg;
  int nResult = 1;
  if (i < n - 1) {
    std::memcpy(&seg.start, &pts[i], sizeof(DPoint));
    std::memcpy(&seg.end, &pts[i + 1], sizeof(DPoint));
    if (n == 2 && !bClosed) nResult |= 0x20;
  } else {
    // Only the closing segment lies beyond the last point.
    if (!bClosed) return 0;
    std::memcpy(&seg.start, &pts[n - 1], sizeof(DPoint));
    std::memcpy(&seg.end, &pts[0], sizeof(DPoint));
    nResult |= 0x20;
  }
  if (i == 0) nResult |= 0x10;
  if (pLine != nullptr) *pLine = seg;
  return nResult;
}

int CRoDtbRecord::SetPoint(int i, const DPoint* p) {
  if (p == nullptr) return 0;
  const int32_t n = m_pRec->kind.poly.poly.count;
  if (i >= 0 && i < n && static_cast<uint32_t>(i) < m_pRec->pointBuffer.count && m_pRec->pointBuffer.points) {
    std::memcpy(&m_pRec->pointBuffer.points[i], p, sizeof(DPoint));
    return 1;
  }
  return DtPolyLinePointAdd(p);
}

int CRoDtbRecord::DtPolyLinePointAdd(const DPoint* p) {
  if (p == nullptr) return 0;
  DtbPointBuffer& b = m_pRec->pointBuffer;
  // Points cut off the view are dropped, so that the new point follows the
  // view's last point and both counts rise together.
  const int32_t shown = m_pRec->kind.poly.poly.count;
  if (IsPolyLineType() && shown >= 0 && static_cast<uint32_t>(shown) < b.count) b.count = static_cast<uint32_t>(shown);
  if (b.count + 1 >= b.capacity || b.points == nullptr) {
    const uint32_t cap = b.count + 256;
    DPoint* q = new (std::nothrow) DPoint[cap];
    if (q == nullptr) return 0;
    if (b.points != nullptr && b.count != 0) std::memcpy(static_cast<void*>(q), b.points, sizeof(DPoint) * b.count);
    delete[] b.points;
    b.points = q;
    b.capacity = cap;
    m_pRec->kind.poly.poly.points = q;
  }
  std::memcpy(&b.points[b.count], p, sizeof(DPoint));
  b.count += 1;
  m_pRec->kind.poly.poly.count = static_cast<int32_t>(b.count);
  m_pRec->kind.poly.poly.points = b.points;
  return 1;
}

int CRoDtbRecord::SetPolyLineCount(int n) {
  if (!IsPolyLineType()) return 0;
  // The view never claims more points than the buffer holds.
  if (n < 0) n = 0;
  if (static_cast<uint32_t>(n) > m_pRec->pointBuffer.count) n = static_cast<int>(m_pRec->pointBuffer.count);
  m_pRec->kind.poly.poly.count = n;
  return 1;
}

int CRoDtbRecord::GetPolyLineCount() const { return IsPolyLineType() ? m_pRec->kind.poly.poly.count : 0; }

int CRoDtbRecord::SetDtChar(const DPoint* pPos, const ChrInfo* pInfo, int nStyle) {
  m_pRec->etype = DTB_ETYPE_CHAR;
  if (pPos != nullptr) std::memcpy(&m_pRec->kind.chr.point, pPos, sizeof(DPoint));
  if (pInfo != nullptr) std::memcpy(&m_pRec->kind.chr.info, pInfo, sizeof(ChrInfo));
  m_pRec->charStyle = static_cast<uint16_t>(nStyle);
  return 1;
}

int CRoDtbRecord::GetDtChar(DPoint* pPos, ChrInfo* pInfo, int* pStyle) const {
  if (!IsCharType()) return 0;
  if (pPos != nullptr) std::memcpy(pPos, &m_pRec->kind.chr.point, sizeof(DPoint));
  if (pInfo != nullptr) std::memcpy(pInfo, &m_pRec->kind.chr.info, sizeof(ChrInfo));
  if (pStyle != nullptr) *pStyle = m_pRec->charStyle;
  return 1;
}

DtbRecChar* CRoDtbRecord::RefDtbRecChar() const { return IsCharType() ? &m_pRec->kind.chr : nullptr; }

// Texts and data --------------------------------------------------------------

int CRoDtbRecord::SetString(const void* pData, DWORD dwSize) { return roDtbRecordSetString(m_pRec, pData, dwSize); }

int CRoDtbRecord::SetData(const void* pData, DWORD dwSize) { return roDtbRecordSetExAttr(m_pRec, pData, dwSize); }

namespace RoDtbRecordObj_detail {

// The bytes of a buffer up to its length or its first NUL.
CString BufferText(const DtbBuffer& b) {
  if (b.data == nullptr || b.length == 0) return CString();
  const auto* p = reinterpret_cast<const char*>(b.data);
  const void* z = std::memchr(p, 0, b.length);
  const int n = z != nullptr ? static_cast<int>(static_cast<const char*>(z) - p) : static_cast<int>(b.length);
  return CString(p, n);
}

}  // namespace RoDtbRecordObj_detail

int CRoDtbRecord::SetDtCharString(const char* psz) {
  if (psz == nullptr) psz = "";
  m_pRec->etype = DTB_ETYPE_CHAR;
  return SetString(psz, static_cast<DWORD>(std::strlen(psz) + 1));
}

int CRoDtbRecord::GetDtCharString(CString* pStr) const {
  if (!IsCharType() || pStr == nullptr) return 0;
  *pStr = RoDtbRecordObj_detail::BufferText(m_pRec->string);
  return 1;
}

const char* CRoDtbRecord::GetDtCharString(DWORD* pLen) const {
  if (!IsCharType() || m_pRec->string.data == nullptr) {
    if (pLen != nullptr) *pLen = 0;
    return nullptr;
  }
  const auto* p = reinterpret_cast<const char*>(m_pRec->string.data);
  if (pLen != nullptr) *pLen = static_cast<DWORD>(RoDtbRecordObj_detail::BufferText(m_pRec->string).GetLength());
  return p;
}

int CRoDtbRecord::SetDtAttr(const void* pData, DWORD dwSize) {
  m_pRec->etype = DTB_ETYPE_ATTR;
  m_pRec->layer = 0xFFFF;
  return SetString(pData, dwSize);
}

int CRoDtbRecord::SetDtAttrString(const char* psz) {
  if (psz == nullptr) psz = "";
  return SetDtAttr(psz, static_cast<DWORD>(std::strlen(psz) + 1));
}

const void* CRoDtbRecord::GetDtAttr(DWORD* pSize) const {
  if (!IsAttrType() || m_pRec->string.data == nullptr) {
    if (pSize != nullptr) *pSize = 0;
    return nullptr;
  }
  if (pSize != nullptr) *pSize = m_pRec->string.length;
  return m_pRec->string.data;
}

int CRoDtbRecord::GetDtAttrString(CString* pStr) const {
  if (!IsAttrType() || pStr == nullptr || m_pRec->string.data == nullptr || m_pRec->string.length == 0) return 0;
  *pStr = RoDtbRecordObj_detail::BufferText(m_pRec->string);
  return 1;
}

int CRoDtbRecord::SetDtNode(const char* pszName) {
  if (pszName == nullptr || *pszName == 0) return 0;
  SetEtype(DTB_ETYPE_NODE);
  const int r = SetString(pszName, static_cast<DWORD>(std::strlen(pszName) + 1));
  m_pRec->kind.node.name = reinterpret_cast<char*>(m_pRec->string.data);
  return r != 0 ? 1 : 0;
}

const char* CRoDtbRecord::GetDtNode() const {
  if (!IsNodeType() || m_pRec->string.data == nullptr || m_pRec->string.length == 0) return nullptr;
  return reinterpret_cast<const char*>(m_pRec->string.data);
}

int CRoDtbRecord::GetDtNode(CString* pStr) const {
  const char* p = GetDtNode();
  if (p == nullptr || pStr == nullptr) return 0;
  *pStr = RoDtbRecordObj_detail::BufferText(m_pRec->string);
  return 1;
}

// Node types and names ----------------------------------------------------------

namespace RoDtbRecordObj_detail {

constexpr const char* kBaseModule = "BaseModule::";
constexpr const char* kNodeKinds[] = {"Group::", "Dimension::", "Symbol::", "Hatching::",
                                      "Picture::", "Figure::", "Union::"};

// The length of "BaseModule::" + kind when the name begins with it, else 0.
int MatchKind(const char* pszName, int nType) {
  if (pszName == nullptr) return 0;
  const size_t nBase = std::strlen(kBaseModule);
  if (std::strncmp(pszName, kBaseModule, nBase) != 0) return 0;
  const char* kind = kNodeKinds[nType - 1];
  const size_t nKind = std::strlen(kind);
  if (std::strncmp(pszName + nBase, kind, nKind) != 0) return 0;
  return static_cast<int>(nBase + nKind);
}

}  // namespace RoDtbRecordObj_detail

int CRoDtbRecord::GetNodeType(const char* pszName) {
  for (int t = 1; t <= 7; ++t) {
    if (RoDtbRecordObj_detail::MatchKind(pszName, t) != 0) return t;
  }
  return -1;
}

int CRoDtbRecord::IsNodeTypeGrp(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_GROUP); }
int CRoDtbRecord::IsNodeTypeDim(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_DIMENSION); }
int CRoDtbRecord::IsNodeTypeSym(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_SYMBOL); }
int CRoDtbRecord::IsNodeTypeHat(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_HATCHING); }
int CRoDtbRecord::IsNodeTypePic(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_PICTURE); }
int CRoDtbRecord::IsNodeTypeFig(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_FIGURE); }
int CRoDtbRecord::IsNodeTypeUni(const char* p) { return RoDtbRecordObj_detail::MatchKind(p, DTBREC_NODE_UNION); }

int CRoDtbRecord::GetNodeType() const { return IsNodeType() ? GetNodeType(GetDtNode()) : -2; }
int CRoDtbRecord::IsNodeTypeGrp() const { return IsNodeType() && IsNodeTypeGrp(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypeDim() const { return IsNodeType() && IsNodeTypeDim(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypeSym() const { return IsNodeType() && IsNodeTypeSym(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypeHat() const { return IsNodeType() && IsNodeTypeHat(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypePic() const { return IsNodeType() && IsNodeTypePic(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypeFig() const { return IsNodeType() && IsNodeTypeFig(GetDtNode()) ? 1 : 0; }
int CRoDtbRecord::IsNodeTypeUni() const { return IsNodeType() && IsNodeTypeUni(GetDtNode()) ? 1 : 0; }

int CRoDtbRecord::GetFatherType() const {
  if (m_pDtb == nullptr) return -2;
  if (m_pRec->father == 0) return 0;
  CRoDtbRecord father;
  if (ReadLinked(m_pRec->father, father.m_pRec) < 0 || !father.IsNodeType()) return -2;
  return father.GetNodeType();
}

const char* CRoDtbRecord::GetName(int nEtype, int nNodeType) {
  UINT nID = 0;
  switch (nEtype) {
    case DTB_ETYPE_POINT: nID = 5020; break;
    case DTB_ETYPE_LINE: nID = 5021; break;
    case DTB_ETYPE_ARC: nID = 5028; break;
    case DTB_ETYPE_CHAR: nID = 5024; break;
    case DTB_ETYPE_ELLIPSE: nID = 5029; break;
    case DTB_ETYPE_POLYLINE: nID = 5025; break;
    case DTB_ETYPE_ATTR: nID = 5026; break;
    case DTB_ETYPE_NODE:
      nID = (nNodeType >= 1 && nNodeType <= 7) ? static_cast<UINT>(5029 + nNodeType) : 5027;
      break;
    default: return nullptr;
  }
  return CRoLocalResource::ToString(HalcorDLL, nID);
}

const char* CRoDtbRecord::GetName() const {
  CRoEntityProc* pProc = GetSiEntityProc(1);
  return pProc != nullptr ? pProc->GetName(const_cast<CRoDtbRecord*>(this)) : nullptr;
}
