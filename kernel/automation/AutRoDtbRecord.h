// Record objects: one drawing record carried between a script and the record
// stores, and the views on its head, attribute data, extended attributes
// (with their named sub-blocks) and node data. A record object works on the
// record it is bound to, else on its own copy. A view holds a reference on
// its record object and reaches the record through it on every access, so it
// never outlives the record and never keeps a pointer into a buffer that has
// grown. A record whose drawing has closed loses its drawing and store; the
// members that need them answer their neutral values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "automation/AutRoCollection.h"
#include "automation/AutRoFig.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbRemovals.h"

struct _UnionExAttr;

class CAutRoDtbRecord : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtbRecord)
  DECLARE_DISPATCH_MAP()
  AUT_WRAPPER_MEMORY()

 public:
  // An empty own record (element type 0), not bound.
  CAutRoDtbRecord();
  // A copy of the record's data with its drawing, store and number, not bound.
  explicit CAutRoDtbRecord(const CRoDtbRecord& rec);
  // The same copy, and bound to the record (not owned): members work on it.
  explicit CAutRoDtbRecord(CRoDtbRecord* pRec);
  ~CAutRoDtbRecord() override;

  // The record in effect: the bound record, else the own copy. Changes that
  // views made are in it, and a closed drawing is forgotten first.
  CRoDtbRecord* GetData();
  operator DtbRecord*() { return GetData()->GetDtbRecordPtr(); }

  // The record was read from its store this moment: its drawing and store
  // are open (no look-up needed until something is deleted).
  void NoteJustRead();

  // The kind data of one element type at an aligned address, for the views
  // that hand out points (the record's own layout is packed): the record's
  // bytes copied in; a view's writes reach the record before anyone else
  // reads it. Null when the record is not of that type.
  void* StageKind(uint16_t nEtype);
  // The position of a character record, staged (a point view's resolver on a
  // record object).
  static DPoint* CharPosition(CCmdTarget* pRecordObject, LONG nKey);

  BSTR GetTypeName();
  IDispatch* GetHead();
  void SetHead(IDispatch* lpHead);
  IDispatch* rGetData();
  void rSetData(IDispatch* lpdspData);
  IDispatch* GetAttr();
  void SetAttr(IDispatch* lpdspAttr);
  IDispatch* GetExAttr();
  void SetExAttr(IDispatch* lpdspExAttr);
  BOOL mSetHead(IDispatch* lpHead);
  BOOL mSetData(IDispatch* lpdspData);
  BOOL mSetAttr(IDispatch* lpdspAttr);
  BOOL mSetExAttr(IDispatch* lpdspExAttr);
  BOOL mIsDelete();
  BOOL mIsNoDisp();
  BOOL mIsTopLevel();

 private:
  // The record without flushing or checking (for the staging itself).
  CRoDtbRecord* Raw() { return m_pBound != nullptr ? m_pBound : &m_rec; }
  // Writes what views changed in the staged kind data into the record.
  void Flush() {
    if (m_nStagedEtype != 0) FlushStaged();
  }
  void FlushStaged();
  // Forgets the record's drawing and store once they are gone: looked up
  // again only when something was deleted since they were last found open.
  void CheckDrawing(CRoDtbRecord* pRec) {
    CRoFig* fig = pRec->GetFig();
    if (fig == nullptr ||
        (fig == m_pSeenFig && pRec->GetDtb() == m_pOpenDtb && roDtbRemovalCount() == m_nOpenAt))
      return;
    CheckDrawingAgain(pRec);
  }
  void CheckDrawingAgain(CRoDtbRecord* pRec);

  CRoDtbRecord m_rec;
  CRoDtbRecord* m_pBound = nullptr;
  // The drawing the record was last seen bound to, by its identity.
  CAutFigRef m_figRef;
  CRoFig* m_pSeenFig = nullptr;
  // The store found open with m_pSeenFig, and the removal count then.
  CRoDtb* m_pOpenDtb = nullptr;
  unsigned m_nOpenAt = 0;
  // The staged kind data and its bytes as staged; set together, and read
  // only while m_nStagedEtype names an element type.
  alignas(8) uint8_t m_stage[64];
  uint8_t m_staged[64];
  uint16_t m_nStagedEtype = 0;
};

// The records the views work on: their record object's (which they keep
// alive), else one of their own, made only for a view without a record object.
class CAutRecordSource {
 public:
  CAutRecordSource() : m_own(std::make_unique<CRoDtbRecord>()) {}
  explicit CAutRecordSource(CAutRoDtbRecord* pOwner);
  ~CAutRecordSource();
  CAutRecordSource(const CAutRecordSource&) = delete;
  CAutRecordSource& operator=(const CAutRecordSource&) = delete;

