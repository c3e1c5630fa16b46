// The display-mask box and its pages.
// Qt headers first: the Windows macros must never precede them.
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>


#include "RoElemMaskBox.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoRegistry.h"
#include "figure/RoLineStyle.h"
#include "gdi/wingdi.h"
#include "settings/RoUserProperty.h"
#include "ui/uidockqt.h"
#include "ui/uiinplace.h"
#include "ui/uimasklist.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "view/RoGdi.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace {

constexpr int kListItemHeight = 16;
constexpr int kNoEntry = -100;  // the line-style page's single entry without a drawing
// The ids of the lists' standard buttons.
constexpr int kButtonAll = 2, kButtonInvert = 3;

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

CRoFig* ActiveFig() {
  CRoFigManager* figs = roPeekFigManager();
  return figs != nullptr ? figs->GetActive() : nullptr;
}

// Paints a list's items through the list.
class SampleDelegate : public QStyledItemDelegate {
 public:
  explicit SampleDelegate(CListSampleMask* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    list_->PaintItem(*p, option.rect, index.data(Qt::UserRole).toInt(),
                     (option.state & QStyle::State_Selected) != 0, (option.state & QStyle::State_Enabled) != 0);
  }

 private:
  CListSampleMask* list_;
};

using Entry = CMaskListPage::Entry;
using Criterion = CMaskListPage::Criterion;

