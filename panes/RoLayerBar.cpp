#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

// Platform and kernel headers after Qt's.
#include "PaneTexts.h"
#include "PellisRes.h"
#include "RoLayerBar.h"
#include "RoLayerPaneLogic.h"
#include "RoPellis.h"
#include "base/RoLocaleHelper.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace {

constexpr int kTextRows = 24;
// The band of a preview cell that holds the state icon and the name: the
// button height, 21 pixels scaled with large icons.
constexpr int kStateBand = 21;

struct Modifiers {
  int ctrl, shift, alt;
};

Modifiers HeldModifiers() {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  return {(m & Qt::ControlModifier) ? 1 : 0, (m & Qt::ShiftModifier) ? 1 : 0, (m & Qt::AltModifier) ? 1 : 0};
}

QColor StateColour(int state) {
  switch (state) {
    case LAYERSTATE_HIDDEN: return QColor(0x90, 0x90, 0x90);
    case LAYERSTATE_DISPLAYED: return QColor(0x30, 0x80, 0x30);
    default: return QColor(0x20, 0x50, 0xC0);
  }
}

}  // namespace

// ---- CRoLayerPopup

CRoLayerPopup::CRoLayerPopup(CRoLayerBar* bar)
    : CRoPopupList(bar), m_pBar(bar), m_pLogic(std::make_unique<CRoLayerPopupLogic>(bar, RoReadLayerBarOnceRedraw())) {
  onMousePress = [this](QMouseEvent* e, int item) { return OnPress(e, item); };
  onMouseRelease = [this](QMouseEvent* e, int item) { return OnRelease(e, item); };
}

QRect CRoLayerPopup::StateIconRect(int item) const {
  const QRect r = ItemRect(item);
  const int band = std::min(r.height(), m_pBar->GetButtonHeight());
  QRect icon(r.left(), r.bottom() - band + 1, r.width(), band);
  if (m_bStateByIcon) icon.setWidth(20);
  return icon;
}

bool CRoLayerPopup::OnPress(QMouseEvent* e, int item) {
  if (GetOwnerID() != ID_LAYERBAR_LAYER || item < 0 || e->button() != Qt::LeftButton) return false;
  if (!StateIconRect(item).contains(e->position().toPoint())) return false;
  m_pLogic->ClickStateIcon(item);
  RedrawItem(item);
  return true;
}

bool CRoLayerPopup::OnRelease(QMouseEvent* e, int item) {
  if (e->button() == Qt::LeftButton && GetOwnerID() == ID_LAYERBAR_LAYER && item >= 0 &&
      StateIconRect(item).contains(e->position().toPoint()))
    return true;  // the press changed the state; the list stays open
  if (GetOwnerID() != ID_LAYERBAR_LAYER) return false;
  const Modifiers m = HeldModifiers();
  if (e->button() == Qt::RightButton && item >= 0) {
    SetCurSel(item, 0);
    if (!m_pLogic->RightClick(item, m.ctrl, m.shift, m.alt)) ShowMenu(item, e->globalPosition().toPoint());
    update();
    return true;
  }
  if (e->button() == Qt::MiddleButton) {
    m_pLogic->MiddleClick(m.ctrl, m.shift, m.alt);
    update();
    return true;
  }
  return false;
}

void CRoLayerPopup::ShowMenu(int item, const QPoint& global) {
  QMenu menu(this);
  auto add = [&](QMenu* to, int id, const char* text) {
    QAction* a = to->addAction(RoQString(text));
    a->setData(id);
    a->setCheckable(true);
    a->setChecked(m_pLogic->IsMenuChecked(id, item));
  };
  QMenu* colouring = nullptr;
  int count = 0;
  const RoLayerMenuItem* items = RoLayerPopupMenu(&count);
  for (int i = 0; i < count; ++i) {
    QMenu* to = &menu;
    if (items[i].submenu) {
      if (colouring == nullptr) colouring = menu.addMenu(RoQString(RoPaneText(PANETEXT_INACTIVE_COLOUR)));
      to = colouring;
    }
    if (items[i].id == 0)
      to->addSeparator();
    else
      add(to, items[i].id, items[i].text);
  }
  QAction* chosen = menu.exec(global);
  if (chosen == nullptr) return;
  if (m_pLogic->DoMenu(chosen->data().toInt(), item))
    Close();
  else
    RedrawItem(item);
}

