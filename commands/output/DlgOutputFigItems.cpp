#include "output/DlgOutputFigItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/RoPathString.h"
#include "base/roStrHelper.h"
#include "base/RoSyncUI.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigThumbnail.h"
#include "file/dialogs/RoFileTerm.h"
#include "gdi/winspool.h"
#include "ole/oleauto.h"
#include "printer/RoMakeImage.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/wintime.h"

IMPLEMENT_DYNCREATE(CFileItem, CObject)
IMPLEMENT_DYNCREATE(CFilePrintItem, CFileItem)
IMPLEMENT_DYNCREATE(CFilePlotterItem, CFileItem)
IMPLEMENT_DYNCREATE(CFileImageItem, CFileItem)
IMPLEMENT_DYNCREATE(CFileConvertItem, CFileItem)

namespace DlgOutputFigItems_detail {

// The texts of the list and its run, read while the command's resources are
// current: the loaders and the printer's progress window make others current.
const UINT kTextIds[] = {12351, 12352, 12353, 12354, 12356, 12357, 12704, 12705, 14636, 14670, 14671, 14672,
                         14673, 14674, 14675, 14676, 14689, 14690, 14691, 14692, 14693, 14694, 14695, 15359, 15360};

const char* const kImageExt[] = {"jpg", "png", "tif", "tif", "bmp", "wmf", "emf"};
const char* const kImageType[] = {"JPEG", "PNG", "TIFF", "TIFF", "BMP", "WMF", "EMF"};

// An output path for a drawing name: an archive member ("archive|member")
// is written beside its archive under the member's own file name.
CRoPathString OutputBase(const CString& name) {
  const int bar = name.ReverseFind('|');
  if (bar < 0) return CRoPathString(name);
  CString member = name.Mid(bar + 1);
  member.Replace('\\', '/');
  const int slash = member.ReverseFind('/');
  if (slash >= 0) member = member.Mid(slash + 1);
  CRoPathString archive(name.Left(bar));
  CRoPathString out(member);
  out.SetDir(archive.GetDir(1), 1);
  return out;
}

// The drawing scale of an item's information: numerator / denominator, the
// numerator alone without a positive denominator.
double ScaleValue(const CFileItem& item) {
  return item.m_nScaleDen > 0 ? double(item.m_nScaleNum) / item.m_nScaleDen : double(item.m_nScaleNum);
}

// "[印刷ｻｲｽﾞ] w x h" (or the plot's) for the area times k, with the warning
// when the paper is smaller than that.
void SizeDetail(const CString& format, const DRect& area, double k, int paperWidth, int paperHeight,
                const CString& warning, CString* out) {
  const double w = (area.maxX - area.minX) * k, h = (area.maxY - area.minY) * k;
  out->Format(format, w, h);
  if (paperWidth < w || paperHeight < h) *out += warning;
}

}  // namespace DlgOutputFigItems_detail

using namespace DlgOutputFigItems_detail;

void roChoosePrintPaper(CFilePrintItem* item, const CRoPrinterInfo& list, CRoFig* pFig) {
  HGLOBAL names = CRoPrinterInfo::ToHandle(item->m_info.hDevNames != 0 ? item->m_info.hDevNames : list.hDevNames);
  HGLOBAL mode = CRoPrinterInfo::ToHandle(item->m_info.hDevMode != 0 ? item->m_info.hDevMode : list.hDevMode);
  CRoFig* fig = pFig != nullptr ? pFig : item->m_pFig;
  if (fig != nullptr && fig->GetFigInt() == nullptr) fig = nullptr;
  DRect area = item->m_area;
  if (fig != nullptr) fig->GetFigInt()->GetArea(&area);
  // Automatic orientation follows the drawing's shape, in the device mode too.
  const int iOrientation = item->m_info.iOrientation;
  if (iOrientation != -1 && (iOrientation & CRoPrinterInfo::kAutoOrientation) != 0) {
    item->m_nOrientation = CRoPrinterInfo::GetOrientation(&area);
    if (mode != nullptr && GlobalSize(mode) >= sizeof(DEVMODEA)) {
      if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode))) {
        dm->dmOrientation = static_cast<short>(item->m_nOrientation);
        dm->dmFields |= DM_ORIENTATION;
        GlobalUnlock(mode);
      }
    }
  }
  int paper = -1, orientation = -1;
  CString name;
  DSize size{};
  int found = 0;
  if (item->m_info.iScaleMode == CRoPrinterInfo::ScaleFigPaper) {
    if (fig != nullptr) {
      found = CRoPrinterInfo::FindPaperInfo(names, mode, fig, &paper, &orientation, &name, &size);
    } else {
      const double k = ScaleValue(*item) * item->m_dSizeFactor;
      const DSize wanted{(area.maxX - area.minX) * k, (area.maxY - area.minY) * k};
      found = CRoPrinterInfo::FindPaperInfo(names, mode, &wanted, 0.025, &paper, &orientation, &name, &size);
    }
  }
  if (!found) found = CRoPrinterInfo::GetPaperInfo(names, mode, &paper, &orientation, &name, &size);
  if (!found) return;
  item->m_nPaperCode = paper;
  item->m_nOrientation = orientation;
  item->m_strPaperName = name;
  item->m_nPaperWidth = int(size.cx);
  item->m_nPaperHeight = int(size.cy);
}

