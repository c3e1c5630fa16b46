// Icons read from image files (ICO, PNG, SVG and what else Qt reads).
#include <QImage>
#include <QImageReader>
#include <QString>

#include "gdi/winicon.h"
#include "win/winfile.h"

HICON ExtractIconA(HINSTANCE, LPCSTR lpszExeFileName, UINT nIconIndex) {
  if (lpszExeFileName == nullptr || *lpszExeFileName == 0) return nullptr;
  const std::string path = brask::OsPath(lpszExeFileName);
  QImageReader reader(QString::fromUtf8(path.data(), qsizetype(path.size())));
  if (nIconIndex > 0 && !reader.jumpToImage(int(nIconIndex))) return nullptr;
  QImage image = reader.read();
  if (image.isNull() || image.width() > 1024 || image.height() > 1024) return nullptr;
  image = image.convertToFormat(QImage::Format_ARGB32);
  brask::IconImage icon;
  icon.width = image.width();
  icon.height = image.height();
  icon.colors.resize(size_t(icon.width) * size_t(icon.height));
  icon.mask.resize(icon.colors.size());
  for (int y = 0; y < icon.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < icon.width; ++x) {
      const size_t i = size_t(y) * size_t(icon.width) + size_t(x);
      const bool clear = qAlpha(row[x]) < 128;
      icon.mask[i] = clear ? 1 : 0;
      icon.colors[i] = clear ? 0 : RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
  }
  return brask::CreateIconFromImage(icon);
}
