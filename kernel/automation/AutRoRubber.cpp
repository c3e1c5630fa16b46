#include "automation/AutRoRubber.h"

#include <vector>

#include "automation/AutRoAttr.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoFigLink.h"
#include "automation/AutRoGeometry.h"
#include "base/roVariant.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFigManager.h"
#include "search/RoDrag.h"
#include "view/RoRubber.h"
#include "win/winhandle.h"

using brask::aut::Arg;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

// A drawing that has closed; a drawing kept out of the list of open drawings
// cannot be followed and counts as open.
bool Closed(const CRoFig* pFig) {
  return pFig != nullptr && CRoFig::m_bNotUseLstFig == 0 && !brask::aut::FigOpen(pFig);
}

// The record in effect of a point argument, or null.
const DPoint* PointOf(IDispatch* d) {
  CAutRoDtPoint* p = Arg<CAutRoDtPoint>(d);
  return p != nullptr ? p->Current() : nullptr;
}

// A new unbound value object holding a copy of the record; 503 when it
// cannot be made.
template <class W>
IDispatch* NewCopy(const typename W::RecordType& record) {
  return HandOutOr503(TryNew<W>(record));
}

// The record numbers a script gives: none for an empty or missing value, the
// values of an array, or one number. False when the value is none of these.
bool ReadNumbers(const VARIANT& given, std::vector<int>* out) {
  const VARIANT* v = &given;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  out->clear();
  if (v->vt == VT_EMPTY || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND)) return true;
  if ((v->vt & VT_ARRAY) != 0) {
    CRoVtIntArray numbers;
    if (vtGetArrayValue(const_cast<VARIANT*>(v), VTARRAY_INT, &numbers) < 0) return false;
    out->assign(numbers.GetData(), numbers.GetData() + numbers.GetSize());
    return true;
  }
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, v, 0, VT_I4))) return false;
  out->push_back(int(n.lVal));
  return true;
}

}  // namespace

namespace brask::aut {

long RenewToken(long* pToken, void* pObject, const char* kind) {
  if (*pToken != 0 && brask::LookupToken(*pToken, kind) == pObject) return *pToken;
  if (*pToken != 0) brask::ReleaseToken(*pToken);
  *pToken = brask::RegisterToken(pObject, kind);
  return *pToken;
}

void ReleaseTokens(std::initializer_list<long*> tokens) {
  for (long* token : tokens) {
    if (*token != 0) brask::ReleaseToken(*token);
    *token = 0;
  }
}

}  // namespace brask::aut

// CAutRoRubber

IMPLEMENT_DYNCREATE(CAutRoRubber, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoRubber, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("LayNo", GetLayNo, SetLayNo, VT_I4)
  DISP_PROPERTY_RO("ViewNo", GetViewNo, VT_I4)
  DISP_PROPERTY("roFig", GetroFig, SetroFig, VT_DISPATCH)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_DISPATCH)
  DISP_FUNCTION("Reset", mReset, VT_EMPTY, VTS(VT_BOOL))
  DISP_FUNCTION("GetDispData", mGetDispData, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("SetLine", mSetLine, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetRect", mSetRect, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetArc", mSetArc, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_R8, VT_I4))
  DISP_FUNCTION("SetArc3p", mSetArc3p, VT_EMPTY, VTS(VT_DISPATCH, VT_DISPATCH, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetArcTan", mSetArcTan, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetEllipse", mSetEllipse, VT_EMPTY, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Erase", mErase, VT_EMPTY, VTS())
  DISP_DEFVALUE("ObjTypeName")
  DISP_FUNCTION("SetRectArc", mSetRectArc, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetArc2p", mSetArc2p, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetEllipse2p", mSetEllipse2p, VT_EMPTY, VTS(VT_DISPATCH, VT_DISPATCH, VT_I4))
  DISP_FUNCTION("GetDispDataCount", mGetDispDataCount, VT_I4, VTS())
  DISP_FUNCTION("SetMultiLine", mSetMultiLine, VT_EMPTY, VTS(VT_DISPATCH, VT_BOOL))
  DISP_FUNCTION("AddLine", mAddLine, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_R8, VT_R8))
  DISP_FUNCTION("SetLineEx", mSetLineEx, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_R8, VT_R8, VT_R8, VT_R8, VT_I4))
  DISP_FUNCTION("SetStLine", mSetStLine, VT_EMPTY, VTS(VT_R8, VT_I4, VT_BOOL, VT_BOOL, VT_R8))
