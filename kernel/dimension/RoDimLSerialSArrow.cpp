// The one-sided-arrow form of the serial linear dimension: one span from the
// measured element to the position point, the arrow at the measured end, no
// tip and no extension line at the position end, the text near the free end.
#include <cmath>
#include <memory>

#include "base/roCalLine.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"

namespace RoDimLSerialSArrow_detail {

// The measured end of the span: its visible extension line carries this condition bit.
constexpr DWORD kMeasuredEnd = 0x100000;

// Keeps the narrow switch of the linear spans and gives its value back on leaving.
struct NarrowOff {
  int was = CRoDimLine::IsDisableNarrowProc();
  NarrowOff() { CRoDimLine::DisableNarrowProc(1); }
  ~NarrowOff() { CRoDimLine::DisableNarrowProc(was); }
};

bool LivePart(CRoDimEntity* p) { return p != nullptr && p->IsValid(3); }

}  // namespace RoDimLSerialSArrow_detail

using namespace RoDimLSerialSArrow_detail;

CRoDimLine* CRoDimLSerial::SArrowSpan() const {
  if (!IsValid(3) || !(m_dwDimAttr & DIMATTR_ONESIDE)) return nullptr;
  auto* self = const_cast<CRoDimLSerial*>(this);
  CRoDimLine* span = nullptr;
  int n = 0;
  POSITION pos = self->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* d = LiveSpan(self->GetEntNext(pos));
    if (d == nullptr) continue;
    span = d;
    ++n;
  }
  return n == 1 ? span : nullptr;
}

int CRoDimLSerial::GetMesPointIndex(DPoint* pPoint) const {
  CRoDimLine* span = SArrowSpan();
  if (span == nullptr) return -1;
  for (int i = 0; i < 2; ++i) {
    auto* x =
        dynamic_cast<CRoDimExtLine*>(span->FindDimEntity((i == 0 ? DIMATTR_SIDE1 : DIMATTR_SIDE2) | DIMATTR_EXTLINE));
    if (x == nullptr || !x->IsVisible() || !(x->RefDtbRecord()->GetCondition() & kMeasuredEnd)) continue;
    if (pPoint != nullptr) *pPoint = roDimElemFirstPoint(GetElem(i));
    return i;
  }
  const DtElement at = roDimPointElem(m_pos);
  int m = -1;
  if (IsEqualElem(GetElem(0), at))
    m = 1;
  else if (IsEqualElem(GetElem(1), at))
    m = 0;
  if (m >= 0 && pPoint != nullptr) *pPoint = roDimElemFirstPoint(GetElem(m));
  return m;
}

int CRoDimLSerial::UpdateTextPosSArrow() {
  const int m = GetMesPointIndex(nullptr);
  if (m < 0) return 0;
  CRoDimLine* span = SArrowSpan();
  auto* T = dynamic_cast<CRoDimText*>(span->FindDimEntity(DIMATTR_TEXT));
  auto* D = dynamic_cast<CRoDimTipArrow*>(span->FindDimEntity(DIMATTR_DIMLINE));
  DtLine dl{};
  if (T == nullptr || D == nullptr || !D->GetLine(&dl)) return 0;
  DPoint current{};
  T->GetText(&current, nullptr, nullptr, nullptr);
  CRoFig* pFig = GetFig();
  DPoint sc{1.0, 1.0};
  if (pFig != nullptr && pFig->GetLayerCtrl() != nullptr) sc = pFig->GetLayerCtrl()->GetScale(GetLayNo());
  const double t = dimgeom::Tol();
  if (!(std::fabs(sc.x) >= t)) sc.x = 1.0;
  if (!(std::fabs(sc.y) >= t)) sc.y = 1.0;
  const double a = m_dDimAngle;
  const double L = dimgeom::Dist(dl.start, dl.end);
  const double Ls = std::hypot(cosd(a) * L * sc.x, sind(a) * L * sc.y);
  double W = Ls + 100.0;
  DRect r{};
  double zero = 0.0;
  if (T->GetTextRect(&r, &zero, pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr)) {
    const double d = atan2d(sind(a) * 100.0 / sc.y, cosd(a) * 100.0 / sc.x);
    const double w = r.maxX - r.minX;
    W = std::hypot(cosd(d) * w * sc.x, sind(d) * w * sc.y);
  }
  if (Ls <= W) {
    const DPoint M{(dl.start.x + dl.end.x) / 2, (dl.start.y + dl.end.y) / 2};
    if (!dimgeom::Same(M, current)) T->SetTextBasePoint(M);
    return 1;
  }
  const DPoint start = m == 0 ? dl.end : dl.start;
  const double b = m == 0 ? dimgeom::Dir(dl.start, dl.end) + 180.0 : dimgeom::Dir(dl.start, dl.end);
  const double bs = atan2d(sind(b) * 100.0 * sc.y, cosd(b) * 100.0 * sc.x);
  T->SetTextBasePoint(DPoint{start.x + cosd(bs) * W / 2 / sc.x, start.y + sind(bs) * W / 2 / sc.y});
  return 1;
}

