// Tests roManager/file/shell/RoShellBrowserThumb.cpp (offscreen).
// The browser's thumbnails: cold and warm catalogs, the visible items made
// first, the idle-time request from the list's painting, a stop mid-folder
// and a whole folder made again, resetting the images, the maker's reports
// in the status pane and the preview area, renamed and created items, and
// a figure's images drawn into the catalog.
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QSplitter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "file/testing/DrawingFolder.h"
#include "QtTestApp.h"
#include "figure/RoFig.h"
#include "figure/RoFileInfoCache.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellSearch.h"
#include "file/shell/RoShellSearchRun.h"
#include "file/shell/RoShellTreeView.h"
#include "LineArcGrid.h"
#include "ui/uiheadless.h"
#include "ui/uilistview.h"
#include "win/codepage.h"

namespace shell_browser_thumb_test {

using Log = std::vector<std::pair<int, int>>;

constexpr SIZE kPreview{64, 48};
constexpr SIZE kList{40, 30};

int CountCode(const Log& log, int code) {
  return int(std::count_if(log.begin(), log.end(), [code](const auto& r) { return r.first == code; }));
}

// The records reported as being made, in order.
std::vector<int> Making(const Log& log) {
  std::vector<int> out;
  for (const auto& r : log)
    if (r.first == CRoPreviewBmpEx::CODE_MAKING) out.push_back(r.second);
  return out;
}

class BrowserThumbs : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(folder_.ok());
    previous_ = brask::ui::Install(&headless_);
    window_ = headless_.CreateWindow();
  }
  void TearDown() override {
    browser_.reset();
    brask::ui::Install(previous_);
  }

  // n drawings of a few records each, named d000.zpw on.
  void Drawings(int n, int records = 12) {
    for (int i = 0; i < n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "d%03d.zpw", i);
      folder_.Drawing(name, records + i % 7);
    }
  }
  // A browser over a list window in thumbnail view of the drawing folder;
  // every report is logged before the browser sees it.
  void Open(HWND hWnd, BOOL folders = FALSE, int cx = 420, int cy = 240) {
    list_ = std::make_unique<CRoShellListCtrl>();
    list_->m_bShowFolders = folders;
    QWidget* widget = list_->Create(nullptr, LVS_ICON, 10011);
    widget->resize(cx, cy);
    widget->show();
    list_->SetThumbnailSize(int(kList.cx), int(kList.cy));
    list_->SetViewStyle(CRoShellListCtrl::VIEW_THUMBNAILS);
    list_->RebuildList("*.zpw", folder_.Path("").c_str());
    QApplication::processEvents();
    Browser(hWnd, nullptr, list_.get());
  }
  void Browser(HWND hWnd, CRoShellFormFrame* frame, CRoShellListCtrl* list) {
    browser_ = std::make_unique<CRoShellBrowser>();
    browser_->SetPreviewImageSize(int(kPreview.cx), int(kPreview.cy));
    browser_->SetListImageSize(int(kList.cx), int(kList.cy));
    browser_->SetThumbnailWindows(hWnd, frame, list);
    log_.clear();
    browser_->GetPreviewBmp().SetReceiver(&receiver_, [this](int code, int index) {
      log_.emplace_back(code, index);
      browser_->OnPreviewImageCreated(WPARAM(code), index);
    });
  }
  CRoPreviewBmpEx& Maker() { return browser_->GetPreviewBmp(); }
  int DoneCount() {
    int n = 0;
    for (int i = 0; i < Maker().GetCount(); ++i) {
      BmpBitsEx rec{};
      n += Maker().GetRecord(i, &rec) && (rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE) != 0 ? 1 : 0;
    }
    return n;
  }
  bool HasListImage(int item) {
    HBITMAP b = Maker().GetBitmap(list_->GetItemPath(item), 1);
    if (b != nullptr) DeleteObject(b);
    return b != nullptr;
  }
  // Runs the event loop until the worker's end is reported (120 s at most).
  bool DrainUntilEnded() {
    QElapsedTimer clock;
    clock.start();
    while (CountCode(log_, CRoPreviewBmpEx::CODE_WORKER_ENDED) == 0 && clock.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return CountCode(log_, CRoPreviewBmpEx::CODE_WORKER_ENDED) > 0;
  }
  // The list items that show in the view now.
  std::set<int> ShownItems() {
    std::set<int> out;
    QAbstractItemView* view = list_->GetCurrentView();
    for (int i = 0; i < list_->GetItemCount(); ++i)
      if (view->visualRect(list_->GetModel()->index(i, 0)).intersects(view->viewport()->rect())) out.insert(i);
    return out;
  }

  brask_test::DrawingFolder folder_;
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND window_ = nullptr;
  QObject receiver_;
  std::unique_ptr<CRoShellListCtrl> list_;
  std::unique_ptr<CRoShellBrowser> browser_;
  Log log_;
};

