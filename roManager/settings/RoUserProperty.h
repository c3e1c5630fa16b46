// The user settings: display, input, search, navigation, colour and
// interface options, point modes, colour names, phrases and ten-key lists.
// Kept in blocks stored whole under their keys in the registry key
// "ZID-UserProperty" and in ".UPF" settings files (section "QoProperty").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RoRegistry.h"
#include "RoSettingsTypes.h"
#include "RoUserLineStyle.h"
#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "base/roStrHelper.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigCtrl.h"
#include "view/RoViewCtrl.h"

class CRoValueStore;
struct PrinterInfo;

// A user's name for a colour value.
struct RoColorName {
  COLORREF color;
  CString name;
};

// Bits of the general option word ("Option").
enum : DWORD {
  RO_OPT_PART_DTB = 0x1,          // partial drawings for part definitions
  RO_OPT_KNOWN_EXT = 0x4,         // recognise extensions by the known list
  RO_OPT_CUR_LAYER = 0x800000,    // carry the current layer between drawings
  RO_OPT_RECT1_CROSS = 0x1000000,  // cross-hair at a rectangle's first corner
  RO_OPT_LINESTYLE_LIST = 0x4000000,
};

class CRoUserProperty {
 public:
  // The stored blocks.
  struct DispParam {
    WORD tipDot, pointDot, charMinDot, reserved;
    float zoomAve, moveAve, fitMargin;
    DWORD flags;
    int32_t orgStyle, inpPointStyle, curPointStyle;  // style + 1; 0 none stored
  };
  struct LayerPreviewParam {
    DWORD flags;
    int32_t columns, rows, cellWidth, cellHeight;
  };
  struct DlgInputParam {
    int32_t figure;
    DWORD dispFigure;  // bit 15 fixed decimals, low 4 bits their number
    int32_t historyMax;
  };
  struct InputBarParam {
    int32_t mode, priority;
    char header[4];
  };
  struct SerchParam {
    WORD limitDot, count, markerDot, reserved;
    DWORD navigation;
    int32_t lockTime[2];
    int32_t marker[12];
    DWORD layerCoordSnap;
  };
  struct SerchParam2 {
    int32_t rasterPixels, rasterThreshold, rasterType;
  };
  struct CursorParam {
    int32_t type;
    int32_t syncMarkColor;  // index into colors
    COLORREF colors[8];
    char userPath[260];
  };
  struct GridParam {
    DWORD flags;  // 0x1 lines
    int32_t pointStyle, lineStyle;
  };
  struct GroupParam {
    DWORD flags;  // 0x1 part, 0x2 single range, 0x10 xor, 0x10000 loop manual, 0x20000 tip continue
    int32_t areaMode;
    DWORD filter;
  };
  struct InterfaceParam {
    DWORD flags;  // 0x1 single boot, 0x2 full title, 0x4 export, 0x8 full history paths
    int32_t expandDtb;  // lowest bit: open partial drawings
    int32_t fileSelectType;
    int32_t fileHistory, folderHistory;
    int32_t saveEnd;
  };

  CRoUserProperty();
  CRoUserProperty(const CRoUserProperty& other) = default;
  CRoUserProperty& operator=(const CRoUserProperty& other) = default;
  ~CRoUserProperty() = default;

  static constexpr const char* kOwner = "CRoUserProperty";
  static constexpr DWORD kVersion = 0x10002;
  static constexpr const char* kFileSection = "QoProperty";
  static constexpr int kMaxFileHistory = 100;
  static constexpr int kMaxFolderHistory = 50;
  static constexpr int kMaxLockTime = 60000;

  // ---- storage
  // A path loads a ".UPF" file (1; 0 and nothing changed when it cannot be
  // read as user settings); no path reads the registry.
  int Load(const char* path);
  // No path (null or empty) writes the registry, else the file; 1 or 0.
  int Save(const char* path, int = 1, int = 0);
  // Reads / writes every block through the store's open key or section.
  int Read(const CRoValueStore& store);
  int Write(CRoValueStore& store) const;
  BOOL IsModified() const { return m_bModified; }
  void SetModified(BOOL b = TRUE) { m_bModified = b; }

