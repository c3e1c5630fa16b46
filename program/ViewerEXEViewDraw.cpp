// Drawing a view's image on a drawing thread and showing what the window
// already has meanwhile; the turn at the kernel shared by the UI thread and
// the drawing threads.
// Qt headers first: the Windows macros must never precede them.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <chrono>
#include <thread>
#include <vector>

#include "ViewerEXEViewDraw.h"
#include "base/roCalBase.h"
#include "command/RoOffThread.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigExtent.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winlocale.h"

namespace dravelin {

ViewImageJob::~ViewImageJob() {
  if (thread.joinable()) thread.join();
  if (dc != nullptr) ::DeleteDC(dc);
}

ViewImage::~ViewImage() {
  if (dc != nullptr) ::DeleteDC(dc);
}

namespace view_draw_turn {
namespace {

enum class Owner { kNone, kUi, kWorker };

struct Turn {
  std::mutex mutex;
  std::condition_variable changed;
  Owner owner = Owner::kUi;
  bool uiHolds = true;             // read and written by the UI thread only
  std::atomic<bool> uiWants{false};
  ViewImageJob* lentTo = nullptr;  // the one job that may take the turn from the UI
  QAbstractEventDispatcher* installedOn = nullptr;
  std::vector<CViewerEXEView*> views;
  // What runs each time the UI thread is about to wait, while it still holds
  // the turn; by id.
  std::map<uint64_t, std::function<void()>> idle;
  uint64_t nextIdle = 0;
};

Turn& TheTurn() {
  static Turn* t = new Turn;
  return *t;
}

// A drawing thread may take the turn when nobody holds it and the UI thread
// neither asks for it nor lent it to another job.
bool MayTake(const Turn& t, const ViewImageJob* job) {
  return t.owner == Owner::kNone && !t.uiWants.load() && (t.lentTo == nullptr || t.lentTo == job);
}

// Waits under the turn's lock until ready(). The other side mostly hands the
// turn over within a moment: the wait stays awake for that long, as a thread
// put to sleep waits for a processor again on a busy machine.
template <typename F>
void WaitUntil(Turn& t, std::unique_lock<std::mutex>& lock, F ready) {
  const auto awake = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > awake) {
      t.changed.wait(lock, ready);
      return;
    }
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
  }
}

// ---- the frame-time log of BRASK_FRAME_LOG

struct FrameLog {
  FILE* file = nullptr;
  QElapsedTimer clock;
  qint64 input = -1;  // time of the last input event
  int kind = 0;
  bool firstNoted = true;
};

FrameLog& Log() {
  static FrameLog* log = [] {
    auto* l = new FrameLog;
    const char* path = std::getenv("BRASK_FRAME_LOG");
    if (path != nullptr && *path != '\0') l->file = std::fopen(path, "a");
    l->clock.start();
    return l;
  }();
  return *log;
}

void NoteInput(int kind) {
  FrameLog& l = Log();
  if (l.file == nullptr) return;
  l.input = l.clock.nsecsElapsed();
  l.kind = kind;
  l.firstNoted = false;
  std::fprintf(l.file, "%lld input %d\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), kind);
  std::fflush(l.file);
}

void NoteMenu() {
  FrameLog& l = Log();
  if (l.file == nullptr) return;
  std::fprintf(l.file, "%lld menu shown\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
  std::fflush(l.file);
}

bool IsView(QObject* obj) {
  for (CViewerEXEView* v : TheTurn().views)
    if (v->GetWidget() == obj) return true;
  return false;
}

// Input that may edit the drawing: images being drawn are abandoned before
// it is handled. Calls queued to objects of the program (posted window
// messages such as the commands of accelerators, calls of automation
// clients) count as input; those of Qt's own objects (the application with
// the drawing's own notes, animation timers) do not.
bool MayEdit(const QObject* obj, const QEvent* e) {
  switch (e->type()) {
    case QEvent::MetaCall: {
      const char* name = obj->metaObject()->className();
      return std::strcmp(name, "QObject") == 0 || name[0] != 'Q';
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

void AbandonWorks();
void CancelWorks();

// Tells every drawing thread at once that its work is abandoned, before the
// UI thread asks for the turn: a thread that sees it hands the turn over at
// its next abort test instead of at the end of its slice.
void CancelAll() {
  for (CViewerEXEView* v : TheTurn().views) v->CancelForInput();
  CancelWorks();
}

// A move of the mouse with a button held over a drawing window: a drag that
// moves or zooms the view, after which the image under way is of no use.
bool IsDragOverView(QObject* obj, const QEvent* e) {
  return e->type() == QEvent::MouseMove && static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton &&
         IsView(obj);
}

void AbandonAll() {
  for (CViewerEXEView* v : std::vector<CViewerEXEView*>(TheTurn().views)) v->AbandonForInput();
  AbandonWorks();
}

class TurnFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    const bool edits = MayEdit(obj, e), drags = !edits && IsDragOverView(obj, e);
    if (edits || drags) CancelAll();
    TakeForUi();
    if (drags) AbandonAll();
    if (edits) {
      if (Log().file != nullptr && obj->isWidgetType()) NoteInput(int(e->type()));
      AbandonAll();
    } else if (Log().file != nullptr && (e->type() == QEvent::Resize || e->type() == QEvent::MouseMove) &&
               IsView(obj)) {
      if (e->type() == QEvent::Resize || static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton)
        NoteInput(int(e->type()));
    } else if (Log().file != nullptr && e->type() == QEvent::Show && qobject_cast<QMenu*>(obj) != nullptr) {
      NoteMenu();
    }
    return false;
  }
};

}  // namespace

void Install() {
  Turn& t = TheTurn();
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  if (QCoreApplication::instance() == nullptr || d == nullptr || t.installedOn == d) return;
  t.installedOn = d;
  auto* filter = new TurnFilter;
  filter->setParent(QCoreApplication::instance());  // goes with the application
  QCoreApplication::instance()->installEventFilter(filter);
  // The one hook on the waits: the turn is given up after everything else
  // that runs there, whatever order those were hooked in.
  QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] {
    TakeForUi();
    // A hook removed by one that ran before it does not run.
    std::vector<uint64_t> ids;
    for (const auto& [id, f] : TheTurn().idle) ids.push_back(id);
    for (uint64_t id : ids) {
      auto it = TheTurn().idle.find(id);
      if (it == TheTurn().idle.end()) continue;
      std::function<void()> f = it->second;
      f();
    }
    // Images abandoned for input are drawn again now that it is handled.
    for (CViewerEXEView* v : std::vector<CViewerEXEView*>(TheTurn().views)) v->DrawAgainIfAbandoned();
    GiveFromUi();
  });
  QObject::connect(d, &QObject::destroyed, [] { TheTurn().installedOn = nullptr; });
}

uint64_t AddIdle(std::function<void()> onIdle) {
  Install();
  Turn& t = TheTurn();
  t.idle[++t.nextIdle] = std::move(onIdle);
  return t.nextIdle;
}

void RemoveIdle(uint64_t id) { TheTurn().idle.erase(id); }

void TakeForUi() {
  Turn& t = TheTurn();
  if (t.uiHolds) return;
  std::unique_lock<std::mutex> lock(t.mutex);
  t.uiWants = true;
  WaitUntil(t, lock, [&] { return t.owner == Owner::kNone; });
  t.owner = Owner::kUi;
  t.uiWants = false;
  t.uiHolds = true;
}

void GiveFromUi() {
  Turn& t = TheTurn();
  if (!t.uiHolds) return;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.owner = Owner::kNone;
    t.uiHolds = false;
  }
  t.changed.notify_all();
}

