// commands/view/CadEditCopy.cpp: copies of a drawing view to the clipboard and
// to image files, compared pixel by pixel with the view's own off-screen image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "command/RoApp.h"
#include "command/RoInputCoord.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "ui/uiclipboard.h"
#include "ui/uiframe.h"
#include "view/CadEditCopy.h"
#include "view/RoImageFile.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"

namespace edit_copy_test {

// The file command writing to the file a test names.
class TestRenderToFile : public CCadCopyRenderToFile {
  DECLARE_DYNCREATE(TestRenderToFile)
 public:
  static std::string& Target() {
    static std::string path;
    return path;
  }

 protected:
  bool ChooseImageFile(CString* pPath) override {
    *pPath = Target().c_str();
    return !Target().empty();
  }
};
IMPLEMENT_DYNCREATE(TestRenderToFile, CCadCopyRenderToFile)

// Pixels of a bitmap, top row first, without alpha.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[size_t(y) * width + x]; }
  Image Crop(int x0, int y0, int w, int h) const {
    Image out{w, h, {}};
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.px.push_back(At(x, y));
    return out;
  }
  bool operator==(const Image&) const = default;
  // The differing pixels of another image of the same size, a few of them described.
  std::string Diff(const Image& o) const {
    if (width != o.width || height != o.height)
      return "size " + std::to_string(width) + "x" + std::to_string(height) + " against " + std::to_string(o.width) +
             "x" + std::to_string(o.height);
    std::string out;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != o.At(x, y) && n++ < 8) {
          char line[80];
          std::snprintf(line, sizeof line, "(%d,%d) %06x/%06x ", x, y, At(x, y), o.At(x, y));
          out += line;
        }
    return std::to_string(n) + " pixels differ: " + out;
  }
};

Image PixelsOf(HBITMAP bm) {
  Image img;
  BITMAP info{};
  if (bm == nullptr || GetObjectA(bm, sizeof info, &info) == 0) return img;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  bmi.bmiHeader.biHeight = -info.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  img.width = info.bmWidth;
  img.height = info.bmHeight;
  img.px.resize(size_t(img.width) * img.height);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bm, 0, UINT(img.height), img.px.data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  for (uint32_t& p : img.px) p &= 0xFFFFFF;
  return img;
}

// A drawing of 200 x 100 units shown 1:1 in the active view of a main frame,
// with lines in several pens and colours.
class EditCopyTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadEditCopy), "@BaseGroup::500", -1, 1, ROCMD_MENU1 | 0x100, "コピー\nコピー");
    Add(RUNTIME_CLASS(CCadEditCopyRender), "@BaseGroup::500", -1, 1, ROCMD_MENU1 | 0x100, "描画\n描画");
    // One level above the launcher, so that it runs on top of it.
    Add(RUNTIME_CLASS(CCadEditCopyArea), "@BaseGroup::500", -1, 2, ROCMD_MENU1 | 0x100, "範囲コピー\n範囲コピー");
    Add(RUNTIME_CLASS(TestRenderToFile), "@BaseGroup::500", -1, 0, ROCMD_MENU1, "ファイル\nファイル");
    M()->InitCommand(0, module_, app_, nullptr);
    main_.m_hWnd = ui_.CreateWindow(400, 300);
    app_object_.m_pMainWnd = &main_;
    view_.m_hWnd = hwnd_;
    view_.m_pDocument = &doc_;
    main_.SetActiveView(&view_);
    host_.doc = &doc_;
    Line(10, 10, 190, 90);
    Line(20, 80, 180, 20);
    Line(30, 90, 170, 90);
    LinAttr red{1, 0, 0, 0, 0, 0};
    red.color = 3;
    const DtLine l{{100, 5}, {100, 95}};
    set_->Write(std_, 0, &l, &red);
    Clear();
  }
  void TearDown() override {
    Clear();
    main_.SetActiveView(nullptr);
    view_.m_pDocument = nullptr;
    app_object_.m_pMainWnd = nullptr;
    ServerTest::TearDown();
    ui_.DestroyWindow(main_.m_hWnd);
  }
  static void Clear() {
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
  }
  // The view's own rendering of what it shows, without a grid.
  Image ViewImage() {
    HDC dc = GetDC(hwnd_);
    vc_->DrawBegin(0, dc, CRoView::kDrawOffScreen);
    vc_->DrawBack(0x10000);
    vc_->DrawOrg(0x10008);
    vc_->DrawFrame(0x10004);
    vc_->Draw(-1, -1, -1);
    vc_->DrawEnd();
    ReleaseDC(hwnd_, dc);
    return PixelsOf(vc_->GetImage(0));
  }
  Image ClipboardImage() {
    HBITMAP bm = brask::ui::GetClipboardBitmap();
    Image img = PixelsOf(bm);
    if (bm != nullptr) DeleteObject(bm);
    return img;
  }
  bool ClipboardHasMetafile() {
    HENHMETAFILE emf = brask::ui::GetClipboardEnhMetaFile();
    if (emf == nullptr) return false;
    DeleteEnhMetaFile(emf);
    return true;
  }
  void Show(const DRect& a) { vc_->GetView(0)->SetArea(nullptr, &a, nullptr, 0); }
  CCadEditCopy* Running() { return dynamic_cast<CCadEditCopy*>(M()->GetActiveCommand()); }
  void Corner(CCadEditCopy* c, double x, double y) {
    const DPoint p{x, y};
    c->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    c->OnCadEvent(eventInputCoord, 0);
  }

  CWinApp app_object_;
  CFrameWnd main_;
  CDocument doc_;
  CView view_;
  brask_test::ScratchDir dir_{"editcopy"};
};

