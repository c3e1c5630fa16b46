// Tests kernel/figure/RoLayerCtrl.cpp, RoLayerVisibility.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoExtraData.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"

namespace fig_layerctrl_test {

// The figure's parts as the table sees them: a header block, an extra data
// table and the layer numbers of the drawing's records.
class Parts : public CRoLayerCtrlParts {
 public:
  Parts() {
    std::memset(&fig, 0, sizeof(fig));
    for (int s = 0; s < 4; ++s) SetSlot(s + 1, 0xFFFF);
  }
  FigCtrl* GetFigCtrl() override { return &fig; }
  CRoExtraDataCtrl* GetExtraDataCtrl() override { return &extra; }
  int HasDtbCtrl() const override { return 1; }
  int IsUndoRecording() const override { return recording; }
  void PutUndoLayerCtrl(const CRoLayerCtrl& before, const CRoLayerCtrl&) override {
    undo.push_back(-before.GetCount());
  }
  void PutUndoLayer(int kind, const CRoLayer& layer) override { undo.push_back(kind * 100000 + layer.GetNo()); }
  void ForEachRecordLayer(void (*visit)(int, void*), void* data) override {
    for (int l : records) visit(l, data);
  }
  uint16_t Slot(int style) const {
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&fig) + offsetof(FigCtrl, workLayer) + 2 * (style - 1), 2);
    return v;
  }
  void SetSlot(int style, uint16_t v) {
    std::memcpy(reinterpret_cast<BYTE*>(&fig) + offsetof(FigCtrl, workLayer) + 2 * (style - 1), &v, 2);
  }

  FigCtrl fig;
  CRoExtraDataCtrl extra;
  std::vector<int> records;
  int recording = 0;
  std::vector<int> undo;  // table records as minus the layer count before
};

CRoLayer Named(const char* name, int condition = 2) {
  CRoLayer l;
  l.SetName(name);
  l.SetCondition(condition);
  return l;
}

CRoFilter Pattern(const char* name, const char* pattern) {
  CRoFilter f;
  f.SetName(name);
  f.SetFilterString(pattern);
  return f;
}

template <class T>
std::string Stored(T& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Reads the table; the archive exception's cause, or -1 when none left Serialize.
int Load(CRoLayerCtrl& table, const std::string& bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    table.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    EXPECT_STREQ(e->m_strFileName.GetString(), "CRoLayerCtrl");
    e->Delete();
    return cause;
  }
  return -1;
}

std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Str(const char* s) { return std::string(1, static_cast<char>(strlen(s))) + s; }

std::vector<int> Numbers(const CRoLayerCtrl& t) {
  std::vector<int> v;
  for (int i = 0; i < t.GetCount(); ++i) v.push_back(t.GetAt(i)->GetNo());
  return v;
}

TEST(FigLayerCtrlTest, NumbersNewLayers) {
  CRoLayerCtrl t;
  EXPECT_EQ(t.GetMaxNo(), -1);
  EXPECT_EQ(t.Add(Named("a"), -1), 0);
  EXPECT_EQ(t.Add(Named("b"), -1), 1);
  EXPECT_EQ(Numbers(t), (std::vector<int>{0, 1}));
  EXPECT_EQ(t.GetActive(), 0) << "the first layer becomes active";
  EXPECT_EQ(t.Add(Named("a"), 40), -1) << "a name in use is refused even with a free number";
  EXPECT_EQ(t.Add(Named("c"), 1), -1) << "a number in use is refused";
  EXPECT_EQ(t.Remove(0), 1);
  EXPECT_EQ(t.Add(Named("d"), -1), 1);
  EXPECT_EQ(t.GetAt(1)->GetNo(), 0) << "the removed number is handed out again";
  EXPECT_EQ(t.GetAt(t.Add(Named("e"), 65535))->GetNo(), 2);
  EXPECT_EQ(t.GetAt(t.Add(Named("f"), 70000))->GetNo(), 3);
  EXPECT_EQ(t.GetAt(t.Add(Named("g"), 9))->GetNo(), 9);
  EXPECT_EQ(t.GetMaxNo(), 9);
  EXPECT_EQ(t.GetIndex("g"), 4);
  EXPECT_EQ(t.GetLayer("Missing"), nullptr);
  EXPECT_EQ(t.GetIndex(-3), -1);
  EXPECT_EQ(t.Remove(t.GetCount()), 0);
  // The highest number handed out remembers no next number above it: the
  // following one is the lowest free number.
  EXPECT_GE(t.Add(Named("top"), 65534), 0);
  EXPECT_EQ(t.Remove(t.GetIndex("top")), 1);
  EXPECT_EQ(t.GetAt(t.Add(Named("h"), -1))->GetNo(), 65534);
  const int next = t.Add(Named("i"), -1);
  ASSERT_GE(next, 0);
  EXPECT_EQ(t.GetAt(next)->GetNo(), 4);
}

