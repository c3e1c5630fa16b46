#include "printer/RoHpgl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roGeoRecord.h"
#include "elements/RoElemArray.h"
#include "figure/roMarkData.h"
#include "view/RoView.h"
#include "view/roViewSlot.h"

IMPLEMENT_DYNCREATE(CRoHpgl, CObject)

namespace RoHpgl_detail {

constexpr double kFar = 99999999.99;
constexpr int64_t kMicro = 1000000;
constexpr int64_t kQuarter = 90 * kMicro;
constexpr int64_t kTurn = 360 * kMicro;
constexpr int kMaxRuns = 8;

const char* const kStartDefault = "IN;{CRLF}IP{XMIN},{YMIN},{XMAX},{YMAX};{CRLF}SC;{CRLF}";
const char* const kEndDefault = "PU;PA0,0;SP0;PG;{CRLF}";

// Plotter units stay within the range of an int whatever the drawing holds.
inline int ToUnits(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return int(std::clamp(std::trunc(v), lo, hi));
}

inline bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// An angle brought into [0, 360): a - k * 360 with k cut toward zero, one
// less for negative angles.
double Reduce(double a) {
  double k = std::trunc(a / 360.0);
  if (a < 0) k -= 1.0;
  double r = a - k * 360.0;
  if (!(r >= 0.0 && r <= 360.0)) r = std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
  return r;
}

int64_t Micro(double deg) { return int64_t(std::trunc(deg * double(kMicro))); }

void ReplaceNumber(CString& s, const char* key, double value) {
  if (s.Find(key) < 0) return;
  CString n;
  n.Format("%d", ToUnits(value));
  s.Replace(key, n);
}

// Copies a value between a field and a caller's pointer; 0 for a null pointer.
template <typename T>
int CopyValue(const T* from, T* to) {
  if (!from || !to) return 0;
  *to = *from;
  return 1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Plots one line, arc, rectangle or ellipse held in slot bytes; 0 for other kinds.
bool PlotShape(CRoHpgl* h, int kind, const unsigned char* b) {
  using roViewSlot::ReadSlot;
  switch (kind) {
    case ROELEM_LINE: {
      const DtLine l = ReadSlot<DtLine>(b);
      h->PlotLine(l.start.x, l.start.y, l.end.x, l.end.y);
      return true;
    }
    case ROELEM_ARC: {
      const DtArc a = ReadSlot<DtArc>(b);
      if (roCalArcIsCircle(&a))
        h->PlotCircle(a.center.x, a.center.y, a.radius);
      else
        h->PlotArc(a.center.x, a.center.y, a.radius, a.start, a.end, (a.flags & DTARC_CW) ? 0 : 1);
      return true;
    }
    case ROELEM_RECT: {
      const DRect r = ReadSlot<DRect>(b);
      h->PlotRect(r.minX, r.minY, r.maxX, r.maxY);
      return true;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse e = ReadSlot<DtEllipse>(b);
      h->PlotEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, e.start, e.end,
                     (e.flags & DTARC_CW) ? 0 : 1);
      return true;
    }
    default: return false;
  }
}

}  // namespace RoHpgl_detail

using namespace RoHpgl_detail;

CRoHpgl::CRoHpgl() { Construct(); }

CRoHpgl::CRoHpgl(const CRoHpgl& other) : CObject() { CopyFrom(other); }