CFileItem::~CFileItem() {
  if (m_hThumbnail != nullptr) DeleteObject(m_hThumbnail);
}

CFilePrintItem::~CFilePrintItem() {
  if (m_info.hDevNames != 0) roGlobalFree(HGLOBAL(uintptr_t(m_info.hDevNames)));
  if (m_info.hDevMode != 0) roGlobalFree(HGLOBAL(uintptr_t(m_info.hDevMode)));
}

CString roOutputBaseName(const CString& name) {
  CString base = name;
  int cut = -1;
  for (const char sep : {'\\', '/', '|'}) cut = std::max(cut, base.ReverseFind(sep));
  if (cut >= 0) base = base.Mid(cut + 1);
  const int dot = base.ReverseFind('.');
  if (dot >= 0) base = base.Left(dot);
  return base;
}

// ---- the list

COutputFigList::COutputFigList(int nMode) : m_nMode(nMode) {
  for (UINT id : kTextIds) m_texts[id].LoadString(id);
}

CString COutputFigList::Str(UINT id) const {
  auto it = m_texts.find(id);
  if (it != m_texts.end()) return it->second;
  CString s;
  s.LoadString(id);
  return s;
}

COutputFigList::~COutputFigList() { RemoveAll(); }

CFileItem* COutputFigList::GetItem(int nRow) const {
  return nRow >= 0 && nRow < GetCount() ? m_items[size_t(nRow)] : nullptr;
}

CString COutputFigList::GetItemName(const CFileItem* pItem) const {
  if (pItem == nullptr) return CString();
  CString name = pItem->m_pFig != nullptr ? pItem->m_pFig->GetPathName() : pItem->m_strPath;
  if (name.IsEmpty() && pItem->m_pFig != nullptr) name.Format(Str(14670), pItem->m_pFig->GetNo() + 1);
  return name;
}

CFileItem* COutputFigList::NewItem() const {
  switch (m_nMode) {
    case MODE_PRINT: {
      auto* item = new CFilePrintItem;
      item->m_info = m_printer;
      item->m_info.hDevNames = 0;
      item->m_info.hDevMode = 0;
      return item;
    }
    case MODE_PLOT: {
      auto* item = new CFilePlotterItem;
      item->m_param = m_plotter.GetParam();
      return item;
    }
    case MODE_IMAGE: {
      auto* item = new CFileImageItem;
      item->m_param = m_image;
      item->m_strFolder = m_strImageDir;
      return item;
    }
    default: {
      auto* item = new CFileConvertItem;
      item->m_param = m_conv;
      item->m_strFolder = m_strConvDir;
      return item;
    }
  }
}

int COutputFigList::AddPaths(const std::vector<CString>& paths) {
  int added = 0;
  for (const CString& path : paths) {
    if (path.IsEmpty()) continue;
    const bool known = std::any_of(m_items.begin(), m_items.end(),
                                   [&](const CFileItem* item) { return GetItemName(item).Compare(path) == 0; });
    if (known) continue;
    CFileItem* item = NewItem();
    item->m_strPath = path;
    m_items.push_back(item);
    ++added;
  }
  return added;
}

