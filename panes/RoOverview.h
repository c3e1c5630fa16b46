// The overview pane "オーバービュー": the whole active drawing small with the
// frame of the main view's area. The frame is dragged or resized by its
// corners, the overview pans and zooms, and view presets per drawing and
// record store are recorded and stepped through. The overview keeps its
// drawing image while only the main view's area changes: the frame is drawn
// over the kept image.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "OverviewLogic.h"
#include "ui/uibarsqt.h"
#include "ui/uiframe.h"
#include "ui/uiimagelist.h"

class CRoFig;
class CRoView;
class COverviewView;
class CRoOverviewBox;

// The kind of token (win/winhandle.h) that carries the CObArray of drawings
// (CRoFig) or views (CRoView) to show synchronised.
#define RO_SYNC_VIEWS_TOKEN "CRoOverviewBox::SyncViews"

enum {
  ID_OVERVIEW_RECORD = 32810,
  ID_OVERVIEW_GAP1 = 32811,
  ID_OVERVIEW_PRESET = 32812,
  ID_OVERVIEW_GAP2 = 32813,
  ID_OVERVIEW_SYNC = 32814,
};

class COverviewToolbar : public CRoBCGControlBar {
 public:
  COverviewToolbar(QWidget* parent, COverviewView* view);
  // "%2d ...": the preset's name; long adds its area.
  CString GetPresetName(int index, int longForm);
  void ShowPreset(int index);
  int GetShownPreset() const { return m_nShown; }
  void UpdateButtons();
  // The preset list as a text list or (thumbnails set) a matrix of thumbnails.
  void OpenPresetList(int thumbnails = 0);
  int IsThumbnailList() const { return m_bThumbnails; }
  CRoPopupList* GetPopup() const { return m_pPopup; }

 private:
  void OnClick(const RoButtonClick& click);
  // The preset list's context menu for the item at the global point.
  void PresetMenu(int item, const QPoint& global);
  // The list's matrix for the presets now (thumbnails made anew).
  void LayOutPresetList();

  COverviewView* m_pView;
  CRoPopupList* m_pPopup;
  CImageList m_images;
  int m_nShown = -1;
  int m_bThumbnails = 0;
};

class COverviewView : public QWidget {
 public:
  explicit COverviewView(QWidget* parent);
  ~COverviewView() override;

