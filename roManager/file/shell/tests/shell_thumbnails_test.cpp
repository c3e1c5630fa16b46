// Tests roManager/file/shell/RoPreviewBmpEx.cpp.
// The browser's thumbnails: registering files, the extension rules, cold and
// warm catalogs (also shared by two processes), changed and damaged entries,
// failed files, stopping mid-folder and a worker that does not stop, and the
// "FigInfo" block.
#include "QtTestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "file/testing/DrawingFolder.h"
#include "FuzzCorpus.h"
#include "figure/RoFileInfoCache.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "ui/uiframe.h"

int FuzzFigInfo(const uint8_t* data, size_t size);

namespace shell_thumbnails_test {

using brask_test::BitmapPixels;
using brask_test::DrawingFolder;
using brask_test::InkOf;
using Log = std::vector<std::pair<int, int>>;

constexpr SIZE kPreview{96, 72};
constexpr SIZE kList{40, 30};
constexpr int kRecords = 400;
constexpr const char* kCorpus = "roManager/file/shell/fuzz/corpus-figinfo";

int CountCode(const Log& log, int code) {
  int n = 0;
  for (const auto& r : log) n += r.first == code ? 1 : 0;
  return n;
}

// Runs the event loop until the worker's end was reported `ends` times in all
// (a run on the caller's thread reports its end too) or 120 s passed (an idle
// worker on a busy machine is slow).
bool DrainUntilEnded(const Log& log, int ends = 1) {
  QElapsedTimer clock;
  clock.start();
  while (CountCode(log, CRoPreviewBmpEx::CODE_WORKER_ENDED) < ends && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return CountCode(log, CRoPreviewBmpEx::CODE_WORKER_ENDED) >= ends;
}

class ThumbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(folder_.ok());
  }

  // A maker with both slots on, reporting into log.
  std::unique_ptr<CRoPreviewBmpEx> Maker(Log& log, int cache = 1) {
    auto maker = std::make_unique<CRoPreviewBmpEx>();
    maker->SetImageSize(0, kPreview);
    maker->SetImageSize(1, kList);
    maker->SetCacheMode(cache);
    maker->SetReceiver(&receiver_, [&log](int code, int index) { log.emplace_back(code, index); });
    return maker;
  }
  // Makes every file's images on this thread; the log of it.
  Log MakeAll(const std::vector<std::string>& paths, int cache = 1) {
    Log log;
    auto maker = Maker(log, cache);
    for (const std::string& p : paths) EXPECT_GE(maker->AddPath(0, p.c_str(), 0), 0);
    EXPECT_EQ(maker->Create(nullptr, nullptr), 1);
    for (int i = 0; i < int(paths.size()); ++i) {
      BmpBitsEx rec{};
      EXPECT_TRUE(maker->GetRecord(i, &rec));
      EXPECT_NE(rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE, 0) << paths[i];
    }
    return log;
  }
  std::vector<std::string> Drawings(int n, int records = kRecords) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(folder_.Drawing("d" + std::to_string(i) + ".zpw", records + i));
    return out;
  }
  // The indices reported as being made.
  static std::set<int> Made(const Log& log) {
    std::set<int> out;
    for (const auto& r : log)
      if (r.first == CRoPreviewBmpEx::CODE_MAKING) out.insert(r.second);
    return out;
  }

  DrawingFolder folder_;
  QObject receiver_;
};

TEST_F(ThumbsTest, AddingAndFindingPaths) {
  Log log;
  auto maker = Maker(log);
  maker->SetAdding(0);
  const std::string path = folder_.Path("Plan.txt");
  folder_.File("Plan.txt", "not a drawing");
  EXPECT_EQ(maker->AddPath(0, nullptr, 0), -1);
  EXPECT_EQ(maker->AddPath(0, std::string(260, 'a').c_str(), 0), -1);
  EXPECT_EQ(maker->AddPath(0, path.c_str(), 7), 0);
  std::string upper = path;
  upper.replace(upper.size() - 8, 4, "PLAN");
  EXPECT_EQ(maker->AddPath(0, path.c_str(), 0), -1) << "the same file again";
  EXPECT_EQ(maker->AddPath(0, upper.c_str(), 0), 1) << "a name in other letters is another file";
  EXPECT_EQ(maker->FindPath(upper.c_str()), 1);
  EXPECT_EQ(maker->FindPath(path.c_str()), 0);
  EXPECT_EQ(maker->FindItemData(7), 0);
  EXPECT_EQ(maker->FindItemData(8), -1);
  EXPECT_EQ(maker->GetPath(0), CString(path.c_str()));
  EXPECT_EQ(maker->GetPath(1), CString(upper.c_str()));
  EXPECT_EQ(maker->GetPath(2), CString());

  // Made once, then registered again with bit 0: made again.
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  BmpBitsEx rec{};
  ASSERT_TRUE(maker->GetRecord(0, &rec));
  EXPECT_NE(rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE, 0);
  EXPECT_EQ(maker->AddPath(1, path.c_str(), 0), 0);
  ASSERT_TRUE(maker->GetRecord(0, &rec));
  EXPECT_EQ(rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE, 0);

  // While a folder is added, lookups answer nothing and duplicates are kept.
  maker->SetAdding(1);
  EXPECT_EQ(maker->FindPath(path.c_str()), -1);
  EXPECT_EQ(maker->AddPath(0, path.c_str(), 0), 2);
}

