// The column settings of a report list, over the list's header view, and
// their registry layout. Include Qt headers before platform ones.
#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "file/shell/RoDlgListHeader.h"

#include <ctype.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "command/RoManagerModule.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uigridlines.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winreg.h"

namespace {

constexpr UINT kCaption = 15030;
constexpr UINT kApplyText = 15044;
constexpr UINT kCancelText = 10049;
constexpr UINT kNameColumn = 19008;
constexpr UINT kWidthColumn = 19009;
constexpr int kImageRole = Qt::UserRole + 1;

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

// Alignment choice (0 left, 1 centre, 2 right) and header bits (0 left, 1 right, 2 centre).
int ChoiceOfBits(int bits) { return bits == 0 ? 0 : 3 - bits; }
int BitsOfChoice(int choice) { return choice == 0 ? 0 : 3 - choice; }

CString Numbers(const std::vector<CString>& entries) {
  CString out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ",";
    out += entries[i];
  }
  return out;
}

CString Number(int value) {
  CString out;
  out.Format("%d", value);
  return out;
}

bool LeadByte(unsigned char c) { return ::IsDBCSLeadByteEx(932, c) != 0; }

}  // namespace

// ---- stored texts

CString CRoDlgListHeader::JoinTitles(const std::vector<CString>& titles) {
  std::string out;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) out += ',';
    const std::string title = titles[i].GetString();
    for (size_t k = 0; k < title.size(); ++k) {
      const auto c = static_cast<unsigned char>(title[k]);
      if (LeadByte(c) && k + 1 < title.size()) {
        out += title.substr(k, 2);
        ++k;
        continue;
      }
      if (c == ',' || c == '\\') out += '\\';
      out += char(c);
    }
  }
  return CString(out.c_str());
}

std::vector<CString> CRoDlgListHeader::SplitTitles(const char* text) {
  std::vector<CString> parts;
  std::string cur;
  const std::string all = text != nullptr ? text : "";
  for (size_t k = 0; k < all.size(); ++k) {
    const auto c = static_cast<unsigned char>(all[k]);
    if (LeadByte(c) && k + 1 < all.size()) {
      cur += all.substr(k, 2);
      ++k;
    } else if (c == '\\' && k + 1 < all.size() && (all[k + 1] == ',' || all[k + 1] == '\\')) {
      cur += all[++k];
    } else if (c == ',') {
      parts.emplace_back(cur.c_str());
      cur.clear();
    } else {
      cur += char(c);
    }
  }
  parts.emplace_back(cur.c_str());
  return parts;
}

std::vector<int> CRoDlgListHeader::ParseNumbers(const char* text, int max) {
  std::vector<int> out;
  const char* p = text != nullptr ? text : "";
  while (int(out.size()) < max) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') {
      // A final "," leaves one more empty entry.
      if (p != text && p[-1] == ',') out.push_back(-1);
      break;
    }
    if (*p == ',') {
      out.push_back(-1);
      ++p;
      continue;
    }
    // Each entry is read as a decimal number, 0 when it starts with none;
    // what follows the number up to the next "," is passed over.
    char* end = nullptr;
    const long value = ::strtol(p, &end, 10);
    out.push_back(end == p ? 0 : int(std::clamp<long>(value, -1, 0x7FFFFFFF)));
    p = end;
    while (*p != '\0' && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return out;
}

// ---- the target list's header

CRoDlgListHeader::CRoDlgListHeader(QWidget* parent) : m_pParent(parent) {}
CRoDlgListHeader::~CRoDlgListHeader() = default;

int CRoDlgListHeader::SetSortIndex(int index) {
  const int previous = m_nSortIndex;
  m_nSortIndex = index;
  return previous;
}

bool CRoDlgListHeader::IsFixed(int column) const {
  return std::find(m_arrFixed.begin(), m_arrFixed.end(), column) != m_arrFixed.end();
}

int CRoDlgListHeader::ColumnCount() const { return m_pHeader != nullptr ? m_pHeader->count() : 0; }

