// Tests platform/win/winmodule.cpp, winversion.cpp.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "win/winmodule.h"
#include "win/winsys.h"
#include "win/winversion.h"

// The test program's own version-key record.
BRASK_VERSION_RECORD(VFT_APP, (2, 5, 0, 17), (2, 5, 0, 0), {"ProductName", "図面ビューア"},
                     {"ProductVersion", "2.5"}, {"QoAppVersion", "2.5.0"}, {"QoPluginVersion", "1"});

namespace win_module_test {

std::string Real(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? buf : "";
}

std::string ModuleName(HMODULE h) {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(h, buf, sizeof buf);
  return std::string(buf, n);
}

TEST(WinModuleTest, LoadsOneOfOurLibrariesAndFindsItsEntries) {
  // The platform library, found from the address of one of its functions.
  HMODULE platform = brask::ModuleFromAddress(reinterpret_cast<const void*>(&GetTickCount));
  ASSERT_NE(platform, nullptr);
  std::string path = ModuleName(platform);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path, Real(path));
  EXPECT_NE(platform, GetModuleHandleA(nullptr));

  HMODULE h = LoadLibraryA(path.c_str());
  ASSERT_EQ(h, platform);  // already loaded: the same handle
  EXPECT_EQ(reinterpret_cast<uintptr_t>(h) >> 32, 0u);
  FARPROC p = GetProcAddress(h, "_Z12GetTickCountv");
  EXPECT_EQ(reinterpret_cast<void*>(p), reinterpret_cast<void*>(&GetTickCount));
  // Symbols of the libraries it depends on are not its own.
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(h, reinterpret_cast<LPCSTR>(uintptr_t{5})), nullptr);  // ordinals

  // By name, without regard to case.
  std::string base = path.substr(path.find_last_of('/') + 1);
  for (char& c : base) c = (char)std::toupper((unsigned char)c);
  EXPECT_EQ(GetModuleHandleA(base.c_str()), platform);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleA(path.c_str()), platform);  // still loaded by the program
}

TEST(WinModuleTest, MissingOrDamagedLibrariesFailClearly) {
  EXPECT_EQ(LoadLibraryA("NoSuchLibraryJPN.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  brask_test::ScratchDir dir("brask-notalib");
  ASSERT_TRUE(dir.ok());
  const std::string notALib = dir.Path("notalib.so");
  std::ofstream(notALib, std::ios::binary) << "not a library";
  EXPECT_EQ(LoadLibraryExA(notALib.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_FORMAT);
  EXPECT_EQ(GetFileVersionInfoSizeA(notALib.c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleA("NoSuchLibrary.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(uintptr_t{0x7777})));
}

TEST(WinModuleTest, ProgramModuleAndFileName) {
  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  std::string exe = Real("/proc/self/exe");
  EXPECT_EQ(ModuleName(nullptr), exe);
  EXPECT_EQ(ModuleName(self), exe);
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), exe.substr(0, 4));
}

TEST(WinVersionTest, ReadsTheProgramsVersionKeys) {
  std::string exe = ModuleName(GetModuleHandleA(nullptr));
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  EXPECT_FALSE(GetFileVersionInfoA(exe.c_str(), 0, size - 1, block.data()));
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &len));
  EXPECT_EQ(len, 52u);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000011u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020005u);
  EXPECT_EQ(fixed->dwFileType, VFT_APP);

  DWORD* trans = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&trans), &len));
  ASSERT_EQ(len, 4u);
  EXPECT_EQ(trans[0], 0x04B00411u);

  struct Case {
    const char* query;
    const char* expect;  // null: not found
  } cases[] = {
      {"\\StringFileInfo\\041104b0\\ProductName", "図面ビューア"},
      {"\\StringFileInfo\\041104B0\\qoappversion", "2.5.0"},
      {"\\StringFileInfo\\041104b0\\QoPluginVersion", "1"},
      {"\\StringFileInfo\\041104b0\\QoCommandVersion", nullptr},
      {"\\StringFileInfo\\040904b0\\ProductName", nullptr},
      {"\\StringFileInfo\\0411\\ProductName", nullptr},
  };
  for (const auto& c : cases) {
    char* value = nullptr;
    BOOL found = VerQueryValueA(block.data(), c.query, reinterpret_cast<LPVOID*>(&value), &len);
    if (c.expect) {
      ASSERT_TRUE(found) << c.query;
      EXPECT_STREQ(value, c.expect);
      EXPECT_EQ(len, std::strlen(c.expect) + 1);
    } else {
      EXPECT_FALSE(found) << c.query;
    }
  }
}

TEST(WinVersionTest, LibrariesWithoutARecordHaveNone) {
  // The platform library defines no record; the program's record must not be taken for it.
  HMODULE platform = brask::ModuleFromAddress(reinterpret_cast<const void*>(&GetTickCount));
  std::string path = ModuleName(platform);
  EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSizeA("/no/such/file.dll", nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A damaged copy of the program (cut short inside its tables) has no record and does no harm.
  std::string exe = ModuleName(GetModuleHandleA(nullptr));
  std::ifstream in(exe, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  brask_test::ScratchDir dir("brask-cutexe");
  ASSERT_TRUE(dir.ok());
  const std::string cutExe = dir.Path("cut");
  int fd = ::open(cutExe.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  for (size_t cut : {size_t{16}, size_t{100}, bytes.size() / 2, bytes.size() - 100}) {
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), cut, 0), (ssize_t)cut);
    EXPECT_EQ(GetFileVersionInfoSizeA(cutExe.c_str(), nullptr), 0u) << cut;
  }
  ::close(fd);
  char junk[64] = "junk";
  LPVOID out;
  UINT len;
  EXPECT_FALSE(VerQueryValueA(junk, "\\", &out, &len));
}

}  // namespace win_module_test
