// Tests kernel/database/RoDtbRecordEdit.cpp, RoEntityProc.cpp, kernel/figure/RoDtbRecordPlace.cpp.
// Record edits through the entity procedures: stretching, the character
// style rule of the transforms, marking styles in use, placing records and
// resolving them, extents, layer rules and the inclusion in a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUndoCtrl.h"
#include "dtb_test_util.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "database/RoElemMask.h"

// A procedure that counts its calls, answers the mask test as told and
// resolves a record into two plain lines.
class CRecEditTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CRecEditTestProc)

 public:
  int ParmRecord(CRoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override {
    ++s_nParm;
    return 7;
  }
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* b, const DPoint* f, unsigned long m) override {
    s_dwFlagsSeen = CRoSubEntityProc::m_dwFlags;
    return CRoEntityProc::ZoomRecord(pRec, b, f, m);
  }
  int MaskTest(CRoDtbRecord*, const CRoElemMask&, int* pPass) override {
    if (s_nMaskAnswer < 0) return 0;
    *pPass = s_nMaskAnswer;
    return 1;
  }
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam*, CRoDtbCtrl* pDst, int nDstNo) override {
    for (int i = 0; i < 2; ++i) {
      CRoDtbRecord line;
      const DtLine l{{0, double(i)}, {5, double(i)}};
      line.SetDtLine(&l);
      line.SetLayNo(pRec->GetLayNo());
      if (pDst->Write(nDstNo, line) < 1) return 0;
    }
    pDst->Delete(*pRec);
    return 1;
  }
  static int s_nParm;
  static int s_nMaskAnswer;
  static DWORD s_dwFlagsSeen;
};
IMPLEMENT_DYNCREATE(CRecEditTestProc, CRoEntityProc)
int CRecEditTestProc::s_nParm = 0;
int CRecEditTestProc::s_nMaskAnswer = -1;
DWORD CRecEditTestProc::s_dwFlagsSeen = 0;

class CRecEditTestSub : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CRecEditTestSub)

 public:
  int ParmRecord(CRoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override {
    ++s_nParm;
    return 1;
  }
  static int s_nParm;
};
IMPLEMENT_DYNCREATE(CRecEditTestSub, CRoSubEntityProc)
int CRecEditTestSub::s_nParm = 0;

// A sub-procedure that logs the character-style changes and turns it hears of.
class CRecEditCharSub : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CRecEditCharSub)

 public:
  int SetCharStyleRecord(CRoDtbRecord*, int nStyle, const ChrInfo* pInfo) override {
    s_log += "S" + std::to_string(nStyle);
    s_dSlope = pInfo != nullptr ? pInfo->Slope : -1.0;
    return 1;
  }
  int RoteRecord(CRoDtbRecord*, const DPoint*, double) override {
    s_log += "R";
    return 1;
  }
  int ZoomRecord(CRoDtbRecord*, const DPoint*, const DPoint*, unsigned long) override {
    s_log += "Z";
    return 1;
  }
  static std::string s_log;
  static double s_dSlope;
};
IMPLEMENT_DYNCREATE(CRecEditCharSub, CRoSubEntityProc)
std::string CRecEditCharSub::s_log;
double CRecEditCharSub::s_dSlope = 0.0;

namespace dtb_recedit_test {

using dtb_test::LineOf;
using dtb_test::LineRecord;

CRoDtbRecord Line(double x1, double y1, double x2, double y2, int layer = 0) {
  return LineRecord(x1, y1, x2, y2, layer);
}

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  Drawing() { fig.SetModifiedCount(0); }
  int AddLayer(int number, int nx, int ny, int condition = 2) {
    CRoLayer layer;
    CString name;
    name.Format("L%d", number);
    layer.SetName(name);
    layer.SetScaleXY(nx != ny);
    layer.SetScale(nx, 1, ny, 1);
    layer.SetCondition(condition);
    return fig.GetLayerCtrl()->Add(layer, number);
  }
  CRoLayer* Layer(int number) { return fig.GetLayerCtrl()->GetLayer(number); }
  CRoDtbRecord Get(DWORD a, int store = -1) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(store < 0 ? no : store, a, &r), 0) << a;
    return r;
  }
  int Write(CRoDtbRecord r, int store = -1) { return set->Write(store < 0 ? no : store, r); }
  // A node of that name with lines from (i, 0) to (i, 1), i = 0 .. n - 1.
  DWORD Node(const char* name, int n, int layer = 0, int store = -1) {
    DWORD node = 0;
    set->WriteNodeBegin(store < 0 ? no : store, layer, name, 0, &node);
    for (int i = 0; i < n; ++i) Write(Line(i, 0, i, 1, layer), store);
    set->NodeEnd(store < 0 ? no : store, -1);
    return node;
  }
};

