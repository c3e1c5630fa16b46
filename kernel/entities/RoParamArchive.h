// Reading the object arrays of the parametric stored forms: each element must
// be of the expected class (or null) and owned once; a damaged array frees
// what it read and throws.
#pragma once

#include "afx/afxarchive.h"
#include "afx/afxcoll.h"

// Reads the count form and the objects into out (emptied first); the objects
// are new and belong to out. A new element of another class ends in the
// archive's badClass refusal; a reference to an object read before (owned
// elsewhere) throws the archive exception with cause 5 and the class name.
void RoParamReadObjects(CArchive& ar, CRuntimeClass* pClass, const char* pszClassName, CObArray& out);
