// Qt headers first: the Windows macros must never precede them.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QSignalBlocker>
#include <QActionGroup>
#include <QApplication>
#include <QBasicTimer>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <map>
#include <vector>

#include "ui/uiqt.h"
// Platform headers after Qt's.
#include "ui/uibarsqt.h"
#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "ui/uiprogress.h"
#include "win/codepage.h"

namespace brask::ui {

namespace {

QString FromCp932(LPCSTR text) {
  if (!text || !*text) return QString();
  int n = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
  if (n <= 0) return QString();
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(932, 0, text, -1, wide.data(), n);
  return QString::fromUtf16(wide.data(), n - 1);
}

std::string ToCp932(const QString& text) { return brask::Utf8ToCp932(text.toStdString()); }

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM mk = 0;
  if (buttons & Qt::LeftButton) mk |= MK_LBUTTON;
  if (buttons & Qt::RightButton) mk |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) mk |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) mk |= MK_SHIFT;
  if (mods & Qt::ControlModifier) mk |= MK_CONTROL;
  return mk;
}

LPARAM PointParam(const QPointF& p) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<int>(p.x())), static_cast<WORD>(static_cast<int>(p.y()))));
}

UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
  const bool dbl = type == QEvent::MouseButtonDblClick;
  const bool up = type == QEvent::MouseButtonRelease;
  switch (button) {
    case Qt::LeftButton:
      return dbl ? WM_LBUTTONDBLCLK : up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case Qt::RightButton:
      return dbl ? WM_RBUTTONDBLCLK : up ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    case Qt::MiddleButton:
      return dbl ? WM_MBUTTONDBLCLK : up ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default:
      return 0;
  }
}

}  // namespace

