// The rules of the filter page, without windows.
#include <algorithm>
#include <numeric>

#include "base/RoPathString.h"
#include "dialogs/DlgFilter.h"
#include "dialogs/PropFilter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace PropFilterData_detail {

const char* Condition(int c) { return c == 1 ? "Yes" : (c == 2 ? "No" : ""); }

CString ValueText(const CRoFilter& f) {
  CString s;
  if (f.GetScale() == 0) return s;
  int v[4];
  f.GetScaleValue(&v[0], &v[1], &v[2], &v[3]);
  if (f.IsScaleXY())
    s.Format("%d/%d : %d/%d", v[0], v[1], v[2], v[3]);
  else
    s.Format("%d/%d", v[0], v[1]);
  return s;
}

// The bounds a preview cell's side is kept within, whatever the settings hold.
constexpr int kMinCell = 16, kMaxCell = 1024;

}  // namespace PropFilterData_detail

using namespace PropFilterData_detail;

int CPropFilter::s_nSortColumn = -1;
int CPropFilter::s_nSortDirection[CPropFilter::kColumns] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

CPropFilter::CPropFilter() : CRoLayerSheetPage(kColumns) {}
CPropFilter::~CPropFilter() = default;

void CPropFilter::OnInitDialog() {
  if (m_pSnapshot == nullptr && m_pFig != nullptr && m_pFig->GetLayerCtrl() != nullptr) {
    m_pSnapshot = std::make_unique<CRoLayerCtrl>();
    m_pSnapshot->Copy(*m_pFig->GetLayerCtrl(), 0xFFFF);
  }
  RebuildNames();
  LoadState();
  m_bRebuildPreviews = true;
}

void CPropFilter::RebuildNames() {
  m_names.clear();
  for (int i = 0; i < GetRowCount(); ++i) m_names.push_back(m_pLayers->GetFilter(i)->GetName());
}

int CPropFilter::GetRowCount() const { return m_pLayers != nullptr ? m_pLayers->GetFilterCount() : 0; }

CPropFilter::Column CPropFilter::GetColumn(int column) const {
  static const Column columns[kColumns] = {{"名称", 15, 0}, {"コメント", 20, 0}, {"レイヤ名", 10, 0}, {"数", 7, 2},
                                           {"印刷", 7, 2}, {"使用", 7, 2},      {"スケール", 10, 2}, {"値", 8, 2},
                                           {"条件", 7, 2}, {"以外", 9, 2}};
  return columns[column >= 0 && column < kColumns ? column : 0];
}

CString CPropFilter::GetCellText(int row, int column) const {
  const CRoFilter* f = m_pLayers != nullptr ? m_pLayers->GetFilter(row) : nullptr;
  if (f == nullptr) return CString();
  CString s;
  switch (column) {
    case 0: return Shown(f->GetName());
    case 1: return Shown(f->GetComment());
    case 2: return Shown(f->GetFilterString());
    case 3: s.Format("%d", m_pLayers->GetCount(const_cast<CRoFilter*>(f), 0)); return s;
    case 4: return Condition(f->GetPrint());
    case 5: return Condition(f->GetUsed());
    case 6: return Condition(f->GetScale());
    case 7: return ValueText(*f);
    case 8: return f->IsReverse() ? "偽" : "真";
    case 9: return f->IsOutsideVisible() ? "表示" : "非表示";
    default: return s;
  }
}

int CPropFilter::GetSortDirection(int column) const {
  return column >= 0 && column < kColumns ? s_nSortDirection[column] : 1;
}

bool CPropFilter::IsEnabled(int id) const {
  switch (id) {
    case cmdNew:
    case cmdStyle: return true;
    case cmdEdit: return !m_selected.empty();
    case cmdDelete: return !m_selected.empty() && static_cast<int>(m_selected.size()) < GetRowCount();
    case cmdUp: return CanMove(-1);
    case cmdDown: return CanMove(1);
    // The context menu's moves are grey only while the list is sorted.
    default: return id >= cmdToTop && id <= cmdDown10 && GetSortColumn() < 0;
  }
}

void CPropFilter::SwapFilters(int i, int j) {
  m_pLayers->SwapFilter(i, j);
  const int active = m_pLayers->GetActiveFilter();
  if (active == i)
    m_pLayers->SetActiveFilter(j);
  else if (active == j)
    m_pLayers->SetActiveFilter(i);
}

int CPropFilter::OnUp() { return IsEnabled(cmdUp) ? StepRows(-1) : -1; }
int CPropFilter::OnDown() { return IsEnabled(cmdDown) ? StepRows(1) : -1; }

