// Tests kernel/database/RoDtbRecordObj.cpp, RoDtbRecordExAttr.cpp, RoDtbRecordElem.cpp, RoDtbRecordText.cpp.
// Record access through CRoDtbRecord: kinds and attributes, geometry, texts,
// ex-attributes, sub-ex-attributes, node types and the stored image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"

namespace dtb_access_test_detail {

// A record of each kind with its attributes set to known values.
void MakeKind(CRoDtbRecord& r, uint16_t etype) {
  switch (etype) {
    case DTB_ETYPE_POINT: {
      DPoint p{1, 2};
      r.SetDtPoint(&p);
      break;
    }
    case DTB_ETYPE_LINE: {
      DtLine l{{0, 0}, {10, 0}};
      r.SetDtLine(&l);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{{0, 0}, 5, 0, 90, 0};
      r.SetDtArc(&a);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{{0, 0}, 5, 3, 0, 0, 90, 0};
      r.SetDtEllipse(&e);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
      DtPolyLine pl{3, pts, 0};
      r.SetDtPolyLine(&pl);
      break;
    }
    case DTB_ETYPE_CHAR: {
      DPoint p{0, 0};
      ChrInfo info{};
      info.Height = 2.5;
      info.Width = 2.5;
      r.SetDtChar(&p, &info, 3);
      r.SetDtCharString("abc");
      break;
    }
    case DTB_ETYPE_ATTR: r.SetDtAttrString("data"); break;
    case DTB_ETYPE_NODE: r.SetDtNode("BaseModule::Group::g"); break;
  }
}

struct KindCase {
  uint16_t etype;
  bool pen;         // pen and colour
  bool pointStyle;
  bool lineAttr;    // line style, tips, line and element attributes
  bool fill;
};

class DtbAccessKind : public testing::TestWithParam<KindCase> {};

TEST_P(DtbAccessKind, AttributesAnswerOnlyForTheirKinds) {
  const KindCase& k = GetParam();
  CRoDtbRecord r(0u);
  MakeKind(r, k.etype);
  EXPECT_EQ(r.SetPen(7), k.pen ? 1 : 0);
  EXPECT_EQ(r.GetPen(), k.pen ? 7 : -1);
  EXPECT_EQ(r.SetColorNo(300), k.pen ? 1 : 0);
  EXPECT_EQ(r.GetColorNo(), k.pen ? 300 : -1);
  EXPECT_EQ(r.SetPointStyle(4), k.pointStyle ? 1 : 0);
  EXPECT_EQ(r.GetPointStyle(), k.pointStyle ? 4 : -1);
  EXPECT_EQ(r.SetLineStyle(5), k.lineAttr ? 1 : 0);
  EXPECT_EQ(r.GetLineStyle(), k.lineAttr ? 5 : -1);
  EXPECT_EQ(r.SetTip(1, 2), k.lineAttr ? 1 : 0);
  EXPECT_EQ(r.GetTips(), k.lineAttr ? 1 : -1);
  EXPECT_EQ(r.GetTipe(), k.lineAttr ? 2 : -1);
  EXPECT_EQ(r.SetFillNo(0x3123), k.fill ? 1 : 0);
  EXPECT_EQ(r.GetFillNo(), k.fill ? 0x3123 : -1);
  LinAttr la{};
  EXPECT_EQ(r.GetLineAttr(&la), k.lineAttr ? 1 : 0);
  PntAttr pa{};
  EXPECT_EQ(r.GetPointAttr(&pa), k.pointStyle ? 1 : 0);
  EXPECT_EQ(r.RefElemAttr() != nullptr, k.lineAttr);
  // The layer of an attribute record stays 0xFFFF.
  EXPECT_EQ(r.SetLayNo(5), 1);
  EXPECT_EQ(r.GetLayNo(), k.etype == DTB_ETYPE_ATTR ? 0xFFFF : 5);
}

INSTANTIATE_TEST_SUITE_P(DtbAccessKinds, DtbAccessKind,
                         testing::Values(KindCase{DTB_ETYPE_POINT, true, true, false, false},
                                         KindCase{DTB_ETYPE_LINE, true, false, true, false},
                                         KindCase{DTB_ETYPE_ARC, true, false, true, true},
                                         KindCase{DTB_ETYPE_ELLIPSE, true, false, true, true},
                                         KindCase{DTB_ETYPE_POLYLINE, true, false, true, true},
                                         KindCase{DTB_ETYPE_CHAR, true, false, false, false},
                                         KindCase{DTB_ETYPE_ATTR, false, false, false, false},
                                         KindCase{DTB_ETYPE_NODE, false, false, false, false}));

TEST(DtbAccess, FillWordHalvesAreSetApart) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_ARC);
  r.SetFillNo(0x5ABC);
  r.SetFillColorNo(0x0123);
  EXPECT_EQ(r.GetFillNo(), 0x5123);
  r.SetFillStyleNo(0xE);
  EXPECT_EQ(r.GetFillNo(), 0xE123);
  EXPECT_EQ(r.GetFillColorNo(), 0x123);
  EXPECT_EQ(r.GetFillStyleNo(), 0xE);
}

