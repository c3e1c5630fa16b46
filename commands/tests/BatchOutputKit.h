// A scratch folder of native drawings and a batch list that records what its
// run shows and asks, for the batch output tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LineArcGrid.h"
#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "output/DlgOutputFig.h"
#include "ui/uiwnd.h"

namespace batch_test {

class BatchFolder {
 public:
  BatchFolder() {
    std::filesystem::create_directories(dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("tmp"));
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    roSetTempPath((dir_.Path("tmp") + "/").c_str());
  }
  ~BatchFolder() { roSetTempPath(nullptr); }
  BatchFolder(const BatchFolder&) = delete;
  BatchFolder& operator=(const BatchFolder&) = delete;

  std::string Path(const std::string& name) const { return dir_.Path(name); }
  // A native drawing of n records; its path.
  std::string Drawing(const std::string& name, int records = 200) {
    CRoFig fig;
    EXPECT_TRUE(brask_testing::MakeLineArcGridFig(fig, records));
    const std::string path = dir_.Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    return path;
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Path(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  brask_test::ScratchDir dir_{"brask-batch"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
};

// A batch list that answers its questions from a script and counts the open
// drawings each time it shows the log.
class RecordingList : public CDlgOutputFig {
 public:
  explicit RecordingList(int mode) : CDlgOutputFig(mode) { BuildFilterList(); }
  std::vector<int> answers;  // taken in order; IDCANCEL when none is left
  std::vector<CString> asked;
  std::vector<int> liveFigs;  // CRoFig count at each showing of the log
  std::function<int(CFileItem*, int)> edit;
  std::function<void()> onShowLog;  // called each time the log is shown

  int EditConditions(CFileItem* pItem, int bAll) override {
    return edit ? edit(pItem, bAll) : CDlgOutputFig::EditConditions(pItem, bAll);
  }

 protected:
  int AskUser(const CString& text, UINT) override {
    asked.push_back(text);
    if (answers.empty()) return IDCANCEL;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void ShowLog(bool repaint) override {
    liveFigs.push_back(int(CRoFig::m_lstFig.GetCount()));
    CDlgOutputFig::ShowLog(repaint);
    if (onShowLog) onShowLog();
  }
};

}  // namespace batch_test
