#include "view/CadEditCopy.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/roCalBase.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "settings/RoUserProperty.h"
#include "ui/uiclipboard.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "view/CadWaitCursor.h"
#include "view/RoImageFile.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"
#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CCadEditCopy, CCadViewCommand)
IMPLEMENT_DYNCREATE(CCadEditCopyRender, CCadEditCopy)
IMPLEMENT_DYNCREATE(CCadEditCopyArea, CCadEditCopy)
IMPLEMENT_DYNCREATE(CCadCopyRenderToFile, CCadEditCopy)

namespace CadEditCopy_detail {

// The metafile is drawn at this many times the screen's resolution.
constexpr int kMetaScale = 6;
// How long the picked area flashes before it is copied, in milliseconds.
constexpr DWORD kFlashTime = 150;
// The attribute of a registration that runs on top of another command.
constexpr UINT kOnTop = 0x100;
// Colour of the flash: the system pen 1, filled in the same pen.
constexpr int kFlashPen = 0x30001;

DRect Normalized(const DRect& r) {
  return DRect{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
               std::max(r.minY, r.maxY)};
}

// What a rendering changes on the drawing and the views, given back on every path.
class RenderState {
 public:
  RenderState(CRoFig* pFig, CRoView* pSource, CRoView* pTarget, HWND hWnd)
      : m_pFig(pFig), m_pSource(pSource), m_pTarget(pTarget) {
    CRoFigInt* fi = pFig->GetFigInt();
    fi->GetColorInfo(&m_colours);
    m_dFactor = fi->GetDisplayFactor();
    m_nMarker = CRoViewCtrl::GetElementMarkerSize();
    m_clrPaper = CRoViewCtrl::GetPaperColor();
    m_nTextLimit = CRoView::GetTextDrawLimit();
    m_dwDrawFlags = fi->GetFigCtrlBlock()->drawInfo.flags;
    if (m_pSource != nullptr) {
      m_hSourceWnd = m_pSource->GetWindow();
      m_pSource->SetWindow(nullptr);
    }
    m_hTargetWnd = m_pTarget->GetWindow();
    m_pTarget->SetWindow(hWnd);
    // A grid on the screen is not part of a copy, and small texts are drawn.
    fi->GetFigCtrlBlock()->drawInfo.flags &= ~DRAWINFO_GRID;
    CRoView::SetTextDrawLimit(0);
  }
  ~RenderState() {
    CRoFigInt* fi = m_pFig->GetFigInt();
    CRoViewCtrl::SetPaperColor(m_clrPaper);
    fi->SetColorInfo(&m_colours);
    CRoView::SetTextDrawLimit(m_nTextLimit);
    fi->GetFigCtrlBlock()->drawInfo.flags = m_dwDrawFlags;
    fi->SetDisplayFactor(m_dFactor);
    CRoViewCtrl::SetElementMarkerSize(m_nMarker);
    m_pTarget->SetWindow(m_hTargetWnd);
    if (m_pSource != nullptr) m_pSource->SetWindow(m_hSourceWnd);
  }
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;

  const ColorInfo& Colours() const { return m_colours; }
  double Factor() const { return m_dFactor; }
  int Marker() const { return m_nMarker; }