TEST(DtbAccess, CharacterAttributesLiveInTheSettings) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_CHAR);
  r.SetPen(9);
  r.SetColorNo(0x1234);
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(r.GetDtbRecordPtr());
  EXPECT_EQ(raw[104], 9);
  uint16_t colour;
  std::memcpy(&colour, raw + 105, 2);
  EXPECT_EQ(colour, 0x1234);
}

TEST(DtbAccess, GeometryGettersRefuseOtherKinds) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_LINE);
  DtLine l{};
  DPoint p{};
  DtArc a{};
  EXPECT_EQ(r.GetDtLine(&l), 1);
  EXPECT_EQ(l.end.x, 10.0);
  EXPECT_EQ(r.GetDtPoint(&p), 0);
  EXPECT_EQ(r.GetDtArc(&a), 0);
  EXPECT_EQ(r.RefDtArc(), nullptr);
  EXPECT_EQ(r.GetDtChar(nullptr, nullptr, nullptr), 0);
}

TEST(DtbAccess, NodeEtypeClearsNodeFields) {
  CRoDtbRecord r(0u);
  DtLine l{{1, 2}, {3, 4}};
  r.SetDtLine(&l);
  r.SetEtype(DTB_ETYPE_NODE);
  EXPECT_EQ(r.GetLinkChild(), 0u);
  EXPECT_EQ(r.GetLinkAttr(), 0u);
  EXPECT_EQ(r.GetDtNode(), nullptr);
  EXPECT_EQ(r.SetDtNode(""), 0);
  EXPECT_EQ(r.SetDtNode(nullptr), 0);
  ASSERT_EQ(r.SetDtNode("BaseModule::Union::u"), 1);
  EXPECT_STREQ(r.GetDtNode(), "BaseModule::Union::u");
  char* namePtr = r.GetDtbRecordPtr()->kind.node.name;
  uint8_t* stringData = r.GetDtbRecordPtr()->string.data;
  EXPECT_EQ(namePtr, reinterpret_cast<char*>(stringData));
}

struct SegmentCase {
  int closed;
  int index;
  int result;
  DPoint start;
  DPoint end;
};

TEST(DtbAccess, PolylineSegmentsCarryFirstAndClosingBits) {
  const SegmentCase cases[] = {
      {0, 0, 0x11, {0, 0}, {1, 0}}, {0, 1, 0x01, {1, 0}, {1, 1}}, {0, 2, 0, {}, {}},
      {1, 2, 0x21, {1, 1}, {0, 0}}, {1, 3, 0, {}, {}},            {1, -1, 0, {}, {}},
  };
  for (const SegmentCase& c : cases) {
    CRoDtbRecord r(0u);
    DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
    DtPolyLine pl{3, pts, static_cast<uint16_t>(c.closed ? DTPOLY_CLOSED : 0)};
    r.SetDtPolyLine(&pl);
    DtLine seg{};
    EXPECT_EQ(r.GetDtPolyLine(c.index, &seg), c.result) << c.closed << " " << c.index;
    if (c.result != 0) {
      EXPECT_EQ(seg.start.x, c.start.x);
      EXPECT_EQ(seg.end.y, c.end.y);
    }
  }
  // The only segment of an open two-point polyline is first and last.
  CRoDtbRecord two(0u);
  DPoint pts2[] = {{0, 0}, {2, 0}};
  DtPolyLine pl2{2, pts2, 0};
  two.SetDtPolyLine(&pl2);
  EXPECT_EQ(two.GetDtPolyLine(0, nullptr), 0x31);
}

