// Tests roManager/command/RoCrossCursor.cpp.
// The cross-hair on a view's overlay and the placement of the tip window.
#include <gtest/gtest.h>

#include <vector>

#include "CommandTestKit.h"
#include "command/RoCrossCursor.h"
#include "gdi/wingdi.h"

namespace command_test {

std::vector<COLORREF> Overlay(HWND h) {
  HDC dc = brask::GetOverlayDC(h);
  int w = 0, hgt = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &w, &hgt);
  return std::vector<COLORREF>(px, px + static_cast<size_t>(w) * static_cast<size_t>(hgt));
}

class CursorTest : public ManagerTest {};

TEST_F(CursorTest, CrossDrawnTwiceLeavesTheOverlayUnchanged) {
  CWnd view(ui_.CreateWindow(40, 30));
  // Something already on the overlay (a rubber band).
  HDC dc = brask::GetOverlayDC(view.m_hWnd);
  SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 39, 29);
  SelectObject(dc, old);
  DeleteObject(pen);
  SetROP2(dc, R2_COPYPEN);
  const std::vector<COLORREF> before = Overlay(view.m_hWnd);

  CRoCrossCursor cross;
  cross.SetEnabled(1);
  CPoint pt(10, 12);
  RECT pending{};
  brask::TakeWindowUpdate(view.m_hWnd, &pending);
  cross.Draw(nullptr, &view, &pt);
  EXPECT_TRUE(cross.IsDraw(&view));
  // The window shows it at its next update.
  EXPECT_TRUE(brask::TakeWindowUpdate(view.m_hWnd, &pending));
  std::vector<COLORREF> drawn = Overlay(view.m_hWnd);
  EXPECT_NE(drawn, before);
  EXPECT_EQ(drawn[5 * 40 + 13], before[5 * 40 + 13]);  // off the cross (it stands at 11, 13): untouched
  EXPECT_NE(drawn[13 * 40 + 3], before[13 * 40 + 3]);  // on its row
  CPoint moved(20, 5);
  cross.Draw(nullptr, &view, &moved);  // erases the old cross first
  cross.Erase();
  EXPECT_FALSE(cross.IsDraw(&view));
  EXPECT_EQ(Overlay(view.m_hWnd), before);

  // A disabled cross draws nothing.
  cross.SetEnabled(0);
  cross.Draw(nullptr, &view, &pt);
  EXPECT_EQ(Overlay(view.m_hWnd), before);
  ui_.DestroyWindow(view.m_hWnd);
}

TEST_F(CursorTest, ArmsOfALimitedCrossStopAtTheLengthAndTheEdges) {
  HWND h = ui_.CreateWindow(30, 20);
  HDC dc = brask::GetOverlayDC(h);
  RECT rc{0, 0, 30, 20};
  POINT at{3, 10};
  CRoCrossCursor::Draw(dc, &rc, &at, 0xFFFFFF, 5);
  std::vector<COLORREF> px = Overlay(h);
  // Horizontal: from 0 to 8 (the last pixel of a line is left out); the centre
  // is crossed by both lines and so cleared.
  for (int x = 0; x < 30; ++x) {
    if (x != 3) {
      EXPECT_EQ(px[10 * 30 + x] != 0, x < 8) << x;
    }
  }
  // Vertical: from 5 to 15.
  for (int y = 0; y < 20; ++y) {
    if (y != 10) {
      EXPECT_EQ(px[y * 30 + 3] != 0, y >= 5 && y < 15) << y;
    }
  }
  CRoCrossCursor::Draw(dc, &rc, &at, 0xFFFFFF, -1);
  CRoCrossCursor::Draw(dc, &rc, &at, 0xFFFFFF, 5);
  px = Overlay(h);
  int lit = 0;
  for (COLORREF c : px) lit += c != 0;
  EXPECT_EQ(lit, 30 + 20 - 2);  // the full cross; its centre, crossed twice, is clear
  ui_.DestroyWindow(h);
}

