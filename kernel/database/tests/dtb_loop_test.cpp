// Tests kernel/database/RoDtbCtrlLoop.cpp.
// Walks over records and stores, the text search, packing and reordering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "win/winsys.h"

// A procedure that measures its node itself: a fixed extent from x 50 to 60.
class CFixedExtentProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CFixedExtentProc)

 public:
  int GetMaxRect(CRoDtbRecord*, const ArrangeParam*, int, CRoElemMask*, DRect* pRect) override {
    pRect->minX = 50;
    pRect->minY = 0;
    pRect->maxX = 60;
    pRect->maxY = 10;
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CFixedExtentProc, CRoEntityProc)

namespace dtb_loop_test {

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  int Line(double x, int store = -1) {
    const DtLine l{{x, 0}, {x, 10}};
    return set->Write(store < 0 ? no : store, 0, &l, nullptr);
  }
  int Text(const char* text) {
    ChrInfo info{};
    info.Height = 3;
    const DPoint at{1, 1};
    return set->Write(no, 0, &at, &info, text);
  }
  CRoDtbRecord Get(DWORD a) {
    CRoDtbRecord r;
    set->Read(no, a, &r);
    return r;
  }
};

double StartX(const CRoDtbRecord& r) {
  DtLine l{};
  r.GetDtLine(&l);
  return l.start.x;
}

std::vector<DWORD>& Seen() {
  static std::vector<DWORD> seen;
  return seen;
}
int Record(DWORD, CRoDtbRecord* r, LONG_PTR l) {
  Seen().push_back(r->GetElemNo());
  return static_cast<int>(l);
}

TEST(DtbLoopTest, LoopReadFollowsTheResultProtocolAndItsFlags) {
  Drawing d;
  d.Line(0);
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(1);
  d.set->NodeEnd(d.no, -1);
  d.Line(2);
  d.set->Delete(d.no, 4);

  Seen().clear();
  EXPECT_EQ(d.set->LoopRead(d.no, 0x500, Record, 3), 3);
  EXPECT_EQ(Seen(), (std::vector<DWORD>{1, 2}));
  Seen().clear();
  EXPECT_EQ(d.set->LoopRead(d.no, 0x700, Record, 0), 0);
  EXPECT_EQ(Seen(), (std::vector<DWORD>{1, 2, 4}));
  Seen().clear();
  EXPECT_EQ(d.set->LoopRead(d.no, 0x400,
                            [](DWORD, CRoDtbRecord* r, LONG_PTR) -> int {
                              Seen().push_back(r->GetElemNo());
                              return Seen().size() == 2 ? -100 : 0;
                            },
                            0),
            -100);
  EXPECT_EQ(Seen().size(), 2u);
  Seen().clear();
  EXPECT_EQ(d.set->LoopRead(d.no, 0x500, Record, 0, 99), 0);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(d.set->LoopRead(77, 0x500, Record, 0), -1);
}

TEST(DtbLoopTest, StoreWalksSkipWorkHiddenAndUnrecognisableStores) {
  Drawing d;
  const int work = d.set->CreateWork(-1, 0, nullptr);
  const int hidden = d.set->Create("HIDDEN");
  d.set->StopDisplay(hidden);
  const int norecog = d.set->Create("NORECOG");
  DWORD cond = 0;
  d.set->GetCondition(norecog, &cond);
  d.set->SetCondition(norecog, cond | DTB_STORE_NORECOG);
  std::vector<int> seen;
  auto walk = [&](DWORD flags) {
    seen.clear();
    d.set->DtbLoop(
        flags,
        [](CRoDtb* p, LONG_PTR l) -> int {
          reinterpret_cast<std::vector<int>*>(l)->push_back(p->GetDtbNo());
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&seen));
    return seen;
  };
  EXPECT_EQ(walk(0), (std::vector<int>{d.no}));
  EXPECT_EQ(walk(0x301).size(), 4u);
  EXPECT_EQ(walk(0x100), (std::vector<int>{d.no, work}));
}