TEST(DtbAccess, PolylineBoundsAndGrowth) {
  CRoDtbRecord r(0u);
  DPoint pts[] = {{3, -1}, {-2, 4}};
  DtPolyLine pl{2, pts, 0};
  ASSERT_EQ(r.SetDtPolyLine(&pl), 1);
  DtPolyLine view{};
  DRect b{};
  r.GetDtPolyLine(&view, &b);
  EXPECT_EQ(b.minX, -2);
  EXPECT_EQ(b.maxY, 4);
  EXPECT_NE(+view.points, pts);  // the record keeps its own copy
  for (int i = 0; i < 300; ++i) {
    DPoint p{static_cast<double>(i), 0};
    ASSERT_EQ(r.DtPolyLinePointAdd(&p), 1);
  }
  EXPECT_EQ(r.GetPolyLineCount(), 302);
  r.GetDtPolyLine(&view, nullptr);
  EXPECT_EQ(+view.points, +r.GetDtbRecordPtr()->pointBuffer.points);
  EXPECT_EQ(view.points[0].x, 3);
  EXPECT_EQ(view.points[301].x, 299);
  // The view never claims more points than the buffer holds.
  EXPECT_EQ(r.SetPolyLineCount(1000), 1);
  EXPECT_EQ(r.GetPolyLineCount(), 302);
  // An empty polyline keeps the empty bounds.
  CRoDtbRecord e(0u);
  DtPolyLine none{0, nullptr, 0};
  e.SetDtPolyLine(&none);
  e.GetDtPolyLine(&view, &b);
  EXPECT_EQ(b.minX, 1);
  EXPECT_EQ(b.maxX, -1);
}

