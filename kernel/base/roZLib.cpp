// The kernel's zlib binding: "LibZLIB.dll" beside the kernel library, bound
// once per process on the first zLib_canuse call and freed at unload.
#include "base/roZLib.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/KernelInit.h"
#include "base/roZLibBind.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace roZLib_detail {

// zlib's own signatures (uLongf is unsigned long).
typedef int (*CompressProc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
typedef int (*Compress2Proc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int);
typedef int (*UncompressProc)(unsigned char*, unsigned long*, const unsigned char*, unsigned long);
typedef gzFile_s* (*GzOpenProc)(const char*, const char*);
typedef gzFile_s* (*GzDOpenProc)(int, const char*);
typedef int (*GzCloseProc)(gzFile_s*);
typedef int (*GzReadProc)(gzFile_s*, void*, unsigned);
typedef int (*GzWriteProc)(gzFile_s*, const void*, unsigned);
typedef int (*DeflateInitProc)(z_stream*, int, const char*, int);
typedef int (*InflateInitProc)(z_stream*, const char*, int);
typedef int (*InflateInit2Proc)(z_stream*, int, const char*, int);
typedef int (*StreamProc)(z_stream*, int);
typedef int (*StreamOnlyProc)(z_stream*);

// The stream entry points behind CRoZLibBlocks; all present or all null.
struct StreamProcs {
  DeflateInitProc deflateInitFn = nullptr;
  StreamProc deflate = nullptr;
  StreamOnlyProc deflateReset = nullptr;
  StreamOnlyProc deflateEnd = nullptr;
  InflateInitProc inflateInitFn = nullptr;
  StreamProc inflate = nullptr;
  StreamOnlyProc inflateReset = nullptr;
  StreamOnlyProc inflateEnd = nullptr;
  // Raw inflation for UncompressChecked; optional, with the others bound.
  InflateInit2Proc inflateInit2Fn = nullptr;
};

const char kLibraryName[] = "LibZLIB.dll";
const int kZStreamError = -2;

// Guards the library handle and the tried flag; the entry points are read
// without it by the wrappers.
std::mutex g_mutex;
HMODULE g_library = nullptr;
bool g_tried = false;

std::atomic<CompressProc> g_compress{nullptr};
std::atomic<Compress2Proc> g_compress2{nullptr};
std::atomic<UncompressProc> g_uncompress{nullptr};
std::atomic<GzOpenProc> g_gzopen{nullptr};
std::atomic<GzDOpenProc> g_gzdopen{nullptr};
std::atomic<GzCloseProc> g_gzclose{nullptr};
std::atomic<GzReadProc> g_gzread{nullptr};
std::atomic<GzWriteProc> g_gzwrite{nullptr};
// Set together with g_compress under g_mutex; read after zLib_canuse.
StreamProcs g_stream;

template <class Proc>
Proc Lookup(HMODULE h, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

// Caller holds g_mutex.
void ReleaseLocked() {
  g_compress = nullptr;
  g_compress2 = nullptr;
  g_uncompress = nullptr;
  g_gzopen = nullptr;
  g_gzdopen = nullptr;
  g_gzclose = nullptr;
  g_gzread = nullptr;
  g_gzwrite = nullptr;
  g_stream = StreamProcs{};
  if (g_library) FreeLibrary(g_library);
  g_library = nullptr;
  g_tried = false;
}

// Caller holds g_mutex. Tried once: a failure is not retried.
void BindLocked(const char* path) {
  g_tried = true;
  if (!g_library) g_library = LoadLibraryA(path);
  if (!g_library) return;
  CompressProc compress = Lookup<CompressProc>(g_library, "compress");
  Compress2Proc compress2 = Lookup<Compress2Proc>(g_library, "compress2");
  UncompressProc uncompress = Lookup<UncompressProc>(g_library, "uncompress");
  if (!compress || !compress2 || !uncompress) {
    FreeLibrary(g_library);
    g_library = nullptr;
    return;
  }
  g_compress = compress;
  g_compress2 = compress2;
  g_uncompress = uncompress;
  g_gzopen = Lookup<GzOpenProc>(g_library, "gzopen");
  g_gzdopen = Lookup<GzDOpenProc>(g_library, "gzdopen");
  g_gzclose = Lookup<GzCloseProc>(g_library, "gzclose");
  g_gzread = Lookup<GzReadProc>(g_library, "gzread");
  g_gzwrite = Lookup<GzWriteProc>(g_library, "gzwrite");
  StreamProcs st;
  st.deflateInitFn = Lookup<DeflateInitProc>(g_library, "deflateInit_");
  st.deflate = Lookup<StreamProc>(g_library, "deflate");
  st.deflateReset = Lookup<StreamOnlyProc>(g_library, "deflateReset");
  st.deflateEnd = Lookup<StreamOnlyProc>(g_library, "deflateEnd");
  st.inflateInitFn = Lookup<InflateInitProc>(g_library, "inflateInit_");
  st.inflate = Lookup<StreamProc>(g_library, "inflate");
  st.inflateReset = Lookup<StreamOnlyProc>(g_library, "inflateReset");
  st.inflateEnd = Lookup<StreamOnlyProc>(g_library, "inflateEnd");
  if (st.deflateInitFn && st.deflate && st.deflateReset && st.deflateEnd && st.inflateInitFn && st.inflate &&
      st.inflateReset && st.inflateEnd) {
    st.inflateInit2Fn = Lookup<InflateInit2Proc>(g_library, "inflateInit2_");
    g_stream = st;
  }
}

// Frees the library when the kernel library unloads.
struct Terminator {
  ~Terminator() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ReleaseLocked();
  }
};
Terminator g_terminator;

}  // namespace roZLib_detail

