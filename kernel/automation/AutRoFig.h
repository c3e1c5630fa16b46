// The drawing's automation objects: the drawing (CAutRoFig), its internal
// side (CAutRoFigInt), a value copy of its drawing information with its texts
// (CAutRoFigInfo) and its colour table (CAutRoColorInfo).
//
// A wrapper that does not own its drawing notices when the drawing is gone
// (deleted, or another drawing made at its address) and then answers with
// its neutral values.
#pragma once

#include "afx/afxstr.h"
#include "automation/AutRoBinding.h"
#include "automation/AutRoFigLink.h"
#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

class CRoFig;
class CRoFigInt;

namespace brask::aut {
// A text result; null counts as an empty text.
inline BSTR TextOrEmpty(const char* s) { return TypeName(s != nullptr ? s : ""); }
}  // namespace brask::aut

class CAutRoFig : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFig)
  DECLARE_DISPATCH_MAP()

 public:
  // Made by name: a new empty drawing that the wrapper owns.
  CAutRoFig();
  CAutRoFig(CRoFig* pFig, int bOwn);
  ~CAutRoFig() override;

  // Binds another drawing; a drawing the wrapper owned is deleted and the
  // wrapper owns nothing afterwards.
  void SetFig(CRoFig* pFig);
  // The drawing; null when unbound or closed.
  CRoFig* pGetData() const;
  // The body of the "MakeImage" member for callers in other libraries (null
  // strings count as empty ones).
  LONG MakeImage(const char* strType, LONG xSize, LONG ySize, const char* strFileName, const char* strOption);

  BSTR GetTypeName();
  IDispatch* GetroFigInt();
  IDispatch* GetroDtbCtrl();
  IDispatch* GetroViewCtrl();
  IDispatch* GetroLayerCtrl();
  IDispatch* GetroCharStyleCtrl();
  IDispatch* GetroLineStyleCtrl();
  IDispatch* GetroUserlogCtrl();
  IDispatch* GetroFontStyleCtrl();
  IDispatch* GetroExtraDataCtrl();
  BOOL GetLock();
  void SetLock(BOOL b);
  BOOL GetReadOnly();
  void SetReadOnly(BOOL b);
  BSTR GetPathName();
  void SetPathName(const char* lpszPath);
  BOOL GetModified();
  void SetModified(BOOL b);
  LONG mGetIdent();
  LONG mMakeImage(const char* strType, LONG xSize, LONG ySize, const char* strFileName, const char* strOption);
  LONG mGetModifiedCount();
  BOOL mUndoReset();
  BOOL mUndoBegin(const char* BlockName);
  BOOL mUndoEnd();
  BOOL mDoUndo(LONG nPos);
  LONG mGetUndoCount();
  LONG mGetUndoPosition();
  BSTR mGetUndoLabel(LONG nPos);
  BOOL mCopy(IDispatch* roFig, LONG lCopyMap);

 private:
  CAutFigRef m_fig;
  CRoFig* m_pOwned = nullptr;
};

class CAutRoFigInt : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFigInt)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoFigInt() { EnableAutomation(); }
  // pOwner (may be null) is the figure wrapper kept alive meanwhile.
  explicit CAutRoFigInt(CRoFigInt* pFigInt, CCmdTarget* pOwner = nullptr);
  ~CAutRoFigInt() override;

  // The drawing internals; null when unbound or the drawing is gone.
  CRoFigInt* pGetData() const;

  BSTR GetTypeName();
  IDispatch* GetFigInfo();
  IDispatch* GetColorInfo();
  BOOL GetPenAndColor();
  void SetPenAndColor(BOOL b);
  LONG GetErrorDistColumn();
  void SetErrorDistColumn(LONG n);
  double GetErrorDist();
  LONG GetDrawOrder();
  void SetDrawOrder(LONG n);
  LONG GetDrawMask();
  void SetDrawMask(LONG n);
  IDispatch* GetroElemMask();
  IDispatch* mGetAttr(const char* TypeName);
  BOOL mSetAttr(IDispatch* dspAttr);
  BOOL mModify(LONG Dummy);
  IDispatch* mGetGridInfo();
  BOOL mSetGridInfo(IDispatch* dspGrid, BOOL bUndo);
  BSTR mReplaceKeyword(const char* szReplace, LONG nMode);
  void mSetElemMask(IDispatch* dspMask);
  double GetTipSize(LONG nIndex);
  void SetTipSize(LONG nIndex, double value);

 private:
  CRoFigInt* m_pFigInt = nullptr;
  CAutFigRef m_fig;
  CCmdTarget* m_pOwner = nullptr;
};

class CAutRoFigInfo : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoFigInfo)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoFigInfo();
  // The record with the texts of its own text fields.
  explicit CAutRoFigInfo(const FigInfo& info);
  // The drawing's record with the texts the drawing keeps for it.
  explicit CAutRoFigInfo(const CRoFigInt* pFigInt);
  ~CAutRoFigInfo() override;

  FigInfo* pGetData() { return &m_info; }
  const CString& GetText(int nIndex) const { return m_texts[nIndex]; }
  const CString& GetTemplate() const { return m_template; }
  // The keys of the texts: "Name", "Number", "Designer", "Note[1]" ... "Note[5]".
  static const char* const kTextKeys[8];

  BSTR GetTypeName();
  IDispatch* GetArea();
  IDispatch* GetOrgPoint();
  LONG GetScaleNumerator();
  void SetScaleNumerator(LONG n);
  LONG GetScaleDenominator();
  void SetScaleDenominator(LONG n);
  double GetUnit();
  void SetUnit(double d);
  BSTR GetTemplateName();
  void SetTemplateName(const char* s);
  BSTR GetFigrName();
  void SetFigrName(const char* s);
  BSTR GetFigrNumber();
  void SetFigrNumber(const char* s);
  BSTR GetDesigner();
  void SetDesigner(const char* s);
  BSTR GetNote(LONG nIndex);
  void SetNote(LONG nIndex, const char* s);

 private:
  FigInfo m_info{};
  CString m_texts[8];  // name, number, designer, notes 1 to 5
  CString m_template;
};

class CAutRoColorInfo : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoColorInfo, ColorInfo)
  LONG GetPalette(LONG nIndex);
  void SetPalette(LONG nIndex, LONG color);
  LONG GetPenIndex(LONG nPen);
  void SetPenIndex(LONG nPen, LONG index);
  double GetPenWidth(LONG nPen);
  void SetPenWidth(LONG nPen, double width);
  LONG GetSysPenIndex(LONG nPen);
  void SetSysPenIndex(LONG nPen, LONG index);
  double GetSysPenWidth(LONG nPen);
  void SetSysPenWidth(LONG nPen, double width);
};
