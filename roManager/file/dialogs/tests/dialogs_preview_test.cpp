// Tests roManager/file/dialogs/RoPreviewBmp.cpp.
// Preview images: entries, making them on the calling thread and on the
// worker, the catalog cold and warm, failures remembered as failures, and a
// stop that does not wait for ever.
#include "QtTestApp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QObject>
#include <QProgressBar>

#include <gtest/gtest.h>
#include <sched.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file/testing/DrawingFolder.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "figure/RoFileInfoCache.h"
#include "file/dialogs/RoDlgPreview.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "ui/uiheadless.h"
#include "ui/uiwnd.h"

namespace dialogs_preview_test {

using brask_test::DrawingFolder;

constexpr RECT kImage{0, 0, 64, 48};

class PreviewBmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(folder_.ok());
  }
  // Runs the worker over the paths and waits for a report of each entry.
  std::set<int> RunWorker(CRoPreviewBmp& previews, const std::vector<std::string>& paths) {
    std::set<int> reported;
    previews.SetReceiver(&receiver_, [&reported](int code, int index) {
      EXPECT_EQ(code, 0);
      reported.insert(index);
    });
    for (const std::string& p : paths) previews.AddPath(p.c_str());
    EXPECT_EQ(previews.Create(kImage, reinterpret_cast<HWND>(1)), 1);
    QElapsedTimer clock;
    clock.start();
    while ((previews.IsRunning() || reported.size() < paths.size()) && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(previews.ExitThread(0), 1);
    QCoreApplication::processEvents();
    previews.SetReceiver(nullptr, nullptr);
    return reported;
  }
  // Whether the drawing catalog holds the information name for the path.
  static bool Catalogued(const std::string& path, const CString& name) {
    CRoFileInfoCache cache;
    if (cache.Open(0, 0) != 0) return false;
    const bool found = cache.FindFileEntry(path.c_str()) > 0 && cache.FindInfoEntry(name) > 0;
    cache.Close();
    return found;
  }
  // Rewrites the drawing as a later edit would; whether a fresh worker draws it.
  bool DrawnAfterEdit(const std::string& name, int records) {
    const std::string path = folder_.Drawing(name, records);
    DrawingFolder::Touch(path);
    CRoPreviewBmp previews;
    RunWorker(previews, {path});
    return AnyBitSet(previews.GetBmpBits(0));
  }
  static bool AnyBitSet(const BmpBits* e) {
    for (DWORD i = 0; e != nullptr && e->pBits != nullptr && i < e->dwSize; ++i)
      if (e->pBits[i] != 0xFF) return true;
    return false;
  }

  DrawingFolder folder_;
  QObject receiver_;
};

TEST_F(PreviewBmpTest, EntriesAndLetterCase) {
  CRoPreviewBmp previews;
  EXPECT_EQ(previews.Create(kImage, nullptr), 0) << "an empty list makes nothing";
  EXPECT_EQ(previews.IsRunning(), 0);
  EXPECT_EQ(previews.AddPath(nullptr), -1);
  EXPECT_EQ(previews.AddPath("/d/Plan.zpw"), 0);
  EXPECT_EQ(previews.AddPath("/d/Plan.zpw"), -1) << "a path already listed";
  // File names differ by letter case: each spelling is a file of its own.
  EXPECT_EQ(previews.AddPath("/d/PLAN.ZPW"), 1);
  EXPECT_EQ(previews.AddPath("/d/other.zpw"), 2);
  // ".\x83\x41" (ア) and ".\x83\x61" (ヂ) are two names.
  EXPECT_EQ(previews.AddPath("/d/\x83\x41.zpw"), 3);
  EXPECT_EQ(previews.AddPath("/d/\x83\x61.zpw"), 4);
  EXPECT_EQ(previews.AddPath("/d/\x83\x41.zpw"), -1);
  // A path too long for an entry is never taken for the entry it was cut to.
  const std::string longPath = "/d/" + std::string(300, 'n');
  EXPECT_EQ(previews.AddPath(longPath.c_str()), 5);
  EXPECT_EQ(previews.AddPath(longPath.c_str()), 6);
  EXPECT_NE(previews.GetBmpBits("/d/Plan.zpw"), nullptr);
  EXPECT_EQ(previews.GetBmpBits("/d/plan.zpw"), nullptr);
  EXPECT_EQ(previews.GetBmpBits(7), nullptr);
  EXPECT_EQ(previews.GetPath(2), CString("/d/other.zpw"));
  EXPECT_EQ(previews.GetPath(7), CString());
  EXPECT_EQ(previews.SetColorMode(1), 0);
  EXPECT_EQ(previews.SetCacheMode(0), 1);
  EXPECT_NE(previews.InfoName(64, 48), previews.InfoName(64, 40));
  previews.SetColorMode(0);
  const CString mono = previews.InfoName(64, 48);
  previews.SetColorMode(1);
  EXPECT_NE(previews.InfoName(64, 48), mono) << "the colour modes are kept apart";
  previews.RemoveAllBmpBits();
  EXPECT_EQ(previews.GetCount(), 0);
}

