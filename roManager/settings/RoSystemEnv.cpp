#include "RoSystemEnv.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "RoProfile.h"
#include "base/RoPathString.h"
#include "base/RoTempFile.h"
#include "figure/RoConvItem.h"
#include "figure/RoFigManager.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace {

struct RegistryProfile {
  std::mutex mutex;
  CString company = "Hollex";
  CString product = "Dravelin";
};
RegistryProfile& Profile() {
  static RegistryProfile p;
  return p;
}

const tagUnitInfo kUnits[] = {
    {"mm", 1.0, 0, 0},          {"cm", 10.0, 1, 0},      {"m", 1000.0, 2, 0},      {"km", 1000000.0, 3, 0},
    {"inch", 25.4, 4, 0},       {"feet", 304.8, 5, 0},   {"yard", 914.4, 6, 0},    {"mile", 1609344.0, 7, 0},
};

tagPaperInfo Paper(const char* name, double w, double h) {
  tagPaperInfo p{};
  std::strncpy(p.Name, name, sizeof p.Name - 1);
  p.Width = w;
  p.Height = h;
  return p;
}

std::vector<CString> ToVector(const CStringArray& a) {
  std::vector<CString> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

// Reads or writes every stored member through one list of keys.
struct SysLoader {
  const CRoValueStore& s;
  void operator()(const char* k, DWORD& v) const { s.Read(k, v); }
  void operator()(const char* k, double& v) const { s.Read(k, v); }
  void operator()(const char* k, CString& v) const { s.Read(k, v); }
  void operator()(const char* k, CRoMultiFolder& v) const {
    CRoMultiFolder copy;
    if (s.Read(k, copy)) v = copy;
  }
  void operator()(const char* k, std::vector<CString>& v) const {
    CStringArray a;
    if (s.Read(k, a)) v = ToVector(a);
  }
  void operator()(const char* k, std::vector<tagPaperInfo>& v) const {
    DWORD type = 0;
    std::string data;
    if (!s.QueryValue(k, &type, &data) || type != REG_BINARY || data.size() % sizeof(tagPaperInfo) != 0) return;
    v.resize(data.size() / sizeof(tagPaperInfo));
    if (!data.empty()) std::memcpy(v.data(), data.data(), data.size());
    for (tagPaperInfo& p : v) p.Name[sizeof p.Name - 1] = '\0';
  }
};

struct SysSaver {
  CRoValueStore& s;
  mutable bool ok = true;
  void operator()(const char* k, DWORD& v) const { ok &= s.Write(k, v) != 0; }
  void operator()(const char* k, double& v) const { ok &= s.Write(k, v) != 0; }
  void operator()(const char* k, CString& v) const { ok &= s.Write(k, v) != 0; }
  void operator()(const char* k, CRoMultiFolder& v) const { ok &= s.Write(k, v) != 0; }
  void operator()(const char* k, std::vector<CString>& v) const {
    CStringArray a;
    for (const CString& x : v) a.Add(x);
    ok &= s.Write(k, a) != 0;
  }
  void operator()(const char* k, std::vector<tagPaperInfo>& v) const {
    ok &= s.Write(k, v.data(), static_cast<DWORD>(v.size() * sizeof(tagPaperInfo))) != 0;
  }
};

}  // namespace

void roSetRegistryProfile(const char* company, const char* product) {
  auto& p = Profile();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.company = company != nullptr ? company : "";
  p.product = product != nullptr ? product : "";
}

CString roGetRegistryRoot() {
  auto& p = Profile();
  std::lock_guard<std::mutex> lock(p.mutex);
  CString path = "software\\";
  if (!p.company.IsEmpty()) path += p.company + "\\";
  if (!p.product.IsEmpty()) path += p.product + "\\";
  return path;
}

