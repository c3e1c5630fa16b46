// CCadMesArea: measures the area and the perimeter of a region with the loop
// search server. With "領域" a click inside a region finds its boundary and
// the outlines of the islands inside it; with "連続" the user traces a closed
// chain of elements. Islands are taken away from the area; the perimeter is
// the length of every boundary. Each result is shown in the display unit
// chosen in the property pane (squared for the area), classified by the shape
// of its outline, added to or taken from a running total and written to the
// information output; then the next measurement starts.
#pragma once

#include "view/CadMesCommand.h"

class CCadMesArea : public CCadMesLoopCommand {
  DECLARE_DYNCREATE(CCadMesArea)

 public:
  enum {
    rowArea = 0,
    rowPerimeter = 1,
    rowUnit = 2,
    rowShape = 3,
    rowTotalGroup = 4,
    rowOperator = 5,
    rowTotal = 6,
    rowOptions = 7,
    rowRecognition = 8,
    rowCopy = 9,
  };
  enum { idSchLoop = 100 };
  // The loop search conditions of a click inside a region and of a traced chain.
  static constexpr DWORD kAreaCondition = 0x13E;
  static constexpr DWORD kChainCondition = 0x1133;

  // The closed loops of a search: the area inside the outlines less the
  // islands, the length of every boundary, and the outermost loop's chain.
  struct Region {
    double area = 0.0;
    double perimeter = 0.0;
    int loops = 0;
    int islands = 0;
    int outline = -1;  // the index of the outermost loop among the chains
  };
  // Reads the fixed loops of the search into chains (one per loop, in order).
  static Region MeasureLoops(CRoSchLoop& loop, CRoElemLoopArray* pChains);

  CCadMesArea();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnServerEvent(ServerEvent event, long lValue) override;

  // The last result in the display unit.
  const Region& GetRegion() const { return m_region; }

 private:
  void RegionFixed();
  // The area unit's name: "平方" and the unit's name when the unit row is checked.
  CString AreaUnitName();

  Region m_region;
};