TEST(FigLayerCtrlTest, ListOperationsCheckTheirPositions) {
  CRoLayerCtrl t;
  for (const char* n : {"a", "b", "c", "d"}) t.Add(Named(n), -1);
  EXPECT_EQ(t.Move(0, 99), 1);
  EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(t.Swap(0, 3), 1);
  EXPECT_EQ(Numbers(t), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(t.GetIndex(1), 3) << "numbers stay attached while the list is reordered";
  for (auto op : {+[](CRoLayerCtrl& x) { x.Move(4, 0); }, +[](CRoLayerCtrl& x) { x.Swap(0, -1); },
                  +[](CRoLayerCtrl& x) { (void)x[4]; }, +[](CRoLayerCtrl& x) { x.SwapFilter(0, 0); },
                  +[](CRoLayerCtrl& x) { x.MoveFilter(0, 0); }}) {
    try {
      op(t);
      ADD_FAILURE() << "no invalid-argument error";
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  }
  CRoLayer renamed = Named("z", 0);
  EXPECT_EQ(t.SetLayer(2, renamed), 1);
  EXPECT_EQ(t.GetLayer(2)->GetName(), "z");
  EXPECT_EQ(t.GetLayer(2)->GetNo(), 2);
  EXPECT_EQ(t.SetLayer(50, renamed), 0);
}

TEST(FigLayerCtrlTest, ActiveFilterAndRemovalOfFilters) {
  CRoLayerCtrl t;
  t.Add(Named("wall"), -1);
  t.Add(Named("door"), -1);
  EXPECT_EQ(t.AddFilter(Pattern("W", "w*")), 0);
  EXPECT_EQ(t.AddFilter(Pattern("D", "d*")), 1);
  EXPECT_EQ(t.SetActiveFilter(1), 1);
  EXPECT_EQ(t.SetActiveFilter(-1), 0);
  EXPECT_EQ(t.SetActiveFilter(2), 0);
  EXPECT_EQ(t.GetActiveFilter(), 1);
  EXPECT_FALSE(t.IsFiltering(0));
  EXPECT_TRUE(t.IsFiltering(1));
  EXPECT_EQ(t.GetFilterIndex("D"), 1);
  EXPECT_EQ(t.RemoveFilter(2), 0);
  EXPECT_EQ(t.RemoveFilter(-1), 1);
  EXPECT_EQ(t.GetFilterCount(), 0);
  EXPECT_TRUE(t.IsFiltering(0));
  EXPECT_TRUE(t.IsFiltering(65534));
}

TEST(FigLayerCtrlTest, WorkingStylesKeepTheirLayersInTheHeader) {
  CRoLayerCtrl bare;
  bare.Add(Named("a"), -1);
  EXPECT_EQ(bare.GetCurLayer(1), -1) << "no header";
  EXPECT_EQ(bare.SetCurLayer(1, 0), 0);

  Parts parts;
  CRoLayerCtrl t;
  t.SetParts(&parts);
  for (const char* n : {"a", "b", "c", "d"}) t.Add(Named(n), -1);
  EXPECT_EQ(t.SetCurLayer(3, 2), 1);
  EXPECT_EQ(t.SetCurLayer(5, 2), 1) << "outside 1..4: accepted, nothing stored";
  EXPECT_EQ(t.SetCurLayer(1, 77), 1);
  EXPECT_EQ(parts.Slot(1), 0xFFFF) << "a number that names no layer is stored as none";
  EXPECT_EQ(t.GetCurLayer(3), 2);
  t.Remove(t.GetIndex(2));
  EXPECT_EQ(parts.Slot(3), 0xFFFF);
  EXPECT_EQ(t.GetCurLayer(3), -1);

  t.SetActive(1);
  t.SetActiveStyle(2);  // no current layer: takes the active one
  EXPECT_EQ(parts.Slot(2), 1);
  EXPECT_EQ(t.GetActive(), 1);
  EXPECT_EQ(t.GetActiveStyle(), 2);
  EXPECT_EQ(t.GetCurLayer(-1), 1);

  t.SetCurLayer(4, 3);
  t.SetActiveStyle(4);  // a current layer: becomes active
  EXPECT_EQ(t.GetActive(), 3);
}

TEST(FigLayerCtrlTest, WorkingStyleSwitchesToAFilterThatShowsItsLayer) {
  Parts parts;
  CRoLayerCtrl t;
  t.SetParts(&parts);
  for (const char* n : {"a1", "b1", "c1"}) t.Add(Named(n), -1);
  t.AddFilter(Pattern("A", "a*"));
  t.AddFilter(Pattern("B", "b*"));
  t.AddFilter(Pattern("C", "c*"));
  t.SetActiveFilter(1);
  t.SetCurLayer(1, 2);
  t.SetActiveStyle(1);
  EXPECT_EQ(t.GetActiveFilter(), 2) << "forward search";
  t.SetCurLayer(2, 0);
  t.SetActiveStyle(2);
  EXPECT_EQ(t.GetActiveFilter(), 0) << "backward search";
  EXPECT_EQ(t.GetActive(), 0);

  t.RemoveFilter(-1);
  t.AddFilter(Pattern("B", "b*"));
  t.SetActiveFilter(0);
  t.SetCurLayer(3, 0);
  t.SetActiveStyle(3);
  EXPECT_EQ(t.GetActiveFilter(), 0) << "no filter selects it: the filter stays";
  EXPECT_EQ(t.GetFilteringCount(), 0) << "and nothing is selected";
}

// A table of three filters (the second with optional layers 1 and 40) and
// three layers.
class FigLayerCtrlStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.SetParts(&parts);
    CRoLayer l = Named("base");
    l.SetComment("c");
    t.Add(l, 0);
    t.Add(Named("wall", 1), 1);
    t.Add(Named("door", 0), 40);
    t.AddFilter(Pattern("All", "*"));
    CRoFilter f = Pattern("Walls", "w*");
    f.AddOptionalLayer(t.GetLayer(1));
    f.AddOptionalLayer(t.GetLayer(40));
    t.AddFilter(f);
    t.AddFilter(Pattern("Doors", "d*"));
    t.SetActiveFilter(1);
    t.SetActive(40);
  }
  Parts parts;
  CRoLayerCtrl t;
};

