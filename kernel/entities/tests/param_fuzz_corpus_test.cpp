// Tests kernel/fuzz/fuzz_paramarchive.cpp over its corpus kernel/fuzz/corpus-param.
// The seeds are the four stored forms written here, whole and damaged (cut
// short, wrong tag, later version, an object named twice, a class of the
// wrong kind, counts beyond the data); BRASK_WRITE_SEEDS=1 rewrites them.
// oprec-move-list-names-its-operation.bin is an input found by fuzzing.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "FuzzCorpus.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpCtrl.h"

int FuzzParamArchive(const uint8_t* data, size_t size);

namespace param_fuzz_corpus_test {

using brask_test::FuzzBytes;

constexpr const char* kCorpus = "kernel/fuzz/corpus-param";

FuzzBytes Seed(uint8_t kind, const std::string& body) {
  FuzzBytes b{kind};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

struct ArrangeData {
  CRoParamOpCtrl* c;
  void Serialize(CArchive& ar) { c->SerializeArrangeData(ar); }
};

void Feed(const std::string& name, uint8_t kind, const std::string& body) {
  brask_test::FeedSeed(FuzzParamArchive, kCorpus, name, Seed(kind, body));
}

// A controller whose user parameters name one item twice: the second entry
// refers back to the first object.
std::string TwiceNamed(bool twice = true) {
  CRoParamPropItem item;
  item.m_strName = "{U1}";
  brask_test::Bytes b;
  b.str("@RoParamOpCtrl@").u32(2).str("").u32(1).u16(0);
  b.u16(twice ? 2 : 1).u16(0xFFFF).u16(0).u16(16).raw("CRoParamPropItem", 16);
  b.s += brask_test::Save(item);
  if (twice) b.u16(2);
  b.u16(0).u16(0);
  return b.s;
}

TEST(ParamFuzzCorpus, AnItemNamedTwiceIsRefused) {
  CRoParamOpCtrl ctrl;
  std::string name;
  EXPECT_EQ(brask_test::Load(ctrl, TwiceNamed(), &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamOpCtrl");
  EXPECT_EQ(ctrl.GetUserParamCount(), 0);
  ASSERT_EQ(brask_test::Load(ctrl, TwiceNamed(false)), -1);  // named once it reads
  EXPECT_EQ(ctrl.GetUserParamCount(), 1);
}

struct TwoControllers {
  CRoParamOpCtrl first, second;
  void Serialize(CArchive& ar) {
    first.Serialize(ar);
    second.Serialize(ar);
  }
};

// An array element naming an object read before is refused and freed by
// nobody but its owner: the operation being read (named by its own move
// list) and an item of a controller read earlier from the same archive.
TEST(ParamFuzzCorpus, AnObjectReadBeforeIsNeverTakenOver) {
  brask_test::Bytes self;
  self.str("@RoParamOpCtrl@").u32(2).str("").u32(1).u16(1);
  self.u16(0xFFFF).u16(0).u16(13).raw("CRoParamOpRec", 13);
  self.str("@RoParamOpRec@").u32(1).u32(1).u16(0).zeros(PRMOP_BLOCK_SIZE);
  self.u16(1).u16(2);  // one move list: the operation itself
  CRoParamOpCtrl ctrl;
  std::string name;
  EXPECT_EQ(brask_test::Load(ctrl, self.s, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamOpRec");
  EXPECT_EQ(ctrl.GetCount(), 0);

  brask_test::Bytes second;
  second.str("@RoParamOpCtrl@").u32(2).str("").u32(1).u16(0);
  second.u16(1).u16(2);  // the first controller's item
  second.u16(0).u16(0);
  TwoControllers two;
  EXPECT_EQ(brask_test::Load(two, TwiceNamed(false) + second.s, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamOpCtrl");
  EXPECT_EQ(two.first.GetUserParamCount(), 1);
  EXPECT_EQ(two.second.GetUserParamCount(), 0);
}

TEST(ParamFuzzCorpus, SeedsGoThroughWithoutFault) {
  CRoParamPropItem item;
  item.SetItemData(11, 3, "長さ", "mm", 0);
  item.m_strName = "{A1_LN}";
  item.SetList("a\nb");
  const std::string itemBytes = brask_test::Save(item);
  Feed("item.bin", 0, itemBytes);
  Feed("item-cut.bin", 0, itemBytes.substr(0, itemBytes.size() / 2));
  std::string bad = itemBytes;
  bad[18] = 9;
  Feed("item-version.bin", 0, bad);

  CRoParamOpCtrl ctrl;
  ctrl.GetName() = "部品";
  CRoParamOpRec stretch;
  const DPoint mv{1, 0};
  stretch.SetParm(&mv, nullptr, 2);
  CDWordArray t;
  t.Add(4);
  t.Add(9);
  stretch.SetData(t);
  auto* tips = new CDWordArray;
  tips->Add(1);
  stretch.SetMoveTarget(9, tips);
  stretch.GetParamItem(61)->SetValue("{U1}*2");
  stretch.GetParamItem(69);
  ctrl.Add(stretch);
  ctrl.Add(PRMOP_CARC);
  ctrl.GetOpRec(1)->GetParamItem(81)->SetValue(5.0);
  CRoParamPropItem u;
  u.SetValiable(PRMITEM_DOUBLE, "幅", "{U1}", "{U2}+1");
  ctrl.AddUserParamItem(u, 0);
  CRoParamPropItem loop;
  loop.SetValiable(PRMITEM_DOUBLE, "", "{U2}", "{U1}");
  ctrl.AddUserParamItem(loop, 0);
  ctrl.GetDispOrder().Add("{U2}");
  const std::string opBytes = brask_test::Save(*ctrl.GetOpRec(0));
  Feed("oprec-stretch.bin", 1, opBytes);
  Feed("oprec-cut.bin", 1, opBytes.substr(0, 40));
  const std::string ctrlBytes = brask_test::Save(ctrl);
  Feed("ctrl.bin", 2, ctrlBytes);
  Feed("ctrl-cut.bin", 2, ctrlBytes.substr(0, ctrlBytes.size() - 3));
  bad = ctrlBytes;
  bad[16] = 7;
  Feed("ctrl-version.bin", 2, bad);
  bad = ctrlBytes;
  bad[0] = 3;
  Feed("ctrl-tag.bin", 2, bad);
  // The operation array names an object of the wrong class, then a count far
  // beyond the data.
  brask_test::Bytes b;
  b.str("@RoParamOpCtrl@").u32(2).str("").u32(1).u16(1).u16(0xFFFF).u16(0).u16(11).raw("CDWordArray", 11).u16(0);
  Feed("ctrl-wrong-class.bin", 2, b.s);
  brask_test::Bytes many;
  many.str("@RoParamOpCtrl@").u32(2).str("").u32(1).u16(0xFFFF).u32(0x7FFFFFFF);
  Feed("ctrl-count.bin", 2, many.s);
  Feed("ctrl-twice.bin", 2, TwiceNamed());

  ctrl.SetSubExAttrArgData(nullptr);
  CRoDtbRecord rec;
  ctrl.SetSubExAttrArgData(&rec);
  ArrangeData ad{&ctrl};
  const std::string arrBytes = brask_test::Save(ad);
  Feed("arrange.bin", 3, arrBytes);
  Feed("arrange-cut.bin", 3, arrBytes.substr(0, 30));
}

TEST(ParamFuzzCorpus, CorpusFilesGoThroughWithoutFault) { brask_test::ReplayCorpus(FuzzParamArchive, kCorpus, 12); }

}  // namespace param_fuzz_corpus_test
