// Tests kernel/figure/RoFig.cpp, RoFigBase.cpp.
// The figure: its parts and their defaults, copies, identifiers, father
// links, life-cycle events, temporary folder and linked files.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "dtb_test_util.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/RoUserLogCtrl.h"
#include "win/winsys.h"

namespace fig_figure_test {

TEST(FigureTest, NewFigureHasItsPartsAndDefaults) {
  CRoFig fig(3);
  EXPECT_EQ(fig.GetNo(), 3);
  EXPECT_TRUE(fig.GetPathName().IsEmpty());
  EXPECT_EQ(fig.GetModifiedCount(), 0u);
  EXPECT_EQ(fig.GetFigFather(), nullptr);
  EXPECT_EQ(fig.GetChildCount(), 0);
  EXPECT_EQ(fig.IsLocked(), 0);

  CRoDtbCtrl* stores = fig.GetDtbCtrl();
  ASSERT_NE(stores, nullptr);
  EXPECT_EQ(stores->GetNextDtbNo(-1), 0);
  EXPECT_EQ(stores->GetNextDtbNo(0), -1);
  EXPECT_NE(stores->GetPtr(DTBCTRL_STANDARD_NAME), nullptr);

  // Every part knows the figure and reaches the others through it.
  ASSERT_NE(fig.GetFigInt(), nullptr);
  EXPECT_EQ(fig.GetFigInt()->GetFig(), &fig);
  EXPECT_EQ(fig.GetLayerCtrl()->GetDtbCtrl(), stores);
  EXPECT_EQ(fig.GetTipInfoCtrl()->GetFigInt(), fig.GetFigInt());
  EXPECT_EQ(fig.GetFigInt()->GetFigNo(), 3);
  ASSERT_NE(fig.GetViewCtrl(), nullptr);
  EXPECT_EQ(fig.GetFigInt()->GetViewCtrl(), fig.GetViewCtrl());
  ASSERT_NE(fig.GetUndoCtrl(), nullptr);
  EXPECT_EQ(fig.GetUndoCtrl()->GetFig(), &fig);

  // The tables of a new drawing.
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  ASSERT_EQ(layers->GetCount(), 1);
  EXPECT_EQ(layers->GetIndex("標準"), 0);
  EXPECT_EQ(layers->GetActiveIndex(), 0);
  ASSERT_EQ(layers->GetFilterCount(), 2);
  EXPECT_EQ(layers->GetFilterIndex("全て"), 0);
  EXPECT_EQ(layers->GetFilterIndex("使用中"), 1);
  CRoCharStyleCtrl* chars = fig.GetCharStyleCtrl();
  EXPECT_EQ(chars->GetActiveIndex(0), chars->GetIndex("一般"));
  EXPECT_EQ(chars->GetActiveIndex(1), chars->GetIndex("寸法文字"));
  EXPECT_GE(chars->GetIndex("一般"), 0);
  EXPECT_GE(fig.GetFontStyleCtrl()->GetIndex(0), 0);
  EXPECT_EQ(fig.GetLineStyleCtrl()->GetCount(), 7);
  EXPECT_GE(fig.GetLineStyleCtrl()->GetIndex("一点鎖線"), 0);
  CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
  DSize arrow{};
  tips->GetTipSize(&arrow);
  EXPECT_EQ(arrow.cx, 10.0);
  EXPECT_EQ(arrow.cy, 5.0);
  EXPECT_EQ(tips->GetTipSize(), 5.0);
  EXPECT_EQ(tips->GetTipUsedFlag() & 0xFFFFu, 0xFFFFu);
}

TEST(FigureTest, ModifiedCountFollowsTheTables) {
  CRoFig fig;
  for (int i = 0; i < 3; ++i) fig.SetModifiedFlag(1);
  EXPECT_EQ(fig.IsModified(), 1);
  EXPECT_EQ(fig.GetModifiedCount(), 3u);
  fig.SetModifiedFlag(0);
  EXPECT_EQ(fig.IsModified(), 0);
  fig.GetLayerCtrl()->SetModifiedFlag(1);
  EXPECT_EQ(fig.GetModifiedCount(), 1u);
  EXPECT_EQ(fig.GetLayerCtrl()->IsModified(), 1);
}

TEST(FigureTest, IdentifiersAreUniqueAndStable) {
  CRoFig a;
  CRoFig b;
  const FILETIME ia = a.GetFigID();
  const FILETIME ib = b.GetFigID();
  EXPECT_FALSE(ia.dwLowDateTime == ib.dwLowDateTime && ia.dwHighDateTime == ib.dwHighDateTime);
  const FILETIME again = a.GetFigID();
  EXPECT_EQ(again.dwLowDateTime, ia.dwLowDateTime);
  EXPECT_EQ(again.dwHighDateTime, ia.dwHighDateTime);
}

TEST(FigureTest, LiveFigureList) {
  const INT_PTR before = CRoFig::m_lstFig.GetCount();
  {
    CRoFig listed;
    EXPECT_EQ(CRoFig::m_lstFig.GetCount(), before + 1);
    EXPECT_NE(CRoFig::m_lstFig.Find(&listed), nullptr);
    CRoFig::m_bNotUseLstFig = 1;
    {
      CRoFig unlisted;
      EXPECT_EQ(CRoFig::m_lstFig.Find(&unlisted), nullptr);
    }
    // Switched on after it was listed: its deletion still takes it out.
  }
  CRoFig::m_bNotUseLstFig = 0;
  EXPECT_EQ(CRoFig::m_lstFig.GetCount(), before);
}

TEST(FigureTest, CopyTakesTheSelectedParts) {
  CRoFig src;
  src.GetFigInt()->SetFigInfoString("Name", "元図");
  CRoLayer layer;
  layer.SetName("追加");
  ASSERT_GE(src.GetLayerCtrl()->Add(layer, 5), 0);
  CRoDtb* dtb = src.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  dtb_test::Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  ASSERT_EQ(dtb->SetRecord(1, r.get()), 1);

  CRoFig header;
  header.Copy(src, CRoFig::COPY_FIGINT);
  EXPECT_STREQ(header.GetFigInt()->GetFigInfoString("Name"), "元図");
  EXPECT_EQ(header.GetFigInt()->GetFig(), &header);
  EXPECT_EQ(header.GetLayerCtrl()->GetIndex("追加"), -1);
  EXPECT_EQ(header.GetDtbCtrl()->GetRecordCount(0), 0);

  CRoFig all(src);
  EXPECT_EQ(all.GetNo(), -1);
  EXPECT_GE(all.GetLayerCtrl()->GetIndex("追加"), 0);
  EXPECT_EQ(all.GetLayerCtrl()->GetFig(), &all);
  EXPECT_EQ(all.GetDtbCtrl()->GetRecordCount(0), 1);
  EXPECT_EQ(all.GetDtbCtrl()->GetFig(), &all);
  // The copy's store set answers from the copy's own header.
  all.GetFigInt()->SetFigInfoString("Name", "写し");
  EXPECT_STREQ(src.GetFigInt()->GetFigInfoString("Name"), "元図");

  std::unique_ptr<CRoFig> dup(src.Duplicate(0));
  EXPECT_EQ(dup->GetNo(), -1);
  EXPECT_EQ(dup->GetLayerCtrl()->GetIndex("追加"), -1);
  EXPECT_EQ(dup->GetDtbCtrl()->GetRecordCount(0), 0);
}

// The undo history describes the figure's own parts: a copy into the figure
// starts it anew, so that undoing never applies an old step to stores that
// the copy replaced.
TEST(FigureTest, CopyStartsTheUndoHistoryAnew) {
  CRoFig src;
  CRoDtbCtrl* srcSet = src.GetDtbCtrl();
  const int srcStd = srcSet->FindName(DTBCTRL_STANDARD_NAME);
  const DtLine a{{0, 0}, {1, 1}}, b{{2, 2}, {3, 3}};
  ASSERT_GT(srcSet->Write(srcStd, 0, &a, nullptr), 0);
  ASSERT_GT(srcSet->Write(srcStd, 0, &b, nullptr), 0);

  for (const unsigned mask : {unsigned(CRoFig::COPY_DTBCTRL), unsigned(CRoFig::COPY_FIGINT), 0xFFFFFFFFu}) {
    SCOPED_TRACE(mask);
    CRoFig dst;
    CRoDtbCtrl* set = dst.GetDtbCtrl();
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    const DtLine own{{5, 5}, {6, 6}};
    ASSERT_GT(set->Write(std, 0, &own, nullptr), 0);
    set->EndUndoBlock("own line");
    CRoUndoCtrl* undo = dst.GetUndoCtrl();
    ASSERT_GE(undo->GetBlockCount(), 1);

    dst.Copy(src, mask);
    EXPECT_EQ(undo->GetBlockCount(), 0);
    EXPECT_LT(undo->DoUndo(), 1);
    const int std2 = set->FindName(DTBCTRL_STANDARD_NAME);
    const int count = set->GetRecordCount(std2);
    for (int i = 1; i <= count; ++i) {
      CRoDtbRecord r;
      ASSERT_GE(set->Read(std2, DWORD(i), &r), 0) << i;
      EXPECT_EQ(r.IsDelete(), 0) << i;
    }
    // The history goes on recording from the copy.
    EXPECT_NE(undo->IsEnable(), 0);
    ASSERT_GT(set->Write(std2, 0, &own, nullptr), 0);
    set->EndUndoBlock("after the copy");
    EXPECT_EQ(undo->GetBlockCount(), 1);
    EXPECT_GE(undo->DoUndo(), 1);
  }
}

TEST(FigureTest, FatherLinksCountChildren) {
  CRoFig father;
  CRoFig child;
  child.SetFigFather(&father, 2, 17, 1);
  EXPECT_EQ(father.GetChildCount(), 1);
  int no = 0;
  DWORD record = 0;
  int kind = 0;
  EXPECT_EQ(child.GetFigFather(&no, &record, &kind), &father);
  EXPECT_EQ(no, 2);
  EXPECT_EQ(record, 17u);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(child.GetTopLevelParent(), &father);
  {
    CRoFig copy;
    copy.Copy(child, CRoFig::COPY_FATHER);
    EXPECT_EQ(father.GetChildCount(), 2);
  }
  EXPECT_EQ(father.GetChildCount(), 1);
  child.SetFigFather(nullptr, -1, 0, 0);
  EXPECT_EQ(father.GetChildCount(), 0);
  EXPECT_EQ(child.GetTopLevelParent(), &child);

  // A father deleted first cuts its children's links.
  auto* first = new CRoFig;
  child.SetFigFather(first, 3, 9, 2);
  delete first;
  kind = -1;
  EXPECT_EQ(child.GetFigFather(nullptr, nullptr, &kind), nullptr);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(child.GetTopLevelParent(), &child);
}

// Records the events it hears.
class CFigTestEventProc : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CFigTestEventProc)

 public:
  static std::vector<std::string> log;
  static int wantRecords;
  static std::string loadedPath;
  int OnPreFigDelete(CRoFig*, long) override {
    log.push_back("pre-delete");
    return wantRecords;
  }
  void OnFigDelete(CRoDtbRecord*, long) override { log.push_back("record-delete"); }
  void OnFigDeleted(CRoFig*, long) override { log.push_back("deleted"); }
  int OnPreFigCopy(CRoFig*, long) override {
    log.push_back("pre-copy");
    return 0;
  }
  void OnFigCopied(CRoFig*, long) override { log.push_back("copied"); }
  void OnSaveBegin(CRoFig*, CRoConverter*, const char*) override { log.push_back("save-begin"); }
  int OnPreFigSave(CRoFig*, const char* path) override {
    log.push_back(std::string("pre-save ") + (path != nullptr ? path : "-"));
    return 0;
  }
  void OnSaveEnd(CRoFig*, CRoConverter*, const char*) override { log.push_back("save-end"); }
  void OnLoadBegin(CRoFig*, CRoConverter*, const char*) override { log.push_back("load-begin"); }
  int OnPreFigLoad(CRoFig*, const char*) override { return wantRecords; }
  void OnFigLoad(CRoDtbRecord*, const char*) override {
    if (wantRecords) log.push_back("record-load");
  }
  void OnFigLoaded(CRoFig*, const char* path) override {
    log.push_back("loaded");
    loadedPath = path != nullptr ? path : "-";
  }
  void OnLoadEnd(CRoFig*, CRoConverter*, const char*) override { log.push_back("load-end"); }
};
IMPLEMENT_DYNCREATE(CFigTestEventProc, CRoSubEntityProc)
std::vector<std::string> CFigTestEventProc::log;
std::string CFigTestEventProc::loadedPath;
int CFigTestEventProc::wantRecords = 0;