  CRoDtbRecord* Get() { return m_pOwner != nullptr ? m_pOwner->GetData() : m_own.get(); }
  CAutRoDtbRecord* Owner() const { return m_pOwner; }
  CRoDtbRecord& Own() { return *m_own; }

 private:
  CAutRoDtbRecord* m_pOwner = nullptr;
  std::unique_ptr<CRoDtbRecord> m_own;
};

// The pieces every view over a record has: its constructors (the default one
// is each class's own), its record and record object, the type text, and
// the registry's entry removed at the end.
#define AUT_RECORD_VIEW(theClass)                                                   \
  DECLARE_DYNCREATE(theClass)                                                       \
  DECLARE_DISPATCH_MAP()                                                            \
  AUT_WRAPPER_MEMORY()                                                              \
                                                                                    \
 public:                                                                            \
  theClass();                                                                       \
  explicit theClass(CAutRoDtbRecord* pOwner) : m_src(pOwner) { EnableAutomation(); } \
  ~theClass() override { CAutRoCollection::Remove(this); }                          \
  CRoDtbRecord* GetRecord() { return m_src.Get(); }                                 \
  CAutRoDtbRecord* GetOwner() const { return m_src.Owner(); }                       \
  BSTR GetTypeName();                                                               \
                                                                                    \
 private:                                                                           \
  CAutRecordSource m_src;                                                           \
                                                                                    \
 public:

class CAutRoRecHead : public CCmdTarget {
  AUT_RECORD_VIEW(CAutRoRecHead)
  IDispatch* GetroFig();
  LONG GetCondition();
  void SetCondition(LONG v);
  LONG GetEtype();
  void SetEtype(LONG v);
  LONG GetLayNo();
  void SetLayNo(LONG v);
  LONG GetDtbNo();
  LONG GetElemNo();
  LONG GetLinkFirstNo();
  LONG GetLinkLastNo();
  LONG GetLinkNextNo();
  LONG GetLinkPreviousNo();
  LONG GetLinkFatherNo();
  LONG GetLinkChildNo();
  LONG GetLinkAttrNo();
  LONG GetLinkTopFatherNo();
  LONG GetLevel();
  void SetFatherLink(LONG v);
  void SetNextLink(LONG v);
};

// A byte block: the text or data block of an attribute-data record, or one of
// its own.
class CAutRoDtAttr : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtAttr)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDtAttr();
  explicit CAutRoDtAttr(CAutRoDtbRecord* pOwner);
  ~CAutRoDtAttr() override;
  // The block in effect: null with *pLength 0 when there is none.
  const uint8_t* GetBlock(DWORD* pLength);
  CAutRoDtbRecord* GetOwner() const { return m_pOwner; }

  BSTR GetTypeName();
  LONG GetLength();
  void SetLength(LONG v);
  VARIANT mGetData(LONG nType, LONG nStart, LONG nLength);
  BOOL mSetData(LONG nType, LONG nStart, const VARIANT& Value);
  VARIANT mGetBinaryData();
  BOOL mSetBinaryData(const VARIANT& vData);

 private:
  // The block resized to n bytes (new bytes zero), a record made an
  // attribute-data record first; false when it cannot be made so large.
  bool Resize(DWORD n);

  CAutRoDtbRecord* m_pOwner = nullptr;
  std::vector<uint8_t> m_block;
  DWORD m_nLength = 0;
};

class CAutRoExAttr : public CCmdTarget {
  AUT_RECORD_VIEW(CAutRoExAttr)
  BSTR GetName();
  void SetName(const char* v);
  LONG GetLength();
  void SetLength(LONG v);
  VARIANT mGetData(LONG nType, LONG nStart, LONG nLength);
  BOOL mSetData(LONG nType, LONG nStart, const VARIANT& Value);
  VARIANT mGetBinaryData();
  BOOL mSetBinaryData(const VARIANT& vData);
  BOOL mIsSubData(const char* pSubName);
  VARIANT mGetSubData(const char* pSubName);
  BOOL mSetSubData(const char* pSubName, const VARIANT& vData);
  BOOL mDeleteSubData(const char* pSubName);
  VARIANT mGetSubDataEx(const char* pSubName, LONG nType);
  BOOL mSetSubDataEx(const char* pSubName, LONG nType, const VARIANT& vData);
};

class CAutRoDtNode : public CCmdTarget {
  AUT_RECORD_VIEW(CAutRoDtNode)
  LONG GetChildLink();
  void SetChildLink(LONG v);
  LONG GetAttrLink();
  void SetAttrLink(LONG v);
  BSTR GetName();
  void SetName(const char* v);
  LONG GetType();
  void SetType(LONG v);
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetLineStyle();
  void SetLineStyle(LONG v);

 private:
  // The node record, or null when the record is no node.
  CRoDtbRecord* Node();
  // The union data of a union node, or null.
  _UnionExAttr* UnionData();
};
