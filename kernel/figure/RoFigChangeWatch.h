// Tells which open drawings a call from outside the program's own commands
// (automation, a script, the control's host, the C functions) changed: made
// before the call, it notes each open drawing's content stamp; Commit marks
// modified every drawing still open whose header or tables differ, so that
// closing and quitting offer it for saving. Record writes mark a drawing
// modified by themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "win/wintypes.h"

class CRoFig;

class CRoFigChangeWatch {
 public:
  CRoFigChangeWatch();
  // Marks the changed drawings; the watch then starts again from now.
  void Commit();

 private:
  struct Entry {
    CRoFig* fig;
    FILETIME id;
    uint64_t stamp;
  };
  std::vector<Entry> m_entries;
  void Note();
};
