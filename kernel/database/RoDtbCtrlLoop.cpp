// Walks over the records and stores of the store set, the text search,
// copying a store into another, packing and reordering records.
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/roCalTangent.h"
#include "base/roStrHelper.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"
#include "database/RoUnionProc.h"
#include "win/codepage.h"
#include "win/winsys.h"

namespace RoDtbCtrlLoop_detail {

// Whether the walk admits the store.
bool Admits(DWORD flags, const CRoDtb* p) {
  if (p->IsWorkDtb() && (flags & DTBCTRL_DTB_WORK) == 0) return false;
  if (p->IsDisplay() <= 0 && (flags & DTBCTRL_DTB_HIDDEN) == 0) return false;
  if (p->IsRecog() <= 0 && (flags & DTBCTRL_DTB_NORECOG) == 0) return false;
  return true;
}

// Result protocol of every walk: a negative value stops it, a positive
// one becomes its result.
inline bool Take(int v, int* result) {
  if (v < 0) {
    *result = v;
    return false;
  }
  if (v > 0) *result = v;
  return true;
}

CRoDtbCtrl::KeyDownFunc& KeyReader() {
  static CRoDtbCtrl::KeyDownFunc f = nullptr;
  return f;
}

constexpr int kVkEscape = 0x1B;

// A bounds walk: each measured record's corners extend the result.
struct MaxRectWalk {
  DRect* rect;
  int level, mode;
  CRoElemMask* mask;
  const ArrangeParam* param;
  const CRoDtbCtrlParts* parts;
};

int MaxRectFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<MaxRectWalk*>(lData);
  // Records on layers shown below the level are left out, whatever measures
  // them (a procedure's own extent too); a placement that gives its layer
  // decides instead of the record's.
  if (w->parts != nullptr) {
    const bool placed = w->param != nullptr && (w->param->Cond & SMBCOND_ACTIVELAYER) != 0;
    const int layer = placed ? w->param->LayNo : pRec->GetLayNo();
    if (w->parts->IsLayerBelowLevel(layer, w->level) != 0) return 0;
  }
  DRect r{1.0, 1.0, -1.0, -1.0};
  if (pRec->GetMaxRect(&r, w->level, w->mode, w->mask, w->param) == 0) return 0;
  const DPoint corners[2] = {{r.minX, r.minY}, {r.maxX, r.maxY}};
  for (const DPoint& c : corners) roComPmnx(w->rect, &c);
  return 0;
}
bool EscapeDown() { return KeyReader() != nullptr && KeyReader()(kVkEscape) != 0; }

}  // namespace RoDtbCtrlLoop_detail

using namespace RoDtbCtrlLoop_detail;

namespace RoDtbCtrlLoop_detail {
CRoDtbCtrl::PackLinkFunc& PackLinker() {
  static CRoDtbCtrl::PackLinkFunc f = nullptr;
  return f;
}
}  // namespace RoDtbCtrlLoop_detail

void CRoDtbCtrl::SetPackLinkFunc(PackLinkFunc pFunc) { PackLinker() = pFunc; }
void CRoDtbCtrl::SetKeyDownFunc(KeyDownFunc pFunc) { KeyReader() = pFunc; }
CRoDtbCtrl::KeyDownFunc CRoDtbCtrl::GetKeyDownFunc() { return KeyReader(); }

int CRoDtbCtrl::LoopRead(int no, DWORD dwFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData, int first) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || pProc == nullptr) return -1;
  const int last = p->GetRecordCount();
  CRoDtbRecord rec((dwFlags & DTBCTRL_LOOP_FULL) != 0 ? 0u : DTB_INIT_NOEXATTR);
  int result = 0;
  for (int a = first < 1 ? 1 : first; a <= last; ++a)
    if (!LoopReadOne(no, dwFlags, static_cast<DWORD>(a), &rec, pProc, lData, &result)) return result;
  return result;
}

int CRoDtbCtrl::LoopRead(int no, DWORD dwFlags, const std::vector<DWORD>& addresses, RoDtbCtrlRecordProc pProc,
                         LONG_PTR lData) {
  if (Dtb(no) == nullptr || pProc == nullptr) return -1;
  CRoDtbRecord rec((dwFlags & DTBCTRL_LOOP_FULL) != 0 ? 0u : DTB_INIT_NOEXATTR);
  int result = 0;
  for (DWORD a : addresses)
    if (!LoopReadOne(no, dwFlags, a, &rec, pProc, lData, &result)) return result;
  return result;
}

