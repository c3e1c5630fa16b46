// The window of the filter dialog and its page over Qt Widgets. Qt's headers
// need UTF-8 literals: the texts here are UTF-8; the fields are code page 932.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/DlgFilter.h"
#include "dialogs/DlgLayerQt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

using namespace layer_qt;

namespace DlgFilter_detail {

// The page's controls.
struct PageControls {
  QLineEdit* pattern = nullptr;
  QButtonGroup* print = nullptr;
  QButtonGroup* used = nullptr;
  QButtonGroup* scale = nullptr;
  QComboBox* mode = nullptr;
  QLineEdit* numbers[4] = {};
  QLabel* yLabel = nullptr;
  QLabel* ySlash = nullptr;
};

void ShowPage(const CPropFilterLayer& p, PageControls& c) {
  c.pattern->setText(Q(p.m_strPattern));
  c.pattern->setReadOnly(p.m_bPatternReadOnly);
  CheckOnly(c.print, p.m_nPrint);
  CheckOnly(c.used, p.m_nUsed);
  CheckOnly(c.scale, p.m_nScale);
  c.mode->setCurrentIndex(p.m_nScaleMode);
  c.mode->setEnabled(p.m_bScaleEnabled);
  for (int k = 0; k < 4; ++k) {
    c.numbers[k]->setText(Q(p.m_strScale[k]));
    c.numbers[k]->setReadOnly(p.m_bScaleReadOnly);
    c.numbers[k]->setEnabled(p.m_bScaleEnabled);
    if (k >= 2) c.numbers[k]->setVisible(p.m_bYShown);
  }
  for (QLabel* l : {c.yLabel, c.ySlash}) {
    l->setEnabled(p.m_bScaleEnabled);
    l->setVisible(p.m_bYShown);
  }
}

void ReadPage(const PageControls& c, CPropFilterLayer& p) {
  p.m_strPattern = FromQ(c.pattern->text());
  for (int k = 0; k < 4; ++k) p.m_strScale[k] = FromQ(c.numbers[k]->text());
}

// A row of three push-like radio buttons from the first id.
QButtonGroup* Conditions(QWidget* owner, QGridLayout* grid, int row, const char* label, int firstId,
                         const char* const texts[3]) {
  auto* group = new QButtonGroup(owner);
  grid->addWidget(new QLabel(label), row, 0);
  for (int i = 0; i < 3; ++i) {
    auto* b = Named(new QPushButton(texts[i]), firstId + i);
    b->setCheckable(true);
    group->addButton(b, i);
    grid->addWidget(b, row, 1 + i);
  }
  return group;
}

QWidget* BuildPage(CPropFilterLayer& p, PageControls& c, const std::function<void()>& changed) {
  auto* page = Named(new QWidget, CPropFilterLayer::IDD);
  auto* outer = new QVBoxLayout(page);
  auto* box = new QGroupBox("フィルタ条件");
  outer->addWidget(box);
  auto* grid = new QGridLayout(box);
  c.pattern = Named(new QLineEdit, CPropFilterLayer::idPattern);
  auto* patternLabel = new QLabel("レイヤ名(&L):");
  patternLabel->setBuddy(c.pattern);
  grid->addWidget(patternLabel, 0, 0);
  grid->addWidget(c.pattern, 0, 1, 1, 3);
  static const char* const printTexts[3] = {"条件なし", "対象", "対象外"};
  static const char* const usedTexts[3] = {"条件なし", "使用中", "未使用"};
  static const char* const scaleTexts[3] = {"条件なし", "一致", "不一致"};
  c.print = Conditions(page, grid, 1, "印刷(&P):", CPropFilterLayer::idPrintNone, printTexts);
  c.used = Conditions(page, grid, 2, "使用状況(&U):", CPropFilterLayer::idUsedNone, usedTexts);
  c.scale = Conditions(page, grid, 3, "スケール(&S):", CPropFilterLayer::idScaleNone, scaleTexts);
  c.mode = Named(new QComboBox, CPropFilterLayer::idScaleMode);
  c.mode->addItem("通常");
  c.mode->addItem("Xスケール");
  const int ids[4] = {CPropFilterLayer::idXNum, CPropFilterLayer::idXDen, CPropFilterLayer::idYNum,
                      CPropFilterLayer::idYDen};
  for (int k = 0; k < 4; ++k) {
    c.numbers[k] = Named(new QLineEdit, ids[k]);
    c.numbers[k]->setAlignment(Qt::AlignRight);
  }
  c.yLabel = Named(new QLabel("Yスケール :"), CPropFilterLayer::idYLabel);
  c.ySlash = Named(new QLabel("/"), CPropFilterLayer::idYSlash);
  grid->addWidget(c.mode, 4, 0);
  grid->addWidget(c.numbers[0], 4, 1);
  grid->addWidget(new QLabel("/"), 4, 2);
  grid->addWidget(c.numbers[1], 4, 3);
  grid->addWidget(c.yLabel, 5, 0);
  grid->addWidget(c.numbers[2], 5, 1);
  grid->addWidget(c.ySlash, 5, 2);
  grid->addWidget(c.numbers[3], 5, 3);
  outer->addStretch();

  ShowPage(p, c);
  auto after = [&p, &c, changed] {
    ShowPage(p, c);
    changed();
  };
  QObject::connect(c.print, &QButtonGroup::idClicked, page, [&p, &c, after](int v) {
    ReadPage(c, p);
    p.OnPrintClicked(v);
    after();
  });
  QObject::connect(c.used, &QButtonGroup::idClicked, page, [&p, &c, after](int v) {
    ReadPage(c, p);
    p.OnUsedClicked(v);
    after();
  });
  QObject::connect(c.scale, &QButtonGroup::idClicked, page, [&p, &c, after](int v) {
    ReadPage(c, p);
    p.OnScaleClicked(v);
    after();
  });
  QObject::connect(c.mode, qOverload<int>(&QComboBox::activated), page, [&p, &c, after](int v) {
    ReadPage(c, p);
    p.OnScaleModeChanged(v);
    after();
  });
  // Leaving the field (focus lost, or Return) writes the pattern.
  new FocusHook(c.pattern, [&p, &c](bool gained) {
    if (!gained) return;
    ReadPage(c, p);
    p.OnPatternFocus(true);
    c.pattern->setReadOnly(p.m_bPatternReadOnly);
  });
  QObject::connect(c.pattern, &QLineEdit::editingFinished, page, [&p, &c, after] {
    ReadPage(c, p);
    p.OnPatternFocus(false);
    after();
  });
  return page;
}

}  // namespace DlgFilter_detail

