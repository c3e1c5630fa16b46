// Tests roManager/file/shell/RoShellDialogs.cpp and fuzz/fuzz_search.cpp.
// The browser's small dialogs without windows: the new-folder length check,
// size texts, the General page's fields for files, folders, archive members
// and missing paths, and the stored search-condition block (golden file,
// pages matched by class name, damaged blocks leave pages alone), replayed
// through the saved-search fuzz entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <string>

#include "FuzzCorpus.h"
#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "file/shell/RoShellDialogs.h"
#include "ui/uiheadless.h"
#include "NeedsTool.h"

int FuzzSearch(const uint8_t* data, size_t size);

namespace {

constexpr const char* kCorpus = "roManager/file/shell/fuzz/corpus-search";

// A search page holding a number and a text; a negative number makes loading throw.
class CRoSearchPageA : public CRoShellFileSearchPageBase {
  DECLARE_DYNCREATE(CRoSearchPageA)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_nValue << m_strText;
      return;
    }
    int value = 0;
    CString text;
    ar >> value >> text;
    if (value < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    m_nValue = value;
    m_strText = text;
  }
  void ResetContents() override {
    m_nValue = 0;
    m_strText.Empty();
  }
  int DoHelp() override { return m_nValue == 42; }
  int m_nValue = 0;
  CString m_strText;
};
IMPLEMENT_DYNCREATE(CRoSearchPageA, CRoShellFileSearchPageBase)

class CRoSearchPageB : public CRoSearchPageA {
  DECLARE_DYNCREATE(CRoSearchPageB)
};
IMPLEMENT_DYNCREATE(CRoSearchPageB, CRoSearchPageA)

class CRoSearchPageC : public CRoSearchPageA {
  DECLARE_DYNCREATE(CRoSearchPageC)
};
IMPLEMENT_DYNCREATE(CRoSearchPageC, CRoSearchPageA)

std::vector<uint8_t> Store(CDlgFileSearchSheet& sheet) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    sheet.Serialize(ar);
    ar.Close();
  }
  std::vector<uint8_t> bytes(size_t(mem.GetLength()));
  mem.SeekToBegin();
  mem.Read(bytes.data(), UINT(bytes.size()));
  return bytes;
}

void Load(CDlgFileSearchSheet& sheet, std::vector<uint8_t> bytes) {
  CMemFile mem(bytes.data(), UINT(bytes.size()));
  CArchive ar(&mem, CArchive::load);
  sheet.Serialize(ar);
  ar.Close();
}

std::string SourcePath(const std::string& rel) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  return src != nullptr ? std::string(src) + "/" + rel : std::string();
}

TEST(ShellRenameDialog, NewFolderNamesOfTooManyCharactersAreRefused) {
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  const struct {
    int mode;
    int oldLength, newLength;
    bool ok;
    int excess;
  } cases[] = {{1, 200, 70, false, 11}, {1, 200, 59, true, 0}, {1, 200, 60, false, 1}, {0, 200, 70, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.newLength));
    headless.ClearBoxes();
    CDlgShellFileRename dlg;
    dlg.m_nMode = c.mode;
    dlg.m_strOldName = std::string(size_t(c.oldLength), 'a').c_str();
    dlg.m_strNewName = std::string(size_t(c.newLength), 'b').c_str();
    EXPECT_EQ(dlg.CheckOK(nullptr), c.ok);
    if (c.ok) {
      EXPECT_TRUE(headless.Boxes().empty());
      continue;
    }
    ASSERT_EQ(headless.Boxes().size(), 1u);
    EXPECT_EQ(headless.Boxes()[0].text,
              "フォルダ名が長すぎます\nフォルダ名を  半角 " + std::to_string(c.excess) + " 文字減らしてください");
    EXPECT_EQ(headless.Boxes()[0].type, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }
  brask::ui::Install(previous);
}

