// Tests commands/dialogs/DlgSystemUser.cpp and PropUserGeneral.cpp: the user
// settings dialog run modally under the offscreen platform, a timer playing
// the user through the controls by their ids, and the running user settings
// and the registry checked after OK, Apply, Cancel and the file buttons.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

#include "SystemUserDialogKit.h"
#include "view/RoGdi.h"

namespace system_user_dialog_test {

using namespace system_user_kit;
using G = CPropSystemUserGeneral;
using O = CPropSystemUserOperation;

TEST_F(SystemUserDialogTest, OkStoresTheGeneralPageAndSavesTheRegistry) {
  CRoUserProperty* user = roGetUserProperty();
  user->SetDialogFigure(0);
  user->SetCursorType(4);
  user->UserColor(1);
  const int result = Run([](QDialog* d) {
    EXPECT_EQ(Text(d, G::idFigure), "1") << "a stored 0 is shown as 1";
    EXPECT_FALSE(ApplyEnabled(d)) << "pages marked while built leave Apply off";
    SetText(d, G::idTipDot, "12");
    SetText(d, G::idPointDot, "7");
    SetText(d, G::idCharMinDot, "3");
    SetText(d, G::idZoomAve, "1.5");
    SetText(d, G::idMoveAve, "0.25");
    SetText(d, G::idFitMargin, "0.05");
    SetText(d, G::idFigure, "4");
    DialogChild<QCheckBox>(d, G::idDispFigureCheck)->click();
    EXPECT_TRUE(DialogChild<QLineEdit>(d, G::idDispFigure)->isEnabled());
    EXPECT_TRUE(ApplyEnabled(d));
    SetText(d, G::idDispFigure, "2");
    Shot(d, "General");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user), &stored}) {
    EXPECT_EQ(u->GetTipDot(), 12);
    EXPECT_EQ(u->GetPointDot(), 7);
    EXPECT_EQ(u->GetCharMinDot(), 3);
    EXPECT_FLOAT_EQ(u->GetZoomAve(), 1.5);
    EXPECT_FLOAT_EQ(u->GetMoveAve(), 0.25);
    EXPECT_FLOAT_EQ(u->GetFitMargin(), 0.05);
    EXPECT_EQ(u->GetDialogFigure(), 4);
    EXPECT_EQ(u->IsDialogDispFigure(), 1);
    EXPECT_EQ(u->GetDialogDispFigure(), 2);
    // Settings no page of the dialog edits come through OK as they were.
    EXPECT_EQ(u->GetCursorType(), 4);
    EXPECT_EQ(u->IsUserColor(), 1);
  }
}

TEST_F(SystemUserDialogTest, OutOfRangeFieldsKeepThePageAndFocusTheFirstBadOne) {
  struct Case {
    int id;
    const char* text;
    bool focused;
  } cases[] = {
      {G::idTipDot, "0", true},      {G::idPointDot, "257", true},  {G::idCharMinDot, "x", false},
      {G::idZoomAve, "0", true},     {G::idMoveAve, "2.01", true},  {G::idFitMargin, "abc", true},
      {G::idFigure, "9", true},      {G::idDispFigure, "9", false},  // checked while disabled too, which takes no focus
  };
  roGetUserProperty()->SetTipDot(5, 0);
  for (const Case& c : cases) {
    const int result = Run([&c](QDialog* d) {
      SetText(d, c.id, c.text);
      PressButton(d, IDOK);
      EXPECT_TRUE(d->isVisible()) << c.id;
      PressButton(d, D::idApply);
      PressButton(d, D::idSave);
      EXPECT_TRUE(d->isVisible()) << c.id;
      if (c.focused) EXPECT_EQ(d->focusWidget(), DialogChild<QLineEdit>(d, c.id)) << c.id;
      Choose(d, "オペレーション");
      EXPECT_EQ(DialogChild<CRoTreePropCtrl>(d, D::idTree)->GetActiveIndex(), 0) << "the page stays";
    });
    EXPECT_EQ(result, IDCANCEL) << c.id;
    EXPECT_EQ(roGetUserProperty()->GetTipDot(), 5) << c.id;
  }
}

// An arrow that would leave the range changes nothing, and so does not enable Apply.
TEST_F(SystemUserDialogTest, ArrowsStepWithinTheFieldsRanges) {
  Run([](QDialog* d) {
    struct Step {
      int field, arrows;
      const char *start, *which, *expect;
    } steps[] = {
        {G::idZoomAve, 8150, "2.00", "up", "2.00"},    {G::idZoomAve, 8150, "0.10", "down", "0.10"},
        {G::idZoomAve, 8150, "1.00", "up", "1.10"},    {G::idFitMargin, 8155, "0.10", "down", "0.09"},
        {G::idTipDot, 8178, "256", "up", "256"},       {G::idTipDot, 8178, "5", "down", "4"},
        {G::idFigure, 8146, "8", "up", "8"},           {G::idDispFigure, 8194, "0", "down", "0"},
        {G::idTipDot, 8178, "x", "up", "x"},
    };
    auto* apply = DialogChild<QPushButton>(d, D::idApply);
    for (const Step& s : steps) {
      SetText(d, s.field, s.start);
      apply->setEnabled(false);
      Arrow(d, s.arrows, s.which);
      EXPECT_EQ(Text(d, s.field), s.expect) << s.field << " " << s.start << " " << s.which;
      EXPECT_EQ(apply->isEnabled(), std::string(s.start) != s.expect) << s.field << " " << s.start << " " << s.which;
    }
  });
}

