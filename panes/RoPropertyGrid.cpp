#include "RoPropertyGrid.h"

#include "PellisRes.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPainter>
#include <QScrollBar>

#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoDlgTenKey.h"
#include "command/RoManagerModule.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "property/RoPropertyStrings.h"
#include "settings/RoUserProperty.h"
#include "ui/uibarsqt.h"
#include "ui/uiheadless.h"
#include "ui/uiinplace.h"
#include "ui/uilistview.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

using namespace pgrid;

namespace {

QString Text(const char* cp932) { return QString::fromStdString(brask::Cp932ToUtf8(cp932 ? cp932 : "")); }

QColor FromRef(DWORD c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int PropertyEventOf(int code) {
  switch (code) {
    case PGN_CLICKCHECK:
      return PE_CLICKCHECK;
    case PGN_CLICKBUTTON:
      return PE_CLICKBUTTON;
    case PGN_SELCHANGE:
      return PE_SELCHANGE;
    case PGN_UPDATEVALUE:
      return PE_UPDATEVALUE;
    case PGN_OWNERDRAW:
      return PE_OWNERDRAW;
    case PGN_BEGINEDIT:
      return PE_BEGINEDIT;
    default:
      return 0;
  }
}

// The edit menu's view of an in-place editor.
class InplaceMenuEdit : public CMenuEdit {
 public:
  explicit InplaceMenuEdit(CRoInplaceCtrl* editor) : editor_(editor) {}
  CString GetWindowText() const override { return editor_->GetWindowText(); }
  void GetSel(int& start, int& end) const override { editor_->GetSel(start, end); }
  void SetSel(int start, int end) override { editor_->SetSel(start, end); }
  void ReplaceSel(const char* text, BOOL) override { editor_->ReplaceSel(text); }
  BOOL IsReadOnly() const override { return editor_->IsReadOnly(); }
  CRoDlgTenKey* GetTenKey() const override { return nullptr; }

 private:
  CRoInplaceCtrl* editor_;
};

// Ids of the edit box's menu: the edit commands from the first, the pad's own.
constexpr int kEditMenuFirst = 29697;
constexpr UINT kEditMenuTenKey = 30207;

// Functions and phrases for numbers, phrases and keywords for texts.
UINT EditMenuMode(const CRoPropertyItem* item) {
  const int type = item->GetValueType();
  return type >= PVT_CHAR && type <= PVT_DOUBLE ? 3 : 6;
}

// The menu of an editable edit row only.
bool HasEditMenu(const CRoPropertyItem* item) {
  return item != nullptr && item->GetType() == PCT_EDIT && (item->GetStatus() & (PCS_READONLY | PCS_DISABLE)) == 0;
}

}  // namespace

GridCore::Notify PropertyEventNotify(CRoProperties* properties) {
  return [properties](int code, int* index, CRoPropertyItem* item, int key, int flag) -> int {
    static const char* const kNames[] = {"",           "PE_CLICKCHECK", "PE_CLICKBUTTON", "PE_SELCHANGE",
                                         "PE_UPDATEVALUE", "PE_OWNERDRAW",  "PE_BEGINEDIT"};
    const int event = PropertyEventOf(code);
    if (event <= 0 || event > 6 || properties == nullptr || item == nullptr) return 0;
    CCadCommand* command = properties->GetCommand();
    const bool begin = code == PGN_BEGINEDIT;
    RoPropertyEvent record{*index, item, CurrentDrawRecord(), begin ? DWORD(key) : 0, begin ? DWORD(flag) : 0};
    int accepted = 0;
    if (command != nullptr) {
      try {
        accepted = command->OnPropertyEvent(static_cast<PropertyEvent>(event), &record);
      } catch (CException* e) {
        e->Delete();
        accepted = 0;
        if (CRoCommandManager* manager = roGetCommandManager()) manager->OnTrapFatal(command, kNames[event]);
      } catch (...) {
        accepted = 0;
        if (CRoCommandManager* manager = roGetCommandManager()) manager->OnTrapFatal(command, kNames[event]);
      }
    }
    // The command may point the record at another item: that one is refreshed.
    *index = record.index;
    // The grid reads a nonzero answer as a refusal of values and inputs only.
    return (code == PGN_UPDATEVALUE || code == PGN_BEGINEDIT) && accepted == 0 ? 1 : 0;
  };
}

int RoPropertyGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_->Rows().Count();
}

void RoPropertyGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  grid_->PaintRow(painter, index.row(), option.rect);
}

// ---- the window

CRoPropertyGrid::CRoPropertyGrid(QWidget* parent) : QTableView(parent), model_(this), delegate_(this) {
  setModel(&model_);
  setItemDelegate(&delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(0);
  baseFont_ = QApplication::font();
  setColumnWidth(0, 16);
  setColumnWidth(1, 50);
  setColumnWidth(2, 50);
  SetFontSize(1);
}

CRoPropertyGrid::~CRoPropertyGrid() {
  hoverTimer_.stop();
  CloseTenKey();
  for (HFONT f : gdiFont_)
    if (f != nullptr) DeleteObject(f);
  SetNotify(nullptr);  // editors ended now report to nobody
  if (notify_ == nullptr) return;
  for (UINT id : {100u, 101u})
    if (CRoInplaceCtrl* editor = CRoInplaceCtrl::FromID(notify_, id)) editor->EndEdit(brask::ui::InplaceEnd::Escape);
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()))
    qt->SetSendHandler(notify_, nullptr, nullptr);
  else if (auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current()))
    headless->SetSendHandler(notify_, nullptr, nullptr);
  if (ownNotify_) brask::ui::Current().DestroyPopupWindow(notify_);
}

HFONT CRoPropertyGrid::GdiFont(const QFont& f, int slot) const {
  if (gdiFont_[slot] == nullptr || gdiFontKey_[slot] != f.key()) {
    if (gdiFont_[slot] != nullptr) DeleteObject(gdiFont_[slot]);
    gdiFont_[slot] = brask::ui::GdiFontOf(f);
    gdiFontKey_[slot] = f.key();
  }
  return gdiFont_[slot];
}

HDC CRoPropertyGrid::MeasureDC(int row, RECT* cell) {
  HDC dc = brask::CreateMemoryDC(1, 1);
  if (dc == nullptr) return nullptr;
  if (HFONT f = GdiFont(font(), 0)) SelectObject(dc, f);
  const QRect c = ValueCell(row);
  *cell = RECT{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
  return dc;
}

void CRoPropertyGrid::ReleaseMeasureDC(HDC dc) { DeleteDC(dc); }

HWND CRoPropertyGrid::NotifyWindow() {
  if (notify_ != nullptr) return notify_;
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) {
    notify_ = qt->Attach(this);
    qt->SetSendHandler(notify_, &CRoPropertyGrid::OnSend, this);
  } else if (auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current())) {
    notify_ = headless->CreatePopupWindow();
    ownNotify_ = true;
    headless->SetSendHandler(notify_, &CRoPropertyGrid::OnSend, this);
  }
  return notify_;
}

