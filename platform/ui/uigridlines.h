// Grid lines in the toolkit's item views: a light line under and to the right
// of every cell. Include Qt headers before platform ones.
#pragma once

class QAbstractItemView;
class QPainter;
class QRect;

namespace brask::ui {

// Draws the grid lines of one cell.
void DrawGridLines(QPainter* painter, const QRect& cell);
// Gives the view a delegate that draws its cells with grid lines.
void ShowGridLines(QAbstractItemView* view);

}  // namespace brask::ui
