// Ordered chain of geometric elements (a contour) in fixed 64-byte slots.
// A polyline takes a head slot and continuation slots that hold its points
// contiguously, so it is handed out as a view into the chain's storage.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxtempl.h"
#include "base/roDValue.h"
#include "elements/DtElem.h"
#include "base/roGeoRecord.h"
#include "win/wintypes.h"

class CArchive;
class CDPointArray;
class CDtArc;
class CDtArcLine;
class CDtEllipse;
class CDtLine;
class CDtLineArc;
class CDtPoint;
class CDtPolyLine;
class CDtRect;
class CRoElem;
class CRoElemLoopArray;

// Perimeter, area and moments of the region a closed chain bounds. Moments
// are taken about the drawing origin and its axes.
struct AreaMoments {
  double length;     // perimeter
  double area;
  double centroidX;  // kept by the chain's analysis as the caller left it
  double centroidY;
  double momentX;    // integral of y (first moment about the x axis)
  double momentY;    // integral of x
  double inertiaX;   // integral of y squared
  double inertiaY;   // integral of x squared
  double product;    // integral of x times y
};

class CRoElemArray : public CObject {
  DECLARE_SERIAL(CRoElemArray)
  // Sets of loops read and settle the cached rectangle and direction.
  friend class CRoElemLoopArray;

 public:
  CRoElemArray();
  CRoElemArray(const CRoElemArray& other);
  ~CRoElemArray() override;
  CRoElemArray& operator=(const CRoElemArray& other);

  // For derived classes: closed flag, further integers and caches to their
  // initial values; the slots stay.
  void Construct();

  // Size in slots (not elements). New slots are zero; 0 resets the caches.
  void SetSize(unsigned long n);
  void SetCount(unsigned long n) { SetSize(n); }
  int GetCount() const { return static_cast<int>(m_arElem.GetSize()); }
  int GetSize() const { return GetCount(); }
  int IsClose() const { return m_nClose; }
  void SetClose(int close) { m_nClose = close; }

  // The slot's kind (0-4, 7), or 5 with a DtPolyLine view into the chain for
  // a polyline head (valid until the chain changes); -1 out of range.
  int GetElem(int i, DtElem* out, LONG* param = nullptr) const;
  // 1 when slot i holds an element; else 0 and out is left empty.
  int GetElem(int i, CRoElem* out, LONG* param = nullptr) const;

  // Replaces slot i (appends when out of range); param -1 keeps the old one.
  void SetElem(int i, int kind, const DtElem* dt, LONG param = -1);
  void SetElem(int i, const CRoElem& e, LONG param = -1);

  int AddElem(int kind, const DtElem* dt, LONG param = 0);
  int AddElem(const CRoElem& e, LONG param = 0);
  void InsertElem(int i, int kind, const DtElem* dt, LONG param = 0);
  void InsertElem(int i, const CRoElem& e, LONG param = 0);

  int AddDt(const DPoint* p, LONG param = 0);
  int AddDt(const DtLine* l, LONG param = 0);
  int AddDt(const DtArc* a, LONG param = 0);
  int AddDt(const DRect* r, LONG param = 0);
  int AddDt(const DtEllipse* e, LONG param = 0);
  int AddDt(const DPoint* points, unsigned long n, unsigned short flags, float spline, LONG param = 0);
  int AddDt(const DtPolyLine* pl, LONG param = 0);
  void InsertDt(int i, const DPoint* p, LONG param = 0);
  void InsertDt(int i, const DtLine* l, LONG param = 0);
  void InsertDt(int i, const DtArc* a, LONG param = 0);
  void InsertDt(int i, const DRect* r, LONG param = 0);
  void InsertDt(int i, const DtEllipse* e, LONG param = 0);
  void InsertDt(int i, const DPoint* points, unsigned long n, unsigned short flags, float spline, LONG param = 0);
  void InsertDt(int i, const DtPolyLine* pl, LONG param = 0);