CRoHpgl& CRoHpgl::operator=(const CRoHpgl& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CRoHpgl::~CRoHpgl() = default;

void CRoHpgl::CopyFrom(const CRoHpgl& o) {
  // Every field, the output file included: the copy writes where the original does.
  m_pFile = o.m_pFile;
  m_nOrg = o.m_nOrg;
  m_dStep = o.m_dStep;
  m_strPaper = o.m_strPaper;
  m_dPaperWidth = o.m_dPaperWidth;
  m_dPaperHeight = o.m_dPaperHeight;
  std::copy(std::begin(o.m_dMargin), std::end(o.m_dMargin), m_dMargin);
  m_paperArea = o.m_paperArea;
  m_clip = o.m_clip;
  m_dScale = o.m_dScale;
  m_dOffsetX = o.m_dOffsetX;
  m_dOffsetY = o.m_dOffsetY;
  m_bArcPitch = o.m_bArcPitch;
  m_bPathMode = o.m_bPathMode;
  m_dArcLimit = o.m_dArcLimit;
  m_dSegAngle = o.m_dSegAngle;
  m_strStart = o.m_strStart;
  m_strEnd = o.m_strEnd;
  m_area = o.m_area;
  m_curX = o.m_curX;
  m_curY = o.m_curY;
  m_bPenDown = o.m_bPenDown;
  m_nPathState = o.m_nPathState;
  m_nLastType = o.m_nLastType;
  m_dLastPitch = o.m_dLastPitch;
  m_nLastPen = o.m_nLastPen;
  m_nLastSpeed = o.m_nLastSpeed;
  m_nLastForce = o.m_nLastForce;
  m_tipSize = o.m_tipSize;
  m_dSingleTipSize = o.m_dSingleTipSize;
  m_dMakerSize = o.m_dMakerSize;
  m_nWriteErrors = 0;
}

void CRoHpgl::Construct() {
  m_pFile = nullptr;
  m_nOrg = 0;
  m_dStep = 0.025;
  m_strPaper = "A3";
  m_dPaperWidth = 297.0;
  m_dPaperHeight = 420.0;
  std::fill(std::begin(m_dMargin), std::end(m_dMargin), 0.0);
  ModifyPaperArea();
  m_clip = DRect{0, 0, 0, 0};
  m_dScale = 1.0;
  m_dOffsetX = m_dOffsetY = 0;
  m_bArcPitch = 0;
  m_bPathMode = 0;
  m_dArcLimit = 0.0;
  m_dSegAngle = 5.0;
  m_strStart = kStartDefault;
  m_strEnd = kEndDefault;
  m_area = m_paperArea;
  m_curX = m_curY = kFar;
  m_bPenDown = 0;
  m_nPathState = 0;
  m_nLastType = -1;
  m_dLastPitch = 0;
  m_nLastPen = m_nLastSpeed = m_nLastForce = -1;
  m_tipSize = DSize{10.0, 5.0};
  m_dSingleTipSize = 5.0;
  m_dMakerSize = 5.0;
  m_nWriteErrors = 0;
}

// ---- set-up ----

void CRoHpgl::ModifyPaperArea() {
  const double W = m_dPaperWidth, H = m_dPaperHeight;
  const double L = m_dMargin[0], T = m_dMargin[1], R = m_dMargin[2], B = m_dMargin[3];
  if (m_nOrg == 0)
    m_paperArea = DRect{L, B, W - R, H - T};
  else
    m_paperArea = DRect{L - W / 2, B - H / 2, W / 2 - R, H / 2 - T};
}

int CRoHpgl::SetOrg(int org) {
  m_nOrg = org;
  ModifyPaperArea();
  return 1;
}

int CRoHpgl::SetStep(double step) {
  if (!(step >= 0.0001)) return 0;
  m_dStep = step;
  return 1;
}

int CRoHpgl::SetPaper(const char* name, double width, double height) {
  if (!(width >= 0.001) || !(height >= 0.001)) return 0;
  if (name) m_strPaper = name;
  m_dPaperWidth = width;
  m_dPaperHeight = height;
  ModifyPaperArea();
  return 1;
}

const char* CRoHpgl::GetPaper(double* width, double* height) const {
  if (width) *width = m_paperArea.maxX - m_paperArea.minX;
  if (height) *height = m_paperArea.maxY - m_paperArea.minY;
  return m_strPaper.GetString();
}

int CRoHpgl::SetPaperMargin(double left, double top, double right, double bottom) {
  const double v[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i) m_dMargin[i] = v[i] > 0 ? v[i] : 0.0;
  ModifyPaperArea();
  return 1;
}

int CRoHpgl::GetPaperMargin(double* left, double* top, double* right, double* bottom) const {
  double* out[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i)
    if (out[i]) *out[i] = m_dMargin[i];
  return 1;
}

int CRoHpgl::SetScale(double scale) {
  if (!(scale >= 0.0001)) return 0;
  m_dScale = scale;
  return 1;
}

int CRoHpgl::SetOffset(double x, double y) {
  m_dOffsetX = x;
  m_dOffsetY = y;
  return 1;
}

int CRoHpgl::GetOffset(double* x, double* y) const {
  if (x) *x = m_dOffsetX;
  if (y) *y = m_dOffsetY;
  return 1;
}

int CRoHpgl::SetArea(const DRect* area) { return CopyValue(area, &m_area); }

int CRoHpgl::GetArea(DRect* area) const { return CopyValue(&m_area, area); }

int CRoHpgl::SetCommand(int which, const char* text) {
  if (which == 0)
    m_strStart = text ? text : "";
  else if (which == 1)
    m_strEnd = text ? text : "";
  else
    return 0;
  return 1;
}

const char* CRoHpgl::GetCommand(int which) const {
  if (which == 0) return m_strStart.GetString();
  if (which == 1) return m_strEnd.GetString();
  return nullptr;
}

int CRoHpgl::SetTipSize(const DSize* size) { return CopyValue(size, &m_tipSize); }

int CRoHpgl::GetTipSize(DSize* size) const { return CopyValue(&m_tipSize, size); }

// ---- translation ----

int CRoHpgl::TranslateString(const char* templ, CString& out) const {
  out = templ ? templ : "";
  const DRect& p = m_paperArea;
  const double w = p.maxX - p.minX, h = p.maxY - p.minY;
  ReplaceNumber(out, "{XMIN}", p.minX / m_dStep);
  ReplaceNumber(out, "{YMIN}", p.minY / m_dStep);
  ReplaceNumber(out, "{XMAX}", p.maxX / m_dStep);
  ReplaceNumber(out, "{YMAX}", p.maxY / m_dStep);
  ReplaceNumber(out, "{XSIZE}", w / m_dStep);
  ReplaceNumber(out, "{YSIZE}", h / m_dStep);
  ReplaceNumber(out, "{XSIZE/2}", w * 0.5 / m_dStep);
  ReplaceNumber(out, "{YSIZE/2}", h * 0.5 / m_dStep);
  if (out.Find("{PAPER}") >= 0) out.Replace("{PAPER}", m_strPaper);
  if (out.Find("{CRLF}") >= 0) out.Replace("{CRLF}", "\n");
  if (out.Find("{ESC}") >= 0) out.Replace("{ESC}", "\x1B");
  if (out.Find("{H") >= 0) {
    // One pass, so a byte put in never forms a placeholder with its neighbours.
    const char* s = out.GetString();
    const int n = out.GetLength();
    CString r;
    for (int i = 0; i < n;) {
      if (i + 5 <= n && s[i] == '{' && s[i + 1] == 'H' && s[i + 4] == '}') {
        const int hi = HexDigit(s[i + 2]), lo = HexDigit(s[i + 3]);
        if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
          r.AppendChar(char(hi * 16 + lo));
          i += 5;
          continue;
        }
      }
      r.AppendChar(s[i++]);
    }
    out = r;
  }
  return 1;
}

