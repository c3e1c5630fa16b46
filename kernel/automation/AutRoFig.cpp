#include "automation/AutRoFig.h"

#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>

#include "automation/AutRoAttr.h"
#include "automation/AutRoDimBase.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoExtraData.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoLayer.h"
#include "automation/AutRoStyle.h"
#include "automation/AutRoUserLog.h"
#include "automation/AutRoViewCtrl.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "view/RoMakeImage.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

using brask::aut::Arg;
using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;
using brask::aut::TextOrEmpty;
using brask::aut::TypeName;

namespace {

constexpr const char* kIdentTokenKind = "AutRoFigIdent";

// One identity token for each live drawing that was asked for one; tokens of
// drawings that are gone are released on the next request.
LONG IdentToken(CRoFig* pFig) {
  struct Entry {
    CAutFigRef ref;
    long token;
  };
  static std::map<CRoFig*, Entry> tokens;
  for (auto it = tokens.begin(); it != tokens.end();) {
    if (it->second.ref.Get() == nullptr) {
      brask::ReleaseToken(it->second.token);
      it = tokens.erase(it);
    } else {
      ++it;
    }
  }
  auto it = tokens.find(pFig);
  if (it != tokens.end()) return LONG(it->second.token);
  const long token = brask::RegisterToken(pFig, kIdentTokenKind);
  tokens.emplace(pFig, Entry{CAutFigRef(pFig), token});
  return LONG(token);
}

// A text field of a stored record, never read past its end.
CString Field(const char* field, size_t size) { return CString(field, int(strnlen(field, size))); }

}  // namespace

// CAutFigRef

// CAutRoFig

IMPLEMENT_DYNCREATE(CAutRoFig, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFig, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roFigInt", GetroFigInt, VT_DISPATCH)
  DISP_PROPERTY_RO("roDtbCtrl", GetroDtbCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roViewCtrl", GetroViewCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roLayerCtrl", GetroLayerCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roCharStyleCtrl", GetroCharStyleCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roLineStyleCtrl", GetroLineStyleCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roUserlogCtrl", GetroUserlogCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roFontStyleCtrl", GetroFontStyleCtrl, VT_DISPATCH)
  DISP_PROPERTY_RO("roExtraDataCtrl", GetroExtraDataCtrl, VT_DISPATCH)
  DISP_PROPERTY("Lock", GetLock, SetLock, VT_BOOL)
  DISP_PROPERTY("ReadOnly", GetReadOnly, SetReadOnly, VT_BOOL)
  DISP_PROPERTY("PathName", GetPathName, SetPathName, VT_BSTR)
  DISP_PROPERTY("Modified", GetModified, SetModified, VT_BOOL)
  DISP_METHOD("GetIdent", mGetIdent, VT_I4)
  DISP_FUNCTION("MakeImage", mMakeImage, VT_I4, VTS(VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BSTR))
  DISP_METHOD("GetModifiedCount", mGetModifiedCount, VT_I4)
  DISP_METHOD("UndoReset", mUndoReset, VT_BOOL)
  DISP_FUNCTION("UndoBegin", mUndoBegin, VT_BOOL, VTS(VT_BSTR))
  DISP_METHOD("UndoEnd", mUndoEnd, VT_BOOL)
  DISP_FUNCTION("DoUndo", mDoUndo, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetUndoCount", mGetUndoCount, VT_I4)
  DISP_METHOD("GetUndoPosition", mGetUndoPosition, VT_I4)
  DISP_FUNCTION("GetUndoLabel", mGetUndoLabel, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("Copy", mCopy, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFig::CAutRoFig() {
  EnableAutomation();
  m_pOwned = new CRoFig(-1);
  m_fig.Set(m_pOwned);
}

CAutRoFig::CAutRoFig(CRoFig* pFig, int bOwn) : m_fig(pFig), m_pOwned(bOwn ? pFig : nullptr) { EnableAutomation(); }

CAutRoFig::~CAutRoFig() {
  CAutRoCollection::Remove(this);
  delete m_pOwned;
}

void CAutRoFig::SetFig(CRoFig* pFig) {
  if (m_pOwned != nullptr && m_pOwned != pFig) delete m_pOwned;
  m_pOwned = nullptr;
  m_fig.Set(pFig);
}

CRoFig* CAutRoFig::pGetData() const { return m_pOwned != nullptr ? m_pOwned : m_fig.Get(); }

BSTR CAutRoFig::GetTypeName() { return TypeName("AutRoFig"); }

IDispatch* CAutRoFig::GetroFigInt() {
  CRoFig* fig = pGetData();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoFigInt>(fig->GetFigInt(), this));
}

IDispatch* CAutRoFig::GetroDtbCtrl() {
  CRoFig* fig = pGetData();
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoDtbCtrl>(fig->GetDtbCtrl(), this));
}
IDispatch* CAutRoFig::GetroViewCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoViewCtrl>(fig, this)) : nullptr;
}
IDispatch* CAutRoFig::GetroLayerCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoLayerCtrl>(fig->GetLayerCtrl(), TRUE)) : nullptr;
}
IDispatch* CAutRoFig::GetroCharStyleCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoCharStyleCtrl>(fig->GetCharStyleCtrl())) : nullptr;
}
IDispatch* CAutRoFig::GetroLineStyleCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoLineStyleCtrl>(fig->GetLineStyleCtrl())) : nullptr;
}
IDispatch* CAutRoFig::GetroUserlogCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoUserLogCtrl>(fig, this)) : nullptr;
}
IDispatch* CAutRoFig::GetroFontStyleCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoFontStyleCtrl>(fig->GetFontStyleCtrl())) : nullptr;
}
IDispatch* CAutRoFig::GetroExtraDataCtrl() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoExtraDataCtrl>(fig, this)) : nullptr;
}

