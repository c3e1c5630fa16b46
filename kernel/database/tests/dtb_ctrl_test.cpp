// Tests kernel/database/RoDtbCtrl.cpp.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "figure/RoFig.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbObject.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoUnionProc.h"
#include "dtb_test_util.h"

namespace dtb_ctrl_test {

using Bytes = std::vector<uint8_t>;
using dtb_test::CellAt;
using dtb_test::Rec;

// Figure parts that answer from tables and record what the set asks of the
// view control and the undo controller.
struct FakeParts : CRoDtbCtrlParts {
  int penColor[16];
  double penWidth[16];
  int sysPenColor[16];
  ElemMask mask{};
  DWORD drawFlags = 0;
  DWORD drawOption = 0;
  int typeDrawMode = 0;
  int undoActive = 1;
  std::vector<int> entryStores;
  int resets = 0;
  int terminates = 0;
  std::vector<std::string> log;

  FakeParts() {
    for (int i = 0; i < 16; ++i) {
      penColor[i] = 100 + i;
      penWidth[i] = 0.25 * i;
      sysPenColor[i] = 200 + i;
    }
  }
  void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[200];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    log.emplace_back(buf);
  }

  int HasFigInt() const override { return 1; }
  int GetPenColorIndex(int n) const override { return n >= 0 && n < 16 ? penColor[n] : -1; }
  double GetPenWidth(int n) const override { return n >= 0 && n < 16 ? penWidth[n] : 0.0; }
  int GetSysPenColorIndex(int n) const override { return n >= 0 && n < 16 ? sysPenColor[n] : -1; }
  int GetElemMask(ElemMask* p) const override {
    *p = mask;
    return 1;
  }
  void SetElemMask(const ElemMask& m) override { mask = m; }

  int HasViewCtrl() const override { return 1; }
  int DrawSetModal(unsigned int mode, int view, int layer, int colour, int style, int width) override {
    Log("modal %d %d %d %d %d %d", static_cast<int>(mode), view, layer, colour, style, width);
    return 1;
  }
  int DrawSetWidth(double w, int, int, int) override {
    Log("width %.2f", w);
    return 1;
  }
  int Draw(int no, int address, int colour) override {
    Log("draw %d %d %d opt %x flags %x pen %x col %x", no, address, colour, drawOption, drawFlags, mask.pen[0],
        mask.colorNo[0]);
    return 1;
  }
  int Draw(CRoDtbRecord* rec, int colour) override {
    Log("drawrec %d %d flags %x", static_cast<int>(rec->GetElemNo()), colour, drawFlags);
    return 1;
  }
  void DeleteDispCache(int no, int) override { Log("cache %d", no); }
  DWORD GetDrawFlags() const override { return drawFlags; }
  void SetDrawFlags(DWORD f) override { drawFlags = f; }
  DWORD GetDrawOption() const override { return drawOption; }
  void SetDrawOption(DWORD o) override { drawOption = o; }
  int GetTypeDrawMode() const override { return typeDrawMode; }
  int ToFigColor(int i) const override { return 1000 + i; }
  int ToReverseColor(int c) const override { return c + 5000; }

  int HasUndoCtrl() const override { return 1; }
  int IsUndoActive() const override { return undoActive; }
  int IsEntryRec(int no) const override {
    for (int e : entryStores)
      if (e == no) return 1;
    return 0;
  }
  void StartBlock(const char* label) override { Log("start %s", label); }
  void EndBlock(const char* label) override { Log("end %s", label); }
  void ResetUndo() override { ++resets; }
  void TerminateUndo() override { ++terminates; }
};

Bytes Save(CObject& obj) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    obj.Serialize(ar);
  }
  Bytes out(static_cast<size_t>(f.GetLength()));
  f.SeekToBegin();
  if (!out.empty()) f.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// The archive exception's cause, -1 for another exception, 0 on success.
