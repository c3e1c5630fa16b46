// The script host's engine side: JavaScript on QJSEngine, named items as
// Proxy objects over IDispatch, script errors mapped back to their files.
#include "Aut/ScriptEngineJs.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "win/codepage.h"

namespace {

constexpr UINT kCodePage = 932;

CString ToMultiByte(const QString& s) {
  if (s.isEmpty()) return CString();
  const auto* w = reinterpret_cast<LPCWSTR>(s.utf16());
  const int n = WideCharToMultiByte(kCodePage, 0, w, static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return CString();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCodePage, 0, w, static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return CString(out.c_str(), n);
}

QString FromMultiByte(const char* s) {
  if (s == nullptr || *s == 0) return QString();
  const int len = static_cast<int>(std::strlen(s));
  const int n = MultiByteToWideChar(kCodePage, 0, s, len, nullptr, 0);
  if (n <= 0) return QString();
  QString out(n, QChar(0));
  MultiByteToWideChar(kCodePage, 0, s, len, reinterpret_cast<LPWSTR>(out.data()), n);
  return out;
}

QString FromWide(LPCOLESTR s) {
  if (s == nullptr) return QString();
  size_t n = 0;
  while (s[n] != 0) ++n;
  return QString::fromUtf16(s, static_cast<qsizetype>(n));
}

// The script side of dispatch objects. An object of the class library is its
// own value with its class's prototype: a getter and setter per member of the
// member table, and behind them a Proxy for names in another case and names
// the object does not know. Any other object stands behind a Proxy whose
// member names go to its GetIDsOfNames; what each name turned out to be
// (property or method) is kept per object, so a repeated name costs one
// crossing into the engine. A method read from an object is one function per
// object and name, bound to the object (kept as a hidden property of it).
const char kPrelude[] = R"JS(
(function (B, NOTPROP, DONE) {
  'use strict';
  // The bridge's methods, read once: each read of a member of a Qt object
  // makes a new function. Results are kept in a variable before they are
  // returned, which spares the engine a tail call.
  const Bid = B.id, BclassId = B.classId, Bget = B.get, Bprop = B.prop, Bcall = B.call, Bcall0 = B.call0,
      Bcall1 = B.call1, Bcall2 = B.call2, Bput = B.put, Bitems = B.items;
  function iterate(e) {
    return {
      next: function () {
        if (e === null) return { done: true, value: undefined };
        const v = e.next();
        if (v === DONE) { e = null; return { done: true, value: undefined }; }
        return { done: false, value: v };
      },
      [Symbol.iterator]: function () { return this; }
    };
  }
  function value(v) { return v === NOTPROP ? undefined : v; }
  // A member the class's table declares a property.
  function getter(id) {
    return function () {
      const v = Bprop(this, id);
      return v === NOTPROP ? undefined : v;
    };
  }
  // A method of an object as a function bound to it; given an object and a
  // name, the function also becomes that object's own (hidden) property. Up
  // to two arguments go to the bridge one by one: an arguments object or an
  // array handed over costs the engine more than the call itself.
  const hidden = { value: undefined, configurable: true };
  function bound(h, id, o, p) {
    const f = (...a) => {
      let r;
      switch (a.length) {
        case 0: r = Bcall0(h, id); break;
        case 1: r = Bcall1(h, id, a[0]); break;
        case 2: r = Bcall2(h, id, a[0], a[1]); break;
        default: r = Bcall(h, id, a); break;
      }
      return r;
    };
    if (o !== null) {
      hidden.value = f;
      Object.defineProperty(o, p, hidden);
      hidden.value = undefined;
    }
    return f;
  }
  function makeClass(key, names, ids, methods) {
    const byName = new Map();
    const byId = new Map();
    function lookup(p) {
      let m = byName.get(p);
      if (m !== undefined) return m;
      const id = BclassId(key, p);
      if (id === undefined) return undefined;
      m = { id: id, method: byId.get(id) === true };
      byName.set(p, m);
      return m;
    }
    const rest = new Proxy(Object.create(null), {
      get: function (t, p, r) {
        if (typeof p !== 'string') return undefined;
        const m = lookup(p);
        if (m === undefined) return undefined;
        return m.method ? bound(r, m.id, r, p) : value(Bget(r, m.id));
      },
      set: function (t, p, v, r) {
        if (typeof p === 'string') {
          const m = lookup(p);
          if (m !== undefined) Bput(r, m.id, [v]);
        }
        return true;
      },
      has: function (t, p) { return typeof p === 'string' && lookup(p) !== undefined; },
      ownKeys: function () { return []; }
    });
    const proto = Object.create(rest);
    const define = function (p, d) { Object.defineProperty(proto, p, d); };
    for (let i = 0; i < names.length; ++i) {
      const name = names[i], id = ids[i], method = methods[i];
      if (byName.has(name)) continue;
      byName.set(name, { id: id, method: method });
      byId.set(id, method);
      const set = function (v) { Bput(this, id, [v]); };
      if (method) {
        define(name, {
          get: function () {
            const f = bound(this, id, this, name);
            return f;
          },
          set: set
        });
      } else {
        define(name, { get: getter(id), set: set });
      }
    }
    define('$$holder', { get: function () { return this; } });
    define('$put', {
      get: function () {
        const o = this;
        return function (name, ...a) {
          const m = lookup(String(name));
          if (m !== undefined && a.length > 0) Bput(o, m.id, a);
        };
      }
    });
    define(Symbol.iterator, { value: function () { return iterate(Bitems(this)); } });
    define(Symbol.toPrimitive, { value: function () { return value(Bget(this, 0)); } });
    return proto;
  }
  // Finds out what the name is; t.v holds the value read on the way.
  function member(t, p) {
    let m = t.m.get(p);
    if (m !== undefined) return m;
    const id = Bid(t.h, p);
    if (id === undefined) return undefined;
    const v = Bget(t.h, id);
    m = { id: id, method: v === NOTPROP };
    t.m.set(p, m);
    t.v = v;
    return m;
  }
  function method(t, p, id) {
    if (t.f === null) t.f = Object.create(null);
    let f = t.f[p];
    if (f === undefined) {
      const h = t.h;
      f = bound(h, id, null, null);
      t.f[p] = f;
    }
    return f;
  }
  const handler = {
    get: function (t, p) {
      if (typeof p === 'symbol') {
        if (p === Symbol.iterator) return function () { return iterate(Bitems(t.h)); };
        if (p === Symbol.toPrimitive) return function () { return value(Bget(t.h, 0)); };
        return undefined;
      }
      if (p === '$$holder') return t.h;
      if (p === '$put') {
        return function (name, ...a) {
          const m = member(t, String(name));
          t.v = undefined;
          if (m !== undefined && a.length > 0) Bput(t.h, m.id, a);
        };
      }
      const known = t.m.get(p);
      if (known !== undefined) return known.method ? method(t, p, known.id) : value(Bget(t.h, known.id));
      const m = member(t, p);
      if (m === undefined) return undefined;
      const v = t.v;
      t.v = undefined;
      return m.method ? method(t, p, m.id) : v;
    },
    set: function (t, p, v) {
      if (typeof p === 'string') {
        const m = member(t, p);
        t.v = undefined;
        if (m !== undefined) Bput(t.h, m.id, [v]);
      }
      return true;
    },
    has: function (t, p) { return typeof p === 'string' && Bid(t.h, p) !== undefined; },
    ownKeys: function () { return []; },
    deleteProperty: function () { return true; },
    defineProperty: function () { return true; }
  };
  function foreign(h) { return new Proxy({ h: h, m: new Map(), f: null, v: undefined }, handler); }
  return [foreign, makeClass];
})
)JS";

void ClearAll(std::vector<VARIANT>& v) {
  for (VARIANT& x : v) VariantClear(&x);
}

}  // namespace

