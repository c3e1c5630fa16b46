// CCadElemProperty: the pick (mode 0), the point flow (1, 2), the line flow
// (3 to 7), the text (28 to 30) and picture (35 to 37) position flows, the
// base-point set-up they share and the markers they write.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoPicture.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "property/RoProperties.h"
#include "search/RoDrag.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"

namespace CadElemPropertyFlow_detail {

// Place numbers of the markers.
enum { placeStart = 0, placeEnd = 1, placeMiddle = 2, placeBase = 3 };
// Search kinds of the markers: end point and middle point.
constexpr int kKindTip = 0x80, kKindMiddle = 0x8;

// A marker's SchPoint: all zero but the edit record's layer, store and record.
SchPoint MarkerPoint(const CRoDtbRecord& record) {
  SchPoint p{};
  p.nLayNo = record.GetLayNo();
  p.elem1.pDtb = record.GetDtb();
  p.elem1.dwElemNo = record.GetElemNo();
  return p;
}

SchPoint& Place(SchPoint& p, int kind, const DPoint& at, int place) {
  p.nKind = kind;
  p.pt = at;
  p.dDist = place;
  return p;
}

// Markers are drawn in the drawing's system pen 6.
uint16_t MarkerColor(CRoFig* fig) {
  const int color = fig != nullptr ? fig->GetFigInt()->GetSystemColor(0x10006) : 0;
  return uint16_t(color > 0 ? color : 0);
}

}  // namespace CadElemPropertyFlow_detail

using namespace CadElemPropertyFlow_detail;

// ---- Set-ups

void CCadElemProperty::InitPick() {
  ClearMarkers();
  m_copy.Close();
  m_copy.SetCondition(m_copy.GetCondition() | 1);
  CRoNavi* navi = GetNavi();
  navi->GetSchPtr()->SetDtbNo(-1);
  ResetFeedback();
  m_bSymbolArea = 0;
  m_symbolCopy.Close();
  m_symbolOutline.Close();
  if (GetInputDtb()->GetCount() > 0) ReopenInputDtb();
  m_edit.Clear();
  m_bEdited = 0;
  m_bParamEdited = 0;
  m_record.SetValue(m_edit, nullptr);
  ShowParameters();
  m_loop.SetHide(1, -1);
  GetProperties()->Modify();
  m_nPointEdit = 0;
  if (m_bMarkerMask) {
    navi->SetElemMask(m_pickMask);
    m_bMarkerMask = 0;
  }
  if (m_bPointMask) {
    navi->SetElemMask(m_pickMask);
    m_bPointMask = 0;
  }
  SetOperation(opElement, int(0x80000000u), int(m_dwSchLevel));
  navi->SetSchElemEntryCheckFunc(&CCadElemProperty::SchElemEntryCheckFunc);
  SetStatusString("ピクチャーを指定して下さい。");
}

void CCadElemProperty::InitChoose(int nMode) {
  SetOperation(GetCurrentRecord() != nullptr ? opElement | opRestart | opFixed : opElement | opRestart, 0, 0);
  SetStatusString("変更箇所を選択して下さい。");
  if (nMode != modePointChoose) ReopenInputDtb();
  OpenMarkerStore(nMode != modePointChoose);

  SchPoint p = MarkerPoint(m_edit);
  switch (nMode) {
    case modePointChoose: {
      DPoint at;
      if (m_edit.GetDtPoint(&at)) AddPointMarker(&Place(p, kKindTip, at, placeBase));
      break;
    }
    case modeLineChoose: {
      DtLine line;
      if (!m_edit.GetDtLine(&line)) break;
      AddPointMarker(&Place(p, kKindTip, line.start, placeStart));
      AddPointMarker(&Place(p, kKindTip, line.end, placeEnd));
      AddPointMarker(&Place(p, kKindMiddle, CDtLine(line).GetMiddlePoint(), placeMiddle));
      break;
    }
    case modeTextChoose: {
      DPoint at;
      ChrInfo info{};
      int count = 0;
      if (m_edit.GetDtChar(&at, &info, &count)) AddPointMarker(&Place(p, kKindTip, at, placeBase));
      break;
    }
    case modePictureChoose: {
      const _PictureInfo* info = CRoPicture::GetInfo(&m_edit, 0);
      if (info != nullptr) AddPointMarker(&Place(p, kKindTip, info->Pos, placeBase));
      break;
    }
    default: break;
  }
}

