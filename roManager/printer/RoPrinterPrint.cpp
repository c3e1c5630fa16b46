// Printing a drawing with the printer settings: jobs per run of pages of one
// orientation, pages per area or per visible layer, drawn directly or through
// bitmap bands, with the title line at the foot of the page.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RoLocalResource.h"
#include "base/RoSyncUI.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "file/dialogs/RoDlgProgress.h"
#include "gdi/winownerdraw.h"
#include "gdi/winspool.h"
#include "printer/RoPrinterConfig.h"
#include "printer/RoPrinterInfo.h"
#include "ui/uiframe.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace {

// The sync UI of the job started last; the abort procedure asks it.
CRoSyncUI* g_printSync = nullptr;

constexpr UINT kIdsPrinting = 19215;  // "印刷中"
constexpr UINT kIdsUntitled = 19178;  // "無題"
constexpr UINT kIdsNoPaper = 18199;   // no paper of the printer fits the drawing
constexpr const char* kNoPrinter = "プリンタが設定されていません。";

CString& PrintFailure() {
  thread_local CString text;
  return text;
}

// Keeps the first reason of a print's failure; the sync UI's log gets it too.
void Fail(CRoSyncUI* sync, const CString& text) {
  if (!PrintFailure().IsEmpty()) return;
  PrintFailure() = text;
  if (sync) sync->OutputLog(2, text + "\n");
}

// The reason a job could not be started or handed over, from the spooler's error.
CString JobFailure(DWORD error, bool starting) {
  if (error == ERROR_INVALID_PRINTER_NAME) return "プリンタが見つかりません。";
  if (error == ERROR_PRINT_JOB_REFUSED) {
    CString text = "プリンタが印刷ジョブを受け付けませんでした。";
    const std::string why = brask::LastSpoolerMessage();
    if (!why.empty()) text += CString(" (") + why.c_str() + ")";
    return text;
  }
  return starting ? "印刷ジョブを開始できませんでした。" : "印刷データを書き出せませんでした。";
}

BOOL PrintAbortProc(HDC, int) { return (g_printSync == nullptr || !g_printSync->IsAbort()) ? TRUE : FALSE; }

int Cancelled(CRoSyncUI* sync) { return sync != nullptr && sync->IsAbort(); }

struct PrintParams {
  CRoFig* fig;
  const DRect* areas;
  int count;
  const CRoPrinterInfo* info;
};

void SetDevModeOrientation(HGLOBAL h, int orientation) {
  auto* dm = static_cast<DEVMODEA*>(h ? GlobalLock(h) : nullptr);
  if (!dm) return;
  if (GlobalSize(h) >= sizeof(DEVMODEA)) {
    dm->dmOrientation = static_cast<short>(orientation);
    dm->dmFields |= DM_ORIENTATION;
  }
  GlobalUnlock(h);
}

// The view a page is drawn through: the drawing's active view, else a view
// added for the print (removed afterwards, an earlier active view restored) with
// scale mode 0 taken as 1. The added view is number 0, or a free number when
// a window of the drawing already has view 0 without making it active.
struct PrintView {
  PrintView(CRoFig* fig, CRoPrinterInfo* settings) : vc(fig->GetViewCtrl()), view(vc->GetActive()) {
    if (vc->GetView(view)) return;
    active = view;
    view = -1;
    int index = vc->Add(nullptr, 0);
    if (index < 0) index = vc->Add(nullptr, -1);
    if (index < 0 || !vc->GetAt(index)) return;
    added = vc->GetAt(index);
    view = added->GetNo();
    vc->SetActive(view);
    if (settings->iScaleMode == CRoPrinterInfo::ScaleVisibleArea) settings->iScaleMode = CRoPrinterInfo::ScaleFitPaper;
  }
  ~PrintView() {
    if (!added) return;
    vc->Remove(added);
    vc->SetActive(active);
  }
  PrintView(const PrintView&) = delete;
  PrintView& operator=(const PrintView&) = delete;
  CRoViewCtrl* vc;
  int view;
  int active = -1;
  CRoView* added = nullptr;
};

}  // namespace

CString CRoPrinterInfo::DocumentName(CRoFig* fig) {
  CString name;
  if (!fig) return name;
  if (CRoFigManager* fm = roGetFigManager())
    if (CDocument* doc = fm->GetDocument(fig)) name = doc->GetTitle();
  if (name.IsEmpty()) {
    CString path = fig->GetPathName();
    int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    name = cut >= 0 ? path.Mid(cut + 1) : path;
  }
  if (name.IsEmpty()) name = CRoLocalResource::ToString(MerrowDLL, kIdsUntitled);
  return name;
}

