// Dimension part base: record copy, role bits, ex-attribute transfer, text
// geometry and the store operations of one part.
#include "dimension/RoDimEntity.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimension.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtPolyLine.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimEntity, CObject)

namespace {

constexpr unsigned short kLineLike = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;

int SameProcName(const char* stored, const char* name) { return std::strncmp(stored, name, 32) == 0 ? 1 : 0; }

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimEntity::CRoDimEntity() : m_pRec(new CRoDtbRecord) {}

CRoDimEntity::CRoDimEntity(CRoFig* pFig) : m_pFig(pFig), m_pRec(new CRoDtbRecord) {}

CRoDimEntity::CRoDimEntity(const CRoDimEntity& other) : CObject(), m_pRec(new CRoDtbRecord) { CopyFrom(other); }

CRoDimEntity& CRoDimEntity::operator=(const CRoDimEntity& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CRoDimEntity::CopyFrom(const CRoDimEntity& other) {
  m_pFig = other.m_pFig;
  *m_pRec = *other.m_pRec;
  m_bModified = other.m_bModified;
  m_bDeleteNext = other.m_bDeleteNext;
  m_dwDimAttr = other.m_dwDimAttr;
  m_pParent = other.m_pParent;
}

CRoDimEntity::~CRoDimEntity() {
  delete m_pRec;
  m_pRec = nullptr;
  delete m_pProc;
  m_pProc = nullptr;
  m_pParent = nullptr;
}

CRoDimEntity* CRoDimEntity::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimEntity(*this);
}

void CRoDimEntity::Init(CRoFig* pFig) {
  m_pFig = pFig;
  m_pRec->Clear();
  m_bModified = 0;
  m_bDeleteNext = 0;
  m_dwDimAttr = 0;
  m_pParent = nullptr;
}

void CRoDimEntity::SetParent(CRoDimension* pParent) {
  m_pParent = pParent;
  if (pParent != nullptr) m_pFig = pParent->GetFig();
}

const char* CRoDimEntity::GetClassString() {
  if (m_strClass.IsEmpty()) m_strClass = GetRuntimeClass()->m_lpszClassName;
  return m_strClass.GetString();
}

// Record link --------------------------------------------------------------------

int CRoDimEntity::SetDtbRecord(const CRoDtbRecord& rec) {
  SetModifiedFlag(1, 0);
  if (&rec != m_pRec) *m_pRec = rec;
  return GetExAttrDataFromRec();
}

int CRoDimEntity::GetDtbRecord(CRoDtbRecord* pOut) const {
  if (pOut == nullptr) return 0;
  *pOut = *m_pRec;
  return 1;
}

int CRoDimEntity::GetDtbNo() const { return m_pRec->GetDtb() != nullptr ? m_pRec->GetDtbNo() : -1; }

int CRoDimEntity::GetLayNo() { return m_pRec != nullptr ? m_pRec->GetLayNo() : -1; }

void CRoDimEntity::SetModifiedFlag(int bModified, int) { m_bModified = bModified; }

void CRoDimEntity::SetDeleteNext(int b) {
  m_bDeleteNext = b;
  m_bModified = 1;
}

void CRoDimEntity::SetDimAttr(unsigned long dw) {
  m_dwDimAttr = dw;
  m_bModified = 1;
}

int CRoDimEntity::IsValid(int nMask) const {
  if ((nMask & 1) && (m_dwDimAttr & DIMATTR_INVALID)) return 0;
  if ((nMask & 2) && m_bDeleteNext) return 0;
  if ((nMask & 4) && m_pRec->IsNoDisp()) return 0;
  return 1;
}

int CRoDimEntity::IsVisible() const { return m_pRec->IsNoDisp() ? 0 : 1; }

void CRoDimEntity::SetInvisible(int bInvisible) {
  SetModifiedFlag(1, 0);
  if (bInvisible)
    m_pRec->ConditionON(DTB_COND_NODISP);
  else
    m_pRec->ConditionOFF(DTB_COND_NODISP);
}

// Tips ---------------------------------------------------------------------------

int CRoDimEntity::GetTip(int* pStart, int* pEnd) const { return m_pRec->GetTip(pStart, pEnd); }

int CRoDimEntity::SetTip(int nStart, int nEnd) {
  SetModifiedFlag(1, 0);
  return m_pRec->SetTip(nStart, nEnd);
}

int CRoDimEntity::GetTips() const { return (m_pRec->GetEtype() & kLineLike) ? m_pRec->GetTips() : -1; }

int CRoDimEntity::GetTipe() const { return (m_pRec->GetEtype() & kLineLike) ? m_pRec->GetTipe() : -1; }

int CRoDimEntity::SetTips(int nTip) {
  if ((m_pRec->GetEtype() & kLineLike) == 0) return 0;
  SetModifiedFlag(1, 0);
  m_pRec->SetTips(nTip);
  return 1;
}

int CRoDimEntity::SetTipe(int nTip) {
  if ((m_pRec->GetEtype() & kLineLike) == 0) return 0;
  SetModifiedFlag(1, 0);
  m_pRec->SetTipe(nTip);
  return 1;
}

// Geometry -----------------------------------------------------------------------

void CRoDimEntity::SetKindGeometry(int, unsigned long attr) {
  if (attr != 0) SetDimAttr(attr);
}

int CRoDimEntity::SetLine(const DPoint& p1, const DPoint& p2, unsigned long attr) {
  const DtLine l{p1, p2};
  return SetLine(&l, attr);
}

int CRoDimEntity::SetLine(const DtLine* pLine, unsigned long attr) {
  if (pLine == nullptr) return 0;
  SetModifiedFlag(1, 0);
  m_pRec->SetDtLine(pLine);
  SetKindGeometry(DTB_ETYPE_LINE, attr);
  return 1;
}

int CRoDimEntity::GetLine(DPoint* p1, DPoint* p2) const {
  DtLine l;
  if (!m_pRec->IsLineType() || !m_pRec->GetDtLine(&l)) return 0;
  if (p1 != nullptr) *p1 = l.start;
  if (p2 != nullptr) *p2 = l.end;
  return 1;
}

int CRoDimEntity::GetLine(DtLine* pLine) const {
  if (pLine == nullptr || !m_pRec->IsLineType()) return 0;
  return m_pRec->GetDtLine(pLine) ? 1 : 0;
}

int CRoDimEntity::SetArc(const DPoint& center, double r, double start, double end, unsigned long attr) {
  DtArc a{};
  a.center = center;
  a.radius = r;
  a.start = start;
  a.end = end;
  a.flags = 0;
  return SetArc(&a, attr);
}

int CRoDimEntity::SetArc(const DtArc* pArc, unsigned long attr) {
  if (pArc == nullptr) return 0;
  SetModifiedFlag(1, 0);
  m_pRec->SetDtArc(pArc);
  SetKindGeometry(DTB_ETYPE_ARC, attr);
  return 1;
}

int CRoDimEntity::SetCircle(const DPoint& center, double r, unsigned long attr) {
  DtArc a{};
  a.center = center;
  a.radius = r;
  a.start = 0.0;
  a.end = 360.0;
  a.flags = 2;
  return SetArc(&a, attr);
}

int CRoDimEntity::GetArc(DPoint* pCenter, double* pR, double* pStart, double* pEnd, unsigned short* pFlags) const {
  DtArc a;
  if (!m_pRec->IsArcType() || !m_pRec->GetDtArc(&a)) return 0;
  if (pCenter != nullptr) *pCenter = a.center;
  if (pR != nullptr) *pR = a.radius;
  if (pStart != nullptr) *pStart = a.start;
  if (pEnd != nullptr) *pEnd = a.end;
  if (pFlags != nullptr) *pFlags = a.flags;
  return 1;
}

int CRoDimEntity::GetArc(DtArc* pArc) const {
  if (pArc == nullptr || !m_pRec->IsArcType()) return 0;
  return m_pRec->GetDtArc(pArc) ? 1 : 0;
}

int CRoDimEntity::SetPolyLine(const DtPolyLine* pPoly, unsigned long attr) {
  if (pPoly == nullptr) return 0;
  SetModifiedFlag(1, 0);
  m_pRec->SetDtPolyLine(pPoly);
  SetKindGeometry(DTB_ETYPE_POLYLINE, attr);
  return 1;
}

int CRoDimEntity::SetPolyLine(CDtPolyLine& poly, unsigned long attr) {
  SetModifiedFlag(1, 0);
  m_pRec->SetDtPolyLine(poly);
  SetKindGeometry(DTB_ETYPE_POLYLINE, attr);
  return 1;
}

int CRoDimEntity::GetPolyLine(DtPolyLine* pPoly) const {
  if (pPoly == nullptr || !m_pRec->IsPolyLineType()) return 0;
  return m_pRec->GetDtPolyLine(pPoly) ? 1 : 0;
}

int CRoDimEntity::GetPolyLine(CDtPolyLine* pPoly) const {
  if (pPoly == nullptr || !m_pRec->IsPolyLineType()) return 0;
  return m_pRec->GetDtPolyLine(pPoly) ? 1 : 0;
}

int CRoDimEntity::GetPolyLineArea(DRect* pRect) const {
  if (pRect == nullptr || !m_pRec->IsPolyLineType()) return 0;
  DtPolyLine p;
  return m_pRec->GetDtPolyLine(&p, pRect) ? 1 : 0;
}

int CRoDimEntity::SetPolyLineCount(int n) {
  if (!m_pRec->IsPolyLineType()) return 0;
  SetModifiedFlag(1, 0);
  return m_pRec->SetPolyLineCount(n);
}

int CRoDimEntity::GetPolyLineCount() const { return m_pRec->IsPolyLineType() ? m_pRec->GetPolyLineCount() : 0; }

int CRoDimEntity::SetPointPolyLine(int i, const DPoint* p) {
  if (p == nullptr || !m_pRec->IsPolyLineType()) return 0;
  SetModifiedFlag(1, 0);
  if (i >= 0 && i < m_pRec->GetPolyLineCount()) return m_pRec->SetPoint(i, p);
  return m_pRec->DtPolyLinePointAdd(p);
}

int CRoDimEntity::AddPointPolyLine(const DPoint* p) {
  if (p == nullptr || !m_pRec->IsPolyLineType()) return 0;
  SetModifiedFlag(1, 0);
  return m_pRec->DtPolyLinePointAdd(p);
}

// Texts --------------------------------------------------------------------------

int CRoDimEntity::SetText(const DPoint& base, unsigned char hbase, unsigned char vbase, double angle, const char* text,
                          unsigned long attr) {
  if (text == nullptr) return 0;
  SetModifiedFlag(1, 0);
  ChrInfo info{};
  int nStyle = 0;
  if (m_pRec->IsCharType()) m_pRec->GetDtChar(nullptr, &info, &nStyle);
  info.Slope = angle;
  info.Attr.Hbase = hbase;
  info.Attr.Vbase = vbase;
  m_pRec->SetDtChar(&base, &info, nStyle);
  m_pRec->SetDtCharString(text);
  SetKindGeometry(DTB_ETYPE_CHAR, attr);
  return 1;
}

CString CRoDimEntity::GetText(DPoint* pBase, unsigned char* pHBase, unsigned char* pVBase, double* pAngle) const {
  if (!m_pRec->IsCharType()) return CString();
  DPoint p{};
  ChrInfo info{};
  m_pRec->GetDtChar(&p, &info, nullptr);
  if (pBase != nullptr) *pBase = p;
  if (pHBase != nullptr) *pHBase = info.Attr.Hbase;
  if (pVBase != nullptr) *pVBase = info.Attr.Vbase;
  if (pAngle != nullptr) *pAngle = info.Slope;
  CString s;
  m_pRec->GetDtCharString(&s);
  return s;
}

int CRoDimEntity::SetTextBasePoint(const DPoint& base) {
  DtbRecChar* c = m_pRec->IsCharType() ? m_pRec->RefDtbRecChar() : nullptr;
  if (c == nullptr) return 0;
  c->point = base;
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimEntity::GetTextBase(unsigned char* pHBase, unsigned char* pVBase) const {
  const DtbRecChar* c = m_pRec->IsCharType() ? m_pRec->RefDtbRecChar() : nullptr;
  if (c == nullptr) return 0;
  if (pHBase != nullptr) *pHBase = c->info.Attr.Hbase;
  if (pVBase != nullptr) *pVBase = c->info.Attr.Vbase;
  return 1;
}

int CRoDimEntity::SetTextBase(unsigned char hbase, unsigned char vbase) {
  DtbRecChar* c = m_pRec->IsCharType() ? m_pRec->RefDtbRecChar() : nullptr;
  if (c == nullptr) return 0;
  c->info.Attr.Hbase = hbase;
  c->info.Attr.Vbase = vbase;
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimEntity::SetTextHBase(unsigned char hbase) {
  DtbRecChar* c = m_pRec->IsCharType() ? m_pRec->RefDtbRecChar() : nullptr;
  if (c == nullptr) return 0;
  c->info.Attr.Hbase = hbase;
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimEntity::SetTextVBase(unsigned char vbase) {
  DtbRecChar* c = m_pRec->IsCharType() ? m_pRec->RefDtbRecChar() : nullptr;
  if (c == nullptr) return 0;
  c->info.Attr.Vbase = vbase;
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimEntity::GetTextHBase() {
  if (m_pRec->IsCharType()) return m_pRec->RefDtbRecChar()->info.Attr.Hbase;
  DimInfo di;
  return GetDimInfo(&di) ? di.CharInfo.Attr.Hbase : 0;
}

int CRoDimEntity::GetTextVBase() {
  if (m_pRec->IsCharType()) return m_pRec->RefDtbRecChar()->info.Attr.Vbase;
  DimInfo di;
  return GetDimInfo(&di) ? di.CharInfo.Attr.Vbase : 0;
}

double CRoDimEntity::GetTextAngle(double angle, int* pFlipped) { return GetTextAngle(0, angle, pFlipped); }

double CRoDimEntity::GetTextAngle(int nMode, double angle, int* pFlipped) {
  const double t = roCalErrDistGet();
  const double L = nMode == 1 ? 120.0 : 90.0;
  const double H = nMode == 1 ? 300.0 : 270.0;
  if (pFlipped != nullptr) *pFlipped = 0;
  if (!std::isfinite(angle)) return 0.0;
  if (std::fabs(angle) < t || std::fabs(std::fabs(angle) - 360.0) < t) angle = 0.0;
  angle -= 360.0 * std::floor(angle / 360.0);
  if (angle >= 360.0) angle = 0.0;
  if (std::fabs(angle) < t || std::fabs(angle - 360.0) < t)
    angle = 0.0;
  else if (std::fabs(angle - L) < t)
    angle = L;
  else if (std::fabs(angle - H) < t)
    angle = H;
  if (angle > L + t && angle <= H) {
    if (pFlipped != nullptr) *pFlipped = 1;
    return angle - 180.0;
  }
  if (angle > H) return angle - 360.0;
  return angle;
}

int CRoDimEntity::GetTextRect(DRect* pRect, double* pAngle, CRoFontStyleCtrl* pFonts) {
  if (pRect == nullptr || !m_pRec->IsCharType()) return 0;
  DPoint base{};
  ChrInfo info{};
  int nStyle = 0;
  m_pRec->GetDtChar(&base, &info, &nStyle);
  CString text;
  m_pRec->GetDtCharString(&text);
  if (text.IsEmpty()) return 0;
  const double t = roCalErrDistGet();
  if (info.Height < t || info.Width < t) {
    DimInfo di;
    if (!GetDimInfo(&di)) return 0;
    const double slope = info.Slope;
    const ChrAttr own = info.Attr;
    info = di.CharInfo;
    info.Slope = slope;
    info.Attr.Hbase = own.Hbase;
    info.Attr.Vbase = own.Vbase;
  }
  if (pAngle != nullptr) info.Slope = *pAngle;
  DPoint scale{1.0, 1.0};
  if (m_pParent != nullptr) scale = *m_pParent->GetScale();
  if (std::fabs(scale.x) < t) scale.x = 1.0;  // a zero layer scale measures unscaled
  if (std::fabs(scale.y) < t) scale.y = 1.0;
  const double a = info.Slope;
  auto across = [&](double v) { return std::hypot(cosd(a + 90) * v / scale.x, sind(a + 90) * v / scale.y); };
  auto along = [&](double v) { return std::hypot(cosd(a) * v / scale.x, sind(a) * v / scale.y); };
  info.Height = across(info.Height);
  info.LineSpace = across(info.LineSpace);
  info.Width = along(info.Width);
  info.Space = along(info.Space);
  CRoRecVFont font(pFonts);
  if (!font.ToVfParam(&base, &info, text.GetString())) return 0;
  font.RefVfParam()->mask |= VF_LAYOUTONLY;
  double factor = 0.0;
  CRoFig* pOwner = pFonts != nullptr ? pFonts->GetFig() : nullptr;
  if (pOwner != nullptr && pOwner->GetViewCtrl() != nullptr) {
    const int n = pOwner->GetViewCtrl()->DrawGetView();
    factor = pOwner->GetViewCtrl()->GetFactor(n < 0 ? 0 : n);
  }
  if (!font.MakeData(font.RefVfParam(), factor, 0)) return 0;
  double angle = info.Slope;
  return font.GetArea(pRect, &angle) ? 1 : 0;
}

// Settings -----------------------------------------------------------------------

int CRoDimEntity::GetDimInfo(DimInfo* pInfo) {
  if (m_pParent == nullptr || pInfo == nullptr) return 0;
  return m_pParent->GetDimInfo(pInfo);
}

void CRoDimEntity::ApplyDimInfo() {
  DimInfo di;
  if (!GetDimInfo(&di)) return;
  const int etype = m_pRec->GetEtype();
  if (etype & kLineLike) {
    int s = 0, e = 0;
    m_pRec->GetTip(&s, &e);
    m_pRec->SetLineAttr(&di.LineAttr);
    m_pRec->SetTip(s, e);
    SetModifiedFlag(1, 0);
  } else if (etype & DTB_ETYPE_CHAR) {
    DtbRecChar* c = m_pRec->RefDtbRecChar();
    const double slope = c->info.Slope;
    const uint8_t hb = c->info.Attr.Hbase, vb = c->info.Attr.Vbase;
    c->info = di.CharInfo;
    c->info.Slope = slope;
    c->info.Attr.Hbase = hb;
    c->info.Attr.Vbase = vb;
    WORD style = di.reserved56;
    CRoCharStyleCtrl* pStyles = m_pFig != nullptr ? m_pFig->GetCharStyleCtrl() : nullptr;
    CRoCharStyle* pStyle = pStyles != nullptr ? pStyles->GetStyle(style) : nullptr;
    if (pStyle != nullptr && (pStyle->GetAttr() & (0x8 | 0x10 | 0x80000)) != 0) style = 0;
    m_pRec->GetDtbRecordPtr()->charStyle = style;
    SetModifiedFlag(1, 0);
  }
}

// Ex-attribute -------------------------------------------------------------------

CRoDimEntityProc* CRoDimEntity::EnsureProc(CRuntimeClass* pClass) {
  if (m_pProc == nullptr) {
    CObject* p = pClass->CreateObject();
    if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoDimEntityProc))) {
      delete p;
      return nullptr;
    }
    m_pProc = static_cast<CRoDimEntityProc*>(p);
  }
  return m_pProc->IsKindOf(pClass) ? m_pProc : nullptr;
}

const char* CRoDimEntity::ProcName() const {
  return m_pProc != nullptr ? m_pProc->GetRuntimeClass()->m_lpszClassName : "";
}

int CRoDimEntity::GetExAttrDataFromRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimEntityProc)) == nullptr) return 0;
  if (!SameProcName(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName())) return 0;
  DWORD size = 0;
  const void* p = m_pRec->GetExAttr(ProcName(), &size);
  if (p != nullptr && size >= 8) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    m_dwDimAttr = w;
  } else {
    m_dwDimAttr = DIMATTR_INVALID;
  }
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimEntity::GetExAttrData(DimExAttr* pOut) const {
  if (pOut == nullptr) return 0;
  uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  if (m_pParent != nullptr)
    w &= ~static_cast<uint32_t>(DIMATTR_STANDALONE);
  else
    w |= static_cast<uint32_t>(DIMATTR_STANDALONE);
  pOut->DimAttr = w;
  pOut->Reserved = 0;
  return 1;
}

