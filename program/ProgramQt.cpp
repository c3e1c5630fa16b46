// The program's windows over Qt Widgets: the main window with its tab area,
// menu bar and status bar, the tab windows, the view widget, the about box
// and the idle hook. Shown texts come in code page 932 and are converted here.
// Qt headers first: the Windows macros must never precede them.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>

#include "AboutDlg.h"
#include "AutDocument.h"
#include "MainFrm.h"
#include "ProgramQt.h"
#include "ProgramTexts.h"
#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "ViewerEXEViewDraw.h"
#include "ViewerOcxBase.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoOverlapFrame.h"
#include "figure/RoFig.h"
#include "figure/RoFigHold.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoUserPath.h"
#include "gdi/wingdi.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "ui/uidockqt.h"
#include "ui/uiole.h"
#include "ui/uiqt.h"
#include "win/winhandle.h"
#include "base/RoHostHooks.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

IMPLEMENT_DYNAMIC(CChildFrame, CFrameWnd)
IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNAMIC(CViewerEXEView, CView)

namespace dravelin_qt {

QString Text(LPCSTR text) { return brask::ui::QtString(text); }

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  return static_cast<UINT>(brask::ui::QtMouseKeys(static_cast<int>(buttons), static_cast<int>(mods)));
}

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(CMainFrame* owner) : owner_(owner) { setAcceptDrops(true); }
  ~MainWindow() override {
    if (owner_) owner_->OnWindowDestroyed();
  }
  void Forget() { owner_ = nullptr; }
  bool inClose = false;
  // A passing message gives way to the idle message: where it shows, and as
  // the text that comes back when a tip goes.
  void GiveWay(const QString& passing, const QString& idle) {
    if (statusBar()->currentMessage() == passing) statusBar()->showMessage(idle);
    if (tipShown_ && beforeTip_ == passing) beforeTip_ = idle;
  }

 protected:
  // A button's or menu item's tip shows in the status bar while the pointer
  // is over it; when it goes, the text shown before comes back, or the text
  // that was shown meanwhile (the prompt of the command the button started)
  // stays.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::StatusTip) return QMainWindow::event(e);
    const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
    const QString current = statusBar()->currentMessage();
    const bool replaced = !tipShown_ || current != tip_;
    if (!tip.isEmpty()) {
      if (replaced) beforeTip_ = current;
      tip_ = tip;
      tipShown_ = true;
      statusBar()->showMessage(tip);
    } else if (tipShown_) {
      tipShown_ = false;
      if (!replaced) statusBar()->showMessage(beforeTip_);
    }
    return true;
  }
  void closeEvent(QCloseEvent* e) override {
    if (!owner_) return QMainWindow::closeEvent(e);
    // While a preview covers the frame, closing the window closes the preview.
    if (CRoOverlapFrame::GetCurrentOverlap() != nullptr) {
      e->ignore();
      CRoOverlapFrame::OverlapCloseProc(owner_);
      return;
    }
    inClose = true;
    const BOOL close = owner_->OnClose();
    if (close) {
      e->accept();
      CMainFrame* owner = owner_;
      if (auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp()); app && app->GetMainFrame() == owner) {
        app->OnMainFrameClosed();
        // The program ends with its main frame, also when the frame was never
        // shown (started for automation): Qt ends its loop only when a shown
        // window closes.
        QCoreApplication::quit();
      }
    } else {
      e->ignore();
    }
    inClose = false;
  }
  // Files and http(s) links dropped on the window are opened.
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!DroppedNames(e->mimeData()).isEmpty()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    const QStringList names = DroppedNames(e->mimeData());
    auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp());
    if (names.isEmpty() || app == nullptr) return;
    e->acceptProposedAction();
    CStringArray files;
    std::string api;
    for (const QString& name : names)
      if (roUserApiPath(name.toStdString(), &api, nullptr)) files.Add(api.c_str());
    if (files.GetSize() > 0) app->OpenFiles(files, nullptr);
  }

 private:
  QString tip_, beforeTip_;
  bool tipShown_ = false;
  static QStringList DroppedNames(const QMimeData* data) {
    QStringList names;
    QList<QUrl> urls = data->urls();
    if (urls.isEmpty() && data->hasText())
      for (const QString& line : data->text().split('\n', Qt::SkipEmptyParts)) urls << QUrl(line.trimmed());
    for (const QUrl& url : urls) {
      if (url.isLocalFile())
        names << url.toLocalFile();
      else if (url.scheme() == "http" || url.scheme() == "https")
        names << url.toString();
    }
    return names;
  }

  CMainFrame* owner_;
};