// The image-file tests run in a process of their own: with the clipboard
// tests beside them, LeakSanitizer's thread tracer trips over the dynamic TLS
// left by the image codecs' libraries at exit.
class EditCopyFileTest : public EditCopyTest {};

TEST_F(EditCopyTest, TheViewGoesToTheClipboardAsItsOwnImageAndAMetafile) {
  struct Case {
    const char* name;
    const char* command;
    DRect shown;  // the view's range; all 0: as set up
  };
  const Case cases[] = {
      {"whole drawing", "CCadEditCopy", {0, 0, 0, 0}},
      {"zoomed in, the window smaller than the drawing", "CCadEditCopy", {50, 25, 150, 75}},
      {"by class name", "CCadEditCopyRender", {20, 10, 120, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shown.maxX > c.shown.minX) Show(c.shown);
    Clear();
    M()->Launch(c.command, 0, -1);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "ends at once";
    const Image got = ClipboardImage();
    // The view's pixel rectangle (0, 0)-(kW, kH) includes its edges.
    EXPECT_EQ(got.width, kW + 1);
    EXPECT_EQ(got.height, kH + 1);
    const Image want = ViewImage();
    EXPECT_TRUE(got == want) << got.Diff(want);
    EXPECT_TRUE(ClipboardHasMetafile());
  }
}

TEST_F(EditCopyTest, TheMetafileFrameIsTheBitmapInHundredthsOfAMillimetre) {
  CCadEditCopy* copy = static_cast<CCadEditCopy*>(RUNTIME_CLASS(CCadEditCopy)->CreateObject());
  copy->SetCadFig(fig_);
  const DRect all{0, 0, double(kW), double(kH)};
  auto* emf = static_cast<HENHMETAFILE>(copy->RenderView(&view_, CCadEditCopy::renderEnhMetaFile, all));
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER head{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof head, &head), 0u);
  HDC screen = GetDC(nullptr);
  const double hmmX = GetDeviceCaps(screen, HORZSIZE) * 100.0 / GetDeviceCaps(screen, HORZRES);
  const double hmmY = GetDeviceCaps(screen, VERTSIZE) * 100.0 / GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(head.rclFrame.right - head.rclFrame.left, int((kW + 1) * hmmX));
  EXPECT_EQ(head.rclFrame.bottom - head.rclFrame.top, int((kH + 1) * hmmY));
  DeleteEnhMetaFile(emf);
  // Without the clipboard flag only the first format asked for is made, and it is the caller's.
  auto* bm = static_cast<HBITMAP>(
      copy->RenderView(&view_, CCadEditCopy::renderBitmap | CCadEditCopy::renderEnhMetaFile, all));
  EXPECT_TRUE(PixelsOf(bm) == ViewImage());
  EXPECT_EQ(brask::ui::GetClipboardBitmap(), nullptr);
  DeleteObject(bm);
  // Nothing asked for, or no document: nothing rendered.
  EXPECT_EQ(copy->RenderView(&view_, 0, all), nullptr);
  // A range narrower than a pixel of the view has no picture; the views stay as they were.
  const int views = vc_->GetCount();
  EXPECT_EQ(copy->RenderView(&view_, CCadEditCopy::renderBitmap, DRect{10, 10, 10.2, 60}), nullptr);
  EXPECT_EQ(vc_->GetCount(), views);
  EXPECT_EQ(vc_->GetActive(), 0);
  view_.m_pDocument = nullptr;
  EXPECT_EQ(copy->RenderView(&view_, CCadEditCopy::renderBitmap, all), nullptr);
  EXPECT_EQ(copy->CopyViewToClipboard(&view_, all), 0);
  delete copy;
}

