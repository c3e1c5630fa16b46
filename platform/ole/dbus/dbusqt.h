// The wire tree and QtDBus values: what a received message holds, and what
// a sent one carries. Internal to the D-Bus automation library.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include "ole/dbus/dbuswire.h"

namespace brask::dbus {

inline constexpr char kInterface[] = "org.brask.Automation";
inline constexpr char kErrorName[] = "org.brask.Automation.Error";
inline constexpr char kRootPath[] = "/Application";
inline constexpr char kObjectPrefix[] = "/obj/";

// A connection of its own (named name) to the bus at address; null or empty
// is the session bus, read from DBUS_SESSION_BUS_ADDRESS at each call so
// that a bus set up later is found, else $XDG_RUNTIME_DIR/bus. Without
// either the connection is not connected (no bus is ever launched).
QDBusConnection ConnectToBus(const char* address, const QString& name);

// Sends a method call and runs the event loop until its reply, an error, or
// the bus's limit (timeoutMs; -1 is the bus's default) and a grace after it,
// which answers NoReply. Not QDBus::BlockWithGui: Qt 6.4 installs that wait's
// reply notifier after looking for the reply without the call's lock, so a
// reply landing in between notifies nobody and the wait never ends.
QDBusMessage CallAndWait(QDBusConnection& conn, const QDBusMessage& call, int timeoutMs = -1);

// What a failed call answers beside its text. The error reply's body is
// the text alone (so that any bus tool shows it); the rest rides in the
// error's name: kErrorName, then ".H" and the HRESULT in hex, ".C" the
// exception's code, ".S" its scode in hex, ".A" the failing argument's
// place, ".R" the hex of the source's UTF-8 bytes (left out when too long).
struct ErrorDetail {
  HRESULT hr = E_FAIL;
  WORD code = 0;
  SCODE scode = 0;
  QString source;
  UINT argErr = UINT(-1);
};
QString ErrorName(const ErrorDetail& detail);
// False for a name that is not one of ours.
bool ParseErrorName(const QString& name, ErrorDetail* detail);

// A received argument as a tree: DISP_E_TYPEMISMATCH for a type outside the
// wire's (maps, file descriptors), E_OUTOFMEMORY beyond the limits.
HRESULT WireFromQt(const QVariant& v, WireValue* out);
// A value to send: basic types as themselves, containers as QDBusArgument.
QVariant QtFromWire(const WireValue& w);

}  // namespace brask::dbus
