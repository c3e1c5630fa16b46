// Tests automation/OlePasteDialogEx.cpp: which kind of item each chosen
// format makes and how the item is made from the pasted data.
#include <gtest/gtest.h>

#include <cstring>

#include "OlePasteDialogEx.h"

namespace {

// A Windows metafile picture block of a one-rectangle metafile.
HGLOBAL MetafilePict() { return brask::ui::MakeIconMetafilePict(); }

// An enhanced metafile with one line.
HENHMETAFILE EnhMetafile() {
  HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ::MoveToEx(dc, 0, 0, nullptr);
  ::LineTo(dc, 40, 20);
  return ::CloseEnhMetaFile(dc);
}

// Pasted data offering the formats asked.
struct Offered {
  explicit Offered(bool pict, bool emf = false, bool text = false) {
    if (pict) {
      STGMEDIUM m;
      m.tymed = TYMED_MFPICT;
      m.hGlobal = MetafilePict();
      source.CacheData(CF_METAFILEPICT, &m);
    }
    if (emf) {
      STGMEDIUM m;
      m.tymed = TYMED_ENHMF;
      m.hEnhMetaFile = EnhMetafile();
      source.CacheData(CF_ENHMETAFILE, &m);
    }
    if (text) {
      STGMEDIUM m;
      m.tymed = TYMED_HGLOBAL;
      m.hGlobal = ::GlobalAlloc(GHND, 4);
      std::memcpy(::GlobalLock(m.hGlobal), "abc", 4);
      ::GlobalUnlock(m.hGlobal);
      source.CacheData(CF_TEXT, &m);
    }
    data.Attach(source.GetDataObject(), FALSE);
  }
  COleDataSource source;
  COleDataObject data;
};

// A dialog whose entries are those of the standard formats, one of them chosen.
struct Chosen : COlePasteSpecialDialogEx {
  Chosen(CLIPFORMAT cf, bool link = false, DWORD flags = PSF_SELECTPASTE) : COlePasteSpecialDialogEx(flags, nullptr, nullptr) {
    AddStandardFormats();
    for (size_t i = 0; i < m_ps.arrPasteEntries.size(); ++i)
      if (m_ps.arrPasteEntries[i].fmtetc.cfFormat == cf) m_ps.nSelectedIndex = int(i);
    m_ps.fLink = link ? TRUE : FALSE;
  }
};

TEST(OlePasteSpecialDialogEx, AnEnhancedMetafileAsAnotherFormatIsStatic) {
  const struct {
    CLIPFORMAT cf;
    bool link;
    COlePasteSpecialDialog::Selection base, ex;
  } cases[] = {
      {CF_ENHMETAFILE, false, COlePasteSpecialDialog::pasteOther, COlePasteSpecialDialog::pasteStatic},
      {CF_METAFILEPICT, false, COlePasteSpecialDialog::pasteStatic, COlePasteSpecialDialog::pasteStatic},
      {CF_BITMAP, false, COlePasteSpecialDialog::pasteStatic, COlePasteSpecialDialog::pasteStatic},
      {CF_TEXT, false, COlePasteSpecialDialog::pasteOther, COlePasteSpecialDialog::pasteOther},
      {OleEmbedSourceFormat(), false, COlePasteSpecialDialog::pasteNormal, COlePasteSpecialDialog::pasteNormal},
      {CF_ENHMETAFILE, true, COlePasteSpecialDialog::pasteLink, COlePasteSpecialDialog::pasteLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.cf << (c.link ? " as a link" : ""));
    Chosen dialog(c.cf, c.link);
    ASSERT_GE(dialog.m_ps.nSelectedIndex, 0);
    EXPECT_EQ(dialog.COlePasteSpecialDialog::GetSelectionType(), c.base);
    EXPECT_EQ(dialog.GetSelectionType(), c.ex);
    const COlePasteSpecialDialog& asBase = dialog;
    EXPECT_EQ(asBase.GetSelectionType(), c.ex) << "the dialog's own answer";
  }
  EXPECT_EQ(COlePasteSpecialDialogEx().m_ps.dwFlags, DWORD(PSF_SELECTPASTE));
  EXPECT_EQ(COlePasteSpecialDialogEx().m_ps.lpSrcDataObj, nullptr);
}

TEST(OlePasteSpecialDialogEx, PicturesBecomeStaticItemsOfTheirFormat) {
  {
    SCOPED_TRACE("a metafile picture passes through a data source of its own");
    Offered offered(true, true);
    Chosen dialog(CF_METAFILEPICT);
    COleClientItem item;
    ASSERT_TRUE(dialog.CreateItem(&item, &offered.data));
    CLIPFORMAT cf = 0;
    const STGMEDIUM& shown = item.GetPresentation(&cf);
    EXPECT_EQ(item.GetType(), OT_STATIC);
    EXPECT_EQ(cf, CF_METAFILEPICT);
    ASSERT_NE(shown.hGlobal, nullptr);
    EXPECT_EQ(item.GetDrawAspect(), DVASPECT_CONTENT);
    // The pasted data keeps its own picture.
    STGMEDIUM again;
    ASSERT_TRUE(offered.data.GetData(CF_METAFILEPICT, &again));
    EXPECT_NE(again.hGlobal, shown.hGlobal);
    ReleaseStgMedium(&again);
  }
  {
    SCOPED_TRACE("an enhanced metafile is pasted as the static picture the data gives");
    Offered offered(false, true);
    Chosen dialog(CF_ENHMETAFILE);
    COleClientItem item;
    ASSERT_TRUE(dialog.CreateItem(&item, &offered.data));
    CLIPFORMAT cf = 0;
    EXPECT_NE(item.GetPresentation(&cf).hEnhMetaFile, nullptr);
    EXPECT_EQ(cf, CF_ENHMETAFILE);
    EXPECT_EQ(item.GetType(), OT_STATIC);
  }
  {
    SCOPED_TRACE("a metafile picture the data lacks falls back to the data's own picture");
    Offered offered(false, true);
    Chosen dialog(CF_METAFILEPICT);
    COleClientItem item;
    ASSERT_TRUE(dialog.CreateItem(&item, &offered.data));
    CLIPFORMAT cf = 0;
    item.GetPresentation(&cf);
    EXPECT_EQ(cf, CF_ENHMETAFILE);
  }
  {
    SCOPED_TRACE("data without a picture makes no item");
    Offered offered(false, false, true);
    Chosen dialog(CF_ENHMETAFILE);
    COleClientItem item;
    EXPECT_FALSE(dialog.CreateItem(&item, &offered.data));
    EXPECT_EQ(item.GetType(), OT_UNKNOWN);
  }
}

// Links and embedded objects need a server, which this window system has not.
TEST(OlePasteSpecialDialogEx, LinksAndObjectsWithoutAServerAreRefused) {
  Offered offered(true, true, true);
  for (const auto& [cf, link] : {std::pair<CLIPFORMAT, bool>{CF_METAFILEPICT, true}, std::pair<CLIPFORMAT, bool>{OleEmbedSourceFormat(), false}}) {
    Chosen dialog(cf, link);
    COleClientItem item;
    EXPECT_FALSE(dialog.CreateItem(&item, &offered.data)) << cf;
    EXPECT_EQ(item.GetType(), OT_UNKNOWN);
  }
  COleClientItem item;
  EXPECT_FALSE(Chosen(CF_METAFILEPICT).CreateItem(&item, nullptr)) << "no data";
}

TEST(OlePasteSpecialDialogEx, AnItemShownAsAnIconTakesTheDialogsIcon) {
  Offered offered(true);
  {
    Chosen dialog(CF_METAFILEPICT, false, PSF_SELECTPASTE | PSF_CHECKDISPLAYASICON);
    dialog.m_ps.hMetaPict = brask::ui::MakeIconMetafilePict();
    ASSERT_NE(dialog.m_ps.hMetaPict, nullptr);
    COleClientItem item;
    ASSERT_TRUE(dialog.CreateItem(&item, &offered.data));
    EXPECT_EQ(item.GetDrawAspect(), DVASPECT_ICON);
    ASSERT_NE(item.GetIconicMetafile(), nullptr);
    EXPECT_NE(item.GetIconicMetafile(), dialog.m_ps.hMetaPict) << "the item keeps a copy";
  }
  {
    SCOPED_TRACE("no icon to set fails the item");
    Chosen dialog(CF_METAFILEPICT, false, PSF_SELECTPASTE | PSF_CHECKDISPLAYASICON);
    COleClientItem item;
    EXPECT_FALSE(dialog.CreateItem(&item, &offered.data));
    EXPECT_EQ(item.GetDrawAspect(), DVASPECT_CONTENT);
  }
}

}  // namespace