// ---- CRoLayerBar

CRoLayerBar::CRoLayerBar(QWidget* parent) : CRoBCGControlBar(parent) {
  setWindowTitle(RoQString(RoPaneText(PANETEXT_LAYERBAR)));
  roPellisLoadImages(m_images, IDB_PELLIS_LAYERBAR, 16, 15);
  m_pPopup = new CRoLayerPopup(this);
  m_pPopup->onOpenClose = [this](int open) { OnPopupOpenClose(open); };
  m_pPopup->onChoose = [this](int item) { OnPopupChoose(item); };
  m_pPopup->onSelChange = [this](int item) { OnPopupLiveSelect(item); };
  m_pPopup->onDraw = [this](const RoBarDrawRecord& r) { OnDrawItem(r); };
  onClick = [this](const RoButtonClick& c) { OnButtonClick(c); };
  onDraw = [this](const RoBarDrawRecord& r) { OnDrawItem(r); };
  // The filter and layer buttons tell about the active filter and layer
  // while a drawing is active.
  onTip = [this](int id) {
    if (ActiveFig() == nullptr || (id != ID_LAYERBAR_FILTER && id != ID_LAYERBAR_LAYER)) return QString();
    return RoQString(GetTipText(id));
  };

  const int h = CRoPellis::GetBarButtonSize(-1);
  const int k = std::max(1, h / 21);
  SetButtonHeight(h);
  struct {
    int id, width;
    DWORD style;
    const char* tip;
  } buttons[] = {
      {ID_LAYERBAR_FILTER, 90 * k, RBS_BASE | RBS_DROPDOWN, nullptr},
      {ID_LAYERBAR_GAP1, 8, RBS_BASE | RBS_GAP, nullptr},
      {ID_LAYERBAR_LAYER, 160 * k, RBS_BASE | RBS_DROPDOWN, nullptr},
      {ID_LAYERBAR_GAP2, 8, RBS_BASE | RBS_GAP, nullptr},
      {ID_LAYERBAR_SETTINGS, h, RBS_BASE, RoPaneText(PANETEXT_LAYER_SETTINGS)},
  };
  for (const auto& b : buttons) {
    CRoButton* button = AddButton(b.id, b.width, b.style | ((b.style & RBS_GAP) == 0 && h > 21 ? RBS_LARGE : 0));
    if (b.tip != nullptr) button->SetTip(b.tip);
    if (b.id == ID_LAYERBAR_FILTER) button->SetImages(&m_images, 4, 5);
    if (b.id == ID_LAYERBAR_SETTINGS) button->SetImages(&m_images, 0, 0);
    button->SetOwnerDraw(b.id == ID_LAYERBAR_FILTER || b.id == ID_LAYERBAR_LAYER);
  }
  RecalcLayout();
  Refresh();
}

CRoLayerBar::~CRoLayerBar() { RoWriteLayerBarOnceRedraw(m_pPopup->Logic()->IsApplyImmediately()); }

CRoFig* CRoLayerBar::ActiveFig() const {
  CRoFigManager* manager = roPeekFigManager();
  return manager != nullptr ? manager->GetActive() : nullptr;
}

QString CRoLayerBar::FigText(const char* text) const {
  CRoFig* fig = ActiveFig();
  const int cp = fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetCP() : 0;
  if (cp <= 0 || cp == CRoLocaleHelper::GetDefaultCP() || text == nullptr) return RoQString(text);
  return QString::fromStdU16String(brask::MultiByteToUtf16(static_cast<UINT>(cp), text));
}

