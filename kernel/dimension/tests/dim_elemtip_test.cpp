// Tests kernel/dimension/RoConverterTip.cpp: the shapes of line tips as
// plain elements (CRoConverter::ExpandElemTip) and as records of a store
// (WriteTip, ExpandElemTipWrite).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"

namespace dim_elemtip_test {

struct Sheet {
  CRoFig fig;
  CRoDtbRecord Bound(CRoDtbRecord r, int startTip, int endTip, int layer = 0) {
    LinAttr la{1, 1, 0, static_cast<uint8_t>(startTip), static_cast<uint8_t>(endTip), 0};
    r.SetLineAttr(&la);
    r.SetLayNo(layer);
    r.SetFig(&fig);
    return r;
  }
  CRoDtbRecord Line(DPoint a, DPoint b, int startTip, int endTip, int layer = 0) {
    CRoDtbRecord r;
    const DtLine l{a, b};
    r.SetDtLine(&l);
    return Bound(r, startTip, endTip, layer);
  }
};

// The extent of a chain's elements' defining points.
DRect Extent(const CRoElemArray& chain) {
  DRect box{1e300, 1e300, -1e300, -1e300};
  auto add = [&](DPoint p) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  };
  for (int i = 0; i < chain.GetCount(); ++i) {
    DtElem e;
    switch (chain.GetElem(i, &e)) {
      case ROELEM_LINE:
        add(e.line.start);
        add(e.line.end);
        break;
      case ROELEM_ARC: add(e.arc.center); break;
      case ROELEM_ELLIPSE: add(e.ellipse.center); break;
      case ROELEM_POLYLINE:
        for (int k = 0; k < e.polyline.count; ++k) add(e.polyline.points[k]);
        break;
      default: break;
    }
  }
  return box;
}

TEST(ExpandElemTip, EndsWithoutTips) {
  Sheet s;
  CRoElemArray out;
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({0, 0}, {10, 0}, 128, 0), 0, &out), 0) << "tip 128";
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({0, 0}, {10, 0}, 0, 1), 0, &out), 0) << "tip 0 at the start";
  CRoDtbRecord circle;
  const DtArc full{{0, 0}, 5, 0, 360, DTARC_FULL};
  circle.SetDtArc(&full);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(circle, 1, 1), 0, &out), 0) << "a full circle";
  CRoDtbRecord closed;
  DPoint pts[3] = {{0, 0}, {10, 0}, {5, 5}};
  const DtPolyLine pl{3, pts, DTPOLY_CLOSED};
  closed.SetDtPolyLine(&pl);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(closed, 1, 1), 1, &out), 0) << "a closed polyline";
  CRoDtbRecord point;
  const DPoint p{1, 1};
  point.SetDtPoint(&p);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(point, 1, 1), 0, &out), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(ExpandElemTip, BuiltInTipsStandAtTheirEnds) {
  struct Case {
    const char* what;
    CRoDtbRecord (*make)(Sheet&);
    int flags;
    DPoint at;
  };
  const Case cases[] = {
      {"line start",
       [](Sheet& s) {
         return s.Line({0, 0}, {100, 0}, 1, 1);
       },
       0,
       {0, 0}},
      {"line end",
       [](Sheet& s) {
         return s.Line({0, 0}, {100, 0}, 1, 1);
       },
       1,
       {100, 0}},
      {"arc end",
       [](Sheet& s) {
         CRoDtbRecord r;
         const DtArc a{{0, 0}, 50, 0, 90, 0};
         r.SetDtArc(&a);
         return s.Bound(r, 1, 1);
       },
       1,
       {0, 50}},
      {"polyline end",
       [](Sheet& s) {
         CRoDtbRecord r;
         DPoint pts[3] = {{0, 0}, {40, 0}, {40, 40}};
         const DtPolyLine pl{3, pts, 0};
         r.SetDtPolyLine(&pl);
         return s.Bound(r, 1, 1);
       },
       1,
       {40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    CRoElemArray out;
    const int n = CRoConverter::ExpandElemTip(c.make(s), c.flags, &out);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, out.GetCount());
    DSize size{};
    s.fig.GetTipInfoCtrl()->GetTipSize(&size);
    const DRect box = Extent(out);
    const double reach = std::max(size.cx, size.cy) + 1e-9;
    EXPECT_LE(std::max(std::fabs(box.minX - c.at.x), std::fabs(box.maxX - c.at.x)), reach);
    EXPECT_LE(std::max(std::fabs(box.minY - c.at.y), std::fabs(box.maxY - c.at.y)), reach);
  }
}

// Into a chain that already holds elements: a built-in tip counts its own
// elements, a user tip the whole chain.
TEST(ExpandElemTip, ResultIntoAChainHoldingElements) {
  Sheet s;
  const DPoint held{7, 7};
  CRoElemArray builtIn;
  builtIn.AddElem(CRoElem(&held));
  const int n = CRoConverter::ExpandElemTip(s.Line({0, 0}, {100, 0}, 1, 0), 0, &builtIn);
  ASSERT_GT(n, 0);
  EXPECT_EQ(n, builtIn.GetCount() - 1);

  CRoTipInfo tip;
  tip.SetName("bar");
  const DtLine bar{{0, 0}, {3, 0}};
  tip.AddDt(&bar);
  ASSERT_EQ(s.fig.GetTipInfoCtrl()->Add(tip, 0), 0);
  CRoElemArray user;
  user.AddElem(CRoElem(&held));
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({5, 5}, {5, 50}, 16, 0), 0, &user), 2);
}

