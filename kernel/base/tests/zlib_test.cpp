// Tests kernel/base/roZLib.cpp.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/KernelInit.h"
#include "base/roZLib.h"
#include "base/roZLibBind.h"
#include "win/winmodule.h"

namespace zlib_test {

const int kZOk = 0;
const int kZDataError = -3;
const int kZBufError = -5;

std::string KernelLibraryPath() {
  char buf[4096];
  return roZLibLibraryPath(_roKernel_GetModuleHandle(), buf, sizeof buf);
}

std::string TestsDir() {
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('/'));
}

std::vector<unsigned char> Bytes(size_t n, bool random) {
  std::vector<unsigned char> v(n);
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < n; ++i) {
    if (random) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      v[i] = static_cast<unsigned char>(x);
    } else {
      v[i] = static_cast<unsigned char>("drawing record "[i % 15]);
    }
  }
  return v;
}

class ZLibTest : public ::testing::Test {
 protected:
  void SetUp() override { roZLibRelease(); }
  void TearDown() override { roZLibRelease(); }
};

void ExpectUnboundWrappers() {
  unsigned char in[4] = {1, 2, 3, 4}, out[64];
  uint32_t n = sizeof out;
  EXPECT_EQ(zLib_compress(out, &n, in, sizeof in), -1);
  EXPECT_EQ(zLib_compress2(out, &n, in, sizeof in, 9), -1);
  EXPECT_EQ(zLib_uncompress(out, &n, in, sizeof in), -1);
  EXPECT_EQ(n, sizeof out);
  EXPECT_EQ(zLib_gzopen("/no/such/none.gz", "rb"), nullptr);
  EXPECT_EQ(zLib_gzread(nullptr, out, sizeof out), -1);
  EXPECT_EQ(zLib_gzwrite(nullptr, in, sizeof in), -1);
  EXPECT_EQ(zLib_gzclose(nullptr), -1);
}

TEST_F(ZLibTest, WrappersDoNotBindBeforeCanUse) {
  ExpectUnboundWrappers();
  ASSERT_EQ(zLib_canuse(), 1);
  unsigned char in[4] = {1, 2, 3, 4}, out[64];
  uint32_t n = sizeof out;
  EXPECT_EQ(zLib_compress(out, &n, in, sizeof in), kZOk);
}

TEST_F(ZLibTest, LibraryIsLookedForBesideTheKernel) {
  char path[4096];
  DWORD n = GetModuleFileNameA(_roKernel_GetModuleHandle(), path, sizeof path);
  std::string kernel(path, n);
  EXPECT_EQ(KernelLibraryPath(), kernel.substr(0, kernel.find_last_of('/') + 1) + "LibZLIB.dll");

  // Without a readable kernel file name the system's search decides.
  HMODULE unknown = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7fff0));
  EXPECT_STREQ(roZLibLibraryPath(unknown, path, sizeof path), "LibZLIB.dll");
  EXPECT_STREQ(roZLibLibraryPath(nullptr, path, sizeof path), "LibZLIB.dll");
  char small[5];
  EXPECT_STREQ(roZLibLibraryPath(nullptr, small, sizeof small), "LibZ");
}

TEST_F(ZLibTest, BuffersRoundTripThroughTheLibrary) {
  ASSERT_EQ(zLib_canuse(), 1);
  struct Case {
    size_t size;
    bool random;
    int level;  // -2: compress, else compress2 with this level
  } cases[] = {
      {0, false, -2}, {1, false, -2}, {100000, false, -2}, {100000, false, 9},
      {100000, false, 0}, {65536, true, -2}, {65536, true, 1}, {65536, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " random " << c.random << " level " << c.level);
    std::vector<unsigned char> src = Bytes(c.size, c.random);
    std::vector<unsigned char> packed(c.size + c.size / 100 + 64);
    uint32_t packedLen = static_cast<uint32_t>(packed.size());
    int r = c.level == -2 ? zLib_compress(packed.data(), &packedLen, src.data(), static_cast<uint32_t>(src.size()))
                          : zLib_compress2(packed.data(), &packedLen, src.data(),
                                           static_cast<uint32_t>(src.size()), c.level);
    ASSERT_EQ(r, kZOk);
    ASSERT_GT(packedLen, 0u);
    ASSERT_LE(packedLen, packed.size());
    if (!c.random && c.size >= 100000 && c.level != 0) {
      EXPECT_LT(packedLen, c.size / 10);
    }

    std::vector<unsigned char> back(c.size + 1, 0xEE);
    uint32_t backLen = static_cast<uint32_t>(back.size());
    ASSERT_EQ(zLib_uncompress(back.data(), &backLen, packed.data(), packedLen), kZOk);
    ASSERT_EQ(backLen, c.size);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin()));
  }
}

