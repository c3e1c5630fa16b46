// Radius dimension: construction, its block, transforms and the three ways of building it.
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoDimRadius, CRoDimension)

namespace RoDimRadius_detail {

const DimKindLayout kRadius{86, 30, DIMRADIUS_VERSION_LEADER3, 1, 20, 62, 84};

bool RadOnSegment(const DPoint& a, const DPoint& b, const DPoint& p) {
  const double t = dimgeom::Tol();
  const double len = dimgeom::Dist(a, b);
  if (len < t) return dimgeom::Dist(a, p) < t;
  const double cross = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
  if (std::fabs(cross) >= t) return false;
  const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len;
  return along > -t && along < len + t;
}

}  // namespace RoDimRadius_detail

using namespace RoDimRadius_detail;

// Construction -------------------------------------------------------------------

CRoDimRadius::CRoDimRadius() { Defaults(); }

CRoDimRadius::CRoDimRadius(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimRadius::CRoDimRadius(const CRoDimRadius& other) : CRoDimension(other.GetFig()) {
  Defaults();
  *this = other;
}

CRoDimRadius& CRoDimRadius::operator=(const CRoDimRadius& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  CopyOwn(other);
  return *this;
}

CRoDimRadius::~CRoDimRadius() {
  delete m_pTarget;
  m_pTarget = nullptr;
}

void CRoDimRadius::CopyOwn(const CRoDimRadius& other) {
  m_bRadLine = other.m_bRadLine;
  m_drawPoint = other.m_drawPoint;
  m_bLineArrow = other.m_bLineArrow;
  if (m_pTarget == nullptr) m_pTarget = new CRoDtbRecord;
  *m_pTarget = *other.m_pTarget;
}

void CRoDimRadius::Defaults() {
  m_bRadLine = 0;
  m_bLineArrow = 0;
  m_drawPoint = DPoint{0.0, 0.0};
  if (m_pTarget == nullptr)
    m_pTarget = new CRoDtbRecord;
  else
    *m_pTarget = CRoDtbRecord();
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode(IsDiameter() ? "Diameter" : "Radius");
}

CRoDimEntity* CRoDimRadius::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimRadius(*this);
}

void CRoDimRadius::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  Defaults();
}

// Block ---------------------------------------------------------------------------

int CRoDimRadius::GetRadiusAttr(DimRadiusAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  if (!dimkind::FillHead(*this, kRadius, reinterpret_cast<uint8_t*>(pAttr))) return 1;
  // A live polyline leader gives the block its own version.
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_LEADER3) && p->IsValid(1 | 2)) pAttr->Version = 31;
  }
  return 1;
}

int CRoDimRadius::SetRadiusAttr(const DimRadiusAttr& a) {
  const auto* block = reinterpret_cast<const uint8_t*>(&a);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, kRadius, block, &di)) SetDimInfo(&di);
  return 1;
}

int CRoDimRadius::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimRadiusProc));
  return dimkind::ReadKindBlock<CRoDimRadiusProc, DimRadiusAttr>(
      proc, m_pRec, [this](const DimRadiusAttr& a) { return SetRadiusAttr(a); });
}

int CRoDimRadius::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimRadiusProc));
  return dimkind::WriteKindBlock<DimRadiusAttr>(proc, m_pRec, ProcName(),
                                                [this](DimRadiusAttr* a) { GetRadiusAttr(a); });
}

// Target --------------------------------------------------------------------------

int CRoDimRadius::SetTarget(const DtArc* pArc) {
  if (pArc == nullptr) return 0;
  *m_pTarget = CRoDtbRecord();
  m_pTarget->SetDtArc(pArc);
  return 1;
}

int CRoDimRadius::SetTarget(CRoDtbRecord& rec) {
  if (!(rec.GetEtype() & DTB_ETYPE_ARC)) return 0;
  *m_pTarget = rec;
  return 1;
}

int CRoDimRadius::ArcTarget(DtArc* pArc) const {
  return (m_pTarget->GetEtype() & DTB_ETYPE_ARC) && m_pTarget->GetDtArc(pArc) ? 1 : 0;
}

int CRoDimRadius::GetTarget(DtArc* pArc) const {
  if (pArc == nullptr) return 0;
  DtArc a;
  if (ArcTarget(&a)) *pArc = a;
  return 1;
}

// Transforms ----------------------------------------------------------------------

int CRoDimRadius::Move(double dx, double dy) {
  DtArc a;
  if (!ArcTarget(&a)) return 0;
  a.center.x += dx;
  a.center.y += dy;
  m_pTarget->SetDtArc(&a);
  m_drawPoint.x += dx;
  m_drawPoint.y += dy;
  return CRoDimension::Move(dx, dy);
}