 private:
  CRoFig* m_pFig;
  CRoView* m_pSource;
  CRoView* m_pTarget;
  HWND m_hSourceWnd = nullptr;
  HWND m_hTargetWnd = nullptr;
  ColorInfo m_colours{};
  double m_dFactor = 1.0;
  int m_nMarker = 0;
  COLORREF m_clrPaper = 0;
  int m_nTextLimit = 0;
  uint32_t m_dwDrawFlags = 0;
};

// The drawing's colours for a copy: black and white makes every palette entry
// black but the background's; the metafile turns the background's entry white.
ColorInfo CopyColours(const ColorInfo& colours, int nPalette, bool bMetafile) {
  ColorInfo out = colours;
  const int back = colours.systemPen[0].color;
  if (nPalette == CCadEditCopy::paletteMono)
    for (COLORREF& c : out.palette) c = RGB(0, 0, 0);
  if ((nPalette == CCadEditCopy::paletteMono || bMetafile) && back >= 0 && back < 256)
    out.palette[back] = RGB(255, 255, 255);
  return out;
}

// The screen's drawing phases on a device context: for a bitmap the
// background; the origin mark and the frame; the running commands' overlays
// of order 0; the records; the overlays of order 1.
void DrawPhases(CRoViewCtrl* vc, int nView, HDC hDC, CWnd* pWnd, bool bBackground) {
  CRoCommandManager* manager = roGetCommandManager();
  CDC dc(hDC);
  if (vc->DrawBegin(nView, hDC, 0)) {
    if (bBackground) vc->DrawBack(0x10000);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->DrawEnd();
    manager->OnDraw(pWnd, &dc, 0);
    if (vc->DrawBegin(nView, hDC, 0x8000000)) {
      vc->Draw(-1, -1, -1);
      vc->DrawEnd();
    }
    manager->OnDraw(pWnd, &dc, 1);
  }
}

// A bitmap of the screen's depth and the same pixels.
HBITMAP CopyBitmap(HBITMAP hSource, int width, int height) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  if (copy != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, hSource), oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  DeleteDC(from);
  DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  return copy;
}

// A file name in the target's folder that ends like the target, so that the
// image writer picks the same format; empty when none can be made (OS names).
std::string ImageTempPath(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const size_t dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string tmpl = folder + "/." + name + ".XXXXXX" + ext;
  const int fd = ::mkstemps(tmpl.data(), int(ext.size()));
  if (fd < 0) return {};
  ::close(fd);
  return tmpl;
}

// The permissions of the file an image replaces, or those a new file gets.
mode_t ImageFileMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The process's file mask, read without changing it.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0) mask = mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0666 & ~mask;
}

}  // namespace CadEditCopy_detail

using namespace CadEditCopy_detail;

// ---- Start

CView* CCadEditCopy::ActiveDrawingView() const {
  CRoFig* fig = GetCadFig();
  CView* view = roGetCommandManager()->GetActiveView();
  if (fig == nullptr || view == nullptr || !view->IsKindOf(RUNTIME_CLASS(CView))) return nullptr;
  return fig->GetViewCtrl()->GetNo(view) >= 0 ? view : nullptr;
}

