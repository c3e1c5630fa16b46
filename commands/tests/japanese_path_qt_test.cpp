// Drawings in a folder with a Japanese name whose file names hold Japanese and
// half-width kana ("ソ" and "表" end in the byte of "\" in code page 932):
// open, save with a backup, a stopped save, a backup that cannot be made,
// part save, PDF output, batch image and conversion output, archive members,
// thumbnails in the catalog. Names with characters that code page 932 lacks
// (Korean, Chinese) are taken, opened and saved under their own names.
// Literals here are UTF-8, the OS form; Api() gives the system's own form.
#include "QtTestApp.h"
// Qt first: the Windows macros must never precede it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveWriters.h"
#include "BatchOutputKit.h"
#include "LineArcGrid.h"
#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "base/RoLocalResource.h"
#include "base/RoTempFile.h"
#include "command/RoCadsvGroup.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFileInfoCache.h"
#include "file/archive/RoArchive.h"
#include "file/dialogs/RoFileTerm.h"
#include "file/dialogs/RoUserPath.h"
#include "file/shell/RoShellBrowser.h"
#include "output/CadOutputFile.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiprogress.h"
#include "ui/uiwnd.h"
#include "view/CadFigPartSave.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace japanese_path_test {

namespace fs = std::filesystem;

// The system's form of an OS path that code page 932 holds whole.
std::string Api(const std::string& os) {
  bool lossy = false;
  const std::string api = brask::ApiPath(os, &lossy);
  EXPECT_FALSE(lossy) << os;
  return api;
}