int QtKeyToVirtualKey(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

struct QtWindowSystem::Impl : QObject {
  struct Window {
    QPointer<QWidget> widget;
    std::map<UINT_PTR, std::unique_ptr<QBasicTimer>> timers;
    bool view = false;  // paints its surface
    HCURSOR cursor = nullptr;  // the pointer shape set on the widget
    bool cursorSet = false;
  };
  HWND pointer = nullptr;  // the window of the last pointer event
  QBasicTimer flush;

  HWND FindExact(QObject* obj) const {
    for (const auto& [h, w] : windows)
      if (w.widget == obj) return h;
    return nullptr;
  }

  // Pending updates reach the widgets: a view shows its surface there, any
  // other window gets its paint event and paints what was invalidated.
  void FlushUpdates() {
    for (auto& [h, w] : windows) {
      if (!w.widget) continue;
      RECT rc{0, 0, 0, 0};
      if (brask::TakeWindowUpdate(h, &rc)) w.widget->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    }
  }

  // Paints a view's surface, composed for the painted part only in the
  // screen's own pixel format, so that the painter copies its rows.
  static void PaintSurface(QWidget* widget, HWND h, const QRect& area) {
    int width = 0, height = 0;
    const RECT part{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    const uint32_t* px = brask::ComposeWindowRgb32(h, &part, &width, &height);
    if (!px || width <= 0 || height <= 0) return;
    const QImage image(reinterpret_cast<const uchar*>(px), width, height, qsizetype(width) * 4, QImage::Format_RGB32);
    QPainter painter(widget);
    painter.drawImage(area, image, area);
  }
  std::map<HWND, Window> windows;
  // Drops a window whose widget is gone, with its surface.
  void Forget(HWND h) {
    if (windows.erase(h) == 0) return;
    posters.erase(h);
    senders.erase(h);
    if (pointer == h) pointer = nullptr;
    brask::DestroyWindowSurface(h);
  }
  std::function<bool(MSG&)> preTranslate;
  std::function<void(const MSG&)> dispatch;
  std::map<HWND, std::pair<QtWindowSystem::SendHandler, void*>> senders;
  std::map<HWND, std::pair<QtWindowSystem::SendHandler, void*>> posters;
  // A posted message or timer: to the window's own handler, else the dispatch.
  void Deliver(const MSG& m) {
    auto it = posters.find(m.hwnd);
    if (it != posters.end()) {
      it->second.first(it->second.second, m.hwnd, m.message, m.wParam, m.lParam);
      return;
    }
    if (DefaultProc(m.hwnd, m.message, m.wParam, nullptr)) return;
    if (dispatch) dispatch(m);
  }
  // What the system's default window procedure does with closing, the system
  // menu's sizing and the activation of tab windows; false for other messages.
  bool DefaultProc(HWND hWnd, UINT msg, WPARAM wParam, LRESULT* result) {
    auto widgetOf = [this](HWND h) -> QWidget* {
      auto it = windows.find(h);
      return it != windows.end() ? it->second.widget.data() : nullptr;
    };
    QWidget* w = widgetOf(hWnd);
    if (result) *result = 0;
    switch (msg) {
      case WM_CLOSE:
        if (w) w->close();
        return true;
      case WM_SYSCOMMAND:
        if (!w) return true;
        switch (wParam & 0xFFF0) {
          case SC_MAXIMIZE: w->showMaximized(); break;
          case SC_MINIMIZE: w->showMinimized(); break;
          case SC_RESTORE: w->showNormal(); break;
          default: break;
        }
        return true;
      case WM_MDIACTIVATE:
      case WM_MDIMAXIMIZE: {
        auto* sub = qobject_cast<QMdiSubWindow*>(widgetOf(reinterpret_cast<HWND>(wParam)));
        if (sub == nullptr) return true;
        if (msg == WM_MDIMAXIMIZE)
          sub->showMaximized();
        else if (QMdiArea* area = sub->mdiArea())
          area->setActiveSubWindow(sub);
        return true;
      }
      default:
        return false;
    }
  }
  Qt::KeyboardModifiers modifiers;  // of the event being offered
  Qt::MouseButtons buttons;
  bool offering = false;

  HWND Find(QObject* obj) const {
    for (QObject* o = obj; o; o = o->parent())
      for (const auto& [h, w] : windows)
        if (w.widget == o) return h;
    return nullptr;
  }

  // The input event being delivered and the widget it was sent to: Qt hands
  // an event the receiver leaves to its parents one by one, and the event is
  // offered at most once, as its receiver's.
  struct Delivery {
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    quint64 time = 0;
    QPointer<QWidget> last;  // the widget the event reached last
  } delivering;

  // True when obj gets an event that its child left, one parent at a time.
  bool Propagated(QObject* obj, const QInputEvent* e) {
    auto* widget = qobject_cast<QWidget*>(obj);
    const bool next = widget != nullptr && e == delivering.event && e->type() == delivering.type &&
                      e->timestamp() == delivering.time && delivering.last != nullptr &&
                      delivering.last->parentWidget() == widget;
    if (next) {
      delivering.last = widget;
      return true;
    }
    delivering = Delivery{e, e->type(), e->timestamp(), widget};
    return false;
  }

  // Whether input that reaches obj goes to the framework's pre-translation
  // and accelerators: only input of the main frame, its views and panes. An
  // open popup menu, a dialog of any kind (and whatever it holds), the menu
  // bar and a text or list editor take their own keys, buttons and wheel.
  bool ForFramework(QObject* obj) const {
    auto* widget = qobject_cast<QWidget*>(obj);
    if (widget == nullptr || Find(obj) == nullptr || QApplication::activePopupWidget() != nullptr) return false;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QComboBox*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QMenuBar*>(widget))
      return false;
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      // An editor's list or viewport is the editor's too.
      if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
          qobject_cast<QPlainTextEdit*>(w))
        return false;
      if (!w->isWindow()) continue;
      // Floating panes and tool bars stay the frame's; any other window of its own does not.
      const Qt::WindowType type = w->windowType();
      if (qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w) || (type != Qt::Window && type != Qt::Tool && type != Qt::Widget))
        return false;
    }
    return true;
  }

  bool Offer(MSG& msg, Qt::KeyboardModifiers mods, Qt::MouseButtons btns) {
    if (!preTranslate) return false;
    modifiers = mods;
    buttons = btns;
    offering = true;
    bool consumed = preTranslate(msg);
    offering = false;
    return consumed;
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Paint:
      case QEvent::Resize: {
        HWND h = FindExact(obj);
        if (!h || !windows[h].view) return false;
        auto* widget = static_cast<QWidget*>(obj);
        if (e->type() == QEvent::Resize) {
          QSize size = static_cast<QResizeEvent*>(e)->size();
          brask::ResizeWindowSurface(h, std::max(size.width(), 1), std::max(size.height(), 1));
          return false;
        }
        PaintSurface(widget, h, static_cast<QPaintEvent*>(e)->rect());
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (Propagated(obj, static_cast<QInputEvent*>(e)) || !ForFramework(obj)) return false;
        HWND h = Find(obj);
        auto* k = static_cast<QKeyEvent*>(e);
        int vk = QtKeyToVirtualKey(k->key());
        bool press = e->type() == QEvent::KeyPress;
        if (vk) {
          MSG msg{h, static_cast<UINT>(press ? WM_KEYDOWN : WM_KEYUP), static_cast<WPARAM>(vk),
                  static_cast<LPARAM>(k->isAutoRepeat() ? 0x40000001 : 1), 0, {0, 0}};
          if (Offer(msg, k->modifiers(), QGuiApplication::mouseButtons())) return true;
        }
        const QString text = k->text();
        if (press && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
          MSG msg{h, WM_CHAR, static_cast<WPARAM>(text[0].unicode()), 1, 0, {0, 0}};
          if (Offer(msg, k->modifiers(), QGuiApplication::mouseButtons())) return true;
        }
        return false;
      }
      case QEvent::Enter:
        if (HWND h = Find(obj)) pointer = h;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        HWND h = Find(obj);
        if (!h) return false;
        pointer = h;
        if (Propagated(obj, static_cast<QInputEvent*>(e)) || !ForFramework(obj)) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        UINT message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e->type(), m->button());
        if (!message) return false;
        MSG msg{h, message, MouseKeys(m->buttons(), m->modifiers()), PointParam(m->position()), 0,
                {static_cast<LONG>(m->globalPosition().x()), static_cast<LONG>(m->globalPosition().y())}};
        return Offer(msg, m->modifiers(), m->buttons());
      }
      case QEvent::Wheel: {
        if (Propagated(obj, static_cast<QInputEvent*>(e)) || !ForFramework(obj)) return false;
        HWND h = Find(obj);
        auto* w = static_cast<QWheelEvent*>(e);
        WORD delta = static_cast<WORD>(static_cast<short>(w->angleDelta().y()));
        MSG msg{h, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys(w->buttons(), w->modifiers())), delta),
                PointParam(w->globalPosition()), 0,
                {static_cast<LONG>(w->globalPosition().x()), static_cast<LONG>(w->globalPosition().y())}};
        return Offer(msg, w->modifiers(), w->buttons());
      }
      default:
        return false;
    }
  }

  void timerEvent(QTimerEvent* e) override {
    if (e->timerId() == flush.timerId()) {
      FlushUpdates();
      return;
    }
    for (auto& [h, w] : windows)
      for (auto& [id, timer] : w.timers)
        if (timer->timerId() == e->timerId()) {
          Deliver(MSG{h, WM_TIMER, id, 0, 0, {0, 0}});
          return;
        }
  }
};