void CPropFilter::OnCommand(int id) {
  if (IsEnabled(id)) MoveRows(id);
}

void CPropFilter::SwapRows(int i, int j) {
  SwapFilters(i, j);
  std::swap(m_names[static_cast<size_t>(i)], m_names[static_cast<size_t>(j)]);
  m_bRebuildPreviews = true;
}

void CPropFilter::MoveRow(int from, int to) {
  const int active = m_pLayers->GetActiveFilter();
  m_pLayers->MoveFilter(from, to);
  to = std::clamp(to, 0, GetRowCount() - 1);
  // The active filter keeps its filter, moved itself or passed over.
  int now = active;
  if (active == from)
    now = to;
  else if (from < active && to >= active)
    --now;
  else if (from > active && to <= active)
    ++now;
  if (now != active) m_pLayers->SetActiveFilter(now);
}

void CPropFilter::AfterMoves() {
  RebuildNames();
  m_bRebuildPreviews = true;
}

void CPropFilter::OnDelete() {
  if (!IsEnabled(cmdDelete)) return;
  for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it) {
    const int active = m_pLayers->GetActiveFilter();
    m_pLayers->RemoveFilter(*it);
    if (active > *it) m_pLayers->SetActiveFilter(active - 1);
  }
  m_selected.clear();
  m_nFocus = -1;
  m_bRebuildPreviews = true;
}

void CPropFilter::ToggleStyle() {
  m_nListStyle = m_nListStyle == 1 ? 0 : 1;
  if (m_nListStyle == 0) BuildPreviews();
}

int CPropFilter::Compare(int a, int b) const {
  const CRoFilter& x = *m_pLayers->GetFilter(a);
  const CRoFilter& y = *m_pLayers->GetFilter(b);
  const int column = s_nSortColumn;
  auto position = [this](const CString& name) {
    const auto it = std::find(m_names.begin(), m_names.end(), name);
    return it == m_names.end() ? 65535 : static_cast<int>(it - m_names.begin());
  };
  if (column < 0) return position(x.GetName()) - position(y.GetName());
  int r = 0;
  switch (column) {
    case 0: r = CRoPathString::SortFileCompare(x.GetName(), y.GetName()); break;
    case 1: r = CRoPathString::SortFileCompare(x.GetComment(), y.GetComment()); break;
    case 2: r = CRoPathString::SortFileCompare(x.GetFilterString(), y.GetFilterString()); break;
    case 3:
      r = m_pLayers->GetCount(const_cast<CRoFilter*>(&x), 0) - m_pLayers->GetCount(const_cast<CRoFilter*>(&y), 0);
      break;
    case 4: r = y.GetPrint() - x.GetPrint(); break;
    case 5: r = y.GetUsed() - x.GetUsed(); break;
    case 6: r = y.GetScale() - x.GetScale(); break;
    case 7: r = CRoPathString::SortFileCompare(ValueText(x), ValueText(y)); break;
    case 8: r = (y.IsReverse() ? 1 : 0) - (x.IsReverse() ? 1 : 0); break;
    case 9: r = (y.IsOutsideVisible() ? 1 : 0) - (x.IsOutsideVisible() ? 1 : 0); break;
    default: break;
  }
  return r * s_nSortDirection[column];
}

void CPropFilter::Resort() {
  const int n = GetRowCount();
  if (n < 2) return;
  ExchangeSort(n, [this](int a, int b) { return Compare(a, b); }, [this](int i, int j) { SwapFilters(i, j); });
  m_bRebuildPreviews = true;
}

void CPropFilter::OnColumnClick(int column) {
  if (column < 0 || column >= kColumns || m_pLayers == nullptr) return;
  const CRoFilter* first = m_selected.empty() ? nullptr : m_pLayers->GetFilter(*m_selected.begin());
  const CString name = first != nullptr ? first->GetName() : CString();
  CycleSort(s_nSortColumn, s_nSortDirection, column);
  Resort();
  if (first != nullptr) SelectOnly(m_pLayers->GetFilterIndex(name));
}

void CPropFilter::Unsort() {
  if (m_pLayers == nullptr) return;
  s_nSortColumn = -1;
  Resort();
}

bool CPropFilter::NameTaken(const CString& name, int row) const {
  const int at = m_pLayers->GetFilterIndex(name);
  return at >= 0 && at != row;
}

CRoFilter* CPropFilter::GetItem(int row) const { return m_pLayers->GetFilter(row); }

void CPropFilter::PrepareOne(CDlgFilter& dlg, CRoFilter& copy) const {
  dlg.SetHelpID(m_nHelpID);
  dlg.SetFig(m_pFig);
  dlg.SetLayerCtrl(m_pLayers);
  dlg.AddFilter(&copy);
  dlg.SetTicked(copy.GetOptionalLayers());
}