END_DISPATCH_MAP()

CAutRoRubber::CAutRoRubber() { EnableAutomation(); }
CAutRoRubber::CAutRoRubber(CRoRubber* pRubber) : m_pRubber(pRubber) { EnableAutomation(); }
CAutRoRubber::CAutRoRubber(long lToken) : m_lToken(lToken) { EnableAutomation(); }
CAutRoRubber::~CAutRoRubber() { CAutRoCollection::Remove(this); }

CRoRubber* CAutRoRubber::pGetData() {
  // What the band showed of a closed drawing went with its views: it is
  // reset without drawing.
  CRoRubber* r = m_lToken != 0 ? brask::LookupTokenAs<CRoRubber>(m_lToken, kTokenKind) : m_pRubber;
  if (r != nullptr && Closed(r->GetFig())) r->Reset(0);
  return r;
}

BSTR CAutRoRubber::GetTypeName() { return brask::aut::TypeName("AutRoRubber"); }

LONG CAutRoRubber::GetLayNo() {
  CRoRubber* r = pGetData();
  return r != nullptr ? LONG(r->GetLayNo()) : -1;
}
void CAutRoRubber::SetLayNo(LONG) {}

LONG CAutRoRubber::GetViewNo() {
  CRoRubber* r = pGetData();
  return r != nullptr ? LONG(r->GetViewNo()) : -1;
}

IDispatch* CAutRoRubber::GetroFig() {
  CRoRubber* r = pGetData();
  if (r == nullptr) return nullptr;
  CRoFig* fig = r->GetFig();
  if (fig == nullptr) {
    CRoFigManager* manager = roGetFigManager();
    fig = manager != nullptr ? manager->GetActive() : nullptr;
  }
  if (fig == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoFig>(fig, 0));
}

void CAutRoRubber::SetroFig(IDispatch* roFig) {
  CRoRubber* r = pGetData();
  CAutRoFig* f = Arg<CAutRoFig>(roFig);
  if (r == nullptr || f == nullptr) return;
  r->SetFig(f->pGetData());
}

IDispatch* CAutRoRubber::GetAttr() {
  CRoRubber* r = pGetData();
  if (r == nullptr) return nullptr;
  LinAttr attr{};
  r->GetAttr(&attr);
  return NewCopy<CAutRoLineAttr>(attr);
}

void CAutRoRubber::SetAttr(IDispatch* attr) {
  CRoRubber* r = pGetData();
  CAutRoLineAttr* a = Arg<CAutRoLineAttr>(attr);
  if (r == nullptr || a == nullptr) return;
  r->SetAttr(*a->pGetData());
}

void CAutRoRubber::mReset(BOOL bErase) {
  if (CRoRubber* r = pGetData()) r->Reset(bErase ? 1 : 0);
}

