#include "ole/dbus/dbusclient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <optional>
#include <vector>

#include "ole/dbus/dbusqt.h"
#include "ole/dbus/dbusref.h"
#include "ole/oledriver.h"

namespace brask {

using dbus::WireValue;

namespace {

std::atomic<int> g_clientCount{0};

// Asked of a proxy to find the proxy itself.
const IID IID_DBusProxy = {0x6c1d8e52, 0x3b7a, 0x4f0e, {0x9a, 0x41, 0x2d, 0x57, 0x0c, 0x88, 0xe3, 0x19}};

}  // namespace

class DBusProxy;

class CDBusAutomationClient::Conn final : public QObject, public std::enable_shared_from_this<Conn> {
  Q_OBJECT
 public:
  ~Conn() override { Close(); }

  bool Open(const char* address) {
    Close();
    m_name = QStringLiteral("brask-automation-client-%1").arg(++g_clientCount);
    m_conn.emplace(dbus::ConnectToBus(address, m_name));
    if (!m_conn->isConnected()) {
      Close();
      return false;
    }
    return true;
  }

  void Close() {
    for (auto& [key, sinks] : m_sinks)
      for (auto& [cookie, sink] : sinks) sink->Release();
    m_sinks.clear();
    if (!m_conn) return;
    m_conn.reset();
    QDBusConnection::disconnectFromBus(m_name);
  }

  bool Connected() const { return m_conn && m_conn->isConnected(); }
  QDBusConnection& Bus() { return *m_conn; }

  // A call answered; an error reply or a failure of the bus otherwise.
  QDBusMessage Call(const QString& service, const QString& path, const char* member, const QVariantList& args,
                    int timeoutMs = -1) {
    if (!Connected()) return QDBusMessage::createError(QDBusError::Disconnected, QString());
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, QString::fromLatin1(dbus::kInterface),
                                                    QString::fromLatin1(member));
    m.setArguments(args);
    return dbus::CallAndWait(*m_conn, m, timeoutMs);
  }

  void SendRelease(const QString& service, const QString& path) {
    if (!Connected()) return;
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, QString::fromLatin1(dbus::kInterface),
                                                    QStringLiteral("Release"));
    m.setAutoStartService(false);
    m_conn->send(m);
  }

  HRESULT Advise(const QString& service, const QString& path, IDispatch* sink, DWORD* pdwCookie) {
    QDBusMessage r = Call(service, path, "Advise", {});
    if (r.type() != QDBusMessage::ReplyMessage) return ErrorOf(r, nullptr, nullptr, 0);
    const DWORD cookie = r.arguments().value(0).toUInt();
    const std::pair<QString, QString> key(service, path);
    if (m_sinks[key].empty())
      m_conn->connect(service, path, QString::fromLatin1(dbus::kInterface), QStringLiteral("Event"), this,
                      SLOT(OnEvent(QDBusMessage)));
    sink->AddRef();
    m_sinks[key][cookie] = sink;
    *pdwCookie = cookie;
    return S_OK;
  }

  HRESULT Unadvise(const QString& service, const QString& path, DWORD cookie) {
    const std::pair<QString, QString> key(service, path);
    auto it = m_sinks.find(key);
    if (it == m_sinks.end() || it->second.count(cookie) == 0) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = it->second[cookie];
    it->second.erase(cookie);
    if (it->second.empty()) {
      m_sinks.erase(it);
      m_conn->disconnect(service, path, QString::fromLatin1(dbus::kInterface), QStringLiteral("Event"), this,
                         SLOT(OnEvent(QDBusMessage)));
    }
    sink->Release();
    QDBusMessage r = Call(service, path, "Unadvise", {QVariant(uint(cookie))});
    return r.type() == QDBusMessage::ReplyMessage ? S_OK : ErrorOf(r, nullptr, nullptr, 0);
  }

  // The HRESULT of an error reply, with the exception information it carries.
  static HRESULT ErrorOf(const QDBusMessage& r, EXCEPINFO* excep, UINT* puArgErr, UINT nArgs) {
    dbus::ErrorDetail detail;
    if (!dbus::ParseErrorName(r.errorName(), &detail))
      return r.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                     r.errorName() == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
                     r.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
                     r.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                     r.errorName().isEmpty()
                 ? RPC_E_DISCONNECTED
                 : RPC_E_CALL_REJECTED;
    const HRESULT hr = detail.hr;
    if (hr == DISP_E_EXCEPTION && excep != nullptr) {
      *excep = EXCEPINFO{};
      excep->wCode = detail.code;
      excep->scode = detail.scode;
      const QByteArray text = r.errorMessage().toUtf8();
      const QByteArray source = detail.source.toUtf8();
      dbus::Utf8ToBstr(std::string(text.constData(), size_t(text.size())), &excep->bstrDescription);
      dbus::Utf8ToBstr(std::string(source.constData(), size_t(source.size())), &excep->bstrSource);
    }
    const UINT declared = detail.argErr;
    if (puArgErr != nullptr && declared < nArgs) *puArgErr = nArgs - 1 - declared;
    return SUCCEEDED(hr) ? E_FAIL : hr;
  }

 public slots:
  void OnEvent(const QDBusMessage& m);

 private:
  QString m_name;
  std::optional<QDBusConnection> m_conn;
  std::map<std::pair<QString, QString>, std::map<DWORD, IDispatch*>> m_sinks;
};