TEST_F(FigLayerCtrlStoreTest, StoredFormFramesTheFilterAndLayerRecords) {
  std::string expect = Str("@LayerCtrl@") + U32(2) + U32(3) + U32(1);
  for (int i = 0; i < 3; ++i) expect += Stored(*t.GetFilter(i));
  expect += U32(3) + U32(2);
  for (int i = 0; i < 3; ++i) expect += Stored(*t.GetAt(i));
  EXPECT_EQ(Stored(t), expect);
}

TEST_F(FigLayerCtrlStoreTest, OptionalLayersTravelThroughTheExtraData) {
  ASSERT_EQ(t.SaveExtraData(), 1);
  CRoExtraData* block = parts.extra.GetData("CRoLayerCtrl::ExFilterInfo");
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->IsNoSave());
  // Count, then each set: leading zero words, word count, words.
  const std::string sets = U32(3) + U32(0) + U16(0) + U32(0) + U16(2) + U32(0x2) + U32(0x100) + U32(0) + U16(0);
  ASSERT_EQ(block->GetSize(), 8u + 3 * 8 + 2 * 4);
  const std::string body(static_cast<const char*>(block->GetBasePtr()) + block->GetOffsetPos(), block->GetSize());
  EXPECT_EQ(body.substr(0, sets.size()), sets);
  EXPECT_EQ(body.substr(sets.size()), std::string(body.size() - sets.size(), '\0'));
  EXPECT_EQ(t.GetFilter(2)->GetOptionalLink(), 3);

  const std::string bytes = Stored(t);
  CRoLayerCtrl back;
  back.SetParts(&parts);
  EXPECT_EQ(Load(back, bytes), -1);
  EXPECT_EQ(Stored(back), bytes);
  EXPECT_FALSE(back.GetFilter(1)->IsOptionalLayer(40)) << "the sets come only from the extra data";
  ASSERT_EQ(back.LoadExtraData(), 1);
  EXPECT_TRUE(back.GetFilter(1)->IsOptionalLayer(1));
  EXPECT_TRUE(back.GetFilter(1)->IsOptionalLayer(40));
  EXPECT_EQ(back.GetFilter(0)->GetOptionalLayers().GetCount(1), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.GetFilter(i)->GetOptionalLink(), 0);
  EXPECT_TRUE(block->IsNoSave());
  back.Modify(-1);
  EXPECT_EQ(back.GetActive(), 40);
  EXPECT_EQ(back.GetActiveFilter(), 1);
  EXPECT_TRUE(back.IsFiltering(40)) << "an optional layer passes its filter";
  EXPECT_EQ(back.LoadExtraData(), 1) << "an entry marked no-save is left alone";
}

