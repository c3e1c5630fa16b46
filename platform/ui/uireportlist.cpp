// The report list over a QTreeView with a table model of its own and a
// delegate for indents, grid lines and owner-drawn cells.
#include <QAbstractTableModel>
#include <QComboBox>
#include <QScreen>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <numeric>
#include <set>

#include "ui/uibarsqt.h"
#include "ui/uigridlines.h"
#include "ui/uiimagelist.h"
#include "ui/uiinplace.h"
#include "ui/uiqt.h"
#include "ui/uireportlist.h"
#include "win/codepage.h"

namespace {
constexpr int kIndentWidth = 16;
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
}  // namespace

class RoReportModel : public QAbstractTableModel {
 public:
  explicit RoReportModel(CRoListCtrlEx* list) : QAbstractTableModel(list), m_pList(list) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_pList->GetItemCount(); }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : std::max(1, m_pList->GetColumnCount());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row(), col = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return brask::ui::QtString(m_pList->CellText(row, col));
      case Qt::DecorationRole: {
        if (col != 0 && (m_pList->GetExtendedStyle() & LVS_EX_SUBITEMIMAGES) == 0) return {};
        const int image = m_pList->CellImage(row, col);
        const QImage picture = RoImageListImage(m_pList->GetImageList(LVSIL_SMALL), image);
        if (picture.isNull()) return {};
        return QPixmap::fromImage(picture);
      }
      case Qt::CheckStateRole:
        if (col != 0 || (m_pList->GetExtendedStyle() & LVS_EX_CHECKBOXES) == 0) return {};
        return m_pList->GetCheck(row) ? Qt::Checked : Qt::Unchecked;
      case Qt::TextAlignmentRole: {
        if (col < 0 || col >= m_pList->GetColumnCount()) return {};
        const int format = m_pList->m_columns[static_cast<size_t>(col)].format & 3;
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (format == LVCFMT_RIGHT ? Qt::AlignRight
                                                           : (format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft)));
      }
      default:
        return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || index.column() != 0) return false;
    const BOOL before = m_pList->GetCheck(index.row());
    const BOOL after = value.toInt() == Qt::Checked ? TRUE : FALSE;
    if (before == after) return true;
    m_pList->SetCheck(index.row(), after);
    m_pList->NotifyItemChanged(index.row(), INDEXTOSTATEIMAGEMASK(after ? 2 : 1), INDEXTOSTATEIMAGEMASK(before ? 2 : 1));
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && (m_pList->GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_pList->GetColumnCount()) return {};
    return brask::ui::QtString(m_pList->m_columns[static_cast<size_t>(section)].heading);
  }
  // Rows or columns changed: structure calls for the list.
  using QAbstractTableModel::beginInsertColumns;
  using QAbstractTableModel::beginInsertRows;
  using QAbstractTableModel::beginRemoveColumns;
  using QAbstractTableModel::beginRemoveRows;
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endInsertColumns;
  using QAbstractTableModel::endInsertRows;
  using QAbstractTableModel::endRemoveColumns;
  using QAbstractTableModel::endRemoveRows;
  using QAbstractTableModel::endResetModel;

 private:
  CRoListCtrlEx* m_pList;
};

// Paints one item of the list or of its open drop-down through the owner's
// drawing: a record of the control type for the item, drawn on a memory
// context of the rectangle's size; false when the owner drew nothing.
static bool OwnerDraw(CRoListCtrlEx* list, QPainter* painter, const QRect& rect, UINT type, int item, UINT state,
                      ULONG_PTR data, const std::function<bool(DRAWITEMSTRUCT*)>& draw) {
  if (rect.width() <= 0 || rect.height() <= 0) return false;
  DRAWITEMSTRUCT record{};
  record.CtlType = type;
  record.CtlID = list->GetDlgCtrlID();
  record.itemID = static_cast<UINT>(item);
  record.itemAction = ODA_DRAWENTIRE;
  record.itemState = state;
  record.itemData = data;
  bool drawn = false;
  HFONT font = brask::ui::GdiFontOf(list->font());
  const QImage image = brask::ui::OwnerDrawnImage(rect.width(), rect.height(), record, font,
                                                  [&](DRAWITEMSTRUCT* r) { drawn = draw(r); });
  if (font != nullptr) DeleteObject(font);
  if (drawn) painter->drawImage(rect.topLeft(), image);
  return drawn;
}

