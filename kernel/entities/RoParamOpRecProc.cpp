// Applying one parametric operation to its target records.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoNumString.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "entities/RoCArcProc.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamOpRec.h"
#include "figure/RoFig.h"
#include "figure/RoProcCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"

namespace RoParamOpRecProc_detail {

RoParamRadiusDimProc g_pRadiusDim = nullptr;

constexpr const char* kSchPointName = "CRoGroupSch::SCHPOINT";
constexpr int kSchPointTip = 128;

DPoint ArcTip(const DtArc& a, double deg) {
  return {a.center.x + a.radius * cosd(deg), a.center.y + a.radius * sind(deg)};
}

// The substitute point of a stretch target: a point record at the tip.
void WritePointRecord(CRoWorkDtb& work, int nDtb, const CRoDtbRecord& target, const DPoint& at, const void* pMoveTip,
                      DWORD dwMoveTipSize) {
  CRoDtbRecord pt;
  pt.SetDtPoint(&at);
  PntAttr attr{};
  pt.SetPointAttr(&attr);
  pt.SetLayNo(target.GetLayNo());
  SchPointRec sp{};
  sp.kind = kSchPointTip;
  sp.layer = target.GetLayNo();
  sp.x = at.x;
  sp.y = at.y;
  sp.elem[0].dtb = static_cast<uint32_t>(nDtb);
  sp.elem[0].address = static_cast<int32_t>(target.GetElemNo());
  pt.SetExAttr(kSchPointName, &sp, sizeof sp);
  if (pMoveTip != nullptr) pt.SetSubExAttr(PRM_REC_PROC_MOVETIP, pMoveTip, dwMoveTipSize);
  if (work.GetDtbTemp() != nullptr) work.Write(pt, nDtb, static_cast<int>(target.GetElemNo()), 0);
}

}  // namespace RoParamOpRecProc_detail

using namespace RoParamOpRecProc_detail;

void CRoParamOpRec::SetRadiusDimProc(RoParamRadiusDimProc pProc) { g_pRadiusDim = pProc; }
RoParamRadiusDimProc CRoParamOpRec::GetRadiusDimProc() { return g_pRadiusDim; }

// Stretch targets into the work set: each line, arc or ellipse as a point
// record at the tip it moves by, a polyline as a point record with its
// moved vertices, texts and nodes as they are; base gets the base line one
// of them carries. Whether one carried it.
bool CRoParamOpRec::StageStretchTargets(const CRoDtbCtrl* set, int no, CRoWorkDtb& work, CDtLine* base) const {
  bool haveBase = false;
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    const DWORD target = m_targets[i];
    CRoDtbRecord rec;
    if (!CRoParamOpRec::ReadLive(set, no, target, &rec)) continue;
    int dir = 0, seg = 0;
    const bool carriesBase = !haveBase && GetSubExAttrBaseLine(&rec, &dir, &seg);
    const int idx = FindTargetIndex(target);
    const CDWordArray* list = GetMoveList(idx);
    if (idx < 0 || list == nullptr || list->GetSize() == 0) {
      work.Write(no, static_cast<int>(target), 0);
      continue;
    }
    if (rec.IsLineType() || rec.IsArcType() || rec.IsEllipseType()) {
      DPoint s{}, e{};
      if (rec.GetTipPoint(&s, &e))
        WritePointRecord(work, no, rec, (*list)[0] == 0 ? s : e, nullptr, 0);
      else
        work.Write(no, static_cast<int>(target), 0);
      if (carriesBase && rec.IsLineType()) {
        rec.GetDtLine(base);
        if (dir == 0) base->Turn();
        haveBase = true;
      }
    } else if (rec.IsPolyLineType()) {
      ParamSubExData* data = CreateParamSubExData(*this, target);
      if (data != nullptr) WritePointRecord(work, no, rec, DPoint{0, 0}, data, data->size);
      DestroyParamSubExData(data);
      DtLine segLine;
      if (carriesBase && rec.GetDtPolyLine(seg, &segLine) != 0) {
        base->start = segLine.start;
        base->end = segLine.end;
        if (dir == 0) base->Turn();
        haveBase = true;
      }
    } else if (rec.IsCharType() || rec.IsNodeType()) {
      work.Write(no, static_cast<int>(target), 0);
    }
  }
  return haveBase;
}

