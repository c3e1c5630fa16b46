// Tests kernel/dimension/RoDimEntity.cpp, RoDimension.cpp, RoDimEntityProc.cpp,
// RoDimensionProc.cpp, RoDimUnknown.cpp.
// Parts and composite dimensions written, read back, transformed, exploded,
// hit and cleaned before a save; the reading angle of texts and the value
// formatting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "base/RoDPointArray.h"
#include "database/RoArrangeParam.h"
#include "database/RoEntityRegistry.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoCharStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"
#include "view/RoVFont.h"

namespace dim_framework_test {

using dim_fixture::Sheet;

// The reading angle of a text.
TEST(DimTextAngle, Table) {
  struct Case {
    int mode;
    double in, out;
    int flipped;
  } cases[] = {
      {0, 0.0, 0.0, 0},     {0, 45.0, 45.0, 0},          {0, 91.0, -89.0, 1},           {0, 270.0, 90.0, 1},
      {0, 271.0, -89.0, 0}, {0, 90.0000005, 90.0, 0},    {0, 90.000002, -89.999998, 1}, {1, 120.0, 120.0, 0},
      {0, -90.0, 90.0, 1},  {0, 359.99999, -0.00001, 0}, {1, 121.0, -59.0, 1},          {0, 720.0 + 45.0, 45.0, 0},
      {0, 180.0, 0.0, 1},
  };
  for (const Case& c : cases) {
    int flipped = -1;
    const double a = CRoDimEntity::GetTextAngle(c.mode, c.in, &flipped);
    EXPECT_NEAR(a, c.out, 1e-7) << c.mode << " " << c.in;
    EXPECT_EQ(flipped, c.flipped) << c.mode << " " << c.in;
  }
  EXPECT_EQ(CRoDimEntity::GetTextAngle(std::nan(""), nullptr), 0.0);
}

// Values as the settings format them.
TEST(DimValueFormat, Table) {
  Sheet s;
  struct Case {
    int16_t fp, zero;
    uint32_t attr;
    double v;
    const char* text;
  } cases[] = {
      {3, 1, 0, 12.5, "12.5"},   {3, 1, 0, 12.0, "12.0"}, {3, 1, 0x2, 12.0, "12"},
      {3, 3, 0, 12.5, "12.500"}, {-2, 0, 0, 12.46, "12"}, {2, 0, 0, 0.005, "0.01"},
      {2, 0, 0x2, 1.999, "2"},   {0, 0, 0x2, 7.4, "7"},   {3, 0, 0x2, 10.100, "10.1"},
      {2, 2, 0, 0.0049996, "0.01"},  // the tolerance added below the rounded place
      {6, 6, 0, 2.0000004, "2.000000"},
      // A decimal count from a damaged file stops at what a double carries.
      {400, 400, 0, 2.5, "2.500000000000000"}, {32767, 0, 0x2, 2.5, "2.5"},
  };
  for (const Case& c : cases) {
    CRoDimension dim(&s.fig);
    DimInfo di = s.info;
    di.Fpunder = c.fp;
    di.DigitsZero = c.zero;
    di.Attr = c.attr;
    dim.SetDimInfo(&di);
    CString out;
    ASSERT_EQ(dim.DimValueToString(c.v, &out), 1);
    EXPECT_STREQ(out.GetString(), c.text) << c.fp << " " << c.zero << " " << c.attr << " " << c.v;
  }
  CRoDimension bare(&s.fig);
  CString out;
  bare.DimValueToString(1.0, &out);
  EXPECT_STREQ(out.GetString(), "1.000");  // no settings: three decimals
  EXPECT_EQ(bare.DimValueToString(1.0, nullptr), 0);
}

// Parts in memory: tips, circles, validity, attribute blocks.
TEST(DimEntity, PartsInMemory) {
  Sheet s;
  CRoDimEntity text(&s.fig);
  text.SetText(DPoint{1, 2}, 2, 1, 30.0, "A", DIMATTR_TEXT);
  EXPECT_EQ(text.GetTips(), -1);
  EXPECT_EQ(text.SetTips(3), 0);
  EXPECT_EQ(text.GetDimAttr(), DIMATTR_TEXT);
  double angle = 0;
  unsigned char hb = 0, vb = 0;
  EXPECT_STREQ(text.GetText(nullptr, &hb, &vb, &angle).GetString(), "A");
  EXPECT_EQ(hb, 2);
  EXPECT_EQ(vb, 1);
  EXPECT_EQ(angle, 30.0);

  CRoDimEntity circle(&s.fig);
  circle.SetCircle(DPoint{5, 5}, 3.0, DIMATTR_BALLOON);
  DtArc a{};
  ASSERT_EQ(circle.GetArc(&a), 1);
  EXPECT_EQ(a.start, 0.0);
  EXPECT_EQ(a.end, 360.0);
  EXPECT_EQ(a.flags, 2);

  circle.SetInvisible(1);
  EXPECT_EQ(circle.IsValid(4), 0);
  EXPECT_EQ(circle.IsValid(1 | 2), 1);
  circle.SetDeleteNext(1);
  EXPECT_EQ(circle.IsValid(2), 0);
  EXPECT_EQ(circle.Draw(s.vc), 1);  // hidden: nothing drawn, success

  DimExAttr ex{};
  circle.GetExAttrData(&ex);
  EXPECT_EQ(ex.DimAttr, DIMATTR_BALLOON | DIMATTR_STANDALONE);
  EXPECT_EQ(ex.Reserved, 0u);
}

// A text is measured by the cells of its characters: without the stroke font
// the face that would draw it lends no widths of its own.
TEST(DimEntity, TextRectIsTheLayoutOfTheCharacterCells) {
  Sheet s;
  CRoVFont::SetFontFilePath(nullptr);
  for (const char* text : {"888", "1", "MWMW"}) {
    CRoDimEntity t(&s.fig);
    t.SetText(DPoint{0, 0}, 0, 0, 0.0, text, DIMATTR_TEXT);
    ChrInfo info{};
    info.Height = 5.0;
    info.Width = 4.0;
    info.Space = 0.5;
    const DPoint at{0, 0};
    t.RefDtbRecord()->SetDtChar(&at, &info, 0);
    DRect r{};
    ASSERT_EQ(t.GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()), 1) << text;
    const double n = static_cast<double>(std::strlen(text));
    EXPECT_NEAR(r.maxX - r.minX, n * 4.5 - 0.5, 1e-9) << text;
  }
}

