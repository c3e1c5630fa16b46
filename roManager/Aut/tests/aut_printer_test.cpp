// Tests roManager/Aut/AutRoPrinterInfo.cpp and the printer and plotter members
// of AutRoUserProperty.cpp: the printer, paper, plotter device and plotter
// settings objects as a client makes them by script name and drives them by
// member name and id; saving, loading and plotting into .HGL files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../../printer/tests/HpglDrawing.h"
#include "../../settings/tests/SettingsTestEnv.h"
#include "Aut/AutRoManagerClasses.h"
#include "Aut/AutRoPrinterInfo.h"
#include "Aut/AutRoUserProperty.h"
#include "DispatchClient.h"
#include "ManagerAutClient.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "settings/RoUserProperty.h"
#include "win/winglobal.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;
using manager_aut_test::CreateByName;

// A wrapper made by its script name and entered in the live map, as a script receives it.

// The items of an array result; empty for any other variant.
std::vector<VARIANT> Items(const Var& v) {
  if (v.v.vt != (VT_ARRAY | VT_VARIANT) || v.v.parray == nullptr) return {};
  const SAFEARRAY* a = v.v.parray;
  EXPECT_EQ(a->cDims, 1);
  EXPECT_EQ(a->rgsabound[0].lLbound, 0);
  const VARIANT* p = static_cast<const VARIANT*>(a->pvData);
  return std::vector<VARIANT>(p, p + a->rgsabound[0].cElements);
}

template <class W>
typename W::RecordType* Record(const Var& v) {
  W* w = brask::aut::Arg<W>(v.Dispatch());
  return w != nullptr ? w->pGetData() : nullptr;
}

std::vector<std::string> HglFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".HGL") files.push_back(e.path().string());
  return files;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder for the registry and the plots; the user settings put back afterwards.
class PrinterAutTest : public settings_test::RegistryTest {
 protected:
  ~PrinterAutTest() override { *roGetUserProperty() = saved_; }
  CRoUserProperty saved_ = *roGetUserProperty();
};

struct MemberIds {
  const char* scriptName;
  std::vector<std::pair<const char*, DISPID>> ids;
};

TEST_F(PrinterAutTest, EachScriptNameMakesItsObjectWithMembersAtTheirIds) {
  const MemberIds table[] = {
      {"AutRoPrinterInfo",
       {{"szDeviceName", 2}, {"iOrientation", 3}, {"iPaperSize", 4}, {"iScaleMode", 5}, {"uDrawOption", 6},
        {"hDevMode", 7}, {"hDevNames", 8}, {"Duplicate", 9}, {"dScale", 10}, {"dMargin", 11}}},
      {"AutRoPaperInfo", {{"Name", 2}, {"Size", 3}, {"Duplicate", 4}}},
      {"AutRoPlotterDevice",
       {{"Name", 2}, {"DeviceName", 3}, {"OutFolder", 4}, {"OrgPos", 5}, {"dStep", 6}, {"dLimitArc", 7},
        {"dLinePitch", 8}, {"uOption", 9}, {"szInitCmd", 10}, {"szExitCmd", 11}, {"Duplicate", 12},
        {"GetStyle", 13}, {"SetStyle", 14}, {"GetPen", 15}, {"SetPen", 16}, {"dMargin", 17}}},
      {"AutRoPlotterInfo",
       {{"ActiveDevice", 2}, {"ScaleMode", 3}, {"dScale", 4}, {"dOffset", 5}, {"uOption", 6}, {"Paper", 7},
        {"GetDeviceCount", 8}, {"GetDevice", 9}, {"SetDevice", 10}, {"AddDevice", 11}, {"RemoveDevice", 12},
        {"GetActiveDevice", 13}, {"SetActiveDevice", 14}, {"PlotOut", 15}, {"InitDevice", 16}, {"Load", 17},
        {"Save", 18}}},
  };
  for (const MemberIds& row : table) {
    SCOPED_TRACE(row.scriptName);
    Var obj = CreateByName(row.scriptName);
    ASSERT_NE(obj.Dispatch(), nullptr);
    DispClient c{obj.Dispatch()};
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), row.scriptName);
    EXPECT_EQ(c.Get("ObjTypeName").Text(), row.scriptName);
    EXPECT_EQ(c.Id("ObjTypeName"), 1);
    for (const auto& [name, id] : row.ids) EXPECT_EQ(c.Id(name), id) << name;
    c.Invoke(DISPID(row.ids.size() + 2), DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
    // Duplicate by its id gives a new object of the same kind.
    if (std::string(row.scriptName) != "AutRoPlotterInfo") {
      const DISPID dup = c.Id("Duplicate");
      Var copy = c.Invoke(dup, DISPATCH_METHOD);
      ASSERT_NE(copy.Dispatch(), nullptr);
      EXPECT_NE(copy.Dispatch(), obj.Dispatch());
      EXPECT_EQ(DispClient{copy.Dispatch()}.Get("ObjTypeName").Text(), row.scriptName);
    }
  }
}

