// The layer pane's rules without its window.
#include "RoLayerPaneLogic.h"

#include <algorithm>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoGdi.h"
#include "view/RoViewCtrl.h"

namespace layerbox {

int NextCondition(int condition) {
  switch (condition) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

int StateImage(int condition) {
  switch (condition) {
    case 0: return 1;
    case 1: return 2;
    default: return 3;
  }
}

CString ScaleText(const CRoLayer& layer) {
  int nx = 1, dx = 1, ny = 1, dy = 1;
  layer.GetScale(&nx, &dx, &ny, &dy);
  CString text;
  if (layer.IsScaleXY()) {
    text.Format("%d/%d : %d/%d", nx, dx, ny, dy);
  } else {
    text.Format("%d/%d", nx, dx);
  }
  return text;
}

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The text cut to at most max bytes, never inside a double-byte character.
CString CutBytes(const CString& text, int max) {
  if (max <= 0) return CString();
  if (text.GetLength() <= max) return text;
  const char* p = text.GetString();
  int n = 0;
  while (n < max) {
    const int step = IsLeadByte(static_cast<unsigned char>(p[n])) && p[n + 1] != 0 ? 2 : 1;
    if (n + step > max) break;
    n += step;
  }
  return text.Left(n);
}

const char* ConditionName(int condition) {
  switch (condition) {
    case 0: return "非表示";
    case 1: return "表示";
    default: return "参照";
  }
}

CRoLayerCtrl* Layers(const CRoFig* pFig) { return pFig != nullptr ? pFig->GetLayerCtrl() : nullptr; }

Effects StatesChanged(bool all) {
  Effects e;
  e.handled = true;
  e.rowStates = true;
  e.repaintAll = all;
  e.redrawViews = true;
  e.refreshLayerBar = true;
  return e;
}

}  // namespace

CString InfoTip(const CRoLayer& layer, int cchMax) {
  CString text;
  text.Format("名前: %s\nコメント: %s\n要素数: %d\nスケール: %s\n状態: %s\n印刷: %s", layer.GetName().GetString(),
              layer.GetComment().GetString(), static_cast<int>(layer.GetUsedCount()), ScaleText(layer).GetString(),
              ConditionName(layer.GetCondition()), layer.IsPrint() ? "可" : "不");
  return CutBytes(text, cchMax - 1);
}

UINT GetColoring(const CRoFig* pFig) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return 0;
  DrawInfo info{};
  pFig->GetFigInt()->GetDrawInfo(&info);
  return info.flags & LAYER_COLORING_MASK;
}

void SetColoring(CRoFig* pFig, UINT bits) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return;
  DrawInfo info{};
  pFig->GetFigInt()->GetDrawInfo(&info);
  info.flags = (info.flags & ~LAYER_COLORING_MASK) | (bits & LAYER_COLORING_MASK);
  pFig->GetFigInt()->SetDrawInfo(&info);
}

Effects ApplyCommand(CRoFig* pFig, UINT nID, int selectedLayerNo) {
  CRoLayerCtrl* lc = Layers(pFig);
  if (lc == nullptr) return {};
  switch (nID) {
    case ID_LAYERBOX_COLOR_NONE:
    case ID_LAYERBOX_COLOR_DISPLAYED:
    case ID_LAYERBOX_COLOR_REFERENCED: {
      static const UINT bits[] = {0, LAYER_COLORING_DISPLAYED, LAYER_COLORING_REFERENCED};
      SetColoring(pFig, bits[nID - ID_LAYERBOX_COLOR_NONE]);
      Effects e;
      e.handled = true;
      e.redrawViews = true;
      return e;
    }
    case ID_LAYERBOX_ALL_REFERENCE:
    case ID_LAYERBOX_ALL_DISPLAY:
    case ID_LAYERBOX_ALL_HIDE: {
      const int condition = nID == ID_LAYERBOX_ALL_REFERENCE ? 2 : nID == ID_LAYERBOX_ALL_DISPLAY ? 1 : 0;
      for (int i = 0; CRoLayer* layer = lc->GetFilteringLayer(i); ++i) layer->SetCondition(condition);
      return StatesChanged(true);
    }
    case ID_LAYERBOX_REFERENCE:
    case ID_LAYERBOX_DISPLAY:
    case ID_LAYERBOX_HIDE:
    case ID_LAYERBOX_PRINT: {
      CRoLayer* layer = lc->GetLayer(selectedLayerNo);
      if (layer == nullptr || lc->GetFilteringIndex(selectedLayerNo) < 0) return {};
      if (nID == ID_LAYERBOX_PRINT) {
        layer->SetPrint(!layer->IsPrint());
      } else {
        layer->SetCondition(nID == ID_LAYERBOX_REFERENCE ? 2 : nID == ID_LAYERBOX_DISPLAY ? 1 : 0);
      }
      return StatesChanged(false);
    }
    default: return {};
  }
}

