// The script host's file side: script files with include and encoded lines,
// the line map back to the files, the error boxes and the default handlers.
#include "Aut/ScriptEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "afx/afxfile.h"
#include "base/roBase64.h"
#include "base/roStrHelper.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiframe.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CScriptEngine, CCmdTarget)

BEGIN_DISPATCH_MAP(CScriptEngine, CCmdTarget)
END_DISPATCH_MAP()

// {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
const CLSID CLSID_JScript = {0xF414C260, 0x6AC0, 0x11CF, {0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58}};

namespace {

constexpr UINT kBoxStyle = MB_OK | MB_ICONWARNING;
// Texts of the script host (res/script.rc).
constexpr UINT IDS_SCRIPT_NOT_RESPONDING = 21201;
constexpr UINT IDS_SCRIPT_ERROR_CAPTION = 21202;
constexpr UINT IDS_SCRIPT_ERROR_IN_FILE = 21203;
constexpr UINT IDS_SCRIPT_ERROR_AT_LINE = 21204;
constexpr UINT IDS_SCRIPT_ERROR_SOURCE = 21205;
constexpr UINT IDS_SCRIPT_ERROR_DESCRIPTION = 21206;
constexpr UINT IDS_SCRIPT_FILE_REFUSED = 21207;
constexpr UINT IDS_SCRIPT_CAPTION = 21208;
// A script file larger than this is not read.
constexpr ULONGLONG kMaxFileBytes = 64u << 20;

bool FileExists(const char* path) { return path[0] != 0 && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The file's bytes as code page 932 text. A UTF-8 byte-order mark means
// UTF-8; otherwise bytes that are valid UTF-8 and not plain ASCII are UTF-8;
// anything else is code page 932 already. A character that code page 932
// lacks becomes the script escape of its UTF-16 units (backslash, "u" and four
// hexadecimal digits), which the script's strings and names read as that character.
std::string ScriptTextAsCp932(std::string bytes) {
  bool utf8 = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (utf8) {
    bytes.erase(0, 3);
  } else {
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    utf8 = !ascii && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0) > 0;
  }
  if (!utf8) return bytes;
  const std::u16string wide = brask::MultiByteToUtf16(CP_UTF8, bytes);
  bool lossy = false;
  std::string text = brask::Utf16ToMultiByte(932, wide, &lossy);
  if (!lossy) return text;
  text.clear();
  for (char16_t unit : wide) {
    bool missing = false;
    const std::string one = brask::Utf16ToMultiByte(932, std::u16string_view(&unit, 1), &missing);
    if (!missing) {
      text += one;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
    text += escape;
  }
  return text;
}

// Reads the file as text: carriage returns before line feeds dropped, a line
// feed after the last line. false when it cannot be opened or read.
bool ReadScriptFile(const char* path, CString& text) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  try {
    const ULONGLONG length = file.GetLength();
    if (length > kMaxFileBytes) return false;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length != 0 && file.Read(bytes.data(), static_cast<UINT>(length)) != length) return false;
    bytes = ScriptTextAsCp932(std::move(bytes));
    std::string out;
    out.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      out += bytes[i];
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    text = CString(out.c_str(), static_cast<int>(out.size()));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// The name between the first two double quotes after "!include"; false
// without two of them.
bool IncludeName(const std::string& line, std::string& name) {
  const size_t open = line.find('"', 8);
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  name = line.substr(open + 1, close - open - 1);
  return true;
}

// The include resolved beside the including file, then in the script folder,
// then in the system folder (the last whether or not it exists).
CString ResolveInclude(const char* name, const char* includingFile) {
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  char path[264];
  roRelPathToAbs(path, name, includingFile);
  if (!FileExists(path)) {
    CRoSystemEnv* env = roGetSystemEnv();
    roRelPathToAbs(path, name, env->GetScriptFolder());
    if (!FileExists(path)) roRelPathToAbs(path, name, env->GetSystemFolder());
  }
  SetErrorMode(oldMode);
  return path;
}

}  // namespace

int CScriptEngine::AddScriptText(const char* fileName, const char* text, int firstLine, int depth,
                                 int* encodedLines) {
  std::vector<CString> chain;
  return AddScriptTextImpl(fileName, text, firstLine, depth, encodedLines, chain);
}

void CScriptEngine::ShowFileError(const char* fileName, int line) {
  CString message;
  message.Format(roManagerString(IDS_SCRIPT_FILE_REFUSED), fileName, line);
  HWND owner = nullptr;
  OnGetWindow(&owner);
  MessageBoxA(owner, message, roManagerString(IDS_SCRIPT_ERROR_CAPTION), kBoxStyle);
}

int CScriptEngine::AddScriptTextImpl(const char* fileName, const char* text, int firstLine, int depth,
                                     int* encodedLines, std::vector<CString>& chain) {
  if (fileName == nullptr) return -1;
  // A file already being read further up the chain would include itself for ever.
  for (const CString& open : chain)
    if (open == fileName) return -1;
  if (static_cast<int>(chain.size()) >= kMaxIncludeDepth) return -1;
  CString fileText;
  if (text == nullptr) {
    if (!ReadScriptFile(fileName, fileText)) return -1;
    text = fileText;
  }
  if (depth == 0) {
    m_strScriptText.Empty();
    m_sourceFiles.clear();
  }
  const size_t record = m_sourceFiles.size();
  m_sourceFiles.push_back({fileName, firstLine, firstLine, depth});
  chain.push_back(fileName);

  int counter = firstLine;
  int fileLine = 0;
  int encoded = 0;
  bool refused = false;
  std::string out;
  const char* p = text;
  for (; *p != 0; ++fileLine) {
    const char* end = std::strchr(p, '\n');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    std::string line(p, length);
    p += length + (end != nullptr ? 1 : 0);
    if (line.size() > static_cast<size_t>(kMaxLine)) {
      refused = true;
      break;
    }
    if (line.compare(0, 3, "==B") == 0) {
      const std::string code = line.substr(3);
      if (code.size() > static_cast<size_t>(kMaxEncoded)) {
        refused = true;
        break;
      }
      std::string decoded(code.size() / 4 * 3 + 1, '\0');
      B64_Decode(code.c_str(), reinterpret_cast<unsigned char*>(decoded.data()));
      // The decoded line ends at its first zero byte, carriage return or line feed.
      decoded.resize(std::strcspn(decoded.c_str(), "\r\n"));
      line = decoded;
      ++encoded;
    }
    ++counter;
    if (roStrnicmp(line.c_str(), "!include", 8) == 0) {
      if (line.size() > static_cast<size_t>(kMaxIncludeLine)) {
        --counter;
        refused = true;
        break;
      }
      out += "\r\n";
      std::string name;
      if (!IncludeName(line, name)) continue;
      m_strScriptText += out.c_str();
      out.clear();
      const CString resolved = ResolveInclude(name.c_str(), fileName);
      int nested = 0;
      const int next = AddScriptTextImpl(resolved, nullptr, counter, depth + 1, &nested, chain);
      if (next < 0) break;
      encoded += nested;
      counter = next;
      continue;
    }
    out += line;
    out += '\n';
  }
  m_strScriptText += out.c_str();
  chain.pop_back();
  if (refused) {
    // Lines beyond the reader's bounds are refused with the file's name and line.
    m_sourceFiles.resize(record);
    ShowFileError(fileName, fileLine + 1);
    return -1;
  }
  m_sourceFiles[record].endLine = counter;
  if (encodedLines != nullptr) *encodedLines = encoded;
  return counter;
}

const char* CScriptEngine::GetScriptText() const {
  return m_strScriptText.IsEmpty() ? nullptr : m_strScriptText.GetString();
}

int CScriptEngine::GetScriptTextLine(int line, char* fileName, int* fileLine, int* hostLine) const {
  int found = -1;
  for (size_t i = 0; i < m_sourceFiles.size(); ++i)
    if (m_sourceFiles[i].firstLine <= line && line < m_sourceFiles[i].endLine) found = static_cast<int>(i);
  const char* name = m_strCurrentPath;
  int inFile = line;
  int inHost = line;
  if (found >= 0) {
    const SourceFile& f = m_sourceFiles[static_cast<size_t>(found)];
    name = f.fileName;
    inFile = line - f.firstLine;
    for (const SourceFile& s : m_sourceFiles)
      if (s.depth == 1 && s.firstLine <= line) inHost -= s.endLine - s.firstLine;
  }
  if (fileName != nullptr) {
    CString bounded;
    roStrncpy(bounded, name, 259);
    std::memcpy(fileName, bounded.GetString(), static_cast<size_t>(bounded.GetLength()) + 1);
  }
  if (fileLine != nullptr) *fileLine = inFile;
  if (hostLine != nullptr) *hostLine = inHost;
  return found;
}

int CScriptEngine::LineInOwnFile(size_t record, int line) const {
  // The lines of the files it includes (directly; theirs count inside) are not its own.
  const SourceFile& f = m_sourceFiles[record];
  int own = line - f.firstLine;
  for (size_t i = record + 1; i < m_sourceFiles.size(); ++i) {
    const SourceFile& s = m_sourceFiles[i];
    if (s.depth == f.depth + 1 && s.firstLine >= f.firstLine && s.endLine <= line) own -= s.endLine - s.firstLine;
  }
  return own;
}

HRESULT CScriptEngine::InvokeEvent(IDispatch* pDispatch, DISPID dispid, VARIANT* args, int count) {
  if (pDispatch == nullptr) return E_POINTER;
  if (count < 0 || (count > 0 && args == nullptr)) return E_INVALIDARG;
  // The array is the positional arguments as the dispatch convention keeps
  // them: the last argument first.
  DISPPARAMS params{count > 0 ? args : nullptr, nullptr, static_cast<UINT>(count), 0};
  return pDispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

HRESULT CScriptEngine::LoadTypeInfo(LPCSTR lpszFileName, UINT nIndex, WORD wMajor, WORD wMinor, LCID lcid,
                                    REFGUID libId, REFIID iid, REFCLSID clsid, BOOL bDispatchSide,
                                    ITypeLib** ppTypeLib, ITypeInfo** ppTypeInfo, ITypeInfo** ppClassInfo) {
  if (nIndex != 0) return DISP_E_BADINDEX;
  if (ppTypeLib == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  if (*ppTypeLib == nullptr) {
    hr = LoadRegTypeLib(libId, wMajor, wMinor, lcid, ppTypeLib);
    if (FAILED(hr)) {
      BSTR file = brask::BstrFromMultiByte(lpszFileName != nullptr ? lpszFileName : "");
      hr = LoadTypeLib(file, ppTypeLib);
      SysFreeString(file);
      if (FAILED(hr)) return hr;
    }
  }
  if (ppTypeInfo != nullptr && *ppTypeInfo == nullptr) hr = (*ppTypeLib)->GetTypeInfoOfGuid(iid, ppTypeInfo);
  if (SUCCEEDED(hr) && ppClassInfo != nullptr && *ppClassInfo == nullptr) {
    ITypeInfo* info = nullptr;
    hr = (*ppTypeLib)->GetTypeInfoOfGuid(clsid, &info);
    if (SUCCEEDED(hr)) {
      TYPEATTR* attr = nullptr;
      const bool isInterface = SUCCEEDED(info->GetTypeAttr(&attr)) && attr->typekind == TKIND_INTERFACE;
      if (attr != nullptr) info->ReleaseTypeAttr(attr);
      if (!bDispatchSide || !isInterface) {
        *ppClassInfo = info;
        info = nullptr;
      } else {
        // A dual interface's dispatch side is its reference type -1.
        HREFTYPE ref = 0;
        hr = info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
        if (SUCCEEDED(hr)) hr = info->GetRefTypeInfo(ref, ppClassInfo);
      }
      if (info != nullptr) info->Release();
    }
  }
  return hr;
}

HRESULT CScriptEngine::OnGetLCID(LCID*) { return E_NOTIMPL; }

HRESULT CScriptEngine::OnGetItemInfo(LPCOLESTR, DWORD, IUnknown**, void**) { return E_NOTIMPL; }

const OLECHAR* CScriptEngine::OnGetDocVersionString() { return nullptr; }

void CScriptEngine::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) {}

void CScriptEngine::OnStateChange(SCRIPTSTATE state) {
  if (state >= SCRIPTSTATE_UNINITIALIZED && state <= SCRIPTSTATE_INITIALIZED) return;
  HWND owner = nullptr;
  OnGetWindow(&owner);
  CString message;
  message.Format("Error detected in file %s at line %d.", "..\\..\\Brask\\roManager\\Aut\\ScriptEngine", 660);
  MessageBoxA(owner, message, "", kBoxStyle);
  MessageBoxA(owner, "State -> Invalid", "", kBoxStyle);
}

void CScriptEngine::OnScriptError(const CScriptError* error) {
  // One line is named: the line in the file it came from (counted from 1),
  // or the script-text line when no file is known.
  CString message;
  if (error != nullptr) {
    char file[264];
    int fileLine = 0;
    const int record = GetScriptTextLine(error->line, file, &fileLine, nullptr);
    if (record >= 0) fileLine = LineInOwnFile(static_cast<size_t>(record), error->line);
    if (file[0] != 0)
      message.Format(roManagerString(IDS_SCRIPT_ERROR_IN_FILE), file, fileLine + 1);
    else
      message.Format(roManagerString(IDS_SCRIPT_ERROR_AT_LINE), error->line + 1);
    if (!error->sourceLine.IsEmpty()) message += roManagerString(IDS_SCRIPT_ERROR_SOURCE) + error->sourceLine;
    if (!error->description.IsEmpty()) message += roManagerString(IDS_SCRIPT_ERROR_DESCRIPTION) + error->description;
  } else {
    message.Format(roManagerString(IDS_SCRIPT_ERROR_AT_LINE), 1);
  }
  HWND owner = nullptr;
  OnGetWindow(&owner);
  MessageBoxA(owner, message, roManagerString(IDS_SCRIPT_ERROR_CAPTION), kBoxStyle);
  m_hrRun = E_FAIL;
}

BOOL CScriptEngine::OnScriptNotResponding() {
  if (!AfxIsUserPresent()) return TRUE;
  HWND owner = nullptr;
  OnGetWindow(&owner);
  return MessageBoxA(owner, roManagerString(IDS_SCRIPT_NOT_RESPONDING), roManagerString(IDS_SCRIPT_CAPTION),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CScriptEngine::OnEnterScript() {}

void CScriptEngine::OnLeaveScript() {}

HRESULT CScriptEngine::OnGetWindow(HWND* phwnd) {
  if (phwnd == nullptr) return E_POINTER;
  HWND hwnd = nullptr;
  if (m_hParentWnd != nullptr && IsWindow(m_hParentWnd) && IsWindowVisible(m_hParentWnd)) {
    hwnd = m_hParentWnd;
  } else if (CWnd* main = AfxGetMainWnd()) {
    hwnd = main->GetSafeHwnd();
  }
  // Without a main window: a frame the command manager serves that has a
  // window (the manager falls back on the main window itself), else none.
  if (hwnd == nullptr)
    if (CWnd* frame = roGetCommandManager()->GetActiveFrame(1); frame != nullptr && IsWindow(frame->m_hWnd))
      hwnd = frame->m_hWnd;
  *phwnd = hwnd;
  return S_OK;
}

HRESULT CScriptEngine::OnEnableModeless(BOOL enable) {
  m_bEnableModeless = enable;
  return S_OK;
}

// No debugger joins a JavaScript engine: the debugging operations do nothing.
HRESULT CScriptEngine::SetupDebugger(const char*) { return S_OK; }

HRESULT CScriptEngine::SetupStartupBreak() { return S_OK; }

HRESULT CScriptEngine::CreateDebugger() { return S_OK; }

HRESULT CScriptEngine::SetDebugDocumentHost() { return S_OK; }
