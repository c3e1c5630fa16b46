// Procedure of extension line records: keeps the construction data in step
// with the record's line, rebuilds the gap and the overshoot at paper size,
// hides instead of deleting and keeps the hidden twin of a shared line in step.
#include <cmath>
#include <cstring>
#include <memory>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/RoProcCtrl.h"
#include "geometry/DtRect.h"

IMPLEMENT_DYNCREATE(CRoDimExtLineProc, CRoDimEntityProc)

namespace RoDimExtLineProc_detail {

constexpr DWORD kExtAdjustOnly = 0x80;
constexpr unsigned short kExtProcLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;

bool HasConstruction(const DimExtLineAttr& a) {
  return (a.DimAttr & DIMATTR_CONSTRUCTED) && !(a.DimAttr & DIMATTR_INVALID);
}
DtLine BaseLine(const DimExtLineAttr& a) {
  DtLine l;
  std::memcpy(&l, a.Base, sizeof l);
  return l;
}
void SetBaseLine(DimExtLineAttr* a, const DtLine& l) { std::memcpy(a->Base, &l, sizeof l); }
DPoint BasePoint(const DimExtLineAttr& a) { return DPoint{a.Base[0], a.Base[1]}; }
void SetBasePoint(DimExtLineAttr* a, const DPoint& p) {
  std::memset(a->Base, 0, sizeof a->Base);
  a->Base[0] = p.x;
  a->Base[1] = p.y;
}
DPoint Foot(const DimExtLineAttr& a) { return DPoint{a.FootX, a.FootY}; }
void SetFoot(DimExtLineAttr* a, const DPoint& p) {
  a->FootX = p.x;
  a->FootY = p.y;
}

// A base line becomes the base point at its end nearer to the line's start
// (the base line's start on a tie).
void ReduceToPoint(DimExtLineAttr* a, const DPoint& lineStart) {
  if (a->BaseKind != 1) return;
  const DtLine b = BaseLine(*a);
  SetBasePoint(a, dimgeom::Dist(b.end, lineStart) < dimgeom::Dist(b.start, lineStart) ? b.end : b.start);
  a->BaseKind = 0;
}

const char* ExtStoreName(const CRoDtbRecord* pRec) {
  return pRec->GetDtb() != nullptr ? pRec->GetDtb()->GetName() : "";
}

bool IsLeaderProc(const char* name) {
  if (name == nullptr) return false;
  for (const char* n : {"CRoDimLeaderProc", "CRoDimBalloonProc", "CRoDimBallLeaderProc", "CRoDimSRLeaderProc"})
    if (std::strncmp(name, n, 32) == 0) return true;
  return false;
}

// Reads a block of nSize bytes into *pOut (zeroed); see GetExAttr.
int ReadBlock(const uint8_t* p, size_t nSize, DimExtLineAttr* pOut) {
  if (p == nullptr || nSize < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  if (nSize < 12) return 0;
  uint32_t version;
  std::memcpy(&version, p + 8, 4);
  pOut->Version = version;
  if (version == DIMEXTLINE_VERSION) {
    if (nSize < sizeof(DimExtLineAttr)) return 0;
    std::memcpy(pOut, p, sizeof *pOut);
    return 1;
  }
  if (version == DIMEXTLINE_VERSION_V2) {
    // The stored size tells the double layout from the float one.
    if (nSize >= sizeof(DimExtLineAttr)) {
      std::memcpy(pOut, p, sizeof *pOut);
    } else if (nSize >= DIMEXTLINE_FLOAT_SIZE) {
      std::memcpy(pOut, p, 64);
      float f[2];
      std::memcpy(f, p + 64, sizeof f);
      pOut->ELExtension = f[0];
      pOut->ELOffset = f[1];
    } else {
      std::memset(pOut, 0, sizeof *pOut);
      pOut->Version = 0;
      return 0;
    }
    pOut->Version = 10;
    return 1;
  }
  if (version >= 10 && version <= 19) return 1;
  if (version >= 1 && version <= 9) pOut->Version = 0;
  return 0;
}

struct TwinSearch {
  const CRoDimExtLineProc* proc;
  DimExtLineAttr attr;
  CRoDtbRecord* found;
};

int TwinProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<TwinSearch*>(lParam);
  if (pRec == nullptr) return -1;
  if (!pRec->IsNoDisp() || !pRec->IsLineType() || !ctx->proc->IsOwnRecord(pRec)) return 0;
  if (!(pRec->GetCondition() & DIM_COND_PROCEDURE)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(ctx->proc->GetProcName(), &size));
  DimExtLineAttr a;
  std::memset(&a, 0, sizeof a);
  if (!ReadBlock(p, size, &a) || !HasConstruction(a)) return 0;
  if (std::fabs(a.FootX - ctx->attr.FootX) >= dimgeom::Tol() || std::fabs(a.FootY - ctx->attr.FootY) >= dimgeom::Tol())
    return 0;
  ctx->found = new CRoDtbRecord(*pRec);
  return -1;
}

}  // namespace RoDimExtLineProc_detail