// A point added to a polyline whose view was shortened follows the view's
// last point; the points cut off are not brought back.
TEST(DtbAccess, PointAddedBehindAShortenedView) {
  CRoDtbRecord r(0u);
  DPoint pts[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  DtPolyLine pl{5, pts, 0};
  ASSERT_EQ(r.SetDtPolyLine(&pl), 1);
  ASSERT_EQ(r.SetPolyLineCount(3), 1);
  const DPoint p{9, 9};
  ASSERT_EQ(r.DtPolyLinePointAdd(&p), 1);
  EXPECT_EQ(r.GetPolyLineCount(), 4);
  EXPECT_EQ(r.GetDtbRecordPtr()->pointBuffer.count, 4u);
  DtPolyLine view{};
  r.GetDtPolyLine(&view, nullptr);
  EXPECT_EQ(view.points[2].x, 2);
  EXPECT_EQ(view.points[3].x, 9);
  // SetPoint beyond the view appends the same way.
  ASSERT_EQ(r.SetPolyLineCount(2), 1);
  ASSERT_EQ(r.SetPoint(2, &p), 1);
  EXPECT_EQ(r.GetPolyLineCount(), 3);
  r.GetDtPolyLine(&view, nullptr);
  EXPECT_EQ(view.points[2].y, 9);
}

TEST(DtbAccess, FilledAreaOfTheGeometryKinds) {
  struct Case {
    const char* what;
    void (*make)(CRoDtbRecord&);
    int area;
  } cases[] = {
      {"filled arc", [](CRoDtbRecord& r) { DtArc a{{0, 0}, 1, 0, 360, DTARC_AREA}; r.SetDtArc(&a); }, 1},
      {"arc", [](CRoDtbRecord& r) { DtArc a{{0, 0}, 1, 0, 90, 0}; r.SetDtArc(&a); }, 0},
      {"filled ellipse",
       [](CRoDtbRecord& r) {
         DtEllipse e{};
         e.radius1 = 2;
         e.radius2 = 1;
         e.end = 360;
         e.flags = DTARC_AREA;
         r.SetDtEllipse(&e);
       },
       1},
      {"filled polyline",
       [](CRoDtbRecord& r) {
         DPoint p[] = {{0, 0}, {1, 0}, {0, 1}};
         DtPolyLine pl{3, p, DTPOLY_CLOSED | DTPOLY_AREA};
         r.SetDtPolyLine(&pl);
       },
       1},
      {"closed polyline",
       [](CRoDtbRecord& r) {
         DPoint p[] = {{0, 0}, {1, 0}, {0, 1}};
         DtPolyLine pl{3, p, DTPOLY_CLOSED};
         r.SetDtPolyLine(&pl);
       },
       0},
      {"line", [](CRoDtbRecord& r) { DtLine l{{0, 0}, {1, 1}}; r.SetDtLine(&l); }, 0},
      {"point", [](CRoDtbRecord& r) { DPoint p{1, 1}; r.SetDtPoint(&p); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoDtbRecord r(0u);
    c.make(r);
    EXPECT_EQ(r.IsArea(), c.area);
    EXPECT_EQ(r.IsFillElem(), c.area);
  }
}

TEST(DtbAccess, TextsOfCharactersAttributesAndNodes) {
  CRoDtbRecord r(0u);
  r.SetDtCharString("表示");
  CString s;
  ASSERT_EQ(r.GetDtCharString(&s), 1);
  EXPECT_STREQ(s.GetString(), "表示");
  DWORD len = 0;
  EXPECT_NE(r.GetDtCharString(&len), nullptr);
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(r.GetDtAttrString(&s), 0);

  const uint8_t blob[] = {1, 0, 2, 3};
  r.SetDtAttr(blob, sizeof blob);
  EXPECT_EQ(r.GetLayNo(), 0xFFFF);
  DWORD size = 0;
  const void* p = r.GetDtAttr(&size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::memcmp(p, blob, 4), 0);
  EXPECT_EQ(r.GetDtCharString(&s), 0);
}

TEST(DtbAccess, NodeTypesByPrefix) {
  struct Case {
    const char* name;
    int type;
  };
  const Case cases[] = {{"BaseModule::Group::a", 1},       {"BaseModule::Dimension::x", 2},
                        {"BaseModule::Symbol::", 3},        {"BaseModule::Hatching::h", 4},
                        {"BaseModule::Picture::p", 5},      {"BaseModule::Figure::f", 6},
                        {"BaseModule::Union::u", 7},        {"BaseModule::Other::o", -1},
                        {"Group::a", -1},                   {"basemodule::Group::a", -1},
                        {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(CRoDtbRecord::GetNodeType(c.name), c.type) << (c.name ? c.name : "null");
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeGrp("BaseModule::Group::a"), 19);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeDim("BaseModule::Dimension::Line"), 23);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeSym("BaseModule::Symbol::s"), 20);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeHat("BaseModule::Hatching::"), 22);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypePic("BaseModule::Picture::"), 21);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeFig("BaseModule::Figure::"), 20);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeUni("BaseModule::Union::"), 19);
  EXPECT_EQ(CRoDtbRecord::IsNodeTypeUni("BaseModule::Group::"), 0);

  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_LINE);
  EXPECT_EQ(r.GetNodeType(), -2);
  EXPECT_EQ(r.IsNodeTypeGrp(), 0);
  r.SetDtNode("BaseModule::Dimension::Line");
  EXPECT_EQ(r.GetNodeType(), 2);
  EXPECT_EQ(r.IsNodeTypeDim(), 1);
  EXPECT_EQ(r.GetFatherType(), -2);  // no store
}

TEST(DtbAccess, KindNamesFromTheStringTable) {
  EXPECT_STREQ(CRoDtbRecord::GetName(DTB_ETYPE_POINT, 0), "点");
  EXPECT_STREQ(CRoDtbRecord::GetName(DTB_ETYPE_ARC, 0), "円");
  EXPECT_STREQ(CRoDtbRecord::GetName(DTB_ETYPE_NODE, 7), "ユニオン");
  EXPECT_STREQ(CRoDtbRecord::GetName(DTB_ETYPE_NODE, -1), "ノード");
  EXPECT_EQ(CRoDtbRecord::GetName(0x40, 0), nullptr);
}

