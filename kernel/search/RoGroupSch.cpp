// CRoGroupSch: area, single, point and transform selections.
#include "search/RoGroupSch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "base/roCalBase.h"
#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoGroupSch, CRoFigObject)

namespace RoGroupSch_detail {

constexpr int GskCutColorBit = 0x40000;
constexpr double GskEmpty = 1.7e308;

// One entry of a selection store: its slot and the record it links to.
struct GsEntry {
  int slot;
  int dtb;
  int address;
};

bool GsLess(int d1, int a1, int d2, int a2) { return d1 != d2 ? d1 < d2 : a1 < a2; }

std::vector<GsEntry> GsEntries(const CRoWorkDtb& w) {
  std::vector<GsEntry> v;
  for (int slot = 1; slot <= w.GetCount(); ++slot) {
    int dtb = 0, address = 0;
    if (w.GetBaseLink(slot, nullptr, &dtb, &address, nullptr)) v.push_back(GsEntry{slot, dtb, address});
  }
  return v;
}

// A picked point in its stored form: element references by store number.
SchPointRec GsToRec(const SchPoint& p) {
  SchPointRec r{};
  r.kind = p.nKind;
  r.layer = p.nLayNo;
  r.x = p.pt.x;
  r.y = p.pt.y;
  std::memcpy(r.reserved, &p.dDist, sizeof r.reserved);
  const SchElem* e[2] = {&p.elem1, &p.elem2};
  for (int i = 0; i < 2; ++i) {
    r.elem[i].dtb = e[i]->pDtb != nullptr ? uint32_t(e[i]->pDtb->GetDtbNo()) : 0xFFFFFFFFu;
    r.elem[i].address = e[i]->pDtb != nullptr ? int32_t(e[i]->dwElemNo) : 0;
    r.elem[i].distance = e[i]->dDist;
  }
  return r;
}

SchPoint GsFromRec(const SchPointRec& r, const CRoDtbCtrl* ctrl) {
  SchPoint p{};
  p.nKind = r.kind;
  p.nLayNo = r.layer;
  p.pt = DPoint{r.x, r.y};
  std::memcpy(&p.dDist, r.reserved, sizeof p.dDist);
  SchElem* e[2] = {&p.elem1, &p.elem2};
  for (int i = 0; i < 2; ++i) {
    const bool set = r.elem[i].dtb != 0xFFFFFFFFu && r.elem[i].address >= 1 && ctrl != nullptr;
    e[i]->pDtb = set ? ctrl->GetPtr(int(r.elem[i].dtb)) : nullptr;
    e[i]->dwElemNo = e[i]->pDtb != nullptr ? DWORD(r.elem[i].address) : 0;
    e[i]->dDist = r.elem[i].distance;
  }
  return p;
}

bool GsHasElem(const SchElem& e) { return e.pDtb != nullptr && e.dwElemNo >= 1; }

bool GsSameElem(const SchElem& a, const SchElem& b) { return a.pDtb == b.pDtb && a.dwElemNo == b.dwElemNo; }

// Keeps the search's mode word and puts it back when the scope ends.
class GsKeepMode {
 public:
  explicit GsKeepMode(CRoSch* s) : m_sch(s), m_mode(s->GetMode()) {}
  ~GsKeepMode() { m_sch->SetMode(m_mode); }
  GsKeepMode(const GsKeepMode&) = delete;
  GsKeepMode& operator=(const GsKeepMode&) = delete;

 private:
  CRoSch* m_sch;
  DWORD m_mode;
};

// The area search's mode word for the snap kinds asked.
DWORD GsAreaMode(DWORD mode, DWORD kinds) {
  DWORD m = (mode & 0xFFFFE010u) | SCHMODE_ENTRY | ((kinds & SCHPOINT_CENTER) ? SCHMODE_CENTERHIT : 0);
  m &= ~0x01040000u;
  m |= kinds & SCHMODE_KINDS;
  if (kinds & 0x9E8) m |= SCHMODE_CROSS;
  return m;
}

void GsBindSearch(CRoSch* pSch, CRoFig* pFig) {
  pSch->SetFig(pFig);
  pSch->SetDtb(nullptr);
  pSch->ResetSchElem();
  pSch->ResetSchPointElem();
  pSch->ResetSchPoint();
}

void GsCollectPoints(CRoSch* pSch, DWORD kinds, int nPointMode) {
  pSch->SetMode((pSch->GetMode() | kinds) & ~SCHMODE_ENTRY);
  pSch->FindPoint(nPointMode);
}

const CRoDtbCtrlParts* GsHeader(CRoFig* fig) {
  const CRoDtbCtrl* set = fig != nullptr ? CRoFigBase(fig).GetDtbCtrl() : nullptr;
  const CRoDtbCtrlParts* parts = set != nullptr ? set->GetParts() : nullptr;
  return parts != nullptr && parts->HasFigInt() ? parts : nullptr;
}

}  // namespace RoGroupSch_detail