int COutputFigList::AddOpenFigs() {
  CRoFigManager* manager = roGetFigManager();
  int added = 0;
  for (int i = 0; i < manager->GetCount(); ++i) {
    CRoFig* fig = manager->GetAt(i);
    if (fig == nullptr) continue;
    const bool known = std::any_of(m_items.begin(), m_items.end(), [&](const CFileItem* item) {
      return item->m_pFig == fig || (!fig->GetPathName().IsEmpty() && item->m_strPath == fig->GetPathName());
    });
    if (known) continue;
    CFileItem* item = NewItem();
    item->m_pFig = fig;
    item->m_figHold.Reset(fig, [this, item] { return DropItem(item); });
    if (auto* print = dynamic_cast<CFilePrintItem*>(item)) roChoosePrintPaper(print, m_printer, fig);
    m_items.push_back(item);
    ++added;
  }
  return added;
}

bool COutputFigList::DropItem(CFileItem* pItem) {
  if (m_nRunning > 0) return false;
  auto it = std::find(m_items.begin(), m_items.end(), pItem);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  delete pItem;
  OnItemsDropped();
  return true;
}

int COutputFigList::RemoveRows(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  int removed = 0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 0 || *it >= GetCount()) continue;
    delete m_items[size_t(*it)];
    m_items.erase(m_items.begin() + *it);
    ++removed;
  }
  return removed;
}

void COutputFigList::RemoveAll() {
  for (CFileItem* item : m_items) delete item;
  m_items.clear();
}

CRoFig* COutputFigList::LoadFig(const CString& path, bool userSettings) {
  auto* fig = new CRoFig(-1);
  CRoFileTerm term(nullptr);
  if (!term.DoLoad(path, fig, nullptr, 1)) {
    delete fig;
    return nullptr;
  }
  if (userSettings) {
    if (CRoUserProperty* user = roGetUserProperty()) user->InitFig(fig, -1);
    if (fig->GetViewCtrl() != nullptr) fig->GetViewCtrl()->Modify(-2);
  }
  return fig;
}

void COutputFigList::LoadItemInfo(int nRow, SIZE thumbSize) {
  CFileItem* item = GetItem(nRow);
  if (item == nullptr || item->m_bInfoLoaded) return;
  CRoFig* loaded = item->m_pFig == nullptr ? LoadFig(item->m_strPath, true) : nullptr;
  CRoFig* fig = item->m_pFig != nullptr ? item->m_pFig : loaded;
  if (fig != nullptr && fig->GetFigInt() != nullptr) {
    CRoFigInt* info = fig->GetFigInt();
    if (item->m_hThumbnail == nullptr && thumbSize.cx > 0 && thumbSize.cy > 0) {
      RECT rc{0, 0, thumbSize.cx, thumbSize.cy};
      item->m_hThumbnail = fig->GetPreviewImage(nullptr, &rc, 1);
    }
    info->GetArea(&item->m_area);
    info->GetFigScale(&item->m_nScaleNum, &item->m_nScaleDen);
    // Area times scale times unit is the drawing's size on paper in millimetres.
    item->m_dSizeFactor = info->GetUnit();
    auto text = [info](const char* key) {
      const char* s = info->GetFigInfoString(key);
      return CString(s != nullptr ? s : "");
    };
    item->m_strFigName = text("Name");
    item->m_strFigNumber = text("Number");
    item->m_strDesigner = text("Designer");
  }
  // A print item without a paper takes one now, while its drawing is at hand.
  if (auto* print = dynamic_cast<CFilePrintItem*>(item); print != nullptr && print->m_nOrientation == -1)
    roChoosePrintPaper(print, m_printer, fig);
  // The drawing read here is not kept: a list of many files holds one at a time.
  delete loaded;
  item->m_bInfoLoaded = 1;
  const CString path = GetItemName(item);
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    GetFileTime(h, nullptr, nullptr, &item->m_ftWrite);
    CloseHandle(h);
  }
  RecomputeOutputText(item);
}

