// The search tab's window over Qt Widgets. Include Qt headers before platform ones.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "afx/afxtime.h"
#include "command/RoManagerModule.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellSearch.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

enum : UINT {
  IDS_CONDITION_MENU = 11025,
  IDS_MENU_NEW = 11042,
  IDS_MENU_EDIT = 11043,
  IDS_MENU_DELETE = 11044,
  IDS_MENU_RENAME = 11045,
  IDS_PLACE_NAME = 19008,
  IDS_PLACE_PATH = 19193,
  IDS_CONDITION_NAME = 19210,
};

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
QString Id(UINT id) { return QString::number(id); }

QDate DateOf(int64_t t) {
  const CTime time{time_t(t)};
  return QDate(time.GetYear(), time.GetMonth(), time.GetDay());
}

int64_t TimeOf(const QDate& d, int hour, int minute, int second) {
  return CTime(d.year(), d.month(), d.day(), hour, minute, second).GetTime();
}

void FillCombo(QComboBox* combo, const CStringArray& list, int sel, const CString& text) {
  combo->clear();
  for (INT_PTR i = 0; i < list.GetSize(); ++i) combo->addItem(Q(list[i]));
  combo->setCurrentIndex(sel);
  combo->setEditText(Q(text));
}

// Takes Enter and Return pressed in the edits it watches.
class EnterFilter : public QObject {
 public:
  EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    m_action();
    return true;
  }

 private:
  std::function<void()> m_action;
};

}  // namespace

struct CRoShellSearchTab::Window {
  QPointer<QWidget> page;
  QComboBox* name = nullptr;
  QCheckBox* placeOn = nullptr;
  QComboBox* place = nullptr;
  QCheckBox* dateOn = nullptr;
  QDateEdit* first = nullptr;
  QDateEdit* last = nullptr;
  QCheckBox* condOn = nullptr;
  QTreeWidget* conditions = nullptr;
  QPushButton* condAdd = nullptr;
  QTreeWidget* places = nullptr;
  QPushButton* placeAdd = nullptr;
  QPushButton* run = nullptr;
  bool showing = false;
};

CRoShellSearchTab::CRoShellSearchTab() = default;

CRoShellSearchTab::~CRoShellSearchTab() {
  // The page window goes first: its handlers reach the members.
  if (m_pWindow && !m_pWindow->page.isNull()) {
    m_pWindow->showing = true;
    delete m_pWindow->page.data();
  }
  m_pWindow.reset();
  m_pSheet.reset();
  for (CRoShellFileSearchPageBase* p : m_arrPages) delete p;
  m_arrPages.clear();
}

QWidget* CRoShellSearchTab::GetWidget() const { return m_pWindow ? m_pWindow->page.data() : nullptr; }

