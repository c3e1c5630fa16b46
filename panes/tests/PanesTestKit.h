// The panes' tests: a main window with its frame and dock manager under the
// Qt window system, the registry in a scratch folder, the user's information
// style and colours set to known values.
#pragma once

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "command/RoCommandManager.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "ui/uidockqt.h"
#include "ui/uiqt.h"

namespace panes_test {

// Palette entries the user colours 2, 3 and 4 name.
constexpr int kBackEntry = 7, kTextEntry = 12, kEmphasisEntry = 20;
constexpr COLORREF kBack = RGB(250, 250, 240), kText = RGB(10, 20, 30), kEmphasis = RGB(200, 0, 0);

inline void SetUserStyle() {
  CRoUserProperty* user = roGetUserProperty();
  ColorInfo colours{};
  user->GetColorInfo(&colours);
  colours.palette[kBackEntry] = kBack;
  colours.palette[kTextEntry] = kText;
  colours.palette[kEmphasisEntry] = kEmphasis;
  user->SetColorInfo(&colours);
  user->SetUserColor(2, kBackEntry);
  user->SetUserColor(3, kTextEntry);
  user->SetUserColor(4, kEmphasisEntry);
  InfoBoxStyle style{};
  std::snprintf(style.FaceName, sizeof style.FaceName, "%s", "DejaVu Sans");
  style.PointSize = 10;
  style.TextColor = RGB(1, 2, 3);
  style.BackColor = RGB(4, 5, 6);
  user->SetInfoBoxStyle(&style);
}

class PanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("registry").c_str(), 1);
    system_ = std::make_unique<brask::ui::QtWindowSystem>();
    previous_ = brask::ui::Install(system_.get());
    SetUserStyle();
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    system_.reset();
    ::unsetenv("BRASK_REGISTRY_DIR");
  }

  // A main frame whose window docks, known to the command manager.
  struct Frame {
    explicit Frame(brask::ui::QtWindowSystem* system) : window(std::make_unique<QMainWindow>()) {
      window->setCentralWidget(new QWidget);
      window->resize(1000, 760);
      frame.m_hWnd = system->Attach(window.get());
      manager = roCreateDockManager(&frame, window.get());
      roGetCommandManager()->AddFrame(&frame);
    }
    ~Frame() {
      roGetCommandManager()->RemoveFrame(&frame);
      window.reset();
    }
    CMDIFrameWnd frame;
    std::unique_ptr<QMainWindow> window;
    CRoDockManager* manager = nullptr;
  };

  brask_test::ScratchDir dir_{"panes"};
  std::unique_ptr<brask::ui::QtWindowSystem> system_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

}  // namespace panes_test
