// Tests kernel/figure/RoFigUndoRec.cpp.
// Undo records of the drawing tables: items added and removed, tables
// replaced, tips that the default line attributes name, the user log and
// the scoped snapshot of the maker flags. Undo and redo restore each table
// to its stored form byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigUndoRec.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "figure/RoUserLog.h"
#include "figure/RoUserLogCtrl.h"
#include "figure/roFigCtrl.h"

namespace fig_undo_table_test {

std::vector<BYTE> Stored(CObject& table) {
  CMemFile mem(1024);
  {
    CArchive ar(&mem, CArchive::store, 4096);
    table.Serialize(ar);
    ar.Close();
  }
  const auto len = static_cast<size_t>(mem.GetLength());
  BYTE* bytes = mem.Detach();
  std::vector<BYTE> out(bytes, bytes + len);
  std::free(bytes);
  return out;
}

TEST(FigUndoTable, LayerAddedAndRemovedUndoesExactly) {
  CRoFig fig;
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  ASSERT_NE(layers, nullptr);
  // The table settles its active filter on its first change.
  CRoLayer warm;
  warm.SetName("warm");
  layers->Remove(layers->Add(warm, 41));
  const std::vector<BYTE> start = Stored(*layers);
  CRoLayer layer;
  layer.SetName("壁");
  const int index = layers->Add(layer, 40);
  ASSERT_GE(index, 0);
  ASSERT_EQ(layers->PutUndoRecAdd(index), 1);
  u->EndBlock("add");
  const std::vector<BYTE> added = Stored(*layers);
  ASSERT_EQ(layers->PutUndoRecRemove(index), 1);
  layers->Remove(index);
  u->EndBlock("remove");
  EXPECT_EQ(Stored(*layers), start);
  u->DoUndo();
  EXPECT_EQ(Stored(*layers), added);
  ASSERT_NE(layers->GetLayer(40), nullptr);
  u->DoUndo();
  EXPECT_EQ(Stored(*layers), start);
  u->DoRedo();
  EXPECT_EQ(Stored(*layers), added);
  u->DoRedo();
  EXPECT_EQ(Stored(*layers), start);
}

TEST(FigUndoTable, ReplacedTablesComeBackTwice) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRoCharStyleCtrl* styles = fig.GetCharStyleCtrl();
  CRoUserLogCtrl* log = fig.GetUserLogCtrl();
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  ASSERT_NE(styles, nullptr);
  ASSERT_NE(log, nullptr);
  const std::vector<BYTE> styles0 = Stored(*styles), log0 = Stored(*log), layers0 = Stored(*layers);
  CRoCharStyleCtrl newStyles;
  newStyles.Copy(*styles);
  CRoCharStyle s;
  s.SetName("見出し");
  ASSERT_GE(newStyles.Add(s, 20), 0);
  CRoUserLogCtrl newLog;
  CRoUserLog entry;
  entry.SetComment("改訂");
  newLog.Add(entry);
  CRoLayerCtrl newLayers;
  newLayers.Copy(*layers, 0xFFFF);
  CRoLayer l;
  l.SetName("寸法");
  ASSERT_GE(newLayers.Add(l, 7), 0);
  styles->Update(newStyles);
  log->Update(newLog);
  layers->Update(newLayers, 0xFFFF);
  u->EndBlock("replace");
  const std::vector<BYTE> styles1 = Stored(*styles), log1 = Stored(*log), layers1 = Stored(*layers);
  EXPECT_NE(styles1, styles0);
  EXPECT_NE(log1, log0);
  EXPECT_NE(layers1, layers0);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(u->DoUndo(), 3);
    EXPECT_EQ(Stored(*styles), styles0);
    EXPECT_EQ(Stored(*log), log0);
    EXPECT_EQ(Stored(*layers), layers0);
    ASSERT_EQ(u->DoRedo(), 3);
    EXPECT_EQ(Stored(*styles), styles1);
    EXPECT_EQ(Stored(*log), log1);
    EXPECT_EQ(Stored(*layers), layers1);
  }
}

// A filter's optional layers are no part of the table's stored form; undo
// and redo of a replaced table bring them back all the same.
TEST(FigUndoTable, ReplacedLayerTableKeepsTheFiltersOptionalLayers) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  ASSERT_NE(layers, nullptr);
  ASSERT_GT(layers->GetFilterCount(), 0);
  CRoLayer a, b;
  a.SetName("A");
  b.SetName("B");
  ASSERT_GE(layers->Add(a, 5), 0);
  ASSERT_GE(layers->Add(b, 6), 0);
  ASSERT_EQ(layers->GetFilter(0)->AddOptionalLayer(layers->GetLayer(5)), 1);
  u->EndBlock("set up");
  CRoLayerCtrl edited;
  edited.Copy(*layers, 0xFFFF);
  edited.GetFilter(0)->GetOptionalLayers() = CRoFlags();
  ASSERT_EQ(edited.GetFilter(0)->AddOptionalLayer(edited.GetLayer(6)), 1);
  layers->Update(edited, 0xFFFF);
  u->EndBlock("optional layers");
  ASSERT_TRUE(layers->GetFilter(0)->IsOptionalLayer(6));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_GE(u->DoUndo(), 1);
    EXPECT_TRUE(layers->GetFilter(0)->IsOptionalLayer(5));
    EXPECT_FALSE(layers->GetFilter(0)->IsOptionalLayer(6));
    ASSERT_GE(u->DoRedo(), 1);
    EXPECT_FALSE(layers->GetFilter(0)->IsOptionalLayer(5));
    EXPECT_TRUE(layers->GetFilter(0)->IsOptionalLayer(6));
  }
}

