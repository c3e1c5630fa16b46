// Tests of the image and conversion condition dialogs as the user works them
// (DlgMakeImage.cpp): paper presets and free sizes enabling their controls,
// the orientation swapping the pixel size, a metafile's resolution given back,
// and the overwrite choice shown but kept while only one item is edited.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "QtDialogKit.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "output/DlgMakeImage.h"
#include "ui/uiwnd.h"

namespace batch_condition_dialogs_qt_test {

using brask_test::DialogChild;

class ConditionDialogs : public ::testing::Test {
 protected:
  void SetUp() override { brask_test::QtTestApp(); }
};

TEST_F(ConditionDialogs, ImageSizesFollowPaperOrientationAndFormat) {
  CDlgMakeImage d;
  d.m_nPaper = 4;  // A3
  d.m_nOrientation = 0;
  d.m_strDpi = "127";
  brask_test::WhenModalShown([](QDialog* dlg) {
    auto* width = DialogChild<QLineEdit>(dlg, CDlgMakeImage::idWidth);
    auto* height = DialogChild<QLineEdit>(dlg, CDlgMakeImage::idHeight);
    auto* dpi = DialogChild<QLineEdit>(dlg, CDlgMakeImage::idDpi);
    auto* portrait = DialogChild<QAbstractButton>(dlg, CDlgMakeImage::idPortrait);
    ASSERT_TRUE(width && height && dpi && portrait);
    // A preset gives the pixels and locks the size edits.
    EXPECT_EQ(width->text(), "2100");
    EXPECT_EQ(height->text(), "1485");
    EXPECT_FALSE(width->isEnabled());
    EXPECT_TRUE(portrait->isEnabled());
    portrait->click();
    EXPECT_EQ(width->text(), "1485");
    EXPECT_EQ(height->text(), "2100");
    // The enhanced metafile takes 2000 DPI; JPEG gives back what was typed.
    dpi->setText("150");
    auto* format = DialogChild<QComboBox>(dlg, CDlgMakeImage::idFormat);
    format->setCurrentIndex(6);
    EXPECT_EQ(dpi->text(), "2000");
    format->setCurrentIndex(0);
    EXPECT_EQ(dpi->text(), "150");
    // The free size opens the size edits and locks the orientation.
    DialogChild<QComboBox>(dlg, CDlgMakeImage::idPaper)->setCurrentIndex(0);
    EXPECT_TRUE(width->isEnabled());
    EXPECT_FALSE(portrait->isEnabled());
    width->setText("640");
    brask_test::PressButton(dlg, IDOK);
  });
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nPaper, 0);
  EXPECT_EQ(d.m_nOrientation, 1);
  EXPECT_EQ(d.m_nFormat, 0);
  EXPECT_EQ(d.m_nPixelWidth, 640);
  EXPECT_STREQ(d.m_strDpi, "150");
}

// The image dialog's labels, frames and choices carry the dialog's own texts;
// the height label ends with a colon like the others.
TEST_F(ConditionDialogs, TheImageDialogShowsItsOwnTexts) {
  QStringList labels, frames, buttons;
  QString title;
  brask_test::WhenModalShown([&](QDialog* dlg) {
    title = dlg->windowTitle();
    for (QLabel* l : dlg->findChildren<QLabel*>()) labels << l->text();
    for (QGroupBox* g : dlg->findChildren<QGroupBox*>()) frames << g->title();
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>()) buttons << b->text();
    brask_test::PressButton(dlg, IDCANCEL);
  });
  CDlgMakeImage d;
  d.DoModal();
  EXPECT_EQ(title, "変換条件設定");
  for (const char* text : {"画像形式:", "背景色:", "幅:", "高さ:", "解像度:", "DPI"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text << " among " << labels.join("|").toStdString();
  for (const char* text : {"変換情報", "変換サイズ", " 指定単位", "ペン幅反映", "出力フォルダ"})
    EXPECT_TRUE(frames.contains(QString::fromUtf8(text))) << text;
  for (const char* text : {"モノクロ変換", "ピクセル", "ミリメートル", "センチメートル", "インチ", "横", "縦", "なし", "あり",
                           "画面と同じ", "図面と同じ", "指定", "...", "OK", "キャンセル"})
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(text))) << text;
}

