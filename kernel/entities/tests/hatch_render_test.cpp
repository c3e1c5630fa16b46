// Tests kernel/entities/RoHatchingDraw.cpp, RoHatchingProc.cpp.
// Hatchings drawn through the view controller, compared pixel by pixel with
// pictures this test draws itself with QPainter (odd-even path, its own line
// sweep); differences are allowed only along the clip edges.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstring>
#include <vector>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "entities/RoHatching.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace hatch_render_test {

constexpr int kW = 320, kH = 200;

using Ring = std::vector<DPoint>;

Ring Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

struct Sheet : brask_test::ViewSheet {
  Sheet() : ViewSheet(kW, kH) {}

  // A hatching of the parameters over the rings (segments), built into the
  // standard store.
  int Build(const _HatchParam& p, const std::vector<Ring>& rings, unsigned outline = 0) {
    CRoHatching h;
    h.SetParam(&p);
    for (const Ring& r : rings) {
      for (size_t i = 0; i < r.size(); ++i) {
        const DtLine l{r[i], r[(i + 1) % r.size()]};
        h.AddLoop(&l);
      }
      h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    }
    if (outline) {
      const _HatchAttr a{1, 0, 0, {}};
      h.SetLoopAttr(-1, &a, outline);
    }
    return h.Build(set, std, 0, 1);
  }
};

_HatchParam Fill(int type = 0, unsigned option = 0) {
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Flags = 1;
  p.Fill.Option = option;
  p.Fill.Attr = _HatchAttr{1, 0, 0, {}};
  p.Fill.FillType = type;
  return p;
}

_HatchParam Lines(double pitch, double angle, DPoint base = {0, 0}) {
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 1;
  p.Flags = 1;
  p.Line.Attr = _HatchAttr{1, 0, 0, {}};
  p.Line.Base = base;
  p.Line.PitchCount = 1;
  p.Line.Pitch[0] = pitch;
  p.Line.AngleCount = 1;
  p.Line.Angle[0] = angle;
  return p;
}

// Device point of a drawing point: the view shows drawing units as pixels, y up.
QPointF Dev(const DPoint& p) { return QPointF(p.x, kH - p.y); }

QPainterPath Path(const std::vector<Ring>& rings) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const Ring& r : rings) {
    QPolygonF poly;
    for (const DPoint& p : r) poly << Dev(p);
    path.addPolygon(poly);
    path.closeSubpath();
  }
  return path;
}

std::vector<bool> Ink(const std::vector<COLORREF>& px) {
  std::vector<bool> out(px.size());
  for (size_t i = 0; i < px.size(); ++i) out[i] = px[i] != 0xFFFFFF;
  return out;
}

std::vector<bool> Ink(const QImage& img) {
  std::vector<bool> out(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out[size_t(y) * kW + x] = (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return out;
}

// Pixels within 2 pixels of a ring's edge.
bool NearEdge(const std::vector<Ring>& rings, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  for (const Ring& r : rings)
    for (size_t i = 0; i < r.size(); ++i) {
      const QPointF a = Dev(r[i]), b = Dev(r[(i + 1) % r.size()]);
      const double dx = b.x() - a.x(), dy = b.y() - a.y(), len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((px - a.x()) * dx + (py - a.y()) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      if (std::hypot(a.x() + t * dx - px, a.y() + t * dy - py) <= 2.0) return true;
    }
  return false;
}

// Differing pixels away from the clip edges.
int Differences(const std::vector<bool>& got, const std::vector<bool>& want, const std::vector<Ring>& rings) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      if (got[i] != want[i] && !NearEdge(rings, x, y)) ++n;
    }
  return n;
}

// Pixels of one picture's lines with no ink of the other within one pixel,
// away from the clip edges: the device's line rasteriser breaks ties its own
// way, so a line may lie one pixel aside.
int LineDifferences(const std::vector<bool>& got, const std::vector<bool>& want, const std::vector<Ring>& rings) {
  auto near = [](const std::vector<bool>& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < kW && v < kH && img[size_t(v) * kW + u]) return true;
      }
    return false;
  };
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      if (NearEdge(rings, x, y)) continue;
      if ((got[i] && !near(want, x, y)) || (want[i] && !near(got, x, y))) ++n;
    }
  return n;
}

