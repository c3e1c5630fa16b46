// Tests kernel/database/RoDtb.cpp, RoDtbObject.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbObject.h"
#include "figure/RoFig.h"
#include "dtb_test_util.h"

namespace dtb_store_test {

using dtb_test::Cell;
using dtb_test::CellAt;
using dtb_test::Rec;

// Head bytes 16-39 as every golden head below expects them.
Cell Head(uint16_t etype, uint32_t condition = 0x20000, uint16_t layer = 3) {
  Cell c;
  c.u32(16, condition).u16(20, etype).u8(22, 1).u16(24, layer).u16(26, 0x0F0F).u32(28, 0).u32(32, 0);
  return c;
}

void Common(DtbRecord* r, uint16_t layer = 3) {
  r->condition = 0x20000;
  r->level = 1;
  r->layer = layer;
  r->segment = 0x0F0F;
}

// Golden cells of every record kind written as record 1 of an empty store.
TEST(DtbStoreCells, PointLineArcEllipseHeads) {
  CRoDtb dtb;
  Rec r;
  roDtbRecordClear(r.get());
  r->etype = DTB_ETYPE_POINT;
  Common(r.get());
  r->kind.point.attr = PntAttr{4, 0x0102, 6};
  r->kind.point.point = DPoint{1.5, -2.25};
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecordCount(), 1);
  EXPECT_EQ(CellAt(dtb, 1), Head(1).u8(40, 4).u16(41, 0x0102).u8(43, 6).f64(44, 1.5).f64(52, -2.25).b);

  dtb_test::MakeLine(r.get(), 1, 2, 3, 4);
  Common(r.get());
  ASSERT_EQ(dtb.SetRecord(2, r.get()), 1);
  EXPECT_EQ(CellAt(dtb, 2), Head(2)
                                .u8(40, 1).u16(41, 2).u8(43, 3).u8(44, 4).u8(45, 5).u16(46, 0x1006)
                                .f64(48, 1).f64(56, 2).f64(64, 3).f64(72, 4)
                                .b);

  roDtbRecordClear(r.get());
  r->etype = DTB_ETYPE_ARC;
  Common(r.get());
  r->kind.arc.arc = DtArc{{5, 6}, 7, 30, 60, 0x11};
  ASSERT_EQ(dtb.SetRecord(3, r.get()), 1);
  EXPECT_EQ(CellAt(dtb, 3),
            Head(4).f64(48, 5).f64(56, 6).f64(64, 7).f64(72, 30).f64(80, 60).u16(88, 0x11).b);

  roDtbRecordClear(r.get());
  r->etype = DTB_ETYPE_ELLIPSE;
  Common(r.get());
  r->kind.ellipse.ellipse = DtEllipse{{1, 2}, 3, 4, 5, 6, 7, 0x10};
  ASSERT_EQ(dtb.SetRecord(4, r.get()), 1);
  EXPECT_EQ(CellAt(dtb, 4), Head(0x10)
                                .f64(48, 1).f64(56, 2).f64(64, 3).f64(72, 4).f64(80, 5).f64(88, 6).f64(96, 7)
                                .u16(104, 0x10)
                                .b);
  EXPECT_EQ(dtb.GetRecordCount(), 4);
}

TEST(DtbStoreCells, PolylineHeadAndPointCells) {
  CRoDtb dtb;
  Rec r;
  dtb_test::MakePoly(r.get(), 6);
  Common(r.get());
  r->kind.poly.attr.pen = 2;
  r->kind.poly.poly.flags = 0x3;
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  ASSERT_EQ(dtb.GetRecordCount(), 3);
  EXPECT_EQ(CellAt(dtb, 1), Head(0x20)
                                .u32(4, 2)
                                .u8(40, 2)
                                .f64(48, 0).f64(56, 0).f64(64, 5).f64(72, 25)
                                .u32(80, 6).u16(84, 3)
                                .b);
  Cell c2;
  c2.u16(0, 0x8000).u32(4, 3).u32(12, 1);
  for (int i = 0; i < 5; ++i) c2.f64(16 + i * 16, i).f64(24 + i * 16, i * i);
  EXPECT_EQ(CellAt(dtb, 2), c2.b);
  EXPECT_EQ(CellAt(dtb, 3), Cell().u16(0, 0x8000).u32(12, 1).f64(16, 5).f64(24, 25).b);
}

TEST(DtbStoreCells, CharacterHeadAndTextCells) {
  CRoDtb dtb;
  Rec r;
  const std::string text(60, 'x');
  dtb_test::MakeChar(r.get(), text);
  Common(r.get());
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  ASSERT_EQ(dtb.GetRecordCount(), 3);
  // ChrInfo: height at its byte 0, font number at its byte 54.
  EXPECT_EQ(CellAt(dtb, 1), Head(8).u32(4, 2).u32(40, 60).f64(44, 3.5).u8(44 + 54, 7).u16(100, 9).b);
  EXPECT_EQ(CellAt(dtb, 2), Cell()
                                .u16(0, 0x8000).u32(4, 3).u32(12, 1)
                                .f64(16, 10).f64(24, 20)
                                .bytes(32, text.data(), 52)
                                .b);
  EXPECT_EQ(CellAt(dtb, 3), Cell().u16(0, 0x8000).u32(12, 1).bytes(16, text.data(), 8).b);
}