int CRoDimLSerial::MakeDimSArrow(const DtLine& ref, const DtElement& measured, const DPoint& pos, double angle,
                                 const DPoint* pScale, CRoDimParamText* pText) {
  DimInfo* di = GetDimInfo();
  if (di == nullptr) return 0;
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  m_elems.clear();
  AddElemAndSort(roDimLineElem(ref), 0);
  AddElemAndSort(measured, 0);
  if (!SortElem(m_elems)) return 0;
  SetDimAttr(m_dwDimAttr | DIMATTR_ONESIDE);
  SetModifiedFlag(1, 0);
  auto newSpan = [&] {
    RemoveAllEnt();
    auto* d = new CRoDimLine(GetFig());
    POSITION at = AddEntTail(d, 1);
    d->SetParent(this);
    d->SetExtAngle(m_dExtAngle);
    d->SetDimAttr(d->GetDimAttr() | DIMATTR_ONESIDE);
    d->SetModifiedFlag(1, 0);
    return std::make_pair(d, at);
  };
  newSpan();
  // The text shows the distance from the reference line to the measured element.
  CRoDimParamText text;
  text.SetText("", "", "");
  text.SetDimScale(1.0);
  if (pText != nullptr) text = *pText;
  if (!text.IsValid() || text.IsValidDimScale()) {
    std::unique_ptr<CRoDimLSerial> M(new CRoDimLSerial(*this));
    if (!M->MakeDimension(m_elems[0], m_elems[1], pos, angle, nullptr, nullptr)) return 0;
    auto* t = dynamic_cast<CRoDimText*>(M->FindDimEntity(0, DIMATTR_TEXT));
    if (t == nullptr) return 0;
    // The measured value is the span's vector from the reference line to the measured element, so that a
    // rebuild finds the reference line again in any direction.
    DimTextAttr measuredValue;
    t->GetTextAttr(&measuredValue);
    text.SetDimValue(DSize{measuredValue.ValueX, measuredValue.ValueY}, text.GetDimScale());
  }
  RemoveAllEnt();
  m_elems.clear();
  AddElemAndSort(measured, 0);
  AddElemAndSort(roDimPointElem(pos), 0);
  if (!SortElem(m_elems)) return 0;
  auto [span, at] = newSpan();
  NarrowOff narrowOff;
  if (!span->MakeDimension(m_elems[0], m_elems[1], m_pos, m_dDimAngle, GetScale(), &text)) {
    if (at != nullptr) m_list.RemoveAt(at);
    delete span;
    return 0;
  }
  m_dExtAngle = span->GetExtAngle();
  int r = OptimizeExtLine();
  if (r == 1) r = OptimizeDimLine();
  const int m = IsEqualElem(m_elems[0], measured) ? 0 : 1;
  int code = 0;
  CheckPointPosition(m_pos, &code);
  if ((m == 1 && (code == 5 || code == 6)) || (m == 0 && (code == 0 || code == 1))) return 0;
  (m == 1 ? di->LineAttr.startTip : di->LineAttr.endTip) = 0;
  const unsigned long positionSide = m == 1 ? DIMATTR_SIDE1 : DIMATTR_SIDE2;
  POSITION p = span->GetEntHeadPosition();
  while (p != nullptr) {
    CRoDimEntity* e = span->GetEntNext(p);
    if (!LivePart(e)) continue;
    const unsigned long a = e->GetDimAttr();
    if (a & DIMATTR_EXTLINE) {
      if (a & positionSide) {
        e->SetModifiedFlag(1, 0);
        e->SetInvisible(1);
      } else {
        e->RefDtbRecord()->ConditionON(kMeasuredEnd);
      }
    } else if (a & DIMATTR_DIMLINE) {
      if (m == 0)
        e->SetTip(di->LineAttr.startTip, 0);
      else
        e->SetTip(0, di->LineAttr.endTip);
    }
  }
  UpdateTextPosSArrow();
  return r;
}