TEST_F(ThumbsTest, BothSlotsOffMakeNothing) {
  Log log;
  auto maker = Maker(log);
  maker->SetImageSize(0, SIZE{0, 72});
  maker->SetImageSize(1, SIZE{40, -1});
  maker->AddPath(0, folder_.Drawing("a.zpw", 20).c_str(), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(log, (Log{{CRoPreviewBmpEx::CODE_WORKER_ENDED, 0}}));
  EXPECT_EQ(maker->GetBitmap(maker->GetPath(0), 0), nullptr);
}

TEST(ThumbsRules, ExtensionRules) {
  const struct {
    const char* path;
    const char* rules;
    const char* target;
  } cases[] = {
      {"/a/plan.dxx", "dxx;abc=jww", "jww"},
      {"/a/plan.ABC", "dxx,abc=jww", "jww"},
      {"/a/plan.abc", "dxx;abc", "zpw"},
      {"/a/plan.abc", "abc=*", "zpw"},
      {"/a/plan.abc", "abc=toolong", ""},
      {"/a/plan.abc", "abc=toolong|abc=sfc", "sfc"},
      {"/a/plan.xyz", "dxx;abc=jww", ""},
      {"/a.b/plan", "b=jww", ""},
      {"C:\\a.b\\plan.q", "q=jww", "jww"},
      {"/a/plan.abc", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CRoPreviewBmpEx::MatchAltExt(c.path, c.rules, "zpw"), CString(c.target)) << c.path << " " << c.rules;
}

TEST_F(ThumbsTest, ColdThenWarmCatalog) {
  const std::vector<std::string> paths = Drawings(3);
  Log cold = MakeAll(paths);
  EXPECT_EQ(Made(cold), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(CountCode(cold, CRoPreviewBmpEx::CODE_READY), 3);
  EXPECT_EQ(CountCode(cold, CRoPreviewBmpEx::CODE_RUN_ENDED), 1);
  EXPECT_EQ(cold.back().first, CRoPreviewBmpEx::CODE_WORKER_ENDED);

  // A second maker takes every image from the catalog and draws nothing.
  Log warm;
  auto maker = Maker(warm);
  for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_TRUE(Made(warm).empty());
  for (int slot = 0; slot < 2; ++slot) {
    int w = 0, h = 0;
    HBITMAP image = maker->GetBitmap(paths[1].c_str(), slot);
    const std::vector<uint32_t> pixels = BitmapPixels(image, &w, &h);
    DeleteObject(image);
    EXPECT_EQ(w, slot == 0 ? kPreview.cx : kList.cx);
    EXPECT_EQ(h, slot == 0 ? kPreview.cy : kList.cy);
    EXPECT_GT(InkOf(pixels), 0) << "slot " << slot;
  }

  // The drawing's summary was kept with it.
  RoFigInfo info{};
  ASSERT_EQ(CRoPreviewBmpEx::ReadCatalogFigInfo(paths[2].c_str(), &info), 0);
  EXPECT_EQ(info.records, kRecords + 2);
  EXPECT_LT(info.area[0], info.area[2]);
}

TEST_F(ThumbsTest, ChangedDrawingIsMadeAgain) {
  const std::vector<std::string> paths = Drawings(2);
  MakeAll(paths);
  folder_.Drawing("d1.zpw", 77);
  DrawingFolder::Touch(paths[1]);
  Log again = MakeAll(paths);
  EXPECT_EQ(Made(again), (std::set<int>{1}));
  RoFigInfo info{};
  ASSERT_EQ(CRoPreviewBmpEx::ReadCatalogFigInfo(paths[1].c_str(), &info), 0);
  EXPECT_EQ(info.records, 77);
}

TEST_F(ThumbsTest, DamagedEntryIsDroppedAndMadeAgain) {
  const std::vector<std::string> paths = Drawings(2);
  MakeAll(paths);
  {
    CRoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    ASSERT_GT(cache.FindFileEntry(paths[0].c_str()), 0);
    unsigned char junk[48];
    std::memset(junk, 0xEE, sizeof junk);
    ASSERT_EQ(cache.AddInfoEntry(CRoPreviewBmpEx::InfoName(kList), long(sizeof junk), junk, 0), 0);
    cache.Close();
  }
  EXPECT_EQ(Made(MakeAll(paths)), (std::set<int>{0}));
  EXPECT_TRUE(Made(MakeAll(paths)).empty()) << "the entry was mended";
}

TEST_F(ThumbsTest, EmbeddedThumbnailsNeedNoDrawing) {
  const std::string path = folder_.DrawingWithThumbnails("own.zpw", 300);
  Log log;
  auto maker = Maker(log, 0);
  ASSERT_EQ(maker->AddPath(0, path.c_str(), 0), 0);
  BmpBitsEx rec{};
  ASSERT_TRUE(maker->GetRecord(0, &rec));
  EXPECT_NE(rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE, 0) << "ready when added";
  int w = 0, h = 0;
  HBITMAP image = maker->GetBitmap(path.c_str(), 1);
  EXPECT_GT(InkOf(BitmapPixels(image, &w, &h)), 0);
  DeleteObject(image);
  EXPECT_EQ(w, kList.cx);
  EXPECT_EQ(h, kList.cy);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_TRUE(Made(log).empty());

  // A second maker at the same time keeps its images in a scratch file of its own.
  Log other;
  auto second = Maker(other, 0);
  ASSERT_EQ(second->AddPath(0, path.c_str(), 0), 0);
  EXPECT_NE(second->GetTempFile(), maker->GetTempFile());
  maker->RemoveAllBmpBits();
  image = second->GetBitmap(path.c_str(), 0);
  EXPECT_GT(InkOf(BitmapPixels(image)), 0);
  DeleteObject(image);
}

TEST_F(ThumbsTest, FailedFileHasNoImage) {
  const std::vector<std::string> paths = {folder_.CutDrawing("cut.zpw"), folder_.File("note.qqq", "plain")};
  Log log;
  auto maker = Maker(log);
  maker->SetShellImage(0);
  for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_NO_IMAGE), 2);
  for (const std::string& p : paths)
    for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(maker->GetBitmap(p.c_str(), slot), nullptr) << p;
}

TEST_F(ThumbsTest, AFileMadeAgainThatFailsKeepsNoOlderImage) {
  const std::string path = folder_.Drawing("d.zpw", 40);
  Log log;
  auto maker = Maker(log, 0);
  ASSERT_EQ(maker->AddPath(0, path.c_str(), 0), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  HBITMAP image = maker->GetBitmap(path.c_str(), 0);
  ASSERT_NE(image, nullptr);
  DeleteObject(image);
  // The file changes into one that cannot be drawn and is registered again.
  folder_.CutDrawing("d.zpw");
  ASSERT_EQ(maker->AddPath(1, path.c_str(), 0), 0);
  log.clear();
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_NO_IMAGE), 1);
  for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(maker->GetBitmap(path.c_str(), slot), nullptr) << slot;
}

