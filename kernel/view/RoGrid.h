// Drawing grid: a lattice of points or lines (rotated or oblique) or a polar
// grid of rings and rays. It draws nothing itself: Translate hands every grid
// item within a rectangle to a callback (the grid drawing, the snap search).
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "figure/roFigCtrl.h"

class CRoView;

class CRoGrid {
 public:
  enum { KIND_LATTICE = 0, KIND_OBLIQUE = 1, KIND_POLAR = 2 };
  enum : uint16_t { FLAG_LINES = 0x1, FLAG_MAJOR = 0x2 };
  enum { ITEM_POINT = 0, ITEM_LINE = 1, ITEM_CIRCLE = 2 };

  // One grid item handed to the callback.
  struct GridTranslate {
    const CRoGrid* grid;
    int first;   // index along the first axis (polar: ring number)
    int second;  // index along the second axis (polar: ring number)
    int family;  // 3 at the start; 1 first-family lines and polar items; 2 second-family lines
    int type;    // ITEM_*
    DPoint p1;   // point, segment start or circle centre
    DPoint p2;   // segment end; x the radius of a circle
    uint16_t value;  // 2 for circles
    uint16_t reserved[3];
  };
  // Returns 0 to stop the walk.
  typedef int (*TranslateFunc)(GridTranslate* item, unsigned long user);

  CRoGrid() = default;
  explicit CRoGrid(const tagDtGrid& grid);
  CRoGrid(int kind, unsigned int unused, const DPoint& origin, const DPoint& pitch, double angle, int lineStyle,
          int separator1, int separator2);

  static int LimitSeparatorNum(int n);

  // 1 when the walk ran to its end; 0 for no callback, a degenerate grid or
  // a callback that stopped it.
  int Translate(const DRect* rect, TranslateFunc func, unsigned long user) const;
  // Whether the grid is dense enough to show in the view (7 pixels a step).
  int IsTranslate(const CRoView* view) const;
  int Translate(const CRoView* view, TranslateFunc func, unsigned long user) const;
  // The lattice points around p (4, 6 or 9); out holds 9. 0 for none.
  int FindPointXY(const DPoint* p, DPoint* out) const;

  tagDtGrid Get() const;

  int32_t kind = 0;
  uint16_t flags = 0;
  uint8_t separators[2] = {5, 5};
  DPoint origin{0, 0};
  DPoint pitch{0, 0};
  double angle = 0;
  int32_t lineStyle = 0;

 protected:
  static int Clipping(const DRect* rect, const DPoint* p);

 private:
  // The two lattice axes; false when degenerate.
  bool Axes(DPoint* u, DPoint* v) const;
  int TranslateLattice(const DRect* rect, TranslateFunc func, unsigned long user) const;
  int TranslatePolar(const DRect* rect, TranslateFunc func, unsigned long user) const;
};
