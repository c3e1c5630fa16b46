// Tests roManager/settings/roSettingsUtil.cpp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "SettingsTestEnv.h"
#include "gdi/winicon.h"
#include "settings/RoSettingsHost.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "win/winfile.h"

namespace {

using settings_test::RegistryTest;

class SettingsUtil : public RegistryTest {};

TEST_F(SettingsUtil, DialogNumbersFollowTheUserFormat) {
  CRoUserProperty* user = roGetUserProperty();
  const CRoUserProperty saved(*user);
  const struct {
    int figure, fixed, keep;
    double value;
    const char* want;
  } cases[] = {
      {3, 0, 0, 1.5, "1.5"},      {3, 0, 0, 2.0, "2"},        {3, 1, 2, 2.0, "2.00"},    {3, 1, 2, 2.125, "2.125"},
      {2, 0, 0, 2.126, "2.13"},   {0, 0, 0, 7.6, "8"},        {3, 0, 0, -0.0001, "0"},   {4, 1, 9, 1.0, "1.0000"},
      {3, 0, 0, -12.25, "-12.25"},
  };
  for (const auto& c : cases) {
    user->SetDialogFigure(c.figure);
    user->DialogDispFigure(c.fixed);
    user->SetDialogDispFigure(c.keep);
    CString text;
    roDlgDtoStr(c.value, &text);
    EXPECT_STREQ(text, c.want) << c.value << " figure " << c.figure;
  }
  *user = saved;
}

TEST(SettingsUtilText, NumbersAreReadOnlyWhenWhole) {
  const struct {
    const char* in;
    int ok;
    double want;
  } cases[] = {{"12.5", 1, 12.5}, {"  -3 ", 1, -3}, {"1e3", 1, 1000}, {"", 0, 0},      {"abc", 0, 0},
               {"1.5x", 0, 0},     {"0x10", 0, 0},  {"inf", 0, 0},     {"nan", 0, 0},   {"1e999", 0, 0}};
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(roDlgStrToD(c.in, &v), c.ok) << c.in;
    EXPECT_EQ(v, c.ok ? c.want : -7) << c.in;
  }
}

struct FakeDialog : RoSettingsHost {
  int GetDlgItemText(HWND, int id, CString* text) override {
    if (id != 100) return 0;
    *text = "4.25";
    return 1;
  }
};

TEST(SettingsUtilText, DialogItemsComeThroughTheHost) {
  double v = 0;
  EXPECT_EQ(roGetDlgItemDouble(nullptr, 100, &v), 0) << "no window layer installed";
  FakeDialog host;
  RoSettingsHost::Install(&host);
  EXPECT_EQ(roGetDlgItemDouble(nullptr, 100, &v), 1);
  EXPECT_EQ(v, 4.25);
  EXPECT_EQ(roGetDlgItemDouble(nullptr, 101, &v), 0);
  RoSettingsHost::Install(nullptr);
}

TEST(SettingsUtilText, CustomColoursFillWhiteEntriesOnce) {
  COLORREF* t = roGetCustomColorTbl(0x000000);
  EXPECT_EQ(t[0], 0xFFFFFFu) << "black is not kept";
  roGetCustomColorTbl(0xFF00FF);
  EXPECT_EQ(t[0], 0xFFFFFFu) << "a pure colour is not kept";
  roGetCustomColorTbl(0x123456);
  roGetCustomColorTbl(0x123456);
  roGetCustomColorTbl(0x654321);
  EXPECT_EQ(t[0], 0x123456u);
  EXPECT_EQ(t[1], 0x654321u);
  EXPECT_EQ(t[2], 0xFFFFFFu);
}

TEST(SettingsUtilPaths, LongPathNamesAndLinkTargets) {
  brask_test::ScratchDir dir;
  const std::string file = dir.Path("図面.zpw");
  std::ofstream(brask::OsPath(file)) << "x";
  char out[260];
  ASSERT_GT(roGetLongPathName(file.c_str(), out, sizeof out), 0);
  EXPECT_EQ(std::string(out), file);
  char tiny[8] = "keep";
  EXPECT_EQ(roGetLongPathName(file.c_str(), tiny, sizeof tiny), 0) << "longer than the buffer";
  EXPECT_STREQ(tiny, "keep");
  EXPECT_EQ(roGetLongPathName(dir.Path("missing").c_str(), out, sizeof out), 0);

  ASSERT_EQ(::symlink(brask::OsPath("図面.zpw").c_str(), dir.Path("link").c_str()), 0);
  CString target;
  ASSERT_EQ(roGetShortcutTarget(dir.Path("link").c_str(), &target), 1);
  EXPECT_STREQ(target, file.c_str());

  std::ofstream(dir.Path("a.desktop")) << "[Desktop Entry]\nType=Link\nURL=file://" << dir.path()
                                       << "/%E5%9B%B3%E9%9D%A2.zpw\n";
  ASSERT_EQ(roGetShortcutTarget(dir.Path("a.desktop").c_str(), &target), 1);
  EXPECT_STREQ(target, file.c_str());
  std::ofstream(dir.Path("b.desktop")) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/viewer %f\n";
  ASSERT_EQ(roGetShortcutTarget(dir.Path("b.desktop").c_str(), &target), 1);
  EXPECT_STREQ(target, "/usr/bin/viewer");
  std::ofstream(dir.Path("c.desktop")) << "[Desktop Entry]\nType=Link\nURL=https://example.org/\n";
  EXPECT_EQ(roGetShortcutTarget(dir.Path("c.desktop").c_str(), &target), 0);
  EXPECT_EQ(roGetShortcutTarget(file.c_str(), &target), 0) << "a plain file is no link";
}

}  // namespace

