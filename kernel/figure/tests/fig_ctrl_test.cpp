// Tests kernel/figure/roFigCtrl.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoConvErrorLog.h"
#include "base/RoSyncUI.h"
#include "figure/roFigCtrl.h"

namespace fig_ctrl_test {

std::string Write(FigCtrl& block) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    roFigCtrlWrite(ar, &block);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Reads bytes into block; the archive exception's cause (and name), or -1.
int Read(FigCtrl& block, const std::string& bytes, double* dist = nullptr, std::string* name = nullptr) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    const double d = roFigCtrlRead(ar, &block);
    if (dist != nullptr) *dist = d;
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    if (name != nullptr) *name = e->m_strFileName.GetString();
    e->Delete();
    return cause;
  }
  return -1;
}

FigCtrl NewBlock() {
  FigCtrl b;
  memset(&b, 0, sizeof(b));
  memcpy(b.magic, "Brask", 6);
  b.version = b.dataVersion = FIGCTRL_VERSION;
  b.errorDigits = 5;
  b.lcid = 1041;
  for (uint16_t& l : b.workLayer) l = FIGCTRL_NO_LAYER;
  for (ColorPen& p : b.colors.systemPen) p.color = 1;
  return b;
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
  T v;
  memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

template <typename T>
void Put(std::string& bytes, size_t offset, T v) {
  memcpy(bytes.data() + offset, &v, sizeof(T));
}

TEST(FigCtrlTest, WrittenBlockHasItsFieldsAtTheirOffsets) {
  FigCtrl b = NewBlock();
  b.version = b.dataVersion = FIGCTRL_VERSION_NEWER;
  b.workLayer[0] = 3;
  b.thumbnail = 1234;
  b.info.area = {0, 0, 420, 297};
  b.chrInfo.Height = 2.5;
  b.status = 0x11;
  const std::string bytes = Write(b);
  ASSERT_EQ(bytes.size(), 2558u);
  EXPECT_EQ(bytes.substr(4, 6), std::string("Brask\0", 6));
  EXPECT_EQ(At<uint32_t>(bytes, 23), 0x01900000u);
  EXPECT_EQ(At<uint32_t>(bytes, 27), 0x01900000u);
  EXPECT_EQ(At<double>(bytes, 32 + 16), 420.0);
  EXPECT_EQ(At<double>(bytes, 708), 2.5);
  EXPECT_EQ(At<uint32_t>(bytes, 2520), 0x11u);
  EXPECT_EQ(At<uint16_t>(bytes, 2524), 5);
  // Working-style layers are stored plus one: none becomes 0.
  EXPECT_EQ(At<uint16_t>(bytes, 2530), 4);
  EXPECT_EQ(At<uint16_t>(bytes, 2532), 0);
  EXPECT_EQ(At<uint32_t>(bytes, 2538), 1041u);
  EXPECT_EQ(At<uint32_t>(bytes, 2542), 0u);
  // Memory keeps its working-style layers; the thumbnail position stays 0.
  EXPECT_EQ(+b.workLayer[0], 3);
  EXPECT_EQ(+b.workLayer[1], FIGCTRL_NO_LAYER);
  EXPECT_EQ(+b.thumbnail, 0u);
}

TEST(FigCtrlTest, ReadBackEqualsTheWrittenBlockButForTheBackgroundBit) {
  FigCtrl b = NewBlock();
  b.workLayer[2] = 7;
  b.info.scaleNumerator = 1;
  b.info.scaleDenominator = 50;
  strcpy(b.info.name, "\x8e\x9a");  // a double-byte name survives untouched
  b.drawInfo.flags = DRAWINFO_FRAME;
  std::string bytes = Write(b);
  FigCtrl r = NewBlock();
  double dist = 0;
  ASSERT_EQ(Read(r, bytes, &dist), -1);
  EXPECT_DOUBLE_EQ(dist, 0.00001);
  EXPECT_EQ(+r.drawInfo.flags, DRAWINFO_FRAME | DRAWINFO_BACK);
  r.drawInfo.flags = b.drawInfo.flags;
  EXPECT_EQ(memcmp(&r, &b, sizeof(FigCtrl)), 0);
  EXPECT_EQ(Write(r), bytes) << "load and save leave the stored values as they were";
}

TEST(FigCtrlTest, ReadRepairsLocaleAndSystemPens) {
  FigCtrl b = NewBlock();
  b.colors.systemPen[4].color = 9;
  b.colors.systemPen[5].color = 12;
  b.colors.systemPen[10] = {0xFFFF, 0.5f};
  b.colors.systemPen[11] = {0xFFFF, 0.25f};
  b.drawInfo.flags = 0x3F;
  std::string bytes = Write(b);
  Put<uint32_t>(bytes, 2538, 0);
  Put<uint32_t>(bytes, 2542, 999);
  FigCtrl r = NewBlock();
  ASSERT_EQ(Read(r, bytes), -1);
  EXPECT_EQ(+r.lcid, 1041u);
  EXPECT_EQ(+r.thumbnail, 0u);
  EXPECT_EQ(+r.colors.systemPen[10].color, 9);
  EXPECT_EQ(+r.colors.systemPen[11].color, 12);
  EXPECT_EQ(+r.colors.systemPen[10].width, 0.5f) << "only the colour index is copied";
  EXPECT_EQ(+r.drawInfo.flags, 0x0Fu);
}

TEST(FigCtrlTest, ThumbnailPositionIsKeptWhenTheLocaleIsSet) {
  std::string bytes = [] { FigCtrl b = NewBlock(); return Write(b); }();
  Put<uint32_t>(bytes, 2542, 4096);
  FigCtrl r = NewBlock();
  ASSERT_EQ(Read(r, bytes), -1);
  EXPECT_EQ(+r.thumbnail, 4096u);
}

TEST(FigCtrlTest, ErrorDistanceFromDigits) {
  EXPECT_EQ(roFigCtrlErrorDist(0), 1.0);
  EXPECT_DOUBLE_EQ(roFigCtrlErrorDist(3), 0.001);
  EXPECT_NEAR(roFigCtrlErrorDist(10), 1e-10, 1e-24);
}

// A block of the older 2448-byte layout.
std::string OlderBlock(uint32_t version) {
  std::string old(2448, '\0');
  memcpy(old.data() + 4, "Brask", 6);
  Put<uint32_t>(old, 23, version);
  Put<uint32_t>(old, 27, version);
  Put<double>(old, 32 + 16, 594.0);      // area max x
  Put<uint32_t>(old, 696, 0x05000102);   // point attributes
  Put<float>(old, 708, 2.5f);            // character height
  Put<float>(old, 728, 1.5f);            // line spacing
  Put<uint32_t>(old, 732, 0x01020304);   // ChrAttr first half
  Put<float>(old, 740, 3.5f);            // dimension character height
  Put<float>(old, 784, 9.0f);            // TextGapL
  memcpy(old.data() + 788, "+0.1", 4);   // first tolerance text
  Put<float>(old, 878, 4.0f);            // FinishSize
  Put<float>(old, 884, 4.5f);            // WeldSize
  Put<int32_t>(old, 910, 3);             // grid kind
  Put<double>(old, 910 + 24, 10.0);      // grid pitch x
  Put<uint32_t>(old, 962 + 4, 0x00FF00); // palette entry 1
  Put<uint16_t>(old, 962 + 1120 + 6 * 10, 7);   // system pen 10
  Put<uint32_t>(old, 2178 + 148, 0x01);  // display flags
  Put<double>(old, 2330, 30.0);          // slant
  Put<uint32_t>(old, 2410, 0x10);        // status
  Put<uint16_t>(old, 2414, 3);           // error digits
  Put<uint32_t>(old, 2416, 0x3F);        // maker-used flags
  return old;
}

TEST(FigCtrlTest, OlderLayoutConverts) {
  for (uint32_t version : {2u, 0x00010002u, 0x01360000u}) {
    SCOPED_TRACE(version);
    FigCtrl r = NewBlock();
    r.dimInfo.setting = 0xABCD;     // fields the older layout lacks keep their values
    r.dimInfo.WeldExtension = 2.0;
    r.workLayer[1] = 5;
    memset(r.reserved2472, 0x77, sizeof(r.reserved2472));
    double dist = 0;
    ASSERT_EQ(Read(r, OlderBlock(version), &dist), -1);
    EXPECT_DOUBLE_EQ(dist, 0.001);
    EXPECT_EQ(+r.version, version);
    EXPECT_EQ(+r.info.area.maxX, 594.0);
    EXPECT_EQ(+r.pntAttr.style, 5);
    EXPECT_EQ(+r.chrInfo.Height, 2.5);
    EXPECT_EQ(+r.chrInfo.LineSpace, 1.5);
    EXPECT_EQ(+r.chrInfo.Attr.pen, 4);
    EXPECT_EQ(+r.dimInfo.CharInfo.Height, 3.5);
    EXPECT_EQ(+r.dimInfo.TextGapL, 9.0);
    EXPECT_STREQ(r.dimInfo.strTolerance[0], "+0.1");
    EXPECT_EQ(+r.dimInfo.FinishSize, 4.0);
    EXPECT_EQ(+r.dimInfo.WeldSize, 4.5);
    EXPECT_EQ(+r.dimInfo.AngleUnit[0], 39u);
    EXPECT_EQ(+r.dimInfo.AngleUnit[1], 34u);
    EXPECT_EQ(+r.dimInfo.setting, 0xABCDu);
    EXPECT_EQ(+r.dimInfo.WeldExtension, 2.0);
    EXPECT_EQ(+r.grid.kind, 3);
    EXPECT_EQ(+r.grid.pitch.x, 10.0);
    EXPECT_EQ(+r.colors.palette[1], 0x00FF00u);
    EXPECT_EQ(+r.colors.systemPen[10].color, 7);
    EXPECT_EQ(+r.drawInfo.flags, DRAWINFO_FRAME | DRAWINFO_BACK);
    EXPECT_EQ(+r.slant, 30.0);
    EXPECT_EQ(+r.status, 0x10u);
    EXPECT_EQ(+r.makerUsed, 0x3Fu);
    EXPECT_EQ(+r.lcid, 1041u);
    EXPECT_EQ(+r.thumbnail, 0u);
    EXPECT_EQ(+r.reserved2472[0], 0x77);
    // The older layout has no working-style layers: the receiving block's stay.
    EXPECT_EQ(+r.workLayer[1], 5);
    EXPECT_EQ(+r.workLayer[0], FIGCTRL_NO_LAYER);
  }
}

TEST(FigCtrlTest, NewerVersionLoadsAndIsSavedAsTheCurrentOne) {
  FigCtrl b = NewBlock();
  std::string bytes = Write(b);
  Put<uint32_t>(bytes, 23, FIGCTRL_VERSION_NEWER);
  Put<uint32_t>(bytes, 27, FIGCTRL_VERSION_NEWER);
  FigCtrl r = NewBlock();
  ASSERT_EQ(Read(r, bytes), -1);
  const std::string saved = Write(r);
  EXPECT_EQ(At<uint32_t>(saved, 23), FIGCTRL_VERSION);
  EXPECT_EQ(At<uint32_t>(saved, 27), FIGCTRL_VERSION);
}

TEST(FigCtrlTest, BadBlocksFailWithTheirCause) {
  FigCtrl b = NewBlock();
  const std::string good = Write(b);
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  };
  std::string badMagic = good;
  badMagic[8] = 'x';
  std::string unknown = good;
  Put<uint32_t>(unknown, 27, 0x01000000);
  std::string olderShort = OlderBlock(0x01360000).substr(0, 2000);
  const Case cases[] = {
      {"empty", "", 5},
      {"shorter than the head", good.substr(0, 20), 5},
      {"100 bytes", good.substr(0, 100), 5},
      {"one byte short", good.substr(0, 2557), 5},
      {"wrong magic", badMagic, 5},
      {"unknown version", unknown, 7},
      {"short older block", olderShort, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FigCtrl r = NewBlock();
    std::string name;
    EXPECT_EQ(Read(r, c.bytes, nullptr, &name), c.cause);
    EXPECT_EQ(name, "CRoFigInt");
  }
}

class LogSink : public CRoSyncUI {
 public:
  int IsAbort() override { return 0; }
  void OutputLog(int kind, const char* text) override {
    EXPECT_EQ(kind, 0);
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

TEST(ConvErrorLogTest, CollectsDistinctTextsPerGroupAndWritesOneFrame) {
  CRoConvErrorLog log;
  EXPECT_EQ(log.SetLog("Font", "A"), -1) << "disabled after construction";
  EXPECT_EQ(log.EnableOutputLog(1), 0);
  EXPECT_EQ(log.SetLog("Font", "A"), 0);
  EXPECT_EQ(log.SetLog("Font", "B"), 1);
  EXPECT_EQ(log.SetLog("Font", "A"), 0);
  EXPECT_EQ(log.SetLog("font", "a"), 0) << "groups and texts are case-sensitive";
  EXPECT_EQ(log.RemoveGrp("font"), 1);
  EXPECT_EQ(log.RemoveGrp("missing"), 0);
  LogSink sink;
  log.OutputLog(&sink);
  const std::vector<std::string> expected = {"//////////////////////////////", "Font", "A", "B",
                                             "//////////////////////////////"};
  EXPECT_EQ(sink.lines, expected);
  log.OutputLog(nullptr);  // a null sync object is allowed
}

TEST(ConvErrorLogTest, NothingQualifyingWritesNoFrame) {
  CRoConvErrorLog log;
  log.EnableOutputLog(1);
  log.SetLog("Empty", "");
  log.SetLog("", "text of a nameless group");
  LogSink sink;
  log.OutputLog(&sink);
  EXPECT_TRUE(sink.lines.empty());
  log.SetLog("Font", "A");
  log.EnableOutputLog(0);
  log.OutputLog(&sink);
  EXPECT_TRUE(sink.lines.empty()) << "disabled output writes nothing";
}

}  // namespace fig_ctrl_test