int CRoHpgl::TranslateCoordX(double x) const {
  return ToUnits(((x - m_area.minX) * m_dScale + m_dOffsetX + m_paperArea.minX) / m_dStep + 0.5);
}

int CRoHpgl::TranslateCoordY(double y) const {
  return ToUnits(((y - m_area.minY) * m_dScale + m_dOffsetY + m_paperArea.minY) / m_dStep + 0.5);
}

double CRoHpgl::TranslateLength(int units) const { return units / m_dScale * m_dStep; }

int CRoHpgl::TranslateLength(double length) const { return ToUnits(m_dScale * length / m_dStep + 0.5); }

double CRoHpgl::GetArcPitch(double radius, double) const {
  const double d = m_dScale * radius;
  if (!(d > 0)) return 10.0;
  return std::clamp(125.0 / d, 0.1, 10.0);
}

// ---- output ----

int CRoHpgl::WriteRaw(const char* bytes, size_t size) {
  if (!m_pFile) {
    ++m_nWriteErrors;
    return 0;
  }
  if (size == 0) return 1;
  try {
    m_pFile->Write(bytes, UINT(size));
  } catch (CException* e) {
    e->Delete();
    ++m_nWriteErrors;
    return 0;
  }
  return 1;
}

int CRoHpgl::PlotOut(const char* format, ...) {
  if (!m_pFile) {
    ++m_nWriteErrors;
    return 0;
  }
  if (!format || !*format) return 1;
  char small[256];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return 0;
  if (size_t(n) < sizeof small) return WriteRaw(small, size_t(n));
  std::vector<char> big(size_t(n) + 1);
  va_start(args, format);
  vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  return WriteRaw(big.data(), size_t(n));
}

int CRoHpgl::Begin(CFile* file) {
  m_nWriteErrors = 0;
  m_clip = m_area;
  m_pFile = file;
  const double w = (m_paperArea.maxX - m_paperArea.minX - m_dOffsetX) / m_dScale;
  const double h = (m_paperArea.maxY - m_paperArea.minY - m_dOffsetY) / m_dScale;
  if (m_clip.maxX - m_clip.minX > w) m_clip.maxX = m_clip.minX + w;
  if (m_clip.maxY - m_clip.minY > h) m_clip.maxY = m_clip.minY + h;
  CString s;
  TranslateString(m_strStart, s);
  return WriteRaw(s.GetString(), size_t(s.GetLength()));
}

