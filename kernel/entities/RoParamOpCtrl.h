// CRoParamOpCtrl: one parametric part: its operations in order, the user's own
// parameters, the parameters collected for display and their order, the
// keyword map from parameter names to value texts, and the placement data of
// a placed part. It stores itself as drawing extra data, as a record
// sub-attribute and (the placement data) beside a placed record, and builds
// the part from its source records.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "entities/RoParamOpRec.h"
#include "entities/RoParamPropItem.h"
#include "win/wintypes.h"

class CArchive;
class CRoDtbCtrl;
class CRoDtbRecord;
class CRoDtb;
class CRoFig;

#define PRM_CTRL_EXTRA_NAME "RoPrm::Ctrl::"
#define PRM_CTRL_ARRANGE_DATA "RoPrm::Ctrl::ArrangeData"
#define PRM_CTRL_BASEPNT "RoPrm::Ctrl::BasePnt"
// Parametric parts are group nodes whose name begins so.
#define PRM_GROUP_NODE_NAME "BaseModule::Group::Prm::"

class CRoParamOpCtrl : public CObject {
  DECLARE_SERIAL(CRoParamOpCtrl)

 public:
  CRoParamOpCtrl();
  CRoParamOpCtrl(const CRoParamOpCtrl& other);
  CRoParamOpCtrl& operator=(const CRoParamOpCtrl& other);
  ~CRoParamOpCtrl() override;

  void Serialize(CArchive& ar) override;
  virtual void Clear();
  virtual void Init();
  virtual void SerializeArrangeData(CArchive& ar);
  virtual int SetRecordSubExAttr(CRoDtbRecord* pRec);
  virtual int GetRecordSubExAttr(CRoDtbRecord* pRec);
  virtual int SetFigExtraData(CRoFig* pFig);
  virtual int GetFigExtraData(CRoFig* pFig);
  virtual int SetSubExAttrArgData(CRoDtbRecord* pRec);
  virtual int GetSubExAttrArgData(CRoDtbRecord* pRec);
  virtual int DoParamProc(CRoFig* pSrcFig, CRoDtb* pSrcDtb, CRoFig* pDstFig, CRoDtb* pDstDtb);

  void RemoveArrangeData();
  static int HasSubExAttr(CRoDtbRecord* pRec);

  // Operations.
  int Add(const CRoParamOpRec& op);
  int Add(DWORD dwKind);
  CRoParamOpRec* GetOpRec(int i) const;
  int GetCount() const { return static_cast<int>(m_ops.GetSize()); }
  void RemoveAt(int i);
  CRoParamOpRec* FindOpRec(DWORD dwNo) const;
  CRoParamOpRec* FindOpRec(CRoParamPropItem* pItem) const;
  int CollectParamItem(DWORD dwMask, CRoParamPropArray* pOut);
  int FindParamItem(const char* pszName) const;
  const CRoParamPropArray& GetCollected() const { return m_collected; }
  CStringArray& GetDispOrder() { return m_dispOrder; }
  WORD GetStamp() const { return m_wStamp; }
  DWORD GetCounter() const { return m_dwCounter; }
  const CString& GetSourcePath() const { return m_strPath; }
  CString& GetName() { return m_strName; }
  DPoint GetBasePoint() const { return m_base; }
  const CRoParamPropArray& GetArrangeItems() const { return m_arrangeItems; }

  // Keywords, user parameters and display order.
  int UpdateKeywordMap(CRoParamPropItem* pItem);
  static void ReplaceKeyword(CString& text, CMapStringToString* pMap);
  void ReplaceKeyword(CString& text) const;
  int ReplaceOpKeyword(CRoDtbCtrl* pCtrl, int nDtb);
  const CMapStringToString& GetKeywordMap() const { return m_keywords; }
  CRoParamPropItem* GetUserParamItem(int i) const;
  int GetUserParamCount() const { return static_cast<int>(m_user.GetSize()); }
  int AddUserParamItem(CRoParamPropItem* pItem);
  int AddUserParamItem(CRoParamPropItem& item, int bReplace);
  void RemoveUserParamItem(int i);
  int FindUserParamItem(const char* pszName) const;
  int FindUserParamItemFromTitle(const char* pszTitle, int nStart) const;
  CString CreateUserParamItemName() const;
  int ApplyDispOrder(CRoParamPropArray* pItems);

  // The record visitor that finds the operations' targets again.
  static int ParamBuildProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl);
  static DWORD FindParamNode(CRoDtbCtrl* pCtrl, int nDtb);

 private:
  void FreeOps();
  void FreeUser();
  void FreeArrangeItems();
  DWORD NextParamNo();
  void SetStamp(WORD wStamp);

  CString m_strPath;
  CString m_strName;
  WORD m_wStamp = 0;
  DWORD m_dwCounter = 1;
  CRoParamOpRecArray m_ops;
  CRoParamPropArray m_collected;
  CStringArray m_dispOrder;
  CRoParamPropArray m_user;
  mutable CMapStringToString m_keywords;
  int m_nArrangeFlag = 0;
  DPoint m_base{0, 0};
  CRoParamPropArray m_arrangeItems;
};
