// The ten-key pad's window over Qt Widgets. Include Qt headers before platform ones.
// Qt's headers need UTF-8 literals: the texts here are UTF-8 and become code
// page 932 through Cp().
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

#include "command/RoDlgTenKey.h"
#include "command/RoApp.h"
#include "property/RoPropertyItemEx.h"
#include "command/RoManagerModule.h"
#include "command/RoTenKeyText.h"
#include "gdi/winfont.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

// ------------------------------------------------------------------ template

namespace {

constexpr int kMargin = 4, kKeyW = 40, kKeyH = 30, kGap = 2, kEditH = 26;
constexpr int kColumn = kKeyW + kGap;
constexpr int kTop = kMargin + kEditH + 4;
constexpr int kWidth = 2 * kMargin + 8 * kKeyW + 7 * kGap;
constexpr int kHeight = kTop + 5 * kKeyH + 4 * kGap + kMargin;

// Columns 0-2: user signs, signs, functions; 3-7: the number block.
struct KeyTemplate {
  UINT id;
  const char* caption;  // UTF-8
  int column, row, rows;
};

const KeyTemplate kKeys[] = {
    {IDC_TENKEY_CLEAR, "C", 3, 0, 1},
    {IDC_TENKEY_BS, "BS", 4, 0, 1},
    {IDC_TENKEY_PAREN, "(  )", 5, 0, 1},
    {IDC_TENKEY_DEGREE, "60進", 6, 0, 1},
    {IDC_TENKEY_SIGN, "+ / -", 7, 0, 1},
    {17207, "７", 3, 1, 1},
    {17208, "８", 4, 1, 1},
    {17209, "９", 5, 1, 1},
    {IDC_TENKEY_DIV, "/", 6, 1, 1},
    {IDC_TENKEY_EQUAL, "＝", 7, 1, 1},
    {17204, "４", 3, 2, 1},
    {17205, "５", 4, 2, 1},
    {17206, "６", 5, 2, 1},
    {IDC_TENKEY_MUL, "*", 6, 2, 1},
    {IDC_TENKEY_COMMA, "，", 7, 2, 1},
    {17201, "１", 3, 3, 1},
    {17202, "２", 4, 3, 1},
    {17203, "３", 5, 3, 1},
    {IDC_TENKEY_SUB, "-", 6, 3, 1},
    {IDC_TENKEY_ENTER, "Enter", 7, 3, 2},
    {IDC_TENKEY_0, "０", 3, 4, 1},
    {IDC_TENKEY_00, "００", 4, 4, 1},
    {IDC_TENKEY_POINT, "．", 5, 4, 1},
    {IDC_TENKEY_ADD, "+", 6, 4, 1},
    {17250, "SIN", 2, 0, 1},
    {17251, "COS", 2, 1, 1},
    {17252, "TAN", 2, 2, 1},
    {17253, "SQRT", 2, 3, 1},
    {17254, "PAI", 2, 4, 1},
    {17255, "ﾟ", 1, 0, 1},
    {17256, "±", 1, 1, 1},
    {17257, "[", 1, 2, 1},
    {17258, "]", 1, 3, 1},
    {17259, "_", 1, 4, 1},
    {17260, "", 0, 0, 1},
    {17261, "", 0, 1, 1},
    {17262, "", 0, 2, 1},
    {17263, "", 0, 3, 1},
    {17264, "", 0, 4, 1},
};

const char* const kFunctionCaptions[] = {"SIN", "COS", "TAN", "SQRT", "PAI"};
const int kFunctionCodes[] = {0, 1, 2, 8, 16};
// The pad's own signs; the sixth is string 19372.
const char* const kDefaultSigns[] = {"R", "@", "X", "Y", "Z", nullptr, "^", "[", "]", "_"};
CString DefaultSign(int i) { return kDefaultSigns[i] != nullptr ? CString(kDefaultSigns[i]) : roManagerString(19372); }

CRect TemplateRect(const KeyTemplate& k) {
  const int x = kMargin + k.column * kColumn, y = kTop + k.row * (kKeyH + kGap);
  return CRect(x, y, x + kKeyW, y + k.rows * kKeyH + (k.rows - 1) * kGap);
}

const CRect kEditRect(kMargin, kMargin, kWidth - kMargin, kMargin + kEditH);

// The lowest layout that shows the key's column: 0 number block, 1
// functions, 2 signs, 3 user signs.
int KeyLayout(UINT id) {
  if (id >= 17260 && id <= 17264) return 3;
  if (id >= 17255 && id <= 17259) return 2;
  if (id >= 17250 && id <= 17254) return 1;
  return 0;
}

QString Q(const char* cp932) { return brask::ui::QtString(cp932); }
CString Cp(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }
CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }

QColor QColorOf(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pad's face: the Japanese face the template names, as installed.
QFont TemplateFont() {
  QFont font = QApplication::font();
  brask::FontFace face;
  if (brask::FindFontFace(Cp("ＭＳ Ｐゴシック"), 0, &face)) font.setFamily(Q(face.faceName));
  font.setPixelSize(12);
  return font;
}

QRect Scaled(const CRect& r, double sx, double sy) {
  const int l = static_cast<int>(r.left * sx + 0.5), t = static_cast<int>(r.top * sy + 0.5);
  const int rr = static_cast<int>(r.right * sx + 0.5), b = static_cast<int>(r.bottom * sy + 0.5);
  return QRect(l, t, std::max(rr - l, 1), std::max(b - t, 1));
}

}  // namespace

