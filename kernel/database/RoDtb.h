// One record store: the records of a drawing held as chains of 108-byte
// cells in a growable record memory. A record's address is the 1-based
// number of its head cell; 0 means no record. The cells are written to
// drawing files as they lie in memory, so their layout is a stored format.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "base/RoDataArray.h"
#include "base/RoVirtualMem.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbIndex.h"
#include "database/roDtbRecord.h"
#include "win/wintypes.h"

class CArchive;

constexpr DWORD DTB_CELL_SIZE = 108;
constexpr int DTB_GROW_CELLS = 5000;
// The last cell that ends inside the 32-bit byte range of the record memory.
constexpr DWORD DTB_MAX_CELLS = 39768215;

// Continuation cell flag: the first cell of a sub-ex-attribute part.
constexpr uint16_t DTB_CELL_SUBEXATTR = 0x0002;

// Cell payload sizes.
constexpr DWORD DTB_CELL_PAYLOAD = 92;        // continuation cell, bytes 16-107
constexpr DWORD DTB_HEAD_ATTR_DATA = 64;      // attribute data in the head
constexpr DWORD DTB_HEAD_NODE_NAME = 56;      // node name in the head
constexpr DWORD DTB_CHAR_FIRST_TEXT = 52;     // text in the first continuation cell
constexpr DWORD DTB_POLY_CELL_POINTS = 5;     // points per continuation cell
constexpr DWORD DTB_EXATTR_FIRST_DATA = 56;   // ex-attribute data in its first cell
constexpr DWORD DTB_SUBEXATTR_FIRST_DATA = 88;

// Store condition bits.
constexpr DWORD DTB_STORE_NORECOG = 0x00000001;
constexpr DWORD DTB_STORE_NOUNDO = 0x00000002;
constexpr DWORD DTB_STORE_WORKMARK = 0x00000004;
constexpr DWORD DTB_STORE_WORK = 0x00000100;
constexpr DWORD DTB_STORE_HIDDEN = 0x00000200;
constexpr DWORD DTB_STORE_LOCK = 0x00001000;
constexpr DWORD DTB_STORE_HIDDEN2 = 0x00002000;
constexpr DWORD DTB_STORE_HILITE = 0x00010000;
constexpr DWORD DTB_STORE_DRAWFLAG = 0x00020000;

// Colour numbers of a store.
constexpr int DTB_COLOR_NONE = -1;
constexpr int DTB_COLOR_HIDDEN = -2;
constexpr int DTB_COLOR_HILITE_BIT = 0x40000;

// Walk flags; other bits are the caller's and pass through untouched.
constexpr DWORD DTB_LOOP_NODE = 0x0001;     // descend into nodes
constexpr DWORD DTB_LOOP_TOP = 0x0100;      // level 0 only
constexpr DWORD DTB_LOOP_DELETED = 0x0200;  // deleted records too
constexpr DWORD DTB_LOOP_FULL = 0x0400;     // every record read completely

#pragma pack(push, 1)

// Head cell: bytes 0-39 have the layout of the record head; for points,
// lines, arcs and ellipses the whole cell is the record's first 108 bytes.
struct CellHead {
  uint16_t flags;     // 0x4000 deleted; 0x8000 clear
  uint16_t word;      // reserved
  uint32_t next;      // first continuation cell of the kind data, 0 none
  uint32_t exAttr;    // first cell of the ex-attribute chain, 0 none
  uint32_t spare;     // reserved
  uint32_t condition;
  uint16_t etype;
  uint8_t level;
  uint8_t reserved1;
  uint16_t layer;
  uint16_t segment;
  uint32_t father;
  uint32_t nextLink;  // next record of the father's chain
  uint32_t reserved2;
  uint8_t kind[68];   // bytes 40-107
};

// Continuation cell.
struct CellCont {
  uint16_t flags;  // 0x8000 set; 0x0002 first cell of a sub-ex-attribute part
  uint16_t zero1;
  uint32_t next;   // next cell of the same chain, 0 end
  uint32_t zero2;
  uint32_t owner;  // head cell of the record
  uint8_t payload[92];
};

union CellRecord {
  uint8_t raw[108];
  CellHead head;
  CellCont cont;
};

#pragma pack(pop)

static_assert(sizeof(CellHead) == 108);
static_assert(sizeof(CellCont) == 108);
static_assert(sizeof(CellRecord) == 108);
static_assert(offsetof(CellHead, condition) == 16);
static_assert(offsetof(CellHead, father) == 28);
static_assert(offsetof(CellHead, kind) == 40);
static_assert(offsetof(CellCont, owner) == 12);
static_assert(offsetof(CellCont, payload) == 16);

