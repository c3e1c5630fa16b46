#include "automation/AutRoDtChar.h"

#include <cstdint>
#include <cstring>

#include "automation/AutRoAttr.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoGeometry.h"
#include "database/RoDtbRecordObj.h"
#include "gdi/wingdi.h"
#include "view/RoImageFile.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace aut_dtchar_detail {

// What SaveAs answers for an image that is not a bitmap.
constexpr LONG kNotBitmap = 900;
constexpr LONG kNoPicture = -9;

// The base point (key 0) or the size (key 1) of a picture object's placement.
DPoint* PlacementPoint(CCmdTarget* pOwner, LONG nKey) {
  _PictureInfo* info = static_cast<CAutRoDtPicture*>(pOwner)->GetPlacement();
  if (info == nullptr) return nullptr;
  return nKey == 0 ? &info->Pos : reinterpret_cast<DPoint*>(&info->Width);
}

// Gives back the holds a member took on the drawing's image entries.
struct Settled {
  CAutRoPictureImage& pict;
  ~Settled() { pict.Settle(); }
};

}  // namespace aut_dtchar_detail

namespace adc = aut_dtchar_detail;

// CAutRoDtChar

IMPLEMENT_DYNCREATE(CAutRoDtChar, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtChar, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY("Info", GetInfo, SetInfo, VT_DISPATCH)
  DISP_PROPERTY("StyleNo", GetStyleNo, SetStyleNo, VT_I4)
  DISP_PROPERTY("Str", GetStr, SetStr, VT_BSTR)
  DISP_FUNCTION("SetInfo", mSetInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtChar::CAutRoDtChar() { EnableAutomation(); }

CAutRoDtChar::CAutRoDtChar(CAutRoDtbRecord* pOwner) : m_pOwner(pOwner) {
  EnableAutomation();
  m_pOwner->ExternalAddRef();
}

CAutRoDtChar::~CAutRoDtChar() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

CRoDtbRecord* CAutRoDtChar::Record() { return m_pOwner != nullptr ? m_pOwner->GetData() : nullptr; }

DtbRecChar* CAutRoDtChar::RecordPart() {
  CRoDtbRecord* rec = Record();
  return rec != nullptr ? rec->RefDtbRecChar() : nullptr;
}

bool CAutRoDtChar::GetPart(DtbRecChar* pPart, int* pStyle, CString* pText) {
  if (m_pOwner == nullptr) {
    pPart->point = m_pos;
    pPart->info = m_info;
    *pStyle = m_nStyle;
    *pText = m_text;
    return true;
  }
  CRoDtbRecord* rec = Record();
  const DtbRecChar* part = rec->RefDtbRecChar();
  if (part == nullptr) return false;
  std::memcpy(static_cast<void*>(pPart), part, sizeof *pPart);
  *pStyle = rec->GetDtbRecordPtr()->charStyle;
  rec->GetDtCharString(pText);
  return true;
}

void CAutRoDtChar::SetOwnPart(const DtbRecChar& part, int nStyle, const CString& text) {
  m_pos = part.point;
  m_info = part.info;
  m_nStyle = uint16_t(nStyle);
  m_text = text;
}

BSTR CAutRoDtChar::GetTypeName() { return brask::aut::TypeName("AutRoDtChar"); }

IDispatch* CAutRoDtChar::GetBase() {
  if (m_pOwner == nullptr) return HandOutOr503(TryNew<CAutRoDtPoint>(&m_pos, this));
  if (RecordPart() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoDtPoint>(m_pOwner, &CAutRoDtbRecord::CharPosition, 0));
}

IDispatch* CAutRoDtChar::GetInfo() {
  if (m_pOwner == nullptr) return HandOutOr503(TryNew<CAutRoChrInfo>(&m_info, this));
  DtbRecChar* part = RecordPart();
  if (part == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoChrInfo>(&part->info, m_pOwner));
}

void CAutRoDtChar::SetInfo(IDispatch*) {}

LONG CAutRoDtChar::GetStyleNo() {
  if (m_pOwner == nullptr) return m_nStyle;
  return RecordPart() != nullptr ? LONG(Record()->GetDtbRecordPtr()->charStyle) : -1;
}

void CAutRoDtChar::SetStyleNo(LONG v) {
  if (m_pOwner == nullptr) {
    m_nStyle = uint16_t(v & 0xFFFF);
  } else if (RecordPart() != nullptr) {
    Record()->GetDtbRecordPtr()->charStyle = uint16_t(v & 0xFFFF);
  }
}

BSTR CAutRoDtChar::GetStr() {
  if (m_pOwner == nullptr) return brask::BstrFromMultiByte(m_text.GetString());
  CString text;
  Record()->GetDtCharString(&text);  // empty for a record of another kind
  return brask::BstrFromMultiByte(text.GetString());
}

void CAutRoDtChar::SetStr(const char* v) {
  if (m_pOwner == nullptr) {
    m_text = v != nullptr ? v : "";
    return;
  }
  Record()->SetDtCharString(v != nullptr ? v : "");
}

BOOL CAutRoDtChar::mSetInfo(IDispatch* CharInfo) {
  auto* src = brask::aut::Arg<CAutRoChrInfo>(CharInfo);
  if (src == nullptr) return FALSE;
  const ChrInfo info = *src->pGetData();
  if (m_pOwner == nullptr) {
    m_info = info;
    return TRUE;
  }
  DtbRecChar* part = RecordPart();
  if (part == nullptr) return FALSE;
  part->info = info;
  return TRUE;
}

IDispatch* CAutRoDtChar::mDuplicate() {
  DtbRecChar part;
  int style = 0;
  CString text;
  if (!GetPart(&part, &style, &text)) return nullptr;
  auto* copy = TryNew<CAutRoDtChar>();
  if (copy != nullptr) copy->SetOwnPart(part, style, text);
  return HandOut(copy);
}

// CAutRoDtPicture

IMPLEMENT_DYNCREATE(CAutRoDtPicture, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtPicture, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Layer", GetLayer, SetLayer, VT_I4)
  DISP_PROPERTY_RO("Base", GetBase, VT_DISPATCH)
  DISP_PROPERTY_RO("Size", GetSize, VT_DISPATCH)
  DISP_PROPERTY("hBase", GethBase, SethBase, VT_I4)
  DISP_PROPERTY("vBase", GetvBase, SetvBase, VT_I4)
  DISP_PROPERTY_RO("strPictureFile", GetstrPictureFile, VT_BSTR)
  DISP_PROPERTY("Angle", GetAngle, SetAngle, VT_R8)
  DISP_PROPERTY("bAspect", GetbAspect, SetbAspect, VT_BOOL)
  DISP_METHOD("GetPictureHandle", mGetPictureHandle, VT_I4)
  DISP_FUNCTION("IsEmbed", mIsEmbed, VT_BOOL, VTS())
  DISP_METHOD("SetPictureFile", mSetPictureFile, VT_I4)
  DISP_METHOD("GetPictureSize", mGetPictureSize, VT_DISPATCH)
  DISP_METHOD("GetPictureType", mGetPictureType, VT_I4)
  DISP_METHOD("SaveAs", mSaveAs, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtPicture::CAutRoDtPicture() { EnableAutomation(); }

CAutRoDtPicture::CAutRoDtPicture(CAutRoDtbRecord* pOwner) : m_pOwner(pOwner) {
  EnableAutomation();
  m_pOwner->ExternalAddRef();
}

CAutRoDtPicture::~CAutRoDtPicture() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) {
    GetPicture();  // a picture of a closed drawing lets go of it first
    m_pict.Detach();
    m_pOwner->ExternalRelease();
  }
}

CRoPicture* CAutRoDtPicture::GetPicture() {
  if (m_pOwner == nullptr) return &m_pict;
  CRoDtbRecord* rec = m_pOwner->GetData();
  _PictureInfo* info = CRoPicture::GetInfo(rec, 0);
  if (info == nullptr) {
    if (m_pict.IsAttached()) m_pict.Detach();
    m_pAttachedRec = nullptr;
    return nullptr;
  }
  // Attached again when the record, its placement block or its drawing
  // changed: the picture keeps pointers into all three.
  if (!m_pict.IsAttached() || rec != m_pAttachedRec || info != m_pAttachedInfo || rec->GetFig() != m_pAttachedFig) {
    m_pict.Attach(rec, 0);
    m_pAttachedRec = rec;
    m_pAttachedInfo = info;
    m_pAttachedFig = rec->GetFig();
  }
  return m_pict.IsAttached() ? &m_pict : nullptr;
}

_PictureInfo* CAutRoDtPicture::GetPlacement() {
  CRoPicture* pict = GetPicture();
  return pict != nullptr ? pict->GetInfo() : nullptr;
}

HGDIOBJ CAutRoDtPicture::Image() {
  CRoPicture* pict = GetPicture();
  return pict != nullptr ? pict->GetImage() : nullptr;
}

BSTR CAutRoDtPicture::GetTypeName() { return brask::aut::TypeName("AutRoDtPicture"); }

LONG CAutRoDtPicture::GetLayer() {
  _PictureInfo* info = GetPlacement();
  return info != nullptr ? LONG(info->LayNo) : adc::kNoPicture;
}

void CAutRoDtPicture::SetLayer(LONG v) {
  CRoPicture* pict = GetPicture();
  if (pict == nullptr) return;
  if (CRoDtbRecord* rec = pict->GetRecord()) rec->SetLayNo(int(v));
  pict->SetLayNo(int(v));
  pict->GetInfo()->LayNo = uint32_t(v);
}

IDispatch* CAutRoDtPicture::GetBase() {
  if (GetPlacement() == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoDtPoint>(this, &adc::PlacementPoint, 0));
}

IDispatch* CAutRoDtPicture::GetSize() {
  if (GetPlacement() == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoDtPoint>(this, &adc::PlacementPoint, 1));
}

LONG CAutRoDtPicture::GethBase() {
  _PictureInfo* info = GetPlacement();
  return info != nullptr ? LONG(info->HAnchor) : adc::kNoPicture;
}

void CAutRoDtPicture::SethBase(LONG v) {
  if (_PictureInfo* info = GetPlacement()) info->HAnchor = uint16_t(v & 0xFFFF);
}

LONG CAutRoDtPicture::GetvBase() {
  _PictureInfo* info = GetPlacement();
  return info != nullptr ? LONG(info->VAnchor) : adc::kNoPicture;
}

void CAutRoDtPicture::SetvBase(LONG v) {
  if (_PictureInfo* info = GetPlacement()) info->VAnchor = uint16_t(v & 0xFFFF);
}

BSTR CAutRoDtPicture::GetstrPictureFile() {
  CRoPicture* pict = GetPicture();
  const char* name = pict != nullptr ? pict->GetFileName() : nullptr;
  return brask::BstrFromMultiByte(name != nullptr ? name : "");
}

double CAutRoDtPicture::GetAngle() {
  _PictureInfo* info = GetPlacement();
  return info != nullptr ? info->Angle : 0.0;
}

void CAutRoDtPicture::SetAngle(double v) {
  if (_PictureInfo* info = GetPlacement()) info->Angle = v;
}

BOOL CAutRoDtPicture::GetbAspect() {
  _PictureInfo* info = GetPlacement();
  return info != nullptr && (info->Flags & PICTINFO_KEEP_ASPECT) ? TRUE : FALSE;
}

void CAutRoDtPicture::SetbAspect(BOOL v) {
  _PictureInfo* info = GetPlacement();
  if (info == nullptr) return;
  if (v)
    info->Flags |= PICTINFO_KEEP_ASPECT;
  else
    info->Flags &= ~PICTINFO_KEEP_ASPECT;
}

LONG CAutRoDtPicture::mGetPictureHandle() { return LONG(reinterpret_cast<intptr_t>(Image())); }

BOOL CAutRoDtPicture::mIsEmbed() {
  CRoPicture* pict = GetPicture();
  if (pict == nullptr) return FALSE;
  return (pict->GetPictureHeader(1)->Flags & PICTHEAD_EMBEDDED) ? TRUE : FALSE;
}

LONG CAutRoDtPicture::mSetPictureFile(const char* strPictureFile, LONG bEmbed) {
  CRoPicture* pict = GetPicture();
  if (pict == nullptr) return adc::kNoPicture;
  adc::Settled settle{m_pict};
  pict->Clear(0, 0);
  return pict->Load(strPictureFile != nullptr ? strPictureFile : "", bEmbed != 0 ? 1 : 0, 1);
}

IDispatch* CAutRoDtPicture::mGetPictureSize() {
  HGDIOBJ h = Image();
  if (h == nullptr) return nullptr;
  POINT size{0, 0};
  switch (GetObjectType(h)) {
    case OBJ_BITMAP: {
      BITMAP bm{};
      if (GetObjectA(h, sizeof bm, &bm) != 0) size = POINT{bm.bmWidth, bm.bmHeight};
      break;
    }
    case OBJ_METAFILE:
      size = POINT{GetPlacement()->NativeWidth, GetPlacement()->NativeHeight};
      break;
    case OBJ_ENHMETAFILE: {
      ENHMETAHEADER head{};
      if (GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(h), sizeof head, &head) != 0)
        size = POINT{head.rclFrame.right, head.rclFrame.bottom};
      break;
    }
    default:
      break;
  }
  return HandOut(TryNew<CAutPoint>(size));
}

LONG CAutRoDtPicture::mGetPictureType() {
  HGDIOBJ h = Image();
  if (h == nullptr) return 0;
  const int type = GetObjectType(h);
  return type == OBJ_BITMAP || type == OBJ_METAFILE || type == OBJ_ENHMETAFILE ? type : 0;
}

LONG CAutRoDtPicture::mSaveAs(const char*, const char* strFileName) {
  HGDIOBJ h = Image();
  if (h == nullptr) return adc::kNoPicture;
  if (GetObjectType(h) != OBJ_BITMAP) return adc::kNotBitmap;
  return roImageSave(strFileName != nullptr ? strFileName : "", static_cast<HBITMAP>(h), nullptr);
}
