// Tests kernel/automation/AutRoGeometry.cpp, AutRoDtPolyline.cpp,
// AutRoAttr.cpp and AutRoClasses.cpp: the geometry and attribute value
// objects as a script reaches them, by script name and through IDispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/AutRoAttr.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoGeometry.h"
#include "base/KernelInit.h"
#include "base/roCalBase.h"
#include "DispatchClient.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

// A wrapper made by script name, entered in the live map as a client's
// entry points do, and released at the end.
struct Made {
  IDispatch* d = nullptr;
  explicit Made(const char* name) {
    CCmdTarget* t = CAutRoCollection::CreateAutObject(name);
    if (t != nullptr) d = brask::aut::HandOut(t);
  }
  explicit Made(IDispatch* taken) : d(taken) {}
  ~Made() {
    if (d != nullptr) d->Release();
  }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
};

// Takes the dispatch out of a result (the caller then owns its reference).
IDispatch* Take(Var& r) {
  IDispatch* d = r.Dispatch();
  VariantInit(&r.v);
  return d;
}

TEST(AutValues, EveryScriptNameCreatesItsClassAndAnswersItsTypeName) {
  const char* names[] = {"AutPoint",     "AutRect",      "AutRoDRect",      "AutRoDtPoint", "AutRoDtLine",
                         "AutRoDtArc",   "AutRoDtEllipse", "AutRoDtPolyline", "AutRoDtSpline", "AutRoPntAttr",
                         "AutRoLineAttr", "AutRoChrAttr", "AutRoChrInfo"};
  for (const char* name : names) {
    Made m(name);
    ASSERT_NE(m.d, nullptr) << name;
    DispClient c(m.d);
    EXPECT_EQ(c.Id("ObjTypeName"), 1) << name;
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), name);   // default value
    EXPECT_EQ(c.Get("objtypename").Text(), name);                // by name, any case
    EXPECT_EQ(c.Put("ObjTypeName", Var("x")), DISP_E_EXCEPTION);  // read-only
    EXPECT_EQ(c.excep.scode, CTL_E_SETNOTSUPPORTED);
    c.Invoke(99, DISPATCH_METHOD);
    EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND) << name;
    CCmdTarget* t = CAutRoCollection::Find(m.d, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetRuntimeClass()->m_lpszClassName, (std::string("C") + name).c_str());
  }
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoNoSuchClass"), nullptr);
  EXPECT_EQ(CAutRoCollection::CreateAutObject("autpoint"), nullptr);
}

TEST(AutValues, MembersByNameAndByIdFollowTheTables) {
  struct {
    const char* cls;
    const char* member;
    DISPID id;
  } cases[] = {{"AutPoint", "Duplicate", 4},        {"AutRect", "bottom", 5},
               {"AutRoDRect", "Max", 3},            {"AutRoDtPoint", "Set", 5},
               {"AutRoDtLine", "Offset", 8},        {"AutRoDtArc", "Offset", 11},
               {"AutRoDtEllipse", "GetLength", 12}, {"AutRoDtPolyline", "Offset", 11},
               {"AutRoDtSpline", "InsertAt", 15},   {"AutRoPntAttr", "Duplicate", 5},
               {"AutRoLineAttr", "FillStyleNo", 9}, {"AutRoChrAttr", "Option", 8},
               {"AutRoChrInfo", "Attr", 8}};
  for (const auto& k : cases) {
    Made m(k.cls);
    DispClient c(m.d);
    EXPECT_EQ(c.Id(k.member), k.id) << k.cls << "." << k.member;
  }
  Made p("AutRoDtPoint");
  DispClient c(p.d);
  ASSERT_EQ(c.Invoke(2, DISPATCH_PROPERTYPUT, {Var(1.5)}).v.vt, VT_EMPTY);
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_DOUBLE_EQ(c.Get("X").Double(), 1.5);
  EXPECT_EQ(c.Put("y", Var("2.25")), S_OK);  // coerced to R8
  EXPECT_DOUBLE_EQ(c.Invoke(3, DISPATCH_PROPERTYGET).Double(), 2.25);
  EXPECT_EQ(c.Put("y", Var("abc")), DISP_E_TYPEMISMATCH);
  c.Call("Set", {Var(LONG(1)), Var(LONG(2))});
  EXPECT_EQ(c.hr, DISP_E_BADPARAMCOUNT);
}

