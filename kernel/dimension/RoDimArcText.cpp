// Where the angle text and the arrows of an angular dimension sit: the text on
// the middle of its holder, the narrow decision and the extension arcs.
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/RoFontStyle.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

namespace {

// The reading angle of a text at the arc angle m; bit 12 of the settings moves the turning line to 30/210.
double ArcTextAngle(double m, bool turn30) {
  const double lo = turn30 ? 30.0 : 0.0, hi = turn30 ? 210.0 : 180.0;
  double t;
  if (turn30) {
    if (ZERO(30.0 - m))
      t = m - 90.0;
    else if (ZERO(210.0 - m) || m <= lo)
      t = m + 90.0;
    else if (m < hi)
      t = m - 90.0;
    else
      t = m + 90.0;
  } else {
    if (ZERO(180.0 - m))
      t = m - 90.0;
    else if (ZERO(m) || m < 0.0)
      t = m + 90.0;
    else if (m < hi)
      t = m - 90.0;
    else
      t = m + 90.0;
  }
  if (t > m && (ZERO(360.0 - t) || t > 360.0)) t -= 360.0;
  return t;
}

}  // namespace

int CRoDimArc::UpdateTextPosition() {
  DimInfo* pInfo = GetDimInfo();
  if (!(m_dwDimAttr & DIMATTR_SUBDIM) || pInfo == nullptr) return 0;
  CRoDimEntity* text = FirstLiveWith(DIMATTR_TEXT);
  CRoDimEntity* holder = FirstLiveWith(DIMATTR_TEXTCARRIER);
  if (text == nullptr || holder == nullptr) return 0;
  DPoint T{};
  double t = 0.0;
  unsigned char hbase = 1;
  if (holder->GetEtype() == 2 || holder->RefDtbRecord()->IsLineType()) {
    DtLine l{};
    holder->GetLine(&l);
    T = l.end;
    const double a = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
    if (ZERO(90.0 - a) || a < 90.0 || ZERO(270.0 - a) || a >= 270.0) {
      t = a;
      hbase = 0;
    } else {
      t = a - 180.0;
      hbase = 2;
    }
  } else {
    DtArc B{};
    holder->GetArc(&B);
    const double sigma = m_bCW ? -1.0 : 1.0;
    const double m = B.start + sigma * GetInteriorAngle(B) * 0.5;
    T = CDtArc(B).GetPoint(m);
    t = ArcTextAngle(m, (pInfo->Attr & 0x1000) != 0);
  }
  double g = 0.0;
  if (m_dwDimAttr & DIMATTR_NARROW) {
    if (!holder->RefDtbRecord()->IsLineType() && (holder->GetDimAttr() & DIMATTR_DIMLINE)) {
      if (pInfo->Attr & 0x4) g = pInfo->TextGapL;
      text->SetDimAttr(text->GetDimAttr() | DIMATTR_NARROW);
    } else {
      text->SetDimAttr(text->GetDimAttr() & ~DIMATTR_NARROW);
    }
    text->SetModifiedFlag(1, 0);
  }
  const CString str = text->GetText(nullptr, nullptr, nullptr, nullptr);
  if (!ZERO(g)) {
    const DPoint s = *GetScale();
    const double sx = s.x != 0.0 ? s.x : 1.0, sy = s.y != 0.0 ? s.y : 1.0;
    const double b = atan2d(sind(t) * sy, cosd(t) * sx);
    T.x += cosd(b + 90.0) * g / sx;
    T.y += sind(b + 90.0) * g / sy;
  }
  text->SetText(T, hbase, 0, t, str.GetString(), 0);
  return 1;
}

int CRoDimArc::OptimizeDimLine() {
  UpdateTextPosition();
  return 1;
}