IDispatch* CAutRoRubber::mGetDispData(LONG idx) {
  CRoRubber* r = pGetData();
  if (r == nullptr) return nullptr;
  switch (r->GetDispType()) {
    case CRoRubber::TYPE_LINE:
    case CRoRubber::TYPE_MULTILINE: {
      const int first = r->GetDispType() == CRoRubber::TYPE_LINE ? 1 : 0;
      DtLine line{};
      if (!r->GetDispData(idx < 0 ? first : int(idx), &line)) return nullptr;
      return NewCopy<CAutRoDtLine>(line);
    }
    case CRoRubber::TYPE_RECT: {
      if (idx < 0) idx = 1;
      DPoint corners[4];
      if (idx > 3 || !r->GetDispData(corners)) return nullptr;
      return NewCopy<CAutRoDtLine>(DtLine{corners[idx], corners[(idx + 1) % 4]});
    }
    case CRoRubber::TYPE_RECTARC: {
      DtElement e{};
      if (!r->GetDispData(int(idx), &e)) return nullptr;
      switch (e.kind) {
        case ROELEM_LINE: return NewCopy<CAutRoDtLine>(roElementBody<DtLine>(e));
        case ROELEM_ARC: return NewCopy<CAutRoDtArc>(roElementBody<DtArc>(e));
        case ROELEM_ELLIPSE: return NewCopy<CAutRoDtEllipse>(roElementBody<DtEllipse>(e));
        default: return nullptr;
      }
    }
    case CRoRubber::TYPE_ARC:
    case CRoRubber::TYPE_ARC3P:
    case CRoRubber::TYPE_ARCTAN: {
      DtArc arc{};
      if (!r->GetDispData(idx < 0 ? 1 : int(idx), &arc)) return nullptr;
      return NewCopy<CAutRoDtArc>(arc);
    }
    case CRoRubber::TYPE_ELLIPSE:
    case CRoRubber::TYPE_ELLIPSE2P: {
      DtEllipse ellipse{};
      if (!r->GetDispData(&ellipse)) return nullptr;
      return NewCopy<CAutRoDtEllipse>(ellipse);
    }
    default: return nullptr;
  }
}

void CAutRoRubber::mSetLine(IDispatch* Point, LONG Mode, double Angle, double Length, double Width, LONG Base) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(Point);
  if (r != nullptr && p != nullptr) r->SetLine(r->GetFig(), p, int(Mode), Angle, Length, Width, int(Base));
}

void CAutRoRubber::mSetRect(IDispatch* pPoint, double Angle, double FactX, double FactY, LONG BType) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(pPoint);
  if (r != nullptr && p != nullptr) r->SetRect(r->GetFig(), p, Angle, FactX, FactY, int(BType));
}

void CAutRoRubber::mSetArc(IDispatch* pArc, LONG Mode, double Width, LONG Base) {
  CRoRubber* r = pGetData();
  CAutRoDtArc* a = Arg<CAutRoDtArc>(pArc);
  if (r != nullptr && a != nullptr) r->SetArc(r->GetFig(), a->pGetData(), int(Mode), Width, int(Base));
}

void CAutRoRubber::mSetArc3p(IDispatch* pPoint1, IDispatch* pPoint2, double Length, double Width, LONG Base) {
  CRoRubber* r = pGetData();
  const DPoint* p1 = PointOf(pPoint1);
  const DPoint* p2 = PointOf(pPoint2);
  if (r != nullptr && p1 != nullptr && p2 != nullptr) r->SetArc3p(r->GetFig(), p1, p2, Length, Width, int(Base));
}

void CAutRoRubber::mSetArcTan(IDispatch* pStart, double TanAng, double Length, double Width, LONG Base) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(pStart);
  if (r != nullptr && p != nullptr) r->SetArcTan(r->GetFig(), p, TanAng, Length, Width, int(Base));
}

void CAutRoRubber::mSetEllipse(IDispatch* pEllipse, LONG Mode) {
  CRoRubber* r = pGetData();
  CAutRoDtEllipse* e = Arg<CAutRoDtEllipse>(pEllipse);
  if (r != nullptr && e != nullptr) r->SetEllipse(r->GetFig(), e->pGetData(), int(Mode));
}

void CAutRoRubber::mErase() {
  if (CRoRubber* r = pGetData()) r->Erase();
}

void CAutRoRubber::mSetRectArc(IDispatch* pPoint, double Angle, double FactX, double FactY, double dR, LONG BType) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(pPoint);
  if (r != nullptr && p != nullptr) r->SetRectArc(r->GetFig(), p, Angle, FactX, FactY, dR, int(BType));
}

