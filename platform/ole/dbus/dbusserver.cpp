#include "ole/dbus/dbusserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <atomic>
#include <algorithm>
#include <climits>
#include <deque>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ole/dbus/dbuserrors.h"
#include "ole/dbus/dbusqt.h"
#include "ole/dbus/dbusref.h"
#include "ole/olecall.h"
#include "ole/oledisp.h"
#include "win/codepage.h"

namespace brask {

using dbus::WireValue;

namespace {

std::atomic<int> g_connectionCount{0};

// A text of the program's own (code page 932) for the bus.
QString FromCodePage(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(932, 0, s.data(), int(s.size()), nullptr, 0);
  if (n <= 0) return QString::fromLatin1(s.c_str());
  std::u16string w(size_t(n), u'\0');
  MultiByteToWideChar(932, 0, s.data(), int(s.size()), reinterpret_cast<LPWSTR>(w.data()), n);
  return QString::fromUtf16(w.data(), n);
}

// The application's own events as the object's sink sees them.
class EventSink final : public dbus::RefCounted<IDispatch> {
 public:
  explicit EventSink(std::function<void(DISPID, DISPPARAMS*)> fire) : m_fire(std::move(fire)) {}
  // The event interfaces the sink answers for besides IDispatch.
  void Accept(const IID& iid) { m_iids.push_back(iid); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    for (const IID& iid : m_iids)
      if (IsEqualGUID(riid, iid)) return Answer(riid, ppv, {&iid});
    return Answer(riid, ppv, {&IID_IDispatch});
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (m_fire) m_fire(id, params);
    return S_OK;
  }
  void Detach() { m_fire = nullptr; }

