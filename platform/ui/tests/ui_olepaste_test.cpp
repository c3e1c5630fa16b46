// Tests platform/ui/uiolepaste.cpp: the paste-special dialog run modally over
// the clipboard under the offscreen platform, with a timer playing the user.
// Literals here are UTF-8 (the file is compiled as Qt code).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "ui/uiclipboard.h"
#include "ui/uiolepaste.h"
#include "win/codepage.h"


namespace ui_olepaste_test {

// The bytes of an enhanced metafile with one line.
std::string EmfBytes() {
  HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ::MoveToEx(dc, 0, 0, nullptr);
  ::LineTo(dc, 40, 20);
  HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
  std::string bytes(::GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  ::GetEnhMetaFileBits(emf, UINT(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
  ::DeleteEnhMetaFile(emf);
  return bytes;
}

struct Shown {
  std::vector<std::string> formats;
  bool linkEnabled = true, iconEnabled = true;
  std::string title;
};

// Reads the dialog when it shows, then presses OK (or Cancel).
void PlayUser(Shown* shown, bool ok) {
  QTimer::singleShot(0, [shown, ok] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    shown->title = d->windowTitle().toStdString();
    auto* list = d->findChild<QListWidget*>("formats");
    for (int i = 0; i < list->count(); ++i) shown->formats.push_back(list->item(i)->text().toStdString());
    for (auto* r : d->findChildren<QRadioButton*>())
      if (r->text().startsWith(QStringLiteral("リンク"))) shown->linkEnabled = r->isEnabled();
    shown->iconEnabled = d->findChild<QCheckBox*>()->isEnabled();
    ok ? d->accept() : d->reject();
  });
}

TEST(OlePasteSpecialDialog, OffersWhatTheClipboardHoldsAndKeepsTheChoice) {
  brask_test::QtTestApp();
  brask::ui::SetClipboardMetafile("image/x-emf", EmfBytes());
  {
    COlePasteSpecialDialog dialog;
    dialog.AddStandardFormats();
    Shown shown;
    PlayUser(&shown, true);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown.title, "形式を選択して貼り付け");
    EXPECT_EQ(shown.formats, std::vector<std::string>{"ピクチャ (拡張メタファイル)"}) << "only what the data gives";
    EXPECT_FALSE(shown.linkEnabled) << "nothing to link";
    EXPECT_FALSE(shown.iconEnabled);
    EXPECT_EQ(dialog.GetSelectedFormat(), CF_ENHMETAFILE);
    EXPECT_FALSE(dialog.m_ps.fLink);
    EXPECT_EQ(dialog.GetSelectionType(), COlePasteSpecialDialog::pasteOther);
    EXPECT_EQ(dialog.GetDrawAspect(), DVASPECT_CONTENT);
    EXPECT_EQ(dialog.GetIconicMetafile(), nullptr);
    // The base makes an item of another format as a static picture of it.
    COleClientItem item;
    ASSERT_TRUE(dialog.CreateItem(&item));
    CLIPFORMAT cf = 0;
    EXPECT_NE(item.GetPresentation(&cf).hEnhMetaFile, nullptr);
    EXPECT_EQ(cf, CF_ENHMETAFILE);
  }
  {
    COlePasteSpecialDialog dialog;
    dialog.AddStandardFormats();
    Shown shown;
    PlayUser(&shown, false);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_ps.nSelectedIndex, -1);
  }
  brask::ui::SetClipboardMetafile("image/x-emf", "");
  {
    SCOPED_TRACE("data of none of the formats shows nothing");
    COlePasteSpecialDialog dialog;
    dialog.AddFormat(CF_ENHMETAFILE, TYMED_ENHMF, brask::Utf8ToCp932("図").c_str(), FALSE, FALSE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace ui_olepaste_test