int CCadEditCopy::OnRun() {
  CView* view = ActiveDrawingView();
  if (view == nullptr) return 0;
  CRoViewCtrl* vc = GetCadFig()->GetViewCtrl();
  DRect range{};
  vc->GetArea(vc->GetNo(view), nullptr, &range, nullptr, 0);
  if (m_nAreaMode) {
    CStringList entries;
    entries.AddTail("カラー");
    entries.AddTail("白黒");
    CRoProperties* props = GetProperties();
    m_nPaletteRow = props->Add(new CRoPropertyItem(PCT_LIST, 0, "パレット", "", 0, &entries));
    props->Load(1, nullptr);
    props->Modify();
    props->GetValue(m_nPaletteRow, &m_nPalette);
    InitOperation(0);
    return 1;
  }
  if (IsKindOf(RUNTIME_CLASS(CCadCopyRenderToFile))) {
    CString path;
    if (ChooseImageFile(&path) && !WriteImageFile(view, range, path))
      ::MessageBoxA(view->GetSafeHwnd(), "画像の書き出しに失敗しました", nullptr,
                    MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return 0;
  }
  CopyViewToClipboard(view, range);
  return 0;
}

bool CCadEditCopy::ChooseImageFile(CString* pPath) {
  CString name;
  if (CRoFig* fig = GetCadFig(); fig != nullptr && !fig->GetPathName().IsEmpty()) {
    std::string base = static_cast<const char*>(fig->GetPathName());
    const size_t slash = base.rfind('/'), dot = base.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    name = (base + ".png").c_str();
  }
  CRoCommonFileDialog dlg(FALSE, "png", name, OFN_OVERWRITEPROMPT,
                          "PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg|BMP (*.bmp)|*.bmp|TIFF (*.tif)|*.tif||");
  if (dlg.DoModal() != 1) return false;
  *pPath = dlg.GetPathName();
  return !pPath->IsEmpty();
}

bool CCadEditCopy::WriteImageFile(CView* pView, const DRect& range, const CString& path) {
  auto* bitmap = static_cast<HBITMAP>(RenderView(pView, renderBitmap, range));
  if (bitmap == nullptr) return false;
  // The image is written beside the target and takes its place only when whole.
  bool written = false;
  const std::string target = brask::OsPath(path.GetString());
  const std::string temp = ImageTempPath(target);
  if (!temp.empty()) {
    written = roImageSave(brask::ApiPath(temp).c_str(), bitmap, nullptr) == 0 &&
              ::chmod(temp.c_str(), ImageFileMode(target)) == 0 &&
              ::rename(temp.c_str(), target.c_str()) == 0;
    if (!written) ::unlink(temp.c_str());
  }
  DeleteObject(bitmap);
  return written;
}

// ---- Rendering

int CCadEditCopy::CopyViewToClipboard(CWnd* pView, const DRect& range) {
  CRoFig* fig = GetCadFig();
  auto* view = dynamic_cast<CView*>(pView);
  if (fig == nullptr || view == nullptr || fig->GetViewCtrl()->GetNo(pView) < 0 || view->GetDocument() == nullptr)
    return 0;
  return RenderView(pView, renderBitmap | renderEnhMetaFile | renderToClipboard, range) != nullptr ? 1 : 0;
}

HANDLE CCadEditCopy::RenderView(CWnd* pView, int nFlags, const DRect& range) {
  CRoFig* fig = GetCadFig();
  auto* view = dynamic_cast<CView*>(pView);
  if (fig == nullptr || view == nullptr || view->GetDocument() == nullptr ||
      (nFlags & (renderBitmap | renderEnhMetaFile)) == 0)
    return nullptr;
  CRoViewCtrl* vc = fig->GetViewCtrl();
  CRoView* source = vc->GetView(pView);
  const int active = vc->GetActive();
  CRoView* temp = vc->GetAt(vc->Add(nullptr, -1));
  if (temp != nullptr) {
    const DRect want = Normalized(m_nAreaMode ? m_area : range);
    CRoView* measure = source;
    if (measure == nullptr) {
      temp->SetArea(nullptr, &want, nullptr, 0);
      measure = temp;
    }
    int ax = 0, ay = 0, bx = 0, by = 0;
    measure->Translate(want.minX, want.maxY, &ax, &ay);
    measure->Translate(want.maxX, want.minY, &bx, &by);
    const RECT pixels{0, 0, std::abs(bx - ax), std::abs(by - ay)};
    if (pixels.right < 1 || pixels.bottom < 1 || !temp->SetArea(&pixels, &want, nullptr, 0)) {
      vc->Remove(temp);
      return nullptr;
    }
    vc->SetActive(temp);
  }
  CRoView* render = temp != nullptr ? temp : vc->GetView(active);
  if (render == nullptr) return nullptr;
  const int renderNo = render->GetNo();
  RECT rc{};
  DRect renderArea{};
  render->GetArea(&rc, &renderArea, nullptr, 0);
  // A view's pixel rectangle includes its right and bottom edges.
  const int width = rc.right - rc.left + 1, height = rc.bottom - rc.top + 1;

  HANDLE last = nullptr;
  bool opened = false;
  {
    RenderState state(fig, source != render ? source : nullptr, render, pView->GetSafeHwnd());
    CRoFigInt* fi = fig->GetFigInt();
    HDC screen = ::GetDC(nullptr);
    const double hmmX = GetDeviceCaps(screen, HORZSIZE) * 100.0 / std::max(1, GetDeviceCaps(screen, HORZRES));
    const double hmmY = GetDeviceCaps(screen, VERTSIZE) * 100.0 / std::max(1, GetDeviceCaps(screen, VERTRES));
    auto place = [&](UINT format, HANDLE h) {
      if (!opened) {
        if (!OpenClipboard(nullptr)) return false;
        opened = true;
        EmptyClipboard();
      }
      return SetClipboardData(format, h) != nullptr;
    };
    // The applications' own data of the document goes first.
    for (CRoApp* app : (nFlags & renderToClipboard) ? roGetCommandManager()->GetApps() : std::vector<CRoApp*>{}) {
      UINT format = 0;
      HANDLE data = nullptr;
      if (app != nullptr && app->GetClipData(view->GetDocument(), nullptr, nullptr, &format, &data) && data != nullptr)
        place(format, data);
    }
    for (int format : {renderBitmap, renderEnhMetaFile}) {
      if ((nFlags & format) == 0) continue;
      HANDLE made = nullptr;
      UINT clip = CF_BITMAP;
      if (format == renderBitmap) {
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        if (mem != nullptr && bitmap != nullptr) {
          HGDIOBJ old = SelectObject(mem, bitmap);
          PatBlt(mem, 0, 0, width, height, WHITENESS);
          const ColorInfo colours = CopyColours(state.Colours(), m_nPalette, false);
          fi->SetColorInfo(&colours);
          DrawPhases(vc, renderNo, mem, pView, true);
          SelectObject(mem, old);
          made = bitmap;
          if (nFlags & renderToClipboard) {
            made = CopyBitmap(bitmap, width, height);
            DeleteObject(bitmap);
          }
        } else if (bitmap != nullptr) {
          DeleteObject(bitmap);
        }
        if (mem != nullptr) DeleteDC(mem);
      } else {
        clip = CF_ENHMETAFILE;
        const RECT frame{0, 0, int(width * hmmX), int(height * hmmY)};
        static const char kDescription[] = "Dravelin\0\0";
        HDC emf = CreateEnhMetaFileA(screen, nullptr, &frame, kDescription);
        if (emf != nullptr) {
          const int w6 = width * kMetaScale, h6 = height * kMetaScale;
          SetMapMode(emf, MM_TEXT);
          SetGraphicsMode(emf, GM_ADVANCED);
          const XFORM back{1.0f / kMetaScale, 0, 0, 1.0f / kMetaScale, 0, 0};
          SetWorldTransform(emf, &back);
          fi->SetDisplayFactor(state.Factor() * kMetaScale);
          const RECT big{0, 0, w6, h6};
          render->SetArea(&big, &renderArea, nullptr, 0);
          CRoViewCtrl::SetElementMarkerSize(state.Marker() * kMetaScale);
          SetWindowExtEx(emf, w6, h6, nullptr);
          IntersectClipRect(emf, 0, 0, w6 + 1, h6 + 1);
          HGDIOBJ oldPen = SelectObject(emf, GetStockObject(NULL_PEN));
          HGDIOBJ oldBrush = SelectObject(emf, GetStockObject(NULL_BRUSH));
          Rectangle(emf, 0, 0, w6 + 1, h6 + 1);
          SelectObject(emf, oldBrush);
          SelectObject(emf, oldPen);
          DspPenWidth widths[16];
          const bool scaleWidths = CRoViewCtrl::IsDisplayPenWidth() && !CRoViewCtrl::IsDetailPenWidth() &&
                                   CRoViewCtrl::IsPenWidthInDots();
          std::memcpy(widths, CRoViewCtrl::GetDspPenWidthTbl(), sizeof widths);
          if (scaleWidths)
            for (DspPenWidth& e : CRoViewCtrl::m_DspPenWidthTbl) e.dot = uint8_t(std::min(255, e.dot * kMetaScale));
          const ColorInfo colours = CopyColours(state.Colours(), m_nPalette, true);
          fi->SetColorInfo(&colours);
          DrawPhases(vc, renderNo, emf, pView, false);
          const XFORM identity{1, 0, 0, 1, 0, 0};
          SetWorldTransform(emf, &identity);
          SetGraphicsMode(emf, GM_COMPATIBLE);
          CRoViewCtrl::SetElementMarkerSize(state.Marker());
          fi->SetDisplayFactor(state.Factor());
          std::memcpy(CRoViewCtrl::m_DspPenWidthTbl, widths, sizeof widths);
          render->SetArea(&rc, &renderArea, nullptr, 0);
          made = CloseEnhMetaFile(emf);
        }
      }
      if (made == nullptr) continue;
      if ((nFlags & renderToClipboard) == 0) {
        last = made;
        break;
      }
      if (place(clip, made)) {
        last = made;
        continue;
      }
      // A handle the clipboard does not take is deleted, and not answered as made.
      if (clip == CF_BITMAP)
        DeleteObject(static_cast<HGDIOBJ>(made));
      else
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(made));
    }
    ::ReleaseDC(nullptr, screen);
  }
  if (opened) CloseClipboard();
  if (temp != nullptr) vc->Remove(temp);
  if (active >= 0) vc->SetActive(active);
  return last;
}