 private:
  std::function<void(DISPID, DISPPARAMS*)> m_fire;
  std::vector<IID> m_iids;
};

// An enumerator handed out: its members as a dispatch interface (see dbuswire.h).
class EnumDispatch final : public dbus::RefCounted<IDispatch> {
 public:
  explicit EnumDispatch(IEnumVARIANT* e) : m_enum(e) { e->AddRef(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IEnumVARIANT)) return m_enum->QueryInterface(riid, ppv);
    return Answer(riid, ppv, {&IID_IDispatch});
  }
  // The members by name (without regard to case), as by DISPID.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    static const std::pair<const char*, DISPID> kMembers[] = {
        {"next", dbus::kEnumNext}, {"skip", dbus::kEnumSkip}, {"reset", dbus::kEnumReset}, {"clone", dbus::kEnumClone}};
    HRESULT hr = S_OK;
    for (UINT k = 0; k < count; ++k) {
      ids[k] = DISPID_UNKNOWN;
      const QString name = names[k] != nullptr ? QString::fromUtf16(names[k]).toLower() : QString();
      for (const auto& [member, id] : kMembers)
        if (name == QLatin1String(member)) ids[k] = id;
      if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    const UINT nArgs = params != nullptr ? params->cArgs : 0;
    const bool counted = id == dbus::kEnumNext || id == dbus::kEnumSkip;
    if (id < dbus::kEnumNext || id > dbus::kEnumClone) return DISP_E_MEMBERNOTFOUND;
    if (nArgs != (counted ? 1u : 0u)) return DISP_E_BADPARAMCOUNT;
    LONG n = 0;
    if (counted) {
      VARIANT count;
      VariantInit(&count);
      if (FAILED(VariantChangeType(&count, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
      n = count.lVal;
      if (n < 0) return E_INVALIDARG;
    }
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = S_OK;
    if (id == dbus::kEnumNext) {
      const ULONG want = std::min<ULONG>(ULONG(n), dbus::kMaxEnumFetch);
      std::vector<VARIANT> items(want);
      for (VARIANT& v : items) VariantInit(&v);
      ULONG got = 0;
      hr = want != 0 ? m_enum->Next(want, items.data(), &got) : S_OK;
      if (FAILED(hr)) return hr;
      got = std::min(got, want);
      SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, got);
      if (sa == nullptr) {
        for (VARIANT& v : items) VariantClear(&v);
        return E_OUTOFMEMORY;
      }
      if (got != 0) std::memcpy(sa->pvData, items.data(), got * sizeof(VARIANT));  // the array takes them over
      r.vt = VT_ARRAY | VT_VARIANT;
      r.parray = sa;
    } else if (id == dbus::kEnumSkip) {
      hr = m_enum->Skip(ULONG(n));
      r.vt = VT_BOOL;
      r.boolVal = hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (id == dbus::kEnumReset) {
      hr = m_enum->Reset();
    } else {
      IEnumVARIANT* clone = nullptr;
      hr = m_enum->Clone(&clone);
      if (SUCCEEDED(hr) && clone != nullptr) {
        r.vt = VT_UNKNOWN;
        r.punkVal = clone;
      }
    }
    if (FAILED(hr)) {
      VariantClear(&r);
      return hr;
    }
    if (result != nullptr)
      *result = r;
    else
      VariantClear(&r);
    return S_OK;
  }

 private:
  ~EnumDispatch() override { m_enum->Release(); }
  IEnumVARIANT* m_enum;
};

}  // namespace

class CDBusAutomationServer::Impl final : public QDBusVirtualObject {
 public:
  struct Entry {
    IDispatch* disp = nullptr;       // one reference of the server's own
    std::map<QString, int> refs;     // client -> references it holds
    std::map<uint, QString> cookies;  // subscriptions: cookie -> client
    EventSink* sink = nullptr;
    std::vector<std::pair<IConnectionPoint*, DWORD>> points;
  };

  // Objects named by the paths of one call, for the calling client.
  class CallObjects final : public dbus::WireObjects {
   public:
    CallObjects(Impl* server, QString client) : m_server(server), m_client(std::move(client)) {}
    HRESULT FromPath(const std::string& path, IDispatch** ppDisp) override {
      Entry* e = m_server->Find(QString::fromStdString(path));
      if (e == nullptr) return RPC_E_DISCONNECTED;
      e->disp->AddRef();
      *ppDisp = e->disp;
      return S_OK;
    }
    HRESULT ToPath(IDispatch* pDisp, std::string* path) override {
      const quint64 id = m_server->Hand(pDisp, m_client);
      m_handed.push_back(id);
      *path = PathOf(id).toStdString();
      return S_OK;
    }
    HRESULT EnumFromPath(const std::string& path, IUnknown** ppUnk) override {
      IDispatch* d = nullptr;
      HRESULT hr = FromPath(path, &d);
      if (FAILED(hr)) return hr;
      hr = d->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(ppUnk));
      d->Release();
      return SUCCEEDED(hr) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    HRESULT EnumToPath(IEnumVARIANT* pEnum, std::string* path) override {
      auto* d = new EnumDispatch(pEnum);
      HRESULT hr = ToPath(d, path);
      d->Release();
      return hr;
    }
    // Gives back what this call handed out (its answer could not be sent).
    void Undo() {
      for (quint64 id : m_handed) m_server->ReleaseRef(id, m_client);
      m_handed.clear();
    }

   private:
    Impl* m_server;
    QString m_client;
    std::vector<quint64> m_handed;
  };

  ~Impl() override { Stop(); }

  static QString PathOf(quint64 id) {
    return id == 0 ? QString::fromLatin1(dbus::kRootPath) : QString::fromLatin1(dbus::kObjectPrefix) + QString::number(id);
  }

  Entry* Find(const QString& path) {
    quint64 id = 0;
    if (!IdOf(path, &id)) return nullptr;
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : &it->second;
  }
  bool IdOf(const QString& path, quint64* id) {
    if (path == QLatin1String(dbus::kRootPath)) {
      *id = 0;
      return true;
    }
    const QLatin1String prefix(dbus::kObjectPrefix);
    if (!path.startsWith(prefix)) return false;
    const QString digits = path.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 18 || digits.startsWith(QLatin1Char('0'))) return false;
    for (QChar c : digits)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *id = digits.toULongLong();
    return m_objects.count(*id) != 0;
  }

  bool Start(IDispatch* app, const char* busName, const char* address) {
    Stop();
    m_error.clear();
    if (app == nullptr) {
      m_error = "no application object";
      return false;
    }
    m_connName = QStringLiteral("brask-automation-server-%1").arg(++g_connectionCount);
    m_conn.emplace(dbus::ConnectToBus(address, m_connName));
    if (!m_conn->isConnected()) {
      m_error = "no bus: " + m_conn->lastError().message().toStdString();
      Disconnect();
      return false;
    }
    if (!m_conn->registerVirtualObject(QString::fromLatin1(dbus::kRootPath), this) ||
        !m_conn->registerVirtualObject(QStringLiteral("/obj"), this, QDBusConnection::SubPath)) {
      m_error = "the object paths are taken";
      Disconnect();
      return false;
    }
    m_busName = QString::fromUtf8(busName);
    if (!m_conn->registerService(m_busName)) {
      m_error = "the name is taken: " + m_busName.toStdString();
      Disconnect();
      return false;
    }
    app->AddRef();
    Entry root;
    root.disp = app;
    m_objects[0] = std::move(root);
    m_byDisp[app] = 0;
    m_watcher = new QDBusServiceWatcher(QString(), *m_conn, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered,
                     [this](const QString& name) { ClientLeft(name); });
    return true;
  }

  void Disconnect() {
    if (!m_conn) return;
    m_conn->unregisterObject(QString::fromLatin1(dbus::kRootPath));
    m_conn->unregisterObject(QStringLiteral("/obj"), QDBusConnection::UnregisterTree);
    m_conn.reset();
    QDBusConnection::disconnectFromBus(m_connName);
  }

  void Stop() {
    delete m_watcher;
    m_watcher = nullptr;
    m_waiting.clear();
    m_waitingScheduled = false;
    if (m_conn && !m_busName.isEmpty() && m_conn->isConnected()) m_conn->unregisterService(m_busName);
    m_busName.clear();
    std::map<quint64, Entry> objects;
    objects.swap(m_objects);
    m_byDisp.clear();
    m_clients.clear();
    m_callers.clear();
    for (auto& [id, e] : objects) {
      StopEvents(e);
      e.disp->Release();
    }
    Disconnect();
  }

  bool Running() const { return m_conn && m_conn->isConnected() && !m_objects.empty(); }

  // Hands an object to a client: its path, with one more reference counted for the client.
  quint64 Hand(IDispatch* d, const QString& client) {
    quint64 id;
    auto it = m_byDisp.find(d);
    if (it != m_byDisp.end()) {
      id = it->second;
    } else {
      id = ++m_nextId;
      d->AddRef();
      Entry e;
      e.disp = d;
      m_objects[id] = std::move(e);
      m_byDisp[d] = id;
    }
    AddRef(id, client);
    return id;
  }

  void AddRef(quint64 id, const QString& client) {
    ++m_objects[id].refs[client];
    const bool first = m_clients.empty() && m_callers.empty();
    const bool watched = m_callers.erase(client) != 0;
    if (m_clients[client]++ == 0) {
      if (first && m_onFirstClient) m_onFirstClient();
      if (!watched) Watch(client);
    }
  }

  // A client that calls without taking any object (a call on /Application
  // answering a plain value) is a client too until it leaves the bus.
  void NoteCaller(const QString& client) {
    if (client.isEmpty() || m_clients.count(client) != 0 || m_callers.count(client) != 0) return;
    const bool first = m_clients.empty() && m_callers.empty();
    m_callers.insert(client);
    if (first && m_onFirstClient) m_onFirstClient();
    Watch(client);
  }

  void Watch(const QString& client) {
    m_watcher->addWatchedService(client);
    // A client that left before the watch began is not announced.
    if (!m_conn->interface()->isServiceRegistered(client).value())
      QTimer::singleShot(0, m_watcher, [this, client] { ClientLeft(client); });
  }

  void AnnounceIfLast() {
    if (m_clients.empty() && m_callers.empty() && m_onLastClient) QTimer::singleShot(0, m_watcher, m_onLastClient);
  }

  // False when the client holds no reference to the object.
  bool ReleaseRef(quint64 id, const QString& client) {
    auto it = m_objects.find(id);
    if (it == m_objects.end()) return false;
    auto r = it->second.refs.find(client);
    if (r == it->second.refs.end()) return false;
    if (--r->second == 0) {
      it->second.refs.erase(r);
      DropSubscriptions(it->second, client);
    }
    ForgetIfUnheld(id);
    LoseClientRef(client, 1);
    return true;
  }

  void LoseClientRef(const QString& client, int n) {
    auto c = m_clients.find(client);
    if (c == m_clients.end()) return;
    c->second -= n;
    if (c->second > 0) return;
    m_clients.erase(c);
    if (m_watcher != nullptr) m_watcher->removeWatchedService(client);
    AnnounceIfLast();
  }

  void ForgetIfUnheld(quint64 id) {
    auto it = m_objects.find(id);
    if (id == 0 || it == m_objects.end() || !it->second.refs.empty()) return;
    Entry e = std::move(it->second);
    m_objects.erase(it);
    m_byDisp.erase(e.disp);
    StopEvents(e);
    e.disp->Release();
  }

  void DropClient(const QString& client) {
    if (m_callers.erase(client) != 0) {
      if (m_watcher != nullptr) m_watcher->removeWatchedService(client);
      AnnounceIfLast();
      return;
    }
    if (m_clients.count(client) == 0) return;
    std::vector<quint64> ids;
    for (auto& [id, e] : m_objects) {
      DropSubscriptions(e, client);
      if (e.refs.erase(client) != 0) ids.push_back(id);
    }
    for (quint64 id : ids) ForgetIfUnheld(id);
    LoseClientRef(client, m_clients[client]);
  }

  void DropSubscriptions(Entry& e, const QString& client) {
    for (auto it = e.cookies.begin(); it != e.cookies.end();)
      it = it->second == client ? e.cookies.erase(it) : std::next(it);
    if (e.cookies.empty()) StopEvents(e);
  }

  void StopEvents(Entry& e) {
    e.cookies.clear();
    for (auto& [point, cookie] : e.points) {
      point->Unadvise(cookie);
      point->Release();
    }
    e.points.clear();
    if (e.sink != nullptr) {
      e.sink->Detach();
      e.sink->Release();
      e.sink = nullptr;
    }
  }

  // --- messages ---

  QString introspect(const QString& path) const override {
    if (path != QLatin1String(dbus::kRootPath) && !path.startsWith(QLatin1String(dbus::kObjectPrefix))) return {};
    return QStringLiteral(
        "<interface name=\"org.brask.Automation\">"
        "<method name=\"GetIDsOfNames\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"dispid\" type=\"i\" direction=\"out\"/></method>"
        "<method name=\"Invoke\"><arg name=\"member\" type=\"v\" direction=\"in\"/>"
        "<arg name=\"flags\" type=\"q\" direction=\"in\"/><arg name=\"args\" type=\"av\" direction=\"in\"/>"
        "<arg name=\"result\" type=\"v\" direction=\"out\"/><arg name=\"out\" type=\"av\" direction=\"out\"/></method>"
        "<method name=\"AddRef\"/><method name=\"Release\"/>"
        "<method name=\"Advise\"><arg name=\"cookie\" type=\"u\" direction=\"out\"/></method>"
        "<method name=\"Unadvise\"><arg name=\"cookie\" type=\"u\" direction=\"in\"/></method>"
        "<signal name=\"Event\"><arg name=\"dispid\" type=\"i\"/><arg name=\"args\" type=\"av\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& msg, const QDBusConnection&) override {
    if (msg.type() != QDBusMessage::MethodCallMessage) return false;
    if (!msg.interface().isEmpty() && msg.interface() != QLatin1String(dbus::kInterface)) return false;
    // While a load or a save runs under its progress window, a call waits its
    // turn: it is answered once the work is through, in the order calls came.
    if (!m_waiting.empty() || ClientCallsWait()) {
      // A client whose call waits keeps the program as any caller does.
      NoteCaller(msg.service());
      if (m_waiting.size() >= kMaxWaiting) {
        ReplyError(msg, RPC_E_SERVERCALL_RETRYLATER);
        return true;
      }
      m_waiting.push_back([this, msg] { Handle(msg); });
      ScheduleWaiting();
      return true;
    }
    Handle(msg);
    return true;
  }

  // Runs the calls that waited, while nothing makes them wait again.
  void RunWaiting() {
    while (!m_waiting.empty()) {
      if (ClientCallsWait()) {
        ScheduleWaiting();
        return;
      }
      std::function<void()> next = std::move(m_waiting.front());
      m_waiting.pop_front();
      next();
    }
  }

  void ScheduleWaiting() {
    if (m_waitingScheduled || m_watcher == nullptr) return;
    m_waitingScheduled = true;
    QTimer::singleShot(kWaitingPollMs, m_watcher, [this] {
      m_waitingScheduled = false;
      RunWaiting();
    });
  }

  // A client that left: its objects go after the calls it made before.
  void ClientLeft(const QString& client) {
    if (!m_waiting.empty() || ClientCallsWait()) {
      m_waiting.push_back([this, client] { DropClient(client); });
      ScheduleWaiting();
      return;
    }
    DropClient(client);
  }

  void Handle(const QDBusMessage& msg) {
    const QString member = msg.member();
    static const std::map<QString, QString> kSignatures = {
        {QStringLiteral("GetIDsOfNames"), QStringLiteral("s")}, {QStringLiteral("Invoke"), QStringLiteral("vqav")},
        {QStringLiteral("AddRef"), QString()},                  {QStringLiteral("Release"), QString()},
        {QStringLiteral("Advise"), QString()},                  {QStringLiteral("Unadvise"), QStringLiteral("u")}};
    auto sig = kSignatures.find(member);
    if (sig == kSignatures.end()) {
      Send(msg.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method: ") + member));
      return;
    }
    quint64 id = 0;
    if (!IdOf(msg.path(), &id)) {
      ReplyError(msg, RPC_E_DISCONNECTED);
      return;
    }
    if (msg.signature() != sig->second) {
      ReplyError(msg, DISP_E_TYPEMISMATCH);
      return;
    }
    const QString client = msg.service();
    NoteCaller(client);
    if (member == QLatin1String("Invoke")) {
      Invoke(msg, id);
    } else if (member == QLatin1String("GetIDsOfNames")) {
      GetIDsOfNames(msg, id);
    } else if (member == QLatin1String("AddRef")) {
      AddRef(id, client);
      Send(msg.createReply());
    } else if (member == QLatin1String("Release")) {
      if (ReleaseRef(id, client))
        Send(msg.createReply());
      else
        ReplyError(msg, E_UNEXPECTED);
    } else if (member == QLatin1String("Advise")) {
      Advise(msg, id);
    } else {
      const uint cookie = msg.arguments().value(0).toUInt();
      Entry& e = m_objects[id];
      auto it = e.cookies.find(cookie);
      if (it == e.cookies.end() || it->second != client) {
        ReplyError(msg, CONNECT_E_NOCONNECTION);
        return;
      }
      e.cookies.erase(it);
      if (e.cookies.empty()) StopEvents(e);
      Send(msg.createReply());
    }
  }

  void Send(const QDBusMessage& m) {
    if (m_conn) m_conn->send(m);
  }

  void ReplyError(const QDBusMessage& msg, HRESULT hr, const QString& text = QString(), WORD code = 0,
                  SCODE scode = 0, const QString& source = QString(), UINT argErr = UINT_MAX) {
    const QString shown = text.isEmpty() ? QString::fromUtf8(dbus::ErrorText(hr)) : text;
    Send(msg.createErrorReply(dbus::ErrorName({hr, code, scode, source, argErr}), shown));
  }

  // The object with a reference for the length of a call (a call may end in another that releases it).
  IDispatch* Hold(quint64 id) {
    IDispatch* d = m_objects.at(id).disp;
    d->AddRef();
    return d;
  }

  void GetIDsOfNames(const QDBusMessage& msg, quint64 id) {
    const QByteArray name = msg.arguments().value(0).toString().toUtf8();
    BSTR b = nullptr;
    if (size_t(name.size()) > dbus::WireLimits::kMaxString ||
        !dbus::Utf8ToBstr(std::string(name.constData(), size_t(name.size())), &b)) {
      ReplyError(msg, DISP_E_UNKNOWNNAME);
      return;
    }
    IDispatch* d = Hold(id);
    DISPID dispid = DISPID_UNKNOWN;
    brask::CClientCall call;
    HRESULT hr = d->GetIDsOfNames(IID_NULL, &b, 1, 0, &dispid);
    d->Release();
    SysFreeString(b);
    if (FAILED(hr))
      ReplyError(msg, hr);
    else
      Send(msg.createReply(QVariant(int(dispid))));
  }

  void Advise(const QDBusMessage& msg, quint64 id) {
    Entry& e = m_objects[id];
    if (e.points.empty()) {
      IConnectionPointContainer* cpc = nullptr;
      std::vector<IConnectionPoint*> points;
      if (SUCCEEDED(e.disp->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc))) &&
          cpc != nullptr) {
        cpc->EnumConnectionPoints(&points);
        cpc->Release();
      }
      if (points.empty()) {
        ReplyError(msg, CONNECT_E_CANNOTCONNECT);
        return;
      }
      e.sink = new EventSink([this, id](DISPID dispid, DISPPARAMS* params) { Fire(id, dispid, params); });
      for (IConnectionPoint* p : points) {
        IID iid = IID_NULL;
        if (SUCCEEDED(p->GetConnectionInterface(&iid))) e.sink->Accept(iid);
        DWORD cookie = 0;
        if (SUCCEEDED(p->Advise(e.sink, &cookie)))
          e.points.emplace_back(p, cookie);
        else
          p->Release();
      }
      if (e.points.empty()) {
        StopEvents(e);
        ReplyError(msg, CONNECT_E_CANNOTCONNECT);
        return;
      }
    }
    const uint cookie = ++m_nextCookie;
    e.cookies[cookie] = msg.service();
    Send(msg.createReply(QVariant(cookie)));
  }

  // An event of an object: a signal to each client that advised.
  void Fire(quint64 id, DISPID dispid, DISPPARAMS* params) {
    auto it = m_objects.find(id);
    if (it == m_objects.end() || !m_conn) return;
    std::vector<QString> clients;
    for (const auto& [cookie, client] : it->second.cookies)
      if (std::find(clients.begin(), clients.end(), client) == clients.end()) clients.push_back(client);
    const UINT n = params != nullptr ? params->cArgs : 0;
    for (const QString& client : clients) {
      CallObjects objects(this, client);
      std::vector<WireValue> args;
      HRESULT hr = S_OK;
      for (UINT k = 0; k < n && SUCCEEDED(hr); ++k) {
        args.emplace_back();
        hr = dbus::EncodeVariant(params->rgvarg[n - 1 - k], &objects, &args.back(), nullptr);
      }
      if (FAILED(hr)) {
        objects.Undo();
        continue;
      }
      QDBusMessage sig = QDBusMessage::createTargetedSignal(client, PathOf(id), QString::fromLatin1(dbus::kInterface),
                                                            QStringLiteral("Event"));
      sig << int(dispid) << dbus::QtFromWire(WireValue::Array("v", std::move(args)));
      Send(sig);
    }
  }

  void Invoke(const QDBusMessage& msg, quint64 id) {
    const QString client = msg.service();
    const QVariantList in = msg.arguments();
    WireValue member, argv;
    HRESULT read = dbus::WireFromQt(in.value(0), &member);
    if (SUCCEEDED(read)) read = dbus::WireFromQt(in.value(2), &argv);
    if (SUCCEEDED(read) && (member.type != 'v' || member.items.size() != 1 || argv.type != 'a'))
      read = DISP_E_TYPEMISMATCH;
    if (FAILED(read)) {
      ReplyError(msg, read);
      return;
    }
    const WORD flags = WORD(in.value(1).toUInt());
    const WORD kinds = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
    if (flags == 0 || (flags & ~kinds) != 0) {
      ReplyError(msg, E_INVALIDARG);
      return;
    }
    if (argv.items.size() > dbus::WireLimits::kMaxArgs) {
      ReplyError(msg, DISP_E_BADPARAMCOUNT);
      return;
    }
    IDispatch* d = Hold(id);
    DISPID dispid = DISPID_UNKNOWN;
    const WireValue& m = member.items[0];
    HRESULT hr = S_OK;
    if (m.type == 'i') {
      dispid = DISPID(m.i);
    } else if (m.type == 's' && m.s.size() <= dbus::WireLimits::kMaxString) {
      BSTR b = nullptr;
      hr = dbus::Utf8ToBstr(m.s, &b) ? d->GetIDsOfNames(IID_NULL, &b, 1, 0, &dispid) : DISP_E_UNKNOWNNAME;
      SysFreeString(b);
    } else {
      hr = DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) {
      d->Release();
      ReplyError(msg, hr);
      return;
    }
    // The arguments: values, and the places by-reference arguments point to.
    const size_t n = argv.items.size();
    std::vector<VARIANT> held(n), args(n);
    std::vector<VARTYPE> refs(n, 0);
    for (auto& v : held) VariantInit(&v);
    for (auto& v : args) VariantInit(&v);
    CallObjects objects(this, client);
    dbus::WireBudget budget;
    for (size_t k = 0; k < n && SUCCEEDED(hr); ++k) {
      hr = dbus::DecodeVariant(argv.items[k], &objects, &budget, &held[k], &refs[k], nullptr);
      if (FAILED(hr)) break;
      VARIANT& a = args[n - 1 - k];
      if (refs[k] == 0) {
        a = held[k];
        VariantInit(&held[k]);
      } else if (refs[k] == VT_VARIANT) {
        a.vt = VT_BYREF | VT_VARIANT;
        a.pvarVal = &held[k];
      } else if (held[k].vt != refs[k]) {
        hr = DISP_E_TYPEMISMATCH;
      } else {
        a.vt = VARTYPE(VT_BYREF | refs[k]);
        a.byref = &held[k].lVal;
      }
    }
    auto clearAll = [&] {
      for (size_t k = 0; k < n; ++k) {
        if (!(args[k].vt & VT_BYREF)) VariantClear(&args[k]);
        VariantClear(&held[k]);
      }
    };
    if (FAILED(hr)) {
      clearAll();
      d->Release();
      ReplyError(msg, hr);
      return;
    }
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{n != 0 ? args.data() : nullptr, nullptr, UINT(n), 0};
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && n != 0) {
      dp.rgdispidNamedArgs = &put;
      dp.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = UINT_MAX;
    // A box the call would raise with nobody to answer it becomes its error.
    std::optional<QString> diverted;
    {
      CClientCall call;
      hr = d->Invoke(dispid, IID_NULL, 0, flags, &dp, &result, &excep, &argErr);
      if (call.Diverted()) diverted = FromCodePage(call.DivertedText());
    }
    d->Release();
    if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
    if (diverted) {
      VariantClear(&result);
      SysFreeString(excep.bstrDescription);
      SysFreeString(excep.bstrSource);
      SysFreeString(excep.bstrHelpFile);
      excep = EXCEPINFO{};
      excep.bstrDescription = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(diverted->utf16()),
                                                UINT(diverted->size()));
      hr = DISP_E_EXCEPTION;
      argErr = UINT_MAX;
    }
    if (FAILED(hr)) {
      clearAll();
      VariantClear(&result);
      const UINT declared = argErr < n ? UINT(n - 1 - argErr) : UINT_MAX;
      if (hr == DISP_E_EXCEPTION) {
        const QString text = QString::fromStdString(dbus::BstrToUtf8(excep.bstrDescription));
        const QString source = QString::fromStdString(dbus::BstrToUtf8(excep.bstrSource));
        ReplyError(msg, hr, text, excep.wCode, excep.scode, source, declared);
      } else {
        ReplyError(msg, hr, QString(), 0, 0, QString(), declared);
      }
      SysFreeString(excep.bstrDescription);
      SysFreeString(excep.bstrSource);
      SysFreeString(excep.bstrHelpFile);
      return;
    }
    WireValue res;
    std::vector<WireValue> outs(n);
    hr = dbus::EncodeVariant(result, &objects, &res, nullptr);
    for (size_t k = 0; k < n && SUCCEEDED(hr); ++k) {
      if (refs[k] != 0)
        hr = dbus::EncodeVariant(held[k], &objects, &outs[k], nullptr);
      else
        outs[k] = dbus::TaggedValue(VT_EMPTY, WireValue::Int('y', 0));
    }
    clearAll();
    VariantClear(&result);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    if (FAILED(hr)) {
      objects.Undo();
      ReplyError(msg, hr);
      return;
    }
    Send(msg.createReply(QVariantList{dbus::QtFromWire(res), dbus::QtFromWire(WireValue::Array("v", std::move(outs)))}));
  }

