// Tests kernel/figure/RoVersionModify.cpp.
// Drawings of older writer versions, their stores written cell by cell in the
// older layout, load record for record as the same drawing written in the
// current layout; the single conversions; the old extra-data blocks; damaged
// old stores lose only what cannot be read, and the load's log names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "FigBytes.h"
#include "FuzzCorpus.h"
#include "OldDtbCells.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/RoSyncUI.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "dtb_test_util.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "figure/RoVersionModify.h"
#include "figure/roFigCtrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fig_version_modify_test {

using Bytes = std::vector<uint8_t>;
using brask_test::OldDtbCells;
using brask_test::OldTreeRecord;
using dtb_test::Rec;

Bytes SaveFig(CRoFig& fig) {
  Bytes out = brask_test::SaveFigBytes(fig);
  EXPECT_FALSE(out.empty());
  return out;
}
bool LoadFig(CRoFig& fig, const Bytes& bytes) { return brask_test::LoadFigBytes(fig, bytes); }

void MakeOlder(Bytes& bytes, DWORD version) { ASSERT_TRUE(brask_test::MakeOlderDrawing(bytes, version)); }

class Log : public CRoSyncUI {
 public:
  int IsAbort() override { return 0; }
  void OutputLog(int, const char* text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// ---------------------------------------------------------------------------
// The drawing: records of every kind in the standard store, two part
// definitions in the definition store and a part placed from the second.

constexpr double kArrowLength = 4.0;
constexpr DWORD kOfferedTips = 0x15;
constexpr float kCircle = 1.5f;

void SetPlacement(DtbRecord* r, DWORD link) {
  _ArrangeExAttr e{};
  e.Zoom = DPoint{1.0, 1.0};
  e.Link = link;
  std::strcpy(e.Path, "parts.zpw");
  r->condition |= DTB_COND_PROCEDURE;
  dtb_test::SetName(r, ARRANGE_PROC_NAME);
  roDtbRecordSetExAttr(r, &e, sizeof e);
}

struct Scene {
  Rec point, line, arc, ellipse, poly, text, node, inner, innerPoint, attr, longNode, exLine, gone, goneChild;
  Rec defA, defAChild, stray, defB, defBChild, placed;
  std::vector<OldTreeRecord> standard, arrange;

  Scene() {
    point->etype = DTB_ETYPE_POINT;
    point->layer = 1;
    point->kind.point.attr = PntAttr{1, 200, 3};
    point->kind.point.point = DPoint{1.5, 2.5};
    dtb_test::MakeLine(line.get(), 0, 0, 10, 5);
    line->kind.line.attr = LinAttr{2, 200, 1, 3, 4, 0};
    arc->etype = DTB_ETYPE_ARC;
    arc->layer = 2;
    arc->kind.arc.attr = LinAttr{1, 17, 2, 0, 0, 0};
    arc->kind.arc.arc.center = DPoint{5, 5};
    arc->kind.arc.arc.radius = 3;
    arc->kind.arc.arc.start = 0.5;
    arc->kind.arc.arc.end = 2.0;
    ellipse->etype = DTB_ETYPE_ELLIPSE;
    ellipse->kind.ellipse.attr = LinAttr{3, 44, 0, 1, 1, 0};
    std::memset(&ellipse->kind.ellipse.ellipse, 0, sizeof ellipse->kind.ellipse.ellipse);
    reinterpret_cast<double*>(&ellipse->kind.ellipse.ellipse)[2] = 7.0;
    dtb_test::MakePoly(poly.get(), 7);
    poly->kind.poly.attr = LinAttr{1, 250, 0, 0, 0, 0};
    std::string long200;
    for (int i = 0; i < 200; ++i) long200.push_back(static_cast<char>('A' + i % 26));
    dtb_test::MakeChar(text.get(), long200);
    text->kind.chr.info = ChrInfo{2.5, 2.0, 0.5, 0.0, 15.0, 1.25, ChrAttr{1, 9, 1, 2, 0, 3, 1}};
    dtb_test::MakeNode(node.get(), "group::A");
    dtb_test::MakeNode(inner.get(), "group::inner");
    innerPoint->etype = DTB_ETYPE_POINT;
    innerPoint->kind.point.attr = PntAttr{0, 5, 1};
    innerPoint->kind.point.point = DPoint{-1, -2};
    attr->etype = DTB_ETYPE_ATTR;
    attr->layer = 0xFFFF;
    std::string data(100, 'x');
    for (int i = 0; i < 100; ++i) data[i] = static_cast<char>(i);
    roDtbRecordSetString(attr.get(), data.data(), 100);
    dtb_test::MakeNode(longNode.get(), std::string(130, 'N'));
    dtb_test::MakeLine(exLine.get(), 1, 1, 2, 2);
    exLine->kind.line.attr = LinAttr{1, 1, 0, 0, 0, 0};
    dtb_test::SetName(exLine.get(), "RoTestNote");
    std::string note(150, 'n');
    roDtbRecordSetExAttr(exLine.get(), note.data(), 150);
    dtb_test::MakeNode(gone.get(), "group::gone");
    dtb_test::MakeLine(goneChild.get(), 3, 3, 4, 4);

    OldTreeRecord innerTree{inner.get(), {{innerPoint.get()}}, {}};
    OldTreeRecord nodeTree{node.get(), {{line.get()}, innerTree}, {{attr.get()}}};
    nodeTree.oldName = "group::::A";
    standard = {{point.get()},    {text.get()},    nodeTree,
                {arc.get()},      {ellipse.get()}, {poly.get()},
                {longNode.get()}, {exLine.get()},  {gone.get(), {{goneChild.get()}}, {}, true}};

    // Definition A: a head, five ex-attribute cells and four deleted
    // children, then a line, so that B lies at 12 in the older store.
    dtb_test::MakeNode(defA.get(), "Part::A");
    // A definition should link nowhere; one that does loses its link.
    SetPlacement(defA.get(), 99);
    defAChild->etype = DTB_ETYPE_POINT;
    dtb_test::MakeNode(defB.get(), "Part::B");
    SetPlacement(defB.get(), 0);
    dtb_test::MakeLine(defBChild.get(), 0, 0, 1, 0);
    defBChild->kind.line.attr = LinAttr{1, 3, 0, 0, 0, 0};
    OldTreeRecord a{defA.get(), {}, {}};
    for (int i = 0; i < 4; ++i) a.children.push_back({defAChild.get(), {}, {}, true});
    // A top-level record that is no part definition lies between them: B's
    // new address is where B itself lands, not that of the second record.
    dtb_test::MakeLine(stray.get(), 0, 0, 2, 2);
    stray->kind.line.attr = LinAttr{1, 4, 0, 0, 0, 0};
    arrange = {a, {stray.get()}, {defB.get(), {{defBChild.get()}}, {}}};

    dtb_test::MakeNode(placed.get(), "Part::B");
    SetPlacement(placed.get(), 12);
    standard.push_back({placed.get()});
  }
};

int ArrangeNo(CRoFig& fig) {
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_ARRANGE_NAME);
  if (no < 0) no = set->Create(DTBCTRL_ARRANGE_NAME);
  set->SetArrangeDtb(no);
  return no;
}

// Header fields that the upgrade reads, as an older writer left them.
void SetOldHeader(CRoFig& fig, DWORD version) {
  FigCtrl* c = fig.GetFigInt()->GetFigCtrlBlock();
  c->info.unit = 2.0;
  c->makerUsed = 0;
  c->grid.flags = 7;
  c->grid.separators[0] = c->grid.separators[1] = 1;
  uint8_t* b = reinterpret_cast<uint8_t*>(c);
  if (version >= VERMOD_VERSION_ATTR) return;
  const OldPntAttr pnt{1, 200, 2, 0};
  const OldLinAttr lin{2, 201, 3, 4, 5, {0, 0, 0}};
  const OldChrAttr chr{3, 202, 1, 2, 1, 4, 0, 0};
  std::memcpy(&c->pntAttr, &pnt, 4);
  std::memcpy(&c->linAttr, &lin, 8);
  std::memcpy(&c->chrInfo.Attr, &chr, 8);
  std::memcpy(&c->dimInfo.LineAttr, &lin, 8);
  std::memcpy(&c->dimInfo.CharInfo.Attr, &chr, 8);
  const float length = static_cast<float>(kArrowLength);
  std::memcpy(b + 2440, &length, 4);
  std::memcpy(b + 2444, &kOfferedTips, 4);
  std::memcpy(b + 2448, &kCircle, 4);
  for (int i = 2456; i < 2520; ++i) b[i] = static_cast<uint8_t>(i);
}

// The drawing as a writer of that version left it.
Bytes OlderDrawing(const Scene& s, DWORD version) {
  CRoFig fig;
  CRoDtb* standard = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  CRoDtb* arrange = fig.GetDtbCtrl()->GetPtr(ArrangeNo(fig));
  const bool oldAttrs = version < VERMOD_VERSION_ATTR;
  OldDtbCells std(*standard, oldAttrs), arr(*arrange, oldAttrs);
  for (const OldTreeRecord& t : s.standard) std.WriteTree(t);
  for (const OldTreeRecord& t : s.arrange) arr.WriteTree(t);
  EXPECT_EQ(arrange->GetCPtr(12)->head.etype, DTB_ETYPE_NODE);
  SetOldHeader(fig, version);
  if (oldAttrs) {
    CRoCharStyle style;
    style.SetName("古い");
    ChrInfo info{3.0, 3.0, 0.0, 0.0, 0.0, 1.0, {}};
    const OldChrAttr chr{1, 230, 1, 1, 0, 2, 0, 0};
    std::memcpy(&info.Attr, &chr, 8);
    style.SetChrInfo(&info, 0);
    EXPECT_GE(fig.GetCharStyleCtrl()->Add(style, 5), 0);
  }
  Bytes bytes = SaveFig(fig);
  MakeOlder(bytes, version);
  return bytes;
}

// The same drawing written in the current layout: the placed part links to
// where the definition lies now.
void CurrentDrawing(const Scene& s, CRoFig& fig) {
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  CRoDtb* arrange = set->GetPtr(ArrangeNo(fig));
  Rec defA, placed;
  roDtbRecordCopy(defA.get(), &s.defA.r, 0);
  reinterpret_cast<_ArrangeExAttr*>(defA->exAttr.data)->Link = 0;
  DWORD defB = 0;
  for (const OldTreeRecord& t : s.arrange) {
    OldTreeRecord copy = t;
    if (t.rec == &s.defA.r) copy.rec = defA.get();
    const int at = brask_test::WriteCurrentTree(*set, arrange, copy);
    if (t.rec == &s.defB.r) defB = static_cast<DWORD>(at);
  }
  ASSERT_NE(defB, 0u);
  ASSERT_NE(defB, 12u);
  CRoDtb* standard = set->GetPtr(DTBCTRL_STANDARD_NAME);
  roDtbRecordCopy(placed.get(), &s.placed.r, 0);
  reinterpret_cast<_ArrangeExAttr*>(placed->exAttr.data)->Link = defB;
  for (const OldTreeRecord& t : s.standard) {
    OldTreeRecord copy = t;
    if (t.rec == &s.placed.r) copy.rec = placed.get();
    brask_test::WriteCurrentTree(*set, standard, copy);
  }
}

// Every cell of both stores reads as the same record.
void ExpectSameRecords(const CRoDtb& got, const CRoDtb& want) {
  ASSERT_EQ(got.GetRecordCount(), want.GetRecordCount()) << want.GetName();
  for (DWORD a = 1; a <= static_cast<DWORD>(want.GetRecordCount()); ++a) {
    SCOPED_TRACE(testing::Message() << want.GetName() << " address " << a);
    Rec g, w;
    const int rg = got.GetRecord(a, g.get());
    ASSERT_EQ(rg, want.GetRecord(a, w.get()));
    if (rg < 0) continue;
    uint8_t ig[DTB_RECORD_IMAGE_SIZE], iw[DTB_RECORD_IMAGE_SIZE];
    roDtbRecordToImage(g.get(), ig);
    roDtbRecordToImage(w.get(), iw);
    EXPECT_EQ(std::vector<uint8_t>(ig, ig + DTB_IMAGE_STRING), std::vector<uint8_t>(iw, iw + DTB_IMAGE_STRING))
        << "fixed part";
    auto same = [](const DtbBuffer& x, const DtbBuffer& y) {
      return x.length == y.length && (x.length == 0 || std::memcmp(x.data, y.data, x.length) == 0);
    };
    EXPECT_TRUE(same(g->string, w->string)) << "text";
    EXPECT_TRUE(same(g->exAttr, w->exAttr)) << "ex-attribute";
    EXPECT_STREQ(g->exAttrName, w->exAttrName);
    ASSERT_EQ(g->pointBuffer.count, w->pointBuffer.count);
    for (uint32_t i = 0; i < w->pointBuffer.count; ++i) {
      EXPECT_EQ(g->pointBuffer.points[i].x, w->pointBuffer.points[i].x);
      EXPECT_EQ(g->pointBuffer.points[i].y, w->pointBuffer.points[i].y);
    }
  }
}

TEST(VersionModify, OlderDrawingsLoadRecordForRecordAsTheCurrentLayout) {
  const Scene s;
  CRoFig want;
  CurrentDrawing(s, want);
  struct Case {
    DWORD version;
    bool attrs, grid, unit;
  };
  const Case cases[] = {{0, true, true, true},
                        {1, true, true, true},
                        {0x00030002, false, false, true},
                        {0x01360000, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << std::hex << c.version);
    const Bytes bytes = OlderDrawing(s, c.version);
    CRoFig got;
    ASSERT_TRUE(LoadFig(got, bytes));
    EXPECT_EQ(got.GetFigInt()->GetDataVersion(), FIGCTRL_VERSION);
    for (const char* name : {DTBCTRL_STANDARD_NAME, DTBCTRL_ARRANGE_NAME})
      ExpectSameRecords(*got.GetDtbCtrl()->GetPtr(name), *want.GetDtbCtrl()->GetPtr(name));

    const FigCtrl& h = *got.GetFigInt()->GetFigCtrlBlock();
    EXPECT_EQ(+h.info.unit, c.unit ? 1.0 : 2.0);
    EXPECT_EQ(+h.makerUsed, 63u);
    EXPECT_EQ(+h.grid.flags, 7);
    EXPECT_EQ(+h.grid.separators[0], c.grid ? 5 : 1);
    EXPECT_EQ(+h.grid.separators[1], c.grid ? 5 : 1);
    if (c.attrs) {
      EXPECT_EQ(+h.pntAttr.color, 200);
      EXPECT_EQ(+h.pntAttr.style, 2);
      EXPECT_EQ(+h.linAttr.color, 201);
      EXPECT_EQ(+h.linAttr.endTip, 5);
      EXPECT_EQ(+h.linAttr.fill, 0);
      EXPECT_EQ(+h.chrInfo.Attr.ColorNo, 202);
      EXPECT_EQ(+h.chrInfo.Attr.FontNo, 4);
      EXPECT_EQ(+h.dimInfo.LineAttr.color, 201);
      EXPECT_EQ(+h.dimInfo.CharInfo.Attr.ColorNo, 202);
      const CRoTipInfoCtrl* tips = got.GetTipInfoCtrl();
      EXPECT_EQ(tips->GetTipUsedFlag(), kOfferedTips);
      DSize arrow{};
      tips->GetTipSize(&arrow);
      const double pi = 3.14159265358979323846;
      EXPECT_NEAR(arrow.cx, kArrowLength * std::cos(pi / 12), 1e-5);
      EXPECT_NEAR(arrow.cy, kArrowLength * 2 * std::sin(pi / 12), 1e-5);
      // Writer 0 kept no circle size of its own: half the arrow length.
      EXPECT_FLOAT_EQ(static_cast<float>(tips->GetTipSize()), c.version == 0 ? 2.0f : kCircle);
      const uint8_t* b = reinterpret_cast<const uint8_t*>(&h);
      EXPECT_TRUE(std::all_of(b + 2472, b + 2520, [](uint8_t x) { return x == 0; }));
      const CRoCharStyle* style = got.GetCharStyleCtrl()->GetStyle("古い");
      ASSERT_NE(style, nullptr);
      ChrInfo info{};
      style->GetChrInfo(&info, 0);
      EXPECT_EQ(+info.Attr.ColorNo, 230);
      EXPECT_EQ(+info.Attr.FontNo, 2);
    }
    // The upgraded drawing is written and read back as it is.
    CRoFig again;
    const Bytes saved = SaveFig(got);
    ASSERT_TRUE(LoadFig(again, saved));
    ExpectSameRecords(*again.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME),
                      *want.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME));
    char seed[40];
    std::snprintf(seed, sizeof seed, "older-writer-%08x.zpw", static_cast<unsigned>(c.version));
    brask_test::FeedSeed(LLVMFuzzerTestOneInput, "kernel/fuzz/corpus", seed, bytes);
  }
}

