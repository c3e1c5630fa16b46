#include "automation/AutRoDimBase.h"

#include <cmath>
#include <cstring>

#include "automation/AutRoAttr.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "base/roCalBase.h"
#include "base/roStrHelper.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimension.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "win/codepage.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::NewView;
using brask::aut::TryNew;

namespace {

constexpr unsigned long kDimSubFlag = 0x1000;

// The first text part among a dimension's own parts; null when there is none
// or it is not a dimension text.
CRoDimText* FirstText(CRoDimension* dim) {
  for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = dim->GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_TEXT))
      return p->IsKindOf(RUNTIME_CLASS(CRoDimText)) ? static_cast<CRoDimText*>(p) : nullptr;
  }
  return nullptr;
}

// At most n bytes of a text, less a lead byte the cut leaves alone.
size_t CutLength(const char* text, size_t n) {
  const size_t len = strnlen(text, n + 1);
  if (len <= n) return len;
  size_t i = 0;
  while (i < n) i += IsDBCSLeadByteEx(932, BYTE(text[i])) ? 2 : 1;
  return i > n ? n - 1 : n;
}

}  // namespace

// CAutRoDimBase

IMPLEMENT_DYNAMIC(CAutRoDimBase, CCmdTarget)

CAutRoDimBase::CAutRoDimBase() { EnableAutomation(); }
CAutRoDimBase::~CAutRoDimBase() { CAutRoCollection::Remove(this); }

CRoFig* CAutRoDimBase::GetFig() const { return m_fig.Get(); }

void CAutRoDimBase::SetBuilt(CRoDimension* pDim) {
  m_pBuilt.reset(pDim);
  ++m_nBuild;
}

void CAutRoDimBase::BindFig(CRoFig* pFig, BOOL bResetDiminfo) {
  const bool wasBound = m_fig.IsSet();
  // A dimension built for another drawing has no place in this one.
  if (pFig != m_fig.Get() && m_pBuilt) SetBuilt(nullptr);
  m_fig.Bind(pFig);
  if (wasBound && !bResetDiminfo) return;
  std::memset(static_cast<void*>(&m_dimInfo), 0, sizeof m_dimInfo);
  if (GetFig() != nullptr) LoadDimInfo(pFig, &m_dimInfo);
}

void CAutRoDimBase::LoadDimInfo(CRoFig* pFig, DimInfo* pInfo) {
  if (CRoFigInt* info = pFig != nullptr ? pFig->GetFigInt() : nullptr) info->GetDimInfo(pInfo);
  CRoCharStyleCtrl* styles = pFig != nullptr ? pFig->GetCharStyleCtrl() : nullptr;
  const int no = styles != nullptr ? styles->GetActiveNo(1) : -1;
  pInfo->reserved56 = no < 0 ? 0xFFFF : uint16_t(no);
  if (no >= 0)
    if (const CRoCharStyle* style = styles->GetStyle(WORD(no))) style->GetChrInfo(&pInfo->CharInfo, 0);
}

bool CAutRoDimBase::ElementOf(IDispatch* dsp, DtElement* out) {
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  if (auto* p = brask::aut::Arg<CAutRoDtPoint>(dsp)) {
    roSetElementBody(out, 0, *p->Current());
  } else if (auto* l = brask::aut::Arg<CAutRoDtLine>(dsp)) {
    roSetElementBody(out, 1, *l->pGetData());
  } else if (auto* a = brask::aut::Arg<CAutRoDtArc>(dsp)) {
    roSetElementBody(out, 2, *a->pGetData());
  } else {
    return false;
  }
  return true;
}

bool CAutRoDimBase::SetFirstElem(IDispatch* dsp, int32_t nKind) {
  DtElement e;
  if (!ElementOf(dsp, &e) || e.kind != nKind) return false;
  if (m_elems.empty()) m_elems.resize(1, DtElement{});
  m_elems[0] = e;
  return true;
}

DPoint CAutRoDimBase::LayerScale() const {
  CRoFig* fig = GetFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr) return DPoint{1.0, 1.0};
  return layers->GetScale(m_nLayNo >= 0 ? int(m_nLayNo) : layers->GetActive());
}

