// The window of the layer settings sheet over Qt Widgets: a resizable dialog
// with a tab per page, a size grip, OK and "キャンセル". Qt's headers need
// UTF-8 literals: the texts here are UTF-8.
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "dialogs/CadLayerEdit.h"
#include "dialogs/DlgLayerQt.h"
#include "dialogs/PropLayer.h"
#include "dialogs/PropLayerQt.h"
#include "settings/RoRegistry.h"
#include "ui/uigrip.h"

using namespace layer_qt;

struct CRoPropertySheetWindow {
  static CRect Rect(const QWidget* w) {
    const QRect g = w->frameGeometry();
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
  }

  // Makes the page's widget the first time its tab is shown.
  static void Show(CRoPropertySheet& s, QTabWidget* tabs, int index) {
    if (index < 0 || index >= static_cast<int>(s.m_pages.size())) return;
    CRoPropertySheet::Page& p = s.m_pages[static_cast<size_t>(index)];
    QWidget* holder = tabs->widget(index);
    if (!p.created) {
      p.created = true;
      p.page->OnInitDialog();
      p.widget = p.page->CreatePage(holder);
      holder->layout()->addWidget(p.widget);
      p.page->m_rcFirst = Rect(holder);
      if (p.page->m_rcLast.IsRectEmpty()) p.page->m_rcLast = p.page->m_rcFirst;
    }
    p.page->OnSetActive();
    if (auto* view = dynamic_cast<SheetPageView*>(p.widget)) view->Refresh();
  }

  // The running command's toolbar image, its top-left pixel's colour transparent.
  static QIcon CommandIcon() {
    CRoCommandManager* manager = roGetCommandManager();
    CRoCommand* command = manager != nullptr ? manager->GetActiveCommand() : nullptr;
    CRoCommandRuntime* runtime = command != nullptr ? command->GetCommandRuntime() : nullptr;
    HBITMAP bitmap = runtime != nullptr ? runtime->GetBitmap() : nullptr;
    if (bitmap == nullptr) return {};
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF corner = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    CImageList list;
    QIcon icon;
    if (list.Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1) && list.Add(bitmap, corner) >= 0)
      icon = QIcon(QPixmap::fromImage(RoImageListImage(&list, 0)));
    DeleteObject(bitmap);
    return icon;
  }

  static int Run(CRoPropertySheet& s) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName("CRoPropertySheet");
    dlg.setWindowTitle(Q(s.m_strCaption));
    dlg.setSizeGripEnabled(false);
    const QIcon icon = CommandIcon();
    if (!icon.isNull()) dlg.setWindowIcon(icon);
    auto* layout = new QVBoxLayout(&dlg);
    auto* tabs = Named(new QTabWidget, 0x3020);
    for (const CRoPropertySheet::Page& p : s.m_pages) {
      auto* holder = new QWidget;
      auto* l = new QVBoxLayout(holder);
      l->setContentsMargins(0, 0, 0, 0);
      tabs->addTab(holder, Q(p.title));
    }
    layout->addWidget(tabs, 1);
    auto* bottom = new QGridLayout;
    bottom->setColumnStretch(0, 1);
    bottom->addWidget(OkCancel(
                          &dlg,
                          [&s, &dlg] {
                            if (!s.ConfirmSortedOK()) return;
                            for (CRoPropertySheet::Page& p : s.m_pages)
                              if (p.created) p.page->OnOK();
                            dlg.accept();
                          },
                          [&dlg] { dlg.reject(); }),
                      0, 1);
    layout->addLayout(bottom);

    Show(s, tabs, 0);
    QObject::connect(tabs, &QTabWidget::currentChanged, &dlg, [&s, tabs](int index) { Show(s, tabs, index); });

    dlg.resize(dlg.sizeHint().expandedTo(QSize(640, 420)));
    s.m_rcInitial = s.m_rcLast = Rect(&dlg);
    dlg.setMinimumSize(dlg.size());
    auto* grip = new CRoResizableGrip(&dlg, dlg.size());
    grip->setObjectName("grip");
    grip->UpdateGripPos();
    if (!s.m_strRegistry.IsEmpty()) {
      CRoRegistry reg;
      CRect saved;
      if (reg.Open(s.m_strRegistry) && reg.Read("SheetRect", saved) && saved.Width() > 0 && saved.Height() > 0)
        dlg.resize(QSize(saved.Width(), saved.Height()).expandedTo(dlg.minimumSize()));
    }
    if (QWidget* parent = dlg.parentWidget())
      dlg.move(parent->geometry().center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    const int result = dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;

    s.m_rcLast = Rect(&dlg);
    if (!s.m_strRegistry.IsEmpty()) {
      CRoRegistry reg;
      if (reg.Create(s.m_strRegistry)) reg.Write("SheetRect", s.m_rcLast);
    }
    for (int i = 0; i < static_cast<int>(s.m_pages.size()); ++i) {
      CRoPropertySheet::Page& p = s.m_pages[static_cast<size_t>(i)];
      if (!p.created) continue;
      p.page->m_rcLast = Rect(tabs->widget(i));
      p.page->SaveState();
    }
    return result;
  }
};

int CRoPropertySheet::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  return CRoPropertySheetWindow::Run(*this);
}
