#include "output/CadPreview.h"

#include <algorithm>
#include <cstddef>

#include "base/roCalBase.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "command/RoOverlapFrame.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "output/BraskPreview.h"
#include "output/CadOutputFile.h"
#include "output/CadPDF.h"
#include "output/CadPrinter.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"
#include "view/CadCommandEvents.h"
#include "view/RoGdi.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"
#include "win/winres.h"
#include "win/winsys.h"

IMPLEMENT_DYNAMIC(CCadPreviewCommand, CCadViewCommand)
IMPLEMENT_DYNCREATE(CCadPrinterPreview, CCadPreviewCommand)
IMPLEMENT_DYNCREATE(CCadPrinterPreviewSelArea, CCadPrinterPreview)
IMPLEMENT_DYNCREATE(CCadPdfPreviewSelArea, CCadPrinterPreview)
IMPLEMENT_DYNCREATE(CCadPlotterPreview, CCadPreviewCommand)
IMPLEMENT_DYNCREATE(CCadPlotterPreviewSelArea, CCadPlotterPreview)

namespace CadPreview_detail {

enum : UINT {
  idsFirstCorner = 12085,
  idsSecondCorner = 12086,
  idsCentre = 12279,
  idsPaperPosition = 12338,
  idsCentreCorner = 12339,
  idsOrderArea = 12341,
  idsDeleteArea = 12342,
  idsCentreMode = 14017,
  idsClipOff = 14022,
  idsClipOn = 14023,
  idsFree = 14067,
  idsScale = 14085,
  idsDelete = 14444,
  idsDiagonal = 14538,
  idsClip = 14615,
  idsMouse = 14641,
  idsRange = 14642,
  idsPaperRatio = 14643,
  idsPaperSize = 14644,
  idsOrder = 14645,
  idsDeleteAll = 14646,
};

// The colour modes of the overlays: background (erase), marked, normal.
constexpr int kErase = 0x10000, kMarked = 0x10002, kNormal = 0x10003;
constexpr UINT kOnTop = 0x100;
constexpr uint32_t kNoClip = CRoPrinterInfo::kNoClip;

LPCSTR Id(UINT nID) { return MAKEINTRESOURCEA(nID); }

CRoUserProperty* User() { return roGetUserProperty(); }

}  // namespace CadPreview_detail

namespace pv = CadPreview_detail;

// ---- CCadPreviewCommand

CString CCadPreviewCommand::Text(UINT nID) {
  CString s;
  CRoCommandResource::LoadStringA(this, nID, s);
  return s;
}

int CCadPreviewCommand::GetMouseMode() const {
  int v = 0;
  GetProperties()->GetValue(m_nRowMouse, &v);
  return v;
}

int CCadPreviewCommand::GetRangeMode() const {
  int v = 0;
  GetProperties()->GetValue(m_nRowRange, &v);
  return v;
}

double CCadPreviewCommand::GetMagnification() const {
  double k = 0;
  if (GetProperties()->IsEmptyValue(m_nRowScale) || !GetProperties()->GetValue(m_nRowScale, &k) || k == 0)
    k = CalcScale();
  return k;
}

CRoOverlapFrame* CCadPreviewCommand::GetPreviewFrame() { return CRoOverlapFrame::GetCurrentOverlap(); }

void CCadPreviewCommand::BuildRows(int nRangeStyle, bool bClipRow, int nClipValue, bool bMouseOnly) {
  CRoProperties* props = GetProperties();
  {
    CRoCommandResource resource(this);
    auto* mouse = new CRoPropertyItemList(1, 0, pv::Id(pv::idsMouse), "");
    mouse->AddListItem(Text(pv::idsDiagonal), 0);
    mouse->AddListItem(Text(pv::idsCentreMode), 0);
    mouse->SetValue(0);
    m_nRowMouse = props->Add(mouse);
    if (bMouseOnly) {
      props->Load(1, nullptr);
      props->Modify();
      return;
    }
    auto* range = new CRoPropertyItemList(nRangeStyle, 0, pv::Id(pv::idsRange), "");
    range->AddListItem(Text(pv::idsFree), 0);
    range->AddListItem(Text(pv::idsPaperRatio), 0);
    range->AddListItem(Text(pv::idsPaperSize), 0);
    range->SetValue(int(rangePaper));
    m_nRowRange = props->Add(range);
    if (bClipRow) {
      auto* clip = new CRoPropertyItemList(1, 0, pv::Id(pv::idsClip), "");
      clip->AddListItem(Text(pv::idsClipOn), 0);
      clip->AddListItem(Text(pv::idsClipOff), 0);
      clip->SetValue(nClipValue);
      m_nRowClip = props->Add(clip);
    }
    auto* scale = new CRoPropertyItemEx(PIT_DOUBLE, 0, pv::Id(pv::idsScale), "");
    scale->SetLimit(0.0, PLK_NOT, PLK_NONE, 0.0);
    m_nRowScale = props->Add(scale);
  }
  props->Load(1, nullptr);
  props->Modify();
}