BOOL CAutRoFig::GetLock() {
  CRoFig* fig = pGetData();
  return fig != nullptr && fig->IsLocked() ? TRUE : FALSE;
}
void CAutRoFig::SetLock(BOOL b) {
  if (CRoFig* fig = pGetData()) fig->SetLock(b ? 1 : 0);
}
BOOL CAutRoFig::GetReadOnly() {
  CRoFig* fig = pGetData();
  return fig != nullptr && fig->IsReadOnly() ? TRUE : FALSE;
}
void CAutRoFig::SetReadOnly(BOOL b) {
  if (CRoFig* fig = pGetData()) fig->SetReadOnly(b ? 1 : 0);
}
BSTR CAutRoFig::GetPathName() {
  CRoFig* fig = pGetData();
  return TextOrEmpty(fig != nullptr ? fig->GetPathName().GetString() : "");
}
void CAutRoFig::SetPathName(const char* lpszPath) {
  if (CRoFig* fig = pGetData()) fig->SetPathName(lpszPath);
}
BOOL CAutRoFig::GetModified() {
  CRoFig* fig = pGetData();
  return fig != nullptr && fig->IsModified() ? TRUE : FALSE;
}
void CAutRoFig::SetModified(BOOL b) {
  if (CRoFig* fig = pGetData()) fig->SetModifiedFlag(b ? 1 : 0);
}

LONG CAutRoFig::mGetIdent() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? IdentToken(fig) : 0;
}

LONG CAutRoFig::MakeImage(const char* strType, LONG xSize, LONG ySize, const char* strFileName,
                          const char* strOption) {
  CRoFig* fig = pGetData();
  if (fig == nullptr) return ROMAKEIMAGE_NO_FIG;
  return roMakeFigImage(fig, strType != nullptr ? strType : "", xSize, ySize, strFileName != nullptr ? strFileName : "",
                        strOption != nullptr ? strOption : "");
}

LONG CAutRoFig::mMakeImage(const char* strType, LONG xSize, LONG ySize, const char* strFileName,
                           const char* strOption) {
  return MakeImage(strType, xSize, ySize, strFileName, strOption);
}

LONG CAutRoFig::mGetModifiedCount() {
  CRoFig* fig = pGetData();
  return fig != nullptr ? LONG(fig->GetModifiedCount()) : -9;
}

