// The window of the plotter setup dialog over Qt Widgets. Qt's headers need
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
#include <QVBoxLayout>

#include "output/DlgPlotterDeviceInfo.h"
#include "output/DlgPlotterSetup.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace DlgPlotterSetupWindow_detail {

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
QString Text(unsigned id) {
  CString s;
  s.LoadString(id);
  return Q(s);
}

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

struct Controls {
  QPushButton* device = nullptr;
  QLabel* outPath = nullptr;
  QComboBox* paper = nullptr;
  QLabel* paperSize = nullptr;
  QRadioButton* mode[4] = {};
  QLineEdit* scale = nullptr;
  QLineEdit* offsetX = nullptr;
  QLineEdit* offsetY = nullptr;
  QCheckBox* option[4] = {};
};

void FromControls(const Controls& c, DlgPlotterSetup& d) {
  d.m_nPaper = c.paper->currentIndex();
  d.m_nScaleMode = -1;
  for (int i = 0; i < 4; ++i)
    if (c.mode[i]->isChecked()) d.m_nScaleMode = i;
  d.m_strScale = FromQ(c.scale->text());
  d.m_strOffsetX = FromQ(c.offsetX->text());
  d.m_strOffsetY = FromQ(c.offsetY->text());
  for (int i = 0; i < 4; ++i) d.m_bOption[i] = c.option[i]->isChecked() ? 1 : 0;
}

