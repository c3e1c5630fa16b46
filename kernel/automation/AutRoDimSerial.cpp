#include "automation/AutRoDimSerial.h"

#include <cmath>
#include <memory>
#include <utility>

#include "automation/AutRoGeometry.h"
#include "base/roCalBase.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoTip.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"

using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

// Element kinds a reference list accepts.
enum : unsigned { kTakesPoint = 1u << 0, kTakesLine = 1u << 1, kTakesArc = 1u << 2 };

// The list protocol over the reference elements of a kind: an object of a
// class the kind does not take gives -8 whatever the index; with bSized, a
// line shorter than the geometry tolerance or an arc of a smaller radius -7.
LONG EditElems(std::vector<DtElement>& elems, LONG nIndex, IDispatch* dsp, unsigned takes, bool bSized) {
  DtElement e;
  const bool known = dsp != nullptr && CAutRoDimBase::ElementOf(dsp, &e);
  if (dsp != nullptr && (!known || !(takes & (1u << e.kind)))) return AUTDIM_BAD_REFERENCE;
  if (known && bSized) {
    const double tol = roCalErrDistGet();
    if (e.kind == 1) {
      const DtLine l = roElementBody<DtLine>(e);
      if (std::hypot(l.end.x - l.start.x, l.end.y - l.start.y) < tol) return AUTDIM_KERNEL_FAILED;
    } else if (e.kind == 2 && roElementBody<DtArc>(e).radius < tol) {
      return AUTDIM_KERNEL_FAILED;
    }
  }
  return CAutRoDimBase::EditList(elems, nIndex, known ? &e : nullptr);
}

// A new kernel dimension of the drawing with the object's settings; a
// dimension of its own (flag 0x1000, modified) when bOwn.
template <class D>
std::unique_ptr<D> NewDimension(CRoFig* fig, const DimInfo& info, bool bOwn) {
  auto dim = bOwn ? std::make_unique<D>() : std::make_unique<D>(fig);
  if (bOwn) {
    dim->Init(fig);
    dim->SetDimAttr(dim->GetDimAttr() | DIMATTR_SUBDIM);
    dim->SetModifiedFlag(1, 0);
  }
  dim->SetDimInfo(&info);
  return dim;
}

// The tip the joint between two narrow sub-dimensions carries.
int JointTip(CRoFig* fig, const DimInfo& info) {
  CRoTipInfoCtrl* tips = fig->GetTipInfoCtrl();
  if ((tips != nullptr && !(tips->GetTipUsedFlag() & 0x8)) || (info.Attr & 0x80)) return 0;
  return 4;
}

// A serial dimension whose dimension line ends freely at a point outside its
// range: the first (side 0) or last sub-dimension's dimension line goes on to
// the point, its outer tip goes, and the joint keeps its tip. Length gives
// the extension from the dimension line's start or end to the point.
template <class Sub, class Length>
void FreeEnd(CRoDimension* dim, int nSide, int nJointTip, Length length) {
  const int n = dim->GetDimensionCount();
  if (n < 1) return;
  const bool first = nSide == 0;
  auto* sub = dynamic_cast<Sub*>(dim->FindDimension(first ? 0 : n - 1));
  if (sub == nullptr) return;
  CRoDimension* whole = sub;
  CRoDimEntity* line = whole->FindDimensionLine();
  if (line == nullptr) return;
  const unsigned long flags = n == 1 ? (DIMATTR_SIDE1 | DIMATTR_SIDE2) : first ? DIMATTR_SIDE1 : DIMATTR_SIDE2;
  double len = length(line, first);
  if (first)
    sub->SetExtDimLine(flags, DIMATTR_SIDE1, &len, nullptr);
  else
    sub->SetExtDimLine(flags, DIMATTR_SIDE2, nullptr, &len);
  line = whole->FindDimensionLine();
  if (line == nullptr) return;
  int tip = (flags & (first ? DIMATTR_SIDE2 : DIMATTR_SIDE1)) ? 0 : line->GetTipe();
  if (n > 1 && !(sub->GetDimAttr() & DIMATTR_NARROW)) {
    CRoDimension* next = dim->FindDimension(first ? 1 : n - 2);
    tip = next != nullptr && (next->GetDimAttr() & DIMATTR_NARROW) ? nJointTip : 0;
  }
  if (first)
    line->SetTip(0, tip);
  else
    line->SetTip(tip, 0);
  sub->UpdateTextPosition();
}

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// CAutRoDimALSerial

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimALSerial, CAutRoDimBase)
  DISP_PROPERTY("bDrawPointFree", GetbDrawPointFree, SetbDrawPointFree, VT_BOOL)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("SetCenterPoint", mSetCenterPoint, VT_BOOL, VTS(VT_DISPATCH))
  DISP_METHOD("GetCenterPoint", mGetCenterPoint, VT_DISPATCH)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

