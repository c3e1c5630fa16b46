// The property pane: grid, guide, caption, layout and the registry settings.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "PellisRes.h"
#include "RoPropertyBox.h"
#include "RoPropertyGrid.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "property/RoProperties.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

#include <cstring>

using namespace pgrid;

namespace {

constexpr LPCSTR kSection = "PropertyGrid";
constexpr LPCSTR kFontSize = "FontSize";
constexpr LPCSTR kUserInterface = "UserInterface";
constexpr LPCSTR kFloatingFit = "FloatingFit";
constexpr int kInset = 2;
constexpr int kGuideGap = 4;
constexpr LPCSTR kCustomize = "CCmdPropertyCustomize";
constexpr LPCSTR kCustomizeRelease = "CCmdPropertyCustomizeRelease";
// Style bits the menu toggles: group buttons, right and left clicks close the
// other groups, lists open and close; 0x2 follows the three group options.
constexpr UINT kGroupButtons = 0x1, kGroupAny = 0x2, kRightCloses = 0x4, kLeftCloses = 0x8, kListOpen = 0x240;

QString Text(const char* cp932) { return QString::fromStdString(brask::Cp932ToUtf8(cp932 ? cp932 : "")); }

}  // namespace

CRoPropertyBox::CRoPropertyBox(QWidget* parent) : QWidget(parent) {
  setObjectName("CRoPropertyBox");
  setFocusPolicy(Qt::StrongFocus);
  m_pGrid = new CRoPropertyGrid(this);
  m_pGrid->setObjectName("PropertyGrid");
  m_pGrid->setFrameShape(QFrame::StyledPanel);
  m_pGuide = new QFrame(this);
  m_pGuide->setObjectName("PropertyGuide");
  static_cast<QFrame*>(m_pGuide)->setFrameShape(QFrame::StyledPanel);
  auto* guideLayout = new QVBoxLayout(m_pGuide);
  guideLayout->setContentsMargins(4, 2, 4, 2);
  m_pGuideTitle = new QLabel(m_pGuide);
  QFont bold = m_pGuideTitle->font();
  bold.setBold(true);
  m_pGuideTitle->setFont(bold);
  m_pGuideComment = new QLabel(m_pGuide);
  m_pGuideComment->setWordWrap(true);
  m_pGuideComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  guideLayout->addWidget(m_pGuideTitle);
  guideLayout->addWidget(m_pGuideComment, 1);
  ReadSettings();
  m_pGrid->SetNotify([this](int code, int* index, CRoPropertyItem* item, int key, int flag) {
    return OnGridNotify(code, index, item, key, flag);
  });
  RecalcLayout();
}

CRoPropertyBox::~CRoPropertyBox() {
  WriteSettings();
  m_pGrid->SetNotify(nullptr);
  m_pGrid->ShowItems(nullptr);
}

void CRoPropertyBox::ReadSettings() {
  int fontSize = kDefaultFontSize;
  DWORD style = kDefaultStyle;
  int fit = 0;
  CRoRegistry reg;
  if (reg.Open(CRoUserProperty::GetRegistryPath(kSection))) {
    int stored = kDefaultFontSize;
    // A size outside the grid's table is ignored.
    if (reg.Read(kFontSize, stored) && stored >= 0 && stored <= 4) fontSize = stored;
    DWORD flags = 0;
    if (reg.Read(kUserInterface, flags)) style = flags & 0xFFFF;
    style |= kDefaultStyle;
    reg.Read(kFloatingFit, fit);
  }
  m_pGrid->SetFontSize(fontSize);
  m_pGrid->SetGridStyle(style);
  m_bFloatingFit = fit != 0;
}

void CRoPropertyBox::WriteSettings() const {
  CRoRegistry reg;
  if (!reg.Create(CRoUserProperty::GetRegistryPath(kSection))) return;
  reg.Write(kFontSize, m_pGrid->GetFontSize());
  reg.Write(kUserInterface, static_cast<DWORD>(m_pGrid->GetStyle()));
  reg.Write(kFloatingFit, m_bFloatingFit ? 1 : 0);
}

// ---- the collection

QWidget* CRoPropertyBox::CaptionWindow() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<QDockWidget*>(w)) return w;
  return const_cast<CRoPropertyBox*>(this);
}

void CRoPropertyBox::SetCaption(const QString& caption) {
  QWidget* window = CaptionWindow();
  window->setWindowTitle(caption);
  window->update();
}

void CRoPropertyBox::SetProperties(CRoProperties* properties) {
  if (!m_bHaveBase) {
    m_strBaseCaption = CaptionWindow()->windowTitle();
    m_bHaveBase = true;
  }
  m_pProperties = properties;
  m_pGuideTitle->clear();
  m_pGuideComment->clear();
  QString caption = m_strBaseCaption;
  if (properties) {
    if (CCadCommand* command = properties->GetCommand()) {
      const QString name = Text(command->GetCommandName());
      if (!name.isEmpty()) caption += " - " + name;
    }
    m_pGrid->ShowItems(&properties->GetItemArray());
    RecalcLayout();
  } else {
    m_pGrid->ShowItems(nullptr);
    RecalcLayout();
  }
  SetCaption(caption);
}

