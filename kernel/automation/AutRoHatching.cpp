#include "automation/AutRoHatching.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoGeometry.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::NewDetached;
using brask::aut::TryNew;

DtPolyLine AutPolylineInEffect(CAutRoDtPolyline* pPolyline, std::vector<DPoint>* pPoints) {
  pPoints->clear();
  for (LONG i = 0; i < pPolyline->GetCount(); ++i)
    if (const DPoint* p = pPolyline->PointAt(i)) pPoints->push_back(*p);
  return DtPolyLine{int32_t(pPoints->size()), pPoints->data(), uint16_t(pPolyline->GetCondition() & 0xFFFF)};
}

// A point inside a packed parameter record: its doubles may lie at any
// address, so it is read and written byte-wise and looked up in its owner on
// every access. The base class's copy mirrors it: C++ callers get the mirror
// brought up to date through Current and put a change back with Commit.
class CAutRoHatchPoint : public CAutRoDtPoint {
  DECLARE_DISPATCH_MAP()
 public:
  using Locate = BYTE* (*)(CCmdTarget* pOwner, LONG nKey);
  CAutRoHatchPoint(CCmdTarget* pOwner, Locate locate, LONG nKey)
      : m_pOwner(pOwner), m_locate(locate), m_nKey(nKey) {
    m_pOwner->ExternalAddRef();
    Load();
  }
  ~CAutRoHatchPoint() override { m_pOwner->ExternalRelease(); }

  double GetX() { return Load().x; }
  void SetX(double v) {
    DPoint p = Load();
    p.x = v;
    Store(p);
  }
  double GetY() { return Load().y; }
  void SetY(double v) {
    DPoint p = Load();
    p.y = v;
    Store(p);
  }
  IDispatch* mDuplicate() { return NewDetached<CAutRoDtPoint>(Load()); }
  DPoint* Current() override {
    Load();
    return &m_bind.Data();
  }
  void Commit() override { Store(m_bind.Data()); }
  BOOL mSet(IDispatch* dspPoint) {
    CAutRoDtPoint* other = brask::aut::Arg<CAutRoDtPoint>(dspPoint);
    if (other == nullptr || m_locate(m_pOwner, m_nKey) == nullptr) return FALSE;
    Store(*other->Current());
    return TRUE;
  }

 private:
  // The point where it lives now (0, 0 once gone), mirrored.
  DPoint Load() {
    DPoint p{0, 0};
    if (const BYTE* at = m_locate(m_pOwner, m_nKey)) std::memcpy(&p, at, sizeof p);
    m_bind.Data() = p;
    return p;
  }
  void Store(const DPoint& p) {
    if (BYTE* at = m_locate(m_pOwner, m_nKey)) {
      std::memcpy(at, &p, sizeof p);
      m_bind.Data() = p;
    }
  }

  CCmdTarget* m_pOwner;
  Locate m_locate;
  LONG m_nKey;
};