// A definition store that stops taking new records once armed and the given
// number more has been written.
class RefusingDtb : public CRoDtb {
 public:
  RefusingDtb(const char* name, int accepted) : CRoDtb(name), m_left(accepted) {}
  void Arm() { m_armed = true; }
  int SetRecord(DWORD dwAddress, const DtbRecord* pRec) override {
    const bool fresh = dwAddress > static_cast<DWORD>(GetRecordCount());
    if (m_armed && fresh && m_left == 0) return 0;
    const int r = CRoDtb::SetRecord(dwAddress, pRec);
    if (m_armed && fresh && r != 0) --m_left;
    return r;
  }

 private:
  bool m_armed = false;
  int m_left;
};

// A definition that cannot be rewritten leaves its placements without a
// link: its old address holds nothing or another record now.
TEST(VersionModify, PlacementsOfADefinitionThatCannotBeRewrittenLoseTheirLink) {
  const Scene s;
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  // Definition A and the stray line are rewritten; B is refused.
  auto* arrange = new RefusingDtb("RefusingArrange", 2);
  const int no = set->Add(arrange);
  ASSERT_GE(no, 0);
  set->SetArrangeDtb(no);
  CRoDtb* standard = set->GetPtr(DTBCTRL_STANDARD_NAME);
  Rec placedA;
  dtb_test::MakeNode(placedA.get(), "Part::A");
  SetPlacement(placedA.get(), 1);
  {
    OldDtbCells arr(*arrange, false), std(*standard, false);
    for (const OldTreeRecord& t : s.arrange) arr.WriteTree(t);
    std.WriteTree({&s.placed.r});
    std.WriteTree({placedA.get()});
  }
  ASSERT_EQ(arrange->GetCPtr(12)->head.etype, DTB_ETYPE_NODE);
  SetOldHeader(fig, 0x01360000);
  fig.GetFigInt()->GetFigCtrlBlock()->dataVersion = 0x01360000;
  arrange->Arm();
  Log log;
  {
    const CRoVersionModifyLog scope(&log);
    ASSERT_EQ(CRoVersionModify::Translate(&fig), 1);
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("RefusingArrange"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("12"), std::string::npos) << log.lines[0];

  std::vector<std::pair<std::string, DWORD>> links;
  for (DWORD a = 1; a <= static_cast<DWORD>(standard->GetRecordCount()); ++a) {
    Rec r;
    if (standard->GetRecord(a, r.get()) < 0 || r->etype != DTB_ETYPE_NODE || r->exAttr.data == nullptr) continue;
    links.emplace_back(r->kind.node.name, reinterpret_cast<const _ArrangeExAttr*>(r->exAttr.data)->Link);
  }
  // B was at 12 in the older store, which now ends before it.
  EXPECT_LT(arrange->GetRecordCount(), 12);
  const std::vector<std::pair<std::string, DWORD>> want = {{"Part::B", 0}, {"Part::A", 1}};
  EXPECT_EQ(links, want);
}

// Drawings of the current writer and of a newer one keep what they hold.
// A procedure that converts its record through TranslateRecord, as
// procedures may from their TranslateRecord slot.
class CVersionModifyTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CVersionModifyTestProc)

 public:
  int TranslateRecord(CRoDtbRecord* pRec) override {
    ++s_nCalls;
    return CRoVersionModify::TranslateRecord(pRec);
  }
  static int s_nCalls;
};
IMPLEMENT_DYNCREATE(CVersionModifyTestProc, CRoEntityProc)
int CVersionModifyTestProc::s_nCalls = 0;

