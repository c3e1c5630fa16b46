// The manager library's creatable automation classes under their script names.
#pragma once

// Enters the manager's script names in the automation registry; the library
// calls it once when it starts.
void roAddManagerAutRuntimes();
