// Geometric tolerance frames: construction, their block, reading back from the parts, splitting tolerance
// texts at modifier letters, the symbol shapes and the layout of frames, datum boxes and datum targets.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoDimGTolerance, CRoDimension)

namespace RoDimGTolerance_detail {

const DimKindLayout kGTol{90, 30, 0, DIMKIND_OLD_10, 20, 66, 84};
constexpr const char* kKeys = "MLSPTFE";
constexpr unsigned long kSkipped = 0x2000000 | DIMATTR_INVALID;

// The symbol shapes in cell units: kind (2 line, 4 arc, 0 end), then x1 y1 x2 y2 or cx cy r start end.
struct ShapeRec {
  double kind, a, b, c, d, e;
};
const ShapeRec kShapes[] = {
    {2, 0.1, 0, 0.9, 0, 0},  // 0 straightness
    {0, 0, 0, 0, 0, 0},
    {2, 0.3, 0.25, 0.9, 0.25, 0},  // 1 flatness
    {2, 0.9, 0.25, 0.7, -0.25, 0},
    {2, 0.7, -0.25, 0.1, -0.25, 0},
    {2, 0.1, -0.25, 0.3, 0.25, 0},
    {0, 0, 0, 0, 0, 0},
    {4, 0.5, 0, 0.35, 0, 360},  // 2 circularity
    {0, 0, 0, 0, 0, 0},
    {2, 0.1, -0.4, 0.46, 0.4, 0},  // 3 cylindricity
    {2, 0.54, -0.4, 0.9, 0.4, 0},
    {4, 0.5, 0, 0.2, 0, 360},
    {0, 0, 0, 0, 0, 0},
    {4, 0.5, -0.15, 0.35, 0, 180},  // 4 profile of a line
    {0, 0, 0, 0, 0, 0},
    {2, 0.15, -0.15, 0.85, -0.15, 0},  // 5 profile of a surface
    {4, 0.5, -0.15, 0.35, 0, 180},
    {0, 0, 0, 0, 0, 0},
    {2, 0.4, 0.4, 0.1, -0.4, 0},  // 6 parallelism
    {2, 0.8, 0.4, 0.5, -0.4, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 0.5, 0.3, 0.5, -0.3, 0},  // 7 perpendicularity
    {2, 0.2, -0.3, 0.8, -0.3, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 0.8, 0.3, 0.2, -0.3, 0},  // 8 angularity
    {2, 0.2, -0.3, 0.8, -0.3, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 0.5, 0.3, 0.5, -0.3, 0},  // 9 position
    {2, 0.2, 0, 0.8, 0, 0},
    {4, 0.5, 0, 0.2, 0, 360},
    {0, 0, 0, 0, 0, 0},
    {4, 0.5, 0, 0.35, 0, 360},  // 10 concentricity
    {4, 0.5, 0, 0.2, 0, 360},
    {0, 0, 0, 0, 0, 0},
    {2, 0.3, 0.25, 0.7, 0.25, 0},  // 11 symmetry
    {2, 0.1, 0, 0.9, 0, 0},
    {2, 0.3, -0.25, 0.7, -0.25, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 0.6, 0.3, 0.4, -0.3, 0},  // 12 circular run-out
    {2, 0.6, 0.3, 0.43, 0.05, 0},
    {2, 0.6, 0.3, 0.58, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {2, 0.4, 0.3, 0.2, -0.3, 0},  // 13 total run-out
    {2, 0.4, 0.3, 0.23, 0.05, 0},
    {2, 0.4, 0.3, 0.38, 0, 0},
    {2, 0.8, 0.3, 0.6, -0.3, 0},
    {2, 0.8, 0.3, 0.63, 0.05, 0},
    {2, 0.8, 0.3, 0.78, 0, 0},
    {2, 0.2, -0.3, 0.6, -0.3, 0},
    {0, 0, 0, 0, 0, 0},
};
constexpr int kShapeFirst[14] = {0, 2, 7, 9, 13, 15, 18, 21, 24, 27, 31, 34, 38, 42};

bool IsLead(char c) { return IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) != 0; }

bool IsKey(char c) { return c != 0 && std::strchr(kKeys, c) != nullptr; }

}  // namespace RoDimGTolerance_detail

