// The PNG codec library: PNG files to DIB sections and packed DIBs to PNG files.
#include <png.h>

#include <cstdio>

#include "codec_dib.h"

extern "C" __attribute__((visibility("default"))) int LoadPng(const char* path, HBITMAP* out) {
  if (!out) return 1;
  *out = nullptr;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, codec::FilePath(path).c_str())) return 2;
  // Pictures with transparency keep it in a fourth byte.
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const int depth = alpha ? 32 : 24;
  codec::DibMaker made(int(img.width), int(img.height), depth, nullptr, 0);
  if (!made.ok()) {
    png_image_free(&img);
    return 3;
  }
  // The section is bottom-up: with a negative row stride the buffer starts at the
  // lowest address and the top row goes last.
  const png_int_32 stride = png_int_32(((int64_t(img.width) * depth + 31) / 32) * 4);
  if (!png_image_finish_read(&img, nullptr, made.Row(int(img.height) - 1), -stride, nullptr)) {
    png_image_free(&img);
    return 4;
  }
  *out = made.Release();
  return 0;
}

extern "C" __attribute__((visibility("default"))) int PngFromDib(const BITMAPINFOHEADER* dib, const char* name) {
  if (!dib) return 1;
  codec::DibReader in(dib);
  if (!in.Valid()) return 1;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(in.Width());
  img.height = png_uint_32(in.Height());
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> map;
  if (in.Depth() <= 8) {
    // Palette images stay palette images.
    img.format = PNG_FORMAT_RGB_COLORMAP;
    img.colormap_entries = png_uint_32(in.Colours());
    map.resize(size_t(in.Colours()) * 3);
    for (int i = 0; i < in.Colours(); ++i) {
      map[3 * i] = in.Table()[i].rgbRed;
      map[3 * i + 1] = in.Table()[i].rgbGreen;
      map[3 * i + 2] = in.Table()[i].rgbBlue;
    }
    pixels.resize(size_t(in.Width()) * in.Height());
    for (int y = 0; y < in.Height(); ++y)
      for (int x = 0; x < in.Width(); ++x) {
        int i = in.Index(x, y);
        pixels[size_t(y) * in.Width() + x] = uint8_t(i < in.Colours() ? i : 0);
      }
  } else {
    img.format = PNG_FORMAT_RGB;
    pixels.resize(size_t(in.Width()) * in.Height() * 3);
    for (int y = 0; y < in.Height(); ++y)
      for (int x = 0; x < in.Width(); ++x) in.Rgb(x, y, &pixels[(size_t(y) * in.Width() + x) * 3]);
  }
  const std::string path = codec::FilePath(name);
  int ok = png_image_write_to_file(&img, path.c_str(), 0, pixels.data(), 0, map.empty() ? nullptr : map.data());
  png_image_free(&img);
  return ok ? 0 : 2;
}
