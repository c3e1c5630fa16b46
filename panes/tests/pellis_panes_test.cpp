// Tests panes/RoPellis.cpp and panes/PellisModule.cpp.
// The viewer application: the seven panes of every main frame with ids that
// stay from run to run, the routing table of the commands' requests, what the
// requests do to the panes, and the information lines it hands on.
// Qt headers first: the Windows macros must never precede them.
#include <QDockWidget>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include <array>
#include <cstring>

#include "PanesTestKit.h"
#include "PellisRes.h"
#include "ChildFrameBar.h"
#include "ui/uiole.h"
#include "RoElemMaskBox.h"
#include "RoInformationBox.h"
#include "RoLayerBar.h"
#include "RoLayerPane.h"
#include "RoOverview.h"
#include "ViewerSnapBar.h"
#include "RoPellis.h"
#include "afx/afxcoll.h"
#include "database/ElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace {

using panes_test::PanesTest;
using Route = CRoPellis::PaneRoute;
using Routes = std::vector<Route>;

class PellisTest : public PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    app_ = roGetPellis();
    ASSERT_NE(app_, nullptr);
    app_->OnInitInstance();
  }
  // A frame with its panes, shown as the program shows it.
  std::unique_ptr<Frame> MakeFrame() {
    auto f = std::make_unique<Frame>(system_.get());
    app_->OnCreateFrame(&f->frame, &f->frame);
    f->window->show();
    QApplication::processEvents();
    return f;
  }
  CRoControlBar* Bar(int row) { return app_->GetPaneBar(nullptr, row); }
  QDockWidget* Dock(int row) { return qobject_cast<QDockWidget*>(roControlBarWidget(Bar(row))); }
  DWORD Ask(int type, int kind) {
    DWORD answer = 0xFF;
    brask::ScopedToken token(&answer, RO_NOTIFY_ANSWER_TOKEN);
    app_->OnNotifyUIControl(type, kind, token.get());
    return answer;
  }

  CRoPellis* app_ = nullptr;
};

TEST_F(PellisTest, TheApplicationRegistersItselfWithItsString) {
  EXPECT_EQ(app_->GetResID(), IDS_PELLIS_APP);
  EXPECT_EQ(app_->GetAttrib(), 17u);
  EXPECT_EQ(app_->GetOrder(), 0);
  EXPECT_EQ(roGetCommandManager()->GetApp(RUNTIME_CLASS(CRoPellis)), app_);
  EXPECT_EQ(brask::ui::QtString(roPellisString(IDS_PELLIS_APP)),
            QString::fromUtf8("ベース\nベース(&B)\nベースアプリケーション"));
  EXPECT_EQ(CRoPellis::GetBarButtonSize(0), 21);
  EXPECT_EQ(CRoPellis::GetBarButtonSize(-1), 21);
  EXPECT_EQ(CRoPellis::GetBarButtonSize(1), 32);
  int pos = 0;
  EXPECT_EQ(app_->OnAppendPopupMenu(nullptr, pos), -1);
}