using namespace RoGroupSch_detail;

// ---------------------------------------------------------------------------
// Lifetime and binding

CRoGroupSch::CRoGroupSch() : m_pSel(&m_sel), m_sel(5, 0x10002, 0x107), m_scratch() {
  for (WORD& s : m_dispPointStyle) s = 11;
}

CRoGroupSch::CRoGroupSch(const CRoGroupSch& other)
    : CRoFigObject(other),
      m_pSel(other.m_pSel == &other.m_sel ? &m_sel : other.m_pSel),
      m_sel(5, 0x10002, 0x107),
      m_pPointElem(other.m_pPointElem),
      m_work1(other.m_work1),
      m_work2(other.m_work2),
      m_pEntryCheck(other.m_pEntryCheck),
      m_lEntryParam(other.m_lEntryParam) {
  std::memcpy(m_dispPointStyle, other.m_dispPointStyle, sizeof m_dispPointStyle);
  // The embedded stores are copied into stores of this object's own.
  m_sel = other.m_sel;
  m_scratch = other.m_scratch;
}

CRoGroupSch& CRoGroupSch::operator=(const CRoGroupSch& other) {
  if (this == &other) return *this;
  CRoFigObject::operator=(other);
  m_pSel = other.m_pSel == &other.m_sel ? &m_sel : other.m_pSel;
  m_sel = other.m_sel;
  m_scratch = other.m_scratch;
  m_pPointElem = other.m_pPointElem;
  std::memcpy(m_dispPointStyle, other.m_dispPointStyle, sizeof m_dispPointStyle);
  m_work1 = other.m_work1;
  m_work2 = other.m_work2;
  m_pEntryCheck = other.m_pEntryCheck;
  m_lEntryParam = other.m_lEntryParam;
  return *this;
}

CRoGroupSch::~CRoGroupSch() {
  m_sel.Close();
  m_scratch.Close();
}

void CRoGroupSch::SetFig(CRoFig* pFig) {
  if (pFig == GetFig()) return;
  CRoFigObject::SetFig(pFig);
  m_sel.Close();
  m_scratch.Close();
  if (m_pSel != nullptr) m_pSel->Close();
  if (m_pPointElem != nullptr) m_pPointElem->Close();
}

int CRoGroupSch::FigClose(CRoFig* pClosing) {
  if (pClosing == nullptr || pClosing != GetFig()) return 0;
  for (CRoWorkDtb* s : WorkStores()) s->FigClose(pClosing);
  CRoFigObject::SetFig(nullptr);
  return 1;
}

std::vector<CRoWorkDtb*> CRoGroupSch::WorkStores() {
  std::vector<CRoWorkDtb*> stores;
  if (m_pSel != nullptr && m_pSel != &m_sel) stores.push_back(m_pSel);
  if (m_pPointElem != nullptr) stores.push_back(m_pPointElem);
  stores.push_back(&m_sel);
  stores.push_back(&m_scratch);
  return stores;
}

int CRoGroupSch::Sleep() {
  for (CRoWorkDtb* s : WorkStores()) s->Sleep();
  return 1;
}

int CRoGroupSch::Resume() {
  for (CRoWorkDtb* s : WorkStores()) s->Resume();
  return 1;
}

void CRoGroupSch::Attach(CRoWorkDtb* pDtb) {
  if (pDtb != nullptr && pDtb->GetFig() != nullptr) SetFig(pDtb->GetFig());
  m_pSel = pDtb;
}

CRoWorkDtb* CRoGroupSch::Detach() {
  CRoWorkDtb* p = m_pSel;
  m_pSel = nullptr;
  return p;
}

void CRoGroupSch::AttachPointElemDtb(CRoWorkDtb* pDtb) {
  if (pDtb != nullptr && pDtb->GetFig() != nullptr) SetFig(pDtb->GetFig());
  m_pPointElem = pDtb;
}

CRoWorkDtb* CRoGroupSch::DetachPointElemDtb() {
  CRoWorkDtb* p = m_pPointElem;
  m_pPointElem = nullptr;
  return p;
}

int CRoGroupSch::GetCount() const {
  return m_pSel != nullptr && m_pSel->GetDtbTemp() != nullptr ? m_pSel->GetCount() : 0;
}

int CRoGroupSch::GetDispPointStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < 12 ? m_dispPointStyle[nIndex] : 0;
}

void CRoGroupSch::SetDispPointStyle(int nIndex, WORD wStyle) {
  if (nIndex >= 0 && nIndex < 12) m_dispPointStyle[nIndex] = wStyle;
}

CRoGroupSch::RectEntryCheckFunc CRoGroupSch::GetSchRectEntryCheckFunc(long* pParam) const {
  if (pParam != nullptr) *pParam = m_lEntryParam;
  return m_pEntryCheck;
}