TEST_F(EditCopyTest, ACopyLeavesTheDrawingAndItsViewsAsTheyWere) {
  fig_->GetFigInt()->GetFigCtrlBlock()->drawInfo.flags |= DRAWINFO_GRID;
  ColorInfo before{};
  fig_->GetFigInt()->GetColorInfo(&before);
  const int views = vc_->GetCount();
  M()->Launch("CCadEditCopy", 0, -1);
  EXPECT_EQ(fig_->GetFigInt()->GetFigCtrlBlock()->drawInfo.flags & DRAWINFO_GRID, DRAWINFO_GRID);
  ColorInfo after{};
  fig_->GetFigInt()->GetColorInfo(&after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(vc_->GetCount(), views) << "the temporary view is gone";
  EXPECT_EQ(vc_->GetActive(), 0);
  EXPECT_EQ(vc_->GetView(0)->GetWindow(), hwnd_);
  // The grid was left out: the copy equals the view drawn without one.
  fig_->GetFigInt()->GetFigCtrlBlock()->drawInfo.flags &= ~DRAWINFO_GRID;
  const Image got = ClipboardImage(), want = ViewImage();
  EXPECT_TRUE(got == want) << got.Diff(want);
}

// An application that offers its own text of the document for the clipboard.
class ClipApp : public CRoApp {
 public:
  ClipApp() : CRoApp("クリップ\nクリップ", 0, 50) {}
  int GetClipData(CDocument* pDoc, const POINT*, const RECT*, UINT* pFormat, HANDLE* pData) override {
    asked.push_back(pDoc);
    const char text[] = "アプリの図面";
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(h), text, sizeof text);
    GlobalUnlock(h);
    *pFormat = CF_TEXT;
    *pData = h;
    return 1;
  }
  std::vector<CDocument*> asked;
};

TEST_F(EditCopyTest, ApplicationsPutTheirOwnDataOfTheDocumentBesideTheImage) {
  ClipApp clip;
  M()->Launch("CCadEditCopy", 0, -1);
  EXPECT_EQ(clip.asked, std::vector<CDocument*>{&doc_});
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(text != nullptr ? static_cast<const char*>(GlobalLock(text)) : "", "アプリの図面");
  if (text != nullptr) GlobalUnlock(text);
  CloseClipboard();
  EXPECT_EQ(ClipboardImage().width, kW + 1);
  EXPECT_TRUE(ClipboardHasMetafile());
}

// An image made for its caller, as for a file, leaves the clipboard to the
// user: the applications are not asked for their data, nothing is emptied.
TEST_F(EditCopyTest, AnImageMadeForAFileLeavesTheClipboardAsItWas) {
  ClipApp clip;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char mine[] = "ユーザーの文字";
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof mine);
  std::memcpy(GlobalLock(h), mine, sizeof mine);
  GlobalUnlock(h);
  ASSERT_NE(SetClipboardData(CF_TEXT, h), nullptr);
  CloseClipboard();
  CCadEditCopy* copy = static_cast<CCadEditCopy*>(RUNTIME_CLASS(CCadEditCopy)->CreateObject());
  copy->SetCadFig(fig_);
  const DRect all{0, 0, double(kW), double(kH)};
  auto* bm = static_cast<HBITMAP>(copy->RenderView(&view_, CCadEditCopy::renderBitmap, all));
  ASSERT_NE(bm, nullptr);
  DeleteObject(bm);
  delete copy;
  EXPECT_TRUE(clip.asked.empty());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(text != nullptr ? static_cast<const char*>(GlobalLock(text)) : "", mine);
  if (text != nullptr) GlobalUnlock(text);
  CloseClipboard();
  EXPECT_EQ(ClipboardImage().width, 0);
}