TEST_F(PreviewBmpTest, MadeOnTheCallingThread) {
  const std::string drawing = folder_.Drawing("a.zpw", 200);
  const std::string text = folder_.File("b.txt", "words");
  CRoPreviewBmp previews;
  previews.AddPath(drawing.c_str());
  previews.AddPath(text.c_str());
  ASSERT_EQ(previews.Create(kImage, nullptr), 1);
  const BmpBits* a = previews.GetBmpBits(0);
  const BmpBits* b = previews.GetBmpBits(1);
  EXPECT_NE(a->wFlags & CRoPreviewBmp::BMP_DONE, 0);
  // One bit per pixel, rows of whole 16-bit words.
  EXPECT_EQ(a->dwSize, DWORD((64 + 15) / 16 * 2 * 48));
  EXPECT_TRUE(AnyBitSet(a)) << "black lines on white";
  EXPECT_EQ(b->wFlags & CRoPreviewBmp::BMP_DONE, 0) << "no drawing: left alone";
  EXPECT_EQ(b->pBits, nullptr);
  EXPECT_FALSE(Catalogued(drawing, previews.InfoName(64, 48))) << "the calling thread does not use the catalog";
}

TEST_F(PreviewBmpTest, WorkerUsesTheCatalogColdAndWarm) {
  const std::string drawing = folder_.Drawing("a.zpw", 200);
  {
    CRoPreviewBmp cold;
    EXPECT_EQ(RunWorker(cold, {drawing}), std::set<int>{0});
    EXPECT_TRUE(AnyBitSet(cold.GetBmpBits(0)));
  }
  ASSERT_TRUE(Catalogued(drawing, CRoPreviewBmp().InfoName(64, 48)));
  // A black image in the catalog shows that the warm run reads it instead of drawing.
  {
    CRoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    ASSERT_GT(cache.FindFileEntry(drawing.c_str()), 0);
    HBITMAP black = CreateBitmap(64, 48, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, black);
    PatBlt(dc, 0, 0, 64, 48, BLACKNESS);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_EQ(cache.AddInfoEntry(CRoPreviewBmp().InfoName(64, 48), black), 0);
    DeleteObject(black);
    cache.Close();
  }
  CRoPreviewBmp warm;
  EXPECT_EQ(RunWorker(warm, {drawing}), std::set<int>{0});
  const BmpBits* e = warm.GetBmpBits(0);
  ASSERT_NE(e->pBits, nullptr);
  for (DWORD i = 0; i < e->dwSize; ++i) ASSERT_EQ(e->pBits[i], 0) << i;

  EXPECT_TRUE(DrawnAfterEdit("a.zpw", 150)) << "after the drawing changed it is drawn again";
}

TEST_F(PreviewBmpTest, FailureIsRememberedAsFailure) {
  const std::string cut = folder_.CutDrawing("cut.zpw");
  CRoPreviewBmp previews;
  EXPECT_EQ(RunWorker(previews, {cut}), std::set<int>{0});
  const BmpBits* e = previews.GetBmpBits(0);
  EXPECT_NE(e->wFlags & CRoPreviewBmp::BMP_DONE, 0);
  EXPECT_EQ(e->pBits, nullptr) << "no blank image for a failed drawing";
  EXPECT_FALSE(Catalogued(cut, previews.InfoName(64, 48)));
  EXPECT_TRUE(Catalogued(cut, previews.FailedInfoName(64, 48)));

  CRoPreviewBmp warm;
  RunWorker(warm, {cut});
  EXPECT_EQ(warm.GetBmpBits(0)->pBits, nullptr);

  EXPECT_TRUE(DrawnAfterEdit("cut.zpw", 100)) << "mended on disk: made at the next look";
}

