// Tests kernel/entities/RoParamOpRec.cpp.
// Operation records: parameter items per kind and their copy into the block,
// identifiers and operation data on records, reference points, copies, and
// the byte-exact stored form with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxexcept.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpRec.h"
#include "figure/RoFig.h"

namespace param_oprec_test {

using brask_test::Bytes;

TEST(ParamOpRec, ItemsFollowTheKind) {
  CRoParamOpRec rote, move;
  const DPoint c{1, 2};
  rote.SetRote(&c, 30);
  move.SetPrll(5, 6);
  move.SetParamNo(0x00020003);
  EXPECT_EQ(rote.GetParamItem(1), nullptr);
  EXPECT_EQ(rote.GetItems().GetSize(), 0);
  CRoParamPropItem* cx = move.GetParamItem(21);
  ASSERT_NE(cx, nullptr);
  EXPECT_STREQ(cx->m_strName.GetString(), "{A3_CX}");
  EXPECT_EQ(cx->m_dwOpNo, 0x00020003u);
  EXPECT_EQ(move.ExtractParameter(cx), 0);
  EXPECT_EQ(move.GetParamItem(21), cx);
  EXPECT_EQ(move.GetItems().GetSize(), 1);
  EXPECT_EQ(move.GetParamItem(999), nullptr);
}

TEST(ParamOpRec, ExtractParameterFillsTheBlock) {
  CRoParamOpRec zoom;
  const DPoint b{0, 0};
  zoom.SetZoom(&b, 1.0, 1);
  CRoParamPropItem* sc = zoom.GetParamItem(43);
  sc->SetValue(2.5);
  EXPECT_EQ(zoom.ExtractParameter(sc), 1);
  EXPECT_EQ(zoom.GetDouble(24), 2.5);
  EXPECT_EQ(zoom.GetDouble(32), 2.5);
  CRoParamPropItem* flg = zoom.GetParamItem(46);
  flg->SetValue(7);
  zoom.ExtractParameter(flg);
  EXPECT_EQ(zoom.GetInt(40), 3);

  CRoParamOpRec arc;
  arc.SetKind(PRMOP_ARC);
  CRoParamPropItem* dir = arc.GetParamItem(356);
  dir->SetValue(-1);
  arc.ExtractParameter(dir);
  EXPECT_EQ(arc.GetArc().flags & DTARC_CW, DTARC_CW);
  dir->SetValue(0);
  arc.ExtractParameter(dir);
  EXPECT_EQ(arc.GetArc().flags & DTARC_CW, 0);
  CRoParamPropItem* ex = arc.GetParamItem(360);
  ex->SetValue(4.0);
  arc.ExtractParameter(ex);
  EXPECT_EQ(arc.GetDouble(70), 4.0);

  CRoParamOpRec del;
  del.SetDelete();
  CRoParamPropItem* d = del.GetParamItem(121);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_nRowKind, 31);
  EXPECT_EQ(d->m_choices.GetCount(), 2);
  EXPECT_EQ(del.ExtractParameter(d), 0);
  EXPECT_EQ(del.ExtractParameter(nullptr), 0);
}

TEST(ParamOpRec, IdentifiersAndOperationData) {
  CRoParamOpRec op;
  EXPECT_TRUE(op.GetSubExAttrID(0).IsEmpty());
  op.SetParamNo(65546);
  EXPECT_STREQ(op.GetSubExAttrID(0).GetString(), "RoPrm::Rec::ID=0x0001000a");
  EXPECT_STREQ(op.GetSubExAttrID(1).GetString(), "RoPrm::Rec::ID=0x0001000a::0001");
  EXPECT_STREQ(op.GetSubExAttrID(1000).GetString(), "RoPrm::Rec::ID=0x0001000a");

  CDWordArray targets;
  targets.Add(11);
  targets.Add(12);
  const DPoint mv{1, 0};
  op.SetParm(&mv, nullptr, 2);
  op.SetData(targets);
  auto* list = new CDWordArray;
  list->Add(0);
  list->Add(2);
  list->Add(3);
  EXPECT_EQ(op.SetMoveTarget(12, list), 1);
  auto* refused = new CDWordArray;
  EXPECT_EQ(op.SetMoveTarget(99, refused), 0);  // a refused list stays the caller's
  delete refused;
  ParamSubExData* p = CRoParamOpRec::CreateParamSubExData(op, 12);
  EXPECT_EQ(p->size, 28u);
  EXPECT_EQ(p->count, 3u);
  CRoParamOpRec::DestroyParamSubExData(p);
  p = CRoParamOpRec::CreateParamSubExData(op, 11);
  EXPECT_EQ(p->size, 20u);
  EXPECT_EQ(p->count, 0u);
  CRoParamOpRec::DestroyParamSubExData(p);
}

