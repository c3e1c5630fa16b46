// Tests the document-load hooks of roManager/command/RoCommandEvents.cpp:
// each told once of every load, until removed.
#include <string>
#include <vector>

#include "CommandTestKit.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}
void HookA(CDocument*, LPCSTR path) { Heard().push_back(std::string("A ") + (path != nullptr ? path : "")); }
void HookB(CDocument*, LPCSTR) { Heard().push_back("B"); }

class LoadHookTest : public command_test::ManagerTest {
 protected:
  void TearDown() override {
    roRemoveLoadDocumentHook(&HookA);
    roRemoveLoadDocumentHook(&HookB);
    Heard().clear();
    ManagerTest::TearDown();
  }
};

TEST_F(LoadHookTest, HooksHearOfEveryLoadOnceEachUntilRemoved) {
  BindAll();
  EXPECT_EQ(roAddLoadDocumentHook(&HookA), 1);
  EXPECT_EQ(roAddLoadDocumentHook(&HookA), 0) << "once only";
  EXPECT_EQ(roAddLoadDocumentHook(&HookB), 1);
  EXPECT_EQ(roAddLoadDocumentHook(nullptr), 0);
  CDocument doc;
  M()->OnLoadDocument(&doc, "/図面/a.zpw");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"A /図面/a.zpw", "B"}));
  roRemoveLoadDocumentHook(&HookA);
  Heard().clear();
  M()->OnLoadDocument(&doc, "b.zpw");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"B"}));
  // A hook removed makes room for another.
  EXPECT_EQ(roAddLoadDocumentHook(&HookA), 1);
}

}  // namespace