TEST_F(CursorTest, ManagerMovesTheCrossWithThePointer) {
  CWnd view(ui_.CreateWindow(40, 30));
  const std::vector<COLORREF> clean = Overlay(view.m_hWnd);
  M()->GetCrossCursor()->SetEnabled(1);
  M()->OnMouseMove(&view, 0, CPoint(5, 5));
  EXPECT_TRUE(M()->GetCrossCursor()->IsDraw(&view));
  M()->OnLButtonDown(&view, MK_LBUTTON, CPoint(7, 9));
  M()->OnMouseMove(&view, 0, CPoint(30, 20));
  M()->GetCrossCursor()->Erase();
  EXPECT_EQ(Overlay(view.m_hWnd), clean);
  ui_.DestroyWindow(view.m_hWnd);
}

TEST(PopupPlacement, PlacedByCornerWithTheOffsetAndHeldOnTheScreen) {
  const RECT screen{0, 0, 800, 600};
  const SIZE size{50, 20};
  const CPoint offset(2, 22);
  struct Case {
    CPoint anchor;
    int placement;
    BOOL useOffset;
    CPoint expected;
  } cases[] = {
      {{100, 100}, 0, FALSE, {101, 101}},  {{100, 100}, 1, FALSE, {101, 79}}, {{100, 100}, 2, FALSE, {49, 79}},
      {{100, 100}, 3, FALSE, {49, 101}},   {{100, 100}, 0, TRUE, {103, 123}}, {{100, 100}, 2, TRUE, {47, 57}},
      {{790, 100}, 0, FALSE, {750, 101}},  // 10 pixels from the right edge: moved left to meet it
      {{5, 5}, 2, TRUE, {0, 0}},           // held inside the top left
      {{400, 595}, 0, TRUE, {403, 580}},
  };
  for (const Case& c : cases) {
    CPoint at = CRoPopupText::Place(c.anchor, size, c.placement, c.useOffset, offset, screen);
    EXPECT_EQ(at.x, c.expected.x) << c.anchor.x << "," << c.anchor.y << " placement " << c.placement;
    EXPECT_EQ(at.y, c.expected.y) << c.anchor.x << "," << c.anchor.y << " placement " << c.placement;
  }
}

TEST_F(CursorTest, PopupShowsAtOnceOrByItsTimers) {
  CRoPopupText tip;
  ASSERT_TRUE(tip.Create(ui_.CreateWindow(1, 1), CPoint(0, 0)));
  tip.SetSize(46, 16);
  ui_.SetVirtualScreen(RECT{0, 0, 800, 600});
  ui_.SetCursorPos(POINT{790, 100});
  tip.SetText("ヒント");
  tip.Show(0, 0);  // at once, no hide timer
  EXPECT_TRUE(ui_.IsWindowVisible(tip.m_hWnd));
  EXPECT_TRUE(ui_.Timers(tip.m_hWnd).empty());
  RECT rc{};
  ui_.GetWindowRect(tip.m_hWnd, &rc);
  EXPECT_EQ(rc.right, 800);  // clamped to the screen's right edge
  EXPECT_EQ(rc.top, 123);

  tip.Hide();
  EXPECT_FALSE(ui_.IsWindowVisible(tip.m_hWnd));
  tip.ShowText(CPoint(100, 100), "次", 300, 2000);
  EXPECT_FALSE(ui_.IsWindowVisible(tip.m_hWnd));
  EXPECT_EQ(ui_.Timers(tip.m_hWnd), (std::vector<UINT_PTR>{1, 2}));
  tip.OnTimer(1);
  EXPECT_TRUE(ui_.IsWindowVisible(tip.m_hWnd));
  EXPECT_EQ(ui_.Timers(tip.m_hWnd), (std::vector<UINT_PTR>{2}));
  tip.OnTimer(2);
  EXPECT_FALSE(ui_.IsWindowVisible(tip.m_hWnd));
  EXPECT_TRUE(ui_.Timers(tip.m_hWnd).empty());
  tip.Show(500, 100);  // a hide delay not longer than the show delay sets no hide timer
  EXPECT_EQ(ui_.Timers(tip.m_hWnd), (std::vector<UINT_PTR>{1}));
  tip.OnMouseMove();
  EXPECT_TRUE(ui_.Timers(tip.m_hWnd).empty());
  ui_.DestroyWindow(tip.m_hWnd);
}

