// Object arrays of the parametric stored forms.
#include "entities/RoParamArchive.h"

#include "afx/afxexcept.h"

void RoParamReadObjects(CArchive& ar, CRuntimeClass* pClass, const char* pszClassName, CObArray& out) {
  out.RemoveAll();
  CObArray read;
  try {
    const DWORD_PTR n = ar.ReadCount();
    // Grown one element at a time: a damaged count runs out of data first.
    for (DWORD_PTR i = 0; i < n; ++i) {
      // Only objects made here are ours: a reference to one read before is
      // owned by another array, or is the object being read.
      bool reference = false;
      CObject* p = ar.ReadNewObject(pClass, &reference);
      if (reference) AfxThrowArchiveException(CArchiveException::badIndex, pszClassName);
      read.Add(p);
    }
  } catch (...) {
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete read[i];
    throw;
  }
  out.Append(read);
}
