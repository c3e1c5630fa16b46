// The wire tree and QtDBus values: what a received message holds, and what
// a sent one carries. Internal to the D-Bus automation library.
#pragma once

#include <QDBusArgument>
#include <QString>
#include <QVariant>

#include "ole/dbus/dbuswire.h"

namespace brask::dbus {

inline constexpr char kInterface[] = "org.brask.Automation";
inline constexpr char kErrorName[] = "org.brask.Automation.Error";
inline constexpr char kRootPath[] = "/Application";
inline constexpr char kObjectPrefix[] = "/obj/";

// A received argument as a tree: DISP_E_TYPEMISMATCH for a type outside the
// wire's (maps, file descriptors), E_OUTOFMEMORY beyond the limits.
HRESULT WireFromQt(const QVariant& v, WireValue* out);
// A value to send: basic types as themselves, containers as QDBusArgument.
QVariant QtFromWire(const WireValue& w);

}  // namespace brask::dbus
