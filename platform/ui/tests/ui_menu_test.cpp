// Tests platform/ui/uimenu.cpp, uiwnd.cpp, uiole.cpp (boxes during a client's call).
// Menus and accelerator tables built at run time, and the headless window system.
#include <gtest/gtest.h>

#include <optional>

#include <cstring>
#include <vector>

#include "ui/uiframe.h"
#include "ui/uiheadless.h"
#include "ui/uimenu.h"
#include "ui/uiole.h"
#include "ole/olecall.h"

namespace ui_menu_test {

TEST(Menus, UpdatesReachEveryCommandItemAndChangeItsState) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 100, "a");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(sub, MF_STRING | MF_GRAYED, 101, "b");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
  AppendMenuA(menu, MF_STRING, 102, "c");
  std::vector<UINT> asked;
  UpdateMenuItems(menu, [&](CCmdUI* ui) {
    asked.push_back(ui->m_nID);
    if (ui->m_nID == 100) ui->SetCheck(0);
    if (ui->m_nID == 101) ui->Enable(TRUE), ui->SetCheck(1);
    if (ui->m_nID == 102) ui->Enable(FALSE), ui->SetText("d");
  });
  EXPECT_EQ(asked, (std::vector<UINT>{100, 101, 102}));
  EXPECT_EQ(GetMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(sub, 101, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  char text[8] = {};
  GetMenuStringA(menu, 102, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "d");
  DestroyMenu(menu);
}

TEST(Menus, ItemsByPositionAndIdWithPopupsOwnedByTheirMenu) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, "開く"));
  ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 101, "新規"));
  ASSERT_TRUE(InsertMenuA(file, 100, MF_BYCOMMAND | MF_STRING, 102, "最近"));  // before the item with id 100
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル"));
  EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, 12345, "no such popup"));

  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  EXPECT_EQ(GetMenuItemID(file, 1), 102u);
  EXPECT_EQ(GetMenuItemID(file, 2), 100u);
  EXPECT_EQ(GetMenuItemID(file, 3), 0u);
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  char text[16];
  EXPECT_EQ(GetMenuStringA(file, 100, text, sizeof text, MF_BYCOMMAND), 4);
  EXPECT_STREQ(text, "開く");
  EXPECT_EQ(GetMenuStringA(file, 100, text, 3, MF_BYCOMMAND), 2);  // cut to the buffer

  EXPECT_EQ(EnableMenuItem(file, 100, MF_GRAYED), 0u);
  EXPECT_EQ(CheckMenuItem(file, 100, MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(file, 100, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED | MF_CHECKED);

  CMenu* wrapper = CMenu::FromHandle(file);
  ASSERT_NE(wrapper, nullptr);  // lives until its menu is destroyed
  EXPECT_EQ(CMenu::FromHandle(bar)->GetSubMenu(0), wrapper);
  EXPECT_TRUE(DestroyMenu(bar));  // the popup goes with it
  EXPECT_FALSE(IsMenu(file));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST(Menus, RemoveKeepsThePopupDeleteDestroysIt) {
  CMenu bar;
  bar.CreateMenu();
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(a), "a");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(b), "b");
  EXPECT_TRUE(bar.RemoveMenu(0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(a));
  EXPECT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(b));
  DestroyMenu(a);
}