void Abandon(ViewImageJob* job) {
  if (job == nullptr) return;
  TakeForUi();
  Turn& t = TheTurn();
  job->cancel = true;
  {
    std::unique_lock<std::mutex> lock(t.mutex);
    if (!job->finished) {
      // The job has the turn only to see it is abandoned and leave.
      t.lentTo = job;
      t.owner = Owner::kNone;
      t.changed.notify_all();
      WaitUntil(t, lock, [&] { return job->finished && t.owner == Owner::kNone; });
      t.lentTo = nullptr;
      t.owner = Owner::kUi;
    }
  }
  if (job->thread.joinable()) job->thread.join();
}

// A drawing thread that took the turn keeps it this long before it hands it
// to the UI thread: each hand-over costs both threads a wake-up, which on a
// busy machine takes far longer than the hundred records between two abort
// tests, so without it a stream of events would hold the drawing back for
// ever. An event waits a slice at most, well within a frame.
constexpr auto kSlice = std::chrono::milliseconds(8);

void Enter(ViewImageJob* job) {
  Turn& t = TheTurn();
  std::unique_lock<std::mutex> lock(t.mutex);
  t.changed.wait(lock, [&] { return MayTake(t, job); });
  t.owner = Owner::kWorker;
  job->heldSince = std::chrono::steady_clock::now();
}