bool CCadPreviewCommand::FirstCorner(unsigned long nFlags) {
  m_nCornerStep = 0;
  CRoProperties* props = GetProperties();
  const int range = GetRangeMode();
  if (m_nRowScale >= 0) {
    props->SetItemDisable(m_nRowScale, range != rangePaper, 3);
    if (props->IsEmptyValue(m_nRowScale)) props->SetInitValue(m_nRowScale, CalcScale(), 1);
  }
  if (range == rangePaper) {
    InitOperation(2);
    return false;
  }
  CRoRubber* rubber = GetRubber();
  rubber->Reset(1);
  const int mouse = GetMouseMode();
  if (mouse == mouseDiagonal && pv::User()->IsRect1Cross()) {
    const StLine line{};
    rubber->SetStLine(GetCadFig(), &line, 1, 1, 4, 0.0);
  }
  SetOperation(int(nFlags), 0, 0);
  SetStatusString(Text(mouse == mouseCentre ? pv::idsCentre : pv::idsFirstCorner));
  return true;
}

bool CCadPreviewCommand::SecondCorner(unsigned long nPaperFlags, unsigned long nFreeFlags) {
  const int range = GetRangeMode();
  if (range != rangePaper && m_nCornerStep == 0) {
    InitOperation(1);
    return false;
  }
  if (m_nRowScale >= 0) GetProperties()->SetItemDisable(m_nRowScale, range != rangePaper, 3);
  const DSize paper = range == rangeFree ? DSize{0, 0} : PaperSize();
  const int centre = GetMouseMode() == mouseCentre;
  CRoFig* fig = GetCadFig();
  if (range == rangePaper) {
    m_nCornerStep = 0;
    const double s = fig->GetFigInt()->GetFigScale() * fig->GetFigInt()->GetUnit();
    const double k = GetMagnification();
    CRoLayerCtrl* layers = fig->GetLayerCtrl();
    const DPoint ls = layers->GetScale(layers->GetActive());
    const DPoint origin{0, 0};
    GetRubber()->SetRect(fig, &origin, 0.0, paper.cx / (ls.x * k * s), paper.cy / (ls.y * k * s),
                         centre ? 0x101 : 0x100);
    SetOperation(int(nPaperFlags), 0, 0);
    SetStatusString(Text(pv::idsPaperPosition));
  } else {
    GetRubber()->SetRect(fig, &m_ptFirst, 0.0, paper.cx, paper.cy, centre ? 1 : 0);
    SetOperation(int(nFreeFlags), 0, 0);
    SetStatusString(Text(centre ? pv::idsCentreCorner : pv::idsSecondCorner));
  }
  return true;
}

bool CCadPreviewCommand::TakeCorner(CDtRect* pArea) {
  const int state = GetOpIndex();
  if (state == 1) {
    m_ptFirst = InputPoint();
    m_nCornerStep = 1;
    InitOperation(2);
    return false;
  }
  if (state != 2) return false;
  if (RubberArea(pArea)) return true;
  InitOperation(2);
  return false;
}

bool CCadPreviewCommand::RubberArea(CDtRect* pArea) {
  DPoint c[4]{};
  GetRubber()->GetDispData(c);
  if (c[0].x == c[2].x && c[0].y == c[2].y) return false;
  CRoFig* fig = GetCadFig();
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  const DPoint ls = layers->GetScale(layers->GetActive());
  *pArea = CDtRect(c[0].x * ls.x, c[0].y * ls.y, c[2].x * ls.x, c[2].y * ls.y);
  pArea->Normalize();
  return true;
}

DPoint CCadPreviewCommand::InputPoint() {
  CRoFig* fig = GetCadFig();
  return GetInputCoord()->GetPoint(0, fig->GetLayerCtrl()->GetActive(), -2);
}

bool CCadPreviewCommand::OpenFrame(CRoOverlapFrame* pFrame) {
  if (pFrame != nullptr && pFrame->DoCreate()) return true;
  delete pFrame;
  DoExit();
  return false;
}

int CCadPreviewCommand::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  PropertyServerEvent(event, GetServerID());
  return 1;
}

int CCadPreviewCommand::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  if (event != PE_UPDATEVALUE) {
    CommonPropertyEvent(event, pEvent);
    return 1;
  }
  // A changed row re-enters the state, so that the rubber band follows it.
  GetProperties()->OnPropertyEventUpdateValue(pEvent);
  GetProperties()->OnPropertyEventUpdateInitOperation(pEvent);
  return 1;
}