BSTR CAutRoDimALSerial::GetTypeName() { return brask::aut::TypeName("AutRoDimALSerial"); }

LONG CAutRoDimALSerial::mSetRefElem(LONG nIndex, IDispatch* dspPoint) {
  return EditElems(RefElems(), nIndex, dspPoint, kTakesPoint | kTakesLine, true);
}

BOOL CAutRoDimALSerial::mSetCenterPoint(IDispatch* dspCenterPoint) {
  CAutRoDtPoint* p = brask::aut::Arg<CAutRoDtPoint>(dspCenterPoint);
  if (p == nullptr) return FALSE;
  m_center = *p->Current();
  m_bCenterGiven = TRUE;
  return TRUE;
}

IDispatch* CAutRoDimALSerial::mGetCenterPoint() { return HandOutOr503(TryNew<CAutRoDtPoint>(m_center)); }

LONG CAutRoDimALSerial::mBuild() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return AUTDIM_NO_DRAWING;
  const std::vector<DtElement>& elems = RefElems();
  const std::vector<DPoint>& points = RefPoints();
  if (elems.size() < 2 || points.empty()) return AUTDIM_BAD_REFERENCE;
  for (const DtElement& e : elems)
    if (e.kind != 0 && e.kind != 1) return AUTDIM_BAD_REFERENCE;
  SetBuilt(nullptr);
  // The centre: where the first two lines cross, else the one given.
  DPoint center = m_center;
  bool found = false;
  if (elems[0].kind == 1 && elems[1].kind == 1) {
    const DtLine l1 = roElementBody<DtLine>(elems[1]);
    int onBoth = 0;
    found = CDtLine(roElementBody<DtLine>(elems[0])).GetCrossPoint(&l1, &center, &onBoth) == 1;
  }
  if (!found && !m_bCenterGiven) return AUTDIM_BAD_REFERENCE;
  if (!found) center = m_center;
  std::unique_ptr<CRoDimASerial> dim = NewDimension<CRoDimASerial>(fig, RefDimInfo(), true);
  dim->SetPointCenter(center);
  // The point elements are measured; the lines only gave the centre.
  for (const DtElement& e : elems)
    if (e.kind == 0) dim->AddElemAndSort(e, 0);
  const DPoint scale = LayerScale();
  if (!dim->MakeDimension(points[0], &scale)) return AUTDIM_KERNEL_FAILED;
  CRoDimASerial* built = dim.release();
  SetBuilt(built);
  int side = 0;
  if (!m_bDrawPointFree || built->CheckPointPosition(points[0], &side)) return AUTDIM_OK;
  const DPoint at = points[0];
  FreeEnd<CRoDimArc>(built, side, JointTip(fig, RefDimInfo()), [&at](CRoDimEntity* line, bool first) {
    DtArc arc{};
    line->GetArc(&arc);
    const double toPoint = atan2d(at.y - arc.center.y, at.x - arc.center.x);
    return std::fabs(roCaAngleSub(first ? arc.start : arc.end, toPoint));
  });
  return AUTDIM_OK;
}

