#include "view/RoRasVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "view/RoDIB.h"

const int CRoRasVec::m_PntDirs[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
const int CRoRasVec::m_SearchDirs[9][8] = {
    {0, 4, 7, 1, 3, 5, 6, 2}, {1, 5, 4, 2, 0, 6, 7, 3}, {2, 6, 5, 3, 1, 7, 4, 0},
    {3, 7, 6, 0, 2, 4, 5, 1}, {1, 0, 4, 5, 7, 2, 3, 6}, {2, 1, 5, 6, 4, 3, 0, 7},
    {3, 2, 6, 7, 5, 0, 1, 4}, {0, 3, 7, 4, 6, 1, 2, 5}, {0, 1, 2, 3, 4, 5, 6, 7}};
CRoRasVec::ProgressFunc CRoRasVec::m_pShowProgress = nullptr;
long CRoRasVec::m_lParamProgress = 0;

namespace RoRasVec_detail {

bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

double Direction(double dx, double dy) {
  const double len = std::hypot(dx, dy);
  if (len == 0) return 0;
  const double a = std::acos(std::clamp(dx / len, -1.0, 1.0));
  return dy < 0 ? 2 * 3.14159265358979 - a : a;
}

// Adds p at the end (or the front) with axis merging: three points on one
// vertical or horizontal replace the end point instead.
void AddMerged(std::deque<POINT>& poly, POINT p, bool atFront) {
  const size_t n = poly.size();
  if (n >= 2) {
    const POINT& e = atFront ? poly[0] : poly[n - 1];
    const POINT& f = atFront ? poly[1] : poly[n - 2];
    if ((f.x == e.x && e.x == p.x) || (f.y == e.y && e.y == p.y)) {
      (atFront ? poly.front() : poly.back()) = p;
      return;
    }
  }
  if (atFront)
    poly.push_front(p);
  else
    poly.push_back(p);
}

}  // namespace RoRasVec_detail

using RoRasVec_detail::AddMerged;
using RoRasVec_detail::Same;

CRoRasVec::CRoRasVec(HBITMAP bitmap) {
  if (bitmap) Attach(bitmap, 0);
}

// The progress callback is shared by every tracer; the end of one clears it,
// so that none outlives the context it was set for.
CRoRasVec::~CRoRasVec() {
  if (m_bOwner && m_hBitmap) DeleteObject(m_hBitmap);
  m_pShowProgress = nullptr;
  m_lParamProgress = 0;
}

int CRoRasVec::Attach(HBITMAP bitmap, int copy) {
  DIBSECTION ds{};
  HBITMAP bm = bitmap;
  if (copy) {
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b)) return -1;
    if (b.bmPlanes != 1 || b.bmBitsPixel != 1) return -2;
    bm = CRoDIB::CopyImage(bitmap);
    if (!bm) return -3;
  }
  const int got = bm ? GetObjectA(bm, sizeof ds, &ds) : 0;
  if (got != int(sizeof ds) || !ds.dsBm.bmBits) {
    if (copy && bm) DeleteObject(bm);
    return -1;
  }
  if (ds.dsBmih.biPlanes != 1 || ds.dsBmih.biBitCount != 1) {
    if (copy) DeleteObject(bm);
    return -2;
  }
  if (m_bOwner && m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = bm;
  m_bmih = ds.dsBmih;
  m_nLineBytes = unsigned(((m_bmih.biWidth + 31) / 32) * 4);
  m_pBits = static_cast<BYTE*>(ds.dsBm.bmBits);
  m_bOwner = copy ? 1 : 0;
  return 0;
}

int CRoRasVec::ShowProgress(int percent) const {
  return m_pShowProgress && m_pShowProgress(percent, m_lParamProgress) == 9999 ? -9999 : 0;
}

bool CRoRasVec::Fg(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_bmih.biWidth || y >= std::abs(m_bmih.biHeight)) return false;
  return ((m_pBits[size_t(y) * m_nLineBytes + (x >> 3)] >> (7 - (x & 7))) & 1) == 0;
}

void CRoRasVec::Erase(int x, int y) {
  m_pBits[size_t(y) * m_nLineBytes + (x >> 3)] |= BYTE(0x80 >> (x & 7));
  ++m_nErased;
}