CRoSystemEnv::CRoSystemEnv() {
  // Each size lying (drawings are mostly landscape) and standing ("縦").
  const struct {
    const char* n;
    double w, h;
  } papers[] = {{"A0", 1189, 841}, {"A1", 841, 594}, {"A2", 594, 420}, {"A3", 420, 297}, {"A4", 297, 210},
                {"B1", 1030, 728}, {"B2", 728, 515}, {"B3", 515, 364}, {"B4", 364, 257}, {"B5", 257, 182}};
  for (const auto& p : papers) {
    m_paperInfo.push_back(Paper(p.n, p.w, p.h));
    m_paperInfo.push_back(Paper((CString(p.n) + "縦").GetString(), p.h, p.w));
  }
  m_filePath = GetDefaultFilePath();
  m_tempFolder = FolderForm(roGetTempPath());
}

CString CRoSystemEnv::FolderForm(const char* path) {
  CRoPathString p(path != nullptr ? path : "");
  if (!p.IsEmpty()) p.FolderString();
  return p;
}

// Every stored member and its key.
template <class V>
void CRoSystemEnv::Visit(const V& v) {
  CRoSystemEnv& e = *this;
  v("FileExclusive", e.m_fileExclusive);
  v("AutoSave", e.m_autoSave);
  v("AutoSaveTime", e.m_autoSaveTime);
  v("BackFileOption", m_backOption);
  v("BackFolder", m_backFolder);
  v("Recovery", e.m_recovery);
  v("RecoveryDay", e.m_recoveryDay);
  v("SystemFolder", m_systemFolder);
  v("TempFolder", m_tempFolder);
  v("UserFolder", m_userFolder);
  v("TemplateFolder", m_templateFolder);
  v("TemplateFilename", m_templateFile);
  v("TextEditorPath", m_textEditor);
  v("ScriptFolder", m_scriptFolder);
  v("MacroFolder", m_macroFolder);
  v("DataFolder", e.m_dataFolder);
  v("SymbolFolder", e.m_symbolFolder);
  v("PatternFolder", e.m_patternFolder);
  v("PaperInfo", e.m_paperInfo);
  v("NoteLabel", m_noteLabels);
  v("UserExt", m_userExt);
  v("UserExt2", m_userExt2);
  v("DisableConv", m_disableConv);
  v("DispOrderConv", m_dispOrderConv);
  v("DxfParamSet", e.m_dxfParamSet);
  v("HpglStep", e.m_hpglStep);
  v("GrsPen", e.m_grsPen);
  v("SxPen", e.m_sxPen);
  v("MVPen", e.m_mvPen);
  v("ZpwPenColor", e.m_zpwPenColor);
  v("JwwPenColor", e.m_jwwPenColor);
  v("ConvAttr", e.m_convAttr);
}

CString CRoSystemEnv::GetRegistryPath(const char* tail) {
  CString path = roGetRegistryRoot() + "ZID-SystemProperty\\";
  if (tail != nullptr && *tail != '\0') path += CString(tail) + "\\";
  return path;
}

int CRoSystemEnv::Read(const CRoValueStore& store) {
  CRoSystemEnv copy(*this);
  copy.Visit(SysLoader{store});
  copy.m_filePath = m_filePath;
  *this = copy;
  return 1;
}

int CRoSystemEnv::Write(CRoValueStore& store) const {
  CRoSystemEnv copy(*this);
  SysSaver saver{store};
  DWORD version = kVersion;
  saver("Version", version);
  copy.Visit(saver);
  return saver.ok ? 1 : 0;
}

int CRoSystemEnv::ReadFile(const char* path) {
  return roReadSettings({path, GetRegistryPath(), kOwner, kVersion, kFileSection},
                        [this](const CRoValueStore& s) { return Read(s); });
}

int CRoSystemEnv::WriteFile(const char* path, int, int) {
  return roWriteSettings({path, GetRegistryPath(), kOwner, kVersion, kFileSection},
                         [this](CRoValueStore& s) { return Write(s); });
}