TEST_F(FigLayerCtrlStoreTest, ASetWithoutItsFilterIsSkipped) {
  ASSERT_EQ(t.SaveExtraData(), 1);
  CRoLayerCtrl back;
  back.SetParts(&parts);
  ASSERT_EQ(Load(back, Stored(t)), -1);
  back.RemoveFilter(0);  // link 1 no longer exists; "Walls" (link 2) moves to 0
  ASSERT_EQ(back.LoadExtraData(), 1);
  EXPECT_TRUE(back.GetFilter(0)->IsOptionalLayer(40));
  EXPECT_FALSE(back.GetFilter(1)->IsOptionalLayer(1));
}

TEST_F(FigLayerCtrlStoreTest, ADamagedExtraDataBlockKeepsTheSetsBeforeTheDamage) {
  ASSERT_EQ(t.SaveExtraData(), 1);
  CRoExtraData* block = parts.extra.GetData("CRoLayerCtrl::ExFilterInfo");
  ASSERT_TRUE(block->SetSize(4 + 6 + 6 + 4));  // set 2 is cut inside its words
  CRoLayerCtrl back;
  back.SetParts(&parts);
  ASSERT_EQ(Load(back, Stored(t)), -1);
  EXPECT_EQ(back.LoadExtraData(), 1);
  EXPECT_FALSE(back.GetFilter(1)->IsOptionalLayer(40));
  EXPECT_EQ(back.GetFilter(1)->GetOptionalLink(), 2) << "its set was not received";
  EXPECT_EQ(back.GetFilter(0)->GetOptionalLink(), 0);
}

TEST_F(FigLayerCtrlStoreTest, UndoRecordsOnlyWhileRecording) {
  CRoLayerCtrl copy(t);
  EXPECT_EQ(t.PutUndoRecRemove(-1), 0);
  copy.Update(t, CRoLayerCtrl::COPY_LAYERS);
  EXPECT_TRUE(parts.undo.empty());
  parts.recording = 1;
  EXPECT_EQ(t.PutUndoRecAdd(2), 1);
  EXPECT_EQ(t.PutUndoRecAdd(3), 0);
  EXPECT_EQ(t.PutUndoRecRemove(-1), 1);
  EXPECT_EQ(t.PutUndoRec(5, *t.GetAt(0), 12), 1);
  copy.Remove(-1);
  copy.Update(t, CRoLayerCtrl::COPY_LAYERS);
  EXPECT_EQ(parts.undo, (std::vector<int>{200040, 500000, 500001, 500040, 500012, 0}));
  EXPECT_EQ(copy.GetCount(), 3);
}