// Blocks of wrong sizes read as invalid parts, and the copy form of the
// block reader never writes beyond the caller's buffer.
TEST(DimEntity, ShortAndOversizedBlocks) {
  Sheet s;
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(nullptr);
  EXPECT_EQ(proc, nullptr);
  for (DWORD size : {0u, 4u, 7u}) {
    CRoDtbRecord rec;
    const DtLine l{{0, 0}, {10, 0}};
    rec.SetDtLine(&l);
    std::vector<uint8_t> block(size + 1, 0x11);
    ASSERT_NE(rec.SetExAttr("CRoDimEntityProc", block.data(), size), 0);
    rec.ConditionON(DIM_COND_PROCEDURE);
    CRoDimEntity part(&s.fig);
    EXPECT_EQ(part.SetDtbRecord(rec), 1);
    EXPECT_EQ(part.GetDimAttr(), DIMATTR_INVALID) << size;
  }
  CRoDtbRecord rec;
  const uint32_t big[8] = {DIMATTR_DIMLINE, 0, 1, 2, 3, 4, 5, 6};
  rec.SetExAttr("CRoDimEntityProc", big, sizeof big);
  CRoDimEntityProc p;
  uint32_t small[2] = {0xAAAAAAAA, 0xBBBBBBBB};
  uint32_t guard = 0xCCCCCCCC;
  EXPECT_EQ(p.GetExAttr(&rec, small, sizeof small), 0);
  EXPECT_EQ(small[0], 0xAAAAAAAAu);
  EXPECT_EQ(guard, 0xCCCCCCCCu);
  uint32_t all[8] = {};
  EXPECT_EQ(p.GetExAttr(&rec, all, sizeof all), 1);
  EXPECT_EQ(all[0], DIMATTR_DIMLINE);
  EXPECT_NE(rec.GetCondition() & DIM_COND_COMPONENT, 0u);  // a line is marked a dimension component
}

// The settings reach a part by its kind: a line keeps its tips, a text its
// angle and bases, and a text style that the style table marks with 0x8,
// 0x10 or 0x80000 becomes style 0.
TEST(DimEntity, SettingsAppliedByKind) {
  Sheet s;
  CRoCharStyle plainStyle, marked;
  plainStyle.SetName("P");
  marked.SetName("M");
  marked.SetAttr(0x10);
  ASSERT_GE(s.fig.GetCharStyleCtrl()->Add(plainStyle, 31), 0);
  ASSERT_GE(s.fig.GetCharStyleCtrl()->Add(marked, 32), 0);
  struct Case {
    WORD style;
    int expected;
  } cases[] = {{31, 31}, {32, 0}, {77, 77}};  // 77: not in the table, taken as it is
  for (const Case& c : cases) {
    CRoDimension dim(&s.fig);
    DimInfo di = s.info;
    di.LineAttr.pen = 9;
    di.LineAttr.startTip = 5;
    di.LineAttr.endTip = 6;
    di.reserved56 = c.style;
    dim.SetDimInfo(&di);
    auto* line = new CRoDimEntity(&s.fig);
    line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
    line->SetTip(3, 4);
    auto* text = new CRoDimEntity(&s.fig);
    text->SetText(DPoint{1, 2}, 2, 1, 30.0, "A", DIMATTR_TEXT);
    dim.AddEntTail(line, 1);
    dim.AddEntTail(text, 1);
    LinAttr la{};
    line->RefDtbRecord()->GetLineAttr(&la);
    EXPECT_EQ(la.pen, 9);
    EXPECT_EQ(line->GetTips(), 3);
    EXPECT_EQ(line->GetTipe(), 4);
    ChrInfo ci{};
    int style = -1;
    ASSERT_EQ(text->RefDtbRecord()->GetDtChar(nullptr, &ci, &style), 1);
    EXPECT_EQ(ci.Height, 5.0);
    EXPECT_EQ(ci.Slope, 30.0);
    EXPECT_EQ(ci.Attr.Hbase, 2);
    EXPECT_EQ(ci.Attr.Vbase, 1);
    EXPECT_EQ(style, c.expected) << c.style;
  }
}

// An attribute element is stored on layer 0xFFFF whatever layer the write
// names; a zero-length line draws nothing and reports success.
TEST(DimEntity, AttributeLayerAndZeroLengthDrawing) {
  Sheet s;
  CRoDimension dim(&s.fig);
  dim.SetDimInfo(&s.info);
  auto* line = new CRoDimEntity(&s.fig);
  line->SetLine(DPoint{10, 10}, DPoint{100, 10}, DIMATTR_DIMLINE);
  dim.AddEntTail(line, 1);
  auto* attr = new CRoDimEntity(&s.fig);
  const char data[] = "note";
  ASSERT_NE(attr->RefDtbRecord()->SetDtAttr(data, sizeof data), 0);
  dim.AddEntTail(attr, 0);
  ASSERT_GT(dim.Write(s.set, s.std, 7), 0);
  ASSERT_GT(attr->GetElemNo(), 0u);
  EXPECT_EQ(s.ReadRec(attr->GetElemNo()).GetLayNo(), 0xFFFF);
  EXPECT_EQ(s.ReadRec(line->GetElemNo()).GetLayNo(), 7);

  CRoDimEntity dot(&s.fig);
  dot.SetLine(DPoint{50, 50}, DPoint{50, 50}, DIMATTR_DIMLINE);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  dot.RefDtbRecord()->SetLineAttr(&ink);
  s.Clear();
  ASSERT_EQ(s.vc->DrawBegin(0, s.dc, 0), 1);
  EXPECT_EQ(dot.Draw(s.vc), 1);
  s.vc->DrawEnd();
  for (COLORREF c : s.Pixels()) ASSERT_EQ(c, 0xFFFFFFu);
}

// A dimension written, read back part by part and compared with what was
// written.
TEST(Dimension, WriteAndReadBack) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  EXPECT_EQ(dim->IsModified(), 0);

  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  ASSERT_EQ(back.GetEntCount(), 4);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_STANDALONE, DIMATTR_STANDALONE);
  POSITION a = dim->GetEntHeadPosition(), b = back.GetEntHeadPosition();
  while (a != nullptr && b != nullptr) {
    CRoDimEntity* pa = dim->GetEntNext(a);
    CRoDimEntity* pb = back.GetEntNext(b);
    EXPECT_EQ(pa->GetDimAttr(), pb->GetDimAttr());
    EXPECT_EQ(pa->GetElemNo(), pb->GetElemNo());
    const DtbRecord* ra = pa->RefDtbRecord()->GetDtbRecordPtr();
    const DtbRecord* rb = pb->RefDtbRecord()->GetDtbRecordPtr();
    EXPECT_EQ(0, std::memcmp(&ra->kind, &rb->kind, sizeof ra->kind));
    ASSERT_EQ(ra->exAttr.length, 8u);
    ASSERT_EQ(rb->exAttr.length, 8u);
    EXPECT_EQ(0, std::memcmp(ra->exAttr.data, rb->exAttr.data, 8));
    EXPECT_STREQ(rb->exAttrName, "CRoDimEntityProc");
    EXPECT_EQ(rb->father, static_cast<uint32_t>(no));
  }
  EXPECT_EQ(back.FindDimensionLine()->GetTips(), 1);
  EXPECT_EQ(back.FindExtLine(5), back.FindDimEntity(DIMATTR_EXTLINE | DIMATTR_SIDE2));
  EXPECT_NE(back.FindExtLine(0), back.FindExtLine(1));
  EXPECT_EQ(back.FindExtDimensionLine(2), nullptr);
  // The settings reached the text: the character height of the settings.
  const CRoDimEntity* t = back.FindDimText();
  ASSERT_NE(t, nullptr);
  ChrInfo ci{};
  ASSERT_EQ(t->RefDtbRecord()->GetDtChar(nullptr, &ci, nullptr), 1);
  EXPECT_EQ(ci.Height, 5.0);
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, t->GetElemNo()), static_cast<unsigned long>(no));
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, static_cast<unsigned long>(no)), static_cast<unsigned long>(no));
}

