// Base of every object bound to one figure and one of its record stores.
#pragma once

#include "database/RoFigBase.h"

class CRoDtb;
class CRoDtbCtrl;

class CRoDtbObject : public CRoFigObject {
  DECLARE_DYNCREATE(CRoDtbObject)

 public:
  CRoDtbObject() = default;
  ~CRoDtbObject() override = default;

  void Serialize(CArchive& ar) override {}

  // A different figure unbinds the store first.
  void SetFig(CRoFig* pFig) override;
  // Unbinds figure and store when pClosing is the bound figure: 1, else 0.
  int FigClose(CRoFig* pClosing) override;
  // Unbinds the store when it is the bound one: 1, else 0.
  virtual int DtbClose(CRoDtb* pDtb);
  // Binds the store set's figure.
  virtual void SetDtbCtrl(CRoDtbCtrl* pCtrl);
  virtual void SetDtb(CRoDtb* pDtb) { m_pDtb = pDtb; }

  CRoDtb* GetDtb() const { return m_pDtb; }
  // Binds the store set's figure and its store n (no store when n names none).
  void SetDtbNo(CRoDtbCtrl* pCtrl, int n);
  void SetDtbNo(int n);
  // -1 without a store.
  int GetDtbNo() const;
  // The bound store's cell count, 0 without a store.
  int GetRecordCount() const;

 protected:
  CRoDtbObject(const CRoDtbObject& other) : CRoFigObject(other), m_pDtb(other.m_pDtb) {}
  // Takes the other object's figure and store (not its name).
  CRoDtbObject& operator=(const CRoDtbObject& other);

  CRoDtb* m_pDtb = nullptr;
};
