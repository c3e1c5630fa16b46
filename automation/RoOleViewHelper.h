// The view helper the automation library exports for hosts with OLE
// container items: it keeps the view it serves and the item selected in it.
// The system's views hold no container items, so nothing selects one.
#pragma once

#include "ui/uiframe.h"

class CRoCntrItem;

class CRoOleViewHelper {
 public:
  explicit CRoOleViewHelper(CView* pView = nullptr) : m_pView(pView) {}
  CView* GetView() const { return m_pView; }
  // The view's document; null without a view.
  CDocument* GetDocument() const { return m_pView != nullptr ? m_pView->GetDocument() : nullptr; }
  CRoCntrItem* GetSelectedItem() const { return m_pSelection; }
  void SetSelectedItem(CRoCntrItem* pItem) { m_pSelection = pItem; }

 private:
  CView* m_pView;
  CRoCntrItem* m_pSelection = nullptr;
};
