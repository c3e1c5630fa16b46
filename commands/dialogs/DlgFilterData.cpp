// The fields and rules of the filter dialog and its page, without windows.
#include <cerrno>
#include <cstdlib>

#include "dialogs/DlgFilter.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "ui/uiwnd.h"

namespace DlgFilterData_detail {

CString Unsigned(int n) {
  CString s;
  s.Format("%u", static_cast<unsigned>(n));
  return s;
}

// A scale number as typed: a whole number from 1, else 0 (refused).
int ScaleNumber(const CString& s) {
  const char* text = s.GetString();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || v < 1 || v > 0x7FFFFFFF) return 0;
  while (*end == ' ') ++end;
  return *end == '\0' ? static_cast<int>(v) : 0;
}

bool SameScale(const CRoFilter& a, const CRoFilter& b) {
  if (a.GetScale() != b.GetScale() || (a.IsScaleXY() != 0) != (b.IsScaleXY() != 0)) return false;
  int x[4], y[4];
  a.GetScaleValue(&x[0], &x[1], &x[2], &x[3]);
  b.GetScaleValue(&y[0], &y[1], &y[2], &y[3]);
  for (int k = 0; k < 4; ++k)
    if (x[k] != y[k]) return false;
  return true;
}

}  // namespace DlgFilterData_detail

using namespace DlgFilterData_detail;

// ---- CPropFilterLayer

void CPropFilterLayer::OnInitDialog() {
  if (m_pFilter == nullptr) return;
  m_strPattern = m_pFilter->GetFilterString();
  m_nPrint = m_pFilter->GetPrint();
  m_nUsed = m_pFilter->GetUsed();
  m_nScale = m_pFilter->GetScale();
  m_nScaleMode = m_pFilter->IsScaleXY() ? 1 : 0;
  int v[4];
  m_pFilter->GetScaleValue(&v[0], &v[1], &v[2], &v[3]);
  for (int k = 0; k < 4; ++k) m_strScale[k] = Unsigned(v[k] < 1 ? 1 : v[k]);
  if (m_bMulti) {
    if (m_pStates->pattern == fieldDiffers) {
      m_strPattern = layeredit::kUnchanged;
      m_bPatternReadOnly = true;
    }
    if (m_pStates->print == fieldDiffers) m_nPrint = -1;
    if (m_pStates->used == fieldDiffers) m_nUsed = -1;
    if (m_pStates->scale == fieldDiffers) {
      m_nScale = -1;
      m_nScaleMode = -1;
      for (CString& s : m_strScale) s.Empty();
      m_bScaleReadOnly = true;
    }
  }
  UpdateScaleControls();
}

void CPropFilterLayer::UpdateScaleControls() {
  m_bScaleEnabled = m_nScale == 1 || m_nScale == 2;
  m_bYShown = m_nScaleMode == 1;
  if (m_nScale >= 0 && m_pFilter != nullptr) m_pFilter->SetScale(m_nScale);
}

void CPropFilterLayer::OnPrintClicked(int condition) {
  m_nPrint = condition;
  m_pFilter->SetPrint(condition);
  m_pDlg->UpdateCounter();
}

void CPropFilterLayer::OnUsedClicked(int condition) {
  m_nUsed = condition;
  m_pFilter->SetUsed(condition);
  m_pDlg->UpdateCounter();
}

void CPropFilterLayer::OnScaleClicked(int condition) {
  if (m_bMulti && m_pStates->scale == fieldDiffers) {
    if (m_nScaleMode < 0) m_nScaleMode = 0;
    for (CString& s : m_strScale) s = "1";
    m_bScaleReadOnly = false;
    m_pStates->scale = fieldSame;
  }
  m_nScale = condition;
  UpdateScaleControls();
  m_pDlg->UpdateCounter();
}

void CPropFilterLayer::OnScaleModeChanged(int mode) {
  m_nScaleMode = mode;
  m_pFilter->SetScaleXY(mode == 1);
  if (m_bMulti && m_pStates->scale == fieldDiffers) m_pStates->scale = fieldSame;
  UpdateScaleControls();
  m_pDlg->UpdateCounter();
}

void CPropFilterLayer::OnPatternFocus(bool gained) {
  const bool marker = m_pStates->pattern == fieldDiffers && m_strPattern == layeredit::kUnchanged;
  if (gained) {
    if (m_pStates->pattern == fieldDiffers) m_bPatternReadOnly = false;
    return;
  }
  if (marker) {
    m_bPatternReadOnly = true;
    return;
  }
  m_pFilter->SetFilterString(m_strPattern);
  m_pDlg->UpdateCounter();
}

