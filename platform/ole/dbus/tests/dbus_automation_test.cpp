// The automation server and client over a private D-Bus bus (dbusserver.cpp,
// dbusclient.cpp, dbusqt.cpp): values, objects and their references, events,
// clients that come and go, activation, and hostile messages.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "DBusTestObjects.h"
#include "DispatchClient.h"
#include "PrivateBus.h"
#include "QtTestApp.h"
#include "ole/dbus/dbusclient.h"
#include "ole/dbus/dbusqt.h"
#include "ole/olecall.h"
#include "ole/oledriver.h"

using brask::CDBusAutomationClient;
using brask::CDBusAutomationServer;
using brask::dbus::WireValue;
using brask_test::CDBusTestApp;
using brask_test::CDBusTestChild;
using testing_disp::DispClient;
using testing_disp::Var;

namespace {

// Runs the event loop until done() or five seconds passed.
bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

std::string Utf8(const Var& v) { return v.v.vt == VT_BSTR ? brask::dbus::BstrToUtf8(v.v.bstrVal) : "<not a string>"; }

Var Utf8Var(const char* text) {
  Var r;
  r.v.vt = VT_BSTR;
  brask::dbus::Utf8ToBstr(text, &r.v.bstrVal);
  return r;
}

// Deep equality of two variants (arrays element by element, strings by text).
bool SameVariant(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  if (a.vt & VT_ARRAY) {
    SAFEARRAY* x = a.parray;
    SAFEARRAY* y = b.parray;
    if (SafeArrayGetDim(x) != SafeArrayGetDim(y)) return false;
    size_t count = 1;
    for (UINT d = 1; d <= SafeArrayGetDim(x); ++d) {
      LONG l1, u1, l2, u2;
      SafeArrayGetLBound(x, d, &l1);
      SafeArrayGetUBound(x, d, &u1);
      SafeArrayGetLBound(y, d, &l2);
      SafeArrayGetUBound(y, d, &u2);
      if (l1 != l2 || u1 != u2) return false;
      count *= size_t(u1 - l1 + 1);
    }
    const VARTYPE et = VARTYPE(a.vt & VT_TYPEMASK);
    for (size_t k = 0; k < count; ++k) {
      VARIANT e1, e2;
      VariantInit(&e1);
      VariantInit(&e2);
      if (et == VT_VARIANT) {
        std::memcpy(&e1, static_cast<char*>(x->pvData) + k * sizeof(VARIANT), sizeof(VARIANT));
        std::memcpy(&e2, static_cast<char*>(y->pvData) + k * sizeof(VARIANT), sizeof(VARIANT));
      } else {
        e1.vt = e2.vt = et;
        std::memcpy(&e1.lVal, static_cast<char*>(x->pvData) + k * x->cbElements, x->cbElements);
        std::memcpy(&e2.lVal, static_cast<char*>(y->pvData) + k * y->cbElements, y->cbElements);
      }
      if (!SameVariant(e1, e2)) return false;
    }
    return true;
  }
  switch (a.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR: return brask::dbus::BstrToUtf8(a.bstrVal) == brask::dbus::BstrToUtf8(b.bstrVal);
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: case VT_DATE: return a.dblVal == b.dblVal || (std::isnan(a.dblVal) && std::isnan(b.dblVal));
    case VT_DISPATCH: return a.pdispVal == b.pdispVal;
    case VT_I1: case VT_UI1: return a.bVal == b.bVal;
    case VT_I2: case VT_UI2: case VT_BOOL: return a.uiVal == b.uiVal;
    case brask::dbus::kVtI8: case brask::dbus::kVtUI8: case brask::dbus::kVtCy:
      return brask::dbus::Get64(a) == brask::dbus::Get64(b);
    default: return a.ulVal == b.ulVal;
  }
}

Var Scalar(VARTYPE vt, int64_t bits) {
  Var r;
  r.v.vt = vt;
  brask::dbus::Set64(&r.v, bits);
  return r;
}
Var Real(VARTYPE vt, double d) {
  Var r;
  r.v.vt = vt;
  if (vt == VT_R4)
    r.v.fltVal = float(d);
  else
    r.v.dblVal = d;
  return r;
}
// An array of the given element type and bounds (leftmost first), filled from values in memory order.
Var ArrayOf(VARTYPE et, std::vector<SAFEARRAYBOUND> bounds, const std::vector<Var>& values) {
  Var r;
  r.v.vt = VARTYPE(VT_ARRAY | et);
  r.v.parray = SafeArrayCreate(et, UINT(bounds.size()), bounds.data());
  auto* data = static_cast<char*>(r.v.parray->pvData);
  for (size_t k = 0; k < values.size(); ++k) {
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &values[k].v);
    if (et == VT_VARIANT)
      std::memcpy(data + k * sizeof(VARIANT), &copy, sizeof copy);
    else
      std::memcpy(data + k * r.v.parray->cbElements, &copy.lVal, r.v.parray->cbElements);
  }
  return r;
}

