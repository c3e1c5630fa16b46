// Tests kernel/database/RoUndoCtrl.cpp, RoUndoRec.cpp.
// The undo controller: blocks in the undo file, execution order, the
// request of a fresh block discarding redo blocks, suspension, sleeping
// stores; undo records: copies, stored form and the record-store kinds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoTempFile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "database/RoUndoRec.h"
#include "figure/RoFig.h"

namespace undo_ctrl_test {

// A record that logs its executions: (id, undo?, first?, last?).
struct Exec {
  int id;
  bool undo;
  bool first;
  bool last;
};
std::vector<Exec>& Log() {
  static std::vector<Exec> log;
  return log;
}

class CTestUndoRec : public CRoUndoRec {
  DECLARE_DYNCREATE(CTestUndoRec)

 public:
  CTestUndoRec() = default;
  CTestUndoRec(CRoFig* fig, int id, int no) : CRoUndoRec(fig) {
    m_nStatus = id;
    m_nDtbNo = no;
  }
  int DoUndo() override {
    Log().push_back({m_nStatus, true, IsExecFirstRec() != 0, IsExecLastRec() != 0});
    return 1;
  }
  int DoRedo() override {
    Log().push_back({m_nStatus, false, IsExecFirstRec() != 0, IsExecLastRec() != 0});
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CTestUndoRec, CRoUndoRec)

int Put(CRoFig& fig, int id, int no = -1) {
  CTestUndoRec r(&fig, id, no);
  return fig.GetUndoCtrl()->PutRec(&r);
}

std::vector<int> Ids() {
  std::vector<int> ids;
  for (const Exec& e : Log()) ids.push_back(e.id);
  return ids;
}

TEST(UndoCtrlTest, NewControllerHasAnEmptyHistoryAndATemporaryFileThatIsGone) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetCurBlockIndex(), -1);
  EXPECT_EQ(u->CanUndo(), 0);
  EXPECT_EQ(u->CanRedo(), 0);
  EXPECT_EQ(u->IsEnable(), 1);
  EXPECT_STREQ(u->GetLabel(-1), "(初期状態)");
  EXPECT_EQ(u->GetLabel(0), nullptr);
  const std::string path = u->GetFilePath().GetString();
  const std::string folder = roGetTempPath().GetString();
  ASSERT_EQ(path.compare(0, folder.size(), folder), 0) << path;
  EXPECT_EQ(path.compare(folder.size(), 3, "UND"), 0) << path;
  // The name goes as soon as the file is open: nothing is left behind by a
  // process that ends without closing it.
  struct stat st {};
  EXPECT_NE(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(Put(fig, 1), 0);
  EXPECT_GT(u->GetFileSize(), static_cast<uint64_t>(UNDO_BLOCK_HEAD_SIZE));
}

TEST(UndoCtrlTest, BlocksTakeLabelsAndEmptyBlocksLeaveNoEntry) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  EXPECT_EQ(u->StartBlock("empty"), 0);
  EXPECT_EQ(u->EndBlock("x"), -1);
  EXPECT_EQ(u->GetBlockCount(), 0);
  EXPECT_EQ(u->EndBlock(nullptr), -1);

  EXPECT_EQ(Put(fig, 1), 0);
  EXPECT_EQ(u->IsStarted(), 1);
  EXPECT_EQ(u->EndBlock("移動"), 0);
  EXPECT_STREQ(u->GetLabel(0), "移動");
  EXPECT_EQ(u->GetRecCount(0), 1);
  EXPECT_EQ(u->GetCurBlockIndex(), 1);
  EXPECT_EQ(u->CanUndo(), 1);

  // A label longer than 63 bytes is cut.
  u->StartBlock(std::string(100, 'a').c_str());
  Put(fig, 2);
  u->EndBlock(nullptr);
  EXPECT_EQ(std::string(u->GetLabel(1)), std::string(63, 'a'));
}

TEST(UndoCtrlTest, ALongJapaneseLabelIsCutBeforeAHalfCharacter) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  std::string label;
  for (int i = 0; i < 32; ++i) label += "移";  // 64 bytes
  u->StartBlock(label.c_str());
  Put(fig, 1);
  u->EndBlock(nullptr);
  EXPECT_EQ(std::string(u->GetLabel(0)), label.substr(0, 62));
  // Single-byte texts still take the full 63 bytes, also behind a Japanese one.
  u->StartBlock(("a" + label).c_str());
  Put(fig, 2);
  u->EndBlock(nullptr);
  EXPECT_EQ(std::string(u->GetLabel(1)), ("a" + label).substr(0, 63));
}