int COutputFigList::DescribeItem(const CFileItem* pItem, CString& desc, int& width, int& height,
                                 CString* pDetail) const {
  width = height = -1;
  desc.Empty();
  if (pDetail != nullptr) pDetail->Empty();
  if (const auto* print = dynamic_cast<const CFilePrintItem*>(pItem)) {
    desc = print->m_strPaperName + " " + Str((print->m_nOrientation & 3) == 1 ? 14671 : 14672) + Str(14689);
    width = print->m_nPaperWidth;
    height = print->m_nPaperHeight;
    if (pDetail != nullptr && print->m_info.iScaleMode == CRoPrinterInfo::ScaleGiven) {
      const double k = ScaleValue(*pItem) * pItem->m_dSizeFactor * print->m_info.dScale[0];
      SizeDetail(Str(14690), pItem->m_area, k, width, height, Str(12357), pDetail);
    }
    return 1;
  }
  if (const auto* plot = dynamic_cast<const CFilePlotterItem*>(pItem)) {
    desc = CString(plot->m_param.paper.Name, int(strnlen(plot->m_param.paper.Name, sizeof plot->m_param.paper.Name)));
    width = int(plot->m_param.paper.Width);
    height = int(plot->m_param.paper.Height);
    if (pDetail != nullptr && plot->m_param.scaleMode == 2)
      SizeDetail(Str(14691), pItem->m_area, plot->m_param.scale, width, height, Str(12357), pDetail);
    return 1;
  }
  if (const auto* image = dynamic_cast<const CFileImageItem*>(pItem)) {
    static const char* const names[] = {"JPEG", "PNG", "TIFF-G3", "TIFF-G4", "Bitmap"};
    const int f = image->m_param.format;
    if (f >= 0 && f <= 4)
      desc = names[f];
    else if (f == 5 || f == 6)
      desc = Str(f == 5 ? 14692 : 14693);
    if (image->m_param.flags & IMAGE_MONO) desc += Str(14694);
    width = image->m_param.width;
    height = image->m_param.height;
    if (pDetail != nullptr) {
      // The pen-width mode's entry of the list, split at ";", "," and " ".
      const CString modes = Str(15360);
      std::vector<CString> entries;
      int start = 0;
      for (int i = 0; i <= modes.GetLength(); ++i) {
        if (i < modes.GetLength() && std::strchr(";, ", modes[i]) == nullptr) continue;
        if (i > start) entries.push_back(modes.Mid(start, i - start));
        start = i + 1;
      }
      const int mode = image->m_param.penWidthMode;
      if (mode >= 0 && size_t(mode) < entries.size())
        pDetail->Format("%s %s\r\n", (const char*)Str(15359), (const char*)entries[size_t(mode)]);
    }
    return 1;
  }
  if (const auto* conv = dynamic_cast<const CFileConvertItem*>(pItem)) {
    // Walk the filter pairs up to the format index.
    std::vector<CString> tokens;
    CString rest = m_strFilter;
    while (!rest.IsEmpty()) {
      const int bar = rest.Find('|');
      tokens.push_back(bar < 0 ? rest : rest.Left(bar));
      rest = bar < 0 ? CString() : rest.Mid(bar + 1);
    }
    const int f = conv->m_param.format;
    if (f < 0 || size_t(f) * 2 + 1 >= tokens.size()) return 0;
    desc = tokens[size_t(f) * 2];
    const int star = desc.Find('*');
    if (star > 0) desc = desc.Left(star - 1);
    if (pDetail != nullptr) {
      CRoPathString out = OutputBase(GetItemName(pItem));
      if (conv->m_param.folderMode == 1) out.SetDir(conv->m_strFolder, 1);
      const CString& pattern = tokens[size_t(f) * 2 + 1];
      if (pattern.GetLength() > 2) out.SetExt(pattern.Mid(2));
      pDetail->Format(Str(14695), (const char*)out);
      if (out.IsExist()) *pDetail += Str(14675);
    }
    return 1;
  }
  return 0;
}

void COutputFigList::RecomputeOutputText(CFileItem* pItem) const {
  CString desc;
  int width = -1, height = -1;
  if (!DescribeItem(pItem, desc, width, height, nullptr)) return;
  if (m_nMode != MODE_PRINT && width >= 1 && height > 0) {
    pItem->m_strOutput.Format("%s %d x %d", (const char*)desc, width, height);
    return;
  }
  pItem->m_strOutput = desc;
  CString w;
  w.Format("%d", width);
  if (width >= 1 && height >= 1 && desc.Find(w) < 0) {
    CString size;
    size.Format(" %d x %d mm", width, height);
    pItem->m_strOutput += size;
  }
}