void CRoGroupSch::SetSchRectEntryCheckFunc(RectEntryCheckFunc pFunc, long lParam) {
  m_pEntryCheck = pFunc;
  m_lEntryParam = lParam;
}

// ---------------------------------------------------------------------------
// Helpers

int CRoGroupSch::Prepare(CRoFig* pFig, int bPoint, int bCut) {
  if (m_pSel == nullptr) return 0;
  const int colour = m_pSel->GetColorNo();
  m_pSel->SetColorNo(bCut ? (colour | GskCutColorBit) : (colour & ~GskCutColorBit));
  if (pFig == nullptr) return 1;
  if (pFig != GetFig()) SetFig(pFig);
  // A selection store of another drawing, or none open, is opened on this one.
  auto open = [pFig](CRoWorkDtb* w) {
    if (w->GetFig() == pFig && w->GetDtbTemp() != nullptr) return;
    w->Close();
    w->Open(pFig);
  };
  open(m_pSel);
  if (bPoint && m_pPointElem != nullptr) open(m_pPointElem);
  return 1;
}

void CRoGroupSch::DrawStore(CRoWorkDtb* pDtb) {
  CRoFig* fig = GetFig();
  CRoViewCtrl* vc = fig != nullptr ? CRoFigBase(fig).GetViewCtrl() : nullptr;
  if (vc == nullptr || pDtb == nullptr || pDtb->GetDtbTemp() == nullptr) return;
  if (vc->DrawBegin(-1, nullptr, 0) == 0) return;
  vc->Draw(pDtb->GetDtbNo(), -1, -1);
  vc->DrawEnd();
}

void CRoGroupSch::RedrawSel() { DrawStore(m_pSel); }

int CRoGroupSch::WriteEntry(CRoWorkDtb& to, int nSlot) {
  DWORD local = 0;
  int dtb = 0, address = 0, mark = 0;
  if (!m_pSel->GetBaseLink(nSlot, &local, &dtb, &address, &mark)) return 0;
  if (local == 0) return to.Write(dtb, address, mark) > 0 ? 1 : 0;
  // A record of the selection's own (a picked point) is copied.
  CRoDtbRecord rec(DTB_LOOP_FULL);
  const int r = m_pSel->Read(nSlot, &rec, nullptr, nullptr, nullptr, nullptr);
  if (r < 0 || (r & 1)) return 0;
  const int w = to.Write(rec, dtb, address, mark);
  if (w >= 1 && rec.IsNodeType()) CRoDtbTemp::CopyChild(rec, w, to.GetDtbTemp(), m_pSel->GetDtbTemp());
  return w >= 1 ? 1 : 0;
}

int CRoGroupSch::DefaultPen() const {
  ElemMask mask{};
  const CRoDtbCtrlParts* h = GsHeader(GetFig());
  if (h == nullptr || !h->GetElemMask(&mask)) return 0;
  for (int pen = 0; pen < 16; ++pen)
    if (mask.pen[0] & (1u << pen)) return pen;
  return 16;
}

int CRoGroupSch::DefaultColor() const {
  const CRoDtbCtrlParts* h = GsHeader(GetFig());
  const int index = h != nullptr ? h->GetSysPenColorIndex(6) : -1;
  return index >= 0 ? index : 0xFFFF;
}

// ---------------------------------------------------------------------------
// Area search

namespace RoGroupSch_detail {

// An area search: the whole table without a shape, else searchShape(); then the points asked for are collected.
template <class Shape, class SearchShape>
int GsAreaSearch(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const Shape* pShape, DWORD dwKinds, int nPointMode,
                 SearchShape searchShape) {
  if (pSch == nullptr) return 0;
  GsBindSearch(pSch, pFig);
  GsKeepMode keep(pSch);
  pSch->SetMode(GsAreaMode(pSch->GetMode(), dwKinds));
  if (pShape == nullptr)
    pSch->SchElem(nDtbNo);
  else
    searchShape();
  GsCollectPoints(pSch, dwKinds, nPointMode);
  return 1;
}

}  // namespace RoGroupSch_detail

int CRoGroupSch::SchRectElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, DWORD dwKinds,
                             int nPointMode) {
  return GsAreaSearch(pSch, pFig, nDtbNo, pRect, dwKinds, nPointMode,
                      [&] { pSch->SchElem(nDtbNo, pRect, 0, 0xFFFFFFFF); });
}

int CRoGroupSch::SchPolygonElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, DWORD dwKinds,
                                int nPointMode) {
  return GsAreaSearch(pSch, pFig, nDtbNo, pPoly, dwKinds, nPointMode, [&] {
    CDPointArray crossings;
    const int closed = (pPoly->flags & DTPOLY_CLOSED) != 0 && pPoly->count >= 3;
    const int area = closed && CDtPolyLine::GetSelfCrossPoint(pPoly->points, pPoly->count, 1, &crossings) == 0;
    const int saved = pSch->IsPolygonAreaCheck();
    pSch->SetPolygonAreaCheck(area);
    pSch->SchElem(nDtbNo, pPoly, 0, 0xFFFFFFFF);
    pSch->SetPolygonAreaCheck(saved);
  });
}