CString CRoSystemEnv::GetDefaultFilePath() {
  char module[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  if (n == 0 || n >= sizeof module) {
    char cwd[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    CRoPathString folder(cwd);
    folder.FolderString();
    return folder + "default.ini";
  }
  CRoPathString path(module);
  path.SetExt(".ini");
  return path;
}

CString CRoSystemEnv::GetRootPath(const char* path) const {
  const CString p = (path != nullptr && *path != '\0') ? CString(path) : m_filePath;
  int cut = -1;
  for (int i = 0; i < p.GetLength(); ++i)
    if (p[i] == '/' || p[i] == '\\') cut = i;
  return cut >= 0 ? p.Left(cut + 1) : CString();
}

CString CRoSystemEnv::CnvIncPath(const char* path) const {
  const CString root = GetRootPath();
  const CString p(path != nullptr ? path : "");
  if (!root.IsEmpty() && p.GetLength() >= root.GetLength() && p.Left(root.GetLength()) == root)
    return p.Mid(root.GetLength());
  return p;
}

CString CRoSystemEnv::CnvFullPath(const char* path) const {
  const CString p(path != nullptr ? path : "");
  if (p.IsEmpty() || p[0] == '/' || p[0] == '\\' || (p.GetLength() > 1 && p[1] == ':')) return p;
  return GetRootPath() + p;
}

int CRoSystemEnv::SetTempFolder(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  CRoPathString full(CnvFullPath(path));
  if (full.IsRemovable()) return 0;
  m_tempFolder = FolderForm(full);
  return 1;
}

void CRoSystemEnv::SetTemplateFolder(const char* path) {
  if (path == nullptr || *path == '\0') {
    m_templateFolder.Empty();
    return;
  }
  m_templateFolder = FolderForm(CnvFullPath(path));
}

CString CRoSystemEnv::GetTempFilePath(const char* prefix) const {
  char name[MAX_PATH + 1] = {};
  if (!m_tempFolder.IsEmpty() &&
      GetTempFileNameA(m_tempFolder, prefix != nullptr ? prefix : "Temp", 0, name) != 0)
    return CString(name);
  return roGetTempFileName(prefix);
}

CString CRoSystemEnv::GetBackFilePath(const char* path) const {
  if (!IsBackFileMake() || path == nullptr || *path == '\0') return CString();
  CRoPathString file(path);
  if (!file.IsFileExist() || file.GetExt().CompareNoCase(".bak") == 0) return CString();
  if (file.IsRemovable() && !IsRemovable()) return CString();
  if (IsBackFolderUse() && !m_backFolder.IsEmpty()) return m_backFolder + file.GetFname(1) + ".bak";
  return file + ".bak";
}

CString CRoSystemEnv::GetUserDataFolder() {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.local/share";
  }
  return CString(brask::Utf8ToCp932(base + "/Brask/").c_str());
}

const tagPaperInfo* CRoSystemEnv::GetPaperInfo(const DPoint* size) const {
  if (size == nullptr) return nullptr;
  for (const tagPaperInfo& p : m_paperInfo)
    if (p.Width == size->x && p.Height == size->y) return &p;
  return nullptr;
}

const char* CRoSystemEnv::GetPaperName(const DPoint* size) const {
  if (size == nullptr) return nullptr;
  constexpr double kTol = 1e-6;
  for (const tagPaperInfo& p : m_paperInfo)
    if (std::fabs(p.Width - size->x) <= kTol && std::fabs(p.Height - size->y) <= kTol) return p.Name;
  return nullptr;
}

int CRoSystemEnv::GetUnitCount() { return static_cast<int>(sizeof kUnits / sizeof kUnits[0]); }

const tagUnitInfo* CRoSystemEnv::GetUnitAt(int index) {
  return index >= 0 && index < GetUnitCount() ? &kUnits[index] : nullptr;
}

const tagUnitInfo* CRoSystemEnv::GetUnitInfo(double factor) {
  for (const tagUnitInfo& u : kUnits)
    if (std::fabs(u.Factor - factor) <= 0.00001 * std::fabs(u.Factor)) return &u;
  return nullptr;
}

const char* CRoSystemEnv::GetUnitName(int unit) {
  for (const tagUnitInfo& u : kUnits)
    if (u.Unit == unit) return u.Name;
  return nullptr;
}

CString CRoSystemEnv::GetNoteLabel(int index) const {
  if (index < 0 || index >= static_cast<int>(m_noteLabels.size())) return CString();
  return m_noteLabels[index];
}

void CRoSystemEnv::SetNoteLabel(int index, const char* text) {
  if (index < 0) return;
  if (index >= static_cast<int>(m_noteLabels.size())) m_noteLabels.resize(index + 1);
  m_noteLabels[index] = text != nullptr ? text : "";
}

CString CRoSystemEnv::NormalizeUserExt(const char* text, int strict) {
  const CString t(text != nullptr ? text : "");
  for (int i = 0; i < t.GetLength(); ++i)
    if (std::strchr("\\/:<>|", t[i]) != nullptr) return CString();
  std::vector<CString> names;
  CString cur;
  bool quoted = false;
  auto flush = [&] {
    if (!cur.IsEmpty()) names.push_back(cur);
    cur.Empty();
  };
  for (int i = 0; i < t.GetLength(); ++i) {
    const char c = t[i];
    if (c == '"') {
      if (quoted) flush();
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ' ' || c == ';')) {
      flush();
    } else {
      cur += c;
    }
  }
  if (quoted && strict) return CString();
  flush();
  CString out;
  for (const CString& n : names) {
    CString pattern = n;
    if (n[0] == '.')
      pattern = "*" + n;
    else if (n.Find('.') < 0)
      pattern = "*." + n;
    if (!out.IsEmpty()) out += ';';
    out += pattern;
  }
  return out;
}

