// Archive access: lists and extracts the members of LHA, ZIP, 7z, CAB and RAR
// archives. Kinds 1 to 5 are read through libarchive, which stands in for the
// archiver libraries; kinds 6 and 7 are the ZIP and cabinet readers used when
// the library for ZIP or CAB is absent. Each object extracts into a private
// folder of its own (below the extraction folder, locked while it lives) and
// removes it when destroyed; large extractions run under a progress window
// with a stop button.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "file/archive/RoArcEngine.h"
#include "win/wintypes.h"

class CRoZipExpand;
class CRoCabExpand;

class CRoArchive : public CObject {
  DECLARE_DYNAMIC(CRoArchive)

 public:
#pragma pack(push, 1)
  // The member record of the archiver interface.
  struct _tagINDIVIDUALINFO {
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uFlag;
    UINT uOSType;
    WORD wRatio;  // tenths of a percent
    WORD wDate;   // MS-DOS date
    WORD wTime;   // MS-DOS time
    char szFileName[513];
    char dummy1[3];
    char szAttribute[8];  // fifth character "G": encrypted
    char szMode[8];
  };
#pragma pack(pop)

  // Codes beyond the archiver interface's usual ones (see RoArcEngine.h).
  static constexpr int kPasswordProtected = roarc::kErrPassword;
  static constexpr int kMemberNotFound = roarc::kErrNotFound;
  static constexpr int kCannotDecrypt = roarc::kErrNoDecrypt;
  static constexpr int kExtractFailed = roarc::kErrExtract;
  static constexpr int kTooLarge = roarc::kErrTooLarge;
  static constexpr int kNoDiskSpace = roarc::kErrDiskSpace;
  static constexpr int kStopped = roarc::kErrUserCancel;

  CRoArchive();
  ~CRoArchive() override;
  CRoArchive(const CRoArchive&) = delete;
  CRoArchive& operator=(const CRoArchive&) = delete;

  static CRoArchive* GetActiveObject();
  // The handler of the path's extension: non-null when it can be opened (the
  // value 1 for the ZIP and cabinet readers).
  static HMODULE CanHandle(const char* path);
  // The extensions that can be opened, joined by ";".
  static const char* CanHandle();
  // Kind by content: 1 LHA, 2 ZIP, 3 7z, 4 CAB, 5 RAR; 0 none or unopenable; -1 null or unreadable.
  static int CheckArchiveType(const char* path);
  // Which of the kinds 1 to 5 count as having their library (bit 1 << kind):
  // all of them when libarchive could be bound, none without it; -1 goes
  // back to that. The ZIP and CAB kinds fall back to the readers.
  static void SetLibraryMask(int mask);
  static int GetLibraryMask();
  // Removes the working folders that killed runs left below the folder
  // (the kernel's temporary folder when null); the number removed.
  static int RemoveAbandonedFolders(const char* folder = nullptr);

  int OpenArchive(HWND hOwner, const char* path, DWORD mode = 0);
  int CloseArchive();
  int IsOpened() const { return m_nKind; }
  int IsPasswordProtected() const { return m_bEncrypted; }
  int FindFile(const char* wildcard, _tagINDIVIDUALINFO* info);
  int FindNextFileA(_tagINDIVIDUALINFO* info) { return FindFile(nullptr, info); }
  int SetExtractFolder(const char* folder);
  // Non-zero: the extraction folder; 0: this object's working folder.
  const char* GetExtractFolder(int which);
  int ExtractFile(const char* member, CStringArray* results, int limit);
  int ExtractFile(CStringArray& members, CStringArray* results, int limit);
  int RemoveTemporaryFiles(int all);
  const char* QueryTempFilePath(const char* member);
  int SetPassword(const char* password);
  const CString& GetArchivePath() const { return m_strPath; }

 protected:
  // Asks for the password; 1 on OK.
  virtual int DlgPassword(HWND hWnd);
  int SavePassword();
  int MakeTargetFolder(const char* relative, char* output);
  // Each step of an extraction under the progress window (worker thread):
  // the window and the bytes written so far.
  virtual void OnExtractProgress(class CRoDlgProgress* pDlg, uint64_t written) { (void)pDlg, (void)written; }

  int m_bPasswordLoaded = 0;
  CString m_strPath;
  int m_nKind = 0;
  DWORD m_dwMode = 0;
  HWND m_hOwner = nullptr;
  int m_bSkipFolders = 1;
  CString m_strExtractFolder;
  CString m_strWorkFolder;  // private folder of this object; empty until made
  int m_nWorkLock = -1;     // held on the private folder while it exists
  CStringArray m_extracted;
  int m_bEncrypted = 0;
  CString m_strPassword;
  int m_bRememberPassword = 0;
  std::unique_ptr<CRoZipExpand> m_pZip;
  std::unique_ptr<CRoCabExpand> m_pCab;
  int m_nFindPos = -1;
  CString m_strFindPattern;

 private:
  int EnsureWorkFolder();
  // Runs the extraction, under the progress window when the declared bytes
  // or the archive are large; its code.
  int RunExtraction(uint64_t declared, const std::function<int(const roarc::ProgressFn&)>& work);
  int ExtractByLibrary(CStringArray& members, std::vector<std::string>* produced);
  int ExtractByReader(CStringArray& members, std::vector<std::string>* produced);
  void FillInfo(const roarc::Entry& entry, _tagINDIVIDUALINFO* info) const;

  void ListEntries();

  std::vector<roarc::Entry> m_entries;  // members of a library kind, listed at the first find
  int m_bListed = 0;
  int m_nFormat = 0;  // the libarchive format of a library kind
  CString m_strReturned;
  int m_nTryLimit = 0;  // password attempts of the running extraction
  // Working folders under earlier extraction folders, with their locks: their
  // files stay for the callers until all temporary files are removed.
  std::vector<std::pair<CString, int>> m_retiredFolders;
  static CRoArchive* m_pActiveObject;
};

// The remembered archive password: a file readable by the user alone in the
// settings folder. Empty when none.
CString roReadArchivePassword();
int roWriteArchivePassword(const char* password);