void Offer(ViewImageJob* job) {
  Turn& t = TheTurn();
  if (!t.uiWants.load()) return;
  if (!job->cancel.load() && std::chrono::steady_clock::now() - job->heldSince < kSlice) return;
  if (job->onTurn) job->onTurn(false);
  {
    std::unique_lock<std::mutex> lock(t.mutex);
    t.owner = Owner::kNone;
    t.changed.notify_all();
    WaitUntil(t, lock, [&] { return MayTake(t, job); });
    t.owner = Owner::kWorker;
    job->heldSince = std::chrono::steady_clock::now();
  }
  if (job->onTurn) job->onTurn(true);
}

void Leave(ViewImageJob* job) {
  Turn& t = TheTurn();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.owner = Owner::kNone;
    job->finished = true;
  }
  t.changed.notify_all();
}

void Register(CViewerEXEView* view) {
  auto& v = TheTurn().views;
  if (std::find(v.begin(), v.end(), view) == v.end()) v.push_back(view);
}

void Unregister(CViewerEXEView* view) {
  auto& v = TheTurn().views;
  v.erase(std::remove(v.begin(), v.end(), view), v.end());
}

void NoteFrame(bool bSettled) {
  FrameLog& l = Log();
  if (l.file == nullptr || l.input < 0) return;
  const double ms = double(l.clock.nsecsElapsed() - l.input) / 1e6;
  const long long now = static_cast<long long>(QDateTime::currentMSecsSinceEpoch());
  if (!l.firstNoted) {
    std::fprintf(l.file, "%lld first %d %.2f\n", now, l.kind, ms);
    l.firstNoted = true;
  }
  if (bSettled) std::fprintf(l.file, "%lld settled %d %.2f\n", now, l.kind, ms);
  std::fflush(l.file);
}

namespace {

// Work of other parts of the program (RoOffThread), by id.
struct Work {
  std::unique_ptr<ViewImageJob> job;
  std::function<void(bool)> finished;
};

std::map<uint64_t, Work>& Works() {
  static auto* works = new std::map<uint64_t, Work>;
  return *works;
}

uint64_t g_nextWork = 0;

void FinishWork(uint64_t id) {
  auto it = Works().find(id);
  if (it == Works().end()) return;
  Work w = std::move(it->second);
  Works().erase(it);
  if (w.job->thread.joinable()) w.job->thread.join();
  if (w.finished) w.finished(w.job->drawn);
}

uint64_t StartWork(RoOffThreadWork work) {
  Install();
  auto job = std::make_unique<ViewImageJob>();
  job->serial = ++g_nextWork;
  job->onTurn = std::move(work.onTurn);
  job->errDist = roCalErrDistGet();
  job->hugeRadius = roCalHugeRadiusGet();
  job->codePage = brask::GetThreadCodePage();
  job->locale = GetThreadLocale();
  ViewImageJob* raw = job.get();
  const uint64_t id = raw->serial;
  Works()[id] = Work{std::move(job), std::move(work.finished)};
  raw->thread = std::thread([raw, id, run = std::move(work.run)] {
    roCalErrDistSet(raw->errDist);
    roCalHugeRadiusSet(raw->hugeRadius);
    brask::SetThreadCodePage(raw->codePage);
    SetThreadLocale(raw->locale);
    Enter(raw);
    if (!raw->cancel.load() && run) {
      if (raw->onTurn) raw->onTurn(true);
      raw->drawn = run([raw] {
        Offer(raw);
        return raw->cancel.load();
      });
      if (raw->onTurn) raw->onTurn(false);
    }
    Leave(raw);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [id] { FinishWork(id); }, Qt::QueuedConnection);
  });
  return id;
}

