// Deleting the drawing's elements inside a loop, or giving them another pen,
// colour and line style; elements crossing the boundary are left, taken
// whole, or cut at it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/RoSyncUI.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "database/RoElemMask.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtbUtil.h"

namespace RoSchLoopEdit_detail {

// The walk's context; the records that cutting works on are its own, so
// walks do not share them.
struct EditContext {
  CRoDtbRecord* node = nullptr;
  CRoSchLoopDtb* loop = nullptr;
  const DRect* rect = nullptr;
  int* layers = nullptr;
  const CRoElemMask* mask = nullptr;
  int mode = 0;
  bool exchange = false;
  int pen = -1;
  int color = -1;
  int lineStyle = -1;
  CRoDtbCtrl* ctrl = nullptr;
};

bool Passes(const EditContext& ctx, const CRoDtbRecord& rec) {
  if (!CRoLayerCtrl::TargetTableTest(ctx.layers, rec.GetLayNo())) return false;
  if (rec.GetLevel() != 0 && (rec.GetCondition() & 0x100000) != 0) return false;
  if (ctx.mask != nullptr && !const_cast<CRoElemMask*>(ctx.mask)->Test(rec.GetDtbRecordPtr())) return false;
  if (ctx.rect != nullptr && rec.CheckRect(ctx.rect) == 1) return false;
  return (rec.GetEtype() & 0x3F) != 0;
}

void Restyle(const EditContext& ctx, CRoDtbRecord* rec) {
  if (ctx.pen >= 0 && ctx.pen <= 15) rec->SetPen(ctx.pen);
  if (ctx.color >= 0 && ctx.color <= 256) rec->SetColorNo(ctx.color);
  CRoFig* fig = rec->GetFig();
  if (ctx.lineStyle >= 0 && fig != nullptr && fig->GetFigInt() != nullptr && fig->GetFigInt()->IsLStyle(ctx.lineStyle))
    rec->SetLineStyle(ctx.lineStyle);
}

// Deletes the element or rewrites it with the new properties.
void ActWhole(const EditContext& ctx, CRoDtbRecord* rec) {
  if (!ctx.exchange) {
    ctx.ctrl->Delete(*rec);
    return;
  }
  CRoDtbRecord copy(*rec);
  Restyle(ctx, &copy);
  ctx.ctrl->Update(schloop_util::DtbNoOf(*rec), rec->GetElemNo(), copy);
}

// Stores the kept pieces: the first in the element's place, the others as
// new records linked after it in its parent chain.
void StorePieces(const EditContext& ctx, CRoDtbRecord* rec, std::vector<CRoDtbRecord>& kept) {
  if (kept.empty()) {
    ctx.ctrl->Delete(*rec);
    return;
  }
  const int no = schloop_util::DtbNoOf(*rec);
  const DWORD father = rec->GetLinkFather();
  ctx.ctrl->Update(no, rec->GetElemNo(), kept.front());
  DWORD prev = rec->GetElemNo();
  for (size_t i = 1; i < kept.size(); ++i) {
    const int address = ctx.ctrl->Write(no, kept[i]);
    if (address < 1) continue;
    ctx.ctrl->InsertLink(no, father, prev, static_cast<DWORD>(address));
    prev = static_cast<DWORD>(address);
  }
}

bool Inside(const EditContext& ctx, const DPoint& p) { return CRoSchLoop::CheckLoopInSide(*ctx.node, &p) != 0; }

// A piece of the element between two points (either may be null: a tip).
CRoDtbRecord PieceOf(const CRoDtbRecord& rec, const DPoint* from, const DPoint* to) {
  CRoDtbRecord piece(rec);
  piece.SetTipPoint(from, to);
  if (from != nullptr) piece.SetTips(0);
  if (to != nullptr) piece.SetTipe(0);
  return piece;
}

void CutOpen(const EditContext& ctx, CRoDtbRecord* rec, const CDPointArray& xs, const DPoint& s) {
  std::vector<CRoDtbRecord> kept;
  bool inside = Inside(ctx, s);
  const int n = static_cast<int>(xs.GetSize());
  const bool startsInside = inside;
  for (int i = 0; i <= n; ++i) {
    const DPoint* from = i == 0 ? nullptr : &xs[i - 1];
    const DPoint* to = i == n ? nullptr : &xs[i];
    CRoDtbRecord piece = PieceOf(*rec, from, to);
    if (inside && ctx.exchange) Restyle(ctx, &piece);
    if (!inside || ctx.exchange) kept.push_back(piece);
    inside = !inside;
  }
  // Crossed once, the element keeps its outside part; the inside part is the new record.
  if (n == 1 && startsInside && kept.size() == 2) std::swap(kept[0], kept[1]);
  StorePieces(ctx, rec, kept);
}

void CutClosed(const EditContext& ctx, CRoDtbRecord* rec, const CDPointArray& xs) {
  const int n = static_cast<int>(xs.GetSize());
  if (n % 2 != 0) return;
  const DPoint f = xs[0], l = xs[n - 1];
  // The piece from the last crossing round the element's start to the first.
  CRoDtbRecord wrap(*rec);
  wrap.SetTipPoint(&l, &f);
  wrap.SetTip(0, 0);
  DPoint m{};
  if (!CRoSchLoop::GetElemMidPoint(wrap, &m)) return;
  const bool wrapInside = Inside(ctx, m);
  std::vector<CRoDtbRecord> kept;
  if (!wrapInside) kept.push_back(wrap);
  bool inside = !wrapInside;
  for (int i = 0; i + 1 < n; ++i) {
    CRoDtbRecord piece(*rec);
    piece.SetTipPoint(&xs[i], &xs[i + 1]);
    piece.SetTip(0, 0);
    if (inside && ctx.exchange) Restyle(ctx, &piece);
    if (!inside || ctx.exchange) kept.push_back(piece);
    inside = !inside;
  }
  if (wrapInside && ctx.exchange) {
    Restyle(ctx, &wrap);
    kept.push_back(wrap);
  }
  StorePieces(ctx, rec, kept);
}

// The point by which an element that the boundary does not cross is judged.
bool TestPoint(const CRoDtbRecord& rec, DPoint* p) {
  if (rec.GetTipPoint(p, nullptr)) return true;
  if (rec.IsPointType()) return rec.GetDtPoint(p) != 0;
  if (rec.IsCharType()) {
    ChrInfo info{};
    int style = 0;
    return rec.GetDtChar(p, &info, &style) != 0;
  }
  return CRoSchLoop::GetElemMidPoint(rec, p) != 0;
}

void Cut(const EditContext& ctx, CRoDtbRecord* rec) {
  CDPointArray xs;
  const int n = CRoSchLoop::GetCrossPoint(*ctx.node, *rec, &xs);
  DPoint s{}, e{};
  const bool tips = rec->GetTipPoint(&s, &e) != 0;
  if (n == 0) {
    DPoint p{};
    // Points and texts too are judged by their position.
    if (TestPoint(*rec, &p) && Inside(ctx, p)) ActWhole(ctx, rec);
    return;
  }
  if ((rec->GetCondition() & 0x400000) != 0) return;
  CRoSchLoop::SortCrossPointArray(*rec, &xs);
  if (tips) {
    if (n == 1 && (rec->GetCondition() & 0x2000000) != 0) return;
    CutOpen(ctx, rec, xs, s);
  } else {
    CutClosed(ctx, rec, xs);
  }
}

int Edit(DWORD, CRoDtbRecord* rec, LONG_PTR lData) {
  const auto& ctx = *reinterpret_cast<EditContext*>(lData);
  if (!Passes(ctx, *rec)) return 0;
  if (ctx.mode == 2) {
    Cut(ctx, rec);
    return 0;
  }
  const int r = CRoSchLoop::CheckLoopInSide(*ctx.node, *rec);
  if (r == 0 || (r == 2 && ctx.mode == 0)) return 0;
  ActWhole(ctx, rec);
  return 0;
}

int RunOnNode(EditContext* ctx, int dtbNo) {
  CRoFig* fig = ctx->node->GetFig();
  CRoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (ctrl == nullptr) return 0;
  ctx->ctrl = ctrl;
  if (ctx->mode != 0 && ctx->mode != 2) ctx->mode = 1;
  const int layer = CRoSchLoop::GetLoopNodeLayNo(*ctx->node);
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  if (layer != 0xFFFF && layers != nullptr) {
    const DPoint scale = layers->GetScale(layer);
    layers->TargetTableReset(ctx->layers, 2, &scale, 0);
  }
  DRect rect{};
  if (CRoSchLoop::GetNodeInfoEx(ctx->node, nullptr, nullptr, &rect, nullptr, nullptr)) ctx->rect = &rect;
  // Records are read first: editing writes new ones and moves the walk's ground.
  std::vector<int> stores;
  if (dtbNo >= 0) {
    stores.push_back(dtbNo);
  } else {
    ctrl->DtbLoop(
        0,
        [](CRoDtb* p, LONG_PTR l) {
          reinterpret_cast<std::vector<int>*>(l)->push_back(p->GetDtbNo());
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&stores));
  }
  for (int no : stores) {
    std::vector<DWORD> addresses;
    ctrl->LoopRead(
        no, 0x400,
        [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
          reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&addresses));
    for (DWORD a : addresses) {
      CRoDtbRecord rec;
      const int r = ctrl->Read(no, a, &rec);
      if (r < 0 || (r & 1) != 0) continue;
      Edit(0x400, &rec, reinterpret_cast<LONG_PTR>(ctx));
    }
  }
  CRoLayerCtrl::TargetTableDestroy(ctx->layers);
  return 1;
}

struct AllContext {
  int mode;
  int dtbNo;
  const CRoElemMask* mask;
  bool exchange;
  int pen, color, lineStyle;
};

int RunOnStore(CRoWorkDtb* store, AllContext* all, RoDtbCtrlRecordProc proc) {
  if (store == nullptr || store->GetDtbTemp() == nullptr || store->GetFig() == nullptr) return 0;
  CRoDtbCtrl* ctrl = store->GetDtbCtrl();
  std::vector<DWORD> nodes;
  ctrl->LoopRead(
      store->GetDtbTemp()->GetDtbNo(), 0x500,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        if (CRoSchLoop::GetNodeInfoEx(r, nullptr, nullptr, nullptr, nullptr, nullptr))
          reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&nodes));
  for (DWORD a : nodes) {
    CRoDtbRecord node;
    if (ctrl->Read(store->GetDtbTemp()->GetDtbNo(), a, &node) >= 0) proc(0x500, &node, reinterpret_cast<LONG_PTR>(all));
  }
  return 0;
}

}  // namespace RoSchLoopEdit_detail

