#include "property/RoPropertyDtbRecord.h"

#include "base/roStrHelper.h"
#include "base/roWideText.h"
#include "entities/RoCurveRec.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "geometry/DtPolyLine.h"
#include "settings/RoUserProperty.h"

namespace {

DPoint RecordMinus(DPoint p, const DPoint* base) {
  if (base != nullptr) p.x -= base->x, p.y -= base->y;
  return p;
}

DPoint RecordPlus(DPoint p, const DPoint* base) {
  if (base != nullptr) p.x += base->x, p.y += base->y;
  return p;
}

// Lets the block take the rows of a shape read from the record, shown
// relative to the base, and writes the shape back when they gave a value.
// move(shape, f) passes each of the shape's points through f.
template <class Shape, class Block, class Read, class Write, class Move>
int TakeShape(const Block& block, const DPoint* base, Read read, Write write, Move move) {
  Shape shape{};
  read(&shape);
  move(shape, [base](DPoint p) { return RecordMinus(p, base); });
  if (!block.GetValue(&shape)) return 0;
  move(shape, [base](DPoint p) { return RecordPlus(p, base); });
  write(&shape);
  return 1;
}

// The special-character table the user chose; null for none.
const SpecalChar* RecordSpecialChars() {
  const CRoUserProperty* user = roGetUserProperty();
  return user != nullptr ? user->GetSpecalChar(user->GetSpecalCharIndex()) : nullptr;
}

}  // namespace

int CRoPropertyDtbRecord::Add(CRoProperties* properties, unsigned int flags, CRoFig* fig, int withLength) {
  Begin(properties);
  const UINT status = (flags & ~0x1u) | PCS_EXPAND;
  m_nNotSelected = 0;
  Append(new CRoPropertyItemGroup(status, RoTextId(18035), RoTextId(18031), flags & PCS_ADDCHK));
  m_nOtherType = 1;
  Append(new CRoPropertyItemGroup(status, RoTextId(18036), RoTextId(18031), flags & PCS_ADDCHK));
  Adopt(m_point.Add(properties, flags));
  Adopt(m_line.Add(properties, flags, withLength));
  Adopt(m_arc.Add(properties, flags, withLength, 0, 0));
  Adopt(m_ellipse.Add(properties, flags, withLength, 0, 0));
  Adopt(m_polyline.Add(properties, flags, withLength));
  Adopt(m_char.Add(properties, flags, fig));
  Adopt(m_node.Add(properties, flags));
  Adopt(m_attr.Add(properties, flags));
  Adopt(m_arrange.Add(properties, flags, fig));
  Adopt(m_hatching.Add(properties, flags, fig));
  Adopt(m_picture.Add(properties, flags, fig));
  Adopt(m_curve.Add(properties, flags));
  Adopt(m_union.Add(properties, flags, fig));
  Adopt(m_attrPoint.Add(properties, flags, fig));
  Adopt(m_attrLine.Add(properties, flags, fig));
  Adopt(m_charInfo.Add(properties, flags, fig, 1));
  AddEntityBlock(fig);
  // Every row appended, the procedures' rows included, those of a procedure
  // that then declined too: each is hidden for a record that is not its own.
  m_nCount = m_pProperties != nullptr ? m_pProperties->GetCount() - m_nFirst : m_nCount;
  const long self = reinterpret_cast<long>(this);
  if (CRoPropertyItemEx* style = m_char.GetItem(4)) style->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueCharStyle, self);
  const std::pair<CRoPropertyBlock*, int> fills[] = {{&m_arc, 8}, {&m_ellipse, 10}, {&m_polyline, 4}, {&m_curve, 13}};
  for (const auto& [block, row] : fills)
    if (CRoPropertyItemEx* fill = block->GetItem(row))
      fill->SetOnPropertyEventUpdateValue(OnPropertyEventUpdateValueConditionArea, self);
  return m_nCount;
}

int CRoPropertyDtbRecord::AddEntityBlock(CRoFig* fig) {
  RemoveEntityBlock();
  CRoFigManager* manager = roGetFigManager();
  if (manager == nullptr || m_pProperties == nullptr) return 0;
  CObArray procedures;
  manager->GetEntityProc(procedures);
  for (INT_PTR i = 0; i < procedures.GetSize(); ++i) {
    auto block = std::make_unique<CRoPropertyEntityRecord>(static_cast<CRoEntityProc*>(procedures[i]), 1);
    if (block->Add(m_pProperties, fig) > 0) m_entities.push_back(std::move(block));
  }
  return static_cast<int>(m_entities.size());
}

