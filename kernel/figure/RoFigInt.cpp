#include "figure/RoFigInt.h"

#include <cmath>
#include <cstring>

#include "afx/afxarchive.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "base/roFileType.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigIntExDataRec.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigColor.h"
#include "gdi/wingdi.h"
#include "figure/RoGdiTables.h"
#include "win/winlocale.h"
#include "win/wintime.h"

IMPLEMENT_DYNCREATE(CRoFigInt, CRoFigEntity)

namespace RoFigInt_detail {

constexpr size_t kInfoLen = 42;

// Index of a title key (0 to 7); -1 for other keys.
int TitleIndex(const char* key) {
  static const char* const kKeys[8] = {"Name",    "Number",  "Designer", "Note[1]",
                                       "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};
  if (key == nullptr) return -1;
  for (int i = 0; i < 8; ++i)
    if (strcmp(key, kKeys[i]) == 0) return i;
  return -1;
}

// Fixed title field of a key; null for other keys.
char* TitleField(FigInfo& info, const char* key) {
  const int i = TitleIndex(key);
  if (i < 0) return nullptr;
  if (i == 0) return info.name;
  if (i == 1) return info.number;
  if (i == 2) return info.designer;
  return info.note[i - 3];
}

// A fixed text field of n bytes copied with a terminator into out (n + 1 bytes).
const char* Terminated(const char* field, size_t n, char* out) {
  const size_t len = strnlen(field, n);
  memcpy(out, field, len);
  out[len] = 0;
  return out;
}

bool Finite(const DRect& r) {
  return std::isfinite(r.minX) && std::isfinite(r.minY) && std::isfinite(r.maxX) && std::isfinite(r.maxY);
}

// Zero within the tolerance, or positive.
bool NotNegative(double d) { return ZERO(d) || d > 0.0; }

// Display names of the point markers: strings 5070 to 5085.
constexpr UINT kMakerNameId = 5070;
constexpr UINT kCharStyleGeneral = 5096;
constexpr UINT kCharStyleDim = 5097;
constexpr UINT kFilterAll = 6018;
constexpr UINT kFilterUsed = 6019;
constexpr UINT kLayerStandard = 6020;

// A kernel string; "" when the table lacks it.
const char* Text(UINT id) {
  const char* text = CRoLocalResource::ToString(HalcorDLL, id);
  return text != nullptr ? text : "";
}

}  // namespace RoFigInt_detail

CRoFigInt::CRoFigInt() : m_pExData(new CRoFigIntExDataRecCtrl) { Default(); }

CRoFigInt::CRoFigInt(CRoFig* pFig) : CRoFigEntity(pFig), m_pExData(new CRoFigIntExDataRecCtrl) { Default(); }

CRoFigInt::CRoFigInt(const CRoFigInt& other) : CRoFigEntity(other), m_pExData(new CRoFigIntExDataRecCtrl) {
  // The copy takes the source's display factor.
  m_dDisplayFactor = other.m_dDisplayFactor;
  CopyFrom(other);
}

CRoFigInt& CRoFigInt::operator=(const CRoFigInt& other) {
  if (this != &other) {
    CRoFigEntity::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

CRoFigInt::~CRoFigInt() { delete m_pExData; }

void CRoFigInt::CopyFrom(const CRoFigInt& other) {
  m_ctrl = other.m_ctrl;
  m_elemMask = other.m_elemMask;
  m_fixedPoint = other.m_fixedPoint;
  m_saveColors = other.m_saveColors;
  m_dErrorDist = other.m_dErrorDist;
  m_nLineStyleListIndex[0] = other.m_nLineStyleListIndex[0];
  m_nLineStyleListIndex[1] = other.m_nLineStyleListIndex[1];
  if (other.m_pExData != nullptr) {
    if (m_pExData == nullptr) m_pExData = new CRoFigIntExDataRecCtrl;
    m_pExData->Copy(*other.m_pExData);
  } else if (m_pExData != nullptr) {
    m_pExData->Remove(-1);
  }
}

void CRoFigInt::Default() {
  // Screen pixels per millimetre.
  m_dDisplayFactor = 1.0;
  if (HDC hdc = GetDC(nullptr)) {
    const int mm = GetDeviceCaps(hdc, HORZSIZE);
    if (mm > 0) m_dDisplayFactor = double(GetDeviceCaps(hdc, HORZRES)) / mm;
    ReleaseDC(nullptr, hdc);
    if (std::fabs(m_dDisplayFactor) < 0.001) m_dDisplayFactor = 1.0;
  }

  memset(&m_ctrl, 0, sizeof(m_ctrl));
  memcpy(m_ctrl.magic, "Brask", 6);
  m_ctrl.dataVersion = FIGCTRL_VERSION;
  m_ctrl.version = FIGCTRL_VERSION;
  m_ctrl.status = 0;
  m_ctrl.makerUsed = 0x3F;
  m_ctrl.lcid = GetThreadLocale();

  SetErrorDistCol(5);

  FigInfo& info = m_ctrl.info;
  info.area = DRect{0.0, 0.0, 420.0, 297.0};
  info.origin = DPoint{0.0, 0.0};
  info.scaleNumerator = 1;
  info.scaleDenominator = 1;
  info.scale = 1.0;
  info.unit = 1.0;
  SYSTEMTIME now;
  GetLocalTime(&now);
  memcpy(&info.access[0].time, &now, sizeof(now));
  memcpy(&info.access[2].time, &now, sizeof(now));

  m_ctrl.pntAttr.pen = 0;
  m_ctrl.pntAttr.color = 0;
  m_ctrl.pntAttr.style = 5;
  ChrInfo& chr = m_ctrl.chrInfo;
  chr.Height = 10.0;
  chr.Width = 10.0;
  chr.Space = 1.0;
  chr.Slope = 0.0;
  chr.Slant = 10.0;
  chr.LineSpace = 1.0;
  chr.Attr.pen = 2;

  DimInfo& dim = m_ctrl.dimInfo;
  dim.CharInfo.Height = 8.0;
  dim.CharInfo.Width = 6.0;
  dim.CharInfo.LineSpace = 1.0;
  dim.CharInfo.Attr.pen = 2;
  dim.LineAttr.pen = 2;
  dim.LineAttr.startTip = 1;
  dim.LineAttr.endTip = 1;
  dim.Fpunder = 2;
  dim.TextGapL = 9.0;
  dim.Attr = 5;
  dim.ELExtension = 2.0;
  dim.ELOffset = 1.0;
  dim.DLExtension = 36.0;
  dim.DLOffset = 17.0;
  dim.Ballrad = 5.0;
  dim.FinishSize = 4.0;
  dim.DigitsZero = 2;
  dim.WeldSize = 4.0;
  dim.AngleUnit[0] = 39;
  dim.AngleUnit[1] = 34;

  roGetDefaultColorInfo(&m_ctrl.colors);
  m_saveColors = m_ctrl.colors;

  // Grid in the order the views take it.
  tagDtGrid& grid = m_ctrl.grid;
  grid.kind = 0;
  grid.flags = 0x0002;  // with the separators: the u32 0x05050002
  grid.separators[0] = 5;
  grid.separators[1] = 5;
  grid.origin = DPoint{0.0, 0.0};
  grid.pitch = DPoint{10.0, 10.0};
  grid.angle = 0.0;
  grid.lineStyle = 0;

  // The display mask starts letting everything through.
  OpenDrawMask();
  memcpy(m_ctrl.drawInfo.mask, GetDrawMask(), FIGINT_MASK_SIZE);
  m_ctrl.drawInfo.flags = ~(DRAWINFO_GRID | DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
  m_nLineStyleListIndex[0] = m_nLineStyleListIndex[1] = 0;
  m_fixedPoint = DPoint{0.0, 0.0};

  DefaultTables();
}

void CRoFigInt::DefaultTables() {
  using RoFigInt_detail::Text;
  if (CRoTipInfoCtrl* pTips = GetTipInfoCtrl()) {
    const DSize arrow{10.0, 5.0};
    pTips->SetTipSize(&arrow, 1);
    pTips->SetTipSize(5.0, 1);
    pTips->SetTipUsedFlag(pTips->GetTipUsedFlag() | 0xFFFFu);
  }
  if (CRoFontStyleCtrl* pFonts = GetFontStyleCtrl(); pFonts != nullptr && pFonts->GetIndex(0) < 0) {
    CRoFontStyle style;
    style.SetStyleNo(0);
    pFonts->Add(style, 0);
  }
  if (CRoCharStyleCtrl* pChars = GetCharStyleCtrl()) {
    const ChrInfo* infos[2] = {&m_ctrl.chrInfo, &m_ctrl.dimInfo.CharInfo};
    const UINT ids[2] = {RoFigInt_detail::kCharStyleGeneral, RoFigInt_detail::kCharStyleDim};
    for (int bDim = 0; bDim < 2; ++bDim) {
      CRoCharStyle style;
      style.SetName(Text(ids[bDim]));
      ChrInfo info = *infos[bDim];
      style.SetChrInfo(&info, 0);
      const int index = pChars->Add(style, -1);
      if (index >= 0) pChars->SetActiveIndex(index, bDim);
    }
  }
  if (CRoLineStyleCtrl* pLines = GetLineStyleCtrl()) roLineStyleAddBaseTypes(*pLines);
  if (CRoLayerCtrl* pLayers = GetLayerCtrl()) {
    CRoLayer layer;
    layer.SetName(Text(RoFigInt_detail::kLayerStandard));
    const int index = pLayers->Add(layer, -1);
    if (index >= 0) pLayers->SetActiveIndex(index);
    CRoFilter all;
    all.SetName(Text(RoFigInt_detail::kFilterAll));
    all.SetFilterString("*");
    pLayers->AddFilter(all);
    CRoFilter used;
    used.SetName(Text(RoFigInt_detail::kFilterUsed));
    used.SetFilterString("*");
    used.SetUsed(1);
    pLayers->AddFilter(used);
  }
}

// ---------------------------------------------------------------------------
// Header block.

void CRoFigInt::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    memcpy(m_ctrl.drawInfo.mask, GetDrawMask(), FIGINT_MASK_SIZE);
    roFigCtrlWrite(ar, &m_ctrl);
  } else {
    m_dErrorDist = roFigCtrlRead(ar, &m_ctrl);
    // The file holds the words of the current set; the initial set and the
    // lists start open. Files written before the display mask applied hold a
    // zero block: like SetDrawInfo, a first word of 0 opens the mask instead
    // of hiding all.
    OpenDrawMask();
    uint32_t first = 0;
    memcpy(&first, m_ctrl.drawInfo.mask, sizeof(first));
    if (first == 0)
      memcpy(m_ctrl.drawInfo.mask, GetDrawMask(), FIGINT_MASK_SIZE);
    else
      SetDrawMask(m_ctrl.drawInfo.mask);
  }
}

void CRoFigInt::GetFigCtrl(FigCtrl* pCtrl) const {
  if (pCtrl == nullptr) return;
  *pCtrl = m_ctrl;
  memcpy(pCtrl->drawInfo.mask, GetDrawMask(), FIGINT_MASK_SIZE);
}

int CRoFigInt::SetFigCtrl(const FigCtrl* pCtrl) {
  if (pCtrl == nullptr) return 0;
  const FigCtrl source = *pCtrl;  // the argument may alias the live block
  const FigCtrl saved = m_ctrl;
  const CRoElemMask savedMask = m_elemMask;
  const double savedDist = m_dErrorDist;
  PntAttr pnt = source.pntAttr;
  LinAttr lin = source.linAttr;
  ChrInfo chr = source.chrInfo;
  DimInfo dim = source.dimInfo;
  ColorInfo colors = source.colors;
  DrawInfo draw = source.drawInfo;
  FigInfo info = source.info;
  const int ok = SetFigInfo(&info) && SetAttr(&pnt) && SetAttr(&lin, 0) && SetChrInfo(&chr, 0) && SetDimInfo(&dim) &&
                 SetColorInfo(&colors) && SetDrawInfo(&draw);
  if (!ok) {
    m_ctrl = saved;
    m_elemMask = savedMask;
    m_dErrorDist = savedDist;
    return 0;
  }
  m_ctrl.makerUsed = source.makerUsed;
  return 1;
}

DWORD CRoFigInt::GetVersion(int bData) const { return bData != 0 ? m_ctrl.dataVersion : m_ctrl.version; }

// ---------------------------------------------------------------------------
// File information.

void CRoFigInt::GetFigInfo(FigInfo* pInfo) const {
  if (pInfo != nullptr) *pInfo = m_ctrl.info;
}

int CRoFigInt::SetFigInfo(const FigInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  const FigInfo in = *pInfo;
  const DRect area = in.area;
  if (!RoFigInt_detail::Finite(area)) return 0;
  // An area whose maximum lies below its minimum is narrower than any distance.
  if (!(area.maxX - area.minX >= m_dErrorDist) || !(area.maxY - area.minY >= m_dErrorDist)) return 0;
  if (in.scaleNumerator == 0 || in.scaleDenominator == 0 || ZERO(in.scale)) return 0;
  const double unit = m_ctrl.info.unit;
  m_ctrl.info = in;
  m_ctrl.info.unit = unit;
  return 1;
}

void CRoFigInt::GetArea(DRect* pArea) const {
  if (pArea != nullptr) *pArea = m_ctrl.info.area;
}

int CRoFigInt::SetArea(const DRect* pArea, int bReset) {
  if (pArea == nullptr || !RoFigInt_detail::Finite(*pArea)) return 0;
  const DRect r = *pArea;
  m_ctrl.info.area = DRect{std::fmin(r.minX, r.maxX), std::fmin(r.minY, r.maxY), std::fmax(r.minX, r.maxX),
                           std::fmax(r.minY, r.maxY)};
  if (bReset != 0)
    if (CRoDtbCtrl* set = GetDtbCtrl()) set->ResetSegmap();
  return 1;
}

void CRoFigInt::SetTemplateName(const char* lpszName) {
  char* field = m_ctrl.info.templateName;
  memset(field, 0, sizeof(m_ctrl.info.templateName));
  if (lpszName != nullptr) strncpy(field, lpszName, sizeof(m_ctrl.info.templateName));
}

const char* CRoFigInt::GetFigInfoString(const char* lpszKey) const {
  if (lpszKey == nullptr) return nullptr;
  if (m_pExData != nullptr) {
    const CRoFigIntExDataRec* rec = m_pExData->GetExDataRec(lpszKey);
    if (rec != nullptr && rec->GetType() == CRoFigIntExDataRec::TYPE_STRING) return rec->GetString();
  }
  const int i = RoFigInt_detail::TitleIndex(lpszKey);
  if (i < 0) return nullptr;
  return RoFigInt_detail::Terminated(RoFigInt_detail::TitleField(const_cast<FigInfo&>(m_ctrl.info), lpszKey),
                                     RoFigInt_detail::kInfoLen, m_szTitle[i]);
}

const char* CRoFigInt::GetTemplateName() const {
  return RoFigInt_detail::Terminated(m_ctrl.info.templateName, sizeof m_ctrl.info.templateName, m_szTemplateName);
}

int CRoFigInt::SetFigInfoString(const char* lpszKey, const char* lpszText) {
  char* field = RoFigInt_detail::TitleField(m_ctrl.info, lpszKey);
  if (field == nullptr) return 0;
  const char* text = lpszText != nullptr ? lpszText : "";
  const CString whole(text);  // the text may be the field itself
  memset(field, 0, RoFigInt_detail::kInfoLen);
  strncpy(field, whole.GetString(), RoFigInt_detail::kInfoLen - 1);
  if (m_pExData != nullptr &&
      (size_t(whole.GetLength()) >= RoFigInt_detail::kInfoLen || m_pExData->GetIndex(lpszKey) >= 0))
    m_pExData->SetString(lpszKey, whole.GetString());
  return 1;
}

int CRoFigInt::GetAccessLog(int nIndex, FileAccessLog* pLog) const {
  if (nIndex < 0 || nIndex > 3 || pLog == nullptr) return 0;
  *pLog = m_ctrl.info.access[nIndex];
  return 1;
}

int CRoFigInt::SetAccessLog(int nIndex, const FileAccessLog* pLog) {
  if (nIndex < 0 || nIndex > 3 || pLog == nullptr) return 0;
  m_ctrl.info.access[nIndex] = *pLog;
  return 1;
}

// ---------------------------------------------------------------------------
// Attributes.

namespace RoFigInt_detail {

uint16_t CleanColor(uint16_t color, bool relation) {
  if (color > 256) color = 0;
  if (!relation) return 0;
  return color == 0 ? 1 : color;
}

}  // namespace RoFigInt_detail

int CRoFigInt::GetAttr(PntAttr* pAttr) const {
  if (pAttr == nullptr) return 0;
  PntAttr a = m_ctrl.pntAttr;
  if (a.pen > 15) a.pen = 0;
  if (a.style > 5) a.style = 0;
  a.color = RoFigInt_detail::CleanColor(a.color, IsUsedPenAndColor());
  *pAttr = a;
  return 1;
}

int CRoFigInt::GetAttr(LinAttr* pAttr, int nMode) const {
  if (pAttr == nullptr || (nMode != 0 && nMode != 1)) return 0;
  LinAttr a = nMode == 0 ? m_ctrl.linAttr : m_ctrl.dimInfo.LineAttr;
  if (a.pen > 15) a.pen = 0;
  if (!IsLStyle(a.style)) a.style = 0;
  if (!IsLTip(a.startTip)) a.startTip = 0;
  if (!IsLTip(a.endTip)) a.endTip = 0;
  a.color = RoFigInt_detail::CleanColor(a.color, IsUsedPenAndColor());
  *pAttr = a;
  return 1;
}

int CRoFigInt::GetAttr(ChrAttr* pAttr, int nMode) const {
  if (pAttr == nullptr || (nMode != 0 && nMode != 1)) return 0;
  ChrAttr a = nMode == 0 ? m_ctrl.chrInfo.Attr : m_ctrl.dimInfo.CharInfo.Attr;
  if (a.pen > 15) a.pen = 0;
  a.ColorNo = RoFigInt_detail::CleanColor(a.ColorNo, IsUsedPenAndColor());
  *pAttr = a;
  return 1;
}

int CRoFigInt::GetChrInfo(ChrInfo* pInfo, int nMode) const {
  if (pInfo == nullptr || (nMode != 0 && nMode != 1)) return 0;
  ChrInfo info = nMode == 0 ? m_ctrl.chrInfo : m_ctrl.dimInfo.CharInfo;
  GetAttr(&info.Attr, nMode);
  *pInfo = info;
  return 1;
}

int CRoFigInt::GetDimInfo(DimInfo* pInfo) const {
  if (pInfo == nullptr) return 0;
  DimInfo dim = m_ctrl.dimInfo;
  GetChrInfo(&dim.CharInfo, 1);
  GetAttr(&dim.LineAttr, 1);
  *pInfo = dim;
  return 1;
}

int CRoFigInt::SetAttr(const PntAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  const PntAttr a = *pAttr;
  if (a.pen >= 16 || a.color >= 257 || a.style >= 6) return 0;
  m_ctrl.pntAttr.pen = a.pen;
  m_ctrl.pntAttr.style = a.style;
  if (IsUsedPenAndColor()) m_ctrl.pntAttr.color = a.color;
  return 1;
}

int CRoFigInt::SetAttr(const LinAttr* pAttr, int nMode) {
  if (pAttr == nullptr || (nMode != 0 && nMode != 1)) return 0;
  const LinAttr a = *pAttr;
  if (a.pen > 15 || a.color > 256 || !IsLStyle(a.style) || !IsLTip(a.startTip) || !IsLTip(a.endTip)) return 0;
  LinAttr& dst = nMode == 0 ? m_ctrl.linAttr : m_ctrl.dimInfo.LineAttr;
  dst.pen = a.pen;
  dst.style = a.style;
  dst.startTip = a.startTip;
  dst.endTip = a.endTip;
  if (IsUsedPenAndColor()) dst.color = a.color;
  return 1;
}

int CRoFigInt::SetAttr(const ChrAttr* pAttr, int nMode) {
  if (pAttr == nullptr || (nMode != 0 && nMode != 1)) return 0;
  const ChrAttr a = *pAttr;
  if (a.pen > 15 || a.ColorNo > 256 || a.Vbase > 2 || a.Hbase > 2 || a.Hline > 2 || a.FontNo > 15) return 0;
  ChrAttr& dst = nMode == 0 ? m_ctrl.chrInfo.Attr : m_ctrl.dimInfo.CharInfo.Attr;
  dst.pen = a.pen;
  dst.Vbase = a.Vbase;
  dst.Hbase = a.Hbase;
  dst.Hline = a.Hline;
  if (IsUsedPenAndColor()) dst.ColorNo = a.ColorNo;
  dst.Option = 0;
  return 1;
}

int CRoFigInt::SetChrInfo(const ChrInfo* pInfo, int nMode) {
  if (pInfo == nullptr || (nMode != 0 && nMode != 1)) return 0;
  const ChrInfo in = *pInfo;
  if (!(std::fabs(in.Height) >= m_dErrorDist) || !(std::fabs(in.Width) >= m_dErrorDist)) return 0;
  if (!RoFigInt_detail::NotNegative(in.Space) || !RoFigInt_detail::NotNegative(in.LineSpace)) return 0;
  if (!(in.Slope >= -360.0 && in.Slope <= 360.0) || !(in.Slant >= -45.0 && in.Slant <= 45.0)) return 0;
  if (!SetAttr(&in.Attr, nMode)) return 0;
  ChrInfo& dst = nMode == 0 ? m_ctrl.chrInfo : m_ctrl.dimInfo.CharInfo;
  dst.Height = in.Height;
  dst.Width = in.Width;
  dst.Space = in.Space;
  dst.Slope = in.Slope;
  dst.Slant = in.Slant;
  dst.LineSpace = in.LineSpace;
  return 1;
}

int CRoFigInt::SetDimInfo(const DimInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  const DimInfo in = *pInfo;
  using RoFigInt_detail::NotNegative;
  if (!NotNegative(in.TextGapL) || !NotNegative(in.ELExtension) || !NotNegative(in.ELOffset) ||
      !NotNegative(in.DLExtension) || !NotNegative(in.DLOffset) || ZERO(in.Ballrad) || ZERO(in.FinishSize))
    return 0;
  const DimInfo saved = m_ctrl.dimInfo;
  if (!SetChrInfo(&in.CharInfo, 1)) return 0;
  if (!SetAttr(&in.LineAttr, 1)) {
    m_ctrl.dimInfo = saved;
    return 0;
  }
  DimInfo& d = m_ctrl.dimInfo;
  d.Fpunder = in.Fpunder;
  d.TextGapL = in.TextGapL;
  memcpy(d.strTolerance, in.strTolerance, sizeof(d.strTolerance));
  d.Attr = in.Attr;
  d.ELExtension = in.ELExtension;
  d.ELOffset = in.ELOffset;
  d.DLExtension = in.DLExtension;
  d.DLOffset = in.DLOffset;
  d.Ballrad = in.Ballrad;
  d.FinishSize = in.FinishSize;
  d.WeldSize = in.WeldSize == 0.0 ? in.FinishSize : in.WeldSize;
  d.WeldExtension = in.WeldExtension;
  d.DigitsZero = in.DigitsZero;
  d.setting = in.setting;
  d.AngleUnit[0] = in.AngleUnit[0];
  d.AngleUnit[1] = in.AngleUnit[1];
  return 1;
}

// ---------------------------------------------------------------------------
// Colours.

void CRoFigInt::GetColorInfo(ColorInfo* pInfo) const {
  if (pInfo != nullptr) *pInfo = m_ctrl.colors;
}

int CRoFigInt::SetColorInfo(const ColorInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  m_ctrl.colors = *pInfo;
  // Every view's drawing surface takes the new colours and the line patterns.
  if (CRoFig* pFig = GetFig()) pFig->UpdateViewGdi(0xFFFFFFFF);
  return 1;
}

void CRoFigInt::GetSaveColorInfo(ColorInfo* pInfo) const {
  if (pInfo != nullptr) *pInfo = m_saveColors;
}

int CRoFigInt::SetSaveColorInfo(const ColorInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  m_saveColors = *pInfo;
  return 1;
}

COLORREF CRoFigInt::GetColorPalette(int nIndex) const {
  COLORREF rgb = m_ctrl.colors.palette[nIndex & 0xFF];
  if (nIndex & 0x4000) rgb ^= 0x00FFFFFF;
  return rgb;
}

int CRoFigInt::GetPenColor(int nPen) const {
  if (!IsPen(nPen)) return -1;
  const ColorPen pen = m_ctrl.colors.pen[nPen];
  return pen.color;
}

int CRoFigInt::GetSystemColor(int nValue) const {
  if (nValue < 0) return nValue;
  if ((nValue & 0x10000) == 0) return 0;
  const int n = nValue & 0xFFFF;
  if (n >= 16) return -1;
  const ColorPen pen = m_ctrl.colors.systemPen[n];
  return pen.color;
}

int CRoFigInt::UpdateGdi(CRoGdiTables* pGdi, const ColorInfo* pInfo, DWORD dwFlags) {
  if (pGdi == nullptr) return 0;
  const ColorInfo& colors = pInfo != nullptr ? *pInfo : m_ctrl.colors;
  pGdi->Flush();
  for (int i = 0; i < 256; ++i) pGdi->SetColor(i, colors.palette[i]);
  const ColorPen back = colors.systemPen[0];
  if (back.color < 256) pGdi->SetBkColor(back.color);
  if (dwFlags & FIGINT_GDI_LINESTYLE) {
    if (CRoLineStyleCtrl* pLines = GetLineStyleCtrl()) pLines->UpdateGdi(pGdi, 0.0);
  }
  return 1;
}

int CRoFigInt::PenAndColorRelationUpdate() {
  const bool on = IsUsedPenAndColor() != 0;
  auto relate = [&](uint8_t pen, uint16_t color) -> uint16_t {
    if (!on) return 0;
    if (color != 0) return color;
    if (pen > 15) return color;
    const ColorPen p = m_ctrl.colors.pen[pen];
    return uint16_t(uint8_t(p.color + 1));
  };
  PntAttr pnt = m_ctrl.pntAttr;
  pnt.color = relate(pnt.pen, pnt.color);
  LinAttr lin = m_ctrl.linAttr;
  lin.color = relate(lin.pen, lin.color);
  ChrAttr chr = m_ctrl.chrInfo.Attr;
  chr.ColorNo = relate(chr.pen, chr.ColorNo);
  ChrAttr dchr = m_ctrl.dimInfo.CharInfo.Attr;
  dchr.ColorNo = relate(dchr.pen, dchr.ColorNo);
  LinAttr dlin = m_ctrl.dimInfo.LineAttr;
  dlin.color = relate(dlin.pen, dlin.color);
  // The setters keep a stored colour while the relation is off, so the
  // cleared numbers are written directly after they pass.
  int ok = SetAttr(&pnt) & SetAttr(&lin, 0) & SetAttr(&chr, 0) & SetAttr(&dchr, 1) & SetAttr(&dlin, 1);
  if (!on) {
    m_ctrl.pntAttr.color = 0;
    m_ctrl.linAttr.color = 0;
    m_ctrl.chrInfo.Attr.ColorNo = 0;
    m_ctrl.dimInfo.CharInfo.Attr.ColorNo = 0;
    m_ctrl.dimInfo.LineAttr.color = 0;
  }
  if (CRoCharStyleCtrl* pChars = GetCharStyleCtrl()) {
    for (int i = 0; i < pChars->GetCount(); ++i) {
      CRoCharStyle* style = pChars->GetAt(i);
      if (style == nullptr) continue;
      ChrInfo* info = *style;
      ChrAttr attr = info->Attr;
      attr.ColorNo = relate(attr.pen, attr.ColorNo);
      info->Attr = attr;
    }
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Display settings and grid.

void CRoFigInt::GetDrawInfo(DrawInfo* pInfo) const {
  if (pInfo == nullptr) return;
  *pInfo = m_ctrl.drawInfo;
  memcpy(pInfo->mask, GetDrawMask(), FIGINT_MASK_SIZE);
}

int CRoFigInt::SetDrawInfo(const DrawInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  const DrawInfo in = *pInfo;
  m_ctrl.drawInfo = in;
  SetDrawMask(in.mask);
  // A mask block whose first word is 0 opens the display mask.
  uint32_t first = 0;
  memcpy(&first, in.mask, sizeof(first));
  if (first == 0) {
    OpenDrawMask();
    memcpy(m_ctrl.drawInfo.mask, GetDrawMask(), FIGINT_MASK_SIZE);
  }
  return 1;
}

// Every word of an open mask has all bits set, both its sets and options, and
// its lists admit every node kind.
void CRoFigInt::OpenDrawMask() { m_elemMask.SetBitAllOn(1); }

void CRoFigInt::SetDrawMask(const BYTE* pBlock) {
  if (pBlock == nullptr) return;
  ElemMask words;
  memcpy(&words, pBlock, sizeof(words));  // the block may lie inside the mask itself
  m_elemMask.SetElemMask(&words);
}

void CRoFigInt::GetGridInfo(tagDtGrid* pGrid) const {
  if (pGrid != nullptr) *pGrid = m_ctrl.grid;
}

int CRoFigInt::SetGridInfo(const tagDtGrid* pGrid) {
  if (pGrid == nullptr) return 0;
  m_ctrl.grid = *pGrid;
  return 1;
}

// ---------------------------------------------------------------------------
// Status words and predicates.

DWORD CRoFigInt::SetStatus(DWORD dwStatus) {
  const DWORD old = m_ctrl.status;
  m_ctrl.status = dwStatus;
  return old;
}

void CRoFigInt::SetUsedPenAndColor(int bOn) {
  if (bOn)
    m_ctrl.status |= FIGSTATUS_PENCOLOR;
  else
    m_ctrl.status &= ~FIGSTATUS_PENCOLOR;
}

int CRoFigInt::GetDrawOrder() const {
  if (m_ctrl.status & FIGSTATUS_ORDER1) return 1;
  if (m_ctrl.status & FIGSTATUS_ORDER2) return 2;
  return 0;
}

int CRoFigInt::SetDrawOrder(int nOrder) {
  m_ctrl.status &= ~(FIGSTATUS_ORDER1 | FIGSTATUS_ORDER2);
  switch (nOrder) {
    case 0:
      return 1;
    case 1:
      m_ctrl.status |= FIGSTATUS_ORDER1;
      return 1;
    case 2:
      m_ctrl.status |= FIGSTATUS_ORDER2;
      return 1;
    default:
      return 0;
  }
}

int CRoFigInt::MakerUsed(int nKind) const {
  if (nKind < 0) return 1;
  if (nKind >= 32) return 0;
  return (m_ctrl.makerUsed >> nKind) & 1u;
}

int CRoFigInt::GetFileType(const char* lpszPath) {
  return roGetFileTypeEx(lpszPath, nullptr, nullptr, 0, nullptr, 0);
}

const char* CRoFigInt::GetMakerName(int nKind) {
  if (nKind < 0 || nKind >= 16) return nullptr;
  return RoFigInt_detail::Text(RoFigInt_detail::kMakerNameId + UINT(nKind));
}

int CRoFigInt::IsLStyle(int n) const {
  if (n < 0) return 0;
  if (CRoLineStyleCtrl* pLines = GetLineStyleCtrl()) return pLines->GetIndex(n) >= 0;
  // An internal side of no figure has no table: it knows the seven base line
  // types, which the defaults put into every figure's table.
  return n < CRoLineStyle::BASE_COUNT;
}

int CRoFigInt::IsLTip(int n) const {
  if (n < 0) return 0;
  const int tip = n & ~0xC0;
  if (tip < 16) return 1;
  const CRoTipInfoCtrl* pTips = GetTipInfoCtrl();
  return pTips != nullptr && pTips->GetIndex(tip) >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Error distance, points, scale and slant.

int CRoFigInt::SetErrorDistCol(int nDigits) {
  if (nDigits < 0 || nDigits > 0xFFFF) return 0;
  m_ctrl.errorDigits = uint16_t(nDigits);
  m_dErrorDist = roFigCtrlErrorDist(unsigned(nDigits));
  // The active figure's distance is the global tolerance; an internal side of
  // no figure sets it only while no figure is active.
  const CRoFig* pActive = roGetFigActive();
  if (m_pFig != nullptr ? pActive == m_pFig : pActive == nullptr) roCalErrDistSet(m_dErrorDist);
  return 1;
}

void CRoFigInt::GetLayerScale(int nLayer, double* pX, double* pY) const {
  *pX = *pY = 1.0;
  const CRoLayerCtrl* pLayers = GetLayerCtrl();
  if (nLayer < 0 || pLayers == nullptr) return;
  const CRoLayer* layer = pLayers->GetLayer(nLayer);
  if (layer == nullptr) return;
  const DPoint scale = layer->GetScale();
  if (scale.x != 0.0) *pX = scale.x;
  if (scale.y != 0.0) *pY = scale.y;
}

int CRoFigInt::GetOrgPoint(DPoint* pPoint, int nLayer) const {
  if (pPoint == nullptr) return 0;
  double sx, sy;
  GetLayerScale(nLayer, &sx, &sy);
  const DPoint p = m_ctrl.info.origin;
  *pPoint = DPoint{p.x / sx, p.y / sy};
  return 1;
}

int CRoFigInt::SetOrgPoint(const DPoint* pPoint, int nLayer) {
  if (pPoint == nullptr) return 0;
  double sx, sy;
  GetLayerScale(nLayer, &sx, &sy);
  m_ctrl.info.origin = DPoint{pPoint->x * sx, pPoint->y * sy};
  return 1;
}

int CRoFigInt::GetFixedPoint(DPoint* pPoint, int nLayer) const {
  if (pPoint == nullptr) return 0;
  double sx, sy;
  GetLayerScale(nLayer, &sx, &sy);
  *pPoint = DPoint{m_fixedPoint.x / sx, m_fixedPoint.y / sy};
  return 1;
}

int CRoFigInt::SetFixedPoint(const DPoint* pPoint, int nLayer) {
  if (pPoint == nullptr) return 0;
  double sx, sy;
  GetLayerScale(nLayer, &sx, &sy);
  m_fixedPoint = DPoint{pPoint->x * sx, pPoint->y * sy};
  return 1;
}

double CRoFigInt::GetFigScale(int* pNumerator, int* pDenominator) const {
  if (pNumerator != nullptr) *pNumerator = m_ctrl.info.scaleNumerator;
  if (pDenominator != nullptr) *pDenominator = m_ctrl.info.scaleDenominator;
  return m_ctrl.info.scale;
}

int CRoFigInt::SetSlant(double dAngle, const DPoint* pBase) {
  m_ctrl.slant = dAngle;
  m_ctrl.slantBase = pBase != nullptr ? *pBase : DPoint{0.0, 0.0};
  if (ZEROANGLE(dAngle, 1.0))
    m_ctrl.status &= ~FIGSTATUS_SLANT;
  else
    m_ctrl.status |= FIGSTATUS_SLANT;
  return 1;
}

int CRoFigInt::IsSlant() const { return (m_ctrl.status & FIGSTATUS_SLANT) != 0 && !ZEROANGLE(m_ctrl.slant, 1.0); }

int CRoFigInt::GetSlant(double* pAngle, DPoint* pBase) const {
  const int on = IsSlant();
  if (pAngle != nullptr) *pAngle = on ? m_ctrl.slant : 0.0;
  if (pBase != nullptr) *pBase = on ? m_ctrl.slantBase : DPoint{0.0, 0.0};
  return on;
}

int CRoFigInt::GetLineStyleListIndex(int nIndex) const {
  if (nIndex < 0 || nIndex > 1) return -1;
  return m_nLineStyleListIndex[nIndex];
}

int CRoFigInt::SetLineStyleListIndex(int nIndex, int nValue) {
  if (nIndex < 0 || nIndex > 1) return 0;
  m_nLineStyleListIndex[nIndex] = nValue;
  return 1;
}

// ---------------------------------------------------------------------------
// Extra info records.

int CRoFigInt::SaveExtraData() { return m_pExData != nullptr ? m_pExData->SaveExtraData(this) : 0; }

int CRoFigInt::LoadExtraData() { return m_pExData != nullptr ? m_pExData->LoadExtraData(this) : 0; }
