// The shapes of line tips as plain elements for targets without tips (a
// member of CRoConverter, which sits below the tip drawing and the dimension
// tip procedure).
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roGeoRecord.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimTipArrow.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "figure/roMarkData.h"
#include "view/RoView.h"

namespace RoConverterTip_detail {

struct End {
  int tip = 0;
  DPoint at{};
  double angle = 0;  // degrees
};

DPoint OnEllipse(const DtEllipse& e, double t, double ratio) {
  const DPoint local{e.radius1 * cosd(t), e.radius1 * ratio * sind(t)};
  const double c = cosd(e.rotation), s = sind(e.rotation);
  return DPoint{e.center.x + c * local.x - s * local.y, e.center.y + s * local.x + c * local.y};
}

// The tip number, point and direction of one end; false for no tip.
bool EndOf(const CRoDtbRecord& rec, bool atEnd, End* out) {
  int ts = 0, te = 0;
  rec.GetTip(&ts, &te);
  out->tip = atEnd ? te : ts;
  switch (rec.GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l;
      std::memcpy(&l, rec.RefDtLine(), sizeof l);
      out->at = atEnd ? l.end : l.start;
      out->angle = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
      return true;
    }
    case DTB_ETYPE_ARC: {
      DtArc a;
      std::memcpy(&a, rec.RefDtArc(), sizeof a);
      if (roCalArcIsCircle(&a)) return false;
      const double t = atEnd ? a.end : a.start;
      out->at = DPoint{a.center.x + a.radius * cosd(t), a.center.y + a.radius * sind(t)};
      out->angle = (a.flags & 1) ? t - 90 : t + 90;
      return true;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e;
      std::memcpy(&e, rec.RefDtEllipse(), sizeof e);
      if (roCalElpIsFull(&e)) return false;
      const double ratio = e.radius1 > 1e-6 ? e.radius2 / e.radius1 : 1;
      const double t = atEnd ? e.end : e.start;
      out->at = OnEllipse(e, t, ratio);
      // The tangent of the unturned ellipse, then its rotation.
      double tangent = atan2d(e.radius1 * ratio * cosd(t), -e.radius1 * sind(t));
      if (e.flags & 1) tangent += 180;
      out->angle = tangent + e.rotation;
      return true;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine* ref = rec.RefDtPolyLine();
      if (ref == nullptr) return false;
      DtPolyLine p;
      std::memcpy(&p, ref, sizeof p);
      if ((p.flags & DTPOLY_CLOSED) != 0 || p.count < 2 || p.points == nullptr) return false;
      DPoint a, b;
      std::memcpy(&a, &p.points[atEnd ? p.count - 2 : 0], sizeof a);
      std::memcpy(&b, &p.points[atEnd ? p.count - 1 : 1], sizeof b);
      out->at = atEnd ? b : a;
      out->angle = atan2d(b.y - a.y, b.x - a.x);
      return true;
    }
    default: return false;
  }
}

// Appends the slots of a mark; polylines held in the mark keep their
// continuation slots behind the head.
void AddMark(const MarkData& mark, int fillMode, bool carryFill, CRoElemArray* out) {
  const int count = mark.count < 0 ? 0 : (mark.count > 8 ? 8 : mark.count);
  for (int i = 0; i < count; ++i) {
    DtElem body = mark.body[i];
    const int kind = mark.kind[i];
    if (kind == 7) continue;
    if (carryFill && (fillMode == 2 || fillMode == 3)) {
      const uint16_t bit = fillMode == 2 ? (kind == 2 ? DTARC_AREA : DTPOLY_AREA) : 0x20;
      if (kind == 2) body.arc.flags = static_cast<uint16_t>(body.arc.flags | bit);
      if (kind == 6) body.first.flags = static_cast<uint16_t>(body.first.flags | bit);
    }
    if (kind == 6) {
      std::vector<DPoint> pts;
      const uint32_t n = body.first.count;
      for (uint32_t k = 0; k < n && k < 3; ++k) pts.push_back(body.first.points[k]);
      for (int j = i + 1; j < count && mark.kind[j] == 7 && pts.size() < n; ++j)
        for (int k = 0; k < 4 && pts.size() < n; ++k) pts.push_back(mark.body[j].next.points[k]);
      out->AddDt(pts.data(), static_cast<unsigned long>(pts.size()), body.first.flags, 0.0f);
      continue;
    }
    out->AddElem(kind, &body);
  }
}

}  // namespace RoConverterTip_detail

