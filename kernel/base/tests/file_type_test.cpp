// Tests kernel/base/roFileType.cpp.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/roFileType.h"
#include "win/winfile.h"
#include "win/winhandle.h"

namespace file_type_test {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// A head with text placed at offsets, zero elsewhere.
std::string Placed(size_t size, std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string s(size, '\0');
  for (const auto& [off, text] : parts) s.replace(off, text.size(), text);
  return s;
}

const std::string kBinaryTail = Bytes({0x00, 0x01, 0x02, 0xFF});

std::string NativeHeader() {
  return Placed(400, {{4, "Brask"}, {104, "Title"}, {168, "Author"}, {210, "Company"}, {252, "Note"}});
}

std::string IgesHead() {
  std::string l1 = std::string(72, ' ') + "S0000001";
  std::string l2 = std::string(72, ' ') + "G0000001";
  return l1 + "\r\n" + l2 + "\r\n";
}

std::string SxfHead(const char* mode) {
  return std::string("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 ") + mode +
         "'),'2;1');\r\nFILE_NAME('a');\r\nENDSEC;\r\nDATA;\r\n#10=X;\r\n";
}

struct TypeCase {
  const char* name;
  std::string bytes;
  int code;
  const char* description;  // null: not checked
};

class FileTypeTest : public brask_test::ScratchDirTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = Path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  const std::string dir_ = scratch_.path();
};

TEST_F(FileTypeTest, RecognisesEachKindFromItsHeadAndExtension) {
  std::string torba = Placed(300, {{4, "TORBA NEK SX V4.0"}, {106, "A"}, {148, "B"}, {190, "C"}});
  std::string torba4 = torba, torba6 = torba, torba7 = torba, kpzt = torba;
  torba4[25] = 4;
  torba6[25] = 6;
  torba7[25] = 7;
  kpzt.replace(0, 4, "KPZT");
  kpzt[25] = 20;
  std::string pluv = Placed(300, {{4, "Pluvaneth"}, {106, "x"}});
  pluv[25] = 5;
  std::string brask0123 = NativeHeader();
  brask0123[0] = 0;
  brask0123[32] = 1;
  brask0123[64] = 2;
  brask0123[96] = 3;
  const std::string backup = Placed(300, {{0, "Melcott gorst Backup V2"}, {24, "saved drawing"}});
  const std::vector<TypeCase> cases = {
      {"a.dat", "", 21, ""},
      {"a.dxf", "", 4, nullptr},
      {"x.dat", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 4, nullptr},
      {"y.dat", "0\nSECTION\n", 4, nullptr},
      {"notdxf.dat", "0\r\nSECTIONS", 21, nullptr},
      {"jw.jww", "jw_cad(c)data" + kBinaryTail, 31, nullptr},
      {"a.zip", "PK" + Bytes({3, 4, 20, 0, 0, 0}) + kBinaryTail, 22, nullptr},
      {"a.lzh", "\x1f\x2f-lh5-" + kBinaryTail, 19, nullptr},
      {"a.bmp", "BM" + kBinaryTail, 16, nullptr},
      {"b.dat", "BM" + kBinaryTail, 22, nullptr},
      {"a.png", "\x89PNG\r\n\x1a\n" + kBinaryTail, 22, nullptr},
      {"a.exe", "MZ" + kBinaryTail, 11, nullptr},
      {"a.DLL", "MZ" + kBinaryTail, 9, nullptr},
      {"a.ocx", "MZ" + kBinaryTail, 22, nullptr},
      {"a.ico", Bytes({0, 0, 1, 0, 1, 0}), 17, nullptr},
      {"x.any", "SZDD" + Bytes({0x88, 0xF0, 0x27, 0x33}) + kBinaryTail, 20, nullptr},
      {"a.dwg", "AC1015" + kBinaryTail, 30, nullptr},
      {"a.dxf", "ACAD drawing", 4, nullptr},
      {"a.dwf", "(DWF V00.55)" + kBinaryTail, 35, nullptr},
      {"m.txt", "Vetch-Macro" + kBinaryTail, 28, nullptr},
      {"a.igs2", IgesHead(), 29, nullptr},
      {"f.sfc", SxfHead("feature_mode"), 33, nullptr},
      {"p.p21", SxfHead("AP202_mode"), 34, nullptr},
      {"d.bra", NativeHeader(), 32, "Title,Author,Company,Note"},
      {"e.bra", brask0123, 25, ""},
      {"s1.dat", torba4, 1, "A,B,C"},
      {"s0.dat", kpzt, 0, "A,B,C"},
      {"p0.dat", pluv, 0, "x,,"},
      {"s6.dat", torba6, 25, ""},
      {"s7.dat", torba7, 22, nullptr},
      {"bk.dat", backup, 24, "saved drawing"},
      {"t.dat", "hello world\r\nline two\r\n", 21, "hello world  line two  "},
      // Two lines whose "X" (0x58) is only ever a trail byte: no NC word.
      {"j.dat", "\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67\r\n\x83\x58\x83\x4c\x81\x5b\r\n", 21, nullptr},
      {"nc.dat", "G90 G01 X10 Y10\nX20\n", 23, nullptr},
      {"x1.dat", "the X marks\n", 21, nullptr},
      {"t.ptp", "", 23, nullptr},
      {"eof.dat", "text\x1a", 21, nullptr},
      {"eof2.dat", "te\x1axt", 22, nullptr},
      {"lead.dat", "abc\x95", 22, nullptr},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    char desc[256];
    std::memset(desc, 'Z', sizeof desc);
    EXPECT_EQ(roGetFileType(path.c_str(), nullptr, desc, sizeof desc), c.code);
    if (c.description != nullptr) { EXPECT_STREQ(desc, c.description); }
    ::unlink(path.c_str());
  }
}