  // "software\company\product\ZID-UserProperty\" then sub and "\"; a sub
  // beginning with "\" takes the place of "ZID-UserProperty\".
  static CString GetRegistryPath(const char* sub = nullptr);
  static void GetRegistryPath(CString& out, const char* sub) { out = GetRegistryPath(sub); }
  // The key of an application's command: ...\APP-app\CMD-command\sub\; a null
  // command class leaves out the CMD- part, a null application both.
  static CString GetCommandRegistryPath(const char* appClass, const char* cmdClass, const char* sub);

  // ---- general values
  int GetTipDot() const { return m_disp.tipDot; }
  void SetTipDot(int v, int bUpdate = 1);
  int GetPointDot() const { return m_disp.pointDot; }
  void SetPointDot(int v, int bUpdate = 1);
  int GetCharMinDot() const { return m_disp.charMinDot; }
  void SetCharMinDot(int v, int bUpdate = 1);
  double GetZoomAve() const { return m_disp.zoomAve; }
  void SetZoomAve(double v) { m_disp.zoomAve = static_cast<float>(v); }
  double GetMoveAve() const { return m_disp.moveAve; }
  void SetMoveAve(double v) { m_disp.moveAve = static_cast<float>(v); }
  double GetFitMargin() const { return m_disp.fitMargin; }
  void SetFitMargin(double v) { m_disp.fitMargin = static_cast<float>(v); }
  int GetOrgStyle() const { return m_disp.orgStyle > 0 ? m_disp.orgStyle - 1 : 7; }
  void SetOrgStyle(int style, int bUpdate = 1);
  int GetInpPointStyle() const { return m_disp.inpPointStyle > 0 ? m_disp.inpPointStyle - 1 : 5; }
  void SetInpPointStyle(int style) { m_disp.inpPointStyle = style + 1; }
  int GetCurPointStyle() const { return m_disp.curPointStyle > 0 ? m_disp.curPointStyle - 1 : 4; }
  void SetCurPointStyle(int style) { m_disp.curPointStyle = style + 1; }

  // ---- dialog numbers and input
  int GetDialogFigure() const { return m_dlg.figure; }
  void SetDialogFigure(int v) { m_dlg.figure = v; }
  int IsDialogDispFigure() const { return (m_dlg.dispFigure & 0x8000) ? 1 : 0; }
  void DialogDispFigure(int on) { SetBit(m_dlg.dispFigure, 0x8000, on); }
  int GetDialogDispFigure() const { return static_cast<int>(m_dlg.dispFigure & 0xF); }
  void SetDialogDispFigure(int n) { m_dlg.dispFigure = (m_dlg.dispFigure & ~0xFu) | (static_cast<DWORD>(n) & 0xF); }
  int GetHistoryMax() const { return m_dlg.historyMax; }
  void SetHistoryMax(int v) { m_dlg.historyMax = v; }
  void GetInputHeader(char* a, char* b, char* c) const;
  void SetInputHeader(char a, char b, char c);
  int GetInputPriority() const { return m_input.priority; }
  void SetInputPriority(int v) { m_input.priority = v; }
  int GetInputMode() const { return m_input.mode; }
  void SetInputMode(int v);

  // ---- options
  DWORD GetOptions(DWORD mask) const { return m_option & mask; }
  void SetOptions(DWORD mask, int on) { SetBit(m_option, mask, on); }
  int IsCurLayer() const { return Bit(m_option, RO_OPT_CUR_LAYER); }
  void CurLayer(int on) { SetBit(m_option, RO_OPT_CUR_LAYER, on); }
  int IsLineStyleList() const { return Bit(m_option, RO_OPT_LINESTYLE_LIST); }
  void LineStyleList(int on) { SetBit(m_option, RO_OPT_LINESTYLE_LIST, on); }
  int IsRect1Cross() const { return Bit(m_option, RO_OPT_RECT1_CROSS); }
  void Rect1Cross(int on) { SetBit(m_option, RO_OPT_RECT1_CROSS, on); }

