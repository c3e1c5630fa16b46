// Work stores: a figure object owning a temporary record store that it adds
// to the figure's store set ("WORK DTB <n>"); commands collect the records
// they work on in it and take them back step by step. The input store holds
// one point record per picked point.
#pragma once

#include <cstdint>
#include <memory>

#include "database/RoDtbObject.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "win/wintypes.h"

class CRoDtbCtrl;
class CRoElem;
class CRoElemArray;
class CDtArcLine;
class CDtLineArc;
class CDtPolyLine;
class CRoSyncUI;
class CRoWorkDtb;
struct LinAttr;

// The parameter block of a join of a store's elements (ElemBind): the
// caller's fields, then the working fields that the join fills.
struct ElemBindParam {
  int32_t dtb;
  CRoWorkDtb* work;
  CRoDtbCtrl* ctrl;
  CRoWorkDtb* log;  // may be null
  CRoDtbRecord* current;
  CDtPolyLine* scratch;
  DWORD lastJoined;
  int32_t result;
  int32_t lastPercent;
  int32_t count;  // records of the store, -1 for a missing store
  CRoSyncUI* progress;
};

// Visitor of LoopRead: flags, record, its link (store, address, mark), data.
typedef int (*RoWorkDtbLoopProc)(DWORD dwFlags, CRoDtbRecord* pRec, int nDtb, int nAddress, int nMark,
                                 LONG_PTR lData);

class CRoWorkDtb : public CRoDtbObject {
  DECLARE_DYNCREATE(CRoWorkDtb)

 public:
  CRoWorkDtb();
  CRoWorkDtb(int nOrder, int nColorNo, DWORD dwCondition);
  // Names the same temporary store as the other.
  CRoWorkDtb(const CRoWorkDtb& other);
  CRoWorkDtb& operator=(const CRoWorkDtb& other);
  ~CRoWorkDtb() override;

  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pClosing) override;
  int DtbClose(CRoDtb* pDtb) override;
  void SetDtbCtrl(CRoDtbCtrl* pCtrl) override;
  void SetDtb(CRoDtb* pDtb) override;

  // The new store's number, or negative: -1 without a figure or when open.
  virtual int Open(CRoFig* pFig, int nOrder, int nColorNo, DWORD dwCondition);
  virtual int Open(CRoFig* pFig);
  virtual void Close();
  virtual int Sleep();
  virtual int Resume();
  virtual int Erase(int nSlot);
  virtual int ResetArrangeParam();

  int GetOrder() const { return m_nOrder; }
  int GetColorNo() const { return m_nColorNo; }
  DWORD GetCondition() const { return m_dwCondition; }
  void SetOrder(int nOrder);
  void SetColorNo(int nColorNo);
  void SetCondition(DWORD dwCondition);
  int GetCount() const;
  CRoDtbTemp* GetDtbTemp() const { return m_pTemp; }
  int StopDisplay();
  int StartDisplay();

  // Records (forwarded to the temporary store); 0 or -1 when closed.
  virtual int Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark);
  virtual int Write(int nDtb, int nAddress, int nMark);
  virtual int Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark);
  virtual int Read(int nSlot, CRoDtbRecord* pRec, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark);
  virtual int Delete(int nSlot);
  virtual int Draw(int nSlot);
  virtual int Back(int n);
  virtual int Pack();
  int Add(CRoWorkDtb& other);
  int RemoveAll();
  int DeleteAll();
  int LoopRead(DWORD dwFlags, RoWorkDtbLoopProc pProc, LONG_PTR lData, int nFirst);
  // Geometry writers: records made on the layer and written with
  // Write(record, ...); the first record's address, 0 when none.
  // An attribute pointer equal to (LinAttr*)-1 keeps each array element's own.
  virtual int Write(int nLayer, const CRoElem& elem, const LinAttr* pAttr, int nDtb, int nAddress, int nMark);
  virtual int Write(int nLayer, const CRoElemArray& elems, const LinAttr* pAttr, int nDtb, int nAddress,
                    int nMark);
  virtual int Write(int nLayer, const CDtArcLine& chain, const LinAttr* pAttr, int nLoop, int nDtb, int nAddress,
                    int nMark);
  int Write(int nLayer, const CDtLineArc& piece, const LinAttr* pAttr, int nDtb, int nAddress, int nMark);
  static int WriteArcLineFunc(int nFlags, int nNumber, const CDtLineArc& elem, long lData);

  // Collects the elements of one store of the figure into this (open) work
  // store, simplified and joined; the store is not changed. The log, when
  // given, gets link-only slots to what was simplified or joined.
  int ElemBind(int nDtb, CRoWorkDtb* pLog);
  static int ElemBindProgress(CRoSyncUI* pProgress, long lData);

  int SetBaseLink(int nSlot, int nDtb, int nAddress, int nMark);
  int GetBaseLink(int nSlot, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const;
  int GetBaseLink2(int nIndex, int* pDtb, int* pAddress, int* pMark) const;
  const TempBaseLink* GetBaseLink(int* pCount) const;
  int GetBaseLinkMiniIndex(int nDtb, int nAddress) const;
  int FindBaseLinkToElemNo(int nDtb, int nAddress) const;
  void DelBaseLinkAll();
  int BuildBaseLink();

 protected:
  CRoDtbTemp* m_pTemp = nullptr;
  int m_nOrder = 6;
  int m_nColorNo = 0x10002;
  DWORD m_dwCondition = 1;
  // Set by Open: a copy names the same store but never destroys it.
  bool m_bOwner = false;

 private:
  // The file and mapping of the last store closed, zeroed, for the next
  // Open: a work store opened again and again (one per search) reuses them.
  std::unique_ptr<CRoVirtualMem> m_pSpare;
};

// A picked point as it is stored in a record's extended attribute: kind,
// layer, position, then two element references (store slot, record address,
// distance), 64 bytes with 32-bit store slots: a reference names its store
// by the store's number in the drawing's store set (0xFFFFFFFF and address 0
// for none). The search's own snap point
// (SchPoint) holds store pointers; this is its stored form.
#pragma pack(push, 4)
struct SchPointRec {
  int32_t kind;
  int32_t layer;
  double x;
  double y;
  uint8_t reserved[8];
  struct ElemRef {
    uint32_t dtb;  // the store's slot in the stored layout
    int32_t address;
    double distance;
  } elem[2];
};
#pragma pack(pop)
static_assert(sizeof(SchPointRec) == 64, "SchPointRec is 64 bytes");

class CRoInputDtb : public CRoWorkDtb {
  DECLARE_DYNCREATE(CRoInputDtb)

 public:
  CRoInputDtb();
  CRoInputDtb(const CRoInputDtb& other) = default;
  CRoInputDtb& operator=(const CRoInputDtb& other);
  ~CRoInputDtb() override;

  int GetPointStyle() const { return m_nPointStyle; }
  void SetPointStyle(int nStyle) { m_nPointStyle = nStyle; }

  void Close() override;
  int Delete(int nSlot) override;
  // The new record's address, -1 when closed.
  int Add(const SchPointRec* pPoint, int nMark);
  int Add(const SchPointRec* pPoint, int nMark, int nPen, int, int);
  int Add(const DPoint* pPos, int nLayer, int nMark);
  int Add(const DPoint* pPos, int nLayer, int nMark, int nPen, int, int);
  int GetPoint(int nSlot, SchPointRec* pOut, int* pMark) const;
  int FindPoint(const DPoint* pPos, int nLayer, SchPointRec* pOut) const;
  int DeletePoint(const DPoint* pPos, int nLayer);
  int DeletePointAll();

 private:
  int m_nPointStyle = 5;
};
