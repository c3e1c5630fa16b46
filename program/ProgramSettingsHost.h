// What the user settings ask of the program: their display settings applied
// to the open drawings and to each drawing loaded, the main frame brought up
// to date, the cursor types as the window layer's cursors and the screens'
// union, the recent-file list emptied and limited. The application installs
// one for its life.
#pragma once

#include <functional>

#include "settings/RoSettingsHost.h"

class CBraskRecentFileList;
class CRoFig;

class CProgramSettingsHost : public RoSettingsHost {
 public:
  // modifyFrame: how the main frame takes the settings (none: nothing);
  // recentList: the application's recent-file list when it has one.
  explicit CProgramSettingsHost(std::function<void(const CRoUserProperty&)> modifyFrame = {},
                                std::function<CBraskRecentFileList*()> recentList = {})
      : m_modifyFrame(std::move(modifyFrame)), m_recentList(std::move(recentList)) {}

  // The views take a display value at once and the open drawings are drawn again.
  void DisplayChanged(Value value, int x) override;
  // The views take every display value of the settings (and their pen-width
  // table when one is stored); the program does this once at start.
  static void ApplyDisplay(const CRoUserProperty& user);
  void UpdateDisp(const CRoUserProperty& user) override;
  void ModifyFrame(const CRoUserProperty& user) override;
  void InitFig(const CRoUserProperty& user, void* fig, int view) override;
  // 0 arrow (null: the window's own arrow), 1 small cross, 2 large cross,
  // 3 the user's cursor file (the arrow when it cannot be read), 4 pencil.
  HCURSOR LoadCursor(int type, const char* userPath) override;
  void DestroyCursor(HCURSOR cursor) override;
  int GetVirtualArea(RECT* rect) override;
  void ClearRecent(bool folders) override;
  void SetRecentLimits(int files, int folders) override;

  // The drawing takes the user's colours (unless it uses its own pens and
  // colours or the user-colour mode is off: then its saved colours) and the
  // frame display.
  static void ApplyTo(const CRoUserProperty& user, CRoFig* fig);

 private:
  CBraskRecentFileList* RecentList() const { return m_recentList ? m_recentList() : nullptr; }

  std::function<void(const CRoUserProperty&)> m_modifyFrame;
  std::function<CBraskRecentFileList*()> m_recentList;
};