int Load(CObject& obj, Bytes bytes) {
  CMemFile f(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  try {
    obj.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
  return 0;
}

Bytes Str(const char* s) {
  Bytes b{static_cast<uint8_t>(std::strlen(s))};
  b.insert(b.end(), s, s + std::strlen(s));
  return b;
}
void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A store with n lines (coordinates derived from seed), added to the set.
int AddStore(CRoDtbCtrl& ctrl, const char* name, int n, int seed, DWORD cond = 0) {
  auto* dtb = new CRoDtb(name);
  dtb->SetCondition(cond);
  Rec r;
  for (int i = 0; i < n; ++i) {
    dtb_test::MakeLine(r.get(), seed + i, i, seed * 2.0, i + 0.5);
    dtb->SetRecord(static_cast<DWORD>(dtb->GetRecordCount()) + 1, r.get());
  }
  const int no = ctrl.Add(dtb);
  if (no < 0) delete dtb;
  return no;
}

CRoDtb* Store(CRoDtbCtrl& ctrl, const char* name) { return const_cast<CRoDtb*>(ctrl.GetCPtr(name)); }

// ---------------------------------------------------------------------------

TEST(DtbCtrlNumbering, CreateRefusesDuplicateNullAndEmptyNames) {
  CRoDtbCtrl ctrl;
  EXPECT_EQ(ctrl.GetActiveDtbNo(), -1);
  EXPECT_EQ(ctrl.GetNextDtbNo(-1), -1);
  EXPECT_EQ(ctrl.Create("STANDARD DTB"), 0);
  EXPECT_EQ(ctrl.Create("STANDARD DTB"), -1);
  EXPECT_EQ(ctrl.Create(nullptr), -1);
  EXPECT_EQ(ctrl.Create(""), -1);
  EXPECT_EQ(ctrl.Create("standard dtb"), 1);  // names differ by case
  EXPECT_EQ(ctrl.GetNextDtbNo(-1), 0);
  EXPECT_EQ(ctrl.GetNextDtbNo(1), -1);
  EXPECT_EQ(ctrl.FindName("STANDARD DTB"), 0);
  EXPECT_EQ(ctrl.FindName("Standard Dtb"), -1);
  ASSERT_NE(ctrl.GetCPtr("Standard Dtb"), nullptr);
  EXPECT_EQ(ctrl.GetCPtr("Standard Dtb")->GetDtbNo(), 0);
  EXPECT_EQ(ctrl.GetCPtr("STANDARD DTB")->GetOrder(), 3);
  // A lookup by name takes the first store whose name matches without regard
  // to case, also before a later one of exactly that name.
  for (const char* name : {"STANDARD DTB", "standard dtb"}) {
    ASSERT_NE(ctrl.GetCPtr(name), nullptr) << name;
    EXPECT_EQ(ctrl.GetCPtr(name)->GetDtbNo(), 0) << name;
    EXPECT_STREQ(ctrl.GetPtr(name)->GetName(), "STANDARD DTB");
  }
  EXPECT_EQ(ctrl.GetRecordCount(0), 0);
  EXPECT_EQ(ctrl.GetRecordCount(7), -1);
}

TEST(DtbCtrlNumbering, ObjectsBindStoresThroughTheSet) {
  CRoFig owner;  // new stores take its unit
  CRoFig* fig = &owner;
  CRoDtbCtrl ctrl(fig);
  ASSERT_EQ(ctrl.Create("STANDARD DTB"), 0);
  ASSERT_EQ(ctrl.Create("ARRANGE DTB"), 1);
  EXPECT_EQ(ctrl.GetPtr(1), ctrl.GetPtr("arrange dtb"));
  EXPECT_EQ(ctrl.GetPtr(9), nullptr);
  CRoDtbObject obj;
  obj.SetDtbNo(&ctrl, 1);
  EXPECT_EQ(obj.GetFig(), fig);
  EXPECT_EQ(obj.GetDtbNo(), 1);
  obj.SetDtbNo(&ctrl, 9);
  EXPECT_EQ(obj.GetFig(), fig) << "a number naming no store keeps the figure";
  EXPECT_EQ(obj.GetDtb(), nullptr);
  obj.SetDtbCtrl(nullptr);
  EXPECT_EQ(obj.GetFig(), nullptr);
}

TEST(DtbCtrlNumbering, WorkStoresAreNumberedFrom32AndReuseFreedNumbers) {
  CRoDtbCtrl ctrl;
  ASSERT_EQ(ctrl.Create("STANDARD DTB"), 0);
  ASSERT_EQ(ctrl.Create("ARRANGE DTB"), 1);
  CString name;
  EXPECT_EQ(ctrl.CreateWork(-1, 0, &name), 32);
  EXPECT_STREQ(name, "WORK DTB 0");
  EXPECT_EQ(ctrl.CreateWork(-1, 0, nullptr), 33);
  EXPECT_STREQ(ctrl.GetCPtr("WORK DTB 1")->GetName(), "WORK DTB 1");
  DWORD cond = 0;
  ASSERT_EQ(ctrl.GetCondition(32, &cond), 1);
  EXPECT_EQ(cond, 0x106u);
  EXPECT_EQ(ctrl.GetCPtr("WORK DTB 0")->GetOrder(), 4);
  EXPECT_EQ(ctrl.GetNextDtbNo(1), 32);
  EXPECT_EQ(ctrl.Destroy(32), 1);
  EXPECT_EQ(ctrl.CreateWork(-1, 0, nullptr), 32);
  EXPECT_TRUE(ctrl.IsExist("WORK DTB 0"));
  // Ordinary stores fill the holes below 32 first.
  EXPECT_EQ(ctrl.Destroy("STANDARD DTB"), 1);
  EXPECT_EQ(ctrl.Create("B"), 0);
  EXPECT_EQ(ctrl.Create("C"), 2);
  // A work store with a given base, a hidden one and a highlighted one.
  CString base("MARK");
  EXPECT_EQ(ctrl.CreateWork(-2, DTB_STORE_LOCK, &base), 34);
  EXPECT_STREQ(base, "MARK 0");
  ctrl.GetCondition(34, &cond);
  EXPECT_EQ(cond, 0x306u);  // lock bit dropped
  EXPECT_EQ(ctrl.IsDisplay(34), 0);
  EXPECT_EQ(ctrl.CreateWork(0x40000 | 3, 0x8, nullptr), 35);
  ctrl.GetCondition(35, &cond);
  EXPECT_EQ(cond, 0x1010Eu);
}

TEST(DtbCtrlNumbering, NewNamesRunOutAfterAThousand) {
  CRoDtbCtrl ctrl;
  for (int i = 0; i < 1000; ++i) {
    CString n;
    n.Format("W %d", i);
    ASSERT_GE(ctrl.Create(n), 0);
  }
  CString name("W");
  EXPECT_EQ(ctrl.GetNewDtbName(&name), 0);
  EXPECT_STREQ(name, "W 999");
  name = "W";
  EXPECT_EQ(ctrl.CreateWork(-1, 0, &name), -1);
  EXPECT_EQ(ctrl.GetNextDtbNo(999), -1);
  EXPECT_EQ(ctrl.GetNewDtbName(nullptr), 0);
}

TEST(DtbCtrlNumbering, DestroyRefusesLockedAndMissingAndResetsUndo) {
  FakeParts parts;
  CRoDtbCtrl ctrl;
  ctrl.SetParts(&parts);
  ASSERT_EQ(ctrl.Create("STANDARD DTB"), 0);
  ASSERT_EQ(ctrl.Create("ARRANGE DTB"), 1);
  ASSERT_EQ(ctrl.Create("L"), 2);
  ctrl.SetCondition(2, DTB_STORE_LOCK);
  ctrl.GetActiveDtbNo();
  EXPECT_EQ(ctrl.GetArrangeDtb(), -1);  // derived when a drawing is read
  EXPECT_EQ(ctrl.Destroy(2), 0);
  EXPECT_EQ(ctrl.Destroy("none"), 0);
  EXPECT_EQ(ctrl.Destroy(9), 0);
  parts.entryStores = {1};
  EXPECT_EQ(ctrl.Destroy(0), 1);
  EXPECT_EQ(parts.resets, 0);
  EXPECT_EQ(ctrl.Destroy(1), 1);
  EXPECT_EQ(parts.resets, 1);
  EXPECT_EQ(parts.log, (std::vector<std::string>{"cache 0", "cache 1"}));
  // Emptying a store the history touched resets it too; emptying all does always.
  parts.entryStores = {2};
  EXPECT_EQ(ctrl.RemoveAll(2), 1);
  EXPECT_EQ(parts.resets, 2);
  EXPECT_EQ(ctrl.RemoveAll(5), 0);
  EXPECT_EQ(ctrl.RemoveAll(-1), 1);
  EXPECT_EQ(parts.resets, 3);
  EXPECT_EQ(ctrl.GetNextDtbNo(-1), -1);
  ASSERT_EQ(ctrl.Create("X"), 0);
  EXPECT_EQ(ctrl.Destroy(nullptr), 1);  // all, locked or not
  EXPECT_EQ(parts.terminates, 1);
  EXPECT_EQ(ctrl.GetNextDtbNo(-1), -1);
}

TEST(DtbCtrlNumbering, CopyKeepsNumbersNamesAndRecords) {
  CRoDtbCtrl a;
  ASSERT_EQ(AddStore(a, "STANDARD DTB", 3, 1), 0);
  ASSERT_EQ(a.CreateWork(-1, 0, nullptr), 32);
  ASSERT_EQ(a.SetActiveDtbNo(0), 1);
  CRoDtbCtrl b;
  b.Create("OLD");
  b.Create("OLD2");
  b = a;
  EXPECT_EQ(b.FindName("OLD"), -1);
  EXPECT_EQ(b.FindName("STANDARD DTB"), 0);
  EXPECT_EQ(b.FindName("WORK DTB 0"), 32);
  EXPECT_EQ(b.GetNextDtbNo(0), 32);
  EXPECT_NE(b.GetCPtr("STANDARD DTB"), a.GetCPtr("STANDARD DTB"));
  ASSERT_EQ(b.GetRecordCount(0), 3);
  for (DWORD addr = 1; addr <= 3; ++addr)
    EXPECT_EQ(CellAt(*b.GetCPtr("STANDARD DTB"), addr), CellAt(*a.GetCPtr("STANDARD DTB"), addr));
  EXPECT_EQ(b.GetActiveDtbNo(), 0);
}

TEST(DtbCtrlNumbering, SwapMovesTheStoresThemselves) {
  CRoDtbCtrl a;
  ASSERT_EQ(AddStore(a, "STANDARD DTB", 3, 1), 0);
  auto* work = new CRoDtbTemp("TEMP");
  work->SetDtbCtrl(&a);
  const int workNo = a.Add(work);
  ASSERT_GT(workNo, 0);
  ASSERT_EQ(a.SetActiveDtbNo(0), 1);
  CRoDtbCtrl b;
  b.Create("STANDARD DTB");
  const CRoDtb* loaded = a.GetCPtr("STANDARD DTB");
  const CRoDtb* empty = b.GetCPtr("STANDARD DTB");
  b.SwapStores(a);
  EXPECT_EQ(b.GetCPtr("STANDARD DTB"), loaded) << "the same store, not a copy";
  EXPECT_EQ(a.GetCPtr("STANDARD DTB"), empty);
  EXPECT_EQ(b.GetRecordCount(0), 3);
  EXPECT_EQ(a.GetRecordCount(0), 0);
  EXPECT_EQ(b.FindName("TEMP"), workNo);
  EXPECT_EQ(a.FindName("TEMP"), -1);
  EXPECT_EQ(work->GetDtbCtrl(), &b) << "a temporary store follows its new set";
  EXPECT_EQ(b.GetActiveDtbNo(), 0);
}

// ---------------------------------------------------------------------------

TEST(DtbCtrlActive, StaleActiveFallsBackToStandardThenGreatestOrder) {
  CRoDtbCtrl ctrl;
  ASSERT_EQ(ctrl.Create("A"), 0);
  ASSERT_EQ(ctrl.Create("B"), 1);
  ASSERT_EQ(ctrl.Create("standard dtb"), 2);
  ASSERT_EQ(ctrl.SetActiveDtbNo(0), 1);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 0);
  ctrl.Destroy(0);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 2);  // found without regard to case
  ctrl.Destroy(2);
  // Greatest order wins, lowest number on a tie; the arrangement store,
  // work stores, hidden and unrecognisable stores are passed over.
  ASSERT_EQ(ctrl.Create("ARRANGE DTB"), 0);
  Store(ctrl, "ARRANGE DTB")->SetOrder(7);
  ASSERT_EQ(ctrl.Create("C"), 2);
  Store(ctrl, "C")->SetOrder(5);
  ASSERT_EQ(ctrl.Create("D"), 3);
  Store(ctrl, "D")->SetOrder(5);
  ASSERT_EQ(ctrl.Create("E"), 4);
  Store(ctrl, "E")->SetOrder(6);
  ctrl.SetCondition(4, DTB_STORE_NORECOG);
  ASSERT_EQ(ctrl.CreateWork(-1, 0, nullptr), 32);
  Store(ctrl, "WORK DTB 0")->SetOrder(7);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 2);
  ctrl.StopDisplay(2);
  ctrl.Destroy(2);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 3);
  EXPECT_EQ(ctrl.SetActiveDtbNo(32), 0);  // work stores are never active
  EXPECT_EQ(ctrl.SetActiveDtbNo(2), 0);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 3);
  EXPECT_EQ(ctrl.SetActiveDtbNo(1), 1);
  EXPECT_EQ(ctrl.GetActiveDtbNo(), 1);
}

