// Acts on the next modal dialog or popup menu once it shows (tests of
// dialogs and menus run with exec). Include Qt headers before platform ones.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace brask_test {

inline void WhenModalShown(std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr) return;
    timer->stop();
    timer->deleteLater();
    action(dlg);
  });
  timer->start(10);
}

// The same for the next modal dialog of that object name (a dialog opened from inside another).
inline void WhenModalNamed(const char* objectName, std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action, name = QString::fromUtf8(objectName)] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr || dlg->objectName() != name) return;
    timer->stop();
    timer->deleteLater();
    action(dlg);
  });
  timer->start(10);
}

// The same for the next popup menu (QMenu::exec); the action may choose an
// item (QMenu::setActiveAction and Return) or close the menu.
inline void WhenPopupShown(std::function<void(QMenu*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    timer->stop();
    timer->deleteLater();
    action(menu);
  });
  timer->start(10);
}

}  // namespace brask_test
