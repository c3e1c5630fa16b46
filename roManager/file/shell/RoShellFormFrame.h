// The shell browser's form frame: a two-column splitter with the folder tree
// view on the left and the file-list frame on the right, over a status bar of
// four panes. The browser keeps the column widths in its window record and
// hands them back through SetColumnInfo and RecalcLayout.
#pragma once

#include <QPointer>
#include <vector>

#include "afx/afxstr.h"
#include "ui/uiframe.h"
#include "win/wintypes.h"

class CRoShellListFrame;
class CRoShellTreeView;
class QLabel;
class QPainter;
class QRect;
class QSplitter;
class QStatusBar;
class QWidget;

class CRoShellSplitterWnd : public CWnd {
  DECLARE_DYNCREATE(CRoShellSplitterWnd)

 public:
  static constexpr int COLUMNS = 2;
  // Bars and gaps 5 pixels, a one-pixel border inside the client area.
  int m_cxSplitter = 5, m_cySplitter = 5;
  int m_cxSplitterGap = 5, m_cySplitterGap = 5;
  int m_cxBorderShare = 0, m_cyBorderShare = 0;
  int m_cxBorder = 1, m_cyBorder = 1;

  CRoShellSplitterWnd() = default;
  ~CRoShellSplitterWnd() override;

  // One row of two columns in the parent.
  BOOL CreateStatic(QWidget* parent);
  // Makes the pane of the column from a run-time class (the tree view or the
  // list frame) with its first width.
  BOOL CreateView(int col, CRuntimeClass* pClass, SIZE size);
  CWnd* GetPane(int col) const;
  QSplitter* GetWidget() const { return m_pSplitter; }

  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  // The column's width now and its minimum.
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  // Sizes the columns over the client width from their ideal and minimum widths.
  void RecalcLayout();
  // The column widths for the space: every column but the last takes its
  // ideal width (0 below its minimum), the last the rest; the gap after a
  // column is taken from what is left.
  static std::vector<int> LayoutColumns(const std::vector<int>& ideal, const std::vector<int>& minimum, int space,
                                        int gap);
  // The pane with the focus (the frame's active view first); null when it
  // is none of this splitter's.
  CWnd* GetActivePane(int* pRow, int* pCol) const;
  // Draws a part of the splitter: the border as one sunk rectangle. The bars
  // are drawn by the splitter's window itself.
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  void OnDrawSplitter(QPainter* dc, ESplitType type, const QRect& rect) const;

 private:
  struct Column {
    int ideal = 16;
    int minimum = 0;
  };
  QWidget* PaneWidget(int col) const;
  Column m_columns[COLUMNS];
  CWnd* m_pPanes[COLUMNS] = {nullptr, nullptr};
  QPointer<QSplitter> m_pSplitter;
};

class CRoShellFormFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CRoShellFormFrame)

 public:
  enum : UINT { ID_INDICATOR_IMAGE = 10051, ID_INDICATOR_OBJECTS = 10052, ID_INDICATOR_SIZE = 10053 };
  enum : UINT { ID_CONVERTER_HELP = 13009 };
  static constexpr int STATUS_PANES = 4;

  CRoShellFormFrame() = default;
  ~CRoShellFormFrame() override;

  // Makes the frame's window, its splitter with both panes and the status
  // bar; FALSE (and no window) when a part cannot be made.
  BOOL Create(QWidget* parent);
  QWidget* GetWidget() const { return m_pWidget; }
  // The panes of the splitter; 1 only when both exist.
  BOOL OnCreateClient();
  // Lays the frame out; a size of 0 (minimised) leaves it as it was.
  void OnSize(int cx, int cy);
  // Commands handled inside the frame.
  BOOL OnCommand(UINT nID);

  void SetPaneText(int index, const char* lpszText);
  CString GetPaneText(int index) const;
  int GetPaneMinWidth(int index) const;

  CRoShellSplitterWnd m_wndSplitter;
  QStatusBar* m_wndStatusBar = nullptr;
  CRoShellListFrame* m_pListFrame = nullptr;
  CRoShellTreeView* m_pTreeView = nullptr;

 private:
  BOOL CreateStatusBar();
  QPointer<QWidget> m_pWidget;
  std::vector<QLabel*> m_arrPanes;
};
