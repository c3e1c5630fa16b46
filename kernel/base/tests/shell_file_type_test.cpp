// Tests kernel/base/roShellFileType.cpp.
// File-type registration: the classes root of the registry stand-in and the
// freedesktop files in temporary user folders, written, read back, made twice
// and removed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScratchDir.h"
#include "base/roShellFileType.h"
#include "win/codepage.h"
#include "win/winreg.h"

namespace shell_file_type_test {

using brask_test::ScratchDir;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ClassValue(const char* key) {
  char buf[600] = {0};
  LONG n = sizeof buf;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, buf, &n) != ERROR_SUCCESS) return "<none>";
  return buf;
}

void SetClassValue(const char* key, const char* value) {
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, DWORD(std::strlen(value))), ERROR_SUCCESS);
}

// A 2 x 2 24-bit BMP file.
void WriteBmp(const std::string& path) {
  unsigned char b[54 + 16] = {'B', 'M'};
  auto put32 = [&](int at, uint32_t v) { memcpy(b + at, &v, 4); };
  put32(2, sizeof b);
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  memset(b + 54, 0x80, 16);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(b), sizeof b);
}

class ShellFileTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    data = dir.Path("data");
    config = dir.Path("config");
    env.Set("XDG_DATA_HOME", data);
    env.Set("XDG_CONFIG_HOME", config);
    env.Set("BRASK_REGISTRY_DIR", dir.Path("registry"));
    icon = dir.Path("app.bmp");
    WriteBmp(icon);
  }
  void TearDown() override { env.Restore(); }
  int Register(const char* ext = ".zpw") {
    return roRegisterShellFileTypes("/opt/brask/Dravelin", "Dravelin.Document", "図面ファイル", ext, icon.c_str(), 0);
  }
  std::string Package() const { return data + "/mime/packages/dravelin.document.xml"; }
  std::string Desktop() const { return data + "/applications/dravelin.document.desktop"; }
  std::string MimeApps() const { return config + "/mimeapps.list"; }

  ScratchDir dir{"shelltype"};
  brask_test::ScopedEnv env;
  std::string data, config, icon;
};

