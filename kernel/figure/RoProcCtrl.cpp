#include "figure/RoProcCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoEntityProc.h"
#include "database/RoWorkDtb.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoProcCtrlCut.h"
#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoProcCtrl, CObject)

namespace RoProcCtrl_detail {

constexpr int kLayerNone = 65535;
constexpr int kLargeOperation = 1000;
constexpr DWORD kCondDimBlock = 0x00000020;   // the record belongs to a dimension
constexpr DWORD kCondNoEchg = 0x00200000;     // attributes are kept within a drawing
constexpr DWORD kCondNoParm = 0x00800000;     // the record is not stretched
constexpr DWORD kCondNoLayer = 0x10000000;    // the layer is kept within a drawing
constexpr const char* kSchPointName = "CRoGroupSch::SCHPOINT";
constexpr const char* kMoveTipName = "RoPrm::Rec::Proc::MoveTip";

RoProcSchHooks g_schHooks{};

ArrangeParam NeverSetArrange() {
  ArrangeParam p{};
  CRoArrangeParam::SetIdentity(&p);
  p.Cond = 0xFFFFFFFFu;
  return p;
}

void ResetLine(PROCPARAM_ECHGLINE& l) {
  l.pen = l.color = l.style = l.tips = l.tipe = l.fillColor = l.fillStyle = PROC_NOINT;
}

void ResetChar(PROCPARAM_ECHGCHAR& c) {
  c.style = PROC_NOINT;
  c.height = c.width = c.space = c.lineSpace = PROC_NOSIZE;
  c.slope = c.slant = PROC_NOANGLE;
  c.pen = c.color = c.vbase = c.hbase = c.hline = c.font = PROC_NOINT;
  c.option1 = c.option2 = 0;
}

template <class T>
void Put(T* p, const T& v) {
  if (p != nullptr) *p = v;
}

void SetLine(PROCPARAM_ECHGLINE& l, int pen, int color, int style, int tips, int tipe, int fillColor, int fillStyle) {
  l = PROCPARAM_ECHGLINE{pen, color, style, tips, tipe, fillColor, fillStyle};
}

void GetLine(const PROCPARAM_ECHGLINE& l, int* pen, int* color, int* style, int* tips, int* tipe, int* fillColor,
             int* fillStyle) {
  Put(pen, l.pen);
  Put(color, l.color);
  Put(style, l.style);
  Put(tips, l.tips);
  Put(tipe, l.tipe);
  Put(fillColor, l.fillColor);
  Put(fillStyle, l.fillStyle);
}

void SetCharAttr(PROCPARAM_ECHGCHAR& c, int pen, int color, int vbase, int hbase, int hline, int font) {
  c.style = PROC_NOINT;
  c.pen = pen;
  c.color = color;
  c.vbase = vbase;
  c.hbase = hbase;
  c.hline = hline;
  c.font = font;
}

void GetCharAttr(const PROCPARAM_ECHGCHAR& c, int* pen, int* color, int* vbase, int* hbase, int* hline, int* font) {
  Put(pen, c.pen);
  Put(color, c.color);
  Put(vbase, c.vbase);
  Put(hbase, c.hbase);
  Put(hline, c.hline);
  Put(font, c.font);
}

void SetCharInfo(PROCPARAM_ECHGCHAR& c, double h, double w, double space, double slope, double slant, double ls) {
  c.style = PROC_NOINT;
  c.height = h;
  c.width = w;
  c.space = space;
  c.slope = slope;
  c.slant = slant;
  c.lineSpace = ls;
}

void GetCharInfo(const PROCPARAM_ECHGCHAR& c, double* h, double* w, double* space, double* slope, double* slant,
                 double* ls) {
  Put(h, c.height);
  Put(w, c.width);
  Put(space, c.space);
  Put(slope, c.slope);
  Put(slant, c.slant);
  Put(ls, c.lineSpace);
}

// An angle reduced like a character slope: q = a / 360 truncated toward
// zero, one less when negative.
double ReduceAngle(double a) {
  double q = std::trunc(a / 360.0);
  if (a < 0.0) q -= 1.0;
  return a - 360.0 * q;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The layer's x and y scale; 1 for a missing layer.
void LayerScale(CRoFig* fig, int layer, double* sx, double* sy) {
  *sx = *sy = 1.0;
  const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  const CRoLayer* l = layers != nullptr && layer >= 0 ? layers->GetLayer(layer) : nullptr;
  if (l == nullptr) return;
  const DPoint scale = l->GetScale();
  if (scale.x != 0.0) *sx = scale.x;
  if (scale.y != 0.0) *sy = scale.y;
}

bool IsElementKind(int etype) {
  return etype == DTB_ETYPE_POINT || etype == DTB_ETYPE_LINE || etype == DTB_ETYPE_ARC || etype == DTB_ETYPE_CHAR ||
         etype == DTB_ETYPE_ELLIPSE || etype == DTB_ETYPE_POLYLINE;
}

// The first end point of an element record.
bool FirstPoint(const CRoDtbRecord& rec, DPoint* out) {
  switch (rec.GetEtype()) {
    case DTB_ETYPE_POINT:
      return rec.GetDtPoint(out) != 0;
    case DTB_ETYPE_CHAR:
      return rec.GetDtChar(out, nullptr, nullptr) != 0;
    default: {
      DPoint end{};
      return rec.GetTipPoint(out, &end) != 0;
    }
  }
}

// Sets the accumulated condition for one record step and puts it back.
class CondScope {
 public:
  CondScope(DWORD& cond, const CRoDtbRecord& rec) : m_cond(cond) {
    if (rec.IsTopLevel()) m_cond = 0;
    m_old = m_cond;
    m_cond |= rec.GetCondition();
  }
  ~CondScope() { m_cond = m_old; }
  CondScope(const CondScope&) = delete;
  CondScope& operator=(const CondScope&) = delete;

 private:
  DWORD& m_cond;
  DWORD m_old = 0;
};

}  // namespace RoProcCtrl_detail

using namespace RoProcCtrl_detail;

ArrangeParam CRoProcCtrl::m_DirDtbArrange = NeverSetArrange();

void CRoProcCtrl::SetSchHooks(const RoProcSchHooks* pHooks) { g_schHooks = pHooks != nullptr ? *pHooks : RoProcSchHooks{}; }

CRoProcCtrl::CRoProcCtrl() { Reset(); }

CRoProcCtrl::CRoProcCtrl(const CRoProcCtrl& other) : CObject() {
  Reset();
  *this = other;
}

CRoProcCtrl::~CRoProcCtrl() {
  EraseDtbDispStart();
  FreeParam();
  FreeList();
}

void CRoProcCtrl::FreeParam() {
  std::free(m_param.layTable);
  m_param.layTable = nullptr;
  m_param.layCount = 0;
}

void CRoProcCtrl::FreeList() {
  std::free(m_pList);
  m_pList = nullptr;
  m_nList = 0;
}

CRoProcCtrl& CRoProcCtrl::operator=(const CRoProcCtrl& other) {
  if (this == &other) return *this;
  FreeParam();
  m_param = other.m_param;
  // The exchange table is this control's own.
  m_param.layTable = nullptr;
  m_param.layCount = 0;
  if (other.m_param.layTable != nullptr && other.m_param.layCount > 0) {
    const size_t bytes = sizeof(int) * static_cast<size_t>(other.m_param.layCount);
    m_param.layTable = static_cast<int*>(std::malloc(bytes));
    if (m_param.layTable != nullptr) {
      std::memcpy(m_param.layTable, other.m_param.layTable, bytes);
      m_param.layCount = other.m_param.layCount;
    } else {
      m_param.flags &= ~PROC_LAYER;
    }
  }
  if (other.m_pSch != nullptr) {
    SetData(other.m_pSch);
  } else {
    SetData(other.m_pFigSrc, other.m_pDtbSrc, other.m_pList, other.m_nList, 0);
  }
  m_conv = other.m_conv;
  m_nRecordCount = other.m_nRecordCount;
  return *this;
}

void CRoProcCtrl::Reset() {
  FreeParam();
  m_param = PROCPARAM{};
  m_param.zoomFactor = DPoint{1.0, 1.0};
  m_param.pntPen = m_param.pntColor = m_param.pntStyle = PROC_NOINT;
  ResetLine(m_param.line);
  ResetLine(m_param.dimLine);
  ResetChar(m_param.chr);
  ResetChar(m_param.dimChr);
  m_conv.Clear();
  m_dwElemCond = 0;
}

// ---------------------------------------------------------------------------
// Parameters

int CRoProcCtrl::SetPrll(const DPoint* pFrom, const DPoint* pTo) {
  if (pFrom != nullptr) m_param.prllFrom = *pFrom;
  if (pTo != nullptr) m_param.prllTo = *pTo;
  m_param.flags |= PROC_PRLL;
  return 1;
}

int CRoProcCtrl::GetPrll(DPoint* pFrom, DPoint* pTo) const {
  if ((m_param.flags & PROC_PRLL) == 0) return 0;
  Put(pFrom, m_param.prllFrom);
  Put(pTo, m_param.prllTo);
  return 1;
}

int CRoProcCtrl::SetRote(const DPoint* pCenter, double dAngle) {
  if (pCenter != nullptr) m_param.roteCenter = *pCenter;
  m_param.roteAngle = dAngle;
  m_param.flags |= PROC_ROTE;
  return 1;
}

int CRoProcCtrl::GetRote(DPoint* pCenter, double* pAngle) const {
  if ((m_param.flags & PROC_ROTE) == 0) return 0;
  Put(pCenter, m_param.roteCenter);
  Put(pAngle, m_param.roteAngle);
  return 1;
}

int CRoProcCtrl::SetZoom(const DPoint* pBase, const DPoint* pFactors, DWORD dwFlags) {
  if (pBase != nullptr) m_param.zoomBase = *pBase;
  m_param.zoomFactor = pFactors != nullptr ? *pFactors : DPoint{1.0, 1.0};
  m_param.zoomFlags = dwFlags;
  m_param.flags |= PROC_ZOOM;
  return 1;
}

int CRoProcCtrl::GetZoom(DPoint* pBase, DPoint* pFactors, DWORD* pFlags) const {
  if ((m_param.flags & PROC_ZOOM) == 0) return 0;
  Put(pBase, m_param.zoomBase);
  Put(pFactors, m_param.zoomFactor);
  Put(pFlags, m_param.zoomFlags);
  return 1;
}

int CRoProcCtrl::SetMirr(const DtLine* pAxis, DWORD dwFlags) {
  if (pAxis != nullptr) m_param.mirrAxis = *pAxis;
  m_param.mirrFlags = dwFlags;
  m_param.flags |= PROC_MIRR;
  return 1;
}

int CRoProcCtrl::GetMirr(DtLine* pAxis, DWORD* pFlags) const {
  if ((m_param.flags & PROC_MIRR) == 0) return 0;
  Put(pAxis, m_param.mirrAxis);
  Put(pFlags, m_param.mirrFlags);
  return 1;
}

int CRoProcCtrl::SetParm(const DPoint* pOffset, const DRect* pWindow, DWORD dwFlags) {
  if (pOffset != nullptr) m_param.parmOffset = *pOffset;
  if (pWindow != nullptr) m_param.parmWindow = *pWindow;
  m_param.parmFlags = dwFlags;
  m_param.flags |= PROC_PARM;
  const DPoint origin{0.0, 0.0};
  return SetPrll(&origin, &m_param.parmOffset);
}

int CRoProcCtrl::GetParm(DPoint* pOffset, DRect* pWindow, DWORD* pFlags) const {
  if ((m_param.flags & PROC_PARM) == 0) return 0;
  Put(pOffset, m_param.parmOffset);
  Put(pWindow, m_param.parmWindow);
  Put(pFlags, m_param.parmFlags);
  return 1;
}

int CRoProcCtrl::SetEchgLayer(int nNew, int nNewFor65535) {
  FreeParam();
  m_param.flags &= ~PROC_LAYER;
  if (nNew < 0) return 1;
  CRoFig* fig = GetFigSrc();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr) return 0;
  const int n = layers->GetMaxNo() + 2;
  auto* table = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(n + 1)));
  if (table == nullptr) return 1;
  table[0] = nNewFor65535 < 0 ? kLayerNone : nNewFor65535;
  for (int i = 1; i <= n; ++i) table[i] = nNew;
  m_param.layTable = table;
  m_param.layCount = n + 1;
  m_param.flags |= PROC_LAYER;
  return 1;
}

