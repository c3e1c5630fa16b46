// Include Qt headers before platform ones.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "file/shell/RoFileNameBar.h"

#include <algorithm>

#include "command/RoManagerModule.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

#ifndef WM_SYSKEYDOWN
#define WM_SYSKEYDOWN 0x0104
#endif
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif

namespace {

// The template in dialog units: 330 x 60.
constexpr int TEMPLATE_CX = 330, TEMPLATE_CY = 60;
struct Place {
  int x, y, cx, cy;
};
constexpr Place NAME_LABEL{7, 8, 58, 8}, NAME_BOX{68, 6, 192, 12}, TYPE_LABEL{7, 25, 58, 8}, TYPE_BOX{68, 23, 192, 12},
    READONLY{68, 41, 190, 10}, OPEN{268, 5, 55, 14}, CANCEL{268, 23, 55, 14};

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
CString FromQt(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

}  // namespace

CDlgBarShellFilename::Shared& CDlgBarShellFilename::GetShared() {
  static Shared shared;
  return shared;
}

CDlgBarShellFilename::CDlgBarShellFilename() : QWidget(nullptr) {}

CDlgBarShellFilename::~CDlgBarShellFilename() { GetShared().bAddCheckShow = FALSE; }

BOOL CDlgBarShellFilename::Create(QWidget* parent, UINT nIDTemplate, DWORD style, UINT nID) {
  if (nIDTemplate != IDD_SHELL_DLGBAR_FILENAME) return FALSE;
  setParent(parent);
  setObjectName("IDD_SHELL_DLGBAR_FILENAME");
  m_nID = nID;
  BuildControls();
  m_hWnd = HandleOf(this);
  OnInitDialog();
  if (style & WS_VISIBLE) show();
  return TRUE;
}

HWND CDlgBarShellFilename::HandleOf(QWidget* widget) {
  auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
  return qt != nullptr ? qt->Attach(widget) : nullptr;
}

void CDlgBarShellFilename::BuildControls() {
  // Dialog units from the bar's font, as the template is laid out.
  const QFontMetrics fm(font());
  const int bx = std::max(1, fm.averageCharWidth()), by = std::max(1, fm.height());
  auto place = [&](QWidget* w, const Place& p, bool fixedHeight = true) {
    const int cy = fixedHeight ? p.cy * by / 8 : w->sizeHint().height();
    w->setGeometry(p.x * bx / 4, p.y * by / 8, p.cx * bx / 4, cy);
  };
  m_nTemplateCy = TEMPLATE_CY * by / 8;
  resize(TEMPLATE_CX * bx / 4, m_nTemplateCy);
  m_pNameLabel = new QLabel(Text(IDC_CB_FILENAME), this);
  m_pTypeLabel = new QLabel(Text(IDC_CB_FILTERLIST), this);
  m_cbFileName.setParent(this);
  m_cbFileType.setParent(this);
  m_cbFileName.show();
  m_cbFileType.show();
  m_cbFileName.setObjectName(QString::number(IDC_CB_FILENAME));
  m_cbFileType.setObjectName(QString::number(IDC_CB_FILTERLIST));
  m_pNameLabel->setBuddy(&m_cbFileName);
  m_pTypeLabel->setBuddy(&m_cbFileType);
  m_pReadOnly = new QCheckBox(Text(IDC_CHK_READONLY), this);
  m_pReadOnly->setObjectName(QString::number(IDC_CHK_READONLY));
  m_pAdditional = new QCheckBox(Text(IDC_CHK_ADDITIONAL), this);
  m_pAdditional->setObjectName(QString::number(IDC_CHK_ADDITIONAL));
  m_pAdditional->hide();
  m_pOpen = new QPushButton(Text(IDC_BTN_OPEN), this);
  m_pOpen->setObjectName(QString::number(IDC_BTN_OPEN));
  m_pOpen->setDefault(true);
  m_pCancel = new QPushButton(Text(10049), this);
  m_pCancel->setObjectName(QString::number(IDC_BTN_CANCEL));
  place(m_pNameLabel, NAME_LABEL);
  place(&m_cbFileName, NAME_BOX, false);
  place(m_pTypeLabel, TYPE_LABEL);
  place(&m_cbFileType, TYPE_BOX, false);
  place(m_pReadOnly, READONLY);
  place(m_pAdditional, READONLY);
  place(m_pOpen, OPEN);
  place(m_pCancel, CANCEL);
  // Labels wider than the template allows push the boxes right.
  const int labelCx = std::max(m_pNameLabel->sizeHint().width(), m_pTypeLabel->sizeHint().width());
  const int shift = std::max(0, m_pNameLabel->x() + labelCx + bx - m_cbFileName.x());
  if (shift > 0) {
    for (QLabel* label : {m_pNameLabel, m_pTypeLabel}) label->resize(labelCx, label->height());
    for (QWidget* w : std::initializer_list<QWidget*>{&m_cbFileName, &m_cbFileType, m_pReadOnly, m_pAdditional})
      w->setGeometry(w->x() + shift, w->y(), std::max(MIN_COMBO_CX, w->width() - shift), w->height());
  }
  ConnectControls();
}

void CDlgBarShellFilename::ConnectControls() {
  m_hWndFileName = HandleOf(&m_cbFileName);
  m_hWndFileType = HandleOf(&m_cbFileType);
  connect(m_pOpen, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(m_pReadOnly, &QCheckBox::toggled, this, [this](bool on) {
    m_bReadOnly = on ? 1 : 0;
    SendCommand(IDC_CHK_READONLY, BN_CLICKED);
  });
  connect(m_pAdditional, &QCheckBox::toggled, this, [this](bool on) {
    GetShared().nAddCheckValue = on ? 1 : 0;
    SendCommand(GetShared().nAddCheckId, BN_CLICKED);
  });
  connect(&m_cbFileName, qOverload<int>(&QComboBox::activated), this, [this](int) {
    SendCommand(IDC_CB_FILENAME, CBN_SELCHANGE, m_hWndFileName);
    m_bModified = 0;
  });
  connect(&m_cbFileType, qOverload<int>(&QComboBox::activated), this,
          [this](int) { SendCommand(IDC_CB_FILTERLIST, CBN_SELCHANGE, m_hWndFileType); });
  connect(m_cbFileName.lineEdit(), &QLineEdit::textEdited, this, [this] { m_bModified = 1; });
  m_cbFileName.m_onNotify = [this](int code) { SendCommand(IDC_CB_FILENAME, code); };
  m_cbFileType.m_onNotify = [this](int code) {
    if (code == CBN_DROPDOWN) SendCommand(IDC_CB_FILTERLIST, code);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{&m_cbFileName, m_cbFileName.lineEdit(), &m_cbFileType, m_pReadOnly,
                                                    m_pAdditional, m_pOpen, m_pCancel})
    w->installEventFilter(this);
}

BOOL CDlgBarShellFilename::OnInitDialog() {
  m_nComboLeft = m_cbFileName.x();
  m_nButtonGap = m_pOpen != nullptr ? m_pOpen->x() - (m_cbFileName.x() + m_cbFileName.width()) : 0;
  m_nRightWidth = m_pOpen != nullptr ? m_pOpen->width() + 2 * m_nButtonGap : 0;
  m_bMeasured = true;
  m_cbFileName.view()->setMinimumWidth(250);
  m_cbFileType.view()->setMinimumWidth(250);
  Shared& shared = GetShared();
  QRect place = m_pReadOnly->geometry();
  const int row = place.height() + 2;
  if (shared.bHideReadOnly) {
    m_pReadOnly->hide();
  } else {
    place.translate(0, row);
  }
  if (shared.bAddCheckShow) {
    m_pAdditional->setText(brask::ui::QtString(shared.strAddCheckText.GetString()));
    m_pAdditional->setObjectName(QString::number(shared.nAddCheckId));
    m_pAdditional->setGeometry(place);
    m_pAdditional->show();
    m_pAdditional->blockSignals(true);
    m_pAdditional->setChecked(shared.nAddCheckValue != 0);
    m_pAdditional->blockSignals(false);
    m_nCheckBottom = place.top() + row;
  } else {
    m_pAdditional->hide();
  }
  setMinimumSize(MIN_TRACK_CX, MIN_TRACK_CY);
  setMaximumSize(MAX_TRACK_CX, MAX_TRACK_CY);
  UpdateData(FALSE);
  return TRUE;
}

int CDlgBarShellFilename::GetDefaultHeight() const { return std::max(m_nTemplateCy, m_nCheckBottom); }

QSize CDlgBarShellFilename::sizeHint() const { return QSize(width(), GetDefaultHeight()); }

void CDlgBarShellFilename::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() > 0 && event->size().height() > 0) Layout(event->size().width());
}

