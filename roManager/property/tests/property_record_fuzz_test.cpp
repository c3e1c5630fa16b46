// Tests roManager/property/RoPropertyDtbRecord.cpp against damaged records:
// every record kind of the fixture drawing, with its extended attribute cut
// short or with row edits of any text, and every file of the fuzz target's
// corpus go through the target's entry. With BRASK_WRITE_SEEDS set the seeds
// are written into the corpus folder.
#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "PropertyTestKit.h"
#include "RecordKinds.h"

int FuzzPropertyRecord(const uint8_t* data, size_t size);

namespace property_test {

constexpr const char* kRecordCorpus = "roManager/property/fuzz/corpus-property-record";

// The target's input for a record: kind, the 72 kind bytes, layer, node
// name, text, procedure, row edits, then the procedure's data.
std::string SeedOf(const CRoDtbRecord& r, const std::string& edits) {
  static const uint16_t types[] = {0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x100, 0x1000, 0x40};
  static const char* const nodes[] = {"Group", "Dimension", "Symbol", "Hatching", "Picture", "Figure", "Union"};
  static const char* const procs[] = {"CRoHatchingProc", "CRoPictureProc", "CRoUnionProc", "CRoCurveProc",
                                      "CRoArrangeProc"};
  const DtbRecord* head = r.GetDtbRecordPtr();
  std::string s;
  int type = 0;
  while (types[type] != head->etype && type < 9) ++type;
  s += static_cast<char>(type);
  s.append(reinterpret_cast<const char*>(head->kind.raw), sizeof head->kind.raw);
  s += static_cast<char>(head->layer);
  if (head->etype == DTB_ETYPE_NODE) {
    int node = 7;
    const std::string name = r.GetDtNode() != nullptr ? r.GetDtNode() : "";
    for (int i = 0; i < 7; ++i)
      if (name.find(nodes[i]) != std::string::npos) node = i;
    s += static_cast<char>(node);
  }
  if (head->etype == DTB_ETYPE_CHAR) {
    CString text;
    r.GetDtCharString(&text);
    s += static_cast<char>(text.GetLength());
    s += text.GetString();
  }
  int proc = 5;
  for (int i = 0; i < 5; ++i)
    if (r.GetEntityProcName() != nullptr && std::string(r.GetEntityProcName()) == procs[i]) proc = i;
  s += static_cast<char>(proc);
  s += static_cast<char>(edits.size());
  s += edits;
  if (head->exAttr.data != nullptr) s.append(reinterpret_cast<const char*>(head->exAttr.data), head->exAttr.length);
  return s;
}

TEST_F(PropertyTest, RecordSeedsAndCorpusGoThroughTheSetWithoutFault) {
  JoinManagerResources();
  record_kinds::RecordKinds drawing;
  // Row edits: row 3 takes "9", row 5 "-1", row 8 "1,2,3", row 12 "O45".
  const std::string edits = std::string("\x03\x01" "9" "\x05\x02" "-1" "\x08\x05" "1,2,3" "\x0C\x03" "O45", 20);
  for (const record_kinds::Kind& kind : drawing.Kinds()) {
    const CRoDtbRecord r = drawing.Rec(drawing.std, kind.address);
    std::string name = kind.name;
    for (char& c : name)
      if (c == ' ') c = '-';
    const std::string whole = SeedOf(r, "");
    brask_test::FeedSeed(FuzzPropertyRecord, kRecordCorpus, name + ".rec", brask_test::BytesOf(whole));
    brask_test::FeedSeed(FuzzPropertyRecord, kRecordCorpus, name + "-edited.rec",
                         brask_test::BytesOf(SeedOf(r, edits)));
    // The procedure's data cut short.
    for (size_t cut : {size_t(5), size_t(40), size_t(100)})
      if (whole.size() > cut) brask_test::FeedFuzzEntry(FuzzPropertyRecord, brask_test::BytesOf(whole.substr(0, whole.size() - cut)));
  }
  for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(80)})
    brask_test::FeedFuzzEntry(FuzzPropertyRecord, brask_test::FuzzBytes(n, 0xFF));
  brask_test::ReplayCorpus(FuzzPropertyRecord, kRecordCorpus, 20);
}

}  // namespace property_test