TEST_F(ShellFileTypeTest, RegistrationIsWrittenAndReadBack) {
  std::filesystem::create_directories(config);
  std::ofstream(MimeApps()) << "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n";
  ASSERT_EQ(Register(), 1);
  EXPECT_EQ(ClassValue("Dravelin.Document"), "図面ファイル");
  EXPECT_EQ(ClassValue("Dravelin.Document\\DefaultIcon"), icon + ",0");
  EXPECT_EQ(ClassValue("Dravelin.Document\\shell\\open\\ddeexec"), "[open(\"%1\")]");
  EXPECT_EQ(ClassValue("Dravelin.Document\\shell\\printto\\ddeexec"), "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]");
  EXPECT_EQ(ClassValue("Dravelin.Document\\shell\\print\\command"), "/opt/brask/Dravelin /dde");
  EXPECT_EQ(ClassValue(".zpw"), "Dravelin.Document");

  const std::string xml = Slurp(Package());
  EXPECT_NE(xml.find("<mime-type type=\"application/x-dravelin.document\">"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.zpw\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<comment>" + brask::Cp932ToUtf8("図面ファイル") + "</comment>"), std::string::npos);
  const std::string entry = Slurp(Desktop());
  EXPECT_NE(entry.find("Exec=/opt/brask/Dravelin /dde %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-dravelin.document;\n"), std::string::npos);
  EXPECT_NE(entry.find("Icon=" + icon + "\n"), std::string::npos);
  const std::string apps = Slurp(MimeApps());
  EXPECT_NE(apps.find("[Default Applications]\ntext/plain=editor.desktop\n"
                      "application/x-dravelin.document=dravelin.document.desktop\n"),
            std::string::npos)
      << apps;
  EXPECT_NE(apps.find("image/png=viewer.desktop;"), std::string::npos);

  CString typeId, typeName, program, iconFile;
  int index = 7;
  HICON h = roGetShellFileTypes(".zpw", &typeId, &typeName, &program, &iconFile, &index);
  ASSERT_NE(h, nullptr);
  DestroyIcon(h);
  EXPECT_EQ(typeId, "Dravelin.Document");
  EXPECT_EQ(typeName, "図面ファイル");
  EXPECT_EQ(program, "/opt/brask/Dravelin");
  EXPECT_EQ(std::string(iconFile), icon);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(roGetShellFileTypes(".none", &typeId, nullptr, nullptr, nullptr, &index), nullptr);
  EXPECT_TRUE(typeId.IsEmpty());
  EXPECT_EQ(index, -1);

  // Twice: nothing changes.
  const std::string before[3] = {Slurp(Package()), Slurp(Desktop()), Slurp(MimeApps())};
  ASSERT_EQ(Register(), 1);
  EXPECT_EQ(Slurp(Package()), before[0]);
  EXPECT_EQ(Slurp(Desktop()), before[1]);
  EXPECT_EQ(Slurp(MimeApps()), before[2]);

  // The desktop's registration alone still answers.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, ".zpw"), ERROR_SUCCESS);
  h = roGetShellFileTypes(".ZPW", &typeId, &typeName, &program, &iconFile, &index);
  ASSERT_NE(h, nullptr);
  DestroyIcon(h);
  EXPECT_EQ(typeId, "application/x-dravelin.document");
  EXPECT_EQ(typeName, "図面ファイル");
  EXPECT_EQ(program, "/opt/brask/Dravelin");
  SetClassValue(".zpw", "Dravelin.Document");

  // Removed again; the user's other associations stay.
  EXPECT_EQ(roUnregisterShellFileTypes("Dravelin.Document", ".zpw"), 1);
  EXPECT_FALSE(std::filesystem::exists(Package()));
  EXPECT_FALSE(std::filesystem::exists(Desktop()));
  EXPECT_EQ(Slurp(MimeApps()), "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n");
  EXPECT_EQ(ClassValue(".zpw"), "<none>");
  EXPECT_EQ(ClassValue("Dravelin.Document"), "<none>");
  EXPECT_EQ(roGetShellFileTypes(".zpw", &typeId, &typeName, &program, &iconFile, &index), nullptr);
  EXPECT_EQ(roUnregisterShellFileTypes("Dravelin.Document", ".zpw"), 1);
}

TEST_F(ShellFileTypeTest, ATypeWithoutIconFileTakesTheDesktopsIconAndName) {
  ASSERT_EQ(Register(), 1);
  ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "Dravelin.Document\\DefaultIcon"), ERROR_SUCCESS);
  SetClassValue("Dravelin.Document", "");
  CString typeId, typeName, program, iconFile;
  int index = 7;
  HICON h = roGetShellFileTypes(".zpw", &typeId, &typeName, &program, &iconFile, &index);
  ASSERT_NE(h, nullptr);
  DestroyIcon(h);
  EXPECT_EQ(typeId, "Dravelin.Document");
  EXPECT_EQ(typeName, "図面ファイル");  // the desktop's name of the type
  EXPECT_EQ(program, "/opt/brask/Dravelin");
  EXPECT_TRUE(iconFile.IsEmpty());
  EXPECT_EQ(index, -1);
  // A name in the classes root stays.
  SetClassValue("Dravelin.Document", "Own name");
  h = roGetShellFileTypes(".zpw", nullptr, &typeName, &program, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  DestroyIcon(h);
  EXPECT_EQ(typeName, "Own name");
  // Without an open command the desktop is not asked.
  SetClassValue("Dravelin.Document\\shell\\open\\command", "");
  EXPECT_EQ(roGetShellFileTypes(".zpw", nullptr, &typeName, &program, nullptr, nullptr), nullptr);
  EXPECT_EQ(roUnregisterShellFileTypes("Dravelin.Document", ".zpw"), 1);
}

// Without a user folder for the desktop's files the double-click cannot
// work: the classes root is written, but the registration reports 0.
TEST_F(ShellFileTypeTest, NoUserFolderMeansNoCompleteRegistration) {
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("HOME", "/");
  EXPECT_EQ(Register(), 0);
  EXPECT_EQ(ClassValue("Dravelin.Document\\shell\\open\\command"), "/opt/brask/Dravelin /dde");
  EXPECT_EQ(ClassValue(".zpw"), "Dravelin.Document");
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_FALSE(std::filesystem::exists(config));
}

TEST_F(ShellFileTypeTest, AnExtensionOfAnotherTypeStaysWithIt) {
  SetClassValue(".zpw", "Other.Type");
  ASSERT_EQ(Register(), 1);
  EXPECT_EQ(ClassValue(".zpw"), "Other.Type");
  EXPECT_EQ(ClassValue("Dravelin.Document"), "図面ファイル");
  EXPECT_EQ(Slurp(Package()).find("<glob"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(MimeApps()));
  EXPECT_EQ(roUnregisterShellFileTypes("Dravelin.Document", ".zpw"), 1);
  EXPECT_EQ(ClassValue(".zpw"), "Other.Type");
  EXPECT_EQ(roRegisterShellFileTypes("x", "", "n", ".e", nullptr, 0), 0);
}

TEST_F(ShellFileTypeTest, ProgramsAndIconsOfStoredTypes) {
  struct Case {
    const char* command;
    const char* program;
  } cases[] = {
      {"\"C:\\Prog Files\\app.exe\" \"%1\"", "C:\\Prog Files\\app.exe"},
      {"C:\\Prog Files\\app.exe /x %1", "C:\\Prog Files\\app.exe"},
      {"notepad %1", "notepad"},
      {"/opt/brask.2/bin/Dravelin /dde", "/opt/brask.2/bin/Dravelin"},
      {"app.exe   ", "app.exe"},
  };
  for (const Case& c : cases) {
    SetClassValue(".t1", "T.1");
    SetClassValue("T.1\\shell\\open\\command", c.command);
    CString program;
    roGetShellFileTypes(".t1", nullptr, nullptr, &program, nullptr, nullptr);
    EXPECT_EQ(std::string(program), c.program) << c.command;
  }
  // An empty command takes the program of the current version.
  SetClassValue(".t2", "X.Type");
  SetClassValue("X.Type\\shell\\open\\command", "");
  SetClassValue("X.Type\\CurVer", "X.Type.2");
  SetClassValue("X.Type.2\\shell\\open\\command", "\"C:\\v2\\x.exe\" \"%1\"");
  SetClassValue("X.Type\\DefaultIcon", "C:\\x\\app.exe,3");
  CString program, iconFile;
  int index = 0;
  EXPECT_EQ(roGetShellFileTypes(".t2", nullptr, nullptr, &program, &iconFile, &index), nullptr);
  EXPECT_EQ(std::string(program), "C:\\v2\\x.exe");
  EXPECT_EQ(std::string(iconFile), "C:\\x\\app.exe");
  EXPECT_EQ(index, 3);
  SetClassValue("X.Type\\DefaultIcon", "C:\\x\\app.exe");
  EXPECT_EQ(roGetShellFileTypes(".t2", nullptr, nullptr, nullptr, &iconFile, &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(iconFile.IsEmpty());
}

}  // namespace shell_file_type_test