TEST(FigureTest, LifeCycleEventsReachTheProcedures) {
  brask_test::ScratchDir dir("figevents");
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CFigTestEventProc));
  auto& log = CFigTestEventProc::log;
  CRoFig src;
  CRoFig fig;
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  dtb_test::Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  ASSERT_EQ(dtb->SetRecord(1, r.get()), 1);

  log.clear();
  fig.Copy(src, CRoFig::COPY_FIGINT);
  EXPECT_TRUE(log.empty());
  fig.Copy(src, CRoFig::COPY_DTBCTRL);
  EXPECT_EQ(log, (std::vector<std::string>{"pre-delete", "deleted", "pre-copy", "copied"}));

  // A pre step that asks for the records gets the per-record step.
  ASSERT_EQ(dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME), fig.GetDtbCtrl()->GetPtr(0));
  ASSERT_EQ(dtb->SetRecord(1, r.get()), 1);
  log.clear();
  CFigTestEventProc::wantRecords = 1;
  fig.NotifyFigEvent(CRoFig::EVENT_DELETE, 0, 0);
  CFigTestEventProc::wantRecords = 0;
  EXPECT_EQ(log, (std::vector<std::string>{"pre-delete", "deleted"}))
      << "records without a procedure of this class get no per-record call";
  // Beside it a record naming the procedure: that one gets the call.
  CRoDtbRecord named;
  dtb_test::MakeLine(named.GetDtbRecordPtr(), 2, 2, 3, 3);
  ASSERT_EQ(named.SetSubEntityProc("CFigTestEventProc", nullptr, 0), 1);
  ASSERT_EQ(dtb->SetRecord(2, named.GetDtbRecordPtr()), 1);
  log.clear();
  CFigTestEventProc::wantRecords = 1;
  fig.NotifyFigEvent(CRoFig::EVENT_DELETE, 0, 0);
  CFigTestEventProc::wantRecords = 0;
  EXPECT_EQ(log, (std::vector<std::string>{"pre-delete", "record-delete", "deleted"}));

  log.clear();
  const std::string path = dir.Path("e.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, "stream"), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"save-begin", "pre-save stream", "save-end"}));
  log.clear();
  ASSERT_EQ(fig.Load(path.c_str(), 0, 1), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"load-begin", "loaded", "load-end"}));
  EXPECT_EQ(CFigTestEventProc::loadedPath, path);
  // Reading the drawing's own file again: the hooks get its path, so that
  // links stored relative to the drawing (pictures) find their folder.
  CFigTestEventProc::loadedPath.clear();
  ASSERT_EQ(fig.Load(nullptr, 0, 1), 1);
  EXPECT_EQ(CFigTestEventProc::loadedPath, std::string(fig.GetPathName().GetString()));
}

