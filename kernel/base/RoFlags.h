// Numbered on/off flags in a growable array of 32-bit words; a scoped widening
// of a rectangle by the tolerance; a stored object whose contents are written
// as one length-prefixed block.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxtempl.h"
#include "win/wintypes.h"

class CArchive;
struct DRect;

class CRoFlags : public CObject {
 public:
  CRoFlags() = default;
  CRoFlags(const CRoFlags& other);
  CRoFlags& operator=(const CRoFlags& other);
  ~CRoFlags() override;

  int SetON(int n);
  int SetOFF(int n);
  void Set(int n, int on);
  int Get(int n) const;
  int IsON(int n) const { return Get(n); }
  int IsOFF(int n) const { return Get(n) ? 0 : 1; }

  int All(DWORD value);
  int AllON() { return All(0xFFFFFFFFu); }
  int AllOFF() { return All(0); }
  int AllNOT();

  int IsEmpty() const { return m_aFlags.GetSize() == 0 ? 1 : 0; }
  void Empty() { m_aFlags.RemoveAll(); }
  int Pack();

  int GetCount(int on) const;
  int FindNext(int on, int after) const;
  int FindPrev(int on, int before) const;

  CRoFlags& operator|=(const CRoFlags& other);
  CRoFlags& operator^=(const CRoFlags& other);
  CRoFlags& operator&=(const CRoFlags& other);

  // Leading zero words are not written: a DWORD count of them, then the
  // remaining words in the archive's count form.
  void Serialize(CArchive& ar) override;
  // Reads a stored set keeping only its words that hold flags below `limit`;
  // the rest are passed over, so leading zero words claimed past it cost nothing.
  void LoadBelow(CArchive& ar, int limit);

 private:
  void Load(CArchive& ar, DWORD maxWords);
  CArray<DWORD, DWORD&> m_aFlags;
};

class CRoRectMargin {
 public:
  // Moves the sides of *rect outwards by the tolerance (inwards when inward
  // is not 0) until the end of the scope.
  CRoRectMargin(DRect* rect, int inward);
  ~CRoRectMargin();
  CRoRectMargin(const CRoRectMargin&) = delete;
  CRoRectMargin& operator=(const CRoRectMargin&) = delete;

 private:
  DRect* m_pRect;
  double m_saved[4];
};

class CRoObject : public CObject {
  DECLARE_DYNCREATE(CRoObject)
 public:
  CRoObject() = default;
  ~CRoObject() override = default;

  // A DWORD byte count followed by the contents that SerializeData writes.
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  virtual void SerializeData(CArchive& ar);
};
