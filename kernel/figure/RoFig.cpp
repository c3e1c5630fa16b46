#include "figure/RoFig.h"
#include "figure/RoConverter.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/KernelInit.h"
#include "base/RoPathString.h"
#include "base/RoLocalResource.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbRemovals.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigUndoRec.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "figure/roFigCtrl.h"
#include "win/winfile.h"
#include "win/winsys.h"
#include "win/wintime.h"

IMPLEMENT_DYNCREATE(CRoFig, CObject)

CTypedPtrList<CObList, CRoFig*>& CRoFig::m_lstFig = *new CTypedPtrList<CObList, CRoFig*>;
int CRoFig::m_bNotUseLstFig = 0;

namespace RoFig_detail {

// Visits every live record of every store of the set.
void LoopAllRecords(CRoDtbCtrl* set, RoDtbLoopProc proc, LONG_PTR data) {
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (CRoDtb* dtb = set->GetPtr(no)) dtb->LoopPtr(0, 0xFFFF, proc, data);
}

// What the store set and the layer table ask of the figure's other parts.
class FigParts : public CRoDtbCtrlParts, public CRoLayerCtrlParts {
 public:
  explicit FigParts(CRoFig* pFig) : m_pFig(pFig) {}

  // Store set: the header's pen tables.
  int HasFigInt() const override { return m_pFig->GetFigInt() != nullptr ? 1 : 0; }
  int GetPenColorIndex(int nPen) const override {
    const ColorPen* pen = Pen(nPen, false);
    return pen != nullptr && pen->color != 0xFFFF ? pen->color : -1;
  }
  double GetPenWidth(int nPen) const override {
    const ColorPen* pen = Pen(nPen, false);
    return pen != nullptr ? static_cast<double>(pen->width) : 0.0;
  }
  int GetSysPenColorIndex(int nPen) const override {
    const ColorPen* pen = Pen(nPen, true);
    return pen != nullptr && pen->color != 0xFFFF ? pen->color : -1;
  }
  // The header's current element mask.
  int GetElemMask(ElemMask* pOut) const override {
    const CRoFigInt* fi = m_pFig->GetFigInt();
    if (fi == nullptr || pOut == nullptr) return 0;
    memcpy(pOut, fi->GetDrawMask(), sizeof(ElemMask));
    return 1;
  }
  void SetElemMask(const ElemMask& mask) override {
    if (CRoFigInt* fi = m_pFig->GetFigInt()) fi->SetDrawMask(reinterpret_cast<const BYTE*>(&mask));
  }
  CRoElemMask* GetDrawElemMask() const override {
    CRoFigInt* fi = m_pFig->GetFigInt();
    return fi != nullptr ? fi->GetElemMask() : nullptr;
  }
  int GetPointAttr(PntAttr* pOut) const override {
    const CRoFigInt* fi = m_pFig->GetFigInt();
    return fi != nullptr ? fi->GetAttr(pOut) : 0;
  }
  int GetCharStyle(int nStyleNo, ChrInfo* pOut) const override {
    const CRoCharStyleCtrl* styles = m_pFig->GetCharStyleCtrl();
    if (styles == nullptr) return -1;
    const CRoCharStyle* style = nStyleNo >= 1 && nStyleNo <= 0xFFFF ? styles->GetStyle(WORD(nStyleNo)) : nullptr;
    return style != nullptr && style->GetChrInfo(pOut, 0) ? 1 : 0;
  }
  int GetErrorDist(double* pOut) const override {
    const CRoFigInt* fi = m_pFig->GetFigInt();
    if (fi == nullptr || pOut == nullptr) return 0;
    *pOut = fi->GetErrorDist();
    return 1;
  }

  int IsLayerBelowLevel(int nLayer, int nLevel) const override {
    const CRoLayerCtrl* layers = m_pFig->GetLayerCtrl();
    if (layers == nullptr || nLayer < 0 || nLayer == layers->GetActive()) return 0;
    const CRoLayer* layer = layers->GetLayer(nLayer);
    return layer != nullptr && layer->GetCondition() < nLevel ? 1 : 0;
  }

