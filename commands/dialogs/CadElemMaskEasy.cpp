#include "dialogs/CadElemMaskEasy.h"

#include <span>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "database/roDtbRecord.h"
#include "dialogs/CadDrawMask.h"
#include "dialogs/DlgElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "win/winres.h"
#include "ui/uimenu.h"
#include "view/CadCommandEvents.h"

IMPLEMENT_DYNCREATE(CCadElemMaskEasy, CCadCommand)
IMPLEMENT_DYNCREATE(CCadDrawMaskEasy, CCadElemMaskEasy)

namespace CadElemMaskEasy_detail {

enum : UINT {
  kEasyStart = 12089,
  kEasyEnd = 12094,
  kEasyContinuousHelp = 12438,
  kEasyPrompt = 12439,
  kEasyKindLine = 12711,
  kEasyPointLine = 12712,
  kEasyTextLine = 12713,
  kEasyFillLine = 12714,
  kEasyShowAllLine = 12715,
  kEasyGroups = 14155,
  kEasyLineStyleLine = 14786,
  kEasyPenLine = 14787,
  kEasyColorLine = 14788,
  kEasyColorRgbLine = 14789,
  kEasyShowAll = 14790,
};
constexpr int kEasyTargetDisplay = 0x200000;
constexpr DWORD kEasyEtcFill = 0x4;

constexpr DWORD kEasyOtherNodeBit = 0x100;

// Records under a dimension and group nodes are not offered for picking.
std::span<const RoMaskNodeKind> NodeKinds() { return {roMaskNodeKinds(), size_t(kRoMaskNodeKinds)}; }

int DisplayEntryCheck(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) {
  (void)pSch, (void)dwElemNo;
  if (pRec == nullptr) return 0;
  CRoDtbRecord rec(*pRec);
  rec.SetDtb(pDtb);
  if (rec.IsNodeTypeGrp()) return 0;
  return rec.GetFatherType() == DTBREC_NODE_DIMENSION ? 0 : 1;
}

}  // namespace CadElemMaskEasy_detail

using namespace CadElemMaskEasy_detail;

CString CCadElemMaskEasy::Text(UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(this, nID, s);
  return s;
}

int CCadElemMaskEasy::OnRun() {
  CRoNavi* navi = GetNavi();
  CRoElemMask any = navi->GetElemMask();
  any.SetBitAllOn(1);
  navi->SetElemMask(any);
  if (m_nMode == 1) roGetDrawMask(GetCadFig(), &m_maskStart);
  m_bPicked = 0;
  m_nPicks = 0;
  CRoCommandResource resource(this);
  CRoProperties* props = GetProperties();
  if (m_nMode == 0) {
    const auto list = [&](const char* title, int value) {
      auto* row = new CRoPropertyItemList(1, 0, title, nullptr);
      row->AddListItem("なし", 0);
      row->AddListItem("設定", 1);
      row->SetValue(value);
      props->Add(row);
    };
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, "要素タイプ", nullptr));
    list("表示要素", 0);
    list("区分", 0);
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, "共通", nullptr));
    list("ペン", 1);
    list("カラー", 1);
    props->Add(new CRoPropertyItemGroup(PCS_EXPAND, "スタイル", nullptr));
    list("線種", 1);
    list("文字", 1);
  } else {
    auto* row = new CRoPropertyItemList(1, 0, "連続性", MAKEINTRESOURCEA(kEasyContinuousHelp));
    row->AddListItem("単独", 0);
    row->AddListItem("連続", 1);
    row->SetValue(0);
    props->Add(row);
  }
  props->Load(1, nullptr);
  props->Modify();
  CString start;
  start.Format(Text(kEasyStart), GetCommandName());
  OutputInfoString(start, 1);
  Restart();
  return 1;
}

int CCadElemMaskEasy::Terminate() {
  {
    CRoCommandResource resource(this);
    GetProperties()->Save(nullptr);
    CString end;
    end.Format(Text(kEasyEnd), GetCommandName());
    OutputInfoString(end, 1);
  }
  return CCadCommand::Terminate();
}

int CCadDrawMaskEasy::Terminate() {
  roRedrawFigViews(GetCadFig(), 1);
  return CCadElemMaskEasy::Terminate();
}

