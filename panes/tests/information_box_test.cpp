// Tests panes/RoInformationBox.cpp.
// The information pane: a line that would overflow the log clears it first,
// the five text sizes with the registry's "FontMode" (values outside the
// modes are ignored), the user's style and the emphasised kind.
// Qt headers first: the Windows macros must never precede them.
#include <QTextBlock>
#include <QTextCursor>

#include <string>

#include "PanesTestKit.h"
#include "RoInformationBox.h"
#include "settings/RoRegistry.h"

namespace {

using panes_test::PanesTest;

class InformationBoxTest : public PanesTest {
 protected:
  static void StoreFontMode(int mode) {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath("InfomationBox")));
    ASSERT_TRUE(reg.Write("FontMode", mode));
  }
  static int StoredFontMode() {
    CRoRegistry reg;
    int mode = -100;
    if (reg.Open(CRoUserProperty::GetRegistryPath("InfomationBox"))) reg.Read("FontMode", mode);
    return mode;
  }
  static QString Log(const CRoInformationBox& box) { return box.GetCtrl()->toPlainText(); }
  static QTextCharFormat FormatAt(const CRoInformationBox& box, int position) {
    QTextCursor c(box.GetCtrl()->document());
    c.setPosition(position + 1);
    return c.charFormat();
  }
};

TEST_F(InformationBoxTest, ALineThatWouldOverflowClearsTheLogFirst) {
  // The log holds 40 characters under a limit of 100: a text of n characters
  // clears it first when n + 40 + 2 reaches the limit.
  const struct {
    int length;
    bool cleared;
  } cases[] = {{10, false}, {57, false}, {58, true}, {200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    CRoInformationBox box(nullptr);
    box.GetCtrl()->LimitText(100);
    const std::string before(40, 'a');
    const std::string text(static_cast<size_t>(c.length), 'b');
    box.AppendText(before.c_str());
    ASSERT_EQ(box.GetCtrl()->GetTextLength(), 40);
    box.AppendText(text.c_str());
    EXPECT_EQ(Log(box), QString::fromStdString(c.cleared ? text : before + text));
  }
  // Lines count their breaks; a null text empties the log.
  CRoInformationBox box(nullptr);
  box.GetCtrl()->LimitText(10);
  box.AppendText("ab\ncd\n");
  box.AppendText("e");
  EXPECT_EQ(Log(box), "ab\ncd\ne");
  box.AppendText("fg");  // 2 + 7 + 2 reaches 10
  EXPECT_EQ(Log(box), "fg");
  box.AppendText(nullptr);
  EXPECT_EQ(Log(box), "");
  // The default limit.
  box.GetCtrl()->LimitText(0);
  EXPECT_EQ(box.GetCtrl()->GetLimitText(), CRoInformationBox::kDefaultLimit);
}

TEST_F(InformationBoxTest, TextSizesAreKeptInTheRegistry) {
  StoreFontMode(3);
  CRoInformationBox box(nullptr);
  EXPECT_EQ(box.GetFontMode(), 3);
  EXPECT_EQ(box.GetCtrl()->m_nFontMode, 3);
  // Point size 10 at mode 3 (x1.5).
  box.AppendText("x");
  EXPECT_DOUBLE_EQ(FormatAt(box, 0).fontPointSize(), 15.0);

  EXPECT_EQ(box.SetFontMode(5), 0);
  EXPECT_EQ(box.SetFontMode(-1), 0);
  EXPECT_EQ(box.GetFontMode(), 3);
  EXPECT_EQ(StoredFontMode(), 3);
  // The menu commands 32764 to 32760 are the modes 0 to 4.
  const struct {
    UINT command;
    int mode;
    double points;
  } commands[] = {{32764, 0, 8.5}, {32763, 1, 10.0}, {32762, 2, 12.5}, {32761, 3, 15.0}, {32760, 4, 20.0}};
  for (const auto& c : commands) {
    EXPECT_TRUE(box.OnCommand(c.command));
    EXPECT_EQ(box.GetFontMode(), c.mode);
    EXPECT_EQ(box.GetCtrl()->m_nFontMode, c.mode);
    EXPECT_EQ(StoredFontMode(), c.mode);
    EXPECT_DOUBLE_EQ(box.GetCtrl()->document()->defaultFont().pointSizeF(), c.points);
  }
  EXPECT_FALSE(box.OnCommand(32765));
  EXPECT_FALSE(box.OnCommand(32759));
  EXPECT_EQ(CRoInformationBox::FontModeCommand(2), 32762u);
}

TEST_F(InformationBoxTest, StoredModesOutsideTheTableAreIgnored) {
  for (int stored : {-1, -2147483647 - 1, 5, 1000}) {
    SCOPED_TRACE(stored);
    StoreFontMode(stored);
    CRoInformationBox box(nullptr);
    EXPECT_EQ(box.GetFontMode(), 1);
    box.AppendText("x");
    EXPECT_DOUBLE_EQ(FormatAt(box, 0).fontPointSize(), 10.0);
  }
}

TEST_F(InformationBoxTest, KindsShowInTheUserStyleAndColours) {
  CRoInformationBox box(nullptr);
  EXPECT_EQ(box.GetCtrl()->palette().color(QPalette::Base), QColor(250, 250, 240));
  box.OutputText("normal", 0);
  box.OutputText("alert", 1);
  box.OutputText("again", 0);
  EXPECT_EQ(Log(box), "normalalertagain");
  const QTextCharFormat normal = FormatAt(box, 0), alert = FormatAt(box, 6), again = FormatAt(box, 11);
  EXPECT_NE(normal.fontWeight(), QFont::Bold);
  EXPECT_EQ(normal.foreground().color(), QColor(10, 20, 30));
  EXPECT_EQ(normal.fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
  EXPECT_EQ(alert.fontWeight(), QFont::Bold);
  EXPECT_EQ(alert.foreground().color(), QColor(200, 0, 0));
  EXPECT_NE(again.fontWeight(), QFont::Bold);

  // Unset user colours keep the style's own.
  roGetUserProperty()->SetUserColor(3, -1);
  roGetUserProperty()->SetUserColor(2, -1);
  box.ApplyStyle(FALSE);
  box.AppendText("own");
  EXPECT_EQ(FormatAt(box, 16).foreground().color(), QColor(1, 2, 3));
  EXPECT_EQ(box.GetCtrl()->palette().color(QPalette::Base), QColor(4, 5, 6));

  // Text and background on the same palette colour, as a fresh profile has
  // them, would hide every line: the style's own colours stay.
  roGetUserProperty()->SetUserColor(2, 0);
  roGetUserProperty()->SetUserColor(3, 0);
  roGetUserProperty()->SetUserColor(4, 0);
  box.OutputText("seen", 0);
  box.OutputText("title", 1);
  EXPECT_EQ(FormatAt(box, 19).foreground().color(), QColor(1, 2, 3));
  EXPECT_EQ(FormatAt(box, 23).foreground().color(), QColor(1, 2, 3));
  EXPECT_EQ(box.GetCtrl()->palette().color(QPalette::Base), QColor(4, 5, 6));
}

}  // namespace
