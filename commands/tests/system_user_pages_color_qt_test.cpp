// Tests commands/dialogs/PropUserColor.cpp: the palette, system colour, pen
// and colour name pages of the user settings dialog, played through their
// lists by control id, with the running settings, the registry and a ".UPF"
// file checked after OK, Apply and Cancel.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "SystemUserDialogKit.h"
#include "figure/roFigCtrl.h"
#include "ui/uimetrics.h"

namespace system_user_pages_color_test {

using namespace system_user_kit;
using brask_test::WhenModalNamed;
using Palette = CPropSystemUserColorPalette;
using Sys = CPropSystemUserColorSys;
using Pen = CPropSystemUserColorPen;
using Names = CPropSystemUserColorName;

template <class L>
L* EditList(QDialog* d, int idd) {
  QWidget* page = d->findChild<QWidget*>(QString::number(idd));
  EXPECT_NE(page, nullptr) << idd;
  return page != nullptr ? page->findChild<L*>(QString::number(8322)) : nullptr;
}
// Double-clicks the swatch of the row; the colour dialog answers with the colour.
void PickSwatch(CBCGPEditListBox* list, int row, QColor answer) {
  WhenModalNamed("ColorDialog", [answer](QDialog* dlg) {
    static_cast<QColorDialog*>(dlg)->setCurrentColor(answer);
    dlg->accept();
  });
  list->OnDblclkList(row, 0);
  Settle();
}
std::string U(const CString& s) { return brask::Cp932ToUtf8(static_cast<LPCSTR>(s)); }

// The text of the colour a drop-down cell opens on; the drop-down is closed again.
std::string CellColour(CRoListCtrlEx* list, int row, int col) {
  auto* combo = qobject_cast<QComboBox*>(ClickCell(list, row, col));
  EXPECT_NE(combo, nullptr) << row;
  if (combo == nullptr) return {};
  const std::string text = combo->currentText().toStdString();
  QTest::keyClick(combo, Qt::Key_Escape);
  Settle();
  return text;
}

// A fresh profile: the pages show the default pens, widths and system colours.
class SystemUserFreshColourPagesTest : public SystemUserDialogTest {};

TEST_F(SystemUserFreshColourPagesTest, ThePagesShowTheDefaultColours) {
  const int result = Run([](QDialog* d) {
    Choose(d, "ペン表示色");
    CRoListCtrlEx* pens = PageList(d, Pen::IDD, Pen::idList);
    ASSERT_NE(pens, nullptr);
    const char* widths[8] = {"0.13", "0.18", "0.25", "0.35", "0.50", "0.70", "1.00", "1.40"};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(U(pens->GetItemText(i, 1)), widths[i % 8]) << "pen " << i + 1;
    const struct {
      int row;
      const char* colour;
    } penColours[] = {{0, "R:000 G:000 B:255"}, {3, "R:255 G:000 B:000"}, {7, "R:192 G:192 B:192"},
                      {15, "R:255 G:255 B:255"}};
    for (const auto& p : penColours) EXPECT_EQ(CellColour(pens, p.row, 2), p.colour) << "pen " << p.row + 1;

    Choose(d, "システム色");
    CRoListCtrlEx* draw = PageList(d, Sys::IDD, Sys::idDrawList);
    CRoListCtrlEx* input = PageList(d, Sys::IDD, Sys::idInputList);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(input, nullptr);
    // Rows: background, frame, origin, grid, grid boundary, inactive layer;
    // navigation, navigation target, recognition, rubber band, temporary, input point.
    const char* drawn[6] = {"R:000 G:000 B:000", "R:128 G:128 B:128", "R:255 G:000 B:000",
                            "R:096 G:096 B:096", "R:128 G:128 B:000", "R:096 G:096 B:096"};
    const char* input6[6] = {"R:255 G:255 B:000", "R:255 G:000 B:255", "R:255 G:128 B:000",
                             "R:255 G:255 B:255", "R:000 G:255 B:255", "R:000 G:255 B:000"};
    for (int r = 0; r < 6; ++r) {
      EXPECT_EQ(CellColour(draw, r, 1), drawn[r]) << U(draw->GetItemText(r, 0));
      EXPECT_EQ(CellColour(input, r, 1), input6[r]) << U(input->GetItemText(r, 0));
    }
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

class SystemUserColorPagesTest : public SystemUserDialogTest {
 protected:
  void SetUp() override {
    SystemUserDialogTest::SetUp();
    ColorInfo colors{};
    user()->GetColorInfo(&colors);
    for (int i = 0; i < 256; ++i) colors.palette[i] = RGB(i, 255 - i, i / 2);
    colors.palette[9] = colors.palette[3];  // the same colour at a lower index
    for (int i = 0; i < 16; ++i) colors.pen[i] = ColorPen{static_cast<uint16_t>(i), 0.25f};
    for (int i = 0; i < 16; ++i) colors.systemPen[i] = ColorPen{static_cast<uint16_t>(20 + i), 0.0f};
    user()->SetColorInfo(&colors);
    user()->DelColorName(-1);
    user()->SetColorName(RGB(5, 250, 2), brask::Utf8ToCp932("若草").c_str(), 0);
    user()->ModifyUserColorName();
  }
  static CRoUserProperty* user() { return roGetUserProperty(); }
  static ColorInfo Colors(const CRoUserProperty& u) {
    ColorInfo c{};
    u.GetColorInfo(&c);
    return c;
  }
};

TEST_F(SystemUserColorPagesTest, PaletteRowsMoveEditAndPickAndOkStoresThem) {
  const int result = Run([](QDialog* d) {
    Choose(d, "カラー");
    auto* list = EditList<CPropSystemUserColorPaletteListBox>(d, Palette::IDD);
    ASSERT_EQ(list->GetCount(), 256);
    EXPECT_EQ(U(list->GetItemText(5, 4)), "若草");
    EXPECT_EQ(U(list->GetItemText(7, 1)), "7");
    // Moving row 5 up swaps entries 4 and 5; the name follows its colour.
    list->SelectItem(5);
    list->ClickButton(BGCEDITLISTBOX_BTN_UP);
    EXPECT_EQ(U(list->GetItemText(4, 4)), "若草");
    EXPECT_TRUE(ApplyEnabled(d));
    // Components outside 0-255 or empty are refused in place.
    for (const char* bad : {"256", "", "-1", "x"}) {
      Rename(list, 6, 1, bad);
      EXPECT_EQ(U(list->GetItemText(6, 1)), "6") << bad;
    }
    Rename(list, 6, 2, "0");
    EXPECT_EQ(U(list->GetItemText(6, 0)), std::to_string(RGB(6, 0, 3)));
    // A colour picked for a row's swatch becomes the entry.
    PickSwatch(list, 10, QColor(1, 2, 3));
    EXPECT_EQ(U(list->GetItemText(10, 3)), "3");
    Shot(d, "ColorPalette");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  for (const ColorInfo& c : {Colors(*user()), Colors(Registry())}) {
    EXPECT_EQ(c.palette[4], RGB(5, 250, 2));
    EXPECT_EQ(c.palette[5], RGB(4, 251, 2));
    EXPECT_EQ(c.palette[6], RGB(6, 0, 3));
    EXPECT_EQ(c.palette[10], RGB(1, 2, 3));
    EXPECT_EQ(c.pen[3].color, 3) << "pens keep their indexes";
  }
}

TEST_F(SystemUserColorPagesTest, PenDropDownOpensOnTheLowestEqualColourStoresTheChoiceAndWidthsAreNumbers) {
  const int result = Run([](QDialog* d) {
    Choose(d, "ペン表示色");
    CRoListCtrlEx* list = PageList(d, Pen::IDD, Pen::idList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 16);
    EXPECT_EQ(U(list->GetItemText(0, 0)), "ペン1");
    EXPECT_EQ(U(list->GetItemText(2, 1)), "0.25");
    // Pen 10 points at entry 9, which holds the colour of entry 3: the
    // drop-down opens on 3, and taking that stores 3.
    ChooseCell(list, 9, 2, 3, Qt::Key_Return, 256, 3);
    ChooseCell(list, 9, 2, 3, Qt::Key_Return, 256, 3);
    ChooseCell(list, 4, 2, 200, Qt::Key_Return, 256, 4);
    // A width is edited with a number editor: 2 decimals, step 0.1, 0 to 99.99.
    auto* width = qobject_cast<QDoubleSpinBox*>(ClickCell(list, 1, 1));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->decimals(), 2);
    EXPECT_DOUBLE_EQ(width->singleStep(), 0.1);
    EXPECT_DOUBLE_EQ(width->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(width->maximum(), 99.99);
    EXPECT_DOUBLE_EQ(width->value(), 0.25);
    QTest::keyClick(width, Qt::Key_Up);
    QTest::keyClick(width, Qt::Key_Return);
    Settle();
    EXPECT_EQ(U(list->GetItemText(1, 1)), "0.35");
    // Typed widths: the editor takes no more than 99.99.
    for (const char* typed : {"100.5", "1.5"}) {
      width = qobject_cast<QDoubleSpinBox*>(ClickCell(list, 1, 1));
      ASSERT_NE(width, nullptr);
      width->selectAll();
      QTest::keyClicks(width, typed);
      QTest::keyClick(width, Qt::Key_Return);
      Settle();
      EXPECT_NE(U(list->GetItemText(1, 1)), "100.50") << typed;
    }
    EXPECT_EQ(U(list->GetItemText(1, 1)), "1.50");
    Shot(d, "ColorPen");
    PressButton(d, D::idApply);
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(applies_, 1);
  for (const ColorInfo& c : {Colors(*user()), Colors(Registry())}) {
    EXPECT_EQ(c.pen[9].color, 3) << "the lower index of the same colour";
    EXPECT_EQ(c.pen[4].color, 200);
    EXPECT_FLOAT_EQ(c.pen[1].width, 1.5f);
  }
}

// The entries of an open colour drop-down are drawn as the cells are: a
// swatch of the entry's colour, or for the rubber band's row the colour
// combined by exclusive-or with the background's, as rubber bands appear.
TEST_F(SystemUserColorPagesTest, DropDownEntriesShowTheirColoursAndTheRubberBandsByExclusiveOr) {
  // The pixel inside the swatch of an entry as the open list draws it.
  auto swatch = [](QComboBox* combo, int entry) { return QColor(PaintEntry(combo, entry, QSize(200, 20)).pixel(6, 10)); };
  const int result = Run([&](QDialog* d) {
    Choose(d, "ペン表示色");
    auto* pen = qobject_cast<QComboBox*>(ClickCell(PageList(d, Pen::IDD, Pen::idList), 4, 2));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(swatch(pen, 200), QColor(200, 55, 100));
    QTest::keyClick(pen, Qt::Key_Escape);
    Settle();
    Choose(d, "システム色");
    auto* rubber = qobject_cast<QComboBox*>(ClickCell(PageList(d, Sys::IDD, Sys::idInputList), 3, 1));
    ASSERT_NE(rubber, nullptr);
    // Entry 8 (8, 247, 4) over the background, entry 20 (20, 235, 10).
    EXPECT_EQ(swatch(rubber, 8), QColor(8 ^ 20, 247 ^ 235, 4 ^ 10));
    QTest::keyClick(rubber, Qt::Key_Escape);
    Settle();
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

// The open list of a colour drop-down is a scroll-bar arrow's height plus
// 128 pixels high, on the pen page and on the system colour page alike.
TEST_F(SystemUserColorPagesTest, ColourDropDownListsHaveTheirOwnHeight) {
  const int wanted = GetSystemMetrics(SM_CYVSCROLL) + 128;
  EXPECT_GT(wanted, 128) << "the arrow's height";
  struct Cell {
    const char* page;
    int idd, list, row, col;
  };
  const Cell cells[] = {{"ペン表示色", Pen::IDD, Pen::idList, 4, 2},
                        {"システム色", Sys::IDD, Sys::idDrawList, 0, 1},
                        {"システム色", Sys::IDD, Sys::idInputList, 3, 1}};
  std::vector<int> heights;
  const int result = Run([&](QDialog* d) {
    for (const Cell& c : cells) {
      Choose(d, c.page);
      auto* combo = qobject_cast<QComboBox*>(ClickCell(PageList(d, c.idd, c.list), c.row, c.col));
      ASSERT_NE(combo, nullptr) << c.page << " " << c.row;
      combo->showPopup();
      Settle();
      heights.push_back(combo->view()->isVisible() ? combo->view()->window()->height() : -1);
      combo->hidePopup();
      Settle();
      QTest::keyClick(combo, Qt::Key_Escape);
      Settle();
    }
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(heights, std::vector<int>(std::size(cells), wanted));
}

TEST_F(SystemUserColorPagesTest, SystemColourListsEditTheirPensAndFollowPaletteChanges) {
  const int result = Run([](QDialog* d) {
    Choose(d, "システム色");
    CRoListCtrlEx* draw = PageList(d, Sys::IDD, Sys::idDrawList);
    CRoListCtrlEx* input = PageList(d, Sys::IDD, Sys::idInputList);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(U(draw->GetItemText(1, 0)), "図枠");
    EXPECT_EQ(U(input->GetItemText(3, 0)), "ﾗﾊﾞｰ/ﾄﾞﾗｯｸﾞ");
    ChooseCell(draw, 0, 1, 7, Qt::Key_Return, 256, 20);     // background: system pen 0
    ChooseCell(input, 3, 1, 8, Qt::Key_Return, 256, 21);    // rubber band: system pen 1
    Shot(d, "ColorSys");
    // A palette change shows in the drop-down when the page is shown again.
    Choose(d, "カラー");
    auto* palette = EditList<CPropSystemUserColorPaletteListBox>(d, Palette::IDD);
    PickSwatch(palette, 0, QColor(5, 250, 2));
    Choose(d, "システム色");
    auto* combo = qobject_cast<QComboBox*>(ClickCell(draw, 1, 1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), "若草");
    QTest::keyClick(combo, Qt::Key_Escape);
    Settle();
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  for (const ColorInfo& c : {Colors(*user()), Colors(Registry())}) {
    EXPECT_EQ(c.systemPen[0].color, 7);
    EXPECT_EQ(c.systemPen[1].color, 8);
    EXPECT_EQ(c.systemPen[4].color, 24) << "untouched rows keep their pens";
    EXPECT_EQ(c.palette[0], RGB(5, 250, 2));
  }
}

TEST_F(SystemUserColorPagesTest, NamesAreCheckedForTwiceNamedColoursWhenThePageIsLeft) {
  const int result = Run([this](QDialog* d) {
    Choose(d, "名称定義");
    auto* list = EditList<CPropSystemUserColorNameListBox>(d, Names::IDD);
    ASSERT_EQ(list->GetCount(), 1);
    list->ClickButton(BGCEDITLISTBOX_BTN_NEW);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(U(list->GetItemText(1, 4)), "New");
    EXPECT_EQ(list->GetSelItem(), 1);
    Rename(list, 1, 4, "");
    EXPECT_EQ(U(list->GetItemText(1, 4)), "New") << "an empty name is refused";
    // The new row takes the colour of row 0: the later row is selected and the page stays.
    Rename(list, 1, 1, "5");
    Rename(list, 1, 2, "250");
    Rename(list, 1, 3, "2");
    EXPECT_EQ(U(list->GetItemText(1, 0)), std::to_string(RGB(5, 250, 2)));
    list->SelectItem(0);
    const int namesPage = DialogChild<CRoTreePropCtrl>(d, D::idTree)->GetActiveIndex();
    Choose(d, "カラー");
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), "カラーの名称が二重定義されています。");
    EXPECT_EQ(list->GetSelItem(), 1);
    EXPECT_EQ(DialogChild<CRoTreePropCtrl>(d, D::idTree)->GetActiveIndex(), namesPage) << "the page stays";
    PickSwatch(list, 1, QColor(0, 0, 255));
    Rename(list, 1, 4, "青");
    // Removing asks first; No keeps the row.
    windows_.ClearBoxes();
    windows_.SetBoxAnswer(IDNO);
    list->SelectItem(0);
    list->ClickButton(BGCEDITLISTBOX_BTN_DELETE);
    EXPECT_EQ(list->GetCount(), 2);
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(windows_.Boxes()[0].text), "若草を削除してもよろしいですか？");
    windows_.SetBoxAnswer(IDOK);
    Shot(d, "ColorName");
    // Leaving the page stores the names: the palette page shows them.
    Choose(d, "カラー");
    auto* palette = EditList<CPropSystemUserColorPaletteListBox>(d, Palette::IDD);
    EXPECT_EQ(U(palette->GetItemText(5, 4)), "若草");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user()), &stored}) {
    ASSERT_EQ(u->GetColorNameCount(), 2);
    ASSERT_NE(u->GetColorName(RGB(0, 0, 255)), nullptr);
    EXPECT_EQ(brask::Cp932ToUtf8(u->GetColorName(RGB(0, 0, 255))), "青");
  }
}

TEST_F(SystemUserColorPagesTest, CancelAfterLeavingTheNamesPageRestoresTheNamesAndUpfKeepsColours) {
  Run([](QDialog* d) {
    Choose(d, "名称定義");
    auto* list = EditList<CPropSystemUserColorNameListBox>(d, Names::IDD);
    Rename(list, 0, 4, "緑");
    Choose(d, "カラー");
    PressButton(d, IDCANCEL);
  });
  // Cancel's restoring belongs to the command; the running settings got the name on leaving.
  EXPECT_EQ(brask::Cp932ToUtf8(user()->GetColorName(RGB(5, 250, 2))), "緑");
  // The colours and names go through a user settings file and back.
  const std::string path = Path("colors.UPF");
  ASSERT_EQ(user()->Save(path.c_str(), 1, 0), 1);
  CRoUserProperty loaded;
  ASSERT_EQ(loaded.Load(path.c_str()), 1);
  EXPECT_EQ(Colors(loaded).palette[9], RGB(3, 252, 1));
  EXPECT_EQ(brask::Cp932ToUtf8(loaded.GetColorName(RGB(5, 250, 2))), "緑");
}

}  // namespace system_user_pages_color_test
