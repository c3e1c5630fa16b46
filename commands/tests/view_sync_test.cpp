// commands/view/CadDrawSync.cpp: synchronised drawing windows and the
// arrangement of the windows in a headless MDI main frame with three
// drawings, each in a window of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "ui/uiframe.h"
#include "view/CadDrawSync.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

// The documents and windows of the drawings.
struct Host : CRoFigManagerHost {
  std::vector<CDocument*> docs;
  std::vector<HWND> windows;  // one per document
  std::vector<CRoFig*> figs;
  void GetDocuments(std::vector<CDocument*>& out) override { out = docs; }
  void GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) override {
    out.clear();
    for (size_t i = 0; i < docs.size(); ++i)
      if (docs[i] == pDoc) out.push_back(windows[i]);
  }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override {
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i] == h) return figs[i];
    return nullptr;
  }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
};

// One drawing: its figure, document, view window and child frame.
struct Drawing {
  CRoFig* fig = nullptr;
  CDocument doc;
  CView view;
  std::unique_ptr<CFrameWnd> frame;
  CRoView* View() const { return fig->GetViewCtrl()->GetView(0); }
};

class ViewSyncTest : public command_test::ManagerTest {
 protected:
  static constexpr int kCount = 3;
  void SetUp() override {
    ManagerTest::SetUp();
    const struct {
      CRuntimeClass* cls;
      void (*update)(CRoCommandRuntime*, CCmdUI*);
    } rows[] = {
        {RUNTIME_CLASS(CCadDrawAllSync), &CCadDrawAllSync::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawRegistSync), &CCadDrawAllSync::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawRemoveSync), &CCadDrawRemoveSync::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawWaitSync), &CCadDrawWaitSync::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawViewArrangeLeft), &CCadDrawViewArrangeLeft::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawViewArrangeRight), &CCadDrawViewArrangeLeft::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawViewArrangeTop), &CCadDrawViewArrangeLeft::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawViewArrangeBottom), &CCadDrawViewArrangeLeft::OnUpdateUIStatic},
        {RUNTIME_CLASS(CCadDrawViewIconRestore), &CCadDrawViewIconRestore::OnUpdateUIStatic},
    };
    for (const auto& r : rows) {
      runtimes_.push_back(std::make_unique<CRoCommandRuntime>(r.cls, "@BaseGroup::170", -1, 3, 0x102u, "同期\n同期",
                                                              0u, 0x10000u, r.update, nullptr));
      updates_.push_back(runtimes_.back().get());
    }
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    main_.m_hWnd = ui_.CreateWindow(600, 400);
    app_object_.m_pMainWnd = &main_;
    M()->AddFrame(&main_);
    CRoFigManager::SetHost(&host_);
    // The third window is square: it shows more of its drawing's height.
    const SIZE sizes[kCount] = {{200, 100}, {200, 100}, {100, 100}};
    std::vector<HWND> frames;
    for (int i = 0; i < kCount; ++i) {
      Drawing& d = drawings_[i];
      roGetFigManager()->Add(nullptr, -1);
      d.fig = roGetFigManager()->GetAt(i);
      const DRect area{0, 0, 200, 100};
      d.fig->GetFigInt()->SetArea(&area, 1);
      CRoViewCtrl* vc = d.fig->GetViewCtrl();
      vc->Add(nullptr, 0);
      const HWND hwnd = ui_.CreateWindow(sizes[i].cx, sizes[i].cy);
      const RECT rc{0, 0, sizes[i].cx, sizes[i].cy};
      vc->GetView(0)->SetArea(&rc, &area, &area, 0);
      vc->GetView(0)->SetWindow(hwnd);
      vc->SetActive(0);
      d.view.m_hWnd = hwnd;
      d.view.m_pDocument = &d.doc;
      d.frame = std::make_unique<CFrameWnd>(ui_.CreateWindow(sizes[i].cx, sizes[i].cy));
      d.frame->SetActiveView(&d.view);
      frames.push_back(d.frame->m_hWnd);
      host_.docs.push_back(&d.doc);
      host_.windows.push_back(hwnd);
      host_.figs.push_back(d.fig);
    }
    ui_.SetMdiArea(main_.m_hWnd, frames);
    Activate(0);
    TakeEvents();
  }
  void TearDown() override {
    M()->TerminateAll();
    CRoView::RemoveAllSyncView(nullptr, 0);
    CRoView::EnableSyncView(1, 0);
    M()->RemoveFrame(&main_);
    app_object_.m_pMainWnd = nullptr;
    CRoFigManager::SetHost(nullptr);
    ManagerTest::TearDown();
    for (Drawing& d : drawings_) {
      ui_.DestroyWindow(d.view.m_hWnd);
      if (d.frame) ui_.DestroyWindow(d.frame->m_hWnd);
      d.view.m_pDocument = nullptr;
    }
    ui_.DestroyWindow(main_.m_hWnd);
  }

  void Activate(int i) {
    main_.MDIActivate(drawings_[i].frame.get());
    roGetFigManager()->SetActive(drawings_[i].fig);
  }
  void Run(const char* name) { M()->Launch(name, 0, -1); }
  DRect Area(int i) {
    DRect a{};
    drawings_[i].View()->GetArea(nullptr, &a, nullptr, 0);
    return a;
  }
  CCmdUI Update(const char* name) {
    CCmdUI ui;
    CRoCommandRuntime* r = M()->GetRuntime(name);
    ui.m_nID = static_cast<UINT>(r->GetMenuID());
    M()->OnUpdateUI(&ui);
    return ui;
  }
  // How often the overview pane was told of a ring.
  int RingsTold() {
    int n = 0;
    for (const std::string& e : TakeEvents())
      if (e.find(":Notify 7,101,") != std::string::npos) ++n;
    return n;
  }
  // A view's window closes: the other windows are the drawing windows then.
  void CloseWindows(int keep) {
    host_.docs.resize(static_cast<size_t>(keep));
    host_.windows.resize(static_cast<size_t>(keep));
    host_.figs.resize(static_cast<size_t>(keep));
  }

  Host host_;
  Drawing drawings_[kCount];
  CMDIFrameWnd main_;
  CWinApp app_object_;
  std::vector<CRoCommandRuntime*> updates_;
};

