// The automation client over the D-Bus session bus: IDispatch proxies of
// objects another program serves with CDBusAutomationServer, so that a C++
// client drives them with the same code (COleDispatchDriver, DISPPARAMS) as
// objects of its own process. Objects in results and out values come back as
// proxies, enumerators as IEnumVARIANT proxies; a proxy's last Release gives
// its reference back to the server.
// Calls block until the answer, running the thread's event loop meanwhile
// (as a single-threaded apartment does); events arrive from the event loop.
#pragma once

#include <memory>
#include <string>

#include "ole/dbus/dbuserrors.h"
#include "ole/dbus/dbusserver.h"

namespace brask {

class CDBusAutomationClient {
 public:
  CDBusAutomationClient();
  // Proxies still alive answer RPC_E_DISCONNECTED afterwards.
  ~CDBusAutomationClient();
  CDBusAutomationClient(const CDBusAutomationClient&) = delete;
  CDBusAutomationClient& operator=(const CDBusAutomationClient&) = delete;

  // Connects to the bus at address (null or empty: the session bus).
  bool Connect(const char* address = nullptr);
  void Disconnect();
  bool IsConnected() const;
  std::string UniqueName() const;

  // Attaches to the running program that owns busName, as GetActiveObject
  // does: its application object with a reference of this client. The bus
  // starts the program when an activation file names it. MK_E_UNAVAILABLE
  // when it neither runs nor can be started.
  HRESULT GetActiveObject(const char* busName, IDispatch** ppDisp, int timeoutMs = -1);

  // Events of a proxied object: while advised, each event calls the sink's
  // Invoke (as a method, the event's arguments) from the event loop.
  static HRESULT Advise(IDispatch* proxy, IDispatch* sink, DWORD* pdwCookie);
  static HRESULT Unadvise(IDispatch* proxy, DWORD dwCookie);
  // The path of a proxy on the bus; empty for any other interface.
  static std::string PathOf(IDispatch* proxy);

  class Conn;

 private:
  std::shared_ptr<Conn> m_conn;
};

}  // namespace brask