Effects StepLayerState(CRoFig* pFig, int layerNo) {
  CRoLayerCtrl* lc = Layers(pFig);
  CRoLayer* layer = lc != nullptr ? lc->GetLayer(layerNo) : nullptr;
  if (layer == nullptr) return {};
  layer->SetCondition(NextCondition(layer->GetCondition()));
  return StatesChanged(false);
}

Effects SelectLayer(CRoFig* pFig, int layerNo) {
  CRoLayerCtrl* lc = Layers(pFig);
  if (lc == nullptr || lc->GetLayer(layerNo) == nullptr) return {};
  if (lc->GetActive() == layerNo) return {};
  lc->SetActive(layerNo);
  Effects e;
  e.handled = true;
  e.redrawViews = true;
  e.refreshLayerBar = true;
  e.changedLayer = true;
  return e;
}

Effects ChooseFilter(CRoFig* pFig, int filterIndex) {
  CRoLayerCtrl* lc = Layers(pFig);
  if (lc == nullptr || filterIndex < 0 || filterIndex >= std::max(lc->GetFilterCount(), 1)) return {};
  if (lc->GetFilterCount() > 0 && lc->GetActiveFilter() != filterIndex) lc->SetActiveFilter(filterIndex);
  lc->Modify(-1);
  Effects e;
  e.handled = true;
  e.rowStates = true;
  e.repaintAll = true;
  e.redrawViews = true;
  e.refreshLayerBar = true;
  e.changedLayer = true;
  return e;
}

int MenuCheck(const CRoFig* pFig, UINT nID, int selectedLayerNo, bool imageView) {
  switch (nID) {
    case ID_LAYERBOX_VIEW_LIST: return imageView ? 0 : 1;
    case ID_LAYERBOX_VIEW_IMAGE: return imageView ? 1 : 0;
    default: break;
  }
  CRoLayerCtrl* lc = Layers(pFig);
  if (lc == nullptr) return -1;
  switch (nID) {
    case ID_LAYERBOX_COLOR_NONE: return GetColoring(pFig) == 0 ? 1 : 0;
    case ID_LAYERBOX_COLOR_DISPLAYED: return GetColoring(pFig) == LAYER_COLORING_DISPLAYED ? 1 : 0;
    case ID_LAYERBOX_COLOR_REFERENCED: return GetColoring(pFig) == LAYER_COLORING_REFERENCED ? 1 : 0;
    case ID_LAYERBOX_REFERENCE:
    case ID_LAYERBOX_DISPLAY:
    case ID_LAYERBOX_HIDE:
    case ID_LAYERBOX_PRINT: {
      const CRoLayer* layer = lc->GetLayer(selectedLayerNo);
      if (layer == nullptr) return -1;
      if (nID == ID_LAYERBOX_PRINT) return layer->IsPrint() ? 1 : 0;
      const int want = nID == ID_LAYERBOX_REFERENCE ? 2 : nID == ID_LAYERBOX_DISPLAY ? 1 : 0;
      return layer->GetCondition() == want ? 1 : 0;
    }
    default: return -1;
  }
}

int RestoreLoadedTable(CRoFig* pFig) {
  CRoLayerCtrl* lc = Layers(pFig);
  CRoExtraDataCtrl* extra = pFig != nullptr ? pFig->GetExtraDataCtrl() : nullptr;
  CRoExtraData* data = extra != nullptr ? extra->GetData(LAYERBOX_LOADED_TABLE) : nullptr;
  if (lc == nullptr || data == nullptr || data->GetSize() == 0) return 0;
  auto* bytes = static_cast<BYTE*>(data->GetBasePtr());
  if (bytes == nullptr) return 0;
  // The table reads a damaged body as an empty table; a trial read keeps such
  // an entry from emptying the drawing's layers.
  auto read = [&](CRoLayerCtrl& table) {
    try {
      CMemFile file(bytes, static_cast<UINT>(data->GetSize()));
      CArchive ar(&file, CArchive::load);
      table.Serialize(ar);
      ar.Close();
    } catch (CException* e) {
      e->Delete();
      return false;
    }
    return table.GetCount() > 0;
  };
  CRoLayerCtrl trial;
  if (!read(trial)) return 0;
  if (!read(*lc)) return 0;
  lc->Modify(-1);
  return 1;
}

void RedrawViews(CRoFig* pFig) {
  CRoViewCtrl* vc = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  if (vc == nullptr) return;
  vc->ResetImage(-1);
  vc->Redraw(-1, 1, 1);
}

namespace {

Preview Capture(HDC dc, int w, int h) {
  Preview p;
  p.width = w;
  p.height = h;
  const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
  if (px != nullptr) p.pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h));
  for (COLORREF& c : p.pixels) c &= 0xFFFFFF;
  return p;
}

}  // namespace

