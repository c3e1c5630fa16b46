// The viewer application: its pane table, the panes of every main frame and
// the routing of the commands' requests to the panes.
// Qt headers first: the Windows macros must never precede them.
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ChildFrameBar.h"
#include "PellisRes.h"
#include "RoPartialDrawings.h"
#include "RoElemMaskBox.h"
#include "RoInformationBox.h"
#include "RoLayerBar.h"
#include "RoLayerPane.h"
#include "RoOverview.h"
#include "RoPropertyBox.h"
#include "ViewerSnapBar.h"
#include "RoPellis.h"
#include "command/RoCommandManager.h"
#include "database/RoEntityRegistry.h"
#include "figure/RoFigManager.h"
#include "property/RoProperties.h"
#include "ui/uidockqt.h"
#include "ui/uiframe.h"
#include "ui/uiole.h"
#include "ui/uiqt.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/RoWinUtil.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/winicon.h"
#include "win/winfile.h"
#include "win/winhandle.h"
#include "win/winmodule.h"

IMPLEMENT_DYNAMIC(CRoPellis, CRoApp)

namespace {

QWidget* CreateInformationBox(QWidget* parent) { return new CRoInformationBox(parent); }
QWidget* CreateOverviewBox(QWidget* parent) { return new CRoOverviewBox(parent); }
QWidget* CreateLayerBox(QWidget* parent) { return new CRoLayerBox(parent); }
QWidget* CreatePropertyBox(QWidget* parent) { return new CRoPropertyBox(parent); }
QWidget* CreateLayerBar(QWidget* parent) { return new CRoLayerBar(parent); }
QWidget* CreateSnapBar(QWidget* parent) { return new CViewerSnapBar(parent); }
QWidget* CreateElemMaskBox(QWidget* parent) { return new CRoElemMaskBox(parent); }

// Rows 4 and 5 are tool bars; the others docking panes. A row without a
// creator shows an empty pane of its class's name until the class exists.
CRoPellis::_tPANEINFO g_panes[CRoPellis::PANE_COUNT] = {
    {IDS_PANE_OVERVIEW, "OverView", "CRoOverviewBox", &CreateOverviewBox, 0, 105, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_LEFT,
     1, 0, 64, 64, 190, 160, 0},
    {IDS_PANE_PROPERTY, "PropertyBox", "CRoPropertyBox", &CreatePropertyBox, 0, 102, CBRS_ALIGN_ANY,
     AFX_IDW_DOCKBAR_LEFT, 1, 0, 64, 64, 190, 300, 0},
    {IDS_PANE_LAYER, "LayerBox", "CRoLayerBox", &CreateLayerBox, 0, 103, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_RIGHT, 1, 0,
     64, 64, 190, 300, 0},
    {IDS_PANE_INFORMATION, "InfoBox", "CRoInformationBox", &CreateInformationBox, 0, 101, CBRS_ALIGN_ANY,
     AFX_IDW_DOCKBAR_BOTTOM, 1, 0, 64, 64, 100, 80, 0},
    {IDS_PANE_LAYERBAR, "LayerBar", "CRoLayerBar", &CreateLayerBar, 0, 104, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
     AFX_IDW_DOCKBAR_TOP, 0, 0, 0, 0, 120, 21, 0},
    {IDS_PANE_SNAPBAR, "SnapBar", "CViewerSnapBar", &CreateSnapBar, 0, 106, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
     AFX_IDW_DOCKBAR_TOP, 1, 0, 0, 0, 120, 21, 0},
    {IDS_PANE_ELEMMASK, "ElemMask", "CRoElemMaskBox", &CreateElemMaskBox, 0, 107, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_RIGHT,
     1, 0, 64, 64, 190, 300, 0},
};

constexpr const char* kBarPrefix = "BaseApp::";
constexpr long kSmallestPointer = 0x10000;

bool IsToolBarRow(int nRow) { return nRow == CRoPellis::PANE_LAYERBAR || nRow == CRoPellis::PANE_SNAPBAR; }

// The pane a request type names; -1 for none.
int RowOfType(int nType) {
  switch (nType) {
    case 0: return CRoPellis::PANE_PROPERTY;
    case 1: return CRoPellis::PANE_INFORMATION;
    case 2: return CRoPellis::PANE_LAYER;
    case 7: return CRoPellis::PANE_OVERVIEW;
    case 8: return CRoPellis::PANE_LAYERBAR;
    case 9: return CRoPellis::PANE_ELEMMASK;
    default: return -1;
  }
}

// The pane's own request for a kind outside 4-7; 0 for none.
int OwnRequest(int nType, int nKind) {
  using P = CRoPellis;
  switch (nType) {
    case 0:
      switch (nKind) {
        case 0: return P::REQ_SELECT_ITEM;
        case 1: return P::REQ_REFRESH_ITEM;
        case 2: return P::REQ_BEGIN_INPUT;
        case 8: return P::REQ_SHOW_COLLECTION;
        default: return 0;
      }
    case 1:
      switch (nKind) {
        case 0:
        case 1: return P::REQ_REPAINT;
        case 2: return P::REQ_SHOW_REPAINT;
        case 8: return P::REQ_REFRESH;
        default: return 0;
      }
    case 2:
      switch (nKind) {
        case 0: return P::REQ_LAYER_STATES;
        case 1: return P::REQ_REPAINT;
        case 2: return P::REQ_SHOW_REPAINT;
        case 8: return P::REQ_REFRESH;
        default: return 0;
      }
    case 7:
      switch (nKind) {
        case 8: return P::REQ_OVERVIEW_MOVE;
        case 101: return P::REQ_OVERVIEW_SYNC;
        default: return P::REQ_OVERVIEW_OWN;
      }
    case 8:
      switch (nKind) {
        case 0:
        case 1: return P::REQ_REPAINT;
        case 2: return P::REQ_SHOW_REPAINT;
        case 3: return P::REQ_BAR_MODE;
        case 8: return P::REQ_REFRESH;
        default: return 0;
      }
    case 9:
      switch (nKind) {
        case 0:
        case 1: return P::REQ_MASK_REFRESH;
        case 8: return P::REQ_REFRESH;
        default: return 0;
      }
    default: return 0;
  }
}

// The window of a frame that docks, or null.
QMainWindow* DockWindowOf(CFrameWnd* pFrame) {
  CRoDockManager* manager = roGetDockManager(pFrame);
  return manager ? static_cast<QMainWindow*>(manager->GetWindow()) : nullptr;
}

CRoPellis* g_pPellis = nullptr;

}  // namespace

