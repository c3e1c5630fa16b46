// The layer bar "レイヤバー": the active filter and layer of the active
// drawing on two drop-down buttons that step with a click and open
// CRoLayerPopup, a list or preview matrix of filters or layers in which the
// layers' states, print flags and the non-active colouring change.
#pragma once

#include <memory>

#include "ui/uibarsqt.h"  // Qt headers first

#include "RoLayerBarLogic.h"
#include "command/RoImageList.h"

class CRoFig;

enum {
  ID_LAYERBAR_FILTER = 100,
  ID_LAYERBAR_GAP1 = 101,
  ID_LAYERBAR_LAYER = 102,
  ID_LAYERBAR_GAP2 = 103,
  ID_LAYERBAR_SETTINGS = 104,
};

// Placements of the popup.
enum { LAYERPOPUP_UNDER_BUTTON = 0, LAYERPOPUP_AT_CURSOR = 1, LAYERPOPUP_AT_RECT = 2, LAYERPOPUP_AT_VIEW = 3 };

class CRoLayerBar;

class CRoLayerPopup : public CRoPopupList {
 public:
  explicit CRoLayerPopup(CRoLayerBar* bar);
  CRoLayerPopupLogic* Logic() const { return m_pLogic.get(); }
  int GetImageView() const { return m_nView; }
  int IsStateByIcon() const { return m_bStateByIcon; }
  // The state icon's band of an item (bottom 21 pixels, scaled; only the
  // left 20 pixels when changes are confined to the icon).
  QRect StateIconRect(int item) const;

 private:
  friend class CRoLayerBar;
  bool OnPress(QMouseEvent* e, int item);
  bool OnRelease(QMouseEvent* e, int item);
  void ShowMenu(int item, const QPoint& global);

  CRoLayerBar* m_pBar;
  std::unique_ptr<CRoLayerPopupLogic> m_pLogic;
  int m_nView = 0;
  int m_bStateByIcon = 1;
  int m_bOpening = 0;
};

class CRoLayerBar : public CRoBCGControlBar, public CRoLayerBarHost {
 public:
  explicit CRoLayerBar(QWidget* parent);
  ~CRoLayerBar() override;

  // Measures the texts again and takes the menu and combo looks of the settings.
  void Refresh();
  // 0 when nothing can be listed; else 1 with the popup open.
  int OpenPopup(int id, int imageView, int placement, const QRect* rect);
  int SetAllStates(int state) { return m_logic.SetAllStates(state); }
  int SetActiveLayer(int number) { return m_logic.SetActiveLayer(number); }
  CRoLayerPopup* GetPopup() const { return m_pPopup; }
  // The bar's state to the buttons: enabled only with an active drawing.
  void UpdateButtons();
  // The tool tip of the filter or layer button.
  CString GetTipText(int id);
  // A name or comment of the active drawing as shown: read in the drawing's
  // code page when it has one other than the system's.
  QString FigText(const char* text) const;

  // CRoLayerBarHost over the active drawing.
  CRoLayerCtrl* GetLayerCtrl() override;
  uint32_t GetDrawFlags() override;
  void SetDrawFlags(uint32_t flags) override;
  void RedrawViews() override;
  void NotifyPane(int type, int kind) override;
  void ChangedLayer() override;

 private:
  void OnButtonClick(const RoButtonClick& click);
  void OnDrawItem(const RoBarDrawRecord& record);
  void OnPopupOpenClose(int open);
  void OnPopupChoose(int item);
  void OnPopupLiveSelect(int item);
  void DrawLayer(QPainter& p, const QRect& r, const CRoLayer* layer, int textList);
  // The preview of entry item of the popup's list (layers or filters) from
  // the cache of its kind; the list's previews are made on the first use.
  QImage PreviewImage(int id, int item);
  CRoFig* ActiveFig() const;

  CRoLayerBarLogic m_logic{this};
  CRoLayerPopup* m_pPopup = nullptr;
  CImageList m_images;
  CRoImageList m_layerPreviews;
  CRoImageList m_filterPreviews;
  int m_nFilterNameWidth = 0;
  int m_nFilterCommentWidth = 0;
  int m_nLayerNameWidth = 0;
  int m_nScaleWidth = 0;
  int m_nLayerCommentWidth = 0;
};