TEST(UndoCtrlTest, AfterTerminateABlockLeftOpenIsRefusedAndNothingRecords) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  ASSERT_EQ(Put(fig, 1), 0);
  ASSERT_EQ(u->IsStarted(), 1);
  u->Terminate();
  EXPECT_EQ(u->IsEnable(), 0);
  EXPECT_EQ(u->EndBlock("x"), -1);
  EXPECT_EQ(u->IsStarted(), 0);
  EXPECT_EQ(u->GetBlockCount(), 0);
  EXPECT_EQ(u->StartBlock("y"), -1);
  EXPECT_EQ(Put(fig, 2), -1);
  EXPECT_EQ(u->CanUndo(), 0);
  EXPECT_EQ(u->CanRedo(), 0);
  EXPECT_EQ(u->DoUndo(), 0);
}

TEST(UndoCtrlTest, EndBlockLeavesTheFileBehindTheBlock) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  Put(fig, 1);
  ASSERT_EQ(u->EndBlock("a"), 0);
  // Nothing lies behind the finished block: reading a record there fails.
  CRoUndoRec* rec = nullptr;
  bool threw = false;
  try {
    u->GetRec(0, &rec);
  } catch (CException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  delete rec;
}

// A record that asks for every request while it executes.
class CRequestUndoRec : public CTestUndoRec {
  DECLARE_DYNCREATE(CRequestUndoRec)

 public:
  CRequestUndoRec() = default;
  CRequestUndoRec(CRoFig* fig, int id) : CTestUndoRec(fig, id, -1) {}
  int DoUndo() override {
    DoResetSegmap();
    DoUpdateGdi();
    DoResetViewArea();
    return CTestUndoRec::DoUndo();
  }
};
IMPLEMENT_DYNCREATE(CRequestUndoRec, CTestUndoRec)

TEST(UndoCtrlTest, RequestsAreCarriedOutOnceAfterTheUndo) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  CRequestUndoRec r(&fig, 1);
  ASSERT_EQ(u->PutRec(&r), 0);
  u->EndBlock(nullptr);
  EXPECT_EQ(u->DoUndo(), 1);
  // Segment maps, area and redraw were carried out; the drawing-tools request
  // stays for the next undo or redo.
  EXPECT_EQ(u->GetCondition() & (UNDO_REQ_SEGMAP | UNDO_REQ_REDRAW | UNDO_REQ_UPDATEGDI | UNDO_REQ_VIEWAREA),
            UNDO_REQ_UPDATEGDI);
  EXPECT_EQ(u->IsExec(), 0);
}

TEST(UndoCtrlTest, ResetAndFreeExtraEmptyTheHistory) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  const DWORD base = u->GetTickCount(-1);
  EXPECT_NE(base, 0u);
  for (int id = 1; id <= 3; ++id) {
    Put(fig, id, 7);
    u->EndBlock(nullptr);
  }
  EXPECT_NE(u->GetTickCount(0), 0u);
  EXPECT_EQ(u->GetTickCount(3), 0u);
  int first = -1, count = -1, cur = -9;
  EXPECT_EQ(u->GetIndex(&first, &count, &cur), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(cur, 3);
  // Items: blocks, the open block, and one past it.
  EXPECT_EQ(u->CanUndoItem(-1), 0);
  EXPECT_EQ(u->CanUndoItem(3), 1);
  EXPECT_EQ(u->CanUndoItem(4), 1);
  EXPECT_EQ(u->CanUndoItem(5), 0);

  EXPECT_EQ(u->FreeExtra(1), 1);
  EXPECT_EQ(u->GetBlockCount(), 1);
  EXPECT_EQ(u->FreeExtra(5), 1);
  EXPECT_EQ(u->GetBlockCount(), 1);

  EXPECT_EQ(u->Reset(), 0);
  EXPECT_EQ(u->GetCurBlockIndex(), -1);
  EXPECT_EQ(u->GetBlockCount(), 0);
  EXPECT_EQ(u->GetFileSize(), 0u);
  EXPECT_EQ(u->CanUndo(), 0);
  // The touched stores outlive a reset.
  EXPECT_EQ(u->IsEntryRec(7), 1);
}

