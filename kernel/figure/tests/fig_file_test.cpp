// Tests kernel/figure/RoFigFile.cpp.
// The native drawing file: table order and header fields, round trips,
// accepted versions, damaged input and the safe save.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveBytes.h"
#include "NeedsTool.h"
#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dtb_test_util.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "figure/roFigCtrl.h"
#include "win/winfile.h"
#include "win/winlocale.h"
#include "win/wintime.h"

namespace fig_file_test {

using brask_test::ScratchDir;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32(const std::string& b, size_t off) {
  uint32_t v = 0;
  memcpy(&v, b.data() + off, 4);
  return v;
}

void PutU32(std::string& b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }

// A figure with something in every table.
void Fill(CRoFig& fig) {
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  ASSERT_NE(dtb, nullptr);
  for (int i = 0; i < 40; ++i) {
    dtb_test::Rec r;
    dtb_test::MakeLine(r.get(), i, 0, i, 100);
    ASSERT_EQ(dtb->SetRecord(static_cast<DWORD>(dtb->GetRecordCount()) + 1, r.get()), 1);
  }
  ASSERT_GE(fig.GetDtbCtrl()->Create("第二"), 0);

  CRoUserLog log;
  log.SetComment("初版");
  ASSERT_GE(fig.GetUserLogCtrl()->Add(log), 0);

  CRoLineStyle dash;
  dash.SetName("一点短鎖線");
  LinePitch pitch{};
  pitch.count = 2;
  pitch.pair[0] = {4.0f, 1.0f};
  pitch.pair[1] = {0.5f, 1.0f};
  dash.SetPitch(&pitch);
  ASSERT_GE(fig.GetLineStyleCtrl()->Add(dash, -1), 0);

  CRoFontStyle font;
  font.SetName("明朝");
  font.SetFaceName("IPAmincho");
  ASSERT_GE(fig.GetFontStyleCtrl()->Add(font, 3), 0);

  CRoCharStyle chr;
  chr.SetName("注記");
  ASSERT_GE(fig.GetCharStyleCtrl()->Add(chr, -1), 0);

  CRoLayer layer;
  layer.SetName("外形線");
  ASSERT_GE(fig.GetLayerCtrl()->Add(layer, 7), 0);

  CRoExtraData* extra = fig.GetExtraDataCtrl()->GetDataEx("試験データ");
  ASSERT_NE(extra, nullptr);
  ASSERT_EQ(extra->SetSize(5), 1);
  memcpy(extra->GetBasePtr(), "ABCDE", 5);

  fig.GetFigInt()->SetFigInfoString("Name", "試験図面");
}

// Stored bytes of every table of a figure, in file order.
std::vector<std::string> TableBytes(CRoFig& fig) {
  return {brask_test::Save(*fig.GetUserLogCtrl()), brask_test::Save(*fig.GetLineStyleCtrl()),
          brask_test::Save(*fig.GetFontStyleCtrl()), brask_test::Save(*fig.GetCharStyleCtrl()),
          brask_test::Save(*fig.GetLayerCtrl()),    brask_test::Save(*fig.GetDtbCtrl()),
          brask_test::Save(*fig.GetTipInfoCtrl()),  brask_test::Save(*fig.GetExtraDataCtrl())};
}

const char* const kTags[] = {"@UserLogCtrl@", "@LineStyleCtrl@", "@FontStyleCtrl@", "@CharStyleCtrl@",
                             "@LayerCtrl@",   "@DtbCtrl@",       "@TipInfoCtrl@",   "@ExtraDataCtrl@"};

class FigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  std::string Path(const char* name) const { return dir.Path(name); }
  ScratchDir dir{"figfile"};
};

