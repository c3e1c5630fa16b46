// Tests the drops of roManager/file/dialogs/RoFileDialog.cpp and its window
// (RoClassicFileDialogQt.cpp, offscreen). Files, file: addresses and links
// dropped on the custom dialog are copied or downloaded into its folder
// under free "[n]" names, links as their targets; failed copies and
// downloads leave nothing behind.
// Platform headers after the server's and Qt's.
#include "../../archive/tests/HttpTestServer.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../archive/tests/ArchiveTestEnv.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/dialogs/RoFileDialog.h"
#include "ui/uiheadless.h"

namespace {

using archive_test::ReadFile;

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    env_.Set("XDG_CACHE_HOME", dir_.Path("cache"));
    for (const char* d : {"settings", "src", "work"}) std::filesystem::create_directories(dir_.Path(d));
    std::ofstream(dir_.Path("src/plan.dxf")) << "0\nSECTION\n";
    dlg_.SetDropFolder(dir_.Path("work").c_str());
    previous_ = brask::ui::Install(&headless_);
    roAspReadLimitedURLFile(0, nullptr);
    CAspDownLoadDlg::SetTimeouts(5000, 30);
  }
  void TearDown() override { brask::ui::Install(previous_); }
  std::string Work(const std::string& name) const { return dir_.Path("work/" + name); }
  size_t WorkCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.Path("work"))) ++n;
    return n;
  }

  brask_test::ScratchDir dir_{"drop"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  CRoFileDialog dlg_{1};
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(DropTest, DroppedFilesAreCopiedUnderFreeNumberedNames) {
  const std::string src = dir_.Path("src/plan.dxf");
  const struct {
    std::string dropped;
    const char* stored;
  } drops[] = {{src, "plan.dxf"}, {"file://" + src, "plan[1].dxf"}, {src, "plan[2].dxf"}};
  for (const auto& d : drops) {
    SCOPED_TRACE(d.dropped);
    EXPECT_EQ(dlg_.OnDrop(d.dropped.c_str()), 1);
    EXPECT_EQ(ReadFile(Work(d.stored)), "0\nSECTION\n");
  }
  CStringArray files;
  files.Add(src.c_str());
  dlg_.OnDropFiles(files);
  EXPECT_EQ(ReadFile(Work("plan[3].dxf")), "0\nSECTION\n");
  EXPECT_EQ(WorkCount(), 4u);
}

TEST_F(DropTest, ANameIsTakenOnlyByCreatingTheFile) {
  // A link to nowhere holds the name: the copy neither writes through it nor
  // takes the name, it takes the next one.
  std::filesystem::create_symlink(dir_.Path("src/elsewhere.dxf"), Work("plan.dxf"));
  EXPECT_EQ(dlg_.DoDownload(dir_.Path("src/plan.dxf").c_str()), 1);
  EXPECT_EQ(ReadFile(Work("plan[1].dxf")), "0\nSECTION\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("src/elsewhere.dxf")));
}

TEST_F(DropTest, NumbersStopAt256) {
  std::ofstream(Work("plan.dxf")) << "";
  for (int i = 1; i <= 256; ++i) std::ofstream(Work("plan[" + std::to_string(i) + "].dxf")) << "";
  EXPECT_EQ(dlg_.DoDownload(dir_.Path("src/plan.dxf").c_str()), 0);
  EXPECT_EQ(WorkCount(), 257u);
  // A number already past 256, however long, gives up the same way.
  for (const char* name : {"p[2147483647].dxf", "p[99999999999999999999].dxf"}) {
    SCOPED_TRACE(name);
    std::ofstream(dir_.Path(std::string("src/") + name)) << "x";
    std::ofstream(Work(name)) << "";
    EXPECT_EQ(dlg_.DoDownload(dir_.Path(std::string("src/") + name).c_str()), 0);
  }
  EXPECT_EQ(WorkCount(), 259u);
}

// The number goes into the file name, never into a bracketed folder.
TEST_F(DropTest, ABracketedFolderKeepsItsName) {
  const std::string folder = dir_.Path("work/a[1]");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/plan.dxf") << "";
  dlg_.SetDropFolder((folder + "/").c_str());
  EXPECT_EQ(dlg_.DoDownload(dir_.Path("src/plan.dxf").c_str()), 1);
  EXPECT_EQ(ReadFile(folder + "/plan[1].dxf"), "0\nSECTION\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("work/a[2]")));
}

TEST_F(DropTest, FailedCopiesAreTakenSilentlyAndUnknownAddressesRefused) {
  const struct {
    std::string dropped;
    int taken;
  } drops[] = {{dir_.Path("src/missing.dxf"), 1},
               {"file://" + dir_.Path("src/missing.dxf"), 1},
               {"ftp://127.0.0.1/plan.dxf", 0},
               {"", 0},
               {dir_.Path("src/"), 0}};
  for (const auto& d : drops) {
    SCOPED_TRACE(d.dropped);
    EXPECT_EQ(dlg_.OnDrop(d.dropped.c_str()), d.taken);
  }
  // A folder where no file can be made fails the copy the same way.
  dlg_.SetDropFolder(dir_.Path("work/gone/").c_str());
  EXPECT_EQ(dlg_.OnDrop(dir_.Path("src/plan.dxf").c_str()), 1);
  // Nothing is left behind, not even the reserved name, and nothing is said.
  EXPECT_EQ(WorkCount(), 0u);
  EXPECT_TRUE(headless_.Boxes().empty());
}

// A dropped link stands for its target: the desktop's links of a file and of
// a program, a symbolic link; a link that names no file is copied as it is.
TEST_F(DropTest, DroppedLinksGiveTheirTargets) {
  std::ofstream(dir_.Path("src/tool")) << "program";
  std::ofstream(dir_.Path("src/plan.desktop")) << "[Desktop Entry]\nType=Link\nURL=file://" << dir_.Path("src/plan.dxf")
                                               << "\n";
  std::ofstream(dir_.Path("src/tool.DESKTOP")) << "[Desktop Entry]\nType=Application\nExec=" << dir_.Path("src/tool")
                                               << " %f\n";
  std::ofstream(dir_.Path("src/web.desktop")) << "[Desktop Entry]\nType=Link\nURL=https://example.org/\n";
  std::filesystem::create_symlink(dir_.Path("src/plan.dxf"), dir_.Path("src/plan.lnk"));
  CStringArray files;
  for (const char* name : {"plan.desktop", "tool.DESKTOP", "web.desktop", "plan.lnk"})
    files.Add(dir_.Path(std::string("src/") + name).c_str());
  dlg_.OnDropFiles(files);
  EXPECT_EQ(ReadFile(Work("plan.dxf")), "0\nSECTION\n");
  EXPECT_EQ(ReadFile(Work("tool")), "program");
  EXPECT_EQ(ReadFile(Work("plan[1].dxf")), "0\nSECTION\n");
  EXPECT_TRUE(std::filesystem::exists(Work("web.desktop")));
  EXPECT_FALSE(std::filesystem::exists(Work("plan.desktop")));
  EXPECT_EQ(WorkCount(), 4u);
}

// The running dialog's window takes file lists (the shell's drop) and text
// (an address dragged from a browser) alike.
TEST_F(DropTest, TheDialogsWindowTakesDroppedFilesAndText) {
  brask_test::QtTestApp();
  std::ofstream(dir_.Path("src/link.desktop")) << "[Desktop Entry]\nType=Link\nURL=file://" << dir_.Path("src/plan.dxf")
                                               << "\n";
  CRoFileDialog dlg(1);
  dlg.m_strInitialDir = (dir_.Path("work") + "/").c_str();
  bool entered = false, textEntered = false, otherWasActive = false, activeAfterDrop = false;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || window->findChild<QFileDialog*>("fileDialog") == nullptr) return;
    timer->stop();
    timer->deleteLater();
    // Files come from another window, which is active while they are dragged
    // (one the running dialog does not block).
    QWidget other(window, Qt::Tool);
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir_.Path("src/plan.dxf"))),
                   QUrl::fromLocalFile(QString::fromStdString(dir_.Path("src/link.desktop")))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    entered = enter.isAccepted();
    otherWasActive = QApplication::activeWindow() == &other;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QApplication::processEvents();
    activeAfterDrop = QApplication::activeWindow() == window;
    QMimeData text;
    text.setText(QString::fromStdString("file://" + dir_.Path("src/plan.dxf")));
    QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enterText);
    textEntered = enterText.isAccepted();
    QDropEvent dropText(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &dropText);
    window->close();
  });
  timer->start(10);
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_TRUE(entered);
  EXPECT_TRUE(textEntered);
  EXPECT_TRUE(otherWasActive);
  EXPECT_TRUE(activeAfterDrop);
  EXPECT_EQ(ReadFile(Work("plan.dxf")), "0\nSECTION\n");
  EXPECT_EQ(ReadFile(Work("plan[1].dxf")), "0\nSECTION\n");
  EXPECT_EQ(ReadFile(Work("plan[2].dxf")), "0\nSECTION\n");
  EXPECT_EQ(WorkCount(), 3u);
}

TEST_F(DropTest, LinksAreDownloadedFromTheServer) {
  http_test::Server server;
  server->Get("/get.asp", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("id " + req.get_param_value("id"), "application/octet-stream");
  });
  server->Get("/gone.dxf", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();
  const std::string link = server.Url("/get.asp?id=5&v=2");
  EXPECT_EQ(dlg_.OnDrop(link.c_str()), 1);
  EXPECT_EQ(ReadFile(Work("get.asp_id=5_v=2")), "id 5");
  // The text from the last dot counts as the extension.
  EXPECT_EQ(dlg_.OnDrop(link.c_str()), 1);
  EXPECT_EQ(ReadFile(Work("get[1].asp_id=5_v=2")), "id 5");
  EXPECT_TRUE(headless_.Boxes().empty());
  // A failed download is reported with its message and leaves no file.
  EXPECT_EQ(dlg_.OnDrop(server.Url("/gone.dxf").c_str()), 1);
  EXPECT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Work("gone.dxf")));
  EXPECT_EQ(WorkCount(), 2u);
}

}  // namespace
