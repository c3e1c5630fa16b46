// Default bodies of the entity procedures and of the property-row interface.
#include "database/RoEntityProc.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "database/RoDtbRecordObj.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"

IMPLEMENT_DYNCREATE(CRoSubEntityProc, CObject)
IMPLEMENT_DYNCREATE(CRoEntityProc, CRoSubEntityProc)

DWORD CRoSubEntityProc::m_dwFlags = 0;

// CRoSubEntityProc: every hook does nothing ---------------------------------------

int CRoSubEntityProc::PrllRecord(CRoDtbRecord*, const DPoint*) { return 1; }
int CRoSubEntityProc::RoteRecord(CRoDtbRecord*, const DPoint*, double) { return 1; }
int CRoSubEntityProc::ZoomRecord(CRoDtbRecord*, const DPoint*, const DPoint*, unsigned long) { return 1; }
int CRoSubEntityProc::MirrRecord(CRoDtbRecord*, const DtLine*, unsigned long) { return 1; }
int CRoSubEntityProc::ParmRecord(CRoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) { return 1; }
int CRoSubEntityProc::Extend(CRoDtbRecord*, const DPoint*, const DPoint*) { return 0; }
int CRoSubEntityProc::Divide(const CRoDtbRecord&, const DPoint*, CRoDtbRecord*, CRoDtbRecord*) { return 0; }
int CRoSubEntityProc::Bind(const CRoDtbRecord&, const CRoDtbRecord&, CRoDtbRecord*, int, int) { return 0; }
int CRoSubEntityProc::SetLayNoRecord(CRoDtbRecord*, int) { return 1; }
int CRoSubEntityProc::SetPointAttrRecord(CRoDtbRecord*, const PntAttr*) { return 1; }
int CRoSubEntityProc::SetLineAttrRecord(CRoDtbRecord*, const LinAttr*) { return 1; }
int CRoSubEntityProc::SetCharStyleRecord(CRoDtbRecord*, int, const ChrInfo*) { return 1; }
int CRoSubEntityProc::CopyFigRecord(CRoDtbRecord*, CRoFigAttrConv*) { return 0; }
int CRoSubEntityProc::CopyDtbRecord(CRoDtbRecord*, CRoDtb*) { return 0; }
int CRoSubEntityProc::ChangeEasyNode(CRoDtbRecord*) { return 1; }
int CRoSubEntityProc::DtbWrite(CRoDtbRecord*) { return 1; }
int CRoSubEntityProc::DtbUpdate(CRoDtbRecord*) { return 1; }
int CRoSubEntityProc::DtbDelete(CRoDtbRecord*) { return 1; }
int CRoSubEntityProc::SetUseStyle(CRoDtbRecord*, CRoFontStyleCtrl*) { return 0; }
int CRoSubEntityProc::SetUseStyle(CRoDtbRecord*, CRoCharStyleCtrl*) { return 0; }
int CRoSubEntityProc::SetUseStyle(CRoDtbRecord*, CRoTipInfoCtrl*) { return 0; }
int CRoSubEntityProc::SetUseStyle(CRoDtbRecord*, CRoLineStyleCtrl*) { return 0; }
void CRoSubEntityProc::OnFigNew(CRoFig*, long) {}
void CRoSubEntityProc::OnLoadBegin(CRoFig*, CRoConverter*, const char*) {}
void CRoSubEntityProc::OnLoadEnd(CRoFig*, CRoConverter*, const char*) {}
void CRoSubEntityProc::OnSaveBegin(CRoFig*, CRoConverter*, const char*) {}
void CRoSubEntityProc::OnSaveEnd(CRoFig*, CRoConverter*, const char*) {}
int CRoSubEntityProc::OnPreFigLoad(CRoFig*, const char*) { return 0; }
void CRoSubEntityProc::OnFigLoad(CRoDtbRecord*, const char*) {}
void CRoSubEntityProc::OnFigLoaded(CRoFig*, const char*) {}
int CRoSubEntityProc::OnPreFigSave(CRoFig*, const char*) { return 0; }
void CRoSubEntityProc::OnFigSave(CRoDtbRecord*, const char*) {}
void CRoSubEntityProc::OnFigSaved(CRoFig*, const char*) {}
int CRoSubEntityProc::OnPreFigDelete(CRoFig*, long) { return 0; }
void CRoSubEntityProc::OnFigDelete(CRoDtbRecord*, long) {}
void CRoSubEntityProc::OnFigDeleted(CRoFig*, long) {}
int CRoSubEntityProc::OnPreFigCopy(CRoFig*, long) { return 0; }
void CRoSubEntityProc::OnFigCopy(CRoDtbRecord*, long) {}
void CRoSubEntityProc::OnFigCopied(CRoFig*, long) {}
int CRoSubEntityProc::OnPreFigConvert(CRoFig*, CRoConverter*, const char*) { return 0; }
void CRoSubEntityProc::OnFigConvert(CRoDtbRecord*, CRoConverter*, const char*) {}
void CRoSubEntityProc::OnFigConverted(CRoFig*, CRoConverter*, const char*) {}
int CRoSubEntityProc::TranslateRecord(CRoDtbRecord*) { return 0; }

