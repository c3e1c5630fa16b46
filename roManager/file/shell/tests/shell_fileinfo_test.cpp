// Tests roManager/file/shell/RoSHFileInfo.cpp and platform/ui/uifiletype.cpp.
// The file information record: the path's parts, existence with trailing
// separators, size and time texts, Japanese type texts and the drawings' own
// type, the shared system image lists, and the resolution of a path into the
// folder and item shown.
#include "QtTestApp.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "afx/afxfile.h"
#include "base/roShellFileType.h"
#include "file/shell/RoSHFileInfo.h"
#include "file/shell/RoShellDialogs.h"
#include "gdi/wingdi.h"
#include "ui/uifiletype.h"
#include "ui/uiimagelist.h"
#include "win/codepage.h"

namespace fs = std::filesystem;

namespace {

TEST(ShellFileInfo, PathParts) {
  const struct {
    const char* path;
    const char *root, *name, *title, *ext;
  } cases[] = {
      {"/data/Plan.ZPW", "/data/", "Plan.ZPW", "Plan", ".ZPW"},
      {"/data/", "/data/", "", "", ""},
      {"/a.b/plan", "/a.b/", "plan", "plan", ""},
      {"/a/.hidden", "/a/", ".hidden", "", ".hidden"},
      {"C:\\Data\\Plan.ZPW", "C:\\Data\\", "Plan.ZPW", "Plan", ".ZPW"},
      {"plan.tar.gz", "", "plan.tar.gz", "plan.tar", ".gz"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const CRoSHFileInfo info(c.path);
    EXPECT_STREQ(info.GetRoot(), c.root);
    EXPECT_STREQ(info.GetFileName(), c.name);
    EXPECT_STREQ(info.GetFileTitle(), c.title);
    EXPECT_STREQ(info.GetFileExt(), c.ext);
    EXPECT_TRUE(info.m_szDrive.IsEmpty());
  }
  const CRoSHFileInfo none;
  EXPECT_TRUE(none.m_strPath.IsEmpty());
  const CRoSHFileInfo copy = CRoSHFileInfo("/x/y.dxf");
  EXPECT_STREQ(copy.GetFileExt(), ".dxf");
}

TEST(ShellFileInfo, ExistenceSizeAndTime) {
  brask_test::ScratchDir dir("shfileinfo");
  const std::string file = dir.Path("plan.zpw");
  std::ofstream(file) << std::string(1234, 'x');
  const struct utimbuf times = {1709618828, 1709618828};  // 2024-03-05 06:07:08 UTC
  ::utime(file.c_str(), &times);
  ::setenv("TZ", "UTC", 1);
  tzset();
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      // A separator after a longer path is looked for as part of the name.
      {"/", true},  {dir.path(), true},  {dir.path() + "/", false},  {dir.path() + "//", false},
      {file, true}, {file + "/", false}, {dir.Path("none"), false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CRoSHFileInfo(c.path.c_str()).Exist(), c.exists) << c.path;

  const CRoSHFileInfo info(file.c_str());
  EXPECT_STREQ(info.GetFileSize(), "1,234");
  EXPECT_STREQ(info.GetLastWriteTime(), "03/05/2024 06:07");
  EXPECT_STREQ(CRoSHFileInfo(dir.Path("none").c_str()).GetLastWriteTime(), "00/00/0 -01:-01");

  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(file.c_str()));
  finder.FindNextFile();
  const CRoSHFileInfo found(&finder);
  EXPECT_STREQ(found.m_strPath, file.c_str());
  EXPECT_STREQ(found.GetFileSize(), "1,234");
  EXPECT_STREQ(found.GetLastWriteTime(), "03/05/2024 06:07");
}

TEST(ShellFileInfo, SizeTextsGroupEveryDigitOfTheUnsignedLength) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {5368709121ull, "5,368,709,121"},
      {9223372036854775808ull, "9,223,372,036,854,775,808"},
      {UINT64_MAX, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) EXPECT_STREQ(roShellGroupDigits(c.bytes), c.text) << c.bytes;

  // A file above 4 GiB (sparse) shows its whole length.
  brask_test::ScratchDir dir("shfilesize");
  const std::string big = dir.Path("big.zpw");
  std::ofstream(big).close();
  fs::resize_file(big, 5368709121ull);
  EXPECT_STREQ(CRoSHFileInfo(big.c_str()).GetFileSize(), "5,368,709,121");
}