class RoReportDelegate : public QStyledItemDelegate {
 public:
  explicit RoReportDelegate(CRoListCtrlEx* list) : QStyledItemDelegate(list), m_pList(list) {}

  // The option a cell is painted with (indent applied).
  QStyleOptionViewItem Option(const QModelIndex& index, const QRect& rect) const {
    QStyleOptionViewItem opt;
    opt.rect = rect;
    opt.font = m_pList->font();
    opt.fontMetrics = m_pList->fontMetrics();
    opt.widget = m_pList;
    initStyleOption(&opt, index);
    if (index.column() == 0) opt.rect.setLeft(opt.rect.left() + kIndentWidth * m_pList->GetItemIndent(index.row()));
    return opt;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    if (index.column() == 0) opt.rect.setLeft(opt.rect.left() + kIndentWidth * m_pList->GetItemIndent(index.row()));
    const bool drawn =
        m_pList->onDrawCell &&
        OwnerDraw(m_pList, painter, option.rect, ODT_LISTVIEW, index.row(),
                  (option.state & QStyle::State_Selected) != 0 ? UINT{ODS_SELECTED} : 0u,
                  static_cast<ULONG_PTR>(m_pList->GetItemData(index.row())),
                  [&](DRAWITEMSTRUCT* r) { return m_pList->onDrawCell(r, index.column()); });
    if (!drawn) QStyledItemDelegate::paint(painter, opt, index);
    if ((m_pList->GetExtendedStyle() & LVS_EX_GRIDLINES) != 0) brask::ui::DrawCellGridLines(painter, option.rect);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_pList->GetItemHeight());
    return size;
  }

 private:
  CRoListCtrlEx* m_pList;
};

// The entries of an open drop-down cell's list, drawn by the list's owner.
class RoEntryDelegate : public QStyledItemDelegate {
 public:
  RoEntryDelegate(CRoListCtrlEx* list, int col, QObject* parent) : QStyledItemDelegate(parent), m_pList(list), m_nCol(col) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool drawn =
        m_pList->onDrawEntry &&
        OwnerDraw(m_pList, painter, option.rect, ODT_COMBOBOX, index.row(),
                  ((option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0 ? UINT{ODS_SELECTED} : 0u) |
                      ((option.state & QStyle::State_Enabled) == 0 ? UINT{ODS_DISABLED} : 0u),
                  0,
                  [&](DRAWITEMSTRUCT* r) { return m_pList->onDrawEntry(r, m_nCol); });
    if (!drawn) QStyledItemDelegate::paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), m_pList->GetItemHeight()));
    return size;
  }

 private:
  CRoListCtrlEx* m_pList;
  int m_nCol;
};

// A drop-down cell's editor whose open list may have a given height.
class RoDropCombo : public QComboBox {
 public:
  RoDropCombo(QWidget* parent, int droppedHeight) : QComboBox(parent), m_nDroppedHeight(droppedHeight) {}
  void showPopup() override {
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (m_nDroppedHeight <= 0 || popup == window()) return;
    // The list opens right below the cell, or right above it when the
    // screen has no room below.
    QRect r = popup->geometry();
    r.setHeight(m_nDroppedHeight);
    r.moveTop(mapToGlobal(QPoint(0, height())).y());
    const QScreen* screen = popup->screen();
    if (screen != nullptr && r.bottom() > screen->availableGeometry().bottom())
      r.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
    popup->setGeometry(r);
    view()->scrollTo(view()->currentIndex());
  }

