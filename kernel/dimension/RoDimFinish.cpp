// Surface finish marks: their fields, the attribute block, the type setters, the base direction on the
// edge and the rebuilding of the fields from the parts of a read mark.
#include "dimension/RoDimFinish.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"

IMPLEMENT_DYNCREATE(CRoDimFinish, CRoDimension)

namespace RoDimFinish_detail {

const DimKindLayout kFinish{102, 30, 0, DIMKIND_OLD_10, 20, 78, 84};
constexpr unsigned long kSkipParts = 0x2000000 | DIMATTR_INVALID;

}  // namespace RoDimFinish_detail

using namespace RoDimFinish_detail;

// Construction -------------------------------------------------------------------

CRoDimFinish::CRoDimFinish() { Defaults(); }

CRoDimFinish::CRoDimFinish(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimFinish::CRoDimFinish(const CRoDimFinish& other) : CRoDimension(other.GetFig()) {
  Defaults();
  *this = other;
}

CRoDimFinish& CRoDimFinish::operator=(const CRoDimFinish& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  CopyOwn(other);
  return *this;
}

void CRoDimFinish::Defaults() {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode("Finish");
  m_bDrawOrg = 0;
  m_drawOrg = DPoint{0.0, 0.0};
  m_strRoughUpper.Empty();
  m_strRoughLower.Empty();
  m_strCutOff.Empty();
  m_strComment.Empty();
  for (CString& s : m_strText) s.Empty();
  m_nOldType = 0;
  m_nShape = 0;
  m_nCount = 1;
  m_nVariant = 1;
  std::memset(&m_elem, 0, sizeof m_elem);
  m_dwFlags = 0;
}

void CRoDimFinish::CopyOwn(const CRoDimFinish& o) {
  m_base = o.m_base;
  m_bDrawOrg = o.m_bDrawOrg;
  m_drawOrg = o.m_drawOrg;
  m_strRoughUpper = o.m_strRoughUpper;
  m_strRoughLower = o.m_strRoughLower;
  m_strCutOff = o.m_strCutOff;
  m_strComment = o.m_strComment;
  m_nOldType = o.m_nOldType;
  m_nShape = o.m_nShape;
  m_nCount = o.m_nCount;
  m_nVariant = o.m_nVariant;
  m_elem = o.m_elem;
  // A copy keeps the direction point too: a rebuild of the copy starts from it.
  m_dirPoint = o.m_dirPoint;
  for (int i = 0; i < 3; ++i) m_strText[i] = o.m_strText[i];
  m_dwFlags = o.m_dwFlags;
}

CRoDimEntity* CRoDimFinish::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimFinish(*this);
}

void CRoDimFinish::Init(CRoFig* pFig) {
  // The base point and the direction point survive.
  CRoDimension::Init(pFig);
  Defaults();
}

// Setters ------------------------------------------------------------------------

int CRoDimFinish::SetElem(const DtLine& line) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_LINE, line);
  return SetElem(e);
}

int CRoDimFinish::SetElem(const DtArc& arc) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_ARC, arc);
  return SetElem(e);
}

int CRoDimFinish::SetElem(const DtElement& elem) {
  std::memset(&m_elem, 0, sizeof m_elem);
  const double tol = dimgeom::Tol();
  if (elem.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(elem);
    if (dimgeom::Dist(l.start, l.end) < tol) return 0;
  } else if (elem.kind == ROELEM_ARC) {
    if (roElementBody<DtArc>(elem).radius < tol) return 0;
  } else {
    return 0;
  }
  m_elem = elem;
  return 1;
}

void CRoDimFinish::SetPointDrawOrg(const DPoint& p) {
  m_bDrawOrg = 1;
  m_drawOrg = p;
}

void CRoDimFinish::SetType(int nShape, int bWithLine, int nCount) {
  m_nOldType = 0;
  m_nShape = 0;
  m_nCount = 1;
  m_nVariant = 1;
  if (static_cast<unsigned>(nShape) <= 3u) m_nShape = nShape;
  if (bWithLine) m_nVariant = 2;
  if (m_nShape == 1 && bWithLine && nCount >= 1 && nCount < 100) m_nCount = nCount;
}

void CRoDimFinish::SetOldType(int nStyle, int nCount) {
  m_nOldType = 0;
  m_nVariant = 0;
  m_nCount = 1;
  if (static_cast<unsigned>(nStyle) <= 1u) m_nOldType = nStyle + 1;
  if (m_nOldType == 2 && nCount >= 1 && nCount <= 99) m_nCount = nCount;
}

void CRoDimFinish::SetExtraText(int n, const char* s) {
  if (n >= 3 && n <= 5) m_strText[n - 3] = s;
}

CString CRoDimFinish::GetExtraText(int n) const { return (n >= 3 && n <= 5) ? m_strText[n - 3] : CString(); }

// Attribute block ----------------------------------------------------------------

int CRoDimFinish::GetFinishAttr(DimFinishAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  auto* block = reinterpret_cast<uint8_t*>(pAttr);
  if (dimkind::FillHead(*this, kFinish, block)) {
    DimInfo di;
    std::memset(&di, 0, sizeof di);
    GetDimInfo(&di);
    pAttr->FinishSize = di.FinishSize;
  }
  if (m_nOldType != 0) {
    pAttr->Type = -m_nOldType;
    pAttr->Count = m_nOldType == 2 ? m_nCount : 1;
  } else {
    pAttr->Type = (m_nVariant - 1) + 2 * m_nShape;
    pAttr->Count = m_nShape == 1 ? m_nCount : 1;
  }
  return 1;
}

