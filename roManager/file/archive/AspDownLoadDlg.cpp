#include "file/archive/AspDownLoadDlg.h"

#include <curl/curl.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspHttp.h"
#include "file/archive/RoUrlCache.h"
#include "ui/uiprogress.h"
#include "win/winfile.h"
#include "win/winprofile.h"

IMPLEMENT_DYNCREATE(CAspDownLoadDlg, CAspTransferDlg)

int CAspDownLoadDlg::m_nAspErrorCode = 0;
CString CAspDownLoadDlg::m_strAspErrorDescription;

namespace {

constexpr int kIdBar = 8103;
constexpr int kMaxRedirects = 10;

int MessageId(int code) {
  switch (code) {
    case ASP_ERR_LOCALFILE: return 8241;
    case ASP_ERR_URL: return 8242;
    case ASP_ERR_PROTOCOL: return 8243;
    case ASP_ERR_SESSION: return 8254;
    case ASP_ERR_CONNECT: return 8255;
    case ASP_ERR_OBJECT: return 8256;
    case ASP_ERR_HEADER: return 8257;
    case ASP_ERR_SEND: return 8258;
    case ASP_ERR_READHEADER: return 8260;
    case ASP_ERR_SIZE: return 8261;
    case ASP_ERR_LIMITED: return 8226;
    case ASP_ERR_STOPPED: return 8240;
    case ASP_ERR_EXCEPTION: return 8269;
    default: return 0;
  }
}

bool HasLineBreak(const CString& s) { return s.Find('\r') >= 0 || s.Find('\n') >= 0; }

// One request of the chain: what the callbacks learn and decide.
struct Transfer {
  CAspDownLoadDlg* dlg = nullptr;
  CRoUrlCache* cache = nullptr;
  std::string url;
  std::string headers;  // the raw headers of the current response
  int status = 0;
  bool decided = false;  // the final response's headers were judged
  int result = -1;       // a code decided from the headers
  std::string location;  // a redirect's target
  bool useCache = false;
  CRoUrlCache::Entry entry;  // the entry to use or to commit
  int64_t length = -1;
  FILE* file = nullptr;
  std::string filePath;
  int64_t received = 0;
  asp_http::StallWatch stall;
};

void Judge(Transfer& t);

using asp_http::MonotonicMs;

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  std::string line(data, bytes);
  if (line.compare(0, 5, "HTTP/") == 0) t.headers.clear();
  if (t.headers.size() + bytes > 65536) return 0;  // no header block is that long
  t.headers += line;
  if (line == "\r\n" || line == "\n") {
    t.status = asp_http::ParseStatus(t.headers);
    if (t.status >= 100 && t.status < 200) return bytes;  // an interim answer
    Judge(t);
    if (t.result >= 0 || t.useCache || !t.location.empty()) return 0;  // ends the transfer here
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  if (t.file == nullptr || t.dlg->m_bStop) return 0;
  // In blocks of at most 4096 bytes, each reported once written.
  for (size_t at = 0; at < bytes; at += 4096) {
    const size_t block = std::min<size_t>(4096, bytes - at);
    if (std::fwrite(data + at, 1, block, t.file) != block) return 0;
    t.received += static_cast<int64_t>(block);
    t.dlg->m_nReceived = static_cast<int>(std::min<int64_t>(t.received, INT32_MAX));
    t.dlg->Report(t.dlg->m_nReceived, t.length > 0 ? static_cast<int>(std::min<int64_t>(t.length, INT32_MAX)) : 0, 4);
    if (t.dlg->m_bStop) return 0;
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.dlg->m_bStop) return 1;
  return t.stall.Stalled(int64_t(dlnow) + int64_t(ulnow) + int64_t(t.headers.size())) ? 1 : 0;
}

}  // namespace

CAspDownLoadDlg::CAspDownLoadDlg(CWnd* pParent) : CAspTransferDlg(pParent, 8266) {
  m_nAspErrorCode = 0;
  m_strAspErrorDescription.Empty();
}

void CAspDownLoadDlg::SetTimeouts(long nConnectMs, long nStallSeconds) {
  asp_http::SetTimeouts(nConnectMs, nStallSeconds);
}

int CAspDownLoadDlg::SetURL(const char* lpszURL) {
  m_nResult = 0;
  m_nReceived = 0;
  m_nProgress = 0;
  if (!m_pWorker) {
    m_strURL = lpszURL != nullptr ? lpszURL : "";
    m_strURLText = m_strURL;
    UpdateControls();
  }
  return 1;
}

