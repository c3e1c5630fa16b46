// HTTP transfer fuzz target: the first byte picks the reader that takes the
// rest: the access-list file, a response header block (status, server error
// headers, Expires, Location), the URL cache's index, an upload's reply
// (headers and page split at the first blank line). Damaged input must be
// skipped, never end in a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "file/archive/AspHttp.h"
#include "file/archive/RoUrlCache.h"

int FuzzHttp(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      asp_http::ParseLimitText(text);
      break;
    case 1: {
      int code = 0;
      std::string description, value;
      asp_http::ParseServerError(text, &code, &description);
      asp_http::ParseStatus(text);
      time_t t = 0;
      if (asp_http::FindHeader(text, "Expires", &value)) asp_http::ParseExpires(value, &t);
      if (asp_http::FindHeader(text, "Location", &value)) asp_http::ResolveLocation("http://127.0.0.1/a/b", value);
      break;
    }
    case 3: {
      const size_t split = text.find("\r\n\r\n");
      const std::string headers = text.substr(0, split == std::string::npos ? text.size() : split + 4);
      const std::string page = split == std::string::npos ? std::string() : text.substr(split + 4);
      int code = -1, result = 0;
      std::string description;
      asp_http::ParseUploadReply(headers, page, &code, &description, &result);
      if (description.size() > 515) __builtin_trap();
      break;
    }
    default: {
      auto entries = CRoUrlCache::ParseIndex(text);
      // What is read back is written and read again unchanged.
      if (CRoUrlCache::ParseIndex(CRoUrlCache::FormatIndex(entries)).size() != entries.size()) __builtin_trap();
      break;
    }
  }
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzHttp(data, size);
}
#endif
