// The layer pane "レイヤパネル": the layers of the active drawing that pass the
// chosen filter, as a report (state icon, name, comment, element count,
// scale) or as a grid of preview images. A click on a state icon steps the
// layer's state; selecting a row makes its layer active; the tool bar and the
// context menu set states, print flags and the colouring of non-active layers.
// Include Qt headers before this one.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <vector>

#include "RoLayerPaneLogic.h"
#include "ui/uiimagelist.h"

class CDocument;
class CCmdUI;

// What the pane asks of the program around it; the default reaches the
// command manager.
class CRoLayerBoxHost {
 public:
  virtual ~CRoLayerBoxHost() = default;
  virtual void NotifyUIControl(int nKind, int nCode, long lValue);
  virtual int CadEvent(int nEvent, long lValue);
  virtual int Launch(const char* lpszName);
  virtual int IsRunningCommand(const char* lpszName);
  virtual int IsEnableCommand(const char* lpszName);
  // The layer bar's layer list in image view, at a band of the screen; false
  // without the application object or its layer bar.
  virtual bool OpenLayerBarImages(const QRect& screenBand);
  // Whether the layer bar's list is open in image view.
  virtual bool IsLayerBarImagesOpen();
};

// The list of the pane: a report view and an image view over the same rows.
class CLayerBoxList : public QStackedWidget {
 public:
  explicit CLayerBoxList(QWidget* parent);

  struct Row {
    int layerNo;
    int condition;
    CString texts[4];  // name, comment, element count, scale
  };
  void SetRows(const std::vector<Row>& rows);
  void SetPreviews(std::vector<layerbox::Preview> previews, QSize cell);
  void Clear();
  int GetRowCount() const;
  int GetLayerNo(int row) const;
  int FindLayer(int layerNo) const;
  void SetStateImage(int row, int condition);
  int GetStateImage(int row) const;
  // A state image (0 layers, 1 hidden, 2 displayed, 3 referenced, 4-5 filters, 6 print, 7 no print).
  QIcon StateIcon(int image) const;
  int GetStateImageCount() const { return static_cast<int>(m_stateIcons.size()); }
  // Selects and focuses the row (none: -1) without reporting it; scrolls it into view.
  void SelectRow(int row);
  int GetSelectedRow() const;
  bool IsImageView() const { return currentIndex() == 1; }
  void SetImageView(bool on);
  QTreeWidget* Report() const { return m_pReport; }
  QListWidget* Images() const { return m_pImages; }
  const std::vector<layerbox::Preview>& Previews() const { return m_previews; }
  QSize CellSize() const { return m_cell; }
  // The state icon's area of a row in the shown view (viewport coordinates).
  QRect StateIconRect(int row) const;

  // A state icon pressed; a row selected by the user.
  std::function<void(int layerNo)> onStateClick;
  std::function<void(int layerNo)> onSelect;
  // The info tip of a row's layer.
  std::function<CString(int layerNo)> onInfoTip;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QTreeWidget* m_pReport;
  QListWidget* m_pImages;
  std::vector<layerbox::Preview> m_previews;
  QSize m_cell{128, 96};
  bool m_bFilling = false;
  CImageList m_stateImages;
  std::vector<QIcon> m_stateIcons;
};

class CRoLayerBox : public QWidget {
 public:
  explicit CRoLayerBox(QWidget* parent, CRoLayerBoxHost* host = nullptr);
  ~CRoLayerBox() override;

  // The document's drawing from the figure manager; none keeps the drawing shown.
  void SetDocument(CDocument* pDoc);
  // Shows the drawing (as SetDocument does once it has one).
  void SetFigure(CRoFig* pFig);
  CRoFig* GetFigure() const { return m_pFig; }
  // The shown drawing's document closes: the pane forgets the drawing and is
  // cleared with its combo box.
  void ForgetFigure();
  void RefreshStates();
  void Clear(BOOL bWithCombo);
  void Refill();

  // A command of the tool bar or the menus.
  void OnCommand(UINT nID);
  // The user-interface state of a command.
  void OnUpdateCommand(CCmdUI* pCmdUI);
  // The context menu at a screen point: 6003 with a selected row, else 6002.
  void ShowContextMenu(const QPoint& global);
  // A filter chosen in the combo box.
  void OnFilterChosen(int index);

  CLayerBoxList* List() const { return m_pList; }
  QComboBox* Filter() const { return m_pCombo; }
  QToolBar* ToolBar() const { return m_pToolBar; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  // The drawing shown, while the figure manager still holds it.
  bool HasFigure() const;
  void Apply(const layerbox::Effects& e);
  void UpdateToolBar();
  void Layout();
  int SelectedLayerNo() const;
  void OnStateClick(int layerNo);
  void OnSelect(int layerNo);

  CRoFig* m_pFig = nullptr;
  CRoLayerBoxHost* m_pHost;
  CRoLayerBoxHost m_defaultHost;
  QToolBar* m_pToolBar;
  QComboBox* m_pCombo;
  CLayerBoxList* m_pList;
  bool m_bFillingCombo = false;
  CImageList m_toolImages;
};
