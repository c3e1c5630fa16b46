// Automation values.
// Seam: only the variant types and members the kernel entry reads (a boolean
// or a 32-bit integer). The automation layer replaces this header with the
// full VARIANT, BSTR and SAFEARRAY support.
#pragma once

#include "win/wintypes.h"

typedef WORD VARTYPE;
typedef SHORT VARIANT_BOOL;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_LPSTR = 30,
  VT_BYREF = 0x4000,
};

typedef char16_t* BSTR;

typedef struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    VARIANT_BOOL boolVal;
    double dblVal;
    LPSTR pszVal;
    BSTR bstrVal;
    BSTR* pbstrVal;
    struct tagVARIANT* pvarVal;
  };
} VARIANT, *LPVARIANT;
