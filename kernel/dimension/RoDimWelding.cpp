// Welding symbols: their block, the unit shapes of the seventeen weld marks, the mark on its own or on the
// reference line of a lead line, the rebuild with new settings and the points taken back on reading.
#include "dimension/RoDimWelding.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimMark.h"
#include "dimension/RoDimTextKinds.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoDimWelding, CRoDimension)

namespace RoDimWelding_detail {

constexpr const char* kNode = "Welding";
constexpr unsigned long kLeadLine = DIMATTR_MARK | DIMATTR_LEADER;
constexpr DWORD kPartCond = 0x23500000;
// Parts passed over when the symbol takes its points back: constructed (0x2000000) and invalid ones.
constexpr unsigned long kSkipOnRead = 0x2000000 | DIMATTR_INVALID;

// One element of a unit shape: a line (x0, y0)-(x1, y1), or an arc with centre (a, b), radius c and the
// angles d to e.
struct UnitElem {
  bool arc;
  double a, b, c, d, e;
};

struct UnitShape {
  int count;
  UnitElem elems[6];
  double right, left;
};

constexpr UnitElem kCrossA{false, -0.5, 0.5, 0.5, -0.5, 0};
constexpr UnitElem kCrossB{false, -0.5, -0.5, 0.5, 0.5, 0};
constexpr UnitElem kCrossC{false, 0, 0.5, 0, -0.5, 0};

constexpr UnitShape kShapes[DIMWELD_TYPES] = {
    {2, {{false, 0, 0, 0, 1, 0}, {false, 0, 0, 1, 1, 0}}, 1, 0},
    {2, {{false, 0, 0, 0, -1, 0}, {false, 0, 0, 1, -1, 0}}, 1, 0},
    {2, {{false, 0, 0, -0.75, 0.75, 0}, {false, 0, 0, 0.75, 0.75, 0}}, 0.75, 0.75},
    {2, {{false, 0, 0, -0.75, -0.75, 0}, {false, 0, 0, 0.75, -0.75, 0}}, 0.75, 0.75},
    {2, {{false, 0, 0, 0, 1, 0}, {true, 0, 1, 0.75, 270, 360}}, 0.75, 0},
    {2, {{false, 0, 0, 0, -1, 0}, {true, 0, -1, 0.75, 0, 90}}, 0.75, 0},
    {2, {{false, 0, 0, 0, 0.25, 0}, {true, 0, 1, 0.75, 180, 360}}, 0.75, 0.75},
    {2, {{false, 0, 0, 0, -0.25, 0}, {true, 0, -1, 0.75, 0, 180}}, 0.75, 0.75},
    {3, {{false, 0, 0, 0, 1, 0}, {false, 0, 0, 1, 0, 0}, {false, 0, 1, 1, 0, 0}}, 1, 0},
    {3, {{false, 0, 0, 0, -1, 0}, {false, 0, 0, 1, 0, 0}, {false, 0, -1, 1, 0, 0}}, 1, 0},
    {4, {{false, 0, 0, 2, 0, 0}, {false, 0, 0, 0, -1, 0}, {false, 2, 0, 2, 1, 0}, {false, 0, -1, 2, 1, 0}}, 2, 0},
    {2, {{false, 0, 0, 0, 0.875, 0}, {false, 0.75, 0, 0.75, 0.875, 0}}, 0.75, 0},
    {2, {{false, 0, 0, 0, -0.875, 0}, {false, 0.75, 0, 0.75, -0.875, 0}}, 0.75, 0},
    {4, {kCrossA, kCrossB, kCrossC, {false, -0.5, 0.75, 0.5, 0.75, 0}}, 0.5, 0.5},
    {4, {kCrossA, kCrossB, kCrossC, {false, -0.5, -0.75, 0.5, -0.75, 0}}, 0.5, 0.5},
    {3, {kCrossA, kCrossB, kCrossC}, 0.5, 0.5},
    {6,
     {kCrossA,
      kCrossB,
      kCrossC,
      {false, 0.5, 0.5, 1.5, -0.5, 0},
      {false, 0.5, -0.5, 1.5, 0.5, 0},
      {false, 1, 0.5, 1, -0.5, 0}},
     1.5,
     0.5},
};

bool ValidType(int n) { return n >= 0 && n < DIMWELD_TYPES; }

}  // namespace RoDimWelding_detail