TEST_F(ConditionDialogs, ConversionOverwriteIsShownForTheListAndKeptForOneItem) {
  const struct {
    int enabled;  // the list's conditions (1) or one item's (0)
    int expected;
  } cases[] = {{0, 2}, {1, 1}};
  for (const auto& c : cases) {
    CDlgConvParm d;
    d.m_strFilter = "Brask図面ファイル(*.zpw)|*.zpw|DXF (*.dxf)|*.dxf|";
    d.m_nLeading = 2;
    d.m_nOverwrite = 2;
    d.m_bOverwriteEnabled = c.enabled;
    brask_test::WhenModalShown([&](QDialog* dlg) {
      auto* format = DialogChild<QComboBox>(dlg, CDlgConvParm::idFormat);
      ASSERT_NE(format, nullptr);
      ASSERT_EQ(format->count(), 2) << "descriptions only";
      EXPECT_EQ(format->itemText(1), "DXF (*.dxf)");
      auto* group = DialogChild<QGroupBox>(dlg, CDlgConvParm::idOverwriteGroup);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->isEnabled(), c.enabled != 0);
      if (c.enabled) DialogChild<QAbstractButton>(dlg, CDlgConvParm::idRefuse)->click();
      brask_test::PressButton(dlg, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nOverwrite, c.expected) << c.enabled;
  }
}

// The folder buttons of both dialogs open the system's folder picker with
// their titles.
TEST_F(ConditionDialogs, TheFolderButtonsOpenTheFolderPicker) {
  QString picker, title;
  auto answer = [&](QDialog* dlg) {
    brask_test::WhenModalShown([&](QDialog* shown) {
      picker = shown->objectName();
      title = shown->windowTitle();
      shown->reject();
      brask_test::PressButton(dlg, IDCANCEL);
    });
    DialogChild<QAbstractButton>(dlg, CDlgMakeImage::idFolderGiven)->click();
    DialogChild<QAbstractButton>(dlg, CDlgMakeImage::idBrowse)->click();
  };
  CDlgMakeImage image;
  brask_test::WhenModalShown(answer);
  image.DoModal();
  EXPECT_EQ(picker, "CBrowseForFolder");
  EXPECT_EQ(title, "イメージ書き出しフォルダ参照");
  picker.clear();
  CDlgConvParm conv;
  conv.m_strFilter = "Brask図面ファイル(*.zpw)|*.zpw|";
  conv.m_nLeading = 1;
  brask_test::WhenModalShown(answer);
  conv.DoModal();
  EXPECT_EQ(picker, "CBrowseForFolder");
  EXPECT_EQ(title, "図面書き出しフォルダ参照");
}

// A paper preset shown in whole centimetres keeps the paper's pixel size:
// the texts the dialog writes itself are not read back as typed sizes
// (A3 would otherwise be 1500 pixels high, from "30" cm, instead of 1485).
TEST_F(ConditionDialogs, APaperShownInCentimetresKeepsItsPixelSize) {
  CDlgMakeImage d;
  d.m_nPaper = 4;  // A3
  d.m_nUnit = 2;   // centimetres
  d.m_nDpi = 127;
  QString w, h;
  brask_test::WhenModalShown([&](QDialog* dlg) {
    w = DialogChild<QLineEdit>(dlg, CDlgMakeImage::idWidth)->text();
    h = DialogChild<QLineEdit>(dlg, CDlgMakeImage::idHeight)->text();
    brask_test::PressButton(dlg, IDOK);
  });
  ASSERT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(w, "42");
  EXPECT_EQ(h, "30");
  EXPECT_EQ(d.m_nPixelWidth, 2100);
  EXPECT_EQ(d.m_nPixelHeight, 1485);
}

}  // namespace batch_condition_dialogs_qt_test