// Stretch and the stretch test ------------------------------------------------------

TEST(DtbRecEditParm, StretchMovesTheChosenEndUnlessTheConditionForbidsIt) {
  CRoDtbRecord r = Line(0, 0, 10, 0);
  const DPoint off{0, 5};
  EXPECT_EQ(r.MoveParm(&off, nullptr, 1, 0), 1);
  EXPECT_EQ(LineOf(r).end.y, 5.0);
  EXPECT_EQ(LineOf(r).start.y, 0.0);
  EXPECT_EQ(r.CanParm(), 1);

  r.ConditionON(DTB_COND_NOPARM);
  EXPECT_EQ(r.MoveParm(&off, nullptr, 0, 0), 0);
  EXPECT_EQ(LineOf(r).start.y, 0.0);
  EXPECT_EQ(r.CanParm(), 0);
  EXPECT_EQ(r.MoveParm(nullptr, nullptr, 0, 0), 0);
}

TEST(DtbRecEditParm, TheProcedureDecidesAndTheHooksHearOfItAfterwards) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CRecEditTestProc));
  CRoEntityProcRuntime sub(RUNTIME_CLASS(CRecEditTestSub));
  CRoDtbRecord r = Line(0, 0, 10, 0);
  ASSERT_EQ(r.SetEntityProc("CRecEditTestProc", nullptr, 0), 1);
  ASSERT_EQ(r.SetSubEntityProc("CRecEditTestSub", nullptr, 0), 1);
  CRecEditTestProc::s_nParm = CRecEditTestSub::s_nParm = 0;
  const DPoint off{1, 1};
  EXPECT_EQ(r.MoveParm(&off, nullptr, 0, 0), 7);  // the procedure's answer
  EXPECT_EQ(CRecEditTestProc::s_nParm, 1);
  EXPECT_EQ(CRecEditTestSub::s_nParm, 1);
  // A refused stretch calls neither.
  r.ConditionON(DTB_COND_NOPARM);
  EXPECT_EQ(r.MoveParm(&off, nullptr, 0, 0), 0);
  EXPECT_EQ(CRecEditTestProc::s_nParm, 1);
  EXPECT_EQ(CRecEditTestSub::s_nParm, 1);
}

// Character style rule ------------------------------------------------------------

struct CharCase {
  const char* label;
  DWORD styleUse;  // fields the style fixes
  int op;          // 0 rotate 90, 1 zoom 2 with sizes, 2 zoom 2 position only, 3 mirror about x
  int keptStyle;
};

class DtbRecEditCharStyle : public ::testing::TestWithParam<CharCase> {};

