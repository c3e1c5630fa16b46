#include "RoUserProperty.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "RoProfile.h"
#include "RoSettingsHost.h"
#include "RoSystemEnv.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoPathString.h"
#include "printer/RoPrinterInfo.h"
#include "view/RoGdi.h"
#include "view/RoDIB.h"
#include "win/winmodule.h"

namespace {

// A block stored whole: read only when the stored size is the block's.
template <class T>
bool ReadBlock(const CRoValueStore& s, const char* key, T& block) {
  T copy;
  DWORD got = 0;
  if (!s.Read(key, &copy, sizeof copy, &got) || got != sizeof copy) return false;
  std::memcpy(&block, &copy, sizeof block);
  return true;
}

// The colour block of a fresh profile. Pens 1-15 show the device's default
// palette entries 1-15 and pen 16 entry 7; entry 8 (0x202020) would vanish on
// the black background and is light grey instead. System colours that those
// entries lack follow them in the palette.
ColorInfo DefaultColorInfo() {
  ColorInfo c;
  std::memset(&c, 0, sizeof c);
  for (int i = 0; i < 16; ++i) c.palette[i] = CRoGdi::GetDefaultColor(i);
  c.palette[8] = RGB(192, 192, 192);
  int used = 16;
  auto entry = [&c, &used](COLORREF colour) {
    int i = 0;
    while (i < used && c.palette[i] != colour) ++i;
    if (i == used) c.palette[used++] = colour;
    return static_cast<uint16_t>(i);
  };
  constexpr float kWidths[8] = {0.13f, 0.18f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f, 1.4f};
  for (int i = 0; i < 16; ++i) {
    c.pen[i].color = static_cast<uint16_t>(i < 15 ? i + 1 : 7);
    c.pen[i].width = kWidths[i % 8];
  }
  // By system pen number: background, rubber band and drag, recognition,
  // temporary display, frame, grid, input point, navigation, origin, grid
  // boundary, inactive layer, navigation target; the others have no colour.
  const COLORREF system[12] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 128, 0), RGB(0, 255, 255),
                               RGB(128, 128, 128), RGB(96, 96, 96),    RGB(0, 255, 0),   RGB(255, 255, 0),
                               RGB(255, 0, 0),     RGB(128, 128, 0),   RGB(96, 96, 96),  RGB(255, 0, 255)};
  for (int i = 0; i < 16; ++i) {
    c.systemPen[i].color = i < 12 ? entry(system[i]) : 0xFFFF;
    c.systemPen[i].width = i == 4 ? 3.0f : 1.0f;
  }
  return c;
}

template <class T>
bool AllZero(const T& block) {
  const auto* p = reinterpret_cast<const unsigned char*>(&block);
  return std::all_of(p, p + sizeof block, [](unsigned char b) { return b == 0; });
}

void ReadList(const CRoValueStore& s, const char* key, std::vector<CString>& list) {
  CStringArray a;
  if (!s.Read(key, a)) return;
  list.clear();
  for (INT_PTR i = 0; i < a.GetSize(); ++i) list.push_back(a[i]);
}

BOOL WriteList(CRoValueStore& s, const char* key, const std::vector<CString>& list) {
  CStringArray a;
  for (const CString& x : list) a.Add(x);
  return s.Write(key, a);
}

// Colour names: per entry u32 colour, then the name as an archive string.
std::string StoreColorNames(const std::vector<RoColorName>& names) {
  return roArchiveBytes([&names](CArchive& ar) {
    ar.WriteCount(names.size());
    for (const RoColorName& n : names) ar << static_cast<UINT>(n.color) << n.name;
  });
}

bool LoadColorNames(std::string bytes, std::vector<RoColorName>* names) {
  CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  std::vector<RoColorName> list;
  try {
    CArchive ar(&file, CArchive::load);
    const DWORD_PTR n = ar.ReadCount();
    for (DWORD_PTR i = 0; i < n; ++i) {
      UINT color;
      CString name;
      ar >> color >> name;
      list.push_back(RoColorName{color, name});
    }
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  *names = std::move(list);
  return true;
}

bool ByColor(const RoColorName& a, const RoColorName& b) { return a.color < b.color; }

// Line-style tables compare by their stored form.
bool SameLineStyles(const CRoLineStyleCtrl& a, const CRoLineStyleCtrl& b) {
  CRoProfile pa("", 0), pb("", 0);
  pa.Create("");
  pb.Create("");
  CRoLineStyleCtrl ca(a), cb(b);
  pa.Write("", ca);
  pb.Write("", cb);
  return pa.SaveBytes() == pb.SaveBytes();
}

}  // namespace

