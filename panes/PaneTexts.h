// Texts the panes show, kept in code page 932 for the widget sources, which
// are compiled with UTF-8 literals for Qt's headers.
#pragma once

enum PaneTextId {
  PANETEXT_LAYERBAR,         // the layer bar's caption
  PANETEXT_LAYER_SETTINGS,   // 34012
  PANETEXT_INACTIVE_COLOUR,  // the colouring submenu
  PANETEXT_SNAPBAR,          // the snap bar's caption
  PANETEXT_GRID,             // the grid button's tip without a drawing
  PANETEXT_OVERVIEW,         // the overview's caption
  PANETEXT_OV_RECORD,        // 34034
  PANETEXT_OV_SELECT,        // 34035
  PANETEXT_OV_SYNC,          // 34036
  PANETEXT_SNAP_FREE,
  PANETEXT_SNAP_RASTER,
  PANETEXT_SNAP_CENTER,
  PANETEXT_SNAP_MIDDLE,
  PANETEXT_SNAP_QUADRANT,
  PANETEXT_SNAP_END,
  PANETEXT_SNAP_CROSS,
  PANETEXT_SNAP_ELEMENT,  // "%s" takes On or Off
  PANETEXT_SNAP_NAVIGATION,
  PANETEXT_SNAP_GRID,
  PANETEXT_OV_DELETE,   // 32820
  PANETEXT_OV_REPLACE,  // 32821
  PANETEXT_OV_ADD,      // 32822
  PANETEXT_OV_RECORD_PROMPT,  // 35001, the status prompt of 32810
  PANETEXT_OV_PRESET_PROMPT,  // 35002, of 32812
  PANETEXT_OV_SYNC_PROMPT,    // 35003, of 32814
  PANETEXT_COUNT
};

const char* RoPaneText(int id);
