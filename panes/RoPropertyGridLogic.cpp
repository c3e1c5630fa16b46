#include "RoPropertyGridLogic.h"

#include "base/RoNumString.h"
#include "settings/RoUserProperty.h"
#include "win/codepage.h"

namespace pgrid {

namespace {
constexpr UINT kHidden = PCS_SYSHIDE | PCS_HIDE;
constexpr int kCheckSquare = 16;

bool Disabled(const CRoPropertyItem* item) { return (item->GetStatus() & PCS_DISABLE) != 0; }
}  // namespace

double FontScale(int index) {
  static const double kScale[] = {0.9, 1.0, 1.25, 1.5, 2.0};
  return index >= 0 && index < 5 ? kScale[index] : 0.0;
}

bool ListExpandable(const CRoPropertyItem* item, UINT style) {
  const int type = item->GetType();
  return (style & kStyleListExpand) != 0 && (type == PCT_LIST || type == PCT_ONOFF) && item->GetListCount() > 1;
}

// ---- rows

void RowMap::Build(const ItemArray* items, UINT style) {
  rows_.clear();
  first_.clear();
  if (items == nullptr) return;
  const int n = static_cast<int>(items->GetSize());
  first_.assign(n, -1);
  bool on = true;
  for (int i = 0; i < n; ++i) {
    const CRoPropertyItem* item = items->GetAt(i);
    if (item == nullptr || (item->GetStatus() & kHidden) != 0) continue;
    if (item->GetStatus() & PCS_GROUPEND) on = true;
    first_[i] = static_cast<int>(rows_.size());
    if (item->GetType() == PCT_GROUP) {
      rows_.emplace_back(i, kSubNone);
      on = item->GetExpand() != 0;
      continue;
    }
    if (!on) {
      first_[i] = -1;
      continue;
    }
    if (!ListExpandable(item, style)) {
      rows_.emplace_back(i, kSubNone);
    } else if (!item->GetExpand()) {
      rows_.emplace_back(i, kSubCollapsed);
    } else {
      for (int k = 0; k < item->GetListCount(); ++k) rows_.emplace_back(i, k);
    }
  }
}

int RowMap::RowToItem(int row, int* sub) const {
  if (row == -1) return Count();
  if (row < 0 || row >= Count()) {
    if (sub) *sub = kSubNone;
    return -1;
  }
  if (sub) *sub = rows_[row].second;
  return rows_[row].first;
}

int RowMap::ItemToRow(int index) const {
  return index >= 0 && index < static_cast<int>(first_.size()) ? first_[index] : -1;
}

int RowMap::LastRowOf(int index) const {
  int row = ItemToRow(index);
  if (row < 0) return -1;
  while (row + 1 < Count() && rows_[row + 1].first == index) ++row;
  return row;
}

// ---- hit test

int HitPart(const CRoPropertyItem* item, int sub, bool selected, int x, const Geometry& g, UINT style) {
  const UINT st = item->GetStatus();
  const int type = item->GetType();
  const bool disabled = (st & PCS_DISABLE) != 0;
  const bool laterSub = sub > 0;
  if (x < 0) return kPartNone;
  if (x < g.col0) {
    if (type == PCT_GROUP) return kPartExpander;
    return ListExpandable(item, style) && (sub == kSubCollapsed || sub == 0) ? kPartExpander : kPartNone;
  }
  int part = kPartNone;
  if (x < g.col0 + g.col1) {
    // A disabled check box is part of the name.
    if ((st & PCS_ADDCHK) && !laterSub && x < g.col0 + kCheckSquare && !disabled && !(st & PCS_CHECKDISABLE))
      return kPartCheck;
    if (type == PCT_BUTTON && !disabled && !(st & (PCS_BUTTONDISABLE | PCS_READONLY))) return kPartButton;
    part = kPartName;
  } else if (x < g.col0 + g.col1 + g.col2) {
    int right = g.col0 + g.col1 + g.col2;
    const int w = g.scrollBarWidth + 1;
    const bool buttonOff = disabled || (st & PCS_BUTTONDISABLE);
    if (type == PCT_BUTTON) return x < right - w && !buttonOff ? kPartButton : kPartNone;
    if ((st & PCS_BUTTON) && !laterSub) {
      if (x >= right - w) return buttonOff ? kPartNone : kPartButton;
      right -= w;
    }
    const bool arrow = (type == PCT_LIST && sub < 0) || (type == PCT_EDIT && item->GetListCount() > 0 && selected);
    if (arrow && x >= right - w) return disabled ? kPartNone : kPartArrow;
    if (disabled) return kPartNone;
    if (type != PCT_GROUP) return kPartValue;
    part = kPartName;
  } else {
    return kPartNone;
  }
  if (part == kPartName && type == PCT_GROUP && (style & kStyleGroupNameExpands)) part = kPartExpander;
  return part;
}

Hit HitTest(const ItemArray* items, const RowMap& rows, int x, int y, const Geometry& g, UINT style) {
  Hit hit;
  if (items == nullptr || x < 0 || y < 0 || x >= g.clientWidth || y >= g.clientHeight || g.rowHeight <= 0) return hit;
  const int row = g.topRow + y / g.rowHeight;
  int sub = kSubNone;
  const int index = rows.RowToItem(row, &sub);
  if (index < 0 || row < 0) return hit;
  hit.row = row;
  hit.part = HitPart(items->GetAt(index), sub, row == g.selectedRow, x, g, style);
  if (hit.part == kPartNone) hit.row = -1;
  return hit;
}

// ---- input decisions

bool CanBeginEdit(const CRoPropertyItem* item) {
  if (item == nullptr || item->GetType() == PCT_GROUP || Disabled(item)) return false;
  return !((item->GetStatus() & PCS_READONLY) && item->GetType() != PCT_EDIT);
}

EditAction DecideBeginEdit(const CRoPropertyItem* item, int sub, int key, int part, bool tenKeyAllowed) {
  if (!CanBeginEdit(item)) return EditAction::None;
  const int type = item->GetType();
  const bool readOnly = (item->GetStatus() & PCS_READONLY) != 0;
  if (sub >= 0 && key != kKeyTab) return EditAction::ChooseSub;
  if (key == kKeyRight && part == kPartValue && tenKeyAllowed && type == PCT_EDIT && !readOnly)
    return EditAction::TenKey;
  if (type == PCT_LIST && key != kKeyRight) return EditAction::ListCombo;
  if (type == PCT_EDIT) return item->GetListCount() == 0 || readOnly ? EditAction::Edit : EditAction::EditCombo;
  if ((type == PCT_ONOFF || type == PCT_LIST) && key != kKeyTab && item->GetValueType() != PVT_STRING)
    return EditAction::Step;
  return EditAction::Nothing;
}

int StepIndex(const CRoPropertyItem* item, int key, int part) {
  const int count = item->GetListCount();
  int cur = 0;
  if (count == 0) return item->GetValue(&cur) && cur != 0 ? 0 : 1;
  cur = item->GetCurSel();
  const bool back = key == kKeyRight && part == kPartValue;
  int next = cur < 0 ? (back ? count - 1 : 0) : cur + (back ? -1 : 1);
  if (next < 0) next = count - 1;
  if (next >= count) next = 0;
  return next;
}

// ---- Enter and Tab

int NextInputRow(const ItemArray* items, const RowMap& rows, int row) {
  if (items == nullptr) return -1;
  const int from = rows.RowToItem(row);
  for (int r = row + 1; r < rows.Count(); ++r) {
    const int index = rows.RowToItem(r);
    if (index == from) continue;
    const CRoPropertyItem* item = items->GetAt(index);
    if (item->GetType() == PCT_GROUP) break;
    if (item->GetType() == 1 || item->GetType() == PCT_NOVALUE) continue;
    if (item->GetStatus() & (PCS_SYSHIDE | PCS_HIDE | PCS_READONLY | PCS_DISABLE)) continue;
    return r;
  }
  return -1;
}

int NextTabRow(const ItemArray* items, const RowMap& rows, int row, bool down) {
  const int n = rows.Count();
  if (items == nullptr || n == 0) return -1;
  const int from = rows.RowToItem(row);
  for (int step = 1; step < n + 1; ++step) {
    const int r = ((down ? row + step : row - step) % n + n) % n;
    int sub = kSubNone;
    const int index = rows.RowToItem(r, &sub);
    if (index == from || sub > 0) continue;
    const CRoPropertyItem* item = items->GetAt(index);
    if (Disabled(item) || item->GetType() == 0 || item->GetType() == PCT_NOVALUE) continue;
    return r;
  }
  return -1;
}

// ---- the grid

void GridCore::SetItems(ItemArray* items) {
  items_ = items;
  Remap();
  if (items_ == nullptr || rows_.Count() == 0)
    selected_ = -1;
  else if (selected_ < 0 || selected_ >= rows_.Count())
    selected_ = 0;
  RowCountChanged();
}

void GridCore::SetStyle(UINT style) {
  style_ = style;
  Remap();
  RowCountChanged();
}

CRoPropertyItem* GridCore::ItemAt(int index) const {
  return items_ != nullptr && index >= 0 && index < items_->GetSize() ? items_->GetAt(index) : nullptr;
}

CRoPropertyItem* GridCore::ItemOfRow(int row, int* index, int* sub) const {
  int s = kSubNone;
  const int i = row >= 0 ? rows_.RowToItem(row, &s) : -1;
  if (index) *index = i;
  if (sub) *sub = s;
  return ItemAt(i);
}

int GridCore::Send(int code, int index, CRoPropertyItem* item, int key, int flag) {
  int at = index;
  return notify_ ? notify_(code, &at, item, key, flag) : 0;
}

void GridCore::RedrawItem(int index) {
  const int first = rows_.ItemToRow(index);
  if (first >= 0) RedrawRows(first, rows_.LastRowOf(index));
}

int GridCore::SelectRow(int row) {
  const int prev = selected_;
  touched_ = true;
  if (row < 0 || row >= rows_.Count()) return prev;
  selected_ = row;
  if (prev >= 0) RedrawRows(prev, prev + 2);
  RedrawRows(row, row);
  if (prev != row) {
    int index = -1;
    CRoPropertyItem* item = ItemOfRow(row, &index);
    ApplyInputMethod(item);
    Send(PGN_SELCHANGE, index, item);
  }
  return prev;
}

int GridCore::ShowItem(int index) {
  int row = rows_.ItemToRow(index);
  if (row >= 0 || ItemAt(index) == nullptr) return row;
  for (int i = index - 1; i >= 0; --i) {
    CRoPropertyItem* item = ItemAt(i);
    if (item == nullptr || (item->GetStatus() & kHidden) || item->GetType() != PCT_GROUP) continue;
    item->SetExpand(1);
    Remap();
    RowCountChanged();
    break;
  }
  return rows_.ItemToRow(index);
}

int GridCore::Expand(int row, int state, bool closeOthers) {
  CRoPropertyItem* item = ItemOfRow(row);
  if (item == nullptr) return 0;
  if (item->GetType() == PCT_GROUP) {
    if (closeOthers)
      for (int i = 0; i < items_->GetSize(); ++i)
        if (ItemAt(i) != nullptr && ItemAt(i)->GetType() == PCT_GROUP) ItemAt(i)->SetExpand(0);
    item->SetExpand(state);
  } else if (ListExpandable(item, style_)) {
    closeOthers = false;
    item->SetExpand(state);
  } else {
    return 0;
  }
  const int before = rows_.Count();
  Remap();
  RowCountChanged();
  if (rows_.Count() != before) TellParentOfRows(false);
  RedrawRows(closeOthers ? 0 : row, rows_.Count() - 1);
  return 1;
}

int GridCore::IsExpanded(int row) const {
  const CRoPropertyItem* item = ItemOfRow(row);
  if (item == nullptr) return 0;
  if (item->GetType() == PCT_GROUP) return item->GetExpand();
  const bool list = item->GetType() == PCT_LIST || item->GetType() == PCT_ONOFF;
  return list && (style_ & kStyleListExpand) ? item->GetExpand() : 0;
}

int GridCore::ToggleCheck(int row) {
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  if (item == nullptr || (item->GetStatus() & (PCS_DISABLE | PCS_CHECKDISABLE))) return 0;
  if ((item->GetStatus() & PCS_RADIO) && item->GetCheck()) return 0;
  if (!(item->GetStatus() & PCS_ADDCHK) || !item->SetCheck(item->GetCheck() ? 0 : 1)) return 0;
  Send(PGN_CLICKCHECK, index, item);
  RedrawItem(index);
  return 1;
}

bool GridCore::TakesInputMethod(const CRoPropertyItem* item) {
  return item != nullptr && item->GetType() == PCT_EDIT && item->GetValueType() == PVT_STRING &&
         (item->GetStatus() & PCS_IMEOFF) == 0;
}

CString GridCore::ToolTipText(const Hit& hit, bool editorOpen) const {
  const CRoPropertyItem* item = editorOpen || hit.part != kPartName ? nullptr : ItemOfRow(hit.row);
  if (item == nullptr || Disabled(item)) return CString();
  CString tip = item->GetComment();
  if (tip.GetLength() <= 80) return tip;
  // Cut before a double-byte character that would not fit whole.
  int cut = 0;
  for (int i = 0; i < 80;) {
    const int n = IsDBCSLeadByteEx(932, static_cast<BYTE>(tip[i])) ? 2 : 1;
    if (i + n > 80) break;
    i += n;
    cut = i;
  }
  return tip.Left(cut);
}

int GridCore::ClickButton(int row) {
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  if (item == nullptr || Disabled(item)) return 0;
  const UINT st = item->GetStatus();
  if (item->GetType() == PCT_BUTTON) {
    if (st & (PCS_BUTTONDISABLE | PCS_READONLY)) return 0;
  } else if (!(st & PCS_BUTTON) || (st & PCS_BUTTONDISABLE)) {
    return 0;
  }
  Send(PGN_CLICKBUTTON, index, item);
  return 1;
}

// Applies a change to a copy-backed item and reports it; a refusal restores
// the copy. 1 reported and kept, -1 refused, 0 nothing changed.
int GridCore::ChangeItem(int index, const std::function<int(CRoPropertyItem*)>& change) {
  CRoPropertyItem* item = ItemAt(index);
  if (item == nullptr) return 0;
  const CRoPropertyItem copy(*item);
  const int valueType = item->GetValueType();
  if (!change(item)) return 0;
  item->SetValueType(valueType);
  touched_ = false;
  if (Send(PGN_UPDATEVALUE, index, item) != 0) {
    *item = copy;
    return -1;
  }
  return 1;
}

int GridCore::BeginEdit(int row, int key, int part, bool onArrow, bool tenKeyAllowed) {
  int index = -1, sub = kSubNone;
  CRoPropertyItem* item = ItemOfRow(row, &index, &sub);
  if (!CanBeginEdit(item)) return 0;
  // An owner-drawn list's owner measures its entries with the grid's context.
  RECT cell{};
  HDC dc = MeasuresEntries(item) ? MeasureDC(row, &cell) : nullptr;
  DRAWITEMSTRUCT record{ODT_LISTBOX, 0, static_cast<UINT>(-1), ODA_DRAWENTIRE, ODS_COMBOBOXEDIT,
                        dc != nullptr ? GridWindow() : nullptr, dc, cell, 0};
  int refused = 0;
  {
    DrawRecordScope scope(dc != nullptr ? &record : nullptr);
    refused = Send(PGN_BEGINEDIT, index, item, key, onArrow ? 1 : 0);
  }
  if (dc != nullptr) ReleaseMeasureDC(dc);
  if (refused != 0) return 0;
  const EditAction action = DecideBeginEdit(item, sub, key, part, tenKeyAllowed);
  switch (action) {
    case EditAction::None:
      return 0;
    case EditAction::ChooseSub:
      ChangeItem(index, [sub](CRoPropertyItem* it) {
        if (it->GetValueType() != PVT_STRING) return it->SetValue(sub);
        CString entry;
        return it->GetListString(sub, &entry) ? it->SetValue(entry) : 0;
      });
      RedrawItem(index);
      return 1;
    case EditAction::TenKey:
      OpenEditor(action, row, key);
      return 0;
    case EditAction::Step: {
      const int next = StepIndex(item, key, part);
      ChangeItem(index, [next](CRoPropertyItem* it) { return it->SetValue(next); });
      RedrawItem(index);
      return 1;
    }
    case EditAction::ListCombo:
    case EditAction::Edit:
    case EditAction::EditCombo:
      OpenEditor(action, row, key);
      return 1;
    case EditAction::Nothing:
      return 1;
  }
  return 0;
}

CString GridCore::EditText(const CRoPropertyItem* item) {
  const char* expression = item->GetExpression();
  return expression != nullptr && *expression ? CString(expression) : CString(item->GetValue());
}

CString GridCore::ComputeInput(CRoPropertyItem* item, const CString& text, bool* evaluated) {
  if (evaluated != nullptr) *evaluated = false;
  int decimals = 0, digits = -1;
  const CRoUserProperty* user = item->GetValueType() == PVT_INT ? nullptr : roGetUserProperty();
  switch (item->GetValueType()) {
    case PVT_INT:
      break;
    case PVT_FLOAT:
      decimals = user ? user->GetDialogFigure() : 3;
      digits = user && user->IsDialogDispFigure() ? 2 : -1;
      break;
    case PVT_DOUBLE:
      decimals = user ? user->GetDialogFigure() : 3;
      digits = user && user->IsDialogDispFigure() ? user->GetDialogDispFigure() : -1;
      break;
    default:
      return text;
  }
  CRoNumString ns(decimals, digits);
  ns = text;
  if (ns.Compute(",") < 1) return text;
  if (evaluated != nullptr) *evaluated = true;
  return CString(ns);
}

void GridCore::Commit(int row, const char* text, int endKey, int chosen, bool modifiers) {
  RedrawRows(row, row);
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  if (text == nullptr || item == nullptr) return;
  const CRoPropertyItem copy(*item);
  const int valueType = item->GetValueType();
  const bool always = (item->GetStatus() & kStatusReportUnchanged) != 0;
  int changed = 0;
  if (valueType == PVT_STRING || item->GetType() != PCT_LIST) {
    const CString typed(text);
    CString value = typed;
    bool keepExpression = false;
    if (!typed.IsEmpty() && item->GetType() == PCT_EDIT && compute_) {
      value = ComputeInput(item, typed);
      keepExpression = value != typed;
    }
    if (value != CString(item->GetValue()) || always || (keepExpression && typed != CString(item->GetExpression()))) {
      changed = item->SetValue(value);
      item->SetValueType(valueType);
      if (keepExpression) item->KeepExpression(typed);
    }
  } else if (chosen >= 0 && chosen < item->GetListCount() && (chosen != item->GetCurSel() || always)) {
    changed = item->SetValue(chosen);
  }
  if (endKey == 13 && modifiers) ToggleCheck(row);
  if (changed) {
    item->SetValueType(valueType);
    touched_ = false;
    if (Send(PGN_UPDATEVALUE, index, item) != 0) {
      *item = copy;
      SelectRow(row);
      BeginEdit(row, kKeySelectAll, kPartValue);
      return;
    }
    RedrawItem(index);
    if (touched_ || !HasFocus()) return;
  }
  if (endKey == 13 && item->GetType() == PCT_EDIT) {
    EnterFrom(row);
  } else if (endKey == 38 || endKey == 40) {
    const int next = NextTabRow(items_, rows_, row, endKey == 40);
    if (next >= 0) {
      SelectRow(next);
      BeginEdit(next, kKeyTab, kPartValue);
    }
  }
}

int GridCore::CommitTenKey(int row, const CString& text, const CString& padExpression) {
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  if (item == nullptr || text == CString(item->GetValue())) return 0;
  const CString typed(text);
  const int result = ChangeItem(index, [this, index, &typed, &padExpression](CRoPropertyItem* it) {
    CString value = typed;
    CString expression;
    if (compute_ && !typed.IsEmpty()) {
      bool evaluated = false;
      value = ComputeInput(it, typed, &evaluated);
      // A result the grid cannot evaluate keeps the expression the pad evaluated.
      expression = evaluated ? typed : padExpression;
    }
    const int valueType = it->GetValueType();
    const int changed = it->SetValue(value);
    it->SetValueType(valueType);
    if (!expression.IsEmpty()) it->KeepExpression(expression);
    RedrawItem(index);
    return changed;
  });
  if (result < 0) RedrawItem(index);
  return result;
}

int GridCore::EnterFrom(int row) {
  int index = -1;
  CRoPropertyItem* item = ItemOfRow(row, &index);
  int to = index;
  if (item != nullptr && notify_ && notify_(PGN_NEXTITEM, &to, item, 13, 0) != 0) {
    const int next = rows_.ItemToRow(to);
    if (next >= 0) SelectRow(next);
    return next;
  }
  const int next = NextInputRow(items_, rows_, row);
  if (next >= 0) {
    SelectRow(next);
    return next;
  }
  if (Send(PGN_ENDINPUT, -1, nullptr, 13) == 0) ReturnFocus();
  return -1;
}

namespace {
thread_local DRAWITEMSTRUCT* gDrawRecord = nullptr;
}  // namespace

DRAWITEMSTRUCT* CurrentDrawRecord() { return gDrawRecord; }

DrawRecordScope::DrawRecordScope(DRAWITEMSTRUCT* record) : previous_(gDrawRecord) { gDrawRecord = record; }

DrawRecordScope::~DrawRecordScope() { gDrawRecord = previous_; }

bool MeasuresEntries(const CRoPropertyItem* item) {
  if (item == nullptr || !(item->GetStatus() & PCS_OWNERDRAW)) return false;
  return item->GetType() == PCT_LIST || (item->GetType() == PCT_EDIT && item->GetListCount() > 0);
}

}  // namespace pgrid