  // Removes count slots from start; a negative start empties the chain.
  void Remove(int start, int count);

  void Serialize(CArchive& ar) override;

  // ---- Walking. Continuation slots are skipped: a polyline is visited once,
  // at its head. A negative callback result stops the walk and is returned;
  // otherwise the last positive result, or 0.
  // The raw kind (6 for a polyline head) and the slot in the chain's own
  // storage, which the callback may change in place.
  typedef int (*LOOPPROC)(int index, int kind, DtElem* slot, long data);
  typedef int (*LOOPEXPROC)(int index, int kind, DtElem* slot, LONG param, long data);
  // The element as GetElem builds it.
  typedef int (*LOOPELEMPROC)(int index, const CRoElem& elem, LONG param, long data);
  int Loop(LOOPPROC proc, long data, int start = 0) const;
  int LoopEx(LOOPEXPROC proc, long data, int start = 0) const;
  int LoopElem(LOOPELEMPROC proc, long data, int start = 0) const;

  // ---- Element and parameter access
  void SetDt(int i, const DPoint* p, LONG param = -1);
  void SetDt(int i, const DtLine* l, LONG param = -1);
  void SetDt(int i, const DtArc* a, LONG param = -1);
  void SetDt(int i, const DRect* r, LONG param = -1);
  void SetDt(int i, const DtEllipse* e, LONG param = -1);
  // -1 outside the chain.
  LONG GetParam(int i) const;
  // Ignored outside the chain.
  void SetParam(int i, LONG param);
  int GetNextIndex(int i) const;
  int GetPrevIndex(int i) const;

  // ---- Joining whole chains
  int Append(const CRoElemArray& other);
  int Append(const CDtArcLine& chain);
  void Insert(int i, const CRoElemArray& other);
  void Copy(const CRoElemArray& other) { *this = other; }
  void Copy(const CDtArcLine& chain);
  CRoElemArray& operator=(const CDtArcLine& chain) {
    Copy(chain);
    return *this;
  }
  // Appends one arc-line chain element (segment as kind 1, arc as kind 2);
  // data is the chain.
  static int AppendFunc(int flags, int number, const CDtLineArc& elem, long data);

  // ---- Joining an element onto the end of the chain. Marks set in the
  // parameters of what the joining adds or changes, and the flags.
  static constexpr unsigned long kMarkConnector = 0x80000000ul;   // closes a gap
  static constexpr unsigned long kMarkTurnedBack = 0x40000000ul;  // runs back against the contour
  static constexpr unsigned long kJoinCancelOverlap = 1;          // remove parts that run back
  static constexpr unsigned long kJoinExtendCurves = 4;           // extend curves along their carriers
  // Index of the appended segment; 0 when it was absorbed or dropped; -1 when
  // dropped after an elliptic arc; or the result of a repeated join after the
  // last element was removed.
  int ConnectDt(const DtLine* line, LONG param, unsigned long flags);
  // An arc or elliptic arc, either may be full: the index of the appended
  // curve; 0 when it was dropped; -1 when the two cancel or a full curve meets
  // nothing (the chain then unchanged).
  int ConnectDt(const DtArc* arc, LONG param, unsigned long flags);
  int ConnectDt(const DtEllipse* ellipse, LONG param, unsigned long flags);
  // A line element joins with the flags 1 (ConnectElem) or the given ones;
  // -1 for any other kind, the chain unchanged.
  int ConnectElem(const CRoElem& e, LONG param);
  int ConnectElemEx(const CRoElem& e, LONG param, unsigned long flags);