void CCadPreviewCommand::PreviewCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventChangedFigure: DoExit(); break;
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(1);
      break;
    default: CommonCadEvent(event, lValue); break;
  }
}

int CCadPreviewCommand::Initialize(long lArg) {
  if (!CCadViewCommand::Initialize(lArg)) return 0;
  m_figHold.Reset(GetCadFig(), [this] {
    if (brask::ui::InModalLoop()) return false;
    // Leaving the frame ends the command; without a frame the command ends itself.
    if (CRoOverlapFrame* frame = GetPreviewFrame())
      frame->DoExit();
    else
      DoExit();
    return true;
  });
  return 1;
}

int CCadPreviewCommand::Terminate() {
  m_figHold.Reset();
  GetProperties()->Save(nullptr);
  CCadCommand* parent = nullptr;
  CRoCommandRuntime* runtime = GetCommandRuntime();
  if (runtime != nullptr && (runtime->GetAttrib() & pv::kOnTop) != 0 && CCadCommand::IsCadCommand(GetParent()))
    parent = static_cast<CCadCommand*>(GetParent());
  const int result = CCadCommand::Terminate();
  if (parent != nullptr) {
    roGetCommandManager()->OnNotifyUIControl(4, 0, long(parent->GetAttrStyle()));
    if (parent->GetProperties() != nullptr) parent->GetProperties()->Resume();
  }
  return result;
}

// ---- CCadPrinterPreview

CCadPrinterPreview::CCadPrinterPreview() : CCadPrinterPreview(false) {}

CCadPrinterPreview::CCadPrinterPreview(bool bPdf) : m_bPdf(bPdf) {
  if (CRoUserProperty* user = pv::User(); user != nullptr && !bPdf) user->GetPrinterInfo(&m_info);
}

CCadPrinterPreview::~CCadPrinterPreview() { FreeBlocks(); }

CCadPrinterPreviewSelArea::CCadPrinterPreviewSelArea() { m_nAreaSelect = 1; }

CCadPdfPreviewSelArea::CCadPdfPreviewSelArea() : CCadPrinterPreview(true) { m_nAreaSelect = 1; }

int CCadPdfPreviewSelArea::InitOperation(int nIndex) {
  if (nIndex != opOutput) return CCadPrinterPreview::InitOperation(nIndex);
  TermOperation();
  SetOpIndex(nIndex);
  std::vector<CDtRect>& areas = GetAreas();
  std::vector<DRect> list(areas.begin(), areas.end());
  CCadPDFout::WriteAreas(this, GetCadFig(), list.empty() ? nullptr : list.data(), int(list.size()));
  DoExit();
  return GetOpIndex();
}

CRoOverlapFrame* CCadPdfPreviewSelArea::CreateFrame() {
  auto* frame = new CBraskPdfPreviewFrame;
  std::vector<CDtRect>& areas = GetAreas();
  frame->m_pFig = GetCadFig();
  frame->m_pAreas = areas.empty() ? nullptr : areas.data();
  frame->m_nAreaCount = int(areas.size());
  frame->m_pCommand = this;
  frame->m_nAreaOperation = m_nAreaSelect >= 0 ? opFirst : -1;
  frame->m_nOutputOperation = opOutput;
  return frame;
}

void CCadPrinterPreview::FreeBlocks() {
  if (!m_bOwnBlocks) return;
  roGlobalFree(m_info.DevNames());
  roGlobalFree(m_info.DevMode());
  m_info.hDevNames = m_info.hDevMode = 0;
  m_bOwnBlocks = 0;
}

void CCadPrinterPreview::TakePrinterInfo(const CRoPrinterInfo& info, int bAreaSelect) {
  FreeBlocks();
  m_info = info;
  m_bOwnBlocks = m_info.IsValid();
  if (bAreaSelect) m_nAreaSelect = 1;
}

void CCadPdfPreviewSelArea::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  const int id = pRuntime->GetMenuID();
  // No embedded item is ever active in place in a view here: the program's
  // views hold no OLE items, so the manager's state decides alone.
  pCmdUI->Enable(manager->IsEnableCommand(id) ? TRUE : FALSE);
  pCmdUI->SetCheck(manager->IsRunningCommand(id) ? 1 : 0);
}

const CRoCommand::_tagROAUT_PARAM* CCadPrinterPreview::GetAutParamMap() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static const _tagROAUT_PARAM table[] = {
      {"AreaList", 3, offsetof(CCadPrinterPreview, m_nAreaList)},
      {"AreaCount", 3, offsetof(CCadPrinterPreview, m_nAreaCount)},
      {"AreaSelect", 3, offsetof(CCadPrinterPreview, m_nAreaSelect)},
      {nullptr, 0, 0},
  };
