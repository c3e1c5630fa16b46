#include "AutRoSupport.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "afx/afxexcept.h"
#include "afx/afxres.h"
#include "automation/AutRoStyle.h"
#include "base/RoLocalResource.h"
#include "base/RoTempFile.h"
#include "base/roBase64.h"
#include "base/roVariant.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspUpLoadDlg.h"
#include "file/archive/RoArcEngine.h"
#include "file/archive/RoVirtualFile.h"
#include "settings/roSettingsUtil.h"
#include "ui/uiclipboard.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winglobal.h"
#include "win/winmodule.h"
#include "win/winsys.h"

namespace {

// Names, folders and paths are held in buffers of this size.
constexpr size_t kNameBuffer = 520;
// The archiver's output buffer.
constexpr size_t kListBuffer = 10240;

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

VARIANT TextVar(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = brask::BstrFromMultiByte(text.c_str());
  return v;
}

// The variant a reference to a variant points to.
const VARIANT& Deref(const VARIANT& v) {
  return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr ? *v.pvarVal : v;
}

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The value converted to the type, or the class library's automation error.
VARIANT Converted(const VARIANT& v, VARTYPE vt) {
  VARIANT out;
  VariantInit(&out);
  const HRESULT hr = VariantChangeType(&out, &v, 0, vt);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return out;
}

std::string EncodeName(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      B64_Encode(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), out.data());
  out.resize(n > 0 ? size_t(n) : 0);
  return "?=" + out;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The long form of a path when there is one.
std::string LongPath(const std::string& path) {
  char buf[kNameBuffer] = {};
  return roGetLongPathName(path.c_str(), buf, sizeof buf) > 0 ? std::string(buf) : path;
}

std::string ModulePath(HMODULE module) {
  char buf[kNameBuffer] = {};
  const DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// A name part a script hands in for a new file in a chosen folder: no
// separator, so that the file stays in that folder.
bool IsPlainNamePart(const char* text) {
  return std::strpbrk(text, "/\\") == nullptr && std::strcmp(text, "..") != 0 && std::strcmp(text, ".") != 0;
}

// Appends a script's text to a list, or empties the list for an empty text.
void AddOrClear(CStringArray& list, const char* text) {
  if (*text == 0)
    list.RemoveAll();
  else
    list.Add(text);
}

// The text a variant gives as a string (a reference to a string is read through).
bool StringOf(const VARIANT& in, std::string* out) {
  const VARIANT& v = Deref(in);
  if (v.vt == VT_BSTR)
    *out = brask::MultiByteFromBstr(v.bstrVal);
  else if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal != nullptr)
    *out = brask::MultiByteFromBstr(*v.pbstrVal);
  else
    return false;
  return true;
}

// The formatter's argument of one script value; false when it gives none.
bool FormatArgOf(const VARIANT& in, brask::aut::FormatArg* arg) {
  const VARIANT& v = Deref(in);
  std::string text;
  if (StringOf(v, &text)) {
    arg->kind = brask::aut::FormatArg::kText;
    arg->s = std::move(text);
    return true;
  }
  switch (v.vt) {
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_BOOL:
    case VT_DISPATCH: {
      VARIANT n = Converted(v, VT_I4);
      arg->kind = brask::aut::FormatArg::kInt;
      arg->i = n.lVal;
      return true;
    }
    case VT_R4:
    case VT_R8: {
      VARIANT d = Converted(v, VT_R8);
      arg->kind = brask::aut::FormatArg::kDouble;
      arg->d = d.dblVal;
      return true;
    }
    case VT_ERROR:
      arg->kind = brask::aut::FormatArg::kInt;
      arg->i = v.scode;
      return true;
    case VT_EMPTY:
      arg->kind = brask::aut::FormatArg::kInt;
      arg->i = 0;
      return true;
    default: return false;
  }
}

// One conversion of the checked formatter.
struct Conversion {
  std::string flags;
  int width = -1;
  int precision = -1;
  std::string length;
  char conv = 0;
};

bool ReadNumber(const char*& p, int* value) {
  long n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p++ - '0');
    if (n > long(brask::aut::kFormatLimit)) return false;
  }
  *value = int(n);
  return true;
}