QWidget* CRoShellSearchTab::Create(QWidget* parent) {
  if (m_pWindow) return m_pWindow->page.data();
  m_pWindow = std::make_unique<Window>();
  Window& w = *m_pWindow;
  w.page = new QWidget(parent);
  w.page->setObjectName("IDD_SHELL_SEARCH_TAB");
  w.page->setVisible(false);
  auto* layout = new QVBoxLayout(w.page);
  layout->setContentsMargins(4, 4, 8, 4);

  auto* nameLabel = new QLabel(Text(IDC_SEARCH_NAME));
  layout->addWidget(nameLabel);
  w.name = new QComboBox;
  nameLabel->setBuddy(w.name);  // the label's mnemonic is shown as such and reaches the field
  w.name->setObjectName(Id(IDC_SEARCH_NAME));
  w.name->setEditable(true);
  w.name->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(w.name);

  w.placeOn = new QCheckBox(Text(IDC_SEARCH_PLACE_ON));
  w.placeOn->setObjectName(Id(IDC_SEARCH_PLACE_ON));
  layout->addWidget(w.placeOn);
  w.place = new QComboBox;
  w.place->setObjectName(Id(IDC_SEARCH_PLACE));
  w.place->setEditable(true);
  w.place->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(w.place);

  w.dateOn = new QCheckBox(Text(IDC_SEARCH_DATE_ON));
  w.dateOn->setObjectName(Id(IDC_SEARCH_DATE_ON));
  layout->addWidget(w.dateOn);
  auto* dates = new QHBoxLayout;
  w.first = new QDateEdit;
  w.first->setObjectName(Id(IDC_SEARCH_FIRST));
  w.last = new QDateEdit;
  w.last->setObjectName(Id(IDC_SEARCH_LAST));
  // Dates read the Japanese way whatever the system's language.
  for (QDateEdit* date : {w.first, w.last}) {
    date->setCalendarPopup(true);
    date->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  }
  dates->addWidget(w.first);
  dates->addWidget(w.last);
  layout->addLayout(dates);

  auto* condRow = new QHBoxLayout;
  w.condOn = new QCheckBox(Text(IDC_SEARCH_COND_ON));
  w.condOn->setObjectName(Id(IDC_SEARCH_COND_ON));
  w.condAdd = new QPushButton(Text(IDC_SEARCH_COND_ADD));
  w.condAdd->setObjectName(Id(IDC_SEARCH_COND_ADD));
  condRow->addWidget(w.condOn, 1);
  condRow->addWidget(w.condAdd);
  layout->addLayout(condRow);
  w.conditions = new QTreeWidget;
  w.conditions->setObjectName(Id(IDC_SEARCH_CONDITIONS));
  w.conditions->setRootIsDecorated(false);
  w.conditions->setColumnCount(1);
  w.conditions->setHeaderLabels({Text(IDS_CONDITION_NAME)});
  w.conditions->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.conditions->setSelectionMode(QAbstractItemView::SingleSelection);
  w.conditions->setContextMenuPolicy(Qt::CustomContextMenu);
  w.conditions->header()->setStretchLastSection(true);
  layout->addWidget(w.conditions, 1);

  auto* placesRow = new QHBoxLayout;
  auto* placesLabel = new QLabel(Text(IDC_SEARCH_PLACES));
  placesRow->addWidget(placesLabel, 1);
  w.placeAdd = new QPushButton(Text(IDC_SEARCH_PLACE_ADD));
  w.placeAdd->setObjectName(Id(IDC_SEARCH_PLACE_ADD));
  placesRow->addWidget(w.placeAdd);
  layout->addLayout(placesRow);
  w.places = new QTreeWidget;
  w.places->setObjectName(Id(IDC_SEARCH_PLACES));
  w.places->setRootIsDecorated(false);
  w.places->setColumnCount(2);
  w.places->setHeaderLabels({Text(IDS_PLACE_NAME), Text(IDS_PLACE_PATH)});
  w.places->header()->setSectionResizeMode(QHeaderView::Stretch);
  placesLabel->setBuddy(w.places);
  layout->addWidget(w.places, 1);

  auto* runRow = new QHBoxLayout;
  runRow->addStretch(1);
  w.run = new QPushButton(Text(IDC_SEARCH_RUN));
  w.run->setObjectName(Id(IDC_SEARCH_RUN));
  w.run->setDefault(true);
  runRow->addWidget(w.run);
  layout->addLayout(runRow);

  // Every change goes straight back into the members.
  QObject::connect(w.name, &QComboBox::editTextChanged, w.page, [this](const QString& t) {
    if (m_pWindow->showing) return;
    m_strName = FromQ(t);
    m_nNameSel = m_pWindow->name->currentIndex();
  });
  QObject::connect(w.place, &QComboBox::editTextChanged, w.page, [this](const QString& t) {
    if (m_pWindow->showing) return;
    m_strPlace = FromQ(t);
    m_nPlaceSel = m_pWindow->place->currentIndex();
  });
  auto toggled = [this](int* member) {
    return [this, member](bool on) {
      if (m_pWindow->showing) return;
      *member = on ? 1 : 0;
      ShowData();
    };
  };
  QObject::connect(w.placeOn, &QCheckBox::toggled, w.page, toggled(&m_bPlace));
  QObject::connect(w.dateOn, &QCheckBox::toggled, w.page, toggled(&m_bDate));
  QObject::connect(w.condOn, &QCheckBox::toggled, w.page, toggled(&m_bCondition));
  QObject::connect(w.first, &QDateEdit::dateChanged, w.page, [this](const QDate& d) {
    if (!m_pWindow->showing) m_tFirst = TimeOf(d, 0, 0, 0);
  });
  QObject::connect(w.last, &QDateEdit::dateChanged, w.page, [this](const QDate& d) {
    if (!m_pWindow->showing) m_tLast = TimeOf(d, 23, 59, 59);
  });
  QObject::connect(w.conditions, &QTreeWidget::itemSelectionChanged, w.page, [this] {
    if (m_pWindow->showing) return;
    const QList<QTreeWidgetItem*> sel = m_pWindow->conditions->selectedItems();
    SelectCondition(sel.isEmpty() ? -1 : m_pWindow->conditions->indexOfTopLevelItem(sel.first()));
  });
  QObject::connect(w.conditions, &QTreeWidget::itemDoubleClicked, w.page, [this](QTreeWidgetItem* item, int) {
    OnConditionEdit(m_pWindow->conditions->indexOfTopLevelItem(item));
  });
  QObject::connect(w.conditions, &QWidget::customContextMenuRequested, w.page, [this](const QPoint& pt) {
    QTreeWidget* list = m_pWindow->conditions;
    const int row = list->indexOfTopLevelItem(list->itemAt(pt));
    QMenu menu(Text(IDS_CONDITION_MENU), list);
    QAction* add = menu.addAction(Text(IDS_MENU_NEW));
    QAction* edit = menu.addAction(Text(IDS_MENU_EDIT));
    QAction* del = menu.addAction(Text(IDS_MENU_DELETE));
    QAction* rename = menu.addAction(Text(IDS_MENU_RENAME));
    add->setEnabled(!m_arrPages.empty());
    for (QAction* a : {edit, del, rename}) a->setEnabled(row >= 0);
    QAction* chosen = menu.exec(list->viewport()->mapToGlobal(pt));
    if (chosen == add) OnConditionNew();
    if (chosen == edit) OnConditionEdit(row);
    if (chosen == del) OnConditionDelete(row);
    if (chosen == rename) OnConditionRename(row);
  });
  QObject::connect(w.places, &QTreeWidget::itemChanged, w.page, [this](QTreeWidgetItem* item, int column) {
    if (m_pWindow->showing || column != 0) return;
    const int row = m_pWindow->places->indexOfTopLevelItem(item);
    if (row >= 0 && size_t(row) < m_arrPlaceChecked.size())
      m_arrPlaceChecked[size_t(row)] = item->checkState(0) == Qt::Checked ? 1 : 0;
  });
  QObject::connect(w.condAdd, &QPushButton::clicked, w.page, [this] { OnConditionNew(); });
  QObject::connect(w.placeAdd, &QPushButton::clicked, w.page, [this] { OnAddPlace(); });
  QObject::connect(w.run, &QPushButton::clicked, w.page, [this] { OnRun(); });
  // Enter in a combo's edit runs the search instead of the default action.
  auto* enter = new EnterFilter(w.page, [this] { OnRun(); });
  for (QComboBox* combo : {w.name, w.place}) combo->lineEdit()->installEventFilter(enter);
  ShowData();
  return w.page;
}