TEST_F(PellisTest, EveryMainFrameGetsSevenPanesWithIdsKeptFromRunToRun) {
  auto first = MakeFrame();
  struct Expect {
    const char* name;
    const char* caption;
    bool toolBar;
    int dockBar;
    bool visible;
  };
  const Expect expected[CRoPellis::PANE_COUNT] = {
      {"BaseApp::OverView", "オーバービュー", false, AFX_IDW_DOCKBAR_LEFT, true},
      {"BaseApp::PropertyBox", "コマンドプロパティ", false, AFX_IDW_DOCKBAR_LEFT, true},
      {"BaseApp::LayerBox", "レイヤパネル", false, AFX_IDW_DOCKBAR_RIGHT, true},
      {"BaseApp::InfoBox", "インフォメーション", false, AFX_IDW_DOCKBAR_BOTTOM, true},
      {"BaseApp::LayerBar", "レイヤバー", true, AFX_IDW_DOCKBAR_TOP, false},
      {"BaseApp::SnapBar", "スナップ", true, AFX_IDW_DOCKBAR_TOP, true},
      {"BaseApp::ElemMask", "表示マスク", false, AFX_IDW_DOCKBAR_RIGHT, true},
  };
  std::vector<UINT> ids;
  for (int row = 0; row < CRoPellis::PANE_COUNT; ++row) {
    SCOPED_TRACE(row);
    const CRoPellis::_tPANEINFO* info = CRoPellis::GetPaneInfo(row);
    CRoControlBar* bar = app_->GetPaneBar(&first->frame, row);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(static_cast<int>(bar->GetDlgCtrlID()), info->nBarID);
    EXPECT_GE(info->nBarID, ROID_BAR_FIRST);
    EXPECT_LE(info->nBarID, ROID_BAR_LAST);
    ids.push_back(bar->GetDlgCtrlID());
    EXPECT_EQ(bar->GetName(), expected[row].name);
    EXPECT_EQ(roControlBarWidget(bar)->windowTitle(), QString::fromUtf8(expected[row].caption));
    EXPECT_EQ(bar->GetKind() == CRoControlBar::kToolBar, expected[row].toolBar);
    EXPECT_EQ(bar->GetDockBarID(), expected[row].dockBar);
    EXPECT_EQ(bar->IsVisible() != FALSE, expected[row].visible);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(CRoPellis::GetPaneInfo(7), nullptr);
  EXPECT_EQ(app_->GetPaneBar(&first->frame, 7), nullptr);

  // Each row's pane is its own class; the property pane waits for its own.
  EXPECT_NE(dynamic_cast<CRoInformationBox*>(roControlBarBody(Bar(CRoPellis::PANE_INFORMATION))), nullptr);
  EXPECT_NE(dynamic_cast<CRoOverviewBox*>(roControlBarBody(Bar(CRoPellis::PANE_OVERVIEW))), nullptr);
  EXPECT_NE(dynamic_cast<CRoLayerBox*>(roControlBarBody(Bar(CRoPellis::PANE_LAYER))), nullptr);
  EXPECT_NE(dynamic_cast<CRoLayerBar*>(roControlBarBody(Bar(CRoPellis::PANE_LAYERBAR))), nullptr);
  EXPECT_NE(dynamic_cast<CViewerSnapBar*>(roControlBarBody(Bar(CRoPellis::PANE_SNAPBAR))), nullptr);
  EXPECT_NE(dynamic_cast<CRoElemMaskBox*>(roControlBarBody(Bar(CRoPellis::PANE_ELEMMASK))), nullptr);

  // Left: the overview above the property pane; right: the layer pane and the mask box as tabs.
  EXPECT_GT(Dock(CRoPellis::PANE_PROPERTY)->geometry().top(), Dock(CRoPellis::PANE_OVERVIEW)->geometry().top());
  EXPECT_EQ(first->window->tabifiedDockWidgets(Dock(CRoPellis::PANE_LAYER)),
            QList<QDockWidget*>{Dock(CRoPellis::PANE_ELEMMASK)});
  EXPECT_TRUE(Dock(CRoPellis::PANE_LAYER)->isVisible());  // the right group's first tab is current

  // Another main frame gets the same panes under the same ids.
  {
    auto second = MakeFrame();
    for (int row = 0; row < CRoPellis::PANE_COUNT; ++row) {
      CRoControlBar* bar = app_->GetPaneBar(&second->frame, row);
      ASSERT_NE(bar, nullptr) << row;
      EXPECT_EQ(static_cast<int>(bar->GetDlgCtrlID()), CRoPellis::GetPaneInfo(row)->nBarID);
      EXPECT_NE(bar, app_->GetPaneBar(&first->frame, row));
    }
  }

  // A restart: the command manager keeps the ids in the registry and reads them back.
  CRoCommandManager* manager = roGetCommandManager();
  manager->ExitInstance();
  manager->InitInstance();
  for (int row = 0; row < CRoPellis::PANE_COUNT; ++row) {
    const CRoPellis::_tPANEINFO* info = CRoPellis::GetPaneInfo(row);
    EXPECT_EQ(manager->GetBarID(CString("BaseApp::") + info->lpszKey), info->nBarID) << row;
  }

  // A frame that cannot dock gets no panes.
  CFrameWnd plain;
  app_->OnCreateFrame(&plain, &plain);
  EXPECT_EQ(app_->GetPaneBar(&plain, CRoPellis::PANE_INFORMATION), nullptr);
}

// The information, property, layer and display-mask panes carry their 16 x 16
// icons; the overview has none.
TEST_F(PellisTest, DockingPanesCarryTheirSmallIcons) {
  auto f = MakeFrame();
  for (int row : {CRoPellis::PANE_INFORMATION, CRoPellis::PANE_PROPERTY, CRoPellis::PANE_LAYER,
                  CRoPellis::PANE_ELEMMASK}) {
    SCOPED_TRACE(row);
    ASSERT_NE(Dock(row), nullptr);
    const QPixmap icon = Dock(row)->windowIcon().pixmap(16, 16);
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 20) << "a picture, transparent around it";
    EXPECT_LT(drawn, 256);
  }
  ASSERT_NE(Dock(CRoPellis::PANE_OVERVIEW), nullptr);
  EXPECT_TRUE(Dock(CRoPellis::PANE_OVERVIEW)->windowIcon().isNull());
}

TEST_F(PellisTest, RequestsRouteToPanesAsTheTableSays) {
  using P = CRoPellis;
  const struct {
    int type, kind;
    Routes routes;
  } table[] = {
      // Kinds common to the panes.
      {0, 4, {{P::PANE_PROPERTY, P::REQ_SHOW}}},
      {1, 5, {{P::PANE_INFORMATION, P::REQ_HIDE}}},
      {7, 6, {{P::PANE_OVERVIEW, P::REQ_ASK_VISIBLE}}},
      {9, 7, {{P::PANE_ELEMMASK, P::REQ_ASK_FLOATING}}},
      // Each pane's own kinds.
      {0, 0, {{P::PANE_PROPERTY, P::REQ_SELECT_ITEM}}},
      {0, 1, {{P::PANE_PROPERTY, P::REQ_REFRESH_ITEM}}},
      {0, 2, {{P::PANE_PROPERTY, P::REQ_BEGIN_INPUT}}},
      {0, 8, {{P::PANE_PROPERTY, P::REQ_SHOW_COLLECTION}}},
      {1, 0, {{P::PANE_INFORMATION, P::REQ_REPAINT}}},
      {1, 1, {{P::PANE_INFORMATION, P::REQ_REPAINT}}},
      {1, 2, {{P::PANE_INFORMATION, P::REQ_SHOW_REPAINT}}},
      {1, 8, {{P::PANE_INFORMATION, P::REQ_REFRESH}}},
      {7, 8, {{P::PANE_OVERVIEW, P::REQ_OVERVIEW_MOVE}}},
      {7, 101, {{P::PANE_OVERVIEW, P::REQ_OVERVIEW_SYNC}}},
      {7, 201, {{P::PANE_OVERVIEW, P::REQ_OVERVIEW_OWN}}},
      {7, 202, {{P::PANE_OVERVIEW, P::REQ_OVERVIEW_OWN}}},
      {7, 0, {{P::PANE_OVERVIEW, P::REQ_OVERVIEW_OWN}}},
      {8, 0, {{P::PANE_LAYERBAR, P::REQ_REPAINT}}},
      {8, 2, {{P::PANE_LAYERBAR, P::REQ_SHOW_REPAINT}}},
      {8, 3, {{P::PANE_LAYERBAR, P::REQ_BAR_MODE}}},
      {8, 8, {{P::PANE_LAYERBAR, P::REQ_REFRESH}}},
      {9, 0, {{P::PANE_ELEMMASK, P::REQ_MASK_REFRESH}}},
      {9, 1, {{P::PANE_ELEMMASK, P::REQ_MASK_REFRESH}}},
      {9, 8, {{P::PANE_ELEMMASK, P::REQ_REFRESH}}},
      {102, 101, {{-1, P::REQ_ACTIVATE_STORE}}},
      // The layer pane's requests go to the layer bar first.
      {2, 0, {{P::PANE_LAYERBAR, P::REQ_REPAINT}, {P::PANE_LAYER, P::REQ_LAYER_STATES}}},
      {2, 1, {{P::PANE_LAYERBAR, P::REQ_REPAINT}, {P::PANE_LAYER, P::REQ_REPAINT}}},
      {2, 3, {{P::PANE_LAYERBAR, P::REQ_BAR_MODE}}},
      {2, 5, {{P::PANE_LAYERBAR, P::REQ_HIDE}, {P::PANE_LAYER, P::REQ_HIDE}}},
      {2, 8, {{P::PANE_LAYERBAR, P::REQ_REFRESH}, {P::PANE_LAYER, P::REQ_REFRESH}}},
      // All panes: the types 6, 1, 2, 3, 4, 5 and 7 in turn.
      {-1,
       4,
       {{P::PANE_INFORMATION, P::REQ_SHOW},
        {P::PANE_LAYERBAR, P::REQ_SHOW},
        {P::PANE_LAYER, P::REQ_SHOW},
        {P::PANE_OVERVIEW, P::REQ_SHOW}}},
      {-1,
       8,
       {{P::PANE_INFORMATION, P::REQ_REFRESH},
        {P::PANE_LAYERBAR, P::REQ_REFRESH},
        {P::PANE_LAYER, P::REQ_REFRESH},
        {P::PANE_OVERVIEW, P::REQ_OVERVIEW_MOVE}}},
      // Requests that do nothing: other types, other kinds.
      {3, 4, {}},
      {4, 101, {}},
      {5, 8, {}},
      {6, 4, {}},
      {10, 8, {}},
      {-2, 4, {}},
      {0, 3, {}},
      {0, 9, {}},
      {1, 3, {}},
      {1, 201, {}},
      {8, 9, {}},
      {9, 2, {}},
      {9, 3, {}},
      {102, 8, {}},
      {102, 4, {}},
      // Any kind outside 4-7 reaches the overview's own handler.
      {-1, 3, {{P::PANE_LAYERBAR, P::REQ_BAR_MODE}, {P::PANE_OVERVIEW, P::REQ_OVERVIEW_OWN}}},
  };
  for (const auto& c : table) EXPECT_EQ(CRoPellis::RouteNotify(c.type, c.kind), c.routes) << c.type << "," << c.kind;
}

