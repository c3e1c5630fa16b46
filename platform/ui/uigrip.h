// CRoResizableGrip: the toolkit's size grip in the lower right corner of a
// window, which keeps the window from growing smaller than its minimum size.
#pragma once

#include <QSize>
#include <QSizeGrip>

class CRoResizableGrip : public QSizeGrip {
 public:
  // A grip on the window (its child), which may not get smaller than the
  // minimum (an empty size: the window's size now).
  explicit CRoResizableGrip(QWidget* window, QSize minimum = QSize());

  void SetMinSize(QSize minimum);
  QSize GetMinSize() const { return m_minimum; }
  // Puts the grip into the window's lower right corner.
  void UpdateGripPos();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_pWindow;
  QSize m_minimum;
};