CRoLayerCtrl* CRoLayerBar::GetLayerCtrl() {
  CRoFig* fig = ActiveFig();
  return fig != nullptr ? fig->GetLayerCtrl() : nullptr;
}

uint32_t CRoLayerBar::GetDrawFlags() {
  CRoFig* fig = ActiveFig();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return 0;
  DrawInfo info{};
  fig->GetFigInt()->GetDrawInfo(&info);
  return info.flags;
}

void CRoLayerBar::SetDrawFlags(uint32_t flags) {
  CRoFig* fig = ActiveFig();
  if (fig == nullptr || fig->GetFigInt() == nullptr) return;
  DrawInfo info{};
  fig->GetFigInt()->GetDrawInfo(&info);
  info.flags = flags;
  fig->GetFigInt()->SetDrawInfo(&info);
}

void CRoLayerBar::RedrawViews() {
  CRoFig* fig = ActiveFig();
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (views == nullptr) return;
  for (int i = 0; i < views->GetCount(); ++i)
    if (CRoView* view = views->GetAt(i)) {
      view->ResetImage();
      view->Redraw(1, 1);
    }
}

void CRoLayerBar::NotifyPane(int type, int kind) {
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(type, kind, 0);
}

void CRoLayerBar::ChangedLayer() {
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnCadEvent(eventChangedLayer, 0, 0);
}

void CRoLayerBar::Refresh() {
  QFontMetrics fm(font());
  auto width = [&](const CString& s) { return fm.horizontalAdvance(FigText(s)); };
  m_nFilterNameWidth = m_nFilterCommentWidth = m_nLayerNameWidth = m_nScaleWidth = m_nLayerCommentWidth = 0;
  if (CRoLayerCtrl* ctrl = GetLayerCtrl()) {
    for (int i = 0; i < ctrl->GetFilterCount(); ++i)
      if (const CRoFilter* f = ctrl->GetFilter(i)) {
        m_nFilterNameWidth = std::max(m_nFilterNameWidth, width(f->GetName()));
        m_nFilterCommentWidth = std::max(m_nFilterCommentWidth, width(f->GetComment()));
      }
    for (int i = 0; i < ctrl->GetCount(); ++i)
      if (const CRoLayer* l = ctrl->GetAt(i)) {
        m_nLayerNameWidth = std::max(m_nLayerNameWidth, width(l->GetName()));
        m_nLayerCommentWidth = std::max(m_nLayerCommentWidth, width(l->GetComment()));
        int nx = 1, dx = 1, ny = 1, dy = 1;
        l->GetScale(&nx, &dx, &ny, &dy);
        if (nx != dx || (l->IsScaleXY() && ny != dy))
          m_nScaleWidth = std::max(m_nScaleWidth, width(CRoLayerBarLogic::ScaleText(*l)));
      }
  }
  const CRoUserProperty* up = roGetUserProperty();
  for (int id : {ID_LAYERBAR_FILTER, ID_LAYERBAR_LAYER})
    if (CRoButton* b = GetButton(id)) {
      b->ModifyStyle(RBS_MENU | RBS_COMBO, (up != nullptr && up->IsAttrBarMenu() ? RBS_MENU : 0) |
                                               (up != nullptr && up->IsAttrBarCombo() ? RBS_COMBO : 0));
    }
  UpdateButtons();
  update();
}

