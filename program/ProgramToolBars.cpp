// Qt headers first: the Windows macros must never precede them.
#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

#include "ProgramToolBars.h"

#include <cmath>

#include "DlgCustomize.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "gdi/wingdi.h"
#include "ui/uibarsqt.h"
#include "ui/uidockqt.h"
#include "ui/uiimagelist.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

constexpr int kImageWidth = 16, kImageHeight = 15;
// Light grey pixels of a command image show through.
constexpr COLORREF kImageMask = RGB(192, 192, 192);

}  // namespace

QIcon dravelin::CommandIcon(CRoCommandRuntime* pRuntime) {
  HBITMAP bitmap = pRuntime != nullptr ? pRuntime->GetBitmap() : nullptr;
  if (bitmap == nullptr) return QIcon();
  CImageList list;
  list.Create(kImageWidth, kImageHeight, ILC_COLOR24 | ILC_MASK, 1, 0);
  const int index = list.Add(bitmap, kImageMask);
  ::DeleteObject(bitmap);
  const QImage image = RoImageListImage(&list, index);
  if (image.isNull()) return QIcon();
  // The large form for the toolkit's large icons: icons are never scaled up by themselves.
  QIcon icon(QPixmap::fromImage(image));
  icon.addPixmap(QPixmap::fromImage(
      image.scaled(image.size() * RoGetLargeImageRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return icon;
}

namespace {

// The tool-bar commands of a group, without servers and hidden ones.
std::vector<CRoCommandRuntime*> BarCommands(CRoApp* pApp, CRoGroup* pGroup) {
  CObArray runtimes;
  pApp->GetCommandArray(runtimes, pGroup, ROCMD_MENU2);
  std::vector<CRoCommandRuntime*> out;
  for (INT_PTR i = 0; i < runtimes.GetSize(); ++i) {
    auto* r = static_cast<CRoCommandRuntime*>(runtimes[i]);
    if (r->GetMenuID() <= 0 || r->GetMenuID() == ROID_SERVER || (r->GetAttrib() & ROCMD_HIDDEN)) continue;
    out.push_back(r);
  }
  return out;
}

void UpdateFromManager(CCmdUI* pCmdUI) { roGetCommandManager()->OnUpdateUI(pCmdUI); }

// A button that posts the command's id to the frame.
void AddCommandButton(QToolBar* body, CRoCommandRuntime* r, HWND target) {
  const UINT id = static_cast<UINT>(r->GetMenuID());
  QAction* action = body->addAction(dravelin::CommandIcon(r), RoQString(r->GetMenuText()));
  action->setToolTip(RoQString(r->GetMenuText()));
  action->setStatusTip(RoQString(r->GetString(0)));
  action->setData(QVariant::fromValue(static_cast<uint>(id)));
  QObject::connect(action, &QAction::triggered, action,
                   [target, id] { ::PostMessageA(target, WM_COMMAND, static_cast<WPARAM>(id), 0); });
}

}  // namespace

void CDravelinToolBars::OnCreateFrame(CRoApp* pApp, CFrameWnd* pFrame, CWnd* /*pWnd*/, int /*nReserved*/) {
  CRoDockManager* dock = roGetDockManager(pFrame);
  if (pApp == nullptr || dock == nullptr || !GetBars(pApp, pFrame).empty()) return;
  CObArray groups;
  pApp->GetGroupArray(groups, ROCMD_MENU2);
  for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
    auto* group = static_cast<CRoGroup*>(groups[g]);
    const std::vector<CRoCommandRuntime*> commands = BarCommands(pApp, group);
    if (commands.empty()) continue;
    auto* body = new QToolBar;
    body->setMovable(false);
    body->setIconSize(QSize(kImageWidth, kImageHeight));
    for (size_t i = 0; i < commands.size(); ++i) {
      CRoCommandRuntime* r = commands[i];
      if (i > 0 && (r->GetAttrib() & ROCMD_SEPARATOR2)) body->addSeparator();
      AddCommandButton(body, r, pFrame->m_hWnd);
    }
    // The bar's name stays the same from run to run.
    CString name = CString(pApp->GetRuntimeClass()->m_lpszClassName) + "::" + group->GetName();
    CRoControlBar* bar = roCreateToolBar(dock, name, group->GetString(0), static_cast<UINT>(pApp->GetBarID(name)), body,
                                         CBRS_ALIGN_ANY, CSize(0, 0));
    if (bar == nullptr) {
      delete body;
      continue;
    }
    dock->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    // Groups with 0x800 stay hidden until the user shows them.
    bar->ShowControlBar((group->GetAttrib() & 0x800) ? FALSE : TRUE);
    m_bars.push_back(Bar{pApp, pFrame, bar});
  }
  AddUserToolBar(pApp, pFrame);
  UpdateButtons();
}

void CDravelinToolBars::AddUserToolBar(CRoApp* pApp, CFrameWnd* pFrame) {
  CRoCommandManager* manager = roGetCommandManager();
  CRoDockManager* dock = roGetDockManager(pFrame);
  // One for the frame, with the first application's bars.
  if (dock == nullptr || manager->GetApps().empty() || manager->GetApps().front() != pApp) return;
  CCustomizeToolBar user;
  if (!user.Load(roCustomizeFile(".tmf")) || user.Buttons().empty()) return;
  auto* body = new QToolBar;
  body->setMovable(false);
  body->setIconSize(QSize(kImageWidth, kImageHeight));
  for (UINT id : user.Buttons()) {
    CRoCommandRuntime* r = id != 0 ? manager->GetRuntime(static_cast<int>(id)) : nullptr;
    if (r != nullptr)
      AddCommandButton(body, r, pFrame->m_hWnd);
    else
      body->addSeparator();
  }
  const CString name = CString("Dravelin::") + CCustomizeToolBar::kSection;
  // This file's literals are UTF-8; the caption is code page 932.
  const std::string caption = brask::Utf8ToCp932("ユーザー");
  CRoControlBar* bar = roCreateToolBar(dock, name, caption.c_str(), static_cast<UINT>(pApp->GetBarID(name)), body,
                                       CBRS_ALIGN_ANY, CSize(0, 0));
  if (bar == nullptr) {
    delete body;
    return;
  }
  dock->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  bar->ShowControlBar(TRUE);
  m_bars.push_back(Bar{pApp, pFrame, bar});
}

void CDravelinToolBars::OnDestroyFrame(CRoApp* pApp, CFrameWnd* pFrame) {
  CRoDockManager* dock = roGetDockManager(pFrame);
  for (auto it = m_bars.begin(); it != m_bars.end();) {
    if (it->app != pApp || it->frame != pFrame) {
      ++it;
      continue;
    }
    if (dock != nullptr) dock->DestroyControlBar(it->bar);
    it = m_bars.erase(it);
  }
}

void CDravelinToolBars::OnResetControlBars(CRoApp* /*pApp*/, CFrameWnd* /*pFrame*/, int /*nMode*/) {}

void CDravelinToolBars::OnActivate(CRoApp* /*pApp*/, CFrameWnd* /*pActiveFrame*/, int /*nState*/) {}

COLORREF CDravelinToolBars::GetBackColor() {
  const QColor c = QApplication::palette().color(QPalette::AlternateBase);
  return RGB(c.red(), c.green(), c.blue());
}

void CDravelinToolBars::UpdateButtons() {
  // The images follow the toolkit's large-icon setting.
  const double scale = RoGetLargeIcons() ? RoGetLargeImageRatio() : 1.0;
  const QSize icons(static_cast<int>(std::lround(kImageWidth * scale)), static_cast<int>(std::lround(kImageHeight * scale)));
  for (const Bar& b : m_bars) {
    QWidget* body = roControlBarBody(b.bar);
    if (auto* tools = qobject_cast<QToolBar*>(body); tools != nullptr && tools->iconSize() != icons)
      tools->setIconSize(icons);
    brask::ui::UpdateQActions(body, &UpdateFromManager);
  }
}

std::vector<CRoControlBar*> CDravelinToolBars::GetBars(CRoApp* pApp, CFrameWnd* pFrame) const {
  std::vector<CRoControlBar*> out;
  for (const Bar& b : m_bars)
    if (b.app == pApp && b.frame == pFrame) out.push_back(b.bar);
  return out;
}

void CDravelinToolBars::ForgetFrame(CFrameWnd* pFrame) {
  std::erase_if(m_bars, [pFrame](const Bar& b) { return b.frame == pFrame; });
}

namespace dravelin {

CDravelinToolBars& ToolBars() {
  static CDravelinToolBars bars;
  return bars;
}

}  // namespace dravelin