// ------------------------------------------------------------------ widgets

namespace {

class TenKeyButton;
class TenKeyEditBox;

}  // namespace

struct TenKeyWindow;

namespace {

// The pad's dialog: forwards what the pad's message map handles.
class TenKeyDialog : public QDialog {
 public:
  TenKeyDialog(TenKeyWindow* window, QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), w_(window) {}
  void reject() override;
  void ForceDone(int code) { QDialog::done(code); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TenKeyWindow* w_;
  QPoint drag_;
  bool dragging_ = false;
  bool forwarding_ = false;
};

// A key: commands on release inside (or on press in single-command mode);
// captions drawn in the key's colour.
class TenKeyButton : public QPushButton {
 public:
  TenKeyButton(TenKeyWindow* window, UINT id, QWidget* parent) : QPushButton(parent), w_(window), id_(id) {
    setFocusPolicy(Qt::NoFocus);
    // Never the dialog's default button: Return is the Enter key.
    setAutoDefault(false);
    setObjectName(QString::number(id));
  }
  UINT id() const { return id_; }
  void SetCaption(const CString& caption) {
    caption_ = caption;
    setText(Q(caption));
    update();
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (pressed_ >= 0) setDown(rect().contains(e->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  TenKeyWindow* w_;
  UINT id_;
  int pressed_ = -1;
  CString caption_;
};

class TenKeyEditBox : public QLineEdit, public CMenuEdit {
 public:
  TenKeyEditBox(TenKeyWindow* window, QWidget* parent) : QLineEdit(parent), w_(window) {
    setObjectName(QString::number(IDC_TENKEY_EDIT));
  }
  CString GetWindowText() const override { return FromQ(text()); }
  void GetSel(int& start, int& end) const override {
    if (hasSelectedText()) {
      start = selectionStart();
      end = selectionEnd();
    } else {
      start = end = cursorPosition();
    }
  }
  void SetSel(int start, int end) override {
    if (start == end)
      setCursorPosition(start);
    else
      setSelection(start, end - start);
  }
  void ReplaceSel(const char* text, BOOL bCanUndo) override {
    if (bCanUndo) {
      insert(Q(text));
      return;
    }
    int s = 0, e = 0;
    GetSel(s, e);
    const QString whole = QLineEdit::text();
    const QString inserted = Q(text);
    setText(whole.left(s) + inserted + whole.mid(e));
    setCursorPosition(s + static_cast<int>(inserted.size()));
  }
  BOOL IsReadOnly() const override { return isReadOnly(); }
  CRoDlgTenKey* GetTenKey() const override;
  // The edit state in characters and back.
  RoTenKeyEdit State() const {
    RoTenKeyEdit s;
    s.text = GetWindowText();
    GetSel(s.start, s.end);
    return s;
  }
  void SetState(const RoTenKeyEdit& s) {
    setText(Q(s.text));
    SetSel(s.start, s.end);
  }
  void ShowMenu(const QPoint& global);

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : e->globalPos();
    ShowMenu(at);
  }

 private:
  TenKeyWindow* w_;
};

}  // namespace

struct TenKeyWindow : QObject {
  CRoDlgTenKey* pad;
  TenKeyDialog* dialog = nullptr;
  TenKeyEditBox* edit = nullptr;
  std::map<UINT, TenKeyButton*> keys;
  QSize lastSize;
  int lastMode = -1;
  bool destroying = false;
  bool ownHandle = false;

  explicit TenKeyWindow(CRoDlgTenKey* p) : pad(p) {}
  ~TenKeyWindow() override {
    destroying = true;
    delete dialog;
  }

