// Editing an angular dimension that has its parts: replacing a leg and moving
// the dimension arc. Both keep the parts (and the user's changes to them).
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"

namespace {}  // namespace

int CRoDimArc::StretchDimension(const DPoint& p, int nSide) { return StretchDimension(dimarc::PointElem(p), nSide); }

int CRoDimArc::StretchDimension(const DtLine& l, int nSide) { return StretchDimension(dimarc::LineElem(l), nSide); }

int CRoDimArc::StretchDimension(const DtElement& e, int nSide) {
  if (e.kind != ROELEM_POINT && e.kind != ROELEM_LINE) return 0;
  const unsigned long ref = m_dwRef & 3;
  if (ref != 0 && GetElem(nSide != 0 ? 0 : 1).kind == ROELEM_POINT) return 0;
  CRoDimEntity* main = FirstWith(DIMATTR_DIMLINE);
  if (main == nullptr) return 0;
  CRoDimArc tmp(m_pFig);
  tmp.SetDimAttr(DIMATTR_SUBDIM);
  tmp.SetModifiedFlag(1, 0);
  tmp.SetDimInfo(GetDimInfo());
  DPoint P = m_draw;
  double d;
  if (e.kind == ROELEM_POINT) {
    const DPoint q = roElementBody<DPoint>(e);
    d = atan2d(q.y - m_vertex.y, q.x - m_vertex.x);
  } else {
    const DtLine l = roElementBody<DtLine>(e);
    d = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
  }
  DtArc B{};
  if (main->RefDtbRecord()->IsArcType()) main->GetArc(&B);
  tmp.SetCircle(B.center, B.radius, B.flags & 1);
  if (nSide == 0)
    B.end = d;
  else
    B.start = d;
  dimarc::NormaliseArc(&B);
  const double sigma = m_bCW ? -1.0 : 1.0;
  const double m = B.start + sigma * GetInteriorAngle(B) * 0.5;
  P = DPoint{m_vertex.x + B.radius * cosd(m), m_vertex.y + B.radius * sind(m)};
  int side = nSide;
  if (ref == 0) {
    const int r = nSide != 0 ? tmp.MakeDimension(e, m_elem2, m_vertex, P, GetScale())
                             : tmp.MakeDimension(m_elem1, e, m_vertex, P, GetScale());
    if (!r) return 0;
  } else {
    DPoint Q;
    if (e.kind == ROELEM_POINT) {
      Q = roElementBody<DPoint>(e);
    } else {
      const DtLine l = roElementBody<DtLine>(e);
      if (CDtPoint(l.start) == CDtPoint(m_vertex))
        Q = l.end;
      else if (CDtPoint(l.end) == CDtPoint(m_vertex))
        Q = l.start;
      else
        return 0;
    }
    tmp.SetPointCenter(m_vertex);
    if (!tmp.MakeDimension(static_cast<int>(ref), DtLine{m_vertex, Q}, P, GetScale())) return 0;
    side = tmp.GetElem(0).kind == ROELEM_LINE ? 1 : 0;
  }
  return StretchFromTemp(tmp, side);
}

int CRoDimArc::StretchFromTemp(CRoDimArc& tmp, int nSide) {
  CRoDimEntity* tText = tmp.FirstLiveWith(DIMATTR_TEXT);
  CRoDimEntity* tArc = tmp.FirstLiveWith(DIMATTR_DIMLINE);
  const unsigned long changed = nSide != 0 ? DIMATTR_SIDE1 : DIMATTR_SIDE2;
  const unsigned long other = nSide != 0 ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
  CRoDimEntity* tExt = tmp.FirstLiveWith(changed | DIMATTR_EXTLINE);
  CRoDimEntity* tExtOther = (m_dwRef & 3) ? tmp.FirstLiveWith(other | DIMATTR_EXTLINE) : nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (!p->IsValid(1 | 2)) continue;
    const unsigned long w = p->GetDimAttr();
    if ((w & DIMATTR_TEXT) && tText != nullptr) {
      DPoint base{};
      unsigned char hb = 0, vb = 0;
      double ang = 0;
      tText->GetText(&base, &hb, &vb, &ang);
      CString prefix, suffix;
      auto* own = p->IsKindOf(RUNTIME_CLASS(CRoDimText)) ? static_cast<CRoDimText*>(p) : nullptr;
      if (own != nullptr) {
        prefix = own->GetPrefix();
        suffix = own->GetSuffix();
      }
      CString value = tText->IsKindOf(RUNTIME_CLASS(CRoDimText)) ? static_cast<CRoDimText*>(tText)->GetDimString(1)
                                                                 : tText->GetText(nullptr, nullptr, nullptr, nullptr);
      const CString joined = prefix + value + suffix;
      p->SetText(base, hb, vb, ang, joined.GetString(), 0);
      if (own != nullptr && tText->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
        DimTextAttr ta{}, mine{};
        static_cast<CRoDimText*>(tText)->GetTextAttr(&ta);
        own->GetTextAttr(&mine);
        if (!prefix.IsEmpty() || !suffix.IsEmpty()) {
          ta.PrefixLen = mine.PrefixLen;
          ta.SuffixLen = mine.SuffixLen;
        }
        own->SetTextAttr(ta);
      }
    } else if ((w & DIMATTR_EXTLINE) && p->IsKindOf(RUNTIME_CLASS(CRoDimExtLine))) {
      CRoDimEntity* src = (w & changed) ? tExt : ((w & other) ? tExtOther : nullptr);
      if (src != nullptr) {
        DtLine l{};
        src->GetLine(&l);
        p->SetLine(&l, 0);
        DimExtLineAttr ea{};
        static_cast<CRoDimExtLine*>(src)->GetExtLineAttr(&ea);
        static_cast<CRoDimExtLine*>(p)->SetExtLineAttr(ea);
      }
    } else if ((w & DIMATTR_DIMLINE) && tArc != nullptr) {
      DtArc a{};
      tArc->GetArc(&a);
      p->SetArc(&a, 0);
    }
  }
  m_elem1 = tmp.m_elem1;
  m_elem2 = tmp.m_elem2;
  m_dwRef = tmp.m_dwRef;
  CRoDimEntity* xa = FirstLiveWith(changed | DIMATTR_EXTDIMLINE);
  if (xa != nullptr && tArc != nullptr) {
    DtArc N{}, X{};
    tArc->GetArc(&N);
    xa->GetArc(&X);
    const double w = GetInteriorAngle(X);
    const double sigma = m_bCW ? -1.0 : 1.0;
    if (nSide != 0) {
      X.end = N.start;
      X.start = X.end - sigma * w;
    } else {
      X.start = N.end;
      X.end = X.start + sigma * w;
    }
    xa->SetArc(&X, 0);
  }
  SetModifiedFlag(1, 0);
  SetNarrowFlag(GetScale());
  return 1;
}