BEGIN_DISPATCH_MAP(CAutRoHatchPoint, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("x", GetX, SetX, VT_R8)
  DISP_PROPERTY("y", GetY, SetY, VT_R8)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_FUNCTION("Set", mSet, VT_BOOL, VTS(VT_DISPATCH))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

namespace {

// The bytes of a record field at an offset, or null for no record.
template <class R>
BYTE* FieldAt(R* rec, size_t offset) {
  return rec != nullptr ? reinterpret_cast<BYTE*>(rec) + offset : nullptr;
}

// A point field (offset nKey) of the record in effect of a value wrapper.
template <class W>
BYTE* PointOfRecord(CCmdTarget* owner, LONG nKey) {
  return FieldAt(static_cast<W*>(owner)->pGetData(), size_t(nKey));
}

template <class W>
IDispatch* PointView(W* owner, size_t offset) {
  return HandOutOr503(TryNew<CAutRoHatchPoint>(owner, &PointOfRecord<W>, LONG(offset)));
}

// The hatch attribute of the record in effect of a parameter wrapper.
template <class W>
_HatchAttr* AttrOfRecord(CCmdTarget* owner, LONG) {
  auto* rec = static_cast<W*>(owner)->pGetData();
  return rec != nullptr ? &rec->Attr : nullptr;
}

template <class W>
IDispatch* AttrView(W* owner) {
  return HandOutOr503(TryNew<CAutRoHatchAttr>(owner, &AttrOfRecord<W>, 0));
}

// The parameter record of a hatching while its kind is still nKey.
_HatchParam* ParamOfKind(CCmdTarget* owner, LONG nKey) {
  _HatchInfoHead* head = static_cast<CAutRoDtHatching*>(owner)->Head();
  return head != nullptr && head->Param.Kind == uint32_t(nKey) ? &head->Param : nullptr;
}
_HatchFill* FillOf(CCmdTarget* owner, LONG nKey) {
  _HatchParam* p = ParamOfKind(owner, nKey);
  return p != nullptr ? &p->Fill : nullptr;
}
_HatchLine* LineOf(CCmdTarget* owner, LONG nKey) {
  _HatchParam* p = ParamOfKind(owner, nKey);
  return p != nullptr ? &p->Line : nullptr;
}
_HatchSxfLine* SxfOf(CCmdTarget* owner, LONG nKey) {
  _HatchParam* p = ParamOfKind(owner, nKey);
  return p != nullptr ? &p->Sxf : nullptr;
}
_HatchAttr* LoopAttrOf(CCmdTarget* owner, LONG nKey) {
  _HatchLoopNum* l = static_cast<CAutRoDtHatching*>(owner)->Loop(nKey);
  return l != nullptr ? &l->Attr : nullptr;
}
_HatchSxfAttr* SxfSetOf(CCmdTarget* owner, LONG nKey) {
  _HatchSxfLine* s = static_cast<CAutRoHatchSxfLine*>(owner)->pGetData();
  return nKey >= 0 && nKey < 4 ? &s->Set[nKey] : nullptr;
}

bool InRange(LONG i, LONG n) { return i >= 0 && i < n; }

constexpr LONG kHatchFill = 0, kHatchLine = 1, kHatchPattern = 2, kHatchSxfLine = 3, kHatchSxfArea = 5;

}  // namespace

// CAutRoHatchAttr

IMPLEMENT_DYNCREATE(CAutRoHatchAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("Style", GetStyle, SetStyle, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoHatchAttr::GetTypeName() { return brask::aut::TypeName("HATCHATTR"); }
IDispatch* CAutRoHatchAttr::mDuplicate() {
  const _HatchAttr& a = m_bind.Data();
  _HatchAttr copy{};
  copy.Pen = a.Pen;
  copy.ColorNo = a.ColorNo;
  copy.LineStyle = a.LineStyle;
  return NewDetached<CAutRoHatchAttr>(copy);
}
LONG CAutRoHatchAttr::GetPen() { return LONG(m_bind.Data().Pen); }
void CAutRoHatchAttr::SetPen(LONG v) { m_bind.Data().Pen = uint8_t(v & 0xFF); }
LONG CAutRoHatchAttr::GetColorNo() { return LONG(m_bind.Data().ColorNo); }
void CAutRoHatchAttr::SetColorNo(LONG v) { m_bind.Data().ColorNo = uint16_t(v & 0xFFFF); }
LONG CAutRoHatchAttr::GetStyle() { return LONG(m_bind.Data().LineStyle); }
void CAutRoHatchAttr::SetStyle(LONG v) { m_bind.Data().LineStyle = uint8_t(v & 0xFF); }

// CAutRoHatchFill and CAutRoHatchSxfArea

// The fill and the SXF area share one member table.
#define AUT_HATCH_FILL_MEMBERS                                   \
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)          \
  DISP_PROPERTY_RO("Attr", GetAttr, VT_DISPATCH)                 \
  DISP_PROPERTY("Type", GetType, SetType, VT_I4)                 \
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)           \
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)              \
  DISP_DEFVALUE("ObjTypeName")

