// CCadMesAngle: measures the angle between two directions and its
// supplement, in degrees. With "2方向" each direction comes from the angle
// server: a line picked at the end the angle opens from, or two points; with
// "3点" the user gives the vertex and one point on each leg. Each result is
// shown in the property pane and written to the information output; then the
// next measurement starts.
#pragma once

#include "command/RoCadsvMes.h"
#include "view/CadMesCommand.h"
#include "win/winhandle.h"

class CCadMesAngle : public CCadMesCommand {
  DECLARE_DYNCREATE(CCadMesAngle)

 public:
  enum {
    rowAngle = 0,
    rowSupplement = 1,
    rowOptions = 2,
    rowRecognition = 3,
    rowCopy = 4,
  };
  // The servers of the first and the second direction ("2方向": operations
  // 0 and 1); "3点" takes the vertex and the two points in operations 0-2.
  enum { idFirst = 100, idSecond = 101 };

  CCadMesAngle();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;

  // The angle between two directions (degrees), 0 up to 180.
  static double Between(double dFirst, double dSecond);

 private:
  int StartServer(int nIndex);
  int StartPoints(int nIndex);
  void TakePoint(bool bElement);
  void Report(double dFirst, double dSecond);
  int ThreePoints() const;
  int ActiveLayer() const;

  double m_dValue = 0.0;
  double m_dFirst = 0.0;
  // The vertex and the points on the legs.
  DPoint m_points[3] = {{0, 0}, {0, 0}, {0, 0}};
  CadsvMesParam m_param;
  brask::ScopedToken m_token{&m_param, kTokenKindMesParam};
};