// A text inside a sub-dimension belongs to the outermost dimension; a part
// read as a stored child of the same dimension is not given the settings
// again, one that comes from elsewhere is.
TEST(Dimension, NestedNodesAndSettingsAppliedOnce) {
  Sheet s;
  std::unique_ptr<CRoDimension> outer(s.Build());
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(DIMATTR_SUBDIM);
  auto* inner = new CRoDimEntity(&s.fig);
  inner->SetText(DPoint{70, 90}, 1, 0, 0.0, "7", DIMATTR_TEXT);
  sub->AddEntTail(inner, 1);
  outer->AddEntTail(sub, 1);
  const int no = outer->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  ASSERT_GT(inner->GetElemNo(), 0u);
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, inner->GetElemNo()), static_cast<unsigned long>(no));
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, sub->GetElemNo()), static_cast<unsigned long>(no));

  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  DimInfo di = s.info;
  di.LineAttr.pen = 12;
  back.SetDimInfo(&di);
  for (int fromElsewhere : {0, 1}) {
    CRoDimEntity* copy = back.FindDimensionLine()->Clone();
    ASSERT_NE(copy, nullptr);
    if (fromElsewhere) copy->SetParent(nullptr);
    back.AddEntTail(copy, 1);
    LinAttr la{};
    copy->RefDtbRecord()->GetLineAttr(&la);
    EXPECT_EQ(la.pen, fromElsewhere ? 12 : 1) << fromElsewhere;
  }
}

// Child links that lead back up to an enclosing node (a damaged file) end
// every walk down the tree: reading as a dimension or as an unknown one fails,
// the validity test and the pass before a save come back.
TEST(Dimension, ChildLinksLeadingBackUpEndTheWalks) {
  Sheet s;
  std::unique_ptr<CRoDimension> outer(s.Build());
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(DIMATTR_SUBDIM);
  auto* inner = new CRoDimEntity(&s.fig);
  inner->SetText(DPoint{70, 90}, 1, 0, 0.0, "7", DIMATTR_TEXT);
  sub->AddEntTail(inner, 1);
  POSITION at = outer->GetEntHeadPosition();
  while (at != nullptr) outer->GetEntNext(at)->SetInvisible(1);
  outer->AddEntTail(sub, 1);
  const int no = outer->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  // The group beside it names itself as its first child.
  DWORD group = 0;
  ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Group::G", 0, &group), 0);
  const DtLine l{{0, 0}, {5, 5}};
  CRoDtbRecord line;
  line.SetDtLine(&l);
  ASSERT_GT(s.set->Write(s.std, line), 0);
  s.set->WriteNodeEnd(s.std, -1);
  ASSERT_NE(group, 0u);
  CRoDtb* dtb = s.set->GetPtr(s.std);
  for (DWORD node : {static_cast<DWORD>(sub->GetElemNo()), group}) {
    const uint32_t up = node == group ? group : static_cast<uint32_t>(no);
    std::memcpy(dtb->GetPtr(node)->raw + DTB_HEAD_NODE_CHILD, &up, 4);
  }
  CRoDimension back(&s.fig);
  EXPECT_LT(back.Read(s.set, s.std, no), 0);
  CRoDimUnknown unknown(&s.fig);
  EXPECT_LT(unknown.Read(s.set, s.std, no), 0);
  CRoDimensionProc proc;
  CRoDtbRecord node = s.ReadRec(no);
  EXPECT_EQ(proc.IsValid(&node), 0);  // nothing visible is ever reached
  EXPECT_EQ(proc.OnPreFigSave(&s.fig, "plan.zpw"), 0);
}

// Father links that loop (a damaged file) end the walks up the tree: a
// record's father counts only at a lower level.
TEST(Dimension, LoopingFatherLinksEnd) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const unsigned long child = dim->FindDimensionLine()->GetElemNo();
  CRoDtb* dtb = s.set->GetPtr(s.std);
  ASSERT_NE(dtb, nullptr);
  // The node names itself as its father, one level down.
  dtb->GetPtr(static_cast<DWORD>(no))->head.father = static_cast<DWORD>(no);
  dtb->GetPtr(static_cast<DWORD>(no))->head.level = 1;
  dtb->GetPtr(static_cast<DWORD>(child))->head.level = 2;
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, child), static_cast<unsigned long>(no));
  EXPECT_EQ(roGetTopLevelDimNode(s.set, s.std, static_cast<unsigned long>(no)), static_cast<unsigned long>(no));
  CRoDtbRecord line = s.ReadRec(static_cast<int>(child));
  CRoDimEntityProc proc;
  DPoint z{2.0, 3.0};
  EXPECT_EQ(proc.GetZoomScale(&line, &z), 1);
  CRoDtbRecord father;
  EXPECT_EQ(proc.GetParentRecord(&line, &father), 1);
  CRoDtbRecord node = s.ReadRec(no);
  EXPECT_EQ(proc.GetParentRecord(&node, &father), 0);
}

// A dimension read from a store placed with a zoom takes that zoom times the scale of its layer.
TEST(Dimension, ScaleOfTheStoreAndTheLayer) {
  Sheet s;
  CRoLayer half;
  half.SetName("half");
  half.SetScale(1, 2, 1, 2);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(half, 7), 0);
  const DPoint layer = s.fig.GetLayerCtrl()->GetScale(7);
  ASSERT_NE(layer.x, 1.0);
  const int placed = s.set->Create("PLACED");
  ASSERT_GE(placed, 0);
  s.set->GetPtr(placed)->GetArrangeParam()->Zoom = DPoint{2.0, 2.0};
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, placed, 7);
  ASSERT_GT(no, 0);
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, placed, no), 0);
  EXPECT_DOUBLE_EQ(back.GetScale()->x, 2.0 * layer.x);
  EXPECT_DOUBLE_EQ(back.GetScale()->y, 2.0 * layer.y);
}

// A part marked delete-next is skipped by the finders and leaves the store
// at the next update; a new part is inserted into the stored node.
TEST(Dimension, UpdateDeletesAndInserts) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const size_t before = s.Live().size();
  CRoDimEntity* e1 = dim->FindExtLine(0);
  const DWORD gone = e1->GetElemNo();
  e1->SetDeleteNext(1);
  EXPECT_EQ(dim->FindExtLine(0), nullptr);
  auto* extra = new CRoDimEntity(&s.fig);
  extra->SetLine(DPoint{0, 0}, DPoint{5, 5}, DIMATTR_EXTDIMLINE | DIMATTR_SIDE1);
  dim->AddEntTail(extra, 1);
  ASSERT_NE(dim->Update(s.set), 0);
  EXPECT_EQ(dim->GetEntCount(), 4);
  EXPECT_EQ(s.Live().size(), before);
  CRoDtbRecord r;
  s.set->Read(s.std, gone, &r);
  EXPECT_TRUE(r.IsDelete() || r.GetElemNo() != gone);
  EXPECT_GT(extra->GetElemNo(), 0u);
  EXPECT_EQ(s.ReadRec(extra->GetElemNo()).GetLinkFather(), static_cast<DWORD>(no));
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetEntCount(), 4);
  EXPECT_NE(back.FindExtDimensionLine(0), nullptr);
}