void CRoLayerBar::UpdateButtons() {
  // A changed large-icon setting resizes the buttons, the gaps kept.
  SetButtonSize(CRoPellis::GetBarButtonSize(-1));
  const bool drawing = ActiveFig() != nullptr;
  for (CRoButton* b : Buttons()) b->setEnabled(drawing);
  // The settings button: enabled while the layer settings may run, pushed
  // while they run.
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommandRuntime* edit = manager != nullptr ? manager->GetRuntime("CCadLayerEdit") : nullptr;
  if (CRoButton* settings = GetButton(ID_LAYERBAR_SETTINGS)) {
    const int id = edit != nullptr ? edit->GetMenuID() : 0;
    settings->setEnabled(drawing && id > 0 && manager->IsEnableCommand(id));
    settings->SetCheck(id > 0 && manager->IsRunningCommand(id));
  }
}

void CRoLayerBar::OnButtonClick(const RoButtonClick& click) {
  QToolTip::hideText();
  if (click.listPart) {
    const CRoUserProperty* up = roGetUserProperty();
    const int preview = up != nullptr ? up->IsLayerPreviewDefault() : 0;
    const int asked = click.id == ID_LAYERBAR_LAYER ? preview : 0;
    OpenPopup(click.id, click.reverse != asked ? 1 : 0, LAYERPOPUP_UNDER_BUTTON, nullptr);
    return;
  }
  const Modifiers m = HeldModifiers();
  switch (click.id) {
    case ID_LAYERBAR_FILTER: m_logic.StepFilter(click.reverse); break;
    case ID_LAYERBAR_LAYER:
      if (m.ctrl || m.shift || m.alt) {
        m_logic.ModifierClick(m.ctrl, m.shift, m.alt);
        update();
        return;
      }
      m_logic.StepLayer(click.reverse);
      break;
    case ID_LAYERBAR_SETTINGS:
      if (CRoCommandManager* manager = roGetCommandManager()) manager->Launch("CCadLayerEdit", 0, 0);
      break;
    default: return;
  }
  for (CRoButton* b : Buttons()) b->update();
  // The active drawing view takes the focus back from the bar.
  if (CRoCommandManager* manager = roGetCommandManager())
    if (CView* view = manager->GetActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr)
      ::SetFocus(view->GetSafeHwnd());
}

int CRoLayerBar::OpenPopup(int id, int imageView, int placement, const QRect* rect) {
  CRoButton* button = GetButton(id);
  CRoLayerCtrl* ctrl = GetLayerCtrl();
  if ((id != ID_LAYERBAR_FILTER && id != ID_LAYERBAR_LAYER) || button == nullptr || button->IsGap() ||
      button->isHidden() || !button->isEnabled() || ctrl == nullptr)
    return 0;
  const CRoUserProperty* up = roGetUserProperty();
  m_pPopup->m_nView = imageView ? 1 : 0;
  m_pPopup->Logic()->Open();
  m_pPopup->m_bStateByIcon = imageView ? (up != nullptr && up->IsLayerPreviewStatusChangeByICon()) : 1;
  m_pPopup->SetOwnerID(id);
  int count = 0, current = -1;
  if (id == ID_LAYERBAR_FILTER) {
    count = ctrl->GetFilterCount();
    current = ctrl->GetActiveFilter();
  } else {
    if (imageView) ctrl->Modify(-1);
    count = ctrl->GetFilteringCount();
    for (int i = 0; i < count && current < 0; ++i)
      if (const CRoLayer* l = ctrl->GetFilteringLayer(i); l != nullptr && l->GetNo() == ctrl->GetActive()) current = i;
  }
  if (count <= 0) return 0;
  if (imageView) {
    POINT matrix = up != nullptr ? up->GetLayerPreviewMatrix() : POINT{4, 3};
    SIZE cell = up != nullptr ? up->GetLayerPreviewCellSize() : SIZE{0, 0};
    int w = cell.cx > 0 ? cell.cx + 6 : button->width();
    int h = cell.cy > 0 ? cell.cy + 27 : static_cast<int>(button->width() * 0.85);
    const int columns = std::max(1, static_cast<int>(matrix.x));
    m_pPopup->SetMatrix(count, std::min(count, columns), std::max(1, static_cast<int>(matrix.y)), w, h);
  } else {
    int w = std::max(button->width(), (id == ID_LAYERBAR_FILTER ? m_nFilterNameWidth : m_nLayerNameWidth) + 26);
    const int comment = id == ID_LAYERBAR_FILTER ? m_nFilterCommentWidth : m_nLayerCommentWidth;
    if (comment > 0) w += comment + 6;
    if (id == ID_LAYERBAR_LAYER && m_nScaleWidth > 0) w += m_nScaleWidth + 6;
    m_pPopup->SetMatrix(count, 1, std::min(count, kTextRows), w, GetButtonHeight());
  }
  m_pPopup->m_bOpening = 1;
  m_pPopup->SetCurSel(current, 0);
  m_pPopup->m_bOpening = 0;
  button->LockPressed(1);
  QRect anchor;
  switch (placement) {
    case LAYERPOPUP_AT_CURSOR: anchor = QRect(QCursor::pos(), QSize(0, 0)); break;
    case LAYERPOPUP_AT_RECT: anchor = rect != nullptr ? *rect : QRect(QCursor::pos(), QSize(0, 0)); break;
    case LAYERPOPUP_AT_VIEW: {
      // The top-left corner of the client area of the drawing's first view.
      CRoView* first = ActiveFig() != nullptr ? ActiveFig()->GetViewCtrl()->GetView(0) : nullptr;
      auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
      QWidget* window = first != nullptr && qt != nullptr ? qt->Widget(first->GetWindow()) : nullptr;
      anchor = QRect(window != nullptr ? window->mapToGlobal(QPoint(0, 0)) : QCursor::pos(), QSize(0, 0));
      break;
    }
    default: {
      QRect r = button->rect();
      if (button->GetStyle() & RBS_FLAT) r.adjust(0, 2, 0, -2);
      anchor = QRect(button->mapToGlobal(r.topLeft()), r.size());
      break;
    }
  }
  m_pPopup->Open(anchor);
  return 1;
}