TEST(AutValues, ViewsWriteThroughAndDuplicatesStayApart) {
  Made line("AutRoDtLine");
  DispClient l(line.d);
  Var startV = l.Get("Start");
  Made start(Take(startV));
  DispClient s(start.d);
  EXPECT_EQ(s.Put("x", Var(4.0)), S_OK);
  auto* lw = static_cast<CAutRoDtLine*>(CAutRoCollection::Find(line.d, RUNTIME_CLASS(CAutRoDtLine)));
  EXPECT_DOUBLE_EQ(lw->pGetData()->start.x, 4.0);
  // Two reads give two distinct wrappers over the same point.
  Var again = l.Get("Start");
  EXPECT_NE(again.Dispatch(), start.d);
  Var dupV = l.Call("Duplicate");
  Made dup(Take(dupV));
  DispClient d(dup.d);
  Var dupStartV = d.Get("Start");
  Made dupStart(Take(dupStartV));
  DispClient ds(dupStart.d);
  EXPECT_DOUBLE_EQ(ds.Get("x").Double(), 4.0);  // the current values
  EXPECT_EQ(ds.Put("x", Var(9.0)), S_OK);
  EXPECT_DOUBLE_EQ(lw->pGetData()->start.x, 4.0);  // independent
  // Duplicate of a bound point copies the values of the bound record.
  Var pdV = s.Call("Duplicate");
  Made pd(Take(pdV));
  DispClient pdc(pd.d);
  s.Put("x", Var(5.0));
  EXPECT_DOUBLE_EQ(pdc.Get("x").Double(), 4.0);
  // Set takes only a point wrapper.
  EXPECT_EQ(s.Call("Set", {Var::Disp(line.d)}).Long(), 0);
  EXPECT_DOUBLE_EQ(lw->pGetData()->start.x, 5.0);
  EXPECT_EQ(s.Call("Set", {Var::Disp(pd.d)}).Long(), 1);
  EXPECT_DOUBLE_EQ(lw->pGetData()->start.x, 4.0);
  s.Call("Set", {Var(LONG(3))});
  EXPECT_EQ(s.hr, DISP_E_TYPEMISMATCH);
}

TEST(AutValues, AViewKeepsItsOwnerAlive) {
  IDispatch* lineD = nullptr;
  {
    Made line("AutRoDtLine");
    lineD = line.d;
    line.d->AddRef();
  }
  DispClient l(lineD);
  Var endV = l.Get("End");
  IDispatch* end = Take(endV);
  lineD->Release();  // the client lets go of the line; the point holds it
  DispClient e(end);
  EXPECT_EQ(e.Put("y", Var(3.0)), S_OK);
  EXPECT_DOUBLE_EQ(e.Get("y").Double(), 3.0);
  const size_t live = CAutRoCollection::GetLiveCount();
  end->Release();  // the point and then the line go
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live - 2);
}

TEST(AutValues, PointsOfAListNeverOutliveTheirPlace) {
  Made poly("AutRoDtPolyline");
  DispClient p(poly.d);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Call("Add", {Var(double(i)), Var(double(i * 2))}).Long(), i + 1);
  Var refV = p.Call("GetAt", {Var(LONG(2)), Var(LONG(1))});
  Made ref(Take(refV));
  ASSERT_NE(ref.d, nullptr);
  DispClient r(ref.d);
  // The list grows (its storage moves); the view still finds its point.
  for (int i = 0; i < 50; ++i) p.Call("Add", {Var(100.0), Var(100.0)});
  EXPECT_EQ(r.Put("x", Var(7.5)), S_OK);
  auto* pw = static_cast<CAutRoDtPolyline*>(CAutRoCollection::Find(poly.d, nullptr));
  EXPECT_DOUBLE_EQ(pw->PointAt(2)->x, 7.5);
  // Once the list no longer holds it, the view reads 0 and changes nothing.
  EXPECT_EQ(p.Call("RemoveAll").Long(), 1);
  EXPECT_DOUBLE_EQ(r.Get("x").Double(), 0.0);
  EXPECT_EQ(r.Put("x", Var(1.0)), S_OK);
  EXPECT_EQ(p.Get("Count").Long(), 0);
  Var dupV = r.Call("Duplicate");
  Made dup(Take(dupV));
  EXPECT_NE(dup.d, nullptr);
  // A copy (bRefer 0) is detached; an index outside gives an empty dispatch.
  p.Call("Add", {Var(1.0), Var(1.0)});
  Var copyV = p.Call("GetAt", {Var(LONG(0)), Var(LONG(0))});
  Made copy(Take(copyV));
  DispClient cp(copy.d);
  cp.Put("x", Var(50.0));
  EXPECT_DOUBLE_EQ(pw->PointAt(0)->x, 1.0);
  for (LONG bad : {-1, 1, 100}) {
    Var none = p.Call("GetAt", {Var(bad), Var(LONG(1))});
    EXPECT_EQ(none.v.vt, VT_DISPATCH);
    EXPECT_EQ(none.Dispatch(), nullptr) << bad;
  }
}