namespace {
// The window system whose widgets UpdateWindow paints at once.
QtWindowSystem::Impl* g_painting = nullptr;
}  // namespace

BOOL QtWindowSystem::PaintNow(HWND hWnd, const RECT* rect) {
  if (g_painting == nullptr || rect == nullptr) return FALSE;
  auto it = g_painting->windows.find(hWnd);
  if (it == g_painting->windows.end()) return FALSE;
  QWidget* widget = it->second.widget.data();
  const QRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  // A hidden widget, or one inside its own painting, paints at its next update.
  if (widget == nullptr || !widget->isVisible() || widget->paintingActive()) return FALSE;
  widget->repaint(area);
  return TRUE;
}

QtWindowSystem::QtWindowSystem() : d(std::make_unique<Impl>()) {
  if (qApp) qApp->installEventFilter(d.get());
  InstallQtTexts();
  g_painting = d.get();
  brask::SetWindowPaintHandler(&QtWindowSystem::PaintNow);
}

QtWindowSystem::~QtWindowSystem() {
  if (g_painting == d.get()) {
    g_painting = nullptr;
    brask::SetWindowPaintHandler(nullptr);
  }
  if (qApp) qApp->removeEventFilter(d.get());
  for (auto& [h, w] : d->windows) brask::DestroyWindowSurface(h);
}

