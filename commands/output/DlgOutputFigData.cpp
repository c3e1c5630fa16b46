// The batch output dialog's settings and condition editing, without windows.
#include "base/roStrHelper.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "ole/oleauto.h"
#include "output/DlgMakeImage.h"
#include "output/DlgOutputFig.h"
#include "output/DlgPrinterSetup.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

CDlgOutputFig::CDlgOutputFig(int nMode) : COutputFigList(nMode) {}

void CDlgOutputFig::InitSettings() {
  BuildFilterList();
  m_plotter.Load(nullptr, CRoPlotterInfo::LOAD_PARAM | CRoPlotterInfo::LOAD_DEVICES);
  PrinterInfo printer{};
  if (CRoUserProperty* user = roGetUserProperty()) user->GetPrinterInfo(&printer);
  static_cast<PrinterInfo&>(m_printer) = printer;
  m_printer.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(CRoPrinterInfo::ToHandle(printer.hDevNames)));
  m_printer.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(CRoPrinterInfo::ToHandle(printer.hDevMode)));
  m_image = ImageParam{};
  m_conv = MultiConvParam{};
  CString folder;
  if (CRoSystemEnv* env = roGetSystemEnv()) {
    env->m_dataFolder.GetFolder(-1, nullptr, &folder);
    if (folder.IsEmpty()) folder = env->GetSystemFolder();
  }
  m_strImageDir = m_strConvDir = folder;
  CRoRegistry reg;
  if (!reg.Open(CRoUserProperty::GetRegistryPath())) return;
  DWORD read = 0;
  CString dir;
  if (GetMode() == MODE_IMAGE) {
    ImageParam p{};
    if (reg.Read("ImageParam", &p, sizeof p, &read) && read == sizeof p) {
      m_image = p;
      if (reg.Read("ImageDir", dir) && roGetSystemEnv() != nullptr) m_strImageDir = roGetSystemEnv()->CnvFullPath(dir);
    }
  } else if (GetMode() == MODE_CONVERT) {
    MultiConvParam p{};
    if (reg.Read("MultiConvParam", &p, sizeof p, &read) && read == sizeof p) {
      m_conv = p;
      if (reg.Read("MultiConvDir", dir) && roGetSystemEnv() != nullptr) m_strConvDir = roGetSystemEnv()->CnvFullPath(dir);
    }
  }
}

namespace DlgOutputFigData_detail {
// A folder as the settings keep it: relative to the system folder where it lies below it.
CString IncPath(const CString& folder) {
  CRoSystemEnv* env = roGetSystemEnv();
  return env != nullptr ? env->CnvIncPath(folder) : folder;
}
}  // namespace DlgOutputFigData_detail

void CDlgOutputFig::SaveImageParam() {
  CRoRegistry reg;
  if (!reg.Open(CRoUserProperty::GetRegistryPath())) return;
  if (reg.Write("ImageParam", &m_image, DWORD(sizeof m_image)))
    reg.Write("ImageDir", DlgOutputFigData_detail::IncPath(m_strImageDir));
}

void CDlgOutputFig::SaveConvParam() {
  CRoRegistry reg;
  if (!reg.Open(CRoUserProperty::GetRegistryPath())) return;
  if (reg.Write("MultiConvParam", &m_conv, DWORD(sizeof m_conv)))
    reg.Write("MultiConvDir", DlgOutputFigData_detail::IncPath(m_strConvDir));
}

