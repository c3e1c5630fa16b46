// Messages of a conversion collected without repeats, grouped by name, and
// written to the operation's log in one framed block.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"

class CRoSyncUI;

class CRoConvErrorLog : public CObject {
  DECLARE_DYNCREATE(CRoConvErrorLog)

 public:
  CRoConvErrorLog();
  ~CRoConvErrorLog() override;
  CRoConvErrorLog(const CRoConvErrorLog&) = delete;
  CRoConvErrorLog& operator=(const CRoConvErrorLog&) = delete;

  virtual void RemoveAll();
  // 1 when the group existed.
  virtual int RemoveGrp(const char* group);
  // Returns the previous setting.
  virtual int EnableOutputLog(int on);
  // Index of the text in its group, or -1 while output is disabled.
  virtual int SetLog(const char* group, const char* text);
  virtual void OutputLog(CRoSyncUI* sync);

 private:
  int m_output = 0;
  CMapStringToOb m_groups{10};  // name -> CStringArray* (owned)
};
