// Tests roManager/property/RoPropertyDtbRecord.cpp and the blocks it embeds
// (RoPropertyBlockGeom.cpp, RoPropertyBlockAttr.cpp, RoPropertyBlockHatch.cpp,
// RoPropertyBlockNode.cpp): every record kind is shown and written back
// unchanged; shown rows; edits reach the record shifted by the base point;
// hatching type switches work on the block's own copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveBytes.h"
#include "geometry/DtArc.h"
#include "database/RoUnionProc.h"
#include "PropertyTestKit.h"
#include "RecordKinds.h"
#include "entities/RoHatching.h"
#include "entities/RoPicture.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"
#include "settings/RoUserLineStyle.h"
#include "property/RoPropertyDtbRecord.h"
#include "ui/uiheadless.h"

namespace property_test {

using hatch_fixture::V;

// The first byte at which two stored records differ; their size when equal.
size_t FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return a.size() == b.size() && at == a.size() ? a.size() : at;
}

class RecordSet : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    JoinManagerResources();
    drawing = std::make_unique<record_kinds::RecordKinds>();
    rows.SetCommand(&command_);
    record.Add(&rows, 0, &drawing->fig, 1);
  }
  // The index of the first shown row titled so, -1 when none.
  int Shown(const char* title) const {
    for (int i = 0; i < rows.GetCount(); ++i)
      if (!rows.GetData(i)->GetHide() && rows.GetData(i)->GetTitle() == title) return i;
    return -1;
  }
  double Number(const char* title) const {
    const int i = Shown(title);
    return i >= 0 ? std::atof(rows.GetData(i)->GetValue()) : -999;
  }
  CString Value(const char* title) const {
    const int i = Shown(title);
    return i >= 0 ? CString(rows.GetData(i)->GetValue()) : CString("(hidden)");
  }
  std::unique_ptr<record_kinds::RecordKinds> drawing;
  LoggedProperties rows;
  CRoPropertyDtbRecord record;
};

// Every record kind shown and written back with no row touched is stored as
// it was; a picture only makes the aspect it showed its settings' own.
TEST_F(RecordSet, EveryRecordKindIsWrittenBackUnchanged) {
  const DPoint base{10, 10};
  ASSERT_GE(drawing->Kinds().size(), 20u);
  for (const record_kinds::Kind& kind : drawing->Kinds()) {
    CRoDtbRecord original = drawing->Rec(drawing->std, kind.address);
    CRoDtbRecord untouched(original);  // a copy serialises as a copy
    EXPECT_EQ(record.SetValue(original, &base), 1) << kind.name;
    if (_PictureInfo* shown = CRoPicture::GetInfo(&untouched, 0)) {
      const int aspect = Shown("アスペクト比");
      ASSERT_GE(aspect, 0);
      shown->Flags = (shown->Flags & ~PICTINFO_KEEP_ASPECT) | PICTINFO_ASPECT_VALID |
                     static_cast<uint32_t>(rows.GetData(aspect)->GetCurSel() == 1);
    }
    const std::string before = brask_test::Save(untouched);
    CRoDtbRecord back(original);
    record.GetValue(&back, &base);
    EXPECT_EQ(FirstDifference(brask_test::Save(back), before), before.size()) << kind.name;
    EXPECT_EQ(record.OnPreUpdate(&back), 1) << kind.name;
  }
}

// The blocks a record shows, by the group row titles that are visible.
TEST_F(RecordSet, EachKindShowsItsBlocks) {
  struct Case {
    const char* kind;
    std::vector<const char*> shown, hidden;
  };
  const Case cases[] = {
      {"point", {"点", "点属性"}, {"線", "未選択"}},
      {"line", {"線", "線属性"}, {"点"}},
      {"arc", {"円", "線属性"}, {"線"}},
      {"text", {"文字", "文字情報", "文字属性"}, {"線属性"}},
      {"group", {"グループ"}, {"シンボル", "ハッチング", "ピクチャー", "ユニオン"}},
      {"symbol", {"グループ", "シンボル"}, {"ハッチング"}},
      {"linked drawing", {"グループ", "リンク図面"}, {"ハッチング"}},
      {"line hatching", {"グループ", "ハッチング"}, {"シンボル"}},
      {"picture", {"グループ", "ピクチャー"}, {"シンボル", "ハッチング"}},
      {"union", {"グループ", "ユニオン"}, {"シンボル"}},
      {"spline", {"曲線", "線属性"}, {"ポリライン"}},
      {"polyline", {"ポリライン", "線属性"}, {"曲線"}},
      {"attribute", {"属性データ"}, {"グループ"}},
  };
  for (const Case& c : cases) {
    record.SetValue(drawing->Get(c.kind), nullptr);
    for (const char* title : c.shown) EXPECT_GE(Shown(title), 0) << c.kind << ": " << title;
    for (const char* title : c.hidden) EXPECT_EQ(Shown(title), -1) << c.kind << ": " << title;
  }
  CRoDtbRecord cleared;
  record.SetValue(cleared, nullptr);
  EXPECT_GE(Shown("未選択"), 0);
  EXPECT_EQ(Shown("点"), -1);
}

TEST_F(RecordSet, LineIsShownRelativeToTheBaseAndWrittenBackAbsolute) {
  const DPoint base{10, 10};
  CRoDtbRecord line = drawing->Get("line");
  record.SetValue(line, &base);
  EXPECT_EQ(Number("始点 X"), 5);
  EXPECT_EQ(Number("始点 Y"), 10);
  rows.SetValue(Shown("始点 X"), 0.0);
  ASSERT_EQ(record.GetValue(&line, &base), 1);
  DtLine out{};
  line.GetDtLine(&out);
  EXPECT_EQ(out.start.x, 10);
  EXPECT_EQ(out.start.y, 20);
  EXPECT_EQ(out.end.x, 40);
}

TEST_F(RecordSet, ArcFlagsAndFillRows) {
  CRoDtbRecord arc = drawing->Get("arc");
  record.SetValue(arc, nullptr);
  EXPECT_EQ(rows.GetData(Shown("方向"))->GetCurSel(), 1);  // CW
  EXPECT_EQ(rows.GetData(Shown("塗り"))->GetCurSel(), 1);  // あり
  const int fillColour = Shown("塗りカラー"), brush = Shown("塗りブラシ");
  EXPECT_EQ(rows.GetData(fillColour)->GetDisable(), 0);
  EXPECT_EQ(rows.GetData(brush)->GetDisable(), 0);
  EXPECT_STREQ(rows.GetData(brush)->GetValue(), "3");
  rows.SetValue(Shown("塗り"), 0);
  EXPECT_EQ(rows.GetData(fillColour)->GetDisable(), 1);
  EXPECT_EQ(rows.GetData(brush)->GetDisable(), 1);
  record.SetValue(drawing->Get("line"), nullptr);
  EXPECT_EQ(rows.GetData(Shown("塗りブラシ"))->GetDisable(), 1);
}

TEST_F(RecordSet, ArcAngleRowsTakeALeadingLetter) {
  CRoProperties own;
  CRoPropertyDtArc block;
  block.Add(&own, 0, 0, 0, 0);
  const DtArc arc{{0, 0}, 10, 0, 90, 0};
  struct Case {
    int row;
    const char* typed;
    double start, end;
  };
  const Case cases[] = {{4, "O45", 45, 90}, {5, "L31.415927", 0, 180}, {5, "x12", 0, 90}};
  for (const Case& c : cases) {
    block.SetValue(&arc);
    own.SetValue(block.GetFirstItem() + c.row, c.typed);
    DtArc out = arc;
    block.GetValue(&out);
    EXPECT_NEAR(out.start, c.start, 1e-5) << c.typed << " shown " << own.GetData(block.GetFirstItem() + c.row)->GetValue();
    EXPECT_NEAR(out.end, c.end, 1e-5) << c.typed << " shown " << own.GetData(block.GetFirstItem() + c.row)->GetValue();
  }
}

