// The pages of the plotter device dialog over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; the device record is code page 932.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cfenv>
#include <cstring>

#include "base/RoNumString.h"
#include "base/RoPathString.h"
#include "dialogs/PropSystemEnv.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "output/PropPlotterDevice.h"
#include "settings/RoSystemEnv.h"

// The number helpers of the plotter setup dialog.
namespace DlgPlotterSetup_detail {
CString Number(double value, int most, int least);
double Read(const CString& text);
bool Within(double v, double low, double high);
}  // namespace DlgPlotterSetup_detail

namespace PropPlotterDevice_detail {

using DlgPlotterSetup_detail::Number;
using DlgPlotterSetup_detail::Within;
using sysenv::FromQ;
using sysenv::Q;

constexpr UINT idsFile = 14654, idsBrowseTitle = 14706, idsPenNo = 14707, idsPenPlotter = 14708,
               idsPenSpeed = 14709, idsPenForce = 14710, idsPenRow = 14711;

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

QLineEdit* Edit(int id) {
  auto* e = Named(new QLineEdit, id);
  e->setAlignment(Qt::AlignRight);
  return e;
}

double Read(QLineEdit* e) { return DlgPlotterSetup_detail::Read(FromQ(e->text())); }
double Read(QComboBox* c) { return DlgPlotterSetup_detail::Read(FromQ(c->currentText())); }

// An edit with its label before and its unit after, in a grid row.
void LabelledRow(QGridLayout* grid, int row, const char* label, QLineEdit* edit, const char* unit) {
  auto* l = new QLabel(QString::fromUtf8(label));
  l->setBuddy(edit);
  grid->addWidget(l, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel(QString::fromUtf8(unit)), row, 2);
}

// A text into a fixed field: at most size - 1 bytes, never half a
// double-byte character; the rest of the field is zero.
void CopyField(char* field, size_t size, const CString& text) {
  std::memset(field, 0, size);
  const char* s = text.GetString();
  size_t n = 0;
  while (s[n] != 0) {
    const auto c = static_cast<unsigned char>(s[n]);
    const size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && s[n + 1] != 0 ? 2 : 1;
    if (n + width > size - 1) break;
    n += width;
  }
  std::memcpy(field, s, n);
}

// The picture of the pitch: a one-dot chain line with one repeat marked.
QPixmap PitchPicture() {
  QPixmap pixmap(150, 44);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 2));
  for (int x = 6; x < 144; x += 40) {
    p.drawLine(x, 30, std::min(x + 28, 144), 30);
    if (x + 33 < 144) p.drawPoint(x + 33, 30);
  }
  p.setPen(QPen(Qt::blue, 1));
  p.drawLine(6, 12, 6, 24);
  p.drawLine(46, 12, 46, 24);
  p.drawLine(6, 18, 46, 18);
  p.drawText(52, 22, "pitch (mm)");
  return pixmap;
}

// Printer calls are bracketed by a reset of the floating-point environment.
struct FpReset {
  FpReset() { std::feclearexcept(FE_ALL_EXCEPT); }
  ~FpReset() { std::feclearexcept(FE_ALL_EXCEPT); }
};

}  // namespace PropPlotterDevice_detail

using namespace PropPlotterDevice_detail;

// ---- 全般 ----

std::function<std::vector<CString>()>& PropPlotterDevice1::EnumPrinters() {
  static std::function<std::vector<CString>()> enumerate = [] {
    std::vector<CString> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(FromQ(name));
    return names;
  };
  return enumerate;
}