// The editors' end: commit the text (null when cancelled) with the ending key
// and the chosen entry.
LRESULT CRoPropertyGrid::OnSend(void* context, HWND, UINT msg, WPARAM, LPARAM lParam) {
  auto* grid = static_cast<CRoPropertyGrid*>(context);
  if (msg == WM_DRAWITEM) {
    // An entry of the owner-drawn combo goes to the command as an entry of
    // the selected row's list.
    const auto* asked = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    int index = -1;
    CRoPropertyItem* item = grid->ItemOfRow(grid->SelectedRow(), &index);
    if (asked == nullptr || asked->CtlType != ODT_COMBOBOX || static_cast<int>(asked->itemID) < 0 || item == nullptr)
      return 0;
    DRAWITEMSTRUCT record = *asked;
    record.CtlType = ODT_LISTBOX;
    record.CtlID = 100;
    record.hwndItem = grid->notify_;
    if (item->GetStatus() & PCS_DISABLE) record.itemState |= ODS_DISABLED;
    DrawRecordScope scope(&record);
    grid->Send(PGN_OWNERDRAW, index, item);
    return 1;
  }
  if (msg != WM_NOTIFY) return 0;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if ((hdr->code == IPN_INITMENU || hdr->code == IPN_MENUCOMMAND) && hdr->idFrom == 100) {
    const auto* nm = reinterpret_cast<const NMINPLACEMENU*>(lParam);
    if (hdr->code == IPN_INITMENU)
      grid->AppendEditorMenu(nm->iItem, nm->hMenu, nm->pEditor);
    else
      grid->OnEditorMenu(nm->iItem, nm->nCommand, nm->pEditor);
    return 0;
  }
  if (hdr->code == TKN_RESULT) {
    if (grid->tenKeyPad_ != nullptr && hdr->hwndFrom == grid->tenKeyPad_->GetSafeHwnd())
      grid->CommitTenKey(grid->tenKeyRow_, grid->tenKeyPad_->GetResultString(), grid->tenKeyPad_->GetEvaluatedExpression());
    return 0;
  }
  if (hdr->code != LVN_ENDLABELEDITA) return 0;
  const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
  const int chosen = HIWORD(info->item.lParam) == 0xFFFF ? -1 : HIWORD(info->item.lParam);
  const bool modifiers = (QGuiApplication::keyboardModifiers() &
                          (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) != 0;
  const std::string text = info->item.pszText != nullptr ? std::string(info->item.pszText) : std::string();
  const int row = info->item.iItem;
  const int key = LOWORD(info->item.lParam);
  const bool cancelled = info->item.pszText == nullptr;
  // The editor deletes itself after this answer; the commit may open the next one.
  QMetaObject::invokeMethod(
      grid, [grid, row, key, chosen, modifiers, text, cancelled] {
        grid->Commit(row, cancelled ? nullptr : text.c_str(), key, chosen, modifiers);
      },
      Qt::QueuedConnection);
  return 0;
}

void CRoPropertyGrid::AppendEditorMenu(int row, HMENU menu, CRoInplaceCtrl* editor) {
  CRoPropertyItem* item = ItemOfRow(row);
  if (!HasEditMenu(item) || editor == nullptr || menu == nullptr) return;
  const UINT mode = EditMenuMode(item);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  InplaceMenuEdit edit(editor);
  CMenu wrap;
  wrap.Attach(menu);
  int next = CRoPropertyItemEx::AppendEditMenu(&edit, &wrap, kEditMenuFirst, mode);
  wrap.Detach();
  // Phrases and keywords take the ids after the functions, as the edit command counts them.
  const CRoUserProperty* user = roGetUserProperty();
  const int words = user != nullptr ? user->GetUserWordCount() : 0;
  if ((mode & 2) && words > 0) {
    HMENU phrases = ::CreatePopupMenu();
    for (int i = 0; i < words; ++i) {
      CString label, text;
      user->GetUserWord(i, &label, &text);
      ::AppendMenuA(phrases, MF_STRING, static_cast<UINT_PTR>(next + i), label.IsEmpty() ? text : label);
    }
    ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(phrases), roManagerString(IDS_PROPERTY_MENU_PHRASES));
  }
  if (mode & 2) next += words;
  if (mode & 4) {
    HMENU keywords = ::CreatePopupMenu();
    LPCSTR keyword = nullptr, label = nullptr;
    for (int i = 0; CRoPropertyItemEx::GetKeyword(i, &keyword, &label); ++i) {
      CString text;
      text.Format("%s\t%s", label, keyword);
      ::AppendMenuA(keywords, MF_STRING, static_cast<UINT_PTR>(next + i), text);
    }
    ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(keywords), roManagerString(IDS_PROPERTY_MENU_KEYWORDS));
  }
  if (item->GetTenkeyRuntime() != nullptr)
    ::AppendMenuA(menu, MF_STRING, kEditMenuTenKey, roPellisString(IDS_PROPGRID_TENKEY));
}

void CRoPropertyGrid::OnEditorMenu(int row, UINT id, CRoInplaceCtrl* editor) {
  CRoPropertyItem* item = ItemOfRow(row);
  if (!HasEditMenu(item) || editor == nullptr) return;
  if (id == kEditMenuTenKey) {
    // The pad takes over from the edit box, which ends as a loss of focus would end it.
    BeginEdit(row, kKeyRight, kPartValue, false, true);
    return;
  }
  InplaceMenuEdit edit(editor);
  CRoPropertyItemEx::OnEditMenu(&edit, static_cast<int>(id), kEditMenuFirst, EditMenuMode(item));
}

void CRoPropertyGrid::ShowItems(ItemArray* items) {
  if (items != GetItems()) {
    // Input open on the rows shown so far ends unreported: its row is gone.
    HWND notify = NotifyWindow();
    for (UINT id : {100u, 101u})
      if (CRoInplaceCtrl* open = CRoInplaceCtrl::FromID(notify, id)) open->EndEdit(brask::ui::InplaceEnd::Escape);
    CloseTenKey();
  }
  SetItems(items);
  FitColumns();
  if (SelectedRow() >= 0) SelectAndSync(SelectedRow());
  viewport()->update();
}

int CRoPropertyGrid::SetFontSize(int index) {
  const double scale = FontScale(index);
  if (scale == 0.0) return 0;
  if (index == fontSize_ && fontMade_) return 1;
  fontSize_ = index;
  fontMade_ = true;
  QFont f = baseFont_;
  if (baseFont_.pixelSize() > 0)
    f.setPixelSize(std::max(1, static_cast<int>(baseFont_.pixelSize() * scale)));
  else
    f.setPointSizeF(baseFont_.pointSizeF() * scale);
  setFont(f);
  verticalHeader()->setDefaultSectionSize(RowHeight());
  model_.Reset();
  FitColumns();
  viewport()->update();
  return 1;
}

void CRoPropertyGrid::SetGridStyle(UINT style) {
  SetStyle(style);
  viewport()->update();
}

int CRoPropertyGrid::RowHeight() const {
  const QFontMetrics fm(font());
  return fm.height() + fm.leading() + 6;
}

