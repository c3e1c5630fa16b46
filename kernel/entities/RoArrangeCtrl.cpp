// The definition store of placed parts: binding, lookup, writing, copying,
// refreshing and replacing definitions, and redrawing their placed parts.
#include "entities/RoArrangeCtrl.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/roStrHelper.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeProc.h"
#include "entities/roArrangeUtil.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoProcCtrl.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoArrangeCtrl, CRoDtbObject)

using namespace roArrangeUtil;

namespace RoArrangeCtrl_detail {

// A top-level definition of a store: procedure, placement record, node name.
bool IsDefinition(CRoDtbRecord* pRec) {
  if (pRec == nullptr || !pRec->IsNodeType() || !pRec->IsTopLevel()) return false;
  const char* name = pRec->GetDtNode();
  return CRoArrangeProc::GetArrangeExAttr(pRec) != nullptr && name != nullptr && name[0] != 0;
}

}  // namespace RoArrangeCtrl_detail

using namespace RoArrangeCtrl_detail;

// ---------------------------------------------------------------------------
// Copying records through the editing control

namespace RoArrangeCtrl_detail {

// The editing control as the definition store uses it. A copied definition
// loses a link that a definition must not have; a copy of a whole drawing
// passes over its work stores and its definition store, whose definitions
// are no content of the new definition.
class DefinitionCopy : public CRoProcCtrl {
 public:
  // Links of copied definitions are cleared.
  bool m_bClearLink = false;
  // In a copy of every store: the store passed over besides the work stores
  // (the source's definition store), or -1.
  int m_nSkipDtbNo = -1;

  int CopyProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) override {
    if (pRec != nullptr && pRec->IsTopLevel()) {
      if (m_nSkipDtbNo >= 0) {
        const CRoDtb* store = pRec->GetDtb();
        if (pRec->GetDtbNo() == m_nSkipDtbNo || (store != nullptr && store->IsWorkDtb())) return 0;
      }
      if (m_bClearLink)
        if (_ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec)) e->Link = 0;
    }
    return CRoProcCtrl::CopyProc(dwFlags, pRec, lCtrl);
  }
};

}  // namespace RoArrangeCtrl_detail

// ---------------------------------------------------------------------------
// Binding

CRoArrangeCtrl::CRoArrangeCtrl(CRoFig* pFig) {
  if (pFig != nullptr) Bind(pFig);
}

void CRoArrangeCtrl::Bind(CRoFig* pFig) {
  CRoDtbObject::SetFig(pFig);
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set == nullptr) return;
  const int no = set->FindName(DTBCTRL_ARRANGE_NAME);
  if (no >= 0) {
    if (set->GetArrangeDtb() < 0) set->SetArrangeDtb(no);
    SetDtb(set->GetPtr(no));
  } else {
    Create(pFig);
  }
}

void CRoArrangeCtrl::SetFig(CRoFig* pFig) {
  if (pFig != GetFig()) {
    SetDtb(nullptr);
    CRoDtbObject::SetFig(pFig);
  }
  if (pFig != nullptr) Bind(pFig);
}

int CRoArrangeCtrl::FigClose(CRoFig* pFig) {
  if (pFig == nullptr || pFig != GetFig()) return 0;
  SetDtb(nullptr);
  CRoDtbObject::SetFig(nullptr);
  return 1;
}

int CRoArrangeCtrl::Create(CRoFig* pFig) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return -1;
  const int no = set->Create(DTBCTRL_ARRANGE_NAME);
  if (no < 0) return -1;
  CRoDtb* dtb = set->GetPtr(no);
  dtb->SetCondition(ARRANGE_DTB_CONDITION);
  dtb->SetColorNo(ARRANGE_DTB_COLOR);
  dtb->SetOrder(ARRANGE_DTB_ORDER);
  set->SetArrangeDtb(no);
  if (GetFig() != pFig) CRoDtbObject::SetFig(pFig);
  SetDtb(dtb);
  return no;
}

int CRoArrangeCtrl::ArrangeLinkOff(CRoDtbRecord* pRec) {
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  if (e == nullptr) return 0;
  e->Link = 0;
  pRec->SetCondition(DTB_COND_PROCEDURE);
  return 1;
}

