// Resource ids of the panes plug-in and its string look-up.
#pragma once

#include "afx/afxstr.h"
#include "win/winres.h"
#include "win/wintypes.h"

// The application's name, menu caption and description.
#define IDS_PELLIS_APP 1005
// Pane captions, in the order of the pane table.
#define IDS_PANE_OVERVIEW 16101
#define IDS_PANE_PROPERTY 16102
#define IDS_PANE_LAYER 16103
#define IDS_PANE_INFORMATION 16104
#define IDS_PANE_LAYERBAR 16105
#define IDS_PANE_SNAPBAR 16106
#define IDS_PANE_ELEMMASK 16107
// The information pane's context menu (menu 8004 is also its size submenu's caption).
#define IDR_INFOBOX_MENU 8004
#define ID_INFOBOX_COPY 57634
#define ID_INFOBOX_SELECT_ALL 57642
#define ID_INFOBOX_CLEAR_ALL 57633
// The property pane's context menu: texts of the font sizes 4 down to 0, the
// group and list options, floating fit and the question before releasing
// hidden items.
#define IDS_PROPBOX_SIZE_LARGEST 36002
#define IDS_PROPBOX_GROUP_MENU 35025
#define IDS_PROPBOX_GROUP_BUTTONS 35026
#define IDS_PROPBOX_GROUP_LEFT_CLOSE 35027
#define IDS_PROPBOX_GROUP_RIGHT_CLOSE 35028
#define IDS_PROPBOX_LIST_MENU 35029
#define IDS_PROPBOX_LIST_OPEN 35030
#define IDS_PROPBOX_FLOATING_FIT 35024
#define IDS_PROPBOX_RELEASE_ASK 35004
// The property grid edit box's menu item that opens the ten-key pad.
#define IDS_PROPGRID_TENKEY 36001

// Bitmaps of the button images (16 x 15 cells).
#define IDB_PELLIS_SNAPBAR "IDR_BAR_VIEWERSNAP"
#define IDB_PELLIS_LAYERBAR "BaseApp_IDB_LAYERBAR"
#define IDB_PELLIS_LAYERSTATUS "BaseApp_IDB_LAYERSTATUS"
#define IDR_LAYERBOX_TOOLBAR 8010
#define IDR_OVERVIEW_TOOLBAR 8011
// The mask colour of the button images.
#define PELLIS_IMAGE_MASK RGB(255, 0, 255)

class CImageList;

// A string of the plug-in's table (empty when missing).
CString roPellisString(UINT nID);
// The library's icon of that id at that size, or null; the caller destroys it.
HICON roPellisLoadIcon(UINT nID, int cx, int cy);
// Makes the image list anew with cx x cy images cut from the plug-in's bitmap
// (masked by PELLIS_IMAGE_MASK). The number of images; -1 when the bitmap is
// missing, damaged or not a strip of whole images, with the list left empty
// and the fault written to stderr.
int roPellisLoadImages(CImageList& list, LPCSTR lpszName, int cx, int cy);