void CPropFilterLayer::OnOK() {
  if (m_pFilter == nullptr) return;
  if (m_pStates->pattern == fieldDiffers && m_strPattern != layeredit::kUnchanged) m_pStates->pattern = fieldSame;
  if (m_pStates->pattern == fieldSame) m_pFilter->SetFilterString(m_strPattern);
  if (m_nPrint >= 0) {
    m_pFilter->SetPrint(m_nPrint);
    m_pStates->print = fieldSame;
  }
  if (m_nUsed >= 0) {
    m_pFilter->SetUsed(m_nUsed);
    m_pStates->used = fieldSame;
  }
  if (m_nScale >= 0) {
    m_pFilter->SetScale(m_nScale);
    m_pFilter->SetScaleXY(m_nScaleMode != 0);
    m_pFilter->SetScaleValue(ScaleNumber(m_strScale[0]), ScaleNumber(m_strScale[1]), ScaleNumber(m_strScale[2]),
                             ScaleNumber(m_strScale[3]));
    m_pStates->scale = fieldSame;
  }
}

// ---- CDlgFilter

CDlgFilter::~CDlgFilter() { delete m_pPage; }

void CDlgFilter::AddFilter(CRoFilter* pFilter) {
  if (pFilter == nullptr) return;
  if (m_pFilter == nullptr) {
    m_pFilter = pFilter;
    return;
  }
  const int layers = m_pLayers != nullptr ? m_pLayers->GetCount() : 0;
  auto joinSelected = [&](const CRoFilter& f) {
    for (int i = 0; i < layers; ++i) {
      const CRoLayer* layer = m_pLayers->GetAt(i);
      if (layer == nullptr || !f.Filterring(layer, 0)) continue;
      m_selected.SetON(layer->GetNo());
      m_listedOrSelected.SetON(layer->GetNo());
    }
    m_listedOrSelected |= f.GetOptionalLayers();
  };
  if (!m_bMulti) {
    m_bMulti = 1;
    m_states = FilterFieldStates{};
    m_selected.Empty();
    m_listedOrSelected.Empty();
    joinSelected(*m_pFilter);
    m_ticked = m_pFilter->GetOptionalLayers();
  }
  joinSelected(*pFilter);
  m_ticked &= pFilter->GetOptionalLayers();
  const CRoFilter& a = *m_pFilter;
  const CRoFilter& b = *pFilter;
  m_states.name = fieldNever;
  if (a.GetComment() != b.GetComment()) m_states.comment = fieldDiffers;
  if (a.GetFilterString() != b.GetFilterString()) m_states.pattern = fieldDiffers;
  if (a.GetPrint() != b.GetPrint()) m_states.print = fieldDiffers;
  if (a.GetUsed() != b.GetUsed()) m_states.used = fieldDiffers;
  if ((a.IsReverse() != 0) != (b.IsReverse() != 0)) m_states.reverse = fieldDiffers;
  if ((a.IsOutsideVisible() != 0) != (b.IsOutsideVisible() != 0)) m_states.outside = fieldDiffers;
  if (!SameScale(a, b)) m_states.scale = fieldDiffers;
}

int CDlgFilter::OnInitDialog() {
  if (m_pFilter == nullptr) return 0;
  if (!m_bMulti) m_states = FilterFieldStates{};
  m_strName = m_pFilter->GetName();
  m_strComment = m_pFilter->GetComment();
  delete m_pPage;
  m_pPage = new CPropFilterLayer(this, m_pFilter, m_pFig, m_bMulti, &m_states);
  m_pPage->OnInitDialog();
  m_nReverse = m_pFilter->IsReverse() ? 1 : 0;
  m_nOutside = m_pFilter->IsOutsideVisible() ? 0 : 1;
  if (m_bMulti) {
    m_strName.Empty();
    if (m_states.comment == fieldDiffers) {
      m_strComment = layeredit::kUnchanged;
      m_bCommentReadOnly = true;
    }
    if (m_states.reverse == fieldDiffers) {
      m_bReverseTriState = true;
      m_nReverse = 2;
    }
    if (m_states.outside == fieldDiffers) {
      m_bOutsideTriState = true;
      m_nOutside = 2;
    }
  }
  m_changed.Empty();
  m_bInitialized = 1;
  UpdateCounter();
  return 1;
}

CString CDlgFilter::GetCaption() const {
  CString caption("フィルタ設定");
  if (m_bMulti) caption += layeredit::kMultiCaption;
  return caption;
}

