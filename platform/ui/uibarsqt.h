// The bar toolkit's widgets: the fixed-size bar CRoBCGControlBar, the image
// button CRoButton (list part, alternate action, owner drawing) and the popup
// list CRoPopupList (text rows or an image matrix, owner drawing). Owners
// hear of clicks, choices and drawing through the handlers they set, with
// the toolkit's codes (uibars.h). Include Qt headers before platform ones.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/uibars.h"

class CImageList;
class QPainter;
class CRoBCGControlBar;
class CRoPopupList;

// One owner-drawn button or popup item.
struct RoBarDrawRecord {
  int id;    // the button's id (for an item: the popup's owner button)
  int code;  // RBN_CLICK for a button, RBN_POPUPITEM for a popup item
  int item;  // the popup item, -1 for a button
  QPainter* painter;
  QRect rect;
  int selected;
  int hot;
  int pressed;
  int disabled;
};

// The cell of an image list as a Qt image (masked pixels transparent); null
// for a missing list or index.
QImage RoImageListImage(CImageList* list, int index);
// The greyed face of a disabled button: each pixel a light grey of its
// brightness, transparent pixels kept transparent.
QImage RoDisabledImage(const QImage& image);
// CP932 text to a QString and back at the widget edge.
QString RoQString(const char* cp932);

class CRoButton : public QWidget {
 public:
  CRoButton(CRoBCGControlBar* bar, int id, int width, DWORD style);

  int GetID() const { return m_nID; }
  DWORD GetStyle() const { return m_dwStyle; }
  void ModifyStyle(DWORD remove, DWORD add);
  int GetBarWidth() const { return m_nWidth; }
  void SetBarWidth(int width) { m_nWidth = width; }
  int IsGap() const { return (m_dwStyle & RBS_GAP) != 0; }
  // Images of the bar's list for normal and hot (or checked) drawing; -1 none.
  void SetImages(CImageList* list, int normal, int hot);
  void SetText(const char* cp932);
  void SetTip(const char* cp932);
  // Drawn by the owner (RBN_CLICK draw notification) instead of the toolkit.
  void SetOwnerDraw(int on) { m_bOwnerDraw = on; }
  void SetCheck(int on);
  int GetCheck() const { return m_bChecked; }
  // Drawn pressed until unlocked (while its popup is open).
  void LockPressed(int on);
  int IsLockedPressed() const { return m_bLocked; }
  // The toolkit's own drawing, for owners that draw only some buttons.
  void DrawDefault(QPainter& painter, const QRect& rect);

  // A click as the mouse would make it (tests and keyboard use).
  void Click(int listPart, int reverse);

 protected:
  bool event(QEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  int InListPart(int x) const;
  // The drop-down arrow of a button with a list part; the rest of the width.
  int DrawListPart(QPainter& painter, const QRect& rect);

  CRoBCGControlBar* m_pBar;
  int m_nID;
  int m_nWidth;
  DWORD m_dwStyle;
  CImageList* m_pImages = nullptr;
  int m_nImage = -1;
  int m_nHotImage = -1;
  QString m_strText;
  int m_bOwnerDraw = 0;
  int m_bChecked = 0;
  int m_bLocked = 0;
  int m_bHot = 0;
  int m_bDown = 0;
};

class CRoBCGControlBar : public QWidget {
 public:
  explicit CRoBCGControlBar(QWidget* parent);

  // Adds a button at the right end.
  CRoButton* AddButton(int id, int width, DWORD style);
  CRoButton* GetButton(int id) const;
  const std::vector<CRoButton*>& Buttons() const { return m_buttons; }
  // Lays the buttons out left to right (spacing pixels apart, the stretch
  // button taking the rest) and fixes the bar's size; returns the width.
  int RecalcLayout(int spacing = 0, int stretchId = -1);
  int GetButtonHeight() const { return m_nHeight; }
  void SetButtonHeight(int height) { m_nHeight = height; }
  // Takes a new button height: the widths of all but the gaps scaled by the
  // ratio of the heights, the large-image style above 21 pixels, the buttons
  // laid out again; 0 when the bar has that height already.
  int SetButtonSize(int height);

  std::function<void(const RoButtonClick&)> onClick;
  std::function<void(const RoBarDrawRecord&)> onDraw;
  // The tip of a button asked for when the pointer rests on it; an empty
  // text leaves the button's own tip.
  std::function<QString(int id)> onTip;

  // The size the buttons were laid out for: a tool bar that hosts the bar
  // gives it that much room.
  QSize sizeHint() const override { return m_laidOut.isValid() ? m_laidOut : QWidget::sizeHint(); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  std::vector<CRoButton*> m_buttons;
  QSize m_laidOut;
  int m_nHeight = 21;
  int m_nSpacing = 0;
  int m_nStretch = -1;
};

class CRoPopupList : public QWidget {
 public:
  explicit CRoPopupList(QWidget* parent);

  void SetOwnerID(int id) { m_nOwnerID = id; }
  int GetOwnerID() const { return m_nOwnerID; }
  // Items, columns, rows (0 unlimited) and the cell size in pixels.
  void SetMatrix(int count, int columns, int rows, int cellWidth, int cellHeight);
  const RoPopupGeometry& Geometry() const { return m_geo; }
  // The selection; with live off the live-selection handler is not called.
  void SetCurSel(int item, int live = 1);
  int GetCurSel() const { return m_nSel; }
  int GetFirstRow() const { return m_nFirstRow; }
  // Opens below the rectangle (global coordinates); RBN_POPUPOPEN with 1.
  void Open(const QRect& anchor);
  // Closes; RBN_POPUPOPEN with 0. A chosen item is reported afterwards (command RBN_POPUPITEM).
  void Close(int choice = -1);
  int IsOpen() const { return m_bOpen; }
  int HitTest(const QPoint& pt) const;
  QRect ItemRect(int item) const;
  void RedrawItem(int item);

  std::function<void(int open)> onOpenClose;
  std::function<void(int item)> onChoose;
  std::function<void(int item)> onSelChange;
  std::function<void(const RoBarDrawRecord&)> onDraw;
  // Mouse handlers before the list's own (select and close); true when handled.
  std::function<bool(QMouseEvent*, int item)> onMousePress;
  std::function<bool(QMouseEvent*, int item)> onMouseRelease;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  RoPopupGeometry m_geo;
  int m_nOwnerID = 0;
  int m_nSel = -1;
  int m_nFirstRow = 0;
  int m_bOpen = 0;
  int m_bClosing = 0;
};
