// Tests kernel/view/RoVFontGlyph.cpp, RoVFont.cpp.
// Glyph elements of the stroke font and texts drawn on a view: ink along the
// decoded strokes, TrueType text inside its cells, boxes for tiny texts,
// culling, exclusive-or text and the golden drawings written as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "geometry/DtPolyLine.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "win/codepage.h"
#include "vfont_test_util.h"
#include "NeedsTool.h"
#include "test_alloc.h"

namespace view_text_test {

using namespace vfont_test;

constexpr double kPi = 3.14159265358979323846;
constexpr COLORREF kWhite = 0xFFFFFF;

// The golden text: kanji, kana, letters, digits, a circled digit, a reduced
// sub-text, a line break; drawn also vertically and with symbols.
const char kGolden[] = "図面の文字 ABC 123 ①\x1B[sub\x1B]\x1B_第二行 (φ\x1B@10)";
const char kVertical[] = "縦書き文字";

std::string GoldenDir() { return brask_test::GoldenDir("text"); }

// A stroke font with the glyphs of every character the tests draw.
class FontFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new brask_test::ScratchDir("viewtext");
    std::string all = std::string(kGolden) + kVertical + "縦書き記号" + "ABZ";
    WriteFont(dir_->Path("t.vfd"), CodesOf(all.c_str()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { CRoVFont::SetFontFilePath(dir_->Path("t.vfd").c_str()); }
  void TearDown() override { CRoVFont::SetFontFilePath(nullptr); }
  static brask_test::ScratchDir* dir_;
};
brask_test::ScratchDir* FontFixture::dir_ = nullptr;

VfParam Param(const char* text, double w, double h) {
  VfParam p{};
  p.width = w;
  p.height = h;
  p.space = w / 8;
  p.lineSpace = h / 4;
  p.text = text;
  p.codePage = 932;
  p.mask = VF_HALFSUB;
  p.vbase = 2;
  return p;
}

// ---- glyph elements ----

class VFontGlyphTest : public brask_test::ScratchDir, public ::testing::Test {
 protected:
  VFontGlyphTest() : brask_test::ScratchDir("vglyph") {}
  void TearDown() override { CRoVFont::SetFontFilePath(nullptr); }
  // A font whose 'A' holds the given strokes.
  void Font(const CRoElemArray& strokes) {
    CRoVFontFile f;
    ASSERT_EQ(f.Create(94 * 4), 1);
    ASSERT_EQ(f.AddData('A', &strokes, 0), 1);
    ASSERT_EQ(f.Save(Path("g.vfd").c_str()), 1);
    CRoVFont::SetFontFilePath(Path("g.vfd").c_str());
  }
  std::vector<DtElement> Glyph(double w, double h) {
    VfParam p = Param("A", w, h);
    p.vbase = 2;
    CRoVFont f;
    EXPECT_EQ(f.MakeData(&p, 1, 0), 1);
    VlData r;
    f.GetVlData(0, &r);
    origin = r.pos;
    return std::vector<DtElement>(f.RefVfData(), f.RefVfData() + f.GetVfCount());
  }
  DPoint origin{0, 0};
};

TEST_F(VFontGlyphTest, NarrowGlyphsAreCentredAndPolylinesBecomeLines) {
  CRoElemArray s;
  AddPoly(&s, {{0, 0}, {100, 350}, {200, 0}}, false);  // width field 20
  AddArc(&s, 100, 175, 50, 0, 360, DTARC_FULL);         // writes a move first
  Font(s);
  auto e = Glyph(350, 350);
  ASSERT_EQ(e.size(), 3u) << "two lines of the polyline, the circle; the move draws nothing";
  EXPECT_EQ(e[0].kind, ROELEM_LINE);
  EXPECT_EQ(e[1].kind, ROELEM_LINE);
  EXPECT_EQ(e[2].kind, ROELEM_ARC);
  EXPECT_NEAR(e[0].body.line.start.x - origin.x, 75, 1e-9) << "(350 - 200) / 2 to the right";
  EXPECT_NEAR(e[0].body.line.start.y - origin.y, -350, 1e-9);
  EXPECT_NEAR(e[1].body.line.end.x - origin.x, 275, 1e-9);
}

TEST_F(VFontGlyphTest, CircleRadiusFollowsTheHorizontalFactor) {
  CRoElemArray s;
  AddArc(&s, 175, 175, 100, 90, 450, DTARC_FULL | DTARC_CW);
  Font(s);
  auto e = Glyph(700, 350);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, ROELEM_ARC);
  EXPECT_DOUBLE_EQ(e[0].body.arc.radius, 200);
  EXPECT_EQ(e[0].body.arc.flags, 3);
}

TEST_F(VFontGlyphTest, ArcsBecomeTwoArcsThroughTheirQuarterPoints) {
  CRoElemArray s;
  AddArc(&s, 175, 175, 100, 0, 180, 0);  // counter-clockwise upper half
  Font(s);
  auto e = Glyph(350, 350);
  ASSERT_EQ(e.size(), 2u);
  for (const auto& a : e) {
    ASSERT_EQ(a.kind, ROELEM_ARC);
    EXPECT_NEAR(a.body.arc.radius, 100, 1e-6);
    EXPECT_NEAR(a.body.arc.center.x - origin.x, 175 + 40, 1e-6) << "width field 27: centred by 40";
    EXPECT_NEAR(a.body.arc.center.y - origin.y, 175 - 350, 1e-6);
  }
}

// A symbol of a stroke-font text is drawn from the stroke font, under its
// code page 932 code (the user-defined area beyond row 94).
TEST_F(VFontGlyphTest, SymbolRunsOfAStrokeTextTakeTheirStrokeGlyph) {
  const std::string mb = brask::Utf16ToMultiByte(932, u"\uE045");
  ASSERT_EQ(mb.size(), 2u);
  const unsigned code = BYTE(mb[0]) | unsigned(BYTE(mb[1])) << 8;
  ASSERT_GE(CRoVFont::CodeToEntry(code), 94 * 94) << "a user-defined cell";
  CRoElemArray s;
  AddPoly(&s, {{0, 0}, {175, 350}, {350, 0}}, false);
  CRoVFontFile f;
  ASSERT_EQ(f.Create(94 * 96), 1);
  ASSERT_EQ(f.AddData(code, &s, 0), 1);
  ASSERT_EQ(f.Save(Path("s.vfd").c_str()), 1);
  CRoVFont::SetFontFilePath(Path("s.vfd").c_str());

  const std::u16string text = u"\uFEFFA\uE045";  // not a lone symbol: strokes for both
  VfParam p = Param(reinterpret_cast<const char*>(text.c_str()), 350, 350);
  CRoVFont font;
  ASSERT_EQ(font.MakeData(&p, 1, 0), 1);
  ASSERT_EQ(font.GetVlCount(), 2);
  VlData r;
  font.GetVlData(1, &r);
  ASSERT_TRUE(r.flags & VL_SYMBOL);
  EXPECT_EQ(r.elemCount, 2) << "the two lines of the stroke glyph";
}

TEST(VFontGlyphStorage, PolylineHeadsAndContinuations) {
  // A closed outline of 10 points: a head with 3 points and two continuations.
  struct Probe : CRoVFont {
    void Add(const std::vector<DPoint>& pts) { AddVfDataPolyLine(pts, 1, 1); }
  } probe;
  std::vector<DPoint> pts;
  for (int i = 0; i < 10; ++i) pts.push_back(DPoint{double(i), double(i * i)});
  probe.Add(pts);
  ASSERT_EQ(probe.GetVfCount(), 3);
  EXPECT_EQ(probe.RefVfData()[0].kind, 8);
  EXPECT_EQ(probe.RefVfData()[1].kind, ROELEM_POLYLINE_NEXT);
  int index = 0;
  CDtPolyLine back;
  ASSERT_EQ(CRoVFont::GetVfDataPolyLine(probe.RefVfData(), probe.GetVfCount(), &index, &back), 1);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(back.GetCount(), 10);
  DPoint p;
  back.GetPoint(9, &p);
  EXPECT_DOUBLE_EQ(p.y, 81);
}

// A flattened text path: y turned up, a figure per move, the repeated closing
// point and repeated points inside a figure dropped.
TEST(VFontGlyphStorage, FlattenedPathsBecomeClosedFigures) {
  struct Probe : CRoVFont {
    void Make(const std::vector<POINT>& pts, const std::vector<BYTE>& types) {
      MakePolyLine(pts.data(), types.data(), int(pts.size()));
    }
  } probe;
  probe.Make({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 0}, {20, 0}, {30, 0}, {30, 5}},
             {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO, PT_LINETO, PT_LINETO, PT_MOVETO, PT_LINETO, PT_LINETO});
  const std::vector<std::vector<DPoint>> want = {{{0, 0}, {10, 0}, {10, -10}}, {{20, 0}, {30, 0}, {30, -5}}};
  int index = 0;
  for (const auto& w : want) {
    SCOPED_TRACE(w[0].x);
    ASSERT_LT(index, probe.GetVfCount());
    EXPECT_EQ(probe.RefVfData()[index].kind, ROELEM_POLYLINE_HEAD);
    CDtPolyLine pl;
    ASSERT_EQ(CRoVFont::GetVfDataPolyLine(probe.RefVfData(), probe.GetVfCount(), &index, &pl), 1);
    ++index;
    EXPECT_TRUE(pl.IsClose());
    ASSERT_EQ(pl.GetCount(), int(w.size()));
    for (int i = 0; i < int(w.size()); ++i) {
      DPoint p;
      pl.GetPoint(i, &p);
      EXPECT_DOUBLE_EQ(p.x, w[size_t(i)].x) << i;
      EXPECT_DOUBLE_EQ(p.y, w[size_t(i)].y) << i;
    }
  }
  EXPECT_EQ(index, probe.GetVfCount());
}

