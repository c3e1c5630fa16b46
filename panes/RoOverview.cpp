#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// Platform and kernel headers after Qt's.
#include "PaneTexts.h"
#include "PellisRes.h"
#include "RoOverview.h"
#include "RoPellis.h"
#include "afx/afxcoll.h"
#include "command/RoCommandManager.h"
#include "command/RoOffThread.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "ui/uiframe.h"
#include "ui/uiqt.h"
#include "settings/RoUserProperty.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace {

constexpr int kCornerPixels = 8;
constexpr int kToolbarHeight = 24;

bool SameArea(const DRect& a, const DRect& b) {
  const double tol = 1e-6 * std::max({1.0, std::fabs(a.maxX - a.minX), std::fabs(a.maxY - a.minY)});
  return std::fabs(a.minX - b.minX) <= tol && std::fabs(a.minY - b.minY) <= tol && std::fabs(a.maxX - b.maxX) <= tol &&
         std::fabs(a.maxY - b.maxY) <= tol;
}

// Whether one of the drawing's views shows in the window.
bool ShowsIn(CRoFig* fig, HWND window) {
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  return views != nullptr && window != nullptr && views->GetView(window) != nullptr;
}

int ActiveStore(CRoFig* fig) {
  return fig != nullptr && fig->GetDtbCtrl() != nullptr ? fig->GetDtbCtrl()->GetActiveDtbNo() : -1;
}

DRect FigArea(CRoFig* fig) {
  DRect area{0, 0, 1, 1};
  if (fig != nullptr && fig->GetFigInt() != nullptr) fig->GetFigInt()->GetArea(&area);
  return area;
}

// Draws an area of the drawing through one of its views into an image of
// w x h pixels: background, grid, origin, frame and all layers. With `cache`
// the view keeps the picture as its image until its images are discarded.
// A small overview draws smaller markers and thin pens: the settings while
// it draws, and those before.
struct SmallPictureSettings {
  int marker = CRoViewCtrl::GetElementMarkerSize();
  int penWidths = CRoViewCtrl::IsDisplayPenWidth(), detail = CRoViewCtrl::IsDetailPenWidth();
  void Apply() const {
    if (marker > 1) CRoViewCtrl::SetElementMarkerSize(marker / 2);
    if (penWidths && !detail) CRoViewCtrl::SetDisplayPenWidth(0);
  }
  void Restore() const {
    CRoViewCtrl::SetElementMarkerSize(marker);
    CRoViewCtrl::SetDisplayPenWidth(penWidths);
    CRoViewCtrl::SetDetailPenWidth(detail);
  }
};

bool IsSmallPicture(int w, int h) { return w < 300 && h < 300; }

QImage ImageOfDC(HDC dc, int w, int h) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  image.fill(Qt::white);
  int pw = 0, ph = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &pw, &ph);
  if (px != nullptr)
    for (int y = 0; y < std::min(h, ph); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < std::min(w, pw); ++x) {
        const COLORREF c = px[y * pw + x];
        line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
  return image;
}

// The overview's pass: background, grid, origin, frame and all layers.
void DrawPicture(CRoViewCtrl* views, int viewNo, HDC dc, bool cache) {
  if (views->DrawBegin(viewNo, dc, cache ? 0x8000000 | CRoView::kDrawOffScreen : 0x8000000) == 1) {
    views->DrawBack(0x10000);
    if (!views->IsDrawAbort()) views->DrawGrid(0x10005, 0x10009);
    if (!views->IsDrawAbort()) views->DrawOrg(0x10008);
    if (!views->IsDrawAbort()) views->DrawFrame(0x10004);
    if (!views->IsDrawAbort()) views->Draw(-1, -1, -1);
    views->DrawEnd();
  }
}

QImage RenderArea(CRoViewCtrl* views, CRoView* view, const DRect& area, const DRect& full, int w, int h,
                  int* renders = nullptr, bool cache = false) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (views == nullptr || view == nullptr || w <= 1 || h <= 1) return image;
  HDC dc = brask::CreateMemoryDC(w, h);
  if (dc == nullptr) return image;
  const RECT rc{0, 0, w, h};
  view->SetArea(&rc, &area, &full, 0);
  if (renders != nullptr) ++*renders;
  const SmallPictureSettings settings;
  if (IsSmallPicture(w, h)) settings.Apply();
  if (cache) view->ResetImage();
  DrawPicture(views, view->GetNo(), dc, cache);
  settings.Restore();
  image = ImageOfDC(dc, w, h);
  DeleteDC(dc);
  return image;
}

int AbortPicture(CRoViewCtrl*, long lParam) {
  return (*reinterpret_cast<const std::function<bool()>*>(lParam))() ? 1 : 0;
}

// The frame's colour code 0x10001: system pen 1's palette colour.
QColor FrameColour(CRoFig* fig) {
  COLORREF c = 0xFF;
  if (fig != nullptr && fig->GetFigInt() != nullptr) {
    const int index = fig->GetFigInt()->GetSystemColor(0x10001);
    if (index >= 0) c = fig->GetFigInt()->GetColorPalette(index);
  }
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

DRect Union(const DRect& a, const DRect& b) {
  return DRect{std::min({a.minX, a.maxX, b.minX, b.maxX}), std::min({a.minY, a.maxY, b.minY, b.maxY}),
               std::max({a.minX, a.maxX, b.minX, b.maxX}), std::max({a.minY, a.maxY, b.minY, b.maxY})};
}

}  // namespace

// ---- COverviewView