HWND QtWindowSystem::Attach(QWidget* widget) {
  if (!widget) return nullptr;
  HWND h = brask::CreateWindowSurface(std::max(widget->width(), 1), std::max(widget->height(), 1));
  if (!h) return nullptr;
  d->windows[h].widget = widget;
  // The window ends with its widget: its surface, timers and handlers go.
  QObject::connect(widget, &QObject::destroyed, d.get(), [impl = d.get(), h] { impl->Forget(h); });
  if (!d->flush.isActive()) d->flush.start(30, d.get());
  return h;
}

HWND QtWindowSystem::AttachView(QWidget* widget) {
  HWND h = Attach(widget);
  if (!h) return nullptr;
  d->windows[h].view = true;
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
  if (!d->flush.isActive()) d->flush.start(30, d.get());
  return h;
}

void QtWindowSystem::FlushUpdates() { d->FlushUpdates(); }

namespace {

// A tip window: the pointer moving over it is posted to it as WM_MOUSEMOVE
// (the framework's event filter leaves tip windows to themselves).
class PopupWidget : public QWidget {
 public:
  PopupWidget() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) { setMouseTracking(true); }
  HWND handle = nullptr;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override {
    if (handle != nullptr) ::PostMessageA(handle, WM_MOUSEMOVE, MouseKeys(e->buttons(), e->modifiers()), PointParam(e->position()));
    QWidget::mouseMoveEvent(e);
  }
};

}  // namespace

HWND QtWindowSystem::CreatePopupWindow() {
  auto* w = new PopupWidget;
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->resize(1, 1);
  HWND h = AttachView(w);
  if (!h) delete w;
  else w->handle = h;
  return h;
}

void QtWindowSystem::DestroyPopupWindow(HWND hWnd) {
  auto it = d->windows.find(hWnd);
  if (it == d->windows.end()) return;
  QWidget* w = it->second.widget.data();
  d->windows.erase(it);
  d->posters.erase(hWnd);
  d->senders.erase(hWnd);
  brask::DestroyWindowSurface(hWnd);
  delete w;
}

UINT QtWindowSystem::GetDoubleClickTime() { return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

QWidget* QtWindowSystem::Widget(HWND hWnd) const {
  auto it = d->windows.find(hWnd);
  return it == d->windows.end() ? nullptr : it->second.widget.data();
}

HWND QtWindowSystem::Handle(const QWidget* widget) const {
  return widget != nullptr ? d->FindExact(const_cast<QWidget*>(widget)) : nullptr;
}

void QtWindowSystem::SetPreTranslate(std::function<bool(MSG&)> preTranslate) { d->preTranslate = std::move(preTranslate); }
void QtWindowSystem::SetDispatch(std::function<void(const MSG&)> dispatch) { d->dispatch = std::move(dispatch); }

bool QtWindowSystem::IsWindow(HWND hWnd) { return Widget(hWnd) != nullptr; }

bool QtWindowSystem::IsWindowEnabled(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  return w && w->isEnabled();
}

bool QtWindowSystem::EnableWindow(HWND hWnd, bool enable) {
  QWidget* w = Widget(hWnd);
  if (!w) return false;
  bool wasDisabled = !w->isEnabled();
  w->setEnabled(enable);
  return wasDisabled;
}

bool QtWindowSystem::IsWindowVisible(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  return w && w->isVisible();
}

HWND QtWindowSystem::SetFocus(HWND hWnd) {
  HWND previous = GetFocus();
  if (QWidget* w = Widget(hWnd)) w->setFocus();
  return previous;
}

HWND QtWindowSystem::GetFocus() { return d->Find(QApplication::focusWidget()); }

bool QtWindowSystem::PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !IsWindow(hWnd)) return false;
  MSG m{hWnd, msg, wParam, lParam, 0, {0, 0}};
  Impl* impl = d.get();
  QMetaObject::invokeMethod(
      impl, [impl, m] { impl->Deliver(m); }, Qt::QueuedConnection);
  return true;
}

void QtWindowSystem::SetSendHandler(HWND hWnd, SendHandler handler, void* context) {
  if (handler == nullptr)
    d->senders.erase(hWnd);
  else
    d->senders[hWnd] = {handler, context};
}

void QtWindowSystem::SetPostHandler(HWND hWnd, SendHandler handler, void* context) {
  if (handler == nullptr)
    d->posters.erase(hWnd);
  else
    d->posters[hWnd] = {handler, context};
}