QLineEdit* Edit(int id) {
  auto* e = Named(new QLineEdit, id);
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace DlgPlotterSetupWindow_detail

using namespace DlgPlotterSetupWindow_detail;

int DlgPlotterSetup::DoModal() {
  if (QApplication::instance() == nullptr || m_pInfo == nullptr) return IDCANCEL;
  if (!OnInitDialog()) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(QString::number(IDD));
  dlg.setWindowTitle(Text(m_nMode != 0 ? idsOutTitle : idsSetupTitle));
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg.setFont(font);
  Controls c;
  auto* layout = new QVBoxLayout(&dlg);

  auto* deviceRow = new QHBoxLayout;
  c.device = Named(new QPushButton, idDevice);
  c.device->setFlat(true);
  auto* deviceLabel = new QLabel("デバイス名(&N)：");
  deviceLabel->setBuddy(c.device);
  deviceRow->addWidget(deviceLabel);
  deviceRow->addWidget(c.device, 1);
  layout->addLayout(deviceRow);
  auto* target = new QGroupBox("出力先");
  auto* targetLayout = new QVBoxLayout(target);
  c.outPath = Named(new QLabel, idOutPath);
  c.outPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  targetLayout->addWidget(c.outPath);
  layout->addWidget(target);

  auto* paperBox = new QGroupBox("用紙とスケール");
  auto* paperLayout = new QGridLayout(paperBox);
  c.paper = Named(new QComboBox, idPaper);
  for (const tagPaperInfo& p : m_papers) c.paper->addItem(Q(CString(p.Name)));
  c.paperSize = Named(new QLabel, idPaperSize);
  auto* paperLabel = new QLabel("用紙(&P)：");
  paperLabel->setBuddy(c.paper);
  paperLayout->addWidget(paperLabel, 0, 0);
  paperLayout->addWidget(c.paper, 0, 1);
  paperLayout->addWidget(c.paperSize, 0, 2);
  const char* modeTexts[4] = {"見えている範囲を印刷する", "用紙サイズに合わせて印刷する",
                              "任意にスケールを与えて印刷する", "図面の用紙設定で印刷する"};
  auto* modes = new QButtonGroup(&dlg);
  for (int i = 0; i < 4; ++i) {
    c.mode[i] = Named(new QRadioButton(modeTexts[i]), idModeVisible + i);
    modes->addButton(c.mode[i], idModeVisible + i);
    paperLayout->addWidget(c.mode[i], 1 + i, 0, 1, 3);
  }
  auto* scaleRow = new QHBoxLayout;
  c.scale = Edit(idScale);
  scaleRow->addWidget(c.scale);
  scaleRow->addWidget(new QLabel("倍"));
  paperLayout->addLayout(scaleRow, 3, 3);
  layout->addWidget(paperBox);

  auto* offsetBox = new QGroupBox("オフセット");
  auto* offsetLayout = new QHBoxLayout(offsetBox);
  c.offsetX = Edit(idOffsetX);
  c.offsetY = Edit(idOffsetY);
  for (auto [label, edit] : {std::pair{"Ｘ(&X)：", c.offsetX}, std::pair{"Ｙ(&Y)：", c.offsetY}}) {
    auto* l = new QLabel(label);
    l->setBuddy(edit);
    offsetLayout->addWidget(l);
    offsetLayout->addWidget(edit);
    offsetLayout->addWidget(new QLabel("mm"));
  }
  layout->addWidget(offsetBox);

  auto* optionBox = new QGroupBox("オプション");
  auto* optionLayout = new QVBoxLayout(optionBox);
  const char* optionTexts[4] = {"原点マークを印刷する", "点要素を印刷する", "補助線を印刷する",
                                "印刷対象レイヤのみ印刷する"};
  for (int i = 0; i < 4; ++i) {
    c.option[i] = Named(new QCheckBox(optionTexts[i]), idOrigin + i);
    optionLayout->addWidget(c.option[i]);
  }
  layout->addWidget(optionBox);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(m_nMode != 0 ? Text(idsOutButton) : QString("OK"),
                                       QDialogButtonBox::AcceptRole);
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  buttons->addButton(QString("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QString::number(IDCANCEL));
  layout->addWidget(buttons);

  // The fields into the controls.
  auto showDevice = [this, &c] {
    c.device->setText(Q(m_strDevice));
    c.outPath->setText(Q(m_strOutPath));
  };
  showDevice();
  c.paper->setCurrentIndex(m_nPaper);
  auto renewPaperSize = [this, &c] {
    m_nPaper = c.paper->currentIndex();
    if (m_nPaper >= 0) c.paperSize->setText(Q(PaperSizeText()));
  };
  renewPaperSize();
  c.mode[m_nScaleMode]->setChecked(true);
  c.scale->setEnabled(m_nScaleMode == 2);
  c.scale->setText(Q(m_strScale));
  c.offsetX->setText(Q(m_strOffsetX));
  c.offsetY->setText(Q(m_strOffsetY));
  for (int i = 0; i < 4; ++i) c.option[i]->setChecked(m_bOption[i] != 0);

  QObject::connect(c.paper, &QComboBox::currentIndexChanged, &dlg, renewPaperSize);
  QObject::connect(modes, &QButtonGroup::idClicked, &dlg, [this, &c, renewPaperSize](int id) {
    c.scale->setEnabled(id == idModeScale);
    if (id != idModeFigPaper) {
      if (c.paper->isEnabled()) return;
      c.paper->setEnabled(true);
      c.paperSize->setEnabled(true);
      renewPaperSize();
      return;
    }
    c.paper->setEnabled(false);
    c.paperSize->setEnabled(false);
    const CString size = DrawingSizeText();
    c.paperSize->setText(Q(size));
    c.paperSize->setEnabled(!size.IsEmpty());
  });
  QObject::connect(c.device, &QPushButton::clicked, &dlg, [this, showDevice] {
    if (OnDeviceButton()) showDevice();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [this, &c, &dlg] {
    FromControls(c, *this);
    if (OnOK()) dlg.accept();
  });
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int DlgPlotterSetup::OnDeviceButton() {
  DlgPlotterDeviceInfo dlg(QApplication::activeModalWidget());
  dlg.m_pInfo = m_pInfo;
  dlg.m_nHelpID = m_nHelpID;
  if (dlg.DoModal() != IDOK) return 0;
  ShowDevice();
  return 1;
}
