// The file list's window: five view styles over the list's model (a table for
// the details, an item list for the others), the thumbnail drawing, the order
// in which items were selected, type-ahead, the keys and the notifications
// to the owner window. Include Qt headers before platform ones.
#include <QApplication>
#include <QFileIconProvider>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include "file/shell/RoShellListCtrl.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "file/shell/RoShellPidl.h"
#include "gdi/wingdi.h"
#include "ui/uiclipboard.h"
#include "ui/uifiletype.h"
#include "ui/uilistview.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr DWORD kTypeAheadPause = 1000;
constexpr int kInfoTipChars = 1024;

// The text typed so far and the time of its last key, shared by every list.
std::string g_typed;
DWORD g_typedTick = 0;

}  // namespace

QImage roShellBitmapImage(HBITMAP bitmap, int* bitsPerPixel) {
  BITMAP bm{};
  if (bitmap == nullptr || ::GetObjectA(bitmap, int(sizeof bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return QImage();
  *bitsPerPixel = bm.bmBitsPixel;
  QImage image(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  if (::GetDIBits(nullptr, bitmap, 0, UINT(bm.bmHeight), image.bits(), &info, DIB_RGB_COLORS) == 0) return QImage();
  return image;
}

namespace {

QColor SysColor(int index) {
  const DWORD c = ::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

QVariant roShellListIcon(int image, bool folder) {
  static QFileIconProvider provider;
  const QIcon fallback = provider.icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File);
  const std::string name = brask::ui::FileIconName(image);
  if (name.empty()) return fallback;
  return QIcon::fromTheme(QString::fromStdString(name), fallback);
}

// ---- the window

struct CRoShellListCtrl::Window {
  // Draws the items: blue ones of shell listings, thumbnails in view 0.
  class Delegate : public QStyledItemDelegate {
   public:
    Delegate(CRoShellListCtrl* list, QObject* parent) : QStyledItemDelegate(parent), m_pList(list) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

   private:
    CRoShellListCtrl* m_pList;
  };
  // Keys, clicks, focus and tips of a view, seen before the view handles them.
  class Events : public QObject {
   public:
    Events(CRoShellListCtrl* list, QObject* parent) : QObject(parent), m_pList(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    CRoShellListCtrl* m_pList;
    // The letter last pressed with Ctrl: Ctrl may come up before it does.
    int m_nCtrlLetter = 0;
  };

  CRoShellListCtrl* list = nullptr;
  QPointer<QStackedWidget> stack;
  QTableView* table = nullptr;
  QListView* items = nullptr;
  QItemSelectionModel* selection = nullptr;
  // The normal image list of the icon styles: the thumbnails' (view 0) or the large icons'.
  bool thumbImages = false;
  bool syncingColumns = false;

  QAbstractItemView* Current() const {
    if (stack == nullptr) return nullptr;
    return (list->m_dwStyle & LVS_TYPEMASK) == LVS_REPORT ? static_cast<QAbstractItemView*>(table) : items;
  }
  int TextHeight() const { return QFontMetrics(stack->font()).height(); }
  void Build(QWidget* parent);
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void OnColumnResized(int column, int size);
  void PaintThumbnail(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);
  void SendClick(QAbstractItemView* view, const QPoint& at, UINT code);
  bool InfoTip(QAbstractItemView* view, QHelpEvent* help);
};

void CRoShellListCtrl::WindowDeleter::operator()(Window* window) const {
  if (window == nullptr) return;
  delete window->stack.data();
  delete window;
}

void CRoShellListCtrl::Window::Build(QWidget* parent) {
  stack = new QStackedWidget(parent);
  CRoShellListModel* model = list->GetModel();
  items = new QListView;
  items->setModel(model);
  table = new QTableView;
  table->setModel(model);
  // One selection for every view, so a change of style keeps it.
  QItemSelectionModel* own[2] = {items->selectionModel(), table->selectionModel()};
  selection = new QItemSelectionModel(model, stack);
  items->setSelectionModel(selection);
  table->setSelectionModel(selection);
  delete own[0];
  delete own[1];
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(items), static_cast<QAbstractItemView*>(table)}) {
    view->setItemDelegate(new Delegate(list, view));
    // Items are not dragged out of the list.
    view->setDragEnabled(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    auto* events = new Events(list, view);
    view->installEventFilter(events);
    view->viewport()->installEventFilter(events);
    QScrollBar* bar = view->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::sliderPressed, stack, [this] {
      list->m_bDeferThumbnails = true;
      list->m_nDeferFirst = -1;
      list->m_nDeferLast = -2;
    });
    QObject::connect(bar, &QScrollBar::valueChanged, stack, [this, bar] {
      // The range tells the items drawn after the latest scroll step.
      if (!bar->isSliderDown()) return;
      list->m_bDeferThumbnails = true;
      list->m_nDeferFirst = -1;
      list->m_nDeferLast = -2;
    });
    QObject::connect(bar, &QScrollBar::sliderReleased, stack, [this] { list->EndDeferring(); });
  }
  items->setMovement(QListView::Static);
  items->setResizeMode(QListView::Adjust);
  items->setUniformItemSizes(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->setSortingEnabled(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() + 4);
  QHeaderView* header = table->horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  // Columns narrow down to nothing, as the column settings may leave them.
  header->setMinimumSectionSize(1);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QObject::connect(header, &QHeaderView::sectionClicked, stack, [this](int column) { list->OnColumnClick(column); });
  QObject::connect(header, &QHeaderView::sectionResized, stack,
                   [this](int column, int, int size) { OnColumnResized(column, size); });
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, stack,
                   [this](const QItemSelection& s, const QItemSelection& d) { OnSelectionChanged(s, d); });
  stack->addWidget(items);
  stack->addWidget(table);
}

void CRoShellListCtrl::Window::OnColumnResized(int column, int size) {
  if (syncingColumns || column < 0 || column >= list->GetColumnCount()) return;
  list->m_arrColumns[size_t(column)].width = size;
}

void CRoShellListCtrl::Window::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (list->m_bSelSync) return;
  // Every item Qt deselects leaves the order, whatever the anchor; several
  // rows at once are told as one change of all items.
  bool several = false;
  for (const QItemSelectionRange& range : deselected) {
    if (range.left() != 0) continue;
    if (range.height() == 1)
      list->OnItemStateChanged(range.top(), 0, LVIS_SELECTED);
    else
      several = true;
  }
  if (several) list->OnItemStateChanged(-1, 0, LVIS_SELECTED);
  for (const QItemSelectionRange& range : selected) {
    if (range.left() != 0) continue;
    if (range.height() == 1) {
      list->OnItemStateChanged(range.top(), LVIS_SELECTED, 0);
    } else {
      list->OnODStateChanged(range.top(), range.bottom(), LVIS_SELECTED, 0);
    }
  }
}

void CRoShellListCtrl::Window::SendClick(QAbstractItemView* view, const QPoint& at, UINT code) {
  if (list->m_hNotifyWnd == nullptr) return;
  const QModelIndex index = view->indexAt(at);
  NMLISTVIEW nm{};
  nm.hdr = {list->m_hWnd, list->m_nID, code};
  nm.iItem = index.isValid() ? index.row() : -1;
  nm.iSubItem = index.isValid() ? index.column() : 0;
  nm.ptAction = {at.x(), at.y()};
  list->PassOn(&nm);
}

bool CRoShellListCtrl::Window::InfoTip(QAbstractItemView* view, QHelpEvent* help) {
  const QModelIndex index = view->indexAt(help->pos());
  if (list->m_hNotifyWnd == nullptr || !index.isValid()) return false;
  std::vector<char> text(size_t(kInfoTipChars), '\0');
  NMLVGETINFOTIPA tip{};
  tip.hdr = {list->m_hWnd, list->m_nID, LVN_GETINFOTIPA};
  tip.pszText = text.data();
  tip.cchTextMax = kInfoTipChars;
  tip.iItem = index.row();
  tip.iSubItem = index.column();
  list->PassOn(&tip);
  text.back() = '\0';
  if (text[0] == '\0') return false;
  QToolTip::showText(help->globalPos(), brask::ui::QtString(text.data()), view->viewport());
  return true;
}

void CRoShellListCtrl::Window::PaintThumbnail(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) {
  QStyleOptionViewItem opt = option;
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
  const auto* view = qobject_cast<const QAbstractItemView*>(widget);
  if (view != nullptr && !icon.intersects(view->viewport()->rect())) return;
  const int row = index.row();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  HBITMAP bitmap = nullptr;
  if (list->m_pfnThumbnail != nullptr) {
    if (list->m_bDeferThumbnails) {
      list->DeferDraw(row);
    } else {
      NMLVCUSTOMDRAW draw{};
      draw.nmcd.hdr = {list->m_hWnd, list->m_nID, NM_CUSTOMDRAW};
      draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      draw.nmcd.rc = {option.rect.left(), option.rect.top(), option.rect.right() + 1, option.rect.bottom() + 1};
      draw.nmcd.dwItemSpec = DWORD_PTR(row);
      draw.nmcd.uItemState =
          (selected ? CDIS_SELECTED : 0) | ((option.state & QStyle::State_HasFocus) ? CDIS_FOCUS : 0);
      bitmap = list->m_pfnThumbnail(&draw, list->m_lThumbnailParam);
    }
  }
  const SIZE size = list->m_sizeThumb;
  const QRect frame(icon.left() + (icon.width() - int(size.cx)) / 2, icon.top() + (icon.height() - int(size.cy)) / 2,
                    int(size.cx), int(size.cy));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setBrush(Qt::NoBrush);
  // An inside frame, pixel-exact: one aliased ring per pixel of the pen's width.
  const int penWidth = selected ? 3 : 1;
  painter->setPen(QPen(SysColor(selected ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT), 0));
  for (int i = 0; i < penWidth; ++i) painter->drawRect(frame.adjusted(i, i, -i - 1, -i - 1));
  int bits = 0;
  const QImage image = roShellBitmapImage(bitmap, &bits);
  if (!image.isNull()) {
    painter->setRenderHint(QPainter::SmoothPixmapTransform, bits == 1);
    painter->drawImage(frame, image);
  } else {
    const QVariant icons = roShellListIcon(list->GetItemImage(row), list->IsFolderItem(row) != 0);
    const QPixmap large = icons.value<QIcon>().pixmap(kLargeIcon, kLargeIcon);
    if (!large.isNull()) {
      painter->drawPixmap(icon.left() + (icon.width() - kLargeIcon) / 2, icon.top() + (icon.height() - kLargeIcon) / 2,
                          large);
    }
  }
  painter->restore();
}

namespace {

// The empty image of the thumbnail image list: the view lays items out at its size.
QIcon BlankIcon(const SIZE& size) {
  static QIcon blank;
  static QSize made;
  const QSize wanted(std::max(1, int(size.cx)), std::max(1, int(size.cy)));
  if (made != wanted) {
    QPixmap pixmap(wanted);
    pixmap.fill(Qt::transparent);
    blank = QIcon(pixmap);
    made = wanted;
  }
  return blank;
}

}  // namespace

void CRoShellListCtrl::Window::Delegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (m_pList->m_bBusy) return;
  // Items of a shell, share or archive listing are blue unless selected.
  if (m_pList->m_bShellListed && (option->state & QStyle::State_Selected) == 0)
    option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
  if (m_pList->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS && (m_pList->GetStyle() & LVS_TYPEMASK) == LVS_ICON &&
      index.column() == 0) {
    option->icon = BlankIcon(m_pList->m_sizeThumb);
    option->decorationSize = QSize(int(m_pList->m_sizeThumb.cx), int(m_pList->m_sizeThumb.cy));
  }
}

void CRoShellListCtrl::Window::Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  if (m_pList->m_bBusy || index.row() >= m_pList->GetItemCount() || index.column() != 0) return;
  if (m_pList->m_nView != CRoShellListCtrl::VIEW_THUMBNAILS || (m_pList->GetStyle() & LVS_TYPEMASK) != LVS_ICON) return;
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  m_pList->m_pWnd->PaintThumbnail(painter, opt, index);
}

bool CRoShellListCtrl::Window::Events::eventFilter(QObject* watched, QEvent* event) {
  CRoShellListCtrl::Window* window = m_pList->m_pWnd.get();
  auto* view = qobject_cast<QAbstractItemView*>(parent());
  if (window == nullptr || view == nullptr) return false;
  const bool onViewport = watched == view->viewport();
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (onViewport) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
      // Select-all and copy are the list's own, at the key's release.
      if (ctrl && (key->key() == Qt::Key_A || key->key() == Qt::Key_C || key->key() == Qt::Key_V)) {
        m_nCtrlLetter = key->key();
        return true;
      }
      const QString text = key->text();
      if (ctrl || text.size() != 1) return false;
      const char16_t ch = text[0].unicode();
      // The classic list leaves type-ahead to the view itself.
      if (ch < 32 || ch > 127 || !m_pList->m_bOwnerData) return false;
      m_pList->OnChar(UINT(ch), ctrl);
      return true;
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (onViewport || key->isAutoRepeat()) return false;
      // Held at the letter's press counts as held at its release.
      const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0 || key->key() == m_nCtrlLetter;
      if (key->key() == m_nCtrlLetter) m_nCtrlLetter = 0;
      m_pList->OnKeyUp(UINT(brask::ui::QtKeyToVirtualKey(key->key())), ctrl);
      return false;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!onViewport || mouse->button() != Qt::LeftButton) return false;
      const QModelIndex index = view->indexAt(mouse->position().toPoint());
      m_pList->m_nClickItem = index.isValid() ? index.row() : -1;
      if ((mouse->modifiers() & Qt::ShiftModifier) == 0) m_pList->m_nAnchorItem = m_pList->m_nClickItem;
      return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!onViewport) return false;
      const bool dbl = event->type() == QEvent::MouseButtonDblClick;
      if (mouse->button() == Qt::LeftButton)
        window->SendClick(view, mouse->position().toPoint(), dbl ? NM_DBLCLK : NM_CLICK);
      if (mouse->button() == Qt::RightButton)
        window->SendClick(view, mouse->position().toPoint(), dbl ? NM_RDBLCLK : NM_RCLICK);
      return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (!onViewport) m_pList->NotifyOwner(int(event->type() == QEvent::FocusIn ? NM_SETFOCUS : NM_KILLFOCUS), -1, 0);
      return false;
    case QEvent::ToolTip: return onViewport && window->InfoTip(view, static_cast<QHelpEvent*>(event));
    default: return false;
  }
}