CRoUserProperty::CRoUserProperty() {
  m_disp.tipDot = 3;
  m_disp.pointDot = 3;
  m_disp.charMinDot = 2;
  m_disp.zoomAve = 1.3f;
  m_disp.moveAve = 0.25f;
  m_disp.fitMargin = 0.05f;
  m_disp.flags = 0x4 | 0x8 | 0x200;  // background colour reversed, frames, user colours
  m_preview.columns = 4;
  m_preview.rows = 3;
  m_dlg.figure = 3;
  m_dlg.historyMax = 10;
  m_input.header[0] = '@';
  m_input.header[1] = '/';
  m_input.header[2] = '*';
  m_serch.limitDot = 10;
  m_serch.count = 10;
  m_serch.markerDot = 8;
  m_serch.navigation = 0x8000 | 0x1 | 0x100;
  m_serch.lockTime[0] = 500;
  m_serch.lockTime[1] = 1500;
  m_serch2.rasterPixels = 160;
  m_serch2.rasterThreshold = 160;
  m_cmdProp = 0x2;
  m_infoBox.PointSize = 9;
  m_infoBox.TextColor = 0x000000;
  m_infoBox.BackColor = 0xFFFFFF;
  m_cursor.colors[0] = 0x0000FF;
  m_grid.pointStyle = 0;
  m_iface.fileSelectType = 1;
  m_iface.fileHistory = 10;
  m_iface.folderHistory = 10;
  m_iface.saveEnd = 1;
  m_option = RO_OPT_CUR_LAYER;
  m_colorInfo = DefaultColorInfo();
}


// ------------------------------------------------------------------- storage

int CRoUserProperty::Read(const CRoValueStore& s) {
  CRoUserProperty copy(*this);
  s.Read("Option", copy.m_option);
  ReadBlock(s, "Disp", copy.m_disp);
  ReadBlock(s, "LayerPreview", copy.m_preview);
  ReadBlock(s, "DlgInput", copy.m_dlg);
  ReadBlock(s, "InputBarParam", copy.m_input);
  ReadBlock(s, "SerchParam", copy.m_serch);
  ReadBlock(s, "SerchParam2", copy.m_serch2);
  ReadBlock(s, "CmdPropParam", copy.m_cmdProp);
  // The colour block is the user's as a whole; one of nothing but zeros (what
  // a start without colour defaults wrote) leaves the colours as they are.
  ColorInfo colors;
  if (ReadBlock(s, "ColorInfo", colors) && !AllZero(colors)) copy.m_colorInfo = colors;
  ReadBlock(s, "UserColor", copy.m_userColor);
  ReadBlock(s, "InfoBoxStyle", copy.m_infoBox);
  ReadBlock(s, "CusorParam", copy.m_cursor);
  ReadBlock(s, "GridParam", copy.m_grid);
  ReadBlock(s, "GroupParam", copy.m_group);
  ReadBlock(s, "InterfaceParam", copy.m_iface);
  ReadBlock(s, "DspPenWidth", copy.m_dspPenWidth);
  s.Read("FileDialogPreview", copy.m_fileDialogPreview);
  int limit = 0;
  if (s.Read("ScriptTimeLimit", limit) && limit >= 1 && limit <= kMaxScriptTimeLimit) copy.m_scriptTimeLimit = limit;
  s.Read("AutoAngle", copy.m_autoAngle);
  s.Read("CmdBoxControl", copy.m_cmdBoxControl);
  copy.m_infoBox.FaceName[sizeof copy.m_infoBox.FaceName - 1] = '\0';
  copy.m_cursor.userPath[sizeof copy.m_cursor.userPath - 1] = '\0';
  // Limits refused by the setters are refused when read as well.
  if (copy.m_iface.fileHistory < 0 || copy.m_iface.fileHistory > kMaxFileHistory)
    copy.m_iface.fileHistory = m_iface.fileHistory;
  if (copy.m_iface.folderHistory < 0 || copy.m_iface.folderHistory > kMaxFolderHistory)
    copy.m_iface.folderHistory = m_iface.folderHistory;
  for (int i = 0; i < 2; ++i)
    if (copy.m_serch.lockTime[i] < 0 || copy.m_serch.lockTime[i] > kMaxLockTime)
      copy.m_serch.lockTime[i] = m_serch.lockTime[i];

  DWORD type = 0;
  std::string data;
  if (s.QueryValue("PointMode", &type, &data) && type == REG_BINARY && data.size() % sizeof(PointMode) == 0) {
    copy.m_pointModes.resize(data.size() / sizeof(PointMode));
    if (!data.empty()) std::memcpy(copy.m_pointModes.data(), data.data(), data.size());
    for (PointMode& m : copy.m_pointModes) m.Name[sizeof m.Name - 1] = '\0';
  }
  s.Read("PointModeSelect", copy.m_selectIndex);
  if (s.QueryValue("ColorName", &type, &data) && type == REG_BINARY &&
      LoadColorNames(std::move(data), &copy.m_colorNames))
    copy.m_colorNamesSorted = false;
  ReadList(s, "UserWord", copy.m_userWords);
  ReadList(s, "TenkeySign", copy.m_tenkeySigns);
  ReadList(s, "TenkeyCaption", copy.m_tenkeyCaptions);
  CRoUserLineStyleLists lists;
  if (s.Read("UserLineStyle", lists)) copy.m_lineStyleLists = lists;
  if (s.QueryValue("SpecalChar", &type, &data) && type == REG_BINARY && data.size() % sizeof(SpecalCharTbl) == 0) {
    copy.m_specalChars.resize(data.size() / sizeof(SpecalCharTbl));
    if (!data.empty()) std::memcpy(copy.m_specalChars.data(), data.data(), data.size());
    // A count beyond the table's room would let the conversions read past it.
    for (SpecalCharTbl& t : copy.m_specalChars)
      if (t.head.nCount > 32) t.head.nCount = 32;
  }
  s.Read("SpecalCharIndex", copy.m_specalCharIndex);
  CRoLineStyleCtrl lineStyle;
  if (s.Read("LineStyle", lineStyle)) copy.m_lineStyle = lineStyle;
  if (s.QueryValue("PrinterInfo", &type, &data) && type == REG_BINARY && data.size() == kPrinterInfoSize) {
    copy.m_printer = data;
    copy.m_printerLive = false;
  }

  *this = copy;
  m_bModified = FALSE;
  return 1;
}

