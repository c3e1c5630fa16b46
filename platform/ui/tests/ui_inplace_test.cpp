// Tests platform/ui/uiinplace.cpp and platform/ui/uiinplaceqt.cpp.
// The in-place editors: how an input begins, ends and is cancelled, what the
// label-edit-end record carries, the context menu's two notifications, and
// owner-drawn combo entries drawn by the notify window.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "ui/uiheadless.h"
#include "ui/uiinplace.h"
#include "win/codepage.h"

namespace ui_inplace_test {

using brask::ui::InplaceEnd;

// This file's literals are UTF-8; the editors take code page 932.
CString J(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// Accepts texts without "x"; the error is the first "x".
int NoX(const char* text, UINT, int* start, int* end) {
  const char* x = strchr(text, 'x');
  if (x == nullptr) return 1;
  *start = static_cast<int>(x - text);
  *end = *start + 1;
  return 0;
}

TEST(InplaceEndTable, EachEndDecidesWhetherToCloseAndWhatToReport) {
  struct Case {
    const char* name;
    InplaceEnd how;
    const char* text;
    bool changedChoice;
    bool reportUnchanged;
    PFNINPLACECHECK check;
    bool closes, withText;
    WORD key;
  };
  const Case cases[] = {
      {"return, changed", InplaceEnd::Return, "12", false, false, nullptr, true, true, VK_RETURN},
      {"return, unchanged", InplaceEnd::Return, "10", false, false, nullptr, true, false, VK_RETURN},
      {"return, unchanged, reported", InplaceEnd::Return, "10", false, true, nullptr, true, true, VK_RETURN},
      {"escape cancels a change", InplaceEnd::Escape, "12", false, true, nullptr, true, false, VK_ESCAPE},
      {"tab", InplaceEnd::Tab, "12", false, false, nullptr, true, true, VK_TAB},
      {"up", InplaceEnd::Up, "12", false, false, nullptr, true, true, VK_UP},
      {"down", InplaceEnd::Down, "12", false, false, nullptr, true, true, VK_DOWN},
      {"focus loss keeps the change", InplaceEnd::FocusLoss, "12", false, false, nullptr, true, true, 0},
      {"focus loss, unchanged", InplaceEnd::FocusLoss, "10", false, false, nullptr, true, false, 0},
      {"focus loss, refused text dropped", InplaceEnd::FocusLoss, "1x", false, false, NoX, true, false, 0},
      {"return, refused text stays open", InplaceEnd::Return, "1x", false, false, NoX, false, false, VK_RETURN},
      {"return, accepted text", InplaceEnd::Return, "12", false, false, NoX, true, true, VK_RETURN},
      {"choice of another entry", InplaceEnd::Choice, "10", true, false, nullptr, true, true, 0},
      {"choice of the same entry", InplaceEnd::Choice, "10", false, false, nullptr, true, false, 0},
      {"choice is not checked", InplaceEnd::Choice, "1x", true, false, NoX, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = brask::ui::DecideInplaceEnd(c.how, c.text, "10", c.changedChoice, c.reportUnchanged, c.check);
    EXPECT_EQ(d.closes, c.closes);
    EXPECT_EQ(d.report, c.closes);
    if (c.closes) {
      EXPECT_EQ(d.withText, c.withText);
    }
    EXPECT_EQ(d.key, c.key);
  }
  const auto refused = brask::ui::DecideInplaceEnd(InplaceEnd::Tab, "12x4", "", false, false, NoX);
  EXPECT_EQ(refused.errorStart, 2);
  EXPECT_EQ(refused.errorEnd, 3);
}

class InplaceTest : public ::testing::Test {
 protected:
  struct Note {
    UINT code;
    int item, subItem;
    std::optional<std::string> text;
    WORD key, index;
    UINT command;
  };

  void SetUp() override {
    brask_test::QtTestApp();
    previous_ = brask::ui::Install(&ui_);
    owner_ = ui_.CreateWindow(200, 100);
    ui_.SetSendHandler(owner_, &InplaceTest::Record, this);
    parent_ = std::make_unique<QWidget>();
    parent_->resize(200, 100);
    parent_->show();
  }
  void TearDown() override {
    parent_.reset();
    Settle();
    brask::ui::Install(previous_);
  }
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static LRESULT Record(void* context, HWND, UINT msg, WPARAM, LPARAM lParam) {
    auto* t = static_cast<InplaceTest*>(context);
    if (msg == WM_DRAWITEM) {
      // The owner draws each entry as a red block.
      auto* record = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      t->drawn_.push_back(*record);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(record->hDC, &record->rcItem, red);
      DeleteObject(red);
      return 1;
    }
    if (msg != WM_NOTIFY) return 0;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    Note n{hdr->code, -1, -1, std::nullopt, 0, 0, 0};
    if (hdr->code == LVN_ENDLABELEDITA) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
      EXPECT_EQ(hdr->idFrom, t->id_);
      n.item = info->item.iItem;
      n.subItem = info->item.iSubItem;
      if (info->item.pszText != nullptr) n.text = info->item.pszText;
      n.key = LOWORD(info->item.lParam);
      n.index = HIWORD(info->item.lParam);
      // The owner may open the next editor under the same id at once.
      EXPECT_EQ(CRoInplaceCtrl::FromID(t->owner_, t->id_), nullptr);
    } else if (hdr->code == IPN_INITMENU || hdr->code == IPN_MENUCOMMAND) {
      const auto* nm = reinterpret_cast<const NMINPLACEMENU*>(lParam);
      n.item = nm->iItem;
      n.subItem = nm->iSubItem;
      n.command = nm->nCommand;
      if (hdr->code == IPN_INITMENU) {
        ::AppendMenuA(nm->hMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(nm->hMenu, MF_STRING, 29697, "SIN");
      }
    }
    t->notes_.push_back(n);
    return 0;
  }

  CRoInplaceEdit* OpenEdit(const char* text, DWORD style = ES_AUTOHSCROLL) {
    auto* e = new CRoInplaceEdit(3, 2, text, 0, 0, 0);
    EXPECT_TRUE(e->Create(style, RECT{10, 20, 150, 40}, parent_.get(), owner_, id_));
    return e;
  }
  CRoInplaceCombo* OpenCombo(DWORD kind) {
    std::vector<CString> list{J("実線"), J("点線"), J("一点鎖線")};
    auto* c = new CRoInplaceCombo(5, 2, list, 0, 0, 0);
    id_ = 101;
    EXPECT_TRUE(c->Create(kind | CBS_AUTOHSCROLL, RECT{10, 20, 150, 420}, parent_.get(), owner_, id_));
    return c;
  }
  static void Key(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void FocusOut(QWidget* w, Qt::FocusReason reason) {
    QFocusEvent e(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &e);
  }

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND owner_ = nullptr;
  UINT id_ = 100;
  std::unique_ptr<QWidget> parent_;
  std::vector<Note> notes_;
  std::vector<DRAWITEMSTRUCT> drawn_;
};

int RedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  return n;
}

TEST_F(InplaceTest, OwnerDrawnCombosHaveTheNotifyWindowDrawEachEntry) {
  CRoInplaceCombo* combo = OpenCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  combo->SetItemHeight(20);
  combo->SetCurSel(1);
  auto* box = parent_->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  box->showPopup();
  QApplication::processEvents();
  const QImage list = box->view()->grab().toImage();
  box->hidePopup();
  const QImage field = box->grab().toImage();
  std::vector<UINT> entries;
  bool edit = false;
  for (const DRAWITEMSTRUCT& d : drawn_) {
    EXPECT_EQ(d.CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(d.CtlID, 101u);
    EXPECT_EQ(d.hwndItem, combo->GetSafeHwnd());
    EXPECT_NE(d.hDC, nullptr);
    EXPECT_EQ(d.rcItem.left, 0);
    if (d.itemState & ODS_COMBOBOXEDIT) {
      edit = true;
      EXPECT_EQ(d.itemID, 1u) << "the edit part shows the chosen entry";
    } else {
      entries.push_back(d.itemID);
    }
  }
  for (UINT entry : {0u, 1u, 2u}) EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) << entry;
  EXPECT_TRUE(edit);
  EXPECT_GT(RedPixels(list), 3 * 20 * 10) << "what the owner drew is shown";
  EXPECT_GT(RedPixels(field), 100);
  // A combo that is not owner-drawn asks nothing.
  drawn_.clear();
  combo->EndEdit(brask::ui::InplaceEnd::Escape);
  Settle();
  OpenCombo(CBS_DROPDOWNLIST);
  auto* plain = parent_->findChild<QComboBox*>();
  plain->grab();
  EXPECT_TRUE(drawn_.empty());
}

TEST_F(InplaceTest, EditEndsByKeyOrFocusAsTheTableSays) {
  struct Case {
    const char* name;
    const char* typed;  // appended to "1.5"
    int key;            // Qt key, or 0 for a loss of focus
    std::optional<std::string> text;
    WORD endKey;
  };
  const Case cases[] = {
      {"return", "0", Qt::Key_Return, "1.50", VK_RETURN},
      {"enter of the pad", "0", Qt::Key_Enter, "1.50", VK_RETURN},
      {"escape", "0", Qt::Key_Escape, std::nullopt, VK_ESCAPE},
      {"tab", "0", Qt::Key_Tab, "1.50", VK_TAB},
      {"up", "0", Qt::Key_Up, "1.50", VK_UP},
      {"down", "0", Qt::Key_Down, "1.50", VK_DOWN},
      {"focus lost", "0", 0, "1.50", 0},
      {"return, nothing typed", "", Qt::Key_Return, std::nullopt, VK_RETURN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes_.clear();
    CRoInplaceEdit* e = OpenEdit("1.5");
    QPointer<QWidget> w = e->GetWidget();
    EXPECT_EQ(CRoInplaceCtrl::FromID(owner_, 100), e);
    e->SetSel(3, 3);
    e->ReplaceSel(c.typed);
    if (c.key != 0) {
      Key(w, c.key);
    } else {
      FocusOut(w, Qt::OtherFocusReason);
    }
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].code, LVN_ENDLABELEDITA);
    EXPECT_EQ(notes_[0].item, 3);
    EXPECT_EQ(notes_[0].subItem, 2);
    EXPECT_EQ(notes_[0].text, c.text);
    EXPECT_EQ(notes_[0].key, c.endKey);
    EXPECT_EQ(CRoInplaceCtrl::FromID(owner_, 100), nullptr);
    Settle();
    EXPECT_TRUE(w.isNull());
  }
}

TEST_F(InplaceTest, PopupFocusAndOrdinaryKeysKeepTheEditOpen) {
  CRoInplaceEdit* e = OpenEdit(J("幅").GetString());
  FocusOut(e->GetWidget(), Qt::PopupFocusReason);
  Key(e->GetWidget(), Qt::Key_Left);
  EXPECT_TRUE(notes_.empty());
  EXPECT_EQ(CRoInplaceCtrl::FromID(owner_, 100), e);
  // Selections count a double-byte character as one.
  e->SetSel(0, -1);
  int s = -1, t = -1;
  e->GetSel(s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 1);
  e->ReplaceSel(J("高さ"));
  EXPECT_EQ(e->GetWindowText(), J("高さ"));
  Key(e->GetWidget(), Qt::Key_Return);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].text, std::string(J("高さ").GetString()));
}

