// The fields and rules of the layer dialog, without its window.
#include <cstdlib>

#include "dialogs/DlgLayer.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "ui/uiwnd.h"

namespace layeredit {
const char* const kMultiCaption = " ( 一括編集 )";
const char* const kUnchanged = "< 変更なし >";
}  // namespace layeredit

namespace DlgLayerData_detail {

CString Number(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

int ToInt(const CString& s) { return std::atoi(s.GetString()); }

}  // namespace DlgLayerData_detail

using namespace DlgLayerData_detail;

void CDlgLayer::AddLayer(CRoLayer* pLayer) {
  if (pLayer == nullptr) return;
  CRoFlags added;
  const int no = pLayer->GetNo();
  const int filters = m_pLayers != nullptr ? m_pLayers->GetFilterCount() : 0;
  for (int i = 0; i < filters; ++i) {
    const CRoFilter* f = m_pLayers->GetFilter(i);
    if (f == nullptr || !f->Filterring(pLayer)) continue;
    m_selecting.SetON(i);
    if (f->IsOptionalLayer(no))
      added.SetON(i);
    else
      m_conditionSelecting.SetON(i);
  }
  if (m_pLayer == nullptr) {
    m_pLayer = pLayer;
    m_ticked = added;
    return;
  }
  if (!m_bMulti) {
    m_bMulti = 1;
    m_stComment = m_stScale = m_stState = m_stPrint = fieldSame;
    m_stName = fieldNever;
  }
  m_ticked &= added;
  if (pLayer->GetComment() != m_pLayer->GetComment()) m_stComment = fieldDiffers;
  int a[4], b[4];
  m_pLayer->GetScale(&a[0], &a[1], &a[2], &a[3]);
  pLayer->GetScale(&b[0], &b[1], &b[2], &b[3]);
  bool scaleDiffers = (pLayer->IsScaleXY() != 0) != (m_pLayer->IsScaleXY() != 0);
  for (int k = 0; k < 4; ++k) scaleDiffers = scaleDiffers || a[k] != b[k];
  if (scaleDiffers) m_stScale = fieldDiffers;
  if (pLayer->GetCondition() != m_pLayer->GetCondition()) m_stState = fieldDiffers;
  if ((pLayer->IsPrint() != 0) != (m_pLayer->IsPrint() != 0)) m_stPrint = fieldDiffers;
}

void CDlgLayer::OnInitDialog() {
  if (m_pLayer != nullptr) {
    m_strName = m_pLayer->GetName();
    m_strComment = m_pLayer->GetComment();
    m_nPrint = m_pLayer->IsPrint() ? 1 : 0;
    m_nState = m_pLayer->GetCondition();
    int v[4];
    m_pLayer->GetScale(&v[0], &v[1], &v[2], &v[3]);
    for (int k = 0; k < 4; ++k) m_strScale[k] = Number(v[k] < 1 ? 1 : v[k]);
    m_nScaleMode = m_pLayer->IsScaleXY() ? 1 : 0;
  } else {
    m_strName = "New Layer";
    m_nPrint = 1;
    m_nState = 2;
    for (CString& s : m_strScale) s = "1";
    m_nScaleMode = 0;
  }
  m_nProtect = 0;
  if (m_bMulti) {
    m_strName.Empty();
    if (m_stComment == fieldDiffers) {
      m_strComment = layeredit::kUnchanged;
      m_bCommentReadOnly = true;
    }
    if (m_stScale == fieldDiffers) {
      m_nScaleMode = -1;
      for (CString& s : m_strScale) s.Empty();
    }
    if (m_stState == fieldDiffers) m_nState = -1;
    if (m_stPrint == fieldDiffers) {
      m_bTriState = true;
      m_nPrint = 2;
    }
  }
  OnScaleModeChanged();
}

void CDlgLayer::OnScaleModeChanged() {
  for (int k = 0; k < 4; ++k)
    if (!m_bScaleEnabled[k] && m_strScale[k].IsEmpty()) m_strScale[k] = "1";
  const bool x = m_nScaleMode >= 0, y = m_nScaleMode == 1;
  m_bScaleEnabled[0] = m_bScaleEnabled[1] = x;
  m_bScaleEnabled[2] = m_bScaleEnabled[3] = y;
  m_bYLabelEnabled = y;
}

void CDlgLayer::OnStateClicked(int state) {
  m_nState = state;
  if (m_bMulti) m_stState = fieldSame;
}

void CDlgLayer::ToggleFilter(int filterIndex) {
  CRoFilter* f = m_pLayers != nullptr ? m_pLayers->GetFilter(filterIndex) : nullptr;
  if (f == nullptr || m_pLayer == nullptr) return;
  if (m_ticked.Get(filterIndex)) {
    f->RemoveOptionalLayer(m_pLayer);
    m_ticked.SetOFF(filterIndex);
  } else {
    f->AddOptionalLayer(m_pLayer);
    m_ticked.SetON(filterIndex);
  }
  m_changed.SetON(filterIndex);
}

int CDlgLayer::GetFilterImage(int filterIndex) const {
  using namespace layeredit;
  const CRoFilter* f = m_pLayers != nullptr ? m_pLayers->GetFilter(filterIndex) : nullptr;
  if (f == nullptr || m_pLayer == nullptr) return imageNone;
  const bool reversed = f->IsReverse() != 0;
  if (!m_bMulti) {
    if (!reversed && f->IsOptionalLayer(m_pLayer->GetNo())) return imageTicked;
    return f->Filterring(m_pLayer) ? imageSelected : imageNone;
  }
  if (!reversed && m_changed.Get(filterIndex)) {
    if (m_ticked.Get(filterIndex)) return imageTicked;
    return m_conditionSelecting.Get(filterIndex) ? imageSelected : imageNone;
  }
  if (!reversed && m_ticked.Get(filterIndex)) return imageTicked;
  return m_selecting.Get(filterIndex) ? imageSelected : imageNone;
}

int CDlgLayer::GetFirstSelectingFilter() const {
  const int filters = m_pLayers != nullptr ? m_pLayers->GetFilterCount() : 0;
  for (int i = 0; i < filters; ++i)
    if (m_selecting.Get(i)) return i;
  return -1;
}

CString CDlgLayer::GetCaption() const {
  CString caption("レイヤ設定");
  if (m_bMulti) caption += layeredit::kMultiCaption;
  return caption;
}

int CDlgLayer::OnOK() {
  if (m_pLayer == nullptr) return 1;
  const int v[4] = {ToInt(m_strScale[0]), ToInt(m_strScale[1]), ToInt(m_strScale[2]), ToInt(m_strScale[3])};
  if (!m_bMulti) {
    if (m_strName.IsEmpty()) {
      ::MessageBoxA(nullptr, "名称を入力して下さい。", "レイヤ設定", MB_OK | MB_ICONWARNING);
      return 0;
    }
    m_pLayer->SetName(m_strName);
    m_pLayer->SetComment(m_strComment);
    m_pLayer->SetScaleXY(m_nScaleMode == 1);
    m_pLayer->SetScale(v[0], v[1], v[2], v[3]);
    if (m_nState >= 0) m_pLayer->SetCondition(m_nState);
    if (m_nPrint != 2) m_pLayer->SetPrint(m_nPrint != 0);
    // The protect box is never shown: the layer's no-target flag stays as it was.
    return 1;
  }
  if (m_stComment == fieldDiffers && m_strComment != layeredit::kUnchanged) m_stComment = fieldSame;
  if (m_stComment == fieldSame) m_pLayer->SetComment(m_strComment);
  const bool scaleSet = (m_nScaleMode == 0 && v[0] > 0 && v[1] > 0) ||
                        (m_nScaleMode == 1 && v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0);
  if (scaleSet) {
    m_stScale = fieldSame;
    m_pLayer->SetScaleXY(m_nScaleMode == 1);
    m_pLayer->SetScale(v[0], v[1], v[2], v[3]);
  }
  if (m_stState == fieldSame && m_nState >= 0) m_pLayer->SetCondition(m_nState);
  if (m_stPrint == fieldSame || m_nPrint != 2) {
    if (m_nPrint != 2) m_pLayer->SetPrint(m_nPrint != 0);
    m_stPrint = fieldSame;
  }
  return 1;
}
