// Owner-drawn combo boxes of point marks and line styles: the entries carry
// no text; each is drawn by the owner-drawn items (roOwnerDrawItems.h)
// through the given CRoGdi, which must outlive the combo box.
#pragma once

#include <functional>

#include "gdi/winownerdraw.h"

class CRoGdi;
class QAbstractItemDelegate;
class QComboBox;
class QObject;

// A delegate that paints each row of a view as draw paints it in a device
// context (the record's itemID is the row), rows nHeight pixels high.
QAbstractItemDelegate* roOwnerDrawDelegate(std::function<void(DRAWITEMSTRUCT*, int)> draw, int nHeight,
                                           QObject* pParent);

// Entries and the closed field with the chosen entry are drawn as draw
// paints them in a device context, entries nHeight pixels high.
void roSetOwnerDrawCombo(QComboBox* pCombo, std::function<void(DRAWITEMSTRUCT*, int)> draw, int nHeight);

// The height of every entry and of the selection field: the system's UI
// font's height plus 2.
int roOwnerDrawItemHeight();
// 16 entries, the given one selected; drawn as point marks when pGdi is given.
int roInitMarkCombo(QComboBox* pCombo, int nSel, CRoGdi* pGdi = nullptr);
// nCount entries (256 when below 1), the given one selected; drawn as line
// styles when pGdi is given.
int roInitLineStyleCombo(QComboBox* pCombo, int nSel, int nCount, CRoGdi* pGdi = nullptr);
