#include "property/RoPropertyBlockGeom.h"

#include <cmath>
#include <cstring>

#include "base/RoNumString.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "ui/uiwnd.h"

namespace {

constexpr UINT kGeomGroupComment = 18031;  // "要素タイプ"
constexpr UINT kGeomDirection = 18037;  // "CCW (反時計回り)\nCW (時計回り)"

const uint16_t kGeomArcBits[] = {DTARC_CW, DTARC_FULL, DTARC_AREA};

}  // namespace

// ---- point

int CRoPropertyDtPoint::Add(CRoProperties* properties, unsigned int flags) {
  Begin(properties);
  Append(MakeGroup(flags, 19520, kGeomGroupComment));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19348));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19349));
  return m_nCount;
}

int CRoPropertyDtPoint::SetValue(const DPoint* point) {
  if (point == nullptr) return 0;
  Fill(1, point->x);
  Fill(2, point->y);
  return 1;
}

int CRoPropertyDtPoint::GetValue(DPoint* point) const {
  if (point == nullptr) return 0;
  int got = Take(1, &point->x);
  got |= Take(2, &point->y);
  return got;
}

// ---- line

int CRoPropertyDtLine::Add(CRoProperties* properties, unsigned int flags, int withLength) {
  Begin(properties);
  m_bLength = withLength;
  Append(MakeGroup(flags, 19521, kGeomGroupComment));
  for (UINT title : {19312u, 19313u, 19316u, 19317u}) Append(MakeEx(PIT_DOUBLE, Plain(flags), title));
  if (withLength) {
    Append(MakeEx(PIT_LENGTH, flags | PCS_READONLY, 19301));
    Append(MakeEx(PIT_ANGLE, flags | PCS_READONLY, 19310));
  }
  return m_nCount;
}

int CRoPropertyDtLine::SetValue(const DtLine* line) {
  if (line == nullptr) return 0;
  Fill(1, line->start.x);
  Fill(2, line->start.y);
  Fill(3, line->end.x);
  Fill(4, line->end.y);
  if (m_bLength) {
    const CDtLine l(*line);
    Fill(5, l.GetLength());
    Fill(6, l.GetAngle());
  }
  return 1;
}

int CRoPropertyDtLine::GetValue(DtLine* line) const {
  if (line == nullptr) return 0;
  int got = Take(1, &line->start.x);
  got |= Take(2, &line->start.y);
  got |= Take(3, &line->end.x);
  got |= Take(4, &line->end.y);
  return got;
}

// ---- arc-like blocks

void CRoPropertyDtCurve::KeepSettings(int withLength, int diameter, int angleText) {
  m_bLength = withLength;
  m_bDiameter = diameter;
  m_bAngle60 = angleText;
}

void CRoPropertyDtCurve::AppendFlagRows(unsigned int flags) {
  Append(MakeList(1, Plain(flags), 19350, RoTextId(kGeomDirection)));
  Append(MakeList(1, Plain(flags), 19351, RoTextId(18038)));
  Append(MakeList(1, Plain(flags), 19352, RoTextId(18039)));
  if (m_bLength) {
    Append(MakeEx(PIT_DOUBLE, flags | PCS_READONLY, 19301));
    Append(MakeEx(PIT_DOUBLE, flags | PCS_READONLY, 19353));
  }
}

void CRoPropertyDtCurve::ShowDiameters(int on, std::initializer_list<int> rows) {
  for (int row : rows) {
    double value = 0;
    if (on != m_bDiameter && Take(row, &value)) SetValue(row, on ? value * 2 : value * 0.5, 1);
  }
  m_bDiameter = on;
}

template <class Curve>
void CRoPropertyDtCurve::FillFlagsAndLength(int flagsRow, uint16_t flags, const Curve& curve) {
  FillBits(flagsRow, flags, kGeomArcBits, 3);
  if (!m_bLength) return;
  double start = 0, end = 0;
  curve.GetAngleCCW(&start, &end);
  Fill(flagsRow + 3, curve.GetLength());
  FillAngleRow(flagsRow + 4, end - start);
}

