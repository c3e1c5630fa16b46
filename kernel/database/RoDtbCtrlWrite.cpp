// Writing, updating, deleting and re-linking records through the store set:
// the records' procedures are told, every change is recorded for undo, links
// and segment maps are kept right and the figure is marked modified.
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"

#include "database/RoDtb.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoEntityProc.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"

namespace RoDtbCtrlWrite_detail {

enum class Hook { Write, Update, Delete };

// Two character records whose texts are laid out alike: the same layer and
// layer scale switch, position, sizes, bases, underline, font and options
// and the same text (pen and colour aside).
bool SameTextFrame(const DtbRecord& a, const DtbRecord& b) {
  if (a.etype != DTB_ETYPE_CHAR || b.etype != DTB_ETYPE_CHAR || a.layer != b.layer) return false;
  if ((a.condition & DTB_COND_NOLAYSCALE) != (b.condition & DTB_COND_NOLAYSCALE)) return false;
  DtbRecChar x, y;
  std::memcpy(&x, &a.kind.chr, sizeof x);
  std::memcpy(&y, &b.kind.chr, sizeof y);
  x.info.Attr.pen = y.info.Attr.pen = 0;
  x.info.Attr.ColorNo = y.info.Attr.ColorNo = 0;
  if (std::memcmp(&x, &y, sizeof x) != 0) return false;
  const auto text = [](const DtbRecord& r) {
    return r.string.data != nullptr ? reinterpret_cast<const char*>(r.string.data) : "";
  };
  return std::strcmp(text(a), text(b)) == 0;
}

// Tells the record's own procedure and then its sub-procedures. The own
// procedure's answer decides an update or a deletion (0 refuses); a write
// ignores it, as every caller ignores the sub-procedures' answers.
int CallHooks(CRoDtbRecord& rec, Hook hook) {
  int result = 1;
  if (CRoEntityProc* own = CRoDtbRecord::GetSiEntityProc(rec.GetDtbRecordPtr())) {
    switch (hook) {
      case Hook::Write: own->DtbWrite(&rec); break;
      case Hook::Update: result = own->DtbUpdate(&rec); break;
      case Hook::Delete: result = own->DtbDelete(&rec); break;
    }
  }
  if (result == 0) return 0;
  CRoSubEntityProc* subs[64];
  const int n = rec.GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) {
    switch (hook) {
      case Hook::Write: subs[i]->DtbWrite(&rec); break;
      case Hook::Update: subs[i]->DtbUpdate(&rec); break;
      case Hook::Delete: subs[i]->DtbDelete(&rec); break;
    }
  }
  return 1;
}

// A record object's binding, put back when the scope ends.
class KeepBinding {
 public:
  explicit KeepBinding(CRoDtbRecord& rec)
      : m_rec(rec), m_fig(rec.GetFig()), m_dtb(rec.GetDtb()), m_address(rec.GetElemNo()) {}
  ~KeepBinding() {
    m_rec.SetFig(m_fig);
    m_rec.SetDtb(m_dtb);
    m_rec.SetElemNo(m_address);
  }
  KeepBinding(const KeepBinding&) = delete;
  KeepBinding& operator=(const KeepBinding&) = delete;

 private:
  CRoDtbRecord& m_rec;
  CRoFig* m_fig;
  CRoDtb* m_dtb;
  DWORD m_address;
};

bool IsGeometric(const DtbRecord* r) { return r->etype <= 0x3F || (r->condition & DTB_COND_PROCEDURE) != 0; }

DWORD* NodeLinks(DtbRecord* r) { return &r->kind.node.child; }

void PutLinks(DtbRecord* dst, const RecHead& h) {
  dst->level = h.level;
  dst->father = h.father;
  dst->next = h.next;
  dst->reserved2 = h.reserved2;
}

RecHead HeadOf(const DtbRecord* r) {
  RecHead h{};
  std::memcpy(&h, reinterpret_cast<const uint8_t*>(r) + 16, sizeof h);
  return h;
}

}  // namespace RoDtbCtrlWrite_detail

using namespace RoDtbCtrlWrite_detail;

// ---------------------------------------------------------------------------
// Helpers

int CRoDtbCtrl::IsUndoRecording(const CRoDtb* pDtb) const {
  if (pDtb == nullptr || (pDtb->GetCondition() & DTB_STORE_NOUNDO) != 0) return 0;
  const CRoUndoCtrl* u = GetUndoCtrl();
  return u != nullptr && u->IsEnable() ? 1 : 0;
}

void CRoDtbCtrl::MarkModified(const CRoDtb* pDtb) {
  if (pDtb != nullptr && (pDtb->GetCondition() & DTB_STORE_WORK) == 0) SetModifiedFlag(1);
}

void CRoDtbCtrl::EraseElem(int no, DWORD dwAddress) {
  if (IsDisplay(no) == 0) return;
  // Nothing shows the record without a view: there is nothing to erase.
  if (m_pParts == nullptr || !m_pParts->HasViews()) return;
  if (CRoDtbCtrlParts* view = ViewParts()) {
    view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
    view->Draw(no, static_cast<int>(dwAddress), 0x10000);
  }
}

int CRoDtbCtrl::SetCellCount(int no, int count) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || count < 0) return -1;
  p->SetCellCount(count);
  return count;
}

void CRoDtbCtrl::SetLinkBefor(const NodeInfo* pNode, RecHead* pHead) {
  if (pHead == nullptr) return;
  if (pNode != nullptr && pNode->level >= 1) {
    pHead->level = static_cast<uint8_t>(pNode->level > 255 ? 255 : pNode->level);
    pHead->father = pNode->address;
  } else {
    pHead->level = 0;
    pHead->father = 0;
  }
  pHead->next = 0;
}

