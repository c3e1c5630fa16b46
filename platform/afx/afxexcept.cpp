#include "afx/afxexcept.h"

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace afxexcept_detail {

BOOL CopyMessage(LPTSTR dst, UINT nMax, const char* text) {
  if (dst == nullptr || nMax == 0) return FALSE;
  std::strncpy(dst, text, nMax - 1);
  dst[nMax - 1] = '\0';
  return TRUE;
}

}  // namespace afxexcept_detail

void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = '\0';
  return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, "メモリが不足しています。");
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, "サポートされていない操作です。");
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, "無効な引数です。");
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  static const char* const kText[] = {
      "エラーはありません。",
      "不明なエラーが発生しました。",
      "読み込み用のアーカイブに書き込もうとしました。",
      "ファイルの終わりを越えて読み込もうとしました。",
      "書き込み用のアーカイブから読み込もうとしました。",
      "ファイルの形式が正しくありません。",
      "ファイルに予期しないオブジェクトが含まれています。",
      "ファイルに不正なスキーマのオブジェクトが含まれています。",
      "メモリを確保できませんでした。",
  };
  const int n = static_cast<int>(sizeof(kText) / sizeof(kText[0]));
  const char* text = (m_cause >= 0 && m_cause < n) ? kText[m_cause] : kText[1];
  CString msg(text);
  if (!m_strFileName.IsEmpty()) {
    msg = CString("\"") + m_strFileName + "\": " + msg;
  }
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, msg);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  static const char* const kText[] = {
      "エラーはありません。",
      "不明なエラーが発生しました。",
      "ファイルが見つかりません。",
      "パスの全部または一部が無効です。",
      "開いているファイルが多すぎます。",
      "ファイルへのアクセスが拒否されました。",
      "無効なファイルハンドルです。",
      "カレントディレクトリは削除できません。",
      "ディレクトリがいっぱいです。",
      "シーク中にエラーが発生しました。",
      "ハードウェア入出力エラーが発生しました。",
      "共有違反が発生しました。",
      "ロック違反が発生しました。",
      "ディスクがいっぱいです。",
      "ファイルの終わりを越えてアクセスしようとしました。",
  };
  const int n = static_cast<int>(sizeof(kText) / sizeof(kText[0]));
  const char* text = (m_cause >= 0 && m_cause < n) ? kText[m_cause] : kText[1];
  CString msg(text);
  if (!m_strFileName.IsEmpty()) {
    msg = CString("\"") + m_strFileName + "\": " + msg;
  }
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, msg);
}

int CFileException::OsErrorToException(LONG lOsError) {
  // Windows error numbers.
  switch (lOsError) {
    case 0: return none;
    case 2: return fileNotFound;         // ERROR_FILE_NOT_FOUND
    case 3: return badPath;              // ERROR_PATH_NOT_FOUND
    case 4: return tooManyOpenFiles;     // ERROR_TOO_MANY_OPEN_FILES
    case 5: return accessDenied;         // ERROR_ACCESS_DENIED
    case 6: return invalidFile;          // ERROR_INVALID_HANDLE
    case 15: return badPath;             // ERROR_INVALID_DRIVE
    case 16: return removeCurrentDir;    // ERROR_CURRENT_DIRECTORY
    case 18: return directoryFull;       // ERROR_NO_MORE_FILES
    case 19: return accessDenied;        // ERROR_WRITE_PROTECT
    case 25: return badSeek;             // ERROR_SEEK
    case 30: case 31: return hardIO;     // ERROR_READ_FAULT, ERROR_GEN_FAILURE
    case 32: return sharingViolation;    // ERROR_SHARING_VIOLATION
    case 33: return lockViolation;       // ERROR_LOCK_VIOLATION
    case 38: return endOfFile;           // ERROR_HANDLE_EOF
    case 80: return accessDenied;        // ERROR_FILE_EXISTS
    case 112: return diskFull;           // ERROR_DISK_FULL
    case 123: return badPath;            // ERROR_INVALID_NAME
    case 183: return accessDenied;       // ERROR_ALREADY_EXISTS
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EEXIST: case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case EWOULDBLOCK: return lockViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    case ESPIPE: case EINVAL: return badSeek;
    case EIO: return hardIO;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

SCODE COleException::Process(const CException* pAnyException) {
  if (pAnyException == nullptr) return E_UNEXPECTED;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException*>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
  return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString msg;
  msg.Format("OLE エラー 0x%08X", static_cast<unsigned>(m_sc));
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, msg);
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = m_dwHelpContext;
  return afxexcept_detail::CopyMessage(lpszError, nMaxError, m_strDescription);
}

void AfxThrowMemoryException() { throw new CMemoryException(); }
void AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}
void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  // The description comes from the string table of the resource chain.
  CString text;
  text.LoadString(nDescriptionID);
  throw new COleDispatchException(text, nHelpID, wCode);
}
