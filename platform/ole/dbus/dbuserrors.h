// Errors of calls over the bus.
#pragma once

#include "ole/oleauto.h"

// The object of a path is gone, or the program that served it left the bus.
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
// The bus answered with an error of its own (no answer in time, a refused message).
#define RPC_E_CALL_REJECTED ((HRESULT)0x80010001L)

namespace brask::dbus {

// The text an error reply carries for a failure without exception
// information (UTF-8).
const char* ErrorText(HRESULT hr);

}  // namespace brask::dbus