TEST(DtbStoreCells, AttributeAndNodeCells) {
  CRoDtb dtb;
  Rec r;
  std::vector<uint8_t> data(70);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  roDtbRecordClear(r.get());
  r->etype = DTB_ETYPE_ATTR;
  Common(r.get(), 0xFFFF);
  roDtbRecordSetString(r.get(), data.data(), 70);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  // The segment map of an attribute record is stored as 0.
  EXPECT_EQ(CellAt(dtb, 1), Head(0x100, 0x20000, 0xFFFF).u16(26, 0).u32(4, 2).u32(40, 70).bytes(44, data.data(), 64).b);
  EXPECT_EQ(CellAt(dtb, 2), Cell().u16(0, 0x8000).u32(12, 1).bytes(16, data.data() + 64, 6).b);

  const std::string name = "BaseModule::Group::" + std::string(40, 'n');  // 59 bytes
  dtb_test::MakeNode(r.get(), name, 1);
  Common(r.get(), 0xFFFF);
  r->kind.node.attribute = 2;
  ASSERT_EQ(dtb.SetRecord(3, r.get()), 1);
  EXPECT_EQ(CellAt(dtb, 3), Head(0x1000, 0x20000, 0xFFFF)
                                .u16(26, 0).u32(4, 4)
                                .u32(40, 1).u32(44, 2)
                                .bytes(48, name.data(), 56)
                                .u32(104, 59)
                                .b);
  EXPECT_EQ(CellAt(dtb, 4), Cell().u16(0, 0x8000).u32(12, 3).bytes(16, name.data() + 56, 3).b);
}

TEST(DtbStoreCells, ExAttributeAndSubPartCells) {
  CRoDtb dtb;
  Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  dtb_test::SetName(r.get(), "CRoSomeProc");
  std::vector<uint8_t> ex(60, 0xE1);
  std::vector<uint8_t> sub(10, 0x5B);
  roDtbRecordSetExAttr(r.get(), ex.data(), 60);
  roDtbRecordSetSubExAttr(r.get(), sub.data(), 10);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  ASSERT_EQ(dtb.GetRecordCount(), 4);
  EXPECT_EQ(CellAt(dtb, 1)[8], 2);
  EXPECT_EQ(CellAt(dtb, 2), Cell()
                                .u16(0, 0x8000).u32(4, 3).u32(12, 1)
                                .bytes(16, "CRoSomeProc", 11)
                                .u32(48, 60)
                                .bytes(52, ex.data(), 56)
                                .b);
  EXPECT_EQ(CellAt(dtb, 3), Cell().u16(0, 0x8000).u32(4, 4).u32(12, 1).bytes(16, ex.data(), 4).b);
  EXPECT_EQ(CellAt(dtb, 4), Cell().u16(0, 0x8002).u32(12, 1).u32(16, 10).bytes(20, sub.data(), 10).b);

  Rec back;
  EXPECT_EQ(dtb.GetRecord(1, back.get()), 2);
  EXPECT_STREQ(back->exAttrName, "CRoSomeProc");
  EXPECT_EQ(+back->exAttr.length, 60u);
  EXPECT_EQ(std::memcmp(back->exAttr.data, ex.data(), 60), 0);
  EXPECT_EQ(+back->subExAttr.length, 10u);
  EXPECT_EQ(std::memcmp(back->subExAttr.data, sub.data(), 10), 0);
}

// Cells taken by records of various sizes.
struct SizeCase {
  const char* what;
  int cells;
};

TEST(DtbStoreCells, CellsTakenBySize) {
  auto cellsOf = [](auto make) {
    CRoDtb dtb;
    Rec r;
    make(r.get());
    EXPECT_EQ(dtb.SetRecord(1, r.get()), 1);
    return dtb.GetRecordCount();
  };
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakePoly(r, 0); }), 1);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakePoly(r, 5); }), 2);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakePoly(r, 6); }), 3);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakeChar(r, std::string(52, 'a')); }), 2);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakeChar(r, std::string(53, 'a')); }), 3);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakeNode(r, std::string(56, 'n')); }), 1);
  EXPECT_EQ(cellsOf([](DtbRecord* r) { dtb_test::MakeNode(r, std::string(57, 'n')); }), 2);
}