TEST_F(ViewSyncTest, AllSyncMakesEveryWindowFollowTheActiveOne) {
  const DRect shown{40, 20, 80, 40};
  drawings_[1].View()->SetArea(nullptr, &shown, nullptr, 0);
  Run("CCadDrawAllSync");
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  for (int i = 1; i < kCount; ++i) EXPECT_TRUE(drawings_[0].View()->IsSyncView(drawings_[i].View())) << i;
  EXPECT_TRUE(CRoView::IsEnableSyncView(0));
  EXPECT_EQ(RingsTold(), 1);
  // Each window starts from the active one's area, fitted to its own shape.
  EXPECT_DOUBLE_EQ(Area(1).minX, 0);
  EXPECT_DOUBLE_EQ(Area(1).maxX, 200);
  EXPECT_DOUBLE_EQ(Area(2).minY, -50);
  EXPECT_DOUBLE_EQ(Area(2).maxY, 150);
  // A zoom of the active view by 2 about the centre halves the others about theirs.
  drawings_[0].fig->GetViewCtrl()->Zoom(0, 2.0, nullptr);
  EXPECT_DOUBLE_EQ(Area(0).minX, 50);
  EXPECT_DOUBLE_EQ(Area(1).minX, 50);
  EXPECT_DOUBLE_EQ(Area(1).maxX, 150);
  EXPECT_DOUBLE_EQ(Area(2).minY, 0);
  EXPECT_DOUBLE_EQ(Area(2).maxY, 100);
  // So does a scroll of another view of the ring.
  drawings_[2].fig->GetViewCtrl()->Scroll(0, 10.0, 0.0);
  EXPECT_DOUBLE_EQ(Area(0).minX, 60);
  EXPECT_DOUBLE_EQ(Area(1).minX, 60);
}