TEST_F(FigFileTest, HeaderFieldsAndTablesInFileOrder) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("a.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);
  const std::string b = ReadFile(path);
  ASSERT_GT(b.size(), FIGCTRL_SIZE);
  EXPECT_EQ(b.substr(4, 6), std::string("Brask\0", 6));
  EXPECT_EQ(U32(b, 23), FIGCTRL_VERSION);
  EXPECT_EQ(U32(b, 27), FIGCTRL_VERSION);
  EXPECT_EQ(U32(b, 2538), fig.GetFigInt()->GetLCID());
  EXPECT_EQ(U32(b, 2542), 0u);  // no thumbnail

  // The tables follow the header one after the other, each as it stores itself.
  std::string expected = b.substr(0, FIGCTRL_SIZE);
  for (const std::string& t : TableBytes(fig)) expected += t;
  EXPECT_EQ(b, expected);
  size_t pos = FIGCTRL_SIZE;
  for (const char* tag : kTags) {
    const size_t at = b.find(tag, pos);
    ASSERT_NE(at, std::string::npos) << tag;
    pos = at;
  }
  EXPECT_EQ(b.compare(FIGCTRL_SIZE + 1, 13, "@UserLogCtrl@"), 0);
  EXPECT_EQ(fig.GetPathName(), path.c_str());
}

TEST_F(FigFileTest, ThumbnailPositionPatchedIntoHeader) {
  CRoFig fig;
  CRoExtraData* thumb = fig.GetExtraDataCtrl()->GetDataEx("FigTumbNail");
  ASSERT_NE(thumb, nullptr);
  ASSERT_EQ(thumb->SetSize(64), 1);
  memset(thumb->GetBasePtr(), 0x5A, 64);
  const std::string path = Path("thumb.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string b = ReadFile(path);
  const uint32_t pos = U32(b, 2542);
  ASSERT_GT(pos, FIGCTRL_SIZE);
  EXPECT_EQ(pos, static_cast<uint32_t>(thumb->GetArchiveSeek()));
  // The entry's name stands right at the patched position (after the tag of the entry).
  EXPECT_NE(b.find("FigTumbNail", pos), std::string::npos);
  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
  EXPECT_NE(back.GetExtraDataCtrl()->GetData("FigTumbNail"), nullptr);
}

TEST_F(FigFileTest, RoundTripKeepsEveryTable) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("round.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);
  const std::vector<std::string> a = TableBytes(fig);  // as written by the save

  CRoFig back(4);
  ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
  FigCtrl x{};
  FigCtrl y{};
  fig.GetFigInt()->GetFigCtrl(&x);
  back.GetFigInt()->GetFigCtrl(&y);
  EXPECT_EQ(memcmp(&x, &y, sizeof(x)), 0);

  // Written again, every table stores what it stored the first time.
  const std::string again = Path("again.zpw");
  ASSERT_EQ(back.Save(again.c_str(), 0, nullptr), 1);
  const std::vector<std::string> c = TableBytes(back);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], c[i]) << kTags[i];
  EXPECT_EQ(ReadFile(path).substr(FIGCTRL_SIZE), ReadFile(again).substr(FIGCTRL_SIZE));

  EXPECT_STREQ(back.GetFigInt()->GetFigInfoString("Name"), "試験図面");
  EXPECT_EQ(back.GetDtbCtrl()->GetRecordCount(back.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME)), 40);
  EXPECT_GE(back.GetLayerCtrl()->GetIndex("外形線"), 0);
  EXPECT_EQ(back.GetPathName(), path.c_str());
  EXPECT_EQ(back.IsModified(), 0);
}