// The arc a leading letter works on is the one the rows give, its direction included.
TEST_F(RecordSet, ArcAngleLetterWorksOnTheDirectionTheRowGives) {
  CRoProperties own;
  CRoPropertyDtArc block;
  block.Add(&own, 0, 0, 0, 0);
  const DtArc arc{{0, 0}, 10, 0, 90, 0};
  block.SetValue(&arc);
  own.SetValue(block.GetFirstItem() + 6, 1);  // CW
  own.SetValue(block.GetFirstItem() + 4, "O45");
  CDtArc clockwise(DtArc{{0, 0}, 10, 0, 90, DTARC_CW});
  clockwise.SetOpenAngle(45, 1);
  clockwise.Normalize();
  ASSERT_GT(std::abs(clockwise.start - 45), 1) << "the direction makes a difference";
  DtArc out = arc;
  block.GetValue(&out);
  EXPECT_NEAR(out.start, clockwise.start, 1e-5);
  EXPECT_NEAR(out.end, clockwise.end, 1e-5);
  EXPECT_EQ(out.flags & DTARC_CW, DTARC_CW);
  double number = 0;  // the row's own number is the angle it shows
  ASSERT_EQ(own.GetValue(block.GetFirstItem() + 4, &number), 1);
  EXPECT_NEAR(number, clockwise.start, 1e-5);
}

// In angle-text mode the angle rows show degrees, minutes and seconds with
// the half-width degree mark and still hold the angle in degrees.
TEST_F(RecordSet, ArcAngleTextModeShowsMinutesAndSeconds) {
  CRoProperties own;
  CRoPropertyDtArc block;
  block.Add(&own, 0, 1, 0, 1);
  const DtArc arc{{0, 0}, 10, 30.5, 90, 0};
  block.SetValue(&arc);
  const int first = block.GetFirstItem();
  EXPECT_STREQ(own.GetData(first + 4)->GetValue(), "30\xDF" "30'0\"");
  EXPECT_STREQ(own.GetData(first + 10)->GetValue(), "59\xDF" "30'0\"");  // the opening angle
  double number = 0;
  own.SetValue(first + 5, "120\xDF" "15'0\"");
  DtArc out = arc;
  ASSERT_EQ(block.GetValue(&out), 1);
  EXPECT_NEAR(out.end, 120.25, 1e-9);
  EXPECT_NEAR(out.start, 30.5, 1e-9);  // not entered: left as it was
  ASSERT_EQ(own.GetValue(first + 5, &number), 1);
  EXPECT_NEAR(number, 120.25, 1e-9);
}

TEST_F(RecordSet, ArcInDiameterModeShowsAndTakesTheDiameter) {
  CRoProperties own;
  CRoPropertyDtArc block;
  block.Add(&own, 0, 0, 1, 0);
  const DtArc arc{{0, 0}, 5, 0, 360, 0x2};
  block.SetValue(&arc);
  EXPECT_STREQ(own.GetData(block.GetFirstItem() + 3)->GetTitle(), "直径");
  EXPECT_EQ(std::atof(own.GetData(block.GetFirstItem() + 3)->GetValue()), 10);
  own.SetValue(block.GetFirstItem() + 3, 12.0);
  DtArc out = arc;
  block.GetValue(&out);
  EXPECT_EQ(out.radius, 6);
}

TEST_F(RecordSet, NodeNamesByKind) {
  struct Case {
    const char* name;
    int kind;
    const char* shown;
    int editable;
  };
  const Case cases[] = {
      {"BaseModule::Group::Unit::W", 1, "W", 1},   {"BaseModule::Group::G", 1, "G", 0},
      {"BaseModule::Dimension::D", 2, "D", 0},     {"BaseModule::Symbol::S", 3, "S", 1},
      {"BaseModule::Figure::F", 6, "F", 1},        {"Other", 0, "Other", 0},
  };
  CRoProperties own;
  CRoPropertyDtNode node;
  node.Add(&own, 0);
  for (const Case& c : cases) {
    node.SetValue(c.name);
    EXPECT_EQ(own.GetData(node.GetFirstItem() + 1)->GetCurSel(), c.kind) << c.name;
    EXPECT_STREQ(own.GetData(node.GetFirstItem() + 2)->GetValue(), c.shown) << c.name;
    CString out;
    EXPECT_EQ(node.GetValue(&out), c.editable) << c.name;
    if (c.editable) EXPECT_STREQ(out, c.name);
  }
  node.SetValue("BaseModule::Group::Unit::W");
  own.SetValue(node.GetFirstItem() + 2, "D");
  CString out;
  ASSERT_EQ(node.GetValue(&out), 1);
  EXPECT_STREQ(out, "BaseModule::Group::Unit::D");
}

// Renaming a symbol or a linked drawing renames every placement of it: the
// user is warned at each change of the name, never when a record is shown.
TEST_F(RecordSet, RenamingASymbolOrLinkedDrawingWarnsOncePerChange) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  struct Case {
    const char* name;
    size_t warnings;
  };
  const Case cases[] = {{"BaseModule::Symbol::S", 1}, {"BaseModule::Figure::F", 1}, {"BaseModule::Group::Unit::W", 0}};
  CRoProperties own;
  CRoPropertyDtNode node;
  node.Add(&own, 0);
  for (const Case& c : cases) {
    ui.ClearBoxes();
    node.SetValue(c.name);
    EXPECT_TRUE(ui.Boxes().empty()) << c.name;
    own.SetValue(node.GetFirstItem() + 2, "D");
    ASSERT_EQ(ui.Boxes().size(), c.warnings) << c.name;
    if (c.warnings > 0) {
      EXPECT_NE(ui.Boxes()[0].text.find("\x96\xbc\x91\x4f\x82\xf0\x95\xcf\x8d\x58"), std::string::npos)
          << "名前を変更すると...";
      EXPECT_EQ(ui.Boxes()[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    }
  }
  brask::ui::Install(previous);
}

TEST_F(RecordSet, UnionWithoutPenShowsNoDefinitionAndKeepsIt) {
  CRoDtbRecord u = drawing->Get("union");
  record.SetValue(u, nullptr);
  const int pen = Shown("カラー") - 1;
  ASSERT_GE(pen, 0);
  EXPECT_EQ(rows.GetData(pen)->GetCurSel(), 0);
  CString shown;
  rows.GetData(pen)->GetListString(0, &shown);
  EXPECT_STREQ(shown, "定義なし");
}

// Damaged pens and colours of a union, at the ends of their range: shown
// without overflow and written back as stored.
TEST_F(RecordSet, UnionPenAndColourAtTheEndsOfTheirRangeAreKept) {
  const int32_t cases[][2] = {{INT32_MAX, INT32_MAX}, {INT32_MAX - 1, 0}, {INT32_MIN, -1}, {3, INT32_MAX}};
  for (const auto& c : cases) {
    CRoDtbRecord u = drawing->Get("union");
    _UnionExAttr* attr = CRoUnionProc::GetExAttr(&u);
    ASSERT_NE(attr, nullptr);
    attr->pen = c[0], attr->color = c[1];
    record.SetValue(u, nullptr);
    CRoDtbRecord back(u);
    record.GetValue(&back, nullptr);
    const _UnionExAttr* after = CRoUnionProc::GetExAttr(&back);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->pen, c[0] < 0 ? -1 : c[0]) << c[0];
    EXPECT_EQ(after->color, c[1] < 0 ? -1 : c[1]) << c[1];
  }
}

// The definition of a placement is read from the record's own drawing.
TEST_F(RecordSet, SymbolDefinitionComesFromTheRecordsDrawing) {
  CRoProperties own;
  CRoPropertyArrange block;
  block.Add(&own, 0, nullptr);
  CRoDtbRecord symbol = drawing->Get("symbol");
  ASSERT_EQ(symbol.GetFig(), &drawing->fig);
  EXPECT_EQ(block.SetValue(symbol, nullptr), 1);
  EXPECT_EQ(std::atof(own.GetData(block.GetFirstItem() + 2)->GetValue()), 30);
}

