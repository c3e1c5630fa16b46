// commands/view/CadFigPartSave.cpp: part of a drawing selected with the group
// server, given a base point and saved natively or through a converter; the
// saved file is read back and compared record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "command/RoCadsvGroup.h"
#include "command/RoInputCoord.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoArrangeExAttr.h"
#include "database/roDtbRecord.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "view/CadFigPartSave.h"

namespace fig_part_save_test {

// One line record: start and end.
using LineRec = std::tuple<double, double, double, double>;

std::vector<LineRec> LinesOf(const CRoDtb* dtb) {
  std::vector<LineRec> out;
  for (DWORD a = 1; dtb != nullptr && a <= DWORD(dtb->GetRecordCount()); ++a) {
    DtbRecord r;
    roDtbRecordInit(0, &r);
    const int state = dtb->GetRecord(a, &r);
    if (state >= 0 && !(state & 1) && r.etype == DTB_ETYPE_LINE)
      out.emplace_back(r.kind.line.line.start.x, r.kind.line.line.start.y, r.kind.line.line.end.x,
                       r.kind.line.line.end.y);
    roDtbRecordTerm(&r);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A converter for ".lns" text files: "ORG x y", then "x1 y1 x2 y2" for each
// line of the active store. With fail set it writes half a file and reports failure.
class LineListConverter : public CRoConverter {
  DECLARE_DYNAMIC(LineListConverter)
 public:
  bool fail = false;
  const char* GetComment() override { return "Line list"; }
  const char* GetExtType() override { return ".lns"; }
  int IsSaveEnable(const char*, int) const override { return 1; }
  int DoSave(const char* path, CRoFig* pFig, CRoSyncUI*, const char*) override {
    std::ofstream f(path);
    DPoint org{};
    pFig->GetFigInt()->GetOrgPoint(&org, -1);
    f << "ORG " << org.x << ' ' << org.y << '\n';
    if (fail) return 0;
    CRoDtbCtrl* set = pFig->GetDtbCtrl();
    for (const LineRec& l : LinesOf(set->GetPtr(set->GetActiveDtbNo())))
      f << std::get<0>(l) << ' ' << std::get<1>(l) << ' ' << std::get<2>(l) << ' ' << std::get<3>(l) << '\n';
    return f.good() ? 1 : 0;
  }
};
IMPLEMENT_DYNAMIC(LineListConverter, CRoConverter)

// The part save writing to the file and converter a test names.
class TestPartSave : public CCadFigPartSave {
  DECLARE_DYNCREATE(TestPartSave)
 public:
  static FileChoice& Choice() {
    static FileChoice choice;
    return choice;
  }
  static CString& Start() {
    static CString start;
    return start;
  }

 protected:
  bool ChooseFile(const CRoMultiFolder&, const CString& start, FileChoice* pChoice) override {
    Start() = start;
    *pChoice = Choice();
    return !Choice().path.IsEmpty();
  }
};
IMPLEMENT_DYNCREATE(TestPartSave, CCadFigPartSave)

// The drawing holds three lines inside (0, 0)-(100, 60) and two outside it,
// a title, and a second record store.
class PartSaveTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadsvGroup), nullptr, ROCMD_SERVER_ID, 0, 0, "");
    Add(RUNTIME_CLASS(TestPartSave), "@BaseGroup::000", -1, 0, ROCMD_MENU1, "部分登録\n部分登録");
    M()->InitCommand(0, module_, app_, nullptr);
    CRoUserProperty* u = roGetUserProperty();
    u->GroupPart(0);
    u->GroupSingleRect(0);
    u->GroupXor(0);
    u->SetOptions(0xFFFFFFFF, 0);
    Line(10, 10, 40, 10);
    Line(40, 10, 40, 50);
    Line(20, 30, 90, 55);
    Line(120, 10, 180, 90);
    Line(150, 20, 190, 20);
    fig_->GetFigInt()->SetFigInfoString("Name", "元図");
    fig_->GetFigInt()->SetFigInfoString("Designer", "設計者");
    other_ = set_->Create("OTHER");
    const DtLine l{{150, 70}, {160, 70}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    set_->Write(other_, 0, &l, &a);
    roGetFigManager()->RegisterConverter(&conv_);
    TestPartSave::Choice() = {};
  }
  void TearDown() override {
    M()->TerminateAll();
    roGetFigManager()->UnregisterConverter(&conv_);
    TestPartSave::Choice() = {};
    ServerTest::TearDown();
  }

