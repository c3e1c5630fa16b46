// Writes pixels (COLORREF, row by row from the top) as an RGB PNG file, so
// that a drawing made by a test can be looked at.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace brask_test {

// The folder for drawings a reader can look at: golden/<sub> beside the test
// programs (BRASK_BIN_DIR), else brask-golden/<sub> in the temporary folder;
// created when missing.
inline std::string GoldenDir(const char* sub) {
  const char* bin = std::getenv("BRASK_BIN_DIR");
  std::error_code ec;
  std::filesystem::path dir = bin ? std::filesystem::path(bin) / ".." / "golden" / sub
                                  : std::filesystem::temp_directory_path(ec) / "brask-golden" / sub;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::weakly_canonical(dir, ec).string();
}

inline bool WritePng(const std::string& path, const uint32_t* px, int w, int h) {
  if (!px || w <= 0 || h <= 0) return false;
  std::vector<uint8_t> raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = px[size_t(y) * size_t(w) + size_t(x)];
      raw.push_back(uint8_t(c & 0xFF));
      raw.push_back(uint8_t((c >> 8) & 0xFF));
      raw.push_back(uint8_t((c >> 16) & 0xFF));
    }
  }
  uLongf zlen = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  z.resize(zlen);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [&](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    be32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  std::vector<uint8_t> ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace brask_test
