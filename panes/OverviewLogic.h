// The overview's bookkeeping apart from its windows: view presets and
// overview entries per drawing and record store, stepping between presets,
// forgetting drawings, preset names, and the geometry of the frame drag
// (hit test, moving, corner drag with flip and kept aspect ratio).
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "win/wintypes.h"

struct OvPresetInfo {
  DRect area{};   // preset: the area asked for; entry: the overview's own area
  DRect shown{};  // preset: what the main view showed when last recorded or applied
  HWND hWnd = nullptr;
  int nFig = -1;
  int nStore = -1;
  int nSequence = 0;  // preset: sequence when recorded; entry: its current preset index
  HBITMAP hThumb = nullptr;
};

class COverviewPresets {
 public:
  // Makes the entry and the default preset of a drawing and store when
  // missing: the drawing's area widened by 10 % (entry) or 5 % (preset) on
  // every side. A new preset becomes current. Gives the entry's index.
  int EnsureFor(int nFig, int nStore, const DRect& figArea, HWND hActiveView);
  int FindEntry(int nFig, int nStore) const;
  // Records the active view's area: appended (index -1, becomes current) or
  // written into the preset at index. The index written, -1 when out of range.
  int Record(int index, const DRect& area, int nFig, int nStore, HWND hWnd);
  // Removes the preset; later remembered indexes move down. 0 when out of range.
  int Delete(int index);
  // The preset after (or before) the current one, wrapping; -1 without presets.
  int Next() const;
  int Previous() const;
  // Forgets every preset and entry of the drawing (and store, when not -1).
  void RemoveFig(int nFig, int nStore = -1);

  // The preset list's context menu: delete only a preset that is not the
  // current one while another preset has its drawing and store; replace only
  // while the current preset has the item's drawing and store.
  int CanDelete(int index) const;
  int CanReplace(int index) const;

  int GetCount() const { return static_cast<int>(m_presets.size()); }
  OvPresetInfo* GetPreset(int index);
  OvPresetInfo* GetEntry(int index);
  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  int GetCurrent() const { return m_nCurrent; }
  void SetCurrent(int index) { m_nCurrent = index; }
  const std::vector<OvPresetInfo>& Presets() const { return m_presets; }

  static DRect Widen(const DRect& area, double ratio);

 private:
  std::vector<OvPresetInfo> m_presets;
  std::vector<OvPresetInfo> m_entries;
  int m_nCurrent = -1;
  int m_nSequence = 0;
};

// Hit code of a point against the frame: 1 lower left, 2 lower right, 3 upper
// left, 4 upper right (within tolerance, tested in that order), 0 strictly
// inside, -1 outside.
int OverviewHitTest(const DRect& frame, const DPoint& p, double tolerance);
// The frame dragged from start by travel: moved as a whole (hit 0) or by one
// corner (1-4) with the opposite corner fixed, keeping the aspect ratio of
// start (the relatively longer side is shortened on the dragged corner's
// side). Gives the hit code of the corner now dragged (mirrored once the
// pointer crossed the opposite edge).
int OverviewDragFrame(const DRect& start, int hit, const DPoint& travel, DRect* out);
// "%2d " with index + 1, the title (without a trailing " *") or "無題 %d"
// with the drawing number + 1, a blank and the store's label ("用紙" for the
// standard store 0, the name's part after the last "::", or "Db:%d"); the
// long form adds the area with three decimals.
CString OverviewPresetName(int index, const char* title, int nFig, int nStore, const char* storeName,
                           const DRect* area);