void CAutRoDimBase::StartBuild(CRoDimension* pDim, const DimInfo* pInfo) {
  SetBuilt(nullptr);
  pDim->Init(GetFig());
  pDim->SetDimAttr(kDimSubFlag);
  pDim->SetModifiedFlag(1, 0);
  pDim->SetDimInfo(pInfo != nullptr ? pInfo : &m_dimInfo);
}

LONG CAutRoDimBase::EndBuild(std::unique_ptr<CRoDimension> pDim, int bMade) {
  if (!bMade) return AUTDIM_KERNEL_FAILED;
  SetBuilt(pDim.release());
  return AUTDIM_OK;
}

LONG CAutRoDimBase::GetLayNo() { return m_nLayNo; }
void CAutRoDimBase::SetLayNo(LONG v) { m_nLayNo = v; }

IDispatch* CAutRoDimBase::GetDimInfo() { return NewView<CAutRoDimInfo>(&m_dimInfo, this); }

BOOL CAutRoDimBase::mSetDimInfo(IDispatch* dspDimInfo) {
  CAutRoDimInfo* info = brask::aut::Arg<CAutRoDimInfo>(dspDimInfo);
  if (info == nullptr) return FALSE;
  m_dimInfo = *info->pGetData();
  return TRUE;
}

BOOL CAutRoDimBase::mSetFig(IDispatch* dspFig, LONG bResetDiminfo) {
  CAutRoFig* fig = brask::aut::Arg<CAutRoFig>(dspFig);
  if (fig == nullptr) return FALSE;
  BindFig(fig->pGetData(), bResetDiminfo);
  return TRUE;
}

LONG CAutRoDimBase::mWrite(LONG nDtbNo) {
  if (!m_pBuilt) {
    const LONG r = mBuild();
    if (r != 0) return r;
  }
  CRoFig* fig = GetFig();
  if (!m_pBuilt || fig == nullptr || fig->GetDtbCtrl() == nullptr) return AUTDIM_NO_DRAWING;
  LONG layer = m_nLayNo;
  if (layer < 0) layer = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : -1;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int store = nDtbNo >= 0 ? int(nDtbNo) : set->GetActiveDtbNo();
  return m_pBuilt->Write(set, store, int(layer));
}

LONG CAutRoDimBase::mSetRefElem(LONG nIndex, IDispatch* dspElem) {
  DtElement e;
  const bool ok = nIndex >= -1 && ElementOf(dspElem, &e);
  return EditList(m_elems, nIndex, ok ? &e : nullptr);
}

LONG CAutRoDimBase::mSetRefPoint(LONG nIndex, IDispatch* dspPoint) {
  const DPoint* p = nullptr;
  if (nIndex >= -1)
    if (CAutRoDtPoint* point = brask::aut::Arg<CAutRoDtPoint>(dspPoint)) p = point->Current();
  return EditList(m_points, nIndex, p);
}

CRoDimText* CAutRoDimBase::FindText(LONG nIndex) const {
  CRoDimension* dim = m_pBuilt.get();
  if (dim == nullptr || nIndex < 0 || GetFig() == nullptr) return nullptr;
  // A serial dimension has its texts in its sub-dimensions only: they count from 0.
  if ((dim->GetDimAttr() & kDimSubFlag) && nIndex == 0)
    if (CRoDimText* own = FirstText(dim)) return own;
  POSITION pos = dim->GetEntHeadPosition();
  while (pos != nullptr) {
    const POSITION at = pos;
    CRoDimEntity* p = dim->GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & kDimSubFlag)) {
      pos = at;
      break;
    }
  }
  LONG counted = 0;
  while (pos != nullptr) {
    CRoDimEntity* p = dim->GetEntNext(pos);
    if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoDimension))) continue;
    CRoDimText* text = FirstText(static_cast<CRoDimension*>(p));
    if (text == nullptr) continue;
    if (counted++ == nIndex) return text;
  }
  return nullptr;
}

IDispatch* CAutRoDimBase::mGetDimText(LONG nIndex) {
  CRoDimText* text = FindText(nIndex);
  if (text == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoDimText>(text, this));
}