void StopWork(uint64_t id) {
  auto it = Works().find(id);
  if (it == Works().end()) return;
  std::unique_ptr<ViewImageJob> job = std::move(it->second.job);
  Works().erase(it);
  Abandon(job.get());
}

void CancelWorks() {
  for (auto& [id, w] : Works()) w.job->cancel = true;
}

// Input abandons every work; each hears whether it had finished before.
void AbandonWorks() {
  if (Works().empty()) return;
  std::vector<Work> stopped;
  for (auto& [id, w] : Works()) {
    Abandon(w.job.get());
    stopped.push_back(std::move(w));
  }
  Works().clear();
  for (Work& w : stopped)
    if (w.finished) w.finished(w.job->drawn);
}

}  // namespace

}  // namespace view_draw_turn

namespace {

std::atomic<bool> g_background{false};
uint64_t g_nextJob = 0;

int AbortTest(CRoViewCtrl*, long lParam) {
  auto* job = reinterpret_cast<ViewImageJob*>(lParam);
  view_draw_turn::Offer(job);
  return job->cancel.load() ? 1 : 0;
}

// Gives the kernel back, then tells the job's view on the UI thread that the
// job ended, while the view is still there.
void LeaveAndTell(ViewImageJob* job, void (CViewerEXEView::*tell)(uint64_t)) {
  CViewerEXEView* owner = job->owner;
  const uint64_t serial = job->serial;
  view_draw_turn::Leave(job);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [owner, serial, tell] {
        const auto& views = view_draw_turn::TheTurn().views;
        if (std::find(views.begin(), views.end(), owner) != views.end()) (owner->*tell)(serial);
      },
      Qt::QueuedConnection);
}

void RunJob(ViewImageJob* job) {
  roCalErrDistSet(job->errDist);
  roCalHugeRadiusSet(job->hugeRadius);
  brask::SetThreadCodePage(job->codePage);
  SetThreadLocale(job->locale);
  view_draw_turn::Enter(job);
  if (!job->cancel.load()) {
    CRoViewCtrl* vc = job->ctrl.get();
    vc->SetDrawAbortFunc(&AbortTest, reinterpret_cast<long>(job));
    // The same pass as a paint's, on the job's own image.
    if (vc->DrawBegin(job->viewNo, job->dc, CRoView::kDrawOffScreen)) {
      vc->DrawBack(0x10000);
      if (!vc->IsDrawAbort()) vc->DrawGrid(0x10005, 0x10009);
      if (!vc->IsDrawAbort()) vc->DrawOrg(0x10008);
      if (!vc->IsDrawAbort()) vc->DrawFrame(0x10004);
      if (!vc->IsDrawAbort()) vc->Draw(-1, -1, -1);
      vc->DrawEnd();
      job->drawn = vc->IsDrawAbort() == 0;
    }
    vc->SetDrawAbortFunc(nullptr, 0);
  }
  LeaveAndTell(job, &CViewerEXEView::OnImageDrawn);
}