// ---- CScriptBridge

IDispatch* CScriptEngineJs::DispatchOf(const QVariant& h) {
  if (h.metaType() != QMetaType::fromType<CScriptDispRef>()) return nullptr;
  return static_cast<const CScriptDispRef*>(h.constData())->Dispatch();
}

QJSValue CScriptBridge::id(const QVariant& h, const QString& name) {
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  if (disp == nullptr || name.isEmpty() || name.size() > CScriptEngineJs::kMaxName) return QJSValue();
  BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name.utf16()), static_cast<UINT>(name.size()));
  DISPID dispid = 0;
  const HRESULT hr = disp->GetIDsOfNames(IID_NULL, &bstr, 1, 0, &dispid);
  SysFreeString(bstr);
  if (FAILED(hr)) return QJSValue();
  return QJSValue(static_cast<int>(dispid));
}

QJSValue CScriptBridge::classId(int key, const QString& name) {
  const brask::DispMap* map = m_js->ClassMap(key);
  if (map == nullptr || name.isEmpty() || name.size() > CScriptEngineJs::kMaxName) return QJSValue();
  const CString text = ToMultiByte(name);
  DISPID dispid = DISPID_UNKNOWN;
  if (map->Find(static_cast<const char*>(text), &dispid) == nullptr) return QJSValue();
  return QJSValue(static_cast<int>(dispid));
}

QJSValue CScriptBridge::get(const QVariant& h, int dispid) {
  m_js->BeforeCall();
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  if (disp == nullptr) return QJSValue();
  // A method of our own objects is never run by reading its name: answering a
  // property get, the member table would call it.
  if (CCmdTarget* target = CCmdTarget::FromIDispatch(disp)) {
    const brask::DispMap* map = target->GetDispatchMap();
    const brask::DispEntry* entry = map != nullptr ? map->Resolve(map->Find(DISPID(dispid))) : nullptr;
    if (entry != nullptr && entry->kind == brask::DispKind::Method) return m_js->NotProperty();
  }
  return Get(disp, dispid);
}

QJSValue CScriptBridge::prop(const QVariant& h, int dispid) {
  m_js->BeforeCall();
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  return disp != nullptr ? Get(disp, dispid) : QJSValue();
}

QJSValue CScriptBridge::Get(IDispatch* disp, int dispid) {
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = disp->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr);
  if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT) return m_js->NotProperty();
  QJSValue value = SUCCEEDED(hr) ? m_js->FromVariant(result) : QJSValue();
  VariantClear(&result);
  return value;
}

QJSValue CScriptBridge::call(const QVariant& h, int dispid, const QJSValue& args) {
  m_js->BeforeCall();
  const int count = args.property(QStringLiteral("length")).toInt();
  if (count < 0 || count > CScriptEngineJs::kMaxArgs) return QJSValue();
  std::vector<VARIANT> argv(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) m_js->ToVariant(args.property(static_cast<quint32>(i)), &argv[static_cast<size_t>(count - 1 - i)]);
  return Call(h, dispid, argv.data(), count);
}

