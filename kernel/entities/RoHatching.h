// CRoHatching: a hatching node of a drawing, built detached from parameters
// and boundary loops and written with Build, or attached to a record and read
// through its information block (RoHatchInfo.h).
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "entities/RoHatchInfo.h"

class CDPointArray;
class CRoArrangeCtrl;
struct ArrangeParam;
class CRoDtbCtrl;
class CString;
class CRoDtbRecord;
class CRoElemArray;
class CRoElemLoopArray;
class CRoFig;
class CRoViewCtrl;
struct DtLine;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;

class CRoHatching : public CObject {
  DECLARE_DYNCREATE(CRoHatching)

 public:

  CRoHatching();
  explicit CRoHatching(CRoDtbRecord* pRec);
  ~CRoHatching() override;
  CRoHatching(const CRoHatching&) = delete;
  CRoHatching& operator=(const CRoHatching&) = delete;

  // ---- Names and settings ----
  static const char* GetEntityClassName();
  static const char* GetNodeName();
  // 0-5 for the node prefix and a kind's name (case kept), else -1.
  static int GetNodeType(const char* pszName);
  static int SetACFrameForceColor(int n);
  static int GetACFrameForceColor();
  static int SetACFillForceColor(int n);
  static int GetACFillForceColor();
  static int SetMaxResolveLineCnt(int n);
  static int GetMaxResolveLineCnt();

  // ---- The information block ----
  // Reads the block of a hatching record into pInfo (pointing into the
  // record's data); 0 when the record is no hatching or its block is damaged.
  static int GetInfo(const CRoDtbRecord* pRec, int bReadAttr, _HatchInfo* pInfo);
  // Checks a block's counts and sets the table locations; 0 for damage.
  static int ParseInfo(void* pData, size_t size, _HatchInfo* pInfo);
  static int WriteAttr(CRoDtbCtrl* pSet, int nDtbNo, const _HatchInfo* pInfo);
  static int ReadAttr(const CRoDtbRecord* pNode, _HatchInfo* pInfo);
  static int UpdateAttr(const CRoDtbRecord* pNode, const _HatchInfo* pInfo);
  static int TranslateRecord(CRoDtbRecord* pRec);
  static int Fill2Line(const _HatchParam* pFill, _HatchParam* pLine);
  // Length of 8 screen pixels in millimetres.
  static double ScreenLinePitch();

  int Attach(CRoDtbRecord* pRec, int bReadAttr);
  void Detach();
  CRoDtbRecord* GetRecord() const { return m_pRec; }
  int IsAttached() const { return m_pRec != nullptr ? 1 : 0; }
  // The current information: the attached block or the own header.
  const _HatchInfo* GetInfo() const;
  // The complete block (header, loops, cells, fresh work cells).
  std::vector<uint8_t> CreateInfo() const;
  int RebuildWorkLoop();
  int SetParam(const _HatchParam* p);
  int GetParam(_HatchParam* p) const;
  int SetPattern(CRoFig* pFig, int nDtbNo, const DPoint* pBase, int bReplace);
  int GetPattern(CRoFig** ppFig, int* pDtbNo, DPoint* pBase, int* pReplace) const;
  // Writes the hatching as a new node; its record number, or -1 (a begun
  // node is removed again).
  int Build(CRoDtbCtrl* pSet, int nDtbNo, int bDraw, int bWithAttr) const;

  // ---- Boundary loops ----
  int AddLoop(const DtElement* pCells, int nCount, int nLoop = -1, int nPos = -1);
  int AddLoop(const DtLine* p, int nLoop = -1, int nPos = -1);
  int AddLoop(const DtArc* p, int nLoop = -1, int nPos = -1);
  int AddLoop(const DtEllipse* p, int nLoop = -1, int nPos = -1);
  int AddLoop(const DtPolyLine* p, int nLoop = -1, int nPos = -1);
  int AddLoopCurve(const void* pCurveAttr, int nLoop = -1, int nPos = -1);
  int AddLoop(const CRoDtbRecord* pRec, int nLoop = -1, int nPos = -1);
  int AddLoop(const CRoElemArray& chain);
  int AddLoop(const CRoElemLoopArray& loops);
  int AddLoop(const DRect* pRect);
  int GetLoopCount(int nLoop = -1) const;
  int GetLoopElem(int nLoop, int nCell, DtElement* pOut) const;
  int GetLoopElem(int nLoop, CRoElemArray& chain) const;
  int GetLoopArray(CRoElemLoopArray& loops) const;
  void RemoveLoop(int nLoop = -1, int nCell = -1);
  int SetLoopAttr(int nLoop, const _HatchAttr* pAttr, unsigned int nFlags);
  int GetLoopAttr(int nLoop, _HatchAttr* pAttr, unsigned int* pFlags) const;
  // Extent of one loop's cells (all loops for -1); 0 when empty.
  int GetLoopArea(int nLoop, DRect* pRect) const;
  // The stored extent widened by the curves as drawn: a spline loop's work
  // cells reach beyond the box of its pass points.
  DRect DrawnExtent() const;

