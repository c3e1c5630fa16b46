// Tests the chain writes of kernel/database/RoDtbCtrlWrite.cpp and
// kernel/database/RoDtbRecordChild.cpp.
// Arc-line chains and element chains written as records, texts written in a
// character style's settings, and a node's children read back as geometry
// and replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElemArray.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtArcLine.h"

namespace dtb_chain_test {

const LinAttr* const kOwn = reinterpret_cast<const LinAttr*>(-1);

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  Drawing() {
    const DRect area{-100, -100, 400, 400};
    fig.GetFigInt()->SetArea(&area, 0);
  }
  CRoDtbRecord Get(DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(no, a, &r), 0) << a;
    return r;
  }
  // Live top-level records in address order.
  std::vector<CRoDtbRecord> Top() {
    std::vector<CRoDtbRecord> out;
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
      CRoDtbRecord r;
      const int got = set->Read(no, a, &r);
      if (got >= 0 && (got & 1) == 0 && r.GetLevel() == 0) out.push_back(r);
    }
    return out;
  }
};

// A chain of vertices; the parameter of a vertex makes the piece arriving
// at it an arc.
CDtArcLine Chain(std::initializer_list<ArcLine> vertices) {
  CDtArcLine c;
  for (const ArcLine& v : vertices) c.AddDt(&v);
  return c;
}

TEST(DtbChainWrite, ArcsThatContinueEachOtherBecomeOneRecord) {
  // Three quarter-circle pieces of the unit circle about the origin, then a line.
  // The parameter of a vertex is the signed radius of the piece arriving at
  // it (negative: counter-clockwise).
  const double r = -10.0;
  Drawing d;
  CDtArcLine chain = Chain({{{10, 0}, 0}, {{0, 10}, r}, {{-10, 0}, r}, {{0, -10}, r}, {{50, -10}, 0}});
  const LinAttr attr{1, 5, 0, 3, 4, 0};
  int count = -1;
  const int first = d.set->Write(d.no, 2, chain, &attr, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, 1);
  const std::vector<CRoDtbRecord> recs = d.Top();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].GetEtype(), DTB_ETYPE_ARC);
  EXPECT_EQ(recs[1].GetEtype(), DTB_ETYPE_LINE);
  DtArc arc{};
  recs[0].GetDtArc(&arc);
  EXPECT_NEAR(arc.radius, 10.0, 1e-9);
  double s = 0, e = 0;
  roCalArcAngleCCW(&arc, &s, &e);
  EXPECT_NEAR(e - s, 270.0, 1e-6);
  for (const CRoDtbRecord& r : recs) EXPECT_EQ(r.GetLayNo(), 2);
  // The arc is ended by a line: no tips; the line carries the chain's end tip only.
  LinAttr got{};
  recs[0].GetLineAttr(&got);
  EXPECT_EQ(+got.startTip, 0);
  EXPECT_EQ(+got.endTip, 0);
  EXPECT_EQ(+got.color, 5);
  recs[1].GetLineAttr(&got);
  EXPECT_EQ(+got.startTip, 0);
  EXPECT_EQ(+got.endTip, 4);
}

TEST(DtbChainWrite, LinesKeepOnlyTheirOwnTipsAndAnEmptyChainWritesNothing) {
  Drawing d;
  CDtArcLine chain = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
  const LinAttr attr{1, 2, 0, 7, 8, 0};
  int count = 0;
  ASSERT_EQ(d.set->Write(d.no, 0, chain, &attr, &count), 1);
  ASSERT_EQ(count, 2);
  LinAttr a{}, b{};
  d.Get(1).GetLineAttr(&a);
  d.Get(2).GetLineAttr(&b);
  EXPECT_EQ(+a.startTip, 7);
  EXPECT_EQ(+a.endTip, 0);
  EXPECT_EQ(+b.startTip, 0);
  EXPECT_EQ(+b.endTip, 8);

  CDtArcLine empty;
  EXPECT_EQ(d.set->Write(d.no, 0, empty, &attr, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(d.set->Write(99, 0, chain, &attr, &count), 0);
}

TEST(DtbChainWrite, ElementChainsTakeTheirOwnOrTheGivenAttributes) {
  Drawing d;
  CRoElemArray elems;
  const DPoint p{1, 2};
  const DtLine l{{0, 0}, {5, 5}};
  const ElemAttr own{3, 77, 2};
  LONG param = 0;
  std::memcpy(&param, &own, sizeof param);
  elems.AddDt(&p, param);
  elems.AddDt(&l, param);
  std::vector<DPoint> pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}, {3, 3}};
  elems.AddDt(pts.data(), static_cast<unsigned long>(pts.size()), 0, 0.0f, param);

  ASSERT_EQ(d.set->Write(d.no, 4, elems, kOwn), 1);
  std::vector<CRoDtbRecord> recs = d.Top();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].GetEtype(), DTB_ETYPE_POINT);
  EXPECT_EQ(recs[1].GetEtype(), DTB_ETYPE_LINE);
  EXPECT_EQ(recs[2].GetEtype(), DTB_ETYPE_POLYLINE);
  EXPECT_EQ(recs[2].GetPolyLineCount(), 6);
  PntAttr pointAttr{};
  recs[0].GetPointAttr(&pointAttr);
  EXPECT_EQ(+pointAttr.color, 77);
  EXPECT_EQ(+pointAttr.pen, 3);
  for (const CRoDtbRecord& r : recs) {
    SCOPED_TRACE(r.GetEtype());
    EXPECT_EQ(r.GetLayNo(), 4);
    if (r.GetEtype() == DTB_ETYPE_POINT) continue;
    ElemAttr a{};
    r.GetElemAttr(&a);
    EXPECT_EQ(+a.color, 77);
    EXPECT_EQ(+a.pen, 3);
  }

  // With attributes given, lines take them and points the figure's own.
  Drawing g;
  PntAttr figPoint{};
  g.fig.GetFigInt()->GetAttr(&figPoint);
  const LinAttr given{9, 12, 1, 0, 0, 0};
  ASSERT_EQ(g.set->Write(g.no, 0, elems, &given), 1);
  recs = g.Top();
  ASSERT_EQ(recs.size(), 3u);
  PntAttr pa{};
  recs[0].GetPointAttr(&pa);
  EXPECT_EQ(+pa.color, +figPoint.color);
  LinAttr la{};
  recs[1].GetLineAttr(&la);
  EXPECT_EQ(+la.color, 12);
  EXPECT_EQ(+la.pen, 9);
}