using namespace RoSchLoopEdit_detail;

int CRoSchLoop::DeleteLoopInsideFunc(DWORD flags, CRoDtbRecord* pRec, LONG_PTR lData) {
  return Edit(flags, pRec, lData);
}

int CRoSchLoop::EchgLoopInsideFunc(DWORD flags, CRoDtbRecord* pRec, LONG_PTR lData) { return Edit(flags, pRec, lData); }

int CRoSchLoop::DeleteLoopInside(CRoDtbRecord* node, int mode, int dtbNo, const CRoElemMask* mask) {
  if (node == nullptr) return 0;
  EditContext ctx;
  ctx.node = node;
  ctx.mode = mode;
  ctx.mask = mask;
  return RunOnNode(&ctx, dtbNo);
}

int CRoSchLoop::EchgLoopInside(CRoDtbRecord* node, int mode, int dtbNo, const CRoElemMask* mask, int pen, int color,
                               int lineStyle) {
  if (node == nullptr) return 0;
  EditContext ctx;
  ctx.node = node;
  ctx.mode = mode;
  ctx.mask = mask;
  ctx.exchange = true;
  ctx.pen = pen;
  ctx.color = color;
  ctx.lineStyle = lineStyle;
  return RunOnNode(&ctx, dtbNo);
}