TEST(DtbAccess, ElementsConvertBothWays) {
  const DPoint pts[] = {{0, 0}, {2, 0}, {2, 1}};
  const DtArc arc{{1, 1}, 2, 10, 80, 0};
  const DtEllipse ell{{0, 0}, 3, 1, 30, 0, 360, DTARC_FULL};
  DtPolyLine pl{3, const_cast<DPoint*>(pts), DTPOLY_CLOSED};
  const DPoint pt{4, 5};
  const DtLine line{{0, 0}, {1, 2}};
  CRoElem elems[] = {CRoElem(&pt), CRoElem(&line), CRoElem(&arc), CRoElem(&ell), CRoElem(&pl)};
  const uint16_t etypes[] = {DTB_ETYPE_POINT, DTB_ETYPE_LINE, DTB_ETYPE_ARC, DTB_ETYPE_ELLIPSE, DTB_ETYPE_POLYLINE};
  const ElemAttr attr{3, 0x120, 4};
  for (int i = 0; i < 5; ++i) {
    CRoDtbRecord r(0u);
    ASSERT_EQ(r.SetElem(elems[i], &attr), 1) << i;
    EXPECT_EQ(r.GetEtype(), etypes[i]) << i;
    // Points carry no element attribute.
    EXPECT_EQ(r.GetPen(), i == 0 ? 0 : 3) << i;
    CRoElem back;
    ElemAttr out{};
    ASSERT_EQ(r.GetElem(&back, &out), 1) << i;
    EXPECT_EQ(back.GetType(), elems[i].GetType()) << i;
    EXPECT_TRUE(back == elems[i]) << i;
  }
  // A rectangle is a closed polyline, and only through the Dt forms.
  const DRect rect{0, 0, 4, 2};
  CRoElem box(&rect);
  CRoDtbRecord r(0u);
  EXPECT_EQ(r.SetElem(box), 0);
  MakeKind(r, DTB_ETYPE_ARC);
  r.SetTip(1, 2);
  r.SetFillNo(0x1234);
  ASSERT_EQ(r.SetDtElem(box, &attr), 1);
  EXPECT_EQ(r.IsPolyLineType(), 1);
  EXPECT_GE(r.GetPolyLineCount(), 4);
  EXPECT_EQ(r.GetTips(), 0);
  EXPECT_EQ(r.GetFillNo(), 0);
  CRoElem back;
  EXPECT_EQ(r.GetDtElem(&back), 1);
  EXPECT_EQ(back.GetType(), ROELEM_POLYLINE);
  // Characters, attributes and nodes are no elements.
  CRoDtbRecord c(0u);
  MakeKind(c, DTB_ETYPE_CHAR);
  EXPECT_EQ(c.GetElem(&back), 0);
  MakeKind(c, DTB_ETYPE_NODE);
  EXPECT_EQ(c.GetDtElem(&back), 0);
}