TEST_F(FigLayerCtrlStoreTest, ExtraDataNeedsItsTable) {
  CRoLayerCtrl bare;
  EXPECT_EQ(bare.SaveExtraData(), 0);
  EXPECT_EQ(bare.LoadExtraData(), 0);
  EXPECT_EQ(t.LoadExtraData(), 0) << "no entry yet";
}

TEST_F(FigLayerCtrlStoreTest, DamagedInputLoadsEmptyOrFailsWithItsCause) {
  const std::string good = Stored(t);
  std::string version1 = good;
  version1[12] = 1;
  std::string wrongTag = good;
  wrongTag[1] = '#';
  // The third layer record's tag.
  std::string thirdLayer = good;
  const size_t pos = good.rfind("@Layer@");
  thirdLayer[pos + 1] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
    int layers;
  } cases[] = {
      {"version 1", version1, CArchiveException::badSchema, 3},
      {"wrong tag", wrongTag, CArchiveException::badIndex, 3},
      {"third layer damaged", thirdLayer, -1, 0},
      {"cut short", good.substr(0, good.size() - 5), -1, 0},
      {"cut in the head", good.substr(0, 18), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLayerCtrl back(t);
    EXPECT_EQ(Load(back, c.bytes), c.cause);
    EXPECT_EQ(back.GetCount(), c.layers);
    if (c.cause < 0) {
      EXPECT_EQ(back.GetFilterCount(), 0);
    }
  }
}

TEST_F(FigLayerCtrlStoreTest, TwoLayersUnderOneNumberLoadAndAreSavedAgain) {
  // The second layer ("wall", number 1) stored under the third's number 40.
  std::string twice = Stored(t);
  const size_t wall = twice.find("@Layer@", twice.find("@Layer@") + 1);
  ASSERT_EQ(twice.substr(wall + 12, 4), "wall");
  twice[wall + 16] = 40;
  CRoLayerCtrl back;
  EXPECT_EQ(Load(back, twice), -1);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetFilterCount(), 3);
  EXPECT_EQ(Numbers(back), (std::vector<int>{0, 40, 40}));
  // The number names the later record.
  ASSERT_NE(back.GetLayer(40), nullptr);
  EXPECT_STREQ(back.GetLayer(40)->GetName().GetString(), "door");
  EXPECT_EQ(Stored(back), twice);
  // Removing the unnumbered record leaves the other under its number.
  ASSERT_EQ(back.Remove(1), 1);
  ASSERT_NE(back.GetLayer(40), nullptr);
  EXPECT_STREQ(back.GetLayer(40)->GetName().GetString(), "door");
}

TEST_F(FigLayerCtrlStoreTest, CopyTakesFiltersAndLayersSeparately) {
  CRoLayerCtrl other;
  other.Add(Named("x"), 7);
  other.Copy(t, CRoLayerCtrl::COPY_FILTERS | CRoLayerCtrl::COPY_LAYERS);
  EXPECT_EQ(Numbers(other), (std::vector<int>{0, 1, 40}));
  EXPECT_EQ(other.GetActive(), 40);
  EXPECT_TRUE(other.GetFilter(1)->IsOptionalLayer(40)) << "copied sets survive the layer removal";
  EXPECT_EQ(Stored(other), Stored(t));

  CRoLayerCtrl layersOnly;
  layersOnly.AddFilter(Pattern("F", "*"));
  CRoFilter* f = layersOnly.GetFilter(0);
  f->AddOptionalLayer(t.GetLayer(1));
  layersOnly.Copy(t, CRoLayerCtrl::COPY_LAYERS);
  EXPECT_EQ(layersOnly.GetFilterCount(), 1);
  EXPECT_FALSE(f->IsOptionalLayer(1)) << "removing every layer empties the optional sets";
  EXPECT_EQ(layersOnly.GetCount(), 3);
}

