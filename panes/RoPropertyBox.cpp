// The property pane: grid, guide, caption, layout and the registry settings.
// Qt headers first: the Windows macros must never precede them.
#include <QDockWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "RoPropertyBox.h"
#include "RoPropertyGrid.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "property/RoProperties.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "win/codepage.h"

using namespace pgrid;

namespace {

constexpr LPCSTR kSection = "PropertyGrid";
constexpr LPCSTR kFontSize = "FontSize";
constexpr LPCSTR kUserInterface = "UserInterface";
constexpr LPCSTR kFloatingFit = "FloatingFit";
constexpr int kInset = 2;
constexpr int kGuideGap = 4;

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
  if (key != 0) return m_pGrid->BeginEdit(row, key, kPartValue, false);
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

void CRoPropertyBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  m_pGrid->setFocus(event->reason());
}

QString CRoPropertyBox::GuideTitle() const { return m_pGuideTitle->text(); }
QString CRoPropertyBox::GuideComment() const { return m_pGuideComment->text(); }
bool CRoPropertyBox::GuideVisible() const { return !m_pGuide->isHidden(); }
