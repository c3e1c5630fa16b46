#include "base/RoLocalResource.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "base/RoWinUtil.h"
#include "gdi/wingdi.h"
#include "win/codepage.h"
#include "win/winlocale.h"
#include "win/winmodule.h"
#include "win/winres.h"

namespace RoLocalResource_detail {

constexpr UINT kImageBitmap = 0;
constexpr UINT kImageIcon = 1;
constexpr UINT kImageCursor = 2;
constexpr UINT kLoadFromFile = 0x10;

constexpr int kRingSize = 64;
constexpr int kFolderSize = 260;  // bytes, with the terminator

// Process-wide and unguarded: used from the user-interface thread.
struct Ring {
  std::string slots[kRingSize];
  int last = -1;
  Ring() {
    // Room up front keeps a slot's buffer in place when a text of that size replaces it.
    for (auto& s : slots) s.reserve(256);
  }
};

Ring& GetRing() {
  static Ring ring;  // made at first use, released at exit
  return ring;
}

char g_langFolder[kFolderSize];
int g_attachCount = 0;
const char kEmptyText[] = "";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Byte offset just past the last path separator (0 when none); trail bytes of
// double-byte characters are not separators.
size_t FolderLength(const char* path) {
  size_t folder = 0;
  const char* end = path + std::strlen(path);
  for (const char* p = path; p < end;) {
    int len = brask::MbCharLen(p, end);
    if (len == 1 && IsSeparator(*p)) folder = static_cast<size_t>(p - path) + 1;
    p += len;
  }
  return folder;
}

// The three-letter language abbreviation of a locale; empty when unknown.
std::string LanguageAbbreviation(LCID lcid) {
  if (lcid == 0) lcid = GetThreadLocale();
  if (lcid == 1104) return "MNN";
  char abbr[16] = {};
  if (GetLocaleInfoA(lcid, LOCALE_SABBREVLANGNAME, abbr, sizeof abbr) <= 0) return std::string();
  return abbr;
}

HINSTANCE LoadDataLibrary(const std::string& path) {
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace RoLocalResource_detail

CRoLocalResource::CRoLocalResource() : m_hSaveResource(nullptr), m_hLocalResource(nullptr), m_hModule(nullptr) {}

CRoLocalResource::CRoLocalResource(HINSTANCE hLocal, HINSTANCE hModule) : CRoLocalResource() {
  Attach(hLocal, hModule);
}

CRoLocalResource::CRoLocalResource(const AFX_EXTENSION_MODULE& module) : CRoLocalResource() {
  Attach(module.hResource, module.hModule);
}

CRoLocalResource::CRoLocalResource(const CRoLocalResource& other)
    : m_hSaveResource(other.m_hSaveResource),
      m_hLocalResource(other.m_hLocalResource),
      m_hModule(other.m_hModule) {}

CRoLocalResource& CRoLocalResource::operator=(const CRoLocalResource& other) {
  m_hSaveResource = other.m_hSaveResource;
  m_hLocalResource = other.m_hLocalResource;
  m_hModule = other.m_hModule;
  return *this;
}

CRoLocalResource::~CRoLocalResource() { Detach(); }

void CRoLocalResource::Attach(HINSTANCE hLocal, HINSTANCE hModule) {
  Detach();
  if (hLocal) {
    m_hSaveResource = AfxGetResourceHandle();
    AfxSetResourceHandle(hLocal);
    ++RoLocalResource_detail::g_attachCount;
  }
  if (hModule && hModule != hLocal) AfxMoveResourceChainHead(hModule);
  m_hLocalResource = hLocal;
  m_hModule = hModule;
  ++RoLocalResource_detail::g_attachCount;
}

void CRoLocalResource::Detach() {
  if (m_hLocalResource) {
    AfxSetResourceHandle(m_hSaveResource);
    --RoLocalResource_detail::g_attachCount;
  }
  AfxMoveResourceChainHead(AfxGetInstanceHandle());
  m_hSaveResource = nullptr;
  m_hLocalResource = nullptr;
  m_hModule = nullptr;
}

HINSTANCE CRoLocalResource::FindResource(LPCSTR lpszName, LPCSTR lpszType) const {
  return FindResource(m_hLocalResource, m_hModule, lpszName, lpszType);
}

HINSTANCE CRoLocalResource::FindStringResource(UINT nID) const {
  return FindStringResource(m_hLocalResource, m_hModule, nID);
}

int CRoLocalResource::LoadString(UINT nID, CString& str) const {
  return LoadString(m_hLocalResource, m_hModule, nID, str);
}

HINSTANCE CRoLocalResource::FindResource(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszName, LPCSTR lpszType) {
  if (hLocal && FindResourceA(hLocal, lpszName, lpszType)) return hLocal;
  if (hModule && hModule != hLocal && FindResourceA(hModule, lpszName, lpszType)) return hModule;
  return nullptr;
}

HINSTANCE CRoLocalResource::FindResource(const AFX_EXTENSION_MODULE& module, LPCSTR lpszName, LPCSTR lpszType) {
  return FindResource(module.hResource, module.hModule, lpszName, lpszType);
}

HINSTANCE CRoLocalResource::FindStringResource(HINSTANCE hLocal, HINSTANCE hModule, UINT nID) {
  std::u16string text;
  if (hLocal && brask::FindStringResource(hLocal, nID, &text) && !text.empty()) return hLocal;
  if (hModule && hModule != hLocal && brask::FindStringResource(hModule, nID, &text) && !text.empty()) return hModule;
  return nullptr;
}

HINSTANCE CRoLocalResource::FindStringResource(const AFX_EXTENSION_MODULE& module, UINT nID) {
  return FindStringResource(module.hResource, module.hModule, nID);
}

int CRoLocalResource::LoadString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID, CString& str) {
  str.Empty();
  HINSTANCE h = FindStringResource(hLocal, hModule, nID);
  if (!h) return 0;
  return roLoadString(h, nID, str);
}

int CRoLocalResource::LoadString(const AFX_EXTENSION_MODULE& module, UINT nID, CString& str) {
  return LoadString(module.hResource, module.hModule, nID, str);
}

int CRoLocalResource::LoadString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID, LPSTR lpBuffer, int nBufferMax) {
  if (lpBuffer && nBufferMax > 0) lpBuffer[0] = '\0';
  HINSTANCE h = FindStringResource(hLocal, hModule, nID);
  if (!h) return 0;
  return LoadStringA(h, nID, lpBuffer, nBufferMax);
}

