// Tests kernel/view/RoViewCtrlWorld.cpp.
// World-coordinate primitives of the view controller, checked by what they
// hand to the views: placements, layer scales, anisotropic fallbacks, tips,
// element lists, chains and stores, grid colours.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/RoOcfArrange.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "database/roDtbRecord.h"
#include "elements/RoElementDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_world_test {

// Records the calls that reach it.
class RecordingView : public CRoView {
 public:
  struct Call {
    std::string what;
    std::vector<double> v;
    int colour = 0, style = 0, width = 0;
  };
  int DrawPoint(double x, double y, int size, int colour, int kind) override {
    calls.push_back({"point", {x, y, double(size)}, colour, kind, 0});
    return 1;
  }
  int DrawLine(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
    calls.push_back({"line", {x1, y1, x2, y2}, colour, style, width});
    return 1;
  }
  int DrawPoly(const DPoint* p, int n, int closed, int colour, int style, int width) override {
    Call c{"poly", {double(n), double(closed)}, colour, style, width};
    for (int i = 0; i < n; ++i) {
      c.v.push_back(p[i].x);
      c.v.push_back(p[i].y);
    }
    calls.push_back(c);
    return 1;
  }
  int DrawRect(double x1, double y1, double x2, double y2, int colour, int style, int width) override {
    calls.push_back({"rect", {x1, y1, x2, y2}, colour, style, width});
    return 1;
  }
  int DrawArc(double cx, double cy, double r, double a1, double a2, int ccw, int colour, int style,
              int width) override {
    calls.push_back({"arc", {cx, cy, r, a1, a2, double(ccw)}, colour, style, width});
    return 1;
  }
  int DrawEllipse(double cx, double cy, double rx, double ry, double rot, double a1, double a2, int ccw, int colour,
                  int style, int width) override {
    double sx, sy;
    GetScale(&sx, &sy);
    calls.push_back({"ellipse", {cx, cy, rx, ry, rot, a1, a2, double(ccw), sx, sy}, colour, style, width});
    return 1;
  }
  int DrawTip(int kind, int reverse, double x, double y, double angle, const DSize* size, double radius,
              int fill) override {
    calls.push_back({"tip", {double(kind), double(reverse), x, y, angle, size->cx, size->cy, radius, double(fill)}});
    return 1;
  }
  int DrawPicture(long id, long sub, double x, double y, double w, double h, int frame, int colour,
                  unsigned long, HANDLE, double angle, unsigned long, const char*) override {
    calls.push_back({"picture", {double(id), double(sub), x, y, w, h, angle}, frame, colour, 0});
    return 1;
  }
  int DrawBack(int colour) override {
    calls.push_back({"back", {}, colour, 0, 0});
    return 1;
  }
  int Draw(const VfParam* text, int colour) override {
    calls.push_back({"text", {text->pt.x, text->pt.y, text->slope, text->height, text->width, text->space,
                              text->lineSpace, text->symbolAngle},
                     colour, 0, 0});
    return 1;
  }
  using CRoView::Draw;
  std::vector<Call> calls;
};

// Gives the tests the layer scale.
class TestCtrl : public CRoViewCtrl {
 public:
  using CRoViewCtrl::CRoViewCtrl;
  void SetLayerScale(double x, double y) { m_layerScale = DPoint{x, y}; }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    ctrl = std::make_unique<TestCtrl>(fig.get());
    view = new RecordingView;
    ASSERT_EQ(ctrl->Add(view, 0), 0);
    ctrl->GetArrangeParam(&identity);
  }
  void Place(double angle, DPoint zoom, DPoint pos, DPoint base) {
    ArrangeParam p = identity;
    p.Angle = angle;
    p.Zoom = zoom;
    p.Pos = pos;
    p.Base = base;
    ctrl->SetArrangeParam(&p);
  }
  const RecordingView::Call& Last() { return view->calls.back(); }

  std::unique_ptr<CRoFig> fig;
  std::unique_ptr<TestCtrl> ctrl;
  RecordingView* view = nullptr;
  ArrangeParam identity;
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