int CRoDimRadius::Rotate(const DPoint& center, double dDegrees) {
  DtArc a;
  if (!ArcTarget(&a)) return 0;
  roRoteDtArc(&center, dDegrees, &a);
  m_pTarget->SetDtArc(&a);
  roRoteDtPoint(&center, dDegrees, &m_drawPoint);
  return CRoDimension::Rotate(center, dDegrees);
}

int CRoDimRadius::Mirror(const DPoint& p1, const DPoint& p2) {
  DtArc a;
  if (!ArcTarget(&a)) return 0;
  const DtLine axis{p1, p2};
  roMirrDtArc(&axis, &a);
  m_pTarget->SetDtArc(&a);
  DPoint m = m_drawPoint;
  roCalVmpnt(&axis, &m_drawPoint, &m);
  m_drawPoint = m;
  return CRoDimension::Mirror(p1, p2);
}

int CRoDimRadius::Zoom(const DPoint& center, double sx, double sy) {
  DtArc a;
  if (!ArcTarget(&a) || sx == 0.0 || sy == 0.0) return 0;
  const DPoint f{sx, sy};
  roZoomDtArc(&center, &f, &a);
  m_pTarget->SetDtArc(&a);
  roZoomDtPoint(&center, &f, &m_drawPoint);
  return CRoDimension::Zoom(center, sx, sy);
}

// Building steps ------------------------------------------------------------------

CRoDimEntity* CRoDimRadius::ReusePart(unsigned long dwBits, int bTipArrow, bool* pNew) {
  *pNew = false;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) {
      m_list.RemoveAt(here);
      continue;
    }
    if ((p->GetDimAttr() & dwBits) == dwBits) return p;
  }
  *pNew = true;
  CRoDimEntity* p = bTipArrow ? static_cast<CRoDimEntity*>(new CRoDimTipArrow(m_pFig)) : new CRoDimEntity(m_pFig);
  p->SetParent(this);
  return p;
}

int CRoDimRadius::ArcPoint(const DPoint& q, DPoint* pOut, bool* pOpposite, double* pAngle) const {
  DtArc arc;
  if (!ArcTarget(&arc)) return 0;
  const DPoint& c = arc.center;
  const double a = dimgeom::Dist(c, q) < 1e-6 ? 0.0 : dimgeom::Dir(c, q);
  if (pAngle != nullptr) *pAngle = a;
  for (int side = 0; side < 2; ++side) {
    const double d = (side ? -2.0 : 2.0) * arc.radius;
    const DtLine seg{c, DPoint{c.x + d * cosd(a), c.y + d * sind(a)}};
    DPoint pts[2];
    int n = 0;
    roCalInslc(&seg, &arc, pts, &n);
    if (n > 0) {
      *pOut = pts[0];
      *pOpposite = side != 0;
      return 1;
    }
  }
  return 0;
}

int CRoDimRadius::MakeRadLine(const DPoint& q) {
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  DPoint p;
  bool opposite = false;
  if (!ArcPoint(q, &p, &opposite, nullptr)) return 0;
  bool isNew = false;
  CRoDimEntity* d = ReusePart(DIMATTR_DIMLINE, 1, &isNew);
  d->SetLine(arc.center, p, DIMATTR_DIMLINE);
  d->SetTip(0, di.LineAttr.endTip);
  d->SetInvisible(m_bRadLine == 0 || opposite);
  d->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  d->SetModifiedFlag(1, 0);
  if (isNew && AddEntTail(d, 1) == nullptr) {
    delete d;
    return 0;
  }
  return 1;
}

int CRoDimRadius::MakeLeadLine(const DPoint& q) {
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  DPoint p;
  bool opposite = false;
  if (!ArcPoint(q, &p, &opposite, nullptr)) return 0;
  bool isNew = false;
  CRoDimEntity* l = ReusePart(DIMATTR_LEADER, 1, &isNew);
  l->SetLine(p, q, DIMATTR_LEADER);
  l->SetTip(di.LineAttr.startTip, 0);
  l->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  l->SetModifiedFlag(1, 0);
  if (isNew && AddEntTail(l, 1) == nullptr) {
    delete l;
    return 0;
  }
  return 1;
}

int CRoDimRadius::MakeLeadLine2(const DPoint& q) {
  DtArc arc;
  if (!ArcTarget(&arc)) return 0;
  CRoDimEntity* lead = FindLeader();
  DPoint s, b;
  if (lead == nullptr || !lead->GetLine(&s, &b)) return 0;
  DPoint e{q.x, b.y};
  if (ZERO(dimgeom::Dist(e, b))) {
    DimInfo di;
    if (!GetDimInfo(&di)) return 0;
    e = DPoint{b.x + di.CharInfo.Width / GetScale()->x, b.y};
  }
  bool isNew = false;
  CRoDimEntity* sh = ReusePart(DIMATTR_LEADER2, 0, &isNew);
  sh->SetLine(b, e, DIMATTR_LEADER2 | DIMATTR_TEXTCARRIER);
  sh->SetTip(0, 0);
  sh->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  sh->SetModifiedFlag(1, 0);
  if (!isNew) return 1;
  if (AddEntTail(sh, 1) == nullptr) {
    delete sh;
    return 0;
  }
  return 1;
}

