// The in-place editors' widgets: a QLineEdit and a QComboBox that end their
// input on Return, Escape, Tab, Up, Down and a loss of focus.
// Qt headers first: the Windows macros must never precede them.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/winfont.h"
#include "ui/uiinplace.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

CString FromQt(const QString& text) { return CString(brask::Utf8ToCp932(text.toUtf8().toStdString()).c_str()); }

// The end a key asks for; false for keys the editor keeps.
bool KeyEnd(int key, brask::ui::InplaceEnd* how) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: *how = brask::ui::InplaceEnd::Return; return true;
    case Qt::Key_Escape: *how = brask::ui::InplaceEnd::Escape; return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: *how = brask::ui::InplaceEnd::Tab; return true;
    case Qt::Key_Up: *how = brask::ui::InplaceEnd::Up; return true;
    case Qt::Key_Down: *how = brask::ui::InplaceEnd::Down; return true;
    default: return false;
  }
}

// A popup (a menu, the combo's list) takes the focus without ending the input.
bool EndsOnFocusOut(const QFocusEvent* e) { return e->reason() != Qt::PopupFocusReason; }

}  // namespace

namespace {
// The Japanese user-interface face; the installed Japanese font stands for it.
constexpr const char* kJapaneseUiFace = "MS UI Gothic";
}  // namespace

HFONT brask::ui::GdiFontOf(const QFont& font) {
  LOGFONTA lf{};
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  lf.lfHeight = -std::max(1, pixels);
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::string face = brask::Utf8ToCp932(QFontInfo(font).family().toUtf8().toStdString());
  // Qt draws the characters its family lacks in another font; a device
  // context draws them with the face it has. A family without Japanese (the
  // default sans font of a fresh home) gives way to the Japanese UI face.
  if (!brask::FindFontFace(face.c_str(), SHIFTJIS_CHARSET, nullptr)) face = kJapaneseUiFace;
  std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
  return CreateFontIndirectA(&lf);
}

QImage brask::ui::OwnerDrawnImage(int width, int height, DRAWITEMSTRUCT record, HFONT font,
                                  const std::function<void(DRAWITEMSTRUCT*)>& draw) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = brask::CreateMemoryDC(image.width(), image.height());
  if (dc == nullptr) return image;
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  record.hDC = dc;
  record.rcItem = RECT{0, 0, image.width(), image.height()};
  if (draw) draw(&record);
  int w = 0, h = 0;
  if (const COLORREF* px = brask::GetDCPixels(dc, &w, &h))
    for (int y = 0; y < std::min(h, image.height()); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < std::min(w, image.width()); ++x) {
        const COLORREF c = px[y * w + x];
        line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  DeleteDC(dc);
  return image;
}

// The widgets; each knows its editor until the editor lets it go.
struct InplaceWidgets {
  class Edit : public QLineEdit {
   public:
    Edit(CRoInplaceEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}
    ~Edit() override {
      // The parent went away with the input open: the editor goes without a report.
      if (owner_ != nullptr) {
        owner_->m_pEdit = nullptr;
        owner_->m_bEnded = true;
        delete owner_;
      }
    }
    CRoInplaceEdit* owner_;

   protected:
    bool event(QEvent* e) override {
      if (owner_ != nullptr && e->type() == QEvent::KeyPress) {
        brask::ui::InplaceEnd how;
        if (KeyEnd(static_cast<QKeyEvent*>(e)->key(), &how)) {
          owner_->EndEdit(how);
          return true;
        }
      }
      return QLineEdit::event(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
      QLineEdit::focusOutEvent(e);
      if (owner_ != nullptr && EndsOnFocusOut(e)) owner_->EndEdit(brask::ui::InplaceEnd::FocusLoss);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
      if (owner_ != nullptr) owner_->ShowContextMenu(e->globalPos().x(), e->globalPos().y());
    }
  };