TEST_P(DtbRecEditCharStyle, TheStyleNumberStaysOnlyWhileTheStyleStillMatches) {
  const CharCase& c = GetParam();
  Drawing d;
  ChrInfo info{};
  info.Height = 3;
  info.Width = 2;
  CRoCharStyle style;
  style.SetName("S");
  style.SetChrInfo(&info, 0);
  if (c.styleUse & CRoCharStyle::USE_HEIGHT) style.UseHeight(1);
  if (c.styleUse & CRoCharStyle::USE_SLOPE) style.UseSlope(1);
  if (c.styleUse & CRoCharStyle::USE_WIDTH) style.UseWidth(1);
  ASSERT_GE(d.fig.GetCharStyleCtrl()->Add(style, 4), 0);

  CRoDtbRecord r;
  const DPoint at{10, 0};
  r.SetDtChar(&at, &info, 4);
  r.SetFig(&d.fig);
  const DPoint origin{0, 0};
  const DPoint two{2, 2};
  const DtLine axis{{0, 0}, {1, 0}};
  switch (c.op) {
    case 0: ASSERT_EQ(r.MoveRote(&origin, 90), 1); break;
    case 1: ASSERT_EQ(r.MoveZoom(nullptr, &two, 1), 1); break;
    case 2: ASSERT_EQ(r.MoveZoom(nullptr, &two, 0), 1); break;
    default: ASSERT_EQ(r.MoveMirr(&axis, 0), 1); break;
  }
  DPoint pos{};
  ChrInfo after{};
  int no = -1;
  r.GetDtChar(&pos, &after, &no);
  EXPECT_EQ(no, c.keptStyle) << c.label;
  if (c.op == 0) {
    EXPECT_NEAR(pos.x, 0.0, 1e-9);
    EXPECT_NEAR(pos.y, 10.0, 1e-9);
    EXPECT_NEAR(after.Slope, 90.0, 1e-9);
  }
  if (c.op == 1) EXPECT_EQ(after.Height, 6.0);
  if (c.op == 2) {
    EXPECT_EQ(pos.x, 20.0);
    EXPECT_EQ(after.Height, 3.0);  // position only
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DtbRecEditCharStyle,
    ::testing::Values(CharCase{"rotation breaks a fixed slope", CRoCharStyle::USE_SLOPE, 0, 0},
                      CharCase{"rotation keeps a style of sizes", CRoCharStyle::USE_HEIGHT, 0, 4},
                      CharCase{"zoom breaks a fixed height", CRoCharStyle::USE_HEIGHT, 1, 0},
                      CharCase{"zoom keeps a style of the slope", CRoCharStyle::USE_SLOPE, 1, 4},
                      CharCase{"a zoom of the position keeps the style", CRoCharStyle::USE_HEIGHT, 2, 4},
                      CharCase{"a mirror keeps a style of sizes", CRoCharStyle::USE_WIDTH, 3, 4}));

TEST(DtbRecEditCharStyleNone, WithoutAStyleTableTheTextTurnsAsAnyRecord) {
  CRoDtbRecord r;
  ChrInfo info{};
  info.Height = 3;
  info.Width = 2;
  const DPoint at{10, 0};
  r.SetDtChar(&at, &info, 4);
  const DPoint origin{0, 0};
  ASSERT_EQ(r.MoveRote(&origin, 90), 1);
  int no = -1;
  ChrInfo after{};
  r.GetDtChar(nullptr, &after, &no);
  EXPECT_EQ(no, 4);
  EXPECT_NEAR(after.Slope, 90.0, 1e-9);
}

// The turned settings are stored with ChangeCharStyle: the text's sub-procedures
// hear of the style kept (or 0) before they hear of the turn; a zoom of the
// position alone changes no settings.
TEST(DtbRecEditCharStyleNone, TheTurnedSettingsReachTheSubProcedures) {
  CRoEntityProcRuntime sub(RUNTIME_CLASS(CRecEditCharSub));
  Drawing d;
  ChrInfo info{};
  info.Height = 3;
  info.Width = 2;
  CRoCharStyle style;
  style.SetName("S");
  style.SetChrInfo(&info, 0);
  style.UseSlope(1);
  ASSERT_GE(d.fig.GetCharStyleCtrl()->Add(style, 4), 0);
  CRoDtbRecord r;
  const DPoint at{10, 0};
  r.SetDtChar(&at, &info, 4);
  r.SetFig(&d.fig);
  ASSERT_EQ(r.SetSubEntityProc("CRecEditCharSub", nullptr, 0), 1);

  const DPoint origin{0, 0};
  CRecEditCharSub::s_log.clear();
  ASSERT_EQ(r.MoveRote(&origin, 90), 1);
  EXPECT_EQ(CRecEditCharSub::s_log, "S0R");
  EXPECT_NEAR(CRecEditCharSub::s_dSlope, 90.0, 1e-9);

  const DPoint two{2, 2};
  CRecEditCharSub::s_log.clear();
  ASSERT_EQ(r.MoveZoom(nullptr, &two, 0), 1);
  EXPECT_EQ(CRecEditCharSub::s_log, "Z");
  DPoint pos{};
  r.GetDtChar(&pos, nullptr, nullptr);
  EXPECT_NEAR(pos.y, 20.0, 1e-9);
}

// Styles in use ---------------------------------------------------------------------

TEST(DtbRecEditUseStyle, TipsAndLineStylesAreMarkedOnce) {
  Drawing d;
  CRoTipInfo tip;
  tip.SetName("T3");
  ASSERT_GE(d.fig.GetTipInfoCtrl()->Add(tip, 3), 0);
  CRoTipInfo* t3 = d.fig.GetTipInfoCtrl()->GetTipInfo(3);
  ASSERT_NE(t3, nullptr);
  t3->SetUsed(0);
  CRoDtbRecord r = Line(0, 0, 1, 0);
  r.SetTip(3, 3);
  EXPECT_EQ(r.SetUseStyle(d.fig.GetTipInfoCtrl()), 1);
  EXPECT_TRUE(t3->IsUsed());

  CRoLineStyle ls;
  ls.SetName("dash");
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(ls, 20), 0);
  CRoLineStyle* s = d.fig.GetLineStyleCtrl()->GetStyle(20);
  ASSERT_NE(s, nullptr);
  s->SetUsed(0);
  r.SetLineStyle(20);
  EXPECT_EQ(r.SetUseStyle(d.fig.GetLineStyleCtrl()), 1);
  EXPECT_EQ(r.SetUseStyle(d.fig.GetLineStyleCtrl()), 1);
  EXPECT_EQ(s->GetUsedCount(), 2u);
  // A number no entry carries is passed over.
  r.SetLineStyle(200);
  EXPECT_EQ(r.SetUseStyle(d.fig.GetLineStyleCtrl()), 1);
  EXPECT_EQ(r.SetUseStyle(static_cast<CRoLineStyleCtrl*>(nullptr)), 0);
}

