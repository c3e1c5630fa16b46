#include "RoLayerBarLogic.h"

#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "win/winlocale.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "settings/RoRegistry.h"

namespace {

constexpr int kPaneLayer = 2;
constexpr int kPaneOverview = 7;

int ActiveNumber(const CRoLayerCtrl* ctrl) { return ctrl != nullptr ? ctrl->GetActive() : -1; }

int StateOf(const CRoLayerCtrl* ctrl, int number) {
  const CRoLayer* layer = ctrl != nullptr ? ctrl->GetLayer(number) : nullptr;
  return layer != nullptr ? layer->GetCondition() : -1;
}

}  // namespace

int CRoLayerBarLogic::NextState(int state) {
  switch (state) {
    case LAYERSTATE_HIDDEN: return LAYERSTATE_DISPLAYED;
    case LAYERSTATE_DISPLAYED: return LAYERSTATE_REFERENCED;
    default: return LAYERSTATE_HIDDEN;
  }
}

int CRoLayerBarLogic::ColouredUpTo(uint32_t drawFlags) {
  switch (drawFlags & (DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2)) {
    case DRAWINFO_INACTIVE1: return 1;
    case DRAWINFO_INACTIVE2: return 2;
    default: return -1;
  }
}

int CRoLayerBarLogic::StateChangeCounts(int oldState, int newState) {
  if (oldState == newState) return 0;
  if (newState == LAYERSTATE_HIDDEN) return oldState != LAYERSTATE_HIDDEN;
  return oldState == LAYERSTATE_HIDDEN;
}

int CRoLayerBarLogic::IconStepNeedsRedraw(int oldState, int newState, uint32_t drawFlags) {
  if (oldState == LAYERSTATE_DISPLAYED && newState == LAYERSTATE_REFERENCED)
    return (drawFlags & (DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2)) == DRAWINFO_INACTIVE1;
  return oldState != newState;
}

CString CRoLayerBarLogic::ScaleText(const CRoLayer& layer) {
  int nx = 1, dx = 1, ny = 1, dy = 1;
  layer.GetScale(&nx, &dx, &ny, &dy);
  CString text;
  if (layer.IsScaleXY())
    text.Format("(%d/%d : %d/%d)", nx, dx, ny, dy);
  else
    text.Format("(%d/%d)", nx, dx);
  return text;
}

int CRoLayerBarLogic::SetAllStates(int state) {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  if (ctrl == nullptr) return 0;
  int changed = 0;
  for (int i = 0; i < ctrl->GetFilteringCount(); ++i) {
    CRoLayer* layer = ctrl->GetFilteringLayer(i);
    if (layer == nullptr || layer->GetCondition() == state) continue;
    layer->SetCondition(state);
    changed = 1;
  }
  return changed;
}

int CRoLayerBarLogic::SetActiveLayer(int number) {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  if (ctrl == nullptr || ctrl->GetLayer(number) == nullptr) return 0;
  const int previous = ActiveNumber(ctrl);
  ctrl->SetActive(number);
  ctrl->SetCurLayer(ctrl->GetActiveStyle(), number);
  if (previous == number) return 0;
  const int before = StateOf(ctrl, previous);
  const int now = StateOf(ctrl, number);
  if (before == LAYERSTATE_HIDDEN || now == LAYERSTATE_HIDDEN) return 1;
  const int upTo = ColouredUpTo(m_pHost->GetDrawFlags());
  return upTo >= 0 && ((before >= 0 && before <= upTo) || now <= upTo);
}

void CRoLayerBarLogic::ApplyChanges() {
  if (CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl()) ctrl->Modify(-1);
  m_pHost->RedrawViews();
  m_pHost->NotifyPane(kPaneLayer, 0);
  m_pHost->NotifyPane(kPaneOverview, 8);
}

int CRoLayerBarLogic::StepFilter(int reverse) {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  if (ctrl == nullptr || ctrl->GetFilterCount() < 1) return 0;
  const int count = ctrl->GetFilterCount();
  const int current = ctrl->GetActiveFilter();
  int next = reverse ? current - 1 : current + 1;
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  const int activeBefore = ActiveNumber(ctrl);
  int changed = 0;
  if (next != current && ctrl->SetActiveFilter(next)) {
    changed = 1;
    m_pHost->RedrawViews();
    m_pHost->NotifyPane(kPaneOverview, 8);
  }
  m_pHost->NotifyPane(kPaneLayer, 8);
  if (ActiveNumber(ctrl) != activeBefore) m_pHost->ChangedLayer();
  return changed;
}