int CRoDimFinish::SetFinishAttr(const DimFinishAttr& a) {
  const auto* block = reinterpret_cast<const uint8_t*>(&a);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, kFinish, block, &di)) {
    di.FinishSize = a.FinishSize;
    SetDimInfo(&di);
  }
  m_nOldType = 0;
  m_nShape = 0;
  m_nCount = 1;
  m_nVariant = 1;
  m_dwFlags = 0;
  if (a.Type == -1 || a.Type == -2) {
    m_nOldType = -a.Type;
    // The old styles have no long leg, as when they were set: a rebuilt row of triangles stays without one.
    m_nVariant = 0;
    if (a.Type == -2) m_nCount = a.Count;
  } else if (a.Type >= 0 && a.Type <= 5) {
    m_nShape = a.Type / 2;
    m_nVariant = a.Type % 2 + 1;
    if (m_nShape == 1) m_nCount = a.Count;
  }
  if (m_nCount < 1 || m_nCount > 99) m_nCount = 1;
  return 1;
}

int CRoDimFinish::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimFinishProc));
  return dimkind::ReadKindBlock<CRoDimFinishProc, DimFinishAttr>(
      proc, m_pRec, [this](const DimFinishAttr& a) { return SetFinishAttr(a); });
}

int CRoDimFinish::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimFinishProc));
  return dimkind::WriteKindBlock<DimFinishAttr>(proc, m_pRec, ProcName(),
                                                [this](DimFinishAttr* a) { GetFinishAttr(a); });
}

// Reading ------------------------------------------------------------------------

int CRoDimFinish::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  if (!dimkind::IsKindNode(*m_pRec, "Finish")) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

int CRoDimFinish::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  bool haveMark = false, haveSettings = false;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || (p->GetDimAttr() & kSkipParts)) continue;
    if (auto* text = dynamic_cast<CRoDimMarkText*>(p)) {
      const int id = text->GetID();
      DimInfo di;
      if (!haveSettings && text->RefDtbRecord()->IsCharType() && GetDimInfo(&di)) {
        DPoint at;
        int style = 0;
        text->RefDtbRecord()->GetDtChar(&at, &di.CharInfo, &style);
        di.reserved56 = static_cast<uint16_t>(style);
        DimTextAttr ta;
        if (text->GetTextAttr(&ta)) {
          di.Fpunder = ta.Fpunder;
          di.DigitsZero = ta.DigitsZero;
        }
        SetDimInfo(&di);
        if (id >= 0 && id <= 2) haveSettings = true;
      }
      const CString s = text->GetText(nullptr, nullptr, nullptr, nullptr);
      if (id == 0) m_strRoughUpper = s;
      if (id == 1) m_strCutOff = s;
      if (id == 2) m_strComment = s;
      if (id >= 3 && id <= 5) m_strText[id - 3] = s;
      continue;
    }
    if (auto* mark = dynamic_cast<CRoDimMarkEnt*>(p); mark != nullptr && !haveMark) {
      DimMarkEntAttr ma;
      mark->GetMarkEntAttr(&ma);
      m_base = ma.GetBase();
      m_dirPoint = ma.GetDir();
      haveMark = true;
    }
    DtArc c{};
    if (m_nVariant == 2 && p->GetArc(&c) && (c.flags & 2) && dimgeom::Dist(c.center, m_base) > 3.0 * c.radius)
      m_dwFlags |= DIMFINISH_CORNER_CIRCLE;
  }
  return 0;
}

// Base direction -----------------------------------------------------------------

double CRoDimFinish::GetFinishAngle(const DPoint& point, const DtElement& elem, DPoint* pFoot) const {
  const double tol = dimgeom::Tol();
  const DPoint R = m_bDrawOrg ? m_drawOrg : point;
  double a = 0.0;
  if (elem.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(elem);
    if (dimgeom::Dist(l.start, l.end) < tol) return 0.0;
    a = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
    int side = -1;
    if (roCalPoslnCore(&l.start, &l.end, &R, &side) == 0 && side == 1) a += 180.0;
    const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    if (pFoot != nullptr && dx * dx + dy * dy > 1e-8) roCalPerlnCore(&l.start, &l.end, &point, pFoot, nullptr);
  } else if (elem.kind == ROELEM_ARC) {
    const DtArc c = roElementBody<DtArc>(elem);
    if (c.radius < tol) return 0.0;
    const double b = atan2d(point.y - c.center.y, point.x - c.center.x);
    a = b - 90.0;
    if (dimgeom::Dist(R, c.center) <= c.radius) a += 180.0;
    if (pFoot != nullptr) *pFoot = dimgeom::Along(c.center, b, c.radius);
  } else {
    return 0.0;
  }
  if (std::fabs(a) < tol || std::fabs(a - 360.0) < tol || std::fabs(a + 360.0) < tol) return 0.0;
  double n = std::trunc(a / 360.0);
  if (a < 0.0) n -= 1.0;
  a -= 360.0 * n;
  if (std::fabs(a) < tol || std::fabs(a - 360.0) < tol) return 0.0;
  return a;
}

CString CRoDimFinish::RoughText() const {
  if (m_strRoughUpper.IsEmpty() || m_strRoughLower.IsEmpty()) return m_strRoughUpper;
  CString s = m_strRoughUpper;
  s += "\x1b_";
  s += m_strRoughLower;
  return s;
}
