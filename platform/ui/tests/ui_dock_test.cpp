// Tests platform/ui/uidock.cpp.
// The docking toolkit over a main window: bars found by id, docking styles,
// tabbed groups, a layout saved and restored over a new window, bars whose
// windows go away, and the tool box's collapsible pages.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "win/codepage.h"
#include "ui/uibars.h"
#include "ui/uibarsqt.h"
#include "ui/uidockqt.h"
#include "ui/uiimagelist.h"

namespace {

class DockTest : public ::testing::Test {
 protected:
  // A frame with a main window and its dock manager, as the host makes them.
  struct Host {
    Host() : window(std::make_unique<QMainWindow>()) {
      window->setCentralWidget(new QWidget);
      window->resize(900, 700);
      manager = roCreateDockManager(&frame, window.get());
    }
    ~Host() {
      window.reset();  // the manager ends with its window
    }
    CRoControlBar* Pane(const char* name, UINT id, DWORD style = CBRS_ALIGN_ANY) {
      return roCreateDockingBar(manager, name, name, id, new QLabel(name), style, CSize(190, 160), CSize(64, 64));
    }
    CRoControlBar* Tool(const char* name, UINT id) {
      return roCreateToolBar(manager, name, name, id, new QLabel(name), CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                             CSize(120, 21));
    }
    QDockWidget* Dock(CRoControlBar* bar) const { return qobject_cast<QDockWidget*>(roControlBarWidget(bar)); }

    CFrameWnd frame;
    std::unique_ptr<QMainWindow> window;
    CRoDockManager* manager = nullptr;
  };

