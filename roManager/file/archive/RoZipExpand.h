// The ZIP and cabinet readers that the archive access falls back on when no
// library for ZIP or CAB is present. Both keep a member table built at open
// and extract one member at a time to a path the caller gives. The ZIP reader
// reads the format itself and inflates through the zlib library bound for
// each member; the cabinet reader reads the cabinet format itself in place of
// the cabinet-decompression interface: stored and MSZIP folders (inflated
// through the same binding), not Quantum or LZX.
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
  WORD madeBy = 0;   // version made by (ZIP); its high byte names the host, 3 for Unix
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
  DWORD localOffset = 0;    // of the local header, from the base offset (ZIP); in its folder (cabinet)
  WORD folder = 0;          // the folder holding the data; 0xFFFD and above: another cabinet (cabinet)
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
  CRoCabExpand() = default;
  ~CRoCabExpand() override;
  // 0 on success; -1 null path; -2 unopenable file; -3 not a cabinet.
  int Open(const char* path);
  void Close();
  // 0 on success; -1 bad index or null target; -2 target not creatable; the
  // cabinet interface's error number + 1000 when decompressing fails (1001 the
  // member goes on in another cabinet, 1004 damaged, 1006 Quantum or LZX,
  // 1007 no zlib, 1008 target not written, 1011 stopped by a limit).
  int Extract(int index, const char* target);
  // The cabinet library that expands Quantum and LZX folders (tests; null or
  // empty: the system's).
  static void SetCabinetLibrary(const char* path);

 private:
  struct Folder {
    uint32_t start;   // of its first data block
    uint16_t blocks;  // data blocks
    uint16_t type;    // compression: 0 none, 1 MSZIP, 2 Quantum, 3 LZX
  };
  int m_fd = -1;
  std::vector<Folder> m_folders;
  uint8_t m_dataReserve = 0;  // reserved bytes in each data block's header
};
