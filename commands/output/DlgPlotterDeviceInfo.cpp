// The plotter device dialog over Qt Widgets. Qt's headers need UTF-8
// literals: the texts here are UTF-8; the device records are code page 932.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

#include "dialogs/PropSystemEnv.h"
#include "output/DlgPlotterDeviceInfo.h"
#include "output/PropPlotterDevice.h"
#include "printer/RoPlotterInfo.h"
#include "ui/uitabprop.h"
#include "win/codepage.h"

namespace PropPlotterDevice_detail {
void CopyField(char* field, size_t size, const CString& text);
}  // namespace PropPlotterDevice_detail

int& DlgPlotterDeviceInfo::LastTab() {
  static int tab = 0;
  return tab;
}

DlgPlotterDeviceInfo::DlgPlotterDeviceInfo(QWidget* parent) : m_pParent(parent) {}

DlgPlotterDeviceInfo::~DlgPlotterDeviceInfo() = default;

// ---- the device list ----

int DlgPlotterDeviceInfo::CDeviceListBox::CurrentRow() const {
  const int sel = GetSelItem();
  if (sel >= 0) return sel;
  QTreeWidgetItem* current = List()->currentItem();
  return current != nullptr ? List()->indexOfTopLevelItem(current) : -1;
}

void DlgPlotterDeviceInfo::CDeviceListBox::OnSelectionChanged() {
  if (!m_pDlg->m_pWork) return;
  const int row = CurrentRow();
  const int n = m_pDlg->m_pWork->GetDeviceCount();
  GetButton(BGCEDITLISTBOX_BTN_DELETE)->setEnabled(n >= 2);
  GetButton(BGCEDITLISTBOX_BTN_NEW)->setEnabled(true);
  GetButton(BGCEDITLISTBOX_BTN_UP)->setEnabled(row > 0 && n > 1);
  GetButton(BGCEDITLISTBOX_BTN_DOWN)->setEnabled(row < n - 1);
  if (m_pDlg->m_bInit) m_pDlg->SelectDevice(row);
}

BOOL DlgPlotterDeviceInfo::CDeviceListBox::OnBeforeRemoveItem(int row) {
  if (row < 0 || !m_pDlg->m_pWork->RemoveDevice(row)) return FALSE;
  // The pages' values of a removed device are dropped; later devices move up.
  int& loaded = m_pDlg->m_nLoaded;
  if (loaded == row) loaded = -1;
  else if (loaded > row) --loaded;
  return TRUE;
}

BOOL DlgPlotterDeviceInfo::CDeviceListBox::OnBeforAddItem(int* /*row*/) {
  m_nCopySource = CurrentRow();
  return FALSE;  // the list adds the empty row
}

BOOL DlgPlotterDeviceInfo::CDeviceListBox::OnAfterAddItem(int row, int /*col*/, LPCSTR text) {
  CRoPlotterInfo& work = *m_pDlg->m_pWork;
  PlotterDevice device{};
  work.InitDevice(&device, 0);
  if (m_nCopySource >= 0) {
    PlotterDevice source{};
    if (work.GetDevice(m_nCopySource, &source)) device = source;
    m_nCopySource = -1;
  }
  PropPlotterDevice_detail::CopyField(device.name, sizeof device.name, text);
  work.AddDevice(&device);
  SetItemText(row, device.name, 0);
  OnSelectionChanged();
  return TRUE;
}

BOOL DlgPlotterDeviceInfo::CDeviceListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  CRoPlotterInfo& work = *m_pDlg->m_pWork;
  PlotterDevice device{};
  if (col != 0 || !work.GetDevice(row, &device)) return FALSE;
  PropPlotterDevice_detail::CopyField(device.name, sizeof device.name, text);
  if (!work.SetDevice(row, &device)) return FALSE;
  SetItemText(row, device.name, 0);
  return TRUE;
}

namespace DlgPlotterDeviceInfo_detail {

// Swaps the devices at a and b; the pages' values go with their device.
void SwapDevices(CRoPlotterInfo& work, int a, int b, int& loaded) {
  PlotterDevice da{}, db{};
  if (!work.GetDevice(a, &da) || !work.GetDevice(b, &db)) return;
  work.SetDevice(a, &db);
  work.SetDevice(b, &da);
  if (loaded == a) loaded = b;
  else if (loaded == b) loaded = a;
}

}  // namespace DlgPlotterDeviceInfo_detail

void DlgPlotterDeviceInfo::CDeviceListBox::OnAfterMoveItemUp(int row) {
  DlgPlotterDeviceInfo_detail::SwapDevices(*m_pDlg->m_pWork, row + 1, row, m_pDlg->m_nLoaded);
  OnSelectionChanged();
}

void DlgPlotterDeviceInfo::CDeviceListBox::OnAfterMoveItemDown(int row) {
  DlgPlotterDeviceInfo_detail::SwapDevices(*m_pDlg->m_pWork, row - 1, row, m_pDlg->m_nLoaded);
  OnSelectionChanged();
}