int CRoDtbCtrl::SetLinkAfter(NodeInfo* pNode, int no, DWORD dwAddress, WORD etype) {
  if (pNode == nullptr || pNode->level < 0) return 0;
  CRoDtbRecord rec;
  const bool attr = (etype & DTB_ETYPE_ATTR) != 0;
  DWORD& last = attr ? pNode->lastAttr : pNode->lastChild;
  if (last != 0) {
    // Without undo only the previous child's link changes: it is set in place.
    CRoDtb* p = Dtb(no);
    if (p != nullptr && IsUndoRecording(p) == 0 && p->SetNextLink(last, dwAddress) != 0) {
      last = dwAddress;
      MarkModified(p);
      return 1;
    }
    if (Read(no, last, &rec) < 0) return 0;
    rec.GetDtbRecordPtr()->next = dwAddress;
  } else {
    if (Read(no, pNode->address, &rec) < 0 || !rec.IsNodeType()) return 0;
    DWORD* links = NodeLinks(rec.GetDtbRecordPtr());
    links[attr ? 1 : 0] = dwAddress;
  }
  last = dwAddress;
  return UpdateLinkRecord(rec, 0);
}

WORD CRoDtbCtrl::SegmapSet(DtbRecord* pRec, const CRoDtb* pDtb) const {
  if (pRec == nullptr) return 0;
  WORD map = 0;
  bool placed = false;
  if (pDtb != nullptr) {
    // Most stores keep the identity placement byte for byte: that needs no
    // comparison of the placements' values.
    static const CRoArrangeParam identity;
    const ArrangeParam* ap = const_cast<CRoDtb*>(pDtb)->GetArrangeParam();
    const char* name = pDtb->GetName();
    placed = (name[0] == DTBCTRL_ARRANGE_NAME[0] && std::strcmp(name, DTBCTRL_ARRANGE_NAME) == 0) ||
             (std::memcmp(ap, static_cast<const ArrangeParam*>(&identity), sizeof(ArrangeParam)) != 0 &&
              !(identity == *ap));
  }
  if (!placed && m_pParts != nullptr && m_pParts->HasFigInt()) {
    const int layer = (pRec->condition & DTB_COND_NOLAYSCALE) != 0 ? -1 : pRec->layer;
    map = m_pParts->GetSegmap(pRec, layer);
  }
  pRec->segment = map;
  return map;
}

WORD CRoDtbCtrl::Segmap(CRoDtbRecord* pRec) const {
  return pRec != nullptr ? SegmapSet(pRec->GetDtbRecordPtr(), pRec->GetDtb()) : 0;
}

// ---------------------------------------------------------------------------
// Writing

int CRoDtbCtrl::WriteRecord(CRoDtb* pDtb, CRoDtbRecord& rec, int bCallProc) {
  if (pDtb == nullptr) return -1;
  const bool undo = IsUndoRecording(pDtb) != 0;
  const int no = pDtb->GetDtbNo();
  const DWORD address = static_cast<DWORD>(pDtb->GetRecordCount()) + 1;
  const int depth = pDtb->GetNodeBeginLevel();
  const bool inNode = depth > 0;

  DtbRecord* r = rec.GetDtbRecordPtr();
  const RecHead saved = HeadOf(r);
  const bool isNode = (r->etype & DTB_ETYPE_NODE) != 0;
  DWORD savedLinks[2] = {0, 0};
  if (isNode) std::memcpy(savedLinks, NodeLinks(r), sizeof savedLinks);
  auto restore = [&]() {
    std::memcpy(reinterpret_cast<uint8_t*>(r) + 16, &saved, sizeof saved);
    if (isNode) std::memcpy(NodeLinks(r), savedLinks, sizeof savedLinks);
  };

  RecHead h = saved;
  SetLinkBefor(inNode ? &pDtb->m_arNode[static_cast<size_t>(depth - 1)] : nullptr, &h);
  r->level = h.level;
  r->father = h.father;
  r->next = 0;
  if (isNode) NodeLinks(r)[0] = NodeLinks(r)[1] = 0;
  if (no == m_nArrangeDtbNo)
    r->segment = 0;
  else
    SegmapSet(r, pDtb);

  if (bCallProc != 0) {
    KeepBinding keep(rec);
    rec.SetDtbCtrl(this);
    rec.SetDtb(pDtb);
    rec.SetElemNo(address);
    CallHooks(rec, Hook::Write);
  }
  if (pDtb->SetRecord(address, r) == 0) {
    restore();
    return -2;
  }
  // The open node's entry is updated where it stands, taken again after the
  // hooks (which may write into the store).
  if (inNode && pDtb->GetNodeBeginLevel() >= depth)
    SetLinkAfter(&pDtb->m_arNode[static_cast<size_t>(depth - 1)], no, address, r->etype);
  if (undo) {
    CCadUndoRec u(GetFig());
    u.SetDtbNo(no);
    u.SetNewRec(address, pDtb->GetRecordCount() + 1 - static_cast<int>(address));
    GetUndoCtrl()->PutRec(&u);
  }
  restore();
  MarkModified(pDtb);
  return static_cast<int>(address);
}

int CRoDtbCtrl::Write(int no, CRoDtbRecord& rec) {
  const int address = WriteRecord(Dtb(no), rec, 1);
  if (address >= 1) DrawElem(no, static_cast<DWORD>(address), 1);
  return address;
}