using namespace RoDimExtLineProc_detail;

// Block access -------------------------------------------------------------------

const void* CRoDimExtLineProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimExtLineProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimExtLineProc::GetExAttr(CRoDtbRecord* pRec, DimExtLineAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  return ReadBlock(p, size, pOut);
}

int CRoDimExtLineProc::SetExAttr(CRoDtbRecord* pRec, const DimExtLineAttr* pAttr) {
  if (pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t version = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &version);
  if (s != dimexattr::Stored::kWritable) return s == dimexattr::Stored::kMarkedInvalid ? 1 : 0;
  if ((version == DIMEXTLINE_VERSION || version == DIMEXTLINE_VERSION_V2) && b.length >= sizeof(DimExtLineAttr)) {
    // The stored version stays: a version-2 block read back reports 10 and
    // would otherwise lose its construction data once written.
    DimExtLineAttr a = *pAttr;
    a.Version = version;
    std::memcpy(b.data, &a, sizeof a);
  } else {
    SetInvalidAttr(pRec, 1);
  }
  return 1;
}

int CRoDimExtLineProc::ReadConstruction(CRoDtbRecord* pRec, DimExtLineAttr* a) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  if (!GetExAttr(pRec, a)) {
    SetInvalidAttr(pRec, 1);
    return 0;
  }
  return HasConstruction(*a) ? 1 : 0;
}

CRoDimEntity* CRoDimExtLineProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimExtLine>(*this, pRec);
}

// Record operations --------------------------------------------------------------

int CRoDimExtLineProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return CRoDimEntityProc::PrllRecord(pRec, pOffset);
  DimExtLineAttr a;
  if (ReadConstruction(pRec, &a)) {
    if (a.BaseKind == 1) {
      DtLine l = BaseLine(a);
      roPrllDtLine(pOffset, &l);
      SetBaseLine(&a, l);
    } else {
      DPoint p = BasePoint(a);
      roPrllDtPoint(pOffset, &p);
      SetBasePoint(&a, p);
    }
    DPoint f = Foot(a);
    roPrllDtPoint(pOffset, &f);
    SetFoot(&a, f);
    SetExAttr(pRec, &a);
  }
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  return 1;
}

int CRoDimExtLineProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  DimExtLineAttr a;
  if (pRec != nullptr && pCenter != nullptr && ReadConstruction(pRec, &a)) {
    if (a.BaseKind == 1) {
      DtLine l = BaseLine(a);
      roRoteDtLine(pCenter, dAngle, &l);
      SetBaseLine(&a, l);
    } else {
      DPoint p = BasePoint(a);
      roRoteDtPoint(pCenter, dAngle, &p);
      SetBasePoint(&a, p);
    }
    DPoint f = Foot(a);
    roRoteDtPoint(pCenter, dAngle, &f);
    SetFoot(&a, f);
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
}

int CRoDimExtLineProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  DimExtLineAttr a;
  if (pRec != nullptr && pAxis != nullptr && ReadConstruction(pRec, &a)) {
    if (a.BaseKind == 1) {
      DtLine l = BaseLine(a);
      roMirrDtLine(pAxis, &l);
      SetBaseLine(&a, l);
    } else {
      DPoint p = BasePoint(a);
      roMirrDtPoint(pAxis, &p);
      SetBasePoint(&a, p);
    }
    DPoint f = Foot(a);
    roMirrDtPoint(pAxis, &f);
    SetFoot(&a, f);
    SetExAttr(pRec, &a);
  }
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

int CRoDimExtLineProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                  unsigned long dwFlags) {
  const double t = dimgeom::Tol();
  if (pRec == nullptr || pFactors == nullptr) return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (std::fabs(pFactors->x - 1.0) < t && std::fabs(pFactors->y - 1.0) < t) return 1;
  DimExtLineAttr a;
  if (!ReadConstruction(pRec, &a)) return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  const bool placed =
      std::strcmp(ExtStoreName(pRec), DTBCTRL_ARRANGE_NAME) == 0 || (CRoSubEntityProc::m_dwFlags & 1u) != 0;
  DPoint s = *pFactors;
  if (!GetZoomScale(pRec, &s)) {
    SetInvalidAttr(pRec, 1);
    return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  }
  const DPoint M = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  if (a.BaseKind == 1) {
    DtLine l = BaseLine(a);
    roZoomDtLine(&M, &s, &l);
    SetBaseLine(&a, l);
  } else {
    DPoint p = BasePoint(a);
    roZoomDtPoint(&M, &s, &p);
    SetBasePoint(&a, p);
  }
  DPoint foot = Foot(a);
  roZoomDtPoint(&M, &s, &foot);
  SetFoot(&a, foot);
  if ((dwFlags & 1u) == 0 && !placed && pRec->GetDtb() != nullptr) {
    DtLine cur{};
    pRec->GetDtLine(&cur);
    if (dimgeom::Dist(cur.start, cur.end) < t) {
      roZoomDtLine(&M, &s, &cur);
    } else {
      DPoint start = BasePoint(a);
      if (a.BaseKind == 1) {
        const DtLine b = BaseLine(a);
        start = dimgeom::Dist(b.end, foot) < dimgeom::Dist(b.start, foot) ? b.end : b.start;
      }
      DPoint end = foot;
      const double d = dimgeom::Dir(start, end);
      DPoint paper = SafeLayerScale(pRec->GetFig(), pRec->GetLayNo());
      if (std::strcmp(ExtStoreName(pRec), DTBCTRL_STANDARD_NAME) != 0) {
        // The placement of the copy or move in force (identity outside one).
        const DPoint& z = CRoProcCtrl::m_DirDtbArrange.Zoom;
        if (z.x != 0.0 && z.y != 0.0) {
          paper.x *= z.x;
          paper.y *= z.y;
        }
      }
      if (std::fabs(a.ELOffset) >= t) {
        const DPoint g = CRoDimExtLine::ScaledVector(d, a.ELOffset, &paper);
        start = DPoint{start.x + g.x, start.y + g.y};
        if (dimgeom::Dist(start, end) < t || !dimgeom::SameDirection(dimgeom::Dir(start, end), d)) start = end = foot;
      }
      if (std::fabs(a.ELExtension) >= t && dimgeom::Dist(start, end) >= t) {
        const DPoint x = CRoDimExtLine::ScaledVector(d, a.ELExtension, &paper);
        end = DPoint{end.x + x.x, end.y + x.y};
      }
      cur = DtLine{start, end};
    }
    pRec->SetDtLine(&cur);
    SetExAttr(pRec, &a);
    return 1;
  }
  SetExAttr(pRec, &a);
  return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

void CRoDimExtLineProc::UpdateTwin(CRoDtbRecord* pRec, const DimExtLineAttr& a, const DtLine& line) {
  std::unique_ptr<CRoDtbRecord> twin(FindInvisibleExtLine(pRec));
  if (!twin) return;
  DimExtLineAttr ta;
  if (!GetExAttr(twin.get(), &ta) || !HasConstruction(ta)) return;
  ta.BaseKind = a.BaseKind;
  std::memcpy(ta.Base, a.Base, sizeof ta.Base);
  SetFoot(&ta, Foot(a));
  ta.ELExtension = a.ELExtension;
  ta.ELOffset = a.ELOffset;
  SetExAttr(twin.get(), &ta);
  twin->SetDtLine(&line);
  CRoFig* pFig = twin->GetFig();
  if (pFig != nullptr && pFig->GetDtbCtrl() != nullptr) pFig->GetDtbCtrl()->UpdateRecord(*twin, 1, 1);
}

int CRoDimExtLineProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                                  unsigned long dwFlags) {
  if (pRec == nullptr || pOffset == nullptr || !pRec->IsLineType())
    return CRoDimEntityProc::ParmRecord(pRec, pOffset, pWindow, nEnd, dwFlags);
  const double t = dimgeom::Tol();
  const DPoint& v = *pOffset;
  DtLine L{};
  pRec->GetDtLine(&L);
  DtLine N = L;
  DPoint& moved = nEnd == 0 ? N.start : N.end;
  moved = DPoint{moved.x + v.x, moved.y + v.y};
  DimExtLineAttr a;
  if (!ReadConstruction(pRec, &a)) {
    pRec->SetDtLine(&N);
    return 1;
  }
  // Only a linear dimension's extension lines, and lines outside any
  // dimension, are rebuilt here; other kinds (an unknown one too) stretch
  // their records as parts.
  CRoDtbRecord father;
  if (GetParentRecord(pRec, &father) && father.IsNodeTypeDim()) {
    const char* fp = father.GetEntityProcName();
    if (fp == nullptr || std::strncmp(fp, "CRoDimLineProc", 32) != 0)
      return CRoDimEntityProc::ParmRecord(pRec, pOffset, pWindow, nEnd, dwFlags);
  }
  ReduceToPoint(&a, L.start);
  DPoint base = BasePoint(a);
  DPoint foot = Foot(a);
  const double gap = dimgeom::Dist(base, L.start);
  const double over = dimgeom::Dist(foot, L.end);
  bool footMoved = false;
  if (pWindow != nullptr) {
    CDtRect r(pWindow->minX, pWindow->minY, pWindow->maxX, pWindow->maxY);
    if (r.Check(&foot) == 1) {
      foot = DPoint{foot.x + v.x, foot.y + v.y};
      footMoved = true;
    }
  }
  if (nEnd == 0 && footMoved) {
    const double d = dimgeom::Dist(N.start, N.end) < t ? dimgeom::Dir(L.start, L.end) : dimgeom::Dir(N.start, foot);
    N.end = dimgeom::Along(foot, d, over);
    base = dimgeom::Along(N.start, d, -gap);
  } else if (nEnd == 0) {
    base = DPoint{base.x + v.x, base.y + v.y};
    const double d = dimgeom::Dir(base, foot);
    N.start = dimgeom::Along(base, d, gap);
    N.end = dimgeom::Along(foot, d, over);
  } else if (footMoved) {
    const double d = dimgeom::Dir(base, foot);
    N.start = dimgeom::Along(base, d, gap);
    const double d2 = dimgeom::Dist(N.start, foot) < t ? dimgeom::Dir(L.start, L.end) : dimgeom::Dir(N.start, foot);
    N.end = dimgeom::Along(foot, d2, over);
  }
  SetBasePoint(&a, base);
  SetFoot(&a, foot);
  UpdateTwin(pRec, a, N);
  SetExAttr(pRec, &a);
  pRec->SetDtLine(&N);
  return 1;
}

