// Tests kernel/database/roDtbRecord.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/roDtbRecord.h"
#include "dtb_test_util.h"

namespace dtb_record_test {

using dtb_test::Rec;

TEST(DtbRecordFunctions, InitGivesOwnedBuffersUnlessFlagsSayOtherwise) {
  Rec full(0);
  EXPECT_EQ(+full->string.flags, DTB_BUFFER_OWNED);
  EXPECT_EQ(+full->string.capacity, 1024u);
  EXPECT_EQ(+full->exAttr.capacity, 1024u);
  EXPECT_EQ(+full->subExAttr.capacity, 1024u);

  Rec bare(3);
  for (const DtbBuffer* b : {&bare->string, &bare->exAttr, &bare->subExAttr}) {
    EXPECT_EQ(+b->data, nullptr);
    EXPECT_EQ(+b->capacity, 0u);
    EXPECT_EQ(+b->flags, 0);
  }
  // An unowned buffer only refers to the caller's data.
  char text[] = "abc";
  EXPECT_EQ(roDtbRecordSetString(bare.get(), text, 4), 1);
  EXPECT_EQ(+bare->string.data, reinterpret_cast<uint8_t*>(text));
  EXPECT_EQ(+bare->string.capacity, 4u);
  EXPECT_EQ(roDtbRecordSetExAttr(bare.get(), nullptr, 9), 1);
  EXPECT_EQ(+bare->exAttr.capacity, 0u);
}

TEST(DtbRecordFunctions, SetStringGrowsWithZeroFill) {
  Rec r;
  EXPECT_EQ(roDtbRecordSetString(r.get(), "hello", 5), 1);
  EXPECT_EQ(+r->string.capacity, 1024u);
  EXPECT_EQ(+r->string.length, 5u);
  EXPECT_EQ(std::memcmp(r->string.data, "hello", 5), 0);

  // Growing to 2000 zero-fills the new bytes; a null source copies nothing.
  std::memset(r->string.data, 0xAB, 1024);
  EXPECT_EQ(roDtbRecordSetString(r.get(), nullptr, 2000), 1);
  EXPECT_EQ(+r->string.capacity, 2000u);
  EXPECT_EQ(+r->string.length, 2000u);
  EXPECT_EQ(+r->string.data[1023], 0xAB);
  for (int i = 1024; i < 2000; ++i) ASSERT_EQ(+r->string.data[i], 0) << i;
  // The buffer itself as source changes nothing.
  EXPECT_NE(roDtbRecordSetString(r.get(), r->string.data, 3), 0);
  EXPECT_EQ(+r->string.length, 2000u);
}

TEST(DtbRecordFunctions, ClearKeepsOwnedMemoryAndPoints) {
  Rec r;
  dtb_test::MakePoly(r.get(), 4);
  const DPoint* pts = r->pointBuffer.points;
  r->condition = 7;
  dtb_test::SetName(r.get(), "Name");
  roDtbRecordSetExAttr(r.get(), "xyz", 3);
  EXPECT_EQ(roDtbRecordClear(r.get()), 0);
  EXPECT_EQ(+r->pointBuffer.points, pts);
  EXPECT_EQ(+r->pointBuffer.count, 4u);
  EXPECT_EQ(+r->condition, 0u);
  EXPECT_EQ(+r->etype, 0);
  EXPECT_EQ(+r->exAttrName[0], 0);
  EXPECT_EQ(+r->exAttr.length, 0u);
  EXPECT_NE(+r->exAttr.data, nullptr);

  dtb_test::MakeNode(r.get(), "BaseModule::Group::A");
  uint8_t* name = r->string.data;
  roDtbRecordClear(r.get());
  EXPECT_EQ(+r->string.length, 0u);
  EXPECT_EQ(+r->string.data, name);
}

TEST(DtbRecordFunctions, CopyHonoursCopyFlags) {
  Rec src;
  dtb_test::MakeChar(src.get(), "source text");
  dtb_test::SetName(src.get(), "SrcProc");
  roDtbRecordSetExAttr(src.get(), "EXDATA", 6);
  roDtbRecordSetSubExAttr(src.get(), "SUB", 3);

  struct Case {
    uint32_t flags;
    bool text;
    bool ex;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    Rec dst;
    dtb_test::MakeChar(dst.get(), "dest");
    dtb_test::SetName(dst.get(), "DstProc");
    roDtbRecordSetExAttr(dst.get(), "D", 1);
    EXPECT_EQ(roDtbRecordCopy(dst.get(), src.get(), c.flags), 1);
    EXPECT_EQ(+dst->kind.chr.point.x, 10.0);
    EXPECT_STREQ(reinterpret_cast<char*>(dst->string.data), c.text ? "source text" : "dest") << c.flags;
    EXPECT_STREQ(dst->exAttrName, c.ex ? "SrcProc" : "DstProc") << c.flags;
    EXPECT_EQ(+dst->exAttr.length, c.ex ? 6u : 1u);
    EXPECT_EQ(+dst->subExAttr.length, c.ex ? 3u : 0u);
  }
}

TEST(DtbRecordFunctions, CopyIntoUnownedBufferTakesWhatFits) {
  Rec src;
  dtb_test::MakeChar(src.get(), "a text longer than sixteen bytes");
  char room[16] = {};
  Rec dst(3);
  roDtbRecordSetString(dst.get(), room, 16);
  roDtbRecordCopy(dst.get(), src.get(), 2);
  EXPECT_EQ(+dst->string.length, 16u);
  EXPECT_EQ(std::memcmp(room, "a text longer th", 16), 0);
  EXPECT_EQ(+dst->string.data, reinterpret_cast<uint8_t*>(room));
}

TEST(DtbRecordFunctions, CopyOfPolylineAndNodeOwnsItsPointers) {
  Rec src;
  dtb_test::MakePoly(src.get(), 7);
  Rec dst;
  roDtbRecordCopy(dst.get(), src.get(), 0);
  ASSERT_NE(+dst->pointBuffer.points, src->pointBuffer.points);
  EXPECT_EQ(+dst->kind.poly.poly.points, dst->pointBuffer.points);
  EXPECT_EQ(+dst->pointBuffer.count, 7u);
  EXPECT_EQ(+dst->pointBuffer.points[6].y, 36.0);
  EXPECT_EQ(+dst->kind.poly.bounds.maxY, 36.0);

  Rec node;
  dtb_test::MakeNode(node.get(), "BaseModule::Symbol::S");
  Rec dnode;
  roDtbRecordCopy(dnode.get(), node.get(), 0);
  EXPECT_EQ(+dnode->kind.node.name, reinterpret_cast<char*>(dnode->string.data));
  EXPECT_STREQ(dnode->kind.node.name, "BaseModule::Symbol::S");
}

TEST(DtbRecordFunctions, PolylineBoundsWithoutPointsAreEmpty) {
  Rec r;
  dtb_test::MakePoly(r.get(), 0);
  EXPECT_EQ(+r->kind.poly.bounds.minX, 1.0);
  EXPECT_EQ(+r->kind.poly.bounds.maxX, -1.0);
  dtb_test::MakePoly(r.get(), 3);
  EXPECT_EQ(+r->kind.poly.bounds.minX, 0.0);
  EXPECT_EQ(+r->kind.poly.bounds.maxX, 2.0);
  EXPECT_EQ(+r->kind.poly.bounds.maxY, 4.0);
}

// Reads a little-endian u32 of an image.
uint32_t U32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

std::vector<uint8_t> Pack(const DtbRecord* r) {
  std::vector<uint8_t> out(roDtbRecordPackSize(r));
  EXPECT_EQ(roDtbRecordPack(r, out.data(), static_cast<uint32_t>(out.size())), out.size());
  return out;
}

TEST(DtbRecordImage, PackedSizesAndLayout) {
  Rec chr(2);
  dtb_test::MakeChar(chr.get(), "ABCDE");
  std::vector<uint8_t> img = Pack(chr.get());
  ASSERT_EQ(img.size(), 208u);
  EXPECT_EQ(std::memcmp(&img[200], "ABCDE\0\0\0", 8), 0);
  EXPECT_EQ(U32(img, 114), 0u);  // pointer slot
  EXPECT_EQ(U32(img, 122), 6u);  // string length
  EXPECT_EQ(img[110], 7);        // font number

  Rec poly(3);
  dtb_test::MakePoly(poly.get(), 3);
  poly->kind.poly.poly.flags = 0x5;
  img = Pack(poly.get());
  ASSERT_EQ(img.size(), 248u);
  EXPECT_EQ(U32(img, 80), 3u);
  EXPECT_EQ(U32(img, 84), 0u);  // view pointer slot
  EXPECT_EQ(img[88], 0x5);
  EXPECT_EQ(U32(img, 128), 3u);
  EXPECT_EQ(U32(img, 132), 0u);
  double y2;
  std::memcpy(&y2, &img[200 + 2 * 16 + 8], 8);
  EXPECT_EQ(y2, 4.0);
}

TEST(DtbRecordImage, UnpackRestoresEveryPart) {
  Rec src;
  dtb_test::MakePoly(src.get(), 6);
  src->condition = 0x80000040;
  src->kind.poly.poly.flags = 3;
  dtb_test::SetName(src.get(), "CRoCurveRec");
  roDtbRecordSetExAttr(src.get(), "12345", 5);
  roDtbRecordSetSubExAttr(src.get(), "sub-list", 8);
  roDtbRecordSetString(src.get(), "t", 2);
  std::vector<uint8_t> img = Pack(src.get());

  Rec back;
  ASSERT_EQ(roDtbRecordUnpack(back.get(), img.data(), static_cast<uint32_t>(img.size())),
            static_cast<int>(img.size()));
  EXPECT_EQ(+back->condition, 0x80000040u);
  EXPECT_EQ(+back->kind.poly.poly.count, 6);
  EXPECT_EQ(+back->kind.poly.poly.points, back->pointBuffer.points);
  EXPECT_EQ(+back->kind.poly.poly.flags, 3);
  EXPECT_EQ(+back->pointBuffer.points[5].y, 25.0);
  EXPECT_STREQ(back->exAttrName, "CRoCurveRec");
  EXPECT_EQ(std::memcmp(back->exAttr.data, "12345", 5), 0);
  EXPECT_EQ(+back->subExAttr.length, 8u);
  EXPECT_EQ(Pack(back.get()), img);

  Rec node;
  dtb_test::MakeNode(node.get(), "BaseModule::Group::G", 12);
  img = Pack(node.get());
  ASSERT_GT(roDtbRecordUnpack(back.get(), img.data(), static_cast<uint32_t>(img.size())), 0);
  EXPECT_EQ(+back->kind.node.child, 12u);
  EXPECT_STREQ(back->kind.node.name, "BaseModule::Group::G");
  // An image without points leaves none of the polyline read before: packed
  // again it carries no stale points.
  EXPECT_EQ(+back->pointBuffer.count, 0u);
  EXPECT_EQ(Pack(back.get()).size(), img.size());
}

TEST(DtbRecordImage, UnpackRefusesLengthsBeyondTheImage) {
  Rec src;
  dtb_test::MakeChar(src.get(), "some text");
  std::vector<uint8_t> img = Pack(src.get());
  Rec back;
  for (uint32_t size : {0u, 199u, static_cast<uint32_t>(img.size() - 1)})
    EXPECT_EQ(roDtbRecordUnpack(back.get(), img.data(), size), -1) << size;
  const uint32_t huge = 0xFFFFFFFFu;
  std::memcpy(&img[128], &huge, 4);  // point count
  EXPECT_EQ(roDtbRecordUnpack(back.get(), img.data(), static_cast<uint32_t>(img.size())), -1);
}

}  // namespace dtb_record_test
