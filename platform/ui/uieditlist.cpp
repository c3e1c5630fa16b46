// The editable list box over a QTreeWidget with an item delegate for the
// in-place editors.
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/uieditlist.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {
constexpr int kDataRole = Qt::UserRole;
constexpr int kSerialRole = Qt::UserRole + 1;
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
}  // namespace

class EditListDelegate : public QStyledItemDelegate {
 public:
  explicit EditListDelegate(CBCGPEditListBox* owner) : QStyledItemDelegate(owner), m_pOwner(owner) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* edit = new QLineEdit;
    edit->setObjectName("inplace");
    if ((m_pOwner->GetColumnFlags(index.column()) & BGCEDITLISTBOX_COL_BROWSE) == 0) {
      edit->setParent(parent);
      return edit;
    }
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit, 1);
    auto* browse = new QToolButton;
    browse->setObjectName("browse");
    browse->setText("...");
    layout->addWidget(browse);
    box->setFocusProxy(edit);
    const int row = index.row(), col = index.column();
    auto* self = const_cast<EditListDelegate*>(this);
    QObject::connect(browse, &QToolButton::clicked, box, [self, box, row, col] {
      emit self->commitData(box);
      emit self->closeEditor(box);
      self->m_pOwner->OnClickItemButton(row, col);
    });
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    QLineEdit* edit = Edit(editor);
    edit->setText(index.data(Qt::DisplayRole).toString());
    edit->selectAll();
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    m_pOwner->CommitEdit(index.row(), index.column(), FromQ(Edit(editor)->text()));
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

 private:
  static QLineEdit* Edit(QWidget* editor) {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    return edit != nullptr ? edit : editor->findChild<QLineEdit*>("inplace");
  }
  CBCGPEditListBox* m_pOwner;
};

CBCGPEditListBox::CBCGPEditListBox(QWidget* parent)
    : QWidget(parent), m_pCaption(new QLabel(this)), m_pList(new QTreeWidget(this)) {
  m_pCaption->setObjectName("caption");
  m_pList->setObjectName("list");
  m_pList->setRootIsDecorated(false);
  m_pList->setColumnCount(0);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->setItemDelegate(new EditListDelegate(this));
  m_pList->viewport()->installEventFilter(this);
  m_pList->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  auto* top = new QHBoxLayout;
  top->addWidget(m_pCaption, 1);
  const char* names[4] = {"new", "delete", "up", "down"};
  const char* texts[4] = {"+", "x", "^", "v"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(names[i]);
    b->setText(texts[i]);
    b->setAutoRaise(true);
    b->hide();
    const UINT button = 1u << i;
    QObject::connect(b, &QToolButton::clicked, this, [this, button] { OnClickButton(button); });
    top->addWidget(b);
    m_pButtons[i] = b;
  }
  layout->addLayout(top);
  layout->addWidget(m_pList, 1);
  QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!m_bFilling) OnSelectionChanged();
  });
  QObject::connect(m_pList->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { EditClosed(); });
}

CBCGPEditListBox::~CBCGPEditListBox() = default;

void CBCGPEditListBox::SetCaption(LPCSTR text) { m_pCaption->setText(brask::ui::QtString(text)); }

BOOL CBCGPEditListBox::SetStandardButtons(UINT buttons) {
  if ((buttons & ~0xFu) != 0) return FALSE;
  for (int i = 0; i < 4; ++i) m_pButtons[i]->setVisible((buttons & (1u << i)) != 0);
  return TRUE;
}

QToolButton* CBCGPEditListBox::GetButton(UINT button) const {
  for (int i = 0; i < 4; ++i)
    if (button == (1u << i)) return m_pButtons[i];
  return nullptr;
}

