// Arc-line chain: a contour of straight segments and circular arcs held as
// vertices with the signed radius of the element that ends at each vertex
// (positive clockwise, negative counter-clockwise, below the error distance
// straight), plus a closed flag. No element spans more than a half circle.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxtempl.h"
#include "base/roDValue.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtLineArc.h"
#include "base/roGeoRecord.h"

class CDPointArray;
class CDtPolyLine;

// One vertex: the point and the signed radius of the element ending here.
struct ArcLine {
  DPoint point;
  double param;
};
static_assert(sizeof(ArcLine) == 24, "ArcLine is a point and a double");

class CDtArcLine : public CObject {
  DECLARE_DYNCREATE(CDtArcLine)

 public:
  // Element codes of the element readers (combined by OR; 0: no element).
  enum { ELEM_EXIST = 1, ELEM_FIRST = 16, ELEM_LAST = 32 };

  // Turning accumulated along a walk (directions in degrees).
  struct _OffsetAngleInc {
    double angle;  // direction of travel at the end of the last step
    double total;  // turning so far, counter-clockwise positive
  };

  // Element-walk callback: flags (16 first, 32 last), running number, the
  // element, the user value. 0 goes on, > 0 is remembered, < 0 stops.
  typedef int (*LOOPELEMPROC)(int flags, int number, const CDtLineArc& elem, long data);

  CDtArcLine();
  CDtArcLine(const CDtArcLine& src);
  ~CDtArcLine() override;
  CDtArcLine& operator=(const CDtArcLine& src);
  void SetDt(const CDtArcLine& src);

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // Crossing search: the first element from start that meets the given one.
  virtual int FindCrossElem(const DtEllipse* ellipse, int start, DPoint* points, int* count) const;
  virtual int FindCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const;
  virtual int FindCrossElem(const DtLine* line, int start, DPoint* points, int* count) const;

  // ---- minute corner-arc limits of the offset (process-wide)
  static double m_dMiniInsArcLen;
  static double m_dMiniInsArcAngle;
  static void SetMiniInsArcData(double length, double angle);
  static void GetMiniInsArcData(double* length, double* angle);

  // Arc of the element from -> to with the given arc parameter; 0 when straight.
  static int CalArcPPA(const DPoint* from, const DPoint* to, double parameter, DtArc* arc);

  // ---- vertices
  int GetCount() const { return static_cast<int>(m_aData.GetSize()); }
  void SetCount(int n);
  void GetDt(int i, ArcLine* out) const;
  void SetDt(int i, const ArcLine* v);
  void AddDt(const ArcLine* v);
  void AddDt(const CDtArcLine& other);
  void AddDt(const CDtPolyLine& poly);
  void AddDt(const CDtLineArc& elem);
  void InsertDt(int i, const ArcLine* v);
  void DelDt(int i);
  void Remove(int i, int k);
  void GetPoint(int i, DPoint* p, double* parameter = nullptr) const;
  void SetPoint(int i, const DPoint* p, double parameter);
  void AddPoint(const DPoint* p, double parameter);
  void InsertPoint(int i, const DPoint* p, double parameter);
  const ArcLine* GetData() const { return m_aData.GetData(); }

  // ---- elements (results are element codes)
  int GetDt(int i, ArcLine* from, ArcLine* to) const;
  int GetDt(int i, CDtLineArc* elem) const;
  int GetDt(int* i, CDtLineArc* elem) const;
  int GetDtArc(int i, DtArc* arc) const;
  int GetDtArc(int* i, DtArc* arc) const;
  int GetDtLine(int i, DtLine* line) const;

  // ---- closing
  int IsClose() const { return m_nClose != 0 ? 1 : 0; }
  int GetClose() const { return m_nClose; }
  void SetClose(int close, double parameter = 0.0);
  int CheckClose();
  void Normalize();

  int operator==(const CDtArcLine& other) const;
  int operator!=(const CDtArcLine& other) const { return !(*this == other); }
  CDtArcLine& operator+=(const DPoint& d);
  CDtArcLine& operator-=(const DPoint& d);
  CDtArcLine& operator*=(double f);
  CDtArcLine& operator/=(double f);

  // ---- turn index list and element crossings
  int TurnArcPointAdd(const DPoint* p);
  int GetCrossPointElem(int i, const DtLine* line, DPoint* points) const;
  int GetCrossPointElem(int i, const DtArc* arc, DPoint* points) const;
  // The process-wide turn index list.
  static CArray<int, int>& GetTurnArcArray();

