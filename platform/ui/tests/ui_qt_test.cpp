// Tests platform/ui/uiqt.cpp.
// The Qt window system: menus built from the menu model with their updates,
// and a view widget showing XOR feedback drawn on its overlay.
// Qt headers first: the Windows macros must never precede them.
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QDateTime>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <QImage>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MetafileRecords.h"
#include "QtTestApp.h"
#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "win/codepage.h"
#include "ui/uiclipboard.h"
#include "win/winglobal.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "ui/uiprogress.h"
#include "ui/uiqt.h"
#include "ole/olecall.h"

// Qt's font database keeps fontconfig's caches for the life of the process
// once a menu has drawn its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace ui_qt_test {

QApplication& App() { return brask_test::QtTestApp(); }

// This file's literals are UTF-8; the menu model takes code page 932.
std::string Sjis(const char* utf8) { return brask::Utf8ToCp932(utf8); }

class QtUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    system_ = std::make_unique<brask::ui::QtWindowSystem>();
    previous_ = brask::ui::Install(system_.get());
    system_->SetDispatch([this](const MSG& msg) {
      if (msg.message == WM_COMMAND) posted_.push_back(msg.wParam);
    });
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    system_.reset();
  }
  std::unique_ptr<brask::ui::QtWindowSystem> system_;
  brask::ui::WindowSystem* previous_ = nullptr;
  std::vector<WPARAM> posted_;
};

// Enter answers a message box with the button its style makes the default,
// so a question whose safe answer is the second button is not confirmed by
// a key pressed out of habit.
TEST_F(QtUiTest, EnterAnswersAMessageBoxWithItsDefaultButton) {
  struct Case {
    UINT style;
    int answer;
  } const cases[] = {
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // a default the box lacks is the first button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(system_->MessageBox(nullptr, Sjis("上書きしますか?").c_str(), nullptr, c.style | MB_ICONQUESTION),
              c.answer);
  }
}

// A modal dialog, a message box and a pop-up menu each run a modal loop;
// a modeless window does not.
TEST_F(QtUiTest, ModalDialogsBoxesAndMenusCountAsModalLoops) {
  EXPECT_FALSE(brask::ui::InModalLoop());
  QWidget modeless;
  modeless.show();
  EXPECT_FALSE(brask::ui::InModalLoop());
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"a modal dialog", [] {
         QDialog dialog;
         QTimer::singleShot(0, &dialog, [&dialog] {
           EXPECT_TRUE(brask::ui::InModalLoop());
           dialog.accept();
         });
         dialog.exec();
       }},
      {"a message box", [this] {
         QTimer::singleShot(0, [] {
           EXPECT_TRUE(brask::ui::InModalLoop());
           if (QWidget* box = QApplication::activeModalWidget()) box->close();
         });
         system_->MessageBox(nullptr, Sjis("確認").c_str(), nullptr, MB_OK);
       }},
      {"a pop-up menu", [] {
         QMenu menu;
         menu.addAction(QStringLiteral("item"));
         QTimer::singleShot(0, &menu, [&menu] {
           EXPECT_TRUE(brask::ui::InModalLoop());
           menu.close();
         });
         menu.exec(QPoint(10, 10));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    EXPECT_FALSE(brask::ui::InModalLoop());
  }
}

// A shown progress window runs a modal loop but is no dialog for outside
// clients: their calls wait their turn instead of being refused as busy. A
// box over it is a dialog again.
TEST_F(QtUiTest, AProgressWindowIsNoDialogForClients) {
  const std::string busy = Sjis("ダイアログを表示中のため実行できません。");
  auto refusal = [] {
    brask::CClientCall call;
    const char* text = brask::ClientCallRefusal(true);
    return text != nullptr ? std::string(text) : std::string();
  };
  EXPECT_FALSE(brask::ClientCallsWait());
  brask::ui::ProgressWindow progress("load", 100, 40, {{1, brask::ui::ProgressWindow::kButton, 0, 20, 50, 14, "stop"}});
  bool checked = false;
  progress.RunModal([&] {
    EXPECT_TRUE(progress.IsShown());
    EXPECT_TRUE(brask::ui::InModalLoop());
    EXPECT_FALSE(brask::ui::InDialogLoop());
    EXPECT_TRUE(brask::ClientCallsWait());
    EXPECT_EQ(refusal(), "");
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        EXPECT_TRUE(brask::ui::InDialogLoop());
        EXPECT_FALSE(brask::ClientCallsWait());
        EXPECT_EQ(refusal(), busy);
        box->close();
      }
    });
    system_->MessageBox(nullptr, Sjis("確認").c_str(), nullptr, MB_OK);
    EXPECT_TRUE(brask::ClientCallsWait());
    checked = true;
    progress.EndModal(1);
  });
  EXPECT_TRUE(checked);
  EXPECT_FALSE(brask::ClientCallsWait());
  EXPECT_FALSE(brask::ui::InModalLoop());
}

