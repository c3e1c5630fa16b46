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
      // The class tag is read here rather than through ReadObject so that a
      // new object (ours) is told from a reference to one read before, which
      // another array, or the object being read, owns.
      UINT schema = 0;
      DWORD tag = 0;
      CRuntimeClass* pRead = ar.ReadClass(pClass, &schema, &tag);
      if (pRead == nullptr) {
        if (tag != 0) AfxThrowArchiveException(CArchiveException::badIndex, pszClassName);
        read.Add(nullptr);
        continue;
      }
      if (pRead->m_pfnCreateObject == nullptr) AfxThrowArchiveException(CArchiveException::badClass, pszClassName);
      CObject* p = pRead->CreateObject();
      if (p == nullptr) AfxThrowMemoryException();
      read.Add(p);
      // Entered before reading so that the object's own fields can refer to it.
      ar.MapObject(p);
      const UINT outer = ar.GetObjectSchema();
      ar.SetObjectSchema(schema);
      p->Serialize(ar);
      ar.SetObjectSchema(outer);
    }
  } catch (...) {
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete read[i];
    throw;
  }
  out.Append(read);
}
