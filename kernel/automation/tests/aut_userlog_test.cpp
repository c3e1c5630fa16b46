// Tests kernel/automation/AutRoUserLog.cpp and AutRoExtraData.cpp: the user
// log and extra data objects as a script reaches them, over a drawing made by
// the kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "AutMiscClient.h"
#include "automation/AutRoExtraData.h"
#include "automation/AutRoUserLog.h"
#include "database/RoUndoCtrl.h"
#include "base/RoVirtualMem.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoUserLogCtrl.h"
#include "win/wintime.h"

namespace aut_misc::userlog_test {

// A drawing with the objects the figure object hands out over it.
struct AutUserLogDrawing : ::testing::Test {
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoUserLogCtrl& Log() { return *fig->GetUserLogCtrl(); }
  CRoExtraDataCtrl& Extra() { return *fig->GetExtraDataCtrl(); }
  Var LogCtrl() { return Give(new CAutRoUserLogCtrl(fig.get())); }
  Var ExtraCtrl() { return Give(new CAutRoExtraDataCtrl(fig.get())); }
};

// A block of the drawing's table under a name, with bytes.
CRoExtraData& AddBlock(CRoExtraDataCtrl& table, const char* name, const std::string& bytes) {
  CRoExtraData b;
  b.SetName(name);
  b.SetSize(DWORD(bytes.size()));
  if (!bytes.empty()) std::memcpy(b.GetBasePtr(), bytes.data(), bytes.size());
  return table[table.Add(b)];
}

TEST(AutUserLogNames, ScriptNamesMembersAndIds) {
  struct {
    const char* name;
    std::initializer_list<MemberId> ids;
  } classes[] = {
      {"AutRoUserLog", {{"ObjTypeName", 1}, {"Comment", 2}, {"UserName", 3}, {"GetDateString", 4}}},
      {"AutRoUserLogCtrl",
       {{"ObjTypeName", 1}, {"Count", 2}, {"GetAt", 3}, {"Apply", 4}, {"DeleteAt", 5}, {"Add", 6},
        {"CreateNewItem", 7}}},
      {"AutRoExtraData",
       {{"ObjTypeName", 1}, {"Name", 2}, {"Length", 3}, {"GetData", 4}, {"SetData", 5}, {"GetBinaryData", 6},
        {"SetBinaryData", 7}}},
      {"AutRoExtraDataCtrl",
       {{"ObjTypeName", 1}, {"Count", 2}, {"FindIndex", 3}, {"GetAt", 4}, {"Add", 5}, {"DeleteAt", 6}}},
  };
  for (const auto& k : classes) {
    Var obj = NewNamed(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient c(obj.Dispatch());
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    ExpectIds(c, k.ids);
  }
  // Members driven by id.
  Var log = NewNamed("AutRoUserLogCtrl");
  DispClient l(log.Dispatch());
  EXPECT_EQ(l.Invoke(2, DISPATCH_PROPERTYGET).Long(), -999);
  EXPECT_NE(l.Invoke(7, DISPATCH_METHOD).Dispatch(), nullptr);
  Var block = NewNamed("AutRoExtraData");
  DispClient b(block.Dispatch());
  EXPECT_EQ(b.Invoke(5, DISPATCH_METHOD, {Var(LONG(3)), Var(LONG(-1)), Var(LONG(9))}).Long(), 1);
  EXPECT_EQ(b.Invoke(3, DISPATCH_PROPERTYGET).Long(), 4);
  EXPECT_EQ(b.Invoke(4, DISPATCH_METHOD, {Var(LONG(3)), Var(LONG(0)), Var(LONG(0))}).Long(), 9);
  EXPECT_EQ(DispClient(NewNamed("AutRoExtraDataCtrl").Dispatch()).Invoke(2, DISPATCH_PROPERTYGET).Long(), -1);
}

// Objects made by name have no entry, block owner or table: every member
// answers its neutral value.
TEST(AutUserLogNames, ObjectsWithoutEntryOrTableAnswerNeutrally) {
  Var log = NewNamed("AutRoUserLog");
  DispClient l(log.Dispatch());
  EXPECT_EQ(l.Get("Comment").Text(), "");
  EXPECT_EQ(l.Get("UserName").Text(), "");
  EXPECT_EQ(l.Put("Comment", Var("x")), S_OK);
  EXPECT_EQ(l.Get("Comment").Text(), "");
  EXPECT_EQ(l.Call("GetDateString", {Var::Bool(true), Var::Bool(true)}).Text(), "");

  Var ctrl = NewNamed("AutRoUserLogCtrl");
  DispClient c(ctrl.Dispatch());
  EXPECT_EQ(c.Get("Count").Long(), -999);
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("Apply", {Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(c.Call("DeleteAt", {Var(LONG(-1))}).Long(), 0);
  EXPECT_EQ(c.Call("Add", {log}).Long(), -999);
  Var made = c.Call("CreateNewItem");
  EXPECT_NE(made.Dispatch(), nullptr);

  Var extra = NewNamed("AutRoExtraDataCtrl");
  DispClient e(extra.Dispatch());
  EXPECT_EQ(e.Get("Count").Long(), -1);
  EXPECT_EQ(e.Call("FindIndex", {Var("a")}).Long(), -1);
  EXPECT_EQ(e.Call("GetAt", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(e.Call("Add", {NewNamed("AutRoExtraData")}).Long(), -1);
  EXPECT_EQ(e.Call("DeleteAt", {Var(LONG(0))}).Long(), 0);
}

TEST_F(AutUserLogDrawing, UserLogAddApplyAndOneUndoStep) {
  const int before = Log().GetCount();
  Var ctrl = LogCtrl();
  DispClient c(ctrl.Dispatch());
  EXPECT_EQ(c.Get("Count").Long(), before);
  Var item = c.Call("CreateNewItem");
  DispClient i(item.Dispatch());
  EXPECT_EQ(i.Put("Comment", Var("寸法を修正")), S_OK);
  char user[32];
  roUserLogUserName(user);
  EXPECT_EQ(i.Get("UserName").Text(), user);
  EXPECT_EQ(c.Call("Add", {Var()}).Long(), -1);                   // no object
  EXPECT_EQ(c.Call("Add", {NewNamed("AutRoDtPoint")}).Long(), -1);  // another class
  EXPECT_EQ(c.Call("Add", {NewNamed("AutRoUserLog")}).Long(), -9);  // no entry
  EXPECT_EQ(c.Call("Add", {item}).Long(), before);
  EXPECT_EQ(Log().GetCount(), before);  // the drawing waits for Apply
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(c.Call("Apply", {Var::Bool(true)}).Long(), 1);
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  undo->EndBlock("log");
  ASSERT_EQ(Log().GetCount(), before + 1);
  const CRoUserLog* added = Log().GetAt(before);
  EXPECT_STREQ(added->GetComment().GetString(), "寸法を修正");
  FileAccessLog stamp{};
  added->GetAccessLog(&stamp);
  EXPECT_EQ(stamp.time.wYear, now.wYear);
  EXPECT_STREQ(stamp.user, user);
  undo->DoUndo();
  EXPECT_EQ(Log().GetCount(), before);
  // Apply without an undo record writes the copy all the same.
  EXPECT_EQ(c.Call("Apply", {Var::Bool(false)}).Long(), 1);
  EXPECT_EQ(Log().GetCount(), before + 1);
}

TEST_F(AutUserLogDrawing, UserLogEntryFields) {
  CRoUserLog entry;
  FileAccessLog stamp{};
  stamp.time = SYSTEMTIME{2017, 5, 5, 12, 15, 4, 5, 0};
  entry.SetAccessLog(&stamp);
  Log().Add(entry);
  Var ctrl = LogCtrl();
  DispClient c(ctrl.Dispatch());
  Var view = c.Call("GetAt", {Var(LONG(0))});
  DispClient v(view.Dispatch());
  struct {
    bool date, time;
    const char* text;
  } dates[] = {{true, true, "2017/05/12 午後 03:04:05"},
               {true, false, "2017/05/12"},
               {false, true, "午後 03:04:05"}};
  for (const auto& d : dates)
    EXPECT_EQ(v.Call("GetDateString", {Var::Bool(d.date), Var::Bool(d.time)}).Text(), d.text);
  struct {
    const char* written;
    const char* read;
  } names[] = {{"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
               {"", ""},
               // A cut through a double-byte character drops its lead byte.
               {"012345678901234567890123456789表示", "012345678901234567890123456789"},
               {"設計課", "設計課"}};
  for (const auto& n : names) {
    EXPECT_EQ(v.Put("UserName", Var(n.written)), S_OK);
    EXPECT_EQ(v.Get("UserName").Text(), n.read) << n.written;
  }
  EXPECT_EQ(v.Put("Comment", Var("")), S_OK);
  EXPECT_EQ(v.Get("Comment").Text(), "");
  // A stored time out of range gives no text.
  CRoUserLog damaged;
  stamp.time.wMonth = 13;
  damaged.SetAccessLog(&stamp);
  Log().Add(damaged);
  Var fresh = LogCtrl();
  Var bad = DispClient(fresh.Dispatch()).Call("GetAt", {Var(LONG(1))});
  EXPECT_EQ(DispClient(bad.Dispatch()).Call("GetDateString", {Var::Bool(true), Var::Bool(true)}).Text(), "");
  // Out of range: the index changes nothing.
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(1))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(-1))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("DeleteAt", {Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(c.Get("Count").Long(), 1);
}

// A view of an entry keeps its table object; once the entry is deleted the
// view reads empty and writes nothing.
TEST_F(AutUserLogDrawing, UserLogViewAfterDeleteAndRelease) {
  Log().Add(CRoUserLog());
  Log().Add(CRoUserLog());
  Var ctrl = LogCtrl();
  Var view = DispClient(ctrl.Dispatch()).Call("GetAt", {Var(LONG(1))});
  {
    DispClient c(ctrl.Dispatch());
    EXPECT_EQ(c.Call("DeleteAt", {Var(LONG(-1))}).Long(), 1);
    EXPECT_EQ(c.Get("Count").Long(), 0);
  }
  ctrl = Var();  // the client lets the table object go; the view holds it
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Put("Comment", Var("x")), S_OK);
  EXPECT_EQ(v.Get("Comment").Text(), "");
  EXPECT_EQ(v.Get("UserName").Text(), "");
  EXPECT_EQ(Log().GetCount(), 2);  // the drawing's own log is untouched
}

TEST_F(AutUserLogDrawing, UserLogApplyAfterTheDrawingClosedFails) {
  Var ctrl = LogCtrl();
  DispClient c(ctrl.Dispatch());
  Var item = c.Call("CreateNewItem");
  EXPECT_EQ(c.Call("Add", {item}).Long(), 0);
  fig.reset();
  EXPECT_EQ(c.Call("Apply", {Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(c.Get("Count").Long(), 1);  // the working copy is the object's own
}

// GetData and SetData on a free block, each step on the block the previous
// left.
TEST(AutExtraData, ValuesByTypeAndOffset) {
  Var block = NewNamed("AutRoExtraData");
  DispClient b(block.Dispatch());
  EXPECT_EQ(b.Get("Length").Long(), 0);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(5)), Var(LONG(0)), Var(LONG(0))}).v.vt, VT_EMPTY);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(5)), Var(LONG(-1)), Var(2.5)}).Long(), 1);
  EXPECT_EQ(b.Get("Length").Long(), 8);
  EXPECT_DOUBLE_EQ(b.Call("GetData", {Var(LONG(5)), Var(LONG(0)), Var(LONG(0))}).Double(), 2.5);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(8)), Var(LONG(8)), Var("abc")}).Long(), 1);
  EXPECT_EQ(b.Get("Length").Long(), 12);
  struct {
    LONG type, start, length;
    VARTYPE vt;
    const char* text;  // a string result
  } reads[] = {
      {8, 8, 0, VT_BSTR, "abc"},   {8, 8, 2, VT_BSTR, "ab"},    {8, 8, 99, VT_BSTR, "abc"},
      {8, 9, -1, VT_BSTR, "bc"},   {16, 8, 0, VT_I1, nullptr},  {3, 8, 0, VT_I4, nullptr},
      {3, 9, 0, VT_EMPTY, nullptr},  // would reach past the end
      {5, 8, 0, VT_EMPTY, nullptr},  {2, 11, 0, VT_EMPTY, nullptr}, {16, 11, 0, VT_I1, nullptr},
      {16, 12, 0, VT_EMPTY, nullptr},  // at Length
      {16, -1, 0, VT_EMPTY, nullptr},  {11, 0, 0, VT_EMPTY, nullptr}, {0x10002, 0, 0, VT_EMPTY, nullptr},
  };
  for (const auto& r : reads) {
    Var got = b.Call("GetData", {Var(r.type), Var(r.start), Var(r.length)});
    EXPECT_EQ(got.v.vt, r.vt) << r.type << "@" << r.start;
    if (r.text != nullptr) EXPECT_EQ(got.Text(), r.text);
  }
  EXPECT_EQ(b.Call("GetData", {Var(LONG(16)), Var(LONG(8)), Var(LONG(0))}).v.cVal, 'a');
  EXPECT_EQ(b.Call("GetData", {Var(LONG(3)), Var(LONG(8)), Var(LONG(0))}).v.lVal, 0x00636261);
  // Type 0 takes the value's own type; a string converts to the type asked.
  EXPECT_EQ(b.Call("SetData", {Var(LONG(0)), Var(LONG(0)), Var::I2(-2)}).Long(), 1);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(2)), Var(LONG(0)), Var(LONG(0))}).v.iVal, -2);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(3)), Var(LONG(0)), Var("1234")}).Long(), 1);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(0))}).Long(), 1234);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(4)), Var(LONG(4)), Var(0.5)}).Long(), 1);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(4)), Var(LONG(4)), Var(LONG(0))}).v.fltVal, 0.5f);
  // Refused: a type of no size, a string type with a number, a bool value.
  EXPECT_EQ(b.Call("SetData", {Var(LONG(11)), Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(0)), Var(LONG(0)), Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(b.Get("Length").Long(), 12);
  // A value that does not convert raises the error and leaves the block.
  b.Call("SetData", {Var(LONG(3)), Var(LONG(-1)), Var("abc")});
  EXPECT_EQ(b.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(b.Get("Length").Long(), 12);
}

TEST(AutExtraData, ValueByReferenceIsTakenAsItsValue) {
  Var block = NewNamed("AutRoExtraData");
  DispClient b(block.Dispatch());
  LONG n = 77;
  Var ref;
  ref.v.vt = VT_I4 | VT_BYREF;
  ref.v.plVal = &n;
  EXPECT_EQ(b.Call("SetData", {Var(LONG(3)), Var(LONG(0)), ref}).Long(), 1);
  VARIANT inner = Var(LONG(5)).v;
  Var outer;
  outer.v.vt = VT_VARIANT | VT_BYREF;
  outer.v.pvarVal = &inner;
  EXPECT_EQ(b.Call("SetData", {Var(LONG(2)), Var(LONG(4)), outer}).Long(), 1);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(0))}).Long(), 77);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(2)), Var(LONG(4)), Var(LONG(0))}).v.iVal, 5);
  ref.v.vt = VT_EMPTY;  // the variants do not own what they point to
  outer.v.vt = VT_EMPTY;
}

