// A scratch folder of native drawings for tests of previews and thumbnails:
// its own settings and temporary folder (so the thumbnail catalogs live in
// it), drawings of n records written as files, and helpers that change or
// damage a file after it was cached.
#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <utime.h>

#include <strings.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LineArcGrid.h"
#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "figure/RoFigManager.h"
#include "figure/RoFigThumbnail.h"
#include "gdi/wingdi.h"

namespace brask_test {

class DrawingFolder {
 public:
  DrawingFolder() {
    // Workers at the lowest normal priority: an idle one may wait for ever on a busy machine.
    CRoPreviewWorker::s_bIdle = false;
    std::filesystem::create_directories(dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("tmp"));
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    roSetTempPath((dir_.Path("tmp") + "/").c_str());
  }
  ~DrawingFolder() {
    roSetTempPath(nullptr);
    CRoPreviewWorker::s_bIdle = true;
  }
  DrawingFolder(const DrawingFolder&) = delete;
  DrawingFolder& operator=(const DrawingFolder&) = delete;

  bool ok() const { return dir_.ok(); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  std::string Temp(const std::string& name) const { return dir_.Path("tmp/" + name); }

  // A native drawing of n records in a grid; its path.
  std::string Drawing(const std::string& name, int records) {
    CRoFig fig;
    EXPECT_TRUE(brask_testing::MakeLineArcGridFig(fig, records));
    const std::string path = dir_.Path(name);
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  }
  // A native drawing that carries its own thumbnails (two sizes).
  std::string DrawingWithThumbnails(const std::string& name, int records) {
    CRoFig fig;
    EXPECT_TRUE(brask_testing::MakeLineArcGridFig(fig, records));
    CRoFigThumbnail thumbs(&fig);
    SIZE sizes[2] = {{64, 48}, {160, 120}};
    EXPECT_EQ(thumbs.MakeThumbNailBlock(2, sizes), 2);
    const std::string path = dir_.Path(name);
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  }
  // A file of the given bytes; its path.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }
  // A drawing that reads as native by its head but whose body is cut off.
  std::string CutDrawing(const std::string& name) {
    const std::string path = Drawing(name, 50);
    std::filesystem::resize_file(path, 2600);
    return path;
  }
  // Gives a rewritten file a write time after anything cached before (and
  // before anything cached after), as a later edit would.
  static void Touch(const std::string& path) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::utimes(path.c_str(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  ScratchDir dir_{"brask-preview"};
  // Restored before the folder goes.
  ScopedEnv env_;
};

// A bitmap's pixels as 0xRRGGBB, rows from the bottom; empty for none.
inline std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr) {
  return roBitmapPixels(bitmap, width, height);
}
// The number of pixels that are not white.
inline int InkOf(const std::vector<uint32_t>& pixels) {
  int n = 0;
  for (uint32_t p : pixels) n += p != 0xFFFFFF ? 1 : 0;
  return n;
}

// A converter of ".blk" files, registered while it lives, whose reading
// ignores every stop request until it is released.
class BlockingConverter : public CRoConverter {
 public:
  BlockingConverter() { roGetFigManager()->RegisterConverter(this); }
  ~BlockingConverter() override {
    Release();
    while (busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    roGetFigManager()->UnregisterConverter(this);
  }
  const char* GetComment() override { return "Blocking"; }
  const char* GetExtType() override { return ".blk"; }
  int IsLoadEnable(const char* path, int) const override {
    const char* dot = path != nullptr ? ::strrchr(path, '.') : nullptr;
    return dot != nullptr && ::strcasecmp(dot, ".blk") == 0 ? 1 : 0;
  }
  int DoLoad(const char*, CRoFig*, CRoSyncUI*, LoadMode) override {
    busy = true;
    started = true;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    busy = false;
    return 0;
  }
  int DrawImage(HDC, const RECT&, const char* path, CRoSyncUI* sync) override { return DoLoad(path, nullptr, sync, LOAD_IMAGE); }
  void Release() { released = true; }
  // After Release: lets a worker that was left running finish its file
  // (it still calls the converter after reading) while events are delivered.
  static void LetWorkerFinish(BlockingConverter& conv) {
    conv.Release();
    for (int i = 0; i < 40 || conv.busy; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool WaitStarted(int ms = 20000) const {
    for (int i = 0; i < ms && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return started;
  }

  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
  std::atomic<bool> busy{false};
};

}  // namespace brask_test
