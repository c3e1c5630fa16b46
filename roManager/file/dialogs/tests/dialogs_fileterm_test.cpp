// Tests roManager/file/dialogs/RoFileTerm.cpp and roManager/file/shell/RoShellBrowserCommon.cpp.
// Loading and saving under the progress window (headless): loads by path,
// pipes and devices refused without waiting, stops that leave the caller's
// figure alone, a stopped load given up while its worker waits, saves that replace the target
// by a rename, keep a backup as set, and leave the old file whole when the
// writing fails midway; the thumbnail sizes from the shell browser's record.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "ArchiveWriters.h"
#include "PipeWait.h"
#include "ScratchDir.h"
#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigThumbnail.h"
#include "file/dialogs/RoFileTerm.h"
#include "file/shell/RoShellBrowser.h"
#include "win/winfile.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "ui/uiprogress.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void AddLines(CRoFig* fig, int count) {
  CRoDtbCtrl* ctrl = fig->GetDtbCtrl();
  int no = ctrl->FindName(DTBCTRL_STANDARD_NAME);
  if (no < 0) no = ctrl->Create(DTBCTRL_STANDARD_NAME);
  CRoDtb* dtb = ctrl->GetPtr(no);
  for (int i = 0; i < count; ++i) {
    DtbRecord r;
    roDtbRecordInit(0, &r);
    roDtbRecordClear(&r);
    r.etype = DTB_ETYPE_LINE;
    r.kind.line.line = DtLine{{0, double(i)}, {1, double(i)}};
    dtb->SetRecord(DWORD(dtb->GetRecordCount() + 1), &r);
    roDtbRecordTerm(&r);
  }
}

int LineCount(CRoFig* fig) {
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  return dtb != nullptr ? dtb->GetRecordCount() : -1;
}

// A converter of ".slw" files that works until it is told to stop.
class CRoSlowConv : public CRoConverter {
 public:
  const char* GetComment() override { return "Slow"; }
  const char* GetExtType() override { return ".slw"; }
  int IsLoadEnable(const char* path, int) const override { return path == nullptr || Slow(path); }
  int IsSaveEnable(const char* path, int) const override { return path == nullptr || Slow(path); }
  int DoLoad(const char*, CRoFig*, CRoSyncUI* sync, LoadMode) override { return Work(sync); }
  int DoSave(const char* path, CRoFig*, CRoSyncUI* sync, const char*) override {
    std::ofstream(path) << "partial";
    return Work(sync);
  }
  std::atomic<bool> started{false};
  // Called on the worker once it sees the stop.
  std::function<void()> onStop;

 private:
  static bool Slow(const char* path) {
    std::string p = path;
    return p.size() > 4 && p.compare(p.size() - 4, 4, ".slw") == 0;
  }
  int Work(CRoSyncUI* sync) {
    sync->OutputLog(0, "working");
    started = true;
    for (int i = 0; i < 10000 && !sync->IsAbort(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (sync->IsAbort() && onStop) onStop();
    return 1;
  }
};

class FileTermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("settings"));
    roGetSystemEnv()->BackFileMake(0);
  }

  std::string WriteNative(const std::string& name, int lines) {
    CRoFig fig;
    AddLines(&fig, lines);
    const std::string path = dir_.Path(name);
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  }

  // Presses the button once the converter is at work.
  static std::thread PressWhenStarted(CRoFileTerm& term, CRoSlowConv& conv, int id) {
    return std::thread([&term, &conv, id] {
      while (!conv.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      term.GetWindow()->Press(id);
    });
  }

  bool HasSaveTemp() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string().rfind("SAVE", 0) == 0) return true;
    return false;
  }

  brask_test::ScratchDir dir_{"fileterm"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
};

TEST_F(FileTermTest, LocalPathLoadsIntoTheCallersFigure) {
  const std::string path = WriteNative("a.zpw", 3);
  CRoFileTerm term;
  EXPECT_EQ(term.DoModal(), 0);
  CRoFig fig;
  ASSERT_EQ(term.DoLoad(path.c_str(), &fig, nullptr, 1), 1);
  EXPECT_EQ(LineCount(&fig), 3);
  EXPECT_EQ(fig.IsReadOnly(), 0);
  EXPECT_EQ(term.GetWorkPath(), CString(path.c_str()));
  // The same object runs again; a missing file fails and changes nothing.
  EXPECT_EQ(term.DoLoad(dir_.Path("missing.zpw").c_str(), &fig, nullptr, 1), 0);
  EXPECT_EQ(LineCount(&fig), 3);
}