TEST_F(FigFileTest, SaveStampsAccessLogsAndLoadFillsEmptyOnes) {
  CRoFig fig;
  FileAccessLog empty{};
  fig.GetFigInt()->SetAccessLog(0, &empty);
  const std::string path = Path("logs.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  FileAccessLog created{};
  FileAccessLog saved{};
  fig.GetFigInt()->GetAccessLog(0, &created);
  fig.GetFigInt()->GetAccessLog(1, &saved);
  EXPECT_NE(created.time.wYear, 0);
  EXPECT_EQ(memcmp(&created, &saved, sizeof(saved)), 0);

  // A file whose logs are empty takes the file's times.
  std::string b = ReadFile(path);
  memset(b.data() + 32 + offsetof(FigInfo, access), 0, 2 * sizeof(FileAccessLog));
  WriteFile(path, b);
  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
  back.GetFigInt()->GetAccessLog(0, &created);
  back.GetFigInt()->GetAccessLog(1, &saved);
  EXPECT_NE(created.time.wYear, 0);
  EXPECT_NE(saved.time.wYear, 0);
  EXPECT_EQ(created.user[0], '\0');

  // An open file handed over keeps the drawing's own (empty) logs, is read
  // from its start and is never locked.
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  file.Seek(64, CFile::begin);
  CRoFig fromFile;
  ASSERT_EQ(fromFile.Load(file, "member.zpw", 1, 1), 1);
  fromFile.GetFigInt()->GetAccessLog(0, &created);
  fromFile.GetFigInt()->GetAccessLog(1, &saved);
  EXPECT_EQ(created.time.wYear, 0);
  EXPECT_EQ(saved.time.wYear, 0);
  EXPECT_STREQ(fromFile.GetPathName(), "member.zpw");
  EXPECT_EQ(fromFile.IsLocked(), 0);
  EXPECT_EQ(fromFile.IsReadOnly(), CRoFig::RO_READONLY);
  // The old open-file form of a path is no address: refused like a bad name.
  const std::string form = std::string("\x01\xFE") + "\x10\x20\x30\x40" + path;
  EXPECT_EQ(fromFile.Load(form.c_str(), 0, 0), 0);
  EXPECT_EQ(fromFile.Load(file, form.c_str(), 0, 0), 0);
  EXPECT_STREQ(fromFile.GetPathName(), "");
}

TEST_F(FigFileTest, AcceptedVersionsLoad) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("v.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string b = ReadFile(path);
  const std::string tables = b.substr(FIGCTRL_SIZE);

  // Current and newer layouts: the header as written with its versions changed.
  for (uint32_t version : {FIGCTRL_VERSION, FIGCTRL_VERSION_NEWER}) {
    SCOPED_TRACE(version);
    std::string v = b;
    PutU32(v, 23, version);
    PutU32(v, 27, version);
    WriteFile(path, v);
    CRoFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    EXPECT_EQ(brask_test::Save(*back.GetDtbCtrl()), brask_test::Save(*fig.GetDtbCtrl()));
  }
  // Older layouts: a 2448-byte header block before the same tables. The
  // tables are the current writer's, and the data version says so: an older
  // one would have the stores upgraded as older cells.
  for (uint32_t version : {2u, 0x00010002u, 0x01360000u}) {
    SCOPED_TRACE(version);
    std::string old(FIGCTRL_OLD_SIZE, '\0');
    memcpy(old.data() + 4, "Brask", 6);
    PutU32(old, 23, FIGCTRL_VERSION);
    PutU32(old, 27, version);
    memcpy(old.data() + 32 + 16, "\0\0\0\0\0\0\x82\x40", 8);  // area max x 576
    old[2414] = 3;                                         // error-distance digits
    WriteFile(path, old + tables);
    CRoFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    FigInfo info{};
    back.GetFigInt()->GetFigInfo(&info);
    EXPECT_EQ(+info.area.maxX, 576.0);
    EXPECT_GE(back.GetLayerCtrl()->GetIndex("外形線"), 0);
    EXPECT_NE(back.GetExtraDataCtrl()->GetData("試験データ"), nullptr);
    EXPECT_EQ(brask_test::Save(*back.GetDtbCtrl()), brask_test::Save(*fig.GetDtbCtrl()));
  }
}

TEST_F(FigFileTest, BadHeaderOrTableFailsTheLoad) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("bad.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string good = ReadFile(path);

  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string magic = good;
  magic[5] = 'X';
  std::string version = good;
  PutU32(version, 27, 0x01000000);
  std::string tag = good;
  tag[FIGCTRL_SIZE + 2] = 'X';  // "@UserLogCtrl@" -> "@XserLogCtrl@"
  std::string tableVersion = good;
  PutU32(tableVersion, FIGCTRL_SIZE + 14, 9);
  const size_t layer = good.find("@LayerCtrl@");
  std::string cut = good.substr(0, layer + 20);
  const Case cases[] = {
      {"empty", ""},
      {"short header", good.substr(0, FIGCTRL_SIZE - 1)},
      {"header only", good.substr(0, FIGCTRL_SIZE)},
      {"wrong magic", magic},
      {"unread version", version},
      {"wrong table tag", tag},
      {"unread table version", tableVersion},
      {"cut in the layer table", cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.bytes);
    CRoFig back;
    back.SetPathName(Path("before.zpw").c_str());
    const LCID locale = GetThreadLocale();
    EXPECT_EQ(back.Load(path.c_str(), 1, 0), 0);
    EXPECT_TRUE(back.GetPathName().IsEmpty());
    EXPECT_EQ(back.IsLocked(), 0);
    EXPECT_EQ(GetThreadLocale(), locale);
  }
  CRoFig missing;
  EXPECT_EQ(missing.Load(Path("none.zpw").c_str(), 0, 0), 0);
  EXPECT_EQ(CRoFig().Load(nullptr, 0, 0), 0);
  // An empty path names no file: the load fails and the figure keeps its path.
  CRoFig named;
  named.SetPathName(Path("before.zpw").c_str());
  EXPECT_EQ(named.Load("", 0, 0), 0);
  EXPECT_EQ(std::string(named.GetPathName().GetString()), Path("before.zpw"));
}

TEST_F(FigFileTest, LayersUnderOneNumberLoadWithTheRestAndAreSavedAgain) {
  CRoFig fig;
  Fill(fig);
  CRoLayer second;
  second.SetName("複写");
  ASSERT_GE(fig.GetLayerCtrl()->Add(second, 8), 0);
  const std::string path = Path("twice.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string saved = ReadFile(path);
  const std::string layers = brask_test::Save(*fig.GetLayerCtrl());
  const size_t at = saved.find(layers);
  ASSERT_NE(at, std::string::npos);

  // Layer 8 under the number of layer 7: both layers load and are saved again.
  std::string twice = layers;
  const size_t name = twice.find("複写");
  ASSERT_NE(name, std::string::npos);
  bool patched = false;
  for (size_t i = name; i + 2 <= twice.size() && !patched; ++i) {
    if (static_cast<uint8_t>(twice[i]) == 8 && twice[i + 1] == 0) {
      twice[i] = 7;
      CRoLayerCtrl probe;
      if (brask_test::Load(probe, twice) == -1 && probe.GetLayer(8) == nullptr &&
          probe.GetCount() == fig.GetLayerCtrl()->GetCount())
        patched = true;
      else
        twice[i] = 8;
    }
  }
  ASSERT_TRUE(patched);
  std::string b = saved;
  b.replace(at, layers.size(), twice);
  WriteFile(path, b);

  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
  EXPECT_EQ(back.GetLayerCtrl()->GetCount(), fig.GetLayerCtrl()->GetCount());
  const std::string again = Path("again.zpw");
  ASSERT_EQ(back.Save(again.c_str(), 0, nullptr), 1);
  EXPECT_NE(ReadFile(again).find(twice), std::string::npos) << "the table is written back as it was read";
  EXPECT_EQ(brask_test::Save(*back.GetDtbCtrl()), brask_test::Save(*fig.GetDtbCtrl()));
  EXPECT_EQ(brask_test::Save(*back.GetTipInfoCtrl()), brask_test::Save(*fig.GetTipInfoCtrl()));
  const CRoExtraData* extra = back.GetExtraDataCtrl()->GetData("試験データ");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(memcmp(const_cast<CRoExtraData*>(extra)->GetBasePtr(), "ABCDE", 5), 0);
}

TEST_F(FigFileTest, DamagedLayerRecordLoadsTheDrawingWithAnEmptyLayerTable) {
  CRoFig fig;
  Fill(fig);
  for (const char* name : {"中心線", "寸法線"}) {
    CRoLayer layer;
    layer.SetName(name);
    ASSERT_GE(fig.GetLayerCtrl()->Add(layer, -1), 0);
  }
  ASSERT_GE(fig.GetLayerCtrl()->GetCount(), 3);
  const std::string path = Path("layer.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  std::string bytes = ReadFile(path);
  const size_t table = bytes.find("@LayerCtrl@");
  size_t at = table;
  for (int i = 0; i < 3; ++i) at = bytes.find("@Layer@", at + 1);
  ASSERT_LT(at, bytes.find("@DtbCtrl@"));
  std::string tag = bytes;
  tag[at + 1] = 'X';  // the third layer record's tag
  // Its name's length reaching past the layer table: the reading goes on
  // into the records table before it fails.
  std::string name = bytes;
  name[at + 7 + 4] = char(0xFE);
  for (const auto& [what, damaged] : {std::pair{"tag", tag}, std::pair{"name length", name}}) {
    SCOPED_TRACE(what);
    WriteFile(path, damaged);
    CRoFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    EXPECT_EQ(back.GetLayerCtrl()->GetCount(), 0);
    EXPECT_EQ(back.GetLayerCtrl()->GetFilterCount(), 0);
    EXPECT_EQ(brask_test::Save(*back.GetDtbCtrl()), brask_test::Save(*fig.GetDtbCtrl()));
    EXPECT_EQ(brask_test::Save(*back.GetTipInfoCtrl()), brask_test::Save(*fig.GetTipInfoCtrl()));
    const CRoExtraData* extra = back.GetExtraDataCtrl()->GetData("試験データ");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(memcmp(const_cast<CRoExtraData*>(extra)->GetBasePtr(), "ABCDE", 5), 0);
  }
}

TEST_F(FigFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("keep.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string before = ReadFile(path);

  // Without its store set the figure cannot be written.
  CRoDtbCtrl* stores = fig.GetDtbCtrl();
  fig.SetDtbCtrl(nullptr);
  EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 0);
  fig.SetDtbCtrl(stores);
  EXPECT_EQ(ReadFile(path), before);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"keep.zpw"});

  // A read-only target is refused untouched.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 0);
  EXPECT_EQ(ReadFile(path), before);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A folder that does not exist.
  EXPECT_EQ(fig.Save(Path("no/such/folder.zpw").c_str(), 0, nullptr), 0);
}

// Makes a folder refuse new files (also for the superuser, through the
// immutable flag) until it ends; ok() is false when the file system allows
// neither.
class FolderTakingNoNewFile {
 public:
  explicit FolderTakingNoNewFile(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() == 0) {
      fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      int flags = 0;
      if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
      }
    } else {
      ::chmod(folder_.c_str(), 0555);
    }
    const std::string probe = folder_ + "/probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ok_ = fd < 0;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  ~FolderTakingNoNewFile() {
    int flags = 0;
    if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
    ::chmod(folder_.c_str(), 0755);
  }
  bool ok() const { return ok_; }

 private:
  std::string folder_;
  int fd_ = -1;
  bool immutable_ = false;
  bool ok_ = false;
};