// ---- the list's window operations

QWidget* CRoShellListCtrl::Create(QWidget* parent, DWORD dwStyle, UINT nID) {
  if (m_pWnd != nullptr) return m_pWnd->stack;
  m_pWnd.reset(new Window);
  m_pWnd->list = this;
  // Owner data in the virtual mode only; the classic mode keeps its items in the control.
  m_dwStyle = m_bOwnerData ? (dwStyle | LVS_OWNERDATA) : (dwStyle & ~DWORD(LVS_OWNERDATA));
  m_nID = nID;
  m_pWnd->Build(parent);
  // The archive shown is closed with the window.
  QObject::connect(m_pWnd->stack, &QObject::destroyed, m_pModel, [this] { m_archive.CloseArchive(); });
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(m_pWnd->stack);
  if (m_bInitialized) InitWindow();
  ApplyViewStyle();
  SyncColumns();
  return m_pWnd->stack;
}

QWidget* CRoShellListCtrl::GetWidget() const { return m_pWnd != nullptr ? m_pWnd->stack.data() : nullptr; }

QAbstractItemView* CRoShellListCtrl::GetCurrentView() const { return m_pWnd != nullptr ? m_pWnd->Current() : nullptr; }

QHeaderView* CRoShellListCtrl::GetHeader() const {
  return m_pWnd != nullptr && m_pWnd->stack != nullptr ? m_pWnd->table->horizontalHeader() : nullptr;
}