namespace {
CRoUndoCtrl* Undo(CAutRoFig* w) {
  CRoFig* fig = w->pGetData();
  return fig != nullptr ? fig->GetUndoCtrl() : nullptr;
}
}  // namespace

BOOL CAutRoFig::mUndoReset() {
  CRoUndoCtrl* undo = Undo(this);
  if (undo == nullptr) return FALSE;
  undo->Reset();
  return TRUE;
}

BOOL CAutRoFig::mUndoBegin(const char* BlockName) {
  CRoUndoCtrl* undo = Undo(this);
  if (undo == nullptr || !undo->IsEnable()) return FALSE;
  undo->StartBlock(BlockName != nullptr ? BlockName : "");
  return TRUE;
}

BOOL CAutRoFig::mUndoEnd() {
  CRoUndoCtrl* undo = Undo(this);
  if (undo == nullptr || !undo->IsEnable()) return FALSE;
  undo->EndBlock(nullptr);
  return TRUE;
}

BOOL CAutRoFig::mDoUndo(LONG nPos) {
  CRoUndoCtrl* undo = Undo(this);
  if (undo == nullptr || nPos < 0 || nPos > undo->GetBlockCount()) return FALSE;
  int cur = undo->GetCurBlockIndex();
  if (cur < 0) return TRUE;
  const bool redo = cur <= nPos;
  while (cur >= 0 && cur <= undo->GetBlockCount() && cur != nPos) {
    if (redo) {
      undo->DoRedo(0);
      ++cur;
    } else {
      undo->DoUndo(0);
      --cur;
    }
  }
  return TRUE;
}

LONG CAutRoFig::mGetUndoCount() {
  CRoUndoCtrl* undo = Undo(this);
  return undo != nullptr ? undo->GetBlockCount() : 0;
}

LONG CAutRoFig::mGetUndoPosition() {
  CRoUndoCtrl* undo = Undo(this);
  return undo != nullptr ? undo->GetCurBlockIndex() : 0;
}

BSTR CAutRoFig::mGetUndoLabel(LONG nPos) {
  CRoUndoCtrl* undo = Undo(this);
  if (undo == nullptr || nPos < 0 || nPos >= undo->GetBlockCount()) return TextOrEmpty("");
  return TextOrEmpty(undo->GetLabel(nPos));
}

BOOL CAutRoFig::mCopy(IDispatch* roFig, LONG lCopyMap) {
  CRoFig* fig = pGetData();
  CAutRoFig* src = Arg<CAutRoFig>(roFig);
  CRoFig* from = src != nullptr ? src->pGetData() : nullptr;
  if (fig == nullptr || from == nullptr || lCopyMap == 0) return FALSE;
  fig->Copy(*from, unsigned(lCopyMap));
  return TRUE;
}

// CAutRoFigInt

