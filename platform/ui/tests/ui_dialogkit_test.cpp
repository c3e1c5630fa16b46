// Tests platform/ui/uieditlist.cpp, uireportlist.cpp, uipagehost.cpp,
// uitabprop.cpp, uitreeprop.cpp, uilabelbar.cpp and uigrip.cpp: the dialog
// toolkit's widgets as the settings and output dialogs drive them.
// Qt headers first: the Windows macros must never precede them.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "gdi/wingdi.h"
#include "ui/uieditlist.h"
#include "ui/uigrip.h"
#include "ui/uiimagelist.h"
#include "ui/uilabelbar.h"
#include "ui/uireportlist.h"
#include "ui/uitabprop.h"
#include "ui/uitreeprop.h"
#include "win/codepage.h"

namespace ui_dialogkit_test {

// This file's literals are UTF-8; the widgets take code page 932.
CString J(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// Made before the fixtures' widgets.
struct AppFirst {
  AppFirst() { brask_test::QtTestApp(); }
};

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// An edit list that logs its hooks and answers as told.
class LoggingList : public CBCGPEditListBox {
 public:
  std::vector<std::string> log;
  BOOL acceptAdd = TRUE, acceptRename = TRUE, acceptRemove = TRUE;
  BOOL OnBeforeRemoveItem(int row) override {
    log.push_back("remove " + std::to_string(row));
    return acceptRemove;
  }
  BOOL OnAfterAddItem(int row, int col, LPCSTR text) override {
    log.push_back("add " + std::to_string(row) + " " + std::to_string(col) + " " + brask::Cp932ToUtf8(text));
    return acceptAdd;
  }
  BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override {
    log.push_back("rename " + std::to_string(row) + " " + std::to_string(col) + " " + brask::Cp932ToUtf8(text));
    return acceptRename;
  }
  void OnAfterMoveItemUp(int row) override { log.push_back("up " + std::to_string(row)); }
  void OnAfterMoveItemDown(int row) override { log.push_back("down " + std::to_string(row)); }
  void OnClickItemButton(int row, int col) override {
    log.push_back("browse " + std::to_string(row) + " " + std::to_string(col));
  }
};

struct EditListFixture : AppFirst, ::testing::Test {
  void SetUp() override {
    brask_test::QtTestApp();
    list.resize(300, 200);
    list.SetStandardButtons(BGCEDITLISTBOX_BTN_NEW | BGCEDITLISTBOX_BTN_DELETE | BGCEDITLISTBOX_BTN_UP |
                            BGCEDITLISTBOX_BTN_DOWN);
    list.InsertColumn(0, J("名称"), 40, BGCEDITLISTBOX_COL_EDIT);
    list.InsertColumn(1, J("フォルダ"), 60, BGCEDITLISTBOX_COL_EDIT | BGCEDITLISTBOX_COL_BROWSE);
    for (const char* name : {"a", "b", "c"}) {
      const int row = list.AddItem(name, static_cast<DWORD_PTR>(name[0]));
      list.SetItemText(row, (std::string("/") + name).c_str(), 1);
    }
    list.show();
    Settle();
  }
  // Types into the open editor and ends it with the key.
  void Type(const char* utf8, Qt::Key key) {
    auto* edit = list.List()->findChild<QLineEdit*>("inplace");
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(utf8));
    QTest::keyClick(edit, key);
    Settle();
  }
  std::string Texts() const {
    std::string s;
    for (int r = 0; r < list.GetCount(); ++r)
      s += brask::Cp932ToUtf8(list.GetItemText(r, 0).GetString()) + "=" + std::to_string(list.GetItemData(r)) + ";";
    return s;
  }
  LoggingList list;
};

// The columns take their shares of the list's width as it is shown and resized.
TEST_F(EditListFixture, ColumnsShareTheShownWidth) {
  for (int width : {0, 520}) {
    if (width > 0) list.resize(width, 200);
    Settle();
    const int shown = list.List()->viewport()->width();
    ASSERT_GT(shown, 100);
    EXPECT_EQ(list.List()->columnWidth(0), shown * 40 / 100) << width;
    EXPECT_GE(list.List()->columnWidth(1), shown * 60 / 100) << width;
  }
}

TEST_F(EditListFixture, MoveButtonsCarryTheRowsDataAndReportTheNewIndex) {
  list.SelectItem(2);
  list.ClickButton(BGCEDITLISTBOX_BTN_UP);
  list.ClickButton(BGCEDITLISTBOX_BTN_UP);
  list.ClickButton(BGCEDITLISTBOX_BTN_UP);  // already first: nothing
  EXPECT_EQ(Texts(), "c=99;a=97;b=98;");
  EXPECT_EQ(list.GetSelItem(), 0);
  list.ClickButton(BGCEDITLISTBOX_BTN_DOWN);
  EXPECT_EQ(Texts(), "a=97;c=99;b=98;");
  EXPECT_EQ(list.log, (std::vector<std::string>{"up 1", "up 0", "down 1"}));
  EXPECT_EQ(list.GetItemText(1, 1), "/c");
}

TEST_F(EditListFixture, RemovalAsksTheHookFirst) {
  list.SelectItem(1);
  list.acceptRemove = FALSE;
  list.ClickButton(BGCEDITLISTBOX_BTN_DELETE);
  EXPECT_EQ(list.GetCount(), 3);
  list.acceptRemove = TRUE;
  list.ClickButton(BGCEDITLISTBOX_BTN_DELETE);
  EXPECT_EQ(Texts(), "a=97;c=99;");
  EXPECT_EQ(list.GetSelItem(), 1);
}

TEST_F(EditListFixture, NewRowIsEditedAndARefusedOneGoes) {
  list.ClickButton(BGCEDITLISTBOX_BTN_NEW);
  Type("新しい", Qt::Key_Return);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetItemText(3, 0), J("新しい"));
  list.acceptAdd = FALSE;
  list.ClickButton(BGCEDITLISTBOX_BTN_NEW);
  Type("dup", Qt::Key_Return);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.log, (std::vector<std::string>{"add 3 0 新しい", "add 4 0 dup"}));
}