TEST_F(PreviewBmpTest, StopMidListEndsTheWorker) {
  std::vector<std::string> paths;
  for (int i = 0; i < 16; ++i) paths.push_back(folder_.Drawing("m" + std::to_string(i) + ".zpw", 4000));
  CRoPreviewBmp previews;
  previews.SetCacheMode(0);
  int reports = 0;
  previews.SetReceiver(&receiver_, [&reports](int, int) { ++reports; });
  for (const std::string& p : paths) previews.AddPath(p.c_str());
  ASSERT_EQ(previews.Create(kImage, reinterpret_cast<HWND>(1)), 1);
  QElapsedTimer clock;
  clock.start();
  while (reports == 0 && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(previews.ExitThread(0), 1);
  EXPECT_EQ(previews.IsRunning(), 0);
  int done = 0;
  for (int i = 0; i < previews.GetCount(); ++i) done += (previews.GetBmpBits(i)->wFlags & CRoPreviewBmp::BMP_DONE) ? 1 : 0;
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, done) << "no report for an entry left undone";
  EXPECT_LT(done, int(paths.size()));
}

TEST_F(PreviewBmpTest, StopOfAStuckWorkerIsBounded) {
  brask_test::BlockingConverter conv;
  const std::string path = folder_.File("stuck.blk", "stuck drawing");
  int reports = 0;
  {
    CRoPreviewBmp previews;
    previews.SetStopWait(100);
    previews.SetCacheMode(0);
    previews.SetReceiver(&receiver_, [&reports](int, int) { ++reports; });
    previews.AddPath(path.c_str());
    ASSERT_EQ(previews.Create(kImage, reinterpret_cast<HWND>(1)), 1);
    ASSERT_TRUE(conv.WaitStarted());
    EXPECT_EQ(previews.ExitThread(1), 0);
    EXPECT_EQ(previews.GetCount(), 1) << "entries stay while the worker runs";
  }
  conv.Release();
  brask_test::BlockingConverter::LetWorkerFinish(conv);
  EXPECT_EQ(reports, 0);
}

TEST_F(PreviewBmpTest, WorkerPostsToTheWindowWhenNoReceiverIsSet) {
  auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current());
  ASSERT_NE(headless, nullptr);
  headless->Drain();
  HWND window = headless->CreateWindow(0, 0);
  const std::string drawing = folder_.Drawing("a.zpw", 100);
  const std::string text = folder_.File("b.txt", "words");
  {
    CRoPreviewBmp previews;
    previews.SetCacheMode(0);
    previews.AddPath(drawing.c_str());
    previews.AddPath(text.c_str());
    ASSERT_EQ(previews.Create(kImage, window), 1);
    for (int i = 0; i < 30000 && previews.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(previews.ExitThread(0), 1);
  }
  std::vector<LPARAM> told;
  for (const auto& m : headless->Drain())
    if (m.hwnd == window && m.message == CRoPreviewBmp::WM_PREVIEW_READY && m.wParam == 0) told.push_back(m.lParam);
  headless->DestroyWindow(window);
  EXPECT_EQ(told, (std::vector<LPARAM>{0, 1})) << "one message per entry, in order";
}

// A converter of ".prp" files that cannot answer its properties and notes
// what it was set to and the scheduling of the thread that reads with it.
class QuietConverter : public CRoConverter {
 public:
  QuietConverter() { roGetFigManager()->RegisterConverter(this); }
  ~QuietConverter() override { roGetFigManager()->UnregisterConverter(this); }
  const char* GetComment() override { return "Quiet"; }
  const char* GetExtType() override { return ".prp"; }
  int IsLoadEnable(const char* path, int) const override {
    const char* dot = path != nullptr ? ::strrchr(path, '.') : nullptr;
    return dot != nullptr && ::strcasecmp(dot, ".prp") == 0 ? 1 : 0;
  }
  int GetProperty(const char*, VARIANT&) const override { return 0; }
  int SetProperty(const char* name, const VARIANT& value) override {
    if (::strcmp(name, "DisableUI") == 0) setTypes.push_back(value.vt);
    return 1;
  }
  int DoLoad(const char*, CRoFig*, CRoSyncUI*, LoadMode) override {
    policy = ::sched_getscheduler(0);
    nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    return 0;
  }
  std::vector<VARTYPE> setTypes;
  std::atomic<int> policy{-1};
  std::atomic<int> nice{-100};
};

