#include "OverviewLogic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DRect COverviewPresets::Widen(const DRect& area, double ratio) {
  const double dx = (area.maxX - area.minX) * ratio;
  const double dy = (area.maxY - area.minY) * ratio;
  return DRect{area.minX - dx, area.minY - dy, area.maxX + dx, area.maxY + dy};
}

int COverviewPresets::FindEntry(int nFig, int nStore) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].nFig == nFig && m_entries[i].nStore == nStore) return static_cast<int>(i);
  return -1;
}

int COverviewPresets::EnsureFor(int nFig, int nStore, const DRect& figArea, HWND hActiveView) {
  int entry = FindEntry(nFig, nStore);
  if (entry < 0) {
    OvPresetInfo info;
    info.area = info.shown = Widen(figArea, 0.1);
    info.nFig = nFig;
    info.nStore = nStore;
    info.nSequence = -1;
    m_entries.push_back(info);
    entry = static_cast<int>(m_entries.size()) - 1;
  }
  const bool hasPreset = std::any_of(m_presets.begin(), m_presets.end(),
                                     [&](const OvPresetInfo& p) { return p.nFig == nFig && p.nStore == nStore; });
  if (!hasPreset) {
    OvPresetInfo preset;
    preset.area = Widen(figArea, 0.05);
    preset.nFig = nFig;
    preset.nStore = nStore;
    preset.nSequence = m_nSequence++;
    preset.hWnd = hActiveView;
    m_presets.push_back(preset);
    m_nCurrent = static_cast<int>(m_presets.size()) - 1;
    m_entries[static_cast<size_t>(entry)].nSequence = m_nCurrent;
  }
  return entry;
}

OvPresetInfo* COverviewPresets::GetPreset(int index) {
  return index >= 0 && index < GetCount() ? &m_presets[static_cast<size_t>(index)] : nullptr;
}

OvPresetInfo* COverviewPresets::GetEntry(int index) {
  return index >= 0 && index < GetEntryCount() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

int COverviewPresets::Record(int index, const DRect& area, int nFig, int nStore, HWND hWnd) {
  OvPresetInfo preset;
  preset.area = preset.shown = area;
  preset.nFig = nFig;
  preset.nStore = nStore;
  preset.nSequence = m_nSequence++;
  preset.hWnd = hWnd;
  if (index == -1) {
    m_presets.push_back(preset);
    m_nCurrent = GetCount() - 1;
    return m_nCurrent;
  }
  OvPresetInfo* target = GetPreset(index);
  if (target == nullptr) return -1;
  preset.hThumb = target->hThumb;
  *target = preset;
  return index;
}

int COverviewPresets::Delete(int index) {
  if (GetPreset(index) == nullptr) return 0;
  m_presets.erase(m_presets.begin() + index);
  for (auto& entry : m_entries)
    if (entry.nSequence > index) --entry.nSequence;
  if (m_nCurrent > index)
    --m_nCurrent;
  else if (m_nCurrent == index)
    m_nCurrent = -1;
  return 1;
}

int COverviewPresets::CanDelete(int index) const {
  if (index < 0 || index >= GetCount() || index == m_nCurrent) return 0;
  const OvPresetInfo& item = m_presets[static_cast<size_t>(index)];
  for (int i = 0; i < GetCount(); ++i)
    if (i != index && m_presets[static_cast<size_t>(i)].nFig == item.nFig &&
        m_presets[static_cast<size_t>(i)].nStore == item.nStore)
      return 1;
  return 0;
}

int COverviewPresets::CanReplace(int index) const {
  if (index < 0 || index >= GetCount() || m_nCurrent < 0 || m_nCurrent >= GetCount()) return 0;
  const OvPresetInfo& item = m_presets[static_cast<size_t>(index)];
  const OvPresetInfo& current = m_presets[static_cast<size_t>(m_nCurrent)];
  return item.nFig == current.nFig && item.nStore == current.nStore;
}

int COverviewPresets::Next() const {
  if (m_presets.empty()) return -1;
  return m_nCurrent < 0 || m_nCurrent + 1 >= GetCount() ? 0 : m_nCurrent + 1;
}

int COverviewPresets::Previous() const {
  if (m_presets.empty()) return -1;
  return m_nCurrent <= 0 ? GetCount() - 1 : m_nCurrent - 1;
}

void COverviewPresets::RemoveFig(int nFig, int nStore) {
  auto matches = [&](const OvPresetInfo& p) { return p.nFig == nFig && (nStore < 0 || p.nStore == nStore); };
  bool removed = false;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (!matches(m_presets[static_cast<size_t>(i)])) continue;
    const int current = m_nCurrent;
    Delete(i);
    m_nCurrent = current > i ? current - 1 : current;
    removed = true;
  }
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), matches), m_entries.end());
  if (nStore < 0) {
    if (removed) m_nCurrent = -1;
  } else if (m_nCurrent >= GetCount()) {
    m_nCurrent = GetCount() - 1;
  }
}