// CAutRoDimElem

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimElem, CAutRoDimBase)
  DISP_FUNCTION("SetFig", mSetFig, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Write", mWrite, VT_I4, VTS(VT_I4))
  AUTDIM_DISP_REFS
  DISP_FUNCTION("SetDimInfo", mSetDimInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

BSTR CAutRoDimElem::GetTypeName() { return brask::aut::TypeName("AutRoDimElem"); }

LONG CAutRoDimElem::mSetRefElem(LONG nIndex, IDispatch* dspElem) {
  return EditElems(RefElems(), nIndex, dspElem, kTakesLine | kTakesArc, true);
}

LONG CAutRoDimElem::mBuild() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return AUTDIM_NO_DRAWING;
  if (RefElems().empty() || RefPoints().empty()) return AUTDIM_BAD_REFERENCE;
  SetBuilt(nullptr);
  const DtElement e = RefElems()[0];
  const DPoint p = RefPoints()[0];
  const DPoint scale = LayerScale();
  if (e.kind == 2 && !CDtArc(roElementBody<DtArc>(e)).IsCircle(1)) {
    // An arc's length.
    const DtArc arc = roElementBody<DtArc>(e);
    std::unique_ptr<CRoDimALSerial> dim = NewDimension<CRoDimALSerial>(fig, RefDimInfo(), false);
    dim->SetOrgArc(arc);
    const double inner = CRoDimArc::GetInteriorAngle(arc);
    const int mode = inner < 180.0 && !ZERO(inner - 180.0) ? 1 : 2;
    const int made = dim->MakeDimension(mode, p, &scale);
    return EndBuild(std::move(dim), made);
  }
  if (e.kind != 1 && e.kind != 2) return AUTDIM_KERNEL_FAILED;
  std::unique_ptr<CRoDimLSerial> dim = NewDimension<CRoDimLSerial>(fig, RefDimInfo(), false);
  double angle = 0.0;
  if (e.kind == 1) {
    // A line's length along the line.
    const DtLine l = roElementBody<DtLine>(e);
    dim->AddElem(l.start);
    dim->AddElem(l.end);
    angle = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  } else {
    // A circle's diameter, across the circle horizontally or vertically,
    // whichever the point faces more.
    const CDtArc circle(roElementBody<DtArc>(e));
    if (Distance(circle.center, p) >= circle.radius) {
      double a = atan2d(p.y - circle.center.y, p.x - circle.center.x);
      if (ZERO(a - 180.0))
        a = 0.0;
      else if (a > 180.0)
        a -= 180.0;
      if (ZERO(a - 45.0) || ZERO(a - 135.0))
        angle = 0.0;
      else
        angle = a <= 45.0 || a >= 135.0 ? 90.0 : 0.0;
    }
    dim->AddElem(circle.GetPoint(angle + 180.0));
    dim->AddElem(circle.GetPoint(angle));
  }
  if (!dim->MakeDimension(p, angle, &scale)) return AUTDIM_KERNEL_FAILED;
  if (e.kind == 2) {
    // The diameter mark before the value.
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
      CRoDimEntity* part = dim->GetEntNext(pos);
      if (part == nullptr || !(part->GetDimAttr() & DIMATTR_SUBDIM)) continue;
      auto* sub = dynamic_cast<CRoDimension*>(part);
      auto* text = sub != nullptr ? dynamic_cast<CRoDimText*>(sub->FindDimText()) : nullptr;
      if (text != nullptr && text->RefDtbRecord() != nullptr) {
        static const char kDiameterMark[] = {0x1B, 0x40, 0};
        text->ModifyPrefix((text->GetPrefix() + kDiameterMark).GetString());
        const CString full = text->GetBindString();
        roDtbRecordSetString(text->RefDtbRecord()->GetDtbRecordPtr(), full.GetString(),
                             uint32_t(full.GetLength() + 1));
      }
      break;
    }
  }
  SetBuilt(dim.release());
  return AUTDIM_OK;
}

// CAutRoDimLSerial

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimLSerial, CAutRoDimBase)
  DISP_PROPERTY("dExtSlant", GetdExtSlant, SetdExtSlant, VT_R8)
  DISP_PROPERTY("dDimAngle", GetdDimAngle, SetdDimAngle, VT_R8)
  DISP_PROPERTY("bParallel", GetbParallel, SetbParallel, VT_BOOL)
  DISP_PROPERTY("nExtDLine", GetnExtDLine, SetnExtDLine, VT_I4)
  DISP_PROPERTY("bDrawPointFree", GetbDrawPointFree, SetbDrawPointFree, VT_BOOL)
  DISP_FUNCTION("SetFig", mSetFig, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Write", mWrite, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetDimInfo", mSetDimInfo, VT_BOOL, VTS(VT_DISPATCH))
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

BSTR CAutRoDimLSerial::GetTypeName() { return brask::aut::TypeName("AutRoDimLSerial"); }

void CAutRoDimLSerial::SetdExtSlant(double v) {
  if (v > -90.0 && v < 90.0) m_dExtSlant = v;
}

LONG CAutRoDimLSerial::mSetRefElem(LONG nIndex, IDispatch* dspElem) {
  return EditElems(RefElems(), nIndex, dspElem, kTakesPoint | kTakesLine, false);
}

