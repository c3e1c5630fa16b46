// The automation server on the D-Bus session bus: other processes reach an
// application object under a well-known bus name, at the path /Application,
// through the interface org.brask.Automation:
//   GetIDsOfNames(s name) -> i dispid
//   Invoke(v member, q flags, av args) -> v result, av out
//       member: i (a DISPID) or s (a name); flags: DISPATCH_METHOD,
//       _PROPERTYGET, _PROPERTYPUT, _PROPERTYPUTREF; args in declaration
//       order (the value of a put last), VARIANTs as ole/dbus/dbuswire.h
//       encodes them; out: for each argument the value a by-reference
//       argument was left with (EMPTY for the others)
//   AddRef(), Release()
//   Advise() -> u cookie, Unadvise(u cookie)
//       while advised, the object's events arrive as the signal
//       Event(i dispid, av args), sent to the advising client only
// Each object handed out in a result or an out value gets a path /obj/<n>;
// so does an enumerator (_NewEnum), whose path answers Next, Skip, Reset
// and Clone by DISPID (ole/dbus/dbuswire.h).
// References are counted per client (its unique bus name): each time a
// client receives a path it holds one more, Release gives one back, and a
// client that leaves the bus gives back all of its own. A path is usable by
// any client while someone holds it. Failures answer the error
// org.brask.Automation.Error with arguments (s text, i HRESULT, q code,
// i scode, s source, u argument): a dispatch error, or an exception of the
// member with its EXCEPINFO.
// All calls are served on the thread that started the server, from its event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ole/oleauto.h"

namespace brask {

// The program's well-known name on the bus.
inline constexpr char kDBusServiceName[] = "org.brask.Dravelin";

class CDBusAutomationServer {
 public:
  CDBusAutomationServer();
  ~CDBusAutomationServer();
  CDBusAutomationServer(const CDBusAutomationServer&) = delete;
  CDBusAutomationServer& operator=(const CDBusAutomationServer&) = delete;

  // Connects to the bus at address (null or empty: the session bus), serves
  // app (with a reference of its own) and takes the name. False, with
  // nothing left registered, when there is no bus or the name is taken.
  bool Start(IDispatch* app, const char* busName = kDBusServiceName, const char* address = nullptr);
  // Gives up the name, drops every client's references and the application.
  void Stop();
  bool IsRunning() const;
  // Why Start failed.
  std::string LastError() const;
  // The connection's unique name on the bus.
  std::string UniqueName() const;

  // Clients are those holding a reference, and those that called without
  // taking one, until they leave the bus.
  // Called (from the event loop) when the last client gave back its last
  // reference or left the bus.
  void SetOnLastClient(std::function<void()> onLastClient);
  // Called at once when a first client calls or takes a reference (before its call runs).
  void SetOnFirstClient(std::function<void()> onFirstClient);
  // Clients holding a reference, and objects handed out (besides the application).
  size_t ClientCount() const;
  size_t ObjectCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace brask