int CRoLayerBarLogic::StepLayer(int reverse) {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  if (ctrl == nullptr) return 0;
  const int count = ctrl->GetFilteringCount();
  if (count < 1) return 0;
  int position = -1;
  for (int i = 0; i < count && position < 0; ++i)
    if (const CRoLayer* layer = ctrl->GetFilteringLayer(i); layer != nullptr && layer->GetNo() == ctrl->GetActive())
      position = i;
  int next = position < 0 ? 0 : (reverse ? position - 1 : position + 1);
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  const CRoLayer* layer = ctrl->GetFilteringLayer(next);
  if (layer == nullptr || layer->GetNo() == ctrl->GetActive()) return 0;
  if (SetActiveLayer(layer->GetNo())) {
    m_pHost->RedrawViews();
    m_pHost->NotifyPane(kPaneOverview, 8);
  }
  m_pHost->ChangedLayer();
  return 1;
}

int CRoLayerBarLogic::ModifierClick(int ctrl, int shift, int alt) {
  const int state = ctrl ? LAYERSTATE_HIDDEN : shift ? LAYERSTATE_REFERENCED : LAYERSTATE_DISPLAYED;
  if (!ctrl && !shift && !alt) return 0;
  if (!SetAllStates(state)) return 0;
  m_pHost->RedrawViews();
  m_pHost->NotifyPane(kPaneOverview, 8);
  return 1;
}

CRoLayer* CRoLayerPopupLogic::Entry(int index) const {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  return ctrl != nullptr ? ctrl->GetFilteringLayer(index) : nullptr;
}

void CRoLayerPopupLogic::ApplyPending() {
  m_bPending = 0;
  CRoLayerBarLogic(m_pHost).ApplyChanges();
}

void CRoLayerPopupLogic::Changed(int needsRedraw) {
  m_bChanged = 1;
  if (needsRedraw) {
    if (m_bApply)
      ApplyPending();
    else
      m_bPending = 1;
  } else if (m_bApply) {
    m_pHost->NotifyPane(kPaneLayer, 0);
  }
}

void CRoLayerPopupLogic::ClickStateIcon(int index) {
  CRoLayer* layer = Entry(index);
  if (layer == nullptr) return;
  const int before = layer->GetCondition();
  const int after = CRoLayerBarLogic::NextState(before);
  layer->SetCondition(after);
  Changed(CRoLayerBarLogic::IconStepNeedsRedraw(before, after, m_pHost->GetDrawFlags()));
}

int CRoLayerPopupLogic::RightClick(int index, int ctrl, int shift, int alt) {
  if (!ctrl && !shift && !alt) return 0;
  DoMenu(ctrl ? ID_LAYERPOPUP_HIDE : shift ? ID_LAYERPOPUP_REFER : ID_LAYERPOPUP_DISP, index);
  return 1;
}

int CRoLayerPopupLogic::SetAll(int state) {
  CRoLayerCtrl* ctrl = m_pHost->GetLayerCtrl();
  if (ctrl == nullptr) return 0;
  int counts = 0;
  for (int i = 0; i < ctrl->GetFilteringCount(); ++i) {
    CRoLayer* layer = ctrl->GetFilteringLayer(i);
    if (layer == nullptr) continue;
    counts |= CRoLayerBarLogic::StateChangeCounts(layer->GetCondition(), state);
    layer->SetCondition(state);
  }
  return counts;
}

void CRoLayerPopupLogic::MiddleClick(int ctrl, int shift, int alt) {
  if (!ctrl && !shift && !alt) return;
  DoMenu(ctrl ? ID_LAYERPOPUP_ALLHIDE : shift ? ID_LAYERPOPUP_ALLREFER : ID_LAYERPOPUP_ALLDISP, -1);
}