// A converter of ".qqd" names that reads a native drawing in place of the
// file it is given, and keeps the paths it was given.
class NameConverter : public CRoConverter {
 public:
  explicit NameConverter(std::string source) : source_(std::move(source)) { roGetFigManager()->RegisterConverter(this); }
  ~NameConverter() override { roGetFigManager()->UnregisterConverter(this); }
  const char* GetComment() override { return "Names"; }
  const char* GetExtType() override { return ".qqd"; }
  int IsLoadEnable(const char* path, int) const override {
    const char* dot = path != nullptr ? ::strrchr(path, '.') : nullptr;
    return dot != nullptr && ::strcasecmp(dot, ".qqd") == 0 ? 1 : 0;
  }
  int DoLoad(const char* path, CRoFig* fig, CRoSyncUI*, LoadMode) override {
    read.emplace_back(path);
    return std::filesystem::exists(path) && fig->Load(source_.c_str(), 0, 0) ? 1 : 0;
  }
  std::vector<std::string> read;

 private:
  std::string source_;
};

// Keeps the parent window each load was given through its progress object.
class ParentConverter : public NameConverter {
 public:
  using NameConverter::NameConverter;
  int DoLoad(const char* path, CRoFig* fig, CRoSyncUI* sync, LoadMode mode) override {
    CWnd* parent = sync != nullptr ? sync->GetParentWindow() : nullptr;
    {
      std::lock_guard<std::mutex> guard(lock);
      parents.push_back(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
    }
    return NameConverter::DoLoad(path, fig, sync, mode);
  }
  std::vector<HWND> Parents() {
    std::lock_guard<std::mutex> guard(lock);
    return parents;
  }
  std::mutex lock;
  std::vector<HWND> parents;
};

// A converter's parent window is the window the maker reports to: none before
// a window was given, then the last one given, also for work on this thread.
TEST_F(ThumbsTest, ConvertersGetTheReportWindowAsTheirParent) {
  ParentConverter conv(folder_.Drawing("source.zpw", 10));
  Log log;
  auto maker = Maker(log, 0);
  const HWND window = reinterpret_cast<HWND>(7);
  ASSERT_EQ(maker->AddPath(0, folder_.File("a.qqd", "x").c_str(), 0), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  ASSERT_EQ(maker->AddPath(0, folder_.File("b.qqd", "x").c_str(), 0), 1);
  ASSERT_EQ(maker->Create(window, nullptr), 1);
  // The worker's end, after the end of the run on this thread.
  ASSERT_TRUE(DrainUntilEnded(log, 2));
  ASSERT_EQ(maker->AddPath(0, folder_.File("c.qqd", "x").c_str(), 0), 2);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(conv.Parents(), (std::vector<HWND>{nullptr, window, window}));
}

TEST_F(ThumbsTest, ARuleChoosesTheReaderButTheFileReadAndCatalogedIsItsOwn) {
  NameConverter conv(folder_.Drawing("source.zpw", 60));
  const std::string path = folder_.File("plan.abc", "read by the rule's reader");
  // A file that the target extension would name, beside it.
  const std::string sibling = folder_.File("plan.qqd", "another file");
  Log log;
  auto maker = Maker(log, 0);
  maker->SetAltExt("abc=qqd");
  ASSERT_EQ(maker->AddPath(0, path.c_str(), 0), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(conv.read, std::vector<std::string>{path});
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_READY), 1);
  HBITMAP image = maker->GetBitmap(path.c_str(), 1);
  EXPECT_GT(InkOf(BitmapPixels(image)), 0);
  DeleteObject(image);
  RoFigInfo info{};
  ASSERT_EQ(CRoPreviewBmpEx::ReadCatalogFigInfo(path.c_str(), &info), 0);
  EXPECT_EQ(info.records, 60);
  EXPECT_NE(CRoPreviewBmpEx::ReadCatalogFigInfo(sibling.c_str(), &info), 0) << "nothing is kept for the sibling";
  CRoFileInfoCache cache;
  ASSERT_EQ(cache.Open(1, 0), 0);
  EXPECT_LE(cache.FindFileEntry(sibling.c_str()), 0);
  ASSERT_GT(cache.FindFileEntry(path.c_str()), 0);
  EXPECT_GT(cache.FindInfoEntry(CRoPreviewBmpEx::InfoName(kList)), 0);
  cache.Close();
}

// The records reported as being made, in order.
std::vector<int> MadeInOrder(const Log& log) {
  std::vector<int> out;
  for (const auto& r : log)
    if (r.first == CRoPreviewBmpEx::CODE_MAKING) out.push_back(r.second);
  return out;
}

TEST_F(ThumbsTest, TheRangeIsMadeFirstThenEveryFileLeft) {
  const std::vector<std::string> paths = Drawings(4, 20);
  const struct {
    int end, start;
    std::vector<int> order;
  } cases[] = {
      {-2, -1, {0, 1, 2, 3}},
      {2, 1, {1, 2, 0, 3}},  // the last file too is found after the range
      {3, 3, {3, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    Log log;
    auto maker = Maker(log, 0);
    for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
    maker->SetRange(c.end, c.start);
    maker->SetRange(-9, -9);  // changes nothing
    ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
    EXPECT_EQ(MadeInOrder(log), c.order) << c.start << ".." << c.end;
  }
}

TEST_F(ThumbsTest, ARangeMarkedAsChangedIsWalkedAgainFromItsStart) {
  const std::vector<std::string> paths = Drawings(4, 20);
  Log log;
  auto maker = Maker(log, 0);
  for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
  maker->SetRange(3, 0);
  CRoPreviewBmpEx* m = maker.get();
  maker->SetReceiver(&receiver_, [&log, m, &paths](int code, int index) {
    log.emplace_back(code, index);
    if (code == CRoPreviewBmpEx::CODE_MAKING && index == 2) {
      // The first file is to be made again; the range stays as it is.
      m->AddPath(1, paths[0].c_str(), 0);
      m->SetRange(-9, -9);
    }
  });
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(MadeInOrder(log), (std::vector<int>{0, 1, 2, 0, 3}));
}

TEST_F(ThumbsTest, RemovingEveryRecordEmptiesTheScratchFile) {
  const std::vector<std::string> paths = Drawings(3, 20);
  Log log;
  auto maker = Maker(log, 0);
  for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  const std::string scratch = maker->GetTempFile().GetString();
  ASSERT_GT(std::filesystem::file_size(scratch), 0u);
  maker->RemoveAllBmpBits();
  EXPECT_EQ(std::filesystem::file_size(scratch), 0u);
  EXPECT_EQ(maker->GetCount(), 0);
  for (const std::string& p : paths)
    for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(maker->GetBitmap(p.c_str(), slot), nullptr) << p;
}

TEST_F(ThumbsTest, OtherFilesFromTheirImages) {
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string path = folder_.Path("red.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  Log log;
  auto maker = Maker(log);
  maker->AddPath(0, path.c_str(), 0);
  ASSERT_EQ(maker->Create(nullptr, nullptr), 1);
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_READY), 1);
  HBITMAP image = maker->GetBitmap(path.c_str(), 0);
  const std::vector<uint32_t> pixels = BitmapPixels(image);
  DeleteObject(image);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels[pixels.size() / 2 + kPreview.cx / 2], 0xFF0000u);
}

// Run as a second process by TwoProcessesShareOneCatalog (disabled in a
// plain run).
TEST(ThumbsChild, DISABLED_MakesTheFolder) {
  const char* dir = std::getenv("BRASK_THUMBS_CHILD");
  ASSERT_NE(dir, nullptr) << "runs only as the second process";
  brask_test::QtTestApp();
  ::setenv("BRASK_REGISTRY_DIR", (std::string(dir) + "/settings").c_str(), 1);
  roSetTempPath((std::string(dir) + "/tmp/").c_str());
  CRoPreviewBmpEx maker;
  maker.SetImageSize(0, kPreview);
  maker.SetImageSize(1, kList);
  maker.SetCacheMode(1);
  for (int i = 0; i < 4; ++i) maker.AddPath(0, (std::string(dir) + "/d" + std::to_string(i) + ".zpw").c_str(), 0);
  ASSERT_EQ(maker.Create(nullptr, nullptr), 1);
  for (int i = 0; i < 4; ++i) {
    HBITMAP image = maker.ReadBitmap(0, i);
    EXPECT_GT(InkOf(BitmapPixels(image)), 0) << i;
    DeleteObject(image);
  }
}

TEST_F(ThumbsTest, TwoProcessesShareOneCatalog) {
  const std::vector<std::string> paths = Drawings(4);
  const std::string dir = paths[0].substr(0, paths[0].rfind('/'));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("BRASK_THUMBS_CHILD", QString::fromStdString(dir));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=ThumbsChild.DISABLED_MakesTheFolder"});
  ASSERT_TRUE(child.waitForStarted(10000));
  MakeAll(paths);
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished(5000);
    FAIL() << "the second process did not end";
  }
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  // Both wrote the one catalog; it still serves every file.
  EXPECT_TRUE(Made(MakeAll(paths)).empty());
}

