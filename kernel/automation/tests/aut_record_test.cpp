// Tests kernel/automation/AutRoDtbRecord.cpp, AutRoRecordViews.cpp,
// AutRoRecordValue.cpp and AutRoDtChar.cpp: record objects with their head,
// attribute-data, extended-attribute and node views, and the character and
// picture objects, as a client drives them through IDispatch, over a drawing
// holding one record of every kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DispatchClient.h"
#include "FuzzCorpus.h"
#include "RecordKinds.h"
#include "ScratchDir.h"
#include "automation/AutRoDtChar.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoRecordValue.h"
#include "database/RoUndoCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoImageFile.h"

int FuzzAutRecord(const uint8_t* data, size_t size);

namespace aut_record_test {

using testing_disp::DispClient;
using testing_disp::Var;

Var ByName(const char* name) { return Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }
Var RecordOf(const CRoDtbRecord& rec) { return Var::Taken(brask::aut::HandOut(new CAutRoDtbRecord(rec))); }
CAutRoDtbRecord* Rec(const Var& v) { return brask::aut::Arg<CAutRoDtbRecord>(v.Dispatch()); }
DtbRecord* Raw(const Var& v) { return Rec(v)->GetData()->GetDtbRecordPtr(); }
std::string TypeOf(const Var& v) {
  if (v.Dispatch() == nullptr) return "<null>";
  DispClient c(v.Dispatch());
  return c.Get("ObjTypeName").Text();
}

Var I4Array(const std::vector<LONG>& values, VARTYPE vt = VT_I4) {
  Var v;
  SAFEARRAY* sa = SafeArrayCreateVector(vt, 0, ULONG(values.size()));
  for (LONG i = 0; i < LONG(values.size()); ++i) {
    LONG x = values[size_t(i)];
    SafeArrayPutElement(sa, &i, &x);
  }
  v.v.vt = VARTYPE(VT_ARRAY | vt);
  v.v.parray = sa;
  return v;
}
// The bytes of an array result.
std::vector<uint8_t> BytesOf(const Var& v) {
  if ((v.v.vt & VT_ARRAY) == 0) return {};
  void* data = nullptr;
  SafeArrayAccessData(v.v.parray, &data);
  LONG lb = 0, ub = -1;
  SafeArrayGetLBound(v.v.parray, 1, &lb);
  SafeArrayGetUBound(v.v.parray, 1, &ub);
  const size_t n = size_t(ub - lb + 1) * SafeArrayGetElemsize(v.v.parray);
  std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
  SafeArrayUnaccessData(v.v.parray);
  return out;
}

// The drawing with every record kind; records are read as record objects.
struct RecordTest : ::testing::Test {
  std::unique_ptr<record_kinds::RecordKinds> drawing = std::make_unique<record_kinds::RecordKinds>();
  Var Read(const char* kind) { return RecordOf(drawing->Get(kind)); }
  CRoDtbRecord Stored(const char* kind) { return drawing->Get(kind); }
};

TEST(AutRecord, ScriptNamesAndMembersByNameAndById) {
  struct {
    const char* name;
    const char* member;
    DISPID id;
  } cases[] = {{"AutRoDtbRecord", "IsTopLevel", 12}, {"AutRoRecHead", "NextLink", 18},
               {"AutRoDtAttr", "SetBinaryData", 6}, {"AutRoExAttr", "SetSubDataEx", 13},
               {"AutRoDtNode", "LineStyle", 8},     {"AutRoDtChar", "Duplicate", 7},
               {"AutRoDtPicture", "SaveAs", 15}};
  for (const auto& k : cases) {
    Var obj = ByName(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient c(obj.Dispatch());
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    EXPECT_EQ(c.Id("ObjTypeName"), 1) << k.name;
    EXPECT_EQ(c.Id(k.member), k.id) << k.name << "." << k.member;
  }
  // By id: a fresh record is at the top level and holds no kind data.
  Var rec = ByName("AutRoDtbRecord");
  DispClient r(rec.Dispatch());
  EXPECT_EQ(r.Invoke(12, DISPATCH_METHOD).Long(), 1);
  EXPECT_EQ(r.Invoke(3, DISPATCH_PROPERTYGET).Dispatch(), nullptr);
  EXPECT_EQ(r.Invoke(4, DISPATCH_PROPERTYGET).Dispatch(), nullptr);
}

TEST_F(RecordTest, DataAndAttrAnswerTheViewOfEveryKind) {
  struct {
    const char* kind;
    const char* data;
    const char* attr;
  } cases[] = {
      {"point", "AutRoDtPoint", "AutRoPntAttr"},       {"line", "AutRoDtLine", "AutRoLineAttr"},
      {"arc", "AutRoDtArc", "AutRoLineAttr"},          {"ellipse", "AutRoDtEllipse", "AutRoLineAttr"},
      {"polyline", "AutRoDtPolyline", "AutRoLineAttr"}, {"spline", "AutRoDtSpline", "AutRoLineAttr"},
      {"nurbs", "AutRoDtSpline", "AutRoLineAttr"},     {"text", "AutRoDtChar", "AutRoChrInfo"},
      {"attribute", "AutRoDtAttr", "<null>"},          {"group", "AutRoDtNode", "<null>"},
      {"dimension", "AutRoDtNode", "<null>"},          {"symbol", "AutRoDtNode", "<null>"},
      {"linked drawing", "AutRoDtNode", "<null>"},     {"union", "AutRoDtNode", "<null>"},
      {"picture", "AutRoDtPicture", "<null>"},        {"line hatching", "AutRoDtHatching", "<null>"},
      {"fill hatching", "AutRoDtHatching", "<null>"},  {"pattern hatching", "AutRoDtHatching", "<null>"},
  };
  for (const auto& k : cases) {
    Var rec = Read(k.kind);
    DispClient r(rec.Dispatch());
    EXPECT_EQ(TypeOf(r.Get("Data")), k.data) << k.kind;
    EXPECT_EQ(TypeOf(r.Get("Attr")), k.attr) << k.kind;
    EXPECT_EQ(TypeOf(r.Get("Head")), "AutRoRecHead");
    EXPECT_EQ(TypeOf(r.Get("ExAttr")), "AutRoExAttr");
  }
  // Node kinds as the node object reads them.
  struct {
    const char* kind;
    LONG type;
    const char* name;
  } nodes[] = {{"group", 1, "Unit::W"},       {"dimension", 2, "Linear"},
               {"symbol", 3, "Bolt"},         {"linked drawing", 6, "Sheet"},
               {"union", 7, "Unit::U"}};
  for (const auto& n : nodes) {
    Var rec = Read(n.kind);
    Var data = DispClient(rec.Dispatch()).Get("Data");
    DispClient node(data.Dispatch());
    EXPECT_EQ(node.Get("Type").Long(), n.type) << n.kind;
    EXPECT_EQ(node.Get("Name").Text(), n.name) << n.kind;
  }
}

TEST_F(RecordTest, ViewsChangeTheCopyAndAnUpdateReplacesTheStoredRecord) {
  const DWORD at = drawing->Address("line");
  Var rec = Read("line");
  DispClient r(rec.Dispatch());
  Var line = r.Get("Data");
  Var start = DispClient(line.Dispatch()).Get("Start");
  DispClient s(start.Dispatch());
  EXPECT_DOUBLE_EQ(s.Get("x").Double(), 15.0);
  EXPECT_EQ(s.Put("x", Var(99.0)), S_OK);
  EXPECT_DOUBLE_EQ(Raw(rec)->kind.line.line.start.x, 99.0);
  EXPECT_DOUBLE_EQ(Stored("line").GetDtbRecordPtr()->kind.line.line.start.x, 15.0);  // not written yet
  // A second view sees the change; the attributes change in place.
  Var again = r.Get("Data");
  EXPECT_DOUBLE_EQ(DispClient(Var(DispClient(again.Dispatch()).Get("Start")).Dispatch()).Get("x").Double(), 99.0);
  Var attr = r.Get("Attr");
  EXPECT_EQ(DispClient(attr.Dispatch()).Put("ColorNo", Var(LONG(12))), S_OK);
  ASSERT_GT(drawing->set->Update(drawing->std, at, *Rec(rec)->GetData()), 0);
  const CRoDtbRecord stored = Stored("line");
  EXPECT_DOUBLE_EQ(stored.GetDtbRecordPtr()->kind.line.line.start.x, 99.0);
  EXPECT_EQ(stored.GetColorNo(), 12);
  // Points of every kind reach the record.
  Var pt = Read("point");
  Var ptData = DispClient(pt.Dispatch()).Get("Data");
  DispClient(ptData.Dispatch()).Put("y", Var(7.5));
  EXPECT_DOUBLE_EQ(Raw(pt)->kind.point.point.y, 7.5);
  Var arc = Read("arc");
  Var arcData = DispClient(arc.Dispatch()).Get("Data");
  Var center = DispClient(arcData.Dispatch()).Get("Center");
  DispClient(center.Dispatch()).Put("x", Var(-3.0));
  DispClient(arcData.Dispatch()).Put("R", Var(4.0));
  EXPECT_DOUBLE_EQ(Raw(arc)->kind.arc.arc.center.x, -3.0);
  EXPECT_DOUBLE_EQ(Raw(arc)->kind.arc.arc.radius, 4.0);
  Var text = Read("text");
  Var chr = DispClient(text.Dispatch()).Get("Data");
  Var base = DispClient(chr.Dispatch()).Get("Base");
  DispClient(base.Dispatch()).Put("x", Var(8.0));
  EXPECT_DOUBLE_EQ(Raw(text)->kind.chr.point.x, 8.0);
}

TEST_F(RecordTest, AViewWritesOnlyWhatItChangedAfterTheRecordChangedOtherwise) {
  Var rec = Read("line");
  DispClient r(rec.Dispatch());
  Var line = r.Get("Data");
  Var end = DispClient(line.Dispatch()).Get("End");
  Var other = ByName("AutRoDtLine");
  DispClient o(other.Dispatch());
  Var oStart = o.Get("Start");
  DispClient(oStart.Dispatch()).Put("x", Var(1.0));
  ASSERT_EQ(r.Call("SetData", {other}).Long(), 1);
  DispClient(end.Dispatch()).Put("y", Var(66.0));
  const DtLine now = Raw(rec)->kind.line.line;
  EXPECT_DOUBLE_EQ(now.start.x, 1.0);  // the SetData stands
  EXPECT_DOUBLE_EQ(now.end.y, 66.0);   // and the view's write joins it
  // A view of a record that became another kind writes nothing into it.
  Var pt = ByName("AutRoDtPoint");
  ASSERT_EQ(r.Call("SetData", {pt}).Long(), 1);
  DispClient(end.Dispatch()).Put("x", Var(5.0));
  EXPECT_EQ(+Raw(rec)->etype, DTB_ETYPE_POINT);
  EXPECT_DOUBLE_EQ(Raw(rec)->kind.point.point.x, 0.0);
}

TEST_F(RecordTest, AnEditOfTwoRecordsInOneUndoBlockIsUndoneWhole) {
  CRoUndoCtrl* undo = drawing->fig.GetUndoCtrl();
  drawing->set->EndUndoBlock(nullptr);
  const int blocks = undo->GetBlockCount();
  Var store = Var::Taken(brask::aut::HandOut(new CAutRoDtbCtrl(drawing->set)));
  DispClient s(store.Dispatch());
  ASSERT_EQ(s.Call("StartUndoBlock", {Var("script")}).Long(), 1);
  for (const char* kind : {"line", "point"}) {
    const LONG at = LONG(drawing->Address(kind));
    Var rec = s.Call("ReadRecord", {Var(LONG(drawing->std)), Var(at)});
    ASSERT_EQ(TypeOf(rec), "AutRoDtbRecord");
    Var head = DispClient(rec.Dispatch()).Get("Head");
    DispClient(head.Dispatch()).Put("LayNo", Var(LONG(9)));
    EXPECT_GT(s.Call("UpdateRecord", {Var(LONG(drawing->std)), Var(at), rec}).Long(), 0) << kind;
  }
  ASSERT_EQ(s.Call("EndUndoBlock").Long(), 1);
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_EQ(Stored("line").GetLayNo(), 9);
  EXPECT_EQ(Stored("point").GetLayNo(), 9);
  ASSERT_GT(undo->DoUndo(), 0);
  EXPECT_EQ(Stored("line").GetLayNo(), 0);
  EXPECT_EQ(Stored("point").GetLayNo(), 0);
}

TEST_F(RecordTest, TheHeadShowsAndCopiesTheRecordHead) {
  Var rec = Read("point");
  Var headV = DispClient(rec.Dispatch()).Get("Head");
  DispClient head(headV.Dispatch());
  EXPECT_EQ(head.Get("DtbNo").Long(), drawing->std);
  EXPECT_EQ(head.Get("ElemNo").Long(), LONG(drawing->Address("point")));
  EXPECT_EQ(head.Get("Etype").Long(), DTB_ETYPE_POINT);
  EXPECT_EQ(head.Get("Level").Long(), 0);
  EXPECT_EQ(head.Get("LinkChildNo").Long(), 0);
  Var fig = head.Get("roFig");
  ASSERT_EQ(TypeOf(fig), "AutRoFig");
  EXPECT_EQ(brask::aut::Arg<CAutRoFig>(fig.Dispatch())->pGetData(), &drawing->fig);
  // SetHead copies the 24 head bytes from condition to the next link.
  Var other = ByName("AutRoDtbRecord");
  DispClient o(other.Dispatch());
  Var oHead = o.Get("Head");
  DispClient(oHead.Dispatch()).Put("Condition", Var(LONG(0x40002)));
  DispClient(oHead.Dispatch()).Put("LayNo", Var(LONG(5)));
  DispClient(oHead.Dispatch()).Put("Etype", Var(LONG(DTB_ETYPE_POINT)));
  EXPECT_EQ(DispClient(rec.Dispatch()).Call("SetHead", {oHead}).Long(), 1);
  EXPECT_EQ(+Raw(rec)->condition, 0x40002u);
  EXPECT_EQ(+Raw(rec)->layer, 5);
  EXPECT_EQ(DispClient(rec.Dispatch()).Call("IsNoDisp").Long(), 1);
  EXPECT_EQ(DispClient(rec.Dispatch()).Call("SetHead", {headV}).Long(), 1);  // its own head
  EXPECT_EQ(DispClient(rec.Dispatch()).Call("SetHead", {other}).Long(), 0);  // no head object
  // A raw change of type keeps the kind's pointers inside the record.
  Var poly = Read("polyline");
  Var polyHead = DispClient(poly.Dispatch()).Get("Head");
  DispClient(polyHead.Dispatch()).Put("Etype", Var(LONG(DTB_ETYPE_LINE)));
  DispClient(polyHead.Dispatch()).Put("Etype", Var(LONG(DTB_ETYPE_POLYLINE)));
  Var pl = DispClient(poly.Dispatch()).Get("Data");
  EXPECT_EQ(DispClient(pl.Dispatch()).Get("Count").Long(), 4);
  // A record object made by name belongs to no store.
  EXPECT_EQ(DispClient(oHead.Dispatch()).Get("DtbNo").Long(), -1);
}

TEST(AutDtAttr, GetDataReadsInsideTheBlockOnly) {
  Var obj = ByName("AutRoDtAttr");
  DispClient a(obj.Dispatch());
  const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 'a', 'b', 0, 'c', 0xFF, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  std::vector<LONG> values(bytes, bytes + sizeof bytes);
  ASSERT_EQ(a.Call("SetBinaryData", {I4Array(values, VT_UI1)}).Long(), 1);
  ASSERT_EQ(a.Get("Length").Long(), 16);
  struct {
    LONG type, start, length;
    VARTYPE vt;
    double value;
  } cases[] = {
      {2, 0, 0, VT_I2, 0x1234},     {18, 0, 0, VT_I2, 0x1234},       {3, 0, 0, VT_I4, 0x56781234},
      {19, 0, 0, VT_I4, 0x56781234}, {16, 8, 0, VT_I1, -1},           {5, 8, 0, VT_R8, 1.0 + 0xFF * 0},
      {3, 14, 0, VT_EMPTY, 0},      {5, 9, 0, VT_EMPTY, 0},          {2, 15, 0, VT_EMPTY, 0},
      {2, 16, 0, VT_EMPTY, 0},      {2, -1, 0, VT_EMPTY, 0},         {7, 0, 0, VT_EMPTY, 0},
  };
  for (const auto& k : cases) {
    Var r = a.Call("GetData", {Var(k.type), Var(k.start), Var(k.length)});
    EXPECT_EQ(r.v.vt, k.vt) << k.type << " at " << k.start;
    if (k.vt == VT_I2) {
      EXPECT_EQ(r.v.iVal, SHORT(k.value));
    } else if (k.vt == VT_I4) {
      EXPECT_EQ(r.v.lVal, LONG(k.value));
    } else if (k.vt == VT_I1) {
      EXPECT_EQ(r.v.cVal, CHAR(k.value));
    }
  }
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(4)), Var(LONG(0))}).Text(), "ab");
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(4)), Var(LONG(1))}).Text(), "a");
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(7)), Var(LONG(1))}).Text(), "c");
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(9)), Var(LONG(99))}).Text(), "");
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(0))}).Text(), "4\x12xVab");
  // The extended attribute block answers 18 and 19 with nothing.
  Var ex = ByName("AutRoExAttr");
  DispClient e(ex.Dispatch());
  ASSERT_EQ(e.Call("SetBinaryData", {I4Array(values, VT_UI1)}).Long(), 1);
  EXPECT_EQ(e.Call("GetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(0))}).Long(), 0x56781234);
  EXPECT_EQ(e.Call("GetData", {Var(LONG(19)), Var(LONG(0)), Var(LONG(0))}).v.vt, VT_EMPTY);
  EXPECT_EQ(e.Call("GetData", {Var(LONG(5)), Var(LONG(12)), Var(LONG(0))}).v.vt, VT_EMPTY);
}

TEST(AutDtAttr, SetDataWritesGrowsAndRefusesWithoutLoss) {
  Var obj = ByName("AutRoDtAttr");
  DispClient a(obj.Dispatch());
  auto* w = brask::aut::Arg<CAutRoDtAttr>(obj.Dispatch());
  auto block = [&] {
    DWORD n = 0;
    const uint8_t* p = w->GetBlock(&n);
    return std::vector<uint8_t>(p, p + n);
  };
  EXPECT_EQ(a.Call("SetData", {Var(LONG(3)), Var(LONG(2)), Var(LONG(0x01020304))}).Long(), 1);
  EXPECT_EQ(block(), (std::vector<uint8_t>{0, 0, 4, 3, 2, 1}));
  EXPECT_EQ(a.Call("SetData", {Var(LONG(0)), Var(LONG(-1)), Var("xy")}).Long(), 1);  // appended with its zero
  EXPECT_EQ(block(), (std::vector<uint8_t>{0, 0, 4, 3, 2, 1, 'x', 'y', 0}));
  EXPECT_EQ(a.Call("SetData", {Var(LONG(VT_I1)), Var(LONG(8)), Var(LONG(-2))}).Long(), 1);  // the last byte
  EXPECT_EQ(block().size(), 9u);
  EXPECT_EQ(block()[8], 0xFE);
  EXPECT_EQ(a.Call("SetData", {Var(LONG(2)), Var(LONG(0)), Var("513")}).Long(), 1);  // converted
  EXPECT_EQ(block()[0], 1);
  EXPECT_EQ(block()[1], 2);
  // Refused: a type without a width, a text for a string slot that is no
  // string, a start the block cannot reach; nothing changes.
  const std::vector<uint8_t> before = block();
  EXPECT_EQ(a.Call("SetData", {Var(LONG(9)), Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(a.Call("SetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(a.Call("SetData", {Var(LONG(5)), Var(LONG(0x7FFFFFF0)), Var(1.0)}).Long(), 0);
  a.Call("SetData", {Var(LONG(3)), Var(LONG(0)), Var("abc")});  // cannot be converted
  EXPECT_EQ(a.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(block(), before);
  // Length grows with zeros and shrinks.
  EXPECT_EQ(a.Put("Length", Var(LONG(12))), S_OK);
  EXPECT_EQ(block(), (std::vector<uint8_t>{1, 2, 4, 3, 2, 1, 'x', 'y', 0xFE, 0, 0, 0}));
  a.Put("Length", Var(LONG(2)));
  a.Put("Length", Var(LONG(4)));
  EXPECT_EQ(block(), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_EQ(BytesOf(a.Call("GetBinaryData")), block());
  EXPECT_EQ(a.Call("SetBinaryData", {Var("text")}).Long(), 0);
  EXPECT_EQ(a.Call("SetBinaryData", {I4Array({7, 8})}).Long(), 1);
  EXPECT_EQ(block(), (std::vector<uint8_t>{7, 0, 0, 0, 8, 0, 0, 0}));
  a.Put("Length", Var(LONG(0)));
  EXPECT_EQ(a.Call("GetBinaryData").v.vt, VT_EMPTY);
}

TEST_F(RecordTest, AttributeDataOnARecord) {
  Var rec = Read("attribute");
  Var data = DispClient(rec.Dispatch()).Get("Data");
  DispClient a(data.Dispatch());
  EXPECT_EQ(a.Get("Length").Long(), LONG(sizeof "attribute bytes"));
  EXPECT_EQ(a.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(0))}).Text(), "attribute bytes");
  // On a record of another kind the block is empty until a write makes the
  // record attribute data.
  Var pt = Read("point");
  Var attrOnPoint = Var::Taken(brask::aut::HandOut(new CAutRoDtAttr(Rec(pt))));
  DispClient p(attrOnPoint.Dispatch());
  EXPECT_EQ(p.Get("Length").Long(), 0);
  EXPECT_EQ(p.Call("SetData", {Var(LONG(3)), Var(LONG(4)), Var(LONG(7))}).Long(), 1);
  EXPECT_EQ(+Raw(pt)->etype, DTB_ETYPE_ATTR);
  EXPECT_EQ(+Raw(pt)->layer, 0xFFFF);
  EXPECT_EQ(p.Get("Length").Long(), 8);
  // SetData of the record takes the attribute object's block.
  Var fresh = ByName("AutRoDtbRecord");
  EXPECT_EQ(DispClient(fresh.Dispatch()).Call("SetData", {data}).Long(), 1);
  EXPECT_EQ(+Raw(fresh)->etype, DTB_ETYPE_ATTR);
  EXPECT_STREQ(reinterpret_cast<const char*>(Raw(fresh)->string.data), "attribute bytes");
}

TEST(AutExAttr, TypedSubBlocksRoundTripByteForByte) {
  Var obj = ByName("AutRoExAttr");
  DispClient e(obj.Dispatch());
  CRoDtbRecord* rec = brask::aut::Arg<CAutRoExAttr>(obj.Dispatch())->GetRecord();
  Var bstr("寸法");
  struct {
    const char* name;
    Var value;
    VARTYPE vt;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short", Var::I2(-2), VT_I2, {0xFE, 0xFF}},
      {"long", Var(LONG(0x01020304)), VT_I4, {4, 3, 2, 1}},
      {"real", Var(0.5), VT_R8, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
      {"bool", Var::Bool(true), VT_BOOL, {0xFF, 0xFF}},
      {"text", bstr, VT_BSTR, {0xF8, 0x5B, 0xD5, 0x6C}},  // UTF-16 of the two characters
      {"array", I4Array({1, -1}), VARTYPE(VT_ARRAY | VT_I4), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& k : cases) {
    ASSERT_EQ(e.Call("SetSubData", {Var(k.name), k.value}).Long(), 1) << k.name;
    DWORD size = 0;
    const auto* d = static_cast<const uint8_t*>(rec->GetSubExAttr(k.name, &size));
    ASSERT_NE(d, nullptr);
    std::vector<uint8_t> expected = {'T', 'Q', 'L', 'W', uint8_t(k.vt), uint8_t(k.vt >> 8), 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), k.bytes.begin(), k.bytes.end());
    EXPECT_EQ(std::vector<uint8_t>(d, d + size), expected) << k.name;
    Var back = e.Call("GetSubData", {Var(k.name)});
    if (k.vt & VT_ARRAY) {
      EXPECT_EQ(back.v.vt, VT_ARRAY | VT_I1);
      EXPECT_EQ(BytesOf(back), k.bytes);
    } else {
      EXPECT_EQ(back.v.vt, k.vt) << k.name;
    }
  }
  EXPECT_EQ(e.Call("GetSubData", {Var("long")}).Long(), 0x01020304);
  EXPECT_EQ(e.Call("GetSubData", {Var("text")}).Text(), "寸法");
  EXPECT_DOUBLE_EQ(e.Call("GetSubData", {Var("real")}).Double(), 0.5);
  // Raw reads see the header.
  EXPECT_EQ(e.Call("GetSubDataEx", {Var("long"), Var(LONG(3))}).Long(), 0x574C5154);
  EXPECT_EQ(e.Call("IsSubData", {Var("long")}).Long(), 1);
  EXPECT_EQ(e.Call("DeleteSubData", {Var("long")}).Long(), 1);
  EXPECT_EQ(e.Call("IsSubData", {Var("long")}).Long(), 0);
  EXPECT_EQ(e.Call("DeleteSubData", {Var("long")}).Long(), 0);
  // Refused: an empty text or array, a value of no width.
  EXPECT_EQ(e.Call("SetSubData", {Var("empty"), Var("")}).Long(), 0);
  EXPECT_EQ(e.Call("SetSubData", {Var("none"), I4Array({})}).Long(), 0);
  EXPECT_EQ(e.Call("SetSubData", {Var("disp"), Var::Disp(obj.Dispatch())}).Long(), 0);
  Var texts;
  texts.v.vt = VARTYPE(VT_ARRAY | VT_BSTR);
  texts.v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);  // elements would be addresses
  EXPECT_EQ(e.Call("SetSubData", {Var("texts"), texts}).Long(), 0);
  EXPECT_EQ(e.Call("IsSubData", {Var("empty")}).Long(), 0);
  // A value passed by reference, as script engines pass variables.
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 77;
  Var byRef;
  byRef.v.vt = VARTYPE(VT_BYREF | VT_VARIANT);
  byRef.v.pvarVal = &inner;
  EXPECT_EQ(e.Call("SetSubData", {Var("ref"), byRef}).Long(), 1);
  EXPECT_EQ(e.Call("GetSubData", {Var("ref")}).Long(), 77);
  // Raw sub-blocks: one value from the start, bounded by the block.
  EXPECT_EQ(e.Call("SetSubDataEx", {Var("raw"), Var(LONG(0)), Var(2.25)}).Long(), 1);
  EXPECT_EQ(rec->GetSubExAttrSize("raw"), 8u);
  EXPECT_DOUBLE_EQ(e.Call("GetSubDataEx", {Var("raw"), Var(LONG(5))}).Double(), 2.25);
  EXPECT_EQ(e.Call("SetSubDataEx", {Var("raw"), Var(LONG(VT_R4)), Var(1.5)}).Long(), 1);
  EXPECT_EQ(rec->GetSubExAttrSize("raw"), 4u);
  EXPECT_EQ(e.Call("GetSubDataEx", {Var("raw"), Var(LONG(5))}).v.vt, VT_EMPTY);  // would pass the end
  EXPECT_EQ(e.Call("SetSubDataEx", {Var("str"), Var(LONG(8)), Var("ab")}).Long(), 1);
  EXPECT_EQ(rec->GetSubExAttrSize("str"), 3u);
  EXPECT_EQ(e.Call("GetSubDataEx", {Var("str"), Var(LONG(8))}).Text(), "ab");
  EXPECT_EQ(e.Call("SetSubDataEx", {Var("str"), Var(LONG(8)), Var(LONG(3))}).Long(), 0);
  EXPECT_EQ(e.Call("GetSubDataEx", {Var("missing"), Var(LONG(3))}).v.vt, VT_EMPTY);
}

TEST(AutExAttr, ForeignSubBlocksAreReadAsBytesAndNeverAsAddresses) {
  Var obj = ByName("AutRoExAttr");
  DispClient e(obj.Dispatch());
  CRoDtbRecord* rec = brask::aut::Arg<CAutRoExAttr>(obj.Dispatch())->GetRecord();
  const uint8_t plain[] = {1, 2, 3};
  rec->SetSubExAttr("plain", plain, sizeof plain);
  EXPECT_EQ(BytesOf(e.Call("GetSubData", {Var("plain")})), std::vector<uint8_t>(plain, plain + 3));
  struct {
    const char* name;
    uint32_t vt;
  } forged[] = {{"dispatch", VT_DISPATCH}, {"unknown", VT_UNKNOWN}, {"byref", VT_BYREF | VT_I4}, {"huge", 0x10003}};
  for (const auto& f : forged) {
    uint8_t block[20] = {'T', 'Q', 'L', 'W'};
    std::memcpy(block + 4, &f.vt, 4);
    std::memset(block + 12, 0x41, 8);
    rec->SetSubExAttr(f.name, block, sizeof block);
    EXPECT_EQ(e.Call("GetSubData", {Var(f.name)}).v.vt, VT_EMPTY) << f.name;
  }
  // A typed header cut short is plain bytes.
  const uint8_t shortTag[] = {'T', 'Q', 'L', 'W', 3};
  rec->SetSubExAttr("short", shortTag, sizeof shortTag);
  EXPECT_EQ(BytesOf(e.Call("GetSubData", {Var("short")})).size(), 5u);
}

TEST_F(RecordTest, ExtendedAttributesCopyWholeAndCurvesStayCurves) {
  for (const char* kind : {"spline", "nurbs", "line hatching", "four-style hatching", "union", "picture"}) {
    Var src = Read(kind);
    Var ex = DispClient(src.Dispatch()).Get("ExAttr");
    DispClient(ex.Dispatch()).Call("SetSubData", {Var("note"), Var(LONG(5))});
    Var dst = ByName("AutRoDtbRecord");
    ASSERT_EQ(DispClient(dst.Dispatch()).Call("SetExAttr", {ex}).Long(), 1) << kind;
    const DtbRecord* s = Raw(src);
    const DtbRecord* d = Raw(dst);
    EXPECT_EQ(std::memcmp(s->exAttrName, d->exAttrName, DTB_EXATTR_NAME_SIZE), 0) << kind;
    ASSERT_EQ(+s->exAttr.length, +d->exAttr.length) << kind;
    EXPECT_EQ(std::memcmp(s->exAttr.data, d->exAttr.data, s->exAttr.length), 0) << kind;
    ASSERT_EQ(+s->subExAttr.length, +d->subExAttr.length) << kind;
    EXPECT_EQ(std::memcmp(s->subExAttr.data, d->subExAttr.data, s->subExAttr.length), 0) << kind;
    EXPECT_EQ(+(d->condition & DTB_COND_PROCEDURE), +(s->condition & DTB_COND_PROCEDURE)) << kind;
  }
  // A curve's polyline made into another record keeps its curve block.
  Var spline = Read("spline");
  Var curve = DispClient(spline.Dispatch()).Get("Data");
  Var made = ByName("AutRoDtbRecord");
  ASSERT_EQ(DispClient(made.Dispatch()).Call("SetData", {curve}).Long(), 1);
  const DtbRecord* s = Raw(spline);
  const DtbRecord* m = Raw(made);
  EXPECT_EQ(+m->etype, DTB_ETYPE_POLYLINE);
  ASSERT_EQ(+s->exAttr.length, +m->exAttr.length);
  EXPECT_EQ(std::memcmp(s->exAttr.data, m->exAttr.data, s->exAttr.length), 0);
  EXPECT_EQ(TypeOf(DispClient(made.Dispatch()).Get("Data")), "AutRoDtSpline");
  // Name and length of the block.
  Var ex = DispClient(spline.Dispatch()).Get("ExAttr");
  DispClient e(ex.Dispatch());
  EXPECT_EQ(e.Get("Name").Text(), "CRoCurveProc");
  const LONG n = e.Get("Length").Long();
  e.Put("Length", Var(n + 4));
  EXPECT_EQ(std::memcmp(s->exAttr.data, Raw(made)->exAttr.data, size_t(n)), 0);  // bytes kept
  EXPECT_EQ(e.Call("GetData", {Var(LONG(3)), Var(n), Var(LONG(0))}).Long(), 0);
  e.Put("Name", Var(""));
  EXPECT_EQ(e.Get("Length").Long(), 0);
}

TEST_F(RecordTest, AHatchingClaimingMoreThanItsFourLineSetsIsDrawnWithFour) {
  const DWORD at = drawing->Address("four-style hatching");
  Var rec = Read("four-style hatching");
  Var ex = DispClient(rec.Dispatch()).Get("ExAttr");
  DispClient e(ex.Dispatch());
  constexpr LONG kLineCount = 4 + 71;  // the count of line sets in the hatching block
  ASSERT_EQ(e.Call("GetData", {Var(LONG(3)), Var(kLineCount), Var(LONG(0))}).Long(), 2);
  ASSERT_EQ(e.Call("SetData", {Var(LONG(3)), Var(kLineCount), Var(LONG(99))}).Long(), 1);
  ASSERT_GT(drawing->set->Update(drawing->std, at, *Rec(rec)->GetData()), 0);
  Var back = RecordOf(Stored("four-style hatching"));
  Var backEx = DispClient(back.Dispatch()).Get("ExAttr");
  EXPECT_EQ(DispClient(backEx.Dispatch()).Call("GetData", {Var(LONG(3)), Var(kLineCount), Var(LONG(0))}).Long(), 99);
  drawing->Render();  // reads the four slots there are, no more
  EXPECT_EQ(TypeOf(DispClient(back.Dispatch()).Get("Data")), "AutRoDtHatching");
}

TEST_F(RecordTest, NodeKindsAndNames) {
  Var rec = Read("group");
  Var nodeV = DispClient(rec.Dispatch()).Get("Data");
  DispClient node(nodeV.Dispatch());
  auto path = [&] { return brask::aut::NodePath(*Rec(rec)->GetData()); };
  // Kinds that a name cannot make (symbol, hatching, picture, figure) make a group.
  for (LONG t : {3, 4, 5, 6}) {
    EXPECT_EQ(node.Put("Type", Var(t)), S_OK);
    EXPECT_EQ(path(), "BaseModule::Group::Unit::W") << t;
    EXPECT_EQ(node.Get("Type").Long(), 1) << t;
  }
  EXPECT_EQ(node.Get("Pen").Long(), -1);  // a group has no union data
  node.Put("Type", Var(LONG(2)));
  EXPECT_EQ(path(), "BaseModule::Dimension::Unit::W");
  node.Put("Type", Var(LONG(7)));
  EXPECT_EQ(path(), "BaseModule::Union::Unit::W");
  EXPECT_EQ(node.Get("Pen").Long(), 0);
  EXPECT_EQ(node.Put("ColorNo", Var(LONG(6))), S_OK);
  EXPECT_EQ(node.Get("ColorNo").Long(), 6);
  node.Put("Type", Var(LONG(1)));
  EXPECT_EQ(path(), "BaseModule::Group::Unit::W");
  EXPECT_EQ(node.Get("ColorNo").Long(), -1);  // the union data went
  node.Put("Name", Var("Frame"));
  EXPECT_EQ(path(), "BaseModule::Group::Frame");
  EXPECT_EQ(node.Get("Name").Text(), "Frame");
  node.Put("ChildLink", Var(LONG(42)));
  EXPECT_EQ(+Raw(rec)->kind.node.child, 42u);
  // The union of the drawing: pen and line style none, colour 4.
  Var uni = Read("union");
  Var uniNode = DispClient(uni.Dispatch()).Get("Data");
  DispClient u(uniNode.Dispatch());
  EXPECT_EQ(u.Get("Pen").Long(), -1);
  EXPECT_EQ(u.Get("ColorNo").Long(), 4);
  EXPECT_EQ(u.Get("LineStyle").Long(), -1);
  // A node object by name; copied into a record by SetData.
  Var made = ByName("AutRoDtNode");
  DispClient mn(made.Dispatch());
  EXPECT_EQ(mn.Get("Type").Long(), -1);
  mn.Put("Type", Var(LONG(1)));
  mn.Put("Name", Var("N"));
  Var target = Read("point");
  EXPECT_EQ(DispClient(target.Dispatch()).Call("SetData", {made}).Long(), 1);
  EXPECT_EQ(brask::aut::NodePath(*Rec(target)->GetData()), "BaseModule::Group::N");
  EXPECT_EQ(DispClient(target.Dispatch()).Call("SetData", {uniNode}).Long(), 1);
  Var copied = DispClient(target.Dispatch()).Get("Data");
  EXPECT_EQ(DispClient(copied.Dispatch()).Get("ColorNo").Long(), 4);
  // A node view of a record that is no longer a node.
  ASSERT_EQ(DispClient(rec.Dispatch()).Call("SetData", {ByName("AutRoDtPoint")}).Long(), 1);
  EXPECT_EQ(node.Get("ChildLink").Long(), -1);
  EXPECT_EQ(node.Get("Type").Long(), -1);
  EXPECT_EQ(node.Get("Name").v.vt, VT_BSTR);
  EXPECT_EQ(node.Get("Name").Text(), "");
}

TEST_F(RecordTest, NodeTypeRebuildsThePathFromTheKind) {
  struct {
    const char* kind;  // the record the node object shows
    LONG first;        // a kind set before, 0 for none
    LONG type;
    const char* path;
    LONG answer;
  } cases[] = {
      {"dimension", 0, 3, "BaseModule::Group::Linear", 1},
      {"union", 0, 4, "BaseModule::Group::Unit::U", 1},
      {"group", 2, 5, "BaseModule::Group::Unit::W", 1},
      {"group", 7, 6, "BaseModule::Group::Unit::W", 1},
      {"group", 0, 9, "Unit::W", -1},
      // Asked for the kind it has, a symbol or a linked drawing stays what it is.
      {"symbol", 0, 3, "BaseModule::Symbol::Bolt", 3},
      {"linked drawing", 0, 6, "BaseModule::Figure::Sheet", 6},
  };
  for (const auto& k : cases) {
    Var rec = Read(k.kind);
    Var data = DispClient(rec.Dispatch()).Get("Data");
    DispClient node(data.Dispatch());
    if (k.first != 0) node.Put("Type", Var(k.first));
    EXPECT_EQ(node.Put("Type", Var(k.type)), S_OK) << k.kind << " " << k.type;
    EXPECT_EQ(brask::aut::NodePath(*Rec(rec)->GetData()), k.path) << k.kind << " " << k.type;
    EXPECT_EQ(node.Get("Type").Long(), k.answer) << k.kind << " " << k.type;
    if (k.type != 7) EXPECT_EQ(node.Get("Pen").Long(), -1) << k.kind << " " << k.type;
  }
  // A record that is no longer a node becomes one, links and name cleared first.
  Var rec = Read("group");
  Var data = DispClient(rec.Dispatch()).Get("Data");
  DispClient node(data.Dispatch());
  ASSERT_EQ(DispClient(rec.Dispatch()).Call("SetData", {ByName("AutRoDtPoint")}).Long(), 1);
  EXPECT_EQ(node.Put("Type", Var(LONG(4))), S_OK);
  EXPECT_EQ(brask::aut::NodePath(*Rec(rec)->GetData()), "BaseModule::Group::");
  EXPECT_EQ(node.Get("Type").Long(), 1);
  EXPECT_EQ(node.Get("ChildLink").Long(), 0);
  EXPECT_EQ(node.Get("AttrLink").Long(), 0);
}

TEST(AutRecord, SetDataAndSetAttrByTheObjectsClass) {
  Var rec = ByName("AutRoDtbRecord");
  DispClient r(rec.Dispatch());
  Var pt = ByName("AutRoDtPoint");
  DispClient(pt.Dispatch()).Put("x", Var(3.0));
  EXPECT_EQ(r.Call("SetData", {pt}).Long(), 1);
  EXPECT_EQ(+Raw(rec)->etype, DTB_ETYPE_POINT);
  EXPECT_EQ(r.Call("SetAttr", {ByName("AutRoPntAttr")}).Long(), 1);
  EXPECT_EQ(r.Call("SetAttr", {ByName("AutRoChrInfo")}).Long(), 0);
  EXPECT_EQ(r.Call("SetAttr", {ByName("AutRoLineAttr")}).Long(), 0);
  struct {
    const char* object;
    BOOL result;
    uint16_t etype;
  } cases[] = {{"AutRoDtLine", 1, DTB_ETYPE_LINE},      {"AutRoDtArc", 1, DTB_ETYPE_ARC},
               {"AutRoDtEllipse", 1, DTB_ETYPE_ELLIPSE}, {"AutRoDtPolyline", 1, DTB_ETYPE_POLYLINE},
               {"AutRoDtChar", 1, DTB_ETYPE_CHAR},      {"AutRoDtAttr", 1, DTB_ETYPE_ATTR},
               {"AutRoDtPicture", 0, DTB_ETYPE_ATTR},   {"AutRoCalc", 0, DTB_ETYPE_ATTR}};
  for (const auto& k : cases) {
    EXPECT_EQ(r.Call("SetData", {ByName(k.object)}).Long(), k.result) << k.object;
    EXPECT_EQ(+Raw(rec)->etype, k.etype) << k.object;
  }
  EXPECT_EQ(r.Call("SetData", {Var::Disp(nullptr)}).Long(), 0);
  Var chr = ByName("AutRoDtChar");
  DispClient c(chr.Dispatch());
  c.Put("Str", Var("文字"));
  c.Put("StyleNo", Var(LONG(0x12345)));
  EXPECT_EQ(r.Call("SetData", {chr}).Long(), 1);
  EXPECT_EQ(+Raw(rec)->charStyle, 0x2345);
  EXPECT_STREQ(reinterpret_cast<const char*>(Raw(rec)->string.data), "文字");
  EXPECT_EQ(r.Call("SetAttr", {ByName("AutRoChrInfo")}).Long(), 1);
  Var chrAttr = ByName("AutRoChrAttr");
  DispClient(chrAttr.Dispatch()).Put("ColorNo", Var(LONG(3)));
  EXPECT_EQ(r.Call("SetAttr", {chrAttr}).Long(), 1);
  EXPECT_EQ(+Raw(rec)->kind.chr.info.Attr.ColorNo, 3);
}

TEST_F(RecordTest, CharacterObjects) {
  // From a line record: no character part, until Str makes one.
  Var line = Read("line");
  Var onLine = Var::Taken(brask::aut::HandOut(new CAutRoDtChar(Rec(line))));
  DispClient c(onLine.Dispatch());
  EXPECT_EQ(c.Get("StyleNo").Long(), -1);
  EXPECT_EQ(c.Get("Base").Dispatch(), nullptr);
  EXPECT_EQ(c.Get("Info").Dispatch(), nullptr);
  EXPECT_EQ(c.Call("Duplicate").Dispatch(), nullptr);
  EXPECT_EQ(c.Get("Str").Text(), "");
  EXPECT_EQ(c.Call("SetInfo", {ByName("AutRoChrInfo")}).Long(), 0);
  c.Put("Str", Var("新"));
  EXPECT_EQ(+Raw(line)->etype, DTB_ETYPE_CHAR);
  EXPECT_EQ(c.Get("Str").Text(), "新");
  EXPECT_EQ(Stored("line").GetEtype(), DTB_ETYPE_LINE);  // the copy only
  // A text: settings replaced by SetInfo only; duplicates stay apart.
  Var text = Read("text");
  Var chr = DispClient(text.Dispatch()).Get("Data");
  DispClient t(chr.Dispatch());
  EXPECT_EQ(t.Get("Str").Text(), "寸法 ABC");
  Var info = t.Get("Info");
  EXPECT_DOUBLE_EQ(DispClient(info.Dispatch()).Get("Height").Double(), 3.5);
  Var newInfo = ByName("AutRoChrInfo");
  DispClient(newInfo.Dispatch()).Put("Height", Var(9.0));
  t.Put("Info", newInfo);
  EXPECT_DOUBLE_EQ(Raw(text)->kind.chr.info.Height, 3.5);
  EXPECT_EQ(t.Call("SetInfo", {newInfo}).Long(), 1);
  EXPECT_DOUBLE_EQ(Raw(text)->kind.chr.info.Height, 9.0);
  Var dup = t.Call("Duplicate");
  DispClient d(dup.Dispatch());
  d.Put("Str", Var("x"));
  Var dupBase = d.Get("Base");
  DispClient(dupBase.Dispatch()).Put("x", Var(100.0));
  EXPECT_EQ(t.Get("Str").Text(), "寸法 ABC");
  EXPECT_DOUBLE_EQ(Raw(text)->kind.chr.point.x, 5.0);
  EXPECT_DOUBLE_EQ(DispClient(dupBase.Dispatch()).Get("x").Double(), 100.0);
}

// A 3 x 2 bitmap written as a BMP file.
std::string WriteBitmap(const std::filesystem::path& dir) {
  HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
  const std::string path = (dir / "pic.bmp").string();
  EXPECT_EQ(roImageWriteFile(bm, path.c_str()), 0);
  DeleteObject(bm);
  return path;
}

TEST_F(RecordTest, PictureObjects) {
  Var rec = Read("picture");
  Var pict = DispClient(rec.Dispatch()).Get("Data");
  DispClient p(pict.Dispatch());
  Var base = p.Get("Base");
  Var size = p.Get("Size");
  EXPECT_DOUBLE_EQ(DispClient(base.Dispatch()).Get("x").Double(), 3.0);
  EXPECT_DOUBLE_EQ(DispClient(size.Dispatch()).Get("x").Double(), 20.0);
  EXPECT_DOUBLE_EQ(DispClient(size.Dispatch()).Get("y").Double(), 10.0);
  EXPECT_DOUBLE_EQ(p.Get("Angle").Double(), 15.0);
  EXPECT_EQ(p.Get("hBase").Long(), 1);
  EXPECT_EQ(p.Get("vBase").Long(), 2);
  DispClient(base.Dispatch()).Put("y", Var(40.0));
  p.Put("hBase", Var(LONG(0x10002)));
  p.Put("bAspect", Var::Bool(true));
  const _PictureInfo* info = CRoPicture::GetInfo(Rec(rec)->GetData(), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_DOUBLE_EQ(info->Pos.y, 40.0);
  EXPECT_EQ(+info->HAnchor, 2);
  EXPECT_EQ(+(info->Flags & PICTINFO_KEEP_ASPECT), 1u);
  EXPECT_EQ(p.Call("GetPictureType").Long(), 0);
  EXPECT_EQ(p.Call("SaveAs", {Var("BMP"), Var("/nonexistent/x.bmp")}).Long(), -9);
  // Growing the record's extended attributes moves the placement block;
  // the picture follows it.
  Var ex = DispClient(rec.Dispatch()).Get("ExAttr");
  DispClient(ex.Dispatch()).Put("Length", Var(LONG(4096)));
  DispClient(ex.Dispatch()).Put("Length", Var(LONG(108)));
  EXPECT_DOUBLE_EQ(DispClient(base.Dispatch()).Get("y").Double(), 40.0);
  EXPECT_DOUBLE_EQ(p.Get("Angle").Double(), 15.0);
  // A picture by name loads an image file.
  brask_test::ScratchDir dir("autpict");
  const std::string file = WriteBitmap(std::filesystem::path(dir.path()));
  Var made = ByName("AutRoDtPicture");
  DispClient m(made.Dispatch());
  EXPECT_EQ(m.Call("GetPictureType").Long(), 0);
  EXPECT_EQ(m.Call("GetPictureSize").Dispatch(), nullptr);
  EXPECT_EQ(m.Call("SetPictureFile", {Var(file.c_str()), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(m.Call("GetPictureType").Long(), OBJ_BITMAP);
  EXPECT_NE(m.Call("GetPictureHandle").Long(), 0);
  Var linked = ByName("AutRoDtPicture");
  DispClient l(linked.Dispatch());
  EXPECT_EQ(l.Call("SetPictureFile", {Var(file.c_str()), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(l.Call("IsEmbed").Long(), 0);
  EXPECT_EQ(l.Get("strPictureFile").Text(), file);
  Var px = m.Call("GetPictureSize");
  EXPECT_EQ(TypeOf(px), "AutPoint");
  EXPECT_EQ(DispClient(px.Dispatch()).Get("x").Long(), 3);
  EXPECT_EQ(DispClient(px.Dispatch()).Get("y").Long(), 2);
  const std::string out = (std::filesystem::path(dir.path()) / "out.bmp").string();
  EXPECT_EQ(m.Call("SaveAs", {Var("BMP"), Var(out.c_str())}).Long(), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  // A picture object of a record that is no picture holds none.
  Var pt = Read("point");
  Var none = Var::Taken(brask::aut::HandOut(new CAutRoDtPicture(Rec(pt))));
  DispClient n(none.Dispatch());
  EXPECT_EQ(n.Get("Layer").Long(), -9);
  EXPECT_EQ(n.Get("Base").Dispatch(), nullptr);
  EXPECT_EQ(n.Call("SetPictureFile", {Var(file.c_str()), Var(LONG(0))}).Long(), -9);
  EXPECT_DOUBLE_EQ(n.Get("Angle").Double(), 0.0);
}

TEST_F(RecordTest, PictureImagesOfTheDrawingAndEnhancedMetafiles) {
  brask_test::ScratchDir dir("autpict2");
  const std::string file = WriteBitmap(std::filesystem::path(dir.path()));
  Var pict;
  {
    Var rec = Read("picture");
    pict = DispClient(rec.Dispatch()).Get("Data");
  }
  DispClient p(pict.Dispatch());
  EXPECT_EQ(p.Call("SetPictureFile", {Var(file.c_str()), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(p.Call("GetPictureType").Long(), OBJ_BITMAP);
  EXPECT_EQ(p.Call("IsEmbed").Long(), 1);
  drawing.reset();  // the drawing and its image entries go
  EXPECT_EQ(p.Call("GetPictureType").Long(), 0);
  EXPECT_DOUBLE_EQ(p.Get("Angle").Double(), 15.0);
  // An enhanced metafile is no bitmap: SaveAs writes nothing.
  Var made = ByName("AutRoDtPicture");
  DispClient m(made.Dispatch());
  const RECT frame{0, 0, 500, 300};
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 10, 10);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_EQ(brask::aut::Arg<CAutRoDtPicture>(made.Dispatch())->GetPicture()->Load(emf, 1), 0);
  DeleteEnhMetaFile(emf);
  EXPECT_EQ(m.Call("GetPictureType").Long(), OBJ_ENHMETAFILE);
  const std::string out = (std::filesystem::path(dir.path()) / "out.bmp").string();
  EXPECT_EQ(m.Call("SaveAs", {Var("BMP"), Var(out.c_str())}).Long(), 900);
  EXPECT_FALSE(std::filesystem::exists(out));
  Var size = m.Call("GetPictureSize");
  EXPECT_EQ(DispClient(size.Dispatch()).Get("x").Long(), 500);
  EXPECT_EQ(DispClient(size.Dispatch()).Get("y").Long(), 300);
}

TEST(AutRecord, ABoundRecordObjectWorksOnTheRecordItIsBoundTo) {
  // A record that only refers to its caller's buffers.
  CRoDtbRecord outside(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  std::vector<uint8_t> callerText = {'a', 'b', 0};
  roDtbRecordSetString(outside.GetDtbRecordPtr(), callerText.data(), uint32_t(callerText.size()));
  outside.GetDtbRecordPtr()->etype = DTB_ETYPE_ATTR;
  {
    Var rec = Var::Taken(brask::aut::HandOut(new CAutRoDtbRecord(&outside)));
    Var ex = DispClient(rec.Dispatch()).Get("ExAttr");
    EXPECT_EQ(DispClient(ex.Dispatch()).Call("SetSubData", {Var("k"), Var(LONG(3))}).Long(), 1);
    Var data = DispClient(rec.Dispatch()).Get("Data");
    EXPECT_EQ(DispClient(data.Dispatch()).Call("SetData", {Var(LONG(3)), Var(LONG(-1)), Var(LONG(9))}).Long(), 1);
  }
  callerText.assign(3, 'z');  // the record keeps copies of its own now
  EXPECT_EQ(outside.GetSubExAttrSize("k"), 16u);
  DWORD n = 0;
  const auto* block = static_cast<const uint8_t*>(outside.GetDtAttr(&n));
  ASSERT_EQ(n, 7u);
  EXPECT_EQ(block[0], 'a');
  EXPECT_EQ(block[3], 9);
}

TEST_F(RecordTest, ViewsOutliveTheirRecordObjectAndTheDrawing) {
  Var head, data, ex, pict, chrBase;
  const LONG lineNo = LONG(drawing->Address("line"));
  {
    Var rec = Read("line");
    head = DispClient(rec.Dispatch()).Get("Head");
    data = DispClient(rec.Dispatch()).Get("Data");
    ex = DispClient(rec.Dispatch()).Get("ExAttr");
    Var p = Read("picture");
    pict = DispClient(p.Dispatch()).Get("Data");
    Var text = Read("text");
    Var chr = DispClient(text.Dispatch()).Get("Data");
    chrBase = DispClient(chr.Dispatch()).Get("Base");
  }  // the client lets go of the record objects; the views keep them
  DispClient h(head.Dispatch());
  EXPECT_EQ(h.Get("DtbNo").Long(), drawing->std);
  EXPECT_DOUBLE_EQ(DispClient(Var(DispClient(data.Dispatch()).Get("End")).Dispatch()).Get("x").Double(), 40.0);
  drawing.reset();  // the drawing closes
  EXPECT_EQ(h.Get("DtbNo").Long(), -1);
  EXPECT_EQ(h.Get("LinkFirstNo").Long(), 0);
  EXPECT_EQ(h.Get("LinkPreviousNo").Long(), 0);
  EXPECT_EQ(h.Get("LinkTopFatherNo").Long(), 0);
  EXPECT_EQ(h.Get("ElemNo").Long(), lineNo);  // the copy keeps its number
  EXPECT_EQ(h.Get("roFig").Dispatch(), nullptr);
  Var end = DispClient(data.Dispatch()).Get("End");
  EXPECT_EQ(DispClient(end.Dispatch()).Put("x", Var(1.0)), S_OK);
  EXPECT_DOUBLE_EQ(DispClient(chrBase.Dispatch()).Get("x").Double(), 5.0);
  DispClient pc(pict.Dispatch());
  EXPECT_DOUBLE_EQ(pc.Get("Angle").Double(), 15.0);
  EXPECT_EQ(pc.Call("GetPictureType").Long(), 0);
  EXPECT_EQ(pc.Get("strPictureFile").Text(), "");
  EXPECT_EQ(DispClient(ex.Dispatch()).Call("SetSubData", {Var("x"), Var(LONG(1))}).Long(), 1);
}

TEST(AutRecord, AViewThatCannotBeMadeRaises503) {
  Var rec = ByName("AutRoDtbRecord");
  DispClient r(rec.Dispatch());
  brask::aut::SimulateOutOfMemory(1);
  r.Get("Head");
  EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r.excep.wCode, 503);
  EXPECT_NE(r.Get("Head").Dispatch(), nullptr);
}

// The fuzz target's seeds: every record kind of the drawing packed, plus
// damaged forms of a record with sub-blocks and a node name.
TEST_F(RecordTest, FuzzCorpusSeedsAndReplay) {
  constexpr const char* kCorpus = "kernel/fuzz/corpus-autrecord";
  for (const record_kinds::Kind& k : drawing->Kinds()) {
    CRoDtbRecord rec = drawing->Get(k.name);
    rec.SetSubExAttr("typed", "TQLW\x03\0\0\0\0\0\0\0\x05\0\0\0", 16);
    const DtbRecord* r = rec.GetDtbRecordPtr();
    std::vector<uint8_t> bytes(roDtbRecordPackSize(r));
    ASSERT_GT(roDtbRecordPack(r, bytes.data(), uint32_t(bytes.size())), 0u);
    std::string name = "kind-" + k.name + ".bin";
    for (char& ch : name)
      if (ch == ' ') ch = '-';
    brask_test::FeedSeed(&FuzzAutRecord, kCorpus, name, bytes);
    // Damaged: the first sub-block claiming more than the list holds, the
    // text (a node's name) without its terminating zero.
    const size_t subAt = bytes.size() - ((r->subExAttr.length + 3u) & ~3u);
    std::vector<uint8_t> bad = bytes;
    const uint32_t big = 0xFFFFFF00u;
    std::memcpy(&bad[subAt + 32], &big, 4);
    brask_test::FeedSeed(&FuzzAutRecord, kCorpus, "sub-too-long-" + name, bad);
    if (r->string.length > 0) {
      bad = bytes;
      bad[DTB_RECORD_IMAGE_SIZE + r->string.length - 1] = 'X';
      brask_test::FeedSeed(&FuzzAutRecord, kCorpus, "text-unterminated-" + name, bad);
    }
  }
  brask_test::ReplayCorpus(&FuzzAutRecord, kCorpus, 10);
}

}  // namespace aut_record_test
