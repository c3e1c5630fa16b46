// CRoRasVec: traces a one-bit image into polylines, along the centre lines of
// strokes one pixel wide or around the outlines of the foreground (pixels
// whose bit is 0). Points are pixel positions (x, stored row y) for centre
// lines and pixel corners for outlines; the first point of each polyline has
// bit 31 of its x set.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "afx/afxobject.h"
#include "gdi/wingdi.h"

class CRoRasVec : public CObject {
 public:
  static constexpr DWORD kDoubleEdge = 1;
  static constexpr DWORD kThin = 16;
  static constexpr DWORD kKeepImage = 32;
  static constexpr LONG kFirstMark = LONG(0x80000000u);

  explicit CRoRasVec(HBITMAP bitmap = nullptr);
  ~CRoRasVec() override;
  CRoRasVec(const CRoRasVec&) = delete;
  CRoRasVec& operator=(const CRoRasVec&) = delete;

  int Attach(HBITMAP bitmap, int copy);
  // The number of points traced, or -1 without a usable bitmap.
  int MakePolyPoints(DWORD flags);
  std::vector<POINT>& rGetPolyPoints() { return m_polyPoints; }
  void SetPntTollerance(double d) { m_dPntTolerance = d; }
  void SetMinPolyLength(double d) { m_dMinPolyLength = d; }
  HBITMAP GetBitmapHandle() const { return m_hBitmap; }
  // The callback of every tracer (9999 cancels); a tracer's destruction clears it.
  typedef int (*ProgressFunc)(int, long);
  static void SetProgressFunc(ProgressFunc func, long value) {
    m_pShowProgress = func;
    m_lParamProgress = value;
  }

 protected:
  typedef std::deque<POINT> Poly;
  int _DblFlushAllPolylines();
  void _FlushPoly(const std::vector<POINT>& pts);
  int ShowProgress(int percent) const;
  bool Fg(int x, int y) const;
  void Erase(int x, int y);
  // Centre lines.
  void _CentGetNodePoint();
  bool IsNode(int x, int y) const;
  void _CentTraceRoute(POINT start, POINT current, int dir);
  int TraceCentre();
  // Outlines.
  int _DblTraceAll();
  void AddSegment(POINT p1, POINT p2);
  void FlushClosed(bool all, int y);

  DWORD m_nFlags = 0;
  HBITMAP m_hBitmap = nullptr;
  BITMAPINFOHEADER m_bmih{};
  unsigned m_nLineBytes = 0;
  BYTE* m_pBits = nullptr;
  int m_bOwner = 0;
  std::vector<POINT> m_nodes;
  std::vector<POINT> m_polyPoints;
  double m_dPntTolerance = 1.4143;
  double m_dMinPolyLength = 1.0;
  double m_dTurnLimit = 2.0943951023931935;
  int m_nErased = 0;
  std::vector<BYTE> m_pColumnState;
  std::list<Poly> m_polylines;  // newest first
  std::map<std::pair<LONG, LONG>, std::list<Poly>::iterator> m_starts, m_ends;

  static const int m_PntDirs[8][2];
  static const int m_SearchDirs[9][8];
  static ProgressFunc m_pShowProgress;
  static long m_lParamProgress;
};