  // ---- group and loop picking
  int IsGroupPart() const { return Bit(m_group.flags, 0x1); }
  void GroupPart(int on) { SetBit(m_group.flags, 0x1, on); }
  int IsGroupSingleRect() const { return Bit(m_group.flags, 0x2); }
  void GroupSingleRect(int on) { SetBit(m_group.flags, 0x2, on); }
  int IsGroupXor() const { return Bit(m_group.flags, 0x10); }
  void GroupXor(int on) { SetBit(m_group.flags, 0x10, on); }
  int IsSchLoopManual() const { return Bit(m_group.flags, 0x10000); }
  void SchLoopManual(int on) { SetBit(m_group.flags, 0x10000, on); }
  int IsSchLoopTipContinue() const { return Bit(m_group.flags, 0x20000); }
  void SchLoopTipContinue(int on) { SetBit(m_group.flags, 0x20000, on); }
  int GetGroupAreaMode() const { return m_group.areaMode; }
  DWORD GetGroupFilter() const { return m_group.filter; }
  // A loop-search operation mode word: bit 0x1000 manual, 0x2000 tip continuation.
  DWORD InitLoopMode(DWORD mode) const;
  // What a loop search leaves behind: area mode, the two switches and the filter.
  void TermLoopMode(int areaMode, DWORD mode, DWORD filter);

  // ---- display options (DispSpaceRect, DispBkReverse and DisplayLinePitch
  // also pass the flag to the views at once)
  int IsDispMiniElem() const { return Bit(m_disp.flags, 0x1); }
  void DispMiniElem(int on, int bUpdate = 1);
  int IsDispSpaceRect() const { return Bit(m_disp.flags, 0x2); }
  void DispSpaceRect(int on);
  int IsDispBkReverse() const { return Bit(m_disp.flags, 0x4); }
  void DispBkReverse(int on);
  int IsDispFrame() const { return Bit(m_disp.flags, 0x8); }
  void DispFrame(int on) { SetBit(m_disp.flags, 0x8, on); }
  int IsDisplayLinePitch() const { return Bit(m_disp.flags, 0x10); }
  void DisplayLinePitch(int on);
  int IsDispViewResize() const { return Bit(m_disp.flags, 0x20); }
  void DispViewResize(int on) { SetBit(m_disp.flags, 0x20, on); }
  int IsZoomNoMoveToCenter() const { return Bit(m_disp.flags, 0x40); }
  void ZoomNoMoveToCenter(int on) { SetBit(m_disp.flags, 0x40, on); }
  int IsDispAttrPaperSize() const { return Bit(m_disp.flags, 0x80); }
  void DispAttrPaperSize(int on) { SetBit(m_disp.flags, 0x80, on); }
  int IsMonochro() const { return Bit(m_disp.flags, 0x100); }
  void Monochro(int on) { SetBit(m_disp.flags, 0x100, on); }
  int IsUserColor() const { return Bit(m_disp.flags, 0x200); }
  void UserColor(int on) { SetBit(m_disp.flags, 0x200, on); }
  int IsDisplayPenWidth() const { return Bit(m_disp.flags, 0x400); }
  void DisplayPenWidth(int on);
  int IsDetailPenWidth() const { return Bit(m_disp.flags, 0x800); }
  void DetailPenWidth(int on);
  int IsPenWidthInDots() const { return Bit(m_disp.flags, 0x1000); }
  void PenWidthInDots(int on);
  int IsDispSolidEndRound() const { return Bit(m_disp.flags, 0x2000); }
  void DispSolidEndRound(int on);
  int IsMaskListOnOff() const { return Bit(m_disp.flags, 0x4000); }
  void MaskListOnOff(int on) { SetBit(m_disp.flags, 0x4000, on); }