bool CRoDtbCtrl::LoopReadOne(int no, DWORD dwFlags, DWORD a, CRoDtbRecord* rec, RoDtbCtrlRecordProc pProc,
                             LONG_PTR lData, int* result) {
  if ((dwFlags & DTBCTRL_LOOP_ESCAPE) != 0 && EscapeDown()) {
    *result = -27;
    return false;
  }
  CRoDtb* p = Dtb(no);
  if (p == nullptr) {
    *result = -1;
    return false;
  }
  const int r = p->GetRecord(a, rec->GetDtbRecordPtr());
  rec->SetDtbCtrl(this);
  rec->SetDtb(p);
  rec->SetElemNo(a);
  if (r == -2 || r == -3) return true;
  if (r < 0) {
    *result = -1;
    return false;
  }
  if ((r & 1) != 0 && (dwFlags & DTBCTRL_LOOP_DELETED) == 0) return true;
  if ((dwFlags & DTBCTRL_LOOP_TOP) != 0 && rec->GetLevel() != 0) return true;
  return Take(pProc(dwFlags, rec, lData), result);
}

int CRoDtbCtrl::GetMaxRect(int no, DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask,
                           const ArrangeParam* pParam) {
  if (pRect == nullptr) return 0;
  pRect->minX = 100.0;
  pRect->maxX = -100.0;
  if (pMask == nullptr && m_pParts != nullptr) pMask = m_pParts->GetDrawElemMask();
  MaxRectWalk walk{pRect, nLevel, nMode, pMask, pParam, m_pParts};
  if (LoopRead(no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, &MaxRectFunc, reinterpret_cast<LONG_PTR>(&walk)) < 0) return 0;
  return MaxRectFound(*pRect);
}

int CRoDtbCtrl::GetMaxRect(DRect* pRect, int nLevel, int nMode, DWORD dwDtbFlags, CRoElemMask* pMask,
                           const ArrangeParam* pParam) {
  if (pRect == nullptr) return 0;
  LARGE_INTEGER start{}, end{}, frequency{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  pRect->minX = 100.0;
  pRect->maxX = -100.0;
  if (pMask == nullptr && m_pParts != nullptr) pMask = m_pParts->GetDrawElemMask();
  struct Stores {
    CRoDtbCtrl* set;
    MaxRectWalk walk;
  } stores{this, MaxRectWalk{pRect, nLevel, nMode, pMask, pParam, m_pParts}};
  const int walked = DtbLoop(
      dwDtbFlags,
      [](CRoDtb* p, LONG_PTR l) {
        auto* s = reinterpret_cast<Stores*>(l);
        const int r = s->set->LoopRead(p->GetDtbNo(), DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, &MaxRectFunc,
                                       reinterpret_cast<LONG_PTR>(&s->walk));
        return r < 0 ? r : 0;
      },
      reinterpret_cast<LONG_PTR>(&stores));
  QueryPerformanceCounter(&end);
  char line[80];
  std::snprintf(line, sizeof line, "CRoDtbCtrl::RecordRect  Time = %.3lf sec\n",
                frequency.QuadPart > 0 ? double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart) : 0.0);
  OutputDebugStringA(line);
  return walked < 0 ? 0 : MaxRectFound(*pRect);
}

int CRoDtbCtrl::MaxRectFound(const DRect& rect) {
  return rect.minX <= rect.maxX || std::fabs(rect.minX - rect.maxX) < 1e-6 ? 1 : 0;
}

int CRoDtbCtrl::Read(int no, DWORD dwFirst, CRoElemArray* pOut, DWORD dwLast) {
  constexpr int kPassedLast = -100;
  CRoDtb* p = Dtb(no);
  if (p == nullptr || pOut == nullptr) return 0;
  struct Geometry {
    CRoElemArray* out;
    DWORD last;
  } g{pOut, dwLast != 0 ? dwLast : static_cast<DWORD>(p->GetRecordCount())};
  const int r = LoopRead(
      no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL,
      [](DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
        auto* w = reinterpret_cast<Geometry*>(l);
        if (pRec->GetElemNo() > w->last) return kPassedLast;
        CRoElem elem;
        ElemAttr attr{};
        if (pRec->GetElem(&elem, &attr) == 0) return 0;
        // The element's attribute travels in its parameter.
        LONG param = 0;
        static_assert(sizeof attr == sizeof param);
        std::memcpy(&param, &attr, sizeof param);
        w->out->AddElem(elem, param);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&g), static_cast<int>(dwFirst));
  // Passing the last address ends the walk and counts as success.
  return r >= 0 || r == kPassedLast ? 1 : 0;
}

int CRoDtbCtrl::DtbLoop(DWORD dwFlags, RoDtbCtrlStoreProc pProc, LONG_PTR lData) {
  int result = 0;
  for (size_t i = 0; i < m_arDtb.size(); ++i) {
    CRoDtb* p = m_arDtb[i];
    if (p == nullptr || !Admits(dwFlags, p)) continue;
    if (!Take(pProc(p, lData), &result)) return result;
  }
  return result;
}

int CRoDtbCtrl::DtbLoopBack(DWORD dwFlags, RoDtbCtrlStoreProc pProc, LONG_PTR lData) {
  int result = 0;
  for (size_t i = m_arDtb.size(); i-- > 0;) {
    CRoDtb* p = m_arDtb[i];
    if (p == nullptr || !Admits(dwFlags, p)) continue;
    if (!Take(pProc(p, lData), &result)) return result;
  }
  return result;
}

