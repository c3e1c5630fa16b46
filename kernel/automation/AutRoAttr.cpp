#include "automation/AutRoAttr.h"

namespace {

LONG U8(uint8_t v) { return LONG(v); }
LONG U16(uint16_t v) { return LONG(v); }
uint8_t Low8(LONG v) { return uint8_t(v & 0xFF); }
uint16_t Low16(LONG v) { return uint16_t(v & 0xFFFF); }

// Duplicate of an attribute wrapper: a failing allocation reaches the client
// as an out-of-memory error of the dispatch layer.
template <class W>
IDispatch* DuplicateAttr(const typename W::RecordType& r) {
  return brask::aut::HandOut(new W(r));
}

}  // namespace

// CAutRoPntAttr

IMPLEMENT_DYNCREATE(CAutRoPntAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPntAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("Style", GetStyle, SetStyle, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoPntAttr::GetTypeName() { return brask::aut::TypeName("AutRoPntAttr"); }
IDispatch* CAutRoPntAttr::mDuplicate() { return DuplicateAttr<CAutRoPntAttr>(m_bind.Data()); }
LONG CAutRoPntAttr::GetPen() { return U8(m_bind.Data().pen); }
void CAutRoPntAttr::SetPen(LONG v) { m_bind.Data().pen = Low8(v); }
LONG CAutRoPntAttr::GetColorNo() { return U16(m_bind.Data().color); }
void CAutRoPntAttr::SetColorNo(LONG v) { m_bind.Data().color = Low16(v); }
LONG CAutRoPntAttr::GetStyle() { return U8(m_bind.Data().style); }
void CAutRoPntAttr::SetStyle(LONG v) { m_bind.Data().style = Low8(v); }

// CAutRoLineAttr

IMPLEMENT_DYNCREATE(CAutRoLineAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoLineAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("Style", GetStyle, SetStyle, VT_I4)
  DISP_PROPERTY("Tips", GetTips, SetTips, VT_I4)
  DISP_PROPERTY("Tipe", GetTipe, SetTipe, VT_I4)
  DISP_PROPERTY("FillNo", GetFillNo, SetFillNo, VT_I4)
  DISP_PROPERTY("FillColorNo", GetFillColorNo, SetFillColorNo, VT_I4)
  DISP_PROPERTY("FillStyleNo", GetFillStyleNo, SetFillStyleNo, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoLineAttr::GetTypeName() { return brask::aut::TypeName("AutRoLineAttr"); }
IDispatch* CAutRoLineAttr::mDuplicate() { return DuplicateAttr<CAutRoLineAttr>(m_bind.Data()); }
LONG CAutRoLineAttr::GetPen() { return U8(m_bind.Data().pen); }
void CAutRoLineAttr::SetPen(LONG v) { m_bind.Data().pen = Low8(v); }
LONG CAutRoLineAttr::GetColorNo() { return U16(m_bind.Data().color); }
void CAutRoLineAttr::SetColorNo(LONG v) { m_bind.Data().color = Low16(v); }
LONG CAutRoLineAttr::GetStyle() { return U8(m_bind.Data().style); }
void CAutRoLineAttr::SetStyle(LONG v) { m_bind.Data().style = Low8(v); }
LONG CAutRoLineAttr::GetTips() { return U8(m_bind.Data().startTip); }
void CAutRoLineAttr::SetTips(LONG v) { m_bind.Data().startTip = Low8(v); }
LONG CAutRoLineAttr::GetTipe() { return U8(m_bind.Data().endTip); }
void CAutRoLineAttr::SetTipe(LONG v) { m_bind.Data().endTip = Low8(v); }
LONG CAutRoLineAttr::GetFillNo() { return U16(m_bind.Data().fill); }
void CAutRoLineAttr::SetFillNo(LONG v) { m_bind.Data().fill = Low16(v); }
LONG CAutRoLineAttr::GetFillColorNo() { return LONG(m_bind.Data().fill & 0x0FFF); }
void CAutRoLineAttr::SetFillColorNo(LONG v) {
  uint16_t& f = m_bind.Data().fill;
  f = uint16_t((f & 0xF000) | (v & 0x0FFF));
}
LONG CAutRoLineAttr::GetFillStyleNo() { return LONG(m_bind.Data().fill >> 12); }
void CAutRoLineAttr::SetFillStyleNo(LONG v) {
  uint16_t& f = m_bind.Data().fill;
  f = uint16_t(((f & 0x0FFF) | (uint32_t(v) << 12)) & 0xFFFF);
}

// CAutRoChrAttr

IMPLEMENT_DYNCREATE(CAutRoChrAttr, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoChrAttr, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Pen", GetPen, SetPen, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("Vbase", GetVbase, SetVbase, VT_I4)
  DISP_PROPERTY("Hbase", GetHbase, SetHbase, VT_I4)
  DISP_PROPERTY("Hline", GetHline, SetHline, VT_I4)
  DISP_PROPERTY("FontNo", GetFontNo, SetFontNo, VT_I4)
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoChrAttr::GetTypeName() { return brask::aut::TypeName("AutRoChrAttr"); }
IDispatch* CAutRoChrAttr::mDuplicate() { return DuplicateAttr<CAutRoChrAttr>(m_bind.Data()); }
LONG CAutRoChrAttr::GetPen() { return U8(m_bind.Data().pen); }
void CAutRoChrAttr::SetPen(LONG v) { m_bind.Data().pen = Low8(v); }
LONG CAutRoChrAttr::GetColorNo() { return U16(m_bind.Data().ColorNo); }
void CAutRoChrAttr::SetColorNo(LONG v) { m_bind.Data().ColorNo = Low16(v); }
LONG CAutRoChrAttr::GetVbase() { return U8(m_bind.Data().Vbase); }
void CAutRoChrAttr::SetVbase(LONG v) { m_bind.Data().Vbase = Low8(v); }
LONG CAutRoChrAttr::GetHbase() { return U8(m_bind.Data().Hbase); }
void CAutRoChrAttr::SetHbase(LONG v) { m_bind.Data().Hbase = Low8(v); }
LONG CAutRoChrAttr::GetHline() { return U8(m_bind.Data().Hline); }
void CAutRoChrAttr::SetHline(LONG v) { m_bind.Data().Hline = Low8(v); }
LONG CAutRoChrAttr::GetFontNo() { return U8(m_bind.Data().FontNo); }
void CAutRoChrAttr::SetFontNo(LONG v) { m_bind.Data().FontNo = Low8(v); }
LONG CAutRoChrAttr::GetOption() { return U8(m_bind.Data().Option); }
void CAutRoChrAttr::SetOption(LONG v) { m_bind.Data().Option = Low8(v); }

// CAutRoChrInfo

IMPLEMENT_DYNCREATE(CAutRoChrInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoChrInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Height", GetHeight, SetHeight, VT_R8)
  DISP_PROPERTY("Width", GetWidth, SetWidth, VT_R8)
  DISP_PROPERTY("Space", GetSpace, SetSpace, VT_R8)
  DISP_PROPERTY("Slope", GetSlope, SetSlope, VT_R8)
  DISP_PROPERTY("Slant", GetSlant, SetSlant, VT_R8)
  DISP_PROPERTY("LineSpace", GetLineSpace, SetLineSpace, VT_R8)
  DISP_PROPERTY_RO("Attr", GetAttr, VT_DISPATCH)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoChrInfo::GetTypeName() { return brask::aut::TypeName("AutRoChrInfo"); }
IDispatch* CAutRoChrInfo::mDuplicate() { return DuplicateAttr<CAutRoChrInfo>(m_bind.Data()); }
double CAutRoChrInfo::GetHeight() { return m_bind.Data().Height; }
void CAutRoChrInfo::SetHeight(double v) { m_bind.Data().Height = v; }
double CAutRoChrInfo::GetWidth() { return m_bind.Data().Width; }
void CAutRoChrInfo::SetWidth(double v) { m_bind.Data().Width = v; }
double CAutRoChrInfo::GetSpace() { return m_bind.Data().Space; }
void CAutRoChrInfo::SetSpace(double v) { m_bind.Data().Space = v; }
double CAutRoChrInfo::GetSlope() { return m_bind.Data().Slope; }
void CAutRoChrInfo::SetSlope(double v) { m_bind.Data().Slope = v; }
double CAutRoChrInfo::GetSlant() { return m_bind.Data().Slant; }
void CAutRoChrInfo::SetSlant(double v) { m_bind.Data().Slant = v; }
double CAutRoChrInfo::GetLineSpace() { return m_bind.Data().LineSpace; }
void CAutRoChrInfo::SetLineSpace(double v) { m_bind.Data().LineSpace = v; }
IDispatch* CAutRoChrInfo::GetAttr() {
  // Found again through this object on every access: the settings it is bound
  // to may live in an entry that goes away before the view does.
  const auto attr = [](CCmdTarget* owner, LONG) -> ChrAttr* {
    return &static_cast<CAutRoChrInfo*>(owner)->pGetData()->Attr;
  };
  return brask::aut::HandOutOr503(brask::aut::TryNew<CAutRoChrAttr>(this, attr, 0));
}
