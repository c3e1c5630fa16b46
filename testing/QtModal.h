// Acts on the next modal dialog once it shows (tests of dialogs run with exec).
// Include Qt headers before platform ones.
#pragma once

#include <QApplication>
#include <QDialog>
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

}  // namespace brask_test
