// A call from a client in another process that runs now. While one runs on
// the user-interface thread, a box that would wait for a user who is not
// there is not shown: its text is kept, and the call answers it as its error.
#pragma once

#include <string>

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
  CClientCall* m_outer;
  std::string m_text;
  bool m_diverted = false;
};

// Called as the outermost client call on a thread begins and as it ends;
// null for none.
void SetClientCallObserver(void (*onBegin)(), void (*onEnd)());

// The innermost client call running on this thread; null when none.
CClientCall* CurrentClientCall();
// Keeps text (the first one only) as the innermost call's error; false without a call.
bool DivertToClientCall(const char* text);

}  // namespace brask
