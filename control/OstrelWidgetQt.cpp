// The Qt side of the control's window (UTF-8 literals; the control's own
// texts stay code page 932 and never reach Qt here).
#include "OstrelWidget.h"

#include <algorithm>

#include <QCloseEvent>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include "BraskViewCtrl.h"
#include "OcxMainFrame.h"
#include "gdi/wingdi.h"
#include "ui/uiqt.h"

namespace {

brask::ui::QtWindowSystem* QtSystem() { return dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()); }

}  // namespace

OstrelWidget::OstrelWidget(QWidget* parent, bool restricted) : QWidget(parent), m_pCtrl(new CBraskViewCtrl) {
  m_pCtrl->SetRestricted(restricted ? TRUE : FALSE);
  m_pCtrl->SetInvalidateHandler([this](const RECT* r, BOOL) {
    if (r == nullptr)
      update();
    else
      update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
  });
}

OstrelWidget::~OstrelWidget() {
  DestroyControlWindow();
  m_pCtrl->SetInvalidateHandler({});
  m_pCtrl->ExternalRelease();
}

void OstrelWidget::SetClientSite(COleClientSite* pSite) { m_pCtrl->SetClientSite(pSite); }

bool OstrelWidget::LoadProperties(const QByteArray& text) {
  return m_pCtrl->LoadProperties(text.constData(), static_cast<size_t>(text.size())) != FALSE;
}

QByteArray OstrelWidget::SaveProperties() const {
  const CString text = m_pCtrl->SaveProperties();
  return QByteArray(static_cast<const char*>(text), text.GetLength());
}

HWND OstrelWidget::CreateControlWindow() {
  if (m_hWnd != nullptr) return m_hWnd;
  brask::ui::QtWindowSystem* system = QtSystem();
  if (system == nullptr) return nullptr;
  m_hWnd = system->Attach(this);
  if (m_hWnd == nullptr) return nullptr;
  system->SetPostHandler(m_hWnd, &OstrelWidget::OnPosted, this);
  m_pCtrl->m_hWnd = m_hWnd;
  m_pCtrl->m_wndSelf.m_hWnd = m_hWnd;
  if (m_pCtrl->WindowProc(WM_CREATE, 0, 0) == -1) {
    DestroyControlWindow();
    return nullptr;
  }
  return m_hWnd;
}

void OstrelWidget::DestroyControlWindow() {
  if (m_hWnd == nullptr) return;
  if (m_pCtrl->WindowProc(WM_DESTROY, 0, 0) != 0) {
    // A modified drawing the user kept: its frame leaves the control's window
    // and stays open on its own rather than go with it.
    if (COcxMainFrame* frame = m_pCtrl->DetachFrame())
      if (QMainWindow* window = frame->GetWindow()) {
        window->setParent(nullptr);
        window->show();
      }
  }
  if (brask::ui::QtWindowSystem* system = QtSystem()) system->SetPostHandler(m_hWnd, nullptr, nullptr);
  KillTimer(m_hWnd, kOcxIdleTimer);
  brask::DestroyWindowSurface(m_hWnd);
  m_pCtrl->m_hWnd = nullptr;
  m_pCtrl->m_wndSelf.m_hWnd = nullptr;
  m_hWnd = nullptr;
}

LRESULT OstrelWidget::OnPosted(void* context, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<OstrelWidget*>(context);
  return self->m_pCtrl->WindowProc(msg, wParam, lParam);
}

void OstrelWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CreateControlWindow();
}

void OstrelWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_hWnd == nullptr) return;
  brask::ResizeWindowSurface(m_hWnd, std::max(width(), 1), std::max(height(), 1));
  m_pCtrl->WindowProc(WM_SIZE, 0, MAKELPARAM(width(), height()));
}

void OstrelWidget::paintEvent(QPaintEvent* event) {
  (void)event;
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  HDC hdc = brask::CreateMemoryDC(w, h);
  if (hdc == nullptr) return;
  CDC dc(hdc);
  const CRect bounds(0, 0, w, h);
  m_pCtrl->OnDraw(&dc, bounds, bounds);
  QImage image(w, h, QImage::Format_RGB32);
  int pw = 0, ph = 0;
  if (const COLORREF* px = brask::GetDCPixels(hdc, &pw, &ph))
    for (int y = 0; y < std::min(h, ph); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < std::min(w, pw); ++x) {
        const COLORREF c = px[y * pw + x];
        line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
  DeleteDC(hdc);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void OstrelWidget::closeEvent(QCloseEvent* event) {
  if (!m_pCtrl->QueryClose()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