int ExtentStop(LONG_PTR lParam) {
  auto* job = reinterpret_cast<ViewImageJob*>(lParam);
  view_draw_turn::Offer(job);
  return job->cancel.load() ? 1 : 0;
}

// Measures the fit extent of the drawing's active store; the drawing keeps
// what it measured.
void RunExtentJob(ViewImageJob* job, CRoFig* fig) {
  brask::SetThreadCodePage(job->codePage);
  SetThreadLocale(job->locale);
  view_draw_turn::Enter(job);
  if (!job->cancel.load() && fig->GetDtbCtrl() != nullptr) {
    DRect r{1.0, 1.0, -1.0, -1.0};
    job->drawn = roFitExtent(fig, fig->GetDtbCtrl()->GetActiveDtbNo(), &r, &ExtentStop,
                             reinterpret_cast<LONG_PTR>(job)) >= 0;
  }
  LeaveAndTell(job, &CViewerEXEView::OnExtentMeasured);
}

// The part of the last image that lands on the window after the change of
// view, per axis: destination = a * source + b.
struct Axis {
  double a = 1, b = 0;
};

}  // namespace

}  // namespace dravelin

CViewerEXEView::DrawState::DrawState(CViewerEXEView* pOwner) : owner(pOwner) {
  dravelin::view_draw_turn::Register(owner);
}

CViewerEXEView::DrawState::~DrawState() {
  if (job) dravelin::view_draw_turn::Abandon(job.get());
  job.reset();
  if (extent) dravelin::view_draw_turn::Abandon(extent.get());
  extent.reset();
  dravelin::view_draw_turn::Unregister(owner);
}

void CViewerEXEView::SetDrawInBackground(bool bOn) {
  dravelin::g_background = bOn;
  // Work already started can still be stopped once no more is started.
  RoOffThread::SetRunner(bOn ? &dravelin::view_draw_turn::StartWork : nullptr, &dravelin::view_draw_turn::StopWork);
}
bool CViewerEXEView::IsDrawInBackground() { return dravelin::g_background.load(); }

bool CViewerEXEView::IsDrawing() const { return m_pDraw != nullptr && m_pDraw->job != nullptr; }

void CViewerEXEView::CancelForInput() {
  if (!m_pDraw) return;
  if (m_pDraw->job) m_pDraw->job->cancel = true;
  if (m_pDraw->extent) m_pDraw->extent->cancel = true;
}

bool CViewerEXEView::IsMeasuringExtent() const { return m_pDraw != nullptr && m_pDraw->extent != nullptr; }

void CViewerEXEView::AbandonForInput() {
  // An abandoned measurement starts again after the next image is shown.
  StopExtent();
  if (!IsDrawing()) return;
  StopDrawing();
  m_pDraw->restart = true;
}

void CViewerEXEView::DrawAgainIfAbandoned() {
  if (!m_pDraw || !m_pDraw->restart || IsDrawing()) return;
  m_pDraw->restart = false;
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (vc != nullptr && m_nViewNo >= 0 && m_hWnd != nullptr) StartImage(vc);
}

void CViewerEXEView::StopExtent() {
  if (!m_pDraw || !m_pDraw->extent) return;
  dravelin::view_draw_turn::Abandon(m_pDraw->extent.get());
  m_pDraw->extent.reset();
}

void CViewerEXEView::StartExtent() {
  using namespace dravelin;
  CRoFig* fig = GetFig();
  if (!m_pDraw || m_pDraw->extent || m_pDraw->job || fig == nullptr || fig->GetDtbCtrl() == nullptr) return;
  if (roFitExtentKnown(fig, fig->GetDtbCtrl()->GetActiveDtbNo())) return;
  auto job = std::make_unique<ViewImageJob>();
  job->serial = ++g_nextJob;
  job->owner = this;
  job->codePage = brask::GetThreadCodePage();
  job->locale = GetThreadLocale();
  ViewImageJob* raw = job.get();
  m_pDraw->extent = std::move(job);
  raw->thread = std::thread(&RunExtentJob, raw, fig);
}

