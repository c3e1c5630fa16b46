// CRoRubber: the rubber band of an interactive input. While a command waits
// for the next point of an element it draws that element from the points
// already given to the cursor, fixes the cursor point by the command's rules
// (angle steps, fixed lengths, semi-automatic rounding with a graduated
// scale) and keeps the geometry it last showed so that the command can read
// it back. The image is drawn with the exclusive-or raster operation and
// removed by drawing the recorded geometry again.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtbObject.h"
#include "elements/DtElem.h"
#include "geometry/DtPolyLine.h"

class CRoFig;
class CRoElem;
class CRoViewCtrl;
struct DtbRecord;

class CRoRubber : public CRoDtbObject {
  DECLARE_DYNCREATE(CRoRubber)

 public:
  // Display types.
  enum : int {
    TYPE_NONE = 0,
    TYPE_LINE = 1,
    TYPE_RECT = 2,
    TYPE_RECTARC = 3,
    TYPE_ARC = 4,
    TYPE_ARC2P = 5,
    TYPE_ARC3P = 6,
    TYPE_ARCTAN = 7,
    TYPE_ELLIPSE = 8,
    TYPE_ELLIPSE2P = 9,
    TYPE_SPLINE = 10,
    TYPE_MULTILINE = 11,
    TYPE_BALLOON = 12,
    TYPE_POLYLINE = 13,
    TYPE_MULTIARC = 14,
    TYPE_STLINE = 15,
    TYPE_LINEL = 16,
  };
  // Fix flags.
  enum : unsigned long {
    FIX_ANGLE = 0x1,
    FIX_LENGTH = 0x2,
    FIX_CURANGLE = 0x10,
    FIX_CURLENGTH = 0x20,
    FIX_GRADUATE = 0x100,
  };
  static constexpr int kDispCount = 16;
  static constexpr double kNone = 1.7e308;

  // In memory only: the fields keep their natural alignment.
  struct LineParam {
    int Mode;
    uint32_t Base;
    DPoint start;
    double BaseAngle;
    double Angle;
    double Length;
    double Width;
    double gap;
    DPoint end;
  };
  struct RectParam {
    uint32_t BType;
    DPoint base;
    double Angle;
    double FactX;
    double FactY;
    double dR;
  };
  struct ArcParam {
    uint32_t Base;
    int Mode;
    alignas(8) DtArc arc;
    double Width;
  };
  struct Arc2pParam {
    uint32_t Base;
    DPoint point;
    double dR;
    double As;
    double Ae;
    double Width;
  };
  struct Arc3pParam {
    uint32_t Base;
    DPoint first;
    DPoint second;
    double Length;
    double Width;
  };
  struct ArcTanParam {
    uint32_t Base;
    DPoint start;
    double TanAng;
    double Length;
    double Width;
  };
  struct EllipseParam {
    int Mode;
    alignas(8) DtEllipse ellipse;
  };
  struct Ellipse2pParam {
    int Mode;
    DPoint point;
    alignas(8) DtEllipse ellipse;
  };
  struct SplineParam {
    double step;
    uint32_t attribute;
    int type;
    int moveIndex;
    int order;
    DPoint startTangent;
    DPoint endTangent;
  };
  struct MultiLineParam {
    int hasCenter;
    int bCenterPass;
    DPoint center;
    double radius;
  };
  struct BalloonParam {
    int Mode;
    DPoint start;
    double radius;
    double Angle;
    double Length;
  };
  struct PolylineParam {
    uint32_t attribute;
  };
  struct StLineParam {
    int Mode;
    uint32_t flags;
    StLine line;
    double Angle;
  };
  struct LineLParam {
    uint32_t flags;
    DPoint start;
    double firstAngle;
    double firstLength;
    double secondAngle;
    double secondLength;
  };
  union KindParam {
    LineParam line;
    RectParam rect;
    ArcParam arc;
    Arc2pParam arc2p;
    Arc3pParam arc3p;
    ArcTanParam arcTan;
    EllipseParam ellipse;
    Ellipse2pParam ellipse2p;
    SplineParam spline;
    MultiLineParam multi;
    BalloonParam balloon;
    PolylineParam poly;
    StLineParam stLine;
    LineLParam lineL;
  };
  // One line or arc of a multiple rubber band.
  struct MultiLine {
    int Mode;
    DPoint start;
    double angle;
    double Length;
    int displayed;
    DtLine line;
  };
  struct MultiArc {
    int mode;
    alignas(8) DtArc arc;
    int displayed;
    alignas(8) DtArc shown;
  };
  union MultiData {
    MultiLine line;
    MultiArc arc;
  };

