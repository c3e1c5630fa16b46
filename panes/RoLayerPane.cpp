// The layer pane's window: tool bar, filter combo box and the list.
// Qt headers first: the Windows macros must never precede them.
#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include "RoLayerPane.h"
#include "PellisRes.h"
#include "RoLayerBar.h"
#include "RoPellis.h"

#include <string>
#include <utility>

#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "settings/RoUserProperty.h"
#include "ui/uibarsqt.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

// This file's literals are UTF-8; the menu model takes code page 932.
std::string Sjis(const char* utf8) { return brask::Utf8ToCp932(utf8); }

constexpr int kRoleLayer = Qt::UserRole;
constexpr int kRoleState = Qt::UserRole + 1;
constexpr int kStateBand = 18;      // the label band below a preview
constexpr int kInfoTipSize = 1024;  // the buffer a list's info-tip request gives

QImage ToImage(const layerbox::Preview& preview) {
  QImage img(preview.width, preview.height, QImage::Format_RGB32);
  for (int y = 0; y < preview.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < preview.width; ++x) {
      const COLORREF c = preview.pixels[static_cast<size_t>(y) * static_cast<size_t>(preview.width) + x];
      line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  return img;
}

// The image view's cells: the preview in a frame, below it the state icon and the name.
class PreviewDelegate : public QStyledItemDelegate {
 public:
  explicit PreviewDelegate(CLayerBoxList* list) : QStyledItemDelegate(list), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    const QSize cell = list_->CellSize();
    return QSize(cell.width() + 8, cell.height() + 8 + kStateBand);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize cell = list_->CellSize();
    const QRect r = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool focused = list_->Images()->hasFocus();
    const QPalette& pal = option.palette;
    const QRect frame(r.left() + (r.width() - cell.width()) / 2, r.top() + 4, cell.width(), cell.height());
    const int row = index.row();
    if (row >= 0 && row < static_cast<int>(list_->Previews().size())) {
      p->drawImage(frame.topLeft(), ToImage(list_->Previews()[static_cast<size_t>(row)]));
    }
    p->save();
    if (selected) {
      p->setPen(QPen(pal.color(QPalette::Highlight), 3));
    } else {
      p->setPen(QPen(pal.color(QPalette::Disabled, QPalette::Text), 1));
    }
    p->setBrush(Qt::NoBrush);
    p->drawRect(frame.adjusted(-1, -1, 0, 0));
    const QRect band(r.left(), frame.bottom() + 3, r.width(), kStateBand);
    QColor back = pal.color(QPalette::Base), text = pal.color(QPalette::Text);
    if (selected) {
      back = focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Inactive, QPalette::Window);
      text = focused ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
    }
    p->fillRect(band, back);
    list_->StateIcon(index.data(kRoleState).toInt()).paint(p, QRect(band.left() + 1, band.top() + 1, 16, 15));
    p->setPen(text);
    p->drawText(band.adjusted(20, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
    p->restore();
  }

 private:
  CLayerBoxList* list_;
};

}  // namespace

// ------------------------------------------------------------------ host

void CRoLayerBoxHost::NotifyUIControl(int nKind, int nCode, long lValue) {
  if (CRoCommandManager* m = roGetCommandManager()) m->OnNotifyUIControl(nKind, nCode, lValue);
}

int CRoLayerBoxHost::CadEvent(int nEvent, long lValue) {
  CRoCommandManager* m = roGetCommandManager();
  return m != nullptr ? m->OnCadEvent(nEvent, lValue, 1) : 0;
}

int CRoLayerBoxHost::Launch(const char* lpszName) {
  CRoCommandManager* m = roGetCommandManager();
  return m != nullptr ? m->Launch(lpszName, 0, -1) : 0;
}

int CRoLayerBoxHost::IsRunningCommand(const char* lpszName) {
  CRoCommandManager* m = roGetCommandManager();
  return m != nullptr ? m->IsRunningCommand(lpszName) : 0;
}

int CRoLayerBoxHost::IsEnableCommand(const char* lpszName) {
  CRoCommandManager* m = roGetCommandManager();
  return m != nullptr ? m->IsEnableCommand(lpszName) : 0;
}

