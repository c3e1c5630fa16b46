// The window of the key customisation over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; command names are code page 932.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "DlgCustomize.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace DlgCustomize_detail {

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }

// The keys offered: function keys, letters, digits and the named keys.
std::vector<WORD> OfferedKeys() {
  std::vector<WORD> keys;
  for (WORD k = 0x70; k <= 0x7B; ++k) keys.push_back(k);
  for (WORD k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (WORD k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (WORD k : {WORD(VK_SPACE), WORD(VK_RETURN), WORD(VK_ESCAPE), WORD(VK_TAB), WORD(VK_BACK), WORD(0x21),
                 WORD(0x22), WORD(0x23), WORD(0x24), WORD(VK_LEFT), WORD(VK_UP), WORD(VK_RIGHT), WORD(VK_DOWN),
                 WORD(0x2D), WORD(VK_DELETE)})
    keys.push_back(k);
  return keys;
}

struct Controls {
  QTreeWidget* commands = nullptr;
  QListWidget* buttons = nullptr;
  QListWidget* keys = nullptr;
  QComboBox* key = nullptr;
  QCheckBox* ctrl = nullptr;
  QCheckBox* shift = nullptr;
  QCheckBox* alt = nullptr;
  QLabel* status = nullptr;
};

BYTE ChosenModifiers(const Controls& c) {
  return static_cast<BYTE>(FVIRTKEY | (c.ctrl->isChecked() ? FCONTROL : 0) | (c.shift->isChecked() ? FSHIFT : 0) |
                           (c.alt->isChecked() ? FALT : 0));
}

UINT SelectedCommand(const Controls& c) {
  QTreeWidgetItem* item = c.commands->currentItem();
  return item != nullptr ? item->data(0, Qt::UserRole).toUInt() : 0;
}

// The key column of every command and the selected command's key list.
void Refresh(const CCustomizeKeys& keys, Controls& c) {
  for (int i = 0; i < c.commands->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = c.commands->topLevelItem(i);
    QStringList names;
    for (const ACCEL& a : keys.KeysOf(item->data(0, Qt::UserRole).toUInt())) names << Q(CCustomizeKeys::KeyName(a.fVirt, a.key));
    item->setText(1, names.join(", "));
  }
  c.keys->clear();
  for (const ACCEL& a : keys.KeysOf(SelectedCommand(c))) {
    auto* item = new QListWidgetItem(Q(CCustomizeKeys::KeyName(a.fVirt, a.key)), c.keys);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<uint>(a.fVirt) << 16 | a.key));
  }
}

// The user tool bar's buttons by name; a separator as a line.
void ShowButtons(const CCustomizeToolBar& bar, Controls& c) {
  c.buttons->clear();
  CRoCommandManager* manager = roGetCommandManager();
  for (UINT id : bar.Buttons()) {
    CRoCommandRuntime* r = id != 0 ? manager->GetRuntime(static_cast<int>(id)) : nullptr;
    new QListWidgetItem(r != nullptr ? Q(r->GetMenuText()) : QString("----"), c.buttons);
  }
}

}  // namespace DlgCustomize_detail

using namespace DlgCustomize_detail;

