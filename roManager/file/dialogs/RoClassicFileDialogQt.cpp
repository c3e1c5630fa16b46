// The window of the custom and explorer-style file dialogs: Qt's own file
// dialog (never the platform's) embedded in a resizable dialog with a size
// grip, the drawing-folder combo box, the read-only choice and the
// additional check boxes. Include Qt headers before platform ones.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QIcon>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "file/dialogs/RoClassicFileDialog.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoUserPath.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
// A path or file name: what code page 932 lacks travels escaped.
CString PathFromQ(const QString& s) { return CString(brask::ApiPath(s.toStdString()).c_str()); }

// The entries as Qt's name filters: the name without its own pattern list,
// then the patterns in parentheses, separated by blanks.
QStringList NameFiltersOf(const std::vector<std::pair<CString, CString>>& entries) {
  QStringList out;
  for (const auto& [name, pattern] : entries) {
    QString shown = Q(name);
    QString patterns = Q(pattern);
    const QString own = "(" + patterns + ")";
    if (shown.endsWith(own)) shown.chop(own.size());
    patterns.replace(';', ' ');
    out << shown.trimmed() + " (" + patterns + ")";
  }
  return out;
}

class ClassicWindow;

// Qt's file dialog whose OK first asks the dialog logic.
class EmbeddedFileDialog : public QFileDialog {
 public:
  // Made in its first folder, so that no other folder is listed before it.
  EmbeddedFileDialog(QWidget* parent, ClassicWindow* window, const QString& folder)
      : QFileDialog(parent, QString(), folder), window_(window) {}
  void accept() override;

 private:
  ClassicWindow* window_;
};

class ClassicWindow : public QDialog, public CRoFileDialogWindow {
 public:
  explicit ClassicWindow(CRoClassicFileDialog& owner) : QDialog(QApplication::activeWindow()), owner_(owner) {
    setObjectName(owner.GetClassName());
    // A handle of its own, so that the dialog's message boxes are owned by it.
    if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) hwnd_ = qt->Attach(this);
    if (!owner.m_strTitle.IsEmpty()) setWindowTitle(Q(owner.m_strTitle));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    files_ = new EmbeddedFileDialog(this, this, StartFolder(owner));
    files_->setObjectName("fileDialog");
    brask::ui::UseTypesByExtension(files_);
    files_->setWindowFlags(Qt::Widget);
    files_->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog logic asks before a file is replaced.
    files_->setOption(QFileDialog::DontConfirmOverwrite);
    files_->setSizeGripEnabled(false);
    const bool open = owner.m_bOpenFileDialog != 0;
    files_->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
      files_->setFileMode((owner.m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                     : QFileDialog::ExistingFile);
    else
      files_->setFileMode(QFileDialog::AnyFile);
    QString suffix = Q(owner.m_strDefExt);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    files_->setDefaultSuffix(suffix);
    filters_ = NameFiltersOf(owner.GetTypes().GetEntries());
    if (!filters_.isEmpty()) {
      files_->setNameFilters(filters_);
      const int index = owner.GetFilterIndex();
      if (index >= 1 && index <= filters_.size()) {
        files_->selectNameFilter(filters_[index - 1]);
        if (QComboBox* types = TypeCombo()) types->setCurrentIndex(index - 1);
      }
    }
    if (!owner.m_strInitialDir.IsEmpty() && QFileInfo(Q(owner.m_strInitialDir)).isDir())
      files_->setDirectory(Q(owner.m_strInitialDir));
    if (!owner.m_strFileName.IsEmpty()) {
      const CString name = owner.m_strFileName;
      const int slash = name.ReverseFind('/');
      if (slash >= 0 && QFileInfo(Q(name.Left(slash + 1))).isDir()) files_->setDirectory(Q(name.Left(slash + 1)));
      SetFileNameText(name.Mid(slash + 1));
    }
    layout->addWidget(files_, 1);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("図面フォルダ(&F):"), this);
    folders_ = new QComboBox(this);
    folders_->setObjectName("folders");
    folders_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    folders_->setMinimumContentsLength(30);
    label->setBuddy(folders_);
    row->addWidget(label);
    row->addWidget(folders_, 1);
    layout->addLayout(row);
    if (auto* custom = dynamic_cast<CRoFileDialog*>(&owner)) AddPreviewPane(layout, custom);
    for (int i = 0; i < 2; ++i) {
      boxes_[i] = new QCheckBox(this);
      boxes_[i]->setObjectName(QString("checkBox%1").arg(i));
      boxes_[i]->setVisible(false);
      if (owner.HasCheckBoxes()) layout->addWidget(boxes_[i]);
    }
    readOnly_ = new QCheckBox(QString::fromUtf8("読み取り専用で開く(&R)"), this);
    readOnly_->setObjectName("readOnly");
    readOnly_->setChecked((owner.m_dwFlags & OFN_READONLY) != 0);
    if (open && !(owner.m_dwFlags & OFN_HIDEREADONLY))
      layout->addWidget(readOnly_);
    else
      readOnly_->setVisible(false);
    if (dynamic_cast<CRoFileDialog*>(&owner) != nullptr) setAcceptDrops(true);
    // F1 anywhere in the dialog asks for its help.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { owner_.OnHelp(); });

