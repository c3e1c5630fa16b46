// The bottom row of the settings dialogs that read and write a settings
// file: "ファイル:" with 開く and 保存 on the left, OK and キャンセル on the right.
// Include only from files compiled as UTF-8 (Qt texts).
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "ui/uiwnd.h"

struct DlgSettingsFileButtons {
  QHBoxLayout* row = nullptr;
  QPushButton* open = nullptr;
  QPushButton* save = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// Buttons are named by their control ids; the caller may add more to the row.
inline DlgSettingsFileButtons MakeSettingsFileButtons(UINT idOpen, UINT idSave) {
  auto button = [](const char* text, UINT id) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::number(id));
    return b;
  };
  DlgSettingsFileButtons r;
  r.row = new QHBoxLayout;
  r.row->addWidget(new QLabel(QString::fromUtf8("ファイル:")));
  r.open = button("開く", idOpen);
  r.save = button("保存", idSave);
  r.ok = button("OK", IDOK);
  r.ok->setDefault(true);
  r.cancel = button("キャンセル", IDCANCEL);
  r.row->addWidget(r.open);
  r.row->addWidget(r.save);
  r.row->addStretch(1);
  r.row->addWidget(r.ok);
  r.row->addWidget(r.cancel);
  return r;
}