TEST_F(QtUiTest, QtsOwnFileDialogShowsJapaneseTexts) {
  // The window system gives Qt's own widgets their Japanese texts: labels,
  // buttons, tool tips and the file list's column headers.
  QFileDialog dlg;
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setDirectory(QDir::tempPath());
  dlg.show();
  QApplication::processEvents();
  const QRegularExpression latin("[A-Za-z]{2,}");
  std::vector<std::string> shown;
  for (QLabel* label : dlg.findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) shown.push_back(label->text().toStdString());
  for (QPushButton* button : dlg.findChildren<QPushButton*>())
    if (button->isVisible()) shown.push_back(button->text().toStdString());
  for (QToolButton* button : dlg.findChildren<QToolButton*>())
    if (button->isVisible() && !button->toolTip().isEmpty()) shown.push_back(button->toolTip().toStdString());
  auto* details = dlg.findChild<QTreeView*>("treeView");
  ASSERT_NE(details, nullptr);
  for (int c = 0; c < details->model()->columnCount(); ++c)
    shown.push_back(details->model()->headerData(c, Qt::Horizontal).toString().toStdString());
  ASSERT_GE(shown.size(), 8u);
  for (const std::string& text : shown)
    EXPECT_FALSE(latin.match(QString::fromStdString(text)).hasMatch()) << text;
  EXPECT_NE(std::find(shown.begin(), shown.end(), "ファイル名(&N):"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "キャンセル"), shown.end());
}

