// Tests roManager/file/dialogs/RoFileDialogPreview.cpp and the preview pane of
// RoFileDialog.cpp (offscreen): the summary of native headers (also damaged
// and short ones) and of the other file types, the placeholder pictures, the
// picture made on the worker, kept, and made again for a changed file, the
// pane's switch remembered for the next dialog, and the list preview.
#include "QtTestApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "file/testing/DrawingFolder.h"
#include "FuzzCorpus.h"
#include "QtModal.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoFileDialogPreview.h"
#include "file/shell/RoShellListCtrl.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

int FuzzFigHead(const uint8_t* data, size_t size);

namespace {

constexpr const char* kCorpus = "roManager/file/dialogs/fuzz/corpus-fighead";

// This file's literals are UTF-8; the system's strings are code page 932.
CString Cp(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// A native drawing's header with the fields the summary reads.
struct Head {
  std::string bytes = std::string(2558, '\0');
  Head() { std::memcpy(&bytes[4], "Brask", 5); }
  Head& Double(size_t at, double v) {
    std::memcpy(&bytes[at], &v, sizeof v);
    return *this;
  }
  Head& Int(size_t at, int32_t v) {
    std::memcpy(&bytes[at], &v, sizeof v);
    return *this;
  }
  Head& Text(size_t at, const std::string& cp932) {
    std::memcpy(&bytes[at], cp932.data(), cp932.size());
    return *this;
  }
  // An A3 sheet at 1 / 1 in millimetres with its texts.
  static Head A3() {
    Head h;
    h.Double(32, 0).Double(40, 0).Double(48, 420).Double(56, 297);
    h.Int(80, 1).Int(84, 1).Double(88, 1.0).Double(96, 1.0);
    h.Text(104, brask::Utf8ToCp932("A3横")).Text(168, brask::Utf8ToCp932("配置図"));
    h.Text(210, "No.12").Text(252, brask::Utf8ToCp932("山田"));
    h.Text(294, "first").Text(462, "fifth");
    return h;
  }
  brask_test::FuzzBytes Bytes(size_t n = std::string::npos) const {
    const std::string s = bytes.substr(0, n);
    return brask_test::FuzzBytes(s.begin(), s.end());
  }
};

CString A3Summary() {
  return Cp("[テンプレート]\r\nA3横\r\n  領域長: 420 × 297 mm\r\n  図面縮尺: 1 / 1 ( 1.0 )"
            "\r\n\r\n[図面名称]\r\n配置図\r\n\r\n[図番]\r\nNo.12\r\n\r\n[作成者]\r\n山田"
            "\r\n\r\n[備考1]\r\nfirst\r\n\r\n[備考2]\r\n\r\n\r\n[備考3]\r\n\r\n\r\n[備考4]\r\n"
            "\r\n\r\n[備考5]\r\nfifth");
}

TEST(FilePreviewSummary, NativeHeaderGivesTemplateExtentScaleAndTexts) {
  const Head h = Head::A3();
  CString text;
  ASSERT_EQ(roFigHeadSummary(h.bytes.data(), h.bytes.size(), &text), FIGHEAD_OK);
  EXPECT_STREQ(text, A3Summary());

  // The numbers' own formats and a unit the table does not know.
  Head odd = Head::A3();
  odd.Double(32, 10).Double(48, 130.25).Double(56, 0.5).Int(80, 3).Int(84, 50).Double(88, 0.06).Double(96, 7.0);
  ASSERT_EQ(roFigHeadSummary(odd.bytes.data(), odd.bytes.size(), &text), FIGHEAD_OK);
  EXPECT_NE(text.Find(Cp("領域長: 120.25 × 0.5\r\n")), -1) << text.GetString();
  EXPECT_NE(text.Find(Cp("図面縮尺: 3 / 50 ( 0.06 )")), -1);

  brask_test::DrawingFolder folder;
  const std::string path = folder.File("a3.zpw", h.bytes);
  int type = 0;
  EXPECT_STREQ(roFileDialogSummaryOf(path.c_str(), &type), A3Summary());
  EXPECT_EQ(type, 32);
  brask_test::FeedSeed(&FuzzFigHead, kCorpus, "a3.fig", h.Bytes(600));
}

TEST(FilePreviewSummary, DamagedHeadersAreRefusedAndLoseNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    brask_test::FuzzBytes bytes;
    int error;
  } cases[] = {
      {"empty", {}, FIGHEAD_SHORT},
      {"short by one byte", Head::A3().Bytes(kFigHeadSummarySize - 1), FIGHEAD_SHORT},
      {"extent not a number", Head::A3().Double(48, nan).Bytes(), FIGHEAD_NUMBER},
      {"extent overflows", Head::A3().Double(48, 1.7e308).Double(32, -1.7e308).Bytes(), FIGHEAD_NUMBER},
      {"scale infinite", Head::A3().Double(88, inf).Bytes(), FIGHEAD_NUMBER},
  };
  for (const auto& c : cases) {
    CString text("kept");
    EXPECT_EQ(roFigHeadSummary(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), &text), c.error)
        << c.what;
    EXPECT_STREQ(text, "kept") << c.what;
    // The dialog shows the detection's text, or the path without one.
    EXPECT_STREQ(roFileDialogSummary("/w/x.zpw", 32, "t,n,no,a", c.bytes.data(), c.bytes.size()), "t,n,no,a");
    EXPECT_STREQ(roFileDialogSummary("/w/x.zpw", 32, "", c.bytes.data(), c.bytes.size()), "/w/x.zpw");
  }
  brask_test::FeedSeed(&FuzzFigHead, kCorpus, "short.fig", cases[1].bytes);
  brask_test::FeedSeed(&FuzzFigHead, kCorpus, "nan.fig", cases[2].bytes);