int CRoHpgl::End() {
  CString s;
  TranslateString(m_strEnd, s);
  if (!WriteRaw(s.GetString(), size_t(s.GetLength()))) return 0;
  m_pFile = nullptr;
  return 1;
}

int CRoHpgl::PlotPen(int pen, int speed, int force) {
  if (pen == m_nLastPen && speed == m_nLastSpeed && force == m_nLastForce) return 1;
  m_nLastPen = pen;
  m_nLastSpeed = speed;
  m_nLastForce = force;
  if (pen <= 0) return 1;
  CString s;
  s.Format("SP%d;", pen);
  if (speed > 0) s.AppendFormat("VS%d,%d;", speed, pen);
  if (force > 0) s.AppendFormat("FS%d,%d;", force, pen);
  s.AppendChar('\n');
  return WriteRaw(s.GetString(), size_t(s.GetLength()));
}

int CRoHpgl::PlotStyle(int type, double pitch) {
  if (type == m_nLastType && std::fabs(pitch - m_dLastPitch) <= 0.001) return 1;
  m_nLastType = type;
  m_dLastPitch = pitch;
  if (type == 0) return PlotOut("LT;\n");
  if (!(pitch > 0)) return PlotOut("LT%d;\n", type);
  const double diag = std::hypot(m_paperArea.maxX - m_paperArea.minX, m_paperArea.maxY - m_paperArea.minY);
  return PlotOut("LT%d,%.4lf;\n", type, diag > 0 ? pitch * 100.0 / diag : 0.0);
}

int CRoHpgl::PlotPenUp() {
  if (!m_bPenDown) return 1;
  if (m_nPathState == 2 && !PlotOut("PM1;\n")) return 0;
  if (!WriteRaw("PU;", 3)) return 0;
  m_bPenDown = 0;
  return 1;
}

int CRoHpgl::PlotPenDown() {
  if (m_bPenDown) return 1;
  if (m_nPathState == 1) {
    if (!PlotOut("PM0;\n")) return 0;
    m_nPathState = 2;
  }
  if (!WriteRaw("PD;", 3)) return 0;
  m_bPenDown = 1;
  return 1;
}

int CRoHpgl::BeginPath() {
  if (!m_bPathMode || m_nPathState != 0) return 1;
  if (!PlotPenUp()) return 0;
  m_nPathState = 1;
  return 1;
}

int CRoHpgl::EndPath(int fill) {
  if (!m_bPathMode || m_nPathState != 2) return 1;
  if (!PlotOut(fill ? "PM2;FP;EP;\n" : "PM2;EP;\n")) return 0;
  m_nPathState = 0;
  return 1;
}

int CRoHpgl::WritePA(const char* head, double x, double y) {
  if (!m_pFile) {
    ++m_nWriteErrors;
    return 0;
  }
  char buf[48];
  char* p = buf;
  while (*head) *p++ = *head++;
  p = std::to_chars(p, buf + sizeof buf, TranslateCoordX(x)).ptr;
  *p++ = ',';
  p = std::to_chars(p, buf + sizeof buf, TranslateCoordY(y)).ptr;
  *p++ = ';';
  *p++ = '\n';
  return WriteRaw(buf, size_t(p - buf));
}

int CRoHpgl::PlotMoveTo(double x, double y) {
  if (std::fabs(m_curX - x) < 0.001 && std::fabs(m_curY - y) < 0.001) return 1;
  if (!PlotPenUp() || !WritePA("PA", x, y)) return 0;
  m_curX = x;
  m_curY = y;
  return 1;
}

int CRoHpgl::PlotLineTo(double x, double y) {
  if (std::fabs(m_curX - x) < 0.001 && std::fabs(m_curY - y) < 0.001) return 1;
  if (!PlotPenDown() || !WritePA("PA", x, y)) return 0;
  m_curX = x;
  m_curY = y;
  return 1;
}

// ---- clipping ----

int CRoHpgl::ClipPoint(double x, double y) const {
  int code = 0;
  if (x < m_clip.minX)
    code |= 1;
  else if (x > m_clip.maxX)
    code |= 2;
  if (y < m_clip.minY)
    code |= 4;
  else if (y > m_clip.maxY)
    code |= 8;
  return code;
}

