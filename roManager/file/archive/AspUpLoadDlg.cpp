#include "file/archive/AspUpLoadDlg.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspHttp.h"
#include "ui/uiprogress.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CAspUpLoadDlg, CAspTransferDlg)

int CAspUpLoadDlg::m_nAspErrorCode = -1;
CString CAspUpLoadDlg::m_strAspErrorDescription;

namespace {

constexpr int kUpIdBar = 8103;

int UpMessageId(int code) {
  switch (code) {
    case ASP_ERR_LOCALFILE: return 8241;
    case ASP_ERR_URL: return 8242;
    case ASP_ERR_PROTOCOL: return 8243;
    case ASP_ERR_SESSION: return 8254;
    case ASP_ERR_CONNECT: return 8255;
    case ASP_ERR_OBJECT: return 8256;
    case ASP_ERR_HEADER: return 8257;
    case ASP_ERR_SEND: return 8258;
    case ASP_ERR_DATA: return 8259;
    case ASP_ERR_READHEADER: return 8260;
    case ASP_ERR_SIZE: return 8261;
    default: return 0;
  }
}

bool HasBreak(const CString& s) { return s.Find('\r') >= 0 || s.Find('\n') >= 0; }

// The request body as it is sent: the form parts, the file, the closing text.
struct Sending {
  CAspUpLoadDlg* dlg = nullptr;
  std::string head;  // every form part and the file part's head
  std::string tail;  // the closing text
  FILE* file = nullptr;
  int64_t fileLength = 0;
  int stage = 0;  // 0 parts, 1 file, 2 closing, 3 all sent
  size_t offset = 0;
  int64_t fileSent = 0;
  bool fileError = false;
  asp_http::StallWatch stall;
  std::string headers;
  std::string reply;
};

size_t ReadBody(char* buffer, size_t size, size_t n, void* user) {
  auto& s = *static_cast<Sending*>(user);
  if (s.dlg->m_bStop) return CURL_READFUNC_ABORT;
  const size_t room = size * n;
  if (s.stage == 0) {
    if (s.offset == 0) s.dlg->Report(0, static_cast<int>(s.fileLength), 17);
    size_t k = std::min(room, s.head.size() - s.offset);
    std::copy_n(s.head.data() + s.offset, k, buffer);
    s.offset += k;
    if (s.offset == s.head.size()) {
      s.stage = 1;
      s.offset = 0;
      s.dlg->Report(0, static_cast<int>(s.fileLength), 18);
    }
    return k;
  }
  if (s.stage == 1) {
    const int64_t left = s.fileLength - s.fileSent;
    if (left > 0) {
      size_t want = static_cast<size_t>(std::min<int64_t>({int64_t(room), left, 4096}));
      size_t got = std::fread(buffer, 1, want, s.file);
      if (got != want) {
        s.fileError = true;  // the file shrank or cannot be read
        return CURL_READFUNC_ABORT;
      }
      s.fileSent += int64_t(got);
      s.dlg->m_nSent = static_cast<int>(s.fileSent);
      s.dlg->Report(static_cast<int>(s.fileSent), static_cast<int>(s.fileLength), 18);
      return got;
    }
    s.stage = 2;
  }
  if (s.stage == 2) {
    size_t k = std::min(room, s.tail.size() - s.offset);
    std::copy_n(s.tail.data() + s.offset, k, buffer);
    s.offset += k;
    if (s.offset == s.tail.size()) s.stage = 3;
    return k;
  }
  return 0;
}

size_t ReplyHeader(char* data, size_t size, size_t n, void* user) {
  auto& s = *static_cast<Sending*>(user);
  const size_t bytes = size * n;
  std::string line(data, bytes);
  if (line.compare(0, 5, "HTTP/") == 0) s.headers.clear();
  if (s.headers.size() + bytes > 65536) return 0;
  s.headers += line;
  return bytes;
}

size_t ReplyBody(char* data, size_t size, size_t n, void* user) {
  auto& s = *static_cast<Sending*>(user);
  if (s.dlg->m_bStop) return 0;
  s.reply.append(data, size * n);
  return size * n;
}

int UpProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& s = *static_cast<Sending*>(user);
  if (s.dlg->m_bStop) return 1;
  return s.stall.Stalled(int64_t(dlnow) + int64_t(ulnow)) ? 1 : 0;
}