CString CRoPrinterInfo::JobName(const char* docName) {
  std::string s = docName ? docName : "";
  if (s.size() > 31) {
    // Cut to 31 bytes unless byte 31 is the trail byte of a character begun at byte 30.
    size_t i = 0;
    while (i < 31) i += IsDBCSLeadByteEx(932, static_cast<BYTE>(s[i])) ? 2 : 1;
    s.resize(i == 31 ? 31 : 30);
  }
  return CString(s.c_str());
}

int CRoPrinterInfo::DoPrintUIFunc(CRoSyncUI* sync, long param) {
  const auto* p = reinterpret_cast<const PrintParams*>(param);
  if (!p || !p->info) return 0;
  return p->info->DoPrint(p->fig, p->areas, sync, p->count);
}

int CRoPrinterInfo::DoPrintUI(CRoFig* fig, const DRect* areas, int count) const {
  PrintFailure().Empty();
  if (!fig) return 0;
  if (!IsValid()) {
    Fail(nullptr, kNoPrinter);
    return 0;
  }
  PrintParams params{fig, areas, count, this};
  CRoDlgProgress dlg(nullptr);
  return dlg.DoModal(CRoLocalResource::ToString(MerrowDLL, kIdsPrinting), &CRoPrinterInfo::DoPrintUIFunc,
                     reinterpret_cast<long>(&params), 0);
}

CString CRoPrinterInfo::GetPrintFailure() { return PrintFailure(); }