TEST(DtbCtrlActive, DisplayStateSwitches) {
  FakeParts parts;
  CRoDtbCtrl ctrl;
  ctrl.SetParts(&parts);
  ASSERT_EQ(ctrl.Create("A"), 0);
  EXPECT_EQ(ctrl.IsDisplay(0), 1);
  EXPECT_EQ(ctrl.IsRecog(0), 1);
  EXPECT_EQ(ctrl.StopDisplay(0), 1);
  EXPECT_EQ(ctrl.StopDisplay(0), 0);
  EXPECT_EQ(ctrl.IsDisplay(0), 0);
  EXPECT_EQ(ctrl.IsRecog(0), 0);
  EXPECT_EQ(ctrl.StartDisplay(0), 1);
  EXPECT_EQ(ctrl.IsDisplay(0), 1);
  EXPECT_EQ(ctrl.StopDisplay(4), 0);
  EXPECT_EQ(ctrl.Resume(0, 1), 0);  // not sleeping
  EXPECT_EQ(ctrl.Sleep(0, 1), 1);
  EXPECT_EQ(ctrl.Sleep(0, 1), 0);
  EXPECT_EQ(ctrl.Resume(0, 1), 1);
  EXPECT_EQ(parts.log, (std::vector<std::string>{"modal -1 -2 -1 -1 -1 -1", "draw 0 -1 65536 opt 0 flags 0 pen 0 col 0",
                                                 "modal -1 -2 -1 -1 -1 -1", "draw 0 -1 -1 opt 0 flags 0 pen 0 col 0"}));
}

