// Progress and log callback of long kernel operations. The kernel defines the
// interface with defaults that do nothing; applications derive their own.
// Seam: written ahead of the figure subsystem for the point-array ordering,
// which asks IsAbort; the figure subsystem's own issue owns this interface.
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
