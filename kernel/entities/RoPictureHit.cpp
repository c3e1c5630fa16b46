// Hit tests of picture records against the search shapes, and the raster
// snap that finds stroke points and corners of bitmap pictures.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "entities/roEntityDist.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "gdi/wingdi.h"
#include "search/RoSch.h"
#include "view/RoDIB.h"
#include "view/RoRasVec.h"

POINT CRoPictureProc::m_pntSortRef = {0, 0};

namespace RoPictureHit_detail {

using roEntityDist::Answer;
using roEntityDist::LayerScale;

int HitActiveLayer(CRoFig* fig) {
  const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : -1;
}

// The search's layer has another scale than the picture's: not hit.
bool HitScaleDiffers(CRoSch* sch, CRoFig* fig, int layer) {
  if (sch->GetLayNo() < 0 || sch->GetLayNo() == layer) return false;
  const DPoint a = LayerScale(sch->GetFig(), sch->GetLayNo()), b = LayerScale(fig, layer);
  return !ZERO(a.x - b.x) || !ZERO(a.y - b.y);
}

double SearchDistance(CRoSch* sch) {
  const DPoint d = sch->GetDist();
  return std::max(d.x, d.y);
}

int HitFlags(CRoSch* sch) { return (sch->GetSchCond() & 0x1) ? 0 : 0x1000; }

// The relation flags: 0 when the search asks for it.
int RelationFlags(DWORD mode, int relation) {
  switch (relation) {
    case 0: return (mode & 0x200000) ? 0 : 0x200;   // outside
    case 1: return (mode & 0x100000) ? 0 : 0x100;   // inside
    default: return (mode & 0x400000) ? 0 : 0x400;  // crossing
  }
}

// The prologue of the area tests: the placement copy and the layer that
// decides the scale; false (flags 32 given) when the scales differ.
bool AreaPrologue(CRoSch* sch, CRoDtbRecord* rec, CRoPicture& p, CRoArrangeParam& t, bool activeFromTable) {
  ArrangeParam a;
  sch->GetArrangeParam(&a);
  t = a;
  CRoFig* fig = rec->GetFig();
  int layer = static_cast<int>(p.GetInfo()->LayNo);
  if (t.LayNo != 0xFFFF) {
    layer = t.LayNo;
  } else if (t.Level > 0) {
    const DPoint s = LayerScale(fig, layer);
    t.Pos = DPoint{t.Pos.x / s.x, t.Pos.y / s.y};
  } else if (layer == 0xFFFF) {
    layer = activeFromTable ? HitActiveLayer(fig) : HitActiveLayer(fig);
  }
  if (HitScaleDiffers(sch, fig, layer)) return false;
  p.Arrange(&t);
  return true;
}

// The start of the area tests: the far answer for the search's inside or
// outside mode, the picture bound to the record and the prologue (flags 32
// when the scales differ); false when the test ends there.
bool StartAreaTest(const void* shape, CRoSch* sch, CRoDtbRecord* rec, CRoPicture& p, CRoArrangeParam& t,
                   bool activeFromTable, double* pDist, int* pHit) {
  const DWORD mode = sch != nullptr ? sch->GetMode() : 0;
  Answer(pDist, pHit, SCH_FAR, (mode & 0x100000) ? 0x200 : 0x100);
  if (shape == nullptr || rec == nullptr || sch == nullptr || !p.Attach(rec)) return false;
  if (!AreaPrologue(sch, rec, p, t, activeFromTable)) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return false;
  }
  return true;
}

// The four corners as a closed polygon.
CDtPolyLine Outline(const DPoint c[4]) {
  CDtPolyLine pl;
  pl.SetDt(c, 4, 1);
  return pl;
}

// The window of a one-bit DIB section copied straight from its bits (top
// and rows counted from the top); false for any other bitmap, which goes the
// general way through a copy of the whole image.
bool CopyMonoWindow(HBITMAP bitmap, int left, int top, int width, int height, CRoDIB* out) {
  DIBSECTION ds{};
  if (GetObjectA(bitmap, sizeof ds, &ds) != int(sizeof ds) || ds.dsBm.bmBits == nullptr || ds.dsBmih.biBitCount != 1 ||
      ds.dsBmih.biPlanes != 1)
    return false;
  const int H = std::abs(ds.dsBmih.biHeight);
  const bool bottomUp = ds.dsBmih.biHeight > 0;
  if (out->CreateNewDIB(1, width, height, 0) != 0 || out->GetPixelBits() == nullptr) return false;
  const auto* src = static_cast<const BYTE*>(ds.dsBm.bmBits);
  const size_t srcStride = size_t(ds.dsBm.bmWidthBytes);
  BYTE* dst = out->GetPixelBits();
  const size_t dstStride = out->GetLineBytes();
  const bool outBottomUp = out->GetHeight() > 0;
  for (int y = 0; y < height; ++y) {
    const int sy = top + y;
    const BYTE* s = src + srcStride * size_t(bottomUp ? H - 1 - sy : sy);
    BYTE* d = dst + dstStride * size_t(outBottomUp ? height - 1 - y : y);
    std::memset(d, 0xFF, dstStride);
    if (left % 8 == 0) {
      std::memcpy(d, s + left / 8, size_t((width + 7) / 8));
    } else {
      for (int x = 0; x < width; ++x) {
        const int sx = left + x;
        if (!((s[sx >> 3] >> (7 - (sx & 7))) & 1)) d[x >> 3] &= BYTE(~(0x80 >> (x & 7)));
      }
    }
  }
  return true;
}

}  // namespace RoPictureHit_detail