TEST_F(PreviewBmpTest, WorkerReadsAtNormalPriorityAndRestoresTheConverter) {
  QuietConverter conv;
  const std::string path = folder_.File("q.prp", "quiet drawing");
  CRoPreviewBmp previews;
  previews.SetCacheMode(0);
  previews.SetColorMode(1);  // read through the converter, not its own picture
  EXPECT_EQ(RunWorker(previews, {path}), std::set<int>{0});
  EXPECT_EQ(conv.policy, SCHED_OTHER);
  EXPECT_EQ(conv.nice, ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))))
      << "the worker keeps the priority of the program";
  // Quiet while it reads, then given back what was read (nothing here).
  ASSERT_EQ(conv.setTypes.size(), 2u);
  EXPECT_EQ(conv.setTypes[0], VT_I4);
  EXPECT_EQ(conv.setTypes[1], VT_EMPTY);
}

// A converter of ".pic" files that can draw its own picture and can read the
// file; it counts which of the two the preview asked for.
class PictureConverter : public CRoConverter {
 public:
  PictureConverter() { roGetFigManager()->RegisterConverter(this); }
  ~PictureConverter() override { roGetFigManager()->UnregisterConverter(this); }
  const char* GetComment() override { return "Picture"; }
  const char* GetExtType() override { return ".pic"; }
  int IsLoadEnable(const char* path, int) const override {
    const char* dot = path != nullptr ? ::strrchr(path, '.') : nullptr;
    return dot != nullptr && ::strcasecmp(dot, ".pic") == 0 ? 1 : 0;
  }
  int DrawImage(HDC, const RECT&, const char*, CRoSyncUI*) override { return ++pictures, 7; }
  int DoLoad(const char*, CRoFig*, CRoSyncUI*, LoadMode mode) override {
    ++loads;
    lastMode = mode;
    return 0;
  }
  int pictures = 0, loads = 0;
  LoadMode lastMode = LOAD_NORMAL;
};

// Monochrome previews of a converter's file are the converter's own picture;
// colour previews load the file through it in image mode.
TEST_F(PreviewBmpTest, AConvertersPictureInMonochromeItsDrawingInColour) {
  const struct {
    int colour;
    int pictures, loads, result;
  } cases[] = {{0, 1, 0, 7}, {1, 0, 1, 0}};
  const std::string path = folder_.File("p.pic", "picture");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    PictureConverter conv;
    CRoPreviewBmp previews;
    previews.SetColorMode(c.colour);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(previews.DrawImage(dc, kImage, path.c_str(), nullptr, &conv), c.result);
    DeleteDC(dc);
    EXPECT_EQ(conv.pictures, c.pictures);
    EXPECT_EQ(conv.loads, c.loads);
    if (c.loads) EXPECT_EQ(conv.lastMode, CRoConverter::LOAD_IMAGE);
  }
}

// ---- the preview dialog

