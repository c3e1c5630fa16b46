// Text and picture element objects: the character part and text of a
// character record, and the placement and image of a picture node. Made from
// a record object's Data, they work on its record (and keep the record
// object alive); made by name, on their own part.
#pragma once

#include <cstdint>

#include "afx/afxstr.h"
#include "automation/AutRoCollection.h"
#include "database/roDtbRecord.h"
#include "entities/RoPicture.h"

class CAutRoDtbRecord;
class CRoDtbRecord;

class CAutRoDtChar : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtChar)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDtChar();
  explicit CAutRoDtChar(CAutRoDtbRecord* pOwner);
  ~CAutRoDtChar() override;

  // The character part in effect (position and settings) and its style
  // number and text; false when there is none (a record of another kind).
  bool GetPart(DtbRecChar* pPart, int* pStyle, CString* pText);
  // A copy of a part and text, not bound (Duplicate).
  void SetOwnPart(const DtbRecChar& part, int nStyle, const CString& text);
  // The own position, at an aligned address for the point views.
  DPoint* OwnPosition() { return &m_pos; }

  BSTR GetTypeName();
  IDispatch* GetBase();
  IDispatch* GetInfo();
  void SetInfo(IDispatch* v);
  LONG GetStyleNo();
  void SetStyleNo(LONG v);
  BSTR GetStr();
  void SetStr(const char* v);
  BOOL mSetInfo(IDispatch* CharInfo);
  IDispatch* mDuplicate();

 private:
  // The record when the object works on one (null for an own part).
  CRoDtbRecord* Record();
  // The record's character part, or null for a record of another kind.
  DtbRecChar* RecordPart();

  CAutRoDtbRecord* m_pOwner = nullptr;
  DPoint m_pos{};
  ChrInfo m_info{};
  uint16_t m_nStyle = 0;
  CString m_text;
};

// The picture of the object, with the holds it takes on a drawing's image
// entries given back after every member.
class CAutRoPictureImage : public CRoPicture {
 public:
  void Settle() { ReleaseHolds(); }
};

class CAutRoDtPicture : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtPicture)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDtPicture();
  explicit CAutRoDtPicture(CAutRoDtbRecord* pOwner);
  ~CAutRoDtPicture() override;

  // The picture in effect, attached to the record's picture node when the
  // object works on a record; null when it holds no picture.
  CRoPicture* GetPicture();
  // The placement of the picture in effect, or null.
  _PictureInfo* GetPlacement();

  BSTR GetTypeName();
  LONG GetLayer();
  void SetLayer(LONG v);
  IDispatch* GetBase();
  IDispatch* GetSize();
  LONG GethBase();
  void SethBase(LONG v);
  LONG GetvBase();
  void SetvBase(LONG v);
  BSTR GetstrPictureFile();
  double GetAngle();
  void SetAngle(double v);
  BOOL GetbAspect();
  void SetbAspect(BOOL v);
  LONG mGetPictureHandle();
  BOOL mIsEmbed();
  LONG mSetPictureFile(const char* strPictureFile, LONG bEmbed);
  IDispatch* mGetPictureSize();
  LONG mGetPictureType();
  LONG mSaveAs(const char* strType, const char* strFileName);

 private:
  HGDIOBJ Image();

  CAutRoDtbRecord* m_pOwner = nullptr;
  CAutRoPictureImage m_pict;
  // What the picture was attached to: a change attaches it again.
  CRoDtbRecord* m_pAttachedRec = nullptr;
  void* m_pAttachedFig = nullptr;
  _PictureInfo* m_pAttachedInfo = nullptr;
};