int COutputFigList::CompareItems(const CFileItem* a, const CFileItem* b, int nColumn) const {
  const CRoPathString pa(GetItemName(a)), pb(GetItemName(b));
  auto byName = [&] { return CRoPathString::SortFileCompare(pa.GetFname(1), pb.GetFname(1)); };
  auto byFolder = [&] { return CRoPathString::SortFileCompare(pa.GetDir(1), pb.GetDir(1)); };
  auto fixed = [&] { return std::less<const CFileItem*>()(a, b) ? -1 : a == b ? 0 : 1; };
  auto text = [](const CString& x, const CString& y) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(x.GetString()),
                   reinterpret_cast<const unsigned char*>(y.GetString()));
  };
  auto number = [](double x, double y) { return std::fabs(x - y) <= 1e-6 ? 0 : x < y ? -1 : 1; };
  int c = 0;
  switch (nColumn) {
    case 0:
      if ((c = byName()) == 0 && (c = byFolder()) == 0) c = fixed();
      return c;
    case 1:
      if ((c = byFolder()) == 0 && (c = byName()) == 0) c = fixed();
      return c;
    case 2: c = CompareFileTime(&a->m_ftWrite, &b->m_ftWrite); break;
    case 3: c = text(a->m_strFigName, b->m_strFigName); break;
    case 4: c = text(a->m_strFigNumber, b->m_strFigNumber); break;
    case 5: c = text(a->m_strDesigner, b->m_strDesigner); break;
    case 6:
      c = number(a->m_area.maxX - a->m_area.minX, b->m_area.maxX - b->m_area.minX);
      if (c == 0) c = number(a->m_area.maxY - a->m_area.minY, b->m_area.maxY - b->m_area.minY);
      break;
    case 7: c = -number(ScaleValue(*a), ScaleValue(*b)); break;  // greater scales first
    case 8: c = text(a->m_strOutput, b->m_strOutput); break;
    default: break;
  }
  if (c == 0 && (c = byName()) == 0 && (c = byFolder()) == 0) c = fixed();
  return c;
}

void COutputFigList::SortItems(int nColumn, int nDirection) {
  if (nColumn < 0 || nColumn > 8 || nDirection == 0) return;
  // Values within 1e-6 compare equal, which is no strict weak order: a stable sort copes with it.
  std::stable_sort(m_items.begin(), m_items.end(), [&](const CFileItem* a, const CFileItem* b) {
    return CompareItems(a, b, nColumn) * nDirection < 0;
  });
}

void COutputFigList::CopyConditions(const CFileItem* pFrom, const std::vector<int>& rows) {
  for (int row : rows) {
    CFileItem* to = GetItem(row);
    if (to == nullptr || to == pFrom) continue;
    if (auto* dp = dynamic_cast<CFilePrintItem*>(to)) {
      if (const auto* sp = dynamic_cast<const CFilePrintItem*>(pFrom)) {
        // The source's printer with copies of its device blocks (none where
        // it has none: the list's stand in), its paper and orientation.
        roGlobalFree(CRoPrinterInfo::ToHandle(dp->m_info.hDevNames));
        roGlobalFree(CRoPrinterInfo::ToHandle(dp->m_info.hDevMode));
        dp->m_info = sp->m_info;
        dp->m_info.hDevNames =
            CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(CRoPrinterInfo::ToHandle(sp->m_info.hDevNames)));
        dp->m_info.hDevMode =
            CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(CRoPrinterInfo::ToHandle(sp->m_info.hDevMode)));
        dp->m_nPaperWidth = sp->m_nPaperWidth;
        dp->m_nPaperHeight = sp->m_nPaperHeight;
        dp->m_strPaperName = sp->m_strPaperName;
        dp->m_nPaperCode = sp->m_nPaperCode;
        dp->m_nOrientation = sp->m_nOrientation;
        const bool automatic = m_printer.IsAutoOrientation() != 0;
        if (automatic) dp->m_info.iOrientation |= CRoPrinterInfo::kAutoOrientation;
        if (automatic || m_printer.iScaleMode == CRoPrinterInfo::ScaleFigPaper) roChoosePrintPaper(dp, m_printer);
      }
    } else if (auto* dl = dynamic_cast<CFilePlotterItem*>(to)) {
      if (const auto* sl = dynamic_cast<const CFilePlotterItem*>(pFrom)) dl->m_param = sl->m_param;
    } else if (auto* di = dynamic_cast<CFileImageItem*>(to)) {
      if (const auto* si = dynamic_cast<const CFileImageItem*>(pFrom)) {
        // The size unit and the paper preset of the dialog stay the item's own.
        const int32_t unit = di->m_param.unit, paper = di->m_param.paper;
        di->m_param = si->m_param;
        di->m_param.unit = unit;
        di->m_param.paper = paper;
        di->m_strFolder = si->m_strFolder;
      }
    } else if (auto* dc = dynamic_cast<CFileConvertItem*>(to)) {
      if (const auto* sc = dynamic_cast<const CFileConvertItem*>(pFrom)) {
        dc->m_param = sc->m_param;
        dc->m_strFolder = sc->m_strFolder;
      }
    }
    RecomputeOutputText(to);
  }
}