class ChildWindow : public QMdiSubWindow {
 public:
  explicit ChildWindow(CChildFrame* owner) : owner_(owner) { setAttribute(Qt::WA_DeleteOnClose); }
  ~ChildWindow() override {
    if (owner_) owner_->OnSubWindowDestroyed();
  }
  void Forget() { owner_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (owner_ && !owner_->CanClose()) {
      e->ignore();
      return;
    }
    // The active window's neighbour in the tab order takes its place: the
    // next one, or the one before when it was the last.
    QPointer<QMdiSubWindow> neighbour;
    if (QMdiArea* area = mdiArea(); area != nullptr && area->activeSubWindow() == this) {
      const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::CreationOrder);
      const qsizetype at = order.indexOf(this);
      if (at >= 0 && at + 1 < order.size())
        neighbour = order[at + 1];
      else if (at > 0)
        neighbour = order[at - 1];
    }
    CChildFrame* owner = owner_;
    owner_ = nullptr;  // Qt deletes this window after the event
    if (owner) {
      owner->OnSubWindowDestroyed();
      owner->OnClose();
    }
    QMdiSubWindow::closeEvent(e);
    // The area activates a window of its own choice once this one is gone.
    if (neighbour != nullptr)
      QTimer::singleShot(0, neighbour.data(), [neighbour] {
        if (neighbour != nullptr && neighbour->mdiArea() != nullptr) neighbour->mdiArea()->setActiveSubWindow(neighbour);
      });
  }
  // Windows set side by side leave the tabs; one maximised brings them back,
  // as a tab shows its window maximised.
  void changeEvent(QEvent* e) override {
    QMdiSubWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    if (owner_ != nullptr && owner_->OnWindowStateChanged(isMaximized(), isMinimized())) return;
    if (!isMaximized()) return;
    QMdiArea* area = mdiArea();
    if (area == nullptr || area->viewMode() == QMdiArea::TabbedView) return;
    // After the state change is through.
    QPointer<ChildWindow> self(this);
    QPointer<QMdiArea> tabs(area);
    QMetaObject::invokeMethod(
        area,
        [self, tabs] {
          if (!tabs || !self || !self->isMaximized() || tabs->viewMode() == QMdiArea::TabbedView) return;
          tabs->setViewMode(QMdiArea::TabbedView);
          tabs->setActiveSubWindow(self);
        },
        Qt::QueuedConnection);
  }

 private:
  CChildFrame* owner_;
};

class ViewWidget : public QWidget {
  static constexpr UINT kHitClient = 1;           // HTCLIENT
  static constexpr UINT kPreviousKeyDown = 0x4000;  // the key-flags bit of a repeated key

 public:
  explicit ViewWidget(CViewerEXEView* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }
  ~ViewWidget() override {
    if (owner_) owner_->OnWidgetDestroyed();
  }
  void Forget() { owner_ = nullptr; }
  void SetWindowSystem(brask::ui::QtWindowSystem* system) { system_ = system; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (owner_) owner_->OnPaintWidget();
  }
  void resizeEvent(QResizeEvent*) override {
    if (owner_) owner_->OnSize(width(), height());
  }
  // A disabled window shows no drawing (a modal progress window holds the
  // main window): enabled again, it draws the drawing anew.
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && isEnabled() && owner_) owner_->Redraw();
  }
  void mousePressEvent(QMouseEvent* e) override { Button(e, false); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    if (!clientHit_) {
      // The release of a press that only activated the window.
      clientHit_ = e->buttons() == Qt::NoButton ? HitTest() : false;
      return;
    }
    CRoCommandManager* m = roGetCommandManager();
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    switch (e->button()) {
      case Qt::LeftButton: m->OnLButtonUp(owner_, flags, Point(e)); break;
      case Qt::RightButton: {
        // A release that no handler takes asks for the context menu, as WM_CONTEXTMENU follows WM_RBUTTONUP.
        QPointer<ViewWidget> alive(this);
        const QPointF screen = e->globalPosition();
        if (m->OnRButtonUp(owner_, flags, Point(e)) && alive && owner_)
          owner_->OnContextMenu(CPoint(static_cast<int>(screen.x()), static_cast<int>(screen.y())));
        break;
      }
      case Qt::MiddleButton: m->OnMButtonUp(owner_, flags, Point(e)); break;
      default: break;
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    if (e->buttons() == Qt::NoButton) clientHit_ = HitTest();
    if (!clientHit_) return;
    // While no window holds the mouse, every move asks for the pointer shape first.
    if (::GetCapture() == nullptr) owner_->OnSetCursor(kHitClient, WM_MOUSEMOVE);
    if (owner_) roGetCommandManager()->OnMouseMove(owner_, MouseFlags(e->buttons(), e->modifiers()), Point(e));
  }
  void enterEvent(QEnterEvent*) override {
    if (owner_) clientHit_ = HitTest();
    if (owner_ && clientHit_ && ::GetCapture() == nullptr) owner_->OnSetCursor(kHitClient, WM_MOUSEMOVE);
  }
  // The menu opens when the right button goes up; from the keyboard at once.
  void contextMenuEvent(QContextMenuEvent* e) override {
    e->accept();
    if (e->reason() == QContextMenuEvent::Keyboard && owner_) owner_->OnContextMenu(CPoint(-1, -1));
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    const QPointF p = e->globalPosition();
    roGetCommandManager()->OnMouseWheel(MouseFlags(e->buttons(), e->modifiers()),
                                        static_cast<short>(e->angleDelta().y()),
                                        CPoint(static_cast<int>(p.x()), static_cast<int>(p.y())));
  }
  // A key press goes to the command framework with the characters it
  // produced, before Tab moves the focus; a key nothing takes goes on to the
  // frame (shortcuts, menus).
  bool event(QEvent* e) override {
    QPointer<ViewWidget> alive(this);
    const bool handled = Handle(e);
    // What the input changed on the window is painted now, not at the
    // window system's next round of updates.
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (alive && system_ != nullptr) system_->FlushUpdates();
        break;
      default:
        break;
    }
    return handled;
  }
  bool Handle(QEvent* e) {
    if (e->type() == QEvent::KeyPress && owner_) {
      auto* k = static_cast<QKeyEvent*>(e);
      const UINT vk = static_cast<UINT>(brask::ui::QtKeyToVirtualKey(k->key()));
      // The Delete key produces no character.
      const QString text = k->key() == Qt::Key_Delete ? QString() : k->text();
      const UINT flags = k->isAutoRepeat() ? kPreviousKeyDown : 0;
      if (!owner_->OnKeyPress(vk, reinterpret_cast<LPCWSTR>(text.utf16()), static_cast<int>(text.size()), 1, flags)) {
        e->accept();
        return true;
      }
    }
    return QWidget::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
  void keyReleaseEvent(QKeyEvent* e) override {
    const int vk = brask::ui::QtKeyToVirtualKey(e->key());
    if (owner_ && vk) roGetCommandManager()->OnKeyUp(owner_, static_cast<UINT>(vk), 1, 0);
  }

 private:
  // Whether the pointer is over the client area as the view reports it. The
  // answer of the last move stands for a press, as the window system asks
  // before the press activates anything; a press on any other part only
  // activates the view's window.
  bool HitTest() const { return owner_->OnNcHitTest(kHitClient) == int(kHitClient); }
  brask::ui::QtWindowSystem* system_ = nullptr;
  void Button(QMouseEvent* e, bool dbl) {
    if (!owner_) return;
    if (!clientHit_) {
      for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
          if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
          break;
        }
      return;
    }
    CRoCommandManager* m = roGetCommandManager();
    const UINT flags = MouseFlags(e->buttons(), e->modifiers());
    switch (e->button()) {
      case Qt::LeftButton:
        dbl ? m->OnLButtonDblClk(owner_, flags, Point(e)) : m->OnLButtonDown(owner_, flags, Point(e));
        break;
      case Qt::RightButton:
        dbl ? m->OnRButtonDblClk(owner_, flags, Point(e)) : m->OnRButtonDown(owner_, flags, Point(e));
        break;
      case Qt::MiddleButton:
        dbl ? m->OnMButtonDblClk(owner_, flags, Point(e)) : m->OnMButtonDown(owner_, flags, Point(e));
        break;
      default:
        break;
    }
  }
  static CPoint Point(QMouseEvent* e) {
    return CPoint(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
  }
  CViewerEXEView* owner_;
  bool clientHit_ = true;
};

