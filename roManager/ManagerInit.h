#pragma once

#include "win/wintypes.h"

// Hands the manager's module to the kernel, joins the resource chain and loads
// the manager's language resources. Returns 0.
extern "C" int _roManager_InitInstance();
// The manager library's module handle.
extern "C" HINSTANCE _roManager_GetInstance();
