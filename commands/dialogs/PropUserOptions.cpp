// The options and interface pages of the user settings dialog. Qt's headers need UTF-8
// literals: the texts here are UTF-8.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/PropUserPages.h"
#include "settings/RoSettingsHost.h"
#include "settings/RoUserProperty.h"

namespace PropUserOptions_detail {
struct Option {
  int id;
  const char* text;
  int group;  // 0 display, 1 other, -1 hidden
  int (CRoUserProperty::*get)() const;
  void (*set)(CRoUserProperty&, int);
};
constexpr Option kOption[CPropSystemUserOptions::kChecks] = {
    {8187, "画面縮小時の微小要素は１ドット点で表示する", 0, &CRoUserProperty::IsDispMiniElem,
     [](CRoUserProperty& u, int on) { u.DispMiniElem(on, 1); }},
    {8174, "スペース文字はボックスで表示する", 0, &CRoUserProperty::IsDispSpaceRect,
     [](CRoUserProperty& u, int on) { u.DispSpaceRect(on); }},
    {8172, "要素色が背景色と同じ場合は反転色で表示する", 0, &CRoUserProperty::IsDispBkReverse,
     [](CRoUserProperty& u, int on) { u.DispBkReverse(on); }},
    {8176, "図面枠を表示する", 0, &CRoUserProperty::IsDispFrame, [](CRoUserProperty& u, int on) { u.DispFrame(on); }},
    {8175, "線ピッチを画面の拡大率に合わせて表現する", 0, &CRoUserProperty::IsDisplayLinePitch,
     [](CRoUserProperty& u, int on) { u.DisplayLinePitch(on); }},
    {8179, "ビューのリサイズで図面の表示領域を変更しない", 0, &CRoUserProperty::IsDispViewResize,
     [](CRoUserProperty& u, int on) { u.DispViewResize(on); }},
    {8180, "ホイールによる拡縮のときマウスをビュー中心に移動しない", 0, &CRoUserProperty::IsZoomNoMoveToCenter,
     [](CRoUserProperty& u, int on) { u.ZoomNoMoveToCenter(on); }},
    {8173, "文字･寸法線は用紙系サイズで編集する", 1, &CRoUserProperty::IsDispAttrPaperSize,
     [](CRoUserProperty& u, int on) { u.DispAttrPaperSize(on); }},
    {8170, "クリップボード白黒出力", -1, &CRoUserProperty::IsMonochro, [](CRoUserProperty& u, int on) { u.Monochro(on); }},
};
}  // namespace PropUserOptions_detail

using namespace PropUserOptions_detail;

QWidget* CPropSystemUserOptions::Create() {
  m_pWidget = new QWidget;
  m_pWidget->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(m_pWidget);
  QVBoxLayout* inner[2] = {};
  const char* groups[2] = {"表示関連", "その他"};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(groups[g]);
    inner[g] = new QVBoxLayout(box);
    layout->addWidget(box);
  }
  for (int i = 0; i < kChecks; ++i) {
    m_pCheck[i] = new QCheckBox(kOption[i].text);
    m_pCheck[i]->setObjectName(QString::number(kOption[i].id));
    (kOption[i].group >= 0 ? inner[kOption[i].group] : inner[1])->addWidget(m_pCheck[i]);
    if (kOption[i].group < 0) m_pCheck[i]->hide();
    QObject::connect(m_pCheck[i], &QCheckBox::clicked, m_pWidget, [this] { SetModified(); });
  }
  layout->addStretch(1);
  return m_pWidget;
}

BOOL CPropSystemUserOptions::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < kChecks; ++i) m_pCheck[i]->setChecked((user->*kOption[i].get)() != 0);
  m_bUserColor = user->IsUserColor();
  m_bCurLayer = user->IsCurLayer();
  SetModified();
  return TRUE;
}

void CPropSystemUserOptions::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < kChecks; ++i) kOption[i].set(*user, m_pCheck[i]->isChecked() ? 1 : 0);
  // The user-colour mode has no control here: it keeps the value read, not off.
  user->UserColor(m_bUserColor);
  user->CurLayer(m_bCurLayer);
  // The drawing windows' titles follow the title options.
  RoSettingsHost::Get().ModifyFrame(*user);
}

// ------------------------------------------------------------ interface page

namespace PropUserOptions_detail {
using F = CPropSystemUserPropFrame;
constexpr UINT idsClearFiles = 12737, idsClearFolders = 12738, idsConfirm = 14448;
struct Check {
  int id;
  const char* text;
  int (CRoUserProperty::*get)() const;
  void (*set)(CRoUserProperty&, int);
};
constexpr Check kCheck[5] = {
    {F::idSingleBoot, "複数起動を禁止する", &CRoUserProperty::IsSingleBoot,
     [](CRoUserProperty& u, int on) { u.SingleBoot(on); }},
    {F::idTitleFullPath, "タイトルバーにファイル名をフルパス表示する", &CRoUserProperty::IsTitleFullPath,
     [](CRoUserProperty& u, int on) { u.TitleFullPath(on); }},
    {F::idExport, "図面に保存した時にファイルパスを変更しない", &CRoUserProperty::IsExport,
     [](CRoUserProperty& u, int on) { u.Export(on); }},
    {F::idExpandDtb, "図面読み込み時に部分図を開く", &CRoUserProperty::IsExpandDtb,
     [](CRoUserProperty& u, int on) { u.SetExpandDtb(on); }},
    {F::idHistoryFullPath, "ファイル履歴をフルパス表示する", &CRoUserProperty::IsHistoryFullPath,
     [](CRoUserProperty& u, int on) { u.HistoryFullPath(on); }},
};
constexpr int kCountMax[2] = {F::kMaxFiles, F::kMaxFolders};

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}
}  // namespace PropUserOptions_detail

