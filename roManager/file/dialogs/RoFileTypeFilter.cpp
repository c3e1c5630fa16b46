#include "file/dialogs/RoFileTypeFilter.h"

#include <mutex>

#include "base/roShellFileType.h"
#include "command/RoManagerModule.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "ole/oleauto.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uifiletype.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winerror.h"
#include "win/winfile.h"
#include "win/winhandle.h"

namespace {

enum : UINT {
  IDS_ALL_DRAWINGS = 19010,
  IDS_CONV_PROPERTY = 18004,
  IDS_CONV_HELP = 18005,
  IDS_PROPERTY = 19022,
  IDS_HELP = 19023,
  IDS_OVERWRITE = 18006,
  IDS_WRITE_PROTECTED = 18159,
  IDS_OVERWRITE_EXPLORER = 18160,
  IDS_NATIVE_TYPE = 18183,
};

const char kAllFiles[] = "All files (*.*)|*.*||";

CString& HostProductName() {
  static CString name("Dravelin");
  return name;
}

CString& HostNativeExt() {
  static CString ext(".ZPW");
  return ext;
}

// The native type's MIME name: the one the program's type id ("<product>.Document") is registered under.
CString NativeMimeName() { return roShellMimeType(HostProductName() + ".Document"); }

// Splits at "|" and NUL; a trailing empty piece is dropped.
std::vector<CString> SplitFilter(const std::string& text) {
  std::vector<CString> pieces;
  std::string cur;
  for (char c : text) {
    if (c == '|' || c == '\0') {
      pieces.emplace_back(cur.c_str());
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) pieces.emplace_back(cur.c_str());
  return pieces;
}

// Byte position of the last dot of the name part (after the last "/"), or -1.
int LastDotOfName(const CString& name) {
  const int dot = name.ReverseFind('.');
  return dot > name.ReverseFind('/') ? dot : -1;
}

CString ConvExt(CRoConverter* pConv) {
  const char* ext = pConv != nullptr ? pConv->GetExtType() : nullptr;
  return CString(ext != nullptr ? ext : "");
}

}  // namespace

CRoFileTypeFilter::CRoFileTypeFilter(Style style) : m_style(style), m_nFileTypeMask(style == STYLE_CUSTOM ? 19 : 0) {}

void CRoFileTypeFilter::SetHostProduct(const char* lpszName, const char* lpszExt) {
  brask::ui::UnregisterFileType(NativeMimeName().GetString());
  HostProductName() = lpszName != nullptr ? lpszName : "";
  HostNativeExt() = lpszExt != nullptr ? lpszExt : "";
  RegisterNativeType();
}

void CRoFileTypeFilter::RegisterNativeType() {
  if (HostNativeExt().IsEmpty()) return;
  brask::ui::FileTypeInfo type;
  type.mimeName = NativeMimeName().GetString();
  type.description = brask::Cp932ToUtf8(roManagerString(IDS_NATIVE_TYPE).GetString());
  type.patterns.push_back(brask::Cp932ToUtf8(("*" + HostNativeExt()).GetString()));
  type.iconName = "x-office-drawing";
  brask::ui::RegisterFileType(type);
}

void CRoFileTypeFilter::EnsureNativeType() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterNativeType(); });
}

CString CRoFileTypeFilter::GetHostProductName() { return HostProductName(); }

CString CRoFileTypeFilter::GetHostNativeExt() { return HostNativeExt(); }

std::vector<std::pair<CString, CString>> CRoFileTypeFilter::GetAppDocTypes() {
  std::vector<std::pair<CString, CString>> types;
  const CWinApp* app = AfxGetApp();
  if (app == nullptr) return types;
  for (int i = 0; i < app->GetDocTemplateCount(); ++i) {
    CString name, ext;
    app->GetDocTemplate(i)->GetDocString(name, CDocTemplate::filterName);
    app->GetDocTemplate(i)->GetDocString(ext, CDocTemplate::filterExt);
    types.emplace_back(name, ext);
  }
  return types;
}

void CRoFileTypeFilter::SetCallerFilter(const char* lpszFilter, const char* lpszDefExt) {
  m_callerFilter = lpszFilter != nullptr && *lpszFilter != '\0';
  m_filter = m_callerFilter ? lpszFilter : "";
  m_callerDefExt = lpszDefExt != nullptr ? lpszDefExt : "";
}

void CRoFileTypeFilter::BuildLeadingCustom(CString& text) {
  text = CRoSystemEnv::GetAppFilterString();
  int bars = 0;
  for (int pos = text.Find('|', 1); pos >= 0; pos = text.Find('|', pos + 1)) ++bars;
  m_nLeading = bars / 2;
  CString lower(text), native(HostNativeExt());
  lower.MakeLower();
  native.MakeLower();
  if (!native.IsEmpty() && lower.Find(native) < 0) {
    CString entry;
    entry.Format("%s (*%s)|*%s|", HostProductName().GetString(), HostNativeExt().GetString(),
                 HostNativeExt().GetString());
    text += entry;
    ++m_nLeading;
  }
}

