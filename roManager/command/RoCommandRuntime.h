// Registration records: one static object per command class, command group
// and plug-in class of a library. Their constructors add them to the command
// manager's lists while the library loads; the loader binds them to the
// library's module, resources and application.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoLocalResource.h"
#include "ui/uiframe.h"

class CRoApp;
class CRoGroup;
class CRoCommandRuntime;

typedef void (*RO_UPDATEUI_CALLBACK)(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
typedef void (*RO_HELP_CALLBACK)(CRoCommandRuntime* pRuntime);

// Command attribute bits.
#define ROCMD_MENU1 0x1u
#define ROCMD_MENU2 0x2u
#define ROCMD_MENU3 0x4u
#define ROCMD_SEPARATOR1 0x10u
#define ROCMD_SEPARATOR2 0x20u
#define ROCMD_KEEPAWAKE 0x100u
#define ROCMD_HIDDEN 0x200u
// Group flag of a favourites group.
#define ROGROUP_FAVORITE 0x400u

// The id every command server registers with.
#define ROCMD_SERVER_ID 45000

class CRoCommandRuntime : public CObject {
  DECLARE_DYNAMIC(CRoCommandRuntime)
 public:
  // Registers nothing.
  CRoCommandRuntime();
  CRoCommandRuntime(CRuntimeClass* pCommandClass, LPCSTR lpszGroup, int nID, int nLevel, UINT nAttrib, int nResID,
                    DWORD dwAccel, DWORD dwVersion, RO_UPDATEUI_CALLBACK pfnUpdate, RO_HELP_CALLBACK pfnHelp);
  // The command's text given directly (resource id -1).
  CRoCommandRuntime(CRuntimeClass* pCommandClass, LPCSTR lpszGroup, int nID, int nLevel, UINT nAttrib,
                    LPCSTR lpszText, DWORD dwAccel, DWORD dwVersion, RO_UPDATEUI_CALLBACK pfnUpdate,
                    RO_HELP_CALLBACK pfnHelp);
  ~CRoCommandRuntime() override;
  CRoCommandRuntime(const CRoCommandRuntime&) = delete;
  CRoCommandRuntime& operator=(const CRoCommandRuntime&) = delete;

  int GetMenuID() const { return m_nID; }
  int GetMenuLevel() const { return m_nLevel; }
  UINT GetAttrib() const { return m_nAttrib; }
  HINSTANCE GetInstance() const { return m_hModule; }
  HINSTANCE GetResourceHandle() const { return m_hResource ? m_hResource : m_hModule; }
  int GetResID() const { return m_nResID; }
  DWORD GetVersion() const { return m_dwVersion; }
  UINT GetLaunchCount() const { return m_nLaunchCount; }
  DWORD GetAccel() const { return m_dwAccel; }
  CRuntimeClass* GetCommandRuntime() const { return m_pCommandClass; }
  CRuntimeClass* GetProjRuntime() const { return m_pProjClass; }
  // The command class's name; null without class.
  LPCSTR GetClassNameA() const { return m_pCommandClass ? m_pCommandClass->m_lpszClassName : nullptr; }
  CRoApp* GetApp() const { return m_pApp; }
  BOOL IsEnable() const { return m_bEnable; }
  CRoGroup* GetGroup() const;
  LPCSTR GetGroupName() const { return m_lpszGroup; }

  // Line n of the command's string (2 reads as 1): 0 the menu path, 1 the name; empty past the last line.
  LPCSTR GetString(UINT nIndex);
  // The text of the command's menu item: its name, else the only line of a single-line string.
  LPCSTR GetMenuText();

  void OnUpdateUI(CCmdUI* pCmdUI);
  void OnHelp();
  // The command's image, owned by the caller: null when the resource id is not
  // positive; a copy of the run-time bitmap when one is set; else the bitmap
  // resource of the resource id.
  HBITMAP GetBitmap();

  // Image given at run time; deleted with the record.
  HBITMAP m_hBitmap = nullptr;

 protected:
  friend class CRoCommandManager;

  CRoApp* m_pApp = nullptr;
  LPCSTR m_lpszGroup = nullptr;
  int m_nID = 0;
  int m_nLevel = 0;
  UINT m_nAttrib = 0;
  HINSTANCE m_hModule = nullptr;
  HINSTANCE m_hResource = nullptr;
  int m_nResID = -1;
  DWORD m_dwVersion = 0;
  UINT m_nLaunchCount = 0;
  DWORD m_dwAccel = 0;
  CRuntimeClass* m_pCommandClass = nullptr;
  CRuntimeClass* m_pProjClass = nullptr;
  CString m_strText;
  RO_UPDATEUI_CALLBACK m_pfnUpdate = nullptr;
  RO_HELP_CALLBACK m_pfnHelp = nullptr;
  BOOL m_bEnable = TRUE;
  CString m_strBuffer;
};

class CRoGroup : public CObject {
  DECLARE_DYNAMIC(CRoGroup)
 public:
  // Registers nothing.
  CRoGroup();
  CRoGroup(LPCSTR lpszName, int nResID, UINT nFlags, LPCSTR lpszParent);
  CRoGroup(LPCSTR lpszName, LPCSTR lpszText, UINT nFlags, LPCSTR lpszParent);
  ~CRoGroup() override;
  CRoGroup(const CRoGroup&) = delete;
  CRoGroup& operator=(const CRoGroup&) = delete;

  LPCSTR GetName() const { return m_lpszName; }
  LPCSTR GetParentName() const { return m_lpszParent; }
  UINT GetAttrib() const { return m_nFlags; }
  int GetResID() const { return m_nResID; }
  HINSTANCE GetInstance() const { return m_hModule; }
  HINSTANCE GetResourceHandle() const { return m_hResource ? m_hResource : m_hModule; }
  CRoApp* GetApp() const { return m_pApp; }
  // The group of the same application named like the parent name; null for a top-level group.
  CRoGroup* GetParent() const;
  // Line 0, or the second line for any other index.
  LPCSTR GetString(UINT nIndex);
  // The group's bitmap resource (the caller owns it); null when the resource id is not positive.
  HBITMAP GetBitmap();

 protected:
  friend class CRoCommandManager;

  CRoApp* m_pApp = nullptr;
  LPCSTR m_lpszName = nullptr;
  LPCSTR m_lpszParent = nullptr;
  HINSTANCE m_hModule = nullptr;
  HINSTANCE m_hResource = nullptr;
  int m_nResID = -1;
  UINT m_nFlags = 0;
  CString m_strText;
  CString m_strBuffer;
};

class CRoPluginRuntime : public CObject {
 public:
  CRoPluginRuntime(CRuntimeClass* pClass, DWORD dwAttrib, int nResID, int nOrder);
  CRoPluginRuntime(const CRoPluginRuntime&) = delete;
  CRoPluginRuntime& operator=(const CRoPluginRuntime&) = delete;

  CRuntimeClass* GetRuntime() const { return m_pClass; }
  LPCSTR GetClassNameA() const { return m_pClass ? m_pClass->m_lpszClassName : nullptr; }
  DWORD GetAttrib() const { return m_dwAttrib; }
  int GetResID() const { return m_nResID; }
  int GetOrder() const { return m_nOrder; }
  HINSTANCE GetInstance() const { return m_hModule; }
  void SetInstance(HINSTANCE hModule) { m_hModule = hModule; }
  HINSTANCE GetResourceHandle() const { return m_hResource ? m_hResource : m_hModule; }
  void SetResourceHandle(HINSTANCE hResource) { m_hResource = hResource; }
  // A new object of the class, made while the plug-in's resources are current; null without class.
  CObject* CreateObject();

  static CString m_strPluginFolder;
  static LPCSTR GetPluginFolder() { return m_strPluginFolder; }

 protected:
  HINSTANCE m_hModule = nullptr;
  HINSTANCE m_hResource = nullptr;
  int m_nResID = 0;
  int m_nOrder = 0;
  DWORD m_dwAttrib = 0;
  CRuntimeClass* m_pClass = nullptr;
};

// Makes a plug-in's resources current while it exists.
class CRoPluginResource : public CRoLocalResource {
 public:
  explicit CRoPluginResource(CRoPluginRuntime* pRuntime);
  CRoPluginResource(const CRoPluginResource& other);
  CRoPluginResource& operator=(const CRoPluginResource& other);
};

// A copy of a bitmap; the caller owns it. Null for none.
HBITMAP roCommandCopyBitmap(HBITMAP hBitmap);
// The bitmap resource of that id from the resource handle, else the module; null when neither has it.
HBITMAP roCommandLoadBitmap(HINSTANCE hResource, HINSTANCE hModule, int nResID, UINT fuLoad);