TEST_F(PellisTest, RequestsShowHideAndAskAboutThePanes) {
  auto f = MakeFrame();
  CRoControlBar* info = Bar(CRoPellis::PANE_INFORMATION);
  app_->OnNotifyUIControl(1, 5, 0);
  EXPECT_FALSE(info->IsVisible());
  EXPECT_EQ(Ask(1, 6), 0u);
  app_->OnNotifyUIControl(1, 4, 0);
  EXPECT_TRUE(info->IsVisible());
  EXPECT_EQ(Ask(1, 6), 1u);
  EXPECT_EQ(Ask(1, 7), 0u);
  f->manager->FloatControlBar(info, CRect(10, 10, 300, 200));
  EXPECT_EQ(Ask(1, 7), 1u);

  // The layer bar starts hidden; through the command manager, whose answer token is passed on.
  DWORD answer = 0;
  {
    brask::ScopedToken token(&answer, RO_NOTIFY_ANSWER_TOKEN);
    roGetCommandManager()->OnNotifyUIControl(8, 6, token.get());
    EXPECT_EQ(answer, 0u);
    roGetCommandManager()->OnNotifyUIControl(8, 4, 0);
    roGetCommandManager()->OnNotifyUIControl(8, 6, token.get());
    EXPECT_EQ(answer, 1u);
  }

  // All panes: the property pane, snap bar and mask box are not among them.
  app_->OnNotifyUIControl(-1, 5, 0);
  for (int row :
       {CRoPellis::PANE_OVERVIEW, CRoPellis::PANE_LAYER, CRoPellis::PANE_INFORMATION, CRoPellis::PANE_LAYERBAR})
    EXPECT_FALSE(Bar(row)->IsVisible()) << row;
  for (int row : {CRoPellis::PANE_PROPERTY, CRoPellis::PANE_SNAPBAR, CRoPellis::PANE_ELEMMASK})
    EXPECT_TRUE(Bar(row)->IsVisible()) << row;
  app_->OnNotifyUIControl(1, 2, 0);  // shows and repaints
  EXPECT_TRUE(info->IsVisible());
}

TEST_F(PellisTest, AnswersGoOnlyThroughTokens) {
  auto f = MakeFrame();
  // Small values and numbers that are no answer token are never written through.
  for (long param : {0L, 3L, 0xFFFFL, 0x10000L, 0x7FFF0000L}) {
    app_->OnNotifyUIControl(1, 6, param);
    app_->OnNotifyUIControl(1, 7, param);
  }
  // A token of another kind is refused too.
  DWORD other = 0xAB;
  brask::ScopedToken wrong(&other, "int[2]");
  app_->OnNotifyUIControl(1, 6, wrong.get());
  EXPECT_EQ(other, 0xABu);
  app_->OnNotifyUIControl(102, 101, 0x7FFF0000L);  // no such store pair: nothing
  // Without panes (the frame is gone) a request does nothing.
  f.reset();
  DWORD untouched = 0xFF;
  brask::ScopedToken token(&untouched, RO_NOTIFY_ANSWER_TOKEN);
  app_->OnNotifyUIControl(1, 6, token.get());
  EXPECT_EQ(untouched, 0xFFu);
  app_->OnNotifyUIControl(-1, 4, 0);
  app_->OnOutputInfoString("x", 0);
}

TEST_F(PellisTest, StatusTextsGoToTheMessagePaneOfTheStatusBar) {
  auto f = MakeFrame();
  QStatusBar* status = f->window->statusBar();
  app_->OnOutputStatusString("step 1", 0);
  EXPECT_EQ(status->currentMessage(), "step 1");
  app_->OnOutputStatusString("elsewhere", 2);  // the bar has no other pane
  EXPECT_EQ(status->currentMessage(), "step 1");
}

