// The property set of one drawing record: one block of every element and
// node kind; showing a record shows only the blocks that fit it, and writing
// back adds the caller's base point back to every coordinate.
#pragma once

#include <memory>
#include <vector>

#include "database/roDtbRecord.h"
#include "property/RoPropertyBlockAttr.h"
#include "property/RoPropertyBlockGeom.h"
#include "property/RoPropertyBlockHatch.h"
#include "property/RoPropertyBlockNode.h"
#include "property/RoPropertyEntity.h"

class CRoPropertyDtbRecord : public CRoPropertyBlock {
 public:
  CRoPropertyDtbRecord() = default;
  ~CRoPropertyDtbRecord() override = default;

  virtual int OnPreUpdate(CRoDtbRecord* record);
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig, int withLength);
  int SetValue(const CRoDtbRecord& record, const DPoint* base);
  int GetValue(CRoDtbRecord* record, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_char.GetFig(); }
  // A record (of an entity procedure with a block) shows that block only.
  // One block for every registered entity procedure that declares rows; the
  // number kept.
  int AddEntityBlock(CRoFig* fig);
  // Deletes the blocks; their rows stay in the collection.
  void RemoveEntityBlock();
  CRoPropertyEntityRecord* GetEntityBlock(const CRoEntityProc* procedure) const;
  CRoPropertyEntityRecord* GetEntityBlock(const CRoDtbRecord& record) const;

  static int OnPropertyEventUpdateValueCharStyle(CRoPropertyItem* item, long block);
  static int OnPropertyEventUpdateValueConditionArea(CRoPropertyItem* item, long block);

  // The blocks, for commands that edit one part of a record.
  CRoPropertyHatching& GetHatchingBlock() { return m_hatching; }
  CRoPropertyPicture& GetPictureBlock() { return m_picture; }
  CRoPropertyCurve& GetCurveBlock() { return m_curve; }

 protected:
  int ShowLineAttr(const CRoDtbRecord& record, int fill);
  int WriteLineAttr(CRoDtbRecord* record) const;
  // The text as the panel shows it and as the record stores it.
  CString TextToPanel(const CRoDtbRecord& record, const char* text) const;
  CString TextToRecord(const CRoDtbRecord& record, const char* text) const;

  int m_nNotSelected = -1;
  int m_nOtherType = -1;
  alignas(8) ChrInfo m_chrInfo{};
  CString m_shownText;
  CRoPropertyDtPoint m_point;
  CRoPropertyDtLine m_line;
  CRoPropertyDtArc m_arc;
  CRoPropertyDtEllipse m_ellipse;
  CRoPropertyDtPolyLine m_polyline;
  CRoPropertyDtChar m_char;
  CRoPropertyDtNode m_node;
  CRoPropertyDtAttr m_attr;
  CRoPropertyArrange m_arrange;
  CRoPropertyHatching m_hatching;
  CRoPropertyPicture m_picture;
  CRoPropertyCurve m_curve;
  CRoPropertyUnion m_union;
  CRoPropertyAttrPoint m_attrPoint;
  CRoPropertyAttrLine m_attrLine;
  CRoPropertyCharInfo m_charInfo;
  std::vector<std::unique_ptr<CRoPropertyEntityRecord>> m_entities;
};
