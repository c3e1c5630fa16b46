// Tests panes/RoLayerPaneLogic.cpp and panes/RoLayerPane.cpp.
// The layer pane: state stepping, print flags, colouring and what each change
// needs redrawn (as tables), row texts and tips, previews and the preview
// view, the state-icon click, selection, the context menu and the restore.
// Qt headers first: the Windows macros must never precede them.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "RoLayerPane.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigColor.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "ui/uiheadless.h"
#include "ui/uimenu.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace panes_layerpane_test {

// This file's literals are UTF-8; the pane's texts are code page 932.
CString J(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// A drawing held by the figure manager with one view on a memory bitmap and
// the layers a1 (1), a2 (2), a3 (3) and b4 (4); the filter "A" takes the a-layers.
struct Drawing {
  CRoFig* fig = new CRoFig;
  int filterA = -1, filterAll = -1;
  HDC dc = brask::CreateMemoryDC(200, 100);

  Drawing() {
    roGetFigManager()->Add(fig, -1);
    const DRect area{0, 0, 200, 100};
    fig->GetFigInt()->SetArea(&area, 1);
    fig->GetViewCtrl()->Add(nullptr, 0);
    const RECT rc{0, 0, 200, 100};
    fig->GetViewCtrl()->GetView(0)->SetArea(&rc, &area, &area, 0);
    const char* names[] = {"a1", "a2", "a3", "b4"};
    for (int i = 0; i < 4; ++i) {
      CRoLayer l;
      l.SetName(names[i]);
      l.SetCondition(1);
      Layers()->Add(l, i + 1);
    }
    Layers()->GetLayer(1)->SetComment("walls");
    Layers()->GetLayer(2)->SetScaleXY(TRUE);
    Layers()->GetLayer(2)->SetScale(1, 2, 3, 4);
    Layers()->SetActive(1);
    Layers()->Modify(-1);
  }
  ~Drawing() {
    roGetFigManager()->Remove(fig);
    DeleteDC(dc);
  }
  CRoLayerCtrl* Layers() const { return fig->GetLayerCtrl(); }
  CRoLayer* Layer(int no) const { return Layers()->GetLayer(no); }
  void UseFilterA() {
    CRoFilter f;
    f.SetName("A");
    f.SetFilterString("a*");
    Layers()->AddFilter(f);
    CRoFilter g;
    g.SetName(J("全部").GetString());
    g.SetFilterString("*");
    Layers()->AddFilter(g);
    filterA = Layers()->GetFilterIndex("A");
    filterAll = Layers()->GetFilterIndex(J("全部").GetString());
    Layers()->SetActiveFilter(filterA);
    Layers()->Modify(-1);
  }
  void Line(int layer, double y) {
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    const LinAttr a{1, 0, 0, 0, 0, 0};
    const DtLine h{{10, y}, {190, y}};
    ASSERT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), layer, &h, &a), 0);
    Layers()->Modify(-1);
  }
  std::vector<int> States(std::initializer_list<int> nos) const {
    std::vector<int> v;
    for (int n : nos) v.push_back(Layer(n)->GetCondition());
    return v;
  }
};

TEST(LayerRules, StateIconsStepHiddenDisplayedReferenced) {
  struct Case {
    int from, to, image;
  };
  const Case cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(layerbox::NextCondition(c.from), c.to);
    EXPECT_EQ(layerbox::StateImage(c.from), c.image);
    Drawing d;
    d.Layer(2)->SetCondition(c.from);
    const layerbox::Effects e = layerbox::StepLayerState(d.fig, 2);
    EXPECT_EQ(d.Layer(2)->GetCondition(), c.to);
    EXPECT_TRUE(e.handled && e.rowStates && e.redrawViews && e.refreshLayerBar);
    EXPECT_FALSE(e.repaintAll || e.changedLayer);
  }
  Drawing d;
  EXPECT_FALSE(layerbox::StepLayerState(d.fig, 99).handled);
  EXPECT_FALSE(layerbox::StepLayerState(nullptr, 1).handled);
}