TEST_F(ZLibTest, DamagedOrOversizedInputGivesZlibErrors) {
  ASSERT_EQ(zLib_canuse(), 1);
  std::vector<unsigned char> src = Bytes(4096, false);
  std::vector<unsigned char> packed(8192);
  uint32_t packedLen = static_cast<uint32_t>(packed.size());
  ASSERT_EQ(zLib_compress(packed.data(), &packedLen, src.data(), 4096), kZOk);

  std::vector<unsigned char> back(4096);
  uint32_t small = 100;
  EXPECT_EQ(zLib_uncompress(back.data(), &small, packed.data(), packedLen), kZBufError);

  std::vector<unsigned char> damaged(packed.begin(), packed.begin() + packedLen);
  damaged[0] ^= 0xFF;  // the zlib header
  uint32_t backLen = 4096;
  EXPECT_EQ(zLib_uncompress(back.data(), &backLen, damaged.data(), packedLen), kZDataError);

  // Too small an output buffer for compress.
  uint32_t tiny = 4;
  EXPECT_EQ(zLib_compress(packed.data(), &tiny, src.data(), 4096), kZBufError);
  EXPECT_NE(zLib_compress(packed.data(), nullptr, src.data(), 4096), kZOk);
}

TEST_F(ZLibTest, GzFileRoundTripWithJapaneseName) {
  ASSERT_EQ(zLib_canuse(), 1);
  brask_test::ScratchDir dir("zlibtest");
  ASSERT_TRUE(dir.ok());
  std::string name = dir.path() + "/圧縮.gz";                          // code page 932
  std::string osName = dir.path() + "/\xe5\x9c\xa7\xe7\xb8\xae.gz";  // UTF-8 on disk
  std::vector<unsigned char> src = Bytes(50000, false);

  gzFile_s* out = zLib_gzopen(name.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(zLib_gzwrite(out, src.data(), static_cast<uint32_t>(src.size())), 50000);
  EXPECT_EQ(zLib_gzclose(out), kZOk);
  struct stat st;
  ASSERT_EQ(stat(osName.c_str(), &st), 0);
  EXPECT_LT(st.st_size, 50000);

  gzFile_s* in = zLib_gzopen(name.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::vector<unsigned char> back(60000);
  EXPECT_EQ(zLib_gzread(in, back.data(), static_cast<uint32_t>(back.size())), 50000);
  EXPECT_EQ(zLib_gzclose(in), kZOk);
  EXPECT_TRUE(std::equal(src.begin(), src.end(), back.begin()));

  EXPECT_EQ(zLib_gzopen((dir.path() + "/none.gz").c_str(), "rb"), nullptr);
}

TEST_F(ZLibTest, MissingLibraryIsLookedForOnlyOnce) {
  brask_test::ScratchDir dir("zlibtest");
  ASSERT_TRUE(dir.ok());
  std::string dll = dir.path() + "/LibZLIB.dll";
  EXPECT_EQ(roZLibBindFrom(dll.c_str()), 0);
  EXPECT_EQ(zLib_canuse(), 0);
  ExpectUnboundWrappers();

  // The library appearing later is not seen: binding is not tried again.
  std::string so = dir.path() + "/LibZLIB.so";
  std::string real = KernelLibraryPath();
  real = real.substr(0, real.size() - 4) + ".so";
  ASSERT_EQ(symlink(real.c_str(), so.c_str()), 0);
  EXPECT_EQ(zLib_canuse(), 0);
  EXPECT_EQ(zLib_canuse(), 0);
  ExpectUnboundWrappers();

  // The same path binds once the binding is released.
  EXPECT_EQ(roZLibBindFrom(dll.c_str()), 1);
}

TEST_F(ZLibTest, LibraryWithoutCompress2IsFreed) {
  std::string so = TestsDir() + "/zlibmod/LibZLIB.so";
  HMODULE probe = LoadLibraryA(so.c_str());
  ASSERT_NE(probe, nullptr);
  EXPECT_NE(GetProcAddress(probe, "compress"), nullptr);
  EXPECT_NE(GetProcAddress(probe, "uncompress"), nullptr);
  EXPECT_EQ(GetProcAddress(probe, "compress2"), nullptr);
  FreeLibrary(probe);
  ASSERT_EQ(GetModuleHandleA(so.c_str()), nullptr);

  EXPECT_EQ(roZLibBindFrom((TestsDir() + "/zlibmod/LibZLIB.dll").c_str()), 0);
  EXPECT_EQ(GetModuleHandleA(so.c_str()), nullptr);
  EXPECT_EQ(zLib_canuse(), 0);
  ExpectUnboundWrappers();
}

// The reusable block codec gives the bytes and answers of compress() and
// uncompress(), block after block on one state.
TEST_F(ZLibTest, BlockCodecMatchesTheOneShotCalls) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoZLibBlocks codec;
  const std::vector<unsigned char> inputs[] = {Bytes(55296, false), Bytes(55296, true), Bytes(108, false),
                                               Bytes(1, false), Bytes(40000, false)};
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.size());
    std::vector<unsigned char> want(56434), got(56434);
    uint32_t wantLen = static_cast<uint32_t>(want.size());
    uint32_t gotLen = wantLen;
    ASSERT_EQ(zLib_compress(want.data(), &wantLen, in.data(), static_cast<uint32_t>(in.size())), kZOk);
    ASSERT_EQ(codec.Compress(got.data(), &gotLen, in.data(), static_cast<uint32_t>(in.size())), kZOk);
    ASSERT_EQ(gotLen, wantLen);
    EXPECT_EQ(std::memcmp(got.data(), want.data(), wantLen), 0);

    std::vector<unsigned char> back(in.size());
    uint32_t backLen = static_cast<uint32_t>(back.size());
    ASSERT_EQ(codec.Uncompress(back.data(), &backLen, got.data(), gotLen), kZOk);
    EXPECT_EQ(backLen, in.size());
    EXPECT_EQ(back, in);

    // Output too small for the data, and data cut short.
    uint32_t small = 8;
    EXPECT_EQ(codec.Compress(got.data(), &small, in.data(), static_cast<uint32_t>(in.size())), kZBufError);
    if (in.size() > 1) {
      uint32_t shortOut = static_cast<uint32_t>(in.size() - 1);
      EXPECT_EQ(codec.Uncompress(back.data(), &shortOut, want.data(), wantLen), kZBufError);
    }
    uint32_t cutLen = static_cast<uint32_t>(back.size());
    uint32_t oneShotLen = cutLen;
    const int oneShot = zLib_uncompress(back.data(), &oneShotLen, want.data(), wantLen / 2);
    EXPECT_NE(oneShot, kZOk);
    EXPECT_EQ(codec.Uncompress(back.data(), &cutLen, want.data(), wantLen / 2), oneShot);
    EXPECT_EQ(cutLen, oneShotLen);
  }
  std::vector<unsigned char> junk = Bytes(200, true);
  std::vector<unsigned char> out(1000);
  uint32_t n = static_cast<uint32_t>(out.size());
  EXPECT_EQ(codec.Uncompress(out.data(), &n, junk.data(), static_cast<uint32_t>(junk.size())), kZDataError);
}

