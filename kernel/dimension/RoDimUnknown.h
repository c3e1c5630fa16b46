// A dimension whose kind is not (or no longer) maintained: its node names no
// procedure and its parts keep their records as they are.
#pragma once

#include "dimension/RoDimension.h"

class CRoDimTipArrow;

class CRoDimUnknown : public CRoDimension {
  DECLARE_DYNCREATE(CRoDimUnknown)

 public:
  CRoDimUnknown();
  explicit CRoDimUnknown(CRoFig* pFig);
  CRoDimUnknown(const CRoDimUnknown& other);
  CRoDimUnknown& operator=(const CRoDimUnknown& other);
  ~CRoDimUnknown() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  // The transforms are the composite's: an unknown part has no procedure to
  // transform its record with, so they stop at the first unknown part with 0.
  int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) override;
  int Update(CRoDtbCtrl* pCtrl) override;
  int ReadChild() override;
  int AfterReadProc() override;

  // Rewrites the outermost dimension that holds the record (the record must
  // be its node) as an unknown dimension with every record kept; bReopen
  // writes it back inside the record's father node. 1 when rewritten.
  static int ChangeToUnknown(CRoDtbRecord* pRec, int bReopen);

  void DeleteEntityProc();
  void SetSkipflag(int b) { m_bSkip = b; }
  int GetSkipflag() const { return m_bSkip; }
  void SetSecondWrite(int b) { m_bSecond = b; }
  int GetSecondWrite() const { return m_bSecond; }

 private:
  // A tip arrow as plain records: its record without procedure, or its
  // shapes where its tips are scaled or reversed.
  static int WriteTipArrow(CRoDimTipArrow* pArrow, CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo);
  static int ReadUnknownChildProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  void NameUnknown();

  int m_bSkip = 0;
  int m_bSecond = 0;
};
