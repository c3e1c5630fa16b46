// The property grid window: the rows of a property collection in a Qt table
// view (three columns: icon, name, value) whose delegate draws whole rows; the
// mouse, keys and hover of the grid, and in-place input through the toolkit's
// editors.
#pragma once

#include <QAbstractTableModel>
#include <QBasicTimer>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

#include "RoPropertyGridLogic.h"
#include "ui/uiframe.h"

class CRoDlgTenKey;
class CRoInplaceCtrl;
class CRoProperties;
class CRoPropertyGrid;

// Holds only the row count; every row is drawn by the grid.
class RoPropertyGridModel : public QAbstractTableModel {
 public:
  explicit RoPropertyGridModel(CRoPropertyGrid* grid) : grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex&, int) const override { return QVariant(); }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  CRoPropertyGrid* grid_;
};

// Draws one whole row into option.rect (the row's rectangle).
class RoPropertyGridDelegate : public QStyledItemDelegate {
 public:
  explicit RoPropertyGridDelegate(CRoPropertyGrid* grid) : grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CRoPropertyGrid* grid_;
};

class CRoPropertyGrid : public QTableView, public pgrid::GridCore {
 public:
  static constexpr int kTimerHover = 999;
  static constexpr int kHoverMs = 200;
  static constexpr int kGlyph = 16;

  explicit CRoPropertyGrid(QWidget* parent = nullptr);
  ~CRoPropertyGrid() override;

  // Shows an item array (none: no rows), keeping the selection.
  void ShowItems(pgrid::ItemArray* items);
  // 1 when set or unchanged, 0 for an index outside 0-4.
  int SetFontSize(int index);
  int GetFontSize() const { return fontSize_; }
  void SetGridStyle(UINT style);
  void FitColumns();
  void RefreshItem(int index);
  int RowHeight() const;

  pgrid::Geometry GeometryNow() const;
  int HotRow() const { return hotRow_; }
  int HotPart() const { return hotPart_; }
  bool HoverTimerRunning() const { return hoverTimer_.isActive(); }

  void PaintRow(QPainter* p, int row, const QRect& rect) const;

  // The ten-key pad open over the grid (none: null) and its row (-1).
  CRoDlgTenKey* GetTenKeyPad() const { return tenKeyPad_.get(); }
  int GetTenKeyRow() const { return tenKeyRow_; }

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void focusInEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void ApplyInputMethod(const CRoPropertyItem* item) override;
  void RedrawRows(int first, int last) override;
  void RowCountChanged() override;
  void TellParentOfRows(bool post) override;
  int OpenEditor(pgrid::EditAction action, int row, int key) override;
  bool HasFocus() const override;
  void ReturnFocus() override;
  void TakeFocus();
  HDC MeasureDC(int row, RECT* cell) override;
  void ReleaseMeasureDC(HDC dc) override;
  HWND GridWindow() override { return NotifyWindow(); }

 private:
  void UpdateHover(const QPoint& pos, bool inside);
  // Input typed on a row: begins input with the character as key, or, for a
  // character of two bytes, with a cleared editor that then takes the text.
  // The open editor's widget, or null.
  QWidget* TypeIntoRow(int row, const QString& text);
  // The click that opened a row's edit box, passed on to it at the same point.
  void PressInEditor(int row, const QPoint& pos);
  void SelectAndSync(int row);
  QRect ValueCell(int row) const;
  void PaintCheck(QPainter* p, const QRect& r, bool radio, bool on, bool disabled) const;
  // The row's check box: its own icon for the state when it has one, else the drawn box.
  void PaintRowCheck(QPainter* p, const QRect& r, const CRoPropertyItem* item, UINT st, bool disabled) const;
  void PaintExpander(QPainter* p, const QRect& r, bool open) const;
  // The steps of PaintRow: the row's look, then a group row, a row without a
  // value cell, or the name cell, the value's buttons (leaving the rectangle
  // for the value) and the value.
  struct RowLook;
  bool LookOfRow(int row, const QRect& rect, RowLook* look) const;
  void PaintGroupRow(QPainter* p, const RowLook& look) const;
  void PaintWholeRow(QPainter* p, const RowLook& look) const;
  void PaintNameCell(QPainter* p, const RowLook& look) const;
  QRect PaintValueControls(QPainter* p, const RowLook& look) const;
  void PaintValue(QPainter* p, const RowLook& look, const QRect& val) const;
  // The device-context font of a widget font, kept per slot (0 normal, 1 bold).
  HFONT GdiFont(const QFont& f, int slot) const;

  RoPropertyGridModel model_;
  RoPropertyGridDelegate delegate_;
  QFont baseFont_;
  int fontSize_ = 1;
  bool fontMade_ = false;
  int hotRow_ = -1;
  int hotPart_ = -1;
  int pressedRow_ = -1;
  QBasicTimer hoverTimer_;
  // The window the in-place editors report to.
  HWND NotifyWindow();
  static LRESULT OnSend(void* context, HWND, UINT msg, WPARAM, LPARAM lParam);
  // The edit box's context menu: the calculation functions, phrases and
  // drawing keywords of the row, and the ten-key pad.
  void AppendEditorMenu(int row, HMENU menu, CRoInplaceCtrl* editor);
  void OnEditorMenu(int row, UINT id, CRoInplaceCtrl* editor);
  HWND notify_ = nullptr;
  bool ownNotify_ = false;
  // The ten-key pad: opened beside the row, its value committed to the row;
  // its window is watched so that the grid lets it go when it closes.
  int OpenTenKey(int row);
  void CloseTenKey();
  int TenKeyAlignment() const;
  std::unique_ptr<CRoDlgTenKey> tenKeyPad_;
  int tenKeyRow_ = -1;
  CWnd tenKeyOwner_;
  QPointer<QWidget> tenKeyWindow_;
  mutable HFONT gdiFont_[2] = {nullptr, nullptr};
  mutable QString gdiFontKey_[2];
};

// The owner side of the grid's notifications for a property collection: the
// user's acts become the command's property events; a command's 0 refuses a
// value or an input (and, without a command, every one is refused).
pgrid::GridCore::Notify PropertyEventNotify(CRoProperties* properties);