  // Store set: the view control, answered by the view side (made with it).
  int HasViewCtrl() const override { return View() != nullptr && View()->HasViewCtrl(); }
  int HasViews() const override { return View() != nullptr && View()->HasViews(); }
  int DrawSetModal(unsigned int mode, int view, int layer, int colour, int style, int width) override {
    return HasViewCtrl() ? View()->DrawSetModal(mode, view, layer, colour, style, width) : 0;
  }
  int DrawSetWidth(double width, int a, int b, int c) override {
    return HasViewCtrl() ? View()->DrawSetWidth(width, a, b, c) : 0;
  }
  int Draw(int no, int address, int colour) override { return HasViewCtrl() ? View()->Draw(no, address, colour) : 0; }
  int Draw(CRoDtbRecord* pRec, int colour) override { return HasViewCtrl() ? View()->Draw(pRec, colour) : 0; }
  void DeleteDispCache(int no, int b) override {
    if (HasViewCtrl()) View()->DeleteDispCache(no, b);
  }
  DWORD GetDrawFlags() const override { return HasViewCtrl() ? View()->GetDrawFlags() : 0; }
  void SetDrawFlags(DWORD flags) override {
    if (HasViewCtrl()) View()->SetDrawFlags(flags);
  }
  DWORD GetDrawOption() const override { return HasViewCtrl() ? View()->GetDrawOption() : 0; }
  void SetDrawOption(DWORD option) override {
    if (HasViewCtrl()) View()->SetDrawOption(option);
  }
  int GetTypeDrawMode() const override { return HasViewCtrl() ? View()->GetTypeDrawMode() : 0; }
  int ToFigColor(int nIndex) const override { return HasViewCtrl() ? View()->ToFigColor(nIndex) : nIndex; }
  int ToReverseColor(int nColour) const override {
    return HasViewCtrl() ? View()->ToReverseColor(nColour) : nColour;
  }

  // Store set: segment maps from the header's drawing area.
  WORD GetSegmap(const DtbRecord* r, int nLayer) const override {
    const CRoFigInt* fi = m_pFig->GetFigInt();
    if (fi == nullptr || r == nullptr) return 0;
    // The kind data is packed: each element is copied out before use.
    auto get = [&](auto elem, const void* at) {
      std::memcpy(&elem, at, sizeof elem);
      return fi->GetSegmap(&elem, nLayer);
    };
    switch (r->etype) {
      case DTB_ETYPE_POINT: return get(DPoint{}, &r->kind.point.point);
      case DTB_ETYPE_LINE: return get(DtLine{}, &r->kind.line.line);
      case DTB_ETYPE_ARC: return get(DtArc{}, &r->kind.arc.arc);
      case DTB_ETYPE_ELLIPSE: return get(DtEllipse{}, &r->kind.ellipse.ellipse);
      case DTB_ETYPE_POLYLINE: return get(DtPolyLine{}, &r->kind.poly.poly);
      case DTB_ETYPE_CHAR: {
        DtbRecChar chr{};
        std::memcpy(&chr, &r->kind.chr, sizeof chr);
        return fi->GetSegmap(&chr, reinterpret_cast<const char*>(r->string.data), nLayer);
      }
      default: return 0;
    }
  }

  // Store set: the undo controller.
  int HasUndoCtrl() const override { return m_pFig->GetUndoCtrl() != nullptr ? 1 : 0; }
  int IsUndoActive() const override { return HasUndoCtrl() && m_pFig->GetUndoCtrl()->IsEnable(); }
  int IsEntryRec(int no) const override { return HasUndoCtrl() && m_pFig->GetUndoCtrl()->IsEntryRec(no); }
  void StartBlock(const char* label) override {
    if (HasUndoCtrl()) m_pFig->GetUndoCtrl()->StartBlock(label);
  }
  void EndBlock(const char* label) override {
    if (HasUndoCtrl()) m_pFig->GetUndoCtrl()->EndBlock(label);
  }
  void ResetUndo() override {
    if (HasUndoCtrl()) m_pFig->GetUndoCtrl()->Reset();
  }
  void TerminateUndo() override {
    if (HasUndoCtrl()) m_pFig->GetUndoCtrl()->Terminate();
  }

  // Store set: the editing operations change the node's members in place.
  int ApplyNodeAttr(CRoDtbRecord* pNode, int layer, int pen, int colour) override {
    if (pNode == nullptr || pNode->GetDtb() == nullptr) return 0;
    const int addresses[1] = {static_cast<int>(pNode->GetElemNo())};
    CRoProcCtrl edit;
    // Linked: the node's children are changed with it.
    edit.SetData(m_pFig, pNode->GetDtb(), addresses, 1, 1);
    if (layer >= 0 && layer < 65535) edit.SetEchgLayer(layer, 65535);
    const int p = pen >= 0 ? pen : PROC_NOINT;
    const int c = colour >= 0 ? colour : PROC_NOINT;
    const int n = PROC_NOINT;
    edit.SetEchgPoint(p, c, n);
    edit.SetEchgLine(p, c, n, n, n, n, n);
    edit.SetEchgCharAttr(p, c, n, n, n, n);
    edit.SetEchgDimLine(p, c, n, n, n, n, n);
    edit.SetEchgDimCharAttr(p, c, n, n, n, n);
    return edit.Move(nullptr, nullptr) >= 0 ? 1 : 0;
  }