TEST_F(BrowserThumbs, ColdCatalogDrawsEveryFileAndWarmOneDrawsNone) {
  Drawings(8);
  folder_.File("notes.txt", "no image");
  Open(nullptr);
  ASSERT_EQ(list_->GetItemCount(), 8);
  EXPECT_EQ(browser_->RunMakeImage(1, 0), 1);
  EXPECT_EQ(Making(log_).size(), 8u) << "cold: every drawing is drawn";
  EXPECT_EQ(CountCode(log_, CRoPreviewBmpEx::CODE_READY), 8);
  EXPECT_EQ(DoneCount(), 8);
  EXPECT_EQ(browser_->GetImagePosition(), -2);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(HasListImage(i)) << i;

  // A second browser of the same folder takes every image from the catalog.
  Open(nullptr);
  EXPECT_EQ(browser_->RunMakeImage(1, 0), 1);
  EXPECT_TRUE(Making(log_).empty()) << "warm: nothing is drawn";
  EXPECT_EQ(DoneCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(HasListImage(i)) << i;

  // Without a list nothing is queued.
  CRoShellBrowser bare;
  EXPECT_EQ(bare.RunMakeImage(1, 0), 0);
}

TEST_F(BrowserThumbs, PaintingAsksForTheShownItemsWhichIdleTimeMakesFirst) {
  Drawings(90, 4);
  Open(nullptr);
  ASSERT_EQ(list_->GetItemCount(), 90);
  QAbstractItemView* view = list_->GetCurrentView();
  view->scrollTo(list_->GetModel()->index(60, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const std::set<int> shown = ShownItems();
  ASSERT_FALSE(shown.empty());
  ASSERT_LT(shown.size(), 90u);
  // Only the painted items are asked for; nothing is made before idle time.
  const auto paintAndCheck = [&](const std::set<int>& shown) {
    view->viewport()->grab();
    EXPECT_GT(browser_->GetPendingThumbnails(), 0);
    EXPECT_LE(Maker().GetCount(), int(shown.size()));
    for (int i = 0; i < Maker().GetCount(); ++i) {
      BmpBitsEx rec{};
      ASSERT_TRUE(Maker().GetRecord(i, &rec));
      EXPECT_EQ(shown.count(int(rec.nItemData)), 1u) << "not shown: " << rec.nItemData;
    }
  };
  paintAndCheck(shown);
  EXPECT_GT(Maker().GetCount(), 0);
  EXPECT_TRUE(log_.empty());

  browser_->OnIdleUpdateCmdUI();
  EXPECT_EQ(browser_->GetPendingThumbnails(), 0);
  // Exactly the shown items are made.
  EXPECT_EQ(int(Making(log_).size()), Maker().GetCount());
  for (int item : shown) EXPECT_TRUE(HasListImage(item)) << item;

  // Scrolling asks for the newly shown items only.
  view->scrollTo(list_->GetModel()->index(0, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const std::set<int> top = ShownItems();
  ASSERT_EQ(top.count(60), 0u);
  log_.clear();
  std::set<int> both = shown;
  both.insert(top.begin(), top.end());
  paintAndCheck(both);
  browser_->OnIdleUpdateCmdUI();
  for (int k : Making(log_)) {
    BmpBitsEx rec{};
    ASSERT_TRUE(Maker().GetRecord(k, &rec));
    EXPECT_EQ(top.count(int(rec.nItemData)), 1u) << rec.nItemData;
  }
  for (int item : top) EXPECT_TRUE(HasListImage(item)) << item;
}

TEST_F(BrowserThumbs, AScrolledToRangeIsMadeBeforeTheRestOfTheFolder) {
  Drawings(90, 4);
  Open(nullptr);
  // Every file queued, none made.
  EXPECT_EQ(browser_->RunMakeImage(1, 1), 1);
  EXPECT_EQ(Maker().GetCount(), 90);
  EXPECT_TRUE(Making(log_).empty());
  QAbstractItemView* view = list_->GetCurrentView();
  view->scrollTo(list_->GetModel()->index(70, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const std::set<int> shown = ShownItems();
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.count(0), 0u);
  // The list's range after a scroll-bar drag, handed over as the list sends it.
  int range[2] = {*shown.begin(), *shown.rbegin()};
  EXPECT_EQ(browser_->OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(range)), 0);
  const std::vector<int> made = Making(log_);
  ASSERT_EQ(made.size(), 90u) << "then the rest of the folder";
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown.count(made[k]), 1u) << "made early: " << made[k];
  EXPECT_EQ(DoneCount(), 90);

  // One item alone ({n, n}) is queued and reported at once when already made.
  log_.clear();
  int one[2] = {3, 3};
  browser_->OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(one));
  EXPECT_EQ(log_, (Log{{CRoPreviewBmpEx::CODE_READY, 3}}));
  // Nothing is made for a shell listing.
  log_.clear();
  list_->m_bShellListed = TRUE;
  browser_->OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(one));
  EXPECT_TRUE(log_.empty());
  list_->m_bShellListed = FALSE;
}

TEST_F(BrowserThumbs, ShiftMakeStopsMidFolderAndMakeWithoutShiftFinishesIt) {
  constexpr int kFiles = 24;
  Drawings(kFiles, 300);
  Open(window_);
  browser_->OnBtnMakeimage();
  // Stopped once the first image is ready.
  QElapsedTimer clock;
  clock.start();
  while (CountCode(log_, CRoPreviewBmpEx::CODE_READY) == 0 && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_GT(CountCode(log_, CRoPreviewBmpEx::CODE_READY), 0);
  headless_.SetKeyDown(VK_SHIFT, true);
  browser_->OnBtnMakeimage();
  headless_.SetKeyDown(VK_SHIFT, false);
  EXPECT_FALSE(Maker().IsRunning());
  EXPECT_EQ(browser_->GetImagePosition(), -2);
  ASSERT_TRUE(DrainUntilEnded());
  const int done = DoneCount();
  EXPECT_GT(done, 0);
  EXPECT_LT(done, kFiles) << "stopped mid-folder";
  EXPECT_EQ(browser_->GetImagePosition(), -2);
  EXPECT_EQ(Maker().GetCount(), kFiles) << "the records stay";

  // Without Shift the whole folder is made again (ready images from the catalog).
  log_.clear();
  browser_->OnBtnMakeimage();
  ASSERT_TRUE(DrainUntilEnded());
  EXPECT_EQ(DoneCount(), kFiles);
  EXPECT_LE(int(Making(log_).size()), kFiles - done) << "images made before the stop are not drawn again";
  for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(HasListImage(i)) << i;
}

TEST_F(BrowserThumbs, ResettingTheImagesDropsTheCatalogEntriesAndDrawsAgain) {
  Drawings(5);
  Open(nullptr);
  browser_->RunMakeImage(1, 0);
  ASSERT_EQ(Making(log_).size(), 5u);
  log_.clear();
  browser_->OnListRebuildThumnail();
  EXPECT_EQ(Making(log_).size(), 5u) << "the catalog no longer holds them";
  EXPECT_EQ(DoneCount(), 5);
  // Outside the thumbnail view the records are only dropped.
  list_->SetViewStyle(CRoShellListCtrl::VIEW_DETAILS);
  log_.clear();
  browser_->OnListRebuildThumnail();
  EXPECT_EQ(Maker().GetCount(), 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(BrowserThumbs, TheCallbackGivesNoImageForFoldersOrTinyPreviews) {
  Drawings(3);
  std::filesystem::create_directory(folder_.Path("sub.zpw"));
  Open(nullptr, TRUE);
  int folder = -1, file = -1;
  for (int i = 0; i < list_->GetItemCount(); ++i) (list_->IsFolderItem(i) ? folder : file) = i;
  ASSERT_GE(folder, 0);
  ASSERT_GE(file, 0);
  browser_->RunMakeImage(1, 0);
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.dwItemSpec = DWORD_PTR(file);
  const LPARAM self = reinterpret_cast<LPARAM>(browser_.get());
  EXPECT_EQ(list_->m_lThumbnailParam, self);
  HBITMAP first = CRoShellBrowser::GetListImageCallBack(&draw, self);
  ASSERT_NE(first, nullptr);
  int cx = 0, cy = 0;
  EXPECT_FALSE(brask_test::BitmapPixels(first, &cx, &cy).empty());
  EXPECT_EQ(cx, kList.cx);
  EXPECT_EQ(cy, kList.cy);
  draw.nmcd.dwItemSpec = DWORD_PTR(folder);
  EXPECT_EQ(CRoShellBrowser::GetListImageCallBack(&draw, self), nullptr);
  // Item numbers beyond the list give nothing, also those whose low 16 bits name an item.
  for (DWORD_PTR beyond : {DWORD_PTR(list_->GetItemCount()), DWORD_PTR(0x10000 + file)}) {
    draw.nmcd.dwItemSpec = beyond;
    EXPECT_EQ(CRoShellBrowser::GetListImageCallBack(&draw, self), nullptr) << beyond;
  }
  // A preview of 3 x 3 pixels gives no list thumbnails.
  browser_->SetPreviewImageSize(3, 3);
  draw.nmcd.dwItemSpec = DWORD_PTR(file);
  EXPECT_EQ(CRoShellBrowser::GetListImageCallBack(&draw, self), nullptr);
  // Freeing the windows takes the callback back.
  browser_->SetThumbnailWindows(nullptr, nullptr, nullptr);
  EXPECT_EQ(list_->m_pfnThumbnail, nullptr);
}

TEST_F(BrowserThumbs, RenamedItemsKeepTheirRecordAndCreatedOnesAreMade) {
  Drawings(3);
  Open(nullptr);
  browser_->RunMakeImage(1, 0);
  ASSERT_EQ(Maker().GetCount(), 3);
  // A file renamed in the list: its record follows the new name.
  const CString old = list_->GetItemPath(1);
  const std::string renamed = folder_.Path("renamed.zpw");
  std::filesystem::rename(std::string(old.GetString()), renamed);
  list_->OnChangeNotify(CRoShellListCtrl::SHCNE_RENAMEITEM, old, renamed.c_str());
  const int item = [&] {
    for (int i = 0; i < list_->GetItemCount(); ++i)
      if (list_->GetItemPath(i) == renamed.c_str()) return i;
    return -1;
  }();
  ASSERT_GE(item, 0);
  const int record = Maker().FindItemData(item);
  browser_->OnListItemDataChanged(item);
  if (record >= 0) {
    EXPECT_EQ(Maker().GetPath(record), CString(renamed.c_str()));
    EXPECT_EQ(Maker().FindPath(renamed.c_str()), record);
    EXPECT_EQ(Maker().FindPath(old), -1);
  }
  // A created file whose index no record holds is made at once.
  const std::string made = folder_.Drawing("zz.zpw", 9);
  list_->OnChangeNotify(CRoShellListCtrl::SHCNE_CREATE, made.c_str(), nullptr);
  int created = -1;
  for (int i = 0; i < list_->GetItemCount(); ++i)
    if (list_->GetItemPath(i) == made.c_str()) created = i;
  ASSERT_GE(created, 0);
  ASSERT_LT(Maker().FindItemData(created), 0);
  log_.clear();
  browser_->OnListItemDataChanged(created);
  const int index = Maker().FindPath(made.c_str());
  ASSERT_GE(index, 0);
  EXPECT_EQ(Making(log_), std::vector<int>{index});
  EXPECT_TRUE(HasListImage(created));
  // Without refreshes asked for, nothing is queued.
  browser_->SetBrowsCondition(RO_SHBROWS_NOTHUMBREFRESH);
  const int count = Maker().GetCount();
  browser_->OnListItemDataChanged(0);
  EXPECT_EQ(Maker().GetCount(), count);
}

TEST_F(BrowserThumbs, ReportsShowInTheStatusPaneAndThePreviewArea) {
  Drawings(3);
  CRoShellFormFrame frame;
  ASSERT_TRUE(frame.Create(nullptr));
  frame.GetWidget()->resize(800, 500);
  frame.GetWidget()->show();
  // The list's window, as the browser makes it with the frame: a list without one lists nothing.
  ASSERT_EQ(frame.m_pListFrame->InitFrame(), 0);
  CRoShellListCtrl& list = frame.m_pListFrame->m_wndList;
  list.RebuildList("*.zpw", folder_.Path("").c_str());
  Browser(nullptr, &frame, nullptr);
  EXPECT_EQ(list.m_lThumbnailParam, reinterpret_cast<LPARAM>(browser_.get()));
  CRoShellTreeView* tree = frame.m_pTreeView;
  tree->m_bPreview = 1;
  tree->SetPreviewFolder(folder_.Path("").c_str());
  tree->SetPreviewName("d001.zpw");
  std::vector<CString> panes;
  browser_->GetPreviewBmp().SetReceiver(&receiver_, [&](int code, int index) {
    log_.emplace_back(code, index);
    browser_->OnPreviewImageCreated(WPARAM(code), index);
    if (code == CRoPreviewBmpEx::CODE_MAKING) panes.push_back(frame.GetPaneText(1));
  });
  browser_->RunMakeImage(1, 0);
  ASSERT_EQ(panes.size(), 3u);
  const CString first = browser_->GetPreviewBmp().GetPath(Making(log_)[0]);
  EXPECT_EQ(panes[0], first.Mid(first.ReverseFind('/') + 1) + " " + brask::Utf8ToCp932("イメージ作成中").c_str());
  EXPECT_TRUE(frame.GetPaneText(1).IsEmpty()) << "emptied when the run ended";
  EXPECT_NE(tree->m_hPreviewBitmap, nullptr) << "the previewed drawing's image";
  // A maker stopped while it made an image leaves no stale text behind.
  browser_->OnPreviewImageCreated(WPARAM(CRoPreviewBmpEx::CODE_MAKING), Making(log_)[0]);
  EXPECT_FALSE(frame.GetPaneText(1).IsEmpty());
  // At queue position 0 the status is the text alone.
  browser_->OnPreviewImageCreated(WPARAM(CRoPreviewBmpEx::CODE_MAKING), 0);
  browser_->ShowImageStatus();
  EXPECT_EQ(frame.GetPaneText(1), CString(brask::Utf8ToCp932("イメージ作成中").c_str()));
  browser_->StopImageMaking(0);
  EXPECT_TRUE(frame.GetPaneText(1).IsEmpty()) << "emptied when the maker was stopped";
  browser_->SetThumbnailWindows(nullptr, nullptr, nullptr);
}

// Selecting a file whose image was made already reports it done at once:
// nothing is being made, and the image pane says nothing.
TEST_F(BrowserThumbs, AnImageMadeBeforeLeavesNoMakingText) {
  Drawings(3);
  Open(nullptr);
  int all[2] = {0, 2};
  browser_->OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(all));
  ASSERT_EQ(DoneCount(), 3);
  ASSERT_EQ(browser_->GetImagePosition(), -2);
  log_.clear();
  int one[2] = {1, 1};
  browser_->OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(one));
  ASSERT_EQ(CountCode(log_, CRoPreviewBmpEx::CODE_READY), 1);
  // The image pane follows the position: -2 shows nothing.
  EXPECT_EQ(browser_->GetImagePosition(), -2);
}

TEST_F(BrowserThumbs, ASearchRunEmptiesTheMakerFirst) {
  Drawings(3);
  Open(nullptr);
  browser_->RunMakeImage(1, 1);
  ASSERT_EQ(Maker().GetCount(), 3);
  CRoShellSearchTab tab;
  tab.m_bCondition = 0;
  tab.m_bPlace = 1;
  tab.m_strPatterns = "*.zpw";
  tab.m_strPlace = folder_.Path("").c_str();
  EXPECT_EQ(roShellSearchRun(&tab, list_.get(), 0, nullptr, browser_.get()), 3);
  EXPECT_EQ(Maker().GetCount(), 0);
  EXPECT_EQ(browser_->GetImagePosition(), -2);
}

TEST_F(BrowserThumbs, ConfirmingStopsTheMakerAndDropsItsRecords) {
  Drawings(3);
  Open(window_);
  browser_->RunMakeImage(1, 1);
  ASSERT_EQ(Maker().GetCount(), 3);
  CRoShellBrowser::ListState state;
  state.folder = folder_.Path("").c_str();
  state.selected.push_back({list_->GetItemName(0), CString()});
  browser_->SetListState(state);
  EXPECT_EQ(browser_->OnOK(), 1);
  EXPECT_FALSE(Maker().IsRunning());
  EXPECT_EQ(Maker().GetCount(), 0);
  EXPECT_EQ(browser_->GetImagePosition(), -2);
}

TEST_F(BrowserThumbs, FilesAddedAsAWholeFolderFindTheirReadyImages) {
  Drawings(4);
  Open(nullptr);
  browser_->RunMakeImage(1, 0);
  ASSERT_EQ(Making(log_).size(), 4u);
  // A second maker registers the folder in one go, as an owner-data list does.
  CRoPreviewBmpEx maker;
  maker.SetImageSize(0, kPreview);
  maker.SetImageSize(1, kList);
  maker.SetAdding(1);
  for (int i = 0; i < list_->GetItemCount(); ++i) EXPECT_EQ(maker.AddPath(0, list_->GetItemPath(i), i), i);
  EXPECT_EQ(maker.FindPath(list_->GetItemPath(2)), -1) << "not looked up while adding";
  maker.SetAdding(0);
  EXPECT_EQ(maker.FindPath(list_->GetItemPath(2)), 2);
  EXPECT_EQ(maker.AddPath(0, list_->GetItemPath(2), 2), -1) << "already registered";
  EXPECT_EQ(maker.LoadCacheImages(), 4) << "every image comes from the catalog";
  HBITMAP image = maker.GetBitmap(list_->GetItemPath(3), 1);
  EXPECT_NE(image, nullptr);
  if (image != nullptr) DeleteObject(image);
}

class FigImages : public BrowserThumbs {
 protected:
  static int InfoCount(const std::string& path, const char* name) {
    CRoFileInfoCache cache;
    if (cache.Open(0, 0) != 0) return -1;
    int n = cache.FindFileEntry(path.c_str()) > 0 && cache.FindInfoEntry(name) > 0 ? 1 : 0;
    cache.Close();
    return n;
  }
  static void DropInfo(const std::string& path, const char* name) {
    CRoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 0), 0);
    ASSERT_GT(cache.FindFileEntry(path.c_str()), 0);
    ASSERT_GT(cache.FindInfoEntry(name), 0);
    cache.DeleteInfoEntry();
    cache.Close();
  }
};

TEST_F(FigImages, TypeThreeDrawsOnlyMissingOrProvisionalImages) {
  tagBrowserCommonAttr& common = CRoShellBrowser::CommonAttr();
  const tagBrowserCommonAttr kept = common;
  common.nPreviewCx = 60;
  common.nPreviewCy = 45;
  common.nListCx = 32;
  common.nListCy = 24;
  const std::string path = folder_.Drawing("fig.zpw", 30);
  CRoFig fig;
  ASSERT_TRUE(brask_testing::MakeLineArcGridFig(fig, 30));
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(3, path.c_str(), &fig), 0);
  for (const char* name : {"RoPreviewBmp::60x45", "RoPreviewBmp::32x24", "RoOutputFigBmp::188x135"})
    EXPECT_EQ(InfoCount(path, name), 1) << name;
  EXPECT_EQ(InfoCount(path, "PreviewBmpAttr"), 0);
  // Current images are left alone.
  DropInfo(path, "RoOutputFigBmp::188x135");
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(3, path.c_str(), &fig), 0);
  EXPECT_EQ(InfoCount(path, "RoOutputFigBmp::188x135"), 0);
  // Provisional images are made again by the next type 3.
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(2, path.c_str(), &fig), 0);
  EXPECT_EQ(InfoCount(path, "PreviewBmpAttr"), 1);
  DropInfo(path, "RoOutputFigBmp::188x135");
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(3, path.c_str(), &fig), 0);
  EXPECT_EQ(InfoCount(path, "RoOutputFigBmp::188x135"), 1);
  EXPECT_EQ(InfoCount(path, "PreviewBmpAttr"), 0);
  // No usable size, no figure.
  common.nListCx = -1;
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(1, path.c_str(), &fig), -1);
  common.nListCx = 32;
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(1, path.c_str(), nullptr), -1);
  common = kept;
}

