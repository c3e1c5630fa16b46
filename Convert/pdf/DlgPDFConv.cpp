#include "DlgPDFConv.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

#include "RoPDFConv.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "win/codepage.h"

namespace {

QString FromCp932(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }

QString FigName(const CRoFig& fig) {
  const QString path = FromCp932(fig.GetPathName());
  if (path.isEmpty()) return QStringLiteral("無題 %1").arg(fig.GetNo() + 1);
  return path.mid(path.lastIndexOf(u'/') + 1);
}

}  // namespace

DlgPDFConv::DlgPDFConv(CRoPDFConv* pConv, int nMode, QWidget* parent)
    : QDialog(parent), m_pConv(pConv), m_nMode(nMode) {
  setObjectName(QStringLiteral("DlgPDFConv"));
  setWindowTitle(nMode == 32 ? QStringLiteral("PDF添付メール") : QStringLiteral("PDF設定"));
  auto* layout = new QVBoxLayout(this);

  if (nMode == 32) {
    layout->addWidget(new QLabel(QStringLiteral("送信する図面"), this));
    m_figs = new QListWidget(this);
    m_figs->setObjectName(QStringLiteral("figs"));
    if (CRoFigManager* manager = roPeekFigManager()) {
      const CRoFig* active = manager->GetActive();
      for (int i = 0; i < manager->GetCount(); ++i) {
        const CRoFig* fig = manager->GetAt(i);
        if (fig == nullptr) continue;
        auto* item = new QListWidgetItem(FigName(*fig), m_figs);
        item->setData(Qt::UserRole, fig->GetNo());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(fig == active ? Qt::Checked : Qt::Unchecked);
      }
    }
    layout->addWidget(m_figs);
  }

  auto* form = new QFormLayout;
  m_version = new QComboBox(this);
  m_version->setObjectName(QStringLiteral("version"));
  m_version->addItems({QStringLiteral("PDF 1.4"), QStringLiteral("PDF 1.6")});
  m_version->setCurrentIndex(pConv->m_nOutPDFVersion == 1 ? 1 : 0);
  form->addRow(QStringLiteral("PDFのバージョン"), m_version);
  m_overwrite = new QComboBox(this);
  m_overwrite->setObjectName(QStringLiteral("overwrite"));
  m_overwrite->addItems({QStringLiteral("確認する"), QStringLiteral("上書きする"), QStringLiteral("出力しない")});
  m_overwrite->setCurrentIndex(pConv->m_nOverWrite >= 0 && pConv->m_nOverWrite <= 2 ? pConv->m_nOverWrite : 0);
  form->addRow(QStringLiteral("同名のファイルがあるとき"), m_overwrite);
  layout->addLayout(form);

  auto* folderBox = new QGroupBox(QStringLiteral("出力先"), this);
  auto* folderLayout = new QVBoxLayout(folderBox);
  m_folder = new QButtonGroup(this);
  auto* beside = new QRadioButton(QStringLiteral("図面と同じフォルダ"), folderBox);
  auto* target = new QRadioButton(QStringLiteral("指定フォルダ"), folderBox);
  m_folder->addButton(beside, 0);
  m_folder->addButton(target, 1);
  (pConv->m_nFolderSpecify == 1 ? target : beside)->setChecked(true);
  m_target = new QLineEdit(FromCp932(pConv->m_strTargetFolder), folderBox);
  m_target->setObjectName(QStringLiteral("target"));
  folderLayout->addWidget(beside);
  folderLayout->addWidget(target);
  folderLayout->addWidget(m_target);
  m_browse = new QCheckBox(QStringLiteral("常にファイル名を指定する"), folderBox);
  m_browse->setChecked(pConv->m_bFileBrowse != 0);
  folderLayout->addWidget(m_browse);
  layout->addWidget(folderBox);

  m_noDialog = new QCheckBox(QStringLiteral("PDF出力時にこのダイアログを表示しない"), this);
  m_noDialog->setChecked(pConv->m_bFileNoDialog != 0);
  m_launch = new QCheckBox(QStringLiteral("出力後にPDFを開く"), this);
  m_launch->setChecked(pConv->m_bShellLaunch != 0);
  m_embedFig = new QCheckBox(QStringLiteral("図面ファイルをPDFに同梱する"), this);
  m_embedFig->setChecked(pConv->m_bEmbedFigFile != 0);
  m_bindFig = new QCheckBox(QStringLiteral("メールに図面ファイルを添付する"), this);
  m_bindFig->setChecked(pConv->m_bBindFigFile != 0);
  m_bindLinked = new QCheckBox(QStringLiteral("メールにリンクファイルを添付する"), this);
  m_bindLinked->setChecked(pConv->m_bBindLinkedFile != 0);
  for (QCheckBox* box : {m_noDialog, m_launch, m_embedFig, m_bindFig, m_bindLinked}) layout->addWidget(box);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void DlgPDFConv::accept() {
  CRoPDFConv& c = *m_pConv;
  c.m_nOutPDFVersion = m_version->currentIndex();
  c.m_nOverWrite = m_overwrite->currentIndex();
  c.m_nFolderSpecify = m_folder->checkedId() == 1 ? 1 : 0;
  c.m_strTargetFolder = brask::Utf8ToCp932(m_target->text().toStdString()).c_str();
  c.m_bFileBrowse = m_browse->isChecked() ? 1 : 0;
  c.m_bFileNoDialog = m_noDialog->isChecked() ? 1 : 0;
  c.m_bShellLaunch = m_launch->isChecked() ? 1 : 0;
  c.m_bEmbedFigFile = m_embedFig->isChecked() ? 1 : 0;
  c.m_bBindFigFile = m_bindFig->isChecked() ? 1 : 0;
  c.m_bBindLinkedFile = m_bindLinked->isChecked() ? 1 : 0;
  if (m_figs != nullptr) {
    std::vector<int> chosen;
    for (int i = 0; i < m_figs->count(); ++i)
      if (m_figs->item(i)->checkState() == Qt::Checked) chosen.push_back(m_figs->item(i)->data(Qt::UserRole).toInt());
    c.SetMailFigs(chosen);
  }
  QDialog::accept();
}

int CRoPDFConv::DoProperty(CWnd*, int nMode) {
  DlgPDFConv dlg(this, nMode);
  return dlg.exec() == QDialog::Accepted ? 1 : 0;
}
