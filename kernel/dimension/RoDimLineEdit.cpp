// Linear dimension edits: replacing a measured object, moving the dimension
// line and giving the text a leader. An edit that is refused leaves the
// dimension as it was.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

int CRoDimLine::StretchDimension(const DPoint& p, int nSide) { return StretchDimension(roDimPointElem(p), nSide); }

int CRoDimLine::StretchDimension(const DtLine& line, int nSide) { return StretchDimension(roDimLineElem(line), nSide); }

int CRoDimLine::StretchDimension(const DtElement& N, int nSide) {
  if (!IsValid(3)) return 0;
  const double ext = m_dDimAngle + m_dExtAngle;
  if (N.kind == 1) {
    const DtLine dir{{0, 0}, dimgeom::Along(DPoint{0, 0}, ext, 100.0)};
    if (!CDtLine(roElementBody<DtLine>(N)).IsParallel(&dir)) return 0;
  }
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  std::unique_ptr<CRoDimLine> T(new CRoDimLine(GetFig()));
  T->SetExtAngle(m_dExtAngle);
  T->SetDimAttr((m_dwDimAttr & DIMATTR_ONESIDE) | DIMATTR_SUBDIM);
  T->SetDimInfo(&di);
  const DtElement& kept = nSide == 0 ? m_elem1 : m_elem2;
  const DPoint scale = *GetScale();
  if (!T->MakeDimension(kept, N, m_pos, m_dDimAngle, &scale, nullptr)) return 0;
  CRoDimEntity* tLine = T->FindValid(DIMATTR_DIMLINE);
  auto* tText = dynamic_cast<CRoDimText*>(T->FindValid(DIMATTR_TEXT));
  const unsigned long sideMask = nSide == 0 ? (DIMATTR_SIDE2 | DIMATTR_EXTLINE) : (DIMATTR_SIDE1 | DIMATTR_EXTLINE);
  auto* tExt = dynamic_cast<CRoDimExtLine*>(T->FindValid(sideMask));
  DtLine tl{};
  if (tLine == nullptr || tText == nullptr || tExt == nullptr || !tLine->GetLine(&tl)) return 0;
  CRoDimEntity* leader = nullptr;
  CRoDimEntity* text = nullptr;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || !p->IsValid(3)) continue;
    const unsigned long w = p->GetDimAttr();
    if (w & DIMATTR_LEADER) leader = p;
    if ((w & sideMask) == sideMask) {
      DtLine el{};
      tExt->GetLine(&el);
      p->SetLine(&el, 0);
      if (auto* x = dynamic_cast<CRoDimExtLine*>(p)) {
        DimExtLineAttr a;
        tExt->GetExtLineAttr(&a);
        x->SetExtLineAttr(a);
      }
    } else if (w & DIMATTR_DIMLINE) {
      p->SetLine(&tl, 0);
    } else if (w & DIMATTR_TEXT) {
      text = p;
      auto* own = dynamic_cast<CRoDimText*>(p);
      const bool automatic = own == nullptr || (own->GetTextAttrWord() & 1u);
      DPoint base{};
      unsigned char hb = 0, vb = 0;
      double angle = 0.0;
      tText->GetText(&base, &hb, &vb, &angle);
      CString str;
      if (automatic) {
        const CString prefix = own != nullptr ? own->GetPrefix() : CString();
        const CString suffix = own != nullptr ? own->GetSuffix() : CString();
        str = prefix + tText->GetDimString(1) + suffix;
      } else {
        str = p->GetText(nullptr, nullptr, nullptr, nullptr);
      }
      p->SetText(base, hb, vb, angle, str.GetString(), 0);
      if (automatic && own != nullptr) {
        DimTextAttr mine, theirs;
        own->GetTextAttr(&mine);
        tText->GetTextAttr(&theirs);
        if (!own->GetPrefix().IsEmpty() || !own->GetSuffix().IsEmpty()) {
          theirs.PrefixLen = mine.PrefixLen;
          theirs.SuffixLen = mine.SuffixLen;
        }
        own->SetTextAttr(theirs);
      }
    }
  }
  if (leader != nullptr && text != nullptr) {
    CDtPolyLine pl;
    DPoint first{}, before{};
    if (leader->GetPolyLine(&pl) && pl.GetCount() >= 2 && pl.GetPoint(0, &first) &&
        pl.GetPoint(pl.GetCount() - 2, &before)) {
      const DPoint mid{(tl.start.x + tl.end.x) / 2, (tl.start.y + tl.end.y) / 2};
      leader->Move(mid.x - first.x, mid.y - first.y);
      const DPoint B{before.x + mid.x - first.x, before.y + mid.y - first.y};
      AddLeader(B, B, 0);
    }
  }
  m_elem1 = T->m_elem1;
  m_elem2 = T->m_elem2;
  SetModifiedFlag(1, 0);
  SetNarrowFlag(GetScale());
  return 1;
}