// Without the library the codec answers as the unbound wrappers do.
TEST_F(ZLibTest, BlockCodecWithoutTheLibrary) {
  ASSERT_EQ(roZLibBindFrom("/nonexistent/LibZLIB.so"), 0);
  CRoZLibBlocks codec;
  unsigned char in[4] = {1, 2, 3, 4}, out[64];
  uint32_t n = sizeof out;
  EXPECT_EQ(codec.Compress(out, &n, in, sizeof in), -1);
  EXPECT_EQ(codec.Uncompress(out, &n, in, sizeof in), -1);
}

// The vectorised sum is zlib's adler-32 at every length around its steps and
// reduction runs, also for bytes that make the sums largest.
TEST(ZLibAdler, MatchesTheDefinition) {
  auto reference = [](uint32_t adler, const std::vector<unsigned char>& v) {
    uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    for (unsigned char c : v) {
      s1 = (s1 + c) % 65521;
      s2 = (s2 + s1) % 65521;
    }
    return (s2 << 16) | s1;
  };
  const size_t lengths[] = {0, 1, 15, 16, 17, 31, 5535, 5536, 5537, 5552, 5553, 11072, 55296, 100003};
  for (size_t n : lengths) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << n << " bytes, kind " << kind);
      std::vector<unsigned char> v = kind == 2 ? std::vector<unsigned char>(n, 0xFF) : Bytes(n, kind == 1);
      EXPECT_EQ(roAdler32(1, v.data(), v.size()), reference(1, v));
      EXPECT_EQ(roAdler32(0xFFF0FFF0u, v.data(), v.size()), reference(0xFFF0FFF0u, v)) << "a sum carried on";
    }
  }
}