int CRoProcCtrl::SetEchgLayNo(const int* pTable, int nCount) {
  FreeParam();
  m_param.flags &= ~PROC_LAYER;
  if (pTable == nullptr || nCount < 1) return 1;
  auto* table = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(nCount)));
  if (table == nullptr) return 1;
  std::memcpy(table, pTable, sizeof(int) * static_cast<size_t>(nCount));
  m_param.layTable = table;
  m_param.layCount = nCount;
  m_param.flags |= PROC_LAYER;
  return 1;
}

const int* CRoProcCtrl::GetEchgLayNo(int* pCount) const {
  if ((m_param.flags & PROC_LAYER) == 0) {
    Put(pCount, 0);
    return nullptr;
  }
  Put(pCount, m_param.layCount);
  return m_param.layTable;
}

int CRoProcCtrl::SetEchgPoint(int nPen, int nColor, int nStyle) {
  m_param.pntPen = nPen;
  m_param.pntColor = nColor;
  m_param.pntStyle = nStyle;
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgPoint(int* pPen, int* pColor, int* pStyle) const {
  if ((m_param.flags & PROC_ECHG) == 0) return 0;
  Put(pPen, m_param.pntPen);
  Put(pColor, m_param.pntColor);
  Put(pStyle, m_param.pntStyle);
  return 1;
}

int CRoProcCtrl::SetEchgLine(int nPen, int nColor, int nStyle, int nTips, int nTipe, int nFillColor, int nFillStyle) {
  SetLine(m_param.line, nPen, nColor, nStyle, nTips, nTipe, nFillColor, nFillStyle);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgLine(int* pPen, int* pColor, int* pStyle, int* pTips, int* pTipe, int* pFillColor,
                             int* pFillStyle) const {
  if ((m_param.flags & PROC_ECHG) == 0) return 0;
  GetLine(m_param.line, pPen, pColor, pStyle, pTips, pTipe, pFillColor, pFillStyle);
  return 1;
}

int CRoProcCtrl::SetEchgCharAttr(int nPen, int nColor, int nVbase, int nHbase, int nHline, int nFont) {
  SetCharAttr(m_param.chr, nPen, nColor, nVbase, nHbase, nHline, nFont);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgCharAttr(int* pPen, int* pColor, int* pVbase, int* pHbase, int* pHline, int* pFont) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.chr.style != PROC_NOINT) return 0;
  GetCharAttr(m_param.chr, pPen, pColor, pVbase, pHbase, pHline, pFont);
  return 1;
}

int CRoProcCtrl::SetEchgCharInfo(double dHeight, double dWidth, double dSpace, double dSlope, double dSlant,
                                 double dLineSpace) {
  SetCharInfo(m_param.chr, dHeight, dWidth, dSpace, dSlope, dSlant, dLineSpace);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgCharInfo(double* pHeight, double* pWidth, double* pSpace, double* pSlope, double* pSlant,
                                 double* pLineSpace) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.chr.style != PROC_NOINT) return 0;
  GetCharInfo(m_param.chr, pHeight, pWidth, pSpace, pSlope, pSlant, pLineSpace);
  return 1;
}