using namespace RoDimGTolerance_detail;

// Construction -------------------------------------------------------------------

CRoDimGTolerance::CRoDimGTolerance() {
  Defaults();
  m_base = m_dir = DPoint{0.0, 0.0};
}

CRoDimGTolerance::CRoDimGTolerance(CRoFig* pFig) : CRoDimension(pFig) {
  Defaults();
  m_base = m_dir = DPoint{0.0, 0.0};
}

CRoDimGTolerance::CRoDimGTolerance(const CRoDimGTolerance& other) : CRoDimension(other.GetFig()) {
  Defaults();
  *this = other;
}

CRoDimGTolerance& CRoDimGTolerance::operator=(const CRoDimGTolerance& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  CopyOwn(other);
  return *this;
}

CRoDimGTolerance::~CRoDimGTolerance() { ClearFrame(); }

void CRoDimGTolerance::ClearFrame() {
  delete m_pFrame;
  m_pFrame = nullptr;
}

void CRoDimGTolerance::Defaults() {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode("GTol");
  m_tolerance.Empty();
  m_datums.RemoveAll();
  m_nType = 0;
  m_dTriangleAngle = 0.0;
  m_bTriangle = 0;
  ClearFrame();
}

// The direction point is not copied: a make or a read sets it again.
void CRoDimGTolerance::CopyOwn(const CRoDimGTolerance& other) {
  m_base = other.m_base;
  m_nType = other.m_nType;
  m_tolerance = other.m_tolerance;
  m_datums.RemoveAll();
  for (INT_PTR i = 0; i < other.m_datums.GetSize(); ++i) m_datums.Add(other.m_datums[i]);
  ClearFrame();
  if (other.m_pFrame != nullptr) m_pFrame = new (std::nothrow) CDRect(*other.m_pFrame);
  m_dTriangleAngle = other.m_dTriangleAngle;
  m_bTriangle = other.m_bTriangle;
}

CRoDimEntity* CRoDimGTolerance::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimGTolerance(*this);
}

void CRoDimGTolerance::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  Defaults();
}

// Block ---------------------------------------------------------------------------

int CRoDimGTolerance::GetGTolAttr(DimGTolAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  dimkind::FillHead(*this, kGTol, reinterpret_cast<uint8_t*>(pOut));
  pOut->Type = m_nType;
  return 1;
}

int CRoDimGTolerance::SetGTolAttr(const DimGTolAttr& in) {
  const auto* block = reinterpret_cast<const uint8_t*>(&in);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, kGTol, block, &di)) SetDimInfo(&di);
  m_nType = in.Type;
  return 1;
}

int CRoDimGTolerance::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimGToleranceProc));
  return dimkind::ReadKindBlock<CRoDimGToleranceProc, DimGTolAttr>(
      proc, m_pRec, [this](const DimGTolAttr& a) { return SetGTolAttr(a); });
}

int CRoDimGTolerance::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimGToleranceProc));
  return dimkind::WriteKindBlock<DimGTolAttr>(proc, m_pRec, ProcName(), [this](DimGTolAttr* a) { GetGTolAttr(a); });
}

// Reading -------------------------------------------------------------------------

int CRoDimGTolerance::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  if (!dimkind::IsKindNode(*m_pRec, "GTol")) {
    RemoveAllEnt();
    *m_pRec = CRoDtbRecord();
    return -1;
  }
  return r;
}