int CRoDtbCtrl::DtbLoopRead(DWORD dwDtbFlags, DWORD dwRecFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData) {
  int result = 0;
  for (size_t i = 0; i < m_arDtb.size(); ++i) {
    CRoDtb* p = m_arDtb[i];
    if (p == nullptr || !Admits(dwDtbFlags, p)) continue;
    if (!Take(LoopRead(static_cast<int>(i), dwRecFlags, pProc, lData, 1), &result)) return result;
  }
  return result;
}

int CRoDtbCtrl::DtbLoopPtr(DWORD dwDtbFlags, DWORD dwCellFlags, WORD wTypeMask, RoDtbLoopProc pProc,
                           LONG_PTR lData) const {
  constexpr DWORD kOptionBit28 = 0x10000000;
  CRoDtbCtrlParts* view = ViewParts();
  const DWORD saved = view != nullptr ? view->GetDrawOption() : 0;
  int result = 0;
  for (size_t i = 0; i < m_arDtb.size(); ++i) {
    CRoDtb* p = m_arDtb[i];
    if (p == nullptr || !Admits(dwDtbFlags, p)) continue;
    if (view != nullptr) {
      const bool hl = (p->GetCondition() & DTB_STORE_DRAWFLAG) != 0;
      view->SetDrawOption(hl ? (saved | kOptionBit28) : (saved & ~kOptionBit28));
    }
    const int r = p->LoopPtr(dwCellFlags, wTypeMask, pProc, lData, 1);
    if (view != nullptr) view->SetDrawOption(saved);
    if (!Take(r, &result)) return result;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Search

namespace RoDtbCtrlLoop_detail {

struct FindData {
  DWORD kinds;
  const char* text;
  DWORD options;
  RoDtbCtrlRecordProc filter;
  LONG_PTR data;
  DWORD found;
};

bool IsLead(unsigned char c) { return IsDBCSLeadByteEx(932, c) != 0; }

// Upper-cases single-byte letters in place, leaving both bytes of every
// double-byte character alone (a trail byte may look like a letter).
void UpperInPlace(char* s, size_t len) {
  for (size_t i = 0; i < len && s[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (IsLead(c) && i + 1 < len && s[i + 1] != 0) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 'a' + 'A');
  }
}

bool IsDelimiter(unsigned char c) {
  static const char kDelims[] = " ,()[]{}<>\"'=/*+-%?;:";
  return c == 0xA5 || (c != 0 && std::strchr(kDelims, c) != nullptr);
}

// Finds text in candidate on character boundaries; whole words need a
// delimiter or an end on both sides.
bool Contains(const std::string& cand, const char* text, bool words) {
  const size_t n = std::strlen(text);
  if (n == 0) return false;
  bool prevDelim = true;
  for (size_t i = 0; i < cand.size();) {
    const auto c = static_cast<unsigned char>(cand[i]);
    const size_t step = IsLead(c) && i + 1 < cand.size() ? 2 : 1;
    if ((!words || prevDelim) && cand.compare(i, n, text) == 0) {
      const size_t end = i + n;
      if (!words || end >= cand.size() || IsDelimiter(static_cast<unsigned char>(cand[end]))) return true;
    }
    prevDelim = step == 1 && IsDelimiter(c);
    i += step;
  }
  return false;
}

bool Matches(const FindData& d, std::string cand) {
  if ((d.options & 0x10) != 0) return Contains(cand, d.text, (d.options & 0x20) != 0);
  if ((d.options & 0x2) != 0) return roStrCompWildcard(d.text, cand.c_str()) == 0;
  return std::strcmp(d.text, cand.c_str()) == 0;
}

}  // namespace RoDtbCtrlLoop_detail

int CRoDtbCtrl::FindRecordStringFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* d = reinterpret_cast<FindData*>(lData);
  DtbRecord* r = pRec->GetDtbRecordPtr();
  auto tryText = [&](char* s, size_t cap) -> bool {
    if (s == nullptr) return false;
    const size_t len = strnlen(s, cap);
    if ((d->options & 0x1) != 0) UpperInPlace(s, len);
    if (!Matches(*d, std::string(s, len))) return false;
    return d->filter == nullptr || d->filter(dwFlags, pRec, d->data) == 0;
  };
  bool hit = false;
  if (!hit && (d->kinds & 0x8) != 0 && r->etype == DTB_ETYPE_CHAR && r->string.data != nullptr)
    hit = tryText(reinterpret_cast<char*>(r->string.data), r->string.length);
  if (!hit && (d->kinds & 0x1000) != 0 && r->etype == DTB_ETYPE_NODE && r->string.data != nullptr)
    hit = tryText(reinterpret_cast<char*>(r->string.data), r->string.length);
  if (!hit && (d->kinds & 0x100) != 0 && r->etype == DTB_ETYPE_ATTR && r->string.data != nullptr) {
    // Attribute data is compared as a text up to its first NUL.
    hit = tryText(reinterpret_cast<char*>(r->string.data), r->string.length);
  }
  if (!hit && (d->kinds & 0x80000000u) != 0 && (r->condition & DTB_COND_PROCEDURE) != 0)
    hit = tryText(r->exAttrName, DTB_EXATTR_NAME_SIZE);
  if (!hit && (d->kinds & 0x40000000u) != 0 && (r->condition & DTB_COND_PROCEDURE) == 0 && r->exAttrName[0] != 0)
    hit = tryText(r->exAttrName, DTB_EXATTR_NAME_SIZE);
  if (!hit) return 0;
  d->found = pRec->GetElemNo();
  return -100;
}

int CRoDtbCtrl::FindRecordString(int no, DWORD kinds, const char* text, DWORD options, RoDtbCtrlRecordProc pFilter,
                                 LONG_PTR lData, int first) const {
  if (text == nullptr) return 0;
  FindData d{kinds, text, options, pFilter, lData, 0};
  const int r = const_cast<CRoDtbCtrl*>(this)->LoopRead(no, DTBCTRL_LOOP_FULL, FindRecordStringFunc,
                                                        reinterpret_cast<LONG_PTR>(&d), first);
  return r == -100 ? static_cast<int>(d.found) : r;
}

// ---------------------------------------------------------------------------
// Copying

namespace RoDtbCtrlLoop_detail {

struct CopyData {
  CRoDtbCtrl* set;
  CRoDtb* to;
  int toNo;
  CMap<DWORD, DWORD, DWORD, DWORD>* map;
};

bool IsArrangeNode(CRoDtbRecord* rec) {
  const char* proc = rec->GetEntityProcName();
  return proc != nullptr && std::strcmp(proc, "CRoArrangeProc") == 0;
}

int CopyRec(DWORD, CRoDtbRecord* rec, LONG_PTR lData);

int CopyChildren(CRoDtbRecord* rec, CopyData* d, DWORD newAddress) {
  const int depth = d->to->BeginNode(newAddress);
  if (depth < 1) return -1;
  int r = rec->LoopChildLink(DTBCTRL_LOOP_FULL, CopyRec, reinterpret_cast<LONG_PTR>(d));
  if (r >= 0) r = rec->LoopAttrLink(DTBCTRL_LOOP_FULL, CopyRec, reinterpret_cast<LONG_PTR>(d));
  d->to->EndNode(depth);
  return r < 0 ? -1 : 0;
}

int CopyRec(DWORD, CRoDtbRecord* rec, LONG_PTR lData) {
  auto* d = reinterpret_cast<CopyData*>(lData);
  CRoDtbRecord copy;
  copy = *rec;
  const DWORD old = rec->GetElemNo();
  const int a = d->set->WriteRecord(d->to, copy, 1);
  if (a == 0 || (a < 0 && a >= -255)) return -1;
  d->set->DrawElem(d->toNo, static_cast<DWORD>(a), 1);
  if (!rec->IsNodeType()) return 0;
  const bool definition = rec->IsNodeTypeFig() || rec->IsNodeTypeSym();
  if (d->map != nullptr && definition && static_cast<DWORD>(a) != old) d->map->SetAt(old, static_cast<DWORD>(a));
  if (d->map != nullptr && definition && IsArrangeNode(rec) && rec->GetLinkChild() == 0) return 0;
  return CopyChildren(rec, d, static_cast<DWORD>(a));
}

}  // namespace RoDtbCtrlLoop_detail

int CRoDtbCtrl::Add(int from, int to, CMap<DWORD, DWORD, DWORD, DWORD>* pMap) {
  CRoDtb* src = Dtb(from);
  CRoDtb* dst = Dtb(to);
  if (dst == nullptr || src == nullptr) return 0;
  const int savedError = dst->GetLastMemoryError();
  const auto want = static_cast<DWORD>(src->GetRecordCount() + dst->GetRecordCount());
  if (want > 0 && dst->GetPtr(want) == nullptr && dst->GetPtr(1024) == nullptr) return 0;
  dst->SetLastMemoryError(savedError);
  CopyData d{this, dst, to, pMap};
  return LoopRead(from, 0x500, CopyRec, reinterpret_cast<LONG_PTR>(&d), 1) >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Packing

int CRoDtbCtrl::TopLevelElemCheckFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  CRoEntityProc* proc = pRec->GetSiEntityProc(1);
  if (proc == nullptr || proc->IsValid(pRec) != 0) return 0;
  reinterpret_cast<CRoDtbCtrl*>(lData)->Delete(*pRec);
  return 0;
}

int CRoDtbCtrl::PackBeforeCheck(int no) {
  return LoopRead(no, 0x500, TopLevelElemCheckFunc, reinterpret_cast<LONG_PTR>(this), 1) >= 0 ? 1 : 0;
}

int CRoDtbCtrl::PackArrangeLinkUpdateFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  using namespace RoDtbCtrlLoop_detail;
  auto* map = reinterpret_cast<CMap<DWORD, DWORD, DWORD, DWORD>*>(lData);
  DtbRecord* r = pRec->GetDtbRecordPtr();
  if (!pRec->IsNodeType() || !(r->condition & DTB_COND_PROCEDURE)) return 0;
  // A pattern hatching names its pattern by address in its own data.
  if (pRec->IsNodeTypeHat()) {
    if (PackLinker() != nullptr && PackLinker()(pRec, *map) != 0)
      if (CRoDtbCtrl* set = pRec->GetDtbCtrl()) set->UpdateRecord(*pRec, 1, 1);
    return 0;
  }
  // Placed parts: nodes that name the placed-part procedure and carry its
  // placement record (a pattern hatching's placed-part child is one of them).
  if (!IsArrangeNode(pRec)) return 0;
  if (r->exAttr.data == nullptr || r->exAttr.length < sizeof(_ArrangeExAttr)) return 0;
  auto* e = reinterpret_cast<_ArrangeExAttr*>(r->exAttr.data);
  DWORD moved = 0;
  if (e->Link == 0 || !map->Lookup(e->Link, moved) || moved == e->Link) return 0;
  e->Link = moved;
  if (CRoDtbCtrl* set = pRec->GetDtbCtrl()) set->UpdateRecord(*pRec, 1, 1);
  return 0;
}

