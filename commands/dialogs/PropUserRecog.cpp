// The mouse and recognition page of the user settings dialog. Qt's headers
// need UTF-8 literals: the texts here are UTF-8.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/PropUserPages.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "settings/RoUserProperty.h"

namespace PropUserRecog_detail {
constexpr UINT idsTooltipOff = 15207, idsTooltipOn = 15208, idsTooltipDetail = 15209, idsRelationAll = 15210,
               idsCursorFilter = 15211;
using R = CPropSystemUserRecog;

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// The cursor radios and the cursor types they stand for; the colour pencil
// keeps the pencil type 4 the settings know.
struct Cursor {
  int id, type;
  const char* text;
};
constexpr Cursor kCursor[5] = {{R::idArrow, 0, "標準矢印"},
                               {R::idCrossSmall, 1, "十字(小)"},
                               {R::idCrossLarge, 2, "十字(大)"},
                               {R::idPencil, 4, "色鉛筆"},
                               {R::idUserCursor, 3, "ユーザー指定："}};
const char* const kFieldLabel[R::kFields] = {"ﾅﾋﾞﾀｰｹﾞｯﾄ時間：", "遅延時間：", "認識範囲：", "候補最大数：",
                                             "マーカーサイズ：", "認識範囲：", "しきい値："};

}  // namespace PropUserRecog_detail

using namespace PropUserRecog_detail;
using sysenv::FromQ;
using sysenv::Q;
using sysenv::Str;
using userpage::ReadWhole;

QWidget* CPropSystemUserRecog::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto markModified = [this] { SetModified(); };

  auto* cursorBox = new QGroupBox("カーソル");
  auto* cursorLayout = new QGridLayout(cursorBox);
  m_pCursor = new QButtonGroup(m_pWidget);
  for (int i = 0; i < 5; ++i) {
    auto* radio = Named(new QRadioButton(kCursor[i].text), kCursor[i].id);
    m_pCursor->addButton(radio, kCursor[i].type);
    cursorLayout->addWidget(radio, i < 4 ? 0 : 1, i < 4 ? i : 0);
  }
  m_pPath = Named(new QLineEdit, idPath);
  m_pPath->setMaxLength(260);
  m_pBrowse = Named(new QPushButton("..."), idBrowse);
  cursorLayout->addWidget(m_pPath, 1, 1, 1, 2);
  cursorLayout->addWidget(m_pBrowse, 1, 3);
  QObject::connect(m_pCursor, &QButtonGroup::idClicked, m_pWidget, [this](int type) {
    m_pPath->setEnabled(type == 3);
    m_pBrowse->setEnabled(type == 3);
    SetModified();
  });
  QObject::connect(m_pPath, &QLineEdit::textEdited, m_pWidget, markModified);
  QObject::connect(m_pBrowse, &QPushButton::clicked, m_pWidget, [this] { Browse(); });
  layout->addWidget(cursorBox);

  // The navigation group: its title is the check box.
  auto* naviBox = new QGroupBox;
  auto* naviLayout = new QGridLayout(naviBox);
  m_pNavigation = Named(new QCheckBox("ナビゲーション"), idNavigation);
  naviLayout->addWidget(m_pNavigation, 0, 0, 1, 3);
  auto* tooltipLabel = Named(new QLabel("ツールチップ："), idTooltipLabel);
  m_pTooltip = Named(new QComboBox, idTooltip);
  m_pPointNameMark = Named(new QLabel("∟"), idPointNameMark);
  m_pPointNameAll = Named(new QCheckBox("ポイント名を全て表示する"), idPointNameAll);
  auto* relationLabel = Named(new QLabel("座標関連要素："), idRelationLabel);
  m_pRelation = Named(new QComboBox, idRelation);
  m_pLock = Named(new QCheckBox("ナビゲーションターゲット表示する"), idLock);
  m_pLayerSnap = Named(new QCheckBox("表示レイヤの要素関連座標の認識を許可する"), idLayerSnap);
  naviLayout->addWidget(tooltipLabel, 1, 0);
  naviLayout->addWidget(m_pTooltip, 1, 1, 1, 2);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_pPointNameMark);
  nameRow->addWidget(m_pPointNameAll, 1);
  naviLayout->addLayout(nameRow, 2, 0, 1, 3);
  naviLayout->addWidget(relationLabel, 3, 0);
  naviLayout->addWidget(m_pRelation, 3, 1, 1, 2);
  naviLayout->addWidget(m_pLock, 4, 0, 1, 3);
  layout->addWidget(naviBox);

  auto* paramBox = new QGroupBox("パラメータ");
  auto* paramLayout = new QGridLayout(paramBox);
  auto* rasterBox = new QGroupBox("ラスタ");
  auto* rasterLayout = new QGridLayout(rasterBox);
  const int labelIds[2] = {idLockTimeLabel, idDelayLabel};
  for (int i = 0; i < kFields; ++i) {
    QGridLayout* grid = i < 2 ? naviLayout : i < kRasterFields ? paramLayout : rasterLayout;
    const int row = i < 2 ? 5 + i : i < kRasterFields ? i - 2 : i - kRasterFields;
    auto* label = new QLabel(kFieldLabel[i]);
    if (i < 2) Named(label, labelIds[i]);
    m_pField[i] = Named(new QLineEdit, kField[i].id);
    QObject::connect(m_pField[i], &QLineEdit::textEdited, m_pWidget, markModified);
    grid->addWidget(label, row, 0);
    grid->addWidget(m_pField[i], row, 1);
    grid->addWidget(userpage::Arrows(kField[i].arrows, [this, i](int delta) { StepField(i, delta); }), row, 2);
    if (i < 2) m_naviControls.insert(m_naviControls.end(), {label, m_pField[i]});
  }
  naviLayout->addWidget(m_pLayerSnap, 7, 0, 1, 3);
  m_naviControls.insert(m_naviControls.end(), {tooltipLabel, m_pTooltip, relationLabel, m_pRelation, m_pLock, m_pLayerSnap});
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(new QLabel("認識タイプ："));
  m_pRasterType = new QButtonGroup(m_pWidget);
  const char* types[2] = {"細線", "輪郭"};
  for (int t = 0; t < 2; ++t) {
    auto* radio = Named(new QRadioButton(types[t]), t == 0 ? idThin : idOutline);
    m_pRasterType->addButton(radio, t);
    typeRow->addWidget(radio);
  }
  rasterLayout->addLayout(typeRow, 2, 0, 1, 3);
  QObject::connect(m_pRasterType, &QButtonGroup::idClicked, m_pWidget, markModified);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(paramBox);
  bottom->addWidget(rasterBox);
  layout->addLayout(bottom);
  layout->addStretch(1);

  QObject::connect(m_pNavigation, &QCheckBox::clicked, m_pWidget, [this] {
    UpdateEnables();
    SetModified();
  });
  QObject::connect(m_pTooltip, QOverload<int>::of(&QComboBox::activated), m_pWidget, [this] {
    UpdateEnables();
    SetModified();
  });
  QObject::connect(m_pRelation, QOverload<int>::of(&QComboBox::activated), m_pWidget, markModified);
  for (QCheckBox* check : {m_pPointNameAll, m_pLock, m_pLayerSnap})
    QObject::connect(check, &QCheckBox::clicked, m_pWidget, markModified);
  return m_pWidget;
}

