// The JPEG codec library: JPEG files to DIB sections and packed DIBs to JPEG files.
#include <csetjmp>
#include <cstdio>

#include "codec_dib.h"
// The platform already names INT32.
#define _BASETSD_H_
#include <jpeglib.h>

namespace {

struct ErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void OnError(j_common_ptr c) { longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int LoadJPEG(const char* path, HBITMAP* out) {
  if (!out) return 1;
  *out = nullptr;
  FILE* f = std::fopen(codec::FilePath(path).c_str(), "rb");
  if (!f) return 2;
  jpeg_decompress_struct d;
  ErrorJump err;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  codec::DibMaker* volatile made = nullptr;
  std::vector<uint8_t> line;
  if (setjmp(err.jump)) {
    delete made;
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return 3;
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  const bool grey = d.num_components == 1;
  d.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d);
  RGBQUAD ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  int dpiX = 0, dpiY = 0;
  if (d.density_unit == 1) dpiX = d.X_density, dpiY = d.Y_density;
  if (d.density_unit == 2) dpiX = int(d.X_density * 2.54 + 0.5), dpiY = int(d.Y_density * 2.54 + 0.5);
  made = new codec::DibMaker(int(d.output_width), int(d.output_height), grey ? 8 : 24, ramp, 256, dpiX, dpiY);
  if (!made->ok()) longjmp(err.jump, 1);
  line.resize(size_t(d.output_width) * d.output_components);
  while (d.output_scanline < d.output_height) {
    JSAMPROW rows[1] = {line.data()};
    const int y = int(d.output_scanline);
    jpeg_read_scanlines(&d, rows, 1);
    uint8_t* dst = made->Row(y);
    if (grey) {
      std::memcpy(dst, line.data(), line.size());
    } else {
      for (size_t x = 0; x < d.output_width; ++x) {
        dst[3 * x] = line[3 * x + 2];
        dst[3 * x + 1] = line[3 * x + 1];
        dst[3 * x + 2] = line[3 * x];
      }
    }
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  *out = made->Release();
  delete made;
  made = nullptr;
  return 0;
}

extern "C" __attribute__((visibility("default"))) int JpegFromDib(const BITMAPINFOHEADER* dib, int quality,
                                                                  const char* name, char* /*scratch*/) {
  if (!dib) return 1;
  codec::DibReader in(dib);
  if (!in.Valid()) return 1;
  FILE* f = std::fopen(codec::FilePath(name).c_str(), "wb");
  if (!f) return 2;
  jpeg_compress_struct c;
  ErrorJump err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  std::vector<uint8_t> line(size_t(in.Width()) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return 3;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  const bool grey = in.GreyPalette();
  c.image_width = JDIMENSION(in.Width());
  c.image_height = JDIMENSION(in.Height());
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (in.DpiX() > 0) {
    c.density_unit = 1;
    c.X_density = UINT16(in.DpiX());
    c.Y_density = UINT16(in.DpiY() > 0 ? in.DpiY() : in.DpiX());
  }
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < in.Height(); ++y) {
    in.RowOut(y, grey, line.data());
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0 ? 0 : 4;
}
