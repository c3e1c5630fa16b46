// Undo records: CRoUndoRec, the base of every reversible change kept in a
// figure's undo file, and the records of the drawing database: changes to
// the records of a store (CCadUndoRec), reordering (CRoMoveElemUndoRec) and
// the two drawing records the view control puts (CRoRedrawUndo, CRoDrawUndo).
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "database/RoFigBase.h"
#include "win/wintypes.h"

class CRoElemMask;
struct ArrangeParam;
struct DtbRecord;
struct DtbRecNode;

// Kinds of change (status).
constexpr int UNDOREC_NEW = 2;
constexpr int UNDOREC_MODIFY = 3;
constexpr int UNDOREC_LINK = 4;
constexpr int UNDOREC_DELETE = 5;

// Execution marks set by the controller.
constexpr DWORD UNDOREC_EXEC_FIRST = 0x100;
constexpr DWORD UNDOREC_EXEC_LAST = 0x200;

// The link part of a record: bytes 16-39.
constexpr uint32_t UNDO_RECHEAD_SIZE = 24;
// The link part of a node: bytes 40-51.
constexpr uint32_t UNDO_RECNODE_SIZE = 12;

class CRoUndoRec : public CRoFigBase {
  DECLARE_DYNCREATE(CRoUndoRec)

 public:
  CRoUndoRec();
  explicit CRoUndoRec(CRoFig* pFig);
  // Copies the data blocks (never shares them).
  CRoUndoRec(const CRoUndoRec& other);
  CRoUndoRec& operator=(const CRoUndoRec& other);
  ~CRoUndoRec() override;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  // The figure and its current modified count.
  void SetFig(CRoFig* pFig) override;
  virtual void SetDtbNo(int no) { m_nDtbNo = no; }
  virtual int DoUndo() { return 0; }
  virtual int DoRedo() { return 0; }
  virtual int GetMaxRect(int, DRect*, int, int, CRoElemMask*, const ArrangeParam*) { return 0; }

  void Construct();
  void SetStatus(int n) { m_nStatus = n; }
  int GetStatus() const { return m_nStatus; }
  int GetDtbNo() const { return m_nDtbNo; }
  DWORD GetModifiedCount() const { return m_dwModified; }
  void SetModifiedCount(DWORD dw) { m_dwModified = dw; }

  BYTE* GetRecNew(DWORD offset = 0) const { return m_pNew != nullptr ? m_pNew + offset : nullptr; }
  BYTE* GetRecOld(DWORD offset = 0) const { return m_pOld != nullptr ? m_pOld + offset : nullptr; }
  DWORD GetRecNewSize() const { return m_dwNewSize; }
  DWORD GetRecOldSize() const { return m_dwOldSize; }
  DWORD SetRecNew(const void* data, DWORD size) { return SetRec(m_pNew, m_dwNewSize, data, size); }
  DWORD SetRecOld(const void* data, DWORD size) { return SetRec(m_pOld, m_dwOldSize, data, size); }
  int AddRecNew(const void* data, DWORD size) { return AddRec(m_pNew, m_dwNewSize, data, size); }
  int AddRecOld(const void* data, DWORD size) { return AddRec(m_pOld, m_dwOldSize, data, size); }
  void DelRecNew() { DelRec(m_pNew, m_dwNewSize); }
  void DelRecOld() { DelRec(m_pOld, m_dwOldSize); }

  static BYTE* Alloc(DWORD size);
  static BYTE* Free(BYTE* block);
  static DWORD SetRec(BYTE*& block, DWORD& blockSize, const void* data, DWORD size);
  static int AddRec(BYTE*& block, DWORD& blockSize, const void* data, DWORD size);
  static void DelRec(BYTE*& block, DWORD& blockSize);

  // Requests carried out once after the whole undo or redo.
  void DoResetSegmap();
  void DoRedraw();
  void DoUpdateGdi();
  void DoResetViewArea();