void CCadElemProperty::OpenMarkerStore(int bRecognisable) {
  ClearMarkers();
  m_marker.Open(m_edit.GetFig());
  if (bRecognisable) m_marker.SetCondition(m_marker.GetCondition() & ~1u);
  // The pick mask admits no markers: while markers are chosen the navigation
  // takes every record of the marker store.
  CRoNavi* navi = GetNavi();
  if (!m_bMarkerMask && !m_bPointMask) {
    m_pickMask = navi->GetElemMask();
    m_bMarkerMask = 1;
  }
  CRoElemMask markers;
  markers.SetBitAllOn(1);
  navi->SetElemMask(markers);
  navi->GetSchPtr()->SetDtbNo(m_marker.GetDtbNo());
  GetRubber()->Reset(1);
  GetWorkDtb()->Draw(-1);
  GetDrag()->Reset(1);
}

void CCadElemProperty::InitPanelOnly() {
  SetOperation(opFixed | opRestart, 0, 0);
  SetStatusString("プロパティを変更して下さい。");
}

void CCadElemProperty::InitPointInput(LPCSTR status, int bHideCopy, int bFixedWhenRead) {
  GetNavi()->GetSchPtr()->SetDtbNo(-1);
  if (bHideCopy) m_copy.SetCondition(m_copy.GetCondition() | 1);
  const bool fixed = bFixedWhenRead && GetCurrentRecord() != nullptr;
  SetOperation(opPoint | opBack | opRestart | (fixed ? opFixed : 0), 0, 0);
  SetStatusString(status);
}

void CCadElemProperty::InitDragFrom(const DPoint& base, int nKinds) {
  const CRoDtbRecord* current = GetCurrentRecord();
  if (current == nullptr) return;
  const bool fits = nKinds == 0x1000 ? current->IsNodeType() && CRoPicture::GetInfo(current, 0) != nullptr
                                     : (current->GetEtype() & nKinds) != 0;
  if (!fits) return;
  const DPoint p = Scaled(base);
  CRoDrag* drag = GetDrag();
  drag->SetPrll(nullptr, &p, 0, 0.0, 0.0);
  drag->SetElem(m_copy.GetDtbTemp() != nullptr ? m_copy : *GetWorkDtb(), 0);
}

void CCadElemProperty::InitLineEnd(int nMode) {
  InitPointInput(nMode == modeLineStart ? "始点の変更位置を指定して下さい。" : "終点の変更位置を指定して下さい。", 0);
  const CRoDtbRecord* current = GetCurrentRecord();
  DtLine line;
  if (current == nullptr || !current->IsLineType() || !current->GetDtLine(&line)) return;
  const DPoint anchor = nMode == modeLineStart ? line.end : line.start;
  GetRubber()->SetLine(GetCadFig(), &anchor, 0, 0.0, 0.0, 0.0, 1);
}

void CCadElemProperty::InitBasePoint() {
  ResetFeedback();
  ReopenInputDtb();
  m_copy.SetCondition(m_copy.GetCondition() & ~1u);
  GetNavi()->GetSchPtr()->SetDtbNo(-1);
  SetStatusString("基準点を指定して下さい。");
  SetOperation(opPoint | opBack | opRestart, 0, 0);
}

// ---- Inputs

int CCadElemProperty::OnPick(int nDtb, DWORD dwRecord) {
  unsigned long first = 0;
  unsigned long level = m_dwSchLevel;
  GetOperation(nullptr, &first, &level);
  m_dwSchLevel = DWORD(level);
  ReadPickedRecord(nDtb, dwRecord);
  const int next = ModeAfterPick();
  if (next >= 0) InitOperation(next);
  return 0;
}

