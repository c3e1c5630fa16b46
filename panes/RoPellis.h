// The viewer application: gives every main frame its docking panes, keeps
// them in step with the active drawing and routes the commands' requests to
// them.
#pragma once

#include <vector>

#include "command/RoApp.h"

class QWidget;
class CRoControlBar;
class CRoInformationBox;
class CRoLayerBar;
class CRoFig;

class CChildFrameBar;

class CRoPellis : public CRoApp {
  DECLARE_DYNAMIC(CRoPellis)
 public:
  // One row of the pane table.
  struct _tPANEINFO {
    UINT nCaption;                           // string id of the caption
    LPCSTR lpszKey;                          // "BaseApp::" + key names the bar
    LPCSTR lpszClass;                        // the pane's class
    QWidget* (*pfnCreate)(QWidget* parent);  // makes the pane's body; null while the class is missing
    int nBarID;                              // fixed at start-up
    int nResID;
    DWORD dwDockStyle;
    int nDockBarID;
    int bVisible;
    int nNeighbour;
    int cxMin, cyMin;
    int cxDefault, cyDefault;
    int nReserved;
  };
  enum {
    PANE_OVERVIEW,
    PANE_PROPERTY,
    PANE_LAYER,
    PANE_INFORMATION,
    PANE_LAYERBAR,
    PANE_SNAPBAR,
    PANE_ELEMMASK,
    PANE_COUNT
  };

  // What a request of OnNotifyUIControl asks of one pane.
  enum PaneRequest {
    REQ_SHOW = 1,         // kind 4
    REQ_HIDE,             // kind 5
    REQ_ASK_VISIBLE,      // kind 6: visibility into the caller's int
    REQ_ASK_FLOATING,     // kind 7: floating into the caller's int
    REQ_REPAINT,          // kinds 0/1 of the information pane and the layer bar, 1 of the layer pane
    REQ_SHOW_REPAINT,     // kind 2
    REQ_REFRESH,          // kind 8: bring the pane up to date
    REQ_SELECT_ITEM,      // property pane 0
    REQ_REFRESH_ITEM,     // property pane 1
    REQ_BEGIN_INPUT,      // property pane 2
    REQ_SHOW_COLLECTION,  // property pane 8
    REQ_LAYER_STATES,     // layer pane 0
    REQ_BAR_MODE,         // layer bar 3
    REQ_OVERVIEW_MOVE,    // overview 8
    REQ_OVERVIEW_SYNC,    // overview 101
    REQ_OVERVIEW_OWN,     // overview: its own handler (201, 202, ...)
    REQ_MASK_REFRESH,     // display-mask box 0/1
    REQ_ACTIVATE_STORE,   // type 102 kind 101
  };
  struct PaneRoute {
    int nRow;  // -1: no pane
    PaneRequest request;
    bool operator==(const PaneRoute&) const = default;
  };

  CRoPellis();
  ~CRoPellis() override;

