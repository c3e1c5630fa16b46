#include "automation/AutRoFigManager.h"

#include "automation/AutRoFig.h"
#include "base/RoHostHooks.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"

using brask::aut::Arg;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;
using brask::aut::TextOrEmpty;
using brask::aut::TypeName;

namespace {

bool Empty(const char* s) { return s == nullptr || *s == '\0'; }

// The converter for the type, else for the path; null for the native format.
CRoConverter* FindConverter(CRoFigManager* manager, CRoFigManager::ConvMode mode, const char* type,
                            const char* path) {
  CRoConverter* conv = Empty(type) ? nullptr : manager->FindConverter(mode, type);
  if (conv == nullptr && !Empty(path)) conv = manager->FindConverter(mode, path);
  return conv;
}

}  // namespace

// CAutRoFigManager

IMPLEMENT_DYNCREATE(CAutRoFigManager, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoFigManager, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY_RO("ConverterCount", GetConverterCount, VT_I4)
  DISP_FUNCTION("GetAt", mGetAt, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("GetAtConverter", mGetAtConverter, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("DoSave", mDoSave, VT_BOOL, VTS(VT_BSTR, VT_BSTR, VT_DISPATCH))
  DISP_FUNCTION("DoLoad", mDoLoad, VT_BOOL, VTS(VT_BSTR, VT_BSTR, VT_DISPATCH))
  DISP_FUNCTION("GetConverter", mGetConverter, VT_DISPATCH, VTS(VT_BSTR))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoFigManager::CAutRoFigManager() : m_pManager(roGetFigManager()) { EnableAutomation(); }
CAutRoFigManager::CAutRoFigManager(CRoFigManager* pManager) : m_pManager(pManager) { EnableAutomation(); }
CAutRoFigManager::~CAutRoFigManager() { CAutRoCollection::Remove(this); }

BSTR CAutRoFigManager::GetTypeName() { return TypeName("AutRoFigManager"); }

LONG CAutRoFigManager::GetCount() { return m_pManager != nullptr ? m_pManager->GetCount() : 0; }

LONG CAutRoFigManager::GetConverterCount() {
  if (m_pManager == nullptr) return 0;
  CObArray list;
  m_pManager->GetConverter(list);
  return LONG(list.GetSize());
}

IDispatch* CAutRoFigManager::mGetAt(LONG nIndex) {
  if (m_pManager == nullptr) return nullptr;
  CRoFig* fig = nIndex < 0 ? m_pManager->GetActive() : nIndex < m_pManager->GetCount() ? m_pManager->GetAt(nIndex)
                                                                                         : nullptr;
  if (fig == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoFig>(fig, FALSE));
}

IDispatch* CAutRoFigManager::mGetAtConverter(LONG nIndex) {
  if (m_pManager == nullptr || nIndex < 0) return nullptr;
  CObArray list;
  m_pManager->GetConverter(list);
  if (nIndex >= list.GetSize()) return nullptr;
  auto* conv = static_cast<CRoConverter*>(list.GetAt(nIndex));
  if (conv == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoConverter>(conv));
}

BOOL CAutRoFigManager::mDoSave(const char* FigType, const char* Path, IDispatch* roFig) {
  CAutRoFig* target = Arg<CAutRoFig>(roFig);
  if (m_pManager == nullptr || target == nullptr) return FALSE;
  // Saving through automation writes nothing: the converter is looked up only.
  RoWaitCursor wait;
  (void)FindConverter(m_pManager, CRoFigManager::CONV_SAVE, FigType, Path);
  return FALSE;
}

BOOL CAutRoFigManager::mDoLoad(const char* FigType, const char* Path, IDispatch* roFig) {
  CAutRoFig* target = Arg<CAutRoFig>(roFig);
  CRoFig* fig = target != nullptr ? target->pGetData() : nullptr;
  if (m_pManager == nullptr || fig == nullptr || Empty(Path)) return FALSE;
  CRoConverter* conv = FindConverter(m_pManager, CRoFigManager::CONV_LOAD, FigType, Path);
  RoWaitCursor wait;
  return m_pManager->DoLoad(Path, fig, conv, nullptr) ? TRUE : FALSE;
}

IDispatch* CAutRoFigManager::mGetConverter(const char* ConverterName) {
  if (m_pManager == nullptr || Empty(ConverterName)) return nullptr;
  CRoConverter* conv = m_pManager->GetConverter(ConverterName);
  if (conv == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoConverter>(conv));
}

// CAutRoConverter

IMPLEMENT_DYNCREATE(CAutRoConverter, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoConverter, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Comment", GetComment, VT_BSTR)
  DISP_PROPERTY_RO("ExtType", GetExtType, VT_BSTR)
  DISP_PROPERTY_RO("Support", GetSupport, VT_I4)
  DISP_PROPERTY_RO("ConverterName", GetConverterName, VT_BSTR)
  DISP_FUNCTION("GetProperty", mGetProperty, VT_VARIANT, VTS(VT_BSTR))
  DISP_FUNCTION("SetProperty", mSetProperty, VT_BOOL, VTS(VT_BSTR, VT_VARIANT))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoConverter::CAutRoConverter(CRoConverter* pConverter) : m_pConverter(pConverter) { EnableAutomation(); }
CAutRoConverter::~CAutRoConverter() { CAutRoCollection::Remove(this); }

BSTR CAutRoConverter::GetTypeName() { return TypeName("AutRoConverter"); }
BSTR CAutRoConverter::GetComment() { return TextOrEmpty(m_pConverter != nullptr ? m_pConverter->GetComment() : ""); }
BSTR CAutRoConverter::GetExtType() { return TextOrEmpty(m_pConverter != nullptr ? m_pConverter->GetExtType() : ""); }

LONG CAutRoConverter::GetSupport() {
  if (m_pConverter == nullptr) return 0;
  LONG bits = 0;
  if (m_pConverter->IsLoadEnable(nullptr, 0)) bits |= 1;
  if (m_pConverter->IsSaveEnable(nullptr, 0)) bits |= 2;
  if (m_pConverter->IsPropertyEnable()) bits |= 4;
  return bits;
}

BSTR CAutRoConverter::GetConverterName() {
  return TextOrEmpty(m_pConverter != nullptr ? m_pConverter->GetClassStringA() : "");
}

VARIANT CAutRoConverter::mGetProperty(const char* Name) {
  VARIANT value;
  VariantInit(&value);
  if (m_pConverter == nullptr || Empty(Name)) return value;
  if (m_pConverter->GetProperty(Name, value) != 1) {
    VariantClear(&value);
    VariantInit(&value);
  }
  return value;
}

// The converter answers 0 when it stored the value and a negative code (no
// parameter table, unknown name, a type the parameter does not take) when not.
BOOL CAutRoConverter::mSetProperty(const char* Name, const VARIANT& Value) {
  if (m_pConverter == nullptr || Empty(Name)) return FALSE;
  return m_pConverter->SetProperty(Name, Value) >= 0 ? TRUE : FALSE;
}
