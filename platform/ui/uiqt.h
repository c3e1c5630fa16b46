// The window system over Qt 6 Widgets. One application-level event filter
// turns key, mouse and wheel events into message-like structs with the Win32
// numbers and offers those of the main frame, its views and panes to the
// framework before the widget sees them (popup menus, dialogs and editors
// keep theirs);
// timers are QBasicTimers per window and id; posted messages are delivered
// from Qt's event loop. Include Qt headers before any platform header.
#pragma once

#include <functional>
#include <memory>

#include "ui/uiwnd.h"

class QFileDialog;
class QMenu;
class QMenuBar;
class QPixmap;
class QRect;
class QString;
class QWidget;
class CCmdUI;

namespace brask::ui {

class QtWindowSystem : public WindowSystem {
 public:
  // Installs the event filter on the running QApplication.
  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  // Makes the widget a window of the system: its handle names the widget and
  // its drawing surface (back buffer and overlay) of the widget's size.
  HWND Attach(QWidget* widget);
  // Attaches a view: the widget paints its surface (the back buffer with the
  // overlay XORed over it), and the surface follows the widget's size.
  HWND AttachView(QWidget* widget);
  QWidget* Widget(HWND hWnd) const;
  // The handle of an attached widget; null for another.
  HWND Handle(const QWidget* widget) const;
  // Repaints what was drawn on the views' surfaces since the last call (also
  // done by a timer while views are attached).
  void FlushUpdates();

  // Offered every key, mouse and wheel message first; true consumes it. A key
  // press that goes on and carries text is offered again as WM_CHAR.
  void SetPreTranslate(std::function<bool(MSG&)> preTranslate);
  // Receives posted messages and WM_TIMER when Qt's event loop delivers them.
  void SetDispatch(std::function<void(const MSG&)> dispatch);
  // Answers messages sent to one window (none: the window answers 0).
  using SendHandler = LRESULT (*)(void* context, HWND, UINT, WPARAM, LPARAM);
  void SetSendHandler(HWND hWnd, SendHandler handler, void* context);
  // What a window without a send handler answers: a handler passes on the
  // messages it does not take itself.
  LRESULT DefaultSend(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Receives the messages posted to one window and its timers in place of
  // the dispatch (a modal dialog's own loop); null gives them back.
  void SetPostHandler(HWND hWnd, SendHandler handler, void* context);

  HWND CreatePopupWindow() override;
  void DestroyPopupWindow(HWND hWnd) override;
  UINT GetDoubleClickTime() override;
  bool IsWindow(HWND hWnd) override;
  bool IsWindowEnabled(HWND hWnd) override;
  bool EnableWindow(HWND hWnd, bool enable) override;
  bool IsWindowVisible(HWND hWnd) override;
  HWND SetFocus(HWND hWnd) override;
  HWND GetFocus() override;
  bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  SHORT GetKeyState(int nVirtKey) override;
  int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) override;
  // A modal widget (dialog, message box) or a pop-up (menu) is up.
  bool InModalLoop() override;
  // As InModalLoop, but a progress window (uiprogress.h) on top is no dialog.
  bool InDialogLoop() override;
  UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) override;
  bool KillTimer(HWND hWnd, UINT_PTR nIDEvent) override;
  bool GetCursorPos(POINT* pt) override;
  bool SetCursorPos(int x, int y) override;
  // The attached widget under the point, or the nearest attached one above it.
  HWND WindowFromPoint(POINT pt) override;
  bool ScreenToClient(HWND hWnd, POINT* pt) override;
  bool ClientToScreen(HWND hWnd, POINT* pt) override;
  bool GetWindowRect(HWND hWnd, RECT* rc) override;
  bool SetWindowPos(HWND hWnd, int x, int y, int cx, int cy, UINT flags) override;
  bool ShowWindow(HWND hWnd, int nCmdShow) override;
  bool IsZoomed(HWND hWnd) override;
  bool GetNormalRect(HWND hWnd, RECT* rc) override;
  RECT GetVirtualScreen() override;
  // The widget's window title: the title bar of a top-level window, the tab of
  // an MDI sub-window.
  bool GetWindowText(HWND hWnd, std::string* text) override;
  bool SetWindowText(HWND hWnd, LPCSTR text) override;
  // The window holding the capture, else the one of the last pointer event,
  // shows the shape (none: its own).
  void OnCursorChanged(HCURSOR hCursor) override;
  // A QMenu built from the model, run at the point.
  UINT ShowPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) override;
  // MDI areas (uimdiqt.cpp): a QMdiArea, or the first one inside the widget;
  // its sub-windows are the children, its viewport their rectangle.
  bool IsIconic(HWND hWnd) override;
  bool GetMdiArea(HWND hWnd, std::vector<HWND>* children, RECT* client) override;
  bool SetMdiTabbed(HWND hWnd, bool tabbed) override;

  struct Impl;
  // UpdateWindow's painter: repaints the window's widget at once.
  static BOOL PaintNow(HWND hWnd, const RECT* rect);

 private:
  std::unique_ptr<Impl> d;
};