 private:
  int m_nDroppedHeight;
};

CRoListCtrlEx::CRoListCtrlEx(QWidget* parent) : QTreeView(parent), m_pModel(new RoReportModel(this)) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setModel(m_pModel);
  setItemDelegate(new RoReportDelegate(this));
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int col) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = col;
    Notify(LVN_COLUMNCLICK, &nm.hdr);
  });
  QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this](const QItemSelection& selected, const QItemSelection& deselected) {
                     std::set<int> off, on;
                     for (const QModelIndex& i : deselected.indexes()) off.insert(i.row());
                     for (const QModelIndex& i : selected.indexes()) on.insert(i.row());
                     for (int row : off)
                       if (on.count(row) == 0) NotifyItemChanged(row, 0, LVIS_SELECTED);
                     for (int row : on)
                       if (off.count(row) == 0) NotifyItemChanged(row, LVIS_SELECTED, 0);
                   });
}

CRoListCtrlEx::~CRoListCtrlEx() {
  // The editor must not report into a list that is going.
  m_bEnding = true;
}

void CRoListCtrlEx::SetDlgCtrlID(UINT id) {
  m_nID = id;
  setObjectName(QString::number(id));
}

void CRoListCtrlEx::ModifyStyle(DWORD remove, DWORD add) {
  m_dwStyle = (m_dwStyle & ~remove) | add;
  setSelectionMode((m_dwStyle & LVS_SINGLESEL) != 0 ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
  setHeaderHidden((m_dwStyle & LVS_NOCOLUMNHEADER) != 0);
}

void CRoListCtrlEx::SetExtendedStyle(DWORD style) {
  m_dwExStyle = style;
  viewport()->update();
}

void CRoListCtrlEx::SetItemHeight(int height) {
  m_nItemHeight = height;
  // Uniform row heights are measured once: make the view measure again.
  setUniformRowHeights(false);
  setUniformRowHeights(true);
  scheduleDelayedItemsLayout();
}

int CRoListCtrlEx::GetItemHeight() const {
  const int standard = fontMetrics().height() + 6;
  return std::max(1, m_nItemHeight > 0 ? m_nItemHeight : standard + m_nItemHeight);
}

void CRoListCtrlEx::SetImageList(CImageList* list, int which) {
  if (which >= 0 && which < 3) m_pImages[which] = list;
  viewport()->update();
}

CImageList* CRoListCtrlEx::GetImageList(int which) const { return which >= 0 && which < 3 ? m_pImages[which] : nullptr; }

int CRoListCtrlEx::GetClientWidth() const { return viewport()->width(); }

int CRoListCtrlEx::InsertColumn(int col, LPCSTR heading, int format, int width) {
  const int count = GetColumnCount();
  if (col < 0 || col > count) col = count;
  // The model always shows one column; the first real one takes its place.
  if (count > 0) m_pModel->beginInsertColumns({}, col, col);
  m_columns.insert(m_columns.begin() + col, Column{CString(heading != nullptr ? heading : ""), format});
  for (Row& r : m_rows) {
    r.texts.insert(r.texts.begin() + std::min<size_t>(static_cast<size_t>(col), r.texts.size()), CString());
    r.images.insert(r.images.begin() + std::min<size_t>(static_cast<size_t>(col), r.images.size()), -1);
    r.callbacks.insert(r.callbacks.begin() + std::min<size_t>(static_cast<size_t>(col), r.callbacks.size()), false);
  }
  if (count > 0)
    m_pModel->endInsertColumns();
  else
    emit m_pModel->headerDataChanged(Qt::Horizontal, 0, 0);
  header()->resizeSection(col, width >= 0 ? width : 100);
  return col;
}

BOOL CRoListCtrlEx::DeleteColumn(int col) {
  if (col < 0 || col >= GetColumnCount()) return FALSE;
  const bool last = GetColumnCount() == 1;
  if (!last) m_pModel->beginRemoveColumns({}, col, col);
  m_columns.erase(m_columns.begin() + col);
  for (Row& r : m_rows) {
    if (static_cast<size_t>(col) < r.texts.size()) r.texts.erase(r.texts.begin() + col);
    if (static_cast<size_t>(col) < r.images.size()) r.images.erase(r.images.begin() + col);
    if (static_cast<size_t>(col) < r.callbacks.size()) r.callbacks.erase(r.callbacks.begin() + col);
  }
  if (!last)
    m_pModel->endRemoveColumns();
  else
    emit m_pModel->headerDataChanged(Qt::Horizontal, 0, 0);
  return TRUE;
}

int CRoListCtrlEx::GetColumnWidth(int col) const {
  return col >= 0 && col < GetColumnCount() ? header()->sectionSize(col) : 0;
}

BOOL CRoListCtrlEx::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= GetColumnCount() || width < 0) return FALSE;
  header()->resizeSection(col, width);
  return TRUE;
}