bool CRoLayerBoxHost::OpenLayerBarImages(const QRect& screenBand) {
  CRoLayerBar* bar = roGetPellis() != nullptr ? roGetPellis()->GetLayerBar() : nullptr;
  return bar != nullptr && bar->OpenPopup(ID_LAYERBAR_LAYER, 1, LAYERPOPUP_AT_RECT, &screenBand) != 0;
}

bool CRoLayerBoxHost::IsLayerBarImagesOpen() {
  CRoLayerBar* bar = roGetPellis() != nullptr ? roGetPellis()->GetLayerBar() : nullptr;
  return bar != nullptr && bar->GetPopup()->IsOpen() && bar->GetPopup()->GetImageView() != 0;
}

// ------------------------------------------------------------------ CLayerBoxList

CLayerBoxList::CLayerBoxList(QWidget* parent)
    : QStackedWidget(parent), m_pReport(new QTreeWidget(this)), m_pImages(new QListWidget(this)) {
  m_pReport->setColumnCount(4);
  m_pReport->setHeaderLabels({QString::fromUtf8("レイヤ名"), QString::fromUtf8("コメント"), QString::fromUtf8("要素数"),
                              QString::fromUtf8("スケール")});
  const int widths[4] = {120, 60, 60, 60};
  for (int c = 0; c < 4; ++c) m_pReport->setColumnWidth(c, widths[c]);
  m_pReport->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  m_pReport->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  m_pReport->setRootIsDecorated(false);
  m_pReport->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pReport->setIconSize(QSize(16, 15));
  roPellisLoadImages(m_stateImages, IDB_PELLIS_LAYERSTATUS, 16, 15);
  for (int i = 0; i < m_stateImages.GetImageCount(); ++i)
    m_stateIcons.push_back(QIcon(QPixmap::fromImage(RoImageListImage(&m_stateImages, i))));
  m_pReport->setMouseTracking(true);
  m_pImages->setViewMode(QListView::IconMode);
  m_pImages->setResizeMode(QListView::Adjust);
  m_pImages->setMovement(QListView::Static);
  m_pImages->setUniformItemSizes(true);
  m_pImages->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pImages->setItemDelegate(new PreviewDelegate(this));
  addWidget(m_pReport);
  addWidget(m_pImages);
  m_pReport->viewport()->installEventFilter(this);
  m_pImages->viewport()->installEventFilter(this);
  auto selected = [this](bool images) {
    if (m_bFilling || IsImageView() != images) return;
    const int row = GetSelectedRow();
    if (row >= 0 && onSelect) onSelect(GetLayerNo(row));
  };
  connect(m_pReport, &QTreeWidget::itemSelectionChanged, this, [selected] { selected(false); });
  connect(m_pImages, &QListWidget::itemSelectionChanged, this, [selected] { selected(true); });
}

void CLayerBoxList::SetRows(const std::vector<Row>& rows) {
  m_bFilling = true;
  m_pReport->clear();
  m_pImages->clear();
  for (const Row& r : rows) {
    auto* item = new QTreeWidgetItem(m_pReport);
    for (int c = 0; c < 4; ++c) item->setText(c, brask::ui::QtString(r.texts[c]));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, kRoleLayer, r.layerNo);
    auto* cell = new QListWidgetItem(brask::ui::QtString(r.texts[0]), m_pImages);
    cell->setData(kRoleLayer, r.layerNo);
  }
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) SetStateImage(i, rows[static_cast<size_t>(i)].condition);
  m_bFilling = false;
}

void CLayerBoxList::SetPreviews(std::vector<layerbox::Preview> previews, QSize cell) {
  m_previews = std::move(previews);
  if (cell != m_cell) m_cell = cell;
  m_pImages->doItemsLayout();
  m_pImages->viewport()->update();
}

void CLayerBoxList::Clear() {
  m_bFilling = true;
  m_previews.clear();
  m_pReport->clear();
  m_pImages->clear();
  m_bFilling = false;
}

int CLayerBoxList::GetRowCount() const { return m_pReport->topLevelItemCount(); }