COverviewView::COverviewView(QWidget* parent) : QWidget(parent) {
  setObjectName("OverView");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

COverviewView::~COverviewView() { SetFig(nullptr); }

CRoView* COverviewView::ActiveView() const {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  if (views == nullptr) return nullptr;
  CRoView* view = views->GetView(views->GetActive());
  if (view == nullptr || view->GetNo() == m_nViewNo) {
    for (int i = 0; i < views->GetCount(); ++i)
      if (CRoView* v = views->GetAt(i); v != nullptr && v->GetNo() != m_nViewNo) return v;
    return nullptr;
  }
  return view;
}

int COverviewView::GetMainArea(DRect* area) const {
  CRoView* view = ActiveView();
  if (view == nullptr) return 0;
  view->GetArea(nullptr, area, nullptr, 0);
  return 1;
}

void COverviewView::SetFig(CRoFig* fig) {
  StopRendering();
  CRoViewCtrl* oldViews = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  if (oldViews != nullptr && m_nViewNo >= 0) {
    const int entry = m_presets.FindEntry(m_pFig->GetNo(), m_nStore);
    if (OvPresetInfo* e = m_presets.GetEntry(entry)) {
      e->area = m_area;
      e->nSequence = m_presets.GetCurrent();
    }
    if (CRoView* own = oldViews->GetView(m_nViewNo)) oldViews->Remove(own);
  }
  m_nViewNo = -1;
  m_pFig = fig;
  m_nStore = ActiveStore(fig);
  m_bImageValid = false;
  ++m_nGeneration;
  m_image = QImage();
  m_pImageView.reset();
  if (fig == nullptr || fig->GetViewCtrl() == nullptr) {
    update();
    if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(-1);
    return;
  }
  CRoViewCtrl* views = fig->GetViewCtrl();
  CRoView* main = ActiveView();
  auto* own = new CRoView;
  if (views->Add(own, -1) < 0) {
    delete own;
  } else {
    m_nViewNo = own->GetNo();
  }
  const int entry =
      m_presets.EnsureFor(fig->GetNo(), m_nStore, FigArea(fig), main != nullptr ? main->GetWindow() : nullptr);
  if (const OvPresetInfo* e = m_presets.GetEntry(entry)) {
    FitArea(e->area);
    if (e->nSequence >= 0) m_presets.SetCurrent(e->nSequence);
  }
  if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(m_presets.GetCurrent());
  update();
}

void COverviewView::RemoveFig(CRoFig* fig) {
  if (fig == nullptr) return;
  if (fig == m_pFig) SetFig(nullptr);
  m_presets.RemoveFig(fig->GetNo());
  if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(m_presets.GetCurrent());
}

void COverviewView::RemoveFigStore(CRoFig* fig, int store) {
  if (fig == nullptr) return;
  m_presets.RemoveFig(fig->GetNo(), store);
  if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(m_presets.GetCurrent());
}

void COverviewView::FitArea(const DRect& area) {
  m_asked = area;
  m_area = area;
  m_bImageValid = false;
  ++m_nGeneration;
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  if (own == nullptr || width() <= 1 || height() <= 1) return;
  const RECT rc{0, 0, width(), height()};
  DRect full = FigArea(m_pFig);
  own->SetArea(&rc, &area, &full, 0);
  own->GetArea(nullptr, &m_area, nullptr, 0);
  m_perPixel = UnitsPerPixel();
}

double COverviewView::UnitsPerPixel() const {
  const double w = std::max(1, width());
  const double h = std::max(1, height());
  return std::max((m_area.maxX - m_area.minX) / w, (m_area.maxY - m_area.minY) / h);
}

DPoint COverviewView::ToDrawing(const QPointF& p) const {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  DPoint out{0, 0};
  if (own != nullptr) {
    const POINT px{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    own->Translate(&px, &out);
  }
  return out;
}

QPointF COverviewView::ToPixels(const DPoint& p) const {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  POINT out{0, 0};
  if (own != nullptr) own->Translate(&p, &out);
  return QPointF(out.x, out.y);
}

void COverviewView::Render() {
  if (RenderOffThread()) return;
  StopRendering();
  RenderNow();
}

void COverviewView::StopRendering() {
  if (m_nWork == 0) return;
  RoOffThread::Stop(m_nWork);
  m_nWork = 0;
}

bool COverviewView::RenderOffThread() {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  // The first picture, and one without a drawing, are drawn at once.
  if (!RoOffThread::IsAvailable() || own == nullptr || width() <= 1 || height() <= 1 || m_image.isNull() ||
      !m_pImageView)
    return false;
  if (m_nWork != 0 && m_nWorkGeneration == m_nGeneration) return true;  // under way
  StopRendering();
  const int w = width(), h = height();
  const RECT rc{0, 0, w, h};
  const DRect full = FigArea(m_pFig);
  own->SetArea(&rc, &m_area, &full, 0);
  ++m_nRenders;
  // The view keeps an image of its own from now: discarded while the picture
  // is drawn, the picture is drawn again.
  own->ResetImage();
  if (HDC mark = brask::CreateMemoryDC(w, h)) {
    if (own->DrawBegin(mark, CRoView::kDrawOffScreen)) own->DrawEnd();
    DeleteDC(mark);
  }
  // The views as they are now, drawn on the job's own image.
  struct Job {
    std::unique_ptr<CRoViewCtrl> views;
    int viewNo = -1, w = 0, h = 0;
    QImage image;
    SmallPictureSettings ui;
  };
  auto job = std::make_shared<Job>();
  job->views = std::make_unique<CRoViewCtrl>(m_pFig);
  *job->views = *views;
  int colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = views->GetTypeDrawColor(i);
  job->views->TypeDrawBegin(views->GetTypeDrawMode(), colours);
  for (int i = 0; i < job->views->GetCount(); ++i) job->views->GetAt(i)->SetWindow(nullptr);
  job->viewNo = own->GetNo();
  job->w = w;
  job->h = h;
  const uint64_t generation = m_nGeneration;
  const bool small = IsSmallPicture(w, h);
  RoOffThreadWork work;
  work.onTurn = [job, small](bool held) {
    if (!small) return;
    if (held) {
      job->ui = SmallPictureSettings();
      job->ui.Apply();
    } else {
      job->ui.Restore();
    }
  };
  work.run = [job](const std::function<bool()>& pass) {
    HDC dc = brask::CreateMemoryDC(job->w, job->h);
    if (dc == nullptr) return false;
    job->views->SetDrawAbortFunc(&AbortPicture, reinterpret_cast<long>(&pass));
    DrawPicture(job->views.get(), job->viewNo, dc, true);
    const bool drawn = job->views->IsDrawAbort() == 0;
    job->views->SetDrawAbortFunc(nullptr, 0);
    if (drawn) job->image = ImageOfDC(dc, job->w, job->h);
    DeleteDC(dc);
    return drawn;
  };
  work.finished = [this, job, generation](bool drawn) {
    m_nWork = 0;
    CRoViewCtrl* vs = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
    CRoView* view = vs != nullptr ? vs->GetView(m_nViewNo) : nullptr;
    // Taken only while it is the picture of the overview as it is.
    if (drawn && view != nullptr && generation == m_nGeneration && width() == job->w && height() == job->h &&
        view->GetImage() != nullptr) {
      m_image = job->image;
      m_pImageView = std::make_unique<CRoView>(*view);
      m_bImageValid = true;
      m_bImageKept = true;
    }
    update();
  };
  m_nWorkGeneration = generation;
  m_nWork = RoOffThread::Start(std::move(work));
  return m_nWork != 0;
}

void COverviewView::PaintLastPicture(QPainter& p) {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  p.fillRect(rect(), QColor(m_image.pixel(0, 0)));
  if (own == nullptr || !m_pImageView) return;
  // Where the last picture's corners lie in the overview now.
  const POINT c0{0, 0}, c1{m_image.width(), m_image.height()};
  DPoint w0{}, w1{};
  m_pImageView->Translate(&c0, &w0);
  m_pImageView->Translate(&c1, &w1);
  POINT d0{}, d1{};
  own->Translate(&w0, &d0);
  own->Translate(&w1, &d1);
  p.drawImage(QRectF(QPointF(d0.x, d0.y), QPointF(d1.x, d1.y)), m_image, QRectF(m_image.rect()));
}

void COverviewView::RenderNow() {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  m_bImageValid = true;
  m_bImageKept = false;
  if (own == nullptr || width() <= 1 || height() <= 1) {
    m_image = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Base));
    return;
  }
  m_image = RenderArea(views, own, m_area, FigArea(m_pFig), width(), height(), &m_nRenders, true);
  m_bImageKept = own->GetImage() != nullptr;
  m_pImageView = std::make_unique<CRoView>(*own);
}