// The program's icon: a drawing sheet with a part's outline, hole and centre
// lines in the pens' colours on the black background, drawn at each size the
// window system asks for (title bars, tabs, the menu bar of a maximised window).
QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    const qreal u = size / 16.0;
    p.setPen(QPen(QColor(128, 128, 128), u));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(0.5 * u, 1.5 * u, 15 * u, 13 * u));
    p.setPen(QPen(QColor(0, 255, 0), u, Qt::DashLine));
    p.drawLine(QPointF(2 * u, 8 * u), QPointF(14 * u, 8 * u));
    p.drawLine(QPointF(8 * u, 3 * u), QPointF(8 * u, 13 * u));
    p.setPen(QPen(QColor(64, 96, 255), 1.2 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3 * u, 4 * u, 10 * u, 8 * u), 1.5 * u, 1.5 * u);
    p.drawEllipse(QPointF(8 * u, 8 * u), 2.2 * u, 2.2 * u);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// Answers the views whether a window sits in a maximised drawing frame: the
// tabbed area shows every drawing window maximised, hiding the others.
brask::ui::QtWindowSystem* gViewSystem = nullptr;

int IsMaximizedDrawingWindow(HWND hWnd) {
  QWidget* w = gViewSystem ? gViewSystem->Widget(hWnd) : nullptr;
  for (; w; w = w->parentWidget()) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    if (!sub) continue;
    QMdiArea* area = sub->mdiArea();
    return sub->isMaximized() || (area && area->viewMode() == QMdiArea::TabbedView) ? 1 : 0;
  }
  return 0;
}

}  // namespace dravelin_qt

using dravelin_qt::Text;

// ---------------------------------------------------------------------------
// CMainFrame

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  m_children.clear();
  roDestroyDockManager(this);
  if (auto* window = static_cast<dravelin_qt::MainWindow*>(m_pWindow)) {
    window->Forget();
    if (window->inClose)
      window->deleteLater();
    else
      delete window;
  }
}

BOOL CMainFrame::Create(brask::ui::QtWindowSystem* pSystem) {
  if (pSystem == nullptr) return FALSE;
  m_pSystem = pSystem;
  dravelin_qt::gViewSystem = pSystem;
  RoHostHooks hooks = RoGetHostHooks();
  hooks.pfnIsMaximizedFrame = &dravelin_qt::IsMaximizedDrawingWindow;
  RoSetHostHooks(hooks);
  auto* window = new dravelin_qt::MainWindow(this);
  m_pWindow = window;
  window->setWindowTitle(Text(dravelin::TextProductName()));
  // The dialogs over the frame show it too.
  window->setWindowIcon(dravelin_qt::ProgramIcon());
  window->resize(1024, 768);
  m_pArea = new QMdiArea(window);
  m_pArea->setViewMode(QMdiArea::TabbedView);
  m_pArea->setTabsClosable(true);
  m_pArea->setTabsMovable(true);
  m_pArea->setDocumentMode(true);
  window->setCentralWidget(m_pArea);
  QObject::connect(m_pArea, &QMdiArea::subWindowActivated, window,
                   [this](QMdiSubWindow* sub) { OnChildActivated(sub); });

  window->statusBar()->showMessage(Text(dravelin::TextStatusReady()));

  m_hWnd = pSystem->Attach(window);
  pSystem->SetSendHandler(m_hWnd, &CMainFrame::OnSendMessage, this);
  BuildMenuBar();
  // The applications dock their panes in the main window.
  roCreateDockManager(this, window);
  return m_hWnd != nullptr;
}