QImage White() {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Cuts a line to the sheet (the device draws only what it shows).
bool ClipToSheet(DPoint* a, DPoint* b) {
  double t0 = 0, t1 = 1;
  const double dx = b->x - a->x, dy = b->y - a->y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a->x, kW - a->x, a->y, kH - a->y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const DPoint s = *a;
  *a = DPoint{s.x + t0 * dx, s.y + t0 * dy};
  *b = DPoint{s.x + t1 * dx, s.y + t1 * dy};
  return true;
}

// The reference line sweep: lines of the angle through base, pitch apart,
// across the extent turned into the lines' direction; on the device the
// ends fall on whole pixels, as the graphics device puts them.
void Sweep(QPainter* qp, const Ring& extent, DPoint base, double pitch, double angle) {
  const double a = angle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const DPoint& p : extent) {
    const double u = (p.x - base.x) * cs + (p.y - base.y) * sn, v = -(p.x - base.x) * sn + (p.y - base.y) * cs;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
  for (double v = std::ceil(v0 / pitch) * pitch; v <= v1; v += pitch) {
    const DPoint p0{base.x + u0 * cs - v * sn, base.y + u0 * sn + v * cs};
    const DPoint p1{base.x + u1 * cs - v * sn, base.y + u1 * sn + v * cs};
    DPoint c0 = p0, c1 = p1;
    if (!ClipToSheet(&c0, &c1)) continue;
    auto pixel = [](const DPoint& p) { return QPoint(int(std::floor(p.x + 0.5)), kH - int(std::floor(p.y + 0.5))); };
    qp->drawLine(pixel(c0), pixel(c1));
  }
}

TEST(HatchRender, SolidFillWithAHoleMatchesAnOddEvenFill) {
  Sheet s;
  const std::vector<Ring> rings = {Rect(20, 20, 140, 140), Rect(50, 50, 100, 90)};
  ASSERT_GT(s.Build(Fill(), rings), 0);
  const std::vector<bool> got = Ink(s.Render());
  QImage ref = White();
  {
    QPainter qp(&ref);
    qp.fillPath(Path(rings), Qt::black);
  }
  EXPECT_GT(std::count(got.begin(), got.end(), true), 10000);
  EXPECT_EQ(Differences(got, Ink(ref), rings), 0);
}

TEST(HatchRender, LineHatchWithAHoleMatchesAClippedSweep) {
  for (double angle : {0.0, 45.0, 90.0, 30.0}) {
    SCOPED_TRACE(angle);
    Sheet s;
    const std::vector<Ring> rings = {Rect(20, 20, 200, 160), Rect(60, 60, 120, 110)};
    ASSERT_GT(s.Build(Lines(8, angle, {3, 5}), rings), 0);
    const std::vector<bool> got = Ink(s.Render());
    QImage ref = White();
    {
      QPainter qp(&ref);
      qp.setRenderHint(QPainter::Antialiasing, false);
      qp.setClipPath(Path(rings));
      qp.setPen(QPen(Qt::black, 0));
      Sweep(&qp, rings[0], {3, 5}, 8, angle);
    }
    const std::vector<bool> want = Ink(ref);
    const auto inkGot = std::count(got.begin(), got.end(), true), inkWant = std::count(want.begin(), want.end(), true);
    EXPECT_GT(inkWant, 1000);
    EXPECT_NEAR(double(inkGot), double(inkWant), inkWant * 0.03);
    EXPECT_EQ(LineDifferences(got, want, rings), 0);
  }
}

TEST(HatchRender, DenseLinesBecomeASolidFill) {
  Sheet s;
  const std::vector<Ring> rings = {Rect(20, 20, 140, 140)};
  ASSERT_GT(s.Build(Lines(0.5, 45), rings), 0);
  const std::vector<bool> got = Ink(s.Render());
  QImage ref = White();
  {
    QPainter qp(&ref);
    qp.fillPath(Path(rings), Qt::black);
  }
  EXPECT_EQ(Differences(got, Ink(ref), rings), 0);
}

TEST(HatchRender, FillNotDrawnShowsOnlyFlaggedOutlines) {
  Sheet s;
  const std::vector<Ring> rings = {Rect(20, 20, 140, 140)};
  ASSERT_GT(s.Build(Fill(0, 1), rings), 0);
  EXPECT_EQ(brask_test::InkCount(s.Render()), 0);
  Sheet t;
  ASSERT_GT(t.Build(Fill(0, 1), rings, 1), 0);
  const int ink = brask_test::InkCount(t.Render());
  EXPECT_GT(ink, 400);
  EXPECT_LT(ink, 600);  // the frame only
}

}  // namespace hatch_render_test