  // ---- layer previews
  int IsLayerPreviewDefault() const { return Bit(m_preview.flags, 0x1); }
  void LayerPreviewDefault(int on) { SetBit(m_preview.flags, 0x1, on); }
  int IsLayerPreviewStatusChangeByICon() const { return Bit(m_preview.flags, 0x2); }
  void LayerPreviewStatusChangeByICon(int on) { SetBit(m_preview.flags, 0x2, on); }
  int IsLayerPreviewOrgArea() const { return Bit(m_preview.flags, 0x4); }
  void LayerPreviewOrgArea(int on) { SetBit(m_preview.flags, 0x4, on); }
  int IsOverViewPreviewDefault() const { return Bit(m_preview.flags, 0x8); }
  void OverViewPreviewDefault(int on) { SetBit(m_preview.flags, 0x8, on); }
  POINT GetLayerPreviewMatrix() const { return POINT{m_preview.columns, m_preview.rows}; }
  void SetLayerPreviewMatrix(int columns, int rows);
  SIZE GetLayerPreviewCellSize() const { return SIZE{m_preview.cellWidth, m_preview.cellHeight}; }
  void SetLayerPreviewCellSize(int width, int height);

  // ---- interface
  int IsSingleBoot() const { return Bit(m_iface.flags, 0x1); }
  void SingleBoot(int on) { SetBit(m_iface.flags, 0x1, on); }
  int IsTitleFullPath() const { return Bit(m_iface.flags, 0x2); }
  void TitleFullPath(int on) { SetBit(m_iface.flags, 0x2, on); }
  int IsExport() const { return Bit(m_iface.flags, 0x4); }
  void Export(int on) { SetBit(m_iface.flags, 0x4, on); }
  int IsHistoryFullPath() const { return Bit(m_iface.flags, 0x8); }
  void HistoryFullPath(int on) { SetBit(m_iface.flags, 0x8, on); }
  int IsExpandDtb() const { return m_iface.expandDtb & 1; }
  void SetExpandDtb(int on) { m_iface.expandDtb = (m_iface.expandDtb & ~1) | (on ? 1 : 0); }
  int GetFileSelectType() const { return m_iface.fileSelectType; }
  void SetFileSelectType(int v) { m_iface.fileSelectType = v; }
  int GetFileHistryCount() const { return m_iface.fileHistory; }
  // Refused (0, nothing changes) outside 0-100.
  int SetFileHistryCount(int n);
  int GetFolderHistryCount() const { return m_iface.folderHistory; }
  // Refused (0, nothing changes) outside 0-50.
  int SetFolderHistryCount(int n);
  int IsSaveEnd() const { return m_iface.saveEnd; }
  void SaveEnd(int on) { m_iface.saveEnd = on ? 1 : 0; }
  DWORD GetFileDialogPreview() const { return m_fileDialogPreview; }
  void SetFileDialogPreview(DWORD v) { m_fileDialogPreview = v; }

  // ---- scripts, automatic angle, command box
  // Seconds a script may run without the program getting back to its event
  // loop ("ScriptTimeLimit", 1-3600); 0 when refused.
  static constexpr int kDefaultScriptTimeLimit = 10;
  static constexpr int kMaxScriptTimeLimit = 3600;
  int GetScriptTimeLimit() const { return m_scriptTimeLimit; }
  int SetScriptTimeLimit(int seconds);
  // The step of automatic angles in degrees as stored ("AutoAngle").
  double GetAutoAngle() const { return m_autoAngle; }
  void SetAutoAngle(double degrees) { m_autoAngle = degrees; }
  int GetCmdBoxControl() const { return m_cmdBoxControl; }
  void SetCmdBoxControl(int v) { m_cmdBoxControl = v; }

  // ---- control
  int IsCmdPropExitSave() const { return Bit(m_cmdProp, 0x1); }
  void CmdPropExitSave(int on) { SetBit(m_cmdProp, 0x1, on); }
  int IsEnableTenKey() const { return Bit(m_cmdProp, 0x2); }
  void EnableTenKey(int on) { SetBit(m_cmdProp, 0x2, on); }
  int IsCmdPropCompute() const { return Bit(m_cmdProp, 0x4); }
  void CmdPropCompute(int on) { SetBit(m_cmdProp, 0x4, on); }
  int IsAttrBarMenu() const { return Bit(m_cmdProp, 0x8); }
  void AttrBarMenu(int on) { SetBit(m_cmdProp, 0x8, on); }
  int IsAttrBarCombo() const { return Bit(m_cmdProp, 0x10); }
  void AttrBarCombo(int on) { SetBit(m_cmdProp, 0x10, on); }

