// The committed sample drawing against its generator, and what it holds when
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "SampleFigure.h"
#include "ScratchDir.h"
#include "base/KernelInit.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"

namespace {

std::string SourceDir() {
  const char* env = std::getenv("BRASK_SOURCE_DIR");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string(BRASK_SAMPLE_SOURCE_DIR);
}

std::string SamplePath() { return SourceDir() + "/program/res/sample.zpw"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the test needs of one record.
struct Seen {
  uint16_t etype = 0;
  std::string layer;
  int style = -1;  // line style number; -1 for texts
  bool closedOrFull = false;
  std::string text;
  DRect box{0, 0, 0, 0};  // defining points (centre and radius for arcs)
};

int Collect(DWORD, CRoDtb*, DWORD, const DtbRecord* rec, LONG_PTR data) {
  auto* out = reinterpret_cast<std::vector<DtbRecord>*>(data);
  DtbRecord copy;
  roDtbRecordInit(0, &copy);
  roDtbRecordCopy(&copy, rec, 0);
  out->push_back(copy);
  return 0;
}

std::vector<Seen> ReadRecords(const CRoFig& fig) {
  std::vector<Seen> seen;
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  if (dtb == nullptr) return seen;
  std::vector<DtbRecord> recs;
  dtb->LoopPtr(DTB_LOOP_FULL, 0xFFFF, &Collect, reinterpret_cast<LONG_PTR>(&recs));
  for (DtbRecord& r : recs) {
    Seen s;
    s.etype = r.etype;
    const CRoLayer* layer = fig.GetLayerCtrl()->GetLayer(static_cast<int>(r.layer));
    s.layer = layer != nullptr ? layer->GetName().GetString() : "?";
    switch (r.etype) {
      case DTB_ETYPE_LINE: {
        const DtLine l = r.kind.line.line;
        s.style = r.kind.line.attr.style;
        s.box = DRect{l.start.x, l.start.y, l.end.x, l.end.y};
        break;
      }
      case DTB_ETYPE_ARC: {
        const DtArc a = r.kind.arc.arc;
        s.style = r.kind.arc.attr.style;
        s.closedOrFull = (a.flags & DTARC_FULL) != 0;
        s.box = DRect{a.center.x - a.radius, a.center.y - a.radius, a.center.x + a.radius, a.center.y + a.radius};
        break;
      }
      case DTB_ETYPE_ELLIPSE: {
        const DtEllipse e = r.kind.ellipse.ellipse;
        s.style = r.kind.ellipse.attr.style;
        s.closedOrFull = (e.flags & DTARC_FULL) != 0;
        const double m = e.radius1 > e.radius2 ? e.radius1 : e.radius2;
        s.box = DRect{e.center.x - m, e.center.y - m, e.center.x + m, e.center.y + m};
        break;
      }
      case DTB_ETYPE_POLYLINE: {
        s.style = r.kind.poly.attr.style;
        s.closedOrFull = (r.kind.poly.poly.flags & DTPOLY_CLOSED) != 0;
        s.box = r.kind.poly.bounds;
        break;
      }
      case DTB_ETYPE_CHAR: {
        const DPoint p = r.kind.chr.point;
        s.box = DRect{p.x, p.y, p.x, p.y};
        if (r.string.data != nullptr) {
          const char* t = reinterpret_cast<const char*>(r.string.data);
          s.text.assign(t, strnlen(t, r.string.length));
        }
        break;
      }
      default:
        break;
    }
    seen.push_back(s);
    roDtbRecordTerm(&r);
  }
  return seen;
}

class SampleFigureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { _roKernel_InitInstance(); }
};

TEST_F(SampleFigureTest, GeneratorWritesTheCommittedFileByteForByte) {
  const std::string committed = ReadFile(SamplePath());
  ASSERT_FALSE(committed.empty()) << "missing " << SamplePath();

  CRoFig fig;
  ASSERT_EQ(roMakeSampleFigure(fig), 1);
  const std::string generated = brask_test::Save(fig);

  size_t firstDiff = 0;
  while (firstDiff < generated.size() && firstDiff < committed.size() && generated[firstDiff] == committed[firstDiff])
    ++firstDiff;
  EXPECT_EQ(generated.size(), committed.size());
  EXPECT_TRUE(generated == committed) << "first difference at byte " << firstDiff
                                      << "; regenerate with brask_mksample program/res/sample.zpw";

  // A second figure built in the same process gives the same bytes.
  CRoFig again;
  ASSERT_EQ(roMakeSampleFigure(again), 1);
  EXPECT_TRUE(brask_test::Save(again) == generated);
}

TEST_F(SampleFigureTest, CommittedFileHoldsTheSheet) {
  CRoFig fig;
  ASSERT_EQ(fig.Load(SamplePath().c_str(), 0, 1), 1) << SamplePath();

  EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "サンプル図面");
  EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "\x83\x54\x83\x93\x83\x76\x83\x8B\x90\x7D\x96\xCA");
  FileAccessLog created;
  ASSERT_EQ(fig.GetFigInt()->GetAccessLog(0, &created), 1);
  const SYSTEMTIME when = created.time;  // packed: copied out
  EXPECT_EQ(when.wYear, 2026);
  EXPECT_EQ(when.wMonth, 1);

  const CRoLayerCtrl* layers = fig.GetLayerCtrl();
  std::vector<std::string> names;
  for (int i = 0; i < layers->GetCount(); ++i) names.push_back(layers->GetAt(i)->GetName().GetString());
  EXPECT_EQ(names, (std::vector<std::string>{"標準", "外形線", "中心線", "寸法", "文字"}));

  const CRoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
  EXPECT_EQ(styles->GetCount(), 8);
  const CRoLineStyle* longDash = styles->GetStyle("長破線");
  ASSERT_NE(longDash, nullptr);
  LinePitch pitch;
  longDash->GetPitch(&pitch);
  const int pairs = pitch.count;
  const float dash = pitch.pair[0].dash, gap = pitch.pair[0].gap;  // packed: copied out
  EXPECT_EQ(pairs, 1);
  EXPECT_EQ(dash, 8.0f);
  EXPECT_EQ(gap, 2.0f);
  EXPECT_EQ(longDash->GetBaseNo(), 1);
  for (const char* base : {"実線", "破線", "点線", "一点鎖線"}) EXPECT_NE(styles->GetStyle(base), nullptr) << base;

  const std::vector<Seen> seen = ReadRecords(fig);
  ASSERT_EQ(seen.size(), 37u);

  // Kind (with closed/full split) and layer counts.
  std::map<std::string, int> kinds, perLayer;
  std::map<int, int> styleUse;
  std::vector<std::string> texts;
  for (const Seen& s : seen) {
    std::string k;
    switch (s.etype) {
      case DTB_ETYPE_LINE: k = "line"; break;
      case DTB_ETYPE_ARC: k = s.closedOrFull ? "circle" : "arc"; break;
      case DTB_ETYPE_ELLIPSE: k = s.closedOrFull ? "ellipse" : "elliptic arc"; break;
      case DTB_ETYPE_POLYLINE: k = s.closedOrFull ? "closed polyline" : "open polyline"; break;
      case DTB_ETYPE_CHAR: k = "text"; texts.push_back(s.text); break;
      default: k = "other"; break;
    }
    ++kinds[k];
    ++perLayer[s.layer];
    if (s.style >= 0) ++styleUse[s.style];
    // Everything lies on the sheet.
    EXPECT_GE(std::min(s.box.minX, s.box.maxX), 0.0) << k;
    EXPECT_GE(std::min(s.box.minY, s.box.maxY), 0.0) << k;
    EXPECT_LE(std::max(s.box.minX, s.box.maxX), 420.0) << k;
    EXPECT_LE(std::max(s.box.minY, s.box.maxY), 297.0) << k;
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"line", 13},
                                                {"arc", 4},
                                                {"circle", 6},
                                                {"ellipse", 2},
                                                {"elliptic arc", 1},
                                                {"closed polyline", 2},
                                                {"open polyline", 2},
                                                {"text", 7}}));
  EXPECT_EQ(perLayer,
            (std::map<std::string, int>{{"標準", 4}, {"外形線", 18}, {"中心線", 4}, {"寸法", 6}, {"文字", 5}}));
  const int longDashNo = longDash->GetStyleNo();
  EXPECT_EQ(styleUse, (std::map<int, int>{{0, 23}, {1, 1}, {2, 1}, {3, 4}, {longDashNo, 1}}));

  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("\x83\x54\x83\x93\x83\x76\x83\x8B\x90\x7D\x96\xCA")),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("平面図 1:1")), texts.end());
}

TEST_F(SampleFigureTest, DamagedCopyIsRefused) {
  const std::string committed = ReadFile(SamplePath());
  ASSERT_GT(committed.size(), 100u);
  brask_test::ScratchDir dir("sample");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.Path("cut.zpw");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(committed.data(), static_cast<std::streamsize>(committed.size() / 2));
  }
  CRoFig fig;
  EXPECT_EQ(fig.Load(path.c_str(), 0, 1), 0);
  EXPECT_EQ(fig.Load(dir.Path("missing.zpw").c_str(), 0, 1), 0);
}

}  // namespace
