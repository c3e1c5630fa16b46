// The ZIP and cabinet readers that the archive access falls back on when no
// library for ZIP or CAB is present. Both keep a member table built at open
// and extract one member at a time to a path the caller gives. The ZIP reader
// reads the format itself and inflates through the zlib library bound for
// each member; the cabinet reader decompresses through libarchive, which
// stands in for the cabinet-decompression interface.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "afx/afxobject.h"
#include "file/archive/RoArcEngine.h"
#include "win/wintypes.h"

// A time as MS-DOS date and time in local time (1980-01-01 for earlier times).
void roDosDateTime(time_t t, WORD* date, WORD* time);
// An MS-DOS date and time taken as local time; 0 when it names no time.
time_t roDosTimeToUnix(WORD date, WORD time);

// One member of a reader's table.
struct RoArcMember {
  std::string name;  // code page 932, "/" between folders
  WORD version = 0;  // version needed to extract (ZIP)
  WORD flags = 0;    // bit 0: encrypted; bit 3: sizes in a trailing descriptor (ZIP)
  WORD method = 0;   // 0 stored, 8 deflated (ZIP)
  WORD date = 0;     // MS-DOS date
  WORD time = 0;     // MS-DOS time
  DWORD crc = 0;
  DWORD size = 0;    // uncompressed
  DWORD packed = 0;  // compressed
  WORD nameLength = 0;   // of the local header (ZIP)
  WORD extraLength = 0;  // of the local header (ZIP)
  WORD internalAttributes = 0;
  DWORD attributes = 0x20;  // external attributes
  DWORD localOffset = 0;    // of the local header, from the base offset (ZIP)
  size_t index = 0;         // position among all entries of the archive (cabinet)
};

class CRoArcReader : public CObject {
 public:
  ~CRoArcReader() override = default;
  bool IsOpen() const { return !m_path.empty(); }
  int GetCount() const { return static_cast<int>(m_members.size()); }
  const RoArcMember& GetMember(int index) const { return m_members[static_cast<size_t>(index)]; }
  // The first member whose name equals the given one without regard to case; -1 when none.
  int FindIndex(const char* name) const;
  // The limits and progress of the extractions that follow (null: each
  // extraction on its own limits, without progress).
  void SetBudget(roarc::Budget* budget, const roarc::ProgressFn* progress) {
    m_budget = budget;
    m_progress = progress;
  }
  // The limit or stop that refused the last extraction (roarc codes), kOk when none.
  int GetLimitCode() const { return m_limitCode; }

 protected:
  // The target path in the OS form: a folder (ending with "\" or "/", or
  // existing) gets the member's base name.
  std::string TargetOf(int index, const char* target) const;

  std::string m_path;
  std::vector<RoArcMember> m_members;
  roarc::Budget* m_budget = nullptr;
  const roarc::ProgressFn* m_progress = nullptr;
  int m_limitCode = roarc::kOk;
};

class CRoZipExpand : public CRoArcReader {
 public:
  CRoZipExpand() = default;
  ~CRoZipExpand() override;
  // 0 when read (also without usable members); -1 null path or unopenable file;
  // -10 no end record; -11 end record unreadable; -12 entry count not 1 to 10000.
  int Open(const char* path);
  int Close();
  // 0 on success; -1 bad index or null target; -2 data unreachable; -3 data
  // unreadable; -8 target not written in full; zlib's result - 1000 when inflating fails.
  int Extract(int index, const char* target);
  int64_t GetBaseOffset() const { return m_base; }
  // The zlib library bound for each member (an API path; null: the one beside the kernel).
  static void SetZlibLibrary(const char* path);

 private:
  int m_fd = -1;
  int64_t m_base = 0;
  int64_t m_endRecord = 0;
  int64_t m_directory = 0;
};

class CRoCabExpand : public CRoArcReader {
 public:
  // 0 on success; -1 no decompression (libarchive absent); -2 unopenable file; -3 not a cabinet.
  int Open(const char* path);
  void Close();
  // 0 on success; -1 bad index or null target; -2 target not creatable;
  // the decompression error code + 1000 when decompressing fails
  // (1004 damaged, 1006 unknown compression, 1008 target not written, 1011 stopped by a limit).
  int Extract(int index, const char* target);
};
