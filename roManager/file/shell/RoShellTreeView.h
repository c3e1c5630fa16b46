// The left pane of the shell browser: a tab control with the folder tree and
// the search tab, a thin button bar that shows or hides the preview pane, and
// the preview pane with the thumbnail of the file chosen in the list.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "afx/afxstr.h"
#include "file/shell/RoShellTreeCtrl.h"
#include "ui/uiframe.h"
#include "win/wintypes.h"

class CRoShellSearchTab;
class QPainter;
class QTabWidget;

// A pane's window that hands its size changes, and its painting when asked,
// to its owner.
class CRoShellPaneWidget : public QWidget {
 public:
  CRoShellPaneWidget(const char* name, QWidget* parent, std::function<void(int, int)> onSize,
                     std::function<void(QPainter*)> onPaint = {});

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(int, int)> m_onSize;
  std::function<void(QPainter*)> m_onPaint;
};

// The bar's button: an arrow pointing down while the pane is shown, up while hidden.
class CShellTreePreviewButton : public QAbstractButton {
 public:
  explicit CShellTreePreviewButton(QWidget* parent);
  int m_bExpanded = 1;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CRoShellTreeView : public CView {
  DECLARE_DYNCREATE(CRoShellTreeView)

 public:
  enum : UINT { IDC_SHELL_TAB = 11000, IDC_PREVIEW_BUTTON = 11001 };

  CRoShellTreeView();
  ~CRoShellTreeView() override;

  // Makes the view's window with its children under the parent.
  BOOL Create(QWidget* parent);
  QWidget* GetWidget() const { return m_pWidget; }

  // Selects tab 0 (tree) or 1 (search) as a click would, without handing
  // the folder to the search tab.
  void SelectTab(int index);
  void SetPreviewName(const char* lpszName);
  void SetPreviewFolder(const char* lpszFolder);
  // Takes ownership of the image (null: the empty frame).
  void SetPreviewBitmap(HBITMAP hBitmap);
  void ShowPreview(int bShow);

  // The places of the tab control, the button bar and the preview area in a
  // client area of the given size.
  struct Layout {
    RECT rcTab;
    RECT rcButton;
    RECT rcPreview;
  };
  Layout ComputeLayout(int cx, int cy) const;
  void OnSize(int cx, int cy);
  // The tab control's change from the tab left (m_nCurTab) to the new one.
  void OnTabChange(int index);
  // Paints the area below the button bar.
  void OnDraw(QPainter* painter);

  CRoShellTreeCtrl m_wndTree;
  QTabWidget* m_wndTab = nullptr;
  CShellTreePreviewButton* m_btnPreview = nullptr;
  int m_nButtonHeight = 10;
  RECT m_rcButton{};
  // Tab 1's page: the browser's window puts its search tab
  // (CRoShellSearchTab, set up with the browser's settings) on it.
  QWidget* m_pSearchTab = nullptr;
  // The search tab on that page (not owned), handed the tree's folder when
  // the user moves from the tree to the search tab; the last folder handed.
  CRoShellSearchTab* m_pSearch = nullptr;
  CString m_strSearchPlace;
  int m_nCurTab = 0;
  CString m_strPreviewFolder;
  CString m_strPreviewName;
  int m_bPreview = 1;
  SIZE m_sizePreview{173, 127};
  int m_nPreviewMargin = 2;
  HBITMAP m_hPreviewBitmap = nullptr;

 private:
  void InvalidatePreview();
  QPointer<QWidget> m_pWidget;
};