namespace {

TEST(SettingsUtilCursor, ColourCursorRepaintsTheKeyColourOnly) {
  brask::IconImage img;
  img.width = 3;
  img.height = 1;
  img.hotspot = POINT{1, 0};
  img.colors = {RGB(0, 0, 255), RGB(0, 0, 255), RGB(1, 2, 3)};
  img.mask = {0, 1, 0};  // the middle pixel shows the screen
  HICON base = brask::CreateIconFromImage(img);
  ASSERT_NE(base, nullptr);
  HCURSOR c = roCreateColorCursor(base, RGB(0, 200, 0), 0xFF0000);
  ASSERT_NE(c, nullptr);
  brask::IconImage got;
  ASSERT_TRUE(brask::GetIconImage(c, &got));
  EXPECT_EQ(got.colors, (std::vector<COLORREF>{RGB(0, 200, 0), RGB(0, 0, 255), RGB(1, 2, 3)}));
  EXPECT_EQ(got.hotspot.x, 1);
  EXPECT_FALSE(got.isIcon);
  EXPECT_TRUE(DestroyCursor(c));
  EXPECT_TRUE(brask::GetIconImage(base, &got)) << "the base cursor stays";
  EXPECT_EQ(roCreateColorCursor(nullptr, 0, 0xFF0000), nullptr);
  EXPECT_EQ(roCreateTextCursor(base, "text", 0x12421, 0, 0, 0, 0xFFFFFFFF), nullptr) << "no window layer";
  RECT r{1, 2, 3, 4};
  EXPECT_EQ(roGetVirtualArea(&r), 0);
  EXPECT_EQ(r.right, 0);
  DestroyIcon(base);
}

}  // namespace

#include "settings/RoMapiSession.h"
#include "MailStub.h"
#include "base/RoTempFile.h"
#include "win/codepage.h"
#include <sys/stat.h>
#include <iterator>

namespace {

struct RecordingHost : RoSettingsHost {
  std::vector<std::string> calls;
  void DisplayChanged(Value v, int x) override { calls.push_back("value " + std::to_string(v) + "=" + std::to_string(x)); }
  void UpdateDisp(const CRoUserProperty&) override { calls.push_back("UpdateDisp"); }
  void ModifyFrame(const CRoUserProperty&) override { calls.push_back("ModifyFrame"); }
  void InitFig(const CRoUserProperty&, void*, int view) override { calls.push_back("InitFig " + std::to_string(view)); }
  HCURSOR LoadCursor(int type, const char*) override {
    calls.push_back("LoadCursor " + std::to_string(type));
    return reinterpret_cast<HCURSOR>(0x42);
  }
  void DestroyCursor(HCURSOR) override { calls.push_back("DestroyCursor"); }
};

TEST(SettingsHostSeam, SettingsCallTheInstalledHost) {
  RecordingHost host;
  RoSettingsHost::Install(&host);
  {
    CRoUserProperty p;
    p.SetTipDot(4, 1);
    p.SetTipDot(5, 0);
    p.UpdateDisp();
    p.ModifyFrame();
    p.InitFig(nullptr, -1);
    p.SetCursorType(2);
    EXPECT_EQ(p.GetCursor(), reinterpret_cast<HCURSOR>(0x42));
    EXPECT_EQ(p.GetCursor(), reinterpret_cast<HCURSOR>(0x42)) << "kept";
    {
      const CRoUserProperty copy(p);  // a copy does not own the cursor
    }
    p.SetCursorType(1);
    p.GetCursor();
  }
  RoSettingsHost::Install(nullptr);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"value 0=4", "UpdateDisp", "ModifyFrame", "InitFig -1",
                                                  "LoadCursor 2", "DestroyCursor", "LoadCursor 1", "DestroyCursor"}));
}

