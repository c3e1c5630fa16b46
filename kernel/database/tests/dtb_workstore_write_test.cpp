// Tests kernel/database/RoDtbTemp.cpp, RoWorkDtb.cpp, RoDtbCtrlWrite.cpp.
// Temporary and work stores writing through the store set: node trees
// copied with their chains, updates that never write into the linked
// drawing, copies of whole stores, segment maps, drawing of linked copies,
// the geometry writers and the joining of a store's elements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/RoSyncUI.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbTemp.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "database/roDtbRecord.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtRect.h"

namespace workstore_write_test {

CRoDtbRecord Line(double x1, double y1, double x2, double y2, int layer = 0) {
  CRoDtbRecord rec;
  DtLine l{{x1, y1}, {x2, y2}};
  rec.SetDtLine(&l);
  rec.SetLayNo(layer);
  return rec;
}

CRoDtbRecord Poly(std::vector<DPoint> pts, int layer = 0) {
  CRoDtbRecord rec;
  DtPolyLine pl{int32_t(pts.size()), pts.data(), 0};
  rec.SetDtPolyLine(&pl);
  rec.SetLayNo(layer);
  return rec;
}

// A figure with an empty standard store.
struct Fig {
  CRoFig fig;
  int std = -1;
  Fig() {
    CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
    std = ctrl->FindName(DTBCTRL_STANDARD_NAME);
    if (std < 0) std = ctrl->Create(DTBCTRL_STANDARD_NAME);
  }
  CRoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
  CRoDtb* Std() { return Ctrl()->GetPtr(std); }
  // A node with two lines and an attribute record written into store no.
  DWORD WriteGroup(int no) {
    DWORD node = 0;
    Ctrl()->WriteNodeBegin(no, 0, "G", 0, &node);
    CRoDtbRecord a = Line(0, 0, 1, 0), b = Line(1, 0, 1, 1);
    Ctrl()->Write(no, a);
    Ctrl()->Write(no, b);
    const char data[] = "attribute";
    Ctrl()->WriteAttr(no, data, sizeof data);
    Ctrl()->WriteNodeEnd(no, -1);
    return node;
  }
};

// The kinds of a node's child chain and attribute chain, read through a store.
std::string Tree(CRoDtb* store, DWORD node) {
  std::string out;
  CRoDtbRecord rec;
  if (store->GetRecord(node, rec.GetDtbRecordPtr()) < 0) return "?";
  out += rec.IsNodeType() ? "N(" : "?(";
  for (DWORD first : {rec.GetLinkChild(), rec.GetLinkAttr()}) {
    for (DWORD at = first; at != 0;) {
      CRoDtbRecord c;
      if (store->GetRecord(at, c.GetDtbRecordPtr()) < 0) return out + "!";
      out += c.IsLineType() ? "L" : c.IsAttrType() ? "A" : c.IsNodeType() ? "N" : "?";
      at = c.GetLinkNext();
    }
    out += "|";
  }
  return out + ")";
}

TEST(DtbTempWrite, NodesCopyWithTheirChildAndAttributeChains) {
  Fig f;
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  CRoDtbTemp* temp = work.GetDtbTemp();
  const int wno = temp->GetDtbNo();
  const DWORD node = f.WriteGroup(wno);
  ASSERT_EQ(node, 1u);
  EXPECT_EQ(Tree(temp, node), "N(LL|A|)");
  // Every record written into the store has a slot of its own.
  for (int slot = 1; slot <= 4; ++slot) {
    DWORD local = 0;
    ASSERT_EQ(temp->GetBaseLink(slot, &local, nullptr, nullptr, nullptr), 0) << slot;
  }
  // Records written through the temporary store get slots; Add copies the
  // node's subtree with it.
  CRoWorkDtb src;
  ASSERT_GE(src.Open(&f.fig), 0);
  CRoDtbRecord nodeRec;
  ASSERT_GE(f.Ctrl()->Read(wno, node, &nodeRec), 0);
  CRoDtbRecord n(DTB_LOOP_FULL);
  n = nodeRec;
  const int top = src.Write(n, f.std, 7, 1);
  ASSERT_EQ(top, 1);
  ASSERT_EQ(CRoDtbTemp::CopyChild(nodeRec, top, src.GetDtbTemp(), temp), 0);  // children of temp have no slots
  CRoWorkDtb dst;
  ASSERT_GE(dst.Open(&f.fig), 0);
  // A tree whose every record has a slot: written record by record.
  CRoDtbTemp* s = src.GetDtbTemp();
  s->RemoveAll();
  CRoDtbRecord head(DTB_LOOP_FULL);
  head.SetDtNode("G");
  head.SetLayNo(0);
  ASSERT_EQ(s->Write(head, f.std, 9, 1), 1);
  ASSERT_EQ(s->BeginNode(1), 1);
  CRoDtbRecord l1 = Line(0, 0, 2, 0), l2 = Line(2, 0, 2, 2);
  ASSERT_EQ(s->Write(l1, f.std, 10, 0), 2);
  ASSERT_EQ(s->Write(l2, f.std, 11, 0), 3);
  s->EndNode(-1);
  CRoDtbRecord loose = Line(5, 5, 6, 6);
  ASSERT_EQ(s->Write(loose, -1, 0, 0), 4);
  ASSERT_EQ(s->Write(f.std, 3, 1), 5);  // link only
  ASSERT_EQ(dst.Add(src), 1);
  CRoDtbTemp* t = dst.GetDtbTemp();
  EXPECT_EQ(Tree(t, 1), "N(LL||)");
  int dtb = 0, address = 0, mark = 0;
  DWORD local = 0;
  ASSERT_EQ(t->GetBaseLink(3, &local, &dtb, &address, &mark), 1);
  EXPECT_EQ(local, 3u);
  EXPECT_EQ(dtb, f.std);
  EXPECT_EQ(address, 11);
  ASSERT_EQ(t->GetBaseLink(5, &local, &dtb, &address, &mark), 1);
  EXPECT_EQ(local, 0u);
  EXPECT_EQ(address, 3);
  EXPECT_EQ(mark, 1);
  // Packing keeps the tree.
  ASSERT_EQ(dst.Pack(), 1);
  EXPECT_EQ(Tree(dst.GetDtbTemp(), 1), "N(LL||)");
}

TEST(DtbTempWrite, UpdateOfALinkOnlySlotNeverWritesTheDrawing) {
  Fig f;
  CRoDtbRecord a = Line(0, 0, 1, 0), b = Line(0, 1, 1, 1);
  ASSERT_EQ(f.Ctrl()->Write(f.std, a), 1);
  ASSERT_EQ(f.Ctrl()->Write(f.std, b), 2);
  std::vector<uint8_t> before(f.Std()->GetRecordCount() * 108);
  for (int i = 0; i < f.Std()->GetRecordCount(); ++i)
    std::memcpy(&before[size_t(i) * 108], f.Std()->GetCPtr(DWORD(i + 1)), 108);

  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  CRoDtbTemp* t = work.GetDtbTemp();
  ASSERT_EQ(t->Write(f.std, 1, 0), 1);
  ASSERT_EQ(t->Write(f.std, 2, 0), 2);
  // The last slot takes the record at its own address.
  CRoDtbRecord q = Line(9, 9, 8, 8);
  q.SetElemNo(2);
  ASSERT_EQ(t->Update(q, nullptr, nullptr, nullptr), 1);
  // Slot 1 is not the last: its record goes to the end of the store.
  CRoDtbRecord p = Poly({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {-1, 2}, {-2, 2}});
  p.SetElemNo(1);
  ASSERT_EQ(t->Update(p, nullptr, nullptr, nullptr), 1);
  for (int i = 0; i < f.Std()->GetRecordCount(); ++i)
    EXPECT_EQ(std::memcmp(&before[size_t(i) * 108], f.Std()->GetCPtr(DWORD(i + 1)), 108), 0) << i;
  CRoDtbRecord r1, r2;
  DWORD local1 = 0, local2 = 0;
  int address = 0;
  ASSERT_GE(t->Read(1, &r1, &local1, nullptr, &address, nullptr), 0);
  ASSERT_GE(t->Read(2, &r2, &local2, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(r1.IsPolyLineType());
  EXPECT_EQ(r1.GetPolyLineCount(), 6);
  EXPECT_EQ(address, 1);  // the link stays
  EXPECT_GT(local1, 2u);
  EXPECT_EQ(local2, 2u);
  EXPECT_DOUBLE_EQ(r2.GetDtbRecordPtr()->kind.line.line.start.x, 9);
  // Deleting the slots deletes their own records only.
  ASSERT_EQ(t->Delete(1), 1);
  ASSERT_EQ(t->Delete(2), 1);
  EXPECT_NE(t->CRoDtb::GetCPtr(local1)->head.flags & 0x4000, 0);
  EXPECT_NE(t->CRoDtb::GetCPtr(2)->head.flags & 0x4000, 0);
  for (int i = 0; i < f.Std()->GetRecordCount(); ++i)
    EXPECT_EQ(std::memcmp(&before[size_t(i) * 108], f.Std()->GetCPtr(DWORD(i + 1)), 108), 0) << i;
}

TEST(DtbTempWrite, AddDtbAndCopyVisitorsCopyWholeStores) {
  Fig f;
  CRoDtbRecord a = Line(0, 0, 1, 0);
  f.Ctrl()->Write(f.std, a);
  const DWORD node = f.WriteGroup(f.std);
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  CRoDtbTemp* t = work.GetDtbTemp();
  ASSERT_EQ(t->AddDtb(*f.Std(), nullptr), 1);
  EXPECT_EQ(Tree(t, DWORD(node)), "N(LL|A|)");
  int dtb = 9;
  ASSERT_EQ(t->GetBaseLink(int(node), nullptr, &dtb, nullptr, nullptr), 1);
  EXPECT_EQ(dtb, -1);
  // The copy visitor links every copy to the record it came from.
  CRoWorkDtb linked;
  ASSERT_GE(linked.Open(&f.fig), 0);
  ASSERT_GE(f.Ctrl()->LoopRead(f.std, 0x500, CRoDtbTemp::ElemCopyFunc, reinterpret_cast<LONG_PTR>(linked.GetDtbTemp())),
            0);
  EXPECT_EQ(linked.FindBaseLinkToElemNo(f.std, int(node)), int(node));
  EXPECT_EQ(linked.FindBaseLinkToElemNo(f.std, int(node) + 2), int(node) + 2);
  EXPECT_EQ(Tree(linked.GetDtbTemp(), node), "N(LL|A|)");
  // A store of another set is refused.
  CRoDtb other("X");
  EXPECT_EQ(t->AddDtb(other, nullptr), 0);
}

TEST(DtbTempWrite, ResetSegmapRecomputesLocalRecords) {
  Fig f;
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  CRoDtbTemp* t = work.GetDtbTemp();
  CRoDtbRecord a = Line(10, 10, 20, 20);
  ASSERT_EQ(t->Write(a, -1, 0, 0), 1);
  CRoDtbRecord r;
  ASSERT_GE(t->CRoDtb::GetRecord(1, r.GetDtbRecordPtr()), 0);
  const uint16_t map = r.GetDtbRecordPtr()->segment;
  r.GetDtbRecordPtr()->segment = uint16_t(~map);
  ASSERT_EQ(t->CRoDtb::SetRecord(1, r.GetDtbRecordPtr()), 1);
  ASSERT_EQ(t->ResetSegmap(), 1);
  ASSERT_GE(t->CRoDtb::GetRecord(1, r.GetDtbRecordPtr()), 0);
  EXPECT_EQ(r.GetDtbRecordPtr()->segment, map);
  CRoDtbTemp loose("L");
  EXPECT_EQ(loose.ResetSegmap(), 0);
}

// The set's ResetSegmap hands a temporary store to its own recomputation and
// walks the others: a line's head cell gets its map again, a polyline's head
// cell 0 (its map stays in the walker's copy; 0 hides it from no view).
TEST(DtbTempWrite, TheSetsResetSegmapOfEveryStore) {
  Fig f;
  CRoDtbRecord line = Line(10, 10, 20, 20);
  CRoDtbRecord poly = Poly({{100, 100}, {200, 100}, {200, 150}});
  const int l = f.Ctrl()->Write(f.std, line);
  const int p = f.Ctrl()->Write(f.std, poly);
  ASSERT_GT(l, 0);
  ASSERT_GT(p, 0);
  const uint16_t lineMap = f.Std()->GetCPtr(DWORD(l))->head.segment;
  ASSERT_NE(lineMap, 0);
  ASSERT_NE(f.Std()->GetCPtr(DWORD(p))->head.segment, 0);
  f.Std()->GetPtr(DWORD(l))->head.segment = 0;

  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  CRoDtbTemp* t = work.GetDtbTemp();
  CRoDtbRecord a = Line(10, 10, 20, 20);
  ASSERT_EQ(t->Write(a, -1, 0, 0), 1);
  CRoDtbRecord r;
  ASSERT_GE(t->CRoDtb::GetRecord(1, r.GetDtbRecordPtr()), 0);
  r.GetDtbRecordPtr()->segment = uint16_t(~lineMap);
  ASSERT_EQ(t->CRoDtb::SetRecord(1, r.GetDtbRecordPtr()), 1);

  EXPECT_EQ(f.Ctrl()->ResetSegmap(), 1);
  EXPECT_EQ(f.Std()->GetCPtr(DWORD(l))->head.segment, lineMap);
  EXPECT_EQ(f.Std()->GetCPtr(DWORD(p))->head.segment, 0);
  ASSERT_GE(t->CRoDtb::GetRecord(1, r.GetDtbRecordPtr()), 0);
  EXPECT_EQ(r.GetDtbRecordPtr()->segment, lineMap);
}

// A view control that notes what it is asked to draw.
class NotingView : public CRoDtbCtrlParts {
 public:
  int HasViewCtrl() const override { return 1; }
  int Draw(int no, int address, int colour) override {
    drawn.push_back({no, address, colour});
    return 1;
  }
  struct Call {
    int no, address, colour;
  };
  std::vector<Call> drawn;
};

TEST(DtbTempWrite, DrawLinkDrawsEverySlotOfARecordInTheStoreColour) {
  NotingView view;
  CRoDtbCtrl ctrl;
  ctrl.SetParts(&view);
  const int std = ctrl.Create(DTBCTRL_STANDARD_NAME);
  ASSERT_GE(std, 0);
  DWORD node = 0;
  ctrl.WriteNodeBegin(std, 0, "G", 0, &node);
  CRoDtbRecord a = Line(0, 0, 1, 0), b = Line(1, 1, 2, 2);
  const int inner = ctrl.Write(std, a);
  ctrl.WriteNodeEnd(std, -1);
  const int plain = ctrl.Write(std, b);
  auto* temp = new CRoDtbTemp("T");
  temp->SetColorNo(0x10002);
  temp->SetOrder(ctrl.GetPtr(std)->GetOrder());
  const int tno = ctrl.Add(temp);
  ASSERT_GE(tno, 0);
  temp->SetDtbCtrl(&ctrl);
  ASSERT_EQ(temp->Write(std, plain, 0), 1);
  ASSERT_EQ(temp->Write(std, plain, 0), 2);
  ASSERT_EQ(temp->Write(std, int(node), 0), 3);
  view.drawn.clear();
  EXPECT_EQ(temp->DrawLink(std, plain, 0), 1);
  ASSERT_EQ(view.drawn.size(), 2u);
  for (const auto& c : view.drawn) {
    EXPECT_EQ(c.no, std);
    EXPECT_EQ(c.address, plain);
    EXPECT_EQ(c.colour, 0x10002);
  }
  // A record inside a node: its father's slot stands for it.
  view.drawn.clear();
  EXPECT_EQ(temp->DrawLink(std, inner, 0), 1);
  ASSERT_EQ(view.drawn.size(), 1u);
  EXPECT_EQ(view.drawn[0].address, int(node));
  // Drawing the record through the store set puts the copies on top.
  view.drawn.clear();
  ctrl.DrawElem(std, DWORD(plain), 1);
  ASSERT_EQ(view.drawn.size(), 3u);
  EXPECT_EQ(view.drawn[1].colour, 0x10002);
  EXPECT_EQ(ctrl.GetDrawElemColor(std, DWORD(plain)), 0x10002);
  EXPECT_EQ(ctrl.GetDrawElemColor(std, DWORD(inner)), ctrl.GetPtr(std)->GetColorNo());
  // Erasing a link-only slot draws the record again in its own colours.
  view.drawn.clear();
  ASSERT_EQ(temp->Delete(1), 1);
  ASSERT_FALSE(view.drawn.empty());
  EXPECT_EQ(view.drawn.back().address, plain);
  EXPECT_EQ(view.drawn.back().colour, -1);
  ctrl.SetParts(nullptr);
}

// A temporary store that lets its records decide their colour shows the
// record as its own slot holds it: a recoloured copy on top decides.
TEST(DtbTempWrite, TheColourShownIsThatOfTheCopyOnTop) {
  CRoDtbCtrl ctrl;
  const int std = ctrl.Create(DTBCTRL_STANDARD_NAME);
  CRoDtbRecord base = Line(0, 0, 1, 0);
  base.SetColorNo(3);
  const int address = ctrl.Write(std, base);
  ASSERT_GE(address, 1);
  auto* temp = new CRoDtbTemp("T");
  temp->SetColorNo(-1);
  temp->SetOrder(ctrl.GetPtr(std)->GetOrder());
  ASSERT_GE(ctrl.Add(temp), 0);
  temp->SetDtbCtrl(&ctrl);
  CRoDtbRecord copy = Line(0, 0, 1, 0);
  copy.SetColorNo(7);
  ASSERT_EQ(temp->Write(copy, std, address, 0), 1);  // a recoloured copy of it
  EXPECT_EQ(ctrl.GetDrawElemColor(std, DWORD(address)), 7);
  ASSERT_EQ(temp->Delete(1), 1);
  ASSERT_EQ(temp->Write(std, address, 0), 2);  // the record itself
  EXPECT_EQ(ctrl.GetDrawElemColor(std, DWORD(address)), 3);
}

TEST(WorkDtbWrite, GeometryWritersMakeOneRecordPerElement) {
  Fig f;
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  const LinAttr attr{3, 7, 1, 2, 4, 0};
  const CDtRect none;
  const DRect empty = none;
  EXPECT_EQ(work.Write(5, CRoElem(&empty), &attr, f.std, 0, 1), 0);
  DRect box{0, 0, 4, 2};
  const int r = work.Write(5, CRoElem(&box), &attr, f.std, 3, 1);
  ASSERT_EQ(r, 1);
  CRoDtbRecord rec;
  int address = 0;
  ASSERT_GE(work.Read(1, &rec, nullptr, nullptr, &address, nullptr), 0);
  EXPECT_TRUE(rec.IsPolyLineType());
  EXPECT_EQ(rec.GetPolyLineCount(), 4);
  EXPECT_EQ(rec.GetLayNo(), 5);
  EXPECT_EQ(rec.GetPen(), 3);
  EXPECT_EQ(address, 3);

  // An element array: the first record gets the mark, every link address 0;
  // with (LinAttr*)-1 each element keeps the attribute the array holds.
  CRoElemArray elems;
  DtLine l{{0, 0}, {1, 0}};
  DPoint p{2, 2};
  const ElemAttr own{9, 11, 2};
  LONG param = 0;
  std::memcpy(&param, &own, sizeof param);
  elems.AddDt(&l, param);
  elems.AddDt(&p, param);
  const int first = work.Write(6, elems, reinterpret_cast<const LinAttr*>(-1), f.std, 99, 4);
  ASSERT_GT(first, 1);
  auto slots = [&work] {
    std::vector<int> out;
    for (int slot = 1; slot <= work.GetCount(); ++slot)
      if (work.GetBaseLink(slot, nullptr, nullptr, nullptr, nullptr)) out.push_back(slot);
    return out;
  };
  ASSERT_EQ(slots().size(), 3u);
  EXPECT_EQ(slots()[1], first);
  int mark = -1;
  ASSERT_GE(work.Read(first, &rec, nullptr, nullptr, &address, &mark), 0);
  EXPECT_TRUE(rec.IsLineType());
  EXPECT_EQ(rec.GetPen(), 9);
  EXPECT_EQ(rec.GetColorNo(), 11);
  EXPECT_EQ(address, 0);
  EXPECT_EQ(mark, 4);
  ASSERT_GE(work.Read(slots()[2], &rec, nullptr, nullptr, nullptr, &mark), 0);
  EXPECT_TRUE(rec.IsPointType());
  EXPECT_EQ(rec.GetPen(), 9);
  EXPECT_EQ(mark, 0);

  // An arc-line chain: one line record per segment, the first marked.
  CDtArcLine chain;
  for (DPoint q : {DPoint{0, 0}, DPoint{5, 0}, DPoint{5, 5}}) chain.AddPoint(&q, 0);
  const int c = work.Write(7, chain, &attr, 0, f.std, 0, 1);
  ASSERT_EQ(slots().size(), 5u);
  EXPECT_EQ(slots()[3], c);
  ASSERT_GE(work.Read(slots()[4], &rec, nullptr, nullptr, nullptr, &mark), 0);
  EXPECT_TRUE(rec.IsLineType());
  EXPECT_EQ(rec.GetLayNo(), 7);
  EXPECT_EQ(mark, 0);
  CDtLineArc piece(DtArc{{0, 0}, 1, 0, 90, 0});
  EXPECT_GT(work.Write(7, piece, &attr, f.std, 0, 0), slots()[4]);
  work.Close();
  EXPECT_EQ(work.Write(7, piece, &attr, f.std, 0, 0), 0);
}

TEST(WorkDtbWrite, ElemBindJoinsCollinearLinesAndLogsTheJoin) {
  Fig f;
  CRoDtbRecord a = Line(0, 0, 5, 0), b = Line(5, 0, 10, 0), other = Line(0, 3, 5, 3, 1);
  ASSERT_EQ(f.Ctrl()->Write(f.std, a), 1);
  ASSERT_EQ(f.Ctrl()->Write(f.std, b), 2);
  ASSERT_EQ(f.Ctrl()->Write(f.std, other), 3);
  const int cells = f.Std()->GetRecordCount();
  CRoWorkDtb work, log;
  ASSERT_GE(work.Open(&f.fig), 0);
  const double tol = roCalErrDistGet();
  roCalErrDistSet(0.25);
  ASSERT_EQ(work.ElemBind(f.std, &log), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.25);  // the drawing's distance held for the join only
  roCalErrDistSet(tol);
  CRoDtbRecord rec;
  int dtb = 0, address = 0;
  ASSERT_GE(work.Read(1, &rec, nullptr, &dtb, &address, nullptr), 0);
  ASSERT_TRUE(rec.IsLineType());
  DtLine joined{};
  rec.GetDtLine(&joined);
  EXPECT_DOUBLE_EQ(std::min(joined.start.x, joined.end.x), 0);
  EXPECT_DOUBLE_EQ(std::max(joined.start.x, joined.end.x), 10);
  EXPECT_EQ(dtb, f.std);
  EXPECT_EQ(address, 1);
  // The line of another layer stays apart.
  ASSERT_GE(work.Read(2, &rec, nullptr, nullptr, &address, nullptr), 0);
  EXPECT_EQ(address, 3);
  EXPECT_EQ(work.GetDtbTemp()->GetBaseLink(3, nullptr, nullptr, nullptr, nullptr), 0);
  // The log holds one link-only slot to the joined slot.
  ASSERT_NE(log.GetDtbTemp(), nullptr);
  DWORD local = 9;
  ASSERT_EQ(log.GetBaseLink(1, &local, &dtb, &address, nullptr), 1);
  EXPECT_EQ(local, 0u);
  EXPECT_EQ(dtb, work.GetDtbTemp()->GetDtbNo());
  EXPECT_EQ(address, 1);
  EXPECT_EQ(log.GetBaseLink(2, nullptr, nullptr, nullptr, nullptr), 0);
  // The store is unchanged.
  EXPECT_EQ(f.Std()->GetRecordCount(), cells);
  CRoDtbRecord still;
  ASSERT_GE(f.Ctrl()->Read(f.std, 2, &still), 0);
  EXPECT_DOUBLE_EQ(still.GetDtbRecordPtr()->kind.line.line.start.x, 5);
}

TEST(WorkDtbWrite, ElemBindSimplifiesATwoPointPolyline) {
  Fig f;
  CRoDtbRecord p = Poly({{1, 1}, {4, 5}});
  ASSERT_EQ(f.Ctrl()->Write(f.std, p), 1);
  CRoWorkDtb work, log;
  ASSERT_GE(work.Open(&f.fig), 0);
  ASSERT_EQ(work.ElemBind(f.std, &log), 1);
  CRoDtbRecord rec;
  int dtb = 0, address = 0;
  ASSERT_GE(work.Read(1, &rec, nullptr, &dtb, &address, nullptr), 0);
  ASSERT_TRUE(rec.IsLineType());
  EXPECT_DOUBLE_EQ(rec.GetDtbRecordPtr()->kind.line.line.end.y, 5);
  EXPECT_EQ(address, 1);
  ASSERT_EQ(log.GetBaseLink(1, nullptr, &dtb, &address, nullptr), 1);
  EXPECT_EQ(dtb, f.std);
  EXPECT_EQ(address, 1);
  // Without an open work store nothing is done.
  CRoWorkDtb closed;
  EXPECT_EQ(closed.ElemBind(f.std, nullptr), 0);
}

class StopAtOnce : public CRoSyncUI {
 public:
  int IsAbort() override { return 1; }
  int ShowProgress(const char*, int range) override {
    shown = range;
    return 1;
  }
  int shown = 0;
};

TEST(WorkDtbWrite, ElemBindProgressStopsWhenAsked) {
  Fig f;
  CRoDtbRecord a = Line(0, 0, 5, 0);
  f.Ctrl()->Write(f.std, a);
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  ElemBindParam param{f.std, &work, f.Ctrl(), nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr};
  StopAtOnce stop;
  EXPECT_EQ(CRoWorkDtb::ElemBindProgress(&stop, reinterpret_cast<long>(&param)), 1);
  EXPECT_EQ(param.result, -999);
  EXPECT_EQ(stop.shown, 100);
  EXPECT_EQ(work.GetCount(), 0);
  ElemBindParam none{f.std, nullptr, f.Ctrl(), nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(CRoWorkDtb::ElemBindProgress(&stop, reinterpret_cast<long>(&none)), 0);
}

}  // namespace workstore_write_test

namespace workstore_write_test {

TEST(DtbTempWrite, LinksFollowRecordsThatChangeTheirPlace) {
  Fig f;
  for (int i = 1; i <= 10; ++i) {
    CRoDtbRecord r = Line(0, i, 1, i);
    ASSERT_EQ(f.Ctrl()->Write(f.std, r), i);
  }
  f.Ctrl()->EndUndoBlock("lines");
  CRoWorkDtb work;
  ASSERT_GE(work.Open(&f.fig), 0);
  const int targets[] = {5, 6, 9, 1};
  for (int t : targets) ASSERT_GE(work.Write(f.std, t, 0), 1);
  long moved[] = {5, 6};
  ASSERT_EQ(f.Ctrl()->MoveElemOrder(f.std, 2, moved, 0), 0);
  f.Ctrl()->EndUndoBlock("order");
  EXPECT_EQ(f.Std()->GetRecordCount(), 12);
  auto linked = [&](int slot) {
    int address = 0;
    work.GetBaseLink(slot, nullptr, nullptr, &address, nullptr);
    return address;
  };
  EXPECT_EQ(linked(1), 1);
  EXPECT_EQ(linked(2), 2);
  EXPECT_EQ(linked(3), 11);
  EXPECT_EQ(linked(4), 3);
  // Each slot still reads the record it was made for.
  for (int slot = 1; slot <= 4; ++slot) {
    CRoDtbRecord rec;
    ASSERT_GE(work.Read(slot, &rec, nullptr, nullptr, nullptr, nullptr), 0);
    DtLine l{};
    rec.GetDtLine(&l);
    EXPECT_DOUBLE_EQ(l.start.y, targets[slot - 1]) << slot;
    EXPECT_EQ(work.FindBaseLinkToElemNo(f.std, linked(slot)), slot);
  }
  ASSERT_GE(f.fig.GetUndoCtrl()->DoUndo(), 1);
  EXPECT_EQ(f.Std()->GetRecordCount(), 10);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(linked(slot), targets[slot - 1]) << slot;
  ASSERT_GE(f.fig.GetUndoCtrl()->DoRedo(), 1);
  EXPECT_EQ(linked(3), 11);
  EXPECT_EQ(linked(1), 1);
}

}  // namespace workstore_write_test
