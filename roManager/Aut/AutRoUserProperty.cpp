#include "AutRoUserProperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AutRoNavi.h"
#include "AutRoPrinterInfo.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoStyle.h"
#include "base/roStrHelper.h"
#include "settings/RoUserProperty.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

// The largest value the settings keep in their 16-bit words.
constexpr LONG kWordMax = 0xFFFF;
// An automatic angle this close to zero counts as zero (degrees).
constexpr double kAngleTolerance = 1e-6;

BSTR Text(const char* text) { return brask::aut::TypeName(text != nullptr ? text : ""); }

// A dot count or style kept in a 16-bit word: negative values and values the
// word cannot hold are refused.
bool FitsWord(LONG v, LONG offset = 0) { return v >= 0 && v <= kWordMax - offset; }

VARIANT Pair(LONG a, LONG b) {
  return brask::aut::VariantArray({brask::aut::LongVariant(a), brask::aut::LongVariant(b)});
}

// The special-character table the user chose, or null.
const SpecalChar* ChosenTable(const CRoUserProperty& p) { return p.GetSpecalChar(p.GetSpecalCharIndex()); }

BSTR ConvSpecalChar(const SpecalChar* from, const char* text, const SpecalChar* to) {
  CString out;
  if (from == nullptr || to == nullptr || !roStrConvSpecalChar(from, text, to, &out)) return Text("");
  return Text(out);
}

}  // namespace

// A flag property: the settings' own test and switch.
#define AUT_USER_FLAG(Prop, IsFn, SwitchFn)                                                      \
  BOOL CAutRoUserProperty::Get##Prop() { return m_pProp->IsFn() ? TRUE : FALSE; }              \
  void CAutRoUserProperty::Set##Prop(BOOL v) { m_pProp->SwitchFn(v ? 1 : 0); }
// A 16-bit dot count or number: negative values and values the word cannot hold are refused.
#define AUT_USER_WORD(Prop, GetFn, SetFn)                                                        \
  LONG CAutRoUserProperty::Get##Prop() { return m_pProp->GetFn(); }                             \
  void CAutRoUserProperty::Set##Prop(LONG v) {                                                 \
    if (FitsWord(v)) m_pProp->SetFn(v);                                                        \
  }

