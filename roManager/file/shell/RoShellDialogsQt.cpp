// The shell browser's dialogs over Qt Widgets. Include Qt headers before platform ones.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "command/RoManagerModule.h"
#include "file/dialogs/RoUserPath.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellPageWindow.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

// The sheet's help command.
constexpr UINT ID_HELP_COMMAND = 9;

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }

CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

// The window a dialog belongs to: the modal dialog that runs (the browser),
// else the active window; never a popup menu that is closing.
QWidget* DialogParent() {
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  while (parent != nullptr && (parent->windowType() == Qt::Popup || !parent->isVisible()))
    parent = parent->parentWidget() != nullptr ? parent->parentWidget()->window() : nullptr;
  return parent;
}

QDialogButtonBox* OkCancel(QDialog* dlg) {
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton(Text(10049), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  return buttons;
}

QLineEdit* NumberEdit(const char* name, int32_t value) {
  auto* edit = new QLineEdit(QString::number(value));
  edit->setObjectName(name);
  edit->setValidator(new QIntValidator(edit));
  return edit;
}

QCheckBox* Check(const char* name, UINT text, int value) {
  auto* box = new QCheckBox(Text(text));
  box->setObjectName(name);
  box->setChecked(value != 0);
  return box;
}

// A group box of two number fields (width and height).
QGroupBox* SizeGroup(UINT title, QLineEdit* cx, QLineEdit* cy) {
  auto* group = new QGroupBox(Text(title));
  auto* row = new QHBoxLayout(group);
  row->addWidget(cx);
  row->addWidget(new QLabel("x"));
  row->addWidget(cy);
  return group;
}

}  // namespace

int CDlgShellBrowseSetting::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(DialogParent());
  dlg.setObjectName("IDD_SHELLBROWSER_SETTING");
  dlg.setWindowTitle(Text(13080));
  auto* layout = new QVBoxLayout(&dlg);
  QCheckBox* hidden = Check("13081", 13081, m_bSearchHidden);
  QCheckBox* shell = Check("13086", 13086, m_bShellImage);
  layout->addWidget(hidden);
  layout->addWidget(shell);
  QLineEdit* previewCx = NumberEdit("13082", m_nPreviewCx);
  QLineEdit* previewCy = NumberEdit("13083", m_nPreviewCy);
  QLineEdit* listCx = NumberEdit("13084", m_nListCx);
  QLineEdit* listCy = NumberEdit("13085", m_nListCy);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(SizeGroup(13087, previewCx, previewCy));
  sizes->addWidget(SizeGroup(13088, listCx, listCy));
  layout->addLayout(sizes);
  auto* tips = new QHBoxLayout;
  tips->addWidget(new QLabel(Text(13089)));
  auto* tipGroup = new QButtonGroup(&dlg);
  for (int mode = 0; mode < 3; ++mode) {
    auto* radio = new QRadioButton(Text(13090 + UINT(mode)));
    radio->setObjectName(QString::number(13090 + mode));
    radio->setChecked(m_nToolTip == mode);
    tipGroup->addButton(radio, mode);
    tips->addWidget(radio);
  }
  layout->addLayout(tips);
  QCheckBox* noPlugin = Check("17012", 17012, m_bNoColumnPlugin);
  layout->addWidget(noPlugin);
  layout->addWidget(new QLabel(Text(13093)));
  QDialogButtonBox* buttons = OkCancel(&dlg);
  layout->addWidget(buttons);
  // The class library's integer check: a field that is no number keeps the dialog open.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    for (QLineEdit* e : {previewCx, previewCy, listCx, listCy}) {
      bool ok = false;
      e->text().toInt(&ok);
      if (!ok) {
        e->setFocus();
        e->selectAll();
        return;
      }
    }
    dlg.accept();
  });
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  m_bSearchHidden = hidden->isChecked() ? 1 : 0;
  m_bShellImage = shell->isChecked() ? 1 : 0;
  m_nPreviewCx = previewCx->text().toInt();
  m_nPreviewCy = previewCy->text().toInt();
  m_nListCx = listCx->text().toInt();
  m_nListCy = listCy->text().toInt();
  m_nToolTip = std::max(0, tipGroup->checkedId());
  m_bNoColumnPlugin = noPlugin->isChecked() ? 1 : 0;
  return IDOK;
}