LONG CAutRoDimLSerial::mBuild() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return AUTDIM_NO_DRAWING;
  const std::vector<DtElement>& elems = RefElems();
  if (elems.size() < 2 || RefPoints().empty()) return AUTDIM_BAD_REFERENCE;
  SetBuilt(nullptr);
  const DPoint p = RefPoints()[0];
  std::unique_ptr<CRoDimLSerial> dim = NewDimension<CRoDimLSerial>(fig, RefDimInfo(), false);
  // The first pair: the first two points counted, a line's ends counting as
  // two points.
  DPoint pair[2] = {{0, 0}, {0, 0}};
  int counted = 0;
  auto count = [&](const DPoint& q) {
    if (counted < 2) pair[counted] = q;
    ++counted;
  };
  for (const DtElement& e : elems) {
    if (e.kind == 0) {
      dim->AddElemAndSort(e, 0);
      count(roElementBody<DPoint>(e));
    } else if (e.kind == 1) {
      const DtLine l = roElementBody<DtLine>(e);
      dim->AddElem(l.start);
      dim->AddElem(l.end);
      count(l.start);
      count(l.end);
    }
  }
  const DPoint dir{pair[1].x - pair[0].x, pair[1].y - pair[0].y};
  // Slanted extension lines only over points on the first pair's line.
  double slant = m_dExtSlant;
  for (int i = 0; slant != 0.0 && i < dim->GetElemCount(); ++i) {
    const DtElement e = dim->GetElem(i);
    if (e.kind != 0) break;
    const DPoint q = roElementBody<DPoint>(e);
    if (std::fabs(dir.x * (q.y - pair[0].y) - dir.y * (q.x - pair[0].x)) > 1e-6) slant = 0.0;
  }
  const double pairAngle = pair[0].x == pair[1].x && pair[0].y == pair[1].y ? 0.0 : atan2d(dir.y, dir.x);
  if (m_bParallel) {
    m_dDimAngle = pairAngle;
  } else if (slant != 0.0) {
    double r = std::fmod(m_dDimAngle - pairAngle, 360.0);
    if (r < 0.0) r += 360.0;
    if (r > 359.999999) r -= 360.0;
    if (!(std::fabs(r) <= 1e-6 || std::fabs(r - 180.0) <= 1e-6)) slant = 0.0;
  }
  const DPoint scale = LayerScale();
  if (!dim->MakeDimension(p, m_dDimAngle, slant, int(m_nExtDLine), &scale)) return AUTDIM_KERNEL_FAILED;
  CRoDimLSerial* built = dim.release();
  SetBuilt(built);
  int side = 0;
  if (!m_bDrawPointFree || m_nExtDLine == 0 || built->CheckPointPosition(p, &side)) return AUTDIM_OK;
  const double dimAngle = m_dDimAngle, extAngle = built->GetExtAngle();
  FreeEnd<CRoDimLine>(built, side, JointTip(fig, RefDimInfo()), [&](CRoDimEntity* line, bool first) {
    DtLine dl{};
    line->GetLine(&dl);
    const DtLine ext{p, {p.x + 100.0 * cosd(extAngle + dimAngle), p.y + 100.0 * sind(extAngle + dimAngle)}};
    DPoint cross = first ? dl.start : dl.end;
    int onBoth = 0;
    CDtLine(dl).GetCrossPoint(&ext, &cross, &onBoth);
    const double d = Distance(first ? dl.start : dl.end, cross);
    return std::hypot(d * cosd(dimAngle) * scale.x, d * sind(dimAngle) * scale.y);
  });
  return AUTDIM_OK;
}

// CAutRoDimProg

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimProg, CAutRoDimBase)
  DISP_PROPERTY("dDimAngle", GetdDimAngle, SetdDimAngle, VT_R8)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

BSTR CAutRoDimProg::GetTypeName() { return brask::aut::TypeName("AutRoDimProg"); }

LONG CAutRoDimProg::mSetRefElem(LONG nIndex, IDispatch* dspPoint) {
  return EditElems(RefElems(), nIndex, dspPoint, kTakesPoint, false);
}

LONG CAutRoDimProg::mBuild() {
  CRoFig* fig = GetFig();
  if (fig == nullptr) return AUTDIM_NO_DRAWING;
  const std::vector<DtElement>& elems = RefElems();
  if (elems.empty() || RefPoints().empty() || elems[0].kind != 0) return AUTDIM_BAD_REFERENCE;
  SetBuilt(nullptr);
  DimInfo info = RefDimInfo();
  info.Attr |= 1u;
  std::unique_ptr<CRoDimSR> dim = NewDimension<CRoDimSR>(fig, info, true);
  dim->SetDimAngle(m_dDimAngle, 0);
  dim->SetExtAngle(m_dExtAngle);
  const DPoint scale = LayerScale();
  const int made = dim->MakeDimension(roElementBody<DPoint>(elems[0]), RefPoints()[0], &scale);
  for (size_t i = 1; made && i < elems.size(); ++i)
    if (elems[i].kind == 0) dim->AddDimension(roElementBody<DPoint>(elems[i]));
  return EndBuild(std::move(dim), made);
}