CRoPellis::CRoPellis() : CRoApp(IDS_PELLIS_APP, 17, 0) { g_pPellis = this; }

CRoPellis::~CRoPellis() {
  if (g_pPellis == this) g_pPellis = nullptr;
}

CRoPellis* roGetPellis() { return g_pPellis; }

const CRoPellis::_tPANEINFO* CRoPellis::GetPaneInfo(int nRow) {
  return nRow >= 0 && nRow < PANE_COUNT ? &g_panes[nRow] : nullptr;
}

int CRoPellis::OnInitInstance() {
  const int result = CRoApp::OnInitInstance();
  // Drawing windows of an embedded control start without their tab bars.
  m_bTabBarVisible = !AfxOleIsControlModule();
  FixBarIDs();
  // The viewer's load and save hooks run before every other procedure's.
  if (result) CRoEntityProcRegistry::Get().MoveToHead("CRoVwFigSubEntProc");
  return result;
}

// ---------------------------------------------------------------------------
// Panes of a frame

void CRoPellis::OnCreateFrame(CFrameWnd* pFrame, CWnd* pViewFrame) {
  CRoApp::OnCreateFrame(pFrame, pViewFrame);
  BuildPanes(pFrame, pViewFrame);
}

void CRoPellis::FixBarIDs() {
  // Bar ids are fixed by key, so that they are the same in every run.
  for (_tPANEINFO& row : g_panes)
    if (row.nBarID == 0) row.nBarID = GetBarID(CString(kBarPrefix) + row.lpszKey);
}