PreviewPainter::PreviewPainter(CRoFig* pFig, int cellWidth, int cellHeight, bool currentArea)
    : m_pFig(pFig), m_w(cellWidth), m_h(cellHeight) {
  CRoViewCtrl* vc = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  CRoFigInt* fi = pFig != nullptr ? pFig->GetFigInt() : nullptr;
  if (Layers(pFig) == nullptr || vc == nullptr || fi == nullptr || cellWidth <= 0 || cellHeight <= 0) return;
  DRect area{};
  fi->GetArea(&area);
  if (currentArea && vc->GetView(vc->GetActive()) != nullptr) vc->GetArea(vc->GetActive(), nullptr, &area, nullptr, 0);
  m_pView = vc->GetAt(vc->Add(nullptr, -1));
  if (m_pView == nullptr) return;
  const RECT cell{0, 0, cellWidth, cellHeight};
  m_pView->SetArea(&cell, &area, &area, 0);
  m_coloring = GetColoring(pFig);
  SetColoring(pFig, 0);
  m_order = fi->GetDrawOrder();
  fi->SetDrawOrder(0);
  m_lock = Layers(pFig)->GetVisibleLockLayer();
  m_dc = brask::CreateMemoryDC(cellWidth, cellHeight);
}

PreviewPainter::~PreviewPainter() {
  if (m_pView == nullptr) return;
  DeleteDC(m_dc);
  Layers(m_pFig)->SetVisibleLockLayer(m_lock);
  m_pFig->GetFigInt()->SetDrawOrder(m_order);
  SetColoring(m_pFig, m_coloring);
  // The preview view goes again: a refill must not leave one behind each time.
  m_pFig->GetViewCtrl()->Remove(m_pView);
}

// The view's background, origin (marker size 4) and frame, then the
// elements (marker size 1) when asked, with points drawn minimal, views
// unsynchronised and pen widths off unless detailed; all restored after.
Preview PreviewPainter::Draw(bool ink) {
  CRoViewCtrl* vc = m_pFig->GetViewCtrl();
  const int viewNo = m_pView->GetNo();
  const int marker = CRoViewCtrl::GetElementMarkerSize();
  const int minimized = CRoGdi::GetMinimizePsetDraw();
  const int sync = CRoView::IsEnableSyncView(0);
  const int penWidth = CRoViewCtrl::IsDisplayPenWidth();
  CRoView::EnableSyncView(0, 0);
  CRoGdi::SetMinimizePsetDraw(1);
  CRoViewCtrl::SetElementMarkerSize(4);
  if (penWidth && !CRoViewCtrl::IsDetailPenWidth()) CRoViewCtrl::SetDisplayPenWidth(0);
  if (vc->DrawBegin(viewNo, m_dc, 0) == 1) {
    vc->DrawBack(0x10000);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    CRoViewCtrl::SetElementMarkerSize(1);
    if (ink) vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  CRoViewCtrl::SetDisplayPenWidth(penWidth);
  CRoViewCtrl::SetElementMarkerSize(marker);
  CRoGdi::SetMinimizePsetDraw(minimized);
  CRoView::EnableSyncView(sync, 0);
  return Capture(m_dc, m_w, m_h);
}

Preview PreviewPainter::Layer(const CRoLayer& layer) {
  if (m_pView == nullptr) return Preview();
  Layers(m_pFig)->SetVisibleLockLayer(layer.GetNo());
  return Draw(layer.IsUsed() != FALSE);
}

Preview PreviewPainter::Filter(int index) {
  CRoLayerCtrl* lc = Layers(m_pFig);
  CRoFilter* filter = lc != nullptr ? lc->GetFilter(index) : nullptr;
  if (m_pView == nullptr || filter == nullptr) return Preview();
  const int active = lc->GetActiveFilter();
  lc->SetActiveFilter(index);
  Preview p = Draw(lc->GetCount(filter, 0) > 0);
  lc->SetActiveFilter(active);
  return p;
}

std::vector<Preview> BuildPreviews(CRoFig* pFig, int cellWidth, int cellHeight, bool currentArea) {
  std::vector<Preview> out;
  PreviewPainter painter(pFig, cellWidth, cellHeight, currentArea);
  if (!painter.ok()) return out;
  int empty = -1;  // the first empty layer's picture
  for (int i = 0; CRoLayer* layer = Layers(pFig)->GetFilteringLayer(i); ++i) {
    const bool used = layer->IsUsed() != FALSE;
    if (!used && empty >= 0) {
      out.push_back(out[static_cast<size_t>(empty)]);
      continue;
    }
    if (!used) empty = static_cast<int>(out.size());
    out.push_back(painter.Layer(*layer));
  }
  return out;
}

}  // namespace layerbox