int CCadElemProperty::ReadMarker(int nDtb, DWORD dwRecord, int* pPlace, DPoint* pPoint, int* pKind) {
  CRoFig* fig = m_edit.GetFig();
  CRoDtbRecord marker;
  if (fig == nullptr || fig->GetDtbCtrl()->Read(nDtb, dwRecord, &marker) < 0) {
    Info("Error Massage: ElemNo指定が間違っています\n");
    return 0;
  }
  DWORD size = 0;
  const void* data = marker.GetExAttr(kMarkerName, &size);
  if (data == nullptr || size < sizeof(SchPoint)) return 0;
  SchPoint p;
  std::memcpy(&p, data, sizeof p);
  *pPlace = static_cast<int>(std::trunc(p.dDist));
  *pPoint = p.pt;
  if (pKind != nullptr) *pKind = p.nKind;
  return 1;
}

int CCadElemProperty::OnChoose(int nDtb, DWORD dwRecord) {
  if (GetOpIndex() == modeSymbolChoose) return OnSymbolChoose(nDtb, dwRecord);
  if (GetOpIndex() == modeHatchChoose) return OnHatchChoose(nDtb, dwRecord);
  int place = 0;
  DPoint at{0, 0};
  if (!ReadMarker(nDtb, dwRecord, &place, &at)) return 0;
  // The pass-point and control-point flows keep their markers.
  if (OnPolyChoose(place) || OnCurveChoose(place)) return 0;
  ClearMarkers();
  if (OnArcChoose(place, at)) return 0;
  switch (GetOpIndex()) {
    case modePointChoose: InitOperation(place == placeBase ? modePointMove : modePick); break;
    case modeLineChoose:
      if (place == placeStart) {
        InitOperation(modeLineStart);
      } else if (place == placeMiddle) {
        m_base = at;
        InitOperation(modeLineMove);
      } else {
        InitOperation(modeLineEnd);
      }
      break;
    case modeTextChoose:
      m_base = at;
      m_nPointIndex = place;
      InitOperation(modeTextMove);
      break;
    case modePictureChoose:
      m_base = at;
      InitOperation(modePictureMove);
      break;
    default: break;
  }
  return 0;
}

int CCadElemProperty::OnCoord(const DPoint& point) {
  const DPoint move{point.x - m_base.x, point.y - m_base.y};
  switch (GetOpIndex()) {
    case modePointMove:
      m_edit.SetDtPoint(&point);
      Apply(modePointChoose);
      break;
    case modeLineStart:
    case modeLineEnd: {
      DtLine line;
      if (!m_edit.GetDtLine(&line)) break;
      (GetOpIndex() == modeLineStart ? line.start : line.end) = point;
      m_edit.SetDtLine(&line);
      Apply(modeLineChoose);
      break;
    }
    case modeLineMove: {
      TakePanel(&m_edit);
      DtLine line;
      if (!m_edit.GetDtLine(&line)) break;
      CDtLine moved(line);
      moved += move;
      m_edit.SetDtLine(&moved);
      Apply(modeLineChoose);
      break;
    }
    case modeTextMove: {
      TakePanel(&m_edit);
      DPoint at;
      ChrInfo info{};
      int count = 0;
      if (!m_edit.GetDtChar(&at, &info, &count)) break;
      at = DPoint{at.x + move.x, at.y + move.y};
      m_edit.SetDtChar(&at, &info, count);
      Apply(modeTextChoose);
      break;
    }
    case modePictureMove: {
      TakePanel(&m_edit);
      const CRoDtbRecord* current = GetCurrentRecord();
      const _PictureInfo* shown = current != nullptr ? CRoPicture::GetInfo(current, 0) : nullptr;
      if (shown == nullptr) break;
      // Either block may be of the older, shorter form: copy only what both hold.
      _PictureInfo moved{};
      std::memcpy(&moved, shown, std::min<size_t>(CRoPicture::GetInfoSize(current), sizeof moved));
      moved.Pos = DPoint{moved.Pos.x + move.x, moved.Pos.y + move.y};
      _PictureInfo* own = CRoPicture::GetInfo(&m_edit, 0);
      if (own == nullptr) break;
      std::memcpy(own, &moved, std::min<size_t>(CRoPicture::GetInfoSize(&m_edit), sizeof moved));
      Apply(modePictureChoose);
      break;
    }
    case modeLineBase:
    case 10:
    case 16:
    case modeTextBase:
    case 33:
    case modePictureBase: {
      // The base point handler: the move mode before it follows.
      m_base = point;
      GetInputDtb()->Add(&point, GetCadFig() != nullptr ? GetCadFig()->GetLayerCtrl()->GetActive() : 0, 1);
      InitOperation(GetOpIndex() - 1);
      break;
    }
    case 32:
    case 34: OnSymbolCoord(point); break;
    case 39: OnHatchCoord(point); break;
    default:
      if (!OnArcCoord(point) && !OnPolyCoord(point)) OnCurveCoord(point);
      break;
  }
  return 1;
}