// ---- Area mode

int CCadEditCopy::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0)
    FirstCorner();
  else if (index == 1)
    SecondCorner();
  return index;
}

void CCadEditCopy::FirstCorner() { AskFirstCorner("対角点１を指定して下さい。"); }

void CCadEditCopy::SecondCorner() { AskSecondCorner(DPoint{m_area.minX, m_area.minY}, "対角点２を指定して下さい。"); }

void CCadEditCopy::TermOperation() {
  if (GetOpIndex() == 0) GetRubber()->Reset(1);
  CCadCommand::TermOperation();
}

void CCadEditCopy::FlashArea(int nView, const DRect& r, bool* pDrawn) {
  CRoViewCtrl* vc = GetCadFig()->GetViewCtrl();
  if (!vc->DrawBegin(nView, nullptr, 0)) return;
  vc->BeginPath(1);
  vc->DrawRect(r.minX, r.minY, r.maxX, r.maxY, -1, -1, 1);
  vc->EndPath(1);
  vc->StrokeAndFillPath(kFlashPen, 2, kFlashPen, 5);
  vc->AbortPath(1);
  vc->DrawEnd();
  *pDrawn = true;
}

int CCadEditCopy::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord: {
      const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1);
      if (GetOpIndex() == 0) {
        m_area.minX = p.x;
        m_area.minY = p.y;
        InitOperation(1);
      } else if (GetOpIndex() == 1) {
        m_area.maxX = p.x;
        m_area.maxY = p.y;
        CView* view = ActiveDrawingView();
        if (view == nullptr) break;
        if (ZERO(m_area.maxX - m_area.minX) || ZERO(m_area.maxY - m_area.minY)) {
          InitOperation(1);
          break;
        }
        CadWaitCursor wait;
        const DRect r = Normalized(m_area);
        const int nView = GetCadFig()->GetViewCtrl()->GetNo(view);
        bool drawn = false;
        FlashArea(nView, r, &drawn);
        ::Sleep(kFlashTime);
        CopyViewToClipboard(view, m_area);
        if (drawn) FlashArea(nView, r, &drawn);
        DoExit();
      }
      break;
    }
    default: StepCadEvent(event, lValue); break;
  }
  return 1;
}