int CRoDtbCtrl::PackArrangeLinkUpdate(int no, CMap<DWORD, DWORD, DWORD, DWORD>* pMap) {
  if (pMap == nullptr || pMap->IsEmpty()) return 1;
  return LoopRead(no, DTBCTRL_LOOP_FULL, PackArrangeLinkUpdateFunc, reinterpret_cast<LONG_PTR>(pMap)) >= 0 ? 1 : 0;
}

int CRoDtbCtrl::Pack(int no, CMap<DWORD, DWORD, DWORD, DWORD>* pMap) {
  if (no < 0) {
    int ok = 1;
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
      CRoDtb* p = Dtb(i);
      if (p->IsWorkDtb()) continue;
      if (i == m_nArrangeDtbNo) {
        OutputDebugStringA("CRoDtbCtrl::Pack  SymbolDtb Skipped !\n");
        continue;
      }
      if (Pack(i, nullptr) == 0) ok = 0;
      p->SetMappingSize(static_cast<DWORD>(p->GetRecordCount()) * DTB_CELL_SIZE);
    }
    CRoDtb* arrange = Dtb(m_nArrangeDtbNo);
    if (arrange != nullptr && !arrange->IsWorkDtb()) {
      CMap<DWORD, DWORD, DWORD, DWORD> map(10);
      map.InitHashTable(17);
      if (Pack(m_nArrangeDtbNo, &map) == 0) ok = 0;
      arrange->SetMappingSize(static_cast<DWORD>(arrange->GetRecordCount()) * DTB_CELL_SIZE);
      if (!map.IsEmpty()) {
        // The pack is over: taking the relinks back would point placed parts
        // at definition addresses that are gone.
        CRoUndoDisable off(GetFig());
        for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
          const int stopped = StopDisplay(i);
          if (PackArrangeLinkUpdate(i, &map) == 0) ok = 0;
          if (stopped != 0) StartDisplay(i);
        }
      }
    }
    return ok;
  }
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  CRoUndoDisable off(GetFig());
  if (no != m_nArrangeDtbNo) PackBeforeCheck(no);
  const int work = CreateWork(DTB_COLOR_HIDDEN, DTB_STORE_NORECOG, nullptr);
  if (work < 0) return 0;
  CRoDtb* w = Dtb(work);
  StopDisplay(work);
  const int copied = Add(no, work, pMap);
  w->SetMappingSize(static_cast<DWORD>(w->GetRecordCount()) * DTB_CELL_SIZE);
  StartDisplay(work);
  int result = 0;
  if (copied != 0) {
    RemoveAll(no);
    p->SetMappingSize(0);
    StopDisplay(no);
    result = Add(work, no, nullptr);
    StartDisplay(no);
  }
  Destroy(work);
  return result;
}

