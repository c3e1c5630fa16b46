// The kernel's run-time binding of zlib. The library file "LibZLIB.dll" beside
// the kernel library is bound on the first zLib_canuse call; without it
// compression is unavailable and the wrappers answer -1 (null for gzopen).
// Lengths are unsigned 32-bit; results are zlib's status codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct gzFile_s;

// Binds once per process; 1 when compress and uncompress are bound, else 0.
extern "C" int zLib_canuse();

// The bound zlib function of the same name, or -1 when it is not bound.
// They never bind by themselves: ask zLib_canuse first.
extern "C" int zLib_compress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                             uint32_t sourceLen);
extern "C" int zLib_compress2(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                              uint32_t sourceLen, int level);
extern "C" int zLib_uncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* source,
                               uint32_t sourceLen);
// Null when gzopen is not bound. The path is an API (code page 932) name.
extern "C" gzFile_s* zLib_gzopen(const char* path, const char* mode);
extern "C" int zLib_gzread(gzFile_s* file, void* buf, uint32_t len);
extern "C" int zLib_gzwrite(gzFile_s* file, const void* buf, uint32_t len);
extern "C" int zLib_gzclose(gzFile_s* file);

// zlib's adler-32 sum of the bytes continued from `adler` (1 to start);
// `adler` itself for no bytes.
uint32_t roAdler32(uint32_t adler, const unsigned char* data, size_t length);

// Whole-block compression and inflation in memory with states kept between
// calls; the bytes and answers are those of zLib_compress and zLib_uncompress,
// which it falls back to when the library lacks the stream entry points. Not
// shared between threads: one object per thread.
class CRoZLibBlocks {
 public:
  CRoZLibBlocks();
  ~CRoZLibBlocks();
  CRoZLibBlocks(const CRoZLibBlocks&) = delete;
  CRoZLibBlocks& operator=(const CRoZLibBlocks&) = delete;

  int Compress(unsigned char* dest, uint32_t* destLen, const unsigned char* source, uint32_t sourceLen);
  int Uncompress(unsigned char* dest, uint32_t* destLen, const unsigned char* source, uint32_t sourceLen);
  // Uncompress for data whose every failure is alike to the caller: 0 with
  // the bytes and length of Uncompress, or a nonzero zlib status. The stream's
  // head and adler-32 sum are checked here (the sum vectorised, several times
  // zlib's speed) around zlib's raw inflation; without the raw entry point it
  // is Uncompress.
  int UncompressChecked(unsigned char* dest, uint32_t* destLen, const unsigned char* source, uint32_t sourceLen);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