IMPLEMENT_DYNCREATE(CAutRoFigInt, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFigInt, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("FigInfo", GetFigInfo, VT_DISPATCH)
  DISP_PROPERTY_RO("ColorInfo", GetColorInfo, VT_DISPATCH)
  DISP_PROPERTY("PenAndColor", GetPenAndColor, SetPenAndColor, VT_BOOL)
  DISP_PROPERTY("ErrorDistColumn", GetErrorDistColumn, SetErrorDistColumn, VT_I4)
  DISP_PROPERTY_RO("ErrorDist", GetErrorDist, VT_R8)
  DISP_PROPERTY("DrawOrder", GetDrawOrder, SetDrawOrder, VT_I4)
  DISP_PROPERTY("DrawMask", GetDrawMask, SetDrawMask, VT_I4)
  DISP_PROPERTY_RO("roElemMask", GetroElemMask, VT_DISPATCH)
  DISP_FUNCTION("GetAttr", mGetAttr, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("SetAttr", mSetAttr, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("Modify", mModify, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetGridInfo", mGetGridInfo, VT_DISPATCH)
  DISP_FUNCTION("SetGridInfo", mSetGridInfo, VT_BOOL, VTS(VT_DISPATCH, VT_BOOL))
  DISP_FUNCTION("ReplaceKeyword", mReplaceKeyword, VT_BSTR, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("SetElemMask", mSetElemMask, VT_EMPTY, VTS(VT_DISPATCH))
  DISP_PROPERTY_PARAM("TipSize", GetTipSize, SetTipSize, VT_R8, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFigInt::CAutRoFigInt(CRoFigInt* pFigInt, CCmdTarget* pOwner)
    : m_pFigInt(pFigInt), m_fig(pFigInt != nullptr ? pFigInt->GetFig() : nullptr), m_pOwner(pOwner) {
  EnableAutomation();
  if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
}

CAutRoFigInt::~CAutRoFigInt() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

CRoFigInt* CAutRoFigInt::pGetData() const {
  if (m_pFigInt == nullptr) return nullptr;
  CRoFig* fig = m_fig.Get();
  return fig != nullptr && fig->GetFigInt() == m_pFigInt ? m_pFigInt : nullptr;
}

BSTR CAutRoFigInt::GetTypeName() { return TypeName("AutRoFigInt"); }

IDispatch* CAutRoFigInt::GetFigInfo() {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return nullptr;
  FigInfo info{};
  fi->GetFigInfo(&info);
  return HandOutOr503(TryNew<CAutRoFigInfo>(info));
}

IDispatch* CAutRoFigInt::GetColorInfo() {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return nullptr;
  ColorInfo colors{};
  fi->GetSaveColorInfo(&colors);
  return HandOutOr503(TryNew<CAutRoColorInfo>(colors));
}

BOOL CAutRoFigInt::GetPenAndColor() {
  CRoFigInt* fi = pGetData();
  return fi != nullptr && (fi->GetStatus() & 0x1) != 0 ? TRUE : FALSE;
}

void CAutRoFigInt::SetPenAndColor(BOOL b) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return;
  fi->SetStatus(b ? (fi->GetStatus() | 0x1) : (fi->GetStatus() & ~DWORD(0x1)));
  fi->PenAndColorRelationUpdate();
}

LONG CAutRoFigInt::GetErrorDistColumn() {
  CRoFigInt* fi = pGetData();
  return fi != nullptr ? LONG(uint16_t(fi->GetErrorDistCol())) : 0;
}

void CAutRoFigInt::SetErrorDistColumn(LONG n) {
  if (CRoFigInt* fi = pGetData()) fi->SetErrorDistCol(int(n));
}

double CAutRoFigInt::GetErrorDist() {
  CRoFigInt* fi = pGetData();
  return fi != nullptr ? fi->GetErrorDist() : 0.0;
}

LONG CAutRoFigInt::GetDrawOrder() {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return 0;
  const DWORD s = fi->GetStatus();
  return (s & 0x2) != 0 ? 1 : (s & 0x4) != 0 ? 2 : 0;
}

void CAutRoFigInt::SetDrawOrder(LONG n) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return;
  DWORD s = fi->GetStatus() & ~DWORD(0x6);
  if (n == 1) s |= 0x2;
  if (n == 2) s |= 0x4;
  fi->SetStatus(s);
}

LONG CAutRoFigInt::GetDrawMask() {
  CRoFigInt* fi = pGetData();
  return fi != nullptr ? LONG(fi->GetDrawFlags()) : 0;
}

void CAutRoFigInt::SetDrawMask(LONG n) {
  if (CRoFigInt* fi = pGetData()) fi->SetDrawFlags(DWORD(n));
}

namespace {
// The display mask of the drawing behind a drawing-internals wrapper; null
// once the drawing is gone.
CRoElemMask* DisplayMaskOf(CCmdTarget* pOwner) {
  CRoFigInt* fi = static_cast<CAutRoFigInt*>(pOwner)->pGetData();
  return fi != nullptr ? fi->GetElemMask() : nullptr;
}
}  // namespace

// A view of the drawing's display mask: edits act on the drawing.
IDispatch* CAutRoFigInt::GetroElemMask() {
  if (pGetData() == nullptr) return nullptr;
  return brask::aut::HandOut(TryNew<CAutRoElemMask>(static_cast<CCmdTarget*>(this), &DisplayMaskOf));
}

IDispatch* CAutRoFigInt::mGetAttr(const char* TypeName) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr || TypeName == nullptr) return nullptr;
  CCmdTarget* made = nullptr;
  if (strcasecmp(TypeName, "AutRoLineAttr") == 0) {
    LinAttr a{};
    fi->GetAttr(&a);
    made = TryNew<CAutRoLineAttr>(a);
  } else if (strcasecmp(TypeName, "AutRoPntAttr") == 0) {
    PntAttr a{};
    fi->GetAttr(&a);
    made = TryNew<CAutRoPntAttr>(a);
  } else if (strcasecmp(TypeName, "AutRoChrInfo") == 0) {
    ChrInfo a{};
    fi->GetChrInfo(&a);
    made = TryNew<CAutRoChrInfo>(a);
  } else if (strcasecmp(TypeName, "AutRoChrAttr") == 0) {
    ChrInfo a{};
    fi->GetChrInfo(&a);
    made = TryNew<CAutRoChrAttr>(a.Attr);
  } else if (strcasecmp(TypeName, "AutRoFigInfo") == 0) {
    made = TryNew<CAutRoFigInfo>(static_cast<const CRoFigInt*>(fi));
  } else if (strcasecmp(TypeName, "AutRoColorInfo") == 0) {
    ColorInfo a{};
    fi->GetSaveColorInfo(&a);
    made = TryNew<CAutRoColorInfo>(a);
  } else if (strcasecmp(TypeName, "AutRoDimInfo") == 0) {
    DimInfo a{};
    CAutRoDimBase::LoadDimInfo(fi->GetFig(), &a);
    made = TryNew<CAutRoDimInfo>(a);
  } else if (strcasecmp(TypeName, "AutRoElemMask") == 0) {
    made = TryNew<CAutRoElemMask>(static_cast<const CRoElemMask&>(*fi->GetElemMask()));
  } else {
    return nullptr;
  }
  return HandOutOr503(made);
}

BOOL CAutRoFigInt::mSetAttr(IDispatch* dspAttr) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return FALSE;
  if (auto* w = Arg<CAutRoLineAttr>(dspAttr)) return fi->SetAttr(w->pGetData(), 0) ? TRUE : FALSE;
  if (auto* w = Arg<CAutRoPntAttr>(dspAttr)) return fi->SetAttr(w->pGetData()) ? TRUE : FALSE;
  if (auto* w = Arg<CAutRoChrInfo>(dspAttr)) return fi->SetChrInfo(w->pGetData(), 0) ? TRUE : FALSE;
  if (auto* w = Arg<CAutRoChrAttr>(dspAttr)) return fi->SetAttr(w->pGetData(), 0) ? TRUE : FALSE;
  if (auto* w = Arg<CAutRoFigInfo>(dspAttr)) {
    if (!fi->SetFigInfo(w->pGetData())) return FALSE;
    for (int i = 0; i < 8; ++i) fi->SetFigInfoString(CAutRoFigInfo::kTextKeys[i], w->GetText(i).GetString());
    fi->SetTemplateName(w->GetTemplate().GetString());
    CRoFig* fig = fi->GetFig();
    if (fig != nullptr && fig->GetDtbCtrl() != nullptr) fig->GetDtbCtrl()->ResetSegmap();
    return TRUE;
  }
  if (auto* w = Arg<CAutRoColorInfo>(dspAttr)) {
    if (!fi->SetSaveColorInfo(w->pGetData())) return FALSE;
    fi->SetColorInfo(w->pGetData());
    CRoFig* fig = fi->GetFig();
    if (fig != nullptr && fig->GetViewCtrl() != nullptr) {
      fig->GetViewCtrl()->Modify(-1);
      fig->GetViewCtrl()->Redraw(-2, 0, 1);
    }
    return TRUE;
  }
  if (auto* w = Arg<CAutRoDimInfo>(dspAttr)) return fi->SetDimInfo(w->pGetData()) ? TRUE : FALSE;
  if (auto* w = Arg<CAutRoElemMask>(dspAttr)) {
    // A view of a mask that is gone has nothing to give.
    if (w->IsGone()) return FALSE;
    const CRoElemMask copy = w->GetData();
    *fi->GetElemMask() = copy;
    return TRUE;
  }
  return FALSE;
}

BOOL CAutRoFigInt::mModify(LONG) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return FALSE;
  CRoFig* fig = fi->GetFig();
  if (fig != nullptr && fig->GetDtbCtrl() != nullptr) fig->GetDtbCtrl()->ResetSegmap();
  ColorInfo saved{};
  fi->GetSaveColorInfo(&saved);
  fi->SetColorInfo(&saved);
  if (fig != nullptr && fig->GetViewCtrl() != nullptr) {
    CRoViewCtrl* vc = fig->GetViewCtrl();
    vc->Modify(-1);
    for (int i = 0; i < vc->GetCount(); ++i)
      if (CRoView* view = vc->GetAt(i)) view->Redraw(0, 1);
  }
  return TRUE;
}