#pragma GCC diagnostic pop
  return table;
}

HCURSOR CCadPrinterPreview::GetCursor() {
  SetCursorString(nullptr, 0);
  return nullptr;
}

double CCadPrinterPreview::CalcScale() const { return m_info.GetCalcScale(GetCadFig(), nullptr, -1); }

DSize CCadPrinterPreview::PaperSize() const {
  DSize paper{0, 0};
  m_info.GetPaper(&paper, CRoPrinterInfo::MarginMax);
  return paper;
}

int CCadPrinterPreview::OnRun() {
  CCadCommand::OnRun();
  CRoCommandResource resource(this);
  // "AreaList", "AreaCount" and "AreaSelect" given in the launch's argument text.
  if (GetArgumentString() != nullptr && *GetArgumentString() != '\0') AnalyzeArgument();
  if (m_bPdf) {
    // No printer: the mouse row, free areas, always the area input first.
    m_nAreaSelect = 1;
    BuildRows(0, false, 0, true);
  } else {
    // The blocks in use are the command's own: copies of the user's, or those
    // handed over or read from the default printer as they are.
    if (!m_bOwnBlocks) {
      if (!m_info.IsValid() && !roTakeUserPrinter(&m_info)) return 0;
      CRoPrinterInfo user;
      if (pv::User() != nullptr) pv::User()->GetPrinterInfo(&user);
      if (user.IsValid() && user.hDevMode == m_info.hDevMode) {
        m_info.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_info.DevNames()));
        m_info.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_info.DevMode()));
      }
      m_bOwnBlocks = 1;
    }
    BuildRows(0, true, (m_info.uDrawOption & pv::kNoClip) != 0 ? 1 : 0);
  }
  if (m_nAreaList != 0 && m_nAreaCount > 0) {
    // The caller's list, known only by its registered token; an unknown token
    // is refused, and a count beyond the list takes the list.
    if (const auto* list = brask::LookupTokenAs<std::vector<DRect>>(m_nAreaList, kTokenKindAreaList))
      m_areas.assign(list->begin(), list->begin() + std::min<size_t>(size_t(m_nAreaCount), list->size()));
  }
  if (m_nAreaSelect != 0) {
    if (!m_areas.empty()) DrawAreas(nullptr, -1, -1, -1);
    InitOperation(opFirst);
  } else {
    InitOperation(opPreview);
  }
  return 1;
}

int CCadPrinterPreview::Terminate() {
  EraseAll();
  FreeBlocks();
  return CCadPreviewCommand::Terminate();
}

int CCadPrinterPreview::Sleep(DWORD dwLevel) {
  EraseAll();
  return CCadCommand::Sleep(dwLevel);
}

int CCadPrinterPreview::Resume(DWORD dwLevel) {
  const int level = CCadCommand::Resume(dwLevel);
  DrawAreas(nullptr, -1, -1, -1);
  return level;
}

int CCadPrinterPreview::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  const int n = int(m_areas.size());
  const bool any = n > 0;
  switch (index) {
    case opPreview: {
      if (m_nRowScale >= 0) GetProperties()->DeleteValue(m_nRowScale, 0);
      OpenFrame(CreateFrame());
      break;
    }
    case opFirst:
      if (m_bPdf)
        FirstCorner(0x10041 | (any ? 0x30 : 0));
      else
        FirstCorner(0x10001 | (any ? 0x30 : 0) | (any || m_nAreaSelect == 0 ? 0x40 : 0));
      break;
    case opSecond:
      SecondCorner(0x1 | (any ? 0x20 : 0) | (any || m_nAreaSelect == 0 ? 0x50 : 0), 0x51 | (any ? 0x20 : 0));
      break;
    case opOrder:
      if (m_nOrderPos + 1 < n && n >= 2) {
        DrawAreas(nullptr, -1, -1, -1);
        GetRubber()->Reset(1);
        SetOperation(0x2070, 0, 0);
        CString text;
        text.Format(Text(pv::idsOrderArea), m_nOrderPos + 1);
        SetStatusString(text);
      } else {
        InitOperation(opFirst);
      }
      break;
    case opDelete:
      if (n < 1) {
        InitOperation(opFirst);
      } else {
        DrawAreas(nullptr, -1, -1, -1);
        GetRubber()->Reset(1);
        SetOperation(0x2070, 0, 0);
        SetStatusString(Text(pv::idsDeleteArea));
      }
      break;
    case opOutput: {
      const bool printed = m_info.iScaleMode == CRoPrinterInfo::ScaleFigPaper
                               ? m_info.DoPrintUI(GetCadFig(), nullptr, 0)
                               : m_info.DoPrintUI(GetCadFig(), m_areas.empty() ? nullptr : m_areas.data(), n);
      if (!printed) CRoPrinterInfo::ReportPrintFailure(nullptr);
      DoExit();
      break;
    }
    default: break;
  }
  return GetOpIndex();
}