bool IsFile(const std::string& os) {
  struct stat st = {};
  return ::stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& os) {
  struct stat st = {};
  return ::stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Read(const std::string& os) {
  std::ifstream in(os, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& os, const std::string& bytes) {
  std::ofstream(os, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in the folder, sorted.
std::vector<std::string> Entries(const std::string& os) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(os, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool HasSaveTemp(const std::string& os) {
  for (const std::string& name : Entries(os))
    if (name.rfind("SAVE", 0) == 0 || name.rfind("~zp", 0) == 0) return true;
  return false;
}

void AddLines(CRoFig* fig, int count) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  if (no < 0) no = set->Create(DTBCTRL_STANDARD_NAME);
  const LinAttr attr{1, 0, 0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const DtLine l{{0, double(set->GetRecordCount(no))}, {50, double(set->GetRecordCount(no))}};
    set->Write(no, 0, &l, &attr);
  }
}

int LineCount(CRoFig* fig) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  return no >= 0 ? set->GetRecordCount(no) : -1;
}

// A converter of ".slw" files that works until it is told to stop.
class SlowConverter : public CRoConverter {
 public:
  const char* GetComment() override { return "Slow"; }
  const char* GetExtType() override { return ".slw"; }
  int IsSaveEnable(const char*, int) const override { return 1; }
  int DoSave(const char* path, CRoFig*, CRoSyncUI* sync, const char*) override {
    std::ofstream(brask::OsPath(path)) << "partial";
    started = true;
    for (int i = 0; i < 10000 && !sync->IsAbort(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
  }
  std::atomic<bool> started{false};
};

// The part save writing to the name the test gives.
class JapanesePartSave : public CCadFigPartSave {
  DECLARE_DYNCREATE(JapanesePartSave)
 public:
  static CString& Target() {
    static CString target;
    return target;
  }

 protected:
  bool ChooseFile(const CRoMultiFolder&, const CString&, FileChoice* pChoice) override {
    pChoice->path = Target();
    pChoice->pConverter = nullptr;
    return !Target().IsEmpty();
  }
};
IMPLEMENT_DYNCREATE(JapanesePartSave, CCadFigPartSave)

class JapanesePathTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ServerTest::SetUp();
    ASSERT_TRUE(dir_.ok());
    folder_ = dir_.Path("図面フォルダ ソ表");
    temp_ = dir_.Path("一時 ﾃﾝﾎﾟﾗﾘ");
    fs::create_directories(folder_);
    fs::create_directories(temp_);
    // The temporary folder (catalogs, archive members, scratch files) has a Japanese name as well.
    roSetTempPath(Api(temp_ + "/").c_str());
    roGetSystemEnv()->BackFileMake(0);
  }
  void TearDown() override {
    roSetTempPath(nullptr);
    roGetSystemEnv()->BackFileMake(0);
    ServerTest::TearDown();
  }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }
  // A native drawing of the lines at the OS path.
  void SaveDrawing(const std::string& os, int lines) {
    CRoFig fig;
    AddLines(&fig, lines);
    ASSERT_EQ(fig.Save(Api(os).c_str(), 0, nullptr), 1);
  }

  brask_test::ScratchDir dir_{"japanese"};
  std::string folder_, temp_;
};

// Each name holds Japanese, half-width kana, or a byte of "\" inside a character.
const char* const kNames[] = {"平面図.zpw", "ｶﾀｶﾅ図面.zpw", "表示 ﾃｽﾄ ソ.zpw"};
// Korean, Chinese, beyond the basic plane, and Korean mixed into Japanese.
const char* const kOtherNames[] = {"한국.zpw", "图纸.zpw", "𠀋.zpw", "図面 한.zpw"};

TEST_F(JapanesePathTest, OpenAndSaveWithABackupKeepTheNames) {
  roGetSystemEnv()->BackFileMake(1);
  std::vector<const char*> names(std::begin(kNames), std::end(kNames));
  names.insert(names.end(), std::begin(kOtherNames), std::end(kOtherNames));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string os = In(name);
    const std::string api = Api(os);
    CRoFig fig;
    AddLines(&fig, 3);
    CRoFileTerm first;
    ASSERT_EQ(first.DoSave(api.c_str(), &fig, nullptr, 1), 1);
    EXPECT_TRUE(IsFile(os));
    EXPECT_STREQ(fig.GetPathName(), api.c_str());
    const std::string saved = Read(os);
    // The second save keeps the first beside the drawing.
    AddLines(&fig, 2);
    CRoFileTerm second;
    ASSERT_EQ(second.DoSave(api.c_str(), &fig, nullptr, 1), 1);
    ASSERT_TRUE(IsFile(os + ".bak"));
    EXPECT_EQ(Read(os + ".bak"), saved);
    CRoFig back;
    CRoFileTerm load;
    ASSERT_EQ(load.DoLoad(api.c_str(), &back, nullptr, 1), 1);
    EXPECT_EQ(LineCount(&back), 5);
    EXPECT_STREQ(back.GetPathName(), api.c_str());
    CRoFig old;
    ASSERT_EQ(CRoFileTerm().DoLoad(Api(os + ".bak").c_str(), &old, nullptr, 1), 1);
    EXPECT_EQ(LineCount(&old), 3);
  }
  EXPECT_FALSE(HasSaveTemp(folder_));
}

TEST_F(JapanesePathTest, AStoppedSaveLeavesTheOldFileAndNoTemporary) {
  SlowConverter slow;
  roGetFigManager()->RegisterConverter(&slow);
  const std::string os = In("平面図 ｽﾄｯﾌﾟ.slw");
  Write(os, "old");
  CRoFig fig;
  AddLines(&fig, 2);
  CRoFileTerm term;
  std::thread stopper([&] {
    while (!slow.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    term.GetWindow()->Press(1);
  });
  EXPECT_EQ(term.DoSave(Api(os).c_str(), &fig, &slow, 1), 0);
  stopper.join();
  roGetFigManager()->UnregisterConverter(&slow);
  EXPECT_EQ(Read(os), "old");
  EXPECT_FALSE(HasSaveTemp(folder_));
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"平面図 ｽﾄｯﾌﾟ.slw"});
}

TEST_F(JapanesePathTest, ABackupThatCannotBeMadeKeepsTheOldDrawing) {
  const std::string os = In("平面図.zpw");
  SaveDrawing(os, 3);
  const std::string before = Read(os);
  fs::create_directory(os + ".bak");  // a folder where the backup would go
  roGetSystemEnv()->BackFileMake(1);
  CRoFig fig;
  AddLines(&fig, 7);
  CRoFileTerm term;
  EXPECT_EQ(term.DoSave(Api(os).c_str(), &fig, nullptr, 1), 0);
  EXPECT_TRUE(Read(os) == before) << "the old drawing was replaced";
  EXPECT_FALSE(HasSaveTemp(folder_));
  CString expected;
  expected.Format(CRoLocalResource::ToString(MerrowDLL, 18081), Api(os + ".bak").c_str());
  EXPECT_NE(std::string(term.GetLog().GetString()).find(expected.GetString()), std::string::npos) << term.GetLog();
}