TEST(VersionModify, AProcedureTranslatingItsRecordDoesNotConvertItsAttributesTwice) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CVersionModifyTestProc));
  Scene s;
  s.line->condition |= DTB_COND_PROCEDURE;
  dtb_test::SetName(s.line.get(), "CVersionModifyTestProc");
  roDtbRecordSetExAttr(s.line.get(), "data", 4);
  CVersionModifyTestProc::s_nCalls = 0;
  CRoFig got;
  ASSERT_TRUE(LoadFig(got, OlderDrawing(s, 1)));
  EXPECT_GE(CVersionModifyTestProc::s_nCalls, 1);
  struct Found {
    int lines = 0;
    LinAttr attr{};
  } found;
  got.GetDtbCtrl()->LoopRead(
      got.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME), 0x401,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        auto* f = reinterpret_cast<Found*>(l);
        CString name;
        if (r->IsLineType() && r->GetEntityProcName(&name) && name == "CVersionModifyTestProc") {
          ++f->lines;
          r->GetLineAttr(&f->attr);
        }
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&found));
  ASSERT_EQ(found.lines, 1);
  EXPECT_EQ(+found.attr.pen, 2);
  EXPECT_EQ(+found.attr.color, 200);
  EXPECT_EQ(+found.attr.style, 1);
  EXPECT_EQ(+found.attr.startTip, 3);
  EXPECT_EQ(+found.attr.endTip, 4);
}

