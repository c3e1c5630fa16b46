// CRoPictureUndo: the undo record of picture changes. The store's own undo
// puts the records back; this record keeps the use counts and image handles
// of the image entries the pictures share.
#pragma once

#include "database/RoUndoRec.h"

enum _RoPictureUndo : int {
  PICTUNDO_NONE = 0,
  PICTUNDO_UPDATE_BEFORE = 1,  // before a record's information is replaced
  PICTUNDO_UPDATE_AFTER = 2,
  PICTUNDO_DELETE = 3,
  PICTUNDO_RELEASE_OLD = 4,
  PICTUNDO_RELEASE_NEW = 5,
  PICTUNDO_NEW_BEFORE = 6,  // before a new record is written
  PICTUNDO_NEW_AFTER = 7,
};

class CRoPictureUndo : public CRoUndoRec {
  DECLARE_DYNCREATE(CRoPictureUndo)

 public:
  CRoPictureUndo();
  explicit CRoPictureUndo(CRoFig* pFig);
  CRoPictureUndo(const CRoPictureUndo& other);
  CRoPictureUndo& operator=(const CRoPictureUndo&) = delete;
  ~CRoPictureUndo() override;

  void Serialize(CArchive& ar) override;
  void SetDtbNo(int no) override;
  int DoUndo() override;
  int DoRedo() override;
  virtual void SetElemNo(int no) { m_nElemNo = no; }

  void SetKind(_RoPictureUndo kind) { m_nKind = kind; }
  void SetExtraID(int nOld, int nNew) {
    m_nOldExtraID = nOld;
    m_nNewExtraID = nNew;
  }
  int GetKind() const { return m_nKind; }
  int GetElemNo() const { return m_nElemNo; }
  int GetPictDtbNo() const { return m_nPictDtbNo; }
  int GetOldExtraID() const { return m_nOldExtraID; }
  int GetNewExtraID() const { return m_nNewExtraID; }
  // redo 1 or undo 0: releases the entry going out of use and counts the one
  // coming back. 0 without "CRoPicture" data.
  int DoAction(int bRedo);

 private:
  int m_nKind = PICTUNDO_NONE;
  int m_nElemNo = -1;
  int m_nPictDtbNo = -1;
  int m_nOldExtraID = -1;
  int m_nNewExtraID = -1;
};