TEST(DtbStoreRecords, EveryKindReadsBackAsWritten) {
  CRoDtb dtb;
  Rec w;
  Rec r;
  const std::string longText(300, 'T');
  dtb_test::MakeChar(w.get(), longText);
  ASSERT_EQ(dtb.SetRecord(1, w.get()), 1);
  ASSERT_EQ(dtb.GetRecord(1, r.get()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r->string.data)), longText);
  EXPECT_EQ(+r->string.length, 301u);
  EXPECT_EQ(+r->kind.chr.point.y, 20.0);
  EXPECT_EQ(+r->charStyle, 9);

  dtb_test::MakePoly(w.get(), 23);
  DWORD a = static_cast<DWORD>(dtb.GetRecordCount() + 1);
  ASSERT_EQ(dtb.SetRecord(a, w.get()), 1);
  ASSERT_EQ(dtb.GetRecord(a, r.get()), 0);
  EXPECT_EQ(+r->kind.poly.poly.count, 23);
  EXPECT_EQ(+r->pointBuffer.count, 23u);
  EXPECT_EQ(r->pointBuffer.points[22].y, 22.0 * 22.0);

  const std::string name = "BaseModule::Dimension::" + std::string(200, 'd');
  dtb_test::MakeNode(w.get(), name, 5);
  a = static_cast<DWORD>(dtb.GetRecordCount() + 1);
  ASSERT_EQ(dtb.SetRecord(a, w.get()), 1);
  ASSERT_EQ(dtb.GetRecord(a, r.get()), 0);
  EXPECT_EQ(std::string(r->kind.node.name), name);
  EXPECT_EQ(+r->kind.node.child, 5u);

  // A node name of exactly 56 bytes: head alone, read back whole.
  const std::string n56(56, 'k');
  dtb_test::MakeNode(w.get(), n56);
  a = static_cast<DWORD>(dtb.GetRecordCount() + 1);
  ASSERT_EQ(dtb.SetRecord(a, w.get()), 1);
  ASSERT_EQ(dtb.GetRecord(a, r.get()), 0);
  EXPECT_EQ(std::string(r->kind.node.name), n56);

  // A record made without text buffers gets neither text nor name.
  Rec bare(3);
  ASSERT_EQ(dtb.GetRecord(a, bare.get()), 0);
  EXPECT_STREQ(bare->kind.node.name, "");
}

TEST(DtbStoreRecords, BadAddressesAndRefusedWrites) {
  CRoDtb dtb;
  Rec r;
  dtb_test::MakeChar(r.get(), std::string(60, 'c'));
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecord(0, r.get()), -2);
  EXPECT_EQ(dtb.GetRecord(4, r.get()), -2);
  EXPECT_EQ(dtb.GetRecord(2, r.get()), -3);  // continuation cell

  Rec w;
  dtb_test::MakeLine(w.get(), 0, 0, 1, 1);
  EXPECT_EQ(dtb.SetRecord(0, w.get()), 0);
  EXPECT_EQ(dtb.SetRecord(5, w.get()), 0);  // only cell count + 1 is new
  EXPECT_EQ(dtb.SetRecord(2, w.get()), 0);  // a continuation cell is no record
  w->etype = 0x40;
  EXPECT_EQ(dtb.SetRecord(4, w.get()), 0);
  Rec bare(3);
  bare->etype = DTB_ETYPE_CHAR;
  EXPECT_EQ(dtb.SetRecord(4, bare.get()), 0);
  EXPECT_EQ(dtb.GetRecordCount(), 3);
}

TEST(DtbStoreRecords, RewritesReuseTheirOwnCells) {
  CRoDtb dtb;
  Rec r;
  dtb_test::MakePoly(r.get(), 12);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  ASSERT_EQ(dtb.GetRecordCount(), 4);
  Rec line;
  dtb_test::MakeLine(line.get(), 0, 0, 1, 1);
  ASSERT_EQ(dtb.SetRecord(5, line.get()), 1);

  dtb_test::MakePoly(r.get(), 3);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecordCount(), 5);
  Rec back;
  ASSERT_EQ(dtb.GetRecord(1, back.get()), 0);
  EXPECT_EQ(+back->pointBuffer.count, 3u);

  dtb_test::MakePoly(r.get(), 12);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecordCount(), 5);
  dtb_test::MakePoly(r.get(), 16);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecordCount(), 6);
  ASSERT_EQ(dtb.GetRecord(1, back.get()), 0);
  EXPECT_EQ(back->pointBuffer.points[15].x, 15.0);
  ASSERT_EQ(dtb.GetRecord(5, back.get()), 0);
  EXPECT_EQ(+back->etype, DTB_ETYPE_LINE);
}