Var Array(VARTYPE vt, std::initializer_list<LONG> values, UINT dims = 1) {
  SAFEARRAYBOUND bounds[2] = {{ULONG(values.size()), 0}, {1, 0}};
  SAFEARRAY* sa = SafeArrayCreate(vt, dims, bounds);
  LONG i = 0;
  for (LONG v : values) {
    LONG at[2] = {i++, 0};
    if (vt == VT_I4)
      SafeArrayPutElement(sa, at, &v);
    else if (vt == VT_I2) {
      SHORT s = SHORT(v);
      SafeArrayPutElement(sa, at, &s);
    } else if (vt == VT_R8) {
      double d = v;
      SafeArrayPutElement(sa, at, &d);
    }
  }
  Var r;
  r.v.vt = VARTYPE(VT_ARRAY | vt);
  r.v.parray = sa;
  return r;
}

TEST(AutExtraData, BinaryDataAsArrays) {
  Var block = NewNamed("AutRoExtraData");
  DispClient b(block.Dispatch());
  EXPECT_EQ(b.Call("GetBinaryData").v.vt, VT_EMPTY);
  EXPECT_EQ(b.Call("SetBinaryData", {Array(VT_I4, {1, -2, 0x01020304})}).Long(), 1);
  EXPECT_EQ(b.Get("Length").Long(), 12);
  Var bytes = b.Call("GetBinaryData");
  ASSERT_EQ(bytes.v.vt, VT_ARRAY | VT_I1);
  LONG lo = -1, hi = -1;
  SafeArrayGetLBound(bytes.v.parray, 1, &lo);
  SafeArrayGetUBound(bytes.v.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 11);
  LONG at = 4;
  CHAR c = 0;
  SafeArrayGetElement(bytes.v.parray, &at, &c);
  EXPECT_EQ(c, -2);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(3)), Var(LONG(8)), Var(LONG(0))}).Long(), 0x01020304);
  // Refused, the block as it was: two dimensions, strings, not an array.
  struct {
    const char* what;
    Var value;
  } refused[] = {{"2-D", Array(VT_I4, {1, 2}, 2)},
                 {"strings", Array(VT_BSTR, {})},
                 {"scalar", Var(LONG(3))},
                 {"empty", Var()}};
  for (const auto& r : refused) {
    EXPECT_EQ(b.Call("SetBinaryData", {r.value}).Long(), 0) << r.what;
    EXPECT_EQ(b.Get("Length").Long(), 12) << r.what;
  }
  EXPECT_EQ(b.Call("SetBinaryData", {Array(VT_R8, {1, 2})}).Long(), 1);
  EXPECT_EQ(b.Get("Length").Long(), 16);
  EXPECT_EQ(b.Call("SetBinaryData", {Array(VT_I2, {})}).Long(), 1);
  EXPECT_EQ(b.Get("Length").Long(), 0);
}

