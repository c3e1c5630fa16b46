// A set of closed loops (element chains) read as areas: outlines and their
// holes, nested and directed, measured, and filled with hatching lines.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxtempl.h"
#include "base/roGeoRecord.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtLine.h"
#include "win/wintypes.h"

class CDPointArray;
class CDtArcLineArray;

// Section properties of a set of loops, in this order. Moments about the
// centroid unless said otherwise; "1" and "2" are the principal axes.
struct _RoSPInfo {
  double area;
  double length;
  double centroidX;
  double centroidY;
  double angle;        // principal angle, degrees
  double angleRad;     // the same in radians
  double i1;           // principal moments
  double i2;
  double ix;
  double iy;
  double ixy;
  double zxNear;       // Ix / ey'
  double zxFar;        // Ix / ey
  double zyNear;       // Iy / ex'
  double zyFar;        // Iy / ex
  double momentX;      // first moments about the origin
  double momentY;
  double z1Near;       // I1 / py'
  double z1Far;        // I1 / py
  double z2Near;       // I2 / px'
  double z2Far;        // I2 / px
  double ex;           // extreme distances from the centroid: larger, smaller
  double exNear;
  double ey;
  double eyNear;
  double px;           // the same in the principal frame
  double pxNear;
  double py;
  double pyNear;
  double rx;           // radii of gyration
  double ry;
  double r1;
  double r2;
};
static_assert(sizeof(_RoSPInfo) == 33 * sizeof(double), "_RoSPInfo is 33 doubles");

class CRoElemLoopArray : public CObject {
  DECLARE_DYNCREATE(CRoElemLoopArray)

 public:
  CRoElemLoopArray();
  CRoElemLoopArray(const CRoElemLoopArray& other);
  CRoElemLoopArray& operator=(const CRoElemLoopArray& other);
  ~CRoElemLoopArray() override;

  // ---- Slots (a slot may be null; the set owns every chain it holds)
  int GetCount() const { return static_cast<int>(m_arLoop.GetSize()); }
  // Null for an empty set; an index out of range throws.
  CRoElemArray* GetDt(int index) const;
  // Puts the pointer in without deleting what was there.
  void SetDt(int index, CRoElemArray* loop);
  // Appends a copy; its index, or -1 without memory.
  int AddDt(const CRoElemArray& loop);
  // Appends the chain itself (taken over); its index.
  int Add(CRoElemArray* loop);
  // A negative index appends.
  void Insert(int index, CRoElemArray* loop);
  // A negative index removes every loop.
  void Remove(int index);
  void RemoveAll();
  void Swap(int a, int b);
  // New slot k takes old slot order[k]; 1, or 0 (set unchanged) when an
  // entry repeats or leaves the set.
  int Swap(const int* order);
  // The chain's ResetInfo on the loop, or on every loop for a negative index.
  void ResetInfo(DWORD bits, int index);
  // The chain's Resolve on the loop, or the sum over every loop.
  int Resolve(int index);
  // Union of the loops' rectangles; 0 and unchanged when it is empty.
  int GetMaxRect(DRect* rect) const;

  // ---- Transforms of every loop; 1.
  int Prll(const DPoint* vector);
  int Rote(const DPoint* center, double angle);
  int Zoom(const DPoint* center, const DPoint* scale);
  int Mirr(const DtLine* axis);

  // ---- Nesting and areas
  // Finds each loop's outline. Mode not 0 also removes loops whose cached
  // direction contradicts their place; the survivors are renumbered.
  void CheckPosition(int mode);
  // Moves outlines in front of their holes.
  void SortOrder();
  // Outlines counter-clockwise, holes clockwise; keepStart not 0 keeps the
  // first element first.
  void CheckDir(int recompute, int keepStart);
  // Moves one outline (the first when index < 0) and its holes into target;
  // 1, or 0 when there is no such outline.
  int GetOutLineLoop(CRoElemLoopArray* target, int index);
  int GetOutLineCount() const;
  // Measures of the set (holes subtracted); every pointer may be null; 1.
  int Analize(double* length, double* area, DPoint* centroid, DPoint* moment, double* product) const;
  // Section properties; origin (may be null) gets the second moments x, y
  // and the product about the origin; 1.
  int Analize(_RoSPInfo* info, double* origin) const;
  // The loops as arc-line chains (out emptied first; null slots add none); 1.
  int Convert(CDtArcLineArray* out) const;

