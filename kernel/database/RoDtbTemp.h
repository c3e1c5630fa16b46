// CRoDtbTemp: a record store whose record numbers ("slots") stand for records
// of its own, for records of the other stores of the same store set (base
// links), or both. The cell accessors are redirected through the slot table,
// so that every reader and walker of a store sees the linked records as
// records of this store. The store under every work store.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"

class CRoDtbCtrl;
class CRoDtbCtrlParts;
class CRoFig;

// Copies the cells, nodes and attributes of a store into another, which keeps
// its own name, number and condition.
void roDtbCopyContent(CRoDtb* pDst, const CRoDtb* pSrc);

struct TempElem {
  DWORD local;   // the slot's own record, 0 none
  int32_t link;  // its entry in the base-link table, 0 none
  // Set for a slot; clear for an address inside a record of this store (one
  // skipped by the slot numbering), which reads this store's own cell.
  bool isSlot = false;
};

struct TempBaseLink {
  int32_t slot;
  int32_t dtb;      // the linked store's number; -1 for the slot's own record
  int32_t address;  // in that store; 0 with store -1
  int32_t mark;     // the caller's; Back counts the non-zero ones
};

class CRoDtbTemp : public CRoDtb {
  DECLARE_DYNCREATE(CRoDtbTemp)

 public:
  CRoDtbTemp();
  explicit CRoDtbTemp(const char* lpszName);
  CRoDtbTemp(const CRoDtbTemp&) = delete;
  ~CRoDtbTemp() override;
  // Copies the store and both tables; the store set stays this store's own.
  CRoDtbTemp& operator=(const CRoDtbTemp& other);

  // Takes over the other store's slot and base-link tables.
  void CopyTables(const CRoDtbTemp& other) {
    NoteChange();
    m_slots = other.m_slots;
    m_links = other.m_links;
  }
  CRoDtbCtrl* GetDtbCtrl() const { return m_pDtbCtrl; }
  void SetDtbCtrl(CRoDtbCtrl* pCtrl) { m_pDtbCtrl = pCtrl; }

  int Sleep() override;
  int RemoveAll() override;
  CellRecord* GetPtr(DWORD dwSlot) override;
  const CellRecord* GetCPtr(DWORD dwSlot) const override;
  int GetRecord(DWORD dwSlot, DtbRecord* pRec) const override;
  int SetRecord(DWORD dwAddress, const DtbRecord* pRec) override;
  int DelRecord(DWORD dwSlot) override;

  // Base links.
  int SetBaseLink(int nSlot, DWORD dwLocal, int nDtb, int nAddress, int nMark);
  int GetBaseLink(int nSlot, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const;
  // The slots listed take their links (a slot listed twice the last one) as
  // SetBaseLink one by one would give them, with one sort of the table;
  // slots not in the store are passed over.
  void SetBaseLinks(const std::vector<TempBaseLink>& links);
  // By table index: the slot number, 0 for an index outside 1 .. count - 1.
  int GetBaseLink2(int nIndex, int* pDtb, int* pAddress, int* pMark) const;
  const TempBaseLink* GetBaseLink(int* pCount) const;
  int FindBaseLinkToElemNo(int nDtb, int nAddress) const;
  int GetBaseLinkMiniIndex(int nDtb, int nAddress) const;
  int FindIndexBaseLinkInsert(const TempBaseLink* pLink) const;
  int DelBaseLink(int nSlot);
  void DelBaseLinkAll();
  int BuildBaseLink();
  // Between these, new links are appended unsorted and sorted once at the end
  // (many links written at once); lookups by key wait for the end. Nested.
  void BeginLinkBatch();
  void EndLinkBatch();
  int GetSlotLimit() const { return int(m_slots.size()); }
  // Every link into store nDtb takes the address that map makes of it.
  void RemapLinks(int nDtb, const std::function<DWORD(DWORD)>& map);

  // Records through the store set.
  int Read(int nSlot, CRoDtbRecord* pRec, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const;
  int Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark);
  int Write(int nDtb, int nAddress, int nMark);
  int Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark);
  int Update(int nSlot, int* pDtb, int* pAddress, int* pMark);
  int Delete(int nSlot);
  int Back(int n);
  int LoopBaseLinkRead(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lData, int nFirst);
  int Add(CRoDtbTemp& other);
  // Copies the node's child and attribute chains (read from pFrom by slot)
  // into the node written at nNewAddress of pTo, with the same links.
  static int CopyChild(CRoDtbRecord& node, int nNewAddress, CRoDtbTemp* pTo, CRoDtbTemp* pFrom);
  // Copies every top-level record of the store (with its subtree) as local
  // records; 0 without a store set or when a copy fails.
  int AddDtb(CRoDtb& store, CRoFig* pFig);
  // Store-set walk visitors (data: the target store): a copy linked to the
  // record it was read from, with its subtree.
  static int ElemCopyFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int pCopyProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int AddDtbFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  // Computes the segment map of every local record again.
  int ResetSegmap();

  // Drawing over the views.
  int Draw(int nSlot);
  int Draw();
  int Erase(DWORD dwLocal, int nDtb, int nAddress);
  int Erase(int nSlot);
  int Erase();
  // Draws the slots that link to the record, else to its nearest father with
  // a slot, else (bChildren) those linking below the node.
  int DrawLink(int nDtb, int nAddress, int bChildren);

 private:
  static bool Less(const TempBaseLink& a, const TempBaseLink& b) {
    return a.dtb != b.dtb ? a.dtb < b.dtb : a.address < b.address;
  }
  bool ValidSlot(int nSlot) const { return nSlot >= 1 && nSlot < GetSlotLimit(); }
  const TempBaseLink* LinkOf(int nSlot) const;
  bool InSet() const;
  CRoDtbCtrlParts* View() const;
  int DrawView(int nDtb, int nAddress, int nColor) const;
  int DrawSlot(int nSlot) const;
  CRoDtb* LinkedStore(int nDtb) const;
  int InsertLink(const TempBaseLink& link);
  void RemoveLinkAt(int nIndex);
  // Whether the link taken out at the index and put in again would come back there.
  bool StaysAt(int nIndex, const TempBaseLink& link) const;
  void ResortLinks();
  void Grow(std::vector<TempElem>& v, size_t needed);
  void Grow(std::vector<TempBaseLink>& v, size_t needed);

  CRoDtbCtrl* m_pDtbCtrl = nullptr;
  // While set, every address is one of this store's own cells.
  bool m_bOwnCells = false;
  // Slot table (entry 0 unused) and sorted base-link table (entry 0 zero).
  std::vector<TempElem> m_slots;
  std::vector<TempBaseLink> m_links;
  int m_nLinkBatch = 0;
};