int CDlgShellFileRename::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(DialogParent());
  dlg.setObjectName("IDD_SHELL_FILERENAME");
  const bool folder = m_nMode == MODE_NEW_FOLDER;
  dlg.setWindowTitle(Text(folder ? 10045 : 10040));
  auto* grid = new QGridLayout(&dlg);
  grid->addWidget(new QLabel(Text(folder ? 10046 : 10041)), 0, 0);
  auto* oldName = new QLineEdit(Q(m_strOldName));
  oldName->setObjectName("10043");
  oldName->setReadOnly(true);
  grid->addWidget(oldName, 0, 1);
  grid->addWidget(new QLabel(Text(folder ? 10047 : 10042)), 1, 0);
  auto* newName = new QLineEdit(Q(m_strNewName));
  newName->setObjectName("10044");
  newName->setMinimumWidth(QFontMetrics(newName->font()).horizontalAdvance(QString(40, 'x')));
  newName->selectAll();
  newName->setFocus();
  grid->addWidget(newName, 1, 1);
  QDialogButtonBox* buttons = OkCancel(&dlg);
  grid->addWidget(buttons, 2, 0, 1, 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    // A name that would not lead back to its file is refused; the dialog stays open.
    std::string api;
    if (!roUserApiPath(newName->text().toStdString(), &api, nullptr)) {
      newName->setFocus();
      return;
    }
    CDlgShellFileRename probe;
    probe.m_nMode = m_nMode;
    probe.m_strOldName = m_strOldName;
    probe.m_strNewName = api.c_str();
    if (probe.CheckOK(nullptr)) dlg.accept();
  });
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  m_strNewName = brask::ApiPath(newName->text().toStdString()).c_str();
  return IDOK;
}

int CDlgFileSearchSheet::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(DialogParent());
  dlg.setObjectName("CDlgFileSearchSheet");
  dlg.setWindowTitle(Q(m_strCaption));
  auto* layout = new QVBoxLayout(&dlg);
  // The name strip above the tabs: label 80 pixels wide, edit 300 pixels, in the OK button's font.
  auto* strip = new QHBoxLayout;
  auto* label = new QLabel(Text(11037));
  label->setObjectName("11035");
  label->setFixedWidth(80);
  auto* edit = new QLineEdit(Q(m_strName));
  edit->setObjectName("11036");
  edit->setFixedWidth(300);
  edit->setFixedHeight(QFontMetrics(edit->font()).height() + 6);
  strip->addWidget(label);
  strip->addWidget(edit);
  strip->addStretch(1);
  layout->addLayout(strip);
  m_strInitialName = m_strName;
  auto* tabs = new QTabWidget;
  tabs->setObjectName("tabs");
  for (CPropertyPage* p : m_pages) {
    CString title = p != nullptr && p->m_psp.pszTitle != nullptr ? CString(p->m_psp.pszTitle) : CString();
    QWidget* window = roShellCreatePageWindow(p, nullptr);
    tabs->addTab(window != nullptr ? window : new QWidget, Q(title));
  }
  layout->addWidget(tabs, 1);
  QDialogButtonBox* buttons = OkCancel(&dlg);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    OnCommand(IDOK, FromQ(edit->text()), tabs->currentIndex());
    dlg.accept();
  });
  // F1 asks the active search page for its help.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dlg);
  QObject::connect(help, &QShortcut::activated, &dlg,
                   [&] { OnCommand(ID_HELP_COMMAND, FromQ(edit->text()), tabs->currentIndex()); });
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