void COverviewView::MakeThumbnails(int cx, int cy) {
  FreeThumbnails();
  m_thumbs.assign(static_cast<size_t>(m_presets.GetCount()), QImage());
  CRoFigManager* manager = roPeekFigManager();
  for (int e = 0; e < m_presets.GetEntryCount(); ++e) {
    const OvPresetInfo entry = *m_presets.GetEntry(e);
    auto same = [&entry](const OvPresetInfo& p) { return p.nFig == entry.nFig && p.nStore == entry.nStore; };
    DRect area = entry.shown;
    for (const OvPresetInfo& p : m_presets.Presets())
      if (same(p)) area = Union(area, p.area);
    area = COverviewPresets::Widen(area, 0.05);
    m_thumbAreas.push_back(area);
    CRoFig* fig = manager != nullptr ? manager->GetFig(entry.nFig) : nullptr;
    CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    CRoDtbCtrl* stores = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (views == nullptr || stores == nullptr || stores->GetPtr(entry.nStore) == nullptr) continue;
    const int active = stores->GetActiveDtbNo();
    if (active != entry.nStore) stores->SetActiveDtbNo(entry.nStore);
    const int pos = views->Add(nullptr, -1);
    CRoView* view = views->GetAt(pos);
    if (view != nullptr) {
      const QImage picture = RenderArea(views, view, area, FigArea(fig), cx, cy);
      // Each preset of the drawing and store: the picture with the preset's frame.
      for (int i = 0; i < m_presets.GetCount(); ++i) {
        const OvPresetInfo* preset = m_presets.GetPreset(i);
        if (!same(*preset)) continue;
        QImage thumb = picture;
        POINT a{0, 0}, b{0, 0};
        const DPoint lo{preset->area.minX, preset->area.minY}, hi{preset->area.maxX, preset->area.maxY};
        view->Translate(&lo, &a);
        view->Translate(&hi, &b);
        QPainter p(&thumb);
        p.setPen(QPen(FrameColour(fig), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
        p.end();
        m_thumbs[static_cast<size_t>(i)] = thumb;
      }
      views->Remove(view);
    }
    if (active != entry.nStore) stores->SetActiveDtbNo(active);
  }
}

void COverviewView::FreeThumbnails() {
  m_thumbs.clear();
  m_thumbAreas.clear();
}

QImage COverviewView::Thumbnail(int preset) const {
  return preset >= 0 && preset < static_cast<int>(m_thumbs.size()) ? m_thumbs[static_cast<size_t>(preset)] : QImage();
}

int COverviewView::UpdateAtPreset() {
  m_bAtPreset = 0;
  const OvPresetInfo* preset = m_presets.GetPreset(m_presets.GetCurrent());
  CRoView* main = ActiveView();
  if (preset == nullptr || main == nullptr || m_pFig == nullptr || preset->nFig != m_pFig->GetNo()) return 0;
  if (preset->hWnd == nullptr) m_presets.GetPreset(m_presets.GetCurrent())->hWnd = main->GetWindow();
  DRect area{};
  main->GetArea(nullptr, &area, nullptr, 0);
  if (!m_bDragging && SameArea(area, preset->shown)) m_bAtPreset = 1;
  return m_bAtPreset;
}

void COverviewView::Paint(QPainter& p) {
  if (m_pFig == nullptr || m_nViewNo < 0) {
    p.fillRect(rect(), palette().color(QPalette::Base));
    return;
  }
  UpdateAtPreset();
  if (width() <= 1 || height() <= 1) return;
  // The drawing's views had their images discarded (colours or display settings changed): drawn anew.
  if (!m_bImageValid || m_image.size() != size() || ImageDiscarded()) {
    m_bImageValid = false;
    Render();
  }
  if (m_bImageValid)
    p.drawImage(0, 0, m_image);
  else
    PaintLastPicture(p);
  DRect frame{};
  if (m_bDragging)
    frame = m_dragFrame;
  else if (!GetMainArea(&frame))
    return;
  const QPointF a = ToPixels(DPoint{frame.minX, frame.minY});
  const QPointF b = ToPixels(DPoint{frame.maxX, frame.maxY});
  int penWidth = 1;
  if (m_pFig->GetFigInt() != nullptr) {
    ColorInfo colours{};
    m_pFig->GetFigInt()->GetColorInfo(&colours);
    penWidth = std::max(1, static_cast<int>(colours.systemPen[4].width));
  }
  QPen pen(FrameColour(m_pFig));
  pen.setWidth(penWidth);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(a, b).normalized());
}

void COverviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p);
}