CString CDlgFilter::GetCounterText() const {
  if (m_pLayers == nullptr || m_pFilter == nullptr) return CString();
  int count = 0;
  if (!m_bMulti) {
    count = m_pLayers->GetCount(m_pFilter, 0);
  } else {
    for (int i = 0; i < m_pLayers->GetCount(); ++i)
      if (const CRoLayer* layer = m_pLayers->GetAt(i))
        count += m_ticked.Get(layer->GetNo()) || m_listedOrSelected.Get(layer->GetNo()) ? 1 : 0;
  }
  CString text;
  text.Format("%d / %d", count, m_pLayers->GetCount());
  return text;
}

int CDlgFilter::GetLayerImage(int row) const {
  using namespace layeredit;
  const CRoLayer* layer = m_pLayers != nullptr ? m_pLayers->GetAt(row) : nullptr;
  if (layer == nullptr || m_pFilter == nullptr) return imageNone;
  const int no = layer->GetNo();
  const bool reversed = m_pFilter->IsReverse() != 0;
  if (!m_bMulti) {
    if (!reversed && m_pFilter->IsOptionalLayer(no)) return imageTicked;
    return m_pFilter->Filterring(layer) ? imageSelected : imageNone;
  }
  const bool ticked = m_ticked.Get(no) != 0;
  if (m_changed.Get(no) && ticked) return reversed ? imageNone : imageTicked;
  if (!m_changed.Get(no) && !reversed && ticked) return imageTicked;
  const bool selected = (m_changed.Get(no) ? m_selected.Get(no) : m_listedOrSelected.Get(no)) != 0;
  return selected != reversed ? imageSelected : imageNone;
}

void CDlgFilter::ToggleLayer(int row) {
  const CRoLayer* layer = m_pLayers != nullptr ? m_pLayers->GetAt(row) : nullptr;
  if (layer == nullptr || m_pFilter == nullptr) return;
  const int no = layer->GetNo();
  if (m_ticked.Get(no)) {
    m_pFilter->RemoveOptionalLayer(layer);
    m_ticked.SetOFF(no);
  } else {
    m_pFilter->AddOptionalLayer(layer);
    m_ticked.SetON(no);
  }
  m_changed.SetON(no);
  UpdateCounter();
}

void CDlgFilter::OnReverseClicked(int value) {
  if (value == 2 || m_pFilter == nullptr) return;
  m_nReverse = value;
  m_pFilter->SetReverse(value != 0);
  UpdateCounter();
}

int CDlgFilter::OnCommand(int id, int selectedRow) {
  const int count = m_pLayers != nullptr ? m_pLayers->GetCount() : 0;
  int found = -1;
  if (id == cmdAllOn || id == cmdAllOff) {
    for (int row = 0; row < count; ++row) {
      const CRoLayer* layer = m_pLayers->GetAt(row);
      if (layer != nullptr && (m_ticked.Get(layer->GetNo()) != 0) != (id == cmdAllOn)) ToggleLayer(row);
    }
  } else if (id == cmdFindUp || id == cmdFindDown) {
    const int step = id == cmdFindUp ? -1 : 1;
    for (int row = selectedRow + step; row >= 0 && row < count && found < 0; row += step)
      if (m_pFilter != nullptr && m_pFilter->Filterring(m_pLayers->GetAt(row))) found = row;
  }
  UpdateCounter();
  return found;
}

int CDlgFilter::GetScrollRow(int) const {
  const int count = m_pLayers != nullptr ? m_pLayers->GetCount() : 0;
  for (int row = 0; row < count; ++row)
    if (const CRoLayer* layer = m_pLayers->GetAt(row); layer != nullptr && m_listedOrSelected.Get(layer->GetNo()))
      return row;
  for (int row = 0; row < count; ++row)
    if (m_pFilter != nullptr && m_pFilter->Filterring(m_pLayers->GetAt(row))) return row;
  return -1;
}

int CDlgFilter::OnOK() {
  if (m_pFilter == nullptr) return 1;
  if (m_pPage != nullptr) {
    if (!m_pPage->OnKillActive()) return 0;
    m_pPage->OnOK();
  }
  if (!m_bMulti && m_strName.GetLength() < 1) {
    ::MessageBoxA(nullptr, "名称を入力して下さい。", "フィルタ設定", MB_OK | MB_ICONWARNING);
    return 0;
  }
  if (m_states.comment == fieldDiffers && m_strComment != layeredit::kUnchanged) m_states.comment = fieldSame;
  if (m_states.name == fieldSame) m_pFilter->SetName(m_strName);
  if (m_states.comment == fieldSame) m_pFilter->SetComment(m_strComment);
  if (m_nReverse != 2) {
    m_pFilter->SetReverse(m_nReverse != 0);
    m_states.reverse = fieldSame;
  }
  if (m_nOutside != 2) {
    m_pFilter->SetOutsideVisible(m_nOutside == 0);
    m_states.outside = fieldSame;
  }
  return 1;
}
