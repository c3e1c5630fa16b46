// The support object of scripts: the process environment and its folders,
// number and text formatting, Base64 file names ("?=" and the encoding),
// file deletion and copying, unique temporary files, HTTP upload and download
// through the transfer dialogs, LHA listings, script arrays as safe arrays and
// clipboard text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "automation/AutRoCollection.h"

namespace brask::aut {

// One argument of the checked formatter: a 32-bit integer, a double or a text.
struct FormatArg {
  enum Kind { kInt, kDouble, kText } kind = kInt;
  int32_t i = 0;
  double d = 0.0;
  std::string s;
};

// Longest text the formatter gives, and the largest width or precision.
constexpr size_t kFormatLimit = 4095;

// Formats like C's sprintf, but every conversion is checked against the type
// of its argument (d i u o x X c and a "*" take integers, e E f F g G a A
// doubles, s texts; h and l for integers, l and L for reals). Refused, with
// false: %n, %p and other conversions, other length modifiers, too few
// arguments, a type that does not match, a width or precision above
// kFormatLimit and a result longer than kFormatLimit.
bool FormatChecked(const char* format, const std::vector<FormatArg>& args, std::string* out);

// A file name handed in by a script: "?=" and Base64 text is decoded (the
// name ends at its first zero byte); any other text is taken as it stands.
// False when the decoded bytes do not fit the 520-byte name buffer.
bool DecodeScriptFileName(const char* name, std::string* out);

// The LHA listing of an archive as the listing command "v" gives it: a title,
// a line of "-", one member name a line (each after one blank, folders left
// out, control characters as "_"), a line of "-" and the count; at most
// 10239 bytes of whole lines. False when the file is no LHA archive.
bool ListLhaArchive(const char* archive, std::string* out);

}  // namespace brask::aut

class CAutRoSupport : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSupport)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoSupport() { EnableAutomation(); }
  ~CAutRoSupport() override;

  BSTR GetObjTypeName();
  VARIANT mGetEnviron(const char* EnvName);
  BOOL mSetEnviron(const char* EnvName, const VARIANT& Value);
  LONG mFileUpload(const char* strContent, const char* strServerURL, const char* strLocalFile, const VARIANT& vtOption);
  LONG mFileDownload(const char* strServerURL, const char* strLocalFile, const VARIANT& vtOption);
  LONG mSetUploadParam(const char* strParamName, const char* strParamValue);
  CString mFtoA(double dValue, LONG nDigitsUnderDot, LONG nZeroUnderDot);
  CString mSprintf(const char* Format, const VARIANT& vtArg1, const VARIANT& vtArg2, const VARIANT& vtArg3,
                   const VARIANT& vtArg4, const VARIANT& vtArg5, const VARIANT& vtArg6);
  LONG mDeleteFile(const char* strFileName);
  LONG mCopyFile(const char* strExistingFile, const char* strNewFile, BOOL bFailIfExists);
  VARIANT mHttpGetResultCode(const char* strKind);
  LONG mHttpSetParam(const char* strKind, const VARIANT& vtArg);
  CString mGetTempFileName(const char* strPreFix);
  CString mUnLha(const char* strCmdLine);
  CString mUnLhaFind(const char* strArchive, const char* strPattern, LONG nFiles);
  VARIANT mTest(const char* lpAction, const VARIANT& var1, const VARIANT& var2, const VARIANT& var3,
                const VARIANT& var4, const VARIANT& var5, const VARIANT& var6);
  CString mGetLastDownloadedFileName(BOOL bEncode);
  CString mGetTempFileNameEx(LONG nKind, const char* strPreFix, const char* strExtent, BOOL bAutoDelete);
  // A script array object, or the array of variants our script engine makes of a script's array.
  VARIANT mConvertToSafeArray(const VARIANT& dspJsArray);
  CString mGetClipboardString();
  BOOL mSetClipboardString(const char* strClipData);

  // Full paths of the temporary files deleted when the library unloads.
  static CStringArray& DeleteOnExit();

 private:
  CStringArray m_astrUploadParam;
  CStringArray m_astrHeaders;
  CString m_strErrorDescription;
  CString m_strCookie;
  CString m_strSeparator;
  int32_t m_nErrorCode = -999;
  CString m_strReferer;
  CString m_strAgent;
  CString m_strLastDownloaded;
};