void CCadPrinterPreview::TermOperation() {
  const int index = GetOpIndex();
  if (index == opFirst) {
    GetRubber()->Reset(1);
  } else if (index == opOrder || index == opDelete) {
    if (m_nHotArea >= 0) HighlightArea(m_nHotArea);
    m_nHotArea = -1;
    DrawAreas(nullptr, -1, -1, -1);
  }
}

CRoOverlapFrame* CCadPrinterPreview::CreateFrame() {
  auto* frame = new CBraskPrintPreviewFrame;
  frame->m_pFig = GetCadFig();
  frame->m_pPrinterInfo = &m_info;
  frame->m_pAreas = m_areas.empty() ? nullptr : m_areas.data();
  frame->m_nAreaCount = int(m_areas.size());
  frame->m_pCommand = this;
  frame->m_nAreaOperation = m_nAreaSelect >= 0 ? opFirst : -1;
  frame->m_nOutputOperation = opOutput;
  return frame;
}

void CCadPrinterPreview::Pause(int nMilliseconds) {
  ::Sleep(DWORD(nMilliseconds));
}

void CCadPrinterPreview::RemoveAllAreas() {
  EraseAll();
  m_areas.clear();
  m_nOrderPos = 0;
  m_nHotArea = -1;
}

void CCadPrinterPreview::Fixed() {
  if (m_info.iScaleMode == CRoPrinterInfo::ScaleVisibleArea || m_info.iScaleMode == CRoPrinterInfo::ScaleFigPaper)
    m_info.iScaleMode = CRoPrinterInfo::ScaleFitPaper;
  InitOperation(opPreview);
}

int CCadPrinterPreview::OnCadEvent(CadEvent event, long lValue) {
  const int state = GetOpIndex();
  const int n = int(m_areas.size());
  switch (event) {
    case eventInputCoord: {
      CDtRect area;
      if (TakeCorner(&area)) {
        m_areas.push_back(area);
        DrawAreas(nullptr, -1, int(m_areas.size()) - 1, -1);
        InitOperation(opFirst);
      }
      break;
    }
    case eventOperationBack:
      GetNavi()->Reset();
      if (m_bPdf && state == opSecond) {
        // Back to the area input: the first point goes, no area.
        InitOperation(opFirst);
      } else if (state == opFirst || state == opSecond) {
        if (n > 0) {
          DrawAreas(nullptr, -1, n - 1, pv::kErase);
          m_areas.pop_back();
        }
        InitOperation(opFirst);
      } else if (state == opOrder) {
        if (m_nOrderPos > 0) {
          if (m_nHotArea >= 0) HighlightArea(m_nHotArea);
          m_nHotArea = -1;
          --m_nOrderPos;
          DrawAreas(nullptr, -1, m_nOrderPos, -1);
          InitOperation(opOrder);
        } else {
          InitOperation(opFirst);
        }
      } else if (state == opDelete) {
        InitOperation(opFirst);
      }
      break;
    case eventOperationFixed:
      GetNavi()->Reset();
      if (state == opOrder && m_nOrderPos > 0)
        InitOperation(opFirst);
      else if (state >= opFirst && state <= opDelete && m_bPdf)
        InitOperation(opPreview);  // no scale mode to touch
      else if (state >= opFirst && state <= opDelete)
        Fixed();
      break;
    case eventOperationRestart:
      GetNavi()->Reset();
      if (m_bPdf) {
        RemoveAllAreas();
        if (m_nAreaSelect == 0)
          InitOperation(opPreview);
        else if (n == 0)
          DoExit();
        else
          InitOperation(opFirst);
      } else if (n > 0) {
        RemoveAllAreas();
        InitOperation(opFirst);
      } else if (state == opSecond && GetRangeMode() != rangePaper) {
        InitOperation(opFirst);
      } else if (m_nAreaSelect != 0) {
        DoExit();
      } else {
        InitOperation(opPreview);
      }
      break;
    default: PreviewCadEvent(event, lValue); break;
  }
  return 1;
}

int CCadPrinterPreview::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  if (event != PE_UPDATEVALUE || pEvent == nullptr || pEvent->index != m_nRowClip)
    return CCadPreviewCommand::OnPropertyEvent(event, pEvent);
  // "なし": the page is not clipped to the printed area.
  CRoProperties* props = GetProperties();
  props->OnPropertyEventUpdateValue(pEvent);
  int v = 0;
  props->GetValue(m_nRowClip, &v);
  if (v == 1)
    m_info.uDrawOption |= pv::kNoClip;
  else
    m_info.uDrawOption &= ~pv::kNoClip;
  return 1;
}

