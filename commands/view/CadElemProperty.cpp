// CCadElemProperty: the command object, its modes and how they are chained,
// its answer to the CAD events, the context menu, sleeping and ending, and the
// routines that every flow shares.
#include "view/CadElemProperty.h"

#include <cstring>

#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "search/RoDrag.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadElemProperty, CCadCommand)

namespace CadElemProperty_detail {

// Element types and condition bits the command tells apart.
constexpr int kEtypePoint = 1, kEtypeLine = 2, kEtypeArc = 4, kEtypeChar = 8, kEtypeEllipse = 16,
              kEtypePolyLine = 32, kEtypeNode = 0x1000;
constexpr DWORD kCondNoMove = 0x10000, kCondLocked = 0x200000, kCondNoParam = 0x2000000;

// Rows of the picture block that the command shows without letting them be typed.
enum { picX = 4, picY = 5, picAspect = 6, picWidth = 7, picHeight = 8, picAngle = 9, picHAlign = 10, picVAlign = 11 };

// Back in an edit mode returns to its choose mode; -1 for the other modes.
int BackTarget(int mode) {
  switch (mode) {
    case 4: case 5: case 6: return 3;
    case 9: case 11: case 12: case 13: return 8;
    case 15: case 17: case 18: case 19: case 20: case 21: return 14;
    case 23: case 24: return 22;
    case 26: case 27: return 25;
    case 29: return 28;
    case 32: case 34: return 31;
    case 36: return 35;
    case 39: case 40: return 38;
    default: return -1;
  }
}

bool IsElementInputMode(int mode) {
  switch (mode) {
    case 0: case 1: case 3: case 8: case 14: case 22: case 25: case 28: case 31: case 35: case 38: return true;
    default: return false;
  }
}

bool IsCoordInputMode(int mode) {
  if (mode == 2 || (mode >= 4 && mode <= 7) || (mode >= 9 && mode <= 13) || (mode >= 15 && mode <= 27)) return true;
  switch (mode) {
    case 29: case 30: case 32: case 33: case 34: case 36: case 37: case 39: return true;
    default: return false;
  }
}

// Coordinate inputs that first take the panel's rows into the edit record.
bool TakesPanelFirst(int mode) {
  switch (mode) {
    case 2: case 4: case 5: case 11: case 12: case 13: case 17: case 18: case 19: case 20: case 21: case 23:
    case 24: case 27: case 32: case 34: return true;
    default: return false;
  }
}

bool IsMoveMode(int mode) {
  switch (mode) {
    case 6: case 9: case 15: case 29: case 32: case 36: return true;
    default: return false;
  }
}

// The control-point items are grayed for a record without curve attributes
// and for a curve of type 1 without the doubled layout.
bool CurveItemsGrayed(const CRoDtbRecord& record) {
  CRoCurveRec curve(record.GetDtbRecordPtr());
  const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
  return attr == nullptr || (attr->CurveType == 1 && (attr->Flags & 0x2) == 0);
}

}  // namespace CadElemProperty_detail

using namespace CadElemProperty_detail;

CCadElemProperty::CCadElemProperty() {
  m_nYesNo = 0;
  for (DWORD& style : m_markerStyles) style = 11;
  m_marker.SetColorNo(0x10002);
  m_marker.SetCondition(0);
  m_marker.SetOrder(6);
  m_copy.SetColorNo(0x10003);
  m_copy.SetCondition(1);
  m_copy.SetOrder(4);
}

CCadElemProperty::~CCadElemProperty() = default;

// ---- Start, modes and events