int CRoConverter::ExpandElemTip(const CRoDtbRecord& rec, int flags, CRoElemArray* pOut) {
  using namespace RoConverterTip_detail;
  if (pOut == nullptr) return 0;
  End end;
  if (!EndOf(rec, (flags & 1) != 0, &end)) return 0;
  if (end.tip == 0 || end.tip == 128) return 0;
  const int number = end.tip & 0x7F;

  CRoFig* fig = rec.GetFig();
  DPoint s{1, 1};
  if (fig != nullptr && fig->GetLayerCtrl() != nullptr) {
    s = fig->GetLayerCtrl()->GetScale(rec.GetLayNo());
    if (!(s.x > 0)) s.x = 1;
    if (!(s.y > 0)) s.y = 1;
  }
  const double drawn = atan2d(100 * sind(end.angle) * s.y, 100 * cosd(end.angle) * s.x);
  const DPoint inverse{1.0 / s.x, 1.0 / s.y};
  CRoTipInfoCtrl* tips = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;

  if (number >= 16) {
    CRoTipInfo* tip = tips != nullptr ? tips->GetTipInfo(number) : nullptr;
    if (tip == nullptr) return 0;
    CRoElemArray shape;
    if (!tip->GetTipDt(shape, (flags & 1) != 0)) return 0;
    const DPoint origin{0, 0};
    shape.Rote(&origin, drawn);
    shape.Zoom(&origin, &inverse);
    shape.Prll(&end.at);
    for (int i = 0; i < shape.GetCount(); ++i) {
      CRoElem e;
      if (shape.GetElem(i, &e)) pOut->AddElem(e);
    }
    return pOut->GetCount();
  }

  MarkData mark;
  std::memset(&mark, 0, sizeof mark);
  int fillMode = 0;
  CRoDimTipArrowProc* arrow = dynamic_cast<CRoDimTipArrowProc*>(rec.GetSiEntityProc(0));
  DimTipArrowAttr settings{};
  if (arrow != nullptr && arrow->GetExAttr(const_cast<CRoDtbRecord*>(&rec), &settings)) {
    CRoDimTipArrowProc::SizeToScale(const_cast<CRoDtbRecord*>(&rec), &settings);
    double scale = (flags & 1) ? settings.ScaleE : settings.ScaleS;
    if (scale == 0) scale = 1.0;
    fillMode = CRoDimTipArrowProc::GetTipData(fig, number, flags & 1, end.at.x, end.at.y, drawn, scale, &mark);
  } else {
    DSize size{};
    double circle = 0;
    if (tips != nullptr) {
      tips->GetTipSize(&size);
      circle = tips->GetTipSize();
    }
    fillMode = CRoView::GetTipData(number, flags & 1, end.at.x, end.at.y, drawn, 0, &size, circle, &mark);
  }
  CRoElemArray shape;
  AddMark(mark, fillMode, (flags & 0x1000) != 0, &shape);
  shape.Zoom(&end.at, &inverse);
  for (int i = 0; i < shape.GetCount(); ++i) {
    CRoElem e;
    if (shape.GetElem(i, &e)) pOut->AddElem(e);
  }
  return shape.GetCount();
}