// The virtual key of a Qt key code; 0 when it has none.
int QtKeyToVirtualKey(int qtKey);

// Fills a menu or menu bar with actions from a menu model: popups become
// sub-menus, separators separators, grayed and checked items disabled and
// checked actions. A triggered action posts WM_COMMAND with its id to the
// target window. With an update function, every menu refreshes its actions
// through it before it is shown.
void BuildQMenu(QMenu* menu, HMENU hMenu, HWND hTarget, std::function<void(CCmdUI*)> update = {});
void BuildQMenuBar(QMenuBar* bar, HMENU hMenu, HWND hTarget, std::function<void(CCmdUI*)> update = {});
// Runs the update once for every command action of the menu (sub-menus
// included) and applies what it asked: enable, check and text.
void UpdateQMenu(QMenu* menu, const std::function<void(CCmdUI*)>& update);
// The same for the command actions of any widget, such as a tool bar.
void UpdateQActions(QWidget* widget, const std::function<void(CCmdUI*)>& update);
// Empties the menu and fills it again from the menu model, then updates it.
void RefillQMenu(QMenu* menu, HMENU hMenu, HWND hTarget, const std::function<void(CCmdUI*)>& update);
// A popup menu model of the menu's actions: ids, texts, grayed and checked
// states, sub-menus. The caller destroys it.
HMENU MenuFromQMenu(const QMenu* menu);
// The command id an action carries; 0 for none.
UINT QActionCommandID(const class QAction* action);

// Gives the texts Qt's own widgets show (file dialogs, file model, standard
// buttons) in Japanese; once per application.
void InstallQtTexts();
// A code page 932 text as Qt's string.
QString QtString(LPCSTR text);
// The picture of an icon (or cursor) handle, transparent where its mask lets
// the screen through; null for none.
QPixmap IconPixmap(HICON hIcon);

// Qt's file dialogs list the last folder any of them showed (kept in the
// process and in Qt's saved state) before the folder they are given, and a
// folder of many files keeps the next dialog's list empty for seconds. A
// dialog left with no folder leaves the next one only its own to list.
void ForgetFileDialogFolder(QFileDialog* dialog);

// Held beside a dialog (declared after it): forgets its folder when it goes.
class FileDialogFolderForgotten {
 public:
  explicit FileDialogFolderForgotten(QFileDialog* dialog) : dialog_(dialog) {}
  ~FileDialogFolderForgotten() { ForgetFileDialogFolder(dialog_); }
  FileDialogFolderForgotten(const FileDialogFolderForgotten&) = delete;
  FileDialogFolderForgotten& operator=(const FileDialogFolderForgotten&) = delete;

 private:
  QFileDialog* dialog_;
};
// The dialog's type column named by each file's extension, looked up once per
// extension: Qt looks up every file's type on the thread that shows the list.
void UseTypesByExtension(QFileDialog* dialog);
// The dialog in Japanese, its date column too ("2026/12/25 9:05"), without
// changing the process's locale. After DontUseNativeDialog.
void UseJapaneseDates(QFileDialog* dialog);
// The MK_* flags of Qt's mouse buttons and keyboard modifiers.
WPARAM QtMouseKeys(int buttons, int modifiers);
// Paints the window's surface (the back buffer with the overlay XORed over
// it) on the widget; for a paint event of the widget.
void PaintWindowSurface(QWidget* widget, HWND hWnd, const QRect& area);

}  // namespace brask::ui