  // ---- Division and sewing
  // Cuts the chain at its self-crossings into loops; keeps the pieces of the
  // wanted direction (the reference's, else the chain's); the number of
  // loops, 0 when the cut fails or no piece has that direction.
  int SelfCrossDivide(const CRoElemArray& chain, const CRoElemArray* reference, double distance, int unused);
  // Sews every hole into its outline with connecting segments: the hole
  // joined last becomes the stroke's tail and leaves the set, the others are
  // spliced in with a segment out and back and stay in the set as well. 1; 0
  // when a hole has no ends. The set must be nested and sorted.
  int LoopSew();
  // Crossings of every loop with the line, in loop order; their number.
  int GetCrossPoint(const StLine* line, CDPointArray* points) const;
  // Adds the pieces of chain on the kept side of boundary (inside, or
  // outside when keepOutside is not 0).
  int ClipAdd(const CRoElemArray& boundary, const CRoElemArray& chain, int keepOutside);

  // ---- Hatching lines. The callback gets each segment (left to right in
  // the hatching direction, drawing coordinates) with the loops at its ends;
  // a negative result stops the hatching.
  typedef int (*HATCHPROC)(const DtLine* segment, int startLoop, int endLoop, long data);
  // Upper bound of lines one hatching lays; a finer pitch is refused.
  static constexpr double kMaxHatchLines = 1.0e6;
  // 1 when every line was laid (also for an empty set); 0 when the callback
  // stopped, or nothing was laid because the pitch is not above the
  // tolerance in magnitude or asks for more than kMaxHatchLines lines.
  int Hatching(const DPoint* base, double pitch, double angle, HATCHPROC proc, long data) const;
  // Appends the segments to chain as lines whose parameter packs the loops
  // (end << 16 | start); 0 also when a loop number does not fit beside the
  // chain's mark bits (start above 0xFFFF, end above 0x3FFF).
  int Hatching(const DPoint* base, double pitch, double angle, CRoElemArray* chain) const;
  // data is the chain's address; 0, or -1 for loop numbers that do not fit.
  static int HatchingFunc(const DtLine* segment, int startLoop, int endLoop, long data);

  // ---- Area offset: rings of successive parallels of one contour.
  // Offset flags.
  static constexpr DWORD kAreaOffsetArcCorners = 1;   // single offsets with arc corners, no side check
  static constexpr DWORD kAreaOffsetRetry = 2;        // a failed offset is tried at two thirds
  static constexpr DWORD kAreaOffsetExtend = 4;       // handed on as the curve-extension joining
  static constexpr DWORD kAreaOffsetSortArea = 16;    // pieces of a split by increasing area
  static constexpr DWORD kAreaOffsetSortDown = 32;    // ... decreasing with kAreaOffsetSortArea
  static constexpr DWORD kAreaOffsetReverse = 64;     // pieces reversed, followed to the other side
  // Most rings one area offset makes; beyond it the offset stops.
  static constexpr int kMaxOffsetRings = 10000;
  // Empties the set and fills it with the rings; count > 0 with a non-zero
  // side: that many levels at most to that side; otherwise inwards without a
  // level limit. Each ring's outline index is its parent ring (-1 for the
  // source), its source index the level, its hole count the number of loops
  // its own offset split into. The number of rings; 0 also for a distance not
  // above the tolerance without a level limit.
  int Offset(const CRoElemArray& source, int count, double distance, int side, DWORD flags);
 protected:
  // The recursive worker of the area offset; the number of loops in the set.
  int Offset(const CRoElemArray& source, int parent, int level, int count, double distance, int side, DWORD flags);
  // One offset of source into out after the corner-arc preparation of a copy
  // (left in work); further loops of an offset that pinched off go to more.
  // 1 done.
  static int OffsetOnce(const CRoElemArray& source, CRoElemArray* work, CRoElemArray* out, CRoElemLoopArray* more,
                        double distance, int side, int flags);

 public:
  // ---- Morphing: appends the contours between the two chains (not the
  // chains themselves), in as many steps or at the pitch of the largest
  // displacement; force not 0 relates chains of equal slot counts too. 1, or
  // 0 when the pitch gives no step count.
  int Morphing(const CRoElemArray& first, const CRoElemArray& second, int force, int steps);
  int Morphing(const CRoElemArray& first, const CRoElemArray& second, int force, double pitch);
  // Upper bound of contours one morph adds; a finer pitch is refused.
  static constexpr double kMaxMorphSteps = 1.0e5;