namespace hatch_render_test {

// Adds layer n with the scale (sx, sy) to the sheet's drawing.
void ScaledLayer(Sheet& s, int n, double sx, double sy) {
  CRoLayer l;
  l.SetName("scaled");
  l.SetScaleXY(TRUE);
  ASSERT_EQ(l.SetScale(sx, 1, sy, 1), 1);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(l, n), 0);
  s.fig.GetLayerCtrl()->GetLayer(n)->SetCondition(2);
}

// A hatching is drawn on its own layer, whatever record was drawn before it:
// a fill over 10..60 on a layer scaled 2 covers 20..120 of the sheet, also
// after a line on an unscaled layer.
TEST(HatchRender, AHatchingIsDrawnOnItsOwnLayer) {
  for (const bool lineFirst : {false, true}) {
    SCOPED_TRACE(lineFirst);
    Sheet s;
    ScaledLayer(s, 3, 2, 2);
    if (lineFirst) {
      const DtLine l{{250, 10}, {300, 10}};
      const LinAttr a{1, 0, 0, 0, 0, 0};
      ASSERT_GT(s.set->Write(s.std, 0, &l, &a), 0);
    }
    _HatchParam p = Fill();
    p.LayNo = 3;
    ASSERT_GT(s.Build(p, {Rect(10, 10, 60, 60)}), 0);
    const std::vector<bool> got = Ink(s.Render());
    QImage ref = White();
    {
      QPainter qp(&ref);
      qp.fillPath(Path({Rect(20, 20, 120, 120)}), Qt::black);
      if (lineFirst) qp.fillRect(QRectF(250, kH - 11, 51, 2), Qt::black);
    }
    EXPECT_EQ(Differences(got, Ink(ref), {Rect(20, 20, 120, 120), Rect(250, 10, 300, 10)}), 0);
  }
}

// On a layer scaled unequally the lines of a hatching keep the spacing and
// direction of the paper, and its resolved records draw the same lines.
TEST(HatchRender, LinesOnAScaledLayerResolveAsTheyAreDrawn) {
  for (const double angle : {0.0, 30.0, 90.0}) {
    SCOPED_TRACE(angle);
    Sheet s;
    ScaledLayer(s, 3, 2, 1);
    _HatchParam p = Lines(9, angle, {3, 5});
    p.LayNo = 3;
    const std::vector<Ring> rings = {Rect(10, 20, 90, 160)};
    const int addr = s.Build(p, rings);
    ASSERT_GT(addr, 0);
    const std::vector<bool> drawn = Ink(s.Render());
    const std::vector<Ring> onSheet = {Rect(20, 20, 180, 160)};
    QImage ref = White();
    {
      QPainter qp(&ref);
      qp.setRenderHint(QPainter::Antialiasing, false);
      qp.setClipPath(Path(onSheet));
      qp.setPen(QPen(Qt::black, 0));
      Sweep(&qp, onSheet[0], {6, 5}, 9, angle);
    }
    EXPECT_EQ(LineDifferences(drawn, Ink(ref), onSheet), 0);
    CRoDtbRecord rec;
    ASSERT_GE(s.set->Read(s.std, static_cast<DWORD>(addr), &rec), 0);
    CRoArrangeParam t;
    ASSERT_EQ(rec.GetSiEntityProc(0)->Resolve(&rec, &t, s.set, s.std), 1);
    EXPECT_EQ(LineDifferences(Ink(s.Render()), drawn, onSheet), 0);
  }
}

// Parts of a hatching that the draw mask leaves out are not drawn: lines in
// a pen the mask hides, while the outline in another pen stays.
TEST(HatchRender, TheDrawMaskHidesTheLinesOfAHiddenPen) {
  Sheet s;
  _HatchParam p = Lines(8, 45);
  p.Line.Attr = _HatchAttr{3, 0, 0, {}};
  ASSERT_GT(s.Build(p, {Rect(20, 20, 140, 140)}, 1), 0);
  const int all = brask_test::InkCount(s.Render());
  ElemMask m;
  std::memcpy(&m, s.fig.GetFigInt()->GetDrawMask(), sizeof m);
  m.pen[0] &= ~(1u << 3);
  s.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  const int outline = brask_test::InkCount(s.Render());
  EXPECT_GT(outline, 400);
  EXPECT_LT(outline, 600) << "the frame only";
  EXPECT_GT(all, outline + 1000);
}

}  // namespace hatch_render_test
