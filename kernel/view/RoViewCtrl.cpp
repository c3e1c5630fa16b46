// The view controller: its views by number and position, forwarding to one
// view, fitting views to the drawing, colours into devices, undo records.
#include "view/RoViewCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/RoDPointArray.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoOcfArrange.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLineStyle.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "ui/uiframe.h"

IMPLEMENT_DYNCREATE(CRoViewCtrl, CRoFigEntity)

CRoViewCtrl::CRoViewCtrl() { InitState(); }

CRoViewCtrl::CRoViewCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { InitState(); }

void CRoViewCtrl::InitState() {
  m_aView.m_mapKey.InitHashTable(17);
  m_arrange.SetIdentity();
  m_arrange.Zoom = DPoint{1.0, 1.0};
  m_arrange.Unit = 1.0;
  m_pOcfArrange = new CRoOcfArrange(this);
  m_pOcfArrange->SetRefArrange(&m_arrange, &m_layerScale);
  m_pOcfArrange->Init(nullptr, nullptr, 0);
}

CRoViewCtrl::~CRoViewCtrl() {
  delete m_pPassFont;
  delete m_pOcfArrange;
  m_pOcfArrange = nullptr;
  for (int i = 0; i < GetCount(); ++i) delete m_aView.GetAt(i);
  m_aView.m_bAutoDelete = 0;
  m_aView.RemoveAll();
}

CRoViewCtrl& CRoViewCtrl::operator=(const CRoViewCtrl& other) {
  if (this == &other) return *this;
  m_pFig = other.m_pFig;
  m_nActive = other.m_nActive;
  m_uLock = other.m_uLock;
  m_dwSegmap = other.m_dwSegmap;
  m_uDrawMode = other.m_uDrawMode;
  m_nViewNo = other.m_nViewNo;
  m_nColor = other.m_nColor;
  m_nStyle = other.m_nStyle;
  m_nWidth = other.m_nWidth;
  m_nLayer = other.m_nLayer;
  m_layerScale = other.m_layerScale;
  m_nHilite = other.m_nHilite;
  m_nDepth = other.m_nDepth;
  m_nSaveCP = 0;
  m_pCurView = nullptr;
  delete m_pOcfArrange;
  m_pOcfArrange = new CRoOcfArrange(this);
  m_pOcfArrange->SetRefArrange(&m_arrange, &m_layerScale);
  Remove(-1);
  for (int i = 0; i < other.GetCount(); ++i) {
    const CRoView* v = other.GetAt(i);
    if (v == nullptr) continue;
    const int pos = Add(*v, v->GetNo());
    // A copy of an open pass draws on the copy of the source's current view.
    if (pos >= 0 && other.m_pCurView == v) m_pCurView = GetAt(pos);
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Views by number and position

int CRoViewCtrl::Add(CRoView* pView, int number) {
  int key = number;
  if (number < 0) {
    if (!m_aView.GetNewKey(&key)) return -1;
  } else if (number > CRoPtrArray<CRoView*, int>::MAX_KEY || m_aView.LookupKey(number) != nullptr) {
    return -1;
  }
  if (pView == nullptr) pView = new CRoView;
  pView->SetNo(key);
  m_aView.m_mapKey.SetAt(key, pView);
  const int pos = int(m_aView.Add(pView));
  if (CRoFigInt* pInt = GetFigInt()) pInt->UpdateGdi(pView->GetGdi(), nullptr, 0xFFFFFFFF);
  return pos;
}

int CRoViewCtrl::Add(const CRoView& view, int number) {
  if (number >= 0 && (number > CRoPtrArray<CRoView*, int>::MAX_KEY || m_aView.LookupKey(number) != nullptr))
    return -1;
  CRoView* pCopy = new CRoView(view);
  const int pos = Add(pCopy, number);
  if (pos < 0) delete pCopy;
  return pos;
}

int CRoViewCtrl::Remove(CRoView* pView) {
  if (pView == nullptr || GetCount() == 0) return 0;
  for (int i = 0; i < GetCount(); ++i)
    if (m_aView.GetAt(i) == pView) {
      if (m_pCurView == pView) m_pCurView = nullptr;
      m_aView.m_bAutoDelete = 0;
      m_aView.RemoveAt(i);
      delete pView;
      return 1;
    }
  return 0;
}

int CRoViewCtrl::Remove(int index) {
  if (index >= GetCount()) return 0;
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i) delete m_aView.GetAt(i);
    m_aView.m_bAutoDelete = 0;
    m_aView.RemoveAll();
    m_pCurView = nullptr;
    return 1;
  }
  return Remove(m_aView.GetAt(index));
}

CRoView* CRoViewCtrl::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_aView.GetAt(index) : nullptr;
}

CRoView& CRoViewCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return *m_aView.GetAt(index);
}