// CRoEntityProc: plain elements ----------------------------------------------------

namespace RoEntityProc_detail {

constexpr double kTiny = 1e-6;
constexpr const char* kMoveTip = "RoPrm::Rec::Proc::MoveTip";
constexpr uint32_t kStretchKind = 5;

const char* KernelString(UINT nID) { return CRoLocalResource::ToString(HalcorDLL, nID); }

// The vertex indices of a stretch's move list; false when the record has
// none or the block is not a stretch's.
bool MoveTipIndices(const CRoDtbRecord* pRec, std::vector<uint32_t>* pOut) {
  DWORD dwSize = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetSubExAttr(kMoveTip, &dwSize));
  if (p == nullptr || dwSize < 16) return false;
  uint32_t kind = 0;
  uint32_t count = 0;
  std::memcpy(&kind, p + 4, 4);
  std::memcpy(&count, p + 12, 4);
  if (kind != kStretchKind || count == 0) return false;
  const uint32_t fit = (dwSize - 16) / 4;
  if (count > fit) count = fit;
  pOut->resize(count);
  if (count != 0) std::memcpy(pOut->data(), p + 16, count * 4u);
  return count != 0;
}

// Stretch of an elliptic arc: it becomes the circular arc through its two ends
// and the point of its outline farthest below their chord, then stretches as
// an arc. 0 when no arc can be fitted or stretched.
int ParmEllipse(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd) {
  DtEllipse e;
  pRec->GetDtEllipse(&e);
  CDtEllipse ell(e);
  DPoint p1;
  DPoint p2;
  ell.GetTipPoint(&p1, &p2);
  if (pWindow != nullptr) {
    DRect w = *pWindow;
    const bool bEmpty = w.minX == w.maxX || w.minY == w.maxY;
    if (!bEmpty) nEnd = roCalRectCheckPoint(&w, &p1) != 0 ? 1 : 0;
  }
  const double theta = atan2d(p2.y - p1.y, p2.x - p1.x);
  DtEllipse rotated = e;
  roRoteDtEllipse(&p1, -theta, &rotated);
  roRoteDtPoint(&p1, -theta, &p2);
  DRect box{1.0, 1.0, -1.0, -1.0};  // GetMaxRect widens the rectangle it is given
  CDtEllipse(rotated).GetMaxRect(&box);
  DPoint mid;
  mid.x = (p1.x + p2.x) / 2.0;
  mid.y = std::fabs(box.minY - p1.y) <= kTiny ? box.maxY : box.minY;
  DtArc arc;
  if (roCalArc3p(&p1, &mid, &p2, &arc) == 0) return 0;
  // The fitted direction stays: it is what makes the arc pass through mid.
  arc.flags = static_cast<uint16_t>((arc.flags & (DTARC_CW | DTARC_FULL)) | (e.flags & ~(DTARC_CW | DTARC_FULL)));
  roRoteDtArc(&p1, theta, &arc);
  if (roParmDtArc(pOffset, nEnd, &arc) == 0) return 0;
  pRec->SetDtArc(&arc);
  return 1;
}