int CRoUserProperty::Write(CRoValueStore& s) const {
  bool ok = true;
  ok &= s.Write("Option", m_option) != 0;
  ok &= s.Write("Disp", &m_disp, sizeof m_disp) != 0;
  ok &= s.Write("LayerPreview", &m_preview, sizeof m_preview) != 0;
  ok &= s.Write("DlgInput", &m_dlg, sizeof m_dlg) != 0;
  ok &= s.Write("InputBarParam", &m_input, sizeof m_input) != 0;
  ok &= s.Write("SerchParam", &m_serch, sizeof m_serch) != 0;
  ok &= s.Write("SerchParam2", &m_serch2, sizeof m_serch2) != 0;
  ok &= s.Write("CmdPropParam", &m_cmdProp, sizeof m_cmdProp) != 0;
  ok &= s.Write("ColorInfo", &m_colorInfo, sizeof m_colorInfo) != 0;
  ok &= s.Write("UserColor", m_userColor, sizeof m_userColor) != 0;
  ok &= s.Write("InfoBoxStyle", &m_infoBox, sizeof m_infoBox) != 0;
  ok &= s.Write("CusorParam", &m_cursor, sizeof m_cursor) != 0;
  ok &= s.Write("GridParam", &m_grid, sizeof m_grid) != 0;
  ok &= s.Write("GroupParam", &m_group, sizeof m_group) != 0;
  ok &= s.Write("InterfaceParam", &m_iface, sizeof m_iface) != 0;
  ok &= s.Write("DspPenWidth", m_dspPenWidth, sizeof m_dspPenWidth) != 0;
  ok &= s.Write("FileDialogPreview", m_fileDialogPreview) != 0;
  ok &= s.Write("ScriptTimeLimit", m_scriptTimeLimit) != 0;
  ok &= s.Write("AutoAngle", m_autoAngle) != 0;
  ok &= s.Write("CmdBoxControl", m_cmdBoxControl) != 0;
  ok &= s.Write("PointMode", m_pointModes.data(), static_cast<DWORD>(m_pointModes.size() * sizeof(PointMode))) != 0;
  ok &= s.Write("PointModeSelect", m_selectIndex) != 0;
  const std::string names = StoreColorNames(m_colorNames);
  ok &= s.Write("ColorName", names.data(), static_cast<DWORD>(names.size())) != 0;
  ok &= WriteList(s, "UserWord", m_userWords) != 0;
  ok &= WriteList(s, "TenkeySign", m_tenkeySigns) != 0;
  ok &= WriteList(s, "TenkeyCaption", m_tenkeyCaptions) != 0;
  CRoUserLineStyleLists lists(m_lineStyleLists);
  ok &= s.Write("UserLineStyle", lists) != 0;
  ok &= s.Write("SpecalChar", m_specalChars.data(),
                 static_cast<DWORD>(m_specalChars.size() * sizeof(SpecalCharTbl))) != 0;
  ok &= s.Write("SpecalCharIndex", m_specalCharIndex) != 0;
  CRoLineStyleCtrl lineStyle(m_lineStyle);
  ok &= s.Write("LineStyle", lineStyle) != 0;
  if (HasPrinterRecord()) ok &= s.Write("PrinterInfo", m_printer.data(), kPrinterInfoSize) != 0;
  return ok ? 1 : 0;
}