  void ConditionON(DWORD bits) { m_dwCondition |= bits; }
  void ConditionOFF(DWORD bits) { m_dwCondition &= ~bits; }
  int IsExecFirstRec() const { return (m_dwCondition & UNDOREC_EXEC_FIRST) != 0 ? 1 : 0; }
  int IsExecLastRec() const { return (m_dwCondition & UNDOREC_EXEC_LAST) != 0 ? 1 : 0; }

 protected:
  void Request(DWORD bits);

  int m_nStatus = 0;
  int m_nDtbNo = -1;
  DWORD m_dwModified = 0;
  DWORD m_dwNewSize = 0;
  DWORD m_dwOldSize = 0;
  BYTE* m_pNew = nullptr;
  BYTE* m_pOld = nullptr;
  DWORD m_dwCondition = 0;
};

class CCadUndoRec : public CRoUndoRec {
  DECLARE_DYNCREATE(CCadUndoRec)

 public:
  CCadUndoRec() = default;
  explicit CCadUndoRec(CRoFig* pFig) : CRoUndoRec(pFig) {}

  void Serialize(CArchive& ar) override;
  int DoUndo() override;
  int DoRedo() override;
  int GetMaxRect(int redo, DRect* pRect, int level, int mode, CRoElemMask* pMask,
                 const ArrangeParam* pParam) override;

  int SetNewRec(DWORD address, int count);
  int SetModifyRec(int no, DWORD address, const DtbRecord* pAfter, const DtbRecord* pBefore);
  // Heads of 24 bytes; for a node its child and attribute-record addresses
  // (two u32) follow as the 12-byte node part.
  int SetModifyLinkRec(int no, DWORD address, const void* pAfterHead, const DWORD* pAfterNode,
                       const void* pBeforeHead, const DWORD* pBeforeNode);
  int SetDeleteRec(long count, const DWORD* addresses);
  DWORD GetAddress() const { return m_dwAddress; }
  DWORD GetCount() const { return m_dwCount; }

 protected:
  static DWORD PackDtbRec(BYTE*& block, DWORD& blockSize, const DtbRecord* pRec);

  DWORD m_dwAddress = 0;
  DWORD m_dwCount = 0;
};

class CRoMoveElemUndoRec : public CCadUndoRec {
  DECLARE_DYNCREATE(CRoMoveElemUndoRec)

 public:
  CRoMoveElemUndoRec() { m_nStatus = UNDOREC_DELETE; }
  explicit CRoMoveElemUndoRec(CRoFig* pFig) : CCadUndoRec(pFig) { m_nStatus = UNDOREC_DELETE; }
  // The list [insertion point, the moved addresses, the old link of the insertion point].
  int SetMoveRec(int no, DWORD point, const long* addresses, int n, DWORD oldLink);
  int DoUndo() override;
  int DoRedo() override;

 private:
  int Run(DWORD mode);
};

class CRoRedrawUndo : public CRoUndoRec {
  DECLARE_DYNCREATE(CRoRedrawUndo)

 public:
  CRoRedrawUndo() = default;
  explicit CRoRedrawUndo(CRoFig* pFig) : CRoUndoRec(pFig) {}
  int DoUndo() override;
  int DoRedo() override { return DoUndo(); }
};

class CRoDrawUndo : public CRoUndoRec {
  DECLARE_DYNCREATE(CRoDrawUndo)

 public:
  CRoDrawUndo() = default;
  explicit CRoDrawUndo(CRoFig* pFig) : CRoUndoRec(pFig) {}
  void Serialize(CArchive& ar) override;
  int DoUndo() override;
  int DoRedo() override;
  virtual void SetElemNo(int n) { m_nElem = n; }
  virtual void SetDrawColor(int n) { m_nColor = n; }

 private:
  int Draw(bool bRedo);

  int m_nElem = -1;
  int m_nColor = -1;
};