int CRoArrangeCtrl::DtbClose(CRoDtb* pDtb) {
  if (pDtb == nullptr || pDtb != GetDtb()) return 0;
  CRoDtbCtrl* set = GetDtbCtrl();
  const int own = GetDtbNo();
  for (int no = set != nullptr ? set->GetNextDtbNo(-1) : -1; no >= 0; no = set->GetNextDtbNo(no)) {
    if (no == own) continue;
    std::vector<DWORD> parts;
    ArrForTopLevel(set, no, [&](CRoDtbRecord* r) {
      if (r->IsNodeType() && CRoArrangeProc::GetArrangeExAttr(r) != nullptr) parts.push_back(r->GetElemNo());
      return 0;
    });
    for (DWORD a : parts) {
      CRoDtbRecord rec;
      if (set->Read(no, a, &rec) < 0 || !ArrangeLinkOff(&rec)) continue;
      const int shown = set->IsDisplay(no);
      if (shown) set->StopDisplay(no);
      set->UpdateRecord(rec, 1, 1);
      if (shown) set->StartDisplay(no);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Lookup and removal

DWORD CRoArrangeCtrl::Find(const char* lpszNodeName) const {
  if (lpszNodeName == nullptr || GetDtb() == nullptr) return 0;
  DWORD found = 0;
  ArrForTopLevel(GetDtbCtrl(), GetDtbNo(), [&](CRoDtbRecord* r) {
    const char* name = r->IsNodeType() ? r->GetDtNode() : nullptr;
    if (name == nullptr || std::strcmp(name, lpszNodeName) != 0) return 0;
    found = r->GetElemNo();
    return -100;
  });
  return found;
}

int CRoArrangeCtrl::Remove(const char* lpszNodeName) {
  const DWORD no = Find(lpszNodeName);
  return no != 0 ? Remove(no) : 0;
}

int CRoArrangeCtrl::Remove(DWORD dwElemNo) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr || GetDtb() == nullptr || dwElemNo == 0) return 0;
  return set->Delete(GetDtbNo(), dwElemNo);
}

// ---------------------------------------------------------------------------
// Writing

DWORD CRoArrangeCtrl::WriteNodeData(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond,
                                    const void* pRecord, DWORD dwRecordSize, const CRoAreaElemArray* pArea) {
  std::vector<uint8_t> data(static_cast<const uint8_t*>(pRecord), static_cast<const uint8_t*>(pRecord) + dwRecordSize);
  auto* e = reinterpret_cast<_ArrangeExAttr*>(data.data());
  if ((e->Cond & SMBCOND_ARRANGEAREA) && pArea != nullptr) {
    std::vector<uint8_t> frame;
    if (ArrStoreFrame(*pArea, &frame) && !frame.empty()) {
      const auto length = static_cast<uint32_t>(frame.size());
      const auto* l = reinterpret_cast<const uint8_t*>(&length);
      data.insert(data.end(), l, l + 4);
      data.insert(data.end(), frame.begin(), frame.end());
    } else {
      // A frame that yields no bytes cannot follow the record.
      reinterpret_cast<_ArrangeExAttr*>(data.data())->Cond &= ~SMBCOND_ARRANGEAREA;
    }
  }
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr || set->GetPtr(nDtbNo) == nullptr) return 0;
  DWORD address = 0;
  const int r = set->WriteNodeBegin(nDtbNo, nLayNo < 0 ? 0xFFFF : nLayNo, lpszNodeName,
                                    dwCond | ARRANGE_NODE_CONDITION, &address, ARRANGE_PROC_NAME, data.data(),
                                    static_cast<DWORD>(data.size()));
  return r >= 1 ? address : 0;
}

namespace RoArrangeCtrl_detail {

// The caller's record made writable: a zoom of 0 or less becomes 1, a frame
// bit without a frame is dropped.
void CorrectRecord(_ArrangeExAttr* e, const CRoAreaElemArray* pArea, const char* zx, const char* zy) {
  if (e->Zoom.x <= 0) {
    e->Zoom.x = 1.0;
    ArrTrace("%s", zx);
  }
  if (e->Zoom.y <= 0) {
    e->Zoom.y = 1.0;
    ArrTrace("%s", zy);
  }
  if ((e->Cond & SMBCOND_ARRANGEAREA) && pArea == nullptr) {
    e->Cond &= ~SMBCOND_ARRANGEAREA;
    ArrTrace("CRoArrangeCtrl::WriteBegin  SMBCOND_ARRANGEAREAを落とした\n");
  }
}

}  // namespace RoArrangeCtrl_detail