// The vertex of the single angular dimension the line belongs to, or the
// centre of the arc-length dimension built in mode 2 (radial extension lines),
// when its block is readable and valid.
bool CRoDimExtLineProc::AngularVertex(CRoDtbRecord* pRec, DPoint* pVertex) {
  CRoDtbRecord parent;
  CRoDimEntityProc* any = GetParentProc(pRec, &parent);
  if (auto* lenProc = dynamic_cast<CRoDimArcLenProc*>(any)) {
    DimArcLenAttr a{};
    if (!lenProc->GetExAttr(&parent, &a) || (a.DimAttr & DIMATTR_INVALID) != 0 || a.Mode != 2) return false;
    *pVertex = DPoint{a.CenterX, a.CenterY};
    return true;
  }
  auto* proc = dynamic_cast<CRoDimArcProc*>(any);
  DimArcAttr arc{};
  if (proc == nullptr || !proc->GetExAttr(&parent, &arc) || (arc.DimAttr & DIMATTR_INVALID) != 0) return false;
  *pVertex = DPoint{arc.Vertex[0], arc.Vertex[1]};
  return true;
}

int CRoDimExtLineProc::Extend(CRoDtbRecord* pRec, const DPoint* p, const DPoint* q) {
  if (pRec == nullptr || !pRec->IsLineType()) return CRoDimEntityProc::Extend(pRec, p, q);
  const double t = dimgeom::Tol();
  DtLine L{};
  pRec->GetDtLine(&L);
  if (dimgeom::Dist(L.start, L.end) < t) return 0;
  DtLine N{p != nullptr ? *p : L.start, q != nullptr ? *q : L.end};
  if (q != nullptr && dimgeom::Dist(N.start, N.end) < t) return 0;
  DimExtLineAttr a;
  if (ReadConstruction(pRec, &a)) {
    DPoint vertex{};
    const bool hasVertex = AngularVertex(pRec, &vertex);
    if (hasVertex && p != nullptr && dimgeom::Dist(*p, vertex) < t) return 0;
    ReduceToPoint(&a, L.start);
    const DPoint foot = Foot(a);
    const double over = dimgeom::Dist(foot, L.end);
    const double d = dimgeom::Dir(L.start, L.end);
    const double d2 = dimgeom::Dist(N.start, N.end) < t ? d + 180.0 : dimgeom::Dir(N.start, N.end);
    const bool turned = !dimgeom::SameDirection(d, d2);
    if (p != nullptr && (turned || !dimgeom::SameDirection(dimgeom::Dir(*p, L.start), d))) {
      if (std::fabs(p->x - foot.x) < t && std::fabs(p->y - foot.y) < t) return 0;
      if (q == nullptr) N.end = dimgeom::Along(foot, d2, over);
    }
    if (q != nullptr && (turned || !dimgeom::SameDirection(dimgeom::Dir(L.end, *q), d))) {
      if (roCalOnlinCore(&L.end, &foot, q) != 0) return 0;
    }
    if (p != nullptr) {
      SetBasePoint(&a, dimgeom::Along(N.start, d2, -dimgeom::Dist(BasePoint(a), L.start)));
      const DPoint base = BasePoint(a);
      if (hasVertex && roCalOnlinCore(&base, &N.end, &vertex) == 0) return 0;
    }
    UpdateTwin(pRec, a, N);
    SetExAttr(pRec, &a);
  }
  if (pRec->GetCondition() & DIM_COND_COMPONENT) return 0;
  return pRec->SetTipPoint(&N.start, &N.end);
}