void COutputFigList::BuildFilterList() {
  if (m_nLeading >= 0) return;
  m_strFilter = CRoSystemEnv::GetAppFilterString();
  int bars = 0;
  for (int i = 0; i < m_strFilter.GetLength(); ++i) bars += m_strFilter[i] == '|' ? 1 : 0;
  m_nLeading = bars / 2;
  if (m_strFilter.Find(m_strNativeExt) < 0) {
    m_strFilter += "Brask図面ファイル(*.zpw)|*.zpw|";
    ++m_nLeading;
  }
  m_convList.RemoveAll();
  roGetFigManager()->GetConvItemCtrl()->GetWorker(m_convList, 34, 1, 0);
  m_strFilter += m_convList.GetFilterString();
}

int COutputFigList::AskUser(const CString& text, UINT type) { return ::MessageBoxA(nullptr, text, nullptr, type); }

// ---- the run

void COutputFigList::RunItem(int nNumber, CFileItem* pItem) {
  CString line;
  line.Format("\r\n%3d] %s", nNumber, (const char*)GetItemName(pItem));
  m_strLog += line;
  ShowLog(true);
  CString result;
  if (auto* print = dynamic_cast<CFilePrintItem*>(pItem))
    PrintItem(print, result);
  else if (auto* plot = dynamic_cast<CFilePlotterItem*>(pItem))
    PlotItem(plot);
  else if (auto* image = dynamic_cast<CFileImageItem*>(pItem))
    ImageItem(image, result);
  else if (auto* conv = dynamic_cast<CFileConvertItem*>(pItem))
    ConvertItem(result, conv);
  if (!result.IsEmpty()) {
    m_strLog += "\r\n       ===> " + result;
    ShowLog(true);
  }
}

namespace {
// A run under way: the list's open drawings stay open until it ends.
struct RunningScope {
  explicit RunningScope(int& n) : count(n) { ++count; }
  ~RunningScope() { --count; }
  int& count;
};
}  // namespace

void COutputFigList::RunAll() {
  const RunningScope running(m_nRunning);
  const int count = GetCount();
  if (count == 0) return;
  // Output files are named after the drawings: warn about shared base names.
  std::vector<CString> dups;
  for (int i = 0; i < count; ++i) {
    const CString base = roOutputBaseName(GetItemName(GetItem(i)));
    if (base.IsEmpty()) continue;
    if (std::any_of(dups.begin(), dups.end(), [&](const CString& d) { return d.CompareNoCase(base) == 0; }))
      continue;
    for (int j = 0; j < count; ++j)
      if (j != i && roOutputBaseName(GetItemName(GetItem(j))).CompareNoCase(base) == 0) {
        dups.push_back(base);
        break;
      }
  }
  if (!dups.empty()) {
    CString text = Str(12351);
    for (const CString& d : dups) {
      CString line;
      line.Format("\n    %-12s", (const char*)d);
      text += line;
    }
    text += Str(12352);
    if (AskUser(text, MB_OKCANCEL | MB_SETFOREGROUND) != IDOK) return;
  }
  m_strLog = Str(12704);
  ShowLog(true);
  for (int i = 0; i < count; ++i)
    if (CFileItem* item = GetItem(i)) RunItem(i + 1, item);
  m_strLog += Str(12705);
  ShowLog(true);
}

void COutputFigList::RunRows(const std::vector<int>& rows) {
  const RunningScope running(m_nRunning);
  m_strLog = Str(12704);
  ShowLog(true);
  int number = 0;
  for (int row : rows) {
    CFileItem* item = GetItem(row);
    if (item == nullptr) return;
    RunItem(++number, item);
  }
  m_strLog += Str(12705);
  ShowLog(true);
}