// Kind data offsets inside a head cell (from the start of the cell).
constexpr size_t DTB_HEAD_POLY_COUNT = 80;
constexpr size_t DTB_HEAD_POLY_FLAGS = 84;
constexpr size_t DTB_HEAD_CHAR_LENGTH = 40;
constexpr size_t DTB_HEAD_CHAR_INFO = 44;
constexpr size_t DTB_HEAD_CHAR_STYLE = 100;
constexpr size_t DTB_HEAD_ATTR_LENGTH = 40;
constexpr size_t DTB_HEAD_ATTR_DATA_AT = 44;
constexpr size_t DTB_HEAD_NODE_CHILD = 40;
constexpr size_t DTB_HEAD_NODE_ATTR = 44;
constexpr size_t DTB_HEAD_NODE_NAME_AT = 48;
constexpr size_t DTB_HEAD_NODE_LENGTH = 104;

// One open node of the node stack.
struct NodeInfo {
  int level = 0;          // the node's level + 1: the level of records written into it
  DWORD condition = 0;    // the node record's condition
  DWORD address = 0;      // node address
  DWORD lastChild = 0;    // 0 none
  DWORD lastAttr = 0;     // 0 none
  CString name;           // as the head cell holds it, at most 56 characters
};

class CRoDtb;

// Visitor of the walks: walk flags, store, address, record, caller's data.
// 0 goes on; a positive value goes on and becomes the walk's result; a
// negative value ends the walk and is returned. For points, lines, arcs and
// ellipses read without DTB_LOOP_FULL the record is the head cell itself:
// only its first 108 bytes are valid.
typedef int (*RoDtbLoopProc)(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec,
                             LONG_PTR lData);

// A test of one head cell.
typedef bool (*RoDtbCellTest)(const CellRecord* pCell);

class CRoDtb : public CRoVirtualMem {
  DECLARE_DYNCREATE(CRoDtb)

 public:
  CRoDtb();
  explicit CRoDtb(const char* lpszName);
  ~CRoDtb() override;
  CRoDtb(const CRoDtb&) = delete;

  // Stored form "@Dtb@" (see RoDtbFile.cpp).
  void Serialize(CArchive& ar) override;
  // Threads that pack and unpack the cell blocks of every store: 0 (the
  // default) takes one per core; 1 works on the calling thread alone. The
  // stored bytes do not depend on it. Returns the previous value.
  static int SetFileThreads(int threads);
  static int GetFileThreads();
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  virtual int IsDisplay() const;
  virtual int IsRecog() const;
  virtual int IsWorkDtb() const;
  virtual int IsHilite() const;
  virtual int Sleep();
  virtual int Resume();
  // The number of cells in use (the highest valid address), not of records.
  virtual int GetRecordCount() const;
  virtual int RemoveAll();
  // The cell, growing the memory to reach it; null for 0, above 2^31 or
  // beyond DTB_MAX_CELLS, or when the memory cannot be mapped.
  virtual CellRecord* GetPtr(DWORD dwAddress);
  // The cell only when already mapped; null otherwise.
  virtual const CellRecord* GetCPtr(DWORD dwAddress) const;
  // 0 or more: bit 0 deleted, bit 1 has an ex-attribute chain; -2 bad
  // address or broken chain; -3 continuation cell or unknown kind; -4 no memory.
  virtual int GetRecord(DWORD dwAddress, DtbRecord* pRec) const;
  // Reads a record whose head cell has the older layout (kind data from
  // byte 36, see ReadKindOld); results as GetRecord.
  int GetRecordOldLayout(DWORD dwAddress, DtbRecord* pRec) const;
  // Rewrites the record at the address, or appends it at cell count + 1. 1 or 0.
  virtual int SetRecord(DWORD dwAddress, const DtbRecord* pRec);
  // Appends a one-cell record whose head cell is given whole in the current
  // layout, as SetRecord appends it; its address, 0 when the store cannot grow.
  DWORD AppendHeadCell(const CellRecord& cell);
  // Sets the next link of the father's chain in the record's head cell when
  // the address reads this store's own cell; 1, or 0 with nothing changed.
  int SetNextLink(DWORD dwAddress, DWORD dwNext);
  // Counts the n cells behind the last as written: one-cell records whose
  // head cells already hold the current layout. The new count, 0 when the
  // store cannot reach them.
  DWORD KeepNextCells(DWORD n);
  // The end of the kind data in the head cell of a point, line, arc or
  // ellipse (whose record takes that one cell); 0 for other kinds.
  static DWORD FixedHeadEnd(uint16_t etype);
  // Marks the record (a node with everything under it) deleted. 1 or 0.
  virtual int DelRecord(DWORD dwAddress);
  // Opens the node at the address; the new stack depth, 0 on failure.
  virtual int BeginNode(DWORD dwAddress);
  // -1 pops, -2 clears (1), n keeps the first n - 1 entries (1); else 0.
  virtual int EndNode(int nDepth);
  virtual int GetArrangeParam(ArrangeParam* pOut) const;
  virtual ArrangeParam* GetArrangeParam();
  // Null resets to the identity; a placement other than the identity
  // clears the segment map of every live head cell. Returns 1.
  virtual int SetArrangeParam(const ArrangeParam* p);
  virtual const void* GetAttr(const char* lpszName, DWORD* pdwSize) const;
  virtual int SetAttr(const char* lpszName, const void* pData, DWORD dwSize);
  // A null name removes every attribute and returns 1.
  virtual int RemoveAttr(const char* lpszName);