int CRoProcCtrl::SetEchgCharStyle(int nStyle) {
  m_param.chr.style = nStyle;
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgCharStyle(int* pStyle) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.chr.style == PROC_NOINT) return 0;
  Put(pStyle, m_param.chr.style);
  return 1;
}

int CRoProcCtrl::SetEchgCharAttrOption(int n1, int n2) {
  m_param.chr.option1 = n1;
  m_param.chr.option2 = n2;
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgCharAttrOption(int* p1, int* p2) const {
  if ((m_param.flags & PROC_ECHG) == 0) return 0;
  Put(p1, m_param.chr.option1);
  Put(p2, m_param.chr.option2);
  return 1;
}

int CRoProcCtrl::SetEchgDimLine(int nPen, int nColor, int nStyle, int nTips, int nTipe, int nFillColor,
                                int nFillStyle) {
  SetLine(m_param.dimLine, nPen, nColor, nStyle, nTips, nTipe, nFillColor, nFillStyle);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgDimLine(int* pPen, int* pColor, int* pStyle, int* pTips, int* pTipe, int* pFillColor,
                                int* pFillStyle) const {
  if ((m_param.flags & PROC_ECHG) == 0) return 0;
  GetLine(m_param.dimLine, pPen, pColor, pStyle, pTips, pTipe, pFillColor, pFillStyle);
  return 1;
}

int CRoProcCtrl::SetEchgDimCharAttr(int nPen, int nColor, int nVbase, int nHbase, int nHline, int nFont) {
  SetCharAttr(m_param.dimChr, nPen, nColor, nVbase, nHbase, nHline, nFont);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgDimCharAttr(int* pPen, int* pColor, int* pVbase, int* pHbase, int* pHline,
                                    int* pFont) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.dimChr.style != PROC_NOINT) return 0;
  GetCharAttr(m_param.dimChr, pPen, pColor, pVbase, pHbase, pHline, pFont);
  return 1;
}

int CRoProcCtrl::SetEchgDimCharInfo(double dHeight, double dWidth, double dSpace, double dSlope, double dSlant,
                                    double dLineSpace) {
  SetCharInfo(m_param.dimChr, dHeight, dWidth, dSpace, dSlope, dSlant, dLineSpace);
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgDimCharInfo(double* pHeight, double* pWidth, double* pSpace, double* pSlope,
                                    double* pSlant, double* pLineSpace) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.dimChr.style != PROC_NOINT) return 0;
  GetCharInfo(m_param.dimChr, pHeight, pWidth, pSpace, pSlope, pSlant, pLineSpace);
  return 1;
}

int CRoProcCtrl::SetEchgDimCharStyle(int nStyle) {
  m_param.dimChr.style = nStyle;
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgDimCharStyle(int* pStyle) const {
  if ((m_param.flags & PROC_ECHG) == 0 || m_param.dimChr.style == PROC_NOINT) return 0;
  Put(pStyle, m_param.dimChr.style);
  return 1;
}

int CRoProcCtrl::SetEchgDimCharAttrOption(int n1, int n2) {
  m_param.dimChr.option1 = n1;
  m_param.dimChr.option2 = n2;
  m_param.flags |= PROC_ECHG;
  return 1;
}

int CRoProcCtrl::GetEchgDimCharAttrOption(int* p1, int* p2) const {
  if ((m_param.flags & PROC_ECHG) == 0) return 0;
  Put(p1, m_param.dimChr.option1);
  Put(p2, m_param.dimChr.option2);
  return 1;
}

// ---------------------------------------------------------------------------
// Selection

int CRoProcCtrl::SetData(CRoSch* pSch) {
  m_pSch = pSch;
  m_pFigSrc = nullptr;
  m_pDtbSrc = nullptr;
  m_nLinked = 0;
  FreeList();
  return 1;
}

int CRoProcCtrl::SetData(CRoFig* pFig, CRoDtb* pDtb, const int* pAddresses, int nCount, int bLinked) {
  m_pSch = nullptr;
  m_pFigSrc = pFig;
  m_pDtbSrc = pDtb;
  m_nLinked = bLinked;
  FreeList();
  if (pAddresses != nullptr && nCount > 0) {
    const size_t bytes = sizeof(int) * static_cast<size_t>(nCount);
    m_pList = static_cast<int*>(std::malloc(bytes));
    if (m_pList == nullptr) return 0;
    std::memcpy(m_pList, pAddresses, bytes);
    m_nList = nCount;
  }
  return 1;
}

int CRoProcCtrl::SetData(const CRoWorkDtb& work, int bLinked) {
  CRoDtbTemp* temp = work.GetDtbTemp();
  if (temp == nullptr) return 0;
  return SetData(work.GetFig(), temp, nullptr, 0, bLinked);
}

CRoFig* CRoProcCtrl::GetFigSrc() const {
  if (m_pSch != nullptr) return g_schHooks.getFig != nullptr ? g_schHooks.getFig(m_pSch) : nullptr;
  return m_pFigSrc;
}

CRoFig* CRoProcCtrl::GetFigDir() const { return m_pFigDir != nullptr ? m_pFigDir : GetFigSrc(); }

CRoDtb* CRoProcCtrl::GetDtbDir(int nSrcDtbNo) const {
  if (m_pDtbDir != nullptr) return m_pDtbDir;
  return m_conv.GetDtbDir(nSrcDtbNo);
}

int CRoProcCtrl::IsConvActive() const {
  return m_conv.GetSrcFig() != nullptr && m_conv.GetDstFig() != nullptr && m_conv.GetSrcFig() != m_conv.GetDstFig()
             ? 1
             : 0;
}

int CRoProcCtrl::ExchangeLayer(int nLayer, int* pOut) const {
  if ((m_param.flags & PROC_LAYER) == 0 || m_param.layTable == nullptr) return 0;
  const int index = nLayer == kLayerNone ? 0 : nLayer + 1;
  // A layer beyond the table keeps its number.
  if (index < 0 || index >= m_param.layCount) return 0;
  *pOut = m_param.layTable[index];
  return 1;
}

// ---------------------------------------------------------------------------
// Display of large operations

int CRoProcCtrl::EraseDtbDispStop(int nDtbNo) {
  CRoFig* fig = GetFigDir();
  return StopStore(fig != nullptr ? fig->GetDtbCtrl() : nullptr, nDtbNo);
}

int CRoProcCtrl::StopStore(CRoDtbCtrl* pSet, int nDtbNo) {
  if (m_nRecordCount < kLargeOperation || pSet == nullptr) return 0;
  for (const auto& e : m_dispStop)
    if (e.first == pSet && e.second == nDtbNo) return 0;
  CRoDtb* p = pSet->GetPtr(nDtbNo);
  if (p == nullptr) return 0;
  if ((p->GetCondition() & DTB_STORE_HIDDEN2) == 0) p->SetCondition(p->GetCondition() | DTB_STORE_HIDDEN2);
  m_dispStop.emplace_back(pSet, nDtbNo);
  return 1;
}

int CRoProcCtrl::EraseDtbDispStart() {
  for (const auto& e : m_dispStop) {
    CRoDtb* p = e.first->GetPtr(e.second);
    if (p == nullptr) continue;
    p->SetCondition(p->GetCondition() & ~DTB_STORE_HIDDEN2);
    ViewDraw(e.first->GetFig(), e.second, -1, -1);
  }
  m_dispStop.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Record loop

int CRoProcCtrl::StoreLoopFunc(CRoDtb* pDtb, LONG_PTR lData) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lData);
  // A work store shows records of the other stores: they are edited there.
  if (pDtb->IsWorkDtb()) return 0;
  return ctrl->m_pFigSrc->GetDtbCtrl()->LoopRead(pDtb->GetDtbNo(), 0x500, ctrl->m_pLoopProc, lData);
}

