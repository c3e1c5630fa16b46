// The window of the grid settings dialog over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; the fields are code page 932.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/DlgGridInfo.h"
#include "dialogs/roOwnerDrawCombo.h"
#include "dialogs/roOwnerDrawItems.h"
#include "view/RoGdi.h"
#include "win/codepage.h"
#include "ui/uiwnd.h"

namespace DlgGridInfo_detail {

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
QString Name(int id) { return QString::number(id); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(Name(id));
  return w;
}

// The controls of one dialog, found by id.
struct Controls {
  QRadioButton* kind[3] = {};
  QLineEdit* spacingX = nullptr;
  QLineEdit* spacingY = nullptr;
  QLineEdit* angle = nullptr;
  QLineEdit* circSpacing = nullptr;
  QLineEdit* baseAngle = nullptr;
  QLineEdit* angleSpacing = nullptr;
  QCheckBox* baseCheck = nullptr;
  QLineEdit* baseX = nullptr;
  QLineEdit* baseY = nullptr;
  QCheckBox* separatorCheck = nullptr;
  QLineEdit* separator[2] = {};
  QWidget* spin[2] = {};
  QRadioButton* points = nullptr;
  QRadioButton* lines = nullptr;
  QComboBox* pointStyle = nullptr;
  QComboBox* lineStyle = nullptr;
};

void ToControls(const CDlgGridInfo& d, Controls& c) {
  c.kind[d.m_nKind >= 0 && d.m_nKind <= 2 ? d.m_nKind : 0]->setChecked(true);
  c.spacingX->setText(Q(d.m_strSpacingX));
  c.spacingY->setText(Q(d.m_strSpacingY));
  c.angle->setText(Q(d.m_strAngle));
  c.circSpacing->setText(Q(d.m_strCircSpacing));
  c.baseAngle->setText(Q(d.m_strBaseAngle));
  c.angleSpacing->setText(Q(d.m_strAngleSpacing));
  c.baseCheck->setChecked(d.m_bBaseCoord != 0);
  c.baseX->setText(Q(d.m_strBaseX));
  c.baseY->setText(Q(d.m_strBaseY));
  c.separatorCheck->setChecked(d.m_bSeparator != 0);
  c.separator[0]->setText(QString::number(d.m_nSeparator1));
  c.separator[1]->setText(QString::number(d.m_nSeparator2));
  (d.m_bLines ? c.lines : c.points)->setChecked(true);
  c.pointStyle->setCurrentIndex(d.m_nPointStyle < c.pointStyle->count() ? d.m_nPointStyle : -1);
  c.lineStyle->setCurrentIndex(d.m_nLineStyle < c.lineStyle->count() ? d.m_nLineStyle : -1);
}

void FromControls(const Controls& c, CDlgGridInfo& d) {
  d.m_nKind = c.kind[0]->isChecked() ? 0 : (c.kind[1]->isChecked() ? 1 : (c.kind[2]->isChecked() ? 2 : 0));
  d.m_strSpacingX = FromQ(c.spacingX->text());
  d.m_strSpacingY = FromQ(c.spacingY->text());
  d.m_strAngle = FromQ(c.angle->text());
  d.m_strCircSpacing = FromQ(c.circSpacing->text());
  d.m_strBaseAngle = FromQ(c.baseAngle->text());
  d.m_strAngleSpacing = FromQ(c.angleSpacing->text());
  d.m_bBaseCoord = c.baseCheck->isChecked() ? 1 : 0;
  d.m_strBaseX = FromQ(c.baseX->text());
  d.m_strBaseY = FromQ(c.baseY->text());
  d.m_bSeparator = c.separatorCheck->isChecked() ? 1 : 0;
  d.m_nSeparator1 = c.separator[0]->text().trimmed().toInt();
  d.m_nSeparator2 = c.separator[1]->text().trimmed().toInt();
  d.m_bLines = c.lines->isChecked() ? 1 : 0;
  d.m_nPointStyle = c.pointStyle->currentIndex();
  d.m_nLineStyle = c.lineStyle->currentIndex();
}

void ApplyEnables(const CDlgGridInfo& d, Controls& c) {
  const CDlgGridInfo::Enables e = d.GetEnables();
  for (QWidget* w : {c.spacingX, c.spacingY, c.angle}) w->setEnabled(e.lattice);
  for (QWidget* w : {c.circSpacing, c.baseAngle, c.angleSpacing}) w->setEnabled(e.circular);
  c.baseX->setEnabled(e.base);
  c.baseY->setEnabled(e.base);
  c.pointStyle->setEnabled(e.pointStyle);
  c.lineStyle->setEnabled(e.lineStyle);
  c.separator[0]->setEnabled(e.separator1);
  c.spin[0]->setEnabled(e.separator1);
  c.separator[1]->setEnabled(e.separator2);
  c.spin[1]->setEnabled(e.separator2);
}

QLineEdit* Edit(int id) { return Named(new QLineEdit, id); }

// An edit's up-down pair: the up button's change is -1, the down button's +1.
QWidget* UpDown(int id, QLineEdit* edit) {
  auto* box = Named(new QWidget, id);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const int deltas[2] = {-1, 1};
  const char* names[2] = {"up", "down"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QToolButton;
    b->setObjectName(names[i]);
    b->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRepeat(true);
    const int delta = deltas[i];
    QObject::connect(b, &QToolButton::clicked, edit,
                     [edit, delta] { edit->setText(Q(CDlgGridInfo::StepSeparator(FromQ(edit->text()), delta))); });
    layout->addWidget(b);
  }
  return box;
}

}  // namespace DlgGridInfo_detail

using namespace DlgGridInfo_detail;

