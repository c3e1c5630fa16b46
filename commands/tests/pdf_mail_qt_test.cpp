// commands/output/CadPDF.cpp: the PDF mail through the converter's own dialog.
#include "QtModal.h"
#include "QtTestApp.h"

#include "PdfOutputKit.h"

namespace pdf_mail_test {

// The PDF mail: the converter's dialog picks the active drawing; its PDF,
// written in the drawing's work folder, goes with the drawing file.
// The application comes first in its process: the PDF writer of a save may
// otherwise make a worker Qt's main thread.
class PdfMailQt : public OutputTest {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    OutputTest::SetUp();
  }
};

TEST_F(PdfMailQt, PdfMailSendsThePdfWithTheDrawing) {
  brask_test::MailStub stub(true, false);
  const std::string plan = dir_.Path("plan.zpw");
  ASSERT_EQ(fig_->Save(plan.c_str(), 0, nullptr), 1);
  fig_->SetModifiedFlag(0);
  Quiet(1);
  SetOption("BindFigFile", 1, VT_BOOL);
  docHost_.doc.SetTitle("Plan-A.zpw");
  brask_test::WhenModalNamed("DlgPDFConv", [](QDialog* dlg) { dlg->accept(); });
  M()->Launch("CCadPDFMail", 0, -1);
  const auto calls = stub.Calls("xdg-email");
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(Boxes()) << " chosen " << roPdfGetInt(conv_, "GetFigNo:-1", -1)
                              << " elements " << roPdfGetInt(conv_, "EntityCount", -1) << " folder "
                              << fig_->GetFigTempFolder(0).GetString();
  ASSERT_EQ(calls[0].size(), 5u);
  EXPECT_EQ(calls[0][1], "--attach");
  EXPECT_EQ(calls[0][2].substr(calls[0][2].rfind('/') + 1), "Plan-A.PDF");
  EXPECT_TRUE(IsPdf(calls[0][2]));
  EXPECT_EQ(calls[0][4], plan);
  EXPECT_TRUE(ui_.Boxes().empty());
}

}  // namespace pdf_mail_test
