// The host's tool-bar builder: for each application and frame, one tool bar
// per command group that asks for one, with a button for each of the group's
// tool-bar commands (image, tip, separators), hidden at first for the groups
// that ask for it, and the user's own tool bar saved by the customisation. At
// idle time the buttons take their enabled and checked states from the
// commands' update callbacks.
#pragma once

#include <vector>

#include "command/RoApp.h"

class CRoCommandRuntime;
class CRoControlBar;
class QIcon;

class CDravelinToolBars : public CRoAppToolBarHelper {
 public:
  CDravelinToolBars() = default;
  ~CDravelinToolBars() override = default;
  CDravelinToolBars(const CDravelinToolBars&) = delete;
  CDravelinToolBars& operator=(const CDravelinToolBars&) = delete;

  void OnCreateFrame(CRoApp* pApp, CFrameWnd* pFrame, CWnd* pWnd, int nReserved) override;
  void OnDestroyFrame(CRoApp* pApp, CFrameWnd* pFrame) override;
  void OnResetControlBars(CRoApp* pApp, CFrameWnd* pFrame, int nMode) override;
  void OnActivate(CRoApp* pApp, CFrameWnd* pActiveFrame, int nState) override;
  // The style's alternate row background.
  COLORREF GetBackColor() override;

  // Runs the update callbacks for every button of every bar.
  void UpdateButtons();
  // The bars built for an application in a frame, in group order.
  std::vector<CRoControlBar*> GetBars(CRoApp* pApp, CFrameWnd* pFrame) const;
  // The frame went away with its bars.
  void ForgetFrame(CFrameWnd* pFrame);

 private:
  // The user's own tool bar of the menu file in the system folder, when it has buttons.
  void AddUserToolBar(CRoApp* pApp, CFrameWnd* pFrame);

  struct Bar {
    CRoApp* app;
    CFrameWnd* frame;
    CRoControlBar* bar;
  };
  std::vector<Bar> m_bars;
};

namespace dravelin {

// The program's builder, installed for every application when the main frame is made.
CDravelinToolBars& ToolBars();
// The command's image (16 x 15, light grey showing through); none without one.
QIcon CommandIcon(CRoCommandRuntime* pRuntime);

}  // namespace dravelin