int CRoDimEntity::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimEntityProc)) == nullptr) return 0;
  DimExAttr ex;
  GetExAttrData(&ex);
  const int r = m_pRec->SetExAttr(ProcName(), &ex, sizeof ex);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

void CRoDimEntity::RemoveExAttr() {
  if (m_pProc != nullptr) m_pRec->DelEntityProc(ProcName());
}

// Drawing and transforms ---------------------------------------------------------

int CRoDimEntity::Draw(CRoViewCtrl* pView) {
  if (pView == nullptr) return 0;
  if (m_pRec->IsNoDisp() || m_bDeleteNext) return 1;
  DtbRecord* r = m_pRec->GetDtbRecordPtr();
  const int etype = m_pRec->GetEtype();
  if (etype & kLineLike) {
    if (ZERO(m_pRec->GetLength())) return 1;
    if (etype & DTB_ETYPE_LINE) return pView->Draw(&r->kind.line, -1, -1, -1, nullptr);
    if (etype & DTB_ETYPE_ARC) return pView->Draw(&r->kind.arc, -1, -1, -1, nullptr);
    if (etype & DTB_ETYPE_ELLIPSE) return pView->Draw(&r->kind.ellipse, -1, -1, -1, nullptr);
    return pView->Draw(&r->kind.poly, -1, -1, -1, nullptr);
  }
  if (etype & DTB_ETYPE_CHAR) {
    CString s;
    m_pRec->GetDtCharString(&s);
    return pView->Draw(&r->kind.chr, s.GetString(), -1, -1);
  }
  return 1;
}