// ---- arc

int CRoPropertyDtArc::Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter,
                          int angleText) {
  KeepSettings(withLength, diameter, angleText);
  Begin(properties);
  Append(MakeGroup(flags, 19528, kGeomGroupComment));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19318));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19319));
  Append(diameter ? MakeEx(PIT_DIAMETER, flags, 19324) : MakeEx(PIT_RADIUS, flags, 19323));
  for (int end = 0; end < 2; ++end) {
    auto* angle = new CRoPropertyItemExEx(PIT_ANGLE, flags | PCS_EXEX, RoTextId(end ? 19322 : 19321),
                                          RoTextId(18205));
    angle->SetSpCode(RoText(19371));
    angle->SetOnPropertyEventUpdateValue(end ? OnPropertyEventUpdateValueAngleAe : OnPropertyEventUpdateValueAngleAs,
                                         reinterpret_cast<long>(this));
    Append(angle);
  }
  AppendFlagRows(flags);
  return m_nCount;
}

void CRoPropertyDtArc::SetDiameter(int diameter) {
  ShowDiameters(diameter ? 1 : 0, {3});
  if (CRoPropertyItem* row = Data(3)) row->SetTitle(RoText(m_bDiameter ? 19324u : 19323u));
}

int CRoPropertyDtArc::SetValue(const DtArc* arc, int diameter, int angleText) {
  if (arc == nullptr) return 0;
  m_arc = *arc;
  if (diameter >= 0) SetDiameter(diameter);
  if (angleText >= 0) m_bAngle60 = angleText;
  Fill(1, arc->center.x);
  Fill(2, arc->center.y);
  Fill(3, m_bDiameter ? arc->radius * 2 : arc->radius);
  FillAngleRow(4, arc->start);
  FillAngleRow(5, arc->end);
  FillFlagsAndLength(6, arc->flags, CDtArc(*arc));
  return 1;
}

int CRoPropertyDtArc::GetValue(DtArc* arc) const {
  if (arc == nullptr) return 0;
  int got = Take(1, &arc->center.x);
  got |= Take(2, &arc->center.y);
  double radius = 0;
  if (Take(3, &radius)) {
    arc->radius = m_bDiameter ? radius * 0.5 : radius;
    got = 1;
  }
  double angle = 0;
  if (Take(4, &angle)) arc->start = angle, got = 1;
  if (Take(5, &angle)) arc->end = angle, got = 1;
  return TakeBits(6, &arc->flags, kGeomArcBits, 3) | got;
}

int CRoPropertyDtArc::OnPropertyEventUpdateValueAngleAs(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyDtArc*>(block);
  return self != nullptr ? self->OnAngleLetter(item, 1) : 0;
}

int CRoPropertyDtArc::OnPropertyEventUpdateValueAngleAe(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyDtArc*>(block);
  return self != nullptr ? self->OnAngleLetter(item, 0) : 0;
}

int CRoPropertyDtArc::OnAngleLetter(CRoPropertyItem* item, int startRow) {
  if (item == nullptr) return 0;
  CString text = item->GetValue();
  text.TrimLeft();
  if (text.IsEmpty()) return 0;
  const char letter = text[0];
  const bool length = letter == 'L' || letter == 'l';
  const bool open = letter == 'O' || letter == 'o';
  if (!length && !open) return 0;
  CRoNumString number(3, -1);
  number = text.Mid(1);
  double value = 0;
  if (number.GetNum(&value, 1, nullptr) != 1) return 0;
  // The arc as the other rows give it, its direction, kind and fill included;
  // the row being typed holds the letter.
  CDtArc arc(m_arc);
  Take(1, &arc.center.x);
  Take(2, &arc.center.y);
  double radius = 0;
  if (Take(3, &radius)) arc.radius = m_bDiameter ? radius * 0.5 : radius;
  double other = 0;
  if (Take(startRow ? 5 : 4, &other)) (startRow ? arc.end : arc.start) = other;
  TakeBits(6, &arc.flags, kGeomArcBits, 3);
  if (length)
    arc.SetLength(value, startRow);
  else
    arc.SetOpenAngle(value, startRow);
  arc.Normalize();
  m_arc = arc;
  const double angle = startRow ? arc.start : arc.end;
  SetValue(startRow ? 4 : 5, angle, 1);
  // The row is still taking the typed text as a text, which leaves its
  // number alone: the angle becomes its number here.
  if (auto* row = dynamic_cast<CRoPropertyItemEx*>(item)) row->m_dNumber = angle;
  return 0;
}