QImage COverviewView::Grab() {
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  QPainter p(&image);
  Paint(p);
  return image;
}

void COverviewView::resizeEvent(QResizeEvent*) {
  // A resize keeps what was last asked for and its scale: resizes through
  // other shapes (panes hidden and shown again) never drift the overview.
  const DRect asked = m_asked;
  const double k = m_perPixel > 0 ? m_perPixel : UnitsPerPixel();
  const CRoUserProperty* up = roGetUserProperty();
  if (up != nullptr && up->IsDispViewResize()) {
    FitArea(asked);
  } else {
    // The scale stays: the area grows or shrinks with the window about its top left.
    FitArea(DRect{m_area.minX, m_area.maxY - height() * k, m_area.minX + width() * k, m_area.maxY});
  }
  m_asked = asked;
  m_perPixel = k;
}

void COverviewView::UpdateViewFrame() {
  ResetImage();
  update();
}

bool COverviewView::ImageDiscarded() const {
  CRoViewCtrl* views = m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr;
  const CRoView* own = views != nullptr ? views->GetView(m_nViewNo) : nullptr;
  return m_bImageValid && m_bImageKept && own != nullptr && own->GetImage() == nullptr;
}

void COverviewView::UpdateIfImageDiscarded() {
  if (ImageDiscarded()) update();
}

void COverviewView::SetMainArea(const DRect& area) {
  CRoView* main = ActiveView();
  if (main == nullptr) return;
  main->SetArea(nullptr, &area, nullptr, 0);
  main->ResetImage();
  main->Redraw(1, 1);
  main->SetAreaSpot(nullptr);
  update();
  if (!m_bSync || CRoView::IsMaximizedFrame(main->GetWindow())) return;
  if (std::none_of(m_syncWindows.begin(), m_syncWindows.end(), [&](HWND w) { return ShowsIn(m_pFig, w); })) return;
  for (HWND w : m_syncWindows) {
    CRoView* other = w != main->GetWindow() ? CRoView::GetView(w) : nullptr;
    if (other == nullptr) continue;
    other->SetArea(nullptr, &area, nullptr, 0);
    other->ResetImage();
    other->Redraw(1, 1);
  }
}

void COverviewView::SetSyncWindows(std::vector<HWND> windows) {
  m_syncWindows = std::move(windows);
  m_bSync = m_syncWindows.size() >= 2;
}

int COverviewView::DoPreset(int action, int index) {
  if (action == 0) {
    OvPresetInfo* preset = m_presets.GetPreset(index);
    CRoFigManager* manager = roPeekFigManager();
    CRoFig* fig = preset != nullptr && manager != nullptr ? manager->GetFig(preset->nFig) : nullptr;
    // Only a drawing that a document shows is gone back to.
    CDocument* doc = fig != nullptr ? manager->GetDocument(fig) : nullptr;
    if (doc == nullptr) return 0;
    // A preset without its window takes the drawing's active view's, or that
    // of the active MDI child when it shows the same document.
    CRoViewCtrl* views = fig->GetViewCtrl();
    if (!ShowsIn(fig, preset->hWnd)) {
      CRoView* active = views != nullptr ? views->GetView(views->GetActive()) : nullptr;
      preset->hWnd = active != nullptr ? active->GetWindow() : nullptr;
      CRoCommandManager* commands = roGetCommandManager();
      auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, commands != nullptr ? commands->GetActiveFrame(0) : nullptr);
      CFrameWnd* child = mdi != nullptr ? mdi->MDIGetActive() : nullptr;
      CView* shown = child != nullptr ? child->GetActiveView() : nullptr;
      if (shown != nullptr && shown->GetDocument() == doc && ShowsIn(fig, shown->GetSafeHwnd()))
        preset->hWnd = shown->GetSafeHwnd();
    }
    // The window's view takes the preset's area while the window is disabled.
    if (CRoView* target = ShowsIn(fig, preset->hWnd) ? views->GetView(preset->hWnd) : nullptr) {
      const BOOL wasDisabled = ::EnableWindow(preset->hWnd, FALSE);
      target->SetArea(nullptr, &preset->area, nullptr, 0);
      if (!wasDisabled) ::EnableWindow(preset->hWnd, TRUE);
    }
    // Another drawing's MDI child is activated; the updates on the way are not the overview's.
    if (fig != m_pFig && ShowsIn(fig, preset->hWnd)) {
      m_bActivating = 1;
      ::SetFocus(preset->hWnd);
      m_bActivating = 0;
    }
    // The preset's record store, with its tab, becomes the active one.
    CRoPellis* pellis = roGetPellis();
    if (pellis != nullptr && preset->nStore >= 0 && preset->nStore != ActiveStore(fig))
      pellis->ActivatePartialDrawing(fig, preset->nStore, 1);
    if (fig != m_pFig) SetFig(fig);
    m_presets.SetCurrent(index);
    SetMainArea(preset->area);
    GetMainArea(&m_presets.GetPreset(index)->shown);
    if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(index);
    update();
    return 1;
  }
  if (action == 1) {
    CRoView* main = ActiveView();
    if (main == nullptr || m_pFig == nullptr) return 0;
    DRect area{};
    main->GetArea(nullptr, &area, nullptr, 0);
    const int written = m_presets.Record(index, area, m_pFig->GetNo(), ActiveStore(m_pFig), main->GetWindow());
    if (index == -1) m_bAtPreset = 1;
    if (m_pToolbar != nullptr) m_pToolbar->ShowPreset(m_presets.GetCurrent());
    return written >= 0;
  }
  if (action == 2) {
    if (!m_presets.Delete(index)) return 0;
    if (m_pToolbar != nullptr) {
      const int shown = m_pToolbar->GetShownPreset();
      m_pToolbar->ShowPreset(shown > index ? shown - 1 : (shown == index ? m_presets.GetCurrent() : shown));
    }
    return 1;
  }
  return 0;
}

