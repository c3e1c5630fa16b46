#include "automation/AutRoDtbRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "automation/AutRoAttr.h"
#include "automation/AutRoDtChar.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoHatching.h"
#include "automation/AutRoRecordValue.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRemovals.h"
#include "database/RoUnionProc.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"

using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace aut_record_detail {

constexpr char kCurveProc[] = "CRoCurveProc";
constexpr char kUnionProc[] = "CRoUnionProc";

// Where the staged kind data of an element type lies in the record.
struct StageSpan {
  uint16_t etype;
  size_t offset;
  size_t size;
};
constexpr StageSpan kStageSpans[] = {
    {DTB_ETYPE_POINT, offsetof(DtbRecord, kind) + offsetof(DtbRecPoint, point), sizeof(DPoint)},
    {DTB_ETYPE_LINE, offsetof(DtbRecord, kind) + offsetof(DtbRecLine, line), sizeof(DtLine)},
    {DTB_ETYPE_ARC, offsetof(DtbRecord, kind) + offsetof(DtbRecArc, arc), sizeof(DtArc)},
    {DTB_ETYPE_ELLIPSE, offsetof(DtbRecord, kind) + offsetof(DtbRecEllipse, ellipse), sizeof(DtEllipse)},
    {DTB_ETYPE_CHAR, offsetof(DtbRecord, kind) + offsetof(DtbRecChar, point), sizeof(DPoint)},
};

const StageSpan* SpanOf(uint16_t etype) {
  for (const StageSpan& s : kStageSpans)
    if (s.etype == etype) return &s;
  return nullptr;
}

template <class T, uint16_t kEtype>
T* Staged(CCmdTarget* pOwner, LONG) {
  return static_cast<T*>(static_cast<CAutRoDtbRecord*>(pOwner)->StageKind(kEtype));
}

// The store is still one of the drawing's stores.
bool StoreOpen(CRoFig* pFig, CRoDtb* pDtb) {
  if (pDtb == nullptr) return true;
  CRoDtbCtrl* ctrl = pFig->GetDtbCtrl();
  if (ctrl == nullptr) return false;
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no))
    if (ctrl->GetPtr(no) == pDtb) return true;
  return false;
}

// The record's extended attributes carry this procedure name.
bool ExAttrNamed(const DtbRecord* r, const char* pszName) {
  char padded[DTB_EXATTR_NAME_SIZE] = {};
  std::strncpy(padded, pszName, DTB_EXATTR_NAME_SIZE);
  return std::memcmp(r->exAttrName, padded, DTB_EXATTR_NAME_SIZE) == 0;
}

// Extended attributes of another procedure make way for this one's data.
void SetProcedure(CRoDtbRecord* rec, const char* pszName, const void* pData, DWORD dwSize) {
  if (!rec->IsExAttrEmpty() && !ExAttrNamed(rec->GetDtbRecordPtr(), pszName)) rec->ClearExAttr();
  rec->SetEntityProc(pszName, pData, dwSize);
}

// The record becomes a polyline through the curve's points, carrying the
// curve as its procedure data.
BOOL SetSplineRecord(CRoDtbRecord* rec, CAutRoDtSpline& spline) {
  if (spline.GetPolyline().GetCount() == 0 && spline.GetCount() > 0) spline.mMakePolyline();
  CDtPolyLine poly(spline.GetPolyline());
  rec->SetDtPolyLine(poly);
  if (spline.GetCount() > 0) {
    DWORD size = 0;
    const BYTE* block = spline.BuildCurveBlock(&size);
    SetProcedure(rec, kCurveProc, block, size);
  }
  return TRUE;
}

