// Reading the object arrays of the parametric stored forms: each element must
// be of the expected class (or null) and owned once; a damaged array frees
// what it read and throws.
#pragma once

#include <unordered_set>

#include "afx/afxarchive.h"
#include "afx/afxcoll.h"

class CRoParamLoadScope {
 public:
  // The outermost scope of a load collects every object read under it, so
  // that an object named twice (a back reference) is refused.
  CRoParamLoadScope();
  ~CRoParamLoadScope();
  CRoParamLoadScope(const CRoParamLoadScope&) = delete;
  CRoParamLoadScope& operator=(const CRoParamLoadScope&) = delete;

  // Reads the count form and the objects into out (emptied first, not owned
  // before); throws the archive exception with cause 5 and the class name
  // for a wrong class or an object read twice.
  static void ReadObjects(CArchive& ar, CRuntimeClass* pClass, const char* pszClassName, CObArray& out);

 private:
  bool m_bOuter = false;
};