Criterion EtypeCriterion() {
  Criterion c;
  c.entries = [](CRoFig*) {
    return std::vector<Entry>{{QStringLiteral("点"), 1},    {QStringLiteral("線"), 2},
                              {QStringLiteral("円"), 4},    {QStringLiteral("文字"), 8},
                              {QStringLiteral("楕円"), 16}, {QStringLiteral("ポリライン"), 32}};
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return m.TestEtype(key, bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) { on ? m.SetEtypeON(key, 0) : m.SetEtypeOFF(key, 0); };
  // The current kinds become the bits of the selected entries.
  c.setAll = [](CRoElemMask& m, const std::vector<int>& selected) {
    DWORD bits = 0;
    for (int key : selected) bits |= static_cast<DWORD>(key);
    m.SetEtype(bits, 0);
  };
  c.needsMaskOnly = true;
  c.fontItems = true;
  return c;
}

// The node kinds in list order: test and the two setters of the current set.
struct NodeKind {
  const char* text;
  int (CRoElemMask::*test)(int) const;
  void (CRoElemMask::*on)(int);
  void (CRoElemMask::*off)(int);
};
const NodeKind kNodeKinds[] = {
    {"一般", &CRoElemMask::TestCommon, &CRoElemMask::SetCommonON, &CRoElemMask::SetCommonOFF},
    {"集合", &CRoElemMask::TestNodeGrp, &CRoElemMask::SetNodeGrpON, &CRoElemMask::SetNodeGrpOFF},
    {"寸法線", &CRoElemMask::TestNodeDim, &CRoElemMask::SetNodeDimON, &CRoElemMask::SetNodeDimOFF},
    {"シンボル", &CRoElemMask::TestNodeSym, &CRoElemMask::SetNodeSymON, &CRoElemMask::SetNodeSymOFF},
    {"ハッチング", &CRoElemMask::TestNodeHat, &CRoElemMask::SetNodeHatON, &CRoElemMask::SetNodeHatOFF},
    {"ピクチャー", &CRoElemMask::TestNodePic, &CRoElemMask::SetNodePicON, &CRoElemMask::SetNodePicOFF},
    {"リンク図面", &CRoElemMask::TestNodeFig, &CRoElemMask::SetNodeFigON, &CRoElemMask::SetNodeFigOFF},
    {"ユニオン", &CRoElemMask::TestNodeUni, &CRoElemMask::SetNodeUniON, &CRoElemMask::SetNodeUniOFF},
};

Criterion NodeCriterion() {
  Criterion c;
  c.entries = [](CRoFig*) {
    std::vector<Entry> v;
    for (int i = 0; i < 8; ++i) v.push_back({QString::fromUtf8(kNodeKinds[i].text), i});
    return v;
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return (m.*kNodeKinds[key].test)(bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) {
    const NodeKind& kind = kNodeKinds[key];
    (m.*(on ? kind.on : kind.off))(0);
  };
  c.fontItems = true;
  return c;
}

Criterion LineStyleCriterion() {
  Criterion c;
  c.entries = [](CRoFig* fig) {
    std::vector<Entry> v;
    CRoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    if (styles == nullptr) return std::vector<Entry>{{QString(), kNoEntry}};
    for (int i = 0; i < styles->GetCount(); ++i) {
      if (const CRoLineStyle* s = styles->GetAt(i)) v.push_back({brask::ui::QtString(s->GetName()), s->GetStyleNo()});
    }
    return v;
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return m.TestLineStyle(key, bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) { on ? m.SetLineStyleON(key, 0) : m.SetLineStyleOFF(key, 0); };
  c.makeList = [](QWidget* parent) -> CListElemMask* { return new CListLineStyleMask(parent); };
  return c;
}

Criterion PenCriterion() {
  Criterion c;
  c.entries = [](CRoFig*) {
    std::vector<Entry> v;
    for (int i = 0; i < 16; ++i) v.push_back({QStringLiteral("ペン %1").arg(i + 1), i});
    return v;
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return m.TestPen(key, bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) { on ? m.SetPenON(key, 0) : m.SetPenOFF(key, 0); };
  c.makeList = [](QWidget* parent) -> CListElemMask* { return new CListPenMask(parent); };
  return c;
}

Criterion ColorCriterion() {
  Criterion c;
  c.entries = [](CRoFig*) {
    std::vector<Entry> v;
    v.push_back({QStringLiteral("未使用"), 0});
    for (int i = 1; i < 256; ++i) v.push_back({QStringLiteral("カラー %1").arg(i), i});
    return v;
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return m.TestColorNo(key, bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) { on ? m.SetColorNoON(key, 0) : m.SetColorNoOFF(key, 0); };
  c.makeList = [](QWidget* parent) -> CListElemMask* { return new CListColorMask(parent); };
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists

CListElemMask::CListElemMask(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::MultiSelection);
}

CListSampleMask::CListSampleMask(QWidget* parent) : CListElemMask(parent) {
  setItemDelegate(new SampleDelegate(this));
}

void CListSampleMask::PaintItem(QPainter& p, const QRect& r, int key, bool selected, bool enabled) const {
  p.save();
  p.fillRect(r, Colour(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
  const QColor text = Colour(GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  p.setPen(text);
  DrawSample(p, r, key, selected, enabled, text);
  p.restore();
}

void CListPenMask::SetFigure(CRoFig* pFig) {
  CListElemMask::SetFigure(pFig);
  m_pens.SetPenList(pFig);
}

CListPenMask::CListPenMask(QWidget* parent) : CListSampleMask(parent) {
  // The pen row draws the image only; the item's own text follows it.
  m_pens.PExConditionOFF(0x1);
}

void CListPenMask::DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                              const QColor& text) const {
  (void)text;
  // The pen row draws the entry's background and its pen image (in the pen's
  // colour unless the drawing keeps colours apart from pens).
  const UINT state = (selected ? ODS_SELECTED : 0u) | (enabled ? 0u : ODS_DISABLED);
  const DRAWITEMSTRUCT record{ODT_LISTBOX,  0,      static_cast<UINT>(m_pens.GetStringCount() + key),
                              ODA_DRAWENTIRE, state, nullptr,
                              nullptr,      RECT{}, 0};
  p.drawImage(r.topLeft(), brask::ui::OwnerDrawnImage(r.width(), r.height(), record, nullptr,
                                                      [this](DRAWITEMSTRUCT* d) { m_pens.DrawItem(d); }));
  int cx = 0, cy = 0;
  if (CImageList* images = m_pens.GetImageList()) ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
  p.drawText(r.adjusted(cx + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ペン %1").arg(key + 1));
}

COLORREF CListColorMask::PaletteColour(int key) {
  ColorInfo colours{};
  if (CRoFig* fig = ActiveFig(); fig != nullptr && fig->GetFigInt() != nullptr)
    fig->GetFigInt()->GetColorInfo(&colours);
  else if (const CRoUserProperty* user = roGetUserProperty())
    user->GetColorInfo(&colours);
  return key >= 1 && key <= 256 ? colours.palette[key - 1] : 0;
}

CString CListColorMask::ItemText(int key, COLORREF colour) {
  switch (key) {
    case 0: return CString(brask::Utf8ToCp932("未使用").c_str());
    case -2: return CString(brask::Utf8ToCp932("現スタイル").c_str());
    case -3: return CString(brask::Utf8ToCp932("変更しない").c_str());
    default: break;
  }
  const CRoUserProperty* user = roGetUserProperty();
  if (const char* name = user != nullptr ? user->GetColorName(colour) : nullptr; name != nullptr && *name != 0)
    return CString(name);
  CString text;
  text.Format("R:%03d G:%03d B:%03d", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

void CListColorMask::DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                                const QColor& text) const {
  (void)selected, (void)text;
  QRect rest = r.adjusted(2, 0, 0, 0);
  const COLORREF colour = PaletteColour(key);
  if (key > 0) {
    // A swatch twice as wide as the item is high, framed in the shadow colour.
    const QRect swatch(r.left() + 2, r.top() + 1, 2 * r.height(), r.height() - 2);
    const QColor shadow = Colour(GetSysColor(COLOR_BTNSHADOW));
    p.fillRect(swatch, shadow);
    p.fillRect(swatch.adjusted(1, 1, -1, -1), enabled ? Colour(colour) : shadow);
    rest.setLeft(swatch.right() + 3);
  }
  p.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, brask::ui::QtString(ItemText(key, colour)));
}

void CListLineStyleMask::DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                                    const QColor& text) const {
  (void)enabled, (void)text;
  if (key == -1 || key == -2) {
    p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               key == -1 ? QStringLiteral("現スタイル") : QStringLiteral("変更しない"));
    return;
  }
  CRoFig* fig = ActiveFig();
  CRoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
  if (styles == nullptr || key < 0 || r.width() <= 0 || r.height() <= 0) return;
  // The device object draws on a bitmap of the item's background.
  HDC dc = brask::CreateMemoryDC(r.width(), r.height());
  HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const RECT all{0, 0, r.width(), r.height()};
  FillRect(dc, &all, back);
  DeleteObject(back);
  CRoGdi gdi;
  if (gdi.Begin(dc, 0)) {
    styles->UpdateGdi(&gdi, 0.0);
    gdi.SetColor(0, GetSysColor(COLOR_WINDOWTEXT));
    gdi.SetColor(1, GetSysColor(COLOR_CAPTIONTEXT));
    gdi.Line(2, r.height() / 2, r.width() - 2, r.height() / 2, selected ? 1 : 0, key, 1);
    gdi.End();
  }
  QImage image(r.width(), r.height(), QImage::Format_RGB32);
  if (const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr))
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) image.setPixel(x, y, Colour(px[y * r.width() + x]).rgb());
  DeleteDC(dc);
  p.drawImage(r.topLeft(), image);
}

// ---------------------------------------------------------------------------
// Pages

CMaskPageBase::CMaskPageBase(QWidget* parent) : QWidget(parent) {}

void CMaskPageBase::contextMenuEvent(QContextMenuEvent* event) {
  if (m_buttons.empty()) return;  // the options page has no menu
  ShowContextMenu(event->globalPos());
}

void CMaskPageBase::ShowContextMenu(const QPoint& global) {
  HMENU menu = ::CreatePopupMenu();
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].first == kButtonAll || m_buttons[i].first == kButtonInvert)
      ::AppendMenuA(menu, MF_STRING, 100 + i, brask::Utf8ToCp932(m_buttons[i].second->text().toStdString()).c_str());
  const UINT id = static_cast<UINT>(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                     global.x(), global.y(), 0, nullptr, nullptr));
  ::DestroyMenu(menu);
  if (id < 100 || id - 100 >= m_buttons.size()) return;
  // Posted: the button's click reaches the list after the menu has gone.
  QPushButton* button = m_buttons[id - 100].second;
  QTimer::singleShot(0, button, [button] { button->click(); });
}

CMaskListPage::CMaskListPage(QWidget* parent, Criterion criterion)
    : CMaskPageBase(parent), m_criterion(std::move(criterion)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  m_pList = m_criterion.makeList ? m_criterion.makeList(this) : new CListElemMask(this);
  auto* buttons = new CRoMaskListButtons(m_pList, this);
  // A button's change is applied once, when it is through.
  buttons->batch = [this](const std::function<void()>& change) {
    m_bFilling = true;
    change();
    m_bFilling = false;
    ApplySelection();
  };
  layout->addWidget(buttons);
  layout->addWidget(m_pList, 1);
  m_buttons = {{kButtonAll, buttons->GetSelectAllButton()}, {kButtonInvert, buttons->GetInvertButton()}};
  connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_bFilling) ApplySelection();
  });
  SetMask(nullptr, nullptr);
}

