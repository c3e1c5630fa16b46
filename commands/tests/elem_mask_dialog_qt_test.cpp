// Tests commands/dialogs/DlgElemMask*.cpp and the dialog commands of
// commands/dialogs/CadDrawMask.cpp: the mask dialog opened modally under the
// offscreen platform on the server tests' drawing, its controls set by id
// from a timer, OK and Cancel, then the masks checked. Literals here are UTF-8
// (the file is compiled as Qt code); texts of the system are converted from
// code page 932 to compare.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "QtDialogKit.h"
#include "QtModal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "QtTestApp.h"
#include "ServerTestKit.h"
#include "command/RoNavi.h"
#include "dialogs/CadDrawMask.h"
#include "dialogs/DlgElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "database/RoElemMask.h"
#include "ui/uiframe.h"
#include "win/codepage.h"

namespace elem_mask_dialog_test {

using D = CDlgElemMask;
using brask_test::WhenModalShown;

template <class W>
W* Child(QDialog* d, int id) {
  return brask_test::DialogChild<W>(d, id);
}
QListWidget* List(QDialog* d, int id) { return Child<QListWidget>(d, id); }
void Press(QDialog* d, int id) { brask_test::PressButton(d, id); }
std::string Utf8(const std::string& cp932) { return brask::Cp932ToUtf8(cp932.c_str()); }
void SelectAll(QListWidget* l, bool on) {
  for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(on);
}
// The row whose text is that.
QListWidgetItem* Row(QListWidget* l, const char* text) {
  const auto found = l->findItems(QString::fromUtf8(text), Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}
// Screenshots go to the folder named by BRASK_SHOT_DIR, when set.
void Shoot(QWidget* w, const char* name) {
  const QImage shot = w->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  if (const char* dir = std::getenv("BRASK_SHOT_DIR")) {
    EXPECT_TRUE(shot.save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(name)));
  }
}

class MaskDialogTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    brask_test::QtTestApp();
    Add(RUNTIME_CLASS(CCadDrawMask), nullptr, -1, 3, 0x1, "設定-表示設定\n表示設定");
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadElemMask), nullptr, -1, 3, 0x7,
                                                            "オペレーション-マスク設定\nマスク設定", 0, 0x10000,
                                                            &CCadElemMask::OnUpdateUIStatic, nullptr));
    M()->InitCommand(0, module_, app_, nullptr);
    Line(10, 80, 50, 80);
    TakeEvents();
    ui_.ClearBoxes();
  }
  CRoElemMask DrawMask() {
    CRoElemMask mask;
    roGetDrawMask(fig_, &mask);
    return mask;
  }
  int Notified() {
    int n = 0;
    for (const std::string& e : TakeEvents()) n += e.find("Notify 9,0,0") != std::string::npos;
    return n;
  }
  // A mask whose base set offers everything.
  static CRoElemMask Open() {
    CRoElemMask m;
    m.SetBitAllOn(1);
    return m;
  }
  int Run(CRoElemMask* mask, const std::function<void(QDialog*)>& user) {
    D dlg(mask, fig_);
    WhenModalShown(user);
    return dlg.DoModal();
  }
};