TEST(AutExtraData, NameAndLength) {
  Var block = NewNamed("AutRoExtraData");
  DispClient b(block.Dispatch());
  EXPECT_EQ(b.Put("Name", Var("形状")), S_OK);
  EXPECT_EQ(b.Put("Name", Var("")), S_OK);  // leaves it
  EXPECT_EQ(b.Get("Name").Text(), "形状");
  EXPECT_EQ(b.Call("SetData", {Var(LONG(8)), Var(LONG(0)), Var("abcdef")}).Long(), 1);
  EXPECT_EQ(b.Put("Length", Var(LONG(3))), S_OK);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(0))}).Text(), "abc");
  EXPECT_EQ(b.Put("Length", Var(LONG(-4))), S_OK);  // refused
  EXPECT_EQ(b.Get("Length").Long(), 3);
  // Past the heap block the bytes move into a mapped file and stay.
  EXPECT_EQ(b.Put("Length", Var(LONG(40000))), S_OK);
  EXPECT_EQ(b.Get("Length").Long(), 40000);
  EXPECT_EQ(b.Call("SetData", {Var(LONG(3)), Var(LONG(39996)), Var(LONG(-9))}).Long(), 1);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(3)), Var(LONG(39996)), Var(LONG(0))}).Long(), -9);
  EXPECT_EQ(b.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(3))}).Text(), "abc");
}

