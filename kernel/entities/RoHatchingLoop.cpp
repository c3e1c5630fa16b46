// Hatching boundary loops: adding, reading, removing and their attributes.
#include <algorithm>
#include <cstring>

#include "base/roCalTangent.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "entities/RoCurveRec.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"

namespace RoHatchingLoop_detail {

DtElement Cell(int kind, const void* data, size_t size) {
  DtElement c;
  std::memset(&c, 0, sizeof c);
  c.kind = kind;
  std::memcpy(c.body.bytes, data, size);
  return c;
}

// The cell's data, aligned for the geometry functions.
DtElem Body(const DtElement& c) { return roElementBody<DtElem>(c); }

void GrowExtent(DRect* r, const DtElement* cells, int count) {
  for (int i = 0; i < count; ++i) {
    const DtElem c = Body(cells[i]);
    switch (cells[i].kind) {
      case ROELEM_LINE:
        roComPmnx(r, &c.line.start);
        roComPmnx(r, &c.line.end);
        break;
      case ROELEM_ARC: roComAmnx(r, &c.arc); break;
      case ROELEM_ELLIPSE: {
        DRect e{1, 1, -1, -1};
        if (CDtEllipse(c.ellipse).GetMaxRect(&e) && e.minX <= e.maxX) {
          const DPoint a{e.minX, e.minY}, b{e.maxX, e.maxY};
          roComPmnx(r, &a);
          roComPmnx(r, &b);
        }
        break;
      }
      case ROELEM_POLYLINE_HEAD: {
        std::vector<DPoint> pts;
        if (CRoHatching::ChainPoints(cells + i, count - i, &pts) > 0)
          for (const DPoint& p : pts) roComPmnx(r, &p);
        break;
      }
      default: break;
    }
  }
}

}  // namespace RoHatchingLoop_detail

using namespace RoHatchingLoop_detail;

void CRoHatching::RecalcExtent() {
  DRect r{1, 1, -1, -1};
  if (m_pRec == nullptr) {
    GrowExtent(&r, m_cells.data(), m_nCells);
    m_head.Rect = r;
    return;
  }
  if (m_info.Head == nullptr) return;
  GrowExtent(&r, m_info.Cells, m_info.CellCount);
  std::memcpy(&m_info.Head->Rect, &r, sizeof r);
}

int CRoHatching::AddLoop(const DtElement* pCells, int nCount, int nLoop, int nPos) {
  if (m_pRec != nullptr) return 0;
  if (static_cast<int>(m_loops.size()) <= m_nCurLoop) {
    _HatchLoopNum blank;
    std::memset(&blank, 0, sizeof blank);
    m_loops.resize(m_nCurLoop + 1, blank);
  }
  if (pCells == nullptr) {
    if (m_loops[m_nCurLoop].Count > 0) {
      ++m_nCurLoop;
      if (static_cast<int>(m_loops.size()) <= m_nCurLoop) {
        _HatchLoopNum blank;
        std::memset(&blank, 0, sizeof blank);
        m_loops.push_back(blank);
      } else {
        m_loops[m_nCurLoop].Count = 0;
      }
    }
    RecalcExtent();
    return 1;
  }
  if (nCount < 1) return 1;
  if (nLoop > m_nCurLoop) return 0;
  std::vector<DtElement> add(pCells, pCells + nCount);
  for (DtElement& c : add) {
    if (c.kind == ROELEM_ARC) c.body.arc.flags &= ~DTARC_AREA;
    if (c.kind == ROELEM_ELLIPSE) c.body.ellipse.flags &= ~DTARC_AREA;
    if (c.kind == ROELEM_POLYLINE_HEAD) c.body.first.flags &= ~DTPOLY_AREA;
  }
  m_cells.resize(m_nCells);
  int target = nLoop < 0 ? m_nCurLoop : nLoop;
  size_t at = m_nCells;
  if (nLoop >= 0) {
    int start = 0;
    for (int i = 0; i < nLoop; ++i) start += m_loops[i].Count;
    const int count = m_loops[nLoop].Count;
    at = start + ((nPos >= 0 && nPos <= count) ? nPos : count);
  } else {
    // A negative loop index appends to the current loop.
    target = m_nCurLoop;
  }
  m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
  m_loops[target].Count += nCount;
  m_nCells += nCount;
  return 1;
}

int CRoHatching::AddLoop(const DtLine* p, int nLoop, int nPos) {
  if (p == nullptr) return 0;
  const DtElement c = Cell(ROELEM_LINE, p, sizeof *p);
  return AddLoop(&c, 1, nLoop, nPos);
}

int CRoHatching::AddLoop(const DtArc* p, int nLoop, int nPos) {
  if (p == nullptr) return 0;
  const DtElement c = Cell(ROELEM_ARC, p, sizeof *p);
  return AddLoop(&c, 1, nLoop, nPos);
}

