// The ZIP and cabinet readers that the archive access falls back on when no
// library for ZIP or CAB counts as present. Both keep a member table built at
// open and extract one member at a time to a path the caller gives.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "afx/afxobject.h"
#include "win/wintypes.h"

// A time as MS-DOS date and time in local time (1980-01-01 for earlier times).
void roDosDateTime(time_t t, WORD* date, WORD* time);

// One member of a reader's table.
struct RoArcMember {
  std::string name;  // code page 932, "/" between folders
  WORD flags = 0;    // bit 0: encrypted
  WORD method = 8;   // 0 stored, 8 deflated (as far as the reader knows)
  WORD date = 0;     // MS-DOS date
  WORD time = 0;     // MS-DOS time
  DWORD attributes = 0x20;
  DWORD size = 0;
  DWORD packed = 0;
  size_t index = 0;  // position among all entries of the archive
};

class CRoArcReader : public CObject {
 public:
  ~CRoArcReader() override = default;
  int Close();
  bool IsOpen() const { return !m_path.empty(); }
  int GetCount() const { return static_cast<int>(m_members.size()); }
  const RoArcMember& GetMember(int index) const { return m_members[static_cast<size_t>(index)]; }
  // The first member whose name equals the given one without regard to case; -1 when none.
  int FindIndex(const char* name) const;

 protected:
  // Reads the table; the libarchive code, or kOk.
  int ReadTable(const char* path, int format);
  // Writes member index to target (a folder receives the member's base name).
  int ExtractTo(int index, const char* target, int format, int* engineCode);

  std::string m_path;
  std::vector<RoArcMember> m_members;
};

class CRoZipExpand : public CRoArcReader {
 public:
  // 0 when read (also without usable members); -1 null path or unopenable file;
  // -10 not a ZIP archive; -11 damaged directory; -12 no member or more than 10000.
  int Open(const char* path);
  // 0 on success; -1 bad index or null target; -2 data unreachable; -3 data
  // unreadable or damaged; -8 target not written in full.
  int Extract(int index, const char* target);
};

class CRoCabExpand : public CRoArcReader {
 public:
  // 0 on success; -2 unopenable file; -3 not a cabinet.
  int Open(const char* path);
  // 0 on success; -1 bad index or null target; -2 target not creatable;
  // 1004 damaged data.
  int Extract(int index, const char* target);
};