// Texts ---------------------------------------------------------------------------

int CRoDimRadius::TextAngleMode() const {
  DimInfo* pInfo = const_cast<CRoDimRadius*>(this)->GetDimInfo();
  return (pInfo != nullptr && (pInfo->Attr & 0x2000)) ? 1 : 0;
}

CString CRoDimRadius::TextString(CRoDimText* pText, double dValue, const char* pszPrefix, CRoDimParamText* pParam) {
  CString prefix = pszPrefix, suffix;
  if (pParam != nullptr) {
    prefix = pParam->GetPrefix();
    suffix = pParam->GetSuffix();
  }
  if (pParam != nullptr && pParam->IsValidDimValue()) {
    if (pParam->IsValidDimScale()) pText->SetDimScale(pParam->GetDimScale());
    DSize v{};
    pParam->GetDimValue(&v);
    return pText->MakeDimString(v.cx, v.cy, prefix.GetString(), suffix.GetString());
  }
  if (pParam != nullptr && pParam->IsValid())
    return pText->MakeDimString(pParam->GetText().GetString(), prefix.GetString(), suffix.GetString());
  return pText->MakeDimString(dValue, 0.0, prefix.GetString(), suffix.GetString());
}

CRoDimText* CRoDimRadius::PlaceText(const DPoint& at, unsigned char hbase, double angle, double dValue,
                                    const char* pszPrefix, CRoDimParamText* pParam) {
  bool isNew = false;
  CRoDimEntity* e = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr && e == nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_TEXT) && dynamic_cast<CRoDimText*>(p) != nullptr) e = p;
  }
  if (e == nullptr) {
    e = new CRoDimText(m_pFig);
    e->SetParent(this);
    isNew = true;
  }
  auto* t = static_cast<CRoDimText*>(e);
  const CString str = TextString(t, dValue, pszPrefix, pParam);
  t->SetText(at, hbase, 0, angle, str.GetString(), DIMATTR_TEXT);
  t->SetModifiedFlag(1, 0);
  if (isNew && AddEntTail(t, 1) == nullptr) {
    delete t;
    return nullptr;
  }
  return t;
}

double CRoDimRadius::TextWidth(CRoDimEntity* pText) {
  if (pText == nullptr) return 0.0;
  DRect r{};
  if (!pText->GetTextRect(&r, nullptr, m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr)) return 0.0;
  return r.maxX - r.minX;
}

void CRoDimRadius::Lengthen(CRoDimEntity* pCarrier, CRoDimText* pText) {
  DPoint s, e;
  if (pCarrier == nullptr || pText == nullptr || !pCarrier->GetLine(&s, &e)) return;
  DRect r{};
  if (!GetTextRect(&r, nullptr, m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr)) return;
  const double w = r.maxX - r.minX, d = dimgeom::Dist(s, e);
  if (ZERO(w - d) || d >= w) return;
  const double a = dimgeom::Dir(s, e);
  e = dimgeom::Along(s, a, w);
  pCarrier->SetLine(s, e, 0);
  pCarrier->SetModifiedFlag(1, 0);
  DPoint at;
  unsigned char hb = 0, vb = 0;
  double ang = 0;
  const CString str = pText->GetText(&at, &hb, &vb, &ang);
  pText->SetText(e, hb, vb, ang, str.GetString(), 0);
}

int CRoDimRadius::TextOnCarrier(CRoDimEntity* pCarrier, double dValue, const char* pszPrefix, CRoDimParamText* pParam,
                                int bLengthen) {
  DPoint s, e;
  if (pCarrier == nullptr || !pCarrier->GetLine(&s, &e)) return 0;
  const double a = dimgeom::Dir(s, e);
  const double th = GetTextAngle(TextAngleMode(), a, nullptr);
  const double diff = th - a;
  const unsigned char hb = (ZERO(diff) || ZERO(360.0 - std::fabs(diff))) ? 2 : 0;
  CRoDimText* t = PlaceText(e, hb, th, dValue, pszPrefix, pParam);
  if (t == nullptr) return 0;
  if (bLengthen) Lengthen(pCarrier, t);
  return 1;
}

// Builders ------------------------------------------------------------------------

