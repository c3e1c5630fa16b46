// Tests panes/RoElemMaskBox.cpp and the mask box's wiring in panes/RoPellis.cpp.
// The display-mask box: its pages and captions, filling from the drawing's
// mask, writing the selection back (pens, element kinds, node kinds, fills),
// redrawing only when the selection changed, and the pages without a drawing.
// Qt headers first: the Windows macros must never precede them.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QtTestApp.h"
#include "RoElemMaskBox.h"
#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "ui/uidockqt.h"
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
    box_ = std::make_unique<CRoElemMaskBox>(nullptr);
  }
  QListWidget* List(int page) { return box_->GetPage(page)->GetList(); }
  QPushButton* Button(int page, const char* utf8) {
    for (auto* b : box_->GetPage(page)->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(utf8)) return b;
    return nullptr;
  }
  std::unique_ptr<CRoElemMaskBox> box_;
};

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

}  // namespace elem_mask_box_test
