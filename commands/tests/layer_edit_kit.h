// The layer table of the layer sheet's tests: five layers and four filters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace layer_edit_kit {

struct LayerSpec {
  int no;
  const char* name;
  const char* comment;
  int state;
  bool print;
  int scale[4];
  bool xy;
};

inline CRoLayer MakeLayer(const LayerSpec& s) {
  CRoLayer l;
  l.SetName(s.name);
  l.SetComment(s.comment);
  l.SetCondition(s.state);
  l.SetPrint(s.print);
  l.SetScaleXY(s.xy);
  l.SetScale(s.scale[0], s.scale[1], s.scale[2], s.scale[3]);
  return l;
}

// Five layers and four filters: "All" (every layer), "W" (names from W),
// "Rev" (reversed: every layer not starting with D), "Listed" (only its added layer 3).
inline void Fill(CRoLayerCtrl& t) {
  const LayerSpec layers[] = {
      {1, "Wall", "c1", 2, true, {1, 1, 1, 1}, false},  {2, "Door", "c1", 1, true, {1, 2, 1, 2}, false},
      {3, "Text", "c2", 0, false, {1, 1, 1, 3}, true}, {4, "Win10", "c1", 2, true, {1, 1, 1, 1}, false},
      {5, "Win2", "c3", 1, false, {1, 1, 1, 1}, false},
  };
  for (const LayerSpec& s : layers) ASSERT_GE(t.Add(MakeLayer(s), s.no), 0);
  const struct {
    const char* name;
    const char* pattern;
    bool reverse;
  } filters[] = {{"All", "*", false}, {"W", "W*", false}, {"Rev", "D*", true}, {"Listed", "", false}};
  for (const auto& f : filters) {
    CRoFilter filter;
    filter.SetName(f.name);
    filter.SetFilterString(f.pattern);
    filter.SetReverse(f.reverse);
    t.AddFilter(filter);
  }
  t.GetFilter(3)->AddOptionalLayer(t.GetLayer(3));
  t.SetActive(2);
  t.SetActiveFilter(0);
}

inline std::vector<std::string> Names(const CRoLayerCtrl& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.GetCount(); ++i) out.push_back(t.GetAt(i)->GetName().GetString());
  return out;
}

inline std::vector<std::string> FilterNames(const CRoLayerCtrl& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.GetFilterCount(); ++i) out.push_back(t.GetFilter(i)->GetName().GetString());
  return out;
}

}  // namespace layer_edit_kit
