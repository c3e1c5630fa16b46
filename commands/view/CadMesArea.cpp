#include "view/CadMesArea.h"

#include "base/roCalBase.h"
#include "command/RoNavi.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "view/CadMesStrings.h"
#include "view/RoElemArrayPattern.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadMesArea, CCadMesLoopCommand)

using namespace mes_text;

namespace CadMesArea_detail {

// A closed loop of the search.
struct FixedLoop {
  CRoDtbRecord node;
  double area = 0.0;
  double length = 0.0;
  DPoint onBoundary{0, 0};
  bool hasPoint = false;
  int depth = 0;
};

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// Drops the pieces of a closed chain that leave its boundary and end
// nowhere (the next piece starts where they started): a line running on
// from a corner is no part of the region's outline.
void DropDeadEnds(CRoElemArray* pChain) {
  for (bool dropped = true; dropped && pChain->GetCount() > 2;) {
    dropped = false;
    const int n = pChain->GetCount();
    for (int i = 0; i < n && !dropped; ++i) {
      CRoElem piece, next;
      DPoint ps{}, pe{}, ns{}, ne{};
      if (!pChain->GetElem(i, &piece) || !pChain->GetElem((i + 1) % n, &next) || !piece.GetTipPoint(&ps, &pe) ||
          !next.GetTipPoint(&ns, &ne) || SamePoint(pe, ns) || !SamePoint(ps, ns))
        continue;
      pChain->Remove(i, 1);
      dropped = true;
    }
  }
}

}  // namespace CadMesArea_detail

using namespace CadMesArea_detail;

CCadMesArea::CCadMesArea() : CCadMesLoopCommand(SharedRows{rowUnit, rowOperator, rowTotal, rowCopy}) {}

CCadMesArea::Region CCadMesArea::MeasureLoops(CRoSchLoop& loop, CRoElemLoopArray* pChains) {
  std::vector<FixedLoop> loops;
  CRoDtbRecord node;
  while (loop.GetNodeFixedLoop(-1, &node)) {
    FixedLoop l;
    unsigned long flags = 0;
    if (!CRoSchLoop::GetNodeInfoEx(&node, nullptr, &flags, nullptr, nullptr, nullptr) ||
        (flags & CRoSchLoop::kNodeClosed) == 0)
      continue;
    l.node = node;
    auto* chain = new CRoElemArray;
    pChains->Add(chain);
    ChainOfNode(node, chain, &l.onBoundary);
    DropDeadEnds(chain);
    l.hasPoint = chain->GetCount() > 0;
    // Measured on the elements themselves: arcs count exactly.
    chain->SetClose(1);
    chain->Analize(&l.length, &l.area, nullptr, nullptr, nullptr);
    loops.push_back(l);
  }
  // A loop inside an odd number of others bounds an island.
  Region region;
  for (FixedLoop& l : loops) {
    for (const FixedLoop& other : loops)
      if (&other != &l && other.area > l.area && l.hasPoint && CRoSchLoop::CheckLoopInSide(other.node, &l.onBoundary))
        ++l.depth;
  }
  double outline = -1;
  for (size_t i = 0; i < loops.size(); ++i) {
    const FixedLoop& l = loops[i];
    const bool island = l.depth % 2 == 1;
    region.area += island ? -l.area : l.area;
    region.perimeter += l.length;
    region.islands += island ? 1 : 0;
    if (l.depth == 0 && l.area > outline) {
      outline = l.area;
      region.outline = static_cast<int>(i);
    }
  }
  region.loops = static_cast<int>(loops.size());
  return region;
}

int CCadMesArea::OnRun() {
  PrepareLoopSearch();
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    const UINT shown = PCS_READONLY | PCS_ADDCHK;
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsArea), nullptr));
    props->SetItemCheck(rowArea, 1, 3);
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsPerimeter), nullptr));
    AddUnitRow();
    props->Add(new CRoPropertyItemEx(PIT_STRING, shown, TextId(idsShape), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsTotalGroup), nullptr));
    AddOperatorRow();
    props->Add(new CRoPropertyItemEx(PIT_DOUBLE, shown, TextId(idsAreaTotal), nullptr));
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, TextId(idsOptions), nullptr));
    auto* recog = new CRoPropertyItemList(1, 0, TextId(idsRecognition), nullptr);
    recog->AddListItem(Text(idsRegion), 0);
    recog->AddListItem(Text(idsChain), 0);
    props->Add(recog);
    AddCopyRow(idsAreaCopyComment);
  }
  BeginRows({rowArea, rowPerimeter, rowShape});
  m_chains.RemoveAll();
  InitOperation(0);
  return 1;
}

int CCadMesArea::InitOperation(int nIndex) {
  TermOperation();
  SetOpIndex(nIndex < 0 ? GetOpIndex() : 0);
  m_chains.RemoveAll();
  int recognition = 0;
  GetProperties()->GetValue(rowRecognition, &recognition);
  const bool region = recognition != 1;
  // The area mode follows the recognition row; manual and continue the user settings.
  m_loopParam.OpMode = roGetUserProperty()->InitLoopMode(0) | (region ? 1u : 0u);
  LaunchLoopSearch(idSchLoop, region ? kAreaCondition : kChainCondition);
  return GetOpIndex();
}

CString CCadMesArea::AreaUnitName() {
  const CString unit = UnitName();
  return unit.IsEmpty() ? unit : Text(idsSquare) + unit;
}

void CCadMesArea::RegionFixed() {
  EraseHighlight();
  m_chains.RemoveAll();
  const Region found = MeasureLoops(m_schLoop, &m_chains);
  if (found.loops == 0) {
    Refuse(idsNoRegion);
    InitOperation(0);
    return;
  }
  HighlightChains();

  m_region = found;
  m_region.area = ToDisplay(found.area, 2);
  m_region.perimeter = ToDisplay(found.perimeter);
  CRoProperties* props = GetProperties();
  props->SetValue(rowArea, m_region.area, 1);
  props->SetValue(rowPerimeter, m_region.perimeter, 1);
  CopyValue(m_region.area);

  const CString unit = UnitName();
  const CString areaUnit = AreaUnitName();
  CString line;
  if (props->GetItemCheck(rowArea))
    line.AppendFormat(Text(idsAreaLine), Num(m_region.area).GetString(), areaUnit.GetString());
  if (props->GetItemCheck(rowPerimeter))
    line.AppendFormat(Text(idsPerimeterLine), Num(m_region.perimeter).GetString(), unit.GetString());
  AddToTotal(m_region.area);
  if (props->GetItemCheck(rowTotal)) line += Text(idsAreaTotalLine) + Num(m_dTotal) + " " + areaUnit;

  CString shape;
  if (found.outline >= 0) shape = CRoElemArrayPattern::GetShapeString(*m_chains.GetDt(found.outline), ToDisplay(1.0));
  if (shape.IsEmpty())
    props->DeleteValue(rowShape, 1);
  else
    props->SetValue(rowShape, shape.GetString(), 1);
  if (props->GetItemCheck(rowShape)) line.AppendFormat(Text(idsShapeLine), shape.GetString());
  OutputResult(line);
  props->Modify();
  InitOperation(-1);
}

int CCadMesArea::OnServerEvent(ServerEvent event, long lValue) {
  if (GetServerID() != idSchLoop) return CCadMesCommand::OnServerEvent(event, lValue);
  switch (event) {
    case eventOperationFixed:
      GetNavi()->Reset();
      RegionFixed();
      return 1;
    case eventOperationBack:
    case eventOperationRestart: return ServerStartsOver();
    default: return CCadMesCommand::OnServerEvent(event, lValue);
  }
}