TEST(ShellFileProperties, SizeTexts) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 バイト"},
      {1024, "1,024 バイト"},
      {1025, "2 KB (1,025 バイト)"},
      {1536, "2 KB (1,536 バイト)"},
      {1048576, "1,024 KB (1,048,576 バイト)"},
      {1048577, "2 MB (1,048,577 バイト)"},
      {1099511627776ull, "1,024 GB (1,099,511,627,776 バイト)"},
      {1ull << 50, "1,024 TB (1,125,899,906,842,624 バイト)"},
      {(1ull << 60) + 1, "1,048,577 TB (1,152,921,504,606,846,977 バイト)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(roShellSizeText(c.bytes), c.text) << c.bytes;
}

TEST(ShellFileProperties, GeneralPageFieldsForFilesFoldersMembersAndMissingPaths) {
  brask_test::ScratchDir dir("shellprop");
  const std::string file = dir.Path("plan.unknownext");
  std::ofstream(file) << std::string(1536, 'x');
  // 2024-03-05 06:07:08 UTC, a Tuesday; local time is UTC in the tests.
  const struct utimbuf times = {1709618828, 1709618828};
  ::utime(file.c_str(), &times);
  ::setenv("TZ", "UTC", 1);
  tzset();

  CDlgShellFilePropStdPage page;
  EXPECT_STREQ(page.GetLabel(), "全般");
  page.OnSelectFile(file.c_str());
  EXPECT_STREQ(page.m_strName, "plan.unknownext");
  EXPECT_STREQ(page.m_strLocation, dir.path().c_str());
  EXPECT_STREQ(page.m_strType, "不明");
  EXPECT_STREQ(page.m_strProgram, "");
  EXPECT_STREQ(page.m_strSize, "2 KB (1,536 バイト)");
  EXPECT_STREQ(page.m_strModified, "2024年 3月 5日 火曜日  6時 7分 8秒");
  EXPECT_STREQ(page.m_strAccessed, "2024年 3月 5日 火曜日");
  EXPECT_FALSE(page.m_strCreated.IsEmpty());

  page.OnSelectFile(dir.path().c_str());
  EXPECT_STREQ(page.m_strType, "フォルダ");

  const std::string member = dir.Path("set.zip") + "|sub/part.dxf";
  page.OnSelectFile(member.c_str());
  EXPECT_STREQ(page.m_strName, "sub/part.dxf");
  EXPECT_STREQ(page.m_strLocation, dir.Path("set.zip").c_str());
  EXPECT_TRUE(page.m_strSize.IsEmpty());
  EXPECT_TRUE(page.m_strModified.IsEmpty());

  page.OnSelectFile("/plan");
  EXPECT_STREQ(page.m_strLocation, "/");
  EXPECT_STREQ(page.m_strPath, "/plan");
}

TEST(ShellSearchSheet, StoredBlockMatchesTheGoldenFile) {
  CRoSearchPageA a;
  CRoSearchPageB b;
  CRoShellFileSearchPageBase plain;
  a.m_nValue = 7;
  a.m_strText = "図面*.zpw";
  b.m_nValue = 300;
  CDlgFileSearchSheet sheet("検索");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&plain);
  const std::vector<uint8_t> bytes = Store(sheet);
  const std::string golden = SourcePath("roManager/file/shell/tests/fixtures/search.sch");
  BRASK_NEEDS(!golden.empty(), "BRASK_SOURCE_DIR is not set");
  if (std::getenv("BRASK_WRITE_GOLDEN") != nullptr)
    std::ofstream(golden, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_EQ(bytes, brask_test::ReadFileBytes(golden));
  brask_test::FeedSeed(FuzzSearch, kCorpus, "three-pages.sch", bytes);

  // Read back into fresh pages.
  CRoSearchPageA a2;
  CRoSearchPageB b2;
  CDlgFileSearchSheet back("検索");
  back.AddPage(&b2);
  back.AddPage(&a2);
  Load(back, brask_test::ReadFileBytes(golden));
  EXPECT_EQ(a2.m_nValue, 7);
  EXPECT_STREQ(a2.m_strText, "図面*.zpw");
  EXPECT_EQ(b2.m_nValue, 300);
}

