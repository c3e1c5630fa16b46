// The drawing device of a view: palette, line styles, cached pens and brushes,
// the current drawing mode, dashed and wide lines drawn by the device itself,
// a batch of segments handed to the GDI in few calls, and an own polygon path.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/afxobject.h"
#include "figure/RoGdiTables.h"
#include "gdi/gdidrawstate.h"
#include "gdi/wingdi.h"

class CRoPolygon;

// The palette and line-style tables (and the style record _DGSTYLE) come from
// CRoGdiTables, the side a drawing's tables write to.
class CRoGdi : public CObject, public CRoGdiTables {
  DECLARE_DYNCREATE(CRoGdi)

 public:
  CRoGdi();
  CRoGdi(const CRoGdi& other);
  CRoGdi& operator=(const CRoGdi& other);
  ~CRoGdi() override;

  // Device.
  int Begin(HDC hdc, unsigned int flags);
  int End();
  HDC GetDC() const { return m_hDC; }
  int Flush() override;
  int GetDeviceFlags() const { return m_nDevFlags; }
  int IsThickMode() const { return m_bThick; }

  // Palette and styles.
  DWORD SetColor(int number, DWORD rgb) override;
  int GetColor(int number, DWORD* rgb) const;
  DWORD GetColor(int number) const;
  int SetBkColor(int number) override;
  int GetBkColor(DWORD* rgb) const;
  DWORD GetBkColor() const;
  int SetStyle(int slot, const _DGSTYLE* style) override;
  int SetStyle(int slot, unsigned int pattern, int pixelPerBit, int penStyle);
  int GetStyle(int slot, _DGSTYLE* style) const;
  _DGSTYLE* GetStyle(int slot);
  static DWORD ReverseColor(DWORD rgb);
  // The palette entry a new device starts with (0 beyond entry 15).
  static COLORREF GetDefaultColor(int number);

  // Mode and selection.
  int SetModal(int colour, int style, int width);
  void GetModal(int* colour, int* style, int* width) const;
  int Select(int on, int plain);
  HPEN CreateStockPen(DWORD penStyle, int width, DWORD rgb);
  HBRUSH CreateStockBrush(DWORD rgb, int hatch);
  int SetPolyPattern(int on);
  int IsPolyPattern() const { return m_bPolyPattern; }

  // Drawing in device coordinates.
  int Pset(int x, int y, int colour);
  int Mark(int x, int y, int size, int colour, int kind);
  int Line(int x1, int y1, int x2, int y2, int colour, int style, int width);
  int Polyline(const POINT* points, int count, int colour, int style, int width, int fresh);
  int Rect(int x1, int y1, int x2, int y2, int colour, int style, int width);
  int Arc(int cx, int cy, int r, double start, double end, int colour, int style, int width);
  int Ellipse(int cx, int cy, int rx, int ry, double rotation, double start, double end, int colour, int style,
              int width);
  int Polygon(const POINT* points, int count, int colour);
  // Cubic curves (a start point, then three points a curve) drawn as curves
  // on a device that paints vector graphics with solid lines; 0 where the
  // caller draws them as line pieces.
  int Curve(const POINT* points, int count, int colour, int style, int width);
  // Whether curves in that mode go to the device as curves (sets the mode).
  int WantsCurves(int colour, int style, int width) {
    SetModal(colour, style, width);
    return CurvesToDevice() ? 1 : 0;
  }
  int FillRect(int x1, int y1, int x2, int y2, int colour);