int CAspDownLoadDlg::OnInitDialog() {
  m_pWindow->SetRange(kIdBar, 0, 100);
  if (!m_strURL.IsEmpty() && !StartDownload()) {
    m_pWindow->EndModal(IDOK);
    return 0;
  }
  return 1;
}

int CAspDownLoadDlg::StartDownload() {
  m_strURLText = m_strURL;
  m_strMessage.Empty();
  m_nResult = 0;
  m_nReceived = 0;
  m_nProgress = 0;
  m_bStop = 0;
  m_nAspErrorCode = 0;
  m_strAspErrorDescription.Empty();
  UpdateControls();
  if (roAspCheckAccessURL(m_strURL)) {
    m_nResult = ASP_ERR_LIMITED;
    m_strMessage = roManagerString(8226);
    return 0;
  }
  return StartWorker([](CAspTransferDlg* p) { return DoDownload(static_cast<CAspDownLoadDlg*>(p)); });
}

void CAspDownLoadDlg::OnEndDownload() {
  JoinWorker();
  if (m_bStop) m_nResult = ASP_ERR_STOPPED;
  const int id = MessageId(m_nResult);
  if (id != 0)
    m_strMessage = roManagerString(static_cast<UINT>(id));
  else
    m_strMessage.Empty();
  if (m_pWindow) m_pWindow->EndModal(IDOK);
}

namespace {

void Judge(Transfer& t) {
  t.decided = true;
  CAspDownLoadDlg* dlg = t.dlg;
  int code = 0;
  std::string description;
  const bool hadCode = asp_http::FindHeader(t.headers, "X-ASPErrorCode", nullptr);
  asp_http::ParseServerError(t.headers, &code, &description);
  if (hadCode) CAspDownLoadDlg::m_nAspErrorCode = code;
  if (asp_http::FindHeader(t.headers, "X-ASPErrorDescription", nullptr))
    CAspDownLoadDlg::m_strAspErrorDescription = description.c_str();
  if (CAspDownLoadDlg::m_nAspErrorCode > 0) {
    t.result = ASP_ERR_SERVER;
    return;
  }
  if (t.status >= 300 && t.status < 400) {
    std::string location;
    if (asp_http::FindHeader(t.headers, "Location", &location) && !location.empty()) {
      t.location = asp_http::ResolveLocation(t.url, location);
      if (t.location.empty()) t.result = ASP_ERR_OBJECT;
    } else {
      t.result = ASP_ERR_OBJECT;
    }
    return;
  }
  // Only a success status is ever taken for the file.
  if (t.status != 200 && t.status != 203 && t.status != 206) {
    t.result = ASP_ERR_OBJECT;
    return;
  }
  std::string value;
  t.length = -1;
  std::string encoding;
  const bool chunked =
      asp_http::FindHeader(t.headers, "Transfer-Encoding", &encoding) && encoding.find("chunked") != std::string::npos;
  if (!chunked && asp_http::FindHeader(t.headers, "Content-Length", &value)) {
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    t.length = (end != value.c_str() && n >= 0) ? n : -1;
  }
  // A body whose length is not announced is not taken.
  if (t.length <= 0 || dlg->m_bStop) {
    t.result = ASP_ERR_SIZE;
    return;
  }
  time_t expires = 0, lastModified = 0;
  if (asp_http::FindHeader(t.headers, "Expires", &value)) asp_http::ParseExpires(value, &expires);
  if (asp_http::FindHeader(t.headers, "Last-Modified", &value)) {
    time_t lm = curl_getdate(value.c_str(), nullptr);
    if (lm > 0) lastModified = lm;
  }
  const time_t now = std::time(nullptr);
  const std::string key = CRoUrlCache::MakeKey(std::string(static_cast<const char*>(dlg->m_strURL)));
  CRoUrlCache::Entry old;
  if (t.cache->Lookup(key, &old)) {
    bool fresh = !dlg->m_bAlwaysReload;
    if (fresh && GetProfileIntA("Settings", "DisableExpires", 0) == 0 && expires != 0 && expires < now) fresh = false;
    if (fresh && lastModified != 0 && old.modified < lastModified) fresh = false;
    if (fresh && t.length >= 0 && old.length == t.length && ::access(t.cache->PathOf(old).c_str(), R_OK) == 0) {
      t.useCache = true;
      t.entry = old;
      return;
    }
    t.cache->Remove(key);
  }
  t.filePath = t.cache->CreateFile(std::string(static_cast<const char*>(dlg->m_strExt)));
  t.file = t.filePath.empty() ? nullptr : std::fopen(t.filePath.c_str(), "wb");
  if (t.file == nullptr) {
    if (!t.filePath.empty()) ::unlink(t.filePath.c_str());
    t.filePath.clear();
    t.result = ASP_ERR_LOCALFILE;
    return;
  }
  t.entry.key = key;
  t.entry.file = std::filesystem::path(t.filePath).filename().string();
  t.entry.length = t.length;
  t.entry.expires = expires;
  t.entry.lastModified = lastModified;
  t.entry.modified = lastModified != 0 ? lastModified : now;
  t.entry.accessed = now;
  t.entry.hits = 1;
  t.entry.headers = t.headers.substr(0, 4096);
  dlg->Report(0, t.length > 0 ? static_cast<int>(std::min<int64_t>(t.length, INT32_MAX)) : 0, 4);
}

// The code of a transfer that curl ended before the headers were judged.
int EarlyFailure(CURLcode rc) {
  switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL: return ASP_ERR_PROTOCOL;
    case CURLE_URL_MALFORMAT: return ASP_ERR_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return ASP_ERR_CONNECT;
    case CURLE_SEND_ERROR: return ASP_ERR_SEND;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return ASP_ERR_READHEADER;
    default: return ASP_ERR_TRANSFER;
  }
}