TEST(DtbRecEditUseStyle, ACharacterCountsItsStyle) {
  Drawing d;
  CRoCharStyle style;
  style.SetName("S");
  ASSERT_GE(d.fig.GetCharStyleCtrl()->Add(style, 30), 0);
  CRoCharStyle* s = d.fig.GetCharStyleCtrl()->GetStyle(WORD(30));
  s->SetUsed(0);
  CRoDtbRecord r;
  ChrInfo info{};
  const DPoint at{0, 0};
  r.SetDtChar(&at, &info, 30);
  r.SetUseStyle(d.fig.GetCharStyleCtrl());
  EXPECT_EQ(s->GetUsedCount(), 1u);
  r.SetDtChar(&at, &info, 0);  // style 0 counts nothing
  r.SetUseStyle(d.fig.GetCharStyleCtrl());
  EXPECT_EQ(s->GetUsedCount(), 1u);
}

// Placement -----------------------------------------------------------------------

TEST(DtbRecEditArrange, ZoomThenRotationThenMove) {
  CRoArrangeParam p;
  p.Zoom = DPoint{2, 2};
  p.Angle = 90;
  p.Pos = DPoint{10, 0};
  for (int withProc = 0; withProc < 2; ++withProc) {
    CRoDtbRecord r = Line(1, 0, 2, 0);
    CRoEntityProcRuntime proc(RUNTIME_CLASS(CRecEditTestProc));
    CRoSubEntityProc::m_dwFlags = 0x10;
    CRecEditTestProc::s_dwFlagsSeen = 0;
    ASSERT_EQ(CRoDtbRecord::ArrangeRecord(&r, &p, withProc ? proc.GetEntityProc() : nullptr), 1);
    const DtLine l = LineOf(r);
    EXPECT_NEAR(l.start.x, 10, 1e-9);
    EXPECT_NEAR(l.start.y, 2, 1e-9);
    EXPECT_NEAR(l.end.x, 10, 1e-9);
    EXPECT_NEAR(l.end.y, 4, 1e-9);
    // The arrangement flag is set while the procedure transforms, then restored.
    EXPECT_EQ(CRecEditTestProc::s_dwFlagsSeen, withProc ? 0x11u : 0u);
    EXPECT_EQ(CRoSubEntityProc::m_dwFlags, 0x10u);
  }
  CRoSubEntityProc::m_dwFlags = 0;
}

TEST(DtbRecEditArrange, TheFatherPlacementIsTheStoresOne) {
  Drawing d;
  CRoArrangeParam placed;
  placed.Pos = DPoint{3, 4};
  d.set->GetPtr(d.no)->SetArrangeParam(&placed);
  const DWORD node = d.Node("BaseModule::Group::g", 1);
  CRoDtbRecord child = d.Get(node + 1);
  ASSERT_EQ(child.GetLinkFather(), node);
  ArrangeParam out{};
  ASSERT_EQ(CRoDtbRecord::GetArrangeParamFather(&child, &out), 1);
  EXPECT_EQ(out.Pos.x, 3.0);
  EXPECT_EQ(out.Pos.y, 4.0);
  // A father that cannot be read fails.
  child.GetDtbRecordPtr()->father = 9999;
  EXPECT_EQ(CRoDtbRecord::GetArrangeParamFather(&child, &out), 0);
  // A damaged chain whose father is itself ends too.
  CRoDtbRecord n = d.Get(node);
  n.GetDtbRecordPtr()->father = node;
  ASSERT_EQ(d.set->GetPtr(d.no)->SetRecord(node, n.GetDtbRecordPtr()), 1);
  child = d.Get(node + 1);
  EXPECT_EQ(CRoDtbRecord::GetArrangeParamFather(&child, &out), 0);
}

// Resolving -------------------------------------------------------------------------