// A writable drawing in a folder that takes no new file is written over in
// place and keeps its permissions; a new drawing there is refused, and a
// backup that cannot be made fails the save with the drawing untouched.
TEST_F(FigFileTest, AWritableDrawingInAFolderTakingNoNewFileIsSavedInPlace) {
  const std::string folder = Path("locked");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/drawing.zpw";
  CRoFig fig;
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string empty = ReadFile(path);
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  Fill(fig);
  std::string filled;
  {
    FolderTakingNoNewFile locked(folder);
    BRASK_NEEDS(locked.ok(), "this file system lets every user create files in any folder");
    CRoFig::m_bSaveBackup = 1;
    const int withBackup = fig.Save(path.c_str(), 0, nullptr);
    CRoFig::m_bSaveBackup = 0;
    EXPECT_EQ(withBackup, 0);
    EXPECT_EQ(ReadFile(path), empty);

    EXPECT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    EXPECT_EQ(fig.Save((folder + "/new.zpw").c_str(), 0, nullptr), 0);
    filled = ReadFile(path);
  }
  EXPECT_NE(filled, empty);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"drawing.zpw"});
  for (const auto& e : std::filesystem::directory_iterator(roGetTempPath().GetString()))
    EXPECT_NE(e.path().filename().string().rfind("~zp", 0), 0u) << "the copy in the temporary folder goes";
  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
  EXPECT_EQ(brask_test::Save(*back.GetDtbCtrl()), brask_test::Save(*fig.GetDtbCtrl()));
}