int CCadPrinterPreview::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  const int state = GetOpIndex();
  const int n = int(m_areas.size());
  struct Item {
    UINT id, text;
    bool checked, enabled;
  };
  const Item items[] = {
      {idOrder, pv::idsOrder, state == opOrder, n > 1},
      {idDelete, pv::idsDelete, state == opDelete, n > 0},
      {idDeleteAll, pv::idsDeleteAll, false, n > 0},
  };
  for (const Item& item : items) {
    UINT flags = MF_BYPOSITION | MF_STRING;
    if (item.checked) flags |= MF_CHECKED;
    if (!item.enabled) flags |= MF_GRAYED;
    pMenu->InsertMenu(UINT(nPos), flags, item.id, Text(item.text));
    ++nPos;
  }
  return 3;
}

void CCadPrinterPreview::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  const int state = GetOpIndex();
  const int n = int(m_areas.size());
  switch (pCmdUI->m_nID) {
    case idOrder:
      pCmdUI->SetCheck(state == opOrder ? 1 : 0);
      pCmdUI->Enable(n > 1);
      break;
    case idDelete:
      pCmdUI->SetCheck(state == opDelete ? 1 : 0);
      pCmdUI->Enable(n > 0);
      break;
    case idDeleteAll: pCmdUI->Enable(n > 0); break;
    default: CCadCommand::OnUpdateUISubMenu(pCmdUI); break;
  }
}

void CCadPrinterPreview::OnSelectSubMenu(UINT nID) {
  const int state = GetOpIndex();
  switch (nID) {
    case idOrder:
      m_nOrderPos = 0;
      InitOperation(state == opOrder ? opFirst : opOrder);
      break;
    case idDelete: InitOperation(state == opDelete ? opFirst : opDelete); break;
    case idDeleteAll:
      RemoveAllAreas();
      InitOperation(-1);
      break;
    default: CCadCommand::OnSelectSubMenu(nID); break;
  }
}

DPoint CCadPrinterPreview::CursorPoint() { return GetInputCoord()->GetPoint(1, -1, -2); }

int CCadPrinterPreview::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  const int result = CCadCommand::OnMouseMove(pWnd, nFlags, pt);
  const int state = GetOpIndex();
  if (state != opOrder && state != opDelete) return result;
  int hit = pv::User()->IsNavigation() ? HitArea(CursorPoint()) : -1;
  if (state == opOrder && hit >= 0 && hit < m_nOrderPos) hit = -1;
  if (hit != m_nHotArea) {
    if (m_nHotArea >= 0) HighlightArea(m_nHotArea);
    m_nHotArea = hit;
    if (hit >= 0) HighlightArea(hit);
  }
  return result;
}

int CCadPrinterPreview::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  const int result = CCadCommand::OnLButtonDown(pWnd, nFlags, pt);
  const int state = GetOpIndex();
  if (state != opOrder && state != opDelete) return result;
  if (m_nHotArea >= 0) HighlightArea(m_nHotArea);
  m_nHotArea = -1;
  const int hit = HitArea(CursorPoint());
  if (hit < 0) return result;
  if (state == opDelete)
    ClickDelete(hit);
  else
    ClickOrder(hit);
  return result;
}

void CCadPrinterPreview::ClickDelete(int nHit) {
  DrawAreas(nullptr, -1, nHit, pv::kMarked);
  Pause(100);
  EraseAll();
  m_areas.erase(m_areas.begin() + nHit);
  DrawAreas(nullptr, -1, -1, -1);
  InitOperation(opDelete);
}

void CCadPrinterPreview::ClickOrder(int nHit) {
  const int n = int(m_areas.size());
  if (nHit < m_nOrderPos) {
    InitOperation(opOrder);
    return;
  }
  if (nHit > m_nOrderPos) {
    EraseAll();
    std::swap(m_areas[size_t(nHit)], m_areas[size_t(m_nOrderPos)]);
  }
  ++m_nOrderPos;
  DrawAreas(nullptr, -1, -1, -1);
  if (m_nOrderPos + 1 >= n) {
    m_nOrderPos = n;
    for (int mode : {pv::kMarked, pv::kNormal, pv::kMarked}) {
      DrawAreas(nullptr, -1, -1, mode);
      Pause(200);
    }
  }
  InitOperation(opOrder);
}

int CCadPrinterPreview::HitArea(const DPoint& pt) const {
  int best = -1;
  double bestDist = 0;
  for (size_t i = 0; i < m_areas.size(); ++i) {
    const CDtRect& r = m_areas[i];
    if (!r.Check(&pt)) continue;
    const double d = r.GetDistance(&pt, nullptr);
    if (best < 0 || d < bestDist) {
      best = int(i);
      bestDist = d;
    }
  }
  return best;
}

