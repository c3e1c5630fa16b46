// Element mask: decides whether one drawing record takes part in an
// operation (drawing, searching, selecting, measuring). A value: callers copy
// it freely; it owns no records.
//
// Two sets of settings: index 0 the initial set (what the owner offers, for
// most setters the upper bound), index 1 the current set (what Test reads).
// bInit nonzero means both sets (for reads: the initial set), zero the
// current set only. Numbers outside 0-255 lie outside every 256-bit set.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "database/ElemMask.h"
#include "win/wintypes.h"

struct DtbRecord;
class CRoDtbRecord;

// Caller's last test of a record that passed everything else; nonzero passes.
typedef int (*ElemMaskTestFunc)(const DtbRecord* pRec, LONG_PTR lParam);

// One family of operations per scalar word (Etype, Condition, PointStyle,
// Font, EtcStyle) and per 256-bit set (Pen, ColorNo, LineStyle, CharStyle).
#define ROELEMMASK_SCALAR(Name)                       \
  DWORD Get##Name(int bInit) const;                   \
  DWORD Test##Name(DWORD bits, int bInit) const;      \
  void Set##Name(DWORD value, int bInit);             \
  void Set##Name##ON(DWORD bits, int bInit);          \
  void Set##Name##OFF(DWORD bits, int bInit);
#define ROELEMMASK_SET(Name)                          \
  void Get##Name(DWORD words[8], int bInit) const;    \
  int Test##Name(int n, int bInit) const;             \
  void Set##Name(const DWORD words[8], int bInit);    \
  void Set##Name##ON(int n, int bInit);               \
  void Set##Name##OFF(int n, int bInit);
#define ROELEMMASK_SCALAR_ON(Name)                                 \
  static DWORD Get##Name(const ElemMask* pMask);                   \
  static DWORD Test##Name(const ElemMask* pMask, DWORD bits);      \
  static void Set##Name(ElemMask* pMask, DWORD value);             \
  static void Set##Name##ON(ElemMask* pMask, DWORD bits);          \
  static void Set##Name##OFF(ElemMask* pMask, DWORD bits);
#define ROELEMMASK_SET_ON(Name)                                    \
  static void Get##Name(const ElemMask* pMask, DWORD words[8]);    \
  static int Test##Name(const ElemMask* pMask, int n);             \
  static void Set##Name(ElemMask* pMask, const DWORD words[8]);    \
  static void Set##Name##ON(ElemMask* pMask, int n);               \
  static void Set##Name##OFF(ElemMask* pMask, int n);
#define ROELEMMASK_NODE(Kind)  \
  void SetNode##Kind##ON(int bInit); \
  void SetNode##Kind##OFF(int bInit); \
  int TestNode##Kind(int bInit) const;

class CRoElemMask : public CObject {
  DECLARE_DYNAMIC(CRoElemMask)

 public:
  CRoElemMask();
  explicit CRoElemMask(const ElemMask* pMask);
  CRoElemMask(const CRoElemMask& other);
  ~CRoElemMask() override;
  CRoElemMask& operator=(const CRoElemMask& other);
  // Current set = initial set AND the given words; the lists stay.
  CRoElemMask& operator=(const ElemMask& mask);
  operator const ElemMask*() const { return &m_set[1].mask; }  // NOLINT(google-explicit-constructor)

  // A mask has no stored form.
  void Serialize(CArchive& ar) override;

  void GetInitMask(ElemMask* pOut) const;
  void SetInitMask(const ElemMask* pMask);
  void GetElemMask(ElemMask* pOut) const;
  void SetElemMask(const ElemMask* pMask);

  static ElemMask ElemMaskAnd(const ElemMask* a, const ElemMask* b);
  static ElemMask ElemMaskOr(const ElemMask* a, const ElemMask* b);
  static ElemMask ElemMaskXor(const ElemMask* a, const ElemMask* b);
  // A copy whose current set is initial AND (current OP mask).
  CRoElemMask operator&(const ElemMask* pMask) const;
  CRoElemMask operator|(const ElemMask* pMask) const;
  CRoElemMask operator^(const ElemMask* pMask) const;
  // Narrows the current set and lists to what the other mask's current set
  // also admits; differing test functions are dropped.
  CRoElemMask& operator&=(const CRoElemMask& other);
  int operator&(const DtbRecord* pRec) const { return Test(pRec); }
  int operator&(const CRoDtbRecord* pRec) const;