class DBusProxy final : public IDispatch {
 public:
  DBusProxy(std::shared_ptr<CDBusAutomationClient::Conn> conn, QString service, QString path)
      : m_conn(std::move(conn)), m_service(std::move(service)), m_path(std::move(path)) {}

  static DBusProxy* From(IDispatch* d) {
    if (d == nullptr) return nullptr;
    void* p = nullptr;
    if (FAILED(d->QueryInterface(IID_DBusProxy, &p)) || p == nullptr) return nullptr;
    return static_cast<DBusProxy*>(p);  // no reference taken
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_DBusProxy)) {
      *ppv = this;
      return S_OK;
    }
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ULONG(++m_ref); }
  ULONG Release() override {
    const LONG n = --m_ref;
    if (n == 0) {
      m_conn->SendRelease(m_service, m_path);
      delete this;
    }
    return ULONG(n);
  }

  HRESULT GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (rgszNames == nullptr || rgDispId == nullptr || cNames == 0) return E_INVALIDARG;
    for (UINT k = 1; k < cNames; ++k) rgDispId[k] = DISPID_UNKNOWN;
    const std::string name = dbus::BstrToUtf8(rgszNames[0]);
    QDBusMessage r = m_conn->Call(m_service, m_path, "GetIDsOfNames", {QString::fromStdString(name)});
    if (r.type() != QDBusMessage::ReplyMessage) {
      rgDispId[0] = DISPID_UNKNOWN;
      return Conn_ErrorOf(r, nullptr, nullptr, 0);
    }
    rgDispId[0] = DISPID(r.arguments().value(0).toInt());
    return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }

  HRESULT Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* puArgErr) override;

  // Objects named by the paths of one answer: new proxies.
  class Objects final : public dbus::WireObjects {
   public:
    Objects(std::shared_ptr<CDBusAutomationClient::Conn> conn, QString service)
        : m_conn(std::move(conn)), m_service(std::move(service)) {}
    HRESULT FromPath(const std::string& path, IDispatch** ppDisp) override {
      *ppDisp = new DBusProxy(m_conn, m_service, QString::fromStdString(path));
      return S_OK;
    }
    HRESULT EnumFromPath(const std::string& path, IUnknown** ppUnk) override;
    HRESULT ToPath(IDispatch* pDisp, std::string* path) override {
      DBusProxy* p = From(pDisp);
      if (p == nullptr || p->m_conn != m_conn || p->m_service != m_service)
        return DISP_E_TYPEMISMATCH;  // only objects of the same program travel
      *path = p->m_path.toStdString();
      return S_OK;
    }

   private:
    std::shared_ptr<CDBusAutomationClient::Conn> m_conn;
    QString m_service;
  };

  static HRESULT Conn_ErrorOf(const QDBusMessage& r, EXCEPINFO* e, UINT* a, UINT n) {
    return CDBusAutomationClient::Conn::ErrorOf(r, e, a, n);
  }

  std::shared_ptr<CDBusAutomationClient::Conn> m_conn;
  QString m_service;
  QString m_path;

 private:
  ~DBusProxy() = default;
  LONG m_ref = 1;
};