void CDlgBarShellFilename::Layout(int cx) {
  if (!m_bMeasured) return;
  const int boxCx = std::max(MIN_COMBO_CX, cx - m_nRightWidth - m_nComboLeft);
  for (CRoFileComboBox* box : {&m_cbFileName, &m_cbFileType}) box->resize(boxCx, box->height());
  const int buttonX = m_nComboLeft + boxCx + m_nButtonGap;
  for (QPushButton* button : {m_pOpen, m_pCancel}) button->move(buttonX, button->y());
}

void CDlgBarShellFilename::UpdateData(BOOL save) {
  if (m_pReadOnly == nullptr) return;
  if (save) {
    m_bReadOnly = m_pReadOnly->isChecked() ? 1 : 0;
    return;
  }
  m_pReadOnly->blockSignals(true);
  m_pReadOnly->setChecked(m_bReadOnly != 0);
  m_pReadOnly->blockSignals(false);
}

void CDlgBarShellFilename::SendCommand(int id, int code, HWND hCtrl) {
  if (m_hWndNotify == nullptr) return;
  ::SendMessageA(m_hWndNotify, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hCtrl));
}

void CDlgBarShellFilename::OnOpen() {
  SendCommand(IDC_BTN_OPEN, BN_CLICKED);
  m_bModified = 0;
}