// ---------------------------------------------------------------------------

TEST(DtbCtrlOrder, StoresAreVisitedByOrderThenNumber) {
  CRoDtbCtrl ctrl;
  const int orders[] = {4, 3, 3};
  for (int i = 0; i < 3; ++i) {
    CString n;
    n.Format("S%d", i);
    ASSERT_EQ(ctrl.Create(n), i);
    Store(ctrl, n)->SetOrder(orders[i]);
  }
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(-1), 1);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(1), 2);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(2), 0);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(0), -1);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(5), -1);
  // Hidden stores are passed over.
  ctrl.StopDisplay(2);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(1), 0);
  ctrl.StartDisplay(2);
  // One order only.
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(3, -1), 1);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(3, 1), 2);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(3, 2), -1);
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(-5, -1), -1);  // order 0: none
  EXPECT_EQ(ctrl.GetNextDispOrderDtbNo(4, 9), -1);
}

// ---------------------------------------------------------------------------

struct ColorCase {
  const char* what;
  int storeColor;  // -3: no store (number -1)
  uint16_t etype;
  int pen;
  int color;
  int expected;
};

class DtbCtrlColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(DtbCtrlColor, ResolvesThePaletteIndex) {
  const ColorCase& c = GetParam();
  FakeParts parts;
  CRoDtbCtrl ctrl;
  ctrl.SetParts(&parts);
  ASSERT_EQ(ctrl.Create("S"), 0);
  int no = -1;
  if (c.storeColor != -3) {
    Store(ctrl, "S")->SetColorNo(c.storeColor);
    no = 0;
  }
  Rec r;
  roDtbRecordClear(r.get());
  r->etype = c.etype;
  switch (c.etype) {
    case DTB_ETYPE_POINT:
      r->kind.point.attr = PntAttr{static_cast<uint8_t>(c.pen), static_cast<uint16_t>(c.color), 0};
      break;
    case DTB_ETYPE_CHAR: {
      ChrAttr a{};
      a.pen = static_cast<uint8_t>(c.pen);
      a.ColorNo = static_cast<uint16_t>(c.color);
      r->kind.chr.info.Attr = a;
      break;
    }
    case DTB_ETYPE_ARC:
      r->kind.arc.attr = LinAttr{static_cast<uint8_t>(c.pen), static_cast<uint16_t>(c.color), 0, 0, 0, 0};
      break;
    default:
      r->kind.line.attr = LinAttr{static_cast<uint8_t>(c.pen), static_cast<uint16_t>(c.color), 0, 0, 0, 0};
  }
  EXPECT_EQ(ctrl.GetColorIndex(r.get(), no), c.expected) << c.what;
  CRoDtbRecord obj(*r.get());
  if (no >= 0) {
    obj.SetDtb(Store(ctrl, "S"));
    EXPECT_EQ(ctrl.GetColorIndex(&obj, -1), c.expected) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DtbCtrl, DtbCtrlColor,
    ::testing::Values(ColorCase{"line colour 5", -1, DTB_ETYPE_LINE, 2, 5, 4},
                      ColorCase{"line colour 0 pen 2", -1, DTB_ETYPE_LINE, 2, 0, 102},
                      ColorCase{"store colour 3", 3, DTB_ETYPE_LINE, 2, 5, 203},
                      ColorCase{"store colour 0x103 masked", 0x103, DTB_ETYPE_LINE, 2, 5, 203},
                      ColorCase{"hidden store", -2, DTB_ETYPE_LINE, 2, 5, -2},
                      ColorCase{"polyline", -1, DTB_ETYPE_POLYLINE, 2, 5, -1},
                      ColorCase{"node", -1, DTB_ETYPE_NODE, 2, 5, -1},
                      ColorCase{"point colour 256", -1, DTB_ETYPE_POINT, 1, 256, 255},
                      ColorCase{"arc pen 7", -1, DTB_ETYPE_ARC, 7, 0, 107},
                      ColorCase{"char colour 9", -1, DTB_ETYPE_CHAR, 1, 9, 8},
                      ColorCase{"no store number", -3, DTB_ETYPE_LINE, 3, 0, 103}));

TEST(DtbCtrlColorMissing, NoStoreNoHeaderNoRecord) {
  FakeParts parts;
  CRoDtbCtrl ctrl;
  Rec r;
  dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
  EXPECT_EQ(ctrl.GetColorIndex(r.get(), -1), -2);  // no figure header
  ctrl.SetParts(&parts);
  EXPECT_EQ(ctrl.GetColorIndex(r.get(), 4), -2);  // missing store
  EXPECT_EQ(ctrl.GetColorIndex(static_cast<const DtbRecord*>(nullptr), -1), -1);
}

// ---------------------------------------------------------------------------

class DtbCtrlDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrl.SetParts(&parts);
    dtb = new CRoDtb("S");
    ASSERT_EQ(ctrl.Add(dtb), 0);
    dtb_test::MakeNode(r.get(), "BaseModule::Union::u");
    ASSERT_EQ(dtb->SetRecord(1, r.get()), 1);  // outer union
    ASSERT_EQ(dtb->SetRecord(2, r.get()), 1);  // inner union
    dtb_test::MakeLine(r.get(), 0, 0, 1, 1);
    ASSERT_EQ(dtb->SetRecord(3, r.get()), 1);  // line in the inner union
    ASSERT_EQ(dtb->SetRecord(4, r.get()), 1);  // top-level line
    dtb->GetPtr(2)->head.father = 1;
    dtb->GetPtr(2)->head.level = 1;
    dtb->GetPtr(3)->head.father = 2;
    dtb->GetPtr(3)->head.level = 2;
    dtb->SetColorNo(-1);
  }
  void MakeUnion(DWORD addr, int pen, int color) {
    CRoDtbRecord u;
    ASSERT_GE(ctrl.Read(0, addr, &u), 0);
    _UnionExAttr data{};
    data.pen = pen;
    data.color = color;
    data.lineStyle = -1;
    data.font = -1;
    ASSERT_EQ(u.SetEntityProc("CRoUnionProc", &data, sizeof data), 1);
    ASSERT_EQ(dtb->SetRecord(addr, u.GetDtbRecordPtr()), 1);
  }

  FakeParts parts;
  CRoDtbCtrl ctrl;
  CRoDtb* dtb = nullptr;
  Rec r;
};

