// The union marks its own line style and font in use; it reads the style
// tables, so it lives beside them.
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"

int CRoUnionProc::SetUseStyle(CRoDtbRecord* pRec, CRoFontStyleCtrl* pCtrl) {
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr) return 0;
  if (u->font >= 0 && pCtrl != nullptr) {
    if (CRoFontStyle* s = pCtrl->GetStyle(u->font)) s->SetUsed(1);
  }
  return 1;
}

int CRoUnionProc::SetUseStyle(CRoDtbRecord* pRec, CRoLineStyleCtrl* pCtrl) {
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr) return 0;
  if (u->lineStyle >= 0 && pCtrl != nullptr) {
    if (CRoLineStyle* s = pCtrl->GetStyle(u->lineStyle)) s->SetUsed(1);
  }
  return 1;
}
