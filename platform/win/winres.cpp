// Module resources over the tables that rescomp compiles into each library.
#include "win/winres.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "win/codepage.h"
#include "win/resformat.h"
#include "win/winmodule.h"

namespace winres_detail {

// Resource handles: HRSRC is index + 1 into the record list, HGLOBAL the same
// with kDataTag set, so that neither can pass for the other.
constexpr ULONG_PTR kDataTag = 0x40000000u;

struct Record {
  HMODULE module;
  const brask::ResourceEntry* entry;
  const unsigned char* data;
  DWORD size;
};

struct State {
  std::mutex lock;
  std::vector<Record> records;
  std::map<std::pair<HMODULE, const brask::ResourceEntry*>, size_t> index;
  // (module, table address) -> whether the table lies in the module's own file.
  std::map<std::pair<HMODULE, const void*>, bool> owners;
};

State& GetState() {
  static State* state = new State;  // outlives every library's static destructors
  return *state;
}

// The link map of the module's own file; null for an unknown module.
struct link_map* ModuleLinkMap(void* dl) {
  struct link_map* map = nullptr;
  if (!dl || ::dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

// True when the symbol at addr lies in the module's own file: dlsym on a
// library handle also finds the symbols of the libraries it depends on.
bool SymbolInModule(void* dl, const void* addr) {
  Dl_info info;
  struct link_map* owner = nullptr;
  if (!::dladdr1(addr, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || !owner) return false;
  return owner == ModuleLinkMap(dl);
}

bool IsIntName(LPCSTR p, WORD* id) {
  if (IS_INTRESOURCE(p)) {
    *id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p));
    return true;
  }
  // "#123" names resource 123.
  if (p[0] == '#' && p[1]) {
    unsigned long v = 0;
    for (const char* c = p + 1; *c; ++c) {
      if (*c < '0' || *c > '9') return false;
      v = v * 10 + static_cast<unsigned long>(*c - '0');
      if (v > 0xFFFF) return false;
    }
    *id = static_cast<WORD>(v);
    return true;
  }
  return false;
}

bool NameMatches(LPCSTR want, WORD entryId, const char* entryName) {
  WORD id;
  if (IsIntName(want, &id)) return entryId != 0 && entryId == id;
  if (entryId != 0 || !entryName) return false;
  return _mbsicmp(reinterpret_cast<const unsigned char*>(want), reinterpret_cast<const unsigned char*>(entryName)) == 0;
}

const brask::ResourceEntry* FindEntry(const brask::ResourceTable* table, LPCSTR name, LPCSTR type) {
  if (!table || !name || !type) return nullptr;
  for (uint32_t i = 0; i < table->count; ++i) {
    const brask::ResourceEntry& e = table->entries[i];
    if (NameMatches(type, e.typeId, e.typeName) && NameMatches(name, e.nameId, e.name)) return &e;
  }
  return nullptr;
}

const Record* LookupRecord(ULONG_PTR value) {
  State& s = GetState();
  if (value == 0 || value > s.records.size()) return nullptr;
  return &s.records[value - 1];
}

}  // namespace winres_detail

namespace brask {

const ResourceTable* FindModuleResourceTable(HMODULE hModule) {
  using namespace winres_detail;
  // Modules loaded as data files are looked into as well: resources are data.
  void* dl = ModuleDlHandle(hModule);  // null: the program
  if (!dl) return nullptr;
  void* addr = ::dlsym(dl, BRASK_RESOURCE_TABLE_SYMBOL);
  if (!addr) return nullptr;
  State& s = GetState();
  bool own;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.owners.find({hModule, addr});
    if (it != s.owners.end()) {
      own = it->second;
    } else {
      own = SymbolInModule(dl, addr);
      s.owners[{hModule, addr}] = own;
    }
  }
  if (!own) return nullptr;
  auto* table = static_cast<const ResourceTable*>(addr);
  if (table->magic != kResourceTableMagic || table->version != kResourceTableVersion) return nullptr;
  return table;
}

bool FindStringResource(HMODULE hModule, UINT uID, std::u16string* text) {
  text->clear();
  if (uID > 0xFFFF) return false;
  const ResourceEntry* e =
      winres_detail::FindEntry(FindModuleResourceTable(hModule), MAKEINTRESOURCE(uID / 16 + 1), RT_STRING);
  if (!e) return false;
  // Walk the block's counted entries up to entry uID % 16.
  size_t pos = 0;
  for (UINT i = 0;; ++i) {
    if (pos + 2 > e->size) return false;
    size_t len = e->data[pos] | (static_cast<size_t>(e->data[pos + 1]) << 8);
    pos += 2;
    if (pos + 2 * len > e->size) return false;
    if (i == uID % 16) {
      text->resize(len);
      for (size_t k = 0; k < len; ++k)
        (*text)[k] = static_cast<char16_t>(e->data[pos + 2 * k] | (e->data[pos + 2 * k + 1] << 8));
      return true;
    }
    pos += 2 * len;
  }
}

}  // namespace brask

HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  using namespace winres_detail;
  if (!hModule) hModule = GetModuleHandleA(nullptr);
  const brask::ResourceEntry* e = FindEntry(brask::FindModuleResourceTable(hModule), lpName, lpType);
  if (!e) return nullptr;
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  auto [it, added] = s.index.emplace(std::make_pair(hModule, e), s.records.size());
  if (added) s.records.push_back({hModule, e, e->data, e->size});
  return reinterpret_cast<HRSRC>(static_cast<ULONG_PTR>(it->second + 1));
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  return FindResourceExA(hModule, lpType, lpName, 0);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  using namespace winres_detail;
  if (!hModule) hModule = GetModuleHandleA(nullptr);
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hResInfo);
  Record rec;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> guard(s.lock);
    const Record* r = LookupRecord(value);
    if (!r || r->module != hModule) return nullptr;
    rec = *r;
  }
  // The record must still belong to the module's current table (the library
  // may have been unloaded and its handle reused since).
  const brask::ResourceTable* table = brask::FindModuleResourceTable(hModule);
  if (!table || rec.entry < table->entries || rec.entry >= table->entries + table->count) return nullptr;
  return reinterpret_cast<HGLOBAL>(value | kDataTag);
}

LPVOID LockResource(HGLOBAL hResData) {
  using namespace winres_detail;
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hResData);
  if (!(value & kDataTag)) return nullptr;
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  const Record* r = LookupRecord(value & ~kDataTag);
  return r ? const_cast<unsigned char*>(r->data) : nullptr;
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  using namespace winres_detail;
  if (!hModule) hModule = GetModuleHandleA(nullptr);
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  const Record* r = LookupRecord(reinterpret_cast<ULONG_PTR>(hResInfo));
  return r && r->module == hModule ? r->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) return 0;
  lpBuffer[0] = '\0';
  std::u16string wide;
  if (!brask::FindStringResource(hInstance, uID, &wide) || wide.empty()) return 0;
  std::string text = brask::Utf16ToMultiByte(932, wide);
  // Copy whole characters only.
  const char* p = text.data();
  const char* end = p + text.size();
  int n = 0;
  while (p < end) {
    int len = brask::MbCharLen(p, end);
    if (n + len > cchBufferMax - 1) break;
    std::memcpy(lpBuffer + n, p, len);
    n += len;
    p += len;
  }
  lpBuffer[n] = '\0';
  return n;
}
