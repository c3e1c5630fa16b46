// Tests kernel/entities/RoParamOpCtrl.cpp and kernel/entities/RoParamKeyword.cpp.
// The parametric controller: operation numbers and stamps, removal, the
// stored forms "@RoParamOpCtrl@" and "@ParamArrangeData@" byte for byte with
// their refusals, drawing extra data and record attributes, building a part
// in place; keyword replacement (self-referring values end), user
// parameters and the display order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AfxThrows.h"
#include "ArchiveBytes.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoPrmArgEntitySubProc.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace param_ctrl_test {

using brask_test::Bytes;

TEST(ParamCtrl, OperationNumbersAndStamps) {
  CRoParamOpCtrl a, b;
  EXPECT_NE(a.GetStamp(), b.GetStamp());  // controllers alive together never share a stamp
  EXPECT_EQ(a.Add(PRMOP_PRLL), 0);
  EXPECT_EQ(a.Add(PRMOP_NONE4), 1);
  EXPECT_EQ(a.Add(12), 2);
  EXPECT_EQ(a.GetOpRec(0)->GetParamNo() & 0xFFFF, 1u);
  EXPECT_EQ(a.GetOpRec(1)->GetParamNo() & 0xFFFF, 2u);
  EXPECT_EQ(a.GetOpRec(0)->GetParamNo() >> 16, a.GetStamp());
  EXPECT_EQ(a.GetOpRec(1)->GetKind(), PRMOP_NONE4);
  EXPECT_EQ(a.GetOpRec(2)->GetKind(), 0);
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { a.GetOpRec(3); }));
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { a.RemoveAt(-1); }));
}

TEST(ParamCtrl, RemovingAnOperationTakesOnlyItsItems) {
  CRoParamOpCtrl ctrl;
  CRoParamOpRec move;
  move.SetPrll(1, 2);
  move.GetParamItem(1);
  ctrl.Add(move);
  ctrl.Add(move);
  ASSERT_EQ(ctrl.GetCollected().GetSize(), 2);
  const CRoParamPropItem* kept = ctrl.GetCollected()[1];
  ctrl.RemoveAt(0);
  ASSERT_EQ(ctrl.GetCollected().GetSize(), 1);
  EXPECT_EQ(ctrl.GetCollected()[0], kept);
  EXPECT_EQ(ctrl.FindOpRec(const_cast<CRoParamPropItem*>(kept)), ctrl.GetOpRec(0));
}

CRoParamOpCtrl& Sample(CRoParamOpCtrl& ctrl) {
  ctrl.GetName() = "部品";
  CRoParamOpRec move;
  move.SetPrll(3, 0);
  move.GetParamItem(1)->SetValue(3.0);
  ctrl.Add(move);
  CRoParamPropItem u;
  u.SetValiable(PRMITEM_DOUBLE, "幅", "{U1}", "12");
  ctrl.AddUserParamItem(u, 0);
  ctrl.GetDispOrder().Add("{U1}");
  return ctrl;
}

TEST(ParamCtrl, StoredFormIsByteExact) {
  CRoParamOpCtrl ctrl;
  Sample(ctrl);
  const std::string bytes = brask_test::Save(ctrl);
  Bytes head;
  head.str("@RoParamOpCtrl@").u32(2).str("部品").u32(2).u16(1);
  EXPECT_EQ(bytes.substr(0, head.s.size()), head.s);
  Bytes tail;
  tail.u16(1).str("{U1}").u16(ctrl.GetStamp());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.s.size()), tail.s);

  CRoParamOpCtrl back;
  ASSERT_EQ(brask_test::Load(back, bytes), -1);
  EXPECT_EQ(back.GetStamp(), ctrl.GetStamp());
  EXPECT_EQ(brask_test::Save(back), bytes);
  // Reading rebuilt the keyword map and the display order.
  CString v;
  EXPECT_TRUE(back.GetKeywordMap().Lookup("{U1}", v));
  EXPECT_STREQ(v.GetString(), "12");
  ASSERT_EQ(back.GetCollected().GetSize(), 2);
  EXPECT_STREQ(back.GetCollected()[0]->m_strName.GetString(), "{U1}");
}