int CRoDtbCtrl::Write(int no, CRoDtbRecord* pRec) {
  if (pRec == nullptr) return -1;
  CRoDtb* p = Dtb(no);
  const int address = WriteRecord(p, *pRec, 1);
  pRec->SetDtbCtrl(this);
  pRec->SetDtb(p);
  pRec->SetElemNo(static_cast<DWORD>(address));
  DrawElem(*pRec);
  return address;
}

namespace RoDtbCtrlWrite_detail {

// Fills the work record: cleared, layer set, geometry and ex-attribute put in.
template <class Fill>
CRoDtbRecord& Prepare(CRoDtbRecord* work, int layer, const char* exName, const void* exData, DWORD exSize,
                      Fill fill) {
  work->Clear();
  work->SetLayNo(layer);
  fill(*work);
  // A record whose condition names its procedure keeps that bit: the
  // extended attribute is the procedure's.
  if (exName != nullptr) {
    if (work->GetCondition() & DTB_COND_PROCEDURE)
      work->SetEntityProc(exName, exData, exSize);
    else
      work->SetExAttr(exName, exData, exSize);
  }
  return *work;
}

}  // namespace RoDtbCtrlWrite_detail

#define RO_TYPED_WRITE(GEOM, ATTR, BODY)                                                                  \
  int CRoDtbCtrl::Write(int no, int layer, const GEOM* p, const ATTR* a, const char* exName,             \
                        const void* exData, DWORD exSize) {                                               \
    if (p == nullptr) return -2;                                                                          \
    Prepare(m_pWorkRec, layer, exName, exData, exSize, [&](CRoDtbRecord& w) { BODY; });                   \
    return Write(no, *m_pWorkRec);                                                                        \
  }

RO_TYPED_WRITE(DPoint, PntAttr, w.SetDtPoint(p); if (a != nullptr) w.SetPointAttr(a))
RO_TYPED_WRITE(DtLine, LinAttr, w.SetDtLine(p); if (a != nullptr) w.SetLineAttr(a))
RO_TYPED_WRITE(DtArc, LinAttr, w.SetDtArc(p); if (a != nullptr) w.SetLineAttr(a))
RO_TYPED_WRITE(DtEllipse, LinAttr, w.SetDtEllipse(p); if (a != nullptr) w.SetLineAttr(a))
RO_TYPED_WRITE(DtPolyLine, LinAttr, w.SetDtPolyLine(p); if (a != nullptr) w.SetLineAttr(a))

#undef RO_TYPED_WRITE

int CRoDtbCtrl::Write(int no, int layer, const DPoint* pos, const ChrInfo* info, const char* text,
                      const char* exName, const void* exData, DWORD exSize) {
  if (pos == nullptr || info == nullptr) return -2;
  Prepare(m_pWorkRec, layer, exName, exData, exSize, [&](CRoDtbRecord& w) {
    w.SetDtChar(pos, info, 0);
    w.SetDtCharString(text != nullptr ? text : "");
  });
  return Write(no, *m_pWorkRec);
}

int CRoDtbCtrl::Write(int no, int layer, CDtPolyLine& poly, const LinAttr* a, const char* exName,
                      const void* exData, DWORD exSize) {
  Prepare(m_pWorkRec, layer, exName, exData, exSize, [&](CRoDtbRecord& w) {
    w.SetDtPolyLine(poly);
    if (a != nullptr) w.SetLineAttr(a);
  });
  return Write(no, *m_pWorkRec);
}

int CRoDtbCtrl::Write(int no, int layer, const DPoint* pos, int charStyleNo, const char* text) {
  if (pos == nullptr) return -2;
  ChrInfo info{};
  if (charStyleNo < 1 || m_pParts == nullptr || m_pParts->GetCharStyle(charStyleNo, &info) != 1) return -1;
  Prepare(m_pWorkRec, layer, nullptr, nullptr, 0, [&](CRoDtbRecord& w) {
    w.SetDtChar(pos, &info, charStyleNo);
    w.SetDtCharString(text != nullptr ? text : "");
  });
  return Write(no, *m_pWorkRec);
}

namespace RoDtbCtrlWrite_detail {

const LinAttr* const kOwnAttr = reinterpret_cast<const LinAttr*>(-1);

// Writes one record of a chain: into a temporary work store through the
// store's own write, else with the hooks and drawn. The address, below 1
// when it was not written.
int WriteChainRecord(CRoDtbCtrl& set, int no, CRoDtbRecord& rec) {
  CRoDtb* p = set.GetPtr(no);
  if (p == nullptr) return -1;
  if (p->IsWorkDtb())
    if (auto* temp = dynamic_cast<CRoDtbTemp*>(p)) return temp->Write(rec, -1, 0, 0);
  const int address = set.WriteRecord(p, rec, 1);
  if (address >= 1) set.DrawElem(no, static_cast<DWORD>(address), 1);
  return address;
}

}  // namespace RoDtbCtrlWrite_detail

