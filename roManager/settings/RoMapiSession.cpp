#include "RoMapiSession.h"

int CRoMapiSession::Logon(const CString&, const CString&, CWnd*) {
  m_lastError = kMapiFailure;
  return 0;
}

int CRoMapiSession::Send(CRoMapiMessage&, unsigned long) {
  m_lastError = kMapiFailure;
  return 0;
}
