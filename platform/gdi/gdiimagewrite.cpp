#include "gdiimagewrite.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstring>

#include "win/codepage.h"
#include "win/winfile.h"

namespace brask::gdi {

int CanWriteImageFormat(const char* format) {
  if (format == nullptr || *format == '\0') return 0;
  return QImageWriter::supportedImageFormats().contains(QByteArray(format)) ? 1 : 0;
}

int WriteImageFile(const uint32_t* pixels, int width, int height, const char* format, bool mono, int dpi,
                   const char* path) {
  if (pixels == nullptr || width <= 0 || height <= 0 || path == nullptr || *path == '\0') return -1;
  if (!CanWriteImageFormat(format)) return -1;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return 1;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
    const uint32_t* from = pixels + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) line[x] = from[x] | 0xFF000000u;
  }
  if (mono) image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  if (dpi > 0) {
    const int perMetre = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
  }
  QImageWriter writer(QString::fromStdString(brask::OsPath(path)), QByteArray(format));
  if (std::strcmp(format, "jpeg") == 0) writer.setQuality(90);
  if (std::strcmp(format, "tiff") == 0) writer.setCompression(1);
  return writer.write(image) ? 0 : 1;
}

}  // namespace brask::gdi