QWidget* PropPlotterDevice1::Create() {
  auto* w = new QWidget;
  w->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(w);

  auto* dest = new QGroupBox("出力先(&D)");
  auto* destLayout = new QGridLayout(dest);
  m_pDest = Named(new QComboBox, idDest);
  m_pFolderLabel = Named(new QLabel("フォルダ(&F)："), idFolderLabel);
  m_pFolder = Named(new QLineEdit, idFolder);
  m_pFolderLabel->setBuddy(m_pFolder);
  m_pBrowse = Named(new QPushButton("..."), idBrowse);
  m_pBrowse->setMaximumWidth(28);
  destLayout->addWidget(m_pDest, 0, 0, 1, 3);
  destLayout->addWidget(m_pFolderLabel, 1, 0);
  destLayout->addWidget(m_pFolder, 1, 1);
  destLayout->addWidget(m_pBrowse, 1, 2);
  layout->addWidget(dest);

  auto* middle = new QHBoxLayout;
  auto* org = new QGroupBox("原点(&O)");
  auto* orgLayout = new QVBoxLayout(org);
  m_pOrg[0] = Named(new QRadioButton("左下"), idOrgLowerLeft);
  m_pOrg[1] = Named(new QRadioButton("中央"), idOrgCenter);
  orgLayout->addWidget(m_pOrg[0]);
  orgLayout->addWidget(m_pOrg[1]);
  middle->addWidget(org);
  auto* step = new QGroupBox("ステップサイズ(&S)");
  auto* stepLayout = new QVBoxLayout(step);
  m_pStep = Named(new QComboBox, idStep);
  m_pStep->setEditable(true);
  m_pStep->setInsertPolicy(QComboBox::InsertAlphabetically);
  stepLayout->addWidget(m_pStep);
  middle->addWidget(step);
  layout->addLayout(middle);

  auto* margins = new QGroupBox("用紙マージン");
  auto* marginLayout = new QGridLayout(margins);
  const int ids[4] = {idMarginLeft, idMarginTop, idMarginRight, idMarginBottom};
  const char* labels[4] = {"左(&L)：", "上(&T)：", "右(&R)：", "下(&B)："};
  for (int i = 0; i < 4; ++i) {
    m_pMargin[i] = Edit(ids[i]);
    auto* l = new QLabel(QString::fromUtf8(labels[i]));
    l->setBuddy(m_pMargin[i]);
    marginLayout->addWidget(l, i / 2, (i % 2) * 3);
    marginLayout->addWidget(m_pMargin[i], i / 2, (i % 2) * 3 + 1);
    marginLayout->addWidget(new QLabel("mm"), i / 2, (i % 2) * 3 + 2);
  }
  layout->addWidget(margins);
  layout->addStretch(1);

  QObject::connect(m_pDest, &QComboBox::currentIndexChanged, w, [this] { UpdateFolder(); });
  QObject::connect(m_pBrowse, &QPushButton::clicked, w, [this] { OnBrowse(); });
  m_pWidget = w;
  return w;
}

BOOL PropPlotterDevice1::OnInitDialog() {
  m_pDest->clear();
  m_pDest->addItem(Q(sysenv::Str(idsFile)));
  std::vector<CString> printers;
  {
    FpReset reset;
    printers = EnumPrinters()();
  }
  for (const CString& name : printers) m_pDest->addItem(Q(name));
  m_pDest->setCurrentIndex(0);
  m_pStep->clear();
  QStringList steps{"0.1", "0.05", "0.025", "0.02", "0.0125", "0.01"};
  steps.sort();
  m_pStep->addItems(steps);
  return TRUE;
}

void PropPlotterDevice1::UpdateFolder() {
  const bool file = m_pDest->currentIndex() == 0;
  m_pFolderLabel->setEnabled(file);
  m_pFolder->setEnabled(file);
  m_pBrowse->setEnabled(file);
}

void PropPlotterDevice1::LoadDevice(const PlotterDevice& device) {
  int row = 0;
  if ((device.options & PLOTDEV_FILE) == 0) {
    row = m_pDest->findText(Q(device.printer), Qt::MatchFixedString);
    if (row < 0) row = 0;
  }
  m_pDest->setCurrentIndex(row);
  m_pFolder->setText(Q(device.folder));
  m_pOrg[device.org != 0 ? 1 : 0]->setChecked(true);
  m_pStep->setEditText(Q(Number(device.step, 4, 2)));
  for (int i = 0; i < 4; ++i) m_pMargin[i]->setText(Q(Number(device.margin[i], 4, 3)));
  UpdateFolder();
}

void PropPlotterDevice1::SaveDevice(PlotterDevice& device) {
  const int row = m_pDest->currentIndex();
  if (row <= 0) {
    device.options |= PLOTDEV_FILE;
    std::memset(device.printer, 0, sizeof device.printer);
  } else {
    CopyField(device.printer, sizeof device.printer, FromQ(m_pDest->itemText(row)));
    device.options &= ~PLOTDEV_FILE;
  }
  CopyField(device.folder, 259, FromQ(m_pFolder->text()));
  device.org = m_pOrg[0]->isChecked() ? 0 : 1;
  const double step = Read(m_pStep);
  device.step = step < 0.0001 ? 0.025 : step;
  for (int i = 0; i < 4; ++i) {
    const double v = Read(m_pMargin[i]);
    device.margin[i] = Within(v, 0.0001, 9999) ? v : 0.0;
  }
}

void PropPlotterDevice1::OnBrowse() {
  CRoPathString folder(FromQ(m_pFolder->text()).GetString());
  folder.FolderString();
  folder.CnvFullPath(CRoPlotterInfo::GetFolderBase());
  char buffer[261] = {};
  CopyField(buffer, sizeof buffer, folder);
  if (!roBrowseForFolder(GetSafeHwnd(), sysenv::Str(idsBrowseTitle), buffer, 1)) return;
  CRoPathString chosen(buffer);
  chosen.FolderString();
  m_pFolder->setText(Q(chosen));
}