int CDlgCustomize::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("IDD_CUSTOMIZE");
  dlg.setWindowTitle("カスタマイズ");
  Controls c;
  auto* layout = new QVBoxLayout(&dlg);
  auto* commandsLabel = new QLabel("コマンド(&C):");
  layout->addWidget(commandsLabel);
  c.commands = new QTreeWidget;
  commandsLabel->setBuddy(c.commands);
  c.commands->setObjectName("commands");
  c.commands->setRootIsDecorated(false);
  c.commands->setHeaderLabels({"コマンド", "キー"});
  for (const CCustomizeKeys::Command& cmd : CCustomizeKeys::Commands()) {
    auto* item = new QTreeWidgetItem(c.commands, {Q(cmd.name), QString()});
    item->setData(0, Qt::UserRole, cmd.id);
  }
  c.commands->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  layout->addWidget(c.commands, 1);

  auto* keysLabel = new QLabel("現在のキー(&U):");
  layout->addWidget(keysLabel);
  c.keys = new QListWidget;
  keysLabel->setBuddy(c.keys);
  c.keys->setObjectName("keys");
  c.keys->setMaximumHeight(80);
  layout->addWidget(c.keys);

  auto* row = new QHBoxLayout;
  auto* keyLabel = new QLabel("新しいキー(&N):");
  row->addWidget(keyLabel);
  c.ctrl = new QCheckBox("Ctrl");
  c.ctrl->setObjectName("ctrl");
  c.shift = new QCheckBox("Shift");
  c.shift->setObjectName("shift");
  c.alt = new QCheckBox("Alt");
  c.alt->setObjectName("alt");
  c.key = new QComboBox;
  c.key->setObjectName("key");
  keyLabel->setBuddy(c.key);
  for (WORD k : OfferedKeys()) c.key->addItem(Q(CCustomizeKeys::KeyName(FVIRTKEY, k)), static_cast<uint>(k));
  for (QWidget* w : {static_cast<QWidget*>(c.ctrl), static_cast<QWidget*>(c.shift), static_cast<QWidget*>(c.alt),
                     static_cast<QWidget*>(c.key)})
    row->addWidget(w);
  auto* assign = new QPushButton("割り当て(&A)");
  assign->setObjectName("assign");
  auto* remove = new QPushButton("削除(&R)");
  remove->setObjectName("remove");
  row->addWidget(assign);
  row->addWidget(remove);
  layout->addLayout(row);

  auto* buttonsLabel = new QLabel("ユーザー ツールバー(&T):");
  layout->addWidget(buttonsLabel);
  auto* barRow = new QHBoxLayout;
  c.buttons = new QListWidget;
  buttonsLabel->setBuddy(c.buttons);
  c.buttons->setObjectName("buttons");
  c.buttons->setMaximumHeight(100);
  barRow->addWidget(c.buttons, 1);
  auto* barButtons = new QVBoxLayout;
  auto* addButton = new QPushButton("追加(&D)");
  addButton->setObjectName("addButton");
  auto* addSeparator = new QPushButton("区切り(&E)");
  addSeparator->setObjectName("addSeparator");
  auto* removeButton = new QPushButton("外す(&X)");
  removeButton->setObjectName("removeButton");
  for (QPushButton* b : {addButton, addSeparator, removeButton}) barButtons->addWidget(b);
  barRow->addLayout(barButtons);
  layout->addLayout(barRow);

  auto* largeIcons = new QCheckBox("大きいアイコン(&L)");
  largeIcons->setObjectName("largeIcons");
  largeIcons->setChecked(m_bLargeIcons != 0);
  layout->addWidget(largeIcons);

  c.status = new QLabel;
  c.status->setObjectName("status");
  c.status->setWordWrap(true);
  layout->addWidget(c.status);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton(QString("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  layout->addWidget(buttons);

  QObject::connect(c.commands, &QTreeWidget::currentItemChanged, &dlg, [this, &c] { Refresh(m_keys, c); });
  QObject::connect(assign, &QPushButton::clicked, &dlg, [this, &c] {
    const UINT id = SelectedCommand(c);
    const WORD key = static_cast<WORD>(c.key->currentData().toUInt());
    const BYTE modifiers = ChosenModifiers(c);
    if (id == 0) {
      c.status->setText("キーを割り当てるコマンドを選んでください。");
      return;
    }
    const UINT before = m_keys.CommandOf(modifiers, key);
    m_keys.Assign(id, modifiers, key);
    c.status->setText(before != 0 && before != id
                          ? QString("%1 は別のコマンドから外して割り当てました。").arg(Q(CCustomizeKeys::KeyName(modifiers, key)))
                          : QString());
    Refresh(m_keys, c);
  });
  QObject::connect(remove, &QPushButton::clicked, &dlg, [this, &c] {
    QListWidgetItem* item = c.keys->currentItem();
    if (item == nullptr) return;
    const uint packed = item->data(Qt::UserRole).toUInt();
    m_keys.Remove(SelectedCommand(c), static_cast<BYTE>(packed >> 16), static_cast<WORD>(packed & 0xFFFF));
    Refresh(m_keys, c);
  });
  QObject::connect(addButton, &QPushButton::clicked, &dlg, [this, &c] {
    if (const UINT id = SelectedCommand(c)) m_toolBar.Buttons().push_back(id);
    ShowButtons(m_toolBar, c);
  });
  QObject::connect(addSeparator, &QPushButton::clicked, &dlg, [this, &c] {
    m_toolBar.Buttons().push_back(0);
    ShowButtons(m_toolBar, c);
  });
  QObject::connect(removeButton, &QPushButton::clicked, &dlg, [this, &c] {
    const int row = c.buttons->currentRow();
    if (row < 0 || row >= static_cast<int>(m_toolBar.Buttons().size())) return;
    m_toolBar.Buttons().erase(m_toolBar.Buttons().begin() + row);
    ShowButtons(m_toolBar, c);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [this, &c, &dlg, largeIcons] {
    CString error;
    if (!m_keys.Save(m_strKeyFile, &error) || !m_toolBar.Save(m_strMenuFile, &error)) {
      c.status->setText(Q(error));
      return;
    }
    m_bLargeIcons = largeIcons->isChecked() ? 1 : 0;
    if (m_hSaved != nullptr) DestroyAcceleratorTable(m_hSaved);
    m_hSaved = m_keys.Build();
    dlg.accept();
  });
  if (c.commands->topLevelItemCount() > 0) c.commands->setCurrentItem(c.commands->topLevelItem(0));
  Refresh(m_keys, c);
  ShowButtons(m_toolBar, c);
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