int CRoDlgListHeader::HeaderWidth(int column) const {
  return m_pHeader->isSectionHidden(column) ? 0 : m_pHeader->sectionSize(column);
}

CString CRoDlgListHeader::HeaderText(int column) const {
  QAbstractItemModel* model = m_pHeader->model();
  return model != nullptr ? FromQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) : CString();
}

int CRoDlgListHeader::HeaderAlign(int column) const {
  QAbstractItemModel* model = m_pHeader->model();
  const int align = model != nullptr ? model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0;
  if (align & Qt::AlignRight) return ALIGN_RIGHT;
  if (align & Qt::AlignHCenter) return ALIGN_CENTER;
  return ALIGN_LEFT;
}

std::vector<int> CRoDlgListHeader::HeaderOrder() const {
  std::vector<int> order;
  for (int pos = 0; pos < ColumnCount(); ++pos) order.push_back(m_pHeader->logicalIndex(pos));
  return order;
}

void CRoDlgListHeader::SetHeaderOrder(const std::vector<int>& order) {
  for (int pos = 0; pos < int(order.size()) && pos < ColumnCount(); ++pos)
    m_pHeader->moveSection(m_pHeader->visualIndex(order[size_t(pos)]), pos);
}

void CRoDlgListHeader::SetHeaderItem(int column, int width, const CString* title, int align) {
  if (width >= 0) {
    if (width == 0) {
      m_pHeader->hideSection(column);
    } else {
      m_pHeader->showSection(column);
      m_pHeader->resizeSection(column, width);
    }
  }
  QAbstractItemModel* model = m_pHeader->model();
  if (model == nullptr) return;
  if (title != nullptr) model->setHeaderData(column, Qt::Horizontal, Q(*title), Qt::DisplayRole);
  if (align >= 0) {
    const int flags = align == ALIGN_RIGHT ? Qt::AlignRight : align == ALIGN_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    model->setHeaderData(column, Qt::Horizontal, int(flags | Qt::AlignVCenter), Qt::TextAlignmentRole);
  }
}

void CRoDlgListHeader::Redraw() {
  m_pHeader->viewport()->update();
  if (QWidget* view = m_pHeader->parentWidget()) view->update();
}

void CRoDlgListHeader::SaveInitialValue() {
  const int count = ColumnCount();
  m_arrOrder.clear();
  m_arrFirstTitle.clear();
  m_arrFirstWidth.clear();
  m_arrFirstAlign.clear();
  for (int c = 0; c < count; ++c) {
    m_arrOrder.push_back(c);
    m_arrFirstTitle.push_back(HeaderText(c));
    m_arrFirstWidth.push_back(HeaderWidth(c));
    m_arrFirstAlign.push_back(HeaderAlign(c));
  }
  m_arrWidth = m_arrFirstWidth;
  m_arrAlign = m_arrFirstAlign;
}

// ---- registry

CString CRoDlgListHeader::KeyPath(const char* key) const {
  return CRoUserProperty::GetRegistryPath(key != nullptr ? key : m_strRegKey.GetString());
}