  // Layer table.
  FigCtrl* GetFigCtrl() override {
    CRoFigInt* fi = m_pFig->GetFigInt();
    return fi != nullptr ? fi->GetFigCtrlBlock() : nullptr;
  }
  CRoExtraDataCtrl* GetExtraDataCtrl() override { return m_pFig->GetExtraDataCtrl(); }
  // Layer table: undo through the figure undo records.
  int IsUndoRecording() const override { return roFigTableUndoRecording(m_pFig->GetLayerCtrl()); }
  void PutUndoLayerCtrl(const CRoLayerCtrl& before, const CRoLayerCtrl& after) override {
    if (&before == m_pFig->GetLayerCtrl()) roFigTablePutUndoTable(m_pFig->GetLayerCtrl(), after);
  }
  void PutUndoLayer(int kind, const CRoLayer& layer) override {
    roFigTablePutUndoItem(m_pFig->GetLayerCtrl(), kind, &layer, layer.GetNo(), nullptr);
  }
  int HasDtbCtrl() const override { return m_pFig->GetDtbCtrl() != nullptr ? 1 : 0; }
  void ForEachRecordLayer(void (*visit)(int layer, void* data), void* data) override {
    CRoDtbCtrl* set = m_pFig->GetDtbCtrl();
    if (set == nullptr || visit == nullptr) return;
    struct Ctx {
      void (*visit)(int, void*);
      void* data;
    } ctx{visit, data};
    LoopAllRecords(
        set,
        [](DWORD, CRoDtb*, DWORD, const DtbRecord* rec, LONG_PTR l) -> int {
          auto* c = reinterpret_cast<Ctx*>(l);
          if (rec != nullptr) c->visit(rec->layer, c->data);
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&ctx));
  }

 private:
  CRoDtbCtrlParts* View() const { return m_pFig->GetViewParts(); }
  const ColorPen* Pen(int n, bool bSystem) const {
    const CRoFigInt* fi = m_pFig->GetFigInt();
    if (fi == nullptr || n < 0 || n >= 16) return nullptr;
    const ColorInfo& colors = fi->GetFigCtrlBlock().colors;
    return bSystem ? &colors.systemPen[n] : &colors.pen[n];
  }

