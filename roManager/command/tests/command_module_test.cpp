// Tests roManager/command/RoManagerModule.cpp.
// The manager library's module entry.
#include <gtest/gtest.h>

#include "ManagerInit.h"
#include "base/KernelInit.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"

namespace command_test {

TEST(ManagerModule, InitialiserJoinsTheKernelAndTheResourceChain) {
  ASSERT_NE(MerrowDLL.hModule, nullptr);
  EXPECT_EQ(_roManager_GetInstance(), MerrowDLL.hModule);
  EXPECT_EQ(AfxFindDynLinkLibrary(MerrowDLL.hModule), nullptr);
  EXPECT_EQ(_roManager_InitInstance(), 0);
  EXPECT_EQ(_roKernel_GetManagerInstance(), MerrowDLL.hModule);
  EXPECT_NE(AfxFindDynLinkLibrary(MerrowDLL.hModule), nullptr);
  // The manager's strings are found through the chain as well.
  CString text;
  EXPECT_TRUE(text.LoadString(18079));
  EXPECT_STREQ(text, "データが存在しません。");
  // The registered message is the one frames are asked with.
  EXPECT_EQ(ROMANAGER_INQUIRETOOLBARINFO, CRoCommandManager::GetInquireToolbarInfoMessage());
  EXPECT_GE(ROMANAGER_INQUIRETOOLBARINFO, 0xC000u);
}

}  // namespace command_test