int CRoDlgListHeader::SaveToRegistry(const char* key, int bOnlyDiff) {
  if (m_pHeader == nullptr) return 0;
  const CString path = KeyPath(key);
  if (CRoRegistry::GetReadOnly(HKEY_CURRENT_USER, path)) return 0;
  CRoRegistry reg;
  if (!reg.Create(path)) return 0;
  const int count = ColumnCount();
  reg.Write("Count", DWORD(count));
  if (count == 0) return 1;
  reg.Write("Plugin", m_strExtension);
  const std::vector<int> order = HeaderOrder();
  std::vector<CString> entries;
  bool identity = true;
  for (int pos = 0; pos < count; ++pos) {
    identity = identity && order[size_t(pos)] == pos;
    entries.push_back(Number(order[size_t(pos)]));
  }
  if (identity && bOnlyDiff) {
    reg.DeleteValue("Order");
  } else {
    reg.Write("Order", Numbers(entries));
  }
  m_arrWidth.resize(size_t(count), 0);
  m_arrAlign.resize(size_t(count), 0);
  const bool diff = bOnlyDiff && int(m_arrFirstWidth.size()) == count;
  // Widths and alignments: with differences only, an entry equal to the first one stays empty.
  auto store = [&](const char* name, auto value, const std::vector<int>& first) {
    std::vector<CString> out;
    bool any = false;
    for (int c = 0; c < count; ++c) {
      const int v = value(c);
      if (diff && v == first[size_t(c)]) {
        out.emplace_back();
      } else {
        out.push_back(Number(v));
        any = true;
      }
    }
    if (diff && !any) {
      reg.DeleteValue(name);
    } else {
      reg.Write(name, Numbers(out));
    }
  };
  store(
      "Width", [&](int c) { return HeaderWidth(c) > 0 ? HeaderWidth(c) : m_arrWidth[size_t(c)]; }, m_arrFirstWidth);
  std::vector<CString> hidden;
  for (int c = 0; c < count; ++c) {
    if (HeaderWidth(c) == 0 && !IsFixed(c)) hidden.push_back(Number(c));
  }
  if (hidden.empty()) {
    reg.DeleteValue("Hide");
  } else {
    reg.Write("Hide", Numbers(hidden));
  }
  store(
      "Align", [&](int c) { return HeaderAlign(c); }, m_arrFirstAlign);
  std::vector<CString> titles;
  bool anyTitle = false;
  const bool firstTitles = bOnlyDiff && int(m_arrFirstTitle.size()) == count;
  for (int c = 0; c < count; ++c) {
    const CString title = HeaderText(c);
    if (firstTitles && title == m_arrFirstTitle[size_t(c)]) {
      titles.emplace_back();
    } else {
      titles.push_back(title);
      anyTitle = anyTitle || !title.IsEmpty();
    }
  }
  if (!anyTitle) {
    reg.DeleteValue("Text");
  } else {
    reg.Write("Text", JoinTitles(titles));
  }
  reg.Write("SortIndex", DWORD(m_nSortIndex));
  return 1;
}

int CRoDlgListHeader::LoadFromRegistry(const char* key) {
  if (m_pHeader == nullptr) return 0;
  CRoRegistry reg;
  if (!reg.Open(KeyPath(key))) return 0;
  const int count = ColumnCount();
  DWORD stored = 0;
  if (!reg.Read("Count", stored) || int(stored) != count) return 0;
  CString plugin;
  if (reg.VerifyValue("Plugin") && (!reg.Read("Plugin", plugin) || plugin != m_strExtension)) return 0;
  m_arrWidth.resize(size_t(count), 0);
  m_arrAlign.resize(size_t(count), 0);
  CString text;
  if (reg.Read("Order", text)) {
    // Only a whole arrangement of the columns is taken.
    std::vector<int> order = ParseNumbers(text, count);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool whole = int(sorted.size()) == count;
    for (int i = 0; whole && i < count; ++i) whole = sorted[size_t(i)] == i;
    if (whole) {
      SetHeaderOrder(order);
      m_arrOrder = order;
    }
  }
  std::vector<int> hidden;
  if (reg.Read("Hide", text)) {
    for (int c : ParseNumbers(text, 0x7FFF)) {
      if (c >= 0 && c < count) hidden.push_back(c);
    }
  }
  auto isHidden = [&](int c) { return std::find(hidden.begin(), hidden.end(), c) != hidden.end(); };
  std::vector<int> widths;
  if (reg.Read("Width", text)) widths = ParseNumbers(text, count);
  if (int(widths.size()) == count) {
    for (int c = 0; c < count; ++c) {
      int& w = widths[size_t(c)];
      if (w >= 1) m_arrWidth[size_t(c)] = w;
      if (isHidden(c)) w = 0;
      if (w >= 0) SetHeaderItem(c, w, nullptr, -1);
    }
  } else {
    for (int c : hidden) SetHeaderItem(c, 0, nullptr, -1);
  }
  if (reg.Read("Align", text)) {
    const std::vector<int> aligns = ParseNumbers(text, count);
    if (int(aligns.size()) == count) {
      for (int c = 0; c < count; ++c) {
        const int a = aligns[size_t(c)];
        if (a < 0) continue;
        const CString title = HeaderText(c);
        SetHeaderItem(c, -1, &title, a & 3);
        m_arrAlign[size_t(c)] = a & 3;
      }
    }
  }
  if (reg.Read("Text", text)) {
    const std::vector<CString> titles = SplitTitles(text);
    for (int c = 0; c < count && c < int(titles.size()); ++c) {
      if (!titles[size_t(c)].IsEmpty()) SetHeaderItem(c, -1, &titles[size_t(c)], -1);
    }
  }
  DWORD sort = 0;
  if (reg.Read("SortIndex", sort) && int(sort) >= 0) m_nSortIndex = int(sort);
  Redraw();
  m_bModified = 0;
  return 1;
}

