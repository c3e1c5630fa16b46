// CRoTranslateLayerGroup: layer groups of a target's fixed grid.
#include "figure/RoTranslateLayerGroup.h"

#include <algorithm>

#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace RoTranslateLayerGroup_detail {

// A layer's name cut after the first ":", else "-", else "_", trimmed.
CString GroupNameOf(const CString& layerName) {
  CString name = layerName;
  for (const char* sep : {":", "-", "_"}) {
    const int at = name.Find(sep);
    if (at >= 0) {
      name = name.Left(at);
      break;
    }
  }
  name.Trim();
  return name;
}

}  // namespace RoTranslateLayerGroup_detail

int CRoTranslateLayerGroup::CreateLayerMap(int nMaxIndex, int nLayersPerGroup, CRoLayerCtrl* pLayers, int bUsedOnly,
                                           int bUnitScaleFirst) {
  using namespace RoTranslateLayerGroup_detail;
  m_nGroupCount = kGroups;
  m_nLayersPerGroup = nLayersPerGroup;
  m_nMaxIndex = nMaxIndex;
  m_map.clear();
  for (int i = 0; i < kGroups; ++i) m_groups[i] = Group{i, {}, 1, 1, CString()};
  if (pLayers == nullptr) return 0;
  pLayers->Modify(-1);
  const int activeLayer = pLayers->GetActive();
  const int activeFilter = pLayers->GetActiveFilter();

  int current = -1;  // no group opened yet
  bool exhausted = false;
  auto holds = [&](int number) {
    for (int g = 0; g <= current && g < kGroups; ++g)
      if (std::find(m_groups[g].layers.begin(), m_groups[g].layers.end(), number) != m_groups[g].layers.end())
        return true;
    return false;
  };
  auto pass = [&](const std::vector<CRoLayer*>& layers, const CString* filterName) {
    int placed = 0;
    for (CRoLayer* layer : layers) {
      if (layer == nullptr) continue;
      if (bUsedOnly && layer->GetUsedCount() == 0) continue;
      const int number = layer->GetNo();
      if (holds(number)) continue;
      int nx = 1, dx = 1;
      layer->GetScale(&nx, &dx);
      int target = -1;
      if (!exhausted) {
        if (placed > 0 && current >= 0 && m_groups[current].numerator == nx && m_groups[current].denominator == dx &&
            static_cast<int>(m_groups[current].layers.size()) < m_nLayersPerGroup) {
          target = current;
        } else if (current < kGroups - 1) {
          int next = current + 1;
          if (next == 0 && bUnitScaleFirst && (nx != 1 || dx != 1)) next = 1;
          current = next;
          Group& g = m_groups[current];
          g.numerator = nx;
          g.denominator = dx;
          const CString name = filterName != nullptr ? *filterName : GroupNameOf(layer->GetName());
          if (!name.IsEmpty()) g.name = name;
          target = current;
        } else {
          exhausted = true;
        }
      }
      if (target < 0) {
        for (int g = 0; g <= current && target < 0; ++g)
          if (m_groups[g].numerator == nx && m_groups[g].denominator == dx &&
              static_cast<int>(m_groups[g].layers.size()) <= m_nLayersPerGroup - 1)
            target = g;
        if (target < 0) target = current;
      }
      m_groups[target].layers.push_back(number);
      ++placed;
    }
  };

  for (int f = 0; f < pLayers->GetFilterCount(); ++f) {
    CRoFilter* filter = pLayers->GetFilter(f);
    if (filter == nullptr || filter->GetFilterString().IsEmpty()) continue;
    if (filter->GetFilterString() == "*" && filter->GetScale() == 0) continue;
    pLayers->SetActiveFilter(f);
    pLayers->Modify(-1);
    std::vector<CRoLayer*> layers;
    for (int i = 0; i < pLayers->GetFilteringCount(); ++i) layers.push_back(pLayers->GetFilteringLayer(i));
    const CString name = filter->GetName();
    pass(layers, &name);
  }
  std::vector<CRoLayer*> all;
  for (int i = 0; i < pLayers->GetCount(); ++i) all.push_back(pLayers->GetAt(i));
  pass(all, nullptr);

  if (static_cast<int>(m_groups[kGroups - 1].layers.size()) > m_nLayersPerGroup) m_groups[kGroups - 1].name = "######";
  pLayers->SetActiveFilter(activeFilter);
  pLayers->Modify(-1);
  if (pLayers->GetLayer(activeLayer) != nullptr) pLayers->SetActive(activeLayer);

  if (current < 0) return 0;
  for (int g = 0; g < kGroups; ++g) {
    const std::vector<int>& layers = m_groups[g].layers;
    for (size_t k = 0; k < layers.size(); ++k)
      m_map[layers[k]] = g * m_nLayersPerGroup + std::min(static_cast<int>(k), m_nLayersPerGroup - 1);
  }
  return static_cast<int>(m_map.size());
}

const char* CRoTranslateLayerGroup::GetTargetLayerGroupName(int nGroup) const {
  return InRange(nGroup) ? m_groups[nGroup].name.GetString() : nullptr;
}

const DPoint& CRoTranslateLayerGroup::GetTargetLayerGroupScale(int nGroup) const {
  static DPoint s_scale;
  s_scale = DPoint{1, 1};
  if (InRange(nGroup)) {
    const double n = m_groups[nGroup].numerator != 0 ? m_groups[nGroup].numerator : 1;
    const double d = m_groups[nGroup].denominator != 0 ? m_groups[nGroup].denominator : 1;
    s_scale = DPoint{n / d, n / d};
  }
  return s_scale;
}

const POINT& CRoTranslateLayerGroup::GetTargetLayerGroupScale(int, int nGroup) const {
  static POINT s_ratio;
  s_ratio = POINT{1, 1};
  if (InRange(nGroup)) {
    s_ratio.x = m_groups[nGroup].numerator != 0 ? m_groups[nGroup].numerator : 1;
    s_ratio.y = m_groups[nGroup].denominator != 0 ? m_groups[nGroup].denominator : 1;
  }
  return s_ratio;
}

int CRoTranslateLayerGroup::GetTargetLayerNo(int nLayer) const {
  if (m_nLayersPerGroup < 1) return nLayer;
  const auto it = m_map.find(nLayer);
  const int target = it != m_map.end() ? it->second : 0;
  return std::min(target, m_nMaxIndex);
}

int CRoTranslateLayerGroup::GetTargetGroupNo(int nLayer) const {
  if (m_nLayersPerGroup < 1) return nLayer;
  return GetTargetLayerNo(nLayer) / m_nLayersPerGroup;
}

const std::vector<int>* CRoTranslateLayerGroup::GetGroupLayers(int nGroup) const {
  return InRange(nGroup) ? &m_groups[nGroup].layers : nullptr;
}
