// Tests kernel/view/RoWinUtilImageList.cpp.
// Toolbar strips as image lists: the strip TOOLBAR_STRIP of tests/resmod/
// libResTestMod.so (4 x 2 pixels, 24 bits, two images of 2 x 2) through the
// image-list functions of the user-interface library, bound at run time.
#include <gtest/gtest.h>

#include <string>

#include "afx/afxres.h"
#include "base/KernelInit.h"
#include "base/RoWinUtil.h"
#include "gdi/wingdi.h"
#include "win/winmodule.h"

namespace image_list_test {

std::string FolderOf(HMODULE h) {
  char path[1024];
  const DWORD n = GetModuleFileNameA(h, path, sizeof path);
  const std::string p(path, n);
  return p.substr(0, p.find_last_of('/') + 1);
}

typedef int (*CountProc)(HIMAGELIST);
typedef BOOL (*SizeProc)(HIMAGELIST, int*, int*);
typedef BOOL (*DestroyProc)(HIMAGELIST);

class ImageListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    resources = LoadLibraryA((FolderOf(nullptr) + "resmod/libResTestMod.so").c_str());
    // The window side of the program: the kernel finds it loaded.
    ui = LoadLibraryA((FolderOf(_roKernel_GetModuleHandle()) + "libPlatformUi.so").c_str());
  }
  void SetUp() override {
    ASSERT_NE(resources, nullptr) << "tests/resmod/libResTestMod.so";
    ASSERT_NE(ui, nullptr) << "libPlatformUi.so beside the kernel";
    count = reinterpret_cast<CountProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_GetImageCount")));
    size = reinterpret_cast<SizeProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_GetIconSize")));
    destroy = reinterpret_cast<DestroyProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_Destroy")));
    ASSERT_TRUE(count && size && destroy);
    saved = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override { AfxSetResourceHandle(saved); }

  // Images, width and height of a list, which is destroyed.
  void Expect(HIMAGELIST list, int images, int width, int height) {
    ASSERT_NE(list, nullptr);
    int cx = 0, cy = 0;
    EXPECT_EQ(count(list), images);
    EXPECT_TRUE(size(list, &cx, &cy));
    EXPECT_EQ(cx, width);
    EXPECT_EQ(cy, height);
    destroy(list);
  }

  static inline HMODULE resources = nullptr, ui = nullptr;
  HINSTANCE saved = nullptr;
  CountProc count = nullptr;
  SizeProc size = nullptr;
  DestroyProc destroy = nullptr;
};

TEST_F(ImageListTest, StripsGrowWithTheMessageFont) {
  struct Case {
    int fontHeight;
    int width, height;
  } cases[] = {
      {-24, 4, 14},  // twice the width; the height grows by the font's extra 12 pixels
      {18, 3, 8},    // the sign of the height does not matter
      {-13, 2, 3},   // the width stays, the height grows by one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontHeight);
    Expect(rowinutil_detail::LoadImageListForFont(c.fontHeight, "TOOLBAR_STRIP", 2, 2, RGB(255, 0, 0)), 2, c.width,
           c.height);
  }
}

TEST_F(ImageListTest, SmallFontsLoadTheStripAsItIs) {
  Expect(rowinutil_detail::LoadImageListForFont(-12, "TOOLBAR_STRIP", 2, 2, RGB(0, 0, 255)), 2, 2, 2);
  Expect(rowinutil_detail::LoadImageListForFont(-9, "TOOLBAR_STRIP", 1, 2, RGB(0, 0, 255)), 4, 1, 2);
  // Without an image width there is nothing to load it by.
  EXPECT_EQ(rowinutil_detail::LoadImageListForFont(-12, "TOOLBAR_STRIP", 0, 2, RGB(0, 0, 255)), nullptr);
  // The platform's interface font is 12 pixels high.
  Expect(roLoadImageList("TOOLBAR_STRIP", 2, 2, RGB(255, 0, 0)), 2, 2, 2);
}

TEST_F(ImageListTest, MissingStripGivesNoList) {
  EXPECT_EQ(rowinutil_detail::LoadImageListForFont(-24, "NO_SUCH_STRIP", 2, 2, RGB(255, 0, 0)), nullptr);
  EXPECT_EQ(rowinutil_detail::LoadImageListForFont(-12, "NO_SUCH_STRIP", 2, 2, RGB(255, 0, 0)), nullptr);
  EXPECT_EQ(roLoadImageList(nullptr, 2, 2, RGB(255, 0, 0)), nullptr);
  // A strip counted as no images is one image wide.
  Expect(rowinutil_detail::LoadImageListForFont(-24, "TOOLBAR_STRIP", 2, 0, RGB(255, 0, 0)), 1, 8, 14);
}

}  // namespace image_list_test