TEST(DtbRecEditResolve, ANodeIsWrittenIntoAnotherStoreWithItsMembersPlaced) {
  Drawing d;
  const int other = d.set->Create("OTHER DTB");
  const DWORD node = d.Node("BaseModule::Group::g", 2);
  CRoArrangeParam p;
  p.Pos = DPoint{100, 0};
  CRoDtbRecord n = d.Get(node);
  ASSERT_EQ(n.Resolve(nullptr, other, &p), 1);
  CRoDtb* dst = d.set->GetPtr(other);
  ASSERT_EQ(dst->GetRecordCount(), 3);
  CRoDtbRecord copy = d.Get(1, other);
  ASSERT_TRUE(copy.IsNodeType());
  EXPECT_STREQ(copy.GetDtNode(), "BaseModule::Group::g");
  EXPECT_EQ(copy.GetLinkChild(), 2u);
  CRoDtbRecord second = d.Get(3, other);
  EXPECT_EQ(second.GetLinkFather(), 1u);
  EXPECT_EQ(LineOf(second).start.x, 101.0);
  EXPECT_EQ(dst->GetNodeBeginLevel(), 0);  // the node was closed again
  // The source is unchanged.
  EXPECT_EQ(LineOf(d.Get(node + 1)).start.x, 0.0);
}

TEST(DtbRecEditResolve, InPlaceTheRecordIsUpdatedWithThePlacementsPenAndColour) {
  Drawing d;
  const int a = d.Write(Line(0, 0, 1, 0));
  CRoArrangeParam p;
  p.Pos = DPoint{0, 7};
  p.Cond = SMBCOND_STYLE;
  p.PenNo = 5;
  p.ColorNo = 9;
  CRoDtbRecord r = d.Get(a);
  ASSERT_EQ(r.Resolve(nullptr, -1, &p), 1);
  CRoDtbRecord after = d.Get(a);
  EXPECT_EQ(LineOf(after).start.y, 7.0);
  EXPECT_EQ(after.GetPen(), 5);
  EXPECT_EQ(after.GetColorNo(), 9);
  EXPECT_EQ(d.set->GetRecordCount(d.no), 1);
}

TEST(DtbRecEditResolve, Refusals) {
  Drawing d;
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CRecEditTestProc));
  const int a = d.Write(Line(0, 0, 1, 0));
  CRoDtbRecord r = d.Get(a);
  ASSERT_EQ(r.SetEntityProc("CRecEditTestProc", "p", 2), 1);
  ASSERT_EQ(d.set->Update(r), 1);
  CRoArrangeParam p;
  p.Pos = DPoint{50, 50};
  // A record with a procedure resolves through it: its two lines are written.
  const int other = d.set->Create("OTHER DTB");
  r = d.Get(a);
  EXPECT_EQ(r.Resolve(nullptr, other, &p), 1);
  EXPECT_EQ(d.set->GetRecordCount(other), 2);

  // A record naming a procedure that is not registered is refused.
  CRoDtbRecord unknown = Line(0, 0, 1, 0);
  unknown.SetEntityProc("NoSuchProcedure", "p", 2);
  const int u = d.Write(unknown);
  r = d.Get(u);
  EXPECT_EQ(r.Resolve(nullptr, -1, &p), 0);
  // A deleted record too, and a record that is not a node has no members.
  d.set->Delete(d.no, u);
  r = d.Get(u);
  EXPECT_EQ(r.Resolve(nullptr, -1, &p), 0);
  EXPECT_EQ(r.ResolveChildElem(nullptr, -1, &p, 1), 0);
}

TEST(DtbRecEditResolve, TheProcedureResolvesUnlessInsideAHatching) {
  Drawing d;
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CRecEditTestProc));
  CRoDtbRecord rec = Line(0, 0, 1, 0);
  ASSERT_EQ(rec.SetEntityProc("CRecEditTestProc", "p", 2), 1);
  const int a = d.Write(rec);
  CRoArrangeParam p;
  p.Pos = DPoint{0, 9};
  // Inside a hatching another procedure's record is left to the plain
  // placement: in place nothing changes.
  p.Cond = SMBCOND_RESOLVECHILD;
  CRoDtbRecord r = d.Get(a);
  const int cells = d.set->GetRecordCount(d.no);
  EXPECT_EQ(r.Resolve(nullptr, -1, &p), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), cells);
  EXPECT_EQ(d.Get(a).IsDelete(), 0);
  // Otherwise the procedure resolves it into two plain lines.
  p.Cond = 0;
  r = d.Get(a);
  EXPECT_EQ(r.Resolve(nullptr, -1, &p), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.no), cells + 2);
  EXPECT_EQ(d.Get(a).IsDelete(), 1);
}

TEST(DtbRecEditResolve, PaperUnitsPlaceInLayerScaledUnitsAndScaleBack) {
  Drawing d;
  ASSERT_GE(d.AddLayer(4, 2, 2), 0);
  const int a = d.Write(Line(1, 0, 2, 0, 4));
  CRoArrangeParam p;
  p.Cond = SMBCOND_PAPERSIZE;
  p.Pos = DPoint{10, 0};
  CRoDtbRecord r = d.Get(a);
  ASSERT_EQ(r.Resolve(nullptr, -1, &p), 1);
  // Moved by 10, then divided by the layer's scale 2.
  EXPECT_NEAR(LineOf(d.Get(a)).start.x, 5.5, 1e-12);
  EXPECT_NEAR(LineOf(d.Get(a)).end.x, 6.0, 1e-12);
}

