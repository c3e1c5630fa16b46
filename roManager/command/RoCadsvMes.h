// The measurement servers: the angle of a line, a polyline's line piece, an
// arc or two points (CCadsvMesAngle), the shortest connection between two elements or points
// (CCadsvMesDistLine) and its length (CCadsvMesDist), the length of an
// element or of two points (CCadsvMesLength), and the radius or diameter of
// an arc, ellipse or line (CCadsvMesRad, CCadsvMesDia). Each writes its value
// where the launcher's parameter block points, ends and sends the launcher
// eventOperationFixed; they format no text.
#pragma once

#include "command/RoCadCommandServer.h"
#include "database/RoDtbRecordObj.h"
#include "geometry/DtLine.h"

// The launcher's parameter block. The launch argument is a token of kind
// kTokenKindMesParam naming it (brask::RegisterToken); another token is refused.
struct CadsvMesParam {
  void* Result = nullptr;           // double*, or DtLine* for CCadsvMesDistLine; required
  int ScaleMode = 0;                // 0 drawing units, 1 and 2 real size (per server)
  DWORD OpFlags = 0;                // added to the first state's operation flags
  CRoDtbRecord* Record1 = nullptr;  // see the servers
  CRoDtbRecord* Record2 = nullptr;
  int Reserved[5] = {0, 0, 0, 0, 0};
};
constexpr const char* kTokenKindMesParam = "CadsvMesParam";

// Shared by the measurement servers.
class CCadsvMesBase : public CCadCommandServer {
  DECLARE_DYNAMIC(CCadsvMesBase)

 public:
  int Initialize(long lArg) override;
  int Sleep(DWORD dwLevel) override;
  int Terminate() override;
  const CadsvMesParam& GetParam() const { return m_param; }

 protected:
  // Puts the launcher to sleep and sets the element filter; 0 without a launcher.
  int StartRun(DWORD dwEtypes, int bNoChar);
  // Ends the server, then tells the launcher.
  int ExitAndSend(ServerEvent event);
  void Prompt(UINT nID);
  // The scale of a layer by mode: layer scale, times the figure scale when bFigure.
  DPoint LayerScale(int nLayer, int bFigure) const;
  // The element under the last click, read into pRec; 0 when there is none.
  int ReadClicked(CRoDtbRecord* pRec);
  // The pick point in sheet-layer coordinates of nLayer.
  DPoint PickPoint(int nLayer) const;
  int CommandLayer() const;
  void WriteDouble(double value) {
    if (m_param.Result != nullptr) *static_cast<double*>(m_param.Result) = value;
  }
  CadsvMesParam m_param;
};

class CCadsvMesAngle : public CCadsvMesBase {
  DECLARE_DYNCREATE(CCadsvMesAngle)

 public:
  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnCadEventOperationFixed() override;
  int OnCadEventOperationCancel() override;
  int OnCadEventMouseMove(int nView, DPoint point) override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int OnCadEventInputElement();
  virtual int OnCadEventInputCoordStartPoint();
  virtual int OnCadEventInputCoordEndPoint();
  virtual int OnCadEventOperationBackInputCoord2();

  // The angle of a record picked at pick (kind 1 arc start, 2 arc end, 3 arc
  // sweep, 4 line); 0 when the record gives none.
  int ElementAngle(const CRoDtbRecord& rec, const DPoint& pick, int nView, double* pAngle, int* pKind);

 private:
  CDtLine m_line;
};

class CCadsvMesDistLine : public CCadsvMesBase {
  DECLARE_DYNCREATE(CCadsvMesDistLine)

 public:
  int Initialize(long lArg) override;
  int OnRun() override;
  int Reset() override;
  int Terminate() override;
  int Resume(DWORD dwLevel) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnCadEventMouseMove(int nView, DPoint point) override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int InitOperationElem1();
  virtual int InitOperationElem2();
  virtual int OnCadEventOperationBackElem1();
  virtual int OnCadEventOperationBackElem2();
  virtual int OnCadEventOperationFixedElem2();
  virtual int OnCadEventInputCoordElem1();
  virtual int OnCadEventInputCoordElem2();
  virtual int OnCadEventInputElementElem1();
  virtual int OnCadEventInputElementElem2();
  virtual int SetResultLine(const DtLine& line);

  // The connection from element 1 to pTo; with a pick point, parallel lines and
  // concentric arcs connect through its foot. Below 0 when there is none.
  double Measure(const CRoDtbRecord& to, const DPoint* pPick, DtLine* pLine) const;

 protected:
  int TakeElem1FromLauncher();
  // Whether the clicked element is one the work store holds already.
  bool InWorkStore(const CRoDtbRecord& rec);
  CRoDtbRecord m_elem1;
  CRoDtbRecord m_elem2;
};

class CCadsvMesDist : public CCadsvMesDistLine {
  DECLARE_DYNCREATE(CCadsvMesDist)

 public:
  int Initialize(long lArg) override;
  int InitOperationElem2() override;
  int OnCadEventOperationFixedElem2() override;
  int OnCadEventInputElementElem2() override;
  int SetResultLine(const DtLine& line) override;
};

class CCadsvMesLength : public CCadsvMesBase {
  DECLARE_DYNCREATE(CCadsvMesLength)

 public:
  int OnRun() override;
  int Terminate() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCadEventMouseMove(int nView, DPoint point) override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int OnCadEventOperationBackElem1();
  virtual int OnCadEventOperationBackInputCoord2();
  virtual int OnCadEventInputElement();
  virtual int OnCadEventInputCoordStartPoint();
  virtual int OnCadEventInputCoordEndPoint();

 private:
  CDtLine m_line;
};

class CCadsvMesRad : public CCadsvMesBase {
  DECLARE_DYNCREATE(CCadsvMesRad)

 public:
  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnCadEventOperationBack() override;
  int OnCadEventMouseMove(int nView, DPoint point) override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int OnCadEventInputCoordStartPoint();
  virtual int OnCadEventInputCoordEndPoint();
  virtual int OnCadEventInputElement();

  // The radius (or diameter) line of a record picked at pick, scaled by mode;
  // 0 when the record gives none or the line has no length.
  int RadiusLine(const CRoDtbRecord& rec, const DPoint& pick, DtLine* pLine) const;
  int IsDiameter() const { return m_bDiameter; }
  // The first two readable records of the input store when both are points: 1, else 0.
  int FirstTwoInputPoints(DPoint* pEnds);

 protected:
  int m_bDiameter = 0;
};

class CCadsvMesDia : public CCadsvMesRad {
  DECLARE_DYNCREATE(CCadsvMesDia)

 public:
  CCadsvMesDia() { m_bDiameter = 1; }
};