void CRoPropertyDtbRecord::RemoveEntityBlock() { m_entities.clear(); }

CRoPropertyEntityRecord* CRoPropertyDtbRecord::GetEntityBlock(const CRoEntityProc* procedure) const {
  if (procedure == nullptr) return nullptr;
  for (const auto& block : m_entities)
    if (block->GetEntityProc() == procedure) return block.get();
  return nullptr;
}

CRoPropertyEntityRecord* CRoPropertyDtbRecord::GetEntityBlock(const CRoDtbRecord& record) const {
  return GetEntityBlock(record.GetSiEntityProc(0));
}

void CRoPropertyDtbRecord::SetFig(CRoFig* fig) {
  for (const auto& block : m_entities) block->SetFig(fig);
  m_char.SetFig(fig);
  m_arrange.SetFig(fig);
  m_hatching.SetFig(fig);
  m_picture.SetFig(fig);
  m_union.SetFig(fig);
  m_attrPoint.SetFig(fig);
  m_attrLine.SetFig(fig);
  m_charInfo.SetFig(fig);
}

int CRoPropertyDtbRecord::ShowLineAttr(const CRoDtbRecord& record, int fill) {
  LinAttr attr{};
  if (!record.GetLineAttr(&attr)) return 0;
  m_attrLine.SetHide(0, -1);
  m_attrLine.SetValue(&attr, fill);
  // The user's line-style list row shows while the user setting asks for it.
  const CRoUserProperty* user = roGetUserProperty();
  m_attrLine.SetHide(1, user != nullptr && user->IsLineStyleList() ? 0 : 1);
  return 1;
}

int CRoPropertyDtbRecord::WriteLineAttr(CRoDtbRecord* record) const {
  LinAttr attr{};
  if (!record->GetLineAttr(&attr)) return 0;
  const int got = m_attrLine.GetValue(&attr);
  record->SetLineAttr(&attr);
  return got;
}

CString CRoPropertyDtbRecord::TextToPanel(const CRoDtbRecord& record, const char* text) const {
  CString shown = text != nullptr ? text : "";
  const SpecalChar* user = RecordSpecialChars();
  CString converted;
  if (user != nullptr && roStrConvSpecalChar(roStrGetNormTable(), shown, user, &converted) >= 0) shown = converted;
  const std::u16string wide = record.ToWideString(shown, -1, 0);
  return roToMBCSString(reinterpret_cast<const WCHAR*>(wide.c_str()), -3, 0);
}

CString CRoPropertyDtbRecord::TextToRecord(const CRoDtbRecord& record, const char* text) const {
  const RoWideString wide = roToWideString(text != nullptr ? text : "", -3, 0);
  CString stored = record.ToMBCSString(reinterpret_cast<const char16_t*>(wide.c_str()), -1, 0);
  const SpecalChar* user = RecordSpecialChars();
  CString converted;
  if (user != nullptr && roStrConvSpecalChar(user, stored, roStrGetNormTable(), &converted) >= 0) stored = converted;
  return stored;
}

