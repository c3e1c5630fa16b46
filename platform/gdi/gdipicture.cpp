#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <cstring>

#include "gdi/gdipicture.h"
#include "gdi/wingdi.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace brask {

HBITMAP LoadPictureFile(const char* path) {
  if (!path) return nullptr;
  const std::string utf8 = brask::OsPath(path);
  QImageReader reader(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  QImage img = reader.read();
  if (img.isNull()) return nullptr;
  img = img.convertToFormat(QImage::Format_RGB32);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = img.width();
  bmi.bmiHeader.biHeight = img.height();
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bm || !bits) return bm;
  const size_t stride = size_t(img.width()) * 4;
  for (int y = 0; y < img.height(); ++y)
    std::memcpy(static_cast<unsigned char*>(bits) + size_t(img.height() - 1 - y) * stride, img.constScanLine(y),
                stride);
  return bm;
}

}  // namespace brask