// Extents ---------------------------------------------------------------------------

TEST(DtbRecEditExtent, TheLayerScaleAndTheLayerConditionApply) {
  Drawing d;
  ASSERT_GE(d.AddLayer(1, 1, 1), 0);
  ASSERT_GE(d.AddLayer(3, 2, 3, 1), 0);
  d.fig.GetLayerCtrl()->SetActive(1);
  const int a = d.Write(Line(1, 1, 2, 2, 3));
  CRoDtbRecord r = d.Get(a);
  DRect rect{1, 1, -1, -1};
  ASSERT_EQ(r.GetMaxRect(&rect, 0, 1, nullptr, nullptr), 1);
  EXPECT_EQ(rect.minX, 2.0);
  EXPECT_EQ(rect.minY, 3.0);
  EXPECT_EQ(rect.maxX, 4.0);
  EXPECT_EQ(rect.maxY, 6.0);
  // Level 2 on a visible-only layer that is not current: filtered out.
  r = d.Get(a);
  DRect none{1, 1, -1, -1};
  EXPECT_EQ(r.GetMaxRect(&none, 2, 0, nullptr, nullptr), 0);
  d.fig.GetLayerCtrl()->SetActive(3);
  r = d.Get(a);
  EXPECT_EQ(r.GetMaxRect(&none, 2, 0, nullptr, nullptr), 1);
  EXPECT_EQ(none.maxX, 2.0);
}

TEST(DtbRecEditExtent, TheAreaOfAnUndoStepIsMeasuredAsPlaced) {
  Drawing d;
  ASSERT_GE(d.AddLayer(5, 2, 2), 0);
  d.Write(Line(1, 2, 3, 4, 5));
  d.set->EndUndoBlock("w");
  DRect r{1, 1, -1, -1};
  ASSERT_EQ(d.fig.GetUndoCtrl()->GetMaxRect(-1, &r, 0, 1, nullptr, nullptr), 1);
  EXPECT_EQ(r.minX, 2.0);
  EXPECT_EQ(r.maxY, 8.0);
}

TEST(DtbRecEditExtent, ATextIsMeasuredByItsLaidOutFrame) {
  Drawing d;
  CRoDtbRecord r;
  ChrInfo info{};
  info.Height = 2;
  info.Width = 2;
  const DPoint at{10, 20};
  r.SetDtChar(&at, &info, 0);
  r.SetDtCharString("AB");
  const int a = d.Write(r);
  r = d.Get(a);
  DRect rect{1, 1, -1, -1};
  ASSERT_EQ(r.GetMaxRect(&rect, 0, 0, nullptr, nullptr), 1);
  EXPECT_LE(rect.minX, 10.0 + 1e-9);
  EXPECT_LE(rect.minY, 20.0 + 1e-9);
  EXPECT_GE(rect.maxX, 13.9);  // two characters of width 2
  EXPECT_GE(rect.maxY, 21.9);
}

TEST(DtbRecEditExtent, NodesMeasureTheirMembers) {
  Drawing d;
  const DWORD node = d.Node("BaseModule::Group::g", 3);
  CRoDtbRecord n = d.Get(node);
  DRect rect{1, 1, -1, -1};
  ASSERT_EQ(n.GetMaxRect(&rect, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(rect.minX, 0.0);
  EXPECT_EQ(rect.maxX, 2.0);
  EXPECT_EQ(rect.maxY, 1.0);
  // Without measurable members: 0.
  DWORD empty = 0;
  d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::e", 0, &empty);
  d.set->WriteAttr(d.no, "x", 2);
  d.set->NodeEnd(d.no, -1);
  n = d.Get(empty);
  DRect none{1, 1, -1, -1};
  EXPECT_EQ(n.GetMaxRectChildElem(&none, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Line(0, 0, 1, 1).GetMaxRectChildElem(&none, 0, 0, nullptr, nullptr), 0);
}

TEST(DtbRecEditExtent, TheMaskAndTheProceduresMaskTestFilter) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CRecEditTestProc));
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  CRoDtbRecord r = Line(0, 0, 1, 1);
  EXPECT_EQ(r.MaskTest(mask), 1);
  CRoElemMask closed;  // admits nothing
  EXPECT_EQ(r.MaskTest(closed), 0);
  DRect rect{1, 1, -1, -1};
  EXPECT_EQ(r.GetMaxRect(&rect, 0, 0, &closed, nullptr), 0);
  ASSERT_EQ(r.SetEntityProc("CRecEditTestProc", nullptr, 0), 1);
  CRecEditTestProc::s_nMaskAnswer = 1;
  EXPECT_EQ(r.MaskTest(closed), 1);
  EXPECT_EQ(r.GetMaxRect(&rect, 0, 0, &closed, nullptr), 1);
  CRecEditTestProc::s_nMaskAnswer = 0;
  EXPECT_EQ(r.MaskTest(mask), 0);
  EXPECT_EQ(r.GetMaxRect(&rect, 0, 0, &mask, nullptr), 0);
  CRecEditTestProc::s_nMaskAnswer = -1;
}

