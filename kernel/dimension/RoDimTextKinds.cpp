// Mark texts and arc texts of dimensions with their record procedures.
#include "dimension/RoDimTextKinds.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoOcfArrange.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtLine.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimMarkText, CRoDimText)
IMPLEMENT_DYNCREATE(CRoDimMarkTextProc, CRoDimTextProc)
IMPLEMENT_DYNCREATE(CRoDimArcText, CRoDimText)
IMPLEMENT_DYNCREATE(CRoDimArcTextProc, CRoDimTextProc)

// Mark text ----------------------------------------------------------------------

CRoDimMarkText::CRoDimMarkText() = default;

CRoDimMarkText::CRoDimMarkText(CRoFig* pFig) : CRoDimText(pFig) {}

CRoDimMarkText::CRoDimMarkText(const CRoDimMarkText& other)
    : CRoDimText(other), m_nID(other.m_nID), m_base(other.m_base) {}

CRoDimMarkText& CRoDimMarkText::operator=(const CRoDimMarkText& other) {
  if (this != &other) {
    CRoDimText::operator=(other);
    m_nID = other.m_nID;
    m_base = other.m_base;
  }
  return *this;
}

CRoDimEntity* CRoDimMarkText::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimMarkText(*this);
}

void CRoDimMarkText::Init(CRoFig* pFig) {
  CRoDimText::Init(pFig);
  m_nID = 0;
}

int CRoDimMarkText::GetMarkTextAttr(DimMarkTextAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMTEXT_VERSION;
  GetTextAttr(&pOut->Text);
  pOut->SetBase(m_base);
  pOut->ID = m_nID;
  return 1;
}

int CRoDimMarkText::SetMarkTextAttr(const DimMarkTextAttr& a) {
  SetTextAttr(a.Text);
  m_nID = a.ID;
  m_base = a.GetBase();
  return 1;
}

int CRoDimMarkText::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimMarkTextProc*>(EnsureProc(RUNTIME_CLASS(CRoDimMarkTextProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, "CRoDimMarkTextProc", 32) != 0) return 0;
  DimMarkTextAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetMarkTextAttr(a);
}

int CRoDimMarkText::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimMarkTextProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_BUILT);
  DimMarkTextAttr a;
  GetMarkTextAttr(&a);
  const int r = m_pRec->SetExAttr("CRoDimMarkTextProc", &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

CRoDimEntity* CRoDimMarkTextProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimMarkText>(*this, pRec);
}

int CRoDimMarkTextProc::GetExAttr(CRoDtbRecord* pRec, DimMarkTextAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  // Only a block holding the whole layout is read.
  return dimexattr::ReadCurrent(p, size, {56, 19, DIMTEXT_VERSION}, pOut, &pOut->Text.DimAttr, &pOut->Version);
}

int CRoDimMarkTextProc::SetExAttr(CRoDtbRecord* pRec, const DimMarkTextAttr* pAttr) {
  return dimexattr::WriteCurrentInPlace(*this, pRec, pAttr, 56, DIMTEXT_VERSION);
}

int CRoDimMarkTextProc::ReadForTransform(CRoDtbRecord* pRec, DimMarkTextAttr* a) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int read = GetExAttr(pRec, a);
  return dimexattr::UsableForChange(*this, pRec, read, a->Text.DimAttr);
}

int CRoDimMarkTextProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  DimMarkTextAttr a;
  const int ok = ReadForTransform(pRec, &a);
  CRoDimEntityProc::GetExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  if (ok) {
    a.SetBase(DPoint{a.GetBase().x + pOffset->x, a.GetBase().y + pOffset->y});
    SetExAttr(pRec, &a);
  }
  return 1;
}

int CRoDimMarkTextProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 1;
  DimMarkTextAttr a;
  const int ok = ReadForTransform(pRec, &a);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  if (r == 0) return 0;
  if (ok) {
    const DPoint c = pCenter != nullptr ? *pCenter : DPoint{0, 0};
    DPoint b = a.GetBase();
    roRoteDtPoint(&c, dAngle, &b);
    a.SetBase(b);
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimMarkTextProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr || pAxis == nullptr) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimMarkTextAttr a;
  const int ok = ReadForTransform(pRec, &a);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  if (r == 0) return 0;
  if (ok) {
    const DPoint b = a.GetBase();
    DPoint m = b;
    roCalVmpnt(pAxis, &b, &m);
    a.SetBase(m);
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimMarkTextProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                   unsigned long dwFlags) {
  if (pRec == nullptr || pFactors == nullptr) return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimMarkTextAttr a;
  if (!ReadForTransform(pRec, &a)) return CRoDimTextProc::ZoomRecord(pRec, pBase, pFactors, dwFlags, 1);
  DPoint z = *pFactors;
  if (GetZoomScale(pRec, &z) == 0) {
    SetInvalidAttr(pRec, 1);
    return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  }
  const DPoint c = pBase != nullptr ? *pBase : DPoint{0, 0};
  DPoint b2 = a.GetBase();
  roZoomDtPoint(&c, &z, &b2);
  if (!(dwFlags & 1)) {
    const DPoint d{b2.x - a.GetBase().x, b2.y - a.GetBase().y};
    return PrllRecord(pRec, &d);
  }
  a.SetBase(b2);
  SetExAttr(pRec, &a);
  return CRoDimTextProc::ZoomRecord(pRec, pBase, pFactors, dwFlags, 1);
}

int CRoDimMarkTextProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  uint32_t v8 = 0, v56 = 0;
  if (size >= 12) std::memcpy(&v8, p + 8, 4);
  if (size >= 60) std::memcpy(&v56, p + 56, 4);
  if (v8 > 10 && v56 > 10) return 1;
  DimMarkTextAttr a;
  std::memset(&a, 0, sizeof a);
  if (size >= 76) {
    dimexattr::ReadLegacyText(p, &a.Text);
    a.Version = DIMTEXT_VERSION;
    std::memcpy(&a.BaseX, p + 56, 16);
    std::memcpy(&a.ID, p + 72, 4);
  } else {
    a.Text.DimAttr = DIMATTR_INVALID;
  }
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

// Arc text -----------------------------------------------------------------------

CRoDimArcText::CRoDimArcText() = default;

CRoDimArcText::CRoDimArcText(CRoFig* pFig) : CRoDimText(pFig) {}

CRoDimArcText::CRoDimArcText(const CRoDimArcText& other) : CRoDimText(other) {}

CRoDimArcText& CRoDimArcText::operator=(const CRoDimArcText& other) {
  CRoDimText::operator=(other);
  return *this;
}

CRoDimEntity* CRoDimArcText::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimArcText(*this);
}

int CRoDimArcText::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimArcTextProc*>(EnsureProc(RUNTIME_CLASS(CRoDimArcTextProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, "CRoDimArcTextProc", 32) != 0) return 0;
  DimTextAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetTextAttr(a);
}

