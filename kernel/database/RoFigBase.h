// Bases of everything that belongs to one open drawing (figure): the root
// that holds the figure, the stored per-figure tables with their modified
// flag, and the transient drawing-bound objects told when the drawing closes.
// The accessors that reach the figure's parts are defined with the figure, in
// kernel/figure/RoFigBase.cpp.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoFig;
class CRoFigInt;
class CRoDtbCtrl;
class CRoViewCtrl;
class CRoLayerCtrl;
class CRoLineStyleCtrl;
class CRoCharStyleCtrl;
class CRoFontStyleCtrl;
class CRoUserLogCtrl;
class CRoExtraDataCtrl;
class CRoUndoCtrl;
class CRoTipInfoCtrl;

class CRoFigBase : public CObject {
  DECLARE_DYNCREATE(CRoFigBase)

 public:
  CRoFigBase() = default;
  explicit CRoFigBase(CRoFig* pFig) : m_pFig(pFig) {}
  // Takes the figure only; the class-name cache starts empty.
  CRoFigBase(const CRoFigBase& other) : CObject(), m_pFig(other.m_pFig) {}
  CRoFigBase& operator=(const CRoFigBase& other) {
    m_pFig = other.m_pFig;
    return *this;
  }
  ~CRoFigBase() override = default;

  virtual void SetFig(CRoFig* pFig) { m_pFig = pFig; }
  CRoFig* GetFig() const { return m_pFig; }

  // -1 / empty without a figure.
  int GetFigNo() const;
  CString GetFigName() const;

  // The figure's parts; null without a figure.
  CRoFigInt* GetFigInt() const;
  CRoDtbCtrl* GetDtbCtrl() const;
  CRoViewCtrl* GetViewCtrl() const;
  CRoLayerCtrl* GetLayerCtrl() const;
  CRoLineStyleCtrl* GetLineStyleCtrl() const;
  CRoCharStyleCtrl* GetCharStyleCtrl() const;
  CRoFontStyleCtrl* GetFontStyleCtrl() const;
  CRoUserLogCtrl* GetUserLogCtrl() const;
  CRoExtraDataCtrl* GetExtraDataCtrl() const;
  CRoUndoCtrl* GetUndoCtrl() const;
  CRoTipInfoCtrl* GetTipInfoCtrl() const;

  // The figure's modified count; 0 and nothing without a figure.
  DWORD GetFigModifiedCount() const;
  void SetFigModifiedCount(DWORD dwCount) const;

 protected:
  // The run-time class name, cached on first use.
  const CString& GetClassString();

  CRoFig* m_pFig = nullptr;
  CString m_strClassName;
};

class CRoFigEntity : public CRoFigBase {
  DECLARE_DYNCREATE(CRoFigEntity)

 public:
  CRoFigEntity() = default;
  explicit CRoFigEntity(CRoFig* pFig) : CRoFigBase(pFig) {}

  // 0 resets the figure's modified count, any other value adds 1.
  virtual void SetModifiedFlag(int bOn = 1);
  int IsModified() const;
};

class CRoFigObject : public CRoFigBase {
  DECLARE_DYNCREATE(CRoFigObject)

 public:
  CRoFigObject() = default;
  explicit CRoFigObject(CRoFig* pFig) : CRoFigBase(pFig) {}

  // Forgets the figure and returns 1 when it is the closing one; else 0.
  virtual int FigClose(CRoFig* pClosing);
};