char* roZLibLibraryPath(HMODULE kernel, char* buf, size_t size) {
  using namespace roZLib_detail;
  if (!buf || size == 0) return buf;
  char path[4096];
  DWORD n = kernel ? GetModuleFileNameA(kernel, path, sizeof path) : 0;
  // A truncated name cannot be used.
  size_t cut = 0;
  bool found = false;
  if (n > 0 && n < sizeof path) {
    // The last folder separator, skipping the trail bytes of double-byte characters.
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(path[i]);
      if (IsDBCSLeadByteEx(932, c) && i + 1 < n) {
        ++i;
      } else if (c == '/' || c == '\\') {
        cut = i + 1;
        found = true;
      }
    }
  }
  std::string result = found ? std::string(path, cut) + kLibraryName : std::string(kLibraryName);
  size_t len = result.size() < size ? result.size() : size - 1;
  std::memcpy(buf, result.data(), len);
  buf[len] = '\0';
  return buf;
}

void roZLibRelease() {
  std::lock_guard<std::mutex> lock(roZLib_detail::g_mutex);
  roZLib_detail::ReleaseLocked();
}

int roZLibBindFrom(const char* path) {
  {
    std::lock_guard<std::mutex> lock(roZLib_detail::g_mutex);
    roZLib_detail::ReleaseLocked();
    roZLib_detail::BindLocked(path);
  }
  return zLib_canuse();
}

extern "C" int zLib_canuse() {
  using namespace roZLib_detail;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_tried) {
      char path[4096 + sizeof kLibraryName];
      BindLocked(roZLibLibraryPath(_roKernel_GetModuleHandle(), path, sizeof path));
    }
  }
  return g_compress.load() && g_uncompress.load() ? 1 : 0;
}

extern "C" int zLib_compress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                             uint32_t sourceLen) {
  roZLib_detail::CompressProc f = roZLib_detail::g_compress.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" int zLib_compress2(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                              uint32_t sourceLen, int level) {
  roZLib_detail::Compress2Proc f = roZLib_detail::g_compress2.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen, level);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" int zLib_uncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                               uint32_t sourceLen) {
  roZLib_detail::UncompressProc f = roZLib_detail::g_uncompress.load();
  if (!f) return -1;
  if (!destLen) return roZLib_detail::kZStreamError;
  unsigned long n = *destLen;
  int r = f(dest, &n, source, sourceLen);
  *destLen = static_cast<uint32_t>(n);
  return r;
}