TEST_F(SystemUserDialogTest, OperationPageStoresInvertedSearchLoopAndApplyStaysAfterCancel) {
  CRoUserProperty* user = roGetUserProperty();
  user->SchLoopManual(0);
  user->SchLoopTipContinue(0);
  const int result = Run([](QDialog* d) {
    Choose(d, "オペレーション");
    auto* autoLoop = DialogChild<QCheckBox>(d, O::idSchLoopAuto);
    auto* toCross = DialogChild<QCheckBox>(d, O::idSchLoopToCross);
    EXPECT_TRUE(autoLoop->isChecked());
    EXPECT_TRUE(toCross->isEnabled());
    autoLoop->click();
    EXPECT_FALSE(toCross->isEnabled());
    DialogChild<QCheckBox>(d, O::idGroupXor)->click();
    DialogChild<QCheckBox>(d, O::idRect1Cross)->click();
    Shot(d, "Operation");
    PressButton(d, D::idApply);
    EXPECT_FALSE(ApplyEnabled(d));
    DialogChild<QCheckBox>(d, O::idGroupPart)->click();  // not applied
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(applies_, 1);
  const CRoUserProperty stored = Registry();
  for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user), &stored}) {
    EXPECT_EQ(u->IsSchLoopManual(), 1);
    EXPECT_EQ(u->IsSchLoopTipContinue(), 0);
    EXPECT_EQ(u->IsGroupXor(), 1);
    EXPECT_EQ(u->IsRect1Cross(), 1);
    EXPECT_EQ(u->IsGroupPart(), 0);
  }
  EXPECT_EQ(D::LastActivePage(), 4) << "Cancel remembers the page";
}

TEST_F(SystemUserDialogTest, TheNextOpeningStartsOnTheLastPageAndReopenedEnablesApply) {
  EXPECT_EQ(Run([](QDialog* d) {
              Choose(d, "オペレーション");
              PressButton(d, D::idOpen);
            }),
            D::idOpen);
  Run(
      [](QDialog* d) {
        EXPECT_EQ(DialogChild<CRoTreePropCtrl>(d, D::idTree)->GetActiveIndex(), 4);
        EXPECT_TRUE(ApplyEnabled(d));
      },
      1);
}

TEST_F(SystemUserDialogTest, ExportWritesThePagesWithoutTheRegistry) {
  roGetUserProperty()->SetTipDot(5, 0);
  const int result = Run([](QDialog* d) {
    SetText(d, G::idTipDot, "9");
    PressButton(d, D::idSave);
  });
  EXPECT_EQ(result, D::idSave);
  EXPECT_EQ(roGetUserProperty()->GetTipDot(), 9);
  CRoUserProperty stored;
  EXPECT_FALSE(stored.Load(nullptr) == 1 && stored.GetTipDot() == 9) << "the registry is not written";
}

TEST_F(SystemUserDialogTest, MarkerStylesAreChosenInTheirCellsAndStoredByOk) {
  CRoUserProperty* user = roGetUserProperty();
  user->SetNavigationMarker(2, 3);
  user->SetNavigationMarker(9, 1);
  user->SetNavigationMarker(3, 14);
  const int result = Run([user](QDialog* d) {
    ChooseStyle(Styles(d, G::IDD), 0, 2, Qt::Key_Return, user->GetOrgStyle());
    ChooseStyle(Styles(d, G::IDD), 1, 11, Qt::Key_Tab, user->GetInpPointStyle());
    Choose(d, "ナビゲーション");
    CRoListCtrlEx* list = Styles(d, CPropSystemUserNaviStyle::IDD);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 11);
    EXPECT_EQ(list->GetItemText(3, 0), CString(brask::Utf8ToCp932("中心点").c_str()));
    ChooseStyle(list, 3, 12, Qt::Key_Return, 3);
    ChooseStyle(list, 10, 6, Qt::Key_Up, 1);
    Shot(d, "Navigation");
    PressButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(user->GetOrgStyle(), 2);
  EXPECT_EQ(user->GetInpPointStyle(), 11);
  EXPECT_EQ(user->GetNavigationMarker(2), 12);
  EXPECT_EQ(user->GetNavigationMarker(9), 6);
  EXPECT_EQ(user->GetNavigationMarker(3), 14) << "marker 3 has no row";
  EXPECT_EQ(D::LastActivePage(), 3);
}

// While a style cell's drop-down is open, each entry shows its marker drawn
// at the entry's centre, not the style's number at its left.
TEST_F(SystemUserDialogTest, StyleDropDownEntriesShowTheirMarkers) {
  std::vector<QImage> shown;
  const int result = Run([&](QDialog* d) {
    auto* combo = qobject_cast<QComboBox*>(ClickCell(Styles(d, G::IDD), 0, 1));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 16);
    for (int style : {1, 5, 11}) shown.push_back(PaintEntry(combo, style, QSize(60, 24)));
    QTest::keyClick(combo, Qt::Key_Escape);
    Settle();
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  for (const QImage& image : shown) {
    int left = 0, centre = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) > 128) continue;
        (x >= 20 && x < 40 ? centre : left) += 1;
      }
    EXPECT_GT(centre, 0) << "a marker at the centre";
    EXPECT_EQ(left, 0) << "nothing at the sides";
  }
}