void CMaskListPage::SetMask(CRoElemMask* pMask, CRoFig* pFig) {
  m_bFilling = true;
  m_pList->hide();
  m_pList->clear();
  m_pMask = pMask;
  m_pFig = pFig;
  m_pList->SetFigure(pFig);
  m_pList->setEnabled(m_criterion.needsMaskOnly ? pMask != nullptr : pFig != nullptr);
  for (const Entry& e : m_criterion.entries(pFig)) {
    if (pMask != nullptr && e.key >= 0 && !m_criterion.test(*pMask, e.key, 1)) continue;
    auto* item = new QListWidgetItem(e.text, m_pList);
    item->setData(Qt::UserRole, e.key);
    item->setSizeHint(QSize(0, ItemHeight()));
    item->setSelected(pMask != nullptr && e.key >= 0 && m_criterion.test(*pMask, e.key, 0));
  }
  m_pList->scrollToTop();
  m_applied = Selected();
  m_pList->show();
  m_bFilling = false;
}

void CMaskListPage::UpdateFromMask() {
  if (m_pMask == nullptr || m_pFig == nullptr) return;
  m_bFilling = true;
  const int top = m_pList->verticalScrollBar() != nullptr ? m_pList->verticalScrollBar()->value() : 0;
  for (int i = 0; i < m_pList->count(); ++i) {
    QListWidgetItem* item = m_pList->item(i);
    const int key = item->data(Qt::UserRole).toInt();
    item->setSelected(key >= 0 && m_criterion.test(*m_pMask, key, 0));
  }
  if (m_pList->verticalScrollBar() != nullptr) m_pList->verticalScrollBar()->setValue(top);
  m_applied = Selected();
  m_bFilling = false;
}