// A part inserted ahead of the node's last stored child, while that child is
// itself changed, stays linked into the node: the child's own update carries
// the store's new link and only that, so the child's own edits (its position,
// its hidden flag) are kept. A new part marked delete-next only leaves the list.
TEST(Dimension, UpdateKeepsAPartInsertedBeforeTheLastChild) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimEntity* text = dim->GetEntTail();
  ASSERT_EQ(text, dim->FindDimText());
  auto* extra = new CRoDimEntity(&s.fig);
  extra->SetLine(DPoint{0, 0}, DPoint{5, 5}, DIMATTR_EXTDIMLINE | DIMATTR_SIDE1);
  ASSERT_NE(dim->InsertEntBefore(dim->FindEnt(text), extra, 1), nullptr);
  ASSERT_EQ(text->SetTextBasePoint(DPoint{71, 43}), 1);
  text->SetInvisible(1);
  auto* dropped = new CRoDimEntity(&s.fig);
  dropped->SetLine(DPoint{0, 9}, DPoint{5, 9}, DIMATTR_EXTDIMLINE | DIMATTR_SIDE2);
  dropped->SetDeleteNext(1);
  dim->AddEntTail(dropped, 1);
  ASSERT_NE(dim->Update(s.set), 0);
  EXPECT_EQ(dim->GetEntCount(), 5);
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.GetEntCount(), 5);
  EXPECT_NE(back.FindExtDimensionLine(0), nullptr);
  EXPECT_EQ(back.FindExtDimensionLine(1), nullptr);
  DPoint at{};
  back.FindDimText()->GetText(&at, nullptr, nullptr, nullptr);
  EXPECT_EQ(at.x, 71.0);
  EXPECT_EQ(at.y, 43.0);
  EXPECT_EQ(back.FindDimText()->IsVisible(), 0);
}

// A record that names no dimension procedure cannot be a part: reading its
// dimension fails. A node without children reads as -1.
TEST(Dimension, ReadFailures) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord line = s.ReadRec(dim->FindDimensionLine()->GetElemNo());
  line.ClearExAttr();
  ASSERT_GT(s.set->UpdateRecord(line, 0, 0), 0);
  CRoDimension back(&s.fig);
  EXPECT_LT(back.Read(s.set, s.std, no), 0);
  EXPECT_EQ(back.Read(nullptr, s.std, no), -10);

  CRoDimension empty(&s.fig);
  const int e = empty.Write(s.set, s.std, 0);
  ASSERT_GT(e, 0);
  CRoDimension back2(&s.fig);
  EXPECT_EQ(back2.Read(s.set, s.std, e), -1);
}

// Writing a part outside a dimension strips its procedure; inside one it
// keeps it.
TEST(DimEntityProc, PartWrittenOutsideADimensionBecomesPlain) {
  Sheet s;
  CRoDimEntity part(&s.fig);
  part.SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
  const int top = part.Write(s.set, s.std, 0);
  ASSERT_GT(top, 0);
  CRoDtbRecord r = s.ReadRec(top);
  EXPECT_EQ(r.GetCondition() & DIM_COND_PROCEDURE, 0u);
  EXPECT_EQ(r.GetExAttrSize(), 0u);

  DWORD grp = 0;
  ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Group::", 0, &grp), 0);
  CRoDimEntity inGroup(&s.fig);
  inGroup.SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
  const int g = inGroup.Write(s.set, s.std, 0);
  s.set->NodeEnd(s.std, -1);
  EXPECT_EQ(s.ReadRec(g).GetExAttrSize(), 0u);

  DWORD dimNode = 0;
  ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Dimension::Line", 0, &dimNode), 0);
  CRoDimEntity inDim(&s.fig);
  inDim.SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
  const int d = inDim.Write(s.set, s.std, 0);
  s.set->NodeEnd(s.std, -1);
  EXPECT_EQ(s.ReadRec(d).GetExAttrSize(), 8u);

  // A node that is none of the system's own keeps the part as it is; an
  // unknown dimension does not.
  for (const char* node : {"Parts::Bolt", "BaseModule::Dimension::Unknown"}) {
    DWORD other = 0;
    ASSERT_GT(s.set->WriteNodeBegin(s.std, node, 0, &other), 0);
    CRoDimEntity inOther(&s.fig);
    inOther.SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIMLINE);
    const int o = inOther.Write(s.set, s.std, 0);
    s.set->NodeEnd(s.std, -1);
    EXPECT_EQ(s.ReadRec(o).GetExAttrSize(), std::strncmp(node, "Parts", 5) == 0 ? 8u : 0u) << node;
  }
}

// Record operations: zoom tolerance and balloon radius, extend refusal,
// resolve refusal.
TEST(DimEntityProc, RecordOperations) {
  Sheet s;
  CRoDimEntityProc proc;
  CRoDtbRecord arc;
  const DtArc c{{10, 10}, 4.0, 0, 360, 2};
  arc.SetDtArc(&c);
  const uint32_t blk[2] = {DIMATTR_BALLOON, 0};
  proc.SetExAttr(&arc, blk, sizeof blk);
  const DPoint origin{0, 0};
  const DPoint z{2.0, 3.0};
  EXPECT_EQ(proc.ZoomRecord(&arc, &origin, &z, 0), 1);
  DtArc zoomed{};
  ASSERT_EQ(arc.GetDtArc(&zoomed), 1);
  EXPECT_EQ(zoomed.radius, 4.0);
  EXPECT_EQ(proc.GetDimAttr(&arc) & DIMATTR_INVALID, 0u);  // no parent refuses the scale

  CRoDtbRecord line;
  const DtLine l{{0, 0}, {10, 0}};
  line.SetDtLine(&l);
  line.ConditionON(DIM_COND_COMPONENT);
  const DPoint p1{1, 1}, p2{20, 1};
  EXPECT_EQ(proc.Extend(&line, &p1, &p2), 0);
  DtLine kept{};
  line.GetDtLine(&kept);
  EXPECT_EQ(kept.end.x, 10.0);

  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  ap.Cond |= 0x80;
  EXPECT_EQ(proc.Resolve(&line, &ap, nullptr, -1), 0);
}