TEST_F(DtbCtrlDraw, ReadBindsTheRecordWhetherOrNotItWasRead) {
  CRoDtbRecord rec;
  EXPECT_GE(ctrl.Read(0, 4, &rec), 0);
  EXPECT_EQ(rec.GetDtb(), dtb);
  EXPECT_EQ(rec.GetElemNo(), 4u);
  EXPECT_TRUE(rec.IsLineType());
  EXPECT_LT(ctrl.Read(0, 99, &rec), 0);
  EXPECT_EQ(rec.GetElemNo(), 99u);
  EXPECT_EQ(ctrl.Read(5, 1, &rec), -1);
  EXPECT_EQ(rec.GetDtb(), nullptr);
}

TEST_F(DtbCtrlDraw, HiddenAndStoppedStoresAreNotDrawn) {
  EXPECT_EQ(ctrl.DrawElem(7, 4, 0), 1);  // missing store
  ctrl.SetCondition(0, DTB_STORE_HIDDEN);
  EXPECT_EQ(ctrl.DrawElem(0, 4, 0), 0);
  CRoDtbRecord rec;
  ctrl.Read(0, 4, &rec);
  EXPECT_EQ(ctrl.DrawElem(rec), 0);
  ctrl.SetCondition(0, DTB_STORE_HIDDEN2);
  EXPECT_EQ(ctrl.DrawElem(0, 4, 0), 1);
  EXPECT_EQ(ctrl.DrawElem(rec), 1);
  EXPECT_TRUE(parts.log.empty());
  CRoDtbRecord unbound;
  EXPECT_EQ(ctrl.DrawElem(unbound), 0);
}

