// Tests roManager/property/RoPropertyItem.cpp and RoPropertiesStore.cpp.
// Stored rows against damaged input: records the row kinds write, damaged
// copies and every file of the fuzz target's corpus go through the target's
// entry. With BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "FuzzCorpus.h"
#include "PropertyTestKit.h"
#include "property/RoPropertyItemOwnerDraw.h"

int FuzzPropertyItem(const uint8_t* data, size_t size);

namespace property_test {

constexpr const char* kCorpus = "roManager/property/fuzz/corpus-property-item";

TEST_F(PropertyTest, PropertyItemSeedsAndCorpusGoThroughTheReaderWithoutFault) {
  auto seed = [](const std::string& name, const std::string& bytes) {
    brask_test::FeedSeed(FuzzPropertyItem, kCorpus, name, brask_test::BytesOf(bytes));
  };
  CRoPropertyItemEx length(PIT_LENGTH, PCS_ADDCHK | PCS_CHECK, "長さ", "説明");
  length.SetValue(12.5);
  length.SetHistoryMax(4);
  length.AddHistory("10*2");
  length.AddHistory("3");
  seed("length.row", brask_test::Save(length));
  CRoPropertyItemList list(1, PCS_EXPAND, "種類", "");
  list.SetList("切\n入");
  list.SetValue(1);
  seed("onoff.row", brask_test::Save(list));
  CRoPropertyItemGroup group(PCS_ADDCHK, "配置", "", PEX_GROUP_CHECK);
  const std::string groupBytes = brask_test::Save(group);
  seed("group.row", groupBytes);
  const DWORD colors[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
  CRoPropertyItemColorList colorList(0, colors, 3);
  colorList.SetColor(RGB(4, 5, 6));
  seed("colors.row", brask_test::Save(colorList));
  CRoPropertyItem plain(PCT_LIST, 0, "t", "", 2, 5);
  plain.SetColor(RGB(1, 2, 3), 0);
  const std::string plainBytes = brask_test::Save(plain);
  seed("plain.row", plainBytes);
  // Version 1, a list count past the bytes, a cut record.
  std::string v1 = plainBytes.substr(0, plainBytes.size() - 12);
  v1[15] = 1;
  v1[16] = 0;
  seed("version1.row", v1);
  std::string longList = groupBytes;
  const size_t listAt = longList.size() - 3 * 4 - 5 * 4 - 2;
  longList[listAt] = '\xFF';
  longList[listAt + 1] = '\xFF';
  seed("list-count.row", longList);
  seed("cut.row", plainBytes.substr(0, plainBytes.size() / 2));
  for (size_t cut : {size_t(0), size_t(1), size_t(15), size_t(19)})
    brask_test::FeedFuzzEntry(FuzzPropertyItem, brask_test::BytesOf(plainBytes.substr(0, cut)));
  brask_test::ReplayCorpus(FuzzPropertyItem, kCorpus, 4);
}

}  // namespace property_test