void COverviewView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (m_pFig == nullptr) return;
  if (e->button() == Qt::LeftButton) {
    DRect main{};
    if (!GetMainArea(&main)) return;
    const DPoint p = ToDrawing(e->position());
    const bool touch = e->source() != Qt::MouseEventNotSynthesized;
    int hit = OverviewHitTest(main, p, touch ? 0.0 : kCornerPixels * UnitsPerPixel());
    if (touch && hit > 0) hit = OverviewHitTest(main, p, -1.0);
    if (hit < 0) return;
    m_nHit = hit;
    m_nDragMode = 1;
    m_bDragging = 1;
    m_dragStart = e->position();
    m_dragMainArea = m_dragFrame = main;
    setCursor(Qt::ClosedHandCursor);  // the drag cursor
  } else if (e->button() == Qt::MiddleButton) {
    m_nDragMode = 2;
    m_dragStart = e->position();
    m_dragFrame = m_area;
    setCursor(Qt::ClosedHandCursor);
  }
}

void COverviewView::mouseMoveEvent(QMouseEvent* e) {
  if (m_pFig == nullptr) return;
  if (m_nDragMode == 1) {
    const DPoint now = ToDrawing(e->position()), start = ToDrawing(m_dragStart);
    m_nHit = OverviewDragFrame(m_dragMainArea, m_nHit, DPoint{now.x - start.x, now.y - start.y}, &m_dragFrame);
    if (m_nHit > 0) {
      // The corner now dragged becomes the start of the next move.
      m_dragMainArea = m_dragFrame;
      m_dragStart = e->position();
    }
    SetMainArea(m_dragFrame);
    return;
  }
  if (m_nDragMode == 2) {
    const double k = UnitsPerPixel();
    const QPointF d = e->position() - m_dragStart;
    FitArea(DRect{m_dragFrame.minX - d.x() * k, m_dragFrame.minY + d.y() * k, m_dragFrame.maxX - d.x() * k,
                  m_dragFrame.maxY + d.y() * k});
    update();
    return;
  }
  HoverCursor(e->position());
}

void COverviewView::HoverCursor(const QPointF& at) {
  DRect main{};
  if (!GetMainArea(&main)) return;
  const int hit = OverviewHitTest(main, ToDrawing(at), kCornerPixels * UnitsPerPixel());
  setCursor(hit == 1 || hit == 4 ? Qt::SizeBDiagCursor : hit == 2 || hit == 3 ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void COverviewView::mouseReleaseEvent(QMouseEvent* e) {
  if (m_nDragMode == 0) return;
  m_nDragMode = 0;
  m_bDragging = 0;
  setCursor(Qt::ArrowCursor);
  if (m_pFig != nullptr) HoverCursor(e->position());
  update();
}

void COverviewView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::MiddleButton || m_pFig == nullptr) return;
  DRect all = FigArea(m_pFig), main{};
  if (GetMainArea(&main))
    all = DRect{std::min(all.minX, main.minX), std::min(all.minY, main.minY), std::max(all.maxX, main.maxX),
                std::max(all.maxY, main.maxY)};
  FitArea(COverviewPresets::Widen(all, 0.05));
  update();
}

void COverviewView::wheelEvent(QWheelEvent* e) {
  if (m_pFig == nullptr) return;
  const bool in = e->angleDelta().y() > 0;
  if (e->modifiers() & Qt::ControlModifier) {
    DRect main{};
    if (!GetMainArea(&main)) return;
    const double f = in ? 1 / 1.5 : 1.5;
    const double cx = (main.minX + main.maxX) / 2, cy = (main.minY + main.maxY) / 2;
    const double hw = (main.maxX - main.minX) / 2 * f, hh = (main.maxY - main.minY) / 2 * f;
    SetMainArea(DRect{cx - hw, cy - hh, cx + hw, cy + hh});
    return;
  }
  const DPoint p = ToDrawing(e->position());
  // The point under the pointer becomes the centre, where the pointer goes.
  const double f = in ? 0.5 : 2.0;
  const double hw = (m_area.maxX - m_area.minX) / 2 * f, hh = (m_area.maxY - m_area.minY) / 2 * f;
  FitArea(DRect{p.x - hw, p.y - hh, p.x + hw, p.y + hh});
  QCursor::setPos(mapToGlobal(rect().center()));
  update();
}

// ---- COverviewToolbar

