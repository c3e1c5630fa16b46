// Tests of the batch output dialog's window (DlgOutputFig.cpp): the table over
// the items, the information text, and a run from its button with the log.
#include <QAbstractItemModel>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "BatchOutputKit.h"
#include "QtTestApp.h"

namespace batch_dialog_qt_test {

using batch_test::BatchFolder;

class BatchDialog : public ::testing::Test {
 protected:
  void SetUp() override { brask_test::QtTestApp(); }
  BatchFolder dir;
};

TEST_F(BatchDialog, ListsItemsShowsInformationAndRunsWithALog) {
  batch_test::RecordingList dlg(COutputFigList::MODE_IMAGE);
  dlg.m_image.format = 1;
  dlg.m_image.width = 320;
  dlg.m_image.height = 240;
  dlg.AddPaths({dir.Drawing("site/plan-a.zpw", 400).c_str(), dir.Drawing("site/plan-b.zpw", 1200).c_str(),
                dir.Drawing("site/detail.zpw", 3000).c_str(), dir.Path("site/missing.zpw").c_str()});
  QDialog* window = dlg.Create();
  window->show();
  auto* table = window->findChild<QTableView*>("8780");
  ASSERT_NE(table, nullptr);
  QAbstractItemModel* model = table->model();
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(model->columnCount(), 9);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "ファイル");
  EXPECT_EQ(model->headerData(8, Qt::Horizontal).toString(), "保存形式");
  EXPECT_EQ(model->data(model->index(0, 0)).toString(), "plan-a.zpw");
  EXPECT_EQ(model->data(model->index(0, 1)).toString(), QString::fromStdString(dir.Path("site")));
  EXPECT_EQ(model->data(model->index(0, 8)).toString(), "PNG 320 x 240");
  EXPECT_EQ(model->data(model->index(0, 7)).toString(), "1 / 1");
  EXPECT_EQ(window->findChild<QLabel*>("8870")->text(), "出力ファイルリスト [Total 4]：");

  table->selectRow(1);
  auto* info = window->findChild<QPlainTextEdit*>("8782");
  EXPECT_TRUE(info->toPlainText().startsWith("[ファイル]   " + QString::fromStdString(dir.Path("site/plan-b.zpw"))))
      << info->toPlainText().toStdString();
  EXPECT_TRUE(info->toPlainText().contains("[イメージ化] PNG 320 x 240"));
  EXPECT_FALSE(window->findChild<QLabel*>("8789")->pixmap().isNull());

  if (const char* shot = ::getenv("BATCH_SCREENSHOT")) window->grab().save(QString::fromUtf8(shot));

  // Hiding the details leaves two columns.
  window->findChild<QToolButton*>("100")->click();
  EXPECT_EQ(model->columnCount(), 2);
  window->findChild<QToolButton*>("100")->click();

  window->findChild<QPushButton*>("8786")->click();
  EXPECT_TRUE(info->toPlainText().startsWith("出図中・・・"));
  EXPECT_TRUE(info->toPlainText().trimmed().endsWith("完了")) << info->toPlainText().toStdString();
  EXPECT_TRUE(std::filesystem::exists(dir.Path("site/detail.png")));
}

}  // namespace batch_dialog_qt_test
