// Segment maps of character strings: the cells that a text's frame covers,
// the text laid out as the views show it.
#include <algorithm>

#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoRecVFont.h"

WORD CRoFigInt::GetSegmap(const DtbRecChar* p, const char* lpszText, int nLayer) const {
  if (p == nullptr || lpszText == nullptr) return 0;
  DPoint s{1.0, 1.0};
  const CRoLayerCtrl* lc = nLayer >= 0 ? GetLayerCtrl() : nullptr;
  if (lc != nullptr) s = lc->GetScale(nLayer);
  if (s.x != s.y) return 0;
  // The record may lie packed at any address: its parts are copied out.
  const DPoint at{p->point.x * s.x, p->point.y * s.y};
  const ChrInfo info = p->info;
  CRoRecVFont font;
  CString shown;
  if (!font.MakeShownLayout(GetFig(), &at, &info, lpszText, 0.0, &shown)) return 0;
  DPoint c[4];
  if (!font.GetArea(&c[0], &c[1], &c[2], &c[3])) return 0;
  DRect frame{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const DPoint& q : c) {
    frame.minX = std::min(frame.minX, q.x);
    frame.minY = std::min(frame.minY, q.y);
    frame.maxX = std::max(frame.maxX, q.x);
    frame.maxY = std::max(frame.maxY, q.y);
  }
  return GetSegmap(&frame, -1);
}