TEST_F(FileTermTest, TheCallersWindowComesToTheFrontWhenTheRunStarts) {
  auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current());
  ASSERT_NE(headless, nullptr);
  const HWND other = headless->CreateWindow(), owner = headless->CreateWindow();
  ::SetForegroundWindow(other);
  CWnd parent(owner);
  const std::string path = WriteNative("front.zpw", 1);
  CRoFileTerm term(&parent);
  CRoFig fig;
  ASSERT_EQ(term.DoLoad(path.c_str(), &fig, nullptr, 1), 1);
  EXPECT_EQ(::GetForegroundWindow(), owner);
  parent.m_hWnd = nullptr;
}

// A fresh figure takes the loaded stores themselves; one whose standard store
// already holds records takes a copy. Either way the records are the file's
// and the figure goes on working with them.
TEST_F(FileTermTest, LoadedStoresMoveIntoAFreshFigureAndAreCopiedIntoAFullOne) {
  const std::string path = WriteNative("m.zpw", 5);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "fresh");
    CRoFig fig;
    if (full) AddLines(&fig, 2);
    CRoFileTerm term;
    ASSERT_EQ(term.DoLoad(path.c_str(), &fig, nullptr, 1), 1);
    EXPECT_EQ(LineCount(&fig), 5);
    AddLines(&fig, 1);
    EXPECT_EQ(LineCount(&fig), 6);
    EXPECT_EQ(fig.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME), 0);
  }
}

TEST_F(FileTermTest, StoppedLoadLeavesTheFigureAsItWas) {
  CRoSlowConv conv;
  const std::string path = dir_.Path("plan.slw");
  std::ofstream(path) << "x";
  for (int id : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(id);
    conv.started = false;
    CRoFig fig;
    AddLines(&fig, 2);
    fig.SetPathName("/old/name.zpw");
    CRoFileTerm term;
    int buttonEnabled = -1;
    conv.onStop = [&] { buttonEnabled = term.GetWindow()->IsControlEnabled(IDOK) ? 1 : 0; };
    std::thread presser = PressWhenStarted(term, conv, id);
    EXPECT_EQ(term.DoLoad(path.c_str(), &fig, nullptr, 1), 0);
    presser.join();
    conv.onStop = nullptr;
    EXPECT_EQ(buttonEnabled, 0) << "the button is disabled once pressed";
    EXPECT_EQ(term.IsUserCancel(), id == IDCANCEL ? 1 : 0);
    EXPECT_EQ(LineCount(&fig), 2);
    EXPECT_STREQ(fig.GetPathName(), "/old/name.zpw");
  }
}

// A pipe, a device or a folder is no drawing: the load fails at once instead
// of waiting for a writer at the other end of the pipe.
TEST_F(FileTermTest, PipesDevicesAndFoldersFailToLoadWithoutWaiting) {
  const std::string fifo = dir_.Path("fifo.zpw");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.Path("folder.zpw"));
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null"), dir_.Path("folder.zpw")}) {
    SCOPED_TRACE(path);
    if (!std::filesystem::exists(path)) continue;
    CRoFig fig;
    AddLines(&fig, 1);
    CRoFileTerm term;
    int result = -1;
    EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] { result = term.DoLoad(path.c_str(), &fig, nullptr, 1); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LineCount(&fig), 1);
  }
}

