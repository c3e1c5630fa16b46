// The union's mask test reads the element mask, so it lives beside it.
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "database/RoElemMask.h"

// A union passes when the mask admits unions by name and its own pen,
// colour, line style and font (those it sets); its children are not looked at.
int CRoUnionProc::MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) {
  if (pPass != nullptr) *pPass = 0;
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr) return 0;
  if (!mask.FindNodeStr("BaseModule::Union::*", 0)) return 1;
  if (u->pen >= 0 && !mask.TestPen(u->pen, 0)) return 1;
  if (u->color >= 0 && !mask.TestColorNo(u->color, 0)) return 1;
  if (u->lineStyle >= 0 && !mask.TestLineStyle(u->lineStyle, 0)) return 1;
  if (u->font >= 0 && !mask.TestFont(1u << (u->font % 32), 0)) return 1;
  if (pPass != nullptr) *pPass = 1;
  return 1;
}
