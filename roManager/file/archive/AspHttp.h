// What the HTTP download and upload share: the access limits, URL parsing,
// the server's error headers, HTTP dates and the transfer settings of a curl
// handle (TLS, time-outs, the address check at every connection).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct sockaddr;
typedef void CURL;

namespace asp_http {

struct Url {
  std::string scheme;  // lower case: "http", "https", "ftp", ...
  std::string host;
  int port = 0;
  std::string object;  // path and query, starting with "/"
};

// False when the text is not an absolute URL with a host.
bool ParseUrl(const std::string& url, Url* out);
// The target of a Location header, resolved against the URL that answered; empty when it does not parse.
std::string ResolveLocation(const std::string& base, const std::string& location);

// The access limits: mode and permitted prefixes, process-wide.
void SetLimits(int mode, std::vector<std::string> prefixes);
int GetLimitMode();
std::vector<std::string> GetLimitPrefixes();
// One line of the access-list file: false when it is skipped, else the prefix.
bool ParseLimitLine(const std::string& line, std::string* prefix);
// The prefixes of the access-list text.
std::vector<std::string> ParseLimitText(const std::string& text);

// How a URL stands with the limits.
enum Access { kRefused, kPermittedByName, kPermittedByAddress, kUnlimited };
Access CheckAccess(const std::string& url);
// Whether a connection to the address may be made under the limits.
bool AddressPermitted(const struct sockaddr* addr);

// The server's error headers of a raw header block: the code after
// "X-ASPErrorCode:" (unchanged when absent) and the description after
// "X-ASPErrorDescription:" (at most 255 bytes, trimmed; unchanged when absent).
void ParseServerError(const std::string& headers, int* code, std::string* description);
// The status code of the last status line, 0 without one.
int ParseStatus(const std::string& headers);
// The value of the named header of the last response, false when absent.
bool FindHeader(const std::string& headers, const char* name, std::string* value);
// An Expires value (RFC 1123 after the first comma) as UTC seconds.
bool ParseExpires(const std::string& value, time_t* out);

// The verdict of an upload's reply: the reply headers' error code and
// description, else the page's "<!--File-Transfer-Result ...>" comment
// (x-status, x-size), else the status line; a status outside 2xx counts as
// the error. *code starts at -1; *result is the upload's result so far.
void ParseUploadReply(const std::string& headers, const std::string& body, int* code, std::string* description,
                      int* result);
// The MD5 digest of the current UTC system time record, as 32 upper-case
// hexadecimal digits.
std::string TimeBoundary();
// Whether a caller's boundary is 1 to 70 characters of the multipart set.
bool BoundaryIsSafe(const std::string& boundary);
// A form name or file name for a quoted header parameter: '"', CR and LF percent-escaped.
std::string EscapeFormName(const std::string& name);

// Settings shared by both transfers on a fresh handle: TLS verification (the
// profile's "Settings" "IgnoreCertErrors" names the one host for which it is
// relaxed), the connect and stall
// time-outs, no redirects followed by curl, and every connection's address
// checked against the limits as the guard (the current URL's standing) asks.
struct Guard {
  Access access = kUnlimited;
  bool refused = false;  // set when a connection was refused by the limits
};
void PrepareHandle(CURL* curl, Guard* guard, const std::string& url);
void SetTimeouts(long connectMs, long stallSeconds);

// Watches a transfer's byte count from curl's progress calls: stalled once
// the count has not moved for the stall time-out.
class StallWatch {
 public:
  bool Stalled(int64_t bytes);
  bool stalled = false;

 private:
  int64_t m_last = -1;
  int64_t m_sinceMs = 0;
};
int64_t MonotonicMs();

}  // namespace asp_http