TEST(DtbLoopTest, WholeWordSearch) {
  Drawing d;
  const int a = d.Text("pipe AB");
  const int b = d.Text("(AB)");
  const int c = d.Text("AB");
  const int abc = d.Text("ABC");
  d.Text("xAB");
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "AB", 0x30, nullptr, 0), a);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "AB", 0x30, nullptr, 0, a + 1), b);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "AB", 0x30, nullptr, 0, b + 1), c);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "AB", 0x30, nullptr, 0, c + 1), 0);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "B", 0x10, nullptr, 0), a);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "A?C", 0x2, nullptr, 0), abc);
}

TEST(DtbLoopTest, UpperCaseSearchLeavesDoubleByteCharactersAlone) {
  Drawing d;
  // "ソ" is 0x83 0x5C and "ア" 0x83 0x41 in code page 932: the trail bytes
  // look like a backslash and an "A".
  const int a = d.Text("abアc");
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "ABアC", 0x1, nullptr, 0), a);
  const int b = d.Text("xイy");
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "XイY", 0x1, nullptr, 0), b);
  // A search for an upper-case single byte does not hit the trail byte of
  // a double-byte character ("ア" ends in 0x41, "A").
  d.Text("ア");
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "A", 0x11, nullptr, 0), a);
  EXPECT_EQ(d.set->FindRecordString(d.no, 0x8, "A", 0x11, nullptr, 0, a + 1), 0);
}

TEST(DtbLoopTest, PackRenumbersDenselyInOrder) {
  Drawing d;
  d.Line(0);
  d.Line(1);
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(2);
  d.Line(3);
  d.set->NodeEnd(d.no, -1);
  d.set->Delete(d.no, 1);
  d.set->EndUndoBlock(nullptr);
  EXPECT_EQ(d.set->Pack(d.no), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), 4);
  EXPECT_EQ(d.Get(1).GetEtype(), DTB_ETYPE_LINE);
  EXPECT_EQ(d.Get(2).GetEtype(), DTB_ETYPE_NODE);
  EXPECT_EQ(d.Get(2).GetLinkChild(), 3u);
  EXPECT_EQ(d.Get(3).GetLinkNext(), 4u);
  EXPECT_EQ(d.Get(4).GetLinkFather(), 2u);
  for (DWORD a = 1; a <= 4; ++a) EXPECT_EQ(d.Get(a).IsDelete(), 0);
  // The history referred to the store's old addresses.
  EXPECT_EQ(d.fig.GetUndoCtrl()->CanUndo(), 0);
  EXPECT_EQ(d.set->FindName("WORK DTB 0"), -1);
}

std::vector<std::string>& Traces() {
  static std::vector<std::string> traces;
  return traces;
}
void Capture(const char* text) { Traces().emplace_back(text); }

// Packing every store leaves the arrangement store to its own pass, which
// relinks the placed parts; the first pass says it skipped it.
TEST(DtbLoopTest, PackingAllLeavesTheArrangementStoreToItsOwnPass) {
  Drawing d;
  const int arrange = d.set->Create(DTBCTRL_ARRANGE_NAME);
  ASSERT_GE(arrange, 0);
  d.set->SetArrangeDtb(arrange);
  d.Line(1);
  d.Line(2, arrange);
  Traces().clear();
  const brask::DebugOutputSink before = brask::SetDebugOutputSink(&Capture);
  EXPECT_EQ(d.set->Pack(-1), 1);
  brask::SetDebugOutputSink(before);
  EXPECT_EQ(Traces(), std::vector<std::string>{"CRoDtbCtrl::Pack  SymbolDtb Skipped !\n"});
}