int CRoGroupSch::SchCircleElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtCircle* pCircle, DWORD dwKinds,
                               int nPointMode) {
  return GsAreaSearch(pSch, pFig, nDtbNo, pCircle, dwKinds, nPointMode,
                      [&] { pSch->SchElem(nDtbNo, pCircle, 0, 0xFFFFFFFF); });
}

// ---------------------------------------------------------------------------
// Area and single selections

int CRoGroupSch::SchRect(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, int bToggle) {
  if (!Prepare(pFig, 0, 0) || !SchRectElem(pSch, pFig, nDtbNo, pRect, 0, 0)) return 0;
  if (m_pEntryCheck != nullptr && m_pEntryCheck(pSch, m_lEntryParam) == 0) return 0;
  return EntSchElemResult(pSch, pFig, bToggle);
}

int CRoGroupSch::SchPolygon(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, int bToggle) {
  if (!Prepare(pFig, 0, 0) || !SchPolygonElem(pSch, pFig, nDtbNo, pPoly, 0, 0)) return 0;
  return EntSchElemResult(pSch, pFig, bToggle);
}

int CRoGroupSch::SchCircle(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtCircle* pCircle, int bToggle) {
  if (!Prepare(pFig, 0, 0) || !SchCircleElem(pSch, pFig, nDtbNo, pCircle, 0, 0)) return 0;
  return EntSchElemResult(pSch, pFig, bToggle);
}

int CRoGroupSch::EntSchElemResult(CRoSch* pSch, CRoFig* pFig, int bToggle) {
  if (pSch == nullptr || !Prepare(pFig, 0, 0)) return 0;
  std::vector<GsEntry> hits;
  for (int i = 0; i < pSch->GetSchElemCount(); ++i) {
    SchElem e{};
    if (pSch->GetSchElem(i, &e) && e.pDtb != nullptr) hits.push_back(GsEntry{0, e.pDtb->GetDtbNo(), int(e.dwElemNo)});
  }
  if (GetCount() == 0) {
    const int hid = m_pSel->StopDisplay();
    int written = 0;
    // Slots in search order; the key table is sorted once at the end.
    CRoDtbTemp* temp = m_pSel->GetDtbTemp();
    if (temp != nullptr) temp->BeginLinkBatch();
    for (const GsEntry& h : hits)
      if (m_pSel->Write(h.dtb, h.address, 0) > 0) ++written;
    if (temp != nullptr) temp->EndLinkBatch();
    if (hid) m_pSel->StartDisplay();
    if (written > 0) RedrawSel();
    return 1;
  }
  m_scratch.Close();
  if (m_scratch.Open(GetFig(), 5, 0x10002, 0x201) < 0) return 0;
  const std::vector<GsEntry> sel = GsEntries(*m_pSel);
  size_t i = 0, j = 0;
  int written = 0;
  while (i < sel.size() || j < hits.size()) {
    if (j >= hits.size() || (i < sel.size() && GsLess(sel[i].dtb, sel[i].address, hits[j].dtb, hits[j].address))) {
      written += WriteEntry(m_scratch, sel[i++].slot);
    } else if (i >= sel.size() || GsLess(hits[j].dtb, hits[j].address, sel[i].dtb, sel[i].address)) {
      written += m_scratch.Write(hits[j].dtb, hits[j].address, 0) > 0 ? 1 : 0;
      ++j;
    } else {
      if (bToggle)
        m_pSel->Erase(sel[i].slot);
      else
        written += WriteEntry(m_scratch, sel[i].slot);
      ++i;
      ++j;
    }
  }
  const int hid = m_pSel->StopDisplay();
  m_pSel->RemoveAll();
  m_pSel->Add(m_scratch);
  if (hid) m_pSel->StartDisplay();
  RedrawSel();
  m_scratch.Close();
  return written > 0 ? 1 : 0;
}

int CRoGroupSch::InsertSorted(int nDtbNo, DWORD dwElemNo) {
  m_scratch.Close();
  if (m_scratch.Open(GetFig(), 5, 0x10002, 0x201) < 0) return 0;
  bool inserted = false;
  for (const GsEntry& e : GsEntries(*m_pSel)) {
    if (!inserted && GsLess(nDtbNo, int(dwElemNo), e.dtb, e.address)) {
      m_scratch.Write(nDtbNo, int(dwElemNo), 0);
      inserted = true;
    }
    WriteEntry(m_scratch, e.slot);
  }
  if (!inserted) m_scratch.Write(nDtbNo, int(dwElemNo), 0);
  const int hid = m_pSel->StopDisplay();
  m_pSel->RemoveAll();
  m_pSel->Add(m_scratch);
  if (hid) m_pSel->StartDisplay();
  RedrawSel();
  m_scratch.Close();
  return 1;
}