void CAutRoRubber::mSetArc2p(IDispatch* pPoint, double dR, double As, double Ae, double dWidth, LONG Base) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(pPoint);
  if (r != nullptr && p != nullptr) r->SetArc2p(r->GetFig(), p, dR, As, Ae, dWidth, int(Base));
}

void CAutRoRubber::mSetEllipse2p(IDispatch* pEllipse, IDispatch* pPoint, LONG Mode) {
  CRoRubber* r = pGetData();
  CAutRoDtEllipse* e = Arg<CAutRoDtEllipse>(pEllipse);
  const DPoint* p = PointOf(pPoint);
  if (r != nullptr && e != nullptr && p != nullptr) r->SetEllipse2p(r->GetFig(), e->pGetData(), p, int(Mode));
}

LONG CAutRoRubber::mGetDispDataCount() {
  CRoRubber* r = pGetData();
  return r != nullptr ? LONG(r->GetDispDataCount()) : 0;
}

void CAutRoRubber::mSetMultiLine(IDispatch* pCenter, BOOL bCenterPass) {
  CRoRubber* r = pGetData();
  if (r == nullptr) return;
  const DPoint* p = PointOf(pCenter);
  if (p != nullptr)
    r->SetMultiLine(r->GetFig(), p, bCenterPass ? 1 : 0);
  else
    r->SetMultiLine(r->GetFig(), nullptr, 1);
}

void CAutRoRubber::mAddLine(IDispatch* Point, LONG Mode, double Angle, double Length) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(Point);
  if (r != nullptr && p != nullptr) r->AddLine(p, int(Mode), Angle, Length);
}

void CAutRoRubber::mSetLineEx(IDispatch* Point, LONG Mode, double BaseAngle, double Angle, double Length, double Width,
                              LONG Base) {
  CRoRubber* r = pGetData();
  const DPoint* p = PointOf(Point);
  if (r != nullptr && p != nullptr)
    r->SetLineEx(r->GetFig(), p, int(Mode), BaseAngle, Angle, Length, Width, 0.0, int(Base));
}

void CAutRoRubber::mSetStLine(double BaseAngle, LONG Mode, BOOL bInfinity, BOOL bCross, double Angle) {
  CRoRubber* r = pGetData();
  if (r == nullptr) return;
  const StLine line{DPoint{0, 0}, BaseAngle};
  r->SetStLine(r->GetFig(), &line, bInfinity ? 1 : 0, bCross ? 1 : 0, int(Mode), Angle);
}

// CAutRoDrag

IMPLEMENT_DYNCREATE(CAutRoDrag, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDrag, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Color", GetColor, SetColor, VT_I4)
  DISP_PROPERTY("Mode", GetMode, SetMode, VT_I4)
  DISP_FUNCTION("Reset", mReset, VT_EMPTY, VTS(VT_BOOL))
  DISP_FUNCTION("SetRotate", mSetRotate, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8))
  DISP_FUNCTION("SetPrll", mSetPrll, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_R8, VT_R8))
  DISP_FUNCTION("SetZoom", mSetZoom, VT_EMPTY, VTS(VT_DISPATCH, VT_R8, VT_R8, VT_I4, VT_BOOL))
  DISP_FUNCTION_OPT("SetElem", mSetElem, VT_EMPTY, VTS(VT_DISPATCH, VT_I4, VT_VARIANT), 1)
  DISP_FUNCTION("SetFig", mSetFig, VT_EMPTY, VTS(VT_DISPATCH))
  DISP_FUNCTION("Erase", mErase, VT_EMPTY, VTS())
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDrag::CAutRoDrag() { EnableAutomation(); }
CAutRoDrag::CAutRoDrag(CRoDrag* pDrag) : m_pDrag(pDrag) { EnableAutomation(); }
CAutRoDrag::CAutRoDrag(long lToken) : m_lToken(lToken) { EnableAutomation(); }
CAutRoDrag::~CAutRoDrag() { CAutRoCollection::Remove(this); }

