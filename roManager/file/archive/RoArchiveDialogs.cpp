// The archive dialogs over Qt Widgets. Include Qt headers before platform ones.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "base/RoPathString.h"
#include "command/RoManagerModule.h"
#include "file/archive/RoDlgArcExtract.h"
#include "file/archive/RoDlgArcPassword.h"
#include "ui/uigridlines.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace {

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

}  // namespace

// ---------------------------------------------------------------------------
// Password

int CDlgArcPassword::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("IDD_ARC_PASSWORD");
  dlg.setWindowTitle(Text(17020));
  auto* layout = new QVBoxLayout(&dlg);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Text(17021)));
  auto* archive = new QLineEdit(Q(m_strArchive));
  archive->setObjectName("archive");
  archive->setReadOnly(true);
  row->addWidget(archive, 1);
  layout->addLayout(row);
  layout->addWidget(new QLabel(Text(17022)));
  auto* password = new QLineEdit(Q(m_strPassword));
  password->setObjectName("password");
  password->setEchoMode(QLineEdit::Password);
  layout->addWidget(password);
  auto* remember = new QCheckBox(Text(17023));
  remember->setObjectName("remember");
  remember->setChecked(m_bRemember != 0);
  layout->addWidget(remember);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text(17024), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  layout->addWidget(buttons);
  // Typing replaces the password given.
  password->selectAll();
  password->setFocus();
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  m_strPassword = FromQ(password->text());
  m_bRemember = remember->isChecked() ? 1 : 0;
  return IDOK;
}

// ---------------------------------------------------------------------------
// Member extraction

namespace {

constexpr int kColumns = 7;
const int kWidths[kColumns] = {20, 16, 11, 14, 5, 6, 11};
const bool kNumeric[kColumns] = {false, false, true, false, false, true, true};
// Last sort direction per column, for every dialog of the process.
int g_sortDirection[kColumns] = {};

class MemberItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const CString a = FromQ(text(column)), b = FromQ(other.text(column));
    const CString na = FromQ(text(0)), nb = FromQ(other.text(0));
    int r = column == 0 ? CRoPathString::SortFileCompare(na, nb)
                        : CRoDlgArcExtract::CompareTexts(a, b, kNumeric[column] ? 1 : 0);
    if (r == 0 && column != 0) r = CRoPathString::SortFileCompare(na, nb);
    return r < 0;
  }
};