int CRoProcCtrl::LimitFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lData);
  const int no = pRec->GetDtbNo();
  if (no >= 0 && static_cast<size_t>(no) < ctrl->m_loopLast.size() &&
      pRec->GetElemNo() > static_cast<DWORD>(ctrl->m_loopLast[static_cast<size_t>(no)]))
    return 0;
  return ctrl->m_pRecordProc(dwFlags, pRec, lData);
}

int CRoProcCtrl::LoopData(RoDtbCtrlRecordProc pProc) {
  const auto me = reinterpret_cast<LONG_PTR>(this);
  // Repeated passes walk the records the first pass found, not its copies.
  m_pRecordProc = pProc;
  if (!m_loopLast.empty()) pProc = LimitFunc;
  if (m_pSch != nullptr) {
    if (g_schHooks.elemLoopRead == nullptr) return -1;
    m_nRecordCount = g_schHooks.getElemCount != nullptr ? g_schHooks.getElemCount(m_pSch) : 0;
    return g_schHooks.elemLoopRead(m_pSch, 0x400, pProc, me);
  }
  CRoDtbCtrl* set = m_pFigSrc != nullptr ? m_pFigSrc->GetDtbCtrl() : nullptr;
  if (set == nullptr) return -1;
  if (m_pDtbSrc == nullptr) {
    m_nRecordCount = 1001;
    m_pLoopProc = pProc;
    // The per-record steps walk node children themselves.
    const int saved = m_nLinked;
    m_nLinked = 1;
    const int r = set->DtbLoop(0x301, StoreLoopFunc, me);
    m_nLinked = saved;
    m_pLoopProc = nullptr;
    return r;
  }
  const int no = m_pDtbSrc->GetDtbNo();
  if (m_pList != nullptr && m_nList > 0) {
    m_nRecordCount = m_nList;
    int result = 0;
    for (int i = 0; i < m_nList; ++i) {
      CRoDtbRecord rec;
      if (m_pList[i] < 1 || set->Read(no, static_cast<DWORD>(m_pList[i]), &rec) < 0) return -1;
      rec.SetDtbNo(set, no);
      rec.SetElemNo(static_cast<DWORD>(m_pList[i]));
      const int r = pProc(0x400, &rec, me);
      if (r < 0) return r;
      if (r > 0) result = r;
    }
    return result;
  }
  m_nRecordCount = m_pDtbSrc->GetRecordCount();
  auto* temp = dynamic_cast<CRoDtbTemp*>(m_pDtbSrc);
  if (m_nLinked != 0 && temp != nullptr) return temp->LoopBaseLinkRead(0x400, pProc, me, 1);
  // A plain store: the flag tells the per-record steps to walk node
  // children themselves; it is this pass's own, so a repeated pass walks
  // the store the same way.
  const int saved = m_nLinked;
  if (temp == nullptr) m_nLinked = 1;
  const int r = set->LoopRead(no, 0x500, pProc, me);
  m_nLinked = saved;
  return r;
}

// ---------------------------------------------------------------------------
// Transform and exchange of one record

int CRoProcCtrl::pMoveRecord(CRoDtbRecord* pRec, CRoProcCtrl* pCtrl) {
  if (pRec == nullptr || pCtrl == nullptr) return 0;
  const PROCPARAM& p = pCtrl->m_param;
  CRoFig* src = pCtrl->GetFigSrc();
  if (src == nullptr) src = pRec->GetFig();
  const int layer = pRec->GetLayNo();
  double sx = 1.0, sy = 1.0;
  LayerScale(src, layer, &sx, &sy);
  const DWORD cond = pRec->GetCondition();
  if ((p.flags & PROC_ZOOM) != 0 && (cond & DTB_COND_NOZOOM) == 0) {
    const DPoint base{p.zoomBase.x / sx, p.zoomBase.y / sy};
    pRec->MoveZoom(&base, &p.zoomFactor, static_cast<int>(p.zoomFlags));
  }
  if ((p.flags & PROC_ROTE) != 0 && (cond & DTB_COND_NOROTE) == 0) {
    const DPoint center{p.roteCenter.x / sx, p.roteCenter.y / sy};
    pRec->MoveRote(&center, p.roteAngle);
  }
  if ((p.flags & PROC_PRLL) != 0 && (cond & DTB_COND_NOPRLL) == 0) {
    int dstLayer = layer;
    if (!pCtrl->ExchangeLayer(layer, &dstLayer) && pCtrl->m_conv.HasLayerMap()) dstLayer = pCtrl->m_conv.GetLayNoDir(layer);
    double dx = 1.0, dy = 1.0;
    LayerScale(pCtrl->GetFigDir(), dstLayer, &dx, &dy);
    const DPoint d{p.prllTo.x / dx - p.prllFrom.x / sx, p.prllTo.y / dy - p.prllFrom.y / sy};
    pRec->MovePrll(&d);
  }
  if ((p.flags & PROC_MIRR) != 0 && (cond & DTB_COND_NOMIRR) == 0) {
    const DtLine axis{{p.mirrAxis.start.x / sx, p.mirrAxis.start.y / sy}, {p.mirrAxis.end.x / sx, p.mirrAxis.end.y / sy}};
    pRec->MoveMirr(&axis, static_cast<int>(p.mirrFlags));
  }
  return 0;
}