TEST(LayerRules, CommandsOverTheFilteringLayersAndWhatTheyRedraw) {
  struct Case {
    const char* name;
    UINT id;
    int selected;
    std::vector<int> states;  // a1, a2, a3, b4 afterwards (from 0, 1, 2, 1)
    bool print2;              // a2's print flag afterwards (from off)
    bool handled, rowStates, repaintAll, redrawViews, layerBar;
  };
  const Case cases[] = {
      {"all referenced", ID_LAYERBOX_ALL_REFERENCE, -1, {2, 2, 2, 1}, false, true, true, true, true, true},
      {"all displayed", ID_LAYERBOX_ALL_DISPLAY, -1, {1, 1, 1, 1}, false, true, true, true, true, true},
      {"all hidden", ID_LAYERBOX_ALL_HIDE, -1, {0, 0, 0, 1}, false, true, true, true, true, true},
      {"selected referenced", ID_LAYERBOX_REFERENCE, 2, {0, 2, 2, 1}, false, true, true, false, true, true},
      {"selected displayed", ID_LAYERBOX_DISPLAY, 3, {0, 1, 1, 1}, false, true, true, false, true, true},
      {"selected hidden", ID_LAYERBOX_HIDE, 2, {0, 0, 2, 1}, false, true, true, false, true, true},
      {"print flag", ID_LAYERBOX_PRINT, 2, {0, 1, 2, 1}, true, true, true, false, true, true},
      {"row command, no row", ID_LAYERBOX_HIDE, -1, {0, 1, 2, 1}, false, false, false, false, false, false},
      {"row command, filtered out", ID_LAYERBOX_HIDE, 4, {0, 1, 2, 1}, false, false, false, false, false, false},
      {"colouring", ID_LAYERBOX_COLOR_DISPLAYED, 2, {0, 1, 2, 1}, false, true, false, false, true, false},
      {"not a state command", ID_LAYERBOX_VIEW_IMAGE, 2, {0, 1, 2, 1}, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.UseFilterA();
    d.Layer(1)->SetCondition(0);
    d.Layer(3)->SetCondition(2);
    d.Layer(2)->SetPrint(FALSE);
    const layerbox::Effects e = layerbox::ApplyCommand(d.fig, c.id, c.selected);
    EXPECT_EQ(d.States({1, 2, 3, 4}), c.states);
    EXPECT_EQ(d.Layer(2)->IsPrint() != FALSE, c.print2);
    EXPECT_EQ(e.handled, c.handled);
    EXPECT_EQ(e.rowStates, c.rowStates);
    EXPECT_EQ(e.repaintAll, c.repaintAll);
    EXPECT_EQ(e.redrawViews, c.redrawViews);
    EXPECT_EQ(e.refreshLayerBar, c.layerBar);
    EXPECT_FALSE(e.changedLayer);
  }
  // The print command toggles.
  Drawing d;
  const BOOL print = d.Layer(2)->IsPrint();
  layerbox::ApplyCommand(d.fig, ID_LAYERBOX_PRINT, 2);
  EXPECT_NE(d.Layer(2)->IsPrint(), print);
  layerbox::ApplyCommand(d.fig, ID_LAYERBOX_PRINT, 2);
  EXPECT_EQ(d.Layer(2)->IsPrint(), print);
  EXPECT_FALSE(layerbox::ApplyCommand(nullptr, ID_LAYERBOX_ALL_HIDE, -1).handled);
}

TEST(LayerRules, ColouringSetsOnlyBits0x30OfTheDisplayFlags) {
  struct Case {
    UINT id;
    UINT bits;
  };
  const Case cases[] = {
      {ID_LAYERBOX_COLOR_NONE, 0}, {ID_LAYERBOX_COLOR_DISPLAYED, 0x10}, {ID_LAYERBOX_COLOR_REFERENCED, 0x20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Drawing d;
    DrawInfo info{};
    d.fig->GetFigInt()->GetDrawInfo(&info);
    info.flags = 0x4 | 0x30 | 0x100;
    d.fig->GetFigInt()->SetDrawInfo(&info);
    layerbox::ApplyCommand(d.fig, c.id, -1);
    d.fig->GetFigInt()->GetDrawInfo(&info);
    EXPECT_EQ(info.flags, 0x104u | c.bits);
    for (const Case& other : cases) {
      EXPECT_EQ(layerbox::MenuCheck(d.fig, other.id, -1, false), other.id == c.id ? 1 : 0);
    }
  }
}

TEST(LayerRules, MenuChecksFollowTheSelectedLayerAndTheView) {
  Drawing d;
  d.Layer(2)->SetCondition(2);
  d.Layer(2)->SetPrint(TRUE);
  d.Layer(3)->SetPrint(FALSE);
  struct Case {
    UINT id;
    int selected;
    bool image;
    int check;
  };
  const Case cases[] = {
      {ID_LAYERBOX_REFERENCE, 2, false, 1}, {ID_LAYERBOX_DISPLAY, 2, false, 0},
      {ID_LAYERBOX_HIDE, 2, false, 0},      {ID_LAYERBOX_PRINT, 2, false, 1},
      {ID_LAYERBOX_PRINT, 3, false, 0},     {ID_LAYERBOX_DISPLAY, 3, false, 1},
      {ID_LAYERBOX_HIDE, -1, false, -1},    {ID_LAYERBOX_VIEW_LIST, -1, false, 1},
      {ID_LAYERBOX_VIEW_LIST, -1, true, 0}, {ID_LAYERBOX_VIEW_IMAGE, -1, true, 1},
      {ID_LAYERBOX_ALL_HIDE, 2, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layerbox::MenuCheck(d.fig, c.id, c.selected, c.image), c.check) << c.id << " " << c.selected;
  }
}

TEST(LayerRules, SelectingAndFilteringTellTheCommands) {
  Drawing d;
  const layerbox::Effects e = layerbox::SelectLayer(d.fig, 3);
  EXPECT_EQ(d.Layers()->GetActive(), 3);
  EXPECT_TRUE(e.handled && e.redrawViews && e.refreshLayerBar && e.changedLayer);
  // The active layer again changes nothing.
  EXPECT_FALSE(layerbox::SelectLayer(d.fig, 3).handled);
  EXPECT_FALSE(layerbox::SelectLayer(d.fig, 42).handled);
  d.UseFilterA();
  const layerbox::Effects f = layerbox::ChooseFilter(d.fig, d.filterAll);
  EXPECT_EQ(d.Layers()->GetActiveFilter(), d.filterAll);
  EXPECT_TRUE(f.handled && f.changedLayer && f.refreshLayerBar);
  EXPECT_FALSE(layerbox::ChooseFilter(d.fig, d.Layers()->GetFilterCount()).handled);
}

TEST(LayerRules, ScaleTextAndInfoTip) {
  Drawing d;
  EXPECT_EQ(layerbox::ScaleText(*d.Layer(1)), CString("1/1"));
  EXPECT_EQ(layerbox::ScaleText(*d.Layer(2)), CString("1/2 : 3/4"));
  d.Line(1, 50);
  d.Layer(1)->SetPrint(TRUE);
  const CString tip = layerbox::InfoTip(*d.Layer(1), 1024);
  EXPECT_EQ(tip, J("名前: a1\nコメント: walls\n要素数: 1\nスケール: 1/1\n状態: 表示\n印刷: 可"));
  d.Layer(2)->SetCondition(0);
  d.Layer(2)->SetPrint(FALSE);
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(2), 1024).Right(J("状態: 非表示\n印刷: 不").GetLength()),
            J("状態: 非表示\n印刷: 不"));
  // Cut to the buffer with its terminator, never inside a double-byte character.
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 2), CString());
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 3), J("名"));
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 4), J("名"));
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 5), J("名前"));
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 6), J("名前:"));
  EXPECT_EQ(layerbox::InfoTip(*d.Layer(1), 0), CString());
}

