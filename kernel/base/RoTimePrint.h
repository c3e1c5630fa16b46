// Stopwatches for slow operations: the time from construction is written to
// the debugger output when the object ends (unless stopped). CRoTimePrint
// counts milliseconds of the tick count, CRoTimePrintEx microseconds of the
// performance counter.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoTimePrint : public CObject {
  DECLARE_DYNCREATE(CRoTimePrint)

 public:
  CRoTimePrint();
  explicit CRoTimePrint(const char* lpszLabel);
  ~CRoTimePrint() override;
  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Writes "<label> <seconds> sec" with three decimals.
  virtual void Output(unsigned long dwMilliseconds) const;

  void SetLabel(const char* lpszLabel) { m_strLabel = lpszLabel ? lpszLabel : ""; }
  void SetStop(int bStop) { m_bStop = bStop; }
  void SetTickPartway();
  DWORD GetTickStart() const { return m_dwTickStart; }
  DWORD GetTickPartway() const { return m_dwTickPartway; }
  void OutputStart() const;
  void OutputPartway() const;

 private:
  void Construct();

  DWORD m_dwTickStart = 0;
  DWORD m_dwTickPartway = 0;
  CString m_strLabel;
  int m_bStop = 0;
};

class CRoTimePrintEx : public CObject {
 public:
  CRoTimePrintEx();
  explicit CRoTimePrintEx(const char* lpszLabel);
  ~CRoTimePrintEx() override;

  void SetLabel(const char* lpszLabel) { m_strLabel = lpszLabel ? lpszLabel : ""; }
  void SetStop(int bStop) { m_bStop = bStop; }
  void ResetStartTime();
  // The current performance count; 0 without a counter.
  int64_t GetElapsedTick() const;
  // Microseconds since the start; 0 without a counter.
  int64_t GetElapsedTime() const;
  // Writes the microseconds from the start to count (0: now), grouped by three
  // digits and right-aligned in 15 characters, then the unit and the label
  // (null: the object's own).
  void Output(const char* lpszLabel, int64_t llCount) const;

 private:
  void Construct();

  int m_nCounter = -1;  // 1 when the performance counter works
  int64_t m_llFrequency = 0;
  int64_t m_llStart = 0;
  CString m_strLabel;
  int m_bStop = 0;
};

// 1234567 as "1,234,567" (a minus sign stays in front).
CString roGroupThousands(int64_t value);