CString CRoListCtrlEx::GetColumnHeading(int col) const {
  return col >= 0 && col < GetColumnCount() ? m_columns[static_cast<size_t>(col)].heading : CString();
}

void CRoListCtrlEx::SetSortMark(int col, BOOL ascending) {
  header()->setSortIndicatorShown(col >= 0);
  header()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int CRoListCtrlEx::GetItemCount() const {
  return m_bOwnerData ? m_nVirtualCount : static_cast<int>(m_rows.size());
}

int CRoListCtrlEx::InsertItem(int row, LPCSTR text, int image) {
  if (m_bOwnerData) return -1;
  const int count = GetItemCount();
  if (row < 0 || row > count) row = count;
  Row r;
  const size_t columns = static_cast<size_t>(std::max(1, GetColumnCount()));
  r.texts.assign(columns, CString());
  r.images.assign(columns, -1);
  r.callbacks.assign(columns, false);
  if (text == LPSTR_TEXTCALLBACKA)
    r.callbacks[0] = true;
  else
    r.texts[0] = text != nullptr ? text : "";
  r.images[0] = image;
  m_pModel->beginInsertRows({}, row, row);
  m_rows.insert(m_rows.begin() + row, std::move(r));
  m_pModel->endInsertRows();
  return row;
}

BOOL CRoListCtrlEx::DeleteItem(int row) {
  if (m_bOwnerData || !ValidRow(row)) return FALSE;
  if (row == m_nEditRow) EndEdit(0, true);
  m_pModel->beginRemoveRows({}, row, row);
  m_rows.erase(m_rows.begin() + row);
  m_pModel->endRemoveRows();
  return TRUE;
}

BOOL CRoListCtrlEx::DeleteAllItems() {
  if (m_pEditor != nullptr) EndEdit(0, true);
  m_pModel->beginResetModel();
  m_rows.clear();
  m_nVirtualCount = 0;
  m_pModel->endResetModel();
  return TRUE;
}

CString CRoListCtrlEx::CellText(int row, int col) const {
  if (!ValidCell(row, col)) return CString();
  const bool ask = m_bOwnerData || m_rows[static_cast<size_t>(row)].callbacks[static_cast<size_t>(col)];
  if (!ask) return m_rows[static_cast<size_t>(row)].texts[static_cast<size_t>(col)];
  char buffer[1024] = {};
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = col;
  info.item.pszText = buffer;
  info.item.cchTextMax = static_cast<int>(sizeof buffer);
  info.item.lParam = GetItemData(row);
  const_cast<CRoListCtrlEx*>(this)->Notify(LVN_GETDISPINFOA, &info.hdr);
  buffer[sizeof buffer - 1] = '\0';
  // The owner may point the text elsewhere.
  return CString(info.item.pszText != nullptr ? info.item.pszText : "");
}

int CRoListCtrlEx::CellImage(int row, int col) const {
  if (!ValidCell(row, col)) return -1;
  if (!m_bOwnerData) {
    const int image = m_rows[static_cast<size_t>(row)].images[static_cast<size_t>(col)];
    if (image != I_IMAGECALLBACK) return image;
  }
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = row;
  info.item.iSubItem = col;
  info.item.iImage = -1;
  info.item.lParam = GetItemData(row);
  const_cast<CRoListCtrlEx*>(this)->Notify(LVN_GETDISPINFOA, &info.hdr);
  return info.item.iImage;
}

CString CRoListCtrlEx::GetItemText(int row, int col) const { return CellText(row, col); }

BOOL CRoListCtrlEx::SetItemText(int row, int col, LPCSTR text) {
  if (m_bOwnerData || !ValidCell(row, col)) return FALSE;
  Row& r = m_rows[static_cast<size_t>(row)];
  r.callbacks[static_cast<size_t>(col)] = text == LPSTR_TEXTCALLBACKA;
  r.texts[static_cast<size_t>(col)] = text == LPSTR_TEXTCALLBACKA || text == nullptr ? "" : text;
  emit m_pModel->dataChanged(m_pModel->index(row, col), m_pModel->index(row, col));
  return TRUE;
}

LPARAM CRoListCtrlEx::GetItemData(int row) const {
  return !m_bOwnerData && ValidRow(row) ? m_rows[static_cast<size_t>(row)].data : 0;
}

BOOL CRoListCtrlEx::SetItemData(int row, LPARAM data) {
  if (m_bOwnerData || !ValidRow(row)) return FALSE;
  m_rows[static_cast<size_t>(row)].data = data;
  RedrawItems(row, row);
  return TRUE;
}

int CRoListCtrlEx::GetItemImage(int row, int col) const { return CellImage(row, col); }

BOOL CRoListCtrlEx::SetItemImage(int row, int image, int col) {
  if (m_bOwnerData || !ValidCell(row, col)) return FALSE;
  m_rows[static_cast<size_t>(row)].images[static_cast<size_t>(col)] = image;
  RedrawItems(row, row);
  return TRUE;
}

int CRoListCtrlEx::GetItemIndent(int row) const {
  return !m_bOwnerData && ValidRow(row) ? m_rows[static_cast<size_t>(row)].indent : 0;
}

BOOL CRoListCtrlEx::SetItemIndent(int row, int indent) {
  if (m_bOwnerData || !ValidRow(row) || indent < 0) return FALSE;
  m_rows[static_cast<size_t>(row)].indent = indent;
  RedrawItems(row, row);
  return TRUE;
}

BOOL CRoListCtrlEx::GetCheck(int row) const {
  return !m_bOwnerData && ValidRow(row) && m_rows[static_cast<size_t>(row)].check ? TRUE : FALSE;
}

BOOL CRoListCtrlEx::SetCheck(int row, BOOL check) {
  if (m_bOwnerData || !ValidRow(row)) return FALSE;
  m_rows[static_cast<size_t>(row)].check = check != FALSE;
  RedrawItems(row, row);
  return TRUE;
}

void CRoListCtrlEx::SetItemCountEx(int count, DWORD) {
  if (m_pEditor != nullptr) EndEdit(0, true);
  m_pModel->beginResetModel();
  m_bOwnerData = true;
  m_rows.clear();
  m_nVirtualCount = std::max(0, count);
  m_pModel->endResetModel();
}

void CRoListCtrlEx::RedrawItems(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, GetItemCount() - 1);
  if (first > last) return;
  emit m_pModel->dataChanged(m_pModel->index(first, 0),
                             m_pModel->index(last, std::max(0, GetColumnCount() - 1)));
  viewport()->update();
}

