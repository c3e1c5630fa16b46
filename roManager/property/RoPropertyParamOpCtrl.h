// CRoPropertyParamOpCtrl: the input parameters of a parametric part as rows of
// a property set; each edit of a row goes straight back into its parameter
// and the part's keyword table.
#pragma once

#include "property/RoPropertyBlock.h"

class CRoParamOpCtrl;
class CRoParamPropItem;

class CRoPropertyParamOpCtrl : public CRoPropertyBlock {
 public:
  CRoParamOpCtrl* GetParamOpCtrl() const { return m_pCtrl; }

  // Appends a row for every input parameter that has none yet; the number of
  // rows appended, -1 without a collection or a controller.
  int Add(CRoProperties* properties, CRoParamOpCtrl* controller);

  // Row callbacks; data is the block.
  static int OnPropertyEventMyUpdateValue(CRoPropertyItem* item, long block);
  static int OnPropertyEventMyClickButton(CRoPropertyItem* item, long block);

 private:
  // The row a parameter's kind code asks for; null for other kinds.
  static CRoPropertyItemEx* NewRow(const CRoParamPropItem& param);
  // The input parameter shown in that row; null for none.
  CRoParamPropItem* FindParam(const CRoPropertyItem* row) const;

  CRoParamOpCtrl* m_pCtrl = nullptr;
};
