#include "output/CadPlotter.h"

#include <cstddef>

#include "output/DlgPlotterSetup.h"
#include "ole/oleauto.h"
#include "ui/uiwnd.h"

IMPLEMENT_DYNCREATE(CCadPlotterSetup, CRoCommand)
IMPLEMENT_DYNCREATE(CCadPlotterOut, CCadCommand)

namespace CadPlotter_detail {

enum { kModeSetup = 0, kModeOut = 1 };

int RunDialog(CRoCommand* command, CRoPlotterInfo& info, CRoFig* fig, int mode) {
  CRoCommandResource resource(command);
  DlgPlotterSetup dlg;
  dlg.m_pInfo = &info;
  dlg.m_pFig = fig;
  dlg.m_nMode = mode;
  dlg.m_nHelpID = unsigned(command->GetMenuID());
  return dlg.DoModal();
}

}  // namespace CadPlotter_detail

using namespace CadPlotter_detail;

PlotterParam* roPlotterParamOfToken(int token, bool* pRefused) {
  *pRefused = false;
  if (token == 0) return nullptr;
  PlotterParam* block = CRoPlotterInfo::LookupParamToken(token);
  *pRefused = block == nullptr;
  return block;
}

// ---- CCadPlotterSetup

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const CRoCommand::_tagROAUT_PARAM* CCadPlotterSetup::GetAutParamMap() {
  static const _tagROAUT_PARAM map[] = {
      {"@PlotterParamAddr", VT_I4, offsetof(CCadPlotterSetup, m_nParamAddr)},
      {"@NoExit", VT_I4, offsetof(CCadPlotterSetup, m_nNoExit)},
      {"@ExitStatus", VT_I4, offsetof(CCadPlotterSetup, m_nExitStatus)},
      {nullptr, 0, 0},
  };
  return map;
}

const CRoCommand::_tagROAUT_PARAM* CCadPlotterOut::GetAutParamMap() {
  constexpr size_t p = offsetof(CCadPlotterOut, m_param);
  static const _tagROAUT_PARAM map[] = {
      {"AutoRun", VT_I4, offsetof(CCadPlotterOut, m_nAutoRun)},
      {"ScaleMode", VT_I4, p + offsetof(PlotterParam, scaleMode)},
      {"Scale", VT_R8, p + offsetof(PlotterParam, scale)},
      {"OffsetX", VT_R8, p + offsetof(PlotterParam, offsetX)},
      {"OffsetY", VT_R8, p + offsetof(PlotterParam, offsetY)},
      {"Option", VT_I4, p + offsetof(PlotterParam, options)},
      {"PaperX", VT_R8, p + offsetof(PlotterParam, paper) + offsetof(tagPaperInfo, Width)},
      {"PaperY", VT_R8, p + offsetof(PlotterParam, paper) + offsetof(tagPaperInfo, Height)},
      {"@PlotterParamAddr", VT_I4, offsetof(CCadPlotterOut, m_nParamAddr)},
      {"@NoExit", VT_I4, offsetof(CCadPlotterOut, m_nNoExit)},
      {"@ExitStatus", VT_I4, offsetof(CCadPlotterOut, m_nExitStatus)},
      {nullptr, 0, 0},
  };
  return map;
}
#pragma GCC diagnostic pop

int CCadPlotterSetup::DoDialog(CRoPlotterInfo& info) { return RunDialog(this, info, nullptr, kModeSetup); }

int CCadPlotterSetup::OnRun() {
  CRoPlotterInfo info;
  info.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  bool refused = false;
  PlotterParam* block = roPlotterParamOfToken(m_nParamAddr, &refused);
  if (refused) {
    // A block that was never handed over: nothing is shown or stored.
    m_nExitStatus = -1;
    return m_nNoExit == 1 ? 1 : 0;
  }
  if (block != nullptr) info.SetParam(*block);
  m_nExitStatus = DoDialog(info);
  if (m_nExitStatus == IDOK) {
    if (block != nullptr)
      *block = info.GetParam();
    else
      info.Save(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  } else {
    info.Save(nullptr, CRoPlotterInfo::LOAD_DEVICES);
  }
  return m_nNoExit == 1 ? 1 : 0;
}

// ---- CCadPlotterOut

int CCadPlotterOut::DoDialog(CRoPlotterInfo& info) { return RunDialog(this, info, GetCadFig(), kModeOut); }

int CCadPlotterOut::Plot(CRoPlotterInfo& info) { return info.PlotOut(GetCadFig(), 1, nullptr, nullptr); }

int CCadPlotterOut::OnRun() {
  m_info.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  bool refused = false;
  PlotterParam* block = roPlotterParamOfToken(m_nParamAddr, &refused);
  if (refused) {
    m_nExitStatus = -1;
    return m_nNoExit == 1 ? 1 : 0;
  }
  if (block != nullptr) m_info.SetParam(*block);
  m_param = m_info.GetParam();
  // Values given in the argument text override the stored ones and the block.
  if (GetArgumentString() != nullptr && *GetArgumentString() != '\0') AnalyzeArgument();
  m_info.SetParam(m_param);
  if (m_nAutoRun) {
    Plot(m_info);
  } else {
    m_nExitStatus = DoDialog(m_info);
    if (m_nExitStatus >= 0) m_info.Save(nullptr, CRoPlotterInfo::LOAD_DEVICES);
    if (m_nExitStatus == IDOK) Plot(m_info);
  }
  m_param = m_info.GetParam();
  return m_nNoExit == 1 ? 1 : 0;
}