TEST_F(QtUiTest, FileDialogTypesComeFromTheExtensionAlone) {
  // Two pictures and a drawing holding a picture's bytes: the type column
  // names each by its extension and never reads a file.
  QTemporaryDir dir(QDir::tempPath() + "/types-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QByteArray png("\x89PNG\r\n\x1a\n", 8);
  for (const char* name : {"a.png", "b.PNG", "c.zpw"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QFileDialog dlg(nullptr, QString(), dir.path());
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  brask::ui::UseTypesByExtension(&dlg);
  dlg.setDirectory(dir.path());
  auto* model = dlg.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex root = model->index(dir.path());
  QElapsedTimer clock;
  clock.start();
  while (model->rowCount(root) < 4 && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(model->rowCount(root), 4);
  auto typeOf = [&](const char* name) { return model->type(model->index(dir.filePath(name))).toStdString(); };
  const QMimeDatabase mimes;
  const std::string picture = mimes.mimeTypeForName("image/png").comment().toStdString();
  EXPECT_EQ(typeOf("a.png"), picture);
  EXPECT_EQ(typeOf("b.PNG"), picture);
  EXPECT_NE(typeOf("c.zpw"), picture);
  EXPECT_FALSE(typeOf("c.zpw").empty());
  EXPECT_EQ(typeOf("sub"), QFileIconProvider().type(QFileInfo(dir.filePath("sub"))).toStdString());
  brask::ui::ForgetFileDialogFolder(&dlg);
}

// The file dialogs' date column is written the Japanese way whatever the
// process's locale: year first, no English month names.
TEST_F(QtUiTest, FileDialogsWriteDatesTheJapaneseWay) {
  QTemporaryDir dir(QDir::tempPath() + "/dates-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  {
    QFile f(dir.filePath("a.zpw"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QDateTime at(QDate(2026, 12, 25), QTime(9, 5));
  {
    QFile f(dir.filePath("a.zpw"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime));
  }
  QFileDialog dlg(nullptr, QString(), dir.path());
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  brask::ui::UseJapaneseDates(&dlg);
  dlg.setDirectory(dir.path());
  auto* files = dlg.findChild<QFileSystemModel*>();
  ASSERT_NE(files, nullptr);
  const QModelIndex root = files->index(dir.path());
  QElapsedTimer clock;
  clock.start();
  while (files->rowCount(root) < 1 && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(files->rowCount(root), 1);
  auto* tree = dlg.findChild<QTreeView*>("treeView");
  ASSERT_NE(tree, nullptr);
  const QModelIndex shown = tree->model()->index(tree->model()->index(0, 0, tree->rootIndex()).row(), 3, tree->rootIndex());
  const QString date = shown.data().toString();
  EXPECT_TRUE(date.startsWith("2026/12/25")) << date.toStdString();
  EXPECT_FALSE(date.contains("Dec")) << date.toStdString();
  EXPECT_EQ(dlg.locale().language(), QLocale::Japanese);
  brask::ui::ForgetFileDialogFolder(&dlg);
}

TEST_F(QtUiTest, MenusFromTheModelPostTheirIdsAndFollowTheirUpdates) {
  QWidget frame;
  HWND target = system_->Attach(&frame);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 40000, Sjis("開く(&O)").c_str());
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING | MF_GRAYED, 40001, Sjis("保存(&S)").c_str());
  AppendMenuA(file, MF_STRING | MF_CHECKED, 40002, Sjis("格子").c_str());
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Sjis("ファイル(&F)").c_str());
  AppendMenuA(bar, MF_STRING, 40003, Sjis("終了").c_str());

  QMenuBar menuBar;
  brask::ui::BuildQMenuBar(&menuBar, bar, target);
  QList<QAction*> top = menuBar.actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), QString::fromUtf8("ファイル(&F)"));
  QMenu* sub = top[0]->menu();
  ASSERT_NE(sub, nullptr);
  QList<QAction*> items = sub->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("開く(&O)"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_FALSE(items[2]->isEnabled());
  EXPECT_TRUE(items[3]->isChecked());
  EXPECT_EQ(brask::ui::QActionCommandID(items[0]), 40000u);
  EXPECT_EQ(brask::ui::QActionCommandID(items[1]), 0u);
  EXPECT_EQ(brask::ui::QActionCommandID(top[0]), 0u);

  // A triggered action posts its id to the target through the event loop.
  items[0]->trigger();
  top[1]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(posted_, (std::vector<WPARAM>{40000, 40003}));

  // The framework's update reaches every command action, sub-menus included.
  std::vector<UINT> asked;
  auto update = [&](CCmdUI* ui) {
    asked.push_back(ui->m_nID);
    if (ui->m_nID == 40000) ui->Enable(FALSE);
    if (ui->m_nID == 40001) ui->Enable(TRUE);
    if (ui->m_nID == 40002) ui->SetCheck(0);
    if (ui->m_nID == 40003) ui->SetText(Sjis("閉じる").c_str());
  };
  QMenu popup;
  brask::ui::BuildQMenu(&popup, bar, target, update);
  brask::ui::UpdateQMenu(&popup, update);
  EXPECT_EQ(asked, (std::vector<UINT>{40000, 40001, 40002, 40003}));
  QList<QAction*> updated = popup.actions()[0]->menu()->actions();
  EXPECT_FALSE(updated[0]->isEnabled());
  EXPECT_TRUE(updated[2]->isEnabled());
  EXPECT_FALSE(updated[3]->isChecked());
  EXPECT_EQ(popup.actions()[1]->text(), QString::fromUtf8("閉じる"));
  // Showing a menu refreshes it first.
  asked.clear();
  emit popup.aboutToShow();
  EXPECT_EQ(asked.size(), 4u);
  DestroyMenu(bar);
}

TEST_F(QtUiTest, PopupsOfEveryItemCountBecomeSubMenus) {
  // A popup's state carries its item count in bits 8 and up; 8 and 9 items set the separator bit.
  const int counts[] = {0, 1, 7, 8, 9, 16};
  HMENU bar = CreateMenu();
  for (int n : counts) {
    HMENU popup = CreatePopupMenu();
    for (int k = 0; k < n; ++k) AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(41000 + k), "x");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), std::to_string(n).c_str());
  }
  QMenuBar menuBar;
  brask::ui::BuildQMenuBar(&menuBar, bar, nullptr);
  QList<QAction*> top = menuBar.actions();
  ASSERT_EQ(top.size(), static_cast<int>(std::size(counts)));
  for (int i = 0; i < top.size(); ++i) {
    SCOPED_TRACE(counts[i]);
    EXPECT_FALSE(top[i]->isSeparator());
    ASSERT_NE(top[i]->menu(), nullptr);
    EXPECT_EQ(top[i]->menu()->actions().size(), counts[i]);
  }
  DestroyMenu(bar);
}

TEST_F(QtUiTest, ToolBarActionsTakeTheUpdatesOfTheirIds) {
  QToolBar bar;
  QAction* on = bar.addAction("on");
  on->setData(QVariant::fromValue(40010u));
  bar.addSeparator();
  QAction* off = bar.addAction("off");
  off->setData(QVariant::fromValue(40011u));
  std::vector<UINT> asked;
  brask::ui::UpdateQActions(&bar, [&](CCmdUI* ui) {
    asked.push_back(ui->m_nID);
    ui->Enable(ui->m_nID == 40010);
    ui->SetCheck(ui->m_nID == 40010 ? 1 : 0);
  });
  EXPECT_EQ(asked, (std::vector<UINT>{40010, 40011}));
  EXPECT_TRUE(on->isEnabled());
  EXPECT_TRUE(on->isChecked());
  EXPECT_FALSE(off->isEnabled());
  EXPECT_FALSE(off->isChecked());
}

TEST_F(QtUiTest, ViewWidgetShowsXorFeedbackOfItsOverlay) {
  QWidget view;
  view.resize(40, 30);
  HWND h = system_->AttachView(&view);
  ASSERT_NE(h, nullptr);
  view.show();
  // The surface follows the widget's size.
  view.resize(50, 40);
  QApplication::processEvents();
  RECT rc{};
  ASSERT_TRUE(GetClientRect(h, &rc));
  EXPECT_EQ(rc.right, 50);
  EXPECT_EQ(rc.bottom, 40);

  auto drawCross = [&] {
    HDC dc = brask::GetOverlayDC(h);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    int rop = SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 0, 10, nullptr);
    LineTo(dc, 50, 10);
    SetROP2(dc, rop);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(h, dc);
    system_->FlushUpdates();
    QApplication::processEvents();
  };
  auto pixel = [&](int x, int y) { return view.grab().toImage().pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(pixel(5, 10), 0xFFFFFFu);  // white back buffer
  drawCross();
  EXPECT_EQ(pixel(5, 10), 0x000000u);  // white XOR white
  EXPECT_EQ(pixel(5, 20), 0xFFFFFFu);
  drawCross();                          // drawn twice: gone
  EXPECT_EQ(pixel(5, 10), 0xFFFFFFu);
}

// A view's widget shows the colours of its surface as they are, red, green
// and blue each in its place, with exclusive-or drawing over them, at each size.
TEST_F(QtUiTest, ViewWidgetShowsTheColoursOfItsSurface) {
  QWidget view;
  HWND h = system_->AttachView(&view);
  ASSERT_NE(h, nullptr);
  view.show();
  for (const QSize size : {QSize(45, 31), QSize(30, 40), QSize(45, 31)}) {
    view.resize(size);
    QApplication::processEvents();
    HDC dc = GetDC(h);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) SetPixel(dc, x, y, RGB(x * 5, y * 6, (x * 7 + y * 3) & 0xFF));
    ReleaseDC(h, dc);
    HDC ov = brask::GetOverlayDC(h);
    for (int x = 0; x < size.width(); ++x) SetPixel(ov, x, 7, RGB(0x30, 0x0F, 0xC0));
    ReleaseDC(h, ov);
    system_->FlushUpdates();
    QApplication::processEvents();
    int w = 0, ht = 0;
    const COLORREF* shown = brask::ComposeWindow(h, &w, &ht);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(w, size.width());
    const QImage grabbed = view.grab().toImage();
    int wrong = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF c = shown[y * w + x];
        if (grabbed.pixel(x, y) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height();
    EXPECT_EQ(shown[7 * w + 2], RGB(10, 42, 35) ^ RGB(0x30, 0x0F, 0xC0));
  }
}

// UpdateWindow paints the window's widget before it returns, painting
// what was invalidated; with nothing pending it paints nothing.
TEST_F(QtUiTest, UpdateWindowPaintsTheWidgetAtOnce) {
  struct Painted : QWidget {
    HWND h = nullptr;
    int paints = 0;
    void paintEvent(QPaintEvent*) override {
      ++paints;
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(h, &ps)) {
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, &ps);
      }
    }
  } widget;
  widget.resize(40, 30);
  widget.h = system_->Attach(&widget);
  ASSERT_NE(widget.h, nullptr);
  widget.show();
  QApplication::processEvents();
  const int before = widget.paints;
  ASSERT_TRUE(UpdateWindow(widget.h));
  EXPECT_EQ(widget.paints, before) << "nothing pending";
  const RECT part{2, 3, 12, 13};
  ASSERT_TRUE(InvalidateRect(widget.h, &part, FALSE));
  ASSERT_TRUE(UpdateWindow(widget.h));
  EXPECT_EQ(widget.paints, before + 1) << "painted before UpdateWindow returned";
  RECT rc;
  EXPECT_FALSE(GetUpdateRect(widget.h, &rc, FALSE));
  HDC dc = GetDC(widget.h);
  EXPECT_EQ(brask::GetDCPixels(dc, nullptr, nullptr)[3 * 40 + 2] & 0xFFFFFF, 0u);
  ReleaseDC(widget.h, dc);
}

