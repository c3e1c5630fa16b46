// Tests kernel/figure/RoProcCtrl.cpp.
// The editing control: shifts, turns, zooms, mirrors, stretches, attribute
// exchange, copies with repetitions and moves between stores and drawings
// (layers, styles, tips and colours translated); each operation is one undo
// step that undoes and redoes to the byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "database/roDtbRecord.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoTip.h"

// A procedure that copies its records between drawings itself when told to.
class CProcCtrlTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CProcCtrlTestProc)

 public:
  static int s_claim;
  static int s_calls;
  static double s_zoomSeen;
  static CRoFig* s_dstSeen;
  int CopyFigRecord(CRoDtbRecord*, CRoFigAttrConv* pConv) override {
    ++s_calls;
    s_zoomSeen = CRoProcCtrl::m_DirDtbArrange.Zoom.x;
    s_dstSeen = pConv != nullptr ? pConv->GetDstFig() : nullptr;
    return s_claim;
  }
};
IMPLEMENT_DYNCREATE(CProcCtrlTestProc, CRoEntityProc)
int CProcCtrlTestProc::s_claim = 0;
int CProcCtrlTestProc::s_calls = 0;
double CProcCtrlTestProc::s_zoomSeen = 0.0;
CRoFig* CProcCtrlTestProc::s_dstSeen = nullptr;

namespace fig_procctrl_test {

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  Drawing() {
    const DRect area{0, 0, 400, 400};
    fig.GetFigInt()->SetArea(&area, 0);
  }
  CRoDtb* Store(int n = -1) { return set->GetPtr(n < 0 ? no : n); }
  int Line(double x1, double y1, double x2, double y2, int layer = 0, const LinAttr* a = nullptr, DWORD cond = 0,
           int store = -1) {
    CRoDtbRecord rec;
    const DtLine l{{x1, y1}, {x2, y2}};
    rec.SetDtLine(&l);
    rec.SetLayNo(layer);
    if (a != nullptr) rec.SetLineAttr(a);
    rec.SetCondition(cond);
    return set->Write(store < 0 ? no : store, rec);
  }
  CRoDtbRecord Get(DWORD a, int store = -1) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(store < 0 ? no : store, a, &r), 0) << a;
    return r;
  }
  DtLine LineAt(DWORD a, int store = -1) {
    DtLine l{};
    EXPECT_TRUE(Get(a, store).GetDtLine(&l)) << a;
    return l;
  }
  // A group with two lines, a text and an attribute record; its address.
  int Group(double x, double y, int store = -1) {
    const int s = store < 0 ? no : store;
    DWORD node = 0;
    set->WriteNodeBegin(s, "BaseModule::Group::grp", 0, &node);
    Line(x, y, x + 10, y, 0, nullptr, 0, s);
    Line(x, y, x, y + 10, 0, nullptr, 0, s);
    ChrInfo info{};
    info.Height = info.Width = 3;
    const DPoint at{x + 1, y + 1};
    set->Write(s, 0, &at, &info, "テキスト");
    set->WriteAttr(s, "attr", 5);
    set->NodeEnd(s, -1);
    return static_cast<int>(node);
  }
};

int AddLayer(CRoFig& fig, const char* name, int number) {
  CRoLayer layer;
  layer.SetName(name);
  const int index = fig.GetLayerCtrl()->Add(layer, number);
  return index < 0 ? -1 : fig.GetLayerCtrl()->GetAt(index)->GetNo();
}

using Cells = std::vector<uint8_t>;

// Every store of the figure: name, cell count and cells.
Cells AllCells(CRoDtbCtrl* set) {
  Cells out;
  for (int n = set->GetNextDtbNo(-1); n >= 0; n = set->GetNextDtbNo(n)) {
    CRoDtb* p = set->GetPtr(n);
    const std::string name = p->GetName();
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    for (int a = 1; a <= p->GetRecordCount(); ++a) {
      const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
      out.insert(out.end(), c->raw, c->raw + DTB_CELL_SIZE);
    }
  }
  return out;
}

std::vector<DWORD> Live(CRoDtb* p, bool topOnly) {
  std::vector<DWORD> out;
  for (int a = 1; a <= p->GetRecordCount(); ++a) {
    const CellRecord* c = p->GetPtr(static_cast<DWORD>(a));
    if (c->head.flags == 0 && (!topOnly || c->head.level == 0)) out.push_back(static_cast<DWORD>(a));
  }
  return out;
}