namespace weldk = RoDimWelding_detail;

CRoDimWelding::CRoDimWelding() {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode(weldk::kNode);
}

CRoDimWelding::CRoDimWelding(CRoFig* pFig) : CRoDimension(pFig) {
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  NameNode(weldk::kNode);
}

CRoDimWelding::CRoDimWelding(const CRoDimWelding& other) : CRoDimension(other.GetFig()) { *this = other; }

CRoDimWelding& CRoDimWelding::operator=(const CRoDimWelding& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  m_anchor = other.m_anchor;
  m_nType = other.m_nType;
  return *this;
}

CRoDimEntity* CRoDimWelding::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimWelding(*this);
}

void CRoDimWelding::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_dwDimAttr = 0x1000;
  m_bModified = 1;
  m_anchor = m_second = DPoint{0.0, 0.0};
  m_nType = 0;
  NameNode(weldk::kNode);
}

// Block ------------------------------------------------------------------------------

double CRoDimWelding::MarkSize(const DimInfo& di) const {
  return std::fabs(di.WeldSize) < dimgeom::Tol() ? di.FinishSize : di.WeldSize;
}

int CRoDimWelding::GetWeldAttr(DimWeldAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  auto* block = reinterpret_cast<uint8_t*>(pAttr);
  if (dimkind::FillHead(*this, DIMWELD_LAYOUT, block)) {
    DimInfo di;
    GetDimInfo(&di);
    pAttr->WeldSize = MarkSize(di);
    pAttr->WeldExtension = di.WeldExtension;
  }
  pAttr->WeldType = static_cast<uint32_t>(m_nType);
  return 1;
}

int CRoDimWelding::SetWeldAttr(const DimWeldAttr& a) {
  const auto* block = reinterpret_cast<const uint8_t*>(&a);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, DIMWELD_LAYOUT, block, &di)) {
    di.WeldSize = a.WeldSize;
    di.WeldExtension = a.WeldExtension;
    SetDimInfo(&di);
  }
  m_nType = static_cast<int>(a.WeldType);
  return 1;
}

int CRoDimWelding::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimWeldingProc));
  return dimkind::ReadKindBlock<CRoDimWeldingProc, DimWeldAttr>(
      proc, m_pRec, [this](const DimWeldAttr& a) { return SetWeldAttr(a); });
}

int CRoDimWelding::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimWeldingProc));
  return dimkind::WriteKindBlock<DimWeldAttr>(proc, m_pRec, ProcName(), [this](DimWeldAttr* a) { GetWeldAttr(a); });
}

// Reading ----------------------------------------------------------------------------

int CRoDimWelding::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  if (!dimkind::IsKindNode(*m_pRec, weldk::kNode)) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

void CRoDimWelding::SettingsFromMarkText(CRoDimEntity* pText) {
  auto* text = dynamic_cast<CRoDimText*>(pText);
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

int CRoDimWelding::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  bool haveMark = false, haveText = false;
  for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || (p->GetDimAttr() & weldk::kSkipOnRead)) continue;
    if (auto* mark = dynamic_cast<CRoDimMarkEnt*>(p)) {
      if (!haveMark || (p->GetDimAttr() & DIMATTR_LEADER)) {
        DimMarkEntAttr a;
        mark->GetMarkEntAttr(&a);
        m_anchor = a.GetBase();
        m_second = a.GetDir();
        haveMark = true;
      }
    } else if (!haveText && p->IsKindOf(RUNTIME_CLASS(CRoDimMarkText))) {
      SettingsFromMarkText(p);
      haveText = true;
    }
  }
  return 0;
}

