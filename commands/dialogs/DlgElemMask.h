// CDlgElemMask: the modal dialog "マスク設定" that edits the current set of an
// element mask: element types, node kinds, pens, colours, line styles,
// character styles, fill and markup, and (for a picking command's mask) the
// picking priority. Only what the mask's base set offers has a row. The rows
// and the rules live here without Qt; DoModal shows them as a Qt dialog
// whose controls are named after their ids.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoCommand;
class CRoElemMask;
class CRoFig;

// The node kinds of a mask in the order of their numbers (1 group, 2
// dimension, 3 symbol, 4 hatching, 5 picture, 6 figure, 7 union), each with
// its bit among a record's collected kinds and its switches.
struct RoMaskNodeKind {
  int kind;
  DWORD bit;
  int (CRoElemMask::*test)(int) const;
  void (CRoElemMask::*on)(int);
  void (CRoElemMask::*off)(int);
};
constexpr int kRoMaskNodeKinds = 7;
const RoMaskNodeKind* roMaskNodeKinds();

// A multiple-selection list of mask rows: each row carries an item value;
// a selected row is "on".
class CListElemMask {
 public:
  struct Row {
    CString text;
    int value = 0;
    int selected = 0;
  };
  // bOwnerDraw: the rows are drawn with samples.
  CListElemMask(int bOwnerDraw, DWORD dwStyle) : m_bOwnerDraw(bOwnerDraw), m_dwStyle(dwStyle) {}
  virtual ~CListElemMask() = default;

  void AddRow(const CString& text, int value, int bSelected) { m_rows.push_back({text, value, bSelected ? 1 : 0}); }
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  int GetSelCount() const;
  // The row of that item value, or -1.
  int FindValue(int value) const;
  void SetSel(int index, int bOn);

  std::vector<Row> m_rows;
  int m_bEnabled = 1;
  int m_bOwnerDraw = 0;
  DWORD m_dwStyle = 0;
};

// Pens drawn with their colour, colours with their palette colour, line
// styles with their names.
class CListPenMask : public CListElemMask {
 public:
  using CListElemMask::CListElemMask;
};
class CListColorMask : public CListElemMask {
 public:
  using CListElemMask::CListElemMask;
};
class CListLineStyleMask : public CListElemMask {
 public:
  using CListElemMask::CListElemMask;
};

class CDlgElemMask {
 public:
  enum { IDD = 8358 };
  // Control ids.
  enum : int {
    idTypeList = 8350,
    idPenList = 8351,
    idColorList = 8352,
    idLineStyleList = 8353,
    idCharStyleList = 8354,
    idGroupsFirst = 8360,
    idSinglesFirst = 8361,
    idKindList = 8364,
    idFill = 8735,
    idMarkup = 8737,
  };
  // Messages that refuse OK, and the caption they show with.
  enum : UINT {
    idsKindsOff = 12441,
    idsPensOff = 12442,
    idsColorsOff = 12443,
    idsStylesOff = 12444,
    idsCaption = 14471,
    idsUnused = 14001,
    idsGroups = 14155,
    idsCommon = 14452,
    idsPen = 14711,
    idsColor = 14794,
  };
  // Picking priority option bits of the navigation's second target value.
  enum : DWORD { optGroupsFirst = 0x10000, optSinglesFirst = 0x20000 };
  // Other-style bits the dialog edits.
  enum : DWORD { etcFill = 0x4, etcMarkup = 0x400 };
  // List styles with the user's "mask list on/off" setting on and off.
  enum : DWORD { styleListOnOff = 0x10200108, styleListPlain = 0x10200908 };

  // pCommand (may be null) supplies the strings; pFig is the active drawing.
  CDlgElemMask(CRoElemMask* pMask, CRoFig* pFig, CRoCommand* pCommand = nullptr, UINT nHelpID = 0);
  ~CDlgElemMask();
  CDlgElemMask(const CDlgElemMask&) = delete;
  CDlgElemMask& operator=(const CDlgElemMask&) = delete;

  // IDOK when confirmed (the mask then holds the choice), else IDCANCEL (also
  // at once without a running QApplication or without a mask).
  int DoModal();

  // Fills the lists, radios and check boxes from the mask.
  void OnInitDialog();
  // Stores the choice into the mask; 0 (the dialog stays open) when it would
  // make nothing recognisable, and then *pMessage is the message's string id.
  int OnOK(UINT* pMessage = nullptr);
  // The priority radios' choice and whether they are enabled, for these
  // navigation target values.
  static int PriorityFor(DWORD dwKinds, DWORD dwOptions, int* pEnabled);
  CString Text(UINT nID) const;

  int m_nPriority = -1;
  int m_bPriorityEnabled = 0;
  CListElemMask* m_pTypeList = nullptr;
  CListElemMask* m_pKindList = nullptr;
  CListPenMask* m_pPenList = nullptr;
  CListColorMask* m_pColorList = nullptr;
  CListLineStyleMask* m_pLineStyleList = nullptr;
  CListElemMask* m_pCharStyleList = nullptr;
  CRoElemMask* m_pMask = nullptr;
  DWORD m_dwTargetKinds = 0;
  DWORD m_dwTargetOptions = 0;
  int m_bDrawMask = 0;
  // The check boxes: ticked, enabled, shown.
  int m_bFill = 0;
  int m_bFillEnabled = 0;
  int m_bMarkup = 0;
  int m_bMarkupShown = 0;

  CRoFig* m_pFig = nullptr;
  CRoCommand* m_pCommand = nullptr;
  UINT m_nHelpID = 0;
};