TEST(Accelerators, CopyCountsAndCuts) {
  ACCEL in[] = {{FVIRTKEY | FCONTROL, 'S', 1}, {0, 'x', 2}, {FALT, 58, 3}};
  HACCEL h = CreateAcceleratorTableA(in, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(CopyAcceleratorTableA(h, nullptr, 0), 3);
  ACCEL out[2] = {};
  EXPECT_EQ(CopyAcceleratorTableA(h, out, 2), 2);
  EXPECT_EQ(out[1].key, 'x');
  EXPECT_EQ(CreateAcceleratorTableA(in, 0), nullptr);
  EXPECT_TRUE(DestroyAcceleratorTable(h));
  EXPECT_FALSE(DestroyAcceleratorTable(h));
  EXPECT_EQ(CopyAcceleratorTableA(h, nullptr, 0), 0);
}

TEST(Headless, WindowsMessagesKeysAndBoxes) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND a = ui.CreateWindow(10, 10), b = ui.CreateWindow(10, 10);
  EXPECT_TRUE(IsWindow(a));
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_TRUE(PostMessageA(a, WM_COMMAND, 40000, 0));
  EXPECT_TRUE(PostMessageA(b, WM_TIMER, 1, 0));
  ui.DestroyWindow(b);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_FALSE(PostMessageA(b, WM_COMMAND, 1, 0));  // a window that is gone gets nothing
  auto posted = ui.Drain();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(posted[0].wParam, 40000u);
  EXPECT_TRUE(ui.Drain().empty());

  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  ui.SetKeyDown(VK_SHIFT, true);
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  ui.SetBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(a, "確認", nullptr, MB_YESNO), IDNO);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "確認");

  UINT m1 = RegisterWindowMessageA("ROMANAGER_INQUIRETOOLBARINFO");
  EXPECT_GE(m1, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("romanager_inquiretoolbarinfo"), m1);
  EXPECT_NE(RegisterWindowMessageA("Other"), m1);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  ui.DestroyWindow(a);
  brask::ui::Install(previous);
}

// While an outside client's call runs and nobody is there to answer, a box
// is not shown: it answers as cancelled and its text becomes the call's error.
// The headless window system installed, with an application and its main window.
class HeadlessMain : public ::testing::Test {
 protected:
  HeadlessMain() : previous(brask::ui::Install(&ui)) {
    main.m_hWnd = ui.CreateWindow(10, 10);
    app.m_pMainWnd = &main;
  }
  ~HeadlessMain() override {
    AfxOleSetUserCtrl(TRUE);
    app.m_pMainWnd = nullptr;
    ui.DestroyWindow(main.m_hWnd);
    brask::ui::Install(previous);
  }
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous;
  CWinApp app;
  CWnd main;
};