  // ---- Measures, direction and binding
  // Sum of the element lengths, cached.
  double GetLength() const;
  // The bounding rectangle, cached; 0 for a chain without extent.
  int GetMaxRect(DRect* rect) const;
  // Recomputes the caches: 1 rectangle, 2 length, 4 direction.
  void ResetInfo(unsigned long what = 7);
  // Sense of travel from the total turning: -1 counter-clockwise, +1
  // clockwise, 0 undecided; strict not 0 also gives 0 for a turn against the
  // first sense met.
  int CheckDir(int strict = 0) const;
  // The cached direction, or CheckDir() when none is cached (not stored).
  int GetDir() const { return m_nDir != 0 ? m_nDir : CheckDir(0); }
  // One full circle or full ellipse.
  int IsCircle() const;
  // Index of the first element at or after start that p lies on, or -1.
  int GetOnLineElem(const DPoint* p, CRoElem* elem = nullptr, int start = 0) const;
  int IsOnLine(const DPoint* p) const { return GetOnLineElem(p, nullptr, 0) >= 0 ? 1 : 0; }
  // Keeps length from the start (positive) or removes -length from the end;
  // 0 and unchanged when the chain is shorter.
  int Shorten(double length);
  // Joins neighbouring elements that continue each other; the number of joins.
  int Bind(int mode);
  // Reverses the chain: elements in reverse order, each reversed.
  void Turn();
  static int Turn(const CRoElemArray& src, CRoElemArray* dst);

  // ---- Searches
  // First index at or after start whose element equals elem, or -1.
  int FindElem(const CRoElem& elem, int start = 0) const;
  // First index at or after start whose parameter has a bit of mask, or -1.
  int FindElem(LONG mask, int start = 0) const;
  // The same backwards from start (from the last slot when start < 0).
  int FindBackElem(LONG mask, int start = -1) const;
  // The first element from start that the line crosses, with its crossings
  // (room for 2) and their count; -1 when none.
  int FindCrossElem(const StLine* line, DPoint* points, int* count, int start = 0) const;
  // The first element that elem crosses (room for CRoElem::kCrossElement).
  int FindCrossElem(const CRoElem& elem, DPoint* points, int* count, int start = 0) const;
  int FindCrossElem(const CRoElem& elem, CDPointArray* points, int start = 0) const;
  // Backwards from start (from the last slot when start < 0 or past the end).
  int FindBackCrossElem(const CRoElem& elem, CDPointArray* points, int start = -1) const;
  // The first element of this chain that crosses other, with the crossings.
  int FindCrossElem(const CRoElemArray& other, CDPointArray* points, int start = 0) const;
  // Crossings with an infinite line: a pass through a vertex counts once, a
  // touch not at all. The number of points.
  int GetCrossPoint(const StLine* line, CDPointArray* points) const;
  // Every crossing with the element, duplicates removed.
  int GetCrossPoint(const CRoElem& elem, CDPointArray* points) const;
  // Crossings with the other chain added to points in order along this one;
  // the size of points afterwards.
  int GetCrossPoint(const CRoElemArray& other, CDPointArray* points) const;

  // ---- Inside test, closing, tips and nearest element
  // 1 when p lies inside the chain (marked closed); a point on the boundary
  // counts by the crossings strictly before it.
  int IsInSide(const DPoint* p) const;
  // onLine not 0: a point on the boundary counts as inside, else outside.
  int IsInSide(const DPoint* p, int onLine) const;
  // Compares the two ends (mode 0) or every joint; stores and returns the flag.
  int CheckClose(int mode = 0);
  int GetTipPoint(DPoint* start, DPoint* end) const;
  // Moves the chain's ends to points on it; 0 when a point lies on no element.
  int SetTipPoint(const DPoint* start, const DPoint* end);
  int GetTipTangentLine(StLine* start, StLine* end) const;
  // Index of the nearest slot (the first of equals), -1 when none.
  int FindNearElem(const DPoint* p, int start = 0, double* distance = nullptr, DtLine* link = nullptr,
                   int backwards = 0) const;
  int FindNearElem(const CRoElem& e, int start = 0, double* distance = nullptr, DtLine* link = nullptr,
                   int backwards = 0) const;
  double GetDistance(const DPoint* p, DtLine* link = nullptr) const;
  double GetDistance(const CRoElem& e, DtLine* link = nullptr) const;
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;

