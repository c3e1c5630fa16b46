// CCadElemProperty: the control-point flow of a curve (modes 25 to 27). A
// control point is moved, inserted or deleted and the curve's polyline is
// generated again from the control points.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "command/RoNavi.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"

namespace CadElemPropertyCurve_detail {

constexpr int kControlKindTip = 0x80, kControlKindLine = 1;
constexpr uint32_t kCurveClosed = 0x1;

// The record as a curve, its attribute data copied with it.
CRoCurveRec CurveOf(const CRoDtbRecord& record) {
  CRoCurveRec curve;
  static_cast<CRoDtbRecord&>(curve) = record;
  return curve;
}

// The NURBS block of a curve after a control point is inserted at `at` or
// removed from it, so the curve stays a NURBS curve of its knots and weights.
// A knot vector of the control points' count plus the order gains the middle
// of the widest span the point's basis covers, or loses the inner knot
// nearest to it; with too few points left the order drops to match. A new
// point weighs as its neighbours on average. Empty for other curves.
std::vector<uint8_t> NurbsAfterEdit(const CRoCurveRec& curve, const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR& attr,
                                    int at, bool insert) {
  using Nurbs = CRoCurveRec::tDTPOLYLINE_NURBSATTR;
  const Nurbs* b = attr.CurveType == 2 ? curve.GetNurbsAttr(&attr) : nullptr;
  if (b == nullptr) return {};
  const int n = int(attr.PointCount);
  int order = int(b->Order);
  std::vector<double> knots(b->Knots, b->Knots + b->KnotCount);
  const double* w = curve.GetNurbsWeights(&attr, b);
  std::vector<double> weights;
  if (w != nullptr) weights.assign(w, w + n);
  const bool control = (b->Flags & CRoCurveRec::kNurbsPass) == 0;
  const bool clamped = control && order >= 2 && int(knots.size()) == n + order;
  if (insert) {
    if (clamped) {
      int best = -1;
      for (int j = std::max(at - 1, 0); j < std::min(at + order, n + order - 1); ++j)
        if (best < 0 || knots[j + 1] - knots[j] > knots[best + 1] - knots[best]) best = j;
      knots.insert(knots.begin() + best + 1, (knots[best] + knots[best + 1]) / 2);
    } else {
      knots.clear();  // made again from the points
    }
    if (!weights.empty()) {
      const double left = weights[std::max(at - 1, 0)], right = weights[std::min(at, n - 1)];
      weights.insert(weights.begin() + at, (left + right) / 2);
    }
  } else {
    if (clamped && n - 1 >= order) {
      const int j = std::clamp(at + order / 2, order, n - 1);  // an inner knot
      knots.erase(knots.begin() + j);
    } else if (clamped) {
      order = n - 1;
      knots.assign(size_t(2 * order), 0.0);
      std::fill(knots.begin() + order, knots.end(), 1.0);
    } else {
      knots.clear();
    }
    if (!weights.empty()) weights.erase(weights.begin() + at);
  }
  const size_t size = CRoCurveRec::kNurbsHeadSize + 8 * (knots.size() + weights.size());
  std::vector<uint8_t> block(size, 0);
  auto* out = reinterpret_cast<Nurbs*>(block.data());
  std::memcpy(out, b, CRoCurveRec::kNurbsHeadSize);
  out->Size = uint32_t(size);
  out->Order = uint32_t(order);
  out->KnotCount = uint32_t(knots.size());
  if (weights.empty()) out->Flags &= ~CRoCurveRec::kNurbsWeights;
  std::memcpy(out->Knots, knots.data(), 8 * knots.size());
  std::memcpy(out->Knots + knots.size(), weights.data(), 8 * weights.size());
  return block;
}

// Stores the edited points with the curve's head and its NURBS block kept in step.
int StoreEdited(CRoCurveRec& curve, const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR& head, const CDPointArray& points,
                int at, bool insert) {
  const std::vector<uint8_t> nurbs = NurbsAfterEdit(curve, head, at, insert);
  return curve.SetCurveAttr(int(points.GetSize()), points, int(head.CurveType), head.Flags, head.Step,
                            nurbs.empty() ? nullptr
                                          : reinterpret_cast<const CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(nurbs.data()));
}

}  // namespace CadElemPropertyCurve_detail

using namespace CadElemPropertyCurve_detail;

namespace {

// Shows the control points as a rubber spline whose point `moving` (counted
// from 1) follows the cursor.
void ShowSpline(CRoRubber* rubber, CRoFig* fig, const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR& attr,
                const CDPointArray& points, int moving) {
  rubber->Reset(1);
  if (points.GetSize() < 2) return;
  rubber->SetSpline(fig, &points[0], &points[1], attr.Flags, attr.Step);
  rubber->SetSplineType(int(attr.CurveType));
  for (INT_PTR i = 2; i < points.GetSize(); ++i) rubber->AddSplinePass(&points[i], nullptr, nullptr);
  rubber->SetSplineMoveIndex(moving);
}

}  // namespace