CRoDrag* CAutRoDrag::pGetData() {
  CRoDrag* d = m_lToken != 0 ? brask::LookupTokenAs<CRoDrag>(m_lToken, kTokenKind) : m_pDrag;
  if (d == nullptr) return nullptr;
  // A closed drawing it showed, moved or read: the drag is reset without
  // drawing (its image went with the drawing's views).
  if (Closed(d->GetFig()) || Closed(d->GetFigTarget()) || Closed(d->GetDispFig()) || Closed(d->GetFigSrc())) {
    d->Reset(0);
  }
  return d;
}

void CAutRoDrag::SetFig(CRoFig* pFig) {
  if (CRoDrag* d = pGetData()) d->SetFigTarget(pFig);
}

BSTR CAutRoDrag::GetTypeName() { return brask::aut::TypeName("AutRoDrag"); }

LONG CAutRoDrag::GetColor() {
  CRoDrag* d = pGetData();
  return d != nullptr ? LONG(d->GetColor()) : -2;
}
void CAutRoDrag::SetColor(LONG v) {
  if (CRoDrag* d = pGetData()) d->SetColor(DWORD(v));
}

LONG CAutRoDrag::GetMode() {
  CRoDrag* d = pGetData();
  return d != nullptr ? LONG(d->GetMode()) : 0;
}
void CAutRoDrag::SetMode(LONG v) {
  if (CRoDrag* d = pGetData()) d->SetMode(DWORD(v));
}

void CAutRoDrag::mReset(BOOL bErase) {
  if (CRoDrag* d = pGetData()) d->Reset(bErase ? 1 : 0);
}

void CAutRoDrag::mSetRotate(IDispatch* Center, double Angle, double DivAngle) {
  CRoDrag* d = pGetData();
  if (d == nullptr) return;
  const DPoint origin{0, 0};
  const DPoint* c = Center == nullptr ? &origin : PointOf(Center);
  if (c != nullptr) d->SetRote(d->GetFigTarget(), c, Angle, DivAngle);
}

void CAutRoDrag::mSetPrll(IDispatch* Point, LONG Mode, double Angle, double Length) {
  CRoDrag* d = pGetData();
  if (d == nullptr) return;
  const DPoint origin{0, 0};
  const DPoint* p = Point == nullptr ? &origin : PointOf(Point);
  if (p != nullptr) d->SetPrll(d->GetFigTarget(), p, int(Mode), Angle, Length);
}

void CAutRoDrag::mSetZoom(IDispatch* Rect, double FactX, double FactY, LONG BType, BOOL bCSize) {
  CRoDrag* d = pGetData();
  CAutRoDRect* r = Arg<CAutRoDRect>(Rect);
  if (d != nullptr && r != nullptr) d->SetZoom(d->GetFigTarget(), r->pGetData(), FactX, FactY, int(BType), bCSize ? 1 : 0);
}

void CAutRoDrag::mSetElem(IDispatch* roFig, LONG iDbNo, const VARIANT& Elems) {
  CRoDrag* d = pGetData();
  CAutRoFig* f = Arg<CAutRoFig>(roFig);
  CRoFig* fig = f != nullptr ? f->pGetData() : nullptr;
  if (d == nullptr || fig == nullptr) return;
  std::vector<int> numbers;
  if (!ReadNumbers(Elems, &numbers)) return;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  CRoDtb* dtb = nullptr;
  if (set != nullptr) dtb = set->GetPtr(iDbNo < 0 ? set->GetActiveDtbNo() : int(iDbNo));
  if (dtb == nullptr) {
    // The drag reads a drawing without a store as all of its stores: a store
    // that is not there gives it nothing to show instead.
    d->SetElem(nullptr, nullptr, nullptr, 0);
    return;
  }
  // The drag keeps the list: it outlives the object that gave it.
  d->SetElem(fig, dtb, std::move(numbers));
}

void CAutRoDrag::mSetFig(IDispatch* roFig) {
  CAutRoFig* f = Arg<CAutRoFig>(roFig);
  if (f != nullptr) SetFig(f->pGetData());
}

void CAutRoDrag::mErase() {
  if (CRoDrag* d = pGetData()) d->Erase();
}