// Moving the dimension arc -------------------------------------------------------

int CRoDimArc::ModifyDimension(const DPoint& q, const double* pRatio) {
  if (m_list.IsEmpty()) return 0;
  CRoDimEntity* main = FirstLiveWith(DIMATTR_DIMLINE);
  if (main == nullptr) return 0;
  DtArc B{};
  if (main->RefDtbRecord()->IsArcType()) main->GetArc(&B);
  const double t = roCalErrDistGet();
  double r = std::hypot(m_draw.x - m_vertex.x, m_draw.y - m_vertex.y);
  if (ZERO(r)) r = 0.0;
  double k, s;
  if (pRatio == nullptr) {
    double d = std::hypot(q.x - m_vertex.x, q.y - m_vertex.y);
    if (std::fabs(d) < t) d = 0.0;
    // A draw point on the vertex gives no radius to scale from.
    if (r == 0.0) return 0;
    k = d / r;
    s = d - r;
  } else {
    k = *pRatio;
    s = r * k - r;
  }
  if (std::fabs(k) < t) return 0;
  DtArc B2 = B;
  const DPoint kk{k, k};
  roZoomDtArc(&m_vertex, &kk, &B2);
  return ModifyParts(B2, k, s);
}

int CRoDimArc::ModifyParts(const DtArc& arc, double k, double s) {
  DimInfo* pInfo = GetDimInfo();
  DimInfo info{};
  if (pInfo != nullptr) info = *pInfo;
  // The extension lines are rebuilt first, so that a failure leaves every part as it was.
  std::vector<std::pair<CRoDimEntity*, std::unique_ptr<CRoDimExtLine>>> rebuilt;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (!p->IsValid(1 | 2) || !(p->GetDimAttr() & DIMATTR_EXTLINE)) continue;
    if (!(p->GetDimAttr() & DIMATTR_CONSTRUCTED)) continue;
    auto ext = std::make_unique<CRoDimExtLine>(m_pFig);
    ext->SetDimAttr(ext->GetDimAttr() | (p->GetDimAttr() & (DIMATTR_SIDE1 | DIMATTR_SIDE2)));
    const DtElement& e = (p->GetDimAttr() & DIMATTR_SIDE1) ? m_elem1 : m_elem2;
    const int ok = e.kind == ROELEM_LINE
                       ? ext->MakeExtLine(roElementBody<DtLine>(e), arc, info.ELOffset, info.ELExtension, GetScale())
                       : ext->MakeExtLine(roElementBody<DPoint>(e), arc, info.ELOffset, info.ELExtension, GetScale());
    if (!ok) return 0;
    rebuilt.emplace_back(p, std::move(ext));
  }
  for (auto& [p, ext] : rebuilt) {
    DtLine l{};
    ext->GetLine(&l);
    p->SetLine(&l, 0);
    DimExtLineAttr ea{};
    ext->GetExtLineAttr(&ea);
    static_cast<CRoDimExtLine*>(p)->SetExtLineAttr(ea);
  }
  const DPoint kk{k, k};
  pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (!p->IsValid(1 | 2)) continue;
    const unsigned long w = p->GetDimAttr();
    if (w & DIMATTR_EXTLINE) {
      if (!(w & DIMATTR_CONSTRUCTED)) {
        p->SetDeleteNext(1);
        p->SetModifiedFlag(1, 0);
      }
    } else if (w & DIMATTR_EXTDIMLINE) {
      DtArc x{};
      p->GetArc(&x);
      const double L = CDtArc(x).GetLength();
      p->Zoom(m_vertex, k, k);
      if (!ZERO(L) && !(w & DIMATTR_TEXTCARRIER)) {
        p->GetArc(&x);
        CDtArc cx(x);
        double open = 15.0;
        if (L < cx.radius && !ZERO(L - cx.radius)) open = L * 360.0 / (2 * M_PI * cx.radius);
        cx.SetOpenAngle(open, (w & DIMATTR_SIDE1) ? 1 : 0);
        p->SetArc(&cx, 0);
      }
    } else if (p->RefDtbRecord()->IsCharType()) {
      DPoint b{};
      p->GetText(&b, nullptr, nullptr, nullptr);
      const double a = atan2d(b.y - m_vertex.y, b.x - m_vertex.x);
      p->Move(cosd(a) * s, sind(a) * s);
    } else {
      p->Zoom(m_vertex, k, k);
    }
  }
  roZoomDtPoint(&m_vertex, &kk, &m_draw);
  return 1;
}