TEST(LayerRules, PreviewsDrawEachLayerAloneAndShareTheEmptyPicture) {
  Drawing d;
  d.Line(1, 20);
  d.Line(3, 80);
  d.Layer(3)->SetCondition(0);
  DrawInfo info{};
  d.fig->GetFigInt()->GetDrawInfo(&info);
  info.flags |= LAYER_COLORING_REFERENCED;
  d.fig->GetFigInt()->SetDrawInfo(&info);
  const int views = d.fig->GetViewCtrl()->GetCount();
  const int lock = d.Layers()->GetVisibleLockLayer();
  const int filtering = d.Layers()->GetFilteringCount();
  ASSERT_GE(filtering, 4);
  const std::vector<layerbox::Preview> p = layerbox::BuildPreviews(d.fig, 40, 20, false);
  ASSERT_EQ(static_cast<int>(p.size()), filtering);
  const int i1 = d.Layers()->GetFilteringIndex(1), i2 = d.Layers()->GetFilteringIndex(2);
  const int i3 = d.Layers()->GetFilteringIndex(3), i4 = d.Layers()->GetFilteringIndex(4);
  // Ink: pixels that differ from the picture of an empty layer.
  const layerbox::Preview& paper = p[static_cast<size_t>(i2)];
  auto ink = [&paper](const layerbox::Preview& pv) {
    int n = 0;
    for (size_t k = 0; k < pv.pixels.size(); ++k) n += pv.pixels[k] != paper.pixels[k];
    return n;
  };
  EXPECT_GT(ink(p[static_cast<size_t>(i1)]), ink(p[static_cast<size_t>(i2)]));
  // A hidden layer is drawn in its own preview.
  EXPECT_GT(ink(p[static_cast<size_t>(i3)]), ink(p[static_cast<size_t>(i2)]));
  // Layer 1's line at the top is not in layer 3's picture and the other way round.
  EXPECT_NE(p[static_cast<size_t>(i1)].pixels, p[static_cast<size_t>(i3)].pixels);
  EXPECT_EQ(p[static_cast<size_t>(i2)].pixels, p[static_cast<size_t>(i4)].pixels);
  // Everything it changed is back, the preview view included.
  EXPECT_EQ(d.fig->GetViewCtrl()->GetCount(), views);
  EXPECT_EQ(layerbox::GetColoring(d.fig), LAYER_COLORING_REFERENCED);
  EXPECT_EQ(d.Layers()->GetVisibleLockLayer(), lock);
}