int CMaskListPage::ItemHeight() const {
  return m_criterion.fontItems ? m_pList->fontMetrics().height() + 6 : kListItemHeight;
}

std::vector<int> CMaskListPage::Selected() const {
  std::vector<int> keys;
  for (int i = 0; i < m_pList->count(); ++i) {
    if (m_pList->item(i)->isSelected()) keys.push_back(m_pList->item(i)->data(Qt::UserRole).toInt());
  }
  return keys;
}

void CMaskListPage::ApplySelection() {
  // Without a mask (or, but for the element kinds, a drawing) nothing is applied.
  if (m_pMask == nullptr || (!m_criterion.needsMaskOnly && m_pFig == nullptr)) return;
  if (m_onChanging) m_onChanging();
  std::vector<int> now = Selected();
  if (m_criterion.setAll) {
    m_criterion.setAll(*m_pMask, now);
  } else {
    for (int i = 0; i < m_pList->count(); ++i) {
      QListWidgetItem* item = m_pList->item(i);
      const int key = item->data(Qt::UserRole).toInt();
      if (key >= 0) m_criterion.set(*m_pMask, key, item->isSelected());
    }
  }
  if (now == m_applied || m_pFig == nullptr) return;
  m_applied = std::move(now);
  if (m_onChanged) m_onChanged();
}


