// Tests of the batch output dialog's window (DlgOutputFig.cpp): the table over
// the items, the information text, a run from its button with the log,
// sorting by the headers, the kept column widths, dropped files and the
// size lines of the information.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "BatchOutputKit.h"
#include "QtTestApp.h"
#include "settings/RoMultiFolder.h"
#include "file/dialogs/RoFileBrowser.h"
#include "win/codepage.h"
#include "figure/RoFigInt.h"
#include "base/RoNumString.h"
#include "command/RoCommandRuntime.h"
#include "TandleTable.h"
#include "output/DlgPrinterSetup.h"
#include "settings/RoUserProperty.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoRegistry.h"
#include "output/DlgMakeImage.h"
#include "QtModal.h"
#include "QtDialogKit.h"
#include "output/OutputQt.h"

namespace batch_dialog_qt_test {

using batch_test::BatchFolder;

// A drawing's area as the information text writes it.
struct GridArea {
  QString w, h, x0, y0, x1, y1;
};
GridArea AreaOf(const std::string& path) {
  CRoFig fig;
  EXPECT_EQ(fig.Load(path.c_str(), 0, 1), 1);
  DRect a{};
  fig.GetFigInt()->GetArea(&a);
  auto n = [](double v) {
    CRoNumString s(3, -1, 0);
    s = v;
    return QString::fromLatin1(s.GetString());
  };
  return {n(a.maxX - a.minX), n(a.maxY - a.minY), n(a.minX), n(a.minY), n(a.maxX), n(a.maxY)};
}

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
  auto* bar = window->findChild<QWidget*>("8870");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->findChild<QLabel*>("caption")->text(), "出力ファイルリスト [Total 4]：");
  auto* details = bar->findChild<QToolButton*>("100");
  auto* remove = bar->findChild<QToolButton*>("101");
  ASSERT_TRUE(details != nullptr && remove != nullptr);
  EXPECT_FALSE(details->icon().isNull());
  EXPECT_FALSE(remove->icon().isNull());
  EXPECT_TRUE(details->isChecked());
  EXPECT_FALSE(remove->isEnabled()) << "nothing selected";

  table->selectRow(1);
  auto* info = window->findChild<QPlainTextEdit*>("8782");
  EXPECT_TRUE(info->toPlainText().startsWith("[ファイル]   " + QString::fromStdString(dir.Path("site/plan-b.zpw"))))
      << info->toPlainText().toStdString();
  EXPECT_TRUE(info->toPlainText().contains("[イメージ化] PNG 320 x 240"));
  EXPECT_TRUE(remove->isEnabled());
  // The drawing's area and scale as numbers are shown.
  const GridArea grid = AreaOf(dir.Path("site/plan-b.zpw"));
  EXPECT_TRUE(info->toPlainText().contains(QString("[図面領域]  %1 × %2").arg(grid.w).arg(grid.h)))
      << info->toPlainText().toStdString();
  EXPECT_TRUE(info->toPlainText().contains(QString("            (%1,%2)-(%3,%4)").arg(grid.x0, grid.y0, grid.x1, grid.y1)));
  EXPECT_TRUE(info->toPlainText().contains("[図面縮尺]  1 / 1"));
  // 全出図条件 accepted: the rows stay selected and the first one's information shows.
  dlg.edit = [](CFileItem*, int) { return 0; };
  window->findChild<QPushButton*>("8788")->click();
  dlg.edit = nullptr;
  ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1);
  EXPECT_TRUE(info->toPlainText().startsWith("[ファイル]   " + QString::fromStdString(dir.Path("site/plan-b.zpw"))));
  EXPECT_FALSE(window->findChild<QLabel*>("8789")->pixmap().isNull());

  if (const char* shot = ::getenv("BATCH_SCREENSHOT")) window->grab().save(QString::fromUtf8(shot));

  // Hiding the details leaves two columns; the button stays to bring them
  // back, and the selected row stays selected.
  details->click();
  EXPECT_EQ(model->columnCount(), 2);
  EXPECT_TRUE(details->isEnabled());
  EXPECT_FALSE(details->isChecked());
  EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
  details->click();
  EXPECT_EQ(model->columnCount(), 9);
  ASSERT_EQ(table->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 1);
  // The window never gets smaller than it opened.
  EXPECT_EQ(window->minimumSize(), QSize(980, 560));

  // The run goes on in the list itself: no other window, the list enabled.
  int others = 0, disabled = 0;
  dlg.onShowLog = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) others += w != window && w->isVisible();
    disabled += !window->isEnabled();
  };
  window->findChild<QPushButton*>("8786")->click();
  EXPECT_EQ(others, 0);
  EXPECT_EQ(disabled, 0);
  EXPECT_TRUE(info->toPlainText().startsWith("出図中・・・"));
  EXPECT_TRUE(info->toPlainText().trimmed().endsWith("完了")) << info->toPlainText().toStdString();
  EXPECT_TRUE(std::filesystem::exists(dir.Path("site/detail.png")));
}

