// The Qt side of the docking toolkit: the host gives a main window its dock
// manager; panes are QDockWidgets, tool bars QToolBars, both named after the
// bar; the tool box shows pages that collapse one by one.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "ui/uidock.h"

class QMainWindow;
class QDockWidget;
class QToolButton;
class QVBoxLayout;

// Gives the frame a dock manager over its main window; the manager ends with
// the window or with roDestroyDockManager. The frame's existing manager when it has one.
CRoDockManager* roCreateDockManager(CFrameWnd* pFrame, QMainWindow* pWindow);
void roDestroyDockManager(CFrameWnd* pFrame);

// A docking pane named lpszName around the body (which it takes over); null
// without a manager, an id already used or no body. Docked at the first side
// its docking style allows (left, right, top, bottom; the left for none) until
// it is docked elsewhere.
CRoControlBar* roCreateDockingBar(CRoDockManager* pManager, LPCSTR lpszName, LPCSTR lpszCaption, UINT nID,
                                  QWidget* pBody, DWORD dwDockingStyle, CSize sizeDefault, CSize sizeMin);
// A tool bar holding the body, docked at the first side its docking style
// allows (top, bottom, left, right; the top for none) until it is docked elsewhere.
CRoControlBar* roCreateToolBar(CRoDockManager* pManager, LPCSTR lpszName, LPCSTR lpszCaption, UINT nID, QWidget* pBody,
                               DWORD dwDockingStyle, CSize sizeDefault);
// The bar's body, its window (QDockWidget or QToolBar), null for a group.
QWidget* roControlBarBody(const CRoControlBar* pBar);
QWidget* roControlBarWidget(const CRoControlBar* pBar);
// The bar whose window holds the widget, or null.
CRoControlBar* roControlBarOf(const QWidget* pWidget);
// The image at the index of the strip; null outside it.
QImage roToolBarImage(const CRoToolBarImages* pImages, int nIndex);

// A column of pages, each under a header button that collapses and expands it.
class CRoToolBox : public QWidget {
 public:
  explicit CRoToolBox(QWidget* parent = nullptr);
  // Adds a page (taken over) with its caption (code page 932); its index.
  int AddPage(LPCSTR lpszCaption, QWidget* pPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  QWidget* GetPage(int nIndex) const;
  BOOL IsPageExpanded(int nIndex) const;
  void ExpandPage(int nIndex, BOOL bExpand);

  // Told when the user collapses or expands a page.
  std::function<void(int nIndex, BOOL bExpanded)> m_onToggled;

 private:
  struct Page {
    QToolButton* header;
    QWidget* body;
  };
  std::vector<Page> m_pages;
  QVBoxLayout* m_pLayout;
};