int CRoDtbCtrl::Write(int no, int layer, const CDtArcLine& chain, const LinAttr* attr, int* pCount) {
  if (pCount != nullptr) *pCount = 0;
  if (Dtb(no) == nullptr) return 0;
  const LinAttr base = attr != nullptr ? *attr : LinAttr{};
  int first = 0, count = 0;
  bool failed = false;
  auto put = [&](CRoDtbRecord& rec) {
    rec.SetLayNo(layer);
    const int address = WriteChainRecord(*this, no, rec);
    if (address < 1) {
      failed = true;
      return;
    }
    if (first == 0) first = address;
    ++count;
  };
  // An arc is held back while following arcs continue it; a line, another
  // arc or the end of the chain writes it.
  bool holding = false;
  CDtArc held;
  LinAttr heldAttr = base;
  auto flush = [&](bool keepTips) {
    if (!holding) return;
    holding = false;
    CRoDtbRecord rec;
    rec.SetDtArc(&held);
    LinAttr a = heldAttr;
    if (!keepTips) a.startTip = a.endTip = 0;
    rec.SetLineAttr(&a);
    put(rec);
  };
  for (int i = 0; !failed; ++i) {
    ArcLine from{}, to{};
    const int flags = chain.GetDt(i, &from, &to);
    if (flags == 0) break;
    LinAttr a = base;
    if ((flags & CDtArcLine::ELEM_FIRST) == 0) a.startTip = 0;
    if ((flags & CDtArcLine::ELEM_LAST) == 0) a.endTip = 0;
    DtArc arc{};
    if (CDtArcLine::CalArcPPA(&from.point, &to.point, to.param, &arc)) {
      if (holding && held.Bind2(&arc, 0.0)) {
        heldAttr.endTip = a.endTip;
        continue;
      }
      flush(true);
      if (failed) break;
      held = CDtArc(arc);
      heldAttr = a;
      holding = true;
      continue;
    }
    flush(false);
    if (failed) break;
    CRoDtbRecord rec;
    const DtLine line{from.point, to.point};
    rec.SetDtLine(&line);
    rec.SetLineAttr(&a);
    put(rec);
  }
  if (!failed) flush(false);
  if (pCount != nullptr) *pCount = count;
  return first;
}

int CRoDtbCtrl::ChainElemRecord(const CRoElemArray& elems, int i, int layer, const LinAttr* attr,
                                const PntAttr* pointAttr, CRoDtbRecord* pRec) {
  DtElem raw{};
  LONG param = 0;
  const int kind = elems.GetElem(i, &raw, &param);
  if (pRec == nullptr || kind < 0 || kind == 7) return 0;
  CRoElem elem;
  if (!elems.GetElem(i, &elem, &param) || elem.IsEmpty()) return 0;
  if (elem.IsRect() && CDtRect(elem.m_Rect).IsEmpty()) return 0;
  ElemAttr own{};
  static_assert(sizeof own == sizeof param);
  std::memcpy(&own, &param, sizeof own);
  pRec->Clear();
  if (elem.IsPoint()) {
    pRec->SetDtPoint(&elem.m_Point);
    const PntAttr mine{own.pen, own.color, own.style};
    const PntAttr* point = attr == kOwnAttr ? &mine : pointAttr;
    if (point != nullptr) pRec->SetPointAttr(point);
  } else {
    if (!pRec->SetDtElem(elem, attr == kOwnAttr ? &own : nullptr)) return 0;
    if (attr != nullptr && attr != kOwnAttr) pRec->SetLineAttr(attr);
  }
  pRec->SetLayNo(pRec->GetEtype() == DTB_ETYPE_ATTR ? 65535 : layer);
  return 1;
}

int CRoDtbCtrl::Write(int no, int layer, const CRoElemArray& elems, const LinAttr* attr) {
  if (Dtb(no) == nullptr) return 0;
  PntAttr figPoint{};
  const bool hasFigPoint = m_pParts != nullptr && m_pParts->GetPointAttr(&figPoint) != 0;
  int first = 0;
  for (int i = 0; i < elems.GetCount(); ++i) {
    CRoDtbRecord rec;
    if (!ChainElemRecord(elems, i, layer, attr, hasFigPoint ? &figPoint : nullptr, &rec)) continue;
    const int address = WriteChainRecord(*this, no, rec);
    if (address < 1) break;
    if (first == 0) first = address;
  }
  return first;
}

int CRoDtbCtrl::WriteNode(int no, const char* name, DWORD cond, const char* exName, const void* exData,
                          DWORD exSize) {
  return WriteNode(no, 65535, name, cond, exName, exData, exSize);
}

int CRoDtbCtrl::WriteNode(int no, int layer, const char* name, DWORD cond, const char* exName, const void* exData,
                          DWORD exSize) {
  Prepare(m_pWorkRec, layer, exName, exData, exSize, [&](CRoDtbRecord& w) {
    w.SetDtNode(name != nullptr ? name : "");
    w.SetCondition(cond);
  });
  // Setting the ex-attribute clears the procedure bit; the node keeps the
  // caller's condition, so that a node written with its procedure names it.
  m_pWorkRec->SetCondition(cond);
  return Write(no, *m_pWorkRec);
}

int CRoDtbCtrl::WriteNodeBegin(int no, const char* name, DWORD cond, DWORD* pAddress, const char* exName,
                               const void* exData, DWORD exSize) {
  return WriteNodeBegin(no, 65535, name, cond, pAddress, exName, exData, exSize);
}

int CRoDtbCtrl::WriteNodeBegin(int no, int layer, const char* name, DWORD cond, DWORD* pAddress,
                               const char* exName, const void* exData, DWORD exSize) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return -1;
  const int address = WriteNode(no, layer, name, cond, exName, exData, exSize);
  if (address < 1) return address;
  if (pAddress != nullptr) *pAddress = static_cast<DWORD>(address);
  return p->BeginNode(static_cast<DWORD>(address));
}

int CRoDtbCtrl::WriteUnionNodeBegin(int no, int layer, const char* name, int pen, int colorNo, int,
                                    DWORD* pAddress) {
  if (Dtb(no) == nullptr) return -1;
  CString full("BaseModule::Union::");
  if (name != nullptr) full += name;
  uint32_t data[9] = {10, static_cast<uint32_t>(pen), static_cast<uint32_t>(colorNo), 0xFFFFFFFFu, 0xFFFFFFFFu,
                      0, 0, 0, 0};
  return WriteNodeBegin(no, layer, full, DTB_COND_PROCEDURE, pAddress, "CRoUnionProc", data, sizeof data);
}