void CRoPropertyGrid::FitColumns() {
  if (items_ == nullptr) return;
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics fm(font()), fmBold(bold);
  int nameWidth = -1;
  bool group = false;
  for (int i = 0; i < items_->GetSize(); ++i) {
    const CRoPropertyItem* item = items_->GetAt(i);
    if (item == nullptr || (item->GetStatus() & (PCS_SYSHIDE | PCS_HIDE))) continue;
    if (item->GetType() == PCT_GROUP) {
      group = true;
      continue;
    }
    if (item->GetType() == PCT_BUTTON) continue;
    const bool b = (item->GetStatus() & (PCS_TITLEBOLD | PCS_VALUEBOLD)) != 0;
    const int w = (b ? fmBold : fm).horizontalAdvance(Text(item->GetTitle())) +
                  ((item->GetStatus() & PCS_ADDCHK) ? 21 : 4);
    nameWidth = std::max(nameWidth, w);
  }
  const int client = viewport()->width();
  if (nameWidth < 0) nameWidth = client / 4;
  const int c0 = group ? 16 : 0;
  setColumnWidth(0, c0);
  setColumnWidth(1, nameWidth + 1);
  setColumnWidth(2, std::max(0, client - c0 - nameWidth - 3));
}

void CRoPropertyGrid::RefreshItem(int index) {
  const int before = Rows().Count();
  Remap();
  if (Rows().Count() != before) {
    model_.Reset();
    viewport()->update();
    TellParentOfRows(true);
    return;
  }
  const int first = Rows().ItemToRow(index);
  if (first < 0)
    viewport()->update();
  else
    RedrawRows(first, Rows().LastRowOf(index));
}

Geometry CRoPropertyGrid::GeometryNow() const {
  Geometry g;
  g.col0 = columnWidth(0);
  g.col1 = columnWidth(1);
  g.col2 = columnWidth(2);
  g.rowHeight = RowHeight();
  g.topRow = verticalScrollBar()->value();
  g.clientWidth = viewport()->width();
  g.clientHeight = viewport()->height();
  g.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  g.selectedRow = SelectedRow();
  return g;
}

// ---- hooks of the core

void CRoPropertyGrid::RedrawRows(int first, int last) {
  const int h = RowHeight();
  const int top = verticalScrollBar()->value();
  last = std::min(last, Rows().Count() - 1);
  if (last < first) return;
  viewport()->update(QRect(0, (first - top) * h - 1, viewport()->width(), (last - first + 1) * h + 2));
}