TEST(VFontCurves, FixedValuesAndBeziers) {
  struct Case {
    double v;
  };
  for (double v : {0.0, 1.5, -1.5, -0.25, 123.0078125, -32767.5}) {
    EXPECT_DOUBLE_EQ(CRoVFont::TTGetValueFromFixed(CRoVFont::TTSetFixedFromDouble(v)), v) << v;
  }
  const FIXED mean = CRoVFont::TTfxDiv2(CRoVFont::TTSetFixedFromDouble(1.5), CRoVFont::TTSetFixedFromDouble(-3.5));
  EXPECT_DOUBLE_EQ(CRoVFont::TTGetValueFromFixed(mean), -1);
  DPoint q[4];
  CRoVFont::TTMakeBezierFromQBSpline({0, 0}, {3, 3}, {6, 0}, q);
  EXPECT_DOUBLE_EQ(q[1].x, 2);
  EXPECT_DOUBLE_EQ(q[1].y, 2);
  EXPECT_DOUBLE_EQ(q[2].x, 4);
  std::vector<DPoint> c = {{0, 0}, {1, 1}};
  EXPECT_EQ(CRoVFont::TTCloseContour(&c), 3);
  EXPECT_DOUBLE_EQ(c.back().x, 0);
}

// Glyph outlines to contours: line curves as straight cubic segments, a
// quadratic spline as cubic controls, an open contour closed by a segment and
// marked (the mark staying for the character's later contours), points moved
// by the pen, and a header of another type ending the walk.
TEST(VFontCurves, GlyphOutlinesBecomeContours) {
  struct Probe : CRoVFont {
    int Analyze(double x, double y, const std::vector<uint8_t>& buf) {
      return TTAnalizeTTPolygon(x, y, buf.data(), DWORD(buf.size()));
    }
  } probe;
  std::vector<uint8_t> buf;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) buf.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    buf.push_back(uint8_t(v));
    buf.push_back(uint8_t(v >> 8));
  };
  auto point = [&](double x, double y) {
    for (double v : {x, y}) {
      const FIXED f = CRoVFont::TTSetFixedFromDouble(v);
      uint8_t raw[sizeof f];
      std::memcpy(raw, &f, sizeof f);
      buf.insert(buf.end(), raw, raw + sizeof f);
    }
  };
  auto contour = [&](uint32_t type, DPoint start, const std::vector<std::pair<WORD, std::vector<DPoint>>>& curves) {
    const size_t at = buf.size();
    put32(0);
    put32(type);
    point(start.x, start.y);
    for (const auto& [kind, pts] : curves) {
      put16(kind);
      put16(WORD(pts.size()));
      for (const DPoint& q : pts) point(q.x, q.y);
    }
    const uint32_t cb = uint32_t(buf.size() - at);
    std::memcpy(&buf[at], &cb, 4);
  };
  contour(TT_POLYGON_TYPE, {0, 0}, {{TT_PRIM_LINE, {{10, 0}, {10, 10}}}});                        // open
  contour(TT_POLYGON_TYPE, {0, 0}, {{TT_PRIM_QSPLINE, {{3, 6}, {6, 0}}}, {TT_PRIM_LINE, {{0, 0}}}});  // closed
  contour(0, {0, 0}, {{TT_PRIM_LINE, {{1, 0}, {1, 1}}}});                                         // ends the walk
  contour(TT_POLYGON_TYPE, {0, 0}, {{TT_PRIM_LINE, {{1, 0}, {1, 1}}}});
  ASSERT_EQ(probe.Analyze(5, 7, buf), 5);
  ASSERT_EQ(probe.GetVfCount(), 5);
  const struct {
    int flags;
    std::vector<DPoint> pts;
  } want[] = {
      {1, {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {10, 10}, {0, 0}, {0, 0}}},
      {1, {{0, 0}, {2, 4}, {4, 4}, {6, 0}, {6, 0}, {0, 0}, {0, 0}}},
  };
  int index = 0;
  for (const auto& w : want) {
    SCOPED_TRACE(index);
    ASSERT_EQ(probe.RefVfData()[index].kind, 8);
    DtPolyLine_First head;
    std::memcpy(&head, &probe.RefVfData()[index].body, sizeof head);
    EXPECT_EQ(head.flags, w.flags);
    CDtPolyLine pl;
    ASSERT_EQ(CRoVFont::GetVfDataPolyLine(probe.RefVfData(), probe.GetVfCount(), &index, &pl), 1);
    ++index;
    ASSERT_EQ(pl.GetCount(), int(w.pts.size()));
    for (int i = 0; i < pl.GetCount(); ++i) {
      DPoint q;
      pl.GetPoint(i, &q);
      EXPECT_NEAR(q.x, w.pts[size_t(i)].x + 5, 1e-4) << i;
      EXPECT_NEAR(q.y, w.pts[size_t(i)].y - 7, 1e-4) << i;
    }
  }
}