namespace {

// The width of a text record as the vector font draws it; 0 when it cannot be measured.
double MeasureText(CRoDimEntity* text, CRoFig* pFig) {
  DPoint base{};
  ChrInfo info{};
  int nStyle = 0;
  CRoDtbRecord* rec = text->RefDtbRecord();
  rec->GetDtChar(&base, &info, &nStyle);
  CString str;
  rec->GetDtCharString(&str);
  if (str.IsEmpty()) return -1.0;
  CRoFontStyleCtrl* pFonts = pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr;
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl != nullptr) {
    CRoDtb* pDtb = pCtrl->GetPtr(pCtrl->GetActiveDtbNo());
    ArrangeParam ap{};
    if (pDtb != nullptr && pDtb->GetArrangeParam(&ap) && (ap.Cond & 1) && !ZERO(ap.Zoom.x) && !ZERO(ap.Zoom.y))
      roZoomCharInfo(&ap.Zoom, &info);
  }
  CRoRecVFont font(pFonts);
  if (!font.ToVfParam(&base, &info, str.GetString())) return -1.0;
  font.RefVfParam()->mask |= VF_LAYOUTONLY;
  double factor = 0.0;
  CRoFig* pOwner = pFonts != nullptr ? pFonts->GetFig() : nullptr;
  if (pOwner != nullptr && pOwner->GetViewCtrl() != nullptr) {
    const int n = pOwner->GetViewCtrl()->DrawGetView();
    factor = pOwner->GetViewCtrl()->GetFactor(n < 0 ? 0 : n);
  }
  if (!font.MakeData(font.RefVfParam(), factor, 0)) return -1.0;
  DRect r{};
  if (!font.GetArea(&r)) return -1.0;
  return std::fabs(r.maxX - r.minX);
}

void SetNarrowBit(CRoDimEntity* e, bool narrow) {
  const unsigned long w = e->GetDimAttr();
  const unsigned long n = narrow ? (w | DIMATTR_NARROW) : (w & ~DIMATTR_NARROW);
  if (n == w) return;
  e->SetDimAttr(n);
  e->SetModifiedFlag(1, 0);
}

}  // namespace

int CRoDimArc::SetNarrowFlag(const DPoint* pScale) {
  double sx = 1.0, sy = 1.0;
  if (pScale != nullptr) {
    if (pScale->x > 0.0) sx = pScale->x;
    if (pScale->y > 0.0) sy = pScale->y;
  }
  CRoDimEntity* text = FirstWith(DIMATTR_TEXT);
  if (text == nullptr) return 0;
  if (IsDisableNarrowProc()) {
    m_dwDimAttr &= ~DIMATTR_NARROW;
    text->SetDimAttr(text->GetDimAttr() & ~DIMATTR_NARROW);
    m_bModified = 1;
    text->SetModifiedFlag(1, 0);
    return 1;
  }
  const double w = MeasureText(text, m_pFig);
  if (w < 0.0) return 0;
  CRoDimEntity* main = FirstWith(DIMATTR_DIMLINE);
  DtArc B{};
  if (main == nullptr || !main->RefDtbRecord()->IsArcType() || !main->GetArc(&B)) return 0;
  // The sweep in the arc's own sense: end - start would be negative for a
  // clockwise arc and for one whose angles wrap past 0.
  const double s = GetInteriorAngle(B);
  double c = 2 * B.radius;
  if (s <= 180.0) {
    DPoint t1{}, t2{};
    CDtArc(B).GetTipPoint(&t1, &t2);
    c = std::hypot(t2.x - t1.x, t2.y - t1.y);
  }
  ChrInfo info{};
  DPoint base{};
  int style = 0;
  text->RefDtbRecord()->GetDtChar(&base, &info, &style);
  const double L = std::hypot(cosd(info.Slope) * c * sx, sind(info.Slope) * c * sy);
  const bool narrow = !(s >= 180.0 || L >= w);
  const unsigned long before = m_dwDimAttr;
  m_dwDimAttr = narrow ? (m_dwDimAttr | DIMATTR_NARROW) : (m_dwDimAttr & ~DIMATTR_NARROW);
  if (before != m_dwDimAttr) m_bModified = 1;
  SetNarrowBit(text, narrow);
  return 1;
}

// Extension arcs -----------------------------------------------------------------