void CRoShellListCtrl::InitWindow() {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return;
  // The system's message font.
  m_pWnd->stack->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  m_pWnd->table->verticalHeader()->setDefaultSectionSize(m_pWnd->TextHeight() + 4);
  SyncColumns();
}

void CRoShellListCtrl::SyncColumns() {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return;
  QHeaderView* header = m_pWnd->table->horizontalHeader();
  m_pWnd->syncingColumns = true;
  for (int c = 0; c < GetColumnCount() && c < header->count(); ++c) {
    const int width = m_arrColumns[size_t(c)].width;
    if (width <= 0) {
      header->hideSection(c);
    } else {
      header->showSection(c);
      header->resizeSection(c, width);
    }
  }
  // The sorted column's mark.
  if (m_nSortState >= 0 && m_nSortState / 4 < header->count()) {
    header->setSortIndicator(m_nSortState / 4, (m_nSortState & 1) != 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
  } else {
    header->setSortIndicator(-1, Qt::AscendingOrder);
  }
  m_pWnd->syncingColumns = false;
}

void CRoShellListCtrl::ApplyViewStyle() {
  Window* w = m_pWnd.get();
  if (w == nullptr || w->stack == nullptr) return;
  const DWORD type = m_dwStyle & LVS_TYPEMASK;
  const bool single = (m_dwStyle & LVS_SINGLESEL) != 0;
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(w->items), static_cast<QAbstractItemView*>(w->table)})
    view->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  if (type == LVS_REPORT) {
    w->stack->setCurrentWidget(w->table);
    return;
  }
  QListView* items = w->items;
  const int textHeight = w->TextHeight();
  if (type == LVS_ICON) {
    items->setViewMode(QListView::IconMode);
    items->setFlow(QListView::LeftToRight);
    items->setWrapping(true);
    items->setWordWrap(true);
    const QSize icon = w->thumbImages ? QSize(int(m_sizeThumb.cx), int(m_sizeThumb.cy)) : QSize(kLargeIcon, kLargeIcon);
    items->setIconSize(icon);
    items->setGridSize(QSize(int(m_sizeThumb.cx) + 16, icon.height() + 2 * textHeight + 5));
  } else {
    items->setViewMode(QListView::ListMode);
    items->setFlow(type == LVS_SMALLICON ? QListView::LeftToRight : QListView::TopToBottom);
    items->setWrapping(true);
    items->setWordWrap(false);
    items->setIconSize(QSize(kSmallIcon, kSmallIcon));
    items->setGridSize(QSize());
  }
  // Laid out again as after a change of size.
  items->setMovement(QListView::Static);
  items->doItemsLayout();
  w->stack->setCurrentWidget(items);
}