int CBCGPEditListBox::InsertColumn(int col, LPCSTR heading, int widthPercent, DWORD flags) {
  const int count = GetColumnCount();
  if (col < 0 || col > count) col = count;
  QStringList headings;
  for (int i = 0; i < count; ++i) headings << m_pList->headerItem()->text(i);
  headings.insert(col, brask::ui::QtString(heading));
  m_widths.insert(m_widths.begin() + col, widthPercent);
  m_flags.insert(m_flags.begin() + col, flags);
  m_pList->setColumnCount(count + 1);
  m_pList->setHeaderLabels(headings);
  FitColumns();
  return col;
}

int CBCGPEditListBox::GetColumnCount() const { return static_cast<int>(m_flags.size()); }

DWORD CBCGPEditListBox::GetColumnFlags(int col) const {
  return col >= 0 && col < GetColumnCount() ? m_flags[static_cast<size_t>(col)] : 0;
}

int CBCGPEditListBox::GetCount() const { return m_pList->topLevelItemCount(); }

int CBCGPEditListBox::AddItem(LPCSTR text, DWORD_PTR data, int index) {
  if (GetColumnCount() == 0) InsertColumn(0, "", 100, BGCEDITLISTBOX_COL_EDIT);
  auto* item = new QTreeWidgetItem;
  item->setText(0, brask::ui::QtString(text));
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (index < 0 || index > GetCount()) index = GetCount();
  m_bFilling = true;
  m_pList->insertTopLevelItem(index, item);
  m_bFilling = false;
  return index;
}

BOOL CBCGPEditListBox::RemoveItem(int row) {
  if (row < 0 || row >= GetCount()) return FALSE;
  delete m_pList->takeTopLevelItem(row);
  return TRUE;
}

void CBCGPEditListBox::RemoveAll() {
  m_bFilling = true;
  m_pList->clear();
  m_bFilling = false;
}

CString CBCGPEditListBox::GetItemText(int row, int col) const {
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  return item != nullptr ? FromQ(item->text(col)) : CString();
}

void CBCGPEditListBox::SetItemText(int row, LPCSTR text, int col) {
  if (QTreeWidgetItem* item = m_pList->topLevelItem(row)) item->setText(col, brask::ui::QtString(text));
}

DWORD_PTR CBCGPEditListBox::GetItemData(int row) const {
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  return item != nullptr ? static_cast<DWORD_PTR>(item->data(0, kDataRole).toULongLong()) : 0;
}

void CBCGPEditListBox::SetItemData(int row, DWORD_PTR data) {
  if (QTreeWidgetItem* item = m_pList->topLevelItem(row))
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
}

int CBCGPEditListBox::GetSelItem() const {
  const QList<QTreeWidgetItem*> items = m_pList->selectedItems();
  return items.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(items.front());
}

BOOL CBCGPEditListBox::SelectItem(int row) {
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  if (item == nullptr) return FALSE;
  m_pList->setCurrentItem(item);
  item->setSelected(true);
  m_pList->scrollToItem(item);
  return TRUE;
}

BOOL CBCGPEditListBox::EditItem(int row, int col) {
  if (col < 0)
    for (int c = 0; c < GetColumnCount() && col < 0; ++c)
      if ((m_flags[static_cast<size_t>(c)] & BGCEDITLISTBOX_COL_EDIT) != 0) col = c;
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  if (item == nullptr || (GetColumnFlags(col) & BGCEDITLISTBOX_COL_EDIT) == 0) return FALSE;
  SelectItem(row);
  m_pList->editItem(item, col);
  return TRUE;
}