// Undoing a replaced layer table needs the figure's store set; redoing it
// takes the after copy without one.
TEST(FigUndoTable, ReplacedLayerTableRedoesWithoutAStoreSet) {
  CRoFig fig;
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  ASSERT_NE(layers, nullptr);
  CRoLayerCtrl edited;
  edited.Copy(*layers, 0xFFFF);
  CRoLayer l;
  l.SetName("配管");
  ASSERT_GE(edited.Add(l, 12), 0);
  CRoFigUndoLayerCtrl rec(*layers, edited);
  CRoDtbCtrl* stores = fig.GetDtbCtrl();
  ASSERT_NE(stores, nullptr);
  fig.SetDtbCtrl(nullptr);
  EXPECT_EQ(rec.DoRedo(), 1);
  EXPECT_NE(layers->GetLayer(12), nullptr);
  EXPECT_EQ(rec.DoUndo(), 0);
  EXPECT_NE(layers->GetLayer(12), nullptr);  // nothing changed
  fig.SetDtbCtrl(stores);
  EXPECT_EQ(rec.DoUndo(), 1);
  EXPECT_EQ(layers->GetLayer(12), nullptr);
}

// A tip byte names its shape in its low six bits; the top two bits are
// flags of the end, so a byte with them set still names the tip that goes.
TEST(FigUndoTable, UndoingATipAdditionClearsTipBytesWithFlagBitsToo) {
  const struct {
    int start, end;
    int startAfter, endAfter;
  } cases[] = {
      {0x40 | 30, 0x80 | 30, 0, 0},
      {0xC0 | 30, 2, 0, 2},
      {0x40 | 5, 0x80 | 2, 0x40 | 5, 0x80 | 2},  // other tips keep their bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    CRoFig fig;
    CRoUndoCtrl* u = fig.GetUndoCtrl();
    CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
    CRoFigInt* fi = fig.GetFigInt();
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(fi, nullptr);
    CRoTipInfo tip;
    tip.SetName("矢印B");
    const int index = tips->Add(tip, 30);
    ASSERT_GE(index, 0);
    ASSERT_EQ(tips->PutUndoRecAdd(index), 1);
    LinAttr attr{};
    fi->GetAttr(&attr);
    attr.startTip = static_cast<uint8_t>(c.start);
    attr.endTip = static_cast<uint8_t>(c.end);
    fi->SetAttr(&attr);
    DimInfo dim{};
    ASSERT_TRUE(fi->GetDimInfo(&dim));
    dim.LineAttr.startTip = static_cast<uint8_t>(c.start);
    dim.LineAttr.endTip = static_cast<uint8_t>(c.end);
    fi->SetDimInfo(&dim);
    LinAttr set{};
    fi->GetAttr(&set);
    ASSERT_EQ(int{set.startTip}, c.start);
    ASSERT_TRUE(fi->GetDimInfo(&dim));
    ASSERT_EQ(int{dim.LineAttr.endTip}, c.end);
    u->EndBlock("tip");
    ASSERT_GE(u->DoUndo(), 1);
    EXPECT_EQ(tips->GetTipInfo(30), nullptr);
    LinAttr after{};
    fi->GetAttr(&after);
    EXPECT_EQ(int{after.startTip}, c.startAfter);
    EXPECT_EQ(int{after.endTip}, c.endAfter);
    DimInfo dimAfter{};
    ASSERT_TRUE(fi->GetDimInfo(&dimAfter));
    EXPECT_EQ(int{dimAfter.LineAttr.startTip}, c.startAfter);
    EXPECT_EQ(int{dimAfter.LineAttr.endTip}, c.endAfter);
  }
}