TEST_F(DtbCtrlDraw, DrawsInTheStoreColourWithOptionBitForItsStores) {
  dtb->SetColorNo(7);
  ctrl.SetCondition(0, DTB_STORE_DRAWFLAG);
  EXPECT_EQ(ctrl.DrawElem(0, 4, 0), 1);
  EXPECT_EQ(parts.drawOption, 0u);  // cleared again
  parts.drawOption = 0x10000000;
  EXPECT_EQ(ctrl.DrawElem(0, 4, 0), 1);
  EXPECT_EQ(parts.drawOption, 0x10000000u);  // was set before: stays
  EXPECT_EQ(parts.log, (std::vector<std::string>{"modal -1 -2 -1 -1 -1 -1",
                                                 "draw 0 4 7 opt 10000000 flags 0 pen 0 col 0",
                                                 "modal -1 -2 -1 -1 -1 -1",
                                                 "draw 0 4 7 opt 10000000 flags 0 pen 0 col 0"}));
}

TEST_F(DtbCtrlDraw, OutermostUnionImposesColourAndPen) {
  MakeUnion(1, 4, 0);   // outer: colour from pen 4, width of pen 4
  MakeUnion(2, 2, 9);   // inner: colour 9, pen 2
  parts.mask.pen[0] = 0x1;
  parts.mask.colorNo[7] = 0x2;
  int layer = 0, pen = 0, color = 0, style = 0;
  EXPECT_EQ(ctrl.GetFatherUnionInfo(0, 3, &layer, &pen, &color, &style), 1);
  EXPECT_EQ(layer, 65535);
  EXPECT_EQ(pen, 4);
  EXPECT_EQ(color, 0);  // the outer union decides
  EXPECT_EQ(style, -1);
  EXPECT_EQ(ctrl.GetFatherUnionInfo(0, 4, &layer, &pen, &color, nullptr), 0);
  EXPECT_EQ(pen, -1);

  parts.drawFlags = 0x1;
  EXPECT_EQ(ctrl.DrawElem(0, 3, 0), 1);
  EXPECT_EQ(parts.log, (std::vector<std::string>{"modal -1 -1 -1 6104 -1 -1", "width 1.00", "modal -1 -2 -1 -1 -1 -1",
                                                 "draw 0 3 -1 opt 0 flags 31 pen ffffffff col ffffffff"}));
  // Flags and mask come back afterwards.
  EXPECT_EQ(parts.drawFlags, 0x1u);
  EXPECT_EQ(parts.mask.pen[0], 0x1u);
  EXPECT_EQ(parts.mask.colorNo[7], 0x2u);
  EXPECT_EQ(parts.mask.colorNo[0], 0u);

  // Fixed colour and width: nothing imposed; the record object form too.
  parts.log.clear();
  parts.drawFlags = 0x30;
  CRoDtbRecord rec;
  ctrl.Read(0, 3, &rec);
  EXPECT_EQ(ctrl.DrawElem(rec), 1);
  EXPECT_EQ(parts.log, (std::vector<std::string>{"modal -1 -2 -1 -1 -1 -1", "drawrec 3 -1 flags 30"}));
  // Type-drawing mode 1 keeps the colour but the width is still imposed.
  parts.log.clear();
  parts.drawFlags = 0;
  parts.typeDrawMode = 1;
  EXPECT_EQ(ctrl.DrawElem(rec), 1);
  EXPECT_EQ(parts.log,
            (std::vector<std::string>{"width 1.00", "modal -1 -2 -1 -1 -1 -1", "drawrec 3 -1 flags 20"}));
  EXPECT_EQ(parts.drawFlags, 0u);
}