QJSValue CScriptBridge::call0(const QVariant& h, int dispid) {
  m_js->BeforeCall();
  return Call(h, dispid, nullptr, 0);
}

QJSValue CScriptBridge::call1(const QVariant& h, int dispid, const QJSValue& a) {
  m_js->BeforeCall();
  VARIANT argv[1];
  m_js->ToVariant(a, &argv[0]);
  return Call(h, dispid, argv, 1);
}

QJSValue CScriptBridge::call2(const QVariant& h, int dispid, const QJSValue& a, const QJSValue& b) {
  m_js->BeforeCall();
  VARIANT argv[2];
  m_js->ToVariant(b, &argv[0]);
  m_js->ToVariant(a, &argv[1]);
  return Call(h, dispid, argv, 2);
}

QJSValue CScriptBridge::Call(const QVariant& h, int dispid, VARIANT* argv, int count) {
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  QJSValue value;
  if (disp != nullptr) {
    DISPPARAMS params{count > 0 ? argv : nullptr, nullptr, static_cast<UINT>(count), 0};
    VARIANT result;
    VariantInit(&result);
    UINT argErr = 0;
    const HRESULT hr = disp->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                                    nullptr, &argErr);
    if (SUCCEEDED(hr)) value = m_js->FromVariant(result);
    VariantClear(&result);
  }
  for (int i = 0; i < count; ++i) VariantClear(&argv[i]);
  return value;
}

void CScriptBridge::put(const QVariant& h, int dispid, const QJSValue& args) {
  m_js->BeforeCall();
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  if (disp == nullptr) return;
  const int count = args.property(QStringLiteral("length")).toInt();
  if (count < 1 || count > CScriptEngineJs::kMaxArgs) return;
  // The value comes first in the array, then the indices last first.
  std::vector<VARIANT> argv(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) m_js->ToVariant(args.property(static_cast<quint32>(i)), &argv[static_cast<size_t>(count - 1 - i)]);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{argv.data(), &named, static_cast<UINT>(count), 1};
  UINT argErr = 0;
  disp->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, &argErr);
  ClearAll(argv);
}

QJSValue CScriptBridge::items(const QVariant& h) {
  IDispatch* disp = CScriptEngineJs::DispatchOf(h);
  if (disp == nullptr) return QJSValue(QJSValue::NullValue);
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = disp->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                    &result, nullptr, nullptr);
  IEnumVARIANT* e = nullptr;
  if (SUCCEEDED(hr) && (result.vt == VT_UNKNOWN || result.vt == VT_DISPATCH) && result.punkVal != nullptr)
    result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
  VariantClear(&result);
  if (e == nullptr) return QJSValue(QJSValue::NullValue);
  return m_js->Engine().newQObject(new CScriptEnumHolder(m_js, e));
}

// ---- CScriptEnumHolder

CScriptEnumHolder::~CScriptEnumHolder() { m_enum->Release(); }

QJSValue CScriptEnumHolder::next() {
  m_js->Poll();
  VARIANT item;
  VariantInit(&item);
  ULONG fetched = 0;
  const HRESULT hr = m_enum->Next(1, &item, &fetched);
  if (hr != S_OK || fetched != 1) {
    VariantClear(&item);
    return m_js->EndMarker();
  }
  QJSValue value = m_js->FromVariant(item);
  VariantClear(&item);
  return value;
}

// ---- CScriptWatchdog

CScriptWatchdog::CScriptWatchdog(QJSEngine& engine) : m_engine(engine), m_thread([this] { Run(); }) {}

CScriptWatchdog::~CScriptWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void CScriptWatchdog::Arm(std::chrono::milliseconds limit) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = true;
    m_limit = limit;
    m_deadline = (Clock::now() + limit).time_since_epoch().count();
  }
  m_due = false;
  m_wake.notify_all();
}

void CScriptWatchdog::Disarm() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_armed = false;
  m_due = false;
}

void CScriptWatchdog::Extend() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_deadline = (Clock::now() + m_limit).time_since_epoch().count();
}

bool CScriptWatchdog::Expired() const { return Clock::now().time_since_epoch().count() >= m_deadline.load(); }

void CScriptWatchdog::Stop() {
  m_stopped = true;
  m_engine.setInterrupted(true);
}

void CScriptWatchdog::Reset() {
  if (!m_stopped.exchange(false)) return;
  m_engine.setInterrupted(false);
}

void CScriptWatchdog::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit) {
    if (!m_armed) {
      m_wake.wait(lock);
      continue;
    }
    m_wake.wait_for(lock, kSlice);
    if (!m_armed || m_quit) continue;
    m_due = true;
    const auto late = Clock::time_point(Clock::duration(m_deadline.load())) + kGrace;
    if (Clock::now() >= late && !m_asking && !m_stopped) Stop();
  }
}

// ---- CScriptPollHolder

void CScriptPollHolder::poll() { m_js->Poll(); }

QString CScriptPollHolder::code(const QString& text) { return m_js->Checked(text); }

// ---- CScriptEngineJs

namespace {

// The function loops call: a cheap count in the script, the host every so often.
const char kPollPrelude[] = R"JS(
(function (h) {
  let n = 0;
  return function () { if (++n >= 512) { n = 0; h.poll(); } return true; };
})
)JS";