  // ---- Dividing and cutting
  // Splits at p; 0 when the ends cannot be read or p is the start or end.
  int Divide(const DPoint* p, CRoElemArray* first, CRoElemArray* second) const;
  // The part from p1 to p2 (second null), or the parts before p1 and after p2.
  int Divide(const DPoint* p1, const DPoint* p2, CRoElemArray* first, CRoElemArray* second) const;
  // The piece of the given length from p (negative: against the direction).
  int CutOff(const DPoint* p, double length, CRoElemArray* out) const;
  // Rotates the slots so that the chain starts (ends) at p.
  int SetLoopStart(const DPoint* p);
  int SetLoopEnd(const DPoint* p);

  // ---- Removing turned-back parts: cuts out the stretches around elements
  // marked turned back where the contour crosses itself. 1 done; 0 when
  // clearUnresolved is 0 and an open chain keeps marks (with it not 0 such a
  // chain is emptied).
  int TurnDelete(int clearUnresolved);

  // ---- Contour offset. Side: negative offsets to the left of the direction
  // of travel, 0 or positive to the right; a negative distance swaps the side.
  // Offset flags.
  static constexpr int kOffsetArcCorners = 1;     // arcs round outer corners
  static constexpr int kOffsetNoSideCheck = 2;    // skip the final side check
  static constexpr int kOffsetExtendCurves = 4;   // join pieces with curve extension
  // Option of the segment offsets: the offset segment is never lengthened at
  // an inner corner (its extension flag then stays 0).
  static constexpr int kOffsetNoExtension = 0x100;
  // Builds in this chain the offset of source (another chain). 1 done; 0
  // failed (this chain keeps what was built); -1 when a bridge after a
  // vanished arc could not be joined.
  int Offset(const CRoElemArray& source, double distance, int side, int flags);
  // Lower operations: append the offset of one element, with the running
  // tangent (angle 1000 or more: no previous piece) carried from element to
  // element. extended (may be null) is set to 1 when the segment's end was
  // lengthened at an inner corner; the pointer value -1 forbids lengthening
  // as kOffsetNoExtension does.
  int Offset(const CDtLine& line, LONG param, double distance, int side, int flags, StLine* run,
             int* extended = nullptr);
  // The segment offset with flags 0, the segment first lengthened by the
  // distance at both ends when there is a previous piece.
  int Offset2(const CDtLine& line, LONG param, double distance, int side, StLine* run, int* extended = nullptr,
              int options = 0);
  int Offset(const CDtArc& arc, LONG param, double distance, int side, int flags, StLine* run);
  int Offset(const CRoElem& elem, LONG param, double distance, int side, int flags, StLine* run);

  // ---- Corner arcs before an offset: fills every inner corner on the offset
  // side with an arc of the distance, removing the elements it swallows.
  static int OffsetInit(CRoElemArray* chain, double distance, int side);
  // 1 done; 0 when the chain was emptied.
  static int OffsetInitConerArc(CRoElemArray* chain, double distance, int side);
  // Corner arc between two segments or arcs with its tangent points (room for
  // 2); negative for none, -1 for any other pair of kinds.
  static int ElemConerArc(const CRoElem& before, const CRoElem& after, double radius, int side, DtArc* arc,
                          DPoint* points);
  // An arc of the radius through p tangent to e (e after p, or before it).
  static int CalArcRPED(double radius, const DPoint* p, const CRoElem& e, int side, DtArc* arc);
  static int CalArcREPD(double radius, const CRoElem& e, const DPoint* p, int side, DtArc* arc);

