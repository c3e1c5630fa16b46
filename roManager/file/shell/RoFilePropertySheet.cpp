// Include Qt headers before platform ones.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/RoLocalResource.h"
#include "command/RoCommandRuntime.h"
#include "command/RoManagerModule.h"
#include "file/shell/RoFilePropertySheet.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellPageWindow.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"

namespace {

enum : UINT {
  IDS_CAPTION = 12010,
  IDS_POSITION = 18186,
  IDS_CANCEL = 10049,
  IDS_PROGRAM = 12060,
  IDS_TYPE = 12061,
  IDS_LOCATION = 12062,
  IDS_SIZE = 12063,
  IDS_CREATED = 12064,
  IDS_MODIFIED = 12065,
  IDS_ACCESSED = 12066,
};
constexpr UINT VK_F2 = 0x71, VK_F3 = 0x72;

QString Text(UINT id) { return brask::ui::QtString(roManagerString(id)); }
QString Q(const CString& s) { return brask::ui::QtString(s.GetString()); }

// The General page's fields: object name, label and member.
struct Field {
  const char* name;
  UINT label;
  CString CDlgShellFilePropStdPage::*member;
};
constexpr Field kFields[] = {
    {"name", 0, &CDlgShellFilePropStdPage::m_strName},
    {"type", IDS_TYPE, &CDlgShellFilePropStdPage::m_strType},
    {"program", IDS_PROGRAM, &CDlgShellFilePropStdPage::m_strProgram},
    {"location", IDS_LOCATION, &CDlgShellFilePropStdPage::m_strLocation},
    {"size", IDS_SIZE, &CDlgShellFilePropStdPage::m_strSize},
    {"created", IDS_CREATED, &CDlgShellFilePropStdPage::m_strCreated},
    {"modified", IDS_MODIFIED, &CDlgShellFilePropStdPage::m_strModified},
    {"accessed", IDS_ACCESSED, &CDlgShellFilePropStdPage::m_strAccessed},
};

constexpr int kIconSize = 32;

QWidget* MakeGeneralPage(CPropertyPage* p, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName("IDD_SHELL_FILEPROP_STD");
  auto* form = new QFormLayout(page);
  // The file type's icon stands at the page's icon position, the name beside it.
  const POINT at = static_cast<CDlgShellFilePropStdPage*>(p)->m_ptIcon;
  const QMargins margins = form->contentsMargins();
  form->setContentsMargins(int(at.x), int(at.y), margins.right(), margins.bottom());
  for (const Field& f : kFields) {
    auto* edit = new QLineEdit;
    edit->setObjectName(f.name);
    edit->setReadOnly(true);
    edit->setFrame(f.label != 0);
    if (f.label == 0) {
      auto* icon = new QLabel;
      icon->setObjectName("icon");
      icon->setFixedSize(kIconSize, kIconSize);
      form->addRow(icon, edit);
    } else {
      form->addRow(Text(f.label), edit);
    }
  }
  return page;
}

void RefreshGeneralPage(CPropertyPage* p, QWidget* window) {
  auto* page = static_cast<CDlgShellFilePropStdPage*>(p);
  for (const Field& f : kFields)
    if (auto* edit = window->findChild<QLineEdit*>(f.name)) edit->setText(Q(page->*f.member));
  if (auto* icon = window->findChild<QLabel*>("icon")) {
    QPixmap image = page->m_hIcon != nullptr ? brask::ui::IconPixmap(page->m_hIcon) : QPixmap();
    if (!image.isNull()) image = image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    icon->setPixmap(image);
  }
}

void RegisterGeneralPage() {
  static const bool once = [] {
    roShellRegisterPageWindow(RUNTIME_CLASS(CDlgShellFilePropStdPage), MakeGeneralPage, RefreshGeneralPage);
    return true;
  }();
  (void)once;
}

}  // namespace

namespace {

// Escape and the close box cancel through the sheet, so that every page hears of it.
class SheetDialog : public QDialog {
 public:
  SheetDialog(CRoShellPropertySheet* sheet, QWidget* parent) : QDialog(parent), m_pSheet(sheet) {}
  void reject() override { m_pSheet->OnCancel(); }

 private:
  CRoShellPropertySheet* m_pSheet;
};

}  // namespace

