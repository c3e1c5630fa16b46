#include "AutRoPrinterInfo.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoStyle.h"
#include "base/roStrHelper.h"
#include "win/winglobal.h"

using brask::aut::Arg;
using brask::aut::NewDetached;
using brask::aut::NewView;

namespace {

// A text field read back: up to its first zero, or the whole field.
template <size_t N>
BSTR FieldText(const char (&field)[N]) {
  return brask::aut::TypeName(std::string(field, strnlen(field, N)).c_str());
}

// A text put into a field: at most one byte less than the field, never half
// a double-byte character, so the stored record keeps its ending zero.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  roStrncpy(field, text != nullptr ? text : "", int(N - 1));
}

bool InRange(LONG index, LONG count) { return index >= 0 && index < count; }

// A handle field takes none (0) or a live global memory block.
bool IsBlockOrNone(LONG v) {
  if (v == 0) return true;
  return (GlobalFlags(CRoPrinterInfo::ToHandle(uint32_t(v))) & GMEM_INVALID_HANDLE) == 0;
}

VARIANT BoolVariant(uint32_t word) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_BOOL(int16_t(word & 0xFFFF));
  return v;
}

}  // namespace

// CAutRoPrinterInfo

IMPLEMENT_DYNCREATE(CAutRoPrinterInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPrinterInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("szDeviceName", GetszDeviceName, SetszDeviceName, VT_BSTR)
  DISP_PROPERTY("iOrientation", GetiOrientation, SetiOrientation, VT_I4)
  DISP_PROPERTY("iPaperSize", GetiPaperSize, SetiPaperSize, VT_I4)
  DISP_PROPERTY("iScaleMode", GetiScaleMode, SetiScaleMode, VT_I4)
  DISP_PROPERTY("uDrawOption", GetuDrawOption, SetuDrawOption, VT_I4)
  DISP_PROPERTY("hDevMode", GethDevMode, SethDevMode, VT_I4)
  DISP_PROPERTY("hDevNames", GethDevNames, SethDevNames, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_PROPERTY_PARAM("dScale", GetdScale, SetdScale, VT_R8, VTS(VT_I4))
  DISP_PROPERTY_PARAM("dMargin", GetdMargin, SetdMargin, VT_R8, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoPrinterInfo::GetTypeName() { return brask::aut::TypeName("AutRoPrinterInfo"); }
IDispatch* CAutRoPrinterInfo::mDuplicate() { return NewDetached<CAutRoPrinterInfo>(m_bind.Data()); }
BSTR CAutRoPrinterInfo::GetszDeviceName() { return FieldText(m_bind.Data().szDeviceName); }
void CAutRoPrinterInfo::SetszDeviceName(const char* text) { SetField(m_bind.Data().szDeviceName, text); }
LONG CAutRoPrinterInfo::GetiOrientation() { return m_bind.Data().iOrientation; }
// Portrait or landscape, each with or without the per-area flag, or unknown.
void CAutRoPrinterInfo::SetiOrientation(LONG v) {
  if (v == -1 || v == 1 || v == 2 || v == 4 || v == 5 || v == 6) m_bind.Data().iOrientation = v;
}
LONG CAutRoPrinterInfo::GetiPaperSize() { return m_bind.Data().iPaperSize; }
void CAutRoPrinterInfo::SetiPaperSize(LONG v) {
  if (v >= -1 && v <= 0x7FFF) m_bind.Data().iPaperSize = v;
}
LONG CAutRoPrinterInfo::GetiScaleMode() { return m_bind.Data().iScaleMode; }
void CAutRoPrinterInfo::SetiScaleMode(LONG v) {
  if (v >= CRoPrinterInfo::ScaleVisibleArea && v <= CRoPrinterInfo::ScaleFigPaper) m_bind.Data().iScaleMode = v;
}
LONG CAutRoPrinterInfo::GetuDrawOption() { return LONG(m_bind.Data().uDrawOption); }
void CAutRoPrinterInfo::SetuDrawOption(LONG v) { m_bind.Data().uDrawOption = uint32_t(v); }
LONG CAutRoPrinterInfo::GethDevMode() { return LONG(m_bind.Data().hDevMode); }
void CAutRoPrinterInfo::SethDevMode(LONG v) {
  if (IsBlockOrNone(v)) m_bind.Data().hDevMode = uint32_t(v);
}
LONG CAutRoPrinterInfo::GethDevNames() { return LONG(m_bind.Data().hDevNames); }
void CAutRoPrinterInfo::SethDevNames(LONG v) {
  if (IsBlockOrNone(v)) m_bind.Data().hDevNames = uint32_t(v);
}
double CAutRoPrinterInfo::GetdScale(LONG nIndex) { return InRange(nIndex, 2) ? m_bind.Data().dScale[nIndex] : -1.0; }
void CAutRoPrinterInfo::SetdScale(LONG nIndex, double v) {
  if (InRange(nIndex, 2) && std::isfinite(v)) m_bind.Data().dScale[nIndex] = v;
}
double CAutRoPrinterInfo::GetdMargin(LONG nIndex) {
  return InRange(nIndex, 4) ? double(m_bind.Data().dMargin[nIndex]) : -1.0;
}
void CAutRoPrinterInfo::SetdMargin(LONG nIndex, double v) {
  const float margin = float(v);
  if (InRange(nIndex, 4) && std::isfinite(margin) && margin >= 0) m_bind.Data().dMargin[nIndex] = margin;
}

// CAutRoPaperInfo

IMPLEMENT_DYNCREATE(CAutRoPaperInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPaperInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_RO("Size", GetSize, VT_DISPATCH)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

static_assert(offsetof(tagPaperInfo, Height) == offsetof(tagPaperInfo, Width) + sizeof(double),
              "the paper size is a point");

BSTR CAutRoPaperInfo::GetTypeName() { return brask::aut::TypeName("AutRoPaperInfo"); }
IDispatch* CAutRoPaperInfo::mDuplicate() { return NewDetached<CAutRoPaperInfo>(m_bind.Data()); }
BSTR CAutRoPaperInfo::GetName() { return FieldText(m_bind.Data().Name); }
void CAutRoPaperInfo::SetName(const char* text) { SetField(m_bind.Data().Name, text); }
IDispatch* CAutRoPaperInfo::GetSize() {
  return NewView<CAutRoDtPoint>(reinterpret_cast<DPoint*>(&m_bind.Data().Width), this);
}

// CAutRoPlotterDevice

IMPLEMENT_DYNCREATE(CAutRoPlotterDevice, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPlotterDevice, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("DeviceName", GetDeviceName, SetDeviceName, VT_BSTR)
  DISP_PROPERTY("OutFolder", GetOutFolder, SetOutFolder, VT_BSTR)
  DISP_PROPERTY("OrgPos", GetOrgPos, SetOrgPos, VT_I4)
  DISP_PROPERTY("dStep", GetdStep, SetdStep, VT_R8)
  DISP_PROPERTY("dLimitArc", GetdLimitArc, SetdLimitArc, VT_R8)
  DISP_PROPERTY("dLinePitch", GetdLinePitch, SetdLinePitch, VT_R8)
  DISP_PROPERTY("uOption", GetuOption, SetuOption, VT_I4)
  DISP_PROPERTY("szInitCmd", GetszInitCmd, SetszInitCmd, VT_BSTR)
  DISP_PROPERTY("szExitCmd", GetszExitCmd, SetszExitCmd, VT_BSTR)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_FUNCTION("GetStyle", mGetStyle, VT_VARIANT, VTS(VT_I4))
  DISP_FUNCTION("SetStyle", mSetStyle, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_R8))
  DISP_FUNCTION("GetPen", mGetPen, VT_VARIANT, VTS(VT_I4))
  DISP_FUNCTION("SetPen", mSetPen, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_PROPERTY_PARAM("dMargin", GetdMargin, SetdMargin, VT_R8, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

namespace {
constexpr LONG kStyleCount = sizeof(PlotterDevice::lineType) / sizeof(PlotterLineType);
constexpr LONG kPenCount = sizeof(PlotterDevice::pen) / sizeof(PlotterPen);
}  // namespace

// The device's doubles lie unaligned inside the packed record: they are read
// and written by value only.
BSTR CAutRoPlotterDevice::GetTypeName() { return brask::aut::TypeName("AutRoPlotterDevice"); }
IDispatch* CAutRoPlotterDevice::mDuplicate() { return NewDetached<CAutRoPlotterDevice>(m_bind.Data()); }
BSTR CAutRoPlotterDevice::GetName() { return FieldText(m_bind.Data().name); }
void CAutRoPlotterDevice::SetName(const char* text) { SetField(m_bind.Data().name, text); }
BSTR CAutRoPlotterDevice::GetDeviceName() { return FieldText(m_bind.Data().printer); }
void CAutRoPlotterDevice::SetDeviceName(const char* text) { SetField(m_bind.Data().printer, text); }
BSTR CAutRoPlotterDevice::GetOutFolder() { return FieldText(m_bind.Data().folder); }
void CAutRoPlotterDevice::SetOutFolder(const char* text) { SetField(m_bind.Data().folder, text); }
LONG CAutRoPlotterDevice::GetOrgPos() { return m_bind.Data().org; }
void CAutRoPlotterDevice::SetOrgPos(LONG v) { m_bind.Data().org = v; }
double CAutRoPlotterDevice::GetdStep() { return m_bind.Data().step; }
void CAutRoPlotterDevice::SetdStep(double v) {
  if (std::isfinite(v)) m_bind.Data().step = v;
}
double CAutRoPlotterDevice::GetdLimitArc() { return m_bind.Data().arcLimit; }
void CAutRoPlotterDevice::SetdLimitArc(double v) {
  if (std::isfinite(v)) m_bind.Data().arcLimit = v;
}
double CAutRoPlotterDevice::GetdLinePitch() { return m_bind.Data().segAngle; }
void CAutRoPlotterDevice::SetdLinePitch(double v) {
  if (std::isfinite(v)) m_bind.Data().segAngle = v;
}
LONG CAutRoPlotterDevice::GetuOption() { return LONG(m_bind.Data().options); }
void CAutRoPlotterDevice::SetuOption(LONG v) { m_bind.Data().options = uint32_t(v); }
BSTR CAutRoPlotterDevice::GetszInitCmd() { return FieldText(m_bind.Data().start); }
void CAutRoPlotterDevice::SetszInitCmd(const char* text) { SetField(m_bind.Data().start, text); }
BSTR CAutRoPlotterDevice::GetszExitCmd() { return FieldText(m_bind.Data().end); }
void CAutRoPlotterDevice::SetszExitCmd(const char* text) { SetField(m_bind.Data().end, text); }

VARIANT CAutRoPlotterDevice::mGetStyle(LONG nIndex) {
  VARIANT none;
  VariantInit(&none);
  if (!InRange(nIndex, kStyleCount)) return none;
  const PlotterLineType style = m_bind.Data().lineType[nIndex];
  return brask::aut::VariantArray(
      {BoolVariant(uint32_t(style.specified)), brask::aut::LongVariant(style.type), brask::aut::DoubleVariant(style.pitch)});
}
BOOL CAutRoPlotterDevice::mSetStyle(LONG nIndex, LONG bEnable, LONG nPattern, double dLength) {
  if (!InRange(nIndex, kStyleCount) || !std::isfinite(dLength)) return FALSE;
  PlotterLineType& style = m_bind.Data().lineType[nIndex];
  style.specified = bEnable;
  style.type = nPattern;
  style.pitch = dLength;
  return TRUE;
}
VARIANT CAutRoPlotterDevice::mGetPen(LONG nIndex) {
  VARIANT none;
  VariantInit(&none);
  if (!InRange(nIndex, kPenCount)) return none;
  const PlotterPen pen = m_bind.Data().pen[nIndex];
  return brask::aut::VariantArray(
      {brask::aut::LongVariant(pen.pen), brask::aut::LongVariant(pen.speed), brask::aut::LongVariant(pen.force)});
}
BOOL CAutRoPlotterDevice::mSetPen(LONG nIndex, LONG nOutPen, LONG nSpeed, LONG nPress) {
  if (!InRange(nIndex, kPenCount)) return FALSE;
  PlotterPen& pen = m_bind.Data().pen[nIndex];
  pen.pen = nOutPen;
  pen.speed = nSpeed;
  pen.force = nPress;
  return TRUE;
}
double CAutRoPlotterDevice::GetdMargin(LONG nIndex) { return InRange(nIndex, 4) ? m_bind.Data().margin[nIndex] : -1.0; }
void CAutRoPlotterDevice::SetdMargin(LONG nIndex, double v) {
  if (InRange(nIndex, 4) && std::isfinite(v)) m_bind.Data().margin[nIndex] = v;
}

// CAutRoPlotterInfo

IMPLEMENT_DYNCREATE(CAutRoPlotterInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPlotterInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("ActiveDevice", GetActiveDevice, SetActiveDevice, VT_I4)
  DISP_PROPERTY("ScaleMode", GetScaleMode, SetScaleMode, VT_I4)
  DISP_PROPERTY("dScale", GetdScale, SetdScale, VT_R8)
  DISP_PROPERTY_RO("dOffset", GetdOffset, VT_DISPATCH)
  DISP_PROPERTY("uOption", GetuOption, SetuOption, VT_I4)
  DISP_PROPERTY_RO("Paper", GetPaper, VT_DISPATCH)
  DISP_METHOD("GetDeviceCount", mGetDeviceCount, VT_I4)
  DISP_FUNCTION("GetDevice", mGetDevice, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("SetDevice", mSetDevice, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("AddDevice", mAddDevice, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("RemoveDevice", mRemoveDevice, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetActiveDevice", mGetActiveDevice, VT_I4)
  DISP_FUNCTION("SetActiveDevice", mSetActiveDevice, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("PlotOut", mPlotOut, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("InitDevice", mInitDevice, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Load", mLoad, VT_BOOL, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("Save", mSave, VT_BOOL, VTS(VT_BSTR, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoPlotterInfo::CAutRoPlotterInfo() {
  EnableAutomation();
  Pull();
}
CAutRoPlotterInfo::~CAutRoPlotterInfo() { CAutRoCollection::Remove(this); }

void CAutRoPlotterInfo::Pull() {
  m_offset = m_info.GetOffset();
  m_info.GetPaper(&m_paper);
}
// An offset or paper size that is no number is not taken over: the views
// show the settings' values again.
CRoPlotterInfo* CAutRoPlotterInfo::pGetData() {
  if (std::isfinite(m_offset.x) && std::isfinite(m_offset.y))
    m_info.SetOffset(&m_offset);
  if (std::isfinite(m_paper.Width) && std::isfinite(m_paper.Height))
    m_info.SetPaper(&m_paper);
  Pull();
  return &m_info;
}
int CAutRoPlotterInfo::Load(const char* pPath, unsigned int uMap) {
  pGetData();
  const int result = m_info.Load(pPath, uMap);
  Pull();
  return result;
}

BSTR CAutRoPlotterInfo::GetTypeName() { return brask::aut::TypeName("AutRoPlotterInfo"); }
// The stored index as it stands; it may lie outside a list that shrank.
LONG CAutRoPlotterInfo::GetActiveDevice() { return m_info.GetParam().active; }
void CAutRoPlotterInfo::SetActiveDevice(LONG v) { m_info.SetActiveDevice(v); }
LONG CAutRoPlotterInfo::GetScaleMode() { return m_info.GetScaleMode(); }
// Only the modes the stored settings can be read back with.
void CAutRoPlotterInfo::SetScaleMode(LONG v) {
  if (v >= 0 && v <= 3) m_info.SetScaleMode(v);
}
double CAutRoPlotterInfo::GetdScale() { return m_info.GetScale(); }
void CAutRoPlotterInfo::SetdScale(double v) {
  if (std::isfinite(v)) m_info.SetScale(v);
}
IDispatch* CAutRoPlotterInfo::GetdOffset() { return NewView<CAutRoDtPoint>(&m_offset, this); }
LONG CAutRoPlotterInfo::GetuOption() { return LONG(m_info.GetOption()); }
void CAutRoPlotterInfo::SetuOption(LONG v) { m_info.SetOption(uint32_t(v)); }
IDispatch* CAutRoPlotterInfo::GetPaper() { return NewView<CAutRoPaperInfo>(&m_paper, this); }
LONG CAutRoPlotterInfo::mGetDeviceCount() { return m_info.GetDeviceCount(); }

IDispatch* CAutRoPlotterInfo::mGetDevice(LONG nIndex) {
  PlotterDevice device;
  if (!m_info.GetDevice(nIndex, &device)) return nullptr;
  return NewDetached<CAutRoPlotterDevice>(device);
}
BOOL CAutRoPlotterInfo::mSetDevice(LONG nIndex, IDispatch* dspPlotterDevice) {
  CAutRoPlotterDevice* pDevice = Arg<CAutRoPlotterDevice>(dspPlotterDevice);
  if (pDevice == nullptr) return FALSE;
  return m_info.SetDevice(nIndex, pDevice->pGetData()) ? TRUE : FALSE;
}
LONG CAutRoPlotterInfo::mAddDevice(IDispatch* dspPlotterDevice) {
  CAutRoPlotterDevice* pDevice = Arg<CAutRoPlotterDevice>(dspPlotterDevice);
  if (pDevice == nullptr) return -1;
  return m_info.AddDevice(pDevice->pGetData());
}
BOOL CAutRoPlotterInfo::mRemoveDevice(LONG nIndex) { return m_info.RemoveDevice(nIndex) ? TRUE : FALSE; }
LONG CAutRoPlotterInfo::mGetActiveDevice() { return GetActiveDevice(); }
BOOL CAutRoPlotterInfo::mSetActiveDevice(LONG nIndex) {
  // Stored as given: an index outside the list is corrected by the plot itself.
  PlotterParam param = m_info.GetParam();
  param.active = nIndex;
  m_info.SetParam(param);
  return TRUE;
}

// The whole drawing on the active device, into the device's own output. A
// plot at the drawing's own scale keeps the paper it used.
BOOL CAutRoPlotterInfo::mPlotOut(IDispatch* dspFig, LONG bErrorMsg) {
  CAutRoFig* pFig = Arg<CAutRoFig>(dspFig);
  if (pFig == nullptr || pFig->pGetData() == nullptr) return FALSE;
  const int result = pGetData()->PlotOutEx(pFig->pGetData(), bErrorMsg, nullptr, nullptr, nullptr);
  Pull();
  return result;
}
BOOL CAutRoPlotterInfo::mInitDevice(IDispatch* dspPlotterDevice, LONG nType) {
  CAutRoPlotterDevice* pDevice = Arg<CAutRoPlotterDevice>(dspPlotterDevice);
  if (pDevice == nullptr) return FALSE;
  return m_info.InitDevice(pDevice->pGetData(), nType) ? TRUE : FALSE;
}
// An empty path reads and writes the user settings.
BOOL CAutRoPlotterInfo::mLoad(const char* strPath, LONG uMap) {
  return Load(strPath != nullptr && *strPath != 0 ? strPath : nullptr, unsigned(uMap)) ? TRUE : FALSE;
}
BOOL CAutRoPlotterInfo::mSave(const char* strPath, LONG uMap) {
  return pGetData()->Save(strPath != nullptr && *strPath != 0 ? strPath : nullptr, unsigned(uMap)) ? TRUE : FALSE;
}