// The previews stand on the view's own background and show the elements in
// the colours the drawing window shows: a black background stays black.
TEST(LayerRules, PreviewsTakeTheViewsBackground) {
  Drawing d;
  ColorInfo colours{};
  d.fig->GetFigInt()->GetColorInfo(&colours);
  int black = -1;
  roFindPaletteIndex2(colours.palette, 256, 0x000000, &black);
  ASSERT_GE(black, 0);
  colours.systemPen[0].color = static_cast<uint16_t>(black);
  d.fig->GetFigInt()->SetColorInfo(&colours);
  d.Line(1, 50);
  // The drawing window's picture of the same drawing.
  CRoViewCtrl* vc = d.fig->GetViewCtrl();
  ASSERT_EQ(vc->DrawBegin(0, d.dc, 0), 1);
  vc->DrawBack(0x10000);
  vc->Draw(-1, -1, -1);
  vc->DrawEnd();
  const COLORREF* window = brask::GetDCPixels(d.dc, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const COLORREF back = window[20 * 200 + 100] & 0xFFFFFF;
  COLORREF line = back;
  for (int y = 45; y <= 55 && line == back; ++y) line = window[y * 200 + 100] & 0xFFFFFF;
  ASSERT_EQ(back, 0x000000u);
  ASSERT_NE(line, back);
  const std::vector<layerbox::Preview> p = layerbox::BuildPreviews(d.fig, 40, 20, false);
  const layerbox::Preview& lined = p[static_cast<size_t>(d.Layers()->GetFilteringIndex(1))];
  const layerbox::Preview& empty = p[static_cast<size_t>(d.Layers()->GetFilteringIndex(2))];
  ASSERT_EQ(lined.width, 40);
  EXPECT_EQ(empty.pixels[static_cast<size_t>(5 * 40 + 20)], back) << "the view's background";
  int shown = 0;
  for (COLORREF c : lined.pixels) shown += c == line;
  EXPECT_GT(shown, 10) << "the line in the window's colour";
}

// The drawing settings a preview changes are back afterwards.
TEST(LayerRules, PreviewsGiveBackTheSettingsTheyChange) {
  Drawing d;
  d.Line(1, 20);
  const int views = d.fig->GetViewCtrl()->GetCount();
  const int lock = d.Layers()->GetVisibleLockLayer();
  const int marker = CRoViewCtrl::GetElementMarkerSize();
  const int penWidth = CRoViewCtrl::IsDisplayPenWidth();
  CRoViewCtrl::SetDisplayPenWidth(1);
  layerbox::BuildPreviews(d.fig, 40, 20, false);
  EXPECT_EQ(CRoViewCtrl::GetElementMarkerSize(), marker);
  EXPECT_EQ(CRoViewCtrl::IsDisplayPenWidth(), 1);
  CRoViewCtrl::SetDisplayPenWidth(penWidth);
  EXPECT_EQ(d.fig->GetViewCtrl()->GetCount(), views);
  EXPECT_EQ(d.Layers()->GetVisibleLockLayer(), lock);
}

TEST(LayerRules, RestoreTakesTheTableAsLoadedAndSurvivesDamage) {
  Drawing d;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    d.Layers()->Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));

  EXPECT_EQ(layerbox::RestoreLoadedTable(d.fig), 0);  // none stored: unchanged
  auto store = [&](const std::string& b) {
    CRoExtraData* x = d.fig->GetExtraDataCtrl()->GetDataEx(LAYERBOX_LOADED_TABLE);
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(x->SetSize(static_cast<DWORD>(b.size())));
    memcpy(x->GetBasePtr(), b.data(), b.size());
  };
  d.Layer(1)->SetCondition(0);
  d.Layer(4)->SetCondition(2);
  const int count = d.Layers()->GetCount();
  // Damaged entries (cut short, a wrong tag) leave the table as it is.
  for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), std::string("\x05Other") + bytes.substr(6)}) {
    store(damaged);
    EXPECT_EQ(layerbox::RestoreLoadedTable(d.fig), 0);
    ASSERT_EQ(d.Layers()->GetCount(), count);
    EXPECT_EQ(d.States({1, 4}), (std::vector<int>{0, 2}));
  }
  store(bytes);
  EXPECT_EQ(layerbox::RestoreLoadedTable(d.fig), 1);
  EXPECT_EQ(d.States({1, 4}), (std::vector<int>{1, 1}));
}