// ---- pages ----

void DlgPlotterDeviceInfo::SelectDevice(int row) {
  m_pWork->SetActiveDevice(row);
  SavePages(m_nLoaded);
  LoadPages(row);
}

void DlgPlotterDeviceInfo::SavePages(int index) {
  PlotterDevice device{};
  if (!m_pWork->GetDevice(index, &device)) return;
  for (PropPlotterDevicePage* page : m_pPages)
    if (page != nullptr) page->SaveDevice(device);
  m_pWork->SetDevice(index, &device);
}

void DlgPlotterDeviceInfo::LoadPages(int index) {
  QWidget* focus = QApplication::focusWidget();
  PlotterDevice device{};
  const bool found = m_pWork->GetDevice(index, &device) != 0;
  for (int i = 0; i < 5; ++i) {
    if (m_pPages[i] == nullptr) continue;
    m_pPages[i]->GetWidget()->setEnabled(found);
    if (found) m_pPages[i]->LoadDevice(device);
  }
  m_nLoaded = found ? index : -1;
  if (focus != nullptr) focus->setFocus();
}

// ---- the window ----

int DlgPlotterDeviceInfo::DoModal() {
  if (QApplication::instance() == nullptr || m_pInfo == nullptr) return IDCANCEL;
  m_bInit = 0;
  m_nLoaded = -1;
  if (m_pWork) *m_pWork = *m_pInfo;
  else m_pWork = std::make_unique<CRoPlotterInfo>(*m_pInfo);

  QDialog dlg(m_pParent != nullptr ? m_pParent : QApplication::activeWindow());
  dlg.setObjectName(QString::number(IDD));
  dlg.setWindowTitle("プロッタデバイス");
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg.setFont(font);
  auto* layout = new QVBoxLayout(&dlg);
  auto* row = new QHBoxLayout;
  m_pList = new CDeviceListBox(this);
  m_pList->setObjectName(QString::number(idList));
  m_pList->SetCaption(brask::Utf8ToCp932("リスト :").c_str());
  m_pList->List()->setHeaderHidden(true);
  m_pList->SetStandardButtons(BGCEDITLISTBOX_BTN_NEW | BGCEDITLISTBOX_BTN_DELETE | BGCEDITLISTBOX_BTN_UP |
                              BGCEDITLISTBOX_BTN_DOWN);
  m_pList->setMinimumWidth(150);
  row->addWidget(m_pList);
  m_pTabs = new CRoTabPropCtrl;
  m_pTabs->setObjectName(QString::number(idTab));
  row->addWidget(m_pTabs, 1);
  layout->addLayout(row, 1);

  m_pPages[0] = new PropPlotterDevice1;
  m_pPages[1] = new PropPlotterDevice2;
  m_pPages[2] = new PropPlotterDevice3;
  m_pPages[3] = new PropPlotterDevice4;
  m_pPages[4] = new PropPlotterDevice5;
  const UINT titles[5] = {idsGeneral, idsPen, idsPitch, idsCommand, idsOption};
  for (int i = 0; i < 5; ++i) m_pTabs->AddPage(m_pPages[i], m_pPages[i]->Create(), sysenv::Str(titles[i]));
  m_pTabs->SetHelpID(m_nHelpID);
  for (PropPlotterDevicePage* page : m_pPages) page->OnInitDialog();
  m_pTabs->InitDialog();
  m_pTabs->SetActivePage(LastTab() >= 0 && LastTab() < 5 ? LastTab() : 0);

  for (int i = 0; i < m_pWork->GetDeviceCount(); ++i) {
    PlotterDevice device{};
    m_pWork->GetDevice(i, &device);
    m_pList->AddItem(device.name);
  }
  m_bInit = 0;
  m_pList->SelectItem(m_pWork->GetActiveDevice());
  m_bInit = 1;
  m_pList->OnSelectionChanged();

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  auto* cancel = new QPushButton("キャンセル");
  cancel->setObjectName(QString::number(IDCANCEL));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  dlg.resize(640, 500);

  QObject::connect(ok, &QPushButton::clicked, &dlg, [this, &dlg] {
    LastTab() = m_pTabs->GetActiveIndex();
    SavePages(m_nLoaded);
    *m_pInfo = *m_pWork;
    dlg.done(IDOK);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [this, &dlg] {
    LastTab() = m_pTabs->GetActiveIndex();
    dlg.done(IDCANCEL);
  });
  QObject::connect(&dlg, &QDialog::rejected, &dlg, [this] { LastTab() = m_pTabs->GetActiveIndex(); });
  const int result = dlg.exec() == IDOK ? IDOK : IDCANCEL;
  // The pages went with the window.
  m_bInit = 0;
  m_pList = nullptr;
  m_pTabs = nullptr;
  for (PropPlotterDevicePage*& page : m_pPages) page = nullptr;
  return result;
}