int CRoHatching::AddLoop(const DtEllipse* p, int nLoop, int nPos) {
  if (p == nullptr) return 0;
  const DtElement c = Cell(ROELEM_ELLIPSE, p, sizeof *p);
  return AddLoop(&c, 1, nLoop, nPos);
}

int CRoHatching::AddLoop(const DtPolyLine* p, int nLoop, int nPos) {
  if (p == nullptr || p->count < 2 || p->points == nullptr || m_pRec != nullptr) return 0;
  const std::vector<DtElement> cells = PolyCells(p->count, p->points, p->flags & DTPOLY_CLOSED, 0.0f);
  for (const DtElement& c : cells) {
    if (!AddLoop(&c, 1, nLoop, nPos)) return 0;
    if (nPos >= 0) ++nPos;
  }
  return 1;
}

int CRoHatching::AddLoopCurve(const void* pCurveAttr, int nLoop, int nPos) {
  if (pCurveAttr == nullptr || m_pRec != nullptr) return 0;
  const auto* a = static_cast<const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR*>(pCurveAttr);
  const int n = static_cast<int>(a->PointCount);
  if (n < 2) return 0;
  uint16_t flags = static_cast<uint16_t>(a->Flags & 1);
  std::vector<DPoint> pts(a->Points, a->Points + n);
  switch (a->CurveType) {
    case 0: flags |= 0x1000; break;
    case 1: flags |= (a->Flags & 0x2) ? 0x2000 : 0x4000; break;
    case 2: {
      CRoCurveRec conv;
      DPoint* bez = nullptr;
      const int m = conv.MakeBezeir3(&bez, nullptr, a);
      if (m > 1) {
        flags |= 0x2000;
        pts.assign(bez, bez + m);
      }
      std::free(bez);
      break;
    }
    default: break;
  }
  const std::vector<DtElement> cells =
      PolyCells(static_cast<int>(pts.size()), pts.data(), flags, static_cast<float>(a->Step));
  for (const DtElement& c : cells) {
    if (!AddLoop(&c, 1, nLoop, nPos)) return 0;
    if (nPos >= 0) ++nPos;
  }
  return 1;
}

int CRoHatching::AddLoop(const CRoDtbRecord* pRec, int nLoop, int nPos) {
  if (pRec == nullptr || m_pRec != nullptr) return 0;
  int result = 0;
  if (!pRec->IsNodeType()) {
    switch (pRec->GetEtype()) {
      case DTB_ETYPE_LINE: return AddLoop(pRec->RefDtLine(), nLoop, nPos);
      case DTB_ETYPE_ARC: return AddLoop(pRec->RefDtArc(), nLoop, nPos);
      case DTB_ETYPE_ELLIPSE: return AddLoop(pRec->RefDtEllipse(), nLoop, nPos);
      case DTB_ETYPE_POLYLINE: {
        CRoCurveRec view(pRec->GetDtbRecordPtr());
        const int type = view.GetCurveType();
        // A NURBS curve goes by its attribute only when its block lies within
        // the record: the attribute alone cannot tell its own extent.
        const bool whole = type == 0 || type == 1 || (type == 2 && view.GetNurbsAttr() != nullptr);
        if (whole) return AddLoopCurve(view.GetCurveAttr(), nLoop, nPos);
        return AddLoop(pRec->RefDtPolyLine(), nLoop, nPos);
      }
      default: return 0;
    }
  }
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return 0;
  const int no = pRec->GetDtbNo();
  int pos = nPos;
  DWORD next = pRec->GetLinkChild();
  for (int guard = 0; next != 0 && guard < 1 << 20; ++guard) {
    CRoDtbRecord child;
    if (set->Read(no, next, &child) < 0) break;
    next = child.GetLinkNext();
    const int r = AddLoop(&child, nLoop, pos);
    if (r == 0) {
      if (child.GetEtype() == DTB_ETYPE_POINT) continue;
      result = 0;
      break;
    }
    result = r;
    if (pos >= 0) ++pos;
  }
  if (nPos < 0) AddLoop(static_cast<const DtElement*>(nullptr), 0);
  return result;
}