// True when the code page 932 text holds a double-byte (Japanese) character.
bool HasJapanese(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x81) return true;
  return false;
}

TEST(ShellFileInfo, TypeTextsAreJapaneseAndDrawingsHaveTheirOwnType) {
  brask_test::ScratchDir dir("shfiletype");
  std::ofstream(dir.Path("a.png")) << "x";
  std::ofstream(dir.Path("b.png")) << "y";
  std::ofstream(dir.Path("c.txt")) << "text";
  std::ofstream(dir.Path("plan.zpw")) << "Brask";
  std::ofstream(dir.Path("PLAN2.ZPW")) << "Brask";
  const CRoSHFileInfo a(dir.Path("a.png").c_str()), b(dir.Path("b.png").c_str()), t(dir.Path("c.txt").c_str()),
      folder(dir.path().c_str()), drawing(dir.Path("plan.zpw").c_str()), upper(dir.Path("PLAN2.ZPW").c_str());
  EXPECT_STREQ(folder.GetDescription(), brask::Utf8ToCp932("ファイル フォルダ").c_str());
  EXPECT_STREQ(drawing.GetDescription(), brask::Utf8ToCp932("図面ファイル").c_str());
  EXPECT_STREQ(upper.GetDescription(), drawing.GetDescription());
  EXPECT_TRUE(HasJapanese(t.GetDescription())) << t.GetDescription().GetString();
  EXPECT_TRUE(HasJapanese(a.GetDescription())) << a.GetDescription().GetString();
  EXPECT_EQ(brask::ui::FileTypeMimeName(dir.Path("plan.zpw")), "application/x-dravelin.document");
  EXPECT_EQ(drawing.GetIconIndex(), upper.GetIconIndex());
  EXPECT_EQ(drawing.GetIconIndex(), brask::ui::FileTypeIconIndex(".zpw"));
  EXPECT_NE(drawing.GetIconIndex(), a.GetIconIndex());
  EXPECT_EQ(a.GetIconIndex(), b.GetIconIndex());
  EXPECT_NE(a.GetIconIndex(), folder.GetIconIndex());
  EXPECT_STREQ(a.GetDisplayName(), "a.png");
  EXPECT_STREQ(CRoSHFileInfo("").GetDescription(), "");
}

// The system image lists are the process's: every record attaches the same
// lists, which hold an image for every icon index handed out and outlive the
// image list objects they were attached to.
TEST(ShellFileInfo, SystemImageListsAreAttachedNotCopied) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shimages");
  std::ofstream(dir.Path("plan.zpw")) << "Brask";
  const CRoSHFileInfo drawing(dir.Path("plan.zpw").c_str());
  const int icon = drawing.GetIconIndex();
  const int lists = ImageList_LiveCount();
  HIMAGELIST small = nullptr, large = nullptr;
  {
    CImageList s, l;
    drawing.GetSystemImageList(&s, &l);
    ASSERT_NE(s.GetSafeHandle(), nullptr);
    ASSERT_NE(l.GetSafeHandle(), nullptr);
    EXPECT_NE(s.GetSafeHandle(), l.GetSafeHandle());
    small = s.GetSafeHandle();
    large = l.GetSafeHandle();
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
    EXPECT_EQ(cx, 16);
    ASSERT_TRUE(ImageList_GetIconSize(large, &cx, &cy));
    EXPECT_EQ(cx, 32);
    EXPECT_GT(s.GetImageCount(), icon);
    EXPECT_GT(l.GetImageCount(), icon);
    // Drawn from a 16 by 16 device.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_TRUE(ImageList_Draw(small, icon, dc, 0, 0, ILD_TRANSPARENT));
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    // A null pointer skips its list.
    CImageList only;
    CRoSHFileInfo().GetSystemImageList(nullptr, &only);
    EXPECT_EQ(only.GetSafeHandle(), large);
  }
  EXPECT_EQ(ImageList_LiveCount(), lists);
  CImageList again;
  drawing.GetSystemImageList(&again, nullptr);
  EXPECT_EQ(again.GetSafeHandle(), small);
  // An icon index handed out later has its image too.
  const int later = brask::ui::FileTypeIconIndex(".brask-never-seen-before");
  EXPECT_GT(again.GetImageCount(), later);
}

