// Tests control/BraskViewCtrl.cpp: how drawing names resolve against the
// host's page, the saved properties and the option bits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BraskViewCtrl.h"
#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "settings/RoSystemEnv.h"

namespace braskviewctrl_test {

// ---- names

struct SrcCase {
  const char* why;
  const char* name;
  const char* page;
  const char* base;  // the page's folder kept at window creation
  const char* root;  // what the host lets the page reach
  bool restricted;
  const char* expected;  // null: refused
};

TEST(CtrlSrcNames, ResolveAgainstThePageAndStayInsideTheHostsRoot) {
  const SrcCase cases[] = {
      // As the control has always resolved them.
      {"file URL with a drive", "file:///C:/dir/x.zpw", "", "", "", false, "C:/dir/x.zpw"},
      {"two folders up on a server", "../../x.zpw", "http://server/a/b/c/page.html", "", "http://server/", false,
       "http://server/a/x.zpw"},
      {"two folders up on the page's own server", "../../x.zpw", "http://server/a/b/c/page.html", "", "", false,
       "http://server/a/x.zpw"},
      {"two folders up on a local page", "../../x.zpw", "file:///C:/a/b/page.html", "", "file:///C:/", false,
       "C:/x.zpw"},
      {"beside the page", "x.zpw", "http://server/a/page.html", "", "", false, "http://server/a/x.zpw"},
      {"spaces in a local folder", "sub/x%20y.zpw", "file:///home/u/site/page.html", "", "", false,
       "/home/u/site/sub/x y.zpw"},
      {"kept base replaces the page", "x.zpw", "http://server/a/page.html", "http://server/b", "", false,
       "http://server/b/x.zpw"},
      {"web address", "http://other/x.zpw", "http://server/a/page.html", "", "", true, "http://other/x.zpw"},
      {"trusted host, local path", "/home/u/a%20b.zpw", "", "", "", false, "/home/u/a b.zpw"},
      {"trusted host, relative", "x.zpw", "", "", "", false, "x.zpw"},
      {"empty name", "", "http://server/a/page.html", "", "", true, ""},
      {"file URL inside the root", "file:///srv/site/d/x.zpw", "file:///srv/site/page.html", "", "", true,
       "/srv/site/d/x.zpw"},
      // Hostile names.
      {"climbs above the server", "../../../../x.zpw", "http://server/a/page.html", "", "http://server/", false,
       nullptr},
      {"climbs above the page's own server", "../../x.zpw", "http://server/a/page.html", "", "", false, nullptr},
      {"climbs above a local page", "../../x.zpw", "file:///home/u/site/a/page.html", "", "", false, nullptr},
      {"file URL outside a web page", "file:///etc/passwd", "http://server/a/page.html", "", "", false, nullptr},
      {"local path from a web page", "/etc/passwd", "http://server/a/page.html", "", "", false, nullptr},
      {"drive path from a web page", "C:\\secret.zpw", "http://server/a/page.html", "", "", false, nullptr},
      {"dot-dot inside the name", "sub/../../x.zpw", "file:///home/u/site/page.html", "", "", false, nullptr},
      {"backslash dot-dot", "..\\..\\x.zpw", "file:///home/u/site/a/page.html", "", "", false, nullptr},
      {"file URL climbing", "file:///srv/site/../etc/x.zpw", "file:///srv/site/page.html", "", "", true, nullptr},
      {"prefix of the root is not inside", "/srv/site2/x.zpw", "file:///srv/site/page.html", "", "", false,
       nullptr},
      {"untrusted host, local path", "/home/u/x.zpw", "", "", "", true, nullptr},
      {"untrusted host, relative", "x.zpw", "", "", "", true, nullptr},
      {"trusted host, climbing", "../x.zpw", "", "", "", false, nullptr},
  };
  for (const SrcCase& c : cases) {
    CString name = c.name;
    const BOOL ok = CBraskViewCtrl::ResolveSrcName(name, c.page, c.base, c.root, c.restricted);
    if (c.expected == nullptr) {
      EXPECT_FALSE(ok) << c.why << ": " << static_cast<const char*>(name);
    } else {
      EXPECT_TRUE(ok) << c.why;
      EXPECT_EQ(std::string(name), c.expected) << c.why;
    }
  }
  EXPECT_EQ(std::string(CBraskViewCtrl::CutUrlFolder("http://server/a/page.html")), "http://server/a");
  EXPECT_EQ(std::string(CBraskViewCtrl::CutUrlFolder("file:///C:\\a\\p.html")), "file:///C:\\a");
  EXPECT_EQ(std::string(CBraskViewCtrl::CutUrlFolder("/p.html")), "/p.html");
}

// ---- saved properties

std::string SavedText(CBraskViewCtrl* c) { return std::string(c->SaveProperties()); }
bool LoadText(CBraskViewCtrl* c, const std::string& t) { return c->LoadProperties(t.data(), t.size()) != FALSE; }

TEST(CtrlProperties, SaveWritesTheInitialValuesAndLoadSchedulesWhatItReads) {
  auto* a = new CBraskViewCtrl;
  a->m_strSrc = "図面\\x.zpw";
  a->SetControlOptions(0x1003);
  // Whatever the control shows, a saved property set holds empty names and options 0.
  const std::string empty = SavedText(a);
  EXPECT_NE(empty.find("SRC=\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("URL=\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("Profile=\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("ControlOptions=0\n"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("図面"), std::string::npos) << empty;
  EXPECT_EQ(CBraskViewCtrl::SavedPropertiesCandidate(), a);
  // A host's property set names a drawing and options.
  std::string saved = empty;
  saved.replace(saved.find("SRC=\n"), 5, "SRC=図面\\\\x.zpw\n");
  saved.replace(saved.find("ControlOptions=0\n"), 17, "ControlOptions=4099\n");
  a->m_strSrc = "図面\\x.zpw";

  // A second control loading right after: the first one shows the drawing already.
  auto* b = new CBraskViewCtrl;
  ASSERT_TRUE(LoadText(b, saved));
  EXPECT_EQ(std::string(b->m_strSrc), "図面\\x.zpw");
  EXPECT_TRUE(b->m_strPendingSrc.IsEmpty());
  EXPECT_EQ(b->m_dwControlOptions, 0x1003u);
  EXPECT_EQ(CBraskViewCtrl::SavedPropertiesCandidate(), nullptr);

  // Without a candidate the drawing waits for the first idle tick.
  auto* c = new CBraskViewCtrl;
  ASSERT_TRUE(LoadText(c, saved));
  EXPECT_EQ(std::string(c->m_strPendingSrc), "図面\\x.zpw");

  // A candidate that went away is dropped.
  EXPECT_EQ(SavedText(a), empty);
  a->ExternalRelease();
  EXPECT_EQ(CBraskViewCtrl::SavedPropertiesCandidate(), nullptr);
  auto* d = new CBraskViewCtrl;
  ASSERT_TRUE(LoadText(d, saved));
  EXPECT_EQ(std::string(d->m_strPendingSrc), "図面\\x.zpw");

  // With a window the name is only recorded.
  auto* e = new CBraskViewCtrl;
  e->m_hWnd = reinterpret_cast<HWND>(uintptr_t(0x7001));
  ASSERT_TRUE(LoadText(e, saved));
  EXPECT_EQ(std::string(e->m_strSrc), "図面\\x.zpw");
  EXPECT_TRUE(e->m_strPendingSrc.IsEmpty());
  e->m_hWnd = nullptr;

  // A damaged text changes nothing.
  EXPECT_FALSE(LoadText(e, "SRC=other\nControlOptions=1"));
  EXPECT_EQ(std::string(e->m_strSrc), "図面\\x.zpw");
  EXPECT_EQ(e->m_dwControlOptions, 0x1003u);
  for (CBraskViewCtrl* p : {b, c, d, e}) p->ExternalRelease();
}

TEST(CtrlProperties, InstancesAreListedInConstructionOrder) {
  const size_t before = CBraskViewCtrl::Instances().size();
  auto* a = new CBraskViewCtrl;
  auto* b = new CBraskViewCtrl;
  ASSERT_EQ(CBraskViewCtrl::Instances().size(), before + 2);
  EXPECT_EQ(CBraskViewCtrl::Instances()[before], a);
  EXPECT_EQ(CBraskViewCtrl::Instances()[before + 1], b);
  a->ExternalRelease();
  EXPECT_EQ(CBraskViewCtrl::Instances().back(), b);
  b->ExternalRelease();
  EXPECT_EQ(CBraskViewCtrl::Instances().size(), before);
  CLSID id{};
  auto* c = new CBraskViewCtrl;
  EXPECT_EQ(c->GetClassID(&id), S_OK);
  EXPECT_TRUE(IsEqualGUID(id, CLSID_Ostrel));
  EXPECT_EQ(c->GetMiscStatus(), 0x30191u);
  c->ExternalRelease();
}

// ---- options

class CtrlOptions : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    m_oldData = old != nullptr ? old : "";
    m_hadData = old != nullptr;
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    m_oldTemp = roGetSystemEnv()->GetTempFolder();
  }
  void TearDown() override {
    roGetSystemEnv()->SetTempFolder(m_oldTemp);
    roSetTempPath(m_oldTemp);
    if (m_hadData)
      ::setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  std::string m_oldData;
  bool m_hadData = false;
  CString m_oldTemp;
};

TEST_F(CtrlOptions, PrivateTempFolderIsMadeWhenTheBitBecomesSet) {
  auto* c = new CBraskViewCtrl;
  c->SetControlOptions(0x10);
  const std::string temp = roGetSystemEnv()->GetTempFolder();
  EXPECT_EQ(temp.rfind(Path("data") + "/", 0), 0u) << temp;
  ASSERT_TRUE(std::filesystem::is_directory(temp)) << temp;
  // Set again: nothing is made a second time.
  std::filesystem::remove_all(Path("data"));
  c->SetControlOptions(0x10 | 0x4);
  EXPECT_FALSE(std::filesystem::exists(Path("data")));
  EXPECT_EQ(c->m_dwControlOptions, 0x14u);
  c->ExternalRelease();
}

TEST_F(CtrlOptions, FloatingSwitchFollowsBitOneAndOtherBitsAreKept) {
  auto* c = new CBraskViewCtrl;
  c->SetControlOptions(LONG(0x80000001u));
  EXPECT_FALSE(CBraskViewCtrl::IsFloatingForbidden());
  EXPECT_EQ(c->m_dwControlOptions, 0x80000001u);
  c->SetControlOptions(0x2);
  EXPECT_TRUE(CBraskViewCtrl::IsFloatingForbidden());
  c->ExternalRelease();
}

}  // namespace braskviewctrl_test
