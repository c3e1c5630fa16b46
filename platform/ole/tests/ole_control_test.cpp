// Tests platform/ole/olectl.cpp: the control base's events, freezing, client
// site, modified flag, invalidation and saved properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DispatchClient.h"
#include "ole/olectl.h"

namespace ole_control_test {

using testing_disp::EventSink;

const IID IID_TestCtlEvents = {0x2A7C1E90, 0x1B2C, 0x4D3E, {0x8F, 0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
const IID IID_TestCtl = {0x2A7C1E90, 0x1B2C, 0x4D3E, {0x8F, 0x01, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78}};

class CTestCtl : public COleControl {
 public:
  CTestCtl() { InitializeIIDs(&IID_TestCtl, &IID_TestCtlEvents); }
  void DoPropExchange(CPropExchange* pPX) override {
    DWORD version = 0x00010000;
    pPX->ExchangeVersion(version, 0x00010000);
    loadedVersion = version;
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, "Name", name, "既定");
    PX_ULong(pPX, "Flags", flags, 7);
  }
  void OnFreezeEvents(BOOL bFreeze) override { freezes.push_back(bFreeze); }
  CString name;
  ULONG flags = 0;
  DWORD loadedVersion = 0;
  std::vector<BOOL> freezes;
};

// A control with its event connection point and the sinks advised on it.
class ControlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ctl = new CTestCtl;
    void* p = nullptr;
    ASSERT_EQ(ctl->GetIDispatch(FALSE)->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
    cpc = static_cast<IConnectionPointContainer*>(p);
    ASSERT_EQ(cpc->FindConnectionPoint(IID_TestCtlEvents, &cp), S_OK);
  }
  void TearDown() override {
    for (DWORD c : cookies) cp->Unadvise(c);
    cp->Release();
    cpc->Release();
    ctl->ExternalRelease();
  }
  void Advise(EventSink* s) {
    DWORD c = 0;
    ASSERT_EQ(cp->Advise(s, &c), S_OK);
    cookies.push_back(c);
  }
  // Sinks outlive the connections TearDown ends.
  EventSink a{&IID_TestCtlEvents};
  EventSink b;  // kept through IDispatch
  CTestCtl* ctl = nullptr;
  IConnectionPointContainer* cpc = nullptr;
  IConnectionPoint* cp = nullptr;
  std::vector<DWORD> cookies;
};

TEST_F(ControlEvents, EveryConnectedSinkGetsTheEventWithItsArguments) {
  EXPECT_EQ(ctl->GetEventSinkCount(), 0);
  ctl->FireEvent(3, reinterpret_cast<const BYTE*>(VTS_I4), LONG(1));  // nobody listens: dropped
  Advise(&a);
  Advise(&b);
  EXPECT_EQ(ctl->GetEventSinkCount(), 2);
  ctl->FireEvent(48, reinterpret_cast<const BYTE*>(VTS_NONE));
  ctl->FireEvent(40, reinterpret_cast<const BYTE*>(VTS_BSTR VTS_I4 VTS_R8), "図面.zpw", LONG(2), 1.5);
  for (EventSink* s : {&a, &b}) {
    ASSERT_EQ(s->ids, (std::vector<DISPID>{48, 40}));
    ASSERT_EQ(s->args[1].size(), 3u);
    EXPECT_EQ(s->args[1][0].Text(), "図面.zpw");
    EXPECT_EQ(s->args[1][1].Long(), 2);
    EXPECT_EQ(s->args[1][2].Double(), 1.5);
  }
  IID iid{};
  cp->GetConnectionInterface(&iid);
  EXPECT_TRUE(IsEqualGUID(iid, IID_TestCtlEvents));
}

TEST_F(ControlEvents, ASinkThatLeavesDuringAnEventDoesNotStopTheOthers) {
  EventSink& first = a;
  EventSink& second = b;
  Advise(&first);
  Advise(&second);
  first.onEvent = [&](DISPID) {
    cp->Unadvise(cookies[1]);
    cookies.pop_back();
  };
  ctl->FireEvent(5, reinterpret_cast<const BYTE*>(VTS_NONE));
  EXPECT_EQ(second.Count(5), 1);
  EXPECT_EQ(ctl->GetEventSinkCount(), 1);
  EXPECT_EQ(second.refs, 1u);
}

TEST_F(ControlEvents, FreezingIsCountedAndReported) {
  ctl->FreezeEvents(TRUE);
  ctl->FreezeEvents(TRUE);
  EXPECT_TRUE(ctl->AreEventsFrozen());
  ctl->FreezeEvents(FALSE);
  EXPECT_TRUE(ctl->AreEventsFrozen());
  ctl->FreezeEvents(FALSE);
  EXPECT_FALSE(ctl->AreEventsFrozen());
  ctl->FreezeEvents(FALSE);  // one unfreeze too many stays at zero
  EXPECT_FALSE(ctl->AreEventsFrozen());
  EXPECT_EQ(ctl->freezes, (std::vector<BOOL>{TRUE, TRUE, FALSE, FALSE, FALSE}));
}

TEST(ControlBase, ModifiedFlagInvalidationAndClientSite) {
  CTestCtl* ctl = new CTestCtl;
  EXPECT_FALSE(ctl->IsModified());
  ctl->SetModifiedFlag();
  EXPECT_TRUE(ctl->IsModified());
  ctl->SetModifiedFlag(FALSE);
  EXPECT_FALSE(ctl->IsModified());

  ctl->InvalidateControl();  // no window: nothing happens
  std::vector<std::string> seen;
  ctl->SetInvalidateHandler([&](const RECT* r, BOOL erase) {
    seen.push_back(r == nullptr ? "all" : std::to_string(r->right));
    seen.back() += erase ? "+erase" : "";
  });
  ctl->InvalidateControl();
  const RECT part{0, 0, 20, 10};
  ctl->InvalidateControl(&part, FALSE);
  EXPECT_EQ(seen, (std::vector<std::string>{"all+erase", "20"}));

  CString url;
  EXPECT_FALSE(ctl->GetContainerUrl(url));
  EXPECT_FALSE(ctl->IsRestricted());
  COleClientSite site("http://server/a/page.html", "", TRUE);
  ctl->SetClientSite(&site);
  EXPECT_TRUE(ctl->GetContainerUrl(url));
  EXPECT_EQ(std::string(url), "http://server/a/page.html");
  EXPECT_TRUE(ctl->IsRestricted());
  ctl->SetClientSite(nullptr);
  EXPECT_FALSE(ctl->GetContainerUrl(url));
  EXPECT_TRUE(url.IsEmpty());
  ctl->SetRestricted(TRUE);
  EXPECT_TRUE(ctl->IsRestricted());
  ctl->ExternalRelease();
}

TEST(ControlProperties, SavedPropertiesLoadBackExactly) {
  CTestCtl* a = new CTestCtl;
  // Bytes the format escapes, a code page 932 trail byte 0x5C and a long value.
  a->name = CString("表\\示\nline\r\x01end=") + CString(std::string(4000, 'x').c_str());
  a->flags = 0xFFFFFFFFu;
  const CString saved = a->SaveProperties();
  CTestCtl* b = new CTestCtl;
  std::string error;
  ASSERT_TRUE(b->LoadProperties(saved, size_t(saved.GetLength()), &error)) << error;
  EXPECT_EQ(std::string(b->name), std::string(a->name));
  EXPECT_EQ(b->flags, 0xFFFFFFFFu);
  EXPECT_EQ(b->loadedVersion, 0x00010000u);
  // Missing properties take their defaults; OnResetState gives every default.
  ASSERT_TRUE(b->LoadProperties("Flags=3\n", 8));
  EXPECT_EQ(std::string(b->name), "既定");
  EXPECT_EQ(b->flags, 3u);
  b->OnResetState();
  EXPECT_EQ(b->flags, 7u);
  a->ExternalRelease();
  b->ExternalRelease();
}

TEST(ControlProperties, DamagedTextIsRefusedWholeAndChangesNothing) {
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"no line end", "Name=a"},
      {"no equals sign", "Name\n"},
      {"empty name", "=a\n"},
      {"name with a space", "Na me=a\n"},
      {"name too long", std::string(65, 'n') + "=a\n"},
      {"name twice", "Name=a\nName=b\n"},
      {"raw control byte", "Name=a\tb\n"},
      {"escape at the end", "Name=a\\\n"},
      {"unknown escape", "Name=\\q\n"},
      {"short hex escape", "Name=\\x4\n"},
      {"bad hex escape", "Name=\\xZZ\n"},
      {"value too long", "Name=" + std::string(brask::kMaxPropValue + 1, 'v') + "\n"},
      {"text too long", std::string(brask::kMaxPropText + 1, '\n')},
  };
  CTestCtl* ctl = new CTestCtl;
  ctl->name = "元";
  ctl->flags = 9;
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ctl->LoadProperties(c.text.data(), c.text.size(), &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(std::string(ctl->name), "元") << c.why;
    EXPECT_EQ(ctl->flags, 9u) << c.why;
  }
  // Too many properties.
  std::string many;
  for (size_t i = 0; i <= brask::kMaxPropCount; ++i) many += "p" + std::to_string(i) + "=1\n";
  EXPECT_FALSE(ctl->LoadProperties(many.data(), many.size()));
  // A well-formed text with a value of the wrong type loads that property's default.
  const std::string wrongType = "Flags=-1\nName=ok\n";
  ASSERT_TRUE(ctl->LoadProperties(wrongType.data(), wrongType.size()));
  EXPECT_EQ(ctl->flags, 7u);
  EXPECT_EQ(std::string(ctl->name), "ok");
  const std::string overflow = "Flags=4294967296\n";
  ASSERT_TRUE(ctl->LoadProperties(overflow.data(), overflow.size()));
  EXPECT_EQ(ctl->flags, 7u);
  ctl->ExternalRelease();
}

}  // namespace ole_control_test