TEST(DtbStoreRecords, ExAttributeWithoutDataKeepsItsName) {
  CRoDtb dtb;
  Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  dtb_test::SetName(r.get(), "Named");
  roDtbRecordSetExAttr(r.get(), nullptr, 0);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecordCount(), 2);
  Rec back;
  EXPECT_EQ(dtb.GetRecord(1, back.get()), 2);
  EXPECT_STREQ(back->exAttrName, "Named");
  EXPECT_EQ(+back->exAttr.length, 0u);

  // A record whose chain holds only a sub part keeps both when a name
  // without data comes in front of it.
  Rec s;
  dtb_test::MakeLine(s.get(), 0, 0, 2, 2);
  roDtbRecordSetSubExAttr(s.get(), "subdata!", 8);
  ASSERT_EQ(dtb.SetRecord(3, s.get()), 1);
  dtb_test::SetName(s.get(), "Late");
  roDtbRecordSetExAttr(s.get(), nullptr, 0);
  ASSERT_EQ(dtb.SetRecord(3, s.get()), 1);
  EXPECT_EQ(dtb.GetRecord(3, back.get()), 2);
  EXPECT_STREQ(back->exAttrName, "Late");
  EXPECT_EQ(+back->exAttr.length, 0u);
  ASSERT_EQ(+back->subExAttr.length, 8u);
  EXPECT_EQ(std::memcmp(back->subExAttr.data, "subdata!", 8), 0);

  // Dropping the ex-attribute of a record that had one reads back without it.
  roDtbRecordSetExAttr(r.get(), "data", 4);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecord(1, back.get()), 2);
  std::memset(r->exAttrName, 0, 32);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecord(1, back.get()), 0);
  // A spare ex cell behind a shrunk part reads as an empty sub part.
  dtb_test::SetName(r.get(), "Named");
  std::vector<uint8_t> big(300, 1);
  roDtbRecordSetExAttr(r.get(), big.data(), 300);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  roDtbRecordSetExAttr(r.get(), "ab", 2);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  EXPECT_EQ(dtb.GetRecord(1, back.get()), 2);
  EXPECT_EQ(+back->exAttr.length, 2u);
  EXPECT_EQ(+back->subExAttr.length, 0u);
}

// Damaged cells: a record whose stored lengths disagree with its cells is
// refused without reading past them.
TEST(DtbStoreRecords, LengthsThatDisagreeWithTheCellsAreRejected) {
  struct Case {
    const char* what;
    void (*damage)(CRoDtb&);
    int expected;
  };
  const Case cases[] = {
      {"polyline count beyond its chain", [](CRoDtb& d) { d.GetPtr(1)->head.kind[40] = 11; }, -2},
      {"polyline count beyond the store", [](CRoDtb& d) { std::memset(d.GetPtr(1)->raw + 80, 0x7F, 4); }, -2},
      {"chain link to a head cell", [](CRoDtb& d) { d.GetPtr(1)->head.next = 4; }, -2},
      {"chain link beyond the store", [](CRoDtb& d) { d.GetPtr(2)->cont.next = 99; }, -2},
      {"unknown kind", [](CRoDtb& d) { d.GetPtr(1)->head.etype = 0x40; }, -3},
  };
  for (const Case& c : cases) {
    CRoDtb dtb;
    Rec r;
    dtb_test::MakePoly(r.get(), 10);
    ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
    Rec line;
    dtb_test::MakeLine(line.get(), 0, 0, 1, 1);
    ASSERT_EQ(dtb.SetRecord(4, line.get()), 1);
    c.damage(dtb);
    EXPECT_EQ(dtb.GetRecord(1, r.get()), c.expected) << c.what;
  }
  // Text, attribute and ex-attribute lengths beyond their chains.
  CRoDtb dtb;
  Rec r;
  dtb_test::MakeChar(r.get(), "short");
  dtb_test::SetName(r.get(), "P");
  roDtbRecordSetExAttr(r.get(), "12345678", 8);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  uint32_t big = 500;
  std::memcpy(dtb.GetPtr(1)->raw + 40, &big, 4);
  EXPECT_EQ(dtb.GetRecord(1, r.get()), -2);
  big = 5;
  std::memcpy(dtb.GetPtr(1)->raw + 40, &big, 4);
  EXPECT_EQ(dtb.GetRecord(1, r.get()), 2);
  big = 0xFFFFFFF0u;
  std::memcpy(dtb.GetPtr(3)->raw + 48, &big, 4);
  EXPECT_EQ(dtb.GetRecord(1, r.get()), -2);
}

// Store attributes, colour, sleep and order.
TEST(DtbStoreState, ConditionColourOrderAndSleep) {
  CRoDtb dtb("STANDARD DTB");
  EXPECT_STREQ(dtb.GetName(), "STANDARD DTB");
  EXPECT_EQ(dtb.GetDtbNo(), -1);
  EXPECT_EQ(dtb.IsDisplay(), 1);
  EXPECT_EQ(dtb.IsHilite(), 0);
  EXPECT_EQ(dtb.SetOrder(8), 0);
  EXPECT_EQ(dtb.SetOrder(-1), 0);
  EXPECT_EQ(dtb.SetOrder(7), 1);
  EXPECT_EQ(dtb.GetOrder(), 7);

  dtb.SetColorNo(0x10000 + 3 + DTB_COLOR_HILITE_BIT);
  EXPECT_EQ(dtb.GetCondition(), DTB_STORE_HILITE);
  EXPECT_EQ(dtb.IsHilite(), 1);
  dtb.SetColorNo(-2);
  EXPECT_EQ(dtb.IsDisplay(), 0);
  EXPECT_EQ(dtb.GetCondition(), DTB_STORE_HILITE | DTB_STORE_HIDDEN);
  dtb.SetColorNo(-1);
  EXPECT_EQ(dtb.IsHilite(), 0);
  EXPECT_EQ(dtb.IsDisplay(), 0);  // bit 9 is never cleared by the colour

  dtb.SetCondition(DTB_STORE_WORK);
  EXPECT_EQ(dtb.IsWorkDtb(), 1);
  EXPECT_EQ(dtb.IsRecog(), 1);
  EXPECT_EQ(dtb.Sleep(), 1);
  EXPECT_EQ(dtb.IsRecog(), 0);
  EXPECT_EQ(dtb.Sleep(), 0);
  dtb.SetCondition(DTB_STORE_LOCK);  // lost at Resume
  EXPECT_EQ(dtb.Resume(), 1);
  EXPECT_EQ(dtb.GetCondition(), DTB_STORE_WORK);
  EXPECT_EQ(dtb.Resume(), 0);
}