int CRoViewCtrl::GetIndex(int number) const { return int(m_aView.GetIndexOfKey(number)); }

CRoView* CRoViewCtrl::GetView(int number) const { return number < 0 ? nullptr : m_aView.LookupKey(number); }

CRoView* CRoViewCtrl::GetView(HWND hWnd) const {
  if (hWnd == nullptr) return GetView(m_nActive);
  for (int i = 0; i < GetCount(); ++i)
    if (m_aView.GetAt(i)->GetWindow() == hWnd) return m_aView.GetAt(i);
  return nullptr;
}

CRoView* CRoViewCtrl::GetView(HDC hDC) const {
  if (hDC == nullptr) return GetView(m_nActive);
  for (int i = 0; i < GetCount(); ++i)
    if (m_aView.GetAt(i)->GetDC() == hDC) return m_aView.GetAt(i);
  return nullptr;
}

// The window classes live in the user-interface layer, which the kernel does
// not link: read the handle without the sanitizer's dynamic type check.
namespace RoViewCtrl_detail {
__attribute__((no_sanitize("vptr"))) HWND WndHandle(const CWnd* pWnd) {
  return pWnd != nullptr ? pWnd->m_hWnd : nullptr;
}
}  // namespace RoViewCtrl_detail

CRoView* CRoViewCtrl::GetView(CWnd* pWnd) const { return GetView(RoViewCtrl_detail::WndHandle(pWnd)); }

int CRoViewCtrl::GetNo(HWND hWnd) const {
  const CRoView* v = GetView(hWnd);
  return v != nullptr ? v->GetNo() : -1;
}

int CRoViewCtrl::GetNo(CWnd* pWnd) const {
  const CRoView* v = GetView(pWnd);
  return v != nullptr ? v->GetNo() : -1;
}

int CRoViewCtrl::SetActive(int number) {
  if (GetView(number) == nullptr) return 0;
  m_nActive = number;
  return 1;
}

int CRoViewCtrl::SetActive(CRoView* pView) { return pView != nullptr ? SetActive(pView->GetNo()) : 0; }

int CRoViewCtrl::SetWindow(int number, HWND hWnd) {
  CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->SetWindow(hWnd);
  return 1;
}

HWND CRoViewCtrl::GetWindow(int number) const {
  const CRoView* v = GetView(number);
  return v != nullptr ? v->GetWindow() : nullptr;
}

HDC CRoViewCtrl::GetDC(int number) const {
  const CRoView* v = GetView(number);
  return v != nullptr ? v->GetDC() : nullptr;
}

// ---------------------------------------------------------------------------
// Per-view operations

double CRoViewCtrl::GetFactor(int number) const {
  const CRoView* v = GetView(number);
  return v != nullptr ? v->GetFactor() : 0.0;
}

int CRoViewCtrl::SetArea(int number, const RECT* rect, const DRect* area, const DRect* full, int addInit) {
  CRoView* v = GetView(number);
  return v != nullptr ? v->SetArea(rect, area, full, addInit) : 0;
}

int CRoViewCtrl::GetArea(int number, RECT* rect, DRect* area, DRect* full, int requested) const {
  const CRoView* v = GetView(number);
  return v != nullptr ? v->GetArea(rect, area, full, requested) : 0;
}

void CRoViewCtrl::SetAreaSpot(int number, const DRect* spot) {
  if (number < 0) {
    for (int i = 0; i < GetCount(); ++i) m_aView.GetAt(i)->SetAreaSpot(spot);
    return;
  }
  if (CRoView* v = GetView(number)) v->SetAreaSpot(spot);
}

int CRoViewCtrl::GetAreaSpot(int number, DRect* spot) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->GetAreaSpot(spot);
  return 1;
}

int CRoViewCtrl::Zoom(int number, double factor, double x, double y) {
  CRoView* v = GetView(number);
  return v != nullptr ? v->Zoom(factor, x, y) : 0;
}

int CRoViewCtrl::Zoom(int number, double factor, const DPoint* centre) {
  CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  if (centre != nullptr) return v->Zoom(factor, centre->x, centre->y);
  DRect area{};
  v->GetArea(nullptr, &area, nullptr, 0);
  return v->Zoom(factor, (area.minX + area.maxX) / 2, (area.minY + area.maxY) / 2);
}

int CRoViewCtrl::Scroll(int number, double dx, double dy) {
  CRoView* v = GetView(number);
  return v != nullptr ? v->Scroll(dx, dy) : 0;
}

int CRoViewCtrl::Scroll(int number, int dx, int dy) {
  CRoView* v = GetView(number);
  if (v == nullptr || (dx == 0 && dy == 0)) return 0;
  const double f = v->GetFactor();
  if (f == 0.0) return 0;
  return v->Scroll(dx / f, dy / f);
}