TEST(DtbRecEditExtent, CheckRectTestsTheRecordItself) {
  // A segment touching one corner only: a crossing for the record test.
  const DRect rect{0, 0, 10, 10};
  EXPECT_EQ(Line(-5, 5, 5, 15).CheckRect(&rect), 4);
  EXPECT_EQ(Line(1, 1, 2, 2).CheckRect(&rect), 0);
  EXPECT_EQ(Line(20, 20, 30, 30).CheckRect(&rect), 1);
  CRoDtbRecord node;
  node.SetEtype(DTB_ETYPE_NODE);
  EXPECT_EQ(node.CheckRect(&rect), -1);
  // The caller's rectangle is not reordered.
  const DRect reversed{10, 10, 0, 0};
  EXPECT_EQ(Line(1, 1, 2, 2).CheckRect(&reversed), 0);
  EXPECT_EQ(reversed.minX, 10.0);
}

TEST(DtbRecEditExtent, ATextIsTestedAtItsLayerScale) {
  Drawing d;
  ASSERT_GE(d.AddLayer(2, 10, 10), 0);
  CRoDtbRecord r;
  ChrInfo info{};
  info.Height = 1;
  info.Width = 1;
  const DPoint at{3.5, 3.5};
  r.SetDtChar(&at, &info, 0);
  r.SetDtCharString("A");
  r.SetLayNo(2);
  const DRect rect{0, 0, 4, 4};
  const int unscaled = r.CheckRect(&rect);
  r.SetFig(&d.fig);
  const int scaled = r.CheckRect(&rect);
  // The text's frame crosses the rectangle's edge at its stored size; at the
  // layer's scale the plane grows ten times and the text keeps its size.
  EXPECT_NE(unscaled, 0);
  EXPECT_EQ(scaled, 0);
}

// Layer rules -----------------------------------------------------------------------