int ParmPolyLine(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow) {
  DtPolyLine view;
  pRec->GetDtPolyLine(&view, nullptr);
  if (view.points == nullptr || view.count <= 0) return 1;
  std::vector<uint32_t> indices;
  if (MoveTipIndices(pRec, &indices)) {
    for (uint32_t i : indices) {
      if (i < static_cast<uint32_t>(view.count)) roPrllDtPoint(pOffset, &view.points[i]);
    }
  } else if (pWindow != nullptr) {
    for (int32_t i = 0; i < view.count; ++i) {
      DRect w = *pWindow;
      DPoint p;
      std::memcpy(&p, &view.points[i], sizeof p);
      if (roCalRectCheckPoint(&w, &p) == 0) roPrllDtPoint(pOffset, &view.points[i]);
    }
  }
  // Written back with freshly computed bounds.
  pRec->SetDtPolyLine(&view, nullptr);
  return 1;
}

struct ValidSearch {
  int bFound = 0;
};

int ValidChildProc(DWORD dwFlags, CRoDtbRecord* pChild, LONG_PTR lParam);

int SearchValidChildren(CRoDtbRecord* pNode) {
  ValidSearch search;
  pNode->LoopChildLink(0x400, ValidChildProc, reinterpret_cast<LONG_PTR>(&search));
  return search.bFound;
}

int ValidChildProc(DWORD, CRoDtbRecord* pChild, LONG_PTR lParam) {
  auto* search = reinterpret_cast<ValidSearch*>(lParam);
  CRoEntityProc* pProc = CRoDtbRecord::GetSiEntityProc(pChild->GetDtbRecordPtr());
  int bValid;
  if (pProc != nullptr) {
    bValid = pProc->IsValid(pChild);
  } else if (pChild->IsNodeType()) {
    bValid = SearchValidChildren(pChild);
  } else {
    bValid = pChild->IsNoDisp() ? 0 : 1;
  }
  if (!bValid) return 0;
  search->bFound = 1;
  return -100;
}

}  // namespace RoEntityProc_detail

int CRoEntityProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  return 1;
}

// A character of a drawing with a character style table keeps its style
// number only while the style still matches its transformed settings.

int CRoEntityProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr || pCenter == nullptr) return 1;
  if (!pRec->CharStyleRote(pCenter, dAngle)) roRoteDtbRecord(pCenter, dAngle, pRec->GetDtbRecordPtr());
  return 1;
}

int CRoEntityProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                              unsigned long dwFlags) {
  if (pRec == nullptr || pFactors == nullptr) return 1;
  if (!pRec->CharStyleZoom(pBase, pFactors, static_cast<int>(dwFlags)))
    roZoomDtbRecord(pBase, pFactors, (dwFlags & 1) ? 1 : 0, pRec->GetDtbRecordPtr());
  return 1;
}

int CRoEntityProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr || pAxis == nullptr) return 1;
  if (!pRec->CharStyleMirr(pAxis, static_cast<int>(dwFlags)))
    roMirrDtbRecord(pAxis, pRec->GetDtbRecordPtr(), static_cast<int>(dwFlags));
  return 1;
}

int CRoEntityProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                              unsigned long) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  switch (r->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p;
      pRec->GetDtPoint(&p);
      roPrllDtPoint(pOffset, &p);
      pRec->SetDtPoint(&p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l;
      pRec->GetDtLine(&l);
      roParmDtLine(pOffset, nEnd, &l);
      pRec->SetDtLine(&l);
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a;
      pRec->GetDtArc(&a);
      if (roParmDtArc(pOffset, nEnd, &a) != 0) pRec->SetDtArc(&a);
      return 1;
    }
    case DTB_ETYPE_ELLIPSE:
      return RoEntityProc_detail::ParmEllipse(pRec, pOffset, pWindow, nEnd);
    case DTB_ETYPE_POLYLINE:
      return RoEntityProc_detail::ParmPolyLine(pRec, pOffset, pWindow);
    default:
      return 1;
  }
}

int CRoEntityProc::SetLayNoRecord(CRoDtbRecord* pRec, int nLayNo) {
  if (pRec == nullptr) return 1;
  pRec->GetDtbRecordPtr()->layer = pRec->IsAttrType() ? 0xFFFF : static_cast<uint16_t>(nLayNo);
  return 1;
}