  void SetUp() override { brask_test::QtTestApp(); }
};

TEST_F(DockTest, BarsAreFoundByIdAndCarryStableNames) {
  Host host;
  ASSERT_NE(host.manager, nullptr);
  EXPECT_EQ(roGetDockManager(&host.frame), host.manager);
  EXPECT_EQ(roCreateDockManager(&host.frame, host.window.get()), host.manager);  // one per frame
  CFrameWnd other;
  EXPECT_EQ(roGetDockManager(&other), nullptr);

  CRoControlBar* pane = host.Pane("BaseApp::InfoBox", 59430);
  CRoControlBar* tool = host.Tool("BaseApp::SnapBar", 59431);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(host.manager->FindBarByID(59430), pane);
  EXPECT_EQ(host.manager->FindBarByID(59431), tool);
  EXPECT_EQ(host.manager->FindBarByID(59432), nullptr);
  EXPECT_EQ(host.manager->FindBarByName("BaseApp::SnapBar"), tool);
  EXPECT_EQ(roControlBarWidget(pane)->objectName(), "BaseApp::InfoBox");
  EXPECT_EQ(qobject_cast<QToolBar*>(roControlBarWidget(tool))->objectName(), "BaseApp::SnapBar");
  EXPECT_EQ(roControlBarOf(roControlBarBody(pane)), pane);
  EXPECT_EQ(roControlBarBody(tool)->parentWidget(), roControlBarWidget(tool));

  // An id in use or a missing body makes no bar; the body stays the caller's.
  auto* spare = new QLabel("spare");
  EXPECT_EQ(roCreateDockingBar(host.manager, "x", "x", 59430, spare, CBRS_ALIGN_ANY, CSize(), CSize()), nullptr);
  delete spare;
  EXPECT_EQ(roCreateDockingBar(host.manager, "x", "x", 59433, nullptr, CBRS_ALIGN_ANY, CSize(), CSize()), nullptr);
  EXPECT_EQ(roCreateDockingBar(nullptr, "x", "x", 59433, nullptr, CBRS_ALIGN_ANY, CSize(), CSize()), nullptr);
}

TEST_F(DockTest, DockingStylesLimitTheSides) {
  Host host;
  CRoControlBar* tool = host.Tool("Top", 59440);
  CRoControlBar* pane = host.Pane("Any", 59441);
  EXPECT_FALSE(host.manager->DockControlBar(tool, AFX_IDW_DOCKBAR_LEFT));
  EXPECT_TRUE(host.manager->DockControlBar(tool, AFX_IDW_DOCKBAR_BOTTOM));
  EXPECT_EQ(tool->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_TRUE(roDockControlBarLeftOf(tool, AFX_IDW_DOCKBAR_TOP, nullptr));
  EXPECT_EQ(tool->GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(host.manager->DockControlBar(pane, AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(pane->GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_FALSE(host.manager->DockControlBar(pane, 12345));
  EXPECT_TRUE(host.manager->FloatControlBar(pane, CRect(100, 100, 300, 300)));
  EXPECT_TRUE(pane->IsFloating());
  EXPECT_EQ(pane->GetDockBarID(), 0);
  EXPECT_EQ(host.manager->CreateTabbedBar(12345), nullptr);
}

// A bar is in the window's layout as soon as it is made, at the first side
// its docking style allows, so that one shown before it is docked never lies
// over the menu bar.
TEST_F(DockTest, ANewBarSitsAtTheFirstSideItsStyleAllows) {
  Host host;
  QMainWindow* w = host.window.get();
  w->menuBar()->addMenu(QStringLiteral("File"));
  w->show();
  const struct {
    bool pane;
    DWORD style;
    int side;
  } cases[] = {
      {false, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP},
      {false, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_TOP},
      {false, CBRS_ALIGN_BOTTOM | CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_BOTTOM},
      {false, CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_LEFT},
      {false, CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
      {false, 0, AFX_IDW_DOCKBAR_TOP},
      {true, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_LEFT},
      {true, CBRS_ALIGN_RIGHT | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_RIGHT},
      {true, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_TOP},
      {true, CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
      {true, 0, AFX_IDW_DOCKBAR_LEFT},
  };
  UINT id = 59460;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.pane ? "pane " : "tool bar ") << c.style);
    CRoControlBar* bar =
        c.pane ? roCreateDockingBar(host.manager, "New", "New", id++, new QLabel("New"), c.style, CSize(120, 80),
                                    CSize(40, 40))
               : roCreateToolBar(host.manager, "New", "New", id++, new QLabel("New"), c.style, CSize(120, 21));
    ASSERT_NE(bar, nullptr);
    bar->ShowControlBar(TRUE);
    QApplication::processEvents();
    EXPECT_EQ(bar->GetDockBarID(), c.side);
    EXPECT_FALSE(roControlBarWidget(bar)->geometry().intersects(w->menuBar()->geometry()));
  }
}

TEST_F(DockTest, ARectangleChoosesThePlaceAlongTheSide) {
  Host host;
  QMainWindow* w = host.window.get();
  w->show();
  auto settle = [&] {
    w->layout()->activate();
    QApplication::processEvents();
  };
  auto geo = [&](CRoControlBar* bar) { return roControlBarWidget(bar)->geometry(); };
  // A screen rectangle of one pixel at a point of the window.
  auto at = [&](int x, int y) {
    const QPoint g = w->mapToGlobal(QPoint(x, y));
    return CRect(g.x(), g.y(), g.x() + 1, g.y() + 1);
  };
  CRoControlBar* a = host.Tool("A", 59460);
  CRoControlBar* b = host.Tool("B", 59461);
  CRoControlBar* c = host.Tool("C", 59462);
  CRoControlBar* d = host.Tool("D", 59463);
  ASSERT_TRUE(host.manager->DockControlBar(a, AFX_IDW_DOCKBAR_TOP));
  ASSERT_TRUE(host.manager->DockControlBar(b, AFX_IDW_DOCKBAR_TOP));
  w->addToolBarBreak(Qt::TopToolBarArea);
  ASSERT_TRUE(host.manager->DockControlBar(c, AFX_IDW_DOCKBAR_TOP));
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM));
  settle();
  ASSERT_EQ(geo(a).y(), geo(b).y());
  ASSERT_LT(geo(a).x(), geo(b).x());
  ASSERT_GT(geo(c).y(), geo(a).y()) << "C starts the second row";
  const QRect rowOne = geo(a), rowTwo = geo(c);

  // Between A and B in the first row.
  CRect between = at((geo(a).center().x() + geo(b).center().x()) / 2, rowOne.center().y());
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_TOP, &between));
  settle();
  EXPECT_EQ(d->GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(d->IsVisible());
  EXPECT_EQ(geo(d).y(), rowOne.y());
  EXPECT_GT(geo(d).x(), geo(a).x());
  EXPECT_LT(geo(d).x(), geo(b).x()) << "between A and B";

  // Beyond the last bar of the second row: at its end; floated there first,
  // as ShowControlBar does.
  CRect end = at(w->width() - 5, rowTwo.center().y());
  ASSERT_TRUE(host.manager->FloatControlBar(d, end));
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_TOP, &end));
  EXPECT_FALSE(d->IsFloating());
  settle();
  EXPECT_EQ(geo(d).y(), geo(c).y());
  EXPECT_GT(geo(d).x(), geo(c).x()) << "after C";
  EXPECT_EQ(geo(a).y(), geo(b).y()) << "the first row keeps A and B";