int CLayerBoxList::GetLayerNo(int row) const {
  const QTreeWidgetItem* item = m_pReport->topLevelItem(row);
  return item != nullptr ? item->data(0, kRoleLayer).toInt() : -1;
}

int CLayerBoxList::FindLayer(int layerNo) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (GetLayerNo(i) == layerNo) return i;
  return -1;
}

QIcon CLayerBoxList::StateIcon(int image) const {
  return image >= 0 && image < static_cast<int>(m_stateIcons.size()) ? m_stateIcons[static_cast<size_t>(image)] : QIcon();
}

void CLayerBoxList::SetStateImage(int row, int condition) {
  const int image = layerbox::StateImage(condition);
  if (QTreeWidgetItem* item = m_pReport->topLevelItem(row)) {
    item->setIcon(0, StateIcon(image));
    item->setData(0, kRoleState, image);
  }
  if (QListWidgetItem* cell = m_pImages->item(row)) cell->setData(kRoleState, image);
}

int CLayerBoxList::GetStateImage(int row) const {
  const QTreeWidgetItem* item = m_pReport->topLevelItem(row);
  return item != nullptr ? item->data(0, kRoleState).toInt() : 0;
}

void CLayerBoxList::SelectRow(int row) {
  m_bFilling = true;
  m_pReport->clearSelection();
  m_pImages->clearSelection();
  if (QTreeWidgetItem* item = m_pReport->topLevelItem(row)) {
    m_pReport->setCurrentItem(item);
    item->setSelected(true);
    m_pReport->scrollToItem(item);
  }
  if (QListWidgetItem* cell = m_pImages->item(row)) {
    m_pImages->setCurrentItem(cell);
    cell->setSelected(true);
    m_pImages->scrollToItem(cell);
  }
  m_bFilling = false;
}

int CLayerBoxList::GetSelectedRow() const {
  if (IsImageView()) {
    const auto sel = m_pImages->selectedItems();
    return sel.isEmpty() ? -1 : m_pImages->row(sel.first());
  }
  const auto sel = m_pReport->selectedItems();
  return sel.isEmpty() ? -1 : m_pReport->indexOfTopLevelItem(sel.first());
}

void CLayerBoxList::SetImageView(bool on) {
  const int row = GetSelectedRow();
  setCurrentIndex(on ? 1 : 0);
  SelectRow(row);
}

QRect CLayerBoxList::StateIconRect(int row) const {
  if (IsImageView()) {
    QListWidgetItem* cell = m_pImages->item(row);
    if (cell == nullptr) return QRect();
    const QRect r = m_pImages->visualItemRect(cell);
    return QRect(r.left(), r.top() + 4 + m_cell.height() + 3, 17, kStateBand);
  }
  QTreeWidgetItem* item = m_pReport->topLevelItem(row);
  if (item == nullptr) return QRect();
  const QRect r = m_pReport->visualItemRect(item);
  return QRect(r.left(), r.top(), 4 + 16 + 2, r.height());
}

