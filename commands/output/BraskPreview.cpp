// Qt code: literals here are UTF-8; texts of the drawing and the resources
// are code page 932 and pass through QtString.
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include "output/BraskPreview.h"

#include "TandleTable.h"
#include "gdi/winicon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "command/RoCadCommand.h"
#include "command/RoCommand.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "base/RoLocaleHelper.h"
#include "ole/oleauto.h"
#include "output/CadOutputFile.h"
#include "output/DlgPlotterSetup.h"
#include "output/DlgPrinterSetup.h"
#include "printer/RoPlotterInfo.h"
#include "printer/RoPrinterConfig.h"
#include "printer/RoPrinterInfo.h"
#include "ui/uidock.h"
#include "ui/uiqt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNAMIC(CBraskPreview, CView)
IMPLEMENT_DYNAMIC(CBraskPrintPreview, CBraskPreview)
IMPLEMENT_DYNAMIC(CBraskPlotPreview, CBraskPreview)
IMPLEMENT_DYNAMIC(CBraskPdfPreview, CBraskPreview)

namespace BraskPreview_detail {

// The space kept free around the paper, in pixels.
constexpr int kBorder = 16;
// The largest side of a page image drawn by the device layer.
constexpr int kMaxPageImage = 2048;
constexpr int kMaxStep = 3;
// The print preview's magnifier cursor.
constexpr int kMagnifierCursor = 30978;
// The system colour of window frames.
constexpr int kColorWindowFrame = 6;

enum : UINT { idsPrintStatus = 12365, idsPortrait = 14671, idsLandscape = 14672, idsPdfStatus = 15390 };
enum : UINT { idsMincho = 15387, idsMsMincho = 15388, idsMsPMincho = 15389 };

QColor SysColor(int index) {
  const DWORD c = GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A text of the preview's strings: the command's resources, whichever are
// current when the preview lays out, draws or comes back from a dialog.
CString LoadText(const CBraskPreviewFrame* frame, UINT id) {
  CString s;
  if (frame == nullptr || !CRoCommandResource::LoadStringA(frame->m_pCommand, id, s)) s.LoadString(id);
  return s;
}

// The pixels of a memory DC as an image.
QImage ImageOfDC(HDC dc) {
  int w = 0, h = 0;
  const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  img.fill(Qt::white);
  if (p == nullptr) return img;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const COLORREF c = p[size_t(y) * size_t(w) + size_t(x)];
      row[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
  }
  return img;
}

QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace BraskPreview_detail

using namespace BraskPreview_detail;

// ---- The widgets

// The paper: draws itself through the view and zooms with the mouse.
class BraskPreviewPaper : public QWidget {
 public:
  explicit BraskPreviewPaper(CBraskPreview* view) : view_(view) {
    setObjectName("PreviewPaper");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override {
    if (view_ != nullptr) view_->Refresh(true);
  }
  void mousePressEvent(QMouseEvent* e) override { Click(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Click(e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (view_ == nullptr) return;
    const bool over = OverPaper(e->position().toPoint());
    if (over && !magnifier_.pixmap().isNull())
      setCursor(magnifier_);
    else
      unsetCursor();
  }
  void wheelEvent(QWheelEvent* e) override {
    e->accept();
    if (view_ == nullptr) return;
    const QPoint at = e->position().toPoint();
    const int dir = e->angleDelta().y() > 0 ? 1 : -1;
    const int next = view_->GetZoomStep() + dir;
    if (OverPaper(at) && next >= -kMaxStep && next <= kMaxStep) {
      const POINT p{at.x(), at.y()};
      view_->Zoom(dir, &p);
    }
  }

 public:
  CBraskPreview* view_;

 private:
  bool OverPaper(const QPoint& at) const { return ToQRect(view_->GetPaperRect()).contains(at); }
  void Click(QMouseEvent* e) {
    if (view_ == nullptr) return;
    const QPoint at = e->position().toPoint();
    if (!OverPaper(at)) return;
    const POINT p{at.x(), at.y()};
    if (e->button() == Qt::LeftButton) view_->Zoom(1, &p);
    if (e->button() == Qt::RightButton) view_->Zoom(-1, &p);
    if (e->button() == Qt::MiddleButton) view_->Zoom(0, &p);
  }

 public:
  QCursor magnifier_;
};

// Esc, Page Up and Page Down anywhere in the window the preview took over run
// their bar commands, wherever the focus is and before the application's own
// key handling (the command manager's accelerators) sees them.
class BraskPreviewKeys : public QObject {
 public:
  explicit BraskPreviewKeys(CBraskPreview* view) : view_(view) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (view_ == nullptr || e->type() != QEvent::KeyPress || !InPreviewWindow(obj))
      return QObject::eventFilter(obj, e);
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Escape: view_->OnBarCommand(IDC_PREVIEW_CLOSE); return true;
      case Qt::Key_PageDown: view_->OnBarCommand(IDC_PREVIEW_ZOOMOUT); return true;
      case Qt::Key_PageUp: view_->OnBarCommand(IDC_PREVIEW_ZOOMIN); return true;
      default: return QObject::eventFilter(obj, e);
    }
  }

  CBraskPreview* view_;

 private:
  bool InPreviewWindow(QObject* obj) const {
    auto* target = qobject_cast<QWidget*>(obj);
    QWidget* root = view_->GetWidget();
    return target != nullptr && root != nullptr && root->isVisible() && target->window() == root->window() &&
           QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
  }
};


struct CBraskPreview::Widgets {
  QPointer<QWidget> root;
  BraskPreviewPaper* paper = nullptr;
  BraskPreviewKeys* keys = nullptr;
  QLabel* status = nullptr;
  QLabel* page = nullptr;
  std::vector<QPushButton*> buttons;
  QPushButton* Button(UINT id) const {
    for (QPushButton* b : buttons)
      if (b->objectName() == QString::number(id)) return b;
    return nullptr;
  }
};


// ---- CBraskPreview

CBraskPreview::CBraskPreview() : m_pWidgets(std::make_unique<Widgets>()) {}

CBraskPreview::~CBraskPreview() {
  // The widgets may be in the middle of their own event (a button's click,
  // a key): they let go of the view now and go when Qt is back in its loop.
  for (QPushButton* b : m_pWidgets->buttons) b->disconnect();
  if (m_pWidgets->paper != nullptr) {
    m_pWidgets->paper->view_ = nullptr;
    m_pWidgets->paper->unsetCursor();
  }
  if (m_hMagnifier != nullptr) ::DestroyCursor(m_hMagnifier);
  if (m_pWidgets->keys != nullptr) {
    m_pWidgets->keys->view_ = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(m_pWidgets->keys);
  }
  if (m_pWidgets->root) {
    m_pWidgets->root->hide();
    m_pWidgets->root->setParent(nullptr);
    m_pWidgets->root->deleteLater();
  }
}

QWidget* CBraskPreview::GetWidget() const { return m_pWidgets->root.data(); }
QWidget* CBraskPreview::GetPaperWidget() const { return m_pWidgets->paper; }

bool CBraskPreview::Create() {
  auto* root = new QWidget;
  root->setObjectName("PreviewFrame");
  m_pWidgets->root = root;
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget;
  bar->setObjectName("IDD_PREVIEW_BAR");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  auto separator = [&] {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
  };
  auto button = [&](UINT id, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::number(id));
    b->setFocusPolicy(Qt::TabFocus);
    QObject::connect(b, &QPushButton::clicked, [this, id] { OnBarCommand(id); });
    m_pWidgets->buttons.push_back(b);
    row->addWidget(b);
    return b;
  };
  button(IDC_PREVIEW_OUTPUT, "印刷(&P)");
  separator();
  button(IDC_PREVIEW_SETUP, "設定(&S)...");
  button(IDC_PREVIEW_AREA, "範囲選択(&A)");
  separator();
  button(IDC_PREVIEW_PREV, "前ページ(&B)");
  button(IDC_PREVIEW_NEXT, "次ページ(&N)");
  m_pWidgets->page = new QLabel("1/1");
  m_pWidgets->page->setObjectName(QString::number(IDC_PREVIEW_PAGE));
  m_pWidgets->page->setEnabled(false);
  row->addWidget(m_pWidgets->page);
  button(IDC_PREVIEW_ZOOMIN, "拡大(&I)");
  button(IDC_PREVIEW_ZOOMOUT, "縮小(&O)");
  separator();
  button(IDC_PREVIEW_CLOSE, "閉じる(&C)");
  m_pWidgets->status = new QLabel("DeviceName");
  m_pWidgets->status->setObjectName(QString::number(IDC_PREVIEW_STATUS));
  m_pWidgets->status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  row->addWidget(m_pWidgets->status, 1);
  layout->addWidget(bar);
  m_pWidgets->paper = new BraskPreviewPaper(this);
  m_hMagnifier = roTandleLoadCursor(kMagnifierCursor);
  brask::IconImage shape;
  if (m_hMagnifier != nullptr && brask::GetIconImage(m_hMagnifier, &shape))
    m_pWidgets->paper->magnifier_ = QCursor(brask::ui::IconPixmap(m_hMagnifier), shape.hotspot.x, shape.hotspot.y);
  layout->addWidget(m_pWidgets->paper, 1);
  auto* keys = new BraskPreviewKeys(this);
  keys->setParent(root);
  m_pWidgets->keys = keys;
  QCoreApplication::instance()->installEventFilter(keys);
  if (m_pFrame != nullptr && m_pFrame->OutputTextID() != 0)
    m_pWidgets->Button(IDC_PREVIEW_OUTPUT)->setText(brask::ui::QtString(LoadText(m_pFrame, m_pFrame->OutputTextID())));
  Refresh();
  UpdateStatus();
  return true;
}

RECT CBraskPreview::GetPaperRect() const { return ToScreen(m_paper); }

RECT CBraskPreview::ToScreen(const DRect& r) const {
  const QWidget* w = m_pWidgets->paper;
  if (w == nullptr) return RECT{0, 0, 0, 0};
  if (w->width() <= 2 * kBorder || w->height() <= 2 * kBorder) return RECT{0, 0, 0, 0};
  const double f = Scale();
  if (f <= 0) return RECT{0, 0, 0, 0};
  const double cx = w->width() / 2.0, cy = w->height() / 2.0;
  auto X = [&](double x) { return int(std::lround(cx + (x - m_centre.x) * f)); };
  auto Y = [&](double y) { return int(std::lround(cy - (y - m_centre.y) * f)); };
  return RECT{X(r.minX), Y(r.maxY), X(r.maxX), Y(r.minY)};
}

void CBraskPreview::SetPaper(const DRect& paper, const DRect& printable) {
  m_paper = paper;
  m_printable = printable;
  m_centre = DPoint{(paper.minX + paper.maxX) / 2, (paper.minY + paper.maxY) / 2};
  m_nZoomStep = 0;
  m_bInitialised = 1;
}

double CBraskPreview::Scale() const {
  const QWidget* w = m_pWidgets->paper;
  const double pw = m_paper.maxX - m_paper.minX, ph = m_paper.maxY - m_paper.minY;
  if (w == nullptr || pw <= 0 || ph <= 0) return 0;
  const int cw = w->width() - 2 * kBorder, ch = w->height() - 2 * kBorder;
  return std::min(cw / pw, ch / ph) * std::pow(2.0, m_nZoomStep);
}

void CBraskPreview::Zoom(int nDirection, const POINT* pPoint) {
  const QWidget* w = m_pWidgets->paper;
  const double cx = w != nullptr ? w->width() / 2.0 : 0, cy = w != nullptr ? w->height() / 2.0 : 0;
  const double before = Scale();
  const bool about = pPoint != nullptr && before > 0;
  // The paper point under the cursor, which stays there.
  const DPoint at = about ? DPoint{m_centre.x + (pPoint->x - cx) / before, m_centre.y - (pPoint->y - cy) / before}
                          : m_centre;
  if (nDirection == 0) {
    m_nZoomStep = 0;
  } else {
    m_nZoomStep += nDirection > 0 ? 1 : -1;
    if (std::abs(m_nZoomStep) > kMaxStep) m_nZoomStep = 0;
  }
  const double after = Scale();
  if (m_nZoomStep == 0) {
    m_centre = DPoint{(m_paper.minX + m_paper.maxX) / 2, (m_paper.minY + m_paper.maxY) / 2};
  } else if (about && after > 0) {
    m_centre = DPoint{at.x - (pPoint->x - cx) / after, at.y + (pPoint->y - cy) / after};
  }
  UpdateBar();
  if (m_pWidgets->paper != nullptr) m_pWidgets->paper->update();
}

RECT CBraskPreview::ContentClip() const { return ToScreen(m_printable); }

bool CBraskPreview::IsAreaEnabled() const { return m_pFrame != nullptr && m_pFrame->m_nAreaOperation >= 0; }

bool CBraskPreview::IsBarCommandEnabled(UINT nID) const {
  switch (nID) {
    case IDC_PREVIEW_OUTPUT:
    case IDC_PREVIEW_SETUP:
    case IDC_PREVIEW_CLOSE: return true;
    case IDC_PREVIEW_AREA: return IsAreaEnabled();
    case IDC_PREVIEW_ZOOMIN: return m_nZoomStep + 1 <= kMaxStep;
    case IDC_PREVIEW_ZOOMOUT: return m_nZoomStep - 1 >= -kMaxStep;
    case IDC_PREVIEW_PREV: return GetPageCount() > 0 && m_nPage >= 1;
    case IDC_PREVIEW_NEXT: return GetPageCount() > 0 && m_nPage >= 0 && m_nPage + 1 < GetPageCount();
    default: return false;
  }
}

bool CBraskPreview::OnBarCommand(UINT nID) {
  if (!IsBarCommandEnabled(nID) || m_pFrame == nullptr) return false;
  CBraskPreviewFrame* frame = m_pFrame;
  switch (nID) {
    case IDC_PREVIEW_OUTPUT:
      frame->m_nCloseOperation = frame->m_nOutputOperation;
      frame->DoExit();
      break;
    case IDC_PREVIEW_AREA:
      frame->m_nCloseOperation = frame->m_nAreaOperation;
      frame->DoExit();
      break;
    case IDC_PREVIEW_CLOSE: frame->DoExit(); break;
    case IDC_PREVIEW_SETUP: OnSetup(); break;
    case IDC_PREVIEW_ZOOMIN: Zoom(1); break;
    case IDC_PREVIEW_ZOOMOUT: Zoom(-1); break;
    case IDC_PREVIEW_PREV:
    case IDC_PREVIEW_NEXT:
      m_nPage += nID == IDC_PREVIEW_NEXT ? 1 : -1;
      Refresh();
      UpdateStatus();
      break;
    default: return false;
  }
  return true;
}

void CBraskPreview::Refresh(bool bKeepZoom) {
  if (m_pWidgets->paper == nullptr) return;
  if (m_pWidgets->paper->width() > 2 * kBorder && m_pWidgets->paper->height() > 2 * kBorder) {
    const int step = m_nZoomStep;
    const DPoint centre = m_centre;
    const int initialised = m_bInitialised;
    Layout();
    // A resize keeps the displayed part; other layouts start on the whole paper.
    if (bKeepZoom && initialised) {
      m_nZoomStep = step;
      m_centre = centre;
    }
  }
  UpdateBar();
  m_pWidgets->paper->update();
}

void CBraskPreview::UpdateStatus() {
  m_strStatus = StatusText();
  if (m_pWidgets->status != nullptr) m_pWidgets->status->setText(brask::ui::QtString(m_strStatus));
}

CString CBraskPreview::GetPageText() const {
  CString text("1/1");
  if (GetPageCount() > 0 && m_nPage >= 0) text.Format("%d/%d", m_nPage + 1, GetPageCount());
  return text;
}

void CBraskPreview::UpdateBar() {
  for (QPushButton* b : m_pWidgets->buttons) b->setEnabled(IsBarCommandEnabled(b->objectName().toUInt()));
  if (m_pWidgets->page == nullptr) return;
  const int count = GetPageCount();
  m_pWidgets->page->setText(brask::ui::QtString(GetPageText()));
  m_pWidgets->page->setEnabled(count > 0 && m_nPage >= 0);
}

CBraskPreview::DisplaySettings CBraskPreview::DisplaySettings::Current() {
  return DisplaySettings{CRoView::GetTextDrawLimit(), CRoView::IsSpaceDrawRect(), CRoViewCtrl::IsDisplayPenWidth(),
                         CRoViewCtrl::IsDetailPenWidth(), CRoViewCtrl::IsDisplayLinePitch()};
}

void CBraskPreview::DisplaySettings::Apply() const {
  CRoView::SetTextDrawLimit(textLimit);
  CRoView::SetSpaceDrawRect(spaceRect);
  CRoViewCtrl::SetDisplayPenWidth(penWidth);
  CRoViewCtrl::SetDetailPenWidth(detailPenWidth);
  CRoViewCtrl::SetDisplayLinePitch(linePitch);
}

const CBraskPreview::DisplaySettings CBraskPreview::kOutputDisplay{0, 0, 1, 1, 1};

void CBraskPreview::DrawAsOutput(CRoFig* copy, int view, HDC hDC, int flags) {
  CRoFigInt* fi = copy->GetFigInt();
  CRoViewCtrl* vc = copy->GetViewCtrl();
  CRoLayerCtrl* layers = copy->GetLayerCtrl();
  DrawInfo saved{};
  fi->GetDrawInfo(&saved);
  DrawInfo draw = saved;
  if (!(flags & kOutOrigin)) draw.flags &= ~uint32_t(DRAWINFO_ORIGIN);
  if (!(flags & kOutPoints)) draw.mask[0] &= uint8_t(~1u);
  if (!(flags & kOutAuxLines)) roHideAuxLineStyles(copy, reinterpret_cast<ElemMask*>(draw.mask));
  fi->SetDrawInfo(&draw);
  if ((flags & kOutPrintLayers) && layers != nullptr) layers->SetPrinting(1);
  if (vc->DrawBegin(view, hDC, 0)) {
    vc->DrawOrg(0x10008);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
  fi->SetDrawInfo(&saved);
  if ((flags & kOutPrintLayers) && layers != nullptr) layers->SetPrinting(0);
}

void BraskPreviewPaper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), SysColor(COLOR_BTNSHADOW));
  if (view_ == nullptr || width() <= 2 * kBorder || height() <= 2 * kBorder || !view_->m_bInitialised) return;
  const RECT pr = view_->GetPaperRect();
  QRect paper = ToQRect(pr).adjusted(-1, -1, 1, 1);
  p.setPen(QPen(SysColor(kColorWindowFrame), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(paper.translated(2, 2));
  p.setPen(QPen(SysColor(COLOR_ACTIVECAPTION), 1));
  p.setBrush(Qt::white);
  p.drawRect(paper);
  // Dotted lines at the edges of the printable part that lie inside the paper.
  const RECT in = view_->ToScreen(view_->m_printable);
  p.setPen(QPen(SysColor(COLOR_BTNFACE), 1, Qt::DotLine));
  if (in.left > pr.left) p.drawLine(in.left, pr.top, in.left, pr.bottom);
  if (in.right < pr.right) p.drawLine(in.right, pr.top, in.right, pr.bottom);
  if (in.top > pr.top) p.drawLine(pr.left, in.top, pr.right, in.top);
  if (in.bottom < pr.bottom) p.drawLine(pr.left, in.bottom, pr.right, in.bottom);
  // The content, drawn by the device layer into an image of the visible printable part.
  const QRect clip = ToQRect(view_->ContentClip()).intersected(rect());
  if (clip.isEmpty()) return;
  HDC dc = brask::CreateMemoryDC(clip.width(), clip.height());
  if (dc == nullptr) return;
  const RECT clipRect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
  view_->DrawContent(dc, pr, clipRect);
  p.drawImage(clip.topLeft(), ImageOfDC(dc));
  DeleteDC(dc);
}

// ---- CBraskPrintPreview

namespace {

CRoPrinterInfo* PrinterOf(CBraskPreviewFrame* frame) {
  auto* f = dynamic_cast<CBraskPrintPreviewFrame*>(frame);
  return f != nullptr ? f->m_pPrinterInfo : nullptr;
}

}  // namespace

CBraskPrintPreview::~CBraskPrintPreview() = default;

// The pages: each area (or the whole drawing) once, or once per printed layer.
int CBraskPrintPreview::GetPageCount() const {
  auto* f = dynamic_cast<CBraskPrintPreviewFrame*>(m_pFrame);
  const int areas = f != nullptr && f->m_pAreas != nullptr ? f->m_nAreaCount : 0;
  if (m_layers.empty()) return areas;
  return std::max(areas, 1) * int(m_layers.size());
}

const DRect* CBraskPrintPreview::PageArea() const {
  auto* f = dynamic_cast<CBraskPrintPreviewFrame*>(m_pFrame);
  if (f == nullptr || f->m_pAreas == nullptr || m_nPage < 0) return nullptr;
  const int area = m_nPage / std::max(1, int(m_layers.size()));
  return area < f->m_nAreaCount ? &f->m_pAreas[area] : nullptr;
}

CRoLayer* CBraskPrintPreview::PageLayer() const {
  if (m_layers.empty() || m_nPage < 0) return nullptr;
  return m_layers[size_t(m_nPage) % m_layers.size()];
}

void CBraskPrintPreview::TakeLayerPages() {
  const CRoPrinterInfo* info = PrinterOf(m_pFrame);
  m_layers.clear();
  if (info != nullptr && (info->uDrawOption & CRoPrinterInfo::kLayerPages) != 0)
    m_layers = CRoPrinterInfo::LayerPages(m_pFrame->m_pFig);
  const int count = GetPageCount();
  m_nPage = count > 0 ? std::clamp(m_nPage, 0, count - 1) : -1;
}

bool CBraskPrintPreview::Create() {
  CRoPrinterInfo* info = PrinterOf(m_pFrame);
  if (info == nullptr || !info->IsValid() || m_pFrame->m_pFig == nullptr) return false;
  m_nPage = 0;
  TakeLayerPages();
  return CBraskPreview::Create();
}

bool CBraskPrintPreview::IsAreaEnabled() const {
  const CRoPrinterInfo* info = PrinterOf(m_pFrame);
  return CBraskPreview::IsAreaEnabled() && info != nullptr && info->iScaleMode != CRoPrinterInfo::ScaleFigPaper;
}

void CBraskPrintPreview::Layout() {
  CRoPrinterInfo* info = PrinterOf(m_pFrame);
  if (info == nullptr) return;
  if (info->IsAutoOrientation()) {
    DRect area{};
    if (const DRect* page = PageArea())
      area = *page;
    else
      m_pFrame->m_pFig->GetFigInt()->GetArea(&area);
    const int wanted = CRoPrinterInfo::GetOrientation(&area);
    int paperSize = 0, orientation = 0;
    CRoPrinterInfo::GetPaperInfo(info->DevNames(), info->DevMode(), &paperSize, &orientation, nullptr, nullptr);
    if (wanted > 0 && wanted != orientation) {
      CRoPrinterInfo::SetPaperInfo(info->DevNames(), info->DevMode(), paperSize, wanted);
      UpdateStatus();
    }
  }
  DRect paper{0, 0, 210, 297}, printable{0, 0, 210, 297};
  info->GetPaper(&paper, CRoPrinterInfo::MarginNone);
  printable = paper;
  info->GetPaper(&printable, CRoPrinterInfo::MarginMax);
  SetPaper(paper, printable);
}

CString CBraskPrintPreview::StatusText() {
  CRoPrinterInfo* info = PrinterOf(m_pFrame);
  if (info == nullptr) return CString();
  int paperSize = 0, orientation = 0;
  CString paperName;
  bool found = false;
  if (info->iScaleMode == CRoPrinterInfo::ScaleFigPaper) {
    if (CRoPrinterInfo::FindPaperInfo(info->DevNames(), info->DevMode(), m_pFrame->m_pFig, &paperSize, &orientation,
                                      &paperName, nullptr)) {
      CRoPrinterInfo::SetPaperInfo(info->DevNames(), info->DevMode(), paperSize, orientation);
      // The whole drawing; with per-layer printing, a page of each layer.
      m_nPage = m_layers.empty() ? -1 : std::max(0, m_nPage) % int(m_layers.size());
      found = true;
    }
  } else if (m_nPage == -1 && GetPageCount() > 0) {
    m_nPage = 0;
  }
  if (!found)
    CRoPrinterInfo::GetPaperInfo(info->DevNames(), info->DevMode(), &paperSize, &orientation, &paperName, nullptr);
  CString device;
  CRoPrinterInfo::GetDeviceName(info->DevNames(), info->DevMode(), device);
  CString text;
  text.Format(LoadText(m_pFrame, idsPrintStatus), static_cast<LPCSTR>(device), static_cast<LPCSTR>(paperName),
              static_cast<LPCSTR>(LoadText(m_pFrame, orientation == 1 ? idsPortrait : idsLandscape)));
  return text;
}

void CBraskPrintPreview::DrawContent(HDC hDC, const RECT& paper, const RECT& clip) {
  CRoPrinterInfo* info = PrinterOf(m_pFrame);
  if (info == nullptr) return;
  // The page set-up takes the user's margins off the page it is given, as
  // it takes them off the printer's printable area when printing; the page
  // drawn here is the printable part widened by those margins, so that what
  // is left is the printable part itself. At most kMaxPageImage pixels a
  // side, stretched onto the screen.
  auto margin = [info](int i) { return std::max(0.0, double(info->dMargin[i])); };
  DRect pageMm = m_printable;
  pageMm.minX = std::max(m_paper.minX, pageMm.minX - margin(0));
  pageMm.maxY = std::min(m_paper.maxY, pageMm.maxY + margin(1));
  pageMm.maxX = std::min(m_paper.maxX, pageMm.maxX + margin(2));
  pageMm.minY = std::max(m_paper.minY, pageMm.minY - margin(3));
  const RECT in = ToScreen(pageMm);
  const int sw = in.right - in.left, sh = in.bottom - in.top;
  if (sw <= 0 || sh <= 0) return;
  const double shrink = std::min(1.0, double(kMaxPageImage) / std::max(sw, sh));
  brask::GdiDeviceInfo dev;
  dev.technology = DT_RASPRINTER;
  dev.width = std::max(1, int(sw * shrink));
  dev.height = std::max(1, int(sh * shrink));
  const double mm = pageMm.maxX - pageMm.minX;
  dev.dpiX = dev.dpiY = std::max(1, int(std::lround(dev.width / (mm / 25.4))));
  HDC page = brask::CreateDeviceDC(dev);
  if (page == nullptr) return;
  CPreviewDC cdc(page);
  info->DoPreview(&cdc, m_pFrame->m_pFig, PageArea(), PageLayer());
  (void)paper;
  SetStretchBltMode(hDC, HALFTONE);
  StretchBlt(hDC, in.left - clip.left, in.top - clip.top, sw, sh, page, 0, 0, dev.width, dev.height, SRCCOPY);
  DeleteDC(page);
}

void CBraskPrintPreview::OnSetup() {
  CRoPrinterInfo* info = PrinterOf(m_pFrame);
  if (info == nullptr) return;
  CRoPrinterInfo::SetPaperInfo(info->DevNames(), info->DevMode(), info->iPaperSize, info->GetOrientationProper());
  CCadCommand* command = m_pFrame->m_pCommand;
  int result = 0;
  {
    CRoCommandResource resource(command);
    DlgPrinterSetup dlg(1, info, nullptr, m_pFrame->m_pFig, 0, 0);
    if (command != nullptr) dlg.SetHelpID(static_cast<UINT>(command->GetMenuID()));
    result = dlg.DoModal();
  }
  if (result == IDOK) TakeLayerPages();
  UpdateStatus();
  if (result == IDOK) Refresh();
}

// ---- CBraskPlotPreview

namespace {

CBraskPlotPreviewFrame* PlotFrame(CBraskPreviewFrame* frame) { return dynamic_cast<CBraskPlotPreviewFrame*>(frame); }

// The preview's own copy of a drawing (views left out) without frame, grid
// and background, with views 0 and 1.
CRoFig* PreviewCopy(const CRoFig* fig) {
  CRoFig* copy = fig->Duplicate(unsigned(-65));
  if (copy == nullptr) return nullptr;
  CRoFigInt* fi = copy->GetFigInt();
  DrawInfo draw{};
  fi->GetDrawInfo(&draw);
  draw.flags &= ~(DRAWINFO_FRAME | DRAWINFO_GRID | DRAWINFO_BACK);
  fi->SetDrawInfo(&draw);
  CRoViewCtrl* vc = copy->GetViewCtrl();
  for (int number = 0; number < 2; ++number)
    if (vc->GetView(number) == nullptr) vc->Add(nullptr, number);
  return copy;
}

// Brings the copy to the unit 1.0 (millimetres): its area, records and
// element attributes are scaled by the former unit, as the output does.
void NormaliseUnit(CRoFig* copy) {
  CRoFigInt* fi = copy->GetFigInt();
  if (EQSCALE(fi->GetUnit(), 1.0)) return;
  CRoUndoDisable noUndo(copy);
  DRect area{};
  fi->GetArea(&area);
  const double u = fi->GetUnit();
  const DRect scaled{area.minX * u, area.minY * u, area.maxX * u, area.maxY * u};
  fi->SetArea(&scaled, 0);
  fi->SetUnit(1.0, 1, nullptr);
}

}  // namespace

CBraskPlotPreview::~CBraskPlotPreview() {
  if (m_bDisplaySaved) m_savedDisplay.Apply();
  delete m_pCopy;
}

bool CBraskPlotPreview::Create() {
  CBraskPlotPreviewFrame* f = PlotFrame(m_pFrame);
  if (f == nullptr || f->m_pFig == nullptr || f->m_pPlotterInfo == nullptr) return false;
  m_pCopy = PreviewCopy(f->m_pFig);
  if (m_pCopy == nullptr) return false;
  // As for plotting: filled elements become hatchings, the unit becomes 1.0,
  // then the placed parts are resolved.
  {
    CRoUndoDisable noUndo(m_pCopy);
    if (!CRoConverter::TranslateHatching(m_pCopy->GetDtbCtrl(), -1, CRoConverter::HATCH_FILL)) return false;
  }
  NormaliseUnit(m_pCopy);
  // A copy that cannot be resolved still gets its view, not laid out, with
  // no status and the display settings as they are.
  m_bResolved = CRoConverter::Resolve(m_pCopy, nullptr) != 0;
  if (!m_bResolved) return CBraskPreview::Create();
  m_pCopy->GetDtbCtrl()->UpdateUnionToGroup(m_pCopy->GetDtbCtrl()->GetActiveDtbNo());
  // Black on white, as the pens draw.
  CRoFigInt* fi = m_pCopy->GetFigInt();
  ColorInfo colors{};
  fi->GetColorInfo(&colors);
  // Every pen black, the background's entry white (a record in the
  // background's colour is drawn reversed, black on the white paper).
  for (int i = 0; i < 256; ++i) colors.palette[i] = 0x000000;
  if (colors.systemPen[0].color < 256) colors.palette[colors.systemPen[0].color] = 0xFFFFFF;
  fi->SetColorInfo(&colors);
  if (!CBraskPreview::Create()) return false;
  m_savedDisplay = DisplaySettings::Current();
  m_bDisplaySaved = true;
  kOutputDisplay.Apply();
  return true;
}

void CBraskPlotPreview::Layout() {
  CBraskPlotPreviewFrame* f = PlotFrame(m_pFrame);
  if (f == nullptr || m_pCopy == nullptr || !m_bResolved) return;
  CRoPlotterInfo* info = f->m_pPlotterInfo;
  PlotterDevice device{};
  info->GetDevice(info->GetActiveDevice(), &device);
  CRoPlotterInfo::PlotLayout layout{};
  if (!info->GetPlotLayout(f->m_pFig, f->m_pArea, device, &layout)) return;
  const tagPaperInfo& sheet = layout.paper;
  const DRect paper{0, 0, sheet.Width, sheet.Height};
  const DPoint offset = info->GetOffset();
  m_plot = DRect{offset.x + device.margin[0], offset.y + device.margin[3], sheet.Width - device.margin[2],
                 sheet.Height - device.margin[1]};
  m_drawArea = layout.area;
  m_dScale = layout.scale;
  // The plot leaves out what lies beyond the sheet.
  if (m_dScale > 0) {
    m_drawArea.maxX = std::min(m_drawArea.maxX, m_drawArea.minX + (m_plot.maxX - m_plot.minX) / m_dScale);
    m_drawArea.maxY = std::min(m_drawArea.maxY, m_drawArea.minY + (m_plot.maxY - m_plot.minY) / m_dScale);
  }
  SetPaper(paper, paper);
  // The margin lines: the sheet's edges moved in by the margins above 0.0001 mm.
  m_printable = paper;
  if (device.margin[0] > 0.0001) m_printable.minX += device.margin[0];
  if (device.margin[2] > 0.0001) m_printable.maxX -= device.margin[2];
  if (device.margin[3] > 0.0001) m_printable.minY += device.margin[3];
  if (device.margin[1] > 0.0001) m_printable.maxY -= device.margin[1];
}

RECT CBraskPlotPreview::ContentClip() const {
  // The printable part less the offset (left and bottom edges), and the
  // selected area's rectangle when there is one.
  const DPoint offset = PlotFrame(m_pFrame) != nullptr ? PlotFrame(m_pFrame)->m_pPlotterInfo->GetOffset() : DPoint{0, 0};
  DRect clip{m_printable.minX + offset.x, m_printable.minY + offset.y, m_printable.maxX, m_printable.maxY};
  if (PlotFrame(m_pFrame) != nullptr && PlotFrame(m_pFrame)->m_pArea != nullptr && m_dScale > 0) {
    const double aw = m_drawArea.maxX - m_drawArea.minX, ah = m_drawArea.maxY - m_drawArea.minY;
    clip.maxX = std::min(clip.maxX, m_plot.minX + aw * m_dScale);
    clip.maxY = std::min(clip.maxY, m_plot.minY + ah * m_dScale);
    clip.minX = std::max(clip.minX, m_plot.minX);
    clip.minY = std::max(clip.minY, m_plot.minY);
  }
  return ToScreen(clip);
}

CString CBraskPlotPreview::StatusText() {
  CBraskPlotPreviewFrame* f = PlotFrame(m_pFrame);
  if (f == nullptr || !m_bResolved) return CString();
  PlotterDevice device{};
  f->m_pPlotterInfo->GetDevice(f->m_pPlotterInfo->GetActiveDevice(), &device);
  CString text;
  text.Format("%s [%s]", device.name, static_cast<LPCSTR>(CRoPlotterInfo::GetOutPath(f->m_pFig, &device)));
  return text;
}

void CBraskPlotPreview::DrawContent(HDC hDC, const RECT& paper, const RECT& clip) {
  (void)paper;
  CBraskPlotPreviewFrame* f = PlotFrame(m_pFrame);
  if (f == nullptr || m_pCopy == nullptr) return;
  const double aw = m_drawArea.maxX - m_drawArea.minX, ah = m_drawArea.maxY - m_drawArea.minY;
  if (aw <= 0 || ah <= 0 || !(m_dScale > 0)) return;
  // The area at the plot's scale from the plot rectangle's lower-left corner.
  const RECT plot =
      ToScreen(DRect{m_plot.minX, m_plot.minY, m_plot.minX + aw * m_dScale, m_plot.minY + ah * m_dScale});
  if (plot.right <= plot.left || plot.bottom <= plot.top) return;
  RECT rc{plot.left - clip.left, plot.top - clip.top, plot.right - clip.left, plot.bottom - clip.top};
  DRect area = m_drawArea;
  CRoViewCtrl* vc = m_pCopy->GetViewCtrl();
  CRoView* view = vc->GetView(1);
  if (view == nullptr) return;
  view->SetArea(&rc, &area, &area, 0);
  // What the plot's options put on the sheet.
  DrawAsOutput(m_pCopy, 1, hDC, int(f->m_pPlotterInfo->GetOption() & 0xFF));
}

void CBraskPlotPreview::OnSetup() {
  CBraskPlotPreviewFrame* f = PlotFrame(m_pFrame);
  if (f == nullptr) return;
  CRoCommandResource resource(f->m_pCommand);
  DlgPlotterSetup dlg;
  dlg.m_pInfo = f->m_pPlotterInfo;
  dlg.m_pFig = f->m_pFig;
  dlg.m_nMode = 0;
  dlg.m_nHelpID = 0;
  if (dlg.DoModal() == 1) f->m_pPlotterInfo->Save(nullptr, 3);
  UpdateStatus();
  Refresh();
}

// ---- CBraskPdfPreview

namespace {

CBraskPdfPreviewFrame* PdfFrame(CBraskPreviewFrame* frame) { return dynamic_cast<CBraskPdfPreviewFrame*>(frame); }


// A display option of the PDF converter as a short integer; the default when it has none.
int PdfOption(CRoConverter* conv, const char* name, int def) {
  VARIANT v;
  VariantInit(&v);
  int value = def;
  if (conv->GetProperty(name, v) != 0 && v.vt != VT_EMPTY) {
    VARIANT i2;
    VariantInit(&i2);
    if (SUCCEEDED(VariantChangeType(&i2, &v, 0, VT_I2))) value = i2.iVal;
    VariantClear(&i2);
  }
  if (v.vt != VT_LPSTR) VariantClear(&v);  // the text of VT_LPSTR stays the converter's
  return value;
}

}  // namespace

CBraskPdfPreview::~CBraskPdfPreview() {
  if (m_nSavedBkReverse >= 0) {
    CRoViewCtrl::SetDispBkReverse(m_nSavedBkReverse);
    m_savedDisplay.Apply();
  }
  delete m_pCopy;
}

void CBraskPdfPreview::ApplyOptions() {
  CBraskPdfPreviewFrame* f = PdfFrame(m_pFrame);
  if (f == nullptr || f->m_pFig == nullptr || m_pCopy == nullptr || m_pConverter == nullptr) return;
  const CRoFig* src = f->m_pFig;
  // Colours from the drawing: all black in monochrome; the background's colour white.
  ColorInfo colors{};
  src->GetFigInt()->GetColorInfo(&colors);
  if (PdfOption(m_pConverter, "MonoCrome", 0) != 0)
    for (COLORREF& c : colors.palette) c = 0x000000;
  if (colors.systemPen[0].color < 256) colors.palette[colors.systemPen[0].color] = 0xFFFFFF;
  m_pCopy->GetFigInt()->SetColorInfo(&colors);

  // Layers: as the drawing shows them (1), the printed ones (2), or all.
  CRoLayerCtrl* layers = m_pCopy->GetLayerCtrl();
  const CRoLayerCtrl* shown = src->GetLayerCtrl();
  const int layerType = PdfOption(m_pConverter, "LayerType", 1);
  bool activeSet = false;
  for (int i = 0; layers != nullptr && i < layers->GetCount(); ++i) {
    CRoLayer* layer = layers->GetAt(i);
    bool on = true;
    if (layerType == 1) {
      const CRoLayer* same = shown != nullptr ? shown->GetLayer(layer->GetNo()) : nullptr;
      on = same != nullptr && same->GetCondition() != 0;
    } else if (layerType == 2) {
      on = layer->IsPrint() != 0;
    }
    layer->SetCondition(on ? 2 : 0);
    if (layerType == 2 && on && !activeSet) activeSet = layers->SetActive(layer->GetNo()) != 0;
  }

  CRoViewCtrl::SetDispBkReverse(PdfOption(m_pConverter, "bDispBkReverse", 1) != 0 ? 1 : 0);
  // What the PDF shows: points and auxiliary lines when asked, only the
  // printed layers with "LayerType" 2, never the origin mark.
  m_nOutputFlags = (PdfOption(m_pConverter, "OutEntPoint", 0) != 0 ? kOutPoints : 0) |
                   (PdfOption(m_pConverter, "OutAuxLine", 0) != 0 ? kOutAuxLines : 0) |
                   (layerType == 2 ? kOutPrintLayers : 0);

  // Fonts from the drawing; TrueType faces replaced and the vector font given a face as the converter asks.
  CRoFontStyleCtrl* fonts = m_pCopy->GetFontStyleCtrl();
  if (fonts == nullptr || src->GetFontStyleCtrl() == nullptr) return;
  fonts->Copy(*src->GetFontStyleCtrl());
  const int vectorFont = PdfOption(m_pConverter, "UseVectorFont", 1), usage = PdfOption(m_pConverter, "FontUsage", 0);
  if (vectorFont != 0 && usage != 0) return;
  const int cp = CRoLocaleHelper::GetCurrentCP();
  const CString fixed = CRoLocaleHelper::GetFixedWidthFont(cp);
  CString proportional = CRoLocaleHelper::GetProportionalFont(cp);
  if (proportional.IsEmpty()) proportional = fixed;
  const bool japanese = src->GetFigInt()->GetCP() == 932;
  const CString mincho = LoadText(m_pFrame, idsMincho);
  for (int i = 0; i < fonts->GetCount(); ++i) {
    CRoFontStyle* style = fonts->GetAt(i);
    if (style == nullptr) continue;
    if (!style->IsTrueType()) {
      if (vectorFont == 0) style->SetFaceName(fixed);
    } else if (usage == 0) {
      const bool fixedPitch = style->IsFixedPitch() != 0;
      if (japanese && style->GetFaceName().Find(mincho) >= 0)
        style->SetFaceName(LoadText(m_pFrame, fixedPitch ? idsMsMincho : idsMsPMincho));
      else
        style->SetFaceName(fixedPitch ? fixed : proportional);
    }
  }
}

int CBraskPdfPreview::GetPageCount() const {
  CBraskPdfPreviewFrame* f = PdfFrame(m_pFrame);
  return f != nullptr && f->m_pAreas != nullptr ? f->m_nAreaCount : 0;
}

bool CBraskPdfPreview::Create() {
  CBraskPdfPreviewFrame* f = PdfFrame(m_pFrame);
  CRoFigManager* manager = roPeekFigManager();
  m_pConverter = manager != nullptr ? manager->GetConverter("CRoPDFConv") : nullptr;
  if (f == nullptr || f->m_pFig == nullptr || m_pConverter == nullptr) return false;
  m_nPage = GetPageCount() > 0 ? 0 : -1;
  m_pCopy = PreviewCopy(f->m_pFig);
  if (m_pCopy == nullptr) return false;
  NormaliseUnit(m_pCopy);
  m_nSavedBkReverse = CRoViewCtrl::IsDispBkReverse();
  m_savedDisplay = DisplaySettings::Current();
  kOutputDisplay.Apply();
  return CBraskPreview::Create();
}

void CBraskPdfPreview::Layout() {
  CBraskPdfPreviewFrame* f = PdfFrame(m_pFrame);
  if (f == nullptr || m_pCopy == nullptr) return;
  DRect paper{};
  if (f->m_pAreas != nullptr && m_nPage >= 0 && m_nPage < f->m_nAreaCount) {
    // The page areas are in the drawing's units, the copy in millimetres.
    const double u = f->m_pFig->GetFigInt()->GetUnit();
    const DRect& a = f->m_pAreas[m_nPage];
    paper = DRect{a.minX * u, a.minY * u, a.maxX * u, a.maxY * u};
  } else {
    m_pCopy->GetFigInt()->GetArea(&paper);
  }
  SetPaper(paper, paper);
  ApplyOptions();
}

CString CBraskPdfPreview::StatusText() {
  CBraskPdfPreviewFrame* f = PdfFrame(m_pFrame);
  if (f == nullptr || f->m_pAreas == nullptr || f->m_nAreaCount <= 0) return m_strStatus;
  const bool paged = m_nPage >= 0 && m_nPage < f->m_nAreaCount;
  if (m_nPage == -1) m_nPage = 0;
  if (!paged) return m_strStatus;
  const DRect& a = f->m_pAreas[m_nPage];
  CRoNumString w, h;
  w = a.maxX - a.minX;
  h = a.maxY - a.minY;
  CString text;
  // The version the converter writes: 1.6 for the setting 1, else 1.4.
  const bool v16 = m_pConverter != nullptr && PdfOption(m_pConverter, "OutPDFVersion", 0) == 1;
  text.Format(LoadText(m_pFrame, idsPdfStatus), static_cast<LPCSTR>(w), static_cast<LPCSTR>(h), v16 ? "1.6" : "1.4");
  return text;
}

void CBraskPdfPreview::DrawContent(HDC hDC, const RECT& paper, const RECT& clip) {
  if (m_pCopy == nullptr) return;
  CRoViewCtrl* vc = m_pCopy->GetViewCtrl();
  CRoView* view = vc->GetView(0);
  if (view == nullptr) return;
  const RECT rc{paper.left - clip.left, paper.top - clip.top, paper.right - clip.left, paper.bottom - clip.top};
  view->SetArea(&rc, &m_paper, &m_paper, 0);
  DrawAsOutput(m_pCopy, 0, hDC, m_nOutputFlags);
}

void CBraskPdfPreview::OnSetup() {
  // The converter's own settings dialog, in its file-menu mode meanwhile.
  int changed = 0;
  if (m_pConverter != nullptr) {
    roPdfSetInt(m_pConverter, "FileMenuMode", 1);
    changed = m_pConverter->DoProperty(AfxGetMainWnd(), 16);
    roPdfSetInt(m_pConverter, "FileMenuMode", 0);
  }
  UpdateStatus();
  if (changed) Refresh();
}

// ---- The frames

// What the main window looked like before the preview took it over.
struct CBraskPreviewFrame::TakeOver {
  QPointer<QMainWindow> window;
  QPointer<QWidget> central;
  std::vector<QPointer<QWidget>> hidden;
  // The docks that were on top of their tab groups.
  std::vector<QPointer<QDockWidget>> raised;
};

CBraskPreviewFrame::CBraskPreviewFrame() = default;
CBraskPreviewFrame::~CBraskPreviewFrame() { delete m_pView; }

namespace {

QMainWindow* MainWindowOf(CFrameWnd* frame) {
  CRoDockManager* manager = roGetDockManager(frame);
  return manager != nullptr ? static_cast<QMainWindow*>(manager->GetWindow()) : nullptr;
}

}  // namespace

int CBraskPreviewFrame::OnCreateOverlap(CFrameWnd* pFrame) {
  if (m_pFig == nullptr || m_pViewBefore == nullptr) return 0;
  QMainWindow* window = MainWindowOf(pFrame);
  if (window == nullptr) return 0;
  m_pView = NewView();
  m_pView->m_pFrame = this;
  m_pView->m_pDocument = m_pViewBefore->GetDocument();
  m_pView->m_pParentFrame = pFrame;
  if (!m_pView->Create()) {
    delete m_pView;
    m_pView = nullptr;
    return 0;
  }
  m_pTakeOver = std::make_unique<TakeOver>();
  m_pTakeOver->window = window;
  // The menu, the panes and the tool bars go; the drawing windows give way to the preview.
  std::vector<QWidget*> bars;
  if (window->menuWidget() != nullptr) bars.push_back(window->menuWidget());
  for (QToolBar* tool : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) bars.push_back(tool);
  const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
  for (QDockWidget* dock : docks) {
    if (dock->isVisible()) m_pTakeOver->raised.emplace_back(dock);
    bars.push_back(dock);
  }
  // Hiding the top dock of a tab group brings up the next one: hidden in turn until none shows.
  for (bool shown = true; shown;) {
    shown = false;
    for (QWidget* w : bars) {
      if (!w->isVisible()) continue;
      m_pTakeOver->hidden.emplace_back(w);
      w->hide();
      shown = true;
    }
  }
  m_pTakeOver->central = window->takeCentralWidget();
  window->setCentralWidget(m_pView->GetWidget());
  m_pView->GetWidget()->show();
  m_hSavedAccel = pFrame->m_hAccelTable;
  pFrame->m_hAccelTable = nullptr;
  pFrame->SetActiveView(m_pView);
  m_pView->GetPaperWidget()->setFocus();
  m_pView->Refresh();
  return 1;
}

void CBraskPreviewFrame::OnCloseOverlap(CFrameWnd* pFrame) {
  if (m_pTakeOver && m_pTakeOver->window) {
    QMainWindow* window = m_pTakeOver->window;
    window->takeCentralWidget();
    if (m_pTakeOver->central) {
      window->setCentralWidget(m_pTakeOver->central);
      m_pTakeOver->central->show();
    }
    for (const QPointer<QWidget>& w : m_pTakeOver->hidden)
      if (w) w->show();
    for (const QPointer<QDockWidget>& dock : m_pTakeOver->raised)
      if (dock) dock->raise();
  }
  m_pTakeOver.reset();
  if (pFrame->GetActiveView() == m_pView) pFrame->SetActiveView(nullptr);
  pFrame->m_hAccelTable = m_hSavedAccel;
  CCadCommand* command = m_pCommand;
  const int operation = m_nCloseOperation;
  // The view goes now; the command may open the next preview at once.
  delete m_pView;
  m_pView = nullptr;
  if (command == nullptr) return;
  if (operation >= 0)
    command->InitOperation(operation);
  else
    command->DoExit();
}