struct CRoShellPropertySheet::Window : QObject {
  explicit Window(CRoShellPropertySheet* sheet) : owner(sheet) {}
  // The message pre-translation: stepping keys and F1 before the controls see them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || dialog == nullptr || widget->window() != dialog) return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const UINT vk = VirtualKey(static_cast<QKeyEvent*>(event)->key());
    if (vk == 0) return false;
    if (event->type() == QEvent::KeyRelease) return widget == dialog && owner->OnKeyUp(vk);
    if (vk == VK_F1) {
      const int tab = tabs->currentIndex();
      return tab >= 0 && tab < owner->GetPageCount() && owner->GetPage(tab)->DoHelp() != 0;
    }
    // Key presses go to the focus window first.
    return owner->OnKeyDown(vk, qobject_cast<QLineEdit*>(widget) != nullptr);
  }
  static UINT VirtualKey(int key) {
    switch (key) {
      case Qt::Key_Left: return VK_LEFT;
      case Qt::Key_Right: return VK_RIGHT;
      case Qt::Key_Up: return VK_UP;
      case Qt::Key_Down: return VK_DOWN;
      case Qt::Key_F1: return VK_F1;
      case Qt::Key_F2: return VK_F2;
      case Qt::Key_F3: return VK_F3;
      default: return 0;
    }
  }
  CRoShellPropertySheet* owner;
  QDialog* dialog = nullptr;
  QLineEdit* file = nullptr;
  QLineEdit* position = nullptr;
  QPushButton* prev = nullptr;
  QPushButton* next = nullptr;
  QTabWidget* tabs = nullptr;
};

CRoShellPropertySheet::CRoShellPropertySheet(QWidget* parent) : m_pParent(parent) {}

CRoShellPropertySheet::~CRoShellPropertySheet() {
  DestroyPages();
  if (m_pWindow) {
    qApp->removeEventFilter(m_pWindow.get());
    delete m_pWindow->dialog;
  }
}

QDialog* CRoShellPropertySheet::GetDialog() const { return m_pWindow ? m_pWindow->dialog : nullptr; }

void CRoShellPropertySheet::DestroyPages() {
  // Taken out first: removing a tab changes the current one, which shows pages.
  std::vector<QWidget*> windows;
  std::vector<CRoShellFilePropPageBase*> pages;
  windows.swap(m_arrPageWindows);
  pages.swap(m_arrPages);
  for (QWidget* w : windows) delete w;
  for (CRoShellFilePropPageBase* p : pages) delete p;
}

void CRoShellPropertySheet::AddPage(CRoShellFilePropPageBase* page) {
  QWidget* window = roShellCreatePageWindow(page, nullptr);
  if (window == nullptr) {
    delete page;
    return;
  }
  const char* label = page->GetLabel();
  CString text = label != nullptr ? CString(label) : CString();
  if (label == nullptr && (page->m_psp.dwFlags & PSP_USETITLE) != 0 && page->m_psp.pszTitle != nullptr)
    text = page->m_psp.pszTitle;
  m_pWindow->tabs->addTab(window, Q(text));
  m_arrPages.push_back(page);
  m_arrPageWindows.push_back(window);
}

