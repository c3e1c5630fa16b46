// The draw loop's display-mask test: the view controller sits below the
// element mask, so the mask installs its test there when the kernel loads.
#include <cstring>

#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "search/RoElemMask.h"
#include "view/RoViewCtrl.h"

namespace RoViewMaskTest_detail {

int Test(const ElemMask* pMask, const DtbRecord* pRec, CRoDtbRecord* pFull, CRoEntityProc* pProc) {
  // One mask object per thread, refreshed only when the drawing's block changes.
  thread_local CRoElemMask mask;
  thread_local ElemMask last{};
  thread_local bool bSet = false;
  if (!bSet || std::memcmp(&last, pMask, sizeof(ElemMask)) != 0) {
    // The drawing's block names no node kinds: all seven stay admitted.
    if (!bSet) mask.SetBitAllOn(1);
    mask.SetElemMask(pMask);
    last = *pMask;
    bSet = true;
  }
  if (pProc != nullptr && pFull != nullptr) {
    int pass = 0;
    if (pProc->MaskTest(pFull, mask, &pass)) return pass;
  }
  return mask.Test(pRec);
}

struct Installer {
  // Records without a procedure meet the mask's pen bits (CRoElemMask::Test).
  Installer() { CRoViewCtrl::SetDrawMaskTestFunc(&Test, 1); }
};
const Installer g_installer;

}  // namespace RoViewMaskTest_detail