IDispatch* CAutRoFigInt::mGetGridInfo() {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return nullptr;
  tagDtGrid grid{};
  fi->GetGridInfo(&grid);
  return brask::aut::HandOut(TryNew<CAutRoGrid>(grid));
}

BOOL CAutRoFigInt::mSetGridInfo(IDispatch* dspGrid, BOOL bUndo) {
  CRoFigInt* fi = pGetData();
  CAutRoGrid* grid = Arg<CAutRoGrid>(dspGrid);
  if (fi == nullptr || grid == nullptr || grid->pGetData() == nullptr) return FALSE;
  if (bUndo) return fi->UpdateGridInfo(grid->pGetData()) ? TRUE : FALSE;
  fi->SetGridInfo(grid->pGetData());
  return TRUE;
}

BSTR CAutRoFigInt::mReplaceKeyword(const char* szReplace, LONG nMode) {
  CRoFigInt* fi = pGetData();
  if (fi == nullptr) return TextOrEmpty("");
  const char* source = szReplace != nullptr ? szReplace : "";
  CString result;
  if (CRoViewCtrl::ReplaceKeyword(source, &result, fi->GetFig(), int(nMode), 0.0) < 0) return TextOrEmpty(source);
  return TextOrEmpty(result.GetString());
}

// Only a wrapper bound to a mask gives it; a detached one changes nothing.
void CAutRoFigInt::mSetElemMask(IDispatch* dspMask) {
  CRoFigInt* fi = pGetData();
  CAutRoElemMask* w = Arg<CAutRoElemMask>(dspMask);
  CRoElemMask* bound = w != nullptr ? w->pGetData() : nullptr;
  if (fi == nullptr || bound == nullptr || bound == fi->GetElemMask()) return;
  *fi->GetElemMask() = *bound;
}