using namespace DlgFilter_detail;

int CDlgFilter::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  if (!OnInitDialog()) return 0;
  QDialog dlg(QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow());
  dlg.setObjectName(Name(IDD));
  dlg.setWindowTitle(Q(GetCaption()));
  auto* layout = new QVBoxLayout(&dlg);

  auto* top = new QGridLayout;
  auto* name = Named(new QLineEdit(Q(m_strName)), idName);
  auto* comment = Named(new QLineEdit(Q(m_strComment)), idComment);
  name->setEnabled(!m_bMulti);
  comment->setReadOnly(m_bCommentReadOnly);
  auto* nameLabel = new QLabel("名称(&N):");
  nameLabel->setBuddy(name);
  top->addWidget(nameLabel, 0, 0);
  top->addWidget(name, 0, 1);
  auto* commentLabel = new QLabel("コメント(&C):");
  commentLabel->setBuddy(comment);
  top->addWidget(commentLabel, 1, 0);
  top->addWidget(comment, 1, 1);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* tabs = Named(new QTabWidget, idTab);
  middle->addWidget(tabs, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("追加レイヤ:"));
  auto* counter = Named(new QLabel(Q(m_strCounter)), idCounter);
  const int rows = m_pLayers != nullptr ? m_pLayers->GetCount() : 0;
  TickList list(
      idLayers, rows,
      [this](int row, int column) {
        const CRoLayer* l = m_pLayers->GetAt(row);
        return column == 0 ? l->GetName() : l->GetComment();
      },
      [this](int row) { return GetLayerImage(row); }, [this](int row) { ToggleLayer(row); });
  auto refresh = [this, &list, counter] {
    list.Refresh();
    counter->setText(Q(m_strCounter));
  };
  QObject::connect(list.table, &QTableWidget::cellClicked, &dlg, refresh);
  right->addWidget(list.table, 1);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel("レイヤ数 :"));
  count->addWidget(counter);
  right->addLayout(count);
  middle->addLayout(right, 1);
  layout->addLayout(middle, 1);

  PageControls pc;
  tabs->addTab(BuildPage(*GetPage(), pc, refresh), "レイヤ情報");
  tabs->setCurrentIndex(0);

  auto* reverse = Named(new QCheckBox("フィルタ条件の反転"), idReverse);
  auto* outside = Named(new QCheckBox("条件外のレイヤは非表示にする"), idOutside);
  SetCheckValue(reverse, m_nReverse, m_bReverseTriState);
  SetCheckValue(outside, m_nOutside, m_bOutsideTriState);
  layout->addWidget(reverse);
  layout->addWidget(outside);
  QObject::connect(reverse, &QCheckBox::clicked, &dlg, [this, reverse, refresh] {
    OnReverseClicked(CheckValue(reverse));
    refresh();
  });

  list.table->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list.table, &QWidget::customContextMenuRequested, &dlg, [this, &list, refresh](const QPoint& at) {
    QMenu menu;
    const struct {
      int id;
      const char* text;
    } items[] = {{cmdFindUp, "チェックONを上検索"}, {cmdFindDown, "チェックONを下検索"}, {0, nullptr},
                 {cmdAllOn, "全てチェックON"},      {cmdAllOff, "全てチェックOFF"}};
    for (const auto& i : items) {
      if (i.text == nullptr) {
        menu.addSeparator();
        continue;
      }
      menu.addAction(i.text)->setData(i.id);
    }
    QAction* chosen = menu.exec(list.table->viewport()->mapToGlobal(at));
    if (chosen == nullptr) return;
    const int found = OnCommand(chosen->data().toInt(), list.table->currentRow());
    if (found >= 0) {
      list.table->selectRow(found);
      list.table->scrollToItem(list.table->item(found, 0));
    }
    refresh();
  });

  layout->addWidget(OkCancel(
      &dlg,
      [this, &dlg, name, comment, reverse, outside, &pc] {
        m_strName = FromQ(name->text());
        m_strComment = FromQ(comment->text());
        m_nReverse = CheckValue(reverse);
        m_nOutside = CheckValue(outside);
        ReadPage(pc, *GetPage());
        if (OnOK()) {
          dlg.accept();
          return;
        }
        name->setFocus();
        name->selectAll();
      },
      [&dlg] { dlg.reject(); }));
  new FocusHook(comment, [this, comment](bool gained) {
    if (!m_bMulti || m_states.comment != fieldDiffers) return;
    if (gained)
      comment->setReadOnly(false);
    else if (comment->text() == Q(layeredit::kUnchanged))
      comment->setReadOnly(true);
  });

  dlg.resize(QSize(620, 520));
  list.FitColumns(280);
  const int scroll = GetScrollRow(10);
  if (scroll >= 0) list.table->scrollToItem(list.table->item(scroll, 0), QAbstractItemView::PositionAtTop);
  if (m_bMulti) dlg.findChild<QPushButton*>(Name(IDOK))->setFocus();
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
