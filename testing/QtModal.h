// Acts on the next modal dialog or popup menu once it shows (tests of
// dialogs and menus run with exec). Include Qt headers before platform ones.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace brask_test {

// Calls the action once with the first widget that find gives (asked every 10 ms).
template <class Widget>
inline void WhenFound(std::function<Widget*()> find, std::function<void(Widget*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, find, action] {
    Widget* widget = find();
    if (widget == nullptr) return;
    timer->stop();
    timer->deleteLater();
    action(widget);
  });
  timer->start(10);
}

inline void WhenModalShown(std::function<void(QDialog*)> action) {
  WhenFound<QDialog>([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }, std::move(action));
}

// The same for the next modal dialog of that object name (a dialog opened from inside another).
inline void WhenModalNamed(const char* objectName, std::function<void(QDialog*)> action) {
  WhenFound<QDialog>(
      [name = QString::fromUtf8(objectName)]() -> QDialog* {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return dlg != nullptr && dlg->objectName() == name ? dlg : nullptr;
      },
      std::move(action));
}

// The same for the next popup menu (QMenu::exec); the action may choose an
// item (QMenu::setActiveAction and Return) or close the menu.
inline void WhenPopupShown(std::function<void(QMenu*)> action) {
  WhenFound<QMenu>([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, std::move(action));
}

}  // namespace brask_test