TEST(DtbStoreState, AttributesAndPlacement) {
  CRoDtb dtb;
  EXPECT_EQ(dtb.SetAttr("A", "xyz", 3), 1);
  DWORD size = 0;
  const void* p = dtb.GetAttr("A", &size);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(dtb.GetAttr("a", &size), nullptr);
  EXPECT_EQ(dtb.RemoveAttr(nullptr), 1);
  EXPECT_EQ(dtb.GetAttr("A", &size), nullptr);

  Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  r->segment = 0xFF;
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  ASSERT_EQ(dtb.SetRecord(2, r.get()), 1);
  dtb.DelRecord(2);
  ArrangeParam ap;
  dtb.GetArrangeParam(&ap);
  EXPECT_EQ(ap.LayNo, 0xFFFF);
  EXPECT_EQ(ap.Zoom.x, 1.0);
  EXPECT_EQ(ap.ColorNo, -1);
  dtb.SetArrangeParam(&ap);  // identity: segment maps stay
  EXPECT_EQ(dtb.GetCPtr(1)->head.segment, 0xFF);
  ap.Angle = 90;
  dtb.SetArrangeParam(&ap);
  EXPECT_EQ(dtb.GetCPtr(1)->head.segment, 0);
  EXPECT_EQ(dtb.GetCPtr(2)->head.segment, 0xFF);  // deleted heads are left alone
  dtb.SetArrangeParam(nullptr);
  EXPECT_EQ(dtb.GetArrangeParam()->Angle, 0.0);
}

// A tree: group node 1 with children line 2, nested group 3 (children
// arc 4, line 5) and point 6; line 7 at the top level after the group.
class DtbStoreTree : public ::testing::Test {
 protected:
  void SetUp() override {
    Rec r;
    dtb_test::MakeNode(r.get(), "BaseModule::Group::G1", 2);
    r->next = 7;
    Write(1, r.get());
    dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
    r->father = 1;
    r->level = 1;
    r->next = 3;
    Write(2, r.get());
    dtb_test::MakeNode(r.get(), "BaseModule::Group::G2", 4);
    r->father = 1;
    r->level = 1;
    r->next = 6;
    Write(3, r.get());
    roDtbRecordClear(r.get());
    r->etype = DTB_ETYPE_ARC;
    r->father = 3;
    r->level = 2;
    r->next = 5;
    Write(4, r.get());
    dtb_test::MakeLine(r.get(), 2, 2, 3, 3);
    r->father = 3;
    r->level = 2;
    Write(5, r.get());
    roDtbRecordClear(r.get());
    r->etype = DTB_ETYPE_POINT;
    r->father = 1;
    r->level = 1;
    Write(6, r.get());
    dtb_test::MakeLine(r.get(), 4, 4, 5, 5);
    Write(7, r.get());
  }
  void Write(DWORD a, DtbRecord* r) { ASSERT_EQ(dtb.SetRecord(a, r), 1); }

  static int Collect(DWORD, CRoDtb*, DWORD addr, const DtbRecord* rec, LONG_PTR data) {
    reinterpret_cast<std::vector<DWORD>*>(data)->push_back(addr);
    return 0;
  }
  std::vector<DWORD> Chain(DWORD flags, WORD mask, DWORD first = 1) {
    std::vector<DWORD> v;
    dtb.LoopPtrNextLink(flags, mask, first, Collect, reinterpret_cast<LONG_PTR>(&v));
    return v;
  }
  CRoDtb dtb;
};