int CDlgGridInfo::DoModal() {
  if (QApplication::instance() == nullptr || m_pGrid == nullptr) return IDCANCEL;
  OnInitDialog();
  // The style entries' drawing tool outlives the dialog's widgets.
  CRoGdi gdi;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(Name(IDD));
  dlg.setWindowTitle("グリッドの設定");
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg.setFont(font);
  Controls c;
  auto* layout = new QVBoxLayout(&dlg);

  auto* kinds = new QHBoxLayout;
  const char* kindTexts[3] = {"格子", "アイソメ", "円状"};
  auto* kindGroup = new QButtonGroup(&dlg);
  for (int i = 0; i < 3; ++i) {
    c.kind[i] = Named(new QRadioButton(kindTexts[i]), idLattice + i);
    kindGroup->addButton(c.kind[i], i);
    kinds->addWidget(c.kind[i]);
  }
  layout->addLayout(kinds);

  auto* fields = new QGridLayout;
  c.spacingX = Edit(idSpacingX);
  c.spacingY = Edit(idSpacingY);
  c.angle = Edit(idAngle);
  c.circSpacing = Edit(idCircSpacing);
  c.baseAngle = Edit(idBaseAngle);
  c.angleSpacing = Edit(idAngleSpacing);
  const struct {
    const char* label;
    QLineEdit* edit;
    int row, column;
  } rows[] = {
      {"間隔&X :", c.spacingX, 0, 0},          {"間隔&Y :", c.spacingY, 1, 0},
      {"角度(&A) :", c.angle, 2, 0},          {"円周間隔(&R) :", c.circSpacing, 0, 2},
      {"基準角度(&S) :", c.baseAngle, 1, 2},  {"角度間隔(&A) :", c.angleSpacing, 2, 2},
  };
  for (const auto& r : rows) {
    auto* label = new QLabel(r.label);
    label->setBuddy(r.edit);
    fields->addWidget(label, r.row, r.column);
    fields->addWidget(r.edit, r.row, r.column + 1);
  }
  layout->addLayout(fields);

  auto* common = new QGroupBox("共通");
  auto* commonLayout = new QGridLayout(common);
  c.baseCheck = Named(new QCheckBox("基準座標(&B)："), idBaseCheck);
  c.baseX = Edit(idBaseX);
  c.baseY = Edit(idBaseY);
  commonLayout->addWidget(c.baseCheck, 0, 0);
  commonLayout->addWidget(c.baseX, 0, 1);
  commonLayout->addWidget(c.baseY, 0, 2);
  c.separatorCheck = Named(new QCheckBox("区切り間隔(&S)："), idSeparatorCheck);
  commonLayout->addWidget(c.separatorCheck, 1, 0);
  for (int i = 0; i < 2; ++i) {
    c.separator[i] = Edit(idSeparator1 + i);
    c.spin[i] = UpDown(idSpin1 + i, c.separator[i]);
    auto* pair = new QHBoxLayout;
    pair->addWidget(c.separator[i]);
    pair->addWidget(c.spin[i]);
    commonLayout->addLayout(pair, 1, 1 + i);
  }
  layout->addWidget(common);

  auto* style = new QGroupBox("表示スタイル");
  auto* styleLayout = new QGridLayout(style);
  auto* styleGroup = new QButtonGroup(&dlg);
  c.points = Named(new QRadioButton("点で表示"), idPoints);
  c.lines = Named(new QRadioButton("線で表示"), idLines);
  styleGroup->addButton(c.points, 0);
  styleGroup->addButton(c.lines, 1);
  c.pointStyle = Named(new QComboBox, idPointStyle);
  c.lineStyle = Named(new QComboBox, idLineStyle);
  // The entries show the point marks and the drawing's line styles.
  CRoGdi* styles = roSetupItemGdi(&gdi, m_pFig) ? &gdi : nullptr;
  roInitMarkCombo(c.pointStyle, -1, styles);
  roInitLineStyleCombo(c.lineStyle, -1, GetLineStyleCount());
  // Entry i shows the style of entry i of the drawing's table, by its number.
  if (styles != nullptr)
    roSetOwnerDrawCombo(
        c.lineStyle,
        [this, styles](DRAWITEMSTRUCT* d, int entry) { roDrawLineStyleItem(d, GetLineStyleNo(entry), styles); },
        roOwnerDrawItemHeight());
  styleLayout->addWidget(c.points, 0, 0);
  styleLayout->addWidget(c.pointStyle, 0, 1);
  styleLayout->addWidget(c.lines, 1, 0);
  styleLayout->addWidget(c.lineStyle, 1, 1);
  layout->addWidget(style);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(Name(IDOK));
  ok->setDefault(true);
  buttons->addButton(QString("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(Name(IDCANCEL));
  layout->addWidget(buttons);

  ToControls(*this, c);
  ApplyEnables(*this, c);
  // Every control that changes a rule brings the enabled states up to date.
  auto refresh = [this, &c] {
    FromControls(c, *this);
    ApplyEnables(*this, c);
  };
  for (QRadioButton* r : {c.kind[0], c.kind[1], c.kind[2], c.points, c.lines})
    QObject::connect(r, &QRadioButton::toggled, &dlg, refresh);
  for (QCheckBox* b : {c.baseCheck, c.separatorCheck}) QObject::connect(b, &QCheckBox::toggled, &dlg, refresh);

  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [this, &c, &dlg] {
    FromControls(c, *this);
    int refused = 0;
    if (OnOK(&refused)) {
      dlg.accept();
      return;
    }
    // A zero spacing: the dialog stays open at that field.
    if (auto* edit = dlg.findChild<QLineEdit*>(Name(refused))) {
      edit->setFocus();
      edit->selectAll();
    }
  });
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