// ---- ペン ----

BOOL PropPlotterDevice2::CPenListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  if (col == 0) return FALSE;
  int value = CRoNumString(text).GetInt();
  if (col == 1 && value < 1) value = 1;
  if (col != 1 && value < 0) value = 0;
  CString number;
  number.Format("%d", value);
  SetItemText(row, number, col);
  return TRUE;
}

QWidget* PropPlotterDevice2::Create() {
  auto* w = new QWidget;
  w->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(w);
  m_pList = Named(new CPenListBox, idPens);
  layout->addWidget(m_pList, 1);
  m_pWidget = w;
  return w;
}

BOOL PropPlotterDevice2::OnInitDialog() {
  m_pList->List()->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->SetStandardButtons(0);
  m_pList->InsertColumn(-1, sysenv::Str(idsPenNo), 35, 0);
  for (UINT id : {idsPenPlotter, idsPenSpeed, idsPenForce}) m_pList->InsertColumn(-1, sysenv::Str(id), 20, BGCEDITLISTBOX_COL_EDIT);
  return TRUE;
}

void PropPlotterDevice2::LoadDevice(const PlotterDevice& device) {
  m_pList->RemoveAll();
  const CString format = sysenv::Str(idsPenRow);
  for (int i = 0; i < 16; ++i) {
    CString text;
    text.Format(format, i + 1);
    const int row = m_pList->AddItem(text);
    const PlotterPen pen = device.pen[i];
    const int values[3] = {pen.pen, pen.speed, pen.force};
    for (int c = 0; c < 3; ++c) {
      CString number;
      number.Format("%d", values[c]);
      m_pList->SetItemText(row, number, c + 1);
    }
  }
  m_pList->SelectItem(0);
  m_pList->List()->setFocus();
}

void PropPlotterDevice2::SaveDevice(PlotterDevice& device) {
  for (int i = 0; i < 16 && i < m_pList->GetCount(); ++i) {
    PlotterPen pen = device.pen[i];
    pen.pen = CRoNumString(m_pList->GetItemText(i, 1)).GetInt();
    if (pen.pen <= 0) pen.pen = 1;
    pen.speed = CRoNumString(m_pList->GetItemText(i, 2)).GetInt();
    pen.force = CRoNumString(m_pList->GetItemText(i, 3)).GetInt();
    std::memcpy(&device.pen[i], &pen, sizeof pen);
  }
}

// ---- 線ピッチ ----

const PropPlotterDevice3::Row PropPlotterDevice3::kRows[5] = {
    {1, 8666, 8657, "破線(&D)："},     {2, 8667, 8660, "点線(&T)："}, {3, 8668, 8661, "一点鎖線(&1)："},
    {4, 8669, 8663, "二点鎖線(&2)："}, {6, 8670, 8665, "補助線(&A)："},
};

QWidget* PropPlotterDevice3::Create() {
  auto* w = new QWidget;
  w->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(w);
  auto* group = new QGroupBox("ピッチ");
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 5; ++i) {
    m_pCheck[i] = Named(new QCheckBox(QString::fromUtf8(kRows[i].text)), kRows[i].check);
    m_pEdit[i] = Edit(kRows[i].edit);
    grid->addWidget(m_pCheck[i], i, 0);
    grid->addWidget(m_pEdit[i], i, 1);
    grid->addWidget(new QLabel("mm"), i, 2);
    QObject::connect(m_pCheck[i], &QCheckBox::clicked, w, [this] { UpdateEdits(); });
  }
  layout->addWidget(group);
  auto* picture = new QLabel;
  picture->setObjectName("10350");
  picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture->setPixmap(PitchPicture());
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  m_pWidget = w;
  return w;
}

void PropPlotterDevice3::UpdateEdits() {
  for (int i = 0; i < 5; ++i) m_pEdit[i]->setEnabled(m_pCheck[i]->isChecked());
}

void PropPlotterDevice3::LoadDevice(const PlotterDevice& device) {
  for (int i = 0; i < 5; ++i) {
    const PlotterLineType t = device.lineType[kRows[i].base];
    m_pEdit[i]->setText(Q(Number(t.pitch, 4, 2)));
    m_pCheck[i]->setChecked(t.specified != 0);
  }
  UpdateEdits();
}

void PropPlotterDevice3::SaveDevice(PlotterDevice& device) {
  for (int i = 0; i < 5; ++i) {
    PlotterLineType t = device.lineType[kRows[i].base];
    const double pitch = Read(m_pEdit[i]);
    t.pitch = Within(pitch, 0.001, 9999) ? pitch : 0.0;
    t.specified = m_pCheck[i]->isChecked() ? 1 : 0;
    std::memcpy(&device.lineType[kRows[i].base], &t, sizeof t);
  }
  // Base number 5 has no row: it plots as the two-dot chain.
  std::memcpy(&device.lineType[5], &device.lineType[4], sizeof device.lineType[5]);
}