// The function a direct eval's argument passes through, and a Function
// constructor in place of the engine's that instruments the body it is given;
// functions keep the engine's prototype, whose constructor it becomes.
const char kCodePrelude[] = R"JS(
(function (h, F) {
  const code = function (c) { return typeof c === 'string' ? h.code(c) : c; };
  const Function = function Function() {
    const a = Array.prototype.slice.call(arguments);
    if (a.length > 0) a[a.length - 1] = code(String(a[a.length - 1]));
    return Reflect.construct(F, a);
  };
  Function.prototype = F.prototype;
  Object.defineProperty(F.prototype, 'constructor', {value: Function, writable: true, configurable: true});
  return [code, Function];
})
)JS";

}  // namespace

CScriptEngineJs::CScriptEngineJs(CScriptEngine& host) : m_host(host), m_watchdog(m_engine) {
  m_notProp = m_engine.newObject();
  m_done = m_engine.newObject();
  const QJSValue made = m_engine.evaluate(QString::fromUtf8(kPrelude))
                           .call({m_engine.newQObject(new CScriptBridge(this)), m_notProp, m_done});
  m_foreign = made.property(0);
  m_makeClass = made.property(1);
  const QJSValue holder = m_engine.newQObject(new CScriptPollHolder(this));
  m_engine.globalObject().setProperty(QStringLiteral("__brask_poll"),
                                      m_engine.evaluate(QString::fromUtf8(kPollPrelude)).call({holder}));
  m_function = m_engine.globalObject().property(QStringLiteral("Function"));
  const QJSValue code = m_engine.evaluate(QString::fromUtf8(kCodePrelude)).call({holder, m_function});
  m_engine.globalObject().setProperty(QStringLiteral("__brask_code"), code.property(0));
  m_engine.globalObject().setProperty(QStringLiteral("Function"), code.property(1));
}

void CScriptEngineJs::Enter() {
  if (m_depth++ == 0) {
    const CRoUserProperty* prop = roGetUserProperty();
    const int seconds = prop != nullptr ? prop->GetScriptTimeLimit() : CRoUserProperty::kDefaultScriptTimeLimit;
    m_watchdog.Arm(std::chrono::seconds(seconds));
    m_changes.emplace();
  }
  m_host.OnEnterScript();
}

bool CScriptEngineJs::Leave() {
  m_host.OnLeaveScript();
  const bool stopped = m_watchdog.Stopped();
  if (--m_depth == 0) {
    m_drops.Flush();
    m_watchdog.Disarm();
    m_watchdog.Reset();
    if (m_changes) m_changes->Commit();
    m_changes.reset();
  }
  if (stopped) m_host.m_hrRun = E_ABORT;
  return stopped;
}

void CScriptEngineJs::PollNow() {
  m_watchdog.ClearDue();
  m_drops.Flush();
  if (m_depth == 0 || m_polling || m_watchdog.Stopped()) return;
  m_polling = true;
  // Paints, timers and the bus go on; the user's input waits for the script.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The enumerators the script has dropped go now, not when the script
  // returns to the event loop: a long loop would pile them up.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (m_watchdog.Expired() && !m_watchdog.Stopped()) {
    m_watchdog.SetAsking(true);
    const BOOL stop = m_host.OnScriptNotResponding();
    m_watchdog.SetAsking(false);
    if (stop)
      m_watchdog.Stop();
    else
      m_watchdog.Extend();
  }
  m_polling = false;
}

QString CScriptEngineJs::Checked(const QString& code) {
  const QString instrumented = Instrument(code);
  if (instrumented == code) return code;
  // Parsed, not run: the instrumented code must still be a script.
  const QJSValue parsed = m_function.callAsConstructor({QJSValue(instrumented)});
  return parsed.isError() ? code : instrumented;
}

CScriptEngineJs::~CScriptEngineJs() {
  for (CScriptGlobalDispatch* g : m_globals) g->Detach();
}

void CScriptEngineJs::SetState(SCRIPTSTATE state) {
  m_state = state;
  m_host.OnStateChange(state);
}

HRESULT CScriptEngineJs::AddItem(const QString& name, IDispatch* disp) {
  if (name.isEmpty()) return E_INVALIDARG;
  m_engine.globalObject().setProperty(name, Wrap(disp));
  return S_OK;
}

QJSValue CScriptEngineJs::Wrap(IDispatch* disp) {
  if (disp == nullptr) return QJSValue(QJSValue::NullValue);
  QJSValue value = m_engine.toScriptValue(CScriptDispRef(&m_drops, disp));
  // Objects of the class library answer from their class's member table alone.
  if (CCmdTarget* target = CCmdTarget::FromIDispatch(disp)) {
    if (const brask::DispMap* map = target->GetDispatchMap()) {
      value.setPrototype(ClassPrototype(map));
      return value;
    }
  }
  return m_foreign.call({value});
}

const brask::DispMap* CScriptEngineJs::ClassMap(int key) const {
  return key >= 1 && static_cast<size_t>(key) <= m_classMaps.size() ? m_classMaps[static_cast<size_t>(key - 1)]
                                                                    : nullptr;
}