int CRoPropertyBox::SelectItem(int index, int key) {
  if (index == -1) {
    const int selected = m_pGrid->GetSelectedRow();
    index = m_pGrid->Rows().RowToItem(selected >= 0 ? selected : 0);
  }
  int row = m_pGrid->ShowItem(index);
  const int count = m_pGrid->Rows().Count();
  if (row < 0 || row >= count) {
    if (count == 0) return 0;
    row = 0;
  }
  const int previous = m_pGrid->GetSelectedRow();
  m_pGrid->SelectRow(row);
  if (key != 0) return m_pGrid->BeginEdit(row, key, kPartValue, false, true);
  return previous;
}

void CRoPropertyBox::RefreshItem(int index) { m_pGrid->RefreshItem(index); }

int CRoPropertyBox::OnGridNotify(int code, int* index, CRoPropertyItem* item, int key, int flag) {
  if (m_pProperties == nullptr) return 0;
  if (code == PGN_SELCHANGE && item) {
    m_pGuideTitle->setText(Text(item->GetTitle()));
    m_pGuideComment->setText(Text(item->GetComment()));
  }
  if (code == PGN_REMOVESERVER) {
    if (CCadCommand* command = m_pProperties->GetCommand()) command->RemoveServer();
    return 0;
  }
  const int answer = PropertyEventNotify(m_pProperties)(code, index, item, key, flag);
  if (code == PGN_CLICKCHECK || code == PGN_UPDATEVALUE)
    if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(0, 1, *index);
  return answer;
}

// ---- layout

void CRoPropertyBox::SetFloatingFit(bool on) {
  m_bFloatingFit = on;
  if (on) RecalcLayout();
}

void CRoPropertyBox::RecalcLayout() {
  if (m_bInLayout) return;  // fitting the frame resizes it and comes back here
  m_bInLayout = true;
  const int viewHeight = m_pGrid->Rows().Count() * m_pGrid->RowHeight() + 2 * m_pGrid->frameWidth();
  const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
  auto* dock = qobject_cast<QDockWidget*>(CaptionWindow());
  if (dock && dock->isFloating() && m_bFloatingFit) {
    // The frame keeps its top and width; its bottom stays on the work area.
    QScreen* screen = dock->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const int extra = dock->height() - height();
    int frameHeight = viewHeight + 4 + extra;
    if (work.isValid()) frameHeight = std::min(frameHeight, work.bottom() + 1 - dock->y());
    dock->resize(dock->width(), std::max(frameHeight, extra + 1));
    m_pGuide->hide();
    m_pGrid->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
  } else if (!area.isEmpty()) {
    if (area.height() >= viewHeight + kGuideHeight) {
      QRect guide = area;
      guide.setTop(area.bottom() + 1 - kGuideHeight);
      m_pGuide->setGeometry(guide);
      m_pGuide->show();
      QRect grid = area;
      grid.setBottom(guide.top() - 1 - kGuideGap);
      m_pGrid->setGeometry(grid);
    } else {
      m_pGuide->hide();
      m_pGrid->setGeometry(area);
    }
  }
  m_bInLayout = false;
}

void CRoPropertyBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
}

// ---- idle update and context menu

void CRoPropertyBox::OnIdleUpdate() {
  CRoCommandManager* manager = roGetCommandManager();
  if (m_pProperties != nullptr && (manager == nullptr || manager->GetActiveCommand() == nullptr))
    SetProperties(nullptr);
}

void CRoPropertyBox::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse) {
    // Over a row the grid has taken the button itself.
    const QPoint at = m_pGrid->viewport()->mapFromGlobal(event->globalPos());
    if (m_pGrid->viewport()->rect().contains(at) && m_pGrid->RowHeight() > 0) {
      const int row = m_pGrid->verticalScrollBar()->value() + at.y() / m_pGrid->RowHeight();
      if (row >= 0 && row < m_pGrid->Rows().Count()) return;
    }
    ShowContextMenu(event->globalPos());
    return;
  }
  // From the keyboard the menu opens at the centre of the window that asked.
  QWidget* asking = QApplication::focusWidget();
  if (asking == nullptr || !isAncestorOf(asking)) asking = this;
  ShowContextMenu(asking->mapToGlobal(asking->rect().center()));
}

