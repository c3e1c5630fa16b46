// CRoFigManager: converter plug-ins (loading with the version check, binding
// to their modules), the converter list and the lookups by path and name.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoFileVersion.h"
#include "base/RoLocalResource.h"
#include "base/RoPathString.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winversion.h"


namespace RoFigManagerConv_detail {

CString g_nativeExt;

// Four numbers in the form "%d , %d , %d , %d" (blanks optional).
bool ReadVersion4(const char* text, int v[4]) {
  if (text == nullptr) return false;
  return std::sscanf(text, "%d , %d , %d , %d", &v[0], &v[1], &v[2], &v[3]) == 4;
}

// a, then .b when any of b, c, d is set, c directly behind when c or d is
// set, .d when d is set.
CString ShortVersion(const int v[4]) {
  CString s;
  s.Format("%d", v[0]);
  CString part;
  if (v[1] || v[2] || v[3]) {
    part.Format(".%d", v[1]);
    s += part;
  }
  if (v[2] || v[3]) {
    part.Format("%d", v[2]);
    s += part;
  }
  if (v[3]) {
    part.Format(".%d", v[3]);
    s += part;
  }
  return s;
}

bool HasExt(const CString& name, const char* ext) {
  const int n = int(std::strlen(ext));
  return name.GetLength() > n &&
         _mbsicmp(reinterpret_cast<const unsigned char*>(name.GetString() + name.GetLength() - n),
                  reinterpret_cast<const unsigned char*>(ext)) == 0;
}

// A plug-in library: ".so" here, ".dll" kept for folders copied from Windows
// installations (such a file is still loaded only when it is a library).
bool IsLibraryName(const CString& name) { return HasExt(name, ".so") || HasExt(name, ".dll"); }

// Whether the file starts as a Windows image, whose class-library check
// applies; shared libraries of this system all use the one platform library.
bool IsWindowsImage(const char* path) {
  FILE* f = std::fopen(brask::OsPath(path).c_str(), "rb");
  if (f == nullptr) return false;
  char head[2] = {};
  const bool mz = std::fread(head, 1, 2, f) == 2 && head[0] == 'M' && head[1] == 'Z';
  std::fclose(f);
  return mz;
}

int CompareComment(CRoConverter* a, CRoConverter* b) {
  const char* ca = a->GetComment();
  const char* cb = b->GetComment();
  return _mbsicmp(reinterpret_cast<const unsigned char*>(ca ? ca : ""),
                  reinterpret_cast<const unsigned char*>(cb ? cb : ""));
}

}  // namespace RoFigManagerConv_detail

using namespace RoFigManagerConv_detail;

void CRoFigManager::SetNativeExtension(const char* lpszExt) { g_nativeExt = lpszExt != nullptr ? lpszExt : ""; }

DWORD CRoFigManager::GetKernelFileVersionMS() {
  char path[MAX_PATH * 4] = {};
  if (!GetModuleFileNameA(_roKernel_GetModuleHandle(), path, sizeof path)) return 0;
  CRoFileVersionInfo info(path);
  tagVS_FIXEDFILEINFO fixed{};
  if (!info.GetFixedInfo(&fixed)) return 0;
  return fixed.dwFileVersionMS;
}

void CRoFigManager::RegisterConverter(CRoConverter* pConv) {
  if (pConv != nullptr && std::find(m_converters.begin(), m_converters.end(), pConv) == m_converters.end())
    m_converters.push_back(pConv);
}

void CRoFigManager::UnregisterConverter(CRoConverter* pConv) {
  m_converters.erase(std::remove(m_converters.begin(), m_converters.end(), pConv), m_converters.end());
  m_convItems.ForgetConverter(pConv);
}

int CRoFigManager::LoadConverter(const char* lpszFolder, int bRecurse, CString* pReport) {
  for (CRoConverter* p : m_converters)
    if (p->GetModule() == nullptr) p->SetInstance(_roKernel_GetModuleHandle());
  int count = LoadConverterSub(lpszFolder, bRecurse, pReport);
  // The second pass loads what needed a library of the first; a misfit is
  // reported once, by the first pass.
  count += LoadConverterSub(lpszFolder, bRecurse, nullptr);
  const std::vector<CRoConverter*> all = m_converters;
  for (CRoConverter* p : all)
    if (!p->Initialize()) m_converters.erase(std::find(m_converters.begin(), m_converters.end(), p));
  std::stable_sort(m_converters.begin(), m_converters.end(),
                   [](CRoConverter* a, CRoConverter* b) { return CompareComment(a, b) < 0; });
  return count;
}