int CRoUserProperty::SetScriptTimeLimit(int seconds) {
  if (seconds < 1 || seconds > kMaxScriptTimeLimit) return 0;
  m_scriptTimeLimit = seconds;
  return 1;
}

int CRoUserProperty::Load(const char* path) {
  return roReadSettings({path, GetRegistryPath(), kOwner, kVersion, kFileSection},
                        [this](const CRoValueStore& s) { return Read(s); });
}

int CRoUserProperty::Save(const char* path, int, int) {
  const int ok = roWriteSettings({path, GetRegistryPath(), kOwner, kVersion, kFileSection},
                                 [this](CRoValueStore& s) { return Write(s); });
  if (ok) m_bModified = FALSE;
  return ok;
}

CString CRoUserProperty::GetRegistryPath(const char* sub) {
  CString path = roGetRegistryRoot();
  if (sub != nullptr && sub[0] == '\\') return path + CString(sub + 1) + "\\";
  path += "ZID-UserProperty\\";
  if (sub != nullptr && *sub != '\0') path += CString(sub) + "\\";
  return path;
}

CString CRoUserProperty::GetCommandRegistryPath(const char* appClass, const char* cmdClass, const char* sub) {
  CString path = GetRegistryPath();
  if (appClass != nullptr && *appClass != '\0') {
    path += CString("APP-") + appClass + "\\";
    if (cmdClass != nullptr && *cmdClass != '\0') path += CString("CMD-") + cmdClass + "\\";
  }
  if (sub != nullptr && *sub != '\0') path += CString(sub) + "\\";
  return path;
}

// ------------------------------------------------------------ general values

void CRoUserProperty::SetTipDot(int v, int bUpdate) {
  m_disp.tipDot = static_cast<WORD>(v);
  if (bUpdate) RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kTipDot, v);
}

void CRoUserProperty::SetPointDot(int v, int bUpdate) {
  m_disp.pointDot = static_cast<WORD>(v);
  if (bUpdate) RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kPointDot, v);
}

void CRoUserProperty::SetCharMinDot(int v, int bUpdate) {
  m_disp.charMinDot = static_cast<WORD>(v);
  if (bUpdate) RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kCharMinDot, v);
}

void CRoUserProperty::SetOrgStyle(int style, int bUpdate) {
  m_disp.orgStyle = style + 1;
  if (bUpdate) RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kOrgStyle, style);
}

void CRoUserProperty::DispMiniElem(int on, int bUpdate) {
  SetBit(m_disp.flags, 0x1, on);
  if (bUpdate) RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kMiniElem, on);
}

void CRoUserProperty::DispSpaceRect(int on) {
  SetBit(m_disp.flags, 0x2, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kSpaceRect, on);
}

void CRoUserProperty::DispBkReverse(int on) {
  SetBit(m_disp.flags, 0x4, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kBkReverse, on);
}

void CRoUserProperty::DisplayLinePitch(int on) {
  SetBit(m_disp.flags, 0x10, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kLinePitch, on);
}

void CRoUserProperty::DisplayPenWidth(int on) {
  SetBit(m_disp.flags, 0x400, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kDisplayPenWidth, on);
}

void CRoUserProperty::DetailPenWidth(int on) {
  SetBit(m_disp.flags, 0x800, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kDetailPenWidth, on);
}

void CRoUserProperty::PenWidthInDots(int on) {
  SetBit(m_disp.flags, 0x1000, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kPenWidthInDots, on);
}

int CRoUserProperty::GetDspPenWidthTbl(DspPenWidth* table) const {
  if (table == nullptr) return 0;
  std::memcpy(table, m_dspPenWidth, sizeof m_dspPenWidth);
  return 1;
}

int CRoUserProperty::SetDspPenWidthTbl(const DspPenWidth* table) {
  if (!CRoViewCtrl::SetDspPenWidthTbl(table)) return 0;
  std::memcpy(m_dspPenWidth, table, sizeof m_dspPenWidth);
  return 1;
}

