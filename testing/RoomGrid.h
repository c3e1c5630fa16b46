// A drawing of square rooms for area searches: a grid of walls 10 units
// apart, each room with a stub wall rising from the middle of its floor
// (a dead end for the walk), about three records to a room. The grid is as
// square as the record count allows, so the local density does not depend
// on the size.
#pragma once

#include <cmath>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace brask_testing {

constexpr double kRoomSize = 10.0;

// The columns of a grid of about n records.
inline int RoomColumns(int n) { return std::max(1, static_cast<int>(std::sqrt(n / 3.0))); }

// False when the store is missing or a record could not be written. The
// rooms are (i, j) for 0 <= i < columns, 0 <= j < rows, room (i, j) spanning
// (i, j) * kRoomSize to (i + 1, j + 1) * kRoomSize; the drawing's area
// covers the grid.
inline bool FillRoomGrid(CRoFig& fig, int n, int layer = 0, int* pColumns = nullptr, int* pRows = nullptr) {
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  if (dtb == nullptr) return false;
  const int cols = RoomColumns(n);
  const int rows = std::max(1, n / 3 / cols);
  const double s = kRoomSize;
  const DRect area{-s, -s, (cols + 1) * s, (rows + 1) * s};
  fig.GetFigInt()->SetArea(&area, 1);
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  DWORD address = static_cast<DWORD>(dtb->GetRecordCount());
  bool ok = true;
  auto line = [&](double x1, double y1, double x2, double y2) {
    roDtbRecordClear(&rec);
    rec.layer = static_cast<uint16_t>(layer);
    rec.etype = DTB_ETYPE_LINE;
    rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
    rec.kind.line.line = DtLine{{x1, y1}, {x2, y2}};
    ok = ok && dtb->SetRecord(++address, &rec) == 1;
  };
  for (int j = 0; j < rows && ok; ++j) {
    for (int i = 0; i < cols && ok; ++i) {
      const double x = i * s, y = j * s;
      line(x, y, x + s, y);                        // floor
      line(x, y, x, y + s);                        // left wall
      line(x + s / 2, y, x + s / 2, y + 0.4 * s);  // stub
    }
    line(cols * s, j * s, cols * s, (j + 1) * s);  // right wall of the row
  }
  for (int i = 0; i < cols && ok; ++i) line(i * s, rows * s, (i + 1) * s, rows * s);  // roof
  roDtbRecordTerm(&rec);
  // Segment maps, so that the stores' spatial index bounds the records.
  if (ok) fig.GetDtbCtrl()->ResetSegmap();
  if (pColumns != nullptr) *pColumns = cols;
  if (pRows != nullptr) *pRows = rows;
  return ok;
}

}  // namespace brask_testing