  class Combo : public QComboBox {
   public:
    Combo(CRoInplaceCombo* owner, QWidget* parent) : QComboBox(parent), owner_(owner) {}
    ~Combo() override {
      if (owner_ != nullptr) {
        owner_->m_pCombo = nullptr;
        owner_->m_bEnded = true;
        delete owner_;
      }
    }
    CRoInplaceCombo* owner_;
    int popupKey_ = 0;  // the key that chose in the open list
    bool ownerDraw_ = false;
    int itemHeight_ = 0;

    // An entry drawn by the notify window (WM_DRAWITEM with the combo's id).
    QImage DrawnEntry(int entry, UINT state, const QSize& size) const {
      if (owner_ == nullptr) return QImage();
      const HWND notify = owner_->GetNotifyWnd();
      const UINT id = owner_->GetDlgCtrlID();
      const DRAWITEMSTRUCT record{ODT_COMBOBOX, id, static_cast<UINT>(entry), ODA_DRAWENTIRE, state,
                                  owner_->GetSafeHwnd(), nullptr, RECT{}, 0};
      HFONT font = brask::ui::GdiFontOf(this->font());
      QImage image = brask::ui::OwnerDrawnImage(size.width(), size.height(), record, font, [&](DRAWITEMSTRUCT* d) {
        ::SendMessageA(notify, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(d));
      });
      if (font != nullptr) DeleteObject(font);
      return image;
    }

   protected:
    // A drop-down list whose entries its owner draws shows the chosen one drawn as well.
    void paintEvent(QPaintEvent* e) override {
      if (!ownerDraw_ || isEditable() || owner_ == nullptr) {
        QComboBox::paintEvent(e);
        return;
      }
      QStylePainter painter(this);
      QStyleOptionComboBox option;
      initStyleOption(&option);
      option.currentText.clear();
      option.currentIcon = QIcon();
      painter.drawComplexControl(QStyle::CC_ComboBox, option);
      const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
      const UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u);
      painter.drawImage(field.topLeft(), DrawnEntry(currentIndex(), state, field.size()));
    }

    bool event(QEvent* e) override {
      if (owner_ != nullptr && e->type() == QEvent::KeyPress) {
        brask::ui::InplaceEnd how;
        if (KeyEnd(static_cast<QKeyEvent*>(e)->key(), &how)) {
          owner_->EndEdit(how);
          return true;
        }
      }
      return QComboBox::event(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
      QComboBox::focusOutEvent(e);
      if (owner_ != nullptr && EndsOnFocusOut(e) && !view()->isVisible()) {
        owner_->EndEdit(brask::ui::InplaceEnd::FocusLoss);
      }
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
      if (owner_ != nullptr && lineEdit() != nullptr) {
        owner_->ShowContextMenu(e->globalPos().x(), e->globalPos().y());
      }
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
      // Keys in the open list: Escape cancels the input, Return chooses.
      if (owner_ != nullptr && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
          hidePopup();
          owner_->EndEdit(brask::ui::InplaceEnd::Escape);
          return true;
        }
        popupKey_ = key;
      }
      return QComboBox::eventFilter(watched, e);
    }
  };

  // Entries of the open list drawn by the combo's notify window.
  class OwnerDraw : public QStyledItemDelegate {
   public:
    explicit OwnerDraw(Combo* combo) : QStyledItemDelegate(combo), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      const UINT state = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0u;
      painter->drawImage(option.rect.topLeft(), combo_->DrawnEntry(index.row(), state, option.rect.size()));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      QSize size = QStyledItemDelegate::sizeHint(option, index);
      size.setHeight(std::max(size.height(), combo_->itemHeight_));
      return size;
    }

   private:
    Combo* combo_;
  };

  static void Chosen(Combo* combo) {
    if (combo->owner_ == nullptr) return;
    const int key = combo->popupKey_;
    combo->popupKey_ = 0;
    combo->owner_->EndEdit(key == Qt::Key_Return || key == Qt::Key_Enter ? brask::ui::InplaceEnd::Return
                                                                         : brask::ui::InplaceEnd::Choice);
  }
};