  // Runs the command: the rectangle (0, 0)-(100, 60) selected, the base point given.
  void RunPartSave(const DPoint& base, bool byEnter = false, int selected = 3) {
    M()->Launch("TestPartSave", 0, -1);
    auto* cmd = dynamic_cast<CCadFigPartSave*>(M()->GetActiveCommand());
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetOpIndex(), 0);
    auto* server = dynamic_cast<CCadsvGroup*>(cmd->GetCommandServer());
    ASSERT_NE(server, nullptr);
    for (const DPoint& p : {DPoint{0, 0}, DPoint{100, 60}}) {
      server->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
      server->OnCadEvent(eventInputCoord, 0);
    }
    ASSERT_EQ(cmd->GetSelection().GetCount(), selected);
    server->OnCadEvent(eventOperationFixed, 0);
    ASSERT_EQ(cmd->GetOpIndex(), 1);
    EXPECT_STREQ(cmd->GetStatusString(), "基準位置を指定して下さい。");
    cmd->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &base, -1, -1);
    cmd->OnCadEvent(byEnter ? eventOperationFixed : eventInputCoord, 0);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "the save ends the command";
  }
  std::vector<LineRec> Selected() const {
    return {{10, 10, 40, 10}, {20, 30, 90, 55}, {40, 10, 40, 50}};
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  LineListConverter conv_;
  int other_ = -1;
  brask_test::ScratchDir dir_{"partsave"};
};

TEST_F(PartSaveTest, TheNativeFileHoldsTheSelectionWithTheBasePointAsOrigin) {
  const std::string path = dir_.Path("part.zpw");
  const int records = set_->GetRecordCount(std_);
  // The drawing's own settings go with the part.
  ColorInfo colours{};
  fig_->GetFigInt()->GetColorInfo(&colours);
  colours.palette[5] = RGB(12, 34, 56);
  fig_->GetFigInt()->SetColorInfo(&colours);
  for (bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "base point by Enter" : "base point by a click");
    TestPartSave::Choice().path = path.c_str();
    RunPartSave(DPoint{15, 5}, byEnter);
    CRoFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    CRoDtbCtrl* set = back.GetDtbCtrl();
    EXPECT_EQ(LinesOf(set->GetPtr(set->GetActiveDtbNo())), Selected());
    EXPECT_LT(set->FindName("OTHER"), 0) << "other record stores stay behind";
    DPoint org{};
    back.GetFigInt()->GetOrgPoint(&org, -1);
    EXPECT_DOUBLE_EQ(org.x, 15);
    EXPECT_DOUBLE_EQ(org.y, 5);
    // The extent (10, 10)-(90, 55) widened by 5 % of its larger side, 80.
    DRect area{};
    back.GetFigInt()->GetArea(&area);
    EXPECT_NEAR(area.minX, 6, 1e-9);
    EXPECT_NEAR(area.minY, 6, 1e-9);
    EXPECT_NEAR(area.maxX, 94, 1e-9);
    EXPECT_NEAR(area.maxY, 59, 1e-9);
    EXPECT_STREQ(back.GetFigInt()->GetFigInfoString("Name"), "");
    EXPECT_STREQ(back.GetFigInt()->GetFigInfoString("Designer"), "");
    EXPECT_EQ(back.GetFigInt()->GetColorPalette(5), RGB(12, 34, 56));
  }
  // The open drawing is unchanged.
  EXPECT_EQ(set_->GetRecordCount(std_), records);
  EXPECT_STREQ(fig_->GetFigInt()->GetFigInfoString("Name"), "元図");
  EXPECT_GE(set_->FindName("OTHER"), 0);
  DPoint org{};
  fig_->GetFigInt()->GetOrgPoint(&org, -1);
  EXPECT_DOUBLE_EQ(org.x, 0);
  EXPECT_STRNE(fig_->GetPathName(), path.c_str()) << "the drawing keeps its own name";
}

// A placed part counts with its whole extent, read from its extended
// attributes, beside the other records of the selection.
TEST_F(PartSaveTest, APlacedPartWidensTheSavedArea) {
  CRoArrangeCtrl arr(fig_);
  const int defs = arr.GetArrangeDtbNo();
  _ArrangeExAttr def{};
  def.Zoom = DPoint{1, 1};
  const DWORD link = arr.WriteBegin(defs, -1, "BaseModule::Symbol::Bracket", 0, &def, nullptr);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  for (const DtLine& l : {DtLine{{0, 0}, {20, 0}}, DtLine{{0, 0}, {0, 10}}}) set_->Write(defs, 0xFFFF, &l, &ink);
  arr.WriteEnd(defs);
  _ArrangeExAttr placed{};
  placed.Pos = DPoint{5, 5};
  placed.Zoom = DPoint{1, 1};
  placed.Link = link;
  ASSERT_GT(arr.WriteBegin(std_, 0, "BaseModule::Symbol::Bracket", 0, &placed, nullptr), 0u);
  arr.WriteEnd(std_);

  const std::string path = dir_.Path("placed.zpw");
  TestPartSave::Choice().path = path.c_str();
  RunPartSave(DPoint{0, 0}, false, 4);
  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
  // The extent (5, 5)-(90, 55) widened by 5 % of its larger side, 85.
  DRect area{};
  back.GetFigInt()->GetArea(&area);
  EXPECT_NEAR(area.minX, 0.75, 1e-9);
  EXPECT_NEAR(area.minY, 0.75, 1e-9);
  EXPECT_NEAR(area.maxX, 94.25, 1e-9);
  EXPECT_NEAR(area.maxY, 59.25, 1e-9);
}

