// The window of the printer settings dialog over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; the record and resources are code
// page 932.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "output/DlgPrinterSetup.h"
#include "base/RoNumString.h"
#include "base/roStrHelper.h"
#include "printer/RoPrinterInfo.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

namespace DlgPrinterSetup_detail {

using D = DlgPrinterSetup;
using P = CRoPrinterInfo;

constexpr UINT idsNoPaper = 12360, idsMarginAsk = 12359, idsWidthFactor = 12362, idsSetupTitle = 14704,
               idsPrintTitle = 14593, idsPrintOk = 14705, idsAuto = 15377, idsPortrait = 14671,
               idsLandscape = 14672;
constexpr UINT kYesNoCancel = 0x3;  // the message box style with yes, no and cancel

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.trimmed().toStdString()).c_str()); }
CString Res(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}
QString Name(int id) { return QString::number(id); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(Name(id));
  return w;
}

// The option check boxes and their bits, in the dialog's order.
struct OptionBox {
  int id;
  uint32_t bit;
  const char* text;
};
constexpr OptionBox kOptions[] = {
    {D::idFrame, P::kFrame, "図面枠を印刷する"},
    {D::idOrigin, P::kOrigin, "原点マークを印刷する"},
    {D::idPoints, P::kPoints, "点要素を印刷する"},
    {D::idGrid, P::kGrid, "グリッドを印刷する"},
    {D::idBanding, P::kBanding, "透過描画を有効にする"},
    {D::idTitle, P::kTitle, "タイトル文字列を印刷する"},
    {D::idAuxLines, P::kAuxLines, "補助線を印刷する"},
    {D::idColor, P::kColor, "カラーで印刷する"},
    {D::idPrintLayers, P::kPrintLayers, "印刷対象レイヤのみ印刷する"},
    {D::idLayerPages, P::kLayerPages, "レイヤ単位に印刷する"},
    {D::idBkReverse, P::kBkReverse, "用紙色と同じ場合は反転印刷する"},
};
// Option boxes outside the options group.
constexpr OptionBox kScaleOptions[] = {
    {D::idNoMarginCalc, P::kNoMargin, "余白をサイズ計算から除く"},
    {D::idScalePenWidth, P::kScalePenWidth, "ペン幅にスケールを与えて印刷する"},
    {D::idScaleLinePitch, P::kScaleLinePitch, "線ピッチにスケールを与えて印刷する"},
    {D::idWidthCheck, P::kWidthFactor, "印刷時の線幅倍率"},
};
const char* const kModeTexts[4] = {"見えている範囲を印刷する", "用紙サイズに合わせて印刷する",
                                   "任意にスケールを与えて印刷する", "図面の用紙設定で印刷する"};
constexpr int kMarginIds[4] = {D::idMarginLeft, D::idMarginTop, D::idMarginRight, D::idMarginBottom};

// What the dialog says of a printer whose spooler does not answer (code page 932).
CString Unreachable() { return CString(brask::Utf8ToCp932("プリンタに接続できません").c_str()); }
CString UnreachableMessage(const CString& device) {
  CString text;
  text.Format(brask::Utf8ToCp932("プリンタ [%s] に接続できません。\n"
                                 "印刷システム (CUPS) が動作しているか確認してください。")
                  .c_str(),
              device.GetString());
  return text;
}

// Whether the printer of the blocks gives an information context (its spooler answers).
bool Reachable(HGLOBAL names, HGLOBAL mode) {
  HDC ic = P::GetIC(names, mode);
  if (ic == nullptr) return false;
  DeleteDC(ic);
  return true;
}

// Printer drivers and their dialogs may leave the floating-point unit in another state.
void FpReset() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetenv(FE_DFL_ENV);
}