COverviewToolbar::COverviewToolbar(QWidget* parent, COverviewView* view)
    : CRoBCGControlBar(parent), m_pView(view), m_pPopup(new CRoPopupList(this)) {
  roPellisLoadImages(m_images, MAKEINTRESOURCE(IDR_OVERVIEW_TOOLBAR), 16, 15);
  struct {
    int id, width;
    DWORD style;
    int image;
    const char* tip;
    const char* prompt;  // the pane's own prompt of the command, in the status line
  } buttons[] = {
      {ID_OVERVIEW_RECORD, 21, RBS_BASE, 0, RoPaneText(PANETEXT_OV_RECORD), RoPaneText(PANETEXT_OV_RECORD_PROMPT)},
      {ID_OVERVIEW_GAP1, 8, RBS_BASE | RBS_GAP, -1, nullptr, nullptr},
      {ID_OVERVIEW_PRESET, 90, RBS_BASE | RBS_DROPDOWN, -1, RoPaneText(PANETEXT_OV_SELECT),
       RoPaneText(PANETEXT_OV_PRESET_PROMPT)},
      {ID_OVERVIEW_GAP2, 8, RBS_BASE | RBS_GAP, -1, nullptr, nullptr},
      {ID_OVERVIEW_SYNC, 21, RBS_BASE, 2, RoPaneText(PANETEXT_OV_SYNC), RoPaneText(PANETEXT_OV_SYNC_PROMPT)},
  };
  for (const auto& b : buttons) {
    CRoButton* button = AddButton(b.id, b.width, b.style);
    if (b.image >= 0) button->SetImages(&m_images, b.image, b.image);
    if (b.tip != nullptr) button->SetTip(b.tip);
    if (b.prompt != nullptr) button->setStatusTip(RoQString(b.prompt));
  }
  onClick = [this](const RoButtonClick& c) { OnClick(c); };
  m_pPopup->onDraw = [this](const RoBarDrawRecord& r) {
    QPainter& p = *r.painter;
    if (r.selected) p.fillRect(r.rect, palette().color(QPalette::AlternateBase));
    p.setPen(palette().color(QPalette::Highlight));
    QRect text = r.rect.adjusted(3, 0, -3, 0);
    if (m_bThumbnails) {
      // The thumbnail above a caption strip of 21 pixels.
      const QRect cell = r.rect.adjusted(3, 3, -3, -3);
      text = QRect(cell.left(), cell.bottom() - 20, cell.width(), 21);
      const QImage thumb = m_pView->Thumbnail(r.item);
      if (!thumb.isNull())
        p.drawImage(QRect(cell.left(), cell.top(), cell.width(), std::max(0, cell.height() - 21)), thumb);
    }
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(RoQString(GetPresetName(r.item, 0)), Qt::ElideRight, text.width()));
  };
  m_pPopup->onOpenClose = [this](int open) {
    if (CRoButton* b = GetButton(ID_OVERVIEW_PRESET)) b->LockPressed(open);
    if (!open) m_pView->FreeThumbnails();
  };
  m_pPopup->onChoose = [this](int item) { m_pView->DoPreset(0, item); };
  m_pPopup->onMouseRelease = [this](QMouseEvent* e, int item) {
    if (e->button() != Qt::RightButton || item < 0) return false;
    PresetMenu(item, e->globalPosition().toPoint());
    return true;
  };
  RecalcLayout(1, ID_OVERVIEW_PRESET);
}

CString COverviewToolbar::GetPresetName(int index, int longForm) {
  const OvPresetInfo* preset = m_pView->Presets().GetPreset(index);
  if (preset == nullptr) return CString();
  CRoFigManager* manager = roPeekFigManager();
  CRoFig* fig = manager != nullptr ? manager->GetFig(preset->nFig) : nullptr;
  CString title;
  CString storeName;
  if (fig != nullptr) {
    // The document's title; a drawing without a titled document shows its file name.
    const CDocument* doc = manager->GetDocument(fig);
    title = doc != nullptr ? doc->GetTitle() : CString();
    if (title.IsEmpty()) {
      title = fig->GetPathName();
      const int slash = std::max(title.ReverseFind('/'), title.ReverseFind('\\'));
      if (slash >= 0) title = title.Mid(slash + 1);
    }
    if (CRoDtbCtrl* stores = fig->GetDtbCtrl())
      if (const CRoDtb* store = stores->GetPtr(preset->nStore)) storeName = store->GetName();
  }
  const int standard =
      fig != nullptr && fig->GetDtbCtrl() != nullptr ? fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME) : 0;
  return OverviewPresetName(index, title, preset->nFig, preset->nStore == standard ? 0 : std::max(1, preset->nStore),
                            storeName, longForm ? &preset->area : nullptr);
}

void COverviewToolbar::ShowPreset(int index) {
  m_nShown = index;
  if (CRoButton* b = GetButton(ID_OVERVIEW_PRESET)) {
    b->SetText(index >= 0 ? GetPresetName(index, 0).GetString() : "");
    b->SetTip(index >= 0 ? GetPresetName(index, 1).GetString() : RoPaneText(PANETEXT_OV_SELECT));
  }
  UpdateButtons();
}

