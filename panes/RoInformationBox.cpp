// The information pane and its log control.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstring>

#include "PellisRes.h"
#include "RoInformationBox.h"
#include "figure/roFigCtrl.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiqt.h"

namespace {

constexpr LPCSTR kSection = "InfomationBox";
constexpr LPCSTR kFontMode = "FontMode";
constexpr int kModes = 5;
constexpr double kFactors[kModes] = {0.85, 1.0, 1.25, 1.5, 2.0};

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString Text(LPCSTR text) { return brask::ui::QtString(text); }

QString MenuText(UINT id) { return Text(roPellisString(id)); }

}  // namespace

// ---------------------------------------------------------------------------
// RoRichEditCtrl

RoRichEditCtrl::RoRichEditCtrl(CRoInformationBox* pBox, QWidget* parent)
    : QTextEdit(parent), m_pBox(pBox), m_nLimit(CRoInformationBox::kDefaultLimit) {
  setObjectName("RICHEDIT");
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A one-pixel frame in the button-shadow colour around the client area.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  QPalette frame = palette();
  frame.setColor(QPalette::WindowText, frame.color(QPalette::Dark));
  setPalette(frame);
}

void RoRichEditCtrl::LimitText(int nChars) { m_nLimit = nChars > 0 ? nChars : CRoInformationBox::kDefaultLimit; }

int RoRichEditCtrl::GetTextLength() const {
  // Paragraph ends count as one character, as in the rich-edit control.
  const int count = document()->characterCount();
  return count > 0 ? count - 1 : 0;
}

void RoRichEditCtrl::ShowContextMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* copy = menu.addAction(MenuText(ID_INFOBOX_COPY));
  copy->setEnabled(textCursor().hasSelection());
  QAction* all = menu.addAction(MenuText(ID_INFOBOX_SELECT_ALL));
  QAction* clear = menu.addAction(MenuText(ID_INFOBOX_CLEAR_ALL));
  menu.addSeparator();
  QMenu* sizes = menu.addMenu(MenuText(IDR_INFOBOX_MENU));
  for (int mode = 0; mode < kModes; ++mode) {
    const UINT id = CRoInformationBox::FontModeCommand(mode);
    QAction* a = sizes->addAction(MenuText(id));
    a->setCheckable(true);
    a->setChecked(mode == m_nFontMode);
    a->setData(static_cast<int>(id));
  }
  QAction* chosen = menu.exec(mapToGlobal(at));
  if (!chosen) return;
  if (chosen == copy) {
    this->copy();
  } else if (chosen == all) {
    selectAll();
  } else if (chosen == clear) {
    QTextEdit::clear();
  } else if (chosen->data().isValid() && m_pBox) {
    m_pBox->OnCommand(static_cast<UINT>(chosen->data().toInt()));
  }
}

void RoRichEditCtrl::contextMenuEvent(QContextMenuEvent* e) {
  // From the keyboard the menu opens at the control's centre.
  ShowContextMenu(e->reason() == QContextMenuEvent::Keyboard ? rect().center() : e->pos());
}

void RoRichEditCtrl::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return e->accept();
  QTextEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// CRoInformationBox

CRoInformationBox::CRoInformationBox(QWidget* parent) : QWidget(parent) {
  setObjectName("CRoInformationBox");
  CRoRegistry reg;
  int mode = m_nFontMode;
  if (reg.Open(CRoUserProperty::GetRegistryPath(kSection)) && reg.Read(kFontMode, mode) && mode >= 0 && mode < kModes)
    m_nFontMode = mode;  // a stored value outside the modes is ignored
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  m_pCtrl = new RoRichEditCtrl(this, this);
  layout->addWidget(m_pCtrl);
  m_pCtrl->LimitText(0);
  SetFontMode(m_nFontMode);
}

double CRoInformationBox::FontFactor(int nMode) { return nMode >= 0 && nMode < kModes ? kFactors[nMode] : 1.0; }

