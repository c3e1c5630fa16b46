// The system settings pages over Qt Widgets. Qt's headers need UTF-8
// literals: the texts here are UTF-8; the settings are code page 932.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "file/dialogs/RoFileTypeFilter.h"
#include "base/RoNumString.h"
#include "base/RoPathString.h"
#include "base/roCalBase.h"
#include "base/RoWinUtil.h"
#include "dialogs/CadSystemEnv.h"
#include "dialogs/DlgPaperInfoEdit.h"
#include "dialogs/PropSystemEnv.h"
#include "figure/RoConvItem.h"
#include "figure/RoConverter.h"
#include "gdi/wingdi.h"
#include "ui/uiimagelist.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "ole/oleauto.h"
#include "base/roShellFileType.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "win/winmodule.h"
#include "win/winreg.h"
#include "win/winres.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace sysenv {

CString Str(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

int Box(LPCSTR text, LPCSTR caption, UINT type) {
  QWidget* owner = QApplication::activeModalWidget();
  (void)owner;
  return ::MessageBoxA(nullptr, text, caption, type);
}

QString Q(const CString& s) { return brask::ui::QtString(s); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

CString Num(double value, int minDecimals) {
  CRoNumString number(3, minDecimals);
  number.SetNum(value);
  return number;
}

}  // namespace sysenv

namespace PropSystemEnv_detail {

using sysenv::Box;
using sysenv::FromQ;
using sysenv::Q;
using sysenv::Str;

constexpr UINT idsDelete = 12272, idsFolderMissing = 12600, idsFolderAddDup = 12602, idsFolderCreate = 12603,
               idsFolderSetDup = 12604, idsName = 14153, idsConfirm = 14471, idsItem = 14500, idsNote = 14506,
               idsBrowseFolders = 15166, idsUserExtChars = 12598, idsUserExtBad = 12599, idsUserExtTitle = 15185,
               idsFolderError = 15186, idsFolderColumn = 15187, idsNewFolder = 15188, idsFolderConfirm = 15189,
               idsProcess = 15040, idsRestore = 15183, idsRemove = 15184;

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

CString Format(UINT id, LPCSTR a, LPCSTR b = nullptr) {
  CString s;
  if (b == nullptr)
    s.Format(Str(id), a);
  else
    s.Format(Str(id), a, b);
  return s;
}

CString FolderForm(const CString& path) {
  CRoPathString p(path);
  if (!p.IsEmpty()) p.FolderString();
  return p;
}

// The folder picker over the page, starting at the text; the chosen folder or empty.
CString PickFolder(LPCSTR title, const CString& start) {
  char buffer[261] = {};
  strncpy(buffer, start, sizeof buffer - 1);
  if (!roBrowseForFolder(nullptr, title, buffer, 1)) return CString();
  return CString(buffer);
}

QWidget* Page() {
  auto* w = new QWidget;
  w->setMinimumSize(460, 330);
  return w;
}

}  // namespace PropSystemEnv_detail

using namespace PropSystemEnv_detail;

// ---- drawing folders

QWidget* CPropSystemEnvFig::Create() {
  m_pWidget = Named(Page(), IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  m_pList = Named(new CPropSystemEnvFigListBox(this), idList);
  m_pList->SetCaption(brask::Utf8ToCp932("リスト :").c_str());
  layout->addWidget(m_pList);
  return m_pWidget;
}

BOOL CPropSystemEnvFig::OnInitDialog() {
  m_pList->SetStandardButtons(BGCEDITLISTBOX_BTN_NEW | BGCEDITLISTBOX_BTN_DELETE | BGCEDITLISTBOX_BTN_UP |
                              BGCEDITLISTBOX_BTN_DOWN);
  m_pList->InsertColumn(0, Str(idsName), 40, BGCEDITLISTBOX_COL_EDIT);
  m_pList->InsertColumn(1, Str(idsFolderColumn), 60, BGCEDITLISTBOX_COL_EDIT | BGCEDITLISTBOX_COL_BROWSE);
  m_pList->RemoveAll();
  for (int i = 0; i < m_pFolders->GetCount(); ++i) {
    CString name, folder;
    m_pFolders->GetFolder(i, &name, &folder);
    const int row = m_pList->AddItem(name);
    m_pList->SetItemText(row, FolderForm(folder), 1);
  }
  return TRUE;
}

BOOL CPropSystemEnvFig::OnKillActive() {
  for (int row = 0; row < m_pList->GetCount(); ++row) {
    const CString folder = m_pList->GetItemText(row, 1);
    if (!CRoPathString(folder).IsFolderExist()) {
      Box(Format(idsFolderMissing, m_pList->GetItemText(row, 0), folder), Str(idsFolderError), MB_OK | MB_ICONHAND);
      break;  // a warning: the page may still be left
    }
  }
  return CPropSystemEnvPage::OnKillActive();
}

int CPropSystemEnvFig::AddNewFolder(int n) {
  for (;; ++n) {
    CString name;
    name.Format(Str(idsNewFolder), n);
    const int index = m_pFolders->SetFolder(-1, name, "", 0);
    if (index >= 0) return index;
  }
}

void CPropSystemEnvFigListBox::OnClickButton(UINT button) {
  if (button != BGCEDITLISTBOX_BTN_NEW) {
    CBCGPEditListBox::OnClickButton(button);
    return;
  }
  CRoMultiFolder* folders = m_pPage->GetFolders();
  const int index = m_pPage->AddNewFolder(folders->GetCount());
  CString name, folder;
  folders->GetFolder(index, &name, &folder);
  const int row = AddItem(name);
  SetItemText(row, "", 1);
  SelectItem(row);
}

BOOL CPropSystemEnvFigListBox::OnBeforAddItem(int* row) {
  CRoMultiFolder* folders = m_pPage->GetFolders();
  const int index = m_pPage->AddNewFolder(folders->GetCount());
  CString name, folder;
  folders->GetFolder(index, &name, &folder);
  *row = AddItem(name);
  return TRUE;
}

BOOL CPropSystemEnvFigListBox::OnAfterAddItem(int row, int col, LPCSTR text) {
  const CString name = col == 0 ? CString(text) : GetItemText(row, 0);
  const CString folder = col == 0 ? GetItemText(row, 1) : CString(text);
  if (m_pPage->GetFolders()->SetFolder(row, name, folder, 0) < 0) {
    Box(Str(idsFolderAddDup), Str(idsFolderError), MB_OK | MB_ICONHAND);
    return FALSE;
  }
  return TRUE;
}

BOOL CPropSystemEnvFigListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  CRoMultiFolder* folders = m_pPage->GetFolders();
  CString name, folder;
  if (!folders->GetFolder(row, &name, &folder)) return FALSE;
  if (col == 0) {
    name = text;
  } else {
    folder = text;
    if (!folder.IsEmpty() && !CRoPathString(folder).IsFolderExist()) {
      if (Box(Format(idsFolderCreate, name, folder), Str(idsFolderConfirm), MB_YESNO | MB_ICONQUESTION) == IDNO)
        return FALSE;
      if (!CRoPathString(folder).CreateDirectoryA(nullptr)) return FALSE;
    }
  }
  if (folders->SetFolder(row, name, folder, 0) < 0) {
    Box(Str(idsFolderSetDup), Str(idsFolderError), MB_OK | MB_ICONHAND);
    return FALSE;
  }
  return TRUE;
}

BOOL CPropSystemEnvFigListBox::OnBeforeRemoveItem(int row) {
  if (Box(Format(idsDelete, GetItemText(row, 0)), Str(idsConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  m_pPage->GetFolders()->RemoveFolder(row, 1);
  return TRUE;
}

void CPropSystemEnvFigListBox::OnAfterMoveItemUp(int row) { m_pPage->GetFolders()->SwapFolder(row, row + 1); }

void CPropSystemEnvFigListBox::OnAfterMoveItemDown(int row) { m_pPage->GetFolders()->SwapFolder(row, row - 1); }

void CPropSystemEnvFigListBox::OnClickItemButton(int row, int col) {
  const CString chosen = PickFolder(Str(idsBrowseFolders), GetItemText(row, col));
  if (chosen.IsEmpty()) return;
  CRoMultiFolder* folders = m_pPage->GetFolders();
  CString name, folder;
  if (!folders->GetFolder(row, &name, &folder)) return;
  const CString form = FolderForm(chosen);
  folders->SetFolder(row, name, form, 0);
  SetItemText(row, form, col);
}

BOOL CPropSystemEnvFigListBox::OnDblclkList(int row, int col) {
  if (row < 0) return FALSE;
  return CBCGPEditListBox::OnDblclkList(row, col);
}

// ---- settings

QWidget* CPropSystemEnvParam::Create() {
  m_pWidget = Named(Page(), IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto* system = new QGroupBox("システムフォルダ");
  auto* sys = new QHBoxLayout(system);
  sys->addWidget(new QLabel("ﾜｰｸﾌｫﾙﾀﾞ："));
  m_pTemp = Named(new QLineEdit, idTempFolder);
  sys->addWidget(m_pTemp, 1);
  auto* tempBrowse = Named(new QPushButton("..."), idTempBrowse);
  sys->addWidget(tempBrowse);
  layout->addWidget(system);

  auto* backup = new QGroupBox;
  auto* back = new QGridLayout(backup);
  m_pBackMake = Named(new QCheckBox("バックファイル作成"), idBackMake);
  m_pHere = Named(new QRadioButton("上書き保存したフォルダに作成する"), idBackHere);
  m_pFolderUse = Named(new QRadioButton("ﾊﾞｯｸﾌｫﾙﾀﾞ："), idBackFolderUse);
  auto* group = new QButtonGroup(m_pWidget);
  group->addButton(m_pHere);
  group->addButton(m_pFolderUse);
  m_pBack = Named(new QLineEdit, idBackFolder);
  m_pBackBrowse = Named(new QPushButton("..."), idBackBrowse);
  m_pRemovable = Named(new QCheckBox("リムーバブルドライブも作成する"), idRemovable);
  back->addWidget(m_pBackMake, 0, 0, 1, 3);
  back->addWidget(m_pHere, 1, 0, 1, 3);
  back->addWidget(m_pFolderUse, 2, 0);
  back->addWidget(m_pBack, 2, 1);
  back->addWidget(m_pBackBrowse, 2, 2);
  back->addWidget(m_pRemovable, 3, 0, 1, 3);
  layout->addWidget(backup);

  auto* protect = new QGroupBox("データ保護");
  auto* prot = new QVBoxLayout(protect);
  m_pExclusive = Named(new QCheckBox("図面の排他制御を行う"), idExclusive);
  prot->addWidget(m_pExclusive);
  layout->addWidget(protect);

  m_pList = Named(new CPropSystemEnvParamPaperListBox1(this), idPaperList);
  m_pList->SetCaption(brask::Utf8ToCp932("用紙ｻｲｽﾞ :").c_str());
  layout->addWidget(m_pList, 1);

  QObject::connect(m_pBackMake, &QCheckBox::clicked, m_pWidget, [this] { UpdateEnables(); });
  QObject::connect(m_pHere, &QRadioButton::clicked, m_pWidget, [this] { UpdateEnables(); });
  QObject::connect(m_pFolderUse, &QRadioButton::clicked, m_pWidget, [this] { UpdateEnables(); });
  QObject::connect(m_pBackBrowse, &QPushButton::clicked, m_pWidget, [this] {
    FromControls();
    const CString chosen = PickFolder(brask::Utf8ToCp932("バックフォルダを選択してください").c_str(), m_strBackFolder);
    if (!chosen.IsEmpty()) m_pBack->setText(Q(chosen));
  });
  QObject::connect(tempBrowse, &QPushButton::clicked, m_pWidget, [this] {
    FromControls();
    const CString chosen = PickFolder(brask::Utf8ToCp932("ワークフォルダを選択してください").c_str(), m_strTempFolder);
    if (!chosen.IsEmpty()) m_pTemp->setText(Q(chosen));
  });
  return m_pWidget;
}

BOOL CPropSystemEnvParam::OnInitDialog() {
  m_strTempFolder = m_pEnv->GetTempFolder();
  m_bExclusive = m_pEnv->m_fileExclusive != 0;
  m_bBackMake = m_pEnv->IsBackFileMake();
  m_bRemovable = m_pEnv->IsRemovable();
  m_bFolderUse = m_pEnv->IsBackFolderUse();
  m_strBackFolder = m_pEnv->GetBackFolder();
  m_pList->SetStandardButtons(BGCEDITLISTBOX_BTN_NEW | BGCEDITLISTBOX_BTN_DELETE | BGCEDITLISTBOX_BTN_UP |
                              BGCEDITLISTBOX_BTN_DOWN);
  m_pList->InsertColumn(0, brask::Utf8ToCp932("種類").c_str(), 40, 0);
  m_pList->InsertColumn(1, brask::Utf8ToCp932("サイズ").c_str(), 55, 0);
  for (const tagPaperInfo& paper : m_pEnv->m_paperInfo)
    if (SetPaperRow(-1, paper) < 0) break;
  ToControls();
  UpdateEnables();
  return TRUE;
}

void CPropSystemEnvParam::ToControls() {
  m_pTemp->setText(Q(m_strTempFolder));
  m_pExclusive->setChecked(m_bExclusive != 0);
  m_pBackMake->setChecked(m_bBackMake != 0);
  m_pRemovable->setChecked(m_bRemovable != 0);
  (m_bFolderUse ? m_pFolderUse : m_pHere)->setChecked(true);
  m_pBack->setText(Q(m_strBackFolder));
}

void CPropSystemEnvParam::FromControls() {
  m_strTempFolder = FromQ(m_pTemp->text());
  m_bExclusive = m_pExclusive->isChecked() ? 1 : 0;
  m_bBackMake = m_pBackMake->isChecked() ? 1 : 0;
  m_bRemovable = m_pRemovable->isChecked() ? 1 : 0;
  m_bFolderUse = m_pFolderUse->isChecked() ? 1 : 0;
  m_strBackFolder = FromQ(m_pBack->text());
}

void CPropSystemEnvParam::UpdateEnables() {
  const bool on = m_pBackMake->isChecked();
  m_pHere->setEnabled(on);
  m_pFolderUse->setEnabled(on);
  m_pRemovable->setEnabled(on);
  const bool folder = on && m_pFolderUse->isChecked();
  m_pBack->setEnabled(folder);
  m_pBackBrowse->setEnabled(folder);
}

void CPropSystemEnvParam::OnOK() {
  FromControls();
  m_pEnv->m_fileExclusive = static_cast<DWORD>(m_bExclusive);
  m_pEnv->BackFileMake(m_bBackMake);
  m_pEnv->Removable(m_bRemovable);
  m_pEnv->SetBackFolder(m_strBackFolder);
  m_pEnv->BackFolderUse(m_bFolderUse);
  m_pEnv->SetTempFolder(m_strTempFolder);
  m_pEnv->m_paperInfo.clear();
  for (int row = 0; row < m_pList->GetCount(); ++row)
    if (const auto* paper = reinterpret_cast<const tagPaperInfo*>(m_pList->GetItemData(row)))
      m_pEnv->m_paperInfo.push_back(*paper);
}

int CPropSystemEnvParam::SetPaperRow(int row, const tagPaperInfo& paper) {
  if (row < 0) {
    if (m_pList->GetCount() >= kMaxPapers) return -1;
    m_papers.push_back(std::make_unique<tagPaperInfo>(paper));
    row = m_pList->AddItem(paper.Name, reinterpret_cast<DWORD_PTR>(m_papers.back().get()));
  } else {
    m_pList->SetItemText(row, CString(paper.Name, static_cast<int>(strnlen(paper.Name, sizeof paper.Name))));
  }
  const CString w = sysenv::Num(paper.Width, -1), h = sysenv::Num(paper.Height, -1);
  m_pList->SetItemText(row, "(" + w + brask::Utf8ToCp932("×").c_str() + h + ")", 1);
  return row;
}

void CPropSystemEnvParam::FreePaper(const tagPaperInfo* paper) {
  for (auto it = m_papers.begin(); it != m_papers.end(); ++it)
    if (it->get() == paper) {
      m_papers.erase(it);
      return;
    }
}

void CPropSystemEnvParamPaperListBox1::OnClickButton(UINT button) {
  if (button != BGCEDITLISTBOX_BTN_NEW) {
    CBCGPEditListBox::OnClickButton(button);
    return;
  }
  tagPaperInfo paper{};
  CDlgPaperInfoEdit dlg(&paper);
  if (dlg.DoModal() == IDOK) m_pPage->SetPaperRow(-1, paper);
}

BOOL CPropSystemEnvParamPaperListBox1::OnBeforeRemoveItem(int row) {
  const auto* paper = reinterpret_cast<const tagPaperInfo*>(GetItemData(row));
  if (paper == nullptr) return TRUE;
  if (Box(brask::Utf8ToCp932("削除してもよろしいですか？").c_str(), brask::Utf8ToCp932("操作確認").c_str(),
          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return FALSE;
  m_pPage->FreePaper(paper);
  SetItemData(row, 0);
  return TRUE;
}

BOOL CPropSystemEnvParamPaperListBox1::OnDblclkList(int, int) {
  const int row = GetSelItem();
  auto* paper = row >= 0 ? reinterpret_cast<tagPaperInfo*>(GetItemData(row)) : nullptr;
  if (paper == nullptr) return FALSE;
  CDlgPaperInfoEdit dlg(paper);
  if (dlg.DoModal() == IDOK) m_pPage->SetPaperRow(row, *paper);
  return FALSE;
}

// ---- note items

QWidget* CPropSystemEnvParam1::Create() {
  m_pWidget = Named(Page(), IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto* group = new QGroupBox("図面情報の項目名");
  auto* inner = new QVBoxLayout(group);
  auto* hidden = Named(new QLabel, idHidden);
  inner->addWidget(hidden);
  m_pList = new CRoListCtrlEx;
  m_pList->SetDlgCtrlID(idList);
  inner->addWidget(m_pList);
  layout->addWidget(group);
  m_pList->onNotify = [this](NMHDR* hdr) { return OnNotify(hdr); };
  return m_pWidget;
}

BOOL CPropSystemEnvParam1::OnInitDialog() {
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pList->SetItemHeight(-6);
  m_pList->ModifyStyle(0, LVS_SINGLESEL);
  const int width = std::max(m_pList->GetClientWidth(), m_pWidget->minimumWidth() - 40);
  m_pList->InsertColumn(0, Str(idsItem), LVCFMT_LEFT, width * 30 / 100);
  m_pList->InsertColumn(1, Str(idsName), LVCFMT_LEFT, width * 70 / 100);
  for (int i = 0; i < kNotes; ++i) {
    CString label;
    label.Format(Str(idsNote), i + 1);
    const int row = m_pList->InsertItem(i, label);
    m_pList->SetItemText(row, 1, m_pEnv->GetNoteLabel(i));
  }
  m_pWidget->findChild<QLabel*>(QString::number(idHidden))->hide();
  return TRUE;
}

LRESULT CPropSystemEnvParam1::OnNotify(NMHDR* hdr) {
  if (hdr->code == NM_CLICK) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    LVHITTESTINFO hit{};
    hit.pt = nm->ptAction;
    m_pList->SubItemHitTest(&hit);
    if (hit.iItem >= 0 && hit.iItem < m_pList->GetItemCount() && hit.iSubItem > 0)
      m_pList->EditLabelEx(hit.iItem, hit.iSubItem);
    return 0;
  }
  if (hdr->code != LVN_ENDLABELEDITA) return 0;
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
  const int row = info->item.iItem, col = info->item.iSubItem;
  if (row < 0 || row >= m_pList->GetItemCount() || col < 0 || col >= m_pList->GetColumnCount()) return 0;
  if (info->item.pszText != nullptr) {
    CString text(info->item.pszText);
    text.Trim(" ");
    if (!text.IsEmpty()) m_pList->SetItemText(row, col, text);
  }
  // The key that ended the edit opens the next cell; column 0 is never edited.
  int nextRow = -1, nextCol = -1;
  switch (LOWORD(info->item.lParam)) {
    case VK_RETURN:
      nextRow = row + 1, nextCol = col;
      break;
    case VK_DOWN:
      if (col + 1 < m_pList->GetColumnCount())
        nextRow = row, nextCol = col + 1;
      else
        nextRow = row + 1, nextCol = 0;
      break;
    case VK_UP:
      if (col - 1 > 0)
        nextRow = row, nextCol = col - 1;
      else
        nextRow = row - 1, nextCol = 0;
      break;
    default:
      break;
  }
  if (nextRow >= 0 && nextRow < m_pList->GetItemCount() && nextCol > 0) m_pList->EditLabelEx(nextRow, nextCol);
  return 0;
}

void CPropSystemEnvParam1::OnOK() {
  if (!OnKillActive()) return;
  for (int i = 0; i < kNotes; ++i) m_pEnv->SetNoteLabel(i, m_pList->GetItemText(i, 1));
}

// ---- converters

CPropSystemEnvConv::CPropSystemEnvConv(CRoSystemEnv* env, CRoConvItemCtrl* working)
    : CPropSystemEnvPage(IDD), m_pEnv(env), m_pWorking(working), m_pItems(std::make_unique<CRoConvItemCtrl>()),
      m_pImages(std::make_unique<CImageList>()) {}

CPropSystemEnvConv::~CPropSystemEnvConv() {
  if (m_hFileTypeIcon != nullptr) DestroyIcon(m_hFileTypeIcon);
}

QWidget* CPropSystemEnvConv::Create() {
  m_pWidget = Named(Page(), IDD);
  auto* layout = new QGridLayout(m_pWidget);
  layout->addWidget(new QLabel("使用するコンバータリスト :"), 0, 0);
  m_pList = new CRoListCtrlEx;
  m_pList->SetDlgCtrlID(idList);
  m_pList->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
  m_pList->onNotify = [this](NMHDR* hdr) { return OnNotify(hdr); };
  layout->addWidget(m_pList, 1, 0, 6, 1);
  const struct {
    int id;
    const char* text;
  } buttons[] = {{idUp, "上へ"},     {idDown, "下へ"},     {idProperty, "プロパティ..."},
                 {idHelp, "ヘルプ..."}, {idAssociate, "関連付け"}, {idRemove, "関連削除"}};
  QPushButton* made[6] = {};
  for (int i = 0; i < 6; ++i) {
    made[i] = Named(new QPushButton(buttons[i].text), buttons[i].id);
    layout->addWidget(made[i], 1 + i, 1);
  }
  m_pUp = made[0];
  m_pDown = made[1];
  m_pHelp = made[3];
  m_pAssociate = made[4];
  m_pRemove = made[5];
  QObject::connect(m_pAssociate, &QPushButton::clicked, m_pWidget, [this] { Associate(); });
  QObject::connect(m_pRemove, &QPushButton::clicked, m_pWidget, [this] { RemoveOrRestore(); });
  QObject::connect(m_pUp, &QPushButton::clicked, m_pWidget, [this] { MoveSelected(1); });
  QObject::connect(m_pDown, &QPushButton::clicked, m_pWidget, [this] { MoveSelected(0); });
  QObject::connect(made[2], &QPushButton::clicked, m_pWidget, [this] { m_pList->setFocus(); });
  QObject::connect(m_pHelp, &QPushButton::clicked, m_pWidget, [this] {
    const int entry = EntryOfRow(m_pList->GetNextItem(-1, LVNI_SELECTED));
    CRoConverter* conv = entry >= 0 ? (*m_pItems)[entry] : nullptr;
    if (conv != nullptr && conv->IsHelpEnable()) conv->DoHelp(this);
    m_pList->setFocus();
  });
  // The file type's icon in the 80 by 40 pixels above the program's name.
  m_pFileTypeIcon = new QLabel;
  m_pFileTypeIcon->setObjectName("fileTypeIcon");
  m_pFileTypeIcon->setFixedSize(80, 40);
  m_pFileTypeIcon->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  layout->addWidget(m_pFileTypeIcon, 7, 0);
  m_pFileType = Named(new QLabel("ファイルタイプ"), idFileType);
  layout->addWidget(m_pFileType, 8, 0);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("ユーザー指定拡張子 :"));
  m_pUserExt = Named(new QLineEdit, idUserExt);
  m_pUserExt->setMaxLength(256);
  row->addWidget(m_pUserExt, 1);
  layout->addLayout(row, 9, 0, 1, 2);
  return m_pWidget;
}

namespace PropSystemEnv_detail {

// The marks of disabled (0) and enabled (1) converters, drawn as an empty and
// a ticked box when the bitmap of the tick lists cannot be loaded.
constexpr UINT idbMarks = 10339;
constexpr int kMarkSize = 12;

void MakeMarks(CImageList& images) {
  constexpr int kSize = kMarkSize;
  images.Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, 2, 2);
  for (int ticked = 0; ticked < 2; ++ticked) {
    std::vector<uint32_t> pixels(kSize * kSize, 0x00FFFFFFu);
    for (int i = 0; i < kSize; ++i) {
      pixels[static_cast<size_t>(i)] = pixels[static_cast<size_t>((kSize - 1) * kSize + i)] = 0;
      pixels[static_cast<size_t>(i * kSize)] = pixels[static_cast<size_t>(i * kSize + kSize - 1)] = 0;
    }
    if (ticked)
      for (int i = 3; i < kSize - 3; ++i)
        for (int j = 3; j < kSize - 3; ++j) pixels[static_cast<size_t>(i * kSize + j)] = 0x00008000u;
    HBITMAP bm = CreateBitmap(kSize, kSize, 1, 32, pixels.data());
    images.Add(bm, RGB(255, 0, 0));
    DeleteObject(bm);
  }
}

}  // namespace PropSystemEnv_detail

BOOL CPropSystemEnvConv::OnInitDialog() {
  if (m_pEnv == nullptr) return TRUE;
  m_pWidget->findChild<QPushButton*>(QString::number(idProperty))->hide();
  // File types are the user's own: writable unless the classes root refuses; nothing elevates.
  m_bCanWrite = CRoRegistry::GetReadOnly(HKEY_CLASSES_ROOT, "CRoRegistry_ReadTest") ? 0 : 1;
  m_pUserExt->setText(Q(m_pEnv->GetUserExt()));
  // The working copy's own converter list when an earlier page made one (its
  // sub-formats keep their marks); else the running converters in the order
  // and with the marks the working copy names.
  if (m_pWorking != nullptr && m_pWorking->GetSize() > 0) {
    m_pWorking->GetWorker(*m_pItems, 0, 0, 1);
  } else {
    if (CRoFigManager* manager = roPeekFigManager()) manager->GetConvItemCtrl()->GetWorker(*m_pItems, 0, 0, 1);
    CStringArray order, disabled;
    CCadSystemEnv::NamesToArray(m_pEnv->GetDispOrderConvNames(), order);
    CCadSystemEnv::NamesToArray(m_pEnv->GetDisableConvNames(), disabled);
    m_pItems->SetDispOrderConvName(order);
    if (order.GetSize() > 0 || disabled.GetSize() > 0) m_pItems->SetDisableConvName(disabled);
  }
  m_pList->InsertColumn(0, Str(idsName), LVCFMT_LEFT, 0);
  m_pList->InsertColumn(1, Str(idsProcess), LVCFMT_CENTER, 0);
  const int width = std::max(m_pList->GetClientWidth(), m_pWidget->minimumWidth() - 140) - 4;
  m_pList->SetColumnWidth(0, width / 6 * 5);
  m_pList->SetColumnWidth(1, width - width / 6 * 5);
  // The name column takes what the list's final width leaves.
  m_pList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The tick lists' bitmap: image 0 a disabled converter, image 1 an enabled one.
  m_pImages->m_hImageList = roLoadImageList(MAKEINTRESOURCEA(idbMarks), kMarkSize, 3, RGB(255, 0, 0));
  if (m_pImages->m_hImageList == nullptr) MakeMarks(*m_pImages);
  m_pList->SetImageList(m_pImages.get(), LVSIL_SMALL);
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  Fill();
  if (m_pList->GetItemCount() > 0) m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

int CPropSystemEnvConv::EntryOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(m_rowMap.size()) ? m_rowMap[static_cast<size_t>(row)] : -1;
}

void CPropSystemEnvConv::Fill() {
  m_pList->DeleteAllItems();
  m_rowMap.clear();
  for (int i = 0; i < m_pItems->GetSize(); ++i) {
    if ((*m_pItems)[i] == nullptr) continue;
    m_rowMap.push_back(i);
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), LPSTR_TEXTCALLBACKA, I_IMAGECALLBACK);
    m_pList->SetItemText(row, 1, LPSTR_TEXTCALLBACKA);
    if ((m_pItems->GetAttr(i) & CRoConvItem::ATTR_VERFIXED) != 0) m_pList->SetItemIndent(row, 1);
    m_pList->SetItemData(row, m_pItems->IsEnable(i) ? 1 : 0);
  }
  m_nLastSel = -1;
}

void CPropSystemEnvConv::ToggleRow(int row) {
  const int entry = EntryOfRow(row);
  if (entry < 0) return;
  const int on = m_pList->GetItemData(row) != 0 ? 0 : 1;
  const DWORD attr = m_pItems->GetAttr(entry);
  if (on && (attr & CRoConvItem::ATTR_VERFIXED) != 0) {
    // A child's parent is enabled with it.
    for (int r = row - 1; r >= 0; --r) {
      const int e = EntryOfRow(r);
      if ((m_pItems->GetAttr(e) & CRoConvItem::ATTR_CHILD) == 0) continue;
      if (!m_pItems->IsEnable(e)) m_pItems->SetEnable(e, 1);
      m_pList->SetItemData(r, 1);
      break;
    }
  }
  if (!on && (attr & CRoConvItem::ATTR_CHILD) != 0) {
    // A parent takes its children along.
    CRoConverter* conv = (*m_pItems)[entry];
    for (int e = entry + 1; e < m_pItems->GetSize() && (m_pItems->GetAttr(e) & CRoConvItem::ATTR_VERFIXED) != 0; ++e)
      m_pItems->SetEnable(e, 0);
    for (int r = row + 1; r < m_pList->GetItemCount(); ++r)
      if ((*m_pItems)[EntryOfRow(r)] == conv) m_pList->SetItemData(r, 0);
  }
  m_pList->SetItemData(row, on);
  m_pItems->SetEnable(entry, on);
}

void CPropSystemEnvConv::MoveSelected(int up) {
  const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
  const int entry = EntryOfRow(row);
  if (entry < 0) return;
  const bool parent = (m_pItems->GetAttr(entry) & CRoConvItem::ATTR_CHILD) != 0;
  const int moved = up ? m_pItems->MoveUp(entry) : m_pItems->MoveDown(entry);
  Fill();
  int newRow = 0;
  for (int r = 0; r < static_cast<int>(m_rowMap.size()); ++r)
    if (m_rowMap[static_cast<size_t>(r)] == moved) newRow = r;
  if (!up && parent) {
    // The whole group shows.
    int last = newRow;
    while (last + 1 < m_pList->GetItemCount() &&
           (m_pItems->GetAttr(EntryOfRow(last + 1)) & CRoConvItem::ATTR_VERFIXED) != 0)
      ++last;
    m_pList->EnsureVisible(std::min(last + 1, m_pList->GetItemCount() - 1));
  }
  m_pList->EnsureVisible(newRow);
  m_pList->SetItemState(newRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_pList->setFocus();
}

void CPropSystemEnvConv::OnSelect(int row) {
  if (row < 0 || row == m_nLastSel) return;
  const int entry = EntryOfRow(row);
  CRoConverter* conv = entry >= 0 ? (*m_pItems)[entry] : nullptr;
  if (conv == nullptr) return;
  const bool child = (m_pItems->GetAttr(entry) & CRoConvItem::ATTR_VERFIXED) != 0;
  m_pHelp->setEnabled(!child && conv->IsHelpEnable());
  m_pUp->setEnabled(row != 0 && !child);
  bool down = row + 1 < m_pList->GetItemCount() && !child;
  if (down && (m_pItems->GetAttr(entry) & CRoConvItem::ATTR_CHILD) != 0) {
    int r = row + 1;
    while (r < m_pList->GetItemCount() && (m_pItems->GetAttr(EntryOfRow(r)) & CRoConvItem::ATTR_VERFIXED) != 0) ++r;
    down = r < m_pList->GetItemCount();
  }
  m_pDown->setEnabled(down);
  RefreshFileType();
  if (child) {
    m_pAssociate->setEnabled(false);
    m_pRemove->setEnabled(false);
  }
  m_nLastSel = row;
}

CString CPropSystemEnvConv::OwnTypeName(const char* ext) {
  // The first document template's filter extension names the type; without
  // one there is no type (empty).
  const std::vector<std::pair<CString, CString>> docs = CRoFileTypeFilter::GetAppDocTypes();
  if (docs.empty() || docs.front().second.IsEmpty()) return CString();
  CString type = docs.front().second;
  type += "_";
  type += (ext != nullptr && *ext == '.') ? ext + 1 : (ext != nullptr ? ext : "");
  return type;
}

namespace PropSystemEnv_detail {

// The default value of a key under the classes root; empty when missing.
CString ClassesDefault(const CString& path) {
  CRoRegistry reg(HKEY_CLASSES_ROOT);
  DWORD type = 0;
  std::string data;
  if (!reg.Open(path) || !reg.QueryValue("", &type, &data)) return CString();
  return CString(data.c_str());
}

}  // namespace PropSystemEnv_detail

void CPropSystemEnvConv::RefreshFileType() {
  const int entry = EntryOfRow(m_pList->GetNextItem(-1, LVNI_SELECTED));
  CRoConverter* conv = entry >= 0 ? (*m_pItems)[entry] : nullptr;
  auto showIcon = [this](HICON icon) {
    if (m_hFileTypeIcon != nullptr) DestroyIcon(m_hFileTypeIcon);
    m_hFileTypeIcon = icon;
    if (m_pFileTypeIcon != nullptr) m_pFileTypeIcon->setPixmap(brask::ui::IconPixmap(icon));
  };
  if (conv == nullptr || !conv->IsLoadEnable(nullptr, 1)) {
    m_pAssociate->setEnabled(false);
    m_pRemove->setEnabled(false);
    m_pFileType->clear();
    showIcon(nullptr);
    return;
  }
  const CString ext = m_pItems->GetFileExtString(entry);
  CString program;
  HICON icon = roGetShellFileTypes(ext, nullptr, nullptr, &program, nullptr, nullptr);
  // Without an icon no program is named.
  m_pFileType->setText(icon == nullptr || program.IsEmpty() ? QString() : Q(CRoPathString(program).GetFname(1)));
  showIcon(icon);
  const bool bound = !ClassesDefault(ext).IsEmpty();
  const CString own = OwnTypeName(ext);
  m_bRestore = own.IsEmpty() || ClassesDefault(own + "\\" + ext).IsEmpty() ? 0 : 1;
  m_pRemove->setText(Q(Str(m_bRestore ? idsRestore : idsRemove)));
  m_pAssociate->setEnabled(m_bCanWrite && !bound);
  m_pRemove->setEnabled(m_bCanWrite && (bound || m_bRestore));
}

void CPropSystemEnvConv::Associate() {
  const int entry = EntryOfRow(m_pList->GetNextItem(-1, LVNI_SELECTED));
  CRoConverter* conv = entry >= 0 ? (*m_pItems)[entry] : nullptr;
  if (conv == nullptr || !conv->IsLoadEnable(nullptr, 1) || !m_bCanWrite) return;
  char program[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  char library[MAX_PATH + 1] = {};
  if (conv->GetInstance() != nullptr) GetModuleFileNameA(conv->GetInstance(), library, MAX_PATH);
  CString iconFile;
  int iconIndex = 1;
  AssociationIcon(library, program, &iconFile, &iconIndex);
  const CString ext = m_pItems->GetFileExtString(entry);
  const CString own = OwnTypeName(ext);
  if (own.IsEmpty()) return;
  roRegisterShellFileTypes(program, own, conv->GetComment(), ext, iconFile, iconIndex);
  RefreshFileType();
}

void CPropSystemEnvConv::AssociationIcon(const char* library, const char* program, CString* file, int* index) {
  HICON first = library != nullptr && *library != '\0' ? ExtractIconA(nullptr, library, 0) : nullptr;
  if (first != nullptr) {
    DestroyIcon(first);
    *file = library;
    *index = 0;
    return;
  }
  *file = program != nullptr ? program : "";
  *index = 1;
}

void CPropSystemEnvConv::RemoveOrRestore() {
  const int entry = EntryOfRow(m_pList->GetNextItem(-1, LVNI_SELECTED));
  CRoConverter* conv = entry >= 0 ? (*m_pItems)[entry] : nullptr;
  if (conv == nullptr || !conv->IsLoadEnable(nullptr, 1) || !m_bCanWrite) return;
  const CString ext = m_pItems->GetFileExtString(entry);
  const CString own = OwnTypeName(ext);
  if (own.IsEmpty()) return;
  CString current;
  HICON icon = roGetShellFileTypes(ext, &current, nullptr, nullptr, nullptr, nullptr);
  if (icon != nullptr) DestroyIcon(icon);
  const CString bound = ClassesDefault(ext);
  if (!bound.IsEmpty() && bound != own && !m_bRestore) {
    // Another program's binding is kept under this program's type.
    CRoRegistry::CopySubKey(HKEY_CLASSES_ROOT, "", ext, HKEY_CLASSES_ROOT, own);
    CRoRegistry::DeleteKey(HKEY_CLASSES_ROOT, ext);
  } else {
    // The saved binding goes back before this program's type is dropped:
    // dropping the type removes its key with the saved binding below it.
    CRoRegistry::DeleteKey(HKEY_CLASSES_ROOT, ext);
    if (m_bRestore) {
      CRoRegistry::CopySubKey(HKEY_CLASSES_ROOT, own, ext, HKEY_CLASSES_ROOT, "");
      CRoRegistry::DeleteKey(HKEY_CLASSES_ROOT, own + "\\" + ext);
    }
    if (bound == own) roUnregisterShellFileTypes(own, ext);
  }
  // Shift also drops the user's own choice of a program for the extension.
  if (::GetKeyState(VK_SHIFT) < 0)
    CRoRegistry::DeleteKey(HKEY_CURRENT_USER, CString("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\") + ext);
  RefreshFileType();
}

LRESULT CPropSystemEnvConv::OnNotify(NMHDR* hdr) {
  switch (hdr->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
      const int entry = EntryOfRow(info->item.iItem);
      if (entry < 0) return 0;
      if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = info->item.lParam != 0 ? 1 : 0;
      if ((info->item.mask & LVIF_TEXT) != 0) {
        CString text;
        if (info->item.iSubItem == 0) {
          text = m_pItems->GetFilterNameString(entry);
        } else {
          const DWORD rw = m_pItems->GetAttr(entry) & (CRoConvItem::ATTR_LOAD | CRoConvItem::ATTR_SAVE);
          text = rw == 3 ? "R/W" : (rw == 1 ? "R" : (rw == 2 ? "W" : ""));
        }
        strncpy(info->item.pszText, text, static_cast<size_t>(info->item.cchTextMax) - 1);
      }
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      if ((nm->uNewState & LVIS_SELECTED) != 0) OnSelect(nm->iItem);
      return 0;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
      const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
      LVHITTESTINFO hit{};
      hit.pt = nm->ptAction;
      m_pList->HitTest(&hit);
      if (hit.iItem >= 0 && hit.flags == LVHT_ONITEMICON) {
        // The second click of a double click toggles once more, mark and converter alike.
        ToggleRow(hit.iItem);
      } else if (hdr->code == NM_DBLCLK && hit.iItem >= 0 &&
                 (m_pItems->GetAttr(EntryOfRow(hit.iItem)) & CRoConvItem::ATTR_VERFIXED) == 0) {
        m_pList->setFocus();
      }
      return 0;
    }
    default:
      return 0;
  }
}

BOOL CPropSystemEnvConv::OnKillActive() {
  const CString text = FromQ(m_pUserExt->text());
  if (!text.IsEmpty()) {
    UINT fault = 0;
    if (text.FindOneOf("\\/:<>|") >= 0)
      fault = idsUserExtChars;
    else if (CRoSystemEnv::NormalizeUserExt(text, 1).IsEmpty())
      fault = idsUserExtBad;
    if (fault != 0) {
      Box(Str(fault), Str(idsUserExtTitle), MB_OK | MB_ICONHAND);
      m_pUserExt->setFocus();
      m_pUserExt->selectAll();
      return FALSE;
    }
  }
  return CPropSystemEnvPage::OnKillActive();
}

void CPropSystemEnvConv::OnOK() {
  if (m_pEnv == nullptr) return;
  CStringArray order, disabled;
  for (int row = 0; row < m_pList->GetItemCount(); ++row) {
    const int entry = EntryOfRow(row);
    CRoConverter* conv = (*m_pItems)[entry];
    if (conv == nullptr || (m_pItems->GetAttr(entry) & CRoConvItem::ATTR_VERFIXED) != 0) continue;
    order.Add(conv->GetClassStringA());
    if (m_pList->GetItemData(row) == 0) disabled.Add(conv->GetClassStringA());
  }
  m_pEnv->SetDiableConvName(disabled);
  m_pEnv->SetDispOrderConvName(order);
  m_pEnv->SetUserExt(FromQ(m_pUserExt->text()));
  // The page's list, sub-formats and their marks included, becomes the working copy's.
  if (m_pWorking != nullptr) m_pWorking->Copy(*m_pItems);
}

// ---- converter parameters

QWidget* CPropSystemEnvConvParam::Create() {
  m_pWidget = Named(Page(), IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto* read = new QGroupBox("読み込み");
  auto* r = new QGridLayout(read);
  r->addWidget(new QLabel("Gorsted Brask"), 0, 0);
  m_pCheck[0] = Named(new QCheckBox("ペン色を読み込む"), idZpwColor);
  r->addWidget(m_pCheck[0], 0, 1);
  r->addWidget(new QLabel("Jw_cad (Win)"), 1, 0);
  m_pCheck[1] = Named(new QCheckBox("ペン色を読み込む"), idJwwColor);
  r->addWidget(m_pCheck[1], 1, 1);
  r->addWidget(new QLabel("DXF/DWG"), 2, 0);
  m_pMode[0] = Named(new QRadioButton("図形の形状優先で読み込む"), idShape);
  m_pMode[1] = Named(new QRadioButton("システムの属性にマッピングして読み込む"), idMapped);
  auto* modes = new QButtonGroup(m_pWidget);
  modes->addButton(m_pMode[0]);
  modes->addButton(m_pMode[1]);
  r->addWidget(m_pMode[0], 2, 1);
  r->addWidget(m_pMode[1], 3, 1);
  r->addWidget(new QLabel("HPGL"), 4, 0);
  auto* step = new QHBoxLayout;
  step->addWidget(new QLabel("ステップ値 :"));
  m_pStep = Named(new QLineEdit, idStep);
  step->addWidget(m_pStep);
  step->addWidget(new QLabel("mm"));
  r->addLayout(step, 4, 1);
  layout->addWidget(read);

  auto* write = Named(new QGroupBox("書き出し"), 9420);
  auto* w = new QGridLayout(write);
  const struct {
    int labelId;
    const char* label;
    int comboId;
  } pens[3] = {{9421, "Gorst", idGrsPen}, {9424, "TORBANEK SX", idSxPen}, {9427, "MOLTREVA", idMvPen}};
  for (int i = 0; i < 3; ++i) {
    w->addWidget(Named(new QLabel(pens[i].label), pens[i].labelId), i, 0);
    w->addWidget(new QLabel("ペン設定 :"), i, 1);
    m_pPen[i] = Named(new QComboBox, pens[i].comboId);
    m_pPen[i]->addItem("ペンをペンに変換");
    m_pPen[i]->addItem("カラーをペンに変換");
    w->addWidget(m_pPen[i], i, 2);
  }
  w->addWidget(Named(new QLabel("共通"), 9430), 3, 0);
  m_pCheck[2] = Named(new QCheckBox("変更したレイヤ設定を保存する"), idLayerSave);
  w->addWidget(m_pCheck[2], 3, 1, 1, 2);
  layout->addWidget(write);
  layout->addStretch(1);
  return m_pWidget;
}

namespace PropSystemEnv_detail {

// A converter's 32-bit property; false when it does not answer one.
bool IntProperty(CRoConverter* conv, const char* name, LONG* value) {
  VARIANT v;
  VariantInit(&v);
  const bool ok = conv->GetProperty(name, v) && (v.vt == VT_I4 || v.vt == VT_I2 || v.vt == VT_BOOL);
  if (ok) *value = v.vt == VT_I4 ? v.lVal : (v.vt == VT_I2 ? v.iVal : (v.boolVal ? 1 : 0));
  VariantClear(&v);
  return ok;
}

void SetIntProperty(CRoConverter* conv, const char* name, LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  conv->SetProperty(name, v);
}

bool Is(CRoConverter* conv, std::initializer_list<const char*> names) {
  const CString cls = conv->GetRuntimeClass()->m_lpszClassName;
  for (const char* n : names)
    if (cls == n) return true;
  return false;
}

}  // namespace PropSystemEnv_detail

BOOL CPropSystemEnvConvParam::OnInitDialog() {
  CRoFigManager* manager = roPeekFigManager();
  if (manager == nullptr || manager->GetConverterList().empty()) return FALSE;
  m_bConverters = true;
  m_nDxfMode = m_pEnv->m_dxfParamSet != 0 ? 1 : 0;
  m_dStep = m_pEnv->m_hpglStep;
  m_nGrsPen = static_cast<int>(m_pEnv->m_grsPen);
  m_nSxPen = static_cast<int>(m_pEnv->m_sxPen);
  m_nMvPen = static_cast<int>(m_pEnv->m_mvPen);
  m_bZpwColor = m_pEnv->m_zpwPenColor != 0;
  m_bJwwColor = m_pEnv->m_jwwPenColor != 0;
  m_bLayerSave = (m_pEnv->m_convAttr & 0x1) != 0;
  int initialized = 0;
  for (CRoConverter* conv : manager->GetConverterList()) {
    LONG value = 0;
    if (Is(conv, {"CRoDxfConv", "CRoDwgConv"})) {
      if (IntProperty(conv, "Initialized", &value) && value == 1) ++initialized;
    } else if (Is(conv, {"CRoSxConv"})) {
      if (IntProperty(conv, "OutputPen", &value)) m_nSxPen = value;
    } else if (Is(conv, {"CRoBaseConv"})) {
      if (IntProperty(conv, "OutputPen", &value)) m_nGrsPen = value;
    }
  }
  ToControls();
  if (initialized >= 2) {
    m_pMode[0]->setEnabled(false);
    m_pMode[1]->setEnabled(false);
  }
  return TRUE;
}

void CPropSystemEnvConvParam::ToControls() {
  m_pMode[m_nDxfMode != 0 ? 1 : 0]->setChecked(true);
  m_pStep->setText(Q(sysenv::Num(m_dStep, -1)));
  const int pens[3] = {m_nGrsPen, m_nSxPen, m_nMvPen};
  for (int i = 0; i < 3; ++i) m_pPen[i]->setCurrentIndex(pens[i] >= 0 && pens[i] < 2 ? pens[i] : -1);
  m_pCheck[0]->setChecked(m_bZpwColor != 0);
  m_pCheck[1]->setChecked(m_bJwwColor != 0);
  m_pCheck[2]->setChecked(m_bLayerSave != 0);
}

void CPropSystemEnvConvParam::FromControls() {
  m_nDxfMode = m_pMode[1]->isChecked() ? 1 : 0;
  const double step = CRoNumString(FromQ(m_pStep->text())).GetDouble();
  // A step that is not greater than 0 keeps the former one.
  if (step > 0 && !ZERO(step)) m_dStep = step;
  m_nGrsPen = std::max(0, m_pPen[0]->currentIndex());
  m_nSxPen = std::max(0, m_pPen[1]->currentIndex());
  m_nMvPen = std::max(0, m_pPen[2]->currentIndex());
  m_bZpwColor = m_pCheck[0]->isChecked() ? 1 : 0;
  m_bJwwColor = m_pCheck[1]->isChecked() ? 1 : 0;
  m_bLayerSave = m_pCheck[2]->isChecked() ? 1 : 0;
}

void CPropSystemEnvConvParam::OnOK() {
  // Without loaded converters the page showed nothing: the stored parameters stay.
  if (!m_bConverters) return;
  FromControls();
  m_pEnv->m_hpglStep = m_dStep;
  m_pEnv->m_dxfParamSet = static_cast<DWORD>(m_nDxfMode);
  m_pEnv->m_grsPen = static_cast<DWORD>(m_nGrsPen);
  m_pEnv->m_sxPen = static_cast<DWORD>(m_nSxPen);
  m_pEnv->m_mvPen = static_cast<DWORD>(m_nMvPen);
  m_pEnv->m_zpwPenColor = static_cast<DWORD>(m_bZpwColor);
  m_pEnv->m_jwwPenColor = static_cast<DWORD>(m_bJwwColor);
  m_pEnv->m_convAttr = m_bLayerSave ? (m_pEnv->m_convAttr | 0x1) : (m_pEnv->m_convAttr & ~0x1u);
  CRoFigManager* manager = roPeekFigManager();
  if (manager == nullptr) return;
  for (CRoConverter* conv : manager->GetConverterList()) {
    if (Is(conv, {"CRoDxfConv", "CRoDwgConv"})) {
      LONG value = 0;
      if (IntProperty(conv, "Initialized", &value) && value == 1) continue;
      SetIntProperty(conv, "RegLstyle", m_nDxfMode == 0 ? 1 : 0);
      SetIntProperty(conv, "InputDim", m_nDxfMode == 1 ? 1 : 0);
    } else if (Is(conv, {"CRoConvHPGL"})) {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_R8;
      v.dblVal = m_dStep;
      conv->SetProperty("OutputPen", v);
    } else if (Is(conv, {"CRoGrsConv", "CRoGrs32Conv", "CRoGrsSymbolConv"})) {
      SetIntProperty(conv, "OutputPen", m_nGrsPen);
    } else if (Is(conv, {"CRoSxConv"})) {
      SetIntProperty(conv, "OutputPen", m_nSxPen);
    } else if (Is(conv, {"CRoMvConv", "CRoMvSymbolConv"})) {
      SetIntProperty(conv, "OutputPen", m_nMvPen);
    } else if (Is(conv, {"CRoConvJWW", "CRoConvJWS"})) {
      SetIntProperty(conv, "ReadPenColor", m_bJwwColor);
    }
  }
}