void CRoInplaceCtrl::MakeHandle(QWidget* widget) {
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()); qt != nullptr) {
    m_hWnd = qt->Attach(widget);
  } else {
    m_hWnd = brask::ui::Current().CreatePopupWindow();
    m_bOwnHandle = m_hWnd != nullptr;
  }
  if (m_hWnd != nullptr) ::SetDlgCtrlID(m_hWnd, static_cast<int>(m_nID));
}

// ------------------------------------------------------------------ CRoInplaceEdit

CRoInplaceEdit::CRoInplaceEdit(int iItem, int iSubItem, LPCSTR lpszInitText, int, int, int)
    : CRoInplaceCtrl(iItem, iSubItem) {
  m_strInitial = lpszInitText != nullptr ? lpszInitText : "";
}

CRoInplaceEdit::~CRoInplaceEdit() {
  if (m_pEdit != nullptr) {
    auto* edit = static_cast<InplaceWidgets::Edit*>(m_pEdit);
    edit->owner_ = nullptr;
    edit->deleteLater();
  }
}

BOOL CRoInplaceEdit::Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, HWND hNotify, UINT nID) {
  if (QApplication::instance() == nullptr || m_pEdit != nullptr) return FALSE;
  auto* edit = new InplaceWidgets::Edit(this, pParent);
  m_pEdit = edit;
  edit->setFrame(true);
  edit->setReadOnly((dwStyle & ES_READONLY) != 0);
  edit->setText(brask::ui::QtString(m_strInitial));
  edit->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  Enroll(hNotify, nID);
  MakeHandle(edit);
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
  return TRUE;
}

void CRoInplaceEdit::Close() {
  if (m_pEdit == nullptr) return;
  auto* edit = static_cast<InplaceWidgets::Edit*>(m_pEdit);
  edit->owner_ = nullptr;
  m_pEdit = nullptr;
  edit->hide();
  edit->deleteLater();
}

CString CRoInplaceEdit::GetWindowText() const { return m_pEdit != nullptr ? FromQt(m_pEdit->text()) : CString(); }

void CRoInplaceEdit::SetWindowText(LPCSTR text) {
  if (m_pEdit != nullptr) m_pEdit->setText(brask::ui::QtString(text));
}

void CRoInplaceEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (m_pEdit == nullptr) return;
  if (m_pEdit->hasSelectedText()) {
    start = m_pEdit->selectionStart();
    end = m_pEdit->selectionEnd();
  } else {
    start = end = m_pEdit->cursorPosition();
  }
}

void CRoInplaceEdit::SetSel(int start, int end) {
  if (m_pEdit == nullptr) return;
  const int length = static_cast<int>(m_pEdit->text().size());
  if (start < 0) {  // -1 removes the selection
    m_pEdit->deselect();
    return;
  }
  if (end < 0 || end > length) end = length;
  if (start > length) start = length;
  m_pEdit->setSelection(start, end - start);
}

void CRoInplaceEdit::ReplaceSel(LPCSTR text) {
  if (m_pEdit != nullptr) m_pEdit->insert(brask::ui::QtString(text));
}

BOOL CRoInplaceEdit::IsReadOnly() const { return m_pEdit != nullptr && m_pEdit->isReadOnly() ? TRUE : FALSE; }

QWidget* CRoInplaceEdit::GetWidget() const { return m_pEdit; }

void CRoInplaceEdit::AppendOwnMenu(HMENU hMenu) {
  if (m_pEdit == nullptr) return;
  const QClipboard* clip = QApplication::clipboard();
  brask::ui::AppendInplaceEditMenu(hMenu, m_pEdit->isReadOnly(), m_pEdit->isUndoAvailable(), m_pEdit->hasSelectedText(),
                                   clip != nullptr && !clip->text().isEmpty());
}

