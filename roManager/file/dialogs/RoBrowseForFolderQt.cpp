// The plain file dialog and the folder selection over Qt's own file dialog.
// Include Qt headers before platform ones.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>

#include "file/dialogs/RoBrowseForFolder.h"
#include "file/dialogs/RoUserPath.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }

// "name|*.a;*.b|..." as Qt's name filters, whose patterns stand in the
// name's last parenthesis, separated by blanks.
QStringList NameFilters(const CString& filter) {
  QStringList out;
  QStringList pieces = Q(filter).split('|');
  for (int i = 0; i + 1 < pieces.size(); i += 2) {
    if (pieces[i].isEmpty() && pieces[i + 1].isEmpty()) break;
    QString name = pieces[i];
    QString patterns = pieces[i + 1];
    const QString shown = "(" + patterns + ")";
    if (name.endsWith(shown)) name.chop(shown.size());
    name = name.trimmed();
    patterns.replace(';', ' ');
    out << name + " (" + patterns + ")";
  }
  return out;
}

}  // namespace

int CRoCommonFileDialog::DoModal() {
  if (QApplication::instance() == nullptr) return 2;
  QFileDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("CRoCommonFileDialog");
  const brask::ui::FileDialogFolderForgotten forgotten(&dlg);
  brask::ui::UseTypesByExtension(&dlg);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  brask::ui::UseJapaneseDates(&dlg);
  dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (m_bOpenFileDialog)
    dlg.setFileMode((m_dwFlags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  else
    dlg.setFileMode(QFileDialog::AnyFile);
  if (!(m_dwFlags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (!m_strTitle.IsEmpty()) dlg.setWindowTitle(Q(m_strTitle));
  // The extension alone, also where it is given as a pattern ("*.pdf").
  QString suffix = Q(m_strDefExt);
  if (suffix.startsWith('*')) suffix.remove(0, 1);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dlg.setDefaultSuffix(suffix);
  const QStringList filters = NameFilters(m_strFilter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (m_nFilterIndex >= 1 && m_nFilterIndex <= filters.size()) dlg.selectNameFilter(filters[m_nFilterIndex - 1]);
  }
  if (!m_strInitialDir.IsEmpty()) dlg.setDirectory(Q(m_strInitialDir));
  // The initial name is read up to its end.
  if (!m_strFileName.IsEmpty()) dlg.selectFile(Q(CString(m_strFileName.GetString())));
  QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [this](const QString&) {
    if (m_bFirstChange) OnFileNameChange();
  });
  // A name that code page 932 cannot hold is refused and asked for again.
  for (bool usable = false; !usable;) {
    if (dlg.exec() != QDialog::Accepted) return 2;
    m_paths.clear();
    usable = true;
    for (const QString& f : dlg.selectedFiles()) {
      std::string api;
      usable = usable && roUserApiPath(f.toStdString(), &api, nullptr);
      m_paths.push_back(CString(api.c_str()));
    }
  }
  const int at = filters.indexOf(dlg.selectedNameFilter());
  if (at >= 0) m_nFilterIndex = at + 1;
  return m_paths.empty() ? 2 : 1;
}

bool CBrowseForFolder::ShowDialog() {
  if (QApplication::instance() == nullptr) return false;
  QFileDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("CBrowseForFolder");
  const brask::ui::FileDialogFolderForgotten forgotten(&dlg);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  brask::ui::UseJapaneseDates(&dlg);
  dlg.setOption(QFileDialog::ShowDirsOnly);
  dlg.setFileMode(QFileDialog::Directory);
  // No button for a new folder: the dialog's model is read-only.
  if (m_bi.ulFlags & BIF_NONEWFOLDERBUTTON) dlg.setOption(QFileDialog::ReadOnly);
  if (m_bi.lpszTitle != nullptr) dlg.setWindowTitle(brask::ui::QtString(m_bi.lpszTitle));
  const QString root = m_strRoot.IsEmpty() ? QString("/") : Q(m_strRoot);
  dlg.setDirectory(root);
  // The status line under the dialog's controls: the path of the folder under the cursor.
  auto* status = new QLabel(&dlg);
  status->setObjectName("status");
  status->setTextFormat(Qt::PlainText);
  if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
    grid->addWidget(status, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
  m_bShown = true;
  OnInit();
  status->setText(Q(m_strStatus));
  if (!m_strStartFolder.IsEmpty()) dlg.setDirectory(Q(m_strStartFolder));
  QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [this, status](const QString& path) {
    OnSelChange(brask::ApiPath(path.toStdString()).c_str());
    status->setText(Q(m_strStatus));
  });
  const bool chosen = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
  m_bShown = false;
  m_strSelected.Empty();
  m_szDisplayName[0] = '\0';
  if (!chosen) return false;
  const QString path = QDir::cleanPath(dlg.selectedFiles().first());
  // A choice outside the root, or a path too long for the name buffer, is no choice.
  const QString cleanRoot = QDir::cleanPath(root);
  if (cleanRoot != "/" && path != cleanRoot && !path.startsWith(cleanRoot + "/")) return false;
  std::string api;
  if (!roUserApiPath(path.toStdString(), &api, nullptr)) return false;
  const CString cp(api.c_str());
  if (cp.GetLength() >= int(sizeof(m_szDisplayName))) return false;
  std::memcpy(m_szDisplayName, cp.GetString(), size_t(cp.GetLength()) + 1);
  m_strSelected = cp;
  return true;
}