void CRoPropertyGrid::RowCountChanged() {
  model_.Reset();
  if (SelectedRow() >= 0 && SelectedRow() < Rows().Count())
    selectionModel()->select(model_.index(SelectedRow(), 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  viewport()->update();
}

void CRoPropertyGrid::TellParentOfRows(bool post) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  if (post)
    QCoreApplication::postEvent(parent, new QResizeEvent(parent->size(), parent->size()));
  else {
    QResizeEvent event(parent->size(), parent->size());
    QCoreApplication::sendEvent(parent, &event);
  }
}

bool CRoPropertyGrid::HasFocus() const {
  const QWidget* f = QApplication::focusWidget();
  return f == nullptr || f == this || isAncestorOf(f);
}

// The focus goes back to the main window, also from a floating pane (whose
// window is the dock bar's own).
void CRoPropertyGrid::ReturnFocus() {
  QWidget* main = nullptr;
  for (QWidget* w = parentWidget(); w != nullptr && main == nullptr; w = w->parentWidget())
    main = qobject_cast<QMainWindow*>(w);
  if (main == nullptr) main = window();
  if (main == nullptr || main == this) return;
  if (main->window() != window()) main->activateWindow();
  main->setFocus();
}

QRect CRoPropertyGrid::ValueCell(int row) const {
  const Geometry g = GeometryNow();
  QRect r(g.col0 + g.col1, (row - g.topRow) * g.rowHeight, g.col2, g.rowHeight);
  r.adjust(0, 1, -1, 0);
  const CRoPropertyItem* item = ItemOfRow(row);
  if (item != nullptr && (item->GetStatus() & PCS_BUTTON)) r.setRight(r.right() - g.scrollBarWidth - 1);
  return r;
}

int CRoPropertyGrid::OpenEditor(EditAction action, int row, int key) {
  CRoPropertyItem* item = ItemOfRow(row);
  if (item == nullptr) return 0;
  if (action == EditAction::TenKey) return OpenTenKey(row);
  HWND notify = NotifyWindow();
  for (UINT id : {100u, 101u})
    if (CRoInplaceCtrl* open = CRoInplaceCtrl::FromID(notify, id)) open->EndEdit(brask::ui::InplaceEnd::FocusLoss);
  const QRect cell = ValueCell(row);
  const UINT st = item->GetStatus();
  const int valueType = item->GetValueType();
  const bool numeric = valueType >= PVT_INT && valueType <= PVT_DOUBLE;
  const bool ownerDraw = (st & PCS_OWNERDRAW) != 0;
  CRoInplaceCtrl* editor = nullptr;
  bool selectAll = false;
  if (action == EditAction::Edit) {
    const bool readOnly = (st & PCS_READONLY) != 0;
    auto* edit = new CRoInplaceEdit(row, 2, EditText(item), 0, 0, 0);
    const RECT rc{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
    edit->Create(ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0), rc, viewport(), notify, 100);
    if (numeric && !(st & PCS_EXEX)) edit->SetCheckFunc(&CRoPropertyItem::EditStringCheck);
    editor = edit;
    selectAll = key != kKeyClick && !readOnly;
  } else {
    std::vector<CString> list;
    for (int k = 0; k < item->GetListCount(); ++k) {
      CString entry;
      item->GetListString(k, &entry);
      list.push_back(entry);
    }
    auto* combo = new CRoInplaceCombo(row, 2, list, 0, 0, 0);
    const int dropped = item->GetDroppedHeight() > 0 ? item->GetDroppedHeight() : 400;
    const RECT rc{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1 + dropped};
    const bool editable = action == EditAction::EditCombo;
    DWORD style = (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | CBS_AUTOHSCROLL;
    if (ownerDraw) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    combo->Create(style, rc, viewport(), notify, 101);
    const int less = editable ? 4 : (ownerDraw ? 2 : 4);
    const int entryHeight = std::max(static_cast<int>(item->GetDroppedItemSize().cy), cell.height() - less);
    combo->SetItemHeight(entryHeight);
    if (int width = item->GetDroppedItemSize().cx; width > 0) {
      // Entries that do not all fit leave room for the list's scroll bar.
      if (item->GetListCount() * entryHeight > dropped) width += GeometryNow().scrollBarWidth;
      combo->SetDroppedWidth(width);
    }
    if (editable && valueType >= PVT_CHAR && valueType <= PVT_DOUBLE && !(st & PCS_EXEX))
      combo->SetCheckFunc(&CRoPropertyItem::EditStringCheck);
    combo->SetWindowText(editable ? EditText(item) : CString(item->GetValue()));
    combo->SetCurSel(item->GetCurSel());
    editor = combo;
    if (!editable)
      combo->ShowDropDown(TRUE);
    else
      selectAll = key != kKeyClick;
  }
  if (QWidget* w = editor->GetWidget()) w->setAttribute(Qt::WA_InputMethodEnabled, TakesInputMethod(item));
  if (st & kStatusReportUnchanged) editor->SetReportUnchanged(TRUE);
  // The whole text is selected, then cleared, kept or replaced by the typed key.
  if (selectAll) {
    editor->SetSel(0, -1);
    if (key == kKeyRight || key == kKeyClear)
      editor->ReplaceSel("");
    else if (key != kKeySelectAll && key != kKeyTab) {
      const char typed[2] = {static_cast<char>(key), 0};
      editor->ReplaceSel(typed);
    }
  }
  return 1;
}

void CRoPropertyGrid::ApplyInputMethod(const CRoPropertyItem* item) {
  const bool on = TakesInputMethod(item);
  if (testAttribute(Qt::WA_InputMethodEnabled) == on) return;
  setAttribute(Qt::WA_InputMethodEnabled, on);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void CRoPropertyGrid::focusInEvent(QFocusEvent* event) {
  ApplyInputMethod(ItemOfRow(SelectedRow()));
  QTableView::focusInEvent(event);
}

void CRoPropertyGrid::SelectAndSync(int row) {
  SelectRow(row);
  if (row >= 0 && row < Rows().Count()) {
    selectionModel()->select(model_.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(model_.index(row, 0));
  }
}

// ---- the ten-key pad

int CRoPropertyGrid::TenKeyAlignment() const {
  // The dock bar the pane sits at: top, left, right, bottom or floating.
  for (const QWidget* w = this; w != nullptr; w = w->parentWidget()) {
    const auto* dock = qobject_cast<const QDockWidget*>(w);
    if (dock == nullptr) continue;
    if (dock->isFloating()) return 0xE81F;
    const auto* main = qobject_cast<const QMainWindow*>(dock->parentWidget());
    switch (main != nullptr ? main->dockWidgetArea(const_cast<QDockWidget*>(dock)) : Qt::LeftDockWidgetArea) {
      case Qt::TopDockWidgetArea: return 0xE81B;
      case Qt::RightDockWidgetArea: return 0xE81D;
      case Qt::BottomDockWidgetArea: return 0xE81E;
      default: return 0xE81C;
    }
  }
  return 0xE81F;
}

int CRoPropertyGrid::OpenTenKey(int row) {
  CRoPropertyItem* item = ItemOfRow(row);
  if (item == nullptr) return 0;
  // The text: an editor open on the row with its selection, else the expression or the value.
  CString text;
  DWORD selection = 0;
  HWND notify = NotifyWindow();
  for (UINT id : {100u, 101u})
    if (CRoInplaceCtrl* open = CRoInplaceCtrl::FromID(notify, id); open != nullptr && open->GetItem() == row) {
      text = open->GetWindowText();
      int start = 0, end = 0;
      open->GetSel(start, end);
      selection = MAKELONG(start, end);
    }
  if (text.IsEmpty()) {
    text = EditText(item);
    selection = 0;
  }
  CRuntimeClass* padClass = item->GetTenkeyRuntime() != nullptr ? item->GetTenkeyRuntime() : RUNTIME_CLASS(CRoDlgTenKey);
  if (tenKeyPad_ != nullptr && tenKeyPad_->GetRuntimeClass() != padClass) CloseTenKey();
  tenKeyRow_ = row;
  if (tenKeyPad_ == nullptr) {
    CObject* made = padClass->CreateObject();
    auto* pad = dynamic_cast<CRoDlgTenKey*>(made);
    if (pad == nullptr) {
      delete made;
      tenKeyRow_ = -1;
      return 0;
    }
    tenKeyPad_.reset(pad);
    pad->SetConfigName("PropertyGrid");
    tenKeyOwner_.m_hWnd = notify;
    if (!pad->Create(&tenKeyOwner_)) {
      tenKeyPad_.reset();
      tenKeyRow_ = -1;
      return 0;
    }
    if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()))
      if (QWidget* window = qt->Widget(pad->GetSafeHwnd())) {
        tenKeyWindow_ = window;
        window->installEventFilter(this);
      }
  }
  tenKeyPad_->SetDoubleFormat(8, -1);
  const Geometry g = GeometryNow();
  const QPoint topLeft = viewport()->mapToGlobal(QPoint(0, (row - g.topRow) * g.rowHeight));
  CRect reference(topLeft.x(), topLeft.y(), topLeft.x() + viewport()->width(), topLeft.y() + g.rowHeight);
  int shown = 0;
  try {
    shown = tenKeyPad_->Init(TenKeyAlignment(), reference, text, item->GetTitle(), selection, item->GetParam());
  } catch (...) {
    shown = 0;
  }
  if (!shown) {
    CloseTenKey();
    return 0;
  }
  RedrawRows(row, row);
  return 0;
}

void CRoPropertyGrid::CloseTenKey() {
  const int row = tenKeyRow_;
  tenKeyRow_ = -1;
  if (tenKeyWindow_ != nullptr) tenKeyWindow_->removeEventFilter(this);
  tenKeyWindow_ = nullptr;
  tenKeyPad_.reset();
  if (row >= 0) RedrawRows(row, row);
}

bool CRoPropertyGrid::eventFilter(QObject* watched, QEvent* event) {
  // The pad hides when it closes (Enter, Esc, its close box): the grid then lets it go.
  if (watched == tenKeyWindow_ && event->type() == QEvent::Hide)
    QMetaObject::invokeMethod(
        this, [this, pad = tenKeyPad_.get()] {
          if (tenKeyPad_.get() == pad && (tenKeyWindow_ == nullptr || !tenKeyWindow_->isVisible())) CloseTenKey();
        },
        Qt::QueuedConnection);
  return QTableView::eventFilter(watched, event);
}

// ---- input

// While the program has no active window, clicks do not reach the grid.
static bool ProgramInactive() { return QApplication::activeWindow() == nullptr; }

void CRoPropertyGrid::mousePressEvent(QMouseEvent* event) {
  if (ProgramInactive()) return;
  setFocus();
  const QPoint pos = event->position().toPoint();
  const Hit hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
  const int row = hit.row >= 0 ? hit.row : verticalScrollBar()->value() + pos.y() / RowHeight();
  if (row < 0 || row >= Rows().Count()) return;
  // A right click on a value enters the open pad's value; on the pad's own row nothing more happens.
  if (event->button() == Qt::RightButton && tenKeyPad_ != nullptr && tenKeyWindow_ != nullptr &&
      tenKeyWindow_->isVisible() && (hit.part == kPartValue || hit.part == kPartArrow)) {
    const int padRow = tenKeyRow_;
    tenKeyPad_->OnOK();
    if (hit.row == padRow) return;
  }
  SelectAndSync(row);
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  if (event->button() == Qt::RightButton) {
    const bool group = item != nullptr && item->GetType() == PCT_GROUP;
    if (group && (style_ & kStyleRightClosesGroups)) {
      Expand(row, IsExpanded(row) ? 0 : 1, true);
      SelectAndSync(Rows().ItemToRow(index));
    } else if (event->modifiers() & Qt::ShiftModifier) {
      if (item != nullptr && item->GetType() == PCT_EDIT) item->SetList(0);
    } else {
      // The grid keeps out of the focus here: taking it would end the edit box
      // just opened (and cleared) and commit the empty text.
      const CRoUserProperty* user = roGetUserProperty();
      BeginEdit(row, kKeyRight, hit.part, false, user != nullptr && user->IsEnableTenKey());
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // A pen or a finger: a value tap on an editable edit row opens as the right
  // button does; a name tap on a group folds it.
  const QPointingDevice* device = event->pointingDevice();
  if (device != nullptr && item != nullptr &&
      (device->type() == QInputDevice::DeviceType::Stylus || device->type() == QInputDevice::DeviceType::TouchScreen)) {
    const CRoUserProperty* user = roGetUserProperty();
    if ((hit.part == kPartValue || hit.part == kPartArrow) && item->GetType() == PCT_EDIT &&
        (item->GetStatus() & (PCS_READONLY | PCS_DISABLE)) == 0 && user != nullptr && user->IsEnableTenKey()) {
      BeginEdit(row, kKeyRight, hit.part, false, true);
      return;
    }
    if (hit.part == kPartName && item->GetType() == PCT_GROUP) {
      Expand(row, IsExpanded(row) ? 0 : 1, false);
      SelectAndSync(Rows().ItemToRow(index));
      return;
    }
  }
  switch (hit.part) {
    case kPartExpander:
      Expand(row, IsExpanded(row) ? 0 : 1, (style_ & kStyleLeftClosesGroups) != 0);
      SelectAndSync(Rows().ItemToRow(index));
      break;
    case kPartCheck:
      ToggleCheck(row);
      break;
    case kPartValue:
    case kPartArrow:
      if (BeginEdit(row, kKeyClick, hit.part, hit.part == kPartArrow) == 1) PressInEditor(row, pos);
      break;
    case kPartButton:
      if (item != nullptr) {
        item->SetPush(1);
        pressedRow_ = row;
        RedrawRows(row, row);
      }
      break;
    default:
      break;
  }
}

void CRoPropertyGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedRow_ < 0) return;
  const int row = pressedRow_;
  pressedRow_ = -1;
  CRoPropertyItem* item = ItemOfRow(row);
  if (item == nullptr) return;
  const bool pushed = item->GetPush() != 0;
  item->SetPush(0);
  RedrawRows(row, row);
  const QPoint pos = event->position().toPoint();
  const Hit hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
  if (pushed && hit.row == row && hit.part == kPartButton) ClickButton(row);
}

void CRoPropertyGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ProgramInactive()) return;
  const QPoint pos = event->position().toPoint();
  const Hit hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
  if (hit.row < 0) return;
  SelectAndSync(hit.row);
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(hit.row, &index);
  if (event->button() == Qt::RightButton) {
    // Other rows take it as a second right press: an open pad enters its
    // value, Shift clears the history.
    if (item != nullptr && item->GetType() == PCT_GROUP)
      Expand(hit.row, IsExpanded(hit.row) ? 0 : 1, true);
    else
      mousePressEvent(event);
    return;
  }
  switch (hit.part) {
    case kPartExpander:
      Expand(hit.row, IsExpanded(hit.row) ? 0 : 1, false);
      break;
    case kPartCheck:
      ToggleCheck(hit.row);
      break;
    case kPartName:
      if (item != nullptr && (item->GetType() == PCT_GROUP || ListExpandable(item, style_))) {
        Expand(hit.row, IsExpanded(hit.row) ? 0 : 1, false);
        SelectAndSync(Rows().ItemToRow(index));
      } else {
        BeginEdit(hit.row, kKeySelectAll, hit.part);
      }
      break;
    case kPartValue:
    case kPartArrow:
      if (BeginEdit(hit.row, kKeyClick, hit.part, hit.part == kPartArrow) == 1) PressInEditor(hit.row, pos);
      break;
    case kPartButton:  // tracked as a press is
      if (item != nullptr) {
        item->SetPush(1);
        pressedRow_ = hit.row;
        RedrawRows(hit.row, hit.row);
      }
      break;
    default:
      break;
  }
}

