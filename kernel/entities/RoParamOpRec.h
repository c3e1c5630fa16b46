// CRoParamOpRec: one operation of a parametric part (move, rotate, zoom,
// stretch, corner arc, delete, arc change) with its parameter block, its
// target records, the moving tips of a stretch and its parameter items; the
// marks it leaves on its target records as named sub-attributes.
#pragma once

#include <cstdint>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "entities/RoParamPropItem.h"
#include "win/wintypes.h"

class CRoDtbRecord;
class CRoDtbCtrl;
class CRoDtb;
class CRoFig;
class CRoParamOpCtrl;
class CRoWorkDtb;
class CDtLine;

// Operation kinds.
constexpr int PRMOP_PRLL = 1;
constexpr int PRMOP_ROTE = 2;
constexpr int PRMOP_ZOOM = 3;
constexpr int PRMOP_NONE4 = 4;
constexpr int PRMOP_PARM = 5;
constexpr int PRMOP_CARC = 6;
constexpr int PRMOP_VALUE3 = 7;
constexpr int PRMOP_DELETE = 8;
constexpr int PRMOP_ARC = 9;

// Size of the stored kind and parameter block.
constexpr int PRMOP_BLOCK_SIZE = 252;

// Prefixes and fixed names of the marks on records.
#define PRM_REC_PREFIX "RoPrm::Rec::"
#define PRM_CTRL_PREFIX "RoPrm::Ctrl::"
#define PRM_REC_MODIFY_TARGET "RoPrm::Rec::Modify::Target"
#define PRM_REC_MODIFY_TIP "RoPrm::Rec::Modify::Tip"
#define PRM_REC_CARC_TARGET "RoPrm::Rec::CArc::Target"
#define PRM_REC_CARC_CONNECTED "RoPrm::Rec::CArc::Connected"
#define PRM_REC_PROC_MOVETIP "RoPrm::Rec::Proc::MoveTip"

// Operation data of one target: 16 bytes of head, then count values (at
// least one slot).
#pragma pack(push, 1)
struct ParamSubExData {
  uint32_t size;
  int32_t kind;
  uint32_t reserved;
  uint32_t count;
  uint32_t values[1];
};
#pragma pack(pop)
static_assert(sizeof(ParamSubExData) == 20);

// Keeps a radius dimension among an operation's targets in step with the arc
// it measures: the drawing, its store set, the store, the dimension node, the
// arc before and after the change; 1 when the dimension was rewritten.
typedef int (*RoParamRadiusDimProc)(CRoFig* pFig, CRoDtbCtrl* pCtrl, int nDtb, DWORD dwNode, const DtArc& oldArc,
                                    const DtArc& newArc);

class CRoParamOpRec : public CObject {
  DECLARE_SERIAL(CRoParamOpRec)

 public:
  // The dimension layer installs the procedure that keeps radius dimensions
  // among the targets of corner arcs and arc changes on their arc; without
  // one such targets stay as they are.
  static void SetRadiusDimProc(RoParamRadiusDimProc pProc);
  static RoParamRadiusDimProc GetRadiusDimProc();

  CRoParamOpRec();
  CRoParamOpRec(const CRoParamOpRec& other);
  CRoParamOpRec& operator=(const CRoParamOpRec& other);
  ~CRoParamOpRec() override;

  void Serialize(CArchive& ar) override;

  void Clear();
  void Init() { Clear(); }

  DWORD GetParamNo() const { return m_dwNo; }
  void SetParamNo(DWORD dwNo);
  int GetKind() const;
  void SetKind(int nKind);
  // The kind (at 0) and the parameter block as stored.
  uint8_t* GetBlock() { return m_block; }
  const uint8_t* GetBlock() const { return m_block; }
  double GetDouble(int nOffset) const;
  void SetDouble(int nOffset, double d);
  int32_t GetInt(int nOffset) const;
  void SetInt(int nOffset, int32_t n);

  int SetPrll(double dx, double dy);
  int SetPrll(const DPoint* pFrom, const DPoint* pTo);
  int SetRote(const DPoint* pCenter, double dAngle);
  int SetZoom(const DPoint* pBase, double dScale, DWORD dwFlags);
  int SetZoom(const DPoint* pBase, const DPoint* pScales, DWORD dwFlags);
  int SetParm(const DPoint* pMove, const DRect* pFrame, DWORD dwFlags);
  int SetDelete();
  int SetData(const CDWordArray& targets);
  // The arc of an arc change and its end points.
  DtArc GetArc() const;
  void SetArc(const DtArc& arc);

  const CDWordArray& GetTargets() const { return m_targets; }
  CDWordArray* GetMoveList(int nIndex) const;
  // Takes the list of the target's moving tips (owned from then on).
  int SetMoveTarget(DWORD dwTarget, CDWordArray* pList);
  int AddPropItem(CRoParamPropItem* pItem);
  int FindTargetIndex(DWORD dwTarget) const;
  CRoParamPropItem* FindParamItem(const char* pszName) const;
  const CRoParamPropArray& GetItems() const { return m_items; }
  // Forgets the targets and move lists (the controller finds them again).
  void ClearTargets();
  // Appends a target (with an empty move list for a stretch) unless present;
  // its index.
  int AddTarget(DWORD dwTarget);

