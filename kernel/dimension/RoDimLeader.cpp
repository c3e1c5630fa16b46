// Leader and balloon dimensions: their blocks, the lead line, the shelf rule, extension lines and the
// import of an older balloon (a leader holding a separate circle part).
#include "dimension/RoDimLeader.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimText.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoDimLeader, CRoDimension)
IMPLEMENT_DYNCREATE(CRoDimBalloon, CRoDimLeader)
IMPLEMENT_DYNCREATE(CRoDimLeaderProc, CRoDimKindProc)
IMPLEMENT_DYNCREATE(CRoDimBalloonProc, CRoDimLeaderProc)

namespace RoDimLeader_detail {

const DimKindLayout kLeader{94, 30, 0, 1, 20, 66, 92};
constexpr unsigned long kLeadLine = DIMATTR_LEADER | DIMATTR_TEXTCARRIER;

bool LeadSameDirection(double a, double b) {
  const double d = std::fabs(a - b);
  return d < dimgeom::Tol() || std::fabs(360.0 - d) < dimgeom::Tol();
}

}  // namespace RoDimLeader_detail

// Leader ----------------------------------------------------------------------------

CRoDimLeader::CRoDimLeader() {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode("Leader");
}

CRoDimLeader::CRoDimLeader(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode("Leader");
}

CRoDimLeader::CRoDimLeader(const CRoDimLeader& other) : CRoDimension(other.GetFig()) { *this = other; }

CRoDimLeader& CRoDimLeader::operator=(const CRoDimLeader& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  m_bBalloon = other.m_bBalloon;
  return *this;
}

CRoDimEntity* CRoDimLeader::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimLeader(*this);
}

void CRoDimLeader::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  m_bBalloon = 0;
  NameNode("Leader");
}

int CRoDimLeader::GetLeaderAttr(DimLeaderAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  dimkind::FillHead(*this, RoDimLeader_detail::kLeader, reinterpret_cast<uint8_t*>(pAttr));
  return 1;
}

int CRoDimLeader::SetLeaderAttr(const DimLeaderAttr& a) {
  const auto* block = reinterpret_cast<const uint8_t*>(&a);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, RoDimLeader_detail::kLeader, block, &di)) SetDimInfo(&di);
  return 1;
}

int CRoDimLeader::TakeLeaderAttrFromRec(CRuntimeClass* pProcClass) {
  auto* proc = static_cast<CRoDimLeaderProc*>(EnsureProc(pProcClass));
  if (proc == nullptr || !proc->IsOwnRecord(m_pRec)) return 0;
  DimLeaderAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  return SetLeaderAttr(a);
}

int CRoDimLeader::PutLeaderAttrToRec(CRuntimeClass* pProcClass) {
  if (EnsureProc(pProcClass) == nullptr) return 0;
  m_pRec->ConditionON(DIMKIND_COND_NODE);
  DimLeaderAttr a;
  GetLeaderAttr(&a);
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

int CRoDimLeader::GetExAttrDataFromRec() { return TakeLeaderAttrFromRec(RUNTIME_CLASS(CRoDimLeaderProc)); }

int CRoDimLeader::SetExAttrDataToRec() { return PutLeaderAttrToRec(RUNTIME_CLASS(CRoDimLeaderProc)); }

int CRoDimLeader::BuildLeadLine(CDtPolyLine& lead, CRuntimeClass* pPartClass) {
  if (lead.GetCount() < 1) return 0;
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  GetDimInfo(&di);
  CRoDimEntity* part = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || (p->GetDimAttr() & RoDimLeader_detail::kLeadLine) != RoDimLeader_detail::kLeadLine) continue;
    if (p->IsKindOf(pPartClass)) {
      part = p;
      break;
    }
    // A lead line of another class gives way.
    m_list.RemoveAt(here);
    delete p;
  }
  const bool isNew = part == nullptr;
  if (isNew) {
    part = static_cast<CRoDimEntity*>(pPartClass->CreateObject());
    if (part == nullptr) return 0;
    part->Init(m_pFig);
    part->SetParent(this);
  }
  part->SetModifiedFlag(1, 0);
  part->SetPolyLine(lead, RoDimLeader_detail::kLeadLine);
  part->SetTip(di.LineAttr.startTip, 0);
  part->RefDtbRecord()->ConditionON(DIM_COND_BUILT);
  if (!isNew) return 1;
  if (AddEntTail(part, 1) == nullptr) {
    delete part;
    return 0;
  }
  return 1;
}

int CRoDimLeader::MakeLeadLine(CDtPolyLine& lead, const DPoint*) {
  return BuildLeadLine(lead, RUNTIME_CLASS(CRoDimTipArrow));
}