BOOL CPropSystemUserRecog::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  const int type = user->GetCursorType();
  if (QAbstractButton* radio = m_pCursor->button(type)) radio->setChecked(true);
  m_pPath->setEnabled(type == 3);
  m_pBrowse->setEnabled(type == 3);
  m_pPath->setText(Q(user->GetUserCursorPath()));
  m_pNavigation->setChecked(user->IsNavigation() != 0);
  m_pTooltip->clear();
  for (UINT id : {idsTooltipOff, idsTooltipOn, idsTooltipDetail}) m_pTooltip->addItem(Q(Str(id)));
  m_pTooltip->setCurrentIndex(!user->IsNavigationTooltip() ? 0 : user->IsNavigationTooltipDetail() ? 2 : 1);
  m_pRelation->clear();
  for (UINT id : {idsTooltipOff, idsTooltipOn, idsRelationAll}) m_pRelation->addItem(Q(Str(id)));
  m_pRelation->setCurrentIndex(user->IsNavigationRelation());
  m_pPointNameAll->setChecked(user->IsNavigationPointNameAll() != 0);
  m_pLock->setChecked(user->IsNavigationLock() != 0);
  m_pLayerSnap->setChecked(user->IsEnableDispLayerCoordSnap() != 0);
  int lockTime = 0, delay = 0;
  user->GetNavigationLockTime(&lockTime, &delay);
  const int values[kFields] = {lockTime,
                               delay,
                               user->GetSerchLimitDot(),
                               user->GetSerchCount(),
                               user->GetSerchMarkerDot(),
                               user->GetRasterNaviPixels(),
                               user->GetRasterNaviThreshold()};
  for (int i = 0; i < kFields; ++i) m_pField[i]->setText(QString::number(values[i]));
  if (QAbstractButton* radio = m_pRasterType->button(user->GetRasterNaviType())) radio->setChecked(true);
  UpdateEnables();
  SetModified();
  return TRUE;
}