UINT CRoListCtrlEx::GetItemState(int row, UINT mask) const {
  if (!ValidRow(row)) return 0;
  UINT state = 0;
  if (selectionModel()->isRowSelected(row, {})) state |= LVIS_SELECTED;
  if (currentIndex().isValid() && currentIndex().row() == row) state |= LVIS_FOCUSED;
  if (!m_bOwnerData) state |= INDEXTOSTATEIMAGEMASK(m_rows[static_cast<size_t>(row)].check ? 2 : 1);
  return state & mask;
}

BOOL CRoListCtrlEx::SetItemState(int row, UINT state, UINT mask) {
  if (row == -1) {
    for (int r = 0; r < GetItemCount(); ++r) SetItemState(r, state, mask);
    return TRUE;
  }
  if (!ValidRow(row)) return FALSE;
  const QModelIndex index = m_pModel->index(row, 0);
  if ((mask & LVIS_FOCUSED) != 0 && (state & LVIS_FOCUSED) != 0)
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  if ((mask & LVIS_SELECTED) != 0) {
    const bool single = selectionMode() == QAbstractItemView::SingleSelection;
    const auto how = (state & LVIS_SELECTED) != 0
                         ? (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                         : QItemSelectionModel::Deselect;
    selectionModel()->select(index, how | QItemSelectionModel::Rows);
  }
  if ((mask & LVIS_STATEIMAGEMASK) != 0) SetCheck(row, (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
  return TRUE;
}

int CRoListCtrlEx::GetNextItem(int start, UINT flags) const {
  for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
    if ((flags & LVNI_SELECTED) != 0 && GetItemState(row, LVIS_SELECTED) == 0) continue;
    if ((flags & LVNI_FOCUSED) != 0 && GetItemState(row, LVIS_FOCUSED) == 0) continue;
    return row;
  }
  return -1;
}

int CRoListCtrlEx::GetSelectedCount() const {
  return static_cast<int>(selectionModel()->selectedRows().size());
}

BOOL CRoListCtrlEx::EnsureVisible(int row, BOOL) {
  if (!ValidRow(row)) return FALSE;
  scrollTo(m_pModel->index(row, 0));
  return TRUE;
}

RECT CRoListCtrlEx::GetSubItemRect(int row, int col) const {
  const QRect r = ValidCell(row, col) ? visualRect(m_pModel->index(row, col)) : QRect();
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int CRoListCtrlEx::HitTest(LVHITTESTINFO* info) const {
  SubItemHitTest(info);
  return info->iItem;
}

int CRoListCtrlEx::SubItemHitTest(LVHITTESTINFO* info) const {
  const QPoint pt(info->pt.x, info->pt.y);
  const QModelIndex index = indexAt(pt);
  info->flags = LVHT_NOWHERE;
  info->iItem = -1;
  info->iSubItem = -1;
  if (!index.isValid() || !ValidCell(index.row(), index.column())) return -1;
  info->iItem = index.row();
  info->iSubItem = index.column();
  info->flags = LVHT_ONITEMLABEL;
  auto* delegate = static_cast<RoReportDelegate*>(itemDelegate());
  const QStyleOptionViewItem opt = delegate->Option(index, visualRect(index));
  const QStyle* s = style();
  if ((opt.features & QStyleOptionViewItem::HasCheckIndicator) != 0 &&
      s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this).contains(pt))
    info->flags = LVHT_ONITEMSTATEICON;
  else if ((opt.features & QStyleOptionViewItem::HasDecoration) != 0 &&
           s->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, this).contains(pt))
    info->flags = LVHT_ONITEMICON;
  return info->iItem;
}

BOOL CRoListCtrlEx::SortItems(PFNLVCOMPARE compare, LPARAM data) {
  if (m_bOwnerData || compare == nullptr) return FALSE;
  if (m_pEditor != nullptr) EndEdit(0, true);
  std::vector<size_t> order(m_rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compare(m_rows[a].data, m_rows[b].data, data) < 0; });
  std::set<int> selected;
  for (const QModelIndex& i : selectionModel()->selectedRows()) selected.insert(i.row());
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  std::vector<Row> rows;
  rows.reserve(m_rows.size());
  for (size_t i : order) rows.push_back(std::move(m_rows[i]));
  QSignalBlocker quiet(selectionModel());
  m_pModel->beginResetModel();
  m_rows = std::move(rows);
  m_pModel->endResetModel();
  for (size_t at = 0; at < order.size(); ++at) {
    const int was = static_cast<int>(order[at]);
    const QModelIndex index = m_pModel->index(static_cast<int>(at), 0);
    if (was == current) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (selected.count(was) != 0) selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  viewport()->update();
  return TRUE;
}

BOOL CRoListCtrlEx::EditLabelEx(int row, int col, const std::vector<CString>* choices, int current) {
  if (!ValidCell(row, col)) return FALSE;
  if (m_pEditor != nullptr) EndEdit(0, false);
  EnsureVisible(row);
  const QRect rect = visualRect(m_pModel->index(row, col));
  m_nEditRow = row;
  m_nEditCol = col;
  m_strEditInitial = CellText(row, col);
  m_nEditInitialChoice = -1;
  if (choices != nullptr) {
    auto* combo = new RoDropCombo(viewport(), m_nDroppedHeight);
    for (const CString& c : *choices) combo->addItem(brask::ui::QtString(c));
    if (current < 0) current = combo->findText(brask::ui::QtString(m_strEditInitial));
    combo->setCurrentIndex(current);
    m_nEditInitialChoice = current;
    QObject::connect(combo, &QComboBox::activated, this, [this](int) { EndEdit(0, false); });
    if (onDrawEntry) combo->view()->setItemDelegate(new RoEntryDelegate(this, col, combo->view()));
    m_pEditor = combo;
  } else {
    auto* edit = new QLineEdit(viewport());
    edit->setText(brask::ui::QtString(m_strEditInitial));
    edit->selectAll();
    m_pEditor = edit;
  }
  m_pEditor->setObjectName("inplace");
  m_pEditor->setGeometry(rect);
  m_pEditor->installEventFilter(this);
  m_pEditor->show();
  m_pEditor->setFocus();
  return TRUE;
}

BOOL CRoListCtrlEx::EditLabelNumber(int row, int col, double value, int decimals, double step, double minimum,
                                    double maximum) {
  if (!ValidCell(row, col)) return FALSE;
  if (m_pEditor != nullptr) EndEdit(0, false);
  EnsureVisible(row);
  m_nEditRow = row;
  m_nEditCol = col;
  m_strEditInitial = CellText(row, col);
  m_nEditInitialChoice = -1;
  auto* number = new QDoubleSpinBox(viewport());
  number->setDecimals(decimals);
  number->setSingleStep(step);
  number->setRange(minimum, maximum);
  number->setValue(value);
  number->setLocale(QLocale::c());  // "." as the decimal separator
  m_pEditor = number;
  m_pEditor->setObjectName("inplace");
  m_pEditor->setGeometry(visualRect(m_pModel->index(row, col)));
  m_pEditor->installEventFilter(this);
  m_pEditor->show();
  m_pEditor->setFocus();
  number->selectAll();
  return TRUE;
}

void CRoListCtrlEx::EndEdit(int key, bool cancel) {
  if (m_pEditor == nullptr || m_bEnding) return;
  m_bEnding = true;
  QWidget* editor = m_pEditor;
  auto* combo = qobject_cast<QComboBox*>(editor);
  auto* number = qobject_cast<QDoubleSpinBox*>(editor);
  const CString text = combo != nullptr    ? FromQ(combo->currentText())
                       : number != nullptr ? FromQ(number->cleanText())
                                           : FromQ(static_cast<QLineEdit*>(editor)->text());
  const int choice = combo != nullptr ? combo->currentIndex() : -1;
  using brask::ui::InplaceEnd;
  InplaceEnd how = InplaceEnd::FocusLoss;
  if (cancel || key == VK_ESCAPE)
    how = InplaceEnd::Escape;
  else if (key == VK_RETURN)
    how = InplaceEnd::Return;
  else if (key == VK_TAB)
    how = InplaceEnd::Tab;
  else if (key == VK_UP)
    how = InplaceEnd::Up;
  else if (key == VK_DOWN)
    how = InplaceEnd::Down;
  else if (combo != nullptr)
    how = InplaceEnd::Choice;
  const brask::ui::InplaceEndDecision d =
      brask::ui::DecideInplaceEnd(how, text, m_strEditInitial, choice != m_nEditInitialChoice, false, nullptr);
  const int row = m_nEditRow, col = m_nEditCol;
  m_pEditor = nullptr;
  m_nEditRow = m_nEditCol = -1;
  editor->removeEventFilter(this);
  editor->hide();
  editor->deleteLater();
  m_bEnding = false;
  if (d.report) {
    std::string buffer(text.GetString());
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = col;
    info.item.pszText = d.withText ? buffer.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(buffer.size() + 1);
    info.item.lParam = MAKELONG(d.key, choice < 0 ? 0xFFFF : choice);
    Notify(LVN_ENDLABELEDITA, &info.hdr);
  }
  if (m_pEditor == nullptr && hasFocus() == false && isVisible()) setFocus();
}

bool CRoListCtrlEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pEditor && m_pEditor != nullptr) {
    auto* combo = qobject_cast<QComboBox*>(m_pEditor);
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int vk = brask::ui::QtKeyToVirtualKey(key->key());
      // A drop-down opens its list on Down, Alt+Down, F4 and Space (the last three as Qt's combo does).
      if (combo != nullptr && vk == VK_DOWN && !(key->modifiers() & Qt::AltModifier)) {
        combo->showPopup();
        return true;
      }
      if (combo != nullptr && vk == VK_DOWN) return false;
      if (qobject_cast<QDoubleSpinBox*>(m_pEditor) != nullptr && (vk == VK_UP || vk == VK_DOWN)) return false;
      if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_UP || vk == VK_DOWN) {
        EndEdit(vk, false);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // The drop-down's own list takes the focus while it is open.
      const bool listOpen = combo != nullptr && combo->view()->isVisible();
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !listOpen) EndEdit(0, false);
    }
  }
  return QTreeView::eventFilter(watched, event);
}

