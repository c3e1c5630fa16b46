// The partial-drawing tab bar: a thin bar docked at the top of each drawing
// window, one tab for the standard store and one for each partial drawing.
// Each tab remembers the view area last shown for its store.
#pragma once

#include <QWidget>

#include <vector>

#include "base/roDValue.h"

class QTabBar;
class CFrameWnd;
class CRoFig;
class CRoView;

class CChildFrameBar : public QWidget {
 public:
  struct _TabInfo {
    int nDtbNo = -1;
    DRect area{0, 0, 0, 0};
    DRect area2{0, 0, 0, 0};
  };
  enum { BAR_ID = 4096, TAB_ID = 100, ID_CLOSE_TAB = 1010, ID_CLOSE_ALL = 1002, ID_HIDE_BAR = 1001 };

  CChildFrameBar(CFrameWnd* pFrame, QWidget* parent);
  ~CChildFrameBar() override;

  // Docks a bar at the top of the drawing window's frame; null when the
  // frame has no window.
  static CChildFrameBar* Create(CFrameWnd* pFrame, bool bVisible);
  // The bar of a frame, or null.
  static CChildFrameBar* Find(CFrameWnd* pFrame);
  static const std::vector<CChildFrameBar*>& All();

  // Fills the bar for the drawing (a copy source of the same drawing gives its tabs).
  void SetFig(CRoFig* pFig);
  CRoFig* GetFig() const { return m_pFig; }
  CFrameWnd* GetFrame() const { return m_pFrame; }
  // Selects the store's tab (made when missing); 1 when it has one.
  int SelectStore(int nDtbNo, int bSelect);
  // Adds a missing tab; 1 when the store has one.
  int AddTab(int nDtbNo);
  int FindTab(int nDtbNo) const;
  void DeleteTab(int nDtbNo);
  int GetCurrentStore() const { return m_nCurrentStore; }
  QTabBar* GetTabWnd() const { return m_pTabWnd; }
  // Throws the invalid-argument exception outside the records.
  const _TabInfo& GetTabInfo(int nDtbNo) const;
  // The context menu's commands.
  void OnCommand(int nID, int nTab);
  // The ids of the context menu offered for a tab; empty for none.
  std::vector<int> MenuFor(int nTab) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnCurrentChanged(int nIndex);
  // Makes the store's record and appends its tab; the tab index or -1.
  int AppendStore(int nDtbNo, bool bAddTab);
  CRoView* View() const;
  int StoreOfTab(int nTab) const;

  std::vector<_TabInfo> m_aTabInfo;
  QTabBar* m_pTabWnd = nullptr;
  CChildFrameBar* m_pCopySource = nullptr;
  int m_nCurrentStore = -1;
  int m_bInserting = 0;
  int m_bClosing = 0;
  int m_nWidth = 200, m_nHeight = 24;
  CRoFig* m_pFig = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};