int CCadElemProperty::OnRun() {
  m_pickMask.SetEtype(0, 1);
  m_pickMask.SetNodePicON(1);
  m_pickMask.SetNodeGrpON(1);
  m_pickMask.SetNodeUniON(1);
  GetNavi()->SetElemMask(m_pickMask);
  m_bPointMask = 0;

  m_pointMask.SetBitAllOn(1);
  m_pointMask.SetEtype(0, 1);
  m_pointMask.SetEtypeON(kEtypePoint, 1);

  CRoProperties* props = GetProperties();
  CRoFig* fig = GetCadFig();
  props->Add(new CRoPropertyItemEx(PIT_BUTTON, 0, "適用", "ピクチャー表示属性を変更します。"));
  m_record.Add(props, 1, fig, 0);
  m_loop.Add(props, 1, fig);

  // A picture's place, size, angle and alignment are shown; its display
  // settings are what the panel changes.
  CRoPropertyPicture& picture = m_record.GetPictureBlock();
  for (int row : {picWidth, picHeight, picAngle}) {
    CRoPropertyItemEx* item = picture.GetItem(row);
    if (item == nullptr) continue;
    item->SetItemType(PIT_DOUBLE);
    item->StatusOFF(PCS_BUTTON);
    if (row != picAngle) item->SetLimitInit(5);
  }
  for (int row : {picX, picY, picAspect, picWidth, picHeight, picAngle, picHAlign, picVAlign})
    picture.SetReadOnly(1, row);

  m_dwSchLevel = 0x60000;
  Reset();
  InitOperation(modePick);
  return 1;
}

int CCadElemProperty::InitOperation(int nIndex) {
  TermOperation();
  const int mode = SetOpIndex(nIndex);
  switch (mode) {
    case modePick: InitPick(); break;
    case modePointChoose:
    case modeLineChoose:
    case modeTextChoose:
    case modePictureChoose: InitChoose(mode); break;
    case modePointMove: {
      InitPointInput("基準点の変更位置を指定して下さい。", 0);
      const CRoDtbRecord* current = GetCurrentRecord();
      DPoint p;
      if (current != nullptr && current->IsPointType() && current->GetDtPoint(&p)) InitDragFrom(p, kEtypePoint);
      break;
    }
    case modeLineStart:
    case modeLineEnd: InitLineEnd(mode); break;
    case modeLineMove:
    case modeTextMove:
    case modePictureMove: {
      InitPointInput("移動点を指定して下さい。", 1);
      const int kind = mode == modeLineMove ? kEtypeLine : mode == modeTextMove ? kEtypeChar : kEtypeNode;
      InitDragFrom(m_base, kind);
      break;
    }
    case modeLineBase:
    case 10:
    case 16:
    case modeTextBase:
    case 33:
    case modePictureBase: InitBasePoint(); break;
    case modeUnion:
    case modeGroup: InitPanelOnly(); break;
    case modeSymbolChoose: InitSymbolChoose(); break;
    case 32: InitSymbolMove(); break;
    case 34: InitSymbolCorner(); break;
    case modeHatchChoose: InitHatchChoose(); break;
    case 39: InitHatchPoint(); break;
    case 40: InitHatchLoop(); break;
    default:
      if (InitArcMode(mode) || InitPolyMode(mode) || InitCurveMode(mode)) break;
      if (mode > 0 && mode < modeUnion) InitPanelOnly();
      break;
  }
  return GetOpIndex();
}

int CCadElemProperty::OnCadEvent(CadEvent event, long lValue) {
  const int mode = GetOpIndex();
  CRoNavi* navi = GetNavi();
  if (event == eventInputElement && IsElementInputMode(mode)) {
    const DWORD record = navi->GetNaviElemNo();
    const int store = record != 0 ? navi->GetSchPoint(nullptr) : -1;
    return mode == modePick ? OnPick(store, record) : OnChoose(store, record);
  }
  if (event == eventInputCoord && IsCoordInputMode(mode)) {
    const DPoint point = GetInputCoord()->GetPoint(0, GetCadFig() != nullptr ? GetCadFig()->GetLayerCtrl()->GetActive() : 0, -2);
    // The rows the user entered count too. Their result is no reason to drop
    // the point: a node's rows give the record something only when one of
    // them changed, and a part or hatching would then never move.
    if (TakesPanelFirst(mode)) TakePanel(&m_edit);
    return OnCoord(point);
  }
  if (event == eventOperationBack && BackTarget(mode) >= 0) {
    navi->Reset();
    InitOperation(BackTarget(mode));
    return 1;
  }
  switch (event) {
    case eventOperationRestart:
      navi->Reset();
      return ResetOperation();
    case eventOperationFixed:
      navi->Reset();
      FixElement();
      return 1;
    case eventChangedFigure: return OnChangedFigure();
    case eventChangedLayer:
      navi->Reset();
      return ResetOperation();
    case eventOperationBack:
      navi->Reset();
      for (int k = 1; mode - k >= 0; ++k) {
        const int r = InitOperation(mode - k);
        if (r == 0 || r != mode) break;
      }
      return 1;
    case eventPreChangeFigure:
      if (roGetUserProperty()->IsCurLayer()) MoveCurLayerStyle(FigOfEvent(lValue));
      return 1;
    case eventCloseFigure:
      KeepActiveStyle();
      return 1;
    case eventOperationCancel:
      navi->Reset();
      if (CanDoExit()) DoExit();
      return 1;
    default: return 1;
  }
}