// The line style row always gives the style, shown or pending.
TEST_F(RecordSet, LineAttributesReportTheStyleRow) {
  CRoProperties own;
  CRoPropertyAttrLine block;
  block.Add(&own, 0, &drawing->fig);
  LinAttr attr{};
  attr.pen = 200, attr.color = 999, attr.style = 1, attr.fill = 0xFFFF;  // pen, colour and fill it cannot show
  block.SetValue(&attr, 1);
  LinAttr back = attr;
  EXPECT_EQ(block.GetValue(&back), 1);
  EXPECT_EQ(back.style, 1);
  EXPECT_EQ(back.pen, 200);
  EXPECT_EQ(back.fill, 0xFFFF);
}

TEST_F(RecordSet, SymbolScalesAndOverride) {
  CRoDtbRecord symbol = drawing->Get("symbol");
  record.SetValue(symbol, nullptr);
  EXPECT_STREQ(Value("倍率"), "2,3");
  EXPECT_EQ(rows.GetData(Shown("スタイル") )->GetCurSel() >= 0, true);
  EXPECT_EQ(Shown("表示"), -1);  // no clipping frame
  rows.SetValue(Shown("倍率"), "4");
  ASSERT_EQ(record.GetValue(&symbol, nullptr), 1);
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&symbol);
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->Zoom.x, 4);
  EXPECT_EQ(attr->Zoom.y, 4);
  record.SetValue(drawing->Get("framed symbol"), nullptr);
  EXPECT_GE(Shown("表示"), 0);
}

// Hatching type switches: the block changes only its own copy; the record
// changes when it is written back; a pattern chosen makes a solid fill.
class HatchingSwitch : public RecordSet {
 protected:
  int TypeRow() const { return Shown("タイプ"); }
  static uint32_t Kind(const CRoDtbRecord& r) {
    _HatchInfo info;
    return CRoHatching::GetInfo(&r, 1, &info) ? info.Param().Kind : 99;
  }
};

TEST_F(HatchingSwitch, SwitchWorksOnTheBlocksCopyUntilWrittenBack) {
  CRoDtbRecord line = drawing->Get("line hatching");
  const std::string before = brask_test::Save(line);
  record.SetValue(line, nullptr);
  rows.SetValue(TypeRow(), 0);  // 塗り潰し
  EXPECT_EQ(FirstDifference(brask_test::Save(line), before), before.size());  // the caller's record is untouched
  EXPECT_EQ(Kind(record.GetHatchingBlock().GetRecord()), 0u);
  CRoDtbRecord written(line);
  ASSERT_EQ(record.GetValue(&written, nullptr), 1);
  EXPECT_EQ(Kind(written), 0u);
  EXPECT_STREQ(written.GetDtNode(), "BaseModule::Hatching::Fill");
  _HatchInfo info;
  ASSERT_TRUE(CRoHatching::GetInfo(&written, 1, &info));
  EXPECT_EQ(V(info.Param().Fill.Attr.Pen), 3);
  EXPECT_EQ(V(info.Param().Fill.Attr.ColorNo), 5);
}

TEST_F(HatchingSwitch, SwitchingBackRestoresTheSettings) {
  CRoDtbRecord line = drawing->Get("line hatching");
  CRoDtbRecord untouched(line);
  const std::string before = brask_test::Save(untouched);
  record.SetValue(line, nullptr);
  rows.SetValue(TypeRow(), 0);
  rows.SetValue(TypeRow(), 1);  // ライン again
  CRoDtbRecord written(line);
  record.GetValue(&written, nullptr);
  EXPECT_EQ(FirstDifference(brask_test::Save(written), before), before.size());
}

// Choosing パターン makes a solid fill: a line hatching becomes one, and a
// fill stays as it was, all its settings kept.
TEST_F(HatchingSwitch, APatternChosenMakesASolidFill) {
  for (const char* name : {"line hatching", "fill hatching"}) {
    SCOPED_TRACE(name);
    CRoDtbRecord hatching = drawing->Get(name);
    const bool fill = Kind(hatching) == 0;
    CRoDtbRecord untouched(hatching);
    const std::string before = brask_test::Save(untouched);
    record.SetValue(hatching, nullptr);
    rows.SetValue(TypeRow(), 3);  // パターン
    CRoDtbRecord written(hatching);
    record.GetValue(&written, nullptr);
    EXPECT_EQ(Kind(written), 0u);
    EXPECT_STREQ(written.GetDtNode(), "BaseModule::Hatching::Fill");
    if (fill) EXPECT_EQ(FirstDifference(brask_test::Save(written), before), before.size());
    EXPECT_EQ(rows.GetData(TypeRow())->GetCurSel(), 0) << "the row shows 塗り潰し";
  }
}

// A pattern hatching that gets パターン chosen, again or after another type,
// gets its saved settings back instead of becoming a fill.
TEST_F(HatchingSwitch, APatternChosenForAPatternRestoresIt) {
  const std::vector<std::vector<int>> sequences = {{3}, {1, 3}, {0, 3}, {2, 3}, {1, 0, 3}};
  for (const auto& sequence : sequences) {
    CRoDtbRecord pattern = drawing->Get("pattern hatching");
    ASSERT_EQ(Kind(pattern), 2u);
    CRoDtbRecord untouched(pattern);
    const std::string before = brask_test::Save(untouched);
    record.SetValue(pattern, nullptr);
    for (int index : sequence) rows.SetValue(TypeRow(), index);
    CRoDtbRecord written(pattern);
    record.GetValue(&written, nullptr);
    std::string trace;
    for (int index : sequence) trace += std::to_string(index) + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(Kind(written), 2u);
    EXPECT_STREQ(written.GetDtNode(), "BaseModule::Hatching::Pattern");
    EXPECT_EQ(FirstDifference(brask_test::Save(written), before), before.size());
    EXPECT_EQ(rows.GetData(TypeRow())->GetCurSel(), 3) << "the row shows パターン";
  }
}

TEST_F(HatchingSwitch, LinePitchesFromTheRowText) {
  CRoDtbRecord line = drawing->Get("line hatching");
  record.SetValue(line, nullptr);
  const int pitch = Shown("ピッチ");
  EXPECT_STREQ(rows.GetData(pitch)->GetValue(), "2");
  struct Case {
    const char* typed;
    int count;
    double second;
  };
  // A row left empty keeps the pitches: a line hatching needs one.
  for (const Case& c : {Case{"2,3", 2, 3}, Case{"2", 1, 0}, Case{"1,2,3,4,5", 4, 2}, Case{"", 1, 0}}) {
    CRoDtbRecord written(line);
    rows.GetData(pitch)->CRoPropertyItem::SetValue(c.typed);
    record.GetValue(&written, nullptr);
    _HatchInfo info;
    ASSERT_TRUE(CRoHatching::GetInfo(&written, 1, &info));
    EXPECT_EQ(V(info.Param().Line.PitchCount), c.count) << c.typed;
    EXPECT_EQ(V(info.Param().Line.Pitch[1]), c.second) << c.typed;
    EXPECT_GT(V(info.Param().Line.Pitch[0]), 0) << c.typed;
  }
}

// A fill's own rows count as a change of the hatching: the brush alone is
// written back and reported.
TEST_F(HatchingSwitch, AFillsBrushAloneIsWrittenBack) {
  CRoDtbRecord fill = drawing->Get("fill hatching");
  ASSERT_EQ(Kind(fill), 0u);
  record.SetValue(fill, nullptr);
  rows.SetValue(Shown("塗りブラシ"), 4);
  CRoDtbRecord written(fill);
  EXPECT_EQ(record.GetValue(&written, nullptr), 1);
  _HatchInfo info;
  ASSERT_TRUE(CRoHatching::GetInfo(&written, 1, &info));
  EXPECT_EQ(V(info.Param().Fill.FillType), 4);
}