void CPropFilter::PrepareDialog(CDlgFilter& dlg, CRoFilter& copy, const std::vector<int>& rows) const {
  if (rows.empty()) return;
  copy = *m_pLayers->GetFilter(rows.front());
  PrepareOne(dlg, copy);
  for (size_t i = 1; i < rows.size(); ++i) dlg.AddFilter(m_pLayers->GetFilter(rows[i]));
}

int CPropFilter::ApplyDialog(CDlgFilter& dlg, const std::vector<int>& rows) {
  const CRoFilter* result = dlg.GetFilter();
  if (rows.empty() || result == nullptr) return 0;
  if (rows.size() == 1) {
    const int row = rows.front();
    if (result->GetName().IsEmpty()) {
      roLayerEditWarn("名称を入力して下さい。");
      return 0;
    }
    if (NameTaken(result->GetName(), row)) {
      roLayerEditWarn("同名フィルタは追加できません。");
      return 0;
    }
    CRoFilter* f = m_pLayers->GetFilter(row);
    for (CString& name : m_names)
      if (name == f->GetName()) name = result->GetName();
    *f = *result;
  } else {
    const FilterFieldStates& st = dlg.m_states;
    int v[4];
    result->GetScaleValue(&v[0], &v[1], &v[2], &v[3]);
    for (int row : rows) {
      CRoFilter* f = m_pLayers->GetFilter(row);
      if (f == nullptr) continue;
      if (st.comment == fieldSame) f->SetComment(result->GetComment());
      if (st.pattern == fieldSame) f->SetFilterString(result->GetFilterString());
      if (st.print == fieldSame) f->SetPrint(result->GetPrint());
      if (st.used == fieldSame) f->SetUsed(result->GetUsed());
      if (st.scale == fieldSame) {
        f->SetScale(result->GetScale());
        f->SetScaleXY(result->IsScaleXY() != 0);
        f->SetScaleValue(v[0], v[1], v[2], v[3]);
      }
      if (st.reverse == fieldSame) f->SetReverse(result->IsReverse() != 0);
      if (st.outside == fieldSame) f->SetOutsideVisible(result->IsOutsideVisible() != 0);
      for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        const CRoLayer* layer = m_pLayers->GetAt(i);
        if (!dlg.m_changed.Get(layer->GetNo())) continue;
        if (dlg.m_ticked.Get(layer->GetNo()))
          f->AddOptionalLayer(layer);
        else
          f->RemoveOptionalLayer(layer);
      }
    }
  }
  m_bRebuildPreviews = true;
  return 1;
}

int CPropFilter::ApplyNew(CDlgFilter& dlg) {
  const CRoFilter* result = dlg.GetFilter();
  if (result == nullptr) return -1;
  if (result->GetName().IsEmpty()) {
    roLayerEditWarn("名称を入力して下さい。");
    return -1;
  }
  if (NameTaken(result->GetName(), -1)) {
    roLayerEditWarn("同名フィルタは追加できません。");
    return -1;
  }
  const int added = m_pLayers->AddFilter(*result);
  if (added < 0) return -1;
  const int target = m_selected.empty() ? 0 : *m_selected.begin() + 1;
  const int active = m_pLayers->GetActiveFilter();
  m_pLayers->MoveFilter(added, target);
  if (active >= target) m_pLayers->SetActiveFilter(active + 1);
  RebuildNames();
  m_bRebuildPreviews = true;
  SelectOnly(target);
  return target;
}

void CPropFilter::OnNew() {
  CRoFilter start;
  if (!m_selected.empty()) start = *m_pLayers->GetFilter(*m_selected.begin());
  // A refused name opens the dialog again with what the user gave.
  for (;;) {
    CDlgFilter dlg;
    PrepareOne(dlg, start);
    if (dlg.DoModal() != IDOK) return;
    if (ApplyNew(dlg) >= 0) return;
  }
}

void CPropFilter::OnEdit() { EditRows<CDlgFilter, CRoFilter>(*this, false); }
void CPropFilter::OnDoubleClick() { EditRows<CDlgFilter, CRoFilter>(*this, true); }

void CPropFilter::OnOK() { m_bApplied = 1; }

// ---- previews

SIZE CPropFilter::GetPreviewCellSize() {
  SIZE size{128, 96};
  if (const CRoUserProperty* user = roGetUserProperty()) size = user->GetLayerPreviewCellSize();
  if (size.cx <= 0 || size.cy <= 0) size = SIZE{128, 96};
  size.cx = std::clamp<LONG>(size.cx, kMinCell, kMaxCell);
  size.cy = std::clamp<LONG>(size.cy, kMinCell, kMaxCell);
  return size;
}