TEST_F(DtbStoreTree, ChainWalksDescendOrHandOverNodes) {
  EXPECT_EQ(Chain(DTB_LOOP_NODE, 0x3F), (std::vector<DWORD>{2, 4, 5, 6, 7}));
  EXPECT_EQ(Chain(DTB_LOOP_NODE, 0xFFFF), (std::vector<DWORD>{1, 7}));
  EXPECT_EQ(Chain(0, 0x3F), (std::vector<DWORD>{7}));
  // A visitor that stops inside a group ends the walk with its result.
  auto stop = [](DWORD, CRoDtb*, DWORD addr, const DtbRecord*, LONG_PTR) { return addr == 4 ? -1 : 3; };
  EXPECT_EQ(dtb.LoopPtrNextLink(DTB_LOOP_NODE, 0x3F, 1, stop, 0), -1);
  EXPECT_EQ(dtb.LoopPtrNextLink(DTB_LOOP_NODE, 0x2, 1, stop, 0), 3);

  std::vector<DWORD> v;
  dtb.LoopPtr(DTB_LOOP_TOP, 0xFFFF, Collect, reinterpret_cast<LONG_PTR>(&v));
  EXPECT_EQ(v, (std::vector<DWORD>{1, 7}));
  v.clear();
  dtb.LoopPtr(0, DTB_ETYPE_LINE, Collect, reinterpret_cast<LONG_PTR>(&v), 3);
  EXPECT_EQ(v, (std::vector<DWORD>{5, 7}));
  v.clear();
  const int list[] = {7, 2};
  EXPECT_EQ(dtb.LoopPtr(0, list, 2, Collect, reinterpret_cast<LONG_PTR>(&v)), 0);
  EXPECT_EQ(v, (std::vector<DWORD>{7, 2}));
  const int bad[] = {2, 99};
  EXPECT_EQ(dtb.LoopPtr(0, bad, 2, Collect, reinterpret_cast<LONG_PTR>(&v)), -1);
}

TEST_F(DtbStoreTree, VisitorsSeeHeadCellsOrWholeRecords) {
  Rec node;
  ASSERT_EQ(dtb.GetRecord(1, node.get()), 0);
  struct Seen {
    const void* rec[8] = {};
  } seen;
  auto keep = [](DWORD, CRoDtb* d, DWORD addr, const DtbRecord* rec, LONG_PTR data) {
    reinterpret_cast<Seen*>(data)->rec[addr] = rec;
    return 0;
  };
  dtb.LoopPtrChildLink(0, 0xFFFF, node.get(), keep, reinterpret_cast<LONG_PTR>(&seen));
  EXPECT_EQ(seen.rec[2], dtb.GetCPtr(2));  // a line: its head cell
  EXPECT_NE(seen.rec[3], dtb.GetCPtr(3));  // a node: read into a work record
  dtb.LoopPtrChildLink(DTB_LOOP_FULL, 0xFFFF, node.get(), keep, reinterpret_cast<LONG_PTR>(&seen));
  EXPECT_EQ(seen.rec[2], dtb.GetCPtr(2));  // no ex-attribute chain: still the head
  Rec line;
  EXPECT_EQ(dtb.LoopPtrChildLink(0, 0xFFFF, line.get(), keep, 0), -1);
  EXPECT_EQ(dtb.GetLastChildLink(node.get()), 6u);
  EXPECT_EQ(dtb.GetLastAttrLink(node.get()), 0u);
}

TEST_F(DtbStoreTree, DeletingANodeMarksAndLogsTheSubtree) {
  struct Access : CRoDtb {
    using CRoDtb::SetLogElmNo;
  };
  static_cast<Access&>(dtb).SetLogElmNo(1);
  EXPECT_EQ(dtb.DtbCheckNext(1), -1);
  EXPECT_EQ(dtb.DelRecord(3), 1);
  EXPECT_EQ(dtb.GetLogElmNo(), (std::vector<DWORD>{3, 4, 5}));
  EXPECT_EQ(dtb.DelRecord(1), 1);
  EXPECT_EQ(dtb.GetLogElmNo(), (std::vector<DWORD>{3, 4, 5, 1, 2, 6}));
  EXPECT_EQ(dtb.DelRecord(1), 1);  // already deleted: nothing more
  EXPECT_EQ(dtb.GetLogElmNo().size(), 6u);
  Rec r;
  for (DWORD a = 1; a <= 6; ++a) EXPECT_EQ(dtb.GetRecord(a, r.get()) & 1, 1) << a;
  EXPECT_EQ(dtb.GetRecord(7, r.get()), 0);
  EXPECT_EQ(dtb.DtbCheckElem(1), 7);
  EXPECT_EQ(dtb.DtbCheckNext(2), 0);
  EXPECT_EQ(dtb.DtbCheckNext(1), -1);  // line 7 is live
  EXPECT_EQ(dtb.DelRecord(0), 0);
  EXPECT_EQ(Chain(DTB_LOOP_NODE, 0x3F), (std::vector<DWORD>{7}));
  EXPECT_EQ(Chain(DTB_LOOP_NODE | DTB_LOOP_DELETED, 0x3F), (std::vector<DWORD>{2, 4, 5, 6, 7}));
}