namespace {

// A docking pane's small icon: the 16 x 16 icon of that id of this library, when it has one.
void SetPaneIcon(CRoControlBar* pBar, int nResID) {
  QWidget* window = roControlBarWidget(pBar);
  HICON icon = roPellisLoadIcon(static_cast<UINT>(nResID), 16, 16);
  if (window == nullptr || icon == nullptr) return;
  window->setWindowIcon(QIcon(brask::ui::IconPixmap(icon)));
  DestroyIcon(icon);
}

}  // namespace

void CRoPellis::BuildPanes(CFrameWnd* pFrame, CWnd* pViewFrame) {
  (void)pViewFrame;  // panes belong to the frame's window either way
  FixBarIDs();       // the host may make its main frame before it starts the applications
  CRoDockManager* manager = roGetDockManager(pFrame);
  QMainWindow* window = DockWindowOf(pFrame);
  if (!manager || !window) return;
  CRoTabbedControlBar* left = manager->CreateTabbedBar(AFX_IDW_DOCKBAR_LEFT);
  CRoTabbedControlBar* right = manager->CreateTabbedBar(AFX_IDW_DOCKBAR_RIGHT);
  CRoControlBar* overview = nullptr;
  for (int i = 0; i < PANE_COUNT; ++i) {
    const _tPANEINFO& row = g_panes[i];
    if (row.nBarID <= 0) continue;  // not initialised
    QWidget* body = row.pfnCreate ? row.pfnCreate(window) : new QWidget(window);
    if (!row.pfnCreate) body->setObjectName(row.lpszClass);
    const CString name = CString(kBarPrefix) + row.lpszKey;
    const CString caption = roPellisString(row.nCaption);
    CRoControlBar* bar =
        IsToolBarRow(i)
            ? roCreateToolBar(manager, name, caption, static_cast<UINT>(row.nBarID), body, row.dwDockStyle,
                              CSize(row.cxDefault, row.cyDefault))
            : roCreateDockingBar(manager, name, caption, static_cast<UINT>(row.nBarID), body, row.dwDockStyle,
                                 CSize(row.cxDefault, row.cyDefault), CSize(row.cxMin, row.cyMin));
    if (!bar) {
      delete body;  // a pane whose window cannot be made is left out
      continue;
    }
    if (!IsToolBarRow(i)) SetPaneIcon(bar, row.nResID);
    if (i == PANE_OVERVIEW) {
      manager->DockControlBar(bar, row.nDockBarID);
      overview = bar;
      if (left) left->SetPlace(AFX_IDW_DOCKBAR_LEFT, overview);
    } else if (!IsToolBarRow(i) && row.nDockBarID == AFX_IDW_DOCKBAR_LEFT && left) {
      left->AddTab(bar);
    } else if (!IsToolBarRow(i) && row.nDockBarID == AFX_IDW_DOCKBAR_RIGHT && right) {
      right->AddTab(bar);
    } else {
      roDockControlBarLeftOf(bar, row.nDockBarID, row.nNeighbour ? GetPaneBar(pFrame, row.nNeighbour) : nullptr);
    }
    roShowControlBar(bar, row.bVisible, FALSE, FALSE);
  }
  SizePanes(pFrame, window);
  if (right) right->SetActiveTab(0);
}

void CRoPellis::OnDestroyFrame(CFrameWnd* pFrame) {
  if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(pFrame, PANE_OVERVIEW))))
    overview->GetView()->SetFig(nullptr);
  CRoApp::OnDestroyFrame(pFrame);
}

void CRoPellis::OnCreateViewFrame(CFrameWnd* pFrame, CWnd* pParent) {
  (void)pParent;
  if (CChildFrameBar::Find(pFrame) != nullptr) return;
  // With several drawing windows the bar follows the others: shown when any of theirs is.
  bool visible = m_bTabBarVisible;
  bool others = false, anyShown = false;
  for (CChildFrameBar* bar : CChildFrameBar::All()) {
    others = true;
    anyShown = anyShown || !bar->isHidden();
  }
  if (others) visible = anyShown;
  CChildFrameBar::Create(pFrame, visible);
}

void CRoPellis::OnDestroyViewFrame(CFrameWnd* pFrame) {
  if (CChildFrameBar* bar = CChildFrameBar::Find(pFrame)) {
    m_bTabBarVisible = !bar->isHidden();
    delete bar;
  }
}