int CRoHpgl::ClipLine(double* x1, double* y1, double* x2, double* y2) const {
  int maskU = 0, maskV = 0;
  for (int pass = 0; pass < 4; ++pass) {
    const int u = ClipPoint(*x1, *y1) & ~maskU;
    const int v = ClipPoint(*x2, *y2) & ~maskV;
    if (u & v) return 0;
    if (u == 0 && v == 0) return 1;
    const bool first = u != 0;
    const int code = first ? u : v;
    double* px = first ? x1 : x2;
    double* py = first ? y1 : y2;
    int& mask = first ? maskU : maskV;
    const double dx = *x2 - *x1, dy = *y2 - *y1;
    if (code & 3) {
      const int bit = (code & 1) ? 1 : 2;
      const double edge = bit == 1 ? m_clip.minX : m_clip.maxX;
      *py = *y1 + dy * (edge - *x1) / dx;
      *px = edge;
      mask |= bit;
    } else {
      const int bit = (code & 4) ? 4 : 8;
      const double edge = bit == 4 ? m_clip.minY : m_clip.maxY;
      *px = *x2 + dx * (edge - *y2) / dy;
      *py = edge;
      mask |= bit;
    }
  }
  return 1;
}

int CRoHpgl::ClipArc(double cx, double cy, double r, double start, double end, double runs[][2],
                     int* count) const {
  *count = 0;
  const DRect& c = m_clip;
  if (ClipPoint(cx - r, cy - r) & ClipPoint(cx + r, cy - r) & ClipPoint(cx + r, cy + r) &
      ClipPoint(cx - r, cy + r))
    return 0;
  if (r <= 1e-100 || cx + r <= c.minX || cx - r >= c.maxX || cy + r <= c.minY || cy - r >= c.maxY) return 0;
  if (cx - r > c.minX && cx + r < c.maxX && cy - r > c.minY && cy + r < c.maxY) {
    runs[0][0] = start;
    runs[0][1] = end;
    *count = 1;
    return 1;
  }
  if (roCalArcAngleIsSame(start, end, r)) {
    if (ClipPoint(cx + r * cosd(start), cy + r * sind(start))) return 0;
    runs[0][0] = start;
    runs[0][1] = end;
    *count = 1;
    return 1;
  }
  const double rs = Reduce(start);
  double re = Reduce(end);
  if (re <= rs + 1e-8) re += 360.0;
  const int64_t S = Micro(rs);
  const int64_t E = Micro(re);
  const int64_t last = -1 - Micro(-re);
  const int64_t q0 = S / kQuarter;
  const int64_t q1 = std::min(last / kQuarter, q0 + 4);
  auto quadPoint = [&](int64_t j) {
    switch (j) {
      case 0: return DPoint{cx + r, cy};
      case 1: return DPoint{cx, cy + r};
      case 2: return DPoint{cx - r, cy};
      default: return DPoint{cx, cy - r};
    }
  };
  auto band = [&](const DPoint& p) {
    int code = 0;
    if (p.y - c.maxY >= 1e-5)
      code |= 8;
    else if (p.y - c.minY <= 1e-5)
      code |= 4;
    if (p.x - c.maxX >= 1e-5)
      code |= 2;
    else if (p.x - c.minX <= 1e-5)
      code |= 1;
    return code;
  };
  int64_t out[kMaxRuns][2];
  int n = 0;
  auto emit = [&](int64_t a, int64_t b) {
    if (n < kMaxRuns) {
      out[n][0] = a;
      out[n][1] = b;
      ++n;
    }
  };
  bool pending = false;
  int64_t pendA = 0, pendB = 0;
  for (int64_t q = q0; q <= q1; ++q) {
    const int64_t j = q % 4;
    int64_t A = q == q0 ? S : j * kQuarter;
    int64_t B = q == q1 ? E : ((j + 1) % 4) * kQuarter;
    if (A < S) A += kTurn;
    if (B < S) B += kTurn;
    const DPoint ps = q == q0 ? DPoint{cx + r * cosd(rs), cy + r * sind(rs)} : quadPoint(j);
    const DPoint pe = q == q1 ? DPoint{cx + r * cosd(double(E) / kMicro), cy + r * sind(double(E) / kMicro)}
                              : quadPoint((j + 1) % 4);
    const int cs = band(ps), ce = band(pe);
    int64_t visA = A, visB = B;
    bool startCut = false, endCut = false;
    if (cs & ce) {
      startCut = endCut = true;
      visB = visA;
    } else if (cs | ce) {
      static const int kOrder[4] = {8, 4, 2, 1};
      for (int bit : kOrder) {
        if (!((cs | ce) & bit)) continue;
        int64_t C;
        if (bit & 12) {
          const double v = std::clamp(((bit == 8 ? c.maxY : c.minY) - cy) / r, -1.0, 1.0);
          C = int64_t(std::trunc(asind(v) * double(kMicro) + 0.5));
          const int64_t k = (j + 1) % 4;
          if (k == 2 || k == 3) {
            C = 180 * kMicro - C;
            if (C < 0) C += kTurn;
          }
        } else {
          const double v = std::clamp(((bit == 2 ? c.maxX : c.minX) - cx) / r, -1.0, 1.0);
          C = int64_t(std::trunc(acosd(v) * double(kMicro) + 0.5));
          if (j == 2 || j == 3) C = kTurn - C;
        }
        if (C < S) C += kTurn;
        if ((cs & bit) && visA < C) {
          visA = C;
          startCut = true;
        }
        if ((ce & bit) && visB > C) {
          visB = C;
          endCut = true;
        }
      }
    }
    if (!endCut) {
      if (!pending) {
        pending = true;
        pendA = visA;
      }
      pendB = visB;
      continue;
    }
    if (pending) {
      pending = false;
      if (!startCut) {
        emit(pendA, visB);
        continue;
      }
      emit(pendA, pendB);
    }
    if (visB > visA) emit(visA, visB);
  }
  if (pending) emit(pendA, pendB);
  if (n > 1 && out[0][0] + kTurn == out[n - 1][1]) {
    out[0][0] = out[n - 1][0];
    out[0][1] += kTurn;
    --n;
  }
  for (int i = 0; i < n; ++i) {
    double a = double(out[i][0]) / kMicro, b = double(out[i][1]) / kMicro;
    roCalArcAngle360(&a, &b);
    if (roCalArcAngleIsSame(a, rs, r)) a = rs;
    if (roCalArcAngleIsSame(b, re, r)) b = re;
    runs[i][0] = a;
    runs[i][1] = b;
  }
  *count = n;
  return n > 0 ? 1 : 0;
}

