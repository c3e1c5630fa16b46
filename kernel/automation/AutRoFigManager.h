// The figure manager's automation object (the open drawings, loading into a
// figure object, the loaded converters) and the converter object (a
// converter's description, capabilities and parameters by name).
#pragma once

#include "automation/AutRoCollection.h"

class CRoConverter;
class CRoFigManager;

class CAutRoFigManager : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFigManager)
  DECLARE_DISPATCH_MAP()

 public:
  // Made by name: the process-wide figure manager, made when there is none.
  CAutRoFigManager();
  explicit CAutRoFigManager(CRoFigManager* pManager);
  ~CAutRoFigManager() override;

  CRoFigManager* pGetData() const { return m_pManager; }

  BSTR GetTypeName();
  LONG GetCount();
  LONG GetConverterCount();
  IDispatch* mGetAt(LONG nIndex);
  IDispatch* mGetAtConverter(LONG nIndex);
  BOOL mDoSave(const char* FigType, const char* Path, IDispatch* roFig);
  BOOL mDoLoad(const char* FigType, const char* Path, IDispatch* roFig);
  IDispatch* mGetConverter(const char* ConverterName);

 private:
  CRoFigManager* m_pManager = nullptr;
};

class CAutRoConverter : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoConverter)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoConverter() { EnableAutomation(); }
  explicit CAutRoConverter(CRoConverter* pConverter);
  ~CAutRoConverter() override;

  CRoConverter* pGetData() const { return m_pConverter; }

  BSTR GetTypeName();
  BSTR GetComment();
  BSTR GetExtType();
  LONG GetSupport();
  BSTR GetConverterName();
  VARIANT mGetProperty(const char* Name);
  BOOL mSetProperty(const char* Name, const VARIANT& Value);

 private:
  CRoConverter* m_pConverter = nullptr;
};