// A new drawing file is made as the user makes files; a file saved over keeps its own permissions.
TEST_F(FigFileTest, NewFilesTakeTheUmaskAndReplacedOnesKeepTheirPermissions) {
  CRoFig fig;
  const mode_t before = ::umask(027);
  const std::string fresh = Path("fresh.zpw"), kept = Path("kept.zpw");
  ASSERT_EQ(fig.Save(fresh.c_str(), 0, nullptr), 1);
  ASSERT_EQ(fig.Save(kept.c_str(), 0, nullptr), 1);
  std::filesystem::permissions(kept, std::filesystem::perms(0604));
  ASSERT_EQ(fig.Save(kept.c_str(), 0, nullptr), 1);
  ::umask(before);
  EXPECT_EQ(std::filesystem::status(fresh).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0604));
}

TEST_F(FigFileTest, BackupKeepsThePreviousDrawing) {
  CRoFig fig;
  const std::string path = Path("drawing.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const std::string first = ReadFile(path);
  Fill(fig);
  CRoFig::m_bSaveBackup = 1;
  const int saved = fig.Save(path.c_str(), 0, nullptr);
  CRoFig::m_bSaveBackup = 0;
  ASSERT_EQ(saved, 1);
  EXPECT_EQ(ReadFile(Path("drawing.bak")), first);
  EXPECT_NE(ReadFile(path), first);
  CRoFig back;
  EXPECT_EQ(back.Load(path.c_str(), 0, 1), 1);
}

TEST_F(FigFileTest, LockAndReadOnlyStates) {
  CRoFig fig;
  const std::string path = Path("lock.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);
  ASSERT_EQ(fig.SetLock(1), 1);
  // Saving onto the own locked file releases the lock for the write and takes it again.
  EXPECT_EQ(fig.Save(nullptr, 0, nullptr), 1);
  EXPECT_EQ(fig.IsLocked(), 1);
  CFile writer;
  EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
  fig.SetLock(0);
  EXPECT_TRUE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
  writer.Close();

  CRoFig ro;
  ASSERT_EQ(ro.Load(path.c_str(), 1, 1), 1);
  EXPECT_EQ(ro.IsLocked(), 0);
  EXPECT_EQ(ro.IsReadOnly(), 1);
  EXPECT_EQ(ro.Save(nullptr, 0, nullptr), 0);  // not onto its own file
  EXPECT_EQ(ro.Save(Path("copy.zpw").c_str(), 0, nullptr), 1);

  CRoFig rw;
  ASSERT_EQ(rw.Load(path.c_str(), 1, 0), 1);
  EXPECT_EQ(rw.IsLocked(), 1);
  EXPECT_EQ(rw.IsReadOnly(), 0);
  // Another figure sees the file in use.
  CRoFig other;
  ASSERT_EQ(other.Load(path.c_str(), 0, 0), 1);
  EXPECT_EQ(other.IsReadOnly(), 1);

  // A figure that was read read-only takes the lock it asks for when it is
  // read again writable: the state is settled before the lock is taken.
  rw.SetLock(0);
  ASSERT_EQ(ro.IsReadOnly(), 1);
  ASSERT_EQ(ro.Load(path.c_str(), 1, 0), 1);
  EXPECT_EQ(ro.IsReadOnly(), 0);
  EXPECT_EQ(ro.IsLocked(), 1);
  EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
}

// A template is read as a new, unnamed drawing: its titles, logs, path and
// history are dropped, its tables and records stay, the locale stays the
// figure's own.
TEST_F(FigFileTest, TemplateBecomesANewUnnamedDrawing) {
  const std::string name(70, 't');
  const std::string path = Path((name + ".zpw").c_str());
  int layers = 0;
  {
    CRoFig tpl;
    Fill(tpl);
    for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[5]"})
      tpl.GetFigInt()->SetFigInfoString(key, "図面");
    layers = tpl.GetLayerCtrl()->GetCount();
    ASSERT_EQ(tpl.Save(path.c_str(), 0, nullptr), 1);
  }
  CRoFig fig;
  fig.GetFigInt()->SetLCID(0x0409, 0);
  EXPECT_EQ(fig.LoadTemplate(Path("missing.zpw").c_str()), 0);
  ASSERT_EQ(fig.LoadTemplate(path.c_str()), 1);
  EXPECT_EQ(std::string(fig.GetFigInt()->GetTemplateName()), (name + ".zpw").substr(0, 64));
  for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[5]"})
    EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString(key), "") << key;
  EXPECT_EQ(fig.GetFigInt()->GetLCID(), 0x0409u);
  FileAccessLog created{}, saved{};
  fig.GetFigInt()->GetAccessLog(0, &created);
  fig.GetFigInt()->GetAccessLog(1, &saved);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(created.time.wYear, now.wYear);
  EXPECT_EQ(saved.time.wYear, 0);
  EXPECT_TRUE(fig.GetPathName().IsEmpty());
  EXPECT_EQ(fig.GetConverter(), nullptr);
  EXPECT_EQ(fig.IsModified(), 0);
  EXPECT_EQ(fig.IsLocked(), 0);
  // The tables come with the template (their names in the figure's own code page).
  EXPECT_EQ(fig.GetLayerCtrl()->GetCount(), layers);
  EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(fig.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME)), 40);
}

