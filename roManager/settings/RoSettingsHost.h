// What the settings ask of the views and the host program. The program
// installs its implementation (drawings' display settings and redraws, main
// frame, cursors, screens, its recent-file list); without one the default does nothing and the
// settings only store.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoUserProperty;

class RoSettingsHost {
 public:
  // The display values a setter passes on at once.
  enum Value {
    kTipDot,
    kPointDot,
    kCharMinDot,
    kOrgStyle,
    kMiniElem,
    kDisplayPenWidth,
    kDetailPenWidth,
    kPenWidthInDots,
    kSolidEndRound,
    kRasterNaviPixels,
    kRasterNaviThreshold,
    kRasterNaviType,
    kSpaceRect,
    kBkReverse,
    kLinePitch,
  };

  virtual ~RoSettingsHost() = default;
  virtual void DisplayChanged(Value, int) {}
  // Applies the settings to every open drawing and redraws its views.
  virtual void UpdateDisp(const CRoUserProperty&) {}
  // Lets the host's toolbar object update the main frame.
  virtual void ModifyFrame(const CRoUserProperty&) {}
  // Applies the display settings to a freshly loaded drawing.
  virtual void InitFig(const CRoUserProperty&, void* fig, int view) {}
  // The cursor of a cursor type (0 arrow, 1 small cross, 2 large cross,
  // 3 the user's cursor file, 4 pencil); the settings destroy it.
  virtual HCURSOR LoadCursor(int type, const char* userPath) { return nullptr; }
  virtual void DestroyCursor(HCURSOR) {}
  // A cursor showing text beside the base cursor (text drawing belongs to the window layer).
  virtual HCURSOR CreateTextCursor(HICON base, const char* text, DWORD flags, int x, int y, COLORREF textColor,
                                   COLORREF backColor) {
    return nullptr;
  }
  // The rectangle of the virtual screen; 0 when unknown.
  virtual int GetVirtualArea(RECT* rect) { return 0; }
  // The text of a dialog control; 0 when there is no such control.
  virtual int GetDlgItemText(HWND, int, CString*) { return 0; }
  // Empties the program's recent files (folders false) or recent folders
  // (folders true) and writes the list out.
  virtual void ClearRecent(bool folders) {}
  // The number of files and of folders the program's recent list keeps.
  virtual void SetRecentLimits(int files, int folders) {}

  // The installed implementation (the inert default when none is).
  static RoSettingsHost& Get();
  // Installs host (null: the default); the caller keeps it alive.
  static void Install(RoSettingsHost* host);
};