TEST_F(FileTypeTest, SxfDescriptionEndsWithTheHeaderSection) {
  const std::string path = Write("f.sfc", SxfHead("feature_mode"));
  char desc[512];
  ASSERT_EQ(roGetFileType(path.c_str(), nullptr, desc, sizeof desc), 33);
  const std::string d = desc;
  ASSERT_GE(d.size(), 7u);
  EXPECT_EQ(d.substr(d.size() - 7), "ENDSEC;");
  EXPECT_EQ(d.rfind("ISO-10303-21;", 0), 0u);
}

TEST_F(FileTypeTest, NoFileGivesMinusOneWithTheDescriptionCleared) {
  char desc[16];
  std::memset(desc, 'Z', sizeof desc);
  EXPECT_EQ(roGetFileType("", nullptr, desc, sizeof desc), -1);
  EXPECT_EQ(roGetFileType(nullptr, INVALID_HANDLE_VALUE, nullptr, 0), -1);
  EXPECT_EQ(roGetFileType((dir_ + "/missing.dxf").c_str(), nullptr, desc, sizeof desc), -1);
  EXPECT_EQ(desc[0], 0);
  EXPECT_EQ(desc[15], 0);
}

TEST_F(FileTypeTest, HandleIsReadFromItsPositionAndStaysOpen) {
  const std::string path = Write("h.dat", "skip" + NativeHeader());
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(SetFilePointer(h, 4, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(roGetFileType("other.dxf", h, nullptr, 0), 32);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_EQ(roGetFileType("other.dxf", h, nullptr, 0), 4);  // no signature at 4: by extension
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileTypeTest, CallerHeadShowsTheCutFieldsAndShortBuffersStayInBounds) {
  std::string header = NativeHeader();
  header.replace(104, 70, std::string(70, 'T'));  // longer than its field of 63
  const std::string path = Write("n.bra", header);
  std::vector<char> head(2048, 'Q');
  char desc[256];
  ASSERT_EQ(roGetFileTypeEx(path.c_str(), nullptr, desc, sizeof desc, head.data(), 2048), 32);
  EXPECT_EQ(head[167], 0);
  EXPECT_EQ(head[1000], 0);  // cleared beyond the bytes read
  EXPECT_EQ(std::string(desc), std::string(63, 'T') + ",TTTTTT,Company,Note");

  // A head smaller than the field offsets: the fields are simply empty.
  std::vector<char> small(150);
  ASSERT_EQ(roGetFileTypeEx(path.c_str(), nullptr, desc, sizeof desc, small.data(), 150), 32);
  EXPECT_EQ(std::string(desc), std::string(46, 'T') + ",,,");

  // A short description receives descriptionSize - 1 bytes.
  char shortDesc[6];
  ASSERT_EQ(roGetFileType(path.c_str(), nullptr, shortDesc, sizeof shortDesc), 32);
  EXPECT_STREQ(shortDesc, "TTTTT");
}

TEST_F(FileTypeTest, FullTextHeadIsCountedWithoutReadingPastIt) {
  std::string text;
  while (text.size() < 3000) text += "G01 X1 Y2\n";
  const std::string path = Write("full.dat", text);
  char desc[64];
  EXPECT_EQ(roGetFileType(path.c_str(), nullptr, desc, sizeof desc), 23);
  EXPECT_EQ(std::string(desc).substr(0, 10), "G01 X1 Y2 ");
}

TEST(SplitPathTest, SplitsLikeTheRuntimeAndCutsLongParts) {
  struct Case {
    const char* path;
    const char *drive, *dir, *fname, *ext;
  } cases[] = {
      {"/home/a/b.txt", "", "/home/a/", "b", ".txt"},
      {"C:\\dir\\file.name.ext", "C:", "\\dir\\", "file.name", ".ext"},
      {"dir.x/file", "", "dir.x/", "file", ""},
      {"noext", "", "", "noext", ""},
      {".bashrc", "", "", "", ".bashrc"},
      {"", "", "", "", ""},
      // 0x5C as the trail byte of a double-byte character is no separator.
      {"/d/\x95\x5c.txt", "", "/d/", "\x95\x5c", ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[3], dir[256], fname[256], ext[256];
    EXPECT_EQ(roSplitPath(c.path, drive, dir, fname, ext), 1);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(fname, c.fname);
    EXPECT_STREQ(ext, c.ext);
  }
  EXPECT_EQ(roSplitPath(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  char fname[256];
  const std::string longName = "/x/" + std::string(400, 'n') + ".e";
  EXPECT_EQ(roSplitPath(longName.c_str(), nullptr, nullptr, fname, nullptr), 1);
  EXPECT_EQ(std::strlen(fname), 255u);
}

TEST(BreakToNullTest, CountsPiecesAndSkipsTrailBytes) {
  char text[] = "a,b;;c";
  EXPECT_EQ(roBreakToNull(text, ",;"), 4);
  EXPECT_STREQ(text, "a");
  EXPECT_STREQ(text + 2, "b");
  EXPECT_STREQ(text + 5, "c");
  char same[] = "a,b";
  EXPECT_EQ(roBreakToNull(same, ""), 1);
  EXPECT_STREQ(same, "a,b");
  char kanji[] = "\x95\x5c\\x";
  EXPECT_EQ(roBreakToNull(kanji, "\\"), 2);
  EXPECT_STREQ(kanji, "\x95\x5c");
  EXPECT_EQ(roBreakToNull(nullptr, ","), 0);
  EXPECT_EQ(roBreakToNull(same, nullptr), 0);
}

}  // namespace file_type_test