  // Past the rows: a row of its own after them; before the rows: one before them.
  CRect below = at(10, geo(c).bottom() + 3);
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_TOP, &below));
  settle();
  EXPECT_GT(geo(d).y(), geo(c).y()) << "a third row";
  CRect above = at(10, -2);
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_TOP, &above));
  settle();
  EXPECT_LT(geo(d).y(), geo(a).y()) << "a row before A's";
  EXPECT_EQ(geo(a).y(), geo(b).y());

  // The bottom side: before the one bar there, in its row.
  CRoControlBar* e = host.Tool("E", 59464);
  ASSERT_TRUE(host.manager->DockControlBar(e, AFX_IDW_DOCKBAR_BOTTOM));
  settle();
  CRect left = at(geo(e).left() + 1, geo(e).center().y());
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM, &left));
  settle();
  EXPECT_EQ(d->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(geo(d).y(), geo(e).y());
  EXPECT_LT(geo(d).x(), geo(e).x());
  // Past E's row towards the edge: a row at the edge; inwards: a row above E's.
  CRect edge = at(10, geo(e).bottom() + 3);
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM, &edge));
  settle();
  EXPECT_GT(geo(d).y(), geo(e).y()) << "below E";
  CRect inwards = at(10, geo(e).top() - 3);
  ASSERT_TRUE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM, &inwards));
  settle();
  EXPECT_LT(geo(d).y(), geo(e).y()) << "above E";

  // Panes on a side: above the pane whose middle lies beyond the point.
  CRoControlBar* p1 = host.Pane("P1", 59465);
  CRoControlBar* p2 = host.Pane("P2", 59466);
  CRoControlBar* p3 = host.Pane("P3", 59467);
  ASSERT_TRUE(host.manager->DockControlBar(p1, AFX_IDW_DOCKBAR_LEFT));
  ASSERT_TRUE(host.manager->DockControlBarBelow(p2, p1));
  ASSERT_TRUE(host.manager->DockControlBar(p3, AFX_IDW_DOCKBAR_RIGHT));
  settle();
  ASSERT_LT(geo(p1).y(), geo(p2).y());
  CRect top = at(geo(p1).center().x(), geo(p1).top() + 2);
  ASSERT_TRUE(host.manager->DockControlBar(p3, AFX_IDW_DOCKBAR_LEFT, &top));
  settle();
  EXPECT_EQ(p3->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_LT(geo(p3).y(), geo(p1).y()) << "above P1";
  CRect middle = at(geo(p1).center().x(), (geo(p1).center().y() + geo(p2).center().y()) / 2);
  ASSERT_TRUE(host.manager->DockControlBar(p3, AFX_IDW_DOCKBAR_LEFT, &middle));
  settle();
  EXPECT_GT(geo(p3).y(), geo(p1).y());
  EXPECT_LT(geo(p3).y(), geo(p2).y()) << "between P1 and P2";
  // A side the style refuses stays refused with a rectangle.
  EXPECT_FALSE(host.manager->DockControlBar(d, AFX_IDW_DOCKBAR_LEFT, &top));
}

