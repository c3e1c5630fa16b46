// CCadLayerEdit: reviews and changes the active drawing's layers and layer
// filters in one modal, resizable sheet with a layer page and a filter page
// over a working copy of the drawing's layer table. OK writes what changed as
// one undo step; Cancel leaves the drawing as it was.
// CRoPropertySheet: the resizable sheet that shows the pages.
#pragma once

#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "command/RoCadCommand.h"

class CRoFig;
class CRoLayerCtrl;
class CRoLayerSheetPage;
class CPropLayer;
class CPropFilter;
class QWidget;

class CRoPropertySheet {
 public:
  explicit CRoPropertySheet(const char* caption) : m_strCaption(caption) {}
  void AddPage(CRoLayerSheetPage* pPage, const char* title);
  // Where "SheetRect" is kept; empty: nothing is restored or saved.
  void SetRegistryPath(const CString& path) { m_strRegistry = path; }
  // IDOK or IDCANCEL (also at once without a running QApplication).
  int DoModal();

  // OK asked while a page shows its list sorted: Yes keeps the sorted order,
  // No returns the sorted pages to their unsorted order, Cancel keeps the
  // sheet open (0).
  int ConfirmSortedOK();
  // Which pages were made (their OK handlers run).
  bool IsPageCreated(int index) const;

  CRect m_rcInitial, m_rcLast;

 private:
  struct Page {
    CRoLayerSheetPage* page;
    CString title;
    bool created;
    QWidget* widget;  // made with the page
  };
  CString m_strCaption;
  CString m_strRegistry;
  std::vector<Page> m_pages;
  friend struct CRoPropertySheetWindow;
};

class CCadLayerEdit : public CCadCommand {
  DECLARE_DYNCREATE(CCadLayerEdit)

 public:
  // Runs the sheet and ends (0).
  int OnRun() override;

  // After the sheet's OK (the pages that were made have readied their part):
  // the working table's layers written into the drawing, its filters too when
  // the filter page applied them or a layer dialog changed memberships, the
  // table recounted, the views redrawn, the applications told, the drawing
  // marked.
  static void FinishOK(CRoFig* pFig, const CRoLayerCtrl& work, const CPropLayer& layers, int bFiltersApplied);
};
