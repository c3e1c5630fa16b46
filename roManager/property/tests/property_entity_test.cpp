// Tests roManager/property/RoPropertyEntity.cpp and the entity blocks of
// RoPropertyDtbRecord.cpp: a test entity procedure declares rows through
// DoProperty; the record-level set shows them for its records only, fills
// them, writes every row or one changed row back, and reports the row the
// procedure marks as wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PropertyTestKit.h"
#include "RecordKinds.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityRegistry.h"
#include "property/RoPropertyDtbRecord.h"
#include "property/RoPropertyEntity.h"
#include "property/RoPropertyItemOwnerDraw.h"

namespace property_entity_test {

// The data the test procedure keeps in its records.
struct Plate {
  double width;
  int shown;
};

constexpr const char* kProc = "PanelTestProc";

// Declares a group, a width (real, with a button, limited to 0..100), a
// name that no record fills, an on/off list, and two rows it must not get
// (id 0, an unknown kind). A negative width is reported as wrong; a width
// above 50 hides the name row.
class PanelTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(PanelTestProc)

 public:
  int DoProperty(CRoDtbRecord* rec, CRoEntityProperty* prop, int phase, int id) override {
    phases.push_back(phase);
    ids.push_back(id);
    drawItems.push_back(prop->GetDrawItemStruct());
    if (phase == 0) {
      prop->Add(1, 1, "板", 0);
      prop->Add(2, 4, "幅", 0x2);
      prop->Add(3, 2, "名前", 0);
      prop->Add(0, 3, "番号なし", 0);
      prop->Add(6, 99, "種類なし", 0);
      prop->Add(4, 10, "表示", 0);
      prop->SetLimit(2, 0.0, 1, 2, 100.0);
      return 1;
    }
    Plate plate{};
    if (rec == nullptr || !rec->GetExAttr(kProc, &plate)) return 0;
    if (phase == 1) {
      prop->SetValue(2, plate.width);
      prop->SetValue(4, plate.shown);
      prop->SetHide(3, plate.width > 50 ? 1 : 0);
    } else if (phase == 2) {
      if (id == -1 || id == 2) prop->GetValue(2, &plate.width);
      if (id == -1 || id == 4) prop->GetValue(4, &plate.shown);
      rec->SetEntityProc(kProc, &plate, sizeof plate);
    }
    if (plate.width < 0) prop->SetErrorID(2);
    return 1;
  }
  std::vector<int> phases;
  std::vector<int> ids;
  std::vector<tagDRAWITEMSTRUCT*> drawItems;
};
IMPLEMENT_DYNCREATE(PanelTestProc, CRoEntityProc)

CRoDtbRecord PlateRecord(double width, int shown) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Plate");
  const Plate plate{width, shown};
  rec.SetEntityProc(kProc, &plate, sizeof plate);
  return rec;
}

Plate PlateOf(const CRoDtbRecord& rec) {
  Plate plate{-999, -999};
  rec.GetExAttr(kProc, &plate);
  return plate;
}

class EntityBlocks : public property_test::PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    property_test::JoinManagerResources();
    proc_ = static_cast<PanelTestProc*>(CRoEntityProcRegistry::Get().GetEntityProc(kProc));
    ASSERT_NE(proc_, nullptr);
    drawing = std::make_unique<record_kinds::RecordKinds>();
    rows.SetCommand(&command_);
    record.Add(&rows, 0, &drawing->fig, 1);
    block = record.GetEntityBlock(proc_);
    ASSERT_NE(block, nullptr);
  }
  // The block's row titled so.
  CRoPropertyItemEx* Row(const char* title) {
    for (int i = 0; i < block->GetCountItem(); ++i) {
      CRoPropertyItemEx* row = rows.GetDataEx(block->GetFirstItem() + i);
      if (row != nullptr && row->GetTitle() == title) return row;
    }
    return nullptr;
  }

  CRoEntityProcRuntime runtime_{RUNTIME_CLASS(PanelTestProc)};
  PanelTestProc* proc_ = nullptr;
  std::unique_ptr<record_kinds::RecordKinds> drawing;
  property_test::LoggedProperties rows;
  CRoPropertyDtbRecord record;
  CRoPropertyEntityRecord* block = nullptr;
};

