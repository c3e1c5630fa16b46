// The windows of the image and conversion condition dialogs over Qt Widgets.
// Qt's headers need UTF-8 literals: the texts here are UTF-8; the fields are
// code page 932.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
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
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstring>
#include <functional>

#include "file/dialogs/RoBrowseForFolder.h"
#include "output/DlgMakeImage.h"
#include "output/OutputQt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "ui/uiqt.h"

namespace DlgMakeImage_detail {

using namespace output_qt;

// A radio group whose buttons carry their ids; the checked index is the value.
QButtonGroup* Radios(QWidget* parent, QBoxLayout* layout, std::initializer_list<std::pair<int, const char*>> rows,
                     int value) {
  auto* group = new QButtonGroup(parent);
  int i = 0;
  for (const auto& [id, text] : rows) {
    auto* r = Named(new QRadioButton(QString::fromUtf8(text)), id);
    group->addButton(r, i);
    layout->addWidget(r);
    r->setChecked(i == value);
    ++i;
  }
  return group;
}

// The system's folder picker, starting at the folder text, with the new-folder button.
QString BrowseFolder(unsigned titleId, const QString& start) {
  char buffer[261] = {};
  const CString text = FromQ(start);
  std::strncpy(buffer, text, sizeof buffer - 2);
  if (!roBrowseForFolder(nullptr, Str(titleId), buffer, 1)) return QString();
  return Q(CString(buffer));
}

void Swatch(QPushButton* b, COLORREF c) {
  QPixmap pix(40, 14);
  pix.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  b->setIcon(QIcon(pix));
  b->setIconSize(pix.size());
}


// The output folder frame: folder-mode radios, the folder edit and its browse button.
struct FolderBox {
  QButtonGroup* mode;
  QLineEdit* folder;
  QPushButton* browse;
};
FolderBox AddFolderBox(QDialog* dlg, QBoxLayout* layout, int folderMode, const CString& text, unsigned titleId) {
  auto* box = new QGroupBox("出力フォルダ");
  auto* row = new QHBoxLayout(box);
  FolderBox f{Radios(dlg, row, {{CDlgMakeImage::idFolderSame, "図面と同じ"}, {CDlgMakeImage::idFolderGiven, "指定"}}, folderMode),
              Named(new QLineEdit(Q(text)), CDlgMakeImage::idFolder), Named(new QPushButton("..."), CDlgMakeImage::idBrowse)};
  row->addWidget(f.folder, 1);
  row->addWidget(f.browse);
  layout->addWidget(box);
  QObject::connect(f.browse, &QPushButton::clicked, [dlg, f, titleId] {
    const QString chosen = BrowseFolder(titleId, f.folder->text());
    if (!chosen.isEmpty()) f.folder->setText(chosen);
  });
  return f;
}

}  // namespace DlgMakeImage_detail

using namespace DlgMakeImage_detail;