TEST_F(MaskDialogTest, TheDisplayMaskTakesTheChoiceOnOkOnly) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    WhenModalShown([ok](QDialog* d) {
      EXPECT_EQ(d->objectName(), "8358");
      EXPECT_EQ(d->windowTitle(), "マスク設定");
      QListWidget* pens = List(d, D::idPenList);
      ASSERT_EQ(pens->count(), 16);
      EXPECT_EQ(pens->item(1)->text(), "ペン 2");
      pens->item(1)->setSelected(false);
      QListWidget* colors = List(d, D::idColorList);
      EXPECT_EQ(colors->item(0)->text(), "未使用");
      ASSERT_NE(Row(colors, "カラー 7"), nullptr);
      Row(colors, "カラー 7")->setSelected(false);
      QListWidget* styles = List(d, D::idLineStyleList);
      ASSERT_NE(Row(styles, "破線"), nullptr);
      Row(styles, "破線")->setSelected(false);
      QListWidget* kinds = List(d, D::idKindList);
      ASSERT_NE(Row(kinds, "集合"), nullptr);
      Row(kinds, "集合")->setSelected(false);
      Child<QCheckBox>(d, D::idFill)->setChecked(false);
      EXPECT_FALSE(Child<QCheckBox>(d, D::idMarkup)->isVisible()) << "no markup application is registered";
      if (ok) Shoot(d, "ElemMask.png");
      Press(d, ok ? IDOK : IDCANCEL);
    });
    M()->Launch("CCadDrawMask", 0, 0);
    M()->RemoveZombis();
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    const CRoElemMask m = DrawMask();
    EXPECT_EQ(m.TestPen(1, 0) == 0, ok);
    EXPECT_EQ(m.TestColorNo(7, 0) == 0, ok);
    EXPECT_EQ(m.TestLineStyle(1, 0) == 0, ok);
    EXPECT_EQ(m.TestNodeGrp(0) == 0, ok);
    EXPECT_EQ((m.GetEtcStyle(0) & D::etcFill) == 0, ok);
    EXPECT_TRUE(m.TestPen(0, 0));
    EXPECT_TRUE(m.TestColorNo(6, 0));
    EXPECT_EQ(Notified(), ok ? 1 : 0);
  }
}

