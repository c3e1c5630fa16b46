// Tests panes/RoElemMaskBox.cpp and the mask box's wiring in panes/RoPellis.cpp.
// The display-mask box: its pages and captions, filling from the drawing's
// mask, writing the selection back (pens, element kinds, node kinds, fills),
// redrawing only when the selection changed, the pages without a drawing, the
// lists' pen, colour and line-style samples, the pages' menus and the markup
// switch that only a loaded markup application brings.
// Qt headers first: the Windows macros must never precede them.
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "RoElemMaskBox.h"
#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoElemMask.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLineStyle.h"
#include "gdi/wingdi.h"
#include "ui/uidockqt.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"
#include "ui/uiinplace.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace elem_mask_box_test {

constexpr int kW = 120, kH = 80;

// A drawing held by the figure manager, one view on a memory bitmap and one
// line drawn with pen 1.
struct Drawing {
  CRoFig* fig = new CRoFig;
  HDC dc = brask::CreateMemoryDC(kW, kH);

  Drawing() {
    roGetFigManager()->Add(fig, -1);
    const DRect area{0, 0, double(kW), double(kH)};
    fig->GetFigInt()->SetArea(&area, 1);
    fig->GetViewCtrl()->Add(nullptr, 0);
    const RECT rc{0, 0, kW, kH};
    fig->GetViewCtrl()->GetView(0)->SetArea(&rc, &area, &area, 0);
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    const DtLine l{{10, 40}, {110, 40}};
    EXPECT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 0xFFFF, &l, &ink), 0);
  }
  ~Drawing() {
    roGetFigManager()->Remove(fig);
    DeleteDC(dc);
  }
  ElemMask Mask() const {
    ElemMask m;
    std::memcpy(&m, fig->GetFigInt()->GetDrawMask(), sizeof m);
    return m;
  }
  void SetMask(const ElemMask& m) { fig->GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m)); }
  int Ink() {
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    const RECT all{0, 0, kW, kH};
    FillRect(dc, &all, white);
    DeleteObject(white);
    CRoViewCtrl* vc = fig->GetViewCtrl();
    EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    return brask_test::InkCount(std::vector<COLORREF>(p, p + kW * kH));
  }
};

class ElemMaskBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    // The box keeps its pages' states in the registry: a scratch one per test.
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
    box_ = std::make_unique<CRoElemMaskBox>(nullptr);
  }
  void TearDown() override {
    box_.reset();
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  QListWidget* List(int page) { return box_->GetPage(page)->GetList(); }
  QPushButton* Button(int page, const char* utf8) {
    for (auto* b : box_->GetPage(page)->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(utf8)) return b;
    return nullptr;
  }
  brask_test::ScratchDir dir_{"maskbox"};
  std::unique_ptr<CRoElemMaskBox> box_;
};

// The pages the user expanded or collapsed come back so in the next box.
TEST_F(ElemMaskBoxTest, ThePagesStatesAreKeptInTheWorkspace) {
  CRoToolBox* tb = box_->GetToolBox();
  tb->ExpandPage(CRoElemMaskBox::PAGE_ETYPE, FALSE);
  tb->ExpandPage(CRoElemMaskBox::PAGE_PEN, TRUE);
  box_.reset();
  box_ = std::make_unique<CRoElemMaskBox>(nullptr);
  tb = box_->GetToolBox();
  for (int i = 0; i < CRoElemMaskBox::PAGE_COUNT; ++i)
    EXPECT_EQ(tb->IsPageExpanded(i) != 0, i == CRoElemMaskBox::PAGE_NODE || i == CRoElemMaskBox::PAGE_PEN) << i;
}