namespace {
CRoTipInfoCtrl* Tips(CRoFigInt* fi) {
  CRoFig* fig = fi != nullptr ? fi->GetFig() : nullptr;
  return fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
}
}  // namespace

double CAutRoFigInt::GetTipSize(LONG nIndex) {
  CRoTipInfoCtrl* tips = Tips(pGetData());
  if (tips == nullptr) return 0.0;
  if (nIndex == 0) {
    DSize size{};
    tips->GetTipSize(&size);
    return std::sqrt(size.cx * size.cx + (size.cy / 2) * (size.cy / 2));
  }
  return nIndex == 1 ? tips->GetTipSize() : 0.0;
}

void CAutRoFigInt::SetTipSize(LONG nIndex, double value) {
  CRoTipInfoCtrl* tips = Tips(pGetData());
  if (tips == nullptr) return;
  if (nIndex == 0) {
    DSize size{};
    tips->GetTipSize(&size);
    const double now = std::sqrt(size.cx * size.cx + (size.cy / 2) * (size.cy / 2));
    if (now <= 0.0 || !std::isfinite(value)) return;  // no shape to scale
    const double f = value / now;
    size.cx = double(float(size.cx * f));
    size.cy = double(float(size.cy * f));
    tips->SetTipSize(&size, 1);
  } else if (nIndex == 1) {
    tips->SetTipSize(value, 1);
  }
}

