// Building and editing the spans of a serial arc-length dimension: all spans
// from the value points, one more value point, the tidying of shared
// extension lines and narrow spans, stretching, deleting and rebuilding.
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"

namespace {

bool SerMakeNear(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

double SerTurn(double a) { return a < 0 ? a + 360.0 : a; }

DtArc SerDimLineArc(CRoDimension* d) {
  DtArc a{};
  CRoDimEntity* m = d != nullptr ? d->GetEntHead(DIMATTR_DIMLINE, 0) : nullptr;
  if (m != nullptr && m->RefDtbRecord()->IsArcType()) m->GetArc(&a);
  return a;
}

bool SerSameAngle(double a, double b) { return ZERO(a - b) || ZERO(360.0 - std::fabs(a - b)); }

}  // namespace

// The direction of the element's first point from the centre, in [0, 360).
// A radial line counts by its own direction here as in the order of the value points.
double CRoDimALSerial::StartAngle(const DtElement& e) const {
  if (e.kind == ROELEM_LINE) {
    const DtLine l = roElementBody<DtLine>(e);
    return SerTurn(atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  }
  const DPoint p = roElementBody<DPoint>(e);
  const DPoint c = m_pDimArc != nullptr ? m_pDimArc->center : (m_pOrg != nullptr ? m_pOrg->center : DPoint{0, 0});
  if (p.x == c.x && p.y == c.y) return 0.0;
  return SerTurn(atan2d(p.y - c.y, p.x - c.x));
}

DtArc CRoDimALSerial::SpanArc(double start, double end) const {
  DtArc a = *m_pOrg;
  a.start = start;
  a.end = end;
  a.flags = static_cast<uint16_t>(m_bCW ? (a.flags | 1) : (a.flags & ~1));
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  if (m_bCW) {
    a.start = e;
    a.end = s;
  } else {
    a.start = s;
    a.end = e;
  }
  return a;
}

// Builds a span that is already listed at pos; on failure it is taken out and deleted.
int CRoDimALSerial::BuildSpan(CRoDimArcLen* span, const DtArc& arc, int nMode, POSITION pos) {
  if (m_pDimArc != nullptr) span->SetDimArc(*m_pDimArc);
  if (span->MakeDimension(nMode, arc, m_draw, GetScale())) return 1;
  m_list.RemoveAt(pos);
  delete span;
  return 0;
}

int CRoDimALSerial::MakeSpans(int nMode, const DPoint& draw, const DPoint* pScale) {
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  if (!SortElem(m_elems)) return 0;
  RemoveAllEnt();
  const int n = static_cast<int>(m_elems.size());
  m_nType = n - 1 > 2 ? 2 : nMode;
  const bool whole = IsWholeCircle();
  for (int i = 0; i + 1 < n; ++i) {
    auto* span = new (std::nothrow) CRoDimArcLen(m_pFig);
    if (span == nullptr) return 0;
    POSITION pos = AddEntTail(span, 1);
    if (i == 0) {
      span->SetDimAttr(span->GetDimAttr() | DIMATTR_SIDE1);
      span->SetModifiedFlag(1, 0);
    }
    const double s = StartAngle(m_elems[static_cast<size_t>(i)]);
    const double e = whole ? s + 360.0 : StartAngle(m_elems[static_cast<size_t>(i + 1)]);
    // A dimension arc already known is given to every span.
    const bool known = m_pDimArc != nullptr;
    if (!BuildSpan(span, SpanArc(s, e), m_nType, pos)) return 0;
    if (!known && span->GetDimArc() != nullptr) {
      SetDimArc(*span->GetDimArc());
      m_nType = span->GetType();
    }
  }
  if (m_bClosed && n > 0) {
    auto* span = new (std::nothrow) CRoDimArcLen(m_pFig);
    if (span == nullptr) return 0;
    POSITION pos = AddEntTail(span, 1);
    const double s = StartAngle(m_elems.back()), e = StartAngle(m_elems.front());
    if (!BuildSpan(span, SpanArc(s, e), m_nType, pos)) return 0;
  }
  return 1;
}

int CRoDimALSerial::MakeDimension(int nMode, const DPoint& draw, const DPoint* pScale) {
  if (!MakeSpans(nMode, draw, pScale)) return 0;
  return Finish();
}

int CRoDimALSerial::MakeDimension(int nMode, const DPoint& draw, int nLineMode, const DPoint* pScale) {
  if (!MakeSpans(nMode, draw, pScale)) return 0;
  if (m_bClosed && m_list.GetCount() >= 2) return Finish();
  int r = OptimizeExtLine();
  if (r == 1) {
    if (nLineMode == 2) {
      r = OptimizeDimLine();
    } else {
      if (nLineMode == 1) {
        CRoDimArcLen* first = static_cast<CRoDimArcLen*>(FindDimension(0));
        CRoDimArcLen* last = static_cast<CRoDimArcLen*>(FindDimension(GetDimensionCount() - 1));
        if (first != nullptr) {
          first->SetExtDimLine(first == last ? 0x300000 : 0x100000, 0, nullptr, nullptr);
          if (CRoDimEntity* m = first->FindDimensionLine()) m->SetTip(0, 0);
        }
        if (last != nullptr && last != first) {
          last->SetExtDimLine(0x200000, 0, nullptr, nullptr);
          if (CRoDimEntity* m = last->FindDimensionLine()) m->SetTip(0, 0);
        }
      }
      const DimInfo* info = GetDimInfo();
      if (info != nullptr && (info->Attr & 4)) {
        POSITION pos = m_list.GetHeadPosition();
        while (pos != nullptr) {
          CRoDimEntity* p = m_list.GetNext(pos);
          if (IsLiveSpan(p) && (p->GetDimAttr() & DIMATTR_NARROW)) static_cast<CRoDimArcLen*>(p)->UpdateTextPosition();
        }
      }
    }
  }
  if (r == 0) RemoveAllEnt();
  return r;
}

int CRoDimALSerial::Finish() { return OptimizeExtLine() == 1 ? OptimizeDimLine() : 0; }

int CRoDimALSerial::AddDimension(const DPoint& p) { return AddDimension(dimarc::PointElem(p)); }

int CRoDimALSerial::AddDimension(const DtLine& l) { return AddDimension(dimarc::LineElem(l)); }

int CRoDimALSerial::AddDimension(const DtElement& e) {
  if (m_pDimArc == nullptr || m_pOrg == nullptr || m_nType == 1) return 0;
  const DPoint c = m_pDimArc->center;
  if (e.kind == ROELEM_POINT) {
    const DPoint p = roElementBody<DPoint>(e);
    if (SerMakeNear(p, c) || ZERO(std::hypot(p.x - c.x, p.y - c.y))) return 0;
  }
  const int n = GetElemCount();
  int from = 0, to = 0;
  POSITION pos = nullptr;
  auto* span = new (std::nothrow) CRoDimArcLen(m_pFig);
  if (span == nullptr) return 0;
  if (n >= 2 && IsEqualElem(e, m_elems[0])) {
    if (m_bClosed) {
      delete span;
      return 0;
    }
    m_bClosed = 1;
    from = n - 1;
    to = 0;
    pos = AddEntTail(span, 1);
  } else {
    const int j = AddElemAndSort(e, 1);
    if (j < 0) {
      delete span;
      return 0;
    }
    const int m = GetElemCount();
    if (j == 0) {
      pos = AddEntHead(span, 1);
      from = 0;
      to = 1;
    } else if (j == m - 1 && !m_bClosed) {
      pos = AddEntTail(span, 1);
      from = m - 2;
      to = m - 1;
    } else if (j == m - 1) {
      POSITION lastPos = m_list.GetTailPosition();
      auto* closing = static_cast<CRoDimArcLen*>(m_list.GetAt(lastPos));
      pos = InsertEntBefore(lastPos, span, 1);
      from = m - 2;
      to = m - 1;
      if (IsSpan(closing)) closing->StretchDimension(e, 1);
    } else {
      POSITION before = m_list.FindIndex(j - 1);
      if (before == nullptr) {
        delete span;
        return 0;
      }
      CRoDimEntity* prev = m_list.GetAt(before);
      pos = InsertEntAfter(before, span, 1);
      from = j;
      to = j + 1;
      if (IsSpan(prev)) static_cast<CRoDimArcLen*>(prev)->StretchDimension(e, 0);
    }
  }
  DtArc arc = *m_pOrg;
  arc.start = StartAngle(m_elems[static_cast<size_t>(from)]);
  arc.end = StartAngle(m_elems[static_cast<size_t>(to)]);
  arc.flags = static_cast<uint16_t>(m_bCW ? (arc.flags | 1) : (arc.flags & ~1));
  roCalArcAngle(0, &arc);
  if (!BuildSpan(span, arc, 2, pos)) return 0;
  if (from == 0) {
    span->SetDimAttr(span->GetDimAttr() | DIMATTR_SIDE1);
    span->SetModifiedFlag(1, 0);
  }
  return Finish();
}

// Shared extension lines are drawn once: the earlier span's line is shown, a later coincident one hidden.
int CRoDimALSerial::OptimizeExtLine() {
  std::vector<CRoDimArcLen*> spans;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (IsSpan(p) && p->IsValid(1 | 2)) spans.push_back(static_cast<CRoDimArcLen*>(p));
  }
  CRoDimEntity* lastPart = GetEntTail();
  auto show = [](CRoDimEntity* e) {
    e->SetInvisible(0);
    e->SetModifiedFlag(1, 0);
  };
  for (size_t i = 0; i < spans.size(); ++i) {
    CRoDimArcLen* S = spans[i];
    POSITION pp = S->GetEntHeadPosition();
    while (pp != nullptr) {
      CRoDimEntity* E = S->GetEntNext(pp);
      if (!E->IsValid(1 | 2) || !(E->GetDimAttr() & DIMATTR_EXTLINE)) continue;
      const bool hidden = !E->IsVisible();
      const bool second = (E->GetDimAttr() & DIMATTR_SIDE2) != 0;
      if ((S->GetDimAttr() & DIMATTR_SIDE1) && hidden) {
        show(E);
        continue;
      }
      if (!m_bClosed && second && hidden) {
        show(E);
        if (S == lastPart) continue;
      }
      DtLine l{};
      E->GetLine(&l);
      for (size_t j = i + 1; j < spans.size(); ++j) {
        POSITION qp = spans[j]->GetEntHeadPosition();
        while (qp != nullptr) {
          CRoDimEntity* F = spans[j]->GetEntNext(qp);
          if (!F->IsValid(1 | 2) || !(F->GetDimAttr() & DIMATTR_EXTLINE) || !F->IsVisible()) continue;
          DtLine f{};
          F->GetLine(&f);
          if (SerMakeNear(f.start, l.start) && SerMakeNear(f.end, l.end)) {
            F->SetInvisible(1);
            F->SetModifiedFlag(1, 0);
          }
        }
      }
    }
  }
  return 1;
}

// A span whose text is wider than its dimension line is narrow: its arrows point in from outside and the
// text moves onto an extension piece at an open end of the chain, or beside the line inside it.
int CRoDimALSerial::OptimizeDimLine() {
  DimInfo* info = GetDimInfo();
  if (info == nullptr) return 0;
  std::vector<CRoDimArcLen*> spans;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (IsLiveSpan(p)) spans.push_back(static_cast<CRoDimArcLen*>(p));
  }
  CRoFontStyleCtrl* fonts = m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr;
  const int st = info->LineAttr.startTip, et = info->LineAttr.endTip;
  for (size_t i = 0; i < spans.size(); ++i) {
    CRoDimArcLen* S = spans[i];
    CRoDimEntity* D = S->GetEntHead(DIMATTR_DIMLINE, 1 | 2);
    CRoDimEntity* text = S->GetEntHead(DIMATTR_TEXT, 1 | 2);
    if (D == nullptr || text == nullptr) continue;
    DRect rc{};
    const DtArc arc = SerDimLineArc(S);
    const bool narrow =
        text->GetTextRect(&rc, nullptr, fonts) && std::fabs(rc.maxX - rc.minX) > CDtArc(arc).GetLength();
    const unsigned long w = S->GetDimAttr();
    S->SetDimAttr(narrow ? (w | DIMATTR_NARROW) : (w & ~DIMATTR_NARROW));
    const bool first = i == 0 && !m_bClosed, last = i + 1 == spans.size() && !m_bClosed;
    if (!narrow) {
      S->SetExtDimLine(0, 0, nullptr, nullptr);
      D->SetTip(st, et);
    } else if (first && last) {
      S->SetExtDimLine(0x300000, 0x200000, nullptr, nullptr);
    } else if (first) {
      S->SetExtDimLine(0x100000, 0x100000, nullptr, nullptr);
      D->SetTipe(0);
    } else if (last) {
      S->SetExtDimLine(0x200000, 0x200000, nullptr, nullptr);
      D->SetTips(0);
    } else {
      // Inside the chain the pieces would cross the neighbours: the arrows go and the text stands beside.
      S->SetExtDimLine(0, 0, nullptr, nullptr);
      D->SetTip(0, 0);
    }
    S->UpdateTextPosition();
  }
  return 1;
}

