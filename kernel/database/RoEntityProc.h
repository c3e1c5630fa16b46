// Entity procedures: the stateless objects that give records their behaviour.
// CRoSubEntityProc carries the per-record edits, setters, store hooks and the
// drawing life-cycle hooks; CRoEntityProc adds naming, validity, extents,
// searching and drawing and is itself the procedure of plain elements.
// CRoEntityProperty is the interface through which a procedure fills and reads
// the property rows of a record.
#pragma once

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "database/roDtbRecord.h"

class CRoDtbRecord;
class CRoDtb;
class CRoDtbCtrl;
class CRoFig;
class CRoFigAttrConv;
class CRoConverter;
class CRoFontStyleCtrl;
class CRoCharStyleCtrl;
class CRoTipInfoCtrl;
class CRoLineStyleCtrl;
class CRoElemMask;
class CRoElemArray;
class CRoSch;
class CRoViewCtrl;
class CRoEntityProperty;
class CString;
class CStringList;
struct ArrangeParam;
struct tagDRAWITEMSTRUCT;

class CRoSubEntityProc : public CObject {
  DECLARE_DYNCREATE(CRoSubEntityProc)

 public:
  CRoSubEntityProc() = default;
  ~CRoSubEntityProc() override = default;

  // Bit 0: a record is being transformed while a placed part is placed.
  static DWORD m_dwFlags;

  // Per-record edits.
  virtual int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset);
  virtual int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle);
  virtual int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags);
  virtual int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags);
  virtual int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                         unsigned long dwFlags);
  virtual int Extend(CRoDtbRecord* pRec, const DPoint* p1, const DPoint* p2);
  virtual int Divide(const CRoDtbRecord& rec, const DPoint* pAt, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond);
  virtual int Bind(const CRoDtbRecord& rec1, const CRoDtbRecord& rec2, CRoDtbRecord* pResult, int n1, int n2);

  // Attribute setters.
  virtual int SetLayNoRecord(CRoDtbRecord* pRec, int nLayNo);
  virtual int SetPointAttrRecord(CRoDtbRecord* pRec, const PntAttr* pAttr);
  virtual int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr);
  virtual int SetCharStyleRecord(CRoDtbRecord* pRec, int nStyle, const ChrInfo* pInfo);

  // Copy hooks.
  virtual int CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv);
  virtual int CopyDtbRecord(CRoDtbRecord* pRec, CRoDtb* pDtb);
  virtual int ChangeEasyNode(CRoDtbRecord* pRec);

  // Record-store hooks: after a write, before an update, before a delete.
  virtual int DtbWrite(CRoDtbRecord* pRec);
  virtual int DtbUpdate(CRoDtbRecord* pRec);
  virtual int DtbDelete(CRoDtbRecord* pRec);

  // Style-use marks.
  virtual int SetUseStyle(CRoDtbRecord* pRec, CRoFontStyleCtrl* pCtrl);
  virtual int SetUseStyle(CRoDtbRecord* pRec, CRoCharStyleCtrl* pCtrl);
  virtual int SetUseStyle(CRoDtbRecord* pRec, CRoTipInfoCtrl* pCtrl);
  virtual int SetUseStyle(CRoDtbRecord* pRec, CRoLineStyleCtrl* pCtrl);

  // Drawing life-cycle hooks.
  virtual void OnFigNew(CRoFig* pFig, long lParam);
  virtual void OnLoadBegin(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);
  virtual void OnLoadEnd(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);
  virtual void OnSaveBegin(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);
  virtual void OnSaveEnd(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);
  virtual int OnPreFigLoad(CRoFig* pFig, const char* pszPath);
  virtual void OnFigLoad(CRoDtbRecord* pRec, const char* pszPath);
  virtual void OnFigLoaded(CRoFig* pFig, const char* pszPath);
  virtual int OnPreFigSave(CRoFig* pFig, const char* pszPath);
  virtual void OnFigSave(CRoDtbRecord* pRec, const char* pszPath);
  virtual void OnFigSaved(CRoFig* pFig, const char* pszPath);
  virtual int OnPreFigDelete(CRoFig* pFig, long lParam);
  virtual void OnFigDelete(CRoDtbRecord* pRec, long lParam);
  virtual void OnFigDeleted(CRoFig* pFig, long lParam);
  virtual int OnPreFigCopy(CRoFig* pFig, long lParam);
  virtual void OnFigCopy(CRoDtbRecord* pRec, long lParam);
  virtual void OnFigCopied(CRoFig* pFig, long lParam);
  virtual int OnPreFigConvert(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);
  virtual void OnFigConvert(CRoDtbRecord* pRec, CRoConverter* pConv, const char* pszPath);
  virtual void OnFigConverted(CRoFig* pFig, CRoConverter* pConv, const char* pszPath);

  // Upgrade of older drawing data.
  virtual int TranslateRecord(CRoDtbRecord* pRec);
};