void CMainFrame::BuildMenuBar() {
  // The program's file menu, the applications' menus, the help menu; each item
  // posts its command id to the frame and takes its state from the command manager.
  // Command items show the commands' images, in every menu.
  CUIntArray imageIds;
  if (HBITMAP strip = roGetCommandManager()->GetCommandImage(&imageIds)) {
    SetMenuCommandImages(strip, imageIds.GetData(), static_cast<int>(imageIds.GetSize()));
    ::DeleteObject(strip);
  }
  CMenu bar;
  bar.CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenuA(file, MF_STRING, ID_FILE_OPEN, dravelin::TextMenuOpen());
  ::AppendMenuA(file, MF_STRING, ID_FILE_CLOSE, dravelin::TextMenuClose());
  // The print and plot commands under their fixed ids, named as their commands are.
  CRoCommandManager* manager = roGetCommandManager();
  int output = 0;
  for (UINT id : {UINT(ID_CMD_PRINTER_OUT), UINT(ID_CMD_PRINTER_DIRECT), UINT(ID_CMD_PRINTER_SETUP),
                  UINT(ID_CMD_PLOTTER_OUT), UINT(ID_CMD_PLOTTER_SETUP)}) {
    CRoCommandRuntime* runtime = manager->GetRuntime(static_cast<int>(id));
    if (runtime == nullptr || runtime->GetCommandRuntime() == nullptr) continue;
    if (output++ == 0) ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(file, MF_STRING, id,
                  id == ID_CMD_PRINTER_DIRECT ? dravelin::TextMenuPrintDirect() : runtime->GetMenuText());
  }
  // The part save, previews, PDF, mail and batch output commands under the ids the command manager gave them.
  int more = 0;
  for (const char* name :
       {"CCadFigPartSave", "CCadPrinterPreview", "CCadPrinterPreviewSelArea", "CCadPlotterPreview", "CCadPlotterPreviewSelArea",
        "CCadPDFout", "CCadPdfPreviewSelArea", "CCadPDFSetup", "CCadPDFMail", "CCadMailSend", "CCadMailSendAll",
        "CCadMultiPrint", "CCadMultiPlot", "CCadMultiImage", "CCadMultiConvert"}) {
    CRoCommandRuntime* runtime = manager->GetRuntime(name);
    if (runtime == nullptr || runtime->GetCommandRuntime() == nullptr ||
        runtime->GetCommandRuntime()->m_pfnCreateObject == nullptr)
      continue;
    if (more++ == 0) ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(file, MF_STRING, static_cast<UINT>(runtime->GetMenuID()), runtime->GetMenuText());
  }
  // The recent files and folders, filled each time the menu opens.
  ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(file, MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, dravelin::TextMenuRecentFiles());
  ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(file, MF_STRING | MF_GRAYED, ID_FILE_MRU_FOLDER1, dravelin::TextMenuRecentFolders());
  ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(file, MF_STRING, ID_APP_EXIT, dravelin::TextMenuExit());
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file), dravelin::TextMenuFile());
  int pos = 1;
  manager->OnAppendMenu(&bar, pos);
  AppendFrameMenus(&bar);
  HMENU help = ::CreatePopupMenu();
  ::AppendMenuA(help, MF_STRING, ID_APP_ABOUT, dravelin::TextMenuAbout());
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(help), dravelin::TextMenuHelp());
  m_pWindow->menuBar()->clear();
  brask::ui::BuildQMenuBar(m_pWindow->menuBar(), bar, m_hWnd, UpdateMenuItem);
  OnMenuBarBuilt();
}

void CMainFrame::UpdateMenuItem(CCmdUI* pCmdUI) {
  auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp());
  if (pCmdUI->m_nID == ID_FILE_CLOSE) {
    // Closing needs a drawing window to close.
    CMainFrame* frame = app != nullptr ? app->GetMainFrame() : nullptr;
    pCmdUI->Enable(frame != nullptr && frame->MDIGetActive() != nullptr);
    return;
  }
  if (app == nullptr || !app->OnUpdateRecent(pCmdUI)) roGetCommandManager()->OnUpdateUI(pCmdUI);
}

void CMainFrame::OnMenuBarBuilt() {
  // The file menu's recent files and folders are filled as it opens.
  const QList<QAction*> tops = m_pWindow->menuBar()->actions();
  QMenu* file = tops.isEmpty() ? nullptr : tops[0]->menu();
  if (file == nullptr) return;
  QObject::connect(file, &QMenu::aboutToShow, file, [this, file] {
    auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp());
    if (app == nullptr) return;
    CMenu model;
    model.Attach(brask::ui::MenuFromQMenu(file));
    app->UpdateRecentMenus(&model);
    brask::ui::RefillQMenu(file, model, m_hWnd, UpdateMenuItem);
  });
}

namespace {
constexpr LPCSTR kLayoutSection = "Workspace";
constexpr LPCSTR kLayoutValue = "MainFrameLayout";
constexpr LPCSTR kPlacementValue = "MainFramePlacement";

// The main window's place as stored: maximised or not, and its normal frame
// rectangle (left, top, right, bottom), little-endian 32-bit values.
#pragma pack(push, 1)
struct StoredPlacement {
  int32_t maximized;
  int32_t rect[4];
};
#pragma pack(pop)
static_assert(sizeof(StoredPlacement) == 20);
}  // namespace

