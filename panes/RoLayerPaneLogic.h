// The layer pane's rules without its window: state stepping, print flags,
// the colouring of non-active layers, the commands over the filtering layers
// and what each change needs redrawn, the row texts and tips, the previews.
// Texts are code page 932.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoFig;
class CRoLayer;
class CRoLayerCtrl;

// Commands of the pane's tool bar and menus.
#define ID_LAYERBOX_REFERENCE 32784
#define ID_LAYERBOX_DISPLAY 32785
#define ID_LAYERBOX_HIDE 32786
#define ID_LAYERBOX_PRINT 32787
#define ID_LAYERBOX_ALL_REFERENCE 32788
#define ID_LAYERBOX_ALL_DISPLAY 32789
#define ID_LAYERBOX_ALL_HIDE 32790
#define ID_LAYERBOX_COLOR_NONE 32792
#define ID_LAYERBOX_COLOR_DISPLAYED 32793
#define ID_LAYERBOX_COLOR_REFERENCED 32794
#define ID_LAYERBOX_VIEW_LIST 32800
#define ID_LAYERBOX_VIEW_IMAGE 32801
#define ID_LAYERBOX_IMAGE_LIST 32804
#define ID_LAYERBOX_SETTINGS 32805
#define ID_LAYERBOX_RESTORE 32806
// Menus and controls.
#define IDR_LAYERBOX_MENU_NONE 6002
#define IDR_LAYERBOX_MENU_ROW 6003
#define IDR_LAYERBOX_TOOLBAR 8010
#define IDC_LAYERBOX_LIST 100
#define IDC_LAYERBOX_FILTER 102

// The colouring of non-active layers: bits 0x30 of the display flags.
#define LAYER_COLORING_MASK 0x30u
#define LAYER_COLORING_DISPLAYED 0x10u
#define LAYER_COLORING_REFERENCED 0x20u

// The named extra data holding the layer table as the drawing was loaded.
#define LAYERBOX_LOADED_TABLE "Dravelin::CRoLayerCtrl"

namespace layerbox {

// Layer states: 0 hidden, 1 displayed, 2 referenced.
// A state icon's click: hidden -> displayed -> referenced -> hidden.
int NextCondition(int condition);
// The state image: 1 hidden, 2 displayed, 3 referenced.
int StateImage(int condition);

// "%d/%d", or "%d/%d : %d/%d" for separate X and Y scales.
CString ScaleText(const CRoLayer& layer);
// The row's info tip, cut to cchMax bytes with its terminator (none when 0).
CString InfoTip(const CRoLayer& layer, int cchMax);

// What a change needs afterwards.
struct Effects {
  bool handled = false;
  bool rowStates = false;        // every row's state image brought up to date
  bool repaintAll = false;       // the whole pane repainted
  bool redrawViews = false;      // the views' images reset and the views redrawn
  bool refreshLayerBar = false;  // the layer bar told (pane 8, action 8)
  bool changedLayer = false;     // the running commands told (eventChangedLayer)
};

// The colouring bits of the drawing's display settings, and setting them.
UINT GetColoring(const CRoFig* pFig);
void SetColoring(CRoFig* pFig, UINT bits);

// The state and colouring commands (32784-32794) over the filtering layers;
// the row commands act on the selected layer only (none: nothing).
Effects ApplyCommand(CRoFig* pFig, UINT nID, int selectedLayerNo);
// A click on a layer's state icon.
Effects StepLayerState(CRoFig* pFig, int layerNo);
// A row selected: its layer becomes active.
Effects SelectLayer(CRoFig* pFig, int layerNo);
// A filter chosen.
Effects ChooseFilter(CRoFig* pFig, int filterIndex);

// The check mark of a menu or tool-bar command: 1 checked, 0 not, -1 no check.
int MenuCheck(const CRoFig* pFig, UINT nID, int selectedLayerNo, bool imageView);

// Restores the layer table from "Dravelin::CRoLayerCtrl". A missing or
// damaged entry leaves the table as it is (0); 1 when it was restored.
int RestoreLoadedTable(CRoFig* pFig);

// The views' images reset and the views redrawn.
void RedrawViews(CRoFig* pFig);

// One preview picture, rows from the top.
struct Preview {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
};

// The previews of the filtering layers in order, drawn through a preview view
// that is added to the drawing's views for the run and removed after it.
// Layers without records share one picture. The colouring is off meanwhile.
std::vector<Preview> BuildPreviews(CRoFig* pFig, int cellWidth, int cellHeight, bool currentArea);
// The previews of the drawing's filters in order, each drawn with that filter
// active (a filter without layers shows the paper alone).
std::vector<Preview> BuildFilterPreviews(CRoFig* pFig, int cellWidth, int cellHeight, bool currentArea);

}  // namespace layerbox
