// The program's pieces that live on Qt's side, for the code that does not include Qt.
#pragma once

#include <functional>
#include <memory>

class CMainFrame;

namespace dravelin {

// Runs the function each time the event loop is about to wait; the hook ends with the handle.
std::shared_ptr<void> InstallIdleHook(std::function<void()> onIdle);
// The about box, modal over the main frame.
void ShowAboutBox(CMainFrame* pMainFrame);
void ShowMainWindow(CMainFrame* pMainFrame);

}  // namespace dravelin