void CViewerEXEView::OnExtentMeasured(uint64_t nJob) {
  if (!m_pDraw || !m_pDraw->extent || m_pDraw->extent->serial != nJob) return;
  std::unique_ptr<dravelin::ViewImageJob> job = std::move(m_pDraw->extent);
  if (job->thread.joinable()) job->thread.join();
}

void CViewerEXEView::StopDrawing() {
  StopExtent();
  if (!m_pDraw || !m_pDraw->job) return;
  dravelin::view_draw_turn::Abandon(m_pDraw->job.get());
  m_pDraw->job.reset();
  ++m_nAbandonedCount;
}

int CViewerEXEView::ShowImage(HDC hDC, CRoViewCtrl* pViewCtrl) {
  using namespace dravelin;
  if (!m_pDraw) m_pDraw = std::make_unique<DrawState>(this);
  DrawState& d = *m_pDraw;
  if (d.swap && d.shown) {
    d.swap = false;
    ::BitBlt(hDC, 0, 0, d.shown->width, d.shown->height, d.shown->dc, 0, 0, SRCCOPY);
    // The window's image lives here: the view keeps no image of an older
    // drawing to bring back.
    if (CRoView* v = pViewCtrl->GetView(m_nViewNo)) v->ResetImage();
    return 1;
  }
  RECT rc{};
  ::GetClientRect(m_hWnd, &rc);
  CRoView* now = pViewCtrl->GetView(m_nViewNo);
  // Where the last image lands on the window as the view is now.
  bool place = false;
  int sx0 = 0, sx1 = 0, dx0 = 0, dx1 = 0, sy0 = 0, sy1 = 0, dy0 = 0, dy1 = 0;
  if (d.shown && now != nullptr && rc.right > 0 && rc.bottom > 0) {
    // Where the last image's corners lie in the view as it is now.
    const ViewImage& s = *d.shown;
    const POINT c0{0, 0}, c1{s.width, s.height};
    DPoint w0{}, w1{};
    s.view.Translate(&c0, &w0);
    s.view.Translate(&c1, &w1);
    POINT d0{}, d1{};
    now->Translate(&w0, &d0);
    now->Translate(&w1, &d1);
    Axis ax{double(d1.x - d0.x) / s.width, double(d0.x)};
    Axis ay{double(d1.y - d0.y) / s.height, double(d0.y)};
    // The same scale (a pan, a step, a resize): moved pixel for pixel, not
    // stretched by the corners' rounding.
    const double f0 = s.view.GetFactor(), f1 = now->GetFactor();
    if (f0 > 0 && std::fabs(f1 - f0) <= 1e-12 * f0) {
      if (std::abs(d1.x - d0.x) == s.width + 1 || std::abs(d1.x - d0.x) == s.width - 1) ax.a = ax.a > 0 ? 1 : -1;
      if (std::abs(d1.y - d0.y) == s.height + 1 || std::abs(d1.y - d0.y) == s.height - 1) ay.a = ay.a > 0 ? 1 : -1;
    }
    // Only the part that lands on the window is scaled.
    auto span = [](const Axis& a, int srcSize, int dstSize, int* sFrom, int* sTo, int* dFrom, int* dTo) {
      if (!(std::fabs(a.a) > 1e-9) || !std::isfinite(a.a) || !std::isfinite(a.b)) return false;
      double s0 = (0 - a.b) / a.a, s1 = (dstSize - a.b) / a.a;
      if (s0 > s1) std::swap(s0, s1);
      s0 = std::max(0.0, std::floor(s0));
      s1 = std::min(double(srcSize), std::ceil(s1));
      if (s0 >= s1) return false;
      *sFrom = int(s0), *sTo = int(s1);
      *dFrom = int(std::lround(a.a * s0 + a.b)), *dTo = int(std::lround(a.a * s1 + a.b));
      return *dFrom != *dTo;
    };
    place = span(ax, s.width, rc.right, &sx0, &sx1, &dx0, &dx1) && span(ay, s.height, rc.bottom, &sy0, &sy1, &dy0, &dy1);
  }
  // The background goes only where the last image does not land: a copy
  // unmirrored covers every pixel of its destination.
  const int saved = place && dx1 > dx0 && dy1 > dy0 ? ::SaveDC(hDC) : 0;
  if (saved != 0) ::ExcludeClipRect(hDC, dx0, dy0, dx1, dy1);
  const int begun = pViewCtrl->DrawBegin(m_nViewNo, hDC, 0);
  if (begun) {
    pViewCtrl->DrawBack(0x10000);
    pViewCtrl->DrawEnd();
  }
  if (saved != 0) ::RestoreDC(hDC, saved);
  if (!begun) return 0;
  if (place) {
    const int mode = ::SetStretchBltMode(hDC, COLORONCOLOR);
    ::StretchBlt(hDC, dx0, dy0, dx1 - dx0, dy1 - dy0, d.shown->dc, sx0, sy0, sx1 - sx0, sy1 - sy0, SRCCOPY);
    ::SetStretchBltMode(hDC, mode);
  }
  StartImage(pViewCtrl);
  return 1;
}