// The arc of an arc change among the targets, the two elements whose tips
// follow it, and whether other targets (dimensions) follow the arc.
void CRoParamOpRec::FindArcTargets(const CRoDtbCtrl* set, int no, CRoDtbRecord* arcRec, bool* haveArc,
                                   CRoDtbRecord* elem, int* tips, int* nElems, bool* dimArmed) {
  for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
    CRoDtbRecord rec;
    if (!CRoParamOpRec::ReadLive(set, no, m_targets[i], &rec)) continue;
    DWORD tip = 0;
    if (rec.IsArcType()) {
      DtArc a;
      rec.GetDtArc(&a);
      SetArc(a);
      *arcRec = rec;
      *haveArc = true;
    } else if (*nElems < 2 && GetSubExAttrModifyTip(&rec, &tip)) {
      tips[*nElems] = rec.IsPointType() ? -1 : static_cast<int>(tip);
      elem[(*nElems)++] = rec;
    } else {
      *dimArmed = true;
    }
  }
}

// Computed parameters are worked out from their expressions, then every
// parameter goes into the block.
void CRoParamOpRec::ComputeParameters(CRoParamOpCtrl* pCtrl) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CRoParamPropItem* item = m_items[i];
    if (item == nullptr || item->m_nParamId == 0) continue;
    if (!item->IsInputItem() && !item->m_strValue.IsEmpty() && item->m_nType != PRMITEM_TEXT) {
      CString text = item->m_strValue;
      if (pCtrl != nullptr) pCtrl->ReplaceKeyword(text);
      CRoNumString expr(0, 3, -1);
      static_cast<CString&>(expr) = text;
      if (item->m_nType == PRMITEM_CHAR || item->m_nType == PRMITEM_INT) {
        int v = 0;
        if (expr.GetNum(&v, 1, nullptr) > 0) item->m_nValue = v;
      } else {
        double v = 0;
        if (expr.GetNum(&v, 1, nullptr) > 0) item->m_dValue = v;
      }
    }
    ExtractParameter(item);
  }
}