TEST_F(HeadlessMain, BoxesDuringAClientsCallWaitOnlyForAUserWhoIsThere) {
  ui.SetBoxAnswer(IDYES);
  std::vector<std::string> notes;
  brask::ui::SetNoteSink([&](LPCSTR text) { notes.push_back(text); });
  struct Case {
    const char* what;
    bool shown;
    BOOL userCtrl;
    UINT type;
    int answer;
    bool asked;
    bool noted;  // the user there sees the text without a box
  } cases[] = {
      {"hidden window, no control: OK box", false, FALSE, MB_OK, IDOK, false, false},
      {"hidden window, no control: yes/no", false, FALSE, MB_YESNO, IDNO, false, false},
      {"hidden window, no control: yes/no/cancel", false, FALSE, MB_YESNOCANCEL, IDCANCEL, false, false},
      {"shown window, no control", true, FALSE, MB_YESNO, IDNO, false, false},
      {"hidden window, user control", false, TRUE, MB_OKCANCEL, IDCANCEL, false, false},
      {"shown window, user control: the user answers", true, TRUE, MB_YESNO, IDYES, true, false},
      {"shown window, user control: a box that only informs keeps no client waiting", true, TRUE,
       MB_OK | MB_ICONEXCLAMATION, IDOK, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.ClearBoxes();
    notes.clear();
    ui.SetVisible(main.m_hWnd, c.shown);
    AfxOleSetUserCtrl(c.userCtrl);
    brask::CClientCall call;
    EXPECT_EQ(MessageBoxA(main.m_hWnd, "保存しますか?", nullptr, c.type), c.answer);
    EXPECT_EQ(ui.Boxes().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(call.Diverted(), !c.asked);
    if (!c.asked) {
      EXPECT_EQ(call.DivertedText(), "保存しますか?");
    }
    EXPECT_EQ(notes, c.noted ? std::vector<std::string>{"保存しますか?"} : std::vector<std::string>{});
  }
  brask::ui::SetNoteSink(nullptr);
  // Outside a call a box is shown whoever is there.
  ui.ClearBoxes();
  ui.SetVisible(main.m_hWnd, false);
  AfxOleSetUserCtrl(FALSE);
  EXPECT_EQ(MessageBoxA(main.m_hWnd, "確認", nullptr, MB_YESNO), IDYES);
  EXPECT_EQ(ui.Boxes().size(), 1u);
  // The first text of a call is the one kept.
  {
    brask::CClientCall call;
    MessageBoxA(nullptr, "一", nullptr, MB_OK);
    MessageBoxA(nullptr, "二", nullptr, MB_OK);
    EXPECT_EQ(call.DivertedText(), "一");
  }
}

// While a modal loop runs, an outside client's call that would change state
// is refused with a text the user, when there, also sees as a note.
TEST_F(HeadlessMain, ClientCallsThatWouldChangeStateWaitForNoModalLoop) {
  std::vector<std::string> notes;
  brask::ui::SetNoteSink([&](LPCSTR text) { notes.push_back(text); });
  const std::string busy = "ダイアログを表示中のため実行できません。";
  struct Case {
    const char* what;
    bool modal, user, changes;
    bool refused, noted;
  } cases[] = {
      {"a change while a dialog runs, the user there", true, true, true, true, true},
      {"a change while a dialog runs, nobody there", true, false, true, true, false},
      {"a read while a dialog runs", true, true, false, false, false},
      {"a change without a dialog", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notes.clear();
    ui.SetVisible(main.m_hWnd, c.user);
    AfxOleSetUserCtrl(c.user ? TRUE : FALSE);
    std::optional<brask::ui::ModalLoopScope> modal;
    if (c.modal) modal.emplace();
    EXPECT_EQ(brask::ui::InModalLoop(), c.modal);
    brask::CClientCall call;
    const char* refusal = brask::ClientCallRefusal(c.changes);
    EXPECT_EQ(refusal != nullptr ? std::string(refusal) : std::string(), c.refused ? busy : std::string());
    EXPECT_EQ(notes, c.noted ? std::vector<std::string>{busy} : std::vector<std::string>{});
  }
  EXPECT_FALSE(brask::ui::InModalLoop());
  brask::ui::SetNoteSink(nullptr);
}

TEST(Headless, WindowUnderAPointAndClientCoordinates) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND back = ui.CreateWindow(100, 80), front = ui.CreateWindow(20, 20), hidden = ui.CreateWindow(100, 80);
  SetWindowPos(back, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(front, nullptr, 350, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(hidden, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ui.SetVisible(hidden, false);
  const struct {
    POINT pt;
    HWND under;
  } rows[] = {
      {{300, 200}, back},  {{399, 279}, back},  {{400, 250}, nullptr}, {{320, 280}, nullptr},
      {{355, 255}, front},  // the newer window covers the older
      {{369, 269}, front}, {{370, 260}, back},  {{299, 250}, nullptr},
  };
  for (const auto& r : rows) EXPECT_EQ(WindowFromPoint(r.pt), r.under) << r.pt.x << "," << r.pt.y;

  POINT p{310, 230};
  ASSERT_TRUE(ScreenToClient(back, &p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 30);
  ASSERT_TRUE(ClientToScreen(front, &p));
  EXPECT_EQ(p.x, 360);
  EXPECT_EQ(p.y, 280);
  ui.DestroyWindow(front);
  EXPECT_FALSE(ScreenToClient(front, &p)) << "a window that is gone";
  EXPECT_FALSE(ClientToScreen(front, &p));
  EXPECT_EQ(p.x, 360);

  ASSERT_TRUE(SetCursorPos(333, 222));
  POINT at{0, 0};
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 333);
  EXPECT_EQ(at.y, 222);
  ui.DestroyWindow(back);
  ui.DestroyWindow(hidden);
  brask::ui::Install(previous);
}

TEST(Headless, WindowTextsAreKeptPerWindowAndCutBeforeAWholeCharacter) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND a = ui.CreateWindow(10, 10), b = ui.CreateWindow(10, 10);
  EXPECT_EQ(GetWindowTextLengthA(a), 0);
  EXPECT_TRUE(SetWindowTextA(a, "図面AB"));  // 6 bytes
  EXPECT_TRUE(SetWindowTextA(b, "別"));
  EXPECT_EQ(GetWindowTextLengthA(a), 6);
  EXPECT_EQ(GetWindowTextLengthA(b), 2);

  const struct {
    int max;
    const char* text;
  } rows[] = {{1, ""}, {2, ""}, {3, "図"}, {4, "図"}, {5, "図面"}, {6, "図面A"}, {7, "図面AB"}, {100, "図面AB"}};
  for (const auto& r : rows) {
    char buf[100];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(GetWindowTextA(a, buf, r.max), int(std::strlen(r.text))) << r.max;
    EXPECT_STREQ(buf, r.text) << r.max;
  }
  char untouched[4] = {'x', 'x', 'x', '\0'};
  EXPECT_EQ(GetWindowTextA(a, untouched, 0), 0);
  EXPECT_STREQ(untouched, "xxx");
  EXPECT_EQ(GetWindowTextA(a, nullptr, 10), 0);

  EXPECT_TRUE(SetWindowTextA(a, nullptr));  // no text
  EXPECT_EQ(GetWindowTextLengthA(a), 0);
  ui.DestroyWindow(b);
  char buf[8] = "xxx";
  EXPECT_EQ(GetWindowTextA(b, buf, sizeof buf), 0) << "a window that is gone";
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetWindowTextLengthA(b), 0);
  EXPECT_FALSE(SetWindowTextA(b, "x"));
  EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
  ui.DestroyWindow(a);
  brask::ui::Install(previous);
}

}  // namespace ui_menu_test

namespace ui_popup_test {

TEST(Headless, PopupMenusAnswerAsSetAndPostWithoutReturnCmd) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND owner = ui.CreateWindow();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 47001, "a");
  // Cancelled: nothing is chosen or posted.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 5, 6, 0, owner, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(menu, 0, 5, 6, 0, owner, nullptr), FALSE);
  EXPECT_TRUE(ui.Drain().empty());
  ui.SetPopupAnswer(47001);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 5, 6, 0, owner, nullptr), 47001);
  EXPECT_TRUE(ui.Drain().empty());
  EXPECT_EQ(TrackPopupMenu(menu, 0, 5, 6, 0, owner, nullptr), TRUE);
  auto posted = ui.Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(posted[0].wParam, 47001u);
  EXPECT_EQ(posted[0].hwnd, owner);
  ASSERT_EQ(ui.Popups().size(), 4u);
  EXPECT_EQ(ui.Popups()[0].hMenu, menu);
  EXPECT_EQ(ui.Popups()[0].pt.x, 5);
  DestroyMenu(menu);
  ui.DestroyWindow(owner);
  brask::ui::Install(previous);
}