// A private bus with the test application served in this process and one client attached.
class DBusAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
    app = new CDBusTestApp;
    ASSERT_TRUE(server.Start(app->GetIDispatch(FALSE), brask::kDBusServiceName, bus.Address().c_str()))
        << server.LastError();
    ASSERT_TRUE(client.Connect(bus.Address().c_str()));
    ASSERT_EQ(client.GetActiveObject(brask::kDBusServiceName, &remote), S_OK);
  }
  void TearDown() override {
    if (remote != nullptr) remote->Release();
    client.Disconnect();
    QDBusConnection::disconnectFromBus(QStringLiteral("raw"));
    server.Stop();
    if (app != nullptr) app->GetIDispatch(FALSE)->Release();
    EXPECT_EQ(CDBusTestChild::s_live, 0);
    EXPECT_EQ(CDBusTestApp::s_live, 0);
  }

  // A raw call on the bus, as any process may send it.
  QDBusMessage Raw(const QString& path, const char* member, const QVariantList& args) {
    QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("raw"));
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(brask::kDBusServiceName), path,
                                                    QString::fromLatin1(brask::dbus::kInterface),
                                                    QString::fromLatin1(member));
    m.setArguments(args);
    return brask::dbus::CallAndWait(c, m, 10000);
  }
  static HRESULT HrOf(const QDBusMessage& r) {
    brask::dbus::ErrorDetail detail;
    return r.type() == QDBusMessage::ErrorMessage && brask::dbus::ParseErrorName(r.errorName(), &detail) ? detail.hr
                                                                                                         : S_OK;
  }
  QDBusMessage RawInvoke(const QString& path, const QVariant& member, const std::vector<WireValue>& args,
                         ushort flags = DISPATCH_METHOD) {
    return Raw(path, "Invoke",
               {QVariant::fromValue(QDBusVariant(member)), QVariant::fromValue(flags),
                brask::dbus::QtFromWire(WireValue::Array("v", args))});
  }
  static WireValue Tag(VARTYPE vt, WireValue value) { return brask::dbus::TaggedValue(vt, std::move(value)); }

  brask_test::PrivateBus bus;
  CDBusTestApp* app = nullptr;
  CDBusAutomationServer server;
  CDBusAutomationClient client;
  IDispatch* remote = nullptr;
};