int CRoFigManager::LoadConverterSub(const char* lpszFolder, int bRecurse, CString* pReport) {
  if (lpszFolder == nullptr || *lpszFolder == 0) return 0;
  CString folder = lpszFolder;
  folder.Replace('\\', '/');
  if (folder[folder.GetLength() - 1] != '/') folder += '/';
  if (!CRoPathString(folder).IsFolderExist()) return 0;
  const DWORD kernelMS = GetKernelFileVersionMS();
  const size_t before = m_converters.size();

  std::vector<CString> files, folders;
  WIN32_FIND_DATAA fd{};
  HANDLE hFind = FindFirstFileA(folder + "*.*", &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      const CString name = fd.cFileName;
      if (name == "." || name == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        folders.push_back(name);
      } else {
        files.push_back(name);
      }
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
  }

  for (const CString& name : files) {
    if (!IsLibraryName(name) || name[0] == '#') continue;
    const CString path = folder + name;
    if (IsWindowsImage(path) && CRoPathString::CheckMFCEnviron(path) != 0) continue;
    CRoFileVersionInfo info(path);
    CString key;
    if (!info.GetValue("QoConverterVersion", 0, &key)) continue;
    int v[4] = {};
    const bool fits = ReadVersion4(key, v) && DWORD(v[0]) == HIWORD(kernelMS) && DWORD(v[1]) == LOWORD(kernelMS);
    if (fits) {
      // A library already in the process (by file name or by path) is not loaded again.
      if (GetModuleHandleA(name) != nullptr || GetModuleHandleA(path) != nullptr) continue;
      // Loaded by its full path: its own dependencies come from its $ORIGIN
      // run paths (its "DLL" folder among them); the environment is not touched.
      HMODULE hMod = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (hMod == nullptr) continue;
      HINSTANCE hRes = CRoLocalResource::LoadLangResource(path, 0);
      typedef void (*AddResourceChainProc)(HINSTANCE);
      if (auto pfn = reinterpret_cast<AddResourceChainProc>(reinterpret_cast<void*>(GetProcAddress(hMod, "AddResourceChain")))) pfn(hRes);
      for (size_t i = before; i < m_converters.size(); ++i) {
        CRoConverter* p = m_converters[i];
        if (p->GetModule() == nullptr) p->SetInstance(hMod);
        if (p->GetResourceModule() == nullptr) p->SetResourceInstance(hRes);
      }
    } else if (pReport != nullptr) {
      CString product, version;
      info.GetValue("ProductName", 0, &product);
      info.GetValue("ProductVersion", 0, &version);
      CString line;
      if (!product.IsEmpty()) {
        line = product;
        while (line.GetLength() < 35) line += ' ';
        if (!version.IsEmpty()) {
          int pv[4] = {};
          line += "\t Ver ";
          line += ReadVersion4(version, pv) ? ShortVersion(pv) : version;
        }
        line += " - ";
        line += key;
      } else {
        line = path;
      }
      *pReport += line + "\n";
    }
  }
  if (bRecurse)
    for (const CString& sub : folders) LoadConverterSub(folder + sub, 1, pReport);
  return int(m_converters.size() - std::min(before, m_converters.size()));
}

CRoConverter* CRoFigManager::FindConverter(ConvMode mode, const char* lpszPath) {
  if (lpszPath == nullptr || *lpszPath == 0) return nullptr;
  auto asks = [&](CRoConverter* p, int lenient) {
    return mode == CONV_LOAD ? p->IsLoadEnable(lpszPath, lenient) : p->IsSaveEnable(lpszPath, lenient);
  };
  if (m_convItems.GetSize() == 0) m_convItems.SetDefault();
  for (int lenient = 0; lenient < 2; ++lenient)
    for (int i = 0; i < m_convItems.GetSize(); ++i) {
      CRoConvItem* pItem = m_convItems.GetAtConvItem(i);
      CRoConverter* p = pItem != nullptr ? pItem->Bind() : nullptr;
      if (p != nullptr && std::find(m_converters.begin(), m_converters.end(), p) != m_converters.end() &&
          asks(p, lenient))
        return p;
    }
  for (int lenient = 0; lenient < 2; ++lenient)
    for (CRoConverter* p : m_converters)
      if (asks(p, lenient)) return p;
  return nullptr;
}

int CRoFigManager::FindConverter(ConvMode mode, const char* lpszPath, CObArray& out) {
  out.RemoveAll();
  if (lpszPath == nullptr || *lpszPath == 0) return 0;
  for (CRoConverter* p : m_converters)
    if (mode != CONV_LOAD ? p->IsSaveEnable(lpszPath, 1) : p->IsLoadEnable(lpszPath, 1)) out.Add(p);
  return int(out.GetSize());
}

int CRoFigManager::IsFigFile(const char* lpszPath, ConvMode mode, CRoConverter** ppOut) {
  if (lpszPath == nullptr || *lpszPath == 0) return 0;
  if (!g_nativeExt.IsEmpty() && HasExt(lpszPath, g_nativeExt)) {
    if (ppOut != nullptr) *ppOut = nullptr;
    return 1;
  }
  for (CRoConverter* p : m_converters) {
    int yes = 0;
    if (mode == CONV_LOAD) {
      yes = p->IsLoadEnable(lpszPath, 0);
    } else if (mode == CONV_SAVE) {
      yes = p->IsSaveEnable(lpszPath, 0);
    } else {
      yes = p->IsLoadEnable(lpszPath, 0) || p->IsSaveEnable(lpszPath, 0);
    }
    if (yes) {
      if (ppOut != nullptr) *ppOut = p;
      return 1;
    }
  }
  return 0;
}

int CRoFigManager::GetBrowserFilterString(CString& filter, ConvMode mode, CObArray* pEntries, FTypeFilter kind) {
  filter.Empty();
  CRoConvItemCtrl worker;
  if (!m_convItems.GetWorker(worker, mode == CONV_LOAD ? 1 : 2, kind, 0)) return 0;
  filter = worker.GetFilterString();
  if (pEntries != nullptr)
    for (int i = 0; i < worker.GetSize(); ++i) pEntries->Add(new CRoConvItem(*worker.GetAtConvItem(i)));
  return 1;
}

int CRoFigManager::GetConverter(CObArray& out) const {
  out.RemoveAll();
  for (CRoConverter* p : m_converters) out.Add(p);
  return int(out.GetSize());
}

CRoConverter* CRoFigManager::GetConverter(const char* lpszClassName) const {
  if (lpszClassName == nullptr) return nullptr;
  for (CRoConverter* p : m_converters) {
    const char* cls = p->GetClassStringA();
    if (cls != nullptr && std::strcmp(cls, lpszClassName) == 0) return p;
  }
  return nullptr;
}

void CRoFigManager::InitConvItemCtrl() {
  m_convItems.RemoveAll();
  m_convItems.SetDefault();
}