TEST(Headless, AChooserAnswersPopupsSeeingTheMenu) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND owner = ui.CreateWindow();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 47001, "a");
  AppendMenuA(menu, MF_STRING, 47002, "b");
  int seen = 0;
  ui.SetPopupChooser([&](HMENU shown) {
    seen = GetMenuItemCount(shown);
    return GetMenuItemID(shown, 1);
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 47002);
  EXPECT_EQ(seen, 2);
  ui.SetPopupChooser({});
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  DestroyMenu(menu);
  ui.DestroyWindow(owner);
  brask::ui::Install(previous);
}

// The pointer shape lands on the window under the pointer, or on the one that
// holds the capture, and stays there when the pointer moves on.
TEST(Headless, ThePointerShapeLandsOnTheWindowUnderThePointerOrHoldingTheCapture) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  HWND left = ui.CreateWindow(50, 50), right = ui.CreateWindow(50, 50);
  ui.SetWindowPos(right, 100, 0, 50, 50, SWP_NOZORDER);
  HCURSOR shape = reinterpret_cast<HCURSOR>(0x1234);  // the system only passes it on
  ui.SetCursorPos(POINT{10, 10});
  SetCursor(shape);
  EXPECT_EQ(ui.WindowCursor(left), shape);
  EXPECT_EQ(ui.WindowCursor(right), nullptr);
  ui.SetCursorPos(POINT{110, 10});
  SetCursor(shape);  // the same shape again: the window now under the pointer shows it too
  EXPECT_EQ(ui.WindowCursor(right), shape);
  SetCursor(nullptr);
  EXPECT_EQ(ui.WindowCursor(right), nullptr);
  EXPECT_EQ(ui.WindowCursor(left), shape);
  SetCapture(left);
  SetCursor(nullptr);
  EXPECT_EQ(ui.WindowCursor(left), nullptr);
  ReleaseCapture();
  ui.DestroyWindow(left);
  ui.DestroyWindow(right);
  brask::ui::Install(previous);
}

}  // namespace ui_popup_test