// Each value a property accepts reads back; each one the stored record could
// not be read back with, and each index outside its field, changes nothing.
TEST_F(PrinterAutTest, PrinterValuesOutsideTheirRangeChangeNothing) {
  struct Case {
    const char* name;
    std::vector<Var> index;
    Var value;
    double expected;  // what reads back afterwards
  };
  const float tenth = 0.1f;
  const Case cases[] = {
      {"iOrientation", {}, Var(LONG(2)), 2},
      {"iOrientation", {}, Var(LONG(5)), 5},
      {"iOrientation", {}, Var(LONG(3)), 5},
      {"iPaperSize", {}, Var(LONG(9)), 9},
      {"iPaperSize", {}, Var(LONG(-2)), 9},
      {"iPaperSize", {}, Var(LONG(0x8000)), 9},
      {"iScaleMode", {}, Var(LONG(3)), 3},
      {"iScaleMode", {}, Var(LONG(4)), 3},
      {"iScaleMode", {}, Var(LONG(-1)), 3},
      {"uDrawOption", {}, Var(LONG(0x80000401)), double(LONG(0x80000401))},
      {"dScale", {Var(LONG(1))}, Var(0.5), 0.5},
      {"dScale", {Var(LONG(1))}, Var(std::numeric_limits<double>::infinity()), 0.5},
      {"dMargin", {Var(LONG(0))}, Var(0.1), double(tenth)},
      {"dMargin", {Var(LONG(3))}, Var(12.5), 12.5},
      {"dMargin", {Var(LONG(3))}, Var(-1.0), 12.5},
      {"dMargin", {Var(LONG(3))}, Var(1e300), 12.5},
  };
  Var obj = CreateByName("AutRoPrinterInfo");
  DispClient p{obj.Dispatch()};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.expected));
    std::vector<Var> args = c.index;
    args.push_back(c.value);
    p.Invoke(p.Id(c.name), DISPATCH_PROPERTYPUT, args);
    EXPECT_EQ(p.hr, S_OK);
    const Var got = p.Get(c.name, c.index);
    EXPECT_EQ(got.v.vt == VT_R8 ? got.Double() : double(got.Long()), c.expected);
  }
  EXPECT_EQ(Record<CAutRoPrinterInfo>(obj)->dMargin[0], tenth);
  EXPECT_NE(p.Get("dMargin", {Var(LONG(0))}).Double(), 0.1) << "a float widened, not the double set";
  // Indexes outside the scales and margins read -1 and write nothing.
  const PrinterInfo before = *Record<CAutRoPrinterInfo>(obj);
  for (const auto& [name, index] : std::vector<std::pair<const char*, LONG>>{
           {"dScale", 2}, {"dScale", -1}, {"dMargin", 4}, {"dMargin", -1}, {"dMargin", 0x7FFFFFFF}}) {
    EXPECT_EQ(p.Get(name, {Var(index)}).Double(), -1.0) << name << index;
    p.Invoke(p.Id(name), DISPATCH_PROPERTYPUT, {Var(index), Var(7.0)});
  }
  EXPECT_EQ(std::memcmp(&before, Record<CAutRoPrinterInfo>(obj), sizeof before), 0);
}

// The device handles name global memory blocks; a number that names none is refused.
TEST_F(PrinterAutTest, DeviceHandlesTakeOnlyLiveBlocks) {
  Var obj = CreateByName("AutRoPrinterInfo");
  DispClient p{obj.Dispatch()};
  HGLOBAL block = GlobalAlloc(GHND, 64);
  ASSERT_NE(block, nullptr);
  const LONG live = LONG(CRoPrinterInfo::FromHandle(block));
  for (const char* name : {"hDevMode", "hDevNames"}) {
    SCOPED_TRACE(name);
    p.Put(name, Var(live));
    EXPECT_EQ(p.Get(name).Long(), live);
    for (LONG unknown : {LONG(0x7FFFFFF0), LONG(-8), LONG(live + 1)}) {
      p.Put(name, Var(unknown));
      EXPECT_EQ(p.Get(name).Long(), live) << unknown;
    }
    p.Put(name, Var(LONG(0)));
    EXPECT_EQ(p.Get(name).Long(), 0);
  }
  GlobalFree(block);
  p.Put("hDevMode", Var(live));
  EXPECT_EQ(p.Get("hDevMode").Long(), 0) << "a freed block is refused";
}