TEST(UndoCtrlTest, UndoRunsLastFirstAndRedoFirstFirst) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  u->StartBlock("three");
  for (int id = 1; id <= 3; ++id) Put(fig, id);
  u->EndBlock(nullptr);

  Log().clear();
  EXPECT_EQ(u->DoUndo(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(Log()[0].first && !Log()[0].last);
  EXPECT_TRUE(!Log()[1].first && !Log()[1].last);
  EXPECT_TRUE(Log()[2].last && !Log()[2].first);
  EXPECT_EQ(u->GetCurBlockIndex(), 0);
  EXPECT_EQ(u->GetLastOpeRedo(), 0);
  EXPECT_EQ(u->DoUndo(), 0);

  Log().clear();
  EXPECT_EQ(u->DoRedo(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Log()[0].first && Log()[2].last);
  EXPECT_EQ(u->GetLastOpeRedo(), 1);
  EXPECT_EQ(u->DoRedo(), -1);
}

TEST(UndoCtrlTest, ANewBlockAfterAnUndoDiscardsTheRedoBlocksAndCutsTheFile) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  Put(fig, 1);
  u->EndBlock("a");
  const uint64_t firstEnd = u->GetFileSize();
  Put(fig, 2);
  Put(fig, 3);
  u->EndBlock("b");
  EXPECT_GT(u->GetFileSize(), firstEnd);
  EXPECT_EQ(u->DoUndo(), 2);
  EXPECT_EQ(u->GetCurBlockIndex(), 1);
  EXPECT_EQ(u->CanRedo(), 1);
  EXPECT_EQ(u->StartBlock("c"), 0);
  EXPECT_EQ(u->GetBlockCount(), 1);
  EXPECT_EQ(u->CanRedo(), 0);
  // The file holds the first block and the new block's header.
  EXPECT_EQ(u->GetFileSize(), firstEnd + UNDO_BLOCK_HEAD_SIZE);
  Put(fig, 4);
  u->EndBlock(nullptr);
  Log().clear();
  u->DoUndo();
  u->DoUndo();
  EXPECT_EQ(Ids(), (std::vector<int>{4, 1}));
}

TEST(UndoCtrlTest, DeleteBlockUndoesTheOpenBlockAndLeavesNothingToRedo) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  EXPECT_EQ(u->DeleteBlock(), 0);
  Put(fig, 1);
  Put(fig, 2);
  Log().clear();
  EXPECT_EQ(u->DeleteBlock(), 1);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 1}));
  EXPECT_EQ(u->GetBlockCount(), 0);
  EXPECT_EQ(u->CanRedo(), 0);
}

TEST(UndoCtrlTest, RecordsAreNotRecordedWhileSuspendedOrExecuting) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  {
    CRoUndoDisable off(&fig);
    EXPECT_EQ(u->IsEnable(), 0);
    EXPECT_EQ(Put(fig, 1), -1);
    {
      CRoUndoDisable nested(&fig);
      EXPECT_EQ(Put(fig, 1), -1);
    }
    EXPECT_EQ(u->IsEnable(), 0);
  }
  EXPECT_EQ(u->IsEnable(), 1);
  EXPECT_EQ(u->GetBlockCount(), 0);
  u->ConditionON(UNDO_EXEC_UNDO);
  EXPECT_EQ(Put(fig, 1), -1);
  u->ConditionOFF(UNDO_EXEC_UNDO);
  EXPECT_EQ(Put(fig, 1), 0);
}

TEST(UndoCtrlTest, ABlockOfASleepingStoreCannotBeUndone) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = -1;
  for (int i = 0; i < 6; ++i) no = set->Create(("S" + std::to_string(i)).c_str());
  ASSERT_GE(no, 5);
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  Put(fig, 1, 5);
  u->EndBlock(nullptr);
  EXPECT_EQ(u->IsEntryRec(5), 1);
  EXPECT_EQ(u->IsEntryRec(4), 0);
  EXPECT_EQ(u->CanUndo(), 1);
  set->Sleep(5, 0);
  EXPECT_EQ(u->CanUndo(), 0);
  EXPECT_EQ(u->CanUndoItem(0), 0);
  set->Resume(5, 0);
  EXPECT_EQ(u->CanUndo(), 1);
}