TEST_F(EditListFixture, CancelledNewRowStillReachesTheAddHook) {
  // A row the hook added (with its data) must not vanish behind the hook's back.
  list.ClickButton(BGCEDITLISTBOX_BTN_NEW);
  Type("ignored", Qt::Key_Escape);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.log, (std::vector<std::string>{"add 3 0 "}));
}

TEST_F(EditListFixture, RenameRefusedPutsTheFormerTextBack) {
  list.EditItem(1, 1);
  Type("/new", Qt::Key_Return);
  EXPECT_EQ(list.GetItemText(1, 1), "/new");
  list.acceptRename = FALSE;
  list.EditItem(1, 0);
  Type("zz", Qt::Key_Return);
  EXPECT_EQ(list.GetItemText(1, 0), "b");
  list.EditItem(0, 0);
  Type("gone", Qt::Key_Escape);
  EXPECT_EQ(list.GetItemText(0, 0), "a");
  EXPECT_EQ(list.log, (std::vector<std::string>{"rename 1 1 /new", "rename 1 0 zz"}));
}

TEST_F(EditListFixture, BrowseButtonOnlyInItsColumn) {
  list.EditItem(2, 0);
  EXPECT_EQ(list.List()->findChild<QToolButton*>("browse"), nullptr);
  Type("c", Qt::Key_Escape);
  list.EditItem(2, 1);
  auto* browse = list.List()->findChild<QToolButton*>("browse");
  ASSERT_NE(browse, nullptr);
  browse->click();
  Settle();
  EXPECT_EQ(list.log, (std::vector<std::string>{"browse 2 1"}));
}