int CRoDimArcText::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimArcTextProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_BUILT);
  DimTextAttr a;
  if (!GetTextAttr(&a)) return 0;
  // A stored text keeps its gap, as a plain dimension text does.
  DimInfo info;
  if (m_pParent != nullptr && m_pRec->GetElemNo() != 0 && GetDimInfo(&info)) a.TextGap = info.TextGapL;
  const int r = m_pRec->SetExAttr("CRoDimArcTextProc", &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

namespace {

// The box of a text laid out at angle 0: width and height.
bool TextBox(CRoFig* pFig, const DPoint& at, ChrInfo info, const char* text, double* pW, double* pH) {
  info.Slope = 0.0;
  CRoRecVFont font(pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr);
  if (!font.ToVfParam(&at, &info, text)) return false;
  font.RefVfParam()->mask |= VF_LAYOUTONLY;
  double factor = 0.0;
  if (pFig != nullptr && pFig->GetViewCtrl() != nullptr) {
    const int n = pFig->GetViewCtrl()->DrawGetView();
    factor = pFig->GetViewCtrl()->GetFactor(n < 0 ? 0 : n);
  }
  if (!font.MakeData(font.RefVfParam(), factor, 0)) return false;
  DRect r{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  double angle = 0.0;
  if (!font.GetArea(&r, &angle) || r.minX > r.maxX || r.minY > r.maxY) return false;
  *pW = r.maxX - r.minX;
  *pH = r.maxY - r.minY;
  return true;
}

}  // namespace

int CRoDimArcTextProc::GetArcText(const CRoDtbRecord& text, CRoDtbRecord* pOut, const ArrangeParam* pParam) {
  if (!text.IsCharType()) return 0;
  DPoint p{};
  ChrInfo info{};
  text.GetDtChar(&p, &info, nullptr);
  CString s;
  text.GetDtCharString(&s);
  if (s.IsEmpty()) return 0;
  const DPoint ls = SafeLayerScale(text.GetFig(), text.GetLayNo());
  p.x *= ls.x;
  p.y *= ls.y;
  const double a = info.Slope;
  const double a1 = atan2d(sind(a) * 100.0 * ls.y, cosd(a) * 100.0 * ls.x);
  double W = 0, H = 0, h = 0;
  if (!TextBox(text.GetFig(), p, info, s.GetString(), &W, &H)) return 0;
  h = H;
  if (info.LineSpace >= roCalErrDistGet()) {
    ChrInfo single = info;
    single.LineSpace = 0.0;
    double w2 = 0;
    if (!TextBox(text.GetFig(), p, single, s.GetString(), &w2, &h)) h = H;
  }
  const double d = H - h;
  const double R1 = 1.25 * h + d, R2 = 1.75 * h + d;
  const DPoint u{cosd(a1), sind(a1)}, n{cosd(a1 + 90.0), sind(a1 + 90.0)};
  const DPoint P1{p.x + R1 * n.x - W / 2 * u.x, p.y + R1 * n.y - W / 2 * u.y};
  const DPoint P2{p.x + R2 * n.x, p.y + R2 * n.y};
  const DPoint P3{p.x + R1 * n.x + W / 2 * u.x, p.y + R1 * n.y + W / 2 * u.y};
  DtArc arc{};
  if (!roCalArc3p(&P1, &P2, &P3, &arc)) arc = DtArc{};
  CRoDtbRecord out;
  out.SetDtArc(&arc);
  if (ls.x != 1.0 || ls.y != 1.0) {
    DtArc back = arc;
    back.center = DPoint{arc.center.x / ls.x, arc.center.y / ls.y};
    out.SetDtArc(&back);
    const DPoint f{1.0 / ls.x, 1.0 / ls.y};
    roZoomDtbRecord(&back.center, &f, 0, out.GetDtbRecordPtr());
  }
  LinAttr la{};
  la.pen = info.Attr.pen;
  la.color = info.Attr.ColorNo;
  if (pParam != nullptr && (pParam->Cond & 0x200)) {
    if (pParam->PenNo >= 0) la.pen = static_cast<uint8_t>(pParam->PenNo);
    if (pParam->ColorNo >= 0) la.color = static_cast<uint16_t>(pParam->ColorNo);
  }
  out.SetLineAttr(&la);
  out.GetDtbRecordPtr()->layer = text.GetDtbRecordPtr()->layer;
  out.SetFig(text.GetFig());
  if (pOut != nullptr) *pOut = out;
  return 1;
}

int CRoDimArcText::Draw(CRoViewCtrl* pView) {
  if (pView == nullptr) return 0;
  if (m_pRec->IsNoDisp() || m_bDeleteNext) return 1;
  const int r = CRoDimEntity::Draw(pView);
  DimInfo di;
  if (r == 0 || (GetDimInfo(&di) && (di.Attr & 0x200))) return r;
  if (m_pFig == nullptr) return 0;
  CRoDtbRecord copy(*m_pRec);
  copy.SetFig(m_pFig);
  // The symbol is drawn on the view's current layer.
  const int layer = pView->DrawGetLayer();
  copy.GetDtbRecordPtr()->layer = static_cast<uint16_t>(layer < 0 ? 0xFFFF : layer);
  ArrangeParam ap;
  pView->GetArrangeParam(&ap);
  // Texts keep their size under a zooming placement without character
  // zoom; the symbol is measured so that the view's zoom brings it back to
  // the text's size.
  if (!(ap.Cond & SMBCOND_CHARZOOM) && (!ZERO(1.0 - ap.Zoom.x) || !ZERO(1.0 - ap.Zoom.y))) {
    DPoint at{};
    ChrInfo ci{};
    int style = 0;
    copy.GetDtChar(&at, &ci, &style);
    const double a = ci.Slope;
    ci.Height = CDtLine::ScaleLength(ci.Height, a + 90.0, ap.Zoom, 1);
    ci.LineSpace = CDtLine::ScaleLength(ci.LineSpace, a + 90.0, ap.Zoom, 1);
    ci.Width = CDtLine::ScaleLength(ci.Width, a, ap.Zoom, 1);
    ci.Space = CDtLine::ScaleLength(ci.Space, a, ap.Zoom, 1);
    copy.SetDtChar(&at, &ci, style);
  }
  CRoDtbRecord arc;
  if (!CRoDimArcTextProc::GetArcText(copy, &arc, &ap)) return 0;
  DtbRecord* a = arc.GetDtbRecordPtr();
  if (arc.IsArcType()) return pView->Draw(&a->kind.arc, -1, -1, -1, nullptr);
  if (arc.IsEllipseType()) return pView->Draw(&a->kind.ellipse, -1, -1, -1, nullptr);
  return 1;
}

CRoDimEntity* CRoDimArcTextProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimArcText>(*this, pRec);
}

int CRoDimArcTextProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr || pRec->GetFig() == nullptr) return 0;
  DimTextAttr b;
  if (!GetExAttr(pRec, &b) || (b.DimAttr & DIMATTR_INVALID) || (b.TextAttr & 0x200)) return 0;
  CRoDtbRecord copy(*pRec);
  ArrangeParam ap;
  pView->GetArrangeParam(&ap);
  if (!pView->IsOcfArrange()) {
    // Placed as a placed part's records are resolved: the placement's point
    // is taken in the scale of the record's layer.
    const int recLayer = copy.GetLayNo();
    LayerPlacement lp = PlaceOnLayer(pRec->GetFig(), recLayer, ap);
    ArrangeParam& q = lp.param;
    const DPoint ls = lp.scale;
    const bool takeLayer = (ap.Cond & 0x4000) || recLayer == 0xFFFF;
    if (ap.Cond & 0x100) {
      if (takeLayer) copy.SetLayNo(ap.LayNo);
      q.LayNo = 0xFFFF;
      CRoDtbRecord::ArrangeRecord(&copy, &q, nullptr);
      const DPoint origin{0, 0}, back{1.0 / ls.x, 1.0 / ls.y};
      roZoomDtbRecord(&origin, &back, 0, copy.GetDtbRecordPtr());
    } else {
      if (takeLayer) {
        lp.TakeLayerUnits(recLayer);
        copy.SetLayNo(lp.layer);
      }
      CRoDtbRecord::ArrangeRecord(&copy, &q, nullptr);
    }
  } else if (pView->GetOcfArrange() != nullptr) {
    // The text's frame goes through the placed part's own transform.
    DPoint p{};
    ChrInfo info{};
    int style = 0;
    copy.GetDtChar(&p, &info, &style);
    const double a = info.Slope;
    DPoint pts[6] = {p,
                     {p.x + info.Width * cosd(a), p.y + info.Width * sind(a)},
                     {p.x + info.Height * sind(a), p.y + info.Height * cosd(a)},
                     {p.x + info.Space * cosd(a), p.y + info.Space * sind(a)},
                     {p.x + info.LineSpace * sind(a), p.y + info.LineSpace * cosd(a)},
                     {0, 0}};
    pView->GetOcfArrange()->Translate(6, pts);
    auto len = [&](int i) { return std::hypot(pts[i].x - pts[0].x, pts[i].y - pts[0].y); };
    info.Slope = atan2d(pts[1].y - pts[0].y, pts[1].x - pts[0].x);
    info.Width = len(1);
    info.Height = len(2);
    info.Space = len(3);
    info.LineSpace = len(4);
    copy.SetDtChar(&pts[0], &info, style);
  }
  CRoDtbRecord arc;
  if (!GetArcText(copy, &arc, &ap)) return 0;
  ArrangeParam marked = ap;
  marked.Cond |= 0x80000000u;
  pView->SetArrangeParam(&marked);
  pView->Draw(&arc, nMode);
  pView->SetArrangeParam(&ap);
  return 0;
}

int CRoDimArcTextProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  if (pParam->Cond & 0x80) return CRoDimTextProc::Resolve(pRec, pParam, pDst, nDstNo);
  DimTextAttr b;
  const bool symbol = GetExAttr(pRec, &b) && !(b.TextAttr & 0x200);
  CRoFig* pSrcFig = pRec->GetFig();
  CRoDtbCtrl* pSrc = pSrcFig != nullptr ? pSrcFig->GetDtbCtrl() : nullptr;
  if (pDst == nullptr) pDst = pSrc;
  if (pDst == nullptr) return 0;
  if (nDstNo < 0) nDstNo = pRec->GetDtbNo();
  const bool own = pDst == pSrc && nDstNo == pRec->GetDtbNo() && pRec->GetElemNo() != 0;
  const DWORD father = pRec->GetLinkFather();
  const int r = CRoDimTextProc::Resolve(pRec, pParam, pDst, nDstNo);
  if (r <= 0 || !symbol || pRec->IsNoDisp()) return r;
  CRoDtbRecord arc;
  if (!GetArcText(*pRec, &arc, pParam)) return r;
  CRoDtb* pTarget = pDst->GetPtr(nDstNo);
  int depth = 0;
  if (own && father != 0 && pTarget != nullptr) depth = pTarget->BeginNode(father);
  arc.SetElemNo(0);
  const int no = pDst->Write(nDstNo, arc);
  if (depth > 0) pTarget->EndNode(depth);
  return no > 0 ? 1 : 0;
}
