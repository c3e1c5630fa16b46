// CCadFigPartSave: saves part of the active drawing. The user selects
// elements with the group-selection server, gives a base point and chooses a
// file; a copy of the drawing that keeps its settings and part definitions
// but holds only the selected elements, with the base point as its origin, is
// written through the chosen converter. The open drawing is not changed.
// The command ends through the common end of drawing commands; the selection
// store goes with the command object.
#pragma once

#include "afx/afxstr.h"
#include "view/CadViewCommand.h"
#include "command/RoCadsvGroup.h"
#include "database/RoWorkDtb.h"
#include "database/RoElemMask.h"
#include "win/winhandle.h"
#include "output/CadOutputFile.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoConverter;
class CRoConvItem;
class CRoDtb;
class CRoFig;
class CRoMultiFolder;

class CCadFigPartSave : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadFigPartSave)

 public:
  // The selection server's id.
  enum { idGroup = 100 };
  // The file the part goes to and the converter that writes it (null: the
  // native format).
  using FileChoice = CadOutputUi::FigFile;

  CCadFigPartSave();
  ~CCadFigPartSave() override;

  int OnRun() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // Empties a record store; 0 so that the walk goes on.
  static int DtbFunc(CRoDtb* pDtb, LONG_PTR lParam);
  // Enabled while the figure manager has an active drawing.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);

  const DPoint& GetBasePoint() const { return m_basePoint; }
  const CRoWorkDtb& GetSelection() const { return m_selection; }

 protected:
  // Asks for the file: the folders to offer and the folder to start in; false
  // when the user gave none.
  virtual bool ChooseFile(const CRoMultiFolder& folders, const CString& start, FileChoice* pChoice);

 private:
  void StartSelection();
  void Save();
  // The copy of the drawing reduced to the selection with the base point as its origin.
  void ReduceCopy(CRoFig* pCopy);
  void TakeBasePoint();
  // The string of the command's resources.
  CString Text(UINT nID);

  DPoint m_basePoint{0, 0};
  CadsvGroupParam m_groupParam;
  CRoElemMask m_mask;
  CRoWorkDtb m_selection;
  int m_nCutResult = 0;
  brask::ScopedToken m_groupToken{&m_groupParam, kTokenKindGroupParam};
};