// Building ---------------------------------------------------------------------------

int CRoDimWelding::SetType(int nType) {
  if (!weldk::ValidType(nType)) return 0;
  m_nType = nType;
  return 1;
}

int CRoDimWelding::WeldReach(int nType, double* pRight, double* pLeft) {
  if (!weldk::ValidType(nType)) return 0;
  if (pRight != nullptr) *pRight = weldk::kShapes[nType].right;
  if (pLeft != nullptr) *pLeft = weldk::kShapes[nType].left;
  return 1;
}

void CRoDimWelding::NormalizeScale(const DPoint* pScale) {
  if (pScale != nullptr) m_scale = *pScale;
  // A zero or negative factor would divide the mark away.
  if (m_scale.x <= 0.0 || ZERO(m_scale.x)) m_scale.x = 1.0;
  if (m_scale.y <= 0.0 || ZERO(m_scale.y)) m_scale.y = 1.0;
}

int CRoDimWelding::MakeWeldMarkElem(int nType, const CDSize& size, const DPoint& o, CDtElementArray& out,
                                    const DPoint* pScale) {
  if (pScale != nullptr) NormalizeScale(pScale);
  if (!weldk::ValidType(nType)) return 0;
  const double w = size.cx, h = size.cy;
  const weldk::UnitShape& shape = weldk::kShapes[nType];
  for (int i = 0; i < shape.count; ++i) {
    const weldk::UnitElem& u = shape.elems[i];
    DtElement e{};
    if (u.arc) {
      DtArc arc{};
      arc.center = DPoint{o.x + u.a * w, o.y + u.b * h};
      arc.radius = u.c * w;
      arc.start = u.d;
      arc.end = u.e;
      arc.flags = (u.e - u.d == 360.0) ? DTARC_FULL : 0;
      roSetElementBody(&e, ROELEM_ARC, arc);
    } else {
      const DtLine line{{o.x + u.a * w, o.y + u.b * h}, {o.x + u.c * w, o.y + u.d * h}};
      roSetElementBody(&e, ROELEM_LINE, line);
    }
    out.Add(e);
  }
  return static_cast<int>(out.GetSize());
}

int CRoDimWelding::MakeDimension(int nType, const DPoint& anchor, const DPoint* pScale) {
  RemoveAllEnt();
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  if (!SetType(nType)) return 0;
  NormalizeScale(pScale);
  const double s = MarkSize(di);
  const CDSize size(s / m_scale.x, s / m_scale.y);
  m_anchor = anchor;
  m_second = DPoint{anchor.x + s, anchor.y};
  CDtElementArray elems;
  if (MakeWeldMarkElem(nType, size, anchor, elems, nullptr) == 0) return 0;
  for (INT_PTR i = 0; i < elems.GetSize(); ++i) {
    const DtElement& e = elems[i];
    if (e.kind != ROELEM_LINE && e.kind != ROELEM_ARC) continue;
    auto* part = new (std::nothrow) CRoDimMarkEnt(m_pFig);
    if (part == nullptr) return 0;
    part->SetParent(this);
    if (e.kind == ROELEM_LINE) {
      const DtLine line = roElementBody<DtLine>(e);
      part->SetLine(&line, DIMATTR_MARK);
    } else {
      const DtArc arc = roElementBody<DtArc>(e);
      part->SetArc(&arc, DIMATTR_MARK);
    }
    part->SetDimAttr(DIMATTR_MARK);
    part->SetModifiedFlag(1, 0);
    part->SetTip(0, 0);
    part->RefDtbRecord()->ConditionON(weldk::kPartCond);
    part->SetAttrPoints(m_anchor, m_second);
    if (AddEntTail(part, 1) == nullptr) {
      delete part;
      return 0;
    }
  }
  return 1;
}