TEST_F(ThumbsTest, StopMidFolder) {
  const std::vector<std::string> paths = Drawings(8, 2000);
  Log log;
  auto maker = Maker(log, 0);
  for (const std::string& p : paths) maker->AddPath(0, p.c_str(), 0);
  maker->SetRange(3, 0);
  ASSERT_EQ(maker->Create(reinterpret_cast<HWND>(1), nullptr), 1);
  QElapsedTimer clock;
  clock.start();
  while (CountCode(log, CRoPreviewBmpEx::CODE_READY) == 0 && clock.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_GT(CountCode(log, CRoPreviewBmpEx::CODE_READY), 0);
  EXPECT_EQ(maker->ExitThread(0), 1);
  EXPECT_EQ(maker->IsRunning(), 0);
  std::set<int> done;
  for (int i = 0; i < int(paths.size()); ++i) {
    BmpBitsEx rec{};
    ASSERT_TRUE(maker->GetRecord(i, &rec));
    if (rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE) done.insert(i);
  }
  EXPECT_LT(done.size(), paths.size());
  EXPECT_TRUE(done.count(0)) << "the range is made first";
  ASSERT_TRUE(DrainUntilEnded(log));
  for (const auto& r : log) {
    if (r.first == CRoPreviewBmpEx::CODE_READY) {
      EXPECT_TRUE(done.count(r.second)) << r.second;
    }
    EXPECT_NE(r.first, CRoPreviewBmpEx::CODE_NO_IMAGE);
  }
  // A new run finishes the rest.
  log.clear();
  ASSERT_EQ(maker->Create(reinterpret_cast<HWND>(1), nullptr), 1);
  ASSERT_TRUE(DrainUntilEnded(log));
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_READY), int(paths.size() - done.size()));
}

