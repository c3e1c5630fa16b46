// The size grip over QSizeGrip.
#include <QEvent>

#include "ui/uigrip.h"

CRoResizableGrip::CRoResizableGrip(QWidget* window, QSize minimum) : QSizeGrip(window), m_pWindow(window) {
  setObjectName("grip");
  resize(sizeHint());
  SetMinSize(minimum.isEmpty() ? window->size() : minimum);
  window->installEventFilter(this);
  UpdateGripPos();
}

void CRoResizableGrip::SetMinSize(QSize minimum) {
  m_minimum = minimum;
  m_pWindow->setMinimumSize(minimum);
}

void CRoResizableGrip::UpdateGripPos() {
  move(m_pWindow->width() - width(), m_pWindow->height() - height());
  raise();
}

bool CRoResizableGrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pWindow && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) UpdateGripPos();
  return QSizeGrip::eventFilter(watched, event);
}