namespace {

bool LineEditCommand(QLineEdit* edit, UINT nID) {
  if (edit == nullptr) return false;
  switch (nID) {
    case ID_INPLACE_UNDO: edit->undo(); return true;
    case ID_INPLACE_CUT: edit->cut(); return true;
    case ID_INPLACE_COPY: edit->copy(); return true;
    case ID_INPLACE_PASTE: edit->paste(); return true;
    case ID_INPLACE_CLEAR:
      if (!edit->isReadOnly()) edit->del();
      return true;
    case ID_INPLACE_SELECTALL: edit->selectAll(); return true;
    default: return false;
  }
}

}  // namespace

bool CRoInplaceEdit::OnOwnCommand(UINT nID) { return LineEditCommand(m_pEdit, nID); }

// ------------------------------------------------------------------ CRoInplaceCombo

CRoInplaceCombo::CRoInplaceCombo(int iItem, int iSubItem, const std::vector<CString>& list, int, int, int)
    : CRoInplaceCtrl(iItem, iSubItem), m_list(list) {}

CRoInplaceCombo::~CRoInplaceCombo() {
  if (m_pCombo != nullptr) {
    auto* combo = static_cast<InplaceWidgets::Combo*>(m_pCombo);
    combo->owner_ = nullptr;
    combo->deleteLater();
  }
}

BOOL CRoInplaceCombo::Create(DWORD dwStyle, const RECT& rect, QWidget* pParent, HWND hNotify, UINT nID) {
  if (QApplication::instance() == nullptr || m_pCombo != nullptr) return FALSE;
  auto* combo = new InplaceWidgets::Combo(this, pParent);
  m_pCombo = combo;
  const bool editable = (dwStyle & 0x3u) == CBS_DROPDOWN;
  combo->setEditable(editable);
  if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
  // Owner-drawn entries keep their texts for keys and the edit part.
  for (const CString& entry : m_list) combo->addItem(brask::ui::QtString(entry));
  if (dwStyle & CBS_OWNERDRAWFIXED) {
    combo->ownerDraw_ = true;
    combo->view()->setItemDelegate(new InplaceWidgets::OwnerDraw(combo));
  }
  combo->setCurrentIndex(-1);
  // The selection field has the cell's height; the list drops below it.
  combo->setGeometry(rect.left, rect.top, rect.right - rect.left, combo->sizeHint().height());
  combo->view()->installEventFilter(combo);
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                   [combo](int) { InplaceWidgets::Chosen(combo); });
  Enroll(hNotify, nID);
  MakeHandle(combo);
  combo->show();
  combo->setFocus(Qt::OtherFocusReason);
  return TRUE;
}

void CRoInplaceCombo::Close() {
  if (m_pCombo == nullptr) return;
  auto* combo = static_cast<InplaceWidgets::Combo*>(m_pCombo);
  combo->owner_ = nullptr;
  m_pCombo = nullptr;
  combo->hidePopup();
  combo->hide();
  combo->deleteLater();
}

int CRoInplaceCombo::GetCount() const { return m_pCombo != nullptr ? m_pCombo->count() : 0; }

int CRoInplaceCombo::GetCurSel() const { return m_pCombo != nullptr ? m_pCombo->currentIndex() : -1; }

void CRoInplaceCombo::SetCurSel(int index) {
  if (m_pCombo == nullptr) return;
  if (index >= 0 && index < m_pCombo->count()) {
    m_pCombo->setCurrentIndex(index);
  } else {
    // No entry chosen: an editable box keeps the text it shows.
    const QString text = m_pCombo->currentText();
    m_pCombo->setCurrentIndex(-1);
    if (m_pCombo->isEditable()) m_pCombo->setEditText(text);
  }
  if (!m_bInitialSet) {
    m_bInitialSet = true;
    m_nInitialSel = m_pCombo->currentIndex();
    m_strInitial = GetWindowText();
  }
}