void CBCGPEditListBox::OnClickButton(UINT button) {
  const int sel = GetSelItem();
  switch (button) {
    case BGCEDITLISTBOX_BTN_NEW: {
      int row = -1;
      if (!OnBeforAddItem(&row)) row = AddItem("");
      if (row < 0 || row >= GetCount()) return;
      SelectItem(row);
      int col = -1;
      for (int c = 0; c < GetColumnCount() && col < 0; ++c)
        if ((m_flags[static_cast<size_t>(c)] & BGCEDITLISTBOX_COL_EDIT) != 0) col = c;
      m_nAdding = row;
      m_nAddCol = col < 0 ? 0 : col;
      if (col < 0 || !EditItem(row, col)) EditClosed();
      break;
    }
    case BGCEDITLISTBOX_BTN_DELETE:
      if (sel >= 0 && OnBeforeRemoveItem(sel)) {
        RemoveItem(sel);
        if (GetCount() > 0) SelectItem(sel < GetCount() ? sel : GetCount() - 1);
      }
      break;
    case BGCEDITLISTBOX_BTN_UP:
      if (sel > 0) {
        SwapRows(sel - 1, sel);
        SelectItem(sel - 1);
        OnAfterMoveItemUp(sel - 1);
      }
      break;
    case BGCEDITLISTBOX_BTN_DOWN:
      if (sel >= 0 && sel + 1 < GetCount()) {
        SwapRows(sel, sel + 1);
        SelectItem(sel + 1);
        OnAfterMoveItemDown(sel + 1);
      }
      break;
    default:
      break;
  }
}

BOOL CBCGPEditListBox::OnDblclkList(int row, int col) {
  if (row < 0) return FALSE;
  return EditItem(row, (GetColumnFlags(col) & BGCEDITLISTBOX_COL_EDIT) != 0 ? col : -1);
}

void CBCGPEditListBox::CommitEdit(int row, int col, const CString& text) {
  const CString former = GetItemText(row, col);
  SetItemText(row, text, col);
  if (row == m_nAdding) {
    m_nAdding = -1;
    if (!OnAfterAddItem(row, col, text)) {
      // The row goes once the editor has let go of it.
      QTreeWidgetItem* item = m_pList->topLevelItem(row);
      const qulonglong serial = ++m_nSerial;
      item->setData(0, kSerialRole, serial);
      item->setHidden(true);
      QMetaObject::invokeMethod(this, [this, serial] {
        for (int r = 0; r < GetCount(); ++r)
          if (m_pList->topLevelItem(r)->data(0, kSerialRole).toULongLong() == serial) RemoveItem(r);
      }, Qt::QueuedConnection);
    }
    return;
  }
  if (text == former) return;
  if (!OnAfterRenameItem(row, col, text)) SetItemText(row, former, col);
}

void CBCGPEditListBox::EditClosed() {
  // A new row whose first input was cancelled is added with what it shows.
  if (m_nAdding < 0) return;
  const int row = m_nAdding;
  CommitEdit(row, m_nAddCol, GetItemText(row, m_nAddCol));
}

void CBCGPEditListBox::SwapRows(int a, int b) {
  m_bFilling = true;
  QTreeWidgetItem* lower = m_pList->takeTopLevelItem(b);
  m_pList->insertTopLevelItem(a, lower);
  m_bFilling = false;
}

void CBCGPEditListBox::FitColumns() {
  const int width = m_pList->viewport()->width();
  for (int c = 0; c < GetColumnCount(); ++c) m_pList->setColumnWidth(c, width * m_widths[static_cast<size_t>(c)] / 100);
}

void CBCGPEditListBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitColumns();
}

bool CBCGPEditListBox::eventFilter(QObject* watched, QEvent* event) {
  // The columns share the list's own width once its layout has placed it.
  if (watched == m_pList->viewport() && event->type() == QEvent::Resize) FitColumns();
  if (watched == m_pList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint pt = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = m_pList->indexAt(pt);
    OnDblclkList(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    return true;
  }
  if (watched == m_pList && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Insert:
        if (m_pButtons[0]->isVisible()) OnClickButton(BGCEDITLISTBOX_BTN_NEW);
        return true;
      case Qt::Key_Delete:
        if (m_pButtons[1]->isVisible()) OnClickButton(BGCEDITLISTBOX_BTN_DELETE);
        return true;
      case Qt::Key_F2:
        if (GetSelItem() >= 0) EditItem(GetSelItem());
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
