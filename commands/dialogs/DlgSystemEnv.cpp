// The system settings dialog over Qt Widgets. Qt's headers need UTF-8
// literals: the texts here are UTF-8.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DlgSettingsFileButtons.h"
#include "dialogs/DlgSystemEnv.h"
#include "dialogs/PropSystemEnv.h"
#include "settings/RoSystemEnv.h"
#include "ui/uitabprop.h"

namespace DlgSystemEnv_detail {
constexpr UINT idsFolders = 15160, idsSettings = 14782, idsParams = 15163, idsConv = 15164, idsConvParam = 15165;
}  // namespace DlgSystemEnv_detail

using namespace DlgSystemEnv_detail;

int& CDlgSystemEnv::LastActivePage() {
  static int page = 0;
  return page;
}

int CDlgSystemEnv::DoModal() {
  if (QApplication::instance() == nullptr || m_pEnv == nullptr) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(QString::number(IDD));
  dlg.setWindowTitle("システム設定");
  auto* layout = new QVBoxLayout(&dlg);
  auto* host = new CRoTabPropCtrl;
  host->setObjectName(QString::number(idTab));
  layout->addWidget(host, 1);

  CPropSystemEnvPage* pages[] = {
      new CPropSystemEnvFig(&m_pEnv->m_dataFolder), new CPropSystemEnvParam(m_pEnv),
      new CPropSystemEnvParam1(m_pEnv),          new CPropSystemEnvConv(m_pEnv, m_pConvItems),
      new CPropSystemEnvConvParam(m_pEnv),
  };
  const UINT titles[] = {idsFolders, idsSettings, idsParams, idsConv, idsConvParam};
  for (int i = 0; i < 5; ++i) host->AddPage(pages[i], pages[i]->Create(), sysenv::Str(titles[i]));
  host->SetHelpID(m_nHelpID);
  for (CPropSystemEnvPage* page : pages) page->OnInitDialog();
  host->InitDialog();
  host->SetActivePage(LastActivePage() >= 0 && LastActivePage() < host->GetPageCount() ? LastActivePage() : 0);

  const DlgSettingsFileButtons buttons = MakeSettingsFileButtons(idOpen, idSave);
  QPushButton *open = buttons.open, *save = buttons.save, *ok = buttons.ok, *cancel = buttons.cancel;
  QHBoxLayout* bottom = buttons.row;
  layout->addLayout(bottom);

  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    if (!host->KillActive()) return;
    LastActivePage() = host->GetActiveIndex();
    host->OK();
    dlg.done(IDOK);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&] {
    host->Cancel();
    dlg.done(IDCANCEL);
  });
  QObject::connect(open, &QPushButton::clicked, &dlg, [&] {
    LastActivePage() = host->GetActiveIndex();
    dlg.done(idOpen);
  });
  QObject::connect(save, &QPushButton::clicked, &dlg, [&] {
    LastActivePage() = host->GetActiveIndex();
    host->OK();
    dlg.done(idSave);
  });
  // The window's close box cancels too.
  QObject::connect(&dlg, &QDialog::rejected, &dlg, [&] {
    if (dlg.result() == QDialog::Rejected) host->Cancel();
  });
  const int result = dlg.exec();
  host->RemovePageAll();
  return result == IDOK || result == idOpen || result == idSave ? result : IDCANCEL;
}
