// The filter page's widget over Qt Widgets: the report list, or the previews
// of the drawing through each filter. Qt's headers need UTF-8 literals.
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QListView>
#include <QPixmap>

#include <memory>

#include "dialogs/DlgLayerQt.h"
#include "dialogs/PropFilter.h"
#include "dialogs/PropLayerQt.h"
#include "gdi/wingdi.h"

using namespace layer_qt;

namespace PropFilter_detail {

QPixmap ToPixmap(const CPropFilter::Preview& p) {
  QImage image(p.width, p.height, QImage::Format_RGB32);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const COLORREF c = p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
      image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  return QPixmap::fromImage(image);
}

// Shows the report list or the previews as the page's list style says.
void ShowStyle(CPropFilter& page, SheetPageView* view, QListView* icons) {
  const bool report = page.m_nListStyle != 0;
  view->List()->setVisible(report);
  icons->setVisible(!report);
  if (report) return;
  page.BuildPreviews();
  const SIZE cell = CPropFilter::GetPreviewCellSize();
  icons->setIconSize(QSize(cell.cx, cell.cy));
  icons->setGridSize(QSize(cell.cx + 16, cell.cy + icons->fontMetrics().height() + 8));
  view->Model()->Reset();
}

}  // namespace PropFilter_detail

using namespace PropFilter_detail;

QWidget* CPropFilter::CreatePage(QWidget* parent) {
  auto icons = std::make_shared<QListView*>(nullptr);
  auto view = std::make_shared<SheetPageView*>(nullptr);
  SheetPageView::Hooks hooks;
  hooks.enabled = [this](int id) { return IsEnabled(id); };
  hooks.command = [this, icons, view](int id) {
    switch (id) {
      case cmdNew: OnNew(); return m_nFocus;
      case cmdEdit: OnEdit(); return -1;
      case cmdStyle:
        ToggleStyle();
        ShowStyle(*this, *view, *icons);
        return -1;
      case cmdDelete: OnDelete(); return -1;
      case cmdUp: return OnUp();
      case cmdDown: return OnDown();
      default: OnCommand(id); return m_nFocus;
    }
  };
  hooks.doubleClick = [this] { OnDoubleClick(); };
  hooks.key = [this](QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Insert && IsEnabled(cmdNew)) return OnNew(), true;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Delete && IsEnabled(cmdDelete)) return OnDelete(), true;
    if (mods == Qt::AltModifier && key->key() == Qt::Key_Up && IsEnabled(cmdUp)) return OnUp(), true;
    if (mods == Qt::AltModifier && key->key() == Qt::Key_Down && IsEnabled(cmdDown)) return OnDown(), true;
    return false;
  };
  *view = new SheetPageView(this, IDD, idLabelBar, idList,
                            {{cmdNew, 0, "新規作成"},
                             {cmdEdit, 8, "編集"},
                             {cmdDelete, 1, "削除"},
                             {cmdStyle, 16, "表示スタイル"},
                             {cmdUp, 2, "上へ"},
                             {cmdDown, 3, "下へ"}},
                            hooks, parent);
  (*view)->Model()->preview = [this](int row) -> QVariant {
    if (m_nListStyle != 0) return {};
    const Preview* p = GetPreview(row);
    return p != nullptr && !p->pixels.empty() ? QVariant(ToPixmap(*p)) : QVariant();
  };
  *icons = new QListView;
  (*icons)->setObjectName(QString("%1-icons").arg(idList));
  (*icons)->setViewMode(QListView::IconMode);
  (*icons)->setFlow(QListView::LeftToRight);
  (*icons)->setWrapping(true);
  (*icons)->setResizeMode(QListView::Adjust);
  (*icons)->setSelectionMode(QAbstractItemView::ExtendedSelection);
  (*icons)->setSelectionBehavior(QAbstractItemView::SelectRows);
  (*icons)->setEditTriggers(QAbstractItemView::NoEditTriggers);
  (*icons)->setModel((*view)->Model());
  (*icons)->setSelectionModel((*view)->List()->selectionModel());
  (*view)->layout()->addWidget(*icons);
  // The previews take the list's keys and context menu.
  (*view)->AttachView(*icons);
  // The previews share the list's selection and open the dialog alike.
  QObject::connect(*icons, &QListView::doubleClicked, *view, [this, view] {
    OnDoubleClick();
    (*view)->Refresh();
  });
  ShowStyle(*this, *view, *icons);
  return *view;
}