// The shell's type texts: Japanese, a registered document type's own name,
// else the desktop's name of the type, else the extension's.
TEST(ShellFileInfo, TypeTextsAreTheShellsJapaneseOnes) {
  brask_test::ScratchDir dir("shfiletype-ja");
  ::setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  ::setenv("BRASK_REGISTRY_DIR", dir.Path("registry").c_str(), 1);
  const std::string folderText = brask::Utf8ToCp932("ファイル フォルダ");
  const std::string fileText = brask::Utf8ToCp932("ファイル");
  const struct {
    const char* name;
    bool folder;
    std::string type;
  } cases[] = {
      {"sub", true, folderText},
      {"plan.qqzx", false, brask::Utf8ToCp932("QQZX ファイル")},
      {"Plan.Qqzx", false, brask::Utf8ToCp932("QQZX ファイル")},
      {"noextension", false, fileText},
      {"trailing.", false, fileText},
  };
  for (const auto& c : cases) EXPECT_EQ(CRoSHFileInfo::TypeNameOf(c.name, c.folder).GetString(), c.type) << c.name;

  // A registered document type is named by its registration.
  const std::string name = brask::Utf8ToCp932("テスト図面");
  ASSERT_EQ(roRegisterShellFileTypes("/opt/brask/Dravelin", "Test.Drawing", name.c_str(), ".qqzdrw", "", 0), 1);
  EXPECT_EQ(CRoSHFileInfo::TypeNameOf("a.qqzdrw", false).GetString(), name);
  fs::create_directories(dir.Path("sub"));
  EXPECT_STREQ(CRoSHFileInfo(dir.Path("sub").c_str()).GetDescription(), folderText.c_str());
  EXPECT_EQ(roUnregisterShellFileTypes("Test.Drawing", ".qqzdrw"), 1);

  // A type the desktop knows is named in Japanese when its database says it in Japanese.
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string search = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  bool japanese = false;
  for (size_t at = 0; at <= search.size() && !japanese;) {
    const size_t end = std::min(search.find(':', at), search.size());
    std::ifstream in(search.substr(at, end - at) + "/mime/text/plain.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    japanese = xml.find("xml:lang=\"ja\"") != std::string::npos;
    at = end + 1;
  }
  if (japanese) {
    const std::string text = CRoSHFileInfo::TypeNameOf("notes.txt", false).GetString();
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) << text;
  }
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("BRASK_REGISTRY_DIR");
}

TEST(ShellFileInfo, PathsResolveToTheirDeepestExistingPart) {
  brask_test::ScratchDir dir("shpidl");
  fs::create_directories(dir.Path("data/Sub"));
  std::ofstream(dir.Path("data/plan.zpw")) << "x";
  std::ofstream(dir.Path("data/Sub/in.zpw")) << "x";
  const std::string data = dir.Path("data");
  const struct {
    DWORD flags;
    std::string path, item, folder;
  } cases[] = {
      {2, data + "/Missing/Plan.ZPW", data, data},
      {2, data + "/plan.zpw", data + "/plan.zpw", ""},
      {2, data + "/", data, data},
      {0, data + "/plan.zpw", "plan.zpw", data},
      {0, data + "/Plan.zpw", "", data},  // names are told apart by case
      {0, data + "/Missing/plan.zpw", "", data},
      {0, data, "data", dir.path()},
      {0, "relative", "", ""},
      // One unresolved component is found without regard to case; bound
      // below its folder (flag 4) a folder keeps the item relative to it.
      {2, data + "/PLAN.ZPW", data + "/plan.zpw", data},
      {6, data + "/PLAN.ZPW", data, data},
      {2, data + "/SUB", data + "/Sub", data + "/Sub"},
      {6, data + "/SUB", "Sub", data + "/Sub"},
      {0, data + "/SUB/in.zpw", "in.zpw", data + "/Sub"},
      {4, data + "/SUB/in.zpw", "in.zpw", data + "/Sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + c.path);
    CString item("-"), folder("-");
    int reserved = 0;
    EXPECT_EQ(CRoSHFileInfo::GetPIDLFromPath(c.flags, c.path.c_str(), &item, &folder, &reserved), 0u);
    EXPECT_STREQ(item, c.item.c_str());
    EXPECT_STREQ(folder, c.folder.c_str());
    EXPECT_EQ(reserved, -1);
  }
  EXPECT_EQ(CRoSHFileInfo::GetPIDLFromPath(2, "/", nullptr, nullptr, nullptr), 0u);
}

}  // namespace