void CCadPrinterPreview::DrawAreas(HDC hDC, int nView, int nIndex, int nMode) {
  CRoFig* fig = GetCadFig();
  CRoViewCtrl* vc = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (vc == nullptr || m_areas.empty() || nIndex >= int(m_areas.size())) return;
  if (!vc->DrawBegin(nView, hDC, 0)) return;
  LOGFONTA lf{};
  HFONT font = SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0) ? CreateFontIndirectA(&lf) : nullptr;
  const int first = nIndex >= 0 ? nIndex : 0;
  const int last = nIndex >= 0 ? nIndex : int(m_areas.size()) - 1;
  for (int i = first; i <= last; ++i) {
    int m = nMode;
    if (m < 0) m = GetOpIndex() == opOrder && i < m_nOrderPos ? pv::kMarked : pv::kNormal;
    vc->DrawSetModal(0xFFFFFFFF, -1, -2, m | 0x40000, 0, 1);
    const DRect& r = m_areas[size_t(i)];
    vc->Draw(&r, -1, -1, -1);
    // The number, right and bottom aligned 4 pixels inside the corner (maximum x, minimum y).
    CString number;
    number.Format("%d", i + 1);
    for (int v = 0; v < vc->GetCount(); ++v) {
      CRoView* view = vc->GetAt(v);
      if (view == nullptr || (nView >= 0 && view->GetNo() != nView)) continue;
      HDC dc = view->GetDC();
      if (dc == nullptr) continue;
      const DPoint corner{r.maxX, r.minY};
      POINT p{};
      view->Translate(&corner, &p);
      // The view's drawing colour (inverted where it carries the reverse flag).
      int code = 0;
      CRoGdi* gdi = view->GetGdi();
      if (gdi != nullptr) gdi->GetModal(&code, nullptr, nullptr);
      COLORREF colour = gdi != nullptr ? gdi->GetColor(code & 0xFF) : 0;
      if (code & 0x4000) colour = CRoGdi::ReverseColor(colour);
      const int saved = SaveDC(dc);
      SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, colour);
      if (font != nullptr) SelectObject(dc, font);
      if (code & 0x8000) {
        // Exclusive-or: the digits as a filled path, so that drawing them twice removes them.
        HBRUSH brush = CreateSolidBrush(colour);
        BeginPath(dc);
        TextOutA(dc, p.x - 4, p.y - 4, number, number.GetLength());
        EndPath(dc);
        SelectObject(dc, brush);
        SelectObject(dc, GetStockObject(NULL_PEN));
        FillPath(dc);
        RestoreDC(dc, saved);
        DeleteObject(brush);
        continue;
      }
      SetROP2(dc, R2_COPYPEN);
      TextOutA(dc, p.x - 4, p.y - 4, number, number.GetLength());
      RestoreDC(dc, saved);
    }
  }
  vc->DrawEnd();
  if (font != nullptr) DeleteObject(font);
  // The erase leaves the background's colour over the drawing's lines: the
  // views draw again what lay under the frames.
  if (nMode == pv::kErase && hDC == nullptr) vc->Redraw(nView, 0, 0);
}

void CCadPrinterPreview::HighlightArea(int nIndex) {
  CRoFig* fig = GetCadFig();
  CRoViewCtrl* vc = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (vc == nullptr || nIndex < 0 || nIndex >= int(m_areas.size())) return;
  if (!vc->DrawBegin(-1, nullptr, 0)) return;
  vc->DrawSetModal(0xFFFFFFFF, -1, -2, 0x70007, 0, 1);
  const bool open = vc->IsValidPath(1) != 0;
  if (open) vc->SavePath();
  vc->BeginPath(1);
  vc->Draw(&m_areas[size_t(nIndex)], -1, -1, -1);
  vc->EndPath(1);
  vc->StrokeAndFillPath(-1, -1, -1, 5);
  vc->AbortPath(1);
  if (open) vc->RestorePath();
  vc->DrawEnd();
}

void CCadPrinterPreview::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  CCadCommand::OnDraw(pWnd, pDC, order);
  if (m_areas.empty() || pDC == nullptr || pDC->IsPrinting() || int(order) != 1) return;
  CRoFig* fig = GetCadFig();
  CRoView* view = fig != nullptr ? fig->GetViewCtrl()->GetView(pWnd) : nullptr;
  if (view == nullptr) return;
  DrawAreas(pDC->GetSafeHdc(), view->GetNo(), -1, -1);
  if (m_nHotArea >= 0) HighlightArea(m_nHotArea);
}

// ---- CCadPlotterPreview

CCadPlotterPreview::CCadPlotterPreview() = default;

CCadPlotterPreviewSelArea::CCadPlotterPreviewSelArea() { m_nAreaSelect = 1; }