// A converter whose reading sits in the system until released: it does not
// look at the stop request.
class CRoStuckConv : public CRoConverter {
 public:
  const char* GetComment() override { return "Stuck"; }
  const char* GetExtType() override { return ".stk"; }
  int IsLoadEnable(const char* path, int) const override { return path == nullptr || Stuck(path); }
  int IsSaveEnable(const char*, int) const override { return 0; }
  int DoLoad(const char*, CRoFig* fig, CRoSyncUI* sync, LoadMode) override {
    {
      std::unique_lock<std::mutex> lock(mutex);
      started = true;
      wake.wait(lock, [this] { return released; });
    }
    // Everything the worker reaches after a given-up run: no owner is left.
    sync->OutputLog(0, "late line");
    sync->StepProgress(-1);
    parentAfterRelease = sync->GetParentWindow();
    abortedAfterRelease = sync->IsAbort();
    AddLines(fig, 7);
    return 1;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    wake.notify_all();
  }
  std::mutex mutex;
  std::condition_variable wake;
  bool started = false;
  bool released = false;
  CWnd* parentAfterRelease = reinterpret_cast<CWnd*>(1);
  int abortedAfterRelease = -1;

 private:
  static bool Stuck(const char* path) {
    std::string p = path;
    return p.size() > 4 && p.compare(p.size() - 4, 4, ".stk") == 0;
  }
};

// Stopping a load whose worker waits in the system gives control back: the
// load fails, the caller's figure stays as it was, and the worker ends on its
// own later without touching the dialog that is gone.
TEST_F(FileTermTest, StoppedLoadThatDoesNotComeBackIsGivenUp) {
  CRoStuckConv conv;
  const std::string path = dir_.Path("hung.stk");
  std::ofstream(path) << "x";
  CRoFig fig;
  AddLines(&fig, 2);
  std::atomic<bool> returned{false};
  bool releasedBeforeReturn = false;
  {
    auto term = std::make_unique<CRoFileTerm>();
    std::thread presser([&] {
      for (;;) {
        {
          std::lock_guard<std::mutex> lock(conv.mutex);
          if (conv.started) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      term->GetWindow()->Press(IDCANCEL);
      // Should the dialog wait for the worker after all, the worker is let go.
      for (int i = 0; i < 3000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!returned) {
        releasedBeforeReturn = true;
        conv.Release();
      }
    });
    EXPECT_EQ(term->DoLoad(path.c_str(), &fig, nullptr, 1), 0);
    returned = true;
    presser.join();
    EXPECT_FALSE(releasedBeforeReturn) << "the dialog waited for the worker";
    EXPECT_EQ(term->IsUserCancel(), 1);
    EXPECT_EQ(LineCount(&fig), 2);
  }
  // The dialog object is gone; the worker goes on now.
  conv.Release();
  ASSERT_EQ(CRoFileTerm::WaitForGivenUpRuns(30000), 1);
  if (!releasedBeforeReturn) {
    EXPECT_EQ(conv.parentAfterRelease, nullptr);
    EXPECT_EQ(conv.abortedAfterRelease, 1);
  }
  EXPECT_EQ(LineCount(&fig), 2);
}

TEST_F(FileTermTest, SaveReplacesTheTargetAndKeepsABackupAsSet) {
  const std::string target = WriteNative("b.zpw", 1);
  const std::string old = ReadAll(target);
  CRoFig fig;
  AddLines(&fig, 5);
  CRoFileTerm term;
  // Backups off: none is made.
  ASSERT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 1);
  EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
  EXPECT_NE(ReadAll(target), old);
  EXPECT_STREQ(fig.GetPathName(), target.c_str());  // the figure took the saved file's identity
  EXPECT_FALSE(HasSaveTemp());
  CRoFig back;
  ASSERT_EQ(back.Load(target.c_str(), 0, 0), 1);
  EXPECT_EQ(LineCount(&back), 5);
  // Backups on: the old file is kept beside the new one.
  roGetSystemEnv()->BackFileMake(1);
  const std::string second = ReadAll(target);
  AddLines(&fig, 1);
  ASSERT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 1);
  EXPECT_EQ(ReadAll(target + ".bak"), second);
  EXPECT_NE(ReadAll(target), second);
  EXPECT_FALSE(HasSaveTemp());
}