  // ---- Area analysis of a closed chain (the region's values whatever the
  // chain's direction; arc segments are signed by the inside test, which
  // needs the closed flag). Every pointer may be null; always 1. The
  // centroid of a region without area is the centre of the chain's extent.
  int Analize(double* length, double* area, DPoint* centroid, DPoint* moment, double* product) const;
  // Adds the perimeter to m->length and sets area, moments and product.
  void AnalizeLoop(AreaMoments* m) const;

  // ---- Where an element lies against the area of this closed chain: 0
  // outside, 1 inside, 2 crossing; with detail not 0 also 3 leaving (start
  // inside), 4 entering (end inside), 5 leaving and coming back; -1 not
  // decided (open chain or unknown kind in the tagged form, one crossing
  // with neither end inside, a full curve crossed once).
  int CheckInseideArea(const CRoElem& e, int detail = 0) const;
  int CheckInseideArea(const CDtPoint& p) const;
  int CheckInseideArea(const CDtLine& l, int detail = 0) const;
  int CheckInseideArea(const CDtArc& a, int detail = 0) const;
  int CheckInseideArea(const CDtRect& r, int detail = 0) const;
  int CheckInseideArea(const CDtEllipse& e, int detail = 0) const;
  int CheckInseideArea(const CDtPolyLine& pl, int detail = 0) const;

  // ---- Arc binding, resolving and self-crossing
  // tolerance > 0: runs of elements lying on one arc become that arc; the
  // number of runs replaced. Otherwise neighbouring arcs of one circle are
  // merged and 0 is returned. Elements other than lines and arcs end a run.
  int BindArc(double tolerance);
  // Polylines become their segments; the number of polylines replaced.
  int Resolve();
  // 1 when the chain crosses itself; points (emptied first) get every
  // crossing, once from each element; without points the search stops at the
  // first crossing.
  int CheckSelfCross(CDPointArray* points) const;
  // The first element at or after start that crosses e, with the points
  // (room for 4) and their count; -1 when none.
  int FindSelfCrossElem(const CRoElem& e, int start, DPoint* points, int* count) const;
  // 1 when cross passes through the joint of before and after from one side
  // of the chain to the other.
  static int CheckCrossAngle(const CRoElem& cross, const DPoint* joint, const CRoElem& before, const CRoElem& after);
  // Orders points along a line or arc element.
  static void Sort(CDPointArray* points, const CRoElem& e);

  // ---- Shape of a closed contour: the shape code with the counts of lines
  // and arcs and up to two dimensions; every pointer may be null.
  int Pattern(int* lines, int* arcs, double* a, double* b) const;

  // ---- Fitting arcs and lines to point sequences, conversion to arc-line
  // form and spiral paths
  // Replaces the chain by arcs and lines through the polyline's points. A
  // direction of 1.7e308 or more in magnitude means none. 1; 0 without points.
  int SetArcLine(const CDtPolyLine& poly, double tolerance, double maxStep, int tangent, double startDir,
                 int lengthCheck);
  // Replaces the chain by circular arcs through n pieces of the ellipse.
  int SetArcLine(const DtEllipse* ellipse, int n);
  // Writes the arc-line form of this chain into out; 0 when a fitting fails.
  int ConvertAL(CRoElemArray* out, double tolerance, double maxStep, double cornerAngle, double lengthRatio,
                int tangent, double startDir, int lengthCheck) const;
  // Appends every element to the arc-line chain and closes it when its ends meet.
  int ConvertArcLine(CDtArcLine* out) const;
  // Adds a path that winds from the inside of the closed contour out to it
  // at the pitch and then runs once round it; 1 when a full pass was made.
  int Spiral(const CRoElemArray& contour, double pitch);

