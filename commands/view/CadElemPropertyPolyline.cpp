// CCadElemProperty: the pass-point flow of a polyline (modes 22 to 24). The
// point edit mode chosen in the context menu decides whether a picked pass
// point is moved or deleted, or where a given point is inserted.
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"

namespace CadElemPropertyPolyline_detail {

constexpr int kPassKindTip = 0x80;

// Whether the record is a curve to be edited by its control points.
bool HasCurveAttr(const CRoDtbRecord& record) {
  CRoCurveRec curve(const_cast<CRoDtbRecord&>(record).GetDtbRecordPtr());
  return curve.IsCurveRec() && curve.GetCurveAttr() != nullptr;
}

// Shows the lines from the neighbours of a moving or inserted point to the
// cursor: both when two are given, else the one.
void RubberFrom(CRoRubber* rubber, CRoFig* fig, const DPoint* first, const DPoint* second) {
  if (second == nullptr) {
    rubber->SetLine(fig, first, 0, 0.0, 0.0, 0.0, 1);
    return;
  }
  rubber->SetMultiLine(fig, nullptr, 1);
  rubber->AddLine(first, 0, 0.0, 0.0);
  rubber->AddLine(second, 0, 0.0, 0.0);
}

}  // namespace CadElemPropertyPolyline_detail

using namespace CadElemPropertyPolyline_detail;

int CCadElemProperty::InsertIndexOf(const CDtPolyLine& poly, const DPoint& point) {
  DtLine nearest{};
  const int i = poly.FindNearLine(&point, 0, nullptr, &nearest);
  DtLine raw{};
  if (i < 0 || !poly.GetDtLine(i, &raw)) return -1;
  const CDtLine segment(raw);
  DPoint foot{};
  segment.Perln(&point, &foot);
  if (segment.IsOnLine(&foot)) return i + 1;
  if (poly.IsClose()) return -1;
  const DPoint start = raw.start, end = raw.end;
  if (i == 0 && CDtLine(DtLine{foot, end}).IsOnLine(&start)) return 0;
  if (i == poly.GetCount() - 2 && CDtLine(DtLine{start, foot}).IsOnLine(&end)) return poly.GetCount();
  return -1;
}

void CCadElemProperty::InitPointEdit(UINT idMove, LPCSTR moveText, LPCSTR deleteText) {
  const int fixed = GetCurrentRecord() != nullptr ? int(opFixed) : 0;
  LPCSTR status = moveText;
  if (m_nPointEdit == int(idMove + 1)) {
    SetOperation(opPoint | opFreeOnly | opRestart | fixed, 0, 0);
    status = "追加する位置を選択して下さい。";
  } else {
    if (m_nPointEdit == int(idMove + 2))
      status = deleteText;
    else
      m_nPointEdit = int(idMove);
    SetOperation(opElement | opRestart | fixed, 0, 0);
  }
  SetStatusString(status);
}

int CCadElemProperty::InitPolyMode(int nMode) {
  if (nMode < modePolyChoose || nMode > modePolyInsert) return 0;
  CRoFig* fig = GetCadFig();
  if (nMode == modePolyChoose) {
    OpenMarkerStore(1);
    if (HasCurveAttr(m_edit)) {
      InitOperation(modeCurveChoose);
      return 1;
    }
    InitPointEdit(idPassMove, "移動する通過点を選択して下さい。", "削除する通過点を選択して下さい。");
    CDtPolyLine poly;
    if (!m_edit.GetDtPolyLine(&poly)) return 1;
    SchPoint p{};
    p.nLayNo = m_edit.GetLayNo();
    p.nKind = kPassKindTip;
    for (int i = 0; i < poly.GetCount(); ++i) {
      DPoint at{};
      poly.GetPoint(i, &at);
      p.pt = at;
      p.dDist = i;
      AddPointMarker(&p);
    }
    return 1;
  }
  InitPointInput(nMode == modePolyMove ? "通過点の変更位置を指定して下さい。" : "通過点の挿入位置を指定して下さい。", 0);
  const CRoDtbRecord* current = GetCurrentRecord();
  CDtPolyLine poly;
  if (current == nullptr || !current->GetDtPolyLine(&poly)) return 1;
  const int n = poly.GetCount();
  const int i = m_nPointIndex;
  const bool ring = poly.IsClose() && n > 2;
  DPoint a{}, b{};
  const auto from = [&](int first, int second) {
    poly.GetPoint(first, &a);
    if (second >= 0) poly.GetPoint(second, &b);
    RubberFrom(GetRubber(), fig, &a, second >= 0 ? &b : nullptr);
  };
  if (nMode == modePolyMove) {
    if (i == 0)
      ring ? from(n - 1, 1) : from(1, -1);
    else if (i == n - 1)
      ring ? from(i - 1, 0) : from(i - 1, -1);
    else
      from(i - 1, i + 1);
  } else {
    if (i == 0)
      ring ? from(n - 1, 0) : from(0, -1);
    else if (i == n)
      ring ? from(n - 1, 0) : from(n - 1, -1);
    else
      from(i - 1, i);
  }
  return 1;
}

int CCadElemProperty::OnPolyChoose(int nPlace) {
  if (GetOpIndex() != modePolyChoose) return 0;
  m_nPointIndex = nPlace;
  if (m_nPointEdit != int(idPassDelete)) {
    InitOperation(modePolyMove);
    return 1;
  }
  CDtPolyLine poly;
  if (!m_edit.GetDtPolyLine(&poly)) return 1;
  if (poly.GetCount() <= 2) {
    Info("これ以上削除する事はできません\n");
    InitOperation(modePolyChoose);
    return 1;
  }
  poly.DelPoint(nPlace);
  m_edit.SetDtPolyLine(poly);
  Apply(modePolyChoose);
  return 1;
}

int CCadElemProperty::OnPolyCoord(const DPoint& point) {
  const int mode = GetOpIndex();
  if (mode < modePolyChoose || mode > modePolyInsert) return 0;
  if (mode == modePolyChoose) TakePanel(&m_edit);
  CDtPolyLine poly;
  if (!m_edit.GetDtPolyLine(&poly)) return 1;
  switch (mode) {
    case modePolyChoose: {
      const int at = InsertIndexOf(poly, point);
      if (at < 0) {
        InitOperation(-1);
        return 1;
      }
      m_nPointIndex = at;
      InitOperation(modePolyInsert);
      return 1;
    }
    case modePolyMove: poly.SetPoint(m_nPointIndex, &point); break;
    default: poly.InsertPoint(m_nPointIndex, &point); break;
  }
  m_edit.SetDtPolyLine(poly);
  Apply(modePolyChoose);
  return 1;
}