int CRoProcCtrl::pEchgRecord(CRoDtbRecord* pRec, CRoProcCtrl* pCtrl) {
  if (pRec == nullptr || pCtrl == nullptr) return 0;
  CRoFig* src = pCtrl->GetFigSrc();
  CRoFig* dst = pCtrl->m_pFigDir != nullptr ? pCtrl->m_pFigDir : src;
  const bool sameFig = src == dst;
  pCtrl->m_dwElemCond |= pRec->GetCondition();
  const DWORD cond = pCtrl->m_dwElemCond;
  CRoFigAttrConv& conv = pCtrl->m_conv;

  if (!((cond & kCondNoLayer) != 0 && sameFig)) {
    const int layer = pRec->GetLayNo();
    int newLayer = layer;
    bool change = true;
    if (!pCtrl->ExchangeLayer(layer, &newLayer)) {
      if ((pCtrl->m_param.flags & PROC_LAYER) == 0 && conv.HasLayerMap())
        newLayer = conv.GetLayNoDir(layer);
      else
        change = false;
    }
    if (change) pRec->MoveLayer(newLayer);
  }
  if ((cond & kCondNoEchg) != 0 && conv.HasColorMap() && sameFig) return 0;
  return pCtrl->EchgAttr(pRec, conv, dst);
}

int CRoProcCtrl::EchgAttr(CRoDtbRecord* pRec, CRoFigAttrConv& conv, CRoFig* pDst) {
  const bool requested = (m_param.flags & PROC_ECHG) != 0;
  if (!requested && !conv.HasColorMap()) return 0;
  const bool dim = (m_dwElemCond & kCondDimBlock) != 0;
  PROCPARAM_ECHGLINE line;
  PROCPARAM_ECHGCHAR chr;
  int pntPen = PROC_NOINT, pntColor = PROC_NOINT, pntStyle = PROC_NOINT;
  ResetLine(line);
  ResetChar(chr);
  if (requested) {
    line = dim ? m_param.dimLine : m_param.line;
    chr = dim ? m_param.dimChr : m_param.chr;
    pntPen = m_param.pntPen;
    pntColor = m_param.pntColor;
    pntStyle = m_param.pntStyle;
  }
  auto color = [&](int given, int old) { return InRange(given, 0, 256) ? given : conv.GetColorDir(old); };
  CRoFigInt* dstInt = pDst != nullptr ? pDst->GetFigInt() : nullptr;

  switch (pRec->GetEtype()) {
    case DTB_ETYPE_POINT: {
      PntAttr a{};
      pRec->GetPointAttr(&a);
      if (InRange(pntPen, 0, 15)) a.pen = static_cast<uint8_t>(pntPen);
      a.color = static_cast<uint16_t>(color(pntColor, a.color));
      if (InRange(pntStyle, 0, 5)) a.style = static_cast<uint8_t>(pntStyle);
      pRec->ChangePointAttr(&a);
      break;
    }
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE: {
      LinAttr a{};
      pRec->GetLineAttr(&a);
      if (InRange(line.pen, 0, 15)) a.pen = static_cast<uint8_t>(line.pen);
      a.color = static_cast<uint16_t>(color(line.color, a.color));
      CRoLineStyleCtrl* styles = pDst != nullptr ? pDst->GetLineStyleCtrl() : nullptr;
      if (line.style >= 0 && styles != nullptr && styles->GetStyle(line.style) != nullptr)
        a.style = static_cast<uint8_t>(line.style);
      else
        a.style = static_cast<uint8_t>(conv.GetLineStyleDir(a.style));
      auto tip = [&](int given, int old) {
        return given >= 0 && dstInt != nullptr && dstInt->IsLTip(given) ? given : conv.GetLineTipDir(old);
      };
      a.startTip = static_cast<uint8_t>(tip(line.tips, a.startTip));
      a.endTip = static_cast<uint8_t>(tip(line.tipe, a.endTip));
      const int oldFillColor = a.fill & 0x0FFF;
      int fillStyle = (a.fill >> 12) & 0x0F;
      const int fillColor = color(line.fillColor, oldFillColor);
      if (InRange(line.fillStyle, 0, 6)) fillStyle = line.fillStyle;
      a.fill = static_cast<uint16_t>(((fillStyle & 0x0F) << 12) | (fillColor & 0x0FFF));
      pRec->ChangeLineAttr(&a);
      break;
    }
    case DTB_ETYPE_CHAR: {
      DPoint at{};
      ChrInfo info{};
      int style = 0;
      pRec->GetDtChar(&at, &info, &style);
      const int oldFont = info.Attr.FontNo;
      const int oldColor = info.Attr.ColorNo;
      CRoCharStyleCtrl* styles = pDst != nullptr ? pDst->GetCharStyleCtrl() : nullptr;
      if (chr.style != PROC_NOINT) {
        const CRoCharStyle* s = chr.style >= 0 && chr.style <= 0xFFFF && styles != nullptr
                                    ? styles->GetStyle(static_cast<WORD>(chr.style))
                                    : nullptr;
        if (s != nullptr) {
          s->GetChrInfo(&info, 1);
          if (!s->IsUseFont()) info.Attr.FontNo = static_cast<uint8_t>(conv.GetFontDir(oldFont));
          if (!s->IsUseColor()) info.Attr.ColorNo = static_cast<uint16_t>(conv.GetColorDir(oldColor));
          style = chr.style;
        } else {
          style = 0;
          info.Attr.FontNo = static_cast<uint8_t>(conv.GetFontDir(oldFont));
          info.Attr.ColorNo = static_cast<uint16_t>(conv.GetColorDir(oldColor));
        }
      } else {
        if (InRange(chr.pen, 0, 15)) info.Attr.pen = static_cast<uint8_t>(chr.pen);
        info.Attr.ColorNo = static_cast<uint16_t>(color(chr.color, oldColor));
        if (chr.vbase >= 0) info.Attr.Vbase = static_cast<uint8_t>(chr.vbase);
        if (chr.hbase >= 0) info.Attr.Hbase = static_cast<uint8_t>(chr.hbase);
        if (chr.hline >= 0) info.Attr.Hline = static_cast<uint8_t>(chr.hline);
        info.Attr.FontNo = static_cast<uint8_t>(chr.font >= 0 ? chr.font : conv.GetFontDir(oldFont));
        if (chr.height > 1e-6) info.Height = chr.height;
        if (chr.width > 1e-6) info.Width = chr.width;
        auto spacing = [](double v, double& field) {
          if (v > -1e-6) field = std::fabs(v) < 1e-6 ? 0.0 : v;
        };
        spacing(chr.space, info.Space);
        spacing(chr.lineSpace, info.LineSpace);
        if (chr.slope >= -360.0 && chr.slope <= 360.0) info.Slope = chr.slope;
        if (chr.slant >= -45.0 && chr.slant <= 45.0) info.Slant = chr.slant;
        const CRoCharStyle* s =
            style != 0 && styles != nullptr ? styles->GetStyle(static_cast<WORD>(style)) : nullptr;
        if (s == nullptr || !s->IsEqual(&info, 1)) style = 0;
      }
      pRec->ChangeCharStyle(style, &info);
      break;
    }
    default:
      break;
  }
  return 0;
}

