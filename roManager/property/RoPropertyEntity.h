// Property rows that an entity procedure declares itself: CRoPropertyEntityRecord
// holds one procedure's rows, ExProperty is the panel's side of the kernel's
// CRoEntityProperty over such a block (made for one call into the procedure),
// and ExPropertyItemList is a list whose entries the procedure draws.
#pragma once

#include "database/RoEntityProc.h"
#include "property/RoPropertyBlock.h"
#include "property/RoPropertyItemEx.h"

class CRoDtbRecord;
class CRoFig;
class CRoPropertyEntityRecord;

class ExPropertyItemList : public CRoPropertyItemList {
 public:
  ExPropertyItemList(const char* title, int onOff, CRoPropertyEntityRecord* block);
  // The procedure draws the entry (phase 5).
  void DrawItem(void* drawItem) override;

 private:
  CRoPropertyEntityRecord* m_pBlock = nullptr;
};

class CRoPropertyEntityRecord : public CRoPropertyBlock {
 public:
  // Phases of CRoEntityProc::DoProperty.
  enum { phaseDeclare = 0, phaseFill = 1, phaseTake = 2, phaseDraw = 5 };

  CRoPropertyEntityRecord() = default;
  CRoPropertyEntityRecord(CRoEntityProc* procedure, int mode) : m_pProc(procedure), m_nMode(mode) {}

  void SetEntityProc(CRoEntityProc* procedure) { m_pProc = procedure; }
  CRoEntityProc* GetEntityProc() const { return m_pProc; }
  void SetOperationMode(int mode) { m_nMode = mode; }
  int GetOperationMode() const { return m_nMode; }
  CRoFig* GetFig() const { return m_pFig; }
  // The row the procedure reported as wrong in the last call, -1 for none.
  int GetErrorIndex() const { return m_nError; }
  CRoDtbRecord* GetRecord() const { return m_pRecord; }

  // The procedure declares its rows; their number, -1 without a procedure.
  int Add(CRoProperties* properties, CRoFig* fig);
  int SetValue(const CRoDtbRecord& record);
  int GetValue(CRoDtbRecord* record);
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  int SetFig(CRoFig* fig);
  // The row of an id: the first extended row of the block that keeps it.
  CRoPropertyItemEx* FindRow(int id, int* index = nullptr) const;

  static int OnPropertyEventUpdateValue(CRoPropertyItem* item, long block);
  // One call into the procedure with an adapter of this block; its result.
  int Call(CRoDtbRecord* record, int phase, int id, void* drawItem = nullptr);

 private:
  friend class ExProperty;

  CRoFig* m_pFig = nullptr;
  CRoDtbRecord* m_pRecord = nullptr;
  CRoEntityProc* m_pProc = nullptr;
  int m_nMode = 1;
  int m_nError = -1;
};

class ExProperty : public CRoEntityProperty {
 public:
  ExProperty(CRoPropertyEntityRecord* block, int phase, int mode);

  int GetValue(int nID, CString* pText) override;
  int GetValue(int nID, double* pValue) override;
  int GetValue(int nID, int* pValue) override;
  int Add(int nID, int nKind, const char* pszLabel, unsigned int nFlags) override;
  int SetLimit(int nID, double dMin, int n1, int n2, double dMax) override;
  int SetList(int nID, int n1, int n2, int n3, int n4) override;
  int SetList(int nID, const CStringList& list, int nFirst) override;
  int SetValue(int nID, const char* pszText) override;
  int SetValue(int nID, double dValue) override;
  int SetValue(int nID, int nValue) override;
  int SetStatus(int nID, unsigned int nStatus) override;
  int GetStatus(int nID, unsigned int* pStatus) override;
  using CRoEntityProperty::GetValue;

  // 1 when a row's visibility changed during the call.
  int IsRedraw() const { return m_bRedraw; }
  // The row limit code of a procedure's limit mode.
  static int LimitCode(int mode);

 private:
  CRoPropertyItemEx* NewRow(int kind, const char* title);

  int m_nPhase = 0;
  CRoPropertyEntityRecord* m_pBlock = nullptr;
  int m_bRedraw = 0;
};
