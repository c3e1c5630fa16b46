// Tests the view widget of program/ProgramQt.cpp and the input of
// program/ViewerEXEView.cpp with the program's own plug-ins loaded.
// The length measurement in a drawing window, driven with Qt's mouse and key
// events as a user drives it: a pick on a rectangle, a right click whose
// menu offers the command's items and the finishing item, that item chosen;
// the pointer shape the command manager asks for, and typed characters.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>

#include <cstdlib>
#include <cstring>
#include <string>

#include "QtModal.h"
#include "ScratchDir.h"
#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandRuntime.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoElemMask.h"
#include "database/RoUndoCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "command/RoCrossCursor.h"
#include "command/RoNavi.h"
#include "gdi/wingdi.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "search/RoSch.h"
#include "settings/RoUserProperty.h"
#include "view/RoViewCtrl.h"
#include "win/winmodule.h"

namespace program_test {

namespace {

// The program's run-time folder (beside it "App" with the command plug-ins).
CString RuntimeFolder() {
  if (const char* bin = std::getenv("BRASK_BIN_DIR")) return CString(bin) + "/";
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  const CString path(self, static_cast<int>(n));
  return path.Left(path.ReverseFind('/') + 1) + "../bin/";
}

// The program with its plug-ins, as the installed program loads them.
class PluginApp : public RecordingApp {
 public:
  int LoadPlugins() override {
    m_strModuleFolder = RuntimeFolder();
    return RecordingApp::LoadPlugins();
  }
};

// A drawing of one rectangle, 100 x 50 at (50, 25), in an area of 200 x 100.
bool WriteRectangle(const std::string& path) {
  CRoFig fig;
  const DRect all{0, 0, 200, 100};
  fig.GetFigInt()->SetArea(&all, 1);
  CRoLayer layer;
  layer.SetName("outline");
  fig.GetLayerCtrl()->Add(layer, 1);
  fig.GetLayerCtrl()->GetLayer(1)->SetCondition(2);
  fig.GetLayerCtrl()->SetActive(1);
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  if (dtb == nullptr) return false;
  const DPoint corners[] = {{50, 25}, {150, 25}, {150, 75}, {50, 75}};
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) {
    roDtbRecordClear(&rec);
    rec.layer = 1;
    rec.etype = DTB_ETYPE_LINE;
    rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
    rec.kind.line.line = DtLine{corners[i], corners[(i + 1) % 4]};
    ok = dtb->SetRecord(static_cast<DWORD>(i + 1), &rec) == 1;
  }
  roDtbRecordTerm(&rec);
  fig.GetDtbCtrl()->ResetSegmap();
  return ok && fig.Save(path.c_str(), 0, nullptr) == 1;
}

}  // namespace