// The geometry of a stretch of top-level records, with each element's
// attribute; texts and nodes add nothing, nor do the records inside a node.
TEST(DtbLoopTest, GeometryOfARangeOfRecords) {
  Drawing d;
  const DPoint pt{3, 4};
  const int point = d.set->Write(d.no, 0, &pt, nullptr);
  const int line = d.Line(1);
  d.Text("T");
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(2);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord coloured;
  const DtArc arc{{0, 0}, 2, 0, 90, 0};
  coloured.SetDtArc(&arc);
  coloured.SetColorNo(9);
  const int arcAt = d.set->Write(d.no, coloured);
  ASSERT_GT(point, 0);
  const struct {
    DWORD first, last;
    std::vector<int> kinds;
  } cases[] = {
      {1, 0, {0, 1, 2}},
      {2, 0, {1, 2}},
      {1, DWORD(line), {0, 1}},
      {DWORD(arcAt) + 1, 0, {}},
  };
  for (const auto& c : cases) {
    CRoElemArray out;
    EXPECT_EQ(d.set->Read(d.no, c.first, &out, c.last), 1) << c.first << "-" << c.last;
    std::vector<int> kinds;
    for (int i = 0; i < out.GetCount(); ++i) {
      DtElem raw{};
      kinds.push_back(out.GetElem(i, &raw));
    }
    EXPECT_EQ(kinds, c.kinds) << c.first << "-" << c.last;
  }
  CRoElemArray out;
  ASSERT_EQ(d.set->Read(d.no, DWORD(arcAt), &out, 0), 1);
  DtElem raw{};
  LONG param = 0;
  ASSERT_EQ(out.GetElem(0, &raw, &param), 2);
  ElemAttr attr{};
  std::memcpy(&attr, &param, sizeof attr);
  EXPECT_EQ(int{attr.color}, 9);
  CRoElemArray none;
  EXPECT_EQ(d.set->Read(99, 1, &none, 0), 0);
}

// Bounds over the stores that the store walk admits, timed in the trace.
TEST(DtbLoopTest, BoundsOverTheAdmittedStores) {
  Drawing d;
  const int unrecognised = d.set->Create("NORECOG");
  d.Line(1);
  d.Line(5);
  d.Line(40, unrecognised);
  d.set->SetCondition(unrecognised, DTB_STORE_NORECOG);
  const struct {
    DWORD flags;
    double maxX;
  } cases[] = {{0, 5}, {DTBCTRL_DTB_NORECOG, 40}};
  for (const auto& c : cases) {
    Traces().clear();
    const brask::DebugOutputSink before = brask::SetDebugOutputSink(&Capture);
    DRect r{};
    EXPECT_EQ(d.set->GetMaxRect(&r, 0, 0, c.flags, nullptr, nullptr), 1);
    brask::SetDebugOutputSink(before);
    EXPECT_DOUBLE_EQ(r.minX, 1);
    EXPECT_DOUBLE_EQ(r.maxX, c.maxX);
    ASSERT_EQ(Traces().size(), 1u);
    EXPECT_EQ(Traces()[0].rfind("CRoDtbCtrl::RecordRect  Time = ", 0), 0u) << Traces()[0];
  }
  CRoFig empty;
  DRect r{};
  EXPECT_EQ(empty.GetDtbCtrl()->GetMaxRect(&r, 0, 0, 0, nullptr, nullptr), 0);
}

// A record on a layer shown below the level leaves the bounds, also when
// its procedure measures it; the current layer and a placement that gives
// its own layer decide as well.
TEST(DtbLoopTest, BoundsLeaveOutRecordsOnLayersShownBelowTheLevel) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CFixedExtentProc));
  Drawing d;
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  for (int n : {1, 2}) {
    CRoLayer layer;
    CString name;
    name.Format("L%d", n);
    layer.SetName(name);
    layer.SetCondition(n == 1 ? 2 : 0);  // 1 editable, 2 hidden
    ASSERT_GE(layers->Add(layer, n), 0);
  }
  layers->SetActive(1);
  const DtLine l{{0, 0}, {5, 5}};
  ASSERT_GE(d.set->Write(d.no, 1, &l, nullptr), 1);
  ASSERT_GE(d.set->WriteNode(d.no, 2, "BaseModule::Dimension::Linear", DTB_COND_PROCEDURE, "CFixedExtentProc",
                             "dim", 4),
            1);
  const struct {
    int active;
    int level;
    int placedLayer;  // -1: no placement
    double maxX;
  } cases[] = {
      {1, 0, -1, 60},  // level 0 measures hidden layers too
      {1, 1, -1, 5},   // the hidden layer's node is left out
      {2, 1, -1, 60},  // unless that layer is the current one
      {1, 1, 1, 60},   // a placement's layer decides instead of the record's
  };
  for (const auto& c : cases) {
    layers->SetActive(c.active);
    CRoArrangeParam placed;
    placed.Cond = SMBCOND_ACTIVELAYER;
    placed.LayNo = static_cast<uint16_t>(c.placedLayer);
    const ArrangeParam* param = c.placedLayer >= 0 ? &placed : nullptr;
    DRect one{}, all{};
    ASSERT_EQ(d.set->GetMaxRect(d.no, &one, c.level, 0, nullptr, param), 1) << c.level;
    EXPECT_DOUBLE_EQ(one.maxX, c.maxX) << c.active << " " << c.level;
    ASSERT_EQ(d.set->GetMaxRect(&all, c.level, 0, 0, nullptr, param), 1);
    EXPECT_DOUBLE_EQ(all.maxX, c.maxX) << c.active << " " << c.level;
  }
}