int CCadElemProperty::ModeAfterPick() {
  switch (m_edit.GetEtype()) {
    case kEtypePoint: return modePointChoose;
    case kEtypeLine: return modeLineChoose;
    case kEtypeArc: return modeArcChoose;
    case kEtypeChar: return modeTextChoose;
    case kEtypeEllipse: return modeEllipseChoose;
    case kEtypePolyLine: return modePolyChoose;
    case kEtypeNode: break;
    default: return modePick;
  }
  switch (m_edit.GetNodeType()) {
    case DTBREC_NODE_GROUP: return modeGroup;
    case DTBREC_NODE_DIMENSION:
      // A dimension is not edited here: it is drawn in its own colour again.
      if (m_edit.GetFig() != nullptr) m_edit.GetFig()->GetViewCtrl()->Draw(m_edit.GetDtbNo(), int(m_edit.GetElemNo()), -1);
      return modePick;
    case DTBREC_NODE_SYMBOL:
    case DTBREC_NODE_FIGURE: return modeSymbolChoose;
    case DTBREC_NODE_HATCHING: return modeHatchChoose;
    case DTBREC_NODE_PICTURE: return modePictureChoose;
    case DTBREC_NODE_UNION: return modeUnion;
    default: return -1;
  }
}

int CCadElemProperty::ChooseModeOf(const CRoDtbRecord& record) const {
  switch (record.GetEtype()) {
    case kEtypePoint: return modePointChoose;
    case kEtypeLine: return modeLineChoose;
    case kEtypeArc: return modeArcChoose;
    case kEtypeChar: return modeTextChoose;
    case kEtypeEllipse: return modeEllipseChoose;
    case kEtypePolyLine: return modePolyChoose;
    default: return -1;
  }
}

// ---- Context menu

int CCadElemProperty::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_STRING, idBaseChange, "基準点変更");
  const int mode = GetOpIndex();
  const auto item = [&](UINT id, LPCSTR text, UINT extra) {
    const UINT check = m_nPointEdit == int(id) ? MF_CHECKED : 0;
    pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_STRING | check | extra, id, text);
  };
  if (mode == 22 || mode == 23) {
    pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    item(idPassMove, "通過点 - 移動", 0);
    item(idPassAdd, "通過点 - 追加", 0);
    item(idPassDelete, "通過点 - 削除", 0);
    return 5;
  }
  if (mode == 25 || mode == 26) {
    const UINT gray = CurveItemsGrayed(m_edit) ? MF_GRAYED | MF_DISABLED : 0;
    pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    item(idControlMove, "制御点 - 移動", gray);
    item(idControlAdd, "制御点 - 追加", gray);
    item(idControlDelete, "制御点 - 削除", gray);
    return 5;
  }
  return 1;
}

void CCadElemProperty::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (id == idBaseChange)
    pCmdUI->Enable(IsMoveMode(GetOpIndex()) ? TRUE : FALSE);
  else if (id >= idPassMove && id <= idPassDelete)
    pCmdUI->Enable(TRUE);
  else if (id >= idControlMove && id <= idControlDelete)
    pCmdUI->Enable(CurveItemsGrayed(m_edit) ? FALSE : TRUE);
}

void CCadElemProperty::OnSelectSubMenu(UINT nID) {
  if (nID == idBaseChange) {
    InitOperation(GetOpIndex() + 1);
  } else if (nID >= idPassMove && nID <= idPassDelete) {
    m_nPointEdit = int(nID);
    InitOperation(modePolyChoose);
  } else if (nID >= idControlMove && nID <= idControlDelete) {
    m_nPointEdit = int(nID);
    InitOperation(modeCurveChoose);
  }
}