int CRoProcCtrl::pParmRecord(CRoDtbRecord* pRec, const SchPointRec* pPoint, CRoProcCtrl* pCtrl) {
  if (pRec == nullptr || pCtrl == nullptr) return 0;
  double sx = 1.0, sy = 1.0;
  CRoFig* src = pCtrl->GetFigSrc();
  LayerScale(src != nullptr ? src : pRec->GetFig(), pRec->GetLayNo(), &sx, &sy);
  if ((pRec->GetCondition() & kCondNoParm) != 0) return 0;
  DPoint offset{};
  DRect window{};
  DWORD flags = 0;
  if (pCtrl->GetParm(&offset, &window, &flags) == 0) return 0;
  offset.x /= sx;
  offset.y /= sy;
  int end = 1;
  DPoint first{};
  if (pPoint != nullptr && IsElementKind(pRec->GetEtype()) && FirstPoint(*pRec, &first) &&
      std::fabs(first.x - pPoint->x) <= 1e-6 && std::fabs(first.y - pPoint->y) <= 1e-6)
    end = 0;
  pRec->MoveParm(&offset, &window, end, static_cast<int>(flags));
  return 0;
}

// ---------------------------------------------------------------------------
// Per-record steps

int CRoProcCtrl::pCopyProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  return ctrl != nullptr ? ctrl->CopyProc(dwFlags, pRec, lCtrl) : -1;
}

int CRoProcCtrl::pMoveProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  return ctrl != nullptr ? ctrl->MoveProc(dwFlags, pRec, lCtrl) : -1;
}

int CRoProcCtrl::pParmProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  if (ctrl == nullptr) return -1;
  if (pRec->IsTopLevel()) ctrl->m_dwElemCond = 0;
  ctrl->m_dwElemCond |= pRec->GetCondition();
  return ctrl->ParmProc(dwFlags, pRec, lCtrl);
}

int CRoProcCtrl::pDeleteProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  return ctrl != nullptr ? ctrl->DeleteProc(dwFlags, pRec, lCtrl) : -1;
}

int CRoProcCtrl::pCopyDtbProc(CRoDtb* pDtb, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  CRoFig* fig = ctrl != nullptr ? ctrl->GetFigSrc() : nullptr;
  if (fig == nullptr || pDtb == nullptr) return -1;
  return fig->GetDtbCtrl()->LoopRead(pDtb->GetDtbNo(), 0x102, pCopyProc, lCtrl);
}

int CRoProcCtrl::pMoveDtbProc(CRoDtb* pDtb, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  CRoFig* fig = ctrl != nullptr ? ctrl->GetFigSrc() : nullptr;
  if (fig == nullptr || pDtb == nullptr) return -1;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int no = pDtb->GetDtbNo();
  pDtb->SetCondition(pDtb->GetCondition() | DTB_STORE_HIDDEN2);
  const int r = set->LoopRead(no, 2, pMoveProc, lCtrl);
  pDtb->SetCondition(pDtb->GetCondition() & ~DTB_STORE_HIDDEN2);
  return r;
}

int CRoProcCtrl::CopyProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  if (pRec == nullptr) return -1;
  CondScope scope(m_dwElemCond, *pRec);
  pMoveRecord(pRec, this);
  pEchgRecord(pRec, this);
  CRoFig* dstFig = GetFigDir();
  CRoDtbCtrl* dstSet = dstFig != nullptr ? dstFig->GetDtbCtrl() : nullptr;
  if (dstSet == nullptr) return -1;
  CRoDtb* dst = m_pDtbDir != nullptr ? m_pDtbDir : m_conv.GetDtbDir(pRec->GetDtbNo());
  const int no = dst != nullptr ? dst->GetDtbNo() : pRec->GetDtbNo();

  if (dstFig != pRec->GetFig()) {
    CRoEntityProc* proc = CRoDtbRecord::GetSiEntityProc(pRec->GetDtbRecordPtr());
    if (proc != nullptr && proc->CopyFigRecord(pRec, &m_conv) != 0) return 0;
    CRoSubEntityProc* subs[64];
    const int n = pRec->GetSubEntityProcs(subs, 64);
    for (int i = 0; i < n; ++i) subs[i]->CopyFigRecord(pRec, &m_conv);
  }
  StopStore(dstSet, no);
  const int address = dstSet->Write(no, *pRec);
  if (address < 1) return -1;
  if (!pRec->IsNodeType()) return 0;
  if (!(m_param.flags == 0 || (m_param.flags & ~m_dwElemCond) != 0 || IsConvActive())) return 0;

  const int stopped = dstSet->StopDisplay(no);
  const int depth = dstSet->NodeBegin(no, static_cast<DWORD>(address));
  int result = pRec->LoopChildLink(dwFlags, pCopyProc, lCtrl);
  if (result >= 0) {
    const int r = pRec->LoopAttrLink(dwFlags, pCopyProc, lCtrl);
    if (r != 0) result = r;
  }
  dstSet->NodeEnd(no, -1);
  if ((pRec->GetCondition() & DTB_COND_PROCEDURE) != 0 && depth <= 1) {
    ViewPutUndo(dstFig, 0, no, address, 0x10000);
    ViewPutUndo(dstFig, 1, no, address, -1);
  }
  if (stopped != 0) {
    dstSet->StartDisplay(no);
    dstSet->DrawElem(no, static_cast<DWORD>(address), 1);
  }
  return result < 0 ? result : 0;
}