int CRoEntityProc::SetPointAttrRecord(CRoDtbRecord* pRec, const PntAttr* pAttr) {
  if (pRec != nullptr && pAttr != nullptr && pRec->IsPointType()) pRec->SetPointAttr(pAttr);
  return 1;
}

int CRoEntityProc::SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) {
  if (pRec != nullptr && pAttr != nullptr) pRec->SetLineAttr(pAttr);
  return 1;
}

int CRoEntityProc::SetCharStyleRecord(CRoDtbRecord* pRec, int nStyle, const ChrInfo* pInfo) {
  if (pRec != nullptr) pRec->SetDtChar(nullptr, pInfo, nStyle);
  return 1;
}

const char* CRoEntityProc::GetName(CRoDtbRecord* pRec) const {
  if (pRec == nullptr) return nullptr;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  switch (r->etype) {
    case DTB_ETYPE_POINT: return RoEntityProc_detail::KernelString(5020);
    case DTB_ETYPE_LINE: return RoEntityProc_detail::KernelString(5021);
    case DTB_ETYPE_ARC: {
      DtArc a;
      pRec->GetDtArc(&a);
      return RoEntityProc_detail::KernelString(CDtArc(a).IsCircle(1) ? 5028 : 5022);
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e;
      pRec->GetDtEllipse(&e);
      const double delta = std::fabs(e.radius2) < RoEntityProc_detail::kTiny
                               ? RoEntityProc_detail::kTiny
                               : std::asin(std::fmin(1.0, RoEntityProc_detail::kTiny / std::fabs(e.radius2))) *
                                     180.0 / M_PI;
      const bool bFull = (e.flags & DTARC_FULL) != 0 || CDtEllipse(e).GetOpenAngle() > 360.0 - delta;
      return RoEntityProc_detail::KernelString(bFull ? 5029 : 5023);
    }
    case DTB_ETYPE_CHAR: return RoEntityProc_detail::KernelString(5024);
    case DTB_ETYPE_POLYLINE: return RoEntityProc_detail::KernelString(5025);
    case DTB_ETYPE_ATTR: return RoEntityProc_detail::KernelString(5026);
    case DTB_ETYPE_NODE: {
      const int t = pRec->GetNodeType();
      return RoEntityProc_detail::KernelString(t >= 1 && t <= 7 ? static_cast<UINT>(5029 + t) : 5027);
    }
    default: return nullptr;
  }
}

int CRoEntityProc::DoProperty(CRoDtbRecord*, CRoEntityProperty*, int, int) { return 0; }

int CRoEntityProc::CanParm(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  switch (r->etype) {
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_POLYLINE: return 1;
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE: {
      const uint16_t flags =
          r->etype == DTB_ETYPE_ARC ? r->kind.arc.arc.flags : r->kind.ellipse.ellipse.flags;
      if (flags & DTARC_FULL) return 0;
      return pRec->IsFatherTypeDim() ? 0 : 1;
    }
    default: return 0;
  }
}

int CRoEntityProc::AskModifyType(CRoDtbRecord*, int) { return 1; }

int CRoEntityProc::IsValid(CRoDtbRecord* pRec) {
  using RoEntityProc_detail::kTiny;
  if (pRec == nullptr) return 0;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r->level == 0 && (r->condition & DTB_COND_NODISP)) return 0;
  switch (r->etype) {
    case DTB_ETYPE_POINT: return 1;
    case DTB_ETYPE_LINE: {
      DtLine l;
      pRec->GetDtLine(&l);
      return std::fabs(l.end.x - l.start.x) <= kTiny && std::fabs(l.end.y - l.start.y) <= kTiny ? 0 : 1;
    }
    // Arcs and ellipses whose radius is 1e-6 or less draw nothing: invalid.
    case DTB_ETYPE_ARC: return r->kind.arc.arc.radius > kTiny ? 1 : 0;
    case DTB_ETYPE_ELLIPSE:
      return r->kind.ellipse.ellipse.radius1 > kTiny && r->kind.ellipse.ellipse.radius2 > kTiny ? 1 : 0;
    case DTB_ETYPE_CHAR: {
      DWORD dwLen = 0;
      pRec->GetDtCharString(&dwLen);
      const double w = r->kind.chr.info.Width;
      const double h = r->kind.chr.info.Height;
      if (dwLen == 0 || w <= kTiny || h <= kTiny) return 0;
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      if (r->kind.poly.poly.count < 2) return 0;
      DRect b;
      std::memcpy(&b, &r->kind.poly.bounds, sizeof b);
      return std::fabs(b.maxX - b.minX) <= kTiny && std::fabs(b.maxY - b.minY) <= kTiny ? 0 : 1;
    }
    case DTB_ETYPE_NODE: return RoEntityProc_detail::SearchValidChildren(pRec);
    default: return 0;
  }
}