// A drawing saved in the native format carries its thumbnails in the sizes
// the save sets, and its header names where they are.
TEST_F(FileTermTest, ANativeSaveEmbedsTheThumbnails) {
  CRoFig fig;
  AddLines(&fig, 3);
  const std::string target = dir_.Path("thumbs.zpw");
  CRoFileTerm term;
  ASSERT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 1);
  const std::string bytes = ReadAll(target);
  ASSERT_GT(bytes.size(), 2546u);
  uint32_t at = 0;
  std::memcpy(&at, bytes.data() + 2542, sizeof at);
  EXPECT_GE(at, 2558u);
  CRoFigThumbnail thumbs;
  ASSERT_EQ(thumbs.OpenForFileRead(target.c_str()), 1);
  _tFigThumbnailRec* recs = nullptr;
  ASSERT_EQ(thumbs.GetThumbNailBlock(&recs), 6);
  EXPECT_EQ(recs[0].width, 48);
  EXPECT_EQ(recs[5].width, 256);
  EXPECT_EQ(CRoFigThumbnail(&fig).GetThumbNailBlock(nullptr), -1) << "the open drawing is left as it was";
}

TEST_F(FileTermTest, SaveUnderAJapaneseNameLandsUnderThatName) {
  // API names are code page 932; on disk the file carries the same name in UTF-8.
  const std::string folder = dir_.path() + "/\x90\x7D\x96\xCA";  // "図面"
  ASSERT_TRUE(std::filesystem::create_directory(brask::OsPath(folder)));
  const std::string target = folder + "/\x95\xBD\x96\xCA.zpw";  // "平面.zpw"
  CRoFig fig;
  AddLines(&fig, 4);
  CRoFileTerm term;
  ASSERT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 1);
  ASSERT_TRUE(std::filesystem::exists(brask::OsPath(target)));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(brask::OsPath(folder))) {
    ++files;
    EXPECT_EQ(e.path().filename().string(), std::filesystem::path(brask::OsPath(target)).filename().string());
  }
  EXPECT_EQ(files, 1);
  // Saved again over itself: the target is replaced in place.
  AddLines(&fig, 1);
  ASSERT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 1);
  CRoFig back;
  ASSERT_EQ(back.Load(target.c_str(), 0, 0), 1);
  EXPECT_EQ(LineCount(&back), 5);
}

TEST_F(FileTermTest, WriteFailureMidSaveLeavesTheOldFileWhole) {
  const std::string target = WriteNative("c.zpw", 1);
  const std::string old = ReadAll(target);
  roGetSystemEnv()->BackFileMake(1);
  CRoFig fig;
  AddLines(&fig, 20000);
  // The file size limit makes the writing fail once the file grows past it.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  CRoFileTerm term;
  const int result = term.DoSave(target.c_str(), &fig, nullptr, 1);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadAll(target), old);
  EXPECT_FALSE(std::filesystem::exists(target + ".bak"));  // no backup of a failed save
  EXPECT_FALSE(HasSaveTemp());
}

TEST_F(FileTermTest, ABackupThatCannotBeMadeKeepsTheOldDrawing) {
  const std::string target = WriteNative("f.zpw", 1);
  const std::string old = ReadAll(target);
  roGetSystemEnv()->BackFileMake(1);
  // A folder where the backup would go: copying the old drawing there fails.
  std::filesystem::create_directories(target + ".bak/in");
  CRoFig fig;
  AddLines(&fig, 3);
  CRoFileTerm term;
  EXPECT_EQ(term.DoSave(target.c_str(), &fig, nullptr, 1), 0);
  EXPECT_EQ(ReadAll(target), old) << "without its backup the old drawing stays in place";
  EXPECT_STREQ(fig.GetPathName(), "");
  EXPECT_FALSE(HasSaveTemp());
  EXPECT_NE(std::string(term.GetLog()).find(target + ".bak"), std::string::npos) << term.GetLog();
}

