// Tests kernel/base/KernelInit.cpp.
#include <gtest/gtest.h>

#include <string>

#include "afx/afxres.h"
#include "base/KernelInit.h"
#include "win/winmodule.h"

namespace kernel_module_test {

TEST(KernelModuleTest, LoadRegistersTheExtensionModule) {
  HINSTANCE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&_roKernel_InitInstance));
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(HalcorDLL.bInitialized);
  EXPECT_EQ(HalcorDLL.hModule, self);
  EXPECT_EQ(_roKernel_GetModuleHandle(), self);
  char path[1024];
  DWORD n = GetModuleFileNameA(_roKernel_GetModuleHandle(), path, sizeof path);
  EXPECT_EQ(std::string(path, n).substr(std::string(path, n).find_last_of('/') + 1), "libHalcor.so");
}

TEST(KernelModuleTest, InitInstanceWithoutLanguageLibraryKeepsTheModulesResources) {
  HINSTANCE resource = HalcorDLL.hResource;
  ASSERT_EQ(AfxFindDynLinkLibrary(HalcorDLL.hModule), nullptr);
  EXPECT_EQ(_roKernel_InitInstance(), 0);
  CDynLinkLibrary* entry = AfxFindDynLinkLibrary(HalcorDLL.hModule);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->m_bSystem);
  EXPECT_EQ(entry->m_hResource, HalcorDLL.hModule);
  EXPECT_EQ(HalcorDLL.hResource, resource);  // no libHalcorJPN.so beside the kernel
  delete entry;
}

// Outside a LoadLibrary call nothing can refuse the load: the process ends as
// one whose library is missing does, with a reason, and is not aborted.
TEST(KernelModuleDeathTest, FailedRegistrationFailsTheLoadWithoutAborting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(KernelInit_detail::KernelAttachModule(nullptr), testing::ExitedWithCode(127),
              "Halcor: extension module registration failed");
}

TEST(KernelModuleTest, ManagerInstanceIsZeroUntilSet) {
  EXPECT_EQ(_roKernel_GetManagerInstance(), nullptr);
  HINSTANCE manager = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x120));
  EXPECT_EQ(_roKernel_SetManagerInstance(manager), manager);
  EXPECT_EQ(_roKernel_GetManagerInstance(), manager);
  _roKernel_SetManagerInstance(nullptr);
}

}  // namespace kernel_module_test
