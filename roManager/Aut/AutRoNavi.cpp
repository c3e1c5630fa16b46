#include "AutRoNavi.h"

#include <cstring>

#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "win/codepage.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::NewDetached;
using brask::aut::TryNew;

namespace brask::aut {

int NaviOperationWord(LONG nTarget) {
  const DWORD t = DWORD(nTarget);
  DWORD word = t & 0x7;
  if ((t & 0x11) == 0x11) word |= 0x101;
  if ((t & 0x9) == 0x9) word |= 0x201;
  if (t & 0x20) word |= 0x400;
  return int(word);
}

bool IsRunningCommand(const CRoCommand* pCommand) {
  if (pCommand == nullptr) return false;
  CRoCommandManager* m = roGetCommandManager();
  POSITION pos = BEFORE_START_POSITION;
  while (pos != nullptr) {
    for (CRoCommand* c = m->GetRunningCommand(pos); c != nullptr; c = c->GetCommandServer())
      if (c == pCommand) return true;
  }
  return false;
}

}  // namespace brask::aut

// CAutRoPointKey

IMPLEMENT_DYNCREATE(CAutRoPointKey, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPointKey, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("bRefElem", GetbRefElem, SetbRefElem, VT_BOOL)
  DISP_PROPERTY("SchMode", GetSchMode, SetSchMode, VT_I4)
  DISP_PROPERTY("Option", GetOption, SetOption, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoPointKey::GetTypeName() { return brask::aut::TypeName("AutRoPointKey"); }
IDispatch* CAutRoPointKey::mDuplicate() { return NewDetached<CAutRoPointKey>(m_bind.Data()); }
BOOL CAutRoPointKey::GetbRefElem() { return m_bind.Data().bRefElem; }
void CAutRoPointKey::SetbRefElem(BOOL v) { m_bind.Data().bRefElem = v; }
LONG CAutRoPointKey::GetSchMode() { return m_bind.Data().SchMode; }
void CAutRoPointKey::SetSchMode(LONG v) { m_bind.Data().SchMode = v; }
LONG CAutRoPointKey::GetOption() { return m_bind.Data().Option; }
void CAutRoPointKey::SetOption(LONG v) { m_bind.Data().Option = v; }

// CAutRoPointMode

namespace {

constexpr LONG kKeyCount = 8;

// Key nKey of the point mode that the owner works on.
PointKey* KeyOfMode(CCmdTarget* pOwner, LONG nKey) {
  return &static_cast<CAutRoPointMode*>(pOwner)->pGetData()->Key[nKey];
}

// The local point mode of the navigation that the owner wraps; null while it
// has none or the command has ended.
PointMode* LocalModeOf(CCmdTarget* pOwner, LONG) {
  CRoNavi* pNavi = static_cast<CAutRoNavi*>(pOwner)->pGetData();
  return pNavi != nullptr ? pNavi->rGetPointModeLocal() : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAutRoPointMode, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoPointMode, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_FUNCTION("SetPointKey", mSetPointKey, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("GetPointKey", mGetPointKey, VT_DISPATCH, VTS(VT_I4))
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoPointMode::GetTypeName() { return brask::aut::TypeName("AutRoPointMode"); }
IDispatch* CAutRoPointMode::mDuplicate() { return NewDetached<CAutRoPointMode>(m_bind.Data()); }

// A name filling all 16 bytes has no terminating zero: it reads as those 16 bytes.
BSTR CAutRoPointMode::GetName() {
  const PointMode& m = m_bind.Data();
  const std::string name(m.Name, strnlen(m.Name, sizeof m.Name));
  return brask::aut::TypeName(name.c_str());
}

// At most 16 bytes are kept, never half of a double-byte character.
void CAutRoPointMode::SetName(const char* pszName) {
  PointMode& m = m_bind.Data();
  std::memset(m.Name, 0, sizeof m.Name);
  if (pszName == nullptr) return;
  const size_t n = strlen(pszName);
  size_t keep = 0;
  while (keep < n && keep < sizeof m.Name) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(pszName[keep])) && keep + 1 < n ? 2 : 1;
    if (keep + step > sizeof m.Name) break;
    keep += step;
  }
  std::memcpy(m.Name, pszName, keep);
}

BOOL CAutRoPointMode::mSetPointKey(LONG nIndex, IDispatch* dspPointKey) {
  if (nIndex < 0 || nIndex >= kKeyCount) return FALSE;
  CAutRoPointKey* pKey = brask::aut::Arg<CAutRoPointKey>(dspPointKey);
  if (pKey == nullptr) return FALSE;
  m_bind.Data().Key[nIndex] = *pKey->pGetData();
  return TRUE;
}

// The key reads and writes key nIndex of this point mode, which it keeps alive.
IDispatch* CAutRoPointMode::mGetPointKey(LONG nIndex) {
  if (nIndex < 0 || nIndex >= kKeyCount) return nullptr;
  CAutRoPointKey* pKey = TryNew<CAutRoPointKey>(this, &KeyOfMode, nIndex);
  if (pKey == nullptr) brask::aut::Throw503();
  return pKey->GetIDispatch(FALSE);
}

// CAutRoNavi

IMPLEMENT_DYNCREATE(CAutRoNavi, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoNavi, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roElemMask", GetroElemMask, VT_DISPATCH)
  DISP_FUNCTION("SetTarget", mSetTarget, VT_EMPTY, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("SetElemMask", mSetElemMask, VT_EMPTY, VTS(VT_DISPATCH))
  DISP_METHOD("GetSchPoint", mGetSchPoint, VT_DISPATCH)
  DISP_FUNCTION("GetPoint", mGetPoint, VT_DISPATCH, VTS(VT_I4, VT_I4))
  DISP_METHOD("GetLocalPointMode", mGetLocalPointMode, VT_DISPATCH)
  DISP_FUNCTION("SetLocalPointMode", mSetLocalPointMode, VT_BOOL, VTS(VT_DISPATCH))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoNavi::CAutRoNavi(CRoNavi* pNavi, CCadCommand* pCommand) : m_pNavi(pNavi), m_pCommand(pCommand) {
  EnableAutomation();
}

CAutRoNavi::~CAutRoNavi() { CAutRoCollection::Remove(this); }

CCadCommand* CAutRoNavi::GetCommand() const {
  return brask::aut::IsRunningCommand(m_pCommand) ? m_pCommand : nullptr;
}

// A navigation of a command counts while the command runs and still has it.
CRoNavi* CAutRoNavi::pGetData() const {
  if (m_pNavi == nullptr || m_pCommand == nullptr) return m_pNavi;
  CCadCommand* pCommand = GetCommand();
  if (pCommand == nullptr) return nullptr;
  return pCommand->GetOwnNavi() == m_pNavi || pCommand->GetNavi() == m_pNavi ? m_pNavi : nullptr;
}

BSTR CAutRoNavi::GetTypeName() { return brask::aut::TypeName("AutRoNavi"); }

IDispatch* CAutRoNavi::GetroElemMask() {
  CRoNavi* pNavi = pGetData();
  if (pNavi == nullptr) return nullptr;
  // Looked up through this object on every use: once the command has ended
  // the mask object answers neutrally.
  return HandOutOr503(TryNew<CAutRoElemMask>(this, [](CCmdTarget* pOwner) -> CRoElemMask* {
    CRoNavi* navi = static_cast<CAutRoNavi*>(pOwner)->pGetData();
    return navi != nullptr ? &navi->rGetElemMask() : nullptr;
  }));
}

void CAutRoNavi::mSetTarget(LONG Target, LONG ProcType, LONG SchLevel) {
  CRoNavi* pNavi = pGetData();
  if (pNavi == nullptr) return;
  if (m_pCommand == nullptr) {
    pNavi->SetTarget(static_cast<unsigned short>(Target & 0xFFFF), static_cast<unsigned long>(ProcType),
                     static_cast<unsigned long>(SchLevel));
    return;
  }
  m_pCommand->SetOperation(brask::aut::NaviOperationWord(Target), ProcType, SchLevel);
  if ((Target & 0x2) == 0 && Target < 0) pNavi->ElemMaskEnable(1);
}

void CAutRoNavi::mSetElemMask(IDispatch* dspElemMask) {
  CRoNavi* pNavi = pGetData();
  CAutRoElemMask* pMask = brask::aut::Arg<CAutRoElemMask>(dspElemMask);
  if (pNavi == nullptr || pMask == nullptr) return;
  pNavi->SetElemMask(pMask->GetData());
}

IDispatch* CAutRoNavi::mGetSchPoint() {
  CRoNavi* pNavi = pGetData();
  if (pNavi == nullptr) return nullptr;
  SchPoint point{};
  pNavi->GetSchPoint(&point);
  return HandOutOr503(TryNew<CAutRoSchPoint>(point));
}

IDispatch* CAutRoNavi::mGetPoint(LONG nMode, LONG nLayerNo) {
  static constexpr int kTypeOfMode[] = {CRoInputCoord::POINT_CURSOR, CRoInputCoord::POINT_INPUT,
                                        CRoInputCoord::POINT_FIXED};
  CCadCommand* pCommand = m_pCommand != nullptr ? GetCommand() : nullptr;
  if (pCommand == nullptr || nMode < 0 || nMode > 2) return nullptr;
  CRoInputCoord* pCoord = pCommand->GetInputCoord();
  if (pCoord == nullptr || pCommand->GetFig(nullptr) == nullptr) return nullptr;
  DPoint pt{0, 0};
  if (!pCoord->GetPoint(kTypeOfMode[nMode], &pt, nLayerNo, -2)) return nullptr;
  return HandOutOr503(TryNew<CAutRoDtPoint>(pt));
}

// The point mode is looked up in the navigation on every access, so it keeps
// working on its copy once the navigation drops its local mode or ends.
IDispatch* CAutRoNavi::mGetLocalPointMode() {
  CRoNavi* pNavi = pGetData();
  if (pNavi == nullptr || pNavi->rGetPointModeLocal() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoPointMode>(this, &LocalModeOf, 0));
}

BOOL CAutRoNavi::mSetLocalPointMode(IDispatch* dspPointMode) {
  CRoNavi* pNavi = pGetData();
  if (pNavi == nullptr) return FALSE;
  CAutRoPointMode* pMode = brask::aut::Arg<CAutRoPointMode>(dspPointMode);
  if (pMode == nullptr) {
    pNavi->UnusePointModeLocal();
    return TRUE;
  }
  // The mode may be the navigation's own local one: copy it before it is replaced.
  const PointMode copy = *pMode->pGetData();
  pNavi->UsePointModeLocal(&copy);
  return TRUE;
}