TEST_F(DtbCtrlDraw, CircularFatherChainEnds) {
  MakeUnion(1, 3, 0);
  dtb->GetPtr(1)->head.father = 2;  // 1 -> 2 -> 1 ...
  int layer, pen, color;
  EXPECT_EQ(ctrl.GetFatherUnionInfo(0, 3, &layer, &pen, &color, nullptr), 1);
  EXPECT_EQ(pen, 3);
  EXPECT_EQ(ctrl.DrawElem(0, 3, 0), 1);
}

// Every reorder draws the whole store again: a move, taking it back (how undo
// runs) and repeating it; a store whose display is stopped is not drawn.
TEST_F(DtbCtrlDraw, ReorderingDrawsTheStoreAgainInEveryMode) {
  long move[1] = {4};
  long back[2] = {4, 0};  // the old address, then the kept old link
  const struct {
    const char* what;
    int countAndMode;
    long* list;
  } steps[] = {{"move", 1, move}, {"take back", 1 | (1 << 28), back}, {"repeat", 1 | (2 << 28), move}};
  for (const auto& step : steps) {
    parts.log.clear();
    ASSERT_EQ(ctrl.MoveElemOrder(0, step.countAndMode, step.list, 0), 0) << step.what;
    EXPECT_EQ(parts.log, (std::vector<std::string>{"modal -1 -2 -1 -1 -1 -1", "draw 0 -1 -1 opt 0 flags 0 pen 0 col 0"}))
        << step.what;
  }
  parts.log.clear();
  ctrl.StopDisplay(0);
  ASSERT_EQ(ctrl.MoveElemOrder(0, 1 | (1 << 28), back, 0), 0);
  EXPECT_TRUE(parts.log.empty());
}

TEST_F(DtbCtrlDraw, UndoBlocksOnlyWhenActive) {
  ctrl.StartUndoBlock("a");
  ctrl.EndUndoBlock("a");
  parts.undoActive = 0;
  ctrl.StartUndoBlock("b");
  ctrl.ResetUndo();
  EXPECT_EQ(parts.log, (std::vector<std::string>{"start a", "end a"}));
  EXPECT_EQ(parts.resets, 1);
}

// ---------------------------------------------------------------------------

class DtbCtrlFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AddStore(src, "STANDARD DTB", 5, 1), 0);
    ASSERT_EQ(AddStore(src, "ARRANGE DTB", 2, 7), 1);
    ASSERT_EQ(AddStore(src, "LAYOUT", 3, 11), 2);
    Store(src, "LAYOUT")->SetOrder(6);
    Store(src, "LAYOUT")->SetColorNo(12);
    ASSERT_EQ(src.CreateWork(-1, 0, nullptr), 32);
    ASSERT_EQ(src.CreateWork(-1, 0, nullptr), 33);
    ASSERT_EQ(src.Destroy(1), 1);  // leaves a hole: numbers are not stored
    ASSERT_EQ(AddStore(src, "ARRANGE DTB", 2, 7), 1);
    ASSERT_EQ(src.SetActiveDtbNo(2), 1);
  }
  CRoDtbCtrl src;
};

TEST_F(DtbCtrlFile, GoldenLayoutSkipsWorkStores) {
  const Bytes bytes = Save(src);
  Bytes expect = Str("@DtbCtrl@");
  PutU32(expect, 2);
  PutU32(expect, 3);
  for (const char* n : {"STANDARD DTB", "ARRANGE DTB", "LAYOUT"}) {
    const Bytes s = Save(*Store(src, n));
    expect.insert(expect.end(), s.begin(), s.end());
  }
  const Bytes name = Str("LAYOUT");
  expect.insert(expect.end(), name.begin(), name.end());
  EXPECT_EQ(bytes, expect);

  // Without an active store the standard name is written.
  CRoDtbCtrl empty;
  Bytes none = Str("@DtbCtrl@");
  PutU32(none, 2);
  PutU32(none, 0);
  const Bytes std = Str("STANDARD DTB");
  none.insert(none.end(), std.begin(), std.end());
  EXPECT_EQ(Save(empty), none);
}