TEST(VersionModify, CurrentAndNewerDrawingsAreUntouched) {
  for (const DWORD version : {FIGCTRL_VERSION, FIGCTRL_VERSION_NEWER}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    CRoFig fig;
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    Rec node;
    dtb_test::MakeNode(node.get(), "group::::kept");
    ASSERT_EQ(dtb->SetRecord(1, node.get()), 1);
    Rec line;
    dtb_test::MakeLine(line.get(), 0, 0, 1, 1);
    line->kind.line.attr = LinAttr{1, 0x1234, 0, 0, 0, 0x55};
    ASSERT_EQ(dtb->SetRecord(2, line.get()), 1);
    SetOldHeader(fig, version);
    Bytes bytes = SaveFig(fig);
    MakeOlder(bytes, version);
    CRoFig got;
    ASSERT_TRUE(LoadFig(got, bytes));
    const FigCtrl& h = *got.GetFigInt()->GetFigCtrlBlock();
    EXPECT_EQ(+h.dataVersion, version);
    EXPECT_EQ(+h.info.unit, 2.0);
    EXPECT_EQ(+h.makerUsed, 0u);
    EXPECT_EQ(+h.grid.separators[0], 1);
    ExpectSameRecords(*got.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME), *dtb);
  }
}

TEST(VersionModify, AttributeRecordsWidenTheirColourBelowVersionTwo) {
  const OldLinAttr oldLine{4, 200, 2, 7, 8, {9, 9, 9}};
  LinAttr line{};
  EXPECT_EQ(CRoVersionModify::Translate(1, &oldLine, &line), 1);
  EXPECT_EQ(+line.pen, 4);
  EXPECT_EQ(+line.color, 200);
  EXPECT_EQ(+line.style, 2);
  EXPECT_EQ(+line.startTip, 7);
  EXPECT_EQ(+line.endTip, 8);
  EXPECT_EQ(+line.fill, 0);

  // In place: the record's own bytes are the older form.
  PntAttr point{};
  const OldPntAttr oldPoint{1, 255, 6, 9};
  std::memcpy(&point, &oldPoint, 4);
  EXPECT_EQ(CRoVersionModify::Translate(0, reinterpret_cast<const OldPntAttr*>(&point), &point), 1);
  EXPECT_EQ(+point.color, 255);
  EXPECT_EQ(+point.style, 6);

  ChrInfo info{1, 2, 3, 4, 5, 6, {}};
  const OldChrAttr oldChr{1, 99, 2, 3, 1, 8, 4, 0};
  std::memcpy(&info.Attr, &oldChr, 8);
  EXPECT_EQ(CRoVersionModify::Translate(1, &info, &info), 1);
  EXPECT_EQ(info.Height, 1);
  EXPECT_EQ(+info.Attr.ColorNo, 99);
  EXPECT_EQ(+info.Attr.Option, 4);

  // Nothing from version 2 on, nor without both records.
  LinAttr untouched{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(CRoVersionModify::Translate(2, &oldLine, &untouched), 0);
  EXPECT_EQ(+untouched.color, 2);
  EXPECT_EQ(CRoVersionModify::Translate(1, static_cast<const OldLinAttr*>(nullptr), &untouched), 0);
  EXPECT_EQ(CRoVersionModify::Translate(1, &oldLine, static_cast<LinAttr*>(nullptr)), 0);

  tagDtGrid grid{};
  grid.kind = 3;
  grid.flags = 1;
  grid.separators[0] = 2;
  tagDtGrid out{};
  EXPECT_EQ(CRoVersionModify::Translate(0x00030001, &grid, &out), 1);
  EXPECT_EQ(+out.kind, 3);
  EXPECT_EQ(+out.flags, 1);
  EXPECT_EQ(+out.separators[0], 5);
  EXPECT_EQ(+out.separators[1], 5);
  EXPECT_EQ(CRoVersionModify::Translate(0x00030002, &grid, &out), 0);
}

// The header rules by writer version; the result tells whether a rule other
// than the unit rule applied.
TEST(VersionModify, HeaderRulesByWriterVersion) {
  struct Case {
    DWORD version;
    DWORD makerUsed;
    int result;
    DWORD makerAfter;
    double unitAfter;
  };
  const Case cases[] = {
      {0x01360000, 5, 0, 5, 2.0}, {0x01360000, 0, 1, 63, 2.0}, {0x01000000, 5, 0, 5, 1.0},
      {0x00030001, 5, 1, 5, 1.0}, {1, 5, 1, 63, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << " maker " << c.makerUsed);
    FigCtrl h{};
    h.dataVersion = c.version;
    h.makerUsed = c.makerUsed;
    h.info.unit = 2.0;
    EXPECT_EQ(CRoVersionModify::Translate(&h), c.result);
    EXPECT_EQ(+h.makerUsed, c.makerAfter);
    EXPECT_EQ(+h.info.unit, c.unitAfter);
  }
  EXPECT_EQ(CRoVersionModify::Translate(static_cast<FigCtrl*>(nullptr)), 0);
  EXPECT_EQ(CRoVersionModify::Translate(static_cast<CRoFig*>(nullptr)), 0);
}

// Old layer and store attributes in named extra data; the active store.
std::string OldAttrEntry(const char* name, const std::string& data) {
  brask_test::Bytes b;
  b.u32(0).zeros(128).str(name).u32(static_cast<uint32_t>(data.size())).raw(data.data(), data.size());
  return b.s;
}

void PutExtra(CRoFig& fig, const char* name, const std::string& content) {
  CRoExtraData* d = fig.GetExtraDataCtrl()->GetDataEx(name);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->SetSize(static_cast<DWORD>(content.size())), 1);
  std::memcpy(d->GetBasePtr(), content.data(), content.size());
}