void CRoLayerBar::OnPopupOpenClose(int open) {
  CRoButton* button = GetButton(m_pPopup->GetOwnerID());
  if (open) {
    if (button != nullptr) button->LockPressed(1);
    if (m_pPopup->GetImageView()) {
      CRoImageList& cache = m_pPopup->GetOwnerID() == ID_LAYERBAR_LAYER ? m_layerPreviews : m_filterPreviews;
      const RoPopupGeometry& g = m_pPopup->Geometry();
      cache.Create(std::max(1, g.cellWidth - 6), std::max(1, g.cellHeight - 27), g.columns * std::max(1, g.rows), 1);
    }
    return;
  }
  if (button != nullptr) button->LockPressed(0);
  m_layerPreviews.RemoveAll();
  m_filterPreviews.RemoveAll();
  m_pPopup->Logic()->Close();
}

void CRoLayerBar::OnPopupChoose(int item) {
  CRoLayerCtrl* ctrl = GetLayerCtrl();
  if (ctrl == nullptr) return;
  const int before = ctrl->GetActive();
  if (m_pPopup->GetOwnerID() == ID_LAYERBAR_FILTER) {
    if (item != ctrl->GetActiveFilter() && ctrl->SetActiveFilter(item)) {
      RedrawViews();
      NotifyPane(7, 8);
    }
    NotifyPane(2, 8);
  } else {
    const Modifiers m = HeldModifiers();
    int changed = 0;
    if (m.ctrl || m.shift || m.alt)
      changed = m_logic.SetAllStates(m.ctrl    ? LAYERSTATE_HIDDEN
                                     : m.shift ? LAYERSTATE_REFERENCED
                                               : LAYERSTATE_DISPLAYED);
    const CRoLayer* layer = ctrl->GetFilteringLayer(item);
    if (layer != nullptr && (m_logic.SetActiveLayer(layer->GetNo()) || changed)) {
      RedrawViews();
      NotifyPane(7, 8);
    }
  }
  for (CRoButton* b : Buttons()) b->update();
  if (ctrl->GetActive() != before) ChangedLayer();
}