void CDlgBarShellFilename::OnCancel() { SendCommand(IDCANCEL, BN_CLICKED); }

int CDlgBarShellFilename::SetNameLimit(int limit) {
  if (m_pOpen == nullptr) return -1;
  if (limit <= 0) limit = 256;
  m_cbFileName.lineEdit()->setMaxLength(limit);
  const int previous = m_nNameLimit;
  m_nNameLimit = limit;
  return previous;
}

void CDlgBarShellFilename::SetFileName(const char* text) {
  m_strFileName = text != nullptr ? text : "";
  m_cbFileName.SetEditText(m_strFileName);
  m_bModified = 0;
}

void CDlgBarShellFilename::UpdateFileName() {
  m_strFileName = m_cbFileName.GetEditText();
  m_bModified = 0;
}

int CDlgBarShellFilename::IsFileNameModified() {
  if (m_bModified) return 1;
  if (m_cbFileName.GetEditText() != m_strFileName) m_bModified = 1;
  return m_bModified;
}

bool CDlgBarShellFilename::OnFileNameKey(QKeyEvent* key) {
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    const CString text = m_cbFileName.GetEditText();
    SendCommand(IDC_CB_FILENAME, CBN_KILLFOCUS);
    // A pattern or nothing is applied by the browser, not opened.
    if (text.IsEmpty() || text.FindOneOf("*?") >= 0) return true;
    OnOpen();
    return true;
  }
  const QString typed = key->text();
  const bool printable = !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127 &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable || key->key() == Qt::Key_Backspace || key->matches(QKeySequence::Paste)) m_bModified = 1;
  return false;
}

bool CDlgBarShellFilename::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    if (m_hWndNotify != nullptr) ::PostMessageA(m_hWndNotify, WM_KEYDOWN, VK_TAB, 0);
    return true;
  }
  if (key->modifiers() & Qt::AltModifier) {
    if (m_hWndNotify != nullptr)
      ::PostMessageA(m_hWndNotify, WM_SYSKEYDOWN, WPARAM(brask::ui::QtKeyToVirtualKey(key->key())), 0);
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    OnCancel();
    return true;
  }
  if (watched == m_cbFileName.lineEdit()) return OnFileNameKey(key);
  return QWidget::eventFilter(watched, event);
}