// Both fill kinds are 塗り潰し: choosing it for a fill of kind 5 keeps the
// fill as it is, brush and transparency included.
TEST_F(HatchingSwitch, ChoosingTheFillTypeOfAFillKeepsItsSettings) {
  CRoDtbRecord fill = drawing->Get("fill hatching");
  _HatchInfo info;
  ASSERT_TRUE(CRoHatching::GetInfo(&fill, 1, &info));
  info.Param().Kind = 5;
  info.Param().Fill.FillType = 0;
  info.Param().Fill.Transparency = 40;
  CRoDtbRecord untouched(fill);  // a copy serialises as a copy
  const std::string before = brask_test::Save(untouched);
  record.SetValue(fill, nullptr);
  EXPECT_EQ(rows.GetData(TypeRow())->GetCurSel(), 0);
  rows.SetValue(TypeRow(), 0);  // 塗り潰し again
  CRoDtbRecord written(fill);
  record.GetValue(&written, nullptr);
  EXPECT_EQ(FirstDifference(brask_test::Save(written), before), before.size());
}

TEST_F(HatchingSwitch, FourStyleLinesShowTheirStyles) {
  record.SetValue(drawing->Get("four-style hatching"), nullptr);
  EXPECT_GE(Shown("スタイル1"), 0);
  EXPECT_GE(Shown("スタイル2"), 0);
  EXPECT_EQ(Shown("スタイル3"), -1);
  rows.SetValue(Shown("スタイル数"), 3);
  EXPECT_GE(Shown("スタイル4"), 0);
}

// The picture's embed flag is never read from the rows of the blocks after it.
TEST_F(RecordSet, PictureEmbedFlagIsNotTakenFromALaterBlock) {
  CRoDtbRecord picture = drawing->Get("picture");
  record.SetValue(picture, nullptr);
  CRoPropertyPicture& block = record.GetPictureBlock();
  CRoPropertyItemEx* next = rows.GetDataEx(block.GetFirstItem() + CRoPropertyPicture::kRows);
  ASSERT_NE(next, nullptr);
  next->SetValue(5.0);
  EXPECT_EQ(record.OnPreUpdate(&picture), 1);
  EXPECT_EQ(CRoPicture::GetInfo(&picture, 0)->Flags & PICTINFO_TO_EMBED, 0u);
}

// A picture block whose last fill found an image of the given colour depth.
class DepthPicture : public CRoPropertyPicture {
 public:
  void ShowDepth(int depth) {
    m_nDepth = depth;
    for (int row = 12; row <= 17; ++row) SetHide(0, row);
  }
};

