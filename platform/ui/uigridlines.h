// Grid lines of report lists: each cell gets a light line along its right and
// bottom edges. Qt header; include Qt headers before platform ones.
#pragma once

#include <QColor>
#include <QPainter>
#include <QStyledItemDelegate>

namespace brask::ui {

inline void DrawCellGridLines(QPainter* painter, const QRect& cell) {
  painter->save();
  painter->setPen(QColor(192, 192, 192));
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  painter->drawLine(cell.topRight(), cell.bottomRight());
  painter->restore();
}

// Draws each cell as the view would and then its grid lines.
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    DrawCellGridLines(painter, option.rect);
  }
};

}  // namespace brask::ui