int CRoDimLine::ModifyDimension(const DPoint& p, const DPoint* pOffset) {
  if (GetEntCount() == 0) return 0;
  CRoDimEntity* D = FindValid(DIMATTR_DIMLINE);
  if (D == nullptr) return 0;
  DtLine dl{};
  D->GetLine(&dl);
  const double ext = m_dDimAngle + m_dExtAngle;
  DPoint v{};
  if (pOffset != nullptr) {
    v = *pOffset;
  } else {
    const DPoint q = dimgeom::Along(p, ext, 100.0);
    DPoint X{};
    if (!roCalIns2lCore(&dl.start, &dl.end, &p, &q, &X)) return 0;
    v = DPoint{p.x - X.x, p.y - X.y};
  }
  const DtLine moved{dimgeom::Add(dl.start, v), dimgeom::Add(dl.end, v)};
  DimInfo di{};
  GetDimInfo(&di);
  // Every extension line is rebuilt first, so that a refusal changes nothing.
  struct Rebuilt {
    CRoDimExtLine* part;
    std::unique_ptr<CRoDimExtLine> temp;
  };
  std::vector<Rebuilt> rebuilt;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* q = GetEntNext(pos);
    if (q == nullptr || !q->IsValid(3) || !(q->GetDimAttr() & DIMATTR_EXTLINE)) continue;
    auto* x = dynamic_cast<CRoDimExtLine*>(q);
    if (x == nullptr || !(q->GetDimAttr() & DIMATTR_CONSTRUCTED)) continue;
    std::unique_ptr<CRoDimExtLine> t(new CRoDimExtLine(GetFig()));
    t->SetParent(this);
    t->SetDimAngle(m_dDimAngle);
    t->SetExtAngle(m_dExtAngle);
    const DtElement& el = (q->GetDimAttr() & DIMATTR_SIDE1) ? m_elem1 : m_elem2;
    int ok = 0;
    if (el.kind == 1) {
      ok = t->MakeExtLine(roElementBody<DtLine>(el), moved, di.ELOffset, di.ELExtension, GetScale());
    } else {
      DPoint b = roElementBody<DPoint>(el);
      if ((m_dwDimAttr & DIMATTR_ONESIDE) && dimgeom::Same(b, m_pos) && !q->IsVisible()) b = dimgeom::Add(b, v);
      ok = t->MakeExtLine(b, moved, di.ELOffset, di.ELExtension, GetScale());
    }
    if (!ok) return 0;
    rebuilt.push_back(Rebuilt{x, std::move(t)});
  }
  pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* q = GetEntNext(pos);
    if (q == nullptr || !q->IsValid(3)) continue;
    if (!(q->GetDimAttr() & DIMATTR_EXTLINE)) {
      q->Move(v.x, v.y);
    } else if (!(q->GetDimAttr() & DIMATTR_CONSTRUCTED) || dynamic_cast<CRoDimExtLine*>(q) == nullptr) {
      q->SetDeleteNext(1);
    }
  }
  for (Rebuilt& r : rebuilt) {
    DtLine l{};
    r.temp->GetLine(&l);
    const unsigned long word = r.temp->GetDimAttr() | r.part->GetDimAttr();
    r.part->SetLine(&l, 0);
    DimExtLineAttr a;
    r.temp->GetExtLineAttr(&a);
    r.part->SetExtLineAttr(a);
    r.part->SetDimAttr(word);
    r.part->SetModifiedFlag(1, 0);
  }
  m_pos = dimgeom::Add(m_pos, v);
  return 1;
}