  // ---- Geometry: transforms of the boundary and the base point ----
  int Arrange(const ArrangeParam* p);
  int Move(const DPoint* v);
  int Rotate(const DPoint* pCenter, double dAngle);
  int Zoom(const DPoint* pCenter, const DPoint* pFactors);
  int Mirror(const DtLine* pAxis);
  int MoveEx(const DPoint* v, const DRect* pRect, int nMode);
  // ---- Queries (even-odd rule over all loops) ----
  int PtInArea(const DPoint* p, int bOnBoundary) const;
  int PtDistLoop(const DPoint* p, const DPoint* pDist, DPoint* pNear, double* pDistance) const;
  // Crossings of the infinite line through p at the angle, along the line.
  int GetCrossPoint(const DPoint* p, double dAngle, CDPointArray* pPoints) const;
  // Cut points of a segment against the boundary (start and end included
  // when it crosses), ordered along it. The number of crossings; without
  // any (no points), 1 when it lies inside, else 0, also in *pInside.
  int GetCrossPoint(const DtLine* pLine, CDPointArray* pPoints, int* pInside) const;
  // The same for an arc, an elliptic arc (ordered from the start angle in
  // the element's own direction) and a polyline (along its path).
  int GetCrossPoint(const DtArc* pArc, CDPointArray* pPoints, int* pInside) const;
  int GetCrossPoint(const DtEllipse* pEllipse, CDPointArray* pPoints, int* pInside) const;
  int GetCrossPoint(const DtPolyLine* pPoly, CDPointArray* pPoints, int* pInside) const;
  // Each loop as a closed polygon (arcs, ellipses and curves flattened).
  std::vector<std::vector<DPoint>> GetRings() const;
  // The base point the transforms carry (kinds 1 to 4); 0 for fills.
  int GetBasePoint(DPoint* p) const;
  int SetBasePoint(const DPoint& p);

  // ---- Drawing through the view controller's even-odd clip path ----
  // colour -1: the hatching's own colours.
  int Draw(CRoViewCtrl* pView, int nColour) const;
  // Distances in drawing units: paper lengths divided by the drawing scale.
  double ToDrawing(double d) const;

  // ---- Resolving into plain records under a group node ----
  // The group node's record number, or -1. Estimates beyond
  // kMaxResolveRecords are refused before anything is written.
  int Resolve(CRoDtbCtrl* pSet, int nDtbNo, const ArrangeParam* pParam, int bDraw) const;
  static constexpr double kMaxResolveRecords = 4.0e6;

  // Cuts a polyline into a head cell and continuation cells.
  static std::vector<DtElement> PolyCells(int n, const DPoint* pts, uint16_t flags, float spline);
  // Points of a polyline chain starting at a head cell; count of cells used.
  static int ChainPoints(const DtElement* cells, int nAvail, std::vector<DPoint>* pPts);

 protected:
  // Line directions and pitches go through the placement (drawing lengths)
  // and into the space of the result layer.
  int ResolveFill(CRoDtbCtrl* pSet, int nDtbNo, int nLayer, const ArrangeParam* pParam = nullptr) const;
  int ResolveLine(CRoDtbCtrl* pSet, int nDtbNo, int nLayer, const ArrangeParam* pParam = nullptr) const;
  int ResolveSxfLine(CRoDtbCtrl* pSet, int nDtbNo, int nLayer, const ArrangeParam* pParam = nullptr) const;
  int ResolvePattern(CRoDtbCtrl* pSet, int nDtbNo, int nLayer, const ArrangeParam* pPlace = nullptr) const;
  // Writes the inside pieces of a line at one position of a sweep; 0 when a
  // write failed.
  int WriteSweep(CRoDtbCtrl* pSet, int nDtbNo, int nLayer, const DPoint& base, double angle, const double* pitches,
                 int n, const _HatchAttr& attr) const;
  int ClipWrite(CRoDtbRecord* pRec, CRoDtbCtrl* pSet, int nDtbNo, int nLayer) const;
  int DrawFill(CRoViewCtrl* pView, int nColour) const;
  int DrawLine(CRoViewCtrl* pView, int nColour) const;
  int DrawSxfLine(CRoViewCtrl* pView, int nColour) const;
  int DrawPattern(CRoViewCtrl* pView, int nColour) const;
  // The pattern's part definition of the figure, the pattern block, its zoom
  // in drawing units and the definition's extent at that zoom: 0 when the
  // definition cannot be read or is empty.
  int ReadPatternDef(CRoFig* pFig, CRoDtbRecord* pDef, _HatchPattern* pPat, DPoint* pZoom, DRect* pExt) const;
  void DrawOutlines(CRoViewCtrl* pView, int nColour) const;
  // Lines of one direction across the box of the four corners, cycling
  // through the pitches.
  void SweepLines(CRoViewCtrl* pView, const DPoint corners[4], const DPoint& base, double angle,
                  const double* pitches, int n) const;
  // The line sets (anchor, angle, pitches; with attributes, each set in its
  // own) swept across the extent.
  void SweepAll(CRoViewCtrl* pView, const DPoint* anchors, const double* angles, const double* const* pitches,
                const int* counts, const _HatchAttr* attrs, int sets, int nColour) const;
  int TypeDrawLineColour(CRoViewCtrl* pView) const;
  double LengthPixels(CRoViewCtrl* pView, double length) const;
  void Construct();
  // The pattern drawing's store as a placed-part definition; its number, 0
  // on failure.
  DWORD AddPatternDefinition(CRoArrangeCtrl* pArr, CString* pName) const;
  int DeleteWorkLoop();
  void RecalcExtent();

 private:
  CRoDtbRecord* m_pRec = nullptr;
  mutable _HatchInfo m_info;
  mutable _HatchInfoHead m_head{};
  CRoFig* m_pPatternFig = nullptr;
  int m_nPatternDtbNo = -1;
  DPoint m_patternBase{0, 0};
  int m_bReplace = 0;
  int m_nCurLoop = 0;
  std::vector<_HatchLoopNum> m_loops;
  int m_nCells = 0;
  std::vector<DtElement> m_cells;

  static int m_iACColor;
  static int m_iACFillColor;
  static int m_nMaxResolveLineCnt;
};

// The forced frame colour of area-control hatchings, as free functions:
// the same setting as CRoHatching::SetACFrameForceColor / GetACFrameForceColor.
int SetForceAreaCtrlColor(int n);
int GetForceAreaCtrlColor();
