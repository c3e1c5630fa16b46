// The JavaScript side of CScriptEngine: the QJSEngine, the objects that carry
// dispatch interfaces into it and the conversions of values both ways.
// Internal to the script host; includes Qt.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <optional>
#include <utility>

#include "Aut/ScriptEngine.h"
#include "figure/RoFigChangeWatch.h"

class CScriptGlobalDispatch;

// Interfaces whose last script value the collector has dropped; they are
// released outside the collector (the release may run any code), at the next
// call into an object, poll or return from the script, and at the end.
class CScriptDropList {
 public:
  CScriptDropList() = default;
  ~CScriptDropList() { Flush(); }
  CScriptDropList(const CScriptDropList&) = delete;
  CScriptDropList& operator=(const CScriptDropList&) = delete;
  void Drop(IDispatch* disp) { m_dropped.push_back(disp); }
  void Flush() {
    while (!m_dropped.empty()) {
      std::vector<IDispatch*> dropped;
      dropped.swap(m_dropped);
      for (IDispatch* d : dropped) d->Release();
    }
  }

 private:
  std::vector<IDispatch*> m_dropped;
};

// The value behind each object the script sees: a reference on its dispatch
// interface, in a QVariant the engine frees with the script value.
class CScriptDispRef {
 public:
  CScriptDispRef() = default;
  CScriptDispRef(CScriptDropList* list, IDispatch* disp) : m_list(list), m_disp(disp) {
    if (m_disp != nullptr) m_disp->AddRef();
  }
  CScriptDispRef(const CScriptDispRef& o) : CScriptDispRef(o.m_list, o.m_disp) {}
  CScriptDispRef(CScriptDispRef&& o) noexcept : m_list(o.m_list), m_disp(o.m_disp) { o.m_disp = nullptr; }
  CScriptDispRef& operator=(CScriptDispRef o) noexcept {
    std::swap(m_list, o.m_list);
    std::swap(m_disp, o.m_disp);
    return *this;
  }
  ~CScriptDispRef() {
    if (m_disp != nullptr) m_list->Drop(m_disp);
  }
  IDispatch* Dispatch() const { return m_disp; }

 private:
  CScriptDropList* m_list = nullptr;
  IDispatch* m_disp = nullptr;
};
Q_DECLARE_METATYPE(CScriptDispRef)

// The script's calls into dispatch objects, each given the object's value
// (a CScriptDispRef). Objects of the class library get a prototype per class
// with a getter per member; others stand behind a Proxy.
class CScriptBridge : public QObject {
  Q_OBJECT
 public:
  explicit CScriptBridge(CScriptEngineJs* js) : m_js(js) {}

  // The member's DISPID, or undefined for a name the object does not know.
  Q_INVOKABLE QJSValue id(const QVariant& h, const QString& name);
  // The same for a class's member table (the key its prototype was made with).
  Q_INVOKABLE QJSValue classId(int key, const QString& name);
  // Property get; the engine's "not a property" marker when the member is a method.
  Q_INVOKABLE QJSValue get(const QVariant& h, int dispid);
  // The same for a member its class's table declares a property.
  Q_INVOKABLE QJSValue prop(const QVariant& h, int dispid);
  // Method call (or parameterised property get).
  Q_INVOKABLE QJSValue call(const QVariant& h, int dispid, const QJSValue& args);
  // The same with no, one or two arguments.
  Q_INVOKABLE QJSValue call0(const QVariant& h, int dispid);
  Q_INVOKABLE QJSValue call1(const QVariant& h, int dispid, const QJSValue& a);
  Q_INVOKABLE QJSValue call2(const QVariant& h, int dispid, const QJSValue& a, const QJSValue& b);
  // Property put; the last argument is the value, the others its indices.
  Q_INVOKABLE void put(const QVariant& h, int dispid, const QJSValue& args);
  // An enumerator over the object's _NewEnum, or null.
  Q_INVOKABLE QJSValue items(const QVariant& h);

 private:
  QJSValue Get(IDispatch* disp, int dispid);
  // Calls with the arguments last first (the call clears them).
  QJSValue Call(const QVariant& h, int dispid, VARIANT* argv, int count);

  CScriptEngineJs* m_js;
};

class CScriptEnumHolder : public QObject {
  Q_OBJECT
 public:
  CScriptEnumHolder(CScriptEngineJs* js, IEnumVARIANT* e) : m_js(js), m_enum(e) {}
  ~CScriptEnumHolder() override;
  // The next item, or the engine's end marker.
  Q_INVOKABLE QJSValue next();

 private:
  CScriptEngineJs* m_js;
  IEnumVARIANT* m_enum;
};

// The script's way back to the host while it runs: the loops of script code
// call poll() now and then (see CScriptEngineJs::Instrument), and code made
// while the script runs (eval, the Function constructor) gets its polls from
// code().
class CScriptPollHolder : public QObject {
  Q_OBJECT
 public:
  explicit CScriptPollHolder(CScriptEngineJs* js) : m_js(js) {}
  Q_INVOKABLE void poll();
  Q_INVOKABLE QString code(const QString& text);

 private:
  CScriptEngineJs* m_js;
};