// A style drop-down's entry draws its marker in the window-text colour, or
// when disabled in the page's colour for that state: the navigation page's is
// the grey-text colour, the general page keeps its drawing device's own.
TEST_F(SystemUserDialogTest, StyleEntriesDrawTheirMarkersInTheColourOfTheirState) {
  struct Case {
    const char* page;
    int idd;
    bool enabled;
    COLORREF ink;
  };
  const Case cases[] = {
      {nullptr, G::IDD, true, GetSysColor(COLOR_WINDOWTEXT)},
      {nullptr, G::IDD, false, CRoGdi::GetDefaultColor(2)},
      {"ナビゲーション", CPropSystemUserNaviStyle::IDD, true, GetSysColor(COLOR_WINDOWTEXT)},
      {"ナビゲーション", CPropSystemUserNaviStyle::IDD, false, GetSysColor(COLOR_GRAYTEXT)},
  };
  auto rgb = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)).rgb(); };
  std::vector<QRgb> inks;
  const int result = Run([&](QDialog* d) {
    for (const Case& c : cases) {
      if (c.page != nullptr) Choose(d, c.page);
      auto* combo = qobject_cast<QComboBox*>(ClickCell(Styles(d, c.idd), 0, 1));
      ASSERT_NE(combo, nullptr);
      QStyleOptionViewItem option;
      option.rect = QRect(0, 0, 60, 24);
      option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
      QImage image(60, 24, QImage::Format_RGB32);
      QPainter painter(&image);
      combo->view()->itemDelegate()->paint(&painter, option, combo->model()->index(1, 0));
      painter.end();
      // The colour most pixels of the marker take.
      std::map<QRgb, int> count;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (image.pixel(x, y) != rgb(GetSysColor(COLOR_WINDOW))) ++count[image.pixel(x, y)];
      QRgb most = 0;
      int best = 0;
      for (const auto& [colour, n] : count)
        if (n > best) {
          most = colour;
          best = n;
        }
      inks.push_back(most);
      QTest::keyClick(combo, Qt::Key_Escape);
      Settle();
    }
    PressButton(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(inks.size(), std::size(cases));
  for (size_t i = 0; i < inks.size(); ++i) EXPECT_EQ(QColor(inks[i]), QColor(rgb(cases[i].ink))) << i;
  EXPECT_NE(rgb(CRoGdi::GetDefaultColor(2)), rgb(GetSysColor(COLOR_GRAYTEXT)));
}

TEST_F(SystemUserDialogTest, OptionsAreStoredAndTheUserColourModeKeptAsRead) {
  for (int userColor : {0, 1}) {
    CRoUserProperty* user = roGetUserProperty();
    user->UserColor(userColor);
    user->DispFrame(1);
    user->Monochro(1);
    user->CurLayer(1);
    user->DispSpaceRect(0);
    user->DispAttrPaperSize(0);
    const int result = Run([](QDialog* d) {
      Choose(d, "オプション");
      EXPECT_TRUE(DialogChild<QCheckBox>(d, 8176)->isChecked());
      EXPECT_FALSE(DialogChild<QCheckBox>(d, 8170)->isVisible());
      DialogChild<QCheckBox>(d, 8176)->click();
      DialogChild<QCheckBox>(d, 8174)->click();
      DialogChild<QCheckBox>(d, 8173)->click();
      Shot(d, "Options");
      PressButton(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const CRoUserProperty stored = Registry();
    for (const CRoUserProperty* u : {static_cast<const CRoUserProperty*>(user), &stored}) {
      EXPECT_EQ(u->IsDispFrame(), 0);
      EXPECT_EQ(u->IsDispSpaceRect(), 1);
      EXPECT_EQ(u->IsDispAttrPaperSize(), 1);
      EXPECT_EQ(u->IsMonochro(), 1);
      EXPECT_EQ(u->IsCurLayer(), 1);
      EXPECT_EQ(u->IsUserColor(), userColor) << "the mode is not turned off";
    }
    EXPECT_EQ(D::LastActivePage(), 1);
    D::LastActivePage() = 0;
  }
}

}  // namespace system_user_dialog_test
