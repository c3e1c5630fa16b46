#include "ViewerSnapBarLogic.h"

#include <cstring>

#include "command/RoNavi.h"
#include "settings/RoUserProperty.h"

namespace {

constexpr const char* kAutoName = "自動点";
constexpr const char* kFreeName = "自由点";
bool g_elementTaken = false;

PointMode MakeMode(const char* name, uint32_t word) {
  PointMode mode;
  std::memset(&mode, 0, sizeof mode);
  std::strncpy(mode.Name, name, sizeof mode.Name - 1);
  mode.Key[0].SchMode = static_cast<int32_t>(word);
  CRoUserProperty::InitPointMode(&mode);
  return mode;
}

// The three ints that follow the search-mode word of the given key.
void SetAfterWord(PointMode* mode, int key, int a, int b, int c) {
  mode->Key[key].Option = a;
  mode->Key[key].Reserved = b;
  mode->Key[key + 1].bRefElem = c;
}

bool NameIs(const PointMode& mode, const char* name) { return std::strncmp(mode.Name, name, sizeof mode.Name) == 0; }

}  // namespace

CViewerSnapBarLogic::CViewerSnapBarLogic(CViewerSnapBarHost* host) : m_pHost(host) { EnsurePointModes(); }

void CViewerSnapBarLogic::ResetProcessOnce() { g_elementTaken = false; }

uint32_t CViewerSnapBarLogic::BitOf(int id) {
  switch (id) {
    case ID_SNAP_RASTER: return SNAPBIT_RASTER;
    case ID_SNAP_CENTER: return SNAPBIT_CENTER;
    case ID_SNAP_MIDDLE: return SNAPBIT_MIDDLE;
    case ID_SNAP_QUADRANT: return SNAPBIT_QUADRANT;
    case ID_SNAP_END: return SNAPBIT_END;
    case ID_SNAP_CROSS: return SNAPBIT_CROSS;
    default: return 0;
  }
}

int CViewerSnapBarLogic::ModeIndexByName(const char* name) const {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  PointMode mode;
  for (int i = 0; up != nullptr && i < up->GetPointModeCount(); ++i)
    if (up->GetPointMode(i, &mode) && NameIs(mode, name)) return i;
  return -1;
}

void CViewerSnapBarLogic::EnsurePointModes() {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  if (up == nullptr) return;
  PointMode mode;
  auto stillNamed = [&](int index, const char* name) {
    return index >= 0 && index < up->GetPointModeCount() && up->GetPointMode(index, &mode) && NameIs(mode, name);
  };
  if (!stillNamed(m_nAuto, kAutoName)) m_nAuto = -1;
  if (!stillNamed(m_nFree, kFreeName)) m_nFree = -1;
  if (m_nAuto < 0 || m_nFree < 0) {
    m_nAuto = ModeIndexByName(kAutoName);
    m_nFree = ModeIndexByName(kFreeName);
    if (m_nAuto < 0) {
      PointMode added = MakeMode(kAutoName, kSnapWordAuto);
      m_nAuto = up->AddPointMode(&added);
    }
    if (m_nFree < 0) {
      PointMode added = MakeMode(kFreeName, kSnapWordFree);
      SetAfterWord(&added, 0, 0, 4, 0);
      SetAfterWord(&added, 1, 0, 32, 0);
      m_nFree = up->AddPointMode(&added);
    }
  } else if (!g_elementTaken) {
    g_elementTaken = true;
    if (up->GetPointModeCount() > 0 && up->GetPointMode(up->GetSelectIndex(), &mode))
      m_bElement = (mode.Key[0].SchMode & SNAPBIT_ELEMENT) != 0;
  }
}

int CViewerSnapBarLogic::IsFreeSelected() {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  return up != nullptr && m_nFree >= 0 && up->GetSelectIndex() == m_nFree;
}

uint32_t CViewerSnapBarLogic::GetCurrentWord(int forUpdate) {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  const int m = m_pHost->GetModifiers() & 7;
  PointMode mode;
  CRoNavi* navi = m_pHost->GetNavi();
  if (navi != nullptr && navi->IsPointModeLocal() && (!forUpdate || (navi->GetTarget() & 1) != 0)) {
    if (forUpdate) return static_cast<uint32_t>(navi->GetSchMode(m, nullptr));
    navi->GetPointMode(&mode);
    return static_cast<uint32_t>(mode.Key[m].SchMode);
  }
  if (up == nullptr || up->GetPointModeCount() == 0) return 0;
  up->GetPointMode(up->GetSelectIndex(), &mode);
  return static_cast<uint32_t>(mode.Key[m].SchMode);
}

