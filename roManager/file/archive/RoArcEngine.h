// Reading archives through libarchive: LHA, ZIP, 7z, CAB and RAR listed and
// extracted member by member. Member names come out in code page 932 with "/"
// between folders; extracted files are streamed below a folder that the
// caller owns, and a member whose name or kind would lead outside it (an
// absolute name, "..", a drive letter, a link or a device) is refused.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace roarc {

// Archive kinds, numbered as the archiver interface numbers them.
enum Format { kFormatNone = 0, kFormatLha = 1, kFormatZip = 2, kFormat7z = 3, kFormatCab = 4, kFormatRar = 5 };

// Result codes of the archiver interface used here.
enum Code : int {
  kOk = 0,
  kNothing = -1,
  kErrExtract = 0x8009,      // a member could not be extracted
  kErrPassword = 0x800A,     // password missing or wrong
  kErrCrc = 0x800C,          // the data failed its check
  kErrNotFound = 0x800D,     // a requested member is not in the archive
  kErrMakeDir = 0x8012,      // a folder for a member cannot be made
  kErrCannotWrite = 0x8013,  // the extracted file cannot be written
  kErrBroken = 0x8017,       // damaged or truncated archive
  kErrNotArchive = 0x8019,   // not an archive of the expected kind
  kErrNoDecrypt = 0x8023,    // encrypted in a way that cannot be read here
  kErrUnsafeName = 0x802B,   // a member name or kind leading outside the folder
  kErrTooLarge = 0x802E,     // a member beyond the size limit
  kErrTooMany = 0x8011,      // more members than the limit
};

struct Entry {
  std::string name;  // code page 932, "/" between folders
  uint64_t size = 0;
  uint64_t packed = 0;  // 0 when the format does not tell
  time_t mtime = 0;
  bool folder = false;
  bool regular = true;  // a plain file (not a link, device or other special entry)
  bool encrypted = false;
  bool hasSize = false;
};

// Limits of one extraction; settable for the whole process (tests lower them).
struct Limits {
  uint64_t maxMemberSize = uint64_t(4) << 30;
  uint64_t maxTotalSize = uint64_t(16) << 30;
  size_t maxEntries = 200000;
};
Limits& ProcessLimits();

// The kind by the first bytes of the file (0 none, -1 unreadable).
int SniffFormat(const std::string& pathCp932);

// The kind whose reader accepts the file (data in front included), tried in
// the order LHA, ZIP, 7z, CAB, RAR among the formats allowed (bit 1 << kind); 0 none.
int Probe(const std::string& pathCp932, int allowed);

// Opens the archive and reads up to its first file (not a folder), which
// goes to first when there is one. kOk or a code.
int FirstFile(const std::string& pathCp932, int format, Entry* first, bool* found);

// Lists the members (folder entries included). kOk or a code.
int List(const std::string& pathCp932, int format, std::vector<Entry>* entries, const std::string& password = {});

// Decides for each member where it goes: a path relative to the extraction
// folder in UTF-8 (empty to skip the member). Index counts every member.
using TargetFn = std::function<std::string(size_t index, const Entry& entry)>;

struct ExtractResult {
  int code = kOk;                     // the first failure, kOk when none
  std::vector<std::string> produced;  // relative UTF-8 paths written
  std::vector<size_t> producedIndex;  // their member indices
};

// Extracts the members that target names into folderUtf8 (which must exist).
// Each failing member sets the code and the rest go on; a damaged archive
// ends the walk.
ExtractResult Extract(const std::string& pathCp932, int format, const std::string& folderUtf8, const TargetFn& target,
                      const std::string& password = {});

// Checks a member name (UTF-8, "/" or "\" separated) and
// gives its parts joined by "/"; false for names that lead outside a folder.
bool SafeRelativeName(const std::string& name, std::string* out);

// Removes a folder with everything below it (links are removed, not followed).
void RemoveTree(const std::string& pathFs);
// Removes the empty folders below the folder, deepest first (the folder stays).
void RemoveEmptyFolders(const std::string& pathFs);
// Makes the folder and its parents (0700); true when it exists afterwards.
bool MakeFolders(const std::string& pathFs);

// Code page 932 path for the file system and back.
std::string ToFs(const std::string& cp932);
std::string FromFs(const std::string& utf8);

}  // namespace roarc