  void SetToolbar(COverviewToolbar* toolbar) { m_pToolbar = toolbar; }
  // Shows the drawing (null: none) with its active store.
  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_pFig; }
  // The store shown; -1 without a drawing.
  int GetStore() const { return m_nStore; }
  void RemoveFig(CRoFig* fig);
  void RemoveFigStore(CRoFig* fig, int store);
  // Presets: 0 apply index, 1 record (index -1 appends), 2 delete index.
  int DoPreset(int action, int index);
  // The drawing's active view gets the area and is redrawn; the overview repaints its frame.
  void SetMainArea(const DRect& area);
  // The main view's area changed: the picture is drawn anew under the frame.
  void UpdateViewFrame();
  // While a preset activates its drawing's window, updates are ignored.
  int IsActivating() const { return m_bActivating; }
  // Repaints when the picture drawn was discarded with the drawing's view images.
  void UpdateIfImageDiscarded();
  bool ImageDiscarded() const;
  // The drawing must be drawn again (drawing changed, layers, size).
  void ResetImage() {
    m_bImageValid = false;
    ++m_nGeneration;
  }
  // Whether the picture is being drawn on a drawing thread (RoOffThread);
  // meanwhile the last picture shows, moved and scaled to the overview's area.
  bool IsDrawing() const { return m_nWork != 0; }

  COverviewPresets& Presets() { return m_presets; }
  int IsAtPreset() const { return m_bAtPreset; }
  int IsSync() const { return m_bSync; }
  void SetSync(int on) { m_bSync = on; }
  // The synchronised windows; display is synchronised while there are two or more.
  void SetSyncWindows(std::vector<HWND> windows);
  const std::vector<HWND>& GetSyncWindows() const { return m_syncWindows; }
  // The main view's area; 0 without a drawing or view.
  int GetMainArea(DRect* area) const;
  // The overview's own area.
  DRect GetArea() const { return m_area; }
  // Drawing units per overview pixel.
  double UnitsPerPixel() const;
  DPoint ToDrawing(const QPointF& p) const;
  QPointF ToPixels(const DPoint& p) const;
  // Drawings drawn since the view was made (the drawing, not the frame).
  int GetRenderCount() const { return m_nRenders; }
  // Paints into an image of the widget's size, as a paint event would.
  QImage Grab();
  // The presets' thumbnails (cx x cy) while the preset list shows them: per
  // overview entry the union of its area and its presets' areas, widened by
  // 5 %, with each preset's area framed; null for a preset whose drawing or
  // store is gone.
  void MakeThumbnails(int cx, int cy);
  void FreeThumbnails();
  QImage Thumbnail(int preset) const;
  int GetThumbnailCount() const { return static_cast<int>(m_thumbs.size()); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  void Paint(QPainter& p);
  void Render();
  // The picture drawn on the UI thread.
  void RenderNow();
  // The picture drawn on a drawing thread; false when none can.
  bool RenderOffThread();
  void StopRendering();
  // The last picture where it lies in the overview's area now.
  void PaintLastPicture(QPainter& p);
  // The cursor over the frame: sizing arrows at its corners, else the arrow.
  void HoverCursor(const QPointF& at);
  void FitArea(const DRect& area);
  CRoView* ActiveView() const;
  int UpdateAtPreset();

  COverviewToolbar* m_pToolbar = nullptr;
  CRoFig* m_pFig = nullptr;
  int m_nStore = -1;
  int m_nViewNo = -1;
  COverviewPresets m_presets;
  int m_nDragMode = 0;
  QPointF m_dragStart;
  DRect m_dragMainArea{};
  DRect m_dragFrame{};
  int m_nHit = -1;
  int m_bDragging = 0;
  int m_bSync = 0;
  std::vector<HWND> m_syncWindows;
  int m_bAtPreset = 0;
  int m_bActivating = 0;
  DRect m_area{0, 0, 1, 1};
  // The area last asked for: fitted anew at every resize, so that resizes
  // of other shapes (panes hidden and shown again) never widen it step by step.
  DRect m_asked{0, 0, 1, 1};
  double m_perPixel = 0;  // its drawing units per pixel when it was asked for
  QImage m_image;
  std::unique_ptr<CRoView> m_pImageView;  // the view m_image was drawn through
  uint64_t m_nWork = 0;                   // the picture being drawn off the UI thread
  uint64_t m_nGeneration = 0;             // grows whenever the picture must be drawn anew
  uint64_t m_nWorkGeneration = 0;         // that of the picture being drawn
  bool m_bImageValid = false;
  bool m_bImageKept = false;  // the view keeps the picture as its image
  int m_nRenders = 0;
  std::vector<QImage> m_thumbs;   // by preset
  std::vector<DRect> m_thumbAreas;  // by overview entry
};

class CRoOverviewBox : public QWidget {
 public:
  explicit CRoOverviewBox(QWidget* parent);
  ~CRoOverviewBox() override;

  // Requests of the application plug-in (pane type 7): 8 view frame, 101
  // synchronised views, 201 next preset, 202 previous preset.
  void OnNotify(int kind, long param);
  // A view's area changed: param with bit 31 names the view (low word the
  // drawing's number, bits 16-30 the view's), else the shown drawing's active
  // view. Nothing while a preset activates a window, for an empty pane or a
  // view of a drawing not shown.
  void UpdateViewFrame(long param);
  // Shows the document's drawing (none without a document) and forgets the
  // pending command.
  void SetDocument(CDocument* pDoc);
  // Shows the drawings or views of the array behind the token synchronised and
  // side by side in the MDI main frame; 0 (nothing changed) for an unknown
  // token or an array holding anything else.
  int SyncViews(long token);
  COverviewView* GetView() const { return m_pView; }
  COverviewToolbar* GetToolbar() const { return m_pToolbar; }
  // The pane's commands from menus or keys (WM_COMMAND sent or posted to its
  // window): 32810 and 32812 do nothing, 32814 switches the synchronised
  // display while a drawing is shown; FALSE for ids not the pane's.
  BOOL OnCommand(UINT nID);
  // Their update: 32810 and 32812 are enabled while a drawing is shown;
  // FALSE for the ids it does not update.
  BOOL OnUpdateCommand(CCmdUI* pCmdUI);
  // The pane's window; null without a window system of Qt.
  HWND GetSafeHwnd() const { return m_hWnd; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  static LRESULT WindowProc(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  COverviewView* m_pView;
  COverviewToolbar* m_pToolbar;
  int m_nPendingCommand = -1;
  HWND m_hWnd = nullptr;
};
