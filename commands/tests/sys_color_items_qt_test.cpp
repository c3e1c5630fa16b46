// Tests commands/dialogs/roOwnerDrawItems.cpp and roOwnerDrawCombo.cpp: each
// owner-drawn entry rendered into an image and compared with a reference the
// test paints itself, and the combo boxes' entries. Literals here are UTF-8.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "QtTestApp.h"
#include "dialogs/roOwnerDrawCombo.h"
#include "dialogs/roOwnerDrawItems.h"
#include "figure/roFigCtrl.h"
#include "ui/uiinplace.h"
#include "view/RoGdi.h"

namespace sys_color_items_test {

constexpr int kW = 80, kH = 16;

QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The entry drawn in the given state.
QImage Drawn(UINT state, const std::function<void(DRAWITEMSTRUCT*)>& draw, int w = kW, int h = kH) {
  const DRAWITEMSTRUCT record{ODT_LISTBOX, 0, 0, ODA_DRAWENTIRE, state, nullptr, nullptr, RECT{}, 0};
  return brask::ui::OwnerDrawnImage(w, h, record, nullptr, draw).convertToFormat(QImage::Format_RGB32);
}

// A reference of the entry's background.
QImage Background(UINT state, int w = kW, int h = kH) {
  QImage ref(w, h, QImage::Format_RGB32);
  ref.fill(Q(GetSysColor((state & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
  return ref;
}

// Equal in the columns from x0 up to (not including) x1.
bool SameColumns(const QImage& a, const QImage& b, int x0, int x1) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

bool HasInk(const QImage& img, const QImage& background, int x0) {
  return !SameColumns(img, background, x0, img.width());
}

class OwnerDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    for (int i = 0; i < 256; ++i) palette_.palette[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
    palette_.palette[6] = RGB(1, 2, 3);
    gdi_.SetColor(0, RGB(0, 0, 0));
    gdi_.SetColor(1, RGB(255, 255, 255));
    gdi_.SetColor(2, GetSysColor(COLOR_GRAYTEXT));
  }
  ColorInfo palette_{};
  CRoGdi gdi_;
};

TEST_F(OwnerDrawTest, AColourEntryShowsItsSwatchInAShadowFrame) {
  struct Case {
    const char* what;
    UINT state;
    int xorFlag;
    COLORREF inner;
  } cases[] = {
      {"plain", 0, 0, RGB(1, 2, 3)},
      {"selected", ODS_SELECTED, 0, RGB(1, 2, 3)},
      {"disabled: grey", ODS_DISABLED, 0, GetSysColor(COLOR_GRAYTEXT)},
      {"combined with the reference colour", 0, 1, RGB(1, 2, 3) ^ RGB(9, 246, 63)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage img = Drawn(c.state, [&](DRAWITEMSTRUCT* d) { roDrawColorItem(9, d, 6, &palette_, c.xorFlag); });
    // The swatch: the entry less 2 by 1 pixels, twice its height plus 2 wide.
    QImage ref = Background(c.state);
    QPainter p(&ref);
    p.fillRect(QRect(2, 1, 30, 14), Q(GetSysColor(COLOR_BTNSHADOW)));
    p.fillRect(QRect(3, 2, 28, 12), Q(c.inner));
    p.end();
    EXPECT_TRUE(SameColumns(img, ref, 0, 34));
    EXPECT_TRUE(HasInk(img, Background(c.state), 34)) << "the colour's name follows";
  }
}

// A narrow entry shows its name shortened with an ellipsis, not cut off.
TEST_F(OwnerDrawTest, ANarrowColourEntryEndsItsNameInAnEllipsis) {
  const auto draw = [&](DRAWITEMSTRUCT* d) { roDrawColorItem(0, d, 6, &palette_, 0); };
  const QImage wide = Drawn(0, draw, 400);
  const QImage narrow = Drawn(0, draw, 90);
  EXPECT_TRUE(SameColumns(narrow, wide.copy(0, 0, 90, kH), 0, 40)) << "the swatch and the name's start";
  // Inside the entry's text box (up to 2 pixels before its edge) the tail differs.
  EXPECT_FALSE(SameColumns(narrow, wide.copy(0, 0, 90, kH), 40, 86));
}

TEST_F(OwnerDrawTest, NegativeEntriesWriteTheirTextsOrNothing) {
  const QImage none = Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawColorItem(0, d, -4, &palette_, 0); });
  EXPECT_EQ(none, Background(0));
  QImage texts[3];
  for (int i = 0; i < 3; ++i) {
    texts[i] = Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawColorItem(0, d, -1 - i, &palette_, 0); });
    EXPECT_NE(texts[i], Background(0)) << i;
  }
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_NE(texts[1], texts[2]);
  // A line-style entry -1 writes what a colour entry -2 writes ("現スタイル").
  const QImage current = Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawLineStyleItem(d, -1, &gdi_); });
  EXPECT_NE(current, Background(0));
  EXPECT_EQ(Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawLineStyleItem(d, -3, &gdi_); }), Background(0));
}