void CRoPropertyBox::ShowContextMenu(const QPoint& global) {
  const UINT style = m_pGrid->GetStyle();
  CRoCommandManager* manager = roGetCommandManager();
  HMENU menu = ::CreatePopupMenu();
  auto add = [](HMENU to, UINT id, UINT text, bool checked, UINT kind = 0) {
    ::AppendMenuA(to, MF_STRING | kind | (checked ? MF_CHECKED : 0), id, roPellisString(text));
  };
  // The sizes are choices: the current one has the radio mark.
  for (int size = 4; size >= 0; --size)
    add(menu, ID_SIZE_SMALL - size, IDS_PROPBOX_SIZE_LARGEST + 4 - size, m_pGrid->GetFontSize() == size,
        MFT_RADIOCHECK);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  HMENU group = ::CreatePopupMenu();
  add(group, ID_GROUP_BUTTONS, IDS_PROPBOX_GROUP_BUTTONS, (style & kGroupButtons) != 0);
  add(group, ID_GROUP_LEFT_CLOSE, IDS_PROPBOX_GROUP_LEFT_CLOSE, (style & kLeftCloses) != 0);
  add(group, ID_GROUP_RIGHT_CLOSE, IDS_PROPBOX_GROUP_RIGHT_CLOSE, (style & kRightCloses) != 0);
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(group), roPellisString(IDS_PROPBOX_GROUP_MENU));
  HMENU list = ::CreatePopupMenu();
  add(list, ID_LIST_OPEN, IDS_PROPBOX_LIST_OPEN, (style & kListOpen) != 0);
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(list), roPellisString(IDS_PROPBOX_LIST_MENU));
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  add(menu, ID_FLOATING_FIT, IDS_PROPBOX_FLOATING_FIT, m_bFloatingFit);
  // The customizing commands, when some plug-in registered them.
  CRoCommandRuntime* customize = manager != nullptr ? manager->GetRuntime(kCustomize) : nullptr;
  CRoCommandRuntime* release = manager != nullptr ? manager->GetRuntime(kCustomizeRelease) : nullptr;
  if (customize != nullptr) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(customize->GetMenuID());
    manager->OnUpdateUI(&ui);
    ::AppendMenuA(menu, MF_STRING | (ui.m_bEnableChanged && !ui.m_bEnabled ? MF_GRAYED : 0) |
                            (ui.m_nCheck > 0 ? MF_CHECKED : 0),
                  ID_CUSTOMIZE, customize->GetString(1));
  }
  if (release != nullptr) {
    if (customize == nullptr) ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, ID_CUSTOMIZE_RELEASE, release->GetString(1));
  }
  const UINT id = static_cast<UINT>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                     global.x(), global.y(), 0, nullptr, nullptr));
  ::DestroyMenu(menu);
  if (id != 0) OnContextCommand(id);
}

void CRoPropertyBox::OnContextCommand(UINT id) {
  UINT style = m_pGrid->GetStyle();
  auto setStyle = [this](UINT next) {
    // The group options keep 0x2: set while any of them is on.
    next = (next & (kGroupButtons | kRightCloses | kLeftCloses)) ? (next | kGroupAny) : (next & ~kGroupAny);
    m_pGrid->SetGridStyle(next);
  };
  CRoCommandManager* manager = roGetCommandManager();
  switch (id) {
    case ID_GROUP_BUTTONS: setStyle(style ^ kGroupButtons); return;
    case ID_GROUP_RIGHT_CLOSE: setStyle(style ^ kRightCloses); return;
    case ID_GROUP_LEFT_CLOSE: setStyle(style ^ kLeftCloses); return;
    case ID_LIST_OPEN: m_pGrid->SetGridStyle((style & kListOpen) ? (style & ~kListOpen) : (style | kListOpen)); return;
    case ID_FLOATING_FIT: SetFloatingFit(!m_bFloatingFit); return;
    case ID_CUSTOMIZE: {
      if (manager == nullptr) return;
      CRoCommand* active = manager->GetActiveCommand();
      auto* cad = dynamic_cast<CCadCommand*>(active);
      if (cad != nullptr && std::strcmp(active->GetRuntimeClass()->m_lpszClassName, kCustomize) == 0)
        cad->OnCommunicateEvent(eventOperationFixed, 0);
      else
        manager->Launch(kCustomize, 0, 0);
      return;
    }
    case ID_CUSTOMIZE_RELEASE:
      if (manager == nullptr) return;
      if (manager->IsRunningCommand(kCustomize) ||
          ::MessageBoxA(nullptr, roPellisString(IDS_PROPBOX_RELEASE_ASK), nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES)
        manager->Launch(kCustomizeRelease, 0, 0);
      return;
    default:
      if (id >= ID_SIZE_LARGEST && id <= ID_SIZE_SMALL) m_pGrid->SetFontSize(static_cast<int>(ID_SIZE_SMALL - id));
      return;
  }
}

void CRoPropertyBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  m_pGrid->setFocus(event->reason());
}

QString CRoPropertyBox::GuideTitle() const { return m_pGuideTitle->text(); }
QString CRoPropertyBox::GuideComment() const { return m_pGuideComment->text(); }
bool CRoPropertyBox::GuideVisible() const { return !m_pGuide->isHidden(); }