  CRoFig* m_pFig;
};

// The life-cycle hook of one procedure for a figure-level code; -1 when the
// code names no figure-level hook.
int CallFigHook(CRoSubEntityProc* p, int nCode, CRoFig* pFig, LONG_PTR l2, LONG_PTR l3) {
  auto path = [](LONG_PTR l) { return reinterpret_cast<const char*>(l); };
  auto conv = [](LONG_PTR l) { return reinterpret_cast<CRoConverter*>(l); };
  switch (nCode) {
    case 0x01: p->OnFigNew(pFig, static_cast<long>(l2)); return 0;
    case 0x11: return p->OnPreFigDelete(pFig, static_cast<long>(l2));
    case 0x13: p->OnFigDeleted(pFig, static_cast<long>(l2)); return 0;
    case 0x21: return p->OnPreFigLoad(pFig, path(l2));
    case 0x23: p->OnFigLoaded(pFig, path(l2)); return 0;
    case 0x31: return p->OnPreFigCopy(pFig, static_cast<long>(l2));
    case 0x33: p->OnFigCopied(pFig, static_cast<long>(l2)); return 0;
    case 0x41: return p->OnPreFigSave(pFig, path(l2));
    case 0x43: p->OnFigSaved(pFig, path(l2)); return 0;
    case 0x51: return p->OnPreFigConvert(pFig, conv(l2), path(l3));
    case 0x53: p->OnFigConverted(pFig, conv(l2), path(l3)); return 0;
    case 0x61: p->OnLoadBegin(pFig, conv(l2), path(l3)); return 0;
    case 0x63: p->OnLoadEnd(pFig, conv(l2), path(l3)); return 0;
    case 0x71: p->OnSaveBegin(pFig, conv(l2), path(l3)); return 0;
    case 0x73: p->OnSaveEnd(pFig, conv(l2), path(l3)); return 0;
    default: return -1;
  }
}

// The per-record hook for a code; 0 when the code has none.
int CallRecordHook(CRoSubEntityProc* p, int nCode, CRoDtbRecord* pRec, LONG_PTR l2, LONG_PTR l3) {
  switch (nCode) {
    case 0x12: p->OnFigDelete(pRec, static_cast<long>(l2)); return 1;
    case 0x22: p->OnFigLoad(pRec, reinterpret_cast<const char*>(l2)); return 1;
    case 0x32: p->OnFigCopy(pRec, static_cast<long>(l2)); return 1;
    case 0x42: p->OnFigSave(pRec, reinterpret_cast<const char*>(l2)); return 1;
    case 0x52:
      p->OnFigConvert(pRec, reinterpret_cast<CRoConverter*>(l2), reinterpret_cast<const char*>(l3));
      return 1;
    default: return 0;
  }
}

// Calls a figure-level hook on every registered procedure: the OR of the
// results for a pre step, 1 when any procedure was called for the others.
int CallAll(CRoFig* pFig, int nCode, LONG_PTR l2, LONG_PTR l3) {
  CObArray procs;
  CRoEntityProcRegistry::Get().GetSubEntityProc(procs);
  const bool pre = (nCode & 0xF) == 1 && nCode != 0x01;
  int result = 0;
  for (INT_PTR i = 0; i < procs.GetSize(); ++i) {
    auto* p = static_cast<CRoSubEntityProc*>(procs.GetAt(i));
    if (p == nullptr) continue;
    const int r = CallFigHook(p, nCode, pFig, l2, l3);
    if (r < 0) return 0;
    if (pre)
      result |= r;
    else
      result = 1;
  }
  return result;
}

struct RecordStep {
  CRoFig* fig;
  int code;
  LONG_PTR l2, l3;
  bool super;  // a super procedure takes every record
};

// Hands each record (a work copy) to the record's procedures. A record
// without an ex-attribute part names no procedure of its own nor any sub
// procedure: without a super procedure nothing takes it, and it is not read.
void WalkRecords(CRoFig* pFig, int nCode, LONG_PTR l2, LONG_PTR l3) {
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set == nullptr) return;
  RecordStep step{pFig, nCode, l2, l3, CRoEntityProcRegistry::Get().GetSuperEntityProc() != nullptr};
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    CRoDtb* dtb = set->GetPtr(no);
    if (dtb == nullptr || (!step.super && !dtb->MayHoldExAttr())) continue;
    dtb->LoopPtr(
      0, 0xFFFF,
      [](DWORD, CRoDtb* dtb, DWORD addr, const DtbRecord*, LONG_PTR l) -> int {
        auto* s = reinterpret_cast<RecordStep*>(l);
        if (!s->super) {
          const CellRecord* cell = dtb->GetCPtr(addr);
          if (cell != nullptr && cell->head.exAttr == 0) return 0;
        }
        CRoDtbRecord rec;
        if (s->fig->GetDtbCtrl()->Read(dtb->GetDtbNo(), addr, &rec) > 0)
          CRoFig::NotifyEntityProcFunc(&rec, s->code, s->l2, s->l3);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&step));
  }
}

const char* KernelText(UINT id) {
  const char* text = CRoLocalResource::ToString(HalcorDLL, id);
  return text != nullptr ? text : "";
}

}  // namespace RoFig_detail

// ---------------------------------------------------------------------------
// Life cycle

CRoFig::CRoFig(int nNo) : m_nNo(nNo), m_pParts(std::make_unique<RoFig_detail::FigParts>(this)) {
  CreateParts();
  if (m_pDtbCtrl != nullptr) m_pDtbCtrl->Create(DTBCTRL_STANDARD_NAME);
  if (m_bNotUseLstFig == 0) m_lstFig.AddTail(this);
}

CRoFig::CRoFig(const CRoFig& other) : CObject(), m_pParts(std::make_unique<RoFig_detail::FigParts>(this)) {
  CreateParts();
  if (m_bNotUseLstFig == 0) m_lstFig.AddTail(this);
  Copy(other, COPY_ALL);
}

CRoFig& CRoFig::operator=(const CRoFig& other) {
  if (this != &other) Copy(other, COPY_ALL);
  return *this;
}

CRoFig::~CRoFig() {
  NotifyFigEvent(EVENT_DELETE, 0, 0);
  CutFather();
  // The figures taken from this one lose their father with it: their link
  // would point at a deleted figure.
  if (m_nChildCount > 0) {
    for (POSITION pos = m_lstFig.GetHeadPosition(); pos != nullptr;) {
      CRoFig* other = m_lstFig.GetNext(pos);
      if (other != nullptr && other != this && other->m_pFather == this) other->CutFather();
    }
  }
  SetPathName(nullptr);
  DeleteParts();
  // Also when the switch changed since construction: the list never keeps a
  // deleted figure.
  if (POSITION pos = m_lstFig.Find(this)) m_lstFig.RemoveAt(pos);
  roDtbNoteRemoval();
  // Only the folder this figure made: figures outside the manager's list share
  // their number, and with it the folder name.
  if (!m_strCreatedTempFolder.IsEmpty()) {
    std::error_code ec;
    std::filesystem::remove_all(brask::OsPath(m_strCreatedTempFolder.GetString()), ec);
  }
}