// The record becomes a node like the node object's record: its links, name
// and union data.
BOOL SetNodeRecord(CRoDtbRecord* rec, CRoDtbRecord* src) {
  if (src == rec) return TRUE;
  const bool srcNode = src->IsNodeType() != 0;
  const DWORD child = src->GetLinkChild();
  const DWORD attr = src->GetLinkAttr();
  const std::string path = brask::aut::NodePath(*src);
  std::vector<uint8_t> unionData;
  if (srcNode && brask::aut::NodeKind(*src) == DTBREC_NODE_UNION) {
    if (const _UnionExAttr* u = CRoUnionProc::GetExAttr(src)) {
      const auto* b = reinterpret_cast<const uint8_t*>(u);
      unionData.assign(b, b + sizeof(_UnionExAttr));
    }
  }
  rec->SetEtype(DTB_ETYPE_NODE);
  rec->DelEntityProc(kUnionProc);
  DtbRecord* r = rec->GetDtbRecordPtr();
  r->kind.node.child = 0;
  r->kind.node.attribute = 0;
  roDtbRecordSetString(r, nullptr, 0);
  if (srcNode) {
    r->kind.node.child = child;
    r->kind.node.attribute = attr;
    if (!path.empty()) rec->SetDtNode(path.c_str());
  }
  if (!unionData.empty()) SetProcedure(rec, kUnionProc, unionData.data(), DWORD(unionData.size()));
  brask::aut::KeepKindPointers(r);
  return TRUE;
}

// The extended attributes and sub-blocks of src, copied whole.
bool CopyExAttr(CRoDtbRecord* rec, const CRoDtbRecord& src) {
  const DtbRecord* s = src.GetDtbRecordPtr();
  char name[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(name, s->exAttrName, DTB_EXATTR_NAME_SIZE);
  const std::vector<uint8_t> block(s->exAttr.data, s->exAttr.data + (s->exAttr.data != nullptr ? s->exAttr.length : 0));
  const std::vector<uint8_t> subs(s->subExAttr.data,
                                  s->subExAttr.data + (s->subExAttr.data != nullptr ? s->subExAttr.length : 0));
  // A procedure's data keeps its mark, or it would be dead bytes.
  const DWORD procBits = s->condition & (DTB_COND_PROCEDURE | DTB_COND_CURVE);
  rec->ClearExAttr();
  if (!block.empty()) {
    if (!rec->SetExAttr(name, block.data(), DWORD(block.size()))) return false;
    rec->ConditionON(procBits);
  }
  rec->ClearSubExAttr();
  if (subs.empty()) return true;
  return roDtbRecordSetSubExAttr(rec->GetDtbRecordPtr(), subs.data(), DWORD(subs.size())) != 0;
}

}  // namespace aut_record_detail

namespace ard = aut_record_detail;

// CAutRoDtbRecord