int CRoHatching::AddLoop(const CRoElemArray& chain) {
  if (m_pRec != nullptr || chain.GetCount() == 0) return 0;
  for (int i = 0; i < chain.GetCount(); ++i) {
    DtElem e;
    const int kind = chain.GetElem(i, &e);
    int ok = 1;
    switch (kind) {
      case ROELEM_LINE: ok = AddLoop(&e.line); break;
      case ROELEM_ARC: ok = AddLoop(&e.arc); break;
      case ROELEM_ELLIPSE: ok = AddLoop(&e.ellipse); break;
      case ROELEM_POLYLINE: ok = AddLoop(&e.polyline); break;
      case ROELEM_RECT: {
        // A rectangle is a loop of its own; the chain's loop goes on after it.
        std::vector<DtElement> open(m_cells.begin(), m_cells.end());
        const int openCount = m_loops.size() > size_t(m_nCurLoop) ? m_loops[m_nCurLoop].Count : 0;
        if (openCount > 0) {
          std::vector<DtElement> pending(m_cells.begin() + (m_nCells - openCount), m_cells.begin() + m_nCells);
          m_nCells -= openCount;
          m_cells.resize(m_nCells);
          m_loops[m_nCurLoop].Count = 0;
          ok = AddLoop(&e.rect);
          if (ok) ok = AddLoop(pending.data(), static_cast<int>(pending.size()));
        } else {
          ok = AddLoop(&e.rect);
        }
        break;
      }
      default: break;
    }
    if (!ok) return 0;
  }
  return AddLoop(static_cast<const DtElement*>(nullptr), 0);
}

int CRoHatching::AddLoop(const CRoElemLoopArray& loops) {
  if (m_pRec != nullptr) return 0;
  for (int i = 0; i < loops.GetCount(); ++i) {
    const CRoElemArray* chain = loops.GetDt(i);
    if (chain == nullptr || !AddLoop(*chain)) return 0;
  }
  return 1;
}

int CRoHatching::AddLoop(const DRect* pRect) {
  if (pRect == nullptr) return 0;
  const DPoint c[5] = {{pRect->minX, pRect->minY},
                       {pRect->minX, pRect->maxY},
                       {pRect->maxX, pRect->maxY},
                       {pRect->maxX, pRect->minY},
                       {pRect->minX, pRect->minY}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{c[i], c[i + 1]};
    if (!AddLoop(&l)) return 0;
  }
  return AddLoop(static_cast<const DtElement*>(nullptr), 0);
}

int CRoHatching::GetLoopCount(int nLoop) const {
  const _HatchInfo* info = GetInfo();
  const int loops = info->LoopCount();
  if (nLoop < 0) return loops;
  if (nLoop >= loops) return -1;
  return info->Loops[nLoop].Count;
}

int CRoHatching::GetLoopElem(int nLoop, int nCell, DtElement* pOut) const {
  const _HatchInfo* info = GetInfo();
  if (nLoop < 0 || nLoop >= info->LoopCount()) return 0;
  if (nCell < 0 || nCell >= info->Loops[nLoop].Count) return 0;
  int start = 0;
  for (int i = 0; i < nLoop; ++i) start += info->Loops[i].Count;
  if (pOut != nullptr) *pOut = info->Cells[start + nCell];
  return 1;
}

int CRoHatching::GetLoopElem(int nLoop, CRoElemArray& chain) const {
  chain.SetSize(0);
  chain.SetClose(0);
  chain.ResetInfo();
  const _HatchInfo* info = GetInfo();
  if (nLoop < 0 || nLoop >= info->LoopCount()) return 0;
  int start = 0;
  for (int i = 0; i < nLoop; ++i) start += info->Loops[i].Count;
  const DtElement* cells = info->Cells + start;
  const int count = info->Loops[nLoop].Count;
  for (int i = 0; i < count; ++i) {
    const DtElement& c = cells[i];
    const DtElem body = Body(c);
    switch (c.kind) {
      case ROELEM_LINE: chain.AddDt(&body.line); break;
      case ROELEM_ARC: chain.AddDt(&body.arc); break;
      case ROELEM_ELLIPSE: chain.AddDt(&body.ellipse); break;
      case ROELEM_POLYLINE_HEAD: {
        std::vector<DPoint> pts;
        if (ChainPoints(cells + i, count - i, &pts) < 1) break;
        CDtPolyLine poly(pts.data(), static_cast<int>(pts.size()), c.body.first.flags & 1);
        // The curve as the polyline record generates it.
        CDtPolyLine gen;
        if ((c.body.first.flags & 0x7000) != 0 && gen.SetDt(cells + i, 1) > 0 && gen.GetCount() > 1) poly = gen;
        chain.AddDt(static_cast<const DPoint*>(poly), poly.GetCount(), poly.flags, 0.0f);
        break;
      }
      default: break;
    }
  }
  chain.CheckClose(0);
  chain.ResetInfo();
  return 1;
}