  // Texts that fill their fields stop at the field's end, and a double-byte
  // character cut by it is left out.
  Head full = Head::A3();
  full.Text(168, std::string(42, 'N')).Text(210, std::string(42, 'U'));
  full.Text(252, std::string(41, 'A') + "\x88");  // a lead byte without its trail
  full.Text(294, std::string(42, 'R'));
  CString text;
  ASSERT_EQ(roFigHeadSummary(full.bytes.data(), kFigHeadSummarySize, &text), FIGHEAD_OK);
  EXPECT_NE(text.Find("]\r\n" + CString(std::string(42, 'N').c_str()) + "\r\n"), -1) << text.GetString();
  EXPECT_NE(text.Find("]\r\n" + CString(std::string(42, 'U').c_str()) + "\r\n"), -1);
  EXPECT_NE(text.Find("]\r\n" + CString(std::string(41, 'A').c_str()) + "\r\n"), -1);
  EXPECT_EQ(text.Find('\x88'), -1);
  brask_test::FeedSeed(&FuzzFigHead, kCorpus, "full-fields.fig", full.Bytes(kFigHeadSummarySize));
}

TEST(FilePreviewSummary, EachTypeShowsItsText) {
  const CString three = Cp("[図面名称]\r\n%s\r\n\r\n[図番]\r\n%s\r\n\r\n[作成者]\r\n%s");
  auto old = [&](const char* a, const char* b, const char* c) {
    CString s;
    s.Format(three, a, b, c);
    return s;
  };
  const struct {
    int type;
    const char* info;
    CString want;
  } cases[] = {
      {0, "plan,No.1,me", old("plan", "No.1", "me")},
      {1, "plan,No.1,me,too", old("plan", "No.1", "me,too")},
      {1, "plan,No.1", old("plan", "No.1", "")},
      {0, "no comma", old("", "", "")},
      {4, "anything", CString()},
      {22, "binary", CString("/w/f.bin")},
      {-1, "", CString("/w/f.bin")},
      {33, "SXF text", CString("SXF text")},
      {21, "", CString("/w/f.bin")},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(roFileDialogSummary("/w/f.bin", c.type, c.info, nullptr, 0), c.want) << c.type << " " << c.info;
}

TEST(FilePreviewSummary, Corpus) { brask_test::ReplayCorpus(&FuzzFigHead, kCorpus, 4); }

TEST(FilePreviewPlaceholders, WhiteWithTheTextCentred) {
  RECT rc{0, 0, 120, 40};
  HBITMAP text = CRoFileDialog::roIMGCreateOPT(0, "???", &rc);
  HBITMAP blank = CRoFileDialog::roIMGCreateOPT(1, "", &rc);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(blank, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(text, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  ASSERT_NE(GetObjectA(blank, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 16);
  int cx = 0, cy = 0;
  const auto pixels = brask_test::BitmapPixels(text, &cx, &cy);
  EXPECT_EQ(cx, 120);
  EXPECT_EQ(cy, 40);
  EXPECT_GT(brask_test::InkOf(pixels), 0);
  EXPECT_EQ(brask_test::InkOf(brask_test::BitmapPixels(blank)), 0);
  // The ink sits in the middle: none in the outer columns.
  for (int y = 0; y < cy; ++y)
    for (int x : {0, 1, cx - 2, cx - 1}) EXPECT_EQ(pixels[size_t(y * cx + x)], 0xFFFFFFu);
  DeleteObject(text);
  DeleteObject(blank);
  // A text too long for the picture ends with "...": the last inked columns
  // hold only a dot, far lower than the letters' line.
  HBITMAP longText = CRoFileDialog::roIMGCreateOPT(0, std::string(40, 'W').c_str(), &rc);
  ASSERT_NE(longText, nullptr);
  const auto inked = brask_test::BitmapPixels(longText, &cx, &cy);
  auto inkRows = [&](int x0, int x1) {
    int top = cy, bottom = -1;
    for (int y = 0; y < cy; ++y)
      for (int x = x0; x <= x1; ++x)
        if (inked[size_t(y * cx + x)] != 0xFFFFFFu) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  int right = -1;
  for (int x = 0; x < cx; ++x)
    for (int y = 0; y < cy; ++y)
      if (inked[size_t(y * cx + x)] != 0xFFFFFFu) right = x;
  ASSERT_GE(right, 2);
  EXPECT_LE(3 * inkRows(right - 2, right), inkRows(0, cx - 1));
  DeleteObject(longText);
  RECT empty{5, 5, 5, 30};
  EXPECT_EQ(CRoFileDialog::roIMGCreateOPT(0, "x", &empty), nullptr);
  EXPECT_EQ(CRoFileDialog::roIMGCreateOPT(0, "x", nullptr), nullptr);
}

// ---- the pane in the running dialog

// A text's lines, whatever ends them.
QStringList Lines(QString text) {
  text.remove('\r');
  return text.split('\n');
}

struct Pane {
  QDialog* dialog = nullptr;
  QLineEdit* name = nullptr;
  QLabel* picture = nullptr;
  QPlainTextEdit* summary = nullptr;
  QGroupBox* group = nullptr;
  QPushButton* toggle = nullptr;
  QPushButton* list = nullptr;
};

class FilePreviewPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(folder_.ok());
    state_ = roGetUserProperty()->GetFileDialogPreview();
    roGetUserProperty()->SetFileDialogPreview(1);
  }
  void TearDown() override { roGetUserProperty()->SetFileDialogPreview(state_); }

  // Runs an open dialog on the folder; the action runs once it shows and
  // closes it unless it did so itself.
  int Run(CRoFileDialog& dlg, std::function<void(const Pane&)> action) {
    dlg.m_strInitialDir = folder_.Path("").c_str();
    QTimer::singleShot(0, [&dlg, action] {
      auto* window = dynamic_cast<QDialog*>(dlg.GetWindow());
      ASSERT_NE(window, nullptr);
      Pane p;
      p.dialog = window;
      p.name = window->findChild<QFileDialog*>("fileDialog")->findChild<QLineEdit*>("fileNameEdit");
      p.picture = window->findChild<QLabel*>("1007");
      p.summary = window->findChild<QPlainTextEdit*>("1061");
      p.group = window->findChild<QGroupBox*>("17301");
      p.toggle = window->findChild<QPushButton*>("7003");
      p.list = window->findChild<QPushButton*>("1063");
      if (p.picture != nullptr && p.summary != nullptr && p.group != nullptr && p.toggle != nullptr)
        action(p);
      else
        ADD_FAILURE() << "the pane's controls";
      if (window->isVisible()) window->reject();
    });
    return dlg.DoModal();
  }
  // Selects a file by name as typing it does.
  static void Select(CRoFileDialog& dlg, const Pane& p, const char* name) {
    p.name->setText(QString::fromUtf8(name));
    dlg.OnFileNameChange();
  }
  // Delivers the worker's reports until it is done.
  static void WaitWorker(CRoFileDialog& dlg) {
    QElapsedTimer clock;
    clock.start();
    while (dlg.GetPreviewMaker().IsRunning() && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
  }
  static bool Shows(const Pane& p, HBITMAP bitmap) {
    int bits = 0;
    const QImage want = roShellBitmapImage(bitmap, &bits);
    const QImage shown = p.picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    if (want.isNull() || shown.size() != want.size()) return false;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) return false;
    return true;
  }

  brask_test::DrawingFolder folder_;
  DWORD state_ = 1;
};

// Qt's file dialog first lists the folder its last dialog showed; the
// dialog leaves it none, so the next one lists only the folder it is given.
TEST_F(FilePreviewPaneTest, TheNextFileDialogDoesNotListThisOnesFolderFirst) {
  folder_.Drawing("a.zpw", 2);
  CRoFileDialog dlg(1);
  QString shown;
  Run(dlg, [&](const Pane& p) { shown = p.dialog->findChild<QFileDialog*>("fileDialog")->directory().absolutePath(); });
  EXPECT_EQ(shown.toStdString(), std::filesystem::path(folder_.Path("")).lexically_normal().parent_path().string());
  QFileDialog next;
  EXPECT_NE(next.directory().absolutePath().toStdString(), shown.toStdString());
}

TEST_F(FilePreviewPaneTest, ADrawingIsMadeOnTheWorkerKeptAndMadeAgainWhenChanged) {
  const std::string drawing = folder_.Drawing("grid.zpw", 40);
  CRoFileDialog dlg(1);
  std::vector<BYTE> first, again, changed;
  auto canvasBits = [&dlg] {
    const BmpBits* e = dlg.GetPreviewMaker().GetBmpBits(dlg.GetCurrentPath());
    return e != nullptr && e->pBits != nullptr ? std::vector<BYTE>(e->pBits, e->pBits + e->dwSize)
                                               : std::vector<BYTE>();
  };
  Run(dlg, [&](const Pane& p) {
    Select(dlg, p, "grid.zpw");
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(1))) << "being made";
    EXPECT_TRUE(p.summary->toPlainText().isEmpty());
    WaitWorker(dlg);
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(2))) << "the finished picture";
    EXPECT_TRUE(p.summary->toPlainText().contains(QString::fromUtf8("[テンプレート]")));
    first = canvasBits();
    ASSERT_FALSE(first.empty());
    EXPECT_GT(brask_test::InkOf(brask_test::BitmapPixels(dlg.GetPlaceholder(2))), 0);

    // Selected again: the kept picture at once, no worker.
    Select(dlg, p, "");
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(0)));
    Select(dlg, p, "grid.zpw");
    EXPECT_FALSE(dlg.GetPreviewMaker().IsRunning());
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(2)));
    again = canvasBits();

    // Rewritten as no drawing: made again, so the old picture goes.
    folder_.File("grid.zpw", "no drawing any more");
    brask_test::DrawingFolder::Touch(drawing);
    Select(dlg, p, "grid.zpw");
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(1)));
    WaitWorker(dlg);
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(0)));
    changed = canvasBits();
  });
  EXPECT_EQ(again, first);
  EXPECT_TRUE(changed.empty());
}