TEST_F(PellisTest, InformationLinesReachTheInformationPane) {
  auto f = MakeFrame();
  CRoInformationBox* box = app_->GetInformationBox(nullptr);
  ASSERT_NE(box, nullptr);
  app_->OnOutputInfoString("plain\n", 0);
  app_->OnOutputInfoString("strong\n", 1);
  InfoBoxStyle style{};
  style.PointSize = 9;
  style.Italic = 1;
  style.TextColor = RGB(0, 128, 0);
  {
    brask::ScopedToken token(&style, "InfoBoxStyle");
    app_->OnOutputInfoString("styled\n", token.get());
  }
  app_->OnOutputInfoString("unknown\n", 0x7FFF0000L);  // a stale record token: the text in the default style
  QTextDocument* doc = box->GetCtrl()->document();
  EXPECT_EQ(doc->toPlainText(), "plain\nstrong\nstyled\nunknown\n");
  auto formatOf = [&](int line) {
    QTextCursor c(doc->findBlockByNumber(line));
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
  };
  EXPECT_NE(formatOf(0).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatOf(1).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatOf(1).foreground().color(), QColor(200, 0, 0));
  EXPECT_TRUE(formatOf(2).fontItalic());
  EXPECT_EQ(formatOf(2).foreground().color(), QColor(0, 128, 0));
  EXPECT_FALSE(formatOf(3).fontItalic());
  EXPECT_EQ(formatOf(3).foreground().color(), QColor(10, 20, 30));
}

TEST_F(PellisTest, MaskRequestsReachTheMaskBox) {
  auto f = MakeFrame();
  auto* box = dynamic_cast<CRoElemMaskBox*>(roControlBarBody(Bar(CRoPellis::PANE_ELEMMASK)));
  ASSERT_NE(box, nullptr);
  CRoFig* fig = new CRoFig;
  roGetFigManager()->Add(fig, -1);
  box->SetFigure(fig);
  QListWidget* pens = box->GetPage(CRoElemMaskBox::PAGE_PEN)->GetList();
  ASSERT_EQ(pens->selectedItems().size(), 16);

  // A command narrowed the mask: kinds 0 and 1 re-read it, kind 8 reloads the pages.
  ElemMask m;
  std::memcpy(&m, fig->GetFigInt()->GetDrawMask(), sizeof m);
  m.pen[0] = 0x1;
  fig->GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  app_->OnNotifyUIControl(9, 0, 0);
  EXPECT_EQ(pens->selectedItems().size(), 1);
  m.pen[0] = 0x3;
  fig->GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  app_->OnNotifyUIControl(9, 8, 0);
  EXPECT_EQ(pens->selectedItems().size(), 2);
  EXPECT_EQ(box->GetFigure(), fig);

  // Closing a document empties the box.
  app_->OnCloseDocument(nullptr);
  EXPECT_EQ(box->GetFigure(), nullptr);
  EXPECT_FALSE(pens->isEnabled());
  roGetFigManager()->Remove(fig);
}


// A document closes while its drawing is still open (the figure manager lets
// go of it afterwards): the layer pane forgets the drawing and shows no layer.
TEST_F(PellisTest, ClosingADocumentEmptiesTheLayerPane) {
  auto f = MakeFrame();
  auto* box = dynamic_cast<CRoLayerBox*>(roControlBarBody(Bar(CRoPellis::PANE_LAYER)));
  ASSERT_NE(box, nullptr);
  CRoFig* fig = new CRoFig;
  roGetFigManager()->Add(fig, -1);
  box->SetFigure(fig);
  ASSERT_GT(box->List()->GetRowCount(), 0);
  app_->OnCloseDocument(nullptr);
  EXPECT_EQ(box->GetFigure(), nullptr);
  EXPECT_EQ(box->List()->GetRowCount(), 0);
  EXPECT_EQ(box->Filter()->count(), 0);
  EXPECT_FALSE(box->Filter()->isEnabled());
  roGetFigManager()->Remove(fig);
}

// The layer dialog's reload request rebuilds the pane's filter list.
TEST_F(PellisTest, AReloadOfTheLayerPaneTakesTheDrawingsFiltersAgain) {
  auto f = MakeFrame();
  auto* box = dynamic_cast<CRoLayerBox*>(roControlBarBody(Bar(CRoPellis::PANE_LAYER)));
  ASSERT_NE(box, nullptr);
  CRoFig* fig = new CRoFig;
  roGetFigManager()->Add(fig, -1);
  box->SetFigure(fig);
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  CRoFilter added;
  added.SetName("Added");
  ASSERT_GE(layers->AddFilter(added), 0);
  app_->OnNotifyUIControl(2, 8, 0);
  EXPECT_EQ(box->Filter()->count(), layers->GetFilterCount());
  EXPECT_EQ(box->Filter()->itemText(box->Filter()->count() - 1), "Added");
  box->ForgetFigure();
  roGetFigManager()->Remove(fig);
}

// An application object of a module that serves ActiveX controls.
class ControlModuleApp : public CWinApp, public COleControlModule {};

// The first drawing window's partial-drawing tab bar shows, except in a host
// that is an embedded control.
TEST_F(PellisTest, TabBarsStartHiddenInAControlHost) {
  for (bool control : {false, true}) {
    SCOPED_TRACE(control ? "control" : "program");
    std::unique_ptr<ControlModuleApp> module;
    ASSERT_EQ(AfxGetApp(), nullptr) << "no application object of its own in this program";
    if (control) module = std::make_unique<ControlModuleApp>();
    ASSERT_EQ(AfxOleIsControlModule() != 0, control);
    app_->OnInitInstance();
    QMdiSubWindow sub;
    sub.setWidget(new QWidget);
    CFrameWnd frame;
    frame.m_hWnd = system_->Attach(&sub);
    app_->OnCreateViewFrame(&frame, nullptr);
    CChildFrameBar* bar = CChildFrameBar::Find(&frame);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->isHidden(), control);
    app_->OnDestroyViewFrame(&frame);
  }
  app_->OnInitInstance();
}