void CRoFig::CreateParts() {
  m_pDtbCtrl = new CRoDtbCtrl(this);
  m_pLayerCtrl = new CRoLayerCtrl(this);
  m_pLineStyleCtrl = new CRoLineStyleCtrl(this);
  m_pCharStyleCtrl = new CRoCharStyleCtrl(this);
  m_pFontStyleCtrl = new CRoFontStyleCtrl(this);
  CreateViewCtrl();
  m_pUserLogCtrl = new CRoUserLogCtrl(this);
  m_pTipInfoCtrl = new CRoTipInfoCtrl(this);
  m_pExtraDataCtrl = new CRoExtraDataCtrl(this);
  m_pUndoCtrl = new CRoUndoCtrl(this);
  BindParts();
  // The header comes last: its defaults fill the tables created above.
  m_pFigInt = new CRoFigInt(this);
}

void CRoFig::DeleteParts() {
  delete m_pFigInt;
  m_pFigInt = nullptr;
  delete m_pUndoCtrl;
  m_pUndoCtrl = nullptr;
  delete m_pDtbCtrl;
  m_pDtbCtrl = nullptr;
  delete m_pLayerCtrl;
  m_pLayerCtrl = nullptr;
  delete m_pLineStyleCtrl;
  m_pLineStyleCtrl = nullptr;
  delete m_pCharStyleCtrl;
  m_pCharStyleCtrl = nullptr;
  delete m_pFontStyleCtrl;
  m_pFontStyleCtrl = nullptr;
  DeleteViewCtrl();
  delete m_pTipInfoCtrl;
  m_pTipInfoCtrl = nullptr;
  delete m_pUserLogCtrl;
  m_pUserLogCtrl = nullptr;
  delete m_pExtraDataCtrl;
  m_pExtraDataCtrl = nullptr;
}

void CRoFig::BindParts() {
  if (m_pDtbCtrl != nullptr) m_pDtbCtrl->SetParts(m_pParts.get());
  if (m_pLayerCtrl != nullptr) m_pLayerCtrl->SetParts(m_pParts.get());
}

void CRoFig::SetFigInt(CRoFigInt* p) { m_pFigInt = p; }

void CRoFig::SetDtbCtrl(CRoDtbCtrl* p) {
  if (p != m_pDtbCtrl) roDtbNoteRemoval();
  m_pDtbCtrl = p;
  BindParts();
}

void CRoFig::SetLayerCtrl(CRoLayerCtrl* p) {
  m_pLayerCtrl = p;
  BindParts();
}

void CRoFig::CutFather() {
  if (m_pFather != nullptr) m_pFather->m_nChildCount -= 1;
  m_pFather = nullptr;
  m_nFatherDtbNo = -1;
  m_dwFatherRecord = 0;
  m_nFatherKind = 0;
}

// ---------------------------------------------------------------------------
// Copies

