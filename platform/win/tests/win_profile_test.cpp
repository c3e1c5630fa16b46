// Tests platform/win/winprofile.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "win/winprofile.h"

namespace win_profile_test {

class WinProfileTest : public brask_test::ScratchDirTest {
 protected:
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(file_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const std::string file_ = Path("keys.kmf");
};

TEST_F(WinProfileTest, ReadsValuesListsAndDefaults) {
  Write("[Accelerator Key]\r\n; comment\r\n  Zoom = \"2\" \r\nName=表示\r\n[Other]\r\nx=1\r\n");
  char buf[64];
  EXPECT_EQ(GetPrivateProfileStringA("accelerator key", "ZOOM", "d", buf, sizeof buf, file_.c_str()), 1u);
  EXPECT_STREQ(buf, "2");
  GetPrivateProfileStringA("Accelerator Key", "Name", "", buf, sizeof buf, file_.c_str());
  EXPECT_STREQ(buf, "表示");
  EXPECT_EQ(GetPrivateProfileStringA("Other", "none", "def  ", buf, sizeof buf, file_.c_str()), 3u);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(GetPrivateProfileStringA("Other", "x", "", buf, 1, file_.c_str()), 0u);  // no room
  EXPECT_EQ(GetPrivateProfileIntA("Other", "x", 7, file_.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileIntA("Other", "y", 7, file_.c_str()), 7u);
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, file_.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("Accelerator Key\0Other\0", 22));
  n = GetPrivateProfileSectionA("Accelerator Key", buf, sizeof buf, file_.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("; comment\0Zoom = \"2\"\0Name=表示\0", 31));
}

TEST_F(WinProfileTest, RemovingASectionTakesItsHeaderAndLines) {
  Write("[Default Menu]\r\na\r\nb\r\n[Accelerator Key]\r\n1, 0x1, 0x41, CCadX\r\n[Tail]\r\nt=1\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("accelerator key", "", file_.c_str()));
  EXPECT_EQ(Read(), "[Default Menu]\r\na\r\nb\r\n[Tail]\r\nt=1\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("Tail", "k=v\0k2=v2\0", file_.c_str()));
  EXPECT_EQ(Read(), "[Default Menu]\r\na\r\nb\r\n[Tail]\r\nk=v\r\nk2=v2\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("Missing", nullptr, file_.c_str()));
  EXPECT_EQ(Read(), "[Default Menu]\r\na\r\nb\r\n[Tail]\r\nk=v\r\nk2=v2\r\n");
}

TEST_F(WinProfileTest, WritingKeysAndSections) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "a", "1", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "b", "2", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("s", "A", "3", file_.c_str()));
  EXPECT_EQ(Read(), "[S]\r\na=3\r\nb=2\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "a", nullptr, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("T", "c", "4", file_.c_str()));
  EXPECT_EQ(Read(), "[S]\r\nb=2\r\n[T]\r\nc=4\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(Read(), "[T]\r\nc=4\r\n");
}

}  // namespace win_profile_test