LRESULT QtWindowSystem::SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window with a send handler answers through it; other windows answer the
  // default procedure's messages and 0 for the rest.
  auto it = d->senders.find(hWnd);
  if (it != d->senders.end()) return it->second.first(it->second.second, hWnd, msg, wParam, lParam);
  return DefaultSend(hWnd, msg, wParam, lParam);
}

LRESULT QtWindowSystem::DefaultSend(HWND hWnd, UINT msg, WPARAM wParam, LPARAM) {
  LRESULT result = 0;
  d->DefaultProc(hWnd, msg, wParam, &result);
  return result;
}

SHORT QtWindowSystem::GetKeyState(int nVirtKey) {
  // While a message is offered, the state at that message; else the state now.
  Qt::KeyboardModifiers mods = d->offering ? d->modifiers : QGuiApplication::queryKeyboardModifiers();
  Qt::MouseButtons btns = d->offering ? d->buttons : QGuiApplication::mouseButtons();
  bool down = false;
  switch (nVirtKey) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = btns & Qt::LeftButton; break;
    case VK_RBUTTON: down = btns & Qt::RightButton; break;
    case VK_MBUTTON: down = btns & Qt::MiddleButton; break;
    default: break;
  }
  return down ? static_cast<SHORT>(0x8000) : 0;
}

bool QtWindowSystem::InModalLoop() {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

bool QtWindowSystem::InDialogLoop() {
  if (QApplication::activePopupWidget() != nullptr) return true;
  const QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && !modal->property(kProgressWindowProperty).toBool();
}

int QtWindowSystem::MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  QMessageBox box(Widget(hWnd));
  box.setText(FromCp932(lpText));
  box.setWindowTitle(lpCaption ? FromCp932(lpCaption) : QApplication::applicationName());
  UINT icon = uType & 0xF0;
  box.setIcon(icon == MB_ICONHAND ? QMessageBox::Critical
              : icon == MB_ICONQUESTION ? QMessageBox::Question
              : icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
              : icon == MB_ICONINFORMATION ? QMessageBox::Information : QMessageBox::NoIcon);
  UINT kind = uType & 0x0F;
  std::vector<QMessageBox::StandardButton> buttons;
  if (kind == MB_YESNO)
    buttons = {QMessageBox::Yes, QMessageBox::No};
  else if (kind == MB_YESNOCANCEL)
    buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
  else if (kind == MB_OKCANCEL)
    buttons = {QMessageBox::Ok, QMessageBox::Cancel};
  else
    buttons = {QMessageBox::Ok};
  QMessageBox::StandardButtons all;
  for (QMessageBox::StandardButton b : buttons) all |= b;
  box.setStandardButtons(all);
  // The default button is the one the style names, the first where it names
  // none or one the box lacks: Enter answers with it.
  const size_t defaultAt = (uType & MB_DEFMASK) >> 8;
  box.setDefaultButton(buttons[defaultAt < buttons.size() ? defaultAt : 0]);
  int r = box.exec();
  switch (r) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
  }
}

UINT_PTR QtWindowSystem::SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse) {
  auto it = d->windows.find(hWnd);
  if (it == d->windows.end() || !it->second.widget) return 0;
  auto& timer = it->second.timers[nIDEvent];
  if (!timer) timer = std::make_unique<QBasicTimer>();
  timer->start(static_cast<int>(uElapse), d.get());
  return nIDEvent;
}

bool QtWindowSystem::KillTimer(HWND hWnd, UINT_PTR nIDEvent) {
  auto it = d->windows.find(hWnd);
  if (it == d->windows.end()) return false;
  auto t = it->second.timers.find(nIDEvent);
  if (t == it->second.timers.end()) return false;
  t->second->stop();
  it->second.timers.erase(t);
  return true;
}

bool QtWindowSystem::GetCursorPos(POINT* pt) {
  if (!pt) return false;
  QPoint p = QCursor::pos();
  *pt = POINT{p.x(), p.y()};
  return true;
}

bool QtWindowSystem::SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return true;
}

HWND QtWindowSystem::WindowFromPoint(POINT pt) {
  for (QWidget* w = QApplication::widgetAt(pt.x, pt.y); w != nullptr; w = w->parentWidget())
    if (HWND h = d->FindExact(w)) return h;
  return nullptr;
}