DtLine CRoDimLSerial::SArrowReference(const CRoDimParamText& text, int m, const DPoint& measured) const {
  DPoint base = m_pos;
  if (text.IsValidDimValue()) {
    DSize v{};
    text.GetDimValue(&v);
    const double k = m == 0 ? 1.0 : -1.0;
    base = DPoint{measured.x + k * v.cx, measured.y + k * v.cy};
  }
  return DtLine{base, dimgeom::Along(base, m_dDimAngle + 90.0, 10.0)};
}

void CRoDimLSerial::TakeOver(CRoDimLSerial& T) {
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
    p->RefDtbRecord()->DelEntityProc("CRoDimLineProc");
  }
  m_dDimAngle = T.m_dDimAngle;
  m_pos = T.m_pos;
  m_dExtAngle = T.m_dExtAngle;
  SetKindWord(T.GetKindWord());
  m_elems = T.m_elems;
  pos = T.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* part = T.GetEntNext(pos)->Clone();
    if (part != nullptr) AddEntTail(part, 1);
  }
}

int CRoDimLSerial::StretchDimSArrow(const DPoint& p, int nMode) {
  CRoDimLine* span = SArrowSpan();
  DPoint mp{};
  const int m = span != nullptr ? GetMesPointIndex(&mp) : -1;
  if (m < 0) return 0;
  const DtElement M = GetElem(m);
  int code = 0;
  const bool inside = span->CheckPointPosition(p, &code) != 0;
  const bool beyondMeasured = !inside && ((code == 6 && m == 1) || (code == 0 && m == 0));
  const bool beyondPosition = !inside && ((code == 6 && m == 0) || (code == 0 && m == 1));
  if (nMode & 4) {
    if (beyondMeasured) nMode &= ~1;
    if (beyondPosition) nMode |= 1;
  }
  if (!(nMode & 1)) {
    if (beyondPosition) return 0;
    std::unique_ptr<CRoDimLSerial> T(new CRoDimLSerial(GetFig()));
    DimInfo di{};
    GetDimInfo(&di);
    T->SetDimInfo(&di);
    T->m_dExtAngle = m_dExtAngle;
    CRoDimParamText text;
    if (auto* t = dynamic_cast<CRoDimText*>(span->FindDimEntity(DIMATTR_TEXT))) text.SetParam(t);
    DtElement moved = M;
    if (moved.kind == 1) {
      DtLine l = roElementBody<DtLine>(M);
      l.start = p;
      moved = roDimLineElem(l);
    } else {
      moved = roDimPointElem(p);
    }
    if (!T->MakeDimSArrow(SArrowReference(text, m, mp), moved, m_pos, m_dDimAngle, GetScale(), &text)) return 0;
    TakeOver(*T);
    SetModifiedFlag(1, 0);
    return 1;
  }
  if (beyondMeasured) return 0;
  CRoDimEntity* D = span->FindDimEntity(DIMATTR_DIMLINE);
  DtLine dl{};
  if (D == nullptr || !D->GetLine(&dl)) return 0;
  CDtLine through(DtLine{p, dimgeom::Along(p, m_dDimAngle + m_dExtAngle, 100.0)});
  DPoint x{};
  int flag = 0;
  if (!through.GetCrossPoint(&dl, &x, &flag)) return 0;
  const DPoint v{x.x - m_pos.x, x.y - m_pos.y};
  const double t = dimgeom::Tol();
  if (std::fabs(v.x) < t && std::fabs(v.y) < t) return 0;
  const unsigned long measuredSide = m == 0 ? DIMATTR_SIDE1 : DIMATTR_SIDE2;
  POSITION pos = span->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* e = span->GetEntNext(pos);
    if (!LivePart(e)) continue;
    const unsigned long a = e->GetDimAttr();
    if ((a & DIMATTR_EXTLINE) && (a & measuredSide)) continue;
    if (e == D) {
      DtLine nl = dl;
      (m == 0 ? nl.end : nl.start) = x;
      e->SetLine(&nl, 0);
      e->SetModifiedFlag(1, 0);
      continue;
    }
    e->Move(v.x, v.y);
  }
  span->SetPosition(x);
  m_pos = x;
  span->SetElem(1 - m, roDimPointElem(x));
  SetElem(1 - m, roDimPointElem(x));
  span->SetModifiedFlag(1, 0);
  SetModifiedFlag(1, 0);
  return 1;
}
