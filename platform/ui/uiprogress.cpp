// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/uiprogress.h"
#include "ui/uiwnd.h"
// Platform headers after Qt's.
#include "win/codepage.h"

namespace brask::ui {

namespace {

QString FromCp932(const std::string& text) {
  if (text.empty()) return QString();
  int n = MultiByteToWideChar(932, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 0) return QString();
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(932, 0, text.c_str(), -1, wide.data(), n);
  return QString::fromUtf16(wide.data(), n - 1);
}

struct ControlState {
  ProgressWindow::Control def;
  bool visible = true;
  bool enabled = true;
  int lo = 0, hi = 100, pos = 0;
};

// The dialog turns Esc and the close box into command 2.
class ProgressDialog : public QDialog {
 public:
  std::function<void(int)> command;
  void reject() override {
    if (command) command(2);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (command) command(2);
  }
};

constexpr auto kTick = std::chrono::milliseconds(15);

}  // namespace

struct ProgressWindow::Impl {
  mutable std::mutex mu;
  std::condition_variable cv;
  std::string caption;
  int cx = 0, cy = 0;
  std::vector<int> order;
  std::map<int, ControlState> controls;
  std::deque<std::function<void()>> queue;
  bool running = false;
  bool ended = false;
  bool hidden = false;
  bool shown = false;
  int result = 0;
  std::thread::id loopThread;
  // While the loop runs or the modeless window is open: clients' calls wait.
  std::optional<ProgressLoopScope> progressLoop;
  // Qt side, touched on the loop's thread only.
  QPointer<ProgressDialog> dialog;
  std::map<int, QWidget*> widgets;

  ControlState* Find(int id) {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
  }
  const ControlState* Find(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
  }

  static bool HaveQt() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

  void Build(const std::function<void(int)>& command) {
    dialog = new ProgressDialog;
    dialog->command = command;
    dialog->setModal(true);
    dialog->setProperty(kProgressWindowProperty, true);
    QFontMetrics fm(dialog->font());
    const double bx = fm.averageCharWidth() / 4.0, by = fm.height() / 8.0;
    auto px = [&](int v, double base) { return static_cast<int>(v * base + 0.5); };
    dialog->setFixedSize(px(cx, bx), px(cy, by));
    for (int id : order) {
      const ControlState& c = controls[id];
      QWidget* w = nullptr;
      switch (c.def.kind) {
        case kText: w = new QLabel(dialog); break;
        case kBar: {
          auto* bar = new QProgressBar(dialog);
          bar->setTextVisible(false);
          w = bar;
          break;
        }
        case kButton: {
          auto* b = new QPushButton(FromCp932(c.def.text), dialog);
          QObject::connect(b, &QPushButton::clicked, [command, id] {
            if (command) command(id);
          });
          w = b;
          break;
        }
        case kAnimation: {
          auto* bar = new QProgressBar(dialog);  // a busy strip stands for the clip
          bar->setRange(0, 0);
          bar->setTextVisible(false);
          w = bar;
          break;
        }
      }
      w->setGeometry(px(c.def.x, bx), px(c.def.y, by), px(c.def.cx, bx), px(c.def.cy, by));
      widgets[id] = w;
    }
  }

  void Sync() {
    if (!dialog) return;
    std::lock_guard<std::mutex> lock(mu);
    dialog->setWindowTitle(FromCp932(caption));
    for (auto& [id, w] : widgets) {
      const ControlState& c = controls[id];
      w->setVisible(c.visible);
      w->setEnabled(c.enabled);
      if (c.def.kind == kText) static_cast<QLabel*>(w)->setText(FromCp932(c.def.text));
      if (c.def.kind == kBar) {
        auto* bar = static_cast<QProgressBar*>(w);
        bar->setRange(c.lo, c.hi > c.lo ? c.hi : c.lo + 1);
        bar->setValue(c.pos);
      }
    }
  }