TEST_F(DtbCtrlFile, RoundTripKeepsEveryCell) {
  const Bytes bytes = Save(src);
  CRoDtbCtrl dst;
  dst.Create("LEFTOVER");
  ASSERT_EQ(Load(dst, bytes), 0);
  EXPECT_EQ(dst.FindName("LEFTOVER"), -1);
  EXPECT_EQ(dst.FindName("STANDARD DTB"), 0);
  EXPECT_EQ(dst.FindName("ARRANGE DTB"), 1);
  EXPECT_EQ(dst.FindName("LAYOUT"), 2);
  EXPECT_EQ(dst.GetNextDtbNo(2), -1);  // work stores stay behind
  EXPECT_EQ(dst.GetArrangeDtb(), 1);
  EXPECT_EQ(dst.GetActiveDtbNo(), 2);
  for (const char* n : {"STANDARD DTB", "ARRANGE DTB", "LAYOUT"}) {
    const CRoDtb* a = src.GetCPtr(n);
    const CRoDtb* b = dst.GetCPtr(n);
    ASSERT_EQ(b->GetRecordCount(), a->GetRecordCount()) << n;
    EXPECT_EQ(b->GetOrder(), a->GetOrder());
    EXPECT_EQ(b->GetColorNo(), a->GetColorNo());
    EXPECT_EQ(b->GetCondition(), a->GetCondition());
    for (DWORD addr = 1; addr <= static_cast<DWORD>(a->GetRecordCount()); ++addr)
      EXPECT_EQ(CellAt(*b, addr), CellAt(*a, addr)) << n << " " << addr;
  }
  EXPECT_EQ(Save(dst), bytes);
}

TEST_F(DtbCtrlFile, VersionOneAndUnknownActiveNameFallBackToStandard) {
  Bytes bytes = Save(src);
  // Version 1: the trailing name is not read.
  bytes[10] = 1;
  CRoDtbCtrl v1;
  ASSERT_EQ(Load(v1, bytes), 0);
  EXPECT_EQ(v1.GetActiveDtbNo(), 0);
  // Version 2 naming a store that is not there.
  Bytes bad = Save(src);
  bad.resize(bad.size() - 7);
  const Bytes n = Str("GONE");
  bad.insert(bad.end(), n.begin(), n.end());
  CRoDtbCtrl v2;
  ASSERT_EQ(Load(v2, bad), 0);
  EXPECT_EQ(v2.GetActiveDtbNo(), 0);
}

TEST_F(DtbCtrlFile, WrongTagOrVersionThrowsAndKeepsTheSet) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    int cause;
  };
  const Case cases[] = {{"tag", 1, 'X', CArchiveException::badIndex},
                        {"version 0", 10, 0, CArchiveException::badSchema}};
  for (const Case& c : cases) {
    Bytes bytes = Save(src);
    bytes[c.at] = c.value;
    CRoDtbCtrl dst;
    AddStore(dst, "KEEP", 2, 3);
    EXPECT_EQ(Load(dst, bytes), c.cause) << c.what;
    EXPECT_EQ(dst.FindName("KEEP"), 0) << c.what;
    EXPECT_EQ(dst.GetRecordCount(0), 2) << c.what;
  }
}

TEST_F(DtbCtrlFile, DamagedStoresLeaveOneEmptyStandardStore) {
  struct Case {
    const char* what;
    uint32_t count;  // stored count, 0 keeps it
    size_t cut;      // bytes cut from the end
    size_t spoil;    // a byte of the first store's tag spoilt, 0 none
  };
  const Case cases[] = {{"count beyond the data", 0xFFFFFFFFu, 0, 0},
                        {"count one too many", 4, 0, 0},
                        {"truncated store", 0, 300, 0},
                        {"store tag", 0, 0, 19}};
  for (const Case& c : cases) {
    Bytes bytes = Save(src);
    if (c.count != 0) std::memcpy(&bytes[14], &c.count, 4);
    if (c.spoil != 0) bytes[c.spoil] = 'Q';
    bytes.resize(bytes.size() - c.cut);
    CRoDtbCtrl dst;
    AddStore(dst, "OLD", 2, 3);
    EXPECT_EQ(Load(dst, bytes), 0) << c.what;
    EXPECT_EQ(dst.FindName("STANDARD DTB"), 0) << c.what;
    EXPECT_EQ(dst.GetRecordCount(0), 0) << c.what;
    EXPECT_EQ(dst.GetNextDtbNo(0), -1) << c.what;
    EXPECT_EQ(dst.GetActiveDtbNo(), 0) << c.what;
    EXPECT_EQ(dst.GetArrangeDtb(), -1) << c.what;
  }
}

}  // namespace dtb_ctrl_test