TEST_F(DockTest, UserImagesAreTheStripsImagesOfAFoundBitmap) {
  brask_test::ScratchDir scratch("userimages");
  ASSERT_TRUE(scratch.ok());
  QImage strip(48, 15, QImage::Format_RGB32);
  strip.fill(Qt::white);
  for (int y = 0; y < 15; ++y) strip.setPixelColor(16 + 3, y, Qt::red);  // a line in the second image
  const std::string name = scratch.Path("ユーザー画像.bmp");
  ASSERT_TRUE(strip.save(QString::fromUtf8(name.c_str()), "BMP"));
  {
    std::FILE* f = std::fopen(scratch.Path("text.bmp").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a bitmap", f);
    std::fclose(f);
  }
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(scratch.Path("small.bmp")), "BMP"));

  auto images = std::make_unique<CRoToolBarImages>();
  // A Windows-style name in code page 932 with "\" separators reaches the file.
  std::string api = brask::Utf8ToCp932(name);
  for (char& c : api)
    if (c == '/') c = '\\';
  ASSERT_TRUE(images->Load(api.c_str()));
  EXPECT_EQ(images->GetCount(), 3);
  EXPECT_EQ(images->GetImageSize(), CSize(16, 15));
  const QImage second = roToolBarImage(images.get(), 1);
  ASSERT_EQ(second.size(), QSize(16, 15));
  EXPECT_EQ(second.pixelColor(3, 7), QColor(Qt::red));
  EXPECT_EQ(roToolBarImage(images.get(), 0).pixelColor(3, 7), QColor(Qt::white));
  EXPECT_TRUE(roToolBarImage(images.get(), 3).isNull());
  EXPECT_TRUE(roToolBarImage(images.get(), -1).isNull());
  CRoDockManager::SetUserImages(images.get());
  EXPECT_EQ(CRoDockManager::GetUserImages(), images.get());

  // A missing file, a file that is no bitmap and one smaller than an image load nothing.
  struct Case {
    const char* what;
    std::string path;
  };
  const Case bad[] = {{"missing", scratch.Path("UserImages.bmp")},
                      {"no bitmap", scratch.Path("text.bmp")},
                      {"smaller than an image", scratch.Path("small.bmp")},
                      {"empty name", ""}};
  for (const Case& c : bad) {
    CRoToolBarImages other;
    EXPECT_FALSE(other.Load(c.path.c_str())) << c.what;
    EXPECT_FALSE(other.IsValid()) << c.what;
    EXPECT_EQ(other.GetStrip(), nullptr) << c.what;
  }
  EXPECT_FALSE(images->Load(scratch.Path("UserImages.bmp").c_str()));
  EXPECT_EQ(images->GetCount(), 0) << "a failed load leaves no images";
  images.reset();
  EXPECT_EQ(CRoDockManager::GetUserImages(), nullptr) << "destroyed images are no longer the tool bars'";
}

