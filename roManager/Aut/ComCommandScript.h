// A script file run against a script command object: the JavaScript engine,
// the object as the engine's named item "Command", and the event sink that
// turns the object's events into calls of the script's global functions
// `Command_<event>` (an event without such a function does nothing).
//
// The engine lives as long as a call into the script runs: a handler may end
// the command (and with it this runner) while it runs.
#pragma once

#include "afx/afxstr.h"
#include "ui/uiwnd.h"

class CComCommandEvent;
class CScriptEngine;

class CComCommandScript {
 public:
  static constexpr const char* kItemName = "Command";

  CComCommandScript();
  ~CComCommandScript();
  CComCommandScript(const CComCommandScript&) = delete;
  CComCommandScript& operator=(const CComCommandScript&) = delete;

  // Makes the engine, names the object and loads the file with its includes;
  // FALSE after an error box (no engine, unreadable file, refused line).
  BOOL Open(CComCommandEvent* pEvent, const char* lpszPath, HWND hParent);
  // Runs the script's global code and connects its handlers; FALSE when a
  // script error was reported or the script was stopped (WasStopped).
  BOOL Run();
  // Whether the last Run was stopped as a script that did not respond.
  BOOL WasStopped() const { return m_bStopped; }
  // Disconnects the handlers and closes the engine; the engine goes when the
  // last running call into the script returns.
  void Close();
  BOOL IsOpen() const { return m_pEngine != nullptr; }
  CScriptEngine* GetEngine() const;

 private:
  class Engine;
  class Sink;
  Engine* m_pEngine = nullptr;
  Sink* m_pSink = nullptr;
  DWORD m_dwCookie = 0;
  CComCommandEvent* m_pEvent = nullptr;  // one reference while open
  BOOL m_bStopped = FALSE;
};