// A window ends with its widget: its surface (back buffer and overlay) is
// released, whether the widget is deleted itself or with its parent, and
// its handle names nothing afterwards.
TEST_F(QtUiTest, AWindowsSurfaceGoesWithItsWidget) {
  auto* frame = new QWidget;
  frame->resize(300, 200);
  auto* view = new QWidget(frame);
  view->resize(280, 180);
  auto* alone = new QWidget;
  alone->resize(100, 100);
  const HWND hFrame = system_->Attach(frame);
  const HWND hView = system_->AttachView(view);
  const HWND hAlone = system_->Attach(alone);
  ASSERT_TRUE(hFrame != nullptr && hView != nullptr && hAlone != nullptr);
  ASSERT_NE(system_->SetTimer(hView, 7, 10), 0u);
  RECT rc{};
  for (HWND h : {hFrame, hView, hAlone}) ASSERT_TRUE(GetClientRect(h, &rc));

  delete alone;
  EXPECT_FALSE(GetClientRect(hAlone, &rc));
  EXPECT_EQ(brask::ComposeWindow(hAlone, nullptr, nullptr), nullptr);
  EXPECT_TRUE(GetClientRect(hFrame, &rc)) << "other windows stay";

  delete frame;  // the view goes with it
  for (HWND h : {hFrame, hView}) {
    EXPECT_FALSE(GetClientRect(h, &rc));
    EXPECT_EQ(GetDC(h), nullptr);
    EXPECT_FALSE(system_->IsWindow(h));
  }
  EXPECT_FALSE(system_->PostMessage(hView, WM_USER, 0, 0));
  QTest::qWait(30);  // the view's timer died with it
}

TEST_F(QtUiTest, PopupMenuReturnsOrPostsTheChosenId) {
  QWidget owner;
  HWND h = system_->Attach(&owner);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 47001, Sjis("削除").c_str());
  AppendMenuA(menu, MF_STRING, 47002, Sjis("複写").c_str());
  // Chooses the item with that id in the popup once it is open.
  auto choose = [](UINT id) {
    QTimer::singleShot(0, [id] {
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!open) return;
      for (QAction* a : open->actions())
        if (brask::ui::QActionCommandID(a) == id) open->setActiveAction(a);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(open, &enter);
    });
  };
  choose(47002);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, h, nullptr), 47002);
  QApplication::processEvents();
  EXPECT_TRUE(posted_.empty());
  choose(47001);
  EXPECT_NE(TrackPopupMenu(menu, 0, 10, 10, 0, h, nullptr), 0);
  QApplication::processEvents();
  EXPECT_EQ(posted_, (std::vector<WPARAM>{47001}));
  DestroyMenu(menu);
}