int CDlgOutputFig::EditConditions(CFileItem* pItem, int bAll) {
  if (auto* print = dynamic_cast<CFilePrintItem*>(pItem)) {
    if (print->m_info.hDevNames == 0)
      print->m_info.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_printer.DevNames()));
    if (print->m_info.hDevMode == 0)
      print->m_info.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_printer.DevMode()));
    // The item's drawing: an open one, else its file read for the dialog.
    CRoFig* loaded = !bAll && print->m_pFig == nullptr && !print->m_strPath.IsEmpty() ? LoadFig(print->m_strPath, true)
                                                                                       : nullptr;
    CRoFig* fig = bAll ? nullptr : print->m_pFig != nullptr ? print->m_pFig : loaded;
    DlgPrinterSetup dlg(1, &print->m_info, nullptr, fig, -1, -1);
    const int answer = dlg.DoModal();
    if (answer == IDOK) roChoosePrintPaper(print, m_printer, fig);
    delete loaded;
    return answer == IDOK ? 0 : -1;
  }
  if (auto* plot = dynamic_cast<CFilePlotterItem*>(pItem)) {
    int status = 2;
    if (!RunPlotterCommand("CCadPlotterSetup", &plot->m_param, "@NoExit", nullptr, &status)) return -1;
    return status == IDOK ? 0 : status;
  }
  if (auto* image = dynamic_cast<CFileImageItem*>(pItem)) {
    ImageParam& p = image->m_param;
    CDlgMakeImage dlg;
    dlg.m_nFormat = p.format;
    dlg.m_nPixelWidth = p.width;
    dlg.m_nPixelHeight = p.height;
    dlg.m_clrBack = p.background;
    dlg.m_nDpi = p.dpi;
    dlg.m_nPenWidthMode = p.penWidthMode;
    dlg.m_nFolderMode = p.folderMode;
    dlg.m_strFolder = image->m_strFolder;
    dlg.m_nUnit = p.unit;
    dlg.m_nPaper = p.paper;
    dlg.m_nOrientation = p.paper > 0 && p.width < p.height ? 1 : 0;
    dlg.m_bMono = (p.flags & IMAGE_MONO) ? 1 : 0;
    const int answer = dlg.DoModal();
    if (answer != IDOK) return answer;
    p.format = dlg.m_nFormat;
    p.width = dlg.m_nPixelWidth;
    p.height = dlg.m_nPixelHeight;
    p.dpi = dlg.m_nDpi;
    p.penWidthMode = dlg.m_nPenWidthMode;
    p.flags = dlg.m_bMono ? (p.flags | IMAGE_MONO) : (p.flags & ~IMAGE_MONO);
    if (dlg.m_clrBack < 0x1000000) p.background = dlg.m_clrBack;
    p.folderMode = dlg.m_nFolderMode;
    image->m_strFolder = dlg.m_strFolder;
    p.unit = dlg.m_nUnit;
    p.paper = dlg.m_nPaper;
    return 0;
  }
  if (auto* conv = dynamic_cast<CFileConvertItem*>(pItem)) {
    CDlgConvParm dlg;
    dlg.m_convList.Copy(GetConvList());
    dlg.m_nLeading = GetLeadingCount();
    dlg.m_strFilter = GetFilterString();
    dlg.m_nFormat = conv->m_param.format;
    dlg.m_nFolderMode = conv->m_param.folderMode;
    dlg.m_strFolder = conv->m_strFolder;
    dlg.m_nOverwrite = m_conv.overwrite;  // the list's choice, not the item's copy
    dlg.m_bOverwriteEnabled = bAll;
    const int answer = dlg.DoModal();
    if (answer != IDOK) return answer;
    conv->m_param.format = dlg.m_nFormat;
    conv->m_param.folderMode = dlg.m_nFolderMode;
    conv->m_strFolder = dlg.m_strFolder;
    conv->m_param.overwrite = dlg.m_nOverwrite;
    return 0;
  }
  return -1;
}

int CDlgOutputFig::EditRowConditions(int nRow, const std::vector<int>& selected) {
  CFileItem* item = GetItem(nRow);
  if (item == nullptr) return -1;
  const int result = EditConditions(item, 0);
  // Accepted or not (a cancelled printer dialog answers -1), the item's
  // conditions go to the other selected rows.
  if (selected.size() > 1) CopyConditions(item, selected);
  RecomputeOutputText(item);
  return result;
}

int CDlgOutputFig::EditAllConditions() {
  // The list's conditions through a scratch item of the mode.
  CFileItem* model = nullptr;
  switch (GetMode()) {
    case MODE_IMAGE: {
      auto* item = new CFileImageItem;
      item->m_param = m_image;
      item->m_strFolder = m_strImageDir;
      model = item;
      break;
    }
    case MODE_CONVERT: {
      auto* item = new CFileConvertItem;
      item->m_param = m_conv;
      item->m_strFolder = m_strConvDir;
      model = item;
      break;
    }
    case MODE_PLOT: {
      auto* item = new CFilePlotterItem;
      item->m_param = m_plotter.GetParam();
      model = item;
      break;
    }
    default: {
      auto* item = new CFilePrintItem;
      item->m_info = m_printer;
      item->m_info.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_printer.DevNames()));
      item->m_info.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(m_printer.DevMode()));
      model = item;
    }
  }
  const int result = EditConditions(model, 1);
  if (result == 0) {
    if (auto* image = dynamic_cast<CFileImageItem*>(model)) {
      m_image = image->m_param;
      m_strImageDir = image->m_strFolder;
      SaveImageParam();
    } else if (auto* conv = dynamic_cast<CFileConvertItem*>(model)) {
      m_conv = conv->m_param;
      m_strConvDir = conv->m_strFolder;
      SaveConvParam();
    } else if (auto* plot = dynamic_cast<CFilePlotterItem*>(model)) {
      m_plotter.SetParam(plot->m_param);
    } else if (auto* print = dynamic_cast<CFilePrintItem*>(model)) {
      // The list takes the printer with its device blocks; the items then
      // take none of their own and print through the list's.
      roGlobalFree(m_printer.DevNames());
      roGlobalFree(m_printer.DevMode());
      static_cast<PrinterInfo&>(m_printer) = print->m_info;
      print->m_info.hDevNames = print->m_info.hDevMode = 0;
    }
    std::vector<int> rows;
    for (int i = 0; i < GetCount(); ++i) rows.push_back(i);
    CopyConditions(model, rows);
  }
  delete model;
  return result;
}
