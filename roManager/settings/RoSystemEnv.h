// The system settings: folders, backups, automatic saving, the folder lists
// of the file dialogs, the paper and unit tables, note labels, user
// extensions and converter options. Stored under the registry key
// "ZID-SystemProperty" and in ".SLF" settings files.
#pragma once

#include <vector>

#include "RoMultiFolder.h"
#include "RoRegistry.h"
#include "RoSettingsTypes.h"
#include "afx/afxstr.h"
#include "base/roDValue.h"

// Bits of the backup options ("BackFileOption").
enum : DWORD { RO_BACK_MAKE = 0x1, RO_BACK_FOLDER = 0x10, RO_BACK_REMOVABLE = 0x20 };

class CRoSystemEnv {
 public:
  static constexpr const char* kOwner = "CRoSystemEnv";
  static constexpr DWORD kVersion = 0x10002;
  static constexpr const char* kFileSection = "QoSystemEnv";

  CRoSystemEnv();
  CRoSystemEnv(const CRoSystemEnv& other) = default;
  CRoSystemEnv& operator=(const CRoSystemEnv& other) = default;
  ~CRoSystemEnv() = default;

  // ---- storage
  // A path loads a ".SLF" file (1; 0 and nothing changed when it is not
  // system settings); no path reads the registry.
  int ReadFile(const char* path);
  // No path writes the registry, else the file; the two flags are not read.
  int WriteFile(const char* path, int = 1, int = 0);
  int Read(const CRoValueStore& store);
  int Write(CRoValueStore& store) const;
  // "software\company\product\ZID-SystemProperty\" then the tail and "\".
  static CString GetRegistryPath(const char* tail = nullptr);

  // ---- settings file and paths
  const char* GetFilePath() const { return m_filePath; }
  void SetFilePath(const char* path) { m_filePath = path != nullptr ? path : ""; }
  // The host module's path with ".ini", or "default.ini" in the current folder.
  static CString GetDefaultFilePath();
  // The path (none: the settings file) without its file name.
  CString GetRootPath(const char* path = nullptr) const;
  // Relative to / full against the folder of the settings file.
  CString CnvIncPath(const char* path) const;
  CString CnvFullPath(const char* path) const;

  // ---- folders (stored with a closing separator)
  const char* GetSystemFolder() const { return m_systemFolder; }
  // The program's folder in the user's data folder ($XDG_DATA_HOME, else
  // ~/.local/share), "Brask/", with a final "/".
  static CString GetUserDataFolder();
  void SetSystemFolder(const char* path) { m_systemFolder = FolderForm(path); }
  const char* GetTempFolder() const { return m_tempFolder; }
  // Made full against the settings file's folder; 0 (nothing changes) when
  // empty or on a removable drive.
  int SetTempFolder(const char* path);
  const char* GetUserFolder() const { return m_userFolder; }
  void SetUserFolder(const char* path) { m_userFolder = FolderForm(path); }
  const char* GetScriptFolder() const { return m_scriptFolder; }
  void SetScriptFolder(const char* path) { m_scriptFolder = FolderForm(path); }
  const char* GetMacroFolder() const { return m_macroFolder; }
  void SetMacroFolder(const char* path) { m_macroFolder = FolderForm(path); }
  const char* GetBackFolder() const { return m_backFolder; }
  void SetBackFolder(const char* path) { m_backFolder = FolderForm(path); }
  const char* GetTemplateFolder() const { return m_templateFolder; }
  void SetTemplateFolder(const char* path);
  const char* GetTemplateFilename() const { return m_templateFile; }
  void SetTemplateFilename(const char* name) { m_templateFile = name != nullptr ? name : ""; }
  const char* GetTextEditorPath() const { return m_textEditor; }
  void SetTextEditorPath(const char* path) { m_textEditor = path != nullptr ? path : ""; }
  // A new temporary file in the temporary folder.
  CString GetTempFilePath(const char* prefix) const;

