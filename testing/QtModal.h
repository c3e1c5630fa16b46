// Plays the user of a modal Qt dialog in tests: the action runs on the dialog
// once it is shown (its event loop runs the timer). Include Qt headers before
// platform ones.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace brask_test {

inline void WhenShown(std::function<void(QDialog*)> action) {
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

}  // namespace brask_test
