#include "file/archive/RoVirtualFile.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "command/RoManagerModule.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/archive/AspHttp.h"
#include "file/archive/RoArchive.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"

IMPLEMENT_DYNCREATE(CRoVirtualFile, CObject)

CRuntimeClass* CRoVirtualFile::m_pRuntimeClass = nullptr;

namespace {

// 1 file, 2 folder, 0 missing.
int Exists(const std::string& cp932) {
  struct stat st = {};
  if (cp932.empty() || ::stat(roarc::ToFs(cp932).c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

}  // namespace

int roParseHttpUrl(const char* url, CString* server, CString* object, int* port) {
  if (url == nullptr) return -1;
  const std::string u = url;
  const size_t scheme = u.find("://");
  if (scheme == std::string::npos) return -1;
  const std::string proto = u.substr(0, scheme);
  int kind = -1, defPort = 0;
  if (::strcasecmp(proto.c_str(), "http") == 0)
    kind = 11, defPort = 80;
  else if (::strcasecmp(proto.c_str(), "https") == 0)
    kind = 12, defPort = 443;
  else
    return -1;
  const std::string rest = u.substr(scheme + 3);
  const size_t pathAt = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, pathAt);
  std::string obj = pathAt == std::string::npos ? "/" : rest.substr(pathAt);
  const size_t hash = obj.find('#');
  if (hash != std::string::npos) obj.resize(hash);
  if (obj.empty() || obj[0] != '/') obj = "/" + obj;
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  int p = defPort;
  std::string host = authority;
  const size_t bracket = authority.find(']');
  const size_t colon = authority.rfind(':');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    const std::string digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    p = std::stoi(digits);
    if (p > 65535) return -1;
  }
  if (host.empty()) return -1;
  // Only what the download's own parser takes counts as an address.
  if (!asp_http::ParseUrl(u, nullptr)) return -1;
  if (server) *server = host.c_str();
  if (object) *object = obj.c_str();
  if (port) *port = p;
  return kind;
}

CRoVirtualFile::CRoVirtualFile() = default;

CRoVirtualFile::~CRoVirtualFile() { delete m_pArchive; }

int CRoVirtualFile::SetPath(const char* name) {
  m_strPath = name ? name : "";
  return 0;
}

int CRoVirtualFile::ParseProtcolString(CString* first, CString* second, int* port) {
  const std::string name = m_strPath.GetString();
  // Longer names than the working buffer of 520 bytes name nothing.
  if (name.size() >= 520) return kNone;
  if (name.find("://") != std::string::npos) {
    CString server, object;
    int p = 0;
    const int kind = roParseHttpUrl(name.c_str(), &server, &object, &p);
    if (kind >= 0) {
      if (first) *first = server;
      if (second) *second = object;
      if (port) *port = p;
      return kind;
    }
  } else if (const size_t bar = name.find('|'); bar != std::string::npos) {
    // "archive|member": the part before the first bar decides.
    const std::string before = name.substr(0, bar);
    const int e = Exists(before);
    if (e == 0) return kNone;
    if (first) *first = before.c_str();
    if (second) *second = e == 1 ? name.substr(bar + 1).c_str() : before.c_str();
    return e == 1 ? kArchiveMember : kFolder;
  } else {
    // "archive/member": only an existing file before a slash splits the name;
    // folders before it are part of a plain path.
    for (size_t s = name.find('/', 1); s != std::string::npos; s = name.find('/', s + 1)) {
      const int e = Exists(name.substr(0, s));
      if (e == 0) break;
      if (e == 1) {
        if (first) *first = name.substr(0, s).c_str();
        if (second) *second = name.substr(s + 1).c_str();
        return kArchiveMember;
      }
    }
  }
  // Another service, or a plain path: the whole name as a local path.
  const int e = Exists(name);
  if (e == 0) return kNone;
  if (second) *second = name.c_str();
  return e == 2 ? kFolder : kFile;
}

int CRoVirtualFile::IsVirtualFile() { return ParseProtcolString(nullptr, nullptr, nullptr) > 9 ? 1 : 0; }

int CRoVirtualFile::IsInternetFile() {
  const int kind = ParseProtcolString(nullptr, nullptr, nullptr);
  return kind >= 11 && kind <= 13 ? 1 : 0;
}

int CRoVirtualFile::DoDownload() {
  m_results.RemoveAll();
  m_strError.Empty();
  int result = -1;
  CString resultPath;
  bool fromArchive = false;
  int kind = 0;
  if (Exists(m_strPath.GetString()) == 0) {
    CString first, second;
    kind = ParseProtcolString(&first, &second, nullptr);
    if (kind == kArchiveMember) {
      if (m_pArchive != nullptr) {
        m_pArchive->CloseArchive();
        m_pArchive->RemoveTemporaryFiles(1);
      } else {
        m_pArchive = new CRoArchive;
      }
      CWnd* main = AfxGetMainWnd();
      m_pArchive->OpenArchive(main ? main->m_hWnd : nullptr, first, 0);
      if (m_pArchive->IsOpened() != 0) {
        CStringArray paths;
        result = m_pArchive->ExtractFile(second, &paths, 99);
        if (result == 0 && paths.GetSize() > 0) {
          resultPath = paths[0];
          fromArchive = true;
        }
        if (result == CRoArchive::kPasswordProtected) m_strError = roManagerString(18064);
      }
    } else if (kind == kHttp || kind == kHttps) {
      // Into the URL cache; a valid cached copy may be used.
      CAspDownLoadDlg dlg(nullptr);
      dlg.SetURL(m_strPath);
      dlg.m_bCopy = 0;
      dlg.m_bAlwaysReload = 0;
      const int dot = m_strPath.ReverseFind('.');
      dlg.m_strExt = dot < 0 ? CString() : m_strPath.Mid(dot + 1);
      const int modal = dlg.DoModal();
      if (modal == 0 || modal == IDOK) {
        result = 0;
        if (dlg.m_nResult == 0) resultPath = dlg.m_strLocalPath;
      } else {
        result = modal;
      }
    }
  }
  if (!resultPath.IsEmpty()) {
    m_results.Add(resultPath);
    if (fromArchive) m_archiveResults.Add(resultPath);
  } else if (m_bUIEnable) {
    CString text;
    text.Format(roManagerString(18065), m_strPath.GetString(),
                roManagerString(kind == kArchiveMember ? 19176 : 19175).GetString());
    text += m_strError;
    CWnd* main = AfxGetMainWnd();
    MessageBoxA(main ? main->m_hWnd : nullptr, text, nullptr, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }
  return result;
}

int CRoVirtualFile::GetResultFileCount() { return static_cast<int>(m_results.GetSize()); }

const char* CRoVirtualFile::GetResultFilePath(int index) {
  if (index < 0 || index >= GetResultFileCount()) return nullptr;
  return m_results[index];
}

int CRoVirtualFile::SetUIEnable(int enable) {
  const int old = m_bUIEnable;
  m_bUIEnable = enable;
  return old;
}

int CRoVirtualFile::SetRuntimeClass(CRuntimeClass* pClass) {
  m_pRuntimeClass = pClass;
  return 1;
}

CRoVirtualFile* CRoVirtualFile::Create() {
  CRuntimeClass* rc = m_pRuntimeClass ? m_pRuntimeClass : RUNTIME_CLASS(CRoVirtualFile);
  CObject* obj = rc->CreateObject();
  if (obj == nullptr) return nullptr;
  if (!obj->IsKindOf(RUNTIME_CLASS(CRoVirtualFile))) {
    delete obj;
    return nullptr;
  }
  return static_cast<CRoVirtualFile*>(obj);
}