int CRoDtbCtrl::NodeBegin(int no, DWORD dwAddress) {
  CRoDtb* p = Dtb(no);
  return p != nullptr ? p->BeginNode(dwAddress) : -1;
}

int CRoDtbCtrl::NodeEnd(int no, int depth) {
  CRoDtb* p = Dtb(no);
  return p != nullptr ? p->EndNode(depth) : 0;
}

int CRoDtbCtrl::WriteAttr(int no, const void* data, DWORD size) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || p->GetNodeBeginLevel() < 1) return -3;
  m_pWorkRec->Clear();
  m_pWorkRec->SetEtype(DTB_ETYPE_ATTR);
  m_pWorkRec->SetLayNo(65535);
  m_pWorkRec->SetDtAttr(data, size);
  return Write(no, *m_pWorkRec);
}

// ---------------------------------------------------------------------------
// Updating

int CRoDtbCtrl::UpdateRecord(CRoDtbRecord& rec, int bCallProc, int bDraw) {
  CRoDtb* p = rec.GetDtb();
  const DWORD address = rec.GetElemNo();
  if (p == nullptr || address == 0 || address > static_cast<DWORD>(p->GetRecordCount())) return 0;
  const bool undo = IsUndoRecording(p) != 0;
  const int no = p->GetDtbNo();
  DtbRecord* r = rec.GetDtbRecordPtr();
  if (bDraw != 0 && IsGeometric(r)) EraseElem(no, address);
  if (bCallProc != 0 && CallHooks(rec, Hook::Update) == 0) {
    DrawElem(no, address, 1);
    return 0;
  }
  if (no == m_nArrangeDtbNo) {
    r->segment = 0;
  } else if (r->etype != DTB_ETYPE_CHAR) {
    SegmapSet(r, p);
  } else {
    // A text keeps the map of its frame while frame and text stay as they
    // are: laying it out again gives the same map.
    CRoDtbRecord stored;
    if (Read(no, address, &stored) < 0 || !SameTextFrame(*stored.GetDtbRecordPtr(), *r))
      SegmapSet(r, p);
    else
      r->segment = stored.GetDtbRecordPtr()->segment;
  }
  CCadUndoRec u(undo ? GetFig() : nullptr);
  // The record as it was, read only when the change is recorded for undo.
  std::optional<CRoDtbRecord> before;
  if (undo) Read(no, address, &before.emplace());
  const int result = p->SetRecord(address, r);
  if (undo && result != 0) {
    CRoDtbRecord after;
    Read(no, address, &after);
    u.SetModifyRec(no, address, after.GetDtbRecordPtr(), before->GetDtbRecordPtr());
    GetUndoCtrl()->PutRec(&u);
  }
  if (bDraw != 0) DrawElem(no, address, 1);
  if (result != 0) MarkModified(p);
  return result;
}

int CRoDtbCtrl::Update(CRoDtbRecord& rec) { return UpdateRecord(rec, 1, 1); }

int CRoDtbCtrl::Update(int no, DWORD dwAddress, CRoDtbRecord& rec) {
  KeepBinding keep(rec);
  rec.SetDtbCtrl(this);
  rec.SetDtb(Dtb(no));
  rec.SetElemNo(dwAddress);
  return UpdateRecord(rec, 1, 1);
}

int CRoDtbCtrl::UpdateLinkRecord(CRoDtbRecord& rec, int bCallProc) {
  CRoDtb* p = rec.GetDtb();
  const DWORD address = rec.GetElemNo();
  if (p == nullptr || address == 0 || address > static_cast<DWORD>(p->GetRecordCount())) return 0;
  const bool undo = IsUndoRecording(p) != 0;
  const int no = p->GetDtbNo();
  if (bCallProc != 0 && CallHooks(rec, Hook::Update) == 0) {
    DrawElem(no, address, 1);
    return 0;
  }
  DtbRecord* r = rec.GetDtbRecordPtr();
  if (no == m_nArrangeDtbNo)
    r->segment = 0;
  else
    SegmapSet(r, p);
  CRoDtbRecord stored;
  if (Read(no, address, &stored) < 0) return 0;
  DtbRecord* s = stored.GetDtbRecordPtr();
  if (s->etype != r->etype) return 0;
  CCadUndoRec u(undo ? GetFig() : nullptr);
  if (undo) {
    const RecHead after = HeadOf(r);
    const RecHead beforeHead = HeadOf(s);
    u.SetModifyLinkRec(no, address, &after, NodeLinks(r), &beforeHead, NodeLinks(s));
  }
  PutLinks(s, HeadOf(r));
  if ((s->etype & DTB_ETYPE_NODE) != 0) std::memcpy(NodeLinks(s), NodeLinks(r), 2 * sizeof(DWORD));
  const int result = p->SetRecord(address, s);
  if (result != 0) {
    if (undo) GetUndoCtrl()->PutRec(&u);
    MarkModified(p);
  }
  return result;
}