TEST_F(ElemMaskBoxTest, SixPagesWithTheirCaptionsAndStartStates) {
  CRoToolBox* tb = box_->GetToolBox();
  ASSERT_EQ(tb->GetPageCount(), CRoElemMaskBox::PAGE_COUNT);
  for (int i = 0; i < CRoElemMaskBox::PAGE_COUNT; ++i) EXPECT_EQ(tb->IsPageExpanded(i) != 0, i < 2) << i;
  // Without a drawing the lists are disabled and list every entry unselected.
  EXPECT_FALSE(List(CRoElemMaskBox::PAGE_PEN)->isEnabled());
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_PEN)->count(), 16);
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_PEN)->selectedItems().size(), 0);
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_COLOR)->count(), 256);
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_COLOR)->item(0)->text(), QString::fromUtf8("未使用"));
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_COLOR)->item(5)->text(), QString::fromUtf8("カラー 5"));
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_NODE)->item(7)->text(), QString::fromUtf8("ユニオン"));
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_LSTYLE)->count(), 1);  // the single empty entry
  // Clicking "全選択" without a drawing changes nothing.
  Button(CRoElemMaskBox::PAGE_PEN, "全選択")->click();
  EXPECT_EQ(box_->GetRedrawCount(), 0);
}

TEST_F(ElemMaskBoxTest, NoPensSelectedLeavesNoPenDrawnInk) {
  Drawing d;
  const int before = d.Ink();
  ASSERT_GT(before, 50);
  box_->SetFigure(d.fig);
  QListWidget* pens = List(CRoElemMaskBox::PAGE_PEN);
  ASSERT_TRUE(pens->isEnabled());
  EXPECT_EQ(pens->selectedItems().size(), 16);  // the open mask selects every pen
  Button(CRoElemMaskBox::PAGE_PEN, "反転")->click();
  EXPECT_EQ(pens->selectedItems().size(), 0);
  EXPECT_EQ(box_->GetRedrawCount(), 1);
  EXPECT_EQ(d.Mask().pen[0] & 0xFFFF, 0u);
  EXPECT_EQ(d.Ink(), 0);
  // All pens back: the line returns.
  Button(CRoElemMaskBox::PAGE_PEN, "全選択")->click();
  EXPECT_EQ(box_->GetRedrawCount(), 2);
  EXPECT_EQ(d.Ink(), before);
}

TEST_F(ElemMaskBoxTest, TheSameSelectionAgainCausesNoRedraw) {
  Drawing d;
  box_->SetFigure(d.fig);
  Button(CRoElemMaskBox::PAGE_PEN, "全選択")->click();  // already all selected
  EXPECT_EQ(box_->GetRedrawCount(), 0);
  QListWidget* kinds = List(CRoElemMaskBox::PAGE_ETYPE);
  kinds->item(1)->setSelected(false);  // "線"
  EXPECT_EQ(box_->GetRedrawCount(), 1);
  EXPECT_EQ(d.Mask().etype & 0x3F, 0x3Du);
  EXPECT_EQ(d.Ink(), 0);
  kinds->item(1)->setSelected(false);  // no change
  Button(CRoElemMaskBox::PAGE_ETYPE, "全選択")->click();
  Button(CRoElemMaskBox::PAGE_ETYPE, "全選択")->click();
  EXPECT_EQ(box_->GetRedrawCount(), 2);
}

// The element page makes the current kinds the bits of its selected entries
// (within the base set); its items and the node page's are the font's height
// + 6 high, the drawn lists' 16; a document without a drawing empties the pages.
TEST_F(ElemMaskBoxTest, TheElementPageSetsTheKindsOfItsSelectionAndPagesFollowTheDocument) {
  Drawing d;
  ElemMask m = d.Mask();
  m.etype = 0xFFFF;  // every kind current, the record kinds the page does not list too
  d.SetMask(m);
  box_->SetFigure(d.fig);
  List(CRoElemMaskBox::PAGE_ETYPE)->item(1)->setSelected(false);  // "線"
  EXPECT_EQ(d.Mask().etype, 0x3Du & d.fig->GetFigInt()->GetElemMask()->GetEtype(1));
  EXPECT_EQ(box_->GetRedrawCount(), 1);

  for (int page : {CRoElemMaskBox::PAGE_ETYPE, CRoElemMaskBox::PAGE_NODE, CRoElemMaskBox::PAGE_PEN}) {
    SCOPED_TRACE(page);
    QListWidget* list = List(page);
    const int wanted = page == CRoElemMaskBox::PAGE_PEN ? 16 : list->fontMetrics().height() + 6;
    EXPECT_EQ(list->item(0)->sizeHint().height(), wanted);
  }

  CDocument none;
  box_->SetDocument(&none);
  EXPECT_EQ(box_->GetFigure(), nullptr);
  EXPECT_FALSE(List(CRoElemMaskBox::PAGE_PEN)->isEnabled());
}

