// CCadElemRef: takes a point from the drawing through the reference server
// and hands it to the command below, which is waiting for a point, as if the
// user had clicked it there; then ends.
// CCmdCustomize: the registration of the customize item; the host program
// opens its customization on the item's id, the command itself does nothing.
#pragma once

#include "view/CadViewCommand.h"
#include "search/RoSch.h"

class CCmdUI;

class CCadElemRef : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadElemRef)

 public:
  enum { idRefServer = 100 };

  CCadElemRef();
  ~CCadElemRef() override;
  CCadElemRef(const CCadElemRef&) = delete;
  CCadElemRef& operator=(const CCadElemRef&) = delete;

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnCadEvent(CadEvent event, long lValue) override;

  // Checked and disabled while it runs; otherwise enabled only when the
  // active command is a drawing command asking for a point and is no marker command.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);

  SchPoint& RefSnap() { return m_snap; }

 private:
  int ReturnPoint();

  SchPoint m_snap{};
  long m_lSnapToken = 0;
};

class CCmdCustomize : public CRoCommand {
  DECLARE_DYNCREATE(CCmdCustomize)

 public:
  int OnRun() override { return 0; }
};