int CCadElemProperty::InitCurveMode(int nMode) {
  if (nMode < modeCurveChoose || nMode > modeCurveInsert) return 0;
  CRoFig* fig = GetCadFig();
  if (nMode == modeCurveChoose) {
    InitPointEdit(idControlMove, "移動する制御点を選択して下さい。", "削除する制御点を選択して下さい。");
    OpenMarkerStore(1);
    const CRoCurveRec curve = CurveOf(m_edit);
    const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.IsCurveRec() ? curve.GetCurveAttr() : nullptr;
    if (attr == nullptr) {
      InitOperation(modePolyChoose);
      return 1;
    }
    // Only the point markers can be picked; the pick mask was kept when the
    // marker store was opened.
    CRoNavi* navi = GetNavi();
    if (!m_bPointMask && !m_bMarkerMask) m_pickMask = navi->GetElemMask();
    navi->SetElemMask(m_pointMask);
    m_bPointMask = 1;
    SchPoint p{};
    p.nLayNo = m_edit.GetLayNo();
    const int n = int(attr->PointCount);
    for (int i = 0; i < n; ++i) {
      p.nKind = kControlKindTip;
      p.pt = attr->Points[i];
      p.dDist = i;
      AddPointMarker(&p);
    }
    p.nKind = kControlKindLine;
    for (int i = 1; i < n; ++i) {
      const DtLine side{attr->Points[i - 1], attr->Points[i]};
      p.pt = side.end;
      p.dDist = i;
      AddLineMarker(&p, &side);
    }
    if ((attr->Flags & kCurveClosed) != 0 && n > 1) {
      const DtLine side{attr->Points[n - 1], attr->Points[0]};
      p.pt = side.end;
      p.dDist = n - 1;
      AddLineMarker(&p, &side);
    }
    return 1;
  }
  InitPointInput(nMode == modeCurveMove ? "制御点の変更位置を指定して下さい。" : "制御点の挿入位置を指定して下さい。",
                 nMode == modeCurveMove);
  const CRoDtbRecord* current = GetCurrentRecord();
  if (current == nullptr) return 1;
  const CRoCurveRec curve = CurveOf(*current);
  const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
  if (attr == nullptr) return 1;
  const int n = int(attr->PointCount);
  if (m_nPointIndex < 0 || m_nPointIndex > (nMode == modeCurveInsert ? n : n - 1)) return 1;
  CDPointArray points(attr->Points, n);
  if (nMode == modeCurveInsert) points.InsertAt(m_nPointIndex, DPoint{0, 0});
  ShowSpline(GetRubber(), fig, *attr, points, m_nPointIndex + 1);
  return 1;
}

int CCadElemProperty::OnCurveChoose(int nPlace) {
  if (GetOpIndex() != modeCurveChoose) return 0;
  m_nPointIndex = nPlace;
  GetNavi()->SetElemMask(m_pickMask);
  m_bPointMask = 0;
  m_bMarkerMask = 0;
  if (m_nPointEdit != int(idControlDelete)) {
    InitOperation(modeCurveMove);
    return 1;
  }
  CRoCurveRec curve = CurveOf(m_edit);
  const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
  if (attr == nullptr || nPlace < 0 || nPlace >= int(attr->PointCount)) return 1;
  if (attr->PointCount <= 2) {
    Info("これ以上削除する事はできません\n");
    InitOperation(modeCurveChoose);
    return 1;
  }
  CDPointArray points(attr->Points, int(attr->PointCount));
  points.RemoveAt(nPlace, 1);
  if (StoreEdited(curve, *attr, points, nPlace, false) < 0 || curve.MakePolyline() < 0) {
    Info("要素のパラメータが間違っています。\n");
    InitOperation(modeCurveChoose);
    return 1;
  }
  m_edit = curve;
  Apply(modePolyChoose);
  return 1;
}

int CCadElemProperty::OnCurveCoord(const DPoint& point) {
  const int mode = GetOpIndex();
  if (mode < modeCurveChoose || mode > modeCurveInsert) return 0;
  if (mode != modeCurveInsert) TakePanel(&m_edit);
  CRoCurveRec curve = CurveOf(m_edit);
  CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
  if (attr == nullptr) return 1;
  const int n = int(attr->PointCount);
  const int i = m_nPointIndex;
  switch (mode) {
    case modeCurveChoose: {
      const CDtPolyLine polygon(attr->Points, n, (attr->Flags & kCurveClosed) != 0);
      const int at = InsertIndexOf(polygon, point);
      if (at < 0) {
        InitOperation(-1);
        return 1;
      }
      m_nPointIndex = at;
      InitOperation(modeCurveInsert);
      return 1;
    }
    case modeCurveMove: {
      if (i < 0 || i >= n) return 1;
      const auto same = [&](int k) { return ZERO(point.x - attr->Points[k].x) && ZERO(point.y - attr->Points[k].y); };
      if ((i > 0 && same(i - 1)) || (i < n - 1 && same(i + 1))) {
        Info("制御点が連続する状態に移動する事はできません。\n");
        return 1;
      }
      attr->Points[i] = point;
      break;
    }
    default: {
      if (i < 0 || i > n) return 1;
      CDPointArray points(attr->Points, n);
      points.InsertAt(i, point);
      if (StoreEdited(curve, *attr, points, i, true) < 0) {
        Info("要素のパラメータが間違っています。\n");
        return 1;
      }
      break;
    }
  }
  if (curve.MakePolyline() < 0) {
    Info("要素のパラメータが間違っています。\n");
    return 1;
  }
  m_edit = curve;
  Apply(modeCurveChoose);
  return 1;
}
