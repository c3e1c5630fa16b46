// CCmdSblArgInfo: shows the placed part (symbol) that the user picks: its
// definition's name and, for a parametric part, the arguments it was placed
// with and their values, in the property pane and the information output.
// Each pick replaces the one before; a pick of anything but a placed part is
// refused.
#pragma once

#include <utility>
#include <vector>

#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "view/CadMesCommand.h"

class CCmdSblArgInfo : public CCadMesCommand {
  DECLARE_DYNCREATE(CCmdSblArgInfo)

 public:
  enum { rowName = 0, rowArguments = 1, rowFirstArgument = 2 };
  // An argument: its title and its value as text.
  using Argument = std::pair<CString, CString>;

  CCmdSblArgInfo();

  int OnRun() override;
  int Terminate() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;

  // The name of the definition a placement shows and its arguments; 0 when
  // the record is no placed part.
  static int ReadPart(const CRoDtbRecord& placement, CString* pName, std::vector<Argument>* pArguments);

 protected:
  void ForgetResult() override;
  void CloseHighlight() override { m_highlight.Close(); }
  void CloseFigure(CRoFig* pFig) override { m_highlight.FigClose(pFig); }

 private:
  void Show(const CRoDtbRecord& placement, const CString& name, const std::vector<Argument>& arguments);
  // Takes away the argument rows of the pick before.
  void RemoveArgumentRows();

  CRoWorkDtb m_highlight;
};
