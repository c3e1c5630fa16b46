// Tests kernel/database/RoDtbCtrlLoop.cpp.
// Packing every store gives placed parts the new addresses of their
// definitions as updates that the parts' procedures hear of.
#include <gtest/gtest.h>

#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "entities/tests/arrange_fixture.h"

namespace arrange_relink_test {

// Counts the updates of the records that name it.
class CArrangeRelinkUpdates : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CArrangeRelinkUpdates)

 public:
  static int updates;
  int DtbUpdate(CRoDtbRecord*) override {
    ++updates;
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CArrangeRelinkUpdates, CRoSubEntityProc)
int CArrangeRelinkUpdates::updates = 0;

TEST(ArrangeRelink, PlacedPartsAreRelinkedThroughUpdates) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CArrangeRelinkUpdates));
  arrange_fixture::Drawing f;
  const DWORD u = f.Define("BaseModule::Figure::U");
  f.Line(f.arrNo, {0, 0}, {5, 5});
  f.End(f.arrNo);
  const DWORD a = f.Define("BaseModule::Figure::A");
  f.Line(f.arrNo, {-20, 0}, {20, 0});
  f.End(f.arrNo);
  const DWORD pa = f.Place(f.std, a, "BaseModule::Figure::A", {100, 100});
  CRoDtbRecord part;
  ASSERT_GE(f.set->Read(f.std, pa, &part), 0);
  ASSERT_EQ(part.SetSubEntityProc("CArrangeRelinkUpdates", nullptr, 0), 1);
  ASSERT_EQ(f.set->UpdateRecord(part, 0, 0), 1);
  ASSERT_EQ(f.arr.Remove(u), 1);
  f.set->EndUndoBlock(nullptr);

  CArrangeRelinkUpdates::updates = 0;
  ASSERT_EQ(f.set->Pack(-1, nullptr), 1);
  const DWORD na = f.arr.Find("BaseModule::Figure::A");
  ASSERT_LT(na, a);
  int relinked = 0;
  for (DWORD r = 1; r <= static_cast<DWORD>(f.set->GetRecordCount(f.std)); ++r) {
    CRoDtbRecord rec;
    if (f.set->Read(f.std, r, &rec) < 0 || rec.IsDelete()) continue;
    if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&rec)) relinked += e->Link == na;
  }
  EXPECT_EQ(relinked, 1);
  // The packs copy the part with the store-level write; the relink is the
  // one update.
  EXPECT_EQ(CArrangeRelinkUpdates::updates, 1);
  EXPECT_EQ(f.set->IsDisplay(f.std), 1);
}

}  // namespace arrange_relink_test
