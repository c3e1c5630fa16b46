// The fixed loops of the loop search: counting, fetching and finding the
// nodes "BaseModule::SchLoop" and reading their loop-node attribute.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "search/RoSchLoop.h"

namespace RoSchLoopFixed_detail {

constexpr DWORD kTopLevel = 0x100;
constexpr DWORD kTopLevelFull = 0x500;
constexpr int kFound = -100;

bool IsLoopNode(const CRoDtbRecord& rec) {
  if (!rec.IsNodeType()) return false;
  const char* name = rec.GetDtNode();
  return name != nullptr && std::strcmp(name, CRoSchLoop::kNodeName) == 0;
}

struct CountContext {
  int count;
};

struct NodeContext {
  int index;  // wanted index, or -1 for the first node after `after`
  DWORD after;
  int seen;
  CRoDtbRecord* out;
};

struct FindContext {
  const DRect* rect;
  double length;
  double area;
  int index;
  CRoDtbRecord* out;
};

struct LayerContext {
  int layer;
};

int StoreNo(const CRoWorkDtb& store) { return store.GetDtbTemp() != nullptr ? store.GetDtbTemp()->GetDtbNo() : -1; }

}  // namespace RoSchLoopFixed_detail

using namespace RoSchLoopFixed_detail;

int CRoSchLoop::GetDtbNoFixedLoop() const { return StoreNo(m_fixedDtb); }
int CRoSchLoop::GetDtbNoCurLoop() const { return StoreNo(m_loopDtb); }

int CRoSchLoop::GetCountFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (IsLoopNode(*pRec)) ++reinterpret_cast<CountContext*>(lData)->count;
  return 0;
}

int CRoSchLoop::GetCountFixedLoop() {
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  const int no = GetDtbNoFixedLoop();
  if (ctrl == nullptr || no < 0) return 0;
  CountContext ctx{0};
  if (ctrl->LoopRead(no, kTopLevel, GetCountFixedLoopFunc, reinterpret_cast<LONG_PTR>(&ctx), 1) < 0) return 0;
  return ctx.count;
}

int CRoSchLoop::GetNodeFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<NodeContext*>(lData);
  if (!IsLoopNode(*pRec)) return 0;
  const bool hit = ctx->index >= 0 ? ctx->seen++ == ctx->index : pRec->GetElemNo() > ctx->after;
  if (!hit) return 0;
  *ctx->out = *pRec;
  return kFound;
}

int CRoSchLoop::GetNodeFixedLoop(int index, CRoDtbRecord* pRec) {
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  const int no = GetDtbNoFixedLoop();
  if (ctrl == nullptr || no < 0 || pRec == nullptr) return 0;
  NodeContext ctx{index, pRec->GetElemNo(), 0, pRec};
  return ctrl->LoopRead(no, kTopLevelFull, GetNodeFixedLoopFunc, reinterpret_cast<LONG_PTR>(&ctx), 1) == kFound ? 1 : 0;
}

int CRoSchLoop::FindFixedLoopFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<FindContext*>(lData);
  DRect r{};
  double length = 0, area = 0;
  if (!GetNodeInfoEx(pRec, nullptr, nullptr, &r, &length, &area)) return 0;
  const double tol = roCalErrDistGet();
  const bool equal = std::fabs(length - ctx->length) < tol && std::fabs(r.minX - ctx->rect->minX) < tol &&
                     std::fabs(r.minY - ctx->rect->minY) < tol && ZERO(r.maxX - ctx->rect->maxX) &&
                     ZERO(r.maxY - ctx->rect->maxY) && (ctx->area < 0 || std::fabs(area - ctx->area) < 0.001);
  if (!equal) {
    ++ctx->index;
    return 0;
  }
  if (ctx->out != nullptr) *ctx->out = *pRec;
  return kFound;
}

int CRoSchLoop::FindFixedLoop(const DRect* rect, double length, double area, CRoDtbRecord* pOut) {
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetDtbCtrl() : nullptr;
  const int no = GetDtbNoFixedLoop();
  if (ctrl == nullptr || no < 0 || rect == nullptr) return -1;
  FindContext ctx{rect, length, area, 0, pOut};
  return ctrl->LoopRead(no, kTopLevelFull, FindFixedLoopFunc, reinterpret_cast<LONG_PTR>(&ctx), 1) == kFound ? ctx.index
                                                                                                             : -1;
}

int CRoSchLoop::GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length,
                              double* area) {
  if (rec == nullptr || !rec->ExAttrIdNameCompare(kNodeAttrName)) return 0;
  DWORD size = 0;
  const void* data = rec->GetExAttr(kNodeAttrName, &size);
  if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
  SchLoopNodeInfo info{};
  std::memcpy(&info, data, sizeof info);
  if (dir) *dir = info.dir;
  if (flags) *flags = info.flags;
  if (rect) *rect = info.rect;
  if (length) *length = info.length;
  if (area) *area = info.area;
  return 1;
}

int CRoSchLoop::GetNodeInfo(const CRoDtbRecord* rec, int* dir, int* closed, DRect* rect, double* length) {
  unsigned long flags = 0;
  if (!GetNodeInfoEx(rec, dir, &flags, rect, length, nullptr)) return 0;
  if (closed != nullptr) *closed = (flags & kNodeClosed) != 0 ? 1 : 0;
  return 1;
}

int CRoSchLoop::ResetLoopMaxRectFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  DWORD size = 0;
  if (!pRec->ExAttrIdNameCompare(kNodeAttrName)) return 0;
  const void* data = pRec->GetExAttr(kNodeAttrName, &size);
  if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
  SchLoopNodeInfo info{};
  std::memcpy(&info, data, sizeof info);
  DRect r{1, 1, -1, -1};
  pRec->GetMaxRectChildElem(&r, 0, 0, nullptr, nullptr);
  info.rect = r;
  pRec->SetExAttr(kNodeAttrName, &info, sizeof info);
  reinterpret_cast<CRoDtbCtrl*>(lData)->UpdateRecord(*pRec, 1, 1);
  return 0;
}

int CRoSchLoop::ResetLoopMaxRect(CRoWorkDtb* pStore) {
  if (pStore == nullptr || pStore->GetDtbTemp() == nullptr || pStore->GetFig() == nullptr) return 0;
  CRoDtbCtrl* ctrl = pStore->GetDtbCtrl();
  if (ctrl != nullptr)
    ctrl->LoopRead(pStore->GetDtbTemp()->GetDtbNo(), kTopLevelFull, ResetLoopMaxRectFunc,
                   reinterpret_cast<LONG_PTR>(ctrl), 1);
  return 0;
}

int CRoSchLoop::LoopInsideSchFunc2(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (pRec->GetLayNo() == 0xFFFF) return 0;
  reinterpret_cast<LayerContext*>(lData)->layer = pRec->GetLayNo();
  return kFound;
}

int CRoSchLoop::GetLoopNodeLayNo(const CRoDtbRecord& node) {
  if (!node.IsNodeType()) return 0xFFFF;
  LayerContext ctx{0xFFFF};
  node.LoopChildLink(0, LoopInsideSchFunc2, reinterpret_cast<LONG_PTR>(&ctx));
  return ctx.layer;
}