IMPLEMENT_DYNCREATE(CAutRoHatchFill, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchFill, CCmdTarget)
  AUT_HATCH_FILL_MEMBERS
END_DISPATCH_MAP()

BSTR CAutRoHatchFill::GetTypeName() { return brask::aut::TypeName("AutRoHatchFill"); }
IDispatch* CAutRoHatchFill::mDuplicate() { return NewDetached<CAutRoHatchFill>(m_bind.Data()); }
IDispatch* CAutRoHatchFill::GetAttr() { return AttrView(this); }
LONG CAutRoHatchFill::GetType() { return m_bind.Data().FillType; }
void CAutRoHatchFill::SetType(LONG v) { m_bind.Data().FillType = v; }
LONG CAutRoHatchFill::GetOption() { return LONG(m_bind.Data().Option); }
void CAutRoHatchFill::SetOption(LONG v) { m_bind.Data().Option = uint32_t(v); }

IMPLEMENT_DYNCREATE(CAutRoHatchSxfArea, CAutRoHatchFill)
BEGIN_DISPATCH_MAP(CAutRoHatchSxfArea, CCmdTarget)
  AUT_HATCH_FILL_MEMBERS
END_DISPATCH_MAP()

BSTR CAutRoHatchSxfArea::GetTypeName() { return brask::aut::TypeName("AutRoHatchSxfArea"); }
IDispatch* CAutRoHatchSxfArea::mDuplicate() { return NewDetached<CAutRoHatchSxfArea>(m_bind.Data()); }

// CAutRoHatchLine