TEST_F(PartSaveTest, AConverterWritesTheSameRecordsAndReplacesAnOlderFileWhole) {
  const std::string path = dir_.Path("part.lns");
  std::ofstream(path) << "older file\n";
  TestPartSave::Choice().path = path.c_str();
  TestPartSave::Choice().pConverter = &conv_;
  // A failing write leaves the older file as it was.
  conv_.fail = true;
  RunPartSave(DPoint{-5, 20});
  EXPECT_EQ(ReadAll(path), "older file\n");
  conv_.fail = false;
  RunPartSave(DPoint{-5, 20});
  std::istringstream in(ReadAll(path));
  std::string tag;
  double ox = 0, oy = 0;
  in >> tag >> ox >> oy;
  EXPECT_EQ(tag, "ORG");
  EXPECT_EQ(ox, -5);
  EXPECT_EQ(oy, 20);
  std::vector<LineRec> lines;
  double a, b, c, d;
  while (in >> a >> b >> c >> d) lines.emplace_back(a, b, c, d);
  EXPECT_EQ(lines, Selected());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no temporary file left";
}

TEST_F(PartSaveTest, NoFileChosenWritesNothingAndEndsTheCommand) {
  RunPartSave(DPoint{0, 0});
  EXPECT_TRUE(dir_.IsEmpty());
}

TEST_F(PartSaveTest, TheBrowserStartsInTheDrawingsFolder) {
  fig_->SetPathName(dir_.Path("drawing.zpw").c_str());
  RunPartSave(DPoint{0, 0});
  EXPECT_STREQ(TestPartSave::Start(), dir_.path().c_str());
}

TEST_F(PartSaveTest, RestartBackAndChangesReturnToTheSelection) {
  const struct {
    const char* name;
    int event;
  } cases[] = {
      {"restart", eventOperationRestart},
      {"back", eventOperationBack},
      {"changed layer", eventChangedLayer},
      {"changed figure", eventChangedFigure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M()->Launch("TestPartSave", 0, -1);
    auto* cmd = dynamic_cast<CCadFigPartSave*>(M()->GetActiveCommand());
    ASSERT_NE(cmd, nullptr);
    cmd->InitOperation(1);
    cmd->OnCadEvent(static_cast<CadEvent>(c.event), 0);
    EXPECT_EQ(cmd->GetOpIndex(), 0);
    EXPECT_NE(dynamic_cast<CCadsvGroup*>(cmd->GetCommandServer()), nullptr) << "the selection runs again";
    M()->TerminateAll();
  }
  // Closing one of two open drawings leaves the command running; closing the last one ends it.
  M()->Launch("TestPartSave", 0, -1);
  auto* cmd = dynamic_cast<CCadFigPartSave*>(M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  CRoFigManager* figs = roGetFigManager();
  const int open = figs->GetCount();
  figs->Add(nullptr, -1);
  ASSERT_EQ(figs->GetCount(), open + 1);
  CRoFig* second = figs->GetAt(open);
  cmd->OnCadEvent(eventCloseFigure, 0);
  EXPECT_EQ(M()->GetActiveCommand(), cmd) << "another drawing is still open";
  figs->Remove(second);
  ASSERT_EQ(figs->GetCount(), 1);
  cmd->OnCadEvent(eventCloseFigure, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(PartSaveTest, TheMenuItemIsEnabledWhileADrawingIsActive) {
  CCmdUI ui;
  CCadFigPartSave::OnUpdateUIStatic(nullptr, &ui);
  EXPECT_TRUE(ui.m_bEnabled);
  roGetFigManager()->SetActive(static_cast<CRoFig*>(nullptr));
  CCmdUI none;
  CCadFigPartSave::OnUpdateUIStatic(nullptr, &none);
  EXPECT_FALSE(none.m_bEnabled);
  EXPECT_EQ(none.m_nCheck, -1) << "the check mark is left alone";
  roGetFigManager()->SetActive(fig_);
}

}  // namespace fig_part_save_test