void CCadPlotterPreviewSelArea::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  CCadPdfPreviewSelArea::OnUpdateUIStatic(pRuntime, pCmdUI);
}

double CCadPlotterPreview::CalcScale() const { return m_info.GetCalcScale(GetCadFig(), nullptr, -1); }

DSize CCadPlotterPreview::PlotSize() const {
  tagPaperInfo paper{};
  m_info.GetPaper(&paper);
  PlotterDevice device{};
  m_info.GetDevice(m_info.GetActiveDevice(), &device);
  const DPoint offset = m_info.GetOffset();
  return DSize{paper.Width - (offset.x + device.margin[0] + device.margin[2]),
               paper.Height - (offset.y + device.margin[1] + device.margin[3])};
}

DSize CCadPlotterPreview::PaperSize() const { return PlotSize(); }

int CCadPlotterPreview::OnRun() {
  CCadCommand::OnRun();
  CRoCommandResource resource(this);
  m_info.Load(nullptr, 3);
  BuildRows(1, false, 0);
  InitOperation(m_nAreaSelect != 0 ? opFirst : opPreview);
  return 1;
}

CRoOverlapFrame* CCadPlotterPreview::CreateFrame() {
  auto* frame = new CBraskPlotPreviewFrame;
  CRoFig* fig = GetCadFig();
  frame->m_pFig = fig;
  frame->m_nActiveView = fig != nullptr ? fig->GetViewCtrl()->GetActive() : -1;
  frame->m_pPlotterInfo = &m_info;
  frame->m_pArea = m_area.IsEmpty() ? nullptr : &m_area;
  frame->m_pCommand = this;
  frame->m_nAreaOperation = opFirst;
  frame->m_nOutputOperation = opOutput;
  return frame;
}

int CCadPlotterPreview::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  switch (index) {
    case opPreview:
      GetProperties()->DeleteValue(m_nRowScale, 0);
      OpenFrame(CreateFrame());
      break;
    case opFirst: FirstCorner(0x10051); break;
    case opSecond: SecondCorner(0x71, 0x51); break;
    case opOutput:
      m_info.PlotOutEx(GetCadFig(), 1, m_area.IsEmpty() ? nullptr : &m_area, nullptr, nullptr);
      DoExit();
      break;
    default: break;
  }
  return GetOpIndex();
}

void CCadPlotterPreview::TermOperation() {
  if (GetOpIndex() == opFirst) GetRubber()->Reset(1);
}

void CCadPlotterPreview::TakeScale() {
  CRoProperties* props = GetProperties();
  double k = 0;
  if (props->IsEmptyValue(m_nRowScale) || !props->GetValue(m_nRowScale, &k)) return;
  if (EQSCALE(k, CalcScale())) return;
  m_info.SetScaleMode(2);
  m_info.SetScale(k);
}

int CCadPlotterPreview::OnCadEvent(CadEvent event, long lValue) {
  const int state = GetOpIndex();
  switch (event) {
    case eventInputCoord: {
      CDtRect area;
      if (TakeCorner(&area)) {
        const double e = roCalErrDistGet();
        m_area = CDtRect(area.minX - e, area.minY - e, area.maxX + e, area.maxY + e);
        if (GetRangeMode() == rangePaper) TakeScale();
        if (m_info.GetScaleMode() == 0) m_info.SetScaleMode(1);
        InitOperation(opPreview);
      }
      break;
    }
    case eventOperationBack:
      GetNavi()->Reset();
      if (state == opFirst || state == opSecond) StepBack();
      break;
    case eventOperationFixed:
      if (state == opSecond && GetRangeMode() == rangePaper) {
        GetNavi()->Reset();
        CRoFig* fig = GetCadFig();
        const double s = fig->GetFigInt()->GetFigScale() * fig->GetFigInt()->GetUnit();
        const double k = GetMagnification();
        const DSize plot = PlotSize();
        const double w = plot.cx / (k * s), h = plot.cy / (k * s);
        DRect extent{};
        fig->GetFigInt()->GetArea(&extent);
        const double dx = ((extent.maxX - extent.minX) - w) / 2, dy = ((extent.maxY - extent.minY) - h) / 2;
        m_area = CDtRect(extent.minX + dx, extent.minY + dy, extent.maxX - dx, extent.maxY - dy);
        TakeScale();
        InitOperation(opPreview);
      }
      break;
    case eventOperationRestart: {
      GetNavi()->Reset();
      const bool empty = m_area.IsEmpty() != 0;
      m_area.Empty();
      if (m_nAreaSelect == 0)
        InitOperation(opPreview);
      else if (empty)
        DoExit();
      else
        InitOperation(opFirst);
      break;
    }
    default: PreviewCadEvent(event, lValue); break;
  }
  return 1;
}

