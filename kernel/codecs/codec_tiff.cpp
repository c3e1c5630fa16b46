// The TIFF codec library: pages of TIFF files to DIB sections and packed DIBs
// to TIFF files, bilevel images with CCITT G3 or G4 compression on request.
#include <tiffio.h>

#include <cstdlib>
#include <strings.h>

#include "codec_dib.h"

namespace {

void Quiet(const char*, const char*, va_list) {}

// Page number after "!" (1 is the first page); 1 when there is none.
int PageOf(const std::string& options) {
  int n = options.empty() ? 1 : std::atoi(options.c_str());
  return n < 1 ? 1 : n;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int LoadTIFF(const char* path, HBITMAP* out, int* pages) {
  if (!out) return 1;
  *out = nullptr;
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  std::string options;
  const std::string file = codec::FilePath(path, &options);
  TIFF* t = TIFFOpen(file.c_str(), "r");
  if (!t) return 2;
  const int count = int(TIFFNumberOfDirectories(t));
  if (pages) *pages = count;
  const int page = PageOf(options);
  if (page > count || !TIFFSetDirectory(t, tdir_t(page - 1))) {
    TIFFClose(t);
    return 3;
  }
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photo = PHOTOMETRIC_MINISWHITE, unit = RESUNIT_INCH;
  float rx = 0, ry = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
  TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
  TIFFGetField(t, TIFFTAG_XRESOLUTION, &rx);
  TIFFGetField(t, TIFFTAG_YRESOLUTION, &ry);
  const double toInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  const int dpiX = int(rx * toInch + 0.5), dpiY = int(ry * toInch + 0.5);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
    TIFFClose(t);
    return 4;
  }
  int result = 0;
  if (bps == 1 && spp == 1 && !TIFFIsTiled(t) &&
      (photo == PHOTOMETRIC_MINISWHITE || photo == PHOTOMETRIC_MINISBLACK)) {
    // Bilevel scans stay one bit per pixel; bit 0 is black.
    const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    codec::DibMaker made(int(w), int(h), 1, bw, 2, dpiX, dpiY);
    std::vector<uint8_t> line(size_t(TIFFScanlineSize(t)));
    const size_t bytes = (size_t(w) + 7) / 8;
    if (!made.ok() || line.size() < bytes) {
      TIFFClose(t);
      return 5;
    }
    for (uint32_t y = 0; y < h && result == 0; ++y) {
      if (TIFFReadScanline(t, line.data(), y, 0) < 0) {
        result = 6;
        break;
      }
      uint8_t* dst = made.Row(int(y));
      for (size_t i = 0; i < bytes; ++i) dst[i] = photo == PHOTOMETRIC_MINISWHITE ? uint8_t(~line[i]) : line[i];
    }
    if (result == 0) *out = made.Release();
  } else {
    codec::DibMaker made(int(w), int(h), 24, nullptr, 0, dpiX, dpiY);
    std::vector<uint32_t> rgba;
    if (!made.ok() || uint64_t(w) * h > (uint64_t(1) << 28)) {
      TIFFClose(t);
      return 5;
    }
    rgba.resize(size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(t, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
      result = 6;
    } else {
      for (uint32_t y = 0; y < h; ++y) {
        uint8_t* dst = made.Row(int(y));
        for (uint32_t x = 0; x < w; ++x) {
          const uint32_t p = rgba[size_t(y) * w + x];
          dst[3 * x] = uint8_t(TIFFGetB(p));
          dst[3 * x + 1] = uint8_t(TIFFGetG(p));
          dst[3 * x + 2] = uint8_t(TIFFGetR(p));
        }
      }
      *out = made.Release();
    }
  }
  TIFFClose(t);
  return result;
}

// The x and y resolution tags of a TIFF file's first page as stored (in its
// resolution unit): 1 when both are there.
extern "C" __attribute__((visibility("default"))) int TiffResolution(const char* path, float* x, float* y) {
  if (!path || !x || !y) return 0;
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  std::string options;
  TIFF* t = TIFFOpen(codec::FilePath(path, &options).c_str(), "r");
  if (!t) return 0;
  float rx = 0, ry = 0;
  const int both = TIFFGetField(t, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &ry);
  TIFFClose(t);
  if (!both) return 0;
  *x = rx;
  *y = ry;
  return 1;
}

extern "C" __attribute__((visibility("default"))) int TiffFromDib(const BITMAPINFOHEADER* dib, const char* name,
                                                                  char* /*scratch*/) {
  if (!dib) return 1;
  codec::DibReader in(dib);
  if (!in.Valid()) return 1;
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  std::string options;
  const std::string file = codec::FilePath(name, &options);
  uint16_t compression = COMPRESSION_LZW;
  const bool bilevel = in.Depth() == 1 && in.GreyPalette();
  if (bilevel) compression = COMPRESSION_PACKBITS;
  for (size_t i = 0; i <= options.size();) {
    size_t end = options.find(',', i);
    if (end == std::string::npos) end = options.size();
    std::string opt = options.substr(i, end - i);
    opt.erase(0, opt.find_first_not_of(' '));
    if (bilevel && strcasecmp(opt.c_str(), "Compress=G3FAX") == 0) compression = COMPRESSION_CCITTFAX3;
    if (bilevel && strcasecmp(opt.c_str(), "Compress=G4FAX") == 0) compression = COMPRESSION_CCITTFAX4;
    i = end + 1;
  }
  TIFF* t = TIFFOpen(file.c_str(), "w");
  if (!t) return 2;
  const bool grey = !bilevel && in.Depth() <= 8 && in.GreyPalette();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(in.Width()));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(in.Height()));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bilevel || grey ? 1 : 3));
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
               uint16_t(bilevel || grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  if (in.DpiX() > 0) {
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(in.DpiX()));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(in.DpiY() > 0 ? in.DpiY() : in.DpiX()));
  }
  const int samples = bilevel ? 0 : (grey ? 1 : 3);
  std::vector<uint8_t> line(bilevel ? (size_t(in.Width()) + 7) / 8 : size_t(in.Width()) * samples);
  // Which index is black decides whether bilevel bits are inverted.
  const bool invert = bilevel && in.Table()[0].rgbRed > in.Table()[1].rgbRed;
  int result = 0;
  for (int y = 0; y < in.Height() && result == 0; ++y) {
    if (bilevel) {
      std::memcpy(line.data(), in.Row(y), line.size());
      if (invert)
        for (auto& b : line) b = uint8_t(~b);
    } else {
      in.RowOut(y, grey, line.data());
    }
    if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0) result = 3;
  }
  TIFFClose(t);
  return result;
}