int CRoGroupSch::AddElement(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle) {
  if (!Prepare(pFig, 0, 0)) return 0;
  const int slot = m_pSel->FindBaseLinkToElemNo(nDtbNo, int(dwElemNo));
  if (slot > 0) {
    if (bToggle) {
      m_pSel->Delete(slot);
      m_pSel->Pack();
    }
    return 1;
  }
  return InsertSorted(nDtbNo, dwElemNo);
}

int CRoGroupSch::AddElements(CRoFig* pFig, const std::vector<std::pair<int, DWORD>>& elems, int bToggle) {
  if (!Prepare(pFig, 0, 0)) return 0;
  const std::vector<GsEntry> sel = GsEntries(*m_pSel);
  bool sorted = true;
  for (size_t i = 1; i < sel.size() && sorted; ++i)
    sorted = GsLess(sel[i - 1].dtb, sel[i - 1].address, sel[i].dtb, sel[i].address);
  if (!sorted) {
    // One by one keeps the order an unsorted selection gets from single adds.
    int r = 1;
    for (const auto& [dtb, no] : elems) r = AddElement(pFig, dtb, no, bToggle);
    return r;
  }
  // The outcome of adding one by one to a sorted selection: the members in key
  // order, each kept entry by its slot (0: added here).
  std::map<std::pair<int, int>, int> members;
  for (const GsEntry& e : sel) members.emplace(std::make_pair(e.dtb, e.address), e.slot);
  std::vector<int> removed;
  bool inserted = false;
  for (const auto& [dtb, no] : elems) {
    const auto key = std::make_pair(dtb, int(no));
    const auto it = members.find(key);
    if (it == members.end()) {
      members.emplace(key, 0);
      inserted = true;
    } else if (bToggle) {
      if (it->second > 0) removed.push_back(it->second);
      members.erase(it);
    }
  }
  for (const int slot : removed) m_pSel->Delete(slot);
  if (!inserted) {
    if (!removed.empty()) m_pSel->Pack();
    return 1;
  }
  m_scratch.Close();
  if (m_scratch.Open(GetFig(), 5, 0x10002, 0x201) < 0) return 0;
  for (const auto& [key, slot] : members) {
    if (slot > 0)
      WriteEntry(m_scratch, slot);
    else
      m_scratch.Write(key.first, key.second, 0);
  }
  const int hid = m_pSel->StopDisplay();
  m_pSel->RemoveAll();
  m_pSel->Add(m_scratch);
  if (hid) m_pSel->StartDisplay();
  RedrawSel();
  m_scratch.Close();
  return 1;
}

// ---------------------------------------------------------------------------
// Point selection

int CRoGroupSch::SchPointRect(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, DWORD dwKinds, int nPointMode,
                              int, int) {
  if (!Prepare(pFig, 1, 0) || !SchRectElem(pSch, pFig, nDtbNo, pRect, dwKinds, nPointMode)) return 0;
  if (GetCount() != 0) return 0;
  const int hidSel = m_pSel->StopDisplay();
  const int hidElem = m_pPointElem != nullptr ? m_pPointElem->StopDisplay() : 0;
  const int pen = DefaultPen();
  for (int i = 0; i < pSch->GetSchPointCount(); ++i) {
    SchPoint p{};
    pSch->GetSchPoint(i, &p);
    if (Add(&p, pen, -1, -1) < 1) break;
  }
  if (hidSel) m_pSel->StartDisplay();
  if (hidElem) m_pPointElem->StartDisplay();
  RedrawSel();
  DrawStore(m_pPointElem);
  return 1;
}

int CRoGroupSch::SchPointPolygon(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, DWORD dwKinds,
                                 int nPointMode, int, int) {
  if (!Prepare(pFig, 1, 0) || !SchPolygonElem(pSch, pFig, nDtbNo, pPoly, dwKinds, nPointMode)) return 0;
  if (GetCount() != 0) return 0;
  const int hidSel = m_pSel->StopDisplay();
  const int hidElem = m_pPointElem != nullptr ? m_pPointElem->StopDisplay() : 0;
  for (int i = 0; i < pSch->GetSchPointCount(); ++i) {
    SchPoint p{};
    pSch->GetSchPoint(i, &p);
    if (Add(&p, 0, -1, -1) < 1) break;
  }
  if (hidSel) m_pSel->StartDisplay();
  if (hidElem) m_pPointElem->StartDisplay();
  RedrawSel();
  DrawStore(m_pPointElem);
  return 1;
}

