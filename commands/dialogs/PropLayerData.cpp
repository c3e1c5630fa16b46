// The rules of the layer page and the saved state of both sheet pages,
// without windows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "base/RoPathString.h"
#include "dialogs/DlgLayer.h"
#include "dialogs/PropLayer.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoRegistry.h"
#include "ui/uiwnd.h"

namespace PropLayerData_detail {

constexpr const char* kInitNo = "InitNo";
constexpr const char* kActive = "Active";

int ReadInt(CRoLayer& layer, const char* name, bool* found = nullptr) {
  DWORD size = 0;
  const void* p = layer.GetAttr(name, &size);
  if (found != nullptr) *found = p != nullptr && size == sizeof(int32_t);
  if (p == nullptr || size != sizeof(int32_t)) return 0;
  int32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void WriteInt(CRoLayer& layer, const char* name, int value) {
  const int32_t v = value;
  layer.SetAttr(name, &v, sizeof v);
}

CString ScaleText(const CRoLayer& layer) {
  int v[4];
  layer.GetScale(&v[0], &v[1], &v[2], &v[3]);
  CString s;
  if (layer.IsScaleXY())
    s.Format("%d/%d : %d/%d", v[0], v[1], v[2], v[3]);
  else
    s.Format("%d/%d", v[0], v[1]);
  return s;
}

const char* StateText(int state) {
  switch (state) {
    case 0: return "非表示";
    case 1: return "表示";
    default: return "参照";
  }
}

}  // namespace PropLayerData_detail

using namespace PropLayerData_detail;

void roLayerEditWarn(const char* text) { ::MessageBoxA(nullptr, text, "操作確認", MB_OK | MB_ICONWARNING); }

int roLayerEditInitNo(const CRoLayer& layer) {
  bool found = false;
  const int v = ReadInt(const_cast<CRoLayer&>(layer), kInitNo, &found);
  return found && v >= 0 ? v : layer.GetNo() + 65535;
}

// ---- shared page state

CString CRoLayerSheetPage::Shown(const CString& stored) const {
  const CRoFigInt* fig = m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr;
  return fig != nullptr ? fig->ToUIString(stored, -2, 0) : stored;
}

void CRoLayerSheetPage::SelectOnly(int row) {
  m_selected.clear();
  if (row >= 0) m_selected.insert(row);
  m_nFocus = row;
}

void CRoLayerSheetPage::CycleSort(int& sortColumn, int* directions, int clicked) {
  if (clicked == sortColumn) {
    directions[clicked] = -directions[clicked];
    if (directions[clicked] == 1) sortColumn = -1;
  } else {
    sortColumn = clicked;
  }
}

bool CRoLayerSheetPage::CanMove(int step) const {
  if (GetSortColumn() >= 0 || m_selected.empty()) return false;
  if (step < 0) return *m_selected.begin() != 0;
  if (step > 0) return *m_selected.rbegin() != GetRowCount() - 1;
  return true;
}

int CRoLayerSheetPage::StepRows(int step) {
  const int focus = m_nFocus;
  std::set<int> moved;
  const std::vector<int> rows(m_selected.begin(), m_selected.end());
  // Up takes the rows from the first, down from the last.
  for (size_t k = 0; k < rows.size(); ++k) {
    const int row = step < 0 ? rows[k] : rows[rows.size() - 1 - k];
    SwapRows(row, row + step);
    moved.insert(row + step);
    if (m_nFocus == row)
      m_nFocus = row + step;
    else if (m_nFocus == row + step)
      m_nFocus = row;
  }
  m_selected = moved;
  const int last = GetRowCount() - 1;
  if (step < 0) return focus <= 1 ? focus : focus - 2;
  return focus >= last - 1 ? focus : focus + 2;
}

void CRoLayerSheetPage::MoveRows(int id) {
  const std::vector<int> s(m_selected.begin(), m_selected.end());
  const int n = static_cast<int>(s.size());
  const int c = GetRowCount();
  const bool down = id == 201 || id == 203;
  std::set<int> chosen;
  int previous = down ? c : -1;
  for (int i = 0; i < n; ++i) {
    const int k = down ? n - 1 - i : i;
    const int row = s[static_cast<size_t>(k)];
    int target = 0;
    switch (id) {
      case 200: target = k; break;
      case 201: target = c - n + k; break;
      case 202: target = std::max(row - 10, 0); break;
      default: target = std::min(row + 10, c - 1); break;
    }
    // Ten up or down never passes the row moved before.
    if (!down && target <= previous) target = previous + 1;
    if (down && target >= previous) target = previous - 1;
    MoveRow(row, target);
    chosen.insert(target);
    previous = target;
  }
  m_selected = chosen;
  m_nFocus = chosen.empty() ? -1 : (id == 201 ? c - 1 : *chosen.begin());
  AfterMoves();
}

void CRoLayerSheetPage::LoadState() {
  if (m_strRegistry.IsEmpty()) return;
  CRoRegistry reg;
  if (!reg.Open(m_strRegistry)) return;
  CRect rc;
  if (reg.Read("PageRect", rc)) m_rcLast = rc;
  for (size_t i = 0; i < m_widths.size(); ++i) {
    CString name;
    name.Format("ColWidth%d", static_cast<int>(i));
    int w = 0;
    if (reg.Read(name, w) && w >= 0 && w < 10000) m_widths[i] = w;
  }
  int style = 1;
  if (reg.Read("ListStyle", style)) m_nListStyle = style;
}

void CRoLayerSheetPage::SaveState() const {
  if (m_strRegistry.IsEmpty()) return;
  CRoRegistry reg;
  if (!reg.Create(m_strRegistry)) return;
  reg.Write("PageRect", m_rcLast);
  for (size_t i = 0; i < m_widths.size(); ++i) {
    CString name;
    name.Format("ColWidth%d", static_cast<int>(i));
    reg.Write(name, m_widths[i]);
  }
  reg.Write("ListStyle", m_nListStyle);
}

// ---- CPropLayer

int CPropLayer::s_nSortColumn = -1;
int CPropLayer::s_nSortDirection[CPropLayer::kColumns] = {1, 1, 1, 1, 1, 1, 1};

void CPropLayer::OnInitDialog() {
  Renumber();
  s_nSortColumn = -1;
  if (m_pLayers != nullptr)
    if (CRoLayer* active = m_pLayers->GetAt(m_pLayers->GetActiveIndex())) WriteInt(*active, kActive, 1);
  LoadState();
}

void CPropLayer::Renumber() {
  for (int i = 0; i < GetRowCount(); ++i)
    if (CRoLayer* layer = m_pLayers->GetAt(i)) WriteInt(*layer, kInitNo, i + 1);
}

int CPropLayer::GetRowCount() const { return m_pLayers != nullptr ? m_pLayers->GetCount() : 0; }

CPropLayer::Column CPropLayer::GetColumn(int column) const {
  static const Column columns[kColumns] = {{"名称", 30, 0}, {"コメント", 25, 0}, {"スケール", 15, 2}, {"状態", 12, 0},
                                           {"印刷", 8, 0},  {"要素数", 10, 0},   {"", 0, 0}};
  return columns[column >= 0 && column < kColumns ? column : kColumns - 1];
}

CString CPropLayer::GetCellText(int row, int column) const {
  const CRoLayer* layer = m_pLayers != nullptr ? m_pLayers->GetAt(row) : nullptr;
  if (layer == nullptr) return CString();
  CString s;
  switch (column) {
    case 0: return Shown(layer->GetName());
    case 1: return Shown(layer->GetComment());
    case 2: return ScaleText(*layer);
    case 3: return StateText(layer->GetCondition());
    case 4: return layer->IsPrint() ? "可" : "不";
    case 5: s.Format("%u", layer->GetUsedCount()); return s;
    case 6: return layer->IsNoTarget() ? "○" : "　";
    default: return s;
  }
}

int CPropLayer::GetCellImage(int row, int column) const {
  const CRoLayer* layer = m_pLayers != nullptr ? m_pLayers->GetAt(row) : nullptr;
  if (layer == nullptr) return -1;
  if (column == 3) return layer->GetCondition() == 0 ? 1 : (layer->GetCondition() == 1 ? 2 : 3);
  if (column == 4) return layer->IsPrint() ? 6 : 7;
  return -1;
}

int CPropLayer::GetSortColumn() const { return s_nSortColumn; }
int CPropLayer::GetSortDirection(int column) const {
  return column >= 0 && column < kColumns ? s_nSortDirection[column] : 1;
}

bool CPropLayer::IsEnabled(int id) const {
  switch (id) {
    case cmdEdit: return !m_selected.empty();
    case cmdUp: return CanMove(-1);
    case cmdDown: return CanMove(1);
    // The context menu's moves are grey only while the list is sorted.
    default: return id >= cmdToTop && id <= cmdDown10 && GetSortColumn() < 0;
  }
}

int CPropLayer::OnUp() { return IsEnabled(cmdUp) ? StepRows(-1) : -1; }
int CPropLayer::OnDown() { return IsEnabled(cmdDown) ? StepRows(1) : -1; }

void CPropLayer::OnCommand(int id) {
  if (IsEnabled(id)) MoveRows(id);
}

void CPropLayer::SwapRows(int i, int j) {
  m_pLayers->Swap(i, j);
  CRoLayer* a = m_pLayers->GetAt(i);
  CRoLayer* b = m_pLayers->GetAt(j);
  const int na = ReadInt(*a, kInitNo), nb = ReadInt(*b, kInitNo);
  WriteInt(*a, kInitNo, nb);
  WriteInt(*b, kInitNo, na);
}

void CPropLayer::MoveRow(int from, int to) { m_pLayers->Move(from, to); }

int CPropLayer::Compare(const CRoLayer& a, const CRoLayer& b) const {
  const int column = s_nSortColumn;
  if (column < 0) {
    const int x = roLayerEditInitNo(a), y = roLayerEditInitNo(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  int r = 0;
  switch (column) {
    case 0: r = CRoPathString::SortFileCompare(a.GetName(), b.GetName()); break;
    case 1: r = CRoPathString::SortFileCompare(a.GetComment(), b.GetComment()); break;
    case 2: r = CRoPathString::SortFileCompare(ScaleText(a), ScaleText(b)); break;
    case 3: r = b.GetCondition() - a.GetCondition(); break;
    case 4: r = (b.IsPrint() ? 1 : 0) - (a.IsPrint() ? 1 : 0); break;
    case 5: r = a.GetUsedCount() < b.GetUsedCount() ? -1 : (a.GetUsedCount() > b.GetUsedCount() ? 1 : 0); break;
    case 6: r = (b.IsNoTarget() ? 1 : 0) - (a.IsNoTarget() ? 1 : 0); break;
    default: break;
  }
  return r * s_nSortDirection[column];
}

void CPropLayer::Resort() {
  const int n = GetRowCount();
  if (n < 2) return;
  // The scale texts once per layer, not once per comparison.
  std::map<int, CString> scales;
  if (s_nSortColumn == 2)
    for (int i = 0; i < n; ++i) scales[m_pLayers->GetAt(i)->GetNo()] = ScaleText(*m_pLayers->GetAt(i));
  ExchangeSort(
      n,
      [&](int i, int j) {
        const CRoLayer& a = *m_pLayers->GetAt(i);
        const CRoLayer& b = *m_pLayers->GetAt(j);
        if (s_nSortColumn != 2) return Compare(a, b);
        return CRoPathString::SortFileCompare(scales[a.GetNo()], scales[b.GetNo()]) * s_nSortDirection[2];
      },
      [this](int i, int j) { m_pLayers->Swap(i, j); });
}

void CPropLayer::OnColumnClick(int column) {
  if (column < 0 || column >= kColumns || m_pLayers == nullptr) return;
  const CRoLayer* first = m_selected.empty() ? nullptr : m_pLayers->GetAt(*m_selected.begin());
  const int firstNo = first != nullptr ? first->GetNo() : -1;
  CycleSort(s_nSortColumn, s_nSortDirection, column);
  Resort();
  if (firstNo >= 0) SelectOnly(m_pLayers->GetIndex(firstNo));
}

void CPropLayer::Unsort() {
  if (m_pLayers == nullptr) return;
  s_nSortColumn = -1;
  Resort();
}

CRoLayer* CPropLayer::GetItem(int row) const { return m_pLayers->GetAt(row); }

void CPropLayer::PrepareOne(CDlgLayer& dlg, CRoLayer& copy) const {
  dlg.SetHelpID(m_nHelpID);
  dlg.SetFig(m_pFig);
  dlg.SetLayerCtrl(m_pLayers);
  dlg.AddLayer(&copy);
}

void CPropLayer::PrepareDialog(CDlgLayer& dlg, CRoLayer& copy, const std::vector<int>& rows) const {
  if (rows.empty()) return;
  copy = *m_pLayers->GetAt(rows.front());
  PrepareOne(dlg, copy);
  for (size_t i = 1; i < rows.size(); ++i) dlg.AddLayer(m_pLayers->GetAt(rows[i]));
}

int CPropLayer::ApplyDialog(CDlgLayer& dlg, const std::vector<int>& rows) {
  const CRoLayer* result = dlg.GetLayer();
  if (rows.empty() || result == nullptr) return 0;
  const bool changed = !dlg.m_changed.IsEmpty();
  if (rows.size() == 1) {
    if (result->GetName().IsEmpty()) {
      roLayerEditWarn("名称を入力して下さい。");
      return 0;
    }
    const int same = m_pLayers->GetIndex(result->GetName());
    if (same >= 0 && same != rows.front()) {
      roLayerEditWarn("同名レイヤは追加できません。");
      return 0;
    }
    if (changed) m_bMembershipChanged = 1;
    *m_pLayers->GetAt(rows.front()) = *result;
    return 1;
  }
  if (changed) m_bMembershipChanged = 1;
  int v[4];
  result->GetScale(&v[0], &v[1], &v[2], &v[3]);
  for (int row : rows) {
    CRoLayer* layer = m_pLayers->GetAt(row);
    if (layer == nullptr) continue;
    if (dlg.m_stComment == fieldSame) layer->SetComment(result->GetComment());
    if (dlg.m_stScale == fieldSame) {
      layer->SetScaleXY(result->IsScaleXY() != 0);
      layer->SetScale(v[0], v[1], v[2], v[3]);
    }
    if (dlg.m_stState == fieldSame) layer->SetCondition(result->GetCondition());
    if (dlg.m_stPrint == fieldSame) layer->SetPrint(result->IsPrint());
    for (int f = 0; f < m_pLayers->GetFilterCount(); ++f) {
      CRoFilter* filter = m_pLayers->GetFilter(f);
      if (dlg.m_changed.Get(f) ? !dlg.m_ticked.Get(f) : false)
        filter->RemoveOptionalLayer(layer);
      else if (dlg.m_ticked.Get(f))
        filter->AddOptionalLayer(layer);
    }
  }
  return 1;
}

void CPropLayer::OnEdit() { EditRows<CDlgLayer, CRoLayer>(*this, false); }
void CPropLayer::OnDoubleClick() { EditRows<CDlgLayer, CRoLayer>(*this, true); }

void CPropLayer::OnOK() {
  if (m_pLayers == nullptr || m_pFig == nullptr) return;
  int active = -1;
  for (int i = 0; i < GetRowCount(); ++i) {
    CRoLayer* layer = m_pLayers->GetAt(i);
    layer->RemoveAttr(kInitNo);
    bool marked = false;
    ReadInt(*layer, kActive, &marked);
    if (marked) {
      active = layer->GetNo();
      layer->RemoveAttr(kActive);
    }
  }
  if (active >= 0) m_pLayers->SetActive(active);
  CRoLayerCtrl* live = m_pFig->GetLayerCtrl();
  if (live == nullptr) return;
  bool scaleChanged = false;
  for (int i = 0; i < GetRowCount() && !scaleChanged; ++i) {
    const CRoLayer* now = m_pLayers->GetAt(i);
    const CRoLayer* was = live->GetLayer(now->GetNo());
    if (was == nullptr) continue;
    const DPoint a = was->GetScale(), b = now->GetScale();
    scaleChanged = (was->IsScaleXY() != 0) != (now->IsScaleXY() != 0) || std::fabs(a.x - b.x) > 1e-8 ||
                   (now->IsScaleXY() && std::fabs(a.y - b.y) > 1e-8);
  }
  m_bScaleChanged = scaleChanged ? 1 : 0;
}