TEST(VersionModify, OldLayerAndStoreAttributesMoveIntoTheirTables) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    CRoFig fig;
    ASSERT_GE(fig.GetDtbCtrl()->Create("第二"), 0);
    CRoLayer* layer = fig.GetLayerCtrl()->GetAt(0);
    ASSERT_NE(layer, nullptr);
    const CString layerName = layer->GetName();
    layer->SetAttr("stale", "x", 1);

    brask_test::Bytes lay;
    lay.u32(0).zeros(128).u32(2);
    lay.str("no such layer").zeros(128).u32(1);
    lay.s += OldAttrEntry("dropped", "zz");
    lay.str(layerName).zeros(128).u32(2);
    lay.s += OldAttrEntry("first", "one");
    std::string second = OldAttrEntry("second", "two");
    if (damaged) second.resize(60);  // ends inside the 128-byte block
    lay.s += second;
    PutExtra(fig, "CRoLayerCtrl::ExInfo", lay.s);

    brask_test::Bytes st;
    st.u32(0).zeros(128).str("第二").u32(1);
    st.str("第二").zeros(128);
    std::string placement(84, '\0');
    const double scale = 3.0;
    std::memcpy(placement.data(), &scale, 8);
    st.raw(placement.data(), placement.size()).u32(1);
    st.s += OldAttrEntry("note", "abc");
    if (damaged) st.s.resize(st.s.size() - 2);
    PutExtra(fig, "CRoDtbCtrl::ExInfo", st.s);

    Bytes bytes = SaveFig(fig);
    MakeOlder(bytes, 0x01360000);
    CRoFig got;
    ASSERT_TRUE(LoadFig(got, bytes));
    EXPECT_EQ(got.GetExtraDataCtrl()->GetData("CRoLayerCtrl::ExInfo"), nullptr);
    EXPECT_EQ(got.GetExtraDataCtrl()->GetData("CRoDtbCtrl::ExInfo"), nullptr);
    CRoLayer* l = got.GetLayerCtrl()->GetLayer(layerName.GetString());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetAttr("stale"), nullptr);
    DWORD size = 0;
    const char* first = static_cast<const char*>(l->GetAttr("first", &size));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first, size), "one");
    EXPECT_EQ(l->GetAttr("second") != nullptr, !damaged);
    EXPECT_EQ(l->GetAttr("dropped"), nullptr);

    CRoDtbCtrl* set = got.GetDtbCtrl();
    CRoDtb* second2 = set->GetPtr("第二");
    ASSERT_NE(second2, nullptr);
    ArrangeParam p{};
    second2->GetArrangeParam(&p);
    double got0 = 0;
    std::memcpy(&got0, &p, 8);
    EXPECT_EQ(got0, 3.0);
    EXPECT_EQ(second2->GetAttr("note", &size) != nullptr, !damaged);
    if (!damaged) {
      EXPECT_EQ(set->GetActiveDtbNo(), set->FindName("第二"));
    }
  }
}