IMPLEMENT_DYNCREATE(CAutRoHatchLine, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchLine, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)
  DISP_PROPERTY_RO("Attr", GetAttr, VT_DISPATCH)
  DISP_PROPERTY("nPitch", GetnPitch, SetnPitch, VT_I4)
  DISP_PROPERTY("nAngle", GetnAngle, SetnAngle, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_PROPERTY_PARAM("Pitch", GetPitch, SetPitch, VT_R8, VTS(VT_I4))
  DISP_PROPERTY_PARAM("Angle", GetAngle, SetAngle, VT_R8, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoHatchLine::GetTypeName() { return brask::aut::TypeName("AutRoHatchLine"); }
IDispatch* CAutRoHatchLine::mDuplicate() { return NewDetached<CAutRoHatchLine>(m_bind.Data()); }
IDispatch* CAutRoHatchLine::GetBase() { return PointView(this, offsetof(_HatchLine, Base)); }
LONG CAutRoHatchLine::GetOption() { return LONG(m_bind.Data().Option); }
void CAutRoHatchLine::SetOption(LONG v) { m_bind.Data().Option = uint32_t(v); }
IDispatch* CAutRoHatchLine::GetAttr() { return AttrView(this); }
LONG CAutRoHatchLine::GetnPitch() { return m_bind.Data().PitchCount; }
void CAutRoHatchLine::SetnPitch(LONG v) { m_bind.Data().PitchCount = v > 4 ? 4 : v; }
LONG CAutRoHatchLine::GetnAngle() { return m_bind.Data().AngleCount; }
void CAutRoHatchLine::SetnAngle(LONG v) { m_bind.Data().AngleCount = v > 4 ? 4 : v; }
double CAutRoHatchLine::GetPitch(LONG i) { return InRange(i, 4) ? m_bind.Data().Pitch[i] : 0.0; }
void CAutRoHatchLine::SetPitch(LONG i, double v) {
  if (InRange(i, 4)) m_bind.Data().Pitch[i] = v;
}
double CAutRoHatchLine::GetAngle(LONG i) { return InRange(i, 4) ? m_bind.Data().Angle[i] : 0.0; }
void CAutRoHatchLine::SetAngle(LONG i, double v) {
  if (InRange(i, 4)) m_bind.Data().Angle[i] = v;
}

// CAutRoHatchSxfAttr

IMPLEMENT_DYNCREATE(CAutRoHatchSxfAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchSxfAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Attr", GetAttr, VT_DISPATCH)
  DISP_PROPERTY("Pitch", GetPitch, SetPitch, VT_R8)
  DISP_PROPERTY("Angle", GetAngle, SetAngle, VT_R8)
  DISP_PROPERTY_RO("Offset", GetOffset, VT_DISPATCH)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoHatchSxfAttr::GetTypeName() { return brask::aut::TypeName("AutRoHatchSxfAttr"); }
IDispatch* CAutRoHatchSxfAttr::mDuplicate() { return NewDetached<CAutRoHatchSxfAttr>(m_bind.Data()); }
IDispatch* CAutRoHatchSxfAttr::GetAttr() { return AttrView(this); }
double CAutRoHatchSxfAttr::GetPitch() { return m_bind.Data().Pitch; }
void CAutRoHatchSxfAttr::SetPitch(double v) { m_bind.Data().Pitch = v; }
double CAutRoHatchSxfAttr::GetAngle() { return m_bind.Data().Angle; }
void CAutRoHatchSxfAttr::SetAngle(double v) { m_bind.Data().Angle = v; }
IDispatch* CAutRoHatchSxfAttr::GetOffset() { return PointView(this, offsetof(_HatchSxfAttr, Offset)); }

// CAutRoHatchSxfLine

IMPLEMENT_DYNCREATE(CAutRoHatchSxfLine, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchSxfLine, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)
  DISP_PROPERTY("nLine", GetnLine, SetnLine, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_PROPERTY_PARAM_RO("Line", GetLine, VT_DISPATCH, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoHatchSxfLine::GetTypeName() { return brask::aut::TypeName("AutRoHatchSxfLine"); }
IDispatch* CAutRoHatchSxfLine::mDuplicate() { return NewDetached<CAutRoHatchSxfLine>(m_bind.Data()); }
IDispatch* CAutRoHatchSxfLine::GetBase() { return PointView(this, offsetof(_HatchSxfLine, Base)); }
LONG CAutRoHatchSxfLine::GetOption() { return LONG(m_bind.Data().Option); }
void CAutRoHatchSxfLine::SetOption(LONG v) { m_bind.Data().Option = uint32_t(v); }
LONG CAutRoHatchSxfLine::GetnLine() { return m_bind.Data().Count; }
// Stored as given: readers of the record take at most its four line slots.
void CAutRoHatchSxfLine::SetnLine(LONG v) { m_bind.Data().Count = int32_t(v); }
IDispatch* CAutRoHatchSxfLine::GetLine(LONG nIndex) {
  if (!InRange(nIndex, 4)) return nullptr;
  return HandOutOr503(TryNew<CAutRoHatchSxfAttr>(this, &SxfSetOf, nIndex));
}

// CAutRoHatchPattern

IMPLEMENT_DYNCREATE(CAutRoHatchPattern, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoHatchPattern, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY_RO("Attr", GetAttr, VT_DISPATCH)
  DISP_PROPERTY("Angle", GetAngle, SetAngle, VT_R8)
  DISP_PROPERTY_RO("Zoom", GetZoom, VT_DISPATCH)
  DISP_PROPERTY("PatternNo", GetPatternNo, SetPatternNo, VT_I4)
  DISP_PROPERTY_PARAM("PitchDist", GetPitchDist, SetPitchDist, VT_R8, VTS(VT_I4))
  DISP_PROPERTY_PARAM("PitchAngle", GetPitchAngle, SetPitchAngle, VT_R8, VTS(VT_I4))
  DISP_FUNCTION("SetPattern", mSetPattern, VT_BOOL, VTS(VT_DISPATCH, VT_I4, VT_DISPATCH, VT_I4))
  DISP_FUNCTION("SetPatternFile", mSetPatternFile, VT_BOOL, VTS(VT_BSTR, VT_DISPATCH, VT_I4))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoHatchPattern::CAutRoHatchPattern() { EnableAutomation(); }
CAutRoHatchPattern::CAutRoHatchPattern(const _HatchPattern& rec) : m_rec(rec), m_bHasData(true) { EnableAutomation(); }
CAutRoHatchPattern::~CAutRoHatchPattern() { CAutRoCollection::Remove(this); }

BSTR CAutRoHatchPattern::GetTypeName() { return brask::aut::TypeName("AutRoHatchPattern"); }
IDispatch* CAutRoHatchPattern::GetBase() {
  return m_bHasData ? PointView(this, offsetof(_HatchPattern, Base)) : nullptr;
}
IDispatch* CAutRoHatchPattern::GetZoom() {
  return m_bHasData ? PointView(this, offsetof(_HatchPattern, Zoom)) : nullptr;
}
IDispatch* CAutRoHatchPattern::GetAttr() { return m_bHasData ? AttrView(this) : nullptr; }
double CAutRoHatchPattern::GetAngle() { return m_bHasData ? m_rec.Angle : 0.0; }
void CAutRoHatchPattern::SetAngle(double v) {
  if (m_bHasData) m_rec.Angle = v;
}
LONG CAutRoHatchPattern::GetPatternNo() { return m_bHasData ? LONG(m_rec.PatternId) : -1; }
void CAutRoHatchPattern::SetPatternNo(LONG v) {
  if (m_bHasData) m_rec.PatternId = uint32_t(v);
}
double CAutRoHatchPattern::GetPitchDist(LONG i) { return m_bHasData && InRange(i, 3) ? m_rec.Pitch[i].Distance : -1.0; }
void CAutRoHatchPattern::SetPitchDist(LONG i, double v) {
  if (m_bHasData && InRange(i, 3)) m_rec.Pitch[i].Distance = v;
}
double CAutRoHatchPattern::GetPitchAngle(LONG i) { return m_bHasData && InRange(i, 3) ? m_rec.Pitch[i].Angle : -1.0; }
void CAutRoHatchPattern::SetPitchAngle(LONG i, double v) {
  if (m_bHasData && InRange(i, 3)) m_rec.Pitch[i].Angle = v;
}
IDispatch* CAutRoHatchPattern::mDuplicate() { return m_bHasData ? HandOut(TryNew<CAutRoHatchPattern>(m_rec)) : nullptr; }

BOOL CAutRoHatchPattern::mSetPattern(IDispatch* dspFig, LONG nDtbNo, IDispatch* dspBase, LONG bReplace) {
  m_source = AutHatchPatternSource{};
  const CAutRoFig* figObj = brask::aut::Arg<CAutRoFig>(dspFig);
  CRoFig* fig = figObj != nullptr ? figObj->pGetData() : nullptr;
  m_source.fig.Set(fig);
  m_source.nDtbNo = nDtbNo < 0 && fig != nullptr ? fig->GetDtbCtrl()->GetActiveDtbNo() : int(nDtbNo);
  CAutRoDtPoint* base = brask::aut::Arg<CAutRoDtPoint>(dspBase);
  m_source.base = base != nullptr ? *base->Current() : DPoint{0, 0};
  m_source.bReplace = int(bReplace);
  return TRUE;
}

BOOL CAutRoHatchPattern::mSetPatternFile(const char* strPatternFile, IDispatch* dspBase, LONG bReplace) {
  if (strPatternFile == nullptr || *strPatternFile == '\0') return FALSE;
  std::shared_ptr<CRoFig> fig = m_source.owned;
  if (fig) {
    fig->GetDtbCtrl()->RemoveAll(-1);
  } else {
    CRoFig* made = TryNew<CRoFig>();
    if (made == nullptr) return FALSE;
    fig.reset(made);
    m_source.owned = fig;
  }
  m_source.fig.Set(nullptr);
  CRoFigManager* manager = roGetFigManager();
  if (manager == nullptr || !manager->DoLoad(strPatternFile, fig.get(), nullptr, nullptr)) return FALSE;
  m_source.nDtbNo = fig->GetDtbCtrl()->GetActiveDtbNo();
  CAutRoDtPoint* base = brask::aut::Arg<CAutRoDtPoint>(dspBase);
  m_source.base = base != nullptr ? *base->Current() : DPoint{0, 0};
  m_source.bReplace = int(bReplace);
  // The pattern is used at 1:1: the area and the records take the old scale.
  CRoFigInt* fi = fig->GetFigInt();
  const double scale = fi->GetFigScale();
  DRect area{};
  fi->GetArea(&area);
  area = DRect{area.minX * scale, area.minY * scale, area.maxX * scale, area.maxY * scale};
  fi->SetArea(&area, 1);
  const DPoint origin{0, 0};
  fi->SetFigScale(1, 1, 1, &origin);
  return TRUE;
}

// CAutRoDtHatching

IMPLEMENT_DYNCREATE(CAutRoDtHatching, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtHatching, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Type", GetType, SetType, VT_I4)
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)
  DISP_PROPERTY("Layer", GetLayer, SetLayer, VT_I4)
  DISP_PROPERTY("ACFrameForceColor", GetACFrameForceColor, SetACFrameForceColor, VT_I4)
  DISP_METHOD("GetHatchData", mGetHatchData, VT_DISPATCH)
  DISP_FUNCTION("SetHatchData", mSetHatchData, VT_BOOL, VTS(VT_DISPATCH))
  DISP_METHOD("GetLoopCount", mGetLoopCount, VT_I4)
  DISP_METHOD("GetLoopElem", mGetLoopElem, VT_DISPATCH)
  DISP_FUNCTION("AddLoop", mAddLoop, VT_BOOL, VTS(VT_DISPATCH, VT_I4, VT_I4))
  DISP_FUNCTION("RemoveLoop", mRemoveLoop, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_PROPERTY_PARAM_RO("LoopAttr", GetLoopAttr, VT_DISPATCH, VTS(VT_I4))
  DISP_PROPERTY_PARAM("LoopOption", GetLoopOption, SetLoopOption, VT_I4, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtHatching::CAutRoDtHatching() { EnableAutomation(); }

CAutRoDtHatching::CAutRoDtHatching(CRoDtbRecord* pRecord, CCmdTarget* pOwner)
    : m_pRecord(pRecord), m_pOwner(pOwner), m_hatch(pRecord) {
  EnableAutomation();
  m_bInDrawing = pRecord != nullptr && pRecord->GetFig() != nullptr;
  m_recordFig.Set(pRecord != nullptr ? pRecord->GetFig() : nullptr);
  if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
}

CAutRoDtHatching::~CAutRoDtHatching() {
  CAutRoCollection::Remove(this);
  m_hatch.Detach();
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

_HatchInfoHead* CAutRoDtHatching::Head() {
  if (m_pRecord != nullptr && !m_hatch.IsAttached()) return nullptr;  // not a hatching record
  // The record of a closed drawing is left alone.
  if (m_bInDrawing && m_recordFig.Get() == nullptr) return nullptr;
  return m_hatch.GetInfo()->Head;
}

_HatchLoopNum* CAutRoDtHatching::Loop(LONG i) {
  const _HatchInfo* info = m_hatch.GetInfo();
  if (Head() == nullptr || info->Loops == nullptr || !InRange(i, info->LoopCount())) return nullptr;
  return &info->Loops[i];
}

BSTR CAutRoDtHatching::GetTypeName() { return brask::aut::TypeName("AutRoDtHatching"); }

LONG CAutRoDtHatching::GetType() {
  const _HatchInfoHead* h = Head();
  return h != nullptr ? LONG(h->Param.Kind) : -1;
}
void CAutRoDtHatching::SetType(LONG v) {
  _HatchInfoHead* h = Head();
  if (h != nullptr && ((v >= kHatchFill && v <= kHatchSxfLine) || v == kHatchSxfArea)) h->Param.Kind = uint32_t(v);
}
LONG CAutRoDtHatching::GetOption() {
  const _HatchInfoHead* h = Head();
  return h != nullptr ? LONG(h->Param.Flags) : 0;
}
void CAutRoDtHatching::SetOption(LONG v) {
  if (_HatchInfoHead* h = Head()) h->Param.Flags = uint32_t(v);
}
LONG CAutRoDtHatching::GetLayer() {
  const _HatchInfoHead* h = Head();
  return h != nullptr ? LONG(h->Param.LayNo) : -1;
}
void CAutRoDtHatching::SetLayer(LONG v) {
  _HatchInfoHead* h = Head();
  if (h == nullptr) return;
  h->Param.LayNo = uint32_t(v);
  // An attached hatching's layer is its record's.
  if (m_hatch.IsAttached()) m_pRecord->SetLayNo(int(v));
}
LONG CAutRoDtHatching::GetACFrameForceColor() { return CRoHatching::GetACFrameForceColor(); }
void CAutRoDtHatching::SetACFrameForceColor(LONG v) { CRoHatching::SetACFrameForceColor(int(v)); }

IDispatch* CAutRoDtHatching::mGetHatchData() {
  _HatchInfoHead* h = Head();
  if (h == nullptr) return nullptr;
  _HatchParam& p = h->Param;
  switch (LONG(p.Kind)) {
    case kHatchFill: return HandOutOr503(TryNew<CAutRoHatchFill>(this, &FillOf, kHatchFill));
    case kHatchSxfArea: return HandOutOr503(TryNew<CAutRoHatchSxfArea>(this, &FillOf, kHatchSxfArea));
    case kHatchLine: return HandOutOr503(TryNew<CAutRoHatchLine>(this, &LineOf, kHatchLine));
    case kHatchSxfLine: return HandOutOr503(TryNew<CAutRoHatchSxfLine>(this, &SxfOf, kHatchSxfLine));
    case kHatchPattern: return HandOutOr503(TryNew<CAutRoHatchPattern>(p.Pattern));
    default: return nullptr;
  }
}

BOOL CAutRoDtHatching::mSetHatchData(IDispatch* dspHatchData) {
  CCmdTarget* t = CAutRoCollection::Find(dspHatchData, nullptr);
  _HatchInfoHead* h = Head();
  if (t == nullptr || h == nullptr) return FALSE;
  _HatchParam& p = h->Param;
  if (t->IsKindOf(RUNTIME_CLASS(CAutRoHatchSxfArea))) {
    p.Fill = *static_cast<CAutRoHatchSxfArea*>(t)->pGetData();
    p.Kind = kHatchSxfArea;
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoHatchFill))) {
    p.Fill = *static_cast<CAutRoHatchFill*>(t)->pGetData();
    p.Kind = kHatchFill;
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoHatchLine))) {
    p.Line = *static_cast<CAutRoHatchLine*>(t)->pGetData();
    p.Kind = kHatchLine;
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoHatchSxfLine))) {
    p.Sxf = *static_cast<CAutRoHatchSxfLine*>(t)->pGetData();
    p.Kind = kHatchSxfLine;
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoHatchPattern))) {
    auto* pat = static_cast<CAutRoHatchPattern*>(t);
    if (!pat->HasData()) return FALSE;
    p.Pattern = *pat->pGetData();
    p.Kind = kHatchPattern;
    const AutHatchPatternSource& s = pat->GetSource();
    m_hatch.SetPattern(pat->SourceFig(), s.nDtbNo, &s.base, s.bReplace);
    m_patternFig = s.owned;
    m_bPatternRef = !s.owned && pat->SourceFig() != nullptr;
    m_patternRef.Set(m_bPatternRef ? pat->SourceFig() : nullptr);
  } else {
    return FALSE;
  }
  return TRUE;
}

LONG CAutRoDtHatching::mGetLoopCount(LONG nLoop) {
  if (Head() == nullptr) return -1;
  return m_hatch.GetLoopCount(int(nLoop));
}

IDispatch* CAutRoDtHatching::mGetLoopElem(LONG nLoop, LONG nIndex) {
  DtElement e{};
  if (Head() == nullptr || !m_hatch.GetLoopElem(int(nLoop), int(nIndex), &e)) return nullptr;
  switch (e.kind) {
    case ROELEM_LINE: return NewDetached<CAutRoDtLine>(roElementBody<DtLine>(e));
    case ROELEM_ARC: return NewDetached<CAutRoDtArc>(roElementBody<DtArc>(e));
    case ROELEM_ELLIPSE: return NewDetached<CAutRoDtEllipse>(roElementBody<DtEllipse>(e));
    default: return nullptr;
  }
}

BOOL CAutRoDtHatching::mAddLoop(IDispatch* dspElem, LONG nLoop, LONG nIndex) {
  if (Head() == nullptr) return FALSE;
  if (dspElem == nullptr) return m_hatch.AddLoop(static_cast<const DtElement*>(nullptr), 1, -1, -1) ? TRUE : FALSE;
  CCmdTarget* t = CAutRoCollection::Find(dspElem, nullptr);
  if (t == nullptr) return FALSE;
  const int loop = int(nLoop), at = int(nIndex);
  int r = 0;
  if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtLine))) {
    const DtLine l = *static_cast<CAutRoDtLine*>(t)->pGetData();
    r = m_hatch.AddLoop(&l, loop, at);
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtArc))) {
    const DtArc a = *static_cast<CAutRoDtArc*>(t)->pGetData();
    r = m_hatch.AddLoop(&a, loop, at);
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtEllipse))) {
    const DtEllipse el = *static_cast<CAutRoDtEllipse*>(t)->pGetData();
    r = m_hatch.AddLoop(&el, loop, at);
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtPolyline))) {
    std::vector<DPoint> pts;
    const DtPolyLine poly = AutPolylineInEffect(static_cast<CAutRoDtPolyline*>(t), &pts);
    r = m_hatch.AddLoop(&poly, loop, at);
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtbRecord))) {
    r = m_hatch.AddLoop(static_cast<CAutRoDtbRecord*>(t)->GetData(), loop, at);
  }
  return r != 0 ? TRUE : FALSE;
}