void COverviewToolbar::UpdateButtons() {
  const bool drawing = m_pView->GetFig() != nullptr;
  for (CRoButton* b : Buttons()) b->setEnabled(drawing);
  // The pane's own update of its record and preset commands comes first.
  if (auto* box = dynamic_cast<CRoOverviewBox*>(parentWidget()))
    for (int id : {ID_OVERVIEW_RECORD, ID_OVERVIEW_PRESET}) {
      CCmdUI ui;
      ui.m_nID = static_cast<UINT>(id);
      if (CRoButton* b = GetButton(id); b != nullptr && box->OnUpdateCommand(&ui)) b->setEnabled(ui.m_bEnabled != 0);
    }
  if (CRoButton* b = GetButton(ID_OVERVIEW_RECORD)) b->setEnabled(drawing && !m_pView->IsAtPreset());
  CRoFigManager* manager = roPeekFigManager();
  if (CRoButton* b = GetButton(ID_OVERVIEW_SYNC)) {
    b->setEnabled(drawing && manager != nullptr && manager->GetCount() >= 2);
    b->SetCheck(CRoView::IsEnableSyncView(0));
  }
  const CRoUserProperty* up = roGetUserProperty();
  if (CRoButton* b = GetButton(ID_OVERVIEW_PRESET))
    b->ModifyStyle(RBS_MENU | RBS_COMBO, (up != nullptr && up->IsAttrBarMenu() ? RBS_MENU : 0) |
                                             (up != nullptr && up->IsAttrBarCombo() ? RBS_COMBO : 0));
}

void COverviewToolbar::OpenPresetList(int thumbnails) {
  CRoButton* button = GetButton(ID_OVERVIEW_PRESET);
  const int count = m_pView->Presets().GetCount();
  if (button == nullptr || !button->isVisible() || !button->isEnabled() || count <= 0) return;
  m_bThumbnails = thumbnails != 0;
  m_pPopup->SetOwnerID(ID_OVERVIEW_PRESET);
  LayOutPresetList();
  m_pPopup->SetCurSel(m_pView->Presets().GetCurrent(), 0);
  m_pPopup->Open(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
}

void COverviewToolbar::LayOutPresetList() {
  const int count = m_pView->Presets().GetCount();
  if (m_bThumbnails) {
    const CRoUserProperty* up = roGetUserProperty();
    const POINT matrix = up != nullptr ? up->GetLayerPreviewMatrix() : POINT{4, 3};
    const SIZE cell = up != nullptr ? up->GetLayerPreviewCellSize() : SIZE{0, 0};
    const bool set = cell.cx > 0 && cell.cy > 0;
    const int cx = set ? static_cast<int>(cell.cx) : 154, cy = set ? static_cast<int>(cell.cy) : 109;
    m_pView->MakeThumbnails(cx + 1, cy + 1);
    m_pPopup->SetMatrix(count, std::max(1, static_cast<int>(matrix.x)), std::max(1, static_cast<int>(matrix.y)),
                        set ? cx + 6 : 160, set ? cy + 27 : 136);
    return;
  }
  CRoButton* button = GetButton(ID_OVERVIEW_PRESET);
  int widest = 0;
  const QFontMetrics fm(font());
  for (int i = 0; i < count; ++i) widest = std::max(widest, fm.horizontalAdvance(RoQString(GetPresetName(i, 0))));
  m_pPopup->SetMatrix(count, 1, std::min(count, 24), std::max(button->width(), std::min(widest, 512) + 6),
                      GetButtonHeight());
}

void COverviewToolbar::PresetMenu(int item, const QPoint& global) {
  COverviewPresets& presets = m_pView->Presets();
  QMenu menu(m_pPopup);
  QAction* del = menu.addAction(RoQString(RoPaneText(PANETEXT_OV_DELETE)));
  QAction* replace = menu.addAction(RoQString(RoPaneText(PANETEXT_OV_REPLACE)));
  QAction* add = menu.addAction(RoQString(RoPaneText(PANETEXT_OV_ADD)));
  del->setEnabled(presets.CanDelete(item));
  replace->setEnabled(presets.CanReplace(item));
  add->setEnabled(!m_pView->IsAtPreset());
  QAction* chosen = menu.exec(global);
  if (chosen == del) {
    m_pView->DoPreset(2, item);
    if (presets.GetCount() == 0) {
      m_pPopup->Close();
      return;
    }
  } else if (chosen == replace) {
    m_pView->DoPreset(1, item);
  } else if (chosen == add) {
    m_pView->DoPreset(1, -1);
  } else {
    return;
  }
  LayOutPresetList();
  m_pPopup->update();
}

void COverviewToolbar::OnClick(const RoButtonClick& click) {
  COverviewPresets& presets = m_pView->Presets();
  switch (click.id) {
    case ID_OVERVIEW_RECORD:
      if (m_pView->GetFig() != nullptr) m_pView->DoPreset(1, -1);
      m_pView->setFocus();
      break;
    case ID_OVERVIEW_PRESET:
      if (click.listPart) {
        // Thumbnails when exactly one of the setting and the alternate action asks for them.
        const CRoUserProperty* up = roGetUserProperty();
        OpenPresetList((up != nullptr && up->IsOverViewPreviewDefault() ? 1 : 0) != (click.reverse ? 1 : 0));
      } else if (click.reverse) {
        m_pView->DoPreset(0, presets.Previous());
      } else {
        m_pView->DoPreset(0, m_pView->IsAtPreset() || presets.GetCurrent() < 0 ? presets.Next() : presets.GetCurrent());
      }
      break;
    case ID_OVERVIEW_SYNC:
      if (CRoView::IsEnableSyncView(0)) {
        CRoView::EnableSyncView(0, 1);
        m_pView->SetSync(0);
      } else {
        m_pView->SetSync(0);
        if (CRoCommandManager* manager = roGetCommandManager()) manager->Launch("CCadDrawRegistSync", 0, 0);
      }
      break;
    default: break;
  }
  UpdateButtons();
}

// ---- CRoOverviewBox

CRoOverviewBox::CRoOverviewBox(QWidget* parent) : QWidget(parent) {
  setWindowTitle(RoQString(RoPaneText(PANETEXT_OVERVIEW)));
  setMinimumSize(32, 32);
  m_pView = new COverviewView(this);
  m_pToolbar = new COverviewToolbar(this, m_pView);
  m_pView->SetToolbar(m_pToolbar);
  // The pane is a window of its own: commands sent or posted to it reach OnCommand.
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) {
    m_hWnd = qt->Attach(this);
    if (m_hWnd != nullptr) {
      qt->SetSendHandler(m_hWnd, &CRoOverviewBox::WindowProc, this);
      qt->SetPostHandler(m_hWnd, &CRoOverviewBox::WindowProc, this);
    }
  }
}