TEST(ParamCtrl, OlderVersionsAndRefusals) {
  CRoParamOpCtrl ctrl;
  Sample(ctrl);
  std::string bytes = brask_test::Save(ctrl);
  std::string v1 = bytes.substr(0, bytes.size() - 2);
  v1[16] = 1;
  CRoParamOpCtrl back;
  ASSERT_EQ(brask_test::Load(back, v1), -1);
  EXPECT_EQ(back.GetStamp(), 0);
  back.Add(PRMOP_PRLL);  // numbered under stamp 0
  EXPECT_STREQ(back.GetOpRec(1)->GetSubExAttrID(0).Left(21).GetString(), "RoPrm::Rec::ID=0x0000");
  std::string v3 = bytes, tag = bytes;
  v3[16] = 3;
  tag[1] = '#';
  std::string name;
  EXPECT_EQ(brask_test::Load(back, v3), CArchiveException::badSchema);
  EXPECT_EQ(brask_test::Load(back, tag, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamOpCtrl");
  for (size_t n = 0; n < bytes.size(); n += 5) EXPECT_NE(brask_test::Load(back, bytes.substr(0, n)), -1) << n;
}

struct ArrangeData {
  CRoParamOpCtrl* c;
  void Serialize(CArchive& ar) { c->SerializeArrangeData(ar); }
};

TEST(ParamCtrl, PlacementDataBesideAPlacedRecord) {
  CRoParamOpCtrl ctrl;
  Sample(ctrl);
  CRoDtbRecord rec;
  const DtLine l{{0, 0}, {1, 0}};
  rec.SetDtLine(&l);
  EXPECT_GT(ctrl.SetSubExAttrArgData(&rec), 0);
  ASSERT_EQ(ctrl.GetArrangeItems().GetSize(), 1);  // the collected input items
  ArrangeData ad{&ctrl};
  const std::string bytes = brask_test::Save(ad);
  Bytes head;
  head.str("@ParamArrangeData@").u32(1).str("").str("部品").f64(0).f64(0).u16(1);
  EXPECT_EQ(bytes.substr(0, head.s.size()), head.s);

  const DPoint mv{5, -2};
  rec.MovePrll(&mv);
  CRoParamOpCtrl placed;
  EXPECT_EQ(placed.GetSubExAttrArgData(&rec), 1);
  EXPECT_EQ(placed.GetBasePoint().x, 5);
  EXPECT_EQ(placed.GetBasePoint().y, -2);
  EXPECT_EQ(placed.GetArrangeItems().GetSize(), 1);

  CRoParamOpCtrl back;
  ArrangeData bd{&back};
  std::string v2 = bytes, tag = bytes;
  v2[19] = 2;
  tag[4] = '?';
  EXPECT_EQ(brask_test::Load(bd, v2), CArchiveException::badSchema);
  EXPECT_EQ(brask_test::Load(bd, tag), CArchiveException::badIndex);
  ASSERT_EQ(brask_test::Load(bd, bytes), -1);
  EXPECT_EQ(brask_test::Save(bd), bytes);
}

TEST(ParamCtrl, RecordAttributeAndExtraData) {
  CRoFig fig;
  CRoParamOpCtrl empty;
  EXPECT_EQ(empty.SetFigExtraData(&fig), 0);
  EXPECT_EQ(empty.SetFigExtraData(nullptr), 0);
  CRoParamOpCtrl ctrl;
  Sample(ctrl);
  EXPECT_EQ(ctrl.SetFigExtraData(&fig), 1);
  CRoParamOpCtrl back;
  EXPECT_EQ(back.GetFigExtraData(&fig), 1);
  EXPECT_EQ(brask_test::Save(back), brask_test::Save(ctrl));

  CRoDtbRecord rec;
  const DtLine l{{0, 0}, {1, 0}};
  rec.SetDtLine(&l);
  EXPECT_FALSE(CRoParamOpCtrl::HasSubExAttr(&rec));
  EXPECT_GT(ctrl.SetRecordSubExAttr(&rec), 0);
  EXPECT_TRUE(CRoParamOpCtrl::HasSubExAttr(&rec));
  CRoParamOpCtrl fromRec;
  EXPECT_EQ(fromRec.GetRecordSubExAttr(&rec), 1);
  EXPECT_EQ(fromRec.GetCount(), 1);
}

TEST(ParamCtrl, ReadingFromADrawingClearsOtherControllersMarks) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine l{{0, 0}, {10, 0}};
  const DWORD own = static_cast<DWORD>(set->Write(std, 0xFFFF, &l, &ink));
  const DWORD stale = static_cast<DWORD>(set->Write(std, 0xFFFF, &l, &ink));
  CRoParamOpCtrl ctrl, other;
  ctrl.Add(PRMOP_PRLL);
  other.Add(PRMOP_PRLL);
  for (auto [at, op] : {std::pair{own, ctrl.GetOpRec(0)}, std::pair{stale, other.GetOpRec(0)}}) {
    CRoDtbRecord r;
    ASSERT_TRUE(CRoParamOpRec::ReadLive(set, std, at, &r));
    op->SetRecordSubExAttr(&r);
    op->SetSubExAttrCArcTarget(&r, 1);
    ASSERT_NE(set->UpdateRecord(r, 1, 0), 0);
  }
  ASSERT_EQ(ctrl.SetFigExtraData(&fig), 1);
  CRoParamOpCtrl back;
  ASSERT_EQ(back.GetFigExtraData(&fig), 1);
  CRoDtbRecord r;
  CRoParamOpRec::ReadLive(set, std, own, &r);
  EXPECT_FALSE(r.IsSubExAttrEmpty());
  CRoParamOpRec::ReadLive(set, std, stale, &r);
  EXPECT_TRUE(r.IsSubExAttrEmpty());
}

TEST(ParamCtrl, BuildingInPlaceReplacesThePart) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine l{{0, 0}, {10, 0}}, other{{0, 5}, {10, 5}};
  const DWORD a = static_cast<DWORD>(set->Write(std, 0xFFFF, &l, &ink));
  set->Write(std, 0xFFFF, &other, &ink);
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_PRLL);
  CRoParamOpRec* op = ctrl.GetOpRec(0);
  op->GetParamItem(2)->SetValue(7.0);
  CRoDtbRecord rec;
  ASSERT_TRUE(CRoParamOpRec::ReadLive(set, std, a, &rec));
  op->SetRecordSubExAttr(&rec);
  ASSERT_NE(set->UpdateRecord(rec, 1, 0), 0);
  ctrl.Add(PRMOP_ROTE);  // no record is marked for it: dropped from the build

  EXPECT_EQ(ctrl.DoParamProc(&fig, set->GetPtr(std), &fig, set->GetPtr(std)), 1);
  EXPECT_EQ(ctrl.GetCount(), 1);
  int lines = 0, moved = 0, marked = 0;
  struct Count {
    int *lines, *moved, *marked;
  } count{&lines, &moved, &marked};
  set->LoopRead(
      std, 0x100,
      [](DWORD, CRoDtbRecord* r, LONG_PTR p) {
        auto* c = reinterpret_cast<Count*>(p);
        DtLine got;
        if (r->IsDelete() || !r->GetDtLine(&got)) return 0;
        ++*c->lines;
        if (got.start.y == 7) ++*c->moved;
        if (!r->IsSubExAttrEmpty()) ++*c->marked;
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&count));
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(ctrl.DoParamProc(nullptr, set->GetPtr(std), &fig, set->GetPtr(std)), 0);
}