int CRoPellis::OnCreateView(CWnd* pWnd) {
  auto* view = dynamic_cast<CView*>(pWnd);
  CChildFrameBar* bar = nullptr;
  for (CChildFrameBar* each : CChildFrameBar::All())
    if (view != nullptr && each->GetFrame() != nullptr && each->GetFrame()->GetActiveView() == view) bar = each;
  CRoFigManager* manager = roPeekFigManager();
  CRoFig* fig = manager != nullptr && view != nullptr ? manager->GetFig(view->GetDocument()) : nullptr;
  if (fig == nullptr && manager != nullptr && view != nullptr) fig = manager->GetFig(view->m_hWnd);
  if (bar != nullptr && fig != nullptr) bar->SetFig(fig);
  return CRoApp::OnCreateView(pWnd);
}

void CRoPellis::ForgetOverviewStore(CRoFig* pFig, int nDtbNo) {
  if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(nullptr, PANE_OVERVIEW))))
    overview->GetView()->RemoveFigStore(pFig, nDtbNo);
}

void CRoPellis::SizePanes(CFrameWnd* pFrame, QMainWindow* pWindow) {
  // The docked panes start at their default sizes across their sides, the overview at 200 x 200.
  for (int i = 0; i < PANE_COUNT; ++i) {
    auto* dock = qobject_cast<QDockWidget*>(roControlBarWidget(GetPaneBar(pFrame, i)));
    if (!dock) continue;
    const Qt::DockWidgetArea area = pWindow->dockWidgetArea(dock);
    const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    const int size = i == PANE_OVERVIEW ? 200 : across ? g_panes[i].cxDefault : g_panes[i].cyDefault;
    pWindow->resizeDocks({dock}, {size}, across ? Qt::Horizontal : Qt::Vertical);
    if (i == PANE_OVERVIEW) pWindow->resizeDocks({dock}, {200}, Qt::Vertical);
  }
}

CRoControlBar* CRoPellis::GetPaneBar(CFrameWnd* pFrame, int nRow) {
  const _tPANEINFO* row = GetPaneInfo(nRow);
  if (!row || row->nBarID <= 0) return nullptr;
  if (!pFrame) pFrame = GetActiveFrame(0);
  CRoDockManager* manager = roGetDockManager(pFrame);
  return manager ? manager->FindBarByID(static_cast<UINT>(row->nBarID)) : nullptr;
}

CRoInformationBox* CRoPellis::GetInformationBox(CFrameWnd* pFrame) {
  return dynamic_cast<CRoInformationBox*>(roControlBarBody(GetPaneBar(pFrame, PANE_INFORMATION)));
}

CRoLayerBar* CRoPellis::GetLayerBar() {
  return dynamic_cast<CRoLayerBar*>(roControlBarBody(GetPaneBar(nullptr, PANE_LAYERBAR)));
}

int CRoPellis::GetBarButtonSize(int nLarge) {
  const bool large = nLarge == 1 || (nLarge < 0 && RoGetLargeIcons());
  return RoBarButtonHeight(large ? 1 : 0, RoGetLargeImageRatio());
}

// ---------------------------------------------------------------------------
// Requests of the commands

std::vector<CRoPellis::PaneRoute> CRoPellis::RouteNotify(int nType, int nKind) {
  std::vector<PaneRoute> routes;
  if (nType == -1) {
    for (int type : {6, 1, 2, 3, 4, 5, 7}) {
      std::vector<PaneRoute> more = RouteNotify(type, nKind);
      routes.insert(routes.end(), more.begin(), more.end());
    }
    return routes;
  }
  if (nType == 102) {
    if (nKind == 101) routes.push_back({-1, REQ_ACTIVATE_STORE});
    return routes;
  }
  const int row = RowOfType(nType);
  if (row < 0) return routes;
  if (nType == 2) routes = RouteNotify(8, nKind);  // the layer bar first
  switch (nKind) {
    case 4: routes.push_back({row, REQ_SHOW}); break;
    case 5: routes.push_back({row, REQ_HIDE}); break;
    case 6: routes.push_back({row, REQ_ASK_VISIBLE}); break;
    case 7: routes.push_back({row, REQ_ASK_FLOATING}); break;
    default:
      if (int own = OwnRequest(nType, nKind)) routes.push_back({row, static_cast<PaneRequest>(own)});
      break;
  }
  return routes;
}