int CRoEntityProc::Resolve(CRoDtbRecord*, const ArrangeParam*, CRoDtbCtrl*, int) { return 0; }
int CRoEntityProc::GetMaxRect(CRoDtbRecord*, const ArrangeParam*, int, CRoElemMask*, DRect*) { return 0; }
int CRoEntityProc::MaskTest(CRoDtbRecord*, const CRoElemMask&, int*) { return 0; }
int CRoEntityProc::DistCheckPoint(const DPoint*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DistCheckRect(const DRect*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DistCheckLine(const DtLine*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DistCheckArc(const DtArc*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DistCheckCir(const DtArc*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DistCheckEllipse(const DtEllipse*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) {
  return 0;
}
int CRoEntityProc::DistCheckPolyLine(const DtPolyLine*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) {
  return 0;
}
int CRoEntityProc::DistCheckElemArray(CRoElemArray*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) {
  return 0;
}
int CRoEntityProc::DistCheckAll(CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }
int CRoEntityProc::DrawElem(CRoDtbRecord*, CRoViewCtrl*, int) { return 0; }
int CRoEntityProc::TemplateCheck(CRoDtbRecord*, unsigned long*, ArrangeParam*) { return 0; }

// CRoEntityProperty ------------------------------------------------------------------

int CRoEntityProperty::GetValue(int, CString*) { return 0; }
int CRoEntityProperty::GetValue(int, double*) { return 0; }
int CRoEntityProperty::GetValue(int, int*) { return 0; }
int CRoEntityProperty::Add(int, int, const char*, unsigned int) { return 0; }
int CRoEntityProperty::SetLimit(int, double, int, int, double) { return 0; }
int CRoEntityProperty::SetList(int, int, int, int, int) { return 0; }
int CRoEntityProperty::SetList(int, const CStringList&, int) { return 0; }
int CRoEntityProperty::SetValue(int, const char*) { return 0; }
int CRoEntityProperty::SetValue(int, double) { return 0; }
int CRoEntityProperty::SetValue(int, int) { return 0; }
int CRoEntityProperty::SetStatus(int, unsigned int) { return 0; }
int CRoEntityProperty::GetStatus(int, unsigned int*) { return 0; }

int CRoEntityProperty::SetStatusBit(int nID, unsigned int nBit, int bOn) {
  unsigned int status = 0;
  if (GetStatus(nID, &status) == 0) return 0;
  status = bOn ? (status | nBit) : (status & ~nBit);
  return SetStatus(nID, status);
}

int CRoEntityProperty::GetStatusBit(int nID, unsigned int nBit) {
  unsigned int status = 0;
  if (GetStatus(nID, &status) == 0) return 0;
  return (status & nBit) ? 1 : 0;
}

int CRoEntityProperty::GetValue(int nID, char* pValue) {
  int n = 0;
  const int r = GetValue(nID, &n);
  if (r == 0) return r;
  if (pValue != nullptr) *pValue = static_cast<char>(n & 0xFF);
  return 1;
}

int CRoEntityProperty::GetValue(int nID, short* pValue) {
  int n = 0;
  const int r = GetValue(nID, &n);
  if (r == 0) return r;
  if (pValue != nullptr) *pValue = static_cast<short>(n & 0xFFFF);
  return 1;
}

int CRoEntityProperty::GetValue(int nID, float* pValue) {
  double d = 0.0;
  const int r = GetValue(nID, &d);
  if (r == 0) return r;
  if (pValue != nullptr) *pValue = static_cast<float>(d);
  return 1;
}