// Editing -------------------------------------------------------------------------

int CRoDimALSerial::StretchDimension(POSITION pos, const DPoint& p, int bStart, int bRotate, int bKeepClosed) {
  return StretchDimension(pos, dimarc::PointElem(p), bStart, bRotate, bKeepClosed);
}

int CRoDimALSerial::StretchDimension(POSITION pos, const DtLine& l, int bStart, int bRotate, int bKeepClosed) {
  return StretchDimension(pos, dimarc::LineElem(l), bStart, bRotate, bKeepClosed);
}

// How another span D follows the stretched span C; 0 when a call fails.
int CRoDimALSerial::StretchOther(CRoDimArcLen* C, CRoDimEntity* D, const DtArc& O, const DtArc& N, int bStart,
                                 int bRotate, int bKeepClosed, int f) {
  auto* d = static_cast<CRoDimension*>(D);
  if (bRotate) return D->Rotate(N.center, CRoDimArc::GetInteriorAngle(N) - CRoDimArc::GetInteriorAngle(O)) ? 1 : 0;
  if (d->GetEntHead(DIMATTR_DIMLINE, 0) == nullptr) return 0;
  const DtArc A = SerDimLineArc(d);
  const double t = roCalErrDistGet();
  DtArc M{};
  bool affected = false;
  if (roBindArc(1, &N, &A, t, &M) == 0) {
    if ((M.flags & 1) != (N.flags & 1)) {
      std::swap(M.start, M.end);
      M.flags = static_cast<uint16_t>((M.flags & ~1) | (N.flags & 1));
    }
    roCalArcAngle(0, &M);
    affected = (bStart && SerSameAngle(M.end, N.end)) ||
               (bKeepClosed && m_bClosed && !bStart && SerSameAngle(M.start, O.end)) ||
               (!bStart && SerSameAngle(M.start, N.start)) ||
               (bKeepClosed && m_bClosed && bStart && SerSameAngle(M.end, O.start)) || CDtArc(M).IsCircle(1);
  } else if (f && roBindArc(1, &O, &A, t, &M) == 0) {
    affected = true;
  }
  if (!affected) return 1;
  const double wm = CRoDimArc::GetInteriorAngle(M), wn = CRoDimArc::GetInteriorAngle(N);
  if (ZERO(wm - wn) || wn > wm) {
    D->SetDeleteNext(1);
    D->SetModifiedFlag(1, 0);
    return 1;
  }
  if (!IsSpan(D)) return 0;
  DPoint s{}, e{};
  C->GetOrgArc().GetTipPoint(&s, &e);
  return bStart ? static_cast<CRoDimArcLen*>(D)->StretchDimension(s, 0)
                : static_cast<CRoDimArcLen*>(D)->StretchDimension(e, 1);
}

