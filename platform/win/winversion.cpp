#include "win/winversion.h"

#include <elf.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "win/winfile.h"

namespace winversion_detail {

// Block layout (little-endian): magic, total size, VS_FIXEDFILEINFO, translation
// count, translations, string count, then per string: translation, key length,
// value length (both with NUL), key, value.
constexpr DWORD kBlockMagic = 0x31495642u;  // "BVI1"
constexpr size_t kFixedAt = 8;
constexpr size_t kTransCountAt = kFixedAt + sizeof(VS_FIXEDFILEINFO);

void PutDword(std::string* b, DWORD v) { b->append(reinterpret_cast<const char*>(&v), 4); }

std::string Serialize(const BraskVersionRecord& r) {
  std::string b;
  PutDword(&b, kBlockMagic);
  PutDword(&b, 0);
  VS_FIXEDFILEINFO fi{};
  fi.dwSignature = VS_FFI_SIGNATURE;
  fi.dwStrucVersion = VS_FFI_STRUCVERSION;
  fi.dwFileVersionMS = (DWORD)r.fileVersion[0] << 16 | r.fileVersion[1];
  fi.dwFileVersionLS = (DWORD)r.fileVersion[2] << 16 | r.fileVersion[3];
  fi.dwProductVersionMS = (DWORD)r.productVersion[0] << 16 | r.productVersion[1];
  fi.dwProductVersionLS = (DWORD)r.productVersion[2] << 16 | r.productVersion[3];
  fi.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  fi.dwFileOS = VOS_NT_WINDOWS32;
  fi.dwFileType = r.fileType;
  b.append(reinterpret_cast<const char*>(&fi), sizeof fi);
  PutDword(&b, 1);
  PutDword(&b, r.translation);
  std::vector<std::pair<std::string, std::string>> pairs;
  const char* p = r.text;
  const char* end = r.text + r.textSize;
  while (p < end) {
    const char* k = p;
    const char* kz = static_cast<const char*>(std::memchr(k, 0, (size_t)(end - k)));
    if (!kz) break;
    const char* v = kz + 1;
    const char* vz = v < end ? static_cast<const char*>(std::memchr(v, 0, (size_t)(end - v))) : nullptr;
    if (!vz) break;
    pairs.emplace_back(std::string(k, kz), std::string(v, vz));
    p = vz + 1;
  }
  PutDword(&b, (DWORD)pairs.size());
  for (const auto& [k, v] : pairs) {
    PutDword(&b, r.translation);
    PutDword(&b, (DWORD)k.size() + 1);
    PutDword(&b, (DWORD)v.size() + 1);
    b.append(k.c_str(), k.size() + 1);
    b.append(v.c_str(), v.size() + 1);
  }
  while (b.size() % 4) b.push_back('\0');
  DWORD size = (DWORD)b.size();
  std::memcpy(&b[4], &size, 4);
  return b;
}

bool ReadAt(int fd, uint64_t off, void* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, static_cast<char*>(buf) + got, n - got, (off_t)(off + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += (size_t)r;
  }
  return true;
}

// Finds the record's symbol in the file's symbol tables (dynamic first) and
// reads its bytes from the section that holds it. Every offset is checked
// against the file, so a damaged file only yields false.
bool ReadRecordFromElf(int fd, BraskVersionRecord* out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  uint64_t fileSize = (uint64_t)st.st_size;
  Elf64_Ehdr eh;
  if (!ReadAt(fd, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096 ||
      eh.e_shoff > fileSize || (uint64_t)eh.e_shnum * sizeof(Elf64_Shdr) > fileSize - eh.e_shoff)
    return false;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  if (!ReadAt(fd, eh.e_shoff, sh.data(), sh.size() * sizeof(Elf64_Shdr))) return false;
  const size_t nameLen = std::strlen(BRASK_VERSION_SYMBOL);
  for (uint32_t wanted : {(uint32_t)SHT_DYNSYM, (uint32_t)SHT_SYMTAB}) {
    for (const Elf64_Shdr& symtab : sh) {
      if (symtab.sh_type != wanted || symtab.sh_entsize != sizeof(Elf64_Sym) || symtab.sh_link >= sh.size()) continue;
      const Elf64_Shdr& strtab = sh[symtab.sh_link];
      if (symtab.sh_offset > fileSize || symtab.sh_size > fileSize - symtab.sh_offset ||
          strtab.sh_offset > fileSize || strtab.sh_size > fileSize - strtab.sh_offset)
        continue;
      std::vector<char> strings(strtab.sh_size);
      if (!ReadAt(fd, strtab.sh_offset, strings.data(), strings.size())) continue;
      size_t count = symtab.sh_size / sizeof(Elf64_Sym);
      std::vector<Elf64_Sym> syms(count);
      if (!ReadAt(fd, symtab.sh_offset, syms.data(), count * sizeof(Elf64_Sym))) continue;
      for (const Elf64_Sym& sym : syms) {
        if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= sh.size() || sym.st_size != sizeof(BraskVersionRecord) ||
            sym.st_name + nameLen >= strings.size() ||
            std::memcmp(&strings[sym.st_name], BRASK_VERSION_SYMBOL, nameLen + 1) != 0)
          continue;
        const Elf64_Shdr& sec = sh[sym.st_shndx];
        if (sec.sh_type == SHT_NOBITS || sym.st_value < sec.sh_addr ||
            sym.st_value - sec.sh_addr > sec.sh_size || sec.sh_size - (sym.st_value - sec.sh_addr) < sym.st_size)
          return false;
        uint64_t off = sec.sh_offset + (sym.st_value - sec.sh_addr);
        if (off > fileSize || fileSize - off < sizeof(BraskVersionRecord)) return false;
        if (!ReadAt(fd, off, out, sizeof *out)) return false;
        return out->magic == BRASK_VERSION_MAGIC && out->textSize <= BRASK_VERSION_TEXT_MAX;
      }
    }
  }
  return false;
}

// The block of a file's record; false with the last error set when there is none.
bool ReadBlock(LPCSTR name, std::string* block) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  int fd = ::open(brask::OsPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : brask::ErrnoToWin32(errno));
    return false;
  }
  BraskVersionRecord record;
  bool ok = ReadRecordFromElf(fd, &record);
  ::close(fd);
  if (!ok) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  *block = Serialize(record);
  return true;
}