QWidget* CPropSystemUserPropFrame::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto markModified = [this] { SetModified(); };
  auto* options = new QGroupBox("オプション");
  auto* optionsLayout = new QVBoxLayout(options);
  auto* history = new QGroupBox("最近使ったファイル/フォルダ");
  auto* historyLayout = new QGridLayout(history);
  for (int i = 0; i < 5; ++i) {
    m_pCheck[i] = Named(new QCheckBox(kCheck[i].text), kCheck[i].id);
    QObject::connect(m_pCheck[i], &QCheckBox::clicked, m_pWidget, markModified);
    if (i < 4) optionsLayout->addWidget(m_pCheck[i]);
  }
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(new QLabel("図面ファイル選択："));
  m_pFileSelect = Named(new QComboBox, idFileSelect);
  selectRow->addWidget(m_pFileSelect, 1);
  optionsLayout->addLayout(selectRow);
  QObject::connect(m_pFileSelect, QOverload<int>::of(&QComboBox::activated), m_pWidget, markModified);

  historyLayout->addWidget(m_pCheck[4], 0, 0, 1, 4);
  const int ids[2][3] = {{idFiles, idFilesArrows, idFilesClear}, {idFolders, idFoldersArrows, idFoldersClear}};
  const char* labels[2] = {"ファイル数：", "フォルダ数："};
  for (int w = 0; w < 2; ++w) {
    m_pCount[w] = Named(new QLineEdit, ids[w][0]);
    QObject::connect(m_pCount[w], &QLineEdit::textEdited, m_pWidget, markModified);
    auto* clear = Named(new QPushButton("クリア"), ids[w][2]);
    QObject::connect(clear, &QPushButton::clicked, m_pWidget, [this, w] { Clear(w); });
    historyLayout->addWidget(new QLabel(labels[w]), 1 + w, 0);
    historyLayout->addWidget(m_pCount[w], 1 + w, 1);
    historyLayout->addWidget(userpage::Arrows(ids[w][1], [this, w](int delta) { StepCount(w, delta); }), 1 + w, 2);
    historyLayout->addWidget(clear, 1 + w, 3);
  }
  layout->addWidget(options);
  layout->addWidget(history);
  layout->addStretch(1);
  return m_pWidget;
}

BOOL CPropSystemUserPropFrame::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < 5; ++i) m_pCheck[i]->setChecked((user->*kCheck[i].get)() != 0);
  m_pFileSelect->clear();
  for (const char* item : {"９５タイプ", "ツリータイプ", "エクスプローラタイプ"}) m_pFileSelect->addItem(item);
  const int type = user->GetFileSelectType();
  m_pFileSelect->setCurrentIndex(type >= 0 && type <= 2 ? type : 0);
  m_pCount[0]->setText(QString::number(user->GetFileHistryCount()));
  m_pCount[1]->setText(QString::number(user->GetFolderHistryCount()));
  return TRUE;
}

void CPropSystemUserPropFrame::StepCount(int which, int delta) {
  long value = 0;
  if (!userpage::ReadWhole(m_pCount[which]->text(), value)) return;
  value = std::clamp<long>(value - delta, 0, kCountMax[which]);
  m_pCount[which]->setText(QString::number(value));
  SetModified();
}

BOOL CPropSystemUserPropFrame::OnKillActive() {
  // Out-of-range counts are corrected silently; the page is always left.
  for (int w = 0; w < 2; ++w) {
    long value = 0;
    if (userpage::ReadWhole(m_pCount[w]->text(), value) && (value < 0 || value > kCountMax[w]))
      m_pCount[w]->setText(QString::number(std::clamp<long>(value, 0, kCountMax[w])));
  }
  return CPropSystemUserPage::OnKillActive();
}

void CPropSystemUserPropFrame::Clear(int which) {
  if (sysenv::Box(sysenv::Str(which == 0 ? idsClearFiles : idsClearFolders), sysenv::Str(idsConfirm),
                  MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  RoSettingsHost::Get().ClearRecent(which != 0);
}

void CPropSystemUserPropFrame::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < 5; ++i) kCheck[i].set(*user, m_pCheck[i]->isChecked() ? 1 : 0);
  for (int w = 0; w < 2; ++w) {
    long value = 0;
    if (!userpage::ReadWhole(m_pCount[w]->text(), value)) continue;
    if (w == 0)
      user->SetFileHistryCount(static_cast<int>(value));
    else
      user->SetFolderHistryCount(static_cast<int>(value));
  }
  RoSettingsHost::Get().SetRecentLimits(user->GetFileHistryCount(), user->GetFolderHistryCount());
  if (m_pFileSelect->currentIndex() >= 0) user->SetFileSelectType(m_pFileSelect->currentIndex());
  RoSettingsHost::Get().ModifyFrame(*user);
}