void CRoShellSearchTab::ShowData() {
  if (!m_pWindow || m_pWindow->page.isNull() || m_pWindow->showing) return;
  Window& w = *m_pWindow;
  w.showing = true;
  FillCombo(w.name, m_arrNameCombo, m_nNameSel, m_strName);
  FillCombo(w.place, m_arrPlaceCombo, m_nPlaceSel, m_strPlace);
  w.placeOn->setChecked(m_bPlace != 0);
  w.dateOn->setChecked(m_bDate != 0);
  w.condOn->setChecked(m_bCondition != 0);
  if (m_tFirst > 0) w.first->setDate(DateOf(m_tFirst));
  if (m_tLast > 0) w.last->setDate(DateOf(m_tLast));
  w.place->setEnabled(m_bPlace != 0);
  w.first->setEnabled(m_bDate != 0);
  w.last->setEnabled(m_bDate != 0);
  w.condOn->setEnabled(!m_arrPages.empty());
  w.condAdd->setEnabled(!m_arrPages.empty());
  w.conditions->setEnabled(m_bCondition != 0);

  w.conditions->clear();
  for (INT_PTR i = 0; i < m_arrConditions.GetSize(); ++i)
    w.conditions->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(m_arrConditions[i])}));
  if (QTreeWidgetItem* item = w.conditions->topLevelItem(m_nSelected)) {
    item->setSelected(true);
    w.conditions->scrollToItem(item);
  }

  w.places->clear();
  for (int i = 0; i < m_places.GetCount(); ++i) {
    CString name, path;
    m_places.GetFolder(i, &name, &path);
    auto* item = new QTreeWidgetItem(QStringList{Q(name), Q(path)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool checked = size_t(i) < m_arrPlaceChecked.size() && m_arrPlaceChecked[size_t(i)] != 0;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    w.places->addTopLevelItem(item);
  }
  w.showing = false;
}

void CRoShellSearchTab::FocusName() {
  if (m_pWindow && !m_pWindow->page.isNull()) m_pWindow->name->setFocus(Qt::OtherFocusReason);
}
