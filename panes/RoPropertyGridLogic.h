// The property grid without its window: which item and list entry each row
// shows, what a point of a row hits, where Enter and Tab go, how input begins
// on a row and how an ended input reaches the item and the grid's owner.
#pragma once

#include <functional>
#include <vector>

#include "gdi/winownerdraw.h"
#include "property/RoPropertyItem.h"

namespace pgrid {

// The draw record that goes with the notification being sent (PGN_OWNERDRAW,
// and PGN_BEGINEDIT of an owner-drawn list row); null with any other.
DRAWITEMSTRUCT* CurrentDrawRecord();
class DrawRecordScope {
 public:
  explicit DrawRecordScope(DRAWITEMSTRUCT* record);
  ~DrawRecordScope();
  DrawRecordScope(const DrawRecordScope&) = delete;
  DrawRecordScope& operator=(const DrawRecordScope&) = delete;

 private:
  DRAWITEMSTRUCT* previous_;
};

// Whether input on the row measures its owner-drawn entries as it begins.
bool MeasuresEntries(const CRoPropertyItem* item);

using ItemArray = CTypedPtrArray<CPtrArray, CRoPropertyItem*>;

// Style flags.
constexpr UINT kStyleGroupButton = 0x1;
constexpr UINT kStyleGroupNameExpands = 0x2;
constexpr UINT kStyleRightClosesGroups = 0x4;
constexpr UINT kStyleLeftClosesGroups = 0x8;
constexpr UINT kStyleRadioCurrent = 0x10;
constexpr UINT kStyleRadioEvery = 0x20;
constexpr UINT kStyleCurrentHighlight = 0x40;
constexpr UINT kStyleHotSubHighlight = 0x80;
constexpr UINT kStyleExpanderWhileSelected = 0x100;
constexpr UINT kStyleCurrentBold = 0x200;
constexpr UINT kStyleHotValueHighlight = 0x1000;
constexpr UINT kStyleListExpand = 0xff0;
constexpr UINT kStyleDefault = 0x1000;

// Status bits read only by the grid.
constexpr UINT kStatusReportUnchanged = 0x40000000;

// Parts of a row.
enum Part { kPartNone = -1, kPartExpander = 0, kPartCheck = 1, kPartName = 2, kPartValue = 3, kPartButton = 4,
            kPartArrow = 5 };

// Notification codes to the grid's owner.
enum {
  PGN_CLICKCHECK = 400,
  PGN_CLICKBUTTON = 401,
  PGN_SELCHANGE = 402,
  PGN_UPDATEVALUE = 403,
  PGN_OWNERDRAW = 404,
  PGN_BEGINEDIT = 405,
  PGN_REMOVESERVER = 408,
  PGN_NEXTITEM = 409,
  PGN_ENDINPUT = 410,
};

// Input keys of BeginEdit.
constexpr int kKeyClick = 0;
constexpr int kKeySelectAll = -1;
constexpr int kKeyClear = -2;
constexpr int kKeyRight = 2;
constexpr int kKeyTab = 9;

// Sub-row of a row: not an expandable list row, a collapsed one, or an entry.
constexpr int kSubNone = -2;
constexpr int kSubCollapsed = -1;

// The font scale of a size index; 0 for an index outside 0-4.
double FontScale(int index);

// The rows of an item array, in order: (item index, sub-row).
class RowMap {
 public:
  void Build(const ItemArray* items, UINT style);
  int Count() const { return static_cast<int>(rows_.size()); }
  // Item of a row (sub-row on request); -1 past the end; RowToItem(-1) is the count.
  int RowToItem(int row, int* sub = nullptr) const;
  int ItemToRow(int index) const;
  int LastRowOf(int index) const;

 private:
  std::vector<std::pair<int, int>> rows_;
  std::vector<int> first_;
};

// Whether list rows of this type and style expand into sub-rows.
bool ListExpandable(const CRoPropertyItem* item, UINT style);

// Geometry of the grid's client area for the hit test.
struct Geometry {
  int col0 = 0, col1 = 0, col2 = 0;
  int rowHeight = 16;
  int topRow = 0;
  int clientWidth = 0, clientHeight = 0;
  int scrollBarWidth = 16;
  int selectedRow = -1;
};

struct Hit {
  int row = -1;
  int part = kPartNone;
};

// Part of a row under x (client coordinates), for an item on a row and sub-row.
int HitPart(const CRoPropertyItem* item, int sub, bool selected, int x, const Geometry& g, UINT style);
Hit HitTest(const ItemArray* items, const RowMap& rows, int x, int y, const Geometry& g, UINT style);

// What BeginEdit does with a row once the owner has let it begin.
enum class EditAction {
  None,       // nothing (missing, group, disabled, read-only non-edit item): result 0
  ChooseSub,  // a sub-row's entry becomes the value
  TenKey,     // the ten-key pad opens
  ListCombo,  // a drop-down list
  Edit,       // an edit box
  EditCombo,  // an editable drop-down
  Step,       // a toggle or list steps to another entry
  Nothing,    // rows without input: result 1
};
// Step 1 of the decision: whether input may begin at all.
bool CanBeginEdit(const CRoPropertyItem* item);
EditAction DecideBeginEdit(const CRoPropertyItem* item, int sub, int key, int part, bool tenKeyAllowed);
// The entry a step goes to (a flipped truth value with an empty list).
int StepIndex(const CRoPropertyItem* item, int key, int part);

// Enter and Tab searches (without the owner's PGN_NEXTITEM).
int NextInputRow(const ItemArray* items, const RowMap& rows, int row);
int NextTabRow(const ItemArray* items, const RowMap& rows, int row, bool down);

// The grid's behaviour over an item array, reporting to its owner. The window
// lives on top and supplies the editors.
class GridCore {
 public:
  // Answers a notification (code, item index, item, key, flag; the index may
  // be changed for PGN_NEXTITEM); nonzero refuses or takes it as the code says.
  using Notify = std::function<int(int code, int* index, CRoPropertyItem* item, int key, int flag)>;

