// The widget a host places in its window to show the viewer control. It owns
// its CBraskViewCtrl, is the control's window (its handle in the window
// system), holds the control's hidden frame as a child widget, and hands the
// control its messages: creation when first shown, size, paint, timers and
// destruction.
#pragma once

#include <QWidget>

#include "win/wintypes.h"

class CBraskViewCtrl;
class COleClientSite;

class OstrelWidget : public QWidget {
 public:
  // restricted: the host is not trusted; it stays for the widget's life.
  explicit OstrelWidget(QWidget* parent = nullptr, bool restricted = false);
  ~OstrelWidget() override;
  OstrelWidget(const OstrelWidget&) = delete;
  OstrelWidget& operator=(const OstrelWidget&) = delete;

  CBraskViewCtrl* Control() const { return m_pCtrl; }
  // The host's site (page URL, root); the host keeps it alive while set.
  void SetClientSite(COleClientSite* pSite);
  // Saved properties (code page 932 text) given before the window exists;
  // false for a damaged text, which changes nothing.
  bool LoadProperties(const QByteArray& text);
  // The saved property set: the initial values (empty names, options 0),
  // whatever the control shows; the host's own settings name the drawing.
  QByteArray SaveProperties() const;
  // The control's window: made on first show (or here); null when the
  // window system has no Qt windows.
  HWND CreateControlWindow();
  HWND Handle() const { return m_hWnd; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A host closing the widget is refused while the control keeps a modified
  // drawing the user did not let go.
  void closeEvent(QCloseEvent* event) override;

 private:
  static LRESULT OnPosted(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void DestroyControlWindow();

  CBraskViewCtrl* m_pCtrl = nullptr;
  HWND m_hWnd = nullptr;
};