TEST_F(CursorTest, PopupPaintsItsTextOnTheTipBackground) {
  CRoPopupText tip;
  ASSERT_TRUE(tip.Create(ui_.CreateWindow(1, 1), CPoint(0, 0)));
  tip.SetText("ヒント\n二行目の説明");
  SIZE text = tip.MeasureText();
  ASSERT_GT(text.cx, 0);
  RECT rc{};
  ASSERT_TRUE(GetClientRect(tip.m_hWnd, &rc));
  // The window is the text grown by the margins on every side.
  EXPECT_EQ(rc.right, text.cx + 4);
  EXPECT_EQ(rc.bottom, text.cy + 4);
  SIZE one{};
  tip.SetText("ヒント");
  one = tip.MeasureText();
  EXPECT_EQ(text.cy, 2 * one.cy);  // two lines
  EXPECT_LT(one.cx, text.cx);

  tip.Show(0, 0);
  int w = 0, h = 0;
  const COLORREF* px = brask::ComposeWindow(tip.m_hWnd, &w, &h);
  ASSERT_NE(px, nullptr);
  const COLORREF back = GetSysColor(COLOR_INFOBK);
  EXPECT_EQ(px[0] & 0xFFFFFF, back);  // the margin is background
  int inked = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = px[y * w + x] & 0xFFFFFF;
      if (c == back) continue;
      ++inked;
      if (x < 2 || y < 2) ++outside;
    }
  EXPECT_GT(inked, 10);     // the text was drawn
  EXPECT_EQ(outside, 0);    // inside the margins

  // Escapes are decoded for drawing: "\U+3042" measures as the character it stands for.
  tip.SetText("\\U+3042");
  SIZE escaped = tip.MeasureText();
  tip.SetText("あ");
  SIZE plain = tip.MeasureText();
  EXPECT_EQ(escaped.cx, plain.cx);
  ui_.DestroyWindow(tip.m_hWnd);
}

struct Shown {
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  bool operator==(const Shown&) const = default;
};

Shown ShownPixels(HWND h) {
  Shown s;
  const COLORREF* px = brask::ComposeWindow(h, &s.w, &s.h);
  if (px) s.px.assign(px, px + static_cast<size_t>(s.w) * static_cast<size_t>(s.h));
  return s;
}

// A popup that shows only that text, painted from scratch.
Shown FreshTip(brask::ui::HeadlessWindowSystem& ui, LPCSTR text, int textSize) {
  CRoPopupText tip;
  if (!tip.Create(ui.CreateWindow(1, 1), CPoint(0, 0))) return Shown{};
  if (textSize > 0) tip.SetTextSize(textSize);
  tip.SetText(text);
  tip.Show(0, 0);
  Shown s = ShownPixels(tip.m_hWnd);
  ui.DestroyWindow(tip.m_hWnd);
  return s;
}

// A text shown again is copied from its earlier painting: the window must still
// show exactly what painting the current text afresh shows, also when the new
// text has the old one's size or the font changed.
TEST_F(CursorTest, PopupShowsEveryChangedTextAsAFreshPaintingWould) {
  CRoPopupText tip;
  ASSERT_TRUE(tip.Create(ui_.CreateWindow(1, 1), CPoint(0, 0)));
  tip.SetText("1/2 端点");
  tip.Show(0, 0);
  const Shown first = ShownPixels(tip.m_hWnd);
  ASSERT_EQ(first, FreshTip(ui_, "1/2 端点", 0));

  struct Case {
    const char* text;
    int textSize;  // 0: unchanged
  } cases[] = {
      {"2/2 端点", 0},       // same extent, other digit
      {"1/2 端点", 0},       // shown again
      {"1/2 中点", 0},       // same extent, other kind
      {"1/3 端点/中点", 0},  // wider
      {"1/2 端点", 16},      // another font size
      {"1/2 端点\n次", 16},  // two lines
      {"1/2 端点", 12},      // back to the first font
  };
  int size = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.textSize > 0) tip.SetTextSize(size = c.textSize);
    tip.SetText(c.text);  // painted at once while visible
    EXPECT_EQ(ShownPixels(tip.m_hWnd), FreshTip(ui_, c.text, size));
    tip.Hide();
    tip.Show(0, 0);
    EXPECT_EQ(ShownPixels(tip.m_hWnd), FreshTip(ui_, c.text, size));
  }
  tip.SetText("2/2 端点");
  EXPECT_NE(ShownPixels(tip.m_hWnd), first);  // another text, same size
  tip.SetText("1/2 端点");
  EXPECT_EQ(ShownPixels(tip.m_hWnd), first);
  ui_.DestroyWindow(tip.m_hWnd);
}

}  // namespace command_test