// The pane with a host that records what it is asked.
struct Host : CRoLayerBoxHost {
  std::vector<std::vector<long>> notes, events;
  std::vector<std::string> launched;
  void NotifyUIControl(int k, int c, long v) override { notes.push_back({k, c, v}); }
  int CadEvent(int e, long v) override {
    events.push_back({e, v});
    return 0;
  }
  int Launch(const char* name) override {
    launched.emplace_back(name);
    return 1;
  }
  int IsRunningCommand(const char*) override { return 0; }
  int IsEnableCommand(const char*) override { return 1; }
};

class LayerPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&ui_);
    pane_ = std::make_unique<CRoLayerBox>(nullptr, &host_);
    pane_->resize(320, 400);
    pane_->show();
  }
  void TearDown() override {
    pane_.reset();
    brask::ui::Install(previous_);
  }
  QTreeWidget* Report() { return pane_->List()->Report(); }
  QString Cell(int row, int col) { return Report()->topLevelItem(row)->text(col); }
  void Press(int row) {
    const QPoint pt = pane_->List()->StateIconRect(row).center();
    QWidget* vp = pane_->List()->IsImageView() ? pane_->List()->Images()->viewport() : Report()->viewport();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(pt), vp->mapToGlobal(QPointF(pt)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
  Host host_;
  std::unique_ptr<CRoLayerBox> pane_;
};

TEST_F(LayerPaneTest, RowsShowTheFilteringLayersWithTheirTexts) {
  Drawing d;
  d.UseFilterA();
  d.Line(1, 50);
  pane_->SetFigure(d.fig);
  ASSERT_EQ(pane_->Filter()->count(), d.Layers()->GetFilterCount());
  EXPECT_EQ(pane_->Filter()->itemText(d.filterA), "A");
  EXPECT_EQ(pane_->Filter()->itemText(d.filterAll), QString::fromUtf8("全部"));
  EXPECT_EQ(pane_->Filter()->currentIndex(), d.filterA);
  ASSERT_EQ(pane_->List()->GetRowCount(), 3);
  EXPECT_EQ(Cell(0, 0), "a1");
  EXPECT_EQ(Cell(0, 1), "walls");
  EXPECT_EQ(Cell(0, 2), "1");
  EXPECT_EQ(Cell(1, 3), "1/2 : 3/4");
  EXPECT_EQ(Report()->headerItem()->text(0), QString::fromUtf8("レイヤ名"));
  EXPECT_EQ(pane_->List()->GetLayerNo(2), 3);
  EXPECT_EQ(pane_->List()->GetStateImage(0), 2);
  // The active layer's row is selected, and nobody was told of it.
  EXPECT_EQ(pane_->List()->GetSelectedRow(), 0);
  EXPECT_TRUE(host_.events.empty());
  EXPECT_EQ(pane_->List()->Previews().size(), 3u);
  // A row's info tip describes its layer as it is now.
  d.Layer(1)->SetCondition(2);
  const QPoint pt = Report()->visualItemRect(Report()->topLevelItem(0)).center();
  QHelpEvent help(QEvent::ToolTip, pt, Report()->viewport()->mapToGlobal(pt));
  QApplication::sendEvent(Report()->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8("名前: a1\nコメント: walls\n要素数: 1\n")));
  EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("状態: 参照")));
  QToolTip::hideText();

  // Choosing the other filter shows every layer.
  pane_->OnFilterChosen(d.filterAll);
  EXPECT_EQ(pane_->List()->GetRowCount(), d.Layers()->GetFilteringCount());
  EXPECT_GE(pane_->List()->GetRowCount(), 4);
  ASSERT_EQ(host_.events.size(), 1u);
  EXPECT_EQ(host_.events[0][0], 4000);
}