// Exploding a placed dimension part places it and turns it into a plain
// record; a hidden part in its own store is deleted.
TEST(DimEntityProc, ResolvePlacesAndStrips) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  ASSERT_GT(dim->Write(s.set, s.std, 0), 0);
  CRoDtbRecord rec = s.ReadRec(dim->FindDimensionLine()->GetElemNo());
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  ap.Pos = DPoint{5, 7};
  CRoDimEntityProc proc;
  ASSERT_EQ(proc.Resolve(&rec, &ap, nullptr, -1), 1);
  CRoDtbRecord after = s.ReadRec(rec.GetElemNo());
  EXPECT_EQ(after.GetExAttrSize(), 0u);
  EXPECT_EQ(after.GetCondition() & DIM_COND_KINDBITS, 0u);
  DtLine placed{};
  ASSERT_EQ(after.GetDtLine(&placed), 1);
  EXPECT_NEAR(placed.start.x, 25.0, 1e-9);
  EXPECT_NEAR(placed.start.y, 47.0, 1e-9);

  CRoDtbRecord hidden = s.ReadRec(dim->FindExtLine(0)->GetElemNo());
  hidden.ConditionON(DTB_COND_NODISP);
  s.set->UpdateRecord(hidden, 0, 0);
  hidden = s.ReadRec(hidden.GetElemNo());
  ASSERT_EQ(proc.Resolve(&hidden, &ap, nullptr, -1), 1);
  CRoDtbRecord h;
  s.set->Read(s.std, hidden.GetElemNo(), &h);
  EXPECT_TRUE(h.IsDelete());
}

// Validity of a node: hidden children make it invalid, one visible
// grandchild makes it valid.
TEST(DimensionProc, ValidityFollowsVisibleChildren) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimensionProc proc;
  CRoDtbRecord node = s.ReadRec(no);
  EXPECT_EQ(proc.IsValid(&node), 1);
  POSITION pos = dim->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDtbRecord r = s.ReadRec(dim->GetEntNext(pos)->GetElemNo());
    r.ConditionON(DTB_COND_NODISP);
    s.set->UpdateRecord(r, 0, 0);
  }
  node = s.ReadRec(no);
  EXPECT_EQ(proc.IsValid(&node), 0);

  // One visible grandchild in a sub-dimension keeps the dimension valid, also
  // when the sub-dimension's own node is hidden: a node counts by its children.
  for (int hideSub : {0, 1}) {
    std::unique_ptr<CRoDimension> outer(s.Build(20, 120, 150));
    auto* sub = new CRoDimension(&s.fig);
    sub->SetDimAttr(DIMATTR_SUBDIM);
    auto* grandchild = new CRoDimEntity(&s.fig);
    grandchild->SetLine(DPoint{20, 170}, DPoint{120, 170}, DIMATTR_DIMLINE);
    sub->AddEntTail(grandchild, 1);
    if (hideSub) sub->SetInvisible(1);
    outer->AddEntTail(sub, 1);
    POSITION at = outer->GetEntHeadPosition();
    while (at != nullptr) {
      CRoDimEntity* e = outer->GetEntNext(at);
      if (e != sub) e->SetInvisible(1);
    }
    const int top = outer->Write(s.set, s.std, 0);
    ASSERT_GT(top, 0);
    CRoDtbRecord n = s.ReadRec(top);
    EXPECT_EQ(proc.IsValid(&n), 1) << hideSub;
    CRoDtbRecord g = s.ReadRec(grandchild->GetElemNo());
    g.ConditionON(DTB_COND_NODISP);
    s.set->UpdateRecord(g, 0, 0);
    n = s.ReadRec(top);
    EXPECT_EQ(proc.IsValid(&n), 0) << hideSub;
  }
}

// Picks take the whole dimension: a point near any part hits the node.
TEST(DimensionProc, PointHitTakesTheDimension) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint near{70.0, 40.2};
  sch.SetPoint(&near);
  CRoDtbRecord node = s.ReadRec(no);
  CRoDimensionProc proc;
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&near, &node, &near, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);

  const DRect window{0, 0, 300, 180};
  sch.SetCmdType(0x2000000);
  hit = 0;
  EXPECT_EQ(proc.DistCheckRect(&window, &node, nullptr, &sch, &dist, &hit), 1);
  EXPECT_EQ(dist, 0.0);
  sch.SetCmdType(0x2000001);
  EXPECT_EQ(proc.DistCheckRect(&window, &node, nullptr, &sch, &dist, &hit), 0);
}

// A window picks a stand-alone dimension only when its whole extent lies
// inside; the corners may come in any order, a window without area picks
// nothing, nor does a window over a sub-dimension's node.
TEST(DimensionProc, WindowPickNeedsTheWholeStandAloneDimension) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(DIMATTR_SUBDIM);
  auto* inner = new CRoDimEntity(&s.fig);
  inner->SetLine(DPoint{30, 60}, DPoint{60, 60}, DIMATTR_DIMLINE);
  sub->AddEntTail(inner, 1);
  dim->AddEntTail(sub, 1);
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x2000000);
  CRoDimensionProc proc;
  struct Case {
    const char* name;
    DRect window;
    bool subNode;
    int hit;
  } cases[] = {
      {"around it", {0, 0, 300, 180}, false, 1},
      {"corners swapped", {300, 180, 0, 0}, false, 1},
      {"over a part of it", {0, 0, 100, 180}, false, 0},
      {"no height", {0, 50, 300, 50}, false, 0},
      {"around a sub-dimension", {0, 0, 300, 180}, true, 0},
  };
  for (const Case& c : cases) {
    CRoDtbRecord node = s.ReadRec(c.subNode ? static_cast<DWORD>(sub->GetElemNo()) : static_cast<DWORD>(no));
    double dist = -1;
    int hit = 0;
    EXPECT_EQ(proc.DistCheckRect(&c.window, &node, nullptr, &sch, &dist, &hit), c.hit) << c.name;
    EXPECT_EQ((hit & 0x1000) != 0, c.hit == 1) << c.name;
  }
}

// Before a save: a damaged dimension becomes Unknown with all its records,
// a part left at the top level loses its procedure.
TEST(DimensionProc, PreSavePass) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord line = s.ReadRec(dim->FindDimensionLine()->GetElemNo());
  line.ClearExAttr();  // the part can no longer be made
  s.set->UpdateRecord(line, 0, 0);

  CRoDtbRecord loose;
  const DtLine l{{0, 0}, {30, 0}};
  loose.SetDtLine(&l);
  loose.SetLineAttr(&s.info.LineAttr);
  const uint32_t blk[2] = {DIMATTR_DIMLINE, 0};
  // A part that the store took without opening a dimension (an older file).
  loose.SetExAttr("CRoDimEntityProc", blk, sizeof blk);
  loose.ConditionON(DIM_COND_PROCEDURE);
  const int looseNo = s.set->WriteRecord(s.set->GetPtr(s.std), loose, 0);
  ASSERT_GT(looseNo, 0);
  ASSERT_EQ(s.ReadRec(looseNo).GetExAttrSize(), 8u);

  s.fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("x.zpw"), 0);

  EXPECT_EQ(s.ReadRec(looseNo).GetExAttrSize(), 0u);
  int unknownNodes = 0, elements = 0;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (r.IsNodeType()) {
      EXPECT_STREQ(r.GetDtNode(), "BaseModule::Dimension::Unknown");
      EXPECT_EQ(r.GetCondition() & DIM_COND_PROCEDURE, 0u);
      ++unknownNodes;
    } else if (r.GetLinkFather() != 0) {
      ++elements;
    }
  }
  EXPECT_EQ(unknownNodes, 1);
  EXPECT_EQ(elements, 4);
}

