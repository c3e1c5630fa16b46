// Tests roManager/file/dialogs/RoFileTerm.cpp and platform/ui/uiprogress.cpp under Qt.
// A load under the progress window as a Qt dialog: caption, file name and
// status line shown while the worker runs; its button stops the load. With
// BRASK_SCREENSHOT set to a PNG path (under Xvfb), the screen is captured
// while the window is up.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "QtTestApp.h"
// Platform headers after Qt's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ScratchDir.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoFileTerm.h"
#include "ui/uiprogress.h"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

CRoFileTerm* g_term = nullptr;

// A converter of ".slq" files that reads slowly until it is stopped.
class CRoSlowQtConv : public CRoConverter {
 public:
  const char* GetComment() override { return "Slow Qt"; }
  const char* GetExtType() override { return ".slq"; }
  int IsLoadEnable(const char* path, int) const override {
    return path == nullptr || std::filesystem::path(path).extension() == ".slq";
  }
  int DoLoad(const char*, CRoFig*, CRoSyncUI* sync, LoadMode) override {
    sync->ShowProgress(nullptr, 100);
    for (int i = 0; i <= 40; ++i) {
      sync->StepProgress(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The window as the user sees it, read on its own thread.
    g_term->GetWindow()->Send([this] {
      auto* w = static_cast<QWidget*>(g_term->GetWindow()->NativeWidget());
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->isVisible());
      caption = w->windowTitle();
      for (QLabel* label : w->findChildren<QLabel*>()) labels << label->text();
      for (QProgressBar* bar : w->findChildren<QProgressBar*>())
        if (bar->maximum() == 100) position = bar->value();
    });
    if (const char* shot = std::getenv("BRASK_SCREENSHOT")) {
      const std::string cmd = std::string("import -window root '") + shot + "'";
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    g_term->GetWindow()->Send([] {
      auto* w = static_cast<QWidget*>(g_term->GetWindow()->NativeWidget());
      QPushButton* button = w->findChild<QPushButton*>();
      ASSERT_NE(button, nullptr);
      button->click();
    });
    while (!sync->IsAbort()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
  }
  QString caption;
  QStringList labels;
  int position = -1;
};

TEST(FileTermQt, LoadShowsTheProgressDialogAndItsButtonStops) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("fileterm-qt");
  const std::string path = dir.Path("plan-01.slq");
  std::ofstream(path) << "x";
  CRoSlowQtConv conv;
  CRoFileTerm term;
  g_term = &term;
  CRoFig fig;
  EXPECT_EQ(term.DoLoad(path.c_str(), &fig, nullptr, 1), 0);
  g_term = nullptr;
  EXPECT_EQ(conv.caption, QString::fromUtf8("読込み中・・・"));
  EXPECT_TRUE(conv.labels.contains(QString::fromUtf8(path.c_str()))) << conv.labels.join("|").toStdString();
  EXPECT_TRUE(conv.labels.contains(QString::fromUtf8("処理中・・・")));
  EXPECT_EQ(conv.position, 40);
}

}  // namespace
