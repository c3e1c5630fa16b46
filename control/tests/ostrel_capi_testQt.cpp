// Tests the C interface's edge (control/OstrelCApiQt.cpp) over a small
// control with members and events: members by name, values and their
// bounds, object tokens, events with answers, "EventParam", saved
// properties, the page's URL, closing, mouse input and screenshots.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BraskViewCtrl.h"
#include "OstrelCApi.h"
#include "ViewerOCXApp.h"
#include "QtTestApp.h"
#include "ScratchDir.h"
#include "ole/olectl.h"
#include "win/codepage.h"

namespace ostrel_capi_test {

const IID kEventsIid = {0x5A3B0C11, 0x0202, 0x4B4B, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kPrimaryIid = {0x5A3B0C11, 0x0101, 0x4B4B, {1, 2, 3, 4, 5, 6, 7, 8}};

int g_liveChildren = 0;

class CCapiChild : public CCmdTarget {
  DECLARE_DISPATCH_MAP()
 public:
  CCapiChild() {
    EnableAutomation();
    ++g_liveChildren;
  }
  ~CCapiChild() override { --g_liveChildren; }
  LONG GetValue() { return m_value; }
  void SetValue(LONG v) { m_value = v; }
  LONG m_value = 7;
};
BEGIN_DISPATCH_MAP(CCapiChild, CCmdTarget)
  DISP_PROPERTY("Value", GetValue, SetValue, VT_I4)
END_DISPATCH_MAP()

class CCapiControl : public COleControl {
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
 public:
  CCapiControl() {
    InitializeIIDs(&kPrimaryIid, &kEventsIid);
    VariantInit(&m_param);
  }
  ~CCapiControl() override { VariantClear(&m_param); }
  void DoPropExchange(CPropExchange* pPX) override {
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, "SRC", m_src, "");
  }

  LONG GetEventResult() { return m_result; }
  void SetEventResult(LONG v) { m_result = v; }
  VARIANT GetEventParam() {
    VARIANT v;
    VariantInit(&v);
    VariantCopy(&v, &m_param);
    return v;
  }
  void SetEventParam(const VARIANT& v) { VariantCopy(&m_param, &v); }
  BSTR GetName() { return brask::BstrFromMultiByte(m_name.c_str()); }
  void SetName(const char* text) { m_name = text; }
  LONG mAdd(LONG a, LONG b) { return a + b; }
  double mHalf(double d) { return d / 2; }
  BOOL mNot(BOOL b) { return !b; }
  IDispatch* mMakeChild() { return (new CCapiChild)->GetIDispatch(FALSE); }
  LONG mSumValue(IDispatch* child) {
    auto* c = static_cast<CCapiChild*>(CCmdTarget::FromIDispatch(child));
    return c == nullptr ? -1 : c->m_value;
  }
  // Fires "OnClick" under the answer protocol; the answer.
  LONG mClick(LONG x) {
    m_result = 1;
    CCapiChild* child = new CCapiChild;
    FireEvent(1, reinterpret_cast<const BYTE*>(VTS_I4 VTS_DISPATCH), x, child->GetIDispatch(FALSE));
    child->ExternalRelease();
    return m_result;
  }
  void mText(const char* text) { FireEvent(2, reinterpret_cast<const BYTE*>(VTS_BSTR), text); }

  LONG m_result = 1;
  VARIANT m_param;
  std::string m_name;
  CString m_src;
};
BEGIN_DISPATCH_MAP(CCapiControl, COleControl)
  DISP_PROPERTY("EventResult", GetEventResult, SetEventResult, VT_I4)
  DISP_PROPERTY("EventParam", GetEventParam, SetEventParam, VT_VARIANT)
  DISP_PROPERTY("Name", GetName, SetName, VT_BSTR)
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("Half", mHalf, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Not", mNot, VT_BOOL, VTS(VT_BOOL))
  DISP_FUNCTION("MakeChild", mMakeChild, VT_DISPATCH, VTS())
  DISP_FUNCTION("SumValue", mSumValue, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("Click", mClick, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("Text", mText, VT_EMPTY, VTS(VT_BSTR))
END_DISPATCH_MAP()
BEGIN_EVENT_MAP(CCapiControl, COleControl)
  EVENT_CUSTOM("OnClick", FireOnClick, VTS_I4 VTS_DISPATCH)
  EVENT_CUSTOM("OnText", FireOnText, VTS_BSTR)
END_EVENT_MAP()

// What the event handler saw, and how it answers.
struct Seen {
  std::vector<std::string> names;
  std::vector<int32_t> dispids;
  std::vector<int32_t> results;
  std::vector<std::string> texts;
  int32_t objectValue = 0;
  ostrel_object kept = 0;
  int32_t answer = -1;  // -1: leave the result
  int destroyInside = 99;
};

int32_t CapiHandler(void* user, ostrel_control* c, const ostrel_event* ev) {
  auto* seen = static_cast<Seen*>(user);
  seen->names.push_back(ev->name);
  seen->dispids.push_back(ev->dispid);
  seen->results.push_back(ev->result);
  for (int i = 0; i < ev->nargs; ++i) {
    if (ev->args[i].type == OSTREL_STRING) seen->texts.push_back(ev->args[i].s);
    if (ev->args[i].type == OSTREL_OBJECT) {
      ostrel_value v{};
      if (ostrel_get(c, ev->args[i].obj, "Value", &v) == OSTREL_OK) seen->objectValue = v.i;
      seen->kept = ev->args[i].obj;
    }
  }
  seen->destroyInside = ostrel_destroy(c);
  return seen->answer == -1 ? ev->result : seen->answer;
}

class OstrelCApi : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ctrl = new CCapiControl;
    window = std::make_unique<QWidget>();
    window->resize(120, 80);
    c = brask::ostrel::Attach(ctrl, window.get(), 0, [this] { return !refuseClose; });
    ASSERT_NE(c, nullptr);
  }
  void TearDown() override {
    refuseClose = false;
    if (c != nullptr) {
      EXPECT_EQ(ostrel_destroy(c), OSTREL_OK);
    }
    ctrl->ExternalRelease();
    EXPECT_EQ(g_liveChildren, 0);
  }

  CCapiControl* ctrl = nullptr;
  std::unique_ptr<QWidget> window;
  ostrel_control* c = nullptr;
  bool refuseClose = false;
};

// A read from a thread other than the control's.
int OtherThreadGet(ostrel_control* c) {
  int status = 0;
  std::thread t([&] {
    ostrel_value r{};
    status = ostrel_get(c, 0, "Name", &r);
    ostrel_value_clear(&r);
  });
  t.join();
  return status;
}

ostrel_value Int(int32_t i) { return ostrel_value{OSTREL_INT, i, 0, nullptr, 0}; }
ostrel_value Text(const char* s) { return ostrel_value{OSTREL_STRING, 0, 0, s, 0}; }

TEST_F(OstrelCApi, MembersByNameCarryEveryValueType) {
  ostrel_value args[2] = {Int(2), Int(40)};
  ostrel_value r{};
  ASSERT_EQ(ostrel_invoke(c, 0, "add", args, 2, &r), OSTREL_OK);  // names without regard to case
  EXPECT_EQ(r.type, OSTREL_INT);
  EXPECT_EQ(r.i, 42);
  ostrel_value d{OSTREL_DOUBLE, 0, 5.0, nullptr, 0};
  ASSERT_EQ(ostrel_invoke(c, 0, "Half", &d, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.type, OSTREL_DOUBLE);
  EXPECT_DOUBLE_EQ(r.d, 2.5);
  ostrel_value b{OSTREL_BOOL, 0, 0, nullptr, 0};
  ASSERT_EQ(ostrel_invoke(c, 0, "Not", &b, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.type, OSTREL_BOOL);
  EXPECT_EQ(r.i, 1);

  // UTF-8 at the edge is code page 932 inside, and back.
  ostrel_value name = Text("図面の名前");
  ASSERT_EQ(ostrel_put(c, 0, "Name", &name), OSTREL_OK);
  EXPECT_EQ(ctrl->m_name, brask::Utf8ToCp932("図面の名前"));
  ASSERT_EQ(ostrel_get(c, 0, "Name", &r), OSTREL_OK);
  ASSERT_EQ(r.type, OSTREL_STRING);
  EXPECT_STREQ(r.s, "図面の名前");
  ostrel_value_clear(&r);
  EXPECT_EQ(r.type, OSTREL_EMPTY);
}

TEST_F(OstrelCApi, BadCallsAreRefusedWithClearErrorsAndChangeNothing) {
  ostrel_value r{};
  ostrel_value one = Int(1);
  ctrl->m_name = "kept";
  const std::string longText(OSTREL_MAX_TEXT + 1, 'x');
  const std::string longName(OSTREL_MAX_NAME + 1, 'N');
  ostrel_value tooLong = Text(longText.c_str());
  ostrel_value badUtf8 = Text("\xC3\x28");
  ostrel_value nullText = Text(nullptr);
  ostrel_value badType{77, 0, 0, nullptr, 0};
  ostrel_value args[OSTREL_MAX_ARGS + 1] = {};
  const struct {
    const char* what;
    int got;
    int want;
  } cases[] = {
      {"unknown member", ostrel_invoke(c, 0, "NoSuch", nullptr, 0, &r), OSTREL_E_NOT_FOUND},
      {"empty name", ostrel_invoke(c, 0, "", nullptr, 0, &r), OSTREL_E_NOT_FOUND},
      {"null name", ostrel_get(c, 0, nullptr, &r), OSTREL_E_ARGUMENT},
      {"name too long", ostrel_get(c, 0, longName.c_str(), &r), OSTREL_E_TOO_LONG},
      {"too few arguments", ostrel_invoke(c, 0, "Add", &one, 1, &r), OSTREL_E_TYPE},
      {"text for a number", ostrel_invoke(c, 0, "Half", &badUtf8, 1, &r), OSTREL_E_ARGUMENT},
      {"text too long", ostrel_put(c, 0, "Name", &tooLong), OSTREL_E_TOO_LONG},
      {"invalid UTF-8", ostrel_put(c, 0, "Name", &badUtf8), OSTREL_E_ARGUMENT},
      {"null text", ostrel_put(c, 0, "Name", &nullText), OSTREL_E_ARGUMENT},
      {"unknown value type", ostrel_put(c, 0, "Name", &badType), OSTREL_E_TYPE},
      {"too many arguments", ostrel_invoke(c, 0, "Add", args, OSTREL_MAX_ARGS + 1, &r), OSTREL_E_TOO_LONG},
      {"negative count", ostrel_invoke(c, 0, "Add", args, -1, &r), OSTREL_E_ARGUMENT},
      {"unknown object", ostrel_get(c, 12345, "Value", &r), OSTREL_E_REFUSED},
      {"null handle", ostrel_get(nullptr, 0, "Name", &r), OSTREL_E_ARGUMENT},
      {"foreign handle", ostrel_get(reinterpret_cast<ostrel_control*>(&r), 0, "Name", &r), OSTREL_E_ARGUMENT},
      {"another thread", OtherThreadGet(c), OSTREL_E_ARGUMENT},
  };
  for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
  EXPECT_EQ(ctrl->m_name, "kept");
  EXPECT_EQ(r.type, OSTREL_EMPTY);
}

TEST_F(OstrelCApi, ObjectsCrossAsTokensThatAreRefusedOnceReleased) {
  ostrel_value r{};
  ASSERT_EQ(ostrel_invoke(c, 0, "MakeChild", nullptr, 0, &r), OSTREL_OK);
  ASSERT_EQ(r.type, OSTREL_OBJECT);
  const ostrel_object child = r.obj;
  EXPECT_EQ(g_liveChildren, 1);
  ostrel_value v = Int(11);
  ASSERT_EQ(ostrel_put(c, child, "Value", &v), OSTREL_OK);
  ostrel_value arg{OSTREL_OBJECT, 0, 0, nullptr, child};
  ASSERT_EQ(ostrel_invoke(c, 0, "SumValue", &arg, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.i, 11);

  EXPECT_EQ(ostrel_release(c, child), OSTREL_OK);
  EXPECT_EQ(g_liveChildren, 0);
  EXPECT_EQ(ostrel_release(c, child), OSTREL_E_REFUSED);
  EXPECT_EQ(ostrel_get(c, child, "Value", &r), OSTREL_E_REFUSED);
  EXPECT_EQ(ostrel_invoke(c, 0, "SumValue", &arg, 1, &r), OSTREL_E_REFUSED);
  EXPECT_EQ(ostrel_release(c, 0), OSTREL_E_REFUSED);  // the control itself is no token

  // Tokens still held when the control goes are given back with it.
  ASSERT_EQ(ostrel_invoke(c, 0, "MakeChild", nullptr, 0, &r), OSTREL_OK);
  EXPECT_EQ(g_liveChildren, 1);
}

TEST_F(OstrelCApi, EventsReachTheHandlerWhoseAnswerBecomesEventResult) {
  Seen seen;
  ASSERT_EQ(ostrel_set_event_handler(c, CapiHandler, &seen), OSTREL_OK);
  ostrel_value x = Int(5), r{};
  // Leaving the result: the viewer's own handling follows.
  ASSERT_EQ(ostrel_invoke(c, 0, "Click", &x, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.i, 1);
  // Answering 0: the host has handled it.
  seen.answer = 0;
  ASSERT_EQ(ostrel_invoke(c, 0, "Click", &x, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.i, 0);
  ASSERT_EQ(seen.names.size(), 2u);
  EXPECT_EQ(seen.names[0], "OnClick");
  EXPECT_EQ(seen.dispids[0], 1);
  EXPECT_EQ(seen.results[0], 1);
  EXPECT_EQ(seen.objectValue, 7);
  // The object of an event is given back when the handler returns.
  EXPECT_EQ(g_liveChildren, 0);
  EXPECT_EQ(ostrel_release(c, seen.kept), OSTREL_E_REFUSED);
  // The control cannot be closed from inside its own event.
  EXPECT_EQ(seen.destroyInside, OSTREL_E_REFUSED);

  ostrel_value t = Text("ＡＢＣ");
  ASSERT_EQ(ostrel_invoke(c, 0, "Text", &t, 1, nullptr), OSTREL_OK);
  ASSERT_EQ(seen.names.size(), 3u);
  EXPECT_EQ(seen.names[2], "OnText");
  EXPECT_EQ(seen.texts, std::vector<std::string>{"ＡＢＣ"});

  // Without a handler events go nowhere and answers stay.
  ASSERT_EQ(ostrel_set_event_handler(c, nullptr, nullptr), OSTREL_OK);
  ASSERT_EQ(ostrel_invoke(c, 0, "Click", &x, 1, &r), OSTREL_OK);
  EXPECT_EQ(r.i, 1);
  EXPECT_EQ(seen.names.size(), 3u);
}

TEST_F(OstrelCApi, EventParamReadsAsTextIntoABoundedBuffer) {
  ASSERT_EQ(ostrel_set_event_param(c, "寸法 12.5"), OSTREL_OK);
  char buf[64];
  size_t needed = 0;
  ASSERT_EQ(ostrel_get_event_param(c, buf, sizeof buf, &needed), OSTREL_OK);
  EXPECT_STREQ(buf, "寸法 12.5");
  EXPECT_EQ(needed, std::string("寸法 12.5").size() + 1);
  char small[4] = "abc";
  EXPECT_EQ(ostrel_get_event_param(c, small, sizeof small, &needed), OSTREL_E_BUFFER);
  EXPECT_STREQ(small, "abc");
  // Something other than a text reads as "".
  VariantClear(&ctrl->m_param);
  ctrl->m_param.vt = VT_I4;
  ctrl->m_param.lVal = 3;
  ASSERT_EQ(ostrel_get_event_param(c, buf, sizeof buf, &needed), OSTREL_OK);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(ostrel_set_event_param(c, nullptr), OSTREL_E_ARGUMENT);
}

TEST_F(OstrelCApi, SavedPropertiesBaseUrlAndClosingGoThroughTheControl) {
  // Saved properties are UTF-8 outside and code page 932 inside.
  const char props[] = "SRC=図面\\\\a.zpw\n";
  ASSERT_EQ(ostrel_load_properties(c, props, sizeof props - 1), OSTREL_OK);
  EXPECT_EQ(std::string(ctrl->m_src), brask::Utf8ToCp932("図面\\a.zpw"));
  char buf[256];
  size_t needed = 0;
  ASSERT_EQ(ostrel_save_properties(c, buf, sizeof buf, &needed), OSTREL_OK);
  EXPECT_NE(std::string(buf).find("SRC=図面\\\\a.zpw\n"), std::string::npos) << buf;
  EXPECT_EQ(needed, std::string(buf).size() + 1);
  EXPECT_EQ(ostrel_save_properties(c, buf, 3, &needed), OSTREL_E_BUFFER);
  // Damaged data changes nothing.
  const struct {
    const char* what;
    std::string data;
    int want;
  } bad[] = {{"no line end", "SRC=x", OSTREL_E_ARGUMENT},
             {"invalid UTF-8", "SRC=\xFF\n", OSTREL_E_ARGUMENT},
             {"bad name", "S R C=x\n", OSTREL_E_ARGUMENT},
             {"too long", std::string(OSTREL_MAX_PROPERTIES + 1, 'a'), OSTREL_E_TOO_LONG}};
  for (const auto& k : bad) {
    EXPECT_EQ(ostrel_load_properties(c, k.data.data(), k.data.size()), k.want) << k.what;
    EXPECT_EQ(std::string(ctrl->m_src), brask::Utf8ToCp932("図面\\a.zpw")) << k.what;
  }

  // The page's folder reaches the control through its client site.
  ASSERT_EQ(ostrel_set_base_url(c, "file:///srv/図面"), OSTREL_OK);
  ASSERT_NE(ctrl->GetClientSite(), nullptr);
  EXPECT_EQ(std::string(ctrl->GetClientSite()->GetPageUrl()), brask::Utf8ToCp932("file:///srv/図面/"));
  EXPECT_EQ(ostrel_set_base_url(c, "\xFF"), OSTREL_E_ARGUMENT);
  EXPECT_FALSE(ctrl->IsRestricted());

  refuseClose = true;
  EXPECT_EQ(ostrel_destroy(c), OSTREL_E_REFUSED);
  ostrel_value r{};
  EXPECT_EQ(ostrel_get(c, 0, "Name", &r), OSTREL_OK);  // still there
  ostrel_value_clear(&r);
}

// Records the mouse presses a widget receives.
class CapiClickTarget : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<QPoint> presses;

 protected:
  void mousePressEvent(QMouseEvent* e) override { presses.push_back(e->position().toPoint()); }
};

TEST_F(OstrelCApi, MouseInputGoesToTheChildUnderThePointAndScreenshotsAreWritten) {
  auto* child = new CapiClickTarget(window.get());
  child->setGeometry(20, 10, 50, 40);
  ASSERT_EQ(ostrel_set_bounds(c, 0, 0, 120, 80, 1), OSTREL_OK);
  EXPECT_EQ(ostrel_send_mouse(c, 0x0201, 30, 25, 0x1), OSTREL_OK);
  ASSERT_EQ(child->presses.size(), 1u);
  EXPECT_EQ(child->presses[0], QPoint(10, 15));
  EXPECT_EQ(ostrel_send_mouse(c, 0x0100, 30, 25, 0), OSTREL_E_ARGUMENT);  // a key message
  EXPECT_EQ(ostrel_send_mouse(c, 0x0201, 500, 25, 0), OSTREL_E_ARGUMENT);

  brask_test::ScratchDir dir;
  const std::string png = dir.Path("shot.png");
  ASSERT_EQ(ostrel_grab_png(c, png.c_str()), OSTREL_OK);
  QImage image(QString::fromStdString(png));
  EXPECT_EQ(image.size(), QSize(120, 80));
  EXPECT_EQ(ostrel_grab_png(c, nullptr), OSTREL_E_ARGUMENT);
  EXPECT_EQ(ostrel_pump_events(0), OSTREL_OK);
  EXPECT_EQ(ostrel_pump_events(-1), OSTREL_E_ARGUMENT);
}

TEST(OstrelCApiRestricted, ARestrictedHostGetsARestrictedControlAndSendsNoWindowMessages) {
  brask_test::QtTestApp();
  auto* ctrl = new CCapiControl;
  QWidget window;
  window.resize(40, 40);
  ostrel_control* c = brask::ostrel::Attach(ctrl, &window, OSTREL_RESTRICTED, nullptr);
  EXPECT_TRUE(ctrl->IsRestricted());
  EXPECT_EQ(ostrel_send_mouse(c, 0x0201, 5, 5, 0), OSTREL_E_REFUSED);
  EXPECT_EQ(ostrel_destroy(c), OSTREL_OK);
  EXPECT_EQ(ctrl->GetClientSite(), nullptr);  // the handle's site goes with it
  EXPECT_EQ(ostrel_destroy(c), OSTREL_E_ARGUMENT);
  ctrl->ExternalRelease();
}

// The viewer control itself, made through the C interface; the control
// module the first control starts is ended after each test.
class OstrelCApiControl : public ::testing::Test {
 protected:
  void SetUp() override { brask_test::QtTestApp(); }
  void TearDown() override { EndOcxModule(); }
};

int32_t CapiRecordNames(void* user, ostrel_control*, const ostrel_event* ev) {
  static_cast<std::vector<std::string>*>(user)->push_back(ev->name);
  return ev->result;
}

TEST_F(OstrelCApiControl, TheControlTakesItsPropertiesBeforeItShowsInTheHostsWindow) {
  QWidget host;
  host.resize(200, 150);
  EXPECT_EQ(ostrel_create(uint64_t(host.winId()) + 999, 0), nullptr);  // no window of this process
  EXPECT_EQ(ostrel_create(uint64_t(host.winId()), 0x80), nullptr);      // an unknown flag
  ostrel_control* c = ostrel_create(uint64_t(host.winId()), OSTREL_RESTRICTED);
  ASSERT_NE(c, nullptr);
  auto* ctrl = dynamic_cast<CBraskViewCtrl*>(brask::ostrel::ControlOf(c));
  ASSERT_NE(ctrl, nullptr);
  EXPECT_TRUE(ctrl->IsRestricted());
  std::vector<std::string> names;
  ASSERT_EQ(ostrel_set_event_handler(c, CapiRecordNames, &names), OSTREL_OK);

  // The bars are kept, so that the picture shows them.
  const char props[] = "SRC=a.zpw\nControlOptions=2\n";
  ASSERT_EQ(ostrel_load_properties(c, props, sizeof props - 1), OSTREL_OK);
  EXPECT_EQ(std::string(ctrl->m_strSrc), "a.zpw");
  EXPECT_EQ(std::string(ctrl->m_strPendingSrc), "a.zpw");

  host.show();
  ASSERT_EQ(ostrel_set_bounds(c, 10, 10, 120, 90, 1), OSTREL_OK);
  ostrel_pump_events(0);
  EXPECT_NE(ctrl->GetSafeHwnd(), nullptr);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "OnAppInitInstance");

  // The picture shows what the control drew.
  brask_test::ScratchDir dir;
  const std::string png = dir.Path("control.png");
  ASSERT_EQ(ostrel_grab_png(c, png.c_str()), OSTREL_OK);
  QImage image(QString::fromStdString(png));
  ASSERT_EQ(image.size(), QSize(120, 90));
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != image.pixel(60, 1);
  EXPECT_GT(drawn, 100);

  EXPECT_EQ(ostrel_destroy(c), OSTREL_OK);
  EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
}

// The control's own members through the C edge: a restricted host gets no
// support object and no window object, a trusted one gets tokens.
TEST_F(OstrelCApiControl, ARestrictedHostIsRefusedWhatATrustedOneGets) {
  for (uint32_t flags : {0u, OSTREL_RESTRICTED}) {
    const bool restricted = flags != 0;
    ostrel_control* c = ostrel_create(0, flags);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(ostrel_set_bounds(c, 0, 0, 160, 120, 1), OSTREL_OK);
    ostrel_value r{};
    ASSERT_EQ(ostrel_get(c, 0, "ObjTypeName", &r), OSTREL_OK);
    EXPECT_STREQ(r.s, "DravelinCtrl");
    ostrel_value_clear(&r);

    ostrel_value support = Text("AutRoSupport");
    ASSERT_EQ(ostrel_invoke(c, 0, "CreateElement", &support, 1, &r), OSTREL_OK);
    EXPECT_EQ(r.type, restricted ? OSTREL_EMPTY : OSTREL_OBJECT) << flags;
    if (r.type == OSTREL_OBJECT) EXPECT_EQ(ostrel_release(c, r.obj), OSTREL_OK);
    ASSERT_EQ(ostrel_invoke(c, 0, "GetWnd", nullptr, 0, &r), OSTREL_OK);
    EXPECT_EQ(r.type, restricted ? OSTREL_EMPTY : OSTREL_OBJECT) << flags;
    if (r.type == OSTREL_OBJECT) EXPECT_EQ(ostrel_release(c, r.obj), OSTREL_OK);

    // The event channel.
    ASSERT_EQ(ostrel_set_event_param(c, "文字"), OSTREL_OK);
    char buf[32];
    ASSERT_EQ(ostrel_get_event_param(c, buf, sizeof buf, nullptr), OSTREL_OK);
    EXPECT_STREQ(buf, "文字");
    ostrel_value zero = Int(0);
    ASSERT_EQ(ostrel_put(c, 0, "EventResult", &zero), OSTREL_OK);
    ASSERT_EQ(ostrel_get(c, 0, "EventResult", &r), OSTREL_OK);
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(ostrel_destroy(c), OSTREL_OK);
  }
}

TEST_F(OstrelCApiControl, AControlWhoseHostWindowWentIsStillClosedCleanly) {
  auto host = std::make_unique<QWidget>();
  ostrel_control* c = ostrel_create(uint64_t(host->winId()), 0);
  ASSERT_NE(c, nullptr);
  host.reset();
  ostrel_value r{};
  EXPECT_EQ(ostrel_grab_png(c, "/nonexistent/x.png"), OSTREL_E_FAILED);
  EXPECT_EQ(ostrel_get(c, 0, "NoSuchMember", &r), OSTREL_E_NOT_FOUND);
  EXPECT_EQ(ostrel_destroy(c), OSTREL_OK);
}

}  // namespace ostrel_capi_test