bool TakeInt(const std::vector<brask::aut::FormatArg>& args, size_t* next, int32_t* value) {
  if (*next >= args.size() || args[*next].kind != brask::aut::FormatArg::kInt) return false;
  *value = args[(*next)++].i;
  return true;
}

// Reads a conversion after its "%"; false for one that is refused.
bool ReadConversion(const char*& p, const std::vector<brask::aut::FormatArg>& args, size_t* next, Conversion* cv) {
  while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) cv->flags += *p++;
  if (*p == '*') {
    ++p;
    int32_t w = 0;
    if (!TakeInt(args, next, &w)) return false;
    if (w < 0) {
      cv->flags += '-';
      w = w == INT32_MIN ? INT32_MAX : -w;
    }
    if (w > int32_t(brask::aut::kFormatLimit)) return false;
    cv->width = w;
  } else if (*p >= '0' && *p <= '9') {
    if (!ReadNumber(p, &cv->width)) return false;
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int32_t prec = 0;
      if (!TakeInt(args, next, &prec)) return false;
      if (prec > int32_t(brask::aut::kFormatLimit)) return false;
      cv->precision = prec < 0 ? -1 : prec;
    } else {
      cv->precision = 0;
      if (!ReadNumber(p, &cv->precision)) return false;
    }
  }
  while (*p == 'h' || *p == 'l' || *p == 'L') cv->length += *p++;
  cv->conv = *p;
  if (*p != 0) ++p;
  const std::string& len = cv->length;
  switch (cv->conv) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X': return len.empty() || len == "h" || len == "l";
    case 'c': return len.empty() || len == "h";
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return len.empty() || len == "l" || len == "L";
    case 's': return len.empty() || len == "h";
    default: return false;  // %n, %p, wide texts, a lone "%" and anything unknown
  }
}

// C's formatting of one checked conversion with its argument.
template <class T>
bool Put(const Conversion& cv, const char* conv, T value, std::string* out) {
  std::string f = "%" + cv.flags;
  if (cv.width >= 0) f += std::to_string(cv.width);
  if (cv.precision >= 0) f += "." + std::to_string(cv.precision);
  f += conv;
  const int n = std::snprintf(nullptr, 0, f.c_str(), value);
  if (n < 0 || out->size() + size_t(n) > brask::aut::kFormatLimit) return false;
  std::string piece(size_t(n) + 1, '\0');
  std::snprintf(piece.data(), piece.size(), f.c_str(), value);
  piece.resize(size_t(n));
  *out += piece;
  return true;
}

}  // namespace