// The colour rows are written back by the depth of the last fill.
TEST_F(RecordSet, PictureColourRowsAreWrittenBackByDepth) {
  struct Case {
    const char* name;
    int depth;
    std::vector<std::pair<int, int>> entries;  // block row, value
    COLORREF colour0, colour1;
    int stretch;
    uint32_t flags;  // the colour and transparency bits
  };
  const CRoDtbRecord original = drawing->Get("picture");
  const _PictureInfo before = *CRoPicture::GetInfo(&original, 0);
  const uint32_t bits = PICTINFO_COLORS | PICTINFO_TRANSPARENT;
  const std::vector<Case> cases = {
      {"two colours", 1, {{12, 9}, {13, 12}, {14, 1}, {16, 1}}, RGB(0, 0, 255), RGB(255, 0, 0), 2,
       PICTINFO_COLORS | PICTINFO_TRANSPARENT},
      // The reduction row shows its first entry: mode 1.
      {"two colours, opaque", 1, {{12, 0}, {13, 15}, {16, 0}}, RGB(0, 0, 0), RGB(255, 255, 255), 1, PICTINFO_COLORS},
      {"many colours", 8, {{15, 2}, {16, 1}, {17, 12}}, before.Color0, RGB(255, 0, 0), 3, PICTINFO_TRANSPARENT},
      {"depth unknown", 0, {{12, 9}, {17, 12}}, before.Color0, before.Color1, before.Stretch, before.Flags & bits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggedProperties own;
    own.SetCommand(&command_);
    DepthPicture block;
    block.Add(&own, 0, &drawing->fig);
    ASSERT_EQ(block.SetValue(original, nullptr), 1);
    block.ShowDepth(c.depth);
    for (const auto& [row, value] : c.entries) own.SetValue(block.GetFirstItem() + row, value);
    CRoDtbRecord back(original);
    block.GetValue(&back, nullptr);
    const _PictureInfo* info = CRoPicture::GetInfo(&back, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Color0, c.colour0);
    EXPECT_EQ(info->Color1, c.colour1);
    EXPECT_EQ(info->Stretch & 0xF, c.stretch & 0xF);
    EXPECT_EQ(info->Flags & bits, c.flags);
    // Place and size stay as they were.
    EXPECT_EQ(info->Pos.x, before.Pos.x);
    EXPECT_EQ(info->Width, before.Width);
  }
}

// A picture of the drawing whose image entry holds a w x h DIB section of
// the given depth and colour table; the bitmap lives as long as the object.
class BitmapPicture {
 public:
  BitmapPicture(CRoFig& fig, int w, int h, int bits, const std::vector<RGBQUAD>& colours, uint32_t version = 110,
                uint32_t flags = 0, uint8_t stretch = 0)
      : fig_(fig) {
    std::vector<uint8_t> bmi(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(bmi.data());
    hdr->biSize = sizeof(BITMAPINFOHEADER);
    hdr->biWidth = w;
    hdr->biHeight = h;
    hdr->biPlanes = 1;
    hdr->biBitCount = static_cast<WORD>(bits);
    hdr->biClrUsed = static_cast<DWORD>(colours.size());
    if (!colours.empty()) std::memcpy(bmi.data() + sizeof *hdr, colours.data(), colours.size() * sizeof(RGBQUAD));
    void* pixels = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(bmi.data()), DIB_RGB_COLORS, &pixels,
                               nullptr, 0);
    EXPECT_NE(bitmap_, nullptr);
    CRoExtraDataVariable var(fig.GetExtraDataCtrl()->GetDataEx("CRoPicture"));
    _PictureExtraHeader entry{};
    entry.Version = 110;
    entry.Handle = PictureHandleSlot(bitmap_);
    entry.Flags = PICTHEAD_EMBEDDED;
    std::vector<uint8_t> info = picture_fixture::InfoBlock(108, version, 11, {3, 4}, 20, 10);
    id_ = var.Add(&entry, sizeof entry);
    std::memcpy(&info[offsetof(_PictureInfo, ExtraID)], &id_, 4);
    std::memcpy(&info[offsetof(_PictureInfo, Flags)], &flags, 4);
    info[offsetof(_PictureInfo, Stretch)] = stretch;
    picture_fixture::PictureRecord(record, info, 0);
  }
  uint32_t HeaderFlags() const {
    CRoExtraDataVariable var(fig_.GetExtraDataCtrl()->GetDataEx("CRoPicture"));
    DWORD size = 0;
    const auto* entry = static_cast<const _PictureExtraHeader*>(var.GetData(id_, &size));
    return entry != nullptr ? entry->Flags : 0;
  }
  void SetHeaderFlags(uint32_t flags) {
    CRoExtraDataVariable var(fig_.GetExtraDataCtrl()->GetDataEx("CRoPicture"));
    DWORD size = 0;
    if (auto* entry = static_cast<_PictureExtraHeader*>(var.GetData(id_, &size))) entry->Flags = flags;
  }
  // The entry lets go of the bitmap, so that closing the drawing does not delete it again.
  ~BitmapPicture() {
    CRoExtraDataVariable var(fig_.GetExtraDataCtrl()->GetDataEx("CRoPicture"));
    DWORD size = 0;
    if (auto* entry = static_cast<_PictureExtraHeader*>(var.GetData(id_, &size))) entry->Handle = 0;
    DeleteObject(bitmap_);
  }
  CRoDtbRecord record;

 private:
  CRoFig& fig_;
  DWORD id_ = 0;
  HBITMAP bitmap_ = nullptr;
};

RGBQUAD Quad(int r, int g, int b) { return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; }

// The colour rows follow the image: its size in row 1's comment, its depth in
// the rows shown, its palette in the colours offered and written back.
TEST_F(RecordSet, PictureColourRowsFollowTheImage) {
  std::vector<RGBQUAD> sixteen, greys;
  for (int i = 0; i < 16; ++i) sixteen.push_back(Quad(10 * i, 5, 200 - i));
  for (int i = 0; i < 256; ++i) greys.push_back(Quad(i, i, i));
  const int hidden = -1;
  struct Case {
    const char* name;
    int bits;
    std::vector<RGBQUAD> colours;
    uint32_t flags;
    uint8_t stretch;
    const char* comment;
    int rows[6];  // the value shown in rows 12 to 17; hidden when -1
    int pick;     // the value entered in row 17, or in row 13 for two colours
    COLORREF written;
  };
  const std::vector<Case> cases = {
      // The palette's blue and red become the colours; mode 5 is shown as 2.
      {"two colours", 1, {Quad(0, 0, 255), Quad(255, 0, 0)}, 0, 5, "横 8, 縦 6 ﾋﾟｸｾﾙ,  1 ﾋﾞｯﾄ色",
       {9, 12, 2, hidden, 0, hidden}, 10, RGB(0, 255, 0)},
      // Colours of the settings that are not in the table show as black on white.
      {"two colours kept", 1, {Quad(0, 0, 255), Quad(255, 0, 0)}, PICTINFO_COLORS | PICTINFO_TRANSPARENT, 2,
       "横 8, 縦 6 ﾋﾟｸｾﾙ,  1 ﾋﾞｯﾄ色", {0, 15, 1, hidden, 1, hidden}, 3, RGB(0, 127, 127)},
      {"sixteen colours", 4, sixteen, 0, 0, "横 8, 縦 6 ﾋﾟｸｾﾙ,  4 ﾋﾞｯﾄ色", {hidden, hidden, hidden, 2, 0, 15}, 3,
       RGB(30, 5, 197)},
      {"greys", 8, greys, PICTINFO_TRANSPARENT, 3, "横 8, 縦 6 ﾋﾟｸｾﾙ,  8 ﾋﾞｯﾄ色", {hidden, hidden, hidden, 2, 1, 15},
       2, RGB(47, 47, 47)},
      // After an image with its own colours the standard table is back.
      {"full colour", 24, {}, 0, 1, "横 8, 縦 6 ﾋﾟｸｾﾙ,  24 ﾋﾞｯﾄ色", {hidden, hidden, hidden, 0, 0, 15}, 3,
       RGB(0, 127, 127)},
  };
  LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyPicture block;
  block.Add(&own, 0, &drawing->fig);
  const auto row = [&](int n) { return own.GetData(block.GetFirstItem() + n); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPicture picture(drawing->fig, 8, 6, c.bits, c.colours, 110, c.flags, c.stretch);
    ASSERT_EQ(block.SetValue(picture.record, nullptr), 1);
    EXPECT_EQ(row(1)->GetComment(), c.comment);
    for (int n = 12; n <= 17; ++n) {
      EXPECT_EQ(row(n)->GetHide(), c.rows[n - 12] == hidden ? 1 : 0) << "row " << n;
      if (c.rows[n - 12] != hidden) {
        EXPECT_EQ(row(n)->GetCurSel(), c.rows[n - 12]) << "row " << n;
      }
    }
    if (c.bits > 1) {
      EXPECT_EQ(row(17)->GetDisable(), c.flags & PICTINFO_TRANSPARENT ? 0 : 1);
    }
    const _PictureInfo* shown = CRoPicture::GetInfo(&picture.record, 0);
    if (c.bits == 1 && !(c.flags & PICTINFO_COLORS)) {
      EXPECT_EQ(shown->Color0, RGB(0, 0, 255));
      EXPECT_EQ(shown->Color1, RGB(255, 0, 0));
    }
    own.SetValue(block.GetFirstItem() + (c.bits == 1 ? 13 : 17), c.pick);
    CRoDtbRecord back(picture.record);
    block.GetValue(&back, nullptr);
    EXPECT_EQ(CRoPicture::GetInfo(&back, 0)->Color1, c.written);
  }
}

// An older picture's colour depth is not known: its colour rows stay hidden,
// while a bitmap still offers transparency; without an image nothing is shown.
TEST_F(RecordSet, PictureColourRowsWithoutAKnownDepth) {
  LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyPicture block;
  block.Add(&own, 0, &drawing->fig);
  const auto hiddenRows = [&] {
    std::vector<int> rows;
    for (int n = 12; n <= 17; ++n)
      if (own.GetData(block.GetFirstItem() + n)->GetHide()) rows.push_back(n);
    return rows;
  };
  BitmapPicture old(drawing->fig, 8, 6, 4, {Quad(1, 2, 3)}, 109);
  ASSERT_EQ(block.SetValue(old.record, nullptr), 1);
  EXPECT_EQ(hiddenRows(), (std::vector<int>{12, 13, 14, 15}));
  EXPECT_EQ(own.GetData(block.GetFirstItem() + 1)->GetComment(), "横 8, 縦 6 ﾋﾟｸｾﾙ,  4 ﾋﾞｯﾄ色");
  ASSERT_EQ(block.SetValue(drawing->Get("picture"), nullptr), 1);
  EXPECT_EQ(hiddenRows(), (std::vector<int>{12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(own.GetData(block.GetFirstItem() + 1)->GetComment(), "");
}

// With the aspect fixed the Y size follows the bitmap's proportions and is
// shown; the image's own aspect holds where the settings give none.
TEST_F(RecordSet, PictureHeightFollowsTheBitmapWhenTheAspectIsFixed) {
  LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyPicture block;
  block.Add(&own, 0, &drawing->fig);
  struct Case {
    uint32_t flags, header;
    double height;
  } cases[] = {{PICTINFO_ASPECT_VALID | PICTINFO_KEEP_ASPECT, PICTHEAD_EMBEDDED, 30},
               {PICTINFO_ASPECT_VALID, PICTHEAD_EMBEDDED, 10},
               {PICTINFO_KEEP_ASPECT, PICTHEAD_EMBEDDED, 10},
               {0, PICTHEAD_EMBEDDED | 0x1, 30}};
  for (const Case& c : cases) {
    BitmapPicture picture(drawing->fig, 8, 6, 24, {}, 110, c.flags);
    picture.SetHeaderFlags(c.header);
    ASSERT_EQ(block.SetValue(picture.record, nullptr), 1);
    own.SetValue(block.GetFirstItem() + 7, 40.0);
    ASSERT_EQ(block.GetValue(&picture.record, nullptr), 1);
    EXPECT_EQ(CRoPicture::GetInfo(&picture.record, 0)->Height, c.height) << c.flags;
    EXPECT_EQ(std::atof(own.GetData(block.GetFirstItem() + 8)->GetValue()), c.height) << c.flags;
  }
}

// The aspect chosen in the panel locks or frees the Y size row when the picture is read back.
TEST_F(RecordSet, PictureYSizeRowFollowsTheChosenAspect) {
  LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyPicture block;
  block.Add(&own, 0, &drawing->fig);
  BitmapPicture picture(drawing->fig, 8, 6, 24, {}, 110, PICTINFO_ASPECT_VALID);
  ASSERT_EQ(block.SetValue(picture.record, nullptr), 1);
  CRoPropertyItem* ySize = own.GetData(block.GetFirstItem() + 8);
  ASSERT_EQ(ySize->GetDisable(), 0);
  const uint32_t header = picture.HeaderFlags();
  for (int fixed : {1, 0}) {
    own.SetValue(block.GetFirstItem() + 6, fixed);
    block.GetValue(&picture.record, nullptr);
    EXPECT_EQ(ySize->GetDisable(), fixed);
    const uint32_t flags = CRoPicture::GetInfo(&picture.record, 0)->Flags;
    EXPECT_EQ(flags & (PICTINFO_ASPECT_VALID | PICTINFO_KEEP_ASPECT), PICTINFO_ASPECT_VALID | fixed);
    // The image's entry, outside the record and its undo step, stays as it was.
    EXPECT_EQ(picture.HeaderFlags(), header);
  }
  // The aspect the image gives becomes the settings' own.
  BitmapPicture byImage(drawing->fig, 8, 6, 24, {}, 110, 0);
  byImage.SetHeaderFlags(PICTHEAD_EMBEDDED | 0x1);
  ASSERT_EQ(block.SetValue(byImage.record, nullptr), 1);
  EXPECT_EQ(block.GetValue(&byImage.record, nullptr), 1);
  EXPECT_EQ(CRoPicture::GetInfo(&byImage.record, 0)->Flags & 0x41u, 0x41u);
}

TEST_F(RecordSet, CurveRowsByType) {
  record.SetValue(drawing->Get("nurbs"), nullptr);
  EXPECT_EQ(Shown("なめらか"), -1);
  EXPECT_GE(Shown("形式"), 0);
  const int type = Shown("曲線種別");
  EXPECT_EQ(rows.GetData(type)->GetCurSel(), 2);
  EXPECT_EQ(rows.GetData(Shown("始点接線角"))->GetReadOnly(), 1);
  record.SetValue(drawing->Get("spline"), nullptr);
  const int smooth = Shown("なめらか");
  ASSERT_GE(smooth, 0);
  EXPECT_EQ(rows.GetData(smooth)->GetDisable(), 1);
  rows.SetValue(Shown("曲線種別"), 1);  // ベジェ
  EXPECT_EQ(rows.GetData(smooth)->GetDisable(), 0);
}

// A text the panel shows in another form keeps its stored bytes unless the
// user changes it: written back from the panel's form it would lose them.
TEST_F(RecordSet, ATextLeftAsShownKeepsItsStoredBytes) {
  alignas(8) ChrInfo chr{};
  chr.Height = 3.5, chr.Width = 3;
  const DPoint at{5, 5};
  const char stored[] = "\\U+0041 mm";  // shown as the character it escapes
  CRoDtbRecord text = drawing->Rec(drawing->std, drawing->set->Write(drawing->std, 0, &at, &chr, stored));
  record.SetValue(text, nullptr);
  ASSERT_NE(Value("文字列"), CString(stored));
  CRoDtbRecord back(text);
  record.GetValue(&back, nullptr);
  CString kept;
  ASSERT_TRUE(back.GetDtCharString(&kept));
  EXPECT_STREQ(kept, stored);
}

TEST_F(RecordSet, TextBasesAreShownFromTheTopAndWrittenBack) {
  CRoDtbRecord text = drawing->Get("text");
  record.SetValue(text, nullptr);
  const int vertical = Shown("垂直基準");
  ASSERT_GE(vertical, 0);
  CString shown;
  rows.GetData(vertical)->GetDisplayString(&shown, -1);
  EXPECT_STREQ(shown, "下");
  rows.SetValue(vertical, 0);  // 上
  ASSERT_EQ(record.GetValue(&text, nullptr), 1);
  DPoint at{};
  alignas(8) ChrInfo info{};
  int style = 0;
  text.GetDtChar(&at, &info, &style);
  EXPECT_EQ(V(info.Attr.Vbase), 2);
  CString stored;
  text.GetDtCharString(&stored);
  EXPECT_STREQ(stored, "寸法 ABC");
}

TEST_F(RecordSet, PolylinePointCountIsNeverWrittenBack) {
  CRoDtbRecord poly = drawing->Get("polyline");
  record.SetValue(poly, nullptr);
  const int count = Shown("点数");
  ASSERT_GE(count, 0);
  EXPECT_EQ(rows.GetData(count)->GetReadOnly(), 1);
  rows.SetValue(count, 9);
  record.GetValue(&poly, nullptr);
  EXPECT_EQ(poly.GetPolyLineCount(), 4);
}

TEST_F(RecordSet, FillBrushShowsOrHidesTheTransparency) {
  record.SetValue(drawing->Get("fill hatching"), nullptr);
  EXPECT_EQ(Shown("透明度"), -1);  // brush 2
  rows.SetValue(Shown("塗りブラシ"), 0);
  EXPECT_GE(Shown("透明度"), 0);
  rows.SetValue(Shown("塗りブラシ"), 4);
  EXPECT_EQ(Shown("透明度"), -1);
}

// The tangent rows are shown only in the through-point form; a curve in the
// control-point form keeps its stored tangents.
TEST_F(RecordSet, NurbsTangentsOfTheControlPointFormAreKept) {
  std::vector<uint8_t> nurbs = record_kinds::RecordKinds::NurbsBlock();
  const uint32_t flags = CRoCurveRec::kNurbsTangents;
  const DPoint tangent{0, 1};
  std::memcpy(&nurbs[8], &flags, 4);
  std::memcpy(&nurbs[24], &tangent, sizeof tangent);
  CRoCurveRec curve;
  const DPoint cps[] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  ASSERT_GT(curve.SetCurveAttr(4, cps, 2, 0, 1, reinterpret_cast<const CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(nurbs.data())), 0);
  curve.MakePolyline();
  record.SetValue(curve, nullptr);
  EXPECT_EQ(rows.GetData(Shown("始点接線角"))->GetDisable(), 1);
  CRoDtbRecord back(curve);
  record.GetValue(&back, nullptr);
  const CRoCurveRec view(back.GetDtbRecordPtr());
  const auto* kept = view.GetNurbsAttr();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(V(kept->Flags) & CRoCurveRec::kNurbsTangents, CRoCurveRec::kNurbsTangents);
  EXPECT_EQ(V(kept->StartTangent.y), 1);
}

// With sizes shown on paper, heights are divided by the drawing's scale
// times its unit when shown and multiplied back when written.
TEST_F(RecordSet, CharacterSizesOnPaper) {
  const int was = user_->IsDispAttrPaperSize();
  user_->DispAttrPaperSize(1);
  ASSERT_EQ(drawing->fig.GetFigInt()->SetFigScale(1, 100, 0, nullptr), 1);
  const double k = drawing->fig.GetFigInt()->GetFigScale() * drawing->fig.GetFigInt()->GetUnit();
  CRoProperties own;
  CRoPropertyCharInfo block;
  block.Add(&own, 0, &drawing->fig, 0);
  alignas(8) ChrInfo info{};
  info.Height = 250, info.Slope = 30;
  block.SetValue(&info, 0, 0);
  EXPECT_NEAR(std::atof(own.GetData(block.GetFirstItem() + 1)->GetValue()), 250 * k, 1e-9);
  EXPECT_NEAR(std::atof(own.GetData(block.GetFirstItem() + 4)->GetValue()), 30, 1e-9);
  own.SetValue(block.GetFirstItem() + 1, 3.0);
  own.SetValue(block.GetFirstItem() + 4, 45.0);
  block.GetValue(&info);
  EXPECT_NEAR(info.Height, 3 / k, 1e-6);
  EXPECT_NEAR(info.Slope, 45, 1e-9);
  user_->DispAttrPaperSize(was);
}

TEST_F(RecordSet, LoopBlockShowsAndWritesTheLoopsOutline) {
  CRoProperties own;
  CRoPropertyHatchingLoop block;
  EXPECT_EQ(block.Add(&own, 0, &drawing->fig), 5);
  _HatchLoopNum loop{};
  loop.Flags = 0x1;
  loop.Attr.Pen = 4;
  loop.Attr.ColorNo = 6;
  loop.Attr.LineStyle = 2;
  block.SetValue(&loop);
  _HatchLoopNum back = loop;
  block.GetValue(&back);
  EXPECT_EQ(std::memcmp(&back, &loop, sizeof loop), 0);
  own.SetValue(block.GetFirstItem() + 1, 0);  // なし
  block.GetValue(&back);
  EXPECT_EQ(V(back.Flags) & 0x1, 0u);
}

// Another drawing: the colour row chooses the same colour among the new
// drawing's colours, wherever it stands there.
TEST_F(RecordSet, PenColourKeepsTheColourAcrossDrawings) {
  CRoFig other;
  ColorInfo colours;
  drawing->fig.GetFigInt()->GetColorInfo(&colours);
  const COLORREF chosen = RGB(12, 34, 56);
  colours.palette[4] = chosen;
  drawing->fig.GetFigInt()->SetColorInfo(&colours);
  colours.palette[4] = RGB(0, 0, 1);
  colours.palette[9] = chosen;
  other.GetFigInt()->SetColorInfo(&colours);
  // Both drawings keep colour numbers apart from pens.
  drawing->fig.GetFigInt()->SetUsedPenAndColor(1);
  other.GetFigInt()->SetUsedPenAndColor(1);
  CRoProperties own;
  CRoPropertyPenColor block;
  block.Add(&own, 0, &drawing->fig);
  own.SetValue(block.GetFirstItem() + 1, 5);  // colour number 5: palette entry 4
  auto* row = dynamic_cast<CRoPropertyItemColorList*>(own.GetData(block.GetFirstItem() + 1));
  ASSERT_NE(row, nullptr);
  DWORD shown = 0;
  ASSERT_TRUE(row->GetColor(&shown));
  ASSERT_EQ(shown, chosen);
  block.SetFig(&other, 1);
  ASSERT_TRUE(row->GetColor(&shown));
  EXPECT_EQ(shown, chosen);
  int index = -1;
  row->CRoPropertyItem::GetValue(&index);
  EXPECT_EQ(index, 10);  // "未使用", then palette entries 0 to 9
}

// In pen-colour mode the pen row drives the colour row of a drawing that
// does not keep colours apart from pens, also one given after the rows were
// made and after the mode was switched off again.
TEST_F(RecordSet, PenColourModeColourFollowsThePen) {
  CRoFig apart, pens;
  apart.GetFigInt()->SetUsedPenAndColor(1);
  pens.GetFigInt()->SetUsedPenAndColor(0);
  CRoPropertyPenColor::SetPenColor(1);
  CRoProperties own;
  CRoPropertyPenColor block;
  block.Add(&own, 0, &apart);
  block.SetFig(&pens, 1);
  CRoPropertyItem* colour = own.GetData(block.GetFirstItem() + 1);
  EXPECT_EQ(colour->GetReadOnly(), 1);
  own.SetValue(block.GetFirstItem(), 5);
  int value = -1;
  EXPECT_EQ(colour->CRoPropertyItem::GetValue(&value), 1);
  EXPECT_EQ(value, 5);
  CRoPropertyPenColor::SetPenColor(0);
  own.SetValue(block.GetFirstItem(), 3);
  EXPECT_EQ(colour->CRoPropertyItem::GetValue(&value), 1);
  EXPECT_EQ(value, 3);
}

// A character style of the drawing that fixes the height.
int AddHeightStyle(CRoFig& fig, double height) {
  CRoCharStyle style;
  style.SetName("高さ固定");
  ChrInfo info{};
  info.Height = height;
  info.Width = 2;
  style.SetChrInfo(&info, 0);
  style.UseHeight(1);
  const int index = fig.GetCharStyleCtrl()->Add(style, 7);
  return index >= 0 ? fig.GetCharStyleCtrl()->GetAt(index)->GetStyleNo() : -1;
}

// Picking a character keeps the values the block's own drawing's style fixes,
// whichever drawing is active.
TEST_F(RecordSet, PickedCharacterKeepsWhatTheDrawingsStyleFixes) {
  const int styleNo = AddHeightStyle(drawing->fig, 3.5);
  ASSERT_GT(styleNo, 0);
  CRoProperties own;
  CRoPropertyCharInfo block;
  block.Add(&own, 0, &drawing->fig, 1);
  ChrInfo shown{};
  shown.Height = 3.5, shown.Width = 3, shown.Space = 0.5;
  block.SetValue(&shown, styleNo, 1);
  EXPECT_EQ(own.GetData(block.GetFirstItem() + 1)->GetDisable(), 1);  // height fixed by the style
  CRoDtbRecord picked;
  ChrInfo other = shown;
  other.Height = 9, other.Width = 4;
  const DPoint at{0, 0};
  picked.SetDtChar(&at, &other, 0);
  EXPECT_EQ(block.OnStyleRefFixedFunc(0, picked), 1);
  ChrInfo out{};
  block.GetValue(&out);
  EXPECT_EQ(out.Height, 3.5);
  EXPECT_EQ(out.Width, 4);
}

TEST_F(RecordSet, ChoosingACharacterStyleTakesItsSettings) {
  const int styleNo = AddHeightStyle(drawing->fig, 7);
  ASSERT_GT(styleNo, 0);
  CRoPropertyDtbRecord fresh;
  LoggedProperties own;
  fresh.Add(&own, 0, &drawing->fig, 1);
  fresh.SetValue(drawing->Get("text"), nullptr);
  int styleRow = -1, heightRow = -1;
  for (int i = 0; i < own.GetCount(); ++i) {
    if (own.GetData(i)->GetHide()) continue;
    if (own.GetData(i)->GetTitle() == "スタイル" && styleRow < 0) styleRow = i;
    if (own.GetData(i)->GetTitle() == "高さ") heightRow = i;
  }
  ASSERT_GE(styleRow, 0);
  ASSERT_GE(heightRow, 0);
  EXPECT_EQ(own.GetData(styleRow)->GetCurSel(), 0);  // 未使用
  own.SetValue(styleRow, drawing->fig.GetCharStyleCtrl()->GetIndex(styleNo) + 1);
  EXPECT_EQ(std::atof(own.GetData(heightRow)->GetValue()), 7);
  EXPECT_EQ(own.GetData(heightRow)->GetDisable(), 1);
}

// Line styles of the given names and numbers.
void AddLineStyles(CRoFig& fig, std::initializer_list<std::pair<const char*, int>> styles) {
  for (const auto& [name, number] : styles) {
    CRoLineStyle style;
    style.SetName(name);
    ASSERT_GE(fig.GetLineStyleCtrl()->Add(style, number), 0);
  }
}

// The line-style rows show the drawing's styles as samples: a chosen entry
// gives its style number, another drawing chooses the same name again, and a
// style no drawing lists is kept.
TEST_F(RecordSet, LineStyleRowsWriteTheChosenStyleNumber) {
  CRoFig first, second;
  AddLineStyles(first, {{"試験実線", 20}, {"試験破線", 21}});
  AddLineStyles(second, {{"試験鎖線", 40}, {"試験破線", 41}});
  CRoProperties own;
  CRoPropertyAttrLine line;
  CRoPropertyAttrHatch hatch;
  CRoPropertyHatchingLoop loop;
  line.Add(&own, 0, &first);
  hatch.Add(&own, 0, &first);
  loop.Add(&own, 0, &first);
  struct Case {
    const char* block;
    int row;
    std::function<void(int)> show;
    std::function<int()> read;
    std::function<void(CRoFig*)> setFig;
  };
  const Case cases[] = {
      {"line", line.GetFirstItem() + 4,
       [&](int style) {
         LinAttr attr{};
         attr.style = uint8_t(style);
         line.SetValue(&attr, 0);
       },
       [&] {
         LinAttr attr{};
         line.GetValue(&attr);
         return int(attr.style);
       },
       [&](CRoFig* fig) { line.SetFig(fig); }},
      {"hatch", hatch.GetFirstItem() + 2,
       [&](int style) {
         _HatchAttr attr{};
         attr.LineStyle = uint8_t(style);
         hatch.SetValue(&attr);
       },
       [&] {
         _HatchAttr attr{};
         hatch.GetValue(&attr);
         return int(attr.LineStyle);
       },
       [&](CRoFig* fig) { hatch.SetFig(fig); }},
      {"loop", loop.GetFirstItem() + 4,
       [&](int style) {
         _HatchLoopNum attr{};
         attr.Attr.LineStyle = uint8_t(style);
         loop.SetValue(&attr);
       },
       [&] {
         _HatchLoopNum attr{};
         loop.GetValue(&attr);
         return int(attr.Attr.LineStyle);
       },
       [&](CRoFig* fig) { loop.SetFig(fig); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    auto* styles = dynamic_cast<CRoPropertyItemLineStyle*>(own.GetData(c.row));
    ASSERT_NE(styles, nullptr);
    c.show(21);
    ASSERT_GE(styles->FindStyle(21), 0) << "the entries are samples of the drawing's styles";
    EXPECT_EQ(styles->GetCurSel(), styles->FindStyle(21));
    EXPECT_EQ(c.read(), 21);
    own.SetValue(c.row, styles->FindStyle(20));
    EXPECT_EQ(c.read(), 20);
    c.show(21);
    c.setFig(&second);
    EXPECT_GE(styles->FindStyle(40), 0) << "the entries stay samples";
    EXPECT_EQ(c.read(), 41) << "試験破線 of the other drawing";
    c.show(99);
    c.setFig(&first);
    EXPECT_EQ(c.read(), 99) << "a style neither drawing lists is kept";
  }
}

// The user's line-style list row shows the used entry that matches the line
// exactly before one that matches only by an "any" part; choosing an entry
// fills the line-style row.
TEST_F(RecordSet, LineAttributesShowTheMatchingUserStyle) {
  CRoUserLineStyleLists& lists = user_->GetUserLineStyleLists();
  const CRoUserLineStyleLists saved = lists;
  LinAttr exact{};
  exact.pen = 2;
  exact.style = 21;
  LinAttr anyPen = exact;
  anyPen.pen = 9;
  LinAttr other{};
  other.pen = 7;
  other.style = 20;
  CRoUserLineStyleList list;
  list.m_styles.emplace_back("任意ペン", anyPen, RO_ULS_USED | RO_ULS_PEN);
  list.m_styles.emplace_back("未使用", other, 0);
  list.m_styles.emplace_back("一致", exact, RO_ULS_USED);
  lists.m_lists = {list};
  lists.m_current = 0;
  CRoFig fig;
  AddLineStyles(fig, {{"試験実線", 20}, {"試験破線", 21}});
  CRoProperties own;
  CRoPropertyAttrLine block;
  block.Add(&own, 0, &fig);
  const int userRow = block.GetFirstItem() + 1;
  ASSERT_NE(dynamic_cast<CRoPropertyItemLineStyleList*>(own.GetData(userRow)), nullptr);
  ASSERT_EQ(own.GetData(userRow)->GetListCount(), 2) << "the used entries";
  struct Case {
    const char* what;
    int pen, style, shown;
  } cases[] = {
      {"exact match wins", 2, 21, 1},
      {"only the any-pen entry matches", 5, 21, 0},
      {"none matches", 5, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinAttr attr{};
    attr.pen = uint8_t(c.pen);
    attr.style = uint8_t(c.style);
    block.SetValue(&attr, 0);
    EXPECT_EQ(own.GetData(userRow)->GetCurSel(), c.shown);
  }
  LinAttr attr{};
  attr.style = 20;
  block.SetValue(&attr, 0);
  own.SetValue(userRow, 0);  // 任意ペン: style 21, the pen left as it is
  block.GetValue(&attr);
  EXPECT_EQ(attr.style, 21);
  // The second entry shown is 一致, not the unused entry before it.
  attr = LinAttr{};
  attr.pen = 5;
  attr.style = 20;
  block.SetValue(&attr, 0);
  own.SetValue(userRow, 1);
  block.GetValue(&attr);
  EXPECT_EQ(attr.pen, 2);
  EXPECT_EQ(attr.style, 21);
  // A list changed under the row keeps the chosen name.
  CRoUserLineStyleList reordered;
  reordered.m_styles.emplace_back("未使用", other, 0);
  reordered.m_styles.emplace_back("一致", exact, RO_ULS_USED);
  reordered.m_styles.emplace_back("任意ペン", anyPen, RO_ULS_USED | RO_ULS_PEN);
  auto* row = dynamic_cast<CRoPropertyItemLineStyleList*>(own.GetData(userRow));
  row->ChangeList(&reordered);
  EXPECT_EQ(row->GetCurSel(), 0) << "一致, first of the used entries now";
  lists = saved;
}

// A line's attribute rows show the user's line-style list row while the
// user setting for it is on.
TEST_F(RecordSet, TheLineStyleListRowShowsWhenTheUserAsks) {
  const int saved = user_->IsLineStyleList();
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    user_->LineStyleList(on);
    record.SetValue(drawing->Get("line"), nullptr);
    EXPECT_EQ(Shown("ｽﾀｲﾙﾘｽﾄ") >= 0, on == 1);
  }
  user_->LineStyleList(saved);
}

// The font row chooses by name in another drawing; the character-style row
// keeps "未使用" first and the chosen name.
TEST_F(RecordSet, FontAndCharacterStyleRowsFollowTheDrawing) {
  CRoFig first, second;
  auto addFonts = [](CRoFig& fig, std::initializer_list<std::pair<const char*, int>> fonts) {
    for (const auto& [name, number] : fonts) {
      CRoFontStyle font;
      font.SetFaceName(name);
      ASSERT_GE(fig.GetFontStyleCtrl()->Add(font, number), 0);
    }
  };
  addFonts(first, {{"試験ゴシック", 50}, {"試験明朝", 51}});
  addFonts(second, {{"試験丸ゴシック", 60}, {"試験明朝", 61}});
  CRoProperties own;
  CRoPropertyAttrChar chars;
  chars.Add(&own, 0, &first);
  ASSERT_NE(dynamic_cast<CRoPropertyItemFontList*>(own.GetData(chars.GetFirstItem() + 3)), nullptr);
  ChrAttr attr{};
  attr.FontNo = 51;
  chars.SetValue(&attr, 0, 1);
  chars.SetFig(&second);
  ChrAttr back{};
  chars.GetValue(&back);
  EXPECT_EQ(back.FontNo, 61);

  auto addStyles = [](CRoFig& fig, std::initializer_list<std::pair<const char*, int>> styles) {
    for (const auto& [name, number] : styles) {
      CRoCharStyle style;
      style.SetName(name);
      ASSERT_GE(fig.GetCharStyleCtrl()->Add(style, number), 0);
    }
  };
  addStyles(first, {{"試験本文", 50}, {"試験見出し", 51}});
  addStyles(second, {{"試験注記", 60}, {"試験小見出し", 61}, {"試験見出し", 62}});
  CRoPropertyDtChar text;
  text.Add(&own, 0, &first);
  const int styleRow = text.GetFirstItem() + 4;
  ASSERT_NE(dynamic_cast<CRoPropertyItemCharStyleList*>(own.GetData(styleRow)), nullptr);
  const DPoint at{0, 0};
  text.SetValue("文字", &at, 50);
  own.SetValue(styleRow, first.GetCharStyleCtrl()->GetIndex(51) + 1);
  text.SetFig(&second);
  CString name;
  own.GetData(styleRow)->GetListString(0, &name);
  EXPECT_STREQ(name, RoText(19340));
  int styleNo = -1;
  text.GetValue(nullptr, nullptr, &styleNo);
  EXPECT_EQ(styleNo, 62);
}

}  // namespace property_test