// ---- the dialog

struct CRoDlgListHeader::Dialog {
  explicit Dialog(CRoDlgListHeader* owner);
  // Focus on the rows takes pending edits; Alt with Up or Down moves a row.
  class Events : public QObject {
   public:
    explicit Events(CRoDlgListHeader* owner) : m_pOwner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    CRoDlgListHeader* m_pOwner;
  };

  CRoDlgListHeader* owner;
  QDialog dlg;
  QTreeWidget* rows = nullptr;
  QLineEdit* title = nullptr;
  QLineEdit* width = nullptr;
  QButtonGroup* align = nullptr;
  QPushButton* up = nullptr;
  QPushButton* down = nullptr;
  QPushButton* reset = nullptr;
  QPushButton* apply = nullptr;
  Events events;
  // The dialog fills its controls itself: no edit is pending from that.
  bool filling = false;

  void SetRow(QTreeWidgetItem* item, const CString& text, int w, int image, int column);
  void SetModified() {
    owner->m_bModified = 1;
    apply->setEnabled(true);
  }
  void EditChanged() {
    if (filling) return;
    owner->m_bEditPending = 1;
    SetModified();
  }
};

CRoDlgListHeader::Dialog::Dialog(CRoDlgListHeader* o) : owner(o), dlg(o->m_pParent), events(o) {
  dlg.setObjectName("IDD_RO_LISTHEADER");
  dlg.setWindowTitle(Text(kCaption));
  auto* layout = new QHBoxLayout(&dlg);
  auto* left = new QVBoxLayout;
  rows = new QTreeWidget;
  rows->setObjectName(QString::number(IDC_LIST));
  rows->setRootIsDecorated(false);
  rows->setAllColumnsShowFocus(true);
  rows->setSelectionMode(QAbstractItemView::SingleSelection);
  rows->setColumnCount(2);
  rows->setHeaderLabels({Text(kNameColumn), Text(kWidthColumn)});
  rows->setMinimumWidth(240);
  rows->setItemDelegate(new brask::ui::GridLineDelegate(rows));
  rows->installEventFilter(&events);
  left->addWidget(rows, 1);
  auto* grid = new QGridLayout;
  title = new QLineEdit;
  title->setObjectName(QString::number(IDC_TITLE));
  width = new QLineEdit;
  width->setObjectName(QString::number(IDC_WIDTH));
  width->setValidator(new QIntValidator(0, 9999, width));
  auto* titleLabel = new QLabel(Text(IDC_TITLE));
  titleLabel->setBuddy(title);
  auto* widthLabel = new QLabel(Text(IDC_WIDTH));
  widthLabel->setBuddy(width);
  grid->addWidget(titleLabel, 0, 0);
  grid->addWidget(title, 0, 1, 1, 3);
  grid->addWidget(widthLabel, 1, 0);
  grid->addWidget(width, 1, 1);
  align = new QButtonGroup(&dlg);
  auto* radios = new QHBoxLayout;
  for (int choice = 0; choice < 3; ++choice) {
    auto* radio = new QRadioButton(Text(IDC_LEFT + UINT(choice)));
    radio->setObjectName(QString::number(IDC_LEFT + UINT(choice)));
    align->addButton(radio, choice);
    radios->addWidget(radio);
  }
  grid->addLayout(radios, 2, 0, 1, 4);
  left->addLayout(grid);
  layout->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  auto* ok = new QPushButton(QString("OK"));
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* cancel = new QPushButton(Text(kCancelText));
  cancel->setObjectName("2");
  apply = new QPushButton(Text(kApplyText));
  apply->setObjectName(QString::number(IDC_APPLY));
  up = new QPushButton(Text(IDC_UP));
  up->setObjectName(QString::number(IDC_UP));
  down = new QPushButton(Text(IDC_DOWN));
  down->setObjectName(QString::number(IDC_DOWN));
  reset = new QPushButton(Text(IDC_RESET));
  reset->setObjectName(QString::number(IDC_RESET));
  for (QPushButton* b : {ok, cancel, apply}) right->addWidget(b);
  right->addSpacing(12);
  for (QPushButton* b : {up, down, reset}) right->addWidget(b);
  right->addStretch(1);
  layout->addLayout(right);

  QObject::connect(ok, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDOK); });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDCANCEL); });
  QObject::connect(apply, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDC_APPLY); });
  QObject::connect(up, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDC_UP); });
  QObject::connect(down, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDC_DOWN); });
  QObject::connect(reset, &QPushButton::clicked, &dlg, [this] { owner->OnCommand(IDC_RESET); });
  QObject::connect(title, &QLineEdit::textChanged, &dlg, [this] { EditChanged(); });
  QObject::connect(width, &QLineEdit::textChanged, &dlg, [this] { EditChanged(); });
  QObject::connect(align, &QButtonGroup::idClicked, &dlg, [this] { EditChanged(); });
  QObject::connect(rows, &QTreeWidget::currentItemChanged, &dlg, [this](QTreeWidgetItem* item) {
    if (!filling && item != nullptr) owner->SelectRow(rows->indexOfTopLevelItem(item));
  });
  QObject::connect(rows, &QTreeWidget::itemChanged, &dlg, [this](QTreeWidgetItem* item, int column) {
    // A click on the check image shows or hides the column.
    if (filling || column != 0) return;
    const int image = item->data(0, kImageRole).toInt();
    const bool shown = item->checkState(0) == Qt::Checked;
    if ((image == IMAGE_HIDDEN && shown) || (image == IMAGE_SHOWN && !shown)) {
      item->setData(0, kImageRole, shown ? IMAGE_SHOWN : IMAGE_HIDDEN);
      SetModified();
    }
  });
}