const CPropFilter::Preview* CPropFilter::GetPreview(int row) const {
  const CRoFilter* f = m_pLayers != nullptr ? m_pLayers->GetFilter(row) : nullptr;
  if (f == nullptr) return nullptr;
  const auto it = m_previews.find(f->GetName().GetString());
  return it != m_previews.end() ? &it->second : nullptr;
}

void CPropFilter::BuildPreviews() {
  CRoLayerCtrl* live = m_pFig != nullptr ? m_pFig->GetLayerCtrl() : nullptr;
  CRoViewCtrl* vc = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoFigInt* fi = m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr;
  if (live == nullptr || vc == nullptr || fi == nullptr || m_pLayers == nullptr || m_pSnapshot == nullptr) return;
  bool missing = false;
  for (int i = 0; i < GetRowCount(); ++i) missing = missing || GetPreview(i) == nullptr;
  if (!m_bRebuildPreviews && !missing) return;
  m_previews.clear();
  const SIZE cell = GetPreviewCellSize();
  const int w = cell.cx, h = cell.cy;

  // The drawing shows the edited table while the previews are drawn; the
  // copy carries no undo record: the drawing's own table comes back after.
  live->Copy(*m_pLayers, CRoLayerCtrl::COPY_FILTERS | CRoLayerCtrl::COPY_LAYERS);
  DRect area{};
  fi->GetArea(&area);
  const CRoUserProperty* user = roGetUserProperty();
  if ((user == nullptr || !user->IsLayerPreviewOrgArea()) && vc->GetView(vc->GetActive()) != nullptr)
    vc->GetArea(vc->GetActive(), nullptr, &area, nullptr, 0);
  // For the time of the previews: no synchronised views, no colouring of
  // inactive layers, points drawn small, the records' markers at size 1, pen
  // widths off unless shown in detail, and the drawing order by address.
  const int order = fi->GetDrawOrder();
  fi->SetDrawOrder(0);
  uint32_t& options = fi->GetFigCtrlBlock()->drawInfo.flags;
  const uint32_t shown = options;
  options &= ~(DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
  const int sync = CRoView::IsEnableSyncView(0);
  CRoView::EnableSyncView(0, 0);
  const int minimized = CRoGdi::GetMinimizePsetDraw();
  CRoGdi::SetMinimizePsetDraw(1);
  const int marker = CRoViewCtrl::GetElementMarkerSize();
  const int widths = CRoViewCtrl::IsDisplayPenWidth();
  if (widths && !CRoViewCtrl::IsDetailPenWidth()) CRoViewCtrl::SetDisplayPenWidth(0);
  const int pos = vc->Add(nullptr, -1);
  CRoView* view = vc->GetAt(pos);
  if (view != nullptr) {
    const RECT rc{0, 0, w, h};
    view->SetArea(&rc, &area, &area, 0);
    const int viewNo = view->GetNo();
    HDC dc = brask::CreateMemoryDC(w, h);
    for (int i = 0; i < live->GetFilterCount(); ++i) {
      live->SetActiveFilter(i);
      // Background, origin mark and frame as the drawing's views draw them;
      // the records only when the filter lets a layer through.
      if (vc->DrawBegin(viewNo, dc, 0) == 1) {
        vc->DrawBack(0x10000);
        vc->DrawOrg(0x10008);
        vc->DrawFrame(0x10004);
        if (live->GetFilteringCount() > 0) {
          CRoViewCtrl::SetElementMarkerSize(1);
          vc->Draw(-1, -1, -1);
          CRoViewCtrl::SetElementMarkerSize(marker);
        }
        vc->DrawEnd();
      }
      Preview p;
      p.width = w;
      p.height = h;
      if (const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr))
        p.pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h));
      m_previews[live->GetFilter(i)->GetName().GetString()] = std::move(p);
    }
    DeleteDC(dc);
    vc->Remove(view);
  }
  CRoViewCtrl::SetDisplayPenWidth(widths);
  CRoGdi::SetMinimizePsetDraw(minimized);
  CRoView::EnableSyncView(sync, 0);
  options = shown;
  fi->SetDrawOrder(order);
  live->Copy(*m_pSnapshot, CRoLayerCtrl::COPY_FILTERS | CRoLayerCtrl::COPY_LAYERS);
  live->Modify(-1);
  m_bRebuildPreviews = false;
}

BOOL CPropFilter::OnSetActive() {
  if (m_nListStyle == 0) {
    m_bRebuildPreviews = true;
    BuildPreviews();
  }
  return TRUE;
}