  void Build(QWidget* parent, bool modal) {
    const Qt::WindowFlags flags = modal ? Qt::Dialog : (Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    dialog = new TenKeyDialog(this, parent, flags);
    dialog->setObjectName("IDD_PROP_TENKEY");
    dialog->setModal(modal);
    if (!modal) dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    // The host's toolbar colour, else the window colour.
    CRoAppToolBarHelper* host = CRoApp::GetToolBarHelper();
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, QColorOf(host != nullptr ? host->GetBackColor() : ::GetSysColor(COLOR_WINDOW)));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setFont(TemplateFont());
    edit = new TenKeyEditBox(this, dialog);
    edit->installEventFilter(this);
    for (const KeyTemplate& k : kKeys) {
      auto* b = new TenKeyButton(this, k.id, dialog);
      b->SetCaption(Cp(k.caption));
      if (k.id >= 17260) b->setEnabled(false);
      keys[k.id] = b;
    }
    dialog->resize(kWidth, kHeight);
  }
  TenKeyButton* Key(UINT id) const {
    auto it = keys.find(id);
    return it == keys.end() ? nullptr : it->second;
  }
  // What the dialog's handlers ask of the pad.
  void Arrange() { pad->ArrangeControls(FALSE); }
  void Hidden() {
    if (!destroying) pad->Settings(1);
  }
  void ClearEvaluated() { pad->m_bEvaluated = FALSE; }
  void Enter(bool shift) {
    pad->m_bShiftEnter = shift ? TRUE : FALSE;
    pad->OnCommand(IDC_TENKEY_ENTER);
    pad->m_bShiftEnter = FALSE;
  }
  // A key's command; Shift held on Enter keeps the pad open.
  void Command(UINT id, Qt::KeyboardModifiers modifiers) {
    if (id == IDC_TENKEY_ENTER)
      Enter((modifiers & Qt::ShiftModifier) != 0);
    else
      pad->OnCommand(id);
  }
  // Typing: "=" is the "＝" key, Return the Enter key, Escape cancels; any
  // other key goes to the edit box and clears the evaluated flag.
  bool PreTranslate(QKeyEvent* e) {
    if (e->text() == "=") {
      pad->OnCommand(IDC_TENKEY_EQUAL);
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      Enter((e->modifiers() & Qt::ShiftModifier) != 0);
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      pad->OnCancel();
      return true;
    }
    ClearEvaluated();
    return false;
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == edit && e->type() == QEvent::KeyPress) return PreTranslate(static_cast<QKeyEvent*>(e));
    return QObject::eventFilter(watched, e);
  }
};

namespace {

CRoDlgTenKey* TenKeyEditBox::GetTenKey() const { return w_->pad; }

void TenKeyEditBox::ShowMenu(const QPoint& global) {
  CRoDlgTenKey* pad = w_->pad;
  CMenu menu;
  menu.CreatePopupMenu();
  const int mode = pad->GetExtKey();
  auto radio = [&](UINT id, const char* text, bool on) {
    menu.AppendMenu(MF_STRING | (on ? MF_CHECKED : 0u), id, Cp(text));
  };
  radio(ID_TENKEY_MODE_STANDARD, "標準テンキー(&S)", mode == CRoDlgTenKey::kModeStandard);
  radio(ID_TENKEY_MODE_FUNCTION, "関数付きテンキー(&F)", mode == CRoDlgTenKey::kModeFunction);
  radio(ID_TENKEY_MODE_SIGN, "記号付きテンキー(&S)", mode == CRoDlgTenKey::kModeSign);
  menu.AppendMenu(MF_SEPARATOR);
  const bool ro = isReadOnly(), sel = hasSelectedText();
  const bool clip = QApplication::clipboard() != nullptr && !QApplication::clipboard()->text().isEmpty();
  auto grey = [](bool off) { return off ? MF_GRAYED : 0u; };
  constexpr UINT kUndo = 0x0304, kCut = 0x0300, kCopy = 0x0301, kPaste = 0x0302, kClear = 0x0303;
  menu.AppendMenu(MF_STRING | grey(!isUndoAvailable() || ro), kUndo, Cp("元に戻す(&U)"));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | grey(!sel || ro), kCut, Cp("切り取り(&T)"));
  menu.AppendMenu(MF_STRING | grey(!sel), kCopy, Cp("コピー(&C)"));
  menu.AppendMenu(MF_STRING | grey(!clip || ro), kPaste, Cp("貼り付け(&P)"));
  menu.AppendMenu(MF_STRING | grey(!sel || ro), kClear, Cp("削除(&D)"));
  menu.AppendMenu(MF_SEPARATOR);
  const bool all = text().isEmpty() || (sel && selectedText().size() == text().size());
  menu.AppendMenu(MF_STRING | grey(all), ID_TENKEY_SELECT_ALL, Cp("すべて選択(&A)"));
  CRoPropertyItemEx::AppendEditMenu(this, &menu, ID_TENKEY_EDIT_MENU, 1);
  const UINT id = static_cast<UINT>(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_NONOTIFY, global.x(),
                                                     global.y(), 0, pad->GetSafeHwnd(), nullptr));
  menu.DestroyMenu();
  switch (id) {
    case 0: return;
    case ID_TENKEY_MODE_STANDARD: pad->SetExtKey(CRoDlgTenKey::kModeStandard); return;
    case ID_TENKEY_MODE_FUNCTION: pad->SetExtKey(CRoDlgTenKey::kModeFunction); return;
    case ID_TENKEY_MODE_SIGN: pad->SetExtKey(CRoDlgTenKey::kModeSign); return;
    case kUndo: undo(); return;
    case kCut: cut(); return;
    case kCopy: copy(); return;
    case kPaste: paste(); return;
    case kClear: del(); return;
    case ID_TENKEY_SELECT_ALL: selectAll(); return;
    default:
      if (id >= ID_TENKEY_EDIT_MENU) CRoPropertyItemEx::OnEditMenu(this, static_cast<int>(id), ID_TENKEY_EDIT_MENU, 1);
      return;
  }
}

void TenKeyButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  setDown(true);
  pressed_ = static_cast<int>(id_);
  if (CRoDlgTenKeyBase::IsSingleOnCommand()) w_->Command(id_, e->modifiers());
}

void TenKeyButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    // A right release off the edit box closes the pad.
    w_->pad->OnCancel();
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  setDown(false);
  const int pressed = pressed_;
  pressed_ = -1;
  if (!CRoDlgTenKeyBase::IsSingleOnCommand() && pressed >= 0 && rect().contains(e->position().toPoint()))
    w_->Command(static_cast<UINT>(pressed), e->modifiers());
}

void TenKeyButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  const bool plain = (id_ >= 17201 && id_ <= IDC_TENKEY_00) || id_ == IDC_TENKEY_POINT || id_ == IDC_TENKEY_EQUAL;
  const bool red = id_ == IDC_TENKEY_BS || id_ == IDC_TENKEY_CLEAR || id_ == IDC_TENKEY_ENTER;
  QColor color = plain ? palette().color(QPalette::ButtonText) : QColorOf(red ? 0x0000FFu : 0xFF0000u);
  if (!isEnabled()) color = palette().color(QPalette::Disabled, QPalette::ButtonText);
  p.setPen(color);
  p.setFont(font());
  QRect area = rect();
  if (isDown()) area.translate(1, 1);
  p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void TenKeyDialog::reject() { w_->pad->OnCancel(); }

bool TenKeyDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && !isModal() && isVisible() && !w_->pad->IsClosing()) w_->pad->OnCancel();
  return QDialog::event(e);
}

void TenKeyDialog::keyPressEvent(QKeyEvent* e) {
  // A key the edit box leaves comes back here: it ends.
  if (forwarding_ || w_->PreTranslate(e)) return;
  forwarding_ = true;
  QApplication::sendEvent(w_->edit, e);
  forwarding_ = false;
}

void TenKeyDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  w_->Arrange();
}

void TenKeyDialog::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) w_->Hidden();
}

void TenKeyDialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::EnabledChange && !isEnabled() && isVisible()) hide();
}

void TenKeyDialog::mousePressEvent(QMouseEvent* e) {
  // The client area drags the pad like its caption.
  if (e->button() != Qt::LeftButton) return;
  dragging_ = true;
  drag_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TenKeyDialog::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) move(e->globalPosition().toPoint() - drag_);
}

void TenKeyDialog::mouseReleaseEvent(QMouseEvent* e) {
  dragging_ = false;
  if (e->button() == Qt::RightButton) w_->pad->OnCancel();
}

}  // namespace

// ------------------------------------------------------------------ CRoDlgTenKeyBase

IMPLEMENT_DYNAMIC(CRoDlgTenKeyBase, CWnd)

namespace {
int g_singleOnCommand = 0;
}

CRoDlgTenKeyBase::CRoDlgTenKeyBase(CWnd* pParent) : m_pParentWnd(pParent), m_strTemplate("IDD_PROP_TENKEY") {}
CRoDlgTenKeyBase::CRoDlgTenKeyBase(const char* lpszTemplateName, CWnd* pParent)
    : m_pParentWnd(pParent), m_strTemplate(lpszTemplateName != nullptr ? lpszTemplateName : "") {}
CRoDlgTenKeyBase::CRoDlgTenKeyBase(UINT nIDTemplate, CWnd* pParent) : m_pParentWnd(pParent) {
  m_strTemplate.Format("#%u", nIDTemplate);
}

void CRoDlgTenKeyBase::SetSingleOnCommand(int on) { g_singleOnCommand = on ? 1 : 0; }
int CRoDlgTenKeyBase::IsSingleOnCommand() { return g_singleOnCommand; }

void CRoDlgTenKeyBase::Align(CRect& dialog, CRect& reference, int alignment) {
  const int w = dialog.Width(), h = dialog.Height();
  CPoint p(reference.right, reference.top);
  switch (roTenKeySide(alignment)) {
    case 0x8000: p = CPoint(reference.left, reference.bottom); break;
    case 0x2000: p = CPoint(reference.left, reference.top - h - 1); break;
    case 0x4000: p = CPoint(reference.left - w, reference.top); break;
    default: break;
  }
  dialog.SetRect(p.x, p.y, p.x + w, p.y + h);
}

// ------------------------------------------------------------------ CRoDlgTenKey

IMPLEMENT_DYNCREATE(CRoDlgTenKey, CRoDlgTenKeyBase)
IMPLEMENT_DYNCREATE(CRoListCtrlTenKey, CRoDlgTenKey)

CRoDlgTenKey::CRoDlgTenKey(CWnd* pParent) : CRoDlgTenKeyBase(pParent) {
  for (int i = 0; i < 10; ++i) {
    m_arSign.Add(DefaultSign(i));
    m_arSignCaption.Add(DefaultSign(i));
  }
  for (int i = 0; i < kLayouts; ++i) m_rcLayout[i].SetRect(0, 0, kWidth - (3 - i) * kColumn, kHeight);
}

CRoDlgTenKey::~CRoDlgTenKey() { DestroyWindow(); }

BOOL CRoDlgTenKey::bIsValidDegreeString(const char* lpszText) {
  if (lpszText == nullptr) return FALSE;
  const CString text(lpszText);
  return (text.Find(':') >= 0 || text.Find('\xDF') >= 0) ? TRUE : FALSE;
}

CMenuEdit* CRoDlgTenKey::GetEdit() const { return m_pWindow ? m_pWindow->edit : nullptr; }

