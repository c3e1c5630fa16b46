// The pages of the user settings dialog. Each reads the running user
// settings when it opens and stores its values through their setters on OK
// and Apply; a change by the user marks the page modified, which enables the
// dialog's Apply button. Each page builds its widgets (named after the
// control ids) in Create. This header includes Qt: only files compiled as Qt
// code include it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/PropSystemEnv.h"

class CRoGdi;
class QCheckBox;
class QLineEdit;

// A cell list of point styles: a name per row and the row's style (0-15)
// drawn as its marker, chosen from a drop-down of the 16 styles.
class CPropUserStyleCells {
 public:
  CPropUserStyleCells();
  ~CPropUserStyleCells();
  // Builds the list with the control id.
  CRoListCtrlEx* Create(int id);
  // Columns "名称" and "スタイル" at half the width each, a row per name.
  void Init(const std::vector<CString>& names);
  CRoListCtrlEx* List() const { return m_pList; }

  // The style of each row; -1 until read.
  std::vector<int> styles;
  // Told when the user chose a style.
  std::function<void()> onChanged;

 private:
  LRESULT OnNotify(NMHDR* hdr);
  CRoListCtrlEx* m_pList = nullptr;
  std::unique_ptr<CRoGdi> m_pGdi;
};

// The common part of the pages: being marked modified.
class CPropSystemUserPage : public CPropSystemEnvPage {
 public:
  using CPropSystemEnvPage::CPropSystemEnvPage;
  void SetModified(BOOL bChanged = TRUE) {
    if (bChanged && onModified) onModified();
  }
  // Told when the page is marked modified (the dialog enables Apply).
  std::function<void()> onModified;
};

// "全般": display sizes in dots, zoom and scroll steps, the fit margin and
// how real numbers are shown in dialogs.
class CPropSystemUserGeneral : public CPropSystemUserPage {
 public:
  enum {
    IDD = 8057,
    idTipDot = 8175,
    idTipDotArrows = 8178,
    idPointDot = 8156,
    idPointDotArrows = 8158,
    idCharMinDot = 8181,
    idCharMinDotArrows = 8184,
    idZoomAve = 8148,
    idZoomAveArrows = 8150,
    idMoveAve = 8152,
    idMoveAveArrows = 8154,
    idFitMargin = 8153,
    idFitMarginArrows = 8155,
    idFigure = 8142,
    idFigureArrows = 8146,
    idDispFigureCheck = 8195,
    idDispFigure = 8193,
    idDispFigureArrows = 8194,
    idStyleList = 8944
  };
  // The number fields in the order they are checked on leaving the page.
  enum { kFields = 8 };
  CPropSystemUserGeneral() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  // An arrow click of field i: delta is the position change (-1 for the up arrow).
  void StepField(int i, int delta);
  // A real value as the page shows it: four decimals at most, two at least.
  static CString RealText(double value);

 private:
  QLineEdit* m_pField[kFields] = {};
  QCheckBox* m_pDispFigure = nullptr;
  // Rows: the origin and input points.
  CPropUserStyleCells m_styles;
};

// "オペレーション": group selection and search-loop recognition.
class CPropSystemUserOperation : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10393,
    idGroupXor = 8597,
    idGroupPart = 8596,
    idGroupSingleRect = 8598,
    idSchLoopAuto = 8600,
    idSchLoopToCross = 8599,
    idRect1Cross = 8919
  };
  CPropSystemUserOperation() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QCheckBox* m_pCheck[6] = {};
};

// "ナビゲーション": the marker style of each kind of snap point.
class CPropSystemUserNaviStyle : public CPropSystemUserPage {
 public:
  enum { IDD = 8064, idStyleList = 8944 };
  // The marker number of each row.
  static constexpr int kMarker[11] = {0, 11, 1, 2, 4, 5, 6, 7, 10, 8, 9};
  CPropSystemUserNaviStyle() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CPropUserStyleCells m_styles;
};

// "オプション": display options of the drawing views and of text and dimension editing.
class CPropSystemUserOptions : public CPropSystemUserPage {
 public:
  enum { IDD = 10391, kChecks = 9 };
  CPropSystemUserOptions() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QCheckBox* m_pCheck[kChecks] = {};
  // Settings without a control, written back as read.
  int m_bUserColor = 0, m_bCurLayer = 0;
};
