// A drawing that holds one record of every kind the property blocks show:
// plain elements, a text, attribute data, group and dimension nodes, placed
// parts (plain, styled and framed, a linked drawing), hatchings of every
// type, a picture, a union and curves (spline and NURBS). Records are written
// into the standard store and read back, so they belong to the drawing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../kernel/entities/tests/arrange_fixture.h"
#include "../kernel/entities/tests/hatch_fixture.h"
#include "../kernel/entities/tests/picture_fixture.h"
#include "database/RoUnionProc.h"
#include "entities/RoCurveRec.h"
#include "figure/RoExtraData.h"

namespace record_kinds {

struct Kind {
  std::string name;
  DWORD address;
};

class RecordKinds : public arrange_fixture::Drawing {
 public:
  RecordKinds() {
    // The drawing's image data, which picture records refer to.
    fig.GetExtraDataCtrl()->GetDataEx("CRoPicture");
    const LinAttr thin{2, 7, 1, 1, 2, 0};
    const LinAttr filled{3, 9, 2, 0, 0, 0x3005};
    const PntAttr dot{1, 4, 2};
    const DPoint p{15, 20};
    Keep("point", set->Write(std, 0, &p, &dot));
    const DtLine line{{15, 20}, {40, 25}};
    Keep("line", set->Write(std, 0, &line, &thin));
    const DtArc arc{{50, 50}, 10, 0, 90, 0x0011};
    Keep("arc", set->Write(std, 0, &arc, &filled));
    const DtEllipse ellipse{{80, 40}, 12, 6, 30, 0, 360, 0x0002};
    Keep("ellipse", set->Write(std, 0, &ellipse, &thin));
    std::vector<DPoint> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    DtPolyLine poly{4, pts.data(), 0x0003};
    Keep("polyline", set->Write(std, 0, &poly, &filled));
    ChrInfo chr{};
    chr.Height = 3.5, chr.Width = 3, chr.Space = 0.5, chr.Slope = 15, chr.Slant = 0, chr.LineSpace = 1;
    chr.Attr = ChrAttr{1, 6, 0, 1, 0, 0, 0};
    const DPoint at{5, 5};
    Keep("text", set->Write(std, 0, &at, &chr, "寸法 ABC"));
    CRoDtbRecord data;
    const char bytes[] = "attribute bytes";
    data.SetDtAttr(bytes, sizeof bytes);
    Keep("attribute", set->Write(std, data));
    CRoDtbRecord group;
    group.SetDtNode("BaseModule::Group::Unit::W");
    Keep("group", set->Write(std, group));
    CRoDtbRecord dimension;
    dimension.SetDtNode("BaseModule::Dimension::Linear");
    Keep("dimension", set->Write(std, dimension));
    const DWORD part = Define("BaseModule::Symbol::Bolt");
    Line(arrNo, {0, 0}, {20, 0});
    End(arrNo);
    Keep("symbol", Place(std, part, "BaseModule::Symbol::Bolt", {30, 40}, 30, {2, 3}));
    Keep("styled symbol", PlaceStyled(std, part, "BaseModule::Symbol::Bolt", {5, 6}, 3, 11));
    const CRoAreaElemArray frame = arrange_fixture::RectFrame(-5, -5, 25, 5, 1);
    Keep("framed symbol", Place(std, part, "BaseModule::Symbol::Bolt", {1, 2}, 0, {1, 1}, 0, &frame));
    const DWORD sheet = Define("BaseModule::Figure::Sheet");
    Line(arrNo, {0, 0}, {0, 20});
    End(arrNo);
    Keep("linked drawing", Place(std, sheet, "BaseModule::Figure::Sheet", {60, 10}));
    const auto square = hatch_fixture::Square(0, 0, 10, 10);
    Hatching("line hatching", hatch_fixture::LineBlock({square}), "BaseModule::Hatching::Line");
    Hatching("fill hatching", FillBlock(square), "BaseModule::Hatching::Fill");
    Hatching("four-style hatching", SxfBlock(square), "BaseModule::Hatching::Line2");
    Hatching("pattern hatching", PatternBlock(square, part), "BaseModule::Hatching::Pattern");
    CRoDtbRecord picture;
    std::vector<uint8_t> info = picture_fixture::InfoBlock(108, 110, 11, {3, 4}, 20, 10, 15, 1, 2);
    std::memset(&info[12], 0, 4);  // the record's own layer, as reading the information sets it
    picture_fixture::PictureRecord(picture, info, 0);
    Keep("picture", set->Write(std, picture));
    CRoDtbRecord unionRec;
    unionRec.SetDtNode("BaseModule::Union::Unit::U");
    _UnionExAttr u{};
    u.pen = -1, u.color = 4, u.lineStyle = -1, u.font = -1;
    unionRec.SetEntityProc("CRoUnionProc", &u, sizeof u);
    Keep("union", set->Write(std, unionRec));
    const DPoint cps[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    CRoCurveRec spline;
    spline.SetCurveAttr(4, cps, 0, 0x1, 2.5, nullptr);
    spline.MakePolyline();
    Keep("spline", set->Write(std, spline));
    const std::vector<uint8_t> nurbs = NurbsBlock();
    CRoCurveRec nurbsRec;
    nurbsRec.SetCurveAttr(4, cps, 2, 0, 1,
                          reinterpret_cast<const CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(nurbs.data()));
    nurbsRec.MakePolyline();
    Keep("nurbs", set->Write(std, nurbsRec));
  }

  // Every kind with its record number in the standard store.
  const std::vector<Kind>& Kinds() const { return kinds_; }
  DWORD Address(const std::string& name) const {
    for (const Kind& k : kinds_)
      if (k.name == name) return k.address;
    ADD_FAILURE() << "no record kind " << name;
    return 0;
  }
  CRoDtbRecord Get(const std::string& name) { return Rec(std, Address(name)); }

  // A solid fill (kind 0) of brush 2, transparency 40 over the loop.
  static std::vector<uint8_t> FillBlock(const std::vector<std::vector<uint8_t>>& loop) {
    hatch_fixture::Bytes x(0);
    x.b = hatch_fixture::LineBlock({loop});
    std::memset(&x.b[4 + 51], 0, 212);
    x.Put<uint32_t>(4, 0);
    x.Put<uint8_t>(4 + 55, 5);
    x.Put<uint16_t>(4 + 56, 12);
    x.Put<int32_t>(4 + 62, 2);
    x.Put<uint32_t>(4 + 66, 40);
    return x.b;
  }
  // Four-style lines (kind 3) with two styles.
  static std::vector<uint8_t> SxfBlock(const std::vector<std::vector<uint8_t>>& loop) {
    hatch_fixture::Bytes x(0);
    x.b = hatch_fixture::LineBlock({loop});
    std::memset(&x.b[4 + 51], 0, 212);
    x.Put<uint32_t>(4, 3);
    x.Put(4 + 55, DPoint{2, 3});
    x.Put<int32_t>(4 + 71, 2);
    for (int i = 0; i < 2; ++i) {
      const size_t at = 4 + 75 + 39 * i;
      x.Put<uint8_t>(at, static_cast<uint8_t>(1 + i));
      x.Put<double>(at + 7, 1.5 + i);
      x.Put<double>(at + 15, 30.0 * i);
      x.Put(at + 23, DPoint{0, 1.5 + i});
    }
    return x.b;
  }
  // A placed pattern (kind 2) of the definition at that address.
  static std::vector<uint8_t> PatternBlock(const std::vector<std::vector<uint8_t>>& loop, DWORD definition) {
    hatch_fixture::Bytes x(0);
    x.b = hatch_fixture::LineBlock({loop});
    std::memset(&x.b[4 + 51], 0, 212);
    x.Put<uint32_t>(4, 2);
    x.Put<uint8_t>(4 + 51, 1);  // own attributes
    x.Put<uint8_t>(4 + 55, 6);
    x.Put<uint32_t>(4 + 62, definition);
    x.Put(4 + 66, DPoint{1, 2});
    x.Put<double>(4 + 82, 10);
    x.Put(4 + 90, DPoint{2, 3});
    x.Put<double>(4 + 106, 5);
    x.Put<double>(4 + 122, 7);
    return x.b;
  }
  // A NURBS part: order 4, eight knots, no weights, no tangents.
  static std::vector<uint8_t> NurbsBlock() {
    std::vector<uint8_t> b(56 + 8 * 8, 0);
    const uint32_t size = static_cast<uint32_t>(b.size()), order = 4, knots = 8;
    std::memcpy(&b[0], &size, 4);
    std::memcpy(&b[4], "NRBS", 4);
    std::memcpy(&b[16], &order, 4);
    std::memcpy(&b[20], &knots, 4);
    for (int i = 0; i < 8; ++i) {
      const double v = i < 4 ? 0 : 1;
      std::memcpy(&b[56 + 8 * i], &v, 8);
    }
    return b;
  }

 private:
  void Keep(const char* name, long address) {
    EXPECT_GT(address, 0) << name;
    kinds_.push_back({name, static_cast<DWORD>(address)});
  }
  void Hatching(const char* name, const std::vector<uint8_t>& block, const char* node) {
    CRoDtbRecord r = hatch_fixture::NodeWith(block, node);
    Keep(name, set->Write(std, r));
  }

  std::vector<Kind> kinds_;
};

}  // namespace record_kinds