extern "C" gzFile_s* zLib_gzopen(const char* path, const char* mode) {
  roZLib_detail::GzOpenProc f = roZLib_detail::g_gzopen.load();
  if (!f) return nullptr;
  // zlib opens the file itself: hand it the OS form of the name.
  return path ? f(brask::OsPath(path).c_str(), mode) : f(path, mode);
}

extern "C" int zLib_gzread(gzFile_s* file, void* buf, uint32_t len) {
  roZLib_detail::GzReadProc f = roZLib_detail::g_gzread.load();
  return f ? f(file, buf, len) : -1;
}

extern "C" int zLib_gzwrite(gzFile_s* file, const void* buf, uint32_t len) {
  roZLib_detail::GzWriteProc f = roZLib_detail::g_gzwrite.load();
  return f ? f(file, buf, len) : -1;
}

extern "C" int zLib_gzclose(gzFile_s* file) {
  roZLib_detail::GzCloseProc f = roZLib_detail::g_gzclose.load();
  return f ? f(file) : -1;
}

// One deflate and one inflate state kept across blocks: compress() and
// uncompress() set up and free about 300 KB of state on every call.
struct CRoZLibBlocks::State {
  roZLib_detail::StreamProcs procs;
  z_stream def{};
  z_stream inf{};
  z_stream raw{};
  bool defReady = false;
  bool infReady = false;
  bool rawReady = false;
};

CRoZLibBlocks::CRoZLibBlocks() : m_state(new State) {
  if (zLib_canuse()) {
    std::lock_guard<std::mutex> lock(roZLib_detail::g_mutex);
    m_state->procs = roZLib_detail::g_stream;
  }
}

CRoZLibBlocks::~CRoZLibBlocks() {
  if (m_state->defReady) m_state->procs.deflateEnd(&m_state->def);
  if (m_state->infReady) m_state->procs.inflateEnd(&m_state->inf);
  if (m_state->rawReady) m_state->procs.inflateEnd(&m_state->raw);
}

int CRoZLibBlocks::Compress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                            uint32_t sourceLen) {
  State& st = *m_state;
  if (!st.procs.deflate) return zLib_compress(dest, destLen, source, sourceLen);
  if (!destLen) return Z_STREAM_ERROR;
  int rc = st.defReady ? st.procs.deflateReset(&st.def)
                       : st.procs.deflateInitFn(&st.def, Z_DEFAULT_COMPRESSION, ZLIB_VERSION,
                                              static_cast<int>(sizeof(z_stream)));
  if (rc != Z_OK) return rc;
  st.defReady = true;
  st.def.next_in = const_cast<unsigned char*>(source);
  st.def.avail_in = sourceLen;
  st.def.next_out = dest;
  st.def.avail_out = *destLen;
  rc = st.procs.deflate(&st.def, Z_FINISH);
  *destLen = static_cast<uint32_t>(st.def.total_out);
  return rc == Z_STREAM_END ? Z_OK : (rc == Z_OK ? Z_BUF_ERROR : rc);
}

int CRoZLibBlocks::Uncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                              uint32_t sourceLen) {
  State& st = *m_state;
  if (!st.procs.inflate) return zLib_uncompress(dest, destLen, source, sourceLen);
  if (!destLen) return Z_STREAM_ERROR;
  int rc = st.infReady ? st.procs.inflateReset(&st.inf)
                       : st.procs.inflateInitFn(&st.inf, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  if (rc != Z_OK) return rc;
  st.infReady = true;
  st.inf.next_in = const_cast<unsigned char*>(source);
  st.inf.avail_in = sourceLen;
  st.inf.next_out = dest;
  st.inf.avail_out = *destLen;
  rc = st.procs.inflate(&st.inf, Z_FINISH);
  *destLen = static_cast<uint32_t>(st.inf.total_out);
  if (rc == Z_STREAM_END) return Z_OK;
  // The answers uncompress() gives: input that ends early is damaged data.
  if (rc == Z_NEED_DICT || (rc == Z_BUF_ERROR && st.inf.avail_out > 0)) return Z_DATA_ERROR;
  return rc == Z_OK ? Z_BUF_ERROR : rc;
}

namespace roZLib_detail {

constexpr uint32_t kAdlerBase = 65521;
// Bytes after which the sums must be reduced (zlib's NMAX), in 16-byte steps.
constexpr size_t kAdlerRun = 5552 / 16 * 16;

void AdlerTail(uint32_t& s1, uint32_t& s2, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    s1 += p[i];
    s2 += s1;
  }
  s1 %= kAdlerBase;
  s2 %= kAdlerBase;
}

}  // namespace roZLib_detail