TEST_F(FigLayerCtrlStoreTest, CopyOfTheFiltersTakesTheirStateAndLeavesTheLayers) {
  // "Walls" selects the wall layer and the optional door layer, and shows the rest.
  t.GetFilter(1)->SetOutsideVisible(1);
  t.SetActiveFilter(1);
  t.SetUsedFilter(1);
  CRoLayerCtrl other;
  other.Add(Named("x"), 7);
  other.Add(Named("base"), 0);
  other.Copy(t, CRoLayerCtrl::COPY_FILTERS);
  EXPECT_EQ(Numbers(other), (std::vector<int>{7, 0}));
  EXPECT_EQ(other.GetActive(), 7);
  ASSERT_EQ(other.GetFilterCount(), 3);
  EXPECT_EQ(other.GetActiveFilter(), 1);
  EXPECT_EQ(other.IsUsedFilter(), 1);
  EXPECT_TRUE(other.GetFilter(1)->IsOptionalLayer(40));
  EXPECT_NE(other.GetFilter(1), t.GetFilter(1)) << "the filters are copies";
  for (int number : {0, 1, 7, 40}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(other.IsFiltering(number), t.IsFiltering(number)) << "the map is taken as it stands";
  }
  EXPECT_EQ(other.IsFiltering(0), 0);
  EXPECT_EQ(other.IsVisible(0), 1) << "the outside-visible state comes along";
}

// ---- visibility ----

// Layers 0..4: 0 "base", 1 "wall" hidden, 2 "wall2" visible only, 3 "door",
// 4 "door2" not printed; filter "w*"; layer 3 active.
class FigLayerVisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.SetParts(&parts);
    t.Add(Named("base"), -1);
    t.Add(Named("wall", 0), -1);
    t.Add(Named("wall2", 1), -1);
    t.Add(Named("door"), -1);
    CRoLayer d = Named("door2");
    d.SetPrint(0);
    t.Add(d, -1);
    t.AddFilter(Pattern("W", "w*"));
    t.SetActiveFilter(0);
    t.SetActive(3);
  }
  static std::string Row(const CRoLayerCtrl& x, int (CRoLayerCtrl::*query)(int) const) {
    std::string s;
    for (int n = 0; n < 5; ++n) s += (x.*query)(n) ? '1' : '0';
    return s;
  }
  Parts parts;
  CRoLayerCtrl t;
};

TEST_F(FigLayerVisTest, QueriesFollowFilterStateAndMode) {
  struct Case {
    const char* what;
    void (*setup)(CRoLayerCtrl&);
    const char* visible;
    const char* enabled;
    const char* target;
  } cases[] = {
      {"filter", [](CRoLayerCtrl&) {}, "00110", "00010", "01110"},
      {"outside visible",
       [](CRoLayerCtrl& x) {
         x.GetFilter(0)->SetOutsideVisible(1);
         x.Modify(0);
       },
       "10111", "10011", "01110"},
      {"printing", [](CRoLayerCtrl& x) { x.SetPrinting(1); }, "11110", "00000", "01100"},
      {"visible lock on a hidden layer", [](CRoLayerCtrl& x) { x.SetVisibleLockLayer(1); }, "01000", "00010",
       "01110"},
      {"no filters",
       [](CRoLayerCtrl& x) {
         x.RemoveFilter(-1);
         x.Modify(-1);
       },
       "10111", "10011", "11111"},
      {"hidden active layer", [](CRoLayerCtrl& x) { x.SetActive(1); }, "01100", "01000", "01100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLayerCtrl x(t);
    c.setup(x);
    EXPECT_EQ(Row(x, &CRoLayerCtrl::IsVisible), c.visible);
    EXPECT_EQ(Row(x, &CRoLayerCtrl::IsEnabled), c.enabled);
    EXPECT_EQ(Row(x, &CRoLayerCtrl::IsTarget), c.target);
  }
}

TEST_F(FigLayerVisTest, WholeRefreshCountsRecordsAndAppliesTheUsedOption) {
  parts.records = {1, 1, 3, 9};
  t.Modify(-1);
  EXPECT_EQ(t.GetLayer(1)->GetUsedCount(), 2u);
  EXPECT_TRUE(t.GetLayer(3)->IsUsed());
  EXPECT_FALSE(t.GetLayer(2)->IsUsed());
  t.SetUsedFilter(1);
  t.Modify(-1);
  EXPECT_TRUE(t.IsFiltering(1));
  EXPECT_FALSE(t.IsFiltering(2)) << "a layer without records drops out";
  t.GetFilter(0)->SetUsed(2);  // the filter's own criterion: not used
  t.Modify(-1);
  EXPECT_FALSE(t.IsFiltering(1));
  EXPECT_TRUE(t.IsFiltering(2));
  EXPECT_EQ(t.GetFilteringCount(), 1);
  EXPECT_EQ(t.GetFilteringLayer(0)->GetNo(), 2);
  EXPECT_EQ(t.GetFilteringIndex(2), 0);
  EXPECT_EQ(t.GetFilteringIndex(1), -1);
}

TEST_F(FigLayerVisTest, WholeRefreshMovesTheActiveLayerIntoTheSelection) {
  t.Modify(-1);
  EXPECT_EQ(t.GetActive(), 1) << "layer 3 is not selected; the first selected one is layer 1";
  t.GetFilter(0)->SetFilterString("none");
  t.Modify(-1);
  EXPECT_EQ(t.GetActive(), 1) << "nothing selected: the active layer stays";
  EXPECT_EQ(t.GetFilteringCount(), 0);
}

TEST_F(FigLayerVisTest, TargetTables) {
  int* table = t.TargetTableCreate(3, nullptr, 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[-1], 6);
  EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{1, 0, 0, 0, 1, 0}));
  t.SetActive(4);
  t.TargetTableReset(table, 3, nullptr, 0);
  EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{1, 0, 0, 0, 0, 1}));
  t.TargetTableReset(table, 1, nullptr, 0);
  EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{1, 0, 0, 1, 0, 1}));
  t.TargetTableReset(table, 0, nullptr, LAYER_PRINT);
  EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  t.GetLayer(2)->SetScale(1, 2, 1, 1);
  const DPoint half{0.5, 0.5};
  t.TargetTableReset(table, 0, &half, 0);
  EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{1, 0, 0, 1, 0, 1}));
  t.Add(Named("far"), 30);
  t.TargetTableReset(table, 3, nullptr, 0);
  EXPECT_EQ(table[-1], 32) << "a small table grows";
  CRoLayerCtrl::TargetTableDestroy(table);
  EXPECT_EQ(table, nullptr);
  CRoLayerCtrl::TargetTableDestroy(table);
}