void CRoDlgListHeader::Dialog::SetRow(QTreeWidgetItem* item, const CString& text, int w, int image, int column) {
  item->setText(0, Q(text));
  item->setText(1, QString::number(w));
  item->setData(0, Qt::UserRole, column);
  item->setData(0, kImageRole, image);
  item->setCheckState(0, image == IMAGE_SHOWN || image == IMAGE_FIXED_SHOWN ? Qt::Checked : Qt::Unchecked);
  // Column 0 and the fixed columns always stay.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (column != 0 && (image == IMAGE_HIDDEN || image == IMAGE_SHOWN)) flags |= Qt::ItemIsUserCheckable;
  item->setFlags(flags);
}

bool CRoDlgListHeader::Dialog::Events::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    m_pOwner->UpdateItem();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & Qt::AltModifier) == 0) return false;
  if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
  m_pOwner->MoveRow(key->key() == Qt::Key_Up ? -1 : 1);
  return true;
}

int CRoDlgListHeader::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  m_pDlg.reset(new Dialog(this));
  Dialog& d = *m_pDlg;
  m_strTitle.Empty();
  m_nWidth = 0;
  m_nAlign = 0;
  m_nCurrent = -1;
  m_bModified = 1;
  m_bApplied = 0;
  if (m_pHeader != nullptr && ColumnCount() > 0) {
    // The title column takes five sixths of the list's width, the width column the rest.
    d.dlg.resize(d.dlg.sizeHint());
    d.dlg.layout()->activate();
    d.rows->header()->resizeSection(0, d.rows->contentsRect().width() * 5 / 6);
    d.reset->setEnabled(int(m_arrFirstWidth.size()) == ColumnCount());
    ResetList(0);
    SelectRow(0);
    m_bModified = 0;
    d.apply->setEnabled(false);
  }
  const int result = d.dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  m_pDlg.reset();
  return result;
}

