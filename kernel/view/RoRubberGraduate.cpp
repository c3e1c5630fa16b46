// CRoRubber: the graduated scale drawn along a line whose length is being
// rounded: a mark at every step, longer marks at every fifth and tenth, and
// the distance written at every fifth.
#include <algorithm>
#include <cmath>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtRect.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace RoRubberGraduate_detail {

// The font number of the labels: the first named style that is neither of
// flags 0x4 and 0x8, preferring one without 0x2; else the table's first.
int LabelFont(CRoFig* pFig) {
  CRoFontStyleCtrl* styles = pFig->GetFontStyleCtrl();
  if (styles == nullptr || styles->GetCount() == 0) return 0;
  CRoFontStyle* any = nullptr;
  for (int i = 0; i < styles->GetCount(); ++i) {
    CRoFontStyle* s = styles->GetAt(i);
    if (s == nullptr || s->GetStoredName().IsEmpty() || (s->GetFlags() & 0xC)) continue;
    if (!(s->GetFlags() & 0x2)) return s->GetStyleNo();
    if (any == nullptr) any = s;
  }
  if (any == nullptr) any = styles->GetAt(0);
  return any != nullptr ? any->GetStyleNo() : 0;
}

// Decimals of the labels by the step's size; more where the labels, every
// fifth step, need them to be written exactly (2.5 for a step of 0.5).
int LabelDecimals(double step) {
  step = std::fabs(step);
  static const double kBelow[5] = {0.5, 0.05, 0.005, 0.0005, 0.00005};
  int bySize = 0;
  while (bySize < 5 && step < kBelow[bySize]) ++bySize;
  double scaled = 5 * step;
  int needed = 5;
  for (int d = 0; d < 5; ++d) {
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::fmax(1.0, scaled)) {
      needed = d;
      break;
    }
    scaled *= 10;
  }
  return std::max(bySize, needed);
}

}  // namespace RoRubberGraduate_detail

using namespace RoRubberGraduate_detail;

void CRoRubber::DispLineGraduate(CRoFig* pFig, int viewNo, int layNo, int colour, const DtLine* line, double step,
                                 double markLength, int side, int baseLine, int extend) {
  const double tol = roCalErrDistGet();
  if (pFig == nullptr || line == nullptr || std::fabs(step) < tol) return;
  const double dx = line->end.x - line->start.x, dy = line->end.y - line->start.y;
  if (std::fabs(dx) < tol && std::fabs(dy) < tol) return;
  CRoViewCtrl* vc = pFig->GetViewCtrl();
  CRoView* view = vc != nullptr ? vc->GetView(viewNo) : nullptr;
  if (view == nullptr) return;
  step = std::fabs(step);
  const double a = atan2d(dy, dx);
  const double ux = cosd(a), uy = sind(a);
  DPoint sc{1, 1};
  if (CRoLayerCtrl* layers = pFig->GetLayerCtrl(); layers != nullptr && layNo >= 0 && layers->GetLayer(layNo)) {
    const DPoint s = layers->GetScale(layNo);
    sc = DPoint{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
  }
  DRect area{};
  view->GetArea(nullptr, &area, nullptr, 0);
  const CDtRect box(area.minX / sc.x, area.minY / sc.y, area.maxX / sc.x, area.maxY / sc.y);
  DtLine clipped{};
  if (!box.Clip(line, &clipped)) return;
  auto along = [&](const DPoint& p) { return (p.x - line->start.x) * ux + (p.y - line->start.y) * uy; };
  const double t0 = std::fmin(along(clipped.start), along(clipped.end));
  const double t1 = std::fmax(along(clipped.start), along(clipped.end));
  if (t1 - t0 > 1000 * step) return;
  const long long first = (long long)std::trunc(t0 / step + 1e-8) + 1;
  // The extension: the ray from the line's end to the view's edge.
  double tx = t1;
  DtLine ext{};
  const double length = std::hypot(dx, dy);
  bool hasExt = false;
  if (extend) {
    DtLine chord{};
    const StLine ray{line->end, a};
    if (box.Clip(&ray, &chord)) {
      const double far = std::fmax(along(chord.start), along(chord.end));
      const double near = std::fmax(length, std::fmin(along(chord.start), along(chord.end)));
      if (far > near + tol && t1 >= length - tol) {
        hasExt = true;
        tx = far;
        ext = DtLine{DPoint{line->start.x + near * ux, line->start.y + near * uy},
                     DPoint{line->start.x + far * ux, line->start.y + far * uy}};
      }
    }
  }
  const double last = hasExt ? tx : t1;
  // Half a mark across the line, per layer axis.
  const DPoint v{(markLength / 2) * sind(a) / sc.x, -(markLength / 2) * cosd(a) / sc.y};
  auto at = [&](long long i) {
    const double t = double(i) * step;
    return DPoint{line->start.x + t * ux, line->start.y + t * uy};
  };
  auto open = [&]() {
    if (!vc->DrawBegin(viewNo, nullptr, 0)) return false;
    vc->DrawSetModal(0, viewNo, layNo, -1, 0, 0);
    return true;
  };
  if (!open()) return;
  if (baseLine) vc->DrawLine(line->start.x, line->start.y, line->end.x, line->end.y, colour, -1, -1);
  for (long long i = first; double(i) * step <= last + tol; ++i) {
    const DPoint f = at(i);
    const double k = i % 10 == 0 ? 3 : i % 5 == 0 ? 2 : 1;
    vc->DrawLine(f.x - k * v.x, f.y - k * v.y, f.x + k * v.x, f.y + k * v.y, colour, -1, 1);
  }
  if (hasExt) vc->DrawLine(ext.start.x, ext.start.y, ext.end.x, ext.end.y, colour, -1, 1);
  vc->DrawEnd();

  DtbRecChar chr{};
  const double factor = view->GetFactor();
  chr.info.Height = factor > 0 ? 14.0 / factor : 14.0;
  chr.info.Width = 0.6 * chr.info.Height;
  const bool upward = (a > -tol && a < 180 + tol) || std::fabs(dy) < tol;
  chr.info.Slope = upward ? a - 90 : a + 90;
  chr.info.Attr.Vbase = 1;
  chr.info.Attr.Hbase = upward ? (side >= 0 ? 0 : 2) : (side < 0 ? 0 : 2);
  chr.info.Attr.FontNo = uint8_t(LabelFont(pFig));
  const int decimals = LabelDecimals(step);
  if (!open()) return;
  for (long long i = (first + 4) / 5 * 5; double(i) * step <= last + tol; i += 5) {
    const DPoint f = at(i);
    // One and a half mark lengths off the line, on the chosen side.
    chr.point = DPoint{f.x + 3 * side * v.x, f.y + 3 * side * v.y};
    // Whole numbers without a decimal point.
    CRoNumString text(decimals > 0 ? decimals : 1, decimals > 0 ? decimals : -1);
    text = double(i) * step;
    vc->Draw(&chr, static_cast<const char*>(text), colour, -1);
  }
  vc->DrawEnd();
}