void CViewerSnapBarLogic::WriteCurrentWord(uint32_t word) {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  const int m = m_pHost->GetModifiers() & 7;
  PointMode mode;
  CRoNavi* navi = m_pHost->GetNavi();
  if (navi != nullptr && navi->IsPointModeLocal()) {
    navi->GetPointMode(&mode);
    mode.Key[m].SchMode = static_cast<int32_t>(word);
    navi->UsePointModeLocal(&mode);
    return;
  }
  if (up == nullptr || up->GetPointModeCount() == 0) return;
  up->GetPointMode(up->GetSelectIndex(), &mode);
  mode.Key[m].SchMode = static_cast<int32_t>(word);
  up->SetPointMode(up->GetSelectIndex(), &mode);
}

void CViewerSnapBarLogic::OnButtonClick(int id, int pressed, int enabled) {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  if (up == nullptr) return;
  EnsurePointModes();
  const uint32_t before = GetCurrentWord();
  uint32_t word = before;
  if (id == ID_SNAP_FREE) {
    const int index = pressed ? m_nFree : m_nAuto;
    if (index >= 0) {
      up->SetSelectIndex(index);
      PointMode mode;
      CRoNavi* navi = m_pHost->GetNavi();
      if (navi != nullptr && navi->IsPointModeLocal() && up->GetPointMode(index, &mode)) navi->UsePointModeLocal(&mode);
      m_pHost->EnableSnapKinds(!pressed);
    }
  } else if (uint32_t bit = BitOf(id)) {
    word = pressed ? (word | bit) : (word & ~bit);
  } else if (id == ID_SNAP_NAVIGATION) {
    up->Navigation(pressed);
  } else if (id == ID_SNAP_GRID) {
    if (m_pHost->HasActiveDrawing()) m_pHost->ShowGrid(pressed);
  } else if (id == ID_SNAP_ELEMENT) {
    if (m_pHost->GetModifiers() != 0) return;
    if (enabled) {
      m_bElement = pressed ? 1 : 0;
      for (int index : {m_nAuto, m_nFree}) {
        PointMode mode;
        if (index < 0 || !up->GetPointMode(index, &mode)) continue;
        mode.Key[0].SchMode =
            m_bElement ? (mode.Key[0].SchMode | SNAPBIT_ELEMENT) : (mode.Key[0].SchMode & ~SNAPBIT_ELEMENT);
        up->SetPointMode(index, &mode);
      }
      word = m_bElement ? (GetCurrentWord() | SNAPBIT_ELEMENT) : (GetCurrentWord() & ~SNAPBIT_ELEMENT);
      if (word != GetCurrentWord()) WriteCurrentWord(word);
    }
  }
  if (id != ID_SNAP_FREE && id != ID_SNAP_ELEMENT && word != before) WriteCurrentWord(word);
  m_pHost->SnapModeChanged();
}

SnapButtonState CViewerSnapBarLogic::Update(int id) {
  CRoUserProperty* up = m_pHost->GetUserProperty();
  if (up == nullptr) return {0, 0};
  EnsurePointModes();
  const int drawing = m_pHost->HasActiveDrawing();
  const uint32_t word = GetCurrentWord(1);
  SnapButtonState state{drawing, 0};
  if (const uint32_t bit = BitOf(id)) {
    state.enabled = drawing && !IsFreeSelected();
    state.checked = (word & bit) != 0;
  } else if (id == ID_SNAP_FREE) {
    state.checked = IsFreeSelected();
  } else if (id == ID_SNAP_NAVIGATION) {
    state.checked = up->IsNavigation();
  } else if (id == ID_SNAP_GRID) {
    state.checked = drawing && m_pHost->IsGridShown();
  } else if (id == ID_SNAP_ELEMENT) {
    state = {0, 0};
    if (!drawing || m_pHost->GetModifiers() != 0) return state;
    CRoNavi* navi = m_pHost->GetNavi();
    const unsigned target = navi != nullptr ? navi->GetTarget() : 3u;
    if ((target & 3) == 3) {
      state = {1, m_bElement};
      if (!m_bElement && (word & SNAPBIT_ELEMENT) != 0) WriteCurrentWord(word & ~SNAPBIT_ELEMENT);
    } else if ((target & 3) == 2 && !m_bElement) {
      if ((word & SNAPBIT_ELEMENT) == 0) WriteCurrentWord(word | SNAPBIT_ELEMENT);
    }
  }
  return state;
}