bool CLayerBoxList::eventFilter(QObject* watched, QEvent* e) {
  const bool report = watched == m_pReport->viewport();
  if (!report && watched != m_pImages->viewport()) return QStackedWidget::eventFilter(watched, e);
  if (e->type() == QEvent::MouseButtonDblClick) return true;
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    int row = -1;
    if (report) {
      if (QTreeWidgetItem* item = m_pReport->itemAt(he->pos())) row = m_pReport->indexOfTopLevelItem(item);
    } else if (QListWidgetItem* cell = m_pImages->itemAt(he->pos())) {
      row = m_pImages->row(cell);
    }
    if (row >= 0 && onInfoTip) {
      QToolTip::showText(he->globalPos(), brask::ui::QtString(onInfoTip(GetLayerNo(row))),
                         static_cast<QWidget*>(watched));
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  if (e->type() != QEvent::MouseButtonPress) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  if (me->button() != Qt::LeftButton) return false;
  const QPoint pt = me->position().toPoint();
  int row = -1;
  if (report) {
    if (QTreeWidgetItem* item = m_pReport->itemAt(pt)) row = m_pReport->indexOfTopLevelItem(item);
  } else if (QListWidgetItem* cell = m_pImages->itemAt(pt)) {
    row = m_pImages->row(cell);
  }
  if (row < 0 || !StateIconRect(row).contains(pt)) return false;
  // The press steps the state and goes no further: the row is not selected.
  if (onStateClick) onStateClick(GetLayerNo(row));
  return true;
}

// ------------------------------------------------------------------ CRoLayerBox

namespace {

struct ToolButton {
  UINT id;
  const char* tip;
};
const ToolButton kToolButtons[] = {
    {ID_LAYERBOX_VIEW_LIST, "リスト表示"},
    {ID_LAYERBOX_VIEW_IMAGE, "イメージ表示"},
    {0, nullptr},
    {ID_LAYERBOX_IMAGE_LIST, "イメージ一覧"},
    {0, nullptr},
    {ID_LAYERBOX_ALL_REFERENCE, "全て参照"},
    {ID_LAYERBOX_ALL_DISPLAY, "全て表示"},
    {ID_LAYERBOX_ALL_HIDE, "全て非表示"},
    {0, nullptr},
    {ID_LAYERBOX_SETTINGS, "レイヤ設定ダイアログ"},
};

// One update of a tool-bar action.
class ActionCmdUI : public CCmdUI {
 public:
  explicit ActionCmdUI(QAction* a) : action_(a) { m_nID = a->data().toUInt(); }
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    action_->setEnabled(bOn != FALSE);
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    action_->setCheckable(true);
    action_->setChecked(nCheck != 0);
  }

 private:
  QAction* action_;
};

}  // namespace

CRoLayerBox::CRoLayerBox(QWidget* parent, CRoLayerBoxHost* host)
    : QWidget(parent),
      m_pHost(host != nullptr ? host : &m_defaultHost),
      m_pToolBar(new QToolBar(this)),
      m_pCombo(new QComboBox(this)),
      m_pList(new CLayerBoxList(this)) {
  setWindowTitle(QString::fromUtf8("レイヤパネル"));
  m_pToolBar->setIconSize(QSize(16, 15));
  m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  roPellisLoadImages(m_toolImages, MAKEINTRESOURCE(IDR_LAYERBOX_TOOLBAR), 16, 15);
  int image = 0;
  // The pane's own tool bar is not one of the program's tool bars.
  m_pToolBar->toggleViewAction()->setVisible(false);
  for (const ToolButton& b : kToolButtons) {
    if (b.id == 0) {
      m_pToolBar->addSeparator();
      continue;
    }
    // The strip holds the buttons' images in order; without it the buttons show their tips.
    const QImage icon = RoImageListImage(&m_toolImages, image++);
    QAction* a = icon.isNull() ? m_pToolBar->addAction(QString::fromUtf8(b.tip))
                               : m_pToolBar->addAction(QIcon(QPixmap::fromImage(icon)), QString::fromUtf8(b.tip));
    a->setToolTip(QString::fromUtf8(b.tip));
    a->setData(b.id);
    const UINT id = b.id;
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  m_pCombo->setObjectName("102");
  m_pList->setObjectName("100");
  connect(m_pCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnFilterChosen(index); });
  m_pList->onStateClick = [this](int layerNo) { OnStateClick(layerNo); };
  m_pList->onSelect = [this](int layerNo) { OnSelect(layerNo); };
  m_pList->onInfoTip = [this](int layerNo) {
    const CRoLayer* layer = HasFigure() ? m_pFig->GetLayerCtrl()->GetLayer(layerNo) : nullptr;
    return layer != nullptr ? layerbox::InfoTip(*layer, kInfoTipSize) : CString();
  };
  Layout();
  UpdateToolBar();
}

CRoLayerBox::~CRoLayerBox() = default;

void CRoLayerBox::Layout() {
  const QRect client = rect().adjusted(2, 2, -2, -2);
  int top = client.top();
  if (!m_pToolBar->isHidden()) {
    m_pToolBar->setGeometry(client.left(), top, client.width(), 24);
    top += 24;
  }
  const int comboHeight = m_pCombo->sizeHint().height();
  m_pCombo->setGeometry(client.left(), top, client.width(), comboHeight);
  top += comboHeight + 2;
  m_pList->setGeometry(client.left(), top, client.width(), std::max(0, client.bottom() + 1 - top));
}

