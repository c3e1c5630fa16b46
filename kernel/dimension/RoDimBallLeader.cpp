// The balloon's lead line: a tip arrow whose end tip is the balloon circle, and its procedure, which draws
// the line clipped at the circle, hits the circle, measures it, explodes it with the line cut at the circle
// and upgrades older blocks.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roCalTangent.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLeader.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/roMarkData.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"
#include "database/RoOcfArrange.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimBallLeader, CRoDimTipArrow)
IMPLEMENT_DYNCREATE(CRoDimBallLeaderProc, CRoDimTipArrowProc)

namespace RoDimBallLeader_detail {

constexpr unsigned short kBallLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
constexpr uint32_t kBallClip = 0x400;

// The single tip size of the record's drawing; 0 without a tip table.
double BallSingleSize(CRoFig* pFig) {
  CRoTipInfoCtrl* tips = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  return tips != nullptr ? static_cast<double>(static_cast<float>(tips->GetTipSize())) : 0.0;
}

// The end tip kind the balloon end is sized by: the record's (0 counting as 5), 5 without geometry.
int BallEndKind(const CRoDtbRecord* pRec) {
  const int et = pRec->GetEtype();
  if (et == 0) return 5;
  if ((et & kBallLineLike) == 0) return -1;
  int s = 0, e = 0;
  pRec->GetTip(&s, &e);
  return e == 0 ? 5 : e;
}

double BallBase(CRoFig* pFig, int nKind) {
  CRoTipInfoCtrl* tips = pFig != nullptr ? pFig->GetTipInfoCtrl() : nullptr;
  if (tips == nullptr) return 0.0;
  if (tips->GetTipKind(nKind) == CRoTipInfoCtrl::KIND_ARROW) {
    DSize s{};
    tips->GetTipSize(&s);
    return static_cast<double>(static_cast<float>(s.cx));
  }
  return static_cast<double>(static_cast<float>(tips->GetTipSize()));
}

struct PlacementSearch {
  CRoDtbRecord* pTop;
  uint8_t attr[340];
  bool found;
};

}  // namespace RoDimBallLeader_detail

// Entity --------------------------------------------------------------------------

CRoDimBallLeader::CRoDimBallLeader() { BallDefaults(); }

CRoDimBallLeader::CRoDimBallLeader(CRoFig* pFig) : CRoDimTipArrow(pFig) { BallDefaults(); }

CRoDimBallLeader::CRoDimBallLeader(const CRoDimBallLeader& other) : CRoDimTipArrow(other) {}

CRoDimBallLeader& CRoDimBallLeader::operator=(const CRoDimBallLeader& other) {
  CRoDimTipArrow::operator=(other);
  return *this;
}

void CRoDimBallLeader::BallDefaults() {
  m_dwDimAttr = DIMATTR_LEADER;
  m_nDirectS = m_nDirectE = 1;
  m_dScaleS = m_dScaleE = 1.0;
  m_dSizeS = m_dSizeE = 0.0;
  m_uSizeFlags = 2;
  m_bModified = 1;
  // The default arrow setting reaches the start tip only; the balloon keeps its own end.
  if (m_dwStaticFlags & 1) {
    m_dScaleS = m_dDefSize;
  } else if (m_dwStaticFlags & 2) {
    m_uSizeFlags = 3;
    m_dSizeS = m_dDefSize;
  }
}

CRoDimEntity* CRoDimBallLeader::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimBallLeader(*this);
}

void CRoDimBallLeader::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  BallDefaults();
}

int CRoDimBallLeader::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimBallLeaderProc*>(EnsureProc(RUNTIME_CLASS(CRoDimBallLeaderProc)));
  if (proc == nullptr || !proc->IsOwnRecord(m_pRec)) return 0;
  DimTipArrowAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetTipArrowAttr(a);
}

int CRoDimBallLeader::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimBallLeaderProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_STORED);
  DimTipArrowAttr a;
  GetTipArrowAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