void CPropSystemUserRecog::UpdateEnables() {
  const bool on = m_pNavigation->isChecked();
  for (QWidget* w : m_naviControls) w->setEnabled(on);
  for (int i = 0; i < 2; ++i)
    if (QWidget* arrows = m_pWidget->findChild<QWidget*>(QString::number(kField[i].arrows))) arrows->setEnabled(on);
  const bool names = on && m_pTooltip->currentIndex() != 0;
  m_pPointNameAll->setEnabled(names);
  m_pPointNameMark->setEnabled(names);
}

void CPropSystemUserRecog::StepField(int i, int delta) {
  long value = 0;
  if (!ReadWhole(m_pField[i]->text(), value)) return;
  value -= delta;
  if (i >= kRasterFields) {
    // The raster arrows stop at their range's ends.
    value = std::clamp<long>(value, kField[i].min, kField[i].max);
  } else if (value < kField[i].min || value > kField[i].max) {
    return;
  }
  m_pField[i]->setText(QString::number(value));
  SetModified();
}

void CPropSystemUserRecog::Browse() {
  const CString filter = Str(idsCursorFilter);
  const CString name = FromQ(m_pPath->text());
  CRoCommonFileDialog dlg(TRUE, nullptr, name, 0x000Eu, filter);
  if (dlg.DoModal() != IDOK) return;
  m_pPath->setText(Q(dlg.GetPathName()));
  SetModified();
}

BOOL CPropSystemUserRecog::OnKillActive() {
  // The navigation and search fields keep the page silently while out of range.
  for (int i = 0; i < kRasterFields; ++i) {
    long value = 0;
    if (!ReadWhole(m_pField[i]->text(), value) || value < kField[i].min || value > kField[i].max) return FALSE;
  }
  // The raster fields are reported as the class library reports a range.
  for (int i = kRasterFields; i < kFields; ++i) {
    long value = 0;
    if (ReadWhole(m_pField[i]->text(), value) && value >= kField[i].min && value <= kField[i].max) continue;
    const std::string text = std::to_string(kField[i].min) + " から " + std::to_string(kField[i].max) +
                             " までの整数を入力してください。";
    sysenv::Box(FromQ(QString::fromStdString(text)), "", MB_OK | MB_ICONEXCLAMATION);
    m_pField[i]->setFocus();
    m_pField[i]->selectAll();
    return FALSE;
  }
  return CPropSystemUserPage::OnKillActive();
}

void CPropSystemUserRecog::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  if (m_pCursor->checkedId() >= 0) user->SetCursorType(m_pCursor->checkedId());
  user->SetUserCursorPath(FromQ(m_pPath->text()));
  user->Navigation(m_pNavigation->isChecked() ? 1 : 0);
  switch (m_pTooltip->currentIndex()) {
    case 0:
      user->NavigationTooltip(0);
      break;
    case 1:
      user->NavigationTooltip(1);
      user->NavigationTooltipDetail(0);
      break;
    default:
      user->NavigationTooltip(1);
      user->NavigationTooltipDetail(1);
      break;
  }
  if (m_pRelation->currentIndex() >= 0) user->NavigationRelation(m_pRelation->currentIndex());
  user->NavigationPointNameAll(m_pPointNameAll->isChecked() ? 1 : 0);
  user->EnableDispLayerCoordSnap(m_pLayerSnap->isChecked() ? 1 : 0);
  user->NavigationLock(m_pLock->isChecked() ? 1 : 0);
  long values[kFields] = {};
  for (int i = 0; i < kFields; ++i) ReadWhole(m_pField[i]->text(), values[i]);
  user->SetNavigationLockTime(static_cast<int>(values[0]), static_cast<int>(values[1]));
  user->SetSerchLimitDot(static_cast<int>(values[2]));
  user->SetSerchCount(static_cast<int>(values[3]));
  user->SetSerchMarkerDot(static_cast<int>(values[4]));
  user->SetRasterNaviPixels(static_cast<int>(values[5]));
  user->SetRasterNaviThreshold(static_cast<int>(values[6]));
  if (m_pRasterType->checkedId() >= 0) user->SetRasterNaviType(m_pRasterType->checkedId());
}