TEST(ExpandElemTip, FillModeIsCarriedOnlyWhenAsked) {
  Sheet s;
  // Tip 5: a circle of the filled kind.
  const CRoDtbRecord line = s.Line({0, 0}, {100, 0}, 5, 0);
  CRoElemArray plain, carried;
  ASSERT_GT(CRoConverter::ExpandElemTip(line, 0, &plain), 0);
  ASSERT_GT(CRoConverter::ExpandElemTip(line, 0x1000, &carried), 0);
  DtElem a, b;
  ASSERT_EQ(plain.GetElem(0, &a), ROELEM_ARC);
  ASSERT_EQ(carried.GetElem(0, &b), ROELEM_ARC);
  EXPECT_EQ(a.arc.flags & 0x20, 0);
  EXPECT_EQ(b.arc.flags & 0x20, 0x20);
}

TEST(ExpandElemTip, LayerScaleKeepsTheTipsPaperSize) {
  Sheet s;
  CRoLayer wide;
  wide.SetName("wide");
  wide.SetScaleXY(1);
  wide.SetScale(1, 2, 1, 1);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(wide, 7), 0);
  const DPoint scale = s.fig.GetLayerCtrl()->GetScale(7);
  ASSERT_NE(scale.x, scale.y);
  CRoElemArray round, scaled;
  ASSERT_GT(CRoConverter::ExpandElemTip(s.Line({0, 0}, {100, 0}, 4, 0), 0, &round), 0);
  ASSERT_GT(CRoConverter::ExpandElemTip(s.Line({0, 0}, {100, 0}, 4, 0, 7), 0, &scaled), 0);
  DtElem r, e;
  ASSERT_EQ(round.GetElem(0, &r), ROELEM_ARC);
  ASSERT_EQ(scaled.GetElem(0, &e), ROELEM_ELLIPSE) << "a circle zoomed unevenly";
  EXPECT_NEAR(e.ellipse.radius1 * scale.x, r.arc.radius, 1e-9);
  EXPECT_NEAR(e.ellipse.radius2 * scale.y, r.arc.radius, 1e-9);
}

TEST(ExpandElemTip, UserTipsFollowTheLine) {
  Sheet s;
  CRoTipInfo tip;
  tip.SetName("bar");
  const DtLine bar{{0, 0}, {3, 0}};
  tip.AddDt(&bar);
  ASSERT_EQ(s.fig.GetTipInfoCtrl()->Add(tip, 0), 0);
  CRoElemArray out;
  ASSERT_EQ(CRoConverter::ExpandElemTip(s.Line({5, 5}, {5, 50}, 16, 0), 0, &out), 1);
  DtElem e;
  ASSERT_EQ(out.GetElem(0, &e), ROELEM_LINE);
  EXPECT_NEAR(e.line.start.x, 5, 1e-9);
  EXPECT_NEAR(e.line.start.y, 5, 1e-9);
  EXPECT_NEAR(e.line.end.x, 5, 1e-9);
  EXPECT_NEAR(e.line.end.y, 8, 1e-9);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({5, 5}, {5, 50}, 17, 0), 0, &out), 0) << "no such tip";
}

// What a store holds after expansion: the records by father, the node names.
struct StoreView {
  std::map<DWORD, int> childrenOf;  // father address -> records under it
  std::map<std::string, DWORD> nodes;
  int plain = 0;  // records that are no node, at any depth
};

