// CRoVersionModify: brings the data of a drawing written by an older version
// to the current layouts after the native reader has read it: the header,
// layer and store attributes kept in named extra data, the tips kept in the
// header, character styles, and every record store, whose head cells had an
// older layout. The drawing's writer version (header offset 23) says what to
// do; afterwards it is the current one. Static operations only.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "database/RoArrangeExAttr.h"
#include "database/roDtbRecord.h"
#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

class CRoFig;
class CRoDtb;
class CRoDtbCtrl;
class CRoDtbRecord;
class CRoLayerCtrl;
class CRoTipInfoCtrl;
class CRoCharStyleCtrl;
class CRoSyncUI;

// Writer versions that change what is converted.
constexpr DWORD VERMOD_VERSION_ATTR = 2;           // below: 8-bit colours, tips in the header
constexpr DWORD VERMOD_VERSION_GRID = 0x00030002;  // below: grid separators
constexpr DWORD VERMOD_VERSION_UNIT = 0x01360000;  // below: unit 1.0
constexpr DWORD VERMOD_VERSION_CURRENT = FIGCTRL_VERSION;

#pragma pack(push, 1)
// Attribute records as writers below version 2 stored them.
struct OldPntAttr {
  uint8_t pen;
  uint8_t color;
  uint8_t style;
  uint8_t spare;
};
struct OldLinAttr {
  uint8_t pen;
  uint8_t color;
  uint8_t style;
  uint8_t startTip;
  uint8_t endTip;
  uint8_t spare[3];
};
struct OldChrAttr {
  uint8_t pen;
  uint8_t color;
  uint8_t Vbase;
  uint8_t Hbase;
  uint8_t Hline;
  uint8_t FontNo;
  uint8_t Option;
  uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(OldPntAttr) == 4);
static_assert(sizeof(OldLinAttr) == 8);
static_assert(sizeof(OldChrAttr) == 8);

// The pack information of the definition store's rewrite: one entry per
// definition in the order of its old address (0 as the new one: none found),
// the names the entries point at, and whether the definition carried a link
// of its own, cleared once it is rewritten.
struct CRoArrangePackList {
  std::vector<_ArrangeDtbPackInfo> entries;
  std::deque<CString> names;
  std::vector<bool> clearLink;

  void clear() {
    entries.clear();
    names.clear();
    clearLink.clear();
  }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
};

class CRoVersionModify : public CObject {
  DECLARE_DYNCREATE(CRoVersionModify)

 public:
  CRoVersionModify() = default;
  ~CRoVersionModify() override = default;

  // The whole upgrade; nothing when the writer version is current. 0 only
  // for a null figure.
  static int Translate(CRoFig* pFig);
  // Header rules; nonzero when a rule other than the unit rule applied.
  static int Translate(FigCtrl* pCtrl);
  // Attribute records: converted (1) when the version is below 2 and both
  // are given; source and target may be the same bytes.
  static int Translate(DWORD dwVersion, const OldPntAttr* pOld, PntAttr* pNew);
  static int Translate(DWORD dwVersion, const OldLinAttr* pOld, LinAttr* pNew);
  static int Translate(DWORD dwVersion, const OldChrAttr* pOld, ChrAttr* pNew);
  // Only the character attribute of the settings changes.
  static int Translate(DWORD dwVersion, const ChrInfo* pOld, ChrInfo* pNew);
  // Grid settings of writers below 0x00030002.
  static int Translate(DWORD dwVersion, const tagDtGrid* pOld, tagDtGrid* pNew);
  // The steps of the whole upgrade.
  static int Translate(CRoLayerCtrl* pLayers);
  static int Translate(CRoTipInfoCtrl* pTips);
  static int Translate(CRoCharStyleCtrl* pStyles);
  static int Translate(CRoDtbCtrl* pSet);

  // One record read in the current cell layout whose own attributes (or node
  // name) are still in the older form; nonzero when it changed. The store
  // upgrade applies it to every record before the record's procedures.
  static int TranslateRecord(CRoDtbRecord* pRec);

  // Threads that convert the plain records of a store (a point, line, arc or
  // ellipse at the top level without an ex-attribute) where they lie before
  // the store is rewritten: 0 as many as help (the default), negative none
  // (every record takes the general path). The previous setting.
  static int SetPlainCellThreads(int nThreads);

  // A record of the older head-cell layout; results as CRoDtb::GetRecord.
  static int GetRecord30(const CRoDtb* pDtb, DWORD dwAddress, DtbRecord* pRec);

  // Steps of the record-store upgrade. TranslateCell40 writes each record
  // with its own attributes and name already in their current form.
  // pProcTops, when given, receives the new addresses of the top-level
  // records that name procedures and of the top-level nodes.
  static int TranslateCell40(CRoDtbCtrl* pSet, CRoDtb* pOld, CRoDtb* pTarget,
                             std::vector<std::pair<DWORD, DWORD>>* pTopMoves = nullptr,
                             std::vector<DWORD>* pProcTops = nullptr);
  static int TranslateCell40Child(CRoDtbCtrl* pSet, CRoDtb* pOld, CRoDtb* pTarget, DWORD dwChild, DWORD dwAttr);
  static int CopyRecord(CRoDtb* pTarget, const CRoDtb* pSource);
  static int BuildPacInfo(CRoDtbCtrl* pSet, CRoArrangePackList& list);
  // New addresses by the old ones that the definition store's rewrite
  // reported (old, new pairs).
  static int SetNewNoPacInfo(CRoDtbCtrl* pSet, CRoArrangePackList& list,
                             const std::vector<std::pair<DWORD, DWORD>>& moves);
  static int ModifyPacInfo(CRoDtbCtrl* pSet, const CRoArrangePackList& list);
};

// While alive, the upgrade on this thread names the records it had to leave
// out in the given log (null: no log). Scopes nest.
class CRoVersionModifyLog {
 public:
  explicit CRoVersionModifyLog(CRoSyncUI* pSync);
  ~CRoVersionModifyLog();
  CRoVersionModifyLog(const CRoVersionModifyLog&) = delete;
  CRoVersionModifyLog& operator=(const CRoVersionModifyLog&) = delete;

  // The log of the innermost scope; null outside one.
  static CRoSyncUI* Current();

 private:
  CRoSyncUI* m_pPrevious;
};