int CCadElemMaskEasy::IsContinuous() const {
  int value = 0;
  return GetProperties()->GetValue(rowContinuous, &value) && value == 1 ? 1 : 0;
}

int CCadElemMaskEasy::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index != 0) return index;
  Reset();
  int flags = opElement | opSheet;
  if (m_nMode == 1 && IsContinuous()) flags |= opFixed | (m_bPicked ? int{opBack} : 0);
  if (m_nPicks > 0) flags |= opRestart;
  SetOperation(flags, m_nMode == 1 ? kEasyTargetDisplay : 0, 0);
  SetStatusString(MAKEINTRESOURCEA(kEasyPrompt));
  if (m_nMode == 1) GetNavi()->SetSchElemEntryCheckFunc(&DisplayEntryCheck);
  return index;
}

void CCadElemMaskEasy::Restart() {
  GetProperties()->LockItemCheck(-1, 1, 1);
  if (m_nMode == 1) {
    m_bPicked = 0;
    m_nPicks = 0;
    ShowDrawMask(m_maskStart);
  }
  InitOperation(0);
}

void CCadElemMaskEasy::ShowDrawMask(const CRoElemMask& mask) {
  CRoFig* fig = GetCadFig();
  roSetDrawMask(fig, mask);
  roGetCommandManager()->OnNotifyUIControl(9, 0, 0);
  roRedrawFigViews(fig, 1);
}

int CCadElemMaskEasy::OnCadEvent(CadEvent event, long lValue) {
  CRoNavi* navi = GetNavi();
  switch (event) {
    case eventInputElement: {
      CRoFig* fig = GetCadFig();
      const int layer = fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
      const DPoint point = GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2);
      const DWORD elem = navi->GetNaviElemNo();
      SchPoint snap{};
      const int shownStore = navi->GetSchPoint(&snap);
      const int store = elem == 0 ? -1 : (snap.elem1.pDtb != nullptr ? snap.elem1.pDtb->GetDtbNo() : shownStore);
      OnPickElement(GetInputCoord()->GetViewNo(), point, store, elem);
      break;
    }
    case eventOperationFixed:
      if (GetOpIndex() == 0) {
        navi->Reset();
        OnPickFixed();
      }
      break;
    case eventOperationRestart:
      navi->Reset();
      Restart();
      break;
    case eventOperationBack:
      navi->Reset();
      // Only a pick can be stepped back, and only once.
      if (m_nMode == 1 && m_bPicked) {
        m_bPicked = 0;
        ShowDrawMask(m_maskBack);
        InitOperation(0);
      }
      StepBack();
      break;
    case eventOperationCancel:
      navi->Reset();
      if (m_nMode == 1 && m_nPicks > 0)
        Restart();
      else if (CanDoExit())
        DoExit();
      break;
    case eventChangedLayer:
      navi->Reset();
      InitOperation(0);
      break;
    case eventChangedFigure: InitOperation(0); break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    case eventCloseFigure: KeepActiveStyle(); break;
    default: break;
  }
  return 1;
}

int CCadElemMaskEasy::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  // A changed row sets the operation up again (the continuity decides its flags).
  if (event == PE_UPDATEVALUE) {
    GetProperties()->OnPropertyEventUpdateValue(pEvent);
    GetProperties()->OnPropertyEventUpdateInitOperation(pEvent);
  } else {
    roPassPropertyEvent(GetProperties(), event, pEvent);
  }
  return 1;
}

int CCadElemMaskEasy::OnPickFixed() {
  DoExit();
  return 1;
}

DWORD CCadElemMaskEasy::NodeKindBits(const CRoDtbCtrl* pSet, int nDtb, const CRoDtbRecord& rec) {
  const auto bitOf = [](const CRoDtbRecord& node) {
    const int kind = node.GetNodeType();
    for (const RoMaskNodeKind& k : NodeKinds())
      if (k.kind == kind) return k.bit;
    return kEasyOtherNodeBit;
  };
  DWORD bits = rec.IsNodeType() ? bitOf(rec) : 0;
  DWORD father = rec.GetLinkFather();
  CRoDtbRecord node;
  // The walk ends at the first father that is no node or cannot be read; the
  // depth bound guards against a loop of fathers in a damaged store.
  for (int depth = 0; depth < 256 && father != 0 && pSet != nullptr; ++depth) {
    if (pSet->Read(nDtb, father, &node) < 0 || !node.IsNodeType()) break;
    bits |= bitOf(node);
    father = node.GetLinkFather();
  }
  return bits;
}