TEST_F(LayerPaneTest, ADrawingWithoutFiltersShowsAll) {
  Drawing d;
  d.Layers()->RemoveFilter(-1);
  pane_->SetFigure(d.fig);
  ASSERT_EQ(pane_->Filter()->count(), 1);
  EXPECT_EQ(pane_->Filter()->itemText(0), QString::fromUtf8("全て"));
  EXPECT_TRUE(pane_->Filter()->isEnabled());
  pane_->Clear(TRUE);
  EXPECT_EQ(pane_->Filter()->count(), 0);
}

TEST_F(LayerPaneTest, RefillsLeaveNoPreviewViewBehind) {
  Drawing d;
  const int views = d.fig->GetViewCtrl()->GetCount();
  for (int i = 0; i < 3; ++i) pane_->SetFigure(d.fig);
  EXPECT_EQ(d.fig->GetViewCtrl()->GetCount(), views);
}

TEST_F(LayerPaneTest, AStateIconClickStepsTheStateWithoutSelectingTheRow) {
  Drawing d;
  d.UseFilterA();
  pane_->SetFigure(d.fig);
  for (bool image : {false, true}) {
    SCOPED_TRACE(image);
    pane_->OnCommand(image ? ID_LAYERBOX_VIEW_IMAGE : ID_LAYERBOX_VIEW_LIST);
    host_.notes.clear();
    const int before = d.Layer(2)->GetCondition();
    Press(1);
    EXPECT_EQ(d.Layer(2)->GetCondition(), layerbox::NextCondition(before));
    EXPECT_EQ(pane_->List()->GetStateImage(1), layerbox::StateImage(d.Layer(2)->GetCondition()));
    EXPECT_EQ(pane_->List()->GetSelectedRow(), 0);
    EXPECT_EQ(d.Layers()->GetActive(), 1);
    ASSERT_EQ(host_.notes.size(), 1u);
    EXPECT_EQ(host_.notes[0], (std::vector<long>{8, 8, 0}));
    EXPECT_TRUE(host_.events.empty());
  }
}