int CRoParamOpRec::DoParamProc(CRoFig* pFig, CRoDtb* pDtb, CRoParamOpCtrl* pCtrl) {
  if (pFig == nullptr || pDtb == nullptr) return 0;
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set == nullptr) return 0;
  const int no = pDtb->GetDtbNo();
  const int kind = GetKind();
  CRoProcCtrl proc;
  CRoCArcProc carc;
  CRoDtbRecord arcRec, elem[2];
  int tips[2] = {0, 0};
  int nElems = 0;
  bool haveArc = false, dimArmed = false;
  CRoWorkDtb work;
  bool haveBase = false;
  CDtLine base;
  std::vector<int> addresses;

  // Step 1: the targets.
  if (kind == PRMOP_PARM) {
    if (work.Open(pFig, 3, -2, 0x203) < 0) return 0;
    proc.SetData(work, 1);
    haveBase = StageStretchTargets(set, no, work, &base);
  } else if (kind == PRMOP_CARC) {
    for (INT_PTR i = 0; i < m_targets.GetSize() && !(haveArc && nElems == 2); ++i) {
      CRoDtbRecord rec;
      if (!CRoParamOpRec::ReadLive(set, no, m_targets[i], &rec)) continue;
      if (!haveArc && GetSubExAttrCArcTarget(&rec, nullptr)) {
        arcRec = rec;
        haveArc = true;
      } else if (nElems < 2 && GetSubExAttrCArcConnected(&rec, nullptr)) {
        elem[nElems++] = rec;
      }
    }
    dimArmed = m_targets.GetSize() > 2;
    if (!haveArc || nElems < 2 || !carc.UpdateCheckCornerElem(arcRec, elem[0], elem[1])) return 0;
  } else if (kind == PRMOP_ARC) {
    FindArcTargets(set, no, &arcRec, &haveArc, elem, tips, &nElems, &dimArmed);
    if (nElems != 2) nElems = 0;
  } else {
    for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) addresses.push_back(static_cast<int>(m_targets[i]));
    proc.SetData(pFig, pDtb, addresses.data(), static_cast<int>(addresses.size()), 1);
  }

  // Step 2: computed parameters, then every parameter into the block.
  ComputeParameters(pCtrl);

  // Step 3: the kind's action.
  DtArc oldArc{}, newArc{};
  switch (kind) {
    case PRMOP_PRLL: {
      const DPoint from{GetDouble(8), GetDouble(16)}, to{GetDouble(24), GetDouble(32)};
      proc.SetPrll(&from, &to);
      break;
    }
    case PRMOP_ROTE: {
      const DPoint c{GetDouble(8), GetDouble(16)};
      proc.SetRote(&c, GetDouble(24));
      break;
    }
    case PRMOP_ZOOM: {
      const DPoint b{GetDouble(8), GetDouble(16)}, sc{GetDouble(24), GetDouble(32)};
      proc.SetZoom(&b, &sc, static_cast<DWORD>(GetInt(40)));
      break;
    }
    case PRMOP_PARM: {
      DPoint move{GetDouble(8), GetDouble(16)};
      if (haveBase && !ZERO(base.GetLength()) && !ZERO(move.x) && move.x > 0) {
        const DPoint oldEnd = base.end;
        base.SetLength(move.x, 0);
        move = {base.end.x - oldEnd.x, base.end.y - oldEnd.y};
      }
      const DRect frame{GetDouble(24), GetDouble(32), GetDouble(40), GetDouble(48)};
      proc.SetParm(&move, &frame, static_cast<DWORD>(GetInt(56)));
      break;
    }
    case PRMOP_CARC: {
      arcRec.GetDtArc(&oldArc);
      const int r = carc.WriteCornerArc(0, arcRec, elem[0], elem[1], GetDouble(8), no, GetInt(16) & 1, 0);
      if (r == 0 && !dimArmed) return 0;
      CRoDtbRecord again;
      if (!CRoParamOpRec::ReadLive(set, no, arcRec.GetElemNo(), &again)) return r;
      again.GetDtArc(&newArc);
      break;
    }
    case PRMOP_ARC: {
      if (!haveArc) return 0;
      arcRec.GetDtArc(&oldArc);
      if ((GetInt(50) & 1) != 0) RebuildArc(arcRec, elem, tips, nElems, oldArc);
      newArc = GetArc();
      arcRec.SetDtArc(&newArc);
      if (set->UpdateRecord(arcRec, 1, 1) == 0 && !dimArmed) return 0;
      break;
    }
    default: break;
  }

  // Step 4: radius dimensions among the targets follow the arc.
  if ((kind == PRMOP_CARC || kind == PRMOP_ARC) && dimArmed) {
    if (g_pRadiusDim != nullptr) {
      for (INT_PTR i = 0; i < m_targets.GetSize(); ++i) {
        CRoDtbRecord rec;
        if (!CRoParamOpRec::ReadLive(set, no, m_targets[i], &rec) || !rec.IsNodeTypeDim()) continue;
        g_pRadiusDim(pFig, set, no, m_targets[i], oldArc, newArc);
      }
    }
    return 1;
  }

  // Step 5: carrying out.
  if (kind == PRMOP_DELETE) {
    const CRoParamPropItem* del = nullptr;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
      if (m_items[i] != nullptr && m_items[i]->m_nParamId == 121) del = m_items[i];
    if (del != nullptr && del->m_nValue == 1) proc.Delete();
  } else if (kind == PRMOP_PARM) {
    proc.Parm();
    work.Close();
  } else if (kind != PRMOP_CARC && kind != PRMOP_ARC && kind != PRMOP_NONE4 && kind != PRMOP_VALUE3) {
    proc.Move(pFig, pDtb);
  }
  return 1;
}

void CRoParamOpRec::RebuildArc(const CRoDtbRecord& arcRec, const CRoDtbRecord* elems, const int* tips, int nElems,
                               const DtArc& oldArc) {
  DPoint s{GetDouble(54), GetDouble(62)}, e{GetDouble(70), GetDouble(78)};
  bool fromElems = nElems == 2;
  for (int k = 0; k < nElems && fromElems; ++k) {
    DPoint a{}, b{};
    if (tips[k] == -1) {
      fromElems = elems[k].GetDtPoint(&a) != 0;
    } else {
      fromElems = elems[k].GetTipPoint(&a, &b) != 0;
      if (tips[k] == 1) a = b;
    }
    (k == 0 ? s : e) = a;
  }
  if (!fromElems) arcRec.GetTipPoint(&s, &e);
  SetDouble(54, s.x);
  SetDouble(62, s.y);
  SetDouble(70, e.x);
  SetDouble(78, e.y);
  DtArc arc = GetArc();
  DtArc sol[2];
  const int n = roCalArcRPP(arc.radius, &s, &e, sol);
  if (n < 1) return;
  DtArc chosen = sol[0];
  if (n >= 2) {
    int sense = (oldArc.flags & DTARC_CW) == 0 ? 1 : -1;
    if ((GetInt(50) & 2) != 0) sense = -sense;
    int side = 0;
    roCalPoslnCore(&s, &e, &sol[0].center, &side);
    if (side != sense) chosen = sol[1];
  }
  CDtArc made;
  static_cast<DtArc&>(made) = chosen;
  made.flags = arc.flags;
  made.SetTipPoint(&s, &e);
  SetArc(made);
}