// The table object works on the drawing's own table: every change is at once
// a change of the drawing.
TEST_F(AutUserLogDrawing, ExtraDataTableIsTheDrawingsOwn) {
  AddBlock(Extra(), "first", "xyz");
  Var ctrl = ExtraCtrl();
  DispClient c(ctrl.Dispatch());
  EXPECT_EQ(c.Get("Count").Long(), 1);
  EXPECT_EQ(c.Call("FindIndex", {Var("first")}).Long(), 0);
  EXPECT_EQ(c.Call("FindIndex", {Var("First")}).Long(), -1);
  Var free = NewNamed("AutRoExtraData");
  DispClient f(free.Dispatch());
  f.Put("Name", Var("second"));
  f.Call("SetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(42))});
  EXPECT_EQ(c.Call("Add", {free}).Long(), 1);
  EXPECT_EQ(Extra().GetSize(), 1 + 1);
  EXPECT_EQ(c.Call("Add", {free}).Long(), -1);  // the name is taken
  EXPECT_EQ(c.Call("Add", {NewNamed("AutRoUserLog")}).Long(), -1);
  f.Call("SetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(43))});  // the copy stays apart
  EXPECT_EQ(*static_cast<const LONG*>(Extra()[1].GetBasePtr()), 42);
  Var view = c.Call("GetAt", {Var(LONG(0))});
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Get("Name").Text(), "first");
  EXPECT_EQ(v.Call("SetData", {Var(LONG(16)), Var(LONG(3)), Var(LONG(33))}).Long(), 1);
  EXPECT_EQ(Extra()[0].GetSize(), 4u);
  EXPECT_EQ(static_cast<const char*>(Extra()[0].GetBasePtr())[3], '!');
  v.Put("Name", Var("renamed"));
  EXPECT_EQ(Extra().GetIndex("renamed"), 0);
  for (LONG bad : {2, 99}) {
    EXPECT_EQ(c.Call("GetAt", {Var(bad)}).Dispatch(), nullptr);
    EXPECT_EQ(c.Call("DeleteAt", {Var(bad)}).Long(), 0);
  }
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(-1))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("DeleteAt", {Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(Extra().GetSize(), 1);
  // The view's block is gone: it answers as an object without a block.
  EXPECT_EQ(v.Get("Length").Long(), 0);
  EXPECT_EQ(v.Call("SetData", {Var(LONG(3)), Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(v.Call("GetBinaryData").v.vt, VT_EMPTY);
  EXPECT_EQ(c.Call("DeleteAt", {Var(LONG(-5))}).Long(), 1);
  EXPECT_EQ(Extra().GetSize(), 0);
}

TEST_F(AutUserLogDrawing, ExtraDataAfterTheDrawingClosed) {
  AddBlock(Extra(), "kept", "abcd");
  Var ctrl = ExtraCtrl();
  DispClient c(ctrl.Dispatch());
  Var view = c.Call("GetAt", {Var(LONG(0))});
  ctrl = Var();
  fig.reset();
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Get("Name").Text(), "");
  EXPECT_EQ(v.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(0))}).v.vt, VT_EMPTY);
  EXPECT_EQ(v.Call("SetBinaryData", {Array(VT_I4, {1})}).Long(), 0);
  EXPECT_EQ(c.Get("Count").Long(), -1);
  EXPECT_EQ(c.Call("Add", {NewNamed("AutRoExtraData")}).Long(), -1);
}

HANDLE NoFile(LPCSTR, DWORD, DWORD, _SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE) { return INVALID_HANDLE_VALUE; }

// A block that cannot grow past its heap block (no temporary file) refuses
// the request and keeps its length and bytes.
TEST_F(AutUserLogDrawing, ABlockThatCannotGrowKeepsItsLengthAndBytes) {
  CRoExtraData& block = AddBlock(Extra(), "small", "abcdef");
  static RoVirtualMemCalls noFile = RoVirtualMemCalls::System();
  noFile.CreateFile = NoFile;
  block.SetCalls(&noFile);
  Var ctrl = ExtraCtrl();
  Var view = DispClient(ctrl.Dispatch()).Call("GetAt", {Var(LONG(0))});
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Put("Length", Var(LONG(20000))), S_OK);
  EXPECT_EQ(v.Get("Length").Long(), 6);
  EXPECT_EQ(v.Call("SetData", {Var(LONG(3)), Var(LONG(20000)), Var(LONG(1))}).Long(), 0);
  Var big;
  big.v.vt = VT_ARRAY | VT_I4;
  big.v.parray = SafeArrayCreateVector(VT_I4, 0, 5000);
  EXPECT_EQ(v.Call("SetBinaryData", {big}).Long(), 0);
  EXPECT_EQ(v.Get("Length").Long(), 6);
  EXPECT_EQ(v.Call("GetData", {Var(LONG(8)), Var(LONG(0)), Var(LONG(0))}).Text(), "abcdef");
  block.SetCalls(nullptr);
}

