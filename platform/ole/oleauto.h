// Automation values: VARIANT and BSTR.
// A BSTR is a UTF-16 string (char16_t) preceded by its byte length in a
// 32-bit word and followed by a NUL; it is allocated and freed only through
// the Sys* functions. VT_BOOL holds VARIANT_TRUE (-1) or VARIANT_FALSE (0).
#pragma once

#include <string>

#include "win/wintypes.h"

typedef WORD VARTYPE;
typedef SHORT VARIANT_BOOL;
typedef OLECHAR* BSTR;
typedef LONG SCODE;
typedef double DATE;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_LPSTR = 30,
  VT_BYREF = 0x4000,
};

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)

typedef struct tagVARIANT VARIANT;
struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    CHAR cVal;
    BYTE bVal;
    USHORT uiVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    float fltVal;
    double dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    // VT_LPSTR: a multibyte text the variant does not own.
    LPSTR pszVal;
    VARIANT* pvarVal;
    LONG* plVal;
    double* pdblVal;
    BSTR* pbstrVal;
    void* byref;
  };
};
typedef VARIANT* LPVARIANT;
typedef VARIANT VARIANTARG;

// Strings. SysAllocString(nullptr) and SysAllocStringLen(nullptr, 0) give null;
// SysAllocStringLen(nullptr, n) gives n zeroed characters.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// Variants. VariantClear frees a BSTR the variant holds (by-reference and
// VT_LPSTR values are not owned) and leaves VT_EMPTY.
void VariantInit(VARIANTARG* pvarg);
HRESULT VariantClear(VARIANTARG* pvarg);
// Deep copy (a BSTR is duplicated); the destination is cleared first.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Copies with the by-reference level removed.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Converts among the numeric types, VT_BOOL and VT_BSTR (numbers read and
// written with "." as decimal separator). Strings convert through code page
// 932. DISP_E_TYPEMISMATCH for a text that is no number or a type it does not
// convert, DISP_E_OVERFLOW for a number out of range. wFlags is not used.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);

namespace brask {

// A BSTR from a code page 932 text, and back (null gives null / empty).
BSTR BstrFromMultiByte(const char* psz);
std::string MultiByteFromBstr(BSTR bstr);

}  // namespace brask