void CRoPropertyGrid::UpdateHover(const QPoint& pos, bool inside) {
  Hit hit;
  if (inside) hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
  if (hit.part == kPartName) hit = Hit();
  if (hit.part == kPartExpander) {
    const CRoPropertyItem* item = ItemOfRow(hit.row);
    const bool group = item != nullptr && item->GetType() == PCT_GROUP && (style_ & kStyleGroupButton);
    if (!group && (item == nullptr || !ListExpandable(item, style_))) hit = Hit();
  }
  if (hit.row != hotRow_ || hit.part != hotPart_) {
    const int old = hotRow_;
    hotRow_ = hit.row;
    hotPart_ = hit.part;
    if (old >= 0) RedrawRows(old, old);
    if (hotRow_ >= 0) RedrawRows(hotRow_, hotRow_);
  }
  if (hotRow_ >= 0 && !hoverTimer_.isActive())
    hoverTimer_.start(kHoverMs, this);
  else if (hotRow_ < 0)
    hoverTimer_.stop();
}

void CRoPropertyGrid::mouseMoveEvent(QMouseEvent* event) {
  if (pressedRow_ >= 0) {
    // A pressed button shows pushed exactly while the pointer is over it.
    const QPoint pos = event->position().toPoint();
    const Hit hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
    if (CRoPropertyItem* item = ItemOfRow(pressedRow_)) {
      const int over = hit.row == pressedRow_ && hit.part == kPartButton ? 1 : 0;
      if ((item->GetPush() != 0) != (over != 0)) {
        item->SetPush(over);
        RedrawRows(pressedRow_, pressedRow_);
      }
    }
    return;
  }
  if (QWidget::mouseGrabber() != nullptr && QWidget::mouseGrabber() != viewport() && QWidget::mouseGrabber() != this)
    return;
  UpdateHover(event->position().toPoint(), true);
}

void CRoPropertyGrid::leaveEvent(QEvent* event) {
  QTableView::leaveEvent(event);
}

void CRoPropertyGrid::timerEvent(QTimerEvent* event) {
  if (event->timerId() != hoverTimer_.timerId()) {
    QTableView::timerEvent(event);
    return;
  }
  const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
  if (QWidget::mouseGrabber() == nullptr && !viewport()->rect().contains(pos)) UpdateHover(pos, false);
}

// The grid takes the focus when it is nowhere or in one of its editors,
// which ends an open editor.
void CRoPropertyGrid::TakeFocus() {
  QWidget* f = QApplication::focusWidget();
  if (f == nullptr || (f != this && isAncestorOf(f))) setFocus(Qt::OtherFocusReason);
}

void CRoPropertyGrid::resizeEvent(QResizeEvent* event) {
  TakeFocus();
  QTableView::resizeEvent(event);
  FitColumns();
}

void CRoPropertyGrid::wheelEvent(QWheelEvent* event) {
  TakeFocus();
  QTableView::wheelEvent(event);
}

void CRoPropertyGrid::scrollContentsBy(int dx, int dy) {
  TakeFocus();
  QTableView::scrollContentsBy(dx, dy);
}

// Tab and Shift+Tab are the grid's own keys, not focus moves. A row's name
// shows its item's comment as a tip.
bool CRoPropertyGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint pos = viewport()->mapFrom(this, help->pos());
    const Hit hit = HitTest(items_, rows_, pos.x(), pos.y(), GeometryNow(), style_);
    HWND notify = NotifyWindow();
    const bool editorOpen = CRoInplaceCtrl::FromID(notify, 100) != nullptr || CRoInplaceCtrl::FromID(notify, 101) != nullptr;
    const CString tip = ToolTipText(hit, editorOpen);
    if (tip.IsEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      const Geometry g = GeometryNow();
      const QRect rowRect(0, (hit.row - g.topRow) * g.rowHeight, viewport()->width(), g.rowHeight);
      QToolTip::showText(help->globalPos(), Text(tip), viewport(), rowRect);
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QTableView::event(event);
}

// The item view would turn a focus move (a closing editor's) into a Tab key
// of its own; the grid moves the focus as any widget does.
bool CRoPropertyGrid::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