// The snap and layer bars are made before any drawing opens; idle time
// brings their buttons up to date when one opens and when it closes.
TEST_F(PellisTest, TheBarsButtonsFollowTheActiveDrawingAtIdleTime) {
  auto f = MakeFrame();
  auto* snap = dynamic_cast<CViewerSnapBar*>(roControlBarBody(Bar(CRoPellis::PANE_SNAPBAR)));
  auto* layers = dynamic_cast<CRoLayerBar*>(roControlBarBody(Bar(CRoPellis::PANE_LAYERBAR)));
  ASSERT_NE(snap, nullptr);
  ASSERT_NE(layers, nullptr);
  roShowControlBar(Bar(CRoPellis::PANE_SNAPBAR), TRUE, FALSE, FALSE);
  roShowControlBar(Bar(CRoPellis::PANE_LAYERBAR), TRUE, FALSE, FALSE);
  QApplication::processEvents();
  ASSERT_TRUE(snap->isVisible() && layers->isVisible());
  const int buttons[] = {ID_SNAP_END, ID_SNAP_CENTER, ID_SNAP_GRID};
  for (int id : buttons) EXPECT_FALSE(snap->GetButton(id)->isEnabled()) << id;
  EXPECT_FALSE(layers->GetButton(ID_LAYERBAR_LAYER)->isEnabled());
  CRoFig* fig = new CRoFig;
  roGetFigManager()->Add(fig, -1);
  roGetFigManager()->SetActive(fig);
  app_->OnIdle(0);
  for (int id : buttons) EXPECT_TRUE(snap->GetButton(id)->isEnabled()) << id;
  EXPECT_TRUE(layers->GetButton(ID_LAYERBAR_LAYER)->isEnabled());
  EXPECT_FALSE(layers->GetButton(ID_LAYERBAR_SETTINGS)->isEnabled()) << "no layer settings command to run";
  roGetFigManager()->Remove(fig);
  app_->OnIdle(0);
  for (int id : buttons) EXPECT_FALSE(snap->GetButton(id)->isEnabled()) << id;
  EXPECT_FALSE(layers->GetButton(ID_LAYERBAR_LAYER)->isEnabled());
}

// The toolkit's large-icon setting, changed while the program runs, reaches
// both bars at their next update: buttons scaled by the ratio of the heights
// (gaps kept), the large-image style, the bars' fixed sizes; and back.
TEST_F(PellisTest, TheBarsFollowTheLargeIconSettingAtIdleTime) {
  auto f = MakeFrame();
  auto* snap = dynamic_cast<CViewerSnapBar*>(roControlBarBody(Bar(CRoPellis::PANE_SNAPBAR)));
  auto* layers = dynamic_cast<CRoLayerBar*>(roControlBarBody(Bar(CRoPellis::PANE_LAYERBAR)));
  ASSERT_NE(snap, nullptr);
  ASSERT_NE(layers, nullptr);
  roShowControlBar(Bar(CRoPellis::PANE_LAYERBAR), TRUE, FALSE, FALSE);
  QApplication::processEvents();
  struct Width {
    CRoBCGControlBar* bar;
    int id, small, large;
  };
  const Width widths[] = {{snap, ID_SNAP_FREE, 21, 32},          {snap, ID_SNAP_SEPARATOR, 8, 8},
                          {snap, ID_SNAP_GRID, 21, 32},          {layers, ID_LAYERBAR_FILTER, 90, 137},
                          {layers, ID_LAYERBAR_GAP1, 8, 8},      {layers, ID_LAYERBAR_LAYER, 160, 244},
                          {layers, ID_LAYERBAR_SETTINGS, 21, 32}};
  auto check = [&](bool large) {
    for (const Width& w : widths) {
      SCOPED_TRACE(w.id);
      CRoButton* b = w.bar->GetButton(w.id);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->GetBarWidth(), large ? w.large : w.small);
      EXPECT_EQ((b->GetStyle() & RBS_LARGE) != 0, large && !b->IsGap());
      EXPECT_EQ(b->height(), large ? 32 : 21);
    }
    for (CRoBCGControlBar* bar : {static_cast<CRoBCGControlBar*>(snap), static_cast<CRoBCGControlBar*>(layers)}) {
      int sum = 0;
      for (CRoButton* b : bar->Buttons()) sum += b->GetBarWidth();
      EXPECT_EQ(bar->sizeHint(), QSize(sum, large ? 32 : 21));
    }
  };
  check(false);
  struct Small {
    ~Small() { RoSetLargeIcons(0); }
  } small;  // the next tests start with small icons whatever happens here
  RoSetLargeIcons(1);
  EXPECT_EQ(CRoPellis::GetBarButtonSize(-1), 32);
  app_->OnIdle(0);
  check(true);
  RoSetLargeIcons(0);
  app_->OnIdle(0);
  check(false);
}