// ---------------------------------------------------------------------------
// Reordering

namespace RoDtbCtrlLoop_detail {

// The addresses of the records a move takes, as the caller gave them.
struct MoveList {
  const long* addresses;
  DWORD n;
  DWORD operator[](DWORD i) const { return static_cast<DWORD>(addresses[i]); }
};

struct Mover {
  CRoDtb* dtb;
  DWORD count;

  CellRecord* Cell(DWORD a) const { return a >= 1 && a <= count ? dtb->GetPtr(a) : nullptr; }
  static bool IsHead(const CellRecord* c) { return c != nullptr && (c->head.flags & DTB_CELL_CONTINUATION) == 0; }

  // Applies f to every address a cell holds.
  template <class F>
  void EachAddress(F f) {
    for (DWORD a = 1; a <= count; ++a) {
      CellRecord* c = dtb->GetPtr(a);
      if (c == nullptr) continue;
      if (!IsHead(c)) {
        f(c->cont.next);
        f(c->cont.owner);
        continue;
      }
      f(c->head.next);
      f(c->head.exAttr);
      if (c->head.level > 0) {
        f(c->head.father);
        f(c->head.nextLink);
      }
      if (c->head.etype == DTB_ETYPE_NODE) {
        uint32_t child = 0, attr = 0;
        std::memcpy(&child, c->raw + DTB_HEAD_NODE_CHILD, 4);
        std::memcpy(&attr, c->raw + DTB_HEAD_NODE_ATTR, 4);
        f(child);
        f(attr);
        std::memcpy(c->raw + DTB_HEAD_NODE_CHILD, &child, 4);
        std::memcpy(c->raw + DTB_HEAD_NODE_ATTR, &attr, 4);
      }
    }
  }