TEST(AutValues, LineGeometryTable) {
  struct {
    double x1, y1, x2, y2, length, angle;
  } cases[] = {{0, 0, 3, 4, 5, 53.13010235415598}, {0, 0, 0, 2, 2, 90}, {1, 1, -1, 1, 2, 180},
               {0, 0, 0, -1, 1, 270},              {2, 2, 2, 2, 0, 0},  {0, 0, 1, -1e-300, 1, 0}};
  for (const auto& k : cases) {
    CAutRoDtLine* l = new CAutRoDtLine(DtLine{{k.x1, k.y1}, {k.x2, k.y2}});
    DispClient c(brask::aut::HandOut(l));
    EXPECT_NEAR(c.Call("GetLength").Double(), k.length, 1e-12);
    const double a = c.Call("GetAngle").Double();
    EXPECT_NEAR(a, k.angle, 1e-9);
    EXPECT_LT(a, 360.0);
    c.d->Release();
  }
}

TEST(AutValues, ArcsAndEllipses) {
  auto* arc = new CAutRoDtArc(DtArc{{1, 1}, 2, 0, 90, 0});
  DispClient a(brask::aut::HandOut(arc));
  Var s = a.Call("GetStart");
  DispClient sc(s.Dispatch());
  EXPECT_NEAR(sc.Get("x").Double(), 3.0, 1e-12);
  Var e = a.Call("GetEnd");
  DispClient ec(e.Dispatch());
  EXPECT_NEAR(ec.Get("y").Double(), 3.0, 1e-12);
  EXPECT_NEAR(a.Call("GetLength").Double(), M_PI, 1e-12);
  // Clockwise from 0 to 90 runs the long way round.
  a.Put("Condition", Var(LONG(0x10001)));
  EXPECT_EQ(a.Get("Condition").Long(), 1);  // low 16 bits kept
  EXPECT_NEAR(a.Call("GetLength").Double(), 3 * M_PI, 1e-12);
  a.Put("Condition", Var(LONG(DTARC_FULL)));
  for (const char* m : {"GetStart", "GetEnd"}) {
    Var none = a.Call(m);
    EXPECT_EQ(none.v.vt, VT_DISPATCH);
    EXPECT_EQ(none.Dispatch(), nullptr) << m;
  }
  DtArc full{{1, 1}, 2, 0, 90, DTARC_FULL};
  double s0 = 0, e0 = 0;
  roCalArcAngleCCW(&full, &s0, &e0);
  EXPECT_NEAR(a.Call("GetLength").Double(), std::fabs(e0 - s0) * 4 * M_PI / 360, 1e-9);  // still by the angles
  Var c = a.Get("Center");
  DispClient cc(c.Dispatch());
  cc.Put("x", Var(-5.0));
  EXPECT_DOUBLE_EQ(arc->GetData().center.x, -5.0);
  a.d->Release();

  auto* ell = new CAutRoDtEllipse(DtEllipse{{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL});
  DispClient el(brask::aut::HandOut(ell));
  Var none = el.Call("GetStart");
  EXPECT_EQ(none.Dispatch(), nullptr);
  const double len = el.Call("GetLength").Double();
  EXPECT_NEAR(len, 9.688448220547675, 1e-3);  // circumference of a 2 x 1 ellipse
  el.Put("Condition", Var(LONG(0)));
  el.Put("Ae", Var(90.0));
  Var end = el.Call("GetEnd");
  DispClient endc(end.Dispatch());
  EXPECT_NEAR(endc.Get("y").Double(), 1.0, 1e-9);
  el.d->Release();
}

TEST(AutValues, PolylineAndSplineIndexRules) {
  Made poly("AutRoDtPolyline");
  DispClient p(poly.d);
  for (int i = 0; i < 3; ++i) p.Call("Add", {Var(double(i)), Var(0.0)});
  EXPECT_EQ(p.Call("SetAt", {Var(LONG(5)), Var(9.0), Var(9.0)}).Long(), 5);
  EXPECT_EQ(p.Get("Count").Long(), 4);  // appended
  EXPECT_EQ(p.Call("SetAt", {Var(LONG(0)), Var(-1.0), Var(0.0)}).Long(), 0);
  EXPECT_EQ(p.Get("Count").Long(), 4);

  Made spline("AutRoDtSpline");
  DispClient s(spline.d);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Call("Add", {Var(double(i)), Var(double(i % 2))}).Long(), i + 1);
  s.Call("SetAt", {Var(LONG(5)), Var(1.0), Var(1.0)});
  EXPECT_EQ(s.hr, DISP_E_EXCEPTION);  // invalid argument
  EXPECT_EQ(s.excep.scode, E_INVALIDARG);
  EXPECT_EQ(s.Call("InsertAt", {Var(LONG(3)), Var(1.0), Var(1.0)}).Long(), -1);
  EXPECT_EQ(s.Get("Count").Long(), 3);
  EXPECT_EQ(s.Call("InsertAt", {Var(LONG(0)), Var(-1.0), Var(0.0)}).Long(), 4);
  EXPECT_EQ(s.Call("RemoveAt", {Var(LONG(4))}).Long(), -1);
  EXPECT_EQ(s.Call("RemoveAt", {Var(LONG(0))}).Long(), 3);
  s.Put("CurveType", Var(LONG(1)));
  s.Put("CurveType", Var(LONG(2)));
  EXPECT_EQ(s.Get("CurveType").Long(), 1);
  s.Put("bClose", Var::Bool(true));
  EXPECT_EQ(s.Get("bClose").v.boolVal, VARIANT_TRUE);
  EXPECT_EQ(s.Get("bSmooth").v.boolVal, VARIANT_FALSE);
  s.Put("Pitch", Var(0.5));
  s.Put("CurveType", Var(LONG(0)));
  EXPECT_GT(s.Call("MakePolyline").Long(), 3);
  // The control polygon, not the curve.
  Var ctlV = s.Call("GetDtPolyline");
  Made ctl(Take(ctlV));
  DispClient c(ctl.d);
  EXPECT_EQ(c.Get("Count").Long(), 3);
  EXPECT_EQ(c.Get("Condition").Long(), 1);
  auto* sw = static_cast<CAutRoDtSpline*>(CAutRoCollection::Find(spline.d, nullptr));
  DWORD size = 0;
  const BYTE* block = sw->BuildCurveBlock(&size);
  ASSERT_EQ(size, 24u + 3 * 16u);
  EXPECT_EQ(reinterpret_cast<const CAutRoDtSpline::CurveAttr*>(block)->PointCount, 3u);
  // A duplicate copies settings and points.
  Var dupV = s.Call("Duplicate");
  Made dup(Take(dupV));
  DispClient d(dup.d);
  EXPECT_EQ(d.Get("Count").Long(), 3);
  EXPECT_DOUBLE_EQ(d.Get("Pitch").Double(), 0.5);
}

