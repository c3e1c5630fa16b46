// Hatching wrappers: the hatching object over a CRoHatching (a new one that a
// script fills with boundary loops, or one attached to a hatching record) and
// the small objects over its parameter records. Objects handed out by the
// hatching look its records up again on every access and hold a reference on
// the object they come from, so they never reach storage that has moved or
// gone.
#pragma once

#include <memory>
#include <vector>

#include "automation/AutRoBinding.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoFig.h"
#include "base/roGeoRecord.h"
#include "entities/RoHatching.h"

class CAutRoDtPolyline;
class CRoDtbCtrl;
class CRoDtbRecord;
class CRoFig;

// The points in effect of a polyline object (its own or its record's),
// copied into *pPoints, as a polyline over them.
DtPolyLine AutPolylineInEffect(CAutRoDtPolyline* pPolyline, std::vector<DPoint>* pPoints);

class CAutRoHatchAttr : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoHatchAttr, _HatchAttr)
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetStyle();
  void SetStyle(LONG v);
};

// The fill record; the SXF area shares its members and record.
class CAutRoHatchFill : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoHatchFill, _HatchFill)
  IDispatch* GetAttr();
  LONG GetType();
  void SetType(LONG v);
  LONG GetOption();
  void SetOption(LONG v);
};

class CAutRoHatchSxfArea : public CAutRoHatchFill {
  DECLARE_DYNCREATE(CAutRoHatchSxfArea)
  DECLARE_DISPATCH_MAP()
 public:
  using CAutRoHatchFill::CAutRoHatchFill;
  CAutRoHatchSxfArea() = default;
  BSTR GetTypeName();
  IDispatch* mDuplicate();
};

class CAutRoHatchLine : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoHatchLine, _HatchLine)
  IDispatch* GetBase();
  LONG GetOption();
  void SetOption(LONG v);
  IDispatch* GetAttr();
  LONG GetnPitch();
  void SetnPitch(LONG v);
  LONG GetnAngle();
  void SetnAngle(LONG v);
  double GetPitch(LONG nIndex);
  void SetPitch(LONG nIndex, double v);
  double GetAngle(LONG nIndex);
  void SetAngle(LONG nIndex, double v);
};

class CAutRoHatchSxfAttr : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoHatchSxfAttr, _HatchSxfAttr)
  IDispatch* GetAttr();
  double GetPitch();
  void SetPitch(double v);
  double GetAngle();
  void SetAngle(double v);
  IDispatch* GetOffset();
};

class CAutRoHatchSxfLine : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoHatchSxfLine, _HatchSxfLine)
  IDispatch* GetBase();
  LONG GetOption();
  void SetOption(LONG v);
  LONG GetnLine();
  void SetnLine(LONG v);
  IDispatch* GetLine(LONG nIndex);
};

// The pattern source of a pattern hatching: a drawing of the system (not
// owned) or one loaded from a file (shared with every hatching that takes
// it, so it lives as long as one of them uses it).
struct AutHatchPatternSource {
  CAutFigRef fig;  // a drawing of the system, null once it has closed
  std::shared_ptr<CRoFig> owned;
  int nDtbNo = -1;
  DPoint base{0, 0};
  int bReplace = 0;
};

// Pattern parameters: always the object's own copy; an object made by name
// holds no data until it comes from a hatching or a Duplicate.
class CAutRoHatchPattern : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoHatchPattern)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoHatchPattern();
  explicit CAutRoHatchPattern(const _HatchPattern& rec);
  ~CAutRoHatchPattern() override;

  BSTR GetTypeName();
  IDispatch* GetBase();
  IDispatch* GetAttr();
  double GetAngle();
  void SetAngle(double v);
  IDispatch* GetZoom();
  LONG GetPatternNo();
  void SetPatternNo(LONG v);
  double GetPitchDist(LONG nIndex);
  void SetPitchDist(LONG nIndex, double v);
  double GetPitchAngle(LONG nIndex);
  void SetPitchAngle(LONG nIndex, double v);
  BOOL mSetPattern(IDispatch* dspFig, LONG nDtbNo, IDispatch* dspBase, LONG bReplace);
  BOOL mSetPatternFile(const char* strPatternFile, IDispatch* dspBase, LONG bReplace);
  IDispatch* mDuplicate();

  bool HasData() const { return m_bHasData; }
  // The record, null without data.
  _HatchPattern* pGetData() { return m_bHasData ? &m_rec : nullptr; }
  const AutHatchPatternSource& GetSource() const { return m_source; }
  // The source drawing: the loaded one, else the drawing of the system
  // while it is open.
  CRoFig* SourceFig() const { return m_source.owned ? m_source.owned.get() : m_source.fig.Get(); }

 private:
  _HatchPattern m_rec{};
  bool m_bHasData = false;
  AutHatchPatternSource m_source;
};

class CAutRoDtHatching : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtHatching)
  DECLARE_DISPATCH_MAP()
 public:
  // A new, empty hatching of its own.
  CAutRoDtHatching();
  // Attached to a hatching record; pOwner (may be null) is the wrapper that
  // holds the record and is kept alive meanwhile.
  explicit CAutRoDtHatching(CRoDtbRecord* pRecord, CCmdTarget* pOwner = nullptr);
  ~CAutRoDtHatching() override;

  BSTR GetTypeName();
  LONG GetType();
  void SetType(LONG v);
  LONG GetOption();
  void SetOption(LONG v);
  LONG GetLayer();
  void SetLayer(LONG v);
  LONG GetACFrameForceColor();
  void SetACFrameForceColor(LONG v);
  IDispatch* mGetHatchData();
  BOOL mSetHatchData(IDispatch* dspHatchData);
  LONG mGetLoopCount(LONG nLoop);
  IDispatch* mGetLoopElem(LONG nLoop, LONG nIndex);
  BOOL mAddLoop(IDispatch* dspElem, LONG nLoop, LONG nIndex);
  BOOL mRemoveLoop(LONG nLoop, LONG nIndex);
  IDispatch* GetLoopAttr(LONG nIndex);
  LONG GetLoopOption(LONG nIndex);
  void SetLoopOption(LONG nIndex, LONG v);

  // For the record-store object: writes the hatching as a new node of the
  // store (the active one for a negative number); the kernel's result, -1
  // without a store set.
  int Build(CRoDtbCtrl* pSet, int nDtbNo);
  // Writes an attached hatching's record back to its drawing; 0 when not
  // attached or the record has no drawing.
  int Update();

  CRoHatching* pGetData() { return &m_hatch; }
  // The header of the information in use, null when an attached record
  // could not be read as a hatching.
  _HatchInfoHead* Head();
  // Loop i's table entry, null outside the loops.
  _HatchLoopNum* Loop(LONG i);

 private:
  CRoDtbRecord* m_pRecord = nullptr;
  CCmdTarget* m_pOwner = nullptr;
  // The drawing of an attached record; once it has closed the record is not
  // touched.
  bool m_bInDrawing = false;
  CAutFigRef m_recordFig;
  CRoHatching m_hatch;
  std::shared_ptr<CRoFig> m_patternFig;  // keeps a loaded pattern drawing alive
  // A pattern drawing of the system, forgotten once it has closed.
  bool m_bPatternRef = false;
  CAutFigRef m_patternRef;
};