void CRoFig::Copy(const CRoFig& src, unsigned mask) {
  if (&src == this) return;
  if (mask & (COPY_DTBCTRL | COPY_EXTRADATA)) NotifyFigEvent(EVENT_DELETE, 0, 0);
  if (mask & COPY_PATH) {
    m_pConverter = src.m_pConverter;
    SetLock(0);
    SetPathName(src.m_strPathName.GetString());
    SetReadOnly(src.m_nReadOnly);
  }
  if ((mask & COPY_FIGINT) && m_pFigInt != nullptr && src.m_pFigInt != nullptr) {
    *m_pFigInt = *src.m_pFigInt;
    m_pFigInt->SetFig(this);
  }
  if ((mask & COPY_DTBCTRL) && m_pDtbCtrl != nullptr && src.m_pDtbCtrl != nullptr) {
    *m_pDtbCtrl = *src.m_pDtbCtrl;
    m_pDtbCtrl->SetFig(this);
  }
  if (mask & COPY_VIEWCTRL) CopyViewCtrl(src);
  if ((mask & COPY_LAYERCTRL) && m_pLayerCtrl != nullptr && src.m_pLayerCtrl != nullptr) {
    m_pLayerCtrl->SetPrinting(src.m_pLayerCtrl->IsPrinting());
    m_pLayerCtrl->Copy(*src.m_pLayerCtrl, 0xFFFF);
    m_pLayerCtrl->SetUsedFilter(src.m_pLayerCtrl->IsUsedFilter());
    m_pLayerCtrl->SetFig(this);
  }
  if ((mask & COPY_LINESTYLE) && m_pLineStyleCtrl != nullptr && src.m_pLineStyleCtrl != nullptr) {
    *m_pLineStyleCtrl = *src.m_pLineStyleCtrl;
    m_pLineStyleCtrl->SetFig(this);
  }
  if ((mask & COPY_CHARSTYLE) && m_pCharStyleCtrl != nullptr && src.m_pCharStyleCtrl != nullptr) {
    *m_pCharStyleCtrl = *src.m_pCharStyleCtrl;
    m_pCharStyleCtrl->SetFig(this);
  }
  if ((mask & COPY_FONTSTYLE) && m_pFontStyleCtrl != nullptr && src.m_pFontStyleCtrl != nullptr) {
    *m_pFontStyleCtrl = *src.m_pFontStyleCtrl;
    m_pFontStyleCtrl->SetFig(this);
  }
  if ((mask & COPY_USERLOG) && m_pUserLogCtrl != nullptr && src.m_pUserLogCtrl != nullptr) {
    *m_pUserLogCtrl = *src.m_pUserLogCtrl;
    m_pUserLogCtrl->SetFig(this);
  }
  if ((mask & COPY_EXTRADATA) && m_pExtraDataCtrl != nullptr && src.m_pExtraDataCtrl != nullptr) {
    *m_pExtraDataCtrl = *src.m_pExtraDataCtrl;
    m_pExtraDataCtrl->SetFig(this);
  }
  // The undo history is the figure's own and is not copied; it starts anew,
  // as its steps describe parts that the copy may have replaced.
  if (m_pUndoCtrl != nullptr) m_pUndoCtrl->SetFig(this);
  if ((mask & COPY_TIPINFO) && m_pTipInfoCtrl != nullptr && src.m_pTipInfoCtrl != nullptr) {
    *m_pTipInfoCtrl = *src.m_pTipInfoCtrl;
    m_pTipInfoCtrl->SetFig(this);
  }
  BindParts();
  if (mask & COPY_DTBCTRL) NotifyFigEvent(EVENT_COPY, 0, 0);
  if (mask & COPY_FATHER) {
    CutFather();
    m_pFather = src.m_pFather;
    m_nFatherDtbNo = src.m_nFatherDtbNo;
    m_dwFatherRecord = src.m_dwFatherRecord;
    m_nFatherKind = src.m_nFatherKind;
    if (m_pFather != nullptr) m_pFather->m_nChildCount += 1;
  }
}

CRoFig* CRoFig::Duplicate(unsigned mask) const {
  auto* fig = new CRoFig(-1);
  fig->Copy(*this, mask);
  return fig;
}

// ---------------------------------------------------------------------------
// Fields

void CRoFig::SetModifiedFlag(int bOn) {
  if (bOn == 0)
    m_dwModified = 0;
  else
    m_dwModified += 1;
}

void CRoFig::SetPathName(const char* lpszPath) {
  const char* path = lpszPath != nullptr ? lpszPath : "";
  if (m_strPathName == path) return;
  const int wasLocked = IsLocked();
  SetLock(0);
  m_strPathName = path;
  if (wasLocked) SetLock(1);
}

int CRoFig::SetLock(int bOn) {
  const int want = bOn != 0 ? 1 : 0;
  if (m_nReadOnly == RO_READONLY && m_pLockFile == nullptr) return 0;
  if (IsLocked() == want) return 1;
  if (want) {
    if (!m_strPathName.IsEmpty()) {
      CFile probe;
      if (probe.Open(m_strPathName, CFile::modeReadWrite | CFile::shareExclusive)) {
        probe.Close();
        auto* lock = new CFile;
        if (lock->Open(m_strPathName, CFile::modeRead | CFile::shareDenyWrite))
          m_pLockFile = lock;
        else
          delete lock;
      }
    }
  } else {
    delete m_pLockFile;
    m_pLockFile = nullptr;
  }
  return IsLocked() == want ? 1 : 0;
}