DWORD CRoArrangeCtrl::WriteBegin(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond,
                                 _ArrangeExAttr* pExAttr, const CRoAreaElemArray* pArea) {
  if (pExAttr == nullptr) return 0;
  CorrectRecord(pExAttr, pArea, "CRoArrangeCtrl::WriteBegin  0 >= ExAttr.Zoom.x\n",
                "CRoArrangeCtrl::WriteBegin  0 >= ExAttr.Zoom.y\n");
  // The short record cannot carry a style.
  _ArrangeExAttr e = *pExAttr;
  e.Cond &= ~SMBCOND_STYLE;
  return WriteNodeData(nDtbNo, nLayNo, lpszNodeName, dwCond, &e, sizeof e, pArea);
}

DWORD CRoArrangeCtrl::WriteBegin(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond,
                                 _ArrangeExAttr2* pExAttr2, const CRoAreaElemArray* pArea) {
  if (pExAttr2 == nullptr) return 0;
  CorrectRecord(&pExAttr2->ExAttr, pArea, "CRoArrangeCtrl::WriteBegin  0 >= pExAttr2->ExAttr.Zoom.x\n",
                "CRoArrangeCtrl::WriteBegin  0 >= pExAttr2->ExAttr.Zoom.y\n");
  pExAttr2->Sign = ARRANGE_EXATTR2_SIGN;
  return WriteNodeData(nDtbNo, nLayNo, lpszNodeName, dwCond, pExAttr2, sizeof *pExAttr2, pArea);
}

int CRoArrangeCtrl::WriteEnd(int nDtbNo) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set != nullptr) set->NodeEnd(nDtbNo, -1);
  return 1;
}

DWORD CRoArrangeCtrl::Add(CRoFig* pSrcFig, int nSrcDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond,
                          const _ArrangeExAttr* pExAttr, const CRoAreaElemArray* pArea) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (GetDtb() == nullptr || set == nullptr || pSrcFig == nullptr || pExAttr == nullptr) return 0;
  CRoDtbCtrl* src = pSrcFig->GetDtbCtrl();
  if (src == nullptr) return 0;
  const int own = GetDtbNo();
  const int srcArrange = ArrDtbNo(pSrcFig);
  // The definition store itself is no source: its copy would grow while it
  // is read.
  if (pSrcFig == GetFig() && nSrcDtbNo == own) return 0;
  if (pSrcFig != GetFig()) CopyDefinitions(pSrcFig);
  _ArrangeExAttr e = *pExAttr;
  e.Pos = e.Base = DPoint{0.0, 0.0};
  e.Angle = 0.0;
  e.Link = 0;
  if (!(e.Cond & SMBCOND_UNIT)) e.Zoom = DPoint{1.0, 1.0};
  const DWORD node = WriteBegin(own, nLayNo, lpszNodeName, dwCond, &e, pArea);
  if (node == 0) return 0;
  // The source records go into the open node, moved so that the placement's
  // position becomes the definition's origin and put on the given layer.
  DefinitionCopy copy;
  CRoDtb* srcDtb = src->GetPtr(nSrcDtbNo);
  if (srcDtb == nullptr) copy.m_nSkipDtbNo = srcArrange;
  copy.SetData(pSrcFig, srcDtb);
  const DPoint origin{0.0, 0.0};
  copy.SetPrll(&pExAttr->Pos, &origin);
  copy.SetEchgLayer(nLayNo, 65535);
  copy.Copy(GetFig(), GetDtb(), 1);
  if (pSrcFig->GetFigInt() != nullptr) AddAttrStrings(pSrcFig->GetFigInt(), own);
  WriteEnd(own);
  // Title keywords of the copied texts take the source drawing's values.
  CRoDtbRecord def;
  if (set->Read(own, node, &def) >= 0) {
    std::vector<DWORD> texts;
    def.LoopChildLink(DTBREC_LOOP_CHILD,
                      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                        if (r->IsCharType()) reinterpret_cast<std::vector<DWORD>*>(l)->push_back(r->GetElemNo());
                        return 0;
                      },
                      reinterpret_cast<LONG_PTR>(&texts));
    for (DWORD a : texts) {
      CRoDtbRecord t;
      CString text, out;
      if (set->Read(own, a, &t) < 0 || !t.GetDtCharString(&text)) continue;
      if (CRoViewCtrl::ReplaceKeyword(text, &out, pSrcFig, 0, -100.0) <= 0) continue;
      if (out.IsEmpty()) {
        set->Delete(t);
      } else {
        t.SetDtCharString(out);
        t.SetEtype(DTB_ETYPE_CHAR);
        set->Update(t);
      }
    }
  }
  return node;
}