int CRoViewCtrl::PtInArea(int number, double x, double y) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  DRect a{};
  v->GetArea(nullptr, &a, nullptr, 0);
  return a.minX <= x && x <= a.maxX && a.minY <= y && y <= a.maxY ? 1 : 0;
}

int CRoViewCtrl::PtInArea(int number, const DPoint* p) const { return p != nullptr ? PtInArea(number, p->x, p->y) : 0; }

int CRoViewCtrl::PtInArea(int number, int x, int y) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  RECT rc{};
  v->GetArea(&rc, nullptr, nullptr, 0);
  return rc.left <= x && x <= rc.right && rc.top <= y && y <= rc.bottom ? 1 : 0;
}

int CRoViewCtrl::PtInArea(int number, const POINT* p) const { return p != nullptr ? PtInArea(number, int(p->x), int(p->y)) : 0; }

int CRoViewCtrl::Translate(int number, double x, double y, int* px, int* py) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->Translate(x, y, px, py);
  return 1;
}

int CRoViewCtrl::Translate(int number, const DPoint* p, POINT* out) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->Translate(p, out);
  return 1;
}

int CRoViewCtrl::Translate(int number, int px, int py, double* x, double* y) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->Translate(px, py, x, y);
  return 1;
}

int CRoViewCtrl::Translate(int number, const POINT* p, DPoint* out) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->Translate(p, out);
  return 1;
}

namespace RoViewCtrl_detail {
double AxisFactor(const CRoView* v, int axis) {
  double sx = 1, sy = 1;
  v->GetScale(&sx, &sy);
  return axis == 0 ? sx : axis == 1 ? sy : 1.0;
}
}  // namespace RoViewCtrl_detail

int CRoViewCtrl::Translate(int number, double length, int axis) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  return int(length * RoViewCtrl_detail::AxisFactor(v, axis) * v->GetFactor() + 0.5);
}

double CRoViewCtrl::Translate(int number, int pixels, int axis) const {
  const CRoView* v = GetView(number);
  if (v == nullptr) return 0.0;
  const double d = RoViewCtrl_detail::AxisFactor(v, axis) * v->GetFactor();
  return d != 0.0 ? pixels / d : 0.0;
}

int CRoViewCtrl::Redraw(int number, int a, int b) const {
  if (number < 0) {
    int r = 0;
    for (int i = 0; i < GetCount(); ++i) r = m_aView.GetAt(i)->Redraw(a, b);
    return r;
  }
  const CRoView* v = GetView(number);
  return v != nullptr ? v->Redraw(a, b) : 0;
}

HBITMAP CRoViewCtrl::GetImage(int number) const {
  const CRoView* v = GetView(number);
  return v != nullptr ? v->GetImage() : nullptr;
}

int CRoViewCtrl::RedrawImage(int number, HDC hDC) const {
  if (number < 0) {
    int r = 0;
    for (int i = 0; i < GetCount(); ++i) r = m_aView.GetAt(i)->RedrawImage(hDC);
    return r;
  }
  const CRoView* v = GetView(number);
  return v != nullptr ? v->RedrawImage(hDC) : 0;
}

int CRoViewCtrl::SaveImage(int number) {
  if (number < 0) {
    int r = 0;
    for (int i = 0; i < GetCount(); ++i) r = m_aView.GetAt(i)->SaveImage();
    return r;
  }
  CRoView* v = GetView(number);
  return v != nullptr ? v->SaveImage() : 0;
}

int CRoViewCtrl::ResetImage(int number) {
  if (number < 0) {
    if (GetCount() == 0) return 0;
    for (int i = 0; i < GetCount(); ++i) m_aView.GetAt(i)->ResetImage();
    return 1;
  }
  CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  v->ResetImage();
  return 1;
}

void CRoViewCtrl::DeleteDispCache(int a, int b) {
  for (int i = 0; i < GetCount(); ++i) m_aView.GetAt(i)->DeleteDispCache(a, b);
}

// ---------------------------------------------------------------------------
// Fitting, colours, placement, undo