// ---- ellipse

int CRoPropertyDtEllipse::Add(CRoProperties* properties, unsigned int flags, int withLength, int diameter,
                              int angleText) {
  KeepSettings(withLength, diameter, angleText);
  Begin(properties);
  Append(MakeGroup(flags, 19529, kGeomGroupComment));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19318));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19319));
  Append(MakeEx(diameter ? PIT_DIAMETER : PIT_RADIUS, flags, 19346));
  Append(MakeEx(diameter ? PIT_DIAMETER : PIT_RADIUS, flags, 19347));
  for (UINT title : {19354u, 19321u, 19322u}) Append(MakeEx(PIT_ANGLE, flags, title));
  AppendFlagRows(flags);
  return m_nCount;
}

void CRoPropertyDtEllipse::SetDiameter(int diameter) {
  ShowDiameters(diameter ? 1 : 0, {3, 4});
}

int CRoPropertyDtEllipse::SetValue(const DtEllipse* ellipse, int diameter, int angleText) {
  if (ellipse == nullptr) return 0;
  if (diameter >= 0) SetDiameter(diameter);
  if (angleText >= 0) m_bAngle60 = angleText;
  const double k = m_bDiameter ? 2 : 1;
  Fill(1, ellipse->center.x);
  Fill(2, ellipse->center.y);
  Fill(3, ellipse->radius1 * k);
  Fill(4, ellipse->radius2 * k);
  FillAngleRow(5, ellipse->rotation);
  FillAngleRow(6, ellipse->start);
  FillAngleRow(7, ellipse->end);
  FillFlagsAndLength(8, ellipse->flags, CDtEllipse(*ellipse));
  return 1;
}

int CRoPropertyDtEllipse::GetValue(DtEllipse* ellipse) const {
  if (ellipse == nullptr) return 0;
  const double k = m_bDiameter ? 0.5 : 1;
  int got = Take(1, &ellipse->center.x);
  got |= Take(2, &ellipse->center.y);
  double r = 0;
  if (Take(3, &r)) ellipse->radius1 = r * k, got = 1;
  if (Take(4, &r)) ellipse->radius2 = r * k, got = 1;
  got |= Take(5, &ellipse->rotation);
  got |= Take(6, &ellipse->start);
  got |= Take(7, &ellipse->end);
  return TakeBits(8, &ellipse->flags, kGeomArcBits, 3) | got;
}

// ---- polyline

int CRoPropertyDtPolyLine::Add(CRoProperties* properties, unsigned int flags, int withLength) {
  m_bLength = withLength;
  Begin(properties);
  Append(MakeGroup(flags, 19525, kGeomGroupComment));
  Append(MakeEx(PIT_INT, Plain(flags) | PCS_READONLY, 19355));
  Append(MakeList(1, Plain(flags), 19356, RoTextId(18040)));
  Append(MakeList(1, Plain(flags), 19357, RoTextId(18041)));
  Append(MakeList(1, Plain(flags), 19352, RoTextId(18039)));
  if (withLength) Append(MakeEx(PIT_DOUBLE, flags | PCS_READONLY, 19301));
  return m_nCount;
}