TEST_F(DockTest, AltAndADragMoveOrRemoveAToolBarsButton) {
  Host host;
  QMainWindow* w = host.window.get();
  CRoControlBar* first = host.Tool("First", 59470);
  CRoControlBar* second = host.Tool("Second", 59471);
  auto* one = qobject_cast<QToolBar*>(roControlBarWidget(first));
  auto* two = qobject_cast<QToolBar*>(roControlBarWidget(second));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  int fired = 0;
  QAction* a = one->addAction("a");
  QAction* b = one->addAction("b");
  QAction* x = two->addAction("x");
  QAction* y = two->addAction("y");
  QObject::connect(a, &QAction::triggered, [&] { ++fired; });
  ASSERT_TRUE(host.manager->DockControlBar(first, AFX_IDW_DOCKBAR_TOP));
  ASSERT_TRUE(host.manager->DockControlBar(second, AFX_IDW_DOCKBAR_TOP));
  w->show();
  w->layout()->activate();
  QApplication::processEvents();
  auto button = [](QToolBar* bar, QAction* act) { return bar->widgetForAction(act); };
  // Presses a's button with the modifiers and lets go over the widget at the point.
  auto drag = [&](Qt::KeyboardModifiers mods, QWidget* onto, QPoint at) {
    QWidget* from = button(one, a);
    EXPECT_NE(from, nullptr);
    if (!from) return;
    QTest::mousePress(from, Qt::LeftButton, mods, QPoint(4, 4));
    QTest::mouseRelease(onto, Qt::LeftButton, mods, at);
    QApplication::processEvents();
  };
  auto names = [](QToolBar* bar) {
    std::string s;
    for (QAction* act : bar->actions())
      if (!act->text().isEmpty()) s += act->text().toStdString();
    return s;
  };
  ASSERT_EQ(names(one), "ab");
  ASSERT_EQ(names(two), "xy");

  // Off: the button is an ordinary button.
  ASSERT_FALSE(CRoDockManager::IsQuickCustomizationEnabled());
  drag(Qt::AltModifier, button(two, y), QPoint(2, 4));
  EXPECT_EQ(names(one), "ab");
  EXPECT_EQ(fired, 0) << "the drag ended over another button";
  CRoDockManager::EnableQuickCustomization(TRUE);
  EXPECT_TRUE(CRoDockManager::IsQuickCustomizationEnabled());
  // Without Alt a press and release is a click.
  drag(Qt::NoModifier, button(one, a), QPoint(4, 4));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(names(one), "ab");
  // Alt: onto the first half of y, before it, in the other bar; no click.
  drag(Qt::AltModifier, button(two, y), QPoint(2, 4));
  EXPECT_EQ(names(one), "b");
  EXPECT_EQ(names(two), "xay");
  EXPECT_EQ(fired, 1);
  // Back onto the second half of b: after it.
  {
    QWidget* from = button(two, a);
    ASSERT_NE(from, nullptr);
    QTest::mousePress(from, Qt::LeftButton, Qt::AltModifier, QPoint(4, 4));
    QWidget* onto = button(one, b);
    QTest::mouseRelease(onto, Qt::LeftButton, Qt::AltModifier, QPoint(onto->width() - 2, 4));
    QApplication::processEvents();
  }
  EXPECT_EQ(names(one), "ba");
  EXPECT_EQ(names(two), "xy");
  // Dropped away from every tool bar: the button is gone; the action stays the caller's.
  drag(Qt::AltModifier, w->centralWidget(), QPoint(100, 100));
  EXPECT_EQ(names(one), "b");
  EXPECT_EQ(names(two), "xy");
  EXPECT_EQ(fired, 1);
  // A press with Alt that does not move is no drag and changes nothing.
  QWidget* bButton = button(one, b);
  QTest::mousePress(bButton, Qt::LeftButton, Qt::AltModifier, QPoint(4, 4));
  QTest::mouseRelease(bButton, Qt::LeftButton, Qt::AltModifier, QPoint(5, 4));
  EXPECT_EQ(names(one), "b");
  CRoDockManager::EnableQuickCustomization(FALSE);
  EXPECT_FALSE(CRoDockManager::IsQuickCustomizationEnabled());
  delete a;
  (void)x;
}

TEST_F(DockTest, ToolBarsStayDockedWhileTheSwitchForbidsFloating) {
  Host host;
  CRoControlBar* before = host.Tool("Before", 59445);
  CRoDockManager::SetFloatingToolBarsForbidden(TRUE);
  CRoControlBar* after = host.Tool("After", 59446);
  CRoControlBar* pane = host.Pane("Pane", 59447);
  for (CRoControlBar* tool : {before, after}) {
    EXPECT_FALSE(qobject_cast<QToolBar*>(roControlBarWidget(tool))->isFloatable()) << tool->GetName();
    EXPECT_FALSE(host.manager->FloatControlBar(tool, CRect(10, 10, 200, 40))) << tool->GetName();
    EXPECT_FALSE(tool->IsFloating());
  }
  EXPECT_TRUE(host.manager->FloatControlBar(pane, CRect(100, 100, 300, 300))) << "panes still float";
  CRoDockManager::SetFloatingToolBarsForbidden(FALSE);
  EXPECT_TRUE(qobject_cast<QToolBar*>(roControlBarWidget(before))->isFloatable());
  EXPECT_TRUE(host.manager->FloatControlBar(after, CRect(10, 10, 200, 40)));
}

// A bar of buttons hosted as a tool bar keeps the width its buttons were laid
// out for, also when the host gives a smaller default size.
TEST_F(DockTest, AToolBarKeepsTheWidthItsButtonsNeed) {
  Host host;
  auto* body = new CRoBCGControlBar(nullptr);
  for (int width : {90, 8, 160, 8, 21}) body->AddButton(100 + width, width, 0);
  const int need = body->RecalcLayout();
  EXPECT_EQ(need, 287);
  CRoControlBar* bar = roCreateToolBar(host.manager, "Buttons", "Buttons", 30, body, CBRS_ALIGN_TOP, CSize(120, 21));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(host.manager->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP));
  host.window->show();
  QApplication::processEvents();
  EXPECT_EQ(body->width(), need);
}