int CRoDtbCtrl::UpdateLink(int no, DWORD dwAddress) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || dwAddress == 0 || dwAddress > static_cast<DWORD>(p->GetRecordCount())) return 0;
  const bool undo = IsUndoRecording(p) != 0;
  CRoDtbRecord before;
  if (Read(no, dwAddress, &before) < 0) return 0;
  CRoDtbRecord work;
  work = before;
  NodeInfo node;
  const int depth = p->GetNodeBeginLevel();
  const bool inNode = depth > 0 && p->GetNodeInfo(depth, &node) > 0;
  RecHead h = HeadOf(work.GetDtbRecordPtr());
  SetLinkBefor(inNode ? &node : nullptr, &h);
  PutLinks(work.GetDtbRecordPtr(), h);
  work.SetDtbCtrl(this);
  work.SetDtb(p);
  work.SetElemNo(dwAddress);
  if (CallHooks(work, Hook::Update) == 0) return 0;
  CCadUndoRec u(undo ? GetFig() : nullptr);
  const int result = p->SetRecord(dwAddress, work.GetDtbRecordPtr());
  if (result == 0) return 0;
  if (inNode) {
    SetLinkAfter(&node, no, dwAddress, static_cast<WORD>(work.GetEtype()));
    p->SetNodeInfo(depth, &node);
  }
  if (undo) {
    CRoDtbRecord after;
    Read(no, dwAddress, &after);
    u.SetModifyRec(no, dwAddress, after.GetDtbRecordPtr(), before.GetDtbRecordPtr());
    GetUndoCtrl()->PutRec(&u);
  }
  MarkModified(p);
  return result;
}

// ---------------------------------------------------------------------------
// Deleting

int CRoDtbCtrl::Delete(CRoDtbRecord& rec) {
  CRoDtb* p = rec.GetDtb();
  const DWORD address = rec.GetElemNo();
  if (p == nullptr || address == 0 || address > static_cast<DWORD>(p->GetRecordCount())) return 0;
  const bool undo = IsUndoRecording(p) != 0;
  const int no = p->GetDtbNo();
  if (CallHooks(rec, Hook::Delete) == 0) return 0;
  if ((p->GetCondition() & (DTB_STORE_HIDDEN | DTB_STORE_HIDDEN2)) == 0) {
    if (CRoDtbCtrlParts* view = ViewParts()) {
      view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
      view->Draw(&rec, 0x10000);
    }
  }
  CCadUndoRec u(undo ? GetFig() : nullptr);
  const bool log = (p->GetCondition() & DTB_STORE_NOUNDO) == 0;
  if (log) {
    p->SetLogElmNo(1);
    p->ClearLogElmNo();
  }
  const int result = p->DelRecord(address);
  p->SetLogElmNo(0);
  const std::vector<DWORD>& logged = p->GetLogElmNo();
  if (undo && !logged.empty()) {
    u.SetDtbNo(no);
    u.SetDeleteRec(static_cast<long>(logged.size()), logged.data());
    GetUndoCtrl()->PutRec(&u);
  }
  p->ClearLogElmNo();
  if (result != 0) MarkModified(p);
  return result;
}

int CRoDtbCtrl::Delete(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  const int result = Delete(*pRec);
  pRec->Clear();
  return result;
}

int CRoDtbCtrl::Delete(int no, DWORD dwAddress) {
  CRoDtbRecord rec;
  if (Read(no, dwAddress, &rec) < 0) return 0;
  return Delete(rec);
}

int CRoDtbCtrl::DeleteAll(int no) {
  const int r = LoopRead(
      no, 0x500, [](DWORD, CRoDtbRecord* rec, LONG_PTR l) -> int {
        reinterpret_cast<CRoDtbCtrl*>(l)->Delete(*rec);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(this));
  return r >= 0 ? 1 : 0;
}

int CRoDtbCtrl::DeleteAttrFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* set = reinterpret_cast<CRoDtbCtrl*>(lData);
  CRoDtbRecord copy;
  copy = *pRec;
  set->Delete(copy);
  return 0;
}

int CRoDtbCtrl::DeleteAttrAll(CRoDtbRecord& node) {
  if (!node.IsNodeType()) return 0;
  return node.LoopAttrLink(0, DeleteAttrFunc, reinterpret_cast<LONG_PTR>(this)) >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Re-linking

namespace RoDtbCtrlWrite_detail {

struct CutData {
  CRoDtbCtrl* set;
  DWORD target;
  DWORD next;
};

}  // namespace RoDtbCtrlWrite_detail

int CRoDtbCtrl::CutNextLinkFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* d = reinterpret_cast<CutData*>(lData);
  if (pRec->GetLinkNext() != d->target) return 0;
  CRoDtbRecord copy;
  copy = *pRec;
  copy.SetDtbCtrl(d->set);
  copy.SetDtb(pRec->GetDtb());
  copy.SetElemNo(pRec->GetElemNo());
  copy.GetDtbRecordPtr()->next = d->next;
  d->set->UpdateLinkRecord(copy, 1);
  return -100;
}

int CRoDtbCtrl::LinkNextCut(CRoDtbRecord* pRec) {
  if (pRec == nullptr || pRec->GetDtb() == nullptr) return 0;
  const int no = pRec->GetDtb()->GetDtbNo();
  CRoDtbRecord father;
  if (Read(no, pRec->GetLinkFather(), &father) < 0 || !father.IsNodeType()) return 0;
  const bool attr = pRec->IsAttrType() != 0;
  DWORD* links = NodeLinks(father.GetDtbRecordPtr());
  DWORD& first = links[attr ? 1 : 0];
  bool done = false;
  if (first == pRec->GetElemNo()) {
    first = pRec->GetLinkNext();
    done = UpdateLinkRecord(father, 1) != 0;
  } else {
    CutData d{this, pRec->GetElemNo(), pRec->GetLinkNext()};
    // Deleted records stay linked, so the walk must visit them too.
    const int r = attr ? father.LoopAttrLink(DTB_LOOP_DELETED | DTB_LOOP_FULL, CutNextLinkFunc, reinterpret_cast<LONG_PTR>(&d))
                       : father.LoopChildLink(DTB_LOOP_DELETED | DTB_LOOP_FULL, CutNextLinkFunc, reinterpret_cast<LONG_PTR>(&d));
    done = r == -100;
  }
  if (!done) return 0;
  pRec->GetDtbRecordPtr()->father = 0;
  pRec->GetDtbRecordPtr()->next = 0;
  return 1;
}