namespace ui_frame_test {

class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

TEST(Frames, TemplatesDocumentsViewsAndTheActiveChild) {
  CWinApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  auto* tmpl = new CDocTemplate(RUNTIME_CLASS(TestDoc));
  app.AddDocTemplate(tmpl);
  CDocument* doc = tmpl->CreateNewDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocTemplate(), tmpl);
  {
    CView a, b;
    doc->AddView(&a);
    doc->AddView(&b);
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(b.GetDocument(), doc);
    CMDIFrameWnd main;
    CFrameWnd child;
    child.m_pParentFrame = &main;
    child.SetActiveView(&b);
    EXPECT_EQ(main.GetActiveFrame(), &main);
    main.MDIActivate(&child);
    EXPECT_EQ(main.GetActiveFrame(), &child);
    EXPECT_EQ(child.GetTopLevelFrame(), &main);
    EXPECT_EQ(main.GetActiveFrame()->GetActiveView(), &b);
  }
  EXPECT_EQ(doc->GetViewCount(), 0);  // views leave their document when they go
  CDocTemplate empty;
  EXPECT_EQ(empty.CreateNewDocument(), nullptr);
}

TEST(Frames, AWindowsViewIsFoundByItsHandleWhileItLives) {
  const HWND first = reinterpret_cast<HWND>(uintptr_t{0x51}), second = reinterpret_cast<HWND>(uintptr_t{0x52});
  EXPECT_EQ(CView::FromHandle(nullptr), nullptr);
  {
    CView a, b, unbound;
    a.m_hWnd = first;
    b.m_hWnd = second;
    EXPECT_EQ(CView::FromHandle(first), &a);
    EXPECT_EQ(CView::FromHandle(second), &b);
    EXPECT_EQ(CView::FromHandle(nullptr), nullptr) << "a view without a window is no window's view";
    b.m_hWnd = nullptr;
    EXPECT_EQ(CView::FromHandle(second), nullptr) << "a view that let its window go";
    // The print hooks of a plain view do nothing.
    CPrintInfo info;
    CDC dc(nullptr, TRUE);
    a.OnBeginPrinting(&dc, &info);
    a.OnPrint(&dc, &info);
    a.OnEndPrinting(&dc, &info);
    EXPECT_TRUE(info.m_bContinuePrinting);
  }
  EXPECT_EQ(CView::FromHandle(first), nullptr) << "a destroyed view is never handed out";
  CPreviewDC preview(nullptr);
  EXPECT_TRUE(preview.IsPrinting());
  EXPECT_TRUE(preview.IsKindOf(RUNTIME_CLASS(CPreviewDC)));
  CDC paper(nullptr, TRUE);
  EXPECT_FALSE(paper.IsKindOf(RUNTIME_CLASS(CPreviewDC)));
}

}  // namespace ui_frame_test