// While another thread holds the clipboard nothing can be placed: the copy
// answers that nothing was copied, and the command still ends normally.
TEST_F(EditCopyTest, AClipboardHeldElsewhereTakesNothingAndTheCopySaysSo) {
  std::promise<void> held, release;
  std::thread holder([&] {
    OpenClipboard(nullptr);
    held.set_value();
    release.get_future().wait();
    CloseClipboard();
  });
  held.get_future().wait();
  CCadEditCopy* copy = static_cast<CCadEditCopy*>(RUNTIME_CLASS(CCadEditCopy)->CreateObject());
  copy->SetCadFig(fig_);
  const DRect all{0, 0, double(kW), double(kH)};
  EXPECT_EQ(copy->CopyViewToClipboard(&view_, all), 0);
  delete copy;
  M()->Launch("CCadEditCopy", 0, -1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  release.set_value();
  holder.join();
  EXPECT_EQ(ClipboardImage().width, 0);
  EXPECT_FALSE(ClipboardHasMetafile());
}

TEST_F(EditCopyTest, WithoutAViewOfTheDrawingNothingIsCopied) {
  main_.SetActiveView(nullptr);
  M()->Launch("CCadEditCopy", 0, -1);
  EXPECT_EQ(ClipboardImage().width, 0);
  // A view window that shows no view of the drawing.
  CView other;
  other.m_hWnd = ui_.CreateWindow(50, 50);
  other.m_pDocument = &doc_;
  main_.SetActiveView(&other);
  M()->Launch("CCadEditCopy", 0, -1);
  EXPECT_EQ(ClipboardImage().width, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  main_.SetActiveView(&view_);
  ui_.DestroyWindow(other.m_hWnd);
}

TEST_F(EditCopyFileTest, TheFileCommandWritesTheViewsImage) {
  struct Case {
    const char* name;
    const char* file;
    bool lossless;
  };
  const Case cases[] = {
      {"PNG", "view.png", true},
      {"BMP", "view.bmp", true},
      {"TIFF", "view.tif", true},
      {"JPEG", "view.jpg", false},
      {"PNG under a Japanese name", "図面 ｶﾅ ソ.png", true},  // code page 932 here, UTF-8 on disk
  };
  const Image want = ViewImage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRenderToFile::Target() = dir_.Path(c.file);
    const std::string os = brask::OsPath(TestRenderToFile::Target());
    // An older file of that name is replaced.
    std::ofstream(os) << "old";
    std::filesystem::permissions(os, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
    M()->Launch("TestRenderToFile", 0, -1);
    EXPECT_TRUE(ui_.Boxes().empty());
    HBITMAP back = roImageLoad(TestRenderToFile::Target().c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    const Image got = PixelsOf(back);
    DeleteObject(back);
    EXPECT_EQ(got.width, kW + 1);
    EXPECT_EQ(got.height, kH + 1);
    if (c.lossless) EXPECT_TRUE(got == want) << got.Diff(want);
    // The image keeps the permissions of the file it replaced.
    const auto perms = std::filesystem::status(os).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::group_read, std::filesystem::perms::group_read);
  }
  // Only the images are left: no temporary file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 5);
}

TEST_F(EditCopyFileTest, AnImageThatCannotBeWrittenIsReportedAndTheOldFileKept) {
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"no such folder", dir_.Path("missing/view.png")},
      {"not an image type", dir_.Path("view.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.ClearBoxes();
    std::ofstream(c.path) << "older";
    TestRenderToFile::Target() = c.path;
    M()->Launch("TestRenderToFile", 0, -1);
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "画像の書き出しに失敗しました");
    EXPECT_EQ(ui_.Boxes()[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    std::ifstream older(c.path);
    std::string kept;
    older >> kept;
    EXPECT_EQ(kept, std::filesystem::exists(c.path) ? "older" : "");
  }
  // Only the older text file: no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  // No file chosen: nothing written and nothing reported.
  ui_.ClearBoxes();
  TestRenderToFile::Target().clear();
  M()->Launch("TestRenderToFile", 0, -1);
  EXPECT_TRUE(ui_.Boxes().empty());
}

TEST_F(EditCopyTest, AnAreaCopiesTheRectangleGivenInEitherDirection) {
  struct Case {
    const char* name;
    DPoint first, second;
  };
  const Case cases[] = {
      {"left to right, bottom to top", {60, 76}, {140, 98}},
      {"right to left, top to bottom", {140, 98}, {60, 76}},
      {"right to left, bottom to top", {140, 76}, {60, 98}},
  };
  // The area (60, 76)-(140, 98) is the pixels (60, 2) to (140, 24) of the view,
  // edges included. It holds a horizontal and a vertical line: a slanted line
  // cut at another edge would step its pixels from another start.
  const Image want = ViewImage().Crop(60, 2, 81, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    M()->Launch("CCadEditCopyArea", 0, -1);
    CCadEditCopy* cmd = Running();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetOpIndex(), 0);
    Corner(cmd, c.first.x, c.first.y);
    EXPECT_EQ(cmd->GetOpIndex(), 1);
    Corner(cmd, c.second.x, c.second.y);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    const Image got = ClipboardImage();
    EXPECT_TRUE(got == want) << got.Diff(want);
    EXPECT_TRUE(ClipboardHasMetafile());
  }
}

TEST_F(EditCopyTest, AnAreaCopyOnTopOfACommandGivesItsPaneBack) {
  server_test::CmdLauncher* below = Launch();
  ASSERT_NE(below, nullptr);
  TakeEvents();
  M()->Launch("CCadEditCopyArea", 0, -1);
  CCadEditCopy* cmd = Running();
  ASSERT_NE(cmd, nullptr);
  ASSERT_EQ(cmd->GetParent(), below);
  Corner(cmd, 60, 76);
  Corner(cmd, 140, 98);
  EXPECT_EQ(ClipboardImage().width, 81);
  EXPECT_EQ(M()->GetActiveCommand(), below);
  const std::string told = ":Notify 4,0," + std::to_string(long(below->GetAttrStyle()));
  const std::vector<std::string> events = TakeEvents();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                          [&](const std::string& e) { return e.find(told) != std::string::npos; }))
      << "the panes hear of the command below";
}

