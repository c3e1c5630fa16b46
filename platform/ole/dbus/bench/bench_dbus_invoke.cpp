// A call over the bus: Invoke of a trivial automation member through a
// proxy, beside a trivial method exported by QtDBus itself, on the same
// private bus, both served by this thread while the caller waits.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <benchmark/benchmark.h>

#include "DBusTestObjects.h"
#include "PrivateBus.h"
#include "QtTestApp.h"
#include "ole/dbus/dbusclient.h"
#include "ole/dbus/dbuswire.h"

class BenchPlain : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.brask.BenchPlain")
 public slots:
  int Nothing() { return 0; }
};

namespace {

struct Bench {
  brask_test::PrivateBus bus;
  brask::CDBusAutomationServer server;
  brask::CDBusAutomationClient client;
  IDispatch* remote = nullptr;
  DISPID nothing = DISPID_UNKNOWN;
  BenchPlain plain;
  bool ok = false;

  ~Bench() {
    if (remote != nullptr) remote->Release();
    client.Disconnect();
    server.Stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("plain-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("plain-client"));
  }
  Bench() {
    brask_test::QtTestApp();
    if (!bus.ok()) return;
    auto* app = new brask_test::CDBusTestApp;
    if (!server.Start(app->GetIDispatch(FALSE), brask::kDBusServiceName, bus.Address().c_str())) return;
    app->GetIDispatch(FALSE)->Release();  // the server holds it
    if (!client.Connect(bus.Address().c_str()) ||
        FAILED(client.GetActiveObject(brask::kDBusServiceName, &remote)))
      return;
    BSTR name = nullptr;
    brask::dbus::Utf8ToBstr("Nothing", &name);
    remote->GetIDsOfNames(IID_NULL, &name, 1, 0, &nothing);
    SysFreeString(name);
    const QString address = QString::fromStdString(bus.Address());
    QDBusConnection host = QDBusConnection::connectToBus(address, QStringLiteral("plain-server"));
    host.registerObject(QStringLiteral("/plain"), &plain, QDBusConnection::ExportAllSlots);
    host.registerService(QStringLiteral("org.brask.BenchPlain"));
    QDBusConnection::connectToBus(address, QStringLiteral("plain-client"));
    ok = true;
  }
};

// Made at the first run, ended at exit with its bus.
Bench& Shared() {
  static Bench b;
  return b;
}

void BM_AutomationInvokeRoundTrip(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no private bus");
    return;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  for (auto _ : state) {
    VARIANT r;
    VariantInit(&r);
    if (FAILED(b.remote->Invoke(b.nothing, IID_NULL, 0, DISPATCH_METHOD, &none, &r, nullptr, nullptr)))
      state.SkipWithError("Invoke failed");
    benchmark::DoNotOptimize(r.lVal);
  }
}
BENCHMARK(BM_AutomationInvokeRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_PlainQtDBusMethodRoundTrip(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.ok) {
    state.SkipWithError("no private bus");
    return;
  }
  QDBusConnection caller(QStringLiteral("plain-client"));
  const QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.brask.BenchPlain"), QStringLiteral("/plain"), QStringLiteral("org.brask.BenchPlain"),
      QStringLiteral("Nothing"));
  for (auto _ : state) {
    QDBusMessage r = caller.call(call, QDBus::BlockWithGui);
    if (r.type() != QDBusMessage::ReplyMessage) state.SkipWithError("call failed");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PlainQtDBusMethodRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "bench_dbus_invoke.moc"
