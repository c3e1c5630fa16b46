// The display-mask box and its pages.
// Qt headers first: the Windows macros must never precede them.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstring>

#include "RoElemMaskBox.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLineStyle.h"
#include "ui/uidockqt.h"
#include "ui/uiqt.h"
#include "view/RoViewCtrl.h"

namespace {

constexpr int kListItemHeight = 16;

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
  c.needsMaskOnly = true;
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
  c.set = [](CRoElemMask& m, int key, bool on) { (m.*(on ? kNodeKinds[key].on : kNodeKinds[key].off))(0); };
  return c;
}

Criterion LineStyleCriterion() {
  Criterion c;
  c.entries = [](CRoFig* fig) {
    std::vector<Entry> v;
    CRoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    if (styles == nullptr) return std::vector<Entry>{{QString(), -1}};
    for (int i = 0; i < styles->GetCount(); ++i) {
      if (const CRoLineStyle* s = styles->GetAt(i)) v.push_back({brask::ui::QtString(s->GetName()), s->GetStyleNo()});
    }
    return v;
  };
  c.test = [](const CRoElemMask& m, int key, int bInit) { return m.TestLineStyle(key, bInit) != 0; };
  c.set = [](CRoElemMask& m, int key, bool on) { on ? m.SetLineStyleON(key, 0) : m.SetLineStyleOFF(key, 0); };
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
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

CMaskPageBase::CMaskPageBase(QWidget* parent) : QWidget(parent) {}

CMaskListPage::CMaskListPage(QWidget* parent, Criterion criterion)
    : CMaskPageBase(parent), m_criterion(std::move(criterion)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* buttons = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("全選択"), this);
  auto* invert = new QPushButton(QStringLiteral("反転"), this);
  buttons->addWidget(all);
  buttons->addWidget(invert);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  m_pList = new QListWidget(this);
  m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
  layout->addWidget(m_pList, 1);
  connect(all, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(invert, &QPushButton::clicked, this, [this] { Invert(); });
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
  m_pList->setEnabled(m_criterion.needsMaskOnly ? pMask != nullptr : pFig != nullptr);
  for (const Entry& e : m_criterion.entries(pFig)) {
    if (pMask != nullptr && e.key >= 0 && !m_criterion.test(*pMask, e.key, 1)) continue;
    auto* item = new QListWidgetItem(e.text, m_pList);
    item->setData(Qt::UserRole, e.key);
    item->setSizeHint(QSize(0, kListItemHeight));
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
  for (int i = 0; i < m_pList->count(); ++i) {
    QListWidgetItem* item = m_pList->item(i);
    const int key = item->data(Qt::UserRole).toInt();
    if (key >= 0) m_criterion.set(*m_pMask, key, item->isSelected());
  }
  std::vector<int> now = Selected();
  if (now == m_applied || m_pFig == nullptr) return;
  m_applied = std::move(now);
  if (m_onChanged) m_onChanged();
}

void CMaskListPage::SelectAll() {
  m_bFilling = true;
  m_pList->selectAll();
  m_bFilling = false;
  ApplySelection();
}

void CMaskListPage::Invert() {
  m_bFilling = true;
  for (int i = 0; i < m_pList->count(); ++i) m_pList->item(i)->setSelected(!m_pList->item(i)->isSelected());
  m_bFilling = false;
  ApplySelection();
}

CMaskOptionsPage::CMaskOptionsPage(QWidget* parent) : CMaskPageBase(parent) {
  m_pFill = new QCheckBox(QStringLiteral("塗り"), this);
  m_pFill->setGeometry(4, 0, 116, 20);
  // Seam: the check box "マークアップ" (bit 0x400, standard store only) waits
  // for the command manager to find a loaded application by its name.
  connect(m_pFill, &QCheckBox::clicked, this, [this] { Toggle(ELEMMASK_ETC_FILL, m_pFill); });
  SetMask(nullptr, nullptr);
}

void CMaskOptionsPage::SetMask(CRoElemMask* pMask, CRoFig* pFig) {
  m_pMask = pMask;
  m_pFig = pFig;
  UpdateFromMask();
  m_pFill->setEnabled(pMask != nullptr);
  if (pMask == nullptr) m_pFill->setChecked(false);
}

void CMaskOptionsPage::UpdateFromMask() {
  if (m_pMask == nullptr) return;
  m_pFill->setChecked((m_pMask->GetEtcStyle(0) & ELEMMASK_ETC_FILL) != 0);
}

void CMaskOptionsPage::Toggle(DWORD bit, QCheckBox* box) {
  if (m_pMask == nullptr) return;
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
    page->setMaximumHeight(kListItemHeight * defs[i].rows + defs[i].extra);
    m_pages[i] = page;
    m_pToolBox->AddPage(defs[i].caption, page);
  }
  auto* options = new CMaskOptionsPage(nullptr);
  options->setMaximumHeight(44);
  options->setMinimumHeight(44);
  m_pages[PAGE_OPTIONS] = options;
  m_pToolBox->AddPage("\x82\xBB\x82\xCC\x91\xBC", options);  // その他
  for (CMaskPageBase* page : m_pages) page->m_onChanged = [this] { OnPageChanged(); };
  for (int i = PAGE_LSTYLE; i < PAGE_COUNT; ++i) m_pToolBox->ExpandPage(i, FALSE);
}

void CRoElemMaskBox::SetDocument(CDocument* pDoc) {
  CRoFig* fig = pDoc != nullptr && roGetFigManager() != nullptr ? roGetFigManager()->GetFig(pDoc) : nullptr;
  if (pDoc != nullptr && fig == nullptr) return;
  SetFigure(fig);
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
    // Seam: the drawing keeps its display mask as the words of the current
    // set; the base set stays open until it keeps a whole CRoElemMask.
    m_mask.SetBitAllOn(1);
    ElemMask current;
    std::memcpy(&current, m_pFig->GetFigInt()->GetDrawMask(), sizeof current);
    m_mask.SetElemMask(&current);
    mask = &m_mask;
  }
  for (CMaskPageBase* page : m_pages) page->SetMask(mask, m_pFig);
}

void CRoElemMaskBox::Refresh() {
  if (!HasFigure()) return;
  ElemMask current;
  std::memcpy(&current, m_pFig->GetFigInt()->GetDrawMask(), sizeof current);
  m_mask.SetElemMask(&current);
  for (CMaskPageBase* page : m_pages) page->UpdateFromMask();
}

void CRoElemMaskBox::OnPageChanged() {
  if (!HasFigure()) return;
  ElemMask current;
  m_mask.GetElemMask(&current);
  m_pFig->GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&current));
  if (CRoViewCtrl* views = m_pFig->GetViewCtrl()) {
    views->ResetImage(-2);
    views->Redraw(-2, 0, 1);
  }
  ++m_nRedraws;
}