bool CRoShellPropertySheet::Create() {
  if (m_pWindow) return true;
  if (QApplication::instance() == nullptr) return false;
  RegisterGeneralPage();
  m_pWindow = std::make_unique<Window>(this);
  Window& w = *m_pWindow;
  w.dialog = new SheetDialog(this, m_pParent);
  w.dialog->setObjectName("IDD_SHELLFILEPROPERTY");
  w.dialog->setWindowTitle(Text(IDS_CAPTION));
  auto* layout = new QVBoxLayout(w.dialog);
  auto* top = new QHBoxLayout;
  w.file = new QLineEdit;
  w.file->setObjectName(QString::number(IDC_FILE));
  w.file->setReadOnly(true);
  w.prev = new QPushButton("<");
  w.prev->setObjectName(QString::number(IDC_PREV));
  w.next = new QPushButton(">");
  w.next->setObjectName(QString::number(IDC_NEXT));
  top->addWidget(w.file, 1);
  top->addWidget(w.prev);
  top->addWidget(w.next);
  layout->addLayout(top);
  w.position = new QLineEdit;
  w.position->setObjectName(QString::number(IDC_POSITION));
  w.position->setReadOnly(true);
  layout->addWidget(w.position);
  w.tabs = new QTabWidget;
  w.tabs->setObjectName(QString::number(IDC_TABS));
  layout->addWidget(w.tabs, 1);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString("OK"), QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton(Text(IDS_CANCEL), QDialogButtonBox::RejectRole)->setObjectName("cancel");
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, w.dialog, [this] { OnOK(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, w.dialog, [this] { OnCancel(); });
  QObject::connect(w.prev, &QPushButton::clicked, w.dialog, [this] { Step(-1); });
  QObject::connect(w.next, &QPushButton::clicked, w.dialog, [this] { Step(1); });
  QObject::connect(w.tabs, &QTabWidget::currentChanged, w.dialog, [this](int tab) { SelectTab(tab); });
  qApp->installEventFilter(&w);

  {
    CRoLocalResource guard(MerrowDLL);
    AddPage(new CDlgShellFilePropStdPage);
  }
  std::vector<CObject*> made;
  std::vector<CRoPluginRuntime*> records;
  roShellCreateExtensions(RUNTIME_CLASS(CRoShellFilePropPageBase), m_dwPluginMask, made, &records);
  for (size_t i = 0; i < made.size(); ++i) {
    // The extension's own resources while its window is made and its label asked.
    CRoPluginResource guard(records[i]);
    AddPage(static_cast<CRoShellFilePropPageBase*>(made[i]));
  }

  m_nCount = m_pList != nullptr ? m_pList->GetItemCount() : 0;
  if (!m_arrSelection.empty()) m_nCount = int(m_arrSelection.size());
  w.prev->setVisible(m_nCount >= 1);
  w.next->setVisible(m_nCount >= 1);

  m_nWidth = 200;
  m_nHeight = 300;
  for (QWidget* page : m_arrPageWindows) {
    const QSize size = page->sizeHint();
    m_nWidth = std::max(m_nWidth, size.width());
    m_nHeight = std::max(m_nHeight, size.height());
  }
  w.tabs->setMinimumSize(m_nWidth, m_nHeight + 2);

  w.tabs->setCurrentIndex(0);
  SelectTab(0);
  if (m_nCount > 0) ShowFile(0);
  return true;
}

int CRoShellPropertySheet::DoModal() {
  if (!Create()) return IDCANCEL;
  const int answer = m_pWindow->dialog->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  DestroyPages();
  return answer;
}

void CRoShellPropertySheet::SelectTab(int tab) {
  for (size_t i = 0; i < m_arrPageWindows.size(); ++i) m_arrPageWindows[i]->setVisible(int(i) == tab);
}

int CRoShellPropertySheet::ShowFile(int n) {
  if (m_pList == nullptr || n < 0 || n >= m_nCount) return 0;
  const int item = m_arrSelection.empty() ? n : m_arrSelection[size_t(n)];
  if (item < 0 || item >= m_pList->GetItemCount()) return 0;
  const CString path = m_pList->GetItemPath(item);
  if (!m_arrSelection.empty()) m_nCount = int(m_arrSelection.size());
  m_strPosition.Format(roManagerString(IDS_POSITION), n + 1, m_nCount);
  if (!path.IsEmpty()) {
    for (size_t i = 0; i < m_arrPages.size(); ++i) {
      m_arrPages[i]->OnSelectFile(path);
      roShellRefreshPageWindow(m_arrPages[i], m_arrPageWindows[i]);
    }
    m_nCurrent = n;
    m_strFile = path;
  }
  if (m_pWindow) {
    Window& w = *m_pWindow;
    w.next->setEnabled(n + 1 < m_nCount);
    w.prev->setEnabled(n > 0);
    w.file->setText(Q(m_strFile));
    w.position->setText(Q(m_strPosition).trimmed());
  }
  return path.IsEmpty() ? 0 : 1;
}

bool CRoShellPropertySheet::OnKeyDown(UINT vk, bool focusInEdit) {
  switch (vk) {
    case VK_F2:
    case VK_DOWN: Step(-1); return true;
    case VK_F3:
    case VK_UP: Step(1); return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (focusInEdit) return false;
      Step(vk == VK_LEFT ? -1 : 1);
      return true;
    default: return false;
  }
}

bool CRoShellPropertySheet::OnKeyUp(UINT vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_DOWN: Step(-1); return true;
    case VK_UP:
    case VK_RIGHT: Step(1); return true;
    default: return false;
  }
}

void CRoShellPropertySheet::OnOK() {
  for (CRoShellFilePropPageBase* p : m_arrPages) p->OnOK();
  if (m_pWindow) m_pWindow->dialog->accept();
}

void CRoShellPropertySheet::OnCancel() {
  for (CRoShellFilePropPageBase* p : m_arrPages) p->OnCancel();
  if (m_pWindow) m_pWindow->dialog->done(QDialog::Rejected);
}