TEST_F(EntityBlocks, TheProcedureDeclaresItsRowsOnce) {
  EXPECT_EQ(block->GetCountItem(), 4);
  EXPECT_EQ(block->GetOperationMode(), 1);
  ASSERT_NE(Row("幅"), nullptr);
  EXPECT_EQ(Row("幅")->GetItemType(), 3);
  EXPECT_EQ(Row("幅")->GetParam(), 2);
  EXPECT_NE(Row("幅")->GetStatus() & PCS_BUTTON, 0u);
  EXPECT_EQ(Row("幅")->IsLimitCheck(), 1);
  EXPECT_EQ(Row("番号なし"), nullptr);
  EXPECT_EQ(Row("種類なし"), nullptr);
  EXPECT_NE(dynamic_cast<ExPropertyItemList*>(Row("表示")), nullptr);
  // Declaring happens only in the first phase.
  ExProperty late(block, CRoPropertyEntityRecord::phaseFill, 1);
  EXPECT_EQ(late.Add(7, 3, "後から", 0), 0);
}

TEST_F(EntityBlocks, ARecordShowsItsRowsAndTakesThemBack) {
  CRoDtbRecord plate = PlateRecord(12.5, 1);
  ASSERT_EQ(record.SetValue(plate, nullptr), 1);
  EXPECT_EQ(block->GetHide(-1), 0);
  double width = 0;
  ASSERT_TRUE(Row("幅")->GetValue(&width));
  EXPECT_DOUBLE_EQ(width, 12.5);
  EXPECT_EQ(Row("名前")->GetHide(), 0);

  // Every row written back.
  ASSERT_EQ(Row("幅")->SetValue(30.0), 1);
  CRoDtbRecord back(plate);
  EXPECT_EQ(record.GetValue(&back, nullptr), 1);
  EXPECT_DOUBLE_EQ(PlateOf(back).width, 30);
  EXPECT_EQ(PlateOf(back).shown, 1);

  // One changed row goes straight into the shown record, by its id.
  long data = 0;
  RoPropertyItemCallback update = Row("幅")->GetOnPropertyEventUpdateValue(&data);
  ASSERT_NE(update, nullptr);
  ASSERT_EQ(Row("幅")->SetValue(40.0), 1);
  proc_->phases.clear();
  update(Row("幅"), data);
  EXPECT_EQ(proc_->phases, std::vector<int>{2});
  EXPECT_DOUBLE_EQ(PlateOf(plate).width, 40);
}

// A row edited before any record was shown has no record to go into: the
// procedure is not asked to write into none.
TEST_F(EntityBlocks, AnEditBeforeAnyRecordIsNotWrittenAnywhere) {
  proc_->phases.clear();
  ASSERT_EQ(Row("幅")->SetValue(30.0), 1);
  EXPECT_TRUE(proc_->phases.empty());
}

TEST_F(EntityBlocks, TheWrongRowAndTheHiddenRowFollowTheRecord) {
  struct Case {
    double width;
    bool wrong;
    int nameHidden;
  };
  for (const Case& c : {Case{10, false, 0}, Case{-1, true, 0}, Case{60, false, 1}}) {
    SCOPED_TRACE(c.width);
    CRoDtbRecord plate = PlateRecord(c.width, 0);
    record.SetValue(plate, nullptr);
    int index = -1;
    ASSERT_NE(block->FindRow(2, &index), nullptr);
    EXPECT_EQ(block->GetErrorIndex(), c.wrong ? index : -1);
    EXPECT_EQ(Row("名前")->GetHide(), c.nameHidden);
  }
}