void CRoUserProperty::DispSolidEndRound(int on) {
  SetBit(m_disp.flags, 0x2000, on);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kSolidEndRound, on);
}

void CRoUserProperty::GetInputHeader(char* a, char* b, char* c) const {
  if (a != nullptr) *a = m_input.header[0];
  if (b != nullptr) *b = m_input.header[1];
  if (c != nullptr) *c = m_input.header[2];
}

void CRoUserProperty::SetInputHeader(char a, char b, char c) {
  m_input.header[0] = a;
  m_input.header[1] = b;
  m_input.header[2] = c;
}

void CRoUserProperty::SetInputMode(int v) {
  m_input.mode = v;
  m_bModified = TRUE;
}

DWORD CRoUserProperty::InitLoopMode(DWORD mode) const {
  mode = IsSchLoopManual() ? (mode | 0x1000) : (mode & ~0x1000u);
  mode = IsSchLoopTipContinue() ? (mode | 0x2000) : (mode & ~0x2000u);
  return mode;
}

void CRoUserProperty::TermLoopMode(int areaMode, DWORD mode, DWORD filter) {
  m_group.areaMode = areaMode;
  SchLoopManual((mode & 0x1000) != 0);
  SchLoopTipContinue((mode & 0x2000) != 0);
  m_group.filter = filter;
}

void CRoUserProperty::SetLayerPreviewMatrix(int columns, int rows) {
  m_preview.columns = columns;
  m_preview.rows = rows;
}

void CRoUserProperty::SetLayerPreviewCellSize(int width, int height) {
  m_preview.cellWidth = width;
  m_preview.cellHeight = height;
}

int CRoUserProperty::SetFileHistryCount(int n) {
  if (n < 0 || n > kMaxFileHistory) return 0;
  m_iface.fileHistory = n;
  return 1;
}

int CRoUserProperty::SetFolderHistryCount(int n) {
  if (n < 0 || n > kMaxFolderHistory) return 0;
  m_iface.folderHistory = n;
  return 1;
}

// ------------------------------------------------- cursor, navigation, search

void CRoUserProperty::CursorCache::Drop() {
  if (h != nullptr) RoSettingsHost::Get().DestroyCursor(h);
  h = nullptr;
}

void CRoUserProperty::DropCursor() { m_cursorCache.Drop(); }

HCURSOR CRoUserProperty::GetCursor() const {
  if (m_cursorCache.h == nullptr) m_cursorCache.h = RoSettingsHost::Get().LoadCursor(m_cursor.type, m_cursor.userPath);
  return m_cursorCache.h;
}

void CRoUserProperty::SetCursorType(int v) {
  m_cursor.type = v;
  DropCursor();
}

int CRoUserProperty::SetUserCursorPath(const char* path) {
  const size_t n = path != nullptr ? std::strlen(path) : 0;
  if (n >= sizeof m_cursor.userPath) return 0;
  std::memset(m_cursor.userPath, 0, sizeof m_cursor.userPath);
  if (n != 0) std::memcpy(m_cursor.userPath, path, n);
  DropCursor();
  return 1;
}

COLORREF CRoUserProperty::GetCursorColor(int index) const {
  return index >= 0 && index < 8 ? m_cursor.colors[index] : 0;
}

void CRoUserProperty::SetCursorColor(int index, COLORREF color) {
  if (index >= 0 && index < 8) m_cursor.colors[index] = color;
}

int CRoUserProperty::IsNavigationRelation() const {
  if (m_serch.navigation & 0x8) return 0;
  return (m_serch.navigation & 0x4) ? 2 : 1;
}

void CRoUserProperty::NavigationRelation(int mode) {
  m_serch.navigation &= ~0xCu;
  if (mode == 0)
    m_serch.navigation |= 0x8;
  else if (mode == 2)
    m_serch.navigation |= 0x4;
}

void CRoUserProperty::GetNavigationLockTime(int* first, int* second) const {
  if (first != nullptr) *first = m_serch.lockTime[0];
  if (second != nullptr) *second = m_serch.lockTime[1];
}

int CRoUserProperty::SetNavigationLockTime(int first, int second) {
  int ok = 1;
  if (first >= 0 && first <= kMaxLockTime)
    m_serch.lockTime[0] = first;
  else
    ok = 0;
  if (second >= 0 && second <= kMaxLockTime)
    m_serch.lockTime[1] = second;
  else
    ok = 0;
  return ok;
}