TEST_F(JapanesePathTest, PartSaveWritesUnderTheJapaneseName) {
  Add(RUNTIME_CLASS(CCadsvGroup), nullptr, ROCMD_SERVER_ID, 0, 0, "");
  Add(RUNTIME_CLASS(JapanesePartSave), "@BaseGroup::000", -1, 0, ROCMD_MENU1, "部分登録\n部分登録");
  M()->InitCommand(0, module_, app_, nullptr);
  CRoUserProperty* u = roGetUserProperty();
  u->GroupPart(0);
  u->GroupSingleRect(0);
  u->GroupXor(0);
  u->SetOptions(0xFFFFFFFF, 0);
  Line(10, 10, 40, 10);
  Line(20, 30, 90, 55);
  const std::string os = In("部品 ﾊﾟｰﾂ ソ.zpw");
  JapanesePartSave::Target() = Api(os).c_str();
  M()->Launch("JapanesePartSave", 0, -1);
  auto* cmd = dynamic_cast<CCadFigPartSave*>(M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  auto* server = dynamic_cast<CCadsvGroup*>(cmd->GetCommandServer());
  ASSERT_NE(server, nullptr);
  for (const DPoint& p : {DPoint{0, 0}, DPoint{100, 60}}) {
    server->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    server->OnCadEvent(eventInputCoord, 0);
  }
  server->OnCadEvent(eventOperationFixed, 0);
  const DPoint base{0, 0};
  cmd->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &base, -1, -1);
  cmd->OnCadEvent(eventInputCoord, 0);
  JapanesePartSave::Target().Empty();
  ASSERT_TRUE(IsFile(os));
  CRoFig back;
  ASSERT_EQ(back.Load(Api(os).c_str(), 0, 0), 1);
  EXPECT_EQ(LineCount(&back), 2);
  EXPECT_FALSE(HasSaveTemp(folder_));
}

TEST_F(JapanesePathTest, PdfAndBatchOutputWriteBesideAndIntoJapaneseFolders) {
  // PDF through the converter plug-in of the program's converter folder.
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  roGetFigManager()->LoadConverter((exe.substr(0, exe.rfind('/')) + "/../bin/Convert").c_str(), 0, nullptr);
  CRoConverter* pdf = roGetPDFConverter();
  ASSERT_NE(pdf, nullptr) << "the PDF converter plug-in is not in bin/Convert";
  Line(10, 10, 190, 90);
  const std::string pdfOs = In("出力 ｼｭﾂﾘｮｸ.pdf");
  ASSERT_EQ(roGetFigManager()->DoSave(Api(pdfOs).c_str(), fig_, pdf, nullptr, nullptr), 1);
  EXPECT_EQ(Read(pdfOs).rfind("%PDF-", 0), 0u);

  // Batch output: images beside each drawing, conversions into another Japanese folder.
  std::vector<CString> drawings;
  for (const char* name : kNames) {
    SaveDrawing(In(name), 4);
    drawings.push_back(Api(In(name)).c_str());
  }
  batch_test::RecordingList images(COutputFigList::MODE_IMAGE);
  images.m_image.format = 1;  // PNG
  images.m_image.width = 120;
  images.m_image.height = 90;
  ASSERT_EQ(images.AddPaths(drawings), 3);
  images.RunAll();
  for (const char* name : kNames) {
    const std::string png = In(fs::path(name).stem().string() + ".png");
    EXPECT_TRUE(IsFile(png)) << png << "\n" << images.m_strLog;
  }
  const std::string out = In("変換先 ﾍﾝｶﾝ");
  fs::create_directory(out);
  batch_test::RecordingList convert(COutputFigList::MODE_CONVERT);
  convert.m_conv = MultiConvParam{0, 1, 0};  // into the given folder, asking before overwriting
  convert.m_strConvDir = Api(out).c_str();
  convert.AddPaths(drawings);
  convert.RunAll();
  for (const char* name : kNames)
    EXPECT_TRUE(IsFile(out + "/" + name)) << name << "\n" << brask::OsPath(convert.m_strLog.GetString());
  for (const CString& q : convert.asked) ADD_FAILURE() << brask::OsPath(q.GetString());
}