CRoOverviewBox::~CRoOverviewBox() {
  auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
  if (qt == nullptr || m_hWnd == nullptr) return;
  qt->SetSendHandler(m_hWnd, nullptr, nullptr);
  qt->SetPostHandler(m_hWnd, nullptr, nullptr);
}

LRESULT CRoOverviewBox::WindowProc(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = static_cast<CRoOverviewBox*>(context);
  if (msg == WM_COMMAND) return box->OnCommand(LOWORD(wParam)) ? 1 : 0;
  auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
  return qt != nullptr ? qt->DefaultSend(hWnd, msg, wParam, lParam) : 0;
}

BOOL CRoOverviewBox::OnCommand(UINT nID) {
  switch (nID) {
    case ID_OVERVIEW_RECORD:
    case ID_OVERVIEW_GAP1:
    case ID_OVERVIEW_PRESET:
    case ID_OVERVIEW_GAP2: return TRUE;
    case ID_OVERVIEW_SYNC:
      if (m_pView->GetFig() != nullptr) m_pView->SetSync(!m_pView->IsSync());
      m_pToolbar->UpdateButtons();
      return TRUE;
    default: return FALSE;
  }
}

BOOL CRoOverviewBox::OnUpdateCommand(CCmdUI* pCmdUI) {
  if (pCmdUI == nullptr || (pCmdUI->m_nID != ID_OVERVIEW_RECORD && pCmdUI->m_nID != ID_OVERVIEW_PRESET)) return FALSE;
  pCmdUI->Enable(m_pView->GetFig() != nullptr);
  return TRUE;
}

void CRoOverviewBox::resizeEvent(QResizeEvent*) {
  const QRect client = rect().adjusted(2, 2, -2, -2);
  int top = client.top();
  // Also before the pane is first shown, when no child counts as visible yet.
  if (m_pToolbar->isVisibleTo(this)) {
    m_pToolbar->setGeometry(client.left(), top, client.width(), kToolbarHeight);
    m_pToolbar->RecalcLayout(1, ID_OVERVIEW_PRESET);
    top += kToolbarHeight;
  }
  m_pView->setGeometry(client.left(), top, client.width(), std::max(0, client.bottom() - top + 1));
}

void CRoOverviewBox::UpdateViewFrame(long param) {
  if (m_pView->IsActivating() || m_pView->width() <= 0 || m_pView->height() <= 0) return;
  CRoFig* shown = m_pView->GetFig();
  if ((static_cast<unsigned long>(param) & 0x80000000UL) != 0) {
    CRoFigManager* manager = roPeekFigManager();
    CRoFig* fig = manager != nullptr ? manager->GetFig(static_cast<int>(param & 0xFFFF)) : nullptr;
    CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (fig != shown || views == nullptr || views->GetView(static_cast<int>((param >> 16) & 0x7FFF)) == nullptr) return;
  }
  m_pView->UpdateViewFrame();
  m_pToolbar->UpdateButtons();
}

void CRoOverviewBox::SetDocument(CDocument* pDoc) {
  m_nPendingCommand = -1;
  CRoFigManager* manager = roPeekFigManager();
  m_pView->SetFig(pDoc != nullptr && manager != nullptr ? manager->GetFig(pDoc) : nullptr);
}

void CRoOverviewBox::OnNotify(int kind, long param) {
  COverviewPresets& presets = m_pView->Presets();
  switch (kind) {
    case 8: UpdateViewFrame(param); break;
    case 201: m_pView->DoPreset(0, presets.Next()); break;
    case 202: m_pView->DoPreset(0, presets.Previous()); break;
    case 101: SyncViews(param); break;
    case 4: show(); break;
    case 5: hide(); break;
    default: break;
  }
}

namespace {

// The window a drawing (its active view) or a view shows in; null for anything else.
HWND WindowOf(CObject* item) {
  if (auto* view = DYNAMIC_DOWNCAST(CRoView, item)) return view->GetWindow();
  auto* fig = DYNAMIC_DOWNCAST(CRoFig, item);
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  CRoView* view = views != nullptr ? views->GetView(views->GetActive()) : nullptr;
  return view != nullptr ? view->GetWindow() : nullptr;
}

}  // namespace

int CRoOverviewBox::SyncViews(long token) {
  const auto* items = brask::LookupTokenAs<CObArray>(token, RO_SYNC_VIEWS_TOKEN);
  if (items == nullptr) return 0;
  std::vector<HWND> windows;
  for (INT_PTR i = 0; i < items->GetSize(); ++i) {
    CObject* item = items->GetAt(i);
    if (DYNAMIC_DOWNCAST(CRoView, item) == nullptr && DYNAMIC_DOWNCAST(CRoFig, item) == nullptr) return 0;
    HWND window = WindowOf(item);
    if (window != nullptr && std::find(windows.begin(), windows.end(), window) == windows.end())
      windows.push_back(window);
  }
  m_pView->SetSyncWindows(windows);
  CRoCommandManager* manager = roGetCommandManager();
  if (auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, manager != nullptr ? manager->GetActiveFrame(0) : nullptr))
    mdi->MDIArrangeViews(windows);
  CRoView* first = windows.empty() ? nullptr : CRoView::GetView(windows.front());
  if (first != nullptr && ShowsIn(m_pView->GetFig(), windows.front())) {
    DRect area{};
    first->GetArea(nullptr, &area, nullptr, 0);
    m_pView->SetMainArea(area);
  }
  m_pToolbar->UpdateButtons();
  return 1;
}
