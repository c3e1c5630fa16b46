// Partial drawings: the part definitions of a drawing opened as record stores
// of the same drawing, named "Pellis::" and the definition's node name, which
// the user switches to through the tabs of the drawing window.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "win/wintypes.h"

class CRoFig;

namespace pellis_partial {

constexpr const char* kStorePrefix = "Pellis::";
constexpr const char* kSaveOrgSize = "Pellis::SaveOrgSize";
constexpr const char* kNodeLocateData = "Pellis::NodeLocateData";
constexpr DWORD kCondNoRecog = 0x1;
constexpr DWORD kCondWork = 0x100;
constexpr DWORD kCondHidden = 0x200;
constexpr int kInactiveColor = 65540;

#pragma pack(push, 1)
// "Pellis::SaveOrgSize" on the standard store.
struct SaveOrgSize {
  int32_t numerator;
  int32_t denominator;
  double scale;
  double tipSize;
  double tipWidth;
  double tipHeight;
};
#pragma pack(pop)
static_assert(sizeof(SaveOrgSize) == 40, "stored as 40 bytes");

// 1 when the name begins with "Pellis::".
int IsPartialName(const char* lpszName);
// The tab caption of a store; empty when the store gets no tab.
CString GetTabCaption(CRoFig* pFig, int nDtbNo);
// The store's extent widened by 0.01 of its size on every side; 0 when it has none.
int GetStoreArea(CRoFig* pFig, int nDtbNo, DRect* pArea);
// Sets the drawing's scale and tip sizes for the store from the saved sizes
// and the placement of its part.
void ApplyStoreScale(CRoFig* pFig, int nDtbNo);
// Store condition and colour: shown and recognised, or shown in the inactive colour.
void SetStoreActiveLook(CRoFig* pFig, int nDtbNo, int bActive);
// The look of a tab's store: the selected one shown in its own colours, the
// others hidden and not recognised.
void SetStoreTabLook(CRoFig* pFig, int nDtbNo, int bSelected);

// The tab bars of the drawing windows (defined with the bar).
// Selects the store's tab in the bar of the active drawing window that shows the drawing.
void SelectTabInActiveBar(CRoFig* pFig, int nDtbNo);
// Brings the first bar that shows the drawing up to date, keeping its selection; 1 when one did.
int RefreshFirstBar(CRoFig* pFig);
// Fills every bar that shows the drawing anew; 1 when one did.
int RefillBars(CRoFig* pFig);
void DeleteTabInBars(CRoFig* pFig, int nDtbNo);
void AddTabInBars(CRoFig* pFig, int nDtbNo);

}  // namespace pellis_partial
