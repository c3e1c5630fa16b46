// CCadElemProperty: shows one picked drawing record in the property panel and
// lets the user change it there and by picking new positions for its
// characteristic points. Every mode works on a copy of the picked record (the
// edit record), shown changed in a temporary store over the drawing; the
// drawing changes only at the commit, as one undo block.
//
// Modes: 0 pick; 1-2 point; 3-7 line; 8-13 arc; 14-21 ellipse; 22-24
// polyline; 25-27 curve; 28-30 text; 31-34 placed part; 35-37 picture;
// 38-40 hatching; 41 union; 42 group.
#pragma once

#include "command/RoCadCommand.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "geometry/DtPoint.h"
#include "entities/RoParamOpCtrl.h"
#include "property/RoPropertyDtbRecord.h"
#include "property/RoPropertyParamOpCtrl.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"

class CDtPolyLine;
class CRoAreaElemArray;
class CRoHatching;
struct DtLine;

class CCadElemProperty : public CCadCommand {
  DECLARE_DYNCREATE(CCadElemProperty)

 public:
  // Modes with a name of their own.
  enum {
    modePick = 0,
    modePointChoose = 1,
    modePointMove = 2,
    modeLineChoose = 3,
    modeLineStart = 4,
    modeLineEnd = 5,
    modeLineMove = 6,
    modeLineBase = 7,
    modeArcChoose = 8,
    modeArcMove = 9,
    modeArcBase = 10,
    modeArcStart = 11,
    modeArcEnd = 12,
    modeArcRadius = 13,
    modeEllipseChoose = 14,
    modeEllipseMove = 15,
    modeEllipseBase = 16,
    modeEllipseStart = 17,
    modeEllipseEnd = 18,
    modeEllipseMajor = 19,
    modeEllipseMinor = 20,
    modeEllipseSlant = 21,
    modePolyChoose = 22,
    modePolyMove = 23,
    modePolyInsert = 24,
    modeCurveChoose = 25,
    modeCurveMove = 26,
    modeCurveInsert = 27,
    modeTextChoose = 28,
    modeTextMove = 29,
    modeTextBase = 30,
    modeSymbolChoose = 31,
    modePictureChoose = 35,
    modePictureMove = 36,
    modePictureBase = 37,
    modeHatchChoose = 38,
    modeUnion = 41,
    modeGroup = 42,
  };
  // Context-menu ids.
  enum : UINT {
    idBaseChange = 47001,
    idPassMove = 47002,
    idPassAdd = 47003,
    idPassDelete = 47004,
    idControlMove = 47005,
    idControlAdd = 47006,
    idControlDelete = 47007,
  };
  // The server id of the hatching flow's yes/no prompt.
  enum { idYesNo = 1000 };
  // The "適用" button row of the collection.
  enum { rowApply = 0 };
  // The extended attribute that a marker carries.
  static constexpr const char* kMarkerName = "CRoGroupSch::SCHPOINT";