void CRoPellis::OnNotifyUIControl(int nType, int nKind, long lParam) {
  CFrameWnd* frame = GetActiveFrame(0);
  for (const PaneRoute& route : RouteNotify(nType, nKind)) Perform(frame, route, nKind, lParam);
}

namespace {

// The property pane's requests: the item index in the low word, the key in the
// high word; the collection comes as a token.
void PerformProperty(CRoControlBar* bar, CRoPropertyBox* box, CRoPellis::PaneRequest request, long lParam) {
  const int low = static_cast<int>(lParam & 0xFFFF);
  const int index = low == 0xFFFF ? -1 : low;
  switch (request) {
    case CRoPellis::REQ_SELECT_ITEM: box->SelectItem(index, 0); return;
    case CRoPellis::REQ_REFRESH_ITEM: box->RefreshItem(static_cast<int>(lParam)); return;
    case CRoPellis::REQ_BEGIN_INPUT:
      roShowControlBar(bar, TRUE, FALSE, TRUE);
      box->setFocus();
      box->SelectItem(index, static_cast<int>((lParam >> 16) & 0xFFFF));
      return;
    case CRoPellis::REQ_SHOW_COLLECTION:
      if (!bar->IsVisible()) roShowControlBar(bar, TRUE, FALSE, TRUE);
      if (QWidget* dock = roControlBarWidget(bar)) dock->raise();
      box->SetProperties(CRoProperties::FromToken(lParam));
      return;
    default: return;
  }
}

}  // namespace