StoreView Look(CRoDtbCtrl* set, int no) {
  StoreView v;
  set->LoopRead(
      no, DTBCTRL_LOOP_FULL,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        auto& v = *reinterpret_cast<StoreView*>(l);
        if (r->GetEtype() & DTB_ETYPE_NODE) {
          const char* name = r->GetDtbRecordPtr()->kind.node.name;
          v.nodes[name != nullptr ? name : ""] = r->GetElemNo();
        } else {
          ++v.plain;
          ++v.childrenOf[r->GetLinkFather()];
        }
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&v));
  return v;
}

TEST(ExpandElemTipWrite, TipsBecomeRecordsAndKeptTipsStay) {
  struct Case {
    const char* what;
    int group;
    std::vector<int> kept;
    int startLeft, endLeft;  // tips left on the line
  } cases[] = {
      {"both ends, no nodes", 0, {}, 0, 0},
      {"start kept, end under its node", 1, {1}, 1, 0},
      {"both kept: nothing changes", 1, {1, 2}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    CRoDtbCtrl* set = s.fig.GetDtbCtrl();
    const int no = set->FindName(DTBCTRL_STANDARD_NAME);
    ASSERT_GE(no, 0);
    const DtLine l{{0, 0}, {50, 0}};
    const LinAttr la{1, 3, 0, 1, 2, 0};
    const int line = set->Write(no, 0, &l, &la);
    ASSERT_GT(line, 0);
    CRoElemArray startShape, endShape;
    CRoDtbRecord before;
    ASSERT_GE(set->Read(no, line, &before), 0);
    const int nStart = CRoConverter::ExpandElemTip(before, 0, &startShape);
    const int nEnd = CRoConverter::ExpandElemTip(before, 1, &endShape);
    ASSERT_GT(nStart, 0);
    ASSERT_GT(nEnd, 0);

    EXPECT_EQ(CRoConverter::ExpandElemTipWrite(set, no, c.group, c.kept.data(), static_cast<int>(c.kept.size())), 1);
    CRoDtbRecord after;
    ASSERT_GE(set->Read(no, line, &after), 0);
    int ts = -1, te = -1;
    after.GetTip(&ts, &te);
    EXPECT_EQ(ts, c.startLeft);
    EXPECT_EQ(te, c.endLeft);
    const StoreView v = Look(set, no);
    const int written = (c.startLeft == 0 ? nStart : 0) + (c.endLeft == 0 ? nEnd : 0);
    EXPECT_EQ(v.plain, 1 + written);
    if (c.group && written > 0) {
      EXPECT_EQ(v.nodes.count("BaseModule::Group::LineTipS"), c.startLeft == 0 ? 1u : 0u);
      ASSERT_EQ(v.nodes.count("BaseModule::Group::LineTipE"), 1u);
      EXPECT_EQ(v.childrenOf.at(v.nodes.at("BaseModule::Group::LineTipE")), nEnd);
    } else {
      EXPECT_TRUE(v.nodes.empty());
    }
  }
}

TEST(ExpandElemTipWrite, WriteTipFillsClosedFilledShapesInTheLineColour) {
  Sheet s;
  CRoDtbCtrl* set = s.fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoElemArray chain;
  const DtArc filled{{0, 0}, 2, 0, 360, static_cast<uint16_t>(DTARC_FULL | 0x12)};
  const DtArc open{{9, 0}, 2, 0, 360, DTARC_FULL};
  const DPoint at{4, 4};
  const CRoElem disc(&filled), ring(&open), dot(&at);
  chain.AddElem(disc);
  chain.AddElem(ring);
  chain.AddElem(dot);
  const LinAttr attr{2, 5, 0, 0, 0, 0};
  EXPECT_EQ(CRoConverter::WriteTip(set, no, 3, &attr, chain), 1);
  struct Seen {
    std::vector<int> fills, layers, types;
  } seen;
  set->LoopRead(
      no, 0,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        auto& seen = *reinterpret_cast<Seen*>(l);
        seen.types.push_back(r->GetEtype());
        seen.layers.push_back(r->GetLayNo());
        LinAttr a{};
        seen.fills.push_back(r->GetEtype() == DTB_ETYPE_ARC && r->GetLineAttr(&a) ? a.fill : -1);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&seen));
  ASSERT_EQ(seen.types.size(), 3u);
  EXPECT_EQ(seen.fills[0], 5) << "filled disc: fill colour = line colour";
  EXPECT_EQ(seen.fills[1], 0) << "an open ring keeps no fill";
  EXPECT_EQ(seen.types[2], DTB_ETYPE_POINT);
  for (int layer : seen.layers) EXPECT_EQ(layer, 3);
  EXPECT_EQ(CRoConverter::WriteTip(set, 99, 3, &attr, chain), 0) << "no such store";
}

}  // namespace dim_elemtip_test