namespace brask::aut {

namespace {

bool FormatInto(const char* format, const std::vector<FormatArg>& args, std::string* out) {
  size_t next = 0;
  for (const char* p = format; *p != 0;) {
    if (*p != '%') {
      if (out->size() >= kFormatLimit) return false;
      *out += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      if (out->size() >= kFormatLimit) return false;
      *out += *p++;
      continue;
    }
    Conversion cv;
    if (!ReadConversion(p, args, &next, &cv) || next >= args.size()) return false;
    const FormatArg& arg = args[next++];
    const char c = cv.conv;
    const bool shortInt = cv.length == "h";
    bool ok = false;
    if (c == 'd' || c == 'i') {
      if (arg.kind != FormatArg::kInt) return false;
      ok = shortInt ? Put(cv, "d", int(int16_t(arg.i)), out) : Put(cv, "d", int(arg.i), out);
    } else if (std::strchr("uoxX", c) != nullptr) {
      if (arg.kind != FormatArg::kInt) return false;
      const char conv[2] = {c, 0};
      const uint32_t u = static_cast<uint32_t>(arg.i);
      ok = Put(cv, conv, shortInt ? unsigned(uint16_t(u)) : unsigned(u), out);
    } else if (c == 'c') {
      if (arg.kind != FormatArg::kInt) return false;
      ok = Put(cv, "c", int(static_cast<unsigned char>(arg.i)), out);
    } else if (c == 's') {
      if (arg.kind != FormatArg::kText) return false;
      ok = Put(cv, "s", arg.s.c_str(), out);
    } else {
      if (arg.kind != FormatArg::kDouble) return false;
      const char conv[2] = {c, 0};
      ok = Put(cv, conv, arg.d, out);
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool FormatChecked(const char* format, const std::vector<FormatArg>& args, std::string* out) {
  out->clear();
  if (format == nullptr) return true;
  if (FormatInto(format, args, out)) return true;
  out->clear();
  return false;
}

bool DecodeScriptFileName(const char* name, std::string* out) {
  if (name == nullptr) {
    out->clear();
    return true;
  }
  if (std::strncmp(name, "?=", 2) != 0) {
    *out = name;
    return true;
  }
  const char* text = name + 2;
  // Four characters give three bytes, and the decoder adds a zero byte.
  const size_t groups = std::strlen(text) / 4;
  if (groups * 3 + 1 > kNameBuffer) return false;
  unsigned char buf[kNameBuffer] = {};
  B64_Decode(text, buf);
  *out = reinterpret_cast<const char*>(buf);
  return true;
}

bool ListLhaArchive(const char* archive, std::string* out) {
  out->clear();
  if (archive == nullptr || *archive == 0) return false;
  if (roarc::Probe(archive, 1 << roarc::kFormatLha) != roarc::kFormatLha) return false;
  std::vector<roarc::Entry> entries;
  if (roarc::List(archive, roarc::kFormatLha, &entries) != roarc::kOk) return false;
  const std::string rule(40, '-');
  std::string text = " Name\r\n" + rule + "\r\n";
  int count = 0;
  bool whole = true;
  for (const roarc::Entry& e : entries) {
    if (e.folder) continue;
    std::string line = " " + e.name;
    for (size_t i = 1; i < line.size(); ++i)
      if (static_cast<unsigned char>(line[i]) < 32) line[i] = '_';
    line += "\r\n";
    if (text.size() + line.size() >= kListBuffer) {
      whole = false;
      break;
    }
    text += line;
    ++count;
  }
  const std::string tail = rule + "\r\n " + std::to_string(count) + " files\r\n";
  if (whole && text.size() + tail.size() < kListBuffer) text += tail;
  *out = std::move(text);
  return true;
}

}  // namespace brask::aut

IMPLEMENT_DYNCREATE(CAutRoSupport, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSupport, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("GetEnviron", mGetEnviron, VT_VARIANT, VTS(VT_BSTR))
  DISP_FUNCTION("SetEnviron", mSetEnviron, VT_BOOL, VTS(VT_BSTR, VT_VARIANT))
  DISP_FUNCTION_OPT("FileUpload", mFileUpload, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_BSTR, VT_VARIANT), 1)
  DISP_FUNCTION_OPT("FileDownload", mFileDownload, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_VARIANT), 1)
  DISP_FUNCTION("SetUploadParam", mSetUploadParam, VT_I4, VTS(VT_BSTR, VT_BSTR))
  DISP_FUNCTION("ftoa", mFtoA, VT_BSTR, VTS(VT_R8, VT_I4, VT_I4))
  DISP_FUNCTION_OPT("sprintf", mSprintf, VT_BSTR,
                    VTS(VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT), 6)
  DISP_FUNCTION("DeleteFile", mDeleteFile, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("CopyFile", mCopyFile, VT_I4, VTS(VT_BSTR, VT_BSTR, VT_BOOL))
  DISP_FUNCTION("HttpGetResultCode", mHttpGetResultCode, VT_VARIANT, VTS(VT_BSTR))
  DISP_FUNCTION("HttpSetParam", mHttpSetParam, VT_I4, VTS(VT_BSTR, VT_VARIANT))
  DISP_FUNCTION("GetTempFileName", mGetTempFileName, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("UnLha", mUnLha, VT_BSTR, VTS(VT_BSTR))
  DISP_FUNCTION("UnLhaFind", mUnLhaFind, VT_BSTR, VTS(VT_BSTR, VT_BSTR, VT_I4))
  DISP_FUNCTION_OPT("Test", mTest, VT_VARIANT,
                    VTS(VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT), 6)
  DISP_FUNCTION("GetLastDownloadedFileName", mGetLastDownloadedFileName, VT_BSTR, VTS(VT_BOOL))
  DISP_FUNCTION("GetTempFileNameEx", mGetTempFileNameEx, VT_BSTR, VTS(VT_I4, VT_BSTR, VT_BSTR, VT_BOOL))
  DISP_FUNCTION("ConvertToSafeArray", mConvertToSafeArray, VT_VARIANT, VTS(VT_VARIANT))
  DISP_FUNCTION("GetClipboardString", mGetClipboardString, VT_BSTR, VTS())
  DISP_FUNCTION("SetClipboardString", mSetClipboardString, VT_BOOL, VTS(VT_BSTR))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSupport::~CAutRoSupport() { CAutRoCollection::Remove(this); }

CStringArray& CAutRoSupport::DeleteOnExit() {
  // Made on first use; the files go when the library unloads, failures ignored.
  struct List {
    CStringArray files;
    ~List() {
      for (INT_PTR i = 0; i < files.GetSize(); ++i) DeleteFileA(files[i].GetString());
    }
  };
  static List list;
  return list.files;
}

BSTR CAutRoSupport::GetObjTypeName() { return brask::aut::TypeName("AutRoSupport"); }

VARIANT CAutRoSupport::mGetEnviron(const char* EnvName) {
  const std::string name = EnvName;
  std::string path;
  bool isPath = true;
  if (strcasecmp(EnvName, "ExeFullPath") == 0) {
    path = ModulePath(nullptr);
  } else if (strcasecmp(EnvName, "ModuleFullPath") == 0 || strcasecmp(EnvName, "ModuleDirectory") == 0) {
    path = ModulePath(AfxGetInstanceHandle());
    if (strcasecmp(EnvName, "ModuleDirectory") == 0) path = path.substr(0, path.find_last_of("/\\") + 1);
  } else if (strcasecmp(EnvName, "CurrentDirectory") == 0) {
    char buf[kNameBuffer] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    if (n > 0 && n < sizeof buf) path = buf;
  } else if (strcasecmp(EnvName, "TemporaryDirectory") == 0 || strcasecmp(EnvName, "TemporarytDirectory") == 0) {
    char buf[kNameBuffer] = {};
    const DWORD n = GetTempPathA(sizeof buf, buf);
    if (n > 0 && n < sizeof buf) path = WithSeparator(LongPath(buf));
  } else if (strcasecmp(EnvName, "roTempPath") == 0) {
    path = WithSeparator(LongPath(roGetTempPath().GetString()));
  } else {
    isPath = false;
  }
  if (isPath) {
    if (path.empty()) return Empty();
    return TextVar(path.back() == '/' ? path : LongPath(path));
  }
  if (name[0] == '@') {
    const DWORD need = GetEnvironmentVariableA(EnvName + 1, nullptr, 0);
    if (need <= 1) return Empty();
    std::string value(need, '\0');
    const DWORD n = GetEnvironmentVariableA(EnvName + 1, value.data(), need);
    if (n == 0 || n >= need) return Empty();
    value.resize(n);
    return TextVar(value);
  }
  auto after = [&](const char* prefix) -> const char* {
    const size_t n = std::strlen(prefix);
    return name.compare(0, n, prefix) == 0 ? EnvName + n : nullptr;
  };
  if (const char* text = after("B64Encode,")) return TextVar(EncodeName(text));
  if (const char* text = after("B64Decode,")) {
    std::string decoded;
    if (std::strncmp(text, "?=", 2) != 0 || !brask::aut::DecodeScriptFileName(text, &decoded) || decoded.empty())
      return Empty();
    return TextVar(decoded);
  }
  if (const char* file = after("LoadURLLimit,")) {
    roAspReadLimitedURLFile(3, file);
    return Empty();
  }
  if (const char* url = after("URLTest,")) return brask::aut::LongVariant(roAspCheckAccessURL(url));
  return Empty();
}

BOOL CAutRoSupport::mSetEnviron(const char* EnvName, const VARIANT& Value) {
  const VARIANT& v = Deref(Value);
  std::string text;
  if (!StringOf(v, &text)) {
    const bool isBool = v.vt == VT_BOOL || (v.vt == (VT_BYREF | VT_BOOL));
    if (!isBool) {
      // A number sets nothing; an object with a numeric default value sets an empty text.
      VARIANT n = Converted(v, VT_R8);
      VariantClear(&n);
      if (v.vt != VT_DISPATCH) return FALSE;
    }
  }
  if (strcasecmp(EnvName, "CurrentDirectory") == 0) return SetCurrentDirectoryA(text.c_str()) ? TRUE : FALSE;
  if (EnvName[0] == '@' && EnvName[1] != 0) return SetEnvironmentVariableA(EnvName + 1, text.c_str()) ? TRUE : FALSE;
  return FALSE;
}

LONG CAutRoSupport::mFileUpload(const char* strContent, const char* strServerURL, const char* strLocalFile,
                                const VARIANT&) {
  std::string local;
  if (!brask::aut::DecodeScriptFileName(strLocalFile, &local)) return -1;
  const std::string content = strContent;
  const size_t comma = content.find(',');
  std::string field = comma == std::string::npos ? "upfile" : content.substr(0, comma);
  std::string type = comma == std::string::npos ? content : content.substr(comma + 1);
  if (type.empty()) type = "image/x-markup";

  CAspUpLoadDlg dlg;
  dlg.SetURL(strServerURL);
  dlg.m_strLocalPath = local.c_str();
  const size_t slash = local.find_last_of("/\\");
  dlg.m_strUploadName = slash == std::string::npos ? "" : local.substr(slash + 1).c_str();
  dlg.m_arFields.Copy(m_astrUploadParam);
  dlg.m_arHeaders.Copy(m_astrHeaders);
  dlg.m_strFileField = field.c_str();
  dlg.m_strContentType = type.c_str();
  dlg.m_strUserAgent = m_strAgent;
  dlg.m_strReferer = m_strReferer;
  dlg.m_strBoundary = m_strSeparator;
  dlg.m_strCookie = m_strCookie;
  {
    CRoLocalResource guard(MerrowDLL);
    dlg.DoModal();
  }
  m_nErrorCode = CAspUpLoadDlg::m_nAspErrorCode;
  m_strErrorDescription = CAspUpLoadDlg::m_strAspErrorDescription;
  return dlg.m_nResult;
}

LONG CAutRoSupport::mFileDownload(const char* strServerURL, const char* strLocalFile, const VARIANT& vtOption) {
  std::string local;
  if (!brask::aut::DecodeScriptFileName(strLocalFile, &local)) return -1;
  bool useCache = true;
  const VARIANT& opt = Deref(vtOption);
  if (!IsMissing(opt) && opt.vt != VT_EMPTY) {
    VARIANT b;
    VariantInit(&b);
    if (SUCCEEDED(VariantChangeType(&b, &opt, 0, VT_BOOL))) useCache = b.boolVal != VARIANT_FALSE;
  }
  std::string url = strServerURL;
  CString server, object;
  int port = 0;
  if (roParseHttpUrl(url.c_str(), &server, &object, &port) < 0) return -7;
  if (url.find('!', 1) != std::string::npos) url.resize(url.rfind('!'));
  const bool toCache = local.empty() || strcasecmp(local.c_str(), "?ToCacheFile") == 0;
  const size_t dot = local.rfind('.');

  CAspDownLoadDlg dlg;
  dlg.SetURL(url.c_str());
  dlg.m_strLocalPath = local.c_str();
  dlg.m_bCopy = toCache ? 0 : 1;
  dlg.m_bAlwaysReload = useCache ? 0 : 1;
  dlg.m_strCookie = m_strCookie;
  dlg.m_strUserAgent = m_strAgent;
  dlg.m_strReferer = m_strReferer;
  dlg.m_arHeaders.Copy(m_astrHeaders);
  dlg.m_strExt = dot == std::string::npos ? "" : local.substr(dot + 1).c_str();
  int modal = 0;
  {
    CRoLocalResource guard(MerrowDLL);
    modal = dlg.DoModal();
  }
  m_nErrorCode = CAspDownLoadDlg::m_nAspErrorCode;
  m_strErrorDescription = CAspDownLoadDlg::m_strAspErrorDescription;
  if (m_strErrorDescription.IsEmpty()) m_strErrorDescription = dlg.m_strMessage;
  m_strLastDownloaded = dlg.m_strLocalPath;
  if (modal != IDOK && dlg.m_nResult == 0) return -1;
  return dlg.m_nResult;
}

LONG CAutRoSupport::mSetUploadParam(const char* strParamName, const char* strParamValue) {
  if (*strParamName == 0) {
    m_astrUploadParam.RemoveAll();
    return 0;
  }
  CString entry;
  entry.Format("%s=%s", strParamName, strParamValue);
  m_astrUploadParam.Add(entry);
  return LONG(m_astrUploadParam.GetSize());
}

CString CAutRoSupport::mFtoA(double dValue, LONG nDigitsUnderDot, LONG nZeroUnderDot) {
  // Enough digits for every double exactly; more only adds zeros.
  const int digits = nDigitsUnderDot < 0 ? 0 : nDigitsUnderDot > 1100 ? 1100 : int(nDigitsUnderDot);
  const int n = std::snprintf(nullptr, 0, "%.*f", digits, dValue);
  std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", digits, dValue);
  text.resize(size_t(n > 0 ? n : 0));
  const size_t point = text.find('.');
  if (point != std::string::npos && point > 0 && point + 1 < text.size()) {
    const long keep = nZeroUnderDot < 0 ? 0 : nZeroUnderDot;
    while (long(text.size() - point - 1) > keep && text.back() == '0') text.pop_back();
    if (nZeroUnderDot == -1 && text.back() == '.') text.pop_back();
  }
  if (std::strtod(text.c_str(), nullptr) == 0.0) text = "0";
  return CString(text.c_str());
}

CString CAutRoSupport::mSprintf(const char* Format, const VARIANT& vtArg1, const VARIANT& vtArg2, const VARIANT& vtArg3,
                                const VARIANT& vtArg4, const VARIANT& vtArg5, const VARIANT& vtArg6) {
  // A missing argument contributes its error code, as any other does its value.
  const VARIANT* given[] = {&vtArg1, &vtArg2, &vtArg3, &vtArg4, &vtArg5, &vtArg6};
  std::vector<brask::aut::FormatArg> args;
  for (size_t i = 0; i < 6; ++i) {
    brask::aut::FormatArg arg;
    if (FormatArgOf(*given[i], &arg)) args.push_back(std::move(arg));
  }
  std::string out;
  if (!brask::aut::FormatChecked(Format, args, &out)) return CString();
  return CString(out.c_str());
}

LONG CAutRoSupport::mDeleteFile(const char* strFileName) {
  std::string name;
  if (*strFileName == 0 || !brask::aut::DecodeScriptFileName(strFileName, &name)) return -1;
  const LONG result = DeleteFileA(name.c_str()) ? 0 : LONG(GetLastError());
  SetLastError(0);
  return result;
}

LONG CAutRoSupport::mCopyFile(const char* strExistingFile, const char* strNewFile, BOOL bFailIfExists) {
  std::string from, to;
  if (*strExistingFile == 0 || !brask::aut::DecodeScriptFileName(strExistingFile, &from) ||
      !brask::aut::DecodeScriptFileName(strNewFile, &to))
    return -1;
  const LONG result = CopyFileA(from.c_str(), to.c_str(), bFailIfExists) ? 0 : LONG(GetLastError());
  SetLastError(0);
  return result;
}

VARIANT CAutRoSupport::mHttpGetResultCode(const char* strKind) {
  if (strcasecmp(strKind, "ErrorCode") == 0) return brask::aut::LongVariant(m_nErrorCode);
  if (strcasecmp(strKind, "ErrorDescription") == 0) return TextVar(m_strErrorDescription.GetString());
  return Empty();
}

LONG CAutRoSupport::mHttpSetParam(const char* strKind, const VARIANT& vtArg) {
  std::string text;
  if (!StringOf(vtArg, &text)) return -1;
  if (strcasecmp(strKind, "Cookie") == 0)
    m_strCookie = text.c_str();
  else if (strcasecmp(strKind, "RFC1867Separator") == 0)
    m_strSeparator = text.c_str();
  else if (strcasecmp(strKind, "Refer") == 0)
    m_strReferer = text.c_str();
  else if (strcasecmp(strKind, "Agent") == 0)
    m_strAgent = text.c_str();
  else if (strcasecmp(strKind, "Parameter") == 0)
    AddOrClear(m_astrUploadParam, text.c_str());
  else if (strcasecmp(strKind, "Header") == 0)
    AddOrClear(m_astrHeaders, text.c_str());
  else
    return -9;
  return 0;
}

CString CAutRoSupport::mGetTempFileName(const char* strPreFix) {
  const char* prefix = *strPreFix != 0 ? strPreFix : "Tmp";
  if (!IsPlainNamePart(prefix)) return CString();
  char name[MAX_PATH + 1] = {};
  if (GetTempFileNameA(roGetTempPath().GetString(), prefix, 0, name) == 0) return CString();
  return CString(name);
}

CString CAutRoSupport::mUnLha(const char* strCmdLine) {
  // The listing commands "v" and "l" (switches after "-" are read and left
  // alone) with the archive's name, quoted when it holds blanks.
  std::vector<std::string> words;
  for (const char* p = strCmdLine; *p != 0;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) break;
    std::string w;
    if (*p == '"') {
      const char* end = std::strchr(++p, '"');
      if (end == nullptr) return CString();
      w.assign(p, end);
      p = end + 1;
    } else {
      while (*p != 0 && *p != ' ' && *p != '\t') w += *p++;
    }
    words.push_back(std::move(w));
  }
  if (words.empty() || (strcasecmp(words[0].c_str(), "v") != 0 && strcasecmp(words[0].c_str(), "l") != 0))
    return CString();
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i].empty() || words[i][0] == '-') continue;
    std::string out;
    return brask::aut::ListLhaArchive(words[i].c_str(), &out) ? CString(out.c_str()) : CString();
  }
  return CString();
}

CString CAutRoSupport::mUnLhaFind(const char* strArchive, const char* strPattern, LONG nFiles) {
  std::string listing;
  if (!brask::aut::ListLhaArchive(strArchive, &listing)) return CString();
  std::vector<std::string> patterns;
  std::string rest = strPattern;
  while (patterns.size() < 127) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    patterns.push_back(rest.substr(0, comma));
    rest.erase(0, comma + 1);
  }
  patterns.push_back(rest);