TEST_F(DBusAutomation, EveryVariantTypeComesBackAsItWent) {
  DispClient c(remote);
  const std::vector<std::pair<const char*, Var>> cases = {
      {"EMPTY", Var()},
      {"NULL", Scalar(VT_NULL, 0)},
      {"I1", Scalar(VT_I1, -5)},
      {"UI1", Scalar(VT_UI1, 250)},
      {"I2", Scalar(VT_I2, -32768)},
      {"UI2", Scalar(VT_UI2, 65535)},
      {"I4", Scalar(VT_I4, -2147483647 - 1)},
      {"UI4", Scalar(VT_UI4, 4294967295u)},
      {"INT", Scalar(VT_INT, 12345)},
      {"UINT", Scalar(VT_UINT, 54321)},
      {"I8", Scalar(brask::dbus::kVtI8, INT64_MIN)},
      {"UI8", Scalar(brask::dbus::kVtUI8, int64_t(UINT64_MAX))},
      {"CY", Scalar(brask::dbus::kVtCy, 123456789)},
      {"ERROR", Scalar(VT_ERROR, int64_t(int32_t(E_FAIL)))},
      {"BOOL true", Var::Bool(true)},
      {"BOOL false", Var::Bool(false)},
      {"R4", Real(VT_R4, 1.5e-3)},
      {"R8", Real(VT_R8, -1.0 / 3.0)},
      {"R8 NaN", Real(VT_R8, std::nan(""))},
      {"DATE", Real(VT_DATE, 45000.25)},
      {"BSTR Japanese and a pair", Utf8Var("表示 𠀋 ｶﾅ")},
      {"BSTR empty", Utf8Var("")},
      {"null dispatch", Scalar(VT_DISPATCH, 0)},
      {"1-D I4 from 1", ArrayOf(VT_I4, {{3, 1}}, {Var(LONG(7)), Var(LONG(8)), Var(LONG(9))})},
      {"2-D R8 2x3", ArrayOf(VT_R8, {{2, -1}, {3, 5}},
                             {Var(1.0), Var(2.0), Var(3.0), Var(4.0), Var(5.0), Var(6.0)})},
      {"BSTR array", ArrayOf(VT_BSTR, {{2, 0}}, {Utf8Var("一"), Utf8Var("二")})},
      {"empty array", ArrayOf(VT_I2, {{0, 0}}, {})},
      {"VARIANT array with an array", ArrayOf(VT_VARIANT, {{3, 0}},
                                              {Var(LONG(1)), Utf8Var("x"),
                                               ArrayOf(VT_BOOL, {{1, 0}}, {Var::Bool(true)})})},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    Var back = c.Call("Echo", {value});
    ASSERT_EQ(c.hr, S_OK);
    EXPECT_TRUE(SameVariant(back.v, value.v)) << "vt " << back.v.vt;
  }
  // By id as well as by name, and a property written and read.
  EXPECT_EQ(c.Invoke(c.Id("Add"), DISPATCH_METHOD, {Var(LONG(2)), Var(LONG(40))}).Long(), 42);
  EXPECT_EQ(c.Put("Name", Utf8Var("図面")), S_OK);
  EXPECT_EQ(Utf8(c.Get("Name")), "図面");
}

TEST_F(DBusAutomation, TheDispatchDriverCallsThroughTheProxy) {
  COleDispatchDriver driver(remote, FALSE);
  DispClient c(remote);
  LONG sum = 0;
  driver.InvokeHelper(c.Id("Add"), DISPATCH_METHOD, VT_I4, &sum, reinterpret_cast<const BYTE*>(VTS_I4 VTS_I4), 20,
                      22);
  EXPECT_EQ(sum, 42);
  driver.DetachDispatch();
}