int CRoDimLine::AddLeader(const DPoint& p1, const DPoint& p2, int nMode) {
  const double t = dimgeom::Tol();
  if (GetEntCount() == 0) return 0;
  CRoDimEntity* D = FindValid(DIMATTR_DIMLINE);
  if (D == nullptr) return 0;
  DtLine dl{};
  D->GetLine(&dl);
  const DPoint M{(dl.start.x + dl.end.x) / 2, (dl.start.y + dl.end.y) / 2};
  if (dimgeom::Same(M, p1)) return 0;
  const bool distinct = dimgeom::Dist(p1, p2) >= t;
  CRoDimEntity* anchor = FindValid(DIMATTR_TEXTCARRIER);
  // Without a text rectangle the shelf has no width.
  double W = 0.0;
  DRect r{};
  CRoFig* pFig = GetFig();
  if (GetTextRect(&r, nullptr, pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr)) W = r.maxX - r.minX;
  DPoint sc{1.0, 1.0};
  if (m_pParent != nullptr) sc = *m_pParent->GetScale();
  if (!(std::fabs(sc.x) >= t)) sc.x = 1.0;
  if (!(std::fabs(sc.y) >= t)) sc.y = 1.0;
  double a = nMode == 0 ? dimgeom::Dir(dl.start, dl.end) : nMode == 2 ? 90.0 : 0.0;
  const double b = atan2d(sind(a) * sc.y, cosd(a) * sc.x);
  const double c = atan2d(sind(b + 90) / sc.y, cosd(b + 90) / sc.x);
  int side = 0;
  const DPoint Mc = dimgeom::Along(M, c, 100.0);
  roCalPoslnCore(&M, &Mc, &p1, &side);
  if (side != 1) a += 180.0;
  const double f = atan2d(sind(a) / sc.y, cosd(a) / sc.x);
  const double L = std::hypot(cosd(f) * W * sc.x, sind(f) * W * sc.y);
  DPoint Q = dimgeom::Add(p1, CRoDimExtLine::ScaledVector(a, L, &sc));
  if (distinct) {
    const double bb = atan2d(sind(a) * sc.y, cosd(a) * sc.x);
    const double perp = atan2d(sind(bb + 90) / sc.y, cosd(bb + 90) / sc.x);
    const DPoint p2b = dimgeom::Along(p2, perp, 100.0);
    DPoint X{};
    if (dimgeom::Dist(p1, Q) >= t && roCalIns2lCore(&p1, &Q, &p2, &p2b, &X)) {
      const double len = CDtLine::ScaleLength(dimgeom::Dist(p1, X), dimgeom::Dir(p1, X), *GetScale(), 0);
      if (len >= W || std::fabs(len - W) < t) Q = X;
    }
  }
  CDtPolyLine poly;
  poly.AddPoint(&M);
  poly.AddPoint(&p1);
  poly.AddPoint(&Q);
  CRoDimEntity* leader = FindValid(DIMATTR_LEADER);
  auto* tip = dynamic_cast<CRoDimTipArrow*>(leader);
  bool isNew = false;
  if (tip == nullptr) {
    if (leader != nullptr) leader->SetDeleteNext(1);
    tip = new CRoDimTipArrow(GetFig());
    tip->SetParent(this);
    isNew = true;
  }
  tip->SetPolyLine(poly, DIMATTR_TEXTCARRIER | DIMATTR_LEADER);
  tip->SetModifiedFlag(1, 0);
  tip->SetTip(0, 0);
  if (isNew) AddEntTail(tip, 1);
  tip->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  if (anchor != nullptr && anchor != tip) anchor->SetDimAttr(anchor->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
  DimInfo di{};
  GetDimInfo(&di);
  if (CRoDimEntity* T = FindValid(DIMATTR_TEXT)) {
    int flipped = 0;
    const double ta = GetTextAngle((di.Attr & 0x2000) ? 1 : 0, a, &flipped);
    DPoint base{};
    const CString str = T->GetText(&base, nullptr, nullptr, nullptr);
    T->SetText(Q, flipped ? 0 : 2, 0, ta, str.GetString(), 0);
  }
  SetExtDimLine(0, 0, nullptr, nullptr);
  SetNarrowFlag(GetScale());
  UpdateTextPosition();
  return 1;
}

int CRoDimLine::RemoveLeader() {
  if (GetEntCount() == 0) return 0;
  CRoDimEntity* leader = FindLeader();
  if (leader == nullptr) return 1;
  leader->SetDeleteNext(1);
  SetNarrowFlag(GetScale());
  CRoDimEntity* D = FindDimensionLine();
  DtLine dl{};
  if (D != nullptr) {
    D->SetDimAttr(D->GetDimAttr() | DIMATTR_TEXTCARRIER);
    CRoDimEntity* T = FindDimText();
    DimInfo di{};
    GetDimInfo(&di);
    if (T != nullptr && D->GetLine(&dl)) {
      DPoint base{};
      unsigned char hb = 0, vb = 0;
      const CString str = T->GetText(&base, &hb, &vb, nullptr);
      T->SetText(base, hb, vb, GetTextAngle((di.Attr & 0x2000) ? 1 : 0, dimgeom::Dir(dl.start, dl.end), nullptr),
                 str.GetString(), 0);
    }
  }
  SetExtDimLine(0, 0, nullptr, nullptr);
  SetNarrowFlag(GetScale());
  UpdateTextPosition();
  return 1;
}