// Every list has its standard buttons: "全選択" selects all its rows,
// "反転" inverts its selection; OK takes what they chose.
TEST_F(MaskDialogTest, EveryListSelectsAllAndInvertsByItsStandardButtons) {
  CRoElemMask mask = Open();
  auto button = [](QDialog* d, int list, const char* name) {
    auto* row = d->findChild<QWidget*>(QString::number(list) + "-buttons");
    return row != nullptr ? row->findChild<QPushButton*>(name) : nullptr;
  };
  const int result = Run(&mask, [&](QDialog* d) {
    for (int id : {D::idTypeList, D::idKindList, D::idPenList, D::idColorList, D::idLineStyleList, D::idCharStyleList}) {
      for (const char* name : {"selectAll", "invert"}) {
        QPushButton* b = button(d, id, name);
        ASSERT_NE(b, nullptr) << id << " " << name;
        EXPECT_EQ(b->text(), QString(name) == "selectAll" ? "全選択" : "反転");
      }
    }
    // Colours: all off, then all on again.
    QListWidget* colors = List(d, D::idColorList);
    button(d, D::idColorList, "invert")->click();
    EXPECT_EQ(colors->selectedItems().size(), 0);
    button(d, D::idColorList, "selectAll")->click();
    EXPECT_EQ(colors->selectedItems().size(), colors->count());
    // Pens: pen 1 alone off, inverted: pen 1 alone on.
    QListWidget* pens = List(d, D::idPenList);
    pens->item(0)->setSelected(false);
    button(d, D::idPenList, "invert")->click();
    EXPECT_EQ(pens->selectedItems().size(), 1);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(mask.TestPen(0, 0));
  EXPECT_FALSE(mask.TestPen(1, 0));
  EXPECT_TRUE(mask.TestColorNo(7, 0));
}

// Each pen row's swatch is the colour the drawing draws that pen in, each
// colour row's the palette entry of its number.
TEST_F(MaskDialogTest, TheSwatchesShowTheColoursDrawn) {
  CRoFigInt* fi = fig_->GetFigInt();
  CRoElemMask mask = Open();
  auto swatch = [](QListWidgetItem* item) {
    const QImage image = item->icon().pixmap(20, 10).toImage();
    return image.isNull() ? QColor() : image.pixelColor(10, 5);
  };
  auto expected = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  Run(&mask, [&](QDialog* d) {
    QListWidget* pens = List(d, D::idPenList);
    ASSERT_EQ(pens->count(), 16);
    for (int pen = 0; pen < 16; ++pen) {
      SCOPED_TRACE(pen);
      EXPECT_EQ(swatch(pens->item(pen)), expected(fi->GetColorPalette(fi->GetPenColor(pen))));
    }
    QListWidget* colors = List(d, D::idColorList);
    for (int row = 1; row < colors->count() && row < 17; ++row) {
      SCOPED_TRACE(row);
      const int number = colors->item(row)->data(Qt::UserRole).toInt();
      EXPECT_EQ(swatch(colors->item(row)), expected(fi->GetColorPalette(number - 1)));
    }
    Press(d, IDCANCEL);
  });
}

TEST_F(MaskDialogTest, ASelectionThatRecognisesNothingIsRefusedAndTheDialogStays) {
  struct Case {
    const char* what;
    int lists[2];
    UINT message;
  } cases[] = {
      {"no kind", {D::idKindList, 0}, D::idsKindsOff},
      {"no pen", {D::idPenList, 0}, D::idsPensOff},
      {"no colour", {D::idColorList, 0}, D::idsColorsOff},
      {"no line or character style", {D::idLineStyleList, D::idCharStyleList}, D::idsStylesOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElemMask mask = Open();
    ui_.ClearBoxes();
    bool stayed = false;
    const int result = Run(&mask, [&](QDialog* d) {
      for (int id : c.lists)
        if (id != 0) SelectAll(List(d, id), false);
      Press(d, IDOK);
      stayed = d->isVisible();
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    CString expected;
    expected.LoadString(c.message);
    EXPECT_EQ(ui_.Boxes()[0].text, std::string(expected.GetString()));
    EXPECT_EQ(Utf8(ui_.Boxes()[0].caption), "操作確認");
    EXPECT_EQ(ui_.Boxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(mask.TestPen(0, 0) && mask.TestCommon(0)) << "the mask is untouched";
  }
}

// A base set that offers no kind, or no pen, leaves nothing recognisable: OK
// is refused although the list has no row to choose.
TEST_F(MaskDialogTest, ABaseSetWithoutKindsOrPensIsRefused) {
  struct Case {
    const char* what;
    void (*base)(CRoElemMask&);
    int emptyList;
    UINT message;
  } cases[] = {
      {"no kind offered",
       [](CRoElemMask& m) {
         m.SetCommonOFF(1);
         for (int k = 0; k < kRoMaskNodeKinds; ++k) (m.*roMaskNodeKinds()[k].off)(1);
       },
       D::idKindList, D::idsKindsOff},
      {"no pen offered",
       [](CRoElemMask& m) {
         for (int pen = 0; pen < 16; ++pen) m.SetPenOFF(pen, 1);
       },
       D::idPenList, D::idsPensOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElemMask mask = Open();
    c.base(mask);
    ui_.ClearBoxes();
    const int result = Run(&mask, [&](QDialog* d) {
      EXPECT_EQ(List(d, c.emptyList)->count(), 0);
      Press(d, IDOK);
      Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    CString expected;
    expected.LoadString(c.message);
    EXPECT_EQ(ui_.Boxes()[0].text, std::string(expected.GetString()));
  }
}

TEST_F(MaskDialogTest, AMaskWithoutLineTypesOrTextCanStillBeConfirmed) {
  CRoElemMask mask = Open();
  mask.SetEtype(DTB_ETYPE_POINT, 1);
  const int result = Run(&mask, [](QDialog* d) {
    EXPECT_EQ(List(d, D::idTypeList)->count(), 1);
    for (int id : {D::idLineStyleList, D::idCharStyleList}) {
      EXPECT_EQ(List(d, id)->count(), 0);
      EXPECT_FALSE(List(d, id)->isEnabled());
    }
    List(d, D::idPenList)->item(0)->setSelected(false);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_FALSE(mask.TestPen(0, 0));
}

TEST_F(MaskDialogTest, OnlyWhatTheBaseOffersHasARowAndTheRestKeepsItsState) {
  CRoElemMask mask = Open();
  mask.SetPenOFF(3, 1);
  mask.SetColorNoOFF(9, 1);
  mask.SetNodeDimOFF(1);
  const int result = Run(&mask, [](QDialog* d) {
    EXPECT_EQ(List(d, D::idPenList)->count(), 15);
    EXPECT_EQ(List(d, D::idPenList)->visualItemRect(List(d, D::idPenList)->item(0)).height(), 16) << "a pen row";
    EXPECT_EQ(Row(List(d, D::idPenList), "ペン 4"), nullptr);
    EXPECT_EQ(Row(List(d, D::idColorList), "カラー 9"), nullptr);
    EXPECT_EQ(List(d, D::idColorList)->count(), 255);
    EXPECT_EQ(Row(List(d, D::idKindList), "一般")->listWidget()->row(Row(List(d, D::idKindList), "一般")), 0);
    // Every type deselected is accepted.
    SelectAll(List(d, D::idTypeList), false);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(mask.TestPen(3, 0));
  EXPECT_FALSE(mask.TestNodeDim(0));
  EXPECT_EQ(mask.GetEtype(0) & 0x3F, 0u);
}

TEST_F(MaskDialogTest, ThePickingPriorityFollowsTheTargetAndReachesTheNavigation) {
  struct Case {
    DWORD kinds, options;
    int priority, enabled;
  } cases[] = {
      {0x10000, 0x20000, 0, 0},   {0x100000, 0x10000, 0, 1}, {0x200000, 0, 1, 1},  {0x400000, 0x10000, 1, 0},
      {0x1000000, 0, 0, 0},       {0x80000000, 0x10000, 0, 1}, {0x80000000, 0, 1, 1}, {0x1, 0x10000, 1, 0},
  };
  for (const Case& c : cases) {
    int enabled = -1;
    EXPECT_EQ(D::PriorityFor(c.kinds, c.options, &enabled), c.priority) << std::hex << c.kinds;
    EXPECT_EQ(enabled, c.enabled) << std::hex << c.kinds;
  }
  // Over a picking command that lets the user choose: "集合" sets groups first.
  server_test::CmdLauncher* below = Launch(CCadCommand::opElement);
  ASSERT_NE(below, nullptr);
  below->SetOperation(CCadCommand::opElement, 0x200000, 0x20000);
  CRoElemMask open = below->GetNavi()->GetElemMask();
  open.SetBitAllOn(1);
  below->GetNavi()->SetElemMask(open);
  CCmdUI ui;
  ui.m_nID = static_cast<UINT>(IdOf("CCadElemMask"));
  M()->OnUpdateUI(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  WhenModalShown([](QDialog* d) {
    auto* groups = Child<QRadioButton>(d, D::idGroupsFirst);
    EXPECT_TRUE(groups->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(d, D::idSinglesFirst)->isChecked());
    groups->setChecked(true);
    List(d, D::idPenList)->item(2)->setSelected(false);
    Press(d, IDOK);
  });
  M()->Launch("CCadElemMask", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), below);
  unsigned long kinds = 0, level = 0;
  const unsigned short mode = below->GetNavi()->GetTarget(&kinds, &level);
  EXPECT_NE(mode & NAVI_ELEMENT, 0);
  EXPECT_EQ(kinds, 0x200000ul);
  EXPECT_EQ(level & 0x30000ul, 0x10000ul);
  EXPECT_FALSE(below->GetNavi()->rGetElemMask().TestPen(2, 0));
  EXPECT_TRUE(below->GetNavi()->IsElemMaskEnable());
}

TEST_F(MaskDialogTest, WithoutAPickingCommandTheElementMaskDialogIsNotShown) {
  // A dialog shown by mistake is closed at the first turn of its loop.
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      d->reject();
    }
  });
  M()->Launch("CCadElemMask", 0, 0);
  M()->RemoveZombis();
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

}  // namespace elem_mask_dialog_test