TEST_F(DBusAutomation, ReferenceArgumentsComeBackChanged) {
  DispClient c(remote);
  const DISPID fill = c.Id("Fill");
  BSTR text = nullptr;
  brask::dbus::Utf8ToBstr("前", &text);
  LONG n = 21;
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 1;
  struct Case {
    VARTYPE vt;
    void* where;
  } cases[] = {{VT_BYREF | VT_BSTR, &text}, {VT_BYREF | VT_I4, &n}, {VT_BYREF | VT_VARIANT, &inner}};
  for (const Case& k : cases) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = k.vt;
    arg.byref = k.where;
    DISPPARAMS dp{&arg, nullptr, 1, 0};
    EXPECT_EQ(remote->Invoke(fill, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
  }
  EXPECT_EQ(brask::dbus::BstrToUtf8(text), "埋めた");
  EXPECT_EQ(n, 42);
  EXPECT_EQ(inner.vt, VT_R8);
  EXPECT_EQ(inner.dblVal, 2.5);
  SysFreeString(text);
}

TEST_F(DBusAutomation, ObjectsTravelAsPathsAndGoWhenReleased) {
  DispClient c(remote);
  Var first = c.Call("Child", {Var("first")});
  Var second = c.Call("Child", {Var("second")});
  ASSERT_NE(first.Dispatch(), nullptr);
  const std::string p1 = CDBusAutomationClient::PathOf(first.Dispatch());
  const std::string p2 = CDBusAutomationClient::PathOf(second.Dispatch());
  EXPECT_EQ(p1.rfind("/obj/", 0), 0u) << p1;
  EXPECT_NE(p1, p2);
  EXPECT_EQ(server.ObjectCount(), 2u);
  EXPECT_EQ(CDBusTestChild::s_live, 2);
  // A proxy's own members, and a proxy passed back as an argument.
  EXPECT_EQ(DispClient(first.Dispatch()).Get("Name").Text(), "first");
  EXPECT_EQ(c.Call("NameOf", {second}).Text(), "second");
  // The application handed out is the registered one.
  Var self = c.Call("Self");
  EXPECT_EQ(CDBusAutomationClient::PathOf(self.Dispatch()), "/Application");
  // Each proxy gives back its reference; the objects go with the last one.
  first = Var();
  ASSERT_TRUE(PumpUntil([&] { return server.ObjectCount() == 1; }));
  EXPECT_EQ(CDBusTestChild::s_live, 1);
  second = Var();
  ASSERT_TRUE(PumpUntil([&] { return CDBusTestChild::s_live == 0; }));
  EXPECT_EQ(server.ObjectCount(), 0u);
}

TEST_F(DBusAutomation, FailuresArriveWithTheirCodesAndTexts) {
  DispClient c(remote);
  EXPECT_EQ(c.Id("NoSuchMember"), DISPID_UNKNOWN);
  c.Invoke(999, DISPATCH_METHOD);
  EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
  c.Call("Add", {Var("not a number"), Var(LONG(1))});
  EXPECT_EQ(c.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(c.argErr, 1u);  // the first argument, counted from the right
  c.Call("Add", {Var(LONG(1))});
  EXPECT_EQ(c.hr, DISP_E_BADPARAMCOUNT);
  c.Call("Fail");
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.wCode, 503);
  EXPECT_EQ(brask::dbus::BstrToUtf8(c.excep.bstrDescription), "メモリが確保できませんでした");
  // A string holding a NUL would arrive cut short: it is refused before it leaves.
  Var nul;
  nul.v.vt = VT_BSTR;
  nul.v.bstrVal = SysAllocStringLen(u"a\0b", 3);
  c.Call("Echo", {nul});
  EXPECT_EQ(c.hr, DISP_E_TYPEMISMATCH);
}


TEST_F(DBusAutomation, ABoxDuringACallBecomesTheCallsErrorWithItsText) {
  DispClient c(remote);
  Var text;
  text.v.vt = VT_BSTR;
  ASSERT_TRUE(brask::dbus::Utf8ToBstr("ファイルが見つかりません。", &text.v.bstrVal));
  c.Call("Warn", {text});
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(brask::dbus::BstrToUtf8(c.excep.bstrDescription), "ファイルが見つかりません。");
  // As any bus tool sees it: the text is the error's message, alone in its body.
  QDBusMessage r = RawInvoke(QStringLiteral("/Application"), QStringLiteral("Warn"),
                             {Tag(VT_BSTR, WireValue::Str('s', "保存しますか?"))});
  ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(r.errorMessage(), QStringLiteral("保存しますか?"));
  EXPECT_EQ(r.signature(), QStringLiteral("s"));
  EXPECT_EQ(HrOf(r), DISP_E_EXCEPTION);
  // Outside a call nothing is turned away.
  EXPECT_FALSE(brask::DivertToClientCall("x"));
}

TEST_F(DBusAutomation, EnumeratorMembersAnswerByName) {
  QDBusMessage r = RawInvoke(QStringLiteral("/Application"), QVariant(int(DISPID_NEWENUM)), {}, DISPATCH_PROPERTYGET);
  ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
  WireValue result;
  ASSERT_EQ(brask::dbus::WireFromQt(r.arguments().value(0), &result), S_OK);
  // v holding (q VARTYPE, v holding o).
  ASSERT_EQ(result.items.size(), 1u);
  const WireValue& tagged = result.items[0];
  ASSERT_EQ(tagged.items.size(), 2u);
  const QString path = QString::fromStdString(tagged.items[1].items.at(0).s);
  ASSERT_TRUE(path.startsWith(QLatin1String("/obj/"))) << path.toStdString();
  const std::pair<const char*, int> names[] = {{"Next", 1}, {"skip", 2}, {"RESET", 3}, {"Clone", 4}};
  for (const auto& [name, id] : names) {
    QDBusMessage m = Raw(path, "GetIDsOfNames", {QString::fromLatin1(name)});
    ASSERT_EQ(m.type(), QDBusMessage::ReplyMessage) << name;
    EXPECT_EQ(m.arguments().value(0).toInt(), id) << name;
  }
  EXPECT_EQ(HrOf(Raw(path, "GetIDsOfNames", {QStringLiteral("Item")})), DISP_E_UNKNOWNNAME);
  QDBusMessage next = RawInvoke(path, QStringLiteral("Next"), {Tag(VT_I4, WireValue::Int('i', 2))});
  ASSERT_EQ(next.type(), QDBusMessage::ReplyMessage) << next.errorMessage().toStdString();
  Raw(path, "Release", {});
}

TEST_F(DBusAutomation, EventsArriveAsSignalsWhileAdvised) {
  testing_disp::EventSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(CDBusAutomationClient::Advise(remote, &sink, &cookie), S_OK);
  DispClient c(remote);
  c.Call("Ping", {Var(LONG(7))});
  ASSERT_TRUE(PumpUntil([&] { return !sink.ids.empty(); }));
  EXPECT_EQ(sink.ids, std::vector<DISPID>{1});
  ASSERT_EQ(sink.args.size(), 1u);
  ASSERT_EQ(sink.args[0].size(), 2u);
  EXPECT_EQ(sink.args[0][0].v.lVal, 7);
  EXPECT_EQ(brask::dbus::BstrToUtf8(sink.args[0][1].v.bstrVal), "ピン");
  EXPECT_EQ(CDBusAutomationClient::Unadvise(remote, cookie), S_OK);
  EXPECT_EQ(CDBusAutomationClient::Unadvise(remote, cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(sink.refs, 1u);
  c.Call("Ping", {Var(LONG(8))});
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(sink.ids.size(), 1u);
  // A child has no events.
  Var child = c.Call("Child", {Var("quiet")});
  EXPECT_EQ(CDBusAutomationClient::Advise(child.Dispatch(), &sink, &cookie), CONNECT_E_CANNOTCONNECT);
}

TEST_F(DBusAutomation, ASecondClientAttachesAndCountsOnlyItsOwnReferences) {
  CDBusAutomationClient second;
  ASSERT_TRUE(second.Connect(bus.Address().c_str()));
  IDispatch* remote2 = nullptr;
  ASSERT_EQ(second.GetActiveObject(brask::kDBusServiceName, &remote2), S_OK);
  EXPECT_EQ(server.ClientCount(), 2u);
  DispClient c1(remote), c2(remote2);
  Var child = c1.Call("Child", {Var("shared")});
  const QString path = QString::fromStdString(CDBusAutomationClient::PathOf(child.Dispatch()));
  // The other client may use the path, but it cannot give back a reference it does not hold.
  QDBusMessage name = RawInvoke(path, QStringLiteral("Name"), {}, DISPATCH_PROPERTYGET);
  ASSERT_EQ(name.type(), QDBusMessage::ReplyMessage) << name.errorMessage().toStdString();
  EXPECT_EQ(HrOf(Raw(path, "Release", {})), E_UNEXPECTED);
  EXPECT_EQ(server.ObjectCount(), 1u);
  EXPECT_EQ(c2.Call("Add", {Var(LONG(1)), Var(LONG(2))}).Long(), 3);
  remote2->Release();
  second.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return server.ClientCount() == 1; }));
  EXPECT_EQ(DispClient(child.Dispatch()).Get("Name").Text(), "shared");
}