// ---- texts on a view ----

// A W x H view whose drawing units are pixels, y up.
class ViewText : public FontFixture {
 protected:
  static constexpr int W = 480, H = 220;
  void Open(CRoView& view, HDC* dc, unsigned flags = 0) {
    *dc = brask::CreateMemoryDC(W, H);
    const RECT rc{0, 0, W, H};
    const DRect a{0, 0, double(W), double(H)};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    ASSERT_EQ(view.DrawBegin(*dc, flags), 1);
    view.GetGdi()->SetColor(1, RGB(0, 0, 0));
    view.GetGdi()->SetColor(2, RGB(200, 0, 0));
  }
  static std::vector<COLORREF> Pixels(CRoView& view, HDC dc) {
    view.DrawFlush();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> v(p, p + W * H);
    for (auto& c : v) c &= 0xFFFFFF;
    return v;
  }
  // Device samples along the glyph elements of the last laid-out text.
  static std::vector<POINT> StrokeSamples(const CRoView& view) {
    std::vector<POINT> out;
    const CRoVFont* f = view.GetVFont();
    auto put = [&](double x, double y) {
      DPoint d{x, y};
      POINT p;
      view.Translate(&d, &p);
      out.push_back(p);
    };
    for (int i = 0; i < f->GetVfCount(); ++i) {
      const DtElement& e = f->RefVfData()[i];
      if (e.kind == ROELEM_LINE) {
        const DtLine l = e.body.line;
        for (int k = 0; k <= 16; ++k)
          put(l.start.x + (l.end.x - l.start.x) * k / 16, l.start.y + (l.end.y - l.start.y) * k / 16);
      } else if (e.kind == ROELEM_ARC) {
        const DtArc a = e.body.arc;
        double s = a.start, t = a.end;
        if (a.flags & DTARC_FULL) t = s + 360;
        else if (a.flags & DTARC_CW) std::swap(s, t);
        if (t <= s) t += 360;
        for (int k = 0; k <= 32; ++k) {
          const double g = (s + (t - s) * k / 32) * kPi / 180;
          put(a.center.x + a.radius * std::cos(g), a.center.y + a.radius * std::sin(g));
        }
      }
    }
    return out;
  }
  static bool InkNear(const std::vector<COLORREF>& px, int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < W && v < H && px[size_t(v * W + u)] != kWhite) return true;
      }
    return false;
  }
  // Ink along every stroke, and no ink away from the strokes.
  static void CheckInkAgainstStrokes(const CRoView& view, const std::vector<COLORREF>& px) {
    const auto samples = StrokeSamples(view);
    ASSERT_GT(samples.size(), 100u);
    int hit = 0, inside = 0;
    std::vector<uint8_t> near(size_t(W * H), 0);
    for (const POINT& p : samples) {
      if (p.x < 1 || p.y < 1 || p.x >= W - 1 || p.y >= H - 1) continue;
      ++inside;
      hit += InkNear(px, p.x, p.y, 1);
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) near[size_t((p.y + dy) * W + p.x + dx)] = 1;
    }
    EXPECT_GE(hit, inside * 97 / 100) << "ink along the decoded strokes";
    int stray = 0;
    for (int i = 0; i < W * H; ++i) stray += px[size_t(i)] != kWhite && !near[size_t(i)];
    EXPECT_EQ(stray, 0) << "ink away from every stroke";
  }
};