// A node of a damaged store whose child link leads back to itself is measured
// and checked without recursing until the stack runs out.
TEST(DtbRecEditExtent, AChildLinkLeadingBackUpEndsTheWalk) {
  Drawing d;
  ASSERT_GE(d.AddLayer(6, 1, 1), 0);
  const DWORD node = d.Node("BaseModule::Dimension::Linear", 1, 6);
  const uint32_t up = node;
  std::memcpy(d.set->GetPtr(d.no)->GetPtr(node)->raw + DTB_HEAD_NODE_CHILD, &up, 4);
  CRoDtbRecord n = d.Get(node);
  DRect rect{1, 1, -1, -1};
  EXPECT_EQ(n.GetMaxRect(&rect, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(n.GetMaxRectChildElem(&rect, 0, 1, nullptr, nullptr), 0);
  d.Layer(6)->SetRuleElemType(0x1);  // points only: the node itself breaks it
  n = d.Get(node);
  EXPECT_EQ(n.TemplateCheck(0, nullptr), 0x1ul);
}

TEST(DtbRecEditTemplate, LayerRulesOfKindPenColourAndStyle) {
  Drawing d;
  ASSERT_GE(d.AddLayer(6, 1, 1), 0);
  CRoLayer* l = d.Layer(6);
  l->SetRuleElemType(0x1);  // points only
  const DWORD dim = d.Node("BaseModule::Dimension::Linear", 2, 6);
  CRoDtbRecord n = d.Get(dim);
  EXPECT_EQ(n.TemplateCheck(0, nullptr), 0x1ul);
  l->SetRuleElemType(0);
  n = d.Get(dim);
  EXPECT_EQ(n.TemplateCheck(0, nullptr), 0ul);
  // A member breaking the pen rule fails the node.
  l->SetRuleAttr(LAYER_RULE_PEN | LAYER_RULE_LINESTYLE);
  l->SetRulePen(3);
  l->SetRuleLineStyleNo(0);
  n = d.Get(dim);
  EXPECT_EQ(n.TemplateCheck(0, nullptr), 0x10ul);
  CRoDtbRecord line = Line(0, 0, 1, 1, 6);
  line.SetFig(&d.fig);
  line.SetPen(3);
  line.SetLineStyle(2);
  EXPECT_EQ(line.TemplateCheck(0, nullptr), 0x40ul);
  line.SetLineStyle(0);
  EXPECT_EQ(line.TemplateCheck(0, nullptr), 0ul);
  // No layer: nothing to break.
  line.SetLayNo(0xFFFF);
  EXPECT_EQ(line.TemplateCheck(0, nullptr), 0ul);
  // The conditions' pen counts for a point.
  CRoDtbRecord point;
  const DPoint at{0, 0};
  point.SetDtPoint(&at);
  point.SetLayNo(6);
  point.SetFig(&d.fig);
  point.SetPen(3);
  CRoArrangeParam cond;
  cond.PenNo = 4;
  EXPECT_EQ(point.TemplateCheck(0, &cond), 0x10ul);
}

// Nodes written by the store set keep their procedure ------------------------------

TEST(DtbRecEditNodeWrite, AUnionNodeNamesItsProcedure) {
  Drawing d;
  DWORD node = 0;
  ASSERT_GE(d.set->WriteUnionNodeBegin(d.no, 0, "u", 1, 2, 0, &node), 1);
  d.Write(Line(0, 0, 1, 1));
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord n = d.Get(node);
  EXPECT_EQ(n.GetCondition() & DTB_COND_PROCEDURE, DTB_COND_PROCEDURE);
  CRoEntityProc* proc = CRoDtbRecord::GetSiEntityProc(n.GetDtbRecordPtr());
  ASSERT_NE(proc, nullptr);
  EXPECT_STREQ(proc->GetRuntimeClass()->m_lpszClassName, "CRoUnionProc");
  // Plain data under a name without bit 31 stays plain.
  const DWORD plain = d.set->WriteNode(d.no, 0, "BaseModule::Group::g", 0, "CRoUnionProc", "x", 2);
  EXPECT_EQ(CRoDtbRecord::GetSiEntityProc(d.Get(plain).GetDtbRecordPtr()), nullptr);
}

TEST(DtbRecEditTemplate, AUnionLendsItsPenAndItsLayer) {
  Drawing d;
  ASSERT_GE(d.AddLayer(6, 1, 1), 0);
  CRoLayer* l = d.Layer(6);
  l->SetRuleAttr(LAYER_RULE_PEN);
  l->SetRulePen(3);
  DWORD uni = 0;
  ASSERT_GE(d.set->WriteUnionNodeBegin(d.no, 6, "u", 4, -1, 0, &uni), 1);
  CRoDtbRecord point;
  const DPoint at{0, 0};
  point.SetDtPoint(&at);
  point.SetLayNo(0xFFFF);
  const int member = d.Write(point);
  d.set->NodeEnd(d.no, -1);
  // The union itself breaks nothing; it lends its layer and pen to the
  // conditions its members are checked under.
  CRoArrangeParam cond;
  CRoDtbRecord n = d.Get(uni);
  EXPECT_EQ(n.TemplateCheck(0, &cond), 0ul);
  EXPECT_EQ(cond.LayNo, 6);
  EXPECT_EQ(cond.PenNo, 4);
  CRoDtbRecord m = d.Get(member);
  EXPECT_EQ(m.TemplateCheck(0, &cond), 0x10ul);
  l->SetRulePen(4);
  EXPECT_EQ(m.TemplateCheck(0, &cond), 0ul);
}

TEST(DtbRecEditUseStyle, AUnionMarksItsOwnLineStyle) {
  Drawing d;
  CRoLineStyle ls;
  ls.SetName("dash");
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(ls, 22), 0);
  CRoLineStyle* s = d.fig.GetLineStyleCtrl()->GetStyle(22);
  s->SetUsed(0);
  DWORD uni = 0;
  ASSERT_GE(d.set->WriteUnionNodeBegin(d.no, 0, "u", -1, -1, 0, &uni), 1);
  d.set->NodeEnd(d.no, -1);
  CRoDtbRecord n = d.Get(uni);
  LinAttr attr{};
  attr.style = 22;
  ASSERT_EQ(n.ChangeLineAttr(&attr), 1);  // the union keeps the style in its data
  EXPECT_EQ(n.SetUseStyle(d.fig.GetLineStyleCtrl()), 1);
  EXPECT_EQ(s->GetUsedCount(), 1u);
}

// Drawing ---------------------------------------------------------------------------

TEST(DtbRecEditDraw, NothingToDrawOnWithoutADrawing) {
  CRoDtbRecord r = Line(0, 0, 1, 1);
  EXPECT_EQ(r.Draw(), 0);
  EXPECT_EQ(r.Draw(1), 0);
}

}  // namespace dtb_recedit_test