  // ---- One-stroke paths. Hatching lines (as HatchingFunc collects them) are
  // joined with boundary pieces into a path; a path line's parameter holds
  // its loops plus one (far << 16 | start), boundary pieces 0. Lines taken
  // are removed from lines.
  // 1 when every line was used (or after the first stroke for a zero pitch);
  // 0 when a stroke cannot start with a line, the set is empty or a line's
  // loop number plus one exceeds kMaxPathLoop (it would set the mark bits).
  static constexpr int kMaxPathLoop = 0x3FFF;
  static int SewHatching(const CRoElemLoopArray& set, CRoElemArray& lines, double pitch, CRoElemArray* path,
                         int* startLoop, int startIndex);
  // Walks chain (loop number loop) from the current line's end towards side
  // (-1 left, +1 right) to the next line; piece gets the way, next the line
  // turned to start there. The line's index, negative when none.
  static int GetSewLine(const CRoElemArray& lines, int loop, const CRoElemArray& chain, const CDtLine& current,
                        int index, int& side, double pitch, CRoElemArray* piece, CRoElem* next, long* param);
  // The line whose end on loop is met first along boundary, turned to start
  // there; its index, -1 when none.
  static int FindLine(const CRoElemArray& lines, int loop, const CRoElem& boundary, const CDtLine& current,
                      int unused1, int unused2, double unused3, CRoElem* found, long* param);

 protected:
  // The shorter way along loop from one point to the other (its own
  // direction on equal lengths).
  static void GetShortRoot(const CRoElemArray& loop, const DPoint* from, const DPoint* to, CRoElemArray* out);
  // Follows path lines from loop to loop until target; 1 when reached.
  static int FindNextRoot(const CRoElemLoopArray& set, CRoElemArray& lines, int current, int target, int previous,
                          CRoElemArray* path);
  // The way from the stroke's end back to target on loop; 1, or 0 when none.
  static int GetMoveRoot(const CRoElemLoopArray& set, CRoElemArray& stroke, CRoElem& last, long param,
                         const DPoint* target, int loop, CRoElemArray* way);

 protected:
  // The first open chain starting (ending) at p, with its index; null when none.
  CRoElemArray* FindLoopStartPoint(const DPoint* p, int* index) const;
  CRoElemArray* FindLoopEndPoint(const DPoint* p, int* index) const;
  // The open chain ending at p, or a new empty chain appended.
  CRoElemArray* GetNextLoop(const DPoint* p);
  // Puts the pieces between successive points alternately into a and b;
  // the points are used up from the front.
  static int CrossDivide2(CRoElemLoopArray* a, CRoElemLoopArray* b, const CRoElemArray* chain, CDPointArray* points);
  // Stores every loop's direction and moves the first loop of dir to the front.
  static int SelfCrossDivide2CheckDir(CRoElemLoopArray* set, int dir, int unused);
  // Splices the later holes of the outline at index into it.
  int LoopSewDiv(CRoElemArray* outline, int index);
  int MorphingEx(const CRoElemArray& first, const CRoElemArray& second, int force, int steps, double pitch);

 private:
  // Copies the chains of other after emptying this set.
  void CopyFrom(const CRoElemLoopArray& other);
  // Removes the loops marked in gone (by index) and renumbers the outline
  // indices of the rest; an index to a removed loop becomes kOutlineGone.
  void RemoveMarked(const CArray<char, char>& gone);
  static constexpr int kOutlineGone = 0x7FFFFFFF;
  // A loop's cached direction; the inward offset of the nesting test.
  static int CachedDir(const CRoElemArray& loop) { return loop.m_nDir; }
  static int InwardOffset(const CRoElemArray& loop, double distance, CRoElemArray* out);
  // The nesting test's loops by height and its scratch lists.
  struct NestSearch;
  void CollectOutlineCrossings(NestSearch& search, int i, const DPoint& p) const;
  // The outline that the line at 3 degrees through p finds for loop i, or -1.
  int FindOutline(NestSearch& search, int i, CRoElemArray& loop, const DPoint& p) const;
  // Drops an edited chain's cached rectangle and length (they are measured
  // again on demand); its cached direction stays.
  static void DropMeasures(CRoElemArray* chain);

  CTypedPtrArray<CObArray, CRoElemArray*> m_arLoop;
};
