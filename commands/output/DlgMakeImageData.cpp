#include <cstdio>
#include <cstdlib>

#include "output/DlgMakeImage.h"

namespace DlgMakeImageData_detail {

// Long and short side in millimetres of A0 ... A4 (index 1 ... 5; above: A4).
const int kPaper[6][2] = {{0, 0}, {1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};

CString Fmt(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

}  // namespace DlgMakeImageData_detail

using namespace DlgMakeImageData_detail;

void CDlgMakeImage::OnInit() {
  m_strWidth.Format("%d", m_nPixelWidth);
  m_strHeight.Format("%d", m_nPixelHeight);
  m_strDpi.Format("%d", m_nDpi);
  m_strKeptDpi = m_strDpi;
  m_nPrevFormat = m_nFormat;
  Recompute(idUnitPixel + m_nUnit);
  Recompute(idPaper);
}

void CDlgMakeImage::Recompute(int nID) {
  int dpi = std::atoi(m_strDpi);
  if (dpi < 1) dpi = 1;
  if (nID >= idUnitPixel && nID <= idUnitInch) m_nUnit = nID - idUnitPixel;
  const double factor = m_nUnit == 1 ? 25.4 / dpi : m_nUnit == 2 ? 2.54 / dpi : m_nUnit == 3 ? 1.0 / dpi : 1.0;
  const bool paperIds = nID == idPaper || nID == idLandscape || nID == idPortrait || nID == idDpi;
  if (paperIds) {
    if (nID == idLandscape) m_nOrientation = 0;
    if (nID == idPortrait) m_nOrientation = 1;
    if (m_nPaper > 0) {
      const int* side = kPaper[m_nPaper > 5 ? 5 : m_nPaper];
      const double w = m_nOrientation == 0 ? side[0] : side[1];
      const double h = m_nOrientation == 0 ? side[1] : side[0];
      m_nPixelWidth = int(w / 25.4 * dpi + 0.5);
      m_nPixelHeight = int(h / 25.4 * dpi + 0.5);
    }
    m_bSizeEnabled = m_nPaper == 0 ? 1 : 0;
    m_bOrientationEnabled = m_nPaper > 0 ? 1 : 0;
  }
  // The texts show the size rounded to whole units; the pixels are never
  // taken back from them: a paper keeps its own size, a free size its pixels.
  if (paperIds || (nID >= idUnitPixel && nID <= idUnitInch)) {
    m_strWidth = Fmt("%.0f", m_nPixelWidth * factor);
    m_strHeight = Fmt("%.0f", m_nPixelHeight * factor);
  }
}

void CDlgMakeImage::OnSizeEdited(int nID) {
  const double v = std::atof(nID == idWidth ? m_strWidth : m_strHeight);
  int pixels = 0;
  switch (m_nUnit) {
    case 0:
      pixels = int(v);
      break;
    case 1:
      pixels = int(m_nDpi * v / 25.4 + 0.5);
      break;
    case 2:
      pixels = int(m_nDpi * v / 2.54 + 0.5);
      break;
    default:
      pixels = int(v * m_nDpi + 0.5);
  }
  (nID == idWidth ? m_nPixelWidth : m_nPixelHeight) = pixels;
}

void CDlgMakeImage::OnDpiEdited() {
  const int dpi = std::atoi(m_strDpi);
  if (dpi > 0) m_nDpi = dpi;
  Recompute(idDpi);
}

void CDlgMakeImage::OnFormatChanged(int nFormat) {
  m_nFormat = nFormat;
  const bool meta = nFormat == 5 || nFormat == 6;
  const bool wasMeta = m_nPrevFormat == 5 || m_nPrevFormat == 6;
  if (meta) {
    if (!wasMeta) m_strKeptDpi = m_strDpi;
    m_nDpi = nFormat == 5 ? 500 : 2000;
    m_strDpi.Format("%d", m_nDpi);
  } else if (wasMeta) {
    m_strDpi = m_strKeptDpi;
    m_nDpi = std::atoi(m_strDpi);
  }
  m_nPrevFormat = nFormat;
  Recompute(idDpi);
}

int CDlgConvParm::GetDescriptions(CStringArray& out) const {
  out.RemoveAll();
  const int pairs = m_nLeading + m_convList.GetSize();
  CString rest = m_strFilter;
  for (int i = 0; i < pairs && !rest.IsEmpty(); ++i) {
    const int bar = rest.Find('|');
    out.Add(bar < 0 ? rest : rest.Left(bar));
    rest = bar < 0 ? CString() : rest.Mid(bar + 1);
    const int bar2 = rest.Find('|');
    rest = bar2 < 0 ? CString() : rest.Mid(bar2 + 1);
  }
  return int(out.GetSize());
}