namespace {
// Texts of the manager's string table (18201, 18202).
const char kUserFilterFormat[] = "ユーザー指定 (%s)|%s|";
const char kProductNamePrefix[] = "製品名 ";

std::vector<CString> SplitPatterns(const CString& list) {
  std::vector<CString> out;
  int start = 0;
  while (start <= list.GetLength()) {
    int end = list.Find(';', start);
    if (end < 0) end = list.GetLength();
    if (end > start) out.push_back(list.Mid(start, end - start));
    start = end + 1;
  }
  return out;
}
}  // namespace

CString CRoSystemEnv::GetAppFilterString() {
  CString filter;
  for (int n = 0; n < 256; ++n) {
    CString key;
    key.Format("CLSID\\{4D1B%02XA8-7A4C-4E15-B2D8-3F91C60E7B25}", n);
    CRoRegistry reg(HKEY_CLASSES_ROOT, KEY_READ);
    if (!reg.Open(key)) continue;
    CString name, ext;
    if (!reg.Read("FileExtention", ext) || ext.IsEmpty()) continue;
    reg.Read("", name);
    if (name.Left(static_cast<int>(std::strlen(kProductNamePrefix))) == kProductNamePrefix) name.Empty();
    ext.MakeLower();
    CString entry;
    entry.Format("%s(*%s)|*%s|", name.GetString(), ext.GetString(), ext.GetString());
    filter += entry;
  }
  return filter;
}

void CRoSystemEnv::GetUsetFilterString(CString* result, int save) const {
  if (result == nullptr) return;
  result->Empty();
  const CString list = NormalizeUserExt(m_userExt, 0);
  if (list.IsEmpty()) return;
  if (!save) {
    result->Format(kUserFilterFormat, list.GetString(), list.GetString());
    return;
  }
  const std::vector<CString> known = SplitPatterns(NormalizeUserExt(m_userExt2, 0));
  std::vector<CString> done;
  for (CString pattern : SplitPatterns(list)) {
    pattern.MakeLower();
    bool listed = false, seen = false;
    for (const CString& k : known) listed = listed || k.CompareNoCase(pattern) == 0;
    for (const CString& d : done) seen = seen || d == pattern;
    if (!listed || seen) continue;
    done.push_back(pattern);
    // The shell's type names do not exist here: every entry takes the user form.
    CString entry;
    entry.Format(kUserFilterFormat, pattern.GetString(), pattern.GetString());
    *result += entry;
  }
}

