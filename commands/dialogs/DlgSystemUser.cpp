// The user settings dialog over Qt Widgets. Qt's headers need UTF-8
// literals: the texts here are UTF-8.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "command/RoCommandManager.h"
#include "dialogs/DlgSettingsFileButtons.h"
#include "dialogs/DlgSystemUser.h"
#include "dialogs/PropUserPages.h"
#include "settings/RoUserProperty.h"
#include "ui/uitreeprop.h"

namespace DlgSystemUser_detail {
constexpr UINT idsGeneral = 14481, idsOptions = 14012, idsRecog = 15167, idsNavi = 15169, idsOperation = 14334,
               idsAttr = 15177, idsColor = 14176, idsSysColor = 14486, idsPenColor = 14487, idsPenWidth = 15353,
               idsColorName = 15172, idsLStyle = 14484, idsInterface = 15173, idsControl = 15175;
}  // namespace DlgSystemUser_detail

using namespace DlgSystemUser_detail;
using sysenv::Str;

CDlgSystemUser::CDlgSystemUser(UINT nHelpID) : m_nHelpID(nHelpID) {}

int& CDlgSystemUser::LastActivePage() {
  static int page = 0;
  return page;
}

void CDlgSystemUser::ApplySettings() {
  CRoUserProperty* user = roGetUserProperty();
  user->SetColorInfo(&m_colors);
  user->UpdateDisp();
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(-1, 8, 0);
  user->SaveEnd(m_bSaveEnd);
  user->Save(nullptr, 1, 0);
}

int CDlgSystemUser::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  CRoUserProperty* user = roGetUserProperty();
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(QString::number(IDD));
  dlg.setWindowTitle("ユーザー設定");
  auto* layout = new QVBoxLayout(&dlg);
  auto* categoryLabel = new QLabel("カテゴリ(&T) :");
  layout->addWidget(categoryLabel);
  auto* host = new CRoTreePropCtrl;
  categoryLabel->setBuddy(host->Tree());
  host->setObjectName(QString::number(idTree));
  host->Tree()->setMouseTracking(true);  // hot tracking
  layout->addWidget(host, 1);
  auto* saveEnd = new QCheckBox("ｼｽﾃﾑ終了時にﾕｰｻﾞｰ設定を保存する");
  saveEnd->setObjectName(QString::number(idSaveEnd));
  saveEnd->hide();
  layout->addWidget(saveEnd);

  user->GetColorInfo(&m_colors);
  auto* general = new CPropSystemUserGeneral;
  auto* navi = new CPropSystemUserNaviStyle;
  auto* operation = new CPropSystemUserOperation;
  auto* options = new CPropSystemUserOptions;
  auto* palette = new CPropSystemUserColorPalette(m_colors.palette, &m_nColorChange);
  auto* sysColor = new CPropSystemUserColorSys(&m_colors, &m_nColorChange);
  auto* penColor = new CPropSystemUserColorPen(&m_colors, &m_nColorChange);
  auto* colorName = new CPropSystemUserColorName;
  auto* recog = new CPropSystemUserRecog;
  auto* frame = new CPropSystemUserPropFrame;
  auto* control = new CPropSystemUserPropCtrl(&m_colors);
  auto* lineStyle = new CPropSystemUserLStyle;
  DspPenWidth penWidths[CRoUserProperty::kDspPenWidthCount];
  user->GetDspPenWidthTbl(penWidths);
  auto* penWidth = new CPropSystemUserPenDspWidth(penWidths);
  CPropSystemUserPage* pages[] = {general,  options,  recog,    navi,      operation, palette, sysColor,
                                  penColor, penWidth, colorName, lineStyle, frame,     control};
  host->AddPage(general, general->Create(), Str(idsGeneral));
  host->AddPage(options, options->Create(), Str(idsOptions), nullptr, nullptr, 1);
  QTreeWidgetItem* recogItem = host->AddPage(recog, recog->Create(), Str(idsRecog));
  host->AddPage(navi, navi->Create(), Str(idsNavi), recogItem);
  host->AddPage(operation, operation->Create(), Str(idsOperation), recogItem);
  QTreeWidgetItem* attr = host->AddPage(nullptr, nullptr, Str(idsAttr));
  QTreeWidgetItem* color = host->AddPage(palette, palette->Create(), Str(idsColor), attr);
  host->AddPage(sysColor, sysColor->Create(), Str(idsSysColor), color);
  host->AddPage(penColor, penColor->Create(), Str(idsPenColor), color);
  host->AddPage(penWidth, penWidth->Create(), Str(idsPenWidth), color);
  host->AddPage(colorName, colorName->Create(), Str(idsColorName), color);
  host->AddPage(lineStyle, lineStyle->Create(), Str(idsLStyle), attr);
  QTreeWidgetItem* iface = host->AddPage(frame, frame->Create(), Str(idsInterface));
  host->AddPage(control, control->Create(), Str(idsControl), iface);

  host->SetHelpID(m_nHelpID);
  for (CPropSystemUserPage* page : pages) page->OnInitDialog();
  host->InitDialog();
  host->SetActivePage(LastActivePage() >= 0 && LastActivePage() < host->GetPageCount() ? LastActivePage() : 0);
  m_bSaveEnd = user->IsSaveEnd();
  saveEnd->setChecked(m_bSaveEnd != 0);

  const DlgSettingsFileButtons buttons = MakeSettingsFileButtons(idOpen, idSave);
  QPushButton *open = buttons.open, *save = buttons.save, *ok = buttons.ok, *cancel = buttons.cancel;
  QHBoxLayout* bottom = buttons.row;
  auto* apply = new QPushButton("適用(&A)");
  apply->setObjectName(QString::number(idApply));
  apply->setEnabled(m_bReopened != 0);
  bottom->addWidget(apply);
  layout->addLayout(bottom);
  // Pages marked modified from now on (not while they were being built) enable Apply.
  for (CPropSystemUserPage* page : pages) page->onModified = [apply] { apply->setEnabled(true); };

  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    if (!host->KillActive()) return;
    LastActivePage() = host->GetActiveIndex();
    host->OK();
    m_bSaveEnd = saveEnd->isChecked();
    ApplySettings();
    dlg.done(IDOK);
  });
  QObject::connect(apply, &QPushButton::clicked, &dlg, [&] {
    if (!host->KillActive()) return;
    host->Apply();
    m_bSaveEnd = saveEnd->isChecked();
    ApplySettings();
    apply->setEnabled(false);
    ++m_nApplyCount;
    m_bReopened = 0;
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&] {
    LastActivePage() = host->GetActiveIndex();
    host->Cancel();
    dlg.done(IDCANCEL);
  });
  QObject::connect(open, &QPushButton::clicked, &dlg, [&] {
    LastActivePage() = host->GetActiveIndex();
    dlg.done(idOpen);
  });
  QObject::connect(save, &QPushButton::clicked, &dlg, [&] {
    if (!host->KillActive()) return;
    LastActivePage() = host->GetActiveIndex();
    host->OK();
    m_bReopened = apply->isEnabled() ? 1 : 0;
    dlg.done(idSave);
  });
  // The window's close box cancels too.
  QObject::connect(&dlg, &QDialog::rejected, &dlg, [&] {
    if (dlg.result() == QDialog::Rejected) {
      LastActivePage() = host->GetActiveIndex();
      host->Cancel();
    }
  });
  const int result = dlg.exec();
  for (CPropSystemUserPage* page : pages) page->onModified = nullptr;
  host->RemovePageAll();
  return result == IDOK || result == idOpen || result == idSave ? result : IDCANCEL;
}