TEST(ParamOpRec, FindTargetIndexGrowsTheMoveLists) {
  CRoParamOpRec op;
  CDWordArray t;
  for (DWORD i = 1; i <= 4; ++i) t.Add(i);
  op.SetData(t);
  EXPECT_EQ(op.FindTargetIndex(3), 2);
  EXPECT_EQ(op.FindTargetIndex(9), -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(op.GetMoveList(i), nullptr);
}

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  DWORD Line(DPoint a, DPoint b) {
    const DtLine l{a, b};
    return static_cast<DWORD>(set->Write(std, 0xFFFF, &l, &ink));
  }
};

TEST(ParamOpRec, MarksOnRecordsAreReadBack) {
  Sheet s;
  const DWORD a = s.Line({0, 0}, {10, 0});
  CRoDtbRecord rec;
  ASSERT_TRUE(CRoParamOpRec::ReadLive(s.set, s.std, a, &rec));
  CRoParamOpRec op;
  op.SetParamNo(0x00050001);
  const DPoint mv{1, 0};
  op.SetParm(&mv, nullptr, 2);
  CDWordArray t;
  t.Add(a);
  op.SetData(t);
  auto* list = new CDWordArray;
  list->Add(1);
  op.SetMoveTarget(a, list);
  EXPECT_EQ(op.SetRecordSubExAttr(&rec), 1);
  EXPECT_EQ(op.SetSubExAttrBaseLine(&rec, 0, 0), 1);
  EXPECT_EQ(op.SetSubExAttrRefPnt(&rec, 1, 0), 1);
  EXPECT_EQ(op.SetSubExAttrCArcConnected(&rec, 1), 1);
  EXPECT_EQ(op.SetRecordSubExAttr(nullptr), 0);
  ASSERT_NE(s.set->UpdateRecord(rec, 1, 0), 0);

  CRoParamOpRec back;
  back.SetParamNo(0x00050001);
  back.SetKind(PRMOP_PARM);
  CRoDtbRecord again;
  s.set->Read(s.std, a, &again);
  EXPECT_EQ(back.GetRecordSubExAttr(&again), 1);
  ASSERT_EQ(back.GetTargets().GetSize(), 1);
  ASSERT_NE(back.GetMoveList(0), nullptr);
  EXPECT_EQ(back.GetMoveList(0)->GetSize(), 1);
  int dir = -1, seg = -1;
  EXPECT_EQ(back.GetSubExAttrBaseLine(&again, &dir, &seg), 1);
  EXPECT_EQ(dir, 0);
  DPoint p{};
  EXPECT_EQ(back.GetRefPntRec(s.set, s.std, nullptr, nullptr, nullptr, &p), a);
  EXPECT_EQ(p.x, 10);
  DWORD tip = 9;
  EXPECT_EQ(back.GetSubExAttrCArcConnected(&again, &tip), 1);
  EXPECT_EQ(tip, 1u);
  EXPECT_EQ(back.GetSubExAttrCArcTarget(&again, nullptr), 0);
  CRoParamOpRec other;
  other.SetParamNo(0x00050002);
  EXPECT_EQ(other.GetRecordSubExAttr(&again), 0);
  EXPECT_EQ(back.GetBaseLineRec(s.set, s.std, nullptr, nullptr, nullptr), a);
}

TEST(ParamOpRec, OperationDataWithACountBeyondItsSizeIsRefused) {
  CRoParamOpRec op;
  op.SetParamNo(0x00050001);
  const DPoint mv{1, 0};
  op.SetParm(&mv, nullptr, 2);
  CRoDtbRecord rec;
  const DtLine l{{0, 0}, {1, 0}};
  rec.SetDtLine(&l);
  rec.SetElemNo(7);
  const uint32_t block[5] = {20, 5, 0, 100, 3};
  rec.SetSubExAttr(op.GetSubExAttrID(0).GetString(), block, sizeof block);
  EXPECT_EQ(op.GetRecordSubExAttr(&rec), 0);
  EXPECT_EQ(op.GetTargets().GetSize(), 0);
  const uint32_t good[5] = {20, 5, 0, 1, 3};
  rec.SetSubExAttr(op.GetSubExAttrID(0).GetString(), good, sizeof good);
  EXPECT_EQ(op.GetRecordSubExAttr(&rec), 1);
  ASSERT_NE(op.GetMoveList(0), nullptr);
  EXPECT_EQ((*op.GetMoveList(0))[0], 3u);
}