uint32_t roAdler32(uint32_t adler, const unsigned char* data, size_t length) {
  using namespace roZLib_detail;
  if (data == nullptr || length == 0) return adler;
  uint32_t s1 = adler & 0xFFFF;
  uint32_t s2 = adler >> 16;
#if defined(__SSE2__)
  // Per run of k 16-byte steps: s1 gains the byte sum; s2 gains 16·k·s1,
  // 16 times the byte sums before each step, and each step's bytes weighted
  // 16 down to 1.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsHi = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsLo = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (length >= 16) {
    const size_t run = length < kAdlerRun ? length / 16 * 16 : kAdlerRun;
    const size_t steps = run / 16;
    __m128i sum = zero;     // byte sums (two 64-bit lanes)
    __m128i before = zero;  // byte sums before each step
    __m128i weighted = zero;
    for (size_t i = 0; i < steps; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i * 16));
      before = _mm_add_epi32(before, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsHi));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsLo));
    }
    alignas(16) uint32_t a[4], b[4], w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), sum);
    _mm_store_si128(reinterpret_cast<__m128i*>(b), before);
    _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
    const uint64_t bytes = uint64_t{a[0]} + a[2];
    const uint64_t prior = uint64_t{b[0]} + b[2];
    const uint64_t weights = uint64_t{w[0]} + w[1] + w[2] + w[3];
    const uint64_t t2 = s2 + 16 * steps * uint64_t{s1} + 16 * prior + weights;
    s1 = static_cast<uint32_t>((s1 + bytes) % kAdlerBase);
    s2 = static_cast<uint32_t>(t2 % kAdlerBase);
    data += run;
    length -= run;
  }
  AdlerTail(s1, s2, data, length);
#else
  while (length > 0) {
    const size_t run = length < kAdlerRun ? length : kAdlerRun;
    AdlerTail(s1, s2, data, run);
    data += run;
    length -= run;
  }
#endif
  return (s2 << 16) | s1;
}

int CRoZLibBlocks::UncompressChecked(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                                     uint32_t sourceLen) {
  State& st = *m_state;
  if (!st.procs.inflate || !st.procs.inflateInit2Fn) return Uncompress(dest, destLen, source, sourceLen);
  if (!destLen) return Z_STREAM_ERROR;
  const uint32_t room = *destLen;
  *destLen = 0;
  // The head: deflate with a window of at most 32 KB, a valid check, no
  // preset dictionary.
  if (source == nullptr || sourceLen < 2) return Z_DATA_ERROR;
  const unsigned cmf = source[0];
  const unsigned flg = source[1];
  if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0)
    return Z_DATA_ERROR;
  int rc = st.rawReady ? st.procs.inflateReset(&st.raw)
                       : st.procs.inflateInit2Fn(&st.raw, -MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  if (rc != Z_OK) return rc;
  st.rawReady = true;
  st.raw.next_in = const_cast<unsigned char*>(source + 2);
  st.raw.avail_in = sourceLen - 2;
  st.raw.next_out = dest;
  st.raw.avail_out = room;
  rc = st.procs.inflate(&st.raw, Z_FINISH);
  *destLen = static_cast<uint32_t>(st.raw.total_out);
  if (rc != Z_STREAM_END) {
    if (rc == Z_BUF_ERROR && st.raw.avail_out > 0) return Z_DATA_ERROR;
    return rc == Z_OK ? Z_BUF_ERROR : rc;
  }
  // The sum follows the deflate data, most significant byte first.
  if (st.raw.avail_in < 4) return Z_DATA_ERROR;
  const unsigned char* t = st.raw.next_in;
  const uint32_t stored = (uint32_t{t[0]} << 24) | (uint32_t{t[1]} << 16) | (uint32_t{t[2]} << 8) | t[3];
  return roAdler32(1, dest, *destLen) == stored ? Z_OK : Z_DATA_ERROR;
}
