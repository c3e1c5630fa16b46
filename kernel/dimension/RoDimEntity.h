// One part of a dimension in memory: a private copy of one record (a line,
// arc, ellipse, polyline, text or the node of a whole dimension) with the
// part's role bits. Edits work on the copy and reach the store through
// Write, Update or Delete; geometric edits go through the part's procedure.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

class CRoFig;
class CRoDtbCtrl;
class CRoViewCtrl;
class CRoFontStyleCtrl;
class CRoDimension;
class CRoDimEntityProc;
struct DimInfo;
class CDtPolyLine;

// Role and state bits of a part (its attribute word).
constexpr unsigned long DIMATTR_DIMLINE = 0x1;
constexpr unsigned long DIMATTR_TEXT = 0x2;
constexpr unsigned long DIMATTR_EXTLINE = 0x4;
constexpr unsigned long DIMATTR_EXTDIMLINE = 0x8;
constexpr unsigned long DIMATTR_LEADER = 0x10;
constexpr unsigned long DIMATTR_LEADER2 = 0x20;
constexpr unsigned long DIMATTR_LEADER3 = 0x40;
constexpr unsigned long DIMATTR_ARCMARK = 0x80;
constexpr unsigned long DIMATTR_BALLOON = 0x100;
constexpr unsigned long DIMATTR_ONESIDE = 0x400;
constexpr unsigned long DIMATTR_SUBDIM = 0x1000;
constexpr unsigned long DIMATTR_SERIAL = 0x2000;
constexpr unsigned long DIMATTR_STANDALONE = 0x10000;
constexpr unsigned long DIMATTR_SIDE1 = 0x100000;
constexpr unsigned long DIMATTR_SIDE2 = 0x200000;
constexpr unsigned long DIMATTR_TEXTCARRIER = 0x400000;
constexpr unsigned long DIMATTR_NARROW = 0x800000;
constexpr unsigned long DIMATTR_CONSTRUCTED = 0x4000000;
constexpr unsigned long DIMATTR_INVALID = 0x8000000;

// Condition bits the dimension code sets on its records.
constexpr DWORD DIM_COND_COMPONENT = 0x2000000;
constexpr DWORD DIM_COND_PROCEDURE = 0x80000000;
constexpr DWORD DIM_COND_KINDBITS = 0x7FFF0000;  // bits 16-30
constexpr DWORD DIM_COND_BUILT = 0x21500000;
// Built line parts of the radial kinds also carry the component bit.
constexpr DWORD DIM_COND_BUILT_PART = 0x23500000;
constexpr DWORD DIM_COND_STORED = 0x21400000;

// Node names.
#define DIM_NODE_BASE "BaseModule::"
#define DIM_NODE_DIM "Dimension::"
#define DIM_NODE_UNKNOWN "Unknown"

// The base ex-attribute block of a part.
#pragma pack(push, 1)
struct DimExAttr {
  uint32_t DimAttr;
  uint32_t Reserved;  // written 0
};
#pragma pack(pop)
static_assert(sizeof(DimExAttr) == 8);

class CRoDimEntity : public CObject {
  DECLARE_DYNCREATE(CRoDimEntity)

 public:
  CRoDimEntity();
  explicit CRoDimEntity(CRoFig* pFig);
  CRoDimEntity(const CRoDimEntity& other);
  CRoDimEntity& operator=(const CRoDimEntity& other);
  ~CRoDimEntity() override;

  virtual void SetModifiedFlag(int bModified, int bRecurse);
  virtual void SetParent(CRoDimension* pParent);
  virtual CRoDimEntity* Clone();
  virtual void Init(CRoFig* pFig);
  virtual int IsModified() const { return m_bModified; }
  virtual int GetDimInfo(DimInfo* pInfo);
  virtual void ApplyDimInfo();
  virtual int GetLayNo();
  virtual int GetTextRect(DRect* pRect, double* pAngle, CRoFontStyleCtrl* pFonts);

 protected:
  virtual int GetExAttrDataFromRec();
  virtual int SetExAttrDataToRec();

