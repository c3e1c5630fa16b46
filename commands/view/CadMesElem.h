// CCadMesElem: shows the elements that the user picks. The property pane
// shows the picked record's rows of its kind (the record-level property set,
// read-only: changing elements is the element property command's work); the
// information output gets a line with its kind, layer, pen, line style and
// its length or radius. Each pick replaces the one before.
#pragma once

#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "property/RoPropertyDtbRecord.h"
#include "view/CadMesCommand.h"

class CCadMesElem : public CCadMesCommand {
  DECLARE_DYNCREATE(CCadMesElem)

 public:
  CCadMesElem();

  int OnRun() override;
  int Terminate() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;

  const CRoDtbRecord& GetPicked() const { return m_picked; }
  // The summary line of a record: kind, layer, pen, line style, then its
  // length (lines, polylines, elliptic arcs) or its radius (arcs and circles).
  CString Summary(const CRoDtbRecord& record);
  // The string id of the name of a record's kind.
  static UINT KindName(const CRoDtbRecord& record);

 protected:
  void ForgetResult() override;
  void CloseHighlight() override { m_highlight.Close(); }
  void CloseFigure(CRoFig* pFig) override { m_highlight.FigClose(pFig); }

 private:
  void Show(const CRoDtbRecord& record);

  CRoPropertyDtbRecord m_record;
  CRoDtbRecord m_picked;
  CRoWorkDtb m_highlight;
};