  // ---- binding, reversing, measuring
  void Bind(int mode);
  void BindArc();
  void Turn();
  int Append(const CDtArcLine& other);
  void Insert(int index, const CDtArcLine& other);
  double GetLength() const;
  int GetMaxRect(DRect* rect, int start = 0) const;
  int GetOnLineElem(const DPoint* p, CDtLineArc* elem = nullptr, int start = 0) const;
  int IsOnLine(const DPoint* p) const;
  int IsCircle() const;
  int DelMiniData(double minLength, double maxRadius);

  // ---- conversion from ellipses and polylines
  int DivideEllipse(const DtEllipse* ellipse, int pieces);
  int Convert(const CDtPolyLine& polyline, double distance, double angle);

  // ---- end points and transforms
  int GetTipPoint(DPoint* start, DPoint* end) const;
  int GetTipTangentLine(StLine* atStart, StLine* atEnd) const;
  int SetTipPoint(const DPoint* newStart, const DPoint* newEnd);
  void Prll(const DPoint* offset);
  void Rote(const DPoint* centre, double angle);
  void Zoom(const DPoint* factor, const DPoint* base = nullptr);
  void Mirr(const StLine* axis);

  // ---- corner arcs
  static int GetCornerArc(const DtLine* first, const DtLine* second, double r, int side, DtArc* arc,
                          DPoint* const points);
  static int GetCornerArc(const DtArc* first, const DtLine* second, double r, int side, DtArc* arc,
                          DPoint* const points);
  static int GetCornerArc(const DtLine* first, const DtArc* second, double r, int side, DtArc* arc,
                          DPoint* const points);
  static int GetCornerArc(const DtArc* first, const DtArc* second, double r, int side, DtArc* arc,
                          DPoint* const points);
  static int ElemConerArc(const CDtLineArc& first, const CDtLineArc& second, double r, int side, DtArc* arc,
                          DPoint* const points);
  static int CalArcRPED(double r, const DPoint* p, const CDtLineArc& element, int side, DtArc* arc);
  static int CalArcREPD(double r, const CDtLineArc& element, const DPoint* p, int side, DtArc* arc);
  static int ElemPerln(const CDtLineArc& element, const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr);

  // ---- sharp corners
  static int CutSharpCorner(CDtArcLine* chain, double d, int side);

  // ---- offset
  int Offset(const CDtArcLine& base, double distance, int side, int flags);
  // With flags 1 (or bit 5) the closed chain's offset by |distance| to the
  // side prepared for, with flags 1, is computed on the way; when offset is
  // given it receives that offset and *offsetDone is set.
  static int OffsetInit(CDtArcLine* chain, double distance, int side, int flags, CDtArcLine* offset = nullptr,
                        bool* offsetDone = nullptr);
  static int OffsetInitConerPerln(CDtArcLine* chain, double distance, int side);
  static int OffsetInitElemPerln(CDtArcLine* chain, const CDtLineArc& first, int corner, const CDtLineArc& second,
                                 int& vertex, double distance, int side);
  static int OffsetInitConerArc(CDtArcLine* chain, double distance, int side, CDtArcLine* probe = nullptr,
                                bool* probed = nullptr);

  // ---- appending
  int AddDtLine(CDtLine& line, int mode = 1, int overlap = 0, int corner = 1, double reach = 0.0);
  int AddDtArc(CDtArc& arc, int mode = 1, int overlap = 0, int corner = 1, double reach = 0.0);

  // ---- crossings of chains
  int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
  int GetCrossPoint(const CDtArcLine& other, CDPointArray* points, CDPointArray* positions = nullptr) const;
  int CheckSelfCross(CDPointArray* out) const;
  static int CrossCheckEndPoint(const CDtArcLine& a, int i, const CDtArcLine& b, int j);

  // ---- inside and direction
  int IsInSide(const DPoint* p) const;
  int CheckInseideArea(const DtLine* line) const;
  int CheckInseideArea(const DtArc* arc) const;
  int CheckDir() const;
  int CheckDir2() const;
  static void OffsetAngleInc(_OffsetAngleInc* state, const StLine* next);

  // ---- search, distance, division
  int Find(const DPoint* p, int start = 0, int tolerance = 1) const;
  static int FindArray(const ArcLine* array, int count, const DPoint* p, int tolerance);
  int FindNear(const DPoint* p, int start = 0, double* distance = nullptr) const;
  static int FindNearArray(const ArcLine* array, int count, const DPoint* p, double* distance);
  int FindNearElem(const DPoint* p, int start = 0, double* distance = nullptr, DtLine* link = nullptr) const;
  double GetDistance(const DPoint* p, DtLine* link = nullptr) const;
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;
  int LoopElem(int mergeArcs, LOOPELEMPROC proc, long data, unsigned long start = 0) const;
  int Divide(const DPoint* p, CDtArcLine* first, CDtArcLine* second) const;