void CRoShellListCtrl::SetViewStyle(int view) {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr || view < 0 || view >= VIEW_COUNT) return;
  static const DWORD kStyles[VIEW_COUNT] = {LVS_ICON, LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  m_nView = view;
  const int focus = GetFocusedItem();
  const BOOL wasBusy = m_bBusy;
  m_bBusy = TRUE;
  if (view == VIEW_THUMBNAILS) m_pWnd->thumbImages = true;
  if (view == VIEW_LARGE_ICONS) m_pWnd->thumbImages = false;
  m_dwStyle = (m_dwStyle & ~LVS_TYPEMASK) | kStyles[view];
  ApplyViewStyle();
  m_bBusy = wasBusy;
  if (focus >= 0) FocusItem(focus, false);
  NotifyOwner(NM_VIEWSTYLECHANGED, -1, 0);
}

void CRoShellListCtrl::SetThumbnailSize(int cx, int cy) {
  m_sizeThumb = {cx, cy};
  if (m_pWnd != nullptr && m_nView == VIEW_THUMBNAILS) SetViewStyle(VIEW_THUMBNAILS);
}

void CRoShellListCtrl::SetSingleSelect() {
  if ((m_dwStyle & LVS_SINGLESEL) != 0) return;
  if (GetSelectedCount() > 1 && !m_arrSelOrder.empty()) {
    const int keep = m_arrSelOrder.back();
    for (int i = 0; i < GetItemCount(); ++i) {
      if (i != keep && IsItemSelected(i)) SetItemSelected(i, false);
    }
  }
  m_dwStyle |= LVS_SINGLESEL;
  ApplyViewStyle();
}

