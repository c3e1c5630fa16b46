// Tests kernel/database/RoDtbTemp.cpp, RoWorkDtb.cpp.
// Temporary record stores with their slot and base-link tables, and the work
// and input stores over them, without views: records, links to the drawing,
// taking back, packing and clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbTemp.h"
#include "database/RoWorkDtb.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace {

CRoDtbRecord LineRecord(double x1, double y1, double x2, double y2) {
  CRoDtbRecord rec;
  DtbRecord* r = rec.GetDtbRecordPtr();
  r->etype = DTB_ETYPE_LINE;
  r->kind.line.line = DtLine{{x1, y1}, {x2, y2}};
  return rec;
}

// A figure whose standard store holds three lines at addresses 1 to 3.
struct Drawing {
  CRoFig fig;
  int std = -1;
  Drawing() {
    CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
    std = ctrl->FindName(DTBCTRL_STANDARD_NAME);
    if (std < 0) std = ctrl->Create(DTBCTRL_STANDARD_NAME);
    for (int i = 1; i <= 3; ++i) {
      CRoDtbRecord rec = LineRecord(0, i, 10, i);
      ctrl->GetPtr(std)->SetRecord(DWORD(i), rec.GetDtbRecordPtr());
    }
  }
  CRoDtb* Std() { return fig.GetDtbCtrl()->GetPtr(std); }
};

