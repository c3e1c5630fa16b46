#include "automation/AutRoUserLog.h"

#include <algorithm>
#include <cstring>

#include "win/codepage.h"

using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

constexpr LONG kNoTable = -999;

BSTR Text(const char* s) { return brask::BstrFromMultiByte(s); }

// At most 31 bytes of the text, without a lead byte left behind by the cut.
void CopyUserName(char (&field)[32], const char* text) {
  std::memset(field, 0, sizeof field);
  if (text == nullptr) return;
  size_t n = strnlen(text, 32);
  if (n > 31) {
    n = 31;
    size_t i = 0;
    while (i < n) i += IsDBCSLeadByteEx(932, BYTE(text[i])) ? 2 : 1;
    if (i > n) n -= 1;
  }
  std::memcpy(field, text, n);
}

}  // namespace

// CAutRoUserLog

IMPLEMENT_DYNCREATE(CAutRoUserLog, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoUserLog, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Comment", GetComment, SetComment, VT_BSTR)
  DISP_PROPERTY("UserName", GetUserName, SetUserName, VT_BSTR)
  DISP_FUNCTION("GetDateString", mGetDateString, VT_BSTR, VTS(VT_BOOL, VT_BOOL))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoUserLog::CAutRoUserLog() { EnableAutomation(); }
CAutRoUserLog::CAutRoUserLog(std::unique_ptr<CRoUserLog> pEntry) : m_entry(std::move(pEntry)) { EnableAutomation(); }
CAutRoUserLog::CAutRoUserLog(CRoUserLog* pEntry, CAutRoUserLogCtrl* pOwner) : m_entry(pEntry, pOwner) {
  EnableAutomation();
}
CAutRoUserLog::~CAutRoUserLog() { CAutRoCollection::Remove(this); }

CRoUserLog* CAutRoUserLog::pGetData() { return m_entry.Get(); }

BSTR CAutRoUserLog::GetTypeName() { return brask::aut::TypeName("AutRoUserLog"); }

BSTR CAutRoUserLog::GetComment() {
  CRoUserLog* e = pGetData();
  return Text(e != nullptr ? e->GetComment().GetString() : "");
}
void CAutRoUserLog::SetComment(const char* text) {
  if (CRoUserLog* e = pGetData()) e->SetComment(text != nullptr ? text : "");
}

BSTR CAutRoUserLog::GetUserName() {
  CRoUserLog* e = pGetData();
  if (e == nullptr) return Text("");
  FileAccessLog log{};
  e->GetAccessLog(&log);
  log.user[sizeof log.user - 1] = '\0';
  return Text(log.user);
}
void CAutRoUserLog::SetUserName(const char* text) {
  CRoUserLog* e = pGetData();
  if (e == nullptr) return;
  FileAccessLog log{};
  e->GetAccessLog(&log);
  CopyUserName(log.user, text);
  e->SetAccessLog(&log);
}

BSTR CAutRoUserLog::mGetDateString(BOOL bDate, BOOL bTime) {
  CRoUserLog* e = pGetData();
  if (e == nullptr) return Text("");
  try {
    return Text(e->GetDateString(bDate, bTime).GetString());
  } catch (CException* ex) {  // a stored time out of range
    ex->Delete();
    return Text("");
  }
}

// CAutRoUserLogCtrl

IMPLEMENT_DYNCREATE(CAutRoUserLogCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoUserLogCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("Apply", mApply, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION("DeleteAt", mDeleteAt, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH))
  DISP_METHOD("CreateNewItem", mCreateNewItem, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoUserLogCtrl::CAutRoUserLogCtrl() { EnableAutomation(); }
CAutRoUserLogCtrl::CAutRoUserLogCtrl(CRoFig* pFig, CCmdTarget* pOwner) : m_fig(pFig, pOwner) {
  EnableAutomation();
  if (CRoUserLogCtrl* table = m_fig.Get(&CRoFig::GetUserLogCtrl))
    m_pCopy = std::make_unique<CRoUserLogCtrl>(*table);
}
CAutRoUserLogCtrl::~CAutRoUserLogCtrl() { CAutRoCollection::Remove(this); }

bool CAutRoUserLogCtrl::Holds(const CRoUserLog* pEntry) const {
  if (!m_pCopy || pEntry == nullptr) return false;
  for (int i = 0; i < m_pCopy->GetCount(); ++i)
    if (m_pCopy->GetAt(i) == pEntry) return true;
  return false;
}

BSTR CAutRoUserLogCtrl::GetTypeName() { return brask::aut::TypeName("AutRoUserLogCtrl"); }

LONG CAutRoUserLogCtrl::GetCount() { return m_pCopy ? LONG(m_pCopy->GetCount()) : kNoTable; }

IDispatch* CAutRoUserLogCtrl::mGetAt(LONG nIndex) {
  if (!m_pCopy || nIndex < 0 || nIndex >= m_pCopy->GetCount()) return nullptr;
  CRoUserLog* e = m_pCopy->GetAt(int(nIndex));
  if (e == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoUserLog>(e, this));
}

BOOL CAutRoUserLogCtrl::mApply(BOOL bUndoRec) {
  CRoUserLogCtrl* target = m_fig.Get(&CRoFig::GetUserLogCtrl);
  if (!m_pCopy || target == nullptr) return FALSE;
  if (bUndoRec)
    target->Update(*m_pCopy);
  else
    target->Copy(*m_pCopy);
  return TRUE;
}

BOOL CAutRoUserLogCtrl::mDeleteAt(LONG nIndex) {
  if (!m_pCopy || nIndex >= m_pCopy->GetCount()) return FALSE;
  m_pCopy->Remove(nIndex < 0 ? -1 : int(nIndex));
  return TRUE;
}

LONG CAutRoUserLogCtrl::mAdd(IDispatch* dspUserLog) {
  if (!m_pCopy) return kNoTable;
  CAutRoUserLog* item = brask::aut::Arg<CAutRoUserLog>(dspUserLog);
  if (item == nullptr) return -1;
  const CRoUserLog* e = item->pGetData();
  if (e == nullptr) return -9;
  return LONG(m_pCopy->Add(*e));
}

IDispatch* CAutRoUserLogCtrl::mCreateNewItem() {
  std::unique_ptr<CRoUserLog> entry;
  try {
    entry = std::make_unique<CRoUserLog>();
  } catch (const std::bad_alloc&) {
    brask::aut::Throw503();
  }
  return HandOutOr503(TryNew<CAutRoUserLog>(std::move(entry)));
}