int CRoProcCtrl::MoveProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  if (pRec == nullptr) return -1;
  CondScope scope(m_dwElemCond, *pRec);
  pMoveRecord(pRec, this);
  pEchgRecord(pRec, this);
  CRoDtbCtrl* srcSet = pRec->GetDtbCtrl();
  CRoDtb* src = pRec->GetDtb();
  if (srcSet == nullptr || src == nullptr) return -1;
  CRoDtb* dst = m_pDtbDir != nullptr ? m_pDtbDir : m_conv.GetDtbDir(pRec->GetDtbNo());
  if (dst == nullptr) dst = src;
  const int srcNo = src->GetDtbNo();
  const DWORD srcAddress = pRec->GetElemNo();

  if (dst != src) {
    CRoFig* dstFig = GetFigDir();
    CRoDtbCtrl* dstSet = dstFig != nullptr ? dstFig->GetDtbCtrl() : nullptr;
    if (dstSet == nullptr || dstSet->GetPtr(dst->GetDtbNo()) != dst) return -1;
    const int no = dst->GetDtbNo();
    StopStore(dstSet, no);
    const int stopped = dstSet->StopDisplay(no);
    auto restart = [&](int address) {
      if (stopped == 0) return;
      dstSet->StartDisplay(no);
      if (address >= 1) dstSet->DrawElem(no, static_cast<DWORD>(address), 1);
    };
    const int address = dstSet->Write(no, *pRec);
    if (address < 1) {
      restart(0);
      return -1;
    }
    int result = 0;
    if (pRec->IsNodeType()) {
      if (m_param.flags != 0 && (m_param.flags & ~m_dwElemCond) == 0 && !IsConvActive()) {
        restart(address);
        return 0;
      }
      dstSet->NodeBegin(no, static_cast<DWORD>(address));
      result = pRec->LoopChildLink(dwFlags, pMoveProc, lCtrl);
      if (result >= 0) {
        const int r = pRec->LoopAttrLink(dwFlags, pMoveProc, lCtrl);
        if (r != 0) result = r;
      }
      dstSet->NodeEnd(no, -1);
    }
    if (result >= 0 && (pRec->IsTopLevel() || pRec->IsNodeType()) && !pRec->IsFatherTypeDim()) {
      if (srcSet->Delete(srcNo, srcAddress) == 0) result = -1;
    }
    restart(address);
    return result < 0 ? result : 0;
  }

  if (srcSet->UpdateRecord(*pRec, 1, 1) == 0) return -1;
  if (!pRec->IsNodeType()) return 0;
  if (m_nLinked == 0 && m_pSch == nullptr) return 0;
  CRoFig* fig = pRec->GetFig();
  const bool procTop = (pRec->GetCondition() & DTB_COND_PROCEDURE) != 0 && pRec->IsTopLevel();
  ViewDraw(fig, srcNo, static_cast<int>(srcAddress), 0x10000);
  const int stopped = srcSet->StopDisplay(srcNo);
  if (procTop) ViewPutUndo(fig, 1, srcNo, static_cast<int>(srcAddress), 0x10000);
  int result = pRec->LoopChildLink(dwFlags, pMoveProc, lCtrl);
  if (result >= 0) {
    const int r = pRec->LoopAttrLink(dwFlags, pMoveProc, lCtrl);
    if (r < 0) {
      if (stopped != 0) srcSet->StartDisplay(srcNo);
      return r;
    }
    if (r != 0) result = r;
  }
  if (procTop) {
    ViewPutUndo(fig, 0, srcNo, static_cast<int>(srcAddress), 0x10000);
    ViewPutUndo(fig, 1, srcNo, static_cast<int>(srcAddress), -1);
  }
  if (stopped != 0) {
    srcSet->StartDisplay(srcNo);
    srcSet->DrawElem(srcNo, srcAddress, 1);
  }
  return result < 0 ? result : 0;
}

int CRoProcCtrl::ParmProc(unsigned long dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  if (pRec == nullptr) return -1;
  CondScope scope(m_dwElemCond, *pRec);
  if (m_nLinked != 0) {
    // A work-store record: the base record it is linked to.
    auto* temp = dynamic_cast<CRoDtbTemp*>(pRec->GetDtb());
    const int slot = static_cast<int>(pRec->GetElemNo());
    int dtb = -1, address = 0;
    if (temp == nullptr || slot < 1 || slot >= temp->GetSlotLimit() ||
        temp->GetBaseLink(slot, nullptr, &dtb, &address, nullptr) == 0 || dtb < 0 || address < 1)
      return 0;
    CRoDtbCtrl* set = temp->GetDtbCtrl();
    CRoDtb* base = set != nullptr ? set->GetPtr(dtb) : nullptr;
    if (base == nullptr) return 0;
    if (pRec->ExAttrIdNameCompare(kSchPointName) == 0) {
      pRec->SetDtbNo(set, dtb);
      pRec->SetElemNo(static_cast<DWORD>(address));
      pMoveRecord(pRec, this);
    } else {
      SchPointRec picked{};
      if (pRec->GetExAttr(kSchPointName, &picked) == 0) return 0;
      std::vector<uint8_t> kept;
      DWORD keptSize = 0;
      const void* tipData = pRec->GetSubExAttr(kMoveTipName, &keptSize);
      // The operation data: size, kind (a stretch is 5), a zero word, count, values.
      int32_t tipKind = 0;
      if (tipData != nullptr && keptSize >= 16) std::memcpy(&tipKind, static_cast<const uint8_t*>(tipData) + 4, 4);
      if (tipKind == 5)
        kept.assign(static_cast<const uint8_t*>(tipData), static_cast<const uint8_t*>(tipData) + keptSize);
      if (set->Read(dtb, static_cast<DWORD>(address), pRec) < 0) return 0;
      pRec->SetDtbNo(set, dtb);
      pRec->SetElemNo(static_cast<DWORD>(address));
      if (!kept.empty()) pRec->SetSubExAttr(kMoveTipName, kept.data(), static_cast<DWORD>(kept.size()));
      pParmRecord(pRec, &picked, this);
      if (!kept.empty()) pRec->DeleteSubExAttr(kMoveTipName);
    }
  } else {
    pMoveRecord(pRec, this);
  }
  pEchgRecord(pRec, this);
  CRoDtbCtrl* set = pRec->GetDtbCtrl();
  if (set == nullptr) return -1;
  const int etype = pRec->GetEtype();
  if ((etype == DTB_ETYPE_LINE || etype == DTB_ETYPE_ARC || etype == DTB_ETYPE_ELLIPSE) &&
      (pRec->GetCondition() & DTB_COND_PROCEDURE) == 0 && pRec->GetLength() < 1e-6) {
    return set->Delete(*pRec) != 0 ? 0 : -1;
  }
  if (set->UpdateRecord(*pRec, 1, 1) == 0) return -1;
  if (pRec->IsNodeType() && m_nLinked != 0) {
    const int saved = m_nLinked;
    m_nLinked = 0;
    int r = pRec->LoopChildLink(dwFlags | 1, pParmProc, lCtrl);
    if (r >= 0) r = pRec->LoopAttrLink(dwFlags | 1, pParmProc, lCtrl);
    m_nLinked = saved;
    if (r < 0) return r;
  }
  return 0;
}

int CRoProcCtrl::DeleteProc(unsigned long, CRoDtbRecord* pRec, LONG_PTR) {
  if (pRec == nullptr) return -1;
  if (CRoDtbCtrl* set = pRec->GetDtbCtrl()) set->Delete(pRec->GetDtbNo(), pRec->GetElemNo());
  return 0;
}

// ---------------------------------------------------------------------------
// Operations

void CRoProcCtrl::RepeatParam(const PROCPARAM& kept, int k) {
  m_param.prllTo = DPoint{kept.prllFrom.x + k * (kept.prllTo.x - kept.prllFrom.x),
                          kept.prllFrom.y + k * (kept.prllTo.y - kept.prllFrom.y)};
  m_param.roteAngle = ReduceAngle(k * kept.roteAngle);
  m_param.zoomFactor = DPoint{std::pow(kept.zoomFactor.x, k), std::pow(kept.zoomFactor.y, k)};
}