int CRoGroupSch::Add(const SchPoint* pPoint, int nPen, int nColorNo, int nPointStyle) {
  if (pPoint == nullptr || m_pSel == nullptr) return 0;
  int linkDtb = -1, linkAddress = 0;
  if (m_pPointElem != nullptr) {
    if (GsHasElem(pPoint->elem1)) {
      linkDtb = pPoint->elem1.pDtb->GetDtbNo();
      linkAddress = int(pPoint->elem1.dwElemNo);
      const int r = m_pPointElem->Write(linkDtb, linkAddress, 0);
      if (r < 1) return r;
    }
    if (GsHasElem(pPoint->elem2)) {
      const int r = m_pPointElem->Write(pPoint->elem2.pDtb->GetDtbNo(), int(pPoint->elem2.dwElemNo), 0);
      if (r < 1) return r;
      linkDtb = -1;
      linkAddress = 0;
    }
  }
  if (pPoint->pt.x == GskEmpty || pPoint->pt.y == GskEmpty) return 1;
  CRoDtbRecord rec;
  DtbRecord* r = rec.GetDtbRecordPtr();
  r->etype = DTB_ETYPE_POINT;
  r->condition = pPoint->nKind == SCHPOINT_ELEM ? DTB_COND_NODISP : 0;
  r->layer = uint16_t(pPoint->nLayNo);
  r->kind.point.point = pPoint->pt;
  r->kind.point.attr.pen = uint8_t(nPen >= 0 ? nPen : DefaultPen());
  r->kind.point.attr.color = uint16_t(nColorNo >= 0 ? nColorNo : DefaultColor());
  r->kind.point.attr.style =
      uint8_t(nPointStyle >= 0 ? nPointStyle : m_dispPointStyle[roSchKindIndexGet(pPoint->nKind)]);
  const SchPointRec stored = GsToRec(*pPoint);
  if (!rec.SetExAttr(GROUPSCH_POINT_NAME, &stored, sizeof stored)) return 0;
  return m_pSel->Write(rec, linkDtb, linkAddress, 0);
}

int CRoGroupSch::AddPoint(CRoFig* pFig, const SchPoint* pPoint, int, int bToggle) {
  if (pPoint == nullptr || pPoint->nKind == 0 || m_pSel == nullptr) return 0;
  if (!Prepare(pFig, 1, 0)) return 0;
  const int pos = FindPoint(pPoint, 0, 1);
  if (pos == 0) return Add(pPoint, 0, -1, -1) >= 1 ? 1 : 0;
  if (bToggle) DeletePoint(pos, pPoint);
  return 1;
}

int CRoGroupSch::GetPoint(int nPos, SchPoint* pOut) const {
  if (m_pSel == nullptr || m_pSel->GetDtbTemp() == nullptr) return 0;
  CRoDtbRecord rec(DTB_LOOP_FULL);
  const int r = m_pSel->Read(nPos, &rec, nullptr, nullptr, nullptr, nullptr);
  if (r < 0 || (r & 1) || rec.IsDelete()) return 0;
  if (rec.ExAttrIdNameCompare(GROUPSCH_POINT_NAME) == 0) return 0;
  DWORD size = 0;
  const void* data = rec.GetExAttr(GROUPSCH_POINT_NAME, &size);
  if (data == nullptr || size < sizeof(SchPointRec)) return 0;
  SchPointRec stored{};
  std::memcpy(&stored, data, sizeof stored);
  if (pOut != nullptr) {
    *pOut = GsFromRec(stored, GetFig() != nullptr ? GetDtbCtrl() : nullptr);
    pOut->nLayNo = rec.GetLayNo();
    rec.GetDtPoint(&pOut->pt);
  }
  return 1;
}

int CRoGroupSch::FindPoint(const SchPoint* pPoint, int, int nFirst) const {
  if (pPoint == nullptr) return 0;
  const double tol = roCalErrDistGet();
  for (int pos = std::max(nFirst, 1); pos <= GetCount(); ++pos) {
    SchPoint p{};
    if (!GetPoint(pos, &p)) continue;
    if (p.nLayNo != pPoint->nLayNo) continue;
    if (!(std::fabs(p.pt.x - pPoint->pt.x) < tol && std::fabs(p.pt.y - pPoint->pt.y) < tol)) continue;
    if (m_pPointElem != nullptr) {
      if (p.nKind != pPoint->nKind) continue;
      const bool shared = (GsSameElem(pPoint->elem1, p.elem1) && GsSameElem(pPoint->elem2, p.elem2)) ||
                          GsSameElem(pPoint->elem1, p.elem2) || GsSameElem(pPoint->elem2, p.elem1);
      if (!shared) continue;
    }
    return pos;
  }
  return 0;
}