  // ---- grid
  int IsGridStyleLine() const { return Bit(m_grid.flags, 0x1); }
  void GridStyle(int on) { SetBit(m_grid.flags, 0x1, on); }
  int GetGridPointStyle() const { return m_grid.pointStyle; }
  void SetGridPointStyle(int v) { m_grid.pointStyle = v; }
  int GetGridLineStyle() const { return m_grid.lineStyle; }
  void SetGridLineStyle(int v) { m_grid.lineStyle = v; }

  // ---- cursor, navigation, search
  int GetCursorType() const { return m_cursor.type; }
  void SetCursorType(int v);
  CString GetUserCursorPath() const { return CString(m_cursor.userPath); }
  // Refused (0) when the path does not fit its 260-byte field.
  int SetUserCursorPath(const char* path);
  COLORREF GetCursorColor(int index) const;
  void SetCursorColor(int index, COLORREF color);
  int GetSyncMarkColor() const { return m_cursor.syncMarkColor; }
  void SetSyncMarkColor(int index) { m_cursor.syncMarkColor = index; }
  // The cursor of the chosen type, made by the host on first use and kept.
  HCURSOR GetCursor() const;
  int IsNavigation() const { return Bit(m_serch.navigation, 0x8000); }
  void Navigation(int on) { SetBit(m_serch.navigation, 0x8000, on); }
  int IsNavigationTooltip() const { return Bit(m_serch.navigation, 0x1); }
  void NavigationTooltip(int on) { SetBit(m_serch.navigation, 0x1, on); }
  int IsNavigationTooltipDetail() const { return Bit(m_serch.navigation, 0x2); }
  void NavigationTooltipDetail(int on) { SetBit(m_serch.navigation, 0x2, on); }
  int IsNavigationPointNameAll() const { return Bit(m_serch.navigation, 0x10); }
  void NavigationPointNameAll(int on) { SetBit(m_serch.navigation, 0x10, on); }
  int IsNavigationLock() const { return Bit(m_serch.navigation, 0x100); }
  void NavigationLock(int on) { SetBit(m_serch.navigation, 0x100, on); }
  // 0 when the word has 0x8, else 2 when it has 0x4, else 1.
  int IsNavigationRelation() const;
  void NavigationRelation(int mode);
  void GetNavigationLockTime(int* first, int* second) const;
  // Each time is stored only when 0-60000; 0 when either was refused.
  int SetNavigationLockTime(int first, int second);
  int GetNavigationMarker(int marker) const;
  void SetNavigationMarker(int marker, int style);
  int IsEnableDispLayerCoordSnap() const { return Bit(m_serch.layerCoordSnap, 0x1); }
  void EnableDispLayerCoordSnap(int on) { SetBit(m_serch.layerCoordSnap, 0x1, on); }
  int GetSerchLimitDot() const { return m_serch.limitDot; }
  void SetSerchLimitDot(int v) { m_serch.limitDot = static_cast<WORD>(v); }
  int GetSerchCount() const { return m_serch.count; }
  void SetSerchCount(int v) { m_serch.count = static_cast<WORD>(v); }
  int GetSerchMarkerDot() const { return m_serch.markerDot; }
  void SetSerchMarkerDot(int v) { m_serch.markerDot = static_cast<WORD>(v); }
  int GetRasterNaviPixels() const { return m_serch2.rasterPixels; }
  void SetRasterNaviPixels(int v);
  int GetRasterNaviThreshold() const { return m_serch2.rasterThreshold; }
  void SetRasterNaviThreshold(int v);
  int GetRasterNaviType() const { return m_serch2.rasterType; }
  void SetRasterNaviType(int v);

