// CDlgLayer: the modal dialog "レイヤ設定" that edits one layer, or several at
// once, of a layer sheet's working table: name, comment, scale, state, print
// flag, and the filters that list the layer as an added layer. The data and
// the rules live here without Qt; DoModal shows them as a Qt dialog whose
// controls are named after their ids.
#pragma once


#include "afx/afxstr.h"
#include "base/RoFlags.h"

class CRoFig;
class CRoLayer;
class CRoLayerCtrl;
class CWnd;

// A field of a dialog that edits several items at once.
enum LayerEditFieldState : int {
  fieldNever = 0,    // never applied
  fieldSame = 1,     // applied to every item
  fieldDiffers = 2,  // shown empty; applied once the user sets it
};

// The texts that several layer dialogs share (code page 932).
namespace layeredit {
extern const char* const kMultiCaption;  // appended to a caption while editing several items
extern const char* const kUnchanged;     // a text field whose values differ
// The tick-list images: not in the filter, listed as added, selected by conditions.
enum : int { imageNone = 0, imageTicked = 1, imageSelected = 2 };
}  // namespace layeredit

class CDlgLayer {
 public:
  enum { IDD = 8035 };
  enum : int {
    idName = 8023,
    idComment = 8024,
    idScaleMode = 8598,
    idXNum = 8027,
    idXDen = 8029,
    idYLabel = 8599,
    idYNum = 8028,
    idYDen = 8034,
    idReference = 8030,
    idShow = 8031,
    idHide = 8032,
    idPrint = 8033,
    idProtect = 8035,
    idFilters = 8923,
  };

  explicit CDlgLayer(CWnd* pParent = nullptr) : m_pParent(pParent) {}

  void SetFig(CRoFig* pFig) { m_pFig = pFig; }
  void SetLayerCtrl(CRoLayerCtrl* pLayers) { m_pLayers = pLayers; }
  void SetHelpID(int id) { m_nHelpID = id; }
  // The first call makes the layer the dialog's layer (the caller keeps it);
  // each further call switches to editing several layers.
  void AddLayer(CRoLayer* pLayer);
  CRoLayer* GetLayer() const { return m_pLayer; }

  // IDOK or IDCANCEL (also at once without a running QApplication).
  int DoModal();

  void OnInitDialog();
  // Fills empty disabled scale fields with 1 and sets the enabled states.
  void OnScaleModeChanged();
  void OnStateClicked(int state);
  // The filter row's tick: changes the filter's added layers in the working
  // table at once.
  void ToggleFilter(int filterIndex);
  int GetFilterImage(int filterIndex) const;
  // The row of the first filter that selects the layer, or -1.
  int GetFirstSelectingFilter() const;
  // Stores the fields into the layer; 0 (the dialog stays open) when one
  // layer is edited without a name.
  int OnOK();
  CString GetCaption() const;

  // The controls' values.
  CString m_strName;
  CString m_strComment;
  CString m_strScale[4];  // X numerator, X denominator, Y numerator, Y denominator
  int m_nScaleMode = -1;  // 0 X and Y alike, 1 separate, -1 none
  int m_nState = 2;       // 0 hidden, 1 display, 2 reference, -1 none
  int m_nPrint = 1;       // 0, 1, or 2 the third state
  int m_nProtect = 0;
  bool m_bTriState = false;  // the print box has a third state
  bool m_bScaleEnabled[4] = {true, true, true, true};
  bool m_bYLabelEnabled = true;
  bool m_bCommentReadOnly = false;

  // Editing several layers, and the state of each field.
  int m_bMulti = 0;
  int m_stName = fieldSame, m_stComment = fieldSame, m_stScale = fieldSame, m_stState = fieldSame,
      m_stPrint = fieldSame;
  // By filter index: filters that select any of the layers; that select it
  // through their conditions alone; that list every layer as added (the
  // ticks); whose tick the user changed.
  CRoFlags m_selecting, m_conditionSelecting, m_ticked, m_changed;

  CWnd* m_pParent = nullptr;
  CRoFig* m_pFig = nullptr;
  CRoLayerCtrl* m_pLayers = nullptr;
  int m_nHelpID = 0;

 private:
  CRoLayer* m_pLayer = nullptr;
};