// The built part is moved to the origin from the point marked as its base
// point, else from the drawing's origin point; the mark does not stay.
TEST(ParamCtrl, BuiltPartMovesFromItsBasePoint) {
  for (bool marked : {true, false}) {
    CRoFig fig;
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    const int dst = set->Create("RESULT");
    ASSERT_GE(dst, 0);
    const DPoint origin{2, 1};
    ASSERT_NE(fig.GetFigInt()->SetOrgPoint(&origin, -1), 0);
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    const PntAttr dot{1, 0, 0};
    const DtLine l{{10, 0}, {20, 0}};
    set->Write(std, 0xFFFF, &l, &ink);
    const DPoint at{5, 5};
    const DWORD p = static_cast<DWORD>(set->Write(std, 0xFFFF, &at, &dot));
    if (marked) {
      CRoDtbRecord rec;
      ASSERT_TRUE(CRoParamOpRec::ReadLive(set, std, p, &rec));
      const int one = 1;
      ASSERT_NE(rec.SetSubExAttr(PRM_CTRL_BASEPNT, &one, sizeof one), 0);
      ASSERT_NE(set->UpdateRecord(rec, 1, 0), 0);
    }
    CRoParamOpCtrl ctrl;
    ASSERT_EQ(ctrl.DoParamProc(&fig, set->GetPtr(std), &fig, set->GetPtr(dst)), 1);
    const DPoint from = marked ? at : origin;
    int lines = 0, points = 0;
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(dst)); ++a) {
      CRoDtbRecord r;
      if (set->Read(dst, a, &r) < 0 || r.IsDelete()) continue;
      DtLine got{};
      DPoint q{};
      if (r.GetDtLine(&got)) {
        ++lines;
        EXPECT_DOUBLE_EQ(got.start.x, 10 - from.x) << marked;
        EXPECT_DOUBLE_EQ(got.start.y, 0 - from.y) << marked;
      } else if (r.GetDtPoint(&q)) {
        ++points;
        EXPECT_TRUE(r.IsSubExAttrEmpty()) << "the base point mark goes";
      }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(points, 1);
  }
}