// The code of a transfer curl ended, by how far the body got.
int UpFailure(const Sending& s, CURLcode rc) {
  if (s.fileError) return ASP_ERR_TRANSFER;
  if (s.stage == 0 && s.offset == 0) {
    switch (rc) {
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
      case CURLE_OPERATION_TIMEDOUT:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION: return ASP_ERR_CONNECT;
      default: return ASP_ERR_SEND;
    }
  }
  switch (s.stage) {
    case 0: return ASP_ERR_DATA;
    case 1: return ASP_ERR_TRANSFER;
    case 2: return ASP_ERR_READHEADER;
    default: return ASP_ERR_SIZE;
  }
}

}  // namespace

CAspUpLoadDlg::CAspUpLoadDlg(CWnd* pParent) : CAspTransferDlg(pParent, 8265) {
  m_nAspErrorCode = -1;
  m_strAspErrorDescription.Empty();
}

int CAspUpLoadDlg::SetURL(const char* lpszURL) {
  m_nResult = 0;
  m_nSent = 0;
  m_nFileLength = 0;
  if (!m_pWorker) {
    m_strURL = lpszURL != nullptr ? lpszURL : "";
    UpdateControls();
  }
  return 1;
}

int CAspUpLoadDlg::OnInitDialog() {
  m_pWindow->SetRange(kUpIdBar, 0, 100);
  m_pWindow->SetCaption(static_cast<const char*>(roManagerString(8253)));
  if (!m_strURL.IsEmpty() && !StartUpload()) {
    m_pWindow->EndModal(IDOK);
    return 0;
  }
  return 1;
}

int CAspUpLoadDlg::StartUpload() {
  if (m_strBoundary.IsEmpty()) m_strBoundary = asp_http::TimeBoundary().c_str();
  if (m_strContentType.IsEmpty()) m_strContentType = "image/x-markup";
  if (m_strFileField.IsEmpty()) m_strFileField = "markfile";
  if (m_strUploadName.IsEmpty()) {
    std::string path = static_cast<const char*>(m_strLocalPath);
    size_t cut = path.find_last_of("/\\");
    if (cut != std::string::npos && cut > 0) m_strUploadName = path.substr(cut + 1).c_str();
  }
  m_strURLText.Format("%s (%s)", static_cast<const char*>(m_strURL), static_cast<const char*>(m_strUploadName));
  m_strReply.Empty();
  m_nResult = 0;
  m_nSent = 0;
  m_nFileLength = 0;
  m_bStop = 0;
  m_nAspErrorCode = -1;
  m_strAspErrorDescription.Empty();
  UpdateControls();
  if (roAspCheckAccessURL(m_strURL)) {
    m_nResult = ASP_ERR_LIMITED;
    return 0;
  }
  return StartWorker([](CAspTransferDlg* p) { return DoUpload(static_cast<CAspUpLoadDlg*>(p)); });
}

void CAspUpLoadDlg::OnEndUpload() {
  JoinWorker();
  CString message;
  if (m_bStop) {
    m_nResult = ASP_ERR_STOPPED;
    message = roManagerString(8240);
  } else if (int id = UpMessageId(m_nResult)) {
    message.Format(roManagerString(8263), static_cast<const char*>(roManagerString(static_cast<UINT>(id))), m_nResult);
  }
  if (!message.IsEmpty()) m_strReply = message;
  if (m_pWindow) m_pWindow->EndModal(IDOK);
}

