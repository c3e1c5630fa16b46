// A call from a client in another process that runs now. While one runs on
// the user-interface thread, a box that would wait for a user who is not
// there is not shown: its text is kept, and the call answers it as its error.
#pragma once

#include <string>

#include "win/wintypes.h"

// The program is busy (a modal loop runs): an outside client's call that
// would change state is refused with this scode and does not run.
#define RPC_E_SERVERCALL_RETRYLATER ((HRESULT)0x8001010AL)

namespace brask {

class CClientCall {
 public:
  CClientCall();
  ~CClientCall();
  CClientCall(const CClientCall&) = delete;
  CClientCall& operator=(const CClientCall&) = delete;

  // Whether a box was turned away while the call ran.
  bool Diverted() const { return m_diverted; }
  // The text of the first box turned away (code page 932).
  const std::string& DivertedText() const { return m_text; }

 private:
  friend bool DivertToClientCall(const char* text);
  friend const char* ClientCallRefusal(bool changesState);

// Tells whether outside clients' calls wait their turn now: while a load's or
// a save's progress window runs (and no dialog is open over it), a call that
// arrives is kept and run once it ends. Installed by the window system's
// layer; null uninstalls (never waits).
void SetWaitProbe(bool (*probe)());
bool ClientCallsWait();
  CClientCall* m_outer;
  std::string m_text;
  bool m_diverted = false;
  bool m_admitted = false;
};

// Called as the outermost client call on a thread begins and as it ends;
// null for none.
void SetClientCallObserver(void (*onBegin)(), void (*onEnd)());

// The innermost client call running on this thread; null when none.
CClientCall* CurrentClientCall();
// Keeps text (the first one only) as the innermost call's error; false without a call.
bool DivertToClientCall(const char* text);

// Tells whether the program is busy for outside clients: null when it is
// not, else the text (code page 932) a refused call answers. Installed by
// the window system's layer; null uninstalls (never busy).
void SetBusyProbe(const char* (*probe)());
// Asked by the dispatch as a member is about to run. The first member of
// the innermost client call decides for the whole call: when it would change
// state (a method or a property put) while the probe says busy, the answer
// is the refusal text and the call must not run; null otherwise, and for
// members that run inside a call already admitted or outside any call.
const char* ClientCallRefusal(bool changesState);

// Tells whether outside clients' calls wait their turn now: while a load's or
// a save's progress window runs (and no dialog is open over it), a call that
// arrives is kept and run once it ends. Installed by the window system's
// layer; null uninstalls (never waits).
void SetWaitProbe(bool (*probe)());
bool ClientCallsWait();

}  // namespace brask
