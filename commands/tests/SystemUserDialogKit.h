// The user settings dialog run modally under the offscreen platform for the
// dialog and page tests: a scratch registry, the running settings saved and
// restored, a timer playing the user through the controls by their ids, and
// the helpers that find, fill and press them. Literals here are UTF-8.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QStyleOptionViewItem>
#include <QPainter>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "QtDialogKit.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "dialogs/DlgSystemUser.h"
#include "dialogs/PropUserPages.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "ui/uireportlist.h"
#include "ui/uitreeprop.h"
#include "win/codepage.h"

namespace system_user_kit {


using brask_test::DialogChild;
using brask_test::PressButton;
using brask_test::WhenModalShown;
using D = CDlgSystemUser;

inline void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
inline void SetText(QDialog* d, int id, const char* text) { DialogChild<QLineEdit>(d, id)->setText(text); }
inline QString Text(QDialog* d, int id) { return DialogChild<QLineEdit>(d, id)->text(); }
inline void Arrow(QDialog* d, int id, const char* which) {
  DialogChild<QWidget>(d, id)->findChild<QToolButton*>(which)->click();
}
// The control of that id on the page with that template (pages share ids).
template <class W>
W* PageChild(QDialog* d, int idd, int id) {
  QWidget* page = d->findChild<QWidget*>(QString::number(idd));
  W* w = page != nullptr ? page->findChild<W*>(QString::number(id)) : nullptr;
  EXPECT_NE(w, nullptr) << idd << " " << id;
  return w;
}
inline bool ApplyEnabled(QDialog* d) { return DialogChild<QPushButton>(d, D::idApply)->isEnabled(); }
// Chooses the page of the tree item with that title.
inline void Choose(QDialog* d, const char* title) {
  QTreeWidget* tree = DialogChild<CRoTreePropCtrl>(d, D::idTree)->Tree();
  const auto items = tree->findItems(QString::fromUtf8(title), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1) << title;
  tree->setCurrentItem(items[0]);
  Settle();
}

// Types the text into the cell's in-place editor and ends it with Return.
inline void Rename(CBCGPEditListBox* list, int row, int col, const char* text) {
  list->EditItem(row, col);
  auto* edit = list->findChild<QLineEdit*>("inplace");
  ASSERT_NE(edit, nullptr) << row << " " << col;
  edit->setText(QString::fromUtf8(text));
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
}
// The list of that id on the page with that template.
inline CRoListCtrlEx* PageList(QDialog* d, int idd, int id) {
  QWidget* page = d->findChild<QWidget*>(QString::number(idd));
  EXPECT_NE(page, nullptr) << idd;
  return page != nullptr ? page->findChild<CRoListCtrlEx*>(QString::number(id)) : nullptr;
}
// The style list of the page with that template.
inline CRoListCtrlEx* Styles(QDialog* d, int idd) { return PageList(d, idd, 8944); }
// Clicks the cell of the list and gives its open editor.
inline QWidget* ClickCell(CRoListCtrlEx* list, int row, int col) {
  list->EnsureVisible(row);
  Settle();
  const RECT cell = list->GetSubItemRect(row, col);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  Settle();
  return list->GetEditor();
}
// Clicks a drop-down cell and ends it with the choice and key; the
// drop-down must hold count entries with expectCurrent chosen. With Return
// the choice is taken as a person takes it: a click on the drop-down opens
// its list, Return in the list takes the entry.
inline void ChooseCell(CRoListCtrlEx* list, int row, int col, int choice, Qt::Key key, int count, int expectCurrent) {
  auto* combo = qobject_cast<QComboBox*>(ClickCell(list, row, col));
  ASSERT_NE(combo, nullptr) << row;
  EXPECT_EQ(combo->count(), count);
  EXPECT_EQ(combo->currentIndex(), expectCurrent) << row;
  if (key != Qt::Key_Return) {
    combo->setCurrentIndex(choice);
    QTest::keyClick(combo, key);
    Settle();
    return;
  }
  QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() / 2, combo->height() / 2));
  Settle();
  ASSERT_EQ(list->GetEditor(), combo) << "the click keeps the drop-down";
  ASSERT_TRUE(combo->view()->isVisible()) << "the click opens the list";
  combo->view()->setCurrentIndex(combo->model()->index(choice, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  Settle();
}
// An entry of an open drop-down as its list draws it, on grey, in the size.
inline QImage PaintEntry(QComboBox* combo, int entry, QSize size) {
  QStyleOptionViewItem option;
  option.rect = QRect(QPoint(0, 0), size);
  option.state = QStyle::State_Enabled;
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter painter(&image);
  combo->view()->itemDelegate()->paint(&painter, option, combo->model()->index(entry, 0));
  painter.end();
  return image;
}
// Clicks the style cell of the row and ends its drop-down with the choice and key.
inline void ChooseStyle(CRoListCtrlEx* list, int row, int choice, Qt::Key key, int expectCurrent) {
  ChooseCell(list, row, 1, choice, key, 16, expectCurrent);
  EXPECT_EQ(list->GetEditor(), nullptr) << "no other column of the row is edited";
}

class SystemUserDialogTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    UseScratchSettings();
    previous_ = brask::ui::Install(&windows_);
    saved_ = *roGetUserProperty();
    *roGetUserProperty() = CRoUserProperty();
    D::LastActivePage() = 0;
  }
  void TearDown() override {
    *roGetUserProperty() = saved_;
    brask::ui::Install(previous_);
  }
  int Run(std::function<void(QDialog*)> action, int reopened = 0) {
    WhenModalShown([action](QDialog* d) {
      Settle();
      action(d);
      // A dialog the action left open is cancelled.
      if (d->isVisible()) PressButton(d, IDCANCEL);
    });
    D dlg(20101);
    dlg.m_bReopened = reopened;
    const int result = dlg.DoModal();
    applies_ = dlg.m_nApplyCount;
    return result;
  }
  static void Shot(QDialog* d, const char* page) {
    const char* dir = std::getenv("BRASK_SHOT_DIR");
    if (dir == nullptr) return;
    Settle();
    d->grab().save(QString::fromUtf8(dir) + "/SystemUser_" + page + ".png");
  }
  static CRoUserProperty Registry() {
    CRoUserProperty stored;
    EXPECT_EQ(stored.Load(nullptr), 1);
    return stored;
  }

  brask::ui::HeadlessWindowSystem windows_;
  brask::ui::WindowSystem* previous_ = nullptr;
  CRoUserProperty saved_;
  int applies_ = 0;
};

}  // namespace system_user_kit