  // Runs what was posted or sent; false once the loop was ended.
  bool Turn(const std::function<void()>& tick) {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(mu);
        if (queue.empty()) break;
        fn = std::move(queue.front());
        queue.pop_front();
      }
      fn();
    }
    if (tick) tick();
    std::lock_guard<std::mutex> lock(mu);
    return !ended;
  }
};

ProgressWindow::ProgressWindow(std::string caption, int cxDialog, int cyDialog, std::vector<Control> controls)
    : m(std::make_unique<Impl>()) {
  m->caption = std::move(caption);
  m->cx = cxDialog;
  m->cy = cyDialog;
  for (auto& c : controls) {
    m->order.push_back(c.id);
    ControlState s;
    s.def = std::move(c);
    m->controls[s.def.id] = std::move(s);
  }
}

ProgressWindow::~ProgressWindow() { Close(); }

void ProgressWindow::SetCaption(const std::string& text) {
  std::lock_guard<std::mutex> lock(m->mu);
  m->caption = text;
}

std::string ProgressWindow::GetCaption() const {
  std::lock_guard<std::mutex> lock(m->mu);
  return m->caption;
}

void ProgressWindow::SetText(int id, const std::string& text) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (auto* c = m->Find(id)) c->def.text = text;
}

std::string ProgressWindow::GetText(int id) const {
  std::lock_guard<std::mutex> lock(m->mu);
  const auto* c = m->Find(id);
  return c ? c->def.text : std::string();
}

void ProgressWindow::ShowControl(int id, bool show) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (auto* c = m->Find(id)) c->visible = show;
}

bool ProgressWindow::IsControlVisible(int id) const {
  std::lock_guard<std::mutex> lock(m->mu);
  const auto* c = m->Find(id);
  return c && c->visible;
}

void ProgressWindow::EnableControl(int id, bool enable) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (auto* c = m->Find(id)) c->enabled = enable;
}

bool ProgressWindow::IsControlEnabled(int id) const {
  std::lock_guard<std::mutex> lock(m->mu);
  const auto* c = m->Find(id);
  return c && c->enabled;
}

void ProgressWindow::SetRange(int id, int lo, int hi) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (auto* c = m->Find(id)) {
    c->lo = lo;
    c->hi = hi;
  }
}

void ProgressWindow::GetRange(int id, int* lo, int* hi) const {
  std::lock_guard<std::mutex> lock(m->mu);
  const auto* c = m->Find(id);
  if (lo) *lo = c ? c->lo : 0;
  if (hi) *hi = c ? c->hi : 0;
}

void ProgressWindow::SetPos(int id, int pos) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (auto* c = m->Find(id)) c->pos = pos;
}

int ProgressWindow::GetPos(int id) const {
  std::lock_guard<std::mutex> lock(m->mu);
  const auto* c = m->Find(id);
  return c ? c->pos : 0;
}

void ProgressWindow::SetHidden(bool hidden) {
  std::lock_guard<std::mutex> lock(m->mu);
  m->hidden = hidden;
}

bool ProgressWindow::IsRunning() const {
  std::lock_guard<std::mutex> lock(m->mu);
  return m->running;
}

bool ProgressWindow::IsShown() const {
  std::lock_guard<std::mutex> lock(m->mu);
  return m->shown;
}

void* ProgressWindow::NativeWidget() const { return m->dialog ? static_cast<QWidget*>(m->dialog.data()) : nullptr; }