TEST_F(WorldTest, PlacementMapsPoints) {
  Place(90, {1, 1}, {5, 5}, {5, 5});
  ASSERT_EQ(ctrl->DrawLine(1, 0, 2, 0, 1, 0, 1), 1);
  ExpectNear(Last().v, {0, 1, 0, 2}, "quarter turn about the origin");

  Place(0, {2, 3}, {10, 0}, {4, 0});
  ctrl->DrawRect(1, 1, 2, 2, 1, 0, 1);
  EXPECT_EQ(Last().what, "rect");
  ExpectNear(Last().v, {8, 3, 10, 6}, "zoom and offset");

  ctrl->SetLayerScale(2, 0.5);
  ctrl->DrawPoint(1, 1, 4, 1, 3);
  ExpectNear(Last().v, {16, 1.5, 4}, "placement, then layer scale");
}

TEST_F(WorldTest, PolylinesAreCopiedAndMappedWhole) {
  std::vector<DPoint> pts(2000);
  for (int i = 0; i < 2000; ++i) pts[size_t(i)] = DPoint{double(i), 1};
  Place(0, {1, 1}, {1, 0}, {0, 0});
  ASSERT_EQ(ctrl->DrawPoly(pts.data(), 2000, 0, 1, 0, 1), 1);
  ASSERT_EQ(Last().v.size(), 2u + 4000u);
  EXPECT_DOUBLE_EQ(Last().v[2 + 2 * 1999], 2000) << "every point mapped";
  EXPECT_DOUBLE_EQ(pts[1999].x, 1999) << "the caller's points stay";
  EXPECT_EQ(ctrl->DrawPoly(pts.data(), 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(ctrl->DrawPoly(nullptr, 5, 0, 1, 0, 1), 0);
}

TEST_F(WorldTest, ArcsUnderUnequalZoomsAndLayerScales) {
  Place(0, {2, 1}, {0, 0}, {0, 0});
  ASSERT_EQ(ctrl->DrawArc(0, 0, 1, 0, 90, 1, 1, 0, 1), 1);
  EXPECT_EQ(Last().what, "ellipse");
  ExpectNear(Last().v, {0, 0, 2, 1, 0, 0, 90, 1}, "zoom (2, 1)");
  ArrangeParam after;
  ctrl->GetArrangeParam(&after);
  EXPECT_EQ(after.Zoom.x, 2) << "the zooms are put back";

  ctrl->SetArrangeParam(&identity);
  ctrl->SetLayerScale(1, 2);
  ctrl->DrawArc(3, 4, 5, 10, 20, 0, 1, 0, 1);
  EXPECT_EQ(Last().what, "ellipse");
  ExpectNear(Last().v, {3, 8, 5, 10, 0, 10, 20, 0}, "arc under layer scale (1, 2)");

  ctrl->DrawEllipse(3, 4, 5, 2, 30, 0, 360, 1, 1, 0, 1);
  EXPECT_EQ(Last().what, "ellipse");
  ExpectNear(Last().v, {3, 4, 5, 2, 30, 0, 360, 1, 1, 2}, "the view's factors changed for the call");
  double sx, sy;
  view->GetScale(&sx, &sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1) << "and put back";

  ctrl->SetLayerScale(2, 2);
  ctrl->DrawArc(1, 1, 1, 0, 90, 1, 1, 0, 1);
  EXPECT_EQ(Last().what, "arc");
  ExpectNear(Last().v, {2, 2, 2, 0, 90, 1}, "equal layer scales");

  // An ellipse whose unequal zoom makes a circle is drawn as an arc.
  ctrl->SetLayerScale(1, 1);
  Place(0, {1, 2}, {0, 0}, {0, 0});
  ctrl->DrawEllipse(0, 0, 4, 2, 0, 0, 90, 1, 1, 0, 1);
  EXPECT_EQ(Last().what, "arc");
  ExpectNear(Last().v, {0, 0, 4, 0, 90, 1}, "circle after zoom");
}

TEST_F(WorldTest, TipsOfTheViewsAndOfTheTipTable) {
  DSize arrow{3, 1};
  fig->GetTipInfoCtrl()->SetTipSize(&arrow, 0);
  fig->GetTipInfoCtrl()->SetTipSize(2.0, 0);
  EXPECT_EQ(ctrl->DrawTip(0x40, 0, 1, 1, 0, 1, 1), 0);
  EXPECT_TRUE(view->calls.empty());
  ASSERT_EQ(ctrl->DrawTip(0x43, 1, 1, 2, 30, 2.0, 1), 1);
  ExpectNear(Last().v, {0x43, 1, 1, 2, 30, 6, 2, 4, 1}, "built-in tip: sizes times the factor");

  // A user tip: its start shape a line, its end shape another; bit 0x40 swaps them.
  CRoTipInfo tip;
  tip.SetName("own");
  CRoElemArray start, end;
  DtLine a{{0, 0}, {1, 0}}, b{{0, 0}, {0, 1}};
  start.AddDt(&a);
  end.AddDt(&b);
  tip.SetTipDt(start, 0);
  tip.SetTipDt(end, 1);
  ASSERT_GE(fig->GetTipInfoCtrl()->Add(tip, 20), 0);
  view->calls.clear();
  ASSERT_EQ(ctrl->DrawTip(20, 0, 10, 10, 0, 2.0, 1), 1);
  ASSERT_EQ(view->calls.size(), 1u);
  ExpectNear(Last().v, {10, 10, 12, 10}, "start shape at the point, zoomed by the size");
  ASSERT_EQ(ctrl->DrawTip(20 | 0x40, 0, 10, 10, 0, 2.0, 1), 1);
  ExpectNear(Last().v, {10, 10, 10, 12}, "swapped: the end shape");
  EXPECT_EQ(ctrl->DrawTip(99, 0, 10, 10, 0, 2.0, 1), 0) << "no such tip";
  ArrangeParam after;
  ctrl->GetArrangeParam(&after);
  EXPECT_EQ(after.Zoom.x, 1);
  EXPECT_EQ(after.Pos.x, 0);
}

TEST_F(WorldTest, ElementsListsChainsAndStores) {
  CRoElem line;
  DtLine l{{0, 0}, {3, 4}};
  line.SetDt(&l);
  ASSERT_EQ(ctrl->Draw(line, 1, -10, 2), 1);
  EXPECT_EQ(Last().what, "line");
  EXPECT_EQ(Last().style, 0) << "style -10 counts as 0";
  CRoElem rect;
  DRect empty{5, 5, 1, 1};
  rect.SetDt(&empty);
  EXPECT_EQ(ctrl->Draw(rect, 1, 0, 1), 0);

  // An element list with an inline polyline of 5 points over two entries.
  DtElement list[3]{};
  list[0].kind = 1;
  std::memcpy(list[0].body.bytes, &l, sizeof l);
  list[1].kind = 6;
  DtPolyLine_First head{};
  head.count = 5;
  head.flags = DTPOLY_CLOSED;
  for (int i = 0; i < 3; ++i) head.points[i] = DPoint{double(i), 0};
  std::memcpy(list[1].body.bytes, &head, sizeof head);
  DtPolyLine_Next next{};
  next.points[0] = DPoint{3, 0};
  next.points[1] = DPoint{4, 0};
  list[2].kind = 7;
  std::memcpy(list[2].body.bytes, &next, sizeof next);
  view->calls.clear();
  ASSERT_EQ(ctrl->Draw(list, 3, 1, 0, 1), 1);
  ASSERT_EQ(view->calls.size(), 2u);
  EXPECT_EQ(Last().what, "poly");
  ExpectNear(Last().v, {5, 1, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0}, "inline polyline");
  EXPECT_EQ(ctrl->Draw(list, 0, 1, 0, 1), 1);

  // A chain: the listed indices, those outside passed over; a range.
  CRoElemArray chain;
  for (int i = 0; i < 4; ++i) {
    DtLine s{{double(i), 0}, {double(i), 1}};
    chain.AddDt(&s);
  }
  view->calls.clear();
  const int indices[3] = {3, 9, 1};
  EXPECT_EQ(ctrl->Draw(chain, indices, 3, 1, 0, 1), 1);
  ASSERT_EQ(view->calls.size(), 2u);
  EXPECT_EQ(view->calls[0].v[0], 3);
  EXPECT_EQ(view->calls[1].v[0], 1);
  view->calls.clear();
  EXPECT_EQ(ctrl->Draw(chain, 2, 5, 1, 0, 1), 1);
  EXPECT_EQ(view->calls.size(), 2u);
  EXPECT_EQ(ctrl->Draw(chain, indices, -1, 1, 0, 1), 0);

  // A store: every element, or the listed ones up to the first missing.
  CRoElementDtb store;
  const int no0 = store.Write(&l);
  DtArc arc{{0, 0}, 1, 0, 90, 0};
  const int no1 = store.Write(&arc);
  ASSERT_GE(no0, 0);
  ASSERT_GE(no1, 0);
  view->calls.clear();
  EXPECT_EQ(ctrl->Draw(store, nullptr, 0, 1, 0, 1), 1);
  EXPECT_EQ(view->calls.size(), 2u);
  view->calls.clear();
  const int numbers[3] = {no1, 999, no0};
  EXPECT_EQ(ctrl->Draw(store, numbers, 3, 1, 0, 1), 1);
  ASSERT_EQ(view->calls.size(), 1u);
  EXPECT_EQ(Last().what, "arc");
}

// The fallback points of an ellipse: eight segments a quarter turn, 8 to 32,
// halved below 15 degrees; clockwise ellipses run from their end.
TEST(WorldScale, EllipsePointsFollowTheSweep) {
  struct Case {
    double start, end;
    uint16_t flags;
    int segments;
  } const cases[] = {{0, 180, 0, 16}, {0, 10, 0, 4}, {0, 360, DTARC_FULL, 32}, {0, 45, 0, 8},
                     {30, 300, 0, 24},  {300, 30, DTARC_CW, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const DtEllipse e{{10, 20}, 4, 2, 90, c.start, c.end, c.flags};
    DPoint out[33];
    const DPoint scale{1, 3};
    ASSERT_EQ(CRoViewCtrl::ScaleEllipse(&e, &scale, out), c.segments);
    const double first = (c.flags & DTARC_CW) ? c.end : c.start;
    // Turned a quarter: (rx cos t, ry sin t) becomes (-ry sin t, rx cos t).
    const double t = first * 3.14159265358979323846 / 180.0;
    EXPECT_NEAR(out[0].x, 10 - 2 * std::sin(t), 1e-9);
    EXPECT_NEAR(out[0].y, (20 + 4 * std::cos(t)) * 3, 1e-9);
  }
}

TEST_F(WorldTest, DecorationsFollowTheDisplaySettings) {
  CRoFigInt* fi = fig->GetFigInt();
  DrawInfo info;
  fi->GetDrawInfo(&info);
  info.flags = 0;
  fi->SetDrawInfo(&info);
  EXPECT_EQ(ctrl->DrawFrame(1), 0);
  EXPECT_EQ(ctrl->DrawOrg(1), 0);
  EXPECT_EQ(ctrl->DrawGrid(1, 2), 0);
  EXPECT_EQ(ctrl->DrawBack(0), 0);
  EXPECT_TRUE(view->calls.empty());

  info.flags = DRAWINFO_FRAME | DRAWINFO_ORIGIN;
  fi->SetDrawInfo(&info);
  const DRect area{0, 0, 40, 30};
  fi->SetArea(&area, 0);
  Place(0, {1, 1}, {7, 7}, {0, 0});
  ctrl->SetLayerScale(3, 3);
  ASSERT_EQ(ctrl->DrawFrame(1), 1);
  EXPECT_EQ(Last().what, "rect");
  ExpectNear(Last().v, {0, 0, 40, 30}, "the extent, without placement or layer scale");
  ASSERT_EQ(ctrl->DrawOrg(1), 1);
  EXPECT_EQ(Last().what, "point");
  ExpectNear(Last().v, {0, 0}, "the drawing's origin");
  EXPECT_EQ(Last().style, CRoViewCtrl::GetOrgStyle());
  EXPECT_EQ(ctrl->GetLayerScale().x, 3) << "the layer scale is put back";

  // A slanted drawing's frame is its turned outline.
  const DPoint base{0, 0};
  fi->SetSlant(90, &base);
  ASSERT_EQ(ctrl->DrawFrame(1), 1);
  EXPECT_EQ(Last().what, "poly");
  ExpectNear(Last().v, {4, 1, 0, 0, 0, 40, -30, 40, -30, 0}, "turned about the base point");
}

TEST_F(WorldTest, PicturesTextsAndBackground) {
  Place(90, {2, 3}, {10, 0}, {0, 0});
  ctrl->SetLayerScale(5, 5);
  int data = 0;
  ASSERT_EQ(ctrl->DrawPicture(7, 8, 1, 1, 4, 2, 3, 0, &data, 10, 0, "p"), 1);
  ExpectNear(Last().v, {7, 8, 10 - 3, 2, 8, 6, 100}, "placement without layer scale");
  EXPECT_EQ(Last().colour, 3) << "picture colour";

  // Picture data, no colour, an exclusive-or current colour that is locked: system pen 1 in exclusive-or.
  ctrl->SetArrangeParam(&identity);
  ctrl->DrawSetModal(0xFFFFFFFF, -1, -1, 0x20000 | 4, -1, -1);
  ctrl->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR);
  ctrl->DrawPicture(1, 0, 0, 0, 1, 1, -1, 0, &data, 0, 0, nullptr);
  EXPECT_EQ(Last().colour, 0x30001);
  ctrl->DrawPicture(1, 0, 0, 0, 1, 1, -1, 0, nullptr, 0, 0, nullptr);
  EXPECT_EQ(Last().colour, 0x8004) << "locked: the current colour";
  ctrl->DrawSetLock(0, CRoViewCtrl::LOCK_COLOR);

  // Texts: placed and scaled; unequal layer scales turn the text angle.
  Place(0, {1, 1}, {1, 2}, {0, 0});
  ctrl->SetLayerScale(1, 2);
  VfParam vp{};
  vp.pt = DPoint{3, 4};
  vp.slope = 45;
  ASSERT_EQ(ctrl->Draw(&vp, 1, 1), 1);
  ExpectNear(Last().v, {4, 12}, "text position");
  EXPECT_NEAR(Last().v[2], atan2(2.0, 1.0) * 180 / M_PI, 1e-9);
  EXPECT_EQ(Last().colour, -1);
  EXPECT_DOUBLE_EQ(vp.pt.x, 3) << "the caller's parameters stay";

  DrawInfo info;
  fig->GetFigInt()->GetDrawInfo(&info);
  info.flags = DRAWINFO_BACK;
  fig->GetFigInt()->SetDrawInfo(&info);
  ASSERT_EQ(ctrl->DrawBack(0x10000 | 0), 1);
  EXPECT_EQ(Last().what, "back");
  EXPECT_EQ(Last().colour, ctrl->ToFigColor(0x10000));
}

TEST_F(WorldTest, PlacedPartTransformSwitches) {
  EXPECT_EQ(CRoViewCtrl::SetUseOcfArrange(1), 0);
  EXPECT_EQ(CRoOcfArrange::s_nUseOcfArrange, 1) << "the transforms follow the setting";
  EXPECT_EQ(ctrl->IsOcfArrange(), 0) << "no placed part entered";
  EXPECT_EQ(ctrl->EnableOcfArrange(0), 1);
  ArrangeParam p;
  ctrl->GetArrangeParam(&p);
  EXPECT_NE(p.Cond & 0x80000000u, 0u);
  EXPECT_EQ(ctrl->EnableOcfArrange(1), 0);
  ctrl->GetArrangeParam(&p);
  EXPECT_EQ(p.Cond & 0x80000000u, 0u);
  EXPECT_EQ(CRoViewCtrl::SetUseOcfArrange(0), 1);
  EXPECT_EQ(CRoViewCtrl::SetOcfHatchingMode(2), 1);
  EXPECT_EQ(CRoViewCtrl::GetOcfHatchingMode(), 2);
  CRoViewCtrl::SetOcfHatchingMode(0);
}

// Placed-part transforms forced on for every nesting, with one part placed at
// (100, 0), turned a quarter and zoomed 2.
TEST_F(WorldTest, PlacedPartTransformsMapEverything) {
  CRoViewCtrl::SetUseOcfArrange(2);
  CRoOcfArrange* ocf = ctrl->GetOcfArrange();
  ocf->Init(fig.get(), nullptr, 1);
  ArrangeExAttrView part{0, DPoint{100, 0}, 90, 2, 2, 1};
  ASSERT_EQ(ocf->AddTransform(nullptr, -1, &part, "part"), 1);
  ASSERT_EQ(ctrl->IsOcfArrange(), 1);

  ctrl->DrawLine(1, 0, 2, 0, 1, 0, 1);
  ExpectNear(Last().v, {100, 2, 100, 4}, "line through the part's transform");
  ctrl->DrawRect(2, 1, 0, 0, 1, 0, 1);
  EXPECT_EQ(Last().what, "poly") << "a rectangle becomes its four mapped corners";
  ExpectNear(Last().v, {4, 1, 100, 0, 100, 4, 98, 4, 98, 0}, "ordered corners");
  view->calls.clear();
  ctrl->DrawPicture(1, 0, 0, 0, 1, 1, 3, 0, nullptr, 0, 0, nullptr);
  ASSERT_EQ(view->calls.size(), 4u) << "a picture inside a part: its outline only";
  EXPECT_EQ(Last().style, 2);
  ctrl->DrawArc(0, 0, 1, 0, 90, 1, 1, 0, 1);
  EXPECT_EQ(Last().what, "ellipse");
  ExpectNear(Last().v, {100, 0, 2, 2}, "arc through the part's transform");

  // A tip of the tip table: its point and direction are mapped once; its
  // shape is not put through the part's transform a second time.
  CRoTipInfo tip;
  tip.SetName("own");
  CRoElemArray shape;
  DtLine stroke{{0, 0}, {1, 0}};
  shape.AddDt(&stroke);
  tip.SetTipDt(shape, 0);
  ASSERT_GE(fig->GetTipInfoCtrl()->Add(tip, 20), 0);
  ASSERT_EQ(ctrl->DrawTip(20, 0, 1, 0, 0, 1.0, 1), 1);
  ExpectNear(Last().v, {100, 2, 100, 3}, "tip shape at the mapped point, turned by the mapped direction");
  EXPECT_EQ(ctrl->IsOcfArrange(), 1) << "the transforms are on again after the tip";

  // A character record taking the part's zoom: sizes from the mapped vectors.
  ArrangeParam charZoom = identity;
  charZoom.Cond |= 0x1;
  ctrl->SetArrangeParam(&charZoom);
  DtbRecChar rec{};
  rec.info.Height = 10;
  rec.info.Width = 5;
  rec.info.Space = 1;
  rec.info.LineSpace = 2;
  rec.info.Attr.pen = 1;
  ASSERT_EQ(ctrl->Draw(&rec, "A", 1, 1), 1);
  ExpectNear(Last().v, {100, 0, 90, 20, 10, 2, 4}, "mapped position, angle and sizes");
  rec.info.Attr.Option = 1;  // vertical writing: the mapped line direction as the symbol angle
  ASSERT_EQ(ctrl->Draw(&rec, "A", 1, 1), 1);
  ExpectNear(Last().v, {100, 0}, "vertical");
  EXPECT_NEAR(std::fmod(Last().v[2], 360.0), 90, 1e-9) << "vertical: (a + 270 mapped) + 90";
  ExpectNear({Last().v.begin() + 3, Last().v.end()}, {20, 10, 2, 4, 90}, "vertical sizes and symbol angle");
  ctrl->SetArrangeParam(&identity);

  // Disabled by the placement's flag.
  ctrl->EnableOcfArrange(0);
  EXPECT_EQ(ctrl->IsOcfArrange(), 0);
  ctrl->DrawLine(1, 0, 2, 0, 1, 0, 1);
  ExpectNear(Last().v, {1, 0, 2, 0}, "plain");
  ctrl->EnableOcfArrange(1);
  CRoViewCtrl::SetUseOcfArrange(0);
  ocf->Init(fig.get(), nullptr, 1);
}

TEST_F(WorldTest, CharacterRecordsUnderAPlacement) {
  ArrangeParam p = identity;
  p.Cond = 0x1;
  p.Angle = 30;
  p.Zoom = DPoint{2, 2};
  p.Unit = 10.0;
  ctrl->SetArrangeParam(&p);
  DtbRecChar rec{};
  rec.point = DPoint{1, 0};
  rec.info.Height = 10;
  rec.info.Width = 5;
  rec.info.Slope = 15;
  rec.info.Attr.pen = 1;
  ASSERT_EQ(ctrl->Draw(&rec, "%UNIT%", 1, 1), 1);
  ExpectNear(Last().v, {2 * std::cos(M_PI / 6), 2 * std::sin(M_PI / 6), 45, 20, 10}, "zoomed sizes, turned angle");
  p.Cond = 0;
  ctrl->SetArrangeParam(&p);
  ASSERT_EQ(ctrl->Draw(&rec, "x", 1, 1), 1);
  ExpectNear(Last().v, {2 * std::cos(M_PI / 6), 2 * std::sin(M_PI / 6), 45, 10, 5}, "sizes kept");
  EXPECT_EQ(ctrl->Draw(&rec, nullptr, 1, 1), 0);
}

// The pieces a polyline with tips is drawn in.
TEST_F(WorldTest, PolylineRecordsWithTips) {
  DPoint pts[4] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
  DtbRecPolyLine rec{};
  rec.attr.pen = 1;
  rec.attr.startTip = 3;
  rec.attr.endTip = 3;
  auto pieces = [&](int n, uint16_t flags) {
    rec.poly = DtPolyLine{n, pts, flags};
    view->calls.clear();
    ctrl->Draw(&rec, -1, -1, 1, nullptr);
    std::string out;
    for (const auto& c : view->calls) out += c.what + (c.what == "poly" ? std::to_string(int(c.v[0])) : "") + " ";
    return out;
  };
  EXPECT_EQ(pieces(3, 0), "tip poly2 tip poly2 ") << "first and last segment, no middle part";
  EXPECT_EQ(pieces(4, 0), "tip poly2 poly2 tip poly2 ") << "points 2 and 3 as the middle part";
  EXPECT_EQ(pieces(2, 0), "tip tip poly2 ");
  EXPECT_EQ(pieces(4, DTPOLY_APPROX), "tip tip poly4 ") << "one clip for the whole polyline";
  EXPECT_EQ(pieces(4, DTPOLY_CLOSED), "poly4 ") << "closed: no tips";
  rec.attr.startTip = rec.attr.endTip = 0;
  EXPECT_EQ(pieces(4, 0), "poly4 ");

  // A pen outside the pen table draws one pixel wide and reads nothing beyond it.
  const int shown = CRoViewCtrl::IsDisplayPenWidth();
  CRoViewCtrl::SetDisplayPenWidth(1);
  rec.attr.pen = 200;
  pieces(2, 0);
  EXPECT_EQ(ctrl->DrawGetWidth(), 1);
  CRoViewCtrl::SetDisplayPenWidth(shown);
}

TEST_F(WorldTest, GridColours) {
  CRoFigInt* fi = fig->GetFigInt();
  DrawInfo info;
  fi->GetDrawInfo(&info);
  info.flags = DRAWINFO_GRID;
  fi->SetDrawInfo(&info);
  tagDtGrid grid{};
  grid.kind = 0;
  grid.flags = 0;
  grid.separators[0] = grid.separators[1] = 5;
  grid.pitch = DPoint{10, 10};
  fi->SetGridInfo(&grid);
  const RECT rc{0, 0, 100, 100};
  const DRect area{0, 0, 100, 100};
  view->SetArea(&rc, &area, nullptr, 0);
  ColorInfo colours;
  fi->GetColorInfo(&colours);
  colours.systemPen[3].color = 7;
  fi->SetColorInfo(&colours);
  const int reverse = CRoViewCtrl::IsDispBkReverse();
  CRoViewCtrl::SetDispBkReverse(0);
  struct Case {
    int given, expect;
  };
  for (const Case& c : {Case{5, 0}, Case{0x10000 | 3, 7}, Case{-1, -1}}) {
    view->GetGdi()->SetModal(9, 0, 1);
    view->calls.clear();
    ASSERT_EQ(ctrl->DrawGrid(c.given, c.given), 1);
    EXPECT_FALSE(view->calls.empty());
    int colour = 0;
    view->GetGdi()->GetModal(&colour, nullptr, nullptr);
    EXPECT_EQ(colour, c.expect < 0 ? 9 : c.expect) << c.given;
  }
  CRoViewCtrl::SetDispBkReverse(reverse);
}

}  // namespace view_world_test