CMaskOptionsPage::CMaskOptionsPage(QWidget* parent) : CMaskPageBase(parent) {
  m_pFill = new QCheckBox(QStringLiteral("塗り"), this);
  m_pFill->setGeometry(4, 0, 116, 20);
  connect(m_pFill, &QCheckBox::clicked, this, [this] { Toggle(ELEMMASK_ETC_FILL, m_pFill); });
  // Application names are code page 932.
  CRoCommandManager* manager = roGetCommandManager();
  if (manager != nullptr && manager->GetApp(brask::Utf8ToCp932("マークアップ").c_str()) != nullptr) {
    m_pMarkup = new QCheckBox(QStringLiteral("マークアップ"), this);
    m_pMarkup->setGeometry(4, 20, 136, 20);
    connect(m_pMarkup, &QCheckBox::clicked, this, [this] {
      if (StandardStoreActive()) {
        Toggle(ELEMMASK_ETC_MARKUP, m_pMarkup);
      } else if (m_pMask != nullptr) {
        m_pMarkup->setChecked((m_pMask->GetEtcStyle(0) & ELEMMASK_ETC_MARKUP) != 0);
      }
    });
  }
  SetMask(nullptr, nullptr);
}

void CMaskOptionsPage::SetMask(CRoElemMask* pMask, CRoFig* pFig) {
  m_pMask = pMask;
  m_pFig = pFig;
  UpdateFromMask();
  m_pFill->setEnabled(pMask != nullptr);
  if (pMask == nullptr) m_pFill->setChecked(false);
  if (m_pMarkup != nullptr) {
    m_pMarkup->setEnabled(StandardStoreActive());
    if (pMask == nullptr) m_pMarkup->setChecked(false);
  }
}

bool CMaskOptionsPage::StandardStoreActive() const {
  CRoDtbCtrl* stores = m_pFig != nullptr ? m_pFig->GetDtbCtrl() : nullptr;
  return m_pMask != nullptr && stores != nullptr &&
         stores->GetActiveDtbNo() == stores->FindName(DTBCTRL_STANDARD_NAME);
}

void CMaskOptionsPage::UpdateFromMask() {
  if (m_pMask == nullptr) return;
  m_pFill->setChecked((m_pMask->GetEtcStyle(0) & ELEMMASK_ETC_FILL) != 0);
  if (m_pMarkup != nullptr) {
    m_pMarkup->setChecked((m_pMask->GetEtcStyle(0) & ELEMMASK_ETC_MARKUP) != 0);
    m_pMarkup->setEnabled(StandardStoreActive());
  }
}

void CMaskOptionsPage::Toggle(DWORD bit, QCheckBox* box) {
  if (m_pMask == nullptr) return;
  if (m_onChanging) m_onChanging();
  const DWORD style = m_pMask->GetEtcStyle(0);
  m_pMask->SetEtcStyle(box->isChecked() ? (style | bit) : (style & ~bit), 0);
  if (m_pFig != nullptr && m_onChanged) m_onChanged();
}

// ---------------------------------------------------------------------------
// Box

