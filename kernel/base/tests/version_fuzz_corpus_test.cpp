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
#include "win/winversion.h"

int FuzzVersionRecord(const uint8_t* data, size_t size);

namespace version_fuzz_corpus_test {

using brask_test::FuzzBytes;

constexpr const char* kCorpus = "kernel/fuzz/corpus-version";

// A library reduced to what the version reader looks at: section headers, a
// symbol table naming the record, its strings and the record itself.
struct MiniLibrary {
  Elf64_Ehdr eh{};
  Elf64_Shdr sh[4]{};
  Elf64_Sym sym[2]{};
  char strtab[32] = "\0" BRASK_VERSION_SYMBOL;
  BraskVersionRecord record{};

  MiniLibrary(uint32_t symtabType, const BraskVersionRecord& r) : record(r) {
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_DYN;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Elf64_Ehdr);
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 4;
    eh.e_shoff = offsetof(MiniLibrary, sh);
    sh[1].sh_type = SHT_PROGBITS;
    sh[1].sh_addr = 0x2000;
    sh[1].sh_offset = offsetof(MiniLibrary, record);
    sh[1].sh_size = sizeof record;
    sh[2].sh_type = symtabType;
    sh[2].sh_offset = offsetof(MiniLibrary, sym);
    sh[2].sh_size = sizeof sym;
    sh[2].sh_entsize = sizeof(Elf64_Sym);
    sh[2].sh_link = 3;
    sh[3].sh_type = SHT_STRTAB;
    sh[3].sh_offset = offsetof(MiniLibrary, strtab);
    sh[3].sh_size = sizeof strtab;
    sym[1].st_name = 1;
    sym[1].st_info = ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT);
    sym[1].st_shndx = 1;
    sym[1].st_value = 0x2000;
    sym[1].st_size = sizeof record;
  }
  FuzzBytes Bytes() const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(this);
    // The record's unused text is left off: the reader finds it past the file's end.
    return FuzzBytes(p, p + offsetof(MiniLibrary, record) + 32 + record.textSize);
  }
  FuzzBytes WholeBytes() const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(this);
    return FuzzBytes(p, p + sizeof *this);
  }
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
