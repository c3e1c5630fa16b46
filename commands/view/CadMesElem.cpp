#include "view/CadMesElem.h"

#include "command/RoNavi.h"
#include "database/RoElemMask.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "geometry/DtArc.h"
#include "property/RoProperties.h"
#include "view/CadMesStrings.h"

IMPLEMENT_DYNCREATE(CCadMesElem, CCadMesCommand)

using namespace mes_text;

CCadMesElem::CCadMesElem() : CCadMesCommand(SharedRows{}) { m_bStoreRows = false; }

UINT CCadMesElem::KindName(const CRoDtbRecord& record) {
  switch (record.GetEtype()) {
    case DTB_ETYPE_POINT: return idsPoint;
    case DTB_ETYPE_LINE: return idsLine;
    case DTB_ETYPE_ARC: {
      DtArc arc{};
      record.GetDtArc(&arc);
      return (arc.flags & DTARC_FULL) ? idsCircle : idsArc;
    }
    case DTB_ETYPE_CHAR: return idsText;
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse ellipse{};
      record.GetDtEllipse(&ellipse);
      return (ellipse.flags & DTARC_FULL) ? idsEllipse : idsEllipticArc;
    }
    case DTB_ETYPE_POLYLINE:
      return CRoCurveRec(const_cast<DtbRecord*>(record.GetDtbRecordPtr())).IsCurveRec() ? idsCurve : idsPolyline;
    case DTB_ETYPE_ATTR: return idsAttribute;
    case DTB_ETYPE_NODE:
      if (record.IsNodeTypeSym()) return idsSymbol;
      if (record.IsNodeTypeFig()) return idsLinkedDrawing;
      if (record.IsNodeTypeHat()) return idsHatching;
      if (record.IsNodeTypePic()) return idsPicture;
      if (record.IsNodeTypeUni()) return idsUnion;
      return idsNode;
    default: return idsUnknown;
  }
}

CString CCadMesElem::Summary(const CRoDtbRecord& record) {
  CString line;
  line.Format(Text(idsKindLine), Text(KindName(record)).GetString());
  CRoFig* fig = record.GetFig() != nullptr ? record.GetFig() : GetCadFig();
  const CRoLayer* layer = fig != nullptr ? fig->GetLayerCtrl()->GetLayer(record.GetLayNo()) : nullptr;
  if (layer != nullptr) line.AppendFormat(Text(idsLayerLine), layer->GetName().GetString());
  const int etype = record.GetEtype();
  const bool drawn = (etype & (DTB_ETYPE_POINT | DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_CHAR | DTB_ETYPE_ELLIPSE |
                               DTB_ETYPE_POLYLINE)) != 0;
  // Pens count from 1, as the pen row and the pen table show them.
  if (drawn) line.AppendFormat(Text(idsPenLine), record.GetPen() + 1);
  const bool stroked = (etype & (DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE)) != 0;
  if (stroked && fig != nullptr) {
    if (const CRoLineStyle* style = fig->GetLineStyleCtrl()->GetStyle(record.GetLineStyle()))
      line.AppendFormat(Text(idsStyleLine), style->GetName().GetString());
  }
  DtArc arc{};
  if (record.IsArcType() && record.GetDtArc(&arc)) {
    line.AppendFormat(Text(idsRadiusLine), Num(arc.radius).GetString());
  } else if (stroked) {
    const double length = record.GetLength();
    if (length >= 0) line.AppendFormat(Text(idsElemLengthLine), Num(length).GetString());
  }
  return line;
}

int CCadMesElem::OnRun() {
  CRoNavi* navi = GetNavi();
  CRoElemMask pick = navi->GetElemMask();
  pick.SetBitAllOn(1);
  navi->SetElemMask(pick);
  PrepareHighlight(&m_highlight);
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    m_record.Add(props, PCS_READONLY, GetCadFig(), 1);
  }
  m_record.SetFig(GetCadFig());
  OutputStart();
  ForgetResult();
  props->Modify();
  InitOperation(0);
  return 1;
}

int CCadMesElem::InitOperation(int nIndex) {
  TermOperation();
  SetOpIndex(nIndex < 0 ? GetOpIndex() : 0);
  // Any kind, parts and other nodes picked whole.
  SetOperation(opElement | opRestart, static_cast<int>(kPickKinds), kPickLevel);
  SetStatusString(Text(idsElemPrompt));
  return GetOpIndex();
}

void CCadMesElem::ForgetResult() {
  m_picked = CRoDtbRecord();
  m_highlight.Close();
  m_record.SetValue(m_picked, nullptr);
  GetProperties()->Modify();
}

void CCadMesElem::Show(const CRoDtbRecord& record) {
  m_picked = record;
  Highlight(&m_highlight, record);
  CRoFig* fig = record.GetFig() != nullptr ? record.GetFig() : GetCadFig();
  m_record.SetFig(fig);
  // Coordinates as shown everywhere: from the drawing's relative origin, in the record's layer.
  DPoint origin{0, 0};
  if (fig != nullptr) fig->GetFigInt()->GetOrgPoint(&origin, record.GetLayNo());
  m_record.SetValue(record, &origin);
  // Blocks of entity procedures bring rows of their own: none takes input here.
  CRoProperties* props = GetProperties();
  for (int i = 0; i < props->GetCount(); ++i) props->SetItemReadOnly(i, 1, 0);
  props->Modify();
  OutputResult(Summary(record));
}

int CCadMesElem::OnCadEvent(CadEvent event, long lValue) {
  if (event != eventInputElement) return CCadMesCommand::OnCadEvent(event, lValue);
  CRoDtbRecord record;
  if (ReadPicked(&record))
    Show(record);
  else
    Refuse(idsUnreadable);
  return 1;
}

int CCadMesElem::Terminate() {
  const int result = CCadMesCommand::Terminate();
  m_highlight.Close();
  return result;
}
