// CRoDtbCtrl: the set of record stores of one figure. Stores are numbered by
// their index; the set names, creates and destroys them, knows the standard,
// the arrangement and the active store, orders them for drawing, resolves the
// colour in which records are drawn, draws single records and writes the set
// into the drawing file as "@DtbCtrl@".
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "afx/afxtempl.h"
#include "base/roDValue.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoFigBase.h"
#include "win/wintypes.h"

class CArchive;
class CRoDtb;
class CRoDtbRecord;
class CRoElemMask;
class CStringList;
struct ArrangeParam;
struct DtbRecord;
struct DtbRecNode;
struct NodeInfo;
struct PntAttr;
struct LinAttr;
struct ChrInfo;
struct DtLine;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;
class CCadUndoRec;
class CRoDtbTemp;
class CDtArcLine;
class CDtPolyLine;
class CRoElemArray;

// The link part of a record (its bytes 16-39).
#pragma pack(push, 1)
struct RecHead {
  uint32_t condition;
  uint16_t etype;
  uint8_t level;
  uint8_t reserved1;
  uint16_t layer;
  uint16_t segment;
  uint32_t father;
  uint32_t next;
  uint32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(RecHead) == 24);

// Visitors of the store-set walks: the walk's flags, the record (bound to
// its store and address) or the store, and the caller's data.
typedef int (*RoDtbCtrlRecordProc)(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
typedef int (*RoDtbCtrlStoreProc)(CRoDtb* pDtb, LONG_PTR lData);

// Record walk flags of LoopRead.
constexpr DWORD DTBCTRL_LOOP_TOP = 0x0100;
constexpr DWORD DTBCTRL_LOOP_DELETED = 0x0200;
constexpr DWORD DTBCTRL_LOOP_FULL = 0x0400;
constexpr DWORD DTBCTRL_LOOP_ESCAPE = 0x1000;
// Store walk flags.
constexpr DWORD DTBCTRL_DTB_NORECOG = 0x0001;
constexpr DWORD DTBCTRL_DTB_WORK = 0x0100;
constexpr DWORD DTBCTRL_DTB_HIDDEN = 0x0200;

// Fixed store names.
constexpr const char* DTBCTRL_STANDARD_NAME = "STANDARD DTB";
constexpr const char* DTBCTRL_ARRANGE_NAME = "ARRANGE DTB";
constexpr const char* DTBCTRL_WORK_NAME = "WORK DTB";

// Stores whose condition has the no-undo bit are numbered from here.
constexpr int DTBCTRL_NOUNDO_FIRST = 32;

class CRoDtbCtrl : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoDtbCtrl)

 public:
  CRoDtbCtrl();
  explicit CRoDtbCtrl(CRoFig* pFig);
  CRoDtbCtrl(const CRoDtbCtrl&) = delete;
  ~CRoDtbCtrl() override;
  CRoDtbCtrl& operator=(const CRoDtbCtrl& other);

  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // The figure's other parts (see RoDtbCtrlParts.h); null means none of
  // them exists.
  void SetParts(CRoDtbCtrlParts* pParts) { m_pParts = pParts; }
  CRoDtbCtrlParts* GetParts() const { return m_pParts; }

  // Stores as a whole.
  int Add(CRoDtb* pDtb);
  int Create(const char* lpszName);
  int CreateWork(int nColorNo, unsigned int nCondition, CString* pName);
  int GetNewDtbName(CString* pName) const;
  int Destroy(const char* lpszName);
  int Destroy(int no);
  int RemoveAll(int no);
  // Exchanges every store with the other set under the same numbers, with the
  // active and placement store numbers: the records move, nothing is copied.
  void SwapStores(CRoDtbCtrl& other);
  int FindName(const char* lpszName) const;
  int IsExist(const char* lpszName) const { return FindName(lpszName) >= 0 ? 1 : 0; }
  const CRoDtb* GetCPtr(const char* lpszName) const;
  // The store of that number or name; null for none.
  CRoDtb* GetPtr(int no) const { return Dtb(no); }
  CRoDtb* GetPtr(const char* lpszName) const { return const_cast<CRoDtb*>(GetCPtr(lpszName)); }
  int GetNextDtbNo(int no) const;
  int GetArrangeDtb() const { return m_nArrangeDtbNo; }
  // Remembers store no as the drawing's definition store (made by the
  // placed-part control).
  void SetArrangeDtb(int no) { m_nArrangeDtbNo = Dtb(no) != nullptr ? no : -1; }
  int GetActiveDtbNo() const;
  int SetActiveDtbNo(int no);

  // State of one store.
  int IsDisplay(int no) const;
  int IsRecog(int no) const;
  int GetRecordCount(int no) const;
  int GetCondition(int no, DWORD* pCond) const;
  int SetCondition(int no, DWORD dwCond);
  int StopDisplay(int no);
  int StartDisplay(int no);
  int Sleep(int no, int bRedraw);
  int Resume(int no, int bRedraw);
  int GetLastMemoryError(int no) const;
  uint64_t GetMappedMemorySize(int no) const;

  // Display order and colour.
  int GetNextDispOrderDtbNo(int no) const;
  int GetNextDispOrderDtbNo(int nOrder, int no) const;
  int GetColorIndex(const DtbRecord* pRec, int no) const;
  int GetColorIndex(CRoDtbRecord* pRec, int no) const;
  int GetDrawElemColor(int no, DWORD dwAddress) const;

  // Reading.
  int Read(int no, DWORD dwAddress, CRoDtbRecord* pRec) const;
  // Appends the geometry of every top-level point, line, arc, ellipse and
  // polyline record of store no from address first up to last (0: the
  // store's end), each with its attributes; 1, or 0 when the walk fails.
  int Read(int no, DWORD dwFirst, CRoElemArray* pOut, DWORD dwLast);

  // Drawing.
  int DrawElem(const CRoDtbRecord& rec) const;
  int DrawElem(int no, DWORD dwAddress, int nFlags) const;
  int GetFatherUnionInfo(int no, DWORD dwAddress, int* pLayer, int* pPen, int* pColor, int* pStyle) const;

  // Undo history.
  void StartUndoBlock(const char* lpszLabel);
  void EndUndoBlock(const char* lpszLabel);
  void ResetUndo();

  // Writing (RoDtbCtrlWrite.cpp): the new address, -1 for no store, -2 refused.
  int WriteRecord(CRoDtb* pDtb, CRoDtbRecord& rec, int bCallProc);
  int Write(int no, CRoDtbRecord& rec);
  int Write(int no, CRoDtbRecord* pRec);
  int Write(int no, int layer, const DPoint* p, const PntAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, const DtLine* p, const LinAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, const DtArc* p, const LinAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, const DtEllipse* p, const LinAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, const DtPolyLine* p, const LinAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, CDtPolyLine& poly, const LinAttr* a, const char* exName = nullptr,
            const void* exData = nullptr, DWORD exSize = 0);
  int Write(int no, int layer, const DPoint* pos, const ChrInfo* info, const char* text,
            const char* exName = nullptr, const void* exData = nullptr, DWORD exSize = 0);
  // A text in the settings of a character style of the figure; -1 without a
  // style table, for a number below 1 or one that no style has.
  int Write(int no, int layer, const DPoint* pos, int charStyleNo, const char* text);
  // Chains as line and arc records, or one record per element; the first
  // address written, 0 when none. pCount receives the number written. A
  // LinAttr pointer of -1 gives each element of an element chain its own
  // pen, colour and style.
  int Write(int no, int layer, const CDtArcLine& chain, const LinAttr* attr, int* pCount);
  int Write(int no, int layer, const CRoElemArray& elems, const LinAttr* attr);
  // The record of element i of a chain: a point with its own attribute
  // (attr -1) or the given point attribute (none: left as is), another kind
  // with its own attributes (attr -1) or the given line attribute. 1 when
  // made; 0 for a continuation or empty element, an empty rectangle or a
  // kind the record cannot hold.
  static int ChainElemRecord(const CRoElemArray& elems, int i, int layer, const LinAttr* attr,
                             const PntAttr* pointAttr, CRoDtbRecord* pRec);
  int WriteNode(int no, const char* name, DWORD cond, const char* exName = nullptr, const void* exData = nullptr,
                DWORD exSize = 0);
  int WriteNode(int no, int layer, const char* name, DWORD cond, const char* exName = nullptr,
                const void* exData = nullptr, DWORD exSize = 0);
  int WriteNodeBegin(int no, const char* name, DWORD cond, DWORD* pAddress, const char* exName = nullptr,
                     const void* exData = nullptr, DWORD exSize = 0);
  int WriteNodeBegin(int no, int layer, const char* name, DWORD cond, DWORD* pAddress,
                     const char* exName = nullptr, const void* exData = nullptr, DWORD exSize = 0);
  int WriteUnionNodeBegin(int no, int layer, const char* name, int pen, int colorNo, int reserved,
                          DWORD* pAddress);
  int NodeBegin(int no, DWORD dwAddress);
  int NodeEnd(int no, int depth);
  int WriteNodeEnd(int no, int depth) { return NodeEnd(no, depth); }
  int WriteUnionNodeEnd(int no, int depth) { return NodeEnd(no, depth); }
  // -3 when the store is missing or has no open node.
  int WriteAttr(int no, const void* data, DWORD size);

  // Updating and deleting.
  int UpdateRecord(CRoDtbRecord& rec, int bCallProc, int bDraw);
  int Update(CRoDtbRecord& rec);
  int Update(int no, DWORD dwAddress, CRoDtbRecord& rec);
  int UpdateLinkRecord(CRoDtbRecord& rec, int bCallProc);
  int UpdateLink(int no, DWORD dwAddress);
  int Delete(CRoDtbRecord& rec);
  int Delete(CRoDtbRecord* pRec);
  int Delete(int no, DWORD dwAddress);
  int DeleteAll(int no);
  int DeleteAttrAll(CRoDtbRecord& node);

  // Re-linking; every change is stored (and recorded) through UpdateLinkRecord.
  int LinkNextCut(CRoDtbRecord* pRec);
  int InsertLink(int no, DWORD node, DWORD prev, DWORD address);
  int InsertLinkChild(int no, DWORD node, DWORD prev, DWORD address);
  // The reader of a key's state (nonzero while the key is down) that walks
  // with DTBCTRL_LOOP_ESCAPE ask for Escape; the kernel links no window
  // system, so the command framework installs it. Without one no walk stops.
  typedef int (*KeyDownFunc)(int nVirtKey);
  static void SetKeyDownFunc(KeyDownFunc pFunc);
  static KeyDownFunc GetKeyDownFunc();
  // Packing: the step for nodes whose own data names a definition by its
  // address (a pattern hatching names its pattern); set by the layer that
  // reads that data. It answers 1 when it changed the record in memory.
  typedef int (*PackLinkFunc)(CRoDtbRecord* pRec, const CMap<DWORD, DWORD, DWORD, DWORD>& map);
  static void SetPackLinkFunc(PackLinkFunc pFunc);
  static int CutNextLinkFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int DeleteAttrFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);

  // Segment maps.
  int ResetSegmap();
  int ClearSegmap(int no, DWORD dwAddress);

  // Walks (RoDtbCtrlLoop.cpp).
  int LoopRead(int no, DWORD dwFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData, int first = 1);
  // The same walk over the listed addresses of the store, in their order.
  int LoopRead(int no, DWORD dwFlags, const std::vector<DWORD>& addresses, RoDtbCtrlRecordProc pProc, LONG_PTR lData);
  int DtbLoop(DWORD dwFlags, RoDtbCtrlStoreProc pProc, LONG_PTR lData);
  int DtbLoopBack(DWORD dwFlags, RoDtbCtrlStoreProc pProc, LONG_PTR lData);
  int DtbLoopRead(DWORD dwDtbFlags, DWORD dwRecFlags, RoDtbCtrlRecordProc pProc, LONG_PTR lData);
  int DtbLoopPtr(DWORD dwDtbFlags, DWORD dwCellFlags, WORD wTypeMask, RoDtbLoopProc pProc, LONG_PTR lData) const;
  // Bounds of the top-level records of store no that pass the mask (the
  // drawing's display mask when null), each measured by
  // CRoDtbRecord::GetMaxRect (level, mode and placement go with it; it leaves
  // out records on layers shown below level). 1 when the rectangle is not
  // empty; only its x values are set when it is.
  int GetMaxRect(int no, DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask, const ArrangeParam* pParam);
  // The same over every store that DtbLoop admits with dwDtbFlags; writes
  // the time it took to the debugger output.
  int GetMaxRect(DRect* pRect, int nLevel, int nMode, DWORD dwDtbFlags, CRoElemMask* pMask,
                 const ArrangeParam* pParam);
  // Asks every record of every store, at every level, that has an entity
  // procedure to resolve itself in place under the identity placement (no
  // placement field carries the list, which stays as it is). Defined in
  // figure/RoDtbRecordPlace.cpp, beside CRoDtbRecord::Resolve.
  void Resolve(CStringList* pUnresolved);
  // Search, copy, pack and reorder.
  int FindRecordString(int no, DWORD kinds, const char* text, DWORD options, RoDtbCtrlRecordProc pFilter,
                       LONG_PTR lData, int first = 1) const;
  static int FindRecordStringFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  int Add(int from, int to, CMap<DWORD, DWORD, DWORD, DWORD>* pMap = nullptr);
  int PackBeforeCheck(int no);
  static int TopLevelElemCheckFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  int Pack(int no, CMap<DWORD, DWORD, DWORD, DWORD>* pMap = nullptr);
  int MoveElemOrder(int no, int countAndMode, long addresses[], int target);
  // Turns the union nodes of store no (every store for a negative number)
  // into groups whose members carry the union's layer, pen and colour.
  void UpdateUnionToGroup(int no);
  // Its visitor; lData points at the store set and the layer, pen and
  // colour that the unions around the record have given.
  static int UpdateUnionToGroupFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  // Sets the record's segment map (0 in the arrangement store or a placed
  // store) and returns it. Reads only the figure: safe beside other readers.
  WORD SegmapSet(DtbRecord* pRec, const CRoDtb* pDtb) const;
  // Gives every temporary store's links into store no the addresses that map
  // makes of them.
  void RemapTempLinks(int no, const std::function<DWORD(DWORD)>& map);
  // 1 when a bounds walk found a rectangle (only x is tested).
  static int MaxRectFound(const DRect& rect);
  // The end of every reorder: marks the figure modified and draws the store again; 0.
  int MovedElemOrder(int no, const CRoDtb* p);

 protected:
  // Points the placed parts of store no at the definitions' new addresses
  // (old address to new in the map); 1 also without a map or with an empty one.
  int PackArrangeLinkUpdate(int no, CMap<DWORD, DWORD, DWORD, DWORD>* pMap);
  static int PackArrangeLinkUpdateFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static void SetLinkBefor(const NodeInfo* pNode, RecHead* pHead);
  int SetLinkAfter(NodeInfo* pNode, int no, DWORD dwAddress, WORD etype);
  WORD Segmap(CRoDtbRecord* pRec) const;

 protected:
  int LockUnionInfo(int no, DWORD dwFather, DWORD* pSavedFlags, ElemMask* pSavedMask) const;
  void UnlockUnionInfo(DWORD dwSavedFlags, ElemMask* pSavedMask) const;

 private:
  // The store of that number; null for a number outside the array or a free entry.
  CRoDtb* Dtb(int no) const;
  // One step of LoopRead at address a; false ends the walk with *result.
  bool LoopReadOne(int no, DWORD dwFlags, DWORD a, CRoDtbRecord* rec, RoDtbCtrlRecordProc pProc, LONG_PTR lData,
                   int* result);
  const CRoDtb* GetNextDtb(const CRoDtb* pPrev) const;
  void DeleteAll();
  CRoDtbCtrlParts* ViewParts() const;
  // The next displayed temporary store behind from in display order whose
  // order is not below store no's.
  CRoDtbTemp* NextTempOver(int no, int from) const;
  CRoDtbCtrlParts* FigIntParts() const;
  CRoDtbCtrlParts* UndoParts() const;

  // What the undo records call (RoDtbCtrlWrite.cpp); -1 for a missing store.
  friend class CCadUndoRec;
  friend class CRoDtbTemp;
  int UndoNewRec(int no, DWORD dwAddress, int count);
  int RedoNewRec(int no, DWORD dwAddress, int count);
  int UndoModify(int no, DWORD dwAddress, const DtbRecord* pImage);
  int UndoLinkModify(int no, DWORD dwAddress, const void* pHead, const void* pNode);
  int UndoDelete(int no, int count, const DWORD* addresses);
  int RedoDelete(int no, int count, const DWORD* addresses);
  int SetCellCount(int no, int count);
  // Whether changes of the store are recorded for undo.
  int IsUndoRecording(const CRoDtb* pDtb) const;
  // Marks the figure modified unless the store is a work store.
  void MarkModified(const CRoDtb* pDtb);
  // Erases the drawing of a record when the store is displayed.
  void EraseElem(int no, DWORD dwAddress);

  std::vector<CRoDtb*> m_arDtb;
  CRoDtbRecord* m_pWorkRec = nullptr;
  int m_nArrangeDtbNo = -1;
  mutable int m_nActiveDtbNo = -1;
  CRoDtbCtrlParts* m_pParts = nullptr;
};
