// CCadDrawMask: edits the active drawing's display mask in the mask dialog.
// CCadElemMask: edits the element mask of the picking command below it in the
// mask dialog, with its picking priority.
// CCadDrawMaskAllON: shows everything the display mask allows again.
// And the helpers the mask commands share: a drawing's display mask as an
// element mask, the picking command's mask, the navigation re-targeted.
#pragma once

#include "command/RoCadCommand.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoElemMask;
class CRoFig;
class CRoNavi;

class CCadDrawMask : public CCadCommand {
  DECLARE_DYNCREATE(CCadDrawMask)

 public:
  int OnRun() override;
};

class CCadElemMask : public CCadCommand {
  DECLARE_DYNCREATE(CCadElemMask)

 public:
  int OnRun() override;
  // Checked and enabled while it runs; otherwise enabled over an interactive
  // command whose mask can be edited (shared with the mask by reference).
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

class CCadDrawMaskAllON : public CCadCommand {
  DECLARE_DYNCREATE(CCadDrawMaskAllON)

 public:
  int OnRun() override;
  // Checked while it runs; enabled while it runs or while the active
  // drawing's display mask hides something.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// The drawing's display mask; false without a drawing.
bool roGetDrawMask(const CRoFig* pFig, CRoElemMask* pMask);
void roSetDrawMask(CRoFig* pFig, const CRoElemMask& mask);
// Drops the cached images of every view of the drawing and redraws them.
void roRedrawFigViews(CRoFig* pFig, int nMode);
// The navigation of the picking command whose element mask can be edited:
// the command exists, its mask's base type set is not empty and its element
// mask is enabled; else null.
CRoNavi* roMaskableNavi(CRoCommand* pCommand);
// Sets the navigation's target values again, keeping its target mode, entry
// check and mask switch, so that a changed element mask takes effect.
void roRetargetNavi(CRoNavi* pNavi, unsigned long dwKinds, unsigned long dwLevel);