void SortBy(QTreeWidget* list, int column, int direction) {
  if (direction == 0) direction = g_sortDirection[column] <= 0 ? 1 : -1;
  g_sortDirection[column] = direction;
  list->sortItems(column, direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  list->header()->setSortIndicator(column, direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  list->header()->setSortIndicatorShown(true);
}

void UpdateStatus(QTreeWidget* list, QLineEdit* status) {
  const int selected = static_cast<int>(list->selectedItems().size());
  CString text;
  if (selected > 0)
    text.Format(roManagerString(18002), selected);
  else
    text.Format(roManagerString(18001), list->topLevelItemCount());
  status->setText(Q(text));
}

}  // namespace

CRoDlgArcExtract::CRoDlgArcExtract(CWnd* pParent) : m_pParent(pParent) {}
CRoDlgArcExtract::~CRoDlgArcExtract() = default;

int CRoDlgArcExtract::SetArchiveFile(const char* path) {
  m_strArchive = path ? path : "";
  return 1;
}

const char* CRoDlgArcExtract::GetSelectedPath(int index) {
  if (index < 0 || index >= GetSelectedCount()) return nullptr;
  m_strReturned = m_selection[index];
  return m_strReturned;
}

CString CRoDlgArcExtract::GroupDigits(unsigned long long value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out.c_str();
}

int CRoDlgArcExtract::CompareTexts(const CString& a, const CString& b, int numeric) {
  if (numeric && a.GetLength() != b.GetLength()) return a.GetLength() < b.GetLength() ? -1 : 1;
  const int r = std::strcmp(a.GetString(), b.GetString());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CRoDlgArcExtract::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  if (!m_archive.OpenArchive(nullptr, m_strArchive, 0)) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("IDD_ARCIVE_EXTRACT");
  const QString caption = Text(17025);
  dlg.setWindowTitle(caption.isEmpty() ? caption : QString("%1 - [%2]").arg(caption, Q(m_strArchive)));
  auto* layout = new QVBoxLayout(&dlg);
  auto* list = new QTreeWidget;
  list->setObjectName("members");
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setAllColumnsShowFocus(true);
  list->setItemDelegate(new brask::ui::GridLineDelegate(list));
  list->header()->setSectionsMovable(true);
  list->header()->setSectionsClickable(true);
  QStringList headers;
  for (int c = 0; c < kColumns; ++c) headers << Text(19001 + static_cast<UINT>(c));
  list->setHeaderLabels(headers);
  const int charWidth = QFontMetrics(list->font()).horizontalAdvance('A');
  for (int c = 0; c < kColumns; ++c) list->setColumnWidth(c, (kWidths[c] + 2) * charWidth);
  layout->addWidget(list, 1);
  auto* status = new QLineEdit;
  status->setObjectName("status");
  status->setReadOnly(true);
  layout->addWidget(status);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text(17024), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  dlg.resize((83 + 2 * kColumns + 8) * charWidth, 24 * charWidth);

  // The members.
  CRoArchive::_tagINDIVIDUALINFO info = {};
  int index = 0;
  for (int r = m_archive.FindFile("*.*", &info); r == 0; r = m_archive.FindNextFileA(&info), ++index) {
    const std::string name = info.szFileName;
    const size_t slash = name.rfind('/');
    auto* item = new MemberItem(list);
    item->setData(0, Qt::UserRole, index);
    item->setText(0, brask::ui::QtString((slash == std::string::npos ? name : name.substr(slash + 1)).c_str()));
    item->setText(1, brask::ui::QtString(slash == std::string::npos ? "" : name.substr(0, slash).c_str()));
    item->setText(2, Q(GroupDigits(info.dwOriginalSize)));
    char date[64];
    std::snprintf(date, sizeof date, "%d/%02d/%02d %02d:%02d:%02d", 1980 + (info.wDate >> 9), (info.wDate >> 5) & 15,
                  info.wDate & 31, info.wTime >> 11, (info.wTime >> 5) & 63, (info.wTime & 31) * 2);
    item->setText(3, QString(date));
    item->setText(4, brask::ui::QtString(info.szAttribute));
    if (info.wRatio != 0) item->setText(5, QString::asprintf("%.1f", info.wRatio * 0.1));
    if (info.dwCompressedSize != 0) item->setText(6, Q(GroupDigits(info.dwCompressedSize)));
    for (int c : {2, 5, 6}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Info tips: a cell shows its whole text when pointed at.
    for (int c = 0; c < kColumns; ++c)
      if (!item->text(c).isEmpty()) item->setToolTip(c, item->text(c));
  }
  SortBy(list, 1, 1);
  UpdateStatus(list, status);

  QObject::connect(list->header(), &QHeaderView::sectionClicked, &dlg, [list](int c) { SortBy(list, c, 0); });
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, &dlg, [list, status] { UpdateStatus(list, status); });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dlg, [&dlg](QTreeWidgetItem*, int) { dlg.accept(); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  const int result = dlg.exec();
  if (result == QDialog::Accepted) {
    m_selection.RemoveAll();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      if (!item->isSelected()) continue;
      const CString name = FromQ(item->text(0)), folder = FromQ(item->text(1));
      m_selection.Add(!name.IsEmpty() && !folder.IsEmpty() ? folder + "/" + name : name);
    }
  }
  m_archive.CloseArchive();
  return result == QDialog::Accepted ? IDOK : IDCANCEL;
}