// Keys, buttons and the wheel reach the framework's pre-translation (and so
// the frame's accelerators: Esc, the arrows, Ctrl+A and the wheel are all
// keys there) only from the frame and its views and panes. A popup menu, a
// dialog, a Qt dialog and an editor keep theirs, also inside the frame.
class QtInputRoutingTest : public QtUiTest {
 protected:
  void SetUp() override {
    QtUiTest::SetUp();
    frame_ = std::make_unique<QMainWindow>();
    view_ = new QWidget;
    view_->setFocusPolicy(Qt::StrongFocus);
    frame_->setCentralWidget(view_);
    frame_->resize(400, 300);
    hFrame_ = system_->Attach(frame_.get());
    hView_ = system_->Attach(view_);
    frame_->show();
    // As the accelerators would: every key press, character and wheel turn is taken.
    system_->SetPreTranslate([this](MSG& m) {
      offered_.push_back(m.message);
      return m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_MOUSEWHEEL ||
             m.message == WM_RBUTTONDOWN;
    });
  }
  void TearDown() override {
    frame_.reset();
    QtUiTest::TearDown();
  }
  bool Offered(UINT message) const { return std::count(offered_.begin(), offered_.end(), message) > 0; }
  // Once a popup menu is open: presses Down the number of times, notes the
  // item then highlighted, presses Escape and notes whether that closed the
  // menu (closing it otherwise, so that no test waits on it).
  struct MenuKeys {
    UINT highlighted = 0;
    bool closedByEscape = false;
  };
  static void WhenMenuOpens(int downs, MenuKeys* seen) {
    QTimer::singleShot(0, [downs, seen] {
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (open == nullptr) return;
      for (int i = 0; i < downs; ++i) QTest::keyClick(open, Qt::Key_Down);
      seen->highlighted = brask::ui::QActionCommandID(open->activeAction());
      QTest::keyClick(open, Qt::Key_Escape);
      seen->closedByEscape = !open->isVisible();
      if (!seen->closedByEscape) open->close();
    });
  }
  static void Wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  std::unique_ptr<QMainWindow> frame_;
  QWidget* view_ = nullptr;
  HWND hFrame_ = nullptr, hView_ = nullptr;
  std::vector<UINT> offered_;
};

TEST_F(QtInputRoutingTest, TheViewsKeysWheelAndButtonsGoToThePreTranslationFirst) {
  QTest::keyClick(view_, Qt::Key_Escape);
  EXPECT_TRUE(Offered(WM_KEYDOWN));
  Wheel(view_, -120);
  EXPECT_TRUE(Offered(WM_MOUSEWHEEL));
  QTest::mousePress(view_, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
  EXPECT_TRUE(Offered(WM_RBUTTONDOWN));
  QTest::mouseRelease(view_, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
}

TEST_F(QtInputRoutingTest, APopupMenuOfTheViewTakesItsArrowsAndEscape) {
  HMENU menu = CreatePopupMenu();
  for (UINT id : {47001u, 47002u, 47003u}) AppendMenuA(menu, MF_STRING, id, "x");
  MenuKeys seen;
  WhenMenuOpens(2, &seen);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, hView_, nullptr), 0);
  DestroyMenu(menu);
  EXPECT_EQ(seen.highlighted, 47002u) << "Down twice moves the highlight to the second item";
  EXPECT_TRUE(seen.closedByEscape);
  EXPECT_TRUE(offered_.empty());
}

// Escape closes a menu of the menu bar, so the next click on another title
// opens that menu instead of closing this one.
TEST_F(QtInputRoutingTest, AMenuOfTheMenuBarClosesOnEscape) {
  QMenu* menu = frame_->menuBar()->addMenu("m");
  menu->addAction("a");
  MenuKeys seen;
  WhenMenuOpens(0, &seen);
  menu->exec(frame_->mapToGlobal(QPoint(5, 25)));
  EXPECT_TRUE(seen.closedByEscape);
  EXPECT_TRUE(offered_.empty());
}