int CRoDimLeader::MakeDimension(CDtPolyLine& lead, const DPoint& t, const char* pszText, const DPoint* pScale) {
  using namespace RoDimLeader_detail;
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  if (!GetDimInfo(&di) || !MakeLeadLine(lead, pScale)) return 0;
  DPoint l;
  lead.GetPoint(lead.GetCount() - 1, &l);
  const double tol = dimgeom::Tol();
  if (pszText == nullptr && std::fabs(l.x - t.x) < tol && std::fabs(l.y - t.y) < tol) return 1;
  const double a = dimgeom::Dir(l, t);
  double th = 0.0;
  if (lead.GetCount() == 1) {
    th = GetTextAngle((di.Attr & 0x2000) ? 1 : 0, a, nullptr);
  } else {
    const double h = di.CharInfo.Height, w = di.CharInfo.Width;
    const double s = CDtLine::ScaleLength(std::fmax(h, w), h > w ? 90.0 : 0.0, m_scale, 1);
    // Open ranges: a leg within the tolerance of a bound is not steep.
    const bool steep = (a > 65.0 + tol && a < 115.0 - tol) || (a > 245.0 + tol && a < 295.0 - tol);
    if (steep && dimgeom::Dist(l, t) > s) th = 90.0;
  }
  // The foot of the perpendicular from the text point on the shelf's line.
  const double along = (t.x - l.x) * cosd(th) + (t.y - l.y) * sind(th);
  DPoint f = dimgeom::Along(l, th, along);
  const double phi = dimgeom::Dir(l, f);
  const unsigned char hb = LeadSameDirection(th, phi) ? 2 : 0;
  CRoDimText* text = nullptr;
  CString str;
  if (pszText != nullptr) {
    text = new CRoDimText(m_pFig);
    text->SetParent(this);
    str = text->MakeDimString(pszText, nullptr, nullptr);
    text->SetText(f, hb, 0, th, str.GetString(), DIMATTR_TEXT);
    if (AddEntTail(text, 1) == nullptr) {
      delete text;
      return 0;
    }
  }
  CRoDimEntity* part = FindDimEntity(kLeadLine);
  DRect r{};
  if (text != nullptr && GetTextRect(&r, nullptr, m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr)) {
    const double w = r.maxX - r.minX, d = dimgeom::Dist(l, f);
    if (d < w && !ZERO(w - d)) {
      f = dimgeom::Along(l, phi, w);
      text->SetText(f, hb, 0, th, str.GetString(), DIMATTR_TEXT);
    }
  }
  if (part == nullptr) return 0;
  part->AddPointPolyLine(&f);
  if (pszText == nullptr) {
    part->SetDimAttr(part->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
    part->SetModifiedFlag(1, 0);
  }
  return 1;
}

int CRoDimLeader::AddExtLine(const DPoint& p) {
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  GetDimInfo(&di);
  if (m_scale.x <= 0.0 || ZERO(m_scale.x)) m_scale.x = 1.0;
  if (m_scale.y <= 0.0 || ZERO(m_scale.y)) m_scale.y = 1.0;
  CRoDimEntity* lead = FindLeader();
  CDtPolyLine pl;
  if (lead == nullptr || !lead->GetPolyLine(&pl) || pl.GetCount() < 1) return 0;
  DPoint a, b;
  pl.GetPoint(0, &a);
  if (pl.GetCount() >= 2)
    pl.GetPoint(1, &b);
  else if (pl.IsClose())
    b = a;
  else
    return 0;
  double alpha = dimgeom::Dir(a, b);
  if (ZERO(alpha) || ZERO(alpha - 360.0)) alpha = 0.0;
  alpha = std::fmod(alpha + 360.0, 360.0);
  const double sx = m_scale.x, sy = m_scale.y;
  const double beta = atan2d(100.0 * sy * sind(alpha), 100.0 * sx * cosd(alpha));
  const double gamma = beta + 90.0;
  const double delta = atan2d(100.0 * sind(gamma) / sy, 100.0 * cosd(gamma) / sx);
  CDtLine across;
  across.start = a;
  across.end = dimgeom::Along(a, delta, 100.0);
  const DtLine along{p, dimgeom::Along(p, alpha, 100.0)};
  DPoint e = a;
  int flag = 0;
  across.GetCrossPoint(&along, &e, &flag);
  CRoDimEntity* found = FindExtLine(0);
  auto* ext = dynamic_cast<CRoDimExtLine*>(found);
  const bool isNew = ext == nullptr;
  if (isNew) {
    ext = new CRoDimExtLine(m_pFig);
    ext->SetParent(this);
  }
  ext->SetDimAngle(alpha);
  ext->SetExtAngle(delta - alpha);
  ext->SetBasePoint(e);
  const DtLine seg{a, b};
  if (!ext->MakeExtLine(e, seg, di.ELOffset, di.ELExtension, &m_scale)) {
    if (isNew) delete ext;
    return 0;
  }
  ext->SetDimAttr(ext->GetDimAttr() | DIMATTR_SIDE1);
  ext->SetModifiedFlag(1, 0);
  if (!isNew) return 1;
  if (AddEntTail(ext, 1) == nullptr) {
    delete ext;
    return 0;
  }
  return 1;
}

void CRoDimLeader::SettingsFromText() {
  auto* text = dynamic_cast<CRoDimText*>(FindDimText());
  DimInfo di;
  if (text == nullptr || !text->RefDtbRecord()->IsCharType() || !GetDimInfo(&di)) return;
  DPoint p;
  int style = 0;
  text->RefDtbRecord()->GetDtChar(&p, &di.CharInfo, &style);
  di.reserved56 = static_cast<uint16_t>(style);
  DimTextAttr ta;
  if (text->GetTextAttr(&ta)) {
    di.Fpunder = ta.Fpunder;
    di.DigitsZero = ta.DigitsZero;
  }
  SetDimInfo(&di);
}

int CRoDimLeader::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_bBalloon = FindBalloon() != nullptr ? 1 : 0;
  SettingsFromText();
  return 0;
}