TEST_F(JapanesePathTest, ArchiveMembersWithJapaneseNamesOpen) {
  const std::string drawing = In("元.zpw");
  SaveDrawing(drawing, 3);
  const std::string zip = In("書庫 ｱｰｶｲﾌﾞ.zip");
  // Member names stored in code page 932, as Japanese Windows writes them.
  const std::string member = Api("図面/部品 ﾊﾟｰﾂ ソ.zpw");
  Write(zip, brask_test::WriteStoredZip({{member, Read(drawing)}, {Api("ｶﾅ.zpw"), Read(drawing)}}));
  const std::string name = Api(zip) + "|" + member;
  CRoFig fig;
  CRoFileTerm term;
  ASSERT_EQ(term.DoLoad(name.c_str(), &fig, nullptr, 1), 1);
  EXPECT_EQ(LineCount(&fig), 3);
  EXPECT_STREQ(fig.GetPathName(), name.c_str());
  EXPECT_EQ(fig.IsReadOnly(), 1);
  // Into an extraction folder of a Japanese name, and gone with the object.
  const std::string extract = dir_.Path("展開 ﾃﾝｶｲ");
  fs::create_directory(extract);
  std::string work;
  {
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Api(extract).c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, Api(zip).c_str(), 0), 1);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile(static_cast<const char*>(nullptr), &results, 0), 0);
    ASSERT_EQ(results.GetSize(), 2);
    const char* found = a.QueryTempFilePath(member.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Read(brask::OsPath(found)), Read(drawing));
    work = brask::OsPath(a.GetExtractFolder(0));
    EXPECT_TRUE(IsFile(work + "図面/部品 ﾊﾟｰﾂ ソ.zpw"));
  }
  EXPECT_FALSE(IsFolder(work));
  // Nothing of the loads stays in the temporary folder.
  EXPECT_TRUE(Entries(temp_).empty() || std::none_of(Entries(temp_).begin(), Entries(temp_).end(), [](auto& n) {
    return n.rfind("Arch-", 0) == 0;
  }));
}

TEST_F(JapanesePathTest, ThumbnailsAreCatalogedUnderTheJapaneseName) {
  tagBrowserCommonAttr& common = CRoShellBrowser::CommonAttr();
  const tagBrowserCommonAttr kept = common;
  common.nPreviewCx = 60;
  common.nPreviewCy = 45;
  common.nListCx = 32;
  common.nListCy = 24;
  const std::string os = In("平面図 ｻﾑﾈｲﾙ.zpw");
  SaveDrawing(os, 5);
  CRoFig fig;
  AddLines(&fig, 5);
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(3, Api(os).c_str(), &fig), 0);
  common = kept;
  CRoFileInfoCache cache;
  ASSERT_EQ(cache.Open(0, 0), 0);
  EXPECT_GT(cache.FindFileEntry(Api(os).c_str()), 0);
  EXPECT_GT(cache.FindInfoEntry("RoPreviewBmp::60x45"), 0);
  cache.Close();
  // The catalog lives in the Japanese temporary folder.
  EXPECT_TRUE(IsFile(temp_ + "/FigThumb.db"));
}

TEST_F(JapanesePathTest, NamesOutsideCodePage932LeadBackToTheirFilesAndShowThemselves) {
  for (const char* name : kOtherNames) {
    SCOPED_TRACE(name);
    ui_.ClearBoxes();
    std::string api;
    EXPECT_TRUE(roUserApiPath(In(name), &api, hwnd_));
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(api.find('?'), std::string::npos);
    EXPECT_EQ(brask::OsPath(api), In(name));
    // What the user is shown of the name is the name itself.
    EXPECT_EQ(brask::Cp932ToUtf8(api), In(name));
  }
  // Names that code page 932 holds pass unchanged.
  for (const char* name : kNames) {
    std::string api;
    EXPECT_TRUE(roUserApiPath(In(name), &api, hwnd_));
    EXPECT_EQ(brask::OsPath(api), In(name));
  }
  // A thumbnail is catalogued under the name.
  tagBrowserCommonAttr& common = CRoShellBrowser::CommonAttr();
  const tagBrowserCommonAttr kept = common;
  common.nPreviewCx = 60;
  common.nPreviewCy = 45;
  common.nListCx = 32;
  common.nListCy = 24;
  const std::string os = In(kOtherNames[0]);
  SaveDrawing(os, 2);
  CRoFig fig;
  AddLines(&fig, 2);
  EXPECT_EQ(CRoShellBrowser::MakeImageFig(3, Api(os).c_str(), &fig), 0);
  common = kept;
  CRoFileInfoCache cache;
  ASSERT_EQ(cache.Open(0, 0), 0);
  EXPECT_GT(cache.FindFileEntry(Api(os).c_str()), 0);
  EXPECT_LE(cache.FindFileEntry(Api(In("êµ­.zpw")).c_str()), 0);
  cache.Close();
}

}  // namespace japanese_path_test
