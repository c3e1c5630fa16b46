#include "automation/AutRoDimRadial.h"

#include <memory>

#include "dimension/RoDimRadial.h"

IMPLEMENT_DYNAMIC(CAutRoDimRadial, CAutRoDimBase)

LONG CAutRoDimRadial::mSetRefElem(LONG, IDispatch* dspArc) { return SetFirstElem(dspArc, 2) ? 1 : 0; }

LONG CAutRoDimRadial::mSetRefPoint(LONG nIndex, IDispatch* dspPoint) {
  const LONG r = CAutRoDimBase::mSetRefPoint(nIndex, dspPoint);
  m_bLeader = RefPoints().size() >= 2 ? TRUE : FALSE;
  return r;
}

template <class D>
LONG CAutRoDimRadial::BuildAs() {
  if (GetFig() == nullptr) return AUTDIM_NO_DRAWING;
  const std::vector<DtElement>& elems = RefElems();
  const std::vector<DPoint>& points = RefPoints();
  if (elems.empty() || points.empty() || elems[0].kind != 2) return AUTDIM_BAD_REFERENCE;
  const DPoint scale = LayerScale();
  auto dim = std::make_unique<D>();
  StartBuild(dim.get());
  dim->SetRadiusLine(m_bLineFlag);
  const DtArc arc = roElementBody<DtArc>(elems[0]);
  dim->SetTarget(&arc);
  const int made = m_bLeader && points.size() >= 2 ? dim->MakeDimension(points[0], points[1], &scale, nullptr)
                                                    : dim->MakeDimension(points[0], &scale, nullptr);
  return EndBuild(std::move(dim), made);
}

// CAutRoDimDiameter

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimDiameter, CAutRoDimRadial)
  DISP_PROPERTY("bLeader", GetLeader, SetLeader, VT_BOOL)
  DISP_PROPERTY("bDiaLine", GetLineFlag, SetLineFlag, VT_BOOL)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
  DISP_METHOD("Build", mBuild, VT_I4)
END_AUTDIM_DISPATCH_MAP()

CAutRoDimDiameter::CAutRoDimDiameter() : CAutRoDimRadial(TRUE, TRUE) { EnableAutomation(); }
BSTR CAutRoDimDiameter::GetTypeName() { return brask::aut::TypeName("AutRoDimDiameter"); }
LONG CAutRoDimDiameter::mBuild() { return BuildAs<CRoDimDiameter>(); }

// CAutRoDimRadius

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimRadius, CAutRoDimRadial)
  DISP_PROPERTY("bRadLine", GetLineFlag, SetLineFlag, VT_BOOL)
  DISP_PROPERTY("bLeader", GetLeader, SetLeader, VT_BOOL)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
  DISP_METHOD("Build", mBuild, VT_I4)
END_AUTDIM_DISPATCH_MAP()

CAutRoDimRadius::CAutRoDimRadius() : CAutRoDimRadial(FALSE, FALSE) { EnableAutomation(); }
BSTR CAutRoDimRadius::GetTypeName() { return brask::aut::TypeName("AutRoDimRadius"); }
LONG CAutRoDimRadius::mBuild() { return BuildAs<CRoDimRadius>(); }