int CRoRasVec::MakePolyPoints(DWORD flags) {
  m_polyPoints.clear();
  m_nFlags = flags;
  if (!m_hBitmap || !m_pBits || m_bmih.biWidth <= 0 || m_bmih.biHeight == 0 || m_bmih.biPlanes != 1) return -1;
  if (flags & kDoubleEdge) {
    _DblTraceAll();
    return int(m_polyPoints.size());
  }
  std::vector<BYTE> saved;
  const size_t bytes = size_t(m_nLineBytes) * std::abs(m_bmih.biHeight);
  if (flags & kKeepImage) saved.assign(m_pBits, m_pBits + bytes);
  if (flags & kThin) {
    CRoDIB dib;
    dib.AttachBitmap(m_hBitmap, 0);
    if (dib.GetPixelBits()) dib.DoThinning(0);
    dib.Detach();
  }
  _CentGetNodePoint();
  TraceCentre();
  if (flags & kKeepImage) std::memcpy(m_pBits, saved.data(), bytes);
  return int(m_polyPoints.size());
}

// ---- storing

void CRoRasVec::_FlushPoly(const std::vector<POINT>& in) {
  if (in.size() < 2) return;
  std::vector<POINT> pts;
  if (in.size() >= 8) {
    pts.push_back(in[0]);
    size_t s = 0;
    double theta = RoRasVec_detail::Direction(in[1].x - in[0].x, in[1].y - in[0].y);
    for (size_t k = 1; k < in.size(); ++k) {
      const POINT& S = in[s];
      const POINT& P = in[k];
      if (Same(P, S)) continue;
      const double th2 = RoRasVec_detail::Direction(P.x - S.x, P.y - S.y);
      double delta = th2 - theta;
      while (delta > 3.14159265358979) delta -= 2 * 3.14159265358979;
      while (delta < -3.14159265358979) delta += 2 * 3.14159265358979;
      theta = th2;
      double dmax = 0;
      const double len = std::hypot(double(P.x - S.x), double(P.y - S.y));
      for (size_t j = s + 1; j < k && len > 0; ++j) {
        const double d = std::fabs((P.x - S.x) * double(in[j].y - S.y) - (P.y - S.y) * double(in[j].x - S.x)) / len;
        dmax = std::max(dmax, d);
      }
      if ((dmax >= m_dPntTolerance || std::fabs(delta) >= m_dTurnLimit) && k - 1 > s) {
        s = k - 1;
        pts.push_back(in[s]);
        theta = RoRasVec_detail::Direction(P.x - in[s].x, P.y - in[s].y);
      }
    }
    if (!Same(pts.back(), in.back())) pts.push_back(in.back());
  } else {
    pts = in;
  }
  if (pts.size() > 2) {
    std::vector<POINT> kept{pts[0]};
    double last = 1e300;
    for (size_t k = 1; k < pts.size(); ++k) {
      const double a =
          std::atan2(double(pts[k].y - kept.back().y), double(pts[k].x - kept.back().x)) * 180 / 3.14159265358979;
      if (last < 1e299 && std::fabs(a - last) <= 1e-6) {
        kept.back() = pts[k];
      } else {
        kept.push_back(pts[k]);
      }
      if (kept.size() >= 2) {
        const POINT& p = kept[kept.size() - 2];
        last = std::atan2(double(kept.back().y - p.y), double(kept.back().x - p.x)) * 180 / 3.14159265358979;
      }
    }
    pts = kept;
  }
  if (m_dMinPolyLength > 0) {
    double total = 0;
    for (size_t k = 1; k < pts.size(); ++k)
      total += std::hypot(double(pts[k].x - pts[k - 1].x), double(pts[k].y - pts[k - 1].y));
    if (total < m_dMinPolyLength) return;
  }
  for (size_t k = 0; k < pts.size(); ++k) {
    POINT p = pts[k];
    if (k == 0) p.x = LONG(uint32_t(p.x) | 0x80000000u);
    m_polyPoints.push_back(p);
  }
}

// ---- centre lines