// Texts keep at most one byte less than their field and whole characters, so
// the record keeps its ending zero.
TEST_F(PrinterAutTest, TextsFitTheirFieldsWithTheirEnding) {
  struct Case {
    const char* scriptName;
    const char* member;
    size_t width;
    size_t offset;  // of the field in the record
  };
  const Case cases[] = {
      {"AutRoPrinterInfo", "szDeviceName", 260, offsetof(PrinterInfo, szDeviceName)},
      {"AutRoPaperInfo", "Name", 32, offsetof(tagPaperInfo, Name)},
      {"AutRoPlotterDevice", "Name", 256, offsetof(PlotterDevice, name)},
      {"AutRoPlotterDevice", "DeviceName", 260, offsetof(PlotterDevice, printer)},
      {"AutRoPlotterDevice", "OutFolder", 260, offsetof(PlotterDevice, folder)},
      {"AutRoPlotterDevice", "szInitCmd", 256, offsetof(PlotterDevice, start)},
      {"AutRoPlotterDevice", "szExitCmd", 256, offsetof(PlotterDevice, end)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scriptName) + "." + c.member);
    Var obj = CreateByName(c.scriptName);
    DispClient d{obj.Dispatch()};
    const char* field = nullptr;
    if (auto* w = brask::aut::Arg<CAutRoPrinterInfo>(obj.Dispatch())) field = w->pGetData()->szDeviceName;
    if (auto* w = brask::aut::Arg<CAutRoPaperInfo>(obj.Dispatch())) field = w->pGetData()->Name;
    if (auto* w = brask::aut::Arg<CAutRoPlotterDevice>(obj.Dispatch()))
      field = reinterpret_cast<const char*>(w->pGetData()) + c.offset;
    ASSERT_NE(field, nullptr);

    d.Put(c.member, Var("用紙 A4"));
    EXPECT_EQ(d.Get(c.member).Text(), "用紙 A4");
    // Eight bytes too long: cut to the field less its ending.
    const std::string longer(c.width + 8, 'x');
    d.Put(c.member, Var(longer.c_str()));
    EXPECT_EQ(d.Get(c.member).Text(), longer.substr(0, c.width - 1));
    EXPECT_EQ(field[c.width - 1], 0);
    // A double-byte character that would end on the last byte is left out whole.
    std::string wide;
    while (wide.size() < c.width) wide += "あ";
    d.Put(c.member, Var(wide.c_str()));
    EXPECT_EQ(d.Get(c.member).Text(), wide.substr(0, (c.width - 1) / 2 * 2));
    // An empty text clears the field.
    d.Put(c.member, Var(""));
    EXPECT_EQ(d.Get(c.member).Text(), "");
    EXPECT_EQ(std::string(field, c.width), std::string(c.width, '\0'));
  }
}

