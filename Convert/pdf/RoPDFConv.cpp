#include "RoPDFConv.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/RoSyncUI.h"
#include "base/roVariant.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "gdi/winpdf.h"
#include "database/RoElemMask.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CRoPDFConv, CRoConverter)

namespace RoPDFConv_detail {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kMaxPoints = 14400;  // the largest page side a PDF reader must take (200 inches)

std::string Utf8(const char* cp932) { return brask::Cp932ToUtf8(cp932 != nullptr ? cp932 : ""); }

DRect Normalised(const DRect& r) {
  return DRect{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
               std::max(r.minY, r.maxY)};
}

bool Meets(const DRect& a, const DRect& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// Counts the top records whose extent meets one of the pages.
struct EntityCounter {
  const std::vector<DRect>* areas;
  CRoElemMask mask;
  int count = 0;
};

int CountEntity(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* c = reinterpret_cast<EntityCounter*>(lData);
  DRect r{1.0, 1.0, -1.0, -1.0};
  if (!pRec->GetMaxRect(&r, 0, 1, &c->mask, nullptr)) return 0;
  for (const DRect& a : *c->areas)
    if (Meets(Normalised(r), a)) {
      ++c->count;
      break;
    }
  return 0;
}

// The view control's drawing of the area into a page's DC of the given size
// and resolution, as on paper: line pitches and pen widths in millimetres at
// the page's resolution, lines of the paper's colour (white) drawn reversed.
void DrawArea(CRoFig* pFig, const DRect& area, HDC dc, int width, int height, int dpi) {
  CRoViewCtrl* vc = pFig->GetViewCtrl();
  const int pos = vc->Add(nullptr, -1);
  CRoView* view = pos >= 0 ? vc->GetAt(pos) : nullptr;
  if (view == nullptr) return;
  CRoFigInt* fi = pFig->GetFigInt();
  const double factor = fi->GetDisplayFactor();
  const COLORREF paper = CRoViewCtrl::GetPaperColor();
  const int reverse = CRoViewCtrl::IsDispBkReverse();
  fi->SetDisplayFactor(dpi / 25.4);
  if (view->GetGdi()) fi->UpdateGdi(view->GetGdi(), nullptr, 0xFFFFFFFF);
  CRoViewCtrl::SetPaperColor(RGB(255, 255, 255));
  CRoViewCtrl::SetDispBkReverse(1);
  const RECT rc{0, 0, width, height};
  DRect a = area;
  view->SetArea(&rc, &a, &a, 0);
  // Drawn as printed in colour: what is shown but not printed stays out.
  if (vc->DrawBegin(view->GetNo(), dc, 0x6000000) == 1) {
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  CRoViewCtrl::SetDispBkReverse(reverse);
  CRoViewCtrl::SetPaperColor(paper);
  fi->SetDisplayFactor(factor);
  vc->Remove(view);
}

// The file name of a path (either separator).
std::string FileName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace RoPDFConv_detail

using namespace RoPDFConv_detail;

CRoPDFConv::CRoPDFConv() = default;
CRoPDFConv::~CRoPDFConv() = default;

CRoConverter::_tagROAUT_PARAM* CRoPDFConv::GetAutParamMap() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static _tagROAUT_PARAM table[] = {
      {"FileMenuMode", VT_I4, offsetof(CRoPDFConv, m_nFileMenuMode)},
      {"FileNoDialog", VT_BOOL, offsetof(CRoPDFConv, m_bFileNoDialog)},
      {"BindFigFile", VT_BOOL, offsetof(CRoPDFConv, m_bBindFigFile)},
      {"BindLinkedFile", VT_BOOL, offsetof(CRoPDFConv, m_bBindLinkedFile)},
      {"EmbedFigFile", VT_BOOL, offsetof(CRoPDFConv, m_bEmbedFigFile)},
      {"TargetFolder.P", VT_LPSTR, offsetof(CRoPDFConv, m_strTargetFolder)},
      {"OverWrite", VT_I4, offsetof(CRoPDFConv, m_nOverWrite)},
      {"FileBrowse", VT_BOOL, offsetof(CRoPDFConv, m_bFileBrowse)},
      {"FolderSpecify", VT_I4, offsetof(CRoPDFConv, m_nFolderSpecify)},
      {"ShellLaunch", VT_BOOL, offsetof(CRoPDFConv, m_bShellLaunch)},
      {"EmbedFailed", VT_I4, offsetof(CRoPDFConv, m_nEmbedFailed)},
      {"EntityCount", VT_I4, offsetof(CRoPDFConv, m_nEntityCount)},
      {"bAbort", VT_BOOL, offsetof(CRoPDFConv, m_bAbort)},
      {"OutPDFVersion", VT_I4, offsetof(CRoPDFConv, m_nOutPDFVersion)},
      {nullptr, 0, 0},
  };
#pragma GCC diagnostic pop
  return table;
}

int CRoPDFConv::SetProperty(const char* lpszName, const VARIANT& value) {
  if (lpszName != nullptr && std::strcmp(lpszName, "SetArea") == 0) {
    const VARIANT* v = value.vt == (VT_BYREF | VT_VARIANT) ? value.pvarVal : &value;
    if (v == nullptr || v->vt == VT_EMPTY) {
      m_areas.clear();
      return 0;
    }
    CRoVtDoubleArray numbers;
    if (vtGetArrayValue(const_cast<VARIANT*>(v), VTARRAY_DOUBLE, &numbers) != 4) return -2;
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(numbers[i])) return -2;
    const DRect area = Normalised(DRect{numbers[0], numbers[1], numbers[2], numbers[3]});
    m_areas.push_back(area);
    return 0;
  }
  if (lpszName != nullptr && std::strcmp(lpszName, "DoHelp") == 0) {
    const VARIANT* v = &value;
    return v->vt == VT_LPSTR || v->vt == VT_BSTR ? 0 : -2;
  }
  return CRoConverter::SetProperty(lpszName, value);
}

int CRoPDFConv::GetProperty(const char* lpszName, VARIANT& value) const {
  static constexpr char kFigNo[] = "GetFigNo:";
  if (lpszName != nullptr && std::strncmp(lpszName, kFigNo, sizeof kFigNo - 1) == 0) {
    VariantClear(&value);
    char* end = nullptr;
    const long index = std::strtol(lpszName + sizeof kFigNo - 1, &end, 10);
    if (end == lpszName + sizeof kFigNo - 1 || *end != 0) return 0;
    value.vt = VT_I4;
    if (index < 0) {
      value.lVal = LONG(m_mailFigs.size());
    } else if (size_t(index) < m_mailFigs.size()) {
      value.lVal = m_mailFigs[size_t(index)];
    } else {
      value.vt = VT_EMPTY;
      return 0;
    }
    return 1;
  }
  return CRoConverter::GetProperty(lpszName, value);
}

int CRoPDFConv::IsSaveEnable(const char* lpszPath, int) const {
  if (lpszPath == nullptr) return 1;
  const size_t n = std::strlen(lpszPath);
  return n > 4 && strcasecmp(lpszPath + n - 4, ".pdf") == 0 ? 1 : 0;
}

void CRoPDFConv::PageSize(const DRect& area, int* pointsX, int* pointsY, int* pixelsX, int* pixelsY) {
  double w = std::max(1.0, (area.maxX - area.minX) * kPointsPerMm);
  double h = std::max(1.0, (area.maxY - area.minY) * kPointsPerMm);
  const double fit = std::min({1.0, kMaxPoints / w, kMaxPoints / h});
  w = std::max(1.0, std::round(w * fit));
  h = std::max(1.0, std::round(h * fit));
  double scale = kPixelsPerPoint;
  if (w * h * scale * scale > kMaxPagePixels) scale = std::sqrt(kMaxPagePixels / (w * h));
  *pointsX = int(w);
  *pointsY = int(h);
  *pixelsX = std::max(1, int(w * scale));
  *pixelsY = std::max(1, int(h * scale));
}

int CRoPDFConv::DoSave(const char* lpszPath, CRoFig* pFig, CRoSyncUI* pSync, const char*) {
  m_nEntityCount = 0;
  m_nEmbedFailed = 0;
  m_bAbort = 0;
  if (lpszPath == nullptr || *lpszPath == 0 || pFig == nullptr) return 0;
  const std::string target = brask::OsPath(lpszPath);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (pSync != nullptr) pSync->OutputLog(0, "PDF: the folder cannot be written");
    return 0;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  int ok = 0;
  try {
    ok = Write(temp.c_str(), pFig, pSync);
  } catch (...) {
    ok = 0;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

int CRoPDFConv::Write(const char* lpszTempUtf8, CRoFig* pFig, CRoSyncUI* pSync) {
  // The stroke font stays mapped while the document is written, not once per text.
  const CRoVFont strokeFont;
  std::vector<DRect> areas = m_areas;
  if (areas.empty()) {
    DRect whole{};
    pFig->GetFigInt()->GetArea(&whole);
    areas.push_back(Normalised(whole));
  }
  EntityCounter counter{&areas, {}, 0};
  counter.mask.SetBitAllOn(1);
  pFig->GetDtbCtrl()->DtbLoopRead(0, DTBCTRL_LOOP_TOP, &CountEntity, reinterpret_cast<LONG_PTR>(&counter));

  const std::string path = Utf8(pFig->GetPathName());
  const std::string title = FileName(path);
  brask::PdfDocumentInfo info;
  info.title = title.c_str();
  info.creator = "Dravelin";
  info.version16 = m_nOutPDFVersion == 1;
  std::string name;
  QByteArray bytes;
  if (m_bEmbedFigFile) {
    QFile fig(QString::fromStdString(brask::OsPath(pFig->GetPathName().GetString())));
    if (!path.empty() && fig.open(QIODevice::ReadOnly)) {
      bytes = fig.readAll();
      name = title;
      info.attachName = name.c_str();
      info.attachBytes = bytes.constData();
      info.attachSize = size_t(bytes.size());
    } else {
      ++m_nEmbedFailed;
    }
  }
  HANDLE doc = brask::PdfOpen(lpszTempUtf8, info);
  if (doc == nullptr) return 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (pSync != nullptr && pSync->IsAbort()) {
      m_bAbort = 1;
      brask::PdfClose(doc);
      return 0;
    }
    int ptX = 0, ptY = 0, pxX = 0, pxY = 0;
    PageSize(areas[i], &ptX, &ptY, &pxX, &pxY);
    const int dpi = std::max(1, int(std::lround(72.0 * pxX / ptX)));
    HDC page = brask::PdfStartPage(doc, ptX, ptY, dpi);
    if (page == nullptr) {
      brask::PdfClose(doc);
      return 0;
    }
    DrawArea(pFig, areas[i], page, pxX, pxY, dpi);
    brask::PdfEndPage(doc, page);
  }
  if (!brask::PdfClose(doc)) return 0;
  struct stat st {};
  if (::stat(lpszTempUtf8, &st) != 0 || st.st_size == 0) return 0;
  m_nEntityCount = counter.count;
  return 1;
}