  // Makes the cells, children and continuation cells of the record whose
  // head now stands at head name it as their owner and father.
  void Adopt(DWORD head, DWORD oldHead) {
    CellRecord* h = Cell(head);
    if (h == nullptr) return;
    for (uint32_t link : {h->head.next, h->head.exAttr}) {
      for (DWORD at = link, guard = 0; at != 0 && guard < count; ++guard) {
        CellRecord* c = Cell(at);
        if (c == nullptr || IsHead(c) || (c->cont.owner != oldHead && c->cont.owner != head)) break;
        c->cont.owner = head;
        at = c->cont.next;
      }
    }
    if (h->head.etype != DTB_ETYPE_NODE) return;
    for (size_t off : {DTB_HEAD_NODE_CHILD, DTB_HEAD_NODE_ATTR}) {
      uint32_t at = 0;
      std::memcpy(&at, h->raw + off, 4);
      for (DWORD guard = 0; at != 0 && guard < count; ++guard) {
        CellRecord* c = Cell(at);
        if (!IsHead(c) || (c->head.father != oldHead && c->head.father != head)) break;
        c->head.father = head;
        at = c->head.nextLink;
      }
    }
  }

  void MoveCells(DWORD from, DWORD to, DWORD n) {
    if (to > from) {
      for (DWORD i = n; i-- > 0;) std::memcpy(dtb->GetPtr(to + i)->raw, dtb->GetPtr(from + i)->raw, DTB_CELL_SIZE);
    } else {
      for (DWORD i = 0; i < n; ++i) std::memcpy(dtb->GetPtr(to + i)->raw, dtb->GetPtr(from + i)->raw, DTB_CELL_SIZE);
    }
  }

  // Taking a move back (the moved copies stand at P + 1 to P + n): the copies
  // are removed and every address behind them drops by n. The level and
  // father of the first record; false when the move cannot be taken back.
  bool RemoveCopies(const MoveList& list, DWORD P, int* pLevel, DWORD* pFather) {
    const DWORD n = list.n;
    const CellRecord* first = Cell(list[0] > P ? list[0] + n : list[0]);
    if (!IsHead(first)) return false;
    *pLevel = first->head.level;
    *pFather = first->head.father;
    if (count < P + n) return false;
    EachAddress([&](uint32_t& a) {
      if (a >= P + n + 1) a -= n;
    });
    MoveCells(P + n + 1, P + 1, count - P - n);
    count -= n;
    return true;
  }

  // The old records of a move taken back live again where they stood; the
  // link the move changed gets back its old value.
  void RestoreOriginals(const MoveList& list, DWORD P, int level, DWORD father, DWORD oldLink) {
    if (level > 0) {
      CellRecord* f = Cell(father);
      if (P == father && IsHead(f))
        std::memcpy(f->raw + DTB_HEAD_NODE_CHILD, &oldLink, 4);
      else if (CellRecord* c = Cell(P); IsHead(c))
        c->head.nextLink = oldLink;
    }
    for (DWORD i = 0; i < list.n; ++i) {
      CellRecord* c = Cell(list[i]);
      if (!IsHead(c)) continue;
      c->head.flags &= static_cast<uint16_t>(~DTB_CELL_DELETED);
      Adopt(list[i], P + 1 + i);
    }
  }

  // A record that may be moved or moved behind: a live head, not an
  // attribute record.
  static bool IsMovable(const CellRecord* c) {
    return IsHead(c) && (c->head.flags & DTB_CELL_DELETED) == 0 && c->head.etype != DTB_ETYPE_ATTR;
  }

  // Whether the records can be moved together behind the target; 0 or the
  // error to answer.
  int CheckMove(const MoveList& list, int target, int level, DWORD father) {
    for (DWORD i = 0; i < list.n; ++i) {
      const CellRecord* c = Cell(list[i]);
      if (!IsMovable(c)) return -2;
      if (c->head.level != level) return -3;
      if (c->head.father != father) return -4;
    }
    if (target > 0 && !IsMovable(Cell(static_cast<DWORD>(target)))) return -2;
    return 0;
  }