// CAutRoFigInfo

const char* const CAutRoFigInfo::kTextKeys[8] = {"Name",    "Number",  "Designer", "Note[1]",
                                                 "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};

IMPLEMENT_DYNCREATE(CAutRoFigInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFigInfo, CCmdTarget)
  DISP_PROPERTY_RO("Area", GetArea, VT_DISPATCH)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("ScaleNumerator", GetScaleNumerator, SetScaleNumerator, VT_I4)
  DISP_PROPERTY("ScaleDenominator", GetScaleDenominator, SetScaleDenominator, VT_I4)
  DISP_PROPERTY("Unit", GetUnit, SetUnit, VT_R8)
  DISP_PROPERTY("TemplateName", GetTemplateName, SetTemplateName, VT_BSTR)
  DISP_PROPERTY("FigrName", GetFigrName, SetFigrName, VT_BSTR)
  DISP_PROPERTY_RO("OrgPoint", GetOrgPoint, VT_DISPATCH)
  DISP_PROPERTY("FigrNumber", GetFigrNumber, SetFigrNumber, VT_BSTR)
  DISP_PROPERTY("Designer", GetDesigner, SetDesigner, VT_BSTR)
  DISP_PROPERTY_PARAM("Note", GetNote, SetNote, VT_BSTR, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFigInfo::CAutRoFigInfo() { EnableAutomation(); }

CAutRoFigInfo::CAutRoFigInfo(const FigInfo& info) : m_info(info) {
  EnableAutomation();
  m_texts[0] = Field(info.name, sizeof info.name);
  m_texts[1] = Field(info.number, sizeof info.number);
  m_texts[2] = Field(info.designer, sizeof info.designer);
  for (int i = 0; i < 5; ++i) m_texts[3 + i] = Field(info.note[i], sizeof info.note[i]);
  m_template = Field(info.templateName, sizeof info.templateName);
}

CAutRoFigInfo::CAutRoFigInfo(const CRoFigInt* pFigInt) {
  EnableAutomation();
  if (pFigInt == nullptr) return;
  pFigInt->GetFigInfo(&m_info);
  for (int i = 0; i < 8; ++i) {
    const char* text = pFigInt->GetFigInfoString(kTextKeys[i]);
    m_texts[i] = text != nullptr ? text : "";
  }
  m_template = Field(m_info.templateName, sizeof m_info.templateName);
}

CAutRoFigInfo::~CAutRoFigInfo() { CAutRoCollection::Remove(this); }

BSTR CAutRoFigInfo::GetTypeName() { return TypeName("AutRoFigInfo"); }
IDispatch* CAutRoFigInfo::GetArea() { return HandOut(TryNew<CAutRoDRect>(&m_info.area, this)); }
IDispatch* CAutRoFigInfo::GetOrgPoint() { return HandOut(TryNew<CAutRoDtPoint>(&m_info.origin, this)); }
LONG CAutRoFigInfo::GetScaleNumerator() { return m_info.scaleNumerator; }
void CAutRoFigInfo::SetScaleNumerator(LONG n) {
  m_info.scaleNumerator = n;
  if (m_info.scaleDenominator >= 1) m_info.scale = double(m_info.scaleNumerator) / double(m_info.scaleDenominator);
}
LONG CAutRoFigInfo::GetScaleDenominator() { return m_info.scaleDenominator; }
void CAutRoFigInfo::SetScaleDenominator(LONG n) {
  m_info.scaleDenominator = n;
  if (n >= 1) m_info.scale = double(m_info.scaleNumerator) / double(n);
}
double CAutRoFigInfo::GetUnit() { return m_info.unit; }
void CAutRoFigInfo::SetUnit(double d) { m_info.unit = d; }
BSTR CAutRoFigInfo::GetTemplateName() { return TextOrEmpty(m_template.GetString()); }
void CAutRoFigInfo::SetTemplateName(const char* s) { m_template = s != nullptr ? s : ""; }
BSTR CAutRoFigInfo::GetFigrName() { return TextOrEmpty(m_texts[0].GetString()); }
void CAutRoFigInfo::SetFigrName(const char* s) { m_texts[0] = s != nullptr ? s : ""; }
BSTR CAutRoFigInfo::GetFigrNumber() { return TextOrEmpty(m_texts[1].GetString()); }
void CAutRoFigInfo::SetFigrNumber(const char* s) { m_texts[1] = s != nullptr ? s : ""; }
BSTR CAutRoFigInfo::GetDesigner() { return TextOrEmpty(m_texts[2].GetString()); }
void CAutRoFigInfo::SetDesigner(const char* s) { m_texts[2] = s != nullptr ? s : ""; }
BSTR CAutRoFigInfo::GetNote(LONG nIndex) {
  return TextOrEmpty(nIndex >= 0 && nIndex < 5 ? m_texts[3 + nIndex].GetString() : "");
}
void CAutRoFigInfo::SetNote(LONG nIndex, const char* s) {
  if (nIndex >= 0 && nIndex < 5) m_texts[3 + nIndex] = s != nullptr ? s : "";
}

// CAutRoColorInfo

IMPLEMENT_DYNCREATE(CAutRoColorInfo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoColorInfo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_PARAM("Palette", GetPalette, SetPalette, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("PenIndex", GetPenIndex, SetPenIndex, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("PenWidth", GetPenWidth, SetPenWidth, VT_R8, VTS(VT_I4))
  DISP_PROPERTY_PARAM("SysPenIndex", GetSysPenIndex, SetSysPenIndex, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM("SysPenWidth", GetSysPenWidth, SetSysPenWidth, VT_R8, VTS(VT_I4))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

namespace {
bool IsPen(LONG n) { return n >= 0 && n < 16; }
}  // namespace

BSTR CAutRoColorInfo::GetTypeName() { return TypeName("AutRoColorInfo"); }
// The memory exception reaches the client through the dispatch layer.
IDispatch* CAutRoColorInfo::mDuplicate() { return HandOut(new CAutRoColorInfo(m_bind.Data())); }
LONG CAutRoColorInfo::GetPalette(LONG nIndex) {
  return nIndex >= 0 && nIndex < 256 ? LONG(m_bind.Data().palette[nIndex]) : 0;
}
void CAutRoColorInfo::SetPalette(LONG nIndex, LONG color) {
  if (nIndex >= 0 && nIndex < 256) m_bind.Data().palette[nIndex] = COLORREF(color);
}
LONG CAutRoColorInfo::GetPenIndex(LONG nPen) { return IsPen(nPen) ? LONG(m_bind.Data().pen[nPen].color) : -1; }
void CAutRoColorInfo::SetPenIndex(LONG nPen, LONG index) {
  if (IsPen(nPen) && index >= 0 && index < 256) m_bind.Data().pen[nPen].color = uint16_t(index);
}
double CAutRoColorInfo::GetPenWidth(LONG nPen) { return IsPen(nPen) ? double(m_bind.Data().pen[nPen].width) : 0.0; }
void CAutRoColorInfo::SetPenWidth(LONG nPen, double width) {
  if (IsPen(nPen)) m_bind.Data().pen[nPen].width = float(width);
}
LONG CAutRoColorInfo::GetSysPenIndex(LONG nPen) {
  return IsPen(nPen) ? LONG(m_bind.Data().systemPen[nPen].color) : -1;
}
void CAutRoColorInfo::SetSysPenIndex(LONG nPen, LONG index) {
  if (IsPen(nPen) && index >= 0 && index < 256) m_bind.Data().systemPen[nPen].color = uint16_t(index);
}
double CAutRoColorInfo::GetSysPenWidth(LONG nPen) {
  return IsPen(nPen) ? double(m_bind.Data().systemPen[nPen].width) : 0.0;
}
void CAutRoColorInfo::SetSysPenWidth(LONG nPen, double width) {
  if (IsPen(nPen)) m_bind.Data().systemPen[nPen].width = float(width);
}