  const char* GetName() const { return m_strName; }
  DWORD GetCondition() const { return m_dwCondition; }
  void SetCondition(DWORD dwCondition) { m_dwCondition = dwCondition; }
  int GetColorNo() const { return m_nColorNo; }
  void SetColorNo(int nColorNo);
  int GetOrder() const { return m_nOrder; }
  int SetOrder(int nOrder);
  int GetDtbNo() const { return m_nDtbNo; }
  int IsSleep() const { return m_bSleep == 1; }
  int IsLock() const { return (m_dwCondition & DTB_STORE_LOCK) != 0; }
  const BYTE* GetReserved() const { return m_reserved; }

  // Node stack.
  int DelNodeInfo(int nDepth) { return EndNode(nDepth); }
  int GetNodeBeginLevel() const { return static_cast<int>(m_arNode.size()); }
  int GetNodeInfo(int n, NodeInfo* pOut) const;
  int SetNodeInfo(int n, const NodeInfo* pInfo);
  DWORD GetNodeInfoLinkFather(int n) const;
  DWORD GetLastChildLink(const DtbRecord* pNode) const;
  DWORD GetLastAttrLink(const DtbRecord* pNode) const;

  // Deletion log (addresses in the order they were marked).
  int IsLogElmNo() const { return m_bLogElmNo; }
  const std::vector<DWORD>& GetLogElmNo() const { return m_arLogElmNo; }
  void ClearLogElmNo() { m_arLogElmNo.clear(); }

  // Walks.
  int LoopPtr(DWORD dwFlags, WORD wTypeMask, RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst = 1);
  // LoopPtr passing over element records outside a segment map without
  // reading them: those whose segment bits are set and miss dwSegmap. Nodes
  // and records without segment bits are visited; a map of 0 visits all.
  int LoopPtrInSegments(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbLoopProc pProc, LONG_PTR lData,
                        DWORD dwFirst = 1);
  // The same, visiting also the records off the map for which the test of
  // their head cell answers true.
  int LoopPtrInSegments(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbCellTest pVisitAnyway,
                        RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst = 1);
  // LoopPtrInSegments over the top-level records of the store (dwFlags
  // must hold DTB_LOOP_TOP) whose bounds, in coordinates scaled by their
  // layers' scales, may reach the box: those the spatial index finds near
  // the box and those it cannot bound, in ascending order. Other walks, and
  // stores that are not plain stores, walk every cell.
  int LoopPtrInBox(DWORD dwFlags, WORD wTypeMask, const DRect& box, const DtbLayerScales& scales, DWORD dwSegmap,
                   RoDtbCellTest pVisitAnyway, RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst = 1);
  // LoopPtrInBox (a box given) or LoopPtrInSegments (none) over the
  // top-level records, passing over those the filter leaves out without
  // reading them. The records are those of the store when the walk begins.
  // Other walks, and stores that are not plain stores, walk every cell.
  int LoopPtrFiltered(DWORD dwFlags, WORD wTypeMask, const DRect* pBox, const DtbLayerScales& scales,
                      const DtbWalkFilter& filter, DWORD dwSegmap, RoDtbCellTest pVisitAnyway, RoDtbLoopProc pProc,
                      LONG_PTR lData, DWORD dwFirst = 1);
  // Whether LoopPtrInBox and LoopPtrFiltered use the spatial index (on by
  // default); the previous setting. Off, they walk every cell.
  static int SetSpatialIndex(int bOn);
  // The store's spatial index; null before the first LoopPtrInBox.
  const CRoDtbIndex* GetSpatialIndex() const { return m_pIndex.get(); }
  // Grows whenever a cell may have been written, the cell count set or the
  // cells replaced: while it stays the same, so do the store's records.
  uint64_t GetChangeCount() const { return m_nChanges; }
  // Whether a record of the store may have an ex-attribute part: a head
  // cell names its chain where a continuation cell holds zero, so a store
  // whose cells all hold zero there has none. Known from the load while the
  // cells stay unchanged, else one pass over the cells, remembered likewise.
  bool MayHoldExAttr() const;
  int LoopPtr(DWORD dwFlags, const int* pAddresses, int nCount, RoDtbLoopProc pProc, LONG_PTR lData);
  int LoopPtrNextLink(DWORD dwFlags, WORD wTypeMask, DWORD dwFirst, RoDtbLoopProc pProc, LONG_PTR lData);
  int LoopPtrChildLink(DWORD dwFlags, WORD wTypeMask, const DtbRecord* pNode, RoDtbLoopProc pProc,
                       LONG_PTR lData);
  int LoopPtrAttrLink(DWORD dwFlags, const DtbRecord* pNode, RoDtbLoopProc pProc, LONG_PTR lData);