TEST_F(DtbStoreTree, CircularChainsEndTheWalk) {
  dtb.GetPtr(7)->head.nextLink = 1;
  std::vector<DWORD> v;
  EXPECT_EQ(dtb.LoopPtrNextLink(DTB_LOOP_NODE, 0x3F, 1, Collect, reinterpret_cast<LONG_PTR>(&v)), -2);
  dtb.GetPtr(5)->head.nextLink = 4;
  EXPECT_EQ(dtb.DelRecord(1), 0);
}

TEST_F(DtbStoreTree, NodeStack) {
  EXPECT_EQ(dtb.EndNode(-1), 0);
  EXPECT_EQ(dtb.EndNode(-2), 1);
  EXPECT_EQ(dtb.BeginNode(2), 0);  // not a node
  EXPECT_EQ(dtb.BeginNode(1), 1);
  EXPECT_EQ(dtb.BeginNode(3), 2);
  NodeInfo info;
  EXPECT_EQ(dtb.GetNodeInfo(-1, &info), 2);
  EXPECT_EQ(info.level, 2);
  EXPECT_EQ(info.lastChild, 5u);
  EXPECT_STREQ(info.name, "BaseModule::Group::G2");
  EXPECT_EQ(dtb.GetNodeInfoLinkFather(1), 1u);
  EXPECT_EQ(dtb.GetNodeInfoLinkFather(-1), 3u);
  EXPECT_EQ(dtb.SetNodeInfo(4, &info), 0);
  EXPECT_EQ(dtb.SetNodeInfo(-1, &info), 3);
  EXPECT_EQ(dtb.EndNode(2), 1);
  EXPECT_EQ(dtb.GetNodeBeginLevel(), 1);
  EXPECT_EQ(dtb.EndNode(5), 0);
  EXPECT_EQ(dtb.RemoveAll(), 1);
  EXPECT_EQ(dtb.GetNodeBeginLevel(), 0);
  EXPECT_EQ(dtb.GetRecordCount(), 0);
}

TEST_F(DtbStoreTree, AssignmentCopiesCellsAndState) {
  dtb.SetAttr("k", "v", 1);
  dtb.SetOrder(3);
  dtb.BeginNode(1);
  CRoDtb copy;
  copy = dtb;
  EXPECT_EQ(copy.GetRecordCount(), 7);
  EXPECT_EQ(copy.GetOrder(), 3);
  EXPECT_EQ(copy.GetNodeBeginLevel(), 1);
  EXPECT_NE(copy.GetAttr("k", nullptr), nullptr);
  for (DWORD a = 1; a <= 7; ++a) EXPECT_EQ(CellAt(copy, a), CellAt(dtb, a)) << a;
}

TEST(DtbStoreMemory, StoresGrowIntoMappedMemory) {
  CRoDtb dtb;
  Rec r;
  for (DWORD a = 1; a <= 12000; ++a) {
    dtb_test::MakeLine(r.get(), a, 0, a, 1);
    ASSERT_EQ(dtb.SetRecord(a, r.get()), 1) << a;
  }
  Rec back;
  ASSERT_EQ(dtb.GetRecord(11999, back.get()), 0);
  EXPECT_EQ(+back->kind.line.line.start.x, 11999.0);
  EXPECT_EQ(dtb.GetPtr(DTB_MAX_CELLS + 1), nullptr);
  EXPECT_EQ(dtb.GetCPtr(20000), nullptr);
}

// Objects bound to a figure and a store. Figures are only compared here, so
// any distinct addresses stand for them.
TEST(DtbObjectBinding, FigureAndStoreBinding) {
  CRoFig figA(-1);
  CRoFig figB(-1);
  CRoFig* a = &figA;
  CRoFig* b = &figB;
  CRoDtb store;
  CRoDtb other;

  CRoDtbObject obj;
  EXPECT_EQ(obj.GetFigNo(), -1);
  EXPECT_EQ(obj.GetDtbCtrl(), nullptr);
  EXPECT_EQ(obj.GetLayerCtrl(), nullptr);
  EXPECT_EQ(obj.GetDtbNo(), -1);
  EXPECT_EQ(obj.GetRecordCount(), 0);

  obj.SetFig(a);
  obj.SetDtb(&store);
  Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  store.SetRecord(1, r.get());
  EXPECT_EQ(obj.GetRecordCount(), 1);
  EXPECT_EQ(obj.DtbClose(&other), 0);
  EXPECT_EQ(obj.GetDtb(), &store);
  EXPECT_EQ(obj.FigClose(b), 0);
  EXPECT_EQ(obj.GetFig(), a);
  obj.SetFig(a);  // the same figure keeps the store
  EXPECT_EQ(obj.GetDtb(), &store);
  obj.SetFig(b);  // another figure unbinds it
  EXPECT_EQ(obj.GetDtb(), nullptr);
  obj.SetDtb(&store);
  EXPECT_EQ(obj.DtbClose(&store), 1);
  EXPECT_EQ(obj.GetDtb(), nullptr);
  obj.SetDtb(&store);
  EXPECT_EQ(obj.FigClose(b), 1);
  EXPECT_EQ(obj.GetFig(), nullptr);
  EXPECT_EQ(obj.GetDtb(), nullptr);

  // A number that names no store leaves the object without one.
  obj.SetFig(a);
  obj.SetDtb(&store);
  obj.SetDtbNo(5);
  EXPECT_EQ(obj.GetFig(), a);
  EXPECT_EQ(obj.GetDtbNo(), -1);
  EXPECT_EQ(obj.GetRecordCount(), 0);

  CRoFigObject plain(a);
  EXPECT_EQ(plain.FigClose(b), 0);
  EXPECT_EQ(plain.FigClose(a), 1);
  EXPECT_STREQ(CRoDtbObject().GetRuntimeClass()->m_lpszClassName, "CRoDtbObject");
}

}  // namespace dtb_store_test