  // ---- backups, locking, automatic saving
  int IsBackFileMake() const { return (m_backOption & RO_BACK_MAKE) ? 1 : 0; }
  void BackFileMake(int on) { SetBit(m_backOption, RO_BACK_MAKE, on); }
  int IsBackFolderUse() const { return (m_backOption & RO_BACK_FOLDER) ? 1 : 0; }
  void BackFolderUse(int on) { SetBit(m_backOption, RO_BACK_FOLDER, on); }
  int IsRemovable() const { return (m_backOption & RO_BACK_REMOVABLE) ? 1 : 0; }
  void Removable(int on) { SetBit(m_backOption, RO_BACK_REMOVABLE, on); }
  DWORD GetBackFileOption() const { return m_backOption; }
  // The backup path to make before the file is overwritten, or empty.
  CString GetBackFilePath(const char* path) const;
  DWORD m_fileExclusive = 0;  // "FileExclusive"
  DWORD m_autoSave = 0;       // "AutoSave"
  DWORD m_autoSaveTime = 10;  // "AutoSaveTime", minutes
  DWORD m_recovery = 0;       // "Recovery"
  DWORD m_recoveryDay = 7;    // "RecoveryDay"
  int IsFileExclusive() const { return m_fileExclusive != 0; }

  // ---- folder lists and tables
  CRoMultiFolder m_dataFolder, m_symbolFolder, m_patternFolder;
  // The data, symbol and pattern folders in that order, as the file browsers list them.
  CRoMultiFolder GetFileFolders() const;
  std::vector<tagPaperInfo> m_paperInfo;
  // The row of exactly that width and height, or null.
  const tagPaperInfo* GetPaperInfo(const DPoint* size) const;
  // The name of the paper of that size (within the tolerance), or null.
  const char* GetPaperName(const DPoint* size) const;
  // The first row whose factor equals within a relative 0.00001, or null.
  static const tagUnitInfo* GetUnitInfo(double factor);
  static const char* GetUnitName(int unit);
  static int GetUnitCount();
  static const tagUnitInfo* GetUnitAt(int index);

  // ---- notes, extensions, converters
  CString GetNoteLabel(int index) const;
  void SetNoteLabel(int index, const char* text);
  const char* GetUserExt() const { return m_userExt; }
  void SetUserExt(const char* text) { m_userExt = text != nullptr ? text : ""; }
  static CString NormalizeUserExt(const char* text, int strict);
  // The second extension list (extensions offered when saving).
  const char* GetUserExt2() const { return m_userExt2; }
  void SetUserExt2(const char* text) { m_userExt2 = text != nullptr ? text : ""; }
  // "name(*ext)|*ext|" for each document type the maker's applications
  // registered under the classes root.
  static CString GetAppFilterString();
  // The user's extensions as filter entries: with save 0 one entry holding
  // all of them, with 1 one per extension also in the second list.
  void GetUsetFilterString(CString* result, int save) const;
  void SetDiableConvName(const CStringArray& names);
  void SetDispOrderConvName(const CStringArray& names);
  const std::vector<CString>& GetDisableConvNames() const { return m_disableConv; }
  const std::vector<CString>& GetDispOrderConvNames() const { return m_dispOrderConv; }
  DWORD m_dxfParamSet = 0;  // "DxfParamSet"
  double m_hpglStep = 0.025;  // "HpglStep"
  DWORD m_grsPen = 0, m_sxPen = 0, m_mvPen = 0, m_zpwPenColor = 1, m_jwwPenColor = 1, m_convAttr = 0;

  bool operator==(const CRoSystemEnv& other) const;

 private:
  static void SetBit(DWORD& word, DWORD mask, int on) { word = on ? (word | mask) : (word & ~mask); }
  static CString FolderForm(const char* path);
  // Calls v(key, member) for every stored member.
  template <class V>
  void Visit(const V& v);

  CString m_filePath;
  CString m_systemFolder, m_tempFolder, m_userFolder, m_scriptFolder, m_macroFolder, m_backFolder,
      m_templateFolder;
  CString m_templateFile, m_textEditor;
  DWORD m_backOption = 0;
  std::vector<CString> m_noteLabels;
  CString m_userExt, m_userExt2;
  std::vector<CString> m_disableConv, m_dispOrderConv;
};

// The process-wide system settings, created on first use (reads the registry
// and creates the temporary folder).
CRoSystemEnv* roGetSystemEnv();

// Gives the figure manager's converter registry the settings' display order
// and disabled converters; nothing when neither list names one.
void roApplyConverterLists(const CRoSystemEnv& env);

// The company and product under "software\" (the host's names; "Hollex",
// "Dravelin" until the host sets them).
void roSetRegistryProfile(const char* company, const char* product);
CString roGetRegistryRoot();
