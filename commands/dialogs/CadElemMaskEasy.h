// CCadElemMaskEasy: mask by reference. The user picks one element and the
// element mask of the picking command below is narrowed to the picked
// element's type, kind, pen, colour, line style and character style, as the
// property rows choose; then it ends.
// CCadDrawMaskEasy: display mask off by reference. Each picked element's most
// telling attribute is switched off in the drawing's display mask; it can go
// on picking, step back one pick, restart and show all again.
#pragma once

#include "command/RoCadCommand.h"
#include "database/RoElemMask.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoDtbCtrl;
class CRoDtbRecord;

class CCadElemMaskEasy : public CCadCommand {
  DECLARE_DYNCREATE(CCadElemMaskEasy)

 public:
  // Rows of the property panel.
  enum { rowType = 1, rowKind = 2, rowPen = 4, rowColor = 5, rowLineStyle = 7, rowCharStyle = 8 };
  enum { rowContinuous = 0 };

  CCadElemMaskEasy() = default;

  int OnRun() override;
  int Terminate() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;
  virtual int OnPickElement(int nView, const DPoint& point, int nDtb, DWORD dwElemNo);
  // Ends the command; handled.
  virtual int OnPickFixed();

  // The mask item's rule.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  // The node-kind bits of the record and the nodes above it.
  static DWORD NodeKindBits(const CRoDtbCtrl* pSet, int nDtb, const CRoDtbRecord& rec);

  int GetPicks() const { return m_nPicks; }
  int IsPicked() const { return m_bPicked; }

 protected:
  CString Text(UINT nID);
  // A display-mask pick continues while the panel says "連続".
  int IsContinuous() const;
  void Restart();
  // Shows the drawing with this display mask and tells the applications.
  void ShowDrawMask(const CRoElemMask& mask);
  void NarrowPickingMask(const CRoDtbRecord& rec, DWORD nodeBits);
  void SwitchOffDisplayed(const CRoDtbRecord& rec, DWORD nodeBits);

  int m_nMode = 0;
  CRoElemMask m_maskStart;
  CRoElemMask m_maskBack;
  int m_bPicked = 0;
  int m_nPicks = 0;
};

class CCadDrawMaskEasy : public CCadElemMaskEasy {
  DECLARE_DYNCREATE(CCadDrawMaskEasy)

 public:
  enum : UINT { idShowAll = 47001 };

  CCadDrawMaskEasy() { m_nMode = 1; }

  int Terminate() override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;

  // The framework's rule.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};