// CAutRoDimInfo

IMPLEMENT_DYNCREATE(CAutRoDimInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDimInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("CharInfo", GetCharInfo, VT_DISPATCH)
  DISP_PROPERTY_RO("LineAttr", GetLineAttr, VT_DISPATCH)
  DISP_PROPERTY("DLOffset", GetDLOffset, SetDLOffset, VT_R8)
  DISP_PROPERTY("DLExtension", GetDLExtension, SetDLExtension, VT_R8)
  DISP_PROPERTY("TextGapL", GetTextGapL, SetTextGapL, VT_R8)
  DISP_PROPERTY("FinishSize", GetFinishSize, SetFinishSize, VT_R8)
  DISP_PROPERTY("Ballrad", GetBallrad, SetBallrad, VT_R8)
  DISP_PROPERTY("ELExtension", GetELExtension, SetELExtension, VT_R8)
  DISP_PROPERTY("ELOffset", GetELOffset, SetELOffset, VT_R8)
  DISP_PROPERTY("Fpunder", GetFpunder, SetFpunder, VT_I4)
  DISP_PROPERTY("DigitsZero", GetDigitsZero, SetDigitsZero, VT_I4)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_PROPERTY_PARAM("strTolerance", GetStrTolerance, SetStrTolerance, VT_BSTR, VTS(VT_I4))
  DISP_PROPERTY("WeldSize", GetWeldSize, SetWeldSize, VT_R8)
  DISP_PROPERTY_PARAM("AngleUnit", GetAngleUnit, SetAngleUnit, VT_BSTR, VTS(VT_I4))
  DISP_PROPERTY("WeldExtension", GetWeldExtension, SetWeldExtension, VT_R8)
  DISP_METHOD("GetDefArrowScale", mGetDefArrowScale, VT_R8)
  DISP_FUNCTION("SetDefArrowScale", mSetDefArrowScale, VT_EMPTY, VTS(VT_R8))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

static_assert(sizeof(DimInfo) == 256);
static_assert(offsetof(DimInfo, LineAttr) == 58 && offsetof(DimInfo, Attr) == 142 &&
              offsetof(DimInfo, DigitsZero) == 194 && offsetof(DimInfo, AngleUnit) == 208 &&
              offsetof(DimInfo, WeldExtension) == 216);

BSTR CAutRoDimInfo::GetTypeName() { return brask::aut::TypeName("AutRoDimInfo"); }
IDispatch* CAutRoDimInfo::mDuplicate() { return HandOut(new CAutRoDimInfo(m_bind.Data())); }
IDispatch* CAutRoDimInfo::GetCharInfo() { return NewView<CAutRoChrInfo>(&m_bind.Data().CharInfo, this); }
IDispatch* CAutRoDimInfo::GetLineAttr() { return NewView<CAutRoLineAttr>(&m_bind.Data().LineAttr, this); }
double CAutRoDimInfo::GetDLOffset() { return m_bind.Data().DLOffset; }
void CAutRoDimInfo::SetDLOffset(double v) { m_bind.Data().DLOffset = v; }
double CAutRoDimInfo::GetDLExtension() { return m_bind.Data().DLExtension; }
void CAutRoDimInfo::SetDLExtension(double v) { m_bind.Data().DLExtension = v; }
double CAutRoDimInfo::GetTextGapL() { return m_bind.Data().TextGapL; }
void CAutRoDimInfo::SetTextGapL(double v) { m_bind.Data().TextGapL = v; }
double CAutRoDimInfo::GetFinishSize() { return m_bind.Data().FinishSize; }
void CAutRoDimInfo::SetFinishSize(double v) { m_bind.Data().FinishSize = v; }
double CAutRoDimInfo::GetBallrad() { return m_bind.Data().Ballrad; }
void CAutRoDimInfo::SetBallrad(double v) { m_bind.Data().Ballrad = v; }
double CAutRoDimInfo::GetELExtension() { return m_bind.Data().ELExtension; }
void CAutRoDimInfo::SetELExtension(double v) { m_bind.Data().ELExtension = v; }
double CAutRoDimInfo::GetELOffset() { return m_bind.Data().ELOffset; }
void CAutRoDimInfo::SetELOffset(double v) { m_bind.Data().ELOffset = v; }
LONG CAutRoDimInfo::GetFpunder() { return m_bind.Data().Fpunder; }
void CAutRoDimInfo::SetFpunder(LONG v) { m_bind.Data().Fpunder = int16_t(uint16_t(v & 0xFFFF)); }
LONG CAutRoDimInfo::GetDigitsZero() { return m_bind.Data().DigitsZero; }
void CAutRoDimInfo::SetDigitsZero(LONG v) { m_bind.Data().DigitsZero = int16_t(uint16_t(v & 0xFFFF)); }
LONG CAutRoDimInfo::GetAttr() { return LONG(m_bind.Data().Attr); }
void CAutRoDimInfo::SetAttr(LONG v) { m_bind.Data().Attr = uint32_t(v) | 5u; }
double CAutRoDimInfo::GetWeldSize() { return m_bind.Data().WeldSize; }
void CAutRoDimInfo::SetWeldSize(double v) { m_bind.Data().WeldSize = v; }
double CAutRoDimInfo::GetWeldExtension() { return m_bind.Data().WeldExtension; }
void CAutRoDimInfo::SetWeldExtension(double v) { m_bind.Data().WeldExtension = v; }

BSTR CAutRoDimInfo::GetStrTolerance(LONG nIndex) {
  if (uint32_t(nIndex) > 2) return brask::BstrFromMultiByte("");
  const char* slot = m_bind.Data().strTolerance[nIndex];
  const std::string text(slot, strnlen(slot, sizeof m_bind.Data().strTolerance[0]));
  return brask::BstrFromMultiByte(text.c_str());
}
void CAutRoDimInfo::SetStrTolerance(LONG nIndex, const char* text) {
  if (uint32_t(nIndex) > 2) return;
  char* slot = m_bind.Data().strTolerance[nIndex];
  const size_t size = sizeof m_bind.Data().strTolerance[0];
  std::memset(slot, 0, size);
  if (text != nullptr) std::memcpy(slot, text, strnlen(text, size));
}

BSTR CAutRoDimInfo::GetAngleUnit(LONG nIndex) {
  if (uint32_t(nIndex) > 1) return brask::BstrFromMultiByte("");
  char slot[5] = {};
  std::memcpy(slot, &m_bind.Data().AngleUnit[nIndex], 4);
  if (slot[3] != '\0' && roNthctype(slot, 3) == 1) slot[3] = '\0';
  return brask::BstrFromMultiByte(slot);
}
void CAutRoDimInfo::SetAngleUnit(LONG nIndex, const char* text) {
  if (uint32_t(nIndex) > 1) return;
  char slot[4] = {};
  if (text != nullptr) std::memcpy(slot, text, CutLength(text, 3));
  std::memcpy(&m_bind.Data().AngleUnit[nIndex], slot, 4);
}

double CAutRoDimInfo::mGetDefArrowScale() { return CRoDimTipArrow::GetDefArrowScale(); }
void CAutRoDimInfo::mSetDefArrowScale(double v) { CRoDimTipArrow::SetDefArrowScale(v); }

// CAutRoDimText

IMPLEMENT_DYNCREATE(CAutRoDimText, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDimText, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("strPrefix", GetStrPrefix, SetStrPrefix, VT_BSTR)
  DISP_PROPERTY("strSuffix", GetStrSuffix, SetStrSuffix, VT_BSTR)
  DISP_METHOD("Update", mUpdate, VT_BOOL)
  DISP_FUNCTION("UpdateEx", mUpdateEx, VT_BOOL, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDimText::CAutRoDimText() { EnableAutomation(); }
CAutRoDimText::CAutRoDimText(CRoDimText* pText, CAutRoDimBase* pOwner)
    : m_pText(pText), m_pOwner(pOwner), m_nBuild(pOwner->GetBuildCount()) {
  EnableAutomation();
  m_pOwner->ExternalAddRef();
}
CAutRoDimText::~CAutRoDimText() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

CRoDimText* CAutRoDimText::pGetData() {
  if (m_pOwner == nullptr || m_pOwner->GetBuildCount() != m_nBuild || m_pOwner->GetFig() == nullptr) return nullptr;
  return m_pText;
}

BSTR CAutRoDimText::GetTypeName() { return brask::aut::TypeName("AutRoDimText"); }

BSTR CAutRoDimText::GetStrPrefix() {
  CRoDimText* t = pGetData();
  return brask::BstrFromMultiByte(t != nullptr ? t->GetPrefix().GetString() : "");
}
void CAutRoDimText::SetStrPrefix(const char* text) {
  if (CRoDimText* t = pGetData()) t->ModifyPrefix(text != nullptr ? text : "");
}
BSTR CAutRoDimText::GetStrSuffix() {
  CRoDimText* t = pGetData();
  return brask::BstrFromMultiByte(t != nullptr ? t->GetSuffix().GetString() : "");
}
void CAutRoDimText::SetStrSuffix(const char* text) {
  if (CRoDimText* t = pGetData()) t->ModifySuffix(text != nullptr ? text : "");
}

BOOL CAutRoDimText::mUpdate() {
  CRoDimText* t = pGetData();
  CRoDtbRecord* rec = t != nullptr ? t->RefDtbRecord() : nullptr;
  if (rec == nullptr) return FALSE;
  const CString full = t->GetBindString();
  rec->SetEtype(8);
  roDtbRecordSetString(rec->GetDtbRecordPtr(), full.GetString(), uint32_t(full.GetLength() + 1));
  return TRUE;
}

BOOL CAutRoDimText::mUpdateEx(LONG) {
  if (!mUpdate()) return FALSE;
  CRoDimText* t = pGetData();
  CRoDimension* parent = t->GetParent();
  CRoFig* fig = m_pOwner->GetFig();
  if (parent == nullptr || fig == nullptr) return TRUE;
  // The line under the text.
  CRoDimEntity* under = nullptr;
  for (POSITION pos = parent->GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = parent->GetEntNext(pos);
    const unsigned long a = p != nullptr ? p->GetDimAttr() : 0;
    if ((a & DIMATTR_TEXTCARRIER) && !(a & DIMATTR_INVALID) && !p->IsDeleteNext() && p->IsVisible()) {
      under = p;
      break;
    }
  }
  if (under == nullptr || !(under->GetDimAttr() & 0x38)) return TRUE;
  const DPoint scale = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetScale(parent->GetLayNo())
                                                      : DPoint{1.0, 1.0};
  DPoint base{};
  double angle = 0.0;
  t->GetText(&base, nullptr, nullptr, &angle);
  angle = CDtLine::ScaleAngle(angle, scale, 1);
  DRect rc{};
  if (!parent->GetTextRect(&rc, &angle, fig->GetFontStyleCtrl())) return TRUE;
  DtLine seg{};
  CDtPolyLine poly;
  if (under->GetEtype() == 2) {
    under->GetLine(&seg);
  } else if (under->GetEtype() == 32 && under->GetPolyLine(&poly) && poly.GetCount() >= 2) {
    seg = DtLine{poly.points[poly.GetCount() - 2], poly.points[poly.GetCount() - 1]};
  } else {
    return TRUE;
  }
  const double width = rc.maxX - rc.minX;
  const double length = std::hypot(seg.end.x - seg.start.x, seg.end.y - seg.start.y);
  const double tol = roCalErrDistGet();
  if (std::fabs(width - length) <= tol || !(length < width) || length <= tol) return TRUE;
  const double k = (width - length) / length;
  const DPoint move{(seg.end.x - seg.start.x) * k, (seg.end.y - seg.start.y) * k};
  const DPoint end{seg.end.x + move.x, seg.end.y + move.y};
  if (under->GetEtype() == 2)
    under->SetLine(seg.start, end, 0);
  else
    under->SetPointPolyLine(poly.GetCount() - 1, &end);
  const double share = t->GetTextHBase() == 1 ? 0.5 : 1.0;
  t->SetTextBasePoint(DPoint{base.x + move.x * share, base.y + move.y * share});
  return TRUE;
}