TEST_F(PellisTest, TheLayerBarsModeRequestAndTheLayerPanesImageListOpenTheBarsList) {
  auto f = MakeFrame();
  auto* bar = dynamic_cast<CRoLayerBar*>(roControlBarBody(Bar(CRoPellis::PANE_LAYERBAR)));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(app_->GetLayerBar(), bar);
  CRoFig* fig = new CRoFig;
  roGetFigManager()->Add(fig, -1);
  roGetFigManager()->SetActive(fig);
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  if (layers->GetCount() == 0) {
    CRoLayer layer;
    layer.SetName("L1");
    layers->Add(layer, 1);
    layers->SetActive(1);
  }
  if (layers->GetFilterCount() == 0) {
    CRoFilter all;
    all.SetName("*");
    all.SetFilterString("*");
    layers->AddFilter(all);
    layers->SetActiveFilter(0);
  }
  layers->Modify(-1);
  bar->Refresh();
  CRoLayerPopup* popup = bar->GetPopup();
  // The low word picks the layer list, bit 0 of the high word the image view.
  const struct {
    long param;
    int owner, imageView;
  } cases[] = {{0x10001, ID_LAYERBAR_LAYER, 1}, {0x1, ID_LAYERBAR_LAYER, 0}, {0x10000, ID_LAYERBAR_FILTER, 1},
               {0x0, ID_LAYERBAR_FILTER, 0}, {0x20005, ID_LAYERBAR_LAYER, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    app_->OnNotifyUIControl(8, 3, c.param);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->GetOwnerID(), c.owner);
    EXPECT_EQ(popup->GetImageView(), c.imageView);
    popup->Close();
  }
  // The layer pane's "イメージ一覧" opens the layer list in image view at its band.
  CRoLayerBoxHost host;
  EXPECT_FALSE(host.IsLayerBarImagesOpen());
  EXPECT_TRUE(host.OpenLayerBarImages(QRect(100, 100, 16, 24)));
  EXPECT_TRUE(host.IsLayerBarImagesOpen());
  EXPECT_EQ(popup->GetOwnerID(), ID_LAYERBAR_LAYER);
  popup->Close();
  EXPECT_FALSE(host.IsLayerBarImagesOpen());

  // Without an active drawing nothing opens.
  roGetFigManager()->SetActive(static_cast<CRoFig*>(nullptr));
  bar->Refresh();
  app_->OnNotifyUIControl(8, 3, 0x10001);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(host.OpenLayerBarImages(QRect(100, 100, 16, 24)));
  roGetFigManager()->Remove(fig);
}

// A drawing in the drawing manager whose one view shows the area in a window of its own.
struct WindowedDrawing {
  WindowedDrawing(brask::ui::QtWindowSystem* system, const DRect& area) : fig(new CRoFig) {
    roGetFigManager()->Add(fig, -1);
    fig->GetFigInt()->SetArea(&area, 1);
    CRoViewCtrl* views = fig->GetViewCtrl();
    views->Add(nullptr, 0);
    const RECT client{0, 0, 200, 100};
    View()->SetArea(&client, &area, &area, 0);
    widget.resize(200, 100);
    window = system->Attach(&widget);
    views->SetWindow(0, window);
    views->SetActive(0);
  }
  ~WindowedDrawing() { roGetFigManager()->Remove(fig); }
  CRoView* View() const { return fig->GetViewCtrl()->GetView(0); }
  // The shown area's corners.
  std::array<double, 4> Shown() const {
    DRect area{};
    View()->GetArea(nullptr, &area, nullptr, 0);
    return Corners(area);
  }
  static std::array<double, 4> Corners(const DRect& r) { return {r.minX, r.minY, r.maxX, r.maxY}; }

  CRoFig* fig;
  QWidget widget;
  HWND window = nullptr;
};

// An MDI main frame that records what it is asked to arrange.
struct ArrangingFrame : CMDIFrameWnd {
  void MDIArrangeViews(const std::vector<HWND>& windows) override { arranged.push_back(windows); }
  std::vector<std::vector<HWND>> arranged;
};

class SyncViewsTest : public PellisTest {
 protected:
  void SetUp() override {
    PellisTest::SetUp();
    frame_ = MakeFrame();
    box_ = dynamic_cast<CRoOverviewBox*>(roControlBarBody(Bar(CRoPellis::PANE_OVERVIEW)));
    ASSERT_NE(box_, nullptr);
    a_ = std::make_unique<WindowedDrawing>(system_.get(), DRect{0, 0, 400, 200});
    b_ = std::make_unique<WindowedDrawing>(system_.get(), DRect{0, 0, 800, 400});
  }
  void TearDown() override {
    View()->SetFig(nullptr);
    a_.reset();
    b_.reset();
    frame_.reset();
    PellisTest::TearDown();
  }
  // Asks for synchronised views of the items as the commands do, through a token of their array.
  void Sync(std::initializer_list<CObject*> items) {
    CObArray array;
    for (CObject* item : items) array.Add(item);
    brask::ScopedToken token(&array, RO_SYNC_VIEWS_TOKEN);
    app_->OnNotifyUIControl(7, 101, token.get());
  }
  COverviewView* View() const { return box_->GetView(); }

  std::unique_ptr<Frame> frame_;
  CRoOverviewBox* box_ = nullptr;
  std::unique_ptr<WindowedDrawing> a_, b_;
};

// Panes hidden and shown again resize the overview through other shapes:
// back at its size it shows the drawing at the scale it had.
TEST_F(SyncViewsTest, ResizesThroughOtherShapesLeaveTheOverviewsScale) {
  COverviewView* view = View();
  QSize size(180, 120);
  auto resizeTo = [&](QSize next) {
    view->resize(next);
    QResizeEvent e(next, size);
    QCoreApplication::sendEvent(view, &e);
    size = next;
  };
  resizeTo(size);
  view->SetFig(a_->fig);
  resizeTo(QSize(180, 120));
  const double scale = view->UnitsPerPixel();
  ASSERT_GT(scale, 0);
  for (int round = 0; round < 3; ++round)
    for (QSize s : {QSize(180, 400), QSize(60, 120), QSize(400, 30), QSize(180, 120)}) resizeTo(s);
  EXPECT_NEAR(view->UnitsPerPixel(), scale, scale * 0.02);
}

// The drawing's views lose their images when its colours change (as the
// drawing's colour settings do it); the overview, whose view has no window
// of its own, draws its picture again at the next idle time.
TEST_F(SyncViewsTest, DiscardedViewImagesRepaintTheOverviewAtIdleTime) {
  COverviewView* view = View();
  view->SetFig(a_->fig);
  QApplication::processEvents();
  view->Grab();
  const int renders = view->GetRenderCount();
  ASSERT_GE(renders, 1);
  app_->OnIdle(0);
  QApplication::processEvents();
  EXPECT_EQ(view->GetRenderCount(), renders) << "nothing discarded, nothing drawn";
  CRoViewCtrl* views = a_->fig->GetViewCtrl();
  views->ResetImage(-2);
  views->Redraw(-2, 0, 1);
  EXPECT_TRUE(view->ImageDiscarded());
  app_->OnIdle(0);
  QApplication::processEvents();
  EXPECT_GT(view->GetRenderCount(), renders);
  EXPECT_FALSE(view->ImageDiscarded());
}

