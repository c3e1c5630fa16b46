// CRoDtbCtrl: the set of record stores of one figure. Stores are numbered by
// their index; the set names, creates and destroys them, knows the standard,
// the arrangement and the active store, orders them for drawing, resolves the
// colour in which records are drawn, draws single records and writes the set
// into the drawing file as "@DtbCtrl@".
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxstr.h"
#include "database/RoDtbCtrlParts.h"
#include "figure/RoFigBase.h"
#include "win/wintypes.h"

class CArchive;
class CRoDtb;
class CRoDtbRecord;
struct DtbRecord;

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
  int FindName(const char* lpszName) const;
  int IsExist(const char* lpszName) const { return FindName(lpszName) >= 0 ? 1 : 0; }
  const CRoDtb* GetCPtr(const char* lpszName) const;
  // The store of that number or name; null for none.
  CRoDtb* GetPtr(int no) const { return Dtb(no); }
  CRoDtb* GetPtr(const char* lpszName) const { return const_cast<CRoDtb*>(GetCPtr(lpszName)); }
  int GetNextDtbNo(int no) const;
  int GetArrangeDtb() const { return m_nArrangeDtbNo; }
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

  // Drawing.
  int DrawElem(const CRoDtbRecord& rec) const;
  int DrawElem(int no, DWORD dwAddress, int nFlags) const;
  int GetFatherUnionInfo(int no, DWORD dwAddress, int* pLayer, int* pPen, int* pColor, int* pStyle) const;

  // Undo history.
  void StartUndoBlock(const char* lpszLabel);
  void EndUndoBlock(const char* lpszLabel);
  void ResetUndo();

 protected:
  int LockUnionInfo(int no, DWORD dwFather, DWORD* pSavedFlags, ElemMask* pSavedMask) const;
  void UnlockUnionInfo(DWORD dwSavedFlags, ElemMask* pSavedMask) const;

 private:
  // The store of that number; null for a number outside the array or a free entry.
  CRoDtb* Dtb(int no) const;
  const CRoDtb* GetNextDtb(const CRoDtb* pPrev) const;
  void DeleteAll();
  CRoDtbCtrlParts* ViewParts() const;
  CRoDtbCtrlParts* FigIntParts() const;
  CRoDtbCtrlParts* UndoParts() const;

  std::vector<CRoDtb*> m_arDtb;
  CRoDtbRecord* m_pWorkRec = nullptr;
  int m_nArrangeDtbNo = -1;
  mutable int m_nActiveDtbNo = -1;
  CRoDtbCtrlParts* m_pParts = nullptr;
};