// A disabled button shows its image greyed: the masked pixels stay the bar's
// face and the drawn ones turn grey, never black.
TEST_F(DockTest, ADisabledButtonGreysItsImageAndKeepsTheMask) {
  // Light grey shows through; a black dot in the middle.
  std::vector<uint32_t> pixels(16 * 15, 0x00C0C0C0u);
  for (int y = 6; y < 9; ++y)
    for (int x = 7; x < 10; ++x) pixels[size_t(y * 16 + x)] = 0;
  HBITMAP bm = CreateBitmap(16, 15, 1, 32, pixels.data());
  CImageList images;
  images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 1, 0);
  ASSERT_EQ(images.Add(bm, RGB(192, 192, 192)), 0);
  DeleteObject(bm);

  CRoBCGControlBar body(nullptr);
  body.setAutoFillBackground(true);
  CRoButton* button = body.AddButton(100, 24, 0);
  button->SetImages(&images, 0, 0);
  body.RecalcLayout();
  body.resize(40, 24);
  const QColor face = body.palette().color(QPalette::Window);
  const QRect at = button->geometry();
  const QPoint centre = at.center(), corner = at.topLeft() + QPoint(4, 5);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    button->setEnabled(enabled);
    const QImage shot = body.grab().toImage();
    EXPECT_EQ(shot.pixelColor(corner), face) << "a masked pixel shows the face";
    const QColor dot = shot.pixelColor(centre);
    if (enabled) {
      EXPECT_EQ(dot, QColor(Qt::black));
    } else {
      EXPECT_EQ(dot.red(), dot.green());
      EXPECT_EQ(dot.green(), dot.blue());
      EXPECT_GE(dot.red(), 96) << "a greyed line is not black";
      EXPECT_LT(dot.red(), face.red()) << "a greyed line is still seen on the face";
    }
  }
  const QImage none = RoDisabledImage(QImage());
  EXPECT_TRUE(none.isNull());
}