int CRoDimEntity::Move(double dx, double dy) {
  SetExAttrDataToRec();
  if (m_pProc == nullptr) return 0;
  if (!m_pRec->IsNodeType()) {
    const DPoint d{dx, dy};
    m_pProc->PrllRecord(m_pRec, &d);
  }
  SetModifiedFlag(1, 0);
  GetExAttrDataFromRec();
  return 1;
}

int CRoDimEntity::Rotate(const DPoint& center, double dDegrees) {
  SetExAttrDataToRec();
  if (m_pProc == nullptr) return 0;
  if (!m_pRec->IsNodeType()) m_pProc->RoteRecord(m_pRec, &center, dDegrees);
  SetModifiedFlag(1, 0);
  GetExAttrDataFromRec();
  return 1;
}

int CRoDimEntity::Mirror(const DPoint& p1, const DPoint& p2) {
  SetExAttrDataToRec();
  if (m_pProc == nullptr) return 0;
  if (!m_pRec->IsNodeType()) {
    const DtLine axis{p1, p2};
    m_pProc->MirrRecord(m_pRec, &axis, 0);
  }
  SetModifiedFlag(1, 0);
  GetExAttrDataFromRec();
  return 1;
}

int CRoDimEntity::Zoom(const DPoint& center, double sx, double sy) {
  SetExAttrDataToRec();
  if (m_pProc == nullptr) return 0;
  if (!m_pRec->IsNodeType()) {
    const DPoint s{sx, sy};
    m_pProc->ZoomRecord(m_pRec, &center, &s, 0);
  }
  SetModifiedFlag(1, 0);
  GetExAttrDataFromRec();
  return 1;
}

