// CRoTranslateLayerGroup: maps the layers of a drawing onto a target's grid
// of 16 layer groups of a fixed number of layers each, grouping layers of
// one scale (filter by filter first, then the rest).
#pragma once

#include <map>
#include <vector>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "win/wintypes.h"

class CRoLayerCtrl;

class CRoTranslateLayerGroup {
 public:
  static constexpr int kGroups = 16;

  CRoTranslateLayerGroup() = default;

  // The number of layers mapped (0 when no group was opened).
  int CreateLayerMap(int nMaxIndex, int nLayersPerGroup, CRoLayerCtrl* pLayers, int bUsedOnly, int bUnitScaleFirst);
  // The group's name, or null outside 0 to the group count - 1.
  const char* GetTargetLayerGroupName(int nGroup) const;
  // Numerator over denominator of both axes (0 taken as 1); (1, 1) outside
  // the range. The value is shared and overwritten by the next call.
  const DPoint& GetTargetLayerGroupScale(int nGroup) const;
  // (numerator, denominator), 0 replaced by 1; (1, 1) outside the range.
  const POINT& GetTargetLayerGroupScale(int nIgnored, int nGroup) const;
  int GetTargetLayerNo(int nLayer) const;
  int GetTargetGroupNo(int nLayer) const;
  int GetGroupCount() const { return m_nGroupCount; }
  // The layer numbers placed in a group, in placing order.
  const std::vector<int>* GetGroupLayers(int nGroup) const;

 private:
  struct Group {
    int index = 0;
    std::vector<int> layers;
    int numerator = 1;
    int denominator = 1;
    CString name;
  };
  bool InRange(int nGroup) const { return nGroup >= 0 && nGroup < m_nGroupCount; }

  int m_nGroupCount = 0;
  int m_nLayersPerGroup = 0;
  int m_nMaxIndex = 0;
  Group m_groups[kGroups];
  std::map<int, int> m_map;
};