int CRoDimALSerial::StretchDimension(POSITION pos, const DtElement& e, int bStart, int bRotate, int bKeepClosed) {
  if (pos == nullptr) AfxThrowInvalidArgException();
  // Tried on a copy first: a stretch that fails on a later span leaves the
  // chain, its part objects and the caller's positions as they were.
  CRoDimALSerial trial(*this);
  POSITION same = trial.m_list.GetHeadPosition();
  for (POSITION p = m_list.GetHeadPosition(); p != nullptr && p != pos && same != nullptr; m_list.GetNext(p))
    trial.m_list.GetNext(same);
  if (same == nullptr || trial.StretchSpan(same, e, bStart, bRotate, bKeepClosed) == 0) return 0;
  CRoDimALSerial before(*this);
  const int r = StretchSpan(pos, e, bStart, bRotate, bKeepClosed);
  if (r == 0) *this = before;  // a part that does not copy faithfully
  return r;
}

int CRoDimALSerial::StretchSpan(POSITION pos, const DtElement& e, int bStart, int bRotate, int bKeepClosed) {
  CRoDimEntity* part = m_list.GetAt(pos);
  if (!IsSpan(part)) return 0;
  auto* C = static_cast<CRoDimArcLen*>(part);
  if (C->GetEntHead(DIMATTR_DIMLINE, 0) == nullptr) return 0;
  const DtArc O = SerDimLineArc(C);
  if (!C->StretchDimension(e, bStart)) return 0;
  const DtArc N = SerDimLineArc(C);
  int f = 1;
  if (m_bClosed && !bKeepClosed) {
    f = 0;
    if (bStart) {
      SetFirst(pos);
    } else {
      POSITION next = pos;
      m_list.GetNext(next);
      CRoDimEntity* target = nullptr;
      POSITION at = nullptr;
      while (next != nullptr && target == nullptr) {
        POSITION here = next;
        CRoDimEntity* p = m_list.GetNext(next);
        if (IsLiveSpan(p)) {
          target = p;
          at = here;
        }
      }
      if (target == nullptr) {
        POSITION h = m_list.GetHeadPosition();
        while (h != nullptr && target == nullptr) {
          POSITION here = h;
          CRoDimEntity* p = m_list.GetNext(h);
          if (IsLiveSpan(p)) {
            target = p;
            at = here;
          }
        }
        if (target == C) at = nullptr;
      }
      if (at != nullptr) SetFirst(at);
    }
    m_bClosed = 0;
  }
  POSITION walk = m_list.GetHeadPosition();
  while (walk != nullptr) {
    CRoDimEntity* D = m_list.GetNext(walk);
    if (D == C || D == nullptr || !D->IsValid(1 | 2)) continue;
    if (!StretchOther(C, D, O, N, bStart, bRotate, bKeepClosed, f)) return 0;
  }
  SettleFirst();
  if (f && GetDimensionCount() >= 2) {
    auto* first = static_cast<CRoDimArcLen*>(FindDimension(0));
    auto* last = static_cast<CRoDimArcLen*>(FindDimension(GetDimensionCount() - 1));
    DPoint s{}, x{}, y{}, end{};
    first->GetOrgArc().GetTipPoint(&s, &x);
    last->GetOrgArc().GetTipPoint(&y, &end);
    if (SerMakeNear(s, end)) m_bClosed = 1;
  }
  return Finish();
}