std::string TestServerPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dbus_test_server").string(); }

TEST_F(DBusAutomation, AClientKilledGivesBackEverythingItHeld) {
  bool lastClient = false;
  server.SetOnLastClient([&] { lastClient = true; });
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string exe = TestServerPath();
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("--client"), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The child's calls are served by this thread's event loop while it waits for "ready".
  std::string line;
  QElapsedTimer t;
  t.start();
  while (line.find('\n') == std::string::npos && t.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(out[0], &fds);
    timeval tv{0, 10000};
    char buf[64];
    if (::select(out[0] + 1, &fds, nullptr, nullptr, &tv) > 0) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, size_t(n));
    }
  }
  ::close(out[0]);
  ASSERT_EQ(line, "ready\n");
  EXPECT_EQ(server.ClientCount(), 2u);
  EXPECT_EQ(CDBusTestChild::s_live, 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(PumpUntil([&] { return CDBusTestChild::s_live == 0; }));
  EXPECT_EQ(server.ObjectCount(), 0u);
  EXPECT_EQ(server.ClientCount(), 1u);
  // When this client goes too, the server hears that its last client left.
  remote->Release();
  remote = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return lastClient; }));
}

// A client that only calls on /Application, taking no object (as one gdbus
// call does), is a client too: the first one to come and the last to go are
// announced.
TEST_F(DBusAutomation, ACallerThatTakesNoObjectIsAClientUntilItLeaves) {
  int first = 0, last = 0;
  server.SetOnFirstClient([&] { ++first; });
  server.SetOnLastClient([&] { ++last; });
  remote->Release();
  remote = nullptr;
  client.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return last == 1; }));
  QDBusMessage sum =
      RawInvoke(QStringLiteral("/Application"), QStringLiteral("Add"), {Tag(VT_I4, WireValue::Int('i', 1)),
                                                                         Tag(VT_I4, WireValue::Int('i', 2))});
  ASSERT_EQ(sum.type(), QDBusMessage::ReplyMessage) << sum.errorMessage().toStdString();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(server.ClientCount(), 0u) << "it holds no reference";
  QCoreApplication::processEvents();
  EXPECT_EQ(last, 1) << "still there";
  QDBusConnection::disconnectFromBus(QStringLiteral("raw"));
  ASSERT_TRUE(PumpUntil([&] { return last == 2; }));
}

