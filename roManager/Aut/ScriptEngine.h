// The script host: runs JavaScript (QJSEngine) against automation objects.
//
// A host derives from CScriptEngine, names its objects with AddNamedItem and
// answers them in OnGetItemInfo; the script sees each named item as a global
// of that name over the object's IDispatch:
// - members are resolved by name through GetIDsOfNames (the object decides
//   about case); a name the object does not know reads as undefined, writes
//   to it are ignored;
// - `obj.Name` is a property get; a member that answers a property get with
//   DISP_E_MEMBERNOTFOUND or DISP_E_BADPARAMCOUNT is a method, and
//   `obj.Name(a, b)` invokes it (method or parameterised property get);
// - `obj.Name = v` is a property put; a parameterised put is written
//   `obj.$put("Name", index..., value)`;
// - `for (const x of obj)` iterates the object's `_NewEnum` enumerator;
// - values cross as numbers, booleans, strings (BSTR), null (VT_NULL),
//   undefined (VT_EMPTY, also for anything that has no automation form),
//   arrays (one-dimensional safe arrays of VARIANTs, lower bound 0) and
//   objects (VT_DISPATCH). Scripts never see addresses.
// Events of a named item reach global functions named `<item>_<event>`: the
// item's event sink calls them through GetScriptDispatch and InvokeEvent.
//
// Script files are multibyte text (code page 932) with "!include" lines and
// "==B" lines of Base64 text; AddScriptText joins them into one script text
// and keeps, per loaded file, which script-text lines came from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/afxstr.h"
#include "ole/oleauto.h"
#include "afx/afxexcept.h"
#include "ole/oledisp.h"
#include "ole/oletypelib.h"
#include "ui/uiwnd.h"

// The script language the host asks for: JavaScript (the JScript class id).
extern const CLSID CLSID_JScript;

// Item flags and states as the Active Scripting interfaces number them.
enum : DWORD {
  SCRIPTITEM_ISVISIBLE = 0x2,
  SCRIPTITEM_ISSOURCE = 0x4,
  SCRIPTITEM_GLOBALMEMBERS = 0x8,
};
enum : DWORD { SCRIPTINFO_IUNKNOWN = 0x1, SCRIPTINFO_ITYPEINFO = 0x2 };
enum : DWORD { SCRIPTTEXT_ISEXPRESSION = 0x20, SCRIPTTEXT_ISVISIBLE = 0x2 };
enum SCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5,
};

#ifndef DISP_E_BADPARAMCOUNT
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#endif
#ifndef DISP_E_EXCEPTION
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#endif
#ifndef DISPID_PROPERTYPUT
#define DISPID_PROPERTYPUT (-3)
#endif
#ifndef DISP_E_UNKNOWNNAME
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#endif

// A script error as the engine reports it: the line counts script-text lines
// from 0; texts are code page 932.
struct CScriptError {
  int line = 0;
  int column = 0;
  CString sourceLine;
  CString description;
};

class CScriptEngineJs;

// A host made with new lives by its references (ExternalAddRef and
// ExternalRelease); the last release deletes it.
class CScriptEngine : public CCmdTarget {
  DECLARE_DYNAMIC(CScriptEngine)
  DECLARE_DISPATCH_MAP()

 public:
  // One loaded file: its lines are [firstLine, endLine) of the script text.
  struct SourceFile {
    CString fileName;
    int firstLine = 0;
    int endLine = 0;
    int depth = 0;
  };
  // Longest line of a script file, in bytes (line feed not counted), and the
  // longest include line and encoded part.
  static constexpr int kMaxLine = 4095;
  static constexpr int kMaxIncludeLine = 263;
  static constexpr int kMaxEncoded = 1535;
  // Deepest chain of included files.
  static constexpr int kMaxIncludeDepth = 32;

  virtual ~CScriptEngine();
  CScriptEngine(const CScriptEngine&) = delete;
  CScriptEngine& operator=(const CScriptEngine&) = delete;

  // 1 when the language's engine was made, else 0 after an OK box.
  long Create(REFCLSID clsid);
  BOOL IsCreated() const;
  void ReleaseEngine();