// The per-record step reaches a record with its procedure wherever it lies
// among plain records, and skips stores that hold none.
TEST(FigureTest, PerRecordStepFindsTheNamedRecordsOnly) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CFigTestEventProc));
  auto& log = CFigTestEventProc::log;
  for (const int at : {1, 4096, 4097, 9000}) {
    SCOPED_TRACE(at);
    CRoFig fig;
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    dtb_test::Rec r;
    for (int a = 1; a <= 9000; ++a) {
      dtb_test::MakeLine(r.get(), a, 0, a, 1);
      ASSERT_EQ(dtb->SetRecord(a, r.get()), 1);
    }
    log.clear();
    CFigTestEventProc::wantRecords = 1;
    fig.NotifyFigEvent(CRoFig::EVENT_DELETE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"pre-delete", "deleted"}));
    CRoDtbRecord named;
    dtb_test::MakeLine(named.GetDtbRecordPtr(), 2, 2, 3, 3);
    ASSERT_EQ(named.SetSubEntityProc("CFigTestEventProc", nullptr, 0), 1);
    ASSERT_EQ(dtb->SetRecord(at, named.GetDtbRecordPtr()), 1);
    log.clear();
    fig.NotifyFigEvent(CRoFig::EVENT_DELETE, 0, 0);
    CFigTestEventProc::wantRecords = 0;
    EXPECT_EQ(log, (std::vector<std::string>{"pre-delete", "record-delete", "deleted"}));
  }
}