// Balloon ---------------------------------------------------------------------------

CRoDimBalloon::CRoDimBalloon() {
  m_bBalloon = 1;
  NameNode("Balloon");
}

CRoDimBalloon::CRoDimBalloon(CRoFig* pFig) : CRoDimLeader(pFig) {
  m_bBalloon = 1;
  NameNode("Balloon");
}

CRoDimBalloon::CRoDimBalloon(const CRoDimBalloon& other) : CRoDimLeader(other.GetFig()) { *this = other; }

CRoDimBalloon& CRoDimBalloon::operator=(const CRoDimBalloon& other) {
  if (this != &other) CRoDimLeader::operator=(other);
  return *this;
}

CRoDimEntity* CRoDimBalloon::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimBalloon(*this);
}

void CRoDimBalloon::Init(CRoFig* pFig) {
  CRoDimLeader::Init(pFig);
  m_bBalloon = 1;
  NameNode("Balloon");
}

int CRoDimBalloon::GetExAttrDataFromRec() { return TakeLeaderAttrFromRec(RUNTIME_CLASS(CRoDimBalloonProc)); }

int CRoDimBalloon::SetExAttrDataToRec() { return PutLeaderAttrToRec(RUNTIME_CLASS(CRoDimBalloonProc)); }

int CRoDimBalloon::MakeLeadLine(CDtPolyLine& lead, const DPoint*) {
  if (!BuildLeadLine(lead, RUNTIME_CLASS(CRoDimBallLeader))) return 0;
  auto* part = dynamic_cast<CRoDimBallLeader*>(FindDimEntity(RoDimLeader_detail::kLeadLine));
  DimInfo di;
  if (part != nullptr && GetDimInfo(&di)) {
    DimTipArrowAttr a;
    part->GetTipArrowAttr(&a);
    a.SizeFlags = (a.SizeFlags & ~0x400u) | (di.Attr & 0x400u);
    a.DimAttr = static_cast<uint32_t>(part->GetDimAttr());
    part->SetTipArrowAttr(a);
  }
  return 1;
}

int CRoDimBalloon::MakeDimension(CDtPolyLine& lead, const char* pszText, const DPoint* pScale) {
  RemoveAllEnt();
  if (pScale != nullptr) m_scale = *pScale;
  DimInfo di;
  if (!GetDimInfo(&di) || !MakeLeadLine(lead, pScale)) return 0;
  DPoint c;
  lead.GetPoint(lead.GetCount() - 1, &c);
  auto* part = dynamic_cast<CRoDimTipArrow*>(FindLeader());
  if (part == nullptr) return 0;
  part->SetTipe(5);
  part->SetSizeTipe(di.Ballrad, 1);
  if (pszText == nullptr) return 1;
  auto* text = new CRoDimText(m_pFig);
  text->SetParent(this);
  const CString str = text->MakeDimString(pszText, nullptr, nullptr);
  text->SetText(c, 1, 1, 0.0, str.GetString(), DIMATTR_TEXT);
  if (AddEntTail(text, 1) == nullptr) {
    delete text;
    return 0;
  }
  CRoCharStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetCharStyleCtrl() : nullptr;
  if (styles != nullptr) {
    CRoCharStyle* st = styles->GetStyle(static_cast<WORD>(di.reserved56));
    if (st == nullptr || !st->IsUseLineDist()) {
      DPoint p;
      ChrInfo info;
      int style = 0;
      text->RefDtbRecord()->GetDtChar(&p, &info, &style);
      info.LineSpace = 0.0;
      text->RefDtbRecord()->SetDtChar(&p, &info, style);
    }
  }
  return 1;
}