  // ---- Relations and morphing. The relations edit both chains so that
  // element i of a corresponds to element i of b; 1, or 0 when the first
  // chain does not fit the operation.
  // a point-like (every element shorter than the tolerance): given b's slot count.
  static int RelationPoint(CRoElemArray& a, CRoElemArray& b);
  // a of one slot: cut at the feet of b's joints.
  static int RelationPerln(CRoElemArray& a, CRoElemArray& b);
  // a a circle: opened at b's start and cut at the radial feet of b's joints.
  static int RelationCircle(CRoElemArray& a, CRoElemArray& b);
  // The general relation: proportional cutting by length.
  static int RelationLength(CRoElemArray& a, CRoElemArray& b);
  // Blends corresponding elements at ratio t (0 gives a, 1 gives b) into out,
  // with the largest and smallest displacement of characteristic points
  // (each pointer may be null); 1, or 0 without an output chain.
  static int Morphing(const CRoElemArray& a, const CRoElemArray& b, double t, CRoElemArray* out,
                      double* largest = nullptr, double* smallest = nullptr);

  // ---- Transforms of every element; 1. The static forms work on one slot
  // (a polyline head with its points following it in the same storage) and
  // return 0 for a kind outside 0 to 6.
  int Prll(const DPoint* vector);
  int Rote(const DPoint* center, double angle);
  int Zoom(const DPoint* center, const DPoint* scale);
  int Mirr(const DtLine* axis);
  static int DtElemPrll(int kind, DtElem* dt, const DPoint* vector);
  static int DtElemRote(int kind, DtElem* dt, const DPoint* center, double angle);
  // 2 when the element changed its kind (an arc scaled unevenly, an ellipse
  // scaled round), written through kind.
  static int DtElemZoom(int* kind, DtElem* dt, const DPoint* center, const DPoint* scale);
  static int DtElemMirr(int kind, DtElem* dt, const DtLine* axis);

