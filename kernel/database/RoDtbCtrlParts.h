// The parts of a figure that its store set uses: the figure header with its
// pen tables, current element mask and segment maps, the view control, the
// layer table and the undo controller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "database/ElemMask.h"
#include "win/wintypes.h"

class CRoDtbRecord;
class CRoElemMask;
struct DtbRecord;
struct PntAttr;
struct ChrInfo;

// What the store set needs of its figure's other parts: the figure installs
// its own answers (CRoFig); those of the view control come from the view
// layer, which sits above the figure and makes them with the view control
// (kernel/view/RoFigView.cpp). A set without parts behaves as one without a
// figure.
class CRoDtbCtrlParts {
 public:
  virtual ~CRoDtbCtrlParts() = default;

  // Figure header: presence, pen table (colour index and width per pen),
  // system pen table (colour index per pen), current element mask, segment map.
  virtual int HasFigInt() const { return 0; }
  virtual int GetPenColorIndex(int /*nPen*/) const { return -1; }
  virtual double GetPenWidth(int /*nPen*/) const { return 0.0; }
  virtual int GetSysPenColorIndex(int /*nPen*/) const { return -1; }
  virtual int GetElemMask(ElemMask* /*pOut*/) const { return 0; }
  virtual void SetElemMask(const ElemMask& /*mask*/) {}
  // The header's whole display mask; null without a header.
  virtual CRoElemMask* GetDrawElemMask() const { return nullptr; }
  // The header's point attribute as the drawing hands it out; 0 without a header.
  virtual int GetPointAttr(PntAttr* /*pOut*/) const { return 0; }
  // The settings of the figure's character style of that number: 1 found,
  // 0 none has it, -1 without a style table.
  virtual int GetCharStyle(int /*nStyleNo*/, ChrInfo* /*pOut*/) const { return -1; }
  // The drawing's own error distance; 0 without a header.
  virtual int GetErrorDist(double* /*pOut*/) const { return 0; }
  // Layer table: 1 when a record on that layer is left out of measures taken
  // at that level: the layer exists, is not the current one and its
  // condition (0 hidden, 1 visible, 2 editable) is below the level.
  virtual int IsLayerBelowLevel(int /*nLayer*/, int /*nLevel*/) const { return 0; }
  // Segment map of a record's element; a negative layer maps without layer
  // scale. 0 claims no cell (it never hides a record).
  virtual WORD GetSegmap(const DtbRecord* /*pRec*/, int /*nLayer*/) const { return 0; }

  // View control.
  virtual int HasViewCtrl() const { return 0; }
  // Whether drawn records show anywhere (a view control with views): without,
  // the store set draws nothing.
  virtual int HasViews() const { return HasViewCtrl(); }
  virtual int DrawSetModal(unsigned int /*mode*/, int /*view*/, int /*layer*/, int /*colour*/, int /*style*/,
                           int /*width*/) {
    return 0;
  }
  virtual int DrawSetWidth(double /*width*/, int, int, int) { return 0; }
  virtual int Draw(int /*no*/, int /*address*/, int /*colour*/) { return 0; }
  virtual int Draw(CRoDtbRecord* /*pRec*/, int /*colour*/) { return 0; }
  virtual void DeleteDispCache(int /*no*/, int) {}
  virtual DWORD GetDrawFlags() const { return 0; }
  virtual void SetDrawFlags(DWORD /*flags*/) {}
  virtual DWORD GetDrawOption() const { return 0; }
  virtual void SetDrawOption(DWORD /*option*/) {}
  virtual int GetTypeDrawMode() const { return 0; }
  virtual int ToFigColor(int nIndex) const { return nIndex; }
  virtual int ToReverseColor(int nColour) const { return nColour; }

  // Undo controller.
  virtual int HasUndoCtrl() const { return 0; }
  // Enabled and its file open.
  virtual int IsUndoActive() const { return 0; }
  virtual int IsEntryRec(int /*no*/) const { return 0; }
  virtual void StartBlock(const char* /*label*/) {}
  virtual void EndBlock(const char* /*label*/) {}
  virtual void ResetUndo() {}
  virtual void TerminateUndo() {}

  // Editing operations: every record under the node takes the layer (65535:
  // its own stays), the pen and the colour (negative: its own stays) as its
  // own attributes. 0 when nothing was applied.
  virtual int ApplyNodeAttr(CRoDtbRecord* /*pNode*/, int /*layer*/, int /*pen*/, int /*colour*/) { return 0; }
};