void COutputFigList::PrintItem(CFilePrintItem* pItem, CString& result) {
  CRoFig* loaded = pItem->m_pFig == nullptr ? LoadFig(pItem->m_strPath, true) : nullptr;
  CRoFig* fig = pItem->m_pFig != nullptr ? pItem->m_pFig : loaded;
  if (fig == nullptr) return;
  CRoPrinterInfo info(pItem->m_info);
  if (info.hDevNames == 0) info.hDevNames = m_printer.hDevNames;
  if (info.hDevMode == 0) info.hDevMode = m_printer.hDevMode;
  if (!info.DoPrintUI(fig, nullptr, 0)) result = CRoPrinterInfo::GetPrintFailure();
  // The copy shares the item's and the list's handles: they are not its to free.
  info.hDevNames = 0;
  info.hDevMode = 0;
  delete loaded;
}

int COutputFigList::RunPlotterCommand(const char* lpszClass, PlotterParam* pBlock, const char* lpszFlag, CRoFig* pFig,
                                      int* pStatus) {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* command = manager != nullptr ? manager->CreateCommand(lpszClass) : nullptr;
  if (command == nullptr) return 0;
  if (pFig != nullptr) {
    auto* cad = dynamic_cast<CCadCommand*>(command);
    if (cad == nullptr) {
      delete command;
      return 0;
    }
    cad->SetCadFig(pFig);
  }
  command->SetMenuLevel(4);
  // The settings block goes by a token that the plotter command looks up.
  const long token = CRoPlotterInfo::RegisterParamToken(pBlock);
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = int32_t(token);
  command->SetParam("@PlotterParamAddr", v);
  v.lVal = 1;
  command->SetParam(lpszFlag, v);
  // A command told not to end stays after its launch: read its answer, then
  // end it. One that failed its start or ended in its run is gone already.
  if (manager->Launch(command, 0) && pStatus != nullptr) {
    bool running = false;
    POSITION pos = BEFORE_START_POSITION;
    while (!running && pos != nullptr) running = manager->GetRunningCommand(pos) == command;
    VARIANT status{};
    if (running) status = command->GetParam("@ExitStatus");
    *pStatus = status.vt == VT_I4 ? int(status.lVal) : 2;
    if (running) command->DoExit();
  }
  CRoPlotterInfo::ReleaseParamToken(token);
  return 1;
}

void COutputFigList::PlotItem(CFilePlotterItem* pItem) {
  CRoFig* loaded = pItem->m_pFig == nullptr ? LoadFig(pItem->m_strPath, true) : nullptr;
  CRoFig* fig = pItem->m_pFig != nullptr ? pItem->m_pFig : loaded;
  if (fig != nullptr) RunPlotterCommand("CCadPlotterOut", &pItem->m_param, "AutoRun", fig, nullptr);
  delete loaded;
}

int COutputFigList::ImageItem(CFileImageItem* pItem, CString& result) {
  CRoFig* loaded = nullptr;
  CString name;
  if (pItem->m_pFig != nullptr) {
    name = GetItemName(pItem);
  } else {
    loaded = LoadFig(pItem->m_strPath, true);
    if (loaded == nullptr) return -1;
    name = pItem->m_strPath;
  }
  CRoFig* fig = pItem->m_pFig != nullptr ? pItem->m_pFig : loaded;
  const ImageParam& p = pItem->m_param;
  const int f = p.format >= 0 && p.format <= 6 ? p.format : 0;
  CRoPathString out = OutputBase(name);
  out.SetExt(kImageExt[f]);
  if (p.folderMode == 1) out.SetDir(pItem->m_strFolder, 1);

  CRoFigInt* info = fig->GetFigInt();
  ColorInfo colors{};
  DrawInfo draw{};
  info->GetColorInfo(&colors);
  info->GetDrawInfo(&draw);
  DrawInfo plain = draw;
  plain.flags &= ~(DRAWINFO_FRAME | DRAWINFO_ORIGIN | DRAWINFO_GRID);
  info->SetDrawInfo(&plain);
  const bool background = p.background < 0x1000000;
  if (background) {
    ColorInfo back = colors;
    back.palette[colors.systemPen[0].color & 0xFF] = p.background;
    info->SetColorInfo(&back);
  }
  CString option, part;
  if (p.dpi > 0) {
    part.Format(",DPI=%d", p.dpi);
    option += part;
  }
  if (p.penWidthMode >= 0 && p.penWidthMode <= 2) {
    part.Format(",PENWIDTHMODE=%d", p.penWidthMode);
    option += part;
  }
  if (f == 2) option += ",Compress=G3FAX";
  if (f == 3) option += ",Compress=G4FAX";
  CString type = kImageType[f];
  if (p.flags & IMAGE_MONO) type += "-Mono";
  const int code = roMakeFigImage(fig, type, p.width, p.height, out, option);
  if (background) info->SetColorInfo(&colors);
  info->SetDrawInfo(&draw);

  result = out;
  if (code != 0) {
    HANDLE h = CreateFileA(out, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      result += Str(14674);
    } else {
      CloseHandle(h);
      part.Format(Str(14673), code);
      result += part;
    }
    if (code == -3) result += Str(12353);
    if (code == -4) result += Str(12354);
  }
  delete loaded;
  return code;
}