// A load hands the records naming a procedure to it, known from the blocks
// read; a store changed after the load is looked at again.
TEST(FigureTest, LoadReachesTheRecordsWithAProcedure) {
  brask_test::ScratchDir dir("figloadhook");
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CFigTestEventProc));
  auto& log = CFigTestEventProc::log;
  CRoDtbRecord named;
  dtb_test::MakeLine(named.GetDtbRecordPtr(), 2, 2, 3, 3);
  ASSERT_EQ(named.SetSubEntityProc("CFigTestEventProc", nullptr, 0), 1);
  for (const bool withNamed : {false, true}) {
    SCOPED_TRACE(withNamed);
    CRoFig fig;
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    dtb_test::Rec r;
    for (int a = 1; a <= 9000; ++a) {
      dtb_test::MakeLine(r.get(), a, 0, a, 1);
      ASSERT_EQ(dtb->SetRecord(a, r.get()), 1);
    }
    if (withNamed) ASSERT_EQ(dtb->SetRecord(9000, named.GetDtbRecordPtr()), 1);
    const std::string path = dir.Path(withNamed ? "named.zpw" : "plain.zpw");
    ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);

    CRoFig back;
    log.clear();
    CFigTestEventProc::wantRecords = 1;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CFigTestEventProc::wantRecords = 0;
    EXPECT_EQ(std::count(log.begin(), log.end(), "record-load"), withNamed ? 1 : 0);

    CRoDtb* loaded = back.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    ASSERT_EQ(loaded->SetRecord(10, named.GetDtbRecordPtr()), 1);
    log.clear();
    CFigTestEventProc::wantRecords = 1;
    back.NotifyFigEvent(CRoFig::EVENT_DELETE, 0, 0);
    CFigTestEventProc::wantRecords = 0;
    EXPECT_EQ(std::count(log.begin(), log.end(), "record-delete"), withNamed ? 2 : 1);
  }
}

