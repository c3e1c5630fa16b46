// What the windows of the layer sheet, its pages and dialogs share over Qt:
// texts at the widget edge, controls named after their ids, focus hooks, the
// tick list of the layer and filter dialogs and their OK and Cancel buttons.
// Include only from files compiled with UTF-8 literals.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <functional>
#include <vector>

#include "afx/afxres.h"
#include "afx/afxstr.h"
#include "gdi/wingdi.h"
#include "ui/uibarsqt.h"
#include "ui/uiimagelist.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winres.h"

namespace layer_qt {

inline QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
inline CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
inline QString Name(int id) { return QString::number(id); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(Name(id));
  return w;
}

// Calls back when the widget gains (true) or loses (false) the focus.
class FocusHook : public QObject {
 public:
  FocusHook(QWidget* w, std::function<void(bool)> on) : QObject(w), on_(std::move(on)) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) on_(true);
    if (e->type() == QEvent::FocusOut) on_(false);
    return false;
  }

 private:
  std::function<void(bool)> on_;
};

// A check box's value: 0, 1, or 2 the third state.
inline int CheckValue(const QCheckBox* b) {
  const Qt::CheckState s = b->checkState();
  return s == Qt::Checked ? 1 : (s == Qt::PartiallyChecked ? 2 : 0);
}
inline void SetCheckValue(QCheckBox* b, int value, bool triState) {
  b->setTristate(triState);
  b->setCheckState(value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

// Checks the button of the group with that id, or none for another id.
inline void CheckOnly(QButtonGroup* group, int id) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == id);
  group->setExclusive(true);
}

// Fills list with the cx by cy images of a bitmap strip found along the
// resource chain, pixels of the mask colour transparent; false when the
// bitmap is missing or not a strip of such images.
inline bool LoadStrip(CImageList& list, LPCSTR name, int cx, int cy, COLORREF mask) {
  list.DeleteImageList();
  HINSTANCE from = AfxFindResourceHandle(name, RT_BITMAP);
  auto bitmap = from != nullptr ? static_cast<HBITMAP>(LoadImageA(from, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR))
                                : nullptr;
  if (bitmap == nullptr) return false;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  const bool whole = info.bmHeight == cy && info.bmWidth >= cx && info.bmWidth % cx == 0;
  const bool made = whole && list.Create(cx, cy, ILC_COLOR24 | ILC_MASK, info.bmWidth / cx, 1) &&
                    list.Add(bitmap, mask) >= 0;
  DeleteObject(bitmap);
  if (!made) list.DeleteImageList();
  return made;
}

// The images of such a strip as icons; none when it is missing.
inline std::vector<QIcon> StripIcons(LPCSTR name, int cx, int cy, COLORREF mask) {
  std::vector<QIcon> icons;
  CImageList list;
  if (LoadStrip(list, name, cx, cy, mask))
    for (int i = 0; i < list.GetImageCount(); ++i) icons.emplace_back(QPixmap::fromImage(RoImageListImage(&list, i)));
  return icons;
}

// The tick list's images (bitmap 10339, 12 wide, red transparent): not in the
// filter, listed as added, selected by conditions.
inline std::vector<QIcon> TickImages() { return StripIcons(MAKEINTRESOURCEA(10339), 12, 12, RGB(255, 0, 0)); }

// A two-column tick list (name, comment) whose first column shows a tick
// image; a click or double click on that column calls onToggle with the row.
struct TickList {
  QTableWidget* table = nullptr;
  std::function<int(int)> image;
  std::vector<QIcon> ticks = TickImages();

  TickList(int id, int rows, const std::function<CString(int, int)>& text, std::function<int(int)> imageOf,
           std::function<void(int)> onToggle)
      : image(std::move(imageOf)) {
    table = Named(new QTableWidget(rows, 2), id);
    table->setHorizontalHeaderLabels({"名称", "コメント"});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 2; ++c) table->setItem(r, c, new QTableWidgetItem(Q(text(r, c))));
    Refresh();
    auto toggle = [this, onToggle](int row, int column) {
      if (column != 0) return;
      onToggle(row);
      Refresh();
    };
    QObject::connect(table, &QTableWidget::cellClicked, table, toggle);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table, toggle);
  }
  void Refresh() {
    for (int r = 0; r < table->rowCount(); ++r) {
      const int i = image(r);
      table->item(r, 0)->setIcon(i >= 0 && i < static_cast<int>(ticks.size()) ? ticks[static_cast<size_t>(i)] : QIcon());
    }
  }
  // Each column as wide as the client width minus a scroll bar minus 22.
  void FitColumns(int width) {
    const int w = width - table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 22;
    table->setColumnWidth(0, w > 40 ? w : 40);
    table->setColumnWidth(1, w > 40 ? w : 40);
  }
};

// OK (id 1) and "キャンセル" (id 2); OK calls accept, which decides whether
// the dialog closes.
inline QDialogButtonBox* OkCancel(QDialog* dlg, const std::function<void()>& accept,
                                  const std::function<void()>& reject) {
  // Made in the dialog, so that OK is its default button before it is shown.
  auto* buttons = new QDialogButtonBox(dlg);
  QPushButton* ok = buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(Name(IDOK));
  ok->setDefault(true);
  buttons->addButton(QString("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(Name(IDCANCEL));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, reject);
  return buttons;
}

}  // namespace layer_qt