TEST(UndoCtrlTest, ModifiedCountReturnsToItsValueBeforeTheBlock) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  EXPECT_EQ(fig.GetModifiedCount(), 0u);
  DtLine l{{0, 0}, {10, 10}};
  EXPECT_EQ(set->Write(no, 0, &l, nullptr), 1);
  EXPECT_EQ(fig.GetModifiedCount(), 1u);
  set->EndUndoBlock("line");
  fig.GetUndoCtrl()->DoUndo();
  EXPECT_EQ(fig.GetModifiedCount(), 0u);
  fig.GetUndoCtrl()->DoRedo();
  EXPECT_EQ(fig.GetModifiedCount(), 1u);
}

// A record class that the undo file names but that cannot be made again
// from its name: the file's record counts as damaged.
class CUncreatableUndoRec : public CRoUndoRec {
  DECLARE_DYNAMIC(CUncreatableUndoRec)

 public:
  explicit CUncreatableUndoRec(CRoFig* fig) : CRoUndoRec(fig) {}
};
IMPLEMENT_DYNAMIC(CUncreatableUndoRec, CRoUndoRec)

TEST(UndoCtrlTest, ADamagedRecordThrowsAnInvalidArgumentExceptionAndKeepsTheHistory) {
  CRoFig fig;
  CRoUndoCtrl* u = fig.GetUndoCtrl();
  u->StartBlock("damaged");
  CUncreatableUndoRec r(&fig);
  ASSERT_EQ(u->PutRec(&r), 0);
  ASSERT_EQ(u->EndBlock(nullptr), 0);
  ASSERT_EQ(u->GetCurBlockIndex(), 1);

  const auto throwsInvalidArg = [](auto call) {
    try {
      call();
    } catch (CException* e) {
      const bool invalidArg = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)) != 0;
      e->Delete();
      return invalidArg;
    } catch (...) {
      return false;
    }
    return false;
  };
  EXPECT_TRUE(throwsInvalidArg([&] { u->DoUndo(); }));
  EXPECT_EQ(u->GetCurBlockIndex(), 1);
  EXPECT_EQ(u->IsExec(), 0);
  DRect rect{};
  EXPECT_TRUE(throwsInvalidArg([&] { u->GetMaxRect(-1, &rect, 0, 0, nullptr, nullptr); }));
}

// ---------------------------------------------------------------------------
// Undo records

std::vector<uint8_t> Store(CObject& o) {
  CMemFile mem(1024);
  {
    CArchive ar(&mem, CArchive::store);
    o.Serialize(ar);
    ar.Close();
  }
  const auto n = static_cast<size_t>(mem.GetLength());
  BYTE* b = mem.Detach();
  std::vector<uint8_t> out(b, b + n);
  std::free(b);
  return out;
}

void Load(CObject& o, std::vector<uint8_t> bytes) {
  CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()), 0);
  CArchive ar(&mem, CArchive::load);
  o.Serialize(ar);
}

TEST(UndoRecTest, CopiesOwnTheirBlocks) {
  CRoUndoRec a;
  a.SetRecNew("abcd", 4);
  a.SetRecOld("xy", 2);
  CRoUndoRec b(a);
  CRoUndoRec c;
  c = a;
  EXPECT_NE(b.GetRecNew(), a.GetRecNew());
  EXPECT_NE(c.GetRecOld(), a.GetRecOld());
  EXPECT_EQ(std::memcmp(b.GetRecNew(), "abcd", 4), 0);
  EXPECT_EQ(std::memcmp(c.GetRecOld(), "xy", 2), 0);
  a.DelRecNew();
  EXPECT_EQ(std::memcmp(b.GetRecNew(), "abcd", 4), 0);
  EXPECT_EQ(a.AddRecOld("z", 1), 1);
  EXPECT_EQ(a.GetRecOldSize(), 3u);
  EXPECT_EQ(std::memcmp(a.GetRecOld(), "xyz", 3), 0);
}

TEST(UndoRecTest, StoredFormKeepsTheFieldsAndBlocks) {
  CCadUndoRec a;
  a.SetDtbNo(7);
  a.SetModifiedCount(9);
  a.SetStatus(UNDOREC_LINK);
  a.SetRecNew("0123", 4);
  const std::vector<uint8_t> bytes = Store(a);
  ASSERT_EQ(bytes.size(), 20u + 4u + 8u);
  uint32_t w[5];
  std::memcpy(w, bytes.data(), sizeof w);
  EXPECT_EQ(w[0], static_cast<uint32_t>(UNDOREC_LINK));
  EXPECT_EQ(w[1], 7u);
  EXPECT_EQ(w[2], 9u);
  EXPECT_EQ(w[3], 4u);
  EXPECT_EQ(w[4], 0u);
  CCadUndoRec b;
  Load(b, bytes);
  EXPECT_EQ(b.GetDtbNo(), 7);
  EXPECT_EQ(b.GetModifiedCount(), 9u);
  EXPECT_EQ(std::memcmp(b.GetRecNew(), "0123", 4), 0);
  EXPECT_EQ(b.GetRecOld(), nullptr);
}