int CRoPropertyDtbRecord::SetValue(const CRoDtbRecord& record, const DPoint* base) {
  SetHide(1, -1);
  if (CRoPropertyEntityRecord* entity = GetEntityBlock(record)) {
    entity->SetHide(0, -1);
    entity->SetValue(record);
    return 1;
  }
  switch (record.GetEtype()) {
    case 0: SetHide(0, m_nNotSelected); break;
    case DTB_ETYPE_POINT: {
      DPoint p{};
      PntAttr attr{};
      record.GetDtPoint(&p);
      record.GetPointAttr(&attr);
      p = RecordMinus(p, base);
      m_point.SetHide(0, -1);
      m_point.SetValue(&p);
      m_attrPoint.SetHide(0, -1);
      m_attrPoint.SetValue(&attr);
      break;
    }
    case DTB_ETYPE_LINE: {
      DtLine line{};
      record.GetDtLine(&line);
      line.start = RecordMinus(line.start, base);
      line.end = RecordMinus(line.end, base);
      m_line.SetHide(0, -1);
      m_line.SetValue(&line);
      ShowLineAttr(record, 0);
      break;
    }
    case DTB_ETYPE_ARC: {
      DtArc arc{};
      record.GetDtArc(&arc);
      arc.center = RecordMinus(arc.center, base);
      m_arc.SetHide(0, -1);
      m_arc.SetValue(&arc, -1, -1);
      ShowLineAttr(record, arc.flags & DTARC_AREA);
      break;
    }
    case DTB_ETYPE_CHAR: {
      DPoint p{};
      int style = 0;
      record.GetDtChar(&p, &m_chrInfo, &style);
      CString text;
      record.GetDtCharString(&text);
      m_shownText = TextToPanel(record, text);
      p = RecordMinus(p, base);
      m_char.SetHide(0, -1);
      m_char.SetValue(m_shownText, &p, style);
      m_charInfo.SetHide(0, -1);
      m_charInfo.SetValue(&m_chrInfo, style, 1);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse ellipse{};
      record.GetDtEllipse(&ellipse);
      ellipse.center = RecordMinus(ellipse.center, base);
      m_ellipse.SetHide(0, -1);
      m_ellipse.SetValue(&ellipse, -1, -1);
      ShowLineAttr(record, ellipse.flags & DTARC_AREA);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine polyline;
      record.GetDtPolyLine(&polyline);
      CRoCurveRec curve(record.GetDtbRecordPtr());
      const auto* settings = curve.IsCurveRec() ? curve.GetCurveAttr() : nullptr;
      if (settings != nullptr) {
        m_curve.SetHide(0, -1);
        m_curve.SetValue(settings, curve.GetNurbsAttr(settings));
      } else {
        m_polyline.SetHide(0, -1);
        m_polyline.SetValue(polyline);
      }
      ShowLineAttr(record, polyline.IsArea());
      break;
    }
    case DTB_ETYPE_ATTR: {
      DWORD size = 0;
      const void* data = record.GetDtAttr(&size);
      m_attr.SetHide(0, -1);
      m_attr.SetValue(data, size);
      break;
    }
    case DTB_ETYPE_NODE: {
      m_node.SetFigInt(GetFig() != nullptr ? GetFig()->GetFigInt() : nullptr);
      m_node.SetHide(0, -1);
      m_node.SetValue(record.GetDtNode());
      m_arrange.SetHide(0, -1);
      if (m_arrange.SetValue(record, base)) break;
      m_arrange.SetHide(1, -1);
      m_picture.SetHide(0, -1);
      if (m_picture.SetValue(record, base)) break;
      m_picture.SetHide(1, -1);
      m_hatching.SetHide(0, -1);
      if (m_hatching.SetValue(record, base)) break;
      m_hatching.SetHide(1, -1);
      m_union.SetHide(0, -1);
      if (m_union.SetValue(record)) break;
      m_union.SetHide(1, -1);
      break;
    }
    default: SetHide(0, m_nOtherType); break;
  }
  return 1;
}

