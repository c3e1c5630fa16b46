// CCmdDrawElemTip: marks the end points of the elements in the views of the
// drawing for as long as it runs; its menu item is checked meanwhile. Chosen
// again, or ended with Esc, it takes the marks away.
#pragma once

#include <vector>

#include "command/RoCadCommand.h"

class CCmdDrawElemTip : public CCadCommand {
  DECLARE_DYNCREATE(CCmdDrawElemTip)

 public:
  // The most end points one view marks.
  static constexpr size_t kMaxTips = 200000;
  // An end point in the coordinates of its layer.
  struct Tip {
    DPoint point;
    int layer;
  };

  CCmdDrawElemTip();
  ~CCmdDrawElemTip() override;

  int OnRun() override;
  int Terminate() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;

  // The end points of the elements that the view shows, each point once, at most nMax.
  static int CollectTips(CRoFig* pFig, int nView, std::vector<Tip>* pTips, size_t nMax = kMaxTips);
  // The command that shows the marks, null when they are off.
  static CCmdDrawElemTip* GetShowing();

 private:
  void Redraw();

  // Launched while the marks are shown: this launch takes them away.
  bool m_bTurnOff = false;
};