void CRoPellis::Perform(CFrameWnd* pFrame, const PaneRoute& route, int nKind, long lParam) {
  if (route.request == REQ_ACTIVATE_STORE) {
    // The drawing and record-store numbers come as a token of two ints.
    const int* pair = lParam >= kSmallestPointer ? brask::LookupTokenAs<int>(lParam, "int[2]") : nullptr;
    CRoFigManager* manager = roPeekFigManager();
    CRoFig* fig = pair != nullptr && manager != nullptr ? manager->GetFig(pair[0]) : nullptr;
    if (fig != nullptr) ActivatePartialDrawing(fig, pair[1], 1);
    return;
  }
  CRoControlBar* bar = GetPaneBar(pFrame, route.nRow);
  if (!bar || !roControlBarWidget(bar)) return;
  QWidget* body = roControlBarBody(bar);
  switch (route.request) {
    case REQ_SHOW: roShowControlBar(bar, TRUE, FALSE, TRUE); return;
    case REQ_HIDE: roShowControlBar(bar, FALSE, FALSE, FALSE); return;
    case REQ_ASK_VISIBLE:
    case REQ_ASK_FLOATING: {
      // The answer goes into the caller's int, passed as a token; a small or unknown value is no address.
      DWORD* answer =
          lParam >= kSmallestPointer ? brask::LookupTokenAs<DWORD>(lParam, RO_NOTIFY_ANSWER_TOKEN) : nullptr;
      if (answer) *answer = route.request == REQ_ASK_VISIBLE ? bar->IsVisible() : bar->IsFloating();
      return;
    }
    case REQ_SHOW_REPAINT: roShowControlBar(bar, TRUE, FALSE, TRUE); [[fallthrough]];
    case REQ_REPAINT:
      if (body) body->update();
      if (auto* box = dynamic_cast<CRoInformationBox*>(body)) box->GetCtrl()->viewport()->update();
      return;
    case REQ_REFRESH:
      if (auto* box = dynamic_cast<CRoInformationBox*>(body)) box->ApplyStyle(TRUE);
      // The layer pane reloads the drawing it shows, filters included.
      if (auto* layers = dynamic_cast<CRoLayerBox*>(body)) layers->SetDocument(nullptr);
      if (auto* layerBar = dynamic_cast<CRoLayerBar*>(body)) layerBar->Refresh();
      if (auto* masks = dynamic_cast<CRoElemMaskBox*>(body)) masks->SetFigure(masks->GetFigure());
      return;
    case REQ_MASK_REFRESH:
      if (auto* masks = dynamic_cast<CRoElemMaskBox*>(body)) masks->Refresh();
      return;
    case REQ_LAYER_STATES:
      if (auto* layers = dynamic_cast<CRoLayerBox*>(body)) layers->RefreshStates();
      return;
    case REQ_OVERVIEW_MOVE:
    case REQ_OVERVIEW_SYNC:
    case REQ_OVERVIEW_OWN:
      if (auto* overview = dynamic_cast<CRoOverviewBox*>(body)) overview->OnNotify(nKind, lParam);
      return;
    case REQ_SELECT_ITEM:
    case REQ_REFRESH_ITEM:
    case REQ_BEGIN_INPUT:
    case REQ_SHOW_COLLECTION:
      if (auto* properties = dynamic_cast<CRoPropertyBox*>(body))
        PerformProperty(bar, properties, route.request, lParam);
      return;
    case REQ_BAR_MODE:
      // The low word picks the layer list (else the filter list), bit 0 of the high word the image view.
      if (auto* layerBar = dynamic_cast<CRoLayerBar*>(body))
        layerBar->OpenPopup((lParam & 0xFFFF) != 0 ? ID_LAYERBAR_LAYER : ID_LAYERBAR_FILTER,
                            static_cast<int>((lParam >> 16) & 1), LAYERPOPUP_AT_CURSOR, nullptr);
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Texts

void CRoPellis::OnOutputStatusString(LPCSTR lpszText, int nPane) {
  QMainWindow* window = DockWindowOf(GetActiveFrame(0));
  if (!window || nPane != 0) return;  // the status bar has the message pane only
  if (auto* status = window->findChild<QStatusBar*>()) status->showMessage(brask::ui::QtString(lpszText));
}

void CRoPellis::OnOutputInfoString(LPCSTR lpszText, long lParam) {
  CRoInformationBox* box = GetInformationBox(nullptr);
  if (!box) return;
  if (lParam >= kSmallestPointer) {
    // A style record to show the text in, passed as a token; an unknown one is refused.
    if (const auto* style = brask::LookupTokenAs<InfoBoxStyle>(lParam, "InfoBoxStyle")) {
      box->SetCharFormat(style, FALSE);
      box->AppendText(lpszText);
    } else {
      box->OutputText(lpszText, 0);
    }
    return;
  }
  box->OutputText(lpszText, static_cast<int>(lParam));
}

int CRoPellis::OnAppendMenu(CMenu* pMenu, int& nPos) { return AppendGroupMenu(pMenu, nPos, nullptr, 0); }

int CRoPellis::OnAppendPopupMenu(CMenu* pMenu, int& nPos) {
  (void)pMenu, (void)nPos;
  return -1;
}

void CRoPellis::OnHelp(UINT nTopic) {
  // The host module's help file: its file with the extension ".chm".
  char module[MAX_PATH] = {};
  if (::GetModuleFileNameA(AfxGetInstanceHandle(), module, sizeof module) == 0) return;
  CString path(module);
  const int dot = path.ReverseFind('.'), slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  const CString stem = dot > slash ? path.Left(dot) : path;
  CString help = stem + ".chm";
  // An ActiveX control module "NameOCX.ocx" looks for "Name.chm" too.
  const int nameLength = stem.GetLength() - slash - 1;
  if (::GetFileAttributesA(help) == INVALID_FILE_ATTRIBUTES && nameLength >= 5 &&
      stem.Right(3).CompareNoCase("OCX") == 0)
    help = stem.Left(stem.GetLength() - 3) + ".chm";
  if (::GetFileAttributesA(help) == INVALID_FILE_ATTRIBUTES) return;
  const bool context = nTopic != 0 && nTopic < 0x10000;
  roHtmlHelp(nullptr, help, context ? 15u : 0u, nTopic);
}

// ---------------------------------------------------------------------------
// Documents

int CRoPellis::OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) {
  (void)lpszPath;
  ++m_nBusy;
  CRoFigManager* manager = roPeekFigManager();
  CRoFig* loaded = manager != nullptr ? manager->GetFig(pDoc) : nullptr;
  // A document loaded before its views exist: its drawing was just made the active one.
  if (loaded == nullptr && manager != nullptr && pDoc != nullptr && pDoc->GetViewCount() == 0) loaded = manager->GetActive();
  if (CRoFig* fig = loaded) {
    CreatePartialDrawings(fig);
    ActivatePartialDrawing(fig, -1, 0);
    // The bars of the document's windows show the drawing now that it is loaded.
    for (CChildFrameBar* bar : CChildFrameBar::All()) {
      CView* view = bar->GetFrame() != nullptr ? bar->GetFrame()->GetActiveView() : nullptr;
      if (view != nullptr && view->GetDocument() == pDoc) bar->SetFig(fig);
    }
    UpdateFrameBars(fig);
    // The overview records each store's full view.
    std::vector<int> stores;
    auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(GetActiveFrame(0), PANE_OVERVIEW)));
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    if (overview != nullptr && set != nullptr && GetPartialDrawings(fig, &stores) > 1) {
      const int before = set->GetActiveDtbNo();
      for (int no : stores) {
        ActivatePartialDrawing(fig, no, 0);
        overview->GetView()->SetFig(fig);
      }
      if (set->GetActiveDtbNo() != before) {
        ActivatePartialDrawing(fig, before, 0);
        overview->GetView()->SetFig(fig);
      }
    }
    SaveInitLayerStatus(fig);
  }
  --m_nBusy;
  return 1;
}

