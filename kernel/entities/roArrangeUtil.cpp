#include "entities/roArrangeUtil.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roCalRecord.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "figure/RoLayerCtrl.h"
#include "search/roCharFrame.h"
#include "view/RoViewCtrl.h"
#include "win/winsys.h"

namespace roArrangeUtil {

DPoint ArrRotate(DPoint p, double degrees) {
  if (degrees == 0.0) return p;
  const double a = degrees * 3.141592653589793 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return DPoint{p.x * c - p.y * s, p.x * s + p.y * c};
}

DPoint ArrLayerScale(CRoFig* pFig, int nLayer) {
  if (pFig == nullptr || nLayer < 0 || nLayer >= 0xFFFF || pFig->GetLayerCtrl() == nullptr) return DPoint{1.0, 1.0};
  DPoint s = pFig->GetLayerCtrl()->GetScale(nLayer);
  if (s.x == 0.0) s.x = 1.0;
  if (s.y == 0.0) s.y = 1.0;
  return s;
}

int ArrDtbNo(CRoFig* pFig) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return -1;
  const int no = set->GetArrangeDtb();
  return no >= 0 ? no : set->FindName(DTBCTRL_ARRANGE_NAME);
}

int ArrIsSymbolNode(const CRoDtbRecord& rec) {
  if (!rec.IsNodeType()) return 0;
  const char* name = rec.GetDtNode();
  return name != nullptr && std::strncmp(name, "BaseModule::Symbol::", 20) == 0 ? 1 : 0;
}

const _ArrangeExAttr2* ArrStyleOf(CRoDtbRecord* pRec) {
  const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  if (e == nullptr) return nullptr;
  return CRoArrangeProc::GetArrangeExAttr2(e, pRec->GetDtbRecordPtr()->exAttr.length);
}

bool ArrStoreFrame(const CRoAreaElemArray& area, std::vector<uint8_t>* pOut) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    const_cast<CRoAreaElemArray&>(area).Serialize(ar);
    ar.Close();
  }
  const auto n = static_cast<size_t>(file.GetLength());
  pOut->resize(n);
  file.SeekToBegin();
  return n == 0 || file.Read(pOut->data(), static_cast<UINT>(n)) == n;
}

bool ArrLoadFrame(const uint8_t* pData, uint32_t dwSize, CRoAreaElemArray* pArea) {
  if (pData == nullptr || dwSize == 0) return false;
  std::vector<uint8_t> copy(pData, pData + dwSize);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CRoAreaElemArray loaded;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    loaded.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  *pArea = loaded;
  return true;
}

ArrOpenNodes::ArrOpenNodes(CRoDtb* pDtb) : m_pDtb(pDtb) {
  if (m_pDtb == nullptr) return;
  const int n = m_pDtb->GetNodeBeginLevel();
  for (int i = 1; i <= n; ++i) {
    NodeInfo info;
    if (m_pDtb->GetNodeInfo(i, &info) > 0) m_nodes.push_back(info.address);
  }
  if (!m_nodes.empty()) m_pDtb->EndNode(-2);
}

ArrOpenNodes::~ArrOpenNodes() {
  if (m_pDtb == nullptr) return;
  for (uint32_t a : m_nodes) m_pDtb->BeginNode(a);
}

// The frame brought into the coordinates of the store where the part lies.
void ArrFrameToStore(CRoAreaElemArray* frame, const ArrangeParam& t, CRoDtbRecord* P, const _ArrangeExAttr& e) {
  CRoFig* fig = P->GetFig();
  if (t.Cond & SMBCOND_ACTIVELAYER) {
    const DPoint s1 = ArrLayerScale(fig, t.LayNo), s2 = ArrLayerScale(fig, P->GetLayNo());
    if (s1.x != s2.x || s1.y != s2.y) {
      const DPoint v{(e.Pos.x - e.Base.x) * (s1.x - s2.x), (e.Pos.y - e.Base.y) * (s1.y - s2.y)};
      frame->Prll(&v);
    }
  }
  const DPoint origin{0.0, 0.0};
  if (!(t.Zoom.x == 0 && t.Zoom.y == 0) && !(t.Zoom.x == 1 && t.Zoom.y == 1)) frame->Zoom(&origin, &t.Zoom);
  if (t.Angle != 0) frame->Rote(&origin, t.Angle);
  DPoint d = ArrSub(t.Pos, t.Base);
  if (d.x != 0 || d.y != 0) {
    if ((t.Cond | e.Cond) & SMBCOND_ACTIVELAYER) d = ArrMul(d, ArrLayerScale(fig, t.LayNo != 0xFFFF ? t.LayNo : P->GetLayNo()));
    frame->Prll(&d);
  }
}