TEST(UndoRecTest, LinkAndDeleteRecordSizes) {
  RecHead line{};
  line.etype = DTB_ETYPE_LINE;
  RecHead node{};
  node.etype = DTB_ETYPE_NODE;
  const DWORD links[2] = {5, 6};
  CCadUndoRec a;
  a.SetModifyLinkRec(0, 3, &line, nullptr, &line, nullptr);
  EXPECT_EQ(a.GetRecNewSize(), 24u);
  EXPECT_EQ(a.GetRecOldSize(), 24u);
  a.SetModifyLinkRec(0, 3, &node, links, &node, links);
  EXPECT_EQ(a.GetRecNewSize(), 36u);
  uint32_t child = 0;
  std::memcpy(&child, a.GetRecNew(24), 4);
  EXPECT_EQ(child, 5u);

  CRoFig fig;
  CCadUndoRec d(&fig);
  d.SetDeleteRec(0, nullptr);
  d.SetDtbNo(fig.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME));
  EXPECT_EQ(d.GetStatus(), UNDOREC_DELETE);
  EXPECT_EQ(d.GetAddress(), static_cast<DWORD>(-2));
  EXPECT_EQ(d.GetRecNew(), nullptr);
  EXPECT_EQ(d.DoUndo(), 0);
  CCadUndoRec none;
  none.SetStatus(UNDOREC_NEW);
  EXPECT_EQ(none.DoUndo(), -1);
}

TEST(UndoRecTest, ModifyRecordOfAPolylineRestoresItThroughItsStoredForm) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DPoint pts[3] = {{0, 0}, {10, 0}, {10, 10}};
  DtPolyLine pl{};
  pl.count = 3;
  pl.points = pts;
  ASSERT_EQ(set->Write(no, 0, &pl, nullptr), 1);
  CRoDtbRecord before;
  ASSERT_GE(set->Read(no, 1, &before), 0);
  CRoDtbRecord after;
  after = before;
  DPoint moved{50, 50};
  after.SetPoint(0, &moved);

  CCadUndoRec rec(&fig);
  rec.SetModifyRec(no, 1, after.GetDtbRecordPtr(), before.GetDtbRecordPtr());
  EXPECT_EQ(rec.GetRecNewSize(), 248u);
  EXPECT_EQ(rec.GetRecOldSize(), 248u);
  CCadUndoRec back;
  Load(back, Store(rec));
  back.SetFig(&fig);
  after.SetDtbCtrl(set);
  ASSERT_EQ(set->Update(no, 1, after), 1);
  EXPECT_EQ(back.DoUndo(), 1);
  CRoDtbRecord now;
  set->Read(no, 1, &now);
  ASSERT_EQ(now.GetPolyLineCount(), 3);
  DtPolyLine got{};
  now.GetDtPolyLine(&got);
  EXPECT_EQ(got.points[0].x, 0.0);
  EXPECT_EQ(got.points[2].y, 10.0);
  EXPECT_EQ(back.DoRedo(), 1);
  set->Read(no, 1, &now);
  now.GetDtPolyLine(&got);
  EXPECT_EQ(got.points[0].x, 50.0);
}

TEST(UndoRecTest, AreaOfAnUndoIsThatOfTheRecordsBeforeIt) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DtLine l{{1, 2}, {30, 40}};
  set->Write(no, 0, &l, nullptr);
  set->EndUndoBlock("w");
  DRect r{};
  ASSERT_EQ(fig.GetUndoCtrl()->GetMaxRect(-1, &r, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(r.minX, 1.0);
  EXPECT_EQ(r.maxY, 40.0);
  fig.GetUndoCtrl()->DoUndo();
  // The record is beyond the cell count now; redo measures it all the same.
  ASSERT_EQ(fig.GetUndoCtrl()->GetMaxRect(0, &r, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(r.maxX, 30.0);
  EXPECT_EQ(set->GetRecordCount(no), 0);
}

}  // namespace undo_ctrl_test
