// Tests closing the partial drawings of a father (CRoFigManager::CloseChildAll)
// and the father chain's top (CRoFig::GetTopLevelParent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "figure/RoFig.h"
#include "figure/RoFigManager.h"

namespace fig_partial_close_test {

// One document with one window per figure of the list, except the figures
// marked without a document; closing a document removes its figure.
struct DocHost : CRoFigManagerHost {
  CRoFigManager* mgr = roGetFigManager();
  std::vector<const CRoFig*> withoutDoc;
  std::vector<CRoFig*> closed;

  static CDocument* DocOf(CRoFig* fig) { return reinterpret_cast<CDocument*>(fig); }
  static HWND WndOf(CDocument* doc) { return reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(doc) + 1); }
  bool HasDoc(const CRoFig* fig) const {
    return std::find(withoutDoc.begin(), withoutDoc.end(), fig) == withoutDoc.end();
  }
  void GetDocuments(std::vector<CDocument*>& out) override {
    out.clear();
    for (int i = 0; i < mgr->GetCount(); ++i)
      if (HasDoc(mgr->GetAt(i))) out.push_back(DocOf(mgr->GetAt(i)));
  }
  void GetViewWindows(CDocument* doc, std::vector<HWND>& out) override { out = {WndOf(doc)}; }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override {
    for (int i = 0; i < mgr->GetCount(); ++i)
      if (WndOf(DocOf(mgr->GetAt(i))) == h) return mgr->GetAt(i);
    return nullptr;
  }
  HWND GetWindowHandle(CWnd*) override { return nullptr; }
  void CloseDocument(CDocument* doc) override {
    CRoFig* fig = reinterpret_cast<CRoFig*>(doc);
    closed.push_back(fig);
    mgr->Remove(fig);
  }
};

class PartialCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr->Remove(-1);
    CRoFigManager::SetHost(&host);
  }
  void TearDown() override {
    CRoFigManager::SetHost(nullptr);
    mgr->Remove(-1);
  }
  CRoFig* Open(int no) { return mgr->GetAt(mgr->Add(nullptr, no)); }

  CRoFigManager* mgr = roGetFigManager();
  DocHost host;
};

TEST_F(PartialCloseTest, ClosesGrandchildrenBeforeTheirFather) {
  CRoFig* top = Open(0);
  CRoFig* other = Open(1);  // an unrelated drawing stays
  CRoFig* child = Open(2);
  CRoFig* grand1 = Open(3);
  CRoFig* grand2 = Open(4);
  child->SetFigFather(top, 1, 5, 1);
  grand1->SetFigFather(child, 1, 6, 1);
  grand2->SetFigFather(child, 1, 7, 2);
  ASSERT_EQ(top->GetChildCount(), 1);
  ASSERT_EQ(child->GetChildCount(), 2);

  EXPECT_EQ(mgr->CloseChildAll(top), 3);
  EXPECT_EQ(top->GetChildCount(), 0);
  EXPECT_EQ(host.closed, (std::vector<CRoFig*>{grand1, grand2, child}));
  EXPECT_EQ(mgr->GetCount(), 2);
  EXPECT_EQ(mgr->GetAt(0), top);
  EXPECT_EQ(mgr->GetAt(1), other);
}

TEST_F(PartialCloseTest, ChildWithoutDocumentIsUnlinkedAndCountedOnce) {
  CRoFig* top = Open(0);
  CRoFig* loose = Open(1);
  CRoFig* shown = Open(2);
  loose->SetFigFather(top, 1, 5, 1);
  shown->SetFigFather(top, 1, 6, 1);
  host.withoutDoc = {loose};

  EXPECT_EQ(mgr->CloseChildAll(top), 2);
  EXPECT_EQ(top->GetChildCount(), 0);
  EXPECT_EQ(loose->GetFigFather(), nullptr);
  EXPECT_EQ(host.closed, (std::vector<CRoFig*>{shown}));
  ASSERT_EQ(mgr->GetCount(), 2);  // the loose child stays open
  EXPECT_EQ(mgr->GetAt(1), loose);
  EXPECT_EQ(mgr->CloseChildAll(top), 0);
  EXPECT_EQ(mgr->CloseChildAll(nullptr), 0);
}

TEST_F(PartialCloseTest, FatherLinksThatLoopEnd) {
  CRoFig* a = Open(0);
  CRoFig* b = Open(1);
  CRoFig* c = Open(2);
  b->SetFigFather(a, 1, 5, 1);
  c->SetFigFather(b, 1, 6, 1);
  a->SetFigFather(c, 1, 7, 1);  // a -> c -> b -> a
  EXPECT_EQ(b->GetTopLevelParent(), c);
  EXPECT_EQ(a->GetTopLevelParent(), b);
  host.withoutDoc = {a, b, c};
  EXPECT_EQ(mgr->CloseChildAll(a), 3);
  EXPECT_EQ(a->GetChildCount() + b->GetChildCount() + c->GetChildCount(), 0);
}

TEST(PartialTopTest, TopLevelParentFollowsTheChain) {
  CRoFig top, mid, leaf;
  mid.SetFigFather(&top, 1, 1, 1);
  leaf.SetFigFather(&mid, 1, 1, 1);
  EXPECT_EQ(leaf.GetTopLevelParent(), &top);
  EXPECT_EQ(top.GetTopLevelParent(), &top);
  CRoFig self;
  self.SetFigFather(&self, 1, 1, 1);
  EXPECT_EQ(self.GetTopLevelParent(), &self);
  self.SetFigFather(nullptr, -1, 0, 0);
  leaf.SetFigFather(nullptr, -1, 0, 0);
  mid.SetFigFather(nullptr, -1, 0, 0);
}

}  // namespace fig_partial_close_test