namespace RoProcCtrl_detail {

// Builds the converter's maps between the two drawings.
void SetUpConv(CRoFigAttrConv& conv, CRoFig* src, CRoFig* dst, bool dstStore, bool layerTable) {
  unsigned long use = ATTRCONV_USE_ALL;
  if (dstStore) use &= ~ATTRCONV_USE_DTB;
  if (layerTable) use &= ~ATTRCONV_USE_LAYER;
  conv.SetFig(src, dst != nullptr ? dst : src);
  conv.UseOFF(ATTRCONV_USE_ALL);
  conv.UseON(use);
  conv.Reset();
}

// The placement of the destination store while a copy or move runs; the
// earlier one is put back on every path out.
class ArrangeScope {
 public:
  ArrangeScope(ArrangeParam& current, CRoDtb* dst) : m_current(current) {
    if (m_current.Cond == 0xFFFFFFFFu) CRoArrangeParam::SetIdentity(&m_current);
    m_saved = m_current;
    if (dst != nullptr) dst->GetArrangeParam(&m_current);
  }
  ~ArrangeScope() { m_current = m_saved; }
  ArrangeScope(const ArrangeScope&) = delete;
  ArrangeScope& operator=(const ArrangeScope&) = delete;

 private:
  ArrangeParam& m_current;
  ArrangeParam m_saved{};
};

}  // namespace RoProcCtrl_detail

void CRoProcCtrl::MarkLoopLast() {
  m_loopLast.clear();
  CRoFig* fig = m_pSch == nullptr ? GetFigSrc() : nullptr;
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return;
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no)) {
    if (m_loopLast.size() <= static_cast<size_t>(no)) m_loopLast.resize(static_cast<size_t>(no) + 1, 0);
    m_loopLast[static_cast<size_t>(no)] = set->GetPtr(no)->GetRecordCount();
  }
}

int CRoProcCtrl::Copy(CRoFig* pDstFig, CRoDtb* pDstDtb, int nRepeat) {
  if (GetFigSrc() == nullptr) return -1;
  m_pFigDir = pDstFig;
  m_pDtbDir = pDstDtb;
  m_nRepeat = nRepeat;
  SetUpConv(m_conv, GetFigSrc(), GetFigDir(), pDstDtb != nullptr,
            (m_param.flags & PROC_LAYER) != 0 && m_param.layTable != nullptr);
  const PROCPARAM kept = m_param;
  m_dwElemCond = 0;
  ArrangeScope arrange(m_DirDtbArrange, pDstDtb);
  MarkLoopLast();
  int result = 0;
  for (int k = 1; k <= nRepeat; ++k) {
    m_nCountNo = k;
    if (nRepeat > 1) RepeatParam(kept, k);
    result = LoopData(pCopyProc);
    if (result < 0) break;
  }
  m_loopLast.clear();
  m_conv.AppendLayerSort();
  m_param = kept;
  EraseDtbDispStart();
  return result;
}

int CRoProcCtrl::Move(CRoFig* pDstFig, CRoDtb* pDstDtb) {
  if (GetFigSrc() == nullptr) return -1;
  m_pFigDir = pDstFig;
  m_pDtbDir = pDstDtb;
  m_nRepeat = m_nCountNo = 1;
  SetUpConv(m_conv, GetFigSrc(), GetFigDir(), pDstDtb != nullptr,
            (m_param.flags & PROC_LAYER) != 0 && m_param.layTable != nullptr);
  m_dwElemCond = 0;
  ArrangeScope arrange(m_DirDtbArrange, pDstDtb);
  MarkLoopLast();
  const int result = LoopData(pMoveProc);
  m_loopLast.clear();
  m_conv.AppendLayerSort();
  EraseDtbDispStart();
  return result;
}

int CRoProcCtrl::Parm() {
  m_pFigDir = nullptr;
  m_pDtbDir = nullptr;
  m_nRepeat = m_nCountNo = 1;
  m_dwElemCond = 0;
  const ULONGLONG start = GetTickCount64();
  auto* temp = dynamic_cast<CRoDtbTemp*>(m_pDtbSrc);
  CRoDtbCtrl* set = temp != nullptr ? temp->GetDtbCtrl() : nullptr;
  if (m_pSch != nullptr || m_nLinked == 0 || set == nullptr || set->GetFig() == nullptr) {
    OutputDebugStringA("変形ターゲットが無効！");
    return -1;
  }
  m_pFigDir = set->GetFig();
  m_conv.SetFig(nullptr, nullptr);
  m_conv.Clear();
  m_nRecordCount = temp->GetRecordCount();
  const int result = set->LoopRead(temp->GetDtbNo(), 0x400, pParmProc, reinterpret_cast<LONG_PTR>(this));
  EraseDtbDispStart();
  const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  char text[64];
  std::snprintf(text, sizeof text, "CRoProcCtrl::Move  Time = %.3lf sec\n", seconds);
  OutputDebugStringA(text);
  return result;
}

int CRoProcCtrl::Delete() {
  if (GetFigSrc() == nullptr) return -1;
  m_nRepeat = m_nCountNo = 1;
  m_dwElemCond = 0;
  const int result = LoopData(pDeleteProc);
  EraseDtbDispStart();
  return result;
}

// ---------------------------------------------------------------------------
// Cut-delete, links and resolve

int CRoProcCtrl::CutDelete(const CRoWorkDtb& work) { return CRoProcCtrlCut::CutDelete(work); }

int CRoProcCtrl::LinkAppend(CRoFig* pFig, CRoDtbRecord& node, CRoWorkDtb& work) {
  return CRoProcCtrlCut::LinkAppend(pFig, node, work);
}

int CRoProcCtrl::ResolveDtb(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb) {
  return CRoProcCtrlCut::ResolveDtb(p, pFig, pDtb);
}

int CRoProcCtrl::pResolveProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoProcCtrl*>(lCtrl);
  if (pRec->Resolve(ctrl->m_pFigDir->GetDtbCtrl(), ctrl->m_pDtbDir->GetDtbNo(), ctrl->m_pResolveParam) == 0)
    ++ctrl->m_nResolveFailed;
  return 0;
}

int CRoProcCtrl::Resolve(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb) {
  m_nResolveFailed = 0;
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr || pDtb == nullptr) return 0;
  m_nRepeat = m_nCountNo = 1;
  m_dwElemCond = 0;
  m_pFigDir = pFig;
  m_pDtbDir = pDtb;
  m_pResolveParam = p;
  const int before = pDtb->GetRecordCount();
  // The records the resolve writes are not walked again.
  MarkLoopLast();
  const int result = LoopData(pResolveProc);
  m_loopLast.clear();
  m_pResolveParam = nullptr;
  if (pDtb->GetRecordCount() == before) return 0;
  return result >= 0 ? 1 : 0;
}