TEST_F(ViewText, VectorTextInksItsDecodedStrokes) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param(kGolden, 9, 18);
  p.pt = DPoint{10, 200};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  EXPECT_EQ(view.GetVFont()->GetLineCount(), 2);
  CheckInkAgainstStrokes(view, Pixels(view, dc));
  VfParam v = Param(kVertical, 9, 18);
  v.mask |= VF_VERTICAL;
  v.pt = DPoint{400, 200};
  view.DrawEnd();
  DeleteDC(dc);
  Open(view, &dc);
  ASSERT_EQ(view.Draw(&v, 1), 1);
  CheckInkAgainstStrokes(view, Pixels(view, dc));
  view.DrawEnd();
  DeleteDC(dc);
}

TEST_F(ViewText, TrueTypeTextInksItsCells) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param(kGolden, 9, 18);
  p.faceName = "ＭＳ ゴシック";
  p.charSet = SHIFTJIS_CHARSET;
  p.pt = DPoint{10, 200};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  const auto px = Pixels(view, dc);
  const CRoVFont* f = view.GetVFont();
  std::vector<uint8_t> cells(size_t(W * H), 0);
  int inked = 0, runs = 0;
  for (int i = 0; i < f->GetVlCount(); ++i) {
    const VlData& r = f->RefVlData()[i];
    if (r.bytes <= 0) continue;
    POINT a, b;
    view.Translate(&r.cell[0], &a);
    view.Translate(&r.cell[2], &b);
    int n = 0;
    for (int y = std::max(0, int(a.y) - 2); y <= std::min(H - 1, int(b.y) + 2); ++y)
      for (int x = std::max(0, int(a.x) - 2); x <= std::min(W - 1, int(b.x) + 2); ++x) {
        cells[size_t(y * W + x)] = 1;
        n += px[size_t(y * W + x)] != kWhite;
      }
    if (r.flags & (VL_SPACE | VL_WIDESPACE)) continue;
    ++runs;
    inked += n > 0;
    EXPECT_TRUE(r.font != nullptr) << "run " << i;
  }
  EXPECT_EQ(inked, runs) << "every run that is no space has ink";
  int stray = 0;
  for (int i = 0; i < W * H; ++i) stray += px[size_t(i)] != kWhite && !cells[size_t(i)];
  EXPECT_LE(stray, 20) << "ink outside the runs' cells";
  view.DrawEnd();
  DeleteDC(dc);
}

TEST_F(ViewText, TinyTextsAreBoxesUnlessTheLimitIsOff) {
  struct Case {
    int limit;
    double height;
    bool boxes;
  };
  const Case cases[] = {{4, 3, true}, {4, 5, false}, {0, 3, false}, {4, 1, true}};
  const int saved = CRoView::GetTextDrawLimit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    CRoView::SetTextDrawLimit(c.limit);
    CRoView view;
    HDC dc;
    Open(view, &dc);
    VfParam p = Param("AB", c.height / 2, c.height);
    p.pt = DPoint{50, 50};
    ASSERT_EQ(view.Draw(&p, 1), 1);
    EXPECT_EQ(view.GetVFont()->GetVfCount() == 0, c.boxes);
    if (c.boxes) {
      // The line's outline: ink on the corners of its rectangle.
      DPoint q[4];
      ASSERT_EQ(view.GetVFont()->GetLineArea(0, &q[0], &q[1], &q[2], &q[3], 1), 1);
      const auto px = Pixels(view, dc);
      for (const auto& corner : q) {
        POINT d;
        view.Translate(&corner, &d);
        EXPECT_TRUE(InkNear(px, d.x, d.y, 1));
      }
    }
    view.DrawEnd();
    DeleteDC(dc);
  }
  CRoView::SetTextDrawLimit(saved);
}