TEST_F(ViewSyncTest, WaitSuspendsFollowingAndRemoveEndsIt) {
  Run("CCadDrawAllSync");
  TakeEvents();
  EXPECT_EQ(Update("CCadDrawWaitSync").m_nCheck, 0);
  Run("CCadDrawWaitSync");
  EXPECT_FALSE(CRoView::IsEnableSyncView(0));
  EXPECT_EQ(Update("CCadDrawWaitSync").m_nCheck, 1);
  drawings_[0].fig->GetViewCtrl()->Zoom(0, 2.0, nullptr);
  EXPECT_DOUBLE_EQ(Area(1).minX, 0);
  Run("CCadDrawWaitSync");
  EXPECT_TRUE(CRoView::IsEnableSyncView(0));
  drawings_[0].fig->GetViewCtrl()->Zoom(0, 0.5, nullptr);
  EXPECT_DOUBLE_EQ(Area(1).minX, -100);
  // Removing leaves every view alone and tells the overview of an empty ring.
  Run("CCadDrawRemoveSync");
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(drawings_[i].View()->GetSyncView(), nullptr) << i;
  EXPECT_FALSE(CRoView::IsEnableSyncView(1));
  EXPECT_EQ(RingsTold(), 1);
  drawings_[0].fig->GetViewCtrl()->Zoom(0, 2.0, nullptr);
  EXPECT_DOUBLE_EQ(Area(1).minX, -100);
}