void CRoDlgListHeader::ResetList(int source) {
  if (m_pHeader == nullptr) return;
  if (source == 0) {
    m_nColumns = ColumnCount();
    m_arrWidth.resize(size_t(m_nColumns), 0);
    m_arrAlign.resize(size_t(m_nColumns), 0);
    m_arrOrder = HeaderOrder();
  }
  const int count = std::min<int>(int(m_arrOrder.size()), ColumnCount());
  m_nCurrent = -1;
  if (m_pDlg != nullptr) {
    m_pDlg->filling = true;
    m_pDlg->rows->clear();
  }
  for (int i = 0; i < count; ++i) {
    const int c = m_arrOrder[size_t(i)];
    const int headerWidth = HeaderWidth(c);
    CString text = HeaderText(c);
    int w = headerWidth;
    if (source == 0) {
      m_arrAlign[size_t(c)] = HeaderAlign(c);
    } else {
      if (c < int(m_arrFirstTitle.size())) text = m_arrFirstTitle[size_t(c)];
      if (!(IsFixed(c) && headerWidth <= 0)) w = m_arrWidth[size_t(c)];
    }
    int image = w > 0 ? IMAGE_SHOWN : IMAGE_HIDDEN;
    if (IsFixed(c)) image = w > 0 ? IMAGE_FIXED_SHOWN : IMAGE_FIXED_HIDDEN;
    if (w > 0) m_arrWidth[size_t(c)] = w;
    if (m_pDlg != nullptr) {
      auto* item = new QTreeWidgetItem(m_pDlg->rows);
      m_pDlg->SetRow(item, text, w > 0 ? w : m_arrWidth[size_t(c)], image, c);
    }
  }
  if (m_pDlg != nullptr) m_pDlg->filling = false;
}

void CRoDlgListHeader::SelectRow(int row) {
  if (m_pDlg == nullptr) return;
  Dialog& d = *m_pDlg;
  if (row < 0 || row >= d.rows->topLevelItemCount()) return;
  UpdateItem();
  QTreeWidgetItem* item = d.rows->topLevelItem(row);
  d.filling = true;
  d.rows->setCurrentItem(item);
  d.up->setEnabled(row > 0);
  d.down->setEnabled(row + 1 < d.rows->topLevelItemCount());
  const int c = item->data(0, Qt::UserRole).toInt();
  m_nCurrent = row;
  m_strTitle = FromQ(item->text(0));
  m_nWidth = m_arrWidth[size_t(c)];
  m_nAlign = ChoiceOfBits(m_arrAlign[size_t(c)]);
  d.title->setText(Q(m_strTitle));
  d.width->setText(QString::number(m_nWidth));
  if (QAbstractButton* radio = d.align->button(m_nAlign)) radio->setChecked(true);
  d.filling = false;
  m_bEditPending = 0;
}

void CRoDlgListHeader::UpdateItem() {
  if (m_pDlg == nullptr || m_nCurrent < 0 || m_nCurrent >= m_pDlg->rows->topLevelItemCount()) return;
  Dialog& d = *m_pDlg;
  m_strTitle = FromQ(d.title->text());
  m_nWidth = d.width->text().toInt();
  m_nAlign = std::max(0, d.align->checkedId());
  if (!m_bEditPending) return;
  QTreeWidgetItem* item = d.rows->topLevelItem(m_nCurrent);
  const int c = item->data(0, Qt::UserRole).toInt();
  d.filling = true;
  item->setText(0, Q(m_strTitle));
  item->setText(1, QString::number(m_nWidth));
  d.filling = false;
  m_arrWidth[size_t(c)] = m_nWidth;
  m_arrAlign[size_t(c)] = BitsOfChoice(m_nAlign);
  m_bEditPending = 0;
}