TEST_F(LayerPaneTest, SelectingARowMakesItsLayerActive) {
  Drawing d;
  d.UseFilterA();
  pane_->SetFigure(d.fig);
  Report()->setCurrentItem(Report()->topLevelItem(2));
  EXPECT_EQ(d.Layers()->GetActive(), 3);
  ASSERT_EQ(host_.events.size(), 1u);
  EXPECT_EQ(host_.events[0][0], 4000);
  ASSERT_EQ(host_.notes.size(), 1u);
  EXPECT_EQ(host_.notes[0], (std::vector<long>{8, 8, 0}));
  // RefreshStates follows a change made elsewhere.
  d.Layers()->SetActive(2);
  d.Layer(2)->SetCondition(0);
  pane_->RefreshStates();
  EXPECT_EQ(pane_->List()->GetSelectedRow(), 1);
  EXPECT_EQ(pane_->List()->GetStateImage(1), 1);
  EXPECT_EQ(host_.events.size(), 1u);
}

TEST_F(LayerPaneTest, ContextMenusByRowWithChecksAndPostedCommands) {
  Drawing d;
  d.UseFilterA();
  pane_->SetFigure(d.fig);
  d.Layer(1)->SetCondition(2);
  ui_.SetPopupAnswer(ID_LAYERBOX_HIDE);
  pane_->ShowContextMenu(QPoint(10, 10));
  ASSERT_EQ(ui_.Popups().size(), 1u);
  // The state command comes back as a posted command.
  EXPECT_EQ(d.Layer(1)->GetCondition(), 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.Layer(1)->GetCondition(), 0);

  // Without a row: menu 6002, no row items.
  Report()->clearSelection();
  ui_.SetPopupAnswer(0);
  struct Seen {
    int count = 0;
    bool hasHide = false, allRefText = false, listChecked = false;
  };
  auto look = [](HMENU menu) {
    Seen s;
    s.count = ::GetMenuItemCount(menu);
    s.hasHide = ::GetMenuState(menu, ID_LAYERBOX_HIDE, MF_BYCOMMAND) != 0xFFFFFFFFu;
    char text[64] = {};
    ::GetMenuStringA(menu, ID_LAYERBOX_ALL_REFERENCE, text, sizeof text, MF_BYCOMMAND);
    s.allRefText = CString(text) == J("全て参照\tShift+MButton");
    s.listChecked = (::GetMenuState(menu, ID_LAYERBOX_VIEW_LIST, MF_BYCOMMAND) & MF_CHECKED) != 0;
    return s;
  };
  // Look at the menu while it is shown.
  struct Peek : brask::ui::HeadlessWindowSystem {
    std::function<void(HMENU)> onShow;
    UINT ShowPopupMenu(HMENU h, int x, int y, HWND o) override {
      if (onShow) onShow(h);
      return HeadlessWindowSystem::ShowPopupMenu(h, x, y, o);
    }
  } peek;
  brask::ui::Install(&peek);
  Seen none, row;
  peek.onShow = [&](HMENU h) { none = look(h); };
  pane_->ShowContextMenu(QPoint(10, 10));
  pane_->List()->SelectRow(0);
  peek.onShow = [&](HMENU h) { row = look(h); };
  pane_->ShowContextMenu(QPoint(10, 10));
  brask::ui::Install(&ui_);
  EXPECT_FALSE(none.hasHide);
  EXPECT_TRUE(row.hasHide);
  EXPECT_GT(row.count, none.count);
  EXPECT_TRUE(none.allRefText);
  EXPECT_TRUE(row.listChecked);
}