// A change made to the drawing's mask elsewhere (a script) without telling
// the box survives the next click in the box.
TEST_F(ElemMaskBoxTest, AChangeMadeElsewhereSurvivesTheNextClick) {
  Drawing d;
  box_->SetFigure(d.fig);
  ElemMask m = d.Mask();
  m.colorNo[0] &= ~0x20u;  // colour 5 off
  d.SetMask(m);
  Button(CRoElemMaskBox::PAGE_PEN, "反転")->click();
  EXPECT_EQ(box_->GetRedrawCount(), 1);
  EXPECT_EQ(d.Mask().pen[0] & 0xFFFF, 0u);
  EXPECT_EQ(d.Mask().colorNo[0] & 0x20u, 0u) << "the colour switched off elsewhere stays off";
}

TEST_F(ElemMaskBoxTest, PagesReadTheDrawingsMaskAndRefresh) {
  Drawing d;
  ElemMask m = d.Mask();
  m.etype = 0x5;  // 点, 円
  m.pen[0] = 0x2;
  m.etcStyle &= ~ELEMMASK_ETC_FILL;
  d.SetMask(m);
  box_->SetFigure(d.fig);
  QListWidget* kinds = List(CRoElemMaskBox::PAGE_ETYPE);
  ASSERT_EQ(kinds->count(), 6);
  std::vector<bool> sel;
  for (int i = 0; i < 6; ++i) sel.push_back(kinds->item(i)->isSelected());
  EXPECT_EQ(sel, (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_EQ(List(CRoElemMaskBox::PAGE_PEN)->selectedItems().size(), 1);
  auto* fill = static_cast<CMaskOptionsPage*>(box_->GetPage(CRoElemMaskBox::PAGE_OPTIONS))->GetFill();
  EXPECT_TRUE(fill->isEnabled());
  EXPECT_FALSE(fill->isChecked());
  fill->click();
  EXPECT_NE(d.Mask().etcStyle & ELEMMASK_ETC_FILL, 0u);
  EXPECT_EQ(box_->GetRedrawCount(), 1);

  // A command changes the mask behind the box: Refresh re-reads it.
  m = d.Mask();
  m.etype = 0x3F;
  d.SetMask(m);
  box_->Refresh();
  EXPECT_EQ(kinds->selectedItems().size(), 6);
  EXPECT_EQ(box_->GetRedrawCount(), 1);

  // Node kinds: unselecting "集合" turns off groups in the current set only.
  QListWidget* nodes = List(CRoElemMaskBox::PAGE_NODE);
  ASSERT_EQ(nodes->count(), 8);
  EXPECT_EQ(nodes->selectedItems().size(), 8);
  nodes->item(1)->setSelected(false);
  EXPECT_EQ(box_->GetRedrawCount(), 2);
  box_->Refresh();
  EXPECT_FALSE(nodes->item(1)->isSelected());
  EXPECT_TRUE(nodes->item(2)->isSelected());
}

TEST_F(ElemMaskBoxTest, AClosedDrawingEmptiesThePages) {
  {
    Drawing d;
    box_->SetFigure(d.fig);
    EXPECT_EQ(box_->GetFigure(), d.fig);
  }
  // The drawing left the manager: the box lets go of it and applies nothing.
  box_->SetFigure(box_->GetFigure());
  EXPECT_EQ(box_->GetFigure(), nullptr);
  EXPECT_FALSE(List(CRoElemMaskBox::PAGE_NODE)->isEnabled());
  EXPECT_FALSE(static_cast<CMaskOptionsPage*>(box_->GetPage(CRoElemMaskBox::PAGE_OPTIONS))->GetFill()->isEnabled());
  box_->Refresh();
  Button(CRoElemMaskBox::PAGE_NODE, "反転")->click();
  EXPECT_EQ(box_->GetRedrawCount(), 0);
}


// The pages work on the drawing's own mask: its base set decides what they
// offer, and a node kind switched off there hides those nodes on screen.
TEST_F(ElemMaskBoxTest, PagesOfferTheDrawingsBaseSetAndHideNodeKinds) {
  Drawing d;
  CRoDtbCtrl* set = d.fig->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  DWORD at = 0;
  ASSERT_GT(set->WriteNodeBegin(std, "BaseModule::Group::G", 0, &at), 0);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine l{{10, 20}, {110, 20}};
  ASSERT_GT(set->Write(std, 0xFFFF, &l, &ink), 0);
  set->WriteNodeEnd(std, 1);
  const int both = d.Ink();
  d.fig->GetFigInt()->GetElemMask()->SetNodeSymOFF(1);
  box_->SetFigure(d.fig);

  QListWidget* nodes = List(CRoElemMaskBox::PAGE_NODE);
  ASSERT_EQ(nodes->count(), 7) << "symbols are outside the base set";
  EXPECT_TRUE(nodes->findItems(QString::fromUtf8("シンボル"), Qt::MatchExactly).isEmpty());
  QList<QListWidgetItem*> groups = nodes->findItems(QString::fromUtf8("集合"), Qt::MatchExactly);
  ASSERT_EQ(groups.size(), 1);
  groups.front()->setSelected(false);
  EXPECT_EQ(box_->GetRedrawCount(), 1);
  const CRoElemMask* mask = d.fig->GetFigInt()->GetElemMask();
  EXPECT_FALSE(mask->TestNodeGrp(0));
  EXPECT_TRUE(mask->TestNodeGrp(1));
  EXPECT_FALSE(mask->TestNodeSym(1)) << "the base set is kept";
  const int plain = d.Ink();
  EXPECT_GT(plain, 50);
  EXPECT_LT(plain, both - 50) << "the group's line is hidden";
}


// One item of a list painted on a white image.
QImage Paint(QListWidget* list, int key, bool selected, bool enabled, int width = 160) {
  QImage image(width, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  dynamic_cast<CListSampleMask*>(list)->PaintItem(p, image.rect(), key, selected, enabled);
  return image;
}

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Pixels of the image's middle row that differ from the background colour.
int InkOnMiddleRow(const QImage& image, COLORREF background) {
  int ink = 0;
  for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, image.height() / 2) != Rgb(background) ? 1 : 0;
  return ink;
}

TEST_F(ElemMaskBoxTest, ColourItemsShowThePalettesSwatchAndTheColoursName) {
  Drawing d;
  ColorInfo colours{};
  d.fig->GetFigInt()->GetColorInfo(&colours);
  colours.palette[2] = RGB(10, 200, 30);
  d.fig->GetFigInt()->SetColorInfo(&colours);
  roGetFigManager()->SetActive(d.fig);
  box_->SetFigure(d.fig);
  QListWidget* list = List(CRoElemMaskBox::PAGE_COLOR);
  const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
  const struct {
    int key;
    bool enabled;
    QRgb frame, inside;
  } swatches[] = {
      {3, true, shadow, qRgb(10, 200, 30)},             // colour 3 is palette entry 2
      {3, false, shadow, shadow},                        // disabled: the shadow colour instead
      {255, true, shadow, Rgb(colours.palette[254])},
  };
  for (const auto& c : swatches) {
    SCOPED_TRACE(c.key);
    const QImage image = Paint(list, c.key, false, c.enabled);
    EXPECT_EQ(image.pixel(2, 1), c.frame);
    EXPECT_EQ(image.pixel(10, 8), c.inside);
  }
  // Selected items stand on the highlight colour.
  EXPECT_EQ(Paint(list, 3, true, true).pixel(0, 0), Rgb(GetSysColor(COLOR_HIGHLIGHT)));

  // The texts are code page 932 for the widget's conversion.
  const struct {
    int key;
    COLORREF colour;
    const char* utf8;
  } texts[] = {
      {0, 0, "未使用"}, {-2, 0, "現スタイル"}, {-3, 0, "変更しない"}, {7, RGB(1, 2, 3), "R:001 G:002 B:003"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(brask::ui::QtString(CListColorMask::ItemText(t.key, t.colour)), QString::fromUtf8(t.utf8)) << t.key;
  }
  EXPECT_EQ(CListColorMask::PaletteColour(3), RGB(10, 200, 30));
  roGetFigManager()->SetActive(static_cast<CRoFig*>(nullptr));
}

// Pixels of that colour in the columns [from, to) of the image.
int CountIn(const QImage& image, QRgb colour, int from, int to) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = from; x < std::min(to, image.width()); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  return n;
}

// The pen row's image of the pen: in the pen's colour outside pen-and-colour
// mode, the plain black pen in it; the item's text follows the image.
TEST_F(ElemMaskBoxTest, PenItemsShowThePenRowsImage) {
  Drawing d;
  ColorInfo colours{};
  d.fig->GetFigInt()->GetColorInfo(&colours);
  colours.pen[4].color = 9;
  colours.palette[9] = RGB(220, 20, 20);
  d.fig->GetFigInt()->SetColorInfo(&colours);
  QListWidget* list = List(CRoElemMaskBox::PAGE_PEN);
  const struct {
    int penAndColour;
    QRgb ink;
  } cases[] = {{0, qRgb(220, 20, 20)}, {1, qRgb(0, 0, 0)}};
  const QRgb window = Rgb(GetSysColor(COLOR_WINDOW));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.penAndColour);
    d.fig->GetFigInt()->SetUsedPenAndColor(c.penAndColour);
    box_->SetFigure(d.fig);
    const QImage image = Paint(list, 4, false, true);
    // Drawn as the pen row draws its entry.
    CRoPropertyItemPenList row(0, d.fig);
    row.PExConditionOFF(0x1);
    ASSERT_NE(row.GetImageList(), nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(row.GetImageList()->GetSafeHandle(), &cx, &cy);
    const DRAWITEMSTRUCT record{ODT_LISTBOX, 0, UINT(row.GetStringCount() + 4), ODA_DRAWENTIRE, 0, nullptr, nullptr,
                                RECT{},      0};
    const QImage pen = brask::ui::OwnerDrawnImage(image.width(), image.height(), record, nullptr,
                                                  [&](DRAWITEMSTRUCT* dis) { row.DrawItem(dis); });
    EXPECT_EQ(image.copy(0, 0, cx, image.height()), pen.copy(0, 0, cx, image.height()));
    EXPECT_GT(CountIn(image, c.ink, 0, cx), 10) << "the pen image";
    if (c.penAndColour) {
      EXPECT_EQ(CountIn(image, qRgb(220, 20, 20), 0, cx), 0) << "the plain pen";
    }
    EXPECT_EQ(image.pixel(0, 0), window) << "the entry's background";
    const int textArea = (image.width() - cx) * image.height();
    EXPECT_GT(textArea - CountIn(image, window, cx, image.width()), 0) << "ペン 5 follows";
  }
  // Selected, the entry stands on the highlight colour.
  EXPECT_EQ(Paint(list, 4, true, true).pixel(0, 0), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(ElemMaskBoxTest, LineStyleItemsDrawALineInTheirStyle) {
  Drawing d;
  roGetFigManager()->SetActive(d.fig);
  box_->SetFigure(d.fig);
  QListWidget* list = List(CRoElemMaskBox::PAGE_LSTYLE);
  CRoLineStyleCtrl* styles = d.fig->GetLineStyleCtrl();
  ASSERT_GE(styles->GetCount(), 2);
  ASSERT_EQ(list->count(), styles->GetCount());
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const int width = 160;
  std::vector<int> ink;
  for (int i = 0; i < styles->GetCount(); ++i)
    ink.push_back(InkOnMiddleRow(Paint(list, styles->GetAt(i)->GetStyleNo(), false, true, width), window));
  // A solid style crosses the item; a dashed one leaves gaps, and every style draws.
  const int solid = *std::max_element(ink.begin(), ink.end());
  EXPECT_GE(solid, width - 4);
  EXPECT_LE(solid, width - 3);
  EXPECT_LT(*std::min_element(ink.begin(), ink.end()), solid - 10);
  EXPECT_GT(*std::min_element(ink.begin(), ink.end()), 0);
  // The special items are texts, not lines.
  EXPECT_LT(InkOnMiddleRow(Paint(list, -1, false, true, width), window), width / 2);
  roGetFigManager()->SetActive(static_cast<CRoFig*>(nullptr));
}

// The menus of the pages on the headless window system.
class ElemMaskMenuTest : public ElemMaskBoxTest {
 protected:
  void SetUp() override {
    ElemMaskBoxTest::SetUp();
    previous_ = brask::ui::Install(&ui_);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    ElemMaskBoxTest::TearDown();
  }
  void RightClick(QWidget* w) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
  }
  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(ElemMaskMenuTest, APagesMenuPostsItsButtonsAndTheBoxHasNone) {
  Drawing d;
  box_->SetFigure(d.fig);
  QListWidget* pens = List(CRoElemMaskBox::PAGE_PEN);
  // A right click on the list opens the page's menu: the two standard buttons as 100 and 101.
  RightClick(pens);
  ASSERT_EQ(ui_.Popups().size(), 1u);
  const struct {
    UINT answer;
    int wantSelected;
    int wantRedraws;
  } cases[] = {
      {101, 0, 1},   // "反転": every pen off, once the posted click arrives
      {100, 16, 2},  // "全選択"
      {100, 16, 2},  // the same selection again: no redraw
      {0, 16, 2},    // cancelled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ui_.SetPopupAnswer(c.answer);
    box_->GetPage(CRoElemMaskBox::PAGE_PEN)->ShowContextMenu(QPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(pens->selectedItems().size(), c.wantSelected);
    EXPECT_EQ(box_->GetRedrawCount(), c.wantRedraws);
  }
  // The options page and the box itself open no menu.
  const size_t menus = ui_.Popups().size();
  RightClick(box_->GetPage(CRoElemMaskBox::PAGE_OPTIONS));
  RightClick(box_.get());
  EXPECT_EQ(ui_.Popups().size(), menus);
}

TEST_F(ElemMaskBoxTest, MarkupComesWithALoadedMarkupApplicationAndOnlyOnTheStandardStore) {
  EXPECT_EQ(static_cast<CMaskOptionsPage*>(box_->GetPage(CRoElemMaskBox::PAGE_OPTIONS))->GetMarkup(), nullptr);
  // Application names are code page 932: a name compiled as UTF-8 would never match.
  CRoApp markup(brask::Utf8ToCp932("マークアップ\nマークアップ(&M)\n").c_str(), 0, 0);
  roGetCommandManager()->AddApp(&markup);
  CRoElemMaskBox box(nullptr);
  auto* options = static_cast<CMaskOptionsPage*>(box.GetPage(CRoElemMaskBox::PAGE_OPTIONS));
  QCheckBox* check = options->GetMarkup();
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text(), QString::fromUtf8("マークアップ"));
  EXPECT_FALSE(check->isEnabled());  // no drawing

  Drawing d;
  CRoDtbCtrl* stores = d.fig->GetDtbCtrl();
  ASSERT_EQ(stores->GetActiveDtbNo(), stores->FindName(DTBCTRL_STANDARD_NAME));
  ElemMask m = d.Mask();
  m.etcStyle &= ~ELEMMASK_ETC_MARKUP;
  d.SetMask(m);
  box.SetFigure(d.fig);
  ASSERT_TRUE(check->isEnabled());
  EXPECT_FALSE(check->isChecked());
  check->click();
  EXPECT_NE(d.Mask().etcStyle & ELEMMASK_ETC_MARKUP, 0u);
  EXPECT_EQ(box.GetRedrawCount(), 1);
  check->click();
  EXPECT_EQ(d.Mask().etcStyle & ELEMMASK_ETC_MARKUP, 0u);
  EXPECT_EQ(box.GetRedrawCount(), 2);

  // A partial drawing is active: the switch is disabled and changes nothing.
  const int partial = stores->Create("Pellis::part");
  ASSERT_GE(partial, 0);
  ASSERT_TRUE(stores->SetActiveDtbNo(partial));
  box.SetFigure(d.fig);
  EXPECT_FALSE(check->isEnabled());
  check->setEnabled(true);  // even when clicked
  check->click();
  EXPECT_EQ(d.Mask().etcStyle & ELEMMASK_ETC_MARKUP, 0u);
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(box.GetRedrawCount(), 2);
  roGetCommandManager()->RemoveApp(&markup);
}

}  // namespace elem_mask_box_test