int CRoLocalResource::LoadString(const AFX_EXTENSION_MODULE& module, UINT nID, LPSTR lpBuffer, int nBufferMax) {
  return LoadString(module.hResource, module.hModule, nID, lpBuffer, nBufferMax);
}

HANDLE CRoLocalResource::LoadImage(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszName, UINT uType, int cxDesired,
                                   int cyDesired, UINT fuLoad) {
  using namespace RoLocalResource_detail;
  HINSTANCE from = hLocal;
  if (!(fuLoad & kLoadFromFile) && (uType == kImageBitmap || uType == kImageIcon || uType == kImageCursor)) {
    LPCSTR type = uType == kImageBitmap ? RT_BITMAP : uType == kImageIcon ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    from = FindResource(hLocal, hModule, lpszName, type);
  }
  if (!from) return nullptr;
  return ::LoadImageA(from, lpszName, uType, cxDesired, cyDesired, fuLoad);
}

HANDLE CRoLocalResource::LoadImage(const AFX_EXTENSION_MODULE& module, LPCSTR lpszName, UINT uType, int cxDesired,
                                   int cyDesired, UINT fuLoad) {
  return LoadImage(module.hResource, module.hModule, lpszName, uType, cxDesired, cyDesired, fuLoad);
}

LPCSTR CRoLocalResource::Pool(const CString& text) {
  using namespace RoLocalResource_detail;
  if (text.IsEmpty()) return kEmptyText;
  Ring& ring = GetRing();
  // Compared as terminated texts, like the stored copies.
  LPCSTR s = text.GetString();
  for (auto& slot : ring.slots)
    if (std::strcmp(slot.c_str(), s) == 0) return slot.c_str();
  ring.last = (ring.last + 1) % kRingSize;
  ring.slots[ring.last].assign(s);
  return ring.slots[ring.last].c_str();
}

LPCSTR CRoLocalResource::ToString(HINSTANCE hLocal, HINSTANCE hModule, UINT nID) {
  CString text;
  LoadString(hLocal, hModule, nID, text);
  return Pool(text);
}

LPCSTR CRoLocalResource::ToString(const AFX_EXTENSION_MODULE& module, UINT nID) {
  return ToString(module.hResource, module.hModule, nID);
}

LPCSTR CRoLocalResource::ToString(LPCSTR lpszTextOrId) {
  if (!lpszTextOrId) return nullptr;
  if (!IS_INTRESOURCE(lpszTextOrId)) return lpszTextOrId;
  CString text;
  text.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTextOrId)));
  return Pool(text);
}

int CRoLocalResource::CreateArgList(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, va_list args,
                                    ArgList& list) {
  const char* end = lpszFormat + std::strlen(lpszFormat);
  for (const char* p = lpszFormat; p < end;) {
    if (*p != '%') {
      p += brask::MbCharLen(p, end);
      continue;
    }
    if (p + 1 < end && p[1] == 's') {
      CString text;
      LoadString(hLocal, hModule, va_arg(args, UINT), text);
      list.push_back(text);
    }
    // Every "%" pair is passed over whole, so "%%s" takes no argument.
    p += (p + 1 < end) ? 1 + brask::MbCharLen(p + 1, end) : 1;
  }
  return static_cast<int>(list.size());
}