 protected:
  // Visitor of ConvertArcLine; data is the CDtArcLine. Always 0.
  static int ConvertArcLineFunc(int index, const CRoElem& elem, LONG param, long data);
  // A slot of the given kind with the record's bytes and zeros behind them.
  static DtElem MakeSlot(const void* record, size_t size);
  // Slots of a polyline: the head, then the continuation slots.
  static void MakePolySlots(const DPoint* points, unsigned long n, unsigned short flags, float spline,
                            CArray<DtElem, const DtElem&>& out);
  int AddSlot(int kind, const DtElem& dt, LONG param);
  void InsertSlot(int i, int kind, const DtElem& dt, LONG param);
  void InsertPoly(int i, const DPoint* points, unsigned long n, unsigned short flags, float spline, LONG param,
                  int headParamForAll);
  void ResetCaches();
  // Takes m slots inserted at i out of each array that grew beyond before.
  void UndoInsert(INT_PTR before, int i, INT_PTR m);
  // 1 when slot i is a continuation slot that no polyline head before it
  // reaches (the rest of a longer polyline that a shorter element replaced).
  int IsOrphanSlot(int i) const;
  // The last element that joining works on: neither a point nor an arc of
  // zero radius; -1 when there is none or the chain ends with a polyline.
  int FindLastJoinable() const;
  int ConnectLineAfterArc(int li, CRoElem& last, LONG lastParam, DtLine n, LONG param, unsigned long flags);
  int ConnectLineAfterEllipse(int li, CRoElem& last, LONG lastParam, DtLine n, LONG param, unsigned long flags);
  // As the chain offset; where the offset of a closed source pinches off
  // into several loops, this chain gets the largest valid one and more (when
  // given) the other valid loops, appended as copies.
  int Offset(const CRoElemArray& source, double distance, int side, int flags, CRoElemLoopArray* more);
  // State and steps of the chain offset.
  struct OffsetPass;
  // Checks of a finished offset against its source: closed like it, running
  // the same way, on the requested side and nowhere nearer than the
  // distance (with arc corners nowhere farther either); 1 when it passes.
  int OffsetVerify(const CRoElemArray& source, double distance, int side, int flags);
  // Splits an offset result at its own crossings, drops the pieces nearer to
  // the source than d, and links the rest into the longest contour; where
  // stretches run twice, once each way cancels and twice the same way
  // counts once. 1 when it changed the chain, -1 when two elements overlap
  // only in part (no clean contour). others, when given, gets the other
  // closed loops of a closed source.
  int OffsetCleanCrossings(const CRoElemArray& source, double d, int side, CRoElemLoopArray* others = nullptr);
  // 1 when a point of an element lies nearer to the source than d, or with
  // round set farther than d.
  int OffsetNearSource(const CRoElemArray& source, double d, int round) const;
  // 1 when a tip or middle point of an element lies at the distance d from
  // the source; a loop that keeps farther off everywhere is no part of the
  // offset.
  int OffsetReachesSource(const CRoElemArray& source, double d) const;
  // Index of the last slot holding an element, or -1.
  int LastValid() const;
  // Output chain cleared: no slots, closed flag 0, caches reset.
  static void Clear(CRoElemArray* out);
  // Slots at or after start whose parameter has a bit of mask.
  int GetElemCount(LONG mask, int start = 0) const;
  // As FindCrossElem with an element; -2 when nothing crosses, -1 when stop
  // is set and a turned-back element comes before any crossing.
  int FindCrossElemTurnDelete(const CRoElem& elem, DPoint* points, int* count, int start, int stop) const;
  // 1 when the contour arriving at point with heading passes through line
  // there, 0 when it only touches it; walks on from slot next.
  int CheckCrossAngle(double heading, const DPoint* point, const StLine* line, int sense, int next) const;
  // Walk visitors of the arc binding; data is the binding state.
  static int BindArcFunc(int index, const CRoElem& elem, LONG param, long data);
  static int BindCheckFunc(int index, const CRoElem& elem, LONG param, long data);
  // Box rejections against the cached rectangle; true when nothing can cross.
  bool OutsideBox(const StLine* line) const;
  bool OutsideBox(const CRoElem& elem) const;
  // Curve joining helpers.
  enum { kCloseArcAfterArc = 1, kCloseArcAfterEllipse = 2, kCloseOther = 0 };
  int ConnectElemCurve(const CRoElem& e, LONG param, unsigned long flags);
  int ConnectFullCurve(int li, CRoElem& last, CRoElem& n, LONG param);
  int CloseCurves(int li, CRoElem& last, const class CStLine& b, const DPoint& n0, double nRadius, int variant,
                  CRoElem& n, LONG param);
  // A connector p -> q appended (at < 0) or inserted at slot at.
  void AddConnector(const DPoint& p, const DPoint& q, LONG mark, int at = -1);
  void SetLastEnd(int li, CRoElem& last, const DPoint& x);
  // State and steps of joining an arc and an elliptic arc.
  struct ArcJoin;
  struct EllipseJoin;
  // The rectangle cache holds a rectangle (not the empty one).
  bool RectValid() const;
  double JoinedLength(const CRoElemArray& other) const;
  // A polyline head's slot as a view over the points the chain holds for it.
  DtElem PolyView(int i) const;
  // Adds the other chain's slots before slot i (at the end when i is the
  // count), all three arrays or none.
  void InsertSlots(int i, const CRoElemArray& other);
  // The record of an element as a zeroed slot; -1 for an empty element or a polyline.
  static int SlotOf(const CRoElem& e, DtElem* out);

  CArray<DtElem, const DtElem&> m_arElem;
  CArray<short, short> m_arType;
  CArray<LONG, LONG> m_arParam;
  int m_nClose;

 public:
  // Kept for the sets of loops (outline index, hole count, source index);
  // the chain itself does not read them.
  int m_nOutline;
  int m_nHoleCount;
  int m_nSource;

 protected:
  // Caches: bounding rectangle and length filled on demand, direction by
  // ResetInfo.
  mutable DRect m_rcMax;
  mutable double m_dLength;
  int m_nDir;
};