IMPLEMENT_DYNCREATE(CAutRoDtbRecord, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtbRecord, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Head", GetHead, SetHead, VT_DISPATCH)
  DISP_PROPERTY("Data", rGetData, rSetData, VT_DISPATCH)
  DISP_PROPERTY("Attr", GetAttr, SetAttr, VT_DISPATCH)
  DISP_PROPERTY("ExAttr", GetExAttr, SetExAttr, VT_DISPATCH)
  DISP_FUNCTION("SetHead", mSetHead, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetData", mSetData, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetAttr", mSetAttr, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetExAttr", mSetExAttr, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("IsDelete", mIsDelete, VT_BOOL, VTS())
  DISP_FUNCTION("IsNoDisp", mIsNoDisp, VT_BOOL, VTS())
  DISP_FUNCTION("IsTopLevel", mIsTopLevel, VT_BOOL, VTS())
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtbRecord::CAutRoDtbRecord() { EnableAutomation(); }

CAutRoDtbRecord::CAutRoDtbRecord(const CRoDtbRecord& rec) : m_rec(rec) { EnableAutomation(); }

CAutRoDtbRecord::CAutRoDtbRecord(CRoDtbRecord* pRec) : m_rec(*pRec), m_pBound(pRec) { EnableAutomation(); }

CAutRoDtbRecord::~CAutRoDtbRecord() { CAutRoCollection::Remove(this); }

void CAutRoDtbRecord::FlushStaged() {
  const ard::StageSpan* span = ard::SpanOf(m_nStagedEtype);
  if (span == nullptr) return;
  DtbRecord* r = Raw()->GetDtbRecordPtr();
  if (r->etype != span->etype) return;
  // Only the values a view changed (the staged data is reals, then a flag
  // word): the record may have changed by other routes since it was staged.
  auto* dst = reinterpret_cast<uint8_t*>(r) + span->offset;
  for (size_t i = 0; i < span->size; i += sizeof(double)) {
    const size_t n = std::min(sizeof(double), span->size - i);
    if (std::memcmp(m_stage + i, m_staged + i, n) == 0) continue;
    std::memcpy(dst + i, m_stage + i, n);
    std::memcpy(m_staged + i, m_stage + i, n);
  }
}

void CAutRoDtbRecord::CheckDrawingAgain(CRoDtbRecord* pRec) {
  CRoFig* fig = pRec->GetFig();
  const unsigned removals = roDtbRemovalCount();
  m_pOpenDtb = nullptr;
  // A drawing bound since the last look was bound by code that holds it.
  if (fig != m_pSeenFig) {
    m_figRef.Set(fig);
    m_pSeenFig = fig;
  }
  if (m_figRef.Get() == fig && ard::StoreOpen(fig, pRec->GetDtb())) {
    m_pOpenDtb = pRec->GetDtb();
    m_nOpenAt = removals;
    return;
  }
  pRec->SetFig(nullptr);
  pRec->SetDtb(nullptr);
  m_pSeenFig = nullptr;
}

void CAutRoDtbRecord::NoteJustRead() {
  CRoDtbRecord* rec = Raw();
  m_pSeenFig = rec->GetFig();
  m_figRef.Set(m_pSeenFig);
  m_pOpenDtb = rec->GetDtb();
  m_nOpenAt = roDtbRemovalCount();
}

CRoDtbRecord* CAutRoDtbRecord::GetData() {
  Flush();
  CRoDtbRecord* rec = Raw();
  CheckDrawing(rec);
  brask::aut::OwnRecordBuffers(rec->GetDtbRecordPtr());
  return rec;
}

void* CAutRoDtbRecord::StageKind(uint16_t nEtype) {
  Flush();
  const ard::StageSpan* span = ard::SpanOf(nEtype);
  DtbRecord* r = Raw()->GetDtbRecordPtr();
  if (span == nullptr || r->etype != nEtype) return nullptr;
  m_nStagedEtype = nEtype;
  std::memcpy(m_stage, reinterpret_cast<const uint8_t*>(r) + span->offset, span->size);
  std::memcpy(m_staged, m_stage, span->size);
  return m_stage;
}

DPoint* CAutRoDtbRecord::CharPosition(CCmdTarget* pRecordObject, LONG nKey) {
  return ard::Staged<DPoint, DTB_ETYPE_CHAR>(pRecordObject, nKey);
}

BSTR CAutRoDtbRecord::GetTypeName() { return brask::aut::TypeName("AutRoDtbRecord"); }

IDispatch* CAutRoDtbRecord::GetHead() { return HandOutOr503(TryNew<CAutRoRecHead>(this)); }
void CAutRoDtbRecord::SetHead(IDispatch* lpHead) { mSetHead(lpHead); }
void CAutRoDtbRecord::rSetData(IDispatch* lpdspData) { mSetData(lpdspData); }
void CAutRoDtbRecord::SetAttr(IDispatch* lpdspAttr) { mSetAttr(lpdspAttr); }
IDispatch* CAutRoDtbRecord::GetExAttr() { return HandOutOr503(TryNew<CAutRoExAttr>(this)); }
void CAutRoDtbRecord::SetExAttr(IDispatch* lpdspExAttr) { mSetExAttr(lpdspExAttr); }

IDispatch* CAutRoDtbRecord::rGetData() {
  CRoDtbRecord* rec = GetData();
  CCmdTarget* view = nullptr;
  switch (rec->GetEtype()) {
    case DTB_ETYPE_POINT:
      view = TryNew<CAutRoDtPoint>(this, &ard::Staged<DPoint, DTB_ETYPE_POINT>, 0);
      break;
    case DTB_ETYPE_LINE:
      view = TryNew<CAutRoDtLine>(this, &ard::Staged<DtLine, DTB_ETYPE_LINE>, 0);
      break;
    case DTB_ETYPE_ARC:
      view = TryNew<CAutRoDtArc>(this, &ard::Staged<DtArc, DTB_ETYPE_ARC>, 0);
      break;
    case DTB_ETYPE_CHAR:
      view = TryNew<CAutRoDtChar>(this);
      break;
    case DTB_ETYPE_ELLIPSE:
      view = TryNew<CAutRoDtEllipse>(this, &ard::Staged<DtEllipse, DTB_ETYPE_ELLIPSE>, 0);
      break;
    case DTB_ETYPE_POLYLINE: {
      const char* proc = rec->GetEntityProcName();
      const bool curve = proc != nullptr && std::strncmp(proc, ard::kCurveProc, DTB_EXATTR_NAME_SIZE) == 0 &&
                         rec->GetExAttrSize() > 0;
      if (curve)
        view = TryNew<CAutRoDtSpline>(rec, this);
      else
        view = TryNew<CAutRoDtPolyline>(rec, this);
      break;
    }
    case DTB_ETYPE_ATTR:
      view = TryNew<CAutRoDtAttr>(this);
      break;
    case DTB_ETYPE_NODE:
      switch (brask::aut::NodeKind(*rec)) {
        case DTBREC_NODE_PICTURE: view = TryNew<CAutRoDtPicture>(this); break;
        case DTBREC_NODE_HATCHING: view = TryNew<CAutRoDtHatching>(rec, this); break;
        default: view = TryNew<CAutRoDtNode>(this); break;
      }
      break;
    default:
      return nullptr;
  }
  return HandOutOr503(view);
}

IDispatch* CAutRoDtbRecord::GetAttr() {
  DtbRecord* r = GetData()->GetDtbRecordPtr();
  CCmdTarget* view = nullptr;
  switch (r->etype) {
    case DTB_ETYPE_POINT:
      view = TryNew<CAutRoPntAttr>(&r->kind.point.attr, this);
      break;
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
      view = TryNew<CAutRoLineAttr>(&r->kind.line.attr, this);
      break;
    case DTB_ETYPE_CHAR:
      view = TryNew<CAutRoChrInfo>(&r->kind.chr.info, this);
      break;
    default:
      return nullptr;
  }
  return HandOutOr503(view);
}

BOOL CAutRoDtbRecord::mSetHead(IDispatch* lpHead) {
  auto* head = brask::aut::Arg<CAutRoRecHead>(lpHead);
  if (head == nullptr) return FALSE;
  CRoDtbRecord* rec = GetData();
  CRoDtbRecord* src = head->GetRecord();
  if (src == rec) return TRUE;
  constexpr size_t kFrom = offsetof(DtbRecord, condition);
  constexpr size_t kBytes = offsetof(DtbRecord, kind) - kFrom;
  static_assert(kBytes == 24);
  std::memcpy(reinterpret_cast<uint8_t*>(rec->GetDtbRecordPtr()) + kFrom,
              reinterpret_cast<const uint8_t*>(src->GetDtbRecordPtr()) + kFrom, kBytes);
  brask::aut::KeepKindPointers(rec->GetDtbRecordPtr());
  return TRUE;
}

BOOL CAutRoDtbRecord::mSetData(IDispatch* lpdspData) {
  CCmdTarget* src = CAutRoCollection::Find(lpdspData, nullptr);
  if (src == nullptr) return FALSE;
  CRoDtbRecord* rec = GetData();
  if (auto* p = dynamic_cast<CAutRoDtPoint*>(src)) {
    const DPoint pt = *p->Current();
    rec->SetDtPoint(&pt);
    return TRUE;
  }
  if (auto* l = dynamic_cast<CAutRoDtLine*>(src)) {
    const DtLine line = *l->pGetData();
    rec->SetDtLine(&line);
    return TRUE;
  }
  if (auto* a = dynamic_cast<CAutRoDtArc*>(src)) {
    const DtArc arc = a->GetData();
    rec->SetDtArc(&arc);
    return TRUE;
  }
  if (auto* e = dynamic_cast<CAutRoDtEllipse*>(src)) {
    const DtEllipse ell = e->GetData();
    rec->SetDtEllipse(&ell);
    return TRUE;
  }
  if (auto* s = dynamic_cast<CAutRoDtSpline*>(src)) return ard::SetSplineRecord(rec, *s);
  if (auto* pl = dynamic_cast<CAutRoDtPolyline*>(src)) {
    const DtPolyLine* poly = pl->PolyInEffect();
    if (poly == nullptr) return FALSE;
    CDtPolyLine copy(*poly);
    rec->SetDtPolyLine(copy);
    return TRUE;
  }
  if (auto* c = dynamic_cast<CAutRoDtChar*>(src)) {
    DtbRecChar part;
    int style = 0;
    CString text;
    if (!c->GetPart(&part, &style, &text)) return FALSE;
    const DPoint pos = part.point;
    const ChrInfo info = part.info;
    rec->SetDtChar(&pos, &info, style);
    rec->SetDtCharString(text.GetString());
    return TRUE;
  }
  if (auto* n = dynamic_cast<CAutRoDtNode*>(src)) return ard::SetNodeRecord(rec, n->GetRecord());
  if (auto* d = dynamic_cast<CAutRoDtAttr*>(src)) {
    DWORD len = 0;
    const uint8_t* block = d->GetBlock(&len);
    const std::vector<uint8_t> copy(block, block + len);
    return rec->SetDtAttr(copy.empty() ? nullptr : copy.data(), DWORD(copy.size())) ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL CAutRoDtbRecord::mSetAttr(IDispatch* lpdspAttr) {
  CCmdTarget* src = CAutRoCollection::Find(lpdspAttr, nullptr);
  if (src == nullptr) return FALSE;
  CRoDtbRecord* rec = GetData();
  DtbRecord* r = rec->GetDtbRecordPtr();
  if (auto* p = dynamic_cast<CAutRoPntAttr*>(src)) {
    if ((r->etype & DTB_ETYPE_POINT) == 0) return FALSE;
    const PntAttr attr = *p->pGetData();
    r->kind.point.attr = attr;
    return TRUE;
  }
  if (auto* l = dynamic_cast<CAutRoLineAttr*>(src)) {
    const LinAttr attr = l->GetData();
    return rec->SetLineAttr(&attr) ? TRUE : FALSE;
  }
  if (auto* i = dynamic_cast<CAutRoChrInfo*>(src)) {
    if (r->etype != DTB_ETYPE_CHAR) return FALSE;
    const ChrInfo info = *i->pGetData();
    r->kind.chr.info = info;
    return TRUE;
  }
  if (auto* a = dynamic_cast<CAutRoChrAttr*>(src)) {
    if (r->etype != DTB_ETYPE_CHAR) return FALSE;
    const ChrAttr attr = *a->pGetData();
    r->kind.chr.info.Attr = attr;
    return TRUE;
  }
  return FALSE;
}

BOOL CAutRoDtbRecord::mSetExAttr(IDispatch* lpdspExAttr) {
  auto* ex = brask::aut::Arg<CAutRoExAttr>(lpdspExAttr);
  if (ex == nullptr) return FALSE;
  CRoDtbRecord* rec = GetData();
  CRoDtbRecord* src = ex->GetRecord();
  if (src == rec) return TRUE;
  return ard::CopyExAttr(rec, *src) ? TRUE : FALSE;
}

BOOL CAutRoDtbRecord::mIsDelete() { return GetData()->IsDelete() ? TRUE : FALSE; }
BOOL CAutRoDtbRecord::mIsNoDisp() { return GetData()->IsNoDisp() ? TRUE : FALSE; }
BOOL CAutRoDtbRecord::mIsTopLevel() { return GetData()->IsTopLevel() ? TRUE : FALSE; }

// CAutRecordSource

CAutRecordSource::CAutRecordSource(CAutRoDtbRecord* pOwner) : m_pOwner(pOwner) {
  if (m_pOwner != nullptr)
    m_pOwner->ExternalAddRef();
  else
    m_own = std::make_unique<CRoDtbRecord>();
}

CAutRecordSource::~CAutRecordSource() {
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}