int CRoPropertyDtbRecord::GetValue(CRoDtbRecord* record, const DPoint* base) const {
  if (record == nullptr) return 0;
  if (CRoPropertyEntityRecord* entity = GetEntityBlock(*record)) {
    entity->GetValue(record);
    return 1;
  }
  int got = 0;
  switch (record->GetEtype()) {
    case DTB_ETYPE_POINT: {
      got = TakeShape<DPoint>(
          m_point, base, [&](DPoint* p) { record->GetDtPoint(p); }, [&](DPoint* p) { record->SetDtPoint(p); },
          [](DPoint& p, auto f) { p = f(p); });
      PntAttr attr{};
      record->GetPointAttr(&attr);
      if (m_attrPoint.GetValue(&attr)) {
        record->SetPointAttr(&attr);
        got = 1;
      }
      return got;
    }
    case DTB_ETYPE_LINE:
      got = TakeShape<DtLine>(
          m_line, base, [&](DtLine* l) { record->GetDtLine(l); }, [&](DtLine* l) { record->SetDtLine(l); },
          [](DtLine& l, auto f) { l.start = f(l.start), l.end = f(l.end); });
      return WriteLineAttr(record) | got;
    case DTB_ETYPE_ARC:
      got = TakeShape<DtArc>(
          m_arc, base, [&](DtArc* a) { record->GetDtArc(a); }, [&](DtArc* a) { record->SetDtArc(a); },
          [](DtArc& a, auto f) { a.center = f(a.center); });
      return WriteLineAttr(record) | got;
    case DTB_ETYPE_ELLIPSE:
      got = TakeShape<DtEllipse>(
          m_ellipse, base, [&](DtEllipse* e) { record->GetDtEllipse(e); },
          [&](DtEllipse* e) { record->SetDtEllipse(e); }, [](DtEllipse& e, auto f) { e.center = f(e.center); });
      return WriteLineAttr(record) | got;
    case DTB_ETYPE_CHAR: {
      DPoint p{};
      alignas(8) ChrInfo info{};
      int style = 0;
      record->GetTextCodePage(-1);
      record->GetDtChar(&p, &info, &style);
      p = RecordMinus(p, base);
      CString text;
      const int charGot = m_char.GetValue(&text, &p, &style);
      const int infoGot = m_charInfo.GetValue(&info);
      p = RecordPlus(p, base);
      record->SetDtChar(&p, &info, style);
      // A text the user left as shown keeps its stored bytes.
      if (charGot && text != m_shownText) record->SetDtCharString(TextToRecord(*record, text));
      return charGot | infoGot;
    }
    case DTB_ETYPE_POLYLINE: {
      CRoCurveRec curve(record->GetDtbRecordPtr());
      auto* settings = curve.IsCurveRec() ? curve.GetCurveAttr() : nullptr;
      if (settings != nullptr) {
        if (m_curve.GetValue(settings, curve.GetNurbsAttr(settings))) {
          curve.MakePolyline();
          got = 1;
        }
      } else {
        CDtPolyLine polyline;
        record->GetDtPolyLine(&polyline);
        if (m_polyline.GetValue(&polyline)) {
          record->SetDtPolyLine(polyline);
          got = 1;
        }
      }
      return WriteLineAttr(record) | got;
    }
    case DTB_ETYPE_NODE: {
      CString name;
      if (m_node.GetValue(&name) && name != record->GetDtNode()) got = record->SetDtNode(name) ? 1 : 0;
      switch (record->GetNodeType()) {
        case DTBREC_NODE_HATCHING: got |= m_hatching.GetValue(record, base); break;
        case DTBREC_NODE_PICTURE: got |= m_picture.GetValue(record, base); break;
        case DTBREC_NODE_UNION: got |= m_union.GetValue(record); break;
        case DTBREC_NODE_SYMBOL:
        case DTBREC_NODE_FIGURE: got |= m_arrange.GetValue(record, base); break;
        default: break;
      }
      return got;
    }
    default: return 0;
  }
}

int CRoPropertyDtbRecord::OnPreUpdate(CRoDtbRecord* record) {
  if (record == nullptr) return 1;
  if (record->IsNodeTypePic() > 0) return m_picture.OnPreUpdate(record);
  CRoCurveRec curve(record->GetDtbRecordPtr());
  if (record->IsPolyLineType() && curve.IsCurveRec()) return m_curve.OnPreUpdate(record);
  return 1;
}

int CRoPropertyDtbRecord::OnPropertyEventUpdateValueCharStyle(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyDtbRecord*>(block);
  CRoFig* fig = self != nullptr ? self->m_charInfo.GetFig() : nullptr;
  const CRoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
  int index = 0;
  if (styles == nullptr || item == nullptr || !item->GetValue(&index)) return 0;
  // The row lists "未使用" first, then the drawing's styles in table order.
  const CRoCharStyle* style = index > 0 ? styles->GetAt(index - 1) : nullptr;
  if (style == nullptr) return 0;
  self->m_charInfo.GetValue(&self->m_chrInfo);
  style->GetChrInfo(&self->m_chrInfo, 1);
  self->m_charInfo.SetValue(&self->m_chrInfo, style->GetStyleNo(), 1);
  return 1;
}

int CRoPropertyDtbRecord::OnPropertyEventUpdateValueConditionArea(CRoPropertyItem* item, long block) {
  auto* self = reinterpret_cast<CRoPropertyDtbRecord*>(block);
  int on = 0;
  if (self == nullptr || item == nullptr || !item->GetValue(&on)) return 1;
  for (int row : {7, 8}) {
    if (self->m_attrLine.GetItem(row) == nullptr) continue;
    self->m_attrLine.SetDisable(on ? 0 : 1, row);
    self->m_attrLine.Update(row);
  }
  return 1;
}