int CRoDimBalloon::ImportDimLeader(const CRoDimLeader& leader) {
  CRoDimLeader& src = const_cast<CRoDimLeader&>(leader);
  if (src.FindBalloon() == nullptr) return 0;
  // The lead line must be there before anything is taken over.
  bool haveLead = false;
  for (POSITION pos = src.GetEntHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = src.GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_LEADER) && p->IsValid(1 | 4)) haveLead = true;
  }
  if (!haveLead) return 0;
  CRoDimension::operator=(leader);
  m_bBalloon = 1;
  CString name;
  if (!m_pRec->GetEntityProcName(&name) || name.IsEmpty() || !m_pRec->DelEntityProc(name.GetString())) return 0;
  delete m_pProc;
  m_pProc = nullptr;
  NameNode("Balloon");
  SetExAttrDataToRec();
  CRoDimEntity* ball = FindBalloon();
  DtArc circle{};
  const bool haveCircle = ball != nullptr && ball->GetArc(&circle);
  if (ball != nullptr) {
    ball->SetInvisible(1);
    ball->SetModifiedFlag(1, 0);
  }
  POSITION at = nullptr;
  CRoDimEntity* old = nullptr;
  for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
    POSITION here = pos;
    CRoDimEntity* p = GetEntNext(pos);
    if (p != nullptr && (p->GetDimAttr() & DIMATTR_LEADER) && p->IsValid(1 | 4)) {
      at = here;
      old = p;
      break;
    }
  }
  if (old == nullptr) return 0;
  auto* lead = dynamic_cast<CRoDimBallLeader*>(old);
  if (lead == nullptr) {
    lead = new CRoDimBallLeader(m_pFig);
    lead->CRoDimEntity::operator=(*old);
    CString pname;
    if (!lead->RefDtbRecord()->GetEntityProcName(&pname) || pname.IsEmpty() ||
        !lead->RefDtbRecord()->DelEntityProc(pname.GetString())) {
      delete lead;
      return 0;
    }
    DimTipArrowAttr ta;
    auto* oldArrow = dynamic_cast<CRoDimTipArrow*>(old);
    if (oldArrow != nullptr && oldArrow->GetTipArrowAttr(&ta)) {
      ta.DimAttr = static_cast<uint32_t>(lead->GetDimAttr());
      lead->SetTipArrowAttr(ta);
      if (lead->RefDtbRecord()->SetExAttr("CRoDimBallLeaderProc", &ta, sizeof ta))
        lead->RefDtbRecord()->ConditionON(DIM_COND_PROCEDURE);
    }
    if (InsertEntAfter(at, lead, 1) == nullptr) {
      delete lead;
      return 0;
    }
    m_list.RemoveAt(at);
    delete old;
  }
  lead->SetTipe(5);
  DimInfo di;
  if (GetDimInfo(&di)) lead->SetSizeTipe(di.Ballrad, 1);
  if (haveCircle) {
    const int n = lead->GetPolyLineCount();
    if (n > 0) lead->SetPointPolyLine(n - 1, &circle.center);
  }
  return 1;
}

int CRoDimBalloon::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_bBalloon = 1;
  auto* part = dynamic_cast<CRoDimBallLeader*>(FindLeader());
  DimInfo di;
  if (part != nullptr && GetDimInfo(&di)) {
    di.Ballrad = part->GetSizeE();
    di.Attr = (di.Attr & ~0x400u) | (part->GetSizeFlags() & 0x400u);
    SetDimInfo(&di);
  }
  SettingsFromText();
  return 0;
}

// Procedures ------------------------------------------------------------------------

const DimKindLayout& CRoDimLeaderProc::KindLayout() const { return RoDimLeader_detail::kLeader; }

CRoDimEntity* CRoDimLeaderProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimLeader>(*this, pRec);
}

CRoDimEntity* CRoDimBalloonProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimBalloon>(*this, pRec);
}

int CRoDimLeaderProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                     double* pDist, int* pHit) {
  return SerialDistCheckPoint(pRec, pSch, pDist, pHit);
}

int CRoDimLeaderProc::ZoomKindAttr(uint8_t* block, const DPoint& scale) const {
  ZoomHeadChars(block, scale);
  return 1;
}

int CRoDimBalloonProc::ZoomKindAttr(uint8_t* block, const DPoint& scale) const {
  ZoomHeadChars(block, scale);
  double r;
  std::memcpy(&r, block + 84, 8);
  r *= std::fmin(scale.x, scale.y);
  std::memcpy(block + 84, &r, 8);
  return 1;
}
