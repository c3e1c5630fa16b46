// What the snap bar does to the point modes apart from its window: the two
// point modes it relies on ("自動点", "自由点"), the search-mode word of the
// held modifier keys, the buttons' clicks and their enabled and checked states.
#pragma once

#include <cstdint>

class CRoNavi;
class CRoUserProperty;
struct PointMode;

// Buttons of the snap bar.
enum {
  ID_SNAP_FREE = 32774,
  ID_SNAP_RASTER = 32775,
  ID_SNAP_CENTER = 32776,
  ID_SNAP_MIDDLE = 32777,
  ID_SNAP_QUADRANT = 32778,
  ID_SNAP_END = 32779,
  ID_SNAP_CROSS = 32780,
  ID_SNAP_SEPARATOR = 32781,
  ID_SNAP_NAVIGATION = 32782,
  ID_SNAP_GRID = 32783,
  ID_SNAP_ELEMENT = 32784,
};

// Search-mode bits switched by the bar.
constexpr uint32_t SNAPBIT_CENTER = 0x8;
constexpr uint32_t SNAPBIT_ELEMENT = 0x10;
constexpr uint32_t SNAPBIT_QUADRANT = 0x20;
constexpr uint32_t SNAPBIT_MIDDLE = 0x40;
constexpr uint32_t SNAPBIT_END = 0x80;
constexpr uint32_t SNAPBIT_CROSS = 0x100;
constexpr uint32_t SNAPBIT_RASTER = 0x1000;

constexpr uint32_t kSnapWordAuto = 2011;  // 0x7DB
constexpr uint32_t kSnapWordFree = 1041;  // 0x411

class CViewerSnapBarHost {
 public:
  virtual ~CViewerSnapBarHost() = default;
  virtual CRoUserProperty* GetUserProperty() = 0;
  // The running drawing command's navigation, or null.
  virtual CRoNavi* GetNavi() = 0;
  // Shift 1, Ctrl 2, Alt 4.
  virtual int GetModifiers() = 0;
  virtual int HasActiveDrawing() = 0;
  // The grid display of the active drawing (display flag 0x4).
  virtual int IsGridShown() = 0;
  virtual void ShowGrid(int on) = 0;
  // The snap kinds' buttons 32775-32783 enabled or disabled at once.
  virtual void EnableSnapKinds(int on) = 0;
  // The active view takes the focus and the command manager hears eventChangedSnapMode.
  virtual void SnapModeChanged() = 0;
};

struct SnapButtonState {
  int enabled;
  int checked;
};

class CViewerSnapBarLogic {
 public:
  explicit CViewerSnapBarLogic(CViewerSnapBarHost* host);

  // Finds or adds the two point modes; once per process takes the element
  // switch from the selected mode.
  void EnsurePointModes();
  // The search-mode word for the held modifiers. With forUpdate, the
  // navigation's own mode counts only while its target includes points.
  uint32_t GetCurrentWord(int forUpdate = 0);
  // A click that left the button pressed or released; enabled tells whether
  // the element button was enabled.
  void OnButtonClick(int id, int pressed, int enabled = 1);
  // The button's state as the bar's update gives it (may write the element
  // bit back, as the navigation's target asks).
  SnapButtonState Update(int id);

  int GetAutoIndex() const { return m_nAuto; }
  int GetFreeIndex() const { return m_nFree; }
  int GetElementSwitch() const { return m_bElement; }
  // The button's search bit, 0 for the others.
  static uint32_t BitOf(int id);
  // Lets a test read the selected mode's element bit again.
  static void ResetProcessOnce();

 private:
  int IsFreeSelected();
  int ModeIndexByName(const char* name) const;
  void WriteCurrentWord(uint32_t word);

  CViewerSnapBarHost* m_pHost;
  int m_nAuto = -1;
  int m_nFree = -1;
  int m_bElement = 1;
};
