// CRoArrangeCtrl: the short-lived handle through which the part definitions
// of a drawing are found, written, copied, refreshed, replaced, packed and
// redrawn. The definitions are the top-level nodes of the drawing's hidden
// store "ARRANGE DTB", created on first need.
#pragma once

#include <cstdint>

#include "afx/afxstr.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbObject.h"
#include "database/RoUndoRec.h"

class CRoAreaElemArray;
class CRoDtbRecord;
class CRoFigInt;

// Store condition and colour of the definition store, and the condition bits
// of a definition node.
constexpr DWORD ARRANGE_DTB_CONDITION = 0x201;
constexpr int ARRANGE_DTB_COLOR = 0x10001;
constexpr int ARRANGE_DTB_ORDER = 3;
constexpr DWORD ARRANGE_NODE_CONDITION = 0x82E00040;

class CRoArrangeCtrl : public CRoDtbObject {
  DECLARE_DYNCREATE(CRoArrangeCtrl)

 public:
  CRoArrangeCtrl() = default;
  CRoArrangeCtrl(const CRoArrangeCtrl& other) : CRoDtbObject(other) {}
  // Binds the drawing's definition store, creating it when it has none.
  explicit CRoArrangeCtrl(CRoFig* pFig);
  ~CRoArrangeCtrl() override = default;
  CRoArrangeCtrl& operator=(const CRoArrangeCtrl&) = delete;

  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pFig) override;
  // For the definition store: detaches every placed part (Link 0); 1.
  int DtbClose(CRoDtb* pDtb) override;

  // Creates the definition store; its number, -1 on failure.
  int Create(CRoFig* pFig);
  // Link 0 and condition 0x80000000 on a placed part (the object only); 1, else 0.
  static int ArrangeLinkOff(CRoDtbRecord* pRec);

  DWORD Find(const char* lpszNodeName) const;
  int Remove(const char* lpszNodeName);
  int Remove(DWORD dwElemNo);

  // Writes a definition or placed-part node and opens it; its number, 0 on failure.
  DWORD WriteBegin(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond, _ArrangeExAttr* pExAttr,
                   const CRoAreaElemArray* pArea);
  DWORD WriteBegin(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond, _ArrangeExAttr2* pExAttr2,
                   const CRoAreaElemArray* pArea);
  int WriteEnd(int nDtbNo);
  // A new definition from a store of a drawing (out of range: every store).
  DWORD Add(CRoFig* pSrcFig, int nSrcDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond,
            const _ArrangeExAttr* pExAttr, const CRoAreaElemArray* pArea);
  // Copies one definition of another drawing here; the copy's number or 0.
  DWORD CopyDtbElem(CRoFig* pSrcFig, DWORD dwElemNo);
  // Copies every definition of another drawing that has no namesake here;
  // the number copied.
  int CopyDefinitions(CRoFig* pSrcFig);

  DWORD ExistData(const char* lpszNodeName, SYSTEMTIME* pTime) const;
  int ExistData(CRoFig* pOther, int bUseTime) const;
  int ReplaceData(CRoFig* pOther, int bUseTime);
  int Replace(DWORD dwOld, DWORD dwNew);
  int UpdateLink(DWORD dwOld, DWORD dwNew);

  int Draw(int nDtbNo, DWORD dwElemNo, int nMode);
  void DebugPrint() const;

  // ---- Attribute records ----
  int WriteAttrString(int nDtbNo, int nAttrNo, const char* lpszText);
  int WriteAttrData(int nDtbNo, int nAttrNo, const void* pData, DWORD dwSize);
  int ReadAttrString(DWORD dwElemNo, int nAttrNo, CString* pText) const;
  int ReadAttrString(int nDtbNo, DWORD dwElemNo, int nAttrNo, CString* pText) const;
  int ReadAttrData(DWORD dwElemNo, int nAttrNo, void* pBuffer) const;
  int AddAttrStrings(CRoFigInt* pFigInt, int nDtbNo);

  // ---- Packing and unit change ----
  // Deletes the definitions no placed part uses and re-links the parts; 1, or
  // 0 without a change while child drawings of the drawing are open.
  int Pack();
  int SetUnitRecordAll(double dUnit);
  static int SetUnitRecord(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  static int SetUnitRecordChildZoom(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  static int SetUnitRecordTerm(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

  // The definition store's number, -1 when unbound.
  int GetArrangeDtbNo() const { return GetDtbNo(); }

 private:
  void Bind(CRoFig* pFig);
  DWORD WriteNodeData(int nDtbNo, int nLayNo, const char* lpszNodeName, DWORD dwCond, const void* pRecord,
                      DWORD dwRecordSize, const CRoAreaElemArray* pArea);
  int FindAttr(const CRoDtbRecord& node, int nAttrNo, CRoDtbRecord* pOut) const;
};

// Undo record that clears a node's segment maps when redone.
class CRoUndoClearSegmap : public CRoUndoRec {
  DECLARE_SERIAL(CRoUndoClearSegmap)

 public:
  CRoUndoClearSegmap();
  explicit CRoUndoClearSegmap(CRoFig* pFig, int nDtbNo = -1, DWORD dwElemNo = 0);
  ~CRoUndoClearSegmap() override = default;

  void Serialize(CArchive& ar) override;
  int DoUndo() override { return 1; }
  int DoRedo() override;
  DWORD GetElemNo() const { return m_dwElemNo; }

 private:
  DWORD m_dwElemNo = 0;
};