// Report list.
struct ReportFixture : AppFirst, ::testing::Test {
  void SetUp() override {
    brask_test::QtTestApp();
    list.SetDlgCtrlID(8921);
    list.resize(320, 200);
    list.onNotify = [this](NMHDR* hdr) -> LRESULT {
      EXPECT_EQ(hdr->idFrom, 8921u);
      codes.push_back(hdr->code);
      if (hdr->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
        if ((info->item.mask & LVIF_TEXT) != 0)
          snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "r%dc%d", info->item.iItem,
                   info->item.iSubItem);
        if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = 0;
      }
      if (hdr->code == LVN_ENDLABELEDITA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
        ended.push_back(std::to_string(info->item.iItem) + "," + std::to_string(info->item.iSubItem) + " " +
                        (info->item.pszText != nullptr ? brask::Cp932ToUtf8(info->item.pszText) : "(null)") + " key " +
                        std::to_string(LOWORD(info->item.lParam)) + " choice " +
                        std::to_string(HIWORD(info->item.lParam)));
      }
      if (hdr->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        changes.push_back(std::to_string(nm->iItem) + ":" + std::to_string(nm->uOldState) + ">" +
                          std::to_string(nm->uNewState));
      }
      return 0;
    };
    list.InsertColumn(0, J("名称"), LVCFMT_LEFT, 120);
    list.InsertColumn(1, J("状態"), LVCFMT_CENTER, 80);
    list.show();
    Settle();
  }
  void Fill(std::initializer_list<std::pair<const char*, LPARAM>> rows) {
    for (const auto& [text, data] : rows) {
      const int r = list.InsertItem(list.GetItemCount(), text);
      list.SetItemData(r, data);
      list.SetItemText(r, 1, text);
    }
  }
  std::string Order() const {
    std::string s;
    for (int r = 0; r < list.GetItemCount(); ++r) s += list.GetItemText(r, 0).GetString();
    return s;
  }
  CRoListCtrlEx list;
  std::vector<UINT> codes;
  std::vector<std::string> ended;
  std::vector<std::string> changes;
};

int ByData(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }

TEST_F(ReportFixture, ColumnsKeepTheirWidthsAndHeadings) {
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  EXPECT_EQ(list.GetColumnWidth(1), 80);
  Fill({{"x", 1}});
  list.InsertColumn(1, "mid", LVCFMT_RIGHT, 33);
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  EXPECT_EQ(list.GetColumnWidth(1), 33);
  EXPECT_EQ(list.GetColumnWidth(2), 80);
  EXPECT_EQ(list.GetColumnHeading(2), J("状態"));
  EXPECT_EQ(list.GetItemText(0, 2), "x");  // cells moved with their column
  EXPECT_EQ(list.GetItemText(0, 1), "");
}

TEST_F(ReportFixture, SortIsStableAndTheSelectionFollowsItsRows) {
  Fill({{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}});
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_TRUE(list.SortItems(ByData, 0));
  EXPECT_EQ(Order(), "ebdac");
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
  EXPECT_EQ(list.GetSelectedCount(), 1);
}

TEST_F(ReportFixture, OwnerDataAsksForEveryCell) {
  list.SetItemCountEx(3);
  EXPECT_TRUE(list.IsOwnerData());
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(2, 1), "r2c1");
  EXPECT_EQ(list.InsertItem(0, "no"), -1);  // the owner holds the rows
  EXPECT_EQ(list.GetItemImage(1, 0), 0);
}

TEST_F(ReportFixture, CheckBoxesReportTheirStateImage) {
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  Fill({{"a", 0}, {"b", 0}});
  Settle();
  LVHITTESTINFO hit{};
  const RECT cell = list.GetSubItemRect(1, 0);
  // Find the check box's spot along the cell.
  for (int x = cell.left; x < cell.right && hit.flags != LVHT_ONITEMSTATEICON; ++x) {
    hit.pt = POINT{x, (cell.top + cell.bottom) / 2};
    list.SubItemHitTest(&hit);
  }
  ASSERT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
  changes.clear();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(hit.pt.x, hit.pt.y));
  Settle();
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_NE(std::find(changes.begin(), changes.end(), "1:4096>8192"), changes.end());
}

