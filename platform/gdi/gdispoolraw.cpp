// Raw jobs: bytes handed to a spooler queue as they are, the stand-in for
// StartDocPrinterA with the data type "RAW" and one WritePrinter. Works on
// any thread (libcups only, no Qt print support).
#include <cups/cups.h>
#include <fenv.h>

#include <string>

#include "gdi/winspool.h"
#include "win/codepage.h"

namespace brask {

int SpoolRaw(const char* queue, const char* title, const void* data, size_t size) {
  if (!queue || !*queue || (!data && size)) return 0;
  // Calls into the spooler are bracketed by a reset of the floating-point unit.
  struct FpReset {
    FpReset() { fesetenv(FE_DFL_ENV); }
    ~FpReset() { fesetenv(FE_DFL_ENV); }
  } fp;
  const std::string name = Cp932ToUtf8(queue);
  const std::string doc = Cp932ToUtf8(title ? title : "");
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), doc.c_str(), 0, nullptr);
  if (job <= 0) return 0;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, doc.c_str(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return 0;
  }
  const http_status_t wrote = cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(data), size);
  const ipp_status_t done = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
  if (wrote != HTTP_STATUS_CONTINUE || done > IPP_STATUS_OK_CONFLICTING) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return 0;
  }
  return 1;
}

}  // namespace brask