// The request's header lines into list (emptied first): the caller's own
// lines, the cookie and the referrer only when own is set. False when a line
// holds a line break or could not be added.
bool RequestHeaders(const CAspDownLoadDlg& dlg, bool own, curl_slist** list) {
  curl_slist_free_all(*list);
  *list = nullptr;
  bool ok = true;
  auto add = [&](const CString& line) {
    if (HasLineBreak(line)) {
      ok = false;
      return;
    }
    curl_slist* next = curl_slist_append(*list, line);
    if (next == nullptr)
      ok = false;
    else
      *list = next;
  };
  if (own) {
    for (INT_PTR i = 0; i < dlg.m_arHeaders.GetSize(); ++i)
      if (!dlg.m_arHeaders[i].IsEmpty()) add(dlg.m_arHeaders[i]);
    if (!dlg.m_strCookie.IsEmpty()) add("Cookie: " + dlg.m_strCookie);
  }
  add("Accept: */*");
  add("Accept-Language: ja");
  if (own && !dlg.m_strReferer.IsEmpty()) add("Referer: " + dlg.m_strReferer);
  add(dlg.m_strUserAgent.IsEmpty() ? CString("User-Agent: Gorsted Brask(OCX)") : "User-Agent: " + dlg.m_strUserAgent);
  add("Range: bytes=0-");
  return ok;
}

// Removes the file a failed transfer was writing.
void DropFile(const Transfer& t) {
  if (!t.filePath.empty()) ::unlink(t.filePath.c_str());
}

// The downloaded (or cached) file at path handed to the caller: copied to
// the caller's path, or its own path given.
int Deliver(CAspDownLoadDlg* dlg, const std::string& path) {
  if (!dlg->m_bCopy) {
    dlg->m_strLocalPath = brask::ApiPath(path).c_str();
    return 0;
  }
  std::error_code ec;
  std::filesystem::copy_file(path, brask::OsPath(dlg->m_strLocalPath.GetString()),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? ASP_ERR_LOCALFILE : 0;
}

// A transfer that ended without a redirect or an error judged from its
// headers: the cached copy, or the received body checked, committed to the
// cache and delivered; the result code.
int StoreTransfer(CAspDownLoadDlg* dlg, Transfer& t, CRoUrlCache& cache, CURLcode rc) {
  if (t.useCache) return Deliver(dlg, cache.PathOf(t.entry));
  // curl checks an announced length itself; a decoded body is longer than it.
  std::string encoding;
  const bool encoded =
      asp_http::FindHeader(t.headers, "Content-Encoding", &encoding) && !encoding.empty() && encoding != "identity";
  const bool complete = rc == CURLE_OK && !dlg->m_bStop && (encoded || t.length < 0 || t.received == t.length);
  if (!complete) {
    DropFile(t);
    return ASP_ERR_TRANSFER;
  }
  if (t.received == 0) {
    DropFile(t);
    return ASP_ERR_SIZE;
  }
  const int done = static_cast<int>(std::min<int64_t>(t.received, INT32_MAX));
  dlg->Report(done, t.length > 0 ? static_cast<int>(std::min<int64_t>(t.length, INT32_MAX)) : done, 4);
  if (!cache.Commit(t.entry)) {
    DropFile(t);
    return ASP_ERR_LOCALFILE;
  }
  dlg->Report(done, done, 6);
  return Deliver(dlg, t.filePath);
}

}  // namespace

