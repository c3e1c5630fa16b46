// CDlgFilter: the modal dialog "フィルタ設定" that edits one layer filter, or
// several at once: name, comment, reverse and outside flags and the layers it
// lists as added layers; its page CPropFilterLayer edits the layer-name
// pattern and the conditions. The data and the rules live here without Qt;
// DoModal shows them as a Qt dialog whose controls are named after their ids.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "base/RoFlags.h"
#include "dialogs/DlgLayer.h"

class CRoFig;
class CRoFilter;
class CRoLayerCtrl;
class CWnd;
class CDlgFilter;

// The field states of the filter dialog, shared with its page.
struct FilterFieldStates {
  int name = fieldSame, comment = fieldSame, pattern = fieldSame, print = fieldSame, used = fieldSame,
      scale = fieldSame, reverse = fieldSame, outside = fieldSame;
};

class CPropFilterLayer {
 public:
  enum { IDD = 10425 };
  enum : int {
    idPattern = 8613,
    idPrintNone = 8607,  // 8608 has it, 8609 has not
    idUsedNone = 8610,   // 8611 in use, 8612 unused
    idScaleNone = 8623,  // 8624 equal, 8625 different
    idScaleMode = 8621,
    idXNum = 8617,
    idXDen = 8618,
    idYNum = 8619,
    idYDen = 8620,
    idYLabel = 8622,
    idYSlash = 8626,
  };

  CPropFilterLayer(CDlgFilter* pDlg, CRoFilter* pFilter, CRoFig* pFig, int bMulti, FilterFieldStates* pStates)
      : m_pDlg(pDlg), m_pFilter(pFilter), m_pFig(pFig), m_bMulti(bMulti), m_pStates(pStates) {}

  void OnInitDialog();
  // Enabled and shown states of the scale controls; stores the checked scale
  // condition into the filter.
  void UpdateScaleControls();
  // A condition button (0 none, 1 has, 2 has not) written into the filter at once.
  void OnPrintClicked(int condition);
  void OnUsedClicked(int condition);
  void OnScaleClicked(int condition);
  void OnScaleModeChanged(int mode);
  void OnPatternFocus(bool gained);
  BOOL OnKillActive() { return TRUE; }
  void OnOK();

  CString m_strPattern;
  int m_nPrint = -1, m_nUsed = -1, m_nScale = -1;  // -1: no button checked
  int m_nScaleMode = -1;
  CString m_strScale[4];
  bool m_bPatternReadOnly = false;
  bool m_bScaleReadOnly = false;
  bool m_bScaleEnabled = true;  // mode list, the X fields, and the Y row when shown
  bool m_bYShown = true;

  CDlgFilter* m_pDlg;
  CRoFilter* m_pFilter;
  CRoFig* m_pFig;
  int m_bMulti;
  FilterFieldStates* m_pStates;
};

class CDlgFilter {
 public:
  enum { IDD = 10337 };
  enum : int {
    idName = 8605,
    idComment = 8717,
    idTab = 8931,
    idLayers = 8930,
    idCounter = 8932,
    idReverse = 8616,
    idOutside = 8627,
  };
  // The layer list's context menu.
  enum : int { cmdAllOn = 200, cmdAllOff = 201, cmdFindUp = 202, cmdFindDown = 203 };

  explicit CDlgFilter(CWnd* pParent = nullptr) : m_pParent(pParent) {}
  ~CDlgFilter();
  CDlgFilter(const CDlgFilter&) = delete;
  CDlgFilter& operator=(const CDlgFilter&) = delete;

  void SetFig(CRoFig* pFig) { m_pFig = pFig; }
  void SetLayerCtrl(CRoLayerCtrl* pLayers) { m_pLayers = pLayers; }
  void SetHelpID(int id) { m_nHelpID = id; }
  // The first call makes the filter the dialog's filter (the caller keeps
  // it); each further call switches to editing several filters.
  void AddFilter(CRoFilter* pFilter);
  CRoFilter* GetFilter() const { return m_pFilter; }
  // The ticks before the dialog opens (one filter: its added layers).
  void SetTicked(const CRoFlags& ticked) { m_ticked = ticked; }

  // IDOK or IDCANCEL (also at once without a running QApplication).
  int DoModal();

  // 0 when there is no filter: the dialog ends at once.
  int OnInitDialog();
  CPropFilterLayer* GetPage() const { return m_pPage; }
  CString GetCaption() const;
  int GetLayerImage(int row) const;
  void ToggleLayer(int row);
  void OnReverseClicked(int value);
  // The context menu's commands; the row a search found, else -1.
  int OnCommand(int id, int selectedRow);
  // The row to bring into view when the dialog opens, or -1.
  int GetScrollRow(int rowsPerPage) const;
  // "%d / %d" of the counter.
  CString GetCounterText() const;
  void UpdateCounter() { m_strCounter = GetCounterText(); }
  // 0 when the dialog stays open.
  int OnOK();

  CString m_strName;
  CString m_strComment;
  int m_nReverse = 0;  // 0, 1, or 2 the third state
  int m_nOutside = 0;  // checked: outside layers hidden
  bool m_bReverseTriState = false, m_bOutsideTriState = false;
  bool m_bCommentReadOnly = false;
  CString m_strCounter;

  int m_bMulti = 0;
  FilterFieldStates m_states;
  // By layer number: layers that any filter lists or selects; that any
  // selects through its conditions; whose tick the user changed; the ticks.
  CRoFlags m_listedOrSelected, m_selected, m_changed, m_ticked;
  int m_bInitialized = 0;

  CWnd* m_pParent = nullptr;
  CRoFig* m_pFig = nullptr;
  CRoLayerCtrl* m_pLayers = nullptr;
  int m_nHelpID = 0;

 private:
  CRoFilter* m_pFilter = nullptr;
  CPropFilterLayer* m_pPage = nullptr;
};