TEST_F(FigLayerVisTest, BulkOperationsOverFilteredLayers) {
  CRoFilter* walls = t.GetFilter(0);
  EXPECT_EQ(t.GetCount(walls, 0), 2);
  EXPECT_EQ(t.GetCondition(walls), -1) << "hidden and visible-only";
  EXPECT_EQ(t.SetCondition(walls, 9), 2);
  EXPECT_EQ(t.GetCondition(walls), 2);
  CRoFilter none = Pattern("N", "zz*");
  EXPECT_EQ(t.GetCondition(&none), -1);
  EXPECT_EQ(t.GetPrint(nullptr), -1);
  EXPECT_EQ(t.SetPrint(nullptr, 1), 5);
  EXPECT_EQ(t.GetPrint(nullptr), 1);
  EXPECT_EQ(t.SetScaleXY(walls, 1), 2);
  EXPECT_EQ(t.GetScaleXY(walls), 0x10);
  EXPECT_EQ(t.GetScaleXY(nullptr), -1);
  EXPECT_EQ(t.SetScale(walls, 1, 100, 1, 50), 2);
  EXPECT_EQ(t.SetScale(nullptr, 0, 5, 1, 1), 5) << "refused ones are counted";
  int v[4];
  EXPECT_EQ(t.GetScale(walls, &v[0], &v[1], &v[2], &v[3]), 2);
  EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{1, 100, 1, 50}));
  EXPECT_EQ(t.GetScale(nullptr, &v[0], &v[1], &v[2], nullptr), 5);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(t.GetScale(&none, &v[0], nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(t.GetScale(1).y, 0.02);
  EXPECT_EQ(t.GetScale(77).x, 1.0);
  EXPECT_EQ(t.FilterLoop(nullptr, -1, [](CRoLayer* l, long) { return l->GetNo() == 2 ? -100 : l->GetNo(); }, 0),
            -100);
  EXPECT_EQ(t.FilterLoop(walls, -1, [](CRoLayer* l, long) { return static_cast<int>(l->GetNo()); }, 0), 2);
}

}  // namespace fig_layerctrl_test