  CCadElemProperty();
  ~CCadElemProperty() override;

  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // Shared by the flows.
  void ClearMarkers();
  int ReadPickedRecord(int nDtb, DWORD dwRecord);
  // The record as the current mode sees it: the edit copy, else the edit
  // record read again. One object for the whole process, overwritten by every
  // call; null when it cannot be read.
  CRoDtbRecord* GetCurrentRecord();
  int WriteEditCopy(CRoDtbRecord& record);
  static int SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pHead);

  // Markers.
  int AddPointMarker(SchPoint* pPoint);
  int AddLineMarker(SchPoint* pPoint, const DtLine* pLine);
  // Group nodes named "HatchingLoop" with the loop's elements, one per loop
  // (all for a negative nLoop); the first node's record number, 0 for none.
  int AddHatchingLoopMarkers(const CRoHatching& hatching, int nLoop, SchPoint* pPoint);
  static int IsRectPolyLine(const CDtPolyLine& poly);
  // The index at which a point given beside the polyline is inserted, -1
  // when it lies beside no segment that can take it.
  static int InsertIndexOf(const CDtPolyLine& poly, const DPoint& point);
  // Shows a placed part without its area outline, the outline beside it and,
  // for a rectangular area, a marker at each corner; the last record written.
  int AddSymbolArea(CRoAreaElemArray& area, SchPoint* pPoint);

  // Commit, reset and panel.
  int FixElement();
  int ResetOperation();
  int OnChangedFigure();
  int OnUpdateRecordValue(CRoPropertyItem* pItem);
  int OnUpdateHatchingLoopValue();
  // The renaming walk's visitor; lNames points at the old and the new name.
  static int FindArrangeFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lNames);

  // State, for the flows and their tests.
  const CRoDtbRecord& GetEditRecord() const { return m_edit; }
  CRoPropertyDtbRecord& GetRecordProperty() { return m_record; }
  CRoPropertyHatchingLoop& GetHatchingLoopProperty() { return m_loop; }
  // The input parameters of a picked parametric part, as rows after the others.
  CRoPropertyParamOpCtrl& GetParameterProperty() { return m_paramRows; }
  CRoWorkDtb& GetMarkerDtb() { return m_marker; }
  CRoWorkDtb& GetEditCopyDtb() { return m_copy; }
  CRoWorkDtb& GetSymbolOutlineDtb() { return m_symbolOutline; }
  const CDtPoint& GetBasePoint() const { return m_base; }
  DWORD GetSearchLevel() const { return m_dwSchLevel; }
  int GetPointEditMode() const { return m_nPointEdit; }
  int GetPointIndex() const { return m_nPointIndex; }

 protected:
  // Whether the record-level property set lets the commit write the copy.
  virtual int PreUpdate(CRoDtbRecord* pCopy) { return m_record.OnPreUpdate(pCopy); }

 private:
  // The set-ups of the modes.
  void InitPick();
  void InitChoose(int nMode);
  void InitPanelOnly();
  // With bFixedWhenRead the operation offers 確定 when the current record can be read.
  void InitPointInput(LPCSTR status, int bHideCopy, int bFixedWhenRead = 0);
  void InitDragFrom(const DPoint& base, int nKinds);
  void InitLineEnd(int nMode);
  void InitBasePoint();
  // Opens the marker store for a choose mode and limits the search to it.
  void OpenMarkerStore(int bRecognisable);
  // The arc and ellipse flows (modes 8 to 21): the set-up of a mode, a picked
  // marker and a given point; 0 when the mode is not theirs.
  int InitArcMode(int nMode);
  int OnArcChoose(int nPlace, const DPoint& at);
  int OnArcCoord(const DPoint& point);
  // The operation word and status text of a point choose mode by the point
  // edit mode: idMove moves, idMove + 1 adds, idMove + 2 deletes; anything
  // else becomes idMove.
  void InitPointEdit(UINT idMove, LPCSTR moveText, LPCSTR deleteText);
  // The pass-point flow (modes 22 to 24).
  int InitPolyMode(int nMode);
  int OnPolyChoose(int nPlace);
  int OnPolyCoord(const DPoint& point);
  // The control-point flow (modes 25 to 27).
  int InitCurveMode(int nMode);
  int OnCurveChoose(int nPlace);
  int OnCurveCoord(const DPoint& point);
  // The placed-part flow (modes 31 to 34).
  void InitSymbolChoose();
  void InitSymbolMove();
  void InitSymbolCorner();
  int OnSymbolChoose(int nDtb, DWORD dwRecord);
  void OnSymbolCoord(const DPoint& point);
  // Shows the elements of a placed part's area in the symbol outline store.
  void WriteSymbolOutline(const CRoAreaElemArray& area);
  // The hatching flow (modes 38 to 40).
  void InitHatchChoose();
  void InitHatchPoint();
  void InitHatchLoop();
  int OnHatchChoose(int nDtb, DWORD dwRecord);
  void OnHatchCoord(const DPoint& point);
  // The bytes of placement settings the record holds: the longer form only
  // when it is flagged and held; 0 for a record without settings.
  static size_t ArrangeAttrSize(CRoDtbRecord* pRecord);
  // The active layer's scale of the command's drawing.
  DPoint ActiveScale() const;
  // The handlers of the inputs.
  int OnPick(int nDtb, DWORD dwRecord);
  int OnChoose(int nDtb, DWORD dwRecord);
  int OnCoord(const DPoint& point);
  // The choose mode of a record kind, -1 for none.
  int ChooseModeOf(const CRoDtbRecord& record) const;
  // The first mode after a pick; -1 leaves the mode as it is.
  int ModeAfterPick();
  // Writes the edit record into the edit copy, refills the panel and enters
  // the choose mode.
  void Apply(int nChoose);
  // Copies the rows the user entered into the record, relative to the
  // origin of the edit record's layer as the panel shows them; 1 when a row
  // changed the record.
  int TakePanel(CRoDtbRecord* pRecord) const;
  // The origin of the edit record's layer.
  DPoint LayerOrigin() const;
  // The layer scale of the edit record's layer times the point.
  DPoint Scaled(const DPoint& p) const;
  // The marker's place number, point and, when asked, search kind; 0 when
  // the record is no marker.
  int ReadMarker(int nDtb, DWORD dwRecord, int* pPlace, DPoint* pPoint, int* pKind = nullptr);
  void ResetFeedback();
  void ReopenInputDtb();
  void RedrawViews(CRoFig* pFig);
  void SleepStores();
  void ResumeStores();
  // Writes a text with the command's information output.
  void Info(LPCSTR text) { OutputInfoString(text, 0); }
  // Shows the edit record's parametric parameters as rows, or drops the rows.
  void ShowParameters();
  // Rebuilds a placed parametric part from its source definition with the
  // parameters of the rows: the built records become a definition of their
  // own, which the part is linked to; the source stays for later rebuilds.
  // 1 when rebuilt.
  int RebuildParametricPart(CRoDtbRecord& part);
  // Rebuilds a parametric group node in place: its records are built again
  // from its source with the parameters of the rows. 1 when rebuilt.
  int RebuildParametricGroup(CRoDtbRecord& group);
  // A group node of a parametric part.
  static int IsParametricGroup(const CRoDtbRecord& record);

  CRoDtbRecord m_edit;
  CRoPropertyDtbRecord m_record;
  CRoPropertyHatchingLoop m_loop;
  CDtPoint m_base;
  CString m_strNodeName;
  CRoElemMask m_pickMask;
  CRoElemMask m_pointMask;
  int m_bPointMask = 0;
  // 1 while the choose modes' marker mask stands in for the pick mask.
  int m_bMarkerMask = 0;
  DWORD m_dwSchLevel = 0x60000;
  CRoWorkDtb m_marker;
  DWORD m_markerStyles[12];
  CRoWorkDtb m_copy;
  CRoWorkDtb m_symbolCopy;
  CRoWorkDtb m_symbolOutline;
  int m_nPointIndex = 0;
  int m_nPointEdit = 0;
  int m_nLoopIndex = 0;
  int m_bSymbolArea = 0;
  int m_nYesNo = 0;
  // 1 once a flow has changed the edit record since the pick.
  int m_bEdited = 0;
  // 1 once a parameter row has been edited since the pick.
  int m_bParamEdited = 0;
  // The picked part's parametric controller and its rows.
  CRoParamOpCtrl m_param;
  CRoPropertyParamOpCtrl m_paramRows;
};