bool QtWindowSystem::ScreenToClient(HWND hWnd, POINT* pt) {
  QWidget* w = Widget(hWnd);
  if (!w || !pt) return false;
  const QPoint p = w->mapFromGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{p.x(), p.y()};
  return true;
}

bool QtWindowSystem::ClientToScreen(HWND hWnd, POINT* pt) {
  QWidget* w = Widget(hWnd);
  if (!w || !pt) return false;
  const QPoint p = w->mapToGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{p.x(), p.y()};
  return true;
}

bool QtWindowSystem::GetWindowRect(HWND hWnd, RECT* rc) {
  QWidget* w = Widget(hWnd);
  if (!w || !rc) return false;
  // Screen coordinates, as for top-level windows: a child's own geometry is
  // relative to its parent.
  const QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *rc = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

bool QtWindowSystem::SetWindowPos(HWND hWnd, int x, int y, int cx, int cy, UINT flags) {
  QWidget* w = Widget(hWnd);
  if (!w) return false;
  if (!(flags & SWP_NOMOVE)) w->move(x, y);
  if (!(flags & SWP_NOSIZE)) w->resize(cx, cy);
  return true;
}

bool QtWindowSystem::ShowWindow(HWND hWnd, int nCmdShow) {
  QWidget* w = Widget(hWnd);
  if (!w) return false;
  bool was = w->isVisible();
  if (nCmdShow == SW_HIDE) {
    w->hide();
  } else if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED) {
    w->showMinimized();
  } else if (nCmdShow == SW_MAXIMIZE) {
    w->showMaximized();
  } else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) {
    w->showNormal();
  } else {
    w->setAttribute(Qt::WA_ShowWithoutActivating, nCmdShow == SW_SHOWNA);
    w->show();
  }
  return was;
}

bool QtWindowSystem::IsZoomed(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  return w != nullptr && w->isMaximized();
}

bool QtWindowSystem::GetNormalRect(HWND hWnd, RECT* rc) {
  QWidget* w = Widget(hWnd);
  if (!w || !rc) return false;
  // As SetWindowPos takes it: the frame's corner and the client's size.
  const bool normal = !w->isMaximized() && !w->isMinimized();
  const QRect n = normal ? w->geometry() : w->normalGeometry();
  const QPoint corner = n.topLeft() - (w->geometry().topLeft() - w->frameGeometry().topLeft());
  *rc = RECT{corner.x(), corner.y(), corner.x() + n.width(), corner.y() + n.height()};
  return true;
}

