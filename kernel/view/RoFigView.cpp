// The figure's view control and its preview. The view control sits above
// the figure, so these members of the figure are defined beside it.
#include "base/RoSyncUI.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace RoFigView_detail {

// The view control's side of what the store set asks of its figure: the set
// draws written, deleted, undone and highlighted records through it.
class ViewParts : public CRoDtbCtrlParts {
 public:
  explicit ViewParts(CRoFig* pFig) : m_pFig(pFig) {}

  int HasViewCtrl() const override { return Ctrl() != nullptr ? 1 : 0; }
  int HasViews() const override { return Ctrl() != nullptr && Ctrl()->GetCount() > 0 ? 1 : 0; }
  int DrawSetModal(unsigned int mode, int view, int layer, int colour, int style, int width) override {
    return Ctrl()->DrawSetModal(mode, view, layer, colour, style, width);
  }
  int DrawSetWidth(double width, int byPenTable, int display, int withHighlight) override {
    return Ctrl()->DrawSetWidth(width, byPenTable, display, withHighlight);
  }
  int Draw(int no, int address, int colour) override { return Ctrl()->Draw(no, address, colour); }
  int Draw(CRoDtbRecord* pRec, int colour) override { return Ctrl()->Draw(pRec, colour); }
  void DeleteDispCache(int no, int b) override { Ctrl()->DeleteDispCache(no, b); }
  // The store set's drawing flags are the controller's lock word (0x10
  // colour fixed, 0x20 width fixed).
  DWORD GetDrawFlags() const override { return Ctrl()->DrawGetLock(); }
  void SetDrawFlags(DWORD flags) override { Ctrl()->DrawSetLock(static_cast<unsigned int>(flags)); }
  // Its drawing option is the draw mode, of which it switches only the bit
  // that ignores the display mask.
  DWORD GetDrawOption() const override { return Ctrl()->DrawGetMode(); }
  void SetDrawOption(DWORD option) override {
    Ctrl()->SetIgnoreDrawMask((option & CRoViewCtrl::MODE_IGNORE_MASK) != 0 ? 1 : 0);
  }
  int GetTypeDrawMode() const override { return Ctrl()->GetTypeDrawMode(); }
  int ToFigColor(int nIndex) const override { return Ctrl()->ToFigColor(nIndex); }
  int ToReverseColor(int nColour) const override { return Ctrl()->ToReverseColor(nColour); }

 private:
  CRoViewCtrl* Ctrl() const { return m_pFig->GetViewCtrl(); }
  CRoFig* m_pFig;
};

}  // namespace RoFigView_detail

void CRoFig::CreateViewCtrl() {
  CObject* p = CRuntimeClass::CreateObject("CRoViewCtrl");
  m_pViewCtrl = dynamic_cast<CRoViewCtrl*>(p);
  if (m_pViewCtrl == nullptr) {
    delete p;
    return;
  }
  m_pViewCtrl->SetFig(this);
  m_pViewParts = std::make_unique<RoFigView_detail::ViewParts>(this);
}

void CRoFig::DeleteViewCtrl() {
  m_pViewParts.reset();
  delete m_pViewCtrl;
  m_pViewCtrl = nullptr;
}

void CRoFig::CopyViewCtrl(const CRoFig& src) {
  if (m_pViewCtrl == nullptr || src.m_pViewCtrl == nullptr) return;
  *m_pViewCtrl = *src.m_pViewCtrl;
  m_pViewCtrl->SetFig(this);
}

void CRoFig::UpdateViewGdi(DWORD dwWhat) {
  if (m_pViewCtrl == nullptr || m_pFigInt == nullptr) return;
  // Every view by position (the controller's UpdateGdi (-1) reaches only
  // the numbers below the view count).
  for (int i = 0; i < m_pViewCtrl->GetCount(); ++i)
    if (CRoView* v = m_pViewCtrl->GetAt(i)) m_pFigInt->UpdateGdi(v->GetGdi(), nullptr, dwWhat);
}

int CRoFig::HasViewOnWindow(HWND hWnd) const {
  if (hWnd == nullptr || m_pViewCtrl == nullptr) return 0;
  for (int i = 0; i < m_pViewCtrl->GetCount(); ++i)
    if (const CRoView* v = m_pViewCtrl->GetAt(i); v != nullptr && v->GetWindow() == hWnd) return 1;
  return 0;
}

void CRoFig::ResetViewArea() {
  if (m_pViewCtrl != nullptr) m_pViewCtrl->ResetArea(-1, nullptr, 1);
}