bool ReadDword(const char* base, size_t size, size_t at, DWORD* v) {
  if (at + 4 > size) return false;
  std::memcpy(v, base + at, 4);
  return true;
}

}  // namespace winversion_detail

DWORD GetFileVersionInfoSizeA(LPCSTR name, LPDWORD handle) {
  if (handle) *handle = 0;
  std::string block;
  if (!winversion_detail::ReadBlock(name, &block)) return 0;
  return (DWORD)block.size();
}

BOOL GetFileVersionInfoA(LPCSTR name, DWORD, DWORD len, LPVOID data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string block;
  if (!winversion_detail::ReadBlock(name, &block)) return FALSE;
  if (len < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR sub, LPVOID* out, UINT* len) {
  using namespace winversion_detail;
  if (out) *out = nullptr;
  if (len) *len = 0;
  if (pBlock == nullptr || sub == nullptr || out == nullptr) return FALSE;
  const char* b = static_cast<const char*>(pBlock);
  DWORD magic, size;
  std::memcpy(&magic, b, 4);
  std::memcpy(&size, b + 4, 4);
  if (magic != kBlockMagic || size < kTransCountAt + 8) return FALSE;
  std::string s = sub;
  if (s.empty() || s == "\\") {
    *out = const_cast<char*>(b + kFixedAt);
    if (len) *len = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  DWORD nTrans;
  if (!ReadDword(b, size, kTransCountAt, &nTrans) || nTrans > 64) return FALSE;
  size_t transAt = kTransCountAt + 4;
  if (strcasecmp(s.c_str(), "\\VarFileInfo\\Translation") == 0) {
    if (transAt + 4 * (size_t)nTrans > size) return FALSE;
    *out = const_cast<char*>(b + transAt);
    if (len) *len = 4 * nTrans;
    return TRUE;
  }
  const char* prefix = "\\StringFileInfo\\";
  size_t plen = std::strlen(prefix);
  if (s.size() < plen + 10 || strncasecmp(s.c_str(), prefix, plen) != 0 || s[plen + 8] != '\\') return FALSE;
  unsigned lang = 0, cp = 0;
  std::string code = s.substr(plen, 8);
  if (code.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return FALSE;
  std::sscanf(code.c_str(), "%4x%4x", &lang, &cp);
  DWORD want = (DWORD)lang | ((DWORD)cp << 16);
  std::string key = s.substr(plen + 9);
  size_t at = transAt + 4 * (size_t)nTrans;
  DWORD count;
  if (!ReadDword(b, size, at, &count)) return FALSE;
  at += 4;
  for (DWORD i = 0; i < count; ++i) {
    DWORD trans, klen, vlen;
    if (!ReadDword(b, size, at, &trans) || !ReadDword(b, size, at + 4, &klen) || !ReadDword(b, size, at + 8, &vlen))
      return FALSE;
    at += 12;
    if (klen == 0 || vlen == 0 || at + (size_t)klen + vlen > size) return FALSE;
    const char* k = b + at;
    const char* v = k + klen;
    if (trans == want && k[klen - 1] == '\0' && v[vlen - 1] == '\0' && strcasecmp(k, key.c_str()) == 0) {
      *out = const_cast<char*>(v);
      if (len) *len = vlen;
      return TRUE;
    }
    at += (size_t)klen + vlen;
  }
  return FALSE;
}