// The file names of the rows, top to bottom.
QStringList Names(QAbstractItemModel* model) {
  QStringList names;
  for (int r = 0; r < model->rowCount(); ++r) names << model->data(model->index(r, 0)).toString();
  return names;
}

void ClickHeader(QTableView* table, int section) {
  QHeaderView* header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
}

TEST_F(BatchDialog, HeaderClicksSortTheRowsAndAddingFilesClearsTheSort) {
  batch_test::RecordingList dlg(COutputFigList::MODE_IMAGE);
  dlg.AddPaths({dir.Drawing("s/b.zpw", 3000).c_str(), dir.Drawing("s/a10.zpw", 400).c_str(),
                dir.Drawing("s/a9.zpw", 1200).c_str()});
  QDialog* window = dlg.Create();
  window->show();
  auto* table = window->findChild<QTableView*>("8780");
  QAbstractItemModel* model = table->model();
  QHeaderView* header = table->horizontalHeader();
  table->selectRow(1);

  ClickHeader(table, 0);
  EXPECT_EQ(Names(model), QStringList({"a9.zpw", "a10.zpw", "b.zpw"}));  // natural order of names
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(window->findChild<QPlainTextEdit*>("8782")->toPlainText().isEmpty());

  ClickHeader(table, 0);
  EXPECT_EQ(Names(model), QStringList({"b.zpw", "a10.zpw", "a9.zpw"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  ClickHeader(table, 0);
  EXPECT_EQ(Names(model), QStringList({"a9.zpw", "a10.zpw", "b.zpw"}));

  // The areas are equally wide: the heights order them.
  ClickHeader(table, 6);
  EXPECT_EQ(Names(model), QStringList({"a10.zpw", "a9.zpw", "b.zpw"}));
  EXPECT_EQ(header->sortIndicatorSection(), 6);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  dlg.AddFiles({dir.Drawing("s/0.zpw", 200).c_str()});
  EXPECT_EQ(header->sortIndicatorSection(), -1);
  EXPECT_EQ(Names(model).last(), "0.zpw");
}

TEST(BatchSort, ColumnsCompareTheirValuesThenTheNames) {
  COutputFigList list(COutputFigList::MODE_IMAGE);
  list.AddPaths({"/d/x.zpw", "/d/y.zpw", "/d/z.zpw", "/c/y.zpw"});
  struct Values {
    int num, den;
    const char* figName;
  };
  const Values values[4] = {{1, 100, "B"}, {1, 1, "A"}, {1, 2, "B"}, {1, 1, "A"}};
  for (int i = 0; i < 4; ++i) {
    CFileItem* item = list.GetItem(i);
    item->m_nScaleNum = values[i].num;
    item->m_nScaleDen = values[i].den;
    item->m_strFigName = values[i].figName;
  }
  struct Case {
    int column, direction;
    std::vector<const char*> order;
  };
  const Case cases[] = {
      {7, 1, {"/c/y.zpw", "/d/y.zpw", "/d/z.zpw", "/d/x.zpw"}},   // 1/1 before 1/2 before 1/100
      {7, -1, {"/d/x.zpw", "/d/z.zpw", "/d/y.zpw", "/c/y.zpw"}},  // reversed, ties too
      {3, 1, {"/c/y.zpw", "/d/y.zpw", "/d/x.zpw", "/d/z.zpw"}},   // equal names by file, then folder
      {1, 1, {"/c/y.zpw", "/d/x.zpw", "/d/y.zpw", "/d/z.zpw"}},
  };
  for (const Case& c : cases) {
    list.SortItems(c.column, c.direction);
    std::vector<std::string> got;
    for (int i = 0; i < list.GetCount(); ++i) got.emplace_back(list.GetItemName(list.GetItem(i)).GetString());
    EXPECT_EQ(got, std::vector<std::string>(c.order.begin(), c.order.end())) << "column " << c.column;
  }
}

TEST_F(BatchDialog, ClosingKeepsTheColumnWidthsAndTheSizeForTheNextOpening) {
  {
    batch_test::RecordingList dlg(COutputFigList::MODE_IMAGE);
    QDialog* window = dlg.Create();
    window->resize(1100, 640);
    window->show();
    window->findChild<QTableView*>("8780")->horizontalHeader()->resizeSection(3, 177);
    window->findChild<QPushButton*>("2")->click();
  }
  batch_test::RecordingList again(COutputFigList::MODE_IMAGE);
  QDialog* window = again.Create();
  EXPECT_EQ(window->findChild<QTableView*>("8780")->horizontalHeader()->sectionSize(3), 177);
  EXPECT_EQ(window->size(), QSize(1100, 640));
}

TEST_F(BatchDialog, FilesDroppedOnTheListAreAddedOnce) {
  batch_test::RecordingList dlg(COutputFigList::MODE_IMAGE);
  const std::string first = dir.Drawing("drop/first.zpw", 200), second = dir.Drawing("drop/second.zpw", 200);
  dlg.AddPaths({first.c_str()});
  QDialog* window = dlg.Create();
  window->show();
  QWidget* list = window->findChild<QTableView*>("8780")->viewport();
  auto drop = [&](QMimeData* data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list, &event);
    return enter.isAccepted();
  };
  QMimeData text;
  text.setText("first.zpw");
  EXPECT_FALSE(drop(&text));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
  EXPECT_TRUE(drop(&files));
  QAbstractItemModel* model = window->findChild<QTableView*>("8780")->model();
  EXPECT_EQ(Names(model), QStringList({"first.zpw", "second.zpw"}));
}

TEST_F(BatchDialog, SizeLinesShowTheDrawingOnPaperAndWarnWhenItDoesNotFit) {
  using output_qt::Q;
  COutputFigList print(COutputFigList::MODE_PRINT);
  print.AddPaths({dir.Drawing("size/plan.zpw", 400).c_str()});
  auto* p = dynamic_cast<CFilePrintItem*>(print.GetItem(0));
  ASSERT_NE(p, nullptr);
  print.LoadItemInfo(0, SIZE{0, 0});
  EXPECT_GT(p->m_dSizeFactor, 0.0);  // the drawing's unit
  p->m_area = DRect{0, 0, 400, 200};
  p->m_nScaleNum = 1;
  p->m_nScaleDen = 2;
  p->m_dSizeFactor = 1.0;
  p->m_nPaperWidth = 420;
  p->m_nPaperHeight = 297;
  struct Case {
    int scaleMode;
    double scale;
    QString detail;
  };
  const Case cases[] = {
      {2, 1.5, "[印刷ｻｲｽﾞ] 300 x 150"},
      {2, 3.0, "[印刷ｻｲｽﾞ] 600 x 300  指定の縮尺では用紙に収まりません"},
      {1, 3.0, ""},
  };
  for (const Case& c : cases) {
    p->m_info.iScaleMode = c.scaleMode;
    p->m_info.dScale[0] = c.scale;
    CString desc, detail;
    int w = 0, h = 0;
    EXPECT_EQ(print.DescribeItem(p, desc, w, h, &detail), 1);
    EXPECT_EQ(Q(detail), c.detail);
  }

  COutputFigList plot(COutputFigList::MODE_PLOT);
  plot.AddPaths({"/nowhere/plan.zpw"});
  auto* l = dynamic_cast<CFilePlotterItem*>(plot.GetItem(0));
  ASSERT_NE(l, nullptr);
  l->m_area = DRect{10, 10, 410, 210};
  l->m_param.scaleMode = 2;
  l->m_param.scale = 0.5;
  l->m_param.paper.Width = 250;
  l->m_param.paper.Height = 90;
  CString desc, detail;
  int w = 0, h = 0;
  EXPECT_EQ(plot.DescribeItem(l, desc, w, h, &detail), 1);
  EXPECT_EQ(Q(detail), "[書出ｻｲｽﾞ] 200 x 100  指定の縮尺では用紙に収まりません");

  // Image items name the pen-width mode; a mode outside the list gives no line.
  COutputFigList image(COutputFigList::MODE_IMAGE);
  image.AddPaths({"/nowhere/plan.zpw"});
  auto* m = dynamic_cast<CFileImageItem*>(image.GetItem(0));
  ASSERT_NE(m, nullptr);
  const struct {
    int mode;
    QString detail;
  } pens[] = {{0, "[ペン幅反映] なし\r\n"}, {2, "[ペン幅反映] 画面と同じ\r\n"}, {3, ""}, {-1, ""}};
  for (const auto& c : pens) {
    m->m_param.penWidthMode = c.mode;
    CString text;
    EXPECT_EQ(image.DescribeItem(m, desc, w, h, &text), 1);
    EXPECT_EQ(Q(text), c.detail) << c.mode;
  }
}

// "全出図条件" stores the list's conditions only when they were accepted, the
// folder relative to the system's; an item's conversion conditions show the
// list's overwrite choice.
TEST_F(BatchDialog, ListConditionsAreStoredWhenAcceptedAndOneItemShowsTheListsOverwrite) {
  CRoSystemEnv* env = roGetSystemEnv();
  const CString savedPath = env->GetFilePath();
  env->SetFilePath(dir.Path("sys/Brask.slf").c_str());
  {
    CRoRegistry key;
    ASSERT_TRUE(key.Create(CRoUserProperty::GetRegistryPath()));
  }
  auto stored = [](ImageParam* p, CString* folder) {
    CRoRegistry reg;
    DWORD read = 0;
    return reg.Open(CRoUserProperty::GetRegistryPath()) && reg.Read("ImageParam", p, sizeof *p, &read) &&
           read == sizeof *p && reg.Read("ImageDir", *folder);
  };
  batch_test::RecordingList images(COutputFigList::MODE_IMAGE);
  int answer = IDCANCEL;
  images.edit = [&](CFileItem* item, int all) {
    EXPECT_EQ(all, 1);
    auto* image = static_cast<CFileImageItem*>(item);
    image->m_param.format = 3;
    image->m_strFolder = dir.Path("sys/images/").c_str();
    return answer;
  };
  EXPECT_NE(images.EditAllConditions(), 0);
  ImageParam p{};
  CString folder;
  EXPECT_FALSE(stored(&p, &folder)) << "nothing stored after a cancel";
  answer = 0;
  EXPECT_EQ(images.EditAllConditions(), 0);
  ASSERT_TRUE(stored(&p, &folder));
  EXPECT_EQ(p.format, 3);
  EXPECT_STREQ(folder, "images/");

  batch_test::RecordingList convert(COutputFigList::MODE_CONVERT);
  convert.m_conv.overwrite = 2;
  convert.AddPaths({dir.Path("a.zpw").c_str()});
  auto* item = static_cast<CFileConvertItem*>(convert.GetItem(0));
  item->m_param.overwrite = 0;
  bool shown = false;
  brask_test::WhenModalShown([&](QDialog* d) {
    auto* overwrite = brask_test::DialogChild<QAbstractButton>(d, CDlgConvParm::idOverwrite);
    shown = overwrite != nullptr && overwrite->isChecked();
    brask_test::PressButton(d, IDCANCEL);
  });
  convert.EditConditions(item, 0);
  EXPECT_TRUE(shown);
  env->SetFilePath(savedPath);
}

// A file's print conditions are edited with its drawing at hand: in the
// drawing's paper mode the dialog looks for the drawing's paper ("***" only
// without a drawing).
TEST_F(BatchDialog, APrintItemsConditionsAreEditedWithItsDrawing) {
  batch_test::RecordingList prints(COutputFigList::MODE_PRINT);
  prints.AddPaths({dir.Drawing("plan.zpw").c_str()});
  auto* item = static_cast<CFilePrintItem*>(prints.GetItem(0));
  item->m_info.iScaleMode = CRoPrinterInfo::ScaleFigPaper;
  QString paper;
  brask_test::WhenModalNamed("603", [&](QDialog* d) {
    if (auto* label = d->findChild<QLabel*>(QString::number(DlgPrinterSetup::idPaperName))) paper = label->text();
    brask_test::PressButton(d, IDCANCEL);
  });
  const int figs = int(CRoFig::m_lstFig.GetCount());
  EXPECT_NE(prints.EditConditions(item, 0), 0);
  EXPECT_FALSE(paper.isEmpty());
  EXPECT_NE(paper, "***") << paper.toStdString();
  EXPECT_EQ(int(CRoFig::m_lstFig.GetCount()), figs) << "the drawing read for the dialog goes with it";
}

// Delete in the list deletes the selected rows' items; a run of the
// selected rows (これだけ出図) keeps the window state as it was.
TEST_F(BatchDialog, DeleteRemovesTheSelectedRowsAndARunOfThemKeepsTheWindowState) {
  batch_test::RecordingList dlg(COutputFigList::MODE_IMAGE);
  dlg.m_image.format = 1;
  dlg.m_image.width = 32;
  dlg.m_image.height = 24;
  dlg.AddPaths({dir.Drawing("d/a.zpw").c_str(), dir.Drawing("d/b.zpw").c_str(), dir.Drawing("d/c.zpw").c_str()});
  QDialog* window = dlg.Create();
  window->show();
  auto* table = window->findChild<QTableView*>("8780");
  table->setFocus();
  table->selectionModel()->select(table->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  table->selectionModel()->select(table->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(table, Qt::Key_Delete);
  ASSERT_EQ(dlg.GetCount(), 1);
  EXPECT_EQ(std::string(dlg.GetItemName(dlg.GetItem(0))), dir.Path("d/b.zpw"));
  window->resize(1200, 700);
  table->selectRow(0);
  brask_test::WhenPopupShown([](QMenu* menu) {
    menu->setActiveAction(menu->actions().front());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at = table->visualRect(table->model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  int asked = 0;
  QObject::connect(table, &QWidget::customContextMenuRequested, [&asked] { ++asked; });
  QCoreApplication::sendEvent(table->viewport(), &event);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(std::string(dlg.m_strLog).find(brask::Utf8ToCp932("完了")), std::string::npos) << "the selected row ran";
  CRoRegistry reg;
  CRect saved;
  EXPECT_FALSE(reg.Open(CRoUserProperty::GetRegistryPath("CDlgOutputFig")) && reg.Read("WindowRect", saved))
      << "only the run of all rows keeps it";
}

// The running command's image becomes the list's icon, its surround (the
// colour of the top-left pixel) transparent.
TEST_F(BatchDialog, TheCommandsImageIsTheIconWithItsSurroundTransparent) {
  std::vector<uint32_t> bits(16 * 15, 0xC0C0C0);  // the tool bar grey, top-down rows
  for (int y = 4; y < 11; ++y)
    for (int x = 4; x < 12; ++x) bits[size_t(y) * 16 + size_t(x)] = 0x000000;
  HBITMAP image = CreateBitmap(16, 15, 1, 32, bits.data());
  ASSERT_NE(image, nullptr);
  const QIcon icon = CDlgOutputFig::CommandIcon(image);
  DeleteObject(image);
  ASSERT_FALSE(icon.isNull());
  const QImage shown = icon.pixmap(16, 15).toImage();
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  int ink = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) ink += qAlpha(shown.pixel(x, y)) != 0;
  EXPECT_EQ(ink, 8 * 7);
}

// "ﾌｧｲﾙを追加" browses the data folders followed by the symbol and pattern folders.
TEST_F(BatchDialog, AddingFilesBrowsesTheDataSymbolAndPatternFolders) {
  CRoSystemEnv* env = roGetSystemEnv();
  const CRoMultiFolder data = env->m_dataFolder, symbols = env->m_symbolFolder, patterns = env->m_patternFolder;
  env->m_dataFolder = CRoMultiFolder();
  env->m_symbolFolder = CRoMultiFolder();
  env->m_patternFolder = CRoMultiFolder();
  env->m_dataFolder.SetFolder(0, "図面", dir.Path("data").c_str(), 1);
  env->m_symbolFolder.SetFolder(0, "シンボル", dir.Path("symbols").c_str(), 1);
  env->m_patternFolder.SetFolder(0, "パターン", dir.Path("patterns").c_str(), 1);
  CRoFileBrowser browser(nullptr);
  CDlgOutputFig::PrepareFileBrowser(browser, CString(), 0);
  const CRoMultiFolder& listed = browser.GetFolderList();
  ASSERT_EQ(listed.GetCount(), 3);
  CString name, folder;
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    listed.GetFolder(i, &name, &folder);
    names.emplace_back(name.GetString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"図面", "シンボル", "パターン"}));
  env->m_dataFolder = data;
  env->m_symbolFolder = symbols;
  env->m_patternFolder = patterns;
}

}  // namespace batch_dialog_qt_test