namespace RoDtbCtrlWrite_detail {

// The last record of a chain from first; 0 when a read fails.
DWORD ChainLast(CRoDtbCtrl* set, int no, DWORD first) {
  CRoDtbRecord r;
  DWORD at = first;
  for (int guard = 0; guard < (1 << 26); ++guard) {
    if (set->Read(no, at, &r) < 0) return 0;
    if (r.GetLinkNext() == 0) return at;
    at = r.GetLinkNext();
  }
  return 0;
}

uint8_t ChildLevel(int level) { return static_cast<uint8_t>(level >= 255 ? 255 : level + 1); }

}  // namespace RoDtbCtrlWrite_detail

int CRoDtbCtrl::InsertLink(int no, DWORD node, DWORD prev, DWORD address) {
  CRoDtbRecord n, rec;
  if (Read(no, node, &n) < 0 || Read(no, address, &rec) < 0) return 0;
  if (rec.GetLinkFather() != 0) {
    const DWORD oldFather = rec.GetLinkFather();
    if (LinkNextCut(&rec) == 0) return 0;
    if (oldFather == node && Read(no, node, &n) < 0) return 0;
  }
  const bool attr = rec.IsAttrType() != 0;
  DWORD* links = NodeLinks(n.GetDtbRecordPtr());
  if (prev == static_cast<DWORD>(-1)) {
    prev = 0;
    if (n.IsNodeType() && links[attr ? 1 : 0] != 0) {
      prev = ChainLast(this, no, links[attr ? 1 : 0]);
      if (prev == 0) return 0;
    }
  }
  DtbRecord* r = rec.GetDtbRecordPtr();
  if (prev == 0) {
    r->level = ChildLevel(n.GetLevel());
    r->father = node;
    r->next = links[attr ? 1 : 0];
    links[attr ? 1 : 0] = address;
    UpdateLinkRecord(rec, 1);
    UpdateLinkRecord(n, 1);
  } else {
    CRoDtbRecord pr;
    if (Read(no, prev, &pr) < 0) return 0;
    r->level = static_cast<uint8_t>(pr.GetLevel());
    r->father = pr.GetLinkFather();
    r->next = pr.GetLinkNext();
    pr.GetDtbRecordPtr()->next = address;
    UpdateLinkRecord(pr, 1);
    UpdateLinkRecord(rec, 1);
  }
  rec.LinkCheckChildLevel();
  return 1;
}

int CRoDtbCtrl::InsertLinkChild(int no, DWORD node, DWORD prev, DWORD address) {
  CRoDtbRecord n, moved;
  if (Read(no, node, &n) < 0 || Read(no, address, &moved) < 0 || !moved.IsNodeType()) return 0;
  DWORD* nLinks = NodeLinks(n.GetDtbRecordPtr());
  if (prev == static_cast<DWORD>(-1)) {
    prev = 0;
    if (nLinks[0] != 0) {
      prev = ChainLast(this, no, nLinks[0]);
      if (prev == 0) return 0;
    }
  }
  const DWORD firstMoved = NodeLinks(moved.GetDtbRecordPtr())[0];
  // Nothing to move; relinking prev would drop the rest of its chain.
  if (firstMoved == 0) return 1;
  CRoDtbRecord pr;
  if (prev != 0 && Read(no, prev, &pr) < 0) return 0;
  const int level = prev == 0 ? ChildLevel(n.GetLevel()) : pr.GetLevel();
  const DWORD father = prev == 0 ? node : pr.GetLinkFather();
  const DWORD tail = prev == 0 ? nLinks[0] : pr.GetLinkNext();
  if (prev != 0) {
    pr.GetDtbRecordPtr()->next = firstMoved;
    UpdateLinkRecord(pr, 1);
  }
  CRoDtbRecord child;
  for (DWORD at = firstMoved; at != 0;) {
    if (Read(no, at, &child) < 0) return 0;
    const DWORD next = child.GetLinkNext();
    child.GetDtbRecordPtr()->level = static_cast<uint8_t>(level);
    child.GetDtbRecordPtr()->father = father;
    if (next == 0) child.GetDtbRecordPtr()->next = tail;
    UpdateLinkRecord(child, 1);
    child.LinkCheckChildLevel();
    at = next;
  }
  if (Read(no, address, &moved) < 0) return 0;
  NodeLinks(moved.GetDtbRecordPtr())[0] = 0;
  UpdateLinkRecord(moved, 1);
  if (prev == 0) {
    if (Read(no, node, &n) < 0) return 0;
    NodeLinks(n.GetDtbRecordPtr())[0] = firstMoved != 0 ? firstMoved : tail;
    UpdateLinkRecord(n, 1);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// What the undo records call

int CRoDtbCtrl::UndoNewRec(int no, DWORD dwAddress, int) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || dwAddress == 0) return -1;
  EraseElem(no, dwAddress);
  p->SetCellCount(static_cast<int>(dwAddress) - 1);
  return static_cast<int>(dwAddress);
}