void CRoDimBallLeader::SetScaleTipe(double s, int) {
  using namespace RoDimBallLeader_detail;
  if (!(s > 0.0)) return;
  m_dScaleE = s;
  m_bModified = 1;
  const int kind = BallEndKind(m_pRec);
  if (m_pFig == nullptr || m_pFig->GetTipInfoCtrl() == nullptr) return;
  const double size = BallBase(m_pFig, kind) * s;
  if (std::fabs(size) < roCalErrDistGet()) return;
  m_uSizeFlags |= 2u;
  if (std::fabs(size - m_dSizeE) > roCalErrDistGet()) m_dSizeE = size;
}

void CRoDimBallLeader::SetSizeTipe(double size, int) {
  if (!(size > 0.0)) return;
  m_uSizeFlags |= 2u;
  m_dSizeE = size;
  m_dScaleE = GetScaleTipe();
  m_bModified = 1;
}

int CRoDimBallLeader::SetScaleTipAll(double s, int nMode) {
  if (std::fabs(s) < roCalErrDistGet()) return 0;
  SetScaleTips(nMode == 1 ? s : s * GetScaleTips(), 0);
  return 1;
}

// Procedure -----------------------------------------------------------------------

CRoDimEntity* CRoDimBallLeaderProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimBallLeader>(*this, pRec);
}

int CRoDimBallLeaderProc::SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) {
  if (pRec == nullptr || (pRec->GetEtype() & RoDimBallLeader_detail::kBallLineLike) == 0 || pAttr == nullptr) return 1;
  LinAttr now{};
  pRec->GetLineAttr(&now);
  LinAttr a = *pAttr;
  a.endTip = now.endTip;
  pRec->SetLineAttr(&a);
  return 1;
}

int CRoDimBallLeaderProc::SetScale(CRoDtbRecord* pRec, double s0, double s1) {
  DimTipArrowAttr a;
  if (!GetExAttr(pRec, &a)) {
    SetInvalidAttr(pRec, 1);
    return 0;
  }
  if (a.DimAttr & DIMATTR_INVALID) return 0;
  const double t = roCalErrDistGet();
  if (s0 > 0.0 && std::fabs(s0) >= t) a.ScaleS = s0;
  if (s1 > 0.0 && std::fabs(s1) >= t) {
    a.ScaleE = s1;
    a.SizeFlags |= 2u;
  }
  ScaleToSize(pRec, &a);
  return SetExAttr(pRec, &a);
}

int CRoDimBallLeaderProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                     unsigned long dwFlags) {
  if (pRec != nullptr && pFactors != nullptr) {
    DimTipArrowAttr a;
    if (!GetExAttr(pRec, &a)) {
      SetInvalidAttr(pRec, 1);
    } else if (!(a.DimAttr & DIMATTR_INVALID) && (dwFlags & 1u)) {
      const double m = std::fmin(pFactors->x, pFactors->y);
      SetSize(pRec, (a.SizeFlags & 1u) ? m * a.SizeS : 0.0, m * a.SizeE);
    }
  }
  return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

int CRoDimBallLeaderProc::DistCheckPoint(const DPoint* pPoint, CRoDtbRecord* pRec, const DPoint* pScale, CRoSch* pSch,
                                         double* pDist, int* pKind) {
  if (pPoint == nullptr || pRec == nullptr || pSch == nullptr || pRec->GetEtype() != DTB_ETYPE_POLYLINE) return 0;
  DimTipArrowAttr a;
  if (!GetExAttr(pRec, &a) || (a.DimAttr & DIMATTR_INVALID)) return 0;
  if (pKind != nullptr) *pKind = 0x10;
  SizeToScale(pRec, &a);
  ArrangeParam ap;
  pSch->GetArrangeParam(&ap);
  double scale = a.ScaleE;
  if ((ap.Cond & 1) && (a.SizeFlags & 2u)) scale *= ap.Zoom.x;
  const double r = scale * RoDimBallLeader_detail::BallSingleSize(pRec->GetFig());
  DPoint s, c;
  pRec->GetTipPoint(&s, &c);
  // A search scale of zero would divide by zero: such a component counts as 1.
  DPoint k = pScale != nullptr ? *pScale : DPoint{1.0, 1.0};
  if (k.x == 0.0) k.x = 1.0;
  if (k.y == 0.0) k.y = 1.0;
  const double d = std::hypot(std::fabs(c.x - pPoint->x / k.x) * k.x, std::fabs(c.y - pPoint->y / k.y) * k.y);
  const DPoint tol = pSch->GetDist();
  if (std::fabs(d - r) < std::fmax(tol.x, tol.y)) {
    if (pDist != nullptr) *pDist = 0.0;
    if (pKind != nullptr) *pKind = 0;
    return 1;
  }
  return 0;
}

int CRoDimBallLeaderProc::GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int, CRoElemMask*, DRect* pRect) {
  if (pRec == nullptr || pRect == nullptr || pRec->GetEtype() != DTB_ETYPE_POLYLINE) return 0;
  DimTipArrowAttr a;
  if (!GetExAttr(pRec, &a)) return 0;
  int layer = pRec->GetLayNo();
  if (pParam != nullptr && (pParam->Cond & 0x100))
    layer = 0xFFFF;
  else if (pParam != nullptr && (layer == 0xFFFF || (pParam->Cond & 0x4000)))
    layer = pParam->LayNo;
  const DPoint ls = SafeLayerScale(pRec->GetFig(), layer == 0xFFFF ? -1 : layer);
  SizeToScale(pRec, &a);
  const double r = RoDimBallLeader_detail::BallSingleSize(pRec->GetFig()) * a.ScaleE;
  DPoint s, c;
  pRec->GetTipPoint(&s, &c);
  const DPoint lo{c.x - r / ls.x, c.y - r / ls.y}, hi{c.x + r / ls.x, c.y + r / ls.y};
  roComPmnx(pRect, &lo);
  roComPmnx(pRect, &hi);
  CDtPolyLine pl;
  if (pRec->GetDtPolyLine(&pl)) pl.GetMaxRect(pRect);
  return 1;
}

int CRoDimBallLeaderProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  using namespace RoDimBallLeader_detail;
  if (pRec == nullptr || pView == nullptr) return 0;
  if (pRec->GetEtype() != DTB_ETYPE_POLYLINE) return CRoDimTipArrowProc::DrawElem(pRec, pView, nMode);
  int s = 0, e = 0;
  pRec->GetTip(&s, &e);
  if (s == 0 && e == 0) return 0;
  ArrangeParam saved;
  pView->GetArrangeParam(&saved);
  DimTipArrowAttr a;
  if (!GetExAttr(pRec, &a)) return 0;  // the sizes come back as scales
  double scales[2] = {a.ScaleS, a.ScaleE};
  if (saved.Cond & 1) {
    if (a.SizeFlags & 1u) scales[0] *= saved.Zoom.x;
    if (a.SizeFlags & 2u) scales[1] *= saved.Zoom.x;
  }
  const int ts = a.DirectS == 2 ? (s | 0x40) : s;
  LinAttr la{};
  pRec->GetLineAttr(&la);
  CRoFig* pFig = pRec->GetFig();
  bool plain = !(a.SizeFlags & kBallClip);
  if (!plain) {
    DtPolyLine view{};
    pRec->GetDtPolyLine(&view);
    CRoLineStyleCtrl* styles = pFig != nullptr ? pFig->GetLineStyleCtrl() : nullptr;
    CRoLineStyle* style = (styles != nullptr && la.style != 0) ? styles->GetStyle(la.style) : nullptr;
    const bool solid = la.style == 0 || style == nullptr || style->IsSolid();
    plain = !(view.flags & DTPOLY_CLOSED) && solid;
  }
  if (plain) {
    pRec->SetTip(ts, a.DirectE == 2 ? (e | 0x40) : e);
    pView->Draw(pRec->GetDtbRecordPtr(), nMode, scales);
    pRec->SetTip(s, e);
    return 1;
  }
  // The line stops at the circle: the circle is cut out of the clip while the line is drawn.
  CDtPolyLine pl;
  pRec->GetDtPolyLine(&pl);
  pRec->SetTip(ts, 0);
  const int pattern = pView->SetPolyPattern(1);
  const int n = pl.GetCount();
  DPoint c;
  pl.GetPoint(n - 1, &c);
  if (n > 2) {
    CDtPolyLine head;
    for (int i = 0; i < n - 1; ++i) {
      DPoint p;
      pl.GetPoint(i, &p);
      head.AddPoint(&p);
    }
    pRec->SetDtPolyLine(head);
    pView->Draw(pRec->GetDtbRecordPtr(), nMode, scales);
    CDtPolyLine last;
    DPoint p;
    pl.GetPoint(n - 2, &p);
    last.AddPoint(&p);
    last.AddPoint(&c);
    pRec->SetDtPolyLine(last);
    pRec->SetTip(0, 0);
  }
  if (pView->IsOcfArrange()) {
    if (CRoOcfArrange* ocf = pView->GetOcfArrange()) ocf->Translate(1, &c);
  } else {
    c.x *= saved.Zoom.x;
    c.y *= saved.Zoom.y;
    const DPoint o{0, 0};
    roRoteDtPoint(&o, saved.Angle, &c);
    c.x += saved.Pos.x - saved.Base.x;
    c.y += saved.Pos.y - saved.Base.y;
    int layer = ((saved.Cond & 0x4000) || pRec->GetLayNo() == 0xFFFF) ? saved.LayNo : pRec->GetLayNo();
    if ((pRec->GetCondition() & 0x100) || (saved.Cond & 0x100)) layer = -2;
    if (layer != 0xFFFF && layer != -2) {
      const DPoint ls = SafeLayerScale(pFig, layer);
      c.x *= ls.x;
      c.y *= ls.y;
    }
  }
  const DtArc circle{c, BallSingleSize(pFig) * scales[1], 0.0, 360.0, DTARC_FULL};
  const bool hadPath = pView->IsValidPath(1) && pView->SavePath();
  pView->AbortPath(1);
  pView->DrawSetModal(0xFFFFFFFF, -1, -2, -1, -1, -1);
  ArrangeParam id;
  std::memset(&id, 0, sizeof id);
  id.LayNo = 0xFFFF;
  id.Zoom = DPoint{1.0, 1.0};
  id.Cond = 0x100 | (pView->IsOcfArrange() ? 0x80000000u : 0u);
  id.PenNo = id.ColorNo = -1;
  const int colour = pView->ToRecColor(la.pen, la.color);
  pView->SetArrangeParam(&id);
  pView->BeginPath(1);
  pView->Draw(&circle, colour, la.style, -1);
  pView->EndPath(1);
  const int clipped = pView->SelectClipPath(1, 2, 4);
  pView->SetArrangeParam(&saved);
  if (pView->Draw(pRec->GetDtbRecordPtr(), nMode, scales)) {
    pView->DrawFlush();
    if (clipped) pView->SelectClipPath(0, 1, 1);
    pView->SetArrangeParam(&id);
    pView->Draw(&circle, colour, la.style, -1);
  } else if (clipped) {
    pView->SelectClipPath(0, 1, 1);
  }
  pRec->SetTip(s, e);
  pRec->SetDtPolyLine(pl);
  pView->SetPolyPattern(pattern);
  pView->AbortPath(1);
  if (hadPath) pView->RestorePath();
  pView->SetArrangeParam(&saved);
  return 1;
}

