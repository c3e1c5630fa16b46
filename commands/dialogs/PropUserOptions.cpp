// The options page of the user settings dialog. Qt's headers need UTF-8
// literals: the texts here are UTF-8.
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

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