int CRoViewCtrl::ResetArea(int number, const DRect* rect, int withArea) {
  DRect target{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  if (rect != nullptr) {
    target = *rect;
  } else {
    CRoFigInt* pInt = GetFigInt();
    if (pInt == nullptr) return 0;
    DRect ext{};
    pInt->GetArea(&ext);
    double angle = 0;
    DPoint base{0, 0};
    if (pInt->GetSlant(&angle, &base)) {
      DPoint c[4] = {{ext.minX, ext.minY}, {ext.maxX, ext.minY}, {ext.maxX, ext.maxY}, {ext.minX, ext.maxY}};
      CDPointArray::RoteArray(c, 4, &base, angle);
      for (const DPoint& p : c) {
        target.minX = std::min(target.minX, p.x);
        target.minY = std::min(target.minY, p.y);
        target.maxX = std::max(target.maxX, p.x);
        target.maxY = std::max(target.maxY, p.y);
      }
    } else {
      target = ext;
    }
  }
  const double w = (target.maxX - target.minX) * 0.01;
  const double h = (target.maxY - target.minY) * 0.01;
  target.minX -= w;
  target.maxX += w;
  target.minY -= h;
  target.maxY += h;
  auto fit = [&](CRoView* v) {
    RECT rc{};
    v->GetArea(&rc, nullptr, nullptr, 0);
    if ((rc.right <= rc.left || rc.bottom <= rc.top) && v->GetWindow() != nullptr) GetClientRect(v->GetWindow(), &rc);
    while (v->GetInitAreaCount() > 0) v->RemoveInitArea(0);
    v->SetInitAreaCurIndex(-1);
    // A view without a device rectangle yet still takes the area: it shows the
    // whole drawing once it is given a size.
    const bool sized = rc.right > rc.left && rc.bottom > rc.top;
    v->SetArea(sized ? &rc : nullptr, withArea > 0 ? &target : nullptr, &target, 1);
    v->Redraw(0, 0);
  };
  if (number < 0) {
    for (int i = 0; i < GetCount(); ++i) fit(m_aView.GetAt(i));
    return 1;
  }
  CRoView* v = GetView(number);
  if (v == nullptr) return 0;
  fit(v);
  return 1;
}

int CRoViewCtrl::Modify(int number) {
  CRoFigInt* pInt = GetFigInt();
  if (pInt == nullptr) return 0;
  if (number >= 0) {
    CRoView* v = GetView(number);
    if (v == nullptr) return 0;
    pInt->UpdateGdi(v->GetGdi(), nullptr, 0xFFFFFFFF);
  } else {
    ColorInfo colours{};
    pInt->GetColorInfo(&colours);
    for (int i = 0; i < GetCount(); ++i) {
      CRoGdi* gdi = m_aView.GetAt(i)->GetGdi();
      if (gdi == nullptr) continue;
      if (gdi->GetBatchCount() > 0) gdi->Flush();
      for (int c = 0; c < 256; ++c) gdi->SetColor(c, colours.palette[c]);
      if (colours.systemPen[0].color <= 255) gdi->SetBkColor(colours.systemPen[0].color);
      if (CRoLineStyleCtrl* pLines = GetLineStyleCtrl()) pLines->UpdateGdi(gdi, 0.0);
    }
  }
  m_nDepth = 0;
  return 1;
}

int CRoViewCtrl::UpdateGdi(unsigned int what, int number) {
  CRoFigInt* pInt = GetFigInt();
  if (pInt == nullptr) return 0;
  if (number >= 0) {
    if (CRoView* v = GetView(number)) pInt->UpdateGdi(v->GetGdi(), nullptr, what);
    return 0;
  }
  // Every view by its place in the array: numbers need not run 0..count-1.
  for (int i = 0; i < GetCount(); ++i)
    if (CRoView* v = m_aView.GetAt(i)) pInt->UpdateGdi(v->GetGdi(), nullptr, what);
  return 0;
}

void CRoViewCtrl::GetArrangeParam(ArrangeParam* p) const {
  if (p != nullptr) *p = m_arrange;
}

void CRoViewCtrl::SetArrangeParam(const ArrangeParam* p) {
  if (p != nullptr) m_arrange = *p;
}

int CRoViewCtrl::PutUndoRecRedraw() {
  CRoUndoCtrl* pUndo = GetUndoCtrl();
  if (pUndo == nullptr || !pUndo->IsEnable()) return 0;
  CRoRedrawUndo* pRec = new CRoRedrawUndo(m_pFig);
  pUndo->PutRec(pRec);
  delete pRec;
  return 1;
}

int CRoViewCtrl::PutUndoRec(int whole, int dtbNo, int a, int b) {
  CRoUndoCtrl* pUndo = GetUndoCtrl();
  CRoDtbCtrl* pDtbCtrl = GetDtbCtrl();
  if (pUndo == nullptr || !pUndo->IsEnable() || pDtbCtrl == nullptr || pDtbCtrl->GetPtr(dtbNo) == nullptr) return 0;
  DWORD cond = 0;
  pDtbCtrl->GetCondition(dtbNo, &cond);
  if (cond & 0x2) return 0;
  CRoDrawUndo* pRec = new CRoDrawUndo(m_pFig);
  pRec->SetStatus(whole ? 2 : 5);
  pRec->SetDtbNo(dtbNo);
  pRec->SetElemNo(a < 1 ? -1 : a);
  pRec->SetDrawColor(b);
  pUndo->PutRec(pRec);
  delete pRec;
  return 1;
}