  // Paths: kind non-zero is the own polygon path, 0 the context's GDI path.
  int BeginPath(int kind);
  int EndPath(int kind);
  int AbortPath(int kind);
  int SavePath();
  int RestorePath();
  int IsValidPath(int kind) const;
  int IsPathMode(int kind) const;
  int SelectClipPath(int on, int fillMode, int combineMode);
  int FillPath(int colour, int hatch, int ring, int fillMode, int alpha);
  int FillPath(HBRUSH brush, int ring, int fillMode, int alpha);
  int StrokePath(int colour, int width, int ring);
  int StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int ring);
  int StrokeAndFillPath(int colour, int width, HBRUSH brush, int ring);
  CRoPolygon* GetPathPolygon() const { return m_pPath; }

  // Process-wide settings.
  static int SetMinimizePsetDraw(int on);
  static int GetMinimizePsetDraw() { return m_bMinimizePsetDraw; }
  static int SetSolidEndRound(int on);
  static int GetSolidEndRound() { return m_bSolidEndRound; }
  static int GetDivLength() { return m_iDivLen; }
  static int SetEnhMetaFilePitchFactor(int factor);
  static int SetEnhMetaFileWidthFactor(int factor);
  static int GetNoEndDot() { return m_bNoEndDot; }
  int GetPitchFactor() const { return m_nPitchFactor; }
  int GetScaledDivLength() const { return m_nPitchFactor * m_iDivLen; }
  int GetBatchCount() const { return m_nBatch; }
  int GetPatternPos() const { return int(m_nPatPos); }

  static int m_iDivLen;
  static int m_bWinNT;
  static int m_bNoEndDot;
  static int m_bMinimizePsetDraw;
  static int m_bSolidEndRound;
  static int m_nEnhPitchFactor;
  static int m_nEnhWidthFactor;

 private:
  struct PenEntry {
    HPEN hPen = nullptr;
    DWORD style = 0;
    int width = 0;
    COLORREF rgb = 0;
    WORD use = 0;
    bool busy = false;
  };
  struct BrushEntry {
    HBRUSH hBrush = nullptr;
    COLORREF rgb = 0;
    int hatch = 0;
    WORD use = 0;
    bool busy = false;
  };

  void Init();
  static void ProbeScreen();
  void ClearStockPen();
  void ClearStockBrush();
  const _DGSTYLE* GetModalStyle() const {
    return (m_nStyle & 0x8000) ? BuiltInStyle(m_nStyle & 0xFF) : &m_aStyle[m_nStyle & 0xFF];
  }
  static const _DGSTYLE* BuiltInStyle(int index);
  COLORREF ModalRgb() const {
    const COLORREF c = m_aPalette[m_nColor & 0xFF];
    return (m_nColor & 0x4000) ? ReverseColor(c) : c;
  }
  // The pen Select takes for the current mode (not plain).
  HPEN ModalPen();
  int ModalRop() const { return (m_nColor & 0x8000) ? R2_XORPEN : R2_COPYPEN; }
  int CalDivCount(double radius, double sweep) const;
  int CalDivCount(double length) const;
  bool CurvesToDevice() const;
  void AddPolyline(const POINT& p1, const POINT& p2, double sine, double cosine);
  // Room for extra more points of the batch.
  void GrowBatch(int extra) {
    if (size_t(m_nBatch) + size_t(extra) > m_aBatchPt.size()) ResizeBatch(size_t(m_nBatch) + size_t(extra));
  }
  void ResizeBatch(size_t need);
  void PushBatch(const POINT& p, BYTE type) {
    if (size_t(m_nBatch) >= m_aBatchPt.size()) ResizeBatch(size_t(m_nBatch) + 1);
    m_aBatchPt[size_t(m_nBatch)] = p;
    m_aBatchType[size_t(m_nBatch)] = type;
    ++m_nBatch;
  }
  void DashSegment(POINT a, POINT b, bool first, bool noEndDot, const _DGSTYLE* style);
  void CopyFrom(const CRoGdi& other);

  PenEntry m_aPen[16];
  BrushEntry m_aBrush[16];
  COLORREF m_aPalette[256];
  _DGSTYLE m_aStyle[256];
  HDC m_hDC = nullptr;
  // m_hDC looked up once for the pass's one-pixel batches.
  brask::HeldDC m_held;
  int m_nTechnology = 0;
  int m_nObjType = 0;
  int m_bThick = 0;
  int m_nDevFlags = 0;
  int m_bCurves = 0;  // the device keeps cubic curves
  int m_nStyle = 0;
  int m_nColor = 0;
  int m_nWidth = 1;
  int m_nDepth = 0;
  HGDIOBJ m_hOldPen = nullptr;
  HGDIOBJ m_hOldBrush = nullptr;
  int m_nOldBkMode = 0;
  int m_nOldRop = 0;
  int m_bSelected = 0;
  long long m_nPatPos = 0;
  POINT m_ptLastEnd{}, m_ptLastB{}, m_ptLastC{};
  POINT m_ptChainA{}, m_ptChainStart{}, m_ptChainD{};
  int m_bPolyPattern = 0;
  int m_nBkColor = 0;
  int m_nPitchFactor = 1;
  int m_nWidthFactor = 1;
  int m_nPathDepth = 0;
  int m_nGdiPathDepth = 0;
  CRoPolygon* m_pPath = nullptr;
  std::vector<CRoPolygon*> m_aSavedPath;
  int m_nBatch = 0;
  std::vector<POINT> m_aBatchPt;
  std::vector<BYTE> m_aBatchType;
};

// The elliptic arc of radii rx, ry turned by `rotation` degrees, from `start`
// over `sweep` degrees (counter-clockwise when positive), as cubic curves:
// the start point, then three points for each piece of at most 90 degrees,
// whose inner points lie along the tangents at 4/3 tan(piece / 4) of the
// radius. Each point, relative to the centre with y upwards, goes through map.
template <class Map>
std::vector<POINT> roArcCurvePoints(Map map, double rx, double ry, double rotation, double start, double sweep) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
  const double step = sweep / pieces * kRad;
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  const double cr = std::cos(rotation * kRad), sr = std::sin(rotation * kRad);
  auto at = [&](double ux, double uy) {
    const double ex = rx * ux, ey = ry * uy;
    return map(ex * cr - ey * sr, ex * sr + ey * cr);
  };
  std::vector<POINT> pts;
  pts.reserve(size_t(1 + 3 * pieces));
  double a = start * kRad;
  pts.push_back(at(std::cos(a), std::sin(a)));
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    pts.push_back(at(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a)));
    pts.push_back(at(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b)));
    pts.push_back(at(std::cos(b), std::sin(b)));
    a = b;
  }
  return pts;
}