int CRoPellis::SaveInitLayerStatus(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  CRoExtraDataCtrl* extra = pFig != nullptr ? pFig->GetExtraDataCtrl() : nullptr;
  CRoExtraData* data = extra != nullptr ? extra->GetDataEx(kInitLayerStatus) : nullptr;
  if (layers == nullptr || data == nullptr) return 0;
  data->SetNoSave(1);
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    ar << 1 << layers->GetCount();
    for (int i = 0; i < layers->GetCount(); ++i)
      if (const CRoLayer* layer = layers->GetAt(i)) ar << layer->GetName() << layer->GetCondition();
    ar.Close();
  }
  const auto size = static_cast<DWORD>(file.GetLength());
  if (!data->SetSize(size) || data->GetBasePtr() == nullptr) return 0;
  file.SeekToBegin();
  return file.Read(data->GetBasePtr(), size) == size ? 1 : 0;
}

int CRoPellis::OnCloseDocument(CDocument* pDoc) {
  CRoFig* fig = roGetFigManager() != nullptr ? roGetFigManager()->GetFig(pDoc) : nullptr;
  if (fig != nullptr) {
    // Its partial drawings go with the drawing: the tabs let go of it, and
    // drawings opened as its parts are closed.
    for (CChildFrameBar* bar : CChildFrameBar::All())
      if (bar->GetFig() == fig) bar->SetFig(nullptr);
    roGetFigManager()->CloseChildAll(fig);
  }
  // The panes of every frame let go of the drawing, not only the active
  // frame's: a hidden or inactive frame may show it too.
  for (CRoDockManager* manager : roGetDockManagers()) {
    CFrameWnd* frame = manager->GetFrame();
    if (auto* layers = dynamic_cast<CRoLayerBox*>(roControlBarBody(GetPaneBar(frame, PANE_LAYER)))) {
      if (fig == nullptr || layers->GetFigure() == fig) layers->ForgetFigure();
    }
    if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(frame, PANE_OVERVIEW))))
      overview->GetView()->RemoveFig(fig);
    if (auto* masks = dynamic_cast<CRoElemMaskBox*>(roControlBarBody(GetPaneBar(frame, PANE_ELEMMASK)))) {
      if (fig == nullptr || masks->GetFigure() == fig) masks->SetDocument(nullptr);
    }
  }
  return 1;
}