LRESULT CRoListCtrlEx::Notify(UINT code, NMHDR* hdr) {
  hdr->hwndFrom = nullptr;
  hdr->idFrom = m_nID;
  hdr->code = code;
  return onNotify ? onNotify(hdr) : 0;
}

void CRoListCtrlEx::NotifyItemChanged(int row, UINT newState, UINT oldState) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.iSubItem = 0;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = GetItemData(row);
  Notify(LVN_ITEMCHANGED, &nm.hdr);
}

void CRoListCtrlEx::NotifyClick(UINT code, QMouseEvent* event) {
  LVHITTESTINFO hit{};
  hit.pt = POINT{static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y())};
  SubItemHitTest(&hit);
  NMLISTVIEW nm{};
  nm.iItem = hit.iItem;
  nm.iSubItem = hit.iSubItem < 0 ? 0 : hit.iSubItem;
  nm.ptAction = hit.pt;
  nm.lParam = GetItemData(hit.iItem);
  Notify(code, &nm.hdr);
}

void CRoListCtrlEx::mousePressEvent(QMouseEvent* event) {
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) NotifyClick(NM_CLICK, event);
  if (event->button() == Qt::RightButton) NotifyClick(NM_RCLICK, event);
}

void CRoListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) NotifyClick(NM_DBLCLK, event);
}

void CRoListCtrlEx::keyPressEvent(QKeyEvent* event) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(brask::ui::QtKeyToVirtualKey(event->key()));
  if (nm.wVKey != 0) Notify(LVN_KEYDOWN, &nm.hdr);
  QTreeView::keyPressEvent(event);
}