int CRoSchLoop::DeleteLoopAllInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  const auto* all = reinterpret_cast<AllContext*>(lData);
  DeleteLoopInside(pRec, all->mode, all->dtbNo, all->mask);
  return 0;
}

int CRoSchLoop::EchgLoopAllInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  const auto* all = reinterpret_cast<AllContext*>(lData);
  EchgLoopInside(pRec, all->mode, all->dtbNo, all->mask, all->pen, all->color, all->lineStyle);
  return 0;
}

int CRoSchLoop::DeleteLoopInside(CRoWorkDtb* store, int mode, int dtbNo, const CRoElemMask* mask) {
  AllContext all{mode, dtbNo, mask, false, -1, -1, -1};
  return RunOnStore(store, &all, DeleteLoopAllInsideFunc);
}

int CRoSchLoop::EchgLoopInside(CRoWorkDtb* store, int mode, int dtbNo, const CRoElemMask* mask, int pen, int color,
                               int lineStyle) {
  AllContext all{mode, dtbNo, mask, true, pen, color, lineStyle};
  return RunOnStore(store, &all, EchgLoopAllInsideFunc);
}

int CRoSchLoop::DeleteCurLoopInsideFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  const auto& ctx = *reinterpret_cast<EditContext*>(lData);
  if (ctx.mode == 2 || !Passes(ctx, *pRec)) return 0;
  if (ctx.loop->IsInSide(*pRec, ctx.mode == 1 ? 1 : 0) == 1) ctx.ctrl->Delete(*pRec);
  return 0;
}

