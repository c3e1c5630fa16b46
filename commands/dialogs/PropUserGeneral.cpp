// The general and operation pages of the user settings dialog. Qt's headers
// need UTF-8 literals: the texts here are UTF-8.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>

#include "base/RoNumString.h"
#include "dialogs/PropUserPages.h"
#include "settings/RoUserProperty.h"

namespace PropUserGeneral_detail {

using sysenv::FromQ;
using sysenv::Q;

struct Field {
  int id, arrows;
  const char* label;
  bool real;
  double min, max, step;
};
// In the order the page checks them on leaving.
constexpr Field kField[CPropSystemUserGeneral::kFields] = {
    {8175, 8178, "固定長線端ﾄﾞｯﾄ数(&F) :", false, 1, 256, 1},
    {8156, 8158, "点表示ﾄﾞｯﾄ数(&D) :", false, 1, 256, 1},
    {8181, 8184, "最小文字ﾄﾞｯﾄ数(&T) :", false, 1, 256, 1},
    {8148, 8150, "拡大縮小倍率(&Z) :", true, 0, 2.0, 0.1},
    {8152, 8154, "画面ｽｸﾛｰﾙ率(&S) :", true, 0, 2.0, 0.1},
    {8153, 8155, "フィット余白率(&M) :", true, 0, 1.0, 0.01},
    {8142, 8146, "有効桁数(&S) :", false, 1, 8, 1},
    {8193, 8194, nullptr, false, 0, 8, 1},
};

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// A number filling the text; false when there is none.
bool ReadReal(const QString& text, double& value) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return *end == '\0';
}

bool InRange(const Field& f, double v) { return f.real ? (v > f.min && v <= f.max) : (v >= f.min && v <= f.max); }

}  // namespace PropUserGeneral_detail

namespace userpage {

// A signed whole number filling the text (blanks around allowed).
bool ReadWhole(const QString& text, long& value) {
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// An edit's arrows: the up button's position change is -1, the down button's +1.
QWidget* Arrows(int id, std::function<void(int)> step) {
  auto* box = new QWidget;
  box->setObjectName(QString::number(id));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int delta : {-1, 1}) {
    auto* b = new QToolButton;
    b->setObjectName(delta < 0 ? "up" : "down");
    b->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    QObject::connect(b, &QToolButton::clicked, box, [step, delta] { step(delta); });
    layout->addWidget(b);
  }
  return box;
}

}  // namespace userpage

using userpage::Arrows;
using userpage::ReadWhole;

using namespace PropUserGeneral_detail;

CString CPropSystemUserGeneral::RealText(double value) {
  CRoNumString number(4, 2);
  number.SetNum(value);
  return number;
}

QWidget* CPropSystemUserGeneral::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto* display = new QGroupBox("表示設定");
  auto* digits = new QGroupBox("実数値小数部表現");
  auto* grids = new QGridLayout(display);
  auto* gridn = new QGridLayout(digits);
  for (int i = 0; i < kFields; ++i) {
    QGridLayout* grid = i < 6 ? grids : gridn;
    const int row = i < 6 ? i : i - 6;
    m_pField[i] = Named(new QLineEdit, kField[i].id);
    QObject::connect(m_pField[i], &QLineEdit::textEdited, m_pWidget, [this] { SetModified(); });
    if (kField[i].label != nullptr) {
      // The label's mnemonic moves to its field.
      auto* label = new QLabel(kField[i].label);
      label->setBuddy(m_pField[i]);
      grid->addWidget(label, row, 0);
    } else {
      m_pDispFigure = Named(new QCheckBox("ゼロ表示桁数(&N) :"), idDispFigureCheck);
      QObject::connect(m_pDispFigure, &QCheckBox::clicked, m_pWidget, [this](bool on) {
        m_pField[7]->setEnabled(on);
        SetModified();
      });
      grid->addWidget(m_pDispFigure, row, 0);
    }
    grid->addWidget(m_pField[i], row, 1);
    grid->addWidget(Arrows(kField[i].arrows, [this, i](int delta) { StepField(i, delta); }), row, 2);
  }
  layout->addWidget(display);
  layout->addWidget(digits);
  auto* styleLabel = new QLabel("表示スタイル:");
  styleLabel->hide();
  layout->addWidget(styleLabel);
  layout->addWidget(m_styles.Create(idStyleList), 1);
  m_styles.onChanged = [this] { SetModified(); };
  return m_pWidget;
}

BOOL CPropSystemUserGeneral::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  const int whole[kFields] = {user->GetTipDot(), user->GetPointDot(), user->GetCharMinDot(), 0, 0, 0,
                              user->GetDialogFigure() == 0 ? 1 : user->GetDialogFigure(),
                              user->GetDialogDispFigure()};
  const double real[3] = {user->GetZoomAve(), user->GetMoveAve(), user->GetFitMargin()};
  for (int i = 0; i < kFields; ++i)
    m_pField[i]->setText(kField[i].real ? Q(RealText(real[i - 3])) : QString::number(whole[i]));
  m_pDispFigure->setChecked(user->IsDialogDispFigure() != 0);
  m_pField[7]->setEnabled(m_pDispFigure->isChecked());
  m_styles.styles = {user->GetOrgStyle(), user->GetInpPointStyle()};
  m_styles.Init({sysenv::Str(15317), sysenv::Str(15334)});
  SetModified();
  return TRUE;
}