using namespace RoPictureHit_detail;

int CRoPictureProc::_SortPointsByDistance(const void* a, const void* b) {
  const auto* p = static_cast<const POINT*>(a);
  const auto* q = static_cast<const POINT*>(b);
  const int64_t dp = int64_t(p->x - m_pntSortRef.x) * (p->x - m_pntSortRef.x) +
                     int64_t(p->y - m_pntSortRef.y) * (p->y - m_pntSortRef.y);
  const int64_t dq = int64_t(q->x - m_pntSortRef.x) * (q->x - m_pntSortRef.x) +
                     int64_t(q->y - m_pntSortRef.y) * (q->y - m_pntSortRef.y);
  return dp < dq ? -1 : dp > dq ? 1 : 0;
}

int CRoPictureProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                   int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  if (pShape == nullptr || pRec == nullptr || pSch == nullptr) return 1;
  CRoPicture p;
  if (!p.Attach(pRec)) return 1;
  _PictureInfo* info = p.GetInfo();
  const int ownLayer = static_cast<int>(info->LayNo);
  ArrangeParam a;
  pSch->GetArrangeParam(&a);
  CRoArrangeParam t;
  t = a;
  CRoFig* fig = pRec->GetFig();
  int layer = ownLayer;
  if ((t.Cond & SMBCOND_ACTIVELAYER) || layer == 0xFFFF) {
    layer = t.LayNo;
  } else if (t.LayNo == 0xFFFF && t.Level > 0) {
    const DPoint s = LayerScale(fig, layer);
    t.Pos = DPoint{t.Pos.x / s.x, t.Pos.y / s.y};
  }
  // The layer field is the test's layer while it runs.
  struct LayerBack {
    _PictureInfo* info;
    uint32_t was;
    ~LayerBack() { info->LayNo = was; }
  } back{info, info->LayNo};
  info->LayNo = static_cast<uint32_t>(layer);
  if (HitScaleDiffers(pSch, fig, layer)) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return 1;
  }
  p.Arrange(&t);
  const bool on = p.PtInArea(pShape, 1) == 1;
  const double reported = SearchDistance(pSch);
  if (on) Answer(pDist, pHit, reported, HitFlags(pSch));
  RasterSnap(*pShape, pRec, p, layer, ownLayer, pSch, reported);
  (void)on;
  return 1;
}