  void SetElemMaskTestFunc(ElemMaskTestFunc pFunc, LONG_PTR lParam);
  ElemMaskTestFunc GetElemMaskTestFunc(LONG_PTR* pParam) const;

  ROELEMMASK_SCALAR(Etype)
  ROELEMMASK_SCALAR(Condition)
  ROELEMMASK_SCALAR(PointStyle)
  ROELEMMASK_SCALAR(Font)
  ROELEMMASK_SCALAR(EtcStyle)
  ROELEMMASK_SET(Pen)
  ROELEMMASK_SET(ColorNo)
  ROELEMMASK_SET(LineStyle)
  ROELEMMASK_SET(CharStyle)

  void SetCommonON(int bInit);
  void SetCommonOFF(int bInit);
  int TestCommon(int bInit) const;

  // Node-name patterns; every list is kept free of duplicates.
  void ApendNodeStr(const char* name, int bInit);
  void DeleteNodeStr(const char* name, int bInit);
  int FindNodeStr(const char* name, int bInit) const;
  int TestNodeName(const char* name, int bInit) const;
  ROELEMMASK_NODE(Grp)
  ROELEMMASK_NODE(Sym)
  ROELEMMASK_NODE(Hat)
  ROELEMMASK_NODE(Pic)
  ROELEMMASK_NODE(Dim)
  ROELEMMASK_NODE(Fig)
  ROELEMMASK_NODE(Uni)
  void AllNodeON(int bInit);
  void AllNodeOFF(int bInit);

  // Entity-procedure-name patterns.
  void ApendEntityProcStr(const char* name, int bInit);
  void DeleteEntityProcStr(const char* name, int bInit);
  int FindEntityProcStr(const char* name, int bInit) const;
  int TestEntityProcName(const char* name, int bInit) const;

  void SetBitAllOn(int bInit);
  // 1 when the current set is as open as the initial set.
  int CompInit() const;
  int Test(const DtbRecord* pRec) const;
  // 0 when name matches pattern (a pattern matches the names it begins).
  static int NodeNameCmpw(const char* pattern, const char* name);

 protected:
  ROELEMMASK_SCALAR_ON(Etype)
  ROELEMMASK_SCALAR_ON(Condition)
  ROELEMMASK_SCALAR_ON(PointStyle)
  ROELEMMASK_SCALAR_ON(Font)
  ROELEMMASK_SCALAR_ON(EtcStyle)
  ROELEMMASK_SET_ON(Pen)
  ROELEMMASK_SET_ON(ColorNo)
  ROELEMMASK_SET_ON(LineStyle)
  ROELEMMASK_SET_ON(CharStyle)

 private:
  struct MaskSet {
    ElemMask mask{};
    CStringList nodes{10};
    CStringList procs{10};
  };
  static void CopyList(CStringList* pTo, const CStringList& from);
  static void AppendUnique(CStringList* pList, const char* name);
  static void Remove(CStringList* pList, const char* name);
  static int Contains(const CStringList& list, const char* name);
  static int MatchAny(const CStringList& list, const char* name);
  void NodeKindON(const char* kind, int bInit);
  void NodeKindOFF(const char* kind, int bInit);
  int TestNodeKind(const char* kind, int bInit) const;
  int Finish(const DtbRecord* pRec) const;

  MaskSet m_set[2];
  ElemMaskTestFunc m_pTestFunc = nullptr;
  LONG_PTR m_lTestParam = 0;
};

#undef ROELEMMASK_SCALAR
#undef ROELEMMASK_SET
#undef ROELEMMASK_SCALAR_ON
#undef ROELEMMASK_SET_ON
#undef ROELEMMASK_NODE