  virtual CString GetSubExAttrID(int n) const;
  virtual int SetRecordSubExAttr(CRoDtbRecord* pRec) const;
  virtual int GetRecordSubExAttr(CRoDtbRecord* pRec);
  virtual int SetSubExAttrBaseLine(CRoDtbRecord* pRec, int nDirection, int nSegment) const;
  virtual int GetSubExAttrBaseLine(CRoDtbRecord* pRec, int* pDirection, int* pSegment) const;
  virtual int SetSubExAttrRefPnt(CRoDtbRecord* pRec, int nIndex, int nMode) const;
  virtual int GetSubExAttrRefPnt(CRoDtbRecord* pRec, int* pIndex, int* pMode, DPoint* pPoint) const;
  virtual CRoParamPropItem* GetParamItem(int nId);
  virtual int ExtractParameter(CRoParamPropItem* pItem);
  virtual int DoParamProc(CRoFig* pFig, CRoDtb* pDtb, CRoParamOpCtrl* pCtrl);
  virtual DWORD GetRecordRefParam(CRoDtbCtrl* pCtrl, int nDtb, const char* pszName, CRoDtbRecord* pFound) const;
  virtual DWORD GetBaseLineRec(CRoDtbCtrl* pCtrl, int nDtb, CRoDtbRecord* pFound, int* pDirection, int* pSegment) const;
  virtual DWORD GetRefPntRec(CRoDtbCtrl* pCtrl, int nDtb, CRoDtbRecord* pFound, int* pIndex, int* pMode,
                             DPoint* pPoint) const;
  virtual int GetRefPoint(CRoDtbRecord& rec, int nIndex, int nMode, DPoint* pPoint) const;
  virtual int SetSubExAttrCArcTarget(CRoDtbRecord* pRec, DWORD dwValue) const;
  virtual int SetSubExAttrCArcConnected(CRoDtbRecord* pRec, DWORD dwValue) const;
  virtual int GetSubExAttrCArcTarget(CRoDtbRecord* pRec, DWORD* pValue) const;
  virtual int GetSubExAttrCArcConnected(CRoDtbRecord* pRec, DWORD* pValue) const;
  virtual int SetSubExAttrModifyTarget(CRoDtbRecord* pRec, DWORD dwValue) const;
  virtual int SetSubExAttrModifyTip(CRoDtbRecord* pRec, DWORD dwValue) const;
  virtual int GetSubExAttrModifyTarget(CRoDtbRecord* pRec, DWORD* pValue) const;
  virtual int GetSubExAttrModifyTip(CRoDtbRecord* pRec, DWORD* pValue) const;

  // The operation data of one target (zero-filled, freed by Destroy...).
  static ParamSubExData* CreateParamSubExData(const CRoParamOpRec& op, DWORD dwTarget);
  static void DestroyParamSubExData(ParamSubExData* pData);
  // 1 when the record at the address was read and is not deleted.
  static int ReadLive(const CRoDtbCtrl* pCtrl, int nDtb, DWORD dwAddress, CRoDtbRecord* pRec);
  // The data of a sub-attribute of the record, checked against its size;
  // null when missing or damaged.
  static const ParamSubExData* FindParamSubExData(const CRoDtbRecord& rec, const char* pszName, DWORD* pSize);

 private:
  static int SetFixedSubExAttr(CRoDtbRecord* pRec, const char* pszName, DWORD dwValue);
  static int GetFixedSubExAttr(CRoDtbRecord* pRec, const char* pszName, DWORD* pValue);
  int SetPairSubExAttr(CRoDtbRecord* pRec, int n, int a, int b) const;
  int GetPairSubExAttr(CRoDtbRecord* pRec, int n, int* pA, int* pB) const;
  void FreeMoveLists();
  void FreeItems();
  // The steps of DoParamProc.
  bool StageStretchTargets(const CRoDtbCtrl* set, int no, CRoWorkDtb& work, CDtLine* base) const;
  void FindArcTargets(const CRoDtbCtrl* set, int no, CRoDtbRecord* arcRec, bool* haveArc, CRoDtbRecord* elem,
                      int* tips, int* nElems, bool* dimArmed);
  void ComputeParameters(CRoParamOpCtrl* pCtrl);
  // Arc change: the arc of the operation's radius through the new end points.
  void RebuildArc(const CRoDtbRecord& arcRec, const CRoDtbRecord* elems, const int* tips, int nElems,
                  const DtArc& oldArc);

  DWORD m_dwNo = 0;
  CDWordArray m_targets;
  uint8_t m_block[PRMOP_BLOCK_SIZE] = {};
  mutable CObArray m_moveLists;
  CRoParamPropArray m_items;
};

class CRoParamOpRecArray : public CTypedPtrArray<CObArray, CRoParamOpRec*> {};