void CRoLayerBar::OnPopupLiveSelect(int item) {
  if (m_pPopup->m_bOpening || !m_pPopup->Logic()->IsApplyImmediately()) return;
  CRoLayerCtrl* ctrl = GetLayerCtrl();
  if (ctrl == nullptr) return;
  const CRoFilter* filter =
      m_pPopup->GetOwnerID() == ID_LAYERBAR_FILTER ? ctrl->GetFilter(item) : ctrl->GetFilter(ctrl->GetActiveFilter());
  const CRoLayer* active = ctrl->GetLayer(ctrl->GetActive());
  if (filter == nullptr || (active != nullptr && filter->Filterring(active))) return;
  const CRoFilter* drawingFilter = ctrl->GetFilter(ctrl->GetActiveFilter());
  for (int i = 0; i < ctrl->GetCount(); ++i) {
    const CRoLayer* layer = ctrl->GetAt(i);
    if (layer == nullptr || drawingFilter == nullptr || !drawingFilter->Filterring(layer)) continue;
    if (m_logic.SetActiveLayer(layer->GetNo())) {
      ctrl->Modify(-1);
      RedrawViews();
      ChangedLayer();
      NotifyPane(2, 0);
      NotifyPane(7, 8);
    }
    break;
  }
}

void CRoLayerBar::DrawLayer(QPainter& p, const QRect& r, const CRoLayer* layer, int textList) {
  if (layer == nullptr) return;
  const int state = layer->GetCondition();
  const int band = textList ? kStateBand : GetButtonHeight();
  const QRect icon(r.left() + 2, r.top() + (std::min(r.height(), band) - 15) / 2 + (textList ? 0 : r.height() - band),
                   16, 15);
  QImage image = RoImageListImage(&m_images, state + 1);
  if (!image.isNull()) {
    p.drawImage(icon.topLeft(), image);
  } else {
    p.fillRect(icon.adjusted(3, 3, -3, -3), StateColour(state));
    p.setPen(Qt::black);
    p.drawRect(icon.adjusted(3, 3, -3, -3));
  }
  const QRect text(icon.right() + 4, icon.top() - 3, r.right() - icon.right() - 6, 21);
  p.setPen(palette().color(QPalette::Text));
  QString line = FigText(layer->GetName());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(line, Qt::ElideRight, text.width()));
  if (!textList) return;
  int right = r.right() - 3;
  if (m_nScaleWidth > 0) {
    const QRect scale(right - m_nScaleWidth, r.top(), m_nScaleWidth, r.height());
    p.drawText(
        scale, Qt::AlignVCenter | Qt::AlignRight,
        p.fontMetrics().elidedText(RoQString(CRoLayerBarLogic::ScaleText(*layer)), Qt::ElideRight, scale.width()));
    right -= m_nScaleWidth + 6;
  }
  if (m_nLayerCommentWidth > 0 && !layer->GetComment().IsEmpty()) {
    const QRect comment(right - m_nLayerCommentWidth, r.top(), m_nLayerCommentWidth, r.height());
    p.setPen(palette().color(QPalette::Highlight));
    p.drawText(comment, Qt::AlignVCenter | Qt::AlignRight,
               p.fontMetrics().elidedText(FigText(layer->GetComment()), Qt::ElideRight, comment.width()));
  }
}