TEST_F(QtInputRoutingTest, DialogsAndEditorsKeepTheirKeysAndWheel) {
  QDialog dialog(frame_.get());
  auto* layout = new QVBoxLayout(&dialog);
  auto* tree = new QTreeWidget;
  for (const char* name : {"a", "b", "c"}) new QTreeWidgetItem(tree, QStringList(name));
  tree->setCurrentItem(tree->topLevelItem(0));
  auto* edit = new QLineEdit("old.zpw");
  auto* combo = new QComboBox;
  combo->addItems({"1", "2", "3"});
  auto* list = new QListWidget;
  for (int i = 0; i < 200; ++i) list->addItem(QString::number(i));
  for (QWidget* w : std::initializer_list<QWidget*>{tree, edit, combo, list}) layout->addWidget(w);
  dialog.resize(300, 400);
  dialog.show();
  auto* paneEdit = new QLineEdit("pane", frame_.get());  // an editor inside the frame itself
  paneEdit->show();
  QApplication::processEvents();

  const struct {
    const char* what;
    std::function<void()> input;
    std::function<bool()> taken;
  } cases[] = {
      {"Down moves the dialog's tree", [&] { QTest::keyClick(tree, Qt::Key_Down); },
       [&] { return tree->currentItem() == tree->topLevelItem(1); }},
      {"Ctrl+A and typing replace the dialog's text",
       [&] {
         QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(edit, "new");
       },
       [&] { return edit->text() == "new"; }},
      {"Ctrl+A and typing replace an editor's text in the frame",
       [&] {
         QTest::keyClick(paneEdit, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(paneEdit, "b");
       },
       [&] { return paneEdit->text() == "b"; }},
      {"F4 opens the dialog's drop-down", [&] { QTest::keyClick(combo, Qt::Key_F4); },
       [&] {
         const bool open = combo->view()->isVisible();
         combo->hidePopup();
         return open;
       }},
      {"the wheel scrolls the dialog's list", [&] { Wheel(list->viewport(), -360); },
       [&] { return list->verticalScrollBar()->value() > 0; }},
      {"Escape closes the dialog", [&] { QTest::keyClick(tree, Qt::Key_Escape); }, [&] { return !dialog.isVisible(); }},
  };
  for (const auto& c : cases) {
    offered_.clear();
    c.input();
    QApplication::processEvents();
    EXPECT_TRUE(c.taken()) << c.what;
    EXPECT_TRUE(offered_.empty()) << c.what << ": message " << (offered_.empty() ? 0 : offered_.front());
  }
}

TEST_F(QtInputRoutingTest, AQtDialogAndItsContextMenuCloseOnEscape) {
  QFileDialog files(frame_.get());
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setDirectory(QDir::tempPath());
  files.show();
  QApplication::processEvents();
  auto* names = files.findChild<QListView*>("listView");
  ASSERT_NE(names, nullptr);
  MenuKeys seen;
  WhenMenuOpens(0, &seen);
  QMenu context(names);
  context.addAction("x");
  context.exec(names->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(seen.closedByEscape);
  QTest::keyClick(names, Qt::Key_Escape);
  EXPECT_FALSE(files.isVisible());
  EXPECT_TRUE(offered_.empty());
}

TEST_F(QtUiTest, TheWindowUnderThePointerShowsThePointerShapeThatIsSet) {
  QWidget view, other;
  view.resize(20, 20);
  other.resize(20, 20);
  ASSERT_NE(system_->AttachView(&view), nullptr);
  const HWND hOther = system_->Attach(&other);
  // The pointer moves over the view.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &move);
  brask::IconImage image;
  image.width = 3;
  image.height = 2;
  image.hotspot = POINT{1, 1};
  image.colors.assign(6, RGB(255, 0, 0));
  image.mask = {0, 1, 0, 0, 0, 1};
  HICON icon = brask::CreateIconFromImage(image);
  ASSERT_NE(icon, nullptr);
  SetCursor(icon);
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
  QImage shown = view.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.width(), 3);
  EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 0);  // the mask shows through
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(view.cursor().hotSpot(), QPoint(1, 1));
  EXPECT_EQ(other.cursor().shape(), Qt::ArrowCursor);
  // The same shape set again while the pointer is over the other window reaches that one.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&other, &enter);
  SetCursor(icon);
  EXPECT_EQ(other.cursor().shape(), Qt::BitmapCursor);
  SetCursor(nullptr);
  EXPECT_EQ(other.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
  // The window holding the capture gets it wherever the pointer is.
  SetCapture(hOther);
  QApplication::sendEvent(&view, &move);
  SetCursor(icon);
  EXPECT_EQ(other.cursor().shape(), Qt::BitmapCursor);
  ReleaseCapture();
  SetCursor(nullptr);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  DestroyIcon(icon);
}

// Only a checked item carries a mark (no empty boxes before the others), and
// command items show the image bound to their id.
TEST_F(QtUiTest, MenusMarkOnlyCheckedItemsAndShowCommandImages) {
  // Two cells of 16 x 15: red, and light grey (which shows through).
  HBITMAP strip = CreateBitmap(32, 15, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), grey = CreateSolidBrush(RGB(192, 192, 192));
  RECT left{0, 0, 16, 15}, right{16, 0, 32, 15};
  FillRect(dc, &left, red);
  FillRect(dc, &right, grey);
  SelectObject(dc, old);
  DeleteObject(red);
  DeleteObject(grey);
  DeleteDC(dc);
  const UINT ids[] = {40102, 40103};
  SetMenuCommandImages(strip, ids, 2);
  DeleteObject(strip);

  HMENU bar = CreateMenu();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 40100, "plain");
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 40101, "checked");
  AppendMenuA(menu, MF_STRING, 40102, "imaged");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "menu");
  QMenuBar menuBar;
  QWidget frame;
  brask::ui::BuildQMenuBar(&menuBar, bar, system_->Attach(&frame));
  QList<QAction*> items = menuBar.actions()[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_FALSE(items[0]->isCheckable());
  EXPECT_TRUE(items[1]->isCheckable());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_TRUE(items[0]->icon().isNull());
  ASSERT_FALSE(items[2]->icon().isNull());
  const QImage shown = items[2]->icon().pixmap(16, 15).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);

  // The updates uncheck every item but the first, as the commands' callbacks do.
  brask::ui::UpdateQMenu(menuBar.actions()[0]->menu(), [](CCmdUI* ui) { ui->SetCheck(ui->m_nID == 40100 ? 1 : 0); });
  EXPECT_TRUE(items[0]->isCheckable());
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isCheckable());
  EXPECT_FALSE(items[2]->isCheckable());

  // An id without an image, and images dropped.
  CImageList* list = nullptr;
  EXPECT_EQ(GetMenuCommandImage(40103, &list), 1);
  EXPECT_EQ(GetMenuCommandImage(40100, &list), -1);
  SetMenuCommandImages(nullptr, nullptr, 0);
  EXPECT_EQ(GetMenuCommandImage(40102, &list), -1);
  DestroyMenu(bar);
}