int CRoLayerPopupLogic::DoMenu(int id, int index) {
  CRoLayer* layer = Entry(index);
  auto setState = [&](int state) {
    if (layer == nullptr) return;
    const int before = layer->GetCondition();
    layer->SetCondition(state);
    Changed(CRoLayerBarLogic::StateChangeCounts(before, state));
  };
  auto setColouring = [&](uint32_t mode) {
    m_pHost->SetDrawFlags((m_pHost->GetDrawFlags() & ~(DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2)) | mode);
    Changed(1);
  };
  switch (id) {
    case ID_LAYERPOPUP_REFER: setState(LAYERSTATE_REFERENCED); break;
    case ID_LAYERPOPUP_DISP: setState(LAYERSTATE_DISPLAYED); break;
    case ID_LAYERPOPUP_HIDE: setState(LAYERSTATE_HIDDEN); break;
    case ID_LAYERPOPUP_PRINT:
      if (layer != nullptr) {
        layer->SetPrint(!layer->IsPrint());
        Changed(0);
      }
      break;
    case ID_LAYERPOPUP_ALLREFER: Changed(SetAll(LAYERSTATE_REFERENCED)); break;
    case ID_LAYERPOPUP_ALLDISP: Changed(SetAll(LAYERSTATE_DISPLAYED)); break;
    case ID_LAYERPOPUP_ALLHIDE: Changed(SetAll(LAYERSTATE_HIDDEN)); break;
    case ID_LAYERPOPUP_COLOR_NONE: setColouring(0); break;
    case ID_LAYERPOPUP_COLOR_DISP: setColouring(DRAWINFO_INACTIVE1); break;
    case ID_LAYERPOPUP_COLOR_REFER: setColouring(DRAWINFO_INACTIVE2); break;
    case ID_LAYERPOPUP_ONCEREDRAW:
      m_bApply = !m_bApply;
      if (m_bApply && m_bPending) ApplyPending();
      break;
    case ID_LAYERPOPUP_CLOSE: return 1;
    default: break;
  }
  return 0;
}