TEST(DtbChainWrite, ChainsGoIntoAWorkStoreThroughItsOwnWrite) {
  Drawing d;
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  const int workNo = work.GetDtbTemp()->GetDtbNo();
  CDtArcLine chain = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
  int count = 0;
  EXPECT_EQ(d.set->Write(workNo, 0, chain, nullptr, &count), 1);
  EXPECT_EQ(count, 1);
  // The slot got its own record with a link to itself.
  DWORD local = 0;
  int store = 0, address = 0, mark = 0;
  EXPECT_EQ(work.GetDtbTemp()->GetBaseLink(1, &local, &store, &address, &mark), 1);
  EXPECT_EQ(local, 1u);
  EXPECT_EQ(store, -1);
  work.Close();
}

TEST(DtbChainWrite, TextsInACharacterStyle) {
  Drawing d;
  CRoCharStyle style;
  style.SetName("見出し");
  ChrInfo info{7.0, 6.0, 0.5, 0.0, 0.0, 1.0, {}};
  style.SetChrInfo(&info, 0);
  ASSERT_GE(d.fig.GetCharStyleCtrl()->Add(style, 9), 0);
  const DPoint at{10, 20};
  const int address = d.set->Write(d.no, 3, &at, 9, "題名");
  ASSERT_GE(address, 1);
  CRoDtbRecord r = d.Get(static_cast<DWORD>(address));
  EXPECT_EQ(r.GetEtype(), DTB_ETYPE_CHAR);
  EXPECT_STREQ(r.GetDtCharString(static_cast<DWORD*>(nullptr)), "題名");
  EXPECT_EQ(+r.GetDtbRecordPtr()->charStyle, 9);
  EXPECT_DOUBLE_EQ(+r.GetDtbRecordPtr()->kind.chr.info.Height, 7.0);
  EXPECT_EQ(r.GetLayNo(), 3);
  // No such style, a number below 1: -1 and nothing written.
  const int before = d.set->GetRecordCount(d.no);
  EXPECT_EQ(d.set->Write(d.no, 3, &at, 55, "x"), -1);
  EXPECT_EQ(d.set->Write(d.no, 3, &at, -4, "x"), -1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), before);
}

// A group with a line, an elliptic arc, a point and a nested group with a
// closed polyline.
struct Group : Drawing {
  DWORD node = 0;
  DtEllipse ellipse{};

  explicit Group(double sweep, double radius = 100.0) {
    DWORD address = 0;
    set->WriteNodeBegin(no, 6, "BaseModule::Group::g", 0, &address);
    node = address;
    const DtLine l{{0, 0}, {10, 0}};
    const LinAttr first{2, 33, 1, 0, 0, 0};
    set->Write(no, 6, &l, &first);
    ellipse.center = DPoint{0, 0};
    ellipse.radius1 = radius;
    ellipse.radius2 = radius / 2;
    ellipse.start = 0;
    ellipse.end = sweep;
    const LinAttr second{4, 44, 0, 0, 0, 0};
    set->Write(no, 7, &ellipse, &second);
    const DPoint p{5, 5};
    set->Write(no, 7, &p, static_cast<const PntAttr*>(nullptr));
    set->WriteNodeBegin(no, 7, "BaseModule::Group::inner", 0, nullptr);
    std::vector<DPoint> pts{{0, 0}, {4, 0}, {4, 4}};
    DtPolyLine pl{};
    pl.count = 3;
    pl.points = pts.data();
    pl.flags = DTPOLY_CLOSED;
    set->Write(no, 7, &pl, &second);
    set->NodeEnd(no, -1);
    set->NodeEnd(no, -1);
  }
};