  int OnInitInstance() override;
  void OnCreateFrame(CFrameWnd* pFrame, CWnd* pViewFrame) override;
  void OnDestroyFrame(CFrameWnd* pFrame) override;
  void OnCreateViewFrame(CFrameWnd* pFrame, CWnd* pParent) override;
  void OnDestroyViewFrame(CFrameWnd* pFrame) override;
  void OnNotifyUIControl(int nType, int nKind, long lParam) override;
  void OnOutputStatusString(LPCSTR lpszText, int nPane) override;
  void OnOutputInfoString(LPCSTR lpszText, long lParam) override;
  int OnAppendMenu(CMenu* pMenu, int& nPos) override;
  int OnAppendPopupMenu(CMenu* pMenu, int& nPos) override;
  void OnHelp(UINT nTopic) override;
  int OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) override;
  int OnCloseDocument(CDocument* pDoc) override;
  int OnChangedDocument(CDocument* pDoc) override;
  // An activated drawing window brings its tab bar's store and the overview in step.
  int OnActivateView(int bActivate, CWnd* pActivateView, CWnd* pDeactiveView) override;
  // Hands the drawing window's tab bar its drawing.
  int OnCreateView(CWnd* pWnd) override;
  // The panes' user-interface update of the active frame.
  int OnIdle(long lCount) override;

  // The pane table's row, or null outside.
  static const _tPANEINFO* GetPaneInfo(int nRow);
  // The frame's bar of that row (the command manager's active frame when
  // pFrame is null); null without a dock manager or such a bar.
  CRoControlBar* GetPaneBar(CFrameWnd* pFrame, int nRow);
  // The frame's information pane, when its window exists.
  CRoInformationBox* GetInformationBox(CFrameWnd* pFrame);
  // The layer bar of the active frame, or null.
  CRoLayerBar* GetLayerBar();
  // 21 pixels, times the toolkit's large-image ratio for large icons (large 1, or negative and shown large).
  static int GetBarButtonSize(int nLarge);
  // The requests, pane by pane in order, that a request of OnNotifyUIControl makes.
  static std::vector<PaneRoute> RouteNotify(int nType, int nKind);
  int GetBusyCount() const { return m_nBusy; }

  // Partial drawings (RoPartialDrawings.cpp).
  // The standard store followed by every partial-drawing store that is not a
  // work store, in store order; their count, -1 without a standard store.
  static int GetPartialDrawings(CRoFig* pFig, std::vector<int>* pOut);
  // Makes a partial drawing of every part definition when the user settings
  // ask for it, and records the drawing's scale and tip sizes; 1, or 0
  // without a drawing, a standard store or an arrange store.
  static int CreatePartialDrawings(CRoFig* pFig);
  // One partial drawing of the definition; its store, or -1 when skipped.
  static int MakePartialDrawing(CRoFig* pFig, DWORD dwDef);
  // Makes the store (-1: the active one) the active store, the others shown
  // in the inactive colour; 1, or 0 without a standard store.
  int ActivatePartialDrawing(CRoFig* pFig, int nDtbNo, int bWithTabs);
  // Destroys a partial-drawing store (-1: the active one) and its tabs; 1 when it was one.
  int ClosePartialDrawing(int nDtbNo, CRoFig* pFig);
  // Hides a partial drawing (a work store without tab) or shows it again; 1 when done.
  int ShowPartialDrawing(int nDtbNo, CRoFig* pFig, int bHide);
  // Fills the tab bars that show the drawing anew; 1 when one does.
  int UpdateFrameBars(CRoFig* pFig);
  // The frame's partial-drawing tab bar, or null.
  static CChildFrameBar* GetFrameBar(CFrameWnd* pFrame);
  // The tab bars that show the drawing (every bar when it is null): of the
  // active drawing window only, or of every one; their count.
  int GetFrameBars(CRoFig* pFig, std::vector<CChildFrameBar*>* pOut, int bActiveOnly);
  // Selects the store's tab in the frame's tab bar; 0 without a tab bar.
  int SelectTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig, int nDtbNo, int bSelect) override;
  // The store selected in the frame's tab bar, or -1.
  int GetTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig) override;
  // Keeps the layers' names and conditions as the drawing opened, in named
  // data that is not saved with it; 1 when written.
  static int SaveInitLayerStatus(CRoFig* pFig);
  static constexpr const char* kInitLayerStatus = "CRoBaseApp::Init::LayerStatus";
  // Writes a partial drawing's records back into its part definition, so
  // that every placement shows them; 1 when done.
  static int WriteBackPartialDrawing(CRoFig* pFig, int nDtbNo);
  // The overview forgets its entries of the drawing's store.
  void ForgetOverviewStore(CRoFig* pFig, int nDtbNo);

 private:
  void FixBarIDs();
  void BuildPanes(CFrameWnd* pFrame, CWnd* pViewFrame);
  void SizePanes(CFrameWnd* pFrame, class QMainWindow* pWindow);
  void Perform(CFrameWnd* pFrame, const PaneRoute& route, int nKind, long lParam);

  int m_nBusy = 0;
  // Whether the tab bars of the drawing windows are shown.
  bool m_bTabBarVisible = true;
};

// The application object of the plug-in.
CRoPellis* roGetPellis();