// Before a save, records naming a dimension procedure that is not to be
// found lose their block only when the name is one the system writes: one of
// the fourteen node procedures for a dimension node, one of the eight part
// procedures for an element (also inside a group). Other names stay.
TEST(DimensionProc, PreSavePassClearsOnlyKnownNamesOfMissingProcedures) {
  struct Case {
    const char* name;
    bool node;
    bool cleared;
  } cases[] = {
      {"CRoDimLineProc", true, true},      {"CRoDimSRPartProc", true, true},
      {"CRoDimWeldingProc", true, false},  // not among the node procedures
      {"CRoDimTextProc", false, true},     {"CRoDimExtLineProc", false, true},
      {"CRoDimArcTextProc", false, false},  // not among the part procedures
  };
  CRoEntityProcRegistry& reg = CRoEntityProcRegistry::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    const uint32_t blk[2] = {c.node ? 0x10000u : DIMATTR_DIMLINE, 0};
    const DtLine l{{0, 0}, {30, 0}};
    CRoDtbRecord line;
    line.SetDtLine(&l);
    line.SetLineAttr(&s.info.LineAttr);
    // The name is unknown from the start, as in a drawing made elsewhere.
    reg.GetExcludeList().AddTail(CString(c.name));
    DWORD holder = 0;
    if (c.node) {
      ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Dimension::Line", 0x80000000u, &holder, c.name, blk,
                                      sizeof blk),
                0);
      ASSERT_GT(s.set->Write(s.std, line), 0);
    } else {
      ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Group::G", 0, &holder), 0);
      line.SetExAttr(c.name, blk, sizeof blk);
      line.ConditionON(DIM_COND_PROCEDURE);
      ASSERT_GT(s.set->Write(s.std, line), 0);
    }
    s.set->WriteNodeEnd(s.std, -1);
    ASSERT_NE(holder, 0u);
    const DWORD named = c.node ? holder : s.ReadRec(holder).GetLinkChild();
    EXPECT_EQ(s.ReadRec(named).GetExAttrSize(), 8u);
    s.fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("x.zpw"), 0);
    reg.GetExcludeList().RemoveAll();
    EXPECT_EQ(s.ReadRec(named).GetExAttrSize(), c.cleared ? 0u : 8u);
  }
}

// Exploding a dimension in its own store leaves a plain node of plain
// records: no blocks, no kind bits, the node on no layer.
TEST(DimensionProc, ExplodingInPlaceLeavesAPlainNode) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimensionProc proc;
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  CRoDtbRecord node = s.ReadRec(no);
  ap.Cond |= 0x80;
  EXPECT_EQ(proc.Resolve(&node, &ap, nullptr, -1), 0);
  EXPECT_EQ(s.ReadRec(no).GetExAttrSize(), 8u);
  ap.Cond &= ~0x80u;
  ASSERT_EQ(proc.Resolve(&node, &ap, nullptr, -1), 1);
  const CRoDtbRecord after = s.ReadRec(no);
  EXPECT_TRUE(after.IsNodeType());
  EXPECT_EQ(after.GetExAttrSize(), 0u);
  EXPECT_EQ(after.GetCondition() & (DIM_COND_KINDBITS | DIM_COND_PROCEDURE), 0u);
  EXPECT_EQ(after.GetLayNo(), 0xFFFF);
  int children = 0;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    if (r.GetLinkFather() != static_cast<DWORD>(no)) continue;
    ++children;
    EXPECT_EQ(r.GetExAttrSize(), 0u) << a;
    EXPECT_EQ(r.GetCondition() & DIM_COND_PROCEDURE, 0u) << a;
  }
  EXPECT_EQ(children, 4);
}

// Both block readers mark a sub-dimension's node (no stand-alone bit) as a
// dimension component; an outermost node stays unmarked.
TEST(DimensionProc, BlockReadersMarkSubDimensionNodes) {
  Sheet s;
  std::unique_ptr<CRoDimension> outer(s.Build());
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(DIMATTR_SUBDIM);
  auto* inner = new CRoDimEntity(&s.fig);
  inner->SetText(DPoint{70, 90}, 1, 0, 0.0, "7", DIMATTR_TEXT);
  sub->AddEntTail(inner, 1);
  outer->AddEntTail(sub, 1);
  const int no = outer->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimensionProc proc;
  for (int copyForm : {0, 1}) {
    for (DWORD a : {static_cast<DWORD>(sub->GetElemNo()), static_cast<DWORD>(no)}) {
      CRoDtbRecord r = s.ReadRec(a);
      r.ConditionOFF(DIM_COND_COMPONENT);
      uint8_t out[64] = {};
      if (copyForm) {
        EXPECT_EQ(proc.GetExAttr(&r, out, sizeof out), 1);
      } else {
        EXPECT_NE(proc.GetExAttr(&r), nullptr);
      }
      const bool isSub = a != static_cast<DWORD>(no);
      EXPECT_EQ((r.GetCondition() & DIM_COND_COMPONENT) != 0, isSub) << copyForm << " " << a;
    }
  }
}

// An unknown dimension is read with every record as an unknown part and
// counts as modified; its parts have no procedure to transform their records
// with, so a transform stops at the first of them with 0 and moves nothing.
TEST(DimUnknown, ReadButNotTransformed) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimUnknown unk(&s.fig);
  ASSERT_EQ(unk.Read(s.set, s.std, no), 0);
  EXPECT_EQ(unk.IsModified(), 1);
  ASSERT_EQ(unk.GetEntCount(), 4);
  POSITION pos = unk.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = unk.GetEntNext(pos);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CRoDimUnknown)));
    EXPECT_EQ(p->IsModified(), 1);
  }
  const DPoint c{0, 0};
  EXPECT_EQ(unk.Move(10.0, 5.0), 0);
  EXPECT_EQ(unk.Rotate(c, 90.0), 0);
  EXPECT_EQ(unk.Mirror(c, DPoint{1, 0}), 0);
  EXPECT_EQ(unk.Zoom(c, 2.0, 2.0), 0);
  DPoint p1{};
  ASSERT_EQ(unk.GetEntHead()->GetLine(&p1, nullptr), 1);
  EXPECT_EQ(p1.x, 20.0);
  EXPECT_EQ(p1.y, 40.0);
}