// Records that cannot be read are left out and named in the load's log; a
// chain that runs back on itself ends; what can be read is kept.
TEST(VersionModify, UnreadableOldRecordsAreNamedInTheLoadLog) {
  CRoFig fig;
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  OldDtbCells cells(*dtb, false);
  Rec keep, broken, node, child;
  dtb_test::MakeLine(keep.get(), 0, 0, 5, 5);
  dtb_test::MakeChar(broken.get(), std::string(40, 'b'));
  dtb_test::MakeNode(node.get(), "group::loop");
  dtb_test::MakeLine(child.get(), 1, 1, 2, 2);
  cells.WriteTree({keep.get()});
  const DWORD b = cells.WriteTree({broken.get()});
  // The text claims more bytes than its one continuation cell holds and the
  // chain ends.
  cells.Put<uint32_t>(b, 86, 4000);
  const DWORD n = cells.WriteTree({node.get(), {{child.get()}}, {}});
  const DWORD c = cells.Cell(n)->head.exAttr == 0 ? n + 1 : 0;
  ASSERT_NE(c, 0u);
  cells.Put<uint32_t>(c, 32, c);  // the child's next link is itself
  // A record behind them is kept.
  Rec tail;
  dtb_test::MakeLine(tail.get(), 7, 7, 8, 8);
  cells.WriteTree({tail.get()});
  Bytes bytes = SaveFig(fig);
  MakeOlder(bytes, 0x01360000);

  Log log;
  CRoFig got;
  {
    CRoVersionModifyLog scope(&log);
    ASSERT_TRUE(LoadFig(got, bytes));
  }
  EXPECT_EQ(CRoVersionModifyLog::Current(), nullptr);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find(DTBCTRL_STANDARD_NAME), std::string::npos);
  EXPECT_NE(log.lines[0].find(std::to_string(b)), std::string::npos);
  EXPECT_NE(log.lines[1].find(std::to_string(c)), std::string::npos);
  // The figure manager's load hands its log to the upgrade.
  Log managerLog;
  CRoFig viaManager;
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  ASSERT_EQ(roGetFigManager()->DoLoad(file, "older.zpw", &viaManager, nullptr, &managerLog), 1);
  // (Its own line about the records on a layer the table lacks follows them.)
  ASSERT_GE(managerLog.lines.size(), log.lines.size());
  managerLog.lines.resize(log.lines.size());
  EXPECT_EQ(managerLog.lines, log.lines);

  CRoFig want;
  CRoDtbCtrl* set = want.GetDtbCtrl();
  CRoDtb* wantDtb = set->GetPtr(DTBCTRL_STANDARD_NAME);
  brask_test::WriteCurrentTree(*set, wantDtb, {keep.get()});
  brask_test::WriteCurrentTree(*set, wantDtb, {node.get(), {{child.get()}}, {}});
  brask_test::WriteCurrentTree(*set, wantDtb, {tail.get()});
  ExpectSameRecords(*got.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME), *wantDtb);
  brask_test::FeedSeed(LLVMFuzzerTestOneInput, "kernel/fuzz/corpus", "older-writer-broken-records.zpw", bytes);
}