 protected:
  // turn index list / element crossings
  static void SortCrossPoint(const CDtArcLine& chain, int i, DPoint* points, int count);

  // binding
  static int FindLengthElem(int flags, int index, const CDtLineArc& elem, long data);

  // conversion
  int ConvertAdd(const CDtPolyLine& polyline, double distance);

  // end points
  int SetTipPointClosed(const DPoint* p);

  // appending
  int AddArc(const DtArc* arc);
  double GetTangentAngle(int i, int end) const;
  static int CalCornerArcAngle(DtArc* arc, const CDtLine& first, const CDtLine& second);
  static int CalCornerArcAngle(DtArc* arc, const CDtLine& first, const CDtArc& second);
  static int CalCornerArcAngle(DtArc* arc, const CDtArc& first, const CDtLine& second);
  static int CalCornerArcAngle(DtArc* arc, const CDtArc& first, const CDtArc& second);
  static int CalCornerArcAngle(DtArc* arc, const CDtLineArc& first, const CDtLineArc& second);
  static int UpdateEndPoint(CDtArcLine& chain, int i, const DPoint* p);
  static int CutElem(CDtArcLine& chain, int i, const DPoint* points, int count);

  // removal of turned-over parts
  int TurnArcDelete();
  // Removes the loop from element m to element j (m before j), with the
  // crossing at as the new end of element m; cutOff receives the loop.
  // The number of vertices lost.
  int CutLoop(int m, int j, const DPoint* at, CDtArcLine* cutOff);
  void RotateClosed(int k);
  void ChooseCutOff(CDtArcLine& cutOff, int baseDir);
  // Whether an offset to the side keeps the distance from its source
  // everywhere, does not cross itself and, when closed, runs the way its
  // source does on the side asked for.
  static bool IsCleanOffset(const CDtArcLine& chain, const CDtArcLine& source, double d, int side);
  int TurnArcArrayPack();
  int TurnArcDeleteStartPoint(int k);
  int TurnArcCrossPoint(int index, DPoint* point, int* lastCross, int* firstCross);
  void ClosseCloseDelete();

  // preparation for offsetting
  static int OffsetInitChangeDelArc(CDtArcLine* chain, double distance, int side);

  // crossings
  int FindFirstCrossElem(const DtLine* line, DPoint* points, int* count, int first, int last, int skip) const;
  int FindFirstCrossElem(const DtArc* arc, DPoint* points, int* count, int first, int last, int skip) const;
  int FindFirstCrossElem(CDtLineArc elem, DPoint* points, int* count, int first, int last, int skip) const;
  int FindLastCrossElem(const DtLine* line, DPoint* points, int* count, int first, int last, int skip) const;
  int FindLastCrossElem(const DtArc* arc, DPoint* points, int* count, int first, int last, int skip) const;
  int FindLastCrossElem(CDtLineArc elem, DPoint* points, int* count, int first, int last, int skip) const;
  int pFindCrossElem(const DPoint* p, double angle, int start, DPoint* points, int* count) const;
  int FindSelfCrossElem(const DtLine* line, int start, DPoint* points, int* count) const;
  int FindSelfCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const;
  int CheckCrossAngle(double arriving, const DPoint* p, int curvatureSign, const DPoint* linePoint, double lineAngle,
                      int next) const;
  int CheckCrossAngle2(const CDtArcLine* other, const DPoint* p, int j, int i) const;
  int CheckCrossAngle(double arriving, const DPoint* p, int k, int j) const;

  // inside and direction
  int ArcToTangent(int i, const CDtArc& arc, StLine* lines) const;
  int GetNextIndex(int i) const;
  int GetPrevIndex(int i) const;

  CArray<ArcLine, const ArcLine&> m_aData;  // the vertices
  int m_nClose;                             // nonzero: closed
  const CDtArcLine* m_pOffsetBase;          // chain this one was offset from (not owned)
  double m_dOffsetDist;                     // distance of that offset

 private:
  int FindLastCrossElemAfterDelete(const DtLine* line, int skip);
  int FindLastCrossElemAfterDelete(const DtArc* arc, int skip);

  // The steps of AddDtLine and AddDtArc with the state they share.
  struct LineJoin;
  struct ArcJoin;
  // The raw offset, built element by element with the join operations.
  struct OffsetRun;
  int OffsetSteps(const CDtArcLine& base, double distance, int side, int flags);
};
