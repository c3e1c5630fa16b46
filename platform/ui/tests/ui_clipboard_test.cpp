// Tests platform/ui/uiclipboard.cpp (headless: no QGuiApplication in this suite's process).
// Images on the clipboard come back as 32-bit top-down DIB sections; files
// and images replace each other; metafile bytes come back as metafiles; text
// goes through the Win32 calls, which refuse what they cannot take and keep
// the clipboard as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MetafileRecords.h"
#include "gdi/wingdi.h"
#include "ui/uiclipboard.h"
#include "win/winglobal.h"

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
  SetClipboardFiles({"/plans/a.png"}, false);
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

TEST(UiClipboardObjects, ABitmapAndAMetafileStaySideBySideUntilEmptied) {
  const std::vector<uint32_t> px = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00123456};
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = -2;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  std::memcpy(bits, px.data(), px.size() * 4);
  metafile_records::EmfWriter emf(20, 10);
  emf.LineTo(15, 8);
  const std::string bytes = emf.Bytes();
  HENHMETAFILE meta = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
  ASSERT_NE(meta, nullptr);
  // Refused while the clipboard is closed; the caller keeps its handles.
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bm), bm);
  EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, meta), meta);
  // A handle of the wrong kind is refused and leaves what was placed.
  EXPECT_EQ(SetClipboardData(CF_BITMAP, meta), nullptr);
  EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, nullptr), nullptr);
  EXPECT_TRUE(CloseClipboard());
  HBITMAP back = GetClipboardBitmap();
  ASSERT_NE(back, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectA(back, sizeof info, &info), 0);
  ASSERT_NE(info.bmBits, nullptr);
  const auto* got = static_cast<const uint32_t*>(info.bmBits);
  for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(got[i], px[i] | 0xFF000000u) << "opaque: " << i;
  DeleteObject(back);
  HENHMETAFILE e = brask::ui::GetClipboardEnhMetaFile();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(e, 0, nullptr), bytes.size());
  DeleteEnhMetaFile(e);
  // Emptying frees the clipboard's handles (the leak check sees any left) and clears both.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
  EXPECT_EQ(brask::ui::GetClipboardEnhMetaFile(), nullptr);
}

// A movable block holding the bytes as they are (no NUL added).
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The clipboard's text read through the Win32 calls; "<none>" without text.
std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<closed>";
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string text = "<none>";
  if (h != nullptr) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

TEST(UiClipboardText, TextGoesInAndComesBackAsTheSameBytes) {
  const std::string text = std::string("12.5") + "\x92\xb7\x82\xb3";  // "12.5長さ" in code page 932
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  HGLOBAL h = Block(text + '\0');
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(ClipboardText(), text);
  EXPECT_EQ(ClipboardText(), text) << "reading leaves the text";
  // Emptying drops text and images alike.
  const uint32_t px = 0xFF808080;
  SetClipboardImage(1, 1, &px);
  EXPECT_EQ(ClipboardText(), "<none>") << "an image replaces the text";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardBitmap(), nullptr);
}

TEST(UiClipboardText, RefusedCallsKeepTheClipboardAndTheCallersBlock) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block(std::string("kept") + '\0'));
  CloseClipboard();
  struct Case {
    const char* name;
    bool open;
    UINT format;
    std::string bytes;  // empty: no block
  };
  const Case cases[] = {
      {"clipboard not open", false, CF_TEXT, std::string("x") + '\0'},
      {"another format", true, 2, std::string("x") + '\0'},
      {"no block", true, CF_TEXT, ""},
      {"no NUL inside the block", true, CF_TEXT, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.open) {
      ASSERT_TRUE(OpenClipboard(nullptr));
    }
    HGLOBAL h = c.bytes.empty() ? nullptr : Block(c.bytes);
    EXPECT_EQ(SetClipboardData(c.format, h), nullptr);
    EXPECT_EQ(GetClipboardData(c.format) != nullptr, c.open && c.format == CF_TEXT);
    if (h != nullptr) {
      EXPECT_EQ(GlobalFree(h), nullptr) << "the caller still owns its block";
    }
    if (c.open) CloseClipboard();
    EXPECT_EQ(ClipboardText(), "kept");
  }
  EXPECT_FALSE(EmptyClipboard()) << "not open";
  EXPECT_FALSE(CloseClipboard()) << "not open";
  EXPECT_EQ(ClipboardText(), "kept");
}

TEST(UiClipboardText, OneThreadHoldsItOpenAtATime) {
  // What another thread's open and close answer.
  auto fromOtherThread = [] {
    std::pair<BOOL, BOOL> answers{TRUE, TRUE};
    std::thread([&] {
      answers.first = OpenClipboard(nullptr);
      answers.second = CloseClipboard();
    }).join();
    return answers;
  };
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(fromOtherThread(), std::make_pair(FALSE, FALSE));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(fromOtherThread(), std::make_pair(TRUE, TRUE));
}

}  // namespace
