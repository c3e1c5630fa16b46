// CRoHatching: a hatching node of a drawing, built detached from parameters
// and boundary loops and written with Build, or attached to a record and read
// through its information block (RoHatchInfo.h).
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "entities/RoHatchInfo.h"

class CRoArrangeCtrl;
class CRoDtbCtrl;
class CString;
class CRoDtbRecord;
class CRoElemArray;
class CRoElemLoopArray;
class CRoFig;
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

  // Cuts a polyline into a head cell and continuation cells.
  static std::vector<DtElement> PolyCells(int n, const DPoint* pts, uint16_t flags, float spline);
  // Points of a polyline chain starting at a head cell; count of cells used.
  static int ChainPoints(const DtElement* cells, int nAvail, std::vector<DPoint>* pPts);

 protected:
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
