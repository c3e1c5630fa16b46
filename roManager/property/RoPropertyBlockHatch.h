// Property blocks of a hatching node: its type, bordered loops, coordinate
// system and the settings of each type; and the line attributes of one loop.
#pragma once

#include "entities/RoHatchInfo.h"
#include "property/RoPropertyBlockAttr.h"

class CRoPropertyAttrHatch : public CRoPropertyPenColorBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchAttr* attr);
  int GetValue(_HatchAttr* attr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
};

// The kind-dependent blocks share the attribute member and the drawing.
class CRoPropertyHatchingKind : public CRoPropertyBlock {
 public:
  void SetFig(CRoFig* fig) { m_attr.SetFig(fig); }
  CRoFig* GetFig() const { return m_attr.GetFig(); }

 protected:
  CRoPropertyAttrHatch m_attr;
};

class CRoPropertyHatchingFill : public CRoPropertyHatchingKind {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchInfo* info, const DPoint* base);
  int GetValue(_HatchInfo* info, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  static int OnPropertyEventUpdateValueStyleNum(CRoPropertyItem* item, long block);

 protected:
  int m_nBrushRow = -1;
  int m_nTransparencyRow = -1;
};

class CRoPropertyHatchingLine : public CRoPropertyHatchingKind {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchInfo* info, const DPoint* base);
  int GetValue(_HatchInfo* info, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
};

class CRoPropertyHatchingSxfAttr : public CRoPropertyHatchingKind {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchSxfAttr* attr);
  int GetValue(_HatchSxfAttr* attr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
};

class CRoPropertyHatchingLine2 : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchInfo* info, const DPoint* base);
  int GetValue(_HatchInfo* info, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_styles[0].GetFig(); }
  static int OnPropertyEventUpdateValueStyleNum(CRoPropertyItem* item, long block);

 protected:
  void ShowStyles(int count);

  int m_groupRows[4] = {-1, -1, -1, -1};
  CRoPropertyHatchingSxfAttr m_styles[4];
};

class CRoPropertyHatchingPattern : public CRoPropertyHatchingKind {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchInfo* info, const DPoint* base);
  int GetValue(_HatchInfo* info, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
};

class CRoPropertyHatching : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const CRoDtbRecord& record, const DPoint* base);
  int GetValue(CRoDtbRecord* record, const DPoint* base) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_fill.GetFig(); }
  // The hatching as the type row left it; the caller's record changes only
  // through GetValue.
  const CRoDtbRecord& GetRecord() const { return m_record; }
  static int OnPropertyEventUpdateValueType(CRoPropertyItem* item, long block);

 protected:
  int Show(const _HatchInfo& info);
  int ChangeType(int index);
  // Calls f with the block of the hatching kind; the kind's index in the
  // type row, -1 for a kind without a block.
  template <class Self, class F>
  static int WithTypeBlock(Self& self, int kind, F f);

  CRoPropertyHatchingFill m_fill;
  CRoPropertyHatchingLine m_line;
  CRoPropertyHatchingLine2 m_line2;
  CRoPropertyHatchingPattern m_pattern;
  _HatchParam m_saved{};
  CRoDtbRecord m_record;
  CString m_savedName;
  DPoint m_base{0, 0};
  int m_bFilled = 0;
};

class CRoPropertyHatchingLoop : public CRoPropertyPenColorBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const _HatchLoopNum* loop);
  int GetValue(_HatchLoopNum* loop) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
};