TEST_F(ViewText, CullingAndTheCallersParameter) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param("AB", 8, 16);
  p.pt = DPoint{50, 1000};
  EXPECT_EQ(view.Draw(&p, 1), 0) << "wholly above the view";
  EXPECT_EQ(view.GetVFont()->GetVlCount(), 0) << "nothing laid out";
  HDC mine = reinterpret_cast<HDC>(intptr_t(12345));
  p.dc = mine;
  p.mask = VF_HALFSUB | VF_VERTICAL;
  p.pt = DPoint{50, 100};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  EXPECT_EQ(p.dc, mine);
  EXPECT_EQ(p.mask, uint32_t(VF_HALFSUB | VF_VERTICAL));
  EXPECT_EQ(view.Draw(nullptr, 1), 0);
  view.DrawEnd();
  EXPECT_EQ(view.Draw(&p, 1), 0) << "no drawing pass";
  DeleteDC(dc);
}

// A copied view takes the source's font engine by its assignment: the copy
// answers for the text last laid out there.
TEST_F(ViewText, ACopiedViewTakesTheLayoutOfItsFontEngine) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param("AB", 8, 16);
  p.pt = DPoint{50, 100};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  view.DrawEnd();
  const CRoVFont* source = view.GetVFont();
  ASSERT_GT(source->GetVlCount(), 0);
  DRect laid{};
  ASSERT_EQ(source->GetArea(&laid), 1);
  CRoView constructed(view);
  CRoView assigned;
  assigned = view;
  for (const CRoView* copy : {&constructed, &assigned}) {
    const CRoVFont* font = copy->GetVFont();
    ASSERT_NE(font, source);
    EXPECT_EQ(font->GetVlCount(), source->GetVlCount());
    EXPECT_EQ(font->GetVfCount(), source->GetVfCount());
    DRect got{};
    ASSERT_EQ(font->GetArea(&got), 1);
    EXPECT_DOUBLE_EQ(got.minX, laid.minX);
    EXPECT_DOUBLE_EQ(got.maxY, laid.maxY);
  }
  DeleteDC(dc);
}

TEST_F(ViewText, ExclusiveOrTrueTypeTextErasesItself) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param("AB図", 12, 24);
  p.faceName = "ＭＳ ゴシック";
  p.pt = DPoint{40, 150};
  ASSERT_EQ(view.Draw(&p, 2 | 0x8000), 1);
  auto once = Pixels(view, dc);
  int ink = 0;
  for (auto c : once) ink += c != kWhite;
  EXPECT_GT(ink, 50);
  ASSERT_EQ(view.Draw(&p, 2 | 0x8000), 1);
  auto twice = Pixels(view, dc);
  int left = 0;
  for (auto c : twice) left += c != kWhite;
  EXPECT_EQ(left, 0);
  view.DrawEnd();
  DeleteDC(dc);
}

// The golden drawings: the stroke font above, TrueType below, each with the
// horizontal text, the vertical text and a symbol text.
TEST_F(ViewText, GoldenDrawings) {
  const std::u16string symbols = u"\uFEFF記号\uE041\uE054 \u2300";
  // The stroke font converted at build time, when it is there: a third drawing in it.
  const char* bin = std::getenv("BRASK_BIN_DIR");
  const std::string built = bin ? std::string(bin) + "/libHalcor.vfd" : std::string();
  const bool haveBuilt = !built.empty() && std::filesystem::exists(built);
  for (int tt = 0; tt < 3; ++tt) {
    if (tt == 2) {
      if (!haveBuilt) break;
      CRoVFont::SetFontFilePath(built.c_str());
    }
    CRoView view;
    HDC dc;
    Open(view, &dc);
    auto draw = [&](VfParam p) {
      if (tt == 1) {
        p.faceName = "ＭＳ ゴシック";
        p.charSet = SHIFTJIS_CHARSET;
      }
      EXPECT_EQ(view.Draw(&p, 1), 1);
    };
    VfParam a = Param(kGolden, 9, 18);
    a.pt = DPoint{10, 205};
    draw(a);
    VfParam v = Param(kVertical, 9, 18);
    v.mask |= VF_VERTICAL;
    v.pt = DPoint{440, 205};
    draw(v);
    VfParam s = Param(reinterpret_cast<const char*>(symbols.c_str()), 9, 18);
    s.pt = DPoint{10, 100};
    draw(s);
    const char* names[] = {"/text_vector.png", "/text_truetype.png", "/text_kst32b.png"};
    const std::string name = GoldenDir() + names[tt];
    view.DrawFlush();
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
    EXPECT_TRUE(brask_test::WritePng(name, px, w, h)) << name;
    view.DrawEnd();
    DeleteDC(dc);
  }
}

TEST_F(ViewText, BuiltStrokeFontInksItsStrokes) {
  const char* bin = std::getenv("BRASK_BIN_DIR");
  const std::string built = bin ? std::string(bin) + "/libHalcor.vfd" : std::string();
  BRASK_NEEDS(!built.empty() && std::filesystem::exists(built), "no converted stroke font (the build makes libHalcor.vfd; ctest sets BRASK_BIN_DIR)");
  CRoVFont::SetFontFilePath(built.c_str());
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param(kGolden, 9, 18);
  p.pt = DPoint{10, 200};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  EXPECT_GT(view.GetVFont()->GetVfCount(), 200);
  CheckInkAgainstStrokes(view, Pixels(view, dc));
  view.DrawEnd();
  DeleteDC(dc);
}

}  // namespace view_text_test