TEST_F(ReportFixture, ClickOnTheImageIsHitAsTheIcon) {
  CImageList images;
  images.Create(12, 12, ILC_COLOR24 | ILC_MASK, 2, 2);
  std::vector<uint32_t> green(12 * 12, 0x0000FF00u);
  HBITMAP bm = CreateBitmap(12, 12, 1, 32, green.data());
  images.Add(bm, RGB(255, 0, 0));
  DeleteObject(bm);
  list.SetImageList(&images, LVSIL_SMALL);
  list.InsertItem(0, "row", 0);
  Settle();
  const RECT cell = list.GetSubItemRect(0, 0);
  std::vector<UINT> along;
  for (int x = cell.left; x < cell.right; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, (cell.top + cell.bottom) / 2};
    list.SubItemHitTest(&hit);
    if (along.empty() || along.back() != hit.flags) along.push_back(hit.flags);
  }
  // Icon first, then the label.
  ASSERT_GE(along.size(), 2u);
  EXPECT_NE(std::find(along.begin(), along.end(), LVHT_ONITEMICON), along.end());
  EXPECT_EQ(along.back(), LVHT_ONITEMLABEL);
  LVHITTESTINFO nowhere{};
  nowhere.pt = POINT{5, 190};
  EXPECT_EQ(list.HitTest(&nowhere), -1);
  EXPECT_EQ(nowhere.flags, LVHT_NOWHERE);
  list.SetImageList(nullptr);
}

