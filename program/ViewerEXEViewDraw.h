// Drawing a view's image on a drawing thread: the job that draws it through a
// copy of the drawing's view control, the image a view shows meanwhile, and
// the turn at the kernel that the UI thread and the drawing threads take one
// at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "ViewerEXEView.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"

class CRoViewCtrl;

namespace dravelin {

// One image of a view, drawn on a thread of its own into a memory DC through
// a copy of the drawing's view control that holds the view as it was when
// the job began.
struct ViewImageJob {
  ViewImageJob() = default;
  ViewImageJob(const ViewImageJob&) = delete;
  ViewImageJob& operator=(const ViewImageJob&) = delete;
  ~ViewImageJob();

  uint64_t serial = 0;
  CViewerEXEView* owner = nullptr;
  std::unique_ptr<CRoViewCtrl> ctrl;
  int viewNo = -1;
  HDC dc = nullptr;
  int width = 0, height = 0;
  std::atomic<bool> cancel{false};
  std::chrono::steady_clock::time_point heldSince;  // the thread took the turn (under its lock)
  bool finished = false;  // the thread left the kernel (under the turn's lock)
  bool drawn = false;     // drawn to its end, not abandoned
  std::thread thread;
  // Called on the thread as it takes the turn again (true) or hands it to
  // the UI thread (false) at an abort test.
  std::function<void(bool)> onTurn;
  // The UI thread's per-thread settings that the drawing takes.
  double errDist = 0, hugeRadius = 0;
  UINT codePage = 932;
  LCID locale = 0x0411;
};

// A finished image and the view it shows: its area and transforms.
struct ViewImage {
  HDC dc = nullptr;
  int width = 0, height = 0;
  CRoView view;
  ~ViewImage();
};

// The kernel and the drawing's data are used by one thread at a time. The UI
// thread holds the turn while it handles an event and gives it up while it
// waits for the next one; a drawing thread takes it to draw and hands it back
// at the draw loop's abort tests when the UI thread asks for it. Input that
// may edit the drawing (buttons, keys, the wheel, drops, shortcuts, closing,
// calls queued to objects: posted window messages, automation) first
// abandons every image being drawn; they are drawn again when the UI thread
// next waits.
namespace view_draw_turn {
// Installs the event filter and the hook on the event loop's waits (once
// for each event dispatcher).
void Install();
// Runs onIdle each time the UI thread is about to wait for events, before it
// gives up the turn; RemoveIdle(id) stops it.
uint64_t AddIdle(std::function<void()> onIdle);
void RemoveIdle(uint64_t id);
void TakeForUi();
void GiveFromUi();
// Abandons the job: the UI thread lends it the turn until it has left the
// kernel, then waits for its thread.
void Abandon(ViewImageJob* job);
// Drawing threads: enter, offer the turn at an abort test, leave.
void Enter(ViewImageJob* job);
void Offer(ViewImageJob* job);
void Leave(ViewImageJob* job);
// The views that hold drawing state (each registers while it has some).
void Register(CViewerEXEView* view);
void Unregister(CViewerEXEView* view);
// The environment variable BRASK_FRAME_LOG names a file that gets, for each
// input event that reaches a drawing window, the milliseconds to the first
// frame shown after it and to the settled image.
void NoteFrame(bool bSettled);
}  // namespace view_draw_turn

}  // namespace dravelin

struct CViewerEXEView::DrawState {
  explicit DrawState(CViewerEXEView* pOwner);
  ~DrawState();
  DrawState(const DrawState&) = delete;
  DrawState& operator=(const DrawState&) = delete;

  CViewerEXEView* owner;
  std::unique_ptr<dravelin::ViewImageJob> job;  // being drawn
  // Measures the fit extent of the drawing's active store after an image is
  // shown, while it is not known (no image of its own; a job at the turn like the others).
  std::unique_ptr<dravelin::ViewImageJob> extent;
  std::unique_ptr<dravelin::ViewImage> shown;   // the last finished image
  bool swap = false;     // shown is the view's current image, not yet on the window
  bool restart = false;  // abandoned by input: drawn again when the UI thread waits
};