TEST(DtbAccess, DrawingTextConversions) {
  CRoDtbRecord r(0u);
  EXPECT_EQ(r.GetTextCodePage(0), -1);
  EXPECT_GT(r.GetTextCodePage(-2), 0);
  EXPECT_EQ(r.ToWideString("表示", 932, 0), std::u16string(u"表示"));
  EXPECT_STREQ(r.ToMBCSString(u"表示", 932, 0).GetString(), "表示");
  // A character the code page lacks travels as an escape.
  EXPECT_STREQ(r.ToMBCSString(u"a\uE041", 932, 0).GetString(), "a\\U+E041");
  EXPECT_EQ(r.ToWideString("a\\U+E041", 932, 0), std::u16string(u"a\uE041"));

  struct Case {
    const char* text;
    DWORD flags;
    int result;
  };
  const Case cases[] = {{"a\\U+E041", 0x1, 1},   {"a\\U+E041", 0x200, 0}, {"a\\U+E0FF", 0x200, 1},
                        {"a\\U+E100", 0x1, 0},   {"a\\U+E100", 0x801, 1}, {"a\\U+E041", 0x100, 1},
                        {"plain", 0x100, 0},        {"a\\U+E041", 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(r.IsToleranceText(c.text, c.flags), c.result) << c.text << " " << c.flags;
  // Without a text the record's own string is tested.
  r.SetDtCharString("x\\U+E0FE");
  EXPECT_EQ(r.IsToleranceText(nullptr, 0x200), 1);
}

// Ex-attributes ---------------------------------------------------------------

TEST(DtbAccess, ExAttrKeepsItsNameUntilCleared) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_LINE);
  const int b = 42;
  ASSERT_EQ(r.SetExAttr("B", &b, sizeof b), 1);
  const int a = 7;
  EXPECT_EQ(r.SetExAttr("A", &a, sizeof a), 0);
  int out = 0;
  EXPECT_EQ(r.GetExAttr("B", &out), 1);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(r.GetExAttr("A", &out), 0);
  r.ClearExAttr();
  EXPECT_EQ(r.IsExAttrEmpty(), 1);
  EXPECT_EQ(r.SetExAttr("A", &a, sizeof a), 1);
  DWORD size = 0;
  EXPECT_NE(r.GetExAttr("A", &size), nullptr);
  EXPECT_EQ(size, sizeof a);
}

TEST(DtbAccess, ProcedureDataAndPlainDataAreTold) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_NODE);
  const char data[] = "procdata";
  ASSERT_EQ(r.SetEntityProc("CRoUnionProc", data, sizeof data), 1);
  EXPECT_NE(r.GetCondition() & DTB_COND_PROCEDURE, 0u);
  CString name;
  EXPECT_EQ(r.GetEntityProcName(&name), 1);
  EXPECT_STREQ(name.GetString(), "CRoUnionProc");
  EXPECT_EQ(r.DelExAttr("CRoUnionProc"), 0);  // a procedure's data is no plain data
  // The same name as plain data keeps the data but drops the procedure.
  ASSERT_EQ(r.SetExAttr("CRoUnionProc", data, sizeof data), 1);
  EXPECT_EQ(r.GetCondition() & DTB_COND_PROCEDURE, 0u);
  EXPECT_EQ(r.GetEntityProcName(&name), 0);
  EXPECT_EQ(r.DelEntityProc("CRoUnionProc"), 0);
  EXPECT_EQ(r.DelExAttr("CRoUnionProc"), 1);
  EXPECT_EQ(r.GetExAttrSize(), 0u);
  // DelEntityProc also clears the curve bit.
  r.SetEntityProc("CRoCurveProc", data, sizeof data);
  r.ConditionON(DTB_COND_CURVE);
  EXPECT_EQ(r.DelEntityProc("CRoCurveProc"), 1);
  EXPECT_EQ(r.GetCondition() & (DTB_COND_CURVE | DTB_COND_PROCEDURE), 0u);
}

TEST(DtbAccess, FullLengthProcedureNameHasNoTerminator) {
  CRoDtbRecord r(0u);
  const std::string name32(32, 'N');
  ASSERT_EQ(r.SetEntityProc(name32.c_str(), nullptr, 0), 1);
  CString name;
  r.GetEntityProcName(&name);
  EXPECT_EQ(name.GetLength(), 32);
  EXPECT_EQ(r.ExAttrIdNameCompare(name32.c_str()), 1);
  EXPECT_EQ(r.ExAttrIdNameCompare((name32 + "X").c_str()), 1);  // compared over 32 bytes
}

TEST(DtbAccess, ExAttrObjectRoundTrip) {
  CRoDtbRecord r(0u);
  CStringArray in;
  in.Add("one");
  in.Add("二");
  ASSERT_EQ(r.SetExAttr("List", &in), 1);
  CStringArray out;
  EXPECT_EQ(r.GetExAttr("Other", &out), 0);
  ASSERT_EQ(r.GetExAttr("List", &out), 1);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_STREQ(out[1].GetString(), "二");
  // Bytes that hold no object give 0, not an exception.
  CRoDtbRecord bad(0u);
  const uint8_t junk[] = {0xFF, 0xFF, 0xFF};
  bad.SetExAttr("List", junk, sizeof junk);
  EXPECT_EQ(bad.GetExAttr("List", &out), 0);
}