TEST_F(EntityBlocks, OtherRecordsAreNotTheBlocks) {
  CRoDtbRecord line;
  const DtLine l{{0, 0}, {10, 0}};
  line.SetDtLine(&l);
  EXPECT_EQ(block->SetValue(line), 0);
  record.SetValue(line, nullptr);
  EXPECT_EQ(block->GetHide(-1), 1);
  // The set counts every row appended, the procedures' rows included, so
  // another record hides each of them.
  EXPECT_EQ(record.GetCountItem(), rows.GetCount() - record.GetFirstItem());
  for (int i = 0; i < block->GetCountItem(); ++i) EXPECT_EQ(rows.GetData(block->GetFirstItem() + i)->GetHide(), 1) << i;
  CRoPropertyEntityRecord none;
  EXPECT_EQ(none.Add(&rows, nullptr), -1);
  EXPECT_EQ(none.SetValue(PlateRecord(1, 1)), 0);
}

TEST_F(EntityBlocks, TheReadOnlyModeGivesNoButtonAndNoCallback) {
  property_test::LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyEntityRecord readOnly(proc_, 2);
  ASSERT_EQ(readOnly.Add(&own, nullptr), 4);
  CRoPropertyItemEx* width = readOnly.FindRow(2);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetStatus() & PCS_BUTTON, 0u);
  EXPECT_EQ(width->GetReadOnly(), 1);
  long data = 0;
  EXPECT_EQ(width->GetOnPropertyEventUpdateValue(&data), nullptr);
}

// Rows declared on a block without a drawing: a line-style row is made over
// no styles and takes the drawing's when one is given; two rows of one id
// are both made and the id reaches the first; texts given at position -1
// follow a pen list's own entries.
TEST_F(EntityBlocks, DeclaredRowsWithoutADrawingAndSharedIds) {
  property_test::LoggedProperties own;
  own.SetCommand(&command_);
  CRoPropertyEntityRecord bare(proc_, 1);
  ASSERT_EQ(bare.Add(&own, nullptr), 4);
  ExProperty declare(&bare, CRoPropertyEntityRecord::phaseDeclare, 1);

  ASSERT_EQ(declare.Add(10, 14, "線種", 0), 1);
  auto* styles = dynamic_cast<CRoPropertyItemLineStyle*>(bare.FindRow(10));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->GetListCount(), 0);
  ASSERT_GT(drawing->fig.GetLineStyleCtrl()->GetCount(), 0);
  EXPECT_EQ(bare.SetFig(&drawing->fig), 1);
  EXPECT_EQ(styles->GetListCount(), drawing->fig.GetLineStyleCtrl()->GetCount());

  ASSERT_EQ(declare.Add(11, 3, "一", 0), 1);
  ASSERT_EQ(declare.Add(11, 3, "二", 0), 1);
  EXPECT_EQ(bare.GetCountItem(), 7);
  EXPECT_EQ(declare.SetValue(11, 5), 1);
  int first = 0, second = 0;
  EXPECT_EQ(own.GetDataEx(bare.GetFirstItem() + 5)->GetValue(&first), 1);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(own.GetDataEx(bare.GetFirstItem() + 6)->GetValue(&second), 0);

  ASSERT_EQ(declare.Add(12, 12, nullptr, 0), 1);
  CRoPropertyItemEx* pens = bare.FindRow(12);
  ASSERT_NE(pens, nullptr);
  const int before = pens->GetListCount();
  CStringList texts;
  texts.AddTail("甲");
  texts.AddTail("乙");
  EXPECT_EQ(declare.SetList(12, texts, -1), 1);
  ASSERT_EQ(pens->GetListCount(), before + 2);
  CString text;
  pens->GetListString(before, &text);
  EXPECT_STREQ(text, "甲");
  pens->GetListString(before + 1, &text);
  EXPECT_STREQ(text, "乙");
}

TEST(ExPropertyLimits, ModesBecomeRowLimitCodes) {
  const int codes[] = {0, 1, 2, 16, 32, 17, 18, 33, 34, 49, 50, 0};
  for (int mode = 0; mode < 12; ++mode) EXPECT_EQ(ExProperty::LimitCode(mode), codes[mode]) << mode;
  EXPECT_EQ(ExProperty::LimitCode(-1), 0);
}