void CPropSystemUserGeneral::StepField(int i, int delta) {
  const Field& f = kField[i];
  // A step that would leave the range changes nothing and leaves the page as it was.
  if (f.real) {
    double v = 0;
    if (!ReadReal(m_pField[i]->text(), v)) return;
    v -= delta * f.step;
    if (!InRange(f, v)) return;
    m_pField[i]->setText(Q(RealText(v)));
  } else {
    long v = 0;
    if (!ReadWhole(m_pField[i]->text(), v)) return;
    v -= delta;
    if (!InRange(f, static_cast<double>(v))) return;
    m_pField[i]->setText(QString::number(v));
  }
  SetModified();
}

BOOL CPropSystemUserGeneral::OnKillActive() {
  for (int i = 0; i < kFields; ++i) {
    double v = 0;
    if (kField[i].real) {
      if (!ReadReal(m_pField[i]->text(), v)) v = 0;
    } else {
      long whole = 0;
      // A field that holds no whole number keeps the page where the focus is.
      if (!ReadWhole(m_pField[i]->text(), whole)) return FALSE;
      v = static_cast<double>(whole);
    }
    if (!InRange(kField[i], v)) {
      m_pField[i]->setFocus();
      return FALSE;
    }
  }
  return TRUE;
}

void CPropSystemUserGeneral::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  long v[kFields] = {};
  double r[kFields] = {};
  for (int i = 0; i < kFields; ++i) {
    if (kField[i].real ? !ReadReal(m_pField[i]->text(), r[i]) : !ReadWhole(m_pField[i]->text(), v[i])) return;
    if (!InRange(kField[i], kField[i].real ? r[i] : static_cast<double>(v[i]))) return;
  }
  user->SetTipDot(static_cast<int>(v[0]), 1);
  user->SetPointDot(static_cast<int>(v[1]), 1);
  user->SetCharMinDot(static_cast<int>(v[2]), 1);
  user->SetZoomAve(r[3]);
  user->SetMoveAve(r[4]);
  user->SetFitMargin(r[5]);
  user->SetDialogFigure(static_cast<int>(v[6]));
  user->DialogDispFigure(m_pDispFigure->isChecked() ? 1 : 0);
  user->SetDialogDispFigure(static_cast<int>(v[7]));
  if (m_styles.styles[0] >= 0) user->SetOrgStyle(m_styles.styles[0], 1);
  if (m_styles.styles[1] >= 0) user->SetInpPointStyle(m_styles.styles[1]);
}

// ------------------------------------------------------------ operation page

namespace PropUserGeneral_detail {
struct Check {
  int id;
  const char* text;
  int group;
};
constexpr Check kCheck[6] = {
    {8597, "再認識要素は除外する", 0},
    {8596, "範囲指定時は部分認識", 0},
    {8598, "範囲指定後に要素認識", 0},
    {8600, "連続要素の自動認識", 1},
    {8599, "自動認識は交差箇所まで", 1},
    {8919, "範囲指定の対角点1は十字ラバーバンドを表示する", 2},
};
}  // namespace PropUserGeneral_detail

QWidget* CPropSystemUserOperation::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  const char* groups[3] = {"グループ認識", "サーチループ認識", "その他"};
  QVBoxLayout* inner[3] = {};
  for (int g = 0; g < 3; ++g) {
    auto* box = new QGroupBox(groups[g]);
    inner[g] = new QVBoxLayout(box);
    layout->addWidget(box);
  }
  for (int i = 0; i < 6; ++i) {
    m_pCheck[i] = Named(new QCheckBox(kCheck[i].text), kCheck[i].id);
    inner[kCheck[i].group]->addWidget(m_pCheck[i]);
    QObject::connect(m_pCheck[i], &QCheckBox::clicked, m_pWidget, [this, i](bool on) {
      if (i == 3) m_pCheck[4]->setEnabled(on);
      SetModified();
    });
  }
  layout->addStretch(1);
  return m_pWidget;
}

BOOL CPropSystemUserOperation::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  const int on[6] = {user->IsGroupXor(),          user->IsGroupPart(),           user->IsGroupSingleRect(),
                     !user->IsSchLoopManual(),    !user->IsSchLoopTipContinue(), user->IsRect1Cross()};
  for (int i = 0; i < 6; ++i) m_pCheck[i]->setChecked(on[i] != 0);
  m_pCheck[4]->setEnabled(m_pCheck[3]->isChecked());
  SetModified();
  return TRUE;
}

void CPropSystemUserOperation::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  user->GroupXor(m_pCheck[0]->isChecked());
  user->GroupPart(m_pCheck[1]->isChecked());
  user->GroupSingleRect(m_pCheck[2]->isChecked());
  user->SchLoopManual(!m_pCheck[3]->isChecked());
  user->SchLoopTipContinue(!m_pCheck[4]->isChecked());
  user->Rect1Cross(m_pCheck[5]->isChecked());
}