TEST_F(DBusAutomation, HostileMessagesAreRefusedAndTheServerGoesOn) {
  const QString root = QStringLiteral("/Application");
  const QVariant echo = QStringLiteral("Echo");
  auto str = [](size_t n) { return WireValue::Str('s', std::string(n, 'x')); };
  auto arrayOf = [&](VARTYPE et, std::vector<WireValue> bounds, std::vector<WireValue> elems) {
    return Tag(VARTYPE(VT_ARRAY | et), WireValue::Struct({WireValue::Array("i", std::move(bounds)),
                                                          WireValue::Array("v", std::move(elems))}));
  };
  WireValue deep = Tag(VT_I4, WireValue::Int('i', 1));
  for (int k = 0; k < brask::dbus::WireLimits::kMaxDepth + 1; ++k)
    deep = arrayOf(VT_VARIANT, {WireValue::Int('i', 0), WireValue::Int('i', 1)}, {deep});
  struct Case {
    const char* name;
    QString path;
    QVariant member;
    std::vector<WireValue> args;
    ushort flags;
    HRESULT hr;
  };
  const std::vector<Case> cases = {
      {"a path never issued", QStringLiteral("/obj/999"), echo, {}, DISPATCH_METHOD, RPC_E_DISCONNECTED},
      {"a path with a leading zero", QStringLiteral("/obj/01"), echo, {}, DISPATCH_METHOD, RPC_E_DISCONNECTED},
      {"an unknown member", root, QStringLiteral("Frobnicate"), {}, DISPATCH_METHOD, DISP_E_UNKNOWNNAME},
      {"an unknown DISPID", root, QVariant(int(4242)), {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
      {"a member named by a double", root, QVariant(2.5), {}, DISPATCH_METHOD, DISP_E_TYPEMISMATCH},
      {"no kind of call", root, echo, {}, 0, E_INVALIDARG},
      {"an unknown kind of call", root, echo, {}, 0x100, E_INVALIDARG},
      {"an argument that is no (qv)", root, echo, {WireValue::Var(WireValue::Str('s', "x"))}, DISPATCH_METHOD,
       DISP_E_TYPEMISMATCH},
      {"an unknown variant type", root, echo, {Tag(0x7F, WireValue::Int('i', 1))}, DISPATCH_METHOD, DISP_E_BADVARTYPE},
      {"an I4 sent as a string", root, echo, {Tag(VT_I4, WireValue::Str('s', "1"))}, DISPATCH_METHOD,
       DISP_E_TYPEMISMATCH},
      {"a string over the limit", root, echo, {Tag(VT_BSTR, str(brask::dbus::WireLimits::kMaxString + 1))},
       DISPATCH_METHOD, E_OUTOFMEMORY},
      {"an array claiming more than it holds", root, echo,
       {arrayOf(VT_I4, {WireValue::Int('i', 0), WireValue::Int('i', (1 << 20) + 1)}, {})}, DISPATCH_METHOD, E_OUTOFMEMORY},
      {"bounds whose product overflows", root, echo,
       {arrayOf(VT_I4, {WireValue::Int('i', 0), WireValue::Int('i', 65536), WireValue::Int('i', 0),
                        WireValue::Int('i', 65536)},
                {})},
       DISPATCH_METHOD, E_OUTOFMEMORY},
      {"an array element of another type", root, echo,
       {arrayOf(VT_I4, {WireValue::Int('i', 0), WireValue::Int('i', 1)}, {Tag(VT_BSTR, WireValue::Str('s', "x"))})},
       DISPATCH_METHOD, DISP_E_TYPEMISMATCH},
      {"a reference to an array", root, echo, {Tag(VT_BYREF | VT_ARRAY | VT_I4, WireValue::Int('i', 0))},
       DISPATCH_METHOD, DISP_E_BADVARTYPE},
      {"arrays nested too deep", root, echo, {deep}, DISPATCH_METHOD, E_OUTOFMEMORY},
      {"an object path never issued", root, QStringLiteral("NameOf"), {Tag(VT_DISPATCH, WireValue::Str('o', "/obj/77"))},
       DISPATCH_METHOD, RPC_E_DISCONNECTED},
      {"too many arguments", root, echo,
       std::vector<WireValue>(brask::dbus::WireLimits::kMaxArgs + 1, Tag(VT_I4, WireValue::Int('i', 1))),
       DISPATCH_METHOD, DISP_E_BADPARAMCOUNT},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QDBusMessage r = RawInvoke(k.path, k.member, k.args, k.flags);
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(r.errorName().startsWith(QLatin1String(brask::dbus::kErrorName))) << r.errorName().toStdString();
    EXPECT_EQ(HrOf(r), k.hr) << r.errorMessage().toStdString();
    // The body is the text alone, as bus tools show it.
    EXPECT_EQ(r.signature(), QStringLiteral("s"));
    EXPECT_FALSE(r.errorMessage().isEmpty());
  }
  // Calls of the wrong shape, a release never held and a member the interface lacks.
  EXPECT_EQ(HrOf(Raw(root, "Invoke", {QStringLiteral("Echo")})), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(HrOf(Raw(root, "Release", {})), E_UNEXPECTED);
  EXPECT_EQ(Raw(root, "Frobnicate", {}).errorName().toStdString(), "org.freedesktop.DBus.Error.UnknownMethod");
  // The limit itself passes.
  QDBusMessage big = RawInvoke(root, echo, {Tag(VT_BSTR, str(brask::dbus::WireLimits::kMaxString))});
  EXPECT_EQ(big.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(DispClient(remote).Call("Add", {Var(LONG(1)), Var(LONG(1))}).Long(), 2);
  EXPECT_EQ(server.ObjectCount(), 0u);
}

TEST(DBusActivation, TheBusStartsTheServerForTheFirstClient) {
  brask_test::QtTestApp();
  brask_test::PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  bus.AddService(brask::kDBusServiceName, TestServerPath());
  CDBusAutomationClient client;
  ASSERT_TRUE(client.Connect(bus.Address().c_str()));
  IDispatch* app = nullptr;
  ASSERT_EQ(client.GetActiveObject(brask::kDBusServiceName, &app, 30000), S_OK);
  {
    DispClient c(app);
    EXPECT_EQ(c.Call("Add", {Var(LONG(20)), Var(LONG(22))}).Long(), 42);
    Var child = c.Call("Child", {Var("remote")});
    EXPECT_EQ(DispClient(child.Dispatch()).Get("Name").Text(), "remote");
  }
  EXPECT_EQ(CDBusTestChild::s_live, 0);  // it lives in the other process
  // The server ends when its last client lets go.
  app->Release();
  QDBusConnection watch = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), QStringLiteral("watch"));
  EXPECT_TRUE(PumpUntil([&] { return !watch.interface()->isServiceRegistered(QString::fromLatin1(brask::kDBusServiceName)).value(); }));
  QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
  // With the name taken, a second server refuses to start.
  CDBusAutomationServer first, second;
  auto* a = new CDBusTestApp;
  EXPECT_TRUE(first.Start(a->GetIDispatch(FALSE), brask::kDBusServiceName, bus.Address().c_str()));
  EXPECT_FALSE(second.Start(a->GetIDispatch(FALSE), brask::kDBusServiceName, bus.Address().c_str()));
  EXPECT_FALSE(second.IsRunning());
  first.Stop();
  a->GetIDispatch(FALSE)->Release();
}

TEST(DBusActivation, NoProgramAnswersUnavailable) {
  brask_test::QtTestApp();
  brask_test::PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  CDBusAutomationClient client;
  ASSERT_TRUE(client.Connect(bus.Address().c_str()));
  IDispatch* app = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(client.GetActiveObject(brask::kDBusServiceName, &app), MK_E_UNAVAILABLE);
  EXPECT_EQ(app, nullptr);
}

}  // namespace

namespace {

TEST(DBusActivation, WithoutASessionBusNothingIsLaunched) {
  brask_test::QtTestApp();
  brask_test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
  auto* a = new CDBusTestApp;
  CDBusAutomationServer server;
  EXPECT_FALSE(server.Start(a->GetIDispatch(FALSE)));
  EXPECT_EQ(server.LastError().rfind("no bus", 0), 0u) << server.LastError();
  EXPECT_FALSE(server.IsRunning());
  CDBusAutomationClient client;
  EXPECT_FALSE(client.Connect());
  a->GetIDispatch(FALSE)->Release();
}

}  // namespace

namespace {

TEST_F(DBusAutomation, EnumeratorsTravelAndTheirItemsComeBackAsValuesAndProxies) {
  DispClient c(remote);
  Var got = c.Invoke(DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  ASSERT_EQ(c.hr, S_OK);
  ASSERT_EQ(got.v.vt, VT_UNKNOWN);
  IEnumVARIANT* e = nullptr;
  ASSERT_EQ(got.v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e)), S_OK);
  VARIANT items[5];
  ULONG n = 99;
  ASSERT_EQ(e->Next(2, items, &n), S_OK);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(items[0].vt, VT_I4);
  EXPECT_EQ(items[0].lVal, 1);
  EXPECT_EQ(brask::dbus::BstrToUtf8(items[1].bstrVal), "二");
  for (ULONG k = 0; k < n; ++k) VariantClear(&items[k]);
  ASSERT_EQ(e->Next(5, items, &n), S_FALSE);
  ASSERT_EQ(n, 1u);
  ASSERT_EQ(items[0].vt, VT_DISPATCH);
  EXPECT_EQ(DispClient(items[0].pdispVal).Get("Name").Text(), "item");
  VariantClear(&items[0]);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  ASSERT_EQ(clone->Next(1, items, &n), S_OK);
  EXPECT_EQ(brask::dbus::BstrToUtf8(items[0].bstrVal), "二");
  VariantClear(&items[0]);
  EXPECT_EQ(e->Skip(5), S_FALSE);
  clone->Release();
  e->Release();
  got = Var();
  ASSERT_TRUE(PumpUntil([&] { return brask_test::CDBusTestEnum::s_live == 0 && CDBusTestChild::s_live == 0; }));
  EXPECT_EQ(server.ObjectCount(), 0u);
}

}  // namespace