// A parametric part is the first group node of its kind among the store's records.
TEST(ParamCtrl, FindParamNodeFindsTheParametricGroup) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  EXPECT_EQ(CRoParamOpCtrl::FindParamNode(set, std), 0u) << "an empty store";
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine l{{0, 0}, {10, 0}};
  set->Write(std, 0xFFFF, &l, &ink);
  DWORD plain = 0, first = 0, second = 0;
  ASSERT_GT(set->WriteNodeBegin(std, 0, "BaseModule::Group::Unit", 0, &plain), 0);
  set->Write(std, 0xFFFF, &l, &ink);
  set->NodeEnd(std, -1);
  EXPECT_EQ(CRoParamOpCtrl::FindParamNode(set, std), 0u) << "a group of another kind";
  ASSERT_GT(set->WriteNodeBegin(std, 0, "BaseModule::Group::Prm::A", 0, &first), 0);
  set->Write(std, 0xFFFF, &l, &ink);
  set->NodeEnd(std, -1);
  ASSERT_GT(set->WriteNodeBegin(std, 0, "BaseModule::Group::Prm::B", 0, &second), 0);
  set->NodeEnd(std, -1);
  EXPECT_EQ(CRoParamOpCtrl::FindParamNode(set, std), first);
  EXPECT_EQ(CRoParamOpCtrl::FindParamNode(nullptr, std), 0u);
}

TEST(ParamKeyword, ReplacementExpandsAndEnds) {
  CMapStringToString map;
  map.SetAt("{U1}", "10");
  map.SetAt("{U2}", "{U1}*2");
  CString t = "{U2}+1";
  CRoParamOpCtrl::ReplaceKeyword(t, &map);
  EXPECT_STREQ(t.GetString(), "10*2+1");
  t = "1+2";
  CRoParamOpCtrl::ReplaceKeyword(t, &map);
  EXPECT_STREQ(t.GetString(), "1+2");
  // Values that name themselves, directly or round a loop, end all the same.
  CMapStringToString loop;
  loop.SetAt("{U1}", "{U1}+1");
  loop.SetAt("{U2}", "{U3}");
  loop.SetAt("{U3}", "{U2}");
  t = "{U1}*{U2}";
  CRoParamOpCtrl::ReplaceKeyword(t, &loop);
  EXPECT_LE(t.GetLength(), 70000);
}

TEST(ParamKeyword, UserParameters) {
  CRoParamOpCtrl ctrl;
  CRoParamPropItem a, b;
  a.m_strName = "{U3}";
  b.m_strName = "{U4}";
  ctrl.AddUserParamItem(a, 0);
  ctrl.AddUserParamItem(b, 0);
  EXPECT_STREQ(ctrl.CreateUserParamItemName().GetString(), "{U5}");
  CRoParamOpCtrl other;
  CRoParamPropItem c;
  EXPECT_EQ(other.AddUserParamItem(c, 0), 0);
  EXPECT_STREQ(c.m_strName.GetString(), "{U1}");
  CRoParamPropItem d;
  other.AddUserParamItem(d, 0);
  EXPECT_STREQ(other.CreateUserParamItemName().GetString(), "{U3}");
  CRoParamPropItem bad;
  bad.m_strName = "ABCD";
  EXPECT_EQ(other.AddUserParamItem(bad, 0), -1);
  EXPECT_EQ(other.GetUserParamCount(), 2);
  CRoParamPropItem again;
  again.m_strName = "{U1}";
  again.m_strTitle = "高さ";
  EXPECT_EQ(other.AddUserParamItem(again, 0), -1);
  EXPECT_EQ(other.AddUserParamItem(again, 1), 0);
  EXPECT_EQ(other.FindUserParamItemFromTitle("高さ", 0), 0);
  EXPECT_EQ(other.FindUserParamItemFromTitle("高さ", 2), -1);
  auto* owned = new CRoParamPropItem;
  owned->SetValue("5");
  EXPECT_EQ(other.AddUserParamItem(owned), 2);
  EXPECT_STREQ(owned->m_strName.GetString(), "{U3}");
  EXPECT_TRUE(owned->m_dwFlags & PRMITEM_USER);
  other.RemoveUserParamItem(2);  // taken out, not deleted
  delete owned;
  EXPECT_EQ(other.FindUserParamItem("{U3}"), -1);
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { other.RemoveUserParamItem(5); }));
}