namespace view_text_test {

// U+E041 selects the symbol font's "A": registered from the file beside the
// kernel library, drawn inside the symbol's cell.
TEST_F(ViewText, SymbolRunsDrawInTheSymbolFont) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  const std::u16string text = u"\uFEFF\uE041\uE043";
  VfParam p = Param(reinterpret_cast<const char*>(text.c_str()), 12, 24);
  p.pt = DPoint{40, 150};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  const CRoVFont* f = view.GetVFont();
  ASSERT_EQ(f->GetVlCount(), 2);
  const auto px = Pixels(view, dc);
  for (int i = 0; i < 2; ++i) {
    const VlData& r = f->RefVlData()[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(r.flags & VL_SYMBOL);
    ASSERT_FALSE(r.flags & VL_NOFONT) << "the symbol font is available";
    ASSERT_NE(r.font, nullptr);
    POINT a, b;
    view.Translate(&r.cell[0], &a);
    view.Translate(&r.cell[2], &b);
    int ink = 0;
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x) ink += px[size_t(y * W + x)] != kWhite;
    EXPECT_GT(ink, 10);
  }
  view.DrawEnd();
  DeleteDC(dc);
}

}  // namespace view_text_test

namespace view_text_test {

// Without the symbol font a symbol run gets no font and the view draws its
// cell as a box instead of the symbol font's codes as plain letters.
TEST_F(ViewText, SymbolRunsWithoutTheSymbolFontAreBoxes) {
  struct Unavailable {
    Unavailable() { CRoVFont::SetSymbolFontReady(0); }
    ~Unavailable() { CRoVFont::SetSymbolFontReady(-1); }
  } unavailable;
  CRoView view;
  HDC dc;
  Open(view, &dc);
  const std::u16string text = u"\uFEFF\uE041";
  VfParam p = Param(reinterpret_cast<const char*>(text.c_str()), 12, 24);
  p.pt = DPoint{40, 150};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  const CRoVFont* f = view.GetVFont();
  ASSERT_EQ(f->GetVlCount(), 1);
  const VlData& r = f->RefVlData()[0];
  ASSERT_TRUE(r.flags & VL_SYMBOL);
  EXPECT_TRUE(r.flags & VL_NOFONT);
  EXPECT_EQ(r.font, nullptr);
  const auto px = Pixels(view, dc);
  POINT a, b;
  view.Translate(&r.cell[0], &a);
  view.Translate(&r.cell[2], &b);
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  ASSERT_GT(x1 - x0, 4);
  ASSERT_GT(y1 - y0, 4);
  auto inked = [&](int x, int y) { return px[size_t(y * W + x)] != kWhite; };
  int edge = 0, inside = 0;
  for (int x = x0 + 2; x <= x1 - 2; ++x) edge += inked(x, y0) || inked(x, y0 + 1) || inked(x, y0 - 1);
  for (int y = y0 + 3; y <= y1 - 3; ++y)
    for (int x = x0 + 3; x <= x1 - 3; ++x) inside += inked(x, y);
  EXPECT_GE(edge, x1 - x0 - 4) << "the cell's edge is drawn";
  EXPECT_EQ(inside, 0) << "no letter inside the box";
  view.DrawEnd();
  DeleteDC(dc);
}

}  // namespace view_text_test

namespace view_text_test {

// An escape with a second byte that names no sign draws that character.
TEST_F(ViewText, EscapedCharactersDrawThemselves) {
  for (int tt = 0; tt < 2; ++tt) {
    CRoView view;
    HDC dc;
    Open(view, &dc);
    VfParam p = Param("\x1BZ", 12, 24);
    if (tt) p.faceName = "ＭＳ ゴシック";
    p.pt = DPoint{40, 150};
    ASSERT_EQ(view.Draw(&p, 1), 1);
    const CRoVFont* f = view.GetVFont();
    ASSERT_EQ(f->GetVlCount(), 1);
    const VlData& r = f->RefVlData()[0];
    EXPECT_TRUE(r.flags & VL_ESCAPED);
    EXPECT_EQ(r.text[0], 'Z');
    EXPECT_EQ(r.bytes, 1);
    const auto px = Pixels(view, dc);
    int ink = 0;
    for (auto c : px) ink += c != kWhite;
    EXPECT_GT(ink, 10) << (tt ? "TrueType" : "stroke font");
    view.DrawEnd();
    DeleteDC(dc);
  }
}

}  // namespace view_text_test

namespace view_text_test {

// With the switch on, spaces are drawn as dotted rectangles; off, they leave no ink.
TEST_F(ViewText, SpacesAsRectangles) {
  for (int on = 0; on < 2; ++on) {
    CRoView::SetSpaceDrawRect(on);
    CRoView view;
    HDC dc;
    Open(view, &dc);
    VfParam p = Param("A A", 12, 24);
    p.pt = DPoint{40, 150};
    ASSERT_EQ(view.Draw(&p, 1), 1);
    const CRoVFont* f = view.GetVFont();
    ASSERT_EQ(f->GetVlCount(), 3);
    const VlData& space = f->RefVlData()[1];
    ASSERT_TRUE(space.flags & VL_SPACE);
    const auto px = Pixels(view, dc);
    POINT a, b;
    view.Translate(&space.box[0], &a);
    view.Translate(&space.box[2], &b);
    int ink = 0;
    for (int y = a.y + 2; y <= b.y - 2; ++y) {
      ink += px[size_t(y * W + a.x)] != kWhite;
      ink += px[size_t(y * W + a.x + 1)] != kWhite;
    }
    SCOPED_TRACE(on);
    if (on) EXPECT_GT(ink, 0) << "the dotted left edge";
    else EXPECT_EQ(ink, 0);
    view.DrawEnd();
    DeleteDC(dc);
  }
  CRoView::SetSpaceDrawRect(0);
}

}  // namespace view_text_test