int CRoDimWelding::MakeDimension(int nType, CDtPolyLine& lead, const DPoint& point, const DPoint* pScale) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  const double S = MarkSize(di);
  if (!SetType(nType)) return 0;
  if (lead.GetCount() < 1) return MakeDimension(nType, point, pScale);
  CDtPolyLine pts(lead);
  pts.Normalize();
  if (pts.GetCount() < 2) return 0;
  NormalizeScale(pScale);
  DPoint L;
  pts.GetPoint(pts.GetCount() - 1, &L);
  // The foot of the perpendicular from the point on the horizontal line through the last lead point.
  DPoint F{point.x, L.y};
  const double tol = dimgeom::Tol();
  double theta = 180.0;
  if (dimgeom::Same(F, L)) {
    theta = 0.0;
  } else {
    const double a = dimgeom::Dir(L, F);
    if (std::fabs(a) < tol || std::fabs(a - 360.0) < tol) theta = 0.0;
  }
  const double s = S / m_scale.x;
  double R = 0.0, K = 0.0;
  WeldReach(nType, &R, &K);
  const double gap = s * (theta == 0.0 ? K : R);
  const double behind = s * (theta == 0.0 ? R : K);
  if (dimgeom::Dist(L, F) < gap) F = dimgeom::Along(L, theta, gap);
  if (!MakeDimension(nType, F, nullptr)) return 0;
  const double run = behind + di.WeldExtension / m_scale.x;
  const DPoint E{theta == 0.0 ? F.x + run : F.x - run, F.y};
  pts.AddPoint(&E);
  auto* part = new (std::nothrow) CRoDimMarkEnt(m_pFig);
  if (part == nullptr) return 0;
  part->SetParent(this);
  part->SetPolyLine(pts, weldk::kLeadLine);
  part->SetTip(di.LineAttr.startTip, 0);
  part->RefDtbRecord()->ConditionON(weldk::kPartCond);
  part->SetAttrPoints(m_anchor, m_second);
  part->SetModifiedFlag(1, 0);
  if (AddEntHead(part, 1) == nullptr) {
    delete part;
    return 0;
  }
  return 1;
}

int CRoDimWelding::ModifyDimension(const DimInfo& info) {
  if (m_list.IsEmpty()) return 0;
  CDtPolyLine lead;
  for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr || (p->GetDimAttr() & weldk::kLeadLine) != weldk::kLeadLine || !p->IsValid(1 | 4) ||
        p->IsDeleteNext())
      continue;
    CDtPolyLine pl;
    if (p->GetPolyLine(&pl) && pl.GetCount() >= 2) {
      for (int i = 0; i + 1 < pl.GetCount(); ++i) {
        DPoint q;
        pl.GetPoint(i, &q);
        lead.AddPoint(&q);
      }
    }
    break;
  }
  CRoDimWelding tmp(m_pFig);
  tmp.SetDimInfo(&info);
  const DPoint scale = m_scale;
  const int ok = lead.GetCount() > 0 ? tmp.MakeDimension(m_nType, lead, m_anchor, &scale)
                                     : tmp.MakeDimension(m_nType, m_anchor, &scale);
  if (!ok) return 0;
  m_anchor = tmp.m_anchor;
  m_second = tmp.m_second;
  // The old parts leave the drawing at the next update instead of staying in it hidden.
  for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = m_list.GetNext(pos);
    if (p == nullptr) continue;
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
  }
  DimInfo di;
  if (m_pDimInfo != nullptr && tmp.GetDimInfo(&di)) SetDimInfo(&di);
  for (POSITION pos = tmp.m_list.GetHeadPosition(); pos != nullptr;) {
    CRoDimEntity* p = tmp.m_list.GetNext(pos);
    CRoDimEntity* c = p != nullptr ? p->Clone() : nullptr;
    if (c == nullptr) continue;
    c->SetParent(this);
    if (AddEntTail(c, 1) == nullptr) delete c;
  }
  SetModifiedFlag(1, 0);
  return 1;
}