// Status changes while the set is shown: a fill that only hides a row ends
// with one repaint of all rows; any other change repaints its own row; an
// unchanged status and ids that name no row say nothing.
TEST_F(EntityBlocks, StatusChangesRepaintTheRowOrAllRowsOnce) {
  using Notes = std::vector<std::string>;
  CRoDtbRecord narrow = PlateRecord(10, 0);
  CRoDtbRecord wide = PlateRecord(60, 0);
  ASSERT_EQ(block->SetValue(narrow), 1);
  rows.Modify();
  rows.notes.clear();
  ASSERT_EQ(block->SetValue(wide), 1);
  EXPECT_EQ(Row("名前")->GetHide(), 1);
  EXPECT_EQ(rows.notes, (Notes{"0,1,-1"}));
  rows.notes.clear();
  ASSERT_EQ(block->SetValue(wide), 1);  // already hidden
  EXPECT_TRUE(rows.notes.empty());

  ExProperty fill(block, CRoPropertyEntityRecord::phaseFill, 1);
  int index = -1;
  ASSERT_NE(block->FindRow(2, &index), nullptr);
  EXPECT_EQ(fill.SetStatus(2, RO_PROPERTY_DISABLE | RO_PROPERTY_READONLY), 1);
  EXPECT_EQ(rows.notes, (Notes{"0,1," + std::to_string(index)}));
  EXPECT_FALSE(fill.IsRedraw());
  unsigned int status = 0;
  ASSERT_EQ(fill.GetStatus(2, &status), 1);
  EXPECT_EQ(status, unsigned(RO_PROPERTY_DISABLE | RO_PROPERTY_READONLY));
  rows.notes.clear();
  EXPECT_EQ(fill.SetStatus(2, RO_PROPERTY_DISABLE | RO_PROPERTY_READONLY), 1);
  EXPECT_TRUE(rows.notes.empty());
  for (int id : {0, -1, 99}) {
    EXPECT_EQ(fill.SetStatus(id, RO_PROPERTY_HIDE), 0) << id;
    EXPECT_EQ(fill.GetStatus(id, &status), 0) << id;
  }
  EXPECT_TRUE(rows.notes.empty());
}

// An entry of a list the procedure draws itself: the owner-draw list takes the
// entry sizes, and drawing an entry asks the procedure, with the row's id and
// the drawing item, about the record last shown.
TEST_F(EntityBlocks, TheProcedureDrawsTheEntriesOfItsOwnList) {
  ExProperty declare(block, CRoPropertyEntityRecord::phaseDeclare, 1);
  auto* list = dynamic_cast<ExPropertyItemList*>(block->FindRow(4));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(declare.SetList(4, 3, 40, 12, 60), 0);
  EXPECT_NE(list->GetStatus() & PCS_OWNERDRAW, 0u);
  EXPECT_EQ(list->GetDroppedItemSize(), CSize(40, 12));
  EXPECT_EQ(list->GetDroppedHeight(), 60);
  EXPECT_EQ(declare.SetList(2, 3, 40, 12, 60), 0);  // no list row
  EXPECT_EQ(block->FindRow(2)->GetStatus() & PCS_OWNERDRAW, 0u);

  CRoDtbRecord plate = PlateRecord(10, 1);
  ASSERT_EQ(block->SetValue(plate), 1);
  proc_->phases.clear();
  proc_->ids.clear();
  proc_->drawItems.clear();
  DRAWITEMSTRUCT item{};
  list->DrawItem(&item);
  EXPECT_EQ(proc_->phases, (std::vector<int>{CRoPropertyEntityRecord::phaseDraw}));
  EXPECT_EQ(proc_->ids, (std::vector<int>{4}));
  EXPECT_EQ(proc_->drawItems, (std::vector<tagDRAWITEMSTRUCT*>{&item}));
}

}  // namespace property_entity_test