// Turning a dimension into an unknown one in a store that can take no more
// records fails and keeps the dimension as it was.
TEST(DimUnknown, ChangeInAFullStoreKeepsTheDimension) {
  Sheet s;
  auto* store = new dim_fixture::FullStore("FULL");
  const int full = s.set->Add(store);
  ASSERT_GE(full, 0);
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, full, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node;
  ASSERT_GE(s.set->Read(full, static_cast<DWORD>(no), &node), 0);
  store->full = true;
  EXPECT_EQ(CRoDimUnknown::ChangeToUnknown(&node, 1), 0);
  store->full = false;
  CRoDimension back(&s.fig);
  ASSERT_EQ(back.Read(s.set, full, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(back.GetEntCount(), 4);
}

// A dimension kept as unknown drops its hidden parts when it is written.
TEST(DimUnknown, ChangeKeepsVisibleRecords) {
  Sheet s;
  std::unique_ptr<CRoDimension> dim(s.Build());
  const int no = dim->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord e = s.ReadRec(dim->FindExtLine(1)->GetElemNo());
  e.ConditionON(DTB_COND_NODISP);
  s.set->UpdateRecord(e, 0, 0);
  CRoDtbRecord node = s.ReadRec(no);
  EXPECT_EQ(CRoDimUnknown::ChangeToUnknown(&node, 1), 1);
  int children = 0;
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsNodeType()) {
      ++children;
      EXPECT_EQ(r.GetExAttrSize(), 0u);
    }
  }
  EXPECT_EQ(children, 3);
}

// Stretching a linear dimension's line: its hidden extension line on the
// moving side follows, its automatic text takes the new length and, kept
// centred, moves by half the stretch.
TEST(DimEntityProc, StretchCarriesTheText) {
  Sheet s;
  DWORD node = 0;
  const uint32_t nodeBlk[2] = {0x10000, 0};
  ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Dimension::Line", 0x80000000u, &node, "CRoDimLineProc", nodeBlk,
                                  sizeof nodeBlk),
            0);
  CRoDimEntity line(&s.fig);
  line.SetLine(DPoint{0, 0}, DPoint{100, 0}, DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  const int lineNo = line.Write(s.set, s.std, 0);
  CRoDimEntity ext(&s.fig);
  ext.SetLine(DPoint{100, -10}, DPoint{100, 2}, DIMATTR_EXTLINE | DIMATTR_SIDE2 | DIMATTR_CONSTRUCTED);
  ext.SetInvisible(1);
  const int extNo = ext.Write(s.set, s.std, 0);
  CRoDimText text(&s.fig);
  text.SetText(DPoint{50, 2}, 1, 0, 0.0, "", DIMATTR_TEXT);
  text.SetFormat(2, 0, 0x3);
  text.ModifyDimString(100.0, 0.0, nullptr, nullptr);
  const int textNo = text.Write(s.set, s.std, 0);
  s.set->NodeEnd(s.std, -1);
  ASSERT_GT(lineNo, 0);
  ASSERT_GT(textNo, 0);
  CRoDtbRecord rec = s.ReadRec(lineNo);
  CRoDimEntityProc proc;
  const DPoint d{10, 0};
  const DRect window{90, -20, 120, 20};
  ASSERT_EQ(proc.ParmRecord(&rec, &d, &window, 1, 0x2), 1);
  CString str;
  s.ReadRec(textNo).GetDtCharString(&str);
  EXPECT_STREQ(str.GetString(), "110");
  DPoint base{};
  s.ReadRec(textNo).GetDtChar(&base, nullptr, nullptr);
  EXPECT_NEAR(base.x, 55.0, 1e-9);
  DtLine moved{};
  s.ReadRec(extNo).GetDtLine(&moved);
  EXPECT_NEAR(moved.start.x, 110.0, 1e-9);
}

// The points of a dimension ordered along its direction.
TEST(DimFunctions, SortPoint) {
  CDPointArray in, out;
  in.Add(DPoint{5, 0});
  in.Add(DPoint{1, 0});
  in.Add(DPoint{5, 3});  // same key as (5, 0) along the x axis
  in.Add(DPoint{-2, 0});
  ASSERT_EQ(roSortPoint(90.0, 0.0, &in, &out), 1);
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out.GetAt(0).x, -2.0);
  EXPECT_EQ(out.GetAt(1).x, 1.0);
  EXPECT_EQ(out.GetAt(2).x, 5.0);
  // The offset turns the direction like the angle does.
  CDPointArray turned;
  ASSERT_EQ(roSortPoint(0.0, 90.0, &in, &turned), 1);
  ASSERT_EQ(turned.GetSize(), 3);
  for (INT_PTR i = 0; i < 3; ++i) EXPECT_EQ(turned.GetAt(i).x, out.GetAt(i).x) << i;
  CDPointArray one;
  one.Add(DPoint{7, 8});
  ASSERT_EQ(roSortPoint(30.0, 0.0, &one, &out), 1);
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetAt(0).x, 7.0);
  CDPointArray empty;
  EXPECT_EQ(roSortPoint(0, 0, &empty, &out), 0);
}

// Settings reach the outermost dimension; bit 0x100 of the attribute word
// takes the text gap from the character height and the line pitch.
TEST(Dimension, SettingsGoToTheOutermostAndTakeTheGapFromTheCharacters) {
  Sheet s;
  struct Case {
    uint32_t attr;
    double gap;
  } cases[] = {{0x100, 5.0 + 1.5}, {0x3, 9.0}};
  for (const Case& c : cases) {
    std::unique_ptr<CRoDimension> outer(s.Build());
    auto* sub = new CRoDimension(&s.fig);
    sub->SetDimAttr(DIMATTR_SUBDIM);
    outer->AddEntTail(sub, 1);
    DimInfo di = s.info;
    di.Attr = c.attr;
    di.CharInfo.LineSpace = 1.5;
    di.TextGapL = 9.0;
    sub->SetDimInfo(&di);
    DimInfo got{};
    ASSERT_EQ(outer->GetDimInfo(&got), 1);
    EXPECT_EQ(got.TextGapL, c.gap) << c.attr;
    EXPECT_EQ(got.Attr, c.attr);
    DimInfo viaSub{};
    ASSERT_EQ(sub->GetDimInfo(&viaSub), 1);
    EXPECT_EQ(0, std::memcmp(&got, &viaSub, sizeof got));
  }
}

// Arrow scales are handed to every arrow of the dimension and of its
// sub-dimensions that is neither invalid nor marked delete-next.
TEST(Dimension, ArrowScalesReachNestedArrowsOnly) {
  Sheet s;
  auto arrow = [&](double x) {
    auto* a = new CRoDimTipArrow(&s.fig);
    a->SetLine(DPoint{x, 0}, DPoint{x + 20, 0}, 0);
    a->SetTip(1, 1);
    a->SetScaleTip(1.0, 1.0, 0);
    return a;
  };
  CRoDimension dim(&s.fig);
  dim.SetDimInfo(&s.info);
  CRoDimTipArrow* own = arrow(0);
  CRoDimTipArrow* invalid = arrow(30);
  CRoDimTipArrow* dropped = arrow(60);
  CRoDimTipArrow* nested = arrow(90);
  invalid->SetDimAttr(invalid->GetDimAttr() | DIMATTR_INVALID);
  dropped->SetDeleteNext(1);
  auto* sub = new CRoDimension(&s.fig);
  sub->SetDimAttr(DIMATTR_SUBDIM);
  sub->AddEntTail(nested, 0);
  for (CRoDimEntity* p : std::initializer_list<CRoDimEntity*>{own, invalid, dropped, sub}) dim.AddEntTail(p, 0);
  EXPECT_EQ(dim.SetScaleTipAll(1e-9, 1), 0);
  EXPECT_EQ(own->GetScaleTips(), 1.0);
  ASSERT_EQ(dim.SetScaleTipAll(3.0, 1), 1);
  struct Row {
    CRoDimTipArrow* a;
    double scale;
  } rows[] = {{own, 3.0}, {invalid, 1.0}, {dropped, 1.0}, {nested, 3.0}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.a->GetScaleTips(), r.scale);
    EXPECT_EQ(r.a->GetScaleTipe(), r.scale);
  }
  CRoDimension bare(&s.fig);
  bare.AddEntTail(new CRoDimEntity(&s.fig), 0);
  EXPECT_EQ(bare.SetScaleTipAll(3.0, 1), 0);  // no arrow to scale
}

}  // namespace dim_framework_test