int CDlgMakeImage::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  OnInit();
  QDialog dlg(QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow());
  dlg.setObjectName("IDD_IMAGE_DIALOG");
  dlg.setWindowTitle("変換条件設定");
  auto* layout = new QVBoxLayout(&dlg);

  auto* info = new QGroupBox("変換情報");
  auto* infoGrid = new QGridLayout(info);
  auto* format = Named(new QComboBox, idFormat);
  format->addItems({Text(14647), "Portable Network Graphics (*.png)", Text(14648), Text(14649), "Windows BMP (*.bmp)",
                    Text(14650), Text(14651)});
  format->setCurrentIndex(m_nFormat);
  infoGrid->addWidget(new QLabel("画像形式:"), 0, 0);
  infoGrid->addWidget(format, 0, 1, 1, 2);
  auto* color = Named(new QPushButton, idColor);
  Swatch(color, m_clrBack);
  infoGrid->addWidget(new QLabel("背景色:"), 1, 0);
  infoGrid->addWidget(color, 1, 1);
  auto* mono = Named(new QCheckBox("モノクロ変換"), idMono);
  mono->setChecked(m_bMono != 0);
  infoGrid->addWidget(mono, 1, 2);
  layout->addWidget(info);

  auto* size = new QGroupBox("変換サイズ");
  auto* sizeGrid = new QGridLayout(size);
  auto* paper = Named(new QComboBox, idPaper);
  paper->addItems({Text(14652), "A0 - 1189 x 841", "A1 -  841 x 594", "A2 -  594 x 420", "A3 -  420 x 297",
                   "A4 -  297 x 210"});
  paper->setCurrentIndex(m_nPaper);
  sizeGrid->addWidget(paper, 0, 0, 1, 2);
  auto* orientRow = new QHBoxLayout;
  QButtonGroup* orient = Radios(&dlg, orientRow, {{idLandscape, "横"}, {idPortrait, "縦"}}, m_nOrientation);
  sizeGrid->addLayout(orientRow, 0, 2, 1, 2);
  auto* width = Named(new QLineEdit, idWidth);
  auto* height = Named(new QLineEdit, idHeight);
  sizeGrid->addWidget(new QLabel("幅:"), 1, 0);
  sizeGrid->addWidget(width, 1, 1);
  sizeGrid->addWidget(new QLabel("高さ:"), 1, 2);
  sizeGrid->addWidget(height, 1, 3);
  auto* unitBox = new QGroupBox(" 指定単位");
  auto* unitRow = new QHBoxLayout(unitBox);
  QButtonGroup* unit = Radios(
      &dlg, unitRow, {{idUnitPixel, "ピクセル"}, {idUnitMm, "ミリメートル"}, {idUnitCm, "センチメートル"}, {idUnitInch, "インチ"}},
      m_nUnit);
  sizeGrid->addWidget(unitBox, 2, 0, 1, 4);
  auto* dpi = Named(new QLineEdit, idDpi);
  sizeGrid->addWidget(new QLabel("解像度:"), 3, 0);
  sizeGrid->addWidget(dpi, 3, 1);
  sizeGrid->addWidget(new QLabel("DPI"), 3, 2);
  layout->addWidget(size);

  auto* penBox = new QGroupBox("ペン幅反映");
  auto* penRow = new QHBoxLayout(penBox);
  QButtonGroup* pen = Radios(&dlg, penRow, {{idPenNone, "なし"}, {idPenYes, "あり"}, {idPenScreen, "画面と同じ"}},
                             m_nPenWidthMode);
  layout->addWidget(penBox);

  const FolderBox folders = AddFolderBox(&dlg, layout, m_nFolderMode, m_strFolder, 14653);
  QButtonGroup* folderMode = folders.mode;
  QLineEdit* folder = folders.folder;
  QPushButton* browse = folders.browse;
  auto* buttons = new QDialogButtonBox;
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("1");
  buttons->addButton("キャンセル", QDialogButtonBox::RejectRole)->setObjectName("2");
  layout->addWidget(buttons);

  bool updating = false;
  auto toControls = [&] {
    updating = true;
    width->setText(Q(m_strWidth));
    height->setText(Q(m_strHeight));
    dpi->setText(Q(m_strDpi));
    width->setEnabled(m_bSizeEnabled != 0);
    height->setEnabled(m_bSizeEnabled != 0);
    for (QAbstractButton* b : orient->buttons()) b->setEnabled(m_bOrientationEnabled != 0);
    folder->setEnabled(m_nFolderMode == 1);
    browse->setEnabled(m_nFolderMode == 1);
    updating = false;
  };
  auto fromControls = [&] {
    m_nFormat = format->currentIndex();
    m_nPaper = paper->currentIndex();
    m_bMono = mono->isChecked() ? 1 : 0;
    m_nUnit = unit->checkedId();
    m_nOrientation = orient->checkedId();
    m_nPenWidthMode = pen->checkedId();
    m_nFolderMode = folderMode->checkedId();
    m_strFolder = FromQ(folder->text());
    m_strWidth = FromQ(width->text());
    m_strHeight = FromQ(height->text());
    m_strDpi = FromQ(dpi->text());
  };
  toControls();
  QObject::connect(format, &QComboBox::currentIndexChanged, [&](int i) {
    fromControls();
    OnFormatChanged(i);
    toControls();
  });
  QObject::connect(paper, &QComboBox::currentIndexChanged, [&] {
    fromControls();
    Recompute(idPaper);
    toControls();
  });
  for (QButtonGroup* g : {unit, orient})
    QObject::connect(g, &QButtonGroup::idClicked, [&, g](int i) {
      fromControls();
      Recompute(g == unit ? idUnitPixel + i : idLandscape + i);
      toControls();
    });
  QObject::connect(folderMode, &QButtonGroup::idClicked, [&] {
    fromControls();
    toControls();
  });
  for (QLineEdit* e : {width, height})
    QObject::connect(e, &QLineEdit::textChanged, [&, e] {
      if (updating) return;
      fromControls();
      OnSizeEdited(e == width ? idWidth : idHeight);
    });
  QObject::connect(dpi, &QLineEdit::textChanged, [&] {
    if (updating) return;
    fromControls();
    OnDpiEdited();
    toControls();
  });
  QObject::connect(color, &QPushButton::clicked, [&] {
    const QColor c = QColorDialog::getColor(
        QColor(int(m_clrBack & 0xFF), int((m_clrBack >> 8) & 0xFF), int((m_clrBack >> 16) & 0xFF)), &dlg);
    if (!c.isValid()) return;
    m_clrBack = COLORREF(c.red() | (c.green() << 8) | (c.blue() << 16));
    Swatch(color, m_clrBack);
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  fromControls();
  return IDOK;
}

int CDlgConvParm::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow());
  dlg.setObjectName("10410");
  dlg.setWindowTitle("変換条件設定");
  auto* layout = new QVBoxLayout(&dlg);
  auto* info = new QGroupBox("変換情報");
  auto* infoRow = new QHBoxLayout(info);
  auto* format = Named(new QComboBox, idFormat);
  CStringArray names;
  GetDescriptions(names);
  for (int i = 0; i < names.GetSize(); ++i) format->addItem(Q(names[i]));
  format->setCurrentIndex(m_nFormat);
  infoRow->addWidget(new QLabel("保存形式"));
  infoRow->addWidget(format, 1);
  layout->addWidget(info);
  const FolderBox folders = AddFolderBox(&dlg, layout, m_nFolderMode, m_strFolder, 12343);
  QButtonGroup* folderMode = folders.mode;
  QLineEdit* folder = folders.folder;
  QPushButton* browse = folders.browse;
  auto* overBox = Named(new QGroupBox("出力ファイルが存在していたとき"), idOverwriteGroup);
  auto* overRow = new QHBoxLayout(overBox);
  QButtonGroup* over = Radios(&dlg, overRow, {{idAsk, "問い合わせ"}, {idRefuse, "拒否"}, {idOverwrite, "問い合わせずに上書き"}},
                              m_nOverwrite);
  overBox->setEnabled(m_bOverwriteEnabled != 0);
  layout->addWidget(overBox);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton("キャンセル", QDialogButtonBox::RejectRole)->setObjectName("2");
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("1");
  layout->addWidget(buttons);
  auto enable = [&] {
    folder->setEnabled(folderMode->checkedId() == 1);
    browse->setEnabled(folderMode->checkedId() == 1);
  };
  enable();
  QObject::connect(folderMode, &QButtonGroup::idClicked, enable);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  m_nFormat = format->currentIndex();
  m_nFolderMode = folderMode->checkedId();
  m_strFolder = FromQ(folder->text());
  m_nOverwrite = over->checkedId();
  return IDOK;
}