bool CRoRasVec::IsNode(int x, int y) const {
  static const int ring[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  int v[8], n = 0;
  for (int k = 0; k < 8; ++k) {
    v[k] = Fg(x + ring[k][0], y + ring[k][1]) ? 1 : 0;
    n += v[k];
  }
  if (n < 3 || n > 5) return false;
  int changes = 0;
  for (int k = 0; k < 8; ++k)
    if (!v[k] && v[(k + 1) % 8]) ++changes;
  return changes >= 3;
}

void CRoRasVec::_CentGetNodePoint() {
  m_nodes.clear();
  const int W = m_bmih.biWidth, H = std::abs(m_bmih.biHeight);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Fg(x, y) && IsNode(x, y)) m_nodes.push_back(POINT{x, y});
}

void CRoRasVec::_CentTraceRoute(POINT S, POINT C, int d) {
  std::deque<POINT> path;
  if (!Same(S, C)) path.push_back(S);
  auto isNode = [&](int x, int y) {
    return std::any_of(m_nodes.begin(), m_nodes.end(), [&](const POINT& n) { return n.x == x && n.y == y; });
  };
  for (;;) {
    if (!path.empty()) Erase(C.x, C.y);
    AddMerged(path, C, false);
    const int* order = m_SearchDirs[d < 0 ? 8 : d];
    const int tries = d < 0 ? 8 : 7;
    int next = -1;
    for (int k = 0; k < tries; ++k) {
      const int dd = order[k];
      if (Fg(C.x + m_PntDirs[dd][0], C.y + m_PntDirs[dd][1])) {
        next = dd;
        break;
      }
    }
    if (next < 0) {
      if (path.size() == 1) Erase(C.x, C.y);
      for (int k = 0; k < tries; ++k) {
        const int dd = order[k];
        const int nx = C.x + m_PntDirs[dd][0], ny = C.y + m_PntDirs[dd][1];
        if (!(nx == S.x && ny == S.y && path.size() <= 2) && isNode(nx, ny)) {
          AddMerged(path, POINT{nx, ny}, false);
          break;
        }
      }
      break;
    }
    d = next;
    C = POINT{C.x + m_PntDirs[d][0], C.y + m_PntDirs[d][1]};
  }
  _FlushPoly(std::vector<POINT>(path.begin(), path.end()));
}

int CRoRasVec::TraceCentre() {
  const int W = m_bmih.biWidth, H = std::abs(m_bmih.biHeight);
  const int count = int(m_nodes.size());
  for (int i = 0; i < count; ++i) {
    if (ShowProgress(10 + 40 * i / count) == -9999) return -9999;
    const POINT n = m_nodes[size_t(i)];
    for (int d = 0; d < 8; ++d) {
      const POINT c{n.x + m_PntDirs[d][0], n.y + m_PntDirs[d][1]};
      if (Fg(c.x, c.y)) _CentTraceRoute(n, c, d);
    }
  }
  for (int y = 0; y < H; ++y) {
    if (ShowProgress(50 + 100 * y / H / 2) == -9999) return -9999;
    for (;;) {
      int x = 0;
      while (x < W && !Fg(x, y)) ++x;
      if (x >= W) break;
      const int erased = m_nErased;
      _CentTraceRoute(POINT{x, y}, POINT{x, y}, -1);
      if (m_nErased == erased) Erase(x, y);  // nothing moved: never meet it again
    }
  }
  return 0;
}

// ---- outlines

