// Curve records and the curve procedure.
#include "entities/RoCurveRec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/KernelInit.h"
#include "base/Ro2DNurbs.h"
#include "base/RoDPointArray.h"
#include "base/RoLocalResource.h"
#include "base/roCalBezier.h"
#include "base/roCalOffset.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoCurveProc, CRoEntityProc)

namespace {

constexpr const char* kCurveProc = "CRoCurveProc";
constexpr DWORD kCurveCond = 0x80000040;

using CurveAttr = CRoCurveRec::tDTPOLYLINE_EXCURVEATTR;
using NurbsAttr = CRoCurveRec::tDTPOLYLINE_NURBSATTR;

bool SameProcName(const DtbRecord* r) {
  char name[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(name, r->exAttrName, DTB_EXATTR_NAME_SIZE);
  return std::strcmp(name, kCurveProc) == 0;
}

DWORD NurbsOffset(uint32_t n) { return CRoCurveRec::kHeadSize + 16u * (n > 0 ? n : 1u); }

}  // namespace

CRoCurveRec::CRoCurveRec() { InitCurveRec(); }

CRoCurveRec::CRoCurveRec(DtbRecord* pRec) { Attach(pRec); }

CRoCurveRec::CRoCurveRec(const CRoCurveRec& other) : CRoDtbRecord(other) {}

void CRoCurveRec::InitCurveRec() {
  Clear();
  SetEtype(DTB_ETYPE_POLYLINE);
  const uint8_t zero[40] = {};
  SetEntityProc(kCurveProc, zero, sizeof(zero));
  ConditionON(DTB_COND_CURVE);
}

int CRoCurveRec::IsCurveRec() const {
  const DtbRecord* r = GetDtbRecordPtr();
  if (r == nullptr || (r->etype & DTB_ETYPE_POLYLINE) == 0) return 0;
  if (!SameProcName(r)) return 0;
  return r->exAttr.data != nullptr && r->exAttr.length >= 40 ? 1 : 0;
}

DWORD CRoCurveRec::GetCurveAttrSize(const tDTPOLYLINE_EXCURVEATTR* pAttr) const {
  const DtbRecord* r = GetDtbRecordPtr();
  if (r == nullptr || pAttr == nullptr || reinterpret_cast<const uint8_t*>(pAttr) != r->exAttr.data) return 0;
  return r->exAttr.length;
}

CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* CRoCurveRec::GetCurveAttr() const {
  const DtbRecord* r = GetDtbRecordPtr();
  if (r == nullptr || !SameProcName(r) || r->exAttr.data == nullptr || r->exAttr.length < kHeadSize) return nullptr;
  auto* a = reinterpret_cast<CurveAttr*>(r->exAttr.data);
  uint32_t n = 0;
  std::memcpy(&n, &a->PointCount, 4);
  if (static_cast<uint64_t>(kHeadSize) + 16ull * n > r->exAttr.length) return nullptr;
  return a;
}

const CRoCurveRec::tDTPOLYLINE_NURBSATTR* CRoCurveRec::CheckNurbs(const void* pAttr, DWORD dwSize) {
  if (pAttr == nullptr || dwSize < kHeadSize) return nullptr;
  const auto* a = static_cast<const CurveAttr*>(pAttr);
  if (a->CurveType != 2) return nullptr;
  const uint64_t at = NurbsOffset(a->PointCount);
  if (at + kNurbsHeadSize > dwSize) return nullptr;
  const auto* b = reinterpret_cast<const NurbsAttr*>(static_cast<const uint8_t*>(pAttr) + at);
  if (std::memcmp(b->Sign, "NRBS", 4) != 0) return nullptr;
  // Knots and weights must lie inside the attribute.
  uint64_t need = at + kNurbsHeadSize + 8ull * b->KnotCount;
  if (b->Flags & kNurbsWeights) need += 8ull * a->PointCount;
  if (need > dwSize) return nullptr;
  return b;
}

CRoCurveRec::tDTPOLYLINE_NURBSATTR* CRoCurveRec::GetNurbsAttr(const tDTPOLYLINE_EXCURVEATTR* pAttr) const {
  const tDTPOLYLINE_EXCURVEATTR* a = pAttr != nullptr ? pAttr : GetCurveAttr();
  if (a == nullptr) return nullptr;
  DWORD size = GetCurveAttrSize(a);
  if (size == 0) {
    // A detached attribute: its extent is what its own counts claim.
    if (a->CurveType != 2) return nullptr;
    const auto* b = reinterpret_cast<const NurbsAttr*>(reinterpret_cast<const uint8_t*>(a) + NurbsOffset(a->PointCount));
    if (std::memcmp(b->Sign, "NRBS", 4) != 0) return nullptr;
    return const_cast<NurbsAttr*>(b);
  }
  return const_cast<NurbsAttr*>(CheckNurbs(a, size));
}

const double* CRoCurveRec::GetNurbsWeights(const tDTPOLYLINE_EXCURVEATTR* pAttr,
                                           const tDTPOLYLINE_NURBSATTR* pNurbs) const {
  if (pAttr == nullptr || pNurbs == nullptr || (pNurbs->Flags & kNurbsWeights) == 0) return nullptr;
  return pNurbs->Knots + pNurbs->KnotCount;
}

int CRoCurveRec::SetCurveAttr(int n, const DPoint* pPoints, int nType, uint32_t dwFlags, double dStep,
                              const tDTPOLYLINE_NURBSATTR* pNurbs) {
  if (n < 1 || pPoints == nullptr) return -1;
  uint64_t size = kHeadSize + 16ull * n;
  const bool withNurbs =
      nType == 2 && pNurbs != nullptr && std::memcmp(pNurbs->Sign, "NRBS", 4) == 0 && pNurbs->Size > 0;
  if (nType == 2 && !withNurbs) nType = 1;
  if (withNurbs) size += pNurbs->Size;
  if (size > 0x7fffffff) return -1;
  std::vector<uint8_t> buf;
  try {
    buf.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  auto* a = reinterpret_cast<CurveAttr*>(buf.data());
  a->Version = kVersion;
  a->PointCount = static_cast<uint32_t>(n);
  a->CurveType = static_cast<uint32_t>(nType);
  a->Flags = dwFlags;
  a->Step = dStep;
  std::memcpy(buf.data() + kHeadSize, pPoints, 16u * n);
  if (withNurbs) std::memcpy(buf.data() + kHeadSize + 16u * n, pNurbs, pNurbs->Size);
  if (!SetEntityProc(kCurveProc, buf.data(), static_cast<DWORD>(size))) return -2;
  ConditionON(kCurveCond);
  return static_cast<int>(size);
}

int CRoCurveRec::GetCurveType() const {
  const CurveAttr* a = GetCurveAttr();
  return a != nullptr ? static_cast<int>(a->CurveType) : -2;
}

int CRoCurveRec::MakePolyline() {
  const CurveAttr* a = GetCurveAttr();
  if (a == nullptr) return -2;
  const int n = static_cast<int>(a->PointCount);
  if (n < 2) return -3;
  CDPointArray pts;
  pts.SetSize(n);
  std::memcpy(static_cast<DPoint*>(pts), a->Points, 16u * n);
  CDtPolyLine poly;
  int m = -1;
  if (a->CurveType == 0 || a->CurveType == 1) {
    m = poly.GenerateSpline(pts, a->Flags, a->Step, static_cast<int>(a->CurveType));
  } else if (a->CurveType == 2) {
    const NurbsAttr* b = GetNurbsAttr(a);
    if (b == nullptr) return -1;
    const double* w = GetNurbsWeights(a, b);
    m = poly.MakeApproximatePolyline(n, a->Points, a->Flags, a->Step, 2, b->Flags, static_cast<int>(b->Order),
                                     static_cast<int>(b->KnotCount), w, b->KnotCount > 0 ? b->Knots : nullptr,
                                     &b->StartTangent, &b->EndTangent);
  }
  if (m <= 0 || poly.GetCount() <= 0) return -1;
  SetEtype(DTB_ETYPE_POLYLINE);
  SetDtPolyLine(poly);
  return poly.GetCount();
}

int CRoCurveRec::MakeBezeir3(DPoint** ppOut, double** ppWeights, const tDTPOLYLINE_EXCURVEATTR* pAttr) const {
  if (ppOut == nullptr) return -1;
  *ppOut = nullptr;
  if (ppWeights != nullptr) *ppWeights = nullptr;
  const CurveAttr* a = pAttr != nullptr ? pAttr : GetCurveAttr();
  if (a == nullptr) return -1;
  const int n = static_cast<int>(a->PointCount);
  if (n < 1) return -1;
  if (a->CurveType == 1) {
    const size_t room = (a->Flags & 0x2) ? 2u * n + 6u : n + 6u;
    auto* p = static_cast<DPoint*>(std::calloc(room, sizeof(DPoint)));
    if (p == nullptr) return -1;
    std::memcpy(p, a->Points, 16u * n);
    const int r = CBezierCurve3::AddControlPoints(n, p, a->Flags | ROBEZIER_COMPLETE_TAIL);
    *ppOut = p;
    return r;
  }
  NurbsAttr temp{};
  const NurbsAttr* b = nullptr;
  if (a->CurveType == 0 && (a->Flags & 0x1) == 0) {
    std::memcpy(temp.Sign, "NRBS", 4);
    temp.Size = kNurbsHeadSize;
    temp.Flags = kNurbsPass;
    temp.Order = 4;
    b = &temp;
  } else if (a->CurveType == 2) {
    b = GetNurbsAttr(a);
  }
  // The library serves only once a program has bound it.
  if (b == nullptr || !ro2dnurbs_detail::Loaded()) return -1;
  CRo2DNurbs nurbs;
  if (!nurbs.SetOrder(static_cast<int>(b->Order))) return -1;
  const bool pass = (b->Flags & kNurbsPass) != 0;
  if (pass) {
    const bool tangents = (b->Flags & kNurbsTangents) != 0;
    const bool s = tangents && (b->StartTangent.x != 0 || b->StartTangent.y != 0);
    const bool e = tangents && (b->EndTangent.x != 0 || b->EndTangent.y != 0);
    if (!nurbs.SetPassPoints(n, a->Points, s ? &b->StartTangent : nullptr, e ? &b->EndTangent : nullptr)) return -1;
  } else if (!nurbs.SetControlPoints(n, a->Points, b == &temp ? nullptr : GetNurbsWeights(a, b))) {
    return -1;
  }
  if (b->KnotCount > 0 && b != &temp) nurbs.SetKnots(static_cast<int>(b->KnotCount), b->Knots);
  if (pass && !nurbs.PassPointsToControlPoints()) return -1;
  if (nurbs.GetOrder() == 3 && !nurbs.UpNurbsOrder(4)) return -1;
  DPoint* out = nullptr;
  double* w = nullptr;
  const int r = nurbs.MakeBezeir(&out, &w);
  std::free(w);
  if (r <= 0) {
    std::free(out);
    return -1;
  }
  *ppOut = out;
  return r;
}

int CRoCurveRec::CanConvertToControlPoints() const {
  const CurveAttr* a = GetCurveAttr();
  if (a == nullptr || a->CurveType != 2) return 0;
  const NurbsAttr* b = GetNurbsAttr(a);
  return b != nullptr && b->Order == 4 && (b->Flags & kNurbsPass) ? 1 : 0;
}

// The curve procedure ----------------------------------------------------------------

int CRoCurveProc::GetControlPoint(CRoDtbRecord* pRec, int* pCount, DPoint** ppPoints) {
  if (pCount != nullptr) *pCount = 0;
  if (pRec == nullptr) return 0;
  CRoCurveRec rec(pRec->GetDtbRecordPtr());
  CurveAttr* a = rec.GetCurveAttr();
  if (a == nullptr) return 0;
  if (pCount != nullptr) *pCount = static_cast<int>(a->PointCount);
  if (ppPoints != nullptr) *ppPoints = a->Points;
  return 1;
}

int CRoCurveProc::GetKnotNotArray(CRoDtbRecord* pRec, int* pCount, double** ppKnots) {
  if (pCount != nullptr) *pCount = 0;
  if (pRec == nullptr) return 0;
  CRoCurveRec rec(pRec->GetDtbRecordPtr());
  NurbsAttr* b = rec.GetNurbsAttr();
  if (b == nullptr) return 0;
  if (pCount != nullptr && b->KnotCount > 0) *pCount = static_cast<int>(b->KnotCount);
  if (ppKnots != nullptr) *ppKnots = b->Knots;
  return 1;
}

int CRoCurveProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  int n = 0;
  DPoint* p = nullptr;
  if (pOffset != nullptr && GetControlPoint(pRec, &n, &p))
    for (int i = 0; i < n; ++i) roPrllDtPoint(pOffset, &p[i]);
  CRoEntityProc::PrllRecord(pRec, pOffset);
  return 1;
}

int CRoCurveProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  int n = 0;
  DPoint* p = nullptr;
  if (pCenter != nullptr && GetControlPoint(pRec, &n, &p)) {
    for (int i = 0; i < n; ++i) roRoteDtPoint(pCenter, dAngle, &p[i]);
    CRoCurveRec rec(pRec->GetDtbRecordPtr());
    if (NurbsAttr* b = rec.GetNurbsAttr()) {
      const DPoint origin{0, 0};
      if (b->StartTangent.x != 0 || b->StartTangent.y != 0) roRoteDtPoint(&origin, dAngle, &b->StartTangent);
      if (b->EndTangent.x != 0 || b->EndTangent.y != 0) roRoteDtPoint(&origin, dAngle, &b->EndTangent);
    }
  }
  return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
}

int CRoCurveProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                             unsigned long dwFlags) {
  int n = 0;
  DPoint* p = nullptr;
  if (pFactors != nullptr && GetControlPoint(pRec, &n, &p)) {
    for (int i = 0; i < n; ++i) roZoomDtPoint(pBase, pFactors, &p[i]);
    int k = 0;
    double* knots = nullptr;
    if (GetKnotNotArray(pRec, &k, &knots))
      for (int i = 0; i < k; ++i) knots[i] *= pFactors->x;
  }
  return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
}

int CRoCurveProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  int n = 0;
  DPoint* p = nullptr;
  if (pAxis != nullptr && GetControlPoint(pRec, &n, &p))
    for (int i = 0; i < n; ++i) roMirrDtPoint(pAxis, &p[i]);
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

int CRoCurveProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int,
                             unsigned long) {
  int n = 0;
  DPoint* p = nullptr;
  if (pOffset == nullptr || pWindow == nullptr || !GetControlPoint(pRec, &n, &p)) return 1;
  const double x0 = std::fmin(pWindow->minX, pWindow->maxX), x1 = std::fmax(pWindow->minX, pWindow->maxX);
  const double y0 = std::fmin(pWindow->minY, pWindow->maxY), y1 = std::fmax(pWindow->minY, pWindow->maxY);
  int moved = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i].x >= x0 && p[i].x <= x1 && p[i].y >= y0 && p[i].y <= y1) {
      roPrllDtPoint(pOffset, &p[i]);
      ++moved;
    }
  }
  if (moved > 0) {
    CRoCurveRec rec(pRec->GetDtbRecordPtr());
    rec.MakePolyline();
  }
  return 1;
}