BOOL CRoDlgTenKey::Create(CWnd* pOwner) {
  if (QApplication::instance() == nullptr) return FALSE;
  DestroyWindow();
  m_pNotify = pOwner;
  m_bModal = FALSE;
  QWidget* parent = nullptr;
  auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
  if (qt != nullptr && pOwner != nullptr) parent = qt->Widget(pOwner->GetSafeHwnd());
  m_pWindow = std::make_unique<TenKeyWindow>(this);
  m_pWindow->Build(parent != nullptr ? parent->window() : nullptr, false);
  // The pad's handle names it as the sender of its notifications.
  if (qt != nullptr) {
    m_hWnd = qt->Attach(m_pWindow->dialog);
  } else {
    m_hWnd = brask::ui::Current().CreatePopupWindow();
    m_pWindow->ownHandle = true;
  }
  m_pWindow->dialog->setWindowTitle(Q(m_strTitle));
  m_pWindow->edit->setText(Q(m_strResult));
  int changed = 0;
  GetSignStringList(&changed);
  Settings(0);
  ModifyExtKeyString();
  ArrangeControls(TRUE);
  return TRUE;
}

void CRoDlgTenKey::DestroyWindow() {
  if (!m_pWindow) return;
  if (!m_bModal) Settings(1);
  if (!m_bModal) m_strResult = m_pWindow->edit->GetWindowText();
  const bool own = m_pWindow->ownHandle;
  m_pWindow.reset();
  if (own && m_hWnd != nullptr) brask::ui::Current().DestroyPopupWindow(m_hWnd);
  m_hWnd = nullptr;
}

int CRoDlgTenKey::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  DestroyWindow();
  m_bModal = TRUE;
  m_pWindow = std::make_unique<TenKeyWindow>(this);
  m_pWindow->Build(QApplication::activeWindow(), true);
  m_pWindow->dialog->setWindowTitle(Q(m_strTitle));
  m_pWindow->edit->setText(Q(m_strResult));
  GetSignStringList(nullptr);
  Settings(0);
  ModifyExtKeyString();
  ArrangeControls(TRUE);
  const int result = m_pWindow->dialog->exec();
  Settings(1);
  m_pWindow.reset();
  m_bModal = FALSE;
  return result == IDOK ? IDOK : IDCANCEL;
}

int CRoDlgTenKey::Init(int nAlign, CRect& rcReference, const char* lpszText, const char* lpszTitle, unsigned long dwSel,
                       long) {
  if (!m_pWindow) return 0;
  TenKeyDialog* dlg = m_pWindow->dialog;
  const int side = roTenKeySide(nAlign);
  int changed = 0;
  GetSignStringList(&changed);
  if (changed) {
    ModifyExtKeyString();
    ArrangeControls(TRUE);
  }
  // The work area of the screen nearest to the reference's centre.
  const QPoint centre((rcReference.left + rcReference.right) / 2, (rcReference.top + rcReference.bottom) / 2);
  CRect work;
  QScreen* screen = QGuiApplication::screenAt(centre);
  if (screen == nullptr) {
    long best = -1;
    for (QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      const long dx = std::max({g.left() - centre.x(), 0, centre.x() - g.right()});
      const long dy = std::max({g.top() - centre.y(), 0, centre.y() - g.bottom()});
      if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, screen = s;
    }
  }
  if (screen != nullptr) {
    const QRect a = screen->availableGeometry();
    work.SetRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height());
  } else {
    const RECT v = brask::ui::Current().GetVirtualScreen();
    work.SetRect(v.left, v.top, v.right, v.bottom);
  }
  // The frame around the client area counts for the pad's size.
  const QRect frame = dlg->frameGeometry(), client = dlg->geometry();
  const int frameTop = client.top() - frame.top();
  const CRect pad(0, 0, frame.width(), frame.height());
  const QRect editRect = m_pWindow->edit->geometry();
  const CRect at = roTenKeyPlace(pad, rcReference, side, frameTop + editRect.center().y(), work);
  const bool wasHidden = !dlg->isVisible();
  dlg->move(at.left, at.top);
  dlg->raise();
  if (wasHidden) {
    dlg->show();
    if (QApplication::isEffectEnabled(Qt::UI_FadeMenu)) {
      // A slide of 80 ms toward the placement side.
      const QPoint end = dlg->pos();
      const int d = 16;
      const QPoint from = side == 0x1000   ? end - QPoint(d, 0)
                          : side == 0x4000 ? end + QPoint(d, 0)
                                           : end - QPoint(0, d);
      auto* slide = new QPropertyAnimation(dlg, "pos", dlg);
      slide->setDuration(80);
      slide->setStartValue(from);
      slide->setEndValue(end);
      slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
  }
  if (lpszText != nullptr) {
    TenKeyEditBox* edit = m_pWindow->edit;
    edit->setText(Q(lpszText));
    const int low = static_cast<int>(dwSel & 0xFFFF), high = static_cast<int>((dwSel >> 16) & 0xFFFF);
    if (low == high)
      edit->selectAll();
    else
      edit->SetSel(std::min(low, static_cast<int>(edit->text().size())),
                   std::min(high, static_cast<int>(edit->text().size())));
  }
  if (lpszTitle != nullptr && *lpszTitle != '\0') m_strTitle = lpszTitle;
  dlg->setWindowTitle(Q(m_strTitle));
  return 1;
}