TEST(ShellSearchSheet, BlocksGoToPagesOfTheSameClassOnly) {
  CRoSearchPageA a;
  CRoSearchPageB b;
  a.m_nValue = 1;
  b.m_nValue = 2;
  b.m_strText = "B";
  CDlgFileSearchSheet first("x");
  first.AddPage(&a);
  first.AddPage(&b);
  const std::vector<uint8_t> bytes = Store(first);

  CRoSearchPageB b2;
  CRoSearchPageC c2;
  c2.m_nValue = 99;
  CDlgFileSearchSheet second("x");
  second.AddPage(&b2);
  second.AddPage(&c2);
  Load(second, bytes);
  EXPECT_EQ(b2.m_nValue, 2);
  EXPECT_STREQ(b2.m_strText, "B");
  EXPECT_EQ(c2.m_nValue, 99);

  second.ResetContents();
  EXPECT_EQ(b2.m_nValue, 0);
  EXPECT_EQ(c2.m_nValue, 0);
}

TEST(ShellSearchSheet, DamagedOrForeignBlocksLeavePagesAsTheyWere) {
  CRoSearchPageA a;
  a.m_nValue = -5;  // loading this block throws
  a.m_strText = "bad";
  CDlgFileSearchSheet bad("x");
  bad.AddPage(&a);
  std::vector<uint8_t> bytes = Store(bad);
  brask_test::FeedSeed(FuzzSearch, kCorpus, "throwing-page.sch", bytes);

  CRoSearchPageA target;
  target.m_nValue = 3;
  CDlgFileSearchSheet sheet("x");
  sheet.AddPage(&target);
  Load(sheet, bytes);
  EXPECT_EQ(target.m_nValue, 3);
  EXPECT_TRUE(target.m_strText.IsEmpty());

  // Another version is not read at all.
  bytes[0] = 2;
  Load(sheet, bytes);
  EXPECT_EQ(target.m_nValue, 3);

  // A length beyond the file ends in the archive's end-of-file error without a large buffer.
  bytes[0] = 1;
  const size_t lengthAt = 4 + 1 + 15 + 4;
  bytes[lengthAt + 3] = 0x7F;
  brask_test::FeedSeed(FuzzSearch, kCorpus, "huge-length.sch", bytes);
  bool threw = false;
  try {
    Load(sheet, bytes);
  } catch (CArchiveException* e) {
    threw = e->m_cause == CArchiveException::endOfFile;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(target.m_nValue, 3);
}

TEST(ShellSearchSheet, CommandsTakeTheNameAndAskTheActivePageForHelp) {
  CRoSearchPageA a;
  a.m_nValue = 42;
  CRoShellFilePropPageBase other;
  CDlgFileSearchSheet sheet("x");
  sheet.AddPage(&a);
  sheet.AddPage(&other);
  sheet.m_strName = "old";
  EXPECT_EQ(sheet.OnCommand(7, "new", 0), 0);
  EXPECT_STREQ(sheet.m_strName, "new");
  EXPECT_EQ(sheet.OnCommand(9, "", 0), 1);
  EXPECT_EQ(sheet.OnCommand(9, "", 1), 0);
  a.m_nValue = 1;
  EXPECT_EQ(sheet.OnCommand(9, "", 0), 0);
  EXPECT_STREQ(sheet.m_strName, "new");
}

TEST(SearchCorpus, SeedsAndCorpusGoThroughTheReaderWithoutFault) {
  brask_test::FeedSeed(FuzzSearch, kCorpus, "empty.sch", brask_test::BytesOf(std::string(4, '\0')));
  brask_test::ReplayCorpus(FuzzSearch, kCorpus, 3);
}

}  // namespace