TEST_F(ReportFixture, InPlaceEditReportsTextKeyAndChoice) {
  Fill({{"a", 0}, {"b", 0}});
  struct Case {
    Qt::Key key;
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {Qt::Key_Return, "新", "0,1 新 key 13 choice 65535"},
      {Qt::Key_Down, "x", "0,1 x key 40 choice 65535"},
      {Qt::Key_Escape, "y", "0,1 (null) key 27 choice 65535"},
      {Qt::Key_Return, "a", "0,1 (null) key 13 choice 65535"},  // unchanged
  };
  for (const Case& c : cases) {
    ended.clear();
    list.SetItemText(0, 1, "a");
    ASSERT_TRUE(list.EditLabelEx(0, 1));
    auto* edit = qobject_cast<QLineEdit*>(list.GetEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(edit, c.key);
    Settle();
    EXPECT_EQ(list.GetEditor(), nullptr);
    ASSERT_EQ(ended.size(), 1u) << c.typed;
    EXPECT_EQ(ended[0], c.expected);
  }
  ended.clear();
  const std::vector<CString> choices{"p", "q", "r"};
  ASSERT_TRUE(list.EditLabelEx(1, 1, &choices, 0));
  auto* combo = qobject_cast<QComboBox*>(list.GetEditor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(2);
  QTest::keyClick(combo, Qt::Key_Return);
  Settle();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "1,1 r key 13 choice 2");
  EXPECT_FALSE(list.EditLabelEx(5, 0));
}

TEST_F(ReportFixture, OwnerDrawnCellsPaintThroughADeviceContext) {
  Fill({{"a", 7}, {"b", 8}});
  std::vector<LPARAM> seen;
  list.onDrawCell = [&seen](DRAWITEMSTRUCT* r, int col) {
    if (col != 1) return false;
    seen.push_back(static_cast<LPARAM>(r->itemData));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(r->hDC, &r->rcItem, red);
    DeleteObject(red);
    return true;
  };
  const QImage shot = list.viewport()->grab().toImage();
  const RECT cell = list.GetSubItemRect(1, 1);
  EXPECT_EQ(shot.pixelColor((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), QColor(255, 0, 0));
  const RECT other = list.GetSubItemRect(1, 0);
  EXPECT_NE(shot.pixelColor(other.left + 2, other.top + 2), QColor(255, 0, 0));
  EXPECT_NE(std::find(seen.begin(), seen.end(), 8), seen.end());
  list.onDrawCell = nullptr;
}

TEST_F(ReportFixture, RowHeightFollowsTheSetting) {
  Fill({{"a", 0}, {"b", 0}});
  const int standard = list.GetItemHeight();
  list.SetItemHeight(-4);
  Settle();
  EXPECT_EQ(list.GetItemHeight(), standard - 4);
  const RECT r0 = list.GetSubItemRect(0, 0), r1 = list.GetSubItemRect(1, 0);
  EXPECT_EQ(r1.top - r0.top, standard - 4);
}

// Page hosts.
class LoggingPage : public CPropertyPage {
 public:
  LoggingPage(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
  ~LoggingPage() override { m_log->push_back("delete " + m_name); }
  BOOL OnSetActive() override {
    m_log->push_back("set " + m_name);
    return TRUE;
  }
  BOOL OnKillActive() override {
    m_log->push_back("kill " + m_name);
    return refuse ? FALSE : TRUE;
  }
  void OnOK() override { m_log->push_back("ok " + m_name); }
  void OnCancel() override { m_log->push_back("cancel " + m_name); }
  bool refuse = false;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

TEST(TabPropCtrl, ARefusingPageKeepsItsTabAndEveryPageHearsOkAndCancel) {
  brask_test::QtTestApp();
  std::vector<std::string> log;
  std::vector<int> changed;
  {
    CRoTabPropCtrl host;
    host.onPageChanged = [&changed](int i) { changed.push_back(i); };
    auto* p0 = new LoggingPage(&log, "p0");
    host.AddPage(p0, nullptr, J("図面フォルダ"));
    host.AddPage(new LoggingPage(&log, "p1"), nullptr, J("設定"));
    host.SetHelpID(20100);
    host.InitDialog();
    host.show();
    EXPECT_EQ(host.GetActiveIndex(), 0);
    EXPECT_EQ(host.TabBar()->tabText(1), QString::fromUtf8("設定"));
    EXPECT_EQ(host.GetPageTitle(0), J("図面フォルダ"));
    p0->refuse = true;
    host.TabBar()->setCurrentIndex(1);  // as a click on the tab
    EXPECT_EQ(host.GetActiveIndex(), 0);
    EXPECT_EQ(host.TabBar()->currentIndex(), 0);
    p0->refuse = false;
    host.TabBar()->setCurrentIndex(1);
    EXPECT_EQ(host.GetActiveIndex(), 1);
    EXPECT_TRUE(host.KillActive());
    host.OK();
    host.Cancel();
    host.RemovePageAll();
    EXPECT_EQ(host.GetPageCount(), 0);
    EXPECT_EQ(host.TabBar()->count(), 0);
  }
  EXPECT_EQ(changed, (std::vector<int>{0, 1}));
  EXPECT_EQ(log, (std::vector<std::string>{"set p0", "kill p0", "kill p0", "set p1", "kill p1", "ok p0", "ok p1",
                                           "cancel p0", "cancel p1", "delete p0", "delete p1"}));
}

TEST(TreePropCtrl, GroupsHoldNoPageAndLeavingAPageMayBeRefused) {
  brask_test::QtTestApp();
  std::vector<std::string> log;
  CRoTreePropCtrl host;
  QTreeWidgetItem* group = host.AddPage(nullptr, nullptr, J("表示"));
  auto* colours = new LoggingPage(&log, "colours");
  QTreeWidgetItem* c = host.AddPage(colours, nullptr, J("色"), group);
  QTreeWidgetItem* o = host.AddPage(new LoggingPage(&log, "options"), nullptr, J("オプション"), nullptr, nullptr, 1);
  QTreeWidgetItem* first = host.AddPage(new LoggingPage(&log, "first"), nullptr, "first", group, nullptr);
  host.InitDialog();
  EXPECT_EQ(host.GetItemPageIndex(group), -1);
  EXPECT_EQ(host.GetItemPageIndex(c), 0);
  EXPECT_EQ(host.GetItemFlag(o), 1);
  EXPECT_EQ(group->child(1), first);
  EXPECT_EQ(host.Tree()->currentItem(), c);
  host.Tree()->setCurrentItem(group);  // a group keeps the page
  EXPECT_EQ(host.GetActiveIndex(), 0);
  colours->refuse = true;
  host.Tree()->setCurrentItem(o);
  EXPECT_EQ(host.GetActiveIndex(), 0);
  EXPECT_EQ(host.Tree()->currentItem(), c);
  colours->refuse = false;
  host.Tree()->setCurrentItem(o);
  EXPECT_EQ(host.GetActiveIndex(), 1);
  host.Apply();
  EXPECT_EQ(log, (std::vector<std::string>{"set colours", "kill colours", "kill colours", "set options", "ok colours",
                                           "ok options", "ok first"}));
}

TEST(LabelBar, StateBitsDisableAndCheckButtons) {
  brask_test::QtTestApp();
  CRoLabelBar bar;
  std::vector<UINT> clicked;
  bar.onCommand = [&clicked](UINT id) { clicked.push_back(id); };
  bar.SetCaption(J("出力ファイルリスト："));
  bar.AddButton(100, -1, J("詳細情報"), J("詳細情報"));
  bar.AddSeparator();
  bar.AddButton(101, -1, nullptr, J("削除"));
  bar.show();
  EXPECT_EQ(bar.GetCaption(), J("出力ファイルリスト："));
  EXPECT_EQ(bar.GetButtonCount(), 2);
  bar.GetButton(100)->click();
  bar.SetButtonState(101, RLBS_DISABLED);
  bar.RedrawButton(101);
  bar.GetButton(101)->click();
  EXPECT_FALSE(bar.GetButton(101)->isEnabled());
  bar.SetButtonState(100, RLBS_CHECKED);
  bar.RedrawAll();
  EXPECT_TRUE(bar.GetButton(100)->isChecked());
  bar.GetButton(100)->click();  // the owner decides the check, not the click
  EXPECT_TRUE(bar.GetButton(100)->isChecked());
  EXPECT_EQ(bar.GetButtonState(100), RLBS_CHECKED);
  EXPECT_EQ(bar.GetButtonState(999), 0u);
  EXPECT_EQ(clicked, (std::vector<UINT>{100, 100}));
}

TEST(ResizableGrip, SitsInTheCornerAndKeepsTheMinimum) {
  brask_test::QtTestApp();
  QWidget window;
  window.resize(300, 200);
  CRoResizableGrip grip(&window, QSize(250, 150));
  window.show();
  Settle();
  EXPECT_EQ(grip.geometry().bottomRight(), QPoint(299, 199));
  window.resize(100, 100);
  Settle();
  EXPECT_EQ(window.size(), QSize(250, 150));
  EXPECT_EQ(grip.geometry().bottomRight(), QPoint(249, 149));
}

// A drop-down cell opens its list by a click and by Down, Alt+Down, F4 and
// Space; the list open, the cell's editor stays, and an entry taken from the
// list is reported as the choice.
TEST_F(ReportFixture, ADropDownCellOpensItsListByClickAndByKey) {
  Fill({{"a", 0}, {"b", 0}});
  const std::vector<CString> choices{"p", "q", "r"};
  ASSERT_TRUE(list.EditLabelEx(1, 1, &choices, 0));
  auto* combo = qobject_cast<QComboBox*>(list.GetEditor());
  ASSERT_NE(combo, nullptr);
  Settle();
  const struct {
    const char* how;
    std::function<void()> open;
  } ways[] = {
      {"click", [&] { QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(5, 5)); }},
      {"Down", [&] { QTest::keyClick(combo, Qt::Key_Down); }},
      {"Alt+Down", [&] { QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier); }},
      {"F4", [&] { QTest::keyClick(combo, Qt::Key_F4); }},
      {"Space", [&] { QTest::keyClick(combo, Qt::Key_Space); }},
  };
  for (const auto& w : ways) {
    w.open();
    Settle();
    ASSERT_EQ(list.GetEditor(), combo) << w.how;
    EXPECT_TRUE(combo->view()->isVisible()) << w.how;
    EXPECT_TRUE(ended.empty()) << w.how;
    combo->hidePopup();
    Settle();
  }
  combo->showPopup();
  Settle();
  combo->view()->setCurrentIndex(combo->model()->index(2, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(list.GetEditor(), nullptr);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "1,1 r key 0 choice 2");
}

// A drop-down of a set height opens right below its cell, whichever entry is current.
TEST_F(ReportFixture, ADroppedListOpensBelowItsCell) {
  Fill({{"a", 0}, {"b", 0}});
  list.SetDroppedHeight(148);
  list.show();
  Settle();
  std::vector<CString> choices;
  for (int i = 0; i < 256; ++i) choices.push_back(CString(std::to_string(i).c_str()));
  for (int current : {0, 200}) {
    ASSERT_TRUE(list.EditLabelEx(1, 1, &choices, current));
    auto* combo = qobject_cast<QComboBox*>(list.GetEditor());
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    Settle();
    const QRect popup = combo->view()->window()->geometry();
    EXPECT_EQ(popup.top(), combo->mapToGlobal(QPoint(0, combo->height())).y()) << current;
    EXPECT_EQ(popup.height(), 148) << current;
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Escape);
    Settle();
  }
}

}  // namespace ui_dialogkit_test
