// The command plug-in's registrations: its command groups and commands, made
// from one ordered table while the library loads.
#pragma once

#include "win/wintypes.h"

class CRoCommandRuntime;
class CRoGroup;

// Group and command counts of the table.
constexpr int kTandleGroupCount = 12;
constexpr int kTandleCommandCount = 99;

// Builds the registrations on the first call (each appends itself to the
// command manager); later calls list again those the current manager lacks.
// The number appended.
int roTandleAddRegistrations();

// The registrations in table order.
CRoCommandRuntime* roTandleRuntime(int nIndex);
CRoGroup* roTandleGroup(int nIndex);

// The cursor of one of the plug-in's cursor resources (106 move and neutral,
// 7011 zoom, 104 up, 113 down, 102 left, 110 right, 105 up-left, 103 up-right,
// 109 down-left, 107 down-right), 32 by 32 pixels, from the language library
// when it has it, else from the plug-in; the caller destroys it. Null for another id.
HCURSOR roTandleLoadCursor(int nID);
