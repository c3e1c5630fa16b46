#include "base/RoTimePrint.h"

#include <cstdio>
#include <cstring>

#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoTimePrint, CObject)

CRoTimePrint::CRoTimePrint() { Construct(); }

CRoTimePrint::CRoTimePrint(const char* lpszLabel) {
  Construct();
  SetLabel(lpszLabel);
}

CRoTimePrint::~CRoTimePrint() {
  if (!m_bStop) CRoTimePrint::Output(GetTickCount() - m_dwTickStart);
}

void CRoTimePrint::Construct() {
  m_bStop = 0;
  m_dwTickStart = GetTickCount();
  m_dwTickPartway = m_dwTickStart;
}

void CRoTimePrint::Output(unsigned long dwMilliseconds) const {
  char line[64];
  std::snprintf(line, sizeof line, " %.3lf sec\n", static_cast<double>(static_cast<DWORD>(dwMilliseconds)) / 1000.0);
  CString text = m_strLabel;
  text += line;
  OutputDebugStringA(text);
}

void CRoTimePrint::SetTickPartway() { m_dwTickPartway = GetTickCount(); }

void CRoTimePrint::OutputStart() const {
  if (!m_bStop) Output(GetTickCount() - m_dwTickStart);
}

void CRoTimePrint::OutputPartway() const {
  if (!m_bStop) Output(GetTickCount() - m_dwTickPartway);
}

CString roGroupThousands(int64_t value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  CString out;
  const char* p = digits;
  if (*p == '-') out += *p++;
  const int n = static_cast<int>(std::strlen(p));
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += p[i];
  }
  return out;
}

CRoTimePrintEx::CRoTimePrintEx() { Construct(); }

CRoTimePrintEx::CRoTimePrintEx(const char* lpszLabel) {
  Construct();
  SetLabel(lpszLabel);
}

CRoTimePrintEx::~CRoTimePrintEx() {
  if (!m_strLabel.IsEmpty() && !m_bStop) Output(nullptr, 0);
}

void CRoTimePrintEx::Construct() {
  m_bStop = 0;
  LARGE_INTEGER f, c;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0 && QueryPerformanceCounter(&c)) {
    m_nCounter = 1;
    m_llFrequency = f.QuadPart;
    m_llStart = c.QuadPart;
  } else {
    m_nCounter = -1;
  }
}

void CRoTimePrintEx::ResetStartTime() {
  LARGE_INTEGER c;
  if (m_nCounter == 1 && QueryPerformanceCounter(&c)) m_llStart = c.QuadPart;
}

int64_t CRoTimePrintEx::GetElapsedTick() const {
  LARGE_INTEGER c;
  if (m_nCounter != 1 || !QueryPerformanceCounter(&c)) return 0;
  return c.QuadPart;
}

int64_t CRoTimePrintEx::GetElapsedTime() const {
  if (m_nCounter != 1) return 0;
  return static_cast<int64_t>(static_cast<long double>(GetElapsedTick() - m_llStart) / m_llFrequency * 1e6L);
}

void CRoTimePrintEx::Output(const char* lpszLabel, int64_t llCount) const {
  if (m_nCounter != 1) return;
  if (llCount == 0) llCount = GetElapsedTick();
  const int64_t micro = static_cast<int64_t>(static_cast<long double>(llCount - m_llStart) / m_llFrequency * 1e6L);
  char line[64];
  std::snprintf(line, sizeof line, "%15s us ", static_cast<const char*>(roGroupThousands(micro)));
  CString text = line;
  text += lpszLabel != nullptr ? CString(lpszLabel) : m_strLabel;
  text += "\n";
  OutputDebugStringA(text);
}