int OverviewHitTest(const DRect& frame, const DPoint& p, double tolerance) {
  const DPoint corners[4] = {
      {frame.minX, frame.minY}, {frame.maxX, frame.minY}, {frame.minX, frame.maxY}, {frame.maxX, frame.maxY}};
  for (int i = 0; i < 4; ++i)
    if (std::fabs(p.x - corners[i].x) <= tolerance && std::fabs(p.y - corners[i].y) <= tolerance) return i + 1;
  if (p.x > frame.minX && p.x < frame.maxX && p.y > frame.minY && p.y < frame.maxY) return 0;
  return -1;
}

int OverviewDragFrame(const DRect& start, int hit, const DPoint& travel, DRect* out) {
  if (hit == 0) {
    *out = DRect{start.minX + travel.x, start.minY + travel.y, start.maxX + travel.x, start.maxY + travel.y};
    return 0;
  }
  if (hit < 1 || hit > 4) {
    *out = start;
    return hit;
  }
  const bool right = hit == 2 || hit == 4;
  const bool upper = hit == 3 || hit == 4;
  const DPoint anchor{right ? start.minX : start.maxX, upper ? start.minY : start.maxY};
  const DPoint corner{(right ? start.maxX : start.minX) + travel.x, (upper ? start.maxY : start.minY) + travel.y};
  const double width = start.maxX - start.minX;
  const double height = start.maxY - start.minY;
  double dx = corner.x - anchor.x;
  double dy = corner.y - anchor.y;
  if (width > 0 && height > 0) {
    const double aspect = width / height;
    const double w = std::fabs(dx), h = std::fabs(dy);
    if (w > h * aspect)
      dx = std::copysign(h * aspect, dx);
    else
      dy = std::copysign(w / aspect, dy);
  }
  const double x = anchor.x + dx, y = anchor.y + dy;
  *out = DRect{std::min(anchor.x, x), std::min(anchor.y, y), std::max(anchor.x, x), std::max(anchor.y, y)};
  const bool nowRight = dx > 0 || (dx == 0 && right);
  const bool nowUpper = dy > 0 || (dy == 0 && upper);
  return 1 + (nowRight ? 1 : 0) + (nowUpper ? 2 : 0);
}

CString OverviewPresetName(int index, const char* title, int nFig, int nStore, const char* storeName,
                           const DRect* area) {
  CString name;
  name.Format("%2d ", index + 1);
  CString file = title != nullptr ? title : "";
  if (file.GetLength() >= 2 && file.Right(2) == " *") file = file.Left(file.GetLength() - 2);
  if (file.IsEmpty()) file.Format("無題 %d", nFig + 1);
  name += file + " ";
  CString label;
  if (nStore == 0) {
    label = "用紙";
  } else {
    const char* s = storeName != nullptr ? storeName : "";
    const char* last = s;
    for (const char* p = std::strstr(s, "::"); p != nullptr; p = std::strstr(p + 2, "::")) last = p + 2;
    label = last;
    if (label.IsEmpty()) label.Format("Db:%d", nStore);
  }
  name += label;
  if (area != nullptr) {
    CString tail;
    tail.Format(" (%.3f, %.3f)-(%.3f, %.3f)", area->minX, area->minY, area->maxX, area->maxY);
    name += tail;
  }
  return name;
}