void CRoDimALSerial::SettleFirst() {
  m_bClosed = 0;
  bool seen = false;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (!IsLiveSpan(p)) continue;
    if (!seen) {
      p->SetDimAttr(p->GetDimAttr() | DIMATTR_SIDE1);
      p->SetModifiedFlag(1, 0);
      seen = true;
    } else if (p->GetDimAttr() & DIMATTR_SIDE1) {
      p->SetDimAttr(p->GetDimAttr() & ~DIMATTR_SIDE1);
      p->SetModifiedFlag(1, 0);
    }
  }
}

int CRoDimALSerial::DeleteDimension(POSITION pos) {
  if (pos == nullptr) return 0;
  if (!m_bClosed) return 1;
  CRoDimEntity* part = m_list.GetAt(pos);
  if (!IsSpan(part)) return 0;
  part->SetDeleteNext(1);
  part->SetModifiedFlag(1, 0);
  m_bClosed = 0;
  // The chain opens after the gap: the first live span after it leads, going round once at most.
  const int n = static_cast<int>(m_list.GetCount());
  POSITION next = pos;
  m_list.GetNext(next);
  for (int k = 0; k < n; ++k) {
    if (next == nullptr) next = m_list.GetHeadPosition();
    if (next == pos) break;
    POSITION here = next;
    CRoDimEntity* p = m_list.GetNext(next);
    if (IsLiveSpan(p) && SetFirst(here)) break;
  }
  return Finish();
}