int CRoDimGTolerance::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  // A frame read again starts from no texts: they exist only as its text parts.
  m_tolerance.Empty();
  m_datums.RemoveAll();
  std::vector<CString> pieces[4];
  CDtPolyLine lead;
  bool haveMark = false, haveText = false;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || (p->GetDimAttr() & kSkipped)) continue;
    auto* mark = dynamic_cast<CRoDimMarkEnt*>(p);
    if (mark != nullptr && !haveMark) {
      m_base = mark->GetBasePoint();
      m_dir = mark->GetDirPoint();
      haveMark = true;
    }
    if (auto* text = dynamic_cast<CRoDimMarkText*>(p)) {
      DimInfo di;
      if (!haveText && text->RefDtbRecord()->IsCharType() && GetDimInfo(&di)) {
        DPoint at;
        int style = 0;
        text->RefDtbRecord()->GetDtChar(&at, &di.CharInfo, &style);
        di.reserved56 = static_cast<uint16_t>(style);
        DimTextAttr ta;
        if (text->GetTextAttr(&ta)) {
          di.Fpunder = ta.Fpunder;
          di.DigitsZero = ta.DigitsZero;
        }
        SetDimInfo(&di);
      }
      haveText = true;
      const int id = text->GetID();
      if (id >= 100 && id < 500) {
        std::vector<CString>& list = pieces[id / 100 - 1];
        const size_t at = static_cast<size_t>(id % 100);
        if (list.size() < at + 1) list.resize(at + 1);
        list[at] = text->GetText(nullptr, nullptr, nullptr, nullptr);
      }
    }
    if ((p->GetDimAttr() & DIMATTR_LEADER) != 0) {
      if (mark != nullptr) {
        m_base = mark->GetBasePoint();
        m_dir = mark->GetDirPoint();
      }
      CDtPolyLine pl;
      if (p->GetPolyLine(&pl)) lead = pl;
    }
  }
  if (lead.GetCount() >= 1 && pieces[0].empty()) {
    DPoint first;
    lead.GetPoint(0, &first);
    int touching = 0;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr && touching < 2;) {
      auto* m = dynamic_cast<CRoDimMarkEnt*>(GetEntNext(pos));
      DPoint a, b;
      if (m == nullptr || (m->GetDimAttr() & kSkipped) || !m->GetLine(&a, &b)) continue;
      const double t = roCalErrDistGet();
      if (std::hypot(a.x - first.x, a.y - first.y) >= t && std::hypot(b.x - first.x, b.y - first.y) >= t) continue;
      if (++touching == 1) {
        const DPoint d{m->GetDirPoint().x - m->GetBasePoint().x, m->GetDirPoint().y - m->GetBasePoint().y};
        m_dTriangleAngle = atan2d(d.y, d.x);
      } else {
        m_bTriangle = 1;
      }
    }
  }
  for (const CString& s : pieces[0]) m_tolerance += s;
  for (int k = 1; k < 4; ++k) {
    CString joined;
    for (const CString& s : pieces[k]) joined += s;
    if (joined.IsEmpty()) break;
    m_datums.Add(joined);
  }
  return 0;
}

// Setters -------------------------------------------------------------------------

int CRoDimGTolerance::SetType(int nType) {
  if (nType < 0 || nType > GTOL_TYPE_TARGET) return 0;
  m_nType = nType;
  return 1;
}

int CRoDimGTolerance::SetTolerance(const char* pszText) {
  m_tolerance.Empty();
  if (pszText != nullptr) m_tolerance = pszText;
  return m_tolerance.IsEmpty() ? 0 : 1;
}

int CRoDimGTolerance::SetDatum(const char* d1, const char* d2, const char* d3) {
  m_datums.RemoveAll();
  for (const char* d : {d1, d2, d3}) {
    if (d == nullptr || *d == 0) break;
    m_datums.Add(d);
  }
  return 1;
}

// Texts ---------------------------------------------------------------------------