// Times a script from the moment the event loop entered it. Every slice it
// asks the engine to yield (Due), so that the program paints and answers
// the bus meanwhile; at the limit the engine asks the host whether to stop;
// a script that does not come back to be asked within a grace after the
// limit (code without polls) is interrupted from here.
class CScriptWatchdog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSlice{100};
  static constexpr std::chrono::milliseconds kGrace{1000};

  explicit CScriptWatchdog(QJSEngine& engine);
  ~CScriptWatchdog();
  void Arm(std::chrono::milliseconds limit);
  void Disarm();
  // Another limit from now (the user chose to go on).
  void Extend();
  bool Due() const { return m_due.load(std::memory_order_relaxed); }
  void ClearDue() { m_due.store(false, std::memory_order_relaxed); }
  bool Expired() const;
  // While the host asks, the grace does not run out.
  void SetAsking(bool asking) { m_asking.store(asking); }
  // Interrupts the engine; true once it was, by either side.
  void Stop();
  bool Stopped() const { return m_stopped.load(); }
  // Lets the engine run again after a stop.
  void Reset();

 private:
  void Run();

  QJSEngine& m_engine;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_armed = false;
  bool m_quit = false;
  std::chrono::milliseconds m_limit{0};
  std::atomic<Clock::rep> m_deadline{0};
  std::atomic<bool> m_due{false};
  std::atomic<bool> m_asking{false};
  std::atomic<bool> m_stopped{false};
  std::thread m_thread;
};

class CScriptEngineJs {
 public:
  // Longest member name asked of an object, in characters; arguments of one
  // call; elements of an array handed to an object; nesting of such arrays.
  static constexpr int kMaxName = 255;
  static constexpr int kMaxArgs = 64;
  static constexpr quint32 kMaxArray = 1u << 20;
  static constexpr int kMaxNesting = 16;

  explicit CScriptEngineJs(CScriptEngine& host);
  ~CScriptEngineJs();

  CScriptEngine& Host() { return m_host; }
  QJSEngine& Engine() { return m_engine; }
  SCRIPTSTATE State() const { return m_state; }
  void SetState(SCRIPTSTATE state);

  HRESULT AddItem(const QString& name, IDispatch* disp);
  void Queue(const QString& code, int startLine) { m_pending.push_back({code, startLine}); }
  // Evaluates code whose first line is that script-text line; false after a
  // reported script error.
  bool Evaluate(const QString& code, int startLine, QJSValue* result = nullptr);
  bool RunPending();
  void DropPending() { m_pending.clear(); }
  // Calls a script function; false after a reported script error.
  bool CallFunction(const QJSValue& fn, const QJSValueList& args, QJSValue* result);

  // A loop of the script or a call into an object: yields to the event loop
  // when a slice has passed, and asks the host at the limit.
  void Poll() {
    if (m_watchdog.Due()) PollNow();
  }
  // The code with a poll in the condition of each while, do-while and
  // three-part for loop, and the argument of each direct eval passed through
  // the engine's instrumenting function, on the same lines; the code itself
  // when it cannot be read that far.
  static QString Instrument(const QString& code);
  // Instrumented code that still parses, else the code itself.
  QString Checked(const QString& code);

  QJSValue FromVariant(const VARIANT& v);
  // Values without an automation form become VT_EMPTY.
  void ToVariant(const QJSValue& v, VARIANT* out, int nesting = 0);
  QJSValue Wrap(IDispatch* disp);
  // The interface behind an object's value; null for any other value.
  static IDispatch* DispatchOf(const QVariant& h);
  // A class's member table by the key of its prototype; null for another key.
  const brask::DispMap* ClassMap(int key) const;
  // Before each call into an object: releases what the script has dropped
  // and yields when a slice is over.
  void BeforeCall() {
    m_drops.Flush();
    Poll();
  }
  const QJSValue& NotProperty() const { return m_notProp; }
  const QJSValue& EndMarker() const { return m_done; }

  // Global dispatch objects handed out; they lose the engine when it goes.
  std::set<CScriptGlobalDispatch*> m_globals;
  std::vector<QString> m_globalNames;

 private:
  struct Block {
    QString code;
    int startLine;
  };
  void Report(const QJSValue& error);
  void PollNow();
  // Around every run of script code; Leave answers whether the script was stopped.
  void Enter();
  bool Leave();

  // The prototype of a class's objects, made on first use.
  const QJSValue& ClassPrototype(const brask::DispMap* map);

  CScriptEngine& m_host;
  // Outlives the engine, whose end drops every value.
  CScriptDropList m_drops;
  QJSEngine m_engine;
  QJSValue m_foreign;
  QJSValue m_makeClass;
  QJSValue m_function;  // the engine's own Function constructor
  // Each class's prototype; its key in the script is its position from 1.
  std::unordered_map<const brask::DispMap*, QJSValue> m_prototypes;
  std::vector<const brask::DispMap*> m_classMaps;
  QJSValue m_notProp;
  QJSValue m_done;
  SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Block> m_pending;
  std::vector<Block> m_blocks;  // evaluated code, for the source line of an error
  CScriptWatchdog m_watchdog;
  // What the script changes in the open drawings marks them modified.
  std::optional<CRoFigChangeWatch> m_changes;
  int m_depth = 0;
  bool m_polling = false;
};

// The script's global names as a dispatch object: event handlers
// ("<item>_<event>") and other functions are called through it.
class CScriptGlobalDispatch : public IDispatch {
 public:
  explicit CScriptGlobalDispatch(CScriptEngineJs* js);
  void Detach() { m_js = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepinfo, UINT* argErr) override;

 private:
  ~CScriptGlobalDispatch() override;
  CScriptEngineJs* m_js;
  ULONG m_refs = 1;
};