int CRoPellis::OnChangedDocument(CDocument* pDoc) {
  if (m_nBusy) return 1;  // caused by this object while it loads
  CFrameWnd* frame = GetActiveFrame(0);
  if (auto* layers = dynamic_cast<CRoLayerBox*>(roControlBarBody(GetPaneBar(frame, PANE_LAYER))))
    layers->SetDocument(pDoc);
  if (auto* layerBar = dynamic_cast<CRoLayerBar*>(roControlBarBody(GetPaneBar(frame, PANE_LAYERBAR))))
    layerBar->Refresh();
  if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(frame, PANE_OVERVIEW))))
    overview->SetDocument(pDoc);
  if (auto* masks = dynamic_cast<CRoElemMaskBox*>(roControlBarBody(GetPaneBar(frame, PANE_ELEMMASK))))
    masks->SetDocument(pDoc);
  return 1;
}

int CRoPellis::OnActivateView(int bActivate, CWnd* pActivateView, CWnd* pDeactiveView) {
  (void)pDeactiveView;
  if (!bActivate || pActivateView == nullptr) return 1;
  CChildFrameBar* bar = nullptr;
  for (CChildFrameBar* b : CChildFrameBar::All())
    if (b->GetFrame() != nullptr && b->GetFrame()->GetActiveView() == pActivateView) bar = b;
  CRoFig* fig = bar != nullptr ? bar->GetFig() : nullptr;
  if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 1;
  const int store = bar->GetCurrentStore();
  if (store >= 0 && store != fig->GetDtbCtrl()->GetActiveDtbNo()) ActivatePartialDrawing(fig, store, 0);
  if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(nullptr, PANE_OVERVIEW)))) {
    COverviewView* shown = overview->GetView();
    if (shown->GetFig() != fig || shown->GetStore() != store) shown->SetFig(fig);
  }
  return 1;
}

CChildFrameBar* CRoPellis::GetFrameBar(CFrameWnd* pFrame) { return CChildFrameBar::Find(pFrame); }

int CRoPellis::GetFrameBars(CRoFig* pFig, std::vector<CChildFrameBar*>* pOut, int bActiveOnly) {
  std::vector<CChildFrameBar*> bars;
  CFrameWnd* active = GetActiveFrame(0);
  CFrameWnd* child = active != nullptr ? active->GetActiveFrame() : nullptr;
  for (CChildFrameBar* bar : CChildFrameBar::All()) {
    if (pFig != nullptr && bar->GetFig() != pFig) continue;
    if (bActiveOnly && bar->GetFrame() != child) continue;
    bars.push_back(bar);
  }
  if (pOut != nullptr) *pOut = bars;
  return static_cast<int>(bars.size());
}

int CRoPellis::SelectTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig, int nDtbNo, int bSelect) {
  CChildFrameBar* bar = GetFrameBar(pFrame);
  if (bar == nullptr) return 0;
  if (pFig != nullptr && bar->GetFig() != pFig) bar->SetFig(pFig);
  bar->SelectStore(nDtbNo, bSelect);
  return 1;
}

int CRoPellis::GetTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig) {
  CChildFrameBar* bar = GetFrameBar(pFrame);
  if (bar == nullptr || (pFig != nullptr && bar->GetFig() != pFig)) return -1;
  return bar->GetCurrentStore();
}

int CRoPellis::OnIdle(long lCount) {
  if (auto* box = dynamic_cast<CRoPropertyBox*>(roControlBarBody(GetPaneBar(nullptr, PANE_PROPERTY))))
    box->OnIdleUpdate();
  // The bars' buttons follow the active drawing, the running command's
  // navigation, the modifier keys and the grid.
  if (auto* snap = dynamic_cast<CViewerSnapBar*>(roControlBarBody(GetPaneBar(nullptr, PANE_SNAPBAR))))
    if (snap->isVisible()) snap->UpdateButtons();
  if (auto* layers = dynamic_cast<CRoLayerBar*>(roControlBarBody(GetPaneBar(nullptr, PANE_LAYERBAR))))
    if (layers->isVisible()) layers->UpdateButtons();
  // The overview's view has no window for the view control's redraw to reach:
  // it repaints here once the drawing's view images were discarded.
  if (auto* overview = dynamic_cast<CRoOverviewBox*>(roControlBarBody(GetPaneBar(nullptr, PANE_OVERVIEW))))
    overview->GetView()->UpdateIfImageDiscarded();
  return CRoApp::OnIdle(lCount);
}