int CRoHatching::GetLoopArray(CRoElemLoopArray& loops) const {
  loops.RemoveAll();
  const int n = GetLoopCount(-1);
  for (int i = 0; i < n; ++i) {
    CRoElemArray chain;
    if (!GetLoopElem(i, chain)) return 0;
    loops.AddDt(chain);
  }
  if (loops.GetCount() == 0) return 1;
  loops.CheckPosition(0);
  for (int i = 0; i < loops.GetCount(); ++i) {
    CRoElemArray* c = loops.GetDt(i);
    if (c == nullptr || !c->IsClose()) continue;
    int dir = c->GetDir();
    if (dir == 0) dir = c->CheckDir(0);
    const bool contained = c->m_nOutline >= 0 && c->m_nOutline != i;
    if (!((!contained && dir == 1) || (contained && dir == -1))) continue;
    if (c->GetCount() < 3 && c->IsCircle()) {
      c->Turn();
    } else {
      // Keep the first element in front: turn the whole chain, then move the
      // turned first element (now last) back to the front.
      // A polyline spans several slots: its head is found behind its
      // continuation slots.
      c->Turn();
      int last = c->GetCount() - 1;
      CRoElem e;
      LONG param = 0;
      while (last > 0 && !c->GetElem(last, &e, &param)) --last;
      if (last > 0) {
        c->Remove(last, c->GetCount() - last);
        c->InsertElem(0, e, param);
      }
    }
    c->SetClose(1);
    c->ResetInfo();
  }
  return 1;
}

void CRoHatching::RemoveLoop(int nLoop, int nCell) {
  if (m_pRec != nullptr) return;
  if (nLoop < 0) {
    for (_HatchLoopNum& l : m_loops) l.Count = 0;
    m_nCurLoop = 0;
    m_nCells = 0;
    m_head.Rect = DRect{1, 1, -1, -1};
    return;
  }
  if (nLoop >= m_nCurLoop) return;
  int start = 0;
  for (int i = 0; i < nLoop; ++i) start += m_loops[i].Count;
  const int count = m_loops[nLoop].Count;
  if (nCell < 0) {
    m_cells.erase(m_cells.begin() + start, m_cells.begin() + start + count);
    m_nCells -= count;
    m_loops.erase(m_loops.begin() + nLoop);
    --m_nCurLoop;
    return;
  }
  if (nCell >= count) return;
  m_cells.erase(m_cells.begin() + start + nCell);
  --m_nCells;
  if (--m_loops[nLoop].Count == 0) {
    m_loops.erase(m_loops.begin() + nLoop);
    --m_nCurLoop;
  }
}

int CRoHatching::SetLoopAttr(int nLoop, const _HatchAttr* pAttr, unsigned int nFlags) {
  const _HatchInfo* info = GetInfo();
  const int n = info->LoopCount();
  for (int i = 0; i < n; ++i) {
    if (nLoop >= 0 && i != nLoop) continue;
    info->Loops[i].Flags = nFlags;
    if (pAttr != nullptr) info->Loops[i].Attr = *pAttr;
  }
  return 1;
}

int CRoHatching::GetLoopAttr(int nLoop, _HatchAttr* pAttr, unsigned int* pFlags) const {
  const _HatchInfo* info = GetInfo();
  if (nLoop < 0 || nLoop >= info->LoopCount()) return 0;
  if (pAttr != nullptr) *pAttr = info->Loops[nLoop].Attr;
  if (pFlags != nullptr) *pFlags = info->Loops[nLoop].Flags;
  return 1;
}

DRect CRoHatching::DrawnExtent() const {
  DRect box{1, 1, -1, -1};
  const _HatchInfo* info = GetInfo();
  if (info->Head == nullptr) return box;
  std::memcpy(&box, &info->Head->Rect, sizeof box);
  // The cells as drawn: the work cells of a loop that has them.
  DRect drawn{1, 1, -1, -1};
  for (int i = 0; i < info->LoopCount(); ++i) {
    int count = 0;
    const DtElement* cells = info->LoopCells(i, &count);
    GrowExtent(&drawn, cells, count);
  }
  if (drawn.minX > drawn.maxX) return box;
  if (box.minX > box.maxX) return drawn;
  box.minX = std::min(box.minX, drawn.minX);
  box.minY = std::min(box.minY, drawn.minY);
  box.maxX = std::max(box.maxX, drawn.maxX);
  box.maxY = std::max(box.maxY, drawn.maxY);
  return box;
}

int CRoHatching::GetLoopArea(int nLoop, DRect* pRect) const {
  const _HatchInfo* info = GetInfo();
  if (pRect == nullptr || info->LoopCount() < 1 || nLoop >= info->LoopCount()) return 0;
  if (nLoop < 0) {
    // The extent kept with the loops (not shrunk when loops go), grown by
    // the curves as drawn, which may pass beyond their stored points.
    *pRect = DrawnExtent();
  } else {
    DRect r{1, 1, -1, -1};
    int count = 0;
    const DtElement* cells = info->StoredLoopCells(nLoop, &count);
    GrowExtent(&r, cells, count);
    cells = info->LoopCells(nLoop, &count);
    GrowExtent(&r, cells, count);
    *pRect = r;
  }
  // An empty extent is no extent: callers merge what they get.
  return pRect->minX <= pRect->maxX ? 1 : 0;
}
