// Finding and pressing a dialog's controls by their ids (the widgets' object
// names), for the tests of dialogs. Include Qt headers before platform ones.
#pragma once

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace brask_test {

// The dialog's control of that id; a test failure when it has none.
template <class W>
W* DialogChild(QDialog* d, int id) {
  W* w = d->findChild<W*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

inline void PressButton(QDialog* d, int id) {
  if (auto* b = DialogChild<QPushButton>(d, id)) b->click();
}

}  // namespace brask_test