void CRoInplaceCombo::ShowDropDown(BOOL show) {
  if (m_pCombo == nullptr) return;
  if (show) {
    m_pCombo->showPopup();
  } else {
    m_pCombo->hidePopup();
  }
}

BOOL CRoInplaceCombo::IsDroppedDown() const {
  return m_pCombo != nullptr && m_pCombo->view()->isVisible() ? TRUE : FALSE;
}

void CRoInplaceCombo::SetItemHeight(int height) {
  if (m_pCombo == nullptr || height <= 0) return;
  static_cast<InplaceWidgets::Combo*>(m_pCombo)->itemHeight_ = height;
  m_pCombo->view()->setStyleSheet(QString("QAbstractItemView::item { min-height: %1px; }").arg(height));
}

void CRoInplaceCombo::SetDroppedWidth(int width) {
  if (m_pCombo != nullptr && width > 0) m_pCombo->view()->setMinimumWidth(width);
}

CString CRoInplaceCombo::GetWindowText() const {
  return m_pCombo != nullptr ? FromQt(m_pCombo->currentText()) : CString();
}

void CRoInplaceCombo::SetWindowText(LPCSTR text) {
  if (m_pCombo == nullptr) return;
  const QString q = brask::ui::QtString(text);
  if (m_pCombo->isEditable()) {
    m_pCombo->setEditText(q);
  } else {
    m_pCombo->setCurrentIndex(m_pCombo->findText(q, Qt::MatchExactly));
  }
  if (!m_bInitialSet) m_strInitial = GetWindowText();
}

void CRoInplaceCombo::GetSel(int& start, int& end) const {
  start = end = 0;
  QLineEdit* edit = m_pCombo != nullptr ? m_pCombo->lineEdit() : nullptr;
  if (edit == nullptr) return;
  if (edit->hasSelectedText()) {
    start = edit->selectionStart();
    end = edit->selectionEnd();
  } else {
    start = end = edit->cursorPosition();
  }
}

void CRoInplaceCombo::SetSel(int start, int end) {
  QLineEdit* edit = m_pCombo != nullptr ? m_pCombo->lineEdit() : nullptr;
  if (edit == nullptr) return;
  const int length = static_cast<int>(edit->text().size());
  if (start < 0) {
    edit->deselect();
    return;
  }
  if (end < 0 || end > length) end = length;
  if (start > length) start = length;
  edit->setSelection(start, end - start);
}

void CRoInplaceCombo::ReplaceSel(LPCSTR text) {
  if (m_pCombo != nullptr && m_pCombo->lineEdit() != nullptr) m_pCombo->lineEdit()->insert(brask::ui::QtString(text));
}

QWidget* CRoInplaceCombo::GetWidget() const { return m_pCombo; }

int CRoInplaceCombo::GetChosenIndex() const {
  if (m_pCombo == nullptr) return -1;
  // An edited text names an entry only when it is that entry's text.
  if (m_pCombo->isEditable()) return m_pCombo->findText(m_pCombo->currentText(), Qt::MatchExactly);
  return m_pCombo->currentIndex();
}

bool CRoInplaceCombo::IsChoiceChanged() const { return GetChosenIndex() != m_nInitialSel; }

void CRoInplaceCombo::AppendOwnMenu(HMENU hMenu) {
  QLineEdit* edit = m_pCombo != nullptr ? m_pCombo->lineEdit() : nullptr;
  if (edit == nullptr) return;
  const QClipboard* clip = QApplication::clipboard();
  brask::ui::AppendInplaceEditMenu(hMenu, false, edit->isUndoAvailable(), edit->hasSelectedText(),
                                   clip != nullptr && !clip->text().isEmpty());
}

bool CRoInplaceCombo::OnOwnCommand(UINT nID) {
  return LineEditCommand(m_pCombo != nullptr ? m_pCombo->lineEdit() : nullptr, nID);
}