void CRoInformationBox::AppendText(LPCSTR lpszText) {
  if (lpszText == nullptr) {
    m_pCtrl->clear();
    return;
  }
  QString text = Text(lpszText);
  text.remove(QLatin1Char('\r'));
  if (text.size() + m_pCtrl->GetTextLength() + 2 >= m_pCtrl->GetLimitText()) {
    // The log would reach the limit: it starts afresh with this text.
    const QTextCharFormat format = m_pCtrl->currentCharFormat();
    m_pCtrl->clear();
    m_pCtrl->setCurrentCharFormat(format);
  }
  QTextCursor cursor = m_pCtrl->textCursor();
  const QTextCharFormat format = m_pCtrl->currentCharFormat();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text, format);
  m_pCtrl->setTextCursor(cursor);
  m_pCtrl->ensureCursorVisible();
}

BOOL CRoInformationBox::UserStyle(InfoBoxStyle* pStyle, int nTextColor) const {
  CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr) return FALSE;
  user->GetInfoBoxStyle(pStyle);
  ColorInfo colours{};
  user->GetColorInfo(&colours);
  const int back = user->GetUserColor(2);
  const int text = user->GetUserColor(nTextColor);
  const COLORREF ownText = pStyle->TextColor, ownBack = pStyle->BackColor;
  if (back >= 0 && back < 256) pStyle->BackColor = colours.palette[back];
  if (text >= 0 && text < 256) pStyle->TextColor = colours.palette[text];
  // User colours that would hide the text (a fresh profile leaves every entry
  // at palette colour 0) give way to the style's own.
  if (pStyle->TextColor == pStyle->BackColor) pStyle->TextColor = ownText, pStyle->BackColor = ownBack;
  return TRUE;
}

void CRoInformationBox::SetCharFormat(const InfoBoxStyle* pStyle, BOOL bAsDefault) {
  if (pStyle == nullptr) return;
  QTextCharFormat format;
  format.setFontWeight(pStyle->Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(pStyle->Italic != 0);
  format.setFontUnderline(pStyle->Underline != 0);
  char face[sizeof pStyle->FaceName + 1] = {};
  std::memcpy(face, pStyle->FaceName, sizeof pStyle->FaceName);
  if (face[0]) format.setFontFamilies({Text(face)});
  const double points = pStyle->PointSize * FontFactor(m_nFontMode);
  if (points > 0) format.setFontPointSize(points);
  format.setForeground(Colour(pStyle->TextColor));
  QTextCursor cursor = m_pCtrl->textCursor();
  cursor.movePosition(QTextCursor::End);
  m_pCtrl->setTextCursor(cursor);
  if (bAsDefault) {
    QFont font = m_pCtrl->document()->defaultFont();
    font.setBold(pStyle->Bold != 0);
    font.setItalic(pStyle->Italic != 0);
    font.setUnderline(pStyle->Underline != 0);
    if (face[0]) font.setFamilies({Text(face)});
    if (points > 0) font.setPointSizeF(points);
    m_pCtrl->document()->setDefaultFont(font);
    m_pCtrl->setTextColor(Colour(pStyle->TextColor));
  }
  m_pCtrl->setCurrentCharFormat(format);
  QPalette palette = m_pCtrl->palette();
  palette.setColor(QPalette::Base, Colour(pStyle->BackColor));
  m_pCtrl->setPalette(palette);
}

void CRoInformationBox::ApplyStyle(BOOL bAsDefault) {
  InfoBoxStyle style{};
  if (UserStyle(&style, 3)) SetCharFormat(&style, bAsDefault);
}

void CRoInformationBox::OutputText(LPCSTR lpszText, int nKind) {
  InfoBoxStyle style{};
  if (UserStyle(&style, nKind != 0 ? 4 : 3)) {
    if (nKind != 0) style.Bold = 1;
    SetCharFormat(&style, FALSE);
  }
  AppendText(lpszText);
}

int CRoInformationBox::SetFontMode(int nMode) {
  if (nMode < 0 || nMode >= kModes) return 0;
  m_nFontMode = nMode;
  m_pCtrl->m_nFontMode = nMode;
  CRoRegistry reg;
  if (reg.Create(CRoUserProperty::GetRegistryPath(kSection))) reg.Write(kFontMode, nMode);
  ApplyStyle(TRUE);
  return 1;
}

BOOL CRoInformationBox::OnCommand(UINT nID) {
  if (nID < kSizeCommandLast || nID > kSizeCommandFirst) return FALSE;
  SetFontMode(static_cast<int>(kSizeCommandFirst - nID));
  return TRUE;
}