int CRoArrangeCtrl::CopyDefinitions(CRoFig* pSrcFig) {
  CRoDtbCtrl* src = pSrcFig != nullptr ? pSrcFig->GetDtbCtrl() : nullptr;
  const int srcArrange = ArrDtbNo(pSrcFig);
  if (src == nullptr || srcArrange < 0 || GetDtb() == nullptr || pSrcFig == GetFig()) return 0;
  std::vector<std::pair<std::string, DWORD>> defs;
  ArrForTopLevel(src, srcArrange, [&](CRoDtbRecord* r) {
    if (IsDefinition(r)) defs.emplace_back(r->GetDtNode(), r->GetElemNo());
    return 0;
  });
  int copied = 0;
  for (const auto& d : defs)
    if (Find(d.first.c_str()) == 0 && CopyDtbElem(pSrcFig, d.second) != 0) ++copied;
  return copied;
}

int CRoFigManager::CopyArrangeDefinitions(CRoFig* pDst, CRoFig* pSrc) {
  if (pDst == nullptr || pDst->GetDtbCtrl() == nullptr) return -1;
  CRoArrangeCtrl arrange(pDst);
  const int no = arrange.GetArrangeDtbNo();
  if (no < 0) return -1;
  CRoDtbCtrl* set = pDst->GetDtbCtrl();
  set->StopDisplay(no);
  const int copied = arrange.CopyDefinitions(pSrc);
  set->StartDisplay(no);
  return copied;
}

DWORD CRoArrangeCtrl::CopyDtbElem(CRoFig* pSrcFig, DWORD dwElemNo) {
  CRoDtbCtrl* set = GetDtbCtrl();
  CRoDtbCtrl* src = pSrcFig != nullptr ? pSrcFig->GetDtbCtrl() : nullptr;
  const int srcNo = ArrDtbNo(pSrcFig);
  if (set == nullptr || src == nullptr || GetDtb() == nullptr || srcNo < 0) return 0;
  CRoDtbRecord def;
  if (src->Read(srcNo, dwElemNo, &def) < 0 || def.IsDelete() || !IsDefinition(&def)) return 0;
  const int saved = CRoArrangeProc::GetCopyFigCheck();
  CRoArrangeProc::SetCopyFigCheck(0);
  const auto number = static_cast<DWORD>(GetDtb()->GetRecordCount() + 1);
  DefinitionCopy copy;
  copy.m_bClearLink = true;
  const int address = static_cast<int>(dwElemNo);
  int result = -1;
  if (copy.SetData(pSrcFig, src->GetPtr(srcNo), &address, 1, 0)) {
    const DPoint origin{0.0, 0.0};
    copy.SetPrll(&origin, &origin);
    result = copy.Copy(GetFig(), GetDtb(), 1);
  }
  CRoArrangeProc::SetCopyFigCheck(saved);
  return result >= 0 ? number : 0;
}

// ---------------------------------------------------------------------------
// Refreshing and replacing

DWORD CRoArrangeCtrl::ExistData(const char* lpszNodeName, SYSTEMTIME* pTime) const {
  const DWORD no = Find(lpszNodeName);
  if (no == 0 || pTime == nullptr) return no;
  CRoDtbRecord def;
  if (GetDtbCtrl()->Read(GetDtbNo(), no, &def) < 0) return 0;
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&def);
  if (e == nullptr) return 0;
  SYSTEMTIME t = e->Time;
  return roCompSystemTime(pTime, &t) > 0 ? no : 0;
}

