// The editing control over a search: the search sits above the figure, so
// it installs the hooks through which the control walks a search's results
// when the kernel loads, and the control's link release is defined here.
#include "database/RoDtbRecordObj.h"
#include "figure/RoProcCtrl.h"
#include "search/RoSch.h"

namespace RoProcCtrlSch_detail {

CRoFig* SchFig(const CRoSch* pSch) { return pSch != nullptr ? pSch->GetFig() : nullptr; }

int SchElemCount(const CRoSch* pSch) { return pSch != nullptr ? pSch->GetSchElemCount() : 0; }

int SchElemLoop(CRoSch* pSch, unsigned long dwFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData) {
  return pSch->SchElemLoopRead(static_cast<DWORD>(dwFlags), pProc, lData);
}

struct Installer {
  Installer() {
    static const RoProcSchHooks hooks{&SchFig, &SchElemCount, &SchElemLoop};
    CRoProcCtrl::SetSchHooks(&hooks);
  }
};
const Installer g_installer;

}  // namespace RoProcCtrlSch_detail

int CRoProcCtrl::pLinkReleaseProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  const auto* ctrl = reinterpret_cast<const CRoProcCtrl*>(lCtrl);
  return pRec->LinkRelease(static_cast<int>(ctrl->GetOperation())) < 0 ? -1 : 0;
}

int CRoProcCtrl::LinkRelease(CRoFig* pFig, CRoSch* pSch, int) {
  m_pFigDir = pFig;
  SetData(pSch);
  m_nRepeat = m_nCountNo = 1;
  if (pSch == nullptr) return 0;
  m_nRecordCount = pSch->GetSchElemCount();
  return pSch->SchElemLoopRead(0, pLinkReleaseProc, reinterpret_cast<LONG_PTR>(this)) < 0 ? 0 : 1;
}