int CRoUserProperty::GetNavigationMarker(int marker) const {
  return marker >= 0 && marker < 12 ? m_serch.marker[marker] : 0;
}

void CRoUserProperty::SetNavigationMarker(int marker, int style) {
  if (marker >= 0 && marker < 12) m_serch.marker[marker] = style;
}

void CRoUserProperty::SetRasterNaviPixels(int v) {
  m_serch2.rasterPixels = v;
  CRoDIB::SetPropNaviPixels(v);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kRasterNaviPixels, v);
}

void CRoUserProperty::SetRasterNaviThreshold(int v) {
  m_serch2.rasterThreshold = v;
  CRoDIB::SetWhiteLevel(v);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kRasterNaviThreshold, v);
}

void CRoUserProperty::SetRasterNaviType(int v) {
  m_serch2.rasterType = v;
  CRoDIB::SetPropNaviThinType(v);
  RoSettingsHost::Get().DisplayChanged(RoSettingsHost::kRasterNaviType, v);
}

// --------------------------------------------------------------- point modes

void CRoUserProperty::InitPointMode(PointMode* mode) {
  if (mode == nullptr) return;
  for (int i = 1; i < 8; ++i) mode->Key[i] = mode->Key[0];
}

void CRoUserProperty::DefaultPointMode(PointMode* mode) {
  if (mode == nullptr) return;
  std::memset(mode, 0, sizeof *mode);
  std::strcpy(mode->Name, "Free");
  mode->Key[0].SchMode = 17;
  InitPointMode(mode);
}

int CRoUserProperty::GetPointMode(int index, PointMode* mode) const {
  if (m_pointModes.empty()) {
    DefaultPointMode(mode);
    return 0;
  }
  if (index < 0 || index >= GetPointModeCount()) AfxThrowInvalidArgException();
  if (mode != nullptr) *mode = m_pointModes[index];
  return 1;
}

int CRoUserProperty::SetPointMode(int index, const PointMode* mode) {
  if (mode == nullptr) return -1;
  if (index < 0) index = GetPointModeCount();
  if (index >= GetPointModeCount()) {
    PointMode empty;
    DefaultPointMode(&empty);
    m_pointModes.resize(index + 1, empty);
  }
  m_pointModes[index] = *mode;
  m_pointModes[index].Name[sizeof mode->Name - 1] = '\0';
  m_bModified = TRUE;
  return index;
}

int CRoUserProperty::AddPointMode(const PointMode* mode) { return SetPointMode(-1, mode); }

int CRoUserProperty::DelPointMode(int index) {
  if (index < 0 || index >= GetPointModeCount()) return 0;
  m_pointModes.erase(m_pointModes.begin() + index);
  if (m_selectIndex >= GetPointModeCount()) m_selectIndex = std::max(0, GetPointModeCount() - 1);
  m_bModified = TRUE;
  return 1;
}

void CRoUserProperty::SetSelectIndex(int index) {
  m_selectIndex = index;
  m_bModified = TRUE;
}

// ------------------------------------------------------------------- colours

void CRoUserProperty::GetColorInfo(ColorInfo* info) const {
  if (info != nullptr) std::memcpy(info, &m_colorInfo, sizeof m_colorInfo);
}

void CRoUserProperty::SetColorInfo(const ColorInfo* info) {
  if (info != nullptr) std::memcpy(&m_colorInfo, info, sizeof m_colorInfo);
}

int CRoUserProperty::GetUserColor(int entry) const { return entry >= 0 && entry < 16 ? m_userColor[entry] : 0; }

void CRoUserProperty::SetUserColor(int entry, int paletteIndex) {
  if (entry >= 0 && entry < 16) m_userColor[entry] = paletteIndex;
}

const char* CRoUserProperty::GetColorName(int index, COLORREF* color) const {
  if (index < 0 || index >= GetColorNameCount()) return nullptr;
  if (color != nullptr) *color = m_colorNames[index].color;
  return m_colorNames[index].name;
}

const RoColorName* CRoUserProperty::FindUserColorName(COLORREF color) const {
  if (m_colorNamesSorted) {
    const RoColorName key{color, CString()};
    auto it = std::lower_bound(m_colorNames.begin(), m_colorNames.end(), key, ByColor);
    return it != m_colorNames.end() && it->color == color ? &*it : nullptr;
  }
  for (const RoColorName& n : m_colorNames)
    if (n.color == color) return &n;
  return nullptr;
}

const char* CRoUserProperty::GetColorName(COLORREF color) const {
  const RoColorName* n = FindUserColorName(color);
  return n != nullptr ? n->name.GetString() : nullptr;
}

