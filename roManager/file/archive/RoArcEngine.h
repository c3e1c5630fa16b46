// Reading archives through libarchive: LHA, ZIP, 7z, CAB and RAR listed and
// extracted member by member. libarchive is bound at run time on first use
// (one attempt); without it no kind has its library. Member names come out in
// code page 932 with "/" between folders; extracted files are streamed below
// a folder that the caller owns: a name that climbs with ".." stays inside
// it, and a member whose name or kind would lead outside it (an absolute name,
// a drive letter, a link or a device) is refused. What is written is held to the limits below before and while it
// is written.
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
  kErrDiskSpace = 0x8005,    // the extraction folder's disk has no room for it
  kErrExtract = 0x8009,      // a member could not be extracted
  kErrPassword = 0x800A,     // password missing or wrong
  kErrCrc = 0x800C,          // the data failed its check
  kErrNotFound = 0x800D,     // a requested member is not in the archive
  kErrTooMany = 0x8011,      // more members than the limit
  kErrMakeDir = 0x8012,      // a folder for a member cannot be made
  kErrCannotWrite = 0x8013,  // the extracted file cannot be written
  kErrBroken = 0x8017,       // damaged or truncated archive
  kErrNotArchive = 0x8019,   // not an archive of the expected kind
  kErrUserCancel = 0x8020,   // the user stopped the extraction
  kErrNoDecrypt = 0x8023,    // encrypted in a way that cannot be read here
  kErrUnsafeName = 0x802B,   // a member name or kind leading outside the folder
  kErrTooLarge = 0x802E,     // a member beyond the size or expansion limits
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
  // Past ratioFloor bytes, more than maxRatio bytes out for each byte of the
  // archive (declared, or read so far) is an expansion bomb.
  uint64_t ratioFloor = uint64_t(16) << 20;
  uint64_t maxRatio = 200;
  // Room that an extraction leaves free on the extraction folder's disk.
  uint64_t spareSpace = uint64_t(64) << 20;
  // Extractions of at least this many declared bytes, or from an archive
  // file this large, run under a progress window with a stop button.
  uint64_t progressFrom = uint64_t(8) << 20;
};
Limits& ProcessLimits();

// Told the bytes written so far; false stops the extraction (kErrUserCancel).
using ProgressFn = std::function<bool(uint64_t written)>;

// What one extraction may still write: the size limits, the expansion limit
// against the archive's size and the free room of the target's disk.
class Budget {
 public:
  Budget(const std::string& folderFs, uint64_t archiveSize);
  // kOk, or the code that refuses a member of the declared size before it is written.
  int Admit(uint64_t declared) const;
  // Counts n more bytes written after archiveRead bytes of the archive were
  // read (0: not known); kOk, or the code that stops the member.
  int Wrote(uint64_t n, uint64_t archiveRead);
  // Counts a member that was written whole.
  void Finished(uint64_t size) { m_total += size; }
  uint64_t Written() const { return m_total + m_member; }
  void StartMember() { m_member = 0; }

 private:
  uint64_t m_archive;
  uint64_t m_room;  // bytes the disk can take
  uint64_t m_total = 0;
  uint64_t m_member = 0;
};

// Whether libarchive is bound (binds it on the first call).
bool LibraryLoaded();
// The kinds that the bound libarchive reads (bit 1 << kind); 0 without it.
int SupportedFormats();
// Binds libarchive from the named file in place of the default one (tests).
bool BindLibrary(const char* name);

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
// Each failing member sets the code and the rest go on; a damaged archive,
// a stop and a full disk end the walk. A member that fails leaves no file.
// The budget, when given, carries the limits over several extractions.
ExtractResult Extract(const std::string& pathCp932, int format, const std::string& folderUtf8, const TargetFn& target,
                      const std::string& password = {}, const ProgressFn& progress = {}, Budget* budget = nullptr);

// Extracts members of an encrypted 7z archive, which libarchive cannot decrypt,
// with the 7-Zip program ("7zz" on the search path): the password goes to it
// on its standard input, it writes into a private folder below folderUtf8,
// and each file then moves into place under the name and limits that Extract
// would give it. kErrPassword for a missing or wrong password, kErrNoDecrypt
// without the program.
ExtractResult ExtractWithSevenZip(const std::string& pathCp932, const std::string& folderUtf8,
                                  const std::vector<Entry>& members, const std::string& password,
                                  const ProgressFn& progress = {}, Budget* budget = nullptr);

// A member name (UTF-8, "/" or "\" separated) as a path below a folder: its
// parts joined by "/", "." dropped and ".." taking back the part before it
// (never more), so that "../../x.dxf" is "x.dxf". False for an absolute name,
// a drive letter, a control character or a ":" in a part. The result may be
// empty; SafeRelativeName also refuses that.
bool NormalRelativeName(const std::string& name, std::string* out);
bool SafeRelativeName(const std::string& name, std::string* out);

// Removes a folder with everything below it (links are removed, not followed).
void RemoveTree(const std::string& pathFs);
// Removes the empty folders below the folder, deepest first (the folder stays).
void RemoveEmptyFolders(const std::string& pathFs);
// Makes the folder and its parents (0700); true when it exists afterwards.
bool MakeFolders(const std::string& pathFs);

// Private working folders: "Arch-XXXXXX" below the folder (OS form, ending
// with "/"), locked while its process lives. The new folder's OS path, and
// its lock (a descriptor to close when the folder goes); empty on failure.
std::string MakeWorkFolder(const std::string& parentFs, int* lock);
// Removes the working folders below the folder that no live process holds
// (left by a killed run); the number removed.
int RemoveAbandonedWorkFolders(const std::string& parentFs);

// A member name as stored (marked as UTF-8 or not) in code page 932: unmarked
// names that read as UTF-8 (archives made on Linux or macOS) are taken as
// such, others as code page 932 (Japanese Windows); "\" becomes "/".
std::string MemberName(const std::string& stored, bool markedUtf8);

// Code page 932 path for the file system and back.
std::string ToFs(const std::string& cp932);
std::string FromFs(const std::string& utf8);

}  // namespace roarc