TEST(ParamOpRec, ReferencePoints) {
  CRoParamOpRec op;
  CRoDtbRecord line, arc, poly;
  const DtLine l{{0, 0}, {10, 0}};
  line.SetDtLine(&l);
  const DtArc a{{5, 5}, 2, 0, 90, 0};
  arc.SetDtArc(&a);
  DPoint pts[3] = {{0, 0}, {4, 0}, {4, 4}};
  DtPolyLine pl{3, pts, 0};
  poly.SetDtPolyLine(&pl);
  DPoint p{};
  EXPECT_EQ(op.GetRefPoint(line, 0, 1, &p), 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(op.GetRefPoint(line, 0, 2, &p), 0);
  EXPECT_EQ(op.GetRefPoint(arc, 0, 2, &p), 1);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(op.GetRefPoint(poly, 2, 1, &p), 1);  // the closing segment
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(op.GetRefPoint(poly, 3, 0, &p), 0);
}

CRoParamOpRec Sample() {
  CRoParamOpRec op;
  const DPoint mv{3, 4};
  const DRect fr{0, 0, 10, 10};
  op.SetParm(&mv, &fr, 2);
  op.SetParamNo(0x00070001);
  CDWordArray t;
  t.Add(5);
  t.Add(6);
  op.SetData(t);
  auto* list = new CDWordArray;
  list->Add(1);
  op.SetMoveTarget(6, list);
  op.GetParamItem(62)->SetValue(3.0);
  return op;
}

TEST(ParamOpRec, StoredFormIsByteExactAndCopiesAreDeep) {
  CRoParamOpRec op = Sample();
  const std::string bytes = brask_test::Save(op);
  Bytes head;
  head.str("@RoParamOpRec@").u32(1).u32(0x00070001).u16(2).u32(5).u32(6);
  ASSERT_GT(bytes.size(), head.s.size() + 252);
  EXPECT_EQ(bytes.substr(0, head.s.size()), head.s);
  EXPECT_EQ(std::memcmp(bytes.data() + head.s.size(), op.GetBlock(), 252), 0);

  CRoParamOpRec back;
  ASSERT_EQ(brask_test::Load(back, bytes), -1);
  EXPECT_EQ(brask_test::Save(back), bytes);
  ASSERT_NE(back.GetMoveList(1), nullptr);
  EXPECT_EQ(back.GetMoveList(0), nullptr);
  ASSERT_NE(back.FindParamItem("{A1_DX}"), nullptr);

  CRoParamOpRec copy(op);
  EXPECT_NE(copy.GetMoveList(1), op.GetMoveList(1));
  EXPECT_NE(copy.GetItems()[0], op.GetItems()[0]);
  EXPECT_EQ(brask_test::Save(copy), bytes);
  copy.Clear();
  EXPECT_EQ(copy.GetKind(), 0);
  EXPECT_EQ(copy.GetTargets().GetSize(), 0);
}

TEST(ParamOpRec, DamagedStoredFormsAreRefused) {
  CRoParamOpRec op = Sample();
  const std::string bytes = brask_test::Save(op);
  std::string tag = bytes, version = bytes;
  tag[3] = 'x';
  version[15] = 2;
  CRoParamOpRec back;
  std::string name;
  EXPECT_EQ(brask_test::Load(back, tag, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamOpRec");
  EXPECT_EQ(brask_test::Load(back, version), CArchiveException::badSchema);
  Bytes shortBlock;
  shortBlock.str("@RoParamOpRec@").u32(1).u32(1).u16(0).zeros(100);
  EXPECT_EQ(brask_test::Load(back, shortBlock.s), CArchiveException::badIndex);
  for (size_t n = 0; n < bytes.size(); n += 7) EXPECT_NE(brask_test::Load(back, bytes.substr(0, n)), -1) << n;
}

}  // namespace param_oprec_test