void CRoFileTypeFilter::BuildLeadingExplorer(CString& text) {
  for (const auto& [name, rawExt] : m_docTypes) {
    if (name.IsEmpty() || rawExt.IsEmpty()) continue;
    CString ext(rawExt);
    ext.MakeLower();
    CString entry;
    entry.Format("%s|*%s|", name.GetString(), ext.GetString());
    text += entry;
    m_docExts.push_back(ext);
    ++m_nLeading;
  }
}

int CRoFileTypeFilter::BuildFilter(int bSave, CString& fileName) {
  m_bSave = bSave ? 1 : 0;
  m_nLeading = 0;
  m_items.RemoveAll();
  if (m_callerFilter) {
    if (m_style == STYLE_EXPLORER && m_docExts.empty() && !m_callerDefExt.IsEmpty())
      m_docExts.push_back(m_callerDefExt);
    return 0;
  }
  m_docExts.clear();
  m_nFilterIndex = 1;
  CString text;
  if (m_style == STYLE_EXPLORER)
    BuildLeadingExplorer(text);
  else
    BuildLeadingCustom(text);

  CRoFigManager* pManager = roGetFigManager();
  const DWORD mode = m_bSave ? MODE_SAVE : MODE_OPEN;
  // A converter list that cannot be filled leaves the converter block out.
  if (pManager->GetConvItemCtrl()->GetWorker(m_items, mode, DWORD(m_nFileTypeMask), 0) == 1)
    text += m_items.GetFilterString();
  else
    m_items.RemoveAll();
  if (m_bSave && !fileName.IsEmpty()) PreselectConverter(fileName);

  CString user;
  if (CRoSystemEnv* pEnv = roGetSystemEnv()) pEnv->GetUsetFilterString(&user, m_bSave);
  if (!user.IsEmpty()) {
    text += user;
    const int dot = LastDotOfName(fileName);
    const std::vector<CString> pieces = SplitFilter(std::string(user.GetString()));
    if (m_bSave && dot >= 0 && pieces.size() >= 2 && pieces[1].CompareNoCase("*" + fileName.Mid(dot)) == 0)
      m_nFilterIndex = m_items.GetSize() + m_nLeading + 1;
  }

  if (m_bSave) {
    if (fileName.Left(2) == "*.") fileName.Empty();
  } else {
    CString all;
    const std::vector<CString> pieces = SplitFilter(std::string(text.GetString()));
    for (size_t i = 1; i < pieces.size(); i += 2) {
      if (pieces[i].IsEmpty()) continue;
      if (!all.IsEmpty()) all += ";";
      all += pieces[i];
    }
    CString head;
    head.Format(roManagerString(IDS_ALL_DRAWINGS), all.GetString(), all.GetString());
    text = head + text;
    ++m_nLeading;
    text += kAllFiles;
  }
  m_filter = text.GetString();
  return 1;
}

void CRoFileTypeFilter::PreselectConverter(const CString& fileName) {
  CRoConverter* pConv = roGetFigManager()->FindConverter(CRoFigManager::CONV_SAVE, fileName);
  if (pConv == nullptr) return;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    if (m_items.GetAtConvItem(i)->Bind() != pConv) continue;
    m_nFilterIndex = m_nLeading + i + 1;
    if (m_style == STYLE_EXPLORER && m_items.GetAtConvItem(i)->IsWriteVerFixed()) PreselectSaveVersion(i);
    return;
  }
}

int CRoFileTypeFilter::GetStoredWriteVersion(CRoConverter* pConv) {
  if (pConv == nullptr) return 0;
  VARIANT var;
  VariantInit(&var);
  pConv->GetProperty("SaveVerNo", var);
  VARIANT i4;
  VariantInit(&i4);
  const bool usable = var.vt != VT_EMPTY && var.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&i4, &var, 0, VT_I4));
  VariantClear(&var);
  return usable ? int(i4.lVal) : 0;
}

void CRoFileTypeFilter::PreselectSaveVersion(int nItem) {
  CRoConvItem* pItem = m_items.GetAtConvItem(nItem);
  CRoConverter* pConv = pItem->GetConverter();
  const int version = GetStoredWriteVersion(pConv);
  if (version == 0 || version == pItem->GetVerNo()) return;
  for (int i = nItem + 1; i < m_items.GetSize(); ++i) {
    CRoConvItem* p = m_items.GetAtConvItem(i);
    if (p->GetConverter() != pConv || !p->IsWriteVerFixed()) return;
    if (p->GetVerNo() == version) {
      m_nFilterIndex = m_nLeading + i + 1;
      return;
    }
  }
}