void CRoFig::SetReadOnly(int nState) {
  m_nReadOnly = nState;
  if (nState != 0 || m_strPathName.IsEmpty()) return;
  // A converter that cannot write the drawing back leaves it read-only.
  if (m_pConverter != nullptr && m_pConverter->IsSaveEnable(nullptr, 0) == 0) {
    m_nReadOnly = RO_CONVERTER;
    return;
  }
  const DWORD attrs = GetFileAttributesA(m_strPathName);
  if (attrs == INVALID_FILE_ATTRIBUTES) return;
  if (attrs & FILE_ATTRIBUTE_READONLY) {
    m_nReadOnly = RO_READONLY;
    return;
  }
  if (IsLocked()) return;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) Sleep(100);
    CFile probe;
    if (probe.Open(m_strPathName, CFile::modeReadWrite | CFile::shareExclusive)) return;
  }
  m_nReadOnly = RO_READONLY;
}

FILETIME CRoFig::GetFigID() {
  if (m_figId.dwLowDateTime != 0 || m_figId.dwHighDateTime != 0) return m_figId;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  if (m_bNotUseLstFig == 0) {
    bool clash = true;
    while (clash) {
      clash = false;
      for (POSITION pos = m_lstFig.GetHeadPosition(); pos != nullptr;) {
        const CRoFig* other = m_lstFig.GetNext(pos);
        if (other == this) continue;
        const uint64_t o =
            (static_cast<uint64_t>(other->m_figId.dwHighDateTime) << 32) | other->m_figId.dwLowDateTime;
        if (o == v) {
          v -= 1;
          clash = true;
          break;
        }
      }
    }
  }
  m_figId.dwLowDateTime = static_cast<DWORD>(v);
  m_figId.dwHighDateTime = static_cast<DWORD>(v >> 32);
  return m_figId;
}

void CRoFig::SetFigFather(CRoFig* pFather, int nDtbNo, DWORD dwRecord, int nKind) {
  if (pFather != m_pFather) {
    if (m_pFather != nullptr) m_pFather->m_nChildCount -= 1;
    if (pFather != nullptr) pFather->m_nChildCount += 1;
  }
  m_pFather = pFather;
  m_nFatherDtbNo = nDtbNo;
  m_dwFatherRecord = dwRecord;
  m_nFatherKind = nKind;
}

CRoFig* CRoFig::GetFigFather(int* pDtbNo, DWORD* pRecord, int* pKind) const {
  if (pDtbNo != nullptr) *pDtbNo = m_nFatherDtbNo;
  if (pRecord != nullptr) *pRecord = m_dwFatherRecord;
  if (pKind != nullptr) *pKind = m_nFatherKind;
  return m_pFather;
}

CRoFig* CRoFig::GetTopLevelParent() {
  CRoFig* fig = this;
  std::unordered_set<const CRoFig*> seen{this};
  while (fig->m_pFather != nullptr && seen.insert(fig->m_pFather).second) fig = fig->m_pFather;
  return fig;
}

// ---------------------------------------------------------------------------
// Files around the drawing

int CRoFig::IsKindFig(const char* lpszPath, FigCtrl* pOut) {
  if (lpszPath == nullptr) return 0;
  // Only a regular file can be a drawing: a pipe or a device could keep the
  // read waiting for ever.
  const DWORD attributes = GetFileAttributesA(lpszPath);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return 0;
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  BYTE block[FIGCTRL_SIZE];
  UINT got = 0;
  try {
    got = file.Read(block, sizeof(block));
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  if (got != sizeof(block) || memcmp(block + 4, "Brask", 5) != 0) return 0;
  DWORD version = 0;
  memcpy(&version, block + 27, sizeof(version));
  if (!roFigCtrlIsReadVersion(version)) return 0;
  if (pOut != nullptr) memcpy(pOut, block, sizeof(block));
  return 1;
}

CString CRoFig::GetFigTempFolder(int bCreate) const {
  char temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof(temp), temp);
  if (n == 0 || n > MAX_PATH) return CString();
  CString folder;
  folder.Format("%s$$Fig%04lX-%04X", temp, static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned>(m_nNo));
  DWORD attrs = GetFileAttributesA(folder);
  if (attrs == INVALID_FILE_ATTRIBUTES && bCreate) {
    if (CreateDirectoryA(folder, nullptr)) m_strCreatedTempFolder = folder;
    attrs = GetFileAttributesA(folder);
  }
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) return CString();
  return folder + "/";
}