void CViewerEXEView::StartImage(CRoViewCtrl* pViewCtrl) {
  using namespace dravelin;
  if (!m_pDraw) m_pDraw = std::make_unique<DrawState>(this);
  view_draw_turn::Install();
  StopDrawing();
  m_pDraw->restart = false;
  RECT rc{};
  if (!::GetClientRect(m_hWnd, &rc) || rc.right <= 0 || rc.bottom <= 0) return;
  auto job = std::make_unique<ViewImageJob>();
  job->serial = ++g_nextJob;
  job->owner = this;
  job->viewNo = m_nViewNo;
  job->width = rc.right;
  job->height = rc.bottom;
  job->dc = brask::CreateMemoryDC(rc.right, rc.bottom);
  if (job->dc == nullptr) return;
  // The view control as it is now: views, drawing state and type drawing.
  job->ctrl = std::make_unique<CRoViewCtrl>(GetFig());
  *job->ctrl = *pViewCtrl;
  int colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = pViewCtrl->GetTypeDrawColor(i);
  job->ctrl->TypeDrawBegin(pViewCtrl->GetTypeDrawMode(), colours);
  // The copy draws only on the job's image, never on the window.
  for (int i = 0; i < job->ctrl->GetCount(); ++i) job->ctrl->GetAt(i)->SetWindow(nullptr);
  job->errDist = roCalErrDistGet();
  job->hugeRadius = roCalHugeRadiusGet();
  job->codePage = brask::GetThreadCodePage();
  job->locale = GetThreadLocale();
  ViewImageJob* raw = job.get();
  m_pDraw->job = std::move(job);
  raw->thread = std::thread(&RunJob, raw);
}

void CViewerEXEView::OnImageDrawn(uint64_t nJob) {
  using namespace dravelin;
  if (!m_pDraw || !m_pDraw->job || m_pDraw->job->serial != nJob) return;
  std::unique_ptr<ViewImageJob> job = std::move(m_pDraw->job);
  if (job->thread.joinable()) job->thread.join();
  if (!job->drawn) {
    ++m_nAbandonedCount;
    return;
  }
  auto image = std::make_unique<ViewImage>();
  image->dc = job->dc;
  job->dc = nullptr;
  image->width = job->width;
  image->height = job->height;
  if (CRoView* v = job->ctrl->GetView(job->viewNo)) image->view = *v;
  job.reset();
  m_pDraw->shown = std::move(image);
  StartExtent();
  // A view changed since the job began is drawn again at the next paint,
  // which is asked for: what made it change may have left no paint coming.
  RECT invalid{};
  if (!m_bDirty && !::GetUpdateRect(m_hWnd, &invalid, FALSE)) m_pDraw->swap = true;
  if (m_pWidget != nullptr) m_pWidget->update();
}