void CMainFrame::SaveLayout() {
  CRoRegistry reg;
  if (!reg.Create(roGetRegistryRoot() + kLayoutSection)) return;
  WINDOWPLACEMENT placement{};
  // Only a window of its own has a place to keep (not one a host embeds).
  if (m_pWindow != nullptr && m_pWindow->isWindow() && ::GetWindowPlacement(m_hWnd, &placement)) {
    const RECT& r = placement.rcNormalPosition;
    const StoredPlacement stored{placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0, {r.left, r.top, r.right, r.bottom}};
    reg.Write(kPlacementValue, &stored, static_cast<DWORD>(sizeof stored));
  }
  CRoDockManager* manager = roGetDockManager(this);
  if (manager == nullptr) return;
  const std::vector<BYTE> state = manager->SaveState();
  if (!state.empty()) reg.Write(kLayoutValue, state.data(), static_cast<DWORD>(state.size()));
}

BOOL CMainFrame::RestoreLayout() {
  CRoRegistry reg;
  if (!reg.Open(roGetRegistryRoot() + kLayoutSection)) return FALSE;
  DWORD type = 0;
  std::string bytes;
  StoredPlacement stored{};
  if (m_pWindow != nullptr && reg.QueryValue(kPlacementValue, &type, &bytes) && type == REG_BINARY &&
      bytes.size() == sizeof stored) {
    std::memcpy(&stored, bytes.data(), sizeof stored);
    const QRect normal(QPoint(stored.rect[0], stored.rect[1]), QPoint(stored.rect[2] - 1, stored.rect[3] - 1));
    // A rectangle that no screen shows any of is left alone.
    const QRect screens = QGuiApplication::primaryScreen() != nullptr
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect();
    if (normal.width() > 0 && normal.height() > 0 && (screens.isEmpty() || screens.intersects(normal)))
      ::SetWindowPos(m_hWnd, nullptr, normal.left(), normal.top(), normal.width(), normal.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    m_bShowMaximized = stored.maximized != 0;
  }
  CRoDockManager* manager = roGetDockManager(this);
  if (manager == nullptr || !reg.QueryValue(kLayoutValue, &type, &bytes) || type != REG_BINARY) return FALSE;
  return manager->LoadState(std::vector<BYTE>(bytes.begin(), bytes.end()));
}

void CMainFrame::ShowWindowAsLeft() {
  if (m_pWindow == nullptr) return;
  if (m_bShowMaximized)
    m_pWindow->showMaximized();
  else
    m_pWindow->show();
}


void CMainFrame::OnWindowDestroyed() {
  if (m_pSystem != nullptr && m_hWnd != nullptr) m_pSystem->SetSendHandler(m_hWnd, nullptr, nullptr);
  m_pWindow = nullptr;
  m_pArea = nullptr;
}

LRESULT CMainFrame::OnSendMessage(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* frame = static_cast<CMainFrame*>(context);
  if (msg != CRoCommandManager::GetInquireToolbarInfoMessage())
    return frame->m_pSystem->DefaultSend(hWnd, msg, wParam, lParam);
  // The bar ids 0xE800 + i that the frame's docking manager uses are marked.
  DWORD* table = wParam == 1000 ? brask::LookupTokenAs<DWORD>(static_cast<long>(lParam),
                                                              CRoCommandManager::kTokenKindBarIdTable)
                                : nullptr;
  CRoDockManager* dock = table != nullptr ? roGetDockManager(frame) : nullptr;
  if (dock == nullptr) return 0;
  for (UINT i = 0; i < 256; ++i)
    if (dock->FindBarByID(0xE800 + i) != nullptr) table[i / 32] |= 1u << (i % 32);
  return 0;
}

CChildFrame* CMainFrame::CreateChild(CViewerEXEDoc* pDoc) {
  if (m_pArea == nullptr || pDoc == nullptr) return nullptr;
  std::unique_ptr<CChildFrame> child = NewChildFrame();
  if (child == nullptr || !child->Create(pDoc, m_pSystem)) return nullptr;
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

std::unique_ptr<CChildFrame> CMainFrame::NewChildFrame() { return std::make_unique<CChildFrame>(this); }

void CMainFrame::ActivateChild(CChildFrame* pChild) {
  if (pChild == nullptr || pChild->GetSubWindow() == nullptr || m_pArea == nullptr) return;
  m_pArea->setActiveSubWindow(pChild->GetSubWindow());
  OnChildActivated(pChild->GetSubWindow());
}

void CMainFrame::OnChildActivated(QMdiSubWindow* pSub) {
  // While the frame closes its windows one by one, the tab area activates
  // the next: no drawing becomes current then.
  if (pSub == nullptr || m_bClosing) return;
  for (auto& child : m_children) {
    if (child->GetSubWindow() != pSub) continue;
    if (MDIGetActive() == child.get()) return;
    CRoCommandManager* manager = roGetCommandManager();
    CDocument* doc = child->GetView()->GetDocument();
    CView* before = GetActiveView();
    manager->OnPreChangeDocument(doc);
    MDIActivate(child.get());
    child->SetActiveView(child->GetView());
    if (CRoFig* fig = child->GetView()->GetFig()) {
      roGetFigManager()->SetActive(fig);
      // The commands that work on "the" view of a drawing take the window's.
      if (CRoViewCtrl* views = fig->GetViewCtrl()) views->SetActive(child->GetView()->GetViewNo());
    }
    manager->OnChangedDocument(doc);
    manager->OnActivateView(1, child->GetView(), before);
    return;
  }
}

CView* CMainFrame::GetActiveView() const {
  CFrameWnd* child = MDIGetActive();
  return child ? child->GetActiveView() : nullptr;
}

void CMainFrame::MDIArrangeViews(const std::vector<HWND>& windows) {
  if (m_pArea == nullptr || windows.empty()) return;
  auto listed = [&](const CChildFrame& child) {
    CView* view = child.GetActiveView();
    return view != nullptr && std::find(windows.begin(), windows.end(), view->m_hWnd) != windows.end();
  };
  m_pWindow->setUpdatesEnabled(false);
  // Tabs show one window at a time: the windows leave them to stand side by side.
  m_pSystem->SetMdiTabbed(m_hWnd, false);
  for (auto& child : m_children) {
    CView* view = child->GetActiveView();
    if (view != nullptr && view->m_hWnd == windows.front()) ActivateChild(child.get());
  }
  // Windows standing side by side keep their order from the left; restored
  // ones follow.
  struct Place {
    QMdiSubWindow* sub;
    bool restored;
    int left;
  };
  std::vector<Place> places;
  for (auto& child : m_children) {
    QMdiSubWindow* sub = child->GetSubWindow();
    if (sub == nullptr) continue;
    if (!listed(*child)) {
      sub->showMinimized();
      continue;
    }
    const bool restored = sub->isMinimized();
    if (restored) sub->showNormal();
    places.push_back({sub, restored, sub->geometry().x()});
  }
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return a.restored != b.restored ? !a.restored : !a.restored && a.left < b.left;
  });
  std::vector<QMdiSubWindow*> tiled;
  for (const Place& p : places) tiled.push_back(p.sub);
  // Tiled vertically: side by side, each the full height of the area.
  const QRect area = m_pArea->viewport()->rect();
  const int count = static_cast<int>(tiled.size());
  for (int i = 0; i < count; ++i) {
    const int left = area.width() * i / count, right = area.width() * (i + 1) / count;
    tiled[static_cast<size_t>(i)]->setGeometry(left, 0, right - left, area.height());
  }
  m_pWindow->setUpdatesEnabled(true);
}