int CRoLayerPopupLogic::IsMenuChecked(int id, int index) const {
  const CRoLayer* layer = Entry(index);
  const uint32_t colouring = m_pHost->GetDrawFlags() & (DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
  switch (id) {
    case ID_LAYERPOPUP_REFER: return layer != nullptr && layer->GetCondition() == LAYERSTATE_REFERENCED;
    case ID_LAYERPOPUP_DISP: return layer != nullptr && layer->GetCondition() == LAYERSTATE_DISPLAYED;
    case ID_LAYERPOPUP_HIDE: return layer != nullptr && layer->GetCondition() == LAYERSTATE_HIDDEN;
    case ID_LAYERPOPUP_PRINT: return layer != nullptr && layer->IsPrint();
    case ID_LAYERPOPUP_COLOR_NONE: return colouring == 0;
    case ID_LAYERPOPUP_COLOR_DISP: return colouring == DRAWINFO_INACTIVE1;
    case ID_LAYERPOPUP_COLOR_REFER: return colouring == DRAWINFO_INACTIVE2;
    case ID_LAYERPOPUP_ONCEREDRAW: return m_bApply;
    default: return 0;
  }
}

void CRoLayerPopupLogic::Close() {
  if (!m_bChanged) return;
  if (m_bPending)
    ApplyPending();
  else
    m_pHost->NotifyPane(kPaneLayer, 0);
  m_bChanged = 0;
}

const RoLayerMenuItem* RoLayerPopupMenu(int* count) {
  static const RoLayerMenuItem items[] = {
      {ID_LAYERPOPUP_REFER, "参照(&R)\tShift+RButton", 0},
      {ID_LAYERPOPUP_DISP, "表示(&D)\tAlt+RButton", 0},
      {ID_LAYERPOPUP_HIDE, "非表示(&O)\tCtrl+RButton", 0},
      {0, nullptr, 0},
      {ID_LAYERPOPUP_PRINT, "印刷対象(&P)", 0},
      {0, nullptr, 0},
      {ID_LAYERPOPUP_ALLREFER, "全て参照\tShift+MButton", 0},
      {ID_LAYERPOPUP_ALLDISP, "全て表示\tAlt+MButton", 0},
      {ID_LAYERPOPUP_ALLHIDE, "全て非表示\tCtrl+MButton", 0},
      {0, nullptr, 0},
      {ID_LAYERPOPUP_COLOR_NONE, "なし(&N)", 1},
      {ID_LAYERPOPUP_COLOR_DISP, "表示レイヤ(&D)", 1},
      {ID_LAYERPOPUP_COLOR_REFER, "表示・参照レイヤ(&R)", 1},
      {0, nullptr, 0},
      {ID_LAYERPOPUP_ONCEREDRAW, "状態変更を直ぐに反映する", 0},
      {0, nullptr, 0},
      {ID_LAYERPOPUP_CLOSE, "閉じる(&C)", 0},
  };
  if (count != nullptr) *count = static_cast<int>(sizeof items / sizeof items[0]);
  return items;
}

int RoReadLayerBarOnceRedraw() {
  int value = 1;
  CRoRegistry root(nullptr, KEY_READ);
  DWORD type = 0;
  std::string data;
  if (root.Open(CRoUserProperty::GetRegistryPath()) && root.QueryValue("Version", &type, &data)) value = 0;
  CRoRegistry key(nullptr, KEY_READ);
  int stored = 0;
  if (key.Open(CRoUserProperty::GetRegistryPath("LayerBar")) && key.Read("OnceRedraw", stored)) value = stored;
  return value;
}

void RoWriteLayerBarOnceRedraw(int on) {
  CRoRegistry key;
  if (key.Create(CRoUserProperty::GetRegistryPath("LayerBar"))) key.Write("OnceRedraw", on);
}

namespace {

// The element kinds of a layer rule, each after "･" in a Japanese locale and
// "/" otherwise, without the first separator.
CString RuleKindsText(uint32_t kinds) {
  constexpr WORD kLangJapanese = 0x11;
  const bool japanese = PRIMARYLANGID(LANGIDFROMLCID(::GetThreadLocale())) == kLangJapanese;
  // A bit, and the record kind (with its node form) that names it, or a text.
  const struct {
    uint32_t bit;
    int etype, node;
    const char* text;
  } names[] = {
      {0x1, DTB_ETYPE_POINT, 0, nullptr},         {0x2, DTB_ETYPE_LINE, 0, nullptr},
      {0x4, DTB_ETYPE_ARC, 0, nullptr},           {0x8, DTB_ETYPE_CHAR, 0, nullptr},
      {0x10, DTB_ETYPE_ELLIPSE, 0, nullptr},      {0x20, 0, 0, "ﾎﾟﾘﾗｲﾝ"},
      {0x10000, DTB_ETYPE_NODE, DTBREC_NODE_DIMENSION, nullptr}, {0x20000, 0, 0, "ｼﾝﾎﾞﾙ"},
      {0x40000, 0, 0, "ﾊｯﾁﾝｸﾞ"},                  {0x80000, 0, 0, "ﾋﾟｸﾁｬｰ"},
  };
  CString text;
  for (const auto& n : names) {
    if ((kinds & n.bit) == 0) continue;
    const char* name = n.text != nullptr ? n.text : CRoDtbRecord::GetName(n.etype, n.node);
    CString one;
    one.Format(japanese ? "･%s" : "/%s", name != nullptr ? name : "");
    text += one;
  }
  return text.IsEmpty() ? text : text.Mid(1);
}

}  // namespace

CString RoLayerBarTip(CRoLayerCtrl* ctrl, const CRoLineStyleCtrl* styles, int id) {
  CString tip;
  if (ctrl == nullptr) return tip;
  if (id == 100) {
    CRoFilter* f = ctrl->GetFilter(ctrl->GetActiveFilter());
    if (f == nullptr) return tip;
    tip = CString("名前: ") + f->GetName();
    if (!f->GetComment().IsEmpty()) tip += CString("\nコメント: ") + f->GetComment();
    tip += CString("\nフィルタ: ") + f->GetFilterString();
    CString n;
    n.Format("\nレイヤ数: %d", ctrl->GetCount(f, 0));
    tip += n;
  } else if (id == 102) {
    const CRoLayer* l = ctrl->GetLayer(ctrl->GetActive());
    if (l == nullptr) return tip;
    tip = CString("名前: ") + l->GetName();
    if (!l->GetComment().IsEmpty()) tip += CString("\nコメント: ") + l->GetComment();
    int nx = 1, dx = 1, ny = 1, dy = 1;
    l->GetScale(&nx, &dx, &ny, &dy);
    CString s;
    if (l->IsScaleXY())
      s.Format("\nスケール: %d/%d : %d/%d", nx, dx, ny, dy);
    else
      s.Format("\nスケール: %d/%d", nx, dx);
    tip += s;
    if (l->IsRulePen()) {
      s.Format("\nペン: %d", l->GetRulePen() + 1);
      tip += s;
    }
    if (l->IsRuleColorNo()) tip += CString("\nカラー: ") + "--未作成--";
    if (l->IsRuleLineStyle()) {
      const CRoLineStyle* style = styles != nullptr ? styles->GetStyle(l->GetRuleLineStyleNo()) : nullptr;
      tip += CString("\n線種: ") + (style != nullptr ? style->GetName() : CString());
    }
    if (l->GetRuleElemType() != 0) tip += CString("\n要素: ") + RuleKindsText(l->GetRuleElemType());
  } else if (id == 104) {
    tip = "レイヤ設定";
  }
  return tip;
}