TEST(AutValues, GettersRaise503WhenNoWrapperCanBeMadeDuplicatesGiveNothing) {
  _roKernel_InitInstance();  // the description comes through the resource chain
  Made line("AutRoDtLine");
  DispClient l(line.d);
  brask::aut::SimulateOutOfMemory(1);
  Var none = l.Get("Start");
  EXPECT_EQ(l.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(l.excep.wCode, 503);
  EXPECT_EQ(l.excep.dwHelpContext, 503u);
  EXPECT_EQ(brask::MultiByteFromBstr(l.excep.bstrDescription), "メモリが確保できませんでした");
  brask::aut::SimulateOutOfMemory(1);
  Var dup = l.Call("Duplicate");
  EXPECT_EQ(l.hr, S_OK);
  EXPECT_EQ(dup.v.vt, VT_DISPATCH);
  EXPECT_EQ(dup.Dispatch(), nullptr);
  Made info("AutRoChrInfo");
  DispClient i(info.d);
  brask::aut::SimulateOutOfMemory(1);
  i.Get("Attr");
  EXPECT_EQ(i.excep.wCode, 503);
}

TEST(AutAttributes, NewObjectsReadZero) {
  for (const char* name : {"AutRoPntAttr", "AutRoLineAttr", "AutRoChrAttr"}) {
    Made m(name);
    DispClient c(m.d);
    for (const char* prop : {"Pen", "ColorNo"}) EXPECT_EQ(c.Get(prop).Long(), 0) << name << prop;
  }
  Made info("AutRoChrInfo");
  DispClient c(info.d);
  for (const char* prop : {"Height", "Width", "Space", "Slope", "Slant", "LineSpace"})
    EXPECT_EQ(c.Get(prop).Double(), 0.0) << prop;
}

TEST(AutAttributes, WritesKeepTheLowBitsOfTheField) {
  struct {
    const char* cls;
    const char* prop;
    LONG written;
    LONG read;
  } cases[] = {
      {"AutRoPntAttr", "Pen", 300, 44},        {"AutRoPntAttr", "Pen", -1, 255},
      {"AutRoPntAttr", "ColorNo", 70000, 4464}, {"AutRoPntAttr", "Style", 256, 0},
      {"AutRoLineAttr", "Tips", 511, 255},     {"AutRoLineAttr", "FillNo", 0x12345, 0x2345},
      {"AutRoChrAttr", "FontNo", 258, 2},      {"AutRoChrAttr", "ColorNo", -2, 65534},
      {"AutRoChrAttr", "Option", 0x80, 0x80},
  };
  for (const auto& k : cases) {
    Made m(k.cls);
    DispClient c(m.d);
    EXPECT_EQ(c.Put(k.prop, Var(k.written)), S_OK);
    EXPECT_EQ(c.Get(k.prop).Long(), k.read) << k.cls << "." << k.prop << " = " << k.written;
  }
}

TEST(AutAttributes, FillWordParts) {
  Made m("AutRoLineAttr");
  DispClient c(m.d);
  c.Put("FillNo", Var(LONG(0x1234)));
  EXPECT_EQ(c.Get("FillColorNo").Long(), 0x234);
  EXPECT_EQ(c.Get("FillStyleNo").Long(), 1);
  c.Put("FillStyleNo", Var(LONG(16)));
  EXPECT_EQ(c.Get("FillStyleNo").Long(), 0);
  EXPECT_EQ(c.Get("FillColorNo").Long(), 0x234);
  c.Put("FillColorNo", Var(LONG(0xFFFF)));
  EXPECT_EQ(c.Get("FillNo").Long(), 0x0FFF);
}

TEST(AutAttributes, BoundObjectsWriteThroughDuplicatesDoNot) {
  LinAttr rec{1, 2, 3, 4, 5, 6};
  auto* bound = new CAutRoLineAttr(&rec);
  DispClient b(brask::aut::HandOut(bound));
  EXPECT_EQ(b.Get("Tipe").Long(), 5);
  b.Put("Pen", Var(LONG(9)));
  EXPECT_EQ(rec.pen, 9);
  Var dupV = b.Call("Duplicate");
  Made dup(Take(dupV));
  DispClient d(dup.d);
  d.Put("Pen", Var(LONG(10)));
  EXPECT_EQ(rec.pen, 9);
  b.Put("Pen", Var(LONG(11)));
  EXPECT_EQ(d.Get("Pen").Long(), 10);
  EXPECT_TRUE(bound->IsBound());
  EXPECT_FALSE(static_cast<CAutRoLineAttr*>(CAutRoCollection::Find(dup.d, nullptr))->IsBound());
  b.d->Release();
}

TEST(AutAttributes, CharacterInfoAttrIsAView) {
  Made info("AutRoChrInfo");
  DispClient c(info.d);
  c.Put("Height", Var(3.5));
  Var attrV = c.Get("Attr");
  IDispatch* attr = Take(attrV);
  DispClient a(attr);
  a.Put("FontNo", Var(LONG(7)));
  Var secondV = c.Get("Attr");
  Made second(Take(secondV));
  DispClient s(second.d);
  EXPECT_EQ(s.Get("FontNo").Long(), 7);
  EXPECT_DOUBLE_EQ(c.Get("height").Double(), 3.5);
  // The view keeps the information object alive after the client lets go.
  info.d->Release();
  info.d = nullptr;
  a.Put("Hline", Var(LONG(1)));
  EXPECT_EQ(a.Get("Hline").Long(), 1);
  attr->Release();
}

}  // namespace