void CMainFrame::CloseChild(CChildFrame* pChild) {
  if (pChild == nullptr) return;
  QMdiSubWindow* sub = pChild->GetSubWindow();
  if (sub == nullptr) {
    pChild->OnClose();
    return;
  }
  sub->close();  // the window's close event closes the frame
}

void CMainFrame::OnChildClosed(CChildFrame* pChild) {
  if (MDIGetActive() == pChild) MDIActivate(nullptr);
  for (auto it = m_children.begin(); it != m_children.end(); ++it)
    if (it->get() == pChild) {
      std::unique_ptr<CChildFrame> gone = std::move(*it);
      m_children.erase(it);
      break;
    }
  if (!m_bClosing && m_pArea != nullptr && m_pArea->activeSubWindow() != nullptr)
    OnChildActivated(m_pArea->activeSubWindow());
}

void CMainFrame::SetMessageText(LPCSTR lpszText) {
  if (m_pWindow == nullptr) return;
  const QString text = Text(lpszText);
  m_pWindow->statusBar()->showMessage(text);
  const unsigned serial = ++m_nMessageSerial;
  QPointer<QMainWindow> window = m_pWindow;
  QTimer::singleShot(std::max(0, m_nMessageHoldMs), m_pWindow, [this, window, serial, text] {
    if (window == nullptr || serial != m_nMessageSerial) return;
    static_cast<dravelin_qt::MainWindow*>(window.data())->GiveWay(text, Text(GetIdleMessage()));
  });
}

CString CMainFrame::GetIdleMessage() const {
  if (CRoCommandManager* manager = roGetCommandManager())
    if (CRoCommand* command = manager->GetActiveCommand())
      if (LPCSTR status = command->GetStatusString(); status != nullptr && *status != 0) return status;
  return CString(dravelin::TextStatusReady());
}

bool CMainFrame::MayCloseNow() {
  if (brask::ui::InModalLoop()) return false;
  for (const auto& child : m_children)
    if (auto* doc = child->GetView() ? dynamic_cast<CViewerEXEDoc*>(child->GetView()->GetDocument()) : nullptr;
        doc != nullptr && !CRoFigHold::AskToLetGo(doc->GetFig()))
      return false;
  return true;
}

BOOL CMainFrame::OnClose() {
  if (m_bClosing) return TRUE;
  // Nothing is freed under a dialog's loop or a drawing in use: the close
  // (the program's end when its last client left) waits for them.
  if (!MayCloseNow()) {
    if (!m_bCloseWaits && m_pWindow != nullptr) {
      m_bCloseWaits = true;
      QTimer::singleShot(250, m_pWindow, [this] {
        m_bCloseWaits = false;
        m_pWindow->close();
      });
    }
    return FALSE;
  }
  // Closing the window offers each modified drawing for saving first. With
  // nobody to ask (the program's last client left), each goes to a recovery
  // copy instead; one that cannot be written keeps the program running.
  if (auto* window = static_cast<dravelin_qt::MainWindow*>(m_pWindow); window != nullptr && window->inClose) {
    const bool userThere = AfxOleGetUserCtrl();
    std::vector<CViewerEXEDoc*> asked;
    for (const auto& child : m_children)
      if (auto* doc = child->GetView() ? dynamic_cast<CViewerEXEDoc*>(child->GetView()->GetDocument()) : nullptr;
          doc != nullptr && std::find(asked.begin(), asked.end(), doc) == asked.end()) {
        asked.push_back(doc);
        if (userThere ? !doc->SaveModified() : !KeepRecoveryCopy(doc)) return FALSE;
      }
  }
  m_bClosing = true;
  CRoCommandManager* manager = roGetCommandManager();
  manager->TerminateAll();
  while (!m_children.empty()) m_children.back()->OnClose();
  SaveLayout();
  manager->OnDestroyFrame(this);
  manager->RemoveFrame(this);
  return TRUE;
}