// Mail goes to "xdg-email" when it is on the search path, else to a written
// message opened with "xdg-open"; without either there is no mail.
class MapiSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.ok());
    roSetTempPath(files_.path().c_str());
    Write("a.zpw", std::string("ZPW\0\x01\xFF\r\n", 8));
    std::string big;
    for (int i = 0; i < 1000; ++i) big += char(i * 7);
    Write("\xE5\x9B\xB3\xE9\x9D\xA2.pdf", big);  // a Japanese file name (UTF-8 on disk)
  }
  void TearDown() override { roSetTempPath(""); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(files_.Path(name), std::ios::binary) << bytes;
    paths_.push_back(files_.Path(name));
    contents_.push_back(bytes);
  }
  void Attach(CRoMapiMessage* m) const {
    for (const std::string& p : paths_) {
      const std::string cp932 = brask::Utf8ToCp932(p);
      m->m_Attachments.Add(cp932.c_str());
      m->m_AttachmentTitles.Add(cp932.substr(cp932.rfind('/') + 1).c_str());
    }
  }
  brask_test::ScratchDir files_{"mapi"};
  std::vector<std::string> paths_, contents_;
};

TEST_F(MapiSession, WithoutMailProgramsThereIsNoMail) {
  brask_test::MailStub stub(false, false);
  CRoMapiSession session;
  EXPECT_EQ(session.MapiInstalled(), 0);
  EXPECT_EQ(session.Logon("", "", nullptr), 0);
  EXPECT_EQ(session.GetLastError(), CRoMapiSession::kMapiFailure);
  CRoMapiMessage m;
  Attach(&m);
  EXPECT_EQ(session.Send(m, 9), 0);
}

TEST_F(MapiSession, MailProgramGetsEveryAttachmentAsArgument) {
  brask_test::MailStub stub(true, true);
  CRoMapiSession session;
  ASSERT_EQ(session.MapiInstalled(), 1);
  ASSERT_EQ(session.Logon("", "", nullptr), 1);
  CRoMapiMessage m;
  Attach(&m);
  m.m_sSubject = "図面";
  ASSERT_EQ(session.Send(m, 9), 1);
  const auto calls = stub.Calls("xdg-email");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"--utf8", "--subject", "\xE5\x9B\xB3\xE9\x9D\xA2", "--attach",
                                                 paths_[0], "--attach", paths_[1]}));
  EXPECT_TRUE(stub.Calls("xdg-open").empty());
  EXPECT_TRUE(session.GetMessageFile().IsEmpty());
}

TEST_F(MapiSession, WrittenMessageCarriesTheAttachmentsByteForByte) {
  brask_test::MailStub stub(false, true);
  CRoMapiSession session;
  ASSERT_EQ(session.MapiInstalled(), 1);
  ASSERT_EQ(session.Logon("", "", nullptr), 1);
  CRoMapiMessage m;
  Attach(&m);
  m.m_sSubject = "図面の送付";
  ASSERT_EQ(session.Send(m, 9), 1);
  const std::string eml = brask::Cp932ToUtf8(session.GetMessageFile().GetString());
  ASSERT_FALSE(eml.empty());
  const auto opened = stub.Calls("xdg-open");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::vector<std::string>{eml});
  struct stat st {};
  ASSERT_EQ(::stat(eml.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(eml, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto parts = brask_test::ParseMime(text);
  ASSERT_EQ(parts.size(), 4u) << "headers, text, two attachments";
  EXPECT_EQ(parts[0].headers.at("subject"), "=?UTF-8?B?" + std::string("5Zuz6Z2i44Gu6YCB5LuY") + "?=");
  EXPECT_NE(parts[0].headers.at("content-type").find("multipart/mixed"), std::string::npos);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(parts[i + 2].body, contents_[i]) << i;
    EXPECT_NE(parts[i + 2].headers.at("content-disposition").find("attachment"), std::string::npos);
  }
  EXPECT_NE(parts[3].headers.at("content-disposition").find("=?UTF-8?B?5Zuz6Z2iLnBkZg==?="), std::string::npos);
  ::unlink(eml.c_str());
}

TEST_F(MapiSession, MissingAttachmentSendsNothing) {
  brask_test::MailStub stub(true, true);
  CRoMapiSession session;
  ASSERT_EQ(session.Logon("", "", nullptr), 1);
  CRoMapiMessage m;
  Attach(&m);
  m.m_Attachments.Add(brask::Utf8ToCp932(files_.Path("gone.pdf")).c_str());
  EXPECT_EQ(session.Send(m, 9), 0);
  EXPECT_EQ(session.GetLastError(), CRoMapiSession::kMapiAttachmentNotFound);
  EXPECT_TRUE(stub.Calls("xdg-email").empty());
}

}  // namespace