int CRoSchLoop::DeleteCurLoopInside(int mode, int dtbNo, const CRoElemMask* mask, CRoSyncUI* pProgress,
                                    int progressBase) {
  if (m_loopDtb.GetDtbTemp() == nullptr || GetFig() == nullptr) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{1, 1, -1, -1};
  double length = 0;
  m_loopDtb.Analyze(&dir, &flags, &rect, &length, nullptr);
  // The rectangle follows the loop store's placement.
  if (const ArrangeParam* placed = m_loopDtb.GetDtbTemp()->GetArrangeParam(); placed != nullptr) {
    const CRoArrangeParam ap(*placed);
    if (ap.IsTranslate()) {
      DPoint a{rect.minX, rect.minY}, b{rect.maxX, rect.maxY};
      ap.Translate(&a, nullptr, 1);
      ap.Translate(&b, nullptr, 1);
      rect = DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
  }
  EditContext ctx;
  ctx.loop = &m_loopDtb;
  ctx.rect = &rect;
  ctx.mask = mask;
  ctx.mode = mode == 1 || mode == 2 ? mode : 0;
  ctx.ctrl = ctrl;
  std::vector<DWORD> addresses;
  ctrl->LoopRead(
      dtbNo, 0x500,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&addresses));
  for (size_t i = 0; i < addresses.size(); ++i) {
    // Each test crosses the record with the whole loop: a long store is
    // stepped and may be stopped between records.
    if (pProgress != nullptr && i % 64 == 0) {
      if (pProgress->IsAbort() != 0) return kStoppedSearch;
      pProgress->StepProgress(progressBase + static_cast<int>(i));
    }
    const DWORD a = addresses[i];
    CRoDtbRecord rec;
    const int r = ctrl->Read(dtbNo, a, &rec);
    if (r < 0 || (r & 1) != 0 || rec.GetLevel() != 0) continue;
    DeleteCurLoopInsideFunc(0x500, &rec, reinterpret_cast<LONG_PTR>(&ctx));
  }
  return 0;
}
