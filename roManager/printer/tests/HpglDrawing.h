// Helpers for hpgl_records_test.cpp and plotter_plot_test.cpp: a drawing of
// 400 x 300 units holding the element kinds a plot writes, each record kept
// with the geometry it should put on paper, and a check of a parsed plot
// against that geometry in plotter units.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HpglReader.h"
#include "ViewSheet.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace hpgl_test {

// The paper map of a plot: drawing units to plotter units.
struct PaperMap {
  double minX, minY, scale, step;
  Pt operator()(double x, double y) const { return Pt{(x - minX) * scale / step, (y - minY) * scale / step}; }
};

struct Drawing : brask_test::ViewSheet {
  // Sampled geometry of every record that should show, drawing units.
  std::vector<std::vector<Pt>> shapes;
  LinAttr ink{1, 0, 0, 0, 0, 0};

  Drawing() : ViewSheet(400, 300) {}

  void Keep(std::vector<Pt> pts) { shapes.push_back(std::move(pts)); }
  void KeepArc(double cx, double cy, double rx, double ry, double rot, double a0, double a1) {
    std::vector<Pt> pts;
    const int n = std::max(2, int(std::fabs(a1 - a0) * 5));
    const double cr = std::cos(rot * M_PI / 180), sr = std::sin(rot * M_PI / 180);
    for (int i = 0; i <= n; ++i) {
      const double t = (a0 + (a1 - a0) * i / n) * M_PI / 180;
      const double x = rx * std::cos(t), y = ry * std::sin(t);
      pts.push_back(Pt{cx + x * cr - y * sr, cy + x * sr + y * cr});
    }
    Keep(pts);
  }
  DWORD Line(DPoint a, DPoint b, LinAttr attr, int layer = 0, bool keep = true) {
    const DtLine l{a, b};
    if (keep) Keep({{a.x, a.y}, {b.x, b.y}});
    return DWORD(set->Write(std, layer, &l, &attr));
  }
  // One record of each plain kind, all on layer 0.
  void Elements() {
    Line({20, 20}, {120, 60}, ink);
    const DtArc arc{{200, 100}, 40, 30, 200, 0};
    set->Write(std, 0, &arc, &ink);
    KeepArc(200, 100, 40, 40, 0, 30, 200);
    const DtArc circle{{320, 220}, 30, 0, 360, DTARC_FULL};
    set->Write(std, 0, &circle, &ink);
    KeepArc(320, 220, 30, 30, 0, 0, 360);
    const DtEllipse el{{100, 200}, 50, 20, 30, 0, 360, DTARC_FULL};
    set->Write(std, 0, &el, &ink);
    KeepArc(100, 200, 50, 20, 30, 0, 360);
    std::vector<DPoint> pts{{250, 20}, {300, 60}, {350, 20}, {380, 80}};
    DtPolyLine pl{int(pts.size()), pts.data(), DTPOLY_CLOSED};
    set->Write(std, 0, &pl, &ink);
    Keep({{250, 20}, {300, 60}, {350, 20}, {380, 80}, {250, 20}});
  }
};

// Distance from a plotter point to the kept geometry, in plotter units.
inline double DistToShapes(const Drawing& d, const PaperMap& m, Pt p) {
  double best = 1e300;
  for (const auto& s : d.shapes) {
    std::vector<Pt> q;
    for (const Pt& a : s) q.push_back(m(a.x, a.y));
    if (q.size() == 1) best = std::fmin(best, std::hypot(p.x - q[0].x, p.y - q[0].y));
    for (size_t i = 1; i < q.size(); ++i) best = std::fmin(best, SegDist(p, q[i - 1], q[i]));
  }
  return best;
}

// Every point the pen drew lies on the drawing's geometry within one
// plotter step, and the geometry is covered by the plot within one step
// plus the chords' sagitta (sagitta in plotter units).
inline void ExpectPlotMatches(const Drawing& d, const PaperMap& m, const Plot& plot, double sagitta) {
  for (const Stroke& s : plot.strokes)
    for (const Pt& p : s.points) EXPECT_LE(DistToShapes(d, m, p), 1.0) << p.x << "," << p.y;
  for (const auto& s : d.shapes)
    for (const Pt& a : s) {
      const Pt p = m(a.x, a.y);
      EXPECT_LE(DistToPlot(plot, p), 1.0 + sagitta) << a.x << "," << a.y;
    }
}

}  // namespace hpgl_test