  std::string taken;
  LONG count = 0;
  bool inList = false;
  for (size_t at = 0; at < listing.size();) {
    if (listing[at] == '\r') ++at;
    if (at < listing.size() && listing[at] == '\n') ++at;
    size_t end = listing.find('\r', at);
    if (end == std::string::npos) end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(at, end - at);
    at = end;
    if (!line.empty() && line[0] == '-') {
      if (inList) break;
      inList = true;
      continue;
    }
    if (!inList || line.empty() || static_cast<unsigned char>(line[0]) < 32) continue;
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string member = line.substr(start);
    const size_t dot = member.rfind('.');
    if (dot == std::string::npos) continue;
    const CString ext(member.substr(dot + 1).c_str());
    bool match = false;
    for (const std::string& p : patterns) match = match || ext.CompareNoCase(p.c_str()) == 0;
    if (!match) continue;
    if (count >= nFiles) break;
    if (!taken.empty()) taken += ',';
    taken += member;
    ++count;
  }
  return CString(taken.c_str());
}

VARIANT CAutRoSupport::mTest(const char*, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                             const VARIANT&, const VARIANT&) {
  return Empty();
}

CString CAutRoSupport::mGetLastDownloadedFileName(BOOL bEncode) {
  if (!bEncode) return m_strLastDownloaded;
  if (m_strLastDownloaded.IsEmpty()) return CString();
  return CString(EncodeName(m_strLastDownloaded.GetString()).c_str());
}

