// Tests of the batch output run (DlgOutputFigItems.cpp): the log lines of each
// mode, failing entries logged while the run goes on to the last item, one
// drawing in memory at a time, and the list's overwrite choice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveWriters.h"
#include "BatchOutputKit.h"
#include "CupsTestServer.h"
#include "PdfOutputKit.h"
#include "ServerTestKit.h"
#include "CommandTestKit.h"
#include "settings/RoUserProperty.h"
#include "settings/RoRegistry.h"
#include "output/CadMultiOutput.h"
#include "output/DlgOutputFigItems.h"
#include "base/roStrHelper.h"
#include "figure/RoFigHold.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigThumbnail.h"
#include "gdi/winspool.h"

namespace batch_run_test {

using batch_test::BatchFolder;
using batch_test::RecordingList;
namespace fs = std::filesystem;

const std::string kStart = "出図中・・・\r\n";
const std::string kEnd = "\r\n完了\r\n";

std::string Line(int n, const std::string& name) {
  char head[16];
  std::snprintf(head, sizeof head, "\r\n%3d] ", n);
  return head + name;
}
std::string Result(const std::string& text) { return "\r\n       ===> " + text; }

class BatchRun : public ::testing::Test {
 protected:
  BatchFolder dir;
};

TEST_F(BatchRun, ImageModeLogsEveryItemAndGoesOnPastBadEntries) {
  const std::string a = dir.Drawing("a.zpw");
  const std::string missing = dir.Path("missing.zpw");
  const std::string damaged = dir.File("damaged.zpw", std::string(300, '\x5A'));
  // An archive member whose name is far longer than 1024 bytes: it is never cut.
  std::string deep = "deep";
  while (deep.size() < 300) deep += "/" + std::string(120, 'f');
  const std::string zip = dir.File(deep + "/pack.zip", brask_test::WriteStoredZip({{"d/b.zpw", BatchFolder::Read(a)}}));
  const std::string member = zip + "|d/b.zpw";
  const std::string c = dir.Drawing("c.zpw");

  RecordingList list(COutputFigList::MODE_IMAGE);
  list.m_image.format = 1;  // PNG
  list.m_image.width = 200;
  list.m_image.height = 150;
  ASSERT_EQ(list.AddPaths({a.c_str(), missing.c_str(), damaged.c_str(), member.c_str(), c.c_str()}), 5);
  const int figs = int(CRoFig::m_lstFig.GetCount());
  list.RunAll();

  const std::string expected = kStart + Line(1, a) + Result(dir.Path("a.png")) + Line(2, missing) + Line(3, damaged) +
                               Line(4, member) + Result(fs::path(zip).parent_path().string() + "/b.png") + Line(5, c) +
                               Result(dir.Path("c.png")) + kEnd;
  EXPECT_EQ(std::string(list.m_strLog), expected);
  EXPECT_TRUE(fs::exists(dir.Path("a.png")));
  EXPECT_TRUE(fs::exists(fs::path(zip).parent_path() / "b.png"));
  EXPECT_TRUE(fs::exists(dir.Path("c.png")));
  // One drawing at a time: none is left open whenever the log shows.
  for (int n : list.liveFigs) EXPECT_EQ(n, figs);
  EXPECT_TRUE(list.asked.empty());
}

TEST_F(BatchRun, ImageFailuresAreExplainedInTheLog) {
  const std::string a = dir.Drawing("a.zpw");
  RecordingList list(COutputFigList::MODE_IMAGE);
  list.m_image.format = 0;
  list.m_image.width = 40000;  // beyond the bound
  list.m_image.height = 40000;
  list.AddPaths({a.c_str()});
  list.RunAll();
  const std::string expected = kStart + Line(1, a) + Result(dir.Path("a.jpg") + "  書込み不可" +
                               "\r\n       中間Bitmapが作成出来ません。ピクセル数指定を小さくしてみて下さい") + kEnd;
  EXPECT_EQ(std::string(list.m_strLog), expected);
}

// The list's overwrite choice decides for every item, whatever the item's
// own copy of it says.
TEST_F(BatchRun, ConvertFollowsTheListsOverwriteChoice) {
  const std::string one = dir.Drawing("in/one.zpw");
  const std::string two = dir.Drawing("in/two.zpw");
  const std::string out = dir.Path("out");
  const struct {
    int list;                  // 0 ask, 1 refuse, 2 overwrite
    std::vector<int> answers;  // to the questions asked
    const char* results[2];
    size_t asked;
    int answer;  // the procedure's result for the first item: the question's answer, 0 when none was asked
  } cases[] = {
      {1, {}, {"  ｷｬﾝｾﾙ", "  ｷｬﾝｾﾙ"}, 0, 0},
      {2, {}, {"  保存しました", "  保存しました"}, 0, 0},
      {0, {IDNO, IDYES}, {"  ｷｬﾝｾﾙ", "  保存しました"}, 2, IDNO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    for (const char* name : {"one.zpw", "two.zpw"}) dir.File("out/" + std::string(name), "old");
    RecordingList list(COutputFigList::MODE_CONVERT);
    list.m_conv = MultiConvParam{0, 1, 0};
    list.m_strConvDir = out.c_str();
    list.AddPaths({one.c_str(), two.c_str()});
    // The items' own copies say otherwise.
    static_cast<CFileConvertItem*>(list.GetItem(0))->m_param.overwrite = (c.list + 1) % 3;
    static_cast<CFileConvertItem*>(list.GetItem(1))->m_param.overwrite = (c.list + 2) % 3;
    list.m_conv.overwrite = c.list;
    list.answers = c.answers;
    list.RunAll();
    const std::string expected = kStart + Line(1, one) + Result(out + "/one.zpw   (上書き)" + c.results[0]) +
                                 Line(2, two) + Result(out + "/two.zpw   (上書き)" + c.results[1]) + kEnd;
    EXPECT_EQ(std::string(list.m_strLog), expected);
    EXPECT_EQ(list.asked.size(), c.asked);
    EXPECT_EQ(BatchFolder::Read(out + "/one.zpw") == "old", std::string(c.results[0]) == "  ｷｬﾝｾﾙ");
    EXPECT_EQ(BatchFolder::Read(out + "/two.zpw") == "old", std::string(c.results[1]) == "  ｷｬﾝｾﾙ");
    for (const char* name : {"one.zpw", "two.zpw"}) dir.File("out/" + std::string(name), "old");
    list.answers = c.answers;
    CString result;
    EXPECT_EQ(list.ConvertItem(result, static_cast<CFileConvertItem*>(list.GetItem(0))), c.answer);
  }
}

// Every loaded converter that can save is offered, the PDF converter among
// them; the files written take the permissions the user's umask gives.
TEST_F(BatchRun, ConvertOffersEverySavingConverterAndWritesFilesAsTheUserMakesThem) {
  CRoConverter* pdf = pdf_mail_test::PdfConverter();
  ASSERT_NE(pdf, nullptr) << "the PDF converter plug-in is not in bin/Convert";
  const std::string one = dir.Drawing("in/one.zpw");
  RecordingList list(COutputFigList::MODE_CONVERT);
  int pdfIndex = -1;
  for (int i = 0; i < list.GetConvList().GetSize(); ++i)
    if (list.GetConvList()[i] == pdf) pdfIndex = i;
  ASSERT_GE(pdfIndex, 0) << "the PDF converter is offered: " << list.GetFilterString() << " of "
                         << roGetFigManager()->GetConverterList().size() << " converters";
  EXPECT_NE(std::string(list.GetFilterString()).find("*.pdf"), std::string::npos) << list.GetFilterString();
  const std::string out = dir.Path("out");
  fs::create_directories(out);
  const mode_t before = ::umask(022);
  for (int format : {0, list.GetLeadingCount() + pdfIndex}) {
    list.RemoveAll();
    list.m_conv = MultiConvParam{format, 1, 2};
    list.m_strConvDir = out.c_str();
    list.AddPaths({one.c_str()});
    list.RunAll();
  }
  ::umask(before);
  for (const char* name : {"/one.zpw", "/one.pdf"}) {
    struct stat st {};
    ASSERT_EQ(::stat((out + name).c_str(), &st), 0) << name << "\n" << list.m_strLog;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
  }
  EXPECT_EQ(BatchFolder::Read(out + "/one.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(BatchRun, ModifiedOpenDrawingIsConvertedThroughACopy) {
  auto* fig = new CRoFig(-1);
  ASSERT_TRUE(brask_testing::MakeLineArcGridFig(*fig, 100));
  fig->SetPathName(dir.Path("open.zpw").c_str());
  fig->SetModifiedFlag(1);
  CRoFigManager* manager = roGetFigManager();
  ASSERT_GE(manager->Add(fig, -1), 0);
  RecordingList list(COutputFigList::MODE_CONVERT);
  list.m_conv = MultiConvParam{0, 0, 0};
  EXPECT_EQ(list.AddOpenFigs(), manager->GetCount());
  list.RunAll();
  EXPECT_NE(std::string(list.m_strLog).find("open.zpw  保存しました"), std::string::npos) << list.m_strLog;
  EXPECT_TRUE(fs::exists(dir.Path("open.zpw")));
  EXPECT_EQ(fig->IsModified(), 1);
  EXPECT_STREQ(fig->GetPathName(), dir.Path("open.zpw").c_str());
  list.RemoveAll();
  manager->Remove(fig);
}

// A drawing converted to the native format carries its thumbnails as every
// native save does, whether it comes from a file or is open (modified or not);
// an open drawing keeps no thumbnails of its own afterwards.
TEST_F(BatchRun, NativeConversionEmbedsTheThumbnails) {
  // A drawing wide enough for thumbnails of every size.
  const auto make = [](CRoFig& fig) {
    EXPECT_TRUE(brask_testing::MakeLineArcGridFig(fig, 20));
    const DRect area{0, 0, 400, 200};
    fig.GetFigInt()->SetArea(&area, 0);
  };
  const std::string file = dir.Path("file.zpw");
  {
    CRoFig fig;
    make(fig);
    ASSERT_EQ(fig.Save(file.c_str(), 0, nullptr), 1);
    ASSERT_EQ(CRoFigThumbnail().OpenForFileRead(file.c_str()), 0);
  }
  for (int source = 0; source < 3; ++source) {
    SCOPED_TRACE(source);  // 0 a file, 1 an open drawing, 2 a modified open drawing
    const std::string out = dir.Path("out" + std::to_string(source));
    fs::create_directories(out);
    CRoFig* fig = nullptr;
    RecordingList list(COutputFigList::MODE_CONVERT);
    list.m_conv = MultiConvParam{0, 1, 2};
    list.m_strConvDir = out.c_str();
    std::string name = "file.zpw";
    if (source == 0) {
      list.AddPaths({file.c_str()});
    } else {
      fig = new CRoFig(-1);
      make(*fig);
      name = "open" + std::to_string(source) + ".zpw";
      fig->SetPathName(dir.Path(name).c_str());
      fig->SetModifiedFlag(source == 2 ? 1 : 0);
      ASSERT_GE(roGetFigManager()->Add(fig, -1), 0);
      list.AddOpenFigs();
    }
    list.RunAll();
    CRoFigThumbnail thumbs;
    ASSERT_EQ(thumbs.OpenForFileRead((out + "/" + name).c_str()), 1) << list.m_strLog;
    _tFigThumbnailRec* recs = nullptr;
    ASSERT_EQ(thumbs.GetThumbNailBlock(&recs), 6);
    EXPECT_EQ(recs[0].width, 48);
    EXPECT_EQ(recs[5].width, 256);
    if (fig != nullptr) {
      EXPECT_EQ(CRoFigThumbnail(fig).GetThumbNailBlock(nullptr), -1) << "the open drawing is left as it was";
      list.RemoveAll();
      roGetFigManager()->Remove(fig);
    }
  }
}

// An open drawing's item holds the drawing: when the drawing is to close the
// item leaves the list, so the list never points at a freed drawing; while
// the list runs, the drawing stays open.
TEST_F(BatchRun, AnOpenDrawingLeavesTheListWhenItClosesButNotWhileTheListRuns) {
  class ProbingList : public RecordingList {
   public:
    using RecordingList::RecordingList;
    CRoFig* probe = nullptr;
    std::vector<bool> letGo;  // the holders' answer at each showing of the log
    int dropped = 0;

   protected:
    void ShowLog(bool repaint) override {
      if (probe != nullptr) letGo.push_back(CRoFigHold::AskToLetGo(probe));
      RecordingList::ShowLog(repaint);
    }
    void OnItemsDropped() override { ++dropped; }
  };
  CRoFigManager* manager = roGetFigManager();
  CRoFig* figs[2] = {};
  for (int i = 0; i < 2; ++i) {
    figs[i] = new CRoFig(-1);
    ASSERT_TRUE(brask_testing::MakeLineArcGridFig(*figs[i], 50));
    figs[i]->SetPathName(dir.Path(i == 0 ? "a.zpw" : "b.zpw").c_str());
    ASSERT_GE(manager->Add(figs[i], -1), 0);
  }
  ProbingList list(COutputFigList::MODE_IMAGE);
  list.m_image.format = 1;
  list.m_image.width = 64;
  list.m_image.height = 48;
  ASSERT_EQ(list.AddOpenFigs(), 2);
  EXPECT_EQ(CRoFigHold::CountHolds(figs[0]), 1);
  list.probe = figs[0];
  list.RunAll();
  ASSERT_FALSE(list.letGo.empty());
  for (bool answer : list.letGo) EXPECT_FALSE(answer) << "the run keeps the drawing";
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(fs::exists(dir.Path("a.png"))) << list.m_strLog;
  EXPECT_TRUE(fs::exists(dir.Path("b.png"))) << list.m_strLog;
  list.probe = nullptr;
  EXPECT_TRUE(CRoFigHold::AskToLetGo(figs[0]));
  EXPECT_EQ(list.dropped, 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(std::string(list.GetItemName(list.GetItem(0))), dir.Path("b.zpw"));
  manager->Remove(figs[0]);
  list.RemoveAll();
  EXPECT_EQ(CRoFigHold::CountHolds(figs[1]), 0) << "a removed item holds nothing";
  manager->Remove(figs[1]);
}

TEST_F(BatchRun, SharedBaseNamesAreAskedAboutFirst) {
  const std::string a = dir.Drawing("one/plan.zpw");
  const std::string b = dir.Drawing("two/PLAN.dxf");
  const std::string c = dir.Drawing("three/Plan.zpw");
  RecordingList list(COutputFigList::MODE_IMAGE);
  list.AddPaths({a.c_str(), b.c_str(), c.c_str()});
  list.answers = {IDCANCEL};
  list.RunAll();
  ASSERT_EQ(list.asked.size(), 1u);
  EXPECT_EQ(std::string(list.asked[0]),
            "名前部分が一致するファイルがあります　　\n    plan        \nこのまま続行しますか?");
  EXPECT_TRUE(list.m_strLog.IsEmpty());
  EXPECT_FALSE(fs::exists(dir.Path("one/plan.jpg")));
}

TEST_F(BatchRun, SelectedRowsAreNumberedFromOne) {
  std::vector<CString> paths;
  for (const char* name : {"a.zpw", "b.zpw", "c.zpw", "d.zpw"}) paths.emplace_back(dir.Drawing(name).c_str());
  RecordingList list(COutputFigList::MODE_IMAGE);
  list.m_image = ImageParam{};
  list.m_image.format = 1;
  list.m_image.width = 32;
  list.m_image.height = 24;
  list.AddPaths(paths);
  list.RunRows({1, 3});
  EXPECT_EQ(std::string(list.m_strLog), kStart + Line(1, std::string(paths[1])) + Result(dir.Path("b.png")) +
                                            Line(2, std::string(paths[3])) + Result(dir.Path("d.png")) + kEnd);
}

// Print and plot items write no result line: unreadable files give their name line only.
TEST_F(BatchRun, PrintAndPlotModesLogNameLinesAndGoOn) {
  const std::string missing = dir.Path("missing.zpw");
  const std::string damaged = dir.File("damaged.zpw", std::string(64, '\x01'));
  for (int mode : {COutputFigList::MODE_PRINT, COutputFigList::MODE_PLOT}) {
    RecordingList list(mode);
    list.AddPaths({missing.c_str(), damaged.c_str()});
    list.RunAll();
    EXPECT_EQ(std::string(list.m_strLog), kStart + Line(1, missing) + Line(2, damaged) + kEnd) << mode;
  }
}

// A print that reaches no printer says why on its item's result line.
TEST_F(BatchRun, APrintWithoutAPrinterLogsWhy) {
  const std::string a = dir.Drawing("a.zpw");
  RecordingList list(COutputFigList::MODE_PRINT);
  list.AddPaths({a.c_str()});
  list.RunAll();
  EXPECT_EQ(std::string(list.m_strLog), kStart + Line(1, a) + Result("プリンタが設定されていません。") + kEnd);
}

TEST_F(BatchRun, EmptyListWritesNothing) {
  RecordingList list(COutputFigList::MODE_CONVERT);
  list.RunAll();
  EXPECT_TRUE(list.m_strLog.IsEmpty());
}

TEST_F(BatchRun, ListKeepsNoDrawingAfterReadingInformation) {
  std::vector<CString> paths;
  for (int i = 0; i < 5; ++i) paths.emplace_back(dir.Drawing("f" + std::to_string(i) + ".zpw").c_str());
  paths.emplace_back(dir.Path("gone.zpw").c_str());
  RecordingList list(COutputFigList::MODE_IMAGE);
  EXPECT_EQ(list.AddPaths(paths), 6);
  EXPECT_EQ(list.AddPaths({paths[0]}), 0);  // the same path (same case) once
  const int figs = int(CRoFig::m_lstFig.GetCount());
  for (int i = 0; i < list.GetCount(); ++i) {
    list.LoadItemInfo(i, SIZE{64, 48});
    EXPECT_EQ(int(CRoFig::m_lstFig.GetCount()), figs);
    EXPECT_EQ(list.GetItem(i)->m_bInfoLoaded, 1);
  }
  EXPECT_NE(list.GetItem(0)->m_hThumbnail, nullptr);
  EXPECT_EQ(list.GetItem(5)->m_hThumbnail, nullptr);
  EXPECT_GT(list.GetItem(0)->m_area.maxX, list.GetItem(0)->m_area.minX);
}

// A printer chosen for all items, or in an edit given to several rows,
// reaches the other items' device blocks: "全出図条件" hands the list the
// chosen blocks and leaves the items none of their own; a row edit gives the
// other rows copies of the edited item's blocks in place of their own.
TEST_F(BatchRun, AChosenPrinterReachesTheOtherItemsDeviceBlocks) {
  std::vector<CString> paths;
  for (const char* name : {"a.zpw", "b.zpw", "c.zpw"}) paths.emplace_back(dir.Path(name).c_str());
  RecordingList list(COutputFigList::MODE_PRINT);
  list.AddPaths(paths);
  auto print = [&](int row) { return static_cast<CFilePrintItem*>(list.GetItem(row)); };
  auto block = [](const char* text) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return CRoPrinterInfo::FromHandle(h);
  };
  auto text = [](uint32_t h) {
    const void* p = h ? GlobalLock(CRoPrinterInfo::ToHandle(h)) : nullptr;
    std::string s = p ? static_cast<const char*>(p) : "";
    if (p) GlobalUnlock(CRoPrinterInfo::ToHandle(h));
    return s;
  };
  print(1)->m_info.hDevNames = block("old names");  // an earlier edit's own blocks
  print(1)->m_info.hDevMode = block("old mode");
  const char* chosen = "names";
  list.edit = [&](CFileItem* item, int) {
    auto* p = static_cast<CFilePrintItem*>(item);
    roGlobalFree(CRoPrinterInfo::ToHandle(p->m_info.hDevNames));
    roGlobalFree(CRoPrinterInfo::ToHandle(p->m_info.hDevMode));
    std::strcpy(p->m_info.szDeviceName, chosen);
    p->m_info.hDevNames = block(chosen);
    p->m_info.hDevMode = block("mode");
    return 0;
  };
  // A row edit given to the others: copies of the edited item's blocks.
  chosen = "row printer";
  ASSERT_EQ(list.EditRowConditions(0, {0, 1, 2}), 0);
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_STREQ(print(row)->m_info.szDeviceName, "row printer");
    EXPECT_EQ(text(print(row)->m_info.hDevNames), "row printer");
    EXPECT_NE(print(row)->m_info.hDevNames, print(0)->m_info.hDevNames) << "a copy of its own";
    EXPECT_EQ(text(print(row)->m_info.hDevMode), "mode");
  }
  // All items: the list takes the blocks; the items hold none and print through the list's.
  chosen = "all printer";
  ASSERT_EQ(list.EditAllConditions(), 0);
  EXPECT_STREQ(list.m_printer.szDeviceName, "all printer");
  EXPECT_EQ(text(list.m_printer.hDevNames), "all printer");
  for (int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_STREQ(print(row)->m_info.szDeviceName, "all printer");
    EXPECT_EQ(print(row)->m_info.hDevNames, 0u);
    EXPECT_EQ(print(row)->m_info.hDevMode, 0u);
  }
}

// Conditions given to other items: an image item keeps its size unit and
// paper preset; a print item takes the automatic orientation only when the
// list's printer has it (not for an orientation that was never set, -1).
TEST_F(BatchRun, ConditionsGivenToOthersKeepWhatStaysTheirs) {
  std::vector<CString> paths;
  for (const char* name : {"a.zpw", "b.zpw"}) paths.emplace_back(dir.Path(name).c_str());
  RecordingList images(COutputFigList::MODE_IMAGE);
  images.AddPaths(paths);
  auto image = [&](int row) { return static_cast<CFileImageItem*>(images.GetItem(row)); };
  image(0)->m_param.format = 1;
  image(0)->m_param.width = 640;
  image(0)->m_param.unit = 1;
  image(0)->m_param.paper = 4;
  image(1)->m_param.unit = 2;
  image(1)->m_param.paper = 0;
  images.CopyConditions(image(0), {0, 1});
  EXPECT_EQ(image(1)->m_param.format, 1);
  EXPECT_EQ(image(1)->m_param.width, 640);
  EXPECT_EQ(image(1)->m_param.unit, 2);
  EXPECT_EQ(image(1)->m_param.paper, 0);

  RecordingList prints(COutputFigList::MODE_PRINT);
  prints.m_printer.iOrientation = -1;
  prints.m_printer.iScaleMode = CRoPrinterInfo::ScaleFitPaper;
  prints.AddPaths(paths);
  auto print = [&](int row) { return static_cast<CFilePrintItem*>(prints.GetItem(row)); };
  print(0)->m_info.iOrientation = 1;
  prints.CopyConditions(print(0), {0, 1});
  EXPECT_EQ(print(1)->m_info.iOrientation, 1);
  prints.m_printer.iOrientation = 2 | CRoPrinterInfo::kAutoOrientation;
  prints.CopyConditions(print(0), {0, 1});
  EXPECT_EQ(print(1)->m_info.iOrientation, 1 | CRoPrinterInfo::kAutoOrientation);
}

// The batch command keeps whether the details were hidden under its own key:
// the application's, then the command's, then "DlgOutputFig".
class KeyedMultiImage : public CCadMultiImage {
 public:
  CRoApp* app = nullptr;
  int shown = -1;  // the simple-list flag the dialog was given
  CRoApp* GetApp() override { return app; }
  void RunDialog(int, int& simple) override {
    shown = simple;
    simple = 1;
  }
};

TEST_F(BatchRun, TheCommandKeepsTheSimpleListUnderItsApplicationsKey) {
  command_test::TestApp app("試験\n試験", 0, 7);
  KeyedMultiImage command;
  command.app = &app;
  EXPECT_EQ(command.OnRun(), 0);
  EXPECT_EQ(command.shown, 0);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetCommandRegistryPath(app.GetRuntimeClass()->m_lpszClassName, "CCadMultiImage",
                                                              "DlgOutputFig")));
  int simple = 0;
  EXPECT_TRUE(reg.Read("DefSimpleList", simple));
  EXPECT_EQ(simple, 1);
  command.OnRun();
  EXPECT_EQ(command.shown, 1) << "read back at the next run";
}

// The row's conditions go to the other selected rows whether its dialog was
// accepted or cancelled.
TEST_F(BatchRun, ARowsConditionsGoToTheOtherSelectedRowsAcceptedOrNot) {
  std::vector<CString> paths;
  for (const char* name : {"a.zpw", "b.zpw", "c.zpw"}) paths.emplace_back(dir.Path(name).c_str());
  RecordingList list(COutputFigList::MODE_IMAGE);
  list.AddPaths(paths);
  auto image = [&](int row) { return static_cast<CFileImageItem*>(list.GetItem(row)); };
  image(1)->m_param.format = 4;
  image(2)->m_param.format = 6;
  int answer = IDCANCEL;
  list.edit = [&](CFileItem* item, int) {
    static_cast<CFileImageItem*>(item)->m_param.format = answer == 0 ? 1 : static_cast<CFileImageItem*>(item)->m_param.format;
    return answer;
  };
  EXPECT_NE(list.EditRowConditions(0, {0, 1}), 0);
  EXPECT_EQ(image(0)->m_param.format, 0);
  EXPECT_EQ(image(1)->m_param.format, 0);  // the cancelled row's, unchanged
  EXPECT_EQ(image(2)->m_param.format, 6);  // not selected
  // A cancelled printer dialog answers -1: the same.
  image(0)->m_param.format = 3;
  answer = -1;
  EXPECT_EQ(list.EditRowConditions(0, {0, 2}), -1);
  EXPECT_EQ(image(2)->m_param.format, 3);
  image(0)->m_param.format = 0;
  image(2)->m_param.format = 6;
  answer = 0;
  EXPECT_EQ(list.EditRowConditions(0, {0, 2}), 0);
  EXPECT_EQ(image(0)->m_param.format, 1);
  EXPECT_EQ(image(1)->m_param.format, 0);
  EXPECT_EQ(image(2)->m_param.format, 1);
}

// A drawing read for an item's information keeps the colours it was read
// with as its saved colours, before the user's settings apply.
TEST_F(BatchRun, ADrawingReadForItsInformationKeepsItsColoursAsSaved) {
  CRoFig made;
  ASSERT_TRUE(brask_testing::MakeLineArcGridFig(made, 10));
  ColorInfo colours{};
  made.GetFigInt()->GetColorInfo(&colours);
  colours.palette[5] = 0x123456;
  ASSERT_TRUE(made.GetFigInt()->SetColorInfo(&colours));
  const std::string path = dir.Path("coloured.zpw");
  ASSERT_EQ(made.Save(path.c_str(), 0, nullptr), 1);
  struct Reader : RecordingList {
    Reader() : RecordingList(COutputFigList::MODE_IMAGE) {}
    using COutputFigList::LoadFig;
  } list;
  std::unique_ptr<CRoFig> fig(list.LoadFig(path.c_str(), true));
  ASSERT_NE(fig, nullptr);
  ColorInfo saved{};
  fig->GetFigInt()->GetSaveColorInfo(&saved);
  EXPECT_EQ(saved.palette[5], 0x123456u);
}

// A print item takes its paper as it is listed: an open drawing when it is
// added, a file when its information is read. The queue offers A4 (code 9)
// and A3 (code 8); the drawings are at 1/10.
class BatchPaper : public brask_test::CupsTest {
 protected:
  void SetUp() override {
    CupsTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    std::strcpy(printer_.szDeviceName, "q");
    ASSERT_EQ(printer_.Rebuild(), 1);
  }
  void TearDown() override {
    roGlobalFree(printer_.DevNames());
    roGlobalFree(printer_.DevMode());
    CupsTest::TearDown();
  }
  CRoPrinterInfo printer_;
  BatchFolder dir;
};

TEST_F(BatchPaper, PrintItemsTakeTheirPaperWhenListed) {
  struct Case {
    const char* what;
    int scaleMode, orientation;
    double width, height;  // drawing units
    int code, wantOrientation, paperWidth, paperHeight;
    const char* name;
  };
  const Case cases[] = {
      {"the device's paper", CRoPrinterInfo::ScaleFitPaper, 1, 2900, 2050, 9, 1, 210, 297, "A4"},
      {"automatic orientation, wide", CRoPrinterInfo::ScaleFitPaper, 1 | 4, 2900, 2050, 9, 2, 297, 210, "A4"},
      {"automatic orientation, tall", CRoPrinterInfo::ScaleGiven, 2 | 4, 2050, 2900, 9, 1, 210, 297, "A4"},
      {"the paper that fits", CRoPrinterInfo::ScaleFigPaper, 1, 4000, 2900, 8, 2, 420, 297, "A3"},
      {"none fits: the device's", CRoPrinterInfo::ScaleFigPaper, 1, 9000, 9000, 9, 1, 210, 297, "A4"},
  };
  for (const Case& c : cases) {
    for (bool open : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (open ? ", open drawing" : ", file"));
      auto* fig = new CRoFig(-1);
      const DRect extent{0, 0, c.width, c.height};
      fig->GetFigInt()->SetArea(&extent, 1);
      fig->GetFigInt()->SetFigScale(1, 10, 0, nullptr);
      const std::string path = dir.Path(std::string(open ? "open-" : "file-") + c.what + ".zpw");
      ASSERT_EQ(fig->Save(path.c_str(), 0, nullptr), 1);
      RecordingList list(COutputFigList::MODE_PRINT);
      static_cast<PrinterInfo&>(list.m_printer) = printer_;
      list.m_printer.hDevNames = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(printer_.DevNames()));
      list.m_printer.hDevMode = CRoPrinterInfo::FromHandle(roDuplicateGlobalHandle(printer_.DevMode()));
      list.m_printer.iScaleMode = c.scaleMode;
      list.m_printer.iOrientation = c.orientation;
      CRoFigManager* manager = roGetFigManager();
      if (open) {
        ASSERT_GE(manager->Add(fig, -1), 0);
        ASSERT_EQ(list.AddOpenFigs(), 1);
      } else {
        delete fig;
        fig = nullptr;
        ASSERT_EQ(list.AddPaths({CString(path.c_str())}), 1);
        EXPECT_EQ(static_cast<CFilePrintItem*>(list.GetItem(0))->m_nPaperCode, -1) << "nothing read yet";
        list.LoadItemInfo(0, SIZE{0, 0});
      }
      const auto* item = static_cast<CFilePrintItem*>(list.GetItem(0));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->m_nPaperCode, c.code);
      EXPECT_EQ(item->m_nOrientation, c.wantOrientation);
      EXPECT_EQ(item->m_strPaperName, CString(c.name));
      EXPECT_NEAR(item->m_nPaperWidth, c.paperWidth, 1);
      EXPECT_NEAR(item->m_nPaperHeight, c.paperHeight, 1);
      EXPECT_EQ(item->m_info.hDevNames, 0u) << "the list's blocks stand in";
      const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(list.m_printer.DevMode()));
      ASSERT_NE(dm, nullptr);
      EXPECT_EQ(dm->dmOrientation, (c.orientation & 4) != 0 ? c.wantOrientation : 1) << "the device mode follows";
      GlobalUnlock(list.m_printer.DevMode());
      list.RemoveAll();
      if (open) manager->Remove(fig);
    }
  }
}

}  // namespace batch_run_test

namespace batch_run_launch_test {

// A command that ends in its run: the manager deletes it before its launch returns.
class EndsInItsRun : public CRoCommand {
  DECLARE_DYNCREATE(EndsInItsRun)
 public:
  int OnRun() override { return 0; }
};
IMPLEMENT_DYNCREATE(EndsInItsRun, CRoCommand)

class PlotterRunner : public COutputFigList {
 public:
  using COutputFigList::RunPlotterCommand;
};

class PlotterLaunch : public server_test::ServerTest {};

// A plotter command that ends in its run is not asked for its answer
// afterwards: the status tells that none came.
TEST_F(PlotterLaunch, ACommandThatEndedInItsRunIsNotAskedAfterwards) {
  Add(RUNTIME_CLASS(EndsInItsRun), nullptr, -1, 1, ROCMD_MENU1, "試験-即終了\n即終了");
  M()->InitCommand(0, module_, app_, nullptr);
  PlotterParam block{};
  int status = -1;
  EXPECT_EQ(PlotterRunner::RunPlotterCommand("EndsInItsRun", &block, "AutoRun", nullptr, &status), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

}  // namespace batch_run_launch_test