BOOL CAutRoDtHatching::mRemoveLoop(LONG nLoop, LONG nIndex) {
  if (Head() != nullptr) m_hatch.RemoveLoop(int(nLoop), int(nIndex));
  return TRUE;
}

IDispatch* CAutRoDtHatching::GetLoopAttr(LONG nIndex) {
  if (Loop(nIndex) == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoHatchAttr>(this, &LoopAttrOf, nIndex));
}

LONG CAutRoDtHatching::GetLoopOption(LONG nIndex) {
  const _HatchLoopNum* l = Loop(nIndex);
  return l != nullptr ? LONG(l->Flags) : 0;
}
void CAutRoDtHatching::SetLoopOption(LONG nIndex, LONG v) {
  if (_HatchLoopNum* l = Loop(nIndex)) l->Flags = uint32_t(v);
}

int CAutRoDtHatching::Build(CRoDtbCtrl* pSet, int nDtbNo) {
  if (pSet == nullptr) return -1;
  if (m_bPatternRef && m_patternRef.Get() == nullptr) {
    m_hatch.SetPattern(nullptr, -1, nullptr, 0);  // its drawing has closed
    m_bPatternRef = false;
  }
  const int no = nDtbNo < 0 ? pSet->GetActiveDtbNo() : nDtbNo;
  return m_hatch.Build(pSet, no, 1, 1);
}

int CAutRoDtHatching::Update() {
  if (!m_hatch.IsAttached() || Head() == nullptr) return 0;
  CRoFig* fig = m_recordFig.Get();
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
  return fig->GetDtbCtrl()->UpdateRecord(*m_pRecord, 1, 1);
}