int CRoPrinterInfo::ReportPrintFailure(HWND owner) {
  if (PrintFailure().IsEmpty()) return 0;
  ::MessageBoxA(owner, PrintFailure(), "印刷", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  return 1;
}

int CRoPrinterInfo::DoPrint(CRoFig* fig, const DRect* areas, CRoSyncUI* sync, int count) const {
  PrintFailure().Empty();
  if (!fig) return 0;
  if (!IsValid()) {
    Fail(sync, kNoPrinter);
    return 0;
  }
  const CString job = JobName(DocumentName(fig));
  if (sync) sync->ShowProgress(job, -1);
  // The job prints through the record's own device mode: the paper that scale
  // mode 3 finds is put back afterwards, the orientation of the last run stays.
  HGLOBAL mode = DevMode();
  struct PaperBack {
    const CRoPrinterInfo& info;
    bool changed = false;
    int paper = 0, orientation = 0;  // the device mode's own, for what the record leaves unknown
    ~PaperBack() {
      if (!changed) return;
      const int proper = info.GetOrientationProper();
      SetPaperInfo(info.DevNames(), info.DevMode(), info.iPaperSize > 0 ? info.iPaperSize : paper,
                   proper == 1 || proper == 2 ? proper : orientation);
    }
  } back{*this};
  int result = 0;
  // A run that could not start or print makes the whole print fail, even when
  // a later run printed: its pages are missing.
  bool lost = false;
  do {
    if (iScaleMode == ScaleFigPaper) {
      int paper = 0, orientation = 0;
      if (!FindPaperInfo(DevNames(), mode, fig, &paper, &orientation, nullptr, nullptr)) {
        CString text = CRoLocalResource::ToString(MerrowDLL, kIdsNoPaper);
        text.TrimRight('\n');
        Fail(sync, text);
        break;
      }
      if (paper != iPaperSize || orientation != GetOrientationProper()) {
        GetPaperInfo(DevNames(), mode, &back.paper, &back.orientation, nullptr, nullptr);
        back.changed = SetPaperInfo(DevNames(), mode, paper, orientation) != 0;
      }
    }
    const int n = (areas && count >= 1) ? count : 1;
    std::vector<int> orientations;
    int changes = 0;
    if (IsAutoOrientation()) {
      DRect extent;
      fig->GetFigInt()->GetArea(&extent);
      for (int i = 0; i < n; ++i) {
        orientations.push_back(GetOrientation(areas ? &areas[i] : &extent));
        if (i > 0 && orientations[size_t(i)] != orientations[size_t(i) - 1]) ++changes;
      }
      SetDevModeOrientation(mode, orientations.front());
    }
    for (int index = 0; index < n;) {
      int run = n - index;
      if (changes > 0) {
        SetDevModeOrientation(mode, orientations[size_t(index)]);
        run = 1;
        while (index + run < n && orientations[size_t(index + run)] == orientations[size_t(index)]) ++run;
      }
      ::SetLastError(0);
      if (CDC* dc = BeginPrint(job, nullptr, sync)) {
        // A page that throws aborts the job: nothing is printed, no partial file stays.
        struct AbortOnThrow {
          const CRoPrinterInfo& info;
          CDC* dc;
          ~AbortOnThrow() {
            if (dc) info.AbortPrint(dc);
          }
        } open{*this, dc};
        result = DoPrintPage(dc, fig, areas ? areas + index : nullptr, sync, areas ? run : 1);
        open.dc = nullptr;
        if (result == 1) {
          ::SetLastError(0);
          if (!EndPrint(dc)) {
            result = 0;
            lost = true;
            Fail(sync, JobFailure(::GetLastError(), false));
          }
        } else {
          AbortPrint(dc);
          lost = true;
          if (!Cancelled(sync)) Fail(sync, "図面を印刷できませんでした。");
        }
      } else {
        lost = true;
        Fail(sync, JobFailure(::GetLastError(), true));
      }
      index += run;
      if (Cancelled(sync)) {
        // A cancel is no failure to report.
        PrintFailure().Empty();
        result = 0;
        break;
      }
    }
  } while (false);
  return lost ? 0 : result;
}

CDC* CRoPrinterInfo::BeginPrint(const char* docName, const char* output, CRoSyncUI* sync) const {
  if (!IsValid() || !docName) return nullptr;
  HDC h = GetDC();
  if (!h) return nullptr;
  g_printSync = sync;
  SetAbortProc(h, PrintAbortProc);
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = docName;
  di.lpszOutput = output;
  if (StartDocA(h, &di) <= 0) {
    const DWORD error = ::GetLastError();
    DeleteDC(h);
    ::SetLastError(error);
    return nullptr;
  }
  return new CDC(h, TRUE);
}

int CRoPrinterInfo::EndPrint(CDC* dc) const {
  if (!dc) return 0;
  const int ok = EndDoc(dc->GetSafeHdc()) > 0;
  const DWORD error = ::GetLastError();  // the spooler's reason stays for the caller
  DeleteDC(dc->GetSafeHdc());
  delete dc;
  ::SetLastError(error);
  return ok;
}

int CRoPrinterInfo::AbortPrint(CDC* dc) const {
  if (!dc) return 0;
  const int ok = AbortDoc(dc->GetSafeHdc()) > 0;
  DeleteDC(dc->GetSafeHdc());
  delete dc;
  return ok;
}

int CRoPrinterInfo::DoPrintPage(CDC* dc, CRoFig* fig, const DRect* areas, CRoSyncUI* sync, int count) const {
  if (!dc || !fig || !dc->IsPrinting() || !fig->GetViewCtrl()) return 0;
  const int n = (areas && count >= 1) ? count : 1;
  CRoPrinterInfo settings(*this);
  PrintView pv(fig, &settings);
  if (pv.view < 0) return 0;
  const int view = pv.view;
  const CString docName = DocumentName(fig);
  if (sync) sync->ShowProgress(docName, -1);
  CPrintInfo info;
  info.SetMinPage(1);
  info.SetMaxPage(1);
  // A view of the host program on the drawing's window hears of the job and draws its pages.
  CView* host = HostView(fig, view);
  if (host) host->OnBeginPrinting(dc, &info);
  HDC h = dc->GetSafeHdc();
  bool failed = false;
  auto page = [&](CRoLayer* layer) {
    if (StartPage(h) < 0) return false;
    if (!settings.OnPrint(dc, fig, view, &info)) return false;
    settings.DoPrintTitle(dc, fig, layer);
    return EndPage(h) >= 0;
  };
  for (int i = 0; i < n && !failed; ++i) {
    CRoPrinterConfig guard(fig, view, dc, &settings, areas ? &areas[i] : nullptr);
    if (!(uDrawOption & kLayerPages)) {
      failed = !page(nullptr) || Cancelled(sync);
      continue;
    }
    CRoLayerCtrl* lc = fig->GetLayerCtrl();
    if (!lc) {
      failed = true;
      continue;
    }
    const std::vector<CRoLayer*> layers = LayerPages(fig);
    const int order = fig->GetFigInt()->GetDrawOrder();
    const int lock = lc->GetVisibleLockLayer();
    fig->GetFigInt()->SetDrawOrder(0);
    for (size_t k = 0; k < layers.size() && !failed; ++k) {
      CRoLayer* layer = layers[k];
      lc->SetVisibleLockLayer(layer->GetNo());
      if (Cancelled(sync)) {
        failed = true;
        break;
      }
      if (sync) {
        CString text;
        text.Format("%s - [%s]", static_cast<const char*>(docName), static_cast<const char*>(layer->GetName()));
        sync->ShowProgress(text, -1);
      }
      failed = !page(layer);
    }
    fig->GetFigInt()->SetDrawOrder(order);
    lc->SetVisibleLockLayer(lock);
    if (Cancelled(sync)) failed = true;
  }
  // The view may have gone with its window while the pages printed.
  if (host && HostView(fig, view) == host) host->OnEndPrinting(dc, &info);
  return failed ? 0 : 1;
}

CView* CRoPrinterInfo::HostView(CRoFig* fig, int viewNo) {
  CRoViewCtrl* vc = fig ? fig->GetViewCtrl() : nullptr;
  return vc ? CView::FromHandle(vc->GetWindow(viewNo)) : nullptr;
}

int CRoPrinterInfo::DrawPage(CDC* dc, CRoFig* fig, int viewNo, CPrintInfo* info) const {
  if (CView* host = HostView(fig, viewNo)) {
    host->OnPrint(dc, info);
    return 1;
  }
  CRoViewCtrl* vc = fig->GetViewCtrl();
  const unsigned flags = (uDrawOption & kColor) ? 0x6000000u : 0x2000000u;
  HDC h = dc->GetSafeHdc();
  if (!vc->DrawBegin(viewNo, h, flags)) return 0;
  vc->DrawGrid(0x10005, 0x10009);
  vc->DrawOrg(0x10008);
  vc->DrawFrame(0x10004);
  vc->DrawEnd();
  if (!vc->DrawBegin(viewNo, h, flags)) return 0;
  CRoCommandManager* cm = roGetCommandManager();
  if (cm) cm->OnBeginPrintingFigure(fig, dc);
  vc->Draw(-1, -1, -1);
  if (cm) cm->OnEndPrintingFigure(fig, dc);
  vc->DrawEnd();
  return 1;
}

CRoPrinterInfo::Bands CRoPrinterInfo::BandLayout(int w, int h) {
  Bands b;
  b.nx = (w + 2047) / 2048;
  b.ny = (h + 2047) / 2048;
  b.bw = int(double(w) / b.nx + 0.999);
  b.bh = int(double(h) / b.ny + 0.999);
  b.sx = w / b.nx;
  b.sy = h / b.ny;
  return b;
}

int CRoPrinterInfo::OnPrint(CDC* dc, CRoFig* fig, int viewNo, CPrintInfo* info) const {
  if (!dc || !fig || viewNo < 0 || !fig->GetViewCtrl() || !fig->GetViewCtrl()->GetView(viewNo)) return 0;
  const bool preview = dc->IsKindOf(RUNTIME_CLASS(CPreviewDC));
  CPrintInfo local;
  if (!info) {
    local.SetMinPage(1);
    local.SetMaxPage(1);
    local.m_bPreview = preview;
    info = &local;
  }
  if (!(uDrawOption & kBanding) || preview) return DrawPage(dc, fig, viewNo, info);
  RECT rc{};
  fig->GetViewCtrl()->GetView(viewNo)->GetArea(&rc, nullptr, nullptr, 0);
  const int w = rc.right - rc.left + 1, h = rc.bottom - rc.top + 1;
  if (w < 1 || h < 1) return DrawPage(dc, fig, viewNo, info);
  const Bands b = BandLayout(w, h);
  const int nx = b.nx, ny = b.ny, bw = b.bw, bh = b.bh, sx = b.sx, sy = b.sy;
  // The band is a colour bitmap in the drawing surface's own format: a DIB
  // section's bits are compared with its pixels around every drawing call,
  // milliseconds a call for a band of 2048 x 2048 pixels.
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, bw, bh);
  HDC mem = bmp ? CreateCompatibleDC(nullptr) : nullptr;
  if (!mem) {
    // Without band memory the page is drawn directly, never left blank.
    if (bmp) DeleteObject(bmp);
    return DrawPage(dc, fig, viewNo, info);
  }
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  // Whole factors: bands one step apart overlap by the pixel that a line on
  // their shared edge may round into, so no line is lost between two bands.
  const int fx = std::max(1, int(bm.bmWidth) / std::max(1, sx)), fy = std::max(1, int(bm.bmHeight) / std::max(1, sy));
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  CDC band(mem, TRUE);
  int result = 1;
  for (int row = 0; row < ny && result; ++row) {
    for (int col = 0; col < nx && result; ++col) {
      if (Cancelled(g_printSync)) {
        result = 0;
        break;
      }
      HGDIOBJ old = SelectObject(mem, bmp);
      const RECT all{0, 0, bm.bmWidth, bm.bmHeight};
      FillRect(mem, &all, white);
      const int X = (rc.left + col * sx) * fx, Y = (rc.top + row * sy) * fy;
      SetViewportOrgEx(mem, -X, -Y, nullptr);
      const int ok = DrawPage(&band, fig, viewNo, info);
      SetViewportOrgEx(mem, 0, 0, nullptr);
      if (!ok) {
        SelectObject(mem, old);
        result = 0;
        break;
      }
      BitBlt(dc->GetSafeHdc(), X, Y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
    }
  }
  GdiFlush();
  DeleteDC(mem);
  DeleteObject(white);
  DeleteObject(bmp);
  return result;
}

int CRoPrinterInfo::DoPrintTitle(CDC* dc, CRoFig* fig, CRoLayer* layer) const {
  if (!fig) return 0;
  if (!(uDrawOption & kTitle) || !dc) return 1;
  CString text = DocumentName(fig);
  if (layer) {
    CString more;
    more.Format("  [%s]", static_cast<const char*>(layer->GetName()));
    text += more;
  }
  HDC h = dc->GetSafeHdc();
  const int horz = GetDeviceCaps(h, HORZRES), vert = GetDeviceCaps(h, VERTRES), mm = GetDeviceCaps(h, HORZSIZE);
  if (mm <= 0) return 1;
  const int one = int(double(horz) / mm + 0.5), three = int(double(horz) * 3 / mm + 0.5);
  const int base = vert - one;
  // The system's message font, three millimetres high.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 1;
  LOGFONTA lf = metrics.lfMessageFont;
  lf.lfHeight = -three;
  lf.lfWidth = 0;
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return 1;
  HGDIOBJ oldFont = SelectObject(h, font);
  SetBkMode(h, TRANSPARENT);
  SetTextColor(h, 0);
  // A long name is wrapped over as many lines as it needs, ending at the base.
  RECT measure{0, base - three, horz, base};
  DrawTextA(h, text, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  const int height = measure.bottom - measure.top;
  RECT rc{0, base - height - 1, horz, base};
  const int saved = SaveDC(h);
  SelectClipRgn(h, nullptr);
  DrawTextA(h, text, -1, &rc, DT_WORDBREAK | DT_CENTER);
  RestoreDC(h, saved);
  SelectObject(h, oldFont);
  DeleteObject(font);
  return 1;
}

int CRoPrinterInfo::DoPreview(CDC* dc, CRoFig* fig, const DRect* area) const {
  return DoPreview(dc, fig, area, nullptr);
}

int CRoPrinterInfo::DoPreview(CDC* dc, CRoFig* fig, const DRect* area, CRoLayer* layer) const {
  if (!IsValid() || !fig || !dc || !fig->GetViewCtrl()) return 0;
  CRoPrinterInfo settings(*this);
  settings.uDrawOption &= ~uint32_t(kBanding);  // a preview never uses bands
  CRoLayerCtrl* lc = layer ? fig->GetLayerCtrl() : nullptr;
  {
    PrintView pv(fig, &settings);
    if (pv.view < 0) return 0;
    CRoPrinterConfig guard(fig, pv.view, dc, &settings, area);
    if (lc) {
      const int order = fig->GetFigInt()->GetDrawOrder();
      const int lock = lc->GetVisibleLockLayer();
      fig->GetFigInt()->SetDrawOrder(0);
      lc->SetVisibleLockLayer(layer->GetNo());
      settings.OnPrint(dc, fig, pv.view, nullptr);
      fig->GetFigInt()->SetDrawOrder(order);
      lc->SetVisibleLockLayer(lock);
    } else {
      settings.OnPrint(dc, fig, pv.view, nullptr);
    }
  }
  settings.DoPrintTitle(dc, fig, lc ? layer : nullptr);
  return 1;
}

std::vector<CRoLayer*> CRoPrinterInfo::LayerPages(CRoFig* fig) {
  std::vector<CRoLayer*> layers;
  CRoLayerCtrl* lc = fig ? fig->GetLayerCtrl() : nullptr;
  if (!lc) return layers;
  lc->Modify(-1);
  const int lock = lc->GetVisibleLockLayer();
  lc->SetVisibleLockLayer(-1);
  for (int k = 0; k < lc->GetFilteringCount(); ++k) {
    CRoLayer* layer = lc->GetFilteringLayer(k);
    if (layer && layer->IsUsed() && lc->IsVisible(layer->GetNo())) layers.push_back(layer);
  }
  lc->SetVisibleLockLayer(lock);
  return layers;
}
