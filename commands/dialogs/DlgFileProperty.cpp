// The window of the drawing property sheet over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; the pages' values are code page 932.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DlgFileProperty.h"
#include "ui/uieditlist.h"
#include "ui/uitabprop.h"
#include "win/codepage.h"

namespace DlgFileProperty_detail {

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
CString Cp(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

QLabel* Value(int id, const CString& text) {
  auto* l = Named(new QLabel(Q(text)), id);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

QWidget* FilePage(CPropFile& p) {
  p.OnInitDialog();
  const QString path = Q(p.m_strFolder.IsEmpty() ? p.m_strName : p.m_strFolder + "/" + p.m_strName);
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  auto* icon = new QLabel;
  icon->setPixmap(QFileIconProvider().icon(QFileInfo(path)).pixmap(32, 32));
  grid->addWidget(icon, 0, 0);
  auto* name = Named(new QLineEdit(Q(p.m_strName)), CPropFile::idName);
  name->setReadOnly(true);
  grid->addWidget(name, 0, 1, 1, 4);
  const struct {
    const char* label;
    int id;
    const CString* text;
  } rows[] = {
      {"種類 :", CPropFile::idType, &p.m_strType},         {"場所 :", CPropFile::idFolder, &p.m_strFolder},
      {"ｻｲｽﾞ :", CPropFile::idSize, &p.m_strSize},         {"ﾃﾝﾌﾟﾚｰﾄ :", CPropFile::idTemplate, &p.m_strTemplate},
      {"作成日時 :", CPropFile::idCreated, &p.m_strCreated}, {"更新日時 :", CPropFile::idModified, &p.m_strModified},
      {"ｱｸｾｽ日 :", CPropFile::idAccessed, &p.m_strAccessed}, {"印刷日時 :", CPropFile::idPrinted, &p.m_strPrinted},
  };
  int row = 1;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(r.label), row, 0);
    grid->addWidget(Value(r.id, *r.text), row++, 1, 1, 4);
  }
  grid->addWidget(new QLabel("属性 :"), row, 0);
  const struct {
    const char* text;
    int id;
    int bit;
  } boxes[] = {{"読み取り専用", CPropFile::idReadOnly, 0x1},
               {"隠しﾌｧｲﾙ", CPropFile::idHidden, 0x2},
               {"ｱｰｶｲﾌﾞ", CPropFile::idArchive, 0x20},
               {"ｼｽﾃﾑ", CPropFile::idSystem, 0x4}};
  int column = 1;
  for (const auto& b : boxes) {
    auto* box = Named(new QCheckBox(b.text), b.id);
    box->setChecked((p.m_nAttributes & b.bit) != 0);
    box->setEnabled(false);
    grid->addWidget(box, row, column++);
  }
  grid->setRowStretch(row + 1, 1);
  return w;
}

QWidget* FigPage(CPropFileFig& p, QLineEdit* (&edits)[CPropFileFig::kTitles]) {
  p.OnInitDialog();
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  const char* labels[3] = {"図面名称(&F) :", "図番(&N) :", "作成者(&D) :"};
  for (int i = 0; i < CPropFileFig::kTitles; ++i) {
    edits[i] = Named(new QLineEdit(Q(p.m_strTitles[i])), CPropFileFig::kIds[i]);
    edits[i]->setReadOnly(true);
    QLabel* label = i < 3 ? new QLabel(labels[i])
                          : Named(new QLabel(Q(p.m_strNoteLabels[i - 3])), CPropFileFig::idNoteLabel1 + i - 3);
    label->setBuddy(edits[i]);
    grid->addWidget(label, i, 0);
    grid->addWidget(edits[i], i, 1);
  }
  CString count;
  count.Format("%d", p.m_nCount);
  const struct {
    const char* label;
    int id;
    CString text;
  } rows[] = {{"領域長 :", CPropFileFig::idArea, p.m_strArea},
              {"図面縮尺 :", CPropFileFig::idScale, p.m_strScale},
              {"用紙 :", CPropFileFig::idPaper, p.m_strPaper},
              {"要素数 :", CPropFileFig::idCount, count}};
  int row = CPropFileFig::kTitles;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(r.label), row, 0);
    grid->addWidget(Value(r.id, r.text), row++, 1);
  }
  grid->setRowStretch(row, 1);
  return w;
}

QWidget* HistoryPage(CPropFileUpdateHistry& p) {
  p.OnInitDialog();
  auto* list = Named(new CBCGPEditListBox, CPropFileUpdateHistry::idList);
  list->SetCaption(Cp("履歴 :"));
  // Shown, not edited: no buttons and no column edited in place.
  list->SetStandardButtons(0);
  list->InsertColumn(-1, Cp("日時"), 24);
  list->InsertColumn(-1, Cp("更新者"), 25);
  list->InsertColumn(-1, Cp("コメント"), 50);
  for (size_t i = 0; i < p.m_rows.size(); ++i) {
    const CPropFileUpdateHistry::Row& r = p.m_rows[i];
    const int at = list->AddItem(r.date, reinterpret_cast<DWORD_PTR>(r.entry));
    list->SetItemText(at, r.user, 1);
    list->SetItemText(at, r.comment, 2);
  }
  return list;
}

}  // namespace DlgFileProperty_detail

using namespace DlgFileProperty_detail;

int roDlgFileProperty(CRoFig* pFig, int helpId, int* pActivePage) {
  if (pFig == nullptr || QApplication::instance() == nullptr) return IDCANCEL;
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName("FileProperty");
  dlg.setWindowTitle("図面のプロパティ");
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg.setFont(font);
  auto* layout = new QVBoxLayout(&dlg);
  auto* sheet = new CRoTabPropCtrl;
  if (helpId >= 0) sheet->SetHelpID(static_cast<UINT>(helpId));
  layout->addWidget(sheet);

  // The sheet owns the pages from here on.
  auto* file = new CPropFile(pFig);
  auto* fig = new CPropFileFig(pFig);
  auto* history = new CPropFileUpdateHistry(pFig);
  QLineEdit* titles[CPropFileFig::kTitles] = {};
  sheet->AddPage(file, FilePage(*file), Cp("ファイルの情報"));
  sheet->AddPage(fig, FigPage(*fig, titles), Cp("図面の情報"));
  sheet->AddPage(history, HistoryPage(*history), Cp("更新履歴"));
  sheet->InitDialog();
  if (pActivePage != nullptr && *pActivePage >= 0) sheet->SetActivePage(*pActivePage);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  buttons->addButton(QString("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QString::number(IDCANCEL));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    if (!sheet->KillActive()) return;
    for (int i = 0; i < CPropFileFig::kTitles; ++i) fig->m_strTitles[i] = FromQ(titles[i]->text());
    sheet->OK();
    dlg.accept();
  });
  const int result = dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  if (result != IDOK) sheet->Cancel();
  if (pActivePage != nullptr) *pActivePage = sheet->GetActiveIndex();
  return result;
}