namespace RoFigView_detail {
int PreviewAbort(CRoViewCtrl*, long lParam) {
  auto* pSync = reinterpret_cast<CRoSyncUI*>(lParam);
  return pSync != nullptr && pSync->IsAbort() ? 1 : 0;
}
}  // namespace RoFigView_detail

int CRoFig::Preview(HDC hDC, const RECT* pRect, int nMode, CRoSyncUI* pSync) {
  if (hDC == nullptr || pRect == nullptr || m_pViewCtrl == nullptr || m_pFigInt == nullptr) return 0;
  int bArea = 0, bFrame = 1, bOrg = 1, bBack = 1;
  if ((unsigned(nMode) >> 16) == 0xA5A5) {
    bArea = (nMode & 0x2) ? 1 : 0;
    bFrame = (nMode & 0x4) ? 0 : 1;
    bOrg = (nMode & 0x8) ? 0 : 1;
    bBack = (nMode & 0x10) ? 0 : 1;
    nMode &= 1;
  }
  CRoViewCtrl* vc = m_pViewCtrl;
  int number = 0;
  while (vc->GetView(number) != nullptr) ++number;
  const int pos = vc->Add(nullptr, number);
  if (pos < 0) return 0;
  CRoView* view = vc->GetAt(pos);
  DRect area{};
  m_pFigInt->GetArea(&area);
  if (bArea) {
    if (CRoView* active = vc->GetView(vc->GetActive())) active->GetArea(nullptr, &area, nullptr, 0);
  }
  view->SetArea(pRect, &area, &area, 0);

  const DWORD status = m_pFigInt->GetStatus();
  m_pFigInt->SetStatus(status & ~DWORD(FIGSTATUS_PENCOLOR));
  ColorInfo saved{};
  m_pFigInt->GetColorInfo(&saved);
  if (nMode == 0) {
    ColorInfo mono = saved;
    const int back = mono.systemPen[0].color <= 255 ? mono.systemPen[0].color : 0;
    for (int i = 0; i < 256; ++i) mono.palette[i] = i == back ? 0x00FFFFFF : 0;
    m_pFigInt->SetColorInfo(&mono);
    m_pFigInt->UpdateGdi(view->GetGdi(), nullptr, 0xFFFFFFFF);
  }
  const int marker = CRoViewCtrl::GetElementMarkerSize();
  const int minimized = CRoGdi::GetMinimizePsetDraw();
  long abortParam = 0;
  RoDrawAbortFunc abort = vc->GetDrawAbortFunc(&abortParam);
  CRoViewCtrl::SetElementMarkerSize(4);
  CRoGdi::SetMinimizePsetDraw(1);
  vc->SetDrawAbortFunc(&RoFigView_detail::PreviewAbort, reinterpret_cast<long>(pSync));
  int result = 0;
  if (vc->DrawBegin(number, hDC, 0)) {
    if (bBack) vc->DrawBack(0x10000);
    if (bOrg) vc->DrawOrg(0x10008);
    if (bFrame) vc->DrawFrame(0x10004);
    CRoViewCtrl::SetElementMarkerSize(1);
    // A stop asked before the elements are reached draws none of them (the
    // draw pass itself asks only every hundred records).
    result = vc->IsDrawAbort() ? 1 : vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  vc->SetDrawAbortFunc(abort, abortParam);
  CRoViewCtrl::SetElementMarkerSize(marker);
  CRoGdi::SetMinimizePsetDraw(minimized);
  m_pFigInt->SetStatus(status);
  if (nMode == 0) m_pFigInt->SetColorInfo(&saved);
  vc->Remove(view);
  return result;
}

HBITMAP CRoFig::GetPreviewImage(HDC hDC, const RECT* pRect, int bColour) {
  if (pRect == nullptr) return nullptr;
  const int w = pRect->right - pRect->left, h = pRect->bottom - pRect->top;
  if (w <= 0 || h <= 0) return nullptr;
  HDC mem = CreateCompatibleDC(hDC);
  if (mem == nullptr) return nullptr;
  // In colour: compatible with the DC, or with the screen without one (never
  // with the fresh memory DC, whose monochrome bitmap would lose every colour).
  HBITMAP bmp = bColour ? CreateCompatibleBitmap(hDC, w, h) : CreateBitmap(w, h, 1, 1, nullptr);
  if (bmp == nullptr) {
    DeleteDC(mem);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(mem, bmp);
  const int ok = Preview(mem, pRect, bColour, nullptr);
  SelectObject(mem, old);
  DeleteDC(mem);
  if (!ok) {
    DeleteObject(bmp);
    return nullptr;
  }
  return bmp;
}