// The printer, paper and orientation of a pair of blocks, for the system's dialogs.
void PreparePrinter(HGLOBAL names, HGLOBAL mode, QPrinter& printer) {
  CString device;
  if (P::GetDeviceName(names, mode, device)) printer.setPrinterName(Q(device));
  int paper = 0, orientation = 0;
  if (!P::GetPaperInfo(names, mode, &paper, &orientation, nullptr, nullptr)) return;
  const QPageSize size(QPageSize::id(paper));
  if (paper > 0 && size.isValid()) printer.setPageSize(size);
  printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The paper code and orientation (1 portrait, 2 landscape) the user chose.
void ChosenPaper(const QPrinter& printer, int* paper, int* orientation) {
  const QPageLayout layout = printer.pageLayout();
  *paper = layout.pageSize().windowsId();
  if (*paper <= 0) *paper = -1;
  *orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
}

// The running dialog: the record's editor and its window.
class Window {
 public:
  Window(D& d, PrinterInfo& info) : d_(d), info_(info) {}
  // A printer chosen but not taken over is discarded.
  ~Window() {
    roGlobalFree(chosenNames_);
    roGlobalFree(chosenMode_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  int Run();

 private:
  QCheckBox* Check(int id) { return dlg_.findChild<QCheckBox*>(Name(id)); }
  QLineEdit* Edit(int id) { return dlg_.findChild<QLineEdit*>(Name(id)); }
  QPushButton* Button(int id) { return dlg_.findChild<QPushButton*>(Name(id)); }
  int ScaleMode() const {
    for (int i = 0; i < 4; ++i)
      if (modes_[i]->isChecked()) return i;
    return 0;
  }
  void Build();
  void Init();
  void ShowPrinterPaper();
  // The blocks shown: the printer chosen here, else the record's.
  HGLOBAL Names() const { return chosenNames_ != nullptr ? chosenNames_ : P::ToHandle(info_.hDevNames); }
  HGLOBAL Mode() const { return chosenNames_ != nullptr ? chosenMode_ : P::ToHandle(info_.hDevMode); }
  void ChoosePrinter();
  void ChoosePaper();
  void TakeChosenPrinter();
  int CheckMargin();
  int Save();
  void Refuse(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
  }

  D& d_;
  PrinterInfo& info_;
  QDialog dlg_{QApplication::activeWindow()};
  QRadioButton* modes_[4] = {};
  QLabel* paper_ = nullptr;
  HGLOBAL chosenNames_ = nullptr, chosenMode_ = nullptr;
};

void Window::Build() {
  dlg_.setObjectName(Name(D::IDD));
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg_.setFont(font);
  auto* layout = new QVBoxLayout(&dlg_);

  auto* printer = new QHBoxLayout;
  auto* printerLabel = new QLabel("プリンタ名(&N)：");
  printer->addWidget(printerLabel);
  auto* device = Named(new QPushButton("DeviceName"), D::idDevice);
  printerLabel->setBuddy(device);
  device->setFlat(true);
  printer->addWidget(device, 1);
  layout->addLayout(printer);

  auto* paperBox = new QGroupBox("用紙とスケール");
  auto* paperLayout = new QGridLayout(paperBox);
  paperLayout->addWidget(new QLabel("用紙："), 0, 0);
  paper_ = Named(new QLabel("Paper Name"), D::idPaperName);
  paperLayout->addWidget(paper_, 0, 1, 1, 2);
  paperLayout->addWidget(Named(new QPushButton("用紙選択"), D::idPaperSelect), 0, 3);
  paperLayout->addWidget(Named(new QCheckBox("縦横自動判定"), D::idAutoOrientation), 1, 0, 1, 4);
  auto* modeGroup = new QButtonGroup(&dlg_);
  for (int i = 0; i < 4; ++i) {
    modes_[i] = Named(new QRadioButton(kModeTexts[i]), D::idScaleVisible + i);
    modeGroup->addButton(modes_[i], i);
  }
  paperLayout->addWidget(modes_[0], 2, 0, 1, 4);
  paperLayout->addWidget(modes_[1], 3, 0, 1, 4);
  paperLayout->addWidget(Named(new QCheckBox(kScaleOptions[0].text), kScaleOptions[0].id), 4, 1, 1, 3);
  paperLayout->addWidget(modes_[2], 5, 0, 1, 2);
  paperLayout->addWidget(Named(new QLineEdit, D::idScale), 5, 2);
  paperLayout->addWidget(new QLabel("倍"), 5, 3);
  paperLayout->addWidget(modes_[3], 6, 0, 1, 4);
  for (int i = 1; i < 3; ++i)
    paperLayout->addWidget(Named(new QCheckBox(kScaleOptions[i].text), kScaleOptions[i].id), 6 + i, 0, 1, 4);
  paperLayout->addWidget(Named(new QCheckBox(kScaleOptions[3].text), kScaleOptions[3].id), 9, 0, 1, 2);
  paperLayout->addWidget(Named(new QLineEdit, D::idWidth), 9, 2);
  paperLayout->addWidget(new QLabel("倍"), 9, 3);
  layout->addWidget(paperBox);

  auto* marginBox = new QGroupBox("余白");
  auto* marginLayout = new QGridLayout(marginBox);
  const char* marginTexts[4] = {"左(&L)：", "上(&T)：", "右(&R)：", "下(&B)："};
  const int places[4][2] = {{1, 0}, {0, 2}, {1, 4}, {2, 2}};
  for (int i = 0; i < 4; ++i) {
    auto* edit = Named(new QLineEdit, kMarginIds[i]);
    auto* label = new QLabel(marginTexts[i]);
    label->setBuddy(edit);
    auto* cell = new QHBoxLayout;
    cell->addWidget(label);
    cell->addWidget(edit);
    cell->addWidget(new QLabel("mm"));
    marginLayout->addLayout(cell, places[i][0], places[i][1], 1, 2);
  }
  auto* picture = new QLabel;
  picture->setObjectName("604");
  picture->setFixedSize(32, 32);
  picture->setFrameShape(QFrame::Box);
  marginLayout->addWidget(picture, 1, 2, 1, 2, Qt::AlignCenter);
  auto* offsets = new QHBoxLayout;
  offsets->addWidget(new QLabel("オフセット X："));
  offsets->addWidget(Named(new QLineEdit, D::idOffsetX));
  offsets->addWidget(new QLabel("Y："));
  offsets->addWidget(Named(new QLineEdit, D::idOffsetY));
  marginLayout->addLayout(offsets, 3, 0, 1, 6);
  layout->addWidget(marginBox);

  auto* optionBox = new QGroupBox("オプション");
  auto* optionLayout = new QGridLayout(optionBox);
  int n = 0;
  for (const OptionBox& o : kOptions) {
    optionLayout->addWidget(Named(new QCheckBox(o.text), o.id), n / 2, n % 2);
    ++n;
  }
  layout->addWidget(optionBox);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Named(new QPushButton("プレビュー(&V)"), D::idPreview));
  buttons->addWidget(Named(new QPushButton("範囲選択(&A)"), D::idArea));
  buttons->addStretch(1);
  auto* ok = Named(new QPushButton("OK"), IDOK);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(Named(new QPushButton("キャンセル"), IDCANCEL));
  layout->addLayout(buttons);
}

void Window::Init() {
  const bool setup = d_.m_bSetup != 0;
  dlg_.setWindowTitle(Q(Res(setup ? idsSetupTitle : idsPrintTitle)));
  if (!setup) Button(IDOK)->setText(Q(Res(idsPrintOk)));
  const int mode = info_.iScaleMode >= 0 && info_.iScaleMode <= 3 ? info_.iScaleMode : 0;
  modes_[mode]->setChecked(true);

  CRoNumString num(4, 2, 0);
  num.SetNum(info_.dScale[0]);
  Edit(D::idScale)->setText(Q(num));
  num.SetNum(info_.dOffset[0]);
  Edit(D::idOffsetX)->setText(Q(num));
  num.SetNum(info_.dOffset[1]);
  Edit(D::idOffsetY)->setText(Q(num));
  num.SetDoubleFormat(1, 1);
  for (int i = 0; i < 4; ++i) {
    num.SetNum(static_cast<double>(info_.dMargin[i]));
    Edit(kMarginIds[i])->setText(Q(num));
  }
  for (const OptionBox& o : kOptions) Check(o.id)->setChecked((info_.uDrawOption & o.bit) != 0);
  for (const OptionBox& o : kScaleOptions) Check(o.id)->setChecked((info_.uDrawOption & o.bit) != 0);
  d_.m_nWidthScale = info_.nPrintWidthScale > 0 ? info_.nPrintWidthScale : 1;
  Edit(D::idWidth)->setText(QString::number(d_.m_nWidthScale));
  Edit(D::idWidth)->setEnabled((info_.uDrawOption & P::kWidthFactor) != 0);

  if (setup) {
    Button(D::idPreview)->hide();
    Button(D::idArea)->hide();
    Button(D::idPaperSelect)->hide();
  } else {
    Button(D::idPreview)->setEnabled(d_.m_nPreviewCommand > 0);
    Button(D::idArea)->setEnabled(d_.m_nAreaCommand > 0);
  }
  d_.m_bAutoOrientation = info_.iOrientation != -1 && (info_.iOrientation & P::kAutoOrientation) != 0;
  Check(D::idAutoOrientation)->setChecked(d_.m_bAutoOrientation != 0);
  ShowPrinterPaper();
}

void Window::ShowPrinterPaper() {
  d_.m_bAutoOrientation = Check(D::idAutoOrientation)->isChecked() ? 1 : 0;
  const int mode = ScaleMode();
  const HGLOBAL names = Names(), devmode = Mode();
  CString device;
  P::GetDeviceName(names, devmode, device);
  Button(D::idDevice)->setText(Q(device));

  QApplication::setOverrideCursor(Qt::WaitCursor);
  CString text;
  int orientation = 0, paperSize = 0;
  d_.m_bNoPaper = 0;
  bool unreachable = false;
  if (mode <= 2) {
    P::GetPaperInfo(names, devmode, &paperSize, &orientation, &text, nullptr);
    // No paper name: the printer's papers could not be read.
    unreachable = text.IsEmpty() && !Reachable(names, devmode);
  } else if (d_.m_pFig != nullptr) {
    if (!P::FindPaperInfo(names, devmode, d_.m_pFig, &paperSize, &orientation, &text, nullptr)) {
      unreachable = !Reachable(names, devmode);
      text = Res(idsNoPaper);
      orientation = 0;
      d_.m_bNoPaper = unreachable ? 0 : 1;
    }
  } else {
    text = "***";
  }
  QApplication::restoreOverrideCursor();
  if (unreachable) {
    // No size to show, nor an orientation beside it; 印刷(P) says why it cannot print.
    paper_->setText(Q(Unreachable()));
    paper_->setStyleSheet("color: rgb(255, 0, 0);");
  }
  const UINT orientationText = unreachable              ? 0
                               : d_.m_bAutoOrientation ? idsAuto
                               : orientation == 1     ? idsPortrait
                               : orientation == 2     ? idsLandscape
                                                      : 0;
  if (orientationText != 0) {
    CString part;
    part.Format("  (%s)", Res(orientationText).GetString());
    text += part;
  }
  if (!unreachable) {
    paper_->setText(Q(text));
    paper_->setStyleSheet(d_.m_bNoPaper ? "color: rgb(255, 0, 0);" : "color: rgb(0, 0, 128);");
  }

  if (!d_.m_bSetup) {
    Button(IDOK)->setEnabled(!d_.m_bNoPaper);
    if (d_.m_nAreaCommand > 0) Button(D::idArea)->setEnabled(mode != 3);
  }
  Check(D::idNoMarginCalc)->setEnabled(mode == 1);
  Edit(D::idScale)->setEnabled(mode == 2);
  Edit(D::idOffsetX)->setEnabled(mode == 1 || mode == 3);
  Edit(D::idOffsetY)->setEnabled(mode == 1 || mode == 3);
  d_.m_nLastScaleMode = mode;
}

void Window::ChoosePrinter() {
  FpReset();
  QPrinter printer;
  PreparePrinter(Names(), Mode(), printer);
  const int kind = d_.m_bSetup ? D::kPrinterSetupDialog : D::kPrinterDialog;
  if (D::s_systemDialog && D::s_systemDialog(kind, printer, &dlg_) == QDialog::Accepted) {
    // New blocks for the chosen queue with its paper and orientation; a queue
    // that gives none (a file output, a vanished printer) changes nothing.
    P chosen;
    const std::string name = brask::Utf8ToCp932(printer.printerName().toStdString());
    if (!name.empty() && name.size() < sizeof chosen.szDeviceName) {
      std::memset(chosen.szDeviceName, 0, sizeof chosen.szDeviceName);
      std::memcpy(chosen.szDeviceName, name.data(), name.size());
      ChosenPaper(printer, &chosen.iPaperSize, &chosen.iOrientation);
      if (chosen.Rebuild()) {
        roGlobalFree(chosenNames_);
        roGlobalFree(chosenMode_);
        chosenNames_ = chosen.DevNames();
        chosenMode_ = chosen.DevMode();
        chosen.hDevNames = chosen.hDevMode = 0;
        d_.m_nLastScaleMode = -1;
        ShowPrinterPaper();
      }
    }
  }
  FpReset();
}

void Window::ChoosePaper() {
  FpReset();
  QPrinter printer;
  PreparePrinter(Names(), Mode(), printer);
  if (D::s_systemDialog && D::s_systemDialog(D::kPaperDialog, printer, &dlg_) == QDialog::Accepted) {
    int paper = 0, orientation = 0;
    ChosenPaper(printer, &paper, &orientation);
    HGLOBAL mode = roDuplicateGlobalHandle(Mode());
    if (mode != nullptr && paper > 0 && P::SetPaperInfo(Names(), mode, paper, orientation)) {
      roGlobalFree(Mode());
      if (chosenNames_ != nullptr)
        chosenMode_ = mode;
      else
        info_.hDevMode = P::FromHandle(mode);
      d_.m_nLastScaleMode = -1;
      ShowPrinterPaper();
    } else {
      roGlobalFree(mode);
    }
  }
  FpReset();
}

// The record takes over the printer chosen here: its name, paper, orientation and blocks.
void Window::TakeChosenPrinter() {
  if (chosenNames_ == nullptr) return;
  CString device;
  int paper = 0, orientation = 0;
  if (!P::GetDeviceName(chosenNames_, chosenMode_, device) ||
      !P::GetPaperInfo(chosenNames_, chosenMode_, &paper, &orientation, nullptr, nullptr))
    return;
  std::memset(info_.szDeviceName, 0, sizeof info_.szDeviceName);
  std::memcpy(info_.szDeviceName, device.GetString(),
              std::min<size_t>(static_cast<size_t>(device.GetLength()), sizeof info_.szDeviceName - 1));
  info_.iOrientation = orientation;
  info_.iPaperSize = paper;
  roGlobalFree(P::ToHandle(info_.hDevNames));
  roGlobalFree(P::ToHandle(info_.hDevMode));
  info_.hDevNames = P::FromHandle(chosenNames_);
  info_.hDevMode = P::FromHandle(chosenMode_);
  chosenNames_ = chosenMode_ = nullptr;
}

// 1 when the margins may stay (perhaps corrected), 0 when the user cancelled,
// 2 when the printer gives no information context.
int Window::CheckMargin() {
  double user[4];
  for (int i = 0; i < 4; ++i) user[i] = CRoNumString(FromQ(Edit(kMarginIds[i])->text())).GetDouble();
  HDC ic = P::GetIC(Names(), Mode());
  if (ic == nullptr) return 2;
  DRect m{};
  const int got = P::GetMargin(ic, &m);
  DeleteDC(ic);
  if (!got) return 2;
  const double printer[4] = {m.minX, m.maxY, m.maxX, m.minY};  // left, top, right, bottom
  bool fits = true;
  for (int i = 0; i < 4; ++i) fits = fits && user[i] >= printer[i] - 0.1;
  if (fits) return 1;
  const int answer = ::MessageBoxA(nullptr, Res(idsMarginAsk), nullptr, kYesNoCancel | MB_ICONQUESTION);
  if (answer == IDCANCEL) return 0;
  if (answer == IDYES) {
    CRoNumString num;
    num.SetDoubleFormat(1, 1);
    QLineEdit* last = nullptr;
    for (int i : {3, 1, 2, 0}) {
      if (user[i] >= printer[i] - 0.1) continue;
      num.SetNum(printer[i]);
      last = Edit(kMarginIds[i]);
      last->setText(Q(num));
    }
    if (last != nullptr) Refuse(last);
  }
  return 1;
}

// Stores the controls into the record; 0 (nothing changed) when the
// line-width factor is refused.
int Window::Save() {
  const int factor = Edit(D::idWidth)->text().trimmed().toInt();
  const bool factorChecked = Check(D::idWidthCheck)->isChecked();
  // Refused before anything is stored: the record keeps its blocks and values.
  if (factor <= 0 && factorChecked) {
    ::MessageBoxA(nullptr, Res(idsWidthFactor), nullptr, MB_OK | MB_ICONEXCLAMATION);
    Refuse(Edit(D::idWidth));
    return 0;
  }
  d_.m_nWidthScale = static_cast<int16_t>(factor > 0x7FFF ? 0x7FFF : factor);
  TakeChosenPrinter();
  d_.m_bAutoOrientation = Check(D::idAutoOrientation)->isChecked() ? 1 : 0;
  if (info_.iOrientation == -1) {
    if (d_.m_bAutoOrientation) info_.iOrientation = P::kAutoOrientation;
  } else if (d_.m_bAutoOrientation) {
    info_.iOrientation |= P::kAutoOrientation;
  } else {
    info_.iOrientation &= ~P::kAutoOrientation;
  }
  const int mode = ScaleMode();
  info_.iScaleMode = mode;
  double scale = CRoNumString(FromQ(Edit(D::idScale)->text())).GetDouble();
  if (scale <= 0.00001 || scale >= 100000) scale = 1.0;
  info_.dScale[0] = scale;
  if (mode == 1 || mode == 3) {
    info_.dOffset[0] = CRoNumString(FromQ(Edit(D::idOffsetX)->text())).GetDouble();
    info_.dOffset[1] = CRoNumString(FromQ(Edit(D::idOffsetY)->text())).GetDouble();
  }
  for (int i = 0; i < 4; ++i) {
    double m = CRoNumString(FromQ(Edit(kMarginIds[i])->text())).GetDouble();
    if (m < 0.001 || m > 9999) m = 0;
    info_.dMargin[i] = static_cast<float>(m);
  }
  uint32_t options = info_.uDrawOption & ~(0x673F07u | P::kWidthFactor);
  for (const OptionBox& o : kOptions)
    if (Check(o.id)->isChecked()) options |= o.bit;
  for (const OptionBox& o : kScaleOptions)
    if (Check(o.id)->isChecked()) options |= o.bit;
  if (d_.m_nWidthScale <= 0) d_.m_nWidthScale = info_.nPrintWidthScale > 0 ? info_.nPrintWidthScale : 1;
  info_.nPrintWidthScale = d_.m_nWidthScale;
  info_.uDrawOption = options;
  return 1;
}

int Window::Run() {
  Build();
  Init();
  for (QRadioButton* r : modes_)
    QObject::connect(r, &QRadioButton::clicked, &dlg_, [this] { ShowPrinterPaper(); });
  QObject::connect(Check(D::idAutoOrientation), &QCheckBox::clicked, &dlg_, [this] { ShowPrinterPaper(); });
  QObject::connect(Check(D::idWidthCheck), &QCheckBox::toggled, Edit(D::idWidth), &QWidget::setEnabled);
  QObject::connect(Button(D::idDevice), &QPushButton::clicked, &dlg_, [this] { ChoosePrinter(); });
  QObject::connect(Button(D::idPaperSelect), &QPushButton::clicked, &dlg_, [this] { ChoosePaper(); });
  int result = IDCANCEL;
  QObject::connect(Button(IDOK), &QPushButton::clicked, &dlg_, [this, &result] {
    // Without an information context of the printer (2) the dialog stays,
    // and the user is told that the printer does not answer.
    const int margins = CheckMargin();
    if (margins == 2) {
      CString device;
      P::GetDeviceName(Names(), Mode(), device);
      ::MessageBoxA(nullptr, UnreachableMessage(device), Res(d_.m_bSetup ? idsSetupTitle : idsPrintTitle), MB_OK | MB_ICONEXCLAMATION);
    }
    if (margins != 1) return;
    if (!Save()) return;
    result = IDOK;
    dlg_.accept();
  });
  QObject::connect(Button(IDCANCEL), &QPushButton::clicked, &dlg_, &QDialog::reject);
  const struct {
    int button;
    int command;
  } ends[] = {{D::idPreview, d_.m_nPreviewCommand}, {D::idArea, d_.m_nAreaCommand}};
  for (const auto& e : ends) {
    const int command = e.command;
    QObject::connect(Button(e.button), &QPushButton::clicked, &dlg_, [this, &result, command] {
      if (!Save()) return;
      result = command;
      dlg_.accept();
    });
  }
  dlg_.exec();
  return result;
}

}  // namespace DlgPrinterSetup_detail

using namespace DlgPrinterSetup_detail;

DlgPrinterSetup::SystemDialogFunc DlgPrinterSetup::s_systemDialog = [](int kind, QPrinter& printer,
                                                                       QWidget* parent) {
  if (kind == kPaperDialog) {
    QPageSetupDialog paper(&printer, parent);
    return paper.exec();
  }
  QPrintDialog dialog(&printer, parent);
  // Set-up only: the printer and its settings, nothing of a print job.
  if (kind == kPrinterSetupDialog) dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  return dialog.exec();
};

DlgPrinterSetup::DlgPrinterSetup(int setupOnly, PrinterInfo* record, CWnd* parent, CRoFig* fig, int previewCommand,
                                 int areaCommand)
    : m_bSetup(setupOnly),
      m_pInfo(record),
      m_pParent(parent),
      m_pFig(fig),
      m_nPreviewCommand(previewCommand),
      m_nAreaCommand(areaCommand) {}

int DlgPrinterSetup::DoModal() {
  if (m_pInfo == nullptr) return 0;
  if (QApplication::instance() == nullptr) return IDCANCEL;
  Window w(*this, *m_pInfo);
  return w.Run();
}