int CAspUpLoadDlg::DoUpload(CAspUpLoadDlg* pDlg) {
  Sending s;
  s.dlg = pDlg;
  s.file = std::fopen(brask::OsPath(pDlg->m_strLocalPath.GetString()).c_str(), "rb");
  if (s.file == nullptr) return ASP_ERR_LOCALFILE;
  std::fseek(s.file, 0, SEEK_END);
  s.fileLength = std::ftell(s.file);
  std::fseek(s.file, 0, SEEK_SET);
  struct FileCloser {
    FILE*& f;
    ~FileCloser() {
      if (f != nullptr) std::fclose(f);
    }
  } closer{s.file};
  if (s.fileLength < 0 || s.fileLength > INT32_MAX) return ASP_ERR_LOCALFILE;
  pDlg->m_nFileLength = static_cast<int>(s.fileLength);
  pDlg->m_nSent = 0;
  pDlg->Report(0, pDlg->m_nFileLength, 1);

  const std::string url = static_cast<const char*>(pDlg->m_strURL);
  asp_http::Url parsed;
  if (!asp_http::ParseUrl(url, &parsed)) return ASP_ERR_URL;
  if (parsed.scheme != "http" && parsed.scheme != "https") return ASP_ERR_PROTOCOL;
  pDlg->Report(0, pDlg->m_nFileLength, 1);
  if (pDlg->m_bStop) return ASP_ERR_SESSION;
  pDlg->Report(0, pDlg->m_nFileLength, 2);

  // The boundary and the names go into header lines: nothing may break them.
  const std::string boundary = static_cast<const char*>(pDlg->m_strBoundary);
  if (!asp_http::BoundaryIsSafe(boundary) || HasBreak(pDlg->m_strContentType)) return ASP_ERR_HEADER;
  for (INT_PTR i = 0; i < pDlg->m_arFields.GetSize(); ++i) {
    std::string field = static_cast<const char*>(pDlg->m_arFields[i]);
    size_t eq = field.find('=');
    std::string name = eq == std::string::npos || eq == 0 ? field : field.substr(0, eq);
    std::string value = eq == std::string::npos || eq == 0 ? std::string() : field.substr(eq + 1);
    s.head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + asp_http::EscapeFormName(name) +
              "\"\r\n\r\n" + value + "\r\n";
  }
  s.head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
            asp_http::EscapeFormName(static_cast<const char*>(pDlg->m_strFileField)) + "\"; filename=\"" +
            asp_http::EscapeFormName(static_cast<const char*>(pDlg->m_strUploadName)) +
            "\"\r\nContent-Type: " + static_cast<const char*>(pDlg->m_strContentType) + "\r\n\r\n";
  s.tail = "\r\n--" + boundary + "--\r\n";

  curl_slist* list = nullptr;
  bool headersOk = true;
  auto add = [&](const std::string& line) {
    if (line.find_first_of("\r\n") != std::string::npos) {
      headersOk = false;
      return;
    }
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr)
      headersOk = false;
    else
      list = next;
  };
  for (INT_PTR i = 0; i < pDlg->m_arHeaders.GetSize(); ++i)
    if (!pDlg->m_arHeaders[i].IsEmpty()) add(static_cast<const char*>(pDlg->m_arHeaders[i]));
  if (!pDlg->m_strCookie.IsEmpty()) add(std::string("Cookie: ") + static_cast<const char*>(pDlg->m_strCookie));
  add("Content-type: multipart/form-data, boundary=" + boundary);
  add("Expect:");
  if (!headersOk) {
    curl_slist_free_all(list);
    return ASP_ERR_HEADER;
  }

  asp_http::Guard guard;
  guard.access = asp_http::CheckAccess(url);
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    curl_slist_free_all(list);
    return ASP_ERR_SESSION;
  }
  asp_http::PrepareHandle(curl, &guard, url);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(
      curl, CURLOPT_USERAGENT,
      pDlg->m_strUserAgent.IsEmpty() ? "Gorsted Brask(OCX)" : static_cast<const char*>(pDlg->m_strUserAgent));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                   curl_off_t(s.head.size()) + curl_off_t(s.fileLength) + curl_off_t(s.tail.size()));
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadBody);
  curl_easy_setopt(curl, CURLOPT_READDATA, &s);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReplyHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ReplyBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, UpProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);
  pDlg->Report(0, pDlg->m_nFileLength, 11);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  curl_slist_free_all(list);

  if (guard.refused) return ASP_ERR_LIMITED;
  if (rc != CURLE_OK) return UpFailure(s, rc);
  pDlg->Report(pDlg->m_nFileLength, pDlg->m_nFileLength, 19);
  int result = 0;
  int code = -1;
  std::string description;
  asp_http::ParseUploadReply(s.headers, s.reply, &code, &description, &result);
  m_nAspErrorCode = code;
  m_strAspErrorDescription = description.c_str();
  if (result != ASP_ERR_SERVER) pDlg->m_strReply = s.reply.c_str();
  return result;
}