void CRoRasVec::AddSegment(POINT p1, POINT p2) {
  auto key = [](const POINT& p) { return std::make_pair(p.x, p.y); };
  auto reindex = [&](std::list<Poly>::iterator it) {
    m_starts[key(it->front())] = it;
    m_ends[key(it->back())] = it;
  };
  auto unindex = [&](std::list<Poly>::iterator it) {
    auto s = m_starts.find(key(it->front()));
    if (s != m_starts.end() && s->second == it) m_starts.erase(s);
    auto e = m_ends.find(key(it->back()));
    if (e != m_ends.end() && e->second == it) m_ends.erase(e);
  };
  auto closed = [](const Poly& p) { return p.size() >= 2 && Same(p.front(), p.back()); };
  auto e = m_ends.find(key(p1));
  if (e != m_ends.end() && !closed(*e->second)) {
    auto it = e->second;
    unindex(it);
    // A segment that closes the outline going left or up is put at its start.
    if (Same(it->front(), p2) && p2.x <= p1.x && p2.y <= p1.y) {
      AddMerged(*it, p1, true);
      reindex(it);
      return;
    }
    AddMerged(*it, p2, false);
    if (!closed(*it)) {
      auto s = m_starts.find(key(p2));
      if (s != m_starts.end() && s->second != it) {
        auto other = s->second;
        unindex(other);
        for (size_t k = 1; k < other->size(); ++k) AddMerged(*it, (*other)[k], false);
        m_polylines.erase(other);
      }
    }
    reindex(it);
    return;
  }
  auto s = m_starts.find(key(p2));
  if (s != m_starts.end() && !closed(*s->second)) {
    auto it = s->second;
    unindex(it);
    AddMerged(*it, p1, true);
    if (!closed(*it)) {
      auto e2 = m_ends.find(key(p1));
      if (e2 != m_ends.end() && e2->second != it) {
        auto other = e2->second;
        unindex(other);
        for (size_t k = other->size() - 1; k-- > 0;) AddMerged(*it, (*other)[k], true);
        m_polylines.erase(other);
      }
    }
    reindex(it);
    return;
  }
  m_polylines.push_front(Poly{p1, p2});
  reindex(m_polylines.begin());
}

// Stores the closed outlines that end above row y (every outline with all).
void CRoRasVec::FlushClosed(bool all, int y) {
  for (auto it = m_polylines.begin(); it != m_polylines.end();) {
    const bool isClosed = it->size() >= 2 && Same(it->front(), it->back()) && it->back().y < y;
    if (!isClosed && !all) {
      ++it;
      continue;
    }
    auto k1 = m_starts.find({it->front().x, it->front().y});
    if (k1 != m_starts.end() && k1->second == it) m_starts.erase(k1);
    auto k2 = m_ends.find({it->back().x, it->back().y});
    if (k2 != m_ends.end() && k2->second == it) m_ends.erase(k2);
    _FlushPoly(std::vector<POINT>(it->begin(), it->end()));
    it = m_polylines.erase(it);
  }
}

int CRoRasVec::_DblFlushAllPolylines() {
  FlushClosed(true, 0);
  return int(m_polyPoints.size());
}

// Rows are compared with the row after them; a virtual row above the first
// one gives the first row's upper edges, so outlines there close too.
int CRoRasVec::_DblTraceAll() {
  const int W = m_bmih.biWidth, H = std::abs(m_bmih.biHeight);
  m_polyPoints.clear();
  m_polylines.clear();
  m_starts.clear();
  m_ends.clear();
  m_pColumnState.assign(size_t(W) + 2, 0);
  for (int y = -1; y < H; ++y) {
    if (y >= 0 && ShowProgress(100 * y / H) == -9999) {
      m_polylines.clear();
      m_starts.clear();
      m_ends.clear();
      return -9999;
    }
    bool P = false;
    bool prevDiag = false;
    for (int k = 0; k <= W + 1; ++k) {
      const bool a = Fg(k - 1, y), c = Fg(k - 1, y + 1), e = Fg(k, y + 1);
      bool b = Fg(k, y);
      bool diag = false;
      if (k > W) {
        b = a;
      } else {
        diag = c != a && b != a && e != b;
      }
      if (b != a) {
        P = !P;
        if (P)
          AddSegment(POINT{k + 1, y}, POINT{k + 1, y + 1});
        else
          AddSegment(POINT{k + 1, y + 1}, POINT{k + 1, y});
      }
      if (c != a) {
        BYTE& st = m_pColumnState[size_t(k)];
        st ^= 1;
        if (st) {
          if (!prevDiag) AddSegment(POINT{k + 1, y + 1}, POINT{k, y + 1});
        } else {
          if (diag) AddSegment(POINT{k + 2, y + 1}, POINT{k + 1, y + 1});
          AddSegment(POINT{k, y + 1}, POINT{k + 1, y + 1});
        }
      }
      prevDiag = diag;
    }
    if (y >= 0 && (y + 1) % 32 == 0) FlushClosed(false, y);
  }
  FlushClosed(false, H - 1);
  FlushClosed(true, 0);
  return 0;
}