 public:
  virtual int Draw(CRoViewCtrl* pView);
  virtual int Move(double dx, double dy);
  virtual int Rotate(const DPoint& center, double dDegrees);
  virtual int Mirror(const DPoint& p1, const DPoint& p2);
  virtual int Zoom(const DPoint& center, double sx, double sy);
  virtual int Zoom(const DPoint& center, double s);
  virtual int Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo);
  virtual int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo);
  virtual int Update(CRoDtbCtrl* pCtrl);
  virtual int Delete(CRoDtbCtrl* pCtrl, int bByRecord);

  const char* GetClassString();
  CRoFig* GetFig() const { return m_pFig; }
  CRoDimension* GetParent() const { return m_pParent; }
  CRoDimEntityProc* GetProc() const { return m_pProc; }
  CRoDtbRecord* RefDtbRecord() const { return m_pRec; }

  // Record link.
  int SetDtbRecord(const CRoDtbRecord& rec);
  int GetDtbRecord(CRoDtbRecord* pOut) const;
  int GetDtbNo() const;
  unsigned long GetElemNo() const { return m_pRec->GetElemNo(); }
  int GetEtype() const { return m_pRec->GetEtype(); }
  void SetDeleteNext(int b);
  int IsDeleteNext() const { return m_bDeleteNext; }
  void SetDimAttr(unsigned long dw);
  unsigned long GetDimAttr() const { return m_dwDimAttr; }
  // 0 when (mask 1 and invalid), (mask 2 and delete-next) or (mask 4 and hidden).
  int IsValid(int nMask) const;
  int IsVisible() const;
  void SetInvisible(int bInvisible);

  // Tips of lines, arcs, ellipses and polylines.
  int GetTip(int* pStart, int* pEnd) const;
  int SetTip(int nStart, int nEnd);
  int GetTips() const;
  int GetTipe() const;
  int SetTips(int nTip);
  int SetTipe(int nTip);

  // Geometry; attr nonzero also becomes the attribute word.
  int SetLine(const DPoint& p1, const DPoint& p2, unsigned long attr);
  int SetLine(const DtLine* pLine, unsigned long attr);
  int GetLine(DPoint* p1, DPoint* p2) const;
  int GetLine(DtLine* pLine) const;
  int SetArc(const DPoint& center, double r, double start, double end, unsigned long attr);
  int SetArc(const DtArc* pArc, unsigned long attr);
  int SetCircle(const DPoint& center, double r, unsigned long attr);
  int GetArc(DPoint* pCenter, double* pR, double* pStart, double* pEnd, unsigned short* pFlags) const;
  int GetArc(DtArc* pArc) const;
  int SetPolyLine(const DtPolyLine* pPoly, unsigned long attr);
  int SetPolyLine(CDtPolyLine& poly, unsigned long attr);
  int GetPolyLine(DtPolyLine* pPoly) const;
  int GetPolyLine(CDtPolyLine* pPoly) const;
  int GetPolyLineArea(DRect* pRect) const;
  int SetPolyLineCount(int n);
  int GetPolyLineCount() const;
  int SetPointPolyLine(int i, const DPoint* p);
  int AddPointPolyLine(const DPoint* p);

  // Texts.
  int SetText(const DPoint& base, unsigned char hbase, unsigned char vbase, double angle, const char* text,
              unsigned long attr);
  CString GetText(DPoint* pBase, unsigned char* pHBase, unsigned char* pVBase, double* pAngle) const;
  int SetTextBasePoint(const DPoint& base);
  int GetTextBase(unsigned char* pHBase, unsigned char* pVBase) const;
  int SetTextBase(unsigned char hbase, unsigned char vbase);
  int SetTextHBase(unsigned char hbase);
  int SetTextVBase(unsigned char vbase);
  int GetTextHBase();
  int GetTextVBase();
  // The reading angle of a text: mode 0 gives (-90, 90], mode 1 (-60, 120].
  static double GetTextAngle(double angle, int* pFlipped);
  static double GetTextAngle(int nMode, double angle, int* pFlipped);

  // The stored block of the part's attribute word.
  int GetExAttrData(DimExAttr* pOut) const;
  void RemoveExAttr();

 protected:
  // The procedure object, created as the given class when there is none; null
  // when the existing one is of another class.
  CRoDimEntityProc* EnsureProc(CRuntimeClass* pClass);
  // The first 32 characters of the procedure's class name.
  const char* ProcName() const;
  void SetKindGeometry(int nEtype, unsigned long attr);
  void CopyFrom(const CRoDimEntity& other);

  CRoFig* m_pFig = nullptr;
  CRoDimEntityProc* m_pProc = nullptr;
  CRoDtbRecord* m_pRec = nullptr;
  int m_bModified = 0;
  int m_bDeleteNext = 0;
  unsigned long m_dwDimAttr = 0;
  CRoDimension* m_pParent = nullptr;
  CString m_strClass;
};