// A converter of ".qck" files that writes at once.
class CRoQuickConv : public CRoConverter {
 public:
  const char* GetComment() override { return "Quick"; }
  const char* GetExtType() override { return ".qck"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int IsSaveEnable(const char*, int) const override { return 1; }
  int DoSave(const char* path, CRoFig*, CRoSyncUI*, const char*) override {
    std::ofstream(path) << "quick";
    return 1;
  }
};

TEST_F(FileTermTest, SavesThatKeepTheFiguresIdentity) {
  CRoQuickConv quick;
  const struct {
    const char* why;
    bool exportOn, converter, otherStoreActive, takesIdentity;
  } cases[] = {
      {"a plain save", false, false, false, true},
      {"through a converter", false, true, false, true},
      {"an export through a converter", true, true, false, false},
      {"an export of a figure without a name", true, false, false, true},
      {"another store active", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    roGetUserProperty()->Export(c.exportOn ? 1 : 0);
    CRoFig fig;
    AddLines(&fig, 2);
    if (c.otherStoreActive) {
      CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
      ctrl->SetActiveDtbNo(ctrl->Create("WORK DTB"));
    }
    const std::string target = dir_.Path(c.converter ? "g.qck" : "g.zpw");
    CRoFileTerm term;
    EXPECT_EQ(term.DoSave(target.c_str(), &fig, c.converter ? &quick : nullptr, 1), 1);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_STREQ(fig.GetPathName(), c.takesIdentity ? target.c_str() : "");
  }
  roGetUserProperty()->Export(0);
}

// A converter of ".lgc" files that reports one line and reads nothing.
class CRoLogConv : public CRoConverter {
 public:
  const char* GetComment() override { return "Log"; }
  const char* GetExtType() override { return ".lgc"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int DoLoad(const char*, CRoFig*, CRoSyncUI* sync, LoadMode) override {
    sync->OutputLog(0, "read");
    return 0;
  }
};

// Notes the log lines the dialog passes on.
class LogTerm : public CRoFileTerm {
 public:
  std::vector<std::string> lines;

 protected:
  BOOL OnCommand(int nID, const char* lpszText) override {
    if (nID == ROFILETERM_LOG && lpszText != nullptr) lines.emplace_back(lpszText);
    return CRoFileTerm::OnCommand(nID, lpszText);
  }
};

TEST_F(FileTermTest, LogLinesNameTheFileOrTheArchiveMember) {
  CRoLogConv conv;
  const std::string plain = dir_.Path("plan.lgc");
  std::ofstream(plain) << "x";
  const std::string archive = dir_.Path("a.zip");
  std::ofstream(archive, std::ios::binary) << brask_test::WriteStoredZip({{"part.lgc", "x"}});
  for (const std::string& path : {plain, archive + "|part.lgc"}) {
    SCOPED_TRACE(path);
    CRoFig fig;
    LogTerm term;
    EXPECT_EQ(term.DoLoad(path.c_str(), &fig, &conv, 1), 0);
    const std::string name = path == plain ? "plan.lgc" : "part.lgc";
    ASSERT_FALSE(term.lines.empty());
    EXPECT_EQ(term.lines[0], "< " + name + " > read\n");
  }
}

// A converter of ".zpk" drawings, which are ZIP files themselves.
class CRoPackConv : public CRoConverter {
 public:
  CRoPackConv() { roGetFigManager()->RegisterConverter(this); }
  ~CRoPackConv() override { roGetFigManager()->UnregisterConverter(this); }
  const char* GetComment() override { return "Packed"; }
  const char* GetExtType() override { return ".zpk"; }
  int IsLoadEnable(const char* path, int) const override {
    const char* dot = path != nullptr ? ::strrchr(path, '.') : nullptr;
    return dot != nullptr && ::strcmp(dot, ".zpk") == 0 ? 1 : 0;
  }
  int DoLoad(const char* path, CRoFig* fig, CRoSyncUI*, LoadMode) override {
    if (!std::filesystem::is_regular_file(path)) return 0;
    AddLines(fig, 3);
    return 1;
  }
};

TEST_F(FileTermTest, AMemberThatAConverterReadsIsNotOpenedAsAnArchive) {
  CRoPackConv conv;
  const std::string archive = dir_.Path("set.zip");
  std::ofstream(archive, std::ios::binary)
      << brask_test::WriteStoredZip({{"plan.zpk", brask_test::WriteStoredZip({{"inside.txt", "x"}})}});
  CRoFig fig;
  CRoFileTerm term;
  ASSERT_EQ(term.DoLoad((archive + "|plan.zpk").c_str(), &fig, nullptr, 1), 1);
  EXPECT_EQ(LineCount(&fig), 3);
  EXPECT_STREQ(fig.GetPathName(), (archive + "|plan.zpk").c_str());
  EXPECT_EQ(term.IsResolveFailed(), 0);
  // A member the archive lacks has no local copy: the caller is told so.
  CRoFig other;
  EXPECT_EQ(term.DoLoad((archive + "|none.zpk").c_str(), &other, nullptr, 1), 0);
  EXPECT_EQ(term.IsResolveFailed(), 1);
  EXPECT_EQ(term.DoLoad(WriteNative("n.zpw", 1).c_str(), &other, nullptr, 1), 1);
  EXPECT_EQ(term.IsResolveFailed(), 0);
}

TEST_F(FileTermTest, StoppedSaveLeavesTheTargetAlone) {
  CRoSlowConv conv;
  const std::string target = dir_.Path("d.slw");
  std::ofstream(target) << "old contents";
  CRoFig fig;
  AddLines(&fig, 1);
  CRoFileTerm term;
  std::thread presser = PressWhenStarted(term, conv, IDOK);
  EXPECT_EQ(term.DoSave(target.c_str(), &fig, &conv, 1), 0);
  presser.join();
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_FALSE(HasSaveTemp());
  EXPECT_STREQ(fig.GetPathName(), "");
}

TEST_F(FileTermTest, SaveIntoAFolderThatCannotTakeFilesFails) {
  CRoFig fig;
  AddLines(&fig, 1);
  CRoFileTerm term;
  EXPECT_EQ(term.DoSave(dir_.Path("no/such/folder/e.zpw").c_str(), &fig, nullptr, 1), 0);
  EXPECT_EQ(term.DoSave("", &fig, nullptr, 1), 0);
}

class BrowserCommonTest : public FileTermTest {
 protected:
  void Store(const void* data, DWORD size) {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath("BrowserGeneral")));
    ASSERT_TRUE(reg.Write("Settings", data, size));
  }
};

TEST_F(BrowserCommonTest, StoredImageSizesChooseTheThumbnailSizes) {
  CRoShellBrowser::CommonAttr() = {};
  SIZE preview{1, 1}, list{1, 1};
  ASSERT_EQ(CRoShellBrowser::GetCommonImageSize(&preview, &list), 1);
  EXPECT_EQ(preview.cx, 0);
  EXPECT_EQ(list.cx, 0);
  int sizes[7];
  CRoFileTerm::GetThumbnailSizes(sizes);
  EXPECT_EQ(std::vector<int>(sizes, sizes + 7), (std::vector<int>{48, 96, 115, 192, 230, 256, -1}));

  tagBrowserCommonAttr attr{7, 300, 250, 120, 100, 0, 1, 1, 0, 100, 30, 30};
  // A longer value and another version are ignored.
  unsigned char longer[52] = {};
  std::memcpy(longer, &attr, sizeof attr);
  Store(longer, sizeof longer);
  CRoShellBrowser::GetCommonImageSize(&preview, &list);
  EXPECT_EQ(preview.cx, 0);
  tagBrowserCommonAttr v6 = attr;
  v6.nVersion = 6;
  Store(&v6, sizeof v6);
  CRoShellBrowser::GetCommonImageSize(&preview, &list);
  EXPECT_EQ(preview.cx, 0);
  Store(&attr, sizeof attr);
  CRoShellBrowser::GetCommonImageSize(&preview, nullptr);
  EXPECT_EQ(preview.cx, 300);
  EXPECT_EQ(preview.cy, 250);
  CRoShellBrowser::GetCommonImageSize(nullptr, &list);
  EXPECT_EQ(list.cx, 120);
  CRoFileTerm::GetThumbnailSizes(sizes);
  EXPECT_EQ(std::vector<int>(sizes, sizes + 7), (std::vector<int>{48, 96, 120, 192, 300, 256, -1}));
  // The explorer-style dialog keeps the default sizes.
  const int type = roGetUserProperty()->GetFileSelectType();
  roGetUserProperty()->SetFileSelectType(2);
  CRoFileTerm::GetThumbnailSizes(sizes);
  roGetUserProperty()->SetFileSelectType(type);
  EXPECT_EQ(sizes[4], 230);
  CRoShellBrowser::CommonAttr() = {};
}

}  // namespace