TEST_F(OwnerDrawTest, ALineStyleEntryIsAHorizontalLineThroughItsMiddle) {
  for (const UINT state : {0u, UINT(ODS_SELECTED)}) {
    SCOPED_TRACE(state);
    const QImage img = Drawn(state, [&](DRAWITEMSTRUCT* d) { roDrawLineStyleItem(d, 0, &gdi_); }, 60, 12);
    // Shrunk by 2: 2..58 x 2..10; the line at y 6 from 4 to 56, both ends drawn.
    QImage ref = Background(state, 60, 12);
    QPainter p(&ref);
    p.setPen(Q(state ? RGB(255, 255, 255) : RGB(0, 0, 0)));
    p.drawLine(4, 6, 56, 6);
    p.end();
    EXPECT_EQ(img, ref);
  }
}

TEST_F(OwnerDrawTest, AMarkEntryDrawsInsideItsShrunkRectangle) {
  // Mark 0 is one dot in the middle.
  const QImage dot = Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawMarkItem(&gdi_, d, 0); }, 20, 16);
  QImage ref = Background(0, 20, 16);
  ref.setPixel(10, 8, qRgb(0, 0, 0));
  EXPECT_EQ(dot, ref);
  for (int mark = 1; mark < 16; ++mark) {
    SCOPED_TRACE(mark);
    const QImage img = Drawn(ODS_SELECTED, [&](DRAWITEMSTRUCT* d) { roDrawMarkItem(&gdi_, d, mark); }, 20, 16);
    const QImage bg = Background(ODS_SELECTED, 20, 16);
    EXPECT_NE(img, bg);
    // Centred in the rectangle shrunk by 2 (2..18 x 2..14), as high as it: the
    // mark's own extent reaches one pixel past it at most, never the entry's edge.
    EXPECT_TRUE(SameColumns(img, bg, 0, 1));
    EXPECT_TRUE(SameColumns(img, bg, 19, 20));
    EXPECT_EQ(img.copy(0, 0, 20, 1), bg.copy(0, 0, 20, 1));
    EXPECT_EQ(img.copy(0, 15, 20, 1), bg.copy(0, 15, 20, 1));
  }
  if (const char* dir = std::getenv("BRASK_SHOT_DIR")) {
    QImage sheet(16 * 20, 16 * 2, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int mark = 0; mark < 16; ++mark) {
      p.drawImage(mark * 20, 0, Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawMarkItem(&gdi_, d, mark); }, 20, 16));
      p.drawImage(mark * 20, 16, Drawn(0, [&](DRAWITEMSTRUCT* d) { roDrawColorItem(0, d, mark * 16, &palette_, 0); }, 20, 16));
    }
    p.end();
    EXPECT_TRUE(sheet.save(QString::fromUtf8(dir) + "/OwnerDrawItems.png"));
  }
}

TEST_F(OwnerDrawTest, CombosHoldTheirEntriesWithTheChosenOneSelected) {
  QComboBox marks;
  EXPECT_EQ(roInitMarkCombo(&marks, 3, &gdi_), 16);
  EXPECT_EQ(marks.count(), 16);
  EXPECT_EQ(marks.currentIndex(), 3);
  struct Case {
    int count, sel, entries, current;
  } cases[] = {{0, 5, 256, 5}, {-3, 300, 256, -1}, {7, 2, 7, 2}};
  for (const Case& c : cases) {
    QComboBox styles;
    EXPECT_EQ(roInitLineStyleCombo(&styles, c.sel, c.count, &gdi_), c.entries);
    EXPECT_EQ(styles.count(), c.entries);
    EXPECT_EQ(styles.currentIndex(), c.current);
  }
  EXPECT_EQ(roOwnerDrawItemHeight(), 14) << "the UI font is 12 pixels high";
}

}  // namespace sys_color_items_test