namespace dtb_store_segments {

using dtb_test::Rec;

// A walk over a segment map passes over element records whose segment bits
// miss it, unread; nodes and records without segment bits are visited.
TEST(DtbStoreSegments, WalkPassesOverRecordsOffTheMap) {
  CRoDtb dtb("S");
  Rec r;
  const uint16_t segments[] = {0x1, 0x2, 0x0, 0x6, 0x8};
  DWORD a = 1;
  for (uint16_t s : segments) {
    dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
    r->segment = s;
    ASSERT_EQ(dtb.SetRecord(a++, r.get()), 1);
  }
  dtb_test::MakeChar(r.get(), "ABC");  // a variable record off the map
  r->segment = 0x8;
  ASSERT_EQ(dtb.SetRecord(a++, r.get()), 1);
  const DWORD charAt = a - 1;
  dtb_test::MakeNode(r.get(), "N");
  r->segment = 0x8;
  const DWORD nodeAt = static_cast<DWORD>(dtb.GetRecordCount()) + 1;  // after the text's cells
  ASSERT_EQ(dtb.SetRecord(nodeAt, r.get()), 1);

  auto collect = [](DWORD, CRoDtb*, DWORD addr, const DtbRecord*, LONG_PTR data) {
    reinterpret_cast<std::vector<DWORD>*>(data)->push_back(addr);
    return 0;
  };
  std::vector<DWORD> v;
  dtb.LoopPtrInSegments(0, 0xFFFF, 0x2, collect, reinterpret_cast<LONG_PTR>(&v));
  EXPECT_EQ(v, (std::vector<DWORD>{2, 3, 4, nodeAt}));
  v.clear();
  dtb.LoopPtrInSegments(0, 0xFFFF, 0, collect, reinterpret_cast<LONG_PTR>(&v));
  EXPECT_EQ(v, (std::vector<DWORD>{1, 2, 3, 4, 5, charAt, nodeAt}));
  v.clear();
  dtb.LoopPtrInSegments(0, 0xFFFF, 0x8, collect, reinterpret_cast<LONG_PTR>(&v));
  EXPECT_EQ(v, (std::vector<DWORD>{3, 5, charAt, nodeAt}));
}

}  // namespace dtb_store_segments

namespace dtb_store_segments_grow {

// A visitor that grows the store moves its memory: the walk goes on over the
// cells as they lie after the move, visits the records off the map that the
// cell test lets through, and passes over the others.
TEST(DtbStoreSegments, WalkSurvivesAVisitorThatGrowsTheStore) {
  CRoDtb dtb("grow");
  dtb_test::Rec r;
  for (DWORD a = 1; a <= 200; ++a) {
    dtb_test::MakeLine(r.get(), a, 0, a, 1);
    r->segment = (a % 2) ? 0x1 : 0x2;
    ASSERT_EQ(dtb.SetRecord(a, r.get()), 1);
  }
  struct Ctx {
    CRoDtb* dtb;
    std::vector<double> xs;
  } ctx{&dtb, {}};
  auto visit = [](DWORD, CRoDtb* p, DWORD addr, const DtbRecord* rec, LONG_PTR data) {
    auto* c = reinterpret_cast<Ctx*>(data);
    c->xs.push_back(DtLine(rec->kind.line.line).start.x);
    if (addr == 1) {
      dtb_test::Rec more;
      dtb_test::MakeLine(more.get(), -1, -1, -1, -1);
      for (DWORD a = 201; a <= 60000; ++a) p->SetRecord(a, more.get());
    }
    return 0;
  };
  // Records 10 and 20 are visited although off the map.
  auto test = [](const CellRecord* c) {
    const double x = DtLine(reinterpret_cast<const DtbRecord*>(c)->kind.line.line).start.x;
    return x == 10 || x == 20;
  };
  ASSERT_EQ(dtb.LoopPtrInSegments(0, 0xFFFF, 0x1, test, visit, reinterpret_cast<LONG_PTR>(&ctx)), 0);
  std::vector<double> want;
  for (int a = 1; a <= 200; ++a)
    if (a % 2 || a == 10 || a == 20) want.push_back(a);
  // The records written during the walk lie behind the end it started with.
  EXPECT_EQ(ctx.xs, want);
}

}  // namespace dtb_store_segments_grow