bool CMainFrame::KeepRecoveryCopy(CViewerEXEDoc* pDoc) {
  if (pDoc == nullptr || !pDoc->IsModified()) return true;
  const CString name = pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName();
  const CString copy = pDoc->SaveRecoveryCopy();
  CString line;
  if (copy.IsEmpty())
    line.Format(dravelin::TextRecoveryCopyFailed(), name.GetString());
  else
    line.Format(dravelin::TextRecoveryCopySaved(), name.GetString(), copy.GetString());
  std::fprintf(stderr, "%s\n", brask::Cp932ToUtf8(line.GetString()).c_str());
  std::fflush(stderr);
  return !copy.IsEmpty();
}

BOOL CMainFrame::OnCommand(UINT nID) {
  switch (nID) {
    case ID_FILE_CLOSE:
      if (auto* child = static_cast<CChildFrame*>(MDIGetActive())) CloseChild(child);
      return TRUE;
    case ID_APP_EXIT:
      if (m_pWindow) m_pWindow->close();
      return TRUE;
    default:
      break;
  }
  // A docking pane that holds the keyboard focus takes its own commands first.
  if (m_pSystem != nullptr)
    if (CRoControlBar* bar = roControlBarOf(QApplication::focusWidget()))
      if (HWND pane = m_pSystem->Handle(roControlBarBody(bar));
          pane != nullptr && m_pSystem->SendMessage(pane, WM_COMMAND, nID, 0) != 0)
        return TRUE;
  auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp());
  return app != nullptr && app->OnCommand(nID);
}

// ---------------------------------------------------------------------------
// CChildFrame

CChildFrame::CChildFrame(CMainFrame* pMainFrame) : m_pMainFrame(pMainFrame) { m_pParentFrame = pMainFrame; }

CChildFrame::~CChildFrame() {
  CAutBound::Forget(static_cast<CFrameWnd*>(this));
  if (auto* sub = static_cast<dravelin_qt::ChildWindow*>(m_pSub)) {
    sub->Forget();
    delete sub;
  }
}

BOOL CChildFrame::Create(CViewerEXEDoc* pDoc, brask::ui::QtWindowSystem* pSystem) {
  QMdiArea* area = m_pMainFrame->GetMdiArea();
  if (area == nullptr) return FALSE;
  auto* sub = new dravelin_qt::ChildWindow(this);
  // Set on the window itself: a sub-window's title bar does not take the frame's icon.
  sub->setWindowIcon(m_pMainFrame->GetWindow()->windowIcon());
  m_pSub = sub;
  // Once the window and its views are gone, the heap's free pages go back to
  // the system: a drawing's images are large and the heap keeps them else.
  QObject::connect(sub, &QObject::destroyed, m_pMainFrame->GetWindow(), [] {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }, Qt::QueuedConnection);
  m_pView = NewView();
  if (m_pView == nullptr) return FALSE;
  pDoc->AddView(m_pView.get());
  if (!m_pView->Create(this, sub, pSystem)) {
    pDoc->RemoveView(m_pView.get());
    return FALSE;
  }
  sub->setWidget(m_pView->GetWidget());
  area->addSubWindow(sub);
  m_hWnd = pSystem->Attach(sub);
  SetActiveView(m_pView.get());
  roGetCommandManager()->OnCreateViewFrame(this, this);
  roGetCommandManager()->OnCreateView(m_pView.get());
  m_pView->UpdateFrameTitle();
  sub->showMaximized();
  return m_hWnd != nullptr;
}

std::unique_ptr<CViewerEXEView> CChildFrame::NewView() { return std::make_unique<CViewerEXEView>(); }

void CChildFrame::SetWindowText(LPCSTR lpszText) {
  CFrameWnd::SetWindowText(lpszText);
  if (m_pSub) m_pSub->setWindowTitle(Text(lpszText));
}

BOOL CChildFrame::CanClose() {
  auto* doc = m_pView ? dynamic_cast<CViewerEXEDoc*>(m_pView->GetDocument()) : nullptr;
  return doc == nullptr || doc->GetViewCount() > 1 || (doc->CanFreeFig() && doc->SaveModified());
}

void CChildFrame::OnClose() {
  CRoCommandManager* manager = roGetCommandManager();
  if (CViewerEXEView* view = m_pView.get()) {
    CDocument* doc = view->GetDocument();
    auto* viewerDoc = dynamic_cast<CViewerEXEDoc*>(doc);
    // The last view closes its document while it still shows the drawing, so
    // that whoever hears of the closing can still find the drawing by it.
    const bool last = viewerDoc != nullptr && doc->GetViewCount() == 1 && doc->GetView(0) == view;
    if (last) viewerDoc->OnCloseDocument();
    manager->OnDestroyView(view);
    view->DetachFromViewCtrl();
    if (viewerDoc != nullptr) {
      doc->RemoveView(view);
      if (doc->GetViewCount() == 0) {
        if (!last) viewerDoc->OnCloseDocument();
        if (CDocTemplate* t = doc->GetDocTemplate()) t->RemoveDocument(doc);
        delete doc;
      }
    }
  }
  manager->OnDestroyViewFrame(this);
  m_pMainFrame->OnChildClosed(this);  // deletes this frame
}