// Menu items show the key that launches their command beside their text:
// the first entry of the key table for the id, and no key that an earlier
// entry takes; the mouse's pseudo keys by name. An update keeps the key.
TEST_F(QtUiTest, MenuItemsShowTheKeyThatLaunchesTheirCommand) {
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 0x24, 40200},  // Ctrl+Home
                  {FVIRTKEY | FSHIFT, 0x2D, 40201},    // Shift+Insert: 40201's
                  {FVIRTKEY | FSHIFT, 0x2D, 40202},    // ...so not 40202's
                  {0, 0x3C, 40203},                    // middle double-click
                  {FVIRTKEY, 0x1B, 40200}};            // a second key of 40200
  HACCEL table = CreateAcceleratorTableA(keys, 5);
  SetMenuCommandKeys(table);
  DestroyAcceleratorTable(table);
  HMENU menu = CreatePopupMenu();
  for (UINT id : {40200u, 40201u, 40202u, 40203u, 40204u}) AppendMenuA(menu, MF_STRING, id, "x");
  QMenu shown;
  brask::ui::BuildQMenu(&shown, menu, nullptr, [](CCmdUI* ui) {
    if (ui->m_nID == 40201) ui->SetText("y");
  });
  const QStringList expected = {"x\tCtrl+Home", "x\tShift+Insert", "x", QString::fromUtf8("x\t中ボタン ダブルクリック"), "x"};
  auto texts = [&] {
    QStringList out;
    for (QAction* a : shown.actions()) out << a->text();
    return out;
  };
  EXPECT_EQ(texts(), expected);
  brask::ui::UpdateQMenu(&shown, [](CCmdUI* ui) {
    if (ui->m_nID == 40201) ui->SetText("y");
  });
  EXPECT_EQ(texts()[1], QString("y\tShift+Insert"));
  SetMenuCommandKeys(nullptr);
  EXPECT_TRUE(GetMenuCommandKey(40200).IsEmpty());
  DestroyMenu(menu);
}

// Items with MFT_RADIOCHECK are one exclusive group of the menu: the checked
// one is set, the others are choices; plain checks stay check boxes.
TEST_F(QtUiTest, RadioCheckItemsAreTheChoicesOfOneGroup) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING | MFT_RADIOCHECK, 100, "a");
  AppendMenuA(menu, MF_STRING | MFT_RADIOCHECK | MF_CHECKED, 101, "b");
  AppendMenuA(menu, MF_STRING | MFT_RADIOCHECK, 102, "c");
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 103, "d");
  EXPECT_NE(GetMenuState(menu, 101, MF_BYCOMMAND) & MFT_RADIOCHECK, 0u);
  QMenu shown;
  brask::ui::BuildQMenu(&shown, menu, nullptr, {});
  const QList<QAction*> actions = shown.actions();
  ASSERT_EQ(actions.size(), 4);
  QActionGroup* group = actions[0]->actionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isExclusive());
  EXPECT_EQ(actions[1]->actionGroup(), group);
  EXPECT_EQ(actions[2]->actionGroup(), group);
  EXPECT_EQ(group->checkedAction(), actions[1]);
  EXPECT_EQ(actions[3]->actionGroup(), nullptr);
  EXPECT_TRUE(actions[3]->isChecked());
  DestroyMenu(menu);
}