int COutputFigList::ConvertItem(CString& result, CFileConvertItem* pItem) {
  CRoFig* own = nullptr;
  CRoFig* fig = nullptr;
  CRoConverter* kept = nullptr;
  bool self = false;
  CString name;
  if (CRoFig* open = pItem->m_pFig) {
    const int no = open->GetNo();
    if (open->IsModified()) {
      // A modified drawing is converted through a copy: the open one stays as it is.
      own = new CRoFig(-1);
      own->Copy(*open, 0xFFFF7FBFu);
      own->SetLock(0);
      own->SetReadOnly(0);
      double angle = 0.0;
      DPoint base{};
      if (own->GetFigInt() != nullptr && own->GetFigInt()->GetSlant(&angle, &base)) {
        CRoUndoDisable noUndo(own);
        const DPoint origin{0.0, 0.0};
        own->GetFigInt()->UpdateSlant(0.0, &origin, 0);
      }
      if (own->GetDtbCtrl() != nullptr) own->GetDtbCtrl()->Pack(-1);
      CRoArrangeCtrl(own).Pack();
      fig = own;
    } else {
      fig = open;
      kept = open->GetConverter();
      self = true;
    }
    name = fig->GetPathName();
    if (name.IsEmpty()) name = open->GetPathName();
    if (name.IsEmpty()) name.Format(Str(14670), no + 1);
  } else {
    own = LoadFig(pItem->m_strPath, false);
    if (own == nullptr) return -1;
    fig = own;
    name = pItem->m_strPath;
  }
  const int index = pItem->m_param.format - m_nLeading;
  CRoConverter* conv = nullptr;
  CRoConvItem* convItem = nullptr;
  if (m_nLeading >= 0 && index >= 0 && index < m_convList.GetSize()) {
    conv = m_convList[index];
    convItem = m_convList.GetAtConvItem(index);
  }
  CRoPathString out = OutputBase(name);
  if (pItem->m_param.folderMode == 1) out.SetDir(pItem->m_strFolder, 1);
  const CString ext = conv != nullptr ? CString(conv->GetExtType()) : CString(m_strNativeExt);
  if (!ext.IsEmpty()) out.SetExt(ext);

  int answer = 0;
  bool save = true;
  const bool exists = out.IsExist() != 0;
  if (exists) {
    // The list's overwrite choice decides, not the item's copy of it.
    switch (m_conv.overwrite) {
      case 1: save = false; break;
      case 2: break;
      default: {
        CString text;
        text.Format(Str(12356), (const char*)name, (const char*)out);
        answer = AskUser(text, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
        save = answer == IDYES || answer == IDOK;
      }
    }
  }
  int saved = 0;
  if (save) {
    if (convItem != nullptr) convItem->SetWriteVersion();
    // A native drawing carries its thumbnails in the sizes every save uses;
    // an open drawing that had none is left without them afterwards.
    const bool thumbs = conv == nullptr;
    const bool hadThumbs = CRoFigThumbnail(fig).GetThumbNailBlock(nullptr) >= 0;
    if (thumbs) {
      int sizes[7];
      CRoFileTerm::GetThumbnailSizes(sizes);
      CRoFigThumbnail::SetDefaultSize(7, sizes);
      CRoFigThumbnail(fig).MakeThumbNailBlock(0, nullptr);
    }
    saved = roGetFigManager()->DoSave(out, fig, conv, nullptr, nullptr);
    if (thumbs && self && !hadThumbs) CRoFigThumbnail(fig).DeleteAllThumbnail();
    if (convItem != nullptr) convItem->RestoreWriteVersion();
    if (self) fig->SetConverter(kept);
  }
  result = out;
  if (exists) result += Str(14675);
  result += Str(saved != 0 ? 14676 : 14636);
  delete own;
  return answer;
}
