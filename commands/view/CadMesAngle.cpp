#include "view/CadMesAngle.h"

#include <cmath>

#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoElemMask.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "search/RoSch.h"
#include "property/RoPropertyItemEx.h"
#include "view/CadMesStrings.h"
#include "view/RoRubber.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadMesAngle, CCadMesCommand)

using namespace mes_text;

namespace CadMesAngle_detail {

double DirectionOf(const DPoint& from, const DPoint& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi;
}

}  // namespace CadMesAngle_detail

using namespace CadMesAngle_detail;

CCadMesAngle::CCadMesAngle() : CCadMesCommand(SharedRows{-1, -1, -1, rowCopy}) {}

double CCadMesAngle::Between(double dFirst, double dSecond) {
  double d = std::fmod(std::fabs(dSecond - dFirst), 360.0);
  return d > 180 ? 360 - d : d;
}

int CCadMesAngle::OnRun() {
  CRoNavi* navi = GetNavi();
  CRoElemMask pick = navi->GetElemMask();
  pick.SetBitAllOn(1);
  navi->SetElemMask(pick);
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, TextId(idsAngle), nullptr));
    props->SetItemCheck(rowAngle, 1, 3);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, PCS_READONLY | PCS_ADDCHK, TextId(idsSupplement), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsOptions), nullptr));
    auto* recog = new CRoPropertyItemList(1, 0, TextId(idsRecognition), nullptr);
    recog->AddListItem(Text(idsTwoDirections), 0);
    recog->AddListItem(Text(idsThreePoints), 0);
    props->Add(recog);
    AddCopyRow(idsAngleCopyComment);
  }
  BeginRows({rowAngle, rowSupplement});
  InitOperation(0);
  return 1;
}

int CCadMesAngle::ThreePoints() const {
  int recognition = 0;
  GetProperties()->GetValue(rowRecognition, &recognition);
  return recognition == 1 ? 1 : 0;
}

int CCadMesAngle::ActiveLayer() const {
  CRoFig* fig = GetCadFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : 0;
}

int CCadMesAngle::InitOperation(int nIndex) {
  TermOperation();
  int index = nIndex < 0 ? GetOpIndex() : nIndex;
  const int last = ThreePoints() ? 2 : 1;
  if (index < 0 || index > last) index = 0;
  SetOpIndex(index);
  // A server still running (the next candidate's, after Ctrl+Space) goes
  // first, so that the reset reaches this command's own rubber band.
  if (ThreePoints() && GetCommandServer() != nullptr) RemoveServer();
  GetRubber()->Reset(1);
  return ThreePoints() ? StartPoints(index) : StartServer(index);
}

int CCadMesAngle::StartServer(int nIndex) {
  GetInputDtb()->DeletePointAll();
  m_param = CadsvMesParam{};
  m_param.Result = &m_dValue;
  LaunchServer(nIndex == 0 ? idFirst : idSecond, "CCadsvMesAngle", m_token.get());
  return GetOpIndex();
}

int CCadMesAngle::StartPoints(int nIndex) {
  static const UINT prompts[] = {idsVertex, idsPoint1, idsPoint2};
  SetStatusString(Text(prompts[nIndex]));
  // Elements are offered as in 距離: a hole is highlighted, and the next
  // candidate (Ctrl+Space) steps to its centre.
  if (nIndex == 0) {
    GetInputDtb()->DeletePointAll();
    SetOperation(opPoint | opElement | opRestart, 0, 0);
  } else {
    SetOperation(opPoint | opElement | opBack | opRestart, 0, 0);
    GetRubber()->SetLine(GetCadFig(), &m_points[0], 0, 0, 0, 0, 0);
  }
  return nIndex;
}

void CCadMesAngle::TakePoint(bool bElement) {
  const int index = GetOpIndex();
  const int layer = ActiveLayer();
  // A click on a highlighted element gives the first snap point the
  // navigation found with it (a hole's centre), else the point under the pointer.
  CRoInputCoord::PointType type = CRoInputCoord::POINT_FIXED;
  if (bElement) {
    type = CRoInputCoord::POINT_INPUT;
    CRoSch* sch = GetNavi()->GetSchPtr();
    SchPoint cand{};
    for (int i = 0; sch != nullptr && i < sch->GetSchPointCount(); ++i) {
      if (!sch->GetSchPoint(i, &cand) || cand.nKind == 0 || cand.nKind == SCHPOINT_ELEM) continue;
      GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &cand.pt, cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo,
                                sch->GetSchPointDtbNo(&cand));
      type = CRoInputCoord::POINT_FIXED;
      break;
    }
  }
  const DPoint p = GetInputCoord()->GetPoint(type, layer, -2);
  if (index > 0) {
    CRoFig* fig = GetCadFig();
    const double tol = fig != nullptr ? fig->GetFigInt()->GetErrorDist() : 1e-6;
    if (std::fabs(p.x - m_points[0].x) <= tol && std::fabs(p.y - m_points[0].y) <= tol) {
      Refuse(idsAtVertex);
      return;
    }
  }
  m_points[index] = p;
  GetInputDtb()->Add(&p, layer, 0);
  if (index < 2) {
    InitOperation(index + 1);
    return;
  }
  Report(DirectionOf(m_points[0], m_points[1]), DirectionOf(m_points[0], m_points[2]));
}

void CCadMesAngle::Report(double dFirst, double dSecond) {
  CRoProperties* props = GetProperties();
  const double angle = Between(dFirst, dSecond);
  const double supplement = 180 - angle;
  props->SetValue(rowAngle, angle, 1);
  props->SetValue(rowSupplement, supplement, 1);
  CopyValue(angle);
  CString line;
  if (props->GetItemCheck(rowAngle)) line.AppendFormat(Text(idsAngleLine), Num(angle).GetString());
  if (props->GetItemCheck(rowSupplement)) line.AppendFormat(Text(idsSupplementLine), Num(supplement).GetString());
  OutputResult(line);
  props->Modify();
  InitOperation(0);
}

int CCadMesAngle::OnCadEvent(CadEvent event, long lValue) {
  if ((event == eventInputCoord || event == eventInputElement) && ThreePoints()) {
    TakePoint(event == eventInputElement);
    return 1;
  }
  return CCadMesCommand::OnCadEvent(event, lValue);
}

int CCadMesAngle::OnServerEvent(ServerEvent event, long lValue) {
  const int id = GetServerID();
  if (id != idFirst && id != idSecond) return CCadMesCommand::OnServerEvent(event, lValue);
  switch (event) {
    case eventOperationFixed:
      GetNavi()->Reset();
      // Confirmed before a direction was given: the server goes on.
      if (GetCommandServer() != nullptr) return 1;
      if (id == idFirst) {
        m_dFirst = m_dValue;
        InitOperation(1);
      } else {
        Report(m_dFirst, m_dValue);
      }
      return 1;
    case eventOperationBack:
    case eventOperationRestart: return ServerStartsOver();
    default: return CCadMesCommand::OnServerEvent(event, lValue);
  }
}
