// What the layer bar and its popup do to a drawing's layer table, apart from
// their windows: state stepping, the filtering layers' states, the active
// layer and filter, print flags, non-active-layer colouring, and which of
// these changes need the views redrawn. The windows supply a host that
// redraws, refreshes the neighbouring panes and tells the running command.
#pragma once

#include <cstdint>

#include "afx/afxstr.h"

class CRoLayer;
class CRoLayerCtrl;
class CRoLineStyleCtrl;

// Layer states of the layer table.
enum { LAYERSTATE_HIDDEN = 0, LAYERSTATE_DISPLAYED = 1, LAYERSTATE_REFERENCED = 2 };

// Popup menu of a layer entry.
enum {
  ID_LAYERPOPUP_REFER = 32784,
  ID_LAYERPOPUP_DISP = 32785,
  ID_LAYERPOPUP_HIDE = 32786,
  ID_LAYERPOPUP_PRINT = 32787,
  ID_LAYERPOPUP_ALLREFER = 32788,
  ID_LAYERPOPUP_ALLDISP = 32789,
  ID_LAYERPOPUP_ALLHIDE = 32790,
  ID_LAYERPOPUP_CLOSE = 32791,
  ID_LAYERPOPUP_COLOR_NONE = 32792,
  ID_LAYERPOPUP_COLOR_DISP = 32793,
  ID_LAYERPOPUP_COLOR_REFER = 32794,
  ID_LAYERPOPUP_ONCEREDRAW = 32798,
};

// The popup menu of a layer entry in its order: an id of 0 is a separator,
// submenu 1 puts the item into the colouring submenu "非ｱｸﾃｨﾌﾞﾚｲﾔ色表示(&L)".
struct RoLayerMenuItem {
  int id;
  const char* text;
  int submenu;
};
const RoLayerMenuItem* RoLayerPopupMenu(int* count);

// The drawing side of the bar: its layer table and display flags, and what
// a change makes the bar ask of the views and panes.
class CRoLayerBarHost {
 public:
  virtual ~CRoLayerBarHost() = default;
  virtual CRoLayerCtrl* GetLayerCtrl() = 0;
  // The display settings' flags (non-active colouring in bits 0x30).
  virtual uint32_t GetDrawFlags() = 0;
  virtual void SetDrawFlags(uint32_t flags) = 0;
  // Redraws all views of the drawing.
  virtual void RedrawViews() = 0;
  // Pane refreshes through the command manager: the layer pane's states
  // (2, 0), the layer pane's list (2, 8), the overview (7, 8).
  virtual void NotifyPane(int type, int kind) = 0;
  // eventChangedLayer to the running command.
  virtual void ChangedLayer() = 0;
};

class CRoLayerBarLogic {
 public:
  explicit CRoLayerBarLogic(CRoLayerBarHost* host) : m_pHost(host) {}

  // hidden -> displayed -> referenced -> hidden.
  static int NextState(int state);
  // Layer states up to this count are coloured as non-active layers: 1 with
  // displayed-layer colouring (0x10), 2 with displayed and referenced (0x20),
  // -1 without colouring.
  static int ColouredUpTo(uint32_t drawFlags);
  // A state set from the menu or a modifier counts as a view change when the
  // layer was hidden (to referenced or displayed) or was not (to hidden).
  static int StateChangeCounts(int oldState, int newState);
  // A step by the state icon needs a redraw except when a displayed layer
  // becomes referenced without displayed-layer colouring.
  static int IconStepNeedsRedraw(int oldState, int newState, uint32_t drawFlags);
  // "(nx/dx : ny/dy)" for separate X and Y scales, else "(nx/dx)".
  static CString ScaleText(const CRoLayer& layer);

  // Every filtering layer takes the state; 1 when any changed.
  int SetAllStates(int state);
  // 1 when the views must be redrawn.
  int SetActiveLayer(int number);
  // Steps the active filter, wrapping; 1 when it changed (then the views are
  // redrawn and the overview refreshed). The layer pane refills either way;
  // a changed active layer is announced.
  int StepFilter(int reverse);
  // Steps the active layer among the filtering layers, wrapping; 1 when it changed.
  int StepLayer(int reverse);
  // The layer button's click with Ctrl (hidden), Shift (referenced) or Alt
  // (displayed) held: every filtering layer takes that state.
  int ModifierClick(int ctrl, int shift, int alt);
  // Applies the bar's changes: counts and filtering set, views, layer pane, overview.
  void ApplyChanges();

 private:
  CRoLayerBarHost* m_pHost;
};

// The layer list of the popup while it is open: state changes by icon, by
// the right button and by the menu, applied at once or kept pending until
// the list closes or apply-immediately is switched on.
class CRoLayerPopupLogic {
 public:
  CRoLayerPopupLogic(CRoLayerBarHost* host, int applyImmediately) : m_pHost(host), m_bApply(applyImmediately) {}

  void Open() { m_bPending = m_bChanged = 0; }
  // A left click on the state icon of the filtering layer at index.
  void ClickStateIcon(int index);
  // Right button released on an entry with a modifier: Ctrl hides, Shift
  // references, Alt displays. 0 without a modifier (the menu opens instead).
  int RightClick(int index, int ctrl, int shift, int alt);
  // Middle button released: all filtering layers hidden, referenced or displayed.
  void MiddleClick(int ctrl, int shift, int alt);
  // A menu item chosen for the entry at index; 1 when the popup should close.
  int DoMenu(int id, int index);
  // The popup closes: pending changes are applied and the layer pane refreshed.
  void Close();
  // Check marks of the menu for the entry at index.
  int IsMenuChecked(int id, int index) const;

  int IsApplyImmediately() const { return m_bApply; }
  int IsPending() const { return m_bPending; }
  int IsChanged() const { return m_bChanged; }

 private:
  CRoLayer* Entry(int index) const;
  // A change that may need a redraw: at once or pending.
  void Changed(int needsRedraw);
  void ApplyPending();
  int SetAll(int state);

  CRoLayerBarHost* m_pHost;
  int m_bApply;
  int m_bPending = 0;
  int m_bChanged = 0;
};

// The tool tip of the filter (100), layer (102) or settings (104) button;
// empty without a layer table or active entry. The line styles name a layer's
// rule style (none: the name stays empty).
CString RoLayerBarTip(CRoLayerCtrl* ctrl, const CRoLineStyleCtrl* styles, int id);

// "OnceRedraw" under the user settings' "LayerBar" key: 1 when missing,
// unless the settings root already holds "Version" (an earlier installation).
int RoReadLayerBarOnceRedraw();
void RoWriteLayerBarOnceRedraw(int on);
