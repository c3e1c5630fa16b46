// One walk of a folder's entries on disk: the names as the system gives them
// and their entry types. The folder tree and the file list of a browser both
// walk the folder they show, one right after the other; the second walk of
// the same folder in the same turn of the event loop takes the first one's
// entries, unless the folder changed in between (its identity or its change
// and modification times differ) or had changed just before the first walk.
// A long folder is then read once.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <vector>

class CRoFolderWalk {
 public:
  struct Entry {
    const char* name;    // the name on disk
    unsigned char type;  // as dirent's d_type
  };

  // Walks the open folder `dir` (from its current position), or takes the
  // last walk of the same unchanged folder made in this turn of the event
  // loop. `.` and `..` are left out.
  explicit CRoFolderWalk(DIR* dir);
  CRoFolderWalk(const CRoFolderWalk&) = delete;
  CRoFolderWalk& operator=(const CRoFolderWalk&) = delete;

  const std::vector<Entry>& Entries() const { return m_entries; }
  // Whether the entries came from the walk before.
  bool Reused() const { return m_reused; }

 private:
  struct Kept;
  std::string m_names;  // each name followed by a NUL, when read here
  std::vector<Entry> m_entries;
  bool m_reused = false;
};
