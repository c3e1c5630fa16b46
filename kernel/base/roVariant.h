// Values between automation variants and the kernel's number arrays.
// Array kinds: 100 and 101 a CArray<double, double>, 102 a CArray<int, int>;
// in vtSetArrayValue the bit 0x1000 asks for an array of variants.
#pragma once

#include "afx/afxtempl.h"
#include "ole/oleauto.h"

typedef CArray<double, double> CRoVtDoubleArray;
typedef CArray<int, int> CRoVtIntArray;

enum : int {
  VTARRAY_DOUBLE = 100,
  VTARRAY_DOUBLE2 = 101,
  VTARRAY_INT = 102,
  VTARRAY_OF_VARIANTS = 0x1000,
};

extern "C" {
// Store through a by-reference variant of a numeric, boolean or variant type;
// 1, or 0 (nothing changed) for any other variant or a value the type cannot take.
int vtSetVariantDouble(VARIANT* pVar, double value);
int vtSetVariantInt(VARIANT* pVar, int value);
int vtSetVariantString(VARIANT var, const char* text);
// The number of elements delivered; -1 without a usable array or for an
// unknown kind, -2 for an array of more than one dimension.
int vtGetArrayValue(VARIANT* pVar, int kind, void* pArray);
// 1 when the variant now owns an array of the values; 0 (the variant empty)
// for an unknown kind or no elements.
int vtSetArrayValue(VARIANT* pVar, int kind, void* pArray);
// A new one-dimensional array of variants with the items of a script's array
// object (nested arrays become nested variant arrays), or null.
SAFEARRAY* vtJsArrayToSafeArray(IDispatch* pDisp);
}