int CRoDimExtLineProc::SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) {
  if (pRec == nullptr || pAttr == nullptr || (pRec->GetEtype() & kExtProcLineLike) == 0) return 1;
  pRec->SetLineAttr(pAttr);
  pRec->SetTip(0, 0);
  return 1;
}

int CRoDimExtLineProc::DtbDelete(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  CRoFig* pFig = pRec->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr || pRec->GetDtb() == nullptr) return 1;
  const unsigned long top = roGetTopLevelDimNode(pCtrl, pRec->GetDtbNo(), pRec->GetElemNo());
  if (top != 0) {
    CRoDtbRecord node;
    if (pCtrl->Read(pRec->GetDtbNo(), static_cast<DWORD>(top), &node) >= 0 && IsLeaderProc(node.GetEntityProcName()))
      return 1;
  }
  if (pRec->IsNoDisp()) return 1;
  pRec->ConditionON(DTB_COND_NODISP);
  if (pCtrl->UpdateRecord(*pRec, 1, 1) != 0) return 0;
  pRec->ConditionOFF(DTB_COND_NODISP);
  return 1;
}

CRoDtbRecord* CRoDimExtLineProc::FindInvisibleExtLine(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return nullptr;
  TwinSearch ctx{this, {}, nullptr};
  if (!GetExAttr(pRec, &ctx.attr) || !(ctx.attr.DimAttr & DIMATTR_SIDE2)) return nullptr;
  CRoFig* pFig = pRec->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr || pRec->GetDtb() == nullptr) return nullptr;
  const unsigned long top = roGetTopLevelDimNode(pCtrl, pRec->GetDtbNo(), pRec->GetElemNo());
  CRoDtbRecord node;
  if (top == 0 || pCtrl->Read(pRec->GetDtbNo(), static_cast<DWORD>(top), &node) < 0) return nullptr;
  if (node.GetLinkChild() == 0) return nullptr;
  node.LoopChildLink(1025, TwinProc, reinterpret_cast<LONG_PTR>(&ctx));
  return ctx.found;
}

int CRoDimExtLineProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  const uint32_t version = dimexattr::WordAt(p, size, 8);
  if (size >= 12 && version > 10) return 1;
  DimExtLineAttr a;
  std::memset(&a, 0, sizeof a);
  a.Version = DIMEXTLINE_VERSION;
  if (size >= sizeof(DimExtLineAttr)) {
    // Already the double layout: only the version changes.
    std::memcpy(&a, p, sizeof a);
    a.Version = DIMEXTLINE_VERSION;
  } else if (size >= DIMEXTLINE_FLOAT_SIZE) {
    std::memcpy(&a, p, 64);
    a.Version = DIMEXTLINE_VERSION;
    float f[2];
    std::memcpy(f, p + 64, sizeof f);
    a.ELExtension = f[0];
    a.ELOffset = f[1];
  } else {
    a.DimAttr = DIMATTR_INVALID;
  }
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

int CRoDimExtLineProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  if ((pParam->Cond & kExtAdjustOnly) == 0) {
    SetInvalidAttr(pRec, 1);
    return CRoDimEntityProc::Resolve(pRec, pParam, pDst, nDstNo);
  }
  DimExtLineAttr a;
  if ((pParam->Cond & 1u) == 0 || std::strcmp(ExtStoreName(pRec), DTBCTRL_ARRANGE_NAME) != 0 ||
      !ReadConstruction(pRec, &a))
    return 0;
  DPoint s = pParam->Zoom;
  if (!GetZoomScale(pRec, &s)) return 0;
  const double t = dimgeom::Tol();
  if (std::fabs(a.ELOffset) >= t) a.ELOffset *= s.x;
  if (std::fabs(a.ELExtension) >= t) a.ELExtension *= s.x;
  SetExAttr(pRec, &a);
  return 0;
}
