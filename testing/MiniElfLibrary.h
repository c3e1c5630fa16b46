// A minimal 64-bit ELF file holding a version record in a data section and a
// symbol table that names it: the fields a damaged file may get wrong are at hand.
#pragma once
#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/winversion.h"

namespace brask_test {

struct MiniElfLibrary {
  Elf64_Ehdr eh{};
  Elf64_Shdr sh[4]{};
  Elf64_Sym sym[2]{};
  char strtab[32] = "\0" BRASK_VERSION_SYMBOL;
  BraskVersionRecord record{};

  // `symtabType` SHT_SYMTAB or SHT_DYNSYM; `address` where the record's section loads.
  explicit MiniElfLibrary(const BraskVersionRecord& r, uint32_t symtabType = SHT_SYMTAB,
                          Elf64_Addr address = 0x1000)
      : record(r) {
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_DYN;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Elf64_Ehdr);
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 4;
    eh.e_shoff = offsetof(MiniElfLibrary, sh);
    sh[1].sh_type = SHT_PROGBITS;
    sh[1].sh_addr = address;
    sh[1].sh_offset = offsetof(MiniElfLibrary, record);
    sh[1].sh_size = sizeof record;
    sh[2].sh_type = symtabType;
    sh[2].sh_offset = offsetof(MiniElfLibrary, sym);
    sh[2].sh_size = sizeof sym;
    sh[2].sh_entsize = sizeof(Elf64_Sym);
    sh[2].sh_link = 3;
    sh[3].sh_type = SHT_STRTAB;
    sh[3].sh_offset = offsetof(MiniElfLibrary, strtab);
    sh[3].sh_size = sizeof strtab;
    sym[1].st_name = 1;
    sym[1].st_info = ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT);
    sym[1].st_shndx = 1;
    sym[1].st_value = address;
    sym[1].st_size = sizeof record;
  }

  // The first `keep` bytes of the file.
  template <typename Byte>
  std::vector<Byte> BytesAs(size_t keep = sizeof(MiniElfLibrary)) const {
    const Byte* p = reinterpret_cast<const Byte*>(this);
    return std::vector<Byte>(p, p + keep);
  }
};

}  // namespace brask_test