// ---- コマンド ----

QWidget* PropPlotterDevice4::Create() {
  auto* w = new QWidget;
  w->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(w);
  const char* titles[2] = {"出力前(&B)", "出力後(&A)"};
  const int ids[2] = {idStart, idEnd};
  for (int i = 0; i < 2; ++i) {
    auto* group = new QGroupBox(QString::fromUtf8(titles[i]));
    auto* inner = new QVBoxLayout(group);
    m_pEdit[i] = Named(new QPlainTextEdit, ids[i]);
    m_pEdit[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pEdit[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPlainTextEdit* edit = m_pEdit[i];
    // At most 256 characters, a line break counting as two.
    QObject::connect(edit, &QPlainTextEdit::textChanged, w, [edit] {
      const QString text = edit->toPlainText();
      if (text.size() + text.count('\n') <= 256) return;
      QString cut;
      int n = 0;
      for (QChar c : text) {
        n += c == '\n' ? 2 : 1;
        if (n > 256) break;
        cut += c;
      }
      edit->setPlainText(cut);
      edit->moveCursor(QTextCursor::End);
    });
    inner->addWidget(m_pEdit[i]);
    layout->addWidget(group, 1);
  }
  m_pWidget = w;
  return w;
}

void PropPlotterDevice4::LoadDevice(const PlotterDevice& device) {
  const char* texts[2] = {device.start, device.end};
  for (int i = 0; i < 2; ++i) {
    CString text(texts[i]);
    text.Replace("{CRLF}", "\n");
    m_pEdit[i]->setPlainText(Q(text));
  }
}

void PropPlotterDevice4::SaveDevice(PlotterDevice& device) {
  char* fields[2] = {device.start, device.end};
  for (int i = 0; i < 2; ++i) {
    CString text = FromQ(m_pEdit[i]->toPlainText());
    text.Remove('\r');
    text.Replace("\n", "{CRLF}");
    CRoPlotterInfo::CopyCommand(*reinterpret_cast<char(*)[256]>(fields[i]), text);
  }
}

// ---- オプション ----

QWidget* PropPlotterDevice5::Create() {
  auto* w = new QWidget;
  w->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(w);
  auto* limits = new QGroupBox("リミット値");
  auto* grid = new QGridLayout(limits);
  m_pArcLimit = Edit(idArcLimit);
  m_pSegAngle = Edit(idSegAngle);
  LabelledRow(grid, 0, "円・円弧半径の限界値(&L)：", m_pArcLimit, "mm");
  LabelledRow(grid, 1, "近似線分の分解角度(&A)：", m_pSegAngle, "度");
  layout->addWidget(limits);
  auto* options = new QGroupBox("オプション");
  auto* inner = new QVBoxLayout(options);
  m_pChord = Named(new QCheckBox("円・円弧出力時に分解能も出力する"), idChord);
  m_pPolygon = Named(new QCheckBox("塗り潰し命令を出力する"), idPolygon);
  m_pPenSort = Named(new QCheckBox("プロッタ側のペン毎に出力する"), idPenSort);
  for (QCheckBox* b : {m_pChord, m_pPolygon, m_pPenSort}) inner->addWidget(b);
  layout->addWidget(options);
  layout->addStretch(1);
  m_pWidget = w;
  return w;
}

void PropPlotterDevice5::LoadDevice(const PlotterDevice& device) {
  m_pArcLimit->setText(Q(Number(device.arcLimit, 4, 3)));
  m_pSegAngle->setText(Q(Number(device.segAngle, 4, 3)));
  m_pChord->setChecked((device.options & PLOTDEV_CHORD) != 0);
  m_pPenSort->setChecked((device.options & PLOTDEV_PENSORT) != 0);
  m_pPolygon->setChecked((device.options & PLOTDEV_POLYGON) != 0);
}

void PropPlotterDevice5::SaveDevice(PlotterDevice& device) {
  const double limit = Read(m_pArcLimit);
  device.arcLimit = Within(limit, 0.0001, 999999) ? limit : 0.0;
  const double angle = Read(m_pSegAngle);
  device.segAngle = Within(angle, 0.0001, 10) ? angle : 0.0;
  uint32_t options = device.options & ~(PLOTDEV_CHORD | PLOTDEV_PENSORT | PLOTDEV_POLYGON);
  if (m_pChord->isChecked()) options |= PLOTDEV_CHORD;
  if (m_pPenSort->isChecked()) options |= PLOTDEV_PENSORT;
  if (m_pPolygon->isChecked()) options |= PLOTDEV_POLYGON;
  device.options = options;
}