int CAspDownLoadDlg::DoDownload(CAspDownLoadDlg* pDlg) {
  pDlg->m_nReceived = 0;
  pDlg->Report(0, 0, 1);
  std::string url = static_cast<const char*>(pDlg->m_strURL);
  asp_http::Url parsed;
  if (!asp_http::ParseUrl(url, &parsed)) return ASP_ERR_URL;
  if (parsed.scheme != "http" && parsed.scheme != "https") return ASP_ERR_PROTOCOL;
  pDlg->Report(0, 0, 1);
  if (pDlg->m_bStop) return ASP_ERR_SESSION;

  // The caller's own lines, the cookie and the referrer go only to the server
  // the caller named; a redirect to another one gets the common lines alone.
  curl_slist* list = nullptr;
  if (!RequestHeaders(*pDlg, true, &list)) {
    curl_slist_free_all(list);
    return ASP_ERR_HEADER;
  }

  CRoUrlCache cache;
  int code = ASP_ERR_TRANSFER;
  for (int hop = 0;; ++hop) {
    if (hop > kMaxRedirects) {
      code = ASP_ERR_OBJECT;
      break;
    }
    // Every address of every URL of the chain passes the limits.
    asp_http::Guard guard;
    guard.access = asp_http::CheckAccess(url);
    if (guard.access == asp_http::kRefused) {
      code = ASP_ERR_LIMITED;
      break;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
      code = ASP_ERR_SESSION;
      break;
    }
    Transfer t;
    t.dlg = pDlg;
    t.cache = &cache;
    t.url = url;
    asp_http::PrepareHandle(curl, &guard, url);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    pDlg->Report(0, 0, 2);
    pDlg->Report(0, 0, 11);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (t.file != nullptr) {
      if (std::fclose(t.file) != 0 && rc == CURLE_OK) rc = CURLE_WRITE_ERROR;
      t.file = nullptr;
    }
    if (guard.refused) {
      DropFile(t);
      code = ASP_ERR_LIMITED;
      break;
    }
    if (!t.decided) {
      DropFile(t);
      code = pDlg->m_bStop ? ASP_ERR_SESSION : t.stall.stalled ? ASP_ERR_CONNECT : EarlyFailure(rc);
      break;
    }
    if (t.result >= 0) {
      DropFile(t);
      code = t.result;
      break;
    }
    if (!t.location.empty()) {
      url = t.location;
      asp_http::Url next;
      if (!asp_http::ParseUrl(url, &next) || (next.scheme != "http" && next.scheme != "https")) {
        code = ASP_ERR_PROTOCOL;
        break;
      }
      if (next.scheme != parsed.scheme || next.host != parsed.host || next.port != parsed.port)
        RequestHeaders(*pDlg, false, &list);
      continue;
    }
    code = StoreTransfer(pDlg, t, cache, rc);
    break;
  }
  curl_slist_free_all(list);
  return code;
}

int roAspReadLimitedURLFile(int nMode, const char* lpszPath) {
  if ((nMode & 1) == 0 || lpszPath == nullptr) {
    asp_http::SetLimits(nMode, {});
    return 1;
  }
  std::FILE* f = std::fopen(brask::OsPath(lpszPath).c_str(), "rb");
  std::string text;
  if (f != nullptr) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (16u << 20)) text.append(buf, n);
    std::fclose(f);
  }
  asp_http::SetLimits(nMode, asp_http::ParseLimitText(text));
  return 1;
}

int roAspCheckAccessURL(const char* lpszURL) {
  if (lpszURL == nullptr) return 0;
  return asp_http::CheckAccess(lpszURL) == asp_http::kRefused ? 1 : 0;
}
