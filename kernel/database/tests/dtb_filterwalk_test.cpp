// Tests kernel/database/RoDtbIndex.cpp, kernel/database/RoDtb.cpp.
// The filtered top-level walk visits exactly the records of the shown
// layers and pens (nodes and records without a layer always), through
// writes, deletes, changes of layer and pen, undo and redo, many changes at
// once, and loading; a filtered walk in a box keeps the box's records.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"

namespace dtb_filterwalk_test {

using Addresses = std::vector<DWORD>;

int Collect(DWORD, CRoDtb*, DWORD a, const DtbRecord*, LONG_PTR data) {
  reinterpret_cast<Addresses*>(data)->push_back(a);
  return 0;
}

// The pen a record is drawn with; -1 for kinds without one and records
// naming a procedure.
int PenOf(const DtbRecord* r) {
  if (r->condition & DTB_COND_PROCEDURE) return -1;
  switch (r->etype) {
    case DTB_ETYPE_POINT: return r->kind.point.attr.pen;
    case DTB_ETYPE_LINE: return r->kind.line.attr.pen;
    case DTB_ETYPE_ARC: return r->kind.arc.attr.pen;
    case DTB_ETYPE_ELLIPSE: return r->kind.ellipse.attr.pen;
    case DTB_ETYPE_POLYLINE: return r->kind.poly.attr.pen;
    case DTB_ETYPE_CHAR: return r->kind.chr.info.Attr.pen;
    default: return -1;
  }
}

struct Expect {
  const DtbWalkFilter* filter;
  Addresses* out;
};

// The reference: every top-level record read and tested.
int CollectIfShown(DWORD, CRoDtb*, DWORD a, const DtbRecord* r, LONG_PTR data) {
  auto* e = reinterpret_cast<Expect*>(data);
  const bool anyLayer = r->etype == DTB_ETYPE_NODE || r->layer >= 65534;
  if (!anyLayer && !e->filter->layers.Has(r->layer)) return 0;
  const int pen = PenOf(r);
  if (e->filter->bPens && pen >= 0 && !(e->filter->pens[pen / 32] >> (pen % 32) & 1)) return 0;
  e->out->push_back(a);
  return 0;
}

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoDtb* dtb = set->GetPtr(no);
  CRoUndoCtrl* undo = fig.GetUndoCtrl();
  std::mt19937 rng{3};

  int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }

  void Record() {
    const int layer = I(0, 5);
    const LinAttr la{uint8_t(I(1, 6)), 0, 0, 0, 0, 0};
    const DPoint p{U(0, 1000), U(0, 1000)};
    switch (I(0, 4)) {
      case 0: {
        const DtLine l{p, {p.x + U(-50, 50), p.y + U(-50, 50)}};
        set->Write(no, layer, &l, &la);
        break;
      }
      case 1: {
        DPoint pts[3] = {p, {p.x + 10, p.y}, {p.x, p.y + 10}};
        const DtPolyLine pl{3, pts, 0};
        set->Write(no, layer, &pl, &la);
        break;
      }
      case 2: {
        ChrInfo info{};
        info.Height = info.Width = info.LineSpace = 10;
        info.Attr.pen = uint8_t(I(1, 6));
        set->Write(no, I(0, 1) ? layer : 65535, &p, &info, "TEXT");
        break;
      }
      case 3: {
        const PntAttr pa{uint8_t(I(1, 6)), 0, 0};
        set->Write(no, layer, &p, &pa);
        break;
      }
      default: {
        DWORD node = 0;
        if (set->WriteNodeBegin(no, layer, "BaseModule::Group::g", 0, &node) < 1) break;
        const DtLine l{p, {p.x + 5, p.y + 5}};
        set->Write(no, layer, &l, &la);
        set->NodeEnd(no, -1);
        break;
      }
    }
  }

  // A top-level record's layer or pen changed.
  void Change(DWORD a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) < 0) return;
    DtbRecord* p = r.GetDtbRecordPtr();
    if ((p->cellFlags & DTB_CELL_DELETED) || p->level != 0 || p->etype == DTB_ETYPE_NODE) return;
    if (I(0, 1)) {
      p->layer = uint16_t(I(0, 5));
    } else if (p->etype == DTB_ETYPE_CHAR) {
      p->kind.chr.info.Attr.pen = uint8_t(I(1, 6));
    } else if (p->etype != DTB_ETYPE_POINT) {
      p->kind.line.attr.pen = uint8_t(I(1, 6));  // lines and polylines alike
    }
    set->Update(no, a, r);
  }

  Addresses TopLevel() {
    Addresses v;
    dtb->LoopPtr(DTB_LOOP_TOP, 0xFFFF, Collect, LONG_PTR(&v));
    return v;
  }
};

DtbWalkFilter Filter(std::initializer_list<int> layers, std::initializer_list<int> pens) {
  DtbWalkFilter f;
  for (int l : layers) f.layers.Add(l);
  if (pens.size() > 0) {
    f.bPens = true;
    for (int p : pens) f.pens[p / 32] |= 1u << (p % 32);
  }
  return f;
}