CString CRoDlgTenKey::GetResultString() const {
  if (m_pWindow && !m_bModal) const_cast<CRoDlgTenKey*>(this)->m_strResult = m_pWindow->edit->GetWindowText();
  return m_strResult;
}

void CRoDlgTenKey::SetDoubleFormat(int nDigits, int nDecimals) {
  m_nDigits = nDigits;
  m_nDecimals = nDecimals;
}

void CRoDlgTenKey::SetConfigName(const char* lpszName) { m_strConfig = lpszName != nullptr ? lpszName : ""; }
CString CRoDlgTenKey::GetConfigName() const { return m_strConfig; }

void CRoDlgTenKey::SetTitle(const char* lpszTitle) {
  m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
  if (m_pWindow) m_pWindow->dialog->setWindowTitle(Q(m_strTitle));
}

void CRoDlgTenKey::SetEditString(const char* lpszText) {
  m_strResult = lpszText != nullptr ? lpszText : "";
  if (m_pWindow) m_pWindow->edit->setText(Q(m_strResult));
}

void CRoDlgTenKey::SetExtKey(int nMode) {
  m_nExtKey = (nMode == kModeFunction || nMode == kModeSign) ? nMode : kModeStandard;
  if (!m_pWindow) return;
  ModifyExtKeyString();
  ArrangeControls(FALSE);
}

int CRoDlgTenKey::GetArrangeLayout() const {
  if (m_nExtKey == kModeFunction) return 1;
  if (m_nExtKey == kModeSign) return std::min(static_cast<int>(m_arSign.GetSize() / 5), 3);
  return 0;
}

CRect CRoDlgTenKey::GetLayoutRect(int nLayout) const { return m_rcLayout[std::clamp(nLayout, 0, kLayouts - 1)]; }

CRect CRoDlgTenKey::GetTemplateRect(UINT nID) const {
  if (nID == IDC_TENKEY_EDIT) return kEditRect;
  for (const KeyTemplate& k : kKeys)
    if (k.id == nID) return TemplateRect(k);
  return CRect();
}

int CRoDlgTenKey::GetSignStringList(int* pChanged) {
  if (pChanged != nullptr) *pChanged = 0;
  const CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr) return 0;
  CStringArray signs, captions;
  user->GetTenkeySign(&signs, &captions);
  // Settings without signs keep the pad's own.
  if (signs.GetSize() == 0) {
    for (int i = 0; i < 10; ++i) {
      signs.Add(DefaultSign(i));
      captions.Add(DefaultSign(i));
    }
  }
  roTenKeyTrimSigns(signs, captions);
  int changed = signs.GetSize() != m_arSign.GetSize() ? 1 : 0;
  for (INT_PTR i = 0; !changed && i < signs.GetSize(); ++i)
    if (signs[i] != m_arSign[i] || captions[i] != m_arSignCaption[i]) changed = 1;
  m_arSign.Copy(signs);
  m_arSignCaption.Copy(captions);
  if (pChanged != nullptr) *pChanged = changed;
  return 1;
}

void CRoDlgTenKey::ModifyExtKeyString() {
  if (!m_pWindow) return;
  for (UINT id = IDC_TENKEY_EXT; id <= IDC_TENKEY_EXT_LAST; ++id) {
    TenKeyButton* b = m_pWindow->Key(id);
    const int i = static_cast<int>(id - IDC_TENKEY_EXT);
    if (m_nExtKey == kModeFunction && i < 5) {
      b->SetCaption(kFunctionCaptions[i]);
      b->setEnabled(true);
    } else if (m_nExtKey == kModeSign) {
      b->SetCaption(i < m_arSignCaption.GetSize() ? m_arSignCaption[i] : CString());
      b->setEnabled(i < m_arSign.GetSize() && !m_arSign[i].IsEmpty());
    }
  }
}

int CRoDlgTenKey::GetExpressionString(CString& head, CString& tail, int skipSpaces) const {
  return roTenKeySplitExpression(GetResultString(), head, tail, skipSpaces);
}

