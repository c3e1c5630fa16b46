// The plotter setup dialog's fields and rules, without Qt.
#include <cstring>

#include "base/RoNumString.h"
#include "output/DlgPlotterSetup.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "printer/RoPlotterInfo.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiwnd.h"

namespace DlgPlotterSetup_detail {

CString Number(double value, int most, int least) {
  CRoNumString n(most, least);
  n = value;
  return n;
}

double Read(const CString& text) { return CRoNumString(text).GetDouble(); }

bool Within(double v, double low, double high) { return v >= low && v <= high; }

CString Size(double width, double height) {
  CString times;
  times.LoadString(DlgPlotterSetup::idsTimes);
  return Number(width, 4, 1) + times + Number(height, 4, 1);
}

}  // namespace DlgPlotterSetup_detail

using namespace DlgPlotterSetup_detail;

int DlgPlotterSetup::ModeOfRadio(int id) {
  return id >= idModeVisible && id <= idModeFigPaper ? id - idModeVisible : -1;
}

void DlgPlotterSetup::ShowDevice() {
  PlotterDevice device{};
  if (m_pInfo->GetDevice(m_pInfo->GetActiveDevice(), &device)) {
    m_strDevice = device.name;
    m_strOutPath = CRoPlotterInfo::GetOutPath(m_pFig, &device);
  }
}

int DlgPlotterSetup::OnInitDialog() {
  if (m_pInfo == nullptr) return 0;
  if (const int refused = m_pInfo->GetRefusedCount()) {
    CString format, text;
    format.LoadString(idsRefused);
    text.Format(format, refused);
    ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
  if (m_pInfo->GetActiveDevice() < 0 || m_pInfo->GetDeviceCount() == 0) {
    CString text;
    text.LoadString(idsNoDevice);
    ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONHAND);
    OnDeviceButton();
    if (m_pInfo->GetActiveDevice() < 0 || m_pInfo->GetDeviceCount() < 1) return 0;
  }
  ShowDevice();
  const PlotterParam& param = m_pInfo->GetParam();
  m_papers.clear();
  if (CRoSystemEnv* env = roGetSystemEnv()) m_papers = env->m_paperInfo;
  m_nPaper = m_papers.empty() ? -1 : 0;
  for (size_t i = 0; i < m_papers.size(); ++i) {
    if (CString(m_papers[i].Name).CompareNoCase(param.paper.Name) == 0) {
      m_nPaper = int(i);
      break;
    }
  }
  m_nScaleMode = param.scaleMode >= 0 && param.scaleMode <= 3 ? param.scaleMode : 0;
  m_strScale = Number(param.scale < 0.001 ? 1.0 : param.scale, 4, 2);
  m_strOffsetX = Number(param.offsetX, 4, 2);
  m_strOffsetY = Number(param.offsetY, 4, 2);
  for (int i = 0; i < 4; ++i) m_bOption[i] = (param.options >> i) & 1u;
  return 1;
}

int DlgPlotterSetup::OnOK() {
  // An empty paper table leaves nothing to choose: the dialog stays open.
  if (m_pInfo == nullptr || m_nPaper < 0 || m_nPaper >= int(m_papers.size())) return 0;
  m_pInfo->SetPaper(&m_papers[size_t(m_nPaper)]);
  if (m_nScaleMode >= 0 && m_nScaleMode <= 3) m_pInfo->SetScaleMode(m_nScaleMode);
  const double scale = Read(m_strScale);
  m_pInfo->SetScale(Within(scale, 0.001, 9999) ? scale : 1.0);
  double x = Read(m_strOffsetX), y = Read(m_strOffsetY);
  const DPoint offset{Within(x, 0.001, 9999) ? x : 0.0, Within(y, 0.001, 9999) ? y : 0.0};
  m_pInfo->SetOffset(&offset);
  unsigned options = m_pInfo->GetOption() & ~0xFu;
  for (int i = 0; i < 4; ++i)
    if (m_bOption[i]) options |= 1u << i;
  m_pInfo->SetOption(options);
  return 1;
}

CString DlgPlotterSetup::PaperSizeText() const {
  if (m_nPaper < 0 || m_nPaper >= int(m_papers.size())) return CString();
  return Size(m_papers[size_t(m_nPaper)].Width, m_papers[size_t(m_nPaper)].Height);
}

CString DlgPlotterSetup::DrawingSizeText() const {
  if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return CString();
  CRoFigInt* fi = m_pFig->GetFigInt();
  DRect area{};
  fi->GetArea(&area);
  const double k = fi->GetFigScale() * fi->GetUnit();
  return Size((area.maxX - area.minX) * k, (area.maxY - area.minY) * k);
}