int CRoPropertyDtPolyLine::SetValue(const CDtPolyLine& polyline) {
  Fill(1, polyline.GetCount());
  Fill(2, polyline.IsClose());
  Fill(3, polyline.IsApprox());
  Fill(4, polyline.IsArea());
  if (m_bLength) Fill(5, polyline.GetLength());
  return 1;
}

int CRoPropertyDtPolyLine::GetValue(CDtPolyLine* polyline) const {
  if (polyline == nullptr) return 0;
  int got = 0, on = 0;
  if (Take(2, &on)) polyline->SetClose(on != 0), got = 1;
  if (Take(3, &on)) polyline->SetApprox(on != 0), got = 1;
  if (Take(4, &on)) polyline->SetArea(on != 0), got = 1;
  return got;
}

// ---- character string

int CRoPropertyDtChar::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig) {
  m_pFig = fig;
  Begin(properties);
  Append(MakeGroup(flags, 19524, kGeomGroupComment));
  CRoPropertyItemEx* text = MakeEx(PIT_STRING, Plain(flags), 19024);
  text->SetVisibleColumn(32);
  Append(text);
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19348));
  Append(MakeEx(PIT_DOUBLE, Plain(flags), 19349));
  auto* styles = new CRoPropertyItemCharStyleList(fig, Plain(flags), RoTextId(19339), "");
  styles->InsertListItem(0, RoText(19340), 0);
  Append(styles);
  return m_nCount;
}

void CRoPropertyDtChar::SetFig(CRoFig* fig) {
  if (fig == m_pFig) return;
  m_pFig = fig;
  auto* styles = dynamic_cast<CRoPropertyItemCharStyleList*>(GetItem(4));
  if (fig == nullptr || styles == nullptr) return;
  // The entry of the same name stays chosen; "未使用" leads the new list too.
  int old = -1;
  CString chosen;
  if (styles->CRoPropertyItem::GetValue(&old) && old >= 0) styles->GetListString(old, &chosen);
  styles->RemoveList(-1);
  styles->AddList(fig->GetCharStyleCtrl());
  styles->InsertListItem(0, RoText(19340), 0);
  const int at = chosen.IsEmpty() ? -1 : styles->FindListString(chosen);
  if (old >= 0) styles->SetInitValue(at >= 0 ? at : 0);
}

int CRoPropertyDtChar::SetValue(const char* text, const DPoint* point, int styleNo) {
  if (m_pFig == nullptr) return 0;
  FillText(1, text != nullptr ? text : "");
  if (point != nullptr) {
    Fill(2, point->x);
    Fill(3, point->y);
  }
  const CRoCharStyleCtrl* styles = m_pFig->GetCharStyleCtrl();
  const int index = styleNo <= 0 ? 0 : (styles != nullptr ? styles->GetIndex(styleNo) : -1);
  // A style the drawing lacks cannot be shown; the row is left without a value.
  Fill(4, styleNo <= 0 ? 0 : (index >= 0 ? index + 1 : -1));
  return 1;
}

int CRoPropertyDtChar::GetValue(CString* text, DPoint* point, int* styleNo) const {
  if (m_pFig == nullptr) return 0;
  int got = 0;
  if (text != nullptr && GetItem(1) != nullptr && !IsUnshown(1)) {
    *text = GetItem(1)->GetValue();
    got = 1;
  }
  if (point != nullptr) {
    got |= Take(2, &point->x);
    got |= Take(3, &point->y);
  }
  int index = 0;
  if (styleNo != nullptr && Take(4, &index)) {
    const CRoCharStyleCtrl* styles = m_pFig->GetCharStyleCtrl();
    const CRoCharStyle* style = index > 0 && styles != nullptr ? styles->GetAt(index - 1) : nullptr;
    if (index == 0 || style != nullptr) {
      *styleNo = index == 0 ? 0 : style->GetStyleNo();
      got = 1;
    }
  }
  return got;
}