TEST(DtbLoopTest, MoveToTheFrontAndItsUndo) {
  Drawing d;
  for (int i = 0; i < 10; ++i) d.Line(i);
  d.set->EndUndoBlock(nullptr);
  long list[2] = {5, 6};
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 2, list, 0), 0);
  d.set->EndUndoBlock("move");
  EXPECT_EQ(d.set->GetRecordCount(d.no), 12);
  EXPECT_EQ(StartX(d.Get(1)), 4.0);
  EXPECT_EQ(StartX(d.Get(2)), 5.0);
  EXPECT_EQ(d.Get(7).IsDelete(), 1);
  EXPECT_EQ(d.Get(8).IsDelete(), 1);
  EXPECT_EQ(StartX(d.Get(3)), 0.0);
  d.fig.GetUndoCtrl()->DoUndo();
  EXPECT_EQ(d.set->GetRecordCount(d.no), 10);
  for (DWORD a = 1; a <= 10; ++a) {
    EXPECT_EQ(d.Get(a).IsDelete(), 0);
    EXPECT_EQ(StartX(d.Get(a)), a - 1.0);
  }
  d.fig.GetUndoCtrl()->DoRedo();
  EXPECT_EQ(StartX(d.Get(1)), 4.0);
}

TEST(DtbLoopTest, MoveRefusals) {
  Drawing d;
  DWORD node = 0;
  d.Line(0);
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  d.Line(1);
  d.set->NodeEnd(d.no, -1);
  DWORD node2 = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::h", 0, &node2);
  d.Line(2);
  d.set->NodeEnd(d.no, -1);
  long differentLevels[2] = {1, 3};
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 2, differentLevels, 0), -3);
  long differentFathers[2] = {3, 5};
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 2, differentFathers, 0), -4);
  long bad[1] = {99};
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 1, bad, 0), -2);
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 0x30000001, bad, 0), -1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), 5);
}

TEST(DtbLoopTest, MovingTheLastChildToTheHeadAndBack) {
  Drawing d;
  d.Line(0);
  DWORD node = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::g", 0, &node);
  const int a = d.Line(1), b = d.Line(2), c = d.Line(3);
  d.set->NodeEnd(d.no, -1);
  (void)a;
  (void)b;
  d.set->EndUndoBlock(nullptr);
  const DWORD nodeNext = d.Get(node).GetLinkNext();
  long list[1] = {c};
  EXPECT_EQ(d.set->MoveElemOrder(d.no, 1, list, 0), 0);
  d.set->EndUndoBlock(nullptr);
  const DWORD first = d.Get(node).GetLinkChild();
  EXPECT_EQ(first, node + 1);
  EXPECT_EQ(StartX(d.Get(first)), 3.0);
  EXPECT_EQ(d.Get(first).GetLinkFather(), node);
  d.fig.GetUndoCtrl()->DoUndo();
  EXPECT_EQ(d.Get(node).GetLinkChild(), 3u);
  EXPECT_EQ(d.Get(node).GetLinkNext(), nodeNext);
  EXPECT_EQ(d.Get(3).GetLinkNext(), 4u);
  EXPECT_EQ(d.Get(4).GetLinkNext(), 5u);
  EXPECT_EQ(d.Get(5).GetLinkNext(), 0u);
  EXPECT_EQ(d.Get(5).IsDelete(), 0);
}

}  // namespace dtb_loop_test