TEST_F(ViewSyncTest, RegistrationLinksTheWindowsClickedUntilEsc) {
  Activate(1);
  Run("CCadDrawRegistSync");
  auto* cmd = dynamic_cast<CCadDrawRegistSync*>(M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetBaseWindow(), drawings_[1].view.m_hWnd);
  EXPECT_EQ(Update("CCadDrawRegistSync").m_nCheck, 1);
  CRoView* base = drawings_[1].View();
  const DRect shown{10, 10, 50, 30};
  base->SetArea(nullptr, &shown, nullptr, 0);
  CWnd w0(drawings_[0].view.m_hWnd), w2(drawings_[2].view.m_hWnd), w1(drawings_[1].view.m_hWnd);
  M()->OnLButtonDown(&w0, MK_LBUTTON, CPoint(5, 5));
  EXPECT_TRUE(base->IsSyncView(drawings_[0].View()));
  EXPECT_DOUBLE_EQ(Area(0).minX, 10);
  EXPECT_DOUBLE_EQ(Area(0).maxX, 50);
  M()->OnLButtonDown(&w2, MK_LBUTTON, CPoint(5, 5));
  EXPECT_TRUE(base->IsSyncView(drawings_[2].View()));
  // A second click takes a window out; a click elsewhere is refused with a prompt.
  M()->OnLButtonDown(&w2, MK_LBUTTON, CPoint(5, 5));
  EXPECT_FALSE(base->IsSyncView(drawings_[2].View()));
  CWnd elsewhere(main_.m_hWnd);
  M()->OnLButtonDown(&elsewhere, MK_LBUTTON, CPoint(5, 5));
  EXPECT_STREQ(cmd->GetStatusString(), "同期させる他の図面ウィンドウをクリックして下さい。");
  M()->OnLButtonDown(&w1, MK_LBUTTON, CPoint(5, 5));
  EXPECT_EQ(base->GetSyncView(), drawings_[0].View());
  TakeEvents();
  // Esc ends it, and the overview hears of the two windows.
  M()->Terminate(cmd, 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(RingsTold(), 1);
  drawings_[1].fig->GetViewCtrl()->Zoom(0, 2.0, nullptr);
  EXPECT_DOUBLE_EQ(Area(0).minX, 20);
}

TEST_F(ViewSyncTest, SyncAndArrangeNeedTwoDrawingWindows) {
  const struct {
    const char* name;
    bool withTwo;   // enabled with several windows and no ring
    bool withRing;  // enabled once a ring exists
  } rows[] = {
      {"CCadDrawAllSync", true, true},          {"CCadDrawRegistSync", true, true},
      {"CCadDrawRemoveSync", false, true},      {"CCadDrawWaitSync", false, true},
      {"CCadDrawViewArrangeLeft", true, true},  {"CCadDrawViewArrangeBottom", true, true},
  };
  for (const auto& r : rows) EXPECT_EQ(Update(r.name).m_bEnabled != 0, r.withTwo) << r.name;
  Run("CCadDrawAllSync");
  for (const auto& r : rows) EXPECT_EQ(Update(r.name).m_bEnabled != 0, r.withRing) << r.name;
  // One window left: nothing of it, and the commands refuse when launched anyway.
  CRoView::RemoveAllSyncView(nullptr, 0);
  CloseWindows(1);
  for (const auto& r : rows) EXPECT_FALSE(Update(r.name).m_bEnabled) << r.name;
  for (const char* name : {"CCadDrawAllSync", "CCadDrawRegistSync"}) {
    SCOPED_TRACE(name);
    Run(name);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_EQ(drawings_[0].View()->GetSyncView(), nullptr);
  }
}

TEST_F(ViewSyncTest, ArrangeTilesTheWindowsWithTheActiveOneAgainstTheSide) {
  Activate(1);
  const HWND f0 = drawings_[0].frame->m_hWnd, f1 = drawings_[1].frame->m_hWnd, f2 = drawings_[2].frame->m_hWnd;
  const struct {
    const char* name;
    std::vector<RECT> rects;  // frames 0, 1, 2
  } rows[] = {
      {"CCadDrawViewArrangeLeft", {{200, 0, 400, 400}, {0, 0, 200, 400}, {400, 0, 600, 400}}},
      {"CCadDrawViewArrangeRight", {{200, 0, 400, 400}, {400, 0, 600, 400}, {0, 0, 200, 400}}},
      {"CCadDrawViewArrangeTop", {{0, 133, 600, 266}, {0, 0, 600, 133}, {0, 266, 600, 400}}},
      {"CCadDrawViewArrangeBottom", {{0, 133, 600, 266}, {0, 266, 600, 400}, {0, 0, 600, 133}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ui_.SetMdiArea(main_.m_hWnd, {f0, f1, f2});
    Run(r.name);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_FALSE(ui_.IsMdiTabbed(main_.m_hWnd));
    const HWND frames[] = {f0, f1, f2};
    for (int i = 0; i < kCount; ++i) {
      RECT got{};
      ::GetWindowRect(frames[i], &got);
      EXPECT_EQ(got.left, r.rects[static_cast<size_t>(i)].left) << i;
      EXPECT_EQ(got.top, r.rects[static_cast<size_t>(i)].top) << i;
      EXPECT_EQ(got.right, r.rects[static_cast<size_t>(i)].right) << i;
      EXPECT_EQ(got.bottom, r.rects[static_cast<size_t>(i)].bottom) << i;
    }
  }
  // A minimised window keeps its place; the others share the area.
  ::ShowWindow(f0, SW_MINIMIZE);
  Run("CCadDrawViewArrangeLeft");
  RECT r1{}, r2{};
  ::GetWindowRect(f1, &r1);
  ::GetWindowRect(f2, &r2);
  EXPECT_EQ(r1.right, 300);
  EXPECT_EQ(r2.left, 300);
  EXPECT_TRUE(::IsIconic(f0));
}

TEST_F(ViewSyncTest, IconRestoreBringsBackMinimisedWindows) {
  EXPECT_FALSE(Update("CCadDrawViewIconRestore").m_bEnabled);
  ::ShowWindow(drawings_[0].frame->m_hWnd, SW_MINIMIZE);
  ::ShowWindow(drawings_[2].frame->m_hWnd, SW_MINIMIZE);
  EXPECT_TRUE(Update("CCadDrawViewIconRestore").m_bEnabled);
  Run("CCadDrawViewIconRestore");
  for (int i = 0; i < kCount; ++i) EXPECT_FALSE(::IsIconic(drawings_[i].frame->m_hWnd)) << i;
  EXPECT_FALSE(Update("CCadDrawViewIconRestore").m_bEnabled);
}

}  // namespace
