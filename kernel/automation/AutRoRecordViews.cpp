// The views of a record object: head, attribute data, extended attributes
// with sub-blocks, node data.
#include <algorithm>
#include <cstring>
#include <string>

#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoRecordValue.h"
#include "database/RoUnionProc.h"

namespace aut_record_views_detail {

constexpr char kUnionProcName[] = "CRoUnionProc";

// Block sizes a script may ask for; larger ones are refused.
constexpr LONG kMaxBlock = 0x7FFFFFF0;

// Writes one value into a block through resize(n) and data(): the value
// converted first, so a refused value changes nothing.
template <class Length, class Resize, class Data>
BOOL WriteValue(LONG nType, LONG nStart, const VARIANT& Value, Length length, Resize resize, Data data) {
  std::vector<uint8_t> bytes;
  if (!brask::aut::EncodeBlockValue(nType, Value, &bytes)) return FALSE;
  const int64_t start = nStart < 0 ? int64_t(length()) : int64_t(nStart);
  const int64_t end = start + int64_t(bytes.size());
  if (end > kMaxBlock) return FALSE;
  if (DWORD(end) > length() && !resize(DWORD(end))) return FALSE;
  std::memcpy(data() + start, bytes.data(), bytes.size());
  return TRUE;
}

}  // namespace aut_record_views_detail

namespace arvw = aut_record_views_detail;

// CAutRoRecHead