void CRoLayerBox::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void CRoLayerBox::SetDocument(CDocument* pDoc) {
  if (pDoc != nullptr) {
    CRoFig* fig = roGetFigManager() != nullptr ? roGetFigManager()->GetFig(pDoc) : nullptr;
    if (fig == nullptr) return;
    SetFigure(fig);
    return;
  }
  SetFigure(nullptr);
}

bool CRoLayerBox::HasFigure() const {
  // Compared as an address only: a drawing that was closed is never touched.
  CRoFigManager* figs = roGetFigManager();
  return m_pFig != nullptr && figs != nullptr && figs->GetIndex(m_pFig) >= 0;
}

void CRoLayerBox::SetFigure(CRoFig* pFig) {
  if (pFig != nullptr) m_pFig = pFig;
  if (!HasFigure()) m_pFig = nullptr;
  Clear(FALSE);
  m_bFillingCombo = true;
  m_pCombo->clear();
  if (m_pFig != nullptr) {
    CRoLayerCtrl* lc = m_pFig->GetLayerCtrl();
    for (int i = 0; i < lc->GetFilterCount(); ++i) m_pCombo->addItem(brask::ui::QtString(lc->GetFilter(i)->GetName()));
    if (lc->GetFilterCount() == 0) m_pCombo->addItem(QString::fromUtf8("全て"));
    m_pCombo->setCurrentIndex(lc->GetFilterCount() > 0 ? lc->GetActiveFilter() : 0);
  }
  m_bFillingCombo = false;
  Refill();
}

void CRoLayerBox::ForgetFigure() {
  m_pFig = nullptr;
  Clear(TRUE);
}

void CRoLayerBox::Clear(BOOL bWithCombo) {
  m_pList->Clear();
  if (bWithCombo) {
    m_bFillingCombo = true;
    m_pCombo->clear();
    m_bFillingCombo = false;
  }
  UpdateToolBar();
  update();
}

void CRoLayerBox::Refill() {
  Clear(FALSE);
  if (!HasFigure()) return;
  CRoLayerCtrl* lc = m_pFig->GetLayerCtrl();
  if (lc->GetFilterCount() > 0) m_pCombo->setCurrentIndex(lc->GetActiveFilter());
  lc->Modify(-1);
  std::vector<CLayerBoxList::Row> rows;
  for (int i = 0; CRoLayer* layer = lc->GetFilteringLayer(i); ++i) {
    CLayerBoxList::Row r{layer->GetNo(), layer->GetCondition(), {}};
    r.texts[0] = layer->GetName();
    r.texts[1].Format("%s", layer->GetComment().GetString());
    r.texts[2].Format("%d", static_cast<int>(layer->GetUsedCount()));
    r.texts[3] = layerbox::ScaleText(*layer);
    rows.push_back(r);
  }
  m_pList->SetRows(rows);
  SIZE cell{0, 0};
  bool currentArea = false;
  if (CRoUserProperty* user = roGetUserProperty()) {
    cell = user->GetLayerPreviewCellSize();
    currentArea = user->IsLayerPreviewOrgArea() == 0;
  }
  if (cell.cx <= 0 || cell.cy <= 0) cell = SIZE{154, 109};
  m_pList->SetPreviews(layerbox::BuildPreviews(m_pFig, cell.cx, cell.cy, currentArea), QSize(cell.cx, cell.cy));
  m_pList->SelectRow(m_pList->FindLayer(lc->GetActive()));
  layerbox::RedrawViews(m_pFig);
  UpdateToolBar();
}

void CRoLayerBox::RefreshStates() {
  if (!HasFigure()) return;
  CRoLayerCtrl* lc = m_pFig->GetLayerCtrl();
  for (int row = 0; row < m_pList->GetRowCount(); ++row) {
    if (const CRoLayer* layer = lc->GetLayer(m_pList->GetLayerNo(row)))
      m_pList->SetStateImage(row, layer->GetCondition());
  }
  m_pList->SelectRow(m_pList->FindLayer(lc->GetActive()));
  layerbox::RedrawViews(m_pFig);
  UpdateToolBar();
}