void ExpectSameAsReadingEveryRecord(Drawing& d, const char* what) {
  const DtbWalkFilter filters[] = {Filter({0, 2, 4}, {}), Filter({1, 3, 5}, {2, 4}), Filter({0}, {1}),
                                   Filter({}, {1, 2, 3, 4, 5, 6})};
  int k = 0;
  for (const DtbWalkFilter& f : filters) {
    Addresses expected, got;
    Expect e{&f, &expected};
    d.dtb->LoopPtr(DTB_LOOP_TOP, 0xFFFF, CollectIfShown, LONG_PTR(&e));
    d.dtb->LoopPtrFiltered(DTB_LOOP_TOP, 0xFFFF, nullptr, {}, f, 0, nullptr, Collect, LONG_PTR(&got));
    EXPECT_EQ(got, expected) << what << ", filter " << k;
    EXPECT_FALSE(expected.empty()) << what << ", filter " << k;
    ++k;
  }
}

TEST(DtbFilteredWalk, VisitsTheShownRecordsThroughEditsUndoAndLoading) {
  Drawing d;
  for (int i = 0; i < 400; ++i) d.Record();
  ExpectSameAsReadingEveryRecord(d, "written");
  ASSERT_NE(d.dtb->GetSpatialIndex(), nullptr);

  d.set->StartUndoBlock("more");
  for (int i = 0; i < 60; ++i) d.Record();
  d.set->EndUndoBlock("more");
  ExpectSameAsReadingEveryRecord(d, "appended");

  const Addresses top = d.TopLevel();
  d.set->StartUndoBlock("change");
  for (int i = 0; i < 80; ++i) d.Change(top[size_t(d.I(0, int(top.size()) - 1))]);
  d.set->EndUndoBlock("change");
  ExpectSameAsReadingEveryRecord(d, "layers and pens changed");

  d.set->StartUndoBlock("delete");
  for (int i = 0; i < 50; ++i) d.set->Delete(d.no, top[size_t(d.I(0, int(top.size()) - 1))]);
  d.set->EndUndoBlock("delete");
  ExpectSameAsReadingEveryRecord(d, "deleted");

  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(d.undo->DoUndo(), 0);
    ExpectSameAsReadingEveryRecord(d, "undone");
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(d.undo->DoRedo(), 0);
    ExpectSameAsReadingEveryRecord(d, "redone");
  }

  // More changes than the index follows one by one: it starts again.
  for (int i = 0; i < 3000; ++i) d.Record();
  ExpectSameAsReadingEveryRecord(d, "many written");

  // The store loaded over itself.
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    d.dtb->Serialize(ar);
  }
  const Addresses before = d.TopLevel();
  d.dtb->RemoveAll();
  for (int i = 0; i < 30; ++i) d.Record();
  ExpectSameAsReadingEveryRecord(d, "emptied and written");
  f.SeekToBegin();
  {
    CArchive ar(&f, CArchive::load);
    d.dtb->Serialize(ar);
  }
  ASSERT_EQ(d.TopLevel(), before);
  ExpectSameAsReadingEveryRecord(d, "loaded");
}

// A filtered walk in a box visits the box's walk minus the filtered-out
// records; with the index off, every cell.
TEST(DtbFilteredWalk, InABoxKeepsTheBoxAndWithoutTheIndexWalksEverything) {
  Drawing d;
  for (int i = 0; i < 500; ++i) d.Record();
  const DRect box{200, 200, 400, 300};
  const DtbWalkFilter f = Filter({1, 2}, {1, 2, 3});
  Addresses inBox, filtered;
  d.dtb->LoopPtrInBox(DTB_LOOP_TOP, 0xFFFF, box, {}, 0, nullptr, Collect, LONG_PTR(&inBox));
  d.dtb->LoopPtrFiltered(DTB_LOOP_TOP, 0xFFFF, &box, {}, f, 0, nullptr, Collect, LONG_PTR(&filtered));
  Addresses shown, expected;
  Expect e{&f, &shown};
  d.dtb->LoopPtr(DTB_LOOP_TOP, 0xFFFF, CollectIfShown, LONG_PTR(&e));
  for (DWORD a : inBox)
    if (std::binary_search(shown.begin(), shown.end(), a)) expected.push_back(a);
  EXPECT_EQ(filtered, expected);
  EXPECT_LT(filtered.size(), inBox.size());
  EXPECT_FALSE(filtered.empty());

  const int was = CRoDtb::SetSpatialIndex(0);
  Addresses all;
  d.dtb->LoopPtrFiltered(DTB_LOOP_TOP, 0xFFFF, &box, {}, f, 0, nullptr, Collect, LONG_PTR(&all));
  CRoDtb::SetSpatialIndex(was);
  EXPECT_EQ(all, d.TopLevel());
}

}  // namespace dtb_filterwalk_test