int CRoDimArc::ExtArcSide(int bSecond, unsigned long dwKeep, unsigned long dwTextSide, const double* pAngle,
                          CRoDimEntity* pMain, const DtArc& A, double dDefault, double dDefaultLen,
                          const DimInfo& info) {
  const unsigned long side = bSecond ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
  const double sigma = m_bCW ? -1.0 : 1.0;
  double phi = dDefault;
  double len = dDefaultLen;
  if (pAngle != nullptr && !ZERO(*pAngle) && *pAngle > 0.0) phi = *pAngle;
  if (!ZERO(phi)) len = 2 * M_PI * A.radius * phi / 360.0;
  CRoDimEntity* E = FirstLiveWith(side | DIMATTR_EXTDIMLINE);
  if (!(dwKeep & side)) {
    if (E == nullptr) return 1;
    if (E->GetDimAttr() & DIMATTR_TEXTCARRIER) {
      pMain->SetDimAttr(pMain->GetDimAttr() | DIMATTR_TEXTCARRIER);
      pMain->SetModifiedFlag(1, 0);
    }
    if (E->GetElemNo() > 0) {
      E->SetDeleteNext(1);
      E->SetModifiedFlag(1, 0);
    } else {
      POSITION pos = FindEnt(E);
      if (pos != nullptr) m_list.RemoveAt(pos);
      delete E;
    }
    return 1;
  }
  if (ZERO(phi)) return 1;
  DtArc X = A;
  if (bSecond) {
    X.start = A.end;
    X.end = A.end + sigma * phi;
  } else {
    X.end = A.start;
    X.start = A.start - sigma * phi;
  }
  dimarc::NormaliseArc(&X);
  if (dwTextSide & side) {
    DRect rc{};
    CRoDimEntity* text = FirstLiveWith(DIMATTR_TEXT);
    if (text != nullptr && text->GetTextRect(&rc, nullptr, m_pFig ? m_pFig->GetFontStyleCtrl() : nullptr)) {
      const double w = std::fabs(rc.maxX - rc.minX);
      if (w > len) {
        const double h = w / 2;
        const double delta = (ZERO(h - A.radius) || h > A.radius) ? sigma * 90.0 : sigma * 2 * asind(h / A.radius);
        if (bSecond)
          X.end = X.start + delta;
        else
          X.start = X.end - delta;
        dimarc::NormaliseArc(&X);
      }
    }
  }
  const bool isNew = E == nullptr;
  if (isNew) {
    auto* n = new (std::nothrow) CRoDimTipArrow(m_pFig);
    if (n == nullptr) return 0;
    n->SetParent(this);
    const double mainScale = pMain->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow))
                                 ? (bSecond ? static_cast<CRoDimTipArrow*>(pMain)->GetScaleTipe()
                                            : static_cast<CRoDimTipArrow*>(pMain)->GetScaleTips())
                                 : 1.0;
    if (bSecond)
      n->SetScaleTips(mainScale, 0);
    else
      n->SetScaleTipe(mainScale, 0);
    E = n;
  }
  unsigned long word = isNew ? (side | DIMATTR_EXTDIMLINE) : E->GetDimAttr();
  if (dwTextSide & side) {
    word |= DIMATTR_TEXTCARRIER;
    CRoDimEntity* carrier = FirstLiveWith(DIMATTR_TEXTCARRIER);
    if (carrier != nullptr && carrier != E) {
      carrier->SetDimAttr(carrier->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
      carrier->SetModifiedFlag(1, 0);
    }
  }
  E->SetArc(&X, word);
  if (bSecond)
    E->SetTip(info.LineAttr.startTip, 0);
  else
    E->SetTip(0, info.LineAttr.startTip);
  if (isNew) AddEntTail(E, 1);
  if (bSecond)
    pMain->SetTipe(0);
  else
    pMain->SetTips(0);
  return 1;
}

int CRoDimArc::SetExtDimLine(unsigned long dwKeep, unsigned long dwTextSide, const double* pAngle1,
                             const double* pAngle2) {
  if ((dwTextSide & DIMATTR_SIDE1) && (dwTextSide & DIMATTR_SIDE2)) return 0;
  CRoDimEntity* M = FirstWith(DIMATTR_DIMLINE);
  if (M == nullptr) return 0;
  DtArc A{};
  M->GetArc(&A);
  DimInfo* pInfo = GetDimInfo();
  if (pInfo == nullptr) return 0;
  const DPoint s = *GetScale();
  const double minScale = std::min(s.x, s.y);
  double len = minScale != 0.0 ? pInfo->DLExtension / minScale : pInfo->DLExtension;
  double phi = 15.0;
  if (!ZERO(len - A.radius) && len < A.radius) phi = len <= 0.0 ? 0.0 : len * 360.0 / (2 * M_PI * A.radius);
  if (!(dwKeep & 1) && !ExtArcSide(0, dwKeep, dwTextSide, pAngle1, M, A, phi, len, *pInfo)) return 0;
  if (!(dwKeep & 2) && !ExtArcSide(1, dwKeep, dwTextSide, pAngle2, M, A, phi, len, *pInfo)) return 0;
  return 1;
}
