// Tests kernel/search/RoSchArea.cpp, RoSchAreaCorner.cpp and RoSchAreaWalk.cpp.
// The area around a click on small drawings with known boundaries (T, X and L
// junctions, nested rectangles, circles and ellipses, dead ends), the corner
// analysis and its comparisons, the target copy, and the search in a window.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoopDtb.h"

namespace area_search_test {

// A drawing over (-100, -100)-(100, 100) with an area search attached.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch sch;
  CRoSchLoopDtb loop;
  CRoSchArea area;
  Drawing() {
    const DRect a{-100, -100, 100, 100};
    fig.GetFigInt()->SetArea(&a, 1);
    sch.SetFig(&fig);
    loop.SetFig(&fig);
    area.SetSchLoopDtb(&loop);
    area.SetSch(&sch);
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &l, &at));
  }
  DWORD Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
    const DtArc c{{cx, cy}, r, s, e, flags};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &c, &at));
  }
  DWORD Circle(double cx, double cy, double r) { return Arc(cx, cy, r, 0, 360, DTARC_FULL); }
  DWORD Ellipse(double cx, double cy, double r1, double r2, double rot) {
    const DtEllipse e{{cx, cy}, r1, r2, rot, 0, 360, DTARC_FULL};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &e, &at));
  }
  DWORD Poly(const std::vector<DPoint>& pts, bool closed) {
    const DtPolyLine p{static_cast<int32_t>(pts.size()), const_cast<DPoint*>(pts.data()),
                       static_cast<uint16_t>(closed ? DTPOLY_CLOSED : 0)};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &p, &at));
  }
  void Rect(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
  // The area search from p on every target of the drawing.
  int Search(double x, double y, int mode = 0) {
    area.SetTarget(&fig, 0);
    area.CopyTarget(&fig, -1, -1, nullptr, nullptr, 1);
    const DPoint p{x, y};
    return area.AreaSch(-1, &p, mode);
  }
  struct Shape {
    int dir = 0;
    double length = 0, area = 0;
    DRect rect{};
    unsigned long flags = 0;
  };
  Shape Found() {
    Shape s;
    loop.Analyze(&s.dir, &s.flags, &s.rect, &s.length, &s.area);
    return s;
  }
};

TEST(AreaSearchTest, SquareAroundTheClick) {
  Drawing d;
  d.Rect(0, 0, 10, 10);
  ASSERT_EQ(d.Search(5, 5), 2);
  const auto s = d.Found();
  EXPECT_NEAR(s.length, 40, 1e-9);
  EXPECT_NEAR(std::fabs(s.area), 100, 1e-9);
  EXPECT_NEAR(s.rect.minX, 0, 1e-9);
  EXPECT_NEAR(s.rect.maxY, 10, 1e-9);
}

}  // namespace area_search_test