  // Where the records go: behind P, or at the head of the father's child
  // chain (atHead, P being the father). 0 or the error to answer.
  int InsertionPoint(int mode, int target, int level, DWORD father, long* pP, bool* pAtHead) {
    *pAtHead = false;
    if (mode == 2) {
      *pP = target;
      *pAtHead = level > 0 && static_cast<DWORD>(target) == father;
      return 0;
    }
    if (target >= 1) {
      *pP = target;
      return 0;
    }
    if (level <= 0) {
      *pP = target < 0 ? static_cast<long>(count) : 0;
      return 0;
    }
    const CellRecord* f = Cell(father);
    if (!IsHead(f) || (f->head.flags & DTB_CELL_DELETED) != 0 || f->head.etype != DTB_ETYPE_NODE) return -10;
    if (target == 0) {
      *pP = static_cast<long>(father);
      *pAtHead = true;
      return 0;
    }
    // Behind the last child.
    uint32_t at = 0;
    std::memcpy(&at, f->raw + DTB_HEAD_NODE_CHILD, 4);
    DWORD last = 0;
    for (DWORD guard = 0; at != 0 && guard <= count; ++guard) {
      const CellRecord* c = Cell(at);
      if (!IsHead(c)) return -11;
      last = at;
      at = c->head.nextLink;
    }
    *pP = static_cast<long>(last == 0 ? father : last);
    *pAtHead = last == 0;
    return 0;
  }

  // The link that the move changes, as it is before the move.
  DWORD LinkAt(int level, bool atHead, DWORD father, DWORD P) {
    DWORD link = 0;
    if (level <= 0) return link;
    const CellRecord* at = Cell(atHead ? father : P);
    if (!IsHead(at)) return link;
    if (atHead)
      std::memcpy(&link, at->raw + DTB_HEAD_NODE_CHILD, 4);
    else
      link = at->head.nextLink;
    return link;
  }

  // Copies the heads of the moved records into the room behind P, marks the
  // old heads deleted, chains the copies and links them in.
  void PlaceCopies(const MoveList& list, DWORD P, int level, bool atHead, DWORD father, DWORD oldLink) {
    const DWORD n = list.n;
    auto raised = [&](DWORD a) { return a > P ? a + n : a; };
    for (DWORD i = 0; i < n; ++i) {
      CellRecord* src = Cell(raised(list[i]));
      CellRecord* dst = Cell(P + 1 + i);
      std::memcpy(dst->raw, src->raw, DTB_CELL_SIZE);
      src->head.flags |= DTB_CELL_DELETED;
      if (level > 0) dst->head.nextLink = i + 1 < n ? P + 2 + i : raised(oldLink);
      Adopt(P + 1 + i, raised(list[i]));
    }
    if (level <= 0) return;
    const DWORD firstNew = P + 1;
    if (atHead) {
      if (CellRecord* f = Cell(father); IsHead(f)) std::memcpy(f->raw + DTB_HEAD_NODE_CHILD, &firstNew, 4);
    } else if (CellRecord* c = Cell(P); IsHead(c)) {
      c->head.nextLink = firstNew;
    }
  }
};

}  // namespace RoDtbCtrlLoop_detail

void CRoDtbCtrl::RemapTempLinks(int no, const std::function<DWORD(DWORD)>& map) {
  for (CRoDtb* d : m_arDtb)
    if (d != nullptr && d->IsKindOf(RUNTIME_CLASS(CRoDtbTemp))) static_cast<CRoDtbTemp*>(d)->RemapLinks(no, map);
}

int CRoDtbCtrl::MoveElemOrder(int no, int countAndMode, long addresses[], int target) {
  if (no < 0) no = FindName(DTBCTRL_STANDARD_NAME);
  CRoDtb* p = Dtb(no);
  const DWORD n = static_cast<DWORD>(countAndMode) & 0x0FFFFFFF;
  const int mode = (countAndMode >> 28) & 3;
  if (mode == 3 || n < 1 || addresses == nullptr || p == nullptr) return -1;
  Mover m{p, static_cast<DWORD>(p->GetRecordCount())};
  const MoveList list{addresses, n};

  if (mode == 1) {
    // Taking back: P, the old addresses and the kept old link.
    const auto P = static_cast<DWORD>(target);
    const DWORD oldLink = list[n];
    int level = 0;
    DWORD father = 0;
    if (!m.RemoveCopies(list, P, &level, &father)) return -2;
    p->SetCellCount(static_cast<int>(m.count));
    m.RestoreOriginals(list, P, level, father, oldLink);
    // Links of temporary stores follow: the copies go back to the old records.
    RemapTempLinks(no, [&](DWORD a) {
      if (a >= P + 1 && a <= P + n) return list[a - P - 1];
      return a > P + n ? a - n : a;
    });
    return MovedElemOrder(no, p);
  }

  const CellRecord* c0 = m.Cell(list[0]);
  if (!Mover::IsHead(c0)) return -2;
  const int level = c0->head.level;
  const DWORD father = c0->head.father;
  if (mode == 0)
    if (const int refused = m.CheckMove(list, target, level, father); refused != 0) return refused;
  long P = -1;
  bool atHead = false;
  if (const int refused = m.InsertionPoint(mode, target, level, father, &P, &atHead); refused != 0) return refused;
  if (P < 0) return -12;
  const auto uP = static_cast<DWORD>(P);
  const DWORD oldLink = m.LinkAt(level, atHead, father, uP);

  // Room behind P.
  const DWORD oldCount = m.count;
  if (p->GetPtr(oldCount + n) == nullptr) return -1;
  m.EachAddress([&](uint32_t& a) {
    if (a >= uP + 1) a += n;
  });
  p->SetCellCount(static_cast<int>(oldCount + n));
  m.count = oldCount + n;
  m.MoveCells(uP + 1, uP + 1 + n, oldCount - uP);
  m.PlaceCopies(list, uP, level, atHead, father, oldLink);

  // Links of temporary stores follow the records to their new addresses.
  RemapTempLinks(no, [&](DWORD a) {
    for (DWORD i = 0; i < n; ++i)
      if (a == list[i]) return uP + 1 + i;
    return a > uP ? a + n : a;
  });
  if (mode == 0 && IsUndoRecording(p)) {
    CRoMoveElemUndoRec u(GetFig());
    u.SetMoveRec(no, uP, addresses, static_cast<int>(n), oldLink);
    GetUndoCtrl()->PutRec(&u);
  }
  return MovedElemOrder(no, p);
}

