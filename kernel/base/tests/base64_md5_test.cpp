// Tests kernel/base/roBase64.cpp.
// Base64 and MD5 against the standards' own test vectors and the callers'
// conventions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/roBase64.h"

namespace base64_md5_test {

TEST(Base64Test, Rfc4648Vectors) {
  const char* vectors[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& v : vectors) {
    char out[64];
    const int n = B64_Encode(-1, reinterpret_cast<const unsigned char*>(v[0]), out);
    EXPECT_STREQ(out, v[1]) << v[0];
    EXPECT_EQ(n, int(std::strlen(v[1]))) << v[0];
    unsigned char back[64];
    const int m = B64_Decode(v[1], back);
    // Every group gives three bytes, the padding decoding as zero bytes.
    EXPECT_EQ(m, int(std::strlen(v[1]) / 4 * 3)) << v[1];
    EXPECT_EQ(std::memcmp(back, v[0], std::strlen(v[0])), 0) << v[1];
    for (int i = int(std::strlen(v[0])); i <= m; ++i) EXPECT_EQ(back[i], 0) << v[1];
  }
}

TEST(Base64Test, BinaryDataLengthsAndTheAlphabetsEnd) {
  const unsigned char bytes[] = {0xFB, 0xFF, 0x00, 0x3E, 0x3F};
  char out[16];
  EXPECT_EQ(B64_Encode(3, bytes, out), 4);
  EXPECT_STREQ(out, "+/8A");
  EXPECT_EQ(B64_Encode(2, bytes, out), 4);
  EXPECT_STREQ(out, "+/8=");
  EXPECT_EQ(B64_Encode(1, bytes, out), 4);
  EXPECT_STREQ(out, "+w==");
  EXPECT_EQ(B64_Encode(0, bytes, out), 0);
  EXPECT_STREQ(out, "");
  unsigned char back[16];
  EXPECT_EQ(B64_Decode("+/8A", back), 3);
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
  EXPECT_EQ(B64_Decode("+/8=", back), 3);
  EXPECT_EQ(back[2], 0);
  EXPECT_EQ(back[3], 0);
  EXPECT_EQ(B64_Decode("", back), 0);
  EXPECT_EQ(back[0], 0);
  // Outside the alphabet counts as 0; a partial last group is ignored.
  EXPECT_EQ(B64_Decode("Zm9v*A==Zg", back), 6);
  EXPECT_EQ(std::memcmp(back, "foo\0\0\0", 7), 0);
}

TEST(Md5Test, Rfc1321Vectors) {
  const char* vectors[][2] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  MD5 md5;
  for (auto& v : vectors) {
    EXPECT_STREQ(md5.GetMD5String(const_cast<char*>(v[0]), 0), v[1]) << v[0];
    EXPECT_STREQ(md5.GetMD5String(const_cast<char*>(v[0]), -3), v[1]) << v[0];
  }
  // A given length reaches past zero bytes; each call starts afresh.
  char withZero[] = {'a', 0, 'b'};
  const unsigned char* code = md5.GetMD5Code(withZero, 3);
  EXPECT_NE(std::string(md5.GetMD5String(withZero, 0)), "");
  code = md5.GetMD5Code(withZero, 1);
  EXPECT_EQ(code[0], 0x0C);
  EXPECT_EQ(code[15], 0x61);
}

}  // namespace base64_md5_test