// An enumerator of the server, through the dispatch members of its path.
class EnumProxy final : public dbus::RefCounted<IEnumVARIANT> {
 public:
  explicit EnumProxy(IDispatch* remote) : m_remote(remote) {}  // takes the reference

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(riid, ppv, {&IID_IEnumVARIANT}); }

  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override {
    if (pCeltFetched != nullptr) *pCeltFetched = 0;
    if (rgVar == nullptr && celt != 0) return E_POINTER;
    ULONG fetched = 0;
    while (fetched < celt) {
      const ULONG chunk = std::min<ULONG>(celt - fetched, dbus::kMaxEnumFetch);
      VARIANT r;
      VariantInit(&r);
      HRESULT hr = Call(dbus::kEnumNext, LONG(chunk), &r);
      if (FAILED(hr)) return hr;
      if (r.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(r.parray) != 1) {
        VariantClear(&r);
        return RPC_E_CALL_REJECTED;
      }
      LONG lb = 0, ub = -1;
      SafeArrayGetLBound(r.parray, 1, &lb);
      SafeArrayGetUBound(r.parray, 1, &ub);
      const ULONG got = std::min<ULONG>(ULONG(int64_t(ub) - lb + 1), chunk);
      auto* items = static_cast<VARIANT*>(r.parray->pvData);
      for (ULONG k = 0; k < got; ++k) {
        rgVar[fetched + k] = items[k];  // taken over
        VariantInit(&items[k]);
      }
      VariantClear(&r);
      fetched += got;
      if (got < chunk) break;
    }
    if (pCeltFetched != nullptr) *pCeltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = Call(dbus::kEnumSkip, LONG(std::min<ULONG>(celt, 0x7FFFFFFF)), &r);
    const bool all = r.vt == VT_BOOL && r.boolVal != VARIANT_FALSE;
    VariantClear(&r);
    return FAILED(hr) ? hr : all ? S_OK : S_FALSE;
  }
  HRESULT Reset() override { return Call(dbus::kEnumReset, -1, nullptr); }
  HRESULT Clone(IEnumVARIANT** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = nullptr;
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = Call(dbus::kEnumClone, -1, &r);
    if (SUCCEEDED(hr))
      hr = r.vt == VT_UNKNOWN && r.punkVal != nullptr
               ? r.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(ppEnum))
               : RPC_E_CALL_REJECTED;
    VariantClear(&r);
    return hr;
  }

 private:
  ~EnumProxy() override { m_remote->Release(); }
  // A member with a count (or none for a negative one).
  HRESULT Call(DISPID id, LONG count, VARIANT* result) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = count;
    DISPPARAMS dp{&arg, nullptr, count >= 0 ? 1u : 0u, 0};
    return m_remote->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, result, nullptr, nullptr);
  }

  IDispatch* m_remote;
};

HRESULT DBusProxy::Objects::EnumFromPath(const std::string& path, IUnknown** ppUnk) {
  *ppUnk = static_cast<IEnumVARIANT*>(new EnumProxy(new DBusProxy(m_conn, m_service, QString::fromStdString(path))));
  return S_OK;
}

