#include "entities/RoSymbolCtrl.h"

#include <cstddef>
#include <cstring>

#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeProc.h"
#include "database/RoElemMask.h"
#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoSymbolCtrl, CRoArrangeCtrl)

namespace RoSymbolCtrl_detail {

constexpr const char* kSymbolPrefix = "BaseModule::Symbol::";
constexpr WORD kNoLayer = 0xFFFF;

}  // namespace RoSymbolCtrl_detail

using namespace RoSymbolCtrl_detail;

DWORD CRoSymbolCtrl::AddSymbol(CRoFig* pFig, int nDtbNo, const char* lpszName, unsigned long dwFlags,
                               const _ArrangeExAttr* pExAttr) {
  return Add(pFig, nDtbNo, kNoLayer, lpszName, static_cast<DWORD>(dwFlags), pExAttr, nullptr);
}

DWORD CRoSymbolCtrl::WriteSymbolBegin(int nDtbNo, int nLayNo, const char* lpszName, unsigned long dwFlags,
                                      const _ArrangeExAttr* pExAttr) {
  if (pExAttr != nullptr) {
    _ArrangeExAttr copy = *pExAttr;
    return WriteBegin(nDtbNo, nLayNo, lpszName, static_cast<DWORD>(dwFlags), &copy, nullptr);
  }
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* dtb = set != nullptr ? set->GetPtr(nDtbNo) : nullptr;
  if (dtb == nullptr) return 0;
  const int address = set->WriteNode(nDtbNo, nLayNo, lpszName, static_cast<DWORD>(dwFlags));
  if (address < 1) return 0;
  if (dtb->BeginNode(static_cast<DWORD>(address)) < 1) return 0;
  return static_cast<DWORD>(address);
}

DWORD CRoSymbolCtrl::WriteSymbolBegin(int nDtbNo, int nLayNo, const char* lpszName, unsigned long dwFlags,
                                      const _ArrangeExAttr2* pExAttr2) {
  if (pExAttr2 == nullptr)
    return WriteSymbolBegin(nDtbNo, nLayNo, lpszName, dwFlags, static_cast<const _ArrangeExAttr*>(nullptr));
  _ArrangeExAttr2 copy = *pExAttr2;
  return WriteBegin(nDtbNo, nLayNo, lpszName, static_cast<DWORD>(dwFlags), &copy, nullptr);
}

int CRoSymbolCtrl::IsSymbolBegin(int nDtbNo, const char* lpszName) const {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* dtb = set != nullptr ? set->GetPtr(nDtbNo) : nullptr;
  if (dtb == nullptr) return 0;
  const DWORD node = dtb->GetNodeInfoLinkFather(-1);
  if (node == 0) return 0;
  // The node stack keeps 56 bytes of the name: read the whole one.
  CRoDtbRecord rec;
  if (set->Read(nDtbNo, node, &rec) < 0 || !rec.IsNodeType()) return 0;
  CString pattern = kSymbolPrefix;
  if (lpszName != nullptr) pattern += lpszName;
  const char* name = rec.GetDtNode();
  return name != nullptr && CRoElemMask::NodeNameCmpw(pattern, name) == 0 ? 1 : 0;
}

int CRoSymbolCtrl::WriteSymbolEnd(int nDtbNo) {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtb* dtb = set != nullptr ? set->GetPtr(nDtbNo) : nullptr;
  if (dtb == nullptr) return 1;
  if (!IsSymbolBegin(nDtbNo, nullptr)) {
    OutputDebugStringA("CRoSymbolCtrl::WriteSymbolEnd  Error !\n");
    return 0;
  }
  dtb->EndNode(-1);
  return 1;
}

int CRoSymbolCtrl::WriteSymbolAttrString(int nDtbNo, int nIndex, const char* lpszText) {
  if (!IsSymbolBegin(nDtbNo, nullptr)) {
    OutputDebugStringA("CRoSymbolCtrl::WriteSymbolAttrString  Error !\n");
    return 0;
  }
  return WriteAttrString(nDtbNo, nIndex, lpszText);
}

int CRoSymbolCtrl::ReadSymbolAttrString(DWORD dwDefinition, int nIndex, CString* pText) const {
  return ReadAttrString(dwDefinition, nIndex, pText);
}

int CRoSymbolCtrl::ReadSymbolAttrString(int nDtbNo, DWORD dwAddress, int nIndex, CString* pText) const {
  if (ReadAttrString(nDtbNo, dwAddress, nIndex, pText) != 0) return 1;
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtbRecord rec;
  if (set == nullptr || set->Read(nDtbNo, dwAddress, &rec) < 0) return 0;
  const CRoEntityProc* proc = rec.GetSiEntityProc(0);
  if (proc == nullptr || !proc->IsKindOf(RUNTIME_CLASS(CRoArrangeProc))) return 0;
  const DtbRecord* r = rec.GetDtbRecordPtr();
  const uint8_t* data = r->exAttr.data;
  const DWORD size = r->exAttr.length;
  if (data == nullptr || size < offsetof(_ArrangeExAttr, Link) + sizeof(uint32_t)) return 0;
  uint32_t link = 0;
  std::memcpy(&link, data + offsetof(_ArrangeExAttr, Link), sizeof link);
  return ReadAttrString(link, nIndex, pText) != 0 ? 1 : 0;
}