  // ---- point modes
  int GetPointModeCount() const { return static_cast<int>(m_pointModes.size()); }
  // 1 with a copy of the mode; with no modes the default "Free" and 0; an
  // index outside a non-empty list throws CInvalidArgException*.
  int GetPointMode(int index, PointMode* mode) const;
  // Entry index of the list itself; null for an index outside it.
  PointMode* rGetPointMode(int index) {
    return index >= 0 && index < GetPointModeCount() ? &m_pointModes[static_cast<size_t>(index)] : nullptr;
  }
  // Replaces entry index, growing the list past its end; a negative index appends.
  int SetPointMode(int index, const PointMode* mode);
  int AddPointMode(const PointMode* mode);
  int DelPointMode(int index);
  // Entries 1-7 take the first entry's key.
  static void InitPointMode(PointMode* mode);
  static void DefaultPointMode(PointMode* mode);
  int GetSelectIndex() const { return m_selectIndex; }
  void SetSelectIndex(int index);

  // ---- colours
  void GetColorInfo(ColorInfo* info) const;
  void SetColorInfo(const ColorInfo* info);
  int GetUserColor(int entry) const;
  void SetUserColor(int entry, int paletteIndex);
  int GetColorNameCount() const { return static_cast<int>(m_colorNames.size()); }
  // The name of entry index (null outside) and its colour.
  const char* GetColorName(int index, COLORREF* color) const;
  const char* GetColorName(COLORREF color) const;
  const RoColorName* FindUserColorName(COLORREF color) const;
  // -1 deletes all names, else entry index.
  void DelColorName(int index);
  // Stores a name: replaces entry index when it exists, else appends.
  void SetColorName(COLORREF color, const char* name, int index);
  // Sorts the names by colour so that lookups search by halves.
  void ModifyUserColorName();
  void GetInfoBoxStyle(InfoBoxStyle* style) const;
  void SetInfoBoxStyle(const InfoBoxStyle* style);

  // ---- phrases and ten-key pad
  int GetUserWordCount() const { return static_cast<int>(m_userWords.size()); }
  // "label\ntext" gives both parts; a phrase without a line feed is all text.
  int GetUserWord(int index, CString* label, CString* text) const;
  void SetUserWords(const CStringArray& words);
  int GetTenkeySign(CStringArray* signs, CStringArray* captions) const;
  void SetTenkeySign(const CStringArray& signs, const CStringArray& captions);

  // ---- special-character tables (676 bytes each) and the chosen one
  typedef SpecalCharTable<32> SpecalCharTbl;
  int GetSpecalCharCount() const { return static_cast<int>(m_specalChars.size()); }
  // Null outside the list.
  const SpecalChar* GetSpecalChar(int index) const;
  // Replaces table index (appends for a negative index or one past the end);
  // at most 32 entries are taken. The index written, -1 without a table.
  int SetSpecalChar(int index, const SpecalChar* table);
  int GetSpecalCharIndex() const { return m_specalCharIndex; }
  void SetSpecalCharIndex(int index) { m_specalCharIndex = index; }

  // ---- the user's line-style table (replaces a loaded drawing's when not empty)
  const CRoLineStyleCtrl& GetLineStyleCtrl() const { return m_lineStyle; }
  void SetLineStyleCtrl(const CRoLineStyleCtrl& table) { m_lineStyle = table; }

  // ---- the display pen-width table, stored whole as "DspPenWidth"
  static constexpr int kDspPenWidthCount = 16;
  // Copies the 16 entries out; 0 for a null target.
  int GetDspPenWidthTbl(DspPenWidth* table) const;
  // Passes the table to the views and stores it when they take it; 0 when they refuse it.
  int SetDspPenWidthTbl(const DspPenWidth* table);

  // ---- user line styles
  CRoUserLineStyleLists& GetUserLineStyleLists() { return m_lineStyleLists; }
  const CRoUserLineStyleLists& GetUserLineStyleLists() const { return m_lineStyleLists; }