int CRoFig::GetLinkedFiles(unsigned /*flags*/, CStringArray& out) const {
  using namespace RoFig_detail;
  const CString folder = CRoPathString(m_strPathName).GetDir(1);
  if (m_pExtraDataCtrl != nullptr) {
    if (CRoExtraData* data = m_pExtraDataCtrl->GetData("CRoPicture")) {
      const auto* base = static_cast<const BYTE*>(data->GetBasePtr());
      const uint64_t size = base != nullptr ? data->GetSize() : 0;
      // A 16-byte block head, then entries of a 16-byte head and their data.
      uint64_t pos = 16;
      while (pos + 16 <= size) {
        DWORD length = 0;
        memcpy(&length, base + pos + 4, sizeof(length));
        const bool skip = (base[pos + 8] & 0x10) != 0;
        const uint64_t dataPos = pos + 16;
        if (length > size - dataPos) break;
        if (!skip && length >= 296) {
          DWORD linked = 0;
          memcpy(&linked, base + dataPos + 8, sizeof(linked));
          const char* text = reinterpret_cast<const char*>(base + dataPos + 36);
          const size_t textLen = strnlen(text, length - 36);
          if (linked >= 1 && textLen > 0) {
            CString path(text, static_cast<int>(textLen));
            CString full;
            if (CRoPathString::IncPath(path) && CRoPathString::GetFullPath(path, folder, &full)) path = full;
            out.Add(path + KernelText(6011));
          }
        }
        pos = dataPos + length;
      }
    }
  }
  CRoPathString saf(m_strPathName);
  const CString ext = saf.GetExt();
  if (ext.CompareNoCase(".SFC") == 0 || ext.CompareNoCase(".P21") == 0) {
    saf.SetExt(".SAF");
    if (saf.IsFileExist()) out.Add(saf + KernelText(6012));
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Templates

int CRoFig::LoadTemplate(const char* lpszPath) {
  const LCID lcid = m_pFigInt != nullptr ? m_pFigInt->GetLCID() : 0;
  if (!Load(lpszPath, 0, 0)) return 0;
  InitTemplate(lpszPath);
  if (m_pFigInt != nullptr) m_pFigInt->SetLCID(lcid, 1);
  return 1;
}

void CRoFig::InitTemplate(const char* lpszPath) {
  if (m_pFigInt != nullptr) {
    const CString name = CRoPathString(lpszPath != nullptr ? lpszPath : "").GetFname(1);
    m_pFigInt->SetTemplateName(name);
    for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"})
      m_pFigInt->SetFigInfoString(key, "");
    FileAccessLog log{};
    GetLocalTime(&log.time);
    roUserLogUserName(log.user);
    m_pFigInt->SetAccessLog(0, &log);
    const FileAccessLog empty{};
    m_pFigInt->SetAccessLog(1, &empty);
  }
  if (m_pUndoCtrl != nullptr) m_pUndoCtrl->Reset();
  ResetViewArea();
  SetPathName(nullptr);
  m_pConverter = nullptr;
  m_dwModified = 0;
}

// ---------------------------------------------------------------------------
// Life-cycle events

int CRoFig::NotifyFigEvent(int nCode, LONG_PTR lParam2, LONG_PTR lParam3) {
  using namespace RoFig_detail;
  const int event = nCode & 0xF0;
  const bool threeSteps = (nCode & 0xF) == 1 && event >= 0x10 && event <= 0x50;
  if (!threeSteps) return CallAll(this, nCode, lParam2, lParam3);
  const int pre = CallAll(this, nCode, lParam2, lParam3);
  if (pre != 0) WalkRecords(this, event | 2, lParam2, lParam3);
  CallAll(this, event | 3, lParam2, lParam3);
  return pre;
}

int CRoFig::NotifyEntityProcFunc(CRoDtbRecord* pRec, int nCode, LONG_PTR lParam2, LONG_PTR lParam3) {
  using namespace RoFig_detail;
  if (pRec == nullptr) return 1;
  if (CRoEntityProc* own = pRec->GetSiEntityProc(0)) CallRecordHook(own, nCode, pRec, lParam2, lParam3);
  CRoSubEntityProc* subs[64] = {};
  const int n = pRec->GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n && i < 64; ++i)
    if (subs[i] != nullptr) CallRecordHook(subs[i], nCode, pRec, lParam2, lParam3);
  return 1;
}

// ---------------------------------------------------------------------------

CRoSettingFigStream::CRoSettingFigStream(CRoFig* pFig, CRoFig::StreamType type) {
  if (pFig == nullptr || pFig->GetStreamType() != CRoFig::STREAM_NONE) return;
  m_pFig = pFig;
  m_nSet = type;
  m_nFound = CRoFig::STREAM_NONE;
  pFig->SetStreamType(type);
}

void CRoSettingFigStream::Flush() {
  if (m_pFig != nullptr && m_pFig->GetStreamType() == m_nSet) m_pFig->SetStreamType(m_nFound);
  m_pFig = nullptr;
}