// ---- primitives ----

int CRoHpgl::PlotLine(double x1, double y1, double x2, double y2) {
  if (!Finite({x1, y1, x2, y2})) return 1;
  if (!ClipLine(&x1, &y1, &x2, &y2)) return 1;
  if (!PlotMoveTo(x1, y1)) return 0;
  return PlotLineTo(x2, y2);
}

int CRoHpgl::PlotRect(double x1, double y1, double x2, double y2) {
  const DPoint p[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  return PlotPoly(p, 4, 1);
}

int CRoHpgl::PlotPoly(const DPoint* points, int count, int closed) {
  if (!points || count < 2) return 1;
  for (int i = 0; i + 1 < count; ++i)
    if (!PlotLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y)) return 0;
  if (closed && !PlotLine(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y)) return 0;
  return 1;
}

int CRoHpgl::PlotCircle(double cx, double cy, double r) {
  if (!Finite({cx, cy, r})) return 1;
  const int R = TranslateLength(r);
  if (R <= 0) return 1;
  if (!ClipPoint(cx + r, cy) && !ClipPoint(cx - r, cy) && !ClipPoint(cx, cy + r) && !ClipPoint(cx, cy - r)) {
    if (!PlotMoveTo(cx, cy)) return 0;
    if (m_nPathState == 1) {
      if (!PlotOut("PM0;\n")) return 0;
      m_nPathState = 2;
    }
    if (m_bArcPitch) return PlotOut("CI%d,%.4lf;\n", R, GetArcPitch(r, 360.0));
    return PlotOut("CI%d;\n", R);
  }
  double runs[kMaxRuns][2];
  int n = 0;
  ClipArc(cx, cy, r, 0.0, 360.0, runs, &n);
  for (int i = 0; i < n; ++i)
    if (!PlotArc(cx, cy, r, runs[i][0], runs[i][1], 1)) return 0;
  return 1;
}