int CRoDtbCtrl::MovedElemOrder(int no, const CRoDtb* p) {
  // The drawing order changed: the whole store is drawn again.
  MarkModified(p);
  if (IsDisplay(no) != 0) {
    if (CRoDtbCtrlParts* view = ViewParts()) {
      view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
      view->Draw(no, -1, -1);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Unions into groups

namespace RoDtbCtrlLoop_detail {

constexpr char kUnionPrefix[] = "BaseModule::Union::";
constexpr char kGroupPrefix[] = "BaseModule::Group::";

// What a union node hands down to the records under it.
struct UnionToGroupData {
  CRoDtbCtrl* set;
  CRoArrangeParam inherited;
  int depth;
};

// Deeper nesting than this only comes from a damaged chain that loops.
constexpr int kMaxUnionDepth = 256;

}  // namespace RoDtbCtrlLoop_detail

void CRoDtbCtrl::UpdateUnionToGroup(int no) {
  using namespace RoDtbCtrlLoop_detail;
  UnionToGroupData d{this, CRoArrangeParam(), 0};
  if (no >= 0) {
    LoopRead(no, 0x500, UpdateUnionToGroupFunc, reinterpret_cast<LONG_PTR>(&d));
    return;
  }
  DtbLoop(
      0x307,
      [](CRoDtb* p, LONG_PTR l) -> int {
        auto* top = reinterpret_cast<UnionToGroupData*>(l);
        top->set->LoopRead(p->GetDtbNo(), 0x500, UpdateUnionToGroupFunc, l);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&d));
}

int CRoDtbCtrl::UpdateUnionToGroupFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  using namespace RoDtbCtrlLoop_detail;
  const auto* outer = reinterpret_cast<const UnionToGroupData*>(lData);
  if (outer == nullptr || pRec == nullptr || !pRec->IsNodeType() || outer->depth >= kMaxUnionDepth) return 0;
  const char* name = pRec->GetDtNode();
  if (name == nullptr || name[0] == 0) return 0;
  // Every node hands its own copy down, so that siblings do not fill each
  // other's gaps and an inner union only fills what the outer ones left open.
  UnionToGroupData d = *outer;
  ++d.depth;
  CRoArrangeParam& p = d.inherited;
  bool taken = false;
  bool layerTaken = false;
  if (std::strncmp(name, kUnionPrefix, sizeof kUnionPrefix - 1) == 0) {
    if (const _UnionExAttr* u = CRoUnionProc::GetExAttr(pRec)) {
      const int layer = pRec->GetLayNo();
      if (layer < 65535 && (p.Cond & SMBCOND_ACTIVELAYER) == 0) {
        p.LayNo = static_cast<uint16_t>(layer);
        p.Cond |= SMBCOND_ACTIVELAYER;
        taken = layerTaken = true;
      }
      if (p.PenNo < 0 && u->pen >= 0) {
        p.PenNo = u->pen;
        taken = true;
      }
      if (p.ColorNo < 0 && u->color >= 0) {
        p.ColorNo = u->color;
        taken = true;
      }
    }
    const CString group = CString(kGroupPrefix) + (name + sizeof kUnionPrefix - 1);
    pRec->SetDtNode(group);
    pRec->ClearExAttr();
    pRec->SetCondition(0);
    d.set->UpdateRecord(*pRec, 1, 1);
  }
  pRec->LoopChildLink(dwFlags, UpdateUnionToGroupFunc, reinterpret_cast<LONG_PTR>(&d));
  if (taken) {
    if (CRoDtbCtrlParts* parts = d.set->GetParts())
      parts->ApplyNodeAttr(pRec, layerTaken ? p.LayNo : 65535, p.PenNo, p.ColorNo);
  }
  return 0;
}