int CRoDimRadius::MakeDimension(const DPoint& pick, const DPoint* pScale, CRoDimParamText* pParam) {
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  if (!MakeRadLine(pick)) return 0;
  CRoDimEntity* d = FindDimensionLine();
  DPoint c, p;
  if (d == nullptr || !d->GetLine(&c, &p)) return 0;
  CRoDimEntity* carrier = d;
  if (!(RadOnSegment(c, p, pick) && d->IsVisible())) {
    if (!MakeLeadLine(pick)) return 0;
    carrier = FindLeader();
    if (carrier == nullptr) return 0;
    if (m_bLineArrow == 0)
      d->SetTipe(0);
    else if (d->IsVisible())
      carrier->SetTips(0);
  }
  carrier->SetDimAttr(carrier->GetDimAttr() | DIMATTR_TEXTCARRIER);
  carrier->SetModifiedFlag(1, 0);
  if (carrier == d) {
    const double th = GetTextAngle(TextAngleMode(), dimgeom::Dir(c, p), nullptr);
    return Built(PlaceText(pick, 1, th, arc.radius, "R", pParam) != nullptr ? 1 : 0);
  }
  DPoint ls, le;
  carrier->GetLine(&ls, &le);
  if (ZERO(dimgeom::Dist(ls, le))) {
    // A leader of no length takes its direction from the centre.
    const double a = dimgeom::Dir(arc.center, pick);
    const double th = GetTextAngle(TextAngleMode(), a, nullptr);
    const double diff = th - a;
    const unsigned char hb = (ZERO(diff) || ZERO(360.0 - std::fabs(diff))) ? 2 : 0;
    CRoDimText* t = PlaceText(le, hb, th, arc.radius, "R", pParam);
    if (t == nullptr) return 0;
    Lengthen(carrier, t);
    return Built(1);
  }
  return Built(TextOnCarrier(carrier, arc.radius, "R", pParam, 1));
}

int CRoDimRadius::MakeDimension(const DPoint& bend, const DPoint& shelf, const DPoint* pScale,
                                CRoDimParamText* pParam) {
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  if (roCalOnArc(&arc, &bend)) return 0;
  if (!MakeRadLine(bend)) return 0;
  CRoDimEntity* d = FindDimensionLine();
  if (d != nullptr && d->IsVisible() && m_bLineArrow == 0) d->SetTipe(0);
  if (!MakeLeadLine(bend)) return 0;
  if (d != nullptr && m_bRadLine == 1 && !(dimgeom::Dist(arc.center, bend) < arc.radius - dimgeom::Tol())) return 0;
  CRoDimEntity* lead = FindLeader();
  if (m_bLineArrow == 1 && d != nullptr && d->IsVisible() && lead != nullptr) lead->SetTips(0);
  if (dimgeom::Dist(bend, shelf) < 1e-6) {
    m_drawPoint = bend;  // no text: a rebuild picks at the bend
    return 1;
  }
  if (!MakeLeadLine2(shelf)) return 0;
  CRoDimEntity* sh = FindLeader2();
  if (sh == nullptr) return 0;
  sh->SetDimAttr(sh->GetDimAttr() | DIMATTR_TEXTCARRIER);
  sh->SetModifiedFlag(1, 0);
  return Built(TextOnCarrier(sh, arc.radius, "R", pParam, 1));
}

int CRoDimRadius::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& p3, const DPoint* pScale,
                                CRoDimParamText* pParam) {
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  DtArc arc;
  if (!GetDimInfo(&di) || !ArcTarget(&arc)) return 0;
  const DPoint& c = arc.center;
  if (dimgeom::Dist(c, p1) > arc.radius) return 0;
  if (std::fabs(p1.x - c.x) < 1e-6 && ZERO(p1.y - c.y)) return 0;
  if (roCalOnArc(&arc, &p1)) return 0;
  m_bRadLine = 0;
  if (!MakeRadLine(p1)) return 0;
  DPoint cc{0, 0}, p{0, 0};
  CRoDimEntity* d = FindDimensionLine();
  if (d == nullptr || !d->GetLine(&cc, &p)) p = DPoint{0, 0};
  auto* lead3 = new CRoDimTipArrow(m_pFig);
  lead3->SetParent(this);
  const DPoint pts[4] = {p, p1, p2, p3};
  CDtPolyLine poly(pts, 4, 0);
  lead3->SetPolyLine(poly, DIMATTR_LEADER3 | DIMATTR_TEXTCARRIER);
  lead3->SetTip(di.LineAttr.startTip, 0);
  lead3->RefDtbRecord()->ConditionON(DIM_COND_BUILT_PART);
  if (AddEntTail(lead3, 1) == nullptr) {
    delete lead3;
    return 0;
  }
  const double a = dimgeom::Dir(p, p1);
  const double th = GetTextAngle(TextAngleMode(), a, nullptr);
  const DPoint mid{(p.x + p1.x) / 2, (p.y + p1.y) / 2};
  return Built(PlaceText(mid, 1, th, arc.radius, "R", pParam) != nullptr ? 1 : 0);
}