const QJSValue& CScriptEngineJs::ClassPrototype(const brask::DispMap* map) {
  const auto found = m_prototypes.find(map);
  if (found != m_prototypes.end()) return found->second;
  // The members by name, the class's own before its base's; a method is
  // a member that a property get without arguments cannot answer.
  QJSValue names = m_engine.newArray();
  QJSValue ids = m_engine.newArray();
  QJSValue methods = m_engine.newArray();
  quint32 n = 0;
  DISPID depth = 0;
  for (const brask::DispMap* m = map; m != nullptr; m = m->Base(), ++depth) {
    for (size_t i = 0; i < m->Entries().size(); ++i) {
      const brask::DispEntry& e = m->Entries()[i];
      if (e.kind == brask::DispKind::Default || e.name == nullptr) continue;
      const DISPID id = m->IdOf(i, depth);
      const bool method = e.kind == brask::DispKind::Method || e.get == nullptr ||
                          e.params.size() > static_cast<size_t>(std::max(e.nOptional, 0));
      names.setProperty(n, FromMultiByte(e.name));
      ids.setProperty(n, static_cast<int>(id));
      methods.setProperty(n, method);
      ++n;
    }
  }
  m_classMaps.push_back(map);
  const int key = static_cast<int>(m_classMaps.size());
  return m_prototypes.emplace(map, m_makeClass.call({QJSValue(key), names, ids, methods})).first->second;
}

bool CScriptEngineJs::Evaluate(const QString& code, int startLine, QJSValue* result) {
  m_blocks.push_back({code, startLine});
  const QString run = Checked(code);
  Enter();
  QJSValue r = m_engine.evaluate(run, QString(), startLine + 1);
  if (Leave()) return false;
  if (r.isError()) {
    Report(r);
    return false;
  }
  if (result != nullptr) *result = r;
  return true;
}

bool CScriptEngineJs::RunPending() {
  std::vector<Block> pending;
  pending.swap(m_pending);
  bool ok = true;
  for (const Block& b : pending) ok = Evaluate(b.code, b.startLine) && ok;
  return ok;
}

bool CScriptEngineJs::CallFunction(const QJSValue& fn, const QJSValueList& args, QJSValue* result) {
  Enter();
  QJSValue r = fn.call(args);
  if (Leave()) return false;
  if (r.isError()) {
    Report(r);
    return false;
  }
  if (result != nullptr) *result = r;
  return true;
}

void CScriptEngineJs::Report(const QJSValue& error) {
  CScriptError e;
  e.line = error.property(QStringLiteral("lineNumber")).toInt() - 1;
  if (e.line < 0) e.line = 0;
  e.description = ToMultiByte(error.toString());
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    const int index = e.line - it->startLine;
    if (index < 0) continue;
    const QStringList lines = it->code.split(QLatin1Char('\n'));
    if (index < lines.size()) {
      QString line = lines[index];
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      e.sourceLine = ToMultiByte(line);
      break;
    }
  }
  m_host.OnScriptError(&e);
}

QJSValue CScriptEngineJs::FromVariant(const VARIANT& v) {
  if (v.vt & VT_BYREF) {
    VARIANT direct;
    VariantInit(&direct);
    if (FAILED(VariantCopyInd(&direct, &v))) return QJSValue();
    QJSValue value = (direct.vt & VT_BYREF) ? QJSValue() : FromVariant(direct);
    VariantClear(&direct);
    return value;
  }
  if (v.vt & VT_ARRAY) {
    SAFEARRAY* psa = v.parray;
    LONG lo = 0, hi = -1;
    VARTYPE base = 0;
    if (psa == nullptr || SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetLBound(psa, 1, &lo)) ||
        FAILED(SafeArrayGetUBound(psa, 1, &hi)) || FAILED(SafeArrayGetVartype(psa, &base)))
      return QJSValue();
    const quint32 count = hi >= lo ? static_cast<quint32>(hi - lo + 1) : 0;
    QJSValue array = m_engine.newArray(count);
    for (quint32 i = 0; i < count; ++i) {
      LONG index = lo + static_cast<LONG>(i);
      VARIANT item;
      VariantInit(&item);
      HRESULT hr;
      if (base == VT_VARIANT) {
        hr = SafeArrayGetElement(psa, &index, &item);
      } else {
        item.vt = base;
        hr = SafeArrayGetElement(psa, &index, &item.lVal);
        if (FAILED(hr)) item.vt = VT_EMPTY;
      }
      if (SUCCEEDED(hr)) array.setProperty(i, FromVariant(item));
      VariantClear(&item);
    }
    return array;
  }
  switch (v.vt) {
    case VT_NULL:
      return QJSValue(QJSValue::NullValue);
    case VT_I4:
      return QJSValue(static_cast<int>(v.lVal));
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_INT:
    case VT_UI4:
    case VT_UINT:
    case VT_R4: {
      VARIANT number;
      VariantInit(&number);
      return SUCCEEDED(VariantChangeType(&number, &v, 0, VT_R8)) ? QJSValue(number.dblVal) : QJSValue();
    }
    case VT_R8:
      return QJSValue(v.dblVal);
    case VT_DATE:
      return QJSValue(v.date);
    case VT_BOOL:
      return QJSValue(v.boolVal != VARIANT_FALSE);
    case VT_BSTR:
      return v.bstrVal == nullptr ? QJSValue(QString())
                                  : QJSValue(QString::fromUtf16(v.bstrVal, SysStringLen(v.bstrVal)));
    case VT_LPSTR:
      return QJSValue(FromMultiByte(v.pszVal));
    case VT_DISPATCH:
      return Wrap(v.pdispVal);
    case VT_UNKNOWN: {
      IDispatch* disp = nullptr;
      if (v.punkVal == nullptr ||
          FAILED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) || disp == nullptr)
        return QJSValue(QJSValue::NullValue);
      QJSValue value = Wrap(disp);
      disp->Release();
      return value;
    }
    default:
      return QJSValue();
  }
}