  // The item's object is asked for through OnGetItemInfo (SCRIPTINFO_IUNKNOWN)
  // and must answer IDispatch; E_NOINTERFACE without an engine.
  HRESULT AddNamedItem(LPCOLESTR name, DWORD flags);
  // The registered library of that id and version (LoadRegTypeLib): its
  // error when there is none. Its types are interfaces and classes, which
  // give JavaScript no names. E_NOINTERFACE without an engine.
  HRESULT AddTypeLib(REFGUID libId, DWORD major, DWORD minor, DWORD flags);
  // Code is kept until Run, or evaluated at once while connected or when it
  // is an expression (SCRIPTTEXT_ISEXPRESSION, its value in pvarResult).
  // startLine is the script-text line of the code's first line.
  HRESULT ParseScriptText(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                          DWORD sourceContext, ULONG startLine, DWORD flags, VARIANT* pvarResult,
                          EXCEPINFO* pexcepinfo);
  // Runs the code parsed so far and connects events: 0, or E_FAIL after a
  // script error; E_NOINTERFACE without an engine.
  HRESULT Run();
  HRESULT Connect() { return Run(); }
  HRESULT Pause();
  HRESULT Disconnect() { return Pause(); }
  HRESULT Close();
  SCRIPTSTATE GetScriptState() const;
  // The script's globals as a dispatch object (the caller owns the reference);
  // null without an engine. Its members are the script's global names.
  IDispatch* GetScriptDispatch(LPCOLESTR itemName);

  void SetCurrentPath(const char* path) { m_strCurrentPath = path != nullptr ? path : ""; }
  const char* GetCurrentPath() const { return m_strCurrentPath; }
  // The script-text line after the last line added, or -1.
  int AddScriptText(const char* fileName, const char* text, int firstLine, int depth, int* encodedLines);
  // The script text, or null while it is empty.
  const char* GetScriptText() const;
  // The index of the source-file record of that line, or -1; name (at least
  // 260 bytes), the line in that file and the line in the host's file.
  int GetScriptTextLine(int line, char* fileName, int* fileLine, int* hostLine) const;
  const std::vector<SourceFile>& GetSourceFiles() const { return m_sourceFiles; }

  // Calls pDispatch's member with DISPATCH_METHOD; args are the positional
  // arguments in the dispatch convention's order, the last argument first.
  static HRESULT InvokeEvent(IDispatch* pDispatch, DISPID dispid, VARIANT* args, int count);
  // The type information of an interface and of a class from a library:
  // *ppTypeLib when given, else the registered library by id, version and
  // locale, else the one registered under the file name (code page 932).
  // The interface's goes to an empty *ppTypeInfo, the class's to an empty
  // *ppClassInfo; with bDispatchSide a dual interface asked for as the class
  // gives its dispatch side. Index 0 only (DISP_E_BADINDEX); the last result.
  static HRESULT LoadTypeInfo(LPCSTR lpszFileName, UINT nIndex, WORD wMajor, WORD wMinor, LCID lcid, REFGUID libId,
                              REFIID iid, REFCLSID clsid, BOOL bDispatchSide, ITypeLib** ppTypeLib,
                              ITypeInfo** ppTypeInfo, ITypeInfo** ppClassInfo);

  BOOL IsEnableModeless() const { return m_bEnableModeless; }
  BOOL m_bDebugging = FALSE;      // no debugger joins a JavaScript engine
  BOOL m_bBreakAtStart = FALSE;

  // ---- what the host overrides
  virtual HRESULT OnGetLCID(LCID* plcid);
  virtual HRESULT OnGetItemInfo(LPCOLESTR name, DWORD returnMask, IUnknown** ppunk, void** ppTypeInfo);
  virtual const OLECHAR* OnGetDocVersionString();
  virtual void OnScriptTerminate(const VARIANT* result, const EXCEPINFO* excepinfo);
  virtual void OnStateChange(SCRIPTSTATE state);
  virtual void OnScriptError(const CScriptError* error);
  // The script has run the user's limit without the program getting back to
  // its event loop: TRUE stops it. A user present is asked; else TRUE.
  virtual BOOL OnScriptNotResponding();
  virtual void OnEnterScript();
  virtual void OnLeaveScript();
  virtual HRESULT OnGetWindow(HWND* phwnd);
  virtual HRESULT OnEnableModeless(BOOL enable);
  virtual HWND GetParentWindow() { return m_hParentWnd; }
  virtual void SetParentWindow(HWND hwnd) { m_hParentWnd = hwnd; }
  virtual HRESULT SetupDebugger(const char* scriptText);
  virtual HRESULT SetupStartupBreak();
  virtual HRESULT CreateDebugger();
  virtual HRESULT SetDebugDocumentHost();

 protected:
  CScriptEngine();
  explicit CScriptEngine(REFCLSID clsid);

  HRESULT m_hrRun = 0;

 private:
  friend class CScriptEngineJs;
  int AddScriptTextImpl(const char* fileName, const char* text, int firstLine, int depth, int* encodedLines,
                        std::vector<CString>& chain);
  void ShowFileError(const char* fileName, int line);
  // The line, counted in the record's own file (without its includes' lines).
  int LineInOwnFile(size_t record, int line) const;

  std::unique_ptr<CScriptEngineJs> m_pEngine;
  BOOL m_bEnableModeless = TRUE;
  HWND m_hParentWnd = nullptr;
  CString m_strCurrentPath;
  std::vector<SourceFile> m_sourceFiles;
  CString m_strScriptText;
};
