#include "view/CadMesDist.h"

#include <cmath>

#include "command/RoNavi.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "view/CadMesStrings.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadMesDist, CCadMesCommand)

using namespace mes_text;

CCadMesDist::CCadMesDist() : CCadMesCommand(SharedRows{rowUnit, rowOperator, rowTotal, rowCopy}) {}

double CCadMesDist::DirectionOf(const DtLine& line) {
  const double angle = std::atan2(line.end.y - line.start.y, line.end.x - line.start.x) * 180 / kPi;
  return angle < 0 ? angle + 360 : angle;
}

int CCadMesDist::OnRun() {
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    const UINT shown = PCS_READONLY | PCS_ADDCHK;
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsDistance), nullptr));
    props->SetItemCheck(rowDistance, 1, 3);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsDx), nullptr));
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsDy), nullptr));
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsAngle), nullptr));
    AddUnitRow();
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsTotalGroup), nullptr));
    AddOperatorRow();
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsDistanceTotal), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsOptions), nullptr));
    AddCopyRow(idsDistanceCopyComment);
  }
  BeginRows({rowDistance, rowDx, rowDy, rowAngle});
  InitOperation(0);
  return 1;
}

int CCadMesDist::InitOperation(int nIndex) {
  TermOperation();
  SetOpIndex(nIndex < 0 ? GetOpIndex() : 0);
  // No element records: one given to the server would be taken as its first
  // input, and the server writes its first element back into it.
  m_param = CadsvMesParam{};
  m_param.Result = &m_line;
  LaunchServer(idDistLine, "CCadsvMesDistLine", m_token.get());
  return GetOpIndex();
}

void CCadMesDist::Report() {
  CRoProperties* props = GetProperties();
  const double dx = ToDisplay(m_line.end.x - m_line.start.x);
  const double dy = ToDisplay(m_line.end.y - m_line.start.y);
  const double distance = std::hypot(dx, dy);
  const double angle = DirectionOf(m_line);
  props->SetValue(rowDistance, distance, 1);
  props->SetValue(rowDx, dx, 1);
  props->SetValue(rowDy, dy, 1);
  props->SetValue(rowAngle, angle, 1);
  CopyValue(distance);

  const CString unit = UnitName();
  CString line, part;
  const struct {
    int row;
    UINT format;
    double value;
  } parts[] = {{rowDistance, idsDistanceLine, distance}, {rowDx, idsDxLine, dx}, {rowDy, idsDyLine, dy}};
  for (const auto& p : parts) {
    if (!props->GetItemCheck(p.row)) continue;
    part.Format(Text(p.format), Num(p.value).GetString(), unit.GetString());
    line += part;
  }
  if (props->GetItemCheck(rowAngle)) line.AppendFormat(Text(idsAngleLine), Num(angle).GetString());
  AddToTotal(distance);
  if (props->GetItemCheck(rowTotal)) line += Text(idsDistanceTotalLine) + Num(m_dTotal) + " " + unit;
  OutputResult(line);
  props->Modify();
  InitOperation(-1);
}

int CCadMesDist::OnServerEvent(ServerEvent event, long lValue) {
  if (GetServerID() != idDistLine) return CCadMesCommand::OnServerEvent(event, lValue);
  switch (event) {
    case eventOperationFixed:
      GetNavi()->Reset();
      // Confirmed before the second input: the server goes on waiting for it.
      if (GetCommandServer() != nullptr) {
        Refuse(idsSecondInput);
        return 1;
      }
      Report();
      return 1;
    case eventOperationBack:
    case eventOperationRestart: return ServerStartsOver();
    default: return CCadMesCommand::OnServerEvent(event, lValue);
  }
}