int CCadElemMaskEasy::OnPickElement(int nView, const DPoint& point, int nDtb, DWORD dwElemNo) {
  (void)nView, (void)point;
  CRoFig* fig = GetCadFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  CRoDtbRecord rec;
  if (set == nullptr || nDtb < 0 || dwElemNo == 0 || set->Read(nDtb, dwElemNo, &rec) < 0) return 0;
  if (m_nMode == 0 && !rec.IsNodeType() && rec.GetLinkFather() != 0) {
    CRoDtbRecord father;
    if (set->Read(nDtb, rec.GetLinkFather(), &father) >= 0 && father.IsNodeType()) rec = father;
  }
  const DWORD nodeBits = NodeKindBits(set, nDtb, rec);
  GetWorkDtb()->Write(rec, nDtb, static_cast<int>(rec.GetElemNo() != 0 ? rec.GetElemNo() : dwElemNo), 1);
  CRoCommandResource resource(this);
  if (m_nMode == 0) {
    NarrowPickingMask(rec, nodeBits);
  } else {
    roGetDrawMask(fig, &m_maskBack);
    ++m_nPicks;
    m_bPicked = 1;
    SwitchOffDisplayed(rec, nodeBits);
  }
  GetWorkDtb()->DeleteAll();
  roGetCommandManager()->OnNotifyUIControl(9, 0, 0);
  if (m_nMode == 0 || !IsContinuous()) {
    DoExit();
    return 1;
  }
  roRedrawFigViews(fig, 1);
  InitOperation(-1);
  return 1;
}

void CCadElemMaskEasy::NarrowPickingMask(const CRoDtbRecord& rec, DWORD nodeBits) {
  CRoNavi* navi = roMaskableNavi(GetParent());
  if (navi == nullptr) return;
  unsigned long kinds = 0, level = 0;
  navi->GetTarget(&kinds, &level);
  CRoElemMask& mask = navi->rGetElemMask();
  CRoProperties* props = GetProperties();
  const auto chosen = [props](int row) {
    int value = 0;
    return props->GetValue(row, &value) && value == 1;
  };
  const DWORD type = static_cast<DWORD>(rec.GetEtype());
  if (chosen(rowType) && mask.TestEtype(type, 1)) mask.SetEtype(type, 0);
  if (chosen(rowKind)) {
    if (mask.TestCommon(1)) nodeBits == 0 ? mask.SetCommonON(0) : mask.SetCommonOFF(0);
    for (const RoMaskNodeKind& k : NodeKinds())
      if ((mask.*k.test)(1)) (mask.*((nodeBits & k.bit) ? k.on : k.off))(0);
  }
  const int pen = rec.GetPen();
  if (chosen(rowPen) && pen >= 0 && mask.TestPen(pen, 1)) {
    for (int i = 0; i < 16; ++i) mask.SetPenOFF(i, 0);
    mask.SetPenON(pen, 0);
  }
  const int color = rec.GetColorNo();
  if (chosen(rowColor) && color >= 0 && mask.TestColorNo(color, 1)) {
    for (int i = 0; i < 256; ++i) mask.SetColorNoOFF(i, 0);
    mask.SetColorNoON(color, 0);
  }
  const int lineStyle = rec.GetLineStyle();
  if (chosen(rowLineStyle) && lineStyle >= 0 && mask.TestLineStyle(lineStyle, 1)) {
    for (int i = 0; i < 256; ++i) mask.SetLineStyleOFF(i, 0);
    mask.SetLineStyleON(lineStyle, 0);
  }
  const int charStyle = rec.GetDtbRecordPtr()->charStyle;
  if (chosen(rowCharStyle) && rec.IsCharType() && mask.TestCharStyle(charStyle, 1)) {
    for (int i = 0; i < 256; ++i) mask.SetCharStyleOFF(i, 0);
    mask.SetCharStyleON(charStyle, 0);
  }
  roRetargetNavi(navi, kinds, level);
}