int CRoDtbCtrl::RedoNewRec(int no, DWORD dwAddress, int count) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || dwAddress == 0) return -1;
  p->SetCellCount(static_cast<int>(dwAddress) + count - 1);
  DrawElem(no, dwAddress, 1);
  return static_cast<int>(dwAddress);
}

int CRoDtbCtrl::UndoModify(int no, DWORD dwAddress, const DtbRecord* pImage) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || pImage == nullptr || dwAddress == 0 || dwAddress > static_cast<DWORD>(p->GetRecordCount()))
    return -1;
  if (IsGeometric(pImage)) EraseElem(no, dwAddress);
  CellRecord* cell = p->GetPtr(dwAddress);
  if (cell == nullptr) return -1;
  std::memcpy(cell->raw, pImage, 16);
  if (p->SetRecord(dwAddress, pImage) == 0) return -1;
  DrawElem(no, dwAddress, 1);
  return static_cast<int>(dwAddress);
}

int CRoDtbCtrl::UndoLinkModify(int no, DWORD dwAddress, const void* pHead, const void* pNode) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || pHead == nullptr) return -1;
  CRoDtbRecord rec;
  if (Read(no, dwAddress, &rec) < 0) return -1;
  RecHead h{};
  std::memcpy(&h, pHead, sizeof h);
  DtbRecord* r = rec.GetDtbRecordPtr();
  if (r->etype != h.etype) return -1;
  PutLinks(r, h);
  if ((r->etype & DTB_ETYPE_NODE) != 0 && pNode != nullptr) std::memcpy(NodeLinks(r), pNode, 2 * sizeof(DWORD));
  if (p->SetRecord(dwAddress, r) == 0) return -1;
  return static_cast<int>(dwAddress);
}

int CRoDtbCtrl::UndoDelete(int no, int count, const DWORD* addresses) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr || count < 0 || (count > 0 && addresses == nullptr)) return -1;
  for (int i = 0; i < count; ++i) {
    DWORD a = 0;
    std::memcpy(&a, addresses + i, sizeof a);
    CellRecord* c = a <= static_cast<DWORD>(p->GetRecordCount()) ? p->GetPtr(a) : nullptr;
    if (c == nullptr) continue;
    c->head.flags &= static_cast<uint16_t>(~DTB_CELL_DELETED);
    if (c->head.flags == 0) DrawElem(no, a, 1);
  }
  return 0;
}

int CRoDtbCtrl::RedoDelete(int no, int count, const DWORD* addresses) {
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return -1;
  if (count < 0 || (count > 0 && addresses == nullptr)) return -1;
  for (int i = 0; i < count; ++i) {
    DWORD a = 0;
    std::memcpy(&a, addresses + i, sizeof a);
    CellRecord* c = a <= static_cast<DWORD>(p->GetRecordCount()) ? p->GetPtr(a) : nullptr;
    if (c == nullptr) continue;
    EraseElem(no, a);
    c->head.flags |= DTB_CELL_DELETED;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Segment maps

int CRoDtbCtrl::ResetSegmap() {
  for (int no = GetNextDtbNo(-1); no >= 0; no = GetNextDtbNo(no)) {
    CRoDtb* p = Dtb(no);
    if (p->IsWorkDtb() && p->IsKindOf(RUNTIME_CLASS(CRoDtbTemp))) {
      if (!static_cast<CRoDtbTemp*>(p)->ResetSegmap()) return -1;
      continue;
    }
    const std::pair<const CRoDtbCtrl*, bool> ctx{this, no == m_nArrangeDtbNo};
    const int r = p->LoopPtr(
        1, 63,
        [](DWORD, CRoDtb* dtb, DWORD address, const DtbRecord* rec, LONG_PTR l) -> int {
          const auto* c = reinterpret_cast<const std::pair<const CRoDtbCtrl*, bool>*>(l);
          CellRecord* cell = dtb->GetPtr(address);
          if (cell == nullptr || rec == nullptr) return 0;
          // Texts and polylines come as rebuilt copies: their map stays in
          // the copy and the head cell gets 0, which hides them from no view.
          WORD map = 0;
          if (!c->second && rec->etype != DTB_ETYPE_CHAR && rec->etype != DTB_ETYPE_POLYLINE) {
            DtbRecord copy;
            std::memcpy(&copy, rec, 108);
            map = c->first->SegmapSet(&copy, dtb);
          }
          if (cell->head.flags == 0) cell->head.segment = map;
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&ctx));
    if (r < 0) return r;
  }
  return 1;
}

int CRoDtbCtrl::ClearSegmap(int no, DWORD dwAddress) {
  RoDtbLoopProc clear = [](DWORD, CRoDtb* dtb, DWORD address, const DtbRecord*, LONG_PTR) -> int {
    CellRecord* cell = dtb->GetPtr(address);
    if (cell != nullptr) cell->head.segment = 0;
    return 0;
  };
  if (no < 0) return DtbLoopPtr(0x301, 0, 0xFFFF, clear, 0) >= 0 ? 1 : 0;
  CRoDtb* p = Dtb(no);
  if (p == nullptr) return 0;
  if (dwAddress == 0) return p->LoopPtr(0, 0xFFFF, clear, 0) >= 0 ? 1 : 0;
  DtbRecord node{};
  const CellRecord* c = p->GetCPtr(dwAddress);
  if (c == nullptr || (c->head.flags & DTB_CELL_CONTINUATION) != 0 || c->head.etype != DTB_ETYPE_NODE) return 0;
  std::memcpy(&node, c, 108);
  return p->LoopPtrNextLink(0, 63, node.kind.node.child, clear, 0) >= 0 ? 1 : 0;
}