  // Deleting and checking subtrees (also used by the record class).
  static DWORD DtbDeleteCell(CellRecord* pCell);
  int DtbDeleteElem(DWORD dwAddress);
  int DtbDeleteNode(CellRecord* pCell);
  int DtbDeleteNext(DWORD dwAddress);
  static int DtbCheckCell(const CellRecord* pCell);
  int DtbCheckElem(DWORD dwAddress) const;
  int DtbCheckNode(const CellRecord* pCell) const;
  int DtbCheckNext(DWORD dwAddress) const;

  // The cells and cell count become copies of the other store's; name,
  // number, condition, placement and attributes stay. The node stack is
  // cleared. 1, or 0 when the memory cannot hold them.
  int CopyCellsFrom(const CRoDtb& other);

  // Copies memory, name, number, cells, colour, condition, order, node
  // stack, deletion log, sleep state, placement and attributes (not the
  // reserved bytes).
  CRoDtb& operator=(const CRoDtb& other);

 protected:
  int SetName(const char* lpszName);
  void SetDtbNo(int nDtbNo) { m_nDtbNo = nDtbNo; }
  void SetLogElmNo(int bOn) { m_bLogElmNo = bOn != 0; }
  void NoteChange() { ++m_nChanges; }
  void SetCellCount(int nCount) {
    NoteChange();
    m_nCellCount = nCount;
    if (m_pIndex) m_pIndex->NoteCount(static_cast<DWORD>(std::max(nCount, 0)));
  }

 private:
  friend class CRoDtbCtrl;

  int ReadKind(const CellRecord* pHead, DWORD dwAddress, DtbRecord* pRec) const;
  int ReadKindOld(const CellRecord* pHead, DWORD dwAddress, DtbRecord* pRec) const;
  int ReadRecord(DWORD dwAddress, DtbRecord* pRec, bool bOldLayout) const;
  int ReadExAttr(DWORD dwAddress, DWORD dwFirst, DtbRecord* pRec) const;
  int LoopChain(DWORD dwFlags, WORD wTypeMask, DWORD dwFirst, RoDtbLoopProc pProc, LONG_PTR lData,
                DtbRecord* pWork, int nDepth);
  bool WalkSkips(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbCellTest pVisitAnyway,
                 const CellRecord* pCell) const;
  bool UsesIndex(DWORD dwFlags) const;
  int VisitListed(DWORD dwFlags, WORD wTypeMask, const std::vector<DWORD>& addresses, DWORD dwSegmap,
                  RoDtbCellTest pVisitAnyway, RoDtbLoopProc pProc, LONG_PTR lData);
  int VisitRecord(DWORD dwFlags, DWORD dwAddress, const CellRecord* pCell, RoDtbLoopProc pProc,
                  LONG_PTR lData, DtbRecord* pWork, bool bFullOnlyWithExAttr);
  // Steps of Serialize (RoDtbFile.cpp).
  struct StoredHead;
  void StoreHead(CArchive& ar, DWORD dwCount, bool bPacked);
  StoredHead LoadHead(CArchive& ar, const char* lpszClass);
  void LoadPlacement(CArchive& ar, const char* lpszClass, uint64_t nFilled);

  int m_bSleep;
  DWORD m_dwSavedCondition;
  CString m_strName;
  int m_nDtbNo;
  int m_nCellCount;
  int m_nColorNo;
  DWORD m_dwCondition;
  int m_nOrder;
  BYTE m_reserved[12];
  std::vector<NodeInfo> m_arNode;
  int m_bLogElmNo;
  std::vector<DWORD> m_arLogElmNo;
  mutable CRoDataArray m_attr;
  CRoArrangeParam m_arrange;
  // Built by the first LoopPtrInBox or LoopPtrFiltered; told of every cell handed out for
  // writing; dropped when the store is replaced as a whole.
  std::unique_ptr<CRoDtbIndex> m_pIndex;
  uint64_t m_nChanges = 0;
  // The change count at which no cell named an ex-attribute chain.
  mutable uint64_t m_nNoExAttrAt = UINT64_MAX;
};
