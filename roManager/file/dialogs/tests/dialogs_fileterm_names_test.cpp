// Tests roManager/file/dialogs/RoFileTerm.cpp with the virtual file of
// roManager/file/archive/RoVirtualFile.cpp and AspDownLoadDlg.cpp.
// Loads by archive member and by URL (a local server on 127.0.0.1): the
// figure is read-only, named as given and not locked; a downloaded archive
// whose member dialog is cancelled fails the load.
#include "../../archive/tests/HttpTestServer.h"
// Qt headers after the server's, platform headers after Qt's.
#include "QtModal.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveWriters.h"
#include "ScratchDir.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoFileTerm.h"
#include "settings/RoSystemEnv.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int LineCount(CRoFig* fig) {
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  return dtb != nullptr ? dtb->GetRecordCount() : -1;
}

class FileTermNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    env_.Set("XDG_CACHE_HOME", dir_.Path("cache"));
    std::filesystem::create_directories(dir_.Path("settings"));
    // A native drawing with two lines.
    CRoFig fig;
    CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
    int no = ctrl->FindName(DTBCTRL_STANDARD_NAME);
    if (no < 0) no = ctrl->Create(DTBCTRL_STANDARD_NAME);
    CRoDtb* dtb = ctrl->GetPtr(no);
    for (int i = 0; i < 2; ++i) {
      DtbRecord r;
      roDtbRecordInit(0, &r);
      roDtbRecordClear(&r);
      r.etype = DTB_ETYPE_LINE;
      r.kind.line.line = DtLine{{0, double(i)}, {1, double(i)}};
      dtb->SetRecord(DWORD(i + 1), &r);
      roDtbRecordTerm(&r);
    }
    const std::string path = dir_.Path("plan.zpw");
    ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    drawing_ = ReadAll(path);
    zip_ = brask_test::WriteStoredZip({{"d/plan.zpw", drawing_}});
  }

  void ExpectLoadedAs(CRoFig& fig, const std::string& name) {
    EXPECT_EQ(LineCount(&fig), 2);
    EXPECT_EQ(fig.IsReadOnly(), 1);
    EXPECT_STREQ(fig.GetPathName(), name.c_str());
    EXPECT_EQ(fig.IsLocked(), 0);
  }

  brask_test::ScratchDir dir_{"fileterm-names"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  std::string drawing_;
  std::string zip_;
};

TEST_F(FileTermNamesTest, ArchiveMemberLoadsReadOnlyUnderItsName) {
  const std::string zip = dir_.Path("a.zip");
  std::ofstream(zip, std::ios::binary) << zip_;
  const std::string name = zip + "|d/plan.zpw";
  CRoFileTerm term;
  CRoFig fig;
  ASSERT_EQ(term.DoLoad(name.c_str(), &fig, nullptr, 1), 1);
  ExpectLoadedAs(fig, name);
  EXPECT_NE(std::string(term.GetWorkPath()), name);
  // The extracted copy went with the run.
  EXPECT_FALSE(std::filesystem::exists(std::string(term.GetWorkPath())));
  EXPECT_EQ(term.DoLoad((zip + "|d/none.zpw").c_str(), &fig, nullptr, 1), 0);
}

TEST_F(FileTermNamesTest, UrlLoadsReadOnlyUnderItsNameAndADownloadedArchiveNeedsAMember) {
  http_test::Server server;
  server->Get("/plan.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(drawing_, "application/octet-stream");
  });
  server->Get("/bundle.zip",
              [&](const httplib::Request&, httplib::Response& res) { res.set_content(zip_, "application/zip"); });
  server->Get("/missing.zpw", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();
  CRoFileTerm term;
  CRoFig fig;
  ASSERT_EQ(term.DoLoad(server.Url("/plan.zpw").c_str(), &fig, nullptr, 1), 1);
  ExpectLoadedAs(fig, server.Url("/plan.zpw"));
  // The download stays in the URL cache, named with the address's extension.
  EXPECT_EQ(std::filesystem::path(std::string(term.GetWorkPath())).extension(), ".zpw");
  EXPECT_TRUE(std::filesystem::exists(std::string(term.GetWorkPath())));
  // The member dialog is cancelled (by itself without a window system), and the load fails.
  if (QApplication::instance() != nullptr)
    brask_test::WhenModalNamed("IDD_ARCIVE_EXTRACT", [](QDialog* dlg) { dlg->reject(); });
  CRoFig other;
  EXPECT_EQ(term.DoLoad(server.Url("/bundle.zip").c_str(), &other, nullptr, 1), 0);
  EXPECT_TRUE(term.GetWorkPath().IsEmpty());  // the archive offered its members; none was taken
  EXPECT_STREQ(other.GetPathName(), "");
  // An error status is never loaded.
  EXPECT_EQ(term.DoLoad(server.Url("/missing.zpw").c_str(), &other, nullptr, 1), 0);
  EXPECT_EQ(LineCount(&other), 0);
}

}  // namespace