void CRoUserProperty::DelColorName(int index) {
  if (index < 0)
    m_colorNames.clear();
  else if (index < GetColorNameCount())
    m_colorNames.erase(m_colorNames.begin() + index);
}

void CRoUserProperty::SetColorName(COLORREF color, const char* name, int index) {
  RoColorName entry{color, CString(name != nullptr ? name : "")};
  if (index >= 0 && index < GetColorNameCount())
    m_colorNames[index] = entry;
  else
    m_colorNames.push_back(entry);
  m_colorNamesSorted = false;
}

void CRoUserProperty::ModifyUserColorName() {
  std::stable_sort(m_colorNames.begin(), m_colorNames.end(), ByColor);
  m_colorNamesSorted = true;
}

void CRoUserProperty::GetInfoBoxStyle(InfoBoxStyle* style) const {
  if (style != nullptr) *style = m_infoBox;
}

void CRoUserProperty::SetInfoBoxStyle(const InfoBoxStyle* style) {
  if (style == nullptr) return;
  m_infoBox = *style;
  m_infoBox.FaceName[sizeof m_infoBox.FaceName - 1] = '\0';
}

// ------------------------------------------------------ phrases and ten keys

int CRoUserProperty::GetUserWord(int index, CString* label, CString* text) const {
  if (index < 0 || index >= GetUserWordCount()) return 0;
  const CString& word = m_userWords[index];
  const int lf = word.Find('\n');
  if (label != nullptr) *label = lf >= 0 ? word.Left(lf) : CString();
  if (text != nullptr) *text = lf >= 0 ? word.Mid(lf + 1) : word;
  return 1;
}

void CRoUserProperty::SetUserWords(const CStringArray& words) {
  m_userWords.clear();
  for (INT_PTR i = 0; i < words.GetSize(); ++i) m_userWords.push_back(words[i]);
}

int CRoUserProperty::GetTenkeySign(CStringArray* signs, CStringArray* captions) const {
  if (signs != nullptr) {
    signs->RemoveAll();
    for (const CString& s : m_tenkeySigns) signs->Add(s);
  }
  if (captions != nullptr) {
    captions->RemoveAll();
    for (const CString& s : m_tenkeyCaptions) captions->Add(s);
  }
  return 1;
}

void CRoUserProperty::SetTenkeySign(const CStringArray& signs, const CStringArray& captions) {
  m_tenkeySigns.clear();
  m_tenkeyCaptions.clear();
  for (INT_PTR i = 0; i < signs.GetSize(); ++i) m_tenkeySigns.push_back(signs[i]);
  for (INT_PTR i = 0; i < captions.GetSize(); ++i) m_tenkeyCaptions.push_back(captions[i]);
}

// ---------------------------------------------------- special-character tables

const SpecalChar* CRoUserProperty::GetSpecalChar(int index) const {
  if (index < 0 || index >= GetSpecalCharCount()) return nullptr;
  return m_specalChars[index];
}

int CRoUserProperty::SetSpecalChar(int index, const SpecalChar* table) {
  if (table == nullptr) return -1;
  SpecalCharTbl t;
  std::memset(&t, 0, sizeof t);
  t.head = *table;
  if (t.head.nCount > 32) t.head.nCount = 32;
  std::memcpy(t.entries, table + 1, t.head.nCount * sizeof(SpecalCharEntry));
  if (index < 0 || index >= GetSpecalCharCount()) {
    m_specalChars.push_back(t);
    return GetSpecalCharCount() - 1;
  }
  m_specalChars[index] = t;
  return index;
}

// ------------------------------------------------------------ printer record

int CRoUserProperty::GetPrinterRecord(void* record) const {
  if (record == nullptr || !HasPrinterRecord()) return 0;
  std::memcpy(record, m_printer.data(), kPrinterInfoSize);
  return 1;
}

void CRoUserProperty::SetPrinterRecord(const void* record) {
  if (record == nullptr) return;
  m_printer.assign(static_cast<const char*>(record), kPrinterInfoSize);
  m_printerLive = false;
}

void CRoUserProperty::GetPrinterInfo(PrinterInfo* info) {
  if (info == nullptr) return;
  CRoPrinterInfo record;
  if (HasPrinterRecord()) {
    if (m_printerLive)
      std::memcpy(static_cast<PrinterInfo*>(&record), m_printer.data(), kPrinterInfoSize);
    else
      record = CRoPrinterInfo::FromBytes(m_printer.data(), m_printer.size());
  }
  if (!record.IsValid()) {
    if (!record.Rebuild()) record.GetDefaults();
    // As a loaded record: the margins are at least the printer's unprintable ones.
    record.MarginCorrect();
    m_printer.assign(reinterpret_cast<const char*>(static_cast<const PrinterInfo*>(&record)), kPrinterInfoSize);
    m_printerLive = true;
  }
  *info = record;
}