    connect(files_, &QFileDialog::finished, this, [this](int result) {
      if (result != QDialog::Accepted) reject();
    });
    connect(files_, &QFileDialog::directoryEntered, this, [this](const QString&) { FolderMaybeChanged(); });
    // Queued: the file-name box takes the new selection first.
    connect(files_, &QFileDialog::currentChanged, this, [this](const QString&) { owner_.OnFileNameChange(); },
            Qt::QueuedConnection);
    connect(files_, &QFileDialog::filterSelected, this, [this](const QString&) { owner_.OnTypeChange(); });
    connect(folders_, &QComboBox::activated, this, [this](int index) { owner_.OnFolderItemChosen(index); });
    if (QLineEdit* edit = NameEdit())
      connect(edit, &QLineEdit::textEdited, this, [this](const QString&) { owner_.OnFileNameChange(); });
    lastFolder_ = files_->directory().absolutePath();
  }

  // The folder shown first: the file name's when it names an existing one, else the initial folder's.
  static QString StartFolder(const CRoClassicFileDialog& owner) {
    const CString name = owner.m_strFileName;
    const int slash = name.ReverseFind('/');
    if (slash >= 0 && QFileInfo(Q(name.Left(slash + 1))).isDir()) return Q(name.Left(slash + 1));
    if (!owner.m_strInitialDir.IsEmpty() && QFileInfo(Q(owner.m_strInitialDir)).isDir()) return Q(owner.m_strInitialDir);
    return QString();
  }

  // The dialog's frame may not become smaller than it starts.
  void FixMinimumSize() {
    adjustSize();
    setMinimumSize(size());
  }

  QLineEdit* NameEdit() const { return files_->findChild<QLineEdit*>("fileNameEdit"); }

  void ForgetFolder() { brask::ui::ForgetFileDialogFolder(files_); }

  void FolderMaybeChanged() {
    const QString now = files_->directory().absolutePath();
    if (now == lastFolder_) return;
    lastFolder_ = now;
    owner_.OnFolderChange();
  }

  // OK in the file dialog: the chosen paths go to the logic, which may keep
  // the dialog open or rewrite them.
  // The names typed in the file-name box (several in quotes) as paths in
  // the folder shown; the list's selection only when nothing is typed, so a
  // name the list does not show (yet) is still taken.
  QStringList Chosen() const {
    QLineEdit* edit = NameEdit();
    const QString text = edit != nullptr ? edit->text().trimmed() : QString();
    if (text.isEmpty()) return files_->selectedFiles();
    QStringList names;
    if (text.contains('"')) {
      const QStringList parts = text.split('"');
      for (int i = 1; i < parts.size(); i += 2)
        if (!parts[i].isEmpty()) names << parts[i];
    } else {
      names << text;
    }
    const QDir dir = files_->directory();
    QStringList out;
    for (QString name : names) {
      if (!files_->defaultSuffix().isEmpty() && !owner_.m_bOpenFileDialog && QFileInfo(name).suffix().isEmpty() &&
          !name.endsWith('.'))
        name += '.' + files_->defaultSuffix();
      out << QDir::cleanPath(dir.absoluteFilePath(name));
    }
    return out;
  }

  void Confirm() {
    QStringList chosen = Chosen();
    if (chosen.isEmpty()) return;
    if (chosen.size() == 1 && QFileInfo(chosen[0]).isDir()) {
      SetFolder(PathFromQ(chosen[0]));
      SetFileNameText("");
      return;
    }
    if (owner_.m_bOpenFileDialog)
      for (const QString& f : chosen)
        if (!QFileInfo::exists(f)) return;
    std::vector<CString> paths;
    for (const QString& f : chosen) {
      std::string api;
      if (!roUserApiPath(f.toStdString(), &api, nullptr)) return;
      paths.push_back(CString(api.c_str()));
    }
    if (owner_.OnFileNameOK(paths)) return;
    owner_.SetResult(paths, readOnly_->isVisible() && readOnly_->isChecked() ? 1 : 0);
    accept();
  }

  CString GetFileNameText() const override {
    QLineEdit* edit = NameEdit();
    return edit != nullptr ? PathFromQ(edit->text()) : CString();
  }
  void SetFileNameText(const char* text) override {
    if (QLineEdit* edit = NameEdit()) edit->setText(brask::ui::QtString(text));
  }
  void SetFileNameLimit(int length) override {
    if (QLineEdit* edit = NameEdit()) edit->setMaxLength(length);
  }
  CString GetFolderPath() const override {
    QString dir = files_->directory().absolutePath();
    if (!dir.endsWith('/')) dir += '/';
    return PathFromQ(dir);
  }
  // A move the logic asks for is reported even when the folder stays.
  void SetFolder(const char* folder) override {
    files_->setDirectory(brask::ui::QtString(folder));
    lastFolder_ = files_->directory().absolutePath();
    owner_.OnFolderChange();
  }
  // By the entry's place in the list: two entries may be shown alike.
  int GetFilterIndex() const override {
    QComboBox* types = TypeCombo();
    int at = types != nullptr && types->count() == filters_.size() ? types->currentIndex()
                                                                     : filters_.indexOf(files_->selectedNameFilter());
    return at >= 0 ? at + 1 : 1;
  }
  QComboBox* TypeCombo() const { return files_->findChild<QComboBox*>("fileTypeCombo"); }
  void SetFolderItems(const std::vector<CString>& items) override {
    folders_->clear();
    for (const CString& item : items) folders_->addItem(Q(item));
  }
  void SetFolderItem(int index, const char* text) override {
    if (index >= 0 && index < folders_->count())
      folders_->setItemText(index, brask::ui::QtString(text));
    else if (index == folders_->count())
      folders_->addItem(brask::ui::QtString(text));
  }
  void SelectFolderItem(int index) override { folders_->setCurrentIndex(index); }
  int GetFolderSelection() const override { return folders_->currentIndex(); }
  void EnableFolderCombo(bool enable) override { folders_->setEnabled(enable); }
  void SetCheckBox(int index, const char* text, int value) override {
    if (index < 0 || index > 1) return;
    const bool shown = owner_.HasCheckBoxes() && text != nullptr && *text != '\0';
    boxes_[index]->setText(shown ? brask::ui::QtString(text) : QString());
    boxes_[index]->setChecked(value == 1);
    boxes_[index]->setVisible(shown);
  }
  int GetCheckBox(int index) const override {
    return index >= 0 && index <= 1 && boxes_[index]->isChecked() ? 1 : 0;
  }
  int GetReadOnly() const override { return readOnly_->isChecked() ? 1 : 0; }
  CRect GetFrameRect() const override {
    const QRect r = geometry();
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  }
  void SetFrameSize(int cx, int cy) override { resize(cx, cy); }
  void CenterFrame() override {
    QRect area;
    if (parentWidget() != nullptr)
      area = parentWidget()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
      area = screen->availableGeometry();
    if (area.isValid()) move(area.center() - rect().center());
  }
  HWND GetSafeHwnd() const override { return hwnd_; }
  void PressOk() override { Confirm(); }

  int HasPreviewPane() const override { return group_ != nullptr ? 1 : 0; }
  void ShowPreviewPane(bool show) override {
    if (group_ == nullptr) return;
    picture_->setEnabled(show);
    summary_->setEnabled(show);
    group_->setVisible(show);
  }
  int GetPreviewAreaHeight() const override { return group_ != nullptr ? group_->sizeHint().height() : 0; }
  CRect GetPreviewPictureRect() const override {
    if (picture_ == nullptr) return CRect(0, 0, 0, 0);
    return CRect(0, 0, picture_->minimumWidth(), picture_->minimumHeight());
  }
  void SetPreviewPicture(HBITMAP bitmap) override {
    if (picture_ == nullptr) return;
    int bits = 0;
    const QImage image = roShellBitmapImage(bitmap, &bits);
    if (image.isNull())
      picture_->clear();
    else
      picture_->setPixmap(QPixmap::fromImage(image));
    picture_->repaint();
  }
  void SetPreviewText(const char* text) override {
    if (summary_ != nullptr) summary_->setPlainText(brask::ui::QtString(text != nullptr ? text : ""));
  }
  CString GetPreviewText() const override {
    return summary_ != nullptr ? FromQ(summary_->toPlainText()) : CString();
  }
  void SetPreviewSwitch(bool shown, HBITMAP image) override {
    if (switch_ == nullptr) return;
    switch_->setChecked(shown);
    int bits = 0;
    const QImage icon = roShellBitmapImage(image, &bits);
    switch_->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
  }
  void ResizeFrameBy(int dy) override {
    setMinimumHeight(std::max(0, minimumHeight() + dy));
    resize(width(), std::max(minimumHeight(), height() + dy));
  }
  QObject* GetReceiver() override { return this; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText()) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }

  void dropEvent(QDropEvent* event) override {
    auto* dialog = dynamic_cast<CRoFileDialog*>(&owner_);
    if (dialog == nullptr) return;
    const QMimeData* data = event->mimeData();
    if (data->hasUrls()) {
      CStringArray files;
      for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
          files.Add(PathFromQ(url.toLocalFile()));
        else
          dialog->OnDrop(FromQ(url.toString()));
      }
      if (files.GetSize() > 0) {
        // Files dropped from another window bring the dialog to the front.
        activateWindow();
        dialog->OnDropFiles(files);
      }
    } else if (data->hasText()) {
      dialog->OnDrop(FromQ(data->text()));
    }
    event->acceptProposedAction();
  }

 private:
  CRoClassicFileDialog& owner_;
  HWND hwnd_ = nullptr;
  EmbeddedFileDialog* files_;
  QComboBox* folders_;
  QCheckBox* boxes_[2];
  QCheckBox* readOnly_;
  QStringList filters_;
  QString lastFolder_;
  QGroupBox* group_ = nullptr;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  QPushButton* switch_ = nullptr;

  // The switch and the list preview's button, and below them the picture
  // and the summary of the selected file in their group box.
  void AddPreviewPane(QVBoxLayout* layout, CRoFileDialog* dialog) {
    auto* buttons = new QHBoxLayout;
    switch_ = new QPushButton(this);
    switch_->setObjectName("7003");
    switch_->setCheckable(true);
    switch_->setToolTip(QString::fromUtf8("プレビュー表示"));
    auto* list = new QPushButton(QString::fromUtf8("一覧表示..."), this);
    list->setObjectName("1063");
    buttons->addWidget(switch_);
    buttons->addStretch(1);
    buttons->addWidget(list);
    layout->addLayout(buttons);
    group_ = new QGroupBox(this);
    group_->setObjectName("17301");
    auto* pane = new QHBoxLayout(group_);
    picture_ = new QLabel(group_);
    picture_->setObjectName("1007");
    picture_->setFixedSize(198, 189);
    summary_ = new QPlainTextEdit(group_);
    summary_->setObjectName("1061");
    summary_->setReadOnly(true);
    summary_->setMinimumSize(198, 189);
    pane->addWidget(picture_);
    pane->addWidget(summary_, 1);
    layout->addWidget(group_);
    // The switch's checked state follows the pane, never the click.
    connect(switch_, &QPushButton::clicked, this, [this, dialog](bool) {
      dialog->OnBtnImgctrl();
      switch_->setChecked(CRoFileDialog::GetPreviewState() != 0);
    });
    connect(list, &QPushButton::clicked, this, [dialog] { dialog->OnBtnPreview(); });
  }
};

void EmbeddedFileDialog::accept() { window_->Confirm(); }

}  // namespace

int roRunClassicFileDialog(CRoClassicFileDialog& dlg) {
  if (QApplication::instance() == nullptr) return 2;
  int result = 2;
  HWND hwnd = nullptr;
  {
    ClassicWindow window(dlg);
    hwnd = window.GetSafeHwnd();
    dlg.AttachWindow(&window);
    window.FixMinimumSize();
    dlg.OnInitDone();
    result = window.exec() == QDialog::Accepted ? 1 : 2;
    dlg.OnDestroy();
    window.ForgetFolder();
    dlg.AttachWindow(nullptr);
  }
  // The window is gone; its handle and surface go with it.
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()); qt != nullptr && hwnd != nullptr)
    qt->DestroyPopupWindow(hwnd);
  return result;
}
