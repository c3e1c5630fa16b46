// Helpers for script_text_test.cpp, script_bridge_test.cpp and script_fuzz_corpus_test.cpp
// (script_qt_app.cpp holds the Qt side).
// A fixture with a scratch folder for script files and registry, and a
// headless window system that answers and keeps the message boxes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "ScriptTestObject.h"
#include "ui/uiheadless.h"

namespace script_test {

// The test program's Qt application, which the script engine needs.
void EnsureQtApp();

class ScriptTest : public brask_test::ScratchDirTest {
 protected:
  ScriptTest() { EnsureQtApp(); }
  void SetUp() override {
    ScratchDirTest::SetUp();
    UseScratchSettings();
    previous_ = brask::ui::Install(&ws_);
  }
  void TearDown() override { brask::ui::Install(previous_); }
  // Writes a script file into the scratch folder; its path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : ws_.Boxes()) texts.push_back(b.text);
    return texts;
  }

  brask::ui::HeadlessWindowSystem ws_;

 private:
  brask::ui::WindowSystem* previous_ = nullptr;
};

}  // namespace script_test