TEST_F(ThumbsTest, StopOfAWorkerThatDoesNotEndIsBounded) {
  brask_test::BlockingConverter conv;
  const std::string path = folder_.File("stuck.blk", "stuck drawing");
  Log log;
  {
    auto maker = Maker(log, 0);
    maker->SetStopWait(100);
    maker->AddPath(0, path.c_str(), 0);
    ASSERT_EQ(maker->Create(reinterpret_cast<HWND>(1), nullptr), 1);
    ASSERT_TRUE(conv.WaitStarted());
    EXPECT_EQ(maker->ExitThread(1), 0) << "the stop gives up";
    EXPECT_EQ(maker->GetCount(), 1) << "records stay while the worker runs";
    // The owner goes away while its worker is still stuck.
  }
  conv.Release();
  brask_test::BlockingConverter::LetWorkerFinish(conv);
  EXPECT_EQ(CountCode(log, CRoPreviewBmpEx::CODE_READY), 0) << "an abandoned worker reports nothing";
}

TEST(ThumbsFigInfo, BlockRoundTripAndDamage) {
  CRoFig fig;
  ASSERT_TRUE(brask_testing::MakeLineArcGridFig(fig, 30));
  const std::vector<BYTE> block = CRoPreviewBmpEx::BuildFigInfo(&fig);
  RoFigInfo info{};
  ASSERT_EQ(CRoPreviewBmpEx::ReadFigInfo(block.data(), block.size(), &info), 0);
  EXPECT_EQ(info.records, 30);
  EXPECT_EQ(std::memcmp(block.data(), "Fig", 4), 0);
  EXPECT_EQ(block.back(), 0) << "the block ends in a zero byte";
  size_t texts = 0;
  for (const CString& t : info.texts) texts += size_t(t.GetLength());
  EXPECT_EQ(block.size(), texts + 103);

  auto damaged = [&](size_t at, BYTE value) {
    std::vector<BYTE> copy = block;
    copy[at] = value;
    return copy;
  };
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    int error;
  } cases[] = {
      {"short", std::vector<BYTE>(block.begin(), block.begin() + 40), CRoPreviewBmpEx::FIGINFO_SHORT},
      {"tag", damaged(0, 'X'), CRoPreviewBmpEx::FIGINFO_TAG},
      {"version", damaged(4, 100), CRoPreviewBmpEx::FIGINFO_VERSION_BAD},
      {"texts cut", std::vector<BYTE>(block.begin(), block.begin() + 88), CRoPreviewBmpEx::FIGINFO_TEXTS},
      {"zero in a text", damaged(84, 0), CRoPreviewBmpEx::FIGINFO_TEXTS},
  };
  brask_test::FeedSeed(&FuzzFigInfo, kCorpus, "grid.fig", brask_test::FuzzBytes(block.begin(), block.end()));
  brask_test::FeedSeed(&FuzzFigInfo, kCorpus, "texts-cut.fig", cases[3].bytes);
  brask_test::FeedSeed(&FuzzFigInfo, kCorpus, "zero-in-text.fig", cases[4].bytes);
  for (const auto& c : cases) {
    RoFigInfo out{};
    out.records = -5;
    EXPECT_EQ(CRoPreviewBmpEx::ReadFigInfo(c.bytes.data(), c.bytes.size(), &out), c.error) << c.what;
    EXPECT_EQ(out.records, -5) << c.what << ": nothing kept";
  }
}

TEST(ThumbsFigInfo, Corpus) { brask_test::ReplayCorpus(&FuzzFigInfo, kCorpus, 3); }

}  // namespace shell_thumbnails_test
