// CRoSymbolCtrl: writes and reads symbols, named groups of records that a
// drawing keeps once and places many times. Symbols are placed-part
// definitions of the definition store, or nodes written straight into any
// store and named "BaseModule::" "Symbol::" and the symbol's name.
#pragma once

#include "afx/afxstr.h"
#include "entities/RoArrangeCtrl.h"

class CRoSymbolCtrl : public CRoArrangeCtrl {
  DECLARE_DYNCREATE(CRoSymbolCtrl)

 public:
  CRoSymbolCtrl() = default;
  explicit CRoSymbolCtrl(CRoFig* pFig) : CRoArrangeCtrl(pFig) {}
  CRoSymbolCtrl(const CRoSymbolCtrl& other) : CRoArrangeCtrl(other) {}
  ~CRoSymbolCtrl() override = default;
  // Takes the other object's figure and store.
  CRoSymbolCtrl& operator=(const CRoSymbolCtrl& other) {
    CRoDtbObject::operator=(other);
    return *this;
  }

  // A placed-part definition from a store of the figure; its address.
  DWORD AddSymbol(CRoFig* pFig, int nDtbNo, const char* lpszName, unsigned long dwFlags, const _ArrangeExAttr* pExAttr);
  // Writes a symbol node into the store and opens it; its address, 0 on
  // failure. With a placement it is a placed part or definition.
  DWORD WriteSymbolBegin(int nDtbNo, int nLayNo, const char* lpszName, unsigned long dwFlags,
                         const _ArrangeExAttr* pExAttr);
  DWORD WriteSymbolBegin(int nDtbNo, int nLayNo, const char* lpszName, unsigned long dwFlags,
                         const _ArrangeExAttr2* pExAttr2);
  // 1 when the innermost open node of the store is a symbol node whose
  // symbol name begins with the name (any symbol for a null name).
  int IsSymbolBegin(int nDtbNo, const char* lpszName) const;
  // Closes the open symbol node; 1 (also for a store that does not exist),
  // 0 when no symbol node is open.
  int WriteSymbolEnd(int nDtbNo);
  // Writes an attribute string into the open symbol node as the placed-part
  // table does; 0 when no symbol node is open.
  int WriteSymbolAttrString(int nDtbNo, int nIndex, const char* lpszText);
  int ReadSymbolAttrString(DWORD dwDefinition, int nIndex, CString* pText) const;
  // The record's own attribute string, else that of the definition a placed
  // part links to; 1 when found.
  int ReadSymbolAttrString(int nDtbNo, DWORD dwAddress, int nIndex, CString* pText) const;
};