int CRoGroupSch::DeletePoint(int nPos, const SchPoint* pPoint) {
  if (m_pSel == nullptr) return 0;
  const int r = m_pSel->Delete(nPos);
  if (pPoint != nullptr && m_pPointElem != nullptr) {
    for (const SchElem* e : {&pPoint->elem2, &pPoint->elem1}) {
      if (!GsHasElem(*e)) continue;
      const int slot = m_pPointElem->FindBaseLinkToElemNo(e->pDtb->GetDtbNo(), int(e->dwElemNo));
      if (slot > 0) m_pPointElem->Delete(slot);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// Transform selection

int CRoGroupSch::VertexInRect(CRoSch* pSch, const DRect& rect, DPoint p) const {
  if (pSch != nullptr && (pSch->GetMode() & SCHMODE_ALLDTB)) {
    CRoArrangeParam ap;
    pSch->GetArrangeParam(&ap);
    ap.Translate(&p, nullptr, 0);
  }
  return CDtRect::PointMap(&rect, p.x, p.y) == 0 ? 1 : 0;
}

int CRoGroupSch::AddPointTransform(CRoFig*, int nLayNo, const DPoint* pPoint, const SchElem& elem, int) {
  SchPoint p{};
  p.nKind = pPoint != nullptr ? SCHPOINT_TIP : SCHPOINT_ELEM;
  p.nLayNo = nLayNo;
  p.pt = pPoint != nullptr ? *pPoint : DPoint{0, 0};
  p.elem1 = elem;
  return Add(&p, 0, -1, -1);
}

int CRoGroupSch::TransformHit(CRoSch* pSch, CRoFig* pFig, const SchElem& hit, const DRect& rect) {
  const int cls = int(hit.dDist);
  if (cls == 1) return 1;
  const int dtb = hit.pDtb->GetDtbNo();
  if (cls == 0) {
    m_pSel->Write(dtb, int(hit.dwElemNo), 0);
    return 1;
  }
  CRoDtbRecord rec(DTB_LOOP_FULL);
  if (GetDtbCtrl()->Read(dtb, hit.dwElemNo, &rec) < 0) return 0;
  const int layer = rec.GetLayNo();
  const SchElem none{nullptr, 0, 0};
  const bool poly = rec.IsPolyLineType() != 0;
  DtPolyLine pl{};
  if (poly) rec.GetDtPolyLine(&pl, nullptr);
  DPoint s{}, e{};
  const bool tips = rec.GetTipPoint(&s, &e) != 0;
  const bool parm = rec.CanParm() != 0;
  auto vertex = [&](int i) { return VertexInRect(pSch, rect, pl.points[i]) != 0; };
  if (cls == 2) {
    if (!poly || !parm || !tips) return 1;
    AddPointTransform(pFig, layer, &s, hit, 0);
    for (int i = 1; i < pl.count; ++i)
      if (vertex(i)) AddPointTransform(pFig, layer, &pl.points[i], none, 0);
    return 1;
  }
  if (cls == 3) {
    if (!parm) {
      m_pSel->Write(dtb, int(hit.dwElemNo), 0);
    } else if (!tips) {
      AddPointTransform(pFig, layer, nullptr, hit, 0);
    } else if (VertexInRect(pSch, rect, s)) {
      AddPointTransform(pFig, layer, &s, hit, 0);
      if (poly)
        for (int i = 1; i < pl.count; ++i)
          if (vertex(i)) AddPointTransform(pFig, layer, &pl.points[i], none, 0);
    } else {
      AddPointTransform(pFig, layer, &e, hit, 0);
      if (poly)
        for (int i = pl.count - 2; i >= 0; --i)
          if (vertex(i)) AddPointTransform(pFig, layer, &pl.points[i], none, 0);
    }
    return 1;
  }
  if (cls == 4 && poly && parm) {
    bool first = true;
    for (int i = 0; i < pl.count; ++i) {
      if (!vertex(i)) continue;
      AddPointTransform(pFig, layer, &pl.points[i], first ? hit : none, 0);
      first = false;
    }
  }
  return 1;
}

int CRoGroupSch::SchRectTransform(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, int) {
  if (pSch == nullptr || pRect == nullptr || !Prepare(pFig, 1, 0)) return 0;
  {
    GsKeepMode keep(pSch);
    pSch->SetMode(pSch->GetMode() | SCHMODE_CROSS);
    SchRectElem(pSch, pFig, nDtbNo, pRect, 0, 0);
  }
  if (GetCount() != 0) return 0;
  const DRect& rect = *pRect;
  const DRect r{std::min(rect.minX, rect.maxX), std::min(rect.minY, rect.maxY), std::max(rect.minX, rect.maxX),
                std::max(rect.minY, rect.maxY)};
  for (int i = 0; i < pSch->GetSchElemCount(); ++i) {
    SchElem hit{};
    if (!pSch->GetSchElem(i, &hit) || hit.pDtb == nullptr) continue;
    if (!TransformHit(pSch, pFig, hit, r)) return 0;
  }
  return 1;
}

int CRoGroupSch::GetFatherTransform(CRoDtbRecord* pRec) {
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  if (ctrl == nullptr || pRec == nullptr || pRec->GetDtb() == nullptr) return 0;
  const int dtb = pRec->GetDtb()->GetDtbNo();
  CRoDtbRecord found(DTB_LOOP_FULL);
  bool any = false;
  int guard = 0;
  for (DWORD father = pRec->GetLinkFather(); father != 0 && guard < 256; ++guard) {
    CRoDtbRecord up(DTB_LOOP_FULL);
    if (ctrl->Read(dtb, father, &up) < 0) break;
    if (!up.IsNodeTypeGrp()) {
      found = up;
      any = true;
    }
    father = up.GetLinkFather();
  }
  if (!any) return 0;
  *pRec = found;
  return 1;
}

namespace RoGroupSch_detail {

struct GsCheckCtx {
  CRoGroupSch* self;
  CRoWorkDtb* sel;
  CRoWorkDtb* pointElem;
  int toggle;
  int count;
};

}  // namespace RoGroupSch_detail

int CRoGroupSch::DeleteLinksTo(int nDtbNo, DWORD dwElemNo) {
  int n = 0;
  for (;;) {
    const int slot = m_pSel->FindBaseLinkToElemNo(nDtbNo, int(dwElemNo));
    if (slot <= 0) break;
    m_pSel->Delete(slot);
    ++n;
  }
  if (m_pPointElem != nullptr) {
    const int slot = m_pPointElem->FindBaseLinkToElemNo(nDtbNo, int(dwElemNo));
    if (slot > 0) m_pPointElem->Delete(slot);
  }
  return n;
}

int CRoGroupSch::AddCheckRecord(DWORD, CRoDtbRecord* pRec, LONG_PTR lCtx) {
  auto* c = reinterpret_cast<GsCheckCtx*>(lCtx);
  if (pRec == nullptr || pRec->GetDtb() == nullptr) return 0;
  const int dtb = pRec->GetDtb()->GetDtbNo();
  if (c->sel->FindBaseLinkToElemNo(dtb, int(pRec->GetElemNo())) <= 0) {
    if (pRec->IsNodeType()) {
      pRec->LoopChildLink(0, AddCheckRecord, lCtx);
      if (!c->toggle && c->count > 0) return 1;
    }
    return 0;
  }
  if (!c->toggle) {
    c->count = 1;
    return 1;
  }
  c->count += c->self->DeleteLinksTo(dtb, pRec->GetElemNo());
  return 0;
}

int CRoGroupSch::AddCheckTransform(CRoDtbRecord& rec, int bToggle) {
  if (!bToggle || rec.GetDtb() == nullptr) return 0;
  CRoDtbCtrl* ctrl = GetDtbCtrl();
  const int dtb = rec.GetDtb()->GetDtbNo();
  int removed = DeleteLinksTo(dtb, rec.GetElemNo());
  if (removed == 0) {
    GsCheckCtx c{this, m_pSel, m_pPointElem, 1, 0};
    int guard = 0;
    for (DWORD father = rec.GetLinkFather(); father != 0 && ctrl != nullptr && guard < 256; ++guard) {
      CRoDtbRecord up(DTB_LOOP_FULL);
      if (ctrl->Read(dtb, father, &up) < 0) break;
      const int n = DeleteLinksTo(dtb, father);
      if (n > 0) {
        removed += n;
        up.LoopChildLink(0, AddCheckRecord, reinterpret_cast<LONG_PTR>(&c));
      }
      father = up.GetLinkFather();
    }
    if (removed == 0 && rec.IsNodeType()) rec.LoopChildLink(0, AddCheckRecord, reinterpret_cast<LONG_PTR>(&c));
    removed += c.count;
  }
  return removed > 0 ? 1 : 0;
}

int CRoGroupSch::AddElemTransform(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle) {
  if (!Prepare(pFig, 1, 0)) return 0;
  CRoDtbRecord rec(DTB_LOOP_FULL);
  if (GetDtbCtrl() == nullptr || GetDtbCtrl()->Read(nDtbNo, dwElemNo, &rec) < 0) return 0;
  GetFatherTransform(&rec);
  if (AddCheckTransform(rec, bToggle)) return 1;
  return m_pSel->Write(rec.GetDtb()->GetDtbNo(), int(rec.GetElemNo()), 1) > 0 ? 1 : 0;
}

int CRoGroupSch::AddPointTransform(CRoFig* pFig, const SchPoint* pPoint, int bToggle) {
  if (pPoint == nullptr || pPoint->nKind != SCHPOINT_TIP || !GsHasElem(pPoint->elem1) || m_pSel == nullptr) return 0;
  if (!Prepare(pFig, 1, 0)) return 0;
  CRoDtbRecord rec(DTB_LOOP_FULL);
  if (GetDtbCtrl()->Read(pPoint->elem1.pDtb->GetDtbNo(), pPoint->elem1.dwElemNo, &rec) < 0) return 0;
  GetFatherTransform(&rec);
  if (AddCheckTransform(rec, bToggle)) return 1;
  if (rec.CanParm() == 0) return m_pSel->Write(rec.GetDtb()->GetDtbNo(), int(rec.GetElemNo()), 1) > 0 ? 1 : 0;
  return Add(pPoint, 0, -1, -1) >= 1 ? 1 : 0;
}