RECT QtWindowSystem::GetVirtualScreen() {
  QScreen* s = QGuiApplication::primaryScreen();
  QRect g = s ? s->virtualGeometry() : QRect(0, 0, 0, 0);
  return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool QtWindowSystem::GetWindowText(HWND hWnd, std::string* text) {
  QWidget* w = Widget(hWnd);
  if (!w || !text) return false;
  *text = ToCp932(w->windowTitle());
  return true;
}

bool QtWindowSystem::SetWindowText(HWND hWnd, LPCSTR text) {
  QWidget* w = Widget(hWnd);
  if (!w) return false;
  w->setWindowTitle(FromCp932(text));
  return true;
}

namespace {

// The pointer shape of an icon handle; false for none or an unusable image.
bool ShapeOf(HCURSOR hCursor, QCursor* cursor) {
  const QPixmap pixels = IconPixmap(hCursor);
  brask::IconImage image;
  if (pixels.isNull() || !brask::GetIconImage(hCursor, &image)) return false;
  *cursor = QCursor(pixels, image.hotspot.x, image.hotspot.y);
  return true;
}

}  // namespace

QPixmap IconPixmap(HICON hIcon) {
  brask::IconImage image;
  if (!hIcon || !brask::GetIconImage(hIcon, &image) || image.width <= 0 || image.height <= 0 ||
      image.colors.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return QPixmap();
  QImage pixels(image.width, image.height, QImage::Format_ARGB32);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
      const COLORREF c = image.colors[i];
      const bool through = i < image.mask.size() && image.mask[i];
      pixels.setPixel(x, y, through ? qRgba(0, 0, 0, 0) : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  return QPixmap::fromImage(pixels);
}

void QtWindowSystem::OnCursorChanged(HCURSOR hCursor) {
  HWND target = GetCapture();
  if (!target || !IsWindow(target)) target = d->pointer;
  auto it = d->windows.find(target);
  if (it == d->windows.end() || !it->second.widget) return;
  Impl::Window& w = it->second;
  if (w.cursorSet && w.cursor == hCursor) return;
  w.cursor = hCursor;
  w.cursorSet = true;
  QCursor cursor;
  if (ShapeOf(hCursor, &cursor))
    w.widget->setCursor(cursor);
  else
    w.widget->unsetCursor();
}

// ---- menus ----

namespace {

// An update of one action through the framework's command user interface.
class QActionCmdUI : public CCmdUI {
 public:
  explicit QActionCmdUI(QAction* action) : action_(action) { m_nID = QActionCommandID(action); }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    action_->setEnabled(bOn != FALSE);
  }
  // Only a checked item is checkable: an unchecked one shows no empty box.
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    action_->setCheckable(nCheck != 0);
    action_->setChecked(nCheck != 0);
  }
  void SetText(LPCSTR lpszText) override {
    CCmdUI::SetText(lpszText);
    action_->setText(FromCp932(lpszText));
  }

 private:
  QAction* action_;
};

// The item's text with the first key of its command beside it, after a tab
// as menus show keys.
QString WithKey(const QString& text, UINT id) {
  const QString plain = text.section(QLatin1Char('\t'), 0, 0);
  const CString key = id != 0 ? GetMenuCommandKey(id) : CString();
  return key.IsEmpty() ? plain : plain + QLatin1Char('\t') + FromCp932(key);
}

QString MenuText(HMENU hMenu, int pos) {
  char text[512] = {};
  GetMenuStringA(hMenu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  return FromCp932(text);
}

template <class Target>
void FillMenu(Target* target, HMENU hMenu, HWND hTarget, const std::function<void(CCmdUI*)>& update, bool post = true);

template <class Target>
void FillMenu(Target* target, HMENU hMenu, HWND hTarget, const std::function<void(CCmdUI*)>& update, bool post) {
  const int n = GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    const UINT state = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU popup = GetSubMenu(hMenu, i);
    // A popup's state carries its item count in the high byte, which can look like MF_SEPARATOR.
    if (!popup && (state & MF_SEPARATOR)) {
      target->addSeparator();
      continue;
    }
    if (popup) {
      QMenu* sub = target->addMenu(MenuText(hMenu, i));
      FillMenu(sub, popup, hTarget, update, post);
      if (update) QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, update] { UpdateQMenu(sub, update); });
      sub->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      continue;
    }
    const UINT id = GetMenuItemID(hMenu, i);
    QAction* action = target->addAction(WithKey(MenuText(hMenu, i), id));
    action->setData(QVariant::fromValue(static_cast<uint>(id)));
    CImageList* images = nullptr;
    const int image = GetMenuCommandImage(id, &images);
    if (image >= 0) action->setIcon(QIcon(QPixmap::fromImage(RoImageListImage(images, image))));
    action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
    if (state & MFT_RADIOCHECK) {
      // The choices of one menu are shown as radio buttons, the checked one set.
      auto* choices = target->template findChild<QActionGroup*>(QStringLiteral("RadioChoices"), Qt::FindDirectChildrenOnly);
      if (choices == nullptr) {
        choices = new QActionGroup(target);
        choices->setObjectName(QStringLiteral("RadioChoices"));
      }
      action->setCheckable(true);
      choices->addAction(action);
    }
    if (state & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    if (post)
      QObject::connect(action, &QAction::triggered, action,
                       [hTarget, id] { ::PostMessageA(hTarget, WM_COMMAND, static_cast<WPARAM>(id), 0); });
  }
}

}  // namespace

UINT QActionCommandID(const QAction* action) {
  if (!action || action->isSeparator() || action->menu()) return 0;
  bool ok = false;
  uint id = action->data().toUInt(&ok);
  return ok ? static_cast<UINT>(id) : 0;
}

void BuildQMenu(QMenu* menu, HMENU hMenu, HWND hTarget, std::function<void(CCmdUI*)> update) {
  if (!menu || !IsMenu(hMenu)) return;
  FillMenu(menu, hMenu, hTarget, update);
  if (update) QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, update] { UpdateQMenu(menu, update); });
}