// The program starts once for the suite: its plug-ins stay loaded for the
// process and register with the manager they were loaded into.
class ProgramInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QtApp();
    roDeleteCommandManager();
    dir_ = new brask_test::ScratchDir("dravelin_input");
    app_ = new PluginApp;
    if (!app_->InitInstance()) return;
    // Chains are followed to their end; an element is picked where the pointer is.
    CRoUserProperty* user = roGetUserProperty();
    user->SchLoopManual(0);
    user->SchLoopTipContinue(0);
    user->CmdPropExitSave(0);
    user->Navigation(1);
    PointMode mode{};
    std::strcpy(mode.Name, "test");
    for (PointKey& k : mode.Key) k = PointKey{0, SCHPOINT_TIP | SCHPOINT_ELEM, 0, 0};
    if (user->GetPointModeCount() == 0) user->AddPointMode(&mode);
    user->SetPointMode(user->GetSelectIndex() < 0 ? 0 : user->GetSelectIndex(), &mode);
    if (user->GetSelectIndex() < 0) user->SetSelectIndex(0);

    app_->GetMainFrame()->GetWindow()->show();
    const std::string path = dir_->Path("rectangle.zpw");
    CStringArray names;
    names.Add(path.c_str());
    if (!WriteRectangle(path) || app_->OpenFiles(names, app_->GetMainFrame()) != 1) return;
    view_ = app_->GetMainFrame()->GetChild(0)->GetView();
    for (int i = 0; i < 50 && view_->GetPaintCount() == 0; ++i) Pump();
  }
  static void TearDownTestSuite() {
    if (app_) app_->ExitInstance();
    delete app_;
    app_ = nullptr;
    view_ = nullptr;
    Pump();
    roDeleteCommandManager();
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(view_, nullptr) << "the program started and showed the drawing";
    ASSERT_GT(view_->GetPaintCount(), 0);
    ASSERT_NE(roGetCommandManager()->GetRuntime("CCadMesLength"), nullptr)
        << "the command plug-in in " << RuntimeFolder().GetString() << "App";
    roGetCommandManager()->TerminateAll();
    Pump();
  }
  void TearDown() override {
    roGetCommandManager()->TerminateAll();
    Pump();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The pixel of a drawing point in the view.
  QPoint Pixel(double x, double y) {
    CRoViewCtrl* views = view_->GetFig()->GetViewCtrl();
    const DPoint p{x, y};
    POINT out{};
    views->Translate(view_->GetViewNo(), &p, &out);
    return QPoint(out.x, out.y);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* w = view_->GetWidget();
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Click(QPoint at, Qt::MouseButton button) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, button, button);
    Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    Pump();
  }
  CCadCommand* Running() { return DYNAMIC_DOWNCAST(CCadCommand, roGetCommandManager()->GetActiveCommand()); }
  double MeasuredLength() {
    double length = 0;
    CCadCommand* cmd = Running();
    if (cmd != nullptr && cmd->GetProperties() != nullptr) cmd->GetProperties()->GetValue(0, &length);
    return length;
  }

  static inline PluginApp* app_ = nullptr;
  static inline brask_test::ScratchDir* dir_ = nullptr;
  static inline CViewerEXEView* view_ = nullptr;
};

