// CRoDtbRecord: one record of a record store as an object. It holds the
// record's data, knows its drawing, its store and its address, offers typed
// access to the kind, attributes, geometry, texts and ex-attributes, and walks
// the record's links. It never writes to a store itself.
// Members that need the layers above are defined there: placing and resolving
// in kernel/figure/RoDtbRecordPlace.cpp, extents in
// kernel/search/RoDtbRecordExtent.cpp, drawing in kernel/view/RoDtbRecordDraw.cpp.
#pragma once

#include <string>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "database/RoDtbObject.h"
#include "database/roDtbRecord.h"
#include "win/wintypes.h"

class CArchive;
class CDtPolyLine;
class CDtArcLine;
class CRoElemArray;
class CDPointArray;
class CStLine;
class CWordArray;
struct StLine;
class CRoElem;
class CStringArray;
class CRoDtbRecord;
class CRoSubEntityProc;
class CRoEntityProc;
class CRoDtbCtrl;
class CRoElemMask;
class CRoLayerCtrl;
class CRoLineStyleCtrl;
class CRoTipInfoCtrl;
class CRoCharStyleCtrl;
class CRoFontStyleCtrl;
struct ArrangeParam;

// Visitor of the record walks: walk flags, the record (valid only during the
// call), the caller's data. 0 goes on, a positive value goes on and becomes
// the walk's result, a negative value ends the walk and is returned.
typedef int (*RoDtbRecordLoopProc)(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

// Walk flags of the record walks.
constexpr DWORD DTBREC_LOOP_CHILD = 0x0001;    // walk each visited node's children
constexpr DWORD DTBREC_LOOP_DELETED = 0x0200;  // visit deleted records too

// Node types of the node-name prefixes.
constexpr int DTBREC_NODE_GROUP = 1;
constexpr int DTBREC_NODE_DIMENSION = 2;
constexpr int DTBREC_NODE_SYMBOL = 3;
constexpr int DTBREC_NODE_HATCHING = 4;
constexpr int DTBREC_NODE_PICTURE = 5;
constexpr int DTBREC_NODE_FIGURE = 6;
constexpr int DTBREC_NODE_UNION = 7;

// Condition bit 24 on a node forbids releasing it one level.
constexpr DWORD DTB_COND_NORELEASE = 0x01000000;

class CRoDtbRecord : public CRoDtbObject {
  DECLARE_SERIAL(CRoDtbRecord)

 public:
  CRoDtbRecord();
  explicit CRoDtbRecord(DWORD dwCopyFlags);
  CRoDtbRecord(const DtbRecord& rec);  // NOLINT(google-explicit-constructor)
  CRoDtbRecord(const CRoDtbRecord& other);
  ~CRoDtbRecord() override;

  // A DWORD with the packed image size, then the image; 0 alone when the
  // record cannot be packed. Loading a size of 0 leaves the record alone.
  void Serialize(CArchive& ar) override;

  // Binding.
  DWORD GetElemNo() const { return m_dwElemNo; }
  void SetElemNo(DWORD dwAddress) { m_dwElemNo = dwAddress; }
  DWORD GetCopyFlags() const { return m_dwCopyFlags; }
  // Forgets drawing, store and address and clears the record.
  void Clear();
  // Copies the record into the own record and works on it.
  void Attach(const DtbRecord& rec);
  // Works on the caller's record (not copied, not freed).
  void Attach(DtbRecord* pRec);
  void Detach();
  CRoDtbRecord& operator=(const DtbRecord& rec);
  CRoDtbRecord& operator=(const CRoDtbRecord& other);
  // Copies under the object's copy flags; 1.
  int SetDtbRecord(const DtbRecord* pRec);
  DtbRecord* GetDtbRecordPtr() const { return m_pRec; }

  // Kind, condition, level, layer.
  int GetEtype() const { return m_pRec->etype; }
  void SetEtype(int nEtype);
  int IsPointType() const { return (m_pRec->etype & DTB_ETYPE_POINT) ? 1 : 0; }
  int IsLineType() const { return (m_pRec->etype & DTB_ETYPE_LINE) ? 1 : 0; }
  int IsArcType() const { return (m_pRec->etype & DTB_ETYPE_ARC) ? 1 : 0; }
  int IsCharType() const { return (m_pRec->etype & DTB_ETYPE_CHAR) ? 1 : 0; }
  int IsEllipseType() const { return (m_pRec->etype & DTB_ETYPE_ELLIPSE) ? 1 : 0; }
  int IsPolyLineType() const { return (m_pRec->etype & DTB_ETYPE_POLYLINE) ? 1 : 0; }
  int IsAttrType() const { return (m_pRec->etype & DTB_ETYPE_ATTR) ? 1 : 0; }
  int IsNodeType() const { return (m_pRec->etype & DTB_ETYPE_NODE) ? 1 : 0; }
  int IsDelete() const { return (m_pRec->cellFlags & DTB_CELL_DELETED) ? 1 : 0; }
  int IsNoDisp() const { return (m_pRec->condition & DTB_COND_NODISP) ? 1 : 0; }
  int IsNoLayScale() const { return (m_pRec->condition & DTB_COND_NOLAYSCALE) ? 1 : 0; }
  int IsPrll() const { return (m_pRec->condition & DTB_COND_NOPRLL) ? 0 : 1; }
  int IsRote() const { return (m_pRec->condition & DTB_COND_NOROTE) ? 0 : 1; }
  int IsZoom() const { return (m_pRec->condition & DTB_COND_NOZOOM) ? 0 : 1; }
  int IsMirr() const { return (m_pRec->condition & DTB_COND_NOMIRR) ? 0 : 1; }
  int IsParm() const { return (m_pRec->condition & DTB_COND_NOPARM) ? 0 : 1; }
  DWORD GetCondition() const { return m_pRec->condition; }
  void SetCondition(DWORD dw) { m_pRec->condition = dw; }
  void ConditionON(DWORD dw) { m_pRec->condition |= dw; }
  void ConditionOFF(DWORD dw) { m_pRec->condition &= ~dw; }
  int GetLevel() const { return m_pRec->level; }
  int IsTopLevel() const { return m_pRec->level == 0 ? 1 : 0; }
  int GetLayNo() const { return m_pRec->layer; }
  // An attribute record keeps layer 0xFFFF. Returns 1.
  int SetLayNo(int nLayNo);

  // Attributes: getters -1 and setters 0 for a kind without the attribute.
  int GetPen() const;
  int SetPen(int nPen);
  int GetColorNo() const;
  int SetColorNo(int nColorNo);
  int GetPointStyle() const;
  int SetPointStyle(int nStyle);
  int GetLineStyle() const;
  int SetLineStyle(int nStyle);
  int GetTip(int* pStart, int* pEnd) const;
  int SetTip(int nStart, int nEnd);
  int GetTips() const;
  int SetTips(int nTip);
  int GetTipe() const;
  int SetTipe(int nTip);
  int GetFillNo() const;
  int SetFillNo(int nFill);
  int GetFillColorNo() const;
  int SetFillColorNo(int nColorNo);
  int GetFillStyleNo() const;
  int SetFillStyleNo(int nStyle);
  int GetPointAttr(PntAttr* pAttr) const;
  int SetPointAttr(const PntAttr* pAttr);
  PntAttr* RefPointAttr() const;
  int GetLineAttr(LinAttr* pAttr) const;
  int SetLineAttr(const LinAttr* pAttr);
  int GetElemAttr(ElemAttr* pAttr) const;
  int SetElemAttr(const ElemAttr* pAttr);
  ElemAttr* RefElemAttr() const;
  // 1 for an arc or ellipse with the area flag and a polyline with its area flag.
  static int CheckFillElem(const DtbRecord* pRec);
  int IsFillElem() const { return CheckFillElem(m_pRec); }
  // The same answer, asked of the arc, ellipse or polyline object.
  int IsArea() const;

  // Geometry; setters also set the kind, getters return 0 for another kind.
  int SetDtPoint(const DPoint* p);
  int GetDtPoint(DPoint* p) const;
  DPoint* RefDtPoint() const;
  int SetDtLine(const DtLine* p);
  int GetDtLine(DtLine* p) const;
  DtLine* RefDtLine() const;
  int SetDtArc(const DtArc* p);
  int GetDtArc(DtArc* p) const;
  DtArc* RefDtArc() const;
  int SetDtEllipse(const DtEllipse* p);
  int GetDtEllipse(DtEllipse* p) const;
  DtEllipse* RefDtEllipse() const;
  int SetDtPolyLine(const DtPolyLine* p, const DRect* pBounds = nullptr);
  int SetDtPolyLine(CDtPolyLine& poly, const DRect* pBounds = nullptr);
  int GetDtPolyLine(DtPolyLine* p, DRect* pBounds = nullptr) const;
  int GetDtPolyLine(CDtPolyLine* p, DRect* pBounds = nullptr) const;
  DtPolyLine* RefDtPolyLine() const;
  // Segment i: 1 delivered, 0x10 the first, 0x20 the closing segment or the
  // only one of a two-point polyline; 0 for none.
  int GetDtPolyLine(int i, DtLine* pLine) const;
  int SetPoint(int i, const DPoint* p);
  int DtPolyLinePointAdd(const DPoint* p);
  int SetPolyLineCount(int n);
  int GetPolyLineCount() const;
  int SetDtChar(const DPoint* pPos, const ChrInfo* pInfo, int nStyle);
  int GetDtChar(DPoint* pPos, ChrInfo* pInfo, int* pStyle) const;
  DtbRecChar* RefDtbRecChar() const;
  // Conversions to and from the tagged element (point, line, arc, ellipse,
  // polyline); the Dt forms also take a rectangle as a closed polyline and
  // reset tips and fill when they set attributes. 0 for other kinds.
  int SetElem(const CRoElem& elem, const ElemAttr* pAttr = nullptr);
  int GetElem(CRoElem* pElem, ElemAttr* pAttr = nullptr) const;
  int SetDtElem(const CRoElem& elem, const ElemAttr* pAttr = nullptr);
  int GetDtElem(CRoElem* pElem, ElemAttr* pAttr = nullptr) const;

  // Texts and data in the string buffer.
  int SetDtCharString(const char* psz);
  int GetDtCharString(CString* pStr) const;
  const char* GetDtCharString(DWORD* pLen) const;
  int SetDtAttr(const void* pData, DWORD dwSize);
  int SetDtAttrString(const char* psz);
  const void* GetDtAttr(DWORD* pSize) const;
  int GetDtAttrString(CString* pStr) const;
  int SetDtNode(const char* pszName);
  const char* GetDtNode() const;
  int GetDtNode(CString* pStr) const;
  // Code page of the record's text: mode -1 the character's font style, else
  // the drawing's locale, else the default locale; -2 the drawing's locale
  // first. A mode of 0 or above gives -1. These three are defined in
  // kernel/figure/RoDtbRecordCodePage.cpp.
  int GetTextCodePage(int nMode) const;
  // Conversions of drawing text, the drawing's own where the record has one;
  // a negative code page is resolved first.
  std::u16string ToWideString(const char* pszText, int nCodePage, DWORD dwFlags) const;
  CString ToMBCSString(const char16_t* pszText, int nCodePage, DWORD dwFlags) const;
  // 1 when the text (the record's own when null) holds tolerance marks:
  // flags bit 0 U+E041-U+E06F, bit 9 U+E0FE/U+E0FF, bit 11 any private-use
  // character (bits 0 or 9 select the scan); else bit 8 an escape "\U+".
  int IsToleranceText(const char* pszText, DWORD dwFlags) const;

  // Node types.
  static int GetNodeType(const char* pszName);
  static int IsNodeTypeGrp(const char* pszName);
  static int IsNodeTypeDim(const char* pszName);
  static int IsNodeTypeSym(const char* pszName);
  static int IsNodeTypeHat(const char* pszName);
  static int IsNodeTypePic(const char* pszName);
  static int IsNodeTypeFig(const char* pszName);
  static int IsNodeTypeUni(const char* pszName);
  int GetNodeType() const;
  int IsNodeTypeGrp() const;
  int IsNodeTypeDim() const;
  int IsNodeTypeSym() const;
  int IsNodeTypeHat() const;
  int IsNodeTypePic() const;
  int IsNodeTypeFig() const;
  int IsNodeTypeUni() const;
  // -2 without a store or when the father cannot be read or is no node; 0
  // without a father; else the father's node type.
  int GetFatherType() const;
  int IsFatherTypeNon() const { return m_pRec->father == 0 ? 1 : 0; }
  int IsFatherTypeGrp() const { return GetFatherType() == DTBREC_NODE_GROUP ? 1 : 0; }
  int IsFatherTypeDim() const { return GetFatherType() == DTBREC_NODE_DIMENSION ? 1 : 0; }
  int IsFatherTypeSym() const { return GetFatherType() == DTBREC_NODE_SYMBOL ? 1 : 0; }
  int IsFatherTypeHat() const { return GetFatherType() == DTBREC_NODE_HATCHING ? 1 : 0; }
  int IsFatherTypePic() const { return GetFatherType() == DTBREC_NODE_PICTURE ? 1 : 0; }
  int IsFatherTypeFig() const { return GetFatherType() == DTBREC_NODE_FIGURE ? 1 : 0; }
  int IsFatherTypeUni() const { return GetFatherType() == DTBREC_NODE_UNION ? 1 : 0; }
  // Display name of a kind from the kernel's string table; null for none.
  static const char* GetName(int nEtype, int nNodeType);
  // The name that the record's procedure gives.
  const char* GetName() const;

  // Ex-attribute.
  int SetExAttr(const char* pszName, const void* pData, DWORD dwSize);
  int SetExAttr(const char* pszName, CObject* pObject);
  int GetExAttr(const char* pszName, void* pOut) const;
  const void* GetExAttr(const char* pszName, DWORD* pSize) const;
  int GetExAttr(const char* pszName, CObject* pObject) const;
  int DelExAttr(const char* pszName);
  void ClearExAttr();
  DWORD GetExAttrSize() const { return m_pRec->exAttr.length; }
  int IsExAttrEmpty() const { return m_pRec->exAttrName[0] == 0 ? 1 : 0; }
  int ExAttrIdNameCompare(const char* pszName) const;

  // Entity procedure of the record.
  int SetEntityProc(const char* pszClassName, const void* pData, DWORD dwSize);
  int DelEntityProc(const char* pszClassName);
  int GetEntityProcName(CString* pStr) const;
  int GetEntityProcName(char* pOut) const;
  const char* GetEntityProcName() const;
  static CRoEntityProc* GetSiEntityProc(const DtbRecord* pRec);
  CRoEntityProc* GetSiEntityProc(int bFallback) const;
  int IsValid();

  // Sub-ex-attributes.
  const SubExAttrHead* FindSubExAttr(const char* pszName) const;
  int InsertSubExAttr(const char* pszName, const void* pData, DWORD dwSize, long lFlags);
  int DeleteSubExAttr(const SubExAttrHead* pHead);
  int DeleteSubExAttr(const char* pszName);
  int DelSubExAttr(const char* pszName) { return DeleteSubExAttr(pszName); }
  int SetSubExAttr(const char* pszName, const void* pData, DWORD dwSize);
  int SetSubExAttr(const char* pszName, CObject* pObject);
  int GetSubExAttr(const char* pszName, void* pOut) const;
  const void* GetSubExAttr(const char* pszName, DWORD* pSize) const;
  int GetSubExAttr(const char* pszName, CObject* pObject) const;
  DWORD GetSubExAttrSize(const char* pszName) const;
  void ClearSubExAttr();
  int IsSubExAttrEmpty() const { return m_pRec->subExAttr.length == 0 ? 1 : 0; }
  int SetSubEntityProc(const char* pszClassName, const void* pData, DWORD dwSize);
  int DelSubEntityProc(const char* pszClassName);
  int GetSubEntityProcName(CStringArray* pNames, int bAll) const;
  // The sub-procedures the record names, in list order; unknown names skipped.
  int GetSubEntityProcs(CRoSubEntityProc** ppOut, int nMax) const;

  // Direct links.
  DWORD GetLinkFather() const { return m_pRec->father; }
  DWORD GetLinkNext() const { return m_pRec->next; }
  DWORD GetLinkChild() const;
  DWORD GetLinkAttr() const;
  int CutLinkChild();
  int CutLinkAttr();

  // Navigation through the record's store.
  DWORD GetLinkFirst() const;
  DWORD GetLinkLast() const;
  DWORD GetLinkPrevious() const;
  DWORD GetLinkFatherTop() const;
  DWORD GetLinkChildLast() const;
  long GetNextLinkLastNo() const;

  // Walks over the node's child chain and attribute chain; -1 for no node.
  int LoopChildLink(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const;
  int LoopAttrLink(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const;

  // A node's children as geometry (into nested nodes with bDescend; deleted
  // records skipped), the chain closed where its ends meet. The layer of the
  // first child and the line attribute of the first line-like child are
  // delivered (either may be null). In an element chain, a LinAttr pointer of
  // -1 gives each element its own pen, colour and style instead. 0 for no
  // node, a failed walk, no line-like child (arc-line chain) or an empty
  // element chain.
  int GetChildElem(CDtArcLine* pChain, int bDescend, int* pLayer, LinAttr* pAttr) const;
  int GetChildElem(CRoElemArray* pElems, int bDescend, int* pLayer, LinAttr* pAttr) const;
  // Replaces a node's children by one record per element (written through
  // the store set's element-chain write, nLayer and pAttr passed on); the
  // write's result, 0 for a node without store or children.
  int SetChildElem(const CRoElemArray& elems, int nLayer, const LinAttr* pAttr);

  // Transforms through the record's procedure, then its sub-procedures; the
  // record in memory only (the caller writes it back). 0 when the record's
  // condition forbids the transform.
  int MovePrll(const DPoint* pOffset);
  int MoveRote(const DPoint* pCenter, double dAngle);
  int MoveZoom(const DPoint* pCenter, const DPoint* pFactors, int nMode);
  int MoveMirr(const DtLine* pAxis, int nMode);
  CRoDtbRecord& operator+=(const DPoint& p);
  CRoDtbRecord& operator-=(const DPoint& p);
  CRoDtbRecord& operator*=(const DPoint& p);
  // A component below the tolerance divides by 1.
  CRoDtbRecord& operator/=(const DPoint& p);

  // Geometry queries. End points of a line, arc, ellipse or open polyline;
  // 0 for other kinds.
  int GetTipPoint(DPoint* pStart, DPoint* pEnd) const;
  // Moves the tips of a line-like record (in memory); 0 for other kinds.
  int SetTipPoint(const DPoint* pStart, const DPoint* pEnd);
  // Direction of travel at each tip; 0 for other kinds.
  int GetTipVector(DVector* pStart, DVector* pEnd) const;
  // Middle of a line, arc or ellipse; 0 for other kinds.
  int GetMiddlePoint(DPoint* pOut) const;
  int IsOnLine(const DPoint* p, int nMode) const;
  // Foot of the perpendicular from p: -1 for other kinds.
  int Perln(const DPoint* p, DPoint* pFoot, double* pDistance) const;
  int Perln(const CRoDtbRecord& from, DPoint* pFoot, double* pDistance) const;
  // Side of p: -1 left, +1 right, 0 on it or for other kinds.
  int Position(const DPoint* p) const;
  // Length; 0 for a point, -1.0 for other kinds.
  double GetLength() const;
  // Shortest distance and the segment that realises it; -1.0 for other kinds.
  double GetDistance(const DPoint* p, DtLine* pSegment) const;
  double GetDistance(const CRoDtbRecord& other, DtLine* pSegment) const;
  // Tangent lines at the tips; 0 for other kinds.
  int GetTipTangentLine(StLine* pStart, StLine* pEnd) const;
  // Where a tangent from the point touches an arc or ellipse; 0 otherwise.
  int GetTangentPoint(const DPoint* pFrom, DPoint* pAt) const;
  // Tangent at a point of a line, arc or ellipse (a polyline answers 1
  // and leaves the line alone); 0 for other kinds.
  int GetTangentLine(const DPoint* pAt, StLine* pLine) const;
  // Crossings with an infinite line; -1 for other kinds.
  int GetCrossPoint(const StLine* pLine, CDPointArray* pPoints) const;
  // Crossings of two line-like records; -1 when this one is not line-like.
  // pKinds may be null or (int*)-1 for none.
  int GetCrossPoint(const CRoDtbRecord& other, CDPointArray* pPoints, int* pKinds) const;
  int GetCrossPoint(const CRoDtbRecord& other, CDPointArray* pPoints, CWordArray& kinds) const;
  // Whether first (arriving with its end) and second (leaving with its
  // start) lie on the same side of this record: +1 or -1, 0 unknown.
  int CheckCross(const CRoDtbRecord& first, const DPoint* pFirst, const CRoDtbRecord& second,
                 const DPoint* pSecond) const;
  static int CheckCrossSub(const CRoDtbRecord& a, const CStLine& onA, const CRoDtbRecord& b, const CStLine& onB);
  // Division (the pieces in memory; a procedure divides its own records).
  // At a point: 1 when cut into first and second.
  static int DivideRecord(const CRoDtbRecord& rec, const DPoint* pAt, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond);
  // Removes the stretch a cutter of the same kind covers: the pieces left
  // (0, 1 or 2).
  static int DivideRecord(const CRoDtbRecord& rec, const CRoDtbRecord& cutter, CRoDtbRecord* pFirst,
                          CRoDtbRecord* pSecond);
  // The same on this record; the sub-procedures hear of a cut at a point.
  int Divide(const DPoint* pAt, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond) const;
  int Divide(const CRoDtbRecord& cutter, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond) const;
  // A degenerate record becomes the simpler kind that draws the same: 1.
  int Repair();
  // Canonical angles and points; 0 for a degenerate record.
  int Normalize();
  // Reverses the direction of a line-like record (in memory).
  void Turn();
  // 1 when the other record is the same geometry.
  int ValueCmp(const CRoDtbRecord& other, int bAllowReverse, int bNormalize) const;

  // Joins a and b into result (1), with the tips that still lie at its ends;
  // bindMode forbids reversing a part, checkAttributes demands equal drawing
  // attributes. 0 when they cannot be joined.
  static int BindRecord(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* pResult, int bindMode,
                        int checkAttributes);
  // This record becomes a and b joined (through their procedure when they
  // have one); the sub-procedures hear of it.
  int Bind(const CRoDtbRecord& a, const CRoDtbRecord& b, int bindMode, int checkAttributes);

  // Layer and attribute changes through the procedure (the record in memory).
  int MoveLayer(int nLayer);
  int ChangePointAttr(const PntAttr* pAttr);
  int ChangeLineAttr(const LinAttr* pAttr);
  int ChangeCharStyle(int nStyle, const ChrInfo* pInfo);
  // Moves the tips (a null one stays) through the procedure.
  int Extend(const DPoint* pStart, const DPoint* pEnd);

  // Stretch through the procedure (or the plain procedure); 0 when the
  // record's condition forbids it.
  int MoveParm(const DPoint* pOffset, const DRect* pWindow, int nEnd, int nMode);
  // 1 when the record can be stretched.
  int CanParm();
  // The procedure's mask test when it answers, else the mask's own.
  int MaskTest(const CRoElemMask& mask);
  // Draws the record through its drawing's store set; 0 without a drawing.
  int Draw();
  // Draws the record through the drawing's view control; 0 without one.
  int Draw(int nMode);
  // Marks the styles the record needs in a drawing's table.
  int SetUseStyle(CRoLineStyleCtrl* pCtrl);
  int SetUseStyle(CRoTipInfoCtrl* pCtrl);
  int SetUseStyle(CRoCharStyleCtrl* pCtrl);
  int SetUseStyle(CRoFontStyleCtrl* pCtrl);

  // Placement: zoom, rotation and move by the placement, through the
  // procedure when one is given (with the arrangement flag set meanwhile).
  static int ArrangeRecord(CRoDtbRecord* pRec, const ArrangeParam* p, CRoEntityProc* pProc);
  // The placement the record lies under: its father's, up to the store's.
  static int GetArrangeParamFather(CRoDtbRecord* pRec, ArrangeParam* pOut);
  // Places the record under p into store nDstNo of pDst (null: the record's
  // set, negative: its store); written there, or updated when in place.
  int Resolve(CRoDtbCtrl* pDst, int nDstNo, const ArrangeParam* p);
  int ResolveChildElem(CRoDtbCtrl* pDst, int nDstNo, const ArrangeParam* p, int bWithAttr);
  static int ResolveFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  // Widens rect by the record's extent as placed by p (the record itself is
  // placed); 0 when filtered out or without extent.
  int GetMaxRect(DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask, const ArrangeParam* p);
  int GetMaxRectChildElem(DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask, const ArrangeParam* p);
  // Bits of the layer rules the record breaks: 0x1 kind, 0x10 pen,
  // 0x20 colour, 0x40 line style; 0 when it conforms.
  unsigned long TemplateCheck(int nNodeType, ArrangeParam* p);
  static int TemplateCheckFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  // Inclusion code of the record in the rectangle (texts at their layer scale).
  int CheckRect(const DRect* pRect) const;
  // A character of a drawing with a character style table: the position is
  // transformed, the settings too, and the style number kept only while the
  // style still matches them. 0 (nothing done) for other records.
  int CharStyleRote(const DPoint* pCenter, double dAngle);
  int CharStyleZoom(const DPoint* pBase, const DPoint* pFactors, int nMode);
  int CharStyleMirr(const DtLine* pAxis, int nMode);

  // Releases the node: mode 0 all levels, 1 one level, 2 simplify.
  int LinkRelease(int nMode);
  // Sets the level of every record below the node to its depth; 1, 0 for no node.
  int LinkCheckChildLevel();

  static int pLinkReleaseProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  static int sChildLevelUpdate(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lLevel);
  static int sGetNextLinkLastNo(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

 protected:
  static int BindRecordTipStyleSet(const CRoDtbRecord& a, const CRoDtbRecord& b, CRoDtbRecord* pResult);
  int SetString(const void* pData, DWORD dwSize);
  int SetData(const void* pData, DWORD dwSize);
  // Sets the point buffer (not the view's count); the buffer or null.
  DPoint* SetPoints(const DPoint* pPoints, int n);
  int LinkReleaseProc(CRoDtbRecord* pNode, int nMode);
  int LoopNextLink(DWORD dwFlags, DWORD dwStart, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const;
  // Reads the record at the address of the record's store into pOut.
  int ReadLinked(DWORD dwAddress, DtbRecord* pOut) const;
  // Places the record under a (the layer scales from pLayers); the layer
  // chosen for it.
  int PlaceRecord(const ArrangeParam& a, const CRoLayerCtrl* pLayers);

 private:
  void Construct();
  void InitOwn(DWORD dwInitFlags);
  // Sub-ex-attribute list helpers.
  SubExAttrHead* FindSubExAttrPtr(const char* pszName) const;
  int ReplaceSubExAttrList(const uint8_t* pData, DWORD dwSize);

  DWORD m_dwElemNo = 0;
  DtbRecord m_rec;
  DtbRecord* m_pRec = &m_rec;
  DWORD m_dwCopyFlags = 0;
};