int CRoLayerBox::SelectedLayerNo() const {
  const int row = m_pList->GetSelectedRow();
  return row >= 0 ? m_pList->GetLayerNo(row) : -1;
}

void CRoLayerBox::Apply(const layerbox::Effects& e) {
  if (!e.handled) return;
  if (e.rowStates) {
    CRoLayerCtrl* lc = m_pFig->GetLayerCtrl();
    for (int row = 0; row < m_pList->GetRowCount(); ++row) {
      if (const CRoLayer* layer = lc->GetLayer(m_pList->GetLayerNo(row))) {
        m_pList->SetStateImage(row, layer->GetCondition());
      }
    }
  }
  if (e.repaintAll) update();
  if (e.redrawViews) layerbox::RedrawViews(m_pFig);
  if (e.refreshLayerBar) m_pHost->NotifyUIControl(8, 8, 0);
  if (e.changedLayer) m_pHost->CadEvent(eventChangedLayer, 0);
  UpdateToolBar();
}

void CRoLayerBox::OnStateClick(int layerNo) {
  if (HasFigure()) Apply(layerbox::StepLayerState(m_pFig, layerNo));
}

void CRoLayerBox::OnSelect(int layerNo) {
  if (HasFigure()) Apply(layerbox::SelectLayer(m_pFig, layerNo));
}

void CRoLayerBox::OnFilterChosen(int index) {
  if (m_bFillingCombo || !HasFigure()) return;
  const layerbox::Effects e = layerbox::ChooseFilter(m_pFig, index);
  if (!e.handled) return;
  Refill();
  if (e.refreshLayerBar) m_pHost->NotifyUIControl(8, 8, 0);
  if (e.changedLayer) m_pHost->CadEvent(eventChangedLayer, 0);
}

void CRoLayerBox::OnCommand(UINT nID) {
  if (!HasFigure()) return;
  switch (nID) {
    case ID_LAYERBOX_VIEW_LIST:
    case ID_LAYERBOX_VIEW_IMAGE:
      m_pList->SetImageView(nID == ID_LAYERBOX_VIEW_IMAGE);
      UpdateToolBar();
      return;
    case ID_LAYERBOX_IMAGE_LIST: {
      if (m_pHost->IsLayerBarImagesOpen()) return;
      // The tool bar's "イメージ一覧" button: the band from 54 to 70 pixels.
      const QRect band(m_pToolBar->mapToGlobal(QPoint(54, 0)), QSize(16, m_pToolBar->height()));
      m_pHost->OpenLayerBarImages(band);
      UpdateToolBar();
      return;
    }
    case ID_LAYERBOX_SETTINGS: m_pHost->Launch("CCadLayerEdit"); return;
    case ID_LAYERBOX_RESTORE:
      layerbox::RestoreLoadedTable(m_pFig);
      SetDocument(nullptr);
      return;
    default: Apply(layerbox::ApplyCommand(m_pFig, nID, SelectedLayerNo())); return;
  }
}

void CRoLayerBox::OnUpdateCommand(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  const bool fig = HasFigure();
  switch (id) {
    case ID_LAYERBOX_IMAGE_LIST:
      pCmdUI->Enable(fig);
      pCmdUI->SetCheck(fig && m_pHost->IsLayerBarImagesOpen() ? 1 : 0);
      return;
    case ID_LAYERBOX_SETTINGS:
      pCmdUI->Enable(fig && m_pHost->IsEnableCommand("CCadLayerEdit"));
      pCmdUI->SetCheck(m_pHost->IsRunningCommand("CCadLayerEdit") ? 1 : 0);
      return;
    default: {
      pCmdUI->Enable(fig);
      const int check = layerbox::MenuCheck(fig ? m_pFig : nullptr, id, SelectedLayerNo(), m_pList->IsImageView());
      if (check >= 0) pCmdUI->SetCheck(check);
      return;
    }
  }
}

void CRoLayerBox::UpdateToolBar() {
  m_pCombo->setEnabled(HasFigure());
  for (QAction* a : m_pToolBar->actions()) {
    if (a->isSeparator()) continue;
    ActionCmdUI ui(a);
    OnUpdateCommand(&ui);
  }
}