TEST_F(DockTest, TabbedGroupsStackTheirPanesBelowTheAnchor) {
  Host host;
  host.window->show();
  CRoControlBar* anchor = host.Pane("Anchor", 59450);
  CRoControlBar* a = host.Pane("A", 59451);
  CRoControlBar* b = host.Pane("B", 59452);
  CRoControlBar* tool = host.Tool("T", 59453);
  ASSERT_TRUE(host.manager->DockControlBar(anchor, AFX_IDW_DOCKBAR_LEFT));
  CRoTabbedControlBar* group = host.manager->CreateTabbedBar(AFX_IDW_DOCKBAR_LEFT);
  ASSERT_NE(group, nullptr);
  group->SetPlace(AFX_IDW_DOCKBAR_LEFT, anchor);
  EXPECT_TRUE(group->AddTab(a));
  EXPECT_TRUE(group->AddTab(b));
  EXPECT_FALSE(group->AddTab(tool));  // tool bars are never tabs
  EXPECT_FALSE(group->AddTab(nullptr));
  EXPECT_EQ(group->GetTabCount(), 2);
  EXPECT_EQ(a->GetParentTabbedBar(), group);
  QApplication::processEvents();

  EXPECT_EQ(host.window->dockWidgetArea(host.Dock(a)), Qt::LeftDockWidgetArea);
  EXPECT_EQ(host.window->tabifiedDockWidgets(host.Dock(a)), QList<QDockWidget*>{host.Dock(b)});
  // The group sits below the anchor.
  EXPECT_GT(host.Dock(a)->geometry().top(), host.Dock(anchor)->geometry().top());
  EXPECT_TRUE(host.window->tabifiedDockWidgets(host.Dock(anchor)).isEmpty());

  // The current tab of the window's tab bar follows SetActiveTab.
  auto current = [&]() -> QWidget* {
    for (QTabBar* tabs : host.window->findChildren<QTabBar*>())
      if (tabs->count() == 2) return reinterpret_cast<QWidget*>(tabs->tabData(tabs->currentIndex()).value<quintptr>());
    return nullptr;
  };
  EXPECT_TRUE(group->SetActiveTab(1));
  QApplication::processEvents();
  EXPECT_EQ(current(), host.Dock(b));
  EXPECT_TRUE(group->SetActiveTab(0));
  QApplication::processEvents();
  EXPECT_EQ(current(), host.Dock(a));
  EXPECT_TRUE(b->IsVisible());  // a tab behind another still counts as shown
  EXPECT_FALSE(group->SetActiveTab(2));

  // A pane docked elsewhere leaves its group.
  EXPECT_TRUE(host.manager->DockControlBar(b, AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(group->GetTabCount(), 1);
  EXPECT_EQ(b->GetParentTabbedBar(), nullptr);
}

TEST_F(DockTest, ShowingHidingAndWindowsThatGoAway) {
  Host host;
  host.window->show();
  CRoControlBar* pane = host.Pane("P", 59460);
  CRoControlBar* tool = host.Tool("T", 59461);
  host.manager->DockControlBar(pane, AFX_IDW_DOCKBAR_BOTTOM);
  host.manager->DockControlBar(tool, AFX_IDW_DOCKBAR_TOP);
  roShowControlBar(pane, FALSE, FALSE, FALSE);
  roShowControlBar(tool, FALSE, FALSE, FALSE);
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_FALSE(tool->IsVisible());
  roShowControlBar(pane, TRUE, FALSE, TRUE);
  EXPECT_TRUE(pane->IsVisible());
  roShowControlBar(nullptr, TRUE, FALSE, TRUE);  // no bar: nothing

  // The user closes the pane: it is hidden, not gone.
  host.Dock(pane)->close();
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(host.manager->FindBarByID(59460), pane);

  // A window deleted behind the manager's back takes its bar with it.
  CRoTabbedControlBar* group = host.manager->CreateTabbedBar(AFX_IDW_DOCKBAR_RIGHT);
  group->AddTab(pane);
  delete roControlBarWidget(pane);
  EXPECT_EQ(host.manager->FindBarByID(59460), nullptr);
  EXPECT_EQ(group->GetTabCount(), 0);
  host.manager->DestroyControlBar(tool);
  EXPECT_EQ(host.manager->FindBarByID(59461), nullptr);
  EXPECT_EQ(host.window->findChild<QToolBar*>("T"), nullptr);
}

// A layout saved before a bar existed (or while it lay outside the layout)
// leaves that bar where it is docked when it is restored.
TEST_F(DockTest, ALayoutWithoutABarLeavesItDocked) {
  std::vector<BYTE> saved;
  {
    Host first;
    first.window->show();
    first.manager->DockControlBar(first.Tool("BaseApp::SnapBar", 59480), AFX_IDW_DOCKBAR_BOTTOM);
    QApplication::processEvents();
    saved = first.manager->SaveState();
  }
  ASSERT_FALSE(saved.empty());
  Host second;
  second.window->menuBar()->addMenu(QStringLiteral("File"));
  second.window->show();
  CRoControlBar* snap = second.Tool("BaseApp::SnapBar", 59480);
  CRoControlBar* tool = second.Tool("BaseApp::Later", 59481);
  CRoControlBar* pane = second.Pane("BaseApp::LaterPane", 59482);
  for (CRoControlBar* bar : {snap, tool, pane}) bar->ShowControlBar(TRUE);
  ASSERT_TRUE(second.manager->LoadState(saved));
  QApplication::processEvents();
  EXPECT_EQ(snap->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(tool->GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(pane->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  for (CRoControlBar* bar : {tool, pane})
    EXPECT_FALSE(roControlBarWidget(bar)->geometry().intersects(second.window->menuBar()->geometry()));
}

// The layout of one window, restored over a new window with the same bars:
// what a restart of the program does.
TEST_F(DockTest, SavedLayoutComesBackInANewWindow) {
  std::vector<BYTE> saved;
  auto build = [](Host& host) {
    host.window->show();
    CRoControlBar* anchor = host.Pane("BaseApp::OverView", 59470);
    host.manager->DockControlBar(anchor, AFX_IDW_DOCKBAR_LEFT);
    CRoTabbedControlBar* left = host.manager->CreateTabbedBar(AFX_IDW_DOCKBAR_LEFT);
    left->SetPlace(AFX_IDW_DOCKBAR_LEFT, anchor);
    left->AddTab(host.Pane("BaseApp::PropertyBox", 59471));
    CRoTabbedControlBar* right = host.manager->CreateTabbedBar(AFX_IDW_DOCKBAR_RIGHT);
    right->AddTab(host.Pane("BaseApp::LayerBox", 59472));
    right->AddTab(host.Pane("BaseApp::ElemMask", 59473));
    host.manager->DockControlBar(host.Pane("BaseApp::InfoBox", 59474), AFX_IDW_DOCKBAR_BOTTOM);
    host.manager->DockControlBar(host.Tool("BaseApp::SnapBar", 59475), AFX_IDW_DOCKBAR_TOP);
    QApplication::processEvents();
  };
  {
    Host first;
    build(first);
    CRoDockManager* m = first.manager;
    // The user's changes: the information pane floats, the mask box becomes a
    // tab of the left group, the layer pane is closed, the snap bar goes down.
    ASSERT_TRUE(m->FloatControlBar(m->FindBarByID(59474), CRect(50, 60, 450, 260)));
    first.window->tabifyDockWidget(first.Dock(m->FindBarByID(59471)), first.Dock(m->FindBarByID(59473)));
    roShowControlBar(m->FindBarByID(59472), FALSE, FALSE, FALSE);
    ASSERT_TRUE(m->DockControlBar(m->FindBarByID(59475), AFX_IDW_DOCKBAR_BOTTOM));
    QApplication::processEvents();
    saved = m->SaveState();
  }
  ASSERT_FALSE(saved.empty());

  Host second;
  build(second);
  CRoDockManager* m = second.manager;
  EXPECT_FALSE(m->FindBarByID(59474)->IsFloating());
  ASSERT_TRUE(m->LoadState(saved));
  QApplication::processEvents();
  EXPECT_TRUE(m->FindBarByID(59474)->IsFloating());
  EXPECT_EQ(m->FindBarByID(59473)->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_TRUE(second.window->tabifiedDockWidgets(second.Dock(m->FindBarByID(59471)))
                  .contains(second.Dock(m->FindBarByID(59473))));
  EXPECT_FALSE(m->FindBarByID(59472)->IsVisible());
  EXPECT_EQ(m->FindBarByID(59475)->GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(m->FindBarByID(59470)->GetDockBarID(), AFX_IDW_DOCKBAR_LEFT);

  // Bytes that are no layout change nothing.
  EXPECT_FALSE(m->LoadState({}));
  EXPECT_FALSE(m->LoadState({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(m->FindBarByID(59474)->IsFloating());
}

TEST_F(DockTest, ToolBoxPagesCollapseOneByOne) {
  CRoToolBox box;
  std::vector<std::pair<int, BOOL>> told;
  box.m_onToggled = [&](int index, BOOL on) { told.emplace_back(index, on); };
  EXPECT_EQ(box.AddPage("pens", new QLabel("1")), 0);
  EXPECT_EQ(box.AddPage("kinds", new QLabel("2")), 1);
  EXPECT_EQ(box.AddPage("none", nullptr), -1);
  EXPECT_EQ(box.GetPageCount(), 2);
  EXPECT_TRUE(box.IsPageExpanded(0));
  EXPECT_TRUE(box.IsPageExpanded(1));
  box.ExpandPage(0, FALSE);
  EXPECT_FALSE(box.IsPageExpanded(0));
  EXPECT_TRUE(box.IsPageExpanded(1));
  EXPECT_TRUE(told.empty());  // only the user's clicks are told
  // The header button is how the user does it.
  auto buttons = box.findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  buttons[1]->click();
  EXPECT_FALSE(box.IsPageExpanded(1));
  EXPECT_EQ(told, (std::vector<std::pair<int, BOOL>>{{1, FALSE}}));
  EXPECT_FALSE(box.IsPageExpanded(5));
  box.ExpandPage(5, TRUE);  // outside: nothing
  EXPECT_EQ(box.GetPage(2), nullptr);
}

}  // namespace