TEST(FigureTest, StreamSettingKeepsAnOuterOne) {
  CRoFig fig;
  {
    CRoSettingFigStream outer(&fig, CRoFig::STREAM_WRITE);
    EXPECT_EQ(fig.GetStreamType(), CRoFig::STREAM_WRITE);
    {
      CRoSettingFigStream inner(&fig, CRoFig::STREAM_READ);
      EXPECT_EQ(fig.GetStreamType(), CRoFig::STREAM_WRITE);
    }
    EXPECT_EQ(fig.GetStreamType(), CRoFig::STREAM_WRITE);
    outer.Flush();
    EXPECT_EQ(fig.GetStreamType(), CRoFig::STREAM_NONE);
  }
  EXPECT_EQ(fig.GetStreamType(), CRoFig::STREAM_NONE);
}

TEST(FigureTest, TemporaryFolderIsNamedAndRemoved) {
  std::string folder;
  {
    CRoFig fig(3);
    EXPECT_TRUE(fig.GetFigTempFolder(0).IsEmpty());
    folder = fig.GetFigTempFolder(1).GetString();
    char expected[32];
    snprintf(expected, sizeof(expected), "$$Fig%04lX-0003/", static_cast<unsigned long>(GetCurrentProcessId()));
    ASSERT_GE(folder.size(), strlen(expected));
    EXPECT_EQ(folder.substr(folder.size() - strlen(expected)), expected);
    std::ofstream(folder + "scratch.txt") << "x";
    EXPECT_EQ(fig.GetFigTempFolder(0).GetString(), folder);
    {
      // Another figure of the same number that never made the folder leaves it.
      CRoFig same(3);
      EXPECT_EQ(same.GetFigTempFolder(0).GetString(), folder);
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "scratch.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(FigureTest, LinkedFilesFromPicturesAndAttributeFiles) {
  brask_test::ScratchDir dir("figlinks");
  CRoFig fig;
  fig.SetPathName(dir.Path("plan.SFC").c_str());
  std::ofstream(dir.Path("plan.SAF")) << "x";

  // A picture table: block head, one linked entry, one passed-over entry, one too short.
  std::string data(16, '\0');
  auto entry = [&](uint8_t flags, uint32_t length, uint32_t linked, const char* text) {
    std::string head(16, '\0');
    memcpy(head.data() + 4, &length, 4);
    head[8] = static_cast<char>(flags);
    std::string body(length, '\0');
    if (length >= 40) {
      memcpy(body.data() + 8, &linked, 4);
      memcpy(body.data() + 36, text, strlen(text));
    }
    data += head + body;
  };
  entry(0, 300, 1, "img/a.png");
  entry(0x10, 300, 1, "skipped.png");
  entry(0, 100, 1, "short.png");
  entry(0, 300, 0, "embedded.png");
  CRoExtraData* pictures = fig.GetExtraDataCtrl()->GetDataEx("CRoPicture");
  ASSERT_EQ(pictures->SetSize(static_cast<DWORD>(data.size())), 1);
  memcpy(pictures->GetBasePtr(), data.data(), data.size());
  // A length running past the block ends the walk.
  CStringArray out;
  EXPECT_EQ(fig.GetLinkedFiles(0, out), -1);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(std::string(out[0].GetString()), dir.Path("img/a.png") + "\nリンク画像");
  EXPECT_EQ(std::string(out[1].GetString()), dir.Path("plan.SAF") + "\nSXF属性");

  data.resize(data.size() - 10);
  ASSERT_EQ(pictures->SetSize(static_cast<DWORD>(data.size())), 1);
  memcpy(pictures->GetBasePtr(), data.data(), data.size());
  out.RemoveAll();
  fig.GetLinkedFiles(0, out);
  EXPECT_EQ(out.GetSize(), 2);
}

}  // namespace fig_figure_test