void CCadElemMaskEasy::SwitchOffDisplayed(const CRoDtbRecord& rec, DWORD nodeBits) {
  CRoFig* fig = GetCadFig();
  CRoElemMask mask;
  if (!roGetDrawMask(fig, &mask)) return;
  CString line;
  if (nodeBits != 0) {
    for (const RoMaskNodeKind& k : NodeKinds()) {
      if (!(nodeBits & k.bit) || !(mask.*k.test)(1)) continue;
      (mask.*k.off)(0);
      const CString name = k.kind == DTBREC_NODE_GROUP ? Text(kEasyGroups)
                                                       : CString(CRoDtbRecord::GetName(DTB_ETYPE_NODE, k.kind));
      line.AppendFormat(Text(kEasyKindLine), name.GetString());
    }
  } else if (rec.IsPointType() || rec.IsCharType()) {
    mask.SetEtypeOFF(rec.IsPointType() ? DWORD{DTB_ETYPE_POINT} : DWORD{DTB_ETYPE_CHAR}, 0);
    line = Text(rec.IsPointType() ? kEasyPointLine : kEasyTextLine);
  } else if (CRoDtbRecord::CheckFillElem(rec.GetDtbRecordPtr()) && (mask.GetEtcStyle(0) & kEasyEtcFill)) {
    mask.SetEtcStyleOFF(kEasyEtcFill, 0);
    line = Text(kEasyFillLine);
  } else {
    const int style = rec.GetLineStyle();
    const int pen = rec.GetPen();
    const int color = rec.GetColorNo();
    const CRoLineStyle* named =
        fig->GetLineStyleCtrl() != nullptr && style >= 0 ? fig->GetLineStyleCtrl()->GetStyle(style) : nullptr;
    if (named != nullptr && named->GetBaseNo() != 0 && mask.TestLineStyle(style, 1)) {
      mask.SetLineStyleOFF(style, 0);
      line.Format(Text(kEasyLineStyleLine), named->GetName().GetString());
    } else if (color == 0 && pen >= 0 && mask.TestPen(pen, 1)) {
      mask.SetPenOFF(pen, 0);
      line.Format(Text(kEasyPenLine), pen + 1);
    } else if (color > 0 && mask.TestColorNo(color, 1)) {
      mask.SetColorNoOFF(color, 0);
      const COLORREF rgb = fig->GetFigInt()->GetColorPalette(color - 1);
      const char* name = roGetUserProperty() != nullptr ? roGetUserProperty()->GetColorName(rgb) : nullptr;
      if (name != nullptr && *name != '\0')
        line.Format(Text(kEasyColorLine), name);
      else
        line.Format(Text(kEasyColorRgbLine), GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    }
  }
  roSetDrawMask(fig, mask);
  if (!line.IsEmpty()) OutputInfoString(line, 0);
}

void CCadElemMaskEasy::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  CCadElemMask::OnUpdateUIStatic(pRuntime, pCmdUI);
}

// ---- CCadDrawMaskEasy

int CCadDrawMaskEasy::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  CRoElemMask mask;
  const bool masked = roGetDrawMask(GetCadFig(), &mask) && !mask.CompInit();
  pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  pMenu->InsertMenu(UINT(nPos++), MF_BYPOSITION | MF_STRING | (masked ? 0 : MF_GRAYED), idShowAll, Text(kEasyShowAll));
  return 2;
}

void CCadDrawMaskEasy::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  if (pCmdUI == nullptr) return;
  if (pCmdUI->m_nID != idShowAll) {
    CCadElemMaskEasy::OnUpdateUISubMenu(pCmdUI);
    return;
  }
  CRoElemMask mask;
  pCmdUI->Enable(roGetDrawMask(GetCadFig(), &mask) && !mask.CompInit() ? TRUE : FALSE);
}

void CCadDrawMaskEasy::OnSelectSubMenu(UINT nID) {
  if (nID != idShowAll) {
    CCadElemMaskEasy::OnSelectSubMenu(nID);
    return;
  }
  CRoElemMask mask;
  if (!roGetDrawMask(GetCadFig(), &mask)) return;
  mask.SetBitAllOn(0);
  ShowDrawMask(mask);
  CRoCommandResource resource(this);
  OutputInfoString(Text(kEasyShowAllLine), 0);
  InitOperation(-1);
}

void CCadDrawMaskEasy::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  CRoCommand::OnUpdateUIStatic(pRuntime, pCmdUI);
}