void CRoSystemEnv::SetDiableConvName(const CStringArray& names) { m_disableConv = ToVector(names); }

void CRoSystemEnv::SetDispOrderConvName(const CStringArray& names) { m_dispOrderConv = ToVector(names); }

bool CRoSystemEnv::operator==(const CRoSystemEnv& o) const {
  auto papersEqual = [&] {
    if (m_paperInfo.size() != o.m_paperInfo.size()) return false;
    return m_paperInfo.empty() ||
           std::memcmp(m_paperInfo.data(), o.m_paperInfo.data(), m_paperInfo.size() * sizeof(tagPaperInfo)) == 0;
  };
  return m_systemFolder == o.m_systemFolder && m_tempFolder == o.m_tempFolder && m_userFolder == o.m_userFolder &&
         m_scriptFolder == o.m_scriptFolder && m_macroFolder == o.m_macroFolder && m_backFolder == o.m_backFolder &&
         m_templateFolder == o.m_templateFolder && m_templateFile == o.m_templateFile &&
         m_textEditor == o.m_textEditor && m_backOption == o.m_backOption && m_fileExclusive == o.m_fileExclusive &&
         m_autoSave == o.m_autoSave && m_autoSaveTime == o.m_autoSaveTime && m_recovery == o.m_recovery &&
         m_recoveryDay == o.m_recoveryDay && m_dataFolder == o.m_dataFolder && m_symbolFolder == o.m_symbolFolder &&
         m_patternFolder == o.m_patternFolder && papersEqual() && m_noteLabels == o.m_noteLabels &&
         m_userExt == o.m_userExt && m_userExt2 == o.m_userExt2 && m_disableConv == o.m_disableConv && m_dispOrderConv == o.m_dispOrderConv &&
         m_dxfParamSet == o.m_dxfParamSet && m_hpglStep == o.m_hpglStep && m_grsPen == o.m_grsPen &&
         m_sxPen == o.m_sxPen && m_mvPen == o.m_mvPen && m_zpwPenColor == o.m_zpwPenColor &&
         m_jwwPenColor == o.m_jwwPenColor && m_convAttr == o.m_convAttr;
}

CRoSystemEnv* roGetSystemEnv() {
  static std::once_flag once;
  static std::unique_ptr<CRoSystemEnv> env;
  std::call_once(once, [] {
    env = std::make_unique<CRoSystemEnv>();
    env->ReadFile(nullptr);
    const CString temp = env->GetTempFolder();
    if (!temp.IsEmpty()) {
      CreateDirectoryA(temp, nullptr);
      roSetTempPath(temp);
    }
  });
  return env.get();
}

void roApplyConverterLists(const CRoSystemEnv& env) {
  CRoFigManager* manager = roPeekFigManager();
  if (manager == nullptr || (env.GetDispOrderConvNames().empty() && env.GetDisableConvNames().empty())) return;
  CRoConvItemCtrl* items = manager->GetConvItemCtrl();
  if (items == nullptr) return;
  CStringArray order, disabled;
  for (const CString& n : env.GetDispOrderConvNames()) order.Add(n);
  for (const CString& n : env.GetDisableConvNames()) disabled.Add(n);
  items->SetDispOrderConvName(order);
  items->SetDisableConvName(disabled);
}

CRoMultiFolder CRoSystemEnv::GetFileFolders() const {
  CRoMultiFolder folders = m_dataFolder;
  folders.Append(m_symbolFolder);
  folders.Append(m_patternFolder);
  return folders;
}