TEST_F(EditCopyTest, ADegenerateAreaAsksForTheSecondCornerAgain) {
  M()->Launch("CCadEditCopyArea", 0, -1);
  CCadEditCopy* cmd = Running();
  ASSERT_NE(cmd, nullptr);
  Corner(cmd, 50, 25);
  for (const DPoint& p : {DPoint{50, 80}, DPoint{120, 25}}) {
    Corner(cmd, p.x, p.y);
    EXPECT_EQ(Running(), cmd);
    EXPECT_EQ(cmd->GetOpIndex(), 1);
    EXPECT_EQ(ClipboardImage().width, 0);
  }
  // Back returns to the first corner; cancel ends without a copy.
  cmd->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(cmd->GetOpIndex(), 0);
  cmd->OnCadEvent(eventOperationCancel, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(ClipboardImage().width, 0);
}

TEST_F(EditCopyTest, BlackAndWhiteDrawsEveryElementBlackOnWhite) {
  M()->Launch("CCadEditCopyArea", 0, -1);
  CCadEditCopy* cmd = Running();
  ASSERT_NE(cmd, nullptr);
  const int row = cmd->GetPaletteRow();
  ASSERT_GE(row, 0);
  CRoPropertyItem* item = cmd->GetProperties()->GetData(row);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->GetTitle().GetString(), "パレット");
  item->SetValue(CCadEditCopy::paletteMono);
  RoPropertyEvent ev{row, item, nullptr, 0, 0};
  cmd->OnPropertyEvent(PE_UPDATEVALUE, &ev);
  EXPECT_EQ(cmd->GetPalette(), CCadEditCopy::paletteMono);
  EXPECT_EQ(cmd->GetOpIndex(), 0) << "the palette row does not restart the input";
  Corner(cmd, 0, 0);
  Corner(cmd, kW, kH);
  const Image got = ClipboardImage();
  ASSERT_EQ(got.width, kW + 1);
  const Image colour = ViewImage();
  int inked = 0;
  for (size_t i = 0; i < got.px.size(); ++i) {
    EXPECT_TRUE(got.px[i] == 0 || got.px[i] == 0xFFFFFF) << i;
    if (got.px[i] == 0) ++inked;
    if (colour.px[i] != colour.At(5, 50)) EXPECT_EQ(got.px[i], 0u) << "inked on screen, black in the copy";
  }
  EXPECT_GT(inked, 100);
}

}  // namespace edit_copy_test
