// Helpers of the support object's tests: names in the "?=" form a script
// hands in, and files read whole.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "base/roBase64.h"

namespace support_test {

inline std::string Encoded(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  out.resize(size_t(B64_Encode(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), out.data())));
  return "?=" + out;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace support_test