namespace view_text_test {

// A variable-pitch face with symbols lays mixed runs and splits them into one
// run per character, each as wide as its measured extent.
TEST(VFontMixedRuns, SplitIntoCharacters) {
  const std::u16string text = u"\uFEFFAiW\uE045";
  VfParam p{};
  p.width = 4;
  p.height = 8;
  p.space = 0.5;
  p.lineSpace = 2;
  p.codePage = 932;
  p.text = reinterpret_cast<const char*>(text.c_str());
  p.faceName = "ＭＳ Ｐゴシック";
  p.charSet = 128;
  p.style = VFS_VARPITCH;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 8, 0), 1);
  EXPECT_TRUE(p.mask & VF_FIT);
  ASSERT_EQ(f.GetVlCount(), 4);
  VlData r[4];
  for (int i = 0; i < 4; ++i) f.GetVlData(i, &r[i]);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].flags & VL_KINDMASK, VL_SINGLE);
    EXPECT_EQ(r[i].chars, 1);
    EXPECT_NEAR(r[i + 1].pos.x, r[i].pos.x + r[i].width, 1e-9);
  }
  EXPECT_LT(r[1].width, r[2].width) << "i is narrower than W in a proportional face";
  EXPECT_TRUE(r[3].flags & VL_SYMBOL);
  EXPECT_TRUE(r[3].flags & VL_LINEEND);
}

}  // namespace view_text_test

namespace view_text_test {

// A mixed run fitted to its cells: narrow letters get a wider font, and the
// characters split from the run fill the run's cells together, measured in
// the fitted font.
TEST(VFontMixedRuns, SplitCharactersFillTheRunsCells) {
  struct Case {
    const char16_t* text;
    int chars;
  };
  const Case cases[] = {{u"\uFEFFilil\uE045", 4}, {u"\uFEFFWMWM\uE045", 4}, {u"\uFEFFAiW\uE045", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.text[1]));
    VfParam p{};
    p.width = 4;
    p.height = 8;
    p.space = 0.5;
    p.lineSpace = 2;
    p.codePage = 932;
    p.text = reinterpret_cast<const char*>(c.text);
    p.faceName = "ＭＳ Ｐゴシック";
    p.charSet = 128;
    p.style = VFS_VARPITCH;
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 8, 0), 1);
    ASSERT_EQ(f.GetVlCount(), c.chars + 1);
    double sum = 0;
    for (int i = 0; i < c.chars; ++i) {
      VlData r;
      f.GetVlData(i, &r);
      EXPECT_FALSE(r.flags & VL_LINEEND);
      sum += r.width - p.space;
    }
    EXPECT_NEAR(sum, c.chars * p.width, 0.1 * c.chars * p.width) << "the run's cells, not scaled twice";
  }
}

}  // namespace view_text_test

namespace view_text_test {

// Glyph outlines start at the run's corner in whole device units, as text
// paths do: texts a fraction of a unit apart give the same outlines.
TEST(VFontOutlines, StartAtTheCellCornerInWholeDeviceUnits) {
  auto firstPoint = [](double x, DPoint* out) {
    VfParam p{};
    p.width = 24;
    p.height = 48;
    p.codePage = 932;
    p.text = "A";
    p.faceName = "ＭＳ ゴシック";
    p.charSet = 128;
    p.mask = VF_OUTLINE;
    p.pt = DPoint{x, -0.3};
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 1), 1);
    ASSERT_GT(f.GetVfCount(), 0);
    int index = 0;
    CDtPolyLine pl;
    ASSERT_EQ(CRoVFont::GetVfDataPolyLine(f.RefVfData(), f.GetVfCount(), &index, &pl), 1);
    ASSERT_EQ(f.RefVfData()[0].kind, 8) << "a contour";
    ASSERT_EQ(pl.GetPoint(0, out), 1);
  };
  DPoint a, b;
  firstPoint(10, &a);
  firstPoint(10.6, &b);
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
}

}  // namespace view_text_test

namespace view_text_test {

// A mixed run begun by a double-byte character takes the double-byte gap; one
// begun by a half-width character the single gap.
TEST(VFontMixedRuns, TheFirstCharacterGivesTheGap) {
  struct Case {
    const char16_t* text;
    double gap;
  };
  const Case cases[] = {{u"\uFEFF\u6F22A\uE045", 1.0}, {u"\uFEFFA\u6F22\uE045", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.text[1]));
    VfParam p{};
    p.width = 4;
    p.height = 8;
    p.space = 0.5;
    p.lineSpace = 2;
    p.codePage = 932;
    p.text = reinterpret_cast<const char*>(c.text);
    p.faceName = "ＭＳ Ｐゴシック";
    p.charSet = 128;
    p.style = VFS_VARPITCH;
    p.mask = VF_LAYOUTONLY;
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 8, 0), 1);
    VlData r;
    ASSERT_EQ(f.GetVlData(0, &r), 1);
    EXPECT_EQ(r.flags & VL_KINDMASK, VL_MIXED);
    EXPECT_EQ(r.chars, 2);
    EXPECT_DOUBLE_EQ(r.space, c.gap);
    EXPECT_DOUBLE_EQ(r.charWidth, p.width) << "mixed cells are not doubled";
  }
}

}  // namespace view_text_test