void CRoPropertyGrid::keyPressEvent(QKeyEvent* event) {
  const int row = SelectedRow();
  int index = -1, sub = kSubNone;
  CRoPropertyItem* item = ItemOfRow(row, &index, &sub);
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const int next = NextTabRow(items_, rows_, row, event->key() == Qt::Key_Tab);
      if (next >= 0) {
        SelectAndSync(next);
        BeginEdit(next, kKeyTab, kPartValue);
      }
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (row >= 0) EnterFrom(row);
      return;
    case Qt::Key_Escape:
      if (Send(PGN_ENDINPUT, -1, nullptr, 27) == 0) ReturnFocus();
      return;
    case Qt::Key_Left:
      if (item != nullptr && IsExpanded(row)) {
        Expand(row, 0, false);
        SelectAndSync(Rows().ItemToRow(index));
      }
      return;
    case Qt::Key_Right:
      if (item == nullptr) return;
      if (ListExpandable(item, style_)) {
        if (!IsExpanded(row)) {
          Expand(row, 1, false);
          SelectAndSync(Rows().ItemToRow(index));
        }
      } else if (!BeginEdit(row, kKeySelectAll, kPartValue) && item->GetType() == PCT_GROUP && !IsExpanded(row)) {
        Expand(row, 1, false);
      }
      return;
    case Qt::Key_Up:
      if (item != nullptr && Rows().ItemToRow(index) > 0) SelectAndSync(Rows().ItemToRow(index) - 1);
      return;
    case Qt::Key_Down:
      if (item != nullptr && Rows().LastRowOf(index) + 1 < Rows().Count()) SelectAndSync(Rows().LastRowOf(index) + 1);
      return;
    case Qt::Key_Delete:
      if (event->modifiers() & Qt::ShiftModifier) {
        // The row loses its drop-down arrow with its history.
        if (item != nullptr && item->GetType() == PCT_EDIT && item->SetList(0)) RedrawItem(index);
      } else {
        BeginEdit(row, kKeyClear, kPartValue);
      }
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text[0].isPrint() && row >= 0) {
    if (text == " " && ToggleCheck(row)) return;
    TypeIntoRow(row, text);
    return;
  }
  QTableView::keyPressEvent(event);
}

void CRoPropertyGrid::PressInEditor(int row, const QPoint& pos) {
  // The edit box, or the edit part of an editable combo box.
  QWidget* editor = nullptr;
  for (UINT id : {100u, 101u}) {
    CRoInplaceCtrl* open = CRoInplaceCtrl::FromID(NotifyWindow(), id);
    if (open == nullptr || open->GetItem() != row) continue;
    editor = open->GetWidget();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) editor = combo->lineEdit();
    break;
  }
  if (editor == nullptr || !ValueCell(row).contains(pos)) return;
  // The editor takes the click that opened it: the caret goes where the user clicked.
  const QPointF at = editor->mapFrom(viewport(), pos);
  const QPointF global = viewport()->mapToGlobal(QPointF(pos));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(editor, new QMouseEvent(type, at, global, Qt::LeftButton,
                                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                        Qt::NoModifier));
}

QWidget* CRoPropertyGrid::TypeIntoRow(int row, const QString& text) {
  const std::string typed = brask::Utf8ToCp932(text.toStdString());
  if (typed.size() == 1) {
    BeginEdit(row, static_cast<unsigned char>(typed[0]), kPartValue);
  } else if (!BeginEdit(row, kKeyClear, kPartValue)) {
    return nullptr;
  }
  HWND notify = NotifyWindow();
  for (UINT id : {100u, 101u})
    if (CRoInplaceCtrl* open = CRoInplaceCtrl::FromID(notify, id); open != nullptr && open->GetItem() == row) {
      if (typed.size() > 1) open->ReplaceSel(typed.c_str());
      return open->GetWidget();
    }
  return nullptr;
}

// Composition begins on the selected row's cleared editor and goes on there.
void CRoPropertyGrid::inputMethodEvent(QInputMethodEvent* event) {
  const int row = SelectedRow();
  if (row < 0 || (event->preeditString().isEmpty() && event->commitString().isEmpty())) {
    QTableView::inputMethodEvent(event);
    return;
  }
  QWidget* editor = TypeIntoRow(row, QString());
  if (editor != nullptr) QApplication::sendEvent(editor, event);
  event->accept();
}

// ---- drawing

void CRoPropertyGrid::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  p.setClipRegion(event->region());
  const QPalette& pal = palette();
  p.fillRect(event->rect(), pal.color(QPalette::Base));
  const int h = RowHeight();
  const int top = verticalScrollBar()->value();
  const int width = columnWidth(0) + columnWidth(1) + columnWidth(2);
  const QRect area = event->rect();
  const int first = top + std::max(0, area.top() / h);
  const int last = std::min(Rows().Count() - 1, top + area.bottom() / h);
  QStyleOptionViewItem option;
  for (int row = first; row <= last; ++row) {
    option.rect = QRect(0, (row - top) * h, width, h);
    delegate_.paint(&p, option, model_.index(row, 0));
  }
}

void CRoPropertyGrid::PaintExpander(QPainter* p, const QRect& r, bool open) const {
  const QRect box(r.center().x() - 4, r.center().y() - 4, 9, 9);
  p->setPen(palette().color(QPalette::Dark));
  p->setBrush(palette().color(QPalette::Base));
  p->drawRect(box);
  p->setPen(palette().color(QPalette::Text));
  p->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
  if (!open) p->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
}

void CRoPropertyGrid::PaintCheck(QPainter* p, const QRect& r, bool radio, bool on, bool disabled) const {
  const QRect box(r.left() + 2, r.center().y() - 6, 13, 13);
  const QColor ink = palette().color(disabled ? QPalette::Dark : QPalette::Text);
  p->setPen(ink);
  p->setBrush(palette().color(disabled ? QPalette::Button : QPalette::Base));
  if (radio) {
    p->drawEllipse(box.adjusted(0, 0, -1, -1));
    if (on) {
      p->setBrush(ink);
      p->drawEllipse(box.adjusted(4, 4, -5, -5));
    }
  } else {
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (on) {
      p->drawLine(box.left() + 3, box.center().y(), box.left() + 5, box.bottom() - 3);
      p->drawLine(box.left() + 5, box.bottom() - 3, box.right() - 3, box.top() + 3);
    }
  }
  p->setBrush(Qt::NoBrush);
}

namespace {

// Places of a row's own icons: the row button's, the check box's unchecked and checked.
constexpr int kIconButton = 0, kIconUnchecked = 1, kIconChecked = 2;

// The row's own icon for a place; null when it has none there.
QImage UserIcon(const CRoPropertyItem* item, int place) {
  const int index = item != nullptr ? item->GetUserIconIndex(place) : -1;
  return index >= 0 && item->GetUserIcon() != nullptr ? RoImageListImage(item->GetUserIcon(), index) : QImage();
}

}  // namespace

void CRoPropertyGrid::PaintRowCheck(QPainter* p, const QRect& r, const CRoPropertyItem* item, UINT st,
                                    bool disabled) const {
  const bool on = item->GetCheck() != 0;
  QImage own = UserIcon(item, on ? kIconChecked : kIconUnchecked);
  if (own.isNull()) {
    PaintCheck(p, r, (st & PCS_RADIO) != 0, on, disabled);
    return;
  }
  if (disabled) own = RoDisabledImage(own);
  p->drawImage(QPoint(r.left() + 2, r.center().y() - own.height() / 2), own);
}