namespace {

TEST(AutValues, PolylineAndSplineBoundToACurveRecord) {
  const DPoint pts[4] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  CRoCurveRec rec;
  ASSERT_GT(rec.SetCurveAttr(4, pts, 0, 1, 2.5, nullptr), 0);
  ASSERT_GT(rec.MakePolyline(), 0);

  auto* spline = new CAutRoDtSpline(&rec);
  DispClient s(brask::aut::HandOut(spline));
  EXPECT_EQ(s.Get("Count").Long(), 4);
  EXPECT_EQ(s.Get("bClose").v.boolVal, VARIANT_TRUE);
  EXPECT_DOUBLE_EQ(s.Get("Pitch").Double(), 2.5);
  Var p3 = s.Call("GetAt", {Var(LONG(3)), Var(LONG(0))});
  DispClient p3c(p3.Dispatch());
  EXPECT_DOUBLE_EQ(p3c.Get("x").Double(), 30.0);
  // The settings of a bound curve live in the record's attribute.
  s.Put("Pitch", Var(4.0));
  DWORD size = 0;
  const auto* attr = static_cast<const CAutRoDtSpline::CurveAttr*>(rec.GetExAttr("CRoCurveProc", &size));
  ASSERT_NE(attr, nullptr);
  EXPECT_DOUBLE_EQ(attr->Step, 4.0);
  EXPECT_EQ(attr->PointCount, 4u);
  EXPECT_STREQ(rec.GetEntityProcName(), "CRoCurveProc");  // still a curve
  s.Put("CurveType", Var(LONG(1)));
  EXPECT_EQ(rec.GetCurveType(), 1);
  // Control points are the object's own: the record keeps its four.
  s.Call("Add", {Var(40.0), Var(0.0)});
  EXPECT_EQ(s.Get("Count").Long(), 4);

  auto* poly = new CAutRoDtPolyline(&rec);
  DispClient p(brask::aut::HandOut(poly));
  const LONG n = p.Get("Count").Long();
  EXPECT_EQ(n, rec.GetPolyLineCount());
  Var lastV = p.Call("GetAt", {Var(n - 1), Var(LONG(1))});
  DispClient last(lastV.Dispatch());
  last.Put("y", Var(-3.0));
  EXPECT_DOUBLE_EQ(rec.RefDtPolyLine()->points[n - 1].y, -3.0);
  EXPECT_EQ(p.Call("Add", {Var(1.0), Var(1.0)}).Long(), n + 1);
  EXPECT_EQ(p.Call("RemoveAll").Long(), 1);
  EXPECT_EQ(rec.GetPolyLineCount(), 0);
  EXPECT_DOUBLE_EQ(last.Get("y").Double(), 0.0);  // its point is gone
  s.d->Release();
  p.d->Release();
}

TEST(AutValues, PolylineBoundToARecordWithoutOne) {
  CRoDtbRecord rec;
  auto* poly = new CAutRoDtPolyline(&rec);
  DispClient p(brask::aut::HandOut(poly));
  EXPECT_EQ(p.Get("Count").Long(), 0);
  EXPECT_EQ(p.Get("Condition").Long(), 0);
  Var none = p.Call("GetAt", {Var(LONG(0)), Var(LONG(1))});
  EXPECT_EQ(none.Dispatch(), nullptr);
  EXPECT_EQ(p.Call("Offset", {Var(1.0), Var(LONG(0))}).Long(), 0);
  EXPECT_DOUBLE_EQ(p.Call("GetLength").Double(), 0.0);
  p.d->Release();
}

TEST(AutValues, TypeDescriptionOfAWrapper) {
  const std::string json = brask::DispMapToJson("IAutRoDtArc", CAutRoDtArc::DispatchMap());
  for (const char* row : {"{\"name\":\"ObjTypeName\",\"dispid\":1,\"kind\":\"get\",\"result\":\"BSTR\"",
                          "{\"name\":\"R\",\"dispid\":3,\"kind\":\"put\",\"result\":\"EMPTY\",\"params\":[\"R8\"]",
                          "{\"name\":\"Offset\",\"dispid\":11,\"kind\":\"method\",\"result\":\"BOOL\","
                          "\"params\":[\"R8\",\"INT\"]",
                          "{\"name\":\"_ObjTypeName\",\"dispid\":0,\"kind\":\"get\""})
    EXPECT_NE(json.find(row), std::string::npos) << row << "\n" << json;
  EXPECT_EQ(json.find("\"name\":\"Center\",\"dispid\":2,\"kind\":\"put\""), std::string::npos);
}

}  // namespace