void CRoPictureProc::RasterSnap(const DPoint& point, CRoDtbRecord* pRec, CRoPicture& pict, int nLayer, int nOwnLayer,
                                CRoSch* pSch, double dReported) {
  CRoFig* fig = pRec->GetFig();
  _PictureExtraHeader* entry = pict.GetPictureHeader(0);  // given back when pict lets go
  if (entry == nullptr) return;
  HGDIOBJ image = PictureHandle(entry->Handle);
  _PictureInfo* info = pict.GetInfo();
  BITMAP bm{};
  const bool bitmap = image != nullptr && GetObjectType(image) == OBJ_BITMAP && GetObjectA(image, sizeof bm, &bm);
  if (bitmap) {
    info->NativeWidth = bm.bmWidth;
    info->NativeHeight = std::abs(bm.bmHeight);
  }
  // Without a loaded bitmap the stored native size places the corners; no
  // strokes are traced.
  const int W = info->NativeWidth, H = info->NativeHeight;
  if (!pict.PtInArea(&point, 1) || W <= 0 || H <= 0 || !(pSch->GetMode() & 0x1000)) return;
  const int white = CRoDIB::GetWhiteLevel() <= 0 || CRoDIB::GetWhiteLevel() >= 255 ? 160 : CRoDIB::GetWhiteLevel();
  const int thin = CRoDIB::GetPropNaviThinType();
  const int N = std::clamp(CRoDIB::GetPropNaviPixels(), 16, 1024);
  const DPoint s = LayerScale(fig, nLayer);
  const DPoint ref = info->Pos;
  const double X = ref.x * s.x, Y = ref.y * s.y, w = info->Width, h = info->Height;
  const double hA = info->HAnchor, vA = info->VAnchor;
  const double a = info->Angle * 3.141592653589793 / 180, c = std::cos(a), sn = std::sin(a);
  if (!(w > 0) || !(h > 0)) return;
  const double dx = point.x - X, dy = point.y - Y;
  const double u0 = dx * c + dy * sn + hA * w / 2, v0 = dy * c - dx * sn + vA * h / 2;
  const int px = static_cast<int>(std::trunc(u0 * W / w)), py = static_cast<int>(std::trunc(v0 * H / h));
  int left = px - N / 2, top = H - N / 2 - py - 1, width = N, height = N;
  bool cutL = false, cutT = false, cutR = false, cutB = false;
  if (left < 0) width += left, left = 0, cutL = true;
  if (top < 0) height += top, top = 0, cutT = true;
  if (left + width > W) width = W - left, cutR = true;
  if (top + height > H) height = H - top, cutB = true;
  std::vector<POINT> pts;
  if (bitmap && width >= 1 && height >= 1) {
    CRoDIB::m_pShowProgress = nullptr;
    CRoDIB::m_lParamProgress = 0;
    CRoDIB::m_nProgressBase = 0;
    CRoDIB::m_nProgressPart = 0;
    CRoDIB window;
    if (CopyMonoWindow(static_cast<HBITMAP>(image), left, top, width, height, &window) ||
        window.CreateFromBitmap(static_cast<HBITMAP>(image), left, top, width, height) == 0) {
      if (window.GetBitCount() != 1) window.ToMonoChrome(white);
      if (thin != 1) window.DoThinning(0);
      HBITMAP mono = window.GetCopyBitmap();
      CRoRasVec tracer;
      if (mono != nullptr && tracer.Attach(mono, 0) == 0) {
        tracer.MakePolyPoints(thin == 1 ? 1 : 0);
        BITMAP mb{};
        GetObjectA(mono, sizeof mb, &mb);
        const bool bottomUp = mb.bmHeight > 0;
        for (POINT q : tracer.rGetPolyPoints()) {
          q.x &= 0x7FFFFFFF;
          if (bottomUp) q.y = height - 1 - q.y;
          if ((q.x == 0 && !cutL) || (q.x == width - 1 && !cutR) || (q.y == 0 && !cutT) || (q.y == height - 1 && !cutB))
            continue;
          pts.push_back(q);
        }
      }
      if (mono != nullptr) DeleteObject(mono);
    }
    m_pntSortRef = POINT{px - left, H - top - py};
    std::stable_sort(pts.begin(), pts.end(),
                     [](const POINT& p1, const POINT& p2) { return _SortPointsByDistance(&p1, &p2) < 0; });
  }
  struct Candidate {
    double u, v;
  };
  std::vector<Candidate> cands;
  const size_t n = std::min<size_t>(pts.size(), 50);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y) continue;
    const int column = pts[i].x + left, r = H - 1 - (top + pts[i].y);
    if (thin == 0)
      cands.push_back({(column + 0.5) * w / W, (r + 0.5) * h / H});
    else
      cands.push_back({(column - 1.0) * w / W, r * h / H});
  }
  const int reach = CRoDIB::GetPropNaviPixels();
  const int cornerCol[4] = {0, W, W, 0}, cornerRow[4] = {0, 0, H, H};
  for (int k = 0; k < 4; ++k) {
    if (std::abs(cornerCol[k] - px) > reach || std::abs(cornerRow[k] - py) > reach) continue;
    cands.push_back({cornerCol[k] ? w : 0.0, cornerRow[k] ? h : 0.0});
  }
  CRoDtb* dtb = pRec->GetDtb();
  for (const Candidate& cd : cands) {
    const double u = cd.u - hA * w / 2, v = cd.v - vA * h / 2;
    const DPoint P{u * c - v * sn + X, u * sn + v * c + Y};
    const double dist = std::hypot(point.x - P.x, point.y - P.y);
    if (dist > dReported) continue;
    SchPoint sp{};
    sp.nKind = SCHPOINT_OTHER;
    sp.nLayNo = nOwnLayer;
    sp.pt = DPoint{P.x / s.x, P.y / s.y};
    sp.dDist = dist;
    sp.elem1 = SchElem{dtb, pRec->GetElemNo(), 0};
    SchPointEntryCheckFunc check = pSch->GetSchPointEntryCheckFunc();
    if (check == nullptr || check(pSch, &sp) != 0) pSch->AddSchPoint(&sp);
  }
}

int CRoPictureProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                  int* pHit) {
  const DWORD mode = pSch != nullptr ? pSch->GetMode() : 0;
  CRoPicture p;
  CRoArrangeParam t;
  if (!StartAreaTest(pShape, pSch, pRec, p, t, false, pDist, pHit)) return 1;
  DRect ext{};
  if (!p.GetArea(&ext, 1)) return 1;
  const DRect& s = *pShape;
  auto in = [&](double x, double y) { return x >= s.minX && x <= s.maxX && y >= s.minY && y <= s.maxY; };
  const DPoint c[4] = {{ext.minX, ext.minY}, {ext.maxX, ext.minY}, {ext.maxX, ext.maxY}, {ext.minX, ext.maxY}};
  int inside = 0;
  for (const DPoint& q : c) inside += in(q.x, q.y) ? 1 : 0;
  bool crossing = false;
  if (inside == 0) {
    for (int i = 0; i < 4 && !crossing; ++i) {
      const DtLine side{c[i], c[(i + 1) % 4]};
      DPoint cut[4];
      crossing = roCalCrossRectLine(&s, &side, cut) > 0;
    }
  }
  const int relation = inside == 4 ? 1 : (inside > 0 || crossing) ? 2 : 0;
  const int flags = RelationFlags(mode, relation);
  Answer(pDist, pHit, flags == 0 ? SearchDistance(pSch) : SCH_FAR, flags == 0 ? HitFlags(pSch) : flags);
  return 1;
}

int CRoPictureProc::DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                  int* pHit) {
  CRoPicture p;
  CRoArrangeParam t;
  if (!StartAreaTest(pShape, pSch, pRec, p, t, false, pDist, pHit)) return 1;
  CRoFig* fig = pRec->GetFig();
  DPoint c[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), c, fig != nullptr ? fig->GetLayerCtrl() : nullptr, 0);
  const CDtPolyLine outline = Outline(c);
  CDPointArray cuts;
  if (outline.GetCrossPoint(pShape, &cuts) <= 0 || cuts.GetSize() == 0) return 1;
  double best = SCH_FAR;
  for (INT_PTR i = 0; i < cuts.GetSize(); ++i)
    best = std::min(best, std::hypot(cuts[i].x - pShape->start.x, cuts[i].y - pShape->start.y));
  Answer(pDist, pHit, best, 0);
  return 1;
}

int CRoPictureProc::DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                 int* pHit) {
  const DWORD mode = pSch != nullptr ? pSch->GetMode() : 0;
  CRoPicture p;
  CRoArrangeParam t;
  if (!StartAreaTest(pShape, pSch, pRec, p, t, false, pDist, pHit)) return 1;
  DtArc circle = *pShape;
  circle.start = 0;
  circle.end = 360;
  CRoFig* fig = pRec->GetFig();
  DPoint c[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), c, fig != nullptr ? fig->GetLayerCtrl() : nullptr, 1);
  const DtPolyLine outline{4, c, DTPOLY_CLOSED};
  const int r = roCalCirCheckPolyLine(&circle, &outline);
  bool hit = false;
  if (r == 0)
    hit = (mode & 0x100000) || (mode & 0x400000);
  else if (r == 1)
    hit = (mode & 0x200000) || (mode & 0x400000);
  else if (r >= 2 && r <= 4) {
    hit = (mode & 0x400000) != 0;
    if (!hit) Answer(pDist, pHit, SCH_FAR, 0x400);
  }
  if (hit) Answer(pDist, pHit, SearchDistance(pSch), HitFlags(pSch));
  return 1;
}

int CRoPictureProc::DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch,
                                      double* pDist, int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  if (pSch == nullptr || !pSch->IsPolygonAreaCheck()) return 1;
  const DWORD mode = pSch->GetMode();
  CRoPicture p;
  CRoArrangeParam t;
  if (!StartAreaTest(pShape, pSch, pRec, p, t, true, pDist, pHit)) return 1;
  CRoElemArray chain;
  chain.AddDt(pShape);
  if (!chain.CheckClose(0)) return 1;
  CRoFig* fig = pRec->GetFig();
  DPoint c[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), c, fig != nullptr ? fig->GetLayerCtrl() : nullptr, 1);
  const CRoElem outline(Outline(c));
  const int r = chain.CheckInseideArea(outline, 0);
  if (r < 0 || r > 2) return 1;
  const int flags = RelationFlags(mode, r);
  Answer(pDist, pHit, flags == 0 ? SearchDistance(pSch) : SCH_FAR, flags == 0 ? HitFlags(pSch) : flags);
  return 1;
}
