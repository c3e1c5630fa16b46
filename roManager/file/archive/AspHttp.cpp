#include "file/archive/AspHttp.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "base/roBase64.h"
#include "win/winprofile.h"
#include "win/wintime.h"

namespace asp_http {

namespace {

std::mutex g_mutex;
int g_mode = 0;
std::vector<std::string> g_prefixes;
long g_connectMs = 30000;
long g_stallSeconds = 60;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsDigitPrefix(const std::string& p) {
  size_t i = 0;
  while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) ++i;
  return i > 0 && i < p.size() && p[i] == '.';
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool Ipv4Permitted(const uint8_t* a, int mode, const std::vector<std::string>& prefixes) {
  if (a[0] == 127 && a[1] == 0) return true;
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
  for (const auto& p : prefixes)
    if (IsDigitPrefix(p) && StartsWith(text, p)) return true;
  if (mode & 2) {
    if (a[0] == 10) return true;
    if (a[0] == 172 && (a[1] & 0xF0) == 16) return true;
    if (a[0] == 192 && a[1] == 168) return true;
  }
  return false;
}

curl_socket_t OpenSocket(void* clientp, curlsocktype purpose, struct curl_sockaddr* address) {
  auto* guard = static_cast<Guard*>(clientp);
  if (purpose != CURLSOCKTYPE_IPCXN || address == nullptr) return CURL_SOCKET_BAD;
  if (guard != nullptr) {
    if (guard->access == kRefused || (guard->access == kPermittedByAddress && !AddressPermitted(&address->addr))) {
      guard->refused = true;
      return CURL_SOCKET_BAD;
    }
  }
  return socket(address->family, address->socktype, address->protocol);
}

}  // namespace

bool ParseUrl(const std::string& url, Url* out) {
  CURLU* h = curl_url();
  if (h == nullptr) return false;
  bool ok = curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* part = nullptr;
  Url u;
  if (ok && curl_url_get(h, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    u.scheme = Lower(part);
    curl_free(part);
  } else {
    ok = false;
  }
  if (ok && curl_url_get(h, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    u.host = part;
    curl_free(part);
  }
  if (ok && curl_url_get(h, CURLUPART_PORT, &part, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    u.port = std::atoi(part);
    curl_free(part);
  }
  if (ok && curl_url_get(h, CURLUPART_PATH, &part, 0) == CURLUE_OK) {
    u.object = part;
    curl_free(part);
    if (curl_url_get(h, CURLUPART_QUERY, &part, 0) == CURLUE_OK) {
      u.object += "?";
      u.object += part;
      curl_free(part);
    }
  }
  curl_url_cleanup(h);
  // The services that are transferred need a server.
  if (ok && u.host.empty() && (u.scheme == "http" || u.scheme == "https" || u.scheme == "ftp")) ok = false;
  if (ok && out != nullptr) *out = u;
  return ok;
}

std::string ResolveLocation(const std::string& base, const std::string& location) {
  CURLU* h = curl_url();
  if (h == nullptr) return {};
  std::string result;
  if (curl_url_set(h, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(h, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK) {
    char* full = nullptr;
    if (curl_url_get(h, CURLUPART_URL, &full, 0) == CURLUE_OK) {
      result = full;
      curl_free(full);
    }
  }
  curl_url_cleanup(h);
  return result;
}

void SetLimits(int mode, std::vector<std::string> prefixes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_mode = mode;
  g_prefixes = std::move(prefixes);
}

int GetLimitMode() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_mode;
}

std::vector<std::string> GetLimitPrefixes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_prefixes;
}

bool ParseLimitLine(const std::string& line, std::string* prefix) {
  std::string raw = line;
  while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
  if (raw.empty() || raw == "=?") return false;
  if (raw.size() > 4096) return false;  // longer than any list line can be
  std::vector<unsigned char> buf(raw.size() / 4 * 3 + 1);
  if (B64_Decode(raw.c_str(), buf.data()) <= 0) return false;
  std::string text(reinterpret_cast<const char*>(buf.data()));
  if (text.empty()) return false;
  if (text[0] == '[' || text[0] == '#' || text[0] == ';') return false;
  text = text.substr(0, text.find(';'));
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  text.erase(0, b);
  if (text[0] == '"') {
    size_t q = text.find('"', 1);
    text = q == std::string::npos ? text.substr(1) : text.substr(1, q - 1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  if (text.empty()) return false;
  if (text.back() != '/' && !IsDigitPrefix(text)) return false;
  if (prefix != nullptr) *prefix = text;
  return true;
}

std::vector<std::string> ParseLimitText(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string prefix;
    if (ParseLimitLine(text.substr(pos, end - pos), &prefix)) out.push_back(prefix);
    pos = end + 1;
  }
  return out;
}

bool AddressPermitted(const struct sockaddr* addr) {
  if (addr == nullptr) return false;
  int mode;
  std::vector<std::string> prefixes;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    mode = g_mode;
    prefixes = g_prefixes;
  }
  if ((mode & 1) == 0) return true;
  if (addr->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
    return Ipv4Permitted(reinterpret_cast<const uint8_t*>(&in->sin_addr), mode, prefixes);
  }
  if (addr->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
    const uint8_t* b = in6->sin6_addr.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return Ipv4Permitted(b + 12, mode, prefixes);
  }
  return false;
}

Access CheckAccess(const std::string& url) {
  int mode;
  std::vector<std::string> prefixes;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    mode = g_mode;
    prefixes = g_prefixes;
  }
  if ((mode & 1) == 0) return kUnlimited;
  Url u;
  if (!ParseUrl(url, &u)) return kUnlimited;
  if (u.scheme != "http" && u.scheme != "https" && u.scheme != "ftp") return kUnlimited;
  // Prefixes naming a server match the URL; digit entries match addresses only.
  const std::string text = u.host + u.object;
  for (const auto& p : prefixes)
    if (!IsDigitPrefix(p) && StartsWith(text, p)) return kPermittedByName;
  std::string host = u.host;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return kRefused;
  bool all = true;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next)
    if (!AddressPermitted(ai->ai_addr)) all = false;
  freeaddrinfo(list);
  return all ? kPermittedByAddress : kRefused;
}

namespace {

// The start of the named header's value in the block, npos when absent.
size_t HeaderValue(const std::string& headers, const char* name) {
  const std::string lower = Lower(headers);
  const std::string key = Lower(name);
  size_t pos = 0;
  for (;;) {
    size_t at = lower.find(key, pos);
    if (at == std::string::npos) return at;
    if (at == 0 || lower[at - 1] == '\n') return at + key.size();
    pos = at + 1;
  }
}

std::string LineFrom(const std::string& headers, size_t at) {
  size_t end = headers.find_first_of("\r\n", at);
  return headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

void ParseServerError(const std::string& headers, int* code, std::string* description) {
  size_t at = HeaderValue(headers, "X-ASPErrorCode:");
  if (at != std::string::npos && code != nullptr) *code = std::atoi(LineFrom(headers, at).c_str());
  at = HeaderValue(headers, "X-ASPErrorDescription:");
  if (at != std::string::npos && description != nullptr) {
    std::string text = at + 1 <= headers.size() ? LineFrom(headers, std::min(at + 1, headers.size())) : "";
    if (text.size() > 255) text.resize(255);
    *description = Trim(text);
  }
}

int ParseStatus(const std::string& headers) {
  size_t at = std::string::npos, pos = 0;
  for (;;) {
    size_t f = headers.find("HTTP/", pos);
    if (f == std::string::npos) break;
    if (f == 0 || headers[f - 1] == '\n') at = f;
    pos = f + 1;
  }
  if (at == std::string::npos) return 0;
  std::string line = LineFrom(headers, at);
  size_t sp = line.find(' ');
  return sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
}

bool FindHeader(const std::string& headers, const char* name, std::string* value) {
  std::string key = std::string(name) + ":";
  size_t at = HeaderValue(headers, key.c_str());
  if (at == std::string::npos) return false;
  if (value != nullptr) *value = Trim(LineFrom(headers, at));
  return true;
}

bool ParseExpires(const std::string& value, time_t* out) {
  std::string v = value.substr(0, 60);
  size_t comma = v.find(',');
  if (comma == std::string::npos) return false;
  const char* p = v.c_str() + comma + 1;
  while (*p == ' ') ++p;
  auto number = [&p](int* n) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    *n = 0;
    for (int k = 0; std::isdigit(static_cast<unsigned char>(*p)) && k < 6; ++k) *n = *n * 10 + (*p++ - '0');
    return true;
  };
  int day, year, hour, minute, second;
  if (!number(&day) || *p == 0) return false;
  ++p;
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string mon = Lower(std::string(p, strnlen(p, 3)));
  int month = -1;
  for (int i = 0; i < 12; ++i)
    if (mon == kMonths[i]) month = i;
  if (month < 0) return false;
  p += 3;
  while (*p == ' ' || *p == '-') ++p;
  if (!number(&year)) return false;
  while (*p == ' ') ++p;
  if (!number(&hour) || *p++ == 0 || !number(&minute) || *p++ == 0 || !number(&second)) return false;
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  if (out != nullptr) *out = timegm(&tm);
  return true;
}

void ParseUploadReply(const std::string& headers, const std::string& body, int* code, std::string* description,
                      int* result) {
  ParseServerError(headers, code, description);
  if (*code > 0) {
    *result = 1020;
    return;
  }
  const size_t at = body.find("<!--File-Transfer-Result");
  if (*code < 0 && at != std::string::npos) {
    size_t end = body.find('>', at);
    std::string comment = body.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (comment.size() > 515) comment.resize(515);
    *description = comment;
    size_t s = comment.find("x-status=");
    if (s != std::string::npos) *code = std::atoi(comment.c_str() + s + 9);
    s = comment.find("x-size=");
    if (s != std::string::npos && std::atoi(comment.c_str() + s + 7) < 1) *result = 1009;
  }
  const int status = ParseStatus(headers);
  if (description->empty()) {
    size_t line = headers.rfind("HTTP/");
    if (line != std::string::npos) {
      size_t end = headers.find('\n', line);
      std::string text = headers.substr(line, end == std::string::npos ? std::string::npos : end - line + 1);
      if (text.size() > 515) text.resize(515);
      *description = text;
    }
  }
  // The status code decides, whatever words the line carries.
  if (*code < 1 && status != 0 && (status < 200 || status >= 300)) {
    *code = status;
    if (*result == 0) *result = status;
  }
}

std::string TimeBoundary() {
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  static_assert(sizeof now == 16);
  MD5 md5;
  return md5.GetMD5String(&now, sizeof now);
}

bool BoundaryIsSafe(const std::string& boundary) {
  if (boundary.empty() || boundary.size() > 70 || boundary.back() == ' ') return false;
  for (char c : boundary)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("'()+_,-./:=? ", c) == nullptr) return false;
  return true;
}

std::string EscapeFormName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

void SetTimeouts(long connectMs, long stallSeconds) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_connectMs = connectMs;
  g_stallSeconds = stallSeconds;
}

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool StallWatch::Stalled(int64_t bytes) {
  const int64_t now = MonotonicMs();
  if (bytes != m_last) {
    m_last = bytes;
    m_sinceMs = now;
    return false;
  }
  long limit;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    limit = g_stallSeconds;
  }
  if (now - m_sinceMs >= int64_t(limit) * 1000) stalled = true;
  return stalled;
}

void PrepareHandle(CURL* curl, Guard* guard, const std::string& url) {
  long connectMs;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    connectMs = g_connectMs;
  }
  // Certificates are checked except for the one host the setting names.
  char relaxedHost[256] = {};
  GetProfileStringA("Settings", "IgnoreCertErrors", "", relaxedHost, sizeof relaxedHost);
  Url parsed;
  const bool relaxed =
      relaxedHost[0] != '\0' && ParseUrl(url, &parsed) && ::strcasecmp(parsed.host.c_str(), relaxedHost) == 0;
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, relaxed ? 0L : 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, relaxed ? 0L : 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, guard);
}

}  // namespace asp_http
