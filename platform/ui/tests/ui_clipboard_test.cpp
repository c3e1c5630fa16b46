// Tests platform/ui/uiclipboard.cpp (headless: no QGuiApplication in this suite's process).
// Images on the clipboard come back as 32-bit top-down DIB sections; files
// and images replace each other; metafile bytes come back as metafiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MetafileRecords.h"
#include "gdi/wingdi.h"
#include "ui/uiclipboard.h"

namespace {

using brask::ui::GetClipboardBitmap;
using brask::ui::GetClipboardFiles;
using brask::ui::SetClipboardFiles;
using brask::ui::SetClipboardImage;

TEST(UiClipboardImage, ComesBackAsATopDownSectionOfTheSamePixels) {
  const std::vector<uint32_t> px = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF123456, 0xFFFFFFFF, 0xFF000000};
  SetClipboardImage(3, 2, px.data());
  HBITMAP bm = GetClipboardBitmap();
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  ASSERT_NE(ds.dsBm.bmBits, nullptr);
  const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  EXPECT_EQ(bits[0], 0xFF0000FFu) << "top row first";
  EXPECT_EQ(bits[3], 0xFF123456u);
  HBITMAP second = GetClipboardBitmap();
  EXPECT_NE(second, bm) << "each call makes a new bitmap";
  DeleteObject(second);
  DeleteObject(bm);
  SetClipboardImage(0, 0, nullptr);
}

TEST(UiClipboardImage, FilesAndImagesReplaceEachOtherAndEmptyHoldsNone) {
  const uint32_t px = 0xFF808080;
  SetClipboardImage(1, 1, &px);
  SetClipboardFiles({"/tmp/a.png"}, false);
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
  SetClipboardImage(1, 1, &px);
  EXPECT_TRUE(GetClipboardFiles(nullptr).empty());
  SetClipboardImage(0, 0, nullptr);
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
  SetClipboardImage(-3, 2, &px);
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
}

TEST(UiClipboardMetafile, BytesOfEachKindComeBackAsTheirMetafiles) {
  metafile_records::EmfWriter emf(20, 10);
  emf.MoveTo(1, 1);
  emf.LineTo(15, 8);
  metafile_records::WmfWriter wmf;
  wmf.Window(20, 10);
  wmf.LineTo(15, 8);
  brask::ui::SetClipboardMetafile("image/x-emf", emf.Bytes());
  brask::ui::SetClipboardMetafile("image/x-wmf", wmf.Bytes());
  brask::ui::SetClipboardMetafile("image/png", "ignored");
  HENHMETAFILE e = brask::ui::GetClipboardEnhMetaFile();
  HMETAFILE w = brask::ui::GetClipboardMetaFile();
  ASSERT_NE(e, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(e, 0, nullptr), emf.Bytes().size());
  EXPECT_EQ(GetMetaFileBitsEx(w, 0, nullptr), wmf.Bytes().size());
  DeleteEnhMetaFile(e);
  DeleteMetaFile(w);
  // Bytes that are no metafile give none; empty bytes clear the kind.
  brask::ui::SetClipboardMetafile("image/x-emf", std::string(200, 'x'));
  EXPECT_EQ(brask::ui::GetClipboardEnhMetaFile(), nullptr);
  brask::ui::SetClipboardMetafile("image/x-wmf", "");
  EXPECT_EQ(brask::ui::GetClipboardMetaFile(), nullptr);
}

}  // namespace