void CRoDlgListHeader::MoveRow(int delta) {
  if (m_pDlg == nullptr) return;
  Dialog& d = *m_pDlg;
  const int row = d.rows->indexOfTopLevelItem(d.rows->currentItem());
  const int to = row + delta;
  if (row < 0 || to < 0 || to >= d.rows->topLevelItemCount()) return;
  UpdateItem();
  d.filling = true;
  QTreeWidgetItem* item = d.rows->takeTopLevelItem(row);
  d.rows->insertTopLevelItem(to, item);
  d.rows->setCurrentItem(item);
  d.filling = false;
  m_nCurrent = to;
  d.up->setEnabled(to > 0);
  d.down->setEnabled(to + 1 < d.rows->topLevelItemCount());
  d.SetModified();
  d.rows->setFocus();
}

void CRoDlgListHeader::Reset() {
  m_arrAlign = m_arrFirstAlign;
  m_arrWidth = m_arrFirstWidth;
  m_arrOrder.clear();
  for (int c = 0; c < ColumnCount(); ++c) m_arrOrder.push_back(c);
  m_arrWidth.resize(m_arrOrder.size(), 0);
  m_arrAlign.resize(m_arrOrder.size(), 0);
  ResetList(1);
  m_nCurrent = -1;
  SelectRow(0);
  if (m_pDlg != nullptr) m_pDlg->SetModified();
}

void CRoDlgListHeader::Apply() {
  if (m_pHeader == nullptr) return;
  UpdateItem();
  const int count = ColumnCount();
  m_arrWidth.resize(size_t(count), 0);
  m_arrAlign.resize(size_t(count), 0);
  std::vector<QTreeWidgetItem*> rowOf(size_t(count), nullptr);
  if (m_pDlg != nullptr) {
    std::vector<int> order;
    for (int i = 0; i < m_pDlg->rows->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = m_pDlg->rows->topLevelItem(i);
      const int c = item->data(0, Qt::UserRole).toInt();
      order.push_back(c);
      if (c >= 0 && c < count) rowOf[size_t(c)] = item;
    }
    if (int(order.size()) == count) {
      SetHeaderOrder(order);
      m_arrOrder = order;
    }
  }
  for (int c = 0; c < count; ++c) {
    int w = m_arrWidth[size_t(c)];
    CString title = HeaderText(c);
    if (QTreeWidgetItem* item = rowOf[size_t(c)]) {
      title = FromQ(item->text(0));
      const int image = item->data(0, kImageRole).toInt();
      if (image == IMAGE_HIDDEN || image == IMAGE_FIXED_HIDDEN) w = 0;
    }
    SetHeaderItem(c, w, &title, m_arrAlign[size_t(c)]);
  }
  Redraw();
  m_bModified = 0;
  m_bApplied = 1;
  if (m_pDlg != nullptr) m_pDlg->apply->setEnabled(false);
}

void CRoDlgListHeader::OnCommand(UINT id) {
  const CString key = m_strRegKey.IsEmpty() ? CString("BrowserSettings\\Test") : m_strRegKey;
  switch (id) {
    case IDOK:
      Apply();
      if (m_pDlg != nullptr) m_pDlg->dlg.accept();
      break;
    case IDCANCEL:
      if (m_pDlg != nullptr) m_pDlg->dlg.reject();
      break;
    case IDC_APPLY: Apply(); break;
    case IDC_UP:
    case IDC_DOWN: MoveRow(id == IDC_UP ? -1 : 1); break;
    case IDC_RESET: Reset(); break;
    case ID_LOAD:
      LoadFromRegistry(key);
      ResetList(0);
      break;
    case ID_STORE:
      Apply();
      SaveToRegistry(key, 1);
      break;
    default: break;
  }
}
