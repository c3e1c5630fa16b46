#include "RoMapiSession.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/RoTempFile.h"
#include "win/codepage.h"
#include "win/winfile.h"

extern char** environ;

namespace {

std::string Utf8(const CString& s) { return brask::Cp932ToUtf8(std::string_view(s.GetString(), size_t(s.GetLength()))); }

std::string Base64(const std::string& in, size_t lineLength) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < in.size(); i += 3) {
    const uint32_t b0 = uint8_t(in[i]);
    const uint32_t b1 = i + 1 < in.size() ? uint8_t(in[i + 1]) : 0;
    const uint32_t b2 = i + 2 < in.size() ? uint8_t(in[i + 2]) : 0;
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kDigits[v & 63] : '=';
    column += 4;
    if (lineLength != 0 && column >= lineLength) {
      out += "\r\n";
      column = 0;
    }
  }
  if (lineLength != 0 && column != 0) out += "\r\n";
  return out;
}

// An RFC 2047 encoded word when the text is not plain printable ASCII.
std::string HeaderText(const std::string& utf8) {
  bool plain = true;
  for (unsigned char c : utf8) plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '=' && c != '?';
  if (plain) return utf8;
  return "=?UTF-8?B?" + Base64(utf8, 0) + "?=";
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string Addresses(const CStringArray& list) {
  std::string out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out += (out.empty() ? "" : ", ") + Utf8(list[i]);
  return out;
}

// Starts the program with the arguments; -1 when it cannot be started.
pid_t Start(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs the program with the arguments and waits for it: its exit status, or -1.
int Run(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = Start(program, args);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string CRoMapiSession::FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string list(path);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') {  // relative entries would depend on the working folder
      const std::string candidate = folder + "/" + name;
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

int CRoMapiSession::OpenWithUserProgram(const CString& path) {
  const std::string open = FindProgram("xdg-open");
  if (open.empty() || path.IsEmpty()) return 0;
  const pid_t pid = Start(open, {brask::OsPath(path.GetString())});
  if (pid < 0) return 0;
  // Collected when it ends, so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 1;
}

int CRoMapiSession::MapiInstalled() const {
  return !FindProgram("xdg-email").empty() || !FindProgram("xdg-open").empty() ? 1 : 0;
}

int CRoMapiSession::Logon(const CString&, const CString&, CWnd*) {
  if (!MapiInstalled()) return Fail(kMapiFailure);
  m_bLoggedOn = 1;
  m_lastError = 0;
  return 1;
}

bool CRoMapiSession::BuildMime(const CRoMapiMessage& message, std::string* out) {
  std::random_device rd;
  char boundary[64];
  std::snprintf(boundary, sizeof boundary, "=_brask_%08x%08x", unsigned(rd()), unsigned(rd()));
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);

  std::string text = "MIME-Version: 1.0\r\nDate: ";
  text += date;
  text += "\r\nX-Unsent: 1\r\n";
  if (message.m_To.GetSize() > 0) text += "To: " + Addresses(message.m_To) + "\r\n";
  if (message.m_CC.GetSize() > 0) text += "Cc: " + Addresses(message.m_CC) + "\r\n";
  if (message.m_BCC.GetSize() > 0) text += "Bcc: " + Addresses(message.m_BCC) + "\r\n";
  text += "Subject: " + HeaderText(Utf8(message.m_sSubject)) + "\r\n";
  text += std::string("Content-Type: multipart/mixed; boundary=\"") + boundary + "\"\r\n\r\n";
  text += "This is a multi-part message in MIME format.\r\n";
  text += std::string("--") + boundary + "\r\n";
  text += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  text += Base64(Utf8(message.m_sBody), 76);
  for (INT_PTR i = 0; i < message.m_Attachments.GetSize(); ++i) {
    const std::string path = brask::OsPath(message.m_Attachments[i].GetString());
    std::string bytes;
    if (!ReadFile(path, &bytes)) return false;
    std::string name = i < message.m_AttachmentTitles.GetSize() && !message.m_AttachmentTitles[i].IsEmpty()
                           ? Utf8(message.m_AttachmentTitles[i])
                           : path.substr(path.find_last_of('/') + 1);
    const std::string encoded = HeaderText(name);
    text += std::string("--") + boundary + "\r\n";
    text += "Content-Type: application/octet-stream; name=\"" + encoded + "\"\r\n";
    text += "Content-Transfer-Encoding: base64\r\n";
    text += "Content-Disposition: attachment; filename=\"" + encoded + "\"\r\n\r\n";
    text += Base64(bytes, 76);
  }
  text += std::string("--") + boundary + "--\r\n";
  *out = std::move(text);
  return true;
}

int CRoMapiSession::Send(CRoMapiMessage& message, unsigned long flags) {
  m_messageFile.Empty();
  if (!m_bLoggedOn && !((flags & kMapiLogonUI) && Logon("", "", nullptr))) return Fail(kMapiFailure);
  for (INT_PTR i = 0; i < message.m_Attachments.GetSize(); ++i)
    if (::access(brask::OsPath(message.m_Attachments[i].GetString()).c_str(), R_OK) != 0)
      return Fail(kMapiAttachmentNotFound);

  const std::string email = FindProgram("xdg-email");
  if (!email.empty()) {
    std::vector<std::string> args{"--utf8"};
    if (!message.m_sSubject.IsEmpty()) args.insert(args.end(), {"--subject", Utf8(message.m_sSubject)});
    if (!message.m_sBody.IsEmpty()) args.insert(args.end(), {"--body", Utf8(message.m_sBody)});
    for (INT_PTR i = 0; i < message.m_CC.GetSize(); ++i) args.insert(args.end(), {"--cc", Utf8(message.m_CC[i])});
    for (INT_PTR i = 0; i < message.m_BCC.GetSize(); ++i) args.insert(args.end(), {"--bcc", Utf8(message.m_BCC[i])});
    for (INT_PTR i = 0; i < message.m_Attachments.GetSize(); ++i)
      args.insert(args.end(), {"--attach", brask::OsPath(message.m_Attachments[i].GetString())});
    for (INT_PTR i = 0; i < message.m_To.GetSize(); ++i) args.push_back(Utf8(message.m_To[i]));
    if (Run(email, args) != 0) return Fail(kMapiFailure);
    m_lastError = 0;
    return 1;
  }

  const std::string open = FindProgram("xdg-open");
  if (open.empty()) return Fail(kMapiFailure);
  std::string mime;
  if (!BuildMime(message, &mime)) return Fail(kMapiAttachmentNotFound);
  // Written under a temporary name and renamed when complete, private to the user.
  const std::string folder = brask::OsPath(roGetTempPath().GetString());
  std::string temp = folder + "Mail-XXXXXX.part";
  const int fd = ::mkstemps(temp.data(), 5);
  if (fd < 0) return Fail(kMapiFailure);
  size_t done = 0;
  while (done < mime.size()) {
    const ssize_t n = ::write(fd, mime.data() + done, mime.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  const bool written = done == mime.size() && ::fsync(fd) == 0;
  ::close(fd);
  const std::string target = temp.substr(0, temp.size() - 5) + ".eml";
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail(kMapiFailure);
  }
  m_messageFile = brask::ApiPath(target).c_str();
  if (Run(open, {target}) != 0) return Fail(kMapiFailure);
  m_lastError = 0;
  return 1;
}