// ---- node

int CRoPropertyDtNode::Add(CRoProperties* properties, unsigned int flags) {
  m_bNameFixed = (flags & 0x100) ? 1 : 0;
  Begin(properties);
  Append(MakeGroup(flags, 18032, kGeomGroupComment));
  Append(MakeList(0, Plain(flags) | PCS_READONLY, 19025, RoTextId(18043)));
  CRoPropertyItemEx* name = MakeEx(PIT_STRING, Plain(flags) | PCS_READONLY, 19351);
  name->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueDataName, reinterpret_cast<long>(this));
  Append(name);
  return m_nCount;
}

int CRoPropertyDtNode::SetValue(const char* nodeName) {
  const char* name = nodeName != nullptr ? nodeName : "";
  int kind = 0, editable = 0;
  const char* rest = name;
  auto unit = [&rest, &editable]() {
    if (std::strncmp(rest, "Unit::", 6) == 0) {
      rest += 6;
      editable = 1;
    }
  };
  int n = 0;
  if ((n = CRoDtbRecord::IsNodeTypeGrp(name)) > 0) {
    kind = 1, rest = name + n;
    unit();
  } else if ((n = CRoDtbRecord::IsNodeTypeDim(name)) > 0) {
    kind = 2, rest = name + n;
  } else if ((n = CRoDtbRecord::IsNodeTypeSym(name)) > 0) {
    kind = 3, rest = name + n, editable = 1;
  } else if ((n = CRoDtbRecord::IsNodeTypeHat(name)) > 0) {
    kind = 4, rest = name + n;
  } else if ((n = CRoDtbRecord::IsNodeTypePic(name)) > 0) {
    kind = 5, rest = name + n;
  } else if ((n = CRoDtbRecord::IsNodeTypeFig(name)) > 0) {
    kind = 6, rest = name + n, editable = 1;
  } else if ((n = CRoDtbRecord::IsNodeTypeUni(name)) > 0) {
    kind = 7, rest = name + n;
    unit();
  }
  Fill(1, kind);
  FillText(2, rest);
  SetReadOnly(editable && !m_bNameFixed ? 0 : 1, 2);
  return 1;
}

int CRoPropertyDtNode::GetValue(CString* nodeName) const {
  int kind = 0;
  if (nodeName == nullptr || !Take(1, &kind)) return 0;
  if (m_nCount > 2 && GetReadOnly(2)) return 0;
  CString t;
  if (const CRoPropertyItemEx* row = GetItem(2)) t = row->GetValue();
  switch (kind) {
    case 1: *nodeName = CString("BaseModule::Group::Unit::") + t; return 1;
    case 3: *nodeName = CString("BaseModule::Symbol::") + t; return 1;
    case 6: *nodeName = CString("BaseModule::Figure::") + t; return 1;
    case 7: *nodeName = CString("BaseModule::Union::Unit::") + t; return 1;
    default: return 0;
  }
}

int CRoPropertyDtNode::OnPropertyEventUpdateValueDataName(CRoPropertyItem*, long block) {
  const auto* self = reinterpret_cast<const CRoPropertyDtNode*>(block);
  int kind = 0;
  if (self == nullptr || !self->Take(1, &kind)) return 0;
  if (kind == 3 || kind == 6)
    ::MessageBoxA(nullptr, RoText(18042), "", MB_OK | MB_ICONWARNING);
  return 1;
}

// ---- attribute data

int CRoPropertyDtAttr::Add(CRoProperties* properties, unsigned int flags) {
  Begin(properties);
  Append(MakeGroup(flags, 18033, kGeomGroupComment));
  Append(MakeEx(PIT_INT, Plain(flags), 19306));
  return m_nCount;
}

int CRoPropertyDtAttr::SetValue(const void*, unsigned long size) {
  Fill(1, static_cast<int>(size));
  return 1;
}