int CCadEditCopy::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  if (event != PE_UPDATEVALUE) {
    CommonPropertyEvent(event, pEvent);
    return 1;
  }
  CRoProperties* props = GetProperties();
  props->OnPropertyEventUpdateValue(pEvent);
  if (pEvent != nullptr && m_nPaletteRow >= 0 && pEvent->index == m_nPaletteRow) {
    CRoPropertyItem* row = pEvent->item != nullptr ? pEvent->item : props->GetData(m_nPaletteRow);
    if (row != nullptr) row->GetValue(&m_nPalette);
  } else {
    props->OnPropertyEventUpdateInitOperation(pEvent);
  }
  return 1;
}

int CCadEditCopy::Terminate() {
  if (m_nPaletteRow >= 0) GetProperties()->Save(nullptr);
  return CCadViewCommand::Terminate();
}

// ---- The area copy

int CCadEditCopyArea::OnRun() {
  const int result = CCadEditCopy::OnRun();
  if (result != 0) GetProperties()->Modify();
  return result;
}

int CCadEditCopyArea::Terminate() {
  CCadCommand* parent = nullptr;
  CRoCommandRuntime* runtime = GetCommandRuntime();
  if (runtime != nullptr && (runtime->GetAttrib() & kOnTop) != 0 && CCadCommand::IsCadCommand(GetParent()))
    parent = static_cast<CCadCommand*>(GetParent());
  const int result = CCadEditCopy::Terminate();
  if (parent != nullptr) {
    roGetCommandManager()->OnNotifyUIControl(4, 0, long(parent->GetAttrStyle()));
    if (parent->GetProperties() != nullptr) parent->GetProperties()->Resume();
  }
  return result;
}