int CRoDimGTolerance::DivString(const CString& text, CStringArray* pOut) {
  std::string s(text.GetString() != nullptr ? text.GetString() : "");
  const char* phi = CRoLocalResource::ToString(HalcorDLL, 5011);
  const std::string marker = std::string("S") + (phi != nullptr ? phi : "");
  const std::string escaped("S\x1b\x40");
  std::vector<std::string> pieces;
  size_t k = 0;
  while (!s.empty()) {
    size_t p = std::string::npos;
    for (size_t i = k; i < s.size();) {
      if (IsLead(s[i]) && i + 1 < s.size()) {
        i += 2;
        continue;
      }
      if (IsKey(s[i])) {
        p = i;
        break;
      }
      ++i;
    }
    if (p == std::string::npos) {
      pieces.push_back(s);
      break;
    }
    if (s[p] == 'S' && p + 1 < s.size() &&
        ((marker.size() > 1 && s.compare(p, marker.size(), marker) == 0) ||
         s.compare(p, escaped.size(), escaped) == 0)) {
      k = p + 1;  // an "S" of a spherical diameter is text
      continue;
    }
    if (p > 0) pieces.push_back(s.substr(0, p));
    pieces.push_back(s.substr(p, 1));
    s.erase(0, p + 1);
    k = 0;
  }
  if (pOut != nullptr) {
    pOut->RemoveAll();
    for (const std::string& piece : pieces) pOut->Add(piece.c_str());
  }
  return static_cast<int>(pieces.size());
}

int CRoDimGTolerance::GetTextRect(const char* pszText, DRect* pOut) const {
  auto* self = const_cast<CRoDimGTolerance*>(this);
  DimInfo di;
  if (!self->GetDimInfo(&di)) return 0;
  ChrInfo info = di.CharInfo;
  info.Slope = 0.0;
  info.Attr.Hbase = 1;
  info.Attr.Vbase = 1;
  info.Height /= m_scale.y;
  info.LineSpace /= m_scale.y;
  info.Width /= m_scale.x;
  info.Space /= m_scale.x;
  const char* text = (pszText != nullptr && *pszText != 0) ? pszText : "W";
  CRoRecVFont font(m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr);
  const DPoint origin{0.0, 0.0};
  if (!font.ToVfParam(&origin, &info, text)) return 0;
  double factor = 0.0;
  if (m_pFig != nullptr && m_pFig->GetViewCtrl() != nullptr) {
    const int n = m_pFig->GetViewCtrl()->DrawGetView();
    factor = m_pFig->GetViewCtrl()->GetFactor(n < 0 ? 0 : n);
  }
  if (!font.MakeData(font.RefVfParam(), factor, 0)) return 0;
  DRect r{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  double angle = 0.0;
  if (!font.GetArea(&r, &angle) || r.minX > r.maxX || r.minY > r.maxY) return 0;
  if (pOut == nullptr) return 0;
  *pOut = r;
  return 1;
}

// Symbols -------------------------------------------------------------------------

void CRoDimGTolerance::TakeScale(const DPoint* pScale) {
  if (pScale != nullptr) m_scale = *pScale;
  if (m_scale.x <= 0.0) m_scale.x = 1.0;
  if (m_scale.y <= 0.0) m_scale.y = 1.0;
}

double CRoDimGTolerance::CellSize(const DimInfo& di) {
  return std::fmax(di.CharInfo.Height, di.CharInfo.Width) * 10.0 / 6.0;
}

int CRoDimGTolerance::MakeTolElem(int nType, const DRect& cell, CArray<DtElement, DtElement>& out,
                                  const DPoint* pScale) {
  TakeScale(pScale);
  if (static_cast<unsigned>(nType) > 13u) return 0;
  const double w = cell.maxX - cell.minX, v = cell.maxY - cell.minY;
  const double left = cell.minX, ymid = cell.minY + v / 2.0;
  for (const ShapeRec* r = &kShapes[kShapeFirst[nType]]; r->kind != 0; ++r) {
    DtElement e{};
    if (r->kind == 2) {
      roSetElementBody(&e, ROELEM_LINE, DtLine{{left + r->a * w, ymid + r->b * v}, {left + r->c * w, ymid + r->d * v}});
    } else if (r->kind == 4) {
      const uint16_t flags = (r->e - r->d == 360.0) ? DTARC_FULL : 0;
      roSetElementBody(&e, ROELEM_ARC, DtArc{{left + r->a * w, ymid + r->b * v}, r->c * w, r->d, r->e, flags});
    } else {
      continue;
    }
    out.Add(e);
  }
  return static_cast<int>(out.GetSize());
}

// Parts ---------------------------------------------------------------------------

int CRoDimGTolerance::AddMark(CRoDimMarkEnt* pMark, bool bKeepTips) {
  if (!bKeepTips) pMark->SetTip(0, 0);
  pMark->RefDtbRecord()->ConditionON(GTOL_COND_PART);
  pMark->SetAttrPoints(m_base, m_dir);
  if (AddEntTail(pMark, 1) == nullptr) {
    delete pMark;
    return 0;
  }
  return 1;
}

int CRoDimGTolerance::AddMarkLine(const DPoint& a, const DPoint& b) {
  auto* m = new CRoDimMarkEnt(m_pFig);
  m->SetParent(this);
  m->SetLine(a, b, DIMATTR_MARK);
  return AddMark(m);
}

int CRoDimGTolerance::AddText(const DPoint& at, const CString& s, unsigned char vbase, int nID, const DimInfo& di) {
  auto* t = new CRoDimMarkText(m_pFig);
  t->SetParent(this);
  const CString str = t->MakeDimString(s.GetString(), nullptr, nullptr);
  t->SetText(at, 1, vbase, 0.0, str.GetString(), DIMATTR_TEXT);
  t->SetBasePoint(m_base);
  t->SetID(nID);
  if (AddEntTail(t, 1) == nullptr) {
    delete t;
    return 0;
  }
  CRoCharStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetCharStyleCtrl() : nullptr;
  if (styles != nullptr) {
    CRoCharStyle* st = styles->GetStyle(static_cast<WORD>(di.reserved56));
    if (st == nullptr || !st->IsUseLineDist()) {
      DPoint p;
      ChrInfo info;
      int style = 0;
      t->RefDtbRecord()->GetDtChar(&p, &info, &style);
      info.LineSpace = 0.0;
      t->RefDtbRecord()->SetDtChar(&p, &info, style);
    }
  }
  return 1;
}

int CRoDimGTolerance::LayPieces(const CString& text, int nFirstID, double y, double W, double* pX, const DimInfo& di) {
  CStringArray pieces;
  DivString(text, &pieces);
  DPoint t{*pX, y};
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    const CString& piece = pieces[i];
    DRect r{};
    const double m = GetTextRect(piece.GetString(), &r) ? (r.maxX - r.minX) + 0.2 * W : 0.0;
    const double s = std::fmax(W, m);
    *pX += s;
    t.x += s / 2.0;
    if (!AddText(t, piece, 1, nFirstID + static_cast<int>(i), di)) return 0;
    if (piece.GetLength() == 1 && IsKey(piece.GetString()[0])) {
      auto* c = new CRoDimMarkEnt(m_pFig);
      c->SetParent(this);
      c->SetCircle(t, 0.4 * W, DIMATTR_MARK);
      if (!AddMark(c)) return 0;
    }
    t.x += s / 2.0;
  }
  return 1;
}