int CRoDimALSerial::ModifyDimension(const DimInfo& info, int bKeepTips) {
  if (m_list.IsEmpty() || m_pOrg == nullptr || m_pDimArc == nullptr) return 0;
  auto T = std::make_unique<CRoDimALSerial>(m_pFig);
  T->SetDimInfo(&info);
  T->m_elems = m_elems;
  T->m_pOrg = new DtArc(*m_pOrg);
  T->m_bCW = m_bCW;
  T->m_bClosed = m_bClosed;
  if (!T->MakeDimension(m_nType, m_draw, GetScale())) return 0;
  T->SetExAttrDataToRec();
  const int count = GetDimensionCount();
  if (bKeepTips == 1) {
    for (int i = 0; i < count; ++i) {
      CRoDimension* from = FindDimension(i);
      CRoDimension* to = T->FindDimension(i);
      if (from == nullptr || to == nullptr) continue;
      auto arrow = [](CRoDimension* c, unsigned long role) -> CRoDimTipArrow* {
        CRoDimEntity* p = c->FindDimEntity(role);
        return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)) ? static_cast<CRoDimTipArrow*>(p) : nullptr;
      };
      const unsigned long roles[] = {DIMATTR_DIMLINE, DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE,
                                     DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE};
      int nFrom = 0, nTo = 0;
      for (unsigned long r : roles) {
        nFrom += arrow(from, r) != nullptr;
        nTo += arrow(to, r) != nullptr;
      }
      for (unsigned long r : roles) {
        CRoDimTipArrow *a = arrow(from, r), *b = arrow(to, r);
        if (a == nullptr || b == nullptr) continue;
        if (nFrom == nTo) {
          b->SetTips(a->GetTips());
          b->SetTipe(a->GetTipe());
        }
        DimTipArrowAttr attr{}, own{};
        a->GetTipArrowAttr(&attr);
        b->GetTipArrowAttr(&own);
        attr.DimAttr = own.DimAttr;
        if (attr.ScaleS == 0.0) attr.ScaleS = 1.0;
        if (attr.ScaleE == 0.0) attr.ScaleE = 1.0;
        b->SetTipArrowAttr(attr);
      }
    }
  }
  std::vector<std::pair<CString, CString>> fixes;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    CRoDimension* d = FindDimension(i);
    CRoDimEntity* t = d != nullptr ? d->FindDimText() : nullptr;
    CString pre, suf;
    if (t != nullptr && t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
      pre = static_cast<CRoDimText*>(t)->GetPrefix();
      suf = static_cast<CRoDimText*>(t)->GetSuffix();
    }
    any = any || !pre.IsEmpty() || !suf.IsEmpty();
    fixes.emplace_back(pre, suf);
  }
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
  }
  DimInfo effective{};
  if (T->GetDimInfo(&effective)) SetDimInfo(&effective);
  m_bClosed = T->m_bClosed;
  m_bCW = T->m_bCW;
  delete m_pOrg;
  m_pOrg = T->m_pOrg != nullptr ? new DtArc(*T->m_pOrg) : nullptr;
  delete m_pDimArc;
  m_pDimArc = T->m_pDimArc != nullptr ? new DtArc(*T->m_pDimArc) : nullptr;
  m_draw = T->m_draw;
  m_elems = T->m_elems;
  size_t k = 0;
  pos = T->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = T->GetEntNext(pos);
    if (any && IsSpan(p) && k < fixes.size()) {
      CRoDimEntity* t = static_cast<CRoDimension*>(p)->FindDimText();
      if (t != nullptr && t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
        auto* text = static_cast<CRoDimText*>(t);
        if (!fixes[k].first.IsEmpty()) text->ModifyPrefix(fixes[k].first.GetString());
        if (!fixes[k].second.IsEmpty()) text->ModifySuffix(fixes[k].second.GetString());
      }
      ++k;
    }
    CRoDimEntity* copy = p->Clone();
    if (copy != nullptr) AddEntTail(copy, 1);
  }
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimALSerial::ModifyDimension(const DPoint& q) {
  if (m_list.IsEmpty() || m_pOrg == nullptr) return 0;
  // Tried on a copy first: a span that cannot follow leaves every span
  // object as it was.
  CRoDimALSerial trial(*this);
  if (trial.MoveSpans(q) == 0) return 0;
  CRoDimALSerial before(*this);
  const int r = MoveSpans(q);
  if (r == 0) *this = before;  // a part that does not copy faithfully
  return r;
}

int CRoDimALSerial::MoveSpans(const DPoint& q) {
  const DPoint c = m_pOrg->center;
  const double t = roCalErrDistGet();
  double r = 0.0;
  if (m_nType != 1) {
    const double d1 = std::hypot(q.x - c.x, q.y - c.y), d0 = std::hypot(m_draw.x - c.x, m_draw.y - c.y);
    if (d1 < t || ZERO(d0)) return 0;
    r = d1 / d0;
    if (ZERO(r) || ZERO(r - 1.0)) return 0;
  }
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (!IsLiveSpan(p)) continue;
    if (!static_cast<CRoDimArcLen*>(p)->ModifyDimension(q, &r)) return 0;
  }
  SetKindWord(static_cast<unsigned long>(m_list.GetCount()));
  m_draw = q;
  SetModifiedFlag(1, 0);
  return 1;
}