// ---- selection

int CRoShellListCtrl::GetFocusedItem() const {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return -1;
  const QModelIndex current = m_pWnd->selection->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int CRoShellListCtrl::GetSelectedCount() const {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return 0;
  int count = 0;
  for (const QItemSelectionRange& range : m_pWnd->selection->selection()) {
    if (range.left() == 0) count += range.height();
  }
  return count;
}

bool CRoShellListCtrl::IsItemSelected(int index) const {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr || index < 0 || index >= GetItemCount()) return false;
  return m_pWnd->selection->isSelected(m_pModel->index(index, 0));
}

void CRoShellListCtrl::SetItemSelected(int index, bool selected) {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr || index < 0 || index >= GetItemCount()) return;
  m_pWnd->selection->select(
      m_pModel->index(index, 0),
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CRoShellListCtrl::ClearSelection() {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return;
  m_bSelSync = true;
  m_pWnd->selection->clearSelection();
  m_bSelSync = false;
}

void CRoShellListCtrl::SelectAll() {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr || GetItemCount() == 0) return;
  m_bSelSync = true;
  const QItemSelection all(m_pModel->index(0, 0), m_pModel->index(GetItemCount() - 1, 0));
  m_pWnd->selection->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_bSelSync = false;
  // Every item changed at once.
  OnItemStateChanged(-1, LVIS_SELECTED, 0);
}