  // ---- the printer record, stored byte for byte as "PrinterInfo"
  static constexpr int kPrinterInfoSize = 356;
  int HasPrinterRecord() const { return m_printer.size() == kPrinterInfoSize; }
  // 0 when no record is stored.
  int GetPrinterRecord(void* record) const;
  void SetPrinterRecord(const void* record);
  // The user's printer settings with device handles, which the copy shares:
  // a stored record (the defaults when it is damaged) gets new handles for its
  // printer, else the default printer's, first.
  void GetPrinterInfo(PrinterInfo* info);
  // Replaces them; the record's handles are taken over.
  void SetPrinterInfo(const PrinterInfo* info);
  // Rebuilds the stored record's handles and raises its margins to the printer's.
  void ModifyPrinterHandle();

  // ---- the display (seams until views and host exist)
  // Applies the display settings to every open drawing and redraws.
  void UpdateDisp();
  // Asks the host's toolbar object to update the main frame.
  void ModifyFrame();
  // Applies the display settings to a freshly loaded drawing.
  void InitFig(void* fig, int view);

  // Member-by-member equality (the cached cursor aside).
  bool operator==(const CRoUserProperty& other) const;

 private:
  static int Bit(DWORD word, DWORD mask) { return (word & mask) ? 1 : 0; }
  static void SetBit(DWORD& word, DWORD mask, int on) { word = on ? (word | mask) : (word & ~mask); }
  void DropCursor();

  DWORD m_option = 0;
  DispParam m_disp{};
  LayerPreviewParam m_preview{};
  DlgInputParam m_dlg{};
  InputBarParam m_input{};
  SerchParam m_serch{};
  SerchParam2 m_serch2{};
  DWORD m_cmdProp = 0;
  ColorInfo m_colorInfo{};
  int32_t m_userColor[16]{};
  InfoBoxStyle m_infoBox{};
  CursorParam m_cursor{};
  GridParam m_grid{};
  GroupParam m_group{};
  InterfaceParam m_iface{};
  DWORD m_fileDialogPreview = 1;
  int m_scriptTimeLimit = kDefaultScriptTimeLimit;
  double m_autoAngle = 15.0;
  int m_cmdBoxControl = 0;
  std::vector<PointMode> m_pointModes;
  int m_selectIndex = 0;
  std::vector<RoColorName> m_colorNames;
  bool m_colorNamesSorted = false;
  std::vector<CString> m_userWords;
  std::vector<CString> m_tenkeySigns;
  std::vector<CString> m_tenkeyCaptions;
  CRoUserLineStyleLists m_lineStyleLists;
  std::vector<SpecalCharTbl> m_specalChars;
  int m_specalCharIndex = 0;
  CRoLineStyleCtrl m_lineStyle;
  DspPenWidth m_dspPenWidth[kDspPenWidthCount] = {
      {1, 1, 0.2}, {2, 1, 0.4}, {3, 1, 0.8}, {4, 0, 1.0}, {5, 1, 1.0}, {6, 0, 0.0},  {7, 0, 0.0},  {8, 0, 0.0},
      {9, 0, 0.0}, {10, 0, 0.0}, {11, 0, 0.0}, {12, 0, 0.0}, {13, 0, 0.0}, {14, 0, 0.0}, {15, 0, 0.0}, {16, 0, 0.0},
  };
  std::string m_printer;
  // The record's handles were made in this process (a read record's are stale).
  bool m_printerLive = false;
  BOOL m_bModified = FALSE;
  // The cached cursor: owned by one object; copies start without one and an
  // assignment drops it.
  struct CursorCache {
    HCURSOR h = nullptr;
    CursorCache() = default;
    CursorCache(const CursorCache&) {}
    CursorCache& operator=(const CursorCache&) {
      Drop();
      return *this;
    }
    ~CursorCache() { Drop(); }
    void Drop();
  };
  mutable CursorCache m_cursorCache;
};

// The process-wide user settings, created on first use: "Default.UPF" beside
// the manager library when present, then the registry.
CRoUserProperty* roGetUserProperty();
