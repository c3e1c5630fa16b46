// CCadMesDist: measures the distance between two points, a point and an
// element or two elements with the connection server, which snaps to the
// drawing and finds the shortest connection. The distance, its x and y parts
// and the direction of the connection are shown in the display unit chosen in
// the property pane, added to or taken from a running total and written to
// the information output; then the next measurement starts.
#pragma once

#include "command/RoCadsvMes.h"
#include "geometry/DtLine.h"
#include "view/CadMesCommand.h"
#include "win/winhandle.h"

class CCadMesDist : public CCadMesCommand {
  DECLARE_DYNCREATE(CCadMesDist)

 public:
  enum {
    rowDistance = 0,
    rowDx = 1,
    rowDy = 2,
    rowAngle = 3,
    rowUnit = 4,
    rowTotalGroup = 5,
    rowOperator = 6,
    rowTotal = 7,
    rowOptions = 8,
    rowCopy = 9,
  };
  enum { idDistLine = 100 };

  CCadMesDist();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnServerEvent(ServerEvent event, long lValue) override;

  // The last connection, in drawing units.
  const DtLine& GetLine() const { return m_line; }
  // The direction of a connection in degrees, 0 up to 360.
  static double DirectionOf(const DtLine& line);

 private:
  void Report();

  DtLine m_line{};
  CadsvMesParam m_param;
  brask::ScopedToken m_token{&m_param, kTokenKindMesParam};
};
