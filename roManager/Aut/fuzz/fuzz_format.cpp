// Format-checker fuzz target: the first byte gives the number of arguments
// (0 to 6), each argument a kind byte (0 integer with 4 bytes, 1 double with 8
// bytes, 2 text with a length byte and its bytes); the rest is the format,
// also handed in as a "?=" file name. A refused format gives false and an
// empty text; an accepted one never exceeds the limit. Never a crash, a read
// out of bounds or a write through %n.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Aut/AutRoSupport.h"

namespace fuzz_format_detail {

struct Reader {
  const uint8_t* p;
  size_t left;
  bool Take(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
};

}  // namespace fuzz_format_detail

int FuzzFormat(const uint8_t* data, size_t size) {
  fuzz_format_detail::Reader in{data, size};
  uint8_t count = 0;
  in.Take(&count, 1);
  std::vector<brask::aut::FormatArg> args;
  for (int i = 0; i < count % 7; ++i) {
    uint8_t kind = 0;
    if (!in.Take(&kind, 1)) break;
    brask::aut::FormatArg arg;
    if (kind % 3 == 0) {
      arg.kind = brask::aut::FormatArg::kInt;
      in.Take(&arg.i, sizeof arg.i);
    } else if (kind % 3 == 1) {
      arg.kind = brask::aut::FormatArg::kDouble;
      in.Take(&arg.d, sizeof arg.d);
    } else {
      arg.kind = brask::aut::FormatArg::kText;
      uint8_t n = 0;
      in.Take(&n, 1);
      const size_t len = n < in.left ? n : in.left;
      arg.s.assign(reinterpret_cast<const char*>(in.p), len);
      in.p += len;
      in.left -= len;
    }
    args.push_back(std::move(arg));
  }
  const std::string format(reinterpret_cast<const char*>(in.p), in.left);
  std::string out;
  const bool ok = brask::aut::FormatChecked(format.c_str(), args, &out);
  if (out.size() > brask::aut::kFormatLimit || (!ok && !out.empty())) std::abort();
  std::string name;
  if (brask::aut::DecodeScriptFileName(("?=" + format).c_str(), &name) && name.size() >= 520) std::abort();
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the support object's tests,
// which replay the corpus, call the checker's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzFormat(data, size); }
#endif