int CRoConverter::WriteTip(CRoDtbCtrl* pSet, int nDtbNo, int nLayNo, const LinAttr* pAttr, const CRoElemArray& chain) {
  if (pSet == nullptr || pAttr == nullptr || pSet->GetPtr(nDtbNo) == nullptr) return 0;
  int result = 1;
  for (int i = 0; i < chain.GetCount(); ++i) {
    DtElem raw{};
    LONG param = 0;
    const int kind = chain.GetElem(i, &raw, &param);
    if (kind < 0 || kind > 6) continue;
    CRoElem e;
    if (!chain.GetElem(i, &e, &param)) continue;
    CRoDtbRecord rec;
    if (e.IsPoint()) {
      rec.SetDtPoint(&e.m_Point);
      const PntAttr point{pAttr->pen, pAttr->color, 1};
      rec.SetPointAttr(&point);
    } else {
      if (!rec.SetDtElem(e, nullptr)) continue;
      LinAttr a = *pAttr;
      // Closed filled shapes of a tip are filled in the line colour.
      const bool filled =
          (e.IsArc() && (e.m_Arc.flags & 0x12) == 0x12) || (e.IsPolyLine() && (e.m_PolyLine.flags & 0x3) == 0x3);
      if (filled) a.fill = static_cast<uint16_t>(a.color & 0x0FFF);
      rec.SetLineAttr(&a);
    }
    rec.SetLayNo(nLayNo);
    rec.SetFig(pSet->GetFig());
    if (pSet->Write(nDtbNo, rec) < 1) {
      result = 0;
      continue;
    }
    pSet->DrawElem(rec);
  }
  return result;
}

int CRoConverter::ExpandElemTipWrite(CRoDtbCtrl* pSet, int nDtbNo, int bGroup, const int* pKept, int nKept) {
  if (pSet == nullptr || pSet->GetPtr(nDtbNo) == nullptr) return 1;
  // The records with tips are gathered first: the writes below add records
  // and nodes to the store being walked.
  std::vector<DWORD> tipped;
  pSet->LoopRead(
      nDtbNo, 0,
      [](DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
        const int type = pRec->GetEtype();
        if (type != DTB_ETYPE_LINE && type != DTB_ETYPE_ARC && type != DTB_ETYPE_ELLIPSE && type != DTB_ETYPE_POLYLINE)
          return 0;
        int s = 0, e = 0;
        pRec->GetTip(&s, &e);
        if (s != 0 || e != 0) reinterpret_cast<std::vector<DWORD>*>(lData)->push_back(pRec->GetElemNo());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&tipped));
  auto kept = [&](int tip) {
    if (tip == 0) return true;
    for (int i = 0; pKept != nullptr && i < nKept; ++i)
      if (pKept[i] == tip) return true;
    return false;
  };
  const CString prefix = bGroup ? "BaseModule::Group::LineTip" : "";
  CRoDtb* dtb = pSet->GetPtr(nDtbNo);
  for (DWORD address : tipped) {
    CRoDtbRecord rec;
    if (pSet->Read(nDtbNo, address, &rec) < 0 || rec.IsDelete()) continue;
    int s = 0, e = 0;
    rec.GetTip(&s, &e);
    const bool keepS = kept(s), keepE = kept(e);
    if (keepS && keepE) continue;
    CRoDtbRecord stored(rec);
    stored.SetTip(keepS ? s : 0, keepE ? e : 0);
    pSet->UpdateRecord(stored, 1, 1);
    const int opened = rec.IsFatherTypeGrp() && dtb->BeginNode(rec.GetLinkFather()) > 0 ? 1 : 0;
    LinAttr line{};
    rec.GetLineAttr(&line);
    const LinAttr attr{line.pen, line.color, 0, 0, 0, 0};
    for (int end = 0; end < 2; ++end) {
      if (end == 0 ? keepS : keepE) continue;
      CRoElemArray shape;
      if (ExpandElemTip(rec, end, &shape) < 1) continue;
      int node = 0;
      if (bGroup) {
        DWORD nodeAddress = 0;
        if (pSet->WriteNodeBegin(nDtbNo, 0xFFFF, prefix + (end == 0 ? "S" : "E"), 0, &nodeAddress) > 0) {
          pSet->DrawElem(nDtbNo, nodeAddress, 0);
          node = 1;
        }
      }
      WriteTip(pSet, nDtbNo, rec.GetLayNo(), &attr, shape);
      if (node) pSet->NodeEnd(nDtbNo, -1);
    }
    if (opened) pSet->NodeEnd(nDtbNo, -1);
  }
  return 1;
}