IMPLEMENT_DYNCREATE(CAutRoRecHead, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoRecHead, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roFig", GetroFig, VT_DISPATCH)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_PROPERTY("Etype", GetEtype, SetEtype, VT_I4)
  DISP_PROPERTY("LayNo", GetLayNo, SetLayNo, VT_I4)
  DISP_PROPERTY_RO("DtbNo", GetDtbNo, VT_I4)
  DISP_PROPERTY_RO("ElemNo", GetElemNo, VT_I4)
  DISP_PROPERTY_RO("LinkFirstNo", GetLinkFirstNo, VT_I4)
  DISP_PROPERTY_RO("LinkLastNo", GetLinkLastNo, VT_I4)
  DISP_PROPERTY_RO("LinkNextNo", GetLinkNextNo, VT_I4)
  DISP_PROPERTY_RO("LinkPreviousNo", GetLinkPreviousNo, VT_I4)
  DISP_PROPERTY_RO("LinkFatherNo", GetLinkFatherNo, VT_I4)
  DISP_PROPERTY_RO("LinkChildNo", GetLinkChildNo, VT_I4)
  DISP_PROPERTY_RO("LinkAttrNo", GetLinkAttrNo, VT_I4)
  DISP_PROPERTY_RO("LinkTopFatherNo", GetLinkTopFatherNo, VT_I4)
  DISP_PROPERTY_RO("Level", GetLevel, VT_I4)
  DISP_PROPERTY("FatherLink", GetLinkFatherNo, SetFatherLink, VT_I4)
  DISP_PROPERTY("NextLink", GetLinkNextNo, SetNextLink, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoRecHead::CAutRoRecHead() { EnableAutomation(); }

BSTR CAutRoRecHead::GetTypeName() { return brask::aut::TypeName("AutRoRecHead"); }

IDispatch* CAutRoRecHead::GetroFig() {
  CRoFig* fig = GetRecord()->GetFig();
  if (fig == nullptr) return nullptr;
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoFig>(fig, 0));
}

LONG CAutRoRecHead::GetCondition() { return LONG(GetRecord()->GetCondition()); }
void CAutRoRecHead::SetCondition(LONG v) { GetRecord()->SetCondition(DWORD(v)); }
LONG CAutRoRecHead::GetEtype() { return GetRecord()->GetEtype(); }
void CAutRoRecHead::SetEtype(LONG v) {
  CRoDtbRecord* rec = GetRecord();
  rec->SetEtype(int(v & 0xFFFF));
  brask::aut::KeepKindPointers(rec->GetDtbRecordPtr());
}
LONG CAutRoRecHead::GetLayNo() { return GetRecord()->GetLayNo(); }
void CAutRoRecHead::SetLayNo(LONG v) { GetRecord()->SetLayNo(int(v)); }
LONG CAutRoRecHead::GetDtbNo() { return GetRecord()->GetDtbNo(); }
LONG CAutRoRecHead::GetElemNo() { return LONG(GetRecord()->GetElemNo()); }
LONG CAutRoRecHead::GetLinkFirstNo() { return LONG(GetRecord()->GetLinkFirst()); }
LONG CAutRoRecHead::GetLinkLastNo() { return LONG(GetRecord()->GetLinkLast()); }
LONG CAutRoRecHead::GetLinkNextNo() { return LONG(GetRecord()->GetLinkNext()); }
LONG CAutRoRecHead::GetLinkPreviousNo() { return LONG(GetRecord()->GetLinkPrevious()); }
LONG CAutRoRecHead::GetLinkFatherNo() { return LONG(GetRecord()->GetLinkFather()); }
LONG CAutRoRecHead::GetLinkChildNo() { return LONG(GetRecord()->GetLinkChild()); }
LONG CAutRoRecHead::GetLinkAttrNo() { return LONG(GetRecord()->GetLinkAttr()); }
LONG CAutRoRecHead::GetLinkTopFatherNo() { return LONG(GetRecord()->GetLinkFatherTop()); }
LONG CAutRoRecHead::GetLevel() { return GetRecord()->GetLevel(); }
void CAutRoRecHead::SetFatherLink(LONG v) { GetRecord()->GetDtbRecordPtr()->father = DWORD(v); }
void CAutRoRecHead::SetNextLink(LONG v) { GetRecord()->GetDtbRecordPtr()->next = DWORD(v); }

// CAutRoDtAttr

IMPLEMENT_DYNCREATE(CAutRoDtAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Length", GetLength, SetLength, VT_I4)
  DISP_METHOD("GetData", mGetData, VT_VARIANT)
  DISP_METHOD("SetData", mSetData, VT_BOOL)
  DISP_METHOD("GetBinaryData", mGetBinaryData, VT_VARIANT)
  DISP_METHOD("SetBinaryData", mSetBinaryData, VT_BOOL)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtAttr::CAutRoDtAttr() { EnableAutomation(); }

CAutRoDtAttr::CAutRoDtAttr(CAutRoDtbRecord* pOwner) : m_pOwner(pOwner) {
  EnableAutomation();
  m_pOwner->ExternalAddRef();
}

CAutRoDtAttr::~CAutRoDtAttr() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

const uint8_t* CAutRoDtAttr::GetBlock(DWORD* pLength) {
  *pLength = 0;
  if (m_pOwner == nullptr) {
    *pLength = m_nLength;
    return m_nLength != 0 ? m_block.data() : nullptr;
  }
  return static_cast<const uint8_t*>(m_pOwner->GetData()->GetDtAttr(pLength));
}

bool CAutRoDtAttr::Resize(DWORD n) {
  if (m_pOwner != nullptr) {
    CRoDtbRecord* rec = m_pOwner->GetData();
    DWORD keep = 0;
    rec->GetDtAttr(&keep);
    return brask::aut::ResizeAttrBlock(rec, n, keep);
  }
  try {
    if (n > m_block.size()) m_block.resize(n, 0);
  } catch (const std::bad_alloc&) {
    m_block.clear();
    m_nLength = 0;
    return false;
  }
  m_nLength = n;
  std::fill(m_block.begin() + n, m_block.end(), 0);
  return true;
}

BSTR CAutRoDtAttr::GetTypeName() { return brask::aut::TypeName("AutRoDtAttr"); }

LONG CAutRoDtAttr::GetLength() {
  DWORD n = 0;
  GetBlock(&n);
  return LONG(n);
}

void CAutRoDtAttr::SetLength(LONG v) {
  if (v < 0 || v > arvw::kMaxBlock) return;
  Resize(DWORD(v));
}

VARIANT CAutRoDtAttr::mGetData(LONG nType, LONG nStart, LONG nLength) {
  DWORD n = 0;
  const uint8_t* block = GetBlock(&n);
  return brask::aut::ReadBlockValue(block, n, nType, nStart, nLength, true);
}

BOOL CAutRoDtAttr::mSetData(LONG nType, LONG nStart, const VARIANT& Value) {
  return arvw::WriteValue(
      nType, nStart, Value,
      [this] {
        DWORD n = 0;
        GetBlock(&n);
        return n;
      },
      [this](DWORD n) { return Resize(n); },
      [this] {
        DWORD n = 0;
        return const_cast<uint8_t*>(GetBlock(&n));
      });
}

VARIANT CAutRoDtAttr::mGetBinaryData() {
  DWORD n = 0;
  const uint8_t* block = GetBlock(&n);
  return brask::aut::BlockBytes(block, n);
}

BOOL CAutRoDtAttr::mSetBinaryData(const VARIANT& vData) {
  std::vector<uint8_t> bytes;
  if (!brask::aut::ArrayBytes(vData, &bytes)) return FALSE;
  if (!Resize(DWORD(bytes.size()))) return FALSE;
  DWORD n = 0;
  auto* block = const_cast<uint8_t*>(GetBlock(&n));
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return TRUE;
}

// CAutRoExAttr

IMPLEMENT_DYNCREATE(CAutRoExAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoExAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("Length", GetLength, SetLength, VT_I4)
  DISP_METHOD("GetData", mGetData, VT_VARIANT)
  DISP_METHOD("SetData", mSetData, VT_BOOL)
  DISP_METHOD("GetBinaryData", mGetBinaryData, VT_VARIANT)
  DISP_METHOD("SetBinaryData", mSetBinaryData, VT_BOOL)
  DISP_METHOD("IsSubData", mIsSubData, VT_BOOL)
  DISP_METHOD("GetSubData", mGetSubData, VT_VARIANT)
  DISP_METHOD("SetSubData", mSetSubData, VT_BOOL)
  DISP_METHOD("DeleteSubData", mDeleteSubData, VT_BOOL)
  DISP_METHOD("GetSubDataEx", mGetSubDataEx, VT_VARIANT)
  DISP_METHOD("SetSubDataEx", mSetSubDataEx, VT_BOOL)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoExAttr::CAutRoExAttr() { EnableAutomation(); }

BSTR CAutRoExAttr::GetTypeName() { return brask::aut::TypeName("AutRoExAttr"); }

BSTR CAutRoExAttr::GetName() {
  const char* stored = GetRecord()->GetDtbRecordPtr()->exAttrName;
  const void* z = std::memchr(stored, 0, DTB_EXATTR_NAME_SIZE);
  const size_t n = z != nullptr ? size_t(static_cast<const char*>(z) - stored) : DTB_EXATTR_NAME_SIZE;
  return brask::BstrFromMultiByte(std::string(stored, n).c_str());
}

void CAutRoExAttr::SetName(const char* v) {
  CRoDtbRecord* rec = GetRecord();
  if (v == nullptr || *v == 0) {
    rec->ClearExAttr();
    return;
  }
  char* stored = rec->GetDtbRecordPtr()->exAttrName;
  std::memset(stored, 0, DTB_EXATTR_NAME_SIZE);
  std::strncpy(stored, v, DTB_EXATTR_NAME_SIZE);
}

LONG CAutRoExAttr::GetLength() { return LONG(GetRecord()->GetExAttrSize()); }

void CAutRoExAttr::SetLength(LONG v) {
  CRoDtbRecord* rec = GetRecord();
  if (v < 1) {
    rec->ClearExAttr();
    return;
  }
  if (v > arvw::kMaxBlock) return;
  brask::aut::ResizeExAttr(rec, DWORD(v));
}

VARIANT CAutRoExAttr::mGetData(LONG nType, LONG nStart, LONG nLength) {
  const DtbRecord* r = GetRecord()->GetDtbRecordPtr();
  return brask::aut::ReadBlockValue(r->exAttr.data, r->exAttr.length, nType, nStart, nLength, false);
}

BOOL CAutRoExAttr::mSetData(LONG nType, LONG nStart, const VARIANT& Value) {
  return arvw::WriteValue(
      nType, nStart, Value, [this] { return GetRecord()->GetDtbRecordPtr()->exAttr.length; },
      [this](DWORD n) { return brask::aut::ResizeExAttr(GetRecord(), n); },
      [this] { return GetRecord()->GetDtbRecordPtr()->exAttr.data; });
}

VARIANT CAutRoExAttr::mGetBinaryData() {
  const DtbRecord* r = GetRecord()->GetDtbRecordPtr();
  return brask::aut::BlockBytes(r->exAttr.data, r->exAttr.length);
}

BOOL CAutRoExAttr::mSetBinaryData(const VARIANT& vData) {
  std::vector<uint8_t> bytes;
  if (!brask::aut::ArrayBytes(vData, &bytes)) return FALSE;
  CRoDtbRecord* rec = GetRecord();
  if (!brask::aut::ResizeExAttr(rec, DWORD(bytes.size()))) return FALSE;
  if (!bytes.empty()) std::memcpy(rec->GetDtbRecordPtr()->exAttr.data, bytes.data(), bytes.size());
  return TRUE;
}

BOOL CAutRoExAttr::mIsSubData(const char* pSubName) {
  return pSubName != nullptr && GetRecord()->FindSubExAttr(pSubName) != nullptr ? TRUE : FALSE;
}

VARIANT CAutRoExAttr::mGetSubData(const char* pSubName) { return brask::aut::ReadSubBlock(*GetRecord(), pSubName); }

BOOL CAutRoExAttr::mSetSubData(const char* pSubName, const VARIANT& vData) {
  return brask::aut::WriteSubBlock(GetRecord(), pSubName, vData);
}

BOOL CAutRoExAttr::mDeleteSubData(const char* pSubName) {
  if (pSubName == nullptr) return FALSE;
  return GetRecord()->DeleteSubExAttr(pSubName) ? TRUE : FALSE;
}

VARIANT CAutRoExAttr::mGetSubDataEx(const char* pSubName, LONG nType) {
  return brask::aut::ReadSubBlockRaw(*GetRecord(), pSubName, nType);
}

BOOL CAutRoExAttr::mSetSubDataEx(const char* pSubName, LONG nType, const VARIANT& vData) {
  return brask::aut::WriteSubBlockRaw(GetRecord(), pSubName, nType, vData);
}

// CAutRoDtNode

IMPLEMENT_DYNCREATE(CAutRoDtNode, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtNode, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("ChildLink", GetChildLink, SetChildLink, VT_I4)
  DISP_PROPERTY("AttrLink", GetAttrLink, SetAttrLink, VT_I4)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY("Type", GetType, SetType, VT_I4)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("LineStyle", GetLineStyle, SetLineStyle, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtNode::CAutRoDtNode() {
  EnableAutomation();
  CRoDtbRecord& own = m_src.Own();
  own.SetEtype(DTB_ETYPE_NODE);
  roDtbRecordSetString(own.GetDtbRecordPtr(), nullptr, 0);
}


CRoDtbRecord* CAutRoDtNode::Node() {
  CRoDtbRecord* rec = GetRecord();
  return rec->IsNodeType() ? rec : nullptr;
}

_UnionExAttr* CAutRoDtNode::UnionData() {
  CRoDtbRecord* rec = Node();
  if (rec == nullptr || brask::aut::NodeKind(*rec) != DTBREC_NODE_UNION) return nullptr;
  return CRoUnionProc::GetExAttr(rec);
}

BSTR CAutRoDtNode::GetTypeName() { return brask::aut::TypeName("AutRoDtNode"); }

LONG CAutRoDtNode::GetChildLink() {
  CRoDtbRecord* rec = Node();
  return rec != nullptr ? LONG(rec->GetLinkChild()) : -1;
}

void CAutRoDtNode::SetChildLink(LONG v) {
  if (CRoDtbRecord* rec = Node()) rec->GetDtbRecordPtr()->kind.node.child = DWORD(v);
}

LONG CAutRoDtNode::GetAttrLink() {
  CRoDtbRecord* rec = Node();
  return rec != nullptr ? LONG(rec->GetLinkAttr()) : -1;
}

void CAutRoDtNode::SetAttrLink(LONG v) {
  if (CRoDtbRecord* rec = Node()) rec->GetDtbRecordPtr()->kind.node.attribute = DWORD(v);
}

BSTR CAutRoDtNode::GetName() {
  CRoDtbRecord* rec = Node();
  if (rec == nullptr) return nullptr;
  const std::string path = brask::aut::NodePath(*rec);
  const size_t skip = std::min(brask::aut::NodePrefix(CRoDtbRecord::GetNodeType(path.c_str())).size(), path.size());
  return brask::BstrFromMultiByte(path.c_str() + skip);
}

void CAutRoDtNode::SetName(const char* v) {
  CRoDtbRecord* rec = Node();
  if (rec == nullptr) return;
  const std::string path = brask::aut::NodePrefix(brask::aut::NodeKind(*rec)) + (v != nullptr ? v : "");
  rec->SetDtNode(path.c_str());
}

LONG CAutRoDtNode::GetType() {
  CRoDtbRecord* rec = Node();
  return rec != nullptr ? brask::aut::NodeKind(*rec) : -1;
}

void CAutRoDtNode::SetType(LONG v) {
  CRoDtbRecord* rec = GetRecord();
  // A name cannot make a symbol, hatching, picture or figure node, so those
  // kinds make a group; one that already is of the kind asked for keeps it
  // (its name alone would otherwise turn it into a group).
  const bool special = v >= DTBREC_NODE_SYMBOL && v <= DTBREC_NODE_FIGURE;
  if (special && rec->IsNodeType() && brask::aut::NodeKind(*rec) == v) return;
  std::string name;
  if (rec->IsNodeType()) {
    const std::string path = brask::aut::NodePath(*rec);
    name = path.substr(std::min(brask::aut::NodePrefix(CRoDtbRecord::GetNodeType(path.c_str())).size(), path.size()));
  } else {
    rec->SetEtype(DTB_ETYPE_NODE);
    roDtbRecordSetString(rec->GetDtbRecordPtr(), nullptr, 0);
  }
  const int prefixKind = special ? DTBREC_NODE_GROUP
                         : v == DTBREC_NODE_GROUP || v == DTBREC_NODE_DIMENSION || v == DTBREC_NODE_UNION ? int(v)
                                                                                                        : 0;
  const std::string path = brask::aut::NodePrefix(prefixKind) + name;
  if (!path.empty()) rec->SetDtNode(path.c_str());
  brask::aut::KeepKindPointers(rec->GetDtbRecordPtr());
  if (v != DTBREC_NODE_UNION) {
    rec->DelEntityProc(arvw::kUnionProcName);
    return;
  }
  if (CRoUnionProc::GetExAttr(rec) != nullptr) return;
  const _UnionExAttr zero{};
  if (rec->SetExAttr(arvw::kUnionProcName, &zero, sizeof zero)) rec->ConditionON(DTB_COND_PROCEDURE);
}

LONG CAutRoDtNode::GetPen() {
  const _UnionExAttr* u = UnionData();
  return u != nullptr ? u->pen : -1;
}
void CAutRoDtNode::SetPen(LONG v) {
  if (_UnionExAttr* u = UnionData()) u->pen = v;
}
LONG CAutRoDtNode::GetColorNo() {
  const _UnionExAttr* u = UnionData();
  return u != nullptr ? u->color : -1;
}
void CAutRoDtNode::SetColorNo(LONG v) {
  if (_UnionExAttr* u = UnionData()) u->color = v;
}
LONG CAutRoDtNode::GetLineStyle() {
  const _UnionExAttr* u = UnionData();
  return u != nullptr ? u->lineStyle : -1;
}
void CAutRoDtNode::SetLineStyle(LONG v) {
  if (_UnionExAttr* u = UnionData()) u->lineStyle = v;
}