IMPLEMENT_DYNCREATE(CAutRoUserProperty, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoUserProperty, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("bSaveEnd", GetbSaveEnd, SetbSaveEnd, VT_BOOL)
  DISP_PROPERTY("bUserColor", GetbUserColor, SetbUserColor, VT_BOOL)
  DISP_PROPERTY("bMonoChrome", GetbMonoChrome, SetbMonoChrome, VT_BOOL)
  DISP_PROPERTY("bAttrBarCombo", GetbAttrBarCombo, SetbAttrBarCombo, VT_BOOL)
  DISP_PROPERTY("bApplySet", GetbApplySet, SetbApplySet, VT_BOOL)
  DISP_PROPERTY("nTipDots", GetnTipDots, SetnTipDots, VT_I4)
  DISP_PROPERTY("nPointDots", GetnPointDots, SetnPointDots, VT_I4)
  DISP_PROPERTY("nCharMinDots", GetnCharMinDots, SetnCharMinDots, VT_I4)
  DISP_PROPERTY("dZoomAve", GetdZoomAve, SetdZoomAve, VT_R8)
  DISP_PROPERTY("dMoveAve", GetdMoveAve, SetdMoveAve, VT_R8)
  DISP_PROPERTY("bDispMiniElem", GetbDispMiniElem, SetbDispMiniElem, VT_BOOL)
  DISP_PROPERTY("bDispAttrPaperSize", GetbDispAttrPaperSize, SetbDispAttrPaperSize, VT_BOOL)
  DISP_PROPERTY("nOrgStyle", GetnOrgStyle, SetnOrgStyle, VT_I4)
  DISP_PROPERTY("bLayerPreviewOrgArea", GetbLayerPreviewOrgArea, SetbLayerPreviewOrgArea, VT_BOOL)
  DISP_PROPERTY("nDialogFigure", GetnDialogFigure, SetnDialogFigure, VT_I4)
  DISP_PROPERTY("nDialogDispFigure", GetnDialogDispFigure, SetnDialogDispFigure, VT_I4)
  DISP_PROPERTY("bDialogDispFigure", GetbDialogDispFigure, SetbDialogDispFigure, VT_BOOL)
  DISP_PROPERTY("nSearchLimitDots", GetnSearchLimitDots, SetnSearchLimitDots, VT_I4)
  DISP_PROPERTY("nSearchCount", GetnSearchCount, SetnSearchCount, VT_I4)
  DISP_PROPERTY("nSearchMarkerDots", GetnSearchMarkerDots, SetnSearchMarkerDots, VT_I4)
  DISP_PROPERTY("bNavigation", GetbNavigation, SetbNavigation, VT_BOOL)
  DISP_PROPERTY("bNavigationTooltip", GetbNavigationTooltip, SetbNavigationTooltip, VT_BOOL)
  DISP_PROPERTY("bNavigationTooltipDetail", GetbNavigationTooltipDetail, SetbNavigationTooltipDetail, VT_BOOL)
  DISP_PROPERTY_RO("nPointModeCount", GetnPointModeCount, VT_I4)
  DISP_PROPERTY("nPointModeIndex", GetnPointModeIndex, SetnPointModeIndex, VT_I4)
  DISP_PROPERTY("nHistoryMax", GetnHistoryMax, SetnHistoryMax, VT_I4)
  DISP_PROPERTY("bCmdPropExitSave", GetbCmdPropExitSave, SetbCmdPropExitSave, VT_BOOL)
  DISP_PROPERTY_RO("ColorInfo", GetColorInfo, VT_DISPATCH)
  DISP_PROPERTY("bDisplayPenWidth", GetbDisplayPenWidth, SetbDisplayPenWidth, VT_BOOL)
  DISP_PROPERTY("bDispBkReverse", GetbDispBkReverse, SetbDispBkReverse, VT_BOOL)
  DISP_PROPERTY("bDetailPenWidth", GetbDetailPenWidth, SetbDetailPenWidth, VT_BOOL)
  DISP_PROPERTY("nCmdPropControl", GetnCmdPropControl, SetnCmdPropControl, VT_I4)
  DISP_PROPERTY("nCmdBoxControl", GetnCmdBoxControl, SetnCmdBoxControl, VT_I4)
  DISP_PROPERTY("bImportMode", GetbImportMode, SetbImportMode, VT_BOOL)
  DISP_PROPERTY("bExportMode", GetbExportMode, SetbExportMode, VT_BOOL)
  DISP_PROPERTY("bDispSpaceRect", GetbDispSpaceRect, SetbDispSpaceRect, VT_BOOL)
  DISP_PROPERTY("bDisplayLinePitch", GetbDisplayLinePitch, SetbDisplayLinePitch, VT_BOOL)
  DISP_FUNCTION("StringRecToInp", mStringRecToInp, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("StringInpToRec", mStringInpToRec, VT_BSTR, VTS(VT_BSTR))
  DISP_METHOD("GetLayerPreviewMatrix", mGetLayerPreviewMatrix, VT_VARIANT)
  DISP_FUNCTION("SetLayerPreviewMatrix", mSetLayerPreviewMatrix, VT_EMPTY, VTS(VT_I4, VT_I4))
  DISP_METHOD("GetLayerPreviewCellSize", mGetLayerPreviewCellSize, VT_VARIANT)
  DISP_FUNCTION("SetLayerPreviewCellSize", mSetLayerPreviewCellSize, VT_EMPTY, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("GetPointModeName", mGetPointModeName, VT_BSTR, VTS(VT_I4))
  DISP_METHOD("GetColorInfo", mGetColorInfo, VT_DISPATCH)
  DISP_FUNCTION("SetColorInfo", mSetColorInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("GetPointMode", mGetPointMode, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("SetPointMode", mSetPointMode, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("AddPointMode", mAddPointMode, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("DelPointMode", mDelPointMode, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetPrinterInfo", mGetPrinterInfo, VT_DISPATCH)
  DISP_FUNCTION("SetPrinterInfo", mSetPrinterInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_METHOD("GetPlotterInfo", mGetPlotterInfo, VT_DISPATCH)
  DISP_FUNCTION("SetPlotterInfo", mSetPlotterInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("GetRegistryPath", mGetRegistryPath, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("Load", mLoad, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("Save", mSave, VT_BOOL, VTS(VT_BSTR))
  DISP_PROPERTY_PARAM("nNavigationMarker", GetnNavigationMarker, SetnNavigationMarker, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("nUserColor", GetnUserColor, SetnUserColor, VT_I4, VTS(VT_I4))
  DISP_PROPERTY("bGroupPart", GetbGroupPart, SetbGroupPart, VT_BOOL)
  DISP_PROPERTY("bGroupSingleRect", GetbGroupSingleRect, SetbGroupSingleRect, VT_BOOL)
  DISP_PROPERTY("bGroupXor", GetbGroupXor, SetbGroupXor, VT_BOOL)
  DISP_PROPERTY("bSchLoopManual", GetbSchLoopManual, SetbSchLoopManual, VT_BOOL)
  DISP_PROPERTY("bSchLoopTipContinue", GetbSchLoopTipContinue, SetbSchLoopTipContinue, VT_BOOL)
  DISP_PROPERTY("bDispFrame", GetbDispFrame, SetbDispFrame, VT_BOOL)
  DISP_PROPERTY("nInpPointStyle", GetnInpPointStyle, SetnInpPointStyle, VT_I4)
  DISP_PROPERTY("nCurPointStyle", GetnCurPointStyle, SetnCurPointStyle, VT_I4)
  DISP_PROPERTY("bNavigationPointNameAll", GetbNavigationPointNameAll, SetbNavigationPointNameAll, VT_BOOL)
  DISP_PROPERTY("nNavigationRelation", GetnNavigationRelation, SetnNavigationRelation, VT_I4)
  DISP_PROPERTY("dAutoAngle", GetdAutoAngle, SetdAutoAngle, VT_R8)
  DISP_PROPERTY("bRect1Cross", GetbRect1Cross, SetbRect1Cross, VT_BOOL)
  DISP_PROPERTY("nCursorType", GetnCursorType, SetnCursorType, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoUserProperty::CAutRoUserProperty() : m_pProp(roGetUserProperty()) { EnableAutomation(); }

CAutRoUserProperty::~CAutRoUserProperty() {
  CAutRoCollection::Remove(this);
  m_pProp = nullptr;
}

BSTR CAutRoUserProperty::GetTypeName() { return brask::aut::TypeName("AutRoUserProperty"); }

AUT_USER_FLAG(bSaveEnd, IsSaveEnd, SaveEnd)
AUT_USER_FLAG(bUserColor, IsUserColor, UserColor)
AUT_USER_FLAG(bMonoChrome, IsMonochro, Monochro)
AUT_USER_FLAG(bAttrBarCombo, IsAttrBarCombo, AttrBarCombo)

BOOL CAutRoUserProperty::GetbApplySet() { return m_bApplySet != 0 ? TRUE : FALSE; }
void CAutRoUserProperty::SetbApplySet(BOOL v) { m_bApplySet = DWORD(v); }

// The values below reach the drawing code at once only while bApplySet is on.
LONG CAutRoUserProperty::GetnTipDots() { return m_pProp->GetTipDot(); }
void CAutRoUserProperty::SetnTipDots(LONG v) {
  if (!FitsWord(v)) return;
  m_pProp->SetTipDot(v, 0);
  if (m_bApplySet) CRoView::SetFiexedTipSize(v);
}
LONG CAutRoUserProperty::GetnPointDots() { return m_pProp->GetPointDot(); }
void CAutRoUserProperty::SetnPointDots(LONG v) {
  if (!FitsWord(v)) return;
  m_pProp->SetPointDot(v, 0);
  if (m_bApplySet) CRoViewCtrl::SetElementMarkerSize(v);
}
LONG CAutRoUserProperty::GetnCharMinDots() { return m_pProp->GetCharMinDot(); }
void CAutRoUserProperty::SetnCharMinDots(LONG v) {
  if (!FitsWord(v)) return;
  m_pProp->SetCharMinDot(v, 0);
  if (m_bApplySet) CRoView::SetTextDrawLimit(v);
}
double CAutRoUserProperty::GetdZoomAve() { return m_pProp->GetZoomAve(); }
void CAutRoUserProperty::SetdZoomAve(double v) { m_pProp->SetZoomAve(v); }
double CAutRoUserProperty::GetdMoveAve() { return m_pProp->GetMoveAve(); }
void CAutRoUserProperty::SetdMoveAve(double v) { m_pProp->SetMoveAve(v); }
BOOL CAutRoUserProperty::GetbDispMiniElem() { return m_pProp->IsDispMiniElem() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDispMiniElem(BOOL v) {
  m_pProp->DispMiniElem(v ? 1 : 0, 0);
  if (m_bApplySet) CRoGdi::SetMinimizePsetDraw(v ? 1 : 0);
}
AUT_USER_FLAG(bDispAttrPaperSize, IsDispAttrPaperSize, DispAttrPaperSize)
LONG CAutRoUserProperty::GetnOrgStyle() { return m_pProp->GetOrgStyle(); }
void CAutRoUserProperty::SetnOrgStyle(LONG v) {
  if (!FitsWord(v, 1)) return;
  m_pProp->SetOrgStyle(v, 0);
  if (m_bApplySet) CRoViewCtrl::SetOrgStyle(uint16_t(v));
}
AUT_USER_FLAG(bLayerPreviewOrgArea, IsLayerPreviewOrgArea, LayerPreviewOrgArea)

LONG CAutRoUserProperty::GetnDialogFigure() { return m_pProp->GetDialogFigure(); }
void CAutRoUserProperty::SetnDialogFigure(LONG v) { m_pProp->SetDialogFigure(v); }
LONG CAutRoUserProperty::GetnDialogDispFigure() { return m_pProp->GetDialogDispFigure(); }
void CAutRoUserProperty::SetnDialogDispFigure(LONG v) { m_pProp->SetDialogDispFigure(v); }
AUT_USER_FLAG(bDialogDispFigure, IsDialogDispFigure, DialogDispFigure)

AUT_USER_WORD(nSearchLimitDots, GetSerchLimitDot, SetSerchLimitDot)
AUT_USER_WORD(nSearchCount, GetSerchCount, SetSerchCount)
AUT_USER_WORD(nSearchMarkerDots, GetSerchMarkerDot, SetSerchMarkerDot)
AUT_USER_FLAG(bNavigation, IsNavigation, Navigation)
AUT_USER_FLAG(bNavigationTooltip, IsNavigationTooltip, NavigationTooltip)
AUT_USER_FLAG(bNavigationTooltipDetail, IsNavigationTooltipDetail, NavigationTooltipDetail)

LONG CAutRoUserProperty::GetnPointModeCount() { return m_pProp->GetPointModeCount(); }
LONG CAutRoUserProperty::GetnPointModeIndex() { return m_pProp->GetSelectIndex(); }
// Only an index of the list is taken: the selection is kept with the settings
// and read back as an index into the list.
void CAutRoUserProperty::SetnPointModeIndex(LONG v) {
  if (v >= 0 && v < m_pProp->GetPointModeCount()) m_pProp->SetSelectIndex(v);
}
LONG CAutRoUserProperty::GetnHistoryMax() { return m_pProp->GetHistoryMax(); }
void CAutRoUserProperty::SetnHistoryMax(LONG v) { m_pProp->SetHistoryMax(v); }
AUT_USER_FLAG(bCmdPropExitSave, IsCmdPropExitSave, CmdPropExitSave)

IDispatch* CAutRoUserProperty::GetColorInfo() { return mGetColorInfo(); }

// These reach the drawing code always.
BOOL CAutRoUserProperty::GetbDisplayPenWidth() { return m_pProp->IsDisplayPenWidth() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDisplayPenWidth(BOOL v) {
  m_pProp->DisplayPenWidth(v ? 1 : 0);
  CRoViewCtrl::SetDisplayPenWidth(v ? 1 : 0);
}
BOOL CAutRoUserProperty::GetbDispBkReverse() { return m_pProp->IsDispBkReverse() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDispBkReverse(BOOL v) {
  m_pProp->DispBkReverse(v ? 1 : 0);
  CRoViewCtrl::SetDispBkReverse(v ? 1 : 0);
}
BOOL CAutRoUserProperty::GetbDetailPenWidth() { return m_pProp->IsDetailPenWidth() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDetailPenWidth(BOOL v) {
  m_pProp->DetailPenWidth(v ? 1 : 0);
  CRoViewCtrl::SetDetailPenWidth(v ? 1 : 0);
}
LONG CAutRoUserProperty::GetnCmdPropControl() { return 1; }
void CAutRoUserProperty::SetnCmdPropControl(LONG) {}
LONG CAutRoUserProperty::GetnCmdBoxControl() { return m_pProp->GetCmdBoxControl(); }
void CAutRoUserProperty::SetnCmdBoxControl(LONG v) { m_pProp->SetCmdBoxControl(v); }
BOOL CAutRoUserProperty::GetbImportMode() { return m_pProp->GetOptions(0x10000) != 0 ? TRUE : FALSE; }
void CAutRoUserProperty::SetbImportMode(BOOL v) { m_pProp->SetOptions(0x10000, v ? 1 : 0); }
AUT_USER_FLAG(bExportMode, IsExport, Export)
BOOL CAutRoUserProperty::GetbDispSpaceRect() { return m_pProp->IsDispSpaceRect() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDispSpaceRect(BOOL v) {
  m_pProp->DispSpaceRect(v ? 1 : 0);
  CRoView::SetSpaceDrawRect(v ? 1 : 0);
}
BOOL CAutRoUserProperty::GetbDisplayLinePitch() { return m_pProp->IsDisplayLinePitch() ? TRUE : FALSE; }
void CAutRoUserProperty::SetbDisplayLinePitch(BOOL v) {
  m_pProp->DisplayLinePitch(v ? 1 : 0);
  CRoViewCtrl::SetDisplayLinePitch(v ? 1 : 0);
}

BSTR CAutRoUserProperty::mStringRecToInp(const char* lpRecStr) {
  return ConvSpecalChar(m_pProp->GetSpecalChar(0), lpRecStr, ChosenTable(*m_pProp));
}
BSTR CAutRoUserProperty::mStringInpToRec(const char* lpInputStr) {
  return ConvSpecalChar(ChosenTable(*m_pProp), lpInputStr, m_pProp->GetSpecalChar(0));
}

VARIANT CAutRoUserProperty::mGetLayerPreviewMatrix() {
  const POINT m = m_pProp->GetLayerPreviewMatrix();
  return Pair(m.x, m.y);
}
void CAutRoUserProperty::mSetLayerPreviewMatrix(LONG xNum, LONG yNum) {
  m_pProp->SetLayerPreviewMatrix(std::clamp<LONG>(xNum, 1, 64), std::clamp<LONG>(yNum, 1, 64));
}
VARIANT CAutRoUserProperty::mGetLayerPreviewCellSize() {
  const SIZE s = m_pProp->GetLayerPreviewCellSize();
  return Pair(s.cx, s.cy);
}
void CAutRoUserProperty::mSetLayerPreviewCellSize(LONG xSize, LONG ySize) {
  m_pProp->SetLayerPreviewCellSize(std::clamp<LONG>(xSize, 0, 640), std::clamp<LONG>(ySize, 0, 640));
}

BSTR CAutRoUserProperty::mGetPointModeName(LONG nIndex) {
  if (nIndex < 0 || nIndex >= m_pProp->GetPointModeCount()) return nullptr;
  PointMode mode{};
  m_pProp->GetPointMode(nIndex, &mode);
  const std::string name(mode.Name, strnlen(mode.Name, sizeof mode.Name));
  return Text(name.c_str());
}

IDispatch* CAutRoUserProperty::mGetColorInfo() {
  ColorInfo info{};
  m_pProp->GetColorInfo(&info);
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoColorInfo>(info));
}
BOOL CAutRoUserProperty::mSetColorInfo(IDispatch* dspColorInfo) {
  if (dspColorInfo != nullptr) {
    CAutRoColorInfo* pInfo = brask::aut::Arg<CAutRoColorInfo>(dspColorInfo);
    if (pInfo == nullptr) return FALSE;
    m_pProp->SetColorInfo(pInfo->pGetData());
  }
  m_pProp->UpdateDisp();
  return TRUE;
}

namespace {
// Entry nIndex of the point-mode list of the user settings that the owner wraps.
PointMode* PointModeEntry(CCmdTarget* pOwner, LONG nIndex) {
  return static_cast<CAutRoUserProperty*>(pOwner)->pGetData()->rGetPointMode(nIndex);
}
}  // namespace

// The point mode is looked up in the list on every access, so it follows its
// entry and keeps its copy once the entry is deleted.
IDispatch* CAutRoUserProperty::mGetPointMode(LONG nIndex) {
  if (nIndex < 0 || nIndex >= m_pProp->GetPointModeCount()) return nullptr;
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoPointMode>(this, &PointModeEntry, nIndex));
}
// An entry is replaced, or one added at the end (also for a negative index);
// an index further out is refused rather than growing the list to it.
BOOL CAutRoUserProperty::mSetPointMode(LONG nIndex, IDispatch* dspPointMode) {
  CAutRoPointMode* pMode = brask::aut::Arg<CAutRoPointMode>(dspPointMode);
  if (pMode == nullptr || nIndex > m_pProp->GetPointModeCount()) return FALSE;
  const PointMode mode = *pMode->pGetData();
  return m_pProp->SetPointMode(nIndex, &mode) >= 0 ? TRUE : FALSE;
}
LONG CAutRoUserProperty::mAddPointMode(IDispatch* dspPointMode) {
  CAutRoPointMode* pMode = brask::aut::Arg<CAutRoPointMode>(dspPointMode);
  if (pMode == nullptr) return -8;
  const PointMode mode = *pMode->pGetData();
  return m_pProp->AddPointMode(&mode);
}
BOOL CAutRoUserProperty::mDelPointMode(LONG nIndex) { return m_pProp->DelPointMode(nIndex) ? TRUE : FALSE; }

// The settings' printer record, its printer set up first when it is not.
IDispatch* CAutRoUserProperty::mGetPrinterInfo() {
  PrinterInfo info{};
  m_pProp->GetPrinterInfo(&info);
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoPrinterInfo>(info));
}
BOOL CAutRoUserProperty::mSetPrinterInfo(IDispatch* dspPrinter) {
  CAutRoPrinterInfo* pInfo = brask::aut::Arg<CAutRoPrinterInfo>(dspPrinter);
  if (pInfo == nullptr) return FALSE;
  m_pProp->SetPrinterInfo(pInfo->pGetData());
  m_pProp->ModifyPrinterHandle();
  return TRUE;
}
// The plotter settings as the user settings keep them (parameters and devices).
IDispatch* CAutRoUserProperty::mGetPlotterInfo() {
  CAutRoPlotterInfo* pInfo = brask::aut::TryNew<CAutRoPlotterInfo>();
  if (pInfo != nullptr) pInfo->Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  return brask::aut::HandOutOr503(pInfo);
}
// FALSE also when the user settings could not be written.
BOOL CAutRoUserProperty::mSetPlotterInfo(IDispatch* dspPlotter) {
  CAutRoPlotterInfo* pInfo = brask::aut::Arg<CAutRoPlotterInfo>(dspPlotter);
  if (pInfo == nullptr) return FALSE;
  return pInfo->pGetData()->Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES) ? TRUE : FALSE;
}

BSTR CAutRoUserProperty::mGetRegistryPath(const char* pszAdd) {
  return Text(CRoUserProperty::GetRegistryPath(pszAdd));
}
BOOL CAutRoUserProperty::mLoad(const char* pPath) { return m_pProp->Load(pPath) ? TRUE : FALSE; }
BOOL CAutRoUserProperty::mSave(const char* pPath) { return m_pProp->Save(pPath, 0, 0) ? TRUE : FALSE; }

// An index outside the table reads 0 and changes nothing.
LONG CAutRoUserProperty::GetnNavigationMarker(LONG nIndex) { return m_pProp->GetNavigationMarker(nIndex); }
void CAutRoUserProperty::SetnNavigationMarker(LONG nIndex, LONG v) { m_pProp->SetNavigationMarker(nIndex, v); }
LONG CAutRoUserProperty::GetnUserColor(LONG iKind) { return m_pProp->GetUserColor(iKind); }
void CAutRoUserProperty::SetnUserColor(LONG iKind, LONG v) { m_pProp->SetUserColor(iKind, v); }

AUT_USER_FLAG(bGroupPart, IsGroupPart, GroupPart)
AUT_USER_FLAG(bGroupSingleRect, IsGroupSingleRect, GroupSingleRect)
AUT_USER_FLAG(bGroupXor, IsGroupXor, GroupXor)
AUT_USER_FLAG(bSchLoopManual, IsSchLoopManual, SchLoopManual)
AUT_USER_FLAG(bSchLoopTipContinue, IsSchLoopTipContinue, SchLoopTipContinue)
AUT_USER_FLAG(bDispFrame, IsDispFrame, DispFrame)

LONG CAutRoUserProperty::GetnInpPointStyle() { return m_pProp->GetInpPointStyle(); }
void CAutRoUserProperty::SetnInpPointStyle(LONG v) {
  if (FitsWord(v, 1)) m_pProp->SetInpPointStyle(v);
}
LONG CAutRoUserProperty::GetnCurPointStyle() { return m_pProp->GetCurPointStyle(); }
void CAutRoUserProperty::SetnCurPointStyle(LONG v) {
  if (FitsWord(v, 1)) m_pProp->SetCurPointStyle(v);
}
AUT_USER_FLAG(bNavigationPointNameAll, IsNavigationPointNameAll, NavigationPointNameAll)
LONG CAutRoUserProperty::GetnNavigationRelation() { return m_pProp->IsNavigationRelation(); }
void CAutRoUserProperty::SetnNavigationRelation(LONG v) { m_pProp->NavigationRelation(v); }

// A stored angle of zero or below answers the default step of 15 degrees.
double CAutRoUserProperty::GetdAutoAngle() {
  const double angle = m_pProp->GetAutoAngle();
  return angle <= kAngleTolerance ? 15.0 : angle;
}
void CAutRoUserProperty::SetdAutoAngle(double v) { m_pProp->SetAutoAngle(std::fabs(v) <= kAngleTolerance ? 0.0 : v); }

AUT_USER_FLAG(bRect1Cross, IsRect1Cross, Rect1Cross)
LONG CAutRoUserProperty::GetnCursorType() { return m_pProp->GetCursorType(); }
void CAutRoUserProperty::SetnCursorType(LONG v) {
  if (v >= 0 && v <= 3) m_pProp->SetCursorType(v);
}