int CRoDimGTolerance::MakeDimension(int nType, const DPoint& P, const DPoint* pScale) {
  RemoveAllEnt();
  ClearFrame();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  if (nType < 0 || nType > GTOL_TYPE_TARGET) return 0;
  m_nType = nType;
  TakeScale(pScale);
  if (nType == GTOL_TYPE_DATUM) return MakeDatum(P);
  if (nType == GTOL_TYPE_TARGET) return MakeDatumTarget(P);
  const double H = CellSize(di), W = H / m_scale.x, V = H / m_scale.y;
  m_base = P;
  m_dir = DPoint{P.x + H, P.y};
  const double left = P.x, right = P.x + W, bottom = P.y - V / 2.0, top = P.y + V / 2.0;
  if (!AddMarkLine({left, bottom}, {left, top}) || !AddMarkLine({left, top}, {right, top}) ||
      !AddMarkLine({right, top}, {right, bottom}) || !AddMarkLine({right, bottom}, {left, bottom}))
    return 0;
  CArray<DtElement, DtElement> elems;
  if (MakeTolElem(nType, DRect{left, bottom, right, top}, elems, nullptr) <= 0) return 0;
  for (INT_PTR i = 0; i < elems.GetSize(); ++i) {
    const DtElement& e = elems[i];
    if (e.kind != ROELEM_LINE && e.kind != ROELEM_ARC) continue;
    auto* m = new CRoDimMarkEnt(m_pFig);
    m->SetParent(this);
    if (e.kind == ROELEM_LINE) {
      const DtLine l = roElementBody<DtLine>(e);
      m->SetLine(&l, DIMATTR_MARK);
    } else {
      const DtArc a = roElementBody<DtArc>(e);
      m->SetArc(&a, DIMATTR_MARK);
    }
    if (!AddMark(m)) return 0;
  }
  if (m_tolerance.IsEmpty()) return 0;
  double X = right;
  if (!LayPieces(m_tolerance, 100, P.y, W, &X, di)) return 0;
  if (!AddMarkLine({right, top}, {X, top}) || !AddMarkLine({X, top}, {X, bottom}) ||
      !AddMarkLine({X, bottom}, {right, bottom}))
    return 0;
  for (INT_PTR k = 0; k < m_datums.GetSize() && k < 3; ++k) {
    if (m_datums[k].IsEmpty()) break;
    const double L = X;
    if (!LayPieces(m_datums[k], 200 + 100 * static_cast<int>(k), P.y, W, &X, di)) return 0;
    if (!AddMarkLine({L, top}, {X, top}) || !AddMarkLine({X, top}, {X, bottom}) ||
        !AddMarkLine({X, bottom}, {L, bottom}))
      return 0;
  }
  m_pFrame = new (std::nothrow) CDRect(top, bottom, left, X);
  return 1;
}