// Upgrade --------------------------------------------------------------------------

int CRoDimBallLeaderProc::TranslateRecordFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<RoDimBallLeader_detail::PlacementSearch*>(lParam);
  if (ctx == nullptr || pRec == nullptr || !pRec->IsNodeType()) return 0;
  const char* want = ctx->pTop->GetDtNode();
  const char* name = pRec->GetDtNode();
  if (want == nullptr || name == nullptr || std::strcmp(want, name) != 0) return 0;
  if (pRec->GetDtb() == ctx->pTop->GetDtb() && pRec->GetElemNo() == ctx->pTop->GetElemNo()) return 0;
  const _ArrangeExAttr* ex = CRoArrangeProc::GetArrangeExAttr(pRec);
  if (ex == nullptr) return 0;
  std::memcpy(ctx->attr, ex, sizeof ctx->attr);
  ctx->found = true;
  return -1;
}

int CRoDimBallLeaderProc::TranslateRecord(CRoDtbRecord* pRec) {
  using namespace RoDimBallLeader_detail;
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  uint32_t version = 0;
  if (size >= 12) std::memcpy(&version, p + 8, 4);
  if (size >= 12 && version > DIMTIP_VERSION_OLD) return 1;
  DimTipArrowAttr a;
  if (UpgradeOlderBlock(p, size, &a)) {
    a.SizeFlags = 2;
    CRoFig* pFig = pRec->GetFig();
    if (pFig != nullptr && pFig->GetTipInfoCtrl() != nullptr) {
      const double base = BallBase(pFig, BallEndKind(pRec));
      if (!ZERO(base)) a.SizeE = base * a.ScaleE;
    }
    // A balloon inside a part definition is sized by the placement that uses the definition.
    CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
    const DWORD top = pRec->GetLinkFatherTop();
    CRoDtbRecord node;
    if (set != nullptr && top != 0 && pRec->GetDtb() != nullptr && set->Read(pRec->GetDtbNo(), top, &node) >= 0 &&
        (node.IsNodeTypeSym() || node.IsNodeTypeFig())) {
      PlacementSearch ctx{&node, {}, false};
      const int std = set->FindName(DTBCTRL_STANDARD_NAME);
      if (std >= 0)
        set->LoopRead(std, 0x400, &CRoDimBallLeaderProc::TranslateRecordFunc, reinterpret_cast<LONG_PTR>(&ctx));
      uint32_t applies = 0;
      double scale = 0.0;
      std::memcpy(&applies, ctx.attr + 60, 4);
      std::memcpy(&scale, ctx.attr + 40, 8);
      if (ctx.found && applies != 0 && scale != 0.0) a.SizeE /= scale;
    }
  }
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

// Resolution -----------------------------------------------------------------------

// The shapes of the balloon take the lead line's style when its block asks for it.
int CRoDimBallLeaderProc::ResolvedTipStyle(CRoDtbRecord* pRec, int nEnd, uint32_t dwSizeFlags) {
  if (nEnd != 1 || !(dwSizeFlags & 0x400u)) return 0;
  LinAttr la{};
  pRec->GetLineAttr(&la);
  return la.style;
}

// The lead line ends where it meets the balloon's outline.
void CRoDimBallLeaderProc::TrimResolvedLine(CRoDtbRecord* pPlain, int nEndTip, const MarkData& endMark,
                                            const DPoint& endAt, const DPoint& ls) {
  if ((nEndTip & ~0x40) != 5 || pPlain->GetEtype() != DTB_ETYPE_POLYLINE || endMark.count <= 0) return;
  CDtPolyLine pl;
  pPlain->GetDtPolyLine(&pl);
  const int n = pl.GetCount();
  if (n < 2) return;
  DPoint p0, p1;
  pl.GetPoint(n - 2, &p0);
  pl.GetPoint(n - 1, &p1);
  const DtLine seg{p0, p1};
  DPoint x[4];
  int found = 0;
  if (endMark.kind[0] == 2) {
    const DtArc& arc = endMark.body[0].arc;
    if (ZERO(ls.x - ls.y)) {
      DtArc cut{endAt, arc.radius / ls.x, 0.0, 360.0, DTARC_FULL};
      roCalInslc(&seg, &cut, x, &found);
    } else {
      const DtEllipse cut{endAt, arc.radius / ls.x, arc.radius / ls.y, 0.0, 0.0, 360.0, DTARC_FULL};
      DPoint x2;
      int flags[2] = {0, 0};
      found = CDtLine::GetCrossPointLE(&seg, &cut, &x[0], &x2, flags);
      if (found > 1 && dimgeom::Dist(p0, x2) < dimgeom::Dist(p0, x[0])) x[0] = x2;
    }
  } else if (endMark.kind[0] == 4) {
    DtEllipse cut = endMark.body[0].ellipse;
    cut.center = endAt;
    cut.radius1 /= ls.x;
    cut.radius2 /= ls.y;
    DPoint x2;
    int flags[2] = {0, 0};
    found = CDtLine::GetCrossPointLE(&seg, &cut, &x[0], &x2, flags);
    if (found > 1 && dimgeom::Dist(p0, x2) < dimgeom::Dist(p0, x[0])) x[0] = x2;
  }
  if (found > 0) {
    pl.SetPoint(n - 1, &x[0]);
    pPlain->SetDtPolyLine(pl);
  }
}