UINT QtWindowSystem::ShowPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) {
  if (!IsMenu(hMenu)) return 0;
  QMenu menu(Widget(hOwner));
  FillMenu(&menu, hMenu, hOwner, {}, false);
  QAction* chosen = menu.exec(QPoint(x, y));
  return QActionCommandID(chosen);
}

void BuildQMenuBar(QMenuBar* bar, HMENU hMenu, HWND hTarget, std::function<void(CCmdUI*)> update) {
  if (!bar || !IsMenu(hMenu)) return;
  FillMenu(bar, hMenu, hTarget, update);
}

void RefillQMenu(QMenu* menu, HMENU hMenu, HWND hTarget, const std::function<void(CCmdUI*)>& update) {
  if (!menu || !IsMenu(hMenu)) return;
  menu->clear();
  FillMenu(menu, hMenu, hTarget, update);
  UpdateQMenu(menu, update);
}

HMENU MenuFromQMenu(const QMenu* menu) {
  if (!menu) return nullptr;
  HMENU hMenu = CreatePopupMenu();
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT state = (a->isEnabled() ? 0u : UINT(MF_GRAYED)) | (a->isChecked() ? UINT(MF_CHECKED) : 0u);
    const std::string text = ToCp932(a->text());
    if (QMenu* sub = a->menu())
      AppendMenuA(hMenu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(MenuFromQMenu(sub)), text.c_str());
    else
      AppendMenuA(hMenu, MF_STRING | state, QActionCommandID(a), text.c_str());
  }
  return hMenu;
}

void UpdateQMenu(QMenu* menu, const std::function<void(CCmdUI*)>& update) { UpdateQActions(menu, update); }

void UpdateQActions(QWidget* widget, const std::function<void(CCmdUI*)>& update) {
  if (!widget || !update) return;
  for (QAction* a : widget->actions()) {
    if (QMenu* sub = a->menu()) {
      UpdateQActions(sub, update);
      continue;
    }
    if (const UINT id = QActionCommandID(a)) {
      QActionCmdUI ui(a);
      update(&ui);
      if (qobject_cast<QMenu*>(widget) != nullptr) a->setText(WithKey(a->text(), id));
    }
  }
}

QString QtString(LPCSTR text) { return FromCp932(text); }

void ForgetFileDialogFolder(QFileDialog* dialog) {
  if (dialog == nullptr) return;
  const QSignalBlocker quiet(dialog);
  dialog->setDirectory(QString());
}

namespace {

// Qt's provider finds each file's type through the MIME database (name
// patterns, often the content) on the thread that shows the list, for every
// file of the folder. This one asks once per file-name extension.
class TypeByExtensionProvider : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QString suffix = info.suffix().toLower();
    QMutexLocker lock(&mutex_);
    auto it = types_.find(suffix);
    if (it == types_.end()) {
      const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
      it = types_.insert(suffix, mime.comment().isEmpty() ? mime.name() : mime.comment());
    }
    return *it;
  }

 private:
  mutable QMutex mutex_;
  mutable QHash<QString, QString> types_;
};

}  // namespace

void UseTypesByExtension(QFileDialog* dialog) {
  // Lives as long as the process: dialogs do not own their provider.
  static auto* const provider = new TypeByExtensionProvider;
  if (dialog != nullptr) dialog->setIconProvider(provider);
}

namespace {

// Qt's file model writes dates in the process's locale; this writes them in
// the dialog's.
class LocalDatesModel : public QIdentityProxyModel {
 public:
  LocalDatesModel(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kDateColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kDateColumn) {
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QDateTime at = files->lastModified(mapToSource(index));
        if (at.isValid()) return locale_.toString(at, QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  QLocale locale_;
};

}  // namespace

void UseJapaneseDates(QFileDialog* dialog) {
  if (dialog == nullptr) return;
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  dialog->setLocale(japanese);
  // The dialog owns its proxy.
  dialog->setProxyModel(new LocalDatesModel(japanese, dialog));
}

WPARAM QtMouseKeys(int buttons, int modifiers) {
  return MouseKeys(Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
}

void PaintWindowSurface(QWidget* widget, HWND hWnd, const QRect& area) {
  if (widget) QtWindowSystem::Impl::PaintSurface(widget, hWnd, area);
}

}  // namespace brask::ui
