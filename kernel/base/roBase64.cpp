#include "base/roBase64.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/wincodec.h"

namespace roBase64_detail {

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace roBase64_detail

extern "C" int B64_Encode(int length, const unsigned char* data, char* out) {
  if (out == nullptr) return 0;
  *out = 0;
  if (data == nullptr) return 0;
  const size_t n = length < 0 ? std::strlen(reinterpret_cast<const char*>(data)) : size_t(length);
  const std::string text = brask::Base64Encode(data, n);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

extern "C" int B64_Decode(const char* text, unsigned char* out) {
  if (out == nullptr) return 0;
  *out = 0;
  if (text == nullptr) return 0;
  const size_t groups = std::strlen(text) / 4;
  // The padding and anything outside the alphabet decode as the value 0 ("A").
  std::string clean(text, groups * 4);
  for (char& c : clean)
    if (!roBase64_detail::InAlphabet(c)) c = 'A';
  const std::string bytes = brask::Base64DecodeGroups(clean.data(), clean.size());
  std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = 0;
  return static_cast<int>(bytes.size());
}

MD5::MD5() {
  std::memset(m_digest, 0, sizeof m_digest);
  std::memset(m_szText, 0, sizeof m_szText);
}

MD5::~MD5() = default;

unsigned char* MD5::GetMD5Code(void* data, int length) {
  size_t n = 0;
  if (data != nullptr) n = length <= 0 ? std::strlen(static_cast<const char*>(data)) : size_t(length);
  brask::Md5Digest(data != nullptr ? data : "", n, m_digest);
  return m_digest;
}

const char* MD5::GetMD5String(void* data, int length) {
  GetMD5Code(data, length);
  for (int i = 0; i < 16; ++i) std::snprintf(m_szText + 2 * i, 3, "%02X", m_digest[i]);
  return m_szText;
}