void CRoShellListCtrl::FocusItem(int item, bool wholly) {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr || item < 0 || item >= GetItemCount()) return;
  const QModelIndex index = m_pModel->index(item, 0);
  m_bSelSync = true;
  m_pWnd->selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  m_bSelSync = false;
  // Qt makes an item wholly visible where it can; partly visible items are left alone.
  if (QAbstractItemView* view = m_pWnd->Current()) {
    const QRect shown = view->visualRect(index);
    if (wholly || !shown.intersects(view->viewport()->rect())) view->scrollTo(index, QAbstractItemView::EnsureVisible);
  }
}

void CRoShellListCtrl::RestoreSelection(int focus) {
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return;
  m_bSelSync = true;
  QItemSelection chosen;
  for (int entry : m_arrSelOrder) {
    if (entry >= 0 && entry < GetItemCount()) chosen.select(m_pModel->index(entry, 0), m_pModel->index(entry, 0));
  }
  m_pWnd->selection->select(chosen, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_bSelSync = false;
  if (focus >= 0) FocusItem(focus, false);
  if (QAbstractItemView* view = m_pWnd->Current()) view->viewport()->update();
}

void CRoShellListCtrl::AppendToSelOrder(int item) {
  if (std::find(m_arrSelOrder.begin(), m_arrSelOrder.end(), item) == m_arrSelOrder.end()) m_arrSelOrder.push_back(item);
}

void CRoShellListCtrl::RemoveFromSelOrder(int from, int to) {
  m_arrSelOrder.erase(std::remove_if(m_arrSelOrder.begin(), m_arrSelOrder.end(),
                                     [from, to](int entry) { return entry >= from && entry <= to; }),
                      m_arrSelOrder.end());
}

void CRoShellListCtrl::CleanSelOrder() {
  m_arrSelOrder.erase(
      std::remove_if(m_arrSelOrder.begin(), m_arrSelOrder.end(), [this](int entry) { return !IsItemSelected(entry); }),
      m_arrSelOrder.end());
}

void CRoShellListCtrl::OnItemStateChanged(int item, UINT newState, UINT oldState) {
  // While busy only the order's bookkeeping waits; the owner hears of it all the same.
  if (!m_bBusy && ((newState ^ oldState) & LVIS_SELECTED) != 0) {
    if (item == -1) {
      CleanSelOrder();
    } else if ((newState & LVIS_SELECTED) != 0) {
      AppendToSelOrder(item);
      CleanSelOrder();
    } else {
      RemoveFromSelOrder(item, item);
    }
  }
  NMLISTVIEW nm{};
  nm.hdr = {m_hWnd, m_nID, LVN_ITEMCHANGED};
  nm.iItem = item;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = LVIF_STATE;
  PassOn(&nm);
}

void CRoShellListCtrl::OnODStateChanged(int from, int to, UINT newState, UINT oldState) {
  (void)oldState;
  if (m_bBusy) return;
  // A Shift-click selects from the anchor to the clicked item, however wide
  // the range the control reports.
  int first = from, last = to;
  if (m_nAnchorItem >= from && m_nAnchorItem <= to && m_nClickItem >= from && m_nClickItem <= to) {
    first = std::min(m_nAnchorItem, m_nClickItem);
    last = std::max(m_nAnchorItem, m_nClickItem);
  }
  if ((newState & LVIS_SELECTED) == 0) {
    RemoveFromSelOrder(first, last);
    return;
  }
  if (first != from || last != to) {
    m_bSelSync = true;
    QItemSelection outside;
    if (from < first) outside.select(m_pModel->index(from, 0), m_pModel->index(first - 1, 0));
    if (last < to) outside.select(m_pModel->index(last + 1, 0), m_pModel->index(to, 0));
    if (m_pWnd != nullptr && m_pWnd->stack != nullptr)
      m_pWnd->selection->select(outside, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    m_bSelSync = false;
    if (from < first) RemoveFromSelOrder(from, first - 1);
    if (last < to) RemoveFromSelOrder(last + 1, to);
  }
  std::unordered_set<int> known(m_arrSelOrder.begin(), m_arrSelOrder.end());
  for (int i = first; i <= last; ++i) {
    if (known.insert(i).second) m_arrSelOrder.push_back(i);
  }
}

std::vector<int> CRoShellListCtrl::SelectedRows() const {
  std::vector<int> rows;
  if (m_pWnd == nullptr || m_pWnd->stack == nullptr) return rows;
  for (const QItemSelectionRange& range : m_pWnd->selection->selection()) {
    if (range.left() != 0) continue;
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

CString CRoShellListCtrl::GetSelectedName(int n) const {
  const std::vector<int> rows = SelectedRows();
  return n >= 0 && size_t(n) < rows.size() ? GetItemName(rows[size_t(n)]) : CString();
}

CString CRoShellListCtrl::GetSelectedPath(int n) const {
  const std::vector<int> rows = SelectedRows();
  if (n < 0 || size_t(n) >= rows.size()) return CString();
  const CString name = GetItemName(rows[size_t(n)]);
  if (name.IsEmpty()) return CString();
  // An item of an explicit file list has a folder of its own.
  if (m_bFileListMode) return GetItemPath(rows[size_t(n)]);
  return m_strFolder + name;
}

CString CRoShellListCtrl::GetLastSelectedName() const {
  if (m_arrSelOrder.empty()) return CString();
  const int last = m_arrSelOrder.back();
  if (GetRecord(last) == nullptr) return CString();
  const CString name = GetItemName(last);
  const CString location = GetItemLocation(last);
  if (m_bArchiveMode && !location.IsEmpty()) return location + "/" + name;
  return name;
}

CString CRoShellListCtrl::GetLastSelectedPath() const {
  if (m_bFileListMode) {
    if (m_arrSelOrder.empty() || GetRecord(m_arrSelOrder.back()) == nullptr) return CString();
    const CString location = GetItemLocation(m_arrSelOrder.back());
    const CString name = GetItemName(m_arrSelOrder.back());
    return location.IsEmpty() ? name : location + "/" + name;
  }
  const CString name = GetLastSelectedName();
  if (name.IsEmpty()) return CString();
  CString folder = m_strFolder;
  if (!folder.IsEmpty() && folder.Right(1) == "/") folder = folder.Left(folder.GetLength() - 1);
  return folder + "/" + name;
}

// ---- type-ahead and keys

int CRoShellListCtrl::FindTyped(bool firstLetter, UINT ch) const {
  const_cast<CRoShellListCtrl*>(this)->CompleteListing();
  const int count = GetItemCount();
  if (count == 0) return -1;
  if (firstLetter) {
    if (ch == ' ') return -1;
    const int focus = GetFocusedItem();
    const int start = focus >= 0 ? focus + 1 : 0;
    const bool letter = ::isalpha(int(ch)) != 0;
    for (int k = 0; k < count; ++k) {
      const int i = (start + k) % count;
      const char* name = m_arrItems[size_t(i)]->pszName;
      if (name == nullptr || *name == '\0') continue;
      const UINT first = static_cast<unsigned char>(*name);
      if (letter ? ::tolower(int(first)) == ::tolower(int(ch)) : first == ch) return i;
    }
    return -1;
  }
  const auto* typed = reinterpret_cast<const unsigned char*>(g_typed.c_str());
  for (int i = 0; i < count; ++i) {
    const char* name = m_arrItems[size_t(i)]->pszName;
    if (name != nullptr && ::_mbsnbicmp(reinterpret_cast<const unsigned char*>(name), typed, g_typed.size()) == 0 &&
        ::strlen(name) >= g_typed.size())
      return i;
  }
  return -1;
}

void CRoShellListCtrl::OnChar(UINT ch, bool ctrl) {
  // Type-ahead is the list's own in owner-data mode; the classic control finds items itself.
  if (!m_bOwnerData) return;
  if (ctrl || (!(ch < 128 && ::isalpha(int(ch))) && (ch < 32 || ch > 127))) return;
  const DWORD now = brask::ui::Current().GetTickCount();
  bool firstLetter = false;
  if ((g_typed.size() == 1 && UINT(static_cast<unsigned char>(g_typed[0])) == ch) ||
      now - g_typedTick > kTypeAheadPause) {
    g_typed.assign(1, char(ch));
    firstLetter = true;
  } else {
    g_typed += char(ch);
  }
  g_typedTick = now;
  const int found = FindTyped(firstLetter, ch);
  if (found < 0) return;
  ClearSelection();
  m_arrSelOrder.clear();
  SetItemSelected(found, true);
  FocusItem(found, true);
}

void CRoShellListCtrl::OnKeyUp(UINT vk, bool ctrl) {
  if (vk == VK_F1 + 4) {
    // The current folder again, with the current filter.
    const CString folder = m_strFolder;
    RebuildList("", folder);
    return;
  }
  if (!ctrl) return;
  if (vk == 'A') {
    if ((m_dwStyle & LVS_SINGLESEL) == 0) SelectAll();
  } else if (vk == 'C') {
    CopyToClipboard();
  } else if (vk == 'V') {
    CRoShellPidl::DoPasteFile(m_hWnd, m_strFolder, 0);
  }
}

void CRoShellListCtrl::CopyToClipboard() {
  std::vector<std::string> paths;
  const int count = int(SelectedRows().size());
  for (int n = 0; n < count; ++n) {
    const CString path = GetSelectedPath(n);
    if (!path.IsEmpty()) paths.push_back(brask::OsPath(path.GetString()));
  }
  // Nothing selected leaves the clipboard as it was.
  if (!paths.empty()) brask::ui::SetClipboardFiles(paths, false);
}

// ---- owner

void CRoShellListCtrl::NotifyOwner(int code, int item, UINT changed) {
  if (m_hNotifyWnd == nullptr) return;
  NMLISTVIEW nm{};
  nm.hdr = {m_hWnd, m_nID, UINT(code)};
  nm.iItem = item;
  nm.uChanged = changed;
  ::SendMessageA(m_hNotifyWnd, WM_NOTIFY, WPARAM(m_nID), reinterpret_cast<LPARAM>(&nm));
}

void CRoShellListCtrl::PassOn(void* record) {
  if (m_hNotifyWnd == nullptr) return;
  ::SendMessageA(m_hNotifyWnd, WM_NOTIFY, WPARAM(m_nID), reinterpret_cast<LPARAM>(record));
}

// ---- scroll deferral

void CRoShellListCtrl::DeferDraw(int item) {
  if (m_nDeferFirst < 0 || m_nDeferFirst > item) m_nDeferFirst = item;
  if (m_nDeferLast < item) m_nDeferLast = item;
}

void CRoShellListCtrl::EndDeferring() {
  if (!m_bDeferThumbnails) return;
  m_bDeferThumbnails = false;
  if (m_nDeferLast >= m_nDeferFirst) {
    if (m_hNotifyWnd != nullptr) {
      int range[2] = {m_nDeferFirst, m_nDeferLast};
      ::SendMessageA(m_hNotifyWnd, WM_RO_THUMBNAILRANGE, 0, reinterpret_cast<LPARAM>(range));
    } else if (QAbstractItemView* view = GetCurrentView()) {
      view->viewport()->repaint();
    }
  }
  m_nDeferFirst = -1;
  m_nDeferLast = -2;
}