TEST_F(InplaceTest, ARefusedTextStaysOpenWithItsErrorSelected) {
  CRoInplaceEdit* e = OpenEdit("12x4");
  e->SetCheckFunc(NoX);
  Key(e->GetWidget(), Qt::Key_Return);
  EXPECT_TRUE(notes_.empty());
  int s = -1, t = -1;
  e->GetSel(s, t);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 3);
  e->ReplaceSel("3");
  Key(e->GetWidget(), Qt::Key_Return);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].text, "1234");
}

TEST_F(InplaceTest, ReportUnchangedSendsTheSameText) {
  CRoInplaceEdit* e = OpenEdit("7");
  e->SetReportUnchanged(TRUE);
  Key(e->GetWidget(), Qt::Key_Return);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].text, "7");
}

TEST_F(InplaceTest, ReadOnlyEditEndsWithoutAReport) {
  CRoInplaceEdit* e = OpenEdit("abc", ES_AUTOHSCROLL | ES_READONLY);
  EXPECT_TRUE(e->IsReadOnly());
  Key(e->GetWidget(), Qt::Key_Return);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].text, std::nullopt);
}

TEST_F(InplaceTest, AParentClosedUnderAnOpenEditorEndsItSilently) {
  CRoInplaceEdit* e = OpenEdit("1");
  e->ReplaceSel("2");
  parent_.reset();
  Settle();
  EXPECT_TRUE(notes_.empty());
  EXPECT_EQ(CRoInplaceCtrl::FromID(owner_, 100), nullptr);
}