TEST(PreviewDialogNames, PatternsSelectionAndOrder) {
  const struct {
    const char* name;
    const char* patterns;
    bool taken;
  } cases[] = {
      {"a.zpw", "*.*", true},       {"a.ZPW", "*.zpw;*.txt", true}, {"a.txt", "*.zpw; *.TXT ", true},
      {"a.zp", "*.zpw", false},     {"a.zpww", "*.zpw", false},     {"a", "*.zpw", false},
      {"a.dxf", "*.zpw;*.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CRoPreviewDialog::MatchPatterns(c.name, c.patterns), c.taken) << c.name;

  EXPECT_EQ(CRoPreviewDialog::SelectionText({"a.zpw"}), CString("a.zpw"));
  EXPECT_EQ(CRoPreviewDialog::SelectionText({"a.zpw", "b c.zpw"}), CString("\"a.zpw\" \"b c.zpw\""));
  EXPECT_TRUE(CRoPreviewDialog::InSelection("A.zpw", "a.ZPW"));
  EXPECT_TRUE(CRoPreviewDialog::InSelection("b.zpw", "\"a.zpw\" \"B.zpw\""));
  EXPECT_FALSE(CRoPreviewDialog::InSelection("a.zpw", "\"aa.zpw\""));
  EXPECT_FALSE(CRoPreviewDialog::InSelection("a.zpw", ""));

  DrawingFolder folder;
  for (const char* n : {"b.zpw", "A.txt", "c.ZPW", "a2.zpw", ".hidden.zpw"}) folder.File(n, "x");
  std::filesystem::create_directories(folder.Path("sub.zpw"));
  const std::string dir = folder.Path("");
  const std::vector<CString> all = CRoPreviewDialog::ListNames(dir.c_str(), "*.*");
  const std::vector<CString> want = {"a2.zpw", "A.txt", "b.zpw", "c.ZPW"};
  std::vector<CString> sorted = want;
  std::sort(sorted.begin(), sorted.end(), [](const CString& x, const CString& y) { return ::strcasecmp(x, y) < 0; });
  EXPECT_EQ(all, sorted);
  EXPECT_EQ(CRoPreviewDialog::ListNames(dir.c_str(), "*.zpw").size(), 3u);

  CRoPreviewDialog dlg;
  EXPECT_EQ(dlg.SetFolder(nullptr, "*.*"), 0);
  EXPECT_EQ(dlg.SetFolder(dir.c_str(), "*.dxf; *.zpw"), 1);
  EXPECT_EQ(dlg.SetFolder(dir.c_str(), " ;*.dxf"), 0);
  EXPECT_EQ(dlg.SetFolder(dir.c_str(), ""), 1) << "no patterns: every file";
  EXPECT_EQ(dlg.SetFolder(folder.Path("sub.zpw").c_str(), "*.*"), 0) << "an empty folder";
  // The patterns are wildcards searched in the folder.
  const struct {
    const char* patterns;
    int found;
  } searches[] = {{"*", 1}, {"plan*.zpw", 0}, {"A?.ZPW", 1}, {"b.*", 1}, {"*.zp?;x*", 1}, {"?.dxf", 0}};
  for (const auto& c : searches) EXPECT_EQ(dlg.SetFolder(dir.c_str(), c.patterns), c.found) << c.patterns;
}

class PreviewDialogTest : public PreviewBmpTest {
 protected:
  void SetUp() override {
    PreviewBmpTest::SetUp();
    CRoPreviewDialog::s_nLastWidth = CRoPreviewDialog::s_nLastHeight = 0;
    CRoPreviewDialog::s_bLastMaximized = 0;
    folder_.Drawing("a.zpw", 300);
    folder_.File("b.txt", "words");
    dir_ = folder_.Path("");
  }
  // Waits until every entry has been dealt with.
  static void WaitReady(CRoPreviewDialog& dlg) {
    QElapsedTimer clock;
    clock.start();
    while (dlg.GetPreviews().IsRunning() && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
  }
  static QListWidget* List(CRoPreviewDialog& dlg) { return dlg.GetDialog()->findChild<QListWidget*>("1064"); }
  // The grab of the list item matches the entry's image bits.
  static void ExpectItemShows(QListWidget* list, int row, const BmpBits* e) {
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->pBits, nullptr);
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect item = list->visualItemRect(list->item(row));
    const QPoint origin = item.topLeft() + QPoint(4, 4);
    // The image: the cell less four borders on every side and the caption line.
    const int width = item.width() - 8, height = item.height() - 8 - 14;
    const int rowBytes = (width + 15) / 16 * 2;
    ASSERT_EQ(e->dwSize, DWORD(rowBytes * height));
    int mismatches = 0, ink = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool white = (e->pBits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        const bool shownWhite = (shot.pixel(origin + QPoint(x, y)) & 0xFFFFFF) == 0xFFFFFF;
        mismatches += white != shownWhite ? 1 : 0;
        ink += white ? 0 : 1;
      }
    EXPECT_GT(ink, 0) << row;
    EXPECT_EQ(mismatches, 0) << row;
  }
  std::string dir_;
};

TEST_F(PreviewDialogTest, ShowsImagesThenChoosesFiles) {
  CRoPreviewDialog dlg;
  ASSERT_EQ(dlg.SetFolder(dir_.c_str(), "*.*"), 1);
  dlg.m_strSelect = "A.ZPW";
  ASSERT_EQ(dlg.Create(), 1);
  QListWidget* list = List(dlg);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(list->item(0)->isSelected()) << "the initial selection";
  EXPECT_FALSE(list->item(1)->isSelected());
  EXPECT_TRUE(dlg.GetDialog()->windowTitle().endsWith(QString::fromUtf8(" - ﾌﾟﾚﾋﾞｭｰ")));
  dlg.GetDialog()->show();
  WaitReady(dlg);
  EXPECT_TRUE(dlg.GetDialog()->findChild<QProgressBar*>("1065")->isHidden()) << "all images are ready";

  // The drawn item shows the entry's image.
  ExpectItemShows(list, 0, dlg.GetPreviews().GetBmpBits(0));

  list->item(1)->setSelected(true);
  dlg.OnOK();
  EXPECT_EQ(dlg.GetResult(), IDOK);
  EXPECT_EQ(dlg.m_strSelect, CString("\"a.zpw\" \"b.txt\""));
  EXPECT_EQ(dlg.GetPreviews().GetCount(), 0) << "the previews are freed";
}

TEST_F(PreviewDialogTest, NamesDifferingOnlyInCaseKeepTheirOwnImages) {
  std::filesystem::create_directories(folder_.Path("case"));
  folder_.Drawing("case/p.zpw", 20);
  folder_.Drawing("case/P.zpw", 40);
  const std::string b = folder_.Drawing("case/q.zpw", 300);
  const std::string dir = folder_.Path("case/");
  CRoPreviewDialog dlg;
  ASSERT_EQ(dlg.SetFolder(dir.c_str(), "*.zpw"), 1);
  ASSERT_EQ(dlg.Create(), 1);
  QListWidget* list = List(dlg);
  ASSERT_EQ(list->count(), 3);
  ASSERT_EQ(dlg.GetNames()[2], CString("q.zpw"));
  dlg.GetDialog()->show();
  WaitReady(dlg);
  ExpectItemShows(list, 2, dlg.GetPreviews().GetBmpBits(b.c_str()));
  ExpectItemShows(list, 0, dlg.GetPreviews().GetBmpBits((dir + dlg.GetNames()[0].GetString()).c_str()));
  ExpectItemShows(list, 1, dlg.GetPreviews().GetBmpBits((dir + dlg.GetNames()[1].GetString()).c_str()));
  dlg.OnCancel();
}

TEST_F(PreviewDialogTest, DoubleClickChoosesOneFile) {
  CRoPreviewDialog dlg;
  ASSERT_EQ(dlg.SetFolder(dir_.c_str(), "*.txt"), 1);
  ASSERT_EQ(dlg.Create(), 1);
  QListWidget* list = List(dlg);
  ASSERT_EQ(list->count(), 1);
  list->item(0)->setSelected(true);
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(dlg.GetResult(), IDOK);
  EXPECT_EQ(dlg.m_strSelect, CString("b.txt"));
}

TEST_F(PreviewDialogTest, ReopensAtTheLastSizeAndState) {
  {
    CRoPreviewDialog dlg;
    ASSERT_EQ(dlg.SetFolder(dir_.c_str(), "*.*"), 1);
    ASSERT_EQ(dlg.Create(), 1);
    const QSize start = dlg.GetDialog()->size();
    const QRect listStart = List(dlg)->geometry();
    dlg.GetDialog()->show();
    dlg.GetDialog()->resize(start + QSize(120, 80));
    QCoreApplication::processEvents();
    EXPECT_EQ(List(dlg)->geometry().size(), listStart.size() + QSize(120, 80)) << "the list grows";
    dlg.OnCancel();
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_EQ(CRoPreviewDialog::s_nLastWidth, start.width() + 120);
  }
  {
    CRoPreviewDialog dlg;
    ASSERT_EQ(dlg.SetFolder(dir_.c_str(), "*.*"), 1);
    ASSERT_EQ(dlg.Create(), 1);
    EXPECT_EQ(dlg.GetDialog()->width(), CRoPreviewDialog::s_nLastWidth);
    dlg.GetDialog()->showMaximized();
    QCoreApplication::processEvents();
    dlg.OnCancel();
  }
  EXPECT_EQ(CRoPreviewDialog::s_bLastMaximized, 1);
  CRoPreviewDialog dlg;
  ASSERT_EQ(dlg.SetFolder(dir_.c_str(), "*.*"), 1);
  ASSERT_EQ(dlg.Create(), 1);
  EXPECT_TRUE(dlg.GetDialog()->windowState() & Qt::WindowMaximized);
  dlg.OnCancel();
}

}  // namespace dialogs_preview_test