// A next link set in place reaches only the store's own head cells: a slot
// that reads through to the drawing leaves the drawing's record alone.
TEST(DtbTemp, NextLinkSetInPlaceOnlyOnOwnCells) {
  Drawing d;
  CRoDtbTemp temp("T");
  temp.SetDtbCtrl(d.fig.GetDtbCtrl());
  ASSERT_EQ(temp.Write(d.std, 2, 1), 1);  // reads through to the drawing
  CRoDtbRecord own = LineRecord(0, 0, 5, 5);
  ASSERT_EQ(temp.Write(own, -1, 0, 0), 2);
  const DWORD before = d.Std()->GetCPtr(2)->head.nextLink;
  const struct {
    const char* name;
    DWORD address;
    int result;
  } cases[] = {
      {"a slot linked to the drawing", 1, 0},
      {"the address 0", 0, 0},
      {"beyond the store", 3, 0},
      {"the store's own record", 2, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(temp.SetNextLink(c.address, 77), c.result) << c.name;
  EXPECT_EQ(d.Std()->GetCPtr(2)->head.nextLink, before);
  DtbRecord* r = own.GetDtbRecordPtr();
  ASSERT_GE(temp.GetRecord(2, r), 0);
  EXPECT_EQ(r->next, 77u);
  EXPECT_DOUBLE_EQ(r->kind.line.line.end.x, 5);
}

TEST(DtbTemp, LinkOnlySlotReadsTheLinkedRecord) {
  Drawing d;
  CRoDtbTemp temp("T");
  temp.SetDtbCtrl(d.fig.GetDtbCtrl());
  ASSERT_EQ(temp.Write(d.std, 2, 1), 1);
  EXPECT_EQ(temp.GetRecordCount(), 1);
  EXPECT_EQ(temp.GetCPtr(1), d.Std()->GetCPtr(2));
  CRoDtbRecord rec;
  int dtb = -9, address = -9, mark = -9;
  DWORD local = 9;
  ASSERT_GE(temp.Read(1, &rec, &local, &dtb, &address, &mark), 0);
  EXPECT_EQ(rec.GetElemNo(), 1u);
  EXPECT_DOUBLE_EQ(rec.GetDtbRecordPtr()->kind.line.line.start.y, 2);
  EXPECT_EQ(local, 0u);
  EXPECT_EQ(dtb, d.std);
  EXPECT_EQ(address, 2);
  EXPECT_EQ(mark, 1);
  // Deleting the slot's "record" drops the link and leaves the drawing alone.
  EXPECT_EQ(temp.DelRecord(1), 1);
  EXPECT_EQ(temp.GetBaseLink(1, nullptr, nullptr, nullptr, nullptr), 0);
  CRoDtbRecord still;
  EXPECT_EQ(d.Std()->GetRecord(2, still.GetDtbRecordPtr()), 0);
  // A missing linked store.
  ASSERT_EQ(temp.Write(99, 1, 0), 2);
  EXPECT_EQ(temp.GetCPtr(2), nullptr);
  EXPECT_EQ(temp.GetRecord(2, rec.GetDtbRecordPtr()), -2);
}

TEST(DtbTemp, SortedLinksFindEverySlot) {
  Drawing d;
  CRoDtbTemp temp("T");
  temp.SetDtbCtrl(d.fig.GetDtbCtrl());
  temp.Write(d.std, 3, 0);  // slot 1
  temp.Write(d.std, 1, 0);  // slot 2
  temp.Write(d.std, 3, 0);  // slot 3, same record as slot 1
  temp.Write(d.std, 2, 0);  // slot 4
  const int mini = temp.GetBaseLinkMiniIndex(d.std, 3);
  ASSERT_GT(mini, 0);
  int a = 0;
  const int first = temp.GetBaseLink2(mini, nullptr, &a, nullptr);
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(first == 1 || first == 3);
  EXPECT_EQ(temp.GetBaseLink2(mini - 1, nullptr, &a, nullptr) != 0 ? a : 0, 2);
  const int found = temp.FindBaseLinkToElemNo(d.std, 3);
  EXPECT_TRUE(found == 1 || found == 3);
  EXPECT_EQ(temp.FindBaseLinkToElemNo(d.std, 7), 0);
  // Moving slot 1 to a lower key keeps every lookup right.
  int newAddress = 0;
  ASSERT_EQ(temp.Update(1, nullptr, &newAddress, nullptr), 1);
  const int expect[][2] = {{0, 1}, {1, 2}, {3, 3}, {2, 4}};
  for (const auto& e : expect) EXPECT_EQ(temp.FindBaseLinkToElemNo(d.std, e[0]), e[1]) << e[0];
  int count = 0;
  const TempBaseLink* table = temp.GetBaseLink(&count);
  ASSERT_EQ(count, 5);
  for (int i = 2; i < count; ++i) EXPECT_LE(table[i - 1].address, table[i].address);
  for (int slot = 1; slot <= 4; ++slot) {
    int at = 0;
    ASSERT_EQ(temp.GetBaseLink(slot, nullptr, nullptr, &at, nullptr), 1);
    EXPECT_EQ(temp.FindBaseLinkToElemNo(d.std, at) != 0, true);
  }
  EXPECT_EQ(temp.GetBaseLink2(0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(temp.GetBaseLink2(count, nullptr, nullptr, nullptr), 0);
}

// Links written in a batch end in the same tables as when written one by one:
// equal keys in writing order, every slot finding its own link; removals and
// a nested batch included.
TEST(DtbTemp, BatchedLinksMatchLinksWrittenOneByOne) {
  Drawing d;
  CRoDtbTemp single("S"), batched("B");
  single.SetDtbCtrl(d.fig.GetDtbCtrl());
  batched.SetDtbCtrl(d.fig.GetDtbCtrl());
  std::vector<int> addresses;
  for (int i = 0; i < 200; ++i) addresses.push_back((i * 37) % 61 + 1);  // unsorted, with repeats
  auto writeAll = [&](CRoDtbTemp& t) {
    for (size_t i = 0; i < addresses.size(); ++i) t.Write(i % 3 == 0 ? 99 : d.std, addresses[i], int(i));
  };
  writeAll(single);
  batched.BeginLinkBatch();
  batched.BeginLinkBatch();
  writeAll(batched);
  batched.EndLinkBatch();
  batched.EndLinkBatch();
  batched.EndLinkBatch();  // one end too many is ignored
  for (CRoDtbTemp* t : {&single, &batched}) {
    t->DelBaseLink(5);
    t->SetBaseLink(9, 0, d.std, 1000, 7);
  }
  int n1 = 0, n2 = 0;
  const TempBaseLink* a = single.GetBaseLink(&n1);
  const TempBaseLink* b = batched.GetBaseLink(&n2);
  ASSERT_EQ(n1, n2);
  ASSERT_EQ(n1, int(addresses.size()));  // one taken away, the zero entry
  for (int i = 1; i < n1; ++i) {
    EXPECT_EQ(a[i].slot, b[i].slot) << i;
    EXPECT_EQ(a[i].dtb, b[i].dtb) << i;
    EXPECT_EQ(a[i].address, b[i].address) << i;
    EXPECT_EQ(a[i].mark, b[i].mark) << i;
    if (i > 1) EXPECT_TRUE(a[i - 1].dtb < a[i].dtb || (a[i - 1].dtb == a[i].dtb && a[i - 1].address <= a[i].address));
    // The slot's own link is the one at this index.
    int mark = -1;
    ASSERT_EQ(batched.GetBaseLink(b[i].slot, nullptr, nullptr, nullptr, &mark), 1);
    EXPECT_EQ(mark, b[i].mark);
  }
  EXPECT_EQ(batched.FindBaseLinkToElemNo(d.std, 1000), 9);
  EXPECT_EQ(batched.GetBaseLink(5, nullptr, nullptr, nullptr, nullptr), 0);
}

// Links set all at once, with equal keys, slots listed twice and slots that
// do not exist, make the table that setting them one by one makes.
TEST(DtbTemp, LinksSetAtOnceMatchLinksSetOneByOne) {
  Drawing d;
  CRoDtbTemp single("S"), together("T");
  for (CRoDtbTemp* t : {&single, &together}) {
    t->SetDtbCtrl(d.fig.GetDtbCtrl());
    for (int i = 0; i < 120; ++i) t->Write(d.std, (i * 13) % 17 + 1, i);
  }
  std::vector<TempBaseLink> links;
  for (int i = 0; i < 90; ++i) {
    const int slot = (i * 29) % 130 + 1;  // some twice, some beyond the store
    links.push_back(TempBaseLink{slot, i % 4 == 0 ? 99 : d.std, (i * 7) % 11 + 1, i});
  }
  for (const TempBaseLink& l : links)
    if (l.slot <= single.GetRecordCount()) single.SetBaseLink(l.slot, 0, l.dtb, l.address, l.mark);
  together.SetBaseLinks(links);
  int n1 = 0, n2 = 0;
  const TempBaseLink* a = single.GetBaseLink(&n1);
  const TempBaseLink* b = together.GetBaseLink(&n2);
  ASSERT_EQ(n1, n2);
  for (int i = 1; i < n1; ++i) {
    EXPECT_EQ(a[i].slot, b[i].slot) << i;
    EXPECT_EQ(a[i].dtb, b[i].dtb) << i;
    EXPECT_EQ(a[i].address, b[i].address) << i;
    EXPECT_EQ(a[i].mark, b[i].mark) << i;
    int mark = -1;
    ASSERT_EQ(together.GetBaseLink(b[i].slot, nullptr, nullptr, nullptr, &mark), 1);
    EXPECT_EQ(mark, b[i].mark);
  }
  for (int address = 1; address <= 11; ++address)
    EXPECT_EQ(together.FindBaseLinkToElemNo(d.std, address), single.FindBaseLinkToElemNo(d.std, address));
  EXPECT_EQ(together.GetRecordCount(), 120);
}

// A link goes behind the links of its own key, however long their run, before
// the greater keys and after the lesser ones.
TEST(DtbTemp, InsertionIndexIsBehindTheRunOfItsKey) {
  Drawing d;
  CRoDtbTemp temp("T");
  temp.SetDtbCtrl(d.fig.GetDtbCtrl());
  for (int i = 0; i < 20; ++i) temp.Write(d.std, 5, i);
  temp.Write(d.std, 9, 0);
  const struct {
    int address;
    int index;
  } cases[] = {{5, 21}, {4, 1}, {6, 21}, {9, 22}, {10, 22}};
  for (const auto& c : cases) {
    const TempBaseLink key{0, d.std, c.address, 0};
    EXPECT_EQ(temp.FindIndexBaseLinkInsert(&key), c.index) << c.address;
  }
  // A slot of that key set again keeps the table sorted, behind its run.
  ASSERT_EQ(temp.SetBaseLink(3, 0, d.std, 5, 77), 1);
  int n = 0;
  const TempBaseLink* links = temp.GetBaseLink(&n);
  ASSERT_EQ(n, 22);
  EXPECT_EQ(links[20].slot, 3);
  EXPECT_EQ(links[20].mark, 77);
}

TEST(DtbTemp, BackCountsMarkedGroups) {
  Drawing d;
  const struct {
    const char* name;
    std::vector<int> marks;
    int n;
    std::vector<int> left;
  } cases[] = {
      {"one group of three", {1, 0, 0}, 1, {}},
      {"two groups", {1, 0, 1}, 1, {1, 2}},
      {"everything", {1, 1, 0}, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbTemp temp("T");
    temp.SetDtbCtrl(d.fig.GetDtbCtrl());
    for (size_t i = 0; i < c.marks.size(); ++i) temp.Write(d.std, int(i) + 1, c.marks[i]);
    ASSERT_EQ(temp.Back(c.n), 1);
    std::vector<int> left;
    for (int s = 1; s <= temp.GetRecordCount(); ++s)
      if (temp.GetBaseLink(s, nullptr, nullptr, nullptr, nullptr)) left.push_back(s);
    EXPECT_EQ(left, c.left);
  }
  CRoDtbTemp open("T");
  open.SetDtbCtrl(d.fig.GetDtbCtrl());
  CRoDtbRecord node;
  node.GetDtbRecordPtr()->etype = DTB_ETYPE_NODE;
  ASSERT_EQ(open.Write(node, d.std, 1, 1), 1);
  ASSERT_EQ(open.BeginNode(1), 1);
  EXPECT_EQ(open.Back(-1), 0);
  EXPECT_EQ(open.FindBaseLinkToElemNo(d.std, 1), 1);
  open.EndNode(0);
}

TEST(DtbTemp, LocalRecordsAndBuildBaseLink) {
  Drawing d;
  CRoDtbTemp temp("T");
  temp.SetDtbCtrl(d.fig.GetDtbCtrl());
  CRoDtbRecord rec = LineRecord(5, 5, 6, 6);
  ASSERT_EQ(temp.Write(rec, d.std, 1, 1), 1);
  CRoDtbRecord back;
  DWORD local = 0;
  ASSERT_GE(temp.Read(1, &back, &local, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(local, 1u);
  EXPECT_DOUBLE_EQ(back.GetDtbRecordPtr()->kind.line.line.start.x, 5);
  EXPECT_EQ(temp.BuildBaseLink(), 0);  // tables already in use
  ASSERT_EQ(temp.Delete(1), 1);
  ASSERT_NE(temp.CRoDtb::GetCPtr(1), nullptr);
  EXPECT_EQ(temp.CRoDtb::GetCPtr(1)->head.flags & 0x4000, 0x4000);  // the local record is deleted

  // A plain store's records become their own slots.
  CRoDtbTemp fresh("F");
  for (int i = 1; i <= 2; ++i) {
    CRoDtbRecord r = LineRecord(i, 0, i, 1);
    fresh.SetRecord(DWORD(i), r.GetDtbRecordPtr());
  }
  ASSERT_EQ(fresh.BuildBaseLink(), 1);
  DWORD l2 = 0;
  int dtb = 0;
  ASSERT_EQ(fresh.GetBaseLink(2, &l2, &dtb, nullptr, nullptr), 1);
  EXPECT_EQ(l2, 2u);
  EXPECT_EQ(dtb, -1);
  fresh.RemoveAll();
  EXPECT_EQ(fresh.GetSlotLimit(), 1);
  EXPECT_EQ(fresh.GetRecordCount(), 0);
}

class WorkDtbTest : public ::testing::Test {
 protected:
  Drawing d;
  int StoreCount() {
    int n = 0;
    for (int no = d.fig.GetDtbCtrl()->GetNextDtbNo(-1); no >= 0; no = d.fig.GetDtbCtrl()->GetNextDtbNo(no)) ++n;
    return n;
  }
};

TEST_F(WorkDtbTest, OpenAddsAStoreAndCloseTakesItAway) {
  const int before = StoreCount();
  CRoWorkDtb work;
  const int no = work.Open(&d.fig);
  ASSERT_GE(no, 0);
  EXPECT_EQ(StoreCount(), before + 1);
  CRoDtb* store = d.fig.GetDtbCtrl()->GetPtr(no);
  ASSERT_EQ(store, work.GetDtbTemp());
  EXPECT_EQ(std::string(store->GetName()).rfind("WORK DTB", 0), 0u);
  EXPECT_EQ(store->GetCondition(), 0x107u);
  EXPECT_EQ(work.Open(&d.fig), -1);  // already open
  EXPECT_EQ(StoreCount(), before + 1);
  work.SetCondition(0);
  EXPECT_EQ(store->GetCondition(), 0x106u);
  EXPECT_EQ(work.StopDisplay(), 1);
  EXPECT_EQ(store->GetCondition() & 0x2000, 0x2000u);
  EXPECT_EQ(work.StartDisplay(), 1);
  EXPECT_EQ(store->GetCondition() & 0x2000, 0u);

  ASSERT_EQ(work.Write(d.std, 2, 1), 1);
  EXPECT_EQ(work.GetCount(), 1);
  work.Close();
  EXPECT_EQ(StoreCount(), before);
  EXPECT_EQ(work.GetDtbTemp(), nullptr);
  EXPECT_EQ(work.Write(d.std, 2, 1), 0);
  EXPECT_EQ(work.GetCount(), 0);
  // The drawing is untouched.
  EXPECT_EQ(d.Std()->GetRecordCount(), 3);

  // Bound to another figure, an open work store closes in the one it leaves.
  CRoWorkDtb moved;
  ASSERT_GE(moved.Open(&d.fig), 0);
  ASSERT_EQ(moved.Write(d.std, 2, 1), 1);
  Drawing second;
  moved.SetFig(&second.fig);
  EXPECT_EQ(StoreCount(), before);
  EXPECT_EQ(moved.GetDtbTemp(), nullptr);
  EXPECT_EQ(moved.GetFig(), &second.fig);

  // A figure that closes closes its work stores.
  CRoWorkDtb other;
  ASSERT_GE(other.Open(&d.fig), 0);
  EXPECT_EQ(other.FigClose(&d.fig), 1);
  EXPECT_EQ(StoreCount(), before);
  EXPECT_EQ(other.GetFig(), nullptr);
}

// A work store opened again takes the file of the store it closed last and
// starts as empty as a new one; a locked store is not destroyed and keeps
// its records.
TEST_F(WorkDtbTest, AStoreOpenedAgainReusesTheFileAndStartsEmpty) {
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  for (int i = 0; i < 400; ++i) {
    CRoDtbRecord rec = LineRecord(i, 0, i, 1);
    ASSERT_EQ(work.Write(rec, d.std, 1, 0), i + 1);
  }
  const std::string path = work.GetDtbTemp()->GetPathName();
  ASSERT_FALSE(path.empty());
  work.Close();
  ASSERT_GE(work.Open(&d.fig), 0);
  CRoDtbTemp* again = work.GetDtbTemp();
  EXPECT_EQ(again->GetPathName(), path);
  EXPECT_EQ(again->GetRecordCount(), 0);
  EXPECT_EQ(again->GetSlotLimit(), 1);
  EXPECT_EQ(again->FindBaseLinkToElemNo(d.std, 1), 0);
  for (DWORD a = 1; a <= 400; ++a) {
    const CellRecord* c = again->GetPtr(a);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(std::all_of(c->raw, c->raw + DTB_CELL_SIZE, [](uint8_t b) { return b == 0; })) << a;
  }
  CRoDtbRecord rec = LineRecord(5, 5, 6, 6);
  EXPECT_EQ(work.Write(rec, d.std, 2, 0), 1);
  CRoDtbRecord back;
  ASSERT_GE(work.Read(1, &back, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(back.GetDtbRecordPtr()->kind.line.line.start.x, 5);
  // Another work store makes a file of its own.
  CRoWorkDtb other;
  ASSERT_GE(other.Open(&d.fig), 0);
  for (int i = 0; i < 400; ++i) other.Write(rec, d.std, 1, 0);
  EXPECT_NE(std::string(other.GetDtbTemp()->GetPathName()), path);

  // Locked, the store stays in the set and keeps its memory.
  CRoDtbTemp* locked = other.GetDtbTemp();
  const std::string lockedPath = locked->GetPathName();
  locked->SetCondition(locked->GetCondition() | DTB_STORE_LOCK);
  other.Close();
  ASSERT_EQ(d.fig.GetDtbCtrl()->GetPtr(locked->GetDtbNo()), locked);
  EXPECT_EQ(locked->GetPathName(), lockedPath);
  EXPECT_EQ(locked->GetRecordCount(), 400);
  CRoDtbRecord kept;
  ASSERT_GE(locked->Read(400, &kept, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(kept.GetDtbRecordPtr()->kind.line.line.start.x, 5);
  locked->SetCondition(locked->GetCondition() & ~DTB_STORE_LOCK);
  d.fig.GetDtbCtrl()->Destroy(locked->GetDtbNo());
}

TEST_F(WorkDtbTest, BackAndPackNumberSlotsAnew) {
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  CRoDtbRecord rec = LineRecord(1, 1, 2, 2);
  ASSERT_EQ(work.Write(d.std, 1, 1), 1);
  ASSERT_EQ(work.Write(rec, d.std, 2, 0), 2);
  ASSERT_EQ(work.Write(d.std, 3, 0), 3);
  ASSERT_EQ(work.Back(1), 1);
  EXPECT_EQ(work.GetCount(), 0);
  EXPECT_EQ(work.Write(d.std, 1, 1), 1);  // numbering starts again at 1

  // Packing keeps the live slots only, in order, from 1.
  work.Write(rec, d.std, 2, 0);  // slot 2, local
  work.Write(d.std, 3, 0);       // slot 3
  ASSERT_EQ(work.Delete(1), 1);
  ASSERT_EQ(work.Pack(), 1);
  EXPECT_EQ(work.GetCount(), 2);
  int address = 0;
  DWORD local = 0;
  ASSERT_EQ(work.GetBaseLink(1, &local, nullptr, &address, nullptr), 1);
  EXPECT_EQ(address, 2);
  EXPECT_EQ(local, 1u);
  ASSERT_EQ(work.GetBaseLink(2, &local, nullptr, &address, nullptr), 1);
  EXPECT_EQ(address, 3);
  EXPECT_EQ(local, 0u);
  // LoopRead sees both with their links.
  std::vector<int> seen;
  auto visit = [](DWORD, CRoDtbRecord*, int, int a, int, LONG_PTR data) {
    reinterpret_cast<std::vector<int>*>(data)->push_back(a);
    return 0;
  };
  EXPECT_EQ(work.LoopRead(0, visit, reinterpret_cast<LONG_PTR>(&seen), 1), 0);
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  ASSERT_EQ(work.DeleteAll(), 1);
  EXPECT_EQ(work.GetBaseLink(1, nullptr, nullptr, nullptr, nullptr), 0);
}

// After a pack, a link-only slot stands where an earlier record's head was;
// once its link goes, the slot shows no cell at all, while the cells inside a
// record of the store's own stay readable.
TEST_F(WorkDtbTest, ASlotThatLostItsLinkShowsNoCell) {
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  CRoDtbRecord a = LineRecord(100, 0, 110, 0), b = LineRecord(200, 0, 210, 0);
  ASSERT_EQ(work.Write(a, d.std, 1, 0), 1);
  ASSERT_EQ(work.Write(b, d.std, 2, 0), 2);
  ASSERT_EQ(work.Write(d.std, 3, 0), 3);
  ASSERT_EQ(work.Delete(1), 1);
  ASSERT_EQ(work.Pack(), 1);  // b at 1, the link-only slot at 2 over b's old head
  CRoDtbTemp* temp = work.GetDtbTemp();
  ASSERT_EQ(temp->GetBaseLink(2, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(work.Delete(2), 1);
  EXPECT_EQ(temp->GetPtr(2), nullptr);
  EXPECT_EQ(temp->GetCPtr(2), nullptr);
  std::vector<double> seen;
  auto visit = [](DWORD, CRoDtb*, DWORD, const DtbRecord* r, LONG_PTR data) {
    DtLine line{};
    std::memcpy(&line, &r->kind.line.line, sizeof line);
    reinterpret_cast<std::vector<double>*>(data)->push_back(line.start.x);
    return 0;
  };
  EXPECT_EQ(temp->LoopPtr(0, 0xFFFF, visit, reinterpret_cast<LONG_PTR>(&seen), 1), 0);
  EXPECT_EQ(seen, (std::vector<double>{200}));

  // A local polyline over several cells, followed by a further slot.
  std::vector<DPoint> pts;
  for (int i = 0; i < 40; ++i) pts.push_back(DPoint{double(i), double(i % 3)});
  CRoDtbRecord poly;
  const DtPolyLine pl{int32_t(pts.size()), pts.data(), 0};
  poly.SetDtPolyLine(&pl);
  const int at = work.Write(poly, d.std, 1, 0);
  ASSERT_GE(at, 1);
  ASSERT_GE(work.Write(d.std, 2, 0), at + 2);
  CRoDtbRecord back;
  ASSERT_GE(work.Read(at, &back, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_NE(back.RefDtPolyLine(), nullptr);
  EXPECT_EQ(back.RefDtPolyLine()->count, 40);
  EXPECT_DOUBLE_EQ(back.RefDtPolyLine()->points[39].x, 39);
}

TEST_F(WorkDtbTest, CopiesShareTheStoreWithoutDestroyingIt) {
  const int before = StoreCount();
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&d.fig), 0);
  work.Write(d.std, 1, 1);
  {
    CRoWorkDtb copy(work);
    EXPECT_EQ(copy.GetDtbTemp(), work.GetDtbTemp());
  }
  EXPECT_EQ(StoreCount(), before + 1);
  CRoWorkDtb second;
  second = work;  // opens its own store with the other's records
  ASSERT_NE(second.GetDtbTemp(), nullptr);
  EXPECT_NE(second.GetDtbTemp(), work.GetDtbTemp());
  EXPECT_EQ(StoreCount(), before + 2);
  EXPECT_EQ(second.FindBaseLinkToElemNo(d.std, 1), 1);
  EXPECT_EQ(d.fig.GetDtbCtrl()->GetPtr(second.GetDtbTemp()->GetDtbNo()), second.GetDtbTemp());
}

TEST_F(WorkDtbTest, InputPointsAreFoundWithinTheTolerance) {
  CRoErrorDist tol(0.01);
  CRoInputDtb input;
  ASSERT_GE(input.Open(&d.fig), 0);
  EXPECT_EQ(input.GetDtbTemp()->GetCondition(), 0x20107u);
  const DPoint at{10, 20};
  const int slot = input.Add(&at, 3, 1);
  ASSERT_EQ(slot, 1);
  SchPointRec pt{};
  int mark = 0;
  ASSERT_EQ(input.GetPoint(1, &pt, &mark), 1);
  EXPECT_EQ(pt.kind, 1);
  EXPECT_EQ(pt.layer, 3);
  EXPECT_DOUBLE_EQ(pt.x, 10);
  EXPECT_EQ(mark, 1);
  const struct {
    double x;
    int layer;
    int found;
  } cases[] = {{10.005, 3, 1}, {10.005, 4, 0}, {10.005, -1, 1}, {10.011, 3, 0}, {10, 3, 1}};
  for (const auto& c : cases) {
    const DPoint p{c.x, 20};
    EXPECT_EQ(input.FindPoint(&p, c.layer, nullptr), c.found) << c.x << " layer " << c.layer;
  }
  // A line record in the store is no input point.
  CRoDtbRecord rec = LineRecord(0, 0, 1, 1);
  input.Write(rec, -1, 0, 0);
  EXPECT_EQ(input.GetPoint(2, nullptr, nullptr), 0);
  const DPoint p{10, 20};
  ASSERT_EQ(input.FindPoint(&p, 3, nullptr), 1);
  EXPECT_EQ(input.DeletePoint(&p, 3), 1);
  EXPECT_EQ(input.FindPoint(&p, -1, nullptr), 0);
  EXPECT_EQ(input.DeletePoint(&p, 3), 0);
  input.Add(&p, 1, 0);
  ASSERT_EQ(input.DeletePointAll(), 1);
  EXPECT_EQ(input.FindPoint(&p, -1, nullptr), 0);
  input.Close();
  EXPECT_EQ(input.Add(&p, 1, 0), -1);
}

TEST_F(WorkDtbTest, InputPointsWithoutAPenTakeTheLowestShownPen) {
  CRoInputDtb input;
  ASSERT_GE(input.Open(&d.fig), 0);
  CRoFigInt* fi = d.fig.GetFigInt();
  ASSERT_NE(fi, nullptr);
  ElemMask mask;
  std::memcpy(&mask, fi->GetDrawMask(), sizeof mask);
  const struct {
    uint32_t penWord;
    int pen;
    int expected;
  } cases[] = {{0xFFFFFFFFu, -1, 0}, {0xFFFFFFF8u, -1, 3}, {0xFFFF0000u, -1, 16}, {0xFFFF0000u, 5, 5}};
  for (const auto& c : cases) {
    mask.pen[0] = c.penWord;
    fi->SetDrawMask(reinterpret_cast<const BYTE*>(&mask));
    const DPoint at{1, 2};
    const int slot = input.Add(&at, 0, 0, c.pen, -1, -1);
    ASSERT_GT(slot, 0);
    CRoDtbRecord rec;
    ASSERT_GE(input.GetDtbTemp()->GetRecord(DWORD(slot), rec.GetDtbRecordPtr()), 0);
    EXPECT_EQ(rec.GetDtbRecordPtr()->kind.point.attr.pen, c.expected) << std::hex << c.penWord;
  }
}


// A copied store set keeps a work store's temporary store temporary: owned
// by the copy, with its links and under its number; plain stores stay plain.
TEST(DtbCtrlCopy, TemporaryStoresStayTemporaryInTheCopy) {
  Drawing d;
  CRoWorkDtb work;
  const int no = work.Open(&d.fig);
  ASSERT_GE(no, 0);
  ASSERT_EQ(work.Write(d.std, 2, 1), 1);
  CRoDtbCtrl copy;
  copy = *d.fig.GetDtbCtrl();
  auto* temp = dynamic_cast<CRoDtbTemp*>(copy.GetPtr(no));
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(temp, work.GetDtbTemp());
  EXPECT_EQ(temp->GetDtbCtrl(), &copy);
  EXPECT_STREQ(temp->GetName(), work.GetDtbTemp()->GetName());
  DWORD local = 9;
  int dtb = -1, address = 0, mark = 0;
  EXPECT_GE(temp->GetBaseLink(1, &local, &dtb, &address, &mark), 0);
  EXPECT_EQ(dtb, d.std);
  EXPECT_EQ(address, 2);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(dynamic_cast<CRoDtbTemp*>(copy.GetPtr(d.std)), nullptr);
  ASSERT_NE(copy.GetPtr(d.std), nullptr);
  EXPECT_EQ(copy.GetPtr(d.std)->GetRecordCount(), 3);
}

// A work store shows other stores' records as its own: whether one has an
// ex-attribute part is left to the walk, not read from its cells.
TEST(DtbTemp, StoresShowingOtherRecordsLeaveExAttributesToTheWalk) {
  Drawing d;
  EXPECT_FALSE(d.Std()->MayHoldExAttr()) << "plain lines only";
  CRoDtbTemp t("T");
  t.SetDtbCtrl(d.fig.GetDtbCtrl());
  ASSERT_GT(t.Write(d.std, 1, 0), 0);
  EXPECT_TRUE(t.MayHoldExAttr());
}

}  // namespace