// Plain records (points, lines, arcs and ellipses at the top level without an
// ex-attribute) are converted where they lie, on any number of threads, and
// only moved by the rewrite. Mixed with records that take more cells in the
// current layout, deleted ones that take none, records the plain path leaves
// alone and a node whose chain reaches a top-level line, every cell comes out
// as the general path writes it.
TEST(VersionModify, PlainRecordsComeOutAsTheGeneralPathWritesThem) {
  struct ThreadsScope {
    ~ThreadsScope() { CRoVersionModify::SetPlainCellThreads(0); }
  } restore;
  Rec point, line, arc, ellipse, text, group, member, exLine, linked, reached, loose;
  point->etype = DTB_ETYPE_POINT;
  arc->etype = DTB_ETYPE_ARC;
  arc->kind.arc.arc.radius = 2;
  arc->kind.arc.arc.end = 3;
  ellipse->etype = DTB_ETYPE_ELLIPSE;
  std::memset(&ellipse->kind.ellipse.ellipse, 0, sizeof ellipse->kind.ellipse.ellipse);
  dtb_test::MakeChar(text.get(), std::string(200, 't'));
  dtb_test::MakeNode(group.get(), "group::gone");
  dtb_test::MakeLine(member.get(), 1, 1, 2, 2);
  dtb_test::MakeLine(exLine.get(), 3, 3, 4, 4);
  dtb_test::SetName(exLine.get(), "RoTestNote");
  roDtbRecordSetExAttr(exLine.get(), "note", 4);
  dtb_test::MakeNode(linked.get(), "group::reach");
  dtb_test::MakeLine(reached.get(), 5, 5, 6, 6);
  dtb_test::MakeLine(loose.get(), 7, 7, 8, 8);

  for (const DWORD version : {DWORD{1}, DWORD{0x01360000}}) {
    SCOPED_TRACE(testing::Message() << "version " << std::hex << version);
    CRoFig fig;
    const DRect area{0, 0, 100, 100};
    fig.GetFigInt()->SetArea(&area, 0);
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    OldDtbCells cells(*dtb, version < VERMOD_VERSION_ATTR);
    for (int i = 0; i < 12000; ++i) {
      const double x = i % 120, y = (i / 120) % 120;
      const uint8_t colour = static_cast<uint8_t>(i);
      DtbRecord* r = nullptr;
      switch (i % 4) {
        case 0:
          point->kind.point.point = DPoint{x, y};
          point->kind.point.attr = PntAttr{1, colour, 2};
          r = point.get();
          break;
        case 1:
          dtb_test::MakeLine(line.get(), x, y, x + 30, y + 1);
          line->kind.line.attr = LinAttr{2, colour, 1, 3, 4, 0};
          r = line.get();
          break;
        case 2:
          arc->kind.arc.arc.center = DPoint{x, y};
          arc->kind.arc.attr = LinAttr{1, colour, 0, 0, 0, 0};
          r = arc.get();
          break;
        default:
          reinterpret_cast<double*>(&ellipse->kind.ellipse.ellipse)[0] = x;
          reinterpret_cast<double*>(&ellipse->kind.ellipse.ellipse)[2] = 4.0;
          ellipse->kind.ellipse.attr = LinAttr{3, colour, 0, 1, 1, 0};
          r = ellipse.get();
          break;
      }
      r->layer = static_cast<uint16_t>(i % 3);
      cells.WriteTree({r});
      switch (i % 1500) {
        case 100: cells.WriteTree({text.get()}); break;  // one cell more than it took
        case 600: cells.WriteTree({group.get(), {{member.get()}, {member.get()}}, {}, true}); break;
        case 900: cells.WriteTree({exLine.get()}); break;
        case 1200: {
          // A node whose child chain reaches the top-level line behind it,
          // and a top-level line whose next link leads somewhere.
          const DWORD node = cells.WriteTree({linked.get()});
          cells.Put<uint32_t>(node, 36, cells.WriteTree({reached.get()}));
          cells.Put<uint32_t>(cells.WriteTree({loose.get()}), 32, 3);
          break;
        }
        default: break;
      }
    }
    Bytes bytes = SaveFig(fig);
    MakeOlder(bytes, version);

    CRoFig want;
    CRoVersionModify::SetPlainCellThreads(-1);
    ASSERT_TRUE(LoadFig(want, bytes));
    const CRoDtb& general = *want.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    ASSERT_GT(general.GetRecordCount(), 12000);
    for (const int threads : {1, 3, 0}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      CRoVersionModify::SetPlainCellThreads(threads);
      CRoFig got;
      ASSERT_TRUE(LoadFig(got, bytes));
      const CRoDtb& plain = *got.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
      ASSERT_EQ(plain.GetRecordCount(), general.GetRecordCount());
      int differing = 0;
      DWORD first = 0;
      for (DWORD a = 1; a <= static_cast<DWORD>(general.GetRecordCount()); ++a)
        if (std::memcmp(plain.GetCPtr(a)->raw, general.GetCPtr(a)->raw, DTB_CELL_SIZE) != 0 && differing++ == 0)
          first = a;
      EXPECT_EQ(differing, 0) << "first at " << first;
      EXPECT_EQ(got.IsModified(), want.IsModified());
    }
  }
}

}  // namespace fig_version_modify_test
