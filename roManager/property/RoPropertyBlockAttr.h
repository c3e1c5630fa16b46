// Property blocks of drawing attributes: pen and colour, point attributes,
// line attributes, character attributes and character settings; and the
// group row that takes the settings of a character picked in the drawing.
#pragma once

#include "base/roLinAttr.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "property/RoPropertyBlock.h"
#include "property/RoPropertyItemOwnerDraw.h"

class CCadCommand;
class CRoFig;

class CRoPropertyPenColor : public CRoPropertyFigBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(int pen, int colour);
  int GetValue(BYTE* pen, WORD* colour) const;
  int GetValue(int* pen, int* colour) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig, int all);
  static void SetPenColor(int on) { m_bPenColor = on; }
  static int GetPenColor() { return m_bPenColor; }
  static int OnPropertyEventUpdateValuePen(CRoPropertyItem* item, long block);

 protected:
  // 1 when the drawing shows pen colours in place of colour numbers.
  int PenColours() const;
  void FillColourRow(int all);

  static int m_bPenColor;
};

// A block whose pen and colour rows are a pen-and-colour member; the member
// keeps the drawing.
class CRoPropertyPenColorBlock : public CRoPropertyBlock {
 public:
  CRoFig* GetFig() const { return m_penColor.GetFig(); }

 protected:
  CRoPropertyPenColor m_penColor;
};

class CRoPropertyAttrPoint : public CRoPropertyPenColorBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const PntAttr* attr);
  int GetValue(PntAttr* attr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);

 protected:
  int m_nReserved = 0;
};

class CRoPropertyAttrLine : public CRoPropertyPenColorBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const LinAttr* attr, int fill);
  int GetValue(LinAttr* attr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);
};

typedef void (*RoStyleRefFixedFunc)(const CRoDtbRecord& record, long data);

// The group row that launches the pick of a character in the drawing.
class CRoPropertyItemGroupStyleRef : public CRoPropertyItemGroup {
  DECLARE_DYNCREATE(CRoPropertyItemGroupStyleRef)

 public:
  CRoPropertyItemGroupStyleRef() = default;
  CRoPropertyItemGroupStyleRef(UINT status, const char* title, const char* comment, unsigned long conditions);
  CRoPropertyItemGroupStyleRef(const CRoPropertyItemGroupStyleRef&) = delete;
  CRoPropertyItemGroupStyleRef& operator=(const CRoPropertyItemGroupStyleRef&) = delete;
  ~CRoPropertyItemGroupStyleRef() override;

  int LaunchServer(CCadCommand* command, int index) override;
  int OnServerFixed() override;
  void SetFixedFunc(RoStyleRefFixedFunc fn, long data) {
    m_pfnFixed = fn;
    m_lFixedData = data;
  }
  CRoDtbRecord& GetRecord() { return m_record; }

 protected:
  CRoDtbRecord m_record;
  RoStyleRefFixedFunc m_pfnFixed = nullptr;
  long m_lFixedData = 0;
  long m_lToken = 0;
};

class CRoPropertyAttrChar : public CRoPropertyFigBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig);
  int SetValue(const ChrAttr* attr, int styleNo, int asUser);
  int GetValue(ChrAttr* attr) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig);

 protected:
  CRoPropertyPenColor m_penColor;
};

class CRoPropertyCharInfo : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags, CRoFig* fig, int withAttributes);
  int SetValue(const ChrInfo* info, int styleNo, int asUser);
  int GetValue(ChrInfo* info) const;
  using CRoPropertyBlock::GetValue;
  using CRoPropertyBlock::SetValue;
  void SetFig(CRoFig* fig) { m_attr.SetFig(fig); }
  CRoFig* GetFig() const { return m_attr.GetFig(); }
  CRoPropertyAttrChar& GetAttrBlock() { return m_attr; }

  static void OnStyleRefFixedFuncInfo(const CRoDtbRecord& record, long block);
  static void OnStyleRefFixedFuncAttr(const CRoDtbRecord& record, long block);
  static int OnPropertyEventClickButtonStyleInfoRef(CRoPropertyItem* row, long block);
  int OnStyleRefFixedFunc(int part, const CRoDtbRecord& record);

 protected:
  // Character sizes are shown on paper with the display setting on.
  double Factor() const;

  CRoPropertyAttrChar m_attr;
  int m_nStyleNo = 0;
};
