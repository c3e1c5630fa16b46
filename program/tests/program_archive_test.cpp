// Tests program/ViewerOcxBase.cpp (OpenFiles, OpenDocumentFile) and ViewerEXEDoc.cpp (SetTitle):
// drawings opened from archive members, by name and through the member dialog,
// read-only and named as given. Literals here are UTF-8.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>
#include <unistd.h>

#include "ArchiveWriters.h"
#include "ViewerEXEDoc.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "ui/uiwnd.h"

namespace program_test {
namespace {

CViewerEXEDoc* LastDoc(RecordingApp& app) { return dynamic_cast<CViewerEXEDoc*>(app.GetLastOpenDocument()); }

// Selects every member of the member dialog, or cancels it, once it shows.
void AnswerMemberDialog(bool accept) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, accept] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg == nullptr) return;
    timer->stop();
    timer->deleteLater();
    if (!accept) return dlg->reject();
    dlg->findChild<QTreeWidget*>("members")->selectAll();
    dlg->accept();
  });
  timer->start(10);
}

class ProgramArchiveTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const std::string drawing = ReadBytes(DRAVELIN_SAMPLE);
    archive_ = folder_ + "a.zip";
    WriteBytes(archive_, brask_test::WriteStoredZip({{"d/x.zpw", drawing}, {"y.zpw", drawing}}));
  }
  std::string archive_;
};

TEST_F(ProgramArchiveTest, AMemberOpensReadOnlyUnderTheNameGiven) {
  for (const std::string& name : {archive_ + "|d/x.zpw", archive_ + "/y.zpw"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Open({name}), 1);
    CViewerEXEDoc* doc = LastDoc(*app_);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->GetPathName().GetString()), name);
    EXPECT_EQ(std::string(doc->GetFig()->GetPathName().GetString()), name);
    EXPECT_EQ(doc->GetFig()->IsReadOnly(), 1);
    EXPECT_TRUE(app_->Ui()->boxes.empty());
  }
  EXPECT_EQ(std::string(LastDoc(*app_)->GetTitle().GetString()), "y.zpw");
  EXPECT_EQ(TabCount(), 2);
  // The same member again activates its window.
  EXPECT_EQ(Open({archive_ + "|d/x.zpw"}), 1);
  EXPECT_EQ(TabCount(), 2);
  // A missing member: a warning, no window.
  EXPECT_EQ(Open({archive_ + "|none.zpw"}), 0);
  ASSERT_EQ(app_->Ui()->boxes.size(), 1u);
  EXPECT_NE(app_->Ui()->boxes[0].text.find(archive_ + "|none.zpw"), std::string::npos);
  EXPECT_EQ(TabCount(), 2);
}

// One member is one document, whether named with "|" or with "/" after the
// archive: the second open activates the first's window.
TEST_F(ProgramArchiveTest, AMemberUnderBothNamesIsOneDocument) {
  ASSERT_EQ(Open({archive_ + "|d/x.zpw"}), 1);
  CDocument* first = LastDoc(*app_);
  for (const std::string& again : {archive_ + "/d/x.zpw", folder_ + "./a.zip/d/x.zpw", archive_ + "|d/x.zpw"}) {
    SCOPED_TRACE(again);
    EXPECT_EQ(Open({again}), 1);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(roGetCommandManager()->GetActiveView()->GetDocument(), first);
  }
  // In the other order too, and another member is another document.
  ASSERT_EQ(Open({archive_ + "/y.zpw"}), 1);
  EXPECT_EQ(Open({archive_ + "|y.zpw"}), 1);
  EXPECT_EQ(TabCount(), 2);
  EXPECT_TRUE(app_->Ui()->boxes.empty());
}

TEST_F(ProgramArchiveTest, AnArchiveShowsItsMembersAndOpensThoseChosen) {
  AnswerMemberDialog(false);
  EXPECT_EQ(Open({archive_}), 0);
  EXPECT_EQ(TabCount(), 0);
  AnswerMemberDialog(true);
  EXPECT_EQ(Open({archive_}), 2);
  EXPECT_EQ(TabCount(), 2);
  std::vector<std::string> titles;
  for (int i = 0; i < app_->GetViewerDocTemplate()->GetDocumentCount(); ++i)
    titles.push_back(app_->GetViewerDocTemplate()->GetDocument(i)->GetTitle().GetString());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"a.zip|d/x.zpw", "a.zip|y.zpw"}));
  // A link to the archive opens its target.
  ASSERT_EQ(::symlink(archive_.c_str(), (folder_ + "link.zip").c_str()), 0);
  AnswerMemberDialog(true);
  EXPECT_EQ(Open({folder_ + "link.zip"}), 2);
  EXPECT_EQ(TabCount(), 2);
}

TEST_F(ProgramArchiveTest, AMemberThatIsAnArchiveOffersItsOwnMembers) {
  const std::string inner = brask_test::WriteStoredZip({{"x.zpw", ReadBytes(DRAVELIN_SAMPLE)}});
  const std::string outer = folder_ + "outer.zip";
  WriteBytes(outer, brask_test::WriteStoredZip({{"inner.zip", inner}, {"again.zip", inner}}));
  AnswerMemberDialog(true);
  ASSERT_EQ(Open({outer + "|inner.zip"}), 1);
  CViewerEXEDoc* doc = LastDoc(*app_);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(std::string(doc->GetFig()->GetPathName().GetString()), outer + "|inner.zip");
  EXPECT_EQ(doc->GetFig()->IsReadOnly(), 1);
  EXPECT_GT(doc->GetFig()->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME)->GetRecordCount(), 0);
  // Choosing none opens nothing and needs no warning.
  AnswerMemberDialog(false);
  EXPECT_EQ(Open({outer + "|again.zip"}), 0);
  EXPECT_EQ(TabCount(), 1);
  EXPECT_TRUE(app_->Ui()->boxes.empty());
}

}  // namespace
}  // namespace program_test