// What one row is painted with: its item and state, colours, fonts and cells.
struct CRoPropertyGrid::RowLook {
  const CRoPropertyItem* item = nullptr;
  int row = -1, index = -1, sub = -1;
  UINT st = 0;
  int type = 0, cur = -1;
  bool disabled = false, readOnly = false, selected = false, group = false, groupButton = false;
  QColor gridColour, nameBk, nameText, valueBk, valueText, iconBk;
  QFont normal, bold;
  QRect rect, icon, name, value;
  int sbw = 0;

  bool CurrentSub() const { return sub >= 0 && sub == cur; }
};

bool CRoPropertyGrid::LookOfRow(int row, const QRect& rect, RowLook* k) const {
  k->sub = kSubNone;
  k->index = -1;
  const CRoPropertyItem* item = ItemOfRow(row, &k->index, &k->sub);
  if (item == nullptr) return false;
  k->item = item;
  k->row = row;
  k->rect = rect;
  const QPalette& pal = palette();
  const UINT st = k->st = item->GetStatus();
  const int type = k->type = item->GetType();
  const bool disabled = k->disabled = (st & PCS_DISABLE) != 0;
  k->readOnly = (st & PCS_READONLY) != 0;
  int selRow = SelectedRow();
  // The row keeps its selected look while its ten-key pad is open.
  const bool padOpen = tenKeyPad_ != nullptr && tenKeyRow_ == selRow;
  const bool selected = k->selected =
      (HasFocus() || padOpen) && (selRow == row || (k->sub >= 0 && Rows().RowToItem(selRow) == k->index));
  k->cur = (type == PCT_LIST || type == PCT_ONOFF) ? item->GetCurSel() : -1;
  const bool group = k->group = type == PCT_GROUP;
  const bool groupButton = k->groupButton = group && (style_ & kStyleGroupButton);

  // Colours.
  const QColor gridColour = k->gridColour = pal.color(QPalette::Button);
  QColor nameBk = selected ? pal.color(QPalette::Highlight) : group ? gridColour : pal.color(QPalette::Base);
  QColor nameText = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
  QColor valueBk = pal.color(QPalette::Base), valueText = pal.color(QPalette::Text);
  k->iconBk = group ? nameBk : gridColour;
  auto own = [](DWORD c, QColor* out) {
    if (c != DWORD(-1)) *out = FromRef(c);
  };
  if (disabled) {
    nameText = valueText = pal.color(QPalette::Disabled, QPalette::Text);
    if (!selected) own(item->GetBkColor(1), &nameBk), own(item->GetBkColor(0), &valueBk);
  } else if (selected) {
    if (groupButton) {
      nameText = pal.color(QPalette::Text);
    } else {
      own(item->GetColor(0), &valueText);
      own(item->GetBkColor(0), &valueBk);
    }
  } else {
    own(item->GetColor(1), &nameText);
    own(item->GetBkColor(1), &nameBk);
    own(item->GetColor(0), &valueText);
    own(item->GetBkColor(0), &valueBk);
  }
  k->nameBk = nameBk;
  k->nameText = nameText;
  k->valueBk = valueBk;
  k->valueText = valueText;
  k->normal = k->bold = font();
  k->bold.setBold(true);

  // Cells.
  const int c0 = columnWidth(0), c1 = columnWidth(1), c2 = columnWidth(2);
  k->icon = QRect(rect.left(), rect.top(), c0, rect.height());
  k->name = QRect(rect.left() + c0, rect.top(), c1, rect.height());
  k->value = QRect(rect.left() + c0 + c1, rect.top(), c2, rect.height());
  k->sbw = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
  return true;
}

void CRoPropertyGrid::PaintGroupRow(QPainter* p, const RowLook& k) const {
  const QPalette& pal = palette();
  const QRect& icon = k.icon;
  const QRect& name = k.name;
  p->fillRect(icon, k.iconBk);
  const QRect cell(name.left(), name.top(), name.width() + k.value.width(), k.rect.height());
  if (k.groupButton) {
    const bool pressed = (style_ & kStyleGroupNameExpands) && hotRow_ == k.row && hotPart_ == kPartExpander;
    p->fillRect(cell, pressed ? pal.color(QPalette::Mid) : k.gridColour);
  } else {
    p->fillRect(cell.adjusted(1, 1, -1, -1), k.nameBk);
  }
  PaintExpander(p, icon.width() > 0 ? icon : QRect(name.left(), name.top(), kGlyph, k.rect.height()),
                k.item->GetExpand() != 0);
  p->setFont(k.bold);
  p->setPen(k.nameText);
  p->drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              Text(k.item->GetTitle()));
}

void CRoPropertyGrid::PaintWholeRow(QPainter* p, const RowLook& k) const {
  const QPalette& pal = palette();
  const UINT st = k.st;
  const QRect whole(k.name.left(), k.name.top(), k.name.width() + k.value.width(), k.rect.height());
  p->fillRect(whole.adjusted(1, 1, -1, -1), pal.color(QPalette::Base));
  if (st & PCS_ADDCHK)
    PaintRowCheck(p, whole, k.item, st, k.disabled || (st & PCS_CHECKDISABLE));
  if (k.type == PCT_NOVALUE) {
    const int y = whole.center().y();
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(whole.left() + kGlyph, y, whole.right() - kGlyph, y);
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(whole.left() + kGlyph, y + 1, whole.right() - kGlyph, y + 1);
  } else if (k.type == PCT_BUTTON) {
    QRect b = whole.adjusted(kGlyph, 1, -kGlyph, -1);
    const bool pushed = (st & PCS_PUSH) != 0;
    const bool off = k.disabled || (st & PCS_BUTTONDISABLE);
    const bool hot = hotRow_ == k.row && hotPart_ == kPartButton && !k.readOnly;
    p->fillRect(b, pushed ? pal.color(QPalette::Mid) : hot ? pal.color(QPalette::Midlight) : k.gridColour);
    p->setPen(pal.color(pushed ? QPalette::Dark : QPalette::Light));
    p->drawLine(b.topLeft(), b.topRight());
    p->drawLine(b.topLeft(), b.bottomLeft());
    p->setPen(pal.color(pushed ? QPalette::Light : QPalette::Dark));
    p->drawLine(b.bottomLeft(), b.bottomRight());
    p->drawLine(b.topRight(), b.bottomRight());
    if (k.selected) {
      p->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
      p->drawRect(b.adjusted(2, 2, -3, -3));
    }
    QColor text = off ? pal.color(QPalette::Disabled, QPalette::Text) : pal.color(QPalette::ButtonText);
    if (!off && k.item->GetColor(1) != DWORD(-1)) text = FromRef(k.item->GetColor(1));
    p->setPen(text);
    p->setFont(k.normal);
    p->drawText(b.translated(pushed ? 1 : 0, pushed ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine,
                Text(k.item->GetTitle()));
  }
}

void CRoPropertyGrid::PaintNameCell(QPainter* p, const RowLook& k) const {
  const QPalette& pal = palette();
  const int sub = k.sub;
  const UINT st = k.st;
  const QRect& name = k.name;
  const bool laterSub = sub > 0;
  const bool lastSub = sub >= 0 && sub == k.item->GetListCount() - 1;
  p->fillRect(k.icon, k.iconBk);
  if (sub < 0) {
    p->fillRect(name.adjusted(1, 1, -1, -1), k.nameBk);
    p->fillRect(k.value.adjusted(0, 1, -1, -1), k.valueBk);
  } else {
    p->fillRect(name.adjusted(1, sub == 0 ? 1 : -1, -1, lastSub ? -1 : 0), sub == 0 ? k.nameBk : pal.color(QPalette::Base));
    p->fillRect(k.value.adjusted(0, sub == 0 ? 1 : -1, -1, lastSub ? -1 : 0), k.valueBk);
  }
  const bool expandable = ListExpandable(k.item, style_);
  if (expandable && sub <= 0 &&
      ((hotRow_ == k.row && hotPart_ == kPartExpander) || ((style_ & kStyleExpanderWhileSelected) && k.selected)))
    PaintExpander(p, k.icon, k.item->GetExpand() != 0);
  QRect title = name.adjusted(2, 0, 0, 0);
  if ((st & PCS_ADDCHK) && !laterSub) {
    PaintRowCheck(p, name, k.item, st, k.disabled || (st & PCS_CHECKDISABLE));
    title.setLeft(name.left() + 19);
  }
  if (!laterSub) {
    p->setFont((st & PCS_TITLEBOLD) ? k.bold : k.normal);
    p->setPen(sub == 0 || sub < 0 ? k.nameText : pal.color(QPalette::Text));
    p->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(k.item->GetTitle()));
  }
}