void CScriptEngineJs::ToVariant(const QJSValue& v, VARIANT* out, int nesting) {
  VariantInit(out);
  if (v.isUndefined()) return;
  if (v.isNull()) {
    out->vt = VT_NULL;
  } else if (v.isBool()) {
    out->vt = VT_BOOL;
    out->boolVal = v.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (v.isNumber()) {
    const double d = v.toNumber();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(d);
    } else {
      out->vt = VT_R8;
      out->dblVal = d;
    }
  } else if (v.isString()) {
    const QString s = v.toString();
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.utf16()), static_cast<UINT>(s.size()));
  } else if (v.isArray()) {
    const double length = v.property(QStringLiteral("length")).toNumber();
    if (nesting >= kMaxNesting || !(length >= 0) || length > kMaxArray) return;
    const auto count = static_cast<ULONG>(length);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, count);
    if (psa == nullptr) return;
    for (ULONG i = 0; i < count; ++i) {
      VARIANT item;
      ToVariant(v.property(static_cast<quint32>(i)), &item, nesting + 1);
      LONG index = static_cast<LONG>(i);
      SafeArrayPutElement(psa, &index, &item);
      VariantClear(&item);
    }
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = psa;
  } else if (v.isObject() && !v.isCallable()) {
    IDispatch* disp = DispatchOf(v.property(QStringLiteral("$$holder")).toVariant());
    if (disp != nullptr) {
      out->vt = VT_DISPATCH;
      out->pdispVal = disp;
      out->pdispVal->AddRef();
    }
  }
}

// ---- CScriptGlobalDispatch

CScriptGlobalDispatch::CScriptGlobalDispatch(CScriptEngineJs* js) : m_js(js) { m_js->m_globals.insert(this); }

CScriptGlobalDispatch::~CScriptGlobalDispatch() {
  if (m_js != nullptr) m_js->m_globals.erase(this);
}

ULONG CScriptGlobalDispatch::Release() {
  const ULONG refs = --m_refs;
  if (refs == 0) delete this;
  return refs;
}

HRESULT CScriptGlobalDispatch::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch)) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT CScriptGlobalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (m_js == nullptr) return E_UNEXPECTED;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = -1;
    const QString name = FromWide(names[i]);
    if (name.isEmpty() || !m_js->Engine().globalObject().hasProperty(name)) {
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    std::vector<QString>& table = m_js->m_globalNames;
    size_t k = 0;
    while (k < table.size() && table[k] != name) ++k;
    if (k == table.size()) table.push_back(name);
    ids[i] = static_cast<DISPID>(k + 1);
  }
  return hr;
}