int CRoHpgl::PlotArc(double cx, double cy, double r, double start, double end, int ccw) {
  if (!Finite({cx, cy, r, start, end})) return 1;
  const int R = TranslateLength(r);
  if (R <= 0) return 1;
  const bool segments = m_dArcLimit > 0 && m_dScale * r >= m_dArcLimit;
  double a = ccw ? start : end, b = ccw ? end : start;
  roCalArcAngle360(&a, &b);
  double runs[kMaxRuns][2];
  int n = 0;
  ClipArc(cx, cy, r, a, b, runs, &n);
  for (int i = 0; i < n; ++i) {
    double sweep = runs[i][1] - runs[i][0];
    const double first = ccw ? runs[i][0] : runs[i][1];
    if (!ccw) sweep = -sweep;
    if (segments) {
      const double step =
          (m_dSegAngle >= 0.1 && m_dSegAngle <= 10.0) ? m_dSegAngle : GetArcPitch(r, std::fabs(sweep));
      const int k = std::max(3, int(std::min(std::trunc(std::fabs(sweep) / step), 1e6)));
      if (!PlotMoveTo(cx + r * cosd(first), cy + r * sind(first))) return 0;
      for (int t = 1; t <= k; ++t) {
        const double ang = first + t * (sweep / k);
        if (!PlotLineTo(cx + r * cosd(ang), cy + r * sind(ang))) return 0;
      }
      continue;
    }
    if (!PlotMoveTo(cx + r * cosd(first), cy + r * sind(first))) return 0;
    if (!PlotPenDown()) return 0;
    const int X = TranslateCoordX(cx), Y = TranslateCoordY(cy);
    const int ok = m_bArcPitch ? PlotOut("AA%d,%d,%.4lf,%.4lf;\n", X, Y, sweep, GetArcPitch(r, std::fabs(sweep)))
                               : PlotOut("AA%d,%d,%.4lf;\n", X, Y, sweep);
    if (!ok) return 0;
    m_curX = cx + r * cosd(first + sweep);
    m_curY = cy + r * sind(first + sweep);
  }
  return 1;
}

int CRoHpgl::PlotEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                         int ccw) {
  if (!Finite({cx, cy, rx, ry, rotation, start, end})) return 1;
  if (TranslateLength(rx) <= 0 || TranslateLength(ry) <= 0) return 1;
  double a = ccw ? start : end, b = ccw ? end : start;
  roCalArcAngle360(&a, &b);
  double sweep = b - a;
  if (!ccw) sweep = -sweep;
  const double step =
      (m_dSegAngle >= 0.1 && m_dSegAngle <= 10.0) ? m_dSegAngle : GetArcPitch(std::max(rx, ry), std::fabs(sweep));
  const int n = std::max(3, int(std::min(std::trunc(std::fabs(sweep) / step), 1e6)));
  const double cr = cosd(rotation), sr = sind(rotation);
  auto point = [&](double t) {
    const double ct = cosd(t), st = sind(t);
    return DPoint{cx + rx * ct * cr - ry * st * sr, cy + rx * ct * sr + ry * st * cr};
  };
  DPoint prev = point(start);
  for (int i = 1; i <= n; ++i) {
    const DPoint p = point(start + i * sweep / n);
    if (!PlotLine(prev.x, prev.y, p.x, p.y)) return 0;
    prev = p;
  }
  return 1;
}

int CRoHpgl::PlotFilled(int (CRoHpgl::*draw)(double, double, double), double x, double y, double r) {
  if (!BeginPath()) return 0;
  if (!(this->*draw)(x, y, r)) return 0;
  return EndPath(1);
}

int CRoHpgl::PlotMark(int type, double x, double y, double size) {
  if (!(size > 0) || !Finite({x, y, size}) || ClipPoint(x, y)) return 1;
  if (!PlotStyle(0, 0)) return 0;
  const double h = m_dMakerSize * size * 0.5;
  auto cross = [&] { return PlotLine(x - h, y + h, x + h, y - h) && PlotLine(x + h, y + h, x - h, y - h); };
  auto plus = [&](double k) { return PlotLine(x - k, y, x + k, y) && PlotLine(x, y + k, x, y - k); };
  auto square = [&] { return PlotRect(x - h, y - h, x + h, y + h); };
  const DPoint diamond[4] = {{x, y + h}, {x - h, y}, {x, y - h}, {x + h, y}};
  auto filled = [&](auto draw) { return BeginPath() && draw() && EndPath(1); };
  bool ok = true;
  switch (type) {
    case 0: ok = PlotMoveTo(x, y) && PlotPenDown(); break;
    case 1: ok = PlotFilled(&CRoHpgl::PlotCircle, x, y, h / 2); break;
    case 2: ok = plus(h); break;
    case 3: ok = PlotCircle(x, y, h); break;
    case 4: ok = PlotCircle(x, y, h) && PlotFilled(&CRoHpgl::PlotCircle, x, y, h / 2); break;
    case 5: ok = cross(); break;
    case 6: {
      const DPoint t[3] = {{x, y + h}, {x - h, y - h}, {x + h, y - h}};
      ok = PlotPoly(t, 3, 1);
      break;
    }
    case 7: {
      const double k = 0.9 * h;
      ok = PlotCircle(x, y, k) && plus(k);
      for (int i = 1; ok && i <= 9; ++i)
        ok = PlotArc(x, y, i * 0.1 * k, 0.0, 90.0, 1) && PlotArc(x, y, i * 0.1 * k, 180.0, 270.0, 1);
      break;
    }
    case 8: ok = PlotFilled(&CRoHpgl::PlotCircle, x, y, h); break;
    case 9: ok = PlotLine(x, y + h, x, y - h) && cross(); break;
    case 10: ok = square(); break;
    case 11: ok = filled(square); break;
    case 12: ok = square() && cross(); break;
    case 13: ok = PlotPoly(diamond, 4, 1); break;
    case 14: ok = filled([&] { return PlotPoly(diamond, 4, 1); }); break;
    case 15: ok = PlotPoly(diamond, 4, 1) && plus(h); break;
    default: break;
  }
  return ok ? 1 : 0;
}