void CRoDlgTenKey::ArrangeControls(BOOL bForce) {
  if (!m_pWindow) return;
  TenKeyDialog* dlg = m_pWindow->dialog;
  const int layout = GetArrangeLayout();
  const CRect& minimum = m_rcLayout[m_nExtKey == kModeSign ? 3 : m_nExtKey == kModeFunction ? 1 : 0];
  dlg->setMinimumSize(minimum.Width(), minimum.Height());
  const QSize size = dlg->size();
  if (!bForce && m_pWindow->lastMode == m_nExtKey && m_pWindow->lastSize == size) return;
  m_pWindow->lastMode = m_nExtKey;
  m_pWindow->lastSize = size;
  const int shift = (m_nExtKey == kModeSign && layout == 3) ? 0 : (3 - layout) * kColumn;
  const CRect& base = m_rcLayout[layout];
  const double sx = static_cast<double>(size.width()) / base.Width();
  const double sy = static_cast<double>(size.height()) / base.Height();
  const double s = std::min(sx, sy);
  CRect e = kEditRect;
  e.right -= shift;
  m_pWindow->edit->setGeometry(Scaled(e, sx, sy));
  QFont number = TemplateFont(), other = TemplateFont();
  number.setBold(true);
  number.setPixelSize(std::max(static_cast<int>(number.pixelSize() * s + 0.5), 1));
  other.setPixelSize(std::max(static_cast<int>(other.pixelSize() * s + 0.5), 1));
  for (const KeyTemplate& k : kKeys) {
    TenKeyButton* b = m_pWindow->Key(k.id);
    const bool shown = KeyLayout(k.id) <= layout;
    b->setVisible(shown);
    if (!shown) continue;
    CRect r = TemplateRect(k);
    r.OffsetRect(-shift, 0);
    b->setGeometry(Scaled(r, sx, sy));
    const bool isNumber = (k.id >= 17201 && k.id <= IDC_TENKEY_00);
    b->setFont(isNumber ? number : other);
  }
  QFont editFont = TemplateFont();
  editFont.setBold(true);
  editFont.setPixelSize(std::max(m_pWindow->edit->contentsRect().height() - 4, 1));
  m_pWindow->edit->setFont(editFont);
}

CString CRoDlgTenKey::RegistryKey() const {
  CString key = CRoUserProperty::GetRegistryPath("Tenkey");
  if (!m_strConfig.IsEmpty()) key += m_strConfig;
  return key;
}