TEST_F(InplaceTest, ASecondEditorUnderTheSameIdEndsTheFirst) {
  CRoInplaceEdit* first = OpenEdit("1");
  first->ReplaceSel("5");
  CRoInplaceEdit* second = OpenEdit("2");
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].text, "15");
  EXPECT_EQ(notes_[0].key, 0);
  EXPECT_EQ(CRoInplaceCtrl::FromID(owner_, 100), second);
  Key(second->GetWidget(), Qt::Key_Escape);
}

TEST_F(InplaceTest, ComboReportsTheChosenEntryInTheHighWord) {
  struct Case {
    const char* name;
    DWORD kind;
    int choose;         // an entry chosen in the list, or -1
    const char* typed;  // typed into the edit part, or null
    int key;            // Qt key, or 0 for the mouse choice
    bool reportUnchanged;
    std::optional<std::string> text;
    WORD endKey, index;
  };
  const std::string dotted = J("点線").GetString(), chain = J("一点鎖線").GetString();
  const Case cases[] = {
      {"list, mouse choice", CBS_DROPDOWNLIST, 2, nullptr, 0, false, chain, 0, 2},
      {"list, same entry", CBS_DROPDOWNLIST, 1, nullptr, 0, false, std::nullopt, 0, 1},
      {"list, same entry, reported", CBS_DROPDOWNLIST, 1, nullptr, 0, true, dotted, 0, 1},
      {"list, escape", CBS_DROPDOWNLIST, 2, nullptr, Qt::Key_Escape, false, std::nullopt, VK_ESCAPE, 2},
      {"list, return", CBS_DROPDOWNLIST, 0, nullptr, Qt::Key_Return, false, J("実線").GetString(), VK_RETURN, 0},
      {"edit part, typed", CBS_DROPDOWN, -1, "2.5", Qt::Key_Return, false, "2.5", VK_RETURN, 0xFFFF},
      {"edit part, typed entry", CBS_DROPDOWN, -1, "一点鎖線", Qt::Key_Tab, false, chain, VK_TAB, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes_.clear();
    CRoInplaceCombo* combo = OpenCombo(c.kind);
    combo->SetReportUnchanged(c.reportUnchanged ? TRUE : FALSE);
    combo->SetCurSel(1);
    auto* box = static_cast<QComboBox*>(combo->GetWidget());
    EXPECT_EQ(box->isEditable(), c.kind == CBS_DROPDOWN);
    EXPECT_EQ(combo->GetCount(), 3);
    if (c.typed != nullptr) {
      combo->SetSel(0, -1);
      combo->ReplaceSel(J(c.typed));
    }
    if (c.choose >= 0) box->setCurrentIndex(c.choose);
    if (c.key != 0) {
      Key(box, c.key);
    } else {
      emit box->activated(c.choose);
    }
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].item, 5);
    EXPECT_EQ(notes_[0].text, c.text);
    EXPECT_EQ(notes_[0].key, c.endKey);
    EXPECT_EQ(notes_[0].index, c.index);
    Settle();
  }
}