// ---- Lifecycle

int CCadElemProperty::Terminate() {
  const int result = CCadCommand::Terminate();
  m_symbolOutline.Resume();
  m_symbolCopy.Resume();
  ClearMarkers();
  return result;
}

int CCadElemProperty::Sleep(DWORD dwLevel) {
  const int result = CCadCommand::Sleep(dwLevel);
  if (dwLevel >= 3) {
    m_marker.Sleep();
    m_copy.Sleep();
    m_symbolOutline.Sleep();
    m_symbolCopy.Sleep();
  }
  return result;
}

int CCadElemProperty::Resume(DWORD dwLevel) {
  const int result = CCadCommand::Resume(dwLevel);
  if (result < 3) {
    m_marker.Resume();
    m_copy.Resume();
    m_symbolOutline.Resume();
    m_symbolCopy.Resume();
  }
  return result;
}

int CCadElemProperty::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  if (GetOpIndex() == 32) {
    CRoDtbRecord* current = GetCurrentRecord();
    if (current != nullptr && m_copy.GetDtbTemp() != nullptr && current->GetDtbNo() == m_copy.GetDtbNo()) {
      _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(current);
      if (attr != nullptr && (attr->Cond & 0x800) != 0) {
        attr->Cond &= ~0x800u;
        m_copy.Update(*current, nullptr, nullptr, nullptr);
      }
    }
  }
  return CCadCommand::OnMouseMove(pWnd, nFlags, pt);
}

// ---- Shared routines

void CCadElemProperty::ClearMarkers() {
  if (m_marker.GetFig() != nullptr && m_marker.GetDtbTemp() != nullptr) {
    m_marker.DelBaseLinkAll();
    m_marker.GetFig()->GetDtbCtrl()->DeleteAll(m_marker.GetDtbNo());
    m_marker.RemoveAll();
    CRoFig* fig = m_edit.GetFig();
    if (fig != nullptr && m_edit.GetEtype() != 0 && fig->GetViewCtrl()->GetCount() > 0)
      fig->GetViewCtrl()->Draw(m_edit.GetDtbNo(), int(m_edit.GetElemNo()), -1);
  }
  m_marker.Close();
}

int CCadElemProperty::ReadPickedRecord(int nDtb, DWORD dwRecord) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr || fig->GetDtbCtrl()->Read(nDtb, dwRecord, &m_edit) < 0) {
    m_edit.Clear();
    m_edit.SetElemNo(dwRecord);
    Info("Error Massage: ElemNo指定が間違っています\n");
    return 0;
  }
  fig->GetViewCtrl()->Draw(nDtb, int(dwRecord), fig->GetFigInt()->GetSystemColor(0x10002));
  m_strNodeName.Empty();
  m_edit.GetDtNode(&m_strNodeName);
  CRoWorkDtb* work = GetWorkDtb();
  work->Close();
  work->Open(fig);
  CRoDtbRecord copy(m_edit);
  work->Write(copy, -1, 0, 1);
  const DPoint origin = LayerOrigin();
  if (m_record.SetValue(m_edit, &origin)) GetProperties()->Modify();
  ShowParameters();
  return 1;
}

void CCadElemProperty::ShowParameters() {
  // The rows come last, so taking them away moves no other block's rows.
  if (m_paramRows.GetCountItem() > 0) {
    m_paramRows.Remove(-1);
    GetProperties()->Modify();
  }
  m_param.Clear();
  if (!CRoParamOpCtrl::HasSubExAttr(&m_edit) || !m_param.GetRecordSubExAttr(&m_edit)) return;
  m_param.CollectParamItem(0, nullptr);
  if (m_paramRows.Add(GetProperties(), &m_param) > 0) GetProperties()->Modify();
}