TEST_F(ProgramInputTest, ARightClickOffersTheLengthCommandsFinishingItemWhichFinishesTheMeasurement) {
  // 計測 > 長さ, as the menu launches it.
  const UINT id = static_cast<UINT>(roGetCommandManager()->GetRuntime("CCadMesLength")->GetMenuID());
  ASSERT_TRUE(app_->OnCommand(id));
  ASSERT_NE(Running(), nullptr);
  EXPECT_STREQ(Running()->GetRuntimeClass()->m_lpszClassName, "CCadMesLength");
  // The rectangle is picked on its lower edge.
  EXPECT_FALSE(Running()->IsOperationFixed()) << "nothing picked yet";
  Click(Pixel(100, 25), Qt::LeftButton);
  // The pick traced the rectangle and fixed it as a loop: finishing is offered.
  EXPECT_TRUE(Running()->IsOperationFixed());
  EXPECT_EQ(MeasuredLength(), 0.0);

  // A right click opens the view's menu; its finishing item is chosen.
  QStringList offered;
  brask_test::WhenPopupShown([&](QMenu* menu) {
    QAction* finish = nullptr;
    for (QAction* a : menu->actions()) {
      // The item's text before the key shown beside it.
      offered << a->text().section('\t', 0, 0);
      if (offered.last() == QString::fromUtf8("確定")) finish = a;
    }
    if (finish == nullptr || !finish->isEnabled()) {
      offered << QStringLiteral("(not enabled)");
      menu->close();
      return;
    }
    menu->setActiveAction(finish);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  Click(Pixel(170, 90), Qt::RightButton);
  Pump();
  EXPECT_TRUE(offered.contains(QString::fromUtf8("確定"))) << offered.join(", ").toStdString();
  // The items of the command's loop search come after the steering commands.
  EXPECT_TRUE(offered.contains(QString::fromUtf8("連続要素の自動認識"))) << offered.join(", ").toStdString();
  EXPECT_NEAR(MeasuredLength(), 300.0, 1e-9);
  // The command keeps running for the next measurement.
  ASSERT_NE(Running(), nullptr);
  EXPECT_STREQ(Running()->GetRuntimeClass()->m_lpszClassName, "CCadMesLength");
}

TEST_F(ProgramInputTest, WithoutACommandTheMenuOffersTheLastCommandLaunched) {
  CRoCommandManager* manager = roGetCommandManager();
  const UINT id = static_cast<UINT>(manager->GetRuntime("CCadMesLength")->GetMenuID());
  ASSERT_TRUE(app_->OnCommand(id));
  manager->TerminateAll();
  Pump();
  ASSERT_EQ(manager->GetActiveCommand(), nullptr);
  QStringList offered;
  brask_test::WhenPopupShown([&](QMenu* menu) {
    for (QAction* a : menu->actions()) offered << a->text();
    QAction* again = menu->actions().value(0);
    if (again == nullptr || !again->isEnabled() || again->text() != QString::fromUtf8("長さ")) {
      menu->close();
      return;
    }
    menu->setActiveAction(again);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  Click(Pixel(170, 90), Qt::RightButton);
  Pump();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered.first(), QString::fromUtf8("長さ"));
  ASSERT_NE(Running(), nullptr);
  EXPECT_STREQ(Running()->GetRuntimeClass()->m_lpszClassName, "CCadMesLength");
}

TEST_F(ProgramInputTest, ThePointerOverTheViewIsTheUsersCursorWithTheCrossHairDrawnByTheView) {
  CRoUserProperty* user = roGetUserProperty();
  const int saved = user->GetCursorType();
  QWidget* w = view_->GetWidget();
  const QPoint at = Pixel(20, 90);
  // The plain pointer: the widget's own arrow, and no cross-hair.
  user->SetCursorType(0);
  Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Pump();
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(roGetCommandManager()->GetCrossCursor()->IsDraw(view_));
  // The cross-hair cursor: the user's cursor image on the widget, and the
  // cross drawn on the view's overlay through the pointer's place.
  user->SetCursorType(1);
  Mouse(QEvent::MouseMove, at + QPoint(2, 0), Qt::NoButton, Qt::NoButton);
  Pump();
  EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
  EXPECT_TRUE(roGetCommandManager()->GetCrossCursor()->IsDraw(view_));
  int width = 0, height = 0;
  const COLORREF* overlay = brask::GetDCPixels(brask::GetOverlayDC(view_->m_hWnd), &width, &height);
  ASSERT_NE(overlay, nullptr);
  const int row = at.y() + 1, column = at.x() + 2 + 1;  // the cross stands one pixel right and down
  EXPECT_NE(overlay[row * width + column + 20], 0u);
  EXPECT_NE(overlay[(row - 20) * width + column], 0u);
  user->SetCursorType(saved);
}

// Keys reach the running command first with the characters they produce;
// what no one takes goes on to the windows around the view.
TEST_F(ProgramInputTest, TypedCharactersReachTheCommandAndKeysNobodyTakesGoOn) {
  struct KeySpy : QObject {
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
      return false;
    }
  } spy;
  QWidget* w = view_->GetWidget();
  w->parentWidget()->installEventFilter(&spy);
  auto press = [&](int key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
    Pump();
  };
  press(Qt::Key_A, QStringLiteral("a"));
  press(Qt::Key_F12, QString());
  EXPECT_EQ(spy.keys, (QList<int>{Qt::Key_A, Qt::Key_F12}));
  spy.keys.clear();
  // 長さ takes Return and letters as characters (its property input); F12 it leaves.
  ASSERT_TRUE(app_->OnCommand(static_cast<UINT>(roGetCommandManager()->GetRuntime("CCadMesLength")->GetMenuID())));
  press(Qt::Key_Return, QStringLiteral("\r"));
  press(Qt::Key_A, QStringLiteral("a"));
  press(Qt::Key_F12, QString());
  EXPECT_EQ(spy.keys, QList<int>{Qt::Key_F12});
  w->parentWidget()->removeEventFilter(&spy);
}

TEST_F(ProgramInputTest, AnAppliedElementPropertyChangeIsOneUndoStep) {
  CRoFig* fig = view_->GetFig();
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->IsEnable()) << "the program records undo";
  const auto lowerEdge = [&] {
    CRoDtbRecord rec;
    DtLine line{};
    fig->GetDtbCtrl()->Read(fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME), 1, &rec);
    rec.GetDtLine(&line);
    return line;
  };
  // 設定 > ピクチャー表示, as the menu launches it; the lower edge picked.
  const UINT id = static_cast<UINT>(roGetCommandManager()->GetRuntime("CCadElemProperty")->GetMenuID());
  ASSERT_TRUE(app_->OnCommand(id));
  ASSERT_NE(Running(), nullptr);
  // As registered it picks pictures: the mask takes every element, as
  // "マスク参照" would take the line's kind.
  CRoElemMask all;
  all.SetBitAllOn(1);
  Running()->GetNavi()->SetElemMask(all);
  Click(Pixel(100, 25), Qt::LeftButton);
  CRoProperties* rows = Running()->GetProperties();
  ASSERT_NE(rows, nullptr);
  int startX = -1;
  for (int i = 1; i < rows->GetCount() && startX < 0; ++i) {
    CRoPropertyItem* item = rows->GetData(i);
    if (item != nullptr && !item->GetHide() && item->GetType() == PCT_GROUP) startX = i + 1;
  }
  ASSERT_GT(startX, 0) << "the line's rows are shown";
  ASSERT_EQ(rows->SetValue(startX, 40.0), 1);
  rows->NotifyItem(PE_UPDATEVALUE, rows->GetData(startX), startX);
  Pump();

  const int blocks = undo->GetBlockCount();
  rows->NotifyItem(PE_CLICKBUTTON, rows->GetData(0), 0);  // 適用
  Pump();
  EXPECT_DOUBLE_EQ(lowerEdge().start.x, 40);
  ASSERT_EQ(undo->GetBlockCount(), blocks + 1) << "one block for the change";
  EXPECT_STREQ(undo->GetLabel(blocks), Running()->GetCommandName());

  ASSERT_GE(undo->DoUndo(), 1);  // 元に戻す, once
  EXPECT_DOUBLE_EQ(lowerEdge().start.x, 50);
  EXPECT_EQ(undo->DoUndo(), 0) << "nothing else to undo";
  EXPECT_DOUBLE_EQ(lowerEdge().start.x, 50);
}

TEST_F(ProgramInputTest, AKeyOfTheFramesAcceleratorsLaunchesItsCommandWhileAcceleratorsAreOn) {
  CFrameWnd* frame = app_->GetMainFrame();
  CRoCommandManager* manager = roGetCommandManager();
  const WORD id = static_cast<WORD>(manager->GetRuntime("CCadMesLength")->GetMenuID());
  ACCEL entry{FVIRTKEY, VK_F1 + 10, id};  // F11
  HACCEL kept = frame->m_hAccelTable;
  frame->m_hAccelTable = CreateAcceleratorTableA(&entry, 1);
  auto pressF11 = [&] {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(view_->GetWidget(), &e);
    Pump();
  };
  for (int enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    manager->TerminateAll();
    const int before = manager->EnableAccelerator(enabled);
    pressF11();
    EXPECT_EQ(manager->IsRunningCommand("CCadMesLength") != 0, enabled == 1);
    manager->EnableAccelerator(before);
  }
  DestroyAcceleratorTable(frame->m_hAccelTable);
  frame->m_hAccelTable = kept;
}

}  // namespace program_test