TEST_F(InplaceTest, ContextMenuLetsTheOwnerAddItemsAndReportsTheirCommands) {
  CRoInplaceEdit* e = OpenEdit("30");
  QWidget* w = e->GetWidget();
  ui_.SetPopupAnswer(29697);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
  QApplication::sendEvent(w, &menu);
  ASSERT_EQ(ui_.Popups().size(), 1u);
  EXPECT_EQ(ui_.Popups()[0].pt.x, 40);
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_EQ(notes_[0].code, IPN_INITMENU);
  EXPECT_EQ(notes_[0].item, 3);
  EXPECT_EQ(notes_[1].code, IPN_MENUCOMMAND);
  EXPECT_EQ(notes_[1].command, 29697u);

  // The editor's own commands stay with it.
  notes_.clear();
  ui_.SetPopupAnswer(ID_INPLACE_SELECTALL);
  QApplication::sendEvent(w, &menu);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].code, IPN_INITMENU);
  int s = -1, t = -1;
  e->GetSel(s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 2);
  Key(w, Qt::Key_Escape);
}

TEST(InplaceMenu, OwnItemsFollowTheEditState) {
  HMENU m = ::CreatePopupMenu();
  brask::ui::AppendInplaceEditMenu(m, true, true, true, true);
  EXPECT_EQ(::GetMenuItemCount(m), 8);
  char text[64] = {};
  ::GetMenuStringA(m, ID_INPLACE_COPY, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(CString(text), J("コピー(&C)"));
  // Read only: copying and selecting stay, changing is grayed.
  EXPECT_EQ(::GetMenuState(m, ID_INPLACE_COPY, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(::GetMenuState(m, ID_INPLACE_SELECTALL, MF_BYCOMMAND) & MF_GRAYED, 0u);
  for (UINT id : {ID_INPLACE_UNDO, ID_INPLACE_CUT, ID_INPLACE_PASTE, ID_INPLACE_CLEAR}) {
    EXPECT_NE(::GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
  }
  ::DestroyMenu(m);
}

// An owner-drawn entry's Japanese name, drawn in the font made like a widget
// font of a family without Japanese: each character is its own glyph, not
// the same empty box (the arrow-end and colour rows of the property pane).
TEST(InplaceFont, JapaneseTextKeepsItsGlyphsInAFontLikeALatinWidgetFont) {
  brask_test::QtTestApp();
  for (const char* family : {"DejaVu Sans", "IPAPGothic"}) {
    SCOPED_TRACE(family);
    QFont widgetFont(family);
    widgetFont.setPixelSize(13);
    HFONT font = brask::ui::GdiFontOf(widgetFont);
    ASSERT_NE(font, nullptr);
    // Each character alone, black on white.
    auto ink = [&](const char* utf8) {
      HDC dc = brask::CreateMemoryDC(20, 20);
      HGDIOBJ old = SelectObject(dc, font);
      const RECT all{0, 0, 20, 20};
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(dc, &all, white);
      DeleteObject(white);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      const CString text = J(utf8);
      TextOutA(dc, 2, 2, text, text.GetLength());
      int w = 0, h = 0;
      const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
      std::vector<COLORREF> out(px, px + static_cast<size_t>(w) * h);
      SelectObject(dc, old);
      DeleteDC(dc);
      return out;
    };
    const std::vector<COLORREF> glyphs[] = {ink("未"), ink("使"), ink("用"), ink("矢")};
    for (size_t i = 0; i < std::size(glyphs); ++i) {
      EXPECT_TRUE(std::any_of(glyphs[i].begin(), glyphs[i].end(), [](COLORREF c) { return (c & 0xFFFFFF) != 0xFFFFFF; }))
          << i << " drew nothing";
      for (size_t j = 0; j < i; ++j) EXPECT_NE(glyphs[i], glyphs[j]) << j << " and " << i << " drawn alike";
    }
    DeleteObject(font);
  }
}

}  // namespace ui_inplace_test