TEST(ParamKeyword, ListRowsEnterTheirIndex) {
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_DELETE);
  CRoParamPropItem* del = ctrl.GetOpRec(0)->GetParamItem(121);
  del->SetValue(1);
  del->m_strValue = "する";
  ctrl.UpdateKeywordMap(nullptr);
  CString v;
  ASSERT_TRUE(ctrl.GetKeywordMap().Lookup(del->m_strName, v));
  EXPECT_STREQ(v.GetString(), "1");
}

TEST(ParamKeyword, DisplayOrder) {
  CRoParamOpCtrl ctrl;
  CRoParamOpRec move;
  move.SetPrll(1, 1);
  move.GetParamItem(1);
  move.GetParamItem(2);
  ctrl.Add(move);
  ctrl.Add(move);
  CRoParamPropItem u;
  u.m_strName = "{U1}";
  ctrl.AddUserParamItem(u, 0);
  const CString first = ctrl.GetOpRec(0)->GetItems()[0]->m_strName;
  const CString second = ctrl.GetOpRec(1)->GetItems()[1]->m_strName;
  // An order that names nothing keeps the collected order.
  ctrl.GetDispOrder().Add("{X9}");
  EXPECT_EQ(ctrl.ApplyDispOrder(nullptr), 1);
  ASSERT_EQ(ctrl.GetCollected().GetSize(), 5);
  EXPECT_EQ(ctrl.GetCollected()[0]->m_strName, first);
  // The user parameter first, then the second operation's group.
  ctrl.GetDispOrder().RemoveAll();
  ctrl.GetDispOrder().Add("{U1}");
  ctrl.GetDispOrder().Add(second);
  ctrl.ApplyDispOrder(nullptr);
  ASSERT_EQ(ctrl.GetCollected().GetSize(), 5);
  EXPECT_STREQ(ctrl.GetCollected()[0]->m_strName.GetString(), "{U1}");
  EXPECT_EQ(ctrl.GetCollected()[1]->m_strName, second);
  EXPECT_EQ(ctrl.GetOpRec(0)->GetItems()[1]->m_strName, second);  // its operation moved first
  CRoParamPropArray none;
  EXPECT_EQ(ctrl.ApplyDispOrder(&none), 0);
}

// Items that are not input items (the measured reference values) are
// collected for the order but dropped when they are left over; a group's
// leading items, reference items too, follow it when the next name leaves
// the group.
TEST(ParamKeyword, DisplayOrderDropsLeftReferenceItemsAndFlushesGroups) {
  for (bool leave : {false, true}) {
    CRoParamOpCtrl ctrl;
    CRoParamOpRec stretch;
    const DPoint mv{0, 0};
    stretch.SetParm(&mv, nullptr, 2);
    stretch.GetParamItem(62);
    stretch.GetParamItem(63);
    stretch.GetParamItem(69);  // a reference value
    ctrl.Add(stretch);
    CRoParamPropItem u;
    u.m_strName = "{U1}";
    ctrl.AddUserParamItem(u, 0);
    const CRoParamPropArray& items = ctrl.GetOpRec(0)->GetItems();
    const std::string dx = items[0]->m_strName.GetString(), dy = items[1]->m_strName.GetString(),
                      bl = items[2]->m_strName.GetString();
    ctrl.GetDispOrder().Add(dx.c_str());
    if (leave) ctrl.GetDispOrder().Add("{U1}");
    EXPECT_EQ(ctrl.ApplyDispOrder(nullptr), 1);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < ctrl.GetCollected().GetSize(); ++i)
      names.emplace_back(ctrl.GetCollected()[i]->m_strName.GetString());
    const std::vector<std::string> want =
        leave ? std::vector<std::string>{dx, dy, bl, "{U1}"} : std::vector<std::string>{dx, dy, "{U1}"};
    EXPECT_EQ(names, want) << leave;
  }
}

}  // namespace param_ctrl_test