void CRoLayerBox::contextMenuEvent(QContextMenuEvent* e) { ShowContextMenu(e->globalPos()); }

void CRoLayerBox::ShowContextMenu(const QPoint& global) {
  const bool row = SelectedLayerNo() >= 0;
  HMENU menu = ::CreatePopupMenu();
  auto add = [menu](UINT id, const char* text) { ::AppendMenuA(menu, MF_STRING, id, Sjis(text).c_str()); };
  if (row) {
    add(ID_LAYERBOX_REFERENCE, "参照(&R)\tShift+RButton");
    add(ID_LAYERBOX_DISPLAY, "表示(&D)\tAlt+RButton");
    add(ID_LAYERBOX_HIDE, "非表示(&O)\tCtrl+RButton");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(ID_LAYERBOX_PRINT, "印刷対象(&P)");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  // The accelerator text reads "Shift", not the misspelt "Shit".
  add(ID_LAYERBOX_ALL_REFERENCE, "全て参照\tShift+MButton");
  add(ID_LAYERBOX_ALL_DISPLAY, "全て表示\tAlt+MButton");
  add(ID_LAYERBOX_ALL_HIDE, "全て非表示\tCtrl+MButton");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  HMENU coloring = ::CreatePopupMenu();
  ::AppendMenuA(coloring, MF_STRING, ID_LAYERBOX_COLOR_NONE, Sjis("なし(&N)").c_str());
  ::AppendMenuA(coloring, MF_STRING, ID_LAYERBOX_COLOR_DISPLAYED, Sjis("表示レイヤ(&D)").c_str());
  ::AppendMenuA(coloring, MF_STRING, ID_LAYERBOX_COLOR_REFERENCED, Sjis("表示・参照レイヤ(&R)").c_str());
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(coloring), Sjis("非ｱｸﾃｨﾌﾞﾚｲﾔ色表示(&L)").c_str());
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  add(ID_LAYERBOX_VIEW_LIST, "リスト表示");
  add(ID_LAYERBOX_VIEW_IMAGE, "イメージ表示");
  add(ID_LAYERBOX_IMAGE_LIST, "イメージ一覧");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  add(ID_LAYERBOX_RESTORE, "初期状態に戻す");
  // Check marks and enabled states as the updates give them.
  auto mark = [this](HMENU m, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    OnUpdateCommand(&ui);
    if (ui.m_bEnableChanged && !ui.m_bEnabled) ::EnableMenuItem(m, id, MF_BYCOMMAND | MF_GRAYED);
    if (ui.m_nCheck > 0) ::CheckMenuItem(m, id, MF_BYCOMMAND | MF_CHECKED);
  };
  for (UINT id : {ID_LAYERBOX_REFERENCE, ID_LAYERBOX_DISPLAY, ID_LAYERBOX_HIDE, ID_LAYERBOX_PRINT,
                  ID_LAYERBOX_ALL_REFERENCE, ID_LAYERBOX_ALL_DISPLAY, ID_LAYERBOX_ALL_HIDE, ID_LAYERBOX_VIEW_LIST,
                  ID_LAYERBOX_VIEW_IMAGE, ID_LAYERBOX_IMAGE_LIST, ID_LAYERBOX_RESTORE}) {
    if (row || id < ID_LAYERBOX_REFERENCE || id > ID_LAYERBOX_PRINT) mark(menu, id);
  }
  for (UINT id : {ID_LAYERBOX_COLOR_NONE, ID_LAYERBOX_COLOR_DISPLAYED, ID_LAYERBOX_COLOR_REFERENCED})
    mark(coloring, id);
  const UINT id =
      static_cast<UINT>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                         global.x(), global.y(), 0, nullptr, nullptr));
  ::DestroyMenu(menu);
  if (id == 0) return;
  if (id >= ID_LAYERBOX_REFERENCE && id <= ID_LAYERBOX_COLOR_REFERENCED) {
    // State and colouring commands come back to the pane as commands.
    QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
    return;
  }
  OnCommand(id);
}