int CRoDimEntity::Zoom(const DPoint& center, double s) { return Zoom(center, s, s); }

// Store operations ---------------------------------------------------------------

int CRoDimEntity::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  if (pCtrl == nullptr) return -10;
  SetModifiedFlag(0, 0);
  m_pRec->Clear();
  const int r = pCtrl->Read(nDtbNo, static_cast<DWORD>(dwElemNo), m_pRec);
  if (r < 0) {
    m_pRec->Clear();
    return r;
  }
  m_pFig = pCtrl->GetFig();
  if (GetExAttrDataFromRec() == 0) {
    m_pRec->Clear();
    return -10;
  }
  return r;
}

int CRoDimEntity::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (pCtrl == nullptr || m_bDeleteNext) return 0;
  SetExAttrDataToRec();
  m_pRec->GetDtbRecordPtr()->layer = static_cast<uint16_t>(m_pRec->IsAttrType() ? 0xFFFF : nLayNo);
  m_pRec->SetFig(pCtrl->GetFig());
  const int r = pCtrl->Write(nDtbNo, *m_pRec);
  if (r > 0) {
    m_pRec->SetDtbNo(pCtrl, nDtbNo);
    m_pRec->SetElemNo(static_cast<DWORD>(r));
    SetModifiedFlag(0, 0);
  } else {
    m_pRec->SetElemNo(0);
  }
  return r;
}

int CRoDimEntity::Update(CRoDtbCtrl* pCtrl) {
  if (pCtrl == nullptr || m_pRec->GetElemNo() == 0) return 0;
  if (m_bDeleteNext) return Delete(pCtrl, 1);
  if (!m_bModified) return 1;
  SetExAttrDataToRec();
  const int r = pCtrl->UpdateRecord(*m_pRec, 1, 1);
  if (r > 0) SetModifiedFlag(0, 0);
  return r;
}

int CRoDimEntity::Delete(CRoDtbCtrl* pCtrl, int bByRecord) {
  if (pCtrl == nullptr || m_pRec->GetElemNo() == 0) return 0;
  int r;
  if (bByRecord) {
    r = pCtrl->Delete(*m_pRec);
  } else {
    r = pCtrl->Delete(GetDtbNo(), m_pRec->GetElemNo());
  }
  m_pRec->SetElemNo(0);
  m_bDeleteNext = 0;
  SetModifiedFlag(0, 0);
  return r;
}
