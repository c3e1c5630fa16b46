// The window of the layer dialog over Qt Widgets. Qt's headers need UTF-8
// literals: the texts here are UTF-8; the fields are code page 932.
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/DlgLayer.h"
#include "dialogs/DlgLayerQt.h"
#include "figure/RoLayerCtrl.h"

using namespace layer_qt;

namespace DlgLayer_detail {

struct Controls {
  QLineEdit* name = nullptr;
  QLineEdit* comment = nullptr;
  QComboBox* mode = nullptr;
  QLineEdit* scale[4] = {};
  QLabel* yLabel = nullptr;
  QButtonGroup* state = nullptr;
  QCheckBox* print = nullptr;
  QCheckBox* protect = nullptr;
};

// The controls that follow the dialog's fields after a change of the scale mode.
void ShowScale(const CDlgLayer& d, Controls& c) {
  for (int k = 0; k < 4; ++k) {
    c.scale[k]->setText(Q(d.m_strScale[k]));
    c.scale[k]->setEnabled(d.m_bScaleEnabled[k]);
  }
  c.yLabel->setEnabled(d.m_bYLabelEnabled);
}

void ReadScale(const Controls& c, CDlgLayer& d) {
  for (int k = 0; k < 4; ++k) d.m_strScale[k] = FromQ(c.scale[k]->text());
}

}  // namespace DlgLayer_detail

using namespace DlgLayer_detail;

int CDlgLayer::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  OnInitDialog();
  QDialog dlg(QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                           : QApplication::activeWindow());
  dlg.setObjectName(Name(IDD));
  dlg.setWindowTitle(Q(GetCaption()));
  Controls c;
  auto* layout = new QVBoxLayout(&dlg);

  auto* top = new QGridLayout;
  c.name = Named(new QLineEdit(Q(m_strName)), idName);
  c.comment = Named(new QLineEdit(Q(m_strComment)), idComment);
  auto* nameLabel = new QLabel("名称(&N):");
  nameLabel->setBuddy(c.name);
  top->addWidget(nameLabel, 0, 0);
  top->addWidget(c.name, 0, 1);
  auto* commentLabel = new QLabel("コメント(&C):");
  commentLabel->setBuddy(c.comment);
  top->addWidget(commentLabel, 1, 0);
  top->addWidget(c.comment, 1, 1);
  c.name->setEnabled(!m_bMulti);
  c.comment->setReadOnly(m_bCommentReadOnly);
  layout->addLayout(top);

  auto* scale = new QGroupBox("スケール");
  auto* scaleLayout = new QGridLayout(scale);
  c.mode = Named(new QComboBox, idScaleMode);
  c.mode->addItem("通常");
  c.mode->addItem("Xスケール");
  c.mode->setCurrentIndex(m_nScaleMode);
  const int ids[4] = {idXNum, idXDen, idYNum, idYDen};
  for (int k = 0; k < 4; ++k) {
    c.scale[k] = Named(new QLineEdit, ids[k]);
    c.scale[k]->setAlignment(Qt::AlignRight);
  }
  c.yLabel = Named(new QLabel("Yスケール :"), idYLabel);
  scaleLayout->addWidget(c.mode, 0, 0);
  scaleLayout->addWidget(c.scale[0], 0, 1);
  scaleLayout->addWidget(new QLabel("/"), 0, 2);
  scaleLayout->addWidget(c.scale[1], 0, 3);
  scaleLayout->addWidget(c.yLabel, 1, 0);
  scaleLayout->addWidget(c.scale[2], 1, 1);
  scaleLayout->addWidget(new QLabel("/"), 1, 2);
  scaleLayout->addWidget(c.scale[3], 1, 3);

  auto* state = new QGroupBox("状態");
  auto* stateLayout = new QHBoxLayout(state);
  c.state = new QButtonGroup(&dlg);
  const struct {
    int id, state;
    const char* text;
  } states[] = {{idReference, 2, "参照"}, {idShow, 1, "表示"}, {idHide, 0, "非表示"}};
  for (const auto& s : states) {
    auto* b = Named(new QPushButton(s.text), s.id);
    b->setCheckable(true);
    // A choice, not an action: Enter stays OK's.
    b->setAutoDefault(false);
    c.state->addButton(b, s.state);
    stateLayout->addWidget(b);
  }
  CheckOnly(c.state, m_nState);

  auto* options = new QGroupBox("オプション");
  auto* optionLayout = new QHBoxLayout(options);
  c.print = Named(new QCheckBox("印刷対象"), idPrint);
  SetCheckValue(c.print, m_nPrint, m_bTriState);
  c.protect = Named(new QCheckBox("保護"), idProtect);
  c.protect->setChecked(false);
  c.protect->hide();
  optionLayout->addWidget(c.print);
  optionLayout->addWidget(c.protect);

  auto* middle = new QHBoxLayout;
  middle->addWidget(scale);
  auto* right = new QVBoxLayout;
  right->addWidget(state);
  right->addWidget(options);
  middle->addLayout(right);
  layout->addLayout(middle);

  layout->addWidget(new QLabel("所属フィルタ:"));
  const int filters = m_pLayers != nullptr ? m_pLayers->GetFilterCount() : 0;
  TickList list(
      idFilters, filters,
      [this](int row, int column) {
        const CRoFilter* f = m_pLayers->GetFilter(row);
        return column == 0 ? f->GetName() : f->GetComment();
      },
      [this](int row) { return GetFilterImage(row); }, [this](int row) { ToggleFilter(row); });
  layout->addWidget(list.table);

  ShowScale(*this, c);
  QObject::connect(c.mode, qOverload<int>(&QComboBox::activated), &dlg, [this, &c, &list](int index) {
    ReadScale(c, *this);
    m_nScaleMode = index;
    OnScaleModeChanged();
    ShowScale(*this, c);
    list.Refresh();
  });
  QObject::connect(c.state, &QButtonGroup::idClicked, &dlg, [this](int s) { OnStateClicked(s); });
  new FocusHook(c.comment, [this, &c](bool gained) {
    if (!m_bMulti || m_stComment != fieldDiffers) return;
    if (gained)
      c.comment->setReadOnly(false);
    else if (c.comment->text() == Q(layeredit::kUnchanged))
      c.comment->setReadOnly(true);
  });

  layout->addWidget(OkCancel(
      &dlg,
      [this, &c, &dlg] {
        m_strName = FromQ(c.name->text());
        m_strComment = FromQ(c.comment->text());
        for (int k = 0; k < 4; ++k)
          if (!m_bMulti || c.scale[k]->isEnabled()) m_strScale[k] = FromQ(c.scale[k]->text());
        m_nScaleMode = c.mode->currentIndex();
        m_nState = c.state->checkedId();
        m_nPrint = CheckValue(c.print);
        m_nProtect = 0;
        if (OnOK()) {
          dlg.accept();
          return;
        }
        c.name->setFocus();
        c.name->selectAll();
      },
      [&dlg] { dlg.reject(); }));

  dlg.resize(dlg.sizeHint().expandedTo(QSize(420, 330)));
  list.FitColumns(list.table->viewport()->width() > 100 ? list.table->viewport()->width() : 380);
  const int first = GetFirstSelectingFilter();
  if (first >= 0) list.table->scrollToItem(list.table->item(first, 0), QAbstractItemView::PositionAtTop);
  // A tick reached the working table when it was given: Cancel keeps it.
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
