// CRoPathString: the system's path type. A code page 932 string that knows the
// parts of a stored Windows path (drive, folder, file name, extension; "\" and
// "/" both separate), asks the file system what the path names, converts
// between relative and absolute forms, walks folders, sorts names in natural
// order and shortens paths for display. CRoUNC holds the connected network
// drives for the UNC mapping.
//
// Every composing operation works in a buffer of ROPATH_MAX_PATH bytes; a part
// or result that does not fit (and a text with an embedded NUL or a lone lead
// byte at its end) makes the operation fail and leaves the text unchanged.
#pragma once

#include <string>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CFileFind;
class CStringArray;
class CStringList;
struct CFileStatus;
struct _SECURITY_ATTRIBUTES;
struct _WIN32_FIND_DATAA;
struct tagVS_FIXEDFILEINFO;

// Buffer sizes of the parts, terminating zero included.
#define ROPATH_MAX_DRIVE 10
#define ROPATH_MAX_DIR 516
#define ROPATH_MAX_FNAME 516
#define ROPATH_MAX_EXT 516
#define ROPATH_MAX_PATH 524

// Walk callback: full path, find data of the entry, caller's parameter; a
// non-zero result ends the walk.
typedef int (*RoEnumFilesProc)(const char* path, _WIN32_FIND_DATAA* findData, long param);
typedef int (*RoFindFileProc)(CFileFind& finder, long param);

class CRoPathString : public CString {
 public:
  CRoPathString() = default;
  CRoPathString(char ch, int repeat) : CString(ch, repeat) {}
  CRoPathString(const char* pch, int length) : CString(pch, length) {}
  CRoPathString(const char* psz) : CString(psz) {}
  CRoPathString(LPCWSTR pwsz) : CString(pwsz) {}
  CRoPathString(const unsigned char* psz) : CString(psz) {}
  CRoPathString(const CString& s) : CString(s) {}
  CRoPathString(const CRoPathString& other) = default;

  CString operator=(const CString& s);
  CString operator=(const char* psz);
  CRoPathString& operator=(const CRoPathString& other);

  // Equal byte for byte: names of the file system differ by case. bool, so that the
  // reversed forms (text == path) also work in C++20; it reads as 1 or 0.
  bool operator==(const CString& s) const;
  bool operator==(const char* psz) const;

  // Parts.
  CString GetDrive() const;
  void SetDrive(const char* drive);
  CString GetDir(int withDrive = 0) const;
  void SetDir(const char* dir, int withDrive = 0);
  CString GetFolder(int withDrive = 0) const { return GetDir(withDrive); }
  void SetFolder(const char* dir, int withDrive = 0) { SetDir(dir, withDrive); }
  CString GetFname(int withExt = 0) const;
  void SetFname(const char* name, int withExt = 0);
  CString GetExt() const;
  void SetExt(const char* ext);
  // 1 when composed; 0 (text unchanged) when a part or the result is too long.
  int MakePath(const char* drive, const char* dir, const char* fname, const char* ext);
  int IsDriveEmpty() const;
  int IsDirEmpty() const;
  int IsFolderEmpty() const { return IsDirEmpty(); }
  int IsFnameEmpty() const;
  int IsExtEmpty() const;

  // What the path names.
  int IsExist() const;
  int IsFileExist() const;
  int IsFolderExist() const;
  int IsRemovable() const;
  int IsReadOnly() const;
  int IsRootFolder() const;
  int IsFolderString() const;
  void FolderString();
  void FileString();
  int GetStatus(CFileStatus& status) const;
  int GetSystemTime(int which, SYSTEMTIME* time, int local) const;
  int GetVersionInfo(tagVS_FIXEDFILEINFO* info) const;

  // Names.
  static const char* GetDisableChar();
  static const char* FindDisableChar(const char* text);
  static const char* FindDisableCharPath(const char* path);

  // Relative and absolute paths.
  static int IncPath(const char* path);
  int IsIncPath() const { return IncPath(GetString()); }
  static int GetIncPath(const char* path, const char* base, CString* out);
  CString GetIncPath(const char* base) const;
  static int GetFullPath(const char* relative, const char* base, CString* out);
  int CnvFullPath(const char* base);