TEST_F(PrinterAutTest, PlotterDeviceStylesPensAndNumbers) {
  Var obj = CreateByName("AutRoPlotterDevice");
  DispClient d{obj.Dispatch()};
  // Indexes above the limit, negative ones included, give empty variants.
  for (const auto& [member, index] : std::vector<std::pair<const char*, LONG>>{
           {"GetStyle", 7}, {"GetStyle", -1}, {"GetPen", 16}, {"GetPen", -1}, {"GetPen", LONG(0x80000000)}}) {
    const Var r = d.Call(member, {Var(index)});
    EXPECT_EQ(d.hr, S_OK);
    EXPECT_EQ(r.v.vt, VT_EMPTY) << member << " " << index;
  }
  EXPECT_EQ(d.Call("SetStyle", {Var(LONG(7)), Var(LONG(1)), Var(LONG(2)), Var(3.0)}).Long(), 0);
  EXPECT_EQ(d.Call("SetPen", {Var(LONG(16)), Var(LONG(1)), Var(LONG(2)), Var(LONG(3))}).Long(), 0);
  EXPECT_EQ(d.Call("SetPen", {Var(LONG(-1)), Var(LONG(1)), Var(LONG(2)), Var(LONG(3))}).Long(), 0);
  PlotterDevice zero{};
  EXPECT_EQ(std::memcmp(Record<CAutRoPlotterDevice>(obj), &zero, sizeof zero), 0);

  // The last pen, by name and by id.
  EXPECT_EQ(d.Call("SetPen", {Var(LONG(15)), Var(LONG(8)), Var(LONG(30)), Var(LONG(4))}).Long(), 1);
  for (const Var& pen : {d.Call("GetPen", {Var(LONG(15))}), d.Invoke(15, DISPATCH_METHOD, {Var(LONG(15))})}) {
    const std::vector<VARIANT> items = Items(pen);
    ASSERT_EQ(items.size(), 3u);
    for (const VARIANT& v : items) EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(items[0].lVal, 8);
    EXPECT_EQ(items[1].lVal, 30);
    EXPECT_EQ(items[2].lVal, 4);
  }
  // The enabled word reads as a boolean of its low 16 bits.
  struct StyleCase {
    LONG enabled;
    bool reads;
  };
  for (const StyleCase& s : {StyleCase{1, true}, StyleCase{0, false}, StyleCase{0x10000, false}}) {
    EXPECT_EQ(d.Call("SetStyle", {Var(LONG(6)), Var(s.enabled), Var(LONG(5)), Var(2.5)}).Long(), 1);
    EXPECT_EQ(Record<CAutRoPlotterDevice>(obj)->lineType[6].specified, s.enabled);
    const std::vector<VARIANT> items = Items(d.Invoke(13, DISPATCH_METHOD, {Var(LONG(6))}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].vt, VT_BOOL);
    EXPECT_EQ(items[0].boolVal != 0, s.reads) << s.enabled;
    EXPECT_EQ(items[1].vt, VT_I4);
    EXPECT_EQ(items[1].lVal, 5);
    EXPECT_EQ(items[2].vt, VT_R8);
    EXPECT_EQ(items[2].dblVal, 2.5);
  }
  // Numbers the stored device could not be read back with are refused.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const char* name : {"dStep", "dLimitArc", "dLinePitch"}) {
    d.Put(name, Var(0.75));
    d.Put(name, Var(nan));
    EXPECT_EQ(d.Get(name).Double(), 0.75) << name;
  }
  d.Invoke(17, DISPATCH_PROPERTYPUT, {Var(LONG(2)), Var(4.0)});
  d.Invoke(17, DISPATCH_PROPERTYPUT, {Var(LONG(2)), Var(nan)});
  d.Invoke(17, DISPATCH_PROPERTYPUT, {Var(LONG(4)), Var(9.0)});
  EXPECT_EQ(d.Get("dMargin", {Var(LONG(2))}).Double(), 4.0);
  EXPECT_EQ(d.Get("dMargin", {Var(LONG(4))}).Double(), -1.0);
  EXPECT_EQ(d.Call("SetStyle", {Var(LONG(0)), Var(LONG(1)), Var(LONG(2)), Var(nan)}).Long(), 0);
  d.Put("uOption", Var(LONG(0x71)));
  d.Put("OrgPos", Var(LONG(1)));
  EXPECT_EQ(Record<CAutRoPlotterDevice>(obj)->options, 0x71u);
  EXPECT_EQ(Record<CAutRoPlotterDevice>(obj)->org, 1);
  std::string bytes = CRoPlotterInfo::DeviceBytes(*Record<CAutRoPlotterDevice>(obj));
  PlotterDevice back;
  EXPECT_EQ(CRoPlotterInfo::DeviceFromBytes(bytes.data(), bytes.size(), &back), 1) << "the record stays storable";
}