HRESULT CScriptGlobalDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO*, UINT*) {
  if (m_js == nullptr) return E_UNEXPECTED;
  if (id < 1 || static_cast<size_t>(id) > m_js->m_globalNames.size()) return DISP_E_MEMBERNOTFOUND;
  const QString& name = m_js->m_globalNames[static_cast<size_t>(id - 1)];
  QJSValue global = m_js->Engine().globalObject();
  const UINT count = params != nullptr ? params->cArgs : 0;
  if (count > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  if (flags & DISPATCH_PROPERTYPUT) {
    if (count < 1) return DISP_E_BADPARAMCOUNT;
    global.setProperty(name, m_js->FromVariant(params->rgvarg[0]));
    return S_OK;
  }
  QJSValue member = global.property(name);
  QJSValue value;
  if ((flags & DISPATCH_METHOD) && member.isCallable()) {
    QJSValueList args;
    for (UINT i = count; i > 0; --i) args.append(m_js->FromVariant(params->rgvarg[i - 1]));
    if (!m_js->CallFunction(member, args, &value)) return DISP_E_EXCEPTION;
  } else if (flags & DISPATCH_PROPERTYGET) {
    value = member;
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (result != nullptr) m_js->ToVariant(value, result);
  return S_OK;
}

// ---- CScriptEngine: the engine's operations

namespace {

// An OK box of the host's set-up, as the class library shows one: captioned
// with the application's name and owned by its main window.
void AppMessageBox(const char* text) {
  const CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, text,
              app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "", MB_OK);
}

}  // namespace

CScriptEngine::CScriptEngine() = default;

CScriptEngine::CScriptEngine(REFCLSID clsid) { Create(clsid); }

CScriptEngine::~CScriptEngine() { ReleaseEngine(); }

long CScriptEngine::Create(REFCLSID clsid) {
  ReleaseEngine();
  if (m_bDebugging && FAILED(CreateDebugger())) {
    AppMessageBox("Failed to create script debugger.");
    return 0;
  }
  // The engine needs the program's Qt application object.
  if (!IsEqualGUID(clsid, CLSID_JScript) || QCoreApplication::instance() == nullptr) {
    AppMessageBox("Failed to create script engine.");
    return 0;
  }
  m_pEngine = std::make_unique<CScriptEngineJs>(*this);
  if (m_bDebugging && FAILED(SetDebugDocumentHost())) {
    AppMessageBox("Failed to initialize debug document.");
    m_pEngine.reset();
    return 0;
  }
  m_pEngine->SetState(SCRIPTSTATE_INITIALIZED);
  return 1;
}

BOOL CScriptEngine::IsCreated() const { return m_pEngine != nullptr; }

void CScriptEngine::ReleaseEngine() { m_pEngine.reset(); }

HRESULT CScriptEngine::AddNamedItem(LPCOLESTR name, DWORD flags) {
  (void)flags;
  if (m_pEngine == nullptr) return E_NOINTERFACE;
  if (name == nullptr) return E_POINTER;
  IUnknown* unknown = nullptr;
  HRESULT hr = OnGetItemInfo(name, SCRIPTINFO_IUNKNOWN, &unknown, nullptr);
  if (FAILED(hr)) return hr;
  if (unknown == nullptr) return E_FAIL;
  IDispatch* disp = nullptr;
  hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  unknown->Release();
  if (FAILED(hr) || disp == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = m_pEngine->AddItem(FromWide(name), disp);
  disp->Release();
  return hr;
}

HRESULT CScriptEngine::AddTypeLib(REFGUID libId, DWORD major, DWORD minor, DWORD) {
  if (m_pEngine == nullptr) return E_NOINTERFACE;
  ITypeLib* lib = nullptr;
  const HRESULT hr = LoadRegTypeLib(libId, static_cast<WORD>(major), static_cast<WORD>(minor), 0, &lib);
  if (FAILED(hr)) return hr;
  lib->Release();
  return S_OK;
}

HRESULT CScriptEngine::ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD, ULONG startLine,
                                       DWORD flags, VARIANT* pvarResult, EXCEPINFO*) {
  if (m_pEngine == nullptr) return E_NOINTERFACE;
  if (pvarResult != nullptr) VariantInit(pvarResult);
  if (m_pEngine->State() == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  const QString text = FromWide(code);
  const int line = static_cast<int>(startLine);
  if ((flags & SCRIPTTEXT_ISEXPRESSION) || m_pEngine->State() == SCRIPTSTATE_CONNECTED) {
    QJSValue value;
    if (!m_pEngine->Evaluate(text, line, &value)) return DISP_E_EXCEPTION;
    if (pvarResult != nullptr) m_pEngine->ToVariant(value, pvarResult);
    return S_OK;
  }
  m_pEngine->Queue(text, line);
  return S_OK;
}

HRESULT CScriptEngine::Run() {
  if (m_pEngine == nullptr) return E_NOINTERFACE;
  if (m_pEngine->State() == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  m_hrRun = 0;
  m_pEngine->SetState(SCRIPTSTATE_CONNECTED);
  m_pEngine->RunPending();
  return m_hrRun;
}

HRESULT CScriptEngine::Pause() {
  if (m_pEngine == nullptr) return E_NOINTERFACE;
  if (m_pEngine->State() == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  m_pEngine->SetState(SCRIPTSTATE_DISCONNECTED);
  return S_OK;
}

HRESULT CScriptEngine::Close() {
  if (m_pEngine == nullptr) return S_OK;
  // A connected engine is disconnected first, then closed.
  if (m_pEngine->State() == SCRIPTSTATE_CONNECTED) m_pEngine->SetState(SCRIPTSTATE_DISCONNECTED);
  m_pEngine->DropPending();
  m_pEngine->SetState(SCRIPTSTATE_CLOSED);
  return S_OK;
}

SCRIPTSTATE CScriptEngine::GetScriptState() const {
  return m_pEngine == nullptr ? SCRIPTSTATE_UNINITIALIZED : m_pEngine->State();
}

IDispatch* CScriptEngine::GetScriptDispatch(LPCOLESTR) {
  if (m_pEngine == nullptr) return nullptr;
  return new CScriptGlobalDispatch(m_pEngine.get());
}

// ---- loop instrumentation

namespace {

struct Token {
  enum Kind { Name, Punct, Literal } kind;
  qsizetype begin;
  qsizetype end;
};

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Whether a slash after this token starts a regular expression.
bool RegexMayFollow(const QString& code, const std::vector<Token>& tokens) {
  if (tokens.empty()) return true;
  const Token& t = tokens.back();
  const QStringView text = QStringView(code).mid(t.begin, t.end - t.begin);
  if (t.kind == Token::Literal) return false;
  if (t.kind == Token::Punct) return text != u")" && text != u"]" && text != u"}";
  static const char* const kKeywords[] = {"return", "typeof", "case", "do", "else", "in", "of", "new",
                                          "delete", "void", "throw", "instanceof", "yield", "await"};
  for (const char* k : kKeywords)
    if (text == QLatin1String(k)) return true;
  return false;
}

// Skips a quoted string or a template from its opening quote; false when it does not end.
bool SkipQuoted(const QString& code, qsizetype& i) {
  const QChar quote = code[i++];
  int braces = 0;
  while (i < code.size()) {
    const QChar c = code[i];
    if (c == QLatin1Char('\\')) {
      i += 2;
      continue;
    }
    if (quote == QLatin1Char('`')) {
      if (c == QLatin1Char('$') && i + 1 < code.size() && code[i + 1] == QLatin1Char('{')) {
        ++braces;
        i += 2;
        continue;
      }
      if (braces > 0 && c == QLatin1Char('}')) --braces;
      if (braces > 0 && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
        if (!SkipQuoted(code, i)) return false;
        continue;
      }
      if (braces == 0 && c == quote) {
        ++i;
        return true;
      }
    } else {
      if (c == quote) {
        ++i;
        return true;
      }
      if (c == QLatin1Char('\n')) return false;
    }
    ++i;
  }
  return false;
}

bool SkipRegex(const QString& code, qsizetype& i) {
  bool inClass = false;
  for (++i; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('\n')) return false;
    if (c == QLatin1Char('\\')) {
      ++i;
    } else if (c == QLatin1Char('[')) {
      inClass = true;
    } else if (c == QLatin1Char(']')) {
      inClass = false;
    } else if (c == QLatin1Char('/') && !inClass) {
      for (++i; i < code.size() && IsNameChar(code[i]); ++i) {
      }
      return true;
    }
  }
  return false;
}

// The code's tokens without spaces and comments; false when it cannot be read.
bool Tokenize(const QString& code, std::vector<Token>& tokens) {
  qsizetype i = 0;
  const qsizetype n = code.size();
  while (i < n) {
    const QChar c = code[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('/')) {
      while (i < n && code[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && code[i + 1] == QLatin1Char('*')) {
      const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
      if (end < 0) return false;
      i = end + 2;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
      const qsizetype begin = i;
      if (!SkipQuoted(code, i)) return false;
      tokens.push_back({Token::Literal, begin, i});
    } else if (c == QLatin1Char('/') && RegexMayFollow(code, tokens)) {
      const qsizetype begin = i;
      if (!SkipRegex(code, i)) return false;
      tokens.push_back({Token::Literal, begin, i});
    } else if (IsNameChar(c)) {
      const qsizetype begin = i;
      while (i < n && IsNameChar(code[i])) ++i;
      tokens.push_back({c.isDigit() ? Token::Literal : Token::Name, begin, i});
    } else {
      tokens.push_back({Token::Punct, i, i + 1});
      ++i;
    }
  }
  return true;
}

}  // namespace

QString CScriptEngineJs::Instrument(const QString& code) {
  std::vector<Token> tokens;
  if (!code.contains(QLatin1String("while")) && !code.contains(QLatin1String("for")) &&
      !code.contains(QLatin1String("eval")))
    return code;
  if (!Tokenize(code, tokens)) return code;
  auto text = [&](size_t k) { return QStringView(code).mid(tokens[k].begin, tokens[k].end - tokens[k].begin); };
  auto is = [&](size_t k, const char* s) { return k < tokens.size() && text(k) == QLatin1String(s); };
  std::vector<std::pair<qsizetype, QString>> inserts;
  const QString poll = QStringLiteral("__brask_poll()");
  // The token that closes the bracket opened at token open; 0 when none does.
  auto closing = [&](size_t open) -> size_t {
    int depth = 0;
    for (size_t j = open; j < tokens.size(); ++j) {
      if (tokens[j].kind != Token::Punct) continue;
      const QStringView t = text(j);
      if (t == u"(" || t == u"[" || t == u"{") ++depth;
      if ((t == u")" || t == u"]" || t == u"}") && --depth == 0) return j;
    }
    return 0;
  };
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Token::Name || (!is(k, "while") && !is(k, "for") && !is(k, "eval"))) continue;
    if (k > 0 && (is(k - 1, ".") || is(k - 1, "?"))) continue;
    if (!is(k + 1, "(")) continue;
    if (is(k, "eval")) {
      // Still a direct eval: only its argument changes.
      const size_t close = closing(k + 1);
      if (close == 0) return code;
      if (close == k + 2) continue;  // no argument
      inserts.emplace_back(tokens[k + 1].end, QStringLiteral("__brask_code("));
      inserts.emplace_back(tokens[close].begin, QStringLiteral(")"));
      continue;
    }
    // The closing parenthesis and the semicolons directly inside.
    int depth = 0;
    size_t close = 0;
    std::vector<size_t> semis;
    bool inOf = false;
    for (size_t j = k + 1; j < tokens.size(); ++j) {
      if (tokens[j].kind != Token::Punct && tokens[j].kind != Token::Name) continue;
      const QStringView t = text(j);
      if (t == u"(" || t == u"[" || t == u"{") ++depth;
      if (t == u")" || t == u"]" || t == u"}") {
        if (--depth == 0) {
          close = j;
          break;
        }
      }
      if (depth == 1 && t == u";") semis.push_back(j);
      if (depth == 1 && (t == u"of" || t == u"in") && tokens[j].kind == Token::Name) inOf = true;
    }
    if (close == 0) return code;
    if (is(k, "while")) {
      inserts.emplace_back(tokens[k + 1].end, poll + QStringLiteral("&&("));
      inserts.emplace_back(tokens[close].begin, QStringLiteral(")"));
    } else if (semis.size() == 2) {
      if (semis[1] == semis[0] + 1) {
        inserts.emplace_back(tokens[semis[0]].end, poll);
      } else {
        inserts.emplace_back(tokens[semis[0]].end, poll + QStringLiteral("&&("));
        inserts.emplace_back(tokens[semis[1]].begin, QStringLiteral(")"));
      }
    } else if (!inOf || !semis.empty()) {
      return code;
    }
  }
  std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QString out = code;
  for (const auto& [at, piece] : inserts) out.insert(at, piece);
  return out;
}