TEST(FigUndoTable, UndoingATipAdditionClearsTheDefaultTipsNamingIt) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
  CRoFigInt* fi = fig.GetFigInt();
  ASSERT_NE(tips, nullptr);
  ASSERT_NE(fi, nullptr);
  const std::vector<BYTE> tips0 = Stored(*tips);
  CRoTipInfo tip;
  tip.SetName("矢印A");
  const int index = tips->Add(tip, 30);
  ASSERT_GE(index, 0);
  ASSERT_EQ(tips->PutUndoRecAdd(index), 1);
  LinAttr attr{};
  fi->GetAttr(&attr);
  attr.startTip = 30;
  attr.endTip = 2;
  fi->SetAttr(&attr);
  u->EndBlock("tip");
  u->DoUndo();
  EXPECT_EQ(tips->GetTipInfo(30), nullptr);
  EXPECT_EQ(Stored(*tips), tips0);
  LinAttr after{};
  fi->GetAttr(&after);
  EXPECT_EQ(after.startTip, 0);
  EXPECT_EQ(after.endTip, 2);
  u->DoRedo();
  ASSERT_NE(tips->GetTipInfo(30), nullptr);

  // A changed tip: undo gives it back its old state under its name.
  CRoTipInfo changed(*tips->GetTipInfo(30));
  changed.SetKind(1);
  const std::vector<BYTE> beforeChange = Stored(*tips);
  ASSERT_EQ(tips->PutUndoRecUpdate(tips->GetIndex(30), &changed), 1);
  tips->SetTipInfo(30, changed);
  u->EndBlock("change");
  const std::vector<BYTE> afterChange = Stored(*tips);
  EXPECT_NE(afterChange, beforeChange);
  u->DoUndo();
  EXPECT_EQ(Stored(*tips), beforeChange);
  u->DoRedo();
  EXPECT_EQ(Stored(*tips), afterChange);
}

TEST(FigUndoTable, UserLogEntriesAndMakerFlags) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRoUserLogCtrl* log = fig.GetUserLogCtrl();
  const int before = log->GetCount();
  CRoUserLog entry;
  entry.SetComment("確認");
  const int index = log->Add(entry);
  ASSERT_EQ(log->PutUndoRecAdd(index), 1);
  u->EndBlock("log");
  u->DoUndo();
  EXPECT_EQ(log->GetCount(), before);
  u->DoRedo();
  ASSERT_EQ(log->GetCount(), before + 1);
  EXPECT_STREQ(log->GetAt(index)->GetComment().GetString(), "確認");

  CRoFigInt* fi = fig.GetFigInt();
  const DWORD flags = fi->GetMakerUsedFlag();
  {
    CRoUndoFigMaker scope(&fig);
    fi->SetMakerUsedFlag(flags | 0x40);
  }
  u->EndBlock("maker");
  u->DoUndo();
  EXPECT_EQ(fi->GetMakerUsedFlag(), flags);
  u->DoRedo();
  EXPECT_EQ(fi->GetMakerUsedFlag(), flags | 0x40);
  // A scope without changes still records one step.
  const int blocks = u->GetBlockCount();
  { CRoUndoFigMaker scope(&fig); }
  u->EndBlock("nothing");
  EXPECT_EQ(u->GetBlockCount(), blocks + 1);
  // No record while the undo control is off.
  u->Enable(0);
  CRoLayer layer;
  layer.SetName("off");
  const int li = fig.GetLayerCtrl()->Add(layer, 50);
  EXPECT_EQ(fig.GetLayerCtrl()->PutUndoRecAdd(li), 0);
  u->Enable(1);
}

}  // namespace fig_undo_table_test

namespace fig_undo_table_test {

TEST(FigUndoTable, HeaderAndTipSnapshotsRecordOneStep) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRoFigInt* fi = fig.GetFigInt();
  std::vector<BYTE> header0(sizeof(FigCtrl));
  std::memcpy(header0.data(), fi->GetFigCtrlBlock(), header0.size());
  {
    CRoUndoFigCtrlRec scope(&fig);
    LinAttr attr{};
    fi->GetAttr(&attr);
    attr.style = uint8_t(attr.style + 1);
    fi->SetAttr(&attr);
    fi->SetMakerUsedFlag(fi->GetMakerUsedFlag() ^ 0x8);
  }
  u->EndBlock("header");
  std::vector<BYTE> header1(sizeof(FigCtrl));
  std::memcpy(header1.data(), fi->GetFigCtrlBlock(), header1.size());
  ASSERT_NE(header1, header0);
  ASSERT_GE(u->DoUndo(), 1);
  EXPECT_EQ(std::memcmp(fi->GetFigCtrlBlock(), header0.data(), header0.size()), 0);
  ASSERT_GE(u->DoRedo(), 1);
  EXPECT_EQ(std::memcmp(fi->GetFigCtrlBlock(), header1.data(), header1.size()), 0);

  CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
  const DWORD used = tips->GetTipUsedFlag();
  {
    CRoUndoFigLineTip scope(&fig);
    tips->SetTipUsedFlag(used ^ 0x3);
  }
  u->EndBlock("tips");
  ASSERT_GE(u->DoUndo(), 1);
  EXPECT_EQ(tips->GetTipUsedFlag(), used);
  ASSERT_GE(u->DoRedo(), 1);
  EXPECT_EQ(tips->GetTipUsedFlag(), used ^ 0x3);
  // Copies never record, and keep blocks of their own.
  {
    CRoUndoFigMaker armed(&fig);
    CRoUndoFigMaker copy(armed);
    EXPECT_NE(copy.GetRecOld(), armed.GetRecOld());
  }
}

}  // namespace fig_undo_table_test
