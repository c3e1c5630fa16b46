// CCadElemProperty: the hatching flow (modes 38 to 40). The reference point
// the pattern is laid from is moved by its marker; a loop marker shows that
// loop's frame style in the panel while a yes/no prompt waits.
#include <cstring>

#include "command/RoCadsvYesNo.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoHatchInfo.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "property/RoProperties.h"
#include "search/RoDrag.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"
#include "win/winhandle.h"

// The marker helpers of the point and line flows.
namespace CadElemPropertyFlow_detail {
SchPoint MarkerPoint(const CRoDtbRecord& record);
SchPoint& Place(SchPoint& p, int kind, const DPoint& at, int place);
}  // namespace CadElemPropertyFlow_detail

namespace CadElemPropertyHatching_detail {

constexpr int kHatchKindTip = 0x80, kHatchPlaceReference = 3;
enum { modeHatchReference = 39, modeHatchLoop = 40 };

}  // namespace CadElemPropertyHatching_detail

using namespace CadElemPropertyHatching_detail;
using CadElemPropertyFlow_detail::MarkerPoint;
using CadElemPropertyFlow_detail::Place;

void CCadElemProperty::InitHatchChoose() {
  InitChoose(modeHatchChoose);
  m_loop.SetHide(1, -1);
  m_nLoopIndex = -1;
  CRoWorkDtb* work = GetWorkDtb();
  work->Close();
  work->Open(m_edit.GetFig());
  work->Write(m_edit.GetDtbNo(), int(m_edit.GetElemNo()), 1);
  CRoHatching hatching(&m_edit);
  if (!hatching.IsAttached()) return;
  // A fill has no reference point: its marker stands at the origin.
  DPoint reference{0, 0};
  hatching.GetBasePoint(&reference);
  SchPoint p = MarkerPoint(m_edit);
  AddPointMarker(&Place(p, kHatchKindTip, reference, kHatchPlaceReference));
  AddHatchingLoopMarkers(hatching, -1, &p);
}

int CCadElemProperty::OnHatchChoose(int nDtb, DWORD dwRecord) {
  CRoFig* fig = m_edit.GetFig();
  CRoDtbRecord picked;
  if (fig == nullptr || fig->GetDtbCtrl()->Read(nDtb, dwRecord, &picked) < 0) {
    Info("Error Massage: ElemNo指定が間違っています\n");
    return 0;
  }
  // A side of a loop marker stands for its node.
  DWORD size = 0;
  if (!picked.IsNodeType() && picked.GetExAttr(kMarkerName, &size) == nullptr && picked.GetDtbRecordPtr() != nullptr &&
      picked.GetDtbRecordPtr()->father != 0) {
    dwRecord = picked.GetDtbRecordPtr()->father;
    if (fig->GetDtbCtrl()->Read(nDtb, dwRecord, &picked) < 0) return 0;
  }
  int place = 0;
  DPoint at{0, 0};
  if (!ReadMarker(nDtb, dwRecord, &place, &at)) return 0;
  CRoHatching hatching(&m_edit);
  if (!hatching.IsAttached()) return 0;
  CRoWorkDtb* work = GetWorkDtb();
  if (!picked.IsNodeType()) {
    work->Close();
    work->Open(m_edit.GetFig());
    ClearMarkers();
    RedrawViews(fig);
    m_base = at;
    InitOperation(modeHatchReference);
    return 0;
  }
  if (place < 0 || place >= hatching.GetLoopCount()) return 0;
  work->Close();
  work->Open(m_edit.GetFig());
  m_nLoopIndex = place;
  ClearMarkers();
  RedrawViews(fig);
  m_marker.SetCondition(m_marker.GetCondition() & ~1u);
  m_marker.Open(m_edit.GetFig());
  SchPoint p = MarkerPoint(m_edit);
  AddHatchingLoopMarkers(hatching, place, &p);
  InitOperation(modeHatchLoop);
  return 0;
}

void CCadElemProperty::InitHatchPoint() {
  m_loop.SetHide(1, -1);
  m_copy.Close();
  GetNavi()->GetSchPtr()->SetDtbNo(-1);
  SetOperation(opPoint | opBack | opRestart, 0, 0);
  SetStatusString("基準点の変更位置を指定して下さい。");
}

void CCadElemProperty::InitHatchLoop() {
  m_loop.SetHide(1, -1);
  GetNavi()->GetSchPtr()->SetDtbNo(-1);
  CadsvYesNoParam param;
  param.lpszQuestion = "ハッチング枠のスタイルを変更して下さい。";
  {
    brask::ScopedToken token(&param, kTokenKindYesNoParam);
    LaunchServer(idYesNo, "CCadsvYesNo", token.get());
  }
  _HatchInfo info;
  if (!CRoHatching::GetInfo(&m_edit, 1, &info) || info.Loops == nullptr || m_nLoopIndex < 0 ||
      m_nLoopIndex >= info.LoopCount())
    return;
  m_loop.SetHide(0, -1);
  m_loop.SetValue(&info.Loops[m_nLoopIndex]);
  GetProperties()->Modify();
}

void CCadElemProperty::OnHatchCoord(const DPoint& point) {
  if (!TakePanel(&m_edit) && m_edit.GetEtype() == 0) return;
  CRoDtbRecord* current = GetCurrentRecord();
  if (current == nullptr || !CRoHatching(current).IsAttached()) return;
  CRoHatching own(&m_edit);
  if (!own.IsAttached()) return;
  // Only the reference point changes, and from where the edit record and its
  // marker have it: the loops, the rows taken and an earlier move stay.
  DPoint reference{0, 0};
  if (own.GetBasePoint(&reference))
    own.SetBasePoint(DPoint{reference.x + point.x - m_base.x, reference.y + point.y - m_base.y});
  Apply(modeHatchChoose);
}