void CRoLocalResource::FormatArgList(CString& result, LPCSTR lpszFormat, const ArgList& list) {
  // Only "%s" has an argument here; "%%" gives "%", and any other "%" pair,
  // which has no argument to take, stays as written.
  result.Empty();
  if (list.empty()) return;
  size_t next = 0;
  const char* end = lpszFormat + std::strlen(lpszFormat);
  for (const char* p = lpszFormat; p < end;) {
    if (*p != '%' || p + 1 >= end) {
      int len = brask::MbCharLen(p, end);
      result.Append(p, len);
      p += len;
      continue;
    }
    if (p[1] == 's') {
      if (next < list.size()) result += list[next++];
      p += 2;
    } else if (p[1] == '%') {
      result += '%';
      p += 2;
    } else {
      int len = 1 + brask::MbCharLen(p + 1, end);
      result.Append(p, len);
      p += len;
    }
  }
}

void CRoLocalResource::DeleteArgList(ArgList& list) { list.clear(); }

LPCSTR CRoLocalResource::FormatV(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, va_list args) {
  if (!lpszFormat) return RoLocalResource_detail::kEmptyText;
  ArgList list;
  CString result;
  if (CreateArgList(hLocal, hModule, lpszFormat, args, list) > 0) FormatArgList(result, lpszFormat, list);
  DeleteArgList(list);
  return Pool(result);
}

LPCSTR CRoLocalResource::ToString(HINSTANCE hLocal, HINSTANCE hModule, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  LPCSTR result = FormatV(hLocal, hModule, lpszFormat, args);
  va_end(args);
  return result;
}

LPCSTR CRoLocalResource::ToString(const AFX_EXTENSION_MODULE& module, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  LPCSTR result = FormatV(module.hResource, module.hModule, lpszFormat, args);
  va_end(args);
  return result;
}

void CRoLocalResource::SetLangResourceFolder(LPCSTR lpszFolder) {
  using namespace RoLocalResource_detail;
  g_langFolder[0] = '\0';
  if (!lpszFolder) return;
  // At most kFolderSize - 1 bytes, cut on a character boundary.
  const char* end = lpszFolder + std::strlen(lpszFolder);
  size_t n = 0;
  for (const char* p = lpszFolder; p < end;) {
    int len = brask::MbCharLen(p, end);
    if (n + len > kFolderSize - 1) break;
    std::memcpy(g_langFolder + n, p, len);
    n += len;
    p += len;
  }
  g_langFolder[n] = '\0';
  // A folder given with separators gets one at its end.
  size_t folder = FolderLength(g_langFolder);
  if (n >= 1 && n <= kFolderSize - 2 && folder > 0 && folder < n) {
    g_langFolder[n] = '/';
    g_langFolder[n + 1] = '\0';
  }
}

LPCSTR CRoLocalResource::GetLangResourceFolder() { return RoLocalResource_detail::g_langFolder; }

// A module's language library is a library file named after the module: the
// module's file name without its extension (and without a leading "#"), the
// locale's three-letter language abbreviation and the platform's library
// extension, e.g. libHalcor.so -> libHalcorJPN.so. It is looked for in the
// language folder when one is set, else (or when that fails) beside the module.
HINSTANCE CRoLocalResource::LoadLangResource(LPCSTR lpszModulePath, LCID lcid) {
  using namespace RoLocalResource_detail;
  if (!lpszModulePath || !*lpszModulePath) return nullptr;
  std::string path(lpszModulePath);
  size_t folderLen = FolderLength(path.c_str());
  std::string folder = path.substr(0, folderLen);
  std::string base = path.substr(folderLen);
  size_t dot = base.find_last_of('.');  // '.' is never a trail byte
  if (dot != std::string::npos) base.resize(dot);
  if (!base.empty() && base[0] == '#') base.erase(0, 1);
  std::string abbr = LanguageAbbreviation(lcid);
  if (abbr.empty() || base.empty()) return nullptr;
  std::string file = base + abbr + ".so";
  HINSTANCE h = nullptr;
  if (g_langFolder[0]) h = LoadDataLibrary(std::string(g_langFolder) + file);
  if (!h) h = LoadDataLibrary(folder + file);
  return h;
}

HINSTANCE CRoLocalResource::LoadLangResource(HINSTANCE hModule, LCID lcid) {
  char path[1024];
  DWORD n = GetModuleFileNameA(hModule, path, sizeof path);
  if (n == 0 || n >= sizeof path) return nullptr;
  return LoadLangResource(path, lcid);
}

HINSTANCE CRoLocalResource::LoadLangResource(AFX_EXTENSION_MODULE& module, LCID lcid) {
  HINSTANCE h = LoadLangResource(module.hModule, lcid);
  if (h) module.hResource = h;
  return h;
}

int CRoLocalResource::GetReleaseCount() { return RoLocalResource_detail::g_attachCount; }