QRect CRoPropertyGrid::PaintValueControls(QPainter* p, const RowLook& k) const {
  const QPalette& pal = palette();
  const int sub = k.sub, sbw = k.sbw;
  const bool laterSub = sub > 0;
  QRect val = k.value.adjusted(1, 0, 0, 0);
  if ((k.st & PCS_BUTTON) && !laterSub) {
    const QRect b(val.right() - sbw + 1, val.top() + 1, sbw, val.height() - 2);
    const bool pushed = (k.st & PCS_PUSH) != 0;
    p->fillRect(b, hotRow_ == k.row && hotPart_ == kPartButton ? pal.color(QPalette::Highlight) : k.gridColour);
    p->setPen(pal.color(pushed ? QPalette::Dark : QPalette::Light));
    p->drawRect(b.adjusted(0, 0, -1, -1));
    const QImage own = UserIcon(k.item, kIconButton);
    if (!own.isNull()) {
      const QRect at = QRect(QPoint(0, 0), own.size()).translated(b.center() - QPoint(own.width() / 2, own.height() / 2));
      p->drawImage(at.topLeft() + QPoint(pushed ? 1 : 0, pushed ? 1 : 0), own);
    } else {
      p->setPen(pal.color(QPalette::ButtonText));
      p->setFont(k.normal);
      p->drawText(b.translated(pushed ? 1 : 0, pushed ? 1 : 0), Qt::AlignCenter, "...");
    }
    val.setRight(b.left() - 1);
  }
  const bool arrow = !k.disabled && !k.readOnly &&
                     ((k.type == PCT_LIST && sub < 0) ||
                      (k.type == PCT_EDIT && k.item->GetListCount() > 0 && k.selected));
  if (arrow) {
    const QRect a(val.right() - sbw + 1, val.top() + 1, sbw, val.height() - 2);
    p->fillRect(a, hotRow_ == k.row && hotPart_ == kPartArrow ? pal.color(QPalette::Midlight) : k.gridColour);
    p->setPen(pal.color(QPalette::ButtonText));
    p->setBrush(pal.color(QPalette::ButtonText));
    const QPoint c = a.center();
    const QPoint tri[3] = {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)};
    p->drawPolygon(tri, 3);
    p->setBrush(Qt::NoBrush);
    val.setRight(a.left() - 1);
  }
  if (sub >= 0 && (style_ & (kStyleRadioCurrent | kStyleRadioEvery))) {
    if ((style_ & kStyleRadioEvery) || k.CurrentSub()) PaintCheck(p, val, true, k.CurrentSub(), k.disabled);
    val.setLeft(val.left() + kGlyph);
  }
  return val;
}

void CRoPropertyGrid::PaintValue(QPainter* p, const RowLook& k, const QRect& val) const {
  const int sub = k.sub, type = k.type;
  const UINT st = k.st;
  CString shown;
  if ((type == PCT_LIST || type == PCT_ONOFF) && sub >= 0)
    k.item->GetListString(sub, &shown);
  else
    k.item->GetDisplayString(&shown);
  const bool boldValue = (st & PCS_VALUEBOLD) || ((style_ & kStyleCurrentBold) && k.CurrentSub());
  p->setFont(boldValue ? k.bold : k.normal);
  p->setPen(k.valueText);
  if (st & PCS_OWNERDRAW) {
    // The command draws the value: a list's entry (the sub-row's or the
    // current one), an edit row as a combo box's edit part, others as a static.
    UINT control = ODT_STATIC, entry = 0;
    if (type == PCT_LIST || sub >= 0) {
      control = ODT_LISTBOX;
      entry = static_cast<UINT>(sub >= 0 ? sub : k.cur);
    } else if (type == PCT_EDIT) {
      control = ODT_COMBOBOX;
      entry = static_cast<UINT>(-1);
    }
    const UINT state = ODS_COMBOBOXEDIT | (k.disabled ? ODS_DISABLED : 0u);
    const DRAWITEMSTRUCT record{control, 100, entry, ODA_DRAWENTIRE, state, notify_, nullptr, RECT{}, 0};
    auto* self = const_cast<CRoPropertyGrid*>(this);
    auto* drawn = const_cast<CRoPropertyItem*>(k.item);
    const int index = k.index;
    const QImage image = brask::ui::OwnerDrawnImage(val.width(), val.height(), record,
                                                    GdiFont(boldValue ? k.bold : k.normal, boldValue ? 1 : 0),
                                                    [&](DRAWITEMSTRUCT* d) {
                                                      DrawRecordScope scope(d);
                                                      self->Send(PGN_OWNERDRAW, index, drawn);
                                                    });
    p->drawImage(val.topLeft(), image);
  } else {
    p->drawText(val.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                Text(shown));
  }
  if (!k.disabled && !k.readOnly) {
    QColor hl = palette().color(QPalette::Highlight);
    if (k.CurrentSub() && (style_ & kStyleCurrentHighlight)) {
      hl.setAlpha(255 - 200);
      p->fillRect(k.value.adjusted(1, 1, -2, -2), hl);
    } else if (hotRow_ == k.row && hotPart_ == kPartValue &&
               ((sub >= 0 && (style_ & kStyleHotSubHighlight)) || (style_ & kStyleHotValueHighlight))) {
      hl.setAlpha(255 - 240);
      p->fillRect(k.value.adjusted(1, 1, -2, -2), hl);
    }
  }
}

void CRoPropertyGrid::PaintRow(QPainter* p, int row, const QRect& rect) const {
  RowLook look;
  if (!LookOfRow(row, rect, &look)) return;
  p->fillRect(rect.adjusted(0, row == 0 ? -2 : -1, 2, 0), look.gridColour);
  if (look.group) {
    PaintGroupRow(p, look);
  } else if (look.type == 0 || look.type == PCT_NOVALUE || look.type == PCT_BUTTON) {
    PaintWholeRow(p, look);
  } else {
    PaintNameCell(p, look);
    PaintValue(p, look, PaintValueControls(p, look));
  }
}