int CRoArrangeCtrl::ExistData(CRoFig* pOther, int bUseTime) const {
  CRoDtbCtrl* other = pOther != nullptr ? pOther->GetDtbCtrl() : nullptr;
  const int no = ArrDtbNo(pOther);
  if (other == nullptr || no < 0 || GetDtb() == nullptr) return 0;
  int found = 0;
  ArrForTopLevel(other, no, [&](CRoDtbRecord* r) {
    if (!IsDefinition(r)) return 0;
    SYSTEMTIME t = CRoArrangeProc::GetArrangeExAttr(r)->Time;
    if (ExistData(r->GetDtNode(), bUseTime ? &t : nullptr) == 0) return 0;
    found = 1;
    return -100;
  });
  return found;
}

int CRoArrangeCtrl::ReplaceData(CRoFig* pOther, int bUseTime) {
  CRoDtbCtrl* other = pOther != nullptr ? pOther->GetDtbCtrl() : nullptr;
  const int no = ArrDtbNo(pOther);
  if (other == nullptr || no < 0 || GetDtb() == nullptr) return 0;
  std::vector<std::pair<DWORD, DWORD>> pairs;  // (here, there)
  ArrForTopLevel(other, no, [&](CRoDtbRecord* r) {
    if (!IsDefinition(r)) return 0;
    SYSTEMTIME t = CRoArrangeProc::GetArrangeExAttr(r)->Time;
    if (const DWORD here = ExistData(r->GetDtNode(), bUseTime ? &t : nullptr)) pairs.emplace_back(here, r->GetElemNo());
    return 0;
  });
  for (const auto& p : pairs) {
    const DWORD copy = CopyDtbElem(pOther, p.second);
    if (copy != 0) Replace(p.first, copy);
  }
  return 0;
}

namespace RoArrangeCtrl_detail {

int SetFatherFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  const auto* args = reinterpret_cast<const std::pair<CRoDtbCtrl*, DWORD>*>(l);
  pRec->GetDtbRecordPtr()->father = args->second;
  CRoDtbRecord copy(*pRec);
  args->first->UpdateLinkRecord(copy, 0);
  return 0;
}

}  // namespace RoArrangeCtrl_detail

int CRoArrangeCtrl::UpdateLink(DWORD dwOld, DWORD dwNew) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr) return 1;
  const int no = GetDtbNo();
  // A definition exchanged with itself would be deleted by Replace.
  if (dwOld == 0 || dwNew == 0 || dwOld == dwNew || GetDtb() == nullptr) return 0;
  CRoDtbRecord o, n;
  if (set->Read(no, dwOld, &o) < 0 || set->Read(no, dwNew, &n) < 0) return 0;
  if (!o.IsTopLevel() || !n.IsTopLevel()) return 0;
  if (_ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&n)) e->Link = 0;
  // Each content goes to the other's place in the chains; its children and
  // attribute records take that place as their father.
  auto moveTo = [&](const CRoDtbRecord& content, const CRoDtbRecord& at, DWORD address) {
    CRoDtbRecord rec(content);
    DtbRecord* c = rec.GetDtbRecordPtr();
    const DtbRecord* t = at.GetDtbRecordPtr();
    c->level = t->level;
    c->father = t->father;
    c->next = t->next;
    if (!set->Update(no, address, rec)) return false;
    std::pair<CRoDtbCtrl*, DWORD> father{set, address};
    rec.SetElemNo(address);
    rec.SetDtb(GetDtb());
    rec.LoopChildLink(0, SetFatherFunc, reinterpret_cast<LONG_PTR>(&father));
    rec.LoopAttrLink(0, SetFatherFunc, reinterpret_cast<LONG_PTR>(&father));
    return true;
  };
  if (!moveTo(n, o, dwOld) || !moveTo(o, n, dwNew)) return 0;
  return 1;
}