int CRoDimGTolerance::MakeDatum(const DPoint& P) {
  RemoveAllEnt();
  ClearFrame();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  const double H = CellSize(di), W = H / m_scale.x, V = H / m_scale.y;
  m_base = P;
  m_dir = DPoint{P.x + H, P.y};
  const double left = P.x, bottom = P.y - V / 2.0, top = P.y + V / 2.0;
  const CString s = m_datums.GetSize() > 0 ? m_datums[0] : CString();
  if (s.IsEmpty()) return 0;
  DRect r{};
  const double m = GetTextRect(s.GetString(), &r) ? r.maxX - r.minX : 0.0;
  const double b = std::fmax(W, m), right = P.x + b;
  if (!AddText(DPoint{P.x + b / 2.0, P.y}, s, 1, 200, di)) return 0;
  if (!AddMarkLine({left, bottom}, {left, top}) || !AddMarkLine({left, top}, {right, top}) ||
      !AddMarkLine({right, top}, {right, bottom}) || !AddMarkLine({right, bottom}, {left, bottom}))
    return 0;
  m_pFrame = new (std::nothrow) CDRect(top, bottom, left, right);
  return 1;
}

int CRoDimGTolerance::MakeDatumTarget(const DPoint& P) {
  RemoveAllEnt();
  ClearFrame();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  const double H = CellSize(di), W = H / m_scale.x;
  m_base = P;
  m_dir = DPoint{P.x + H, P.y};
  const CString s1 = m_datums.GetSize() > 0 ? m_datums[0] : CString();
  if (s1.IsEmpty()) return 0;
  DRect r{};
  const double sample = GetTextRect("AAAA", &r) ? r.maxX - r.minX : 0.0;
  const double R = std::fmax(W, sample) / 2.0;
  if (!AddText(P, s1, 2, 200, di)) return 0;
  if (m_datums.GetSize() == 2 && !m_datums[1].IsEmpty() && !AddText(P, m_datums[1], 0, 300, di)) return 0;
  auto* c = new CRoDimMarkEnt(m_pFig);
  c->SetParent(this);
  c->SetCircle(P, R, DIMATTR_MARK);
  if (!AddMark(c, true)) return 0;
  if (!AddMarkLine({P.x - R, P.y}, {P.x + R, P.y})) return 0;
  // Width 0, right value the radius: what the leader forms take the circle from.
  m_pFrame = new (std::nothrow) CDRect(0.0, 0.0, R, R);
  return 1;
}