void CRoFileTypeFilter::Activate() {
  for (char& c : m_filter)
    if (c == '|') c = '\0';
}

std::vector<std::pair<CString, CString>> CRoFileTypeFilter::GetEntries() const {
  std::vector<std::pair<CString, CString>> entries;
  const std::vector<CString> pieces = SplitFilter(m_filter);
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    if (pieces[i].IsEmpty() && pieces[i + 1].IsEmpty()) break;
    entries.emplace_back(pieces[i], pieces[i + 1]);
  }
  return entries;
}

CRoConverter* CRoFileTypeFilter::GetConvAt(int nIndex, int* pPos) {
  if (nIndex < 0 || nIndex >= m_items.GetSize()) return nullptr;
  CRoConverter* pConv = m_items.GetAtConvItem(nIndex)->Bind();
  if (pConv == nullptr) return nullptr;
  if (pPos != nullptr) {
    int pos = 0;
    for (int i = nIndex - 1; i >= 0 && m_items.GetAtConvItem(i)->Bind() == pConv; --i) ++pos;
    *pPos = pos;
  }
  return pConv;
}

CRoConverter* CRoFileTypeFilter::GetConverter(int* pPos) {
  const int index = m_nFilterIndex - m_nLeading - 1;
  if (m_items.GetSize() == 0 || index < 0) return nullptr;
  return GetConvAt(index, pPos);
}

CRoConverter* CRoFileTypeFilter::GetConverter(const char* lpszExt) {
  if (lpszExt == nullptr || m_items.GetSize() == 0) return nullptr;
  if (m_pConvByType != nullptr && ConvExt(m_pConvByType).CompareNoCase(lpszExt) == 0) return m_pConvByType;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CRoConverter* pConv = m_items.GetAtConvItem(i)->Bind();
    if (pConv != nullptr && ConvExt(pConv).CompareNoCase(lpszExt) == 0) return pConv;
  }
  return nullptr;
}

CRoConvItem* CRoFileTypeFilter::GetConvItem() {
  const int index = m_nFilterIndex - m_nLeading - 1;
  return index >= 0 && index < m_items.GetSize() ? m_items.GetAtConvItem(index) : nullptr;
}

void CRoFileTypeFilter::OnSelectConverter() {
  if (m_style != STYLE_EXPLORER) return;
  CRoConverter* pConv = GetCurrentConverter();
  const CString name = ConvExt(pConv);
  m_buttons.properties.Format(roManagerString(pConv != nullptr ? IDS_CONV_PROPERTY : IDS_PROPERTY), name.GetString());
  m_buttons.help.Format(roManagerString(pConv != nullptr ? IDS_CONV_HELP : IDS_HELP), name.GetString());
  m_buttons.propertiesEnabled = pConv != nullptr && pConv->IsPropertyEnable() ? 1 : 0;
  m_buttons.helpEnabled = pConv != nullptr && pConv->IsHelpEnable() ? 1 : 0;
}

void CRoFileTypeFilter::AddKnownExt(const CString& piece, bool bCutAtParen) {
  const int dot = piece.ReverseFind('.');
  if (dot < 0) return;
  CString ext = piece.Mid(dot + 1);
  const int close = bCutAtParen ? ext.Find(')') : -1;
  if (close >= 0) ext = ext.Left(close);
  ext.MakeLower();
  if (ext.IsEmpty()) return;
  if (m_knownExts.IsEmpty()) m_knownExts = ".";
  if (m_knownExts.Find("." + ext + ".") >= 0) return;
  m_knownExts += ext + ".";
}

void CRoFileTypeFilter::BuildKnownExts() {
  const std::string head(m_filter.c_str());  // up to the first NUL
  const std::vector<CString> pieces = SplitFilter(head);
  if (pieces.size() == 1) {
    AddKnownExt(pieces[0]);
  } else {
    for (size_t i = 1; i < pieces.size(); i += 2) AddKnownExt(pieces[i], !m_bWholePatternExts);
  }
  CString u;
  if (m_regKey == "FigOpenSave") {
    for (CRoConverter* pConv : roGetFigManager()->GetConverterList()) {
      const CString types = ConvExt(pConv);
      int start = 0;
      for (CString t = types.Tokenize(";", start); start >= 0; t = types.Tokenize(";", start)) AddKnownExt(t);
    }
    if (CRoSystemEnv* pEnv = roGetSystemEnv()) u = CRoSystemEnv::NormalizeUserExt(pEnv->GetUserExt(), 0);
  }
  CString list(m_userExts);
  if (!list.IsEmpty() && !u.IsEmpty()) list += ";";
  list += u;
  int start = 0;
  for (CString t = list.Tokenize(";", start); start >= 0; t = list.Tokenize(";", start))
    if (t.Find('.') >= 0) AddKnownExt(t);
  if (m_knownExts.IsEmpty()) m_knownExts = ".";
}