TEST_F(PrinterAutTest, PlotterDevicesAndTheActiveIndex) {
  Var obj = CreateByName("AutRoPlotterInfo");
  DispClient info{obj.Dispatch()};
  ASSERT_EQ(info.Call("GetDeviceCount").Long(), 3);
  EXPECT_EQ(info.Get("ActiveDevice").Long(), 0);
  // The property refuses an index outside the list; the method stores any
  // index and answers 1 (the plot corrects one outside the list itself).
  info.Put("ActiveDevice", Var(LONG(5)));
  EXPECT_EQ(info.Get("ActiveDevice").Long(), 0);
  info.Put("ActiveDevice", Var(LONG(2)));
  EXPECT_EQ(info.Call("GetActiveDevice").Long(), 2);
  for (LONG any : {LONG(5), LONG(3), LONG(-1)}) {
    EXPECT_EQ(info.Call("SetActiveDevice", {Var(any)}).Long(), 1) << any;
    EXPECT_EQ(info.Call("GetActiveDevice").Long(), any) << any;
    EXPECT_EQ(info.Get("ActiveDevice").Long(), any) << any;
  }
  EXPECT_EQ(info.Invoke(14, DISPATCH_METHOD, {Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(info.Invoke(13, DISPATCH_METHOD).Long(), 1);

  // A device from GetDevice is a copy until SetDevice puts it back.
  Var dev = info.Call("GetDevice", {Var(LONG(0))});
  ASSERT_NE(dev.Dispatch(), nullptr);
  DispClient d{dev.Dispatch()};
  EXPECT_EQ(d.Get("Name").Text(), "HP-GL Plotter");
  d.Put("Name", Var("作図機"));
  EXPECT_EQ(DispClient{info.Call("GetDevice", {Var(LONG(0))}).Dispatch()}.Get("Name").Text(), "HP-GL Plotter");
  EXPECT_EQ(info.Call("SetDevice", {Var(LONG(0)), Var::Disp(dev.Dispatch())}).Long(), 1);
  Var again = info.Call("GetDevice", {Var(LONG(0))});
  EXPECT_EQ(DispClient{again.Dispatch()}.Get("Name").Text(), "作図機");
  EXPECT_NE(again.Dispatch(), dev.Dispatch());

  // Indexes outside the list and objects of another class give the neutral values.
  Var point = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{1, 2}));
  for (LONG bad : {LONG(3), LONG(-1), LONG(0x7FFFFFFF)}) {
    EXPECT_EQ(info.Call("GetDevice", {Var(bad)}).v.vt, VT_DISPATCH) << bad;
    EXPECT_EQ(info.Call("GetDevice", {Var(bad)}).Dispatch(), nullptr) << bad;
    EXPECT_EQ(info.Call("SetDevice", {Var(bad), Var::Disp(dev.Dispatch())}).Long(), 0) << bad;
  }
  EXPECT_EQ(info.Call("SetDevice", {Var(LONG(0)), Var::Disp(point.Dispatch())}).Long(), 0);
  EXPECT_EQ(info.Call("SetDevice", {Var(LONG(0)), Var::Disp(nullptr)}).Long(), 0);
  EXPECT_EQ(info.Call("AddDevice", {Var::Disp(point.Dispatch())}).Long(), -1);
  EXPECT_EQ(info.Call("InitDevice", {Var::Disp(point.Dispatch()), Var(LONG(0))}).Long(), 0);
  info.Call("AddDevice", {Var("not an object")});
  EXPECT_EQ(info.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(info.Call("GetDeviceCount").Long(), 3);

  EXPECT_EQ(info.Call("AddDevice", {Var::Disp(dev.Dispatch())}).Long(), 3);
  EXPECT_EQ(info.Call("GetDeviceCount").Long(), 4);
  EXPECT_EQ(info.Call("RemoveDevice", {Var(LONG(4))}).Long(), 0);
  EXPECT_EQ(info.Call("RemoveDevice", {Var(LONG(3))}).Long(), 1);
  EXPECT_EQ(info.Call("GetDeviceCount").Long(), 3);
  // Removing devices leaves the stored index as it stands.
  info.Put("ActiveDevice", Var(LONG(2)));
  EXPECT_EQ(info.Call("RemoveDevice", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(info.Call("GetDeviceCount").Long(), 0);
  EXPECT_EQ(info.Get("ActiveDevice").Long(), 2);
  EXPECT_EQ(info.Call("SetActiveDevice", {Var(LONG(0))}).Long(), 1) << "stored without a device";
  EXPECT_EQ(info.Get("ActiveDevice").Long(), 0);
}

TEST_F(PrinterAutTest, InitDeviceFillsThePresetsAndClearsForAnUnknownType) {
  Var obj = CreateByName("AutRoPlotterInfo");
  DispClient info{obj.Dispatch()};
  Var dev = CreateByName("AutRoPlotterDevice");
  DispClient d{dev.Dispatch()};
  struct Case {
    LONG type;
    LONG result;
    const char* name;
  };
  for (const Case& c : {Case{0, 1, "HP-GL Plotter"}, Case{1, 1, "HP-GL2 Plotter"}, Case{2, 1, "EP-GL Printer"},
                        Case{3, 0, ""}, Case{-1, 0, ""}}) {
    SCOPED_TRACE(c.type);
    d.Put("Name", Var("before"));
    d.Put("dStep", Var(9.0));
    EXPECT_EQ(info.Call("InitDevice", {Var::Disp(dev.Dispatch()), Var(c.type)}).Long(), c.result);
    EXPECT_EQ(d.Get("Name").Text(), c.name);
    EXPECT_EQ(d.Get("dStep").Double(), c.result ? 0.025 : 0.0);
  }
  PlotterDevice zero{};
  EXPECT_EQ(std::memcmp(Record<CAutRoPlotterDevice>(dev), &zero, sizeof zero), 0) << "type 3 leaves all zero";
}

// dOffset, Paper and the paper's Size are views: writes reach the plotter
// settings, and a view keeps its owner alive.
TEST_F(PrinterAutTest, ViewsWriteThroughAndOutliveTheirOwnerSafely) {
  Var obj = CreateByName("AutRoPlotterInfo");
  CAutRoPlotterInfo* owner = brask::aut::Arg<CAutRoPlotterInfo>(obj.Dispatch());
  DispClient info{obj.Dispatch()};
  Var offset = info.Get("dOffset");
  Var paper = info.Get("Paper");
  ASSERT_NE(offset.Dispatch(), nullptr);
  ASSERT_NE(paper.Dispatch(), nullptr);
  DispClient o{offset.Dispatch()}, p{paper.Dispatch()};
  EXPECT_EQ(o.Get("ObjTypeName").Text(), "AutRoDtPoint");
  EXPECT_EQ(p.Get("Name").Text(), "A3");
  o.Put("x", Var(12.5));
  o.Put("y", Var(-4.0));
  p.Put("Name", Var("未知の用紙"));
  Var size = p.Get("Size");
  DispClient s{size.Dispatch()};
  EXPECT_EQ(s.Get("x").Double(), 420.0);
  s.Put("x", Var(594.0));
  s.Put("y", Var(420.0));

  const CRoPlotterInfo* data = owner->pGetData();
  EXPECT_EQ(data->GetOffset().x, 12.5);
  EXPECT_EQ(data->GetOffset().y, -4.0);
  tagPaperInfo row;
  data->GetPaper(&row);
  EXPECT_STREQ(row.Name, "未知の用紙");
  EXPECT_EQ(row.Width, 594.0);
  EXPECT_EQ(row.Height, 420.0);
  // A value that is no number is not taken over.
  o.Put("x", Var(std::numeric_limits<double>::quiet_NaN()));
  s.Put("y", Var(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(owner->pGetData()->GetOffset().x, 12.5);
  EXPECT_EQ(o.Get("x").Double(), 12.5);
  EXPECT_EQ(s.Get("y").Double(), 420.0);
  // A duplicate of the paper is detached.
  Var copy = p.Call("Duplicate");
  DispClient{copy.Dispatch()}.Put("Name", Var("B4"));
  EXPECT_EQ(p.Get("Name").Text(), "未知の用紙");
  // The views stay usable after the client let the owner go.
  obj = Var();
  EXPECT_EQ(s.Get("x").Double(), 594.0);
  o.Put("x", Var(1.0));
  EXPECT_EQ(p.Get("Name").Text(), "未知の用紙");
}

// Saved settings load back whole: values a stored block could not be read
// back with are refused on the way in.
TEST_F(PrinterAutTest, SaveAndLoadThroughTheUserSettings) {
  Var obj = CreateByName("AutRoPlotterInfo");
  DispClient info{obj.Dispatch()};
  info.Put("ScaleMode", Var(LONG(2)));
  info.Put("ScaleMode", Var(LONG(9)));
  info.Put("dScale", Var(0.25));
  info.Put("dScale", Var(std::numeric_limits<double>::infinity()));
  info.Put("uOption", Var(LONG(PLOTOPT_POINTS)));
  DispClient{info.Get("Paper").Dispatch()}.Put("Name", Var(std::string(40, 'P').c_str()));
  DispClient{info.Get("dOffset").Dispatch()}.Put("x", Var(7.0));
  EXPECT_EQ(info.Call("RemoveDevice", {Var(LONG(0))}).Long(), 1);
  info.Put("ActiveDevice", Var(LONG(1)));
  EXPECT_EQ(info.Call("Save", {Var(""), Var(LONG(3))}).Long(), 1);

  Var other = CreateByName("AutRoPlotterInfo");
  DispClient back{other.Dispatch()};
  EXPECT_EQ(back.Call("Load", {Var(""), Var(LONG(3))}).Long(), 1);
  EXPECT_EQ(back.Get("ScaleMode").Long(), 2);
  EXPECT_EQ(back.Get("dScale").Double(), 0.25);
  EXPECT_EQ(back.Get("uOption").Long(), LONG(PLOTOPT_POINTS));
  EXPECT_EQ(back.Get("ActiveDevice").Long(), 1);
  EXPECT_EQ(back.Call("GetDeviceCount").Long(), 2);
  EXPECT_EQ(DispClient{back.Get("Paper").Dispatch()}.Get("Name").Text(), std::string(31, 'P'));
  EXPECT_EQ(DispClient{back.Get("dOffset").Dispatch()}.Get("x").Double(), 7.0);

  // The user settings object hands out and takes back the same settings.
  Var userObj = Var::Taken(brask::aut::HandOut(new CAutRoUserProperty));
  DispClient user{userObj.Dispatch()};
  Var fromUser = user.Call("GetPlotterInfo");
  DispClient u{fromUser.Dispatch()};
  EXPECT_EQ(u.Get("ObjTypeName").Text(), "AutRoPlotterInfo");
  EXPECT_EQ(u.Get("dScale").Double(), 0.25);
  u.Put("dScale", Var(2.0));
  EXPECT_EQ(user.Call("SetPlotterInfo", {Var::Disp(fromUser.Dispatch())}).Long(), 1);
  EXPECT_EQ(back.Call("Load", {Var(""), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(back.Get("dScale").Double(), 2.0);
  Var point = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{1, 2}));
  EXPECT_EQ(user.Call("SetPlotterInfo", {Var::Disp(point.Dispatch())}).Long(), 0);
  EXPECT_EQ(user.Call("SetPlotterInfo", {Var::Disp(nullptr)}).Long(), 0);

  // A named file only resets the defaults.
  EXPECT_EQ(back.Call("Load", {Var(Path("plot.ini").c_str()), Var(LONG(3))}).Long(), 1);
  EXPECT_EQ(back.Call("GetDeviceCount").Long(), 3);
  EXPECT_EQ(back.Get("dScale").Double(), 1.0);
  EXPECT_EQ(DispClient{back.Get("Paper").Dispatch()}.Get("Name").Text(), "A3");

  // Settings that cannot be written are reported as not saved.
  std::ofstream(Path("blocker")) << "a file where the registry folder should be";
  ::setenv("BRASK_REGISTRY_DIR", Path("blocker/reg").c_str(), 1);
  EXPECT_EQ(user.Call("SetPlotterInfo", {Var::Disp(fromUser.Dispatch())}).Long(), 0);
  EXPECT_EQ(u.Call("Save", {Var(""), Var(LONG(3))}).Long(), 0);
}

TEST_F(PrinterAutTest, PrinterSettingsAreCopiedOutAndBackIn) {
  CRoUserProperty* prop = roGetUserProperty();
  Var userObj = Var::Taken(brask::aut::HandOut(new CAutRoUserProperty));
  DispClient user{userObj.Dispatch()};
  Var printer = user.Call("GetPrinterInfo");
  ASSERT_NE(printer.Dispatch(), nullptr);
  DispClient p{printer.Dispatch()};
  EXPECT_EQ(p.Get("ObjTypeName").Text(), "AutRoPrinterInfo");
  PrinterInfo held{};
  prop->GetPrinterInfo(&held);
  EXPECT_EQ(std::memcmp(&held, Record<CAutRoPrinterInfo>(printer), sizeof held), 0);

  p.Put("iScaleMode", Var(LONG(CRoPrinterInfo::ScaleGiven)));
  p.Invoke(10, DISPATCH_PROPERTYPUT, {Var(LONG(0)), Var(0.125)});
  p.Put("uDrawOption", Var(LONG(CRoPrinterInfo::kFrame | CRoPrinterInfo::kGrid)));
  prop->GetPrinterInfo(&held);
  EXPECT_NE(held.dScale[0], 0.125) << "the object holds a copy";
  EXPECT_EQ(user.Call("SetPrinterInfo", {Var::Disp(printer.Dispatch())}).Long(), 1);
  prop->GetPrinterInfo(&held);
  EXPECT_EQ(held.iScaleMode, CRoPrinterInfo::ScaleGiven);
  EXPECT_EQ(held.dScale[0], 0.125);
  EXPECT_EQ(held.uDrawOption, uint32_t(CRoPrinterInfo::kFrame | CRoPrinterInfo::kGrid));

  // Another object's class or none is refused and changes nothing.
  Var paper = CreateByName("AutRoPaperInfo");
  EXPECT_EQ(user.Call("SetPrinterInfo", {Var::Disp(paper.Dispatch())}).Long(), 0);
  EXPECT_EQ(user.Call("SetPrinterInfo", {Var::Disp(nullptr)}).Long(), 0);
  PrinterInfo now{};
  prop->GetPrinterInfo(&now);
  EXPECT_EQ(now.dScale[0], 0.125);

  // Out of memory raises exception 503.
  for (const char* member : {"GetPrinterInfo", "GetPlotterInfo"}) {
    brask::aut::SimulateOutOfMemory(1);
    user.Call(member);
    EXPECT_EQ(user.hr, DISP_E_EXCEPTION) << member;
    EXPECT_EQ(user.excep.wCode, 503) << member;
  }
}

// PlotOut plots the whole drawing on the active device into the device's own
// output file, with the offset and paper its views set.
TEST_F(PrinterAutTest, PlotOutWritesTheDrawingIntoTheDevicesFolder) {
  hpgl_test::Drawing drawing;
  drawing.Elements();
  Var fig = Var::Taken(brask::aut::HandOut(new CAutRoFig(&drawing.fig, 0)));
  Var obj = CreateByName("AutRoPlotterInfo");
  DispClient info{obj.Dispatch()};
  const std::string folder = Path("plots");
  std::filesystem::create_directory(folder);

  // The HP-GL preset with the plot folder, made the second and active device.
  Var dev = info.Call("GetDevice", {Var(LONG(0))});
  DispClient d{dev.Dispatch()};
  d.Put("OutFolder", Var((folder + "/").c_str()));
  d.Put("uOption", Var(LONG(PLOTDEV_FILE)));
  ASSERT_EQ(info.Call("SetDevice", {Var(LONG(1)), Var::Disp(dev.Dispatch())}).Long(), 1);
  ASSERT_EQ(info.Call("SetActiveDevice", {Var(LONG(1))}).Long(), 1);
  DispClient{info.Get("Paper").Dispatch()}.Put("Name", Var("未知の用紙"));

  EXPECT_EQ(info.Call("PlotOut", {Var::Disp(fig.Dispatch()), Var(LONG(0))}).Long(), 1);
  std::vector<std::string> files = HglFiles(folder);
  ASSERT_EQ(files.size(), 1u);
  const hpgl_test::Plot plot = hpgl_test::Read(ReadFile(files[0]));
  EXPECT_TRUE(plot.ok);
  // Fitted: 300 units onto the 297 mm of the A3 paper, in steps of 0.025 mm.
  hpgl_test::ExpectPlotMatches(drawing, hpgl_test::PaperMap{0, 0, 297.0 / 300.0, 0.025}, plot, 2.0);
  std::filesystem::remove(files[0]);

  // The drawing's own scale: the plot keeps the paper it used, and the view shows it.
  info.Put("ScaleMode", Var(LONG(3)));
  Var paper = info.Get("Paper");
  EXPECT_EQ(info.Invoke(15, DISPATCH_METHOD, {Var::Disp(fig.Dispatch()), Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(DispClient{paper.Dispatch()}.Get("Name").Text(), "AnySize");
  EXPECT_EQ(DispClient{DispClient{paper.Dispatch()}.Get("Size").Dispatch()}.Get("x").Double(), 400.0);
  EXPECT_EQ(HglFiles(folder).size(), 1u);

  // No drawing, a closed one or another object's class plots nothing.
  Var unbound = Var::Taken(brask::aut::HandOut(new CAutRoFig(nullptr, 0)));
  for (IDispatch* bad : {static_cast<IDispatch*>(nullptr), unbound.Dispatch(), dev.Dispatch()})
    EXPECT_EQ(info.Call("PlotOut", {Var::Disp(bad), Var(LONG(0))}).Long(), 0);
  // Nor does a list without devices.
  EXPECT_EQ(info.Call("RemoveDevice", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(info.Call("PlotOut", {Var::Disp(fig.Dispatch()), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(HglFiles(folder).size(), 1u);
}

}  // namespace