// ---------------------------------------------------------------------------
// CViewerEXEView

namespace {
std::function<void(CViewerEXEView*)>& ViewPaintObserver() {
  static std::function<void(CViewerEXEView*)> observer;
  return observer;
}
}  // namespace

void CViewerEXEView::SetPaintObserver(std::function<void(CViewerEXEView*)> observer) {
  ViewPaintObserver() = std::move(observer);
}

CViewerEXEView::CViewerEXEView() = default;

CViewerEXEView::~CViewerEXEView() {
  m_pDraw.reset();
  CAutBound::Forget(static_cast<CView*>(this));
  if (auto* widget = static_cast<dravelin_qt::ViewWidget*>(m_pWidget)) widget->Forget();
}

BOOL CViewerEXEView::Create(CChildFrame* pFrame, QWidget* pParentWidget, brask::ui::QtWindowSystem* pSystem) {
  m_pFrame = pFrame;
  m_pParentFrame = pFrame;
  auto* widget = new dravelin_qt::ViewWidget(this, pParentWidget);
  widget->SetWindowSystem(pSystem);
  widget->resize(640, 480);
  m_pWidget = widget;
  m_hWnd = pSystem->Attach(widget);
  return m_hWnd != nullptr && AttachToViewCtrl();
}

void CViewerEXEView::UpdateFrameTitle() {
  auto* doc = dynamic_cast<CViewerEXEDoc*>(GetDocument());
  if (m_pFrame == nullptr || doc == nullptr) return;
  const CString title = doc->GetFrameTitle();
  CString shown;
  m_pFrame->GetWindowText(shown);
  if (shown != title) m_pFrame->SetWindowText(title);
}

void CViewerEXEView::Redraw() {
  m_bDirty = true;
  if (m_pWidget) m_pWidget->update();
}

void CViewerEXEView::OnPaintWidget() {
  if (m_pWidget == nullptr || m_hWnd == nullptr) return;
  dravelin::view_draw_turn::TakeForUi();
  RECT invalid{};
  // The finished image takes the whole window, unless the view changed since.
  const bool settle = m_pDraw != nullptr && m_pDraw->swap && !m_bDirty && !::GetUpdateRect(m_hWnd, &invalid, FALSE);
  if (settle)
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  else if (m_pDraw != nullptr)
    m_pDraw->swap = false;
  const bool drawn = m_bDirty || ::GetUpdateRect(m_hWnd, &invalid, FALSE);
  if (!m_bDirty && ::GetUpdateRect(m_hWnd, &invalid, FALSE)) {
    // What the drawing's views invalidated (a new area, a redraw) is drawn again.
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc) {
      OnDraw(dc);
      ::EndPaint(m_hWnd, &ps);
    }
  } else if (m_bDirty) {
    HDC dc = ::GetDC(m_hWnd);
    if (dc) {
      OnDraw(dc);
      ::ReleaseDC(m_hWnd, dc);
    }
    m_bDirty = false;
  }
  brask::ui::PaintWindowSurface(m_pWidget, m_hWnd, m_pWidget->rect());
  if (settle) ++m_nSettledCount;
  if (drawn && IsDrawInBackground()) dravelin::view_draw_turn::NoteFrame(settle);
  ++m_nPaintCount;
  if (ViewPaintObserver()) ViewPaintObserver()(this);
}

// ---------------------------------------------------------------------------
// The about box and the rest

int CAboutDlg::DoModal() {
  QDialog dialog(m_pParent);
  dialog.setWindowTitle(Text(dravelin::TextAboutTitle()));
  auto* layout = new QVBoxLayout(&dialog);
  const DWORD ms = CRoFigManager::GetKernelFileVersionMS();
  CString version;
  version.Format("%u.%u", static_cast<unsigned>(HIWORD(ms)), static_cast<unsigned>(LOWORD(ms)));
  CString line;
  line.Format(dravelin::TextAboutVersion(), dravelin::TextProductName(), version.GetString());
  layout->addWidget(new QLabel(Text(line), &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.setObjectName("CAboutDlg");
  dialog.exec();
  return IDOK;
}

namespace dravelin {

std::shared_ptr<void> InstallIdleHook(std::function<void()> onIdle) {
  if (QAbstractEventDispatcher::instance() == nullptr) return nullptr;
  // Idle processing uses the drawing: it runs while the UI thread still holds
  // the turn, before the drawing threads get it.
  auto* id = new uint64_t(dravelin::view_draw_turn::AddIdle(std::move(onIdle)));
  return std::shared_ptr<void>(id, [](void* p) {
    auto* i = static_cast<uint64_t*>(p);
    dravelin::view_draw_turn::RemoveIdle(*i);
    delete i;
  });
}

void ShowAboutBox(CMainFrame* pMainFrame) {
  CAboutDlg dialog(pMainFrame ? pMainFrame->GetWindow() : nullptr);
  dialog.DoModal();
}

void ShowMainWindow(CMainFrame* pMainFrame) {
  if (pMainFrame != nullptr) pMainFrame->ShowWindowAsLeft();
}

}  // namespace dravelin
