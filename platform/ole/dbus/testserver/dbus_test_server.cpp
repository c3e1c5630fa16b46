// The test program the tests' private bus starts by activation: it serves
// CDBusTestApp as org.brask.Dravelin and ends when its last client goes or
// the bus does. With "--client", it is a client instead: it attaches, takes
// a child object, prints "ready" and waits to be killed.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "DBusTestObjects.h"
#include "ole/dbus/dbusclient.h"
#include "ole/dbus/dbuswire.h"

namespace {

int RunClient() {
  brask::CDBusAutomationClient client;
  IDispatch* app = nullptr;
  if (!client.Connect() || FAILED(client.GetActiveObject(brask::kDBusServiceName, &app))) return 2;
  BSTR name = nullptr;
  brask::dbus::Utf8ToBstr("Child", &name);
  DISPID id = DISPID_UNKNOWN;
  app->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  SysFreeString(name);
  VARIANT arg, result;
  VariantInit(&result);
  arg.vt = VT_BSTR;
  brask::dbus::Utf8ToBstr("doomed", &arg.bstrVal);
  DISPPARAMS dp{&arg, nullptr, 1, 0};
  const HRESULT hr = app->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
  VariantClear(&arg);
  if (FAILED(hr)) return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  const int rc = QCoreApplication::exec();
  VariantClear(&result);
  app->Release();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qapp(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--client") == 0) return RunClient();
  auto* app = new brask_test::CDBusTestApp;
  brask::CDBusAutomationServer server;
  if (!server.Start(app->GetIDispatch(FALSE))) {
    std::fprintf(stderr, "dbus_test_server: %s\n", server.LastError().c_str());
    app->GetIDispatch(FALSE)->Release();
    return 1;
  }
  server.SetOnLastClient([] { QCoreApplication::quit(); });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&server] {
    if (!server.IsRunning()) QCoreApplication::quit();
  });
  watch.start(200);
  const int rc = QCoreApplication::exec();
  server.Stop();
  app->GetIDispatch(FALSE)->Release();
  return rc;
}