TEST_F(SyncViewsTest, TwoOrMoreWindowsTurnSynchronisedDisplayOn) {
  using Windows = std::vector<HWND>;
  const HWND wa = a_->window, wb = b_->window;
  ASSERT_NE(wa, nullptr);
  ASSERT_NE(wb, nullptr);
  const struct {
    const char* name;
    std::vector<CObject*> items;
    Windows windows;
    int sync;
  } cases[] = {
      {"two drawings", {a_->fig, b_->fig}, {wa, wb}, 1},
      {"one drawing", {b_->fig}, {wb}, 0},
      {"two views", {b_->View(), a_->View()}, {wb, wa}, 1},
      {"a drawing and its own view", {a_->fig, a_->View()}, {wa}, 0},
      {"none", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CObArray array;
    for (CObject* item : c.items) array.Add(item);
    brask::ScopedToken token(&array, RO_SYNC_VIEWS_TOKEN);
    app_->OnNotifyUIControl(7, 101, token.get());
    EXPECT_EQ(View()->GetSyncWindows(), c.windows);
    EXPECT_EQ(View()->IsSync(), c.sync);
  }
}

// The pane's own commands, as a menu or key sends them to its window: 32814
// switches the synchronised display while a drawing is shown, 32810 and
// 32812 do nothing; their update enables them while a drawing is shown.
TEST_F(SyncViewsTest, ThePanesCommandsSwitchTheSynchronisedDisplay) {
  const HWND pane = box_->GetSafeHwnd();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(system_->Handle(box_), pane);
  auto update = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    return box_->OnUpdateCommand(&ui) ? int(ui.m_bEnabled) : -1;
  };
  EXPECT_EQ(update(ID_OVERVIEW_RECORD), 0);
  EXPECT_EQ(update(ID_OVERVIEW_PRESET), 0);
  EXPECT_EQ(update(ID_OVERVIEW_SYNC), -1);
  EXPECT_EQ(system_->SendMessage(pane, WM_COMMAND, ID_OVERVIEW_SYNC, 0), 1);
  EXPECT_EQ(View()->IsSync(), 0) << "no drawing shown";

  View()->SetFig(a_->fig);
  Sync({a_->fig, b_->fig});
  ASSERT_EQ(View()->IsSync(), 1);
  EXPECT_EQ(update(ID_OVERVIEW_RECORD), 1);
  EXPECT_EQ(update(ID_OVERVIEW_PRESET), 1);
  const int presets = View()->Presets().GetCount();
  for (UINT id : {ID_OVERVIEW_RECORD, ID_OVERVIEW_PRESET}) EXPECT_EQ(system_->SendMessage(pane, WM_COMMAND, id, 0), 1);
  EXPECT_EQ(View()->Presets().GetCount(), presets) << "record and preset do nothing from a menu";
  ::PostMessageA(pane, WM_COMMAND, ID_OVERVIEW_SYNC, 0);
  QApplication::processEvents();
  EXPECT_EQ(View()->IsSync(), 0);
  EXPECT_EQ(View()->GetSyncWindows(), (std::vector<HWND>{a_->window, b_->window})) << "the windows stay registered";
  EXPECT_EQ(system_->SendMessage(pane, WM_COMMAND, ID_OVERVIEW_SYNC, 0), 1);
  EXPECT_EQ(View()->IsSync(), 1);
  EXPECT_EQ(system_->SendMessage(pane, WM_COMMAND, 32815, 0), 0) << "not the pane's";
}

TEST_F(SyncViewsTest, BadTokensAndForeignObjectsAreRefusedAndChangeNothing) {
  Sync({a_->fig, b_->fig});
  const std::vector<HWND> before{a_->window, b_->window};
  ASSERT_EQ(View()->GetSyncWindows(), before);

  CObArray one;
  one.Add(a_->fig);
  const long stale = brask::RegisterToken(&one, RO_SYNC_VIEWS_TOKEN);
  brask::ReleaseToken(stale);
  brask::ScopedToken otherKind(&one, "int[2]");
  CObArray foreign;
  CObArray inner;
  foreign.Add(a_->fig);
  foreign.Add(&inner);
  brask::ScopedToken foreignToken(&foreign, RO_SYNC_VIEWS_TOKEN);
  CObArray holed;
  holed.Add(a_->fig);
  holed.Add(nullptr);
  brask::ScopedToken holedToken(&holed, RO_SYNC_VIEWS_TOKEN);
  const struct {
    const char* name;
    long param;
  } cases[] = {
      {"zero", 0},
      {"small value", 5},
      {"unknown token", 0x7FFF0000L},
      {"released token", stale},
      {"token of another kind", otherKind.get()},
      {"an object that is no drawing or view", foreignToken.get()},
      {"an empty slot", holedToken.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box_->SyncViews(c.param), 0);
    app_->OnNotifyUIControl(7, 101, c.param);
    EXPECT_EQ(View()->GetSyncWindows(), before);
    EXPECT_EQ(View()->IsSync(), 1);
  }
}

TEST_F(SyncViewsTest, TheFirstWindowsAreaGoesToTheOthersAndFollowsTheOverview) {
  View()->SetFig(a_->fig);
  const auto first = a_->Shown();
  ASSERT_NE(b_->Shown(), first);
  Sync({a_->fig, b_->fig});
  ASSERT_EQ(View()->IsSync(), 1);
  EXPECT_EQ(b_->Shown(), first);

  const DRect moved{100, 50, 300, 150};
  View()->SetMainArea(moved);
  EXPECT_EQ(a_->Shown(), WindowedDrawing::Corners(moved));
  EXPECT_EQ(b_->Shown(), WindowedDrawing::Corners(moved));

  // With one window left the other view keeps its area.
  Sync({a_->fig});
  const DRect alone{0, 0, 200, 100};
  View()->SetMainArea(alone);
  EXPECT_EQ(a_->Shown(), WindowedDrawing::Corners(alone));
  EXPECT_EQ(b_->Shown(), WindowedDrawing::Corners(moved));
}