HRESULT DBusProxy::Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excep, UINT* puArgErr) {
  const UINT n = params != nullptr ? params->cArgs : 0;
  if (n > dbus::WireLimits::kMaxArgs) return DISP_E_BADPARAMCOUNT;
  if (params != nullptr && params->cNamedArgs != 0) {
    const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (!put || params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr ||
        params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_NONAMEDARGS;
  }
  Objects objects(m_conn, m_service);
  std::vector<WireValue> args(n);
  for (UINT k = 0; k < n; ++k) {
    HRESULT hr = dbus::EncodeArgument(params->rgvarg[n - 1 - k], &objects, &args[k], nullptr);
    if (FAILED(hr)) {
      if (puArgErr != nullptr) *puArgErr = n - 1 - k;
      return hr;
    }
  }
  QDBusMessage r = m_conn->Call(m_service, m_path, "Invoke",
                                {QVariant::fromValue(QDBusVariant(QVariant(int(id)))), QVariant::fromValue(ushort(wFlags)),
                                 dbus::QtFromWire(WireValue::Array("v", std::move(args)))});
  if (r.type() != QDBusMessage::ReplyMessage) return Conn_ErrorOf(r, excep, puArgErr, n);
  const QVariantList a = r.arguments();
  WireValue res, outs;
  if (r.signature() != QLatin1String("vav") || FAILED(dbus::WireFromQt(a.value(0), &res)) ||
      FAILED(dbus::WireFromQt(a.value(1), &outs)) || outs.items.size() != n)
    return RPC_E_CALL_REJECTED;
  dbus::WireBudget budget;
  VARIANT value;
  HRESULT hr = dbus::DecodeVariant(res, &objects, &budget, &value, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  if (result != nullptr) {
    VariantClear(result);
    *result = value;
  } else {
    VariantClear(&value);
  }
  for (UINT k = 0; k < n; ++k) {
    const VARIANT& arg = params->rgvarg[n - 1 - k];
    if (!(arg.vt & VT_BYREF)) continue;
    VARIANT out;
    if (SUCCEEDED(dbus::DecodeVariant(outs.items[k], &objects, &budget, &out, nullptr, nullptr)))
      dbus::StoreByRef(arg, &out);
    VariantClear(&out);
  }
  return S_OK;
}

void CDBusAutomationClient::Conn::OnEvent(const QDBusMessage& m) {
  const std::pair<QString, QString> key(m.service(), m.path());
  auto it = m_sinks.find(key);
  if (it == m_sinks.end() || m.signature() != QLatin1String("iav")) return;
  WireValue argv;
  if (FAILED(dbus::WireFromQt(m.arguments().value(1), &argv)) || argv.items.size() > dbus::WireLimits::kMaxArgs)
    return;
  const DISPID dispid = DISPID(m.arguments().value(0).toInt());
  // Objects among the arguments become proxies, each holding the reference the server counted.
  DBusProxy::Objects objects(shared_from_this(), m.service());
  dbus::WireBudget budget;
  const size_t n = argv.items.size();
  std::vector<VARIANT> args(n);
  for (auto& v : args) VariantInit(&v);
  bool ok = true;
  for (size_t k = 0; k < n; ++k)
    ok = ok && SUCCEEDED(dbus::DecodeVariant(argv.items[k], &objects, &budget, &args[n - 1 - k], nullptr, nullptr));
  if (ok) {
    std::vector<IDispatch*> sinks;
    for (auto& [cookie, sink] : it->second) {
      sink->AddRef();
      sinks.push_back(sink);
    }
    for (IDispatch* sink : sinks) {
      DISPPARAMS dp{n != 0 ? args.data() : nullptr, nullptr, UINT(n), 0};
      VARIANT ignored;
      VariantInit(&ignored);
      sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &dp, &ignored, nullptr, nullptr);
      VariantClear(&ignored);
      sink->Release();
    }
  }
  for (auto& v : args) VariantClear(&v);
}

CDBusAutomationClient::CDBusAutomationClient() = default;
CDBusAutomationClient::~CDBusAutomationClient() { Disconnect(); }

bool CDBusAutomationClient::Connect(const char* address) {
  Disconnect();
  m_conn = std::make_shared<Conn>();
  if (!m_conn->Open(address)) {
    m_conn.reset();
    return false;
  }
  return true;
}

void CDBusAutomationClient::Disconnect() {
  if (m_conn) m_conn->Close();
  m_conn.reset();
}

bool CDBusAutomationClient::IsConnected() const { return m_conn && m_conn->Connected(); }

std::string CDBusAutomationClient::UniqueName() const {
  return IsConnected() ? m_conn->Bus().baseService().toStdString() : std::string();
}

HRESULT CDBusAutomationClient::GetActiveObject(const char* busName, IDispatch** ppDisp, int timeoutMs) {
  if (ppDisp == nullptr) return E_POINTER;
  *ppDisp = nullptr;
  if (!IsConnected() || busName == nullptr) return MK_E_UNAVAILABLE;
  QDBusMessage r = m_conn->Call(QString::fromUtf8(busName), QString::fromLatin1(dbus::kRootPath), "AddRef", {}, timeoutMs);
  if (r.type() != QDBusMessage::ReplyMessage) return MK_E_UNAVAILABLE;
  // Further calls go to the program that answered, not to whoever owns the name later.
  *ppDisp = new DBusProxy(m_conn, r.service(), QString::fromLatin1(dbus::kRootPath));
  return S_OK;
}

HRESULT CDBusAutomationClient::Advise(IDispatch* proxy, IDispatch* sink, DWORD* pdwCookie) {
  DBusProxy* p = DBusProxy::From(proxy);
  if (p == nullptr || sink == nullptr || pdwCookie == nullptr) return E_INVALIDARG;
  return p->m_conn->Advise(p->m_service, p->m_path, sink, pdwCookie);
}

HRESULT CDBusAutomationClient::Unadvise(IDispatch* proxy, DWORD dwCookie) {
  DBusProxy* p = DBusProxy::From(proxy);
  if (p == nullptr) return E_INVALIDARG;
  return p->m_conn->Unadvise(p->m_service, p->m_path, dwCookie);
}

std::string CDBusAutomationClient::PathOf(IDispatch* proxy) {
  DBusProxy* p = DBusProxy::From(proxy);
  return p != nullptr ? p->m_path.toStdString() : std::string();
}

}  // namespace brask

#include "dbusclient.moc"