void CRoUserProperty::SetPrinterInfo(const PrinterInfo* info) {
  if (info == nullptr) return;
  m_printer.assign(reinterpret_cast<const char*>(info), kPrinterInfoSize);
  m_printerLive = true;
}

void CRoUserProperty::ModifyPrinterHandle() {
  if (!HasPrinterRecord()) return;
  CRoPrinterInfo record = m_printerLive ? CRoPrinterInfo(*reinterpret_cast<const PrinterInfo*>(m_printer.data()))
                                        : CRoPrinterInfo::FromBytes(m_printer.data(), m_printer.size());
  if (!record.Rebuild()) record.GetDefaults();
  record.MarginCorrect();
  m_printer.assign(reinterpret_cast<const char*>(static_cast<const PrinterInfo*>(&record)), kPrinterInfoSize);
  m_printerLive = true;
}

// ------------------------------------------------------------------- display

void CRoUserProperty::UpdateDisp() { RoSettingsHost::Get().UpdateDisp(*this); }

void CRoUserProperty::ModifyFrame() { RoSettingsHost::Get().ModifyFrame(*this); }

void CRoUserProperty::InitFig(void* fig, int view) { RoSettingsHost::Get().InitFig(*this, fig, view); }

bool CRoUserProperty::operator==(const CRoUserProperty& o) const {
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto namesEqual = [&] {
    if (m_colorNames.size() != o.m_colorNames.size()) return false;
    for (size_t i = 0; i < m_colorNames.size(); ++i)
      if (m_colorNames[i].color != o.m_colorNames[i].color || m_colorNames[i].name != o.m_colorNames[i].name)
        return false;
    return true;
  };
  auto modesEqual = [&] {
    return m_pointModes.size() == o.m_pointModes.size() &&
           (m_pointModes.empty() ||
            std::memcmp(m_pointModes.data(), o.m_pointModes.data(), m_pointModes.size() * sizeof(PointMode)) == 0);
  };
  return m_option == o.m_option && same(m_disp, o.m_disp) && same(m_preview, o.m_preview) && same(m_dlg, o.m_dlg) &&
         same(m_input, o.m_input) && same(m_serch, o.m_serch) && same(m_serch2, o.m_serch2) &&
         m_cmdProp == o.m_cmdProp && same(m_colorInfo, o.m_colorInfo) && same(m_userColor, o.m_userColor) &&
         same(m_infoBox, o.m_infoBox) && same(m_cursor, o.m_cursor) && same(m_grid, o.m_grid) &&
         same(m_group, o.m_group) && same(m_iface, o.m_iface) && same(m_dspPenWidth, o.m_dspPenWidth) && m_fileDialogPreview == o.m_fileDialogPreview &&
         m_scriptTimeLimit == o.m_scriptTimeLimit && m_autoAngle == o.m_autoAngle &&
         m_cmdBoxControl == o.m_cmdBoxControl &&
         modesEqual() && m_selectIndex == o.m_selectIndex && namesEqual() && m_userWords == o.m_userWords &&
         m_tenkeySigns == o.m_tenkeySigns && m_tenkeyCaptions == o.m_tenkeyCaptions &&
         m_lineStyleLists == o.m_lineStyleLists && m_printer == o.m_printer &&
         m_specalChars.size() == o.m_specalChars.size() &&
         (m_specalChars.empty() || std::memcmp(m_specalChars.data(), o.m_specalChars.data(),
                                               m_specalChars.size() * sizeof(SpecalCharTbl)) == 0) &&
         m_specalCharIndex == o.m_specalCharIndex && SameLineStyles(m_lineStyle, o.m_lineStyle);
}

CRoUserProperty* roGetUserProperty() {
  static std::once_flag once;
  static std::unique_ptr<CRoUserProperty> prop;
  std::call_once(once, [] {
    prop = std::make_unique<CRoUserProperty>();
    // Factory settings beside the manager library, then the user's own.
    char name[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(brask::ModuleFromAddress(reinterpret_cast<const void*>(&roGetUserProperty)), name, sizeof name)) {
      CRoPathString factory(name);
      factory.SetFname("Default.UPF", 1);
      if (factory.IsFileExist()) prop->Load(factory);
    }
    prop->Load(nullptr);
  });
  return prop.get();
}