// A file whose alternative is "*" takes the native drawing's extension,
// whatever the dialog's own default extension is.
TEST_F(BrowserThumbs, TheAlternativeStarIsTheNativeDrawingsExtension) {
  CRoShellBrowser browser;
  browser.SetDefExt(".dxf");
  browser.SetThumbnailAlt("jww=*|sfc=p21");
  browser.SetThumbnailWindows(window_, nullptr, nullptr);
  CRoPreviewBmpEx& maker = browser.GetPreviewBmp();
  const std::string drawing = folder_.Path("plan.jww"), step = folder_.Path("part.sfc");
  std::ofstream(drawing) << "x";
  std::ofstream(step) << "x";
  BmpBitsEx rec{};
  ASSERT_TRUE(maker.GetRecord(maker.AddPath(0, drawing.c_str(), 0), &rec));
  EXPECT_STREQ(rec.szExt, CRoShellBrowser::NativeExtension().GetString());
  EXPECT_STRCASEEQ(rec.szExt, "zpw");
  ASSERT_TRUE(maker.GetRecord(maker.AddPath(0, step.c_str(), 1), &rec));
  EXPECT_STREQ(rec.szExt, "p21");
  browser.SetThumbnailWindows(nullptr, nullptr, nullptr);
}

}  // namespace shell_browser_thumb_test