TEST_F(FilePreviewPaneTest, UnreadableDxfAndOtherFiles) {
  folder_.File("plan.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
  const Head h = Head::A3();
  folder_.File("a3.zpw", h.bytes);
  CRoFileDialog dlg(1);
  Run(dlg, [&](const Pane& p) {
    Select(dlg, p, "gone.zpw");
    EXPECT_EQ(p.summary->toPlainText().toStdString(), folder_.Path("gone.zpw"));
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(0)));
    EXPECT_FALSE(dlg.GetPreviewMaker().IsRunning());

    Select(dlg, p, "plan.dxf");
    WaitWorker(dlg);
    EXPECT_TRUE(p.summary->toPlainText().isEmpty());

    // A header without a drawing: the summary, and no picture.
    Select(dlg, p, "a3.zpw");
    WaitWorker(dlg);
    EXPECT_EQ(Lines(p.summary->toPlainText()), Lines(QString::fromStdString(brask::Cp932ToUtf8(A3Summary().GetString()))));
    EXPECT_TRUE(Shows(p, dlg.GetPlaceholder(0)));
  });
}

TEST_F(FilePreviewPaneTest, TheSwitchIsRememberedAndSizesTheFrame) {
  int full = 0, shrunk = 0, area = 0, next = 0;
  bool hiddenAtStart = false;
  {
    CRoFileDialog dlg(1);
    Run(dlg, [&](const Pane& p) {
      EXPECT_TRUE(p.group->isVisible());
      EXPECT_TRUE(p.toggle->isChecked());
      full = p.dialog->height();
      area = dlg.GetWindow()->GetPreviewAreaHeight();
      const QImage on = p.toggle->icon().pixmap(16, 14).toImage();
      p.toggle->click();
      const QImage off = p.toggle->icon().pixmap(16, 14).toImage();
      EXPECT_FALSE(on.isNull());
      EXPECT_FALSE(off.isNull());
      EXPECT_NE(on, off) << "each state its own image";
      EXPECT_FALSE(p.group->isVisible());
      EXPECT_FALSE(p.picture->isEnabled());
      EXPECT_FALSE(p.toggle->isChecked());
      shrunk = p.dialog->height();
    });
  }
  EXPECT_GT(area, 0);
  EXPECT_EQ(shrunk, full - area);
  EXPECT_EQ(roGetUserProperty()->GetFileDialogPreview(), 0u);
  {
    CRoFileDialog dlg(1);
    Run(dlg, [&](const Pane& p) {
      hiddenAtStart = !p.group->isVisible();
      next = p.dialog->height();
      p.toggle->click();
      EXPECT_TRUE(p.group->isVisible());
      // At least the pane's height more; the layout adds its spacing.
      EXPECT_GE(p.dialog->height(), next + area);
    });
  }
  EXPECT_TRUE(hiddenAtStart);
  EXPECT_LE(next, shrunk);
  EXPECT_EQ(roGetUserProperty()->GetFileDialogPreview(), 1u);
}

TEST_F(FilePreviewPaneTest, ListPreviewOpensOnlyForVisibleFilesAndPicksTheFile) {
  folder_.File(".hidden.zpw", "x");
  std::filesystem::create_directories(folder_.Path("sub.zpw"));
  {
    CRoFileDialog dlg(1);
    bool opened = false;
    Run(dlg, [&](const Pane& p) {
      // Closes a list preview that should not have opened.
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || d->objectName() != "IDD_RO_FVIEW_BOX") return;
        opened = true;
        d->reject();
      });
      watch.start(10);
      p.list->click();
    });
    EXPECT_FALSE(opened) << "only hidden files and folders";
  }
  folder_.Drawing("pick.zpw", 10);
  CRoFileDialog dlg(1);
  const int result = Run(dlg, [&](const Pane& p) {
    brask_test::WhenModalShown([](QDialog* d) {
      auto* list = d->findChild<QListWidget*>("1064");
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 1);
      list->setCurrentRow(0);
      list->item(0)->setSelected(true);
      d->findChild<QPushButton*>("1")->click();
    });
    p.list->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(dlg.GetPathName(), folder_.Path("pick.zpw").c_str());
}

}  // namespace