  std::optional<QDBusConnection> m_conn;
  QString m_connName;
  QString m_busName;
  std::string m_error;
  QDBusServiceWatcher* m_watcher = nullptr;
  std::map<quint64, Entry> m_objects;  // 0: the application
  std::map<IDispatch*, quint64> m_byDisp;
  std::map<QString, int> m_clients;  // client -> references it holds in all
  std::set<QString> m_callers;       // clients that called and hold no reference
  quint64 m_nextId = 0;
  uint m_nextCookie = 0;
  std::function<void()> m_onLastClient;
  std::function<void()> m_onFirstClient;
  // Calls (and clients' leaving) that wait for a load or a save, in order.
  std::deque<std::function<void()>> m_waiting;
  bool m_waitingScheduled = false;
  static constexpr int kWaitingPollMs = 10;
  // Calls beyond this many waiting are refused as "try again later".
  static constexpr size_t kMaxWaiting = 4096;
};

CDBusAutomationServer::CDBusAutomationServer() : m_impl(std::make_unique<Impl>()) {}
CDBusAutomationServer::~CDBusAutomationServer() = default;

bool CDBusAutomationServer::Start(IDispatch* app, const char* busName, const char* address) {
  return m_impl->Start(app, busName != nullptr ? busName : kDBusServiceName, address);
}
void CDBusAutomationServer::Stop() { m_impl->Stop(); }
bool CDBusAutomationServer::IsRunning() const { return m_impl->Running(); }
std::string CDBusAutomationServer::LastError() const { return m_impl->m_error; }
std::string CDBusAutomationServer::UniqueName() const {
  return m_impl->m_conn ? m_impl->m_conn->baseService().toStdString() : std::string();
}
void CDBusAutomationServer::SetOnLastClient(std::function<void()> onLastClient) {
  m_impl->m_onLastClient = std::move(onLastClient);
}

void CDBusAutomationServer::SetOnFirstClient(std::function<void()> onFirstClient) {
  m_impl->m_onFirstClient = std::move(onFirstClient);
}
size_t CDBusAutomationServer::ClientCount() const { return m_impl->m_clients.size(); }
size_t CDBusAutomationServer::ObjectCount() const {
  return m_impl->m_objects.empty() ? 0 : m_impl->m_objects.size() - 1;
}

}  // namespace brask