namespace dim_framework_test {

// A record that names the procedure without carrying its block loses the
// name in every record operation before the operation's own work.
TEST(DimEntityProc, EveryOperationRepairsARecordNamingItWithoutData) {
  Sheet s;
  CRoDimEntityProc proc;
  CRoArrangeParam ap;
  ap.Init(&s.fig, nullptr, nullptr);
  ap.Cond |= 0x80;  // adjusting only: Resolve writes nothing
  const DPoint d{1, 1}, origin{0, 0}, z{2, 2}, p1{0, 0}, p2{20, 0};
  const DtLine axis{{0, 0}, {0, 10}};
  const DRect window{-1, -1, 5, 5};
  CRoSch sch;
  double dist = 0;
  int hit = 0;
  struct Op {
    const char* name;
    std::function<void(CRoDtbRecord*)> run;
  } ops[] = {
      {"PrllRecord", [&](CRoDtbRecord* r) { proc.PrllRecord(r, &d); }},
      {"RoteRecord", [&](CRoDtbRecord* r) { proc.RoteRecord(r, &origin, 30); }},
      {"MirrRecord", [&](CRoDtbRecord* r) { proc.MirrRecord(r, &axis, 0); }},
      {"ZoomRecord", [&](CRoDtbRecord* r) { proc.ZoomRecord(r, &origin, &z, 0); }},
      {"ParmRecord", [&](CRoDtbRecord* r) { proc.ParmRecord(r, &d, &window, 1, 0); }},
      {"Extend", [&](CRoDtbRecord* r) { proc.Extend(r, &p1, &p2); }},
      {"Resolve", [&](CRoDtbRecord* r) { proc.Resolve(r, &ap, nullptr, -1); }},
      {"DistCheckRect", [&](CRoDtbRecord* r) { proc.DistCheckRect(&window, r, &origin, &sch, &dist, &hit); }},
      {"DtbUpdate", [&](CRoDtbRecord* r) { proc.DtbUpdate(r); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    CRoDtbRecord line;
    const DtLine l{{0, 0}, {10, 0}};
    line.SetDtLine(&l);
    std::strncpy(line.GetDtbRecordPtr()->exAttrName, proc.GetProcName(), sizeof line.GetDtbRecordPtr()->exAttrName - 1);
    line.ConditionON(DTB_COND_PROCEDURE);
    ASSERT_EQ(line.GetExAttrSize(), 0u);
    ASSERT_NE(line.GetEntityProcName(), nullptr);
    op.run(&line);
    EXPECT_EQ(line.GetEntityProcName(), nullptr);
    EXPECT_EQ(line.GetCondition() & DTB_COND_PROCEDURE, 0u);
  }
}

}  // namespace dim_framework_test

namespace dim_framework_test {

// A zoom counts as uniform while the ratio of its factors is within 1e-6 of
// 1: only another zoom asks the parent, whose refusal marks the part invalid.
TEST(DimEntityProc, OnlyAZoomOutsideTheUniformToleranceAsksTheParent) {
  struct Refusing : CRoDimEntityProc {
    int asked = 0;
    int GetZoomScale(CRoDtbRecord*, DPoint*) override {
      ++asked;
      return 0;
    }
  };
  struct Case {
    DPoint z;
    bool asked;
  } cases[] = {{{2, 2}, false}, {{2, 2.0000001}, false}, {{2, 2.00001}, true}, {{2, 3}, true}, {{0, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z.x << " " << c.z.y);
    Refusing proc;
    CRoDtbRecord line;
    const DtLine l{{0, 0}, {10, 0}};
    line.SetDtLine(&l);
    const uint32_t blk[2] = {DIMATTR_DIMLINE, 0};
    ASSERT_NE(proc.SetExAttr(&line, blk, sizeof blk), 0);
    const DPoint origin{0, 0};
    proc.ZoomRecord(&line, &origin, &c.z, 0);
    EXPECT_EQ(proc.asked != 0, c.asked);
    EXPECT_EQ((proc.GetDimAttr(&line) & DIMATTR_INVALID) != 0, c.asked);
  }
}

}  // namespace dim_framework_test

namespace dim_framework_test {

// Stretching a linear dimension's leader by a window: when the window holds
// the end of its last segment, the text takes the displaced end as its base
// point and the segment's direction as its angle; when it holds the start,
// only the angle follows.
TEST(DimEntityProc, StretchingTheLeaderCarriesItsText) {
  struct Case {
    const char* name;
    DRect window;
    DPoint base;
    double angle;
  } cases[] = {
      {"end", {75, 5, 90, 20}, {85, 15}, std::atan2(5.0, 25.0) * 180 / M_PI},
      {"start", {55, 5, 65, 15}, {80, 10}, std::atan2(-5.0, 15.0) * 180 / M_PI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    DWORD node = 0;
    const uint32_t nodeBlk[2] = {0x10000, 0};
    ASSERT_GT(s.set->WriteNodeBegin(s.std, "BaseModule::Dimension::Line", 0x80000000u, &node, "CRoDimLineProc",
                                    nodeBlk, sizeof nodeBlk),
              0);
    CRoDimEntity leader(&s.fig);
    DPoint pts[3] = {{50, 0}, {60, 10}, {80, 10}};
    const DtPolyLine pl{3, pts, 0};
    ASSERT_EQ(leader.SetPolyLine(&pl, DIMATTR_TEXTCARRIER), 1);
    const int leaderNo = leader.Write(s.set, s.std, 0);
    CRoDimText text(&s.fig);
    text.SetText(DPoint{80, 10}, 0, 0, 0.0, "12", DIMATTR_TEXT);
    const int textNo = text.Write(s.set, s.std, 0);
    s.set->NodeEnd(s.std, -1);
    ASSERT_GT(leaderNo, 0);
    ASSERT_GT(textNo, 0);
    CRoDtbRecord rec = s.ReadRec(leaderNo);
    CRoDimEntityProc proc;
    const DPoint d{5, 5};
    ASSERT_EQ(proc.ParmRecord(&rec, &d, &c.window, 1, 0), 1);
    DPoint base{};
    ChrInfo info{};
    s.ReadRec(textNo).GetDtChar(&base, &info, nullptr);
    EXPECT_NEAR(base.x, c.base.x, 1e-9);
    EXPECT_NEAR(base.y, c.base.y, 1e-9);
    EXPECT_NEAR(info.Slope, c.angle, 1e-9);
  }
}

}  // namespace dim_framework_test