const char* CRoCurveProc::GetName(CRoDtbRecord* pRec) const {
  if (pRec == nullptr) return CRoEntityProc::GetName(pRec);
  CRoCurveRec rec(pRec->GetDtbRecordPtr());
  if (!rec.IsCurveRec()) return CRoEntityProc::GetName(pRec);
  UINT id = 5090;
  switch (rec.GetCurveType()) {
    case 0: id = 5091; break;
    case 1: id = 5092; break;
    case 2: id = 5093; break;
    default: break;
  }
  return CRoLocalResource::ToString(HalcorDLL, id);
}

int CRoCurveProc::IsValid(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  CRoCurveRec rec(pRec->GetDtbRecordPtr());
  return rec.IsCurveRec();
}

int CRoCurveProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr) return 1;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* own = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int ownNo = pRec->GetDtbNo();
  const bool inPlace = (pDst == nullptr || pDst == own) && (nDstNo < 0 || nDstNo == ownNo);
  if (inPlace) {
    pRec->DelEntityProc(kCurveProc);
    pRec->ConditionOFF(DTB_COND_CURVE);
    pRec->Resolve(pDst, nDstNo, pParam);
    return 1;
  }
  const DWORD kept = pRec->GetCondition() & kCurveCond;
  pRec->ConditionOFF(kCurveCond);
  pRec->Resolve(pDst, nDstNo, pParam);
  pRec->ConditionON(kept);
  return 1;
}