void CRoLayerBar::OnDrawItem(const RoBarDrawRecord& record) {
  QPainter& p = *record.painter;
  CRoLayerCtrl* ctrl = GetLayerCtrl();
  const bool popup = record.code == RBN_POPUPITEM;
  if (popup && record.selected) p.fillRect(record.rect, palette().color(QPalette::AlternateBase));
  if (!popup) {
    CRoButton* button = GetButton(record.id);
    if (button != nullptr && (record.pressed || record.hot)) {
      p.setPen(QColor(0x33, 0x66, 0xCC));
      p.drawRect(record.rect.adjusted(0, 0, -1, -1));
    }
  }
  if (ctrl == nullptr) return;
  const int textList = !popup || m_pPopup->GetImageView() == 0;
  const QRect r = popup ? record.rect : record.rect.adjusted(0, 0, -kRoButtonListPart, 0);
  // The image view's cell: the preview above the band of the name. The cache
  // keeps black as its transparent colour: the preview goes over black.
  auto drawPreview = [&](const char* name, int item) {
    const QImage image = PreviewImage(record.id, item, name);
    if (image.isNull()) return;
    const QRect at(r.left() + (r.width() - image.width()) / 2, r.top() + 3, image.width(), image.height());
    p.fillRect(at, Qt::black);
    p.drawImage(at.topLeft(), image);
  };
  if (record.id == ID_LAYERBAR_LAYER) {
    const CRoLayer* layer = popup ? ctrl->GetFilteringLayer(record.item) : ctrl->GetLayer(ctrl->GetActive());
    if (!textList && layer != nullptr) drawPreview(layer->GetName(), layer->GetNo());
    DrawLayer(p, r, layer, textList);
  } else if (record.id == ID_LAYERBAR_FILTER) {
    const CRoFilter* filter = ctrl->GetFilter(popup ? record.item : ctrl->GetActiveFilter());
    if (filter == nullptr) return;
    p.setPen(palette().color(QPalette::Text));
    QRect text = r.adjusted(4, 0, -4, 0);
    if (!textList) {
      drawPreview(filter->GetName(), record.item);
      // The name and the number of the filter's layers in the band below.
      text.setTop(r.bottom() - GetButtonHeight());
      CString count;
      count.Format("(%d)", ctrl->GetCount(const_cast<CRoFilter*>(filter), 0));
      p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, RoQString(count));
    }
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(FigText(filter->GetName()), Qt::ElideRight, text.width()));
    if (popup && textList && !filter->GetComment().IsEmpty()) {
      p.setPen(palette().color(QPalette::Highlight));
      p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, FigText(filter->GetComment()));
    }
  }
}

QImage CRoLayerBar::PreviewImage(int id, int item, const char* name) {
  CRoImageList& cache = id == ID_LAYERBAR_LAYER ? m_layerPreviews : m_filterPreviews;
  int index = cache.GetIndex(name);
  if (index < 0) {
    const CSize size = cache.GetItemSize();
    const CRoUserProperty* user = roGetUserProperty();
    CRoFig* fig = ActiveFig();
    layerbox::Preview preview;
    {
      layerbox::PreviewPainter painter(fig, size.cx, size.cy, user != nullptr && user->IsLayerPreviewOrgArea() == 0);
      if (!painter.ok()) return QImage();
      if (id == ID_LAYERBAR_FILTER) {
        preview = painter.Filter(item);
      } else if (const CRoLayer* layer = fig->GetLayerCtrl()->GetLayer(item)) {
        preview = painter.Layer(*layer);
      }
    }
    if (preview.pixels.empty()) return QImage();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(preview.width, preview.height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < preview.height; ++y)
      for (int x = 0; x < preview.width; ++x)
        SetPixelV(dc, x, y, preview.pixels[static_cast<size_t>(y) * static_cast<size_t>(preview.width) + x]);
    SelectObject(dc, old);
    DeleteDC(dc);
    index = cache.Add(bitmap, name);
    DeleteObject(bitmap);
  }
  return RoImageListImage(&cache, index);
}

CString CRoLayerBar::GetTipText(int id) {
  CRoFig* fig = ActiveFig();
  return RoLayerBarTip(GetLayerCtrl(), fig != nullptr ? fig->GetLineStyleCtrl() : nullptr, id);
}