// ---- tips ----

int CRoHpgl::GetPlotTip(int kind, int atEnd, double x, double y, double angle, double factor,
                        MarkData* out) const {
  if (!(factor > 0) || (kind & ~0xC0) == 0) return 0;
  DSize tip{m_tipSize.cx * factor, m_tipSize.cy * factor};
  double single = m_dSingleTipSize * factor;
  if (kind & 0x80) {
    const double s = TranslateLength(CRoView::GetFiexedTipSize());
    tip = DSize{s * cosd(15.0) * factor, s * sind(15.0) * factor};
    single = s / 2 * factor;
    kind &= ~0x80;
  }
  return CRoView::GetTipData(kind, atEnd, x, y, angle, m_bPathMode, &tip, single, out);
}

int CRoHpgl::PlotTip(int kind, int atEnd, double x, double y, double angle, double factor) {
  MarkData mark{};
  if (!GetPlotTip(kind, atEnd, x, y, angle, factor, &mark)) return 1;
  if (!PlotStyle(0, 0)) return 0;
  return PlotTipData(&mark);
}

int CRoHpgl::PlotTipData(const MarkData* mark) {
  using roViewSlot::ReadSlot;
  if (!mark) return 0;
  const int count = std::clamp(mark->count, 0, 8);
  for (int i = 0; i < count; ++i) {
    const unsigned char* b = mark->body[i].bytes;
    if (PlotShape(this, mark->kind[i], b)) continue;
    switch (mark->kind[i]) {
      case 6: {
        // A damaged head (more points than its slots hold) stops the walk.
        const int32_t n = ReadSlot<int32_t>(b);
        const int32_t slots = ReadSlot<int32_t>(b + 4);
        if (n < 0 || slots < 1 || i + slots > count || n > slots * 4 - 1) return 0;
        std::vector<DPoint> pts;
        roViewSlot::GatherInline(b, sizeof(DtElem), n, &pts);
        PlotPoly(pts.data(), n, (ReadSlot<uint16_t>(b + 8) & DTPOLY_CLOSED) ? 1 : 0);
        i += slots - 1;
        break;
      }
      case 7: return 0;
      default: break;
    }
  }
  return 1;
}

int CRoHpgl::PlotTipDataFunc(int, int kind, DtElem* slot, long data) {
  using roViewSlot::ReadSlot;
  CRoHpgl* self = reinterpret_cast<CRoHpgl*>(data);
  if (!self || !slot) return 0;
  if (PlotShape(self, kind, slot->bytes)) return 0;
  switch (kind) {
    case ROELEM_POINT: self->PlotMark(0, slot->point.x, slot->point.y, 1.0); break;
    case ROELEM_POLYLINE: {
      const DtPolyLine p = ReadSlot<DtPolyLine>(slot->bytes);
      self->PlotPoly(p.points, p.count, (p.flags & DTPOLY_CLOSED) ? 1 : 0);
      break;
    }
    case ROELEM_POLYLINE_HEAD: {
      const DtPolyLine_First& h = slot->first;
      std::vector<DPoint> pts;
      const int n = int(std::min<uint32_t>(h.count, h.slotCount > 0 ? h.slotCount * 4 - 1 : 0));
      roViewSlot::GatherInline(slot->bytes, sizeof(DtElem), n, &pts);
      self->PlotPoly(pts.data(), n, (h.flags & DTPOLY_CLOSED) ? 1 : 0);
      break;
    }
    default: break;
  }
  return 0;
}

int CRoHpgl::PlotTipData(const CRoElemArray* chain) {
  if (!chain) return 0;
  return chain->Loop(&CRoHpgl::PlotTipDataFunc, long(this)) >= 0 ? 1 : 0;
}
