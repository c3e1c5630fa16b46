// Object arrays of the parametric stored forms.
#include "entities/RoParamArchive.h"

#include "afx/afxexcept.h"

namespace RoParamArchive_detail {
thread_local std::unordered_set<const CObject*>* t_pSeen = nullptr;
}  // namespace RoParamArchive_detail
using namespace RoParamArchive_detail;

CRoParamLoadScope::CRoParamLoadScope() {
  if (t_pSeen == nullptr) {
    t_pSeen = new std::unordered_set<const CObject*>;
    m_bOuter = true;
  }
}

CRoParamLoadScope::~CRoParamLoadScope() {
  if (!m_bOuter) return;
  delete t_pSeen;
  t_pSeen = nullptr;
}

void CRoParamLoadScope::ReadObjects(CArchive& ar, CRuntimeClass* pClass, const char* pszClassName, CObArray& out) {
  CRoParamLoadScope scope;
  out.RemoveAll();
  CObArray read;
  try {
    const DWORD_PTR n = ar.ReadCount();
    // Grown one element at a time: a damaged count runs out of data first.
    for (DWORD_PTR i = 0; i < n; ++i) {
      CObject* p = ar.ReadObject(nullptr);
      if (p != nullptr && !t_pSeen->insert(p).second)
        AfxThrowArchiveException(CArchiveException::badIndex, pszClassName);
      if (p != nullptr && !p->IsKindOf(pClass)) {
        delete p;
        AfxThrowArchiveException(CArchiveException::badIndex, pszClassName);
      }
      read.Add(p);
    }
  } catch (...) {
    for (INT_PTR i = 0; i < read.GetSize(); ++i) {
      t_pSeen->erase(read[i]);
      delete read[i];
    }
    throw;
  }
  out.Append(read);
}
