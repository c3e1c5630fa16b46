// The preview dialog's window over Qt. Include Qt headers before platform ones.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoDlgPreview.h"
#include "file/dialogs/RoFileDialog.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"

namespace {

constexpr UINT kProcessingText = 18007;
constexpr UINT kNoPreviewText = 19011;
// Dialog units of the template's font in pixels.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.5;
constexpr int kBorder = 1;  // SM_CXBORDER

QRect Units(int x, int y, int cx, int cy) {
  return QRect(int(x * kUnitX), int(y * kUnitY), int(cx * kUnitX), int(cy * kUnitY));
}

QColor SysColor(int index) {
  const DWORD c = GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// n nested one-pixel rings, from the outside inwards: raised frames are light
// at the left and top, sunken ones the other way round.
void DrawFrame(QPainter& p, QRect r, bool raised, int n, const QColor* fill) {
  if (fill != nullptr) p.fillRect(r, *fill);
  const QColor light(Qt::white), dark = SysColor(COLOR_BTNSHADOW);
  for (int i = 0; i < n && r.width() > 1 && r.height() > 1; ++i) {
    p.setPen(raised ? light : dark);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(raised ? dark : light);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

// A bitmap as an image (its rows come bottom-up); null on failure.
QImage PixelsImage(HBITMAP hBitmap) {
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = roBitmapPixels(hBitmap, &width, &height);
  if (pixels.empty()) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(height - 1 - y), pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
  return image;
}

// A placeholder made by the file dialog's image maker: white, the text
// centred, in colour or monochrome as the previews are.
QImage TextImage(QSize size, const char* text, int bColor) {
  RECT rc{0, 0, size.width(), size.height()};
  HBITMAP hBitmap = CRoFileDialog::roIMGCreateOPT(bColor != 0 ? 1 : 0, text, &rc);
  if (hBitmap == nullptr) return QImage();
  QImage image = PixelsImage(hBitmap);
  DeleteObject(hBitmap);
  return image;
}

QImage BitsImage(HBITMAP blank, const BmpBits& entry) {
  if (blank == nullptr || entry.pBits == nullptr) return QImage();
  SetBitmapBits(blank, entry.dwSize, entry.pBits);
  return PixelsImage(blank);
}

}  // namespace

struct CRoPreviewDialog::Window : QDialog {
  class Delegate : public QStyledItemDelegate {
   public:
    explicit Delegate(Window* w) : QStyledItemDelegate(w), m_w(w) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
      m_w->PaintItem(*p, option.rect, index.data(Qt::UserRole).toInt(), (option.state & QStyle::State_Selected) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_w->cell; }

   private:
    Window* m_w;
  };

  Window(CRoPreviewDialog* owner, QWidget* parent) : QDialog(parent), owner(owner) {}
  ~Window() override {
    if (blank != nullptr) DeleteObject(blank);
  }

  void PaintItem(QPainter& p, QRect item, int index, bool selected) const {
    const QRect inner = item.adjusted(3 * kBorder, 3 * kBorder, -3 * kBorder, -3 * kBorder);
    const QRect caption(inner.left(), inner.bottom() - 11, inner.width(), 12);
    QRect image(inner.left(), inner.top(), inner.width(), inner.height() - 14);
    const QColor back = SysColor(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const QColor ink = SysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    p.save();
    DrawFrame(p, item, !selected, kBorder, &back);
    const CString name = index >= 0 && index < int(owner->m_arrNames.size()) ? owner->m_arrNames[index] : CString();
    p.setPen(ink);
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, brask::ui::QtString(name));
    p.fillRect(image, Qt::white);
    DrawFrame(p, image, false, kBorder, nullptr);
    image.adjust(kBorder, kBorder, -kBorder, -kBorder);
    // The entry of this very name: a name that differs from another only in
    // letter case has none of its own and shows no preview.
    const BmpBits* entry = owner->EntryOf(index);
    QImage shown = entry != nullptr ? processing : noPreview;
    if (entry != nullptr && (entry->wFlags & CRoPreviewBmp::BMP_DONE) != 0) {
      shown = entry->pBits != nullptr ? BitsImage(blank, *entry) : noPreview;
      if (shown.isNull()) shown = noPreview;
    }
    p.drawImage(image.topLeft(), shown, QRect(QPoint(0, 0), image.size()));
    p.restore();
  }

  QWidget* Control(int id) const {
    switch (id) {
      case IDC_LIST: return list;
      case IDC_PROGRESS: return progress;
      case IDC_TEXT: return text;
      case 1: return ok;
      case 2: return cancel;
    }
    return nullptr;
  }

  void TakeLayout() {
    for (LayoutRow& row : CRoPreviewDialog::s_layout)
      if (QWidget* w = Control(row.id)) {
        const QRect g = w->geometry();
        row.rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
      }
  }

  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    const QSize now = e->size();
    if (!laidOut) return;
    const int dx = now.width() - last.width(), dy = now.height() - last.height();
    if (dx == 0 && dy == 0) {
      TakeLayout();
    } else {
      for (LayoutRow& row : CRoPreviewDialog::s_layout) {
        QWidget* w = Control(row.id);
        if (w == nullptr) continue;
        const int mx = dx * (row.shareX == 0 ? 100 : row.shareX) / 100;
        const int my = dy * (row.shareY == 0 ? 100 : row.shareY) / 100;
        RECT r = row.rect;
        if (row.flags & MOVE_RIGHT) r.left += mx, r.right += mx;
        if (row.flags & MOVE_DOWN) r.top += my, r.bottom += my;
        if (row.flags & GROW_WIDTH) r.right += mx;
        if (row.flags & GROW_HEIGHT) r.bottom += my;
        row.rect = r;
        w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
    }
    last = now;
    CRoPreviewDialog::s_nLastWidth = now.width();
    CRoPreviewDialog::s_nLastHeight = now.height();
    CRoPreviewDialog::s_bLastMaximized = isMaximized() ? 1 : 0;
  }
  void changeEvent(QEvent* e) override {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) CRoPreviewDialog::s_bLastMaximized = isMaximized() ? 1 : 0;
  }
  void accept() override { owner->OnOK(); }
  void reject() override { owner->OnCancel(); }

  CRoPreviewDialog* owner;
  QListWidget* list = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QProgressBar* progress = nullptr;
  QLabel* text = nullptr;
  QSize cell;
  QImage processing;
  QImage noPreview;
  HBITMAP blank = nullptr;
  QSize last;
  bool laidOut = false;
};

// The window's type is complete only here.
CRoPreviewDialog::CRoPreviewDialog(CWnd* pParent) : m_pParent(pParent) {}

CRoPreviewDialog::~CRoPreviewDialog() {
  m_previews.ExitThread(1);
  m_pWindow.reset();
  m_arrNames.clear();
}

QDialog* CRoPreviewDialog::GetDialog() const { return m_pWindow.get(); }

int CRoPreviewDialog::Create() {
  if (QApplication::instance() == nullptr) return 0;
  m_nResult = 0;
  m_nReady = 0;
  m_pWindow = std::make_unique<Window>(this, QApplication::activeWindow());
  Window& w = *m_pWindow;
  w.setObjectName("IDD_RO_FVIEW_BOX");
  w.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
  w.setSizeGripEnabled(true);
  w.setFont(QFont(brask::ui::QtString(kFontFace), 9));
  const QRect whole = Units(0, 0, 426, 339);
  w.resize(whole.size());

  w.list = new QListWidget(&w);
  w.list->setObjectName("1064");
  w.list->setGeometry(Units(5, 5, 416, 312));
  w.list->setViewMode(QListView::ListMode);
  w.list->setFlow(QListView::TopToBottom);
  w.list->setWrapping(true);
  w.list->setResizeMode(QListView::Adjust);
  w.list->setUniformItemSizes(true);
  w.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  w.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  w.ok = new QPushButton("OK", &w);
  w.ok->setObjectName("1");
  w.ok->setDefault(true);
  w.ok->setGeometry(Units(318, 321, 50, 14));
  w.cancel = new QPushButton(brask::ui::QtString(kCancel), &w);
  w.cancel->setObjectName("2");
  w.cancel->setGeometry(Units(371, 321, 50, 14));
  w.progress = new QProgressBar(&w);
  w.progress->setObjectName("1065");
  w.progress->setGeometry(Units(5, 323, 102, 12));
  w.progress->setTextVisible(false);
  w.text = new QLabel(&w);
  w.text->setObjectName("1066");
  w.text->setGeometry(Units(112, 325, 192, 8));
  QObject::connect(w.ok, &QPushButton::clicked, &w, [this] { OnOK(); });
  QObject::connect(w.cancel, &QPushButton::clicked, &w, [this] { OnCancel(); });
  QObject::connect(w.list, &QListWidget::itemDoubleClicked, &w, [this] { OnOK(); });

  // A grid of four columns and three rows in view.
  const int frame = 2 * w.list->frameWidth();
  const QSize client(w.list->width() - frame, w.list->height() - frame - w.list->horizontalScrollBar()->sizeHint().height());
  w.cell = QSize(client.width() / 4, client.height() / 3);
  const QSize image(w.cell.width() - 8 * kBorder, w.cell.height() - 8 * kBorder - 14);
  const int colour = m_previews.GetColorMode();
  w.processing = TextImage(image, CRoLocalResource::ToString(MerrowDLL, kProcessingText), colour);
  w.noPreview = TextImage(image, CRoLocalResource::ToString(MerrowDLL, kNoPreviewText), colour);
  w.blank = m_previews.GetColorMode() != 0 ? roPreviewSection(image.width(), image.height(), 16)
                                           : CreateBitmap(image.width(), image.height(), 1, 1, nullptr);

  m_arrNames = ListNames(m_strFolder, m_strPatterns);
  w.TakeLayout();
  if (s_bLastMaximized) {
    w.setWindowState(Qt::WindowMaximized);
  } else if (s_nLastWidth > 0 && s_nLastHeight > 0) {
    const QPoint centre = w.geometry().center();
    w.resize(s_nLastWidth, s_nLastHeight);
    w.move(centre - QPoint(s_nLastWidth / 2, s_nLastHeight / 2));
  }
  w.last = whole.size();
  w.laidOut = true;
  if (w.size() != whole.size()) {
    QResizeEvent grown(w.size(), whole.size());
    w.resizeEvent(&grown);
  }
  s_nLastWidth = w.width();
  s_nLastHeight = w.height();

  w.list->setGridSize(w.cell);
  w.list->setItemDelegate(new Window::Delegate(&w));
  w.list->clear();
  for (int i = 0; i < int(m_arrNames.size()); ++i) {
    m_previews.AddPath(NamePath(i));
    auto* item = new QListWidgetItem(w.list);
    item->setData(Qt::UserRole, i);
    item->setSizeHint(w.cell);
  }
  for (int i = 0; i < int(m_arrNames.size()); ++i) {
    if (!InSelection(m_arrNames[i], m_strSelect)) continue;
    w.list->item(i)->setSelected(true);
    if (!m_bMultiSelect) {
      w.list->setCurrentRow(i);
      break;
    }
  }
  CString caption;
  caption.Format("%s - %s", m_strFolder.GetString(), kCaption);
  w.setWindowTitle(brask::ui::QtString(caption));
  w.progress->setRange(0, 100);
  const RECT rect{0, 0, image.width(), image.height()};
  m_previews.Create(rect, &w, [this](int, int index) { OnImageReady(index); });
  return 1;
}

CString CRoPreviewDialog::NamePath(int nName) const {
  if (nName < 0 || nName >= int(m_arrNames.size())) return CString();
  CString folder = m_strFolder;
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
    folder += "/";
  return folder + m_arrNames[nName];
}

BmpBits* CRoPreviewDialog::EntryOf(int nName) {
  if (nName < 0 || nName >= int(m_arrNames.size())) return nullptr;
  return m_previews.GetBmpBits(NamePath(nName).GetString());
}

void CRoPreviewDialog::OnImageReady(int nIndex) {
  if (m_pWindow == nullptr || nIndex < 0 || nIndex >= m_previews.GetCount()) return;
  Window& w = *m_pWindow;
  const CString path = m_previews.GetPath(nIndex);
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  const CString name = path.Mid(slash + 1);
  for (int i = 0; i < int(m_arrNames.size()); ++i)
    if (std::strcmp(m_arrNames[i], name) == 0) {
      QListWidgetItem* item = w.list->item(i);
      w.list->viewport()->repaint(w.list->visualItemRect(item));
      break;
    }
  ++m_nReady;
  const int total = m_previews.GetCount();
  w.progress->setValue(total > 0 ? std::min(100, m_nReady * 100 / total) : 100);
  if (m_nReady >= total) w.progress->hide();
}

void CRoPreviewDialog::OnOK() {
  m_strSelect.Empty();
  if (m_pWindow != nullptr) {
    QListWidget* list = m_pWindow->list;
    if (m_bMultiSelect) {
      std::vector<CString> chosen;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) chosen.push_back(m_arrNames[list->item(i)->data(Qt::UserRole).toInt()]);
      m_strSelect = SelectionText(chosen);
    } else if (list->currentRow() >= 0) {
      m_strSelect = NamePath(list->currentItem()->data(Qt::UserRole).toInt());
    }
  }
  m_previews.ExitThread(1);
  m_nResult = IDOK;
  if (m_pWindow != nullptr) m_pWindow->done(IDOK);
}

void CRoPreviewDialog::OnCancel() {
  m_previews.ExitThread(1);
  m_nResult = IDCANCEL;
  if (m_pWindow != nullptr) m_pWindow->done(IDCANCEL);
}

int CRoPreviewDialog::DoModal() {
  if (Create() == 0) return IDCANCEL;
  m_pWindow->exec();
  if (m_nResult == 0) OnCancel();
  return m_nResult;
}
