// The paper dialog over Qt Widgets. Qt's headers need UTF-8 literals: the
// texts here are UTF-8; the fields are code page 932.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "base/RoNumString.h"
#include "dialogs/DlgPaperInfoEdit.h"
#include "dialogs/PropSystemEnv.h"
#include "ui/uiwnd.h"

namespace DlgPaperInfoEdit_detail {
constexpr UINT idsNoName = 12590, idsLongName = 12591, idsNoSize = 12592, idsTitle = 15196;
}  // namespace DlgPaperInfoEdit_detail

using namespace DlgPaperInfoEdit_detail;

void CDlgPaperInfoEdit::OnInitDialog() {
  m_strName = CString(m_pPaper->Name, static_cast<int>(strnlen(m_pPaper->Name, sizeof m_pPaper->Name)));
  m_strX = sysenv::Num(m_pPaper->Width, 1);
  m_strY = sysenv::Num(m_pPaper->Height, 1);
}

int CDlgPaperInfoEdit::OnOK() {
  UINT fault = 0;
  const double x = CRoNumString(m_strX).GetDouble(), y = CRoNumString(m_strY).GetDouble();
  if (m_strName.IsEmpty())
    fault = idsNoName;
  else if (m_strName.GetLength() >= static_cast<int>(sizeof m_pPaper->Name))
    fault = idsLongName;
  else if (!(x > 0 && y > 0))
    fault = idsNoSize;
  if (fault != 0) {
    sysenv::Box(sysenv::Str(fault), sysenv::Str(idsTitle), MB_OK | MB_ICONHAND);
    return 0;
  }
  memset(m_pPaper->Name, 0, sizeof m_pPaper->Name);
  memcpy(m_pPaper->Name, m_strName.GetString(), static_cast<size_t>(m_strName.GetLength()));
  m_pPaper->Width = x;
  m_pPaper->Height = y;
  return 1;
}

int CDlgPaperInfoEdit::DoModal() {
  if (QApplication::instance() == nullptr || m_pPaper == nullptr) return IDCANCEL;
  OnInitDialog();
  QDialog dlg(QApplication::activeModalWidget());
  dlg.setObjectName(QString::number(IDD));
  dlg.setWindowTitle("用紙情報");
  auto* layout = new QVBoxLayout(&dlg);
  auto* fields = new QGridLayout;
  auto* name = new QLineEdit(sysenv::Q(m_strName));
  name->setObjectName(QString::number(idName));
  auto* nameLabel = new QLabel("名称(&N) :");
  nameLabel->setBuddy(name);
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(name, 0, 1);
  layout->addLayout(fields);
  auto* size = new QGroupBox("サイズ");
  auto* s = new QGridLayout(size);
  auto* x = new QLineEdit(sysenv::Q(m_strX));
  x->setObjectName(QString::number(idX));
  auto* y = new QLineEdit(sysenv::Q(m_strY));
  y->setObjectName(QString::number(idY));
  s->addWidget(new QLabel("X :"), 0, 0);
  s->addWidget(x, 0, 1);
  s->addWidget(new QLabel("Y :"), 1, 0);
  s->addWidget(y, 1, 1);
  layout->addWidget(size);
  auto* buttons = new QDialogButtonBox;
  auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName(QString::number(IDOK));
  ok->setDefault(true);
  auto* cancel = buttons->addButton("キャンセル", QDialogButtonBox::RejectRole);
  cancel->setObjectName(QString::number(IDCANCEL));
  layout->addWidget(buttons);
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    m_strName = sysenv::FromQ(name->text());
    m_strX = sysenv::FromQ(x->text());
    m_strY = sysenv::FromQ(y->text());
    if (OnOK()) dlg.done(IDOK);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&] { dlg.done(IDCANCEL); });
  return dlg.exec() == IDOK ? IDOK : IDCANCEL;
}