TEST_F(QtUiTest, WindowTextIsTheTitleOfTopLevelWindowsTabsAndWidgets) {
  QMainWindow top;
  auto* area = new QMdiArea(&top);
  area->setViewMode(QMdiArea::TabbedView);
  top.setCentralWidget(area);
  auto* sub = area->addSubWindow(new QWidget);
  auto* child = new QWidget(&top);
  const HWND hTop = system_->Attach(&top), hSub = system_->Attach(sub), hChild = system_->Attach(child);
  top.show();
  QApplication::processEvents();

  const struct {
    HWND hWnd;
    QWidget* widget;
    const char* text;
  } rows[] = {{hTop, &top, "図面ビューア"}, {hSub, sub, "平面図.dwg"}, {hChild, child, "部品"}};
  for (const auto& r : rows) {
    EXPECT_TRUE(SetWindowTextA(r.hWnd, Sjis(r.text).c_str())) << r.text;
    EXPECT_EQ(r.widget->windowTitle(), QString::fromUtf8(r.text));
    char buf[64] = {};
    EXPECT_EQ(GetWindowTextA(r.hWnd, buf, sizeof buf), int(Sjis(r.text).size())) << r.text;
    EXPECT_EQ(std::string(buf), Sjis(r.text));
  }
  EXPECT_EQ(top.windowTitle(), QString::fromUtf8("図面ビューア")) << "a widget's text stays its own";
  QTabBar* tabs = area->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("平面図.dwg"));

  // A title Qt's side gives reads back in code page 932.
  sub->setWindowTitle(QString::fromUtf8("断面図 (2)"));
  EXPECT_EQ(GetWindowTextLengthA(hSub), int(Sjis("断面図 (2)").size()));
  char buf[64] = {};
  GetWindowTextA(hSub, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), Sjis("断面図 (2)"));

  delete child;  // a window that is gone
  EXPECT_EQ(GetWindowTextA(hChild, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(SetWindowTextA(hChild, "x"));
}

// Putting back the placement a maximised window had (what the previews do as
// they close) leaves it maximised all along: taking it out of that state and
// back would leave a window manager's window and the widget at different sizes.
TEST_F(QtUiTest, APlacementInTheWindowsOwnStateLeavesItAlone) {
  QMainWindow top;
  const HWND hTop = system_->Attach(&top);
  top.resize(400, 300);
  top.showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(IsZoomed(hTop));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(hTop, &placement));
  EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMAXIMIZED));
  struct StateChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::WindowStateChange;
      return false;
    }
  } changes;
  top.installEventFilter(&changes);
  EXPECT_TRUE(SetWindowPlacement(hTop, &placement));
  QApplication::processEvents();
  EXPECT_EQ(changes.count, 0) << "never restored on the way";
  EXPECT_TRUE(IsZoomed(hTop));
  // A normal placement still restores it.
  placement.showCmd = SW_SHOWNORMAL;
  EXPECT_TRUE(SetWindowPlacement(hTop, &placement));
  QApplication::processEvents();
  EXPECT_FALSE(IsZoomed(hTop));
  top.removeEventFilter(&changes);
}

TEST_F(QtUiTest, WindowsWithoutAHandlerAnswerTheDefaultProceduresMessages) {
  QMainWindow top;
  auto* area = new QMdiArea(&top);
  top.setCentralWidget(area);
  auto* first = area->addSubWindow(new QWidget);
  auto* second = area->addSubWindow(new QWidget);
  const HWND hTop = system_->Attach(&top), hFirst = system_->Attach(first), hSecond = system_->Attach(second);
  top.show();
  first->show();
  second->show();
  QApplication::processEvents();

  // The system menu's sizing commands, sent or posted.
  SendMessageA(hTop, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(top.isMaximized());
  SendMessageA(hTop, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(top.isMaximized());
  PostMessageA(hTop, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  QApplication::processEvents();
  EXPECT_TRUE(top.isMinimized());
  SendMessageA(hTop, WM_SYSCOMMAND, SC_RESTORE, 0);

  // Tab windows are activated and maximised through the frame.
  SendMessageA(hTop, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hFirst), 0);
  EXPECT_EQ(area->activeSubWindow(), first);
  SendMessageA(hTop, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hSecond), 0);
  EXPECT_EQ(area->activeSubWindow(), second);
  SendMessageA(hTop, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hFirst), 0);
  EXPECT_TRUE(first->isMaximized());
  // A window that is no tab window changes nothing.
  SendMessageA(hTop, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hTop), 0);
  EXPECT_NE(area->activeSubWindow(), nullptr);

  // Closing: the window closes as when the user closes it.
  SendMessageA(hSecond, WM_CLOSE, 0, 0);
  QApplication::processEvents();
  EXPECT_EQ(area->subWindowList().size(), 1);
  SendMessageA(hTop, WM_CLOSE, 0, 0);
  EXPECT_FALSE(top.isVisible());
}

TEST(UiQtClipboard, ImagesGoThroughTheSystemClipboard) {
  App();
  const uint32_t px[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
  brask::ui::SetClipboardImage(2, 2, px);
  HBITMAP bm = brask::ui::GetClipboardBitmap();
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 2);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(static_cast<const uint32_t*>(ds.dsBm.bmBits)[2], 0xFFFF0000u);
  DeleteObject(bm);
  brask::ui::SetClipboardImage(0, 0, nullptr);
  EXPECT_EQ(brask::ui::GetClipboardBitmap(), nullptr);
}

TEST(UiQtClipboard, ABitmapAndAMetafilePlacedTogetherBothReachTheSystemClipboard) {
  App();
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  static_cast<uint32_t*>(bits)[0] = 0x00FF0000;
  static_cast<uint32_t*>(bits)[1] = 0x000000FF;
  metafile_records::EmfWriter writer(20, 10);
  writer.LineTo(15, 8);
  const std::string bytes = writer.Bytes();
  HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
  ASSERT_NE(emf, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
  EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, emf), emf);
  CloseClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage()) << "the metafile did not push the image out";
  EXPECT_EQ(data->data("image/x-emf").size(), qsizetype(bytes.size()));
  const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.width(), 2);
  EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u) << "opaque red";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(brask::ui::GetClipboardBitmap(), nullptr);
}

TEST(UiQtClipboard, TextGoesAsUtf8AndComesBackAsCodePage932) {
  App();
  const std::string text = Sjis("長さ 12.5");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("長さ 12.5"));

  QGuiApplication::clipboard()->setText(QString::fromUtf8("合計長さ"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(got))), Sjis("合計長さ"));
  GlobalUnlock(got);
  EmptyClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
}

}  // namespace ui_qt_test