CString CAutRoSupport::mGetTempFileNameEx(LONG nKind, const char* strPreFix, const char* strExtent, BOOL bAutoDelete) {
  if (!IsPlainNamePart(strPreFix) || !IsPlainNamePart(strExtent)) return CString();
  std::string folder;
  if ((nKind & ~2) == 0) {
    char buf[kNameBuffer] = {};
    const DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n >= sizeof buf) return CString();
    folder = buf;
  } else {
    folder = roGetTempPath().GetString();
  }
  folder = WithSeparator(folder);
  uint32_t counter = GetTickCount();
  for (int tries = 0; tries < 10000; ++tries, ++counter) {
    char name[32];
    std::snprintf(name, sizeof name, "%08X.", counter);
    const std::string leaf = std::string(strPreFix) + name + strExtent;
    const std::string path = folder + leaf;
    if (path.size() >= MAX_PATH) return CString();
    // Made only when new, never through a link, readable by the user alone.
    const int fd = ::open(brask::OsPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) return CString();
      continue;
    }
    ::close(fd);
    if (bAutoDelete) DeleteOnExit().Add(path.c_str());
    return (nKind & 2) != 0 ? CString(EncodeName(path).c_str()) : CString(path.c_str());
  }
  return CString();
}

VARIANT CAutRoSupport::mConvertToSafeArray(const VARIANT& dspJsArray) {
  const VARIANT& in = Deref(dspJsArray);
  VARIANT v;
  VariantInit(&v);
  // Our script engine hands a script's array over as an array of variants already.
  if (in.vt == (VT_ARRAY | VT_VARIANT)) {
    if (FAILED(VariantCopy(&v, &in))) VariantInit(&v);
    return v;
  }
  SAFEARRAY* array = in.vt == VT_DISPATCH && in.pdispVal != nullptr ? vtJsArrayToSafeArray(in.pdispVal) : nullptr;
  if (array == nullptr) return v;
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = array;
  return v;
}

CString CAutRoSupport::mGetClipboardString() {
  if (!OpenClipboard(nullptr)) return CString();
  CString text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

BOOL CAutRoSupport::mSetClipboardString(const char* strClipData) {
  if (!OpenClipboard(nullptr)) return FALSE;
  EmptyClipboard();
  const size_t n = std::strlen(strClipData);
  if (n > 0) {
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n + 1)) {
      if (char* p = static_cast<char*>(GlobalLock(h))) {
        std::memcpy(p, strClipData, n + 1);
        GlobalUnlock(h);
      }
      if (SetClipboardData(CF_TEXT, h) == nullptr) GlobalFree(h);
    }
  }
  CloseClipboard();
  return TRUE;
}