  virtual ~GridCore() = default;

  void SetNotify(Notify notify) { notify_ = std::move(notify); }
  void SetItems(ItemArray* items);
  ItemArray* GetItems() const { return items_; }
  void SetStyle(UINT style);
  UINT GetStyle() const { return style_; }
  void SetComputeInput(bool on) { compute_ = on; }
  void SetTenKeyEnabled(bool on) { tenKey_ = on; }

  const RowMap& Rows() const { return rows_; }
  void Remap() { rows_.Build(items_, style_); }
  CRoPropertyItem* ItemAt(int index) const;
  CRoPropertyItem* ItemOfRow(int row, int* index = nullptr, int* sub = nullptr) const;

  // The selected row as the owner reads it: a read counts as touching the
  // row, so that a commit moves on only when the owner left it alone.
  int GetSelectedRow() const {
    touched_ = true;
    return selected_;
  }
  // The grid's own reads, which touch nothing.
  int SelectedRow() const { return selected_; }
  int SelectRow(int row);
  int ShowItem(int index);
  int Expand(int row, int state, bool closeOthers);
  int IsExpanded(int row) const;
  int ToggleCheck(int row);
  int ClickButton(int row);

  // Input. The part of a click tells step direction and the ten-key pad.
  int BeginEdit(int row, int key, int part, bool onArrow = false) { return BeginEdit(row, key, part, onArrow, tenKey_); }
  int BeginEdit(int row, int key, int part, bool onArrow, bool tenKeyAllowed);
  // An editor ended on a row: text (null: cancelled), the ending key, the chosen entry.
  void Commit(int row, const char* text, int endKey, int chosen, bool modifiers = false);
  // The ten-key pad's text for a row: set when it differs from the value
  // (evaluated as typed input when computing is on) and reported; a refusal
  // restores the item. 1 reported and kept, -1 refused, 0 nothing changed.
  int CommitTenKey(int row, const CString& text, const CString& padExpression = CString());
  // Enter from a row: the owner's choice or the search; PGN_ENDINPUT(13) when none.
  int EnterFrom(int row);
  bool Touched() const { return touched_; }

  // The text an editor opens with: the expression, else the value.
  static CString EditText(const CRoPropertyItem* item);
  // Whether a row of the item keeps the input method: an edit item with a
  // text value and without status 0x200.
  static bool TakesInputMethod(const CRoPropertyItem* item);
  // The tool tip of a hit: the item's comment, while the item is enabled and
  // no editor is open, on the name part only; at most 80 characters.
  CString ToolTipText(const Hit& hit, bool editorOpen) const;
  // The value set for typed text (and the expression it keeps).
  // The text to set for typed input; *evaluated (when given) tells whether the
  // text gave at least one value.
  static CString ComputeInput(CRoPropertyItem* item, const CString& text, bool* evaluated = nullptr);

 protected:
  // Hooks for the window.
  // A row of the item became selected: the input method follows TakesInputMethod.
  virtual void ApplyInputMethod(const CRoPropertyItem* item) { (void)item; }
  virtual void RedrawRows(int /*first*/, int /*last*/) {}
  virtual void RowCountChanged() {}
  // The parent is told of a new row count (it lays its parts out again); posted when post is set.
  virtual void TellParentOfRows(bool /*post*/) {}
  // Opens an editor or the ten-key pad on a row; 0 when none opened.
  virtual int OpenEditor(EditAction /*action*/, int /*row*/, int /*key*/) { return 1; }
  virtual bool HasFocus() const { return true; }
  virtual void ReturnFocus() {}
  // A context to measure a row's entries with (the grid's font selected), its
  // rectangle the row's value cell; null without a window. Released after the answer.
  virtual HDC MeasureDC(int /*row*/, RECT* /*cell*/) { return nullptr; }
  virtual void ReleaseMeasureDC(HDC /*dc*/) {}
  // The grid's window for the records it hands out; null without one.
  virtual HWND GridWindow() { return nullptr; }

  int Send(int code, int index, CRoPropertyItem* item, int key = 0, int flag = 0);
  void RedrawItem(int index);
  int ChangeItem(int index, const std::function<int(CRoPropertyItem*)>& change);

  ItemArray* items_ = nullptr;
  RowMap rows_;
  UINT style_ = kStyleDefault;
  int selected_ = -1;
  mutable bool touched_ = false;
  bool compute_ = false;
  bool tenKey_ = false;
  Notify notify_;
};

}  // namespace pgrid
