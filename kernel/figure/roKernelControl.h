// The kernel control: switches of the kernel that the host sets by name.
#pragma once

#include "ole/oleauto.h"
#include "win/wintypes.h"

// "CRoFig::bNotUseLstFig" (any case) with a boolean sets the no-figure-list
// switch; anything else changes nothing. Returns 0.
extern "C" int _roKernel_SetControl(LPCSTR lpszName, VARIANT* pValue);

// The no-figure-list switch that new figures read.
int roKernelIsNotUseLstFig();