// The windows of drawing a's document, which shows in two of them.
struct TwoWindowsHost : CRoFigManagerHost {
  CDocument doc;
  CRoFig* fig = nullptr;
  std::vector<HWND> windows;
  void GetDocuments(std::vector<CDocument*>& out) override { out = {&doc}; }
  void GetViewWindows(CDocument*, std::vector<HWND>& out) override { out = windows; }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override {
    return std::find(windows.begin(), windows.end(), h) != windows.end() ? fig : nullptr;
  }
  HWND GetWindowHandle(CWnd* w) override { return w != nullptr ? w->GetSafeHwnd() : nullptr; }
};

// A preset whose window is gone goes to the active MDI child's view when that
// child shows the preset's document; its drawing's active view keeps its area.
TEST_F(SyncViewsTest, APresetWithoutItsWindowGoesToTheActiveChildShowingItsDocument) {
  CRoViewCtrl* views = a_->fig->GetViewCtrl();
  QWidget secondWidget;
  secondWidget.resize(200, 100);
  const HWND second = system_->Attach(&secondWidget);
  const int pos = views->Add(nullptr, -1);
  ASSERT_GE(pos, 0);
  CRoView* secondView = views->GetAt(pos);
  const RECT client{0, 0, 200, 100};
  const DRect whole{0, 0, 400, 200};
  secondView->SetArea(&client, &whole, &whole, 0);
  views->SetWindow(secondView->GetNo(), second);
  views->SetActive(0);
  TwoWindowsHost host;
  host.fig = a_->fig;
  host.windows = {a_->window, second};
  CRoFigManager::SetHost(&host);

  CMDIFrameWnd mdi;
  QWidget mdiWindow;
  mdi.m_hWnd = system_->Attach(&mdiWindow);
  CFrameWnd child;
  CView childView;
  childView.m_hWnd = second;
  childView.m_pDocument = &host.doc;
  child.SetActiveView(&childView);
  mdi.MDIActivate(&child);
  roGetCommandManager()->AddFrame(&mdi);

  View()->SetFig(a_->fig);
  const DRect zoomed{50, 50, 150, 100};
  a_->View()->SetArea(nullptr, &zoomed, nullptr, 0);
  ASSERT_EQ(View()->DoPreset(1, -1), 1);
  const int preset = View()->Presets().GetCount() - 1;
  View()->Presets().GetPreset(preset)->hWnd = nullptr;
  const DRect elsewhere{0, 0, 100, 50};
  a_->View()->SetArea(nullptr, &elsewhere, nullptr, 0);
  EXPECT_EQ(View()->DoPreset(0, preset), 1);
  EXPECT_EQ(View()->Presets().GetPreset(preset)->hWnd, second);
  DRect shown{};
  secondView->GetArea(nullptr, &shown, nullptr, 0);
  EXPECT_EQ(WindowedDrawing::Corners(shown), WindowedDrawing::Corners(zoomed));

  roGetCommandManager()->RemoveFrame(&mdi);
  childView.m_hWnd = nullptr;
  CRoFigManager::SetHost(nullptr);
  views->Remove(secondView);
}

// Sees whether the overview is activating a window when the window takes the focus.
struct ActivationSpy : QObject {
  explicit ActivationSpy(COverviewView* view) : view(view) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) seen.push_back(view->IsActivating());
    return false;
  }
  COverviewView* view;
  std::vector<int> seen;
};

// A preset of another drawing activates its window with the overview's
// updates held, and lets them go afterwards.
TEST_F(SyncViewsTest, APresetOfAnotherDrawingActivatesItsWindowWithTheUpdatesHeld) {
  TwoWindowsHost host;
  host.fig = b_->fig;
  host.windows = {b_->window};
  CRoFigManager::SetHost(&host);
  View()->SetFig(b_->fig);
  ASSERT_EQ(View()->DoPreset(1, -1), 1);
  const int preset = View()->Presets().GetCount() - 1;
  View()->SetFig(a_->fig);
  b_->widget.show();
  b_->widget.activateWindow();
  QApplication::processEvents();
  b_->widget.clearFocus();
  ActivationSpy spy(View());
  b_->widget.installEventFilter(&spy);
  EXPECT_EQ(View()->DoPreset(0, preset), 1);
  b_->widget.removeEventFilter(&spy);
  EXPECT_EQ(spy.seen, std::vector<int>{1});
  EXPECT_EQ(View()->IsActivating(), 0);
  EXPECT_EQ(View()->GetFig(), b_->fig);
  CRoFigManager::SetHost(nullptr);
}

// A changed document reaches the overview, which shows its drawing, and
// none without a document.
TEST_F(SyncViewsTest, TheOverviewShowsTheChangedDocumentsDrawing) {
  TwoWindowsHost host;
  host.fig = a_->fig;
  host.windows = {a_->window};
  CRoFigManager::SetHost(&host);
  app_->OnChangedDocument(&host.doc);
  EXPECT_EQ(View()->GetFig(), a_->fig);
  app_->OnChangedDocument(nullptr);
  EXPECT_EQ(View()->GetFig(), nullptr);
  CRoFigManager::SetHost(nullptr);
}

TEST_F(SyncViewsTest, TheMainFrameIsAskedToArrangeItsChildren) {
  ArrangingFrame host;
  QWidget hostWindow;
  host.m_hWnd = system_->Attach(&hostWindow);
  roGetCommandManager()->AddFrame(&host);
  CObArray array;
  array.Add(b_->fig);
  array.Add(a_->fig);
  brask::ScopedToken token(&array, RO_SYNC_VIEWS_TOKEN);
  EXPECT_EQ(box_->SyncViews(token.get()), 1);
  EXPECT_EQ(box_->SyncViews(0x7FFF0000L), 0);
  roGetCommandManager()->RemoveFrame(&host);
  const std::vector<std::vector<HWND>> expected{{b_->window, a_->window}};
  EXPECT_EQ(host.arranged, expected);
}

}  // namespace