TEST(DtbChildElem, AnArcLineChainOfTheChildren) {
  struct Case {
    double sweep;
    int arcs;
  };
  // 16 arcs per whole quarter turn of the sweep less the tolerance's angle,
  // at least 16: 270 degrees leave two.
  for (const Case& c : {Case{270.0, 32}, Case{180.0, 16}, Case{45.0, 16}}) {
    SCOPED_TRACE(c.sweep);
    Group g(c.sweep);
    CRoDtbRecord node = g.Get(g.node);
    CDtArcLine chain;
    int layer = 0;
    LinAttr attr{};
    ASSERT_EQ(node.GetChildElem(&chain, 0, &layer, &attr), 1);
    EXPECT_EQ(layer, 6);
    EXPECT_EQ(+attr.color, 33);
    // The line gives two vertices, the ellipse's arcs one more each.
    EXPECT_EQ(chain.GetCount(), 2 + c.arcs + 1);
    // Into the nested group: the closed polyline's three segments join on.
    CDtArcLine deep;
    ASSERT_EQ(node.GetChildElem(&deep, 1, nullptr, nullptr), 1);
    EXPECT_GT(deep.GetCount(), chain.GetCount());
  }
  Group g(90.0);
  CRoDtbRecord line = g.Get(g.node + 1);
  CDtArcLine chain;
  EXPECT_EQ(line.GetChildElem(&chain, 1, nullptr, nullptr), 0);
}

TEST(DtbChildElem, AnElementChainOfTheChildren) {
  Group g(90.0);
  CRoDtbRecord node = g.Get(g.node);
  CRoElemArray elems;
  int layer = 0;
  LinAttr attr{};
  ASSERT_EQ(node.GetChildElem(&elems, 1, &layer, &attr), 1);
  EXPECT_EQ(layer, 6);
  EXPECT_EQ(+attr.color, 33);
  std::vector<int> kinds;
  std::vector<LONG> params;
  for (int i = 0; i < elems.GetCount(); ++i) {
    DtElem e{};
    LONG param = 0;
    const int k = elems.GetElem(i, &e, &param);
    if (k == 7) continue;
    kinds.push_back(k);
    params.push_back(param);
  }
  EXPECT_EQ(kinds, (std::vector<int>{1, 4, 0, 5}));
  for (LONG p : params) EXPECT_EQ(p, 0);

  // Each element with its own record's pen, colour and style.
  ASSERT_EQ(node.GetChildElem(&elems, 0, nullptr, const_cast<LinAttr*>(kOwn)), 1);
  DtElem e{};
  LONG param = 0;
  elems.GetElem(1, &e, &param);
  ElemAttr own{};
  std::memcpy(&own, &param, sizeof own);
  EXPECT_EQ(+own.color, 44);
  EXPECT_EQ(+own.pen, 4);

  // A group without geometry gives an empty chain: 0.
  Drawing d;
  DWORD empty = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::e", 0, &empty);
  d.set->NodeEnd(d.no, -1);
  EXPECT_EQ(d.Get(empty).GetChildElem(&elems, 1, nullptr, nullptr), 0);
  EXPECT_EQ(elems.GetCount(), 0);
}

TEST(DtbChildElem, ReplacingTheChildrenWritesOneRecordPerElement) {
  Group g(90.0);
  CRoDtbRecord node = g.Get(g.node);
  CRoElemArray elems;
  const DtLine a{{0, 0}, {1, 1}}, b{{1, 1}, {2, 0}};
  elems.AddDt(&a);
  elems.AddDt(&b);
  const LinAttr attr{1, 9, 0, 0, 0, 0};
  const int first = node.SetChildElem(elems, 8, &attr);
  ASSERT_GE(first, 1);
  node = g.Get(g.node);
  std::vector<DWORD> children;
  for (DWORD c = node.GetLinkChild(); c != 0;) {
    CRoDtbRecord r = g.Get(c);
    if ((g.set->Read(g.no, c, &r) & 1) == 0) children.push_back(c);
    EXPECT_EQ(r.GetLinkFather(), g.node);
    c = r.GetLinkNext();
  }
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0], static_cast<DWORD>(first));
  for (DWORD c : children) {
    CRoDtbRecord r = g.Get(c);
    EXPECT_EQ(r.GetEtype(), DTB_ETYPE_LINE);
    EXPECT_EQ(r.GetLayNo(), 8);
    EXPECT_EQ(r.GetLevel(), 1);
  }
  // The old children, the nested group with everything under it included, are gone.
  CRoDtbRecord old;
  EXPECT_EQ(g.set->Read(g.no, g.node + 1, &old) & 1, 1);
  CRoElemArray back;
  ASSERT_EQ(node.GetChildElem(&back, 1, nullptr, nullptr), 1);
  EXPECT_EQ(back.GetCount(), 2);
  // Only a node of a store with children is replaced.
  CRoDtbRecord loose;
  EXPECT_EQ(loose.SetChildElem(elems, 0, &attr), 0);
}

}  // namespace dtb_chain_test