// A new path name takes the lock along; the same name keeps it; a file that
// another figure holds cannot be locked, so the lock is lost.
TEST_F(FigFileTest, PathChangeMovesTheLock) {
  const std::string a = Path("a.zpw"), b = Path("b.zpw"), held = Path("held.zpw");
  CRoFig maker;
  for (const std::string& p : {a, b, held}) ASSERT_EQ(maker.Save(p.c_str(), 0, nullptr), 1);
  CRoFig holder;
  ASSERT_EQ(holder.Load(held.c_str(), 1, 0), 1);
  CRoFig fig;
  fig.SetPathName(a.c_str());
  ASSERT_EQ(fig.SetLock(1), 1);
  fig.SetPathName(a.c_str());
  EXPECT_EQ(fig.IsLocked(), 1);
  fig.SetPathName(b.c_str());
  EXPECT_EQ(fig.IsLocked(), 1);
  CFile writer;
  EXPECT_TRUE(writer.Open(a.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) << "the old file is free";
  writer.Close();
  EXPECT_FALSE(writer.Open(b.c_str(), CFile::modeReadWrite | CFile::shareDenyNone)) << "the new one is held";
  fig.SetPathName(held.c_str());
  EXPECT_EQ(fig.IsLocked(), 0);
  EXPECT_TRUE(writer.Open(b.c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
}

// A drawing that another figure holds locked is not written over: the holder
// would otherwise save its own version over the new one later.
TEST_F(FigFileTest, SaveLeavesAFileAnotherFigureLocks) {
  const std::string path = Path("held.zpw");
  CRoFig first;
  ASSERT_EQ(first.Save(path.c_str(), 0, nullptr), 1);
  const std::string before = ReadFile(path);
  CRoFig holder;
  ASSERT_EQ(holder.Load(path.c_str(), 1, 0), 1);
  ASSERT_EQ(holder.IsLocked(), 1);

  CRoFig other;
  Fill(other);
  EXPECT_EQ(other.Save(path.c_str(), 1, nullptr), 0);
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(other.GetPathName().IsEmpty());
  // The holder's lock still guards the file, and the holder itself saves.
  CFile writer;
  EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone));
  EXPECT_EQ(holder.Save(nullptr, 0, nullptr), 1);
  EXPECT_EQ(holder.IsLocked(), 1);
  holder.SetLock(0);
  EXPECT_EQ(other.Save(path.c_str(), 1, nullptr), 1);
}

// The figure's own file named another way ("dir/./name", "dir/x/../name") is
// still its own file: the lock moves to the new file and a read-only figure
// does not write it.
TEST_F(FigFileTest, OwnFileUnderAnotherSpellingIsTheOwnFile) {
  const std::string path = Path("own.zpw");
  const std::string dot = Path("./own.zpw");
  ASSERT_TRUE(std::filesystem::create_directory(Path("x")));
  const std::string up = Path("x/../own.zpw");
  for (const std::string& alias : {dot, up}) {
    SCOPED_TRACE(alias);
    CRoFig fig;
    ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);
    ASSERT_EQ(fig.SetLock(1), 1);
    EXPECT_EQ(fig.Save(alias.c_str(), 0, nullptr), 1);
    EXPECT_EQ(fig.IsLocked(), 1);
    CFile writer;
    EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone))
        << "the lock holds the file just written";
    fig.SetLock(0);
  }
  CRoFig locker;
  ASSERT_EQ(locker.Load(path.c_str(), 1, 0), 1);
  CRoFig ro;
  ASSERT_EQ(ro.Load(path.c_str(), 0, 0), 1);
  ASSERT_EQ(ro.IsReadOnly(), 1);
  locker.SetLock(0);
  const std::string before = ReadFile(path);
  EXPECT_EQ(ro.Save(dot.c_str(), 0, nullptr), 0);
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(FigFileTest, TablesReadUnderTheDrawingsCodePage) {
  CRoFig fig;
  Fill(fig);
  const std::string path = Path("cp.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  const LCID before = GetThreadLocale();
  SetThreadLocale(0x0409);
  CRoFig back;
  const int loaded = back.Load(path.c_str(), 0, 1);
  const LCID after = GetThreadLocale();
  SetThreadLocale(before);
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(after, 0x0409u);
  EXPECT_EQ(back.GetFigInt()->GetLCID(), FIGCTRL_LCID_JAPANESE);
  EXPECT_GE(back.GetLayerCtrl()->GetIndex("外形線"), 0);
}

TEST_F(FigFileTest, FileTypeOfADrawingAndOfWhatIsNone) {
  CRoFig fig;
  const std::string path = Path("typed.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  EXPECT_EQ(CRoFigInt::GetFileType(path.c_str()), 32);
  EXPECT_EQ(CRoFigInt::GetFileType(Path("missing.zpw").c_str()), -1);
  EXPECT_EQ(CRoFigInt::GetFileType(nullptr), -1);
}

TEST(FigKindTest, RecognisesNativeDrawings) {
  ScratchDir dir("figkind");
  CRoFig fig;
  const std::string path = dir.Path("k.zpw");
  ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
  std::string b = ReadFile(path);
  FigCtrl out{};
  EXPECT_EQ(CRoFig::IsKindFig(path.c_str(), &out), 1);
  EXPECT_EQ(memcmp(&out, b.data(), FIGCTRL_SIZE), 0);
  PutU32(b, 27, FIGCTRL_VERSION_NEWER);
  WriteFile(path, b);
  EXPECT_EQ(CRoFig::IsKindFig(path.c_str(), nullptr), 1);
  PutU32(b, 27, 0x01000000);
  WriteFile(path, b);
  EXPECT_EQ(CRoFig::IsKindFig(path.c_str(), nullptr), 0);
  WriteFile(path, b.substr(0, FIGCTRL_SIZE - 1));
  EXPECT_EQ(CRoFig::IsKindFig(path.c_str(), nullptr), 0);
  EXPECT_EQ(CRoFig::IsKindFig(dir.Path("none").c_str(), nullptr), 0);
  EXPECT_EQ(CRoFig::IsKindFig(nullptr, nullptr), 0);
}

}  // namespace fig_file_test