CRoElemMaskBox::CRoElemMaskBox(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pToolBox = new CRoToolBox(this);
  layout->addWidget(m_pToolBox);
  struct PageDef {
    const char* caption;  // code page 932 for the tool box
    std::function<Criterion()> criterion;
    int rows, extra;
  };
  // The captions in code page 932: 要素 区分 線種 ペン カラー.
  const PageDef defs[] = {{"\x97\x76\x91\x66", EtypeCriterion, 6, 31},
                          {"\x8B\xE6\x95\xAA", NodeCriterion, 9, 22},
                          {"\x90\xFC\x8E\xED", LineStyleCriterion, 8, 34},
                          {"\x83\x79\x83\x93", PenCriterion, 11, 46},
                          {"\x83\x4A\x83\x89\x81\x5B", ColorCriterion, 11, 46}};
  for (int i = 0; i < PAGE_OPTIONS; ++i) {
    auto* page = new CMaskListPage(nullptr, defs[i].criterion());
    // The element, node and line-style pages count in the page's item height
    // (the font's height + 6), the pen and colour pages in their lists' 16 pixels.
    const int item = i <= PAGE_LSTYLE ? page->GetList()->fontMetrics().height() + 6 : kListItemHeight;
    page->setMaximumHeight(item * defs[i].rows + defs[i].extra);
    m_pages[i] = page;
    m_pToolBox->AddPage(defs[i].caption, page);
  }
  auto* options = new CMaskOptionsPage(nullptr);
  options->setMaximumHeight(44);
  options->setMinimumHeight(44);
  m_pages[PAGE_OPTIONS] = options;
  m_pToolBox->AddPage("\x82\xBB\x82\xCC\x91\xBC", options);  // その他
  for (CMaskPageBase* page : m_pages) {
    page->m_onChanging = [this] {
      if (HasFigure()) m_mask = *m_pFig->GetFigInt()->GetElemMask();
    };
    page->m_onChanged = [this] { OnPageChanged(); };
  }
  for (int i = PAGE_LSTYLE; i < PAGE_COUNT; ++i) m_pToolBox->ExpandPage(i, FALSE);
  LoadState();
}

CRoElemMaskBox::~CRoElemMaskBox() { SaveState(); }

namespace {
constexpr const char* kWorkspaceKey = "Workspace\\ElemMaskBox";
constexpr const char* kPagesValue = "Pages";
}  // namespace

void CRoElemMaskBox::LoadState() {
  CRoRegistry key(nullptr, KEY_READ);
  DWORD type = 0;
  std::string bytes;
  if (!key.Open(roGetRegistryRoot() + kWorkspaceKey) || !key.QueryValue(kPagesValue, &type, &bytes) ||
      type != REG_BINARY || bytes.size() != PAGE_COUNT)
    return;
  for (int i = 0; i < PAGE_COUNT; ++i) m_pToolBox->ExpandPage(i, bytes[size_t(i)] != 0 ? TRUE : FALSE);
}

void CRoElemMaskBox::SaveState() const {
  BYTE pages[PAGE_COUNT] = {};
  for (int i = 0; i < PAGE_COUNT; ++i) pages[i] = m_pToolBox->IsPageExpanded(i) ? 1 : 0;
  CRoRegistry key;
  if (key.Create(roGetRegistryRoot() + kWorkspaceKey)) key.Write(kPagesValue, pages, DWORD(PAGE_COUNT));
}

void CRoElemMaskBox::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CRoElemMaskBox::SetDocument(CDocument* pDoc) {
  SetFigure(pDoc != nullptr && roGetFigManager() != nullptr ? roGetFigManager()->GetFig(pDoc) : nullptr);
}

bool CRoElemMaskBox::HasFigure() const {
  // Compared as an address only: a drawing that was closed is never touched.
  CRoFigManager* figs = roGetFigManager();
  return m_pFig != nullptr && figs != nullptr && figs->GetIndex(m_pFig) >= 0;
}

void CRoElemMaskBox::SetFigure(CRoFig* pFig) {
  m_pFig = pFig;
  if (!HasFigure() || m_pFig->GetFigInt() == nullptr) m_pFig = nullptr;
  CRoElemMask* mask = nullptr;
  if (m_pFig != nullptr) {
    m_mask = *m_pFig->GetFigInt()->GetElemMask();
    mask = &m_mask;
  }
  for (CMaskPageBase* page : m_pages) page->SetMask(mask, m_pFig);
}

void CRoElemMaskBox::Refresh() {
  if (!HasFigure()) return;
  m_mask = *m_pFig->GetFigInt()->GetElemMask();
  for (CMaskPageBase* page : m_pages) page->UpdateFromMask();
}

void CRoElemMaskBox::OnPageChanged() {
  if (!HasFigure()) return;
  *m_pFig->GetFigInt()->GetElemMask() = m_mask;
  if (CRoViewCtrl* views = m_pFig->GetViewCtrl()) {
    views->ResetImage(-2);
    views->Redraw(-2, 0, 1);
  }
  ++m_nRedraws;
}