namespace view_text_test {

// A text whose glyph path cannot get memory makes no elements past it and
// gives 0; the thread's code page comes back and the next text is made.
TEST(VFontOutlines, AGlyphPathWithoutMemoryEndsTheText) {
  VfParam p{};
  p.width = 24;
  p.height = 48;
  p.codePage = 932;
  p.text = "AB";
  p.faceName = "ＭＳ ゴシック";
  p.charSet = 128;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  VlData r;
  ASSERT_EQ(f.GetVlData(0, &r), 1);
  ASSERT_NE(r.font, nullptr);
  // The size of the first character's point buffer.
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ old = SelectObject(dc, r.font);
  BeginPath(dc);
  TextOutW(dc, 0, 0, u"A", 1);
  EndPath(dc);
  FlattenPath(dc);
  const int n = GetPath(dc, nullptr, nullptr, 0);
  AbortPath(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_GT(n, 0);
  ASSERT_EQ(f.MakeData(&p, 1, 1), 1);
  const int whole = f.GetVfCount();
  ASSERT_GT(whole, 0);

  const UINT before = brask::GetThreadCodePage();
  view_test_alloc::g_failSize = size_t(n) * sizeof(POINT);
  EXPECT_EQ(f.MakeData(&p, 1, 1), 0);
  const size_t left = view_test_alloc::g_failSize;
  view_test_alloc::g_failSize = 0;
  EXPECT_EQ(left, 0u) << "the point buffer was asked for";
  EXPECT_EQ(f.GetVfCount(), 0) << "nothing made after the failed path";
  EXPECT_EQ(brask::GetThreadCodePage(), before);
  EXPECT_EQ(f.MakeData(&p, 1, 1), 1);
  EXPECT_EQ(f.GetVfCount(), whole);
}

// In glyph-outline mode a character whose outline buffer cannot get memory
// is passed over: the other characters are made and the text still gives 1.
TEST(VFontOutlines, AGlyphOutlineWithoutMemoryIsPassedOver) {
  VfParam p{};
  p.width = 24;
  p.height = 48;
  p.codePage = 932;
  p.text = "AB";
  p.faceName = "ＭＳ ゴシック";
  p.charSet = 128;
  p.mask = VF_OUTLINE;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  VlData r;
  ASSERT_EQ(f.GetVlData(0, &r), 1);
  ASSERT_NE(r.font, nullptr);
  // The size of the first character's outline.
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ old = SelectObject(dc, r.font);
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  GLYPHMETRICS gm{};
  const DWORD size = GetGlyphOutlineW(dc, u'A', GGO_BEZIER | GGO_UNHINTED, &gm, 0, nullptr, &identity);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_NE(size, GDI_ERROR);
  ASSERT_GT(size, 0u);
  ASSERT_EQ(f.MakeData(&p, 1, 1), 1);
  const int whole = f.GetVfCount();
  ASSERT_GT(whole, 0);

  view_test_alloc::g_failSize = size;
  int made = -1;
  EXPECT_NO_THROW(made = f.MakeData(&p, 1, 1));
  const size_t left = view_test_alloc::g_failSize;
  view_test_alloc::g_failSize = 0;
  EXPECT_EQ(left, 0u) << "the outline buffer was asked for";
  EXPECT_EQ(made, 1);
  EXPECT_GT(f.GetVfCount(), 0) << "B is still made";
  EXPECT_LT(f.GetVfCount(), whole) << "A is passed over";
  EXPECT_EQ(f.MakeData(&p, 1, 1), 1);
  EXPECT_EQ(f.GetVfCount(), whole);
}

}  // namespace view_text_test

namespace view_text_test {

// The glyph paths of a vertical text in a vertical face are made with the
// run's text alignment, as the view draws the text: the outlines lie on the
// drawn characters.
TEST_F(ViewText, VerticalOutlinesLieOnTheDrawnText) {
  CRoView view;
  HDC dc;
  Open(view, &dc);
  VfParam p = Param("\x82\xA0\x82\xA2", 30, 30);  // "あい"
  p.faceName = "@ＭＳ ゴシック";
  p.charSet = SHIFTJIS_CHARSET;
  p.mask |= VF_VERTICAL;
  p.style |= VFS_VERTICALFACE;
  p.pt = DPoint{200, 180};
  ASSERT_EQ(view.Draw(&p, 1), 1);
  ASSERT_EQ(view.GetVFont()->RefVlData()[0].textAlign, 8);
  const auto px = Pixels(view, dc);
  RECT ink{W, H, -1, -1};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (px[size_t(y * W + x)] != kWhite) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.right = std::max<LONG>(ink.right, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.bottom = std::max<LONG>(ink.bottom, y);
      }
  ASSERT_GT(ink.right, ink.left) << "the text is drawn";
  view.DrawEnd();
  DeleteDC(dc);

  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 1), 1);
  RECT out{W, H, -W, -H};
  int index = 0, contours = 0;
  CDtPolyLine pl;
  while (index < f.GetVfCount()) {
    if (CRoVFont::GetVfDataPolyLine(f.RefVfData(), f.GetVfCount(), &index, &pl) != 1) {
      ++index;
      continue;
    }
    ++contours;
    for (int i = 0; i < pl.GetCount(); ++i) {
      DPoint d;
      pl.GetPoint(i, &d);
      POINT q;
      view.Translate(&d, &q);
      out.left = std::min(out.left, q.x);
      out.right = std::max(out.right, q.x);
      out.top = std::min(out.top, q.y);
      out.bottom = std::max(out.bottom, q.y);
    }
  }
  ASSERT_GT(contours, 0);
  EXPECT_NEAR(out.left, ink.left, 3);
  EXPECT_NEAR(out.right, ink.right, 3);
  EXPECT_NEAR(out.top, ink.top, 3);
  EXPECT_NEAR(out.bottom, ink.bottom, 3);
}

}  // namespace view_text_test
