// The kernel control: switches of the kernel that the host sets by name.
#include "figure/roKernelControl.h"

#include "figure/RoFig.h"
#include "win/codepage.h"

extern "C" int _roKernel_SetControl(LPCSTR lpszName, VARIANT* pValue) {
  if (!lpszName || !pValue) return 0;
  if (_mbsicmp(reinterpret_cast<const unsigned char*>(lpszName),
               reinterpret_cast<const unsigned char*>("CRoFig::bNotUseLstFig")) == 0 &&
      pValue->vt == VT_BOOL)
    CRoFig::m_bNotUseLstFig = pValue->boolVal ? 1 : 0;
  return 0;
}

int roKernelIsNotUseLstFig() { return CRoFig::m_bNotUseLstFig; }