// The table objects keep the wrapper that handed them out (the figure
// object) alive until they go.
TEST_F(AutUserLogDrawing, TableObjectsKeepTheirOwnerAlive) {
  Var owner = NewNamed("AutRoDRect");
  IDispatch* ownerDispatch = owner.Dispatch();
  Var extra = Give(new CAutRoExtraDataCtrl(fig.get(), Of<CCmdTarget>(owner)));
  Var log = Give(new CAutRoUserLogCtrl(fig.get(), Of<CCmdTarget>(owner)));
  owner = Var();
  EXPECT_NE(CAutRoCollection::Find(ownerDispatch, nullptr), nullptr);
  extra = Var();
  EXPECT_NE(CAutRoCollection::Find(ownerDispatch, nullptr), nullptr);
  const size_t live = CAutRoCollection::GetLiveCount();
  log = Var();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live - 2);  // the log object and its owner
}

// A drawing kept out of the kernel's list of open drawings cannot be
// followed: the objects over it answer as over a closed one.
TEST(AutExtraData, ADrawingOutOfTheListCountsAsGone) {
  CRoFig::m_bNotUseLstFig = 1;
  auto fig = std::make_unique<CRoFig>();
  CRoFig::m_bNotUseLstFig = 0;
  AddBlock(*fig->GetExtraDataCtrl(), "x", "12");
  Var ctrl = Give(new CAutRoExtraDataCtrl(fig.get()));
  EXPECT_EQ(DispClient(ctrl.Dispatch()).Get("Count").Long(), -1);
  Var log = Give(new CAutRoUserLogCtrl(fig.get()));
  EXPECT_EQ(DispClient(log.Dispatch()).Call("Apply", {Var::Bool(false)}).Long(), 0);
}

TEST_F(AutUserLogDrawing, ExtraDataGetAtOutOfMemoryRaises503) {
  AddBlock(Extra(), "a", "1");
  Var ctrl = ExtraCtrl();
  DispClient c(ctrl.Dispatch());
  brask::aut::SimulateOutOfMemory(1);
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.excep.wCode, 503);
}

}  // namespace aut_misc::userlog_test