void ExpectPoint(const DPoint& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// ---------------------------------------------------------------------------
// Transforms

TEST(ProcCtrl, CopyRepeatsShiftTurnAndZoom) {
  const double r40 = 40.0 * M_PI / 180.0, r200 = 200.0 * M_PI / 180.0;
  struct Case {
    const char* what;
    std::function<void(CRoProcCtrl&)> set;
    int repeat;
    std::vector<DtLine> expected;  // the copies in order
  } cases[] = {
      {"shift", [](CRoProcCtrl& c) { const DPoint a{0, 0}, b{10, 0}; c.SetPrll(&a, &b); }, 3,
       {{{11, 0}, {12, 0}}, {{21, 0}, {22, 0}}, {{31, 0}, {32, 0}}}},
      {"turn", [](CRoProcCtrl& c) { const DPoint o{0, 0}; c.SetRote(&o, 200.0); }, 2,
       {{{std::cos(r200), std::sin(r200)}, {2 * std::cos(r200), 2 * std::sin(r200)}},
        {{std::cos(r40), std::sin(r40)}, {2 * std::cos(r40), 2 * std::sin(r40)}}}},
      {"zoom", [](CRoProcCtrl& c) { const DPoint o{0, 0}, f{2, 2}; c.SetZoom(&o, &f, 0); }, 3,
       {{{2, 0}, {4, 0}}, {{4, 0}, {8, 0}}, {{8, 0}, {16, 0}}}},
  };
  for (const Case& c : cases) {
    Drawing d;
    ASSERT_EQ(d.Line(1, 0, 2, 0), 1);
    CRoProcCtrl edit;
    c.set(edit);
    edit.SetData(&d.fig, d.Store());
    EXPECT_GE(edit.Copy(nullptr, nullptr, c.repeat), 0) << c.what;
    ASSERT_EQ(d.Store()->GetRecordCount(), 1 + c.repeat) << c.what;
    for (int k = 0; k < c.repeat; ++k) {
      const DtLine l = d.LineAt(static_cast<DWORD>(2 + k));
      ExpectPoint(l.start, c.expected[k].start.x, c.expected[k].start.y, c.what);
      ExpectPoint(l.end, c.expected[k].end.x, c.expected[k].end.y, c.what);
    }
    ExpectPoint(d.LineAt(1).start, 1, 0, c.what);  // the original stays
    // The parameters are put back after the passes.
    DPoint from{}, to{};
    if (edit.GetPrll(&from, &to)) ExpectPoint(to, 10, 0, c.what);
  }
}

TEST(ProcCtrl, ConditionBitsAndLayerScalesShapeTheTransform) {
  Drawing d;
  AddLayer(d.fig, "scaled", 1);
  CRoLayer* scaled = d.fig.GetLayerCtrl()->GetLayer(1);
  ASSERT_NE(scaled, nullptr);
  scaled->SetScale(2, 1, 2, 1);
  ASSERT_DOUBLE_EQ(scaled->GetScale().x, 2.0);

  const int fixed = d.Line(10, 0, 20, 0, 0, nullptr, DTB_COND_NOPRLL);
  const int plain = d.Line(10, 0, 20, 0);
  const int onScaled = d.Line(1, 1, 2, 2, 1);
  CRoProcCtrl edit;
  const DPoint o{0, 0}, to{10, 10};
  edit.SetRote(&o, 90.0);
  edit.SetData(&d.fig, d.Store());
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  // Turned, but the forbidden shift is left out.
  edit.Reset();
  edit.SetPrll(&o, &to);
  const int list[] = {fixed, plain};
  edit.SetData(&d.fig, d.Store(), list, 2);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  ExpectPoint(d.LineAt(static_cast<DWORD>(fixed)).start, 0, 10, "fixed");
  ExpectPoint(d.LineAt(static_cast<DWORD>(plain)).start, 10, 20, "plain");
  // Layer scale 2: a shift by (10, 10) moves the stored coordinates by (5, 5)
  // (after the turn about the origin, which the scale also divides).
  const DtLine l = d.LineAt(static_cast<DWORD>(onScaled));
  ExpectPoint(l.start, -1, 1, "scaled");
  edit.SetData(&d.fig, d.Store(), &onScaled, 1);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  ExpectPoint(d.LineAt(static_cast<DWORD>(onScaled)).start, 4, 6, "scaled shift");
}

TEST(ProcCtrl, MirrorAndZoomOrderAndDeletion) {
  Drawing d;
  const int a = d.Line(1, 1, 3, 1);
  d.Line(5, 5, 6, 6);
  CRoProcCtrl edit;
  const DPoint o{0, 0}, f{2, 2};
  const DtLine axis{{0, 0}, {0, 10}};
  edit.SetZoom(&o, &f, 0);
  edit.SetMirr(&axis, 0);
  edit.SetData(&d.fig, d.Store(), &a, 1);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  const DtLine l = d.LineAt(static_cast<DWORD>(a));
  ExpectPoint(l.start, -2, 2, "zoomed then mirrored");
  CRoProcCtrl del;
  del.SetData(&d.fig, d.Store());
  EXPECT_EQ(del.Delete(), 0);
  EXPECT_TRUE(Live(d.Store(), false).empty());
}

// ---------------------------------------------------------------------------
// Nodes and stores

TEST(ProcCtrl, MovingANodeIntoAnotherStoreMovesItsChildrenAndDeletesTheSource) {
  Drawing d;
  const int other = d.set->Create("OTHER DTB");
  const int node = d.Group(0, 0);
  // A nested group inside a second group.
  DWORD outer = 0;
  d.set->WriteNodeBegin(d.no, "BaseModule::Group::outer", 0, &outer);
  d.Line(50, 50, 60, 60);
  d.Group(70, 70);
  d.set->NodeEnd(d.no, -1);
  const size_t records = Live(d.Store(), false).size();
  CRoProcCtrl edit;
  const DPoint a{0, 0}, b{100, 0};
  edit.SetPrll(&a, &b);
  edit.SetData(&d.fig, d.Store());
  ASSERT_GE(edit.Move(nullptr, d.Store(other)), 0);
  EXPECT_TRUE(Live(d.Store(), false).empty());
  CRoDtb* o = d.Store(other);
  const std::vector<DWORD> top = Live(o, true);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(Live(o, false).size(), records);
  CRoDtbRecord moved = d.Get(top[0], other);
  ASSERT_TRUE(moved.IsNodeType());
  CRoDtbRecord first = d.Get(moved.GetLinkChild(), other);
  EXPECT_EQ(first.GetLevel(), 1);
  ExpectPoint(d.LineAt(moved.GetLinkChild(), other).start, 100, 0, "child moved");
  EXPECT_NE(moved.GetLinkAttr(), 0u);
  (void)node;
}

TEST(ProcCtrl, NodesWithinAStoreMoveWithTheirChildrenAlsoOverTheWholeDrawing) {
  Drawing d;
  const int node = d.Group(0, 0);
  const int second = d.set->Create("SECOND DTB");
  d.Line(1, 1, 2, 2, 0, nullptr, 0, second);
  // A work store showing the line: the line moves once, in its own store.
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  ASSERT_GE(work.Write(second, 1, 0), 1);
  CRoProcCtrl edit;
  const DPoint a{0, 0}, b{5, 5};
  edit.SetPrll(&a, &b);
  edit.SetData(&d.fig, nullptr);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  const CRoDtbRecord n = d.Get(static_cast<DWORD>(node));
  ExpectPoint(d.LineAt(n.GetLinkChild()).start, 5, 5, "child of a node");
  ExpectPoint(d.LineAt(1, second).start, 6, 6, "other store");
  work.Close();
}

TEST(ProcCtrl, WholeDrawingIntoOneOfItsStoresTakesEachRecordOnce) {
  struct Case {
    const char* what;
    bool copy;
    size_t records;  // top-level records of the target store afterwards
  } cases[] = {{"copy", true, 3}, {"move", false, 2}};
  for (const Case& c : cases) {
    Drawing d;
    const int other = d.set->Create("OTHER DTB");
    d.Line(0, 0, 1, 0);
    d.Line(0, 5, 1, 5, 0, nullptr, 0, other);
    CRoProcCtrl edit;
    const DPoint a{0, 0}, b{10, 0};
    edit.SetPrll(&a, &b);
    edit.SetData(&d.fig, nullptr);
    const int r = c.copy ? edit.Copy(nullptr, d.Store(other), 1) : edit.Move(nullptr, d.Store(other));
    ASSERT_GE(r, 0) << c.what;
    const std::vector<DWORD> top = Live(d.Store(other), true);
    ASSERT_EQ(top.size(), c.records) << c.what;
    // Every record written into the store was shifted once.
    for (DWORD at : top) {
      const DtLine l = d.LineAt(at, other);
      if (at == 1 && c.copy) continue;  // the original stays
      EXPECT_NEAR(l.start.x, 10.0, 1e-9) << c.what << " " << at;
    }
  }
}

TEST(ProcCtrl, StretchNeedsALinkedWorkStoreAndDeletesCollapsedLines) {
  Drawing d;
  const int line = d.Line(0, 0, 10, 0);
  const int moved = d.Line(20, 0, 30, 0);
  const Cells before = AllCells(d.set);
  CRoProcCtrl edit;
  const DPoint off{10, 0};
  const DRect window{-1, -1, 1, 1};
  edit.SetParm(&off, &window, 0);
  edit.SetData(&d.fig, d.Store());
  EXPECT_EQ(edit.Parm(), -1);
  EXPECT_EQ(AllCells(d.set), before);

  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  // A picked end at the line's start, linked to the line; the other line
  // is linked whole.
  CRoDtbRecord picked;
  const DPoint at{0, 0};
  picked.SetDtPoint(&at);
  SchPointRec pt{};
  pt.x = 0;
  pt.y = 0;
  ASSERT_TRUE(picked.SetExAttr("CRoGroupSch::SCHPOINT", &pt, sizeof pt));
  ASSERT_GE(work.Write(picked, d.no, line, 0), 1);
  ASSERT_GE(work.Write(d.no, moved, 0), 1);
  edit.SetData(work, 1);
  EXPECT_GE(edit.Parm(), 0);
  EXPECT_TRUE(d.Get(static_cast<DWORD>(line)).IsDelete());
  ExpectPoint(d.LineAt(static_cast<DWORD>(moved)).start, 30, 0, "linked whole");
  work.Close();
}

// ---------------------------------------------------------------------------
// Parameters

TEST(ProcCtrl, ParameterBlocksAndMarkers) {
  CRoProcCtrl edit;
  int style = 0, pen = 0;
  EXPECT_EQ(edit.GetEchgCharAttr(&pen, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  edit.SetEchgCharStyle(5);
  EXPECT_EQ(edit.GetEchgCharAttr(&pen, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(edit.GetEchgCharStyle(&style), 1);
  EXPECT_EQ(style, 5);
  edit.SetEchgCharAttr(3, 4, 0, 0, 0, 1);
  EXPECT_EQ(edit.GetEchgCharAttr(&pen, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(pen, 3);
  EXPECT_EQ(edit.GetEchgCharStyle(&style), 0);
  double h = 0;
  EXPECT_EQ(edit.GetEchgCharInfo(&h, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(h, -1.0);
  edit.Reset();
  EXPECT_EQ(edit.GetOperation(), 0u);
  DPoint off{};
  DPoint from{}, to{};
  const DPoint o{3, 4};
  const DRect w{0, 0, 1, 1};
  edit.SetParm(&o, &w, 0);
  EXPECT_EQ(edit.GetParm(&off, nullptr, nullptr), 1);
  EXPECT_EQ(edit.GetPrll(&from, &to), 1);
  ExpectPoint(to, 3, 4, "stretch shift");
  EXPECT_EQ(edit.GetOperation(), PROC_PARM | PROC_PRLL);

  // The exchange table is copied, not shared.
  const int table[] = {9, 1, 2};
  edit.SetEchgLayNo(table, 3);
  CRoProcCtrl copy(edit);
  int count = 0;
  const int* mine = edit.GetEchgLayNo(&count);
  const int* theirs = copy.GetEchgLayNo(&count);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(theirs[0], 9);
  copy = edit;
  edit.SetEchgLayNo(nullptr, 0);
  EXPECT_EQ(edit.GetEchgLayNo(&count), nullptr);
  EXPECT_EQ(copy.GetEchgLayNo(&count)[2], 2);
}

TEST(ProcCtrl, ExchangeWithinADrawing) {
  Drawing d;
  AddLayer(d.fig, "L4", 4);
  LinAttr la{1, 5, 0, 0, 0, 0};
  const int line = d.Line(0, 0, 1, 1, 2, &la);
  ChrInfo info{};
  info.Height = info.Width = 3;
  info.Slant = 10;
  info.Attr.pen = 6;
  info.Attr.ColorNo = 8;
  const DPoint at{0, 0};
  const int text = d.set->Write(d.no, 3, &at, &info, "abc");
  const int far = d.Line(0, 0, 1, 1, 900);
  CRoProcCtrl edit;
  edit.SetData(&d.fig, d.Store());
  ASSERT_EQ(edit.SetEchgLayer(4, -1), 1);
  edit.SetEchgLine(3, -2, -2, -2, -2, -2, -2);
  edit.SetEchgCharAttr(-2, -2, -2, -2, -2, -2);
  edit.SetEchgCharInfo(-1.0, -1.0, -1.0, 1000.0, 50.0, -1.0);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  CRoDtbRecord l = d.Get(static_cast<DWORD>(line));
  EXPECT_EQ(l.GetLayNo(), 4);
  EXPECT_EQ(l.GetPen(), 3);
  EXPECT_EQ(l.GetColorNo(), 5);
  CRoDtbRecord t = d.Get(static_cast<DWORD>(text));
  DPoint p{};
  ChrInfo got{};
  int style = -1;
  ASSERT_TRUE(t.GetDtChar(&p, &got, &style));
  EXPECT_EQ(int{got.Attr.pen}, 6);
  EXPECT_EQ(int{got.Attr.ColorNo}, 8);
  EXPECT_EQ(got.Slant, 10.0);  // 50 is out of range
  EXPECT_EQ(t.GetLayNo(), 4);
  // A layer beyond the table keeps its number.
  EXPECT_EQ(d.Get(static_cast<DWORD>(far)).GetLayNo(), 900);
  edit.SetEchgCharInfo(-1.0, -1.0, -1.0, 1000.0, 45.0, -1.0);
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  ASSERT_TRUE(d.Get(static_cast<DWORD>(text)).GetDtChar(&p, &got, &style));
  EXPECT_EQ(got.Slant, 45.0);
}

TEST(ProcCtrl, LineAttributeExchangeTakesOnlyValidValues) {
  const PROCPARAM_ECHGLINE none{-2, -2, -2, -2, -2, -2, -2};
  struct Row {
    const char* what;
    DWORD cond;
    PROCPARAM_ECHGLINE line, dim;
    LinAttr before, expected;
  } rows[] = {
      {"pen and colour", 0, {3, 9, -2, -2, -2, -2, -2}, none, {1, 5, 0, 0, 0, 0}, {3, 9, 0, 0, 0, 0}},
      {"a dimension part takes the dimension block", 0x20, {3, 9, -2, -2, -2, -2, -2}, {7, 2, -2, -2, -2, -2, -2},
       {1, 5, 0, 0, 0, 0}, {7, 2, 0, 0, 0, 0}},
      {"out of range values keep the old ones", 0, {16, 257, 99, 0x30, 2, -2, 7}, none, {1, 5, 1, 1, 0, 0x1005},
       {1, 5, 1, 1, 2, 0x1005}},
      {"fill colour and style", 0, {-2, -2, 3, -2, -2, 12, 3}, none, {1, 5, 0, 0, 0, 0x1005}, {1, 5, 3, 0, 0, 0x300C}},
  };
  for (const Row& r : rows) {
    Drawing d;
    const int a = d.Line(0, 0, 1, 1, 0, &r.before, r.cond);
    CRoProcCtrl edit;
    const PROCPARAM_ECHGLINE& l = r.line;
    const PROCPARAM_ECHGLINE& m = r.dim;
    edit.SetEchgLine(l.pen, l.color, l.style, l.tips, l.tipe, l.fillColor, l.fillStyle);
    edit.SetEchgDimLine(m.pen, m.color, m.style, m.tips, m.tipe, m.fillColor, m.fillStyle);
    edit.SetData(&d.fig, d.Store());
    ASSERT_GE(edit.Move(nullptr, nullptr), 0) << r.what;
    LinAttr got{};
    ASSERT_TRUE(d.Get(static_cast<DWORD>(a)).GetLineAttr(&got)) << r.what;
    EXPECT_EQ(int{got.pen}, int{r.expected.pen}) << r.what;
    EXPECT_EQ(int{got.color}, int{r.expected.color}) << r.what;
    EXPECT_EQ(int{got.style}, int{r.expected.style}) << r.what;
    EXPECT_EQ(int{got.startTip}, int{r.expected.startTip}) << r.what;
    EXPECT_EQ(int{got.endTip}, int{r.expected.endTip}) << r.what;
    EXPECT_EQ(int{got.fill}, int{r.expected.fill}) << r.what;
  }
}

// ---------------------------------------------------------------------------
// Between drawings

struct TwoDrawings {
  Drawing src, dst;
  int srcUser = -1, dstUser = -1;
  TwoDrawings() {
    AddLayer(src.fig, "A", 3);
    AddLayer(src.fig, "B", 5);
    AddLayer(src.fig, "C", 6);
    AddLayer(dst.fig, "A", 7);
    ColorInfo s{}, t{};
    src.fig.GetFigInt()->GetSaveColorInfo(&s);
    dst.fig.GetFigInt()->GetSaveColorInfo(&t);
    for (int i = 0; i < 256; ++i) s.palette[i] = t.palette[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
    s.palette[19] = RGB(40, 215, 24);  // colour 20 stands at 41 in the destination
    t.palette[40] = RGB(40, 215, 24);
    src.fig.GetFigInt()->SetSaveColorInfo(&s);
    dst.fig.GetFigInt()->SetSaveColorInfo(&t);
    CRoLineStyle user;
    user.SetName("点線X");
    src.fig.GetLineStyleCtrl()->Add(user, 20);
    CRoTipInfo tip;
    tip.SetName("矢印X");
    src.fig.GetTipInfoCtrl()->Add(tip, 18);
    CRoCharStyle chr;
    chr.SetName("見出し");
    src.fig.GetCharStyleCtrl()->Add(chr, 12);
    src.fig.GetUndoCtrl()->Reset();
    dst.fig.GetUndoCtrl()->Reset();
  }
  std::string DstLayerName(int number) {
    const CRoLayer* l = dst.fig.GetLayerCtrl()->GetLayer(number);
    return l != nullptr ? l->GetName().GetString() : "";
  }
};

TEST(ProcCtrl, CopiesBetweenDrawingsTranslateLayersStylesTipsAndColours) {
  struct Row {
    const char* what;
    int layer, color, style, tips, tipe;
    // expected in the destination
    const char* layerName;  // "" for layer 65535
    int toColor;
    const char* styleName;  // null: the number itself
    int toStyle;
    const char* tipName;  // null: the byte itself
    int toTips, toTipe;
  } rows[] = {
      {"same-name layer, plain", 3, 1, 0, 0, 0, "A", 1, nullptr, 0, nullptr, 0, 0},
      {"new layer, moved colour", 5, 20, 2, 0, 0, "B", 41, nullptr, 2, nullptr, 0, 0},
      {"user style and tip", 3, 10, 20, 0x52, 0x45, "A", 10, "点線X", -1, "矢印X", 0x40, 0x45},
      {"no layer", 65535, 0, 0, 0, 0, "", 0, nullptr, 0, nullptr, 0, 0},
      {"second record on the new layer", 5, 256, 0, 0, 0, "B", 256, nullptr, 0, nullptr, 0, 0},
  };
  TwoDrawings t;
  std::vector<int> addresses;
  for (const Row& r : rows) {
    LinAttr a{1, static_cast<uint16_t>(r.color), static_cast<uint8_t>(r.style), static_cast<uint8_t>(r.tips),
              static_cast<uint8_t>(r.tipe), 0};
    addresses.push_back(t.src.Line(0, 0, 1, 0, r.layer, &a));
  }
  const Cells dstBefore = AllCells(t.dst.set);
  const int layersBefore = t.dst.fig.GetLayerCtrl()->GetCount();
  const int stylesBefore = t.dst.fig.GetLineStyleCtrl()->GetCount();
  const Cells srcBefore = AllCells(t.src.set);

  t.dst.set->StartUndoBlock("copy");
  CRoProcCtrl edit;
  const DPoint from{0, 0}, to{3, 4};
  edit.SetPrll(&from, &to);
  edit.SetData(&t.src.fig, t.src.Store());
  ASSERT_GE(edit.Copy(&t.dst.fig, nullptr, 1), 0);
  t.dst.set->EndUndoBlock(nullptr);
  EXPECT_EQ(AllCells(t.src.set), srcBefore);

  ASSERT_EQ(t.dst.Store()->GetRecordCount(), static_cast<int>(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    CRoDtbRecord rec = t.dst.Get(static_cast<DWORD>(i + 1));
    if (r.layerName[0] == 0)
      EXPECT_EQ(rec.GetLayNo(), 65535) << r.what;
    else
      EXPECT_EQ(t.DstLayerName(rec.GetLayNo()), r.layerName) << r.what;
    EXPECT_EQ(rec.GetColorNo(), r.toColor) << r.what;
    if (r.styleName != nullptr) {
      const CRoLineStyle* s = t.dst.fig.GetLineStyleCtrl()->GetStyle(rec.GetLineStyle());
      ASSERT_NE(s, nullptr) << r.what;
      EXPECT_STREQ(s->GetName().GetString(), r.styleName) << r.what;
    } else {
      EXPECT_EQ(rec.GetLineStyle(), r.toStyle) << r.what;
    }
    int tips = 0, tipe = 0;
    rec.GetTip(&tips, &tipe);
    if (r.tipName != nullptr) {
      EXPECT_EQ(tips & 0xC0, r.toTips) << r.what;
      const CRoTipInfo* tip = t.dst.fig.GetTipInfoCtrl()->GetTipInfo(tips & 0x3F);
      ASSERT_NE(tip, nullptr) << r.what;
      EXPECT_STREQ(tip->GetName().GetString(), r.tipName) << r.what;
    } else {
      EXPECT_EQ(tips, r.toTips) << r.what;
    }
    EXPECT_EQ(tipe, r.toTipe) << r.what;
    ExpectPoint(t.dst.LineAt(static_cast<DWORD>(i + 1)).start, 3, 4, r.what);
  }
  // Layer B was added once; layer C, unused, not at all.
  EXPECT_EQ(t.dst.fig.GetLayerCtrl()->GetCount(), layersBefore + 1);
  EXPECT_EQ(t.dst.fig.GetLayerCtrl()->GetLayer("C"), nullptr);

  // One undo step in the destination takes records and table entries back.
  const Cells dstAfter = AllCells(t.dst.set);
  ASSERT_TRUE(t.dst.fig.GetUndoCtrl()->CanUndo());
  ASSERT_GT(t.dst.fig.GetUndoCtrl()->DoUndo(), 0);
  EXPECT_FALSE(t.dst.fig.GetUndoCtrl()->CanUndo());
  EXPECT_EQ(AllCells(t.dst.set), dstBefore);
  EXPECT_EQ(t.dst.fig.GetLayerCtrl()->GetCount(), layersBefore);
  EXPECT_EQ(t.dst.fig.GetLineStyleCtrl()->GetCount(), stylesBefore);
  ASSERT_GT(t.dst.fig.GetUndoCtrl()->DoRedo(), 0);
  EXPECT_EQ(AllCells(t.dst.set), dstAfter);
  EXPECT_EQ(t.dst.fig.GetLayerCtrl()->GetCount(), layersBefore + 1);
}

TEST(ProcCtrl, TextsAndPointsBetweenDrawings) {
  TwoDrawings t;
  ChrInfo info{};
  info.Height = info.Width = 3;
  info.Attr.ColorNo = 20;
  info.Attr.pen = 2;
  const DPoint at{1, 1};
  CRoDtbRecord text;
  text.SetDtChar(&at, &info, 12);
  text.SetDtCharString("見出し文字");
  text.SetLayNo(6);
  t.src.set->Write(t.src.no, text);
  const DPoint p{2, 2};
  PntAttr pa{3, 20, 1};
  t.src.set->Write(t.src.no, 65535, &p, &pa);

  struct Case {
    const char* what;
    std::function<void(CRoProcCtrl&)> set;
    int pen, color, style, pointColor;
  } cases[] = {
      {"translated only", [](CRoProcCtrl&) {}, 2, 41, 0, 41},
      {"requested pen and colour", [](CRoProcCtrl& c) {
         c.SetEchgCharAttr(9, 7, -2, -2, -2, -2);
         c.SetEchgPoint(-2, 300, -2);
       }, 9, 7, 0, 41},
  };
  ColorInfo palette{};
  t.dst.fig.GetFigInt()->GetSaveColorInfo(&palette);
  for (const Case& c : cases) {
    Drawing dst;
    dst.fig.GetFigInt()->SetSaveColorInfo(&palette);
    CRoProcCtrl edit;
    c.set(edit);
    edit.SetData(&t.src.fig, t.src.Store());
    ASSERT_GE(edit.Copy(&dst.fig, nullptr, 1), 0) << c.what;
    DPoint got{};
    ChrInfo out{};
    int style = -1;
    CRoDtbRecord copied = dst.Get(1);
    ASSERT_TRUE(copied.GetDtChar(&got, &out, &style)) << c.what;
    EXPECT_EQ(int{out.Attr.pen}, c.pen) << c.what;
    EXPECT_EQ(int{out.Attr.ColorNo}, c.color) << c.what;
    // The destination has no style 12 equal to the text.
    EXPECT_EQ(style, c.style) << c.what;
    CString s;
    copied.GetDtCharString(&s);
    EXPECT_STREQ(s.GetString(), "見出し文字") << c.what;
    ASSERT_NE(dst.fig.GetLayerCtrl()->GetLayer(copied.GetLayNo()), nullptr) << c.what;
    EXPECT_STREQ(dst.fig.GetLayerCtrl()->GetLayer(copied.GetLayNo())->GetName().GetString(), "C");
    const std::vector<DWORD> top = Live(dst.Store(), true);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(dst.Get(top[1]).GetColorNo(), c.pointColor) << c.what;
  }
}

TEST(ProcCtrl, MoveBetweenDrawingsIsOneUndoStepOnEachSide) {
  TwoDrawings t;
  t.src.Line(0, 0, 1, 1, 5);
  t.src.Group(10, 10);
  const Cells srcBefore = AllCells(t.src.set), dstBefore = AllCells(t.dst.set);
  t.src.set->StartUndoBlock("move");
  t.dst.set->StartUndoBlock("move");
  CRoProcCtrl edit;
  edit.SetData(&t.src.fig, t.src.Store());
  ASSERT_GE(edit.Move(&t.dst.fig, nullptr), 0);
  t.src.set->EndUndoBlock(nullptr);
  t.dst.set->EndUndoBlock(nullptr);
  EXPECT_TRUE(Live(t.src.Store(), false).empty());
  EXPECT_EQ(Live(t.dst.Store(), true).size(), 2u);
  const Cells srcAfter = AllCells(t.src.set), dstAfter = AllCells(t.dst.set);
  for (CRoFig* f : {&t.src.fig, &t.dst.fig}) ASSERT_GT(f->GetUndoCtrl()->DoUndo(), 0);
  EXPECT_EQ(AllCells(t.src.set), srcBefore);
  EXPECT_EQ(AllCells(t.dst.set), dstBefore);
  for (CRoFig* f : {&t.src.fig, &t.dst.fig}) ASSERT_GT(f->GetUndoCtrl()->DoRedo(), 0);
  EXPECT_EQ(AllCells(t.src.set), srcAfter);
  EXPECT_EQ(AllCells(t.dst.set), dstAfter);
}

// ---------------------------------------------------------------------------
// Undo and redo of every operation

TEST(ProcCtrl, EveryOperationUndoesAndRedoesCellForCell) {
  struct Case {
    const char* what;
    std::function<int(Drawing&, CRoProcCtrl&, int other)> run;
  } cases[] = {
      {"shift", [](Drawing& d, CRoProcCtrl& c, int) {
         const DPoint a{0, 0}, b{7, 3};
         c.SetPrll(&a, &b);
         return c.Move(nullptr, nullptr);
       }},
      {"turn", [](Drawing&, CRoProcCtrl& c, int) {
         const DPoint o{5, 5};
         c.SetRote(&o, 33.0);
         return c.Move(nullptr, nullptr);
       }},
      {"zoom", [](Drawing&, CRoProcCtrl& c, int) {
         const DPoint o{1, 2}, f{1.5, 0.5};
         c.SetZoom(&o, &f, 1);
         return c.Move(nullptr, nullptr);
       }},
      {"mirror", [](Drawing&, CRoProcCtrl& c, int) {
         const DtLine axis{{0, 0}, {10, 3}};
         c.SetMirr(&axis, 0);
         return c.Move(nullptr, nullptr);
       }},
      {"exchange", [](Drawing&, CRoProcCtrl& c, int) {
         c.SetEchgLayNo(std::vector<int>{1, 2, 2, 2}.data(), 4);
         c.SetEchgLine(4, 9, -2, -2, -2, -2, -2);
         c.SetEchgCharAttr(2, 3, -2, -2, -2, -2);
         return c.Move(nullptr, nullptr);
       }},
      {"copy three times", [](Drawing&, CRoProcCtrl& c, int) {
         const DPoint a{0, 0}, b{1, 1};
         c.SetPrll(&a, &b);
         const DPoint o{0, 0};
         c.SetRote(&o, 10.0);
         return c.Copy(nullptr, nullptr, 3);
       }},
      {"copy into another store", [](Drawing& d, CRoProcCtrl& c, int other) {
         return c.Copy(nullptr, d.Store(other), 1);
       }},
      {"move into another store", [](Drawing& d, CRoProcCtrl& c, int other) {
         const DPoint a{0, 0}, b{2, 0};
         c.SetPrll(&a, &b);
         return c.Move(nullptr, d.Store(other));
       }},
      {"delete", [](Drawing&, CRoProcCtrl& c, int) { return c.Delete(); }},
      {"whole drawing", [](Drawing& d, CRoProcCtrl& c, int) {
         const DPoint a{0, 0}, b{0, 9};
         c.SetPrll(&a, &b);
         c.SetData(&d.fig, nullptr);
         return c.Move(nullptr, nullptr);
       }},
      {"stretch", [](Drawing& d, CRoProcCtrl& c, int) {
         CRoWorkDtb work;
         work.Open(&d.fig);
         for (DWORD a : Live(d.Store(), true)) work.Write(d.no, static_cast<int>(a), 0);
         const DPoint off{3, 3};
         const DRect w{-100, -100, 100, 100};
         c.SetParm(&off, &w, 0);
         c.SetData(work, 1);
         const int r = c.Parm();
         work.Close();
         return r;
       }},
  };
  for (const Case& c : cases) {
    Drawing d;
    AddLayer(d.fig, "one", 1);
    const int other = d.set->Create("OTHER DTB");
    d.Line(0, 0, 10, 10);
    d.Line(3, 4, 8, 1, 1);
    d.Group(20, 20);
    const DPoint pts[] = {{0, 0}, {5, 1}, {7, 7}};
    DtPolyLine pl{};
    pl.count = 3;
    pl.points = const_cast<DPoint*>(pts);
    d.set->Write(d.no, 0, &pl, nullptr);
    d.fig.GetUndoCtrl()->Reset();
    const Cells start = AllCells(d.set);
    d.set->StartUndoBlock(c.what);
    CRoProcCtrl edit;
    edit.SetData(&d.fig, d.Store());
    EXPECT_GE(c.run(d, edit, other), 0) << c.what;
    d.set->EndUndoBlock(nullptr);
    const Cells edited = AllCells(d.set);
    EXPECT_NE(edited, start) << c.what;
    CRoUndoCtrl* undo = d.fig.GetUndoCtrl();
    ASSERT_EQ(undo->GetCurBlockIndex(), 1) << c.what;
    ASSERT_GT(undo->DoUndo(), 0) << c.what;
    EXPECT_EQ(AllCells(d.set), start) << c.what;
    ASSERT_GT(undo->DoRedo(), 0) << c.what;
    EXPECT_EQ(AllCells(d.set), edited) << c.what;
  }
}

// One random editing operation over a random selection, as one undo block.
void RandomEditOperation(Drawing& d, int other, std::mt19937& rng) {
  auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto coord = [&]() { return static_cast<double>(num(-50, 50)); };
  d.set->StartUndoBlock("edit");
  // Records go back and forth between the two stores.
  const bool fromStandard = num(0, 1) == 0;
  CRoDtb* src = d.Store(fromStandard ? d.no : other);
  CRoDtb* dst = d.Store(fromStandard ? other : d.no);
  CRoProcCtrl edit;
  std::vector<int> list;
  for (DWORD a : Live(src, true))
    if (num(0, 2) == 0) list.push_back(static_cast<int>(a));
  if (list.empty() || num(0, 3) == 0)
    edit.SetData(&d.fig, src);
  else
    edit.SetData(&d.fig, src, list.data(), static_cast<int>(list.size()));
  const DPoint p{coord(), coord()}, q{coord(), coord()};
  switch (num(0, 9)) {
    case 0:
      edit.SetPrll(&p, &q);
      edit.Move(nullptr, nullptr);
      break;
    case 1:
      edit.SetRote(&p, coord() * 7);
      edit.Move(nullptr, nullptr);
      break;
    case 2: {
      const DPoint f{num(1, 4) / 2.0, num(1, 4) / 2.0};
      edit.SetZoom(&p, &f, static_cast<DWORD>(num(0, 1)));
      edit.Move(nullptr, nullptr);
      break;
    }
    case 3: {
      const DtLine axis{p, {p.x + 1 + num(0, 5), p.y + num(0, 5)}};
      edit.SetMirr(&axis, 0);
      edit.Move(nullptr, nullptr);
      break;
    }
    case 4:
      edit.SetEchgLine(num(0, 15), num(0, 256), -2, -2, -2, -2, -2);
      edit.SetEchgCharAttr(num(0, 15), num(0, 256), -2, -2, -2, -2);
      edit.SetEchgLayer(num(0, 2), -1);
      edit.Move(nullptr, nullptr);
      break;
    case 5:
      edit.SetPrll(&p, &q);
      edit.Copy(nullptr, nullptr, num(1, 3));
      break;
    case 6:
      edit.SetPrll(&p, &q);
      edit.Move(nullptr, dst);
      break;
    case 7:
      edit.Copy(nullptr, dst, 1);
      break;
    case 8:
      edit.Delete();
      break;
    default:
      d.Line(p.x, p.y, q.x, q.y, num(0, 2));
      d.Group(p.x, q.y, src->GetDtbNo());
      break;
  }
  d.set->EndUndoBlock(nullptr);
}

class ProcCtrlUndoProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(ProcCtrlUndoProperty, RandomOperationsUndoToTheStartAndRedoToTheEndAlsoThroughAFile) {
  brask_test::ScratchDir dir("procundo");
  ASSERT_TRUE(dir.ok());
  Drawing d;
  AddLayer(d.fig, "one", 1);
  AddLayer(d.fig, "two", 2);
  const int other = d.set->Create("OTHER DTB");
  {
    CRoUndoDisable off(&d.fig);
    for (int i = 0; i < 6; ++i) d.Line(i * 10, 0, i * 10 + 5, 20, i % 3);
    d.Group(30, 30);
    d.Group(60, 10);
  }
  d.fig.GetUndoCtrl()->Reset();
  std::mt19937 rng(GetParam());
  const Cells start = AllCells(d.set);
  ASSERT_EQ(d.fig.Save(dir.Path("start.zpw").c_str(), 0, nullptr), 1);
  for (int i = 0; i < 25; ++i) RandomEditOperation(d, other, rng);
  const Cells edited = AllCells(d.set);
  ASSERT_NE(edited, start);
  ASSERT_EQ(d.fig.Save(dir.Path("edited.zpw").c_str(), 0, nullptr), 1);
  CRoUndoCtrl* undo = d.fig.GetUndoCtrl();
  EXPECT_GT(undo->GetCurBlockIndex(), 10);
  while (undo->CanUndo()) ASSERT_GT(undo->DoUndo(), 0);
  EXPECT_EQ(AllCells(d.set), start);
  ASSERT_EQ(d.fig.Save(dir.Path("undone.zpw").c_str(), 0, nullptr), 1);
  while (undo->CanRedo()) ASSERT_GT(undo->DoRedo(), 0);
  EXPECT_EQ(AllCells(d.set), edited);
  ASSERT_EQ(d.fig.Save(dir.Path("redone.zpw").c_str(), 0, nullptr), 1);
  for (auto [a, b] : {std::pair<const char*, const char*>{"start.zpw", "undone.zpw"}, {"edited.zpw", "redone.zpw"}}) {
    auto fa = std::make_unique<CRoFig>(), fb = std::make_unique<CRoFig>();
    ASSERT_EQ(fa->Load(dir.Path(a).c_str(), 0, 0), 1);
    ASSERT_EQ(fb->Load(dir.Path(b).c_str(), 0, 0), 1);
    EXPECT_EQ(AllCells(fa->GetDtbCtrl()), AllCells(fb->GetDtbCtrl())) << a << " " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProcCtrlUndoProperty, ::testing::Values(3u, 11u, 2024u, 65537u));

TEST(ProcCtrl, ProceduresSeeTheConverterAndTheDestinationPlacement) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CProcCtrlTestProc));
  for (const int claim : {0, 1}) {
    Drawing src, dst;
    CRoDtbRecord rec;
    const DtLine l{{0, 0}, {1, 1}};
    rec.SetDtLine(&l);
    const int data = 7;
    ASSERT_TRUE(rec.SetEntityProc("CProcCtrlTestProc", &data, sizeof data));
    ASSERT_GE(src.set->Write(src.no, rec), 1);
    const int other = dst.set->Create("OTHER DTB");
    ArrangeParam placed{};
    CRoArrangeParam::SetIdentity(&placed);
    placed.Zoom = DPoint{3, 3};
    dst.Store(other)->SetArrangeParam(&placed);
    CProcCtrlTestProc::s_claim = claim;
    CProcCtrlTestProc::s_calls = 0;
    CRoProcCtrl edit;
    edit.SetData(&src.fig, src.Store());
    ASSERT_GE(edit.Copy(&dst.fig, dst.Store(other), 1), 0);
    EXPECT_EQ(CProcCtrlTestProc::s_calls, 1);
    EXPECT_EQ(CProcCtrlTestProc::s_zoomSeen, 3.0);
    EXPECT_EQ(CProcCtrlTestProc::s_dstSeen, &dst.fig);
    // A procedure that copied the record itself leaves nothing to write.
    EXPECT_EQ(Live(dst.Store(other), true).size(), claim != 0 ? 0u : 1u);
    // The placement is put back when the copy ends.
    EXPECT_EQ(CRoProcCtrl::m_DirDtbArrange.Zoom.x, 1.0);
    EXPECT_NE(CRoProcCtrl::m_DirDtbArrange.Cond, 0xFFFFFFFFu);
    // Within one drawing the procedure is not asked.
    CProcCtrlTestProc::s_calls = 0;
    ASSERT_GE(edit.Copy(nullptr, nullptr, 1), 0);
    EXPECT_EQ(CProcCtrlTestProc::s_calls, 0);
  }
}

TEST(ProcCtrl, LargeOperationsStopTheDisplayAndRestartIt) {
  Drawing d;
  {
    CRoUndoDisable off(&d.fig);
    for (int i = 0; i < 1000; ++i) d.Line(i, 0, i, 1);
  }
  CRoProcCtrl edit;
  EXPECT_EQ(edit.EraseDtbDispStop(d.no), 0);  // not a large operation
  const DPoint a{0, 0}, b{0, 2};
  edit.SetPrll(&a, &b);
  edit.SetData(&d.fig, d.Store());
  ASSERT_GE(edit.Move(nullptr, nullptr), 0);
  EXPECT_EQ(edit.GetRecordCount(), 1000);
  EXPECT_EQ(d.Store()->GetCondition() & DTB_STORE_HIDDEN2, 0u);
  ExpectPoint(d.LineAt(1000).start, 999, 2, "last");
  EXPECT_EQ(edit.EraseDtbDispStop(d.no), 1);
  EXPECT_NE(d.Store()->GetCondition() & DTB_STORE_HIDDEN2, 0u);
  EXPECT_EQ(edit.EraseDtbDispStop(d.no), 0);
  EXPECT_EQ(edit.EraseDtbDispStart(), 1);
  EXPECT_EQ(d.Store()->GetCondition() & DTB_STORE_HIDDEN2, 0u);
}

TEST(ProcCtrl, ANullSearchSourceIsRefused) {
  Drawing d;
  d.Line(0, 0, 1, 1);
  CRoProcCtrl edit;
  edit.SetData(static_cast<CRoSch*>(nullptr));
  EXPECT_EQ(edit.Copy(nullptr, nullptr, 1), -1);
  EXPECT_EQ(edit.Move(nullptr, nullptr), -1);
  EXPECT_EQ(edit.Delete(), -1);
  CRoProcCtrl none;
  EXPECT_EQ(none.Copy(nullptr, nullptr, 1), -1);
}

}  // namespace fig_procctrl_test
