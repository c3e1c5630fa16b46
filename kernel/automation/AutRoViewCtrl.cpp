#include "automation/AutRoViewCtrl.h"

#include <algorithm>

#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoGeometry.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

// An optional argument the client gave (neither empty nor missing).
bool Given(const VARIANT& v) { return v.vt != VT_EMPTY && v.vt != VT_ERROR; }

bool ToDouble(const VARIANT& v, double* out) {
  VARIANT d;
  VariantInit(&d);
  if (FAILED(VariantChangeType(&d, &v, 0, VT_R8))) return false;
  *out = d.dblVal;
  return true;
}

}  // namespace

// CAutRoViewCtrl

IMPLEMENT_DYNCREATE(CAutRoViewCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoViewCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("ReDraw", mReDraw, VT_EMPTY, VTS(VT_I4, VT_BOOL))
  DISP_FUNCTION_OPT("Zoom", mZoom, VT_BOOL, VTS(VT_I4, VT_R8, VT_VARIANT, VT_VARIANT), 2)
  DISP_FUNCTION("Scroll", mScroll, VT_BOOL, VTS(VT_I4, VT_R8, VT_R8))
  DISP_FUNCTION("SetWorldSize", mSetWorldSize, VT_BOOL, VTS(VT_I4, VT_R8, VT_R8, VT_R8, VT_R8))
  DISP_FUNCTION("SetWorldArea", mSetWorldArea, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION_OPT("GetWorldArea", mGetWorldArea, VT_DISPATCH, VTS(VT_I4, VT_VARIANT), 1)
  DISP_FUNCTION("ResetArea", mResetArea, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("GetFactor", mGetFactor, VT_R8, VTS(VT_I4))
  DISP_FUNCTION("DrawRecord", mDrawRecord, VT_BOOL, VTS(VT_DISPATCH, VT_I4, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoViewCtrl::CAutRoViewCtrl() { EnableAutomation(); }
CAutRoViewCtrl::CAutRoViewCtrl(CRoFig* pFig, CCmdTarget* pOwner) : m_fig(pFig, pOwner) { EnableAutomation(); }
CAutRoViewCtrl::~CAutRoViewCtrl() { CAutRoCollection::Remove(this); }

CRoViewCtrl* CAutRoViewCtrl::pGetData() { return m_fig.Get(&CRoFig::GetViewCtrl); }

CRoView* CAutRoViewCtrl::View(LONG& iView) {
  CRoViewCtrl* vc = pGetData();
  if (vc == nullptr) return nullptr;
  if (iView < 0) iView = vc->GetActive();
  return vc->GetView(int(iView));
}

BSTR CAutRoViewCtrl::GetTypeName() { return brask::aut::TypeName("AutRoViewCtrl"); }

void CAutRoViewCtrl::mReDraw(LONG iView, BOOL bUpdate) {
  CRoViewCtrl* vc = pGetData();
  if (vc == nullptr) return;
  vc->ResetImage(int(iView));
  vc->Redraw(int(iView), bUpdate ? 1 : 0, 0);
}

BOOL CAutRoViewCtrl::mZoom(LONG iView, double dFactor, const VARIANT& centerX, const VARIANT& centerY) {
  if (pGetData() == nullptr) return FALSE;
  if (iView < 0) iView = pGetData()->GetActive();
  DPoint centre{0, 0};
  const bool hasCentre =
      Given(centerX) && Given(centerY) && ToDouble(centerX, &centre.x) && ToDouble(centerY, &centre.y);
  const int r = pGetData()->Zoom(int(iView), dFactor, hasCentre ? &centre : nullptr);
  if (r) pGetData()->Redraw(int(iView), 0, 1);
  return r ? TRUE : FALSE;
}

BOOL CAutRoViewCtrl::mScroll(LONG iView, double dx, double dy) {
  CRoView* v = View(iView);
  if (v == nullptr) return FALSE;
  const int r = v->Scroll(dx, dy);
  if (r) pGetData()->Redraw(int(iView), 0, 1);
  return r ? TRUE : FALSE;
}

BOOL CAutRoViewCtrl::SetArea(LONG iView, const DRect& area, bool bRedraw) {
  CRoView* v = View(iView);
  if (v == nullptr) return FALSE;
  const int r = v->SetArea(nullptr, &area, nullptr, 0);
  if (r && bRedraw) pGetData()->Redraw(int(iView), 0, 1);
  return r ? TRUE : FALSE;
}

BOOL CAutRoViewCtrl::mSetWorldSize(LONG iView, double xMin, double yMin, double xMax, double yMax) {
  return SetArea(iView, DRect{xMin, yMin, xMax, yMax}, true);
}

BOOL CAutRoViewCtrl::mSetWorldArea(LONG iView, IDispatch* dspRect) {
  CAutRoDRect* rect = brask::aut::Arg<CAutRoDRect>(dspRect);
  if (rect == nullptr) return FALSE;
  return SetArea(iView, *rect->pGetData(), false);
}

IDispatch* CAutRoViewCtrl::mGetWorldArea(LONG iView, const VARIANT& bBeforeW) {
  bool before = false;
  if (Given(bBeforeW)) {
    VARIANT b;
    VariantInit(&b);
    const HRESULT hr = VariantChangeType(&b, &bBeforeW, 0, VT_BOOL);
    if (FAILED(hr)) AfxThrowOleException(hr);
    before = b.boolVal != VARIANT_FALSE;
  }
  CRoView* v = View(iView);
  if (v == nullptr) return nullptr;
  DRect area{};
  v->GetArea(nullptr, &area, nullptr, before ? 1 : 0);
  return HandOutOr503(TryNew<CAutRoDRect>(area));
}

BOOL CAutRoViewCtrl::mResetArea(LONG iView) {
  CRoViewCtrl* vc = pGetData();
  return vc != nullptr && vc->ResetArea(int(iView), nullptr, 1) ? TRUE : FALSE;
}

double CAutRoViewCtrl::mGetFactor(LONG iView) {
  CRoView* v = View(iView);
  return v != nullptr ? v->GetFactor() : 0.0;
}

BOOL CAutRoViewCtrl::DrawRecordIn(CRoDtbRecord* pRecord, LONG nViewNo, LONG nColor) {
  CRoViewCtrl* vc = pGetData();
  if (vc == nullptr || pRecord == nullptr) return FALSE;
  // The draw pass takes a number that names no view for every view: only a
  // negative number asks for that.
  if (nViewNo >= 0 && vc->GetView(int(nViewNo)) == nullptr) return FALSE;
  if (!vc->DrawBegin(int(nViewNo), nullptr, 0)) return FALSE;
  const int r = vc->Draw(pRecord, int(nColor));
  vc->DrawEnd();
  return r ? TRUE : FALSE;
}

BOOL CAutRoViewCtrl::mDrawRecord(IDispatch* pdspRec, LONG nViewNo, LONG nColor) {
  return DrawRecordIn(brask::aut::RecordArg(pdspRec), nViewNo, nColor);
}

// CAutRoGrid

IMPLEMENT_DYNCREATE(CAutRoGrid, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoGrid, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Type", GetType, SetType, VT_I4)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_I4)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY_RO("Span", GetSpan, VT_DISPATCH)
  DISP_PROPERTY("Angle", GetAngle, SetAngle, VT_R8)
  DISP_PROPERTY("Style", GetStyle, SetStyle, VT_I4)
  DISP_PROPERTY("SeparatorX", GetSeparatorX, SetSeparatorX, VT_I4)
  DISP_PROPERTY("SeparatorY", GetSeparatorY, SetSeparatorY, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

namespace {
uint8_t Separators(LONG v) { return uint8_t(std::clamp<LONG>(v, 0, 255)); }
}  // namespace

BSTR CAutRoGrid::GetTypeName() { return brask::aut::TypeName("AutRoGrid"); }
// Allocation failures reach the client through the dispatch layer.
IDispatch* CAutRoGrid::mDuplicate() { return HandOut(new CAutRoGrid(m_bind.Data())); }
LONG CAutRoGrid::GetType() { return m_bind.Data().kind; }
void CAutRoGrid::SetType(LONG v) { m_bind.Data().kind = v; }
LONG CAutRoGrid::GetAttr() { return LONG(m_bind.Data().flags); }
void CAutRoGrid::SetAttr(LONG v) { m_bind.Data().flags = uint16_t(v & 0xFFFF); }
IDispatch* CAutRoGrid::GetBase() { return HandOut(new CAutRoDtPoint(&m_bind.Data().origin, this)); }
IDispatch* CAutRoGrid::GetSpan() { return HandOut(new CAutRoDtPoint(&m_bind.Data().pitch, this)); }
double CAutRoGrid::GetAngle() { return m_bind.Data().angle; }
void CAutRoGrid::SetAngle(double v) { m_bind.Data().angle = v; }
LONG CAutRoGrid::GetStyle() { return m_bind.Data().lineStyle; }
void CAutRoGrid::SetStyle(LONG v) { m_bind.Data().lineStyle = v; }
LONG CAutRoGrid::GetSeparatorX() { return LONG(m_bind.Data().separators[0]); }
void CAutRoGrid::SetSeparatorX(LONG v) { m_bind.Data().separators[0] = Separators(v); }
LONG CAutRoGrid::GetSeparatorY() { return LONG(m_bind.Data().separators[1]); }
void CAutRoGrid::SetSeparatorY(LONG v) { m_bind.Data().separators[1] = Separators(v); }