// Sub-ex-attributes ------------------------------------------------------------

std::vector<std::string> Names(const CRoDtbRecord& r, int all) {
  CStringArray names;
  r.GetSubEntityProcName(&names, all);
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) v.emplace_back(names[i].GetString());
  return v;
}

TEST(DtbAccess, SubProceduresStandBeforePlainEntries) {
  CRoDtbRecord r(0u);
  const int x = 1;
  const double y = 2.0;
  r.SetSubExAttr("X", &x, sizeof x);
  r.SetSubExAttr("Y", &y, sizeof y);
  const char p[] = "pp";
  ASSERT_EQ(r.SetSubEntityProc("P", p, sizeof p), 1);
  EXPECT_EQ(Names(r, 0), (std::vector<std::string>{"P"}));
  EXPECT_EQ(Names(r, 1), (std::vector<std::string>{"P", "X", "Y"}));
  EXPECT_EQ(r.DelSubEntityProc("X"), 0);
  // A new size moves the entry to the end; the same size keeps its place.
  const int64_t x8 = 8;
  r.SetSubExAttr("X", &x8, sizeof x8);
  EXPECT_EQ(Names(r, 1), (std::vector<std::string>{"P", "Y", "X"}));
  const double y2 = 3.0;
  r.SetSubExAttr("Y", &y2, sizeof y2);
  EXPECT_EQ(Names(r, 1), (std::vector<std::string>{"P", "Y", "X"}));
  double yOut = 0;
  EXPECT_EQ(r.GetSubExAttr("Y", &yOut), 1);
  EXPECT_EQ(yOut, 3.0);
  EXPECT_EQ(r.GetSubExAttrSize("X"), 8u);
  EXPECT_EQ(r.DelSubEntityProc("P"), 1);
  EXPECT_EQ(Names(r, 0), std::vector<std::string>{});
  EXPECT_EQ(r.DelSubExAttr("Q"), 0);
  EXPECT_EQ(r.DelSubExAttr("X"), 1);
  EXPECT_EQ(+r.GetDtbRecordPtr()->subExAttr.length, 40u + sizeof y2);
  r.ClearSubExAttr();
  EXPECT_EQ(r.IsSubExAttrEmpty(), 1);
  EXPECT_EQ(r.FindSubExAttr("Y"), nullptr);
}

TEST(DtbAccess, DamagedSubExAttrListEndsTheSearch) {
  CRoDtbRecord r(0u);
  const int v = 5;
  r.SetSubExAttr("A", &v, sizeof v);
  r.SetSubExAttr("B", &v, sizeof v);
  // The first entry claims more data than the list holds.
  auto* head = reinterpret_cast<SubExAttrHead*>(r.GetDtbRecordPtr()->subExAttr.data);
  head->size = 100000;
  EXPECT_EQ(r.FindSubExAttr("B"), nullptr);
  EXPECT_EQ(Names(r, 1), std::vector<std::string>{"A"});
}

// Stored image ------------------------------------------------------------------

std::vector<uint8_t> Store(CRoDtbRecord& r) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    r.Serialize(ar);
    ar.Close();
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(f.GetLength()));
  f.SeekToBegin();
  f.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

void Load(CRoDtbRecord& r, std::vector<uint8_t> bytes) {
  CMemFile f(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  r.Serialize(ar);
}

TEST(DtbAccess, SerializeRoundTripKeepsEveryPart) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_CHAR);
  r.SetLayNo(12);
  const int d = 99;
  r.SetEntityProc("CRoSxfMarkerProc", &d, sizeof d);
  r.SetSubExAttr("S", &d, sizeof d);
  const std::vector<uint8_t> bytes = Store(r);
  uint32_t size;
  std::memcpy(&size, bytes.data(), 4);
  EXPECT_EQ(size, bytes.size() - 4);

  CRoDtbRecord back(0u);
  Load(back, bytes);
  CString s;
  back.GetDtCharString(&s);
  EXPECT_STREQ(s.GetString(), "abc");
  EXPECT_EQ(back.GetLayNo(), 12);
  CString proc;
  EXPECT_EQ(back.GetEntityProcName(&proc), 1);
  EXPECT_STREQ(proc.GetString(), "CRoSxfMarkerProc");
  int out = 0;
  EXPECT_EQ(back.GetExAttr("CRoSxfMarkerProc", &out), 1);
  EXPECT_EQ(out, 99);
  EXPECT_EQ(back.GetSubExAttrSize("S"), sizeof d);
}

