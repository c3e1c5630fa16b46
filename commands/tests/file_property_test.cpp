// Tests commands/dialogs/DlgFilePropertyData.cpp without windows: the size
// and date texts, the pages' values on a drawing and its file, and writing
// back under one undo record. Literals here are code page 932.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "database/RoUndoCtrl.h"
#include "dialogs/DlgFileProperty.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"

namespace file_property_test {

// ---- Texts

TEST(FilePropertyText, SizeGroupsThousandsAndKeepsSizesAbove2GiB) {
  const struct {
    uint64_t size;
    const char* text;
  } cases[] = {
      {0, "0KB (0ﾊﾞｲﾄ)"},
      {999, "0KB (999ﾊﾞｲﾄ)"},
      {1000, "0KB (1,000ﾊﾞｲﾄ)"},
      {12005, "11KB (12,005ﾊﾞｲﾄ)"},
      {12345, "12KB (12,345ﾊﾞｲﾄ)"},
      {2147483648ull, "2097152KB (2,147,483,648ﾊﾞｲﾄ)"},
      {5368709120ull, "5242880KB (5,368,709,120ﾊﾞｲﾄ)"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(CPropFile::FormatSize(c.size).GetString()), c.text) << c.size;
}

int64_t Local(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}

TEST(FilePropertyText, DatesShowTheWeekdayAndA12HourClock) {
  const struct {
    int hour, minute, second;
    int withTime;
    const char* text;
  } cases[] = {
      {12, 5, 9, 1, "2024年 3月 5日 火曜日 午後 12:05:09"},
      {0, 30, 0, 1, "2024年 3月 5日 火曜日 午前 00:30:00"},
      {13, 0, 0, 1, "2024年 3月 5日 火曜日 午後 01:00:00"},
      {11, 59, 59, 1, "2024年 3月 5日 火曜日 午前 11:59:59"},
      {13, 0, 0, 0, "2024年 3月 5日 火曜日 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(CPropFile::FormatTime(Local(2024, 3, 5, c.hour, c.minute, c.second), c.withTime)), c.text)
        << c.hour;
}

// ---- The pages on a drawing

class FilePropertyPageTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    fig_->GetUndoCtrl()->Enable(1);
  }
  CRoFigInt* Int() { return fig_->GetFigInt(); }
  brask_test::ScratchDir dir_{"fileprop"};
};

TEST_F(FilePropertyPageTest, TheFilePageShowsAnExistingFileAndLeavesAMissingOneEmpty) {
  const std::string path = dir_.Path("plan.zid");
  std::ofstream(path, std::ios::binary) << std::string(12005, 'x');
  fig_->SetPathName(path.c_str());
  Int()->SetTemplateName("A3横");
  CPropFile page(fig_);
  page.OnInitDialog();
  EXPECT_STREQ(page.m_strName, "plan.zid");
  EXPECT_EQ(std::string(page.m_strFolder.GetString()), dir_.path());
  EXPECT_STREQ(page.m_strSize, "11KB (12,005ﾊﾞｲﾄ)");
  EXPECT_FALSE(page.m_strModified.IsEmpty());
  EXPECT_EQ(page.m_strAccessed.Find("午"), -1) << "the access date has no time";
  EXPECT_STREQ(page.m_strTemplate, "A3横");

  fig_->SetPathName(dir_.Path("gone.zid").c_str());
  CPropFile missing(fig_);
  missing.OnInitDialog();
  EXPECT_STREQ(missing.m_strName, "gone.zid");
  EXPECT_TRUE(missing.m_strSize.IsEmpty());
  EXPECT_TRUE(missing.m_strCreated.IsEmpty());
  EXPECT_EQ(missing.m_nAttributes, 0);
}

TEST_F(FilePropertyPageTest, TheDrawingPageShowsTitlesMeasuresAndAFreeSizedPaper) {
  Int()->SetFigInfoString("Name", "平面図");
  Int()->SetFigInfoString("Note[3]", "備考三");
  CPropFileFig page(fig_);
  page.OnInitDialog();
  EXPECT_STREQ(page.m_strTitles[0], "平面図");
  EXPECT_STREQ(page.m_strTitles[5], "備考三");
  EXPECT_EQ(page.m_strNoteLabels[0].Right(7), " (&1) :");
  EXPECT_EQ(page.m_strScale.Find(" / "), 1) << page.m_strScale.GetString();
  EXPECT_NE(page.m_strArea.Find("200 × 100"), -1) << page.m_strArea.GetString();

  Int()->SetStatus(Int()->GetStatus() | 0x20);
  CPropFileFig free(fig_);
  free.OnInitDialog();
  EXPECT_STREQ(free.m_strPaper, "任意");
}

// OK writes every title field back and rewrites the history, each under an
// undo record, changed or not.
TEST_F(FilePropertyPageTest, OkWritesTheTitlesUnderOneUndoRecordChangedOrNot) {
  Int()->SetFigInfoString("Designer", "山田");
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  {
    CPropFileFig page(fig_);
    page.OnInitDialog();
    page.OnOK();
    EXPECT_TRUE(undo->IsStarted()) << "an unchanged page still leaves an undo record";
    EXPECT_STREQ(Int()->GetFigInfoString("Designer"), "山田");
  }
  fig_->GetDtbCtrl()->EndUndoBlock(nullptr);
  CPropFileFig page(fig_);
  page.OnInitDialog();
  page.m_strTitles[2] = "佐藤";
  page.m_strTitles[7] = "五";
  page.OnOK();
  EXPECT_STREQ(Int()->GetFigInfoString("Designer"), "佐藤");
  EXPECT_STREQ(Int()->GetFigInfoString("Note[5]"), "五");
  EXPECT_TRUE(undo->IsStarted());
}

TEST_F(FilePropertyPageTest, TheHistoryRowsCopyTheEntriesAndOkRewritesTheHistory) {
  CRoUserLog entry;
  entry.SetComment("初版");
  fig_->GetUserLogCtrl()->Add(entry);
  CPropFileUpdateHistry page(fig_);
  page.OnInitDialog();
  ASSERT_EQ(page.m_rows.size(), 1u);
  EXPECT_STREQ(page.m_rows[0].comment, "初版");
  EXPECT_FALSE(page.m_rows[0].date.IsEmpty());
  EXPECT_NE(page.m_rows[0].entry, fig_->GetUserLogCtrl()->GetAt(0));
  page.OnOK();
  EXPECT_TRUE(fig_->GetUndoCtrl()->IsStarted());
  ASSERT_EQ(fig_->GetUserLogCtrl()->GetCount(), 1);
  EXPECT_STREQ(fig_->GetUserLogCtrl()->GetAt(0)->GetComment(), "初版");
}

}  // namespace file_property_test