// The checked inflation gives Uncompress's bytes, and refuses every damaged
// stream: a wrong head, a dictionary, a changed byte or sum, data cut short
// and output too small.
TEST_F(ZLibTest, CheckedInflationRefusesDamage) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoZLibBlocks codec;
  for (const auto& in : {Bytes(55296, false), Bytes(55296, true), Bytes(108, false), Bytes(1, true)}) {
    SCOPED_TRACE(in.size());
    std::vector<unsigned char> packed(60000);
    uint32_t packedLen = static_cast<uint32_t>(packed.size());
    ASSERT_EQ(codec.Compress(packed.data(), &packedLen, in.data(), static_cast<uint32_t>(in.size())), kZOk);
    packed.resize(packedLen);
    std::vector<unsigned char> out(in.size() + 64);
    uint32_t outLen = static_cast<uint32_t>(out.size());
    ASSERT_EQ(codec.UncompressChecked(out.data(), &outLen, packed.data(), packedLen), kZOk);
    ASSERT_EQ(outLen, in.size());
    EXPECT_EQ(std::memcmp(out.data(), in.data(), in.size()), 0);

    struct Damage {
      const char* what;
      size_t at;        // byte changed (npos: none)
      unsigned char to;
      uint32_t length;  // bytes handed over
      uint32_t room;    // output room
    };
    const size_t none = static_cast<size_t>(-1);
    const uint32_t all = packedLen;
    const uint32_t fits = static_cast<uint32_t>(in.size());
    const Damage cases[] = {
        {"method not deflate", 0, 0x77, all, fits},
        {"head check", 1, static_cast<unsigned char>(packed[1] ^ 1), all, fits},
        {"preset dictionary", 1, 0xBB, all, fits},  // 0x78BB passes the check with the dictionary bit
        {"sum changed", packedLen - 1, static_cast<unsigned char>(packed[packedLen - 1] ^ 0x10), all, fits},
        {"sum missing", none, 0, all - 4, fits},
        {"sum cut", none, 0, all - 1, fits},
        {"data cut", none, 0, all / 2, fits},
        {"head only", none, 0, 2, fits},
        {"output too small", none, 0, all, fits - 1},
    };
    for (const Damage& d : cases) {
      SCOPED_TRACE(d.what);
      std::vector<unsigned char> bad = packed;
      if (d.at != none) bad[d.at] = d.to;
      uint32_t n = d.room;
      EXPECT_NE(codec.UncompressChecked(out.data(), &n, bad.data(), d.length), kZOk);
    }
    // A changed byte in the deflate data never passes as good data.
    std::vector<unsigned char> bad = packed;
    bad[packedLen / 2] ^= 0x01;
    uint32_t n = fits;
    const int rc = codec.UncompressChecked(out.data(), &n, bad.data(), packedLen);
    if (rc == kZOk) EXPECT_EQ(std::memcmp(out.data(), in.data(), in.size()), 0);
    // The state serves the next block after a failure.
    outLen = fits;
    EXPECT_EQ(codec.UncompressChecked(out.data(), &outLen, packed.data(), packedLen), kZOk);
  }
}

}  // namespace zlib_test