void ArrMapRecord(CRoDtbRecord& rec, const ArrangeParam& t) {
  DtbRecord* r = rec.GetDtbRecordPtr();
  const DPoint origin{0.0, 0.0};
  if (t.Zoom.x != 1.0 || t.Zoom.y != 1.0) roZoomDtbRecord(&origin, &t.Zoom, (t.Cond & SMBCOND_CHARZOOM) ? 1 : 0, r);
  if (t.Angle != 0.0) roRoteDtbRecord(&origin, t.Angle, r);
  const DPoint d = ArrSub(t.Pos, t.Base);
  if (d.x != 0.0 || d.y != 0.0) roPrllDtbRecord(&d, r);
  if (t.LayNo != 0xFFFF && !(r->etype & DTB_ETYPE_ATTR) && ((t.Cond & SMBCOND_ACTIVELAYER) || r->layer == 0xFFFF))
    r->layer = t.LayNo;
}

int ArrCharFrame(const CRoDtbRecord& rec, DPoint corners[4], CRoFig* pKeywords) {
  DPoint pos{};
  ChrInfo info{};
  int style = 0;
  rec.GetDtChar(&pos, &info, &style);
  CString text;
  rec.GetDtCharString(&text);
  if (pKeywords != nullptr) {
    CString shown;
    CRoViewCtrl::ReplaceKeyword(text, &shown, pKeywords, 1, 0.0);
    text = shown;
  }
  const DPoint unit{1.0, 1.0};
  if (roGetRectChar(&unit, &info, &pos, text, corners)) return 1;
  for (int i = 0; i < 4; ++i) corners[i] = pos;
  return 0;
}

void ArrWidenRect(DRect* r, const DRect& e) {
  if (e.minX > e.maxX) return;
  if (r->minX > r->maxX) {
    *r = e;
    return;
  }
  r->minX = std::min(r->minX, e.minX);
  r->minY = std::min(r->minY, e.minY);
  r->maxX = std::max(r->maxX, e.maxX);
  r->maxY = std::max(r->maxY, e.maxY);
}

bool ArrRecordExtent(const CRoDtbRecord& rec, DRect* out) {
  DRect e{1, 1, -1, -1};
  const DtbRecord* r = rec.GetDtbRecordPtr();
  switch (r->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p{};
      rec.GetDtPoint(&p);
      e = DRect{p.x, p.y, p.x, p.y};
      break;
    }
    case DTB_ETYPE_LINE: {
      DtLine l{};
      rec.GetDtLine(&l);
      CDtLine(l).GetMaxRect(&e);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      rec.GetDtArc(&a);
      CDtArc(a).GetMaxRect(&e);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse el{};
      rec.GetDtEllipse(&el);
      CDtEllipse(el).GetMaxRect(&e);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine pl;
      if (!rec.GetDtPolyLine(&pl) || pl.GetCount() < 1) return false;
      pl.GetMaxRect(&e);
      break;
    }
    case DTB_ETYPE_CHAR: {
      DPoint c[4] = {};
      ArrCharFrame(rec, c);
      e = DRect{c[0].x, c[0].y, c[0].x, c[0].y};
      for (const DPoint& p : c) ArrWidenRect(&e, DRect{p.x, p.y, p.x, p.y});
      break;
    }
    default:
      return false;
  }
  if (e.minX > e.maxX) return false;
  *out = e;
  return true;
}

void ArrTrace(const char* fmt, ...) {
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  OutputDebugStringA(line);
}

}  // namespace roArrangeUtil