int ProgressWindow::RunModal(const std::function<void()>& onShown) {
  if (!m->progressLoop) m->progressLoop.emplace();
  bool hidden;
  {
    std::lock_guard<std::mutex> lock(m->mu);
    m->running = true;
    m->ended = false;
    m->result = 0;
    m->loopThread = std::this_thread::get_id();
    hidden = m->hidden;
  }
  auto command = [this](int id) {
    if (onCommand) onCommand(id);
  };
  auto tick = [this] {
    if (onTick) onTick();
  };
  if (!hidden && Impl::HaveQt()) {
    m->Build(command);
    m->Sync();
    m->dialog->show();
    {
      std::lock_guard<std::mutex> lock(m->mu);
      m->shown = true;
    }
    if (onShown) onShown();
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      m->Sync();  // what was posted sees the window as the state stands
      bool go = m->Turn(tick);
      m->Sync();
      if (!go) loop.quit();
    });
    timer.start(static_cast<int>(kTick.count()));
    loop.exec();
    timer.stop();
  } else {
    {
      std::lock_guard<std::mutex> lock(m->mu);
      m->shown = !hidden;
    }
    if (onShown) onShown();
    while (m->Turn(tick)) {
      std::unique_lock<std::mutex> lock(m->mu);
      m->cv.wait_for(lock, kTick, [this] { return m->ended || !m->queue.empty(); });
    }
  }
  int result;
  {
    std::lock_guard<std::mutex> lock(m->mu);
    m->running = false;
    m->shown = false;
    result = m->result;
  }
  // Whatever was sent while the loop ended still runs, so no sender waits forever.
  m->Turn({});
  Close();
  return result;
}

void ProgressWindow::EndModal(int result) {
  std::lock_guard<std::mutex> lock(m->mu);
  if (m->ended) return;
  m->ended = true;
  m->result = result;
  m->cv.notify_all();
}

void ProgressWindow::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(m->mu);
  m->queue.push_back(std::move(fn));
  m->cv.notify_all();
}

bool ProgressWindow::SendToLoop(const std::function<void()>& fn) {
  std::promise<void> done;
  bool here = false;
  {
    std::lock_guard<std::mutex> lock(m->mu);
    here = m->loopThread == std::this_thread::get_id();
    if (!here && !m->running) return false;
    if (!here) {
      m->queue.push_back([&] {
        fn();
        done.set_value();
      });
      m->cv.notify_all();
    }
  }
  if (here)
    fn();
  else
    done.get_future().wait();
  return true;
}

void ProgressWindow::Send(const std::function<void()>& fn) {
  std::promise<void> done;
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(m->mu);
    if (m->running && m->loopThread != std::this_thread::get_id()) {
      m->queue.push_back([&] {
        fn();
        done.set_value();
      });
      m->cv.notify_all();
      queued = true;
    }
  }
  if (!queued) {
    fn();
    return;
  }
  done.get_future().wait();
}

void ProgressWindow::Press(int id) {
  Post([this, id] {
    if (onCommand) onCommand(id);
  });
}

bool ProgressWindow::Open() {
  if (!m->progressLoop) m->progressLoop.emplace();
  {
    std::lock_guard<std::mutex> lock(m->mu);
    m->loopThread = std::this_thread::get_id();
    m->shown = !m->hidden;
  }
  if (Impl::HaveQt() && !m->hidden) {
    m->Build([this](int id) {
      if (onCommand) onCommand(id);
    });
    m->Sync();
    m->dialog->show();
    QCoreApplication::processEvents();
  }
  return true;
}

void ProgressWindow::Reveal() {
  {
    std::lock_guard<std::mutex> lock(m->mu);
    if (!m->hidden) return;
    m->hidden = false;
    m->shown = m->progressLoop.has_value();
  }
  if (Impl::HaveQt() && !m->dialog && m->progressLoop) {
    m->Build([this](int id) {
      if (onCommand) onCommand(id);
    });
    m->Sync();
    m->dialog->show();
    QCoreApplication::processEvents();
  }
}

void ProgressWindow::PumpMessages() {
  m->Turn(onTick);
  if (m->dialog) {
    m->Sync();
    QCoreApplication::processEvents();
  }
}

void ProgressWindow::Close() {
  if (m->dialog) {
    m->dialog->hide();
    delete m->dialog.data();
    m->widgets.clear();
  }
  m->progressLoop.reset();
  std::lock_guard<std::mutex> lock(m->mu);
  m->shown = false;
}

}  // namespace brask::ui