int CRoArrangeCtrl::Replace(DWORD dwOld, DWORD dwNew) {
  const int r = UpdateLink(dwOld, dwNew);
  CRoDtbCtrl* set = GetDtbCtrl();
  if (r != 0 && set != nullptr && set->Delete(GetDtbNo(), dwNew) == 0) return 0;
  if (CRoViewCtrl* views = GetFig() != nullptr ? GetFig()->GetViewCtrl() : nullptr) {
    views->Redraw(-1, 0, 1);
    views->PutUndoRecRedraw();
  }
  return r;
}

// ---------------------------------------------------------------------------
// Drawing and listing

int CRoArrangeCtrl::Draw(int nDtbNo, DWORD dwElemNo, int nMode) {
  CRoDtbCtrl* set = GetDtbCtrl();
  if (set == nullptr) return 1;
  CRoDtbRecord def;
  if (GetDtb() == nullptr || set->Read(GetDtbNo(), dwElemNo, &def) < 0 || !def.IsNodeType()) return 0;
  if (nDtbNo != -1 && set->GetPtr(nDtbNo) == nullptr) return 0;
  const std::string name = def.GetDtNode() != nullptr ? def.GetDtNode() : "";
  CRoViewCtrl* views = GetFig()->GetViewCtrl();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    if (nDtbNo != -1 && no != nDtbNo) continue;
    std::vector<DWORD> parts;
    ArrForStore(set, no, DTBCTRL_LOOP_FULL, [&](CRoDtbRecord* r) {
      const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
      const char* n = r->GetDtNode();
      if (e != nullptr && e->Link == dwElemNo && n != nullptr && name == n) parts.push_back(r->GetElemNo());
      return 0;
    });
    for (DWORD a : parts) {
      CRoDtbRecord rec;
      if (views != nullptr && set->Read(no, a, &rec) >= 0) views->Draw(&rec, nMode);
    }
  }
  return 1;
}

namespace RoArrangeCtrl_detail {

struct PrintContext {
  int depth;
};

int PrintChildFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  auto* c = reinterpret_cast<PrintContext*>(l);
  if (!pRec->IsNodeType()) return 0;
  const std::string indent(static_cast<size_t>(c->depth) * 4, ' ');
  const char* name = pRec->GetDtNode() != nullptr ? pRec->GetDtNode() : "";
  if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec)) {
    ArrTrace(ArrStyleOf(pRec) != nullptr ? "%s\"%s\"  pExAttr->Link=%d  ElemNo=%d  *** ExAttr2 ***\n"
                                   : "%s\"%s\"  pExAttr->Link=%d  ElemNo=%d\n",
          indent.c_str(), name, static_cast<int>(e->Link), static_cast<int>(pRec->GetElemNo()));
  } else if (name[0] != 0) {
    ArrTrace("%s(%s)\n", indent.c_str(), name);
  }
  PrintContext inner{c->depth + 1};
  pRec->LoopChildLink(0, PrintChildFunc, reinterpret_cast<LONG_PTR>(&inner));
  return 0;
}

}  // namespace RoArrangeCtrl_detail

void CRoArrangeCtrl::DebugPrint() const {
  ArrTrace("<<<CRoArrangeCtrl::DebugPrint>>> {\n");
  ArrForTopLevel(GetDtbCtrl(), GetDtbNo(), [&](CRoDtbRecord* r) {
    if (IsDefinition(r)) {
      const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
      if (e->Link != 0)
        ArrTrace("Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%d  ", static_cast<int>(e->Link));
      ArrTrace(ArrStyleOf(r) != nullptr ? "\"%s\"  ElemNo=%d  *** ExAttr2 ***\n" : "\"%s\"  ElemNo=%d\n", r->GetDtNode(),
            static_cast<int>(r->GetElemNo()));
    } else {
      ArrTrace("Warning ! → ArrangeDTB TopLevelに異常なデータが存在する Etype=0x%04X NodeName=", r->GetEtype());
      ArrTrace("\"%s\"\n", r->IsNodeType() && r->GetDtNode() != nullptr ? r->GetDtNode() : "");
    }
    PrintContext c{1};
    r->LoopChildLink(0, PrintChildFunc, reinterpret_cast<LONG_PTR>(&c));
    return 0;
  });
  ArrTrace("<<<CRoArrangeCtrl::DebugPrint>>> }\n");
}
