// Progress and log callback of long kernel operations. The kernel defines the
// interface with defaults that do nothing; applications derive their own and
// pass an instance down (a null pointer means: report nothing).
#pragma once

class CWnd;

class CRoSyncUI {
 public:
  CRoSyncUI() = default;
  CRoSyncUI(const CRoSyncUI&) = default;
  CRoSyncUI& operator=(const CRoSyncUI&) = default;
  virtual ~CRoSyncUI() {}

  // Nonzero when the user has asked to stop the operation.
  virtual int IsAbort() = 0;
  virtual int ShowProgress(const char* text, int range) { return 0; }
  virtual int HideProgress() { return 0; }
  // A negative position advances by one step.
  virtual int StepProgress(int position) { return 0; }
  virtual CWnd* GetParentWindow() { return nullptr; }
  virtual void OutputLog(int kind, const char* text) {}
};
