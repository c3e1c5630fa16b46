// The mask list box's standard buttons over Qt Widgets; the texts are UTF-8.
#include "ui/uimasklist.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>

CRoMaskListButtons::CRoMaskListButtons(QAbstractItemView* list, QWidget* parent)
    : QWidget(parent), m_pList(list) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  m_pAll = new QPushButton(QStringLiteral("全選択"), this);
  m_pInvert = new QPushButton(QStringLiteral("反転"), this);
  m_pAll->setObjectName("selectAll");
  m_pInvert->setObjectName("invert");
  // Narrow lists keep both buttons: each may shrink to its text.
  for (QPushButton* button : {m_pAll, m_pInvert}) {
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 12);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  connect(m_pAll, &QPushButton::clicked, this, [this] { Run([this] { SelectAll(m_pList); }); });
  connect(m_pInvert, &QPushButton::clicked, this, [this] { Run([this] { Invert(m_pList); }); });
}

void CRoMaskListButtons::Run(const std::function<void()>& change) {
  if (m_pList == nullptr || !m_pList->isEnabled()) return;
  if (batch)
    batch(change);
  else
    change();
}

void CRoMaskListButtons::SelectAll(QAbstractItemView* list) {
  if (list != nullptr) list->selectAll();
}

void CRoMaskListButtons::Invert(QAbstractItemView* list) {
  if (list == nullptr || list->model() == nullptr || list->selectionModel() == nullptr) return;
  QAbstractItemModel* model = list->model();
  QItemSelection all(model->index(0, 0, list->rootIndex()),
                     model->index(model->rowCount(list->rootIndex()) - 1, 0, list->rootIndex()));
  if (model->rowCount(list->rootIndex()) > 0)
    list->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}