int CRoFileTypeFilter::FindKnownExtPos(const char* lpszName) {
  if (m_knownExts.IsEmpty() && !m_filter.empty()) BuildKnownExts();
  const CString name(lpszName != nullptr ? lpszName : "");
  const int dot = LastDotOfName(name);
  if (dot < 0) return -1;
  CString key = name.Mid(dot, 15);
  key.MakeLower();
  key += ".";
  if (!m_knownExts.IsEmpty() && m_knownExts.Find(key) >= 0) return dot;
  return dot == name.GetLength() - 1 ? dot : -1;
}

int CRoFileTypeFilter::FindExtPos(const char* lpszName) {
  const CRoUserProperty* pProp = roGetUserProperty();
  if (pProp != nullptr && pProp->GetOptions(RO_OPT_KNOWN_EXT)) return FindKnownExtPos(lpszName);
  return LastDotOfName(CString(lpszName != nullptr ? lpszName : ""));
}

CString CRoFileTypeFilter::GetFileName2(int, const char* lpszName) {
  CString result(lpszName != nullptr ? lpszName : "");
  if (!m_bSave || result.IsEmpty()) return result;
  CString ext = ConvExt(GetConverter(static_cast<int*>(nullptr)));
  const int entry = m_nFilterIndex - 1;
  if (ext.IsEmpty() && entry >= 0 && entry < int(m_docExts.size())) ext = m_docExts[size_t(entry)];
  if (ext.IsEmpty()) {
    const std::vector<std::pair<CString, CString>> entries = GetEntries();
    if (entry >= 0 && entry < int(entries.size())) {
      const int dot = entries[size_t(entry)].second.Find('.');
      if (dot >= 0) ext = entries[size_t(entry)].second.Mid(dot);
    }
  }
  if (ext.IsEmpty()) return result;
  const int pos = FindExtPos(result);
  return (pos > 0 ? result.Left(pos) : result) + ext;
}

CString CRoFileTypeFilter::GetTypeExt(int nIndex) const {
  const std::vector<std::pair<CString, CString>> entries = GetEntries();
  if (nIndex < 0 || nIndex > m_nFilterIndex - 1 || nIndex >= int(entries.size())) return CString();
  CString pattern = entries[size_t(nIndex)].second;
  pattern.TrimLeft(' ');
  pattern.TrimLeft("*.");
  pattern.Remove(';');
  return pattern;
}

int CRoFileTypeFilter::GetTypeIndex(const char* lpszExt) const {
  if (lpszExt == nullptr || *lpszExt == '\0') return -1;
  const std::vector<std::pair<CString, CString>> entries = GetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    CString pattern = entries[i].second;
    pattern.TrimLeft(' ');
    pattern.Replace("*.", ".");
    pattern.Remove(';');
    if (pattern.CompareNoCase(lpszExt) == 0) return int(i);
  }
  return -1;
}

int CRoFileTypeFilter::CreateTest(HWND hOwner, const char* lpszPath, const char* lpszCaption) {
  if (lpszPath == nullptr || *lpszPath == '\0') return 0;
  const DWORD attr = GetFileAttributesA(lpszPath);
  if (attr == INVALID_FILE_ATTRIBUTES) return CreationTest(lpszPath);
  CString text;
  if (m_style == STYLE_CUSTOM) {
    text.Format(roManagerString(IDS_OVERWRITE), lpszPath);
    const int answer = MessageBoxA(hOwner, text, lpszCaption != nullptr ? lpszCaption : "",
                                   MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING);
    return answer == IDOK ? 1 : 0;
  }
  const bool blocked = IsWriteBlocked(lpszPath, attr);
  text.Format(roManagerString(blocked ? IDS_WRITE_PROTECTED : IDS_OVERWRITE_EXPLORER), lpszPath);
  const int answer = MessageBoxA(hOwner, text, "", MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_SETFOREGROUND);
  return answer == IDOK ? 1 : 0;
}

bool CRoFileTypeFilter::IsWriteBlocked(const char* lpszPath, DWORD dwAttr) {
  if (dwAttr & FILE_ATTRIBUTE_READONLY) return true;
  if (roGetFigManager()->GetFig(lpszPath) != nullptr) return false;
  HANDLE h = CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  return false;
}

int CRoFileTypeFilter::CreationTest(const char* lpszPath) {
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HANDLE h = CreateFileA(lpszPath != nullptr ? lpszPath : "", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  SetErrorMode(oldMode);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  DeleteFileA(lpszPath);
  return 1;
}