TEST_F(LayerPaneTest, RestoreRefillsWithTheStatesAsLoaded) {
  Drawing d;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    d.Layers()->Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  CRoExtraData* x = d.fig->GetExtraDataCtrl()->GetDataEx(LAYERBOX_LOADED_TABLE);
  ASSERT_TRUE(x->SetSize(static_cast<DWORD>(bytes.size())));
  memcpy(x->GetBasePtr(), bytes.data(), bytes.size());
  pane_->SetFigure(d.fig);
  pane_->OnCommand(ID_LAYERBOX_ALL_HIDE);
  const int row = pane_->List()->FindLayer(2);
  EXPECT_EQ(pane_->List()->GetStateImage(row), 1);
  pane_->OnCommand(ID_LAYERBOX_RESTORE);
  EXPECT_EQ(d.Layer(2)->GetCondition(), 1);
  EXPECT_EQ(pane_->List()->GetStateImage(pane_->List()->FindLayer(2)), 2);
}

TEST_F(LayerPaneTest, StateAndToolBarImagesComeFromTheBitmaps) {
  EXPECT_EQ(pane_->List()->GetStateImageCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(pane_->List()->StateIcon(i).isNull()) << i;
  EXPECT_TRUE(pane_->List()->StateIcon(8).isNull());
  EXPECT_TRUE(pane_->List()->StateIcon(-1).isNull());
  EXPECT_EQ(pane_->ToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
  int buttons = 0;
  for (QAction* a : pane_->ToolBar()->actions()) {
    if (a->isSeparator()) continue;
    ++buttons;
    EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
    EXPECT_FALSE(a->toolTip().isEmpty());
  }
  EXPECT_EQ(buttons, 7);
}

TEST_F(LayerPaneTest, WithoutADrawingNothingHappens) {
  pane_->OnCommand(ID_LAYERBOX_ALL_HIDE);
  pane_->OnCommand(ID_LAYERBOX_SETTINGS);
  pane_->OnCommand(ID_LAYERBOX_VIEW_IMAGE);
  EXPECT_FALSE(pane_->List()->IsImageView());
  EXPECT_TRUE(host_.launched.empty());
  EXPECT_FALSE(pane_->Filter()->isEnabled());
  pane_->SetDocument(nullptr);
  EXPECT_EQ(pane_->List()->GetRowCount(), 0);
  // A drawing the figure manager let go of is forgotten.
  {
    Drawing d;
    pane_->SetFigure(d.fig);
    EXPECT_GT(pane_->List()->GetRowCount(), 0);
    pane_->OnCommand(ID_LAYERBOX_SETTINGS);
    EXPECT_EQ(host_.launched, (std::vector<std::string>{"CCadLayerEdit"}));
  }
  pane_->SetDocument(nullptr);
  EXPECT_EQ(pane_->GetFigure(), nullptr);
  EXPECT_EQ(pane_->List()->GetRowCount(), 0);
}

}  // namespace panes_layerpane_test