  // Walking folders.
  static int EnumFiles(const char* pattern, int recurse, RoEnumFilesProc callback, long param);
  int FileExistCount(int recurse = 0) const;
  int SubFolderExistCount() const;
  int FileDelete(int recurse = 0) const;
  int FolderDelete(int recurse = 0) const;
  static int FolderDeleteFunc(const char* path, _WIN32_FIND_DATAA* findData, long param);
  static int FindFile(const char* pattern, int folders, RoFindFileProc callback, long param);
  int FindFile(const char* name, int folders, CStringArray* names, int readOnly = 0, int hidden = 0,
               int system = 0) const;

  // Folders.
  int CreateDirectoryA(_SECURITY_ATTRIBUTES* attributes) const;
  int CreateDirectoryExA(_SECURITY_ATTRIBUTES* attributes, int withParents);

  // Network paths.
  int IsUncPath() const;
  int SetUncPath(const char* path);
  int SetLocalPath(const char* path);
  // 1 when both name one file: equal once local names are made absolute with
  // "." and ".." removed (exactly, case counts), or equal as network names.
  static int CompareUNC(const char* a, const char* b);

  // Natural order of file names ("a2" before "a10").
  static int SortFileCompare(const char* a, const char* b);
  static void SortFileName(CStringArray* names);
  static void SortFileName(CStringList* names);

  static void AbbreviateName(char* path, int maxLength, int atLeastName);
  static unsigned long CheckMFCEnviron(const char* file);

 protected:
  int GetFileType() const;
  static int SortFileToken(const char* s, int digits);
  static const char* SortFileToken(const char* s, int digits, int* length);
  static int SortFileCompEx(const char* a, const char* b, int digits);
  static int GetMinFileName(const CStringArray& names, CString* out);
};

// Connected network drives. On Linux these are the SMB and NFS shares of the
// mount table, each mount point standing for a drive letter. A host may
// install another source; it is called with index 0, 1, ... and returns 0
// when done. Null restores the mount table.
typedef int (*RoUncConnectionSource)(int index, CString& localName, CString& remoteName);
void RoSetUncConnectionSource(RoUncConnectionSource source);

class CRoUNC : public CObject {
 public:
  enum { kRows = 64, kRowBytes = 260 };
  CRoUNC();
  ~CRoUNC() override;
  CRoUNC(const CRoUNC&) = delete;
  CRoUNC& operator=(const CRoUNC&) = delete;

  // Index of the first row whose local (or remote) name begins path, or -1.
  int FindLocal(const char* path) const;
  int FindRemote(const char* path) const;

  char (*m_pLocalName)[kRowBytes];
  char (*m_pRemoteName)[kRowBytes];
  DWORD m_nCount;
};

namespace brask {

// A path stored in a drawing made elsewhere: the stored path when it names an
// existing file; else, when its folder does not exist, the file of the same
// name in the folder of besideFile. 1 and out set when found, else 0.
int LocateStoredPath(const char* stored, const char* besideFile, CString* out);

// The network shares of a mount table (the text of /proc/self/mounts): SMB
// ("//server/share") and NFS ("server:/export") mounts, each as its mount
// point (the local name) and its UNC name ("\\server\share").
struct NetworkMount {
  std::string localName;
  std::string remoteName;
};
std::vector<NetworkMount> NetworkMounts(const std::string& mountTable);

// Whether a file-system path (absolute, in the system's encoding) lies on
// removable media: the device of its mount in the mount table (the text of
// /proc/self/mounts) is a block device whose "removable" attribute under
// sysRoot (normally "/sys") is 1, or that sits on a USB bus or is an SD card.
bool IsRemovableMount(const std::string& osPath, const std::string& mountTable, const std::string& sysRoot);

// The files IsRemovable reads: the mount table ("/proc/self/mounts") and the
// root of the device attributes ("/sys"). Empty names restore those.
void SetRemovableMediaSource(const std::string& mountTableFile, const std::string& sysRoot);


}  // namespace brask
