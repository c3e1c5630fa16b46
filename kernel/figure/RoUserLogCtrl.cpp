#include "figure/RoUserLogCtrl.h"

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFigUndoRec.h"

IMPLEMENT_SERIAL(CRoUserLogCtrl, CRoFigEntity, 1)

namespace RoUserLogCtrl_detail {

const char kTag[] = "@UserLogCtrl@";
constexpr DWORD kVersion = 1;
const char kClassName[] = "CRoUserLogCtrl";
// Smallest stored entry: tag (1 + 9), version, empty comment (1), access log, reserved.
constexpr ULONGLONG kMinEntryBytes = 10 + 4 + 1 + sizeof(FileAccessLog) + 16;

}  // namespace RoUserLogCtrl_detail

CRoUserLogCtrl::CRoUserLogCtrl() { m_aLog.m_bAutoDelete = 1; }

CRoUserLogCtrl::CRoUserLogCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { m_aLog.m_bAutoDelete = 1; }

CRoUserLogCtrl::CRoUserLogCtrl(const CRoUserLogCtrl& other) : CRoFigEntity() {
  m_aLog.m_bAutoDelete = 1;
  Copy(other);
}

CRoUserLogCtrl& CRoUserLogCtrl::operator=(const CRoUserLogCtrl& other) {
  Copy(other);
  return *this;
}

CRoUserLogCtrl::~CRoUserLogCtrl() { m_aLog.RemoveAll(); }

int CRoUserLogCtrl::Copy(const CRoUserLogCtrl& other) {
  if (&other == this) return 1;
  m_aLog.RemoveAll();
  for (int i = 0; i < other.GetCount(); ++i)
    if (const CRoUserLog* src = other.m_aLog.GetAt(i)) Add(*src);
  m_pFig = other.m_pFig;
  return 1;
}

int CRoUserLogCtrl::Update(const CRoUserLogCtrl& other) {
  roFigTablePutUndoTable(this, other);
  return Copy(other);
}

int CRoUserLogCtrl::Add(const CRoUserLog& entry) {
  CRoUserLog* copy = new CRoUserLog(entry);
  m_aLog.m_mapKey.SetAt(0, copy);
  return static_cast<int>(m_aLog.Add(copy));
}

int CRoUserLogCtrl::Remove(int index) {
  if (index >= GetCount()) return 0;
  if (index < 0)
    m_aLog.RemoveAll();
  else
    m_aLog.RemoveAt(index);
  return 1;
}

CRoUserLog* CRoUserLogCtrl::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_aLog.GetAt(index);
}

CRoUserLog* CRoUserLogCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_aLog.GetAt(index);
}

int CRoUserLogCtrl::PutUndoRec(int kind, const CRoUserLog* entry, int index) {
  return roFigTablePutUndo(this, kind, entry, index);
}

int CRoUserLogCtrl::PutUndoRecAdd(int index) {
  const CRoUserLog* entry = GetAt(index);
  if (entry == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_ADD, entry, index);
}

int CRoUserLogCtrl::PutUndoRecRemove(int index) {
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (!PutUndoRecRemove(i)) return 0;
    return 1;
  }
  const CRoUserLog* entry = GetAt(index);
  if (entry == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_REMOVE, entry, index);
}

void CRoUserLogCtrl::Serialize(CArchive& ar) {
  using namespace RoUserLogCtrl_detail;
  if (ar.IsStoring()) {
    ar << CString(kTag) << kVersion << static_cast<DWORD>(GetCount());
    for (int i = 0; i < GetCount(); ++i) m_aLog.GetAt(i)->Serialize(ar);
    return;
  }
  DWORD count = 0;
  try {
    CString tag;
    ar >> tag;
    if (tag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
    DWORD version = 0;
    ar >> version;
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema, kClassName);
    m_aLog.RemoveAll();
    ar >> count;
  } catch (CArchiveException* e) {
    e->m_strFileName = kClassName;
    throw;
  }
  try {
    // A count that the remaining data cannot hold is refused before any entry is made.
    ar.CheckAvailable(static_cast<ULONGLONG>(count) * kMinEntryBytes);
    for (DWORD i = 0; i < count; ++i) {
      CRoUserLog entry;
      entry.Serialize(ar);
      Add(entry);
    }
  } catch (CException* e) {
    // A damaged entry empties the history; the drawing loads on.
    e->Delete();
    m_aLog.RemoveAll();
  }
}