class CRoEntityProc : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CRoEntityProc)

 public:
  CRoEntityProc() = default;
  ~CRoEntityProc() override = default;

  int PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) override;
  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                 unsigned long dwFlags) override;
  int SetLayNoRecord(CRoDtbRecord* pRec, int nLayNo) override;
  int SetPointAttrRecord(CRoDtbRecord* pRec, const PntAttr* pAttr) override;
  int SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) override;
  int SetCharStyleRecord(CRoDtbRecord* pRec, int nStyle, const ChrInfo* pInfo) override;

  // The kind name of the record from the kernel's string table; null for an
  // unknown kind.
  virtual const char* GetName(CRoDtbRecord* pRec) const;
  virtual int DoProperty(CRoDtbRecord* pRec, CRoEntityProperty* pProp, int n1, int n2);
  // 1 when the record can be stretched.
  virtual int CanParm(CRoDtbRecord* pRec);
  virtual int AskModifyType(CRoDtbRecord* pRec, int nType);
  virtual int IsValid(CRoDtbRecord* pRec);
  virtual int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo);
  virtual int GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nMode, CRoElemMask* pMask,
                         DRect* pRect);
  virtual int MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass);
  // Distance checks: the search's shape first; 0 = not handled here.
  virtual int DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                             double* pDist, int* pHit);
  virtual int DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                            double* pDist, int* pHit);
  virtual int DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                            double* pDist, int* pHit);
  virtual int DistCheckArc(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                           double* pDist, int* pHit);
  virtual int DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                           double* pDist, int* pHit);
  virtual int DistCheckEllipse(const DtEllipse* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                               double* pDist, int* pHit);
  virtual int DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                double* pDist, int* pHit);
  virtual int DistCheckElemArray(CRoElemArray* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                 double* pDist, int* pHit);
  virtual int DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit);
  virtual int DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode);
  virtual int TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond);
};

// Row status bits of the property rows.
constexpr unsigned int RO_PROPERTY_HIDE = 0x1;
constexpr unsigned int RO_PROPERTY_DISABLE = 0x2;
constexpr unsigned int RO_PROPERTY_READONLY = 0x4;
constexpr unsigned int RO_PROPERTY_CHECK = 0x8;

class CRoEntityProperty {
 public:
  CRoEntityProperty() = default;
  CRoEntityProperty(const CRoEntityProperty& other) = default;
  CRoEntityProperty& operator=(const CRoEntityProperty& other) = default;
  virtual ~CRoEntityProperty() = default;

  // Row access; the property panel implements these, the base does nothing.
  virtual int GetValue(int nID, CString* pText);
  virtual int GetValue(int nID, double* pValue);
  virtual int GetValue(int nID, int* pValue);
  virtual int Add(int nID, int nKind, const char* pszLabel, unsigned int nFlags);
  virtual int SetLimit(int nID, double dMin, int n1, int n2, double dMax);
  virtual int SetList(int nID, int n1, int n2, int n3, int n4);
  virtual int SetList(int nID, const CStringList& list, int nFirst);
  virtual int SetValue(int nID, const char* pszText);
  virtual int SetValue(int nID, double dValue);
  virtual int SetValue(int nID, int nValue);
  virtual int SetStatus(int nID, unsigned int nStatus);
  virtual int GetStatus(int nID, unsigned int* pStatus);

  int SetHide(int nID, int bOn) { return SetStatusBit(nID, RO_PROPERTY_HIDE, bOn); }
  int SetDisable(int nID, int bOn) { return SetStatusBit(nID, RO_PROPERTY_DISABLE, bOn); }
  int SetReadOnly(int nID, int bOn) { return SetStatusBit(nID, RO_PROPERTY_READONLY, bOn); }
  int SetCheck(int nID, int bOn) { return SetStatusBit(nID, RO_PROPERTY_CHECK, bOn); }
  int GetHide(int nID) { return GetStatusBit(nID, RO_PROPERTY_HIDE); }
  int GetDisable(int nID) { return GetStatusBit(nID, RO_PROPERTY_DISABLE); }
  int GetReadOnly(int nID) { return GetStatusBit(nID, RO_PROPERTY_READONLY); }
  int GetCheck(int nID) { return GetStatusBit(nID, RO_PROPERTY_CHECK); }

  // Narrow forms over the int and double rows: the low 8 or 16 bits, a float.
  int GetValue(int nID, char* pValue);
  int GetValue(int nID, short* pValue);
  int GetValue(int nID, float* pValue);

  void SetErrorID(int nID) { m_nErrorID = nID; }
  int GetErrorID() const { return m_nErrorID; }
  int GetOperationMode() const { return m_nOperationMode; }
  void SetDrawItemStruct(tagDRAWITEMSTRUCT* p) { m_pDrawItemStruct = p; }
  tagDRAWITEMSTRUCT* GetDrawItemStruct() const { return m_pDrawItemStruct; }

 protected:
  void SetOperationMode(int nMode) { m_nOperationMode = nMode; }

 private:
  int SetStatusBit(int nID, unsigned int nBit, int bOn);
  int GetStatusBit(int nID, unsigned int nBit);

  int m_nOperationMode = 2;
  int m_nErrorID = -1;
  tagDRAWITEMSTRUCT* m_pDrawItemStruct = nullptr;
};