void CCadElemProperty::Apply(int nChoose) {
  m_bEdited = 1;
  WriteEditCopy(m_edit);
  const DPoint origin = LayerOrigin();
  if (m_record.SetValue(m_edit, &origin)) {
    GetProperties()->Modify();
    InitOperation(nChoose);
  }
}

// ---- Markers

int CCadElemProperty::AddPointMarker(SchPoint* pPoint) {
  CRoDtbRecord marker;
  marker.SetLayNo(pPoint->nLayNo);
  marker.SetDtPoint(&pPoint->pt);
  CRoFig* fig = m_marker.GetFig();
  const int kind = roSchKindIndexGet(pPoint->nKind);
  const PntAttr attr{0, MarkerColor(fig), uint8_t(m_markerStyles[kind >= 0 && kind < 12 ? kind : 0] & 0xFF)};
  marker.SetPointAttr(&attr);
  marker.SetExAttr(kMarkerName, pPoint, sizeof(SchPoint));
  return m_marker.Write(marker, pPoint->elem1.pDtb != nullptr ? pPoint->elem1.pDtb->GetDtbNo() : -1,
                        int(pPoint->elem1.dwElemNo), 0);
}

int CCadElemProperty::AddLineMarker(SchPoint* pPoint, const DtLine* pLine) {
  const double d = 2 * roCalErrDistGet();
  const double a = CDtLine(*pLine).GetAngle();
  DtLine shortened = *pLine;
  shortened.start.x += d * cosd(a);
  shortened.start.y += d * sind(a);
  shortened.end.x += d * cosd(a - 180);
  shortened.end.y += d * sind(a - 180);
  CRoDtbRecord marker;
  marker.SetLayNo(pPoint->nLayNo);
  marker.SetDtLine(&shortened);
  CRoFig* fig = m_marker.GetFig();
  const LinAttr attr{0, MarkerColor(fig), 1, 0, 0, 0};
  marker.SetLineAttr(&attr);
  marker.SetExAttr(kMarkerName, pPoint, sizeof(SchPoint));
  return m_marker.Write(marker, pPoint->elem1.pDtb != nullptr ? pPoint->elem1.pDtb->GetDtbNo() : -1,
                        int(pPoint->elem1.dwElemNo), 0);
}

int CCadElemProperty::IsRectPolyLine(const CDtPolyLine& poly) {
  if (poly.IsApprox()) return 0;
  if (poly.GetCount() == 4) {
    if (!poly.IsClose()) return 0;
  } else if (poly.GetCount() == 5) {
    DPoint s, e;
    if (poly.IsClose() || !poly.GetTipPoint(&s, &e) || !ZERO(s.x - e.x) || !ZERO(s.y - e.y)) return 0;
  } else {
    return 0;
  }
  DtLine sides[4];
  for (int i = 0; i < 4; ++i)
    if (!poly.GetDtLine(i, &sides[i])) return 0;
  for (int i = 0; i < 4; ++i) {
    const double a = CDtLine(sides[i]).GetAngle();
    const double b = CDtLine(sides[(i + 1) % 4]).GetAngle();
    if (!ZERO(90 - std::fabs(roCaAngleSub(a, b)))) return 0;
  }
  return 1;
}