// A record that does not own its buffers (made not to read texts or
// ex-attributes) loads without them: the loaded bytes go with the archive.
TEST(DtbAccess, LoadingIntoUnownedBuffersLeavesThoseParts) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_CHAR);
  const int d = 7;
  r.SetEntityProc("CRoSxfMarkerProc", &d, sizeof d);
  r.SetSubExAttr("S", &d, sizeof d);
  const std::vector<uint8_t> bytes = Store(r);

  CRoDtbRecord back(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  Load(back, bytes);
  const DtbRecord* rec = back.GetDtbRecordPtr();
  EXPECT_EQ(back.IsCharType(), 1);
  EXPECT_EQ(rec->string.data, nullptr);
  EXPECT_EQ(+rec->string.length, 0u);
  EXPECT_EQ(rec->exAttr.data, nullptr);
  EXPECT_EQ(rec->subExAttr.data, nullptr);
  // Stored again it carries no text rather than freed bytes.
  const std::vector<uint8_t> again = Store(back);
  EXPECT_EQ(again.size(), 4 + DTB_RECORD_IMAGE_SIZE);

  CRoDtbRecord node(DTB_INIT_NOSTRING);
  MakeKind(r, DTB_ETYPE_NODE);
  Load(node, Store(r));
  EXPECT_STREQ(node.GetDtbRecordPtr()->kind.node.name, "");
}

TEST(DtbAccess, TruncatedImageThrowsAndKeepsTheRecord) {
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_CHAR);
  std::vector<uint8_t> bytes = Store(r);
  bytes.resize(bytes.size() - 10);
  CRoDtbRecord target(0u);
  MakeKind(target, DTB_ETYPE_LINE);
  int cause = -1;
  try {
    Load(target, bytes);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  EXPECT_EQ(target.IsLineType(), 1);

  // A size of 0 leaves the record as it was.
  CRoDtbRecord same(0u);
  MakeKind(same, DTB_ETYPE_POINT);
  Load(same, std::vector<uint8_t>{0, 0, 0, 0});
  EXPECT_EQ(same.IsPointType(), 1);
}

TEST(DtbAccess, CopiesTakeTheBindingAndFullRecord) {
  CRoDtb store("STANDARD DTB");
  CRoDtbRecord r(0u);
  MakeKind(r, DTB_ETYPE_NODE);
  r.SetDtb(&store);
  r.SetElemNo(5);
  CRoDtbRecord copy(r);
  EXPECT_EQ(copy.GetDtb(), &store);
  EXPECT_EQ(copy.GetElemNo(), 5u);
  EXPECT_STREQ(copy.GetDtNode(), "BaseModule::Group::g");
  EXPECT_NE(+copy.GetDtbRecordPtr()->string.data, +r.GetDtbRecordPtr()->string.data);

  // A record that does not read texts keeps its own text on SetDtbRecord.
  CRoDtbRecord noText(DTB_INIT_NOSTRING);
  EXPECT_EQ(noText.SetDtbRecord(r.GetDtbRecordPtr()), 1);
  EXPECT_EQ(+noText.GetDtbRecordPtr()->string.length, 0u);

  // Attach works on the caller's record without copying it.
  DtbRecord raw{};
  CRoDtbRecord view;
  view.Attach(&raw);
  DtLine l{{0, 0}, {1, 1}};
  view.SetDtLine(&l);
  EXPECT_EQ(raw.etype, DTB_ETYPE_LINE);
  view.Detach();
  EXPECT_EQ(view.GetDtbRecordPtr()->etype, 0);
  view.Clear();
  EXPECT_EQ(view.GetDtb(), nullptr);
}

}  // namespace dtb_access_test_detail
