// Tests kernel/base/RoFileVersion.cpp and platform/win/winversion.cpp.
// The version records of converter and plug-in libraries against damaged
// files: small ELF files of our own making and every file of the fuzz
// target's corpus go through the target's entry, whole and damaged. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "FuzzCorpus.h"
#include "MiniElfLibrary.h"
#include "win/winversion.h"

int FuzzVersionRecord(const uint8_t* data, size_t size);

namespace version_fuzz_corpus_test {

using brask_test::FuzzBytes;

constexpr const char* kCorpus = "kernel/fuzz/corpus-version";

// A library reduced to what the version reader looks at: section headers, a
// symbol table naming the record, its strings and the record itself.
struct MiniLibrary : brask_test::MiniElfLibrary {
  MiniLibrary(uint32_t symtabType, const BraskVersionRecord& r) : MiniElfLibrary(r, symtabType, 0x2000) {}
  // The record's unused text is left off: the reader finds it past the file's end.
  FuzzBytes Bytes() const { return BytesAs<uint8_t>(offsetof(MiniLibrary, record) + 32 + record.textSize); }
  FuzzBytes WholeBytes() const { return BytesAs<uint8_t>(); }
};

TEST(VersionFuzzCorpus, SeedsAndCorpusGoThroughTheReaderWithoutFault) {
  const auto converter = brask::MakeVersionRecord(VFT_DLL, 5, 1, 0, 0, 5, 1, 0, 0,
                                                  {{"ProductName", "変換"}, {"QoConverterVersion", "5, 1, 0, 0"}});
  const auto plugin = brask::MakeVersionRecord(VFT_DLL, 1, 0, 0, 0, 1, 0, 0, 0,
                                               {{"QoPluginVersion", "1.0"}, {"QoAppVersion", "5 , 1 , 3 , 0"},
                                                {"QoCommandVersion", "5, 1, 3, 0"}, {"ProductVersion", "1, 0"}});
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "converter-symtab.so",
                       MiniLibrary(SHT_SYMTAB, converter).WholeBytes());
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "plugin-dynsym.so", MiniLibrary(SHT_DYNSYM, plugin).WholeBytes());
  // The record cut at its used text: the file ends inside the record.
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "plugin-record-cut.so", MiniLibrary(SHT_DYNSYM, plugin).Bytes());
  // Text that claims more than the record holds, and keys without their zero.
  auto damaged = plugin;
  damaged.textSize = BRASK_VERSION_TEXT_MAX + 1;
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "record-text-size-past-max.so",
                       MiniLibrary(SHT_DYNSYM, damaged).WholeBytes());
  damaged = plugin;
  std::memset(damaged.text, 'x', sizeof damaged.text);
  damaged.textSize = BRASK_VERSION_TEXT_MAX;
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "record-text-without-zeros.so",
                       MiniLibrary(SHT_SYMTAB, damaged).WholeBytes());
  // Section fields pointing past the file.
  MiniLibrary wild(SHT_SYMTAB, converter);
  wild.sh[3].sh_size = 0x7FFFFFFF;
  wild.sh[1].sh_addr = 0x10;
  brask_test::FeedSeed(FuzzVersionRecord, kCorpus, "sections-past-file.so", wild.WholeBytes());
  brask_test::ReplayCorpus(FuzzVersionRecord, kCorpus, 6);
}

}  // namespace version_fuzz_corpus_test