int CRoDlgTenKey::Settings(int bSave) {
  if (!m_pWindow) return 0;
  TenKeyDialog* dlg = m_pWindow->dialog;
  if (bSave) {
    const QRect g = dlg->geometry();
    const CRect rc(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    if (rc.IsRectEmpty()) return 0;
    CRoRegistry reg;
    if (!reg.Create(RegistryKey())) return 0;
    reg.Write("WindowPos", rc);
    reg.Write("ExtKey", static_cast<DWORD>(m_nExtKey));
    return 1;
  }
  CRoRegistry reg(nullptr, KEY_READ);
  CRect stored;
  BOOL hasPos = FALSE;
  if (reg.Open(RegistryKey())) {
    // A size no window can have is damage: the layout's own size stays.
    hasPos = reg.Read("WindowPos", stored) && stored.Width() > 0 && stored.Height() > 0 && stored.Width() <= 16384 &&
             stored.Height() <= 16384;
    DWORD mode = 0;
    if (reg.Read("ExtKey", mode)) {
      m_nExtKey = (mode == kModeFunction || mode == kModeSign) ? static_cast<int>(mode) : kModeStandard;
    } else if (reg.Read("EnableFunc", mode)) {
      m_nExtKey = mode != 0 ? kModeFunction : kModeStandard;
    }
  }
  const CRect& layout = m_rcLayout[GetArrangeLayout()];
  dlg->resize(hasPos ? stored.Width() : layout.Width(), hasPos ? stored.Height() : layout.Height());
  return reg.IsOpen() ? 1 : 0;
}

// ------------------------------------------------------------------ keys

BOOL CRoDlgTenKey::OnCommand(UINT nID) {
  if (!m_pWindow) return FALSE;
  if (nID != IDC_TENKEY_EQUAL) m_bEvaluated = FALSE;
  TenKeyEditBox* edit = m_pWindow->edit;
  if ((nID >= 17201 && nID <= IDC_TENKEY_00) || nID == IDC_TENKEY_POINT || nID == IDC_TENKEY_COMMA) {
    OnNumberKey(nID);
  } else if (nID >= IDC_TENKEY_DIV && nID <= IDC_TENKEY_ADD) {
    static const char* const kOps[] = {"/", "*", "-", "+"};
    edit->ReplaceSel(kOps[nID - IDC_TENKEY_DIV], TRUE);
  } else if (nID == IDC_TENKEY_EQUAL) {
    OnEvaluate();
  } else if (nID == IDC_TENKEY_BS) {
    edit->backspace();
  } else if (nID == IDC_TENKEY_CLEAR) {
    edit->clear();
  } else if (nID == IDC_TENKEY_SIGN) {
    OnPlusMinus();
  } else if (nID == IDC_TENKEY_DEGREE) {
    OnDegrees();
  } else if (nID == IDC_TENKEY_PAREN) {
    OnParentheses();
  } else if (nID >= IDC_TENKEY_EXT && nID <= IDC_TENKEY_EXT_LAST) {
    OnExtKey(nID);
  } else if (nID == IDC_TENKEY_ENTER) {
    OnEnter((m_bShiftEnter || (::GetKeyState(VK_SHIFT) & 0x8000) != 0) ? TRUE : FALSE);
  } else {
    return FALSE;
  }
  return TRUE;
}

void CRoDlgTenKey::OnNumberKey(UINT nID) {
  TenKeyEditBox* edit = m_pWindow->edit;
  if (nID == IDC_TENKEY_00) {
    edit->ReplaceSel("0", TRUE);
    edit->ReplaceSel("0", TRUE);
  } else if (nID == IDC_TENKEY_POINT) {
    edit->ReplaceSel(".", TRUE);
  } else if (nID == IDC_TENKEY_COMMA) {
    edit->ReplaceSel(",", TRUE);
    edit->ReplaceSel(" ", TRUE);
  } else {
    const char digit[2] = {static_cast<char>('0' + (nID - 17200) % 10), '\0'};
    edit->ReplaceSel(digit, TRUE);
  }
}

void CRoDlgTenKey::OnEvaluate() {
  TenKeyEditBox* edit = m_pWindow->edit;
  if (m_bEvaluated) {
    RoTenKeyEdit s;
    s.text = m_strBeforeEval;
    s.start = s.end = roTenKeyCharCount(s.text);
    edit->SetState(s);
    m_bEvaluated = FALSE;
    return;
  }
  RoTenKeyEdit s = edit->State();
  m_strBeforeEval = s.text;
  m_bEvaluated = TRUE;
  if (roTenKeyEvaluate(s, m_nDigits, m_nDecimals))
    edit->SetState(s);
  else
    edit->SetSel(s.start, s.end);
}

void CRoDlgTenKey::OnPlusMinus() {
  RoTenKeyEdit s = m_pWindow->edit->State();
  if (roTenKeyPlusMinus(s)) m_pWindow->edit->SetState(s);
}

void CRoDlgTenKey::OnParentheses() {
  TenKeyEditBox* edit = m_pWindow->edit;
  RoTenKeyEdit s = edit->State();
  if (s.start != s.end) {
    const QString selected = edit->selectedText();
    edit->ReplaceSel(CString("(") + FromQ(selected) + ")", TRUE);
    return;
  }
  if (roTenKeyParentheses(s)) edit->SetState(s);
}

void CRoDlgTenKey::OnDegrees() {
  RoTenKeyEdit s = m_pWindow->edit->State();
  if (roTenKeyDegrees(s, m_nDigits, m_nDecimals)) m_pWindow->edit->SetState(s);
}

void CRoDlgTenKey::OnExtKey(UINT nID) {
  const int i = static_cast<int>(nID - IDC_TENKEY_EXT);
  if (m_nExtKey == kModeFunction) {
    if (i < 5) CRoPropertyItemEx::OnEditMenu(m_pWindow->edit, kFunctionCodes[i], 0, 1);
  } else if (m_nExtKey == kModeSign && i < m_arSign.GetSize()) {
    m_pWindow->edit->ReplaceSel(m_arSign[i], TRUE);
  }
}

void CRoDlgTenKey::OnEnter(BOOL bShift) {
  if (m_bModal) {
    m_strResult = m_pWindow->edit->GetWindowText();
    m_pWindow->dialog->ForceDone(IDOK);
    return;
  }
  m_strResult = m_pWindow->edit->GetWindowText();
  OnNotifyResult();
  if (!m_pWindow || bShift || m_bClosing) return;
  PostClose(1);
}

void CRoDlgTenKey::OnNotifyResult() {
  if (m_pNotify == nullptr) return;
  NMHDR hdr{GetSafeHwnd(), static_cast<UINT_PTR>(::GetDlgCtrlID(GetSafeHwnd())), TKN_RESULT};
  ::SendMessageA(m_pNotify->GetSafeHwnd(), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void CRoDlgTenKey::OnOK() { OnEnter(FALSE); }

void CRoDlgTenKey::OnCancel() {
  if (!m_pWindow) return;
  if (m_bModal) {
    m_pWindow->dialog->ForceDone(IDCANCEL);
    return;
  }
  if (!m_bClosing) PostClose(2);
}

void CRoDlgTenKey::PostClose(int nCode) {
  m_bClosing = TRUE;
  QPointer<QDialog> dlg(m_pWindow->dialog);
  QTimer::singleShot(0, m_pWindow->dialog, [this, dlg, nCode] {
    if (dlg) OnClose(nCode);
  });
}

void CRoDlgTenKey::OnClose(int nCode) {
  if (!m_pWindow) return;
  if (m_bModal) {
    m_pWindow->dialog->ForceDone(nCode == 1 ? IDOK : IDCANCEL);
    return;
  }
  if (!m_bClosing) return;
  m_pWindow->dialog->hide();
  m_bClosing = FALSE;
}

// ------------------------------------------------------------------ CRoListCtrlTenKey

void CRoListCtrlTenKey::OnNotifyResult() { OnNotifyTenkeyResult(); }

LRESULT CRoListCtrlTenKey::OnNotifyTenkeyResult() {
  if (m_nItem < 0) return 0;
  CWnd* target = m_pNotifyWnd != nullptr ? m_pNotifyWnd : m_pNotify;
  if (target == nullptr) return 0;
  const HWND sender = m_pSenderWnd != nullptr ? m_pSenderWnd->GetSafeHwnd() : GetSafeHwnd();
  CString text = GetResultString();
  NMLVDISPINFOA info{};
  info.hdr.hwndFrom = sender;
  info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(sender));
  info.hdr.code = LVN_ENDLABELEDITA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = m_nItem;
  info.item.iSubItem = m_nSubItem;
  info.item.pszText = text.GetBuffer();
  info.item.cchTextMax = text.GetLength();
  info.item.lParam = 13;
  ::SendMessageA(target->GetSafeHwnd(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  text.ReleaseBuffer();
  return 0;
}