CRoDtbRecord* CCadElemProperty::GetCurrentRecord() {
  static CRoDtbRecord current;
  if (m_copy.GetDtbTemp() != nullptr) {
    if (m_copy.Read(1, &current, nullptr, nullptr, nullptr, nullptr) < 0) return nullptr;
    return &current;
  }
  CRoFig* fig = m_edit.GetFig();
  if (fig == nullptr || m_edit.GetEtype() == 0) return nullptr;
  if (fig->GetDtbCtrl()->Read(m_edit.GetDtbNo(), m_edit.GetElemNo(), &current) < 0) return nullptr;
  return &current;
}

int CCadElemProperty::WriteEditCopy(CRoDtbRecord& record) {
  int number = 0;
  if (m_copy.GetDtbTemp() == nullptr || m_copy.GetFig() != record.GetFig()) {
    m_copy.Close();
    if (m_copy.Open(record.GetFig()) < 0) return 0;
    CRoDtbRecord copy(record);
    number = m_copy.Write(copy, record.GetDtbNo(), int(record.GetElemNo()), 0);
  } else {
    CRoDtbRecord copy(record);
    copy.SetDtb(m_copy.GetDtb());
    copy.SetElemNo(1);
    DtbRecord* head = copy.GetDtbRecordPtr();
    head->father = 0;
    head->next = 0;
    head->level = 0;
    if (copy.IsNodeType()) {
      head->kind.node.child = 0;
      head->kind.node.attribute = 0;
    }
    int store = record.GetDtbNo();
    int address = int(record.GetElemNo());
    number = m_copy.Update(copy, &store, &address, nullptr) > 0 ? 1 : 0;
  }
  return number >= 1 ? 1 : 0;
}

int CCadElemProperty::SchElemEntryCheckFunc(CRoSch*, CRoDtb*, DWORD, const DtbRecord* pHead) {
  if (pHead == nullptr) return 0;
  const DWORD cond = pHead->condition;
  if (pHead->etype & kEtypeNode) {
    const char* name = pHead->string.data != nullptr ? reinterpret_cast<const char*>(pHead->string.data) : "";
    switch (CRoDtbRecord::GetNodeType(name)) {
      case DTBREC_NODE_DIMENSION:
      case DTBREC_NODE_HATCHING: return (cond & (kCondNoMove | kCondLocked)) != 0 ? 0 : 1;
      case DTBREC_NODE_SYMBOL:
      case DTBREC_NODE_PICTURE:
      case DTBREC_NODE_FIGURE: return (cond & kCondNoMove) != 0 ? 0 : 1;
      // Groups, unions and other names are in the pick mask but never taken themselves.
      default: return 0;
    }
  }
  if (cond & (kCondLocked | kCondNoParam)) return 0;
  if ((pHead->etype & kEtypeChar) && (cond & kCondNoMove)) return 0;
  return 1;
}

DPoint CCadElemProperty::LayerOrigin() const {
  DPoint origin{0, 0};
  CRoFig* fig = m_edit.GetFig();
  if (fig != nullptr) fig->GetFigInt()->GetOrgPoint(&origin, m_edit.GetLayNo());
  return origin;
}

int CCadElemProperty::TakePanel(CRoDtbRecord* pRecord) const {
  const DPoint origin = LayerOrigin();
  return m_record.GetValue(pRecord, &origin);
}

DPoint CCadElemProperty::Scaled(const DPoint& p) const {
  CRoFig* fig = m_edit.GetFig() != nullptr ? m_edit.GetFig() : GetCadFig();
  if (fig == nullptr) return p;
  const DPoint scale = fig->GetLayerCtrl()->GetScale(m_edit.GetLayNo());
  return DPoint{p.x * scale.x, p.y * scale.y};
}

void CCadElemProperty::ResetFeedback() {
  GetRubber()->Reset(1);
  GetDrag()->Reset(1);
}

void CCadElemProperty::ReopenInputDtb() {
  CRoInputDtb* input = GetInputDtb();
  input->Close();
  input->Open(GetCadFig());
}

void CCadElemProperty::RedrawViews(CRoFig* pFig) {
  if (pFig == nullptr || pFig->GetViewCtrl()->GetCount() == 0) return;
  pFig->GetViewCtrl()->ResetImage(-2);
  pFig->GetViewCtrl()->Redraw(-2, 0, 1);
}