  CRoRubber();
  ~CRoRubber() override;
  CRoRubber(const CRoRubber&) = delete;
  CRoRubber& operator=(const CRoRubber&) = delete;

  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pFig) override;
  virtual void Reset(int bErase);

  // ---- Set-up, one operation per kind ----
  void SetLine(CRoFig* pFig, const DPoint* Point, int Mode, double Angle, double Length, double Width, int Base);
  void SetLine(CRoFig* pFig, const DPoint* Point, int Mode, double Angle, double Length, double Width, double gap,
               int Base);
  void SetLineEx(CRoFig* pFig, const DPoint* Point, int Mode, double BaseAngle, double Angle, double Length,
                 double Width, int Base);
  void SetLineEx(CRoFig* pFig, const DPoint* Point, int Mode, double BaseAngle, double Angle, double Length,
                 double Width, double gap, int Base);
  void SetLineEx(CRoFig* pFig, const DtLine* Line, int Mode, double BaseAngle, double Angle, double Length,
                 double Width, double gap, int Base);
  void SetStLine(CRoFig* pFig, const StLine* Line, int bInfinity, int bCross, int Mode, double Angle);
  void SetLineL(CRoFig* pFig, const DPoint* Point, double firstAngle, double secondAngle, double firstLength,
                double secondLength, int hideFirst);
  void SetRect(CRoFig* pFig, const DPoint* pPoint, double Angle, double FactX, double FactY, int BType);
  void SetRectArc(CRoFig* pFig, const DPoint* pPoint, double Angle, double FactX, double FactY, double dR, int BType);
  void SetArc(CRoFig* pFig, const DtArc* pArc, int Mode, double Width, int Base);
  void SetArc2p(CRoFig* pFig, const DPoint* pPoint, double dR, double As, double Ae, double Width, int Base);
  void SetArc3p(CRoFig* pFig, const DPoint* pPoint1, const DPoint* pPoint2, double Length, double Width, int Base);
  void SetArcTan(CRoFig* pFig, const DPoint* pStart, double TanAng, double Length, double Width, int Base);
  void SetEllipse(CRoFig* pFig, const DtEllipse* pEllipse, int Mode);
  void SetEllipse2p(CRoFig* pFig, const DtEllipse* pEllipse, const DPoint* pPoint, int Mode);
  void SetBalloon(CRoFig* pFig, const DPoint* Point, double radius, int Mode, double Angle, double Length);
  void SetSpline(CRoFig* pFig, const DPoint* first, const DPoint* second, unsigned long attribute, double step);
  void SetPolyline(CRoFig* pFig, const DPoint* first, unsigned long attribute);
  void SetMultiLine(CRoFig* pFig, const DPoint* pCenter, int bCenterPass);
  void SetMultiArc(CRoFig* pFig);

  // ---- Additions to a set-up ----
  void AddSplinePass(const DPoint* p, unsigned long* attribute, double* step);
  void AddPolylinePoint(const DPoint* p, unsigned long* attribute);
  int AddLine(const DPoint* Point, int Mode, double Angle, double Length);
  int AddArc(const DtArc* arc, int mode);

  // ---- Spline and NURBS settings ----
  unsigned long SetSplineAttr(unsigned long attribute);
  void SetSplineType(int type);
  int SetSplineMoveIndex(int index);
  int SetNurbsOrder(int order);
  int SetNurbsWeightArray(int n, double* const w);
  int SetNurbsKnotsArray(int n, double* const k);
  int SetWeightAndKnot(int unused, int i, double weight, double knot);
  int SetTangent(DPoint* start, DPoint* end);
  int GetTangent(DPoint* start, DPoint* end);

  // ---- Accessors ----
  int GetViewNo() const { return m_nViewNo; }
  int GetLayNo() const { return m_nLayNo; }
  int GetDispType() { return m_nDispType; }
  void SetAttr(LinAttr& attr) { m_attr = attr; }
  void GetAttr(LinAttr* attr) {
    if (attr) *attr = m_attr;
  }
  double GetSchDist() const { return m_dSchDist; }
  void SetSchDist(double d) { m_dSchDist = d; }
  int IsSemiAutoAngle() const;
  unsigned long GetFixInfo(double* angle) const;
  unsigned long GetCurInfo(double* length, double* angle) const;
  CDPointArray* GetPassArray() { return &m_aPass; }
  const DPoint* GetPass() { return m_aPass.GetSize() > 0 ? &m_aPass[0] : nullptr; }
  CDPointArray* GetPointArray() { return m_nDispType == TYPE_POLYLINE ? &m_aPass : nullptr; }
  int GetMultiLineCount() { return int(m_aMulti.size()); }
  int DispEnable(int on);
  const KindParam& GetKindParam() const { return m_param; }
  // The per-kind measures of the last fix and display (kNone = not set).
  double GetCurValue(int i) const { return i >= 0 && i < 4 ? m_dCurValue[i] : 0; }
  // The side the moving end of an arc or ellipse last crossed to: >0 clockwise.
  int GetArcSide() const { return m_nArcSide; }

  // ---- Display ----
  int Disp(CRoFig* pFig, int viewNo, int dtbNo, int layNo, DPoint* point);
  int Disp(CRoFig* pFig, int viewNo, int layNo, DPoint* point);
  int Disp(int bErase);
  int Erase() { return Disp(1); }
  int GetDispDataCount() const;
  int GetDispData(DtLine* line);
  int GetDispData(int i, DtLine* line);
  int GetDispData(DPoint* corners);
  int GetDispData(DtArc* arc);
  int GetDispData(int i, DtArc* arc);
  int GetDispData(DtEllipse* ellipse);
  int GetDispData(int i, DtElement* elem);
  int GetDispData(int i, CRoElem* elem);
  CDtPolyLine* GetDispDataSpline() { return m_nDispType == TYPE_SPLINE ? &m_poly : nullptr; }
  CDtPolyLine* GetDispDataPolyline() { return m_nDispType == TYPE_POLYLINE ? &m_poly : nullptr; }
  void SetDispDataTip(unsigned long base, double width, const StLine* start, const StLine* end);
  void SetDispDataTip(unsigned long base, const DtLine* first, const DtLine* second);
  int SetDispDataArc(int mode, DtArc* arc, const DPoint& point);
  // The colour word of the last display step.
  uint32_t GetColorCode() const { return m_uColor; }
  const DtElement& GetDispEntry(int i) const { return m_aDisp[i]; }

  // ---- Point fixing ----
  int Fix(DPoint* point);
  static int FixLinePointEx(DPoint* point, int mode, const DPoint* start, double baseAngle, double angle, double length,
                            double searchDistance, unsigned long* fixInfo, double* fixValue);
  static int FixLinePoint(DPoint* point, int mode, const DPoint* start, double baseAngle, double angle, double length,
                          double searchDistance);
  static void FixRectPoint(DPoint* point, int BType, const DPoint* base, double angle, double FactX, double FactY);
  double FixDistance(double* length);
  unsigned long FixLinePointLength(DPoint* point, const DPoint* fixed, const DPoint* start);

  // ---- Graduated scale ----
  void DispLineGraduate(CRoFig* pFig, int viewNo, int layNo, int colour, const DtLine* line, double step,
                        double markLength, int side, int baseLine, int extend);

 protected:
  // The graduated scales of the last display step.
  struct Graduate {
    DtLine line;
    double step;
    double markLength;
    int side;
    int baseLine;
    int extend;
  };
  // What the last display step drew, in order, so that the image is drawn
  // again with exactly the same colours, styles and geometry.
  // OP_GATE draws an arc entry as a record of the rubber band's layer through
  // the view controller's record gate (its layer and mask tests).
  enum : int { OP_ENTRY, OP_LIST, OP_MULTILINE, OP_MULTIARC, OP_CIRCLE, OP_GRADUATE, OP_CAPS, OP_GATE };
  struct DrawOp {
    int what;
    int index;  // entry, list count, multiple entry or graduation
    int colour;
    int style;
  };
  double GetWidth();
  int GetBase();
  // Binds the drawing and its active store; line kinds only erase.
  void BeginSetup(CRoFig* pFig, int lineKind);
  void ClearDisp();
  DPoint LayerScale() const;
  CRoViewCtrl* ViewCtrl() const;
  void SetModal() const;
  // Colour code without the bold bit.
  int PlainColor() const { return int(m_uColor & ~0x40000u); }
  void PutLine(int i, const DtLine& l);
  void PutArc(int i, const DtArc& a);
  // Draws one line, arc, ellipse or polyline entry as an element record.
  void DrawEntry(const DtElement& e, int colour);
  void DrawList(int colour);
  void DrawMultiCircle();

  // Display steps per kind.
  int FixRectExtents(DPoint* point, double* width, double* height);
  void DispLine(const DPoint& p, int fixResult);
  void DispLineDraw(int caps);
  void DispRect(const DPoint& p);
  void DispMultiLine(const DPoint& p);
  void DispBalloon(const DPoint& p, int fixResult);
  void DispPolyline(const DPoint& p);
  void DispStLine(const DPoint& p, int fixResult);
  void DispLineL(const DPoint& p);
  int DispArcKinds(const DPoint& p);
  int DispEllipse(const DPoint& p);
  int DispEllipse2p(const DPoint& p);
  void DispSpline(const DPoint& p);
  void DispNurbs(double step);
  void DispMultiArc(const DPoint& p);
  void DispArcDual(int viewNo, int layNo, DtbRecord* record);
  void Record(int what, int index, int colour, int style);
  void Replay(const DrawOp& op);
  void AddGraduate(const DtLine& line, double step, int side, int baseLine, int extend);
  static double f0(int pos);
  int EllipseAngle(int mode, DtEllipse* e, const DPoint& p);

  std::vector<Graduate> m_aGraduate;
  std::vector<DrawOp> m_aOps;
  int m_nViewNo = -1;
  int m_nLayNo = -1;
  int m_nDispType = 0;
  KindParam m_param{};
  LinAttr m_attr{};
  double m_dSchDist = 0;
  uint32_t m_uColor = 0;
  int m_nLastDispType = -1;
  int m_nDispCount = 0;
  DtElement m_aDisp[kDispCount]{};
  CDPointArray m_aPass;
  CDtPolyLine m_poly;
  std::vector<double> m_aWeight;
  std::vector<double> m_aKnot;
  std::vector<MultiData> m_aMulti;
  DPoint m_prevPoint{0, 0};
  int m_nArcSide = 0;
  int m_nNurbsSegments = 0;  // segments asked of the last NURBS polyline
  int m_bDispEnable = 1;
  unsigned long m_uFixInfo = 0;
  double m_dFixAngle = 0;
  double m_dFixLength = 0;
  double m_dCurAngle = 0;
  double m_dCurLength = 0;
  double m_dCurValue[4] = {kNone, 0, 0, 0};
};
