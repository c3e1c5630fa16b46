// Tests roManager/command/RoDlgTenKey.cpp, RoTenKeyText.cpp.
// The ten-key pad under the offscreen Qt platform: its keys clicked with
// QTest, its text operations as tables of cases, its layouts, its placement
// at a screen edge and its registry values. The owner is a headless window
// that records the pad's notifications. PNGs of the layouts go to the golden
// folder (TenKey_layout0.png ...).
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "QtTestApp.h"
// Platform headers after Qt's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "CommandTestKit.h"
#include "command/RoApp.h"
#include "command/RoDlgTenKey.h"
#include "command/RoTenKeyText.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tenkey_test {

// The literals here are UTF-8 (Qt's headers need it); the pad's texts are code page 932.
CString J(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

// ------------------------------------------------------------ text operations

struct TextCase {
  const char* text;
  int caret;  // -1: the end
  int result;
  const char* expect;
  int expectCaret;  // -1: the end
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << "\" caret " << c.caret; }

RoTenKeyEdit At(const char* text, int caret) {
  RoTenKeyEdit e;
  e.text = J(text);
  e.start = e.end = caret < 0 ? roTenKeyCharCount(e.text) : caret;
  return e;
}

void Check(const TextCase& c, const RoTenKeyEdit& e, int result) {
  EXPECT_EQ(result, c.result);
  EXPECT_STREQ(e.text.GetString(), J(c.expect).GetString());
  EXPECT_EQ(e.end, c.expectCaret < 0 ? roTenKeyCharCount(e.text) : c.expectCaret);
  EXPECT_EQ(e.start, e.end);
}

class PlusMinus : public ::testing::TestWithParam<TextCase> {};
TEST_P(PlusMinus, SignOfTheNumberBeforeTheCaret) {
  const TextCase& c = GetParam();
  RoTenKeyEdit e = At(c.text, c.caret);
  const int r = roTenKeyPlusMinus(e);
  Check(c, e, r);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, PlusMinus,
    ::testing::Values(TextCase{"2*3", -1, 1, "2*-3", -1},             // second number of a product: a sign inserted
                      TextCase{"2*-3", -1, 1, "2*3", -1},             // and removed again
                      TextCase{"2+3", -1, 1, "2-3", -1},              // second number of a sum: flipped
                      TextCase{"2-3", -1, 1, "2+3", -1},              //
                      TextCase{"5", -1, 1, "-5", -1},                 //
                      TextCase{"-5", -1, 1, "5", -1},                 // first number of its term: sign deleted
                      TextCase{"12 +  3.5", -1, 1, "12 -  3.5", -1},  // spaces between sign and number
                      TextCase{"SIN(30)", 6, 1, "SIN(-30)", 7},       // "(" starts a term; the caret moves
                      TextCase{"1, 2", 1, 1, "-1, 2", 2},             // only the text up to the caret counts
                      TextCase{"表5", -1, 1, "表-5", -1},             // a double-byte character breaks a number
                      TextCase{"", -1, 0, "", -1},                    //
                      TextCase{"1+", -1, 1, "-1+", -1}));             // the last number before the caret

class Parentheses : public ::testing::TestWithParam<TextCase> {};
TEST_P(Parentheses, OpensOrClosesAtTheCaret) {
  const TextCase& c = GetParam();
  RoTenKeyEdit e = At(c.text, c.caret);
  const int r = roTenKeyParentheses(e);
  Check(c, e, r);
}
INSTANTIATE_TEST_SUITE_P(Cases, Parentheses,
                         ::testing::Values(TextCase{"", -1, 1, "(", -1},            // empty part
                                           TextCase{"12", -1, 1, "12)", -1},        // after a digit
                                           TextCase{"1+", -1, 1, "1+(", -1},        // after an operator
                                           TextCase{"3*PAI", -1, 1, "3*PAI)", -1},  // after "PAI"
                                           TextCase{"SIN", -1, 1, "SIN(", -1},      // after another letter
                                           TextCase{"(1+2)", -1, 1, "(1+2))", -1},  // after ")"
                                           TextCase{"12", 0, 1, "(12", 1},          // at the start of the part
                                           TextCase{"1,2", -1, 1, "1, 2)", -1},     // the parts joined by ", "
                                           TextCase{"1,  2", 4, 1, "1, (2", 4},  // leading spaces of the part dropped
                                           TextCase{"表", -1, 1, "表)", -1},     // another character at the end
                                           TextCase{"表1", 1, 1, "表(1", 2},     // ... inside the part, in characters
                                           TextCase{"1, 2", 1, 0, "1, 2", 1}));  // caret in an earlier part: nothing

class Degrees : public ::testing::TestWithParam<TextCase> {};
TEST_P(Degrees, ConvertsThePartUnderTheCaret) {
  const TextCase& c = GetParam();
  RoTenKeyEdit e = At(c.text, c.caret);
  const int r = roTenKeyDegrees(e, 6, -1);
  Check(c, e, r);
}
INSTANTIATE_TEST_SUITE_P(Cases, Degrees,
                         ::testing::Values(TextCase{"30.5", -1, 1, "30:30'0\"", -1},
                                           TextCase{"30:30'0\"", -1, 1, "30.5", -1},
                                           TextCase{"1.5,30.25", 1, 1, "1:30'0\",30.25", 7},
                                           TextCase{"1.5, 30.25", -1, 1, "1.5,30:15'0\"", -1},
                                           TextCase{"abc(", -1, 0, "abc(", -1}));

TEST(TenKeyText, EvaluateJoinsValuesAndSelectsTheFault) {
  RoTenKeyEdit e = At("1+2, 3*", -1);
  ASSERT_EQ(roTenKeyEvaluate(e, 6, -1), 0);
  EXPECT_STREQ(e.text.GetString(), "1+2, 3*");
  e = At("1+2,3*4.5", -1);
  ASSERT_EQ(roTenKeyEvaluate(e, 6, -1), 1);
  EXPECT_STREQ(e.text.GetString(), "3, 13.5");
  EXPECT_EQ(e.end, 7);
  e = At("10/4", -1);
  ASSERT_EQ(roTenKeyEvaluate(e, 6, 3), 1);
  EXPECT_STREQ(e.text.GetString(), "2.500") << "the pad's number format";
  // The fault is selected in characters, behind a double-byte text part.
  e = At("1, 2+あ", -1);
  ASSERT_EQ(roTenKeyEvaluate(e, 6, -1), 0);
  EXPECT_STREQ(e.text.GetString(), J("1, 2+あ").GetString());
  EXPECT_EQ(e.start, 5);
  EXPECT_EQ(e.end, 6);
}

TEST(TenKeyText, SignGroupsTrimmed) {
  struct Case {
    std::vector<const char*> signs;
    std::vector<const char*> expect;
  };
  const Case cases[] = {
      {{"R", "@", "X", "Y", "Z", "ﾟ", "^", "[", "]", "_"}, {"R", "@", "X", "Y", "Z", "ﾟ", "^", "[", "]", "_"}},
      {{"a", "", "", "", "", "", "", "", "", "", "k", "", "", "", ""},
       {"a", "", "", "", "", "k", "", "", "", ""}},        // an empty middle group goes
      {{"", "", "", "", "", "f"}, {"f", "", "", "", ""}},  // an empty first group goes
      {{"a"}, {"a", "", "", "", ""}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    CStringArray signs, captions;
    auto caption = [](const char* s) { return *s ? CString("c") + J(s) : CString(); };
    for (const char* s : c.signs) signs.Add(J(s)), captions.Add(caption(s));
    roTenKeyTrimSigns(signs, captions);
    ASSERT_EQ(signs.GetSize(), static_cast<INT_PTR>(c.expect.size())) << c.signs.size();
    ASSERT_EQ(captions.GetSize(), signs.GetSize());
    for (size_t i = 0; i < c.expect.size(); ++i) {
      EXPECT_STREQ(signs[i], J(c.expect[i])) << i;
      EXPECT_STREQ(captions[i], caption(c.expect[i])) << i;
    }
  }
}

TEST(TenKeyText, SideOfDockBarsAndAlignments) {
  const std::pair<int, int> cases[] = {{0xE81B, 0x8000}, {0xE81C, 0x1000}, {0xE81F, 0x1000},
                                       {0xE81D, 0x4000}, {0xE81E, 0x2000}, {0x2000, 0x2000},
                                       {0x4123, 0x4000}, {0x3000, 0x1000}, {0, 0x1000}};
  for (auto [align, side] : cases) EXPECT_EQ(roTenKeySide(align), side) << std::hex << align;
  CRect dialog(0, 0, 100, 50), reference(200, 300, 260, 320);
  CRoDlgTenKeyBase::Align(dialog, reference, 0x2000);
  EXPECT_EQ(dialog, CRect(200, 249, 300, 299)) << "above: less the height and one";
  CRoDlgTenKeyBase::Align(dialog, reference, 0x4000);
  EXPECT_EQ(dialog, CRect(100, 300, 200, 350));
}

// ------------------------------------------------------------ the pad

LRESULT Record(void* context, HWND, UINT msg, WPARAM, LPARAM lParam);

class TenKeyPadTest : public brask_test::ScratchDirTest {
 public:
  struct Note {
    HWND from;
    UINT code;
    CString text;
    int item = -1, subItem = -1;
    LPARAM param = 0;
  };

  void SetUp() override {
    brask_test::QtTestApp();
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
    previous_ = brask::ui::Install(&ui_);
    owner_ = std::make_unique<CWnd>(ui_.CreateWindow());
    ui_.SetSendHandler(owner_->GetSafeHwnd(), &Record, this);
    saved_ = *roGetUserProperty();
    work_ = QGuiApplication::primaryScreen()->availableGeometry();
  }
  void TearDown() override {
    pad_.reset();
    *roGetUserProperty() = saved_;
    brask::ui::Install(previous_);
    ::unsetenv("BRASK_REGISTRY_DIR");
  }

  CRoDlgTenKey* Open(CRoDlgTenKey* pad = nullptr) {
    pad_.reset(pad != nullptr ? pad : new CRoDlgTenKey);
    EXPECT_TRUE(pad_->Create(owner_.get()));
    return pad_.get();
  }
  void Show(const char* text = "") {
    CRect ref(100, 100, 300, 120);
    ASSERT_EQ(pad_->Init(0xE81C, ref, J(text), J("値"), 0, 0), 1);
  }
  QDialog* Dialog() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "IDD_PROP_TENKEY") return static_cast<QDialog*>(w);
    return nullptr;
  }
  QPushButton* Key(UINT id) const {
    return Dialog() ? Dialog()->findChild<QPushButton*>(QString::number(id)) : nullptr;
  }
  QLineEdit* Edit() const {
    return Dialog() ? Dialog()->findChild<QLineEdit*>(QString::number(IDC_TENKEY_EDIT)) : nullptr;
  }
  void Click(UINT id, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPushButton* b = Key(id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton, mods, b->rect().center());
  }
  void Type(const std::vector<UINT>& ids) {
    for (UINT id : ids) Click(id);
  }
  CString Text() const { return pad_->GetResultString(); }
  void WriteValues(const char* config, const std::function<void(CRoRegistry&)>& write) {
    CRoRegistry reg;
    CString key = CRoUserProperty::GetRegistryPath("Tenkey");
    if (config != nullptr) key += config;
    ASSERT_TRUE(reg.Create(key));
    write(reg);
  }
  void SetSigns(const std::vector<const char*>& signs) {
    CStringArray s, c;
    for (const char* x : signs) s.Add(J(x)), c.Add(J(x));
    roGetUserProperty()->SetTenkeySign(s, c);
  }

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previous_ = nullptr;
  std::unique_ptr<CWnd> owner_;
  std::unique_ptr<CRoDlgTenKey> pad_;
  std::vector<Note> notes_;
  CRoUserProperty saved_;
  QRect work_;
};

LRESULT Record(void* context, HWND, UINT msg, WPARAM, LPARAM lParam) {
  auto* t = static_cast<TenKeyPadTest*>(context);
  if (msg != WM_NOTIFY) return 0;
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  TenKeyPadTest::Note n{hdr->hwndFrom, hdr->code, CString()};
  if (hdr->code == TKN_RESULT) {
    n.text = t->Text();
  } else if (hdr->code == LVN_ENDLABELEDITA) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
    n.text = CString(info->item.pszText, info->item.cchTextMax);
    n.item = info->item.iItem;
    n.subItem = info->item.iSubItem;
    n.param = info->item.lParam;
    EXPECT_EQ(info->item.mask, LVIF_TEXT);
  }
  t->notes_.push_back(n);
  return 0;
}

TEST_F(TenKeyPadTest, KeysTypeAndEqualEvaluatesThenRestores) {
  Open();
  Show("");
  Type({17201, IDC_TENKEY_ADD, 17202, IDC_TENKEY_COMMA, 17203, IDC_TENKEY_MUL, 17204, IDC_TENKEY_POINT, 17205,
        IDC_TENKEY_00});
  EXPECT_STREQ(Text(), "1+2, 3*4.500");
  Click(IDC_TENKEY_EQUAL);
  EXPECT_STREQ(Text(), "3, 13.5");
  EXPECT_TRUE(pad_->IsEvaluated());
  EXPECT_EQ(Edit()->cursorPosition(), 7);
  // A second "＝" gives the text back as it was typed.
  Click(IDC_TENKEY_EQUAL);
  EXPECT_STREQ(Text(), "1+2, 3*4.500");
  EXPECT_FALSE(pad_->IsEvaluated());
  // Any other key between them starts a new evaluation instead.
  Click(IDC_TENKEY_EQUAL);
  Click(IDC_TENKEY_BS);
  EXPECT_STREQ(Text(), "3, 13.");
  Click(IDC_TENKEY_EQUAL);
  EXPECT_STREQ(Text(), "3, 13");
  // A fault is selected and the text stays.
  Click(IDC_TENKEY_CLEAR);
  Type({17209, IDC_TENKEY_DIV, IDC_TENKEY_MUL, 17202});
  Click(IDC_TENKEY_EQUAL);
  EXPECT_STREQ(Text(), "9/*2");
  EXPECT_TRUE(Edit()->hasSelectedText());
  EXPECT_EQ(Edit()->selectionStart(), 2);
}

TEST_F(TenKeyPadTest, PlusMinusParenthesesAndDegreesOnTheEditBox) {
  Open();
  Show("2*3");
  Edit()->setCursorPosition(3);
  Click(IDC_TENKEY_SIGN);
  EXPECT_STREQ(Text(), "2*-3");
  EXPECT_EQ(Edit()->cursorPosition(), 4);
  Click(IDC_TENKEY_SIGN);
  EXPECT_STREQ(Text(), "2*3");
  // "(  )" around a selection, undoable.
  Edit()->setSelection(2, 1);
  Click(IDC_TENKEY_PAREN);
  EXPECT_STREQ(Text(), "2*(3)");
  Edit()->undo();
  EXPECT_STREQ(Text(), "2*3");
  Edit()->setCursorPosition(3);
  Click(IDC_TENKEY_PAREN);
  EXPECT_STREQ(Text(), "2*3)");
  // "60進" there and back.
  pad_->SetEditString("45.25");
  Edit()->setCursorPosition(2);
  Click(IDC_TENKEY_DEGREE);
  EXPECT_STREQ(Text(), "45:15'0\"");
  Click(IDC_TENKEY_DEGREE);
  EXPECT_STREQ(Text(), "45.25");
  // Typed "=" is the "＝" key.
  pad_->SetEditString("6/4");
  QTest::keyClick(Edit(), Qt::Key_Equal);
  EXPECT_STREQ(Text(), "1.5");
}

TEST_F(TenKeyPadTest, EnterNotifiesAndHidesShiftEnterKeepsItOpen) {
  Open();
  Show("12");
  ASSERT_TRUE(Dialog()->isVisible());
  // A tool window that is shown without taking the activation.
  EXPECT_TRUE(Dialog()->windowFlags() & Qt::Tool);
  EXPECT_TRUE(Dialog()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(Dialog()->testAttribute(Qt::WA_ShowWithoutActivating));
  QTest::keyClick(Dialog(), Qt::Key_Return, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].code, static_cast<UINT>(TKN_RESULT));
  EXPECT_EQ(notes_[0].from, pad_->GetSafeHwnd());
  EXPECT_STREQ(notes_[0].text, "12");
  EXPECT_TRUE(Dialog()->isVisible());
  // Shift held on the Enter key does the same.
  Click(IDC_TENKEY_ENTER, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(notes_.size(), 2u);
  EXPECT_TRUE(Dialog()->isVisible());
  // Enter alone hides the pad once the posted close arrives.
  Edit()->end(false);
  Click(17203);
  Click(IDC_TENKEY_ENTER);
  EXPECT_TRUE(pad_->IsClosing());
  QCoreApplication::processEvents();
  ASSERT_EQ(notes_.size(), 3u);
  EXPECT_STREQ(notes_[2].text, "123");
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_FALSE(pad_->IsClosing());
  // Reused: shown again beside another field.
  Show("7");
  EXPECT_TRUE(Dialog()->isVisible());
  EXPECT_STREQ(Text(), "7");
}

TEST_F(TenKeyPadTest, CancelAndRightReleaseHide) {
  Open();
  Show("5");
  QTest::keyClick(Dialog(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_TRUE(notes_.empty());
  Show("5");
  QTest::mouseClick(Key(17205), Qt::RightButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_STREQ(Text(), "5") << "a right click on a key types nothing";
  Show("5");
  Dialog()->setEnabled(false);
  EXPECT_FALSE(Dialog()->isVisible()) << "disabling hides";
}

TEST_F(TenKeyPadTest, ClientAreaDragsThePad) {
  Open();
  Show("");
  const QPoint before = Dialog()->pos();
  const QPoint grip(2, Dialog()->height() - 2);  // the margin below the keys
  QTest::mousePress(Dialog(), Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                   QPointF(Dialog()->mapToGlobal(grip + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Dialog(), &move);
  QTest::mouseRelease(Dialog(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
  EXPECT_EQ(Dialog()->pos(), before + QPoint(30, 20));
  EXPECT_TRUE(Dialog()->isVisible());
}

TEST_F(TenKeyPadTest, SingleCommandModeActsOnPress) {
  Open();
  Show("");
  CRoDlgTenKeyBase::SetSingleOnCommand(1);
  QTest::mousePress(Key(17201), Qt::LeftButton);
  EXPECT_STREQ(Text(), "1");
  QTest::mouseRelease(Key(17201), Qt::LeftButton);
  EXPECT_STREQ(Text(), "1");
  CRoDlgTenKeyBase::SetSingleOnCommand(0);
  // A release outside the key sends nothing.
  QTest::mousePress(Key(17202), Qt::LeftButton);
  QTest::mouseRelease(Key(17202), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
  EXPECT_STREQ(Text(), "1");
}

TEST_F(TenKeyPadTest, LayoutsScaleWithTheWindowAndArePictured) {
  SetSigns({"R", "@", "X", "Y", "Z", "ﾟ", "^", "[", "]", "_", "α", "β", "", "", ""});
  Open();
  Show("123.45");
  const struct {
    int mode, layout;
    std::vector<UINT> shown, hidden;
  } cases[] = {
      {CRoDlgTenKey::kModeStandard, 0, {17201, IDC_TENKEY_ENTER}, {17250, 17255, 17260}},
      {CRoDlgTenKey::kModeFunction, 1, {17250, 17254}, {17255, 17260}},
      {CRoDlgTenKey::kModeSign, 3, {17250, 17255, 17260}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    pad_->SetExtKey(c.mode);
    ASSERT_EQ(pad_->GetArrangeLayout(), c.layout);
    const CRect layout = pad_->GetLayoutRect(c.layout);
    EXPECT_EQ(Dialog()->minimumSize(), QSize(layout.Width(), layout.Height()));
    Dialog()->resize(layout.Width() * 3 / 2, layout.Height() * 2);
    QCoreApplication::processEvents();
    const double sx = 1.5, sy = 2.0;
    const int shift = (3 - c.layout) * (pad_->GetLayoutRect(1).Width() - pad_->GetLayoutRect(0).Width());
    for (UINT id : c.shown) {
      ASSERT_TRUE(Key(id)->isVisible()) << id;
      CRect r = pad_->GetTemplateRect(id);
      r.OffsetRect(-shift, 0);
      const QRect g = Key(id)->geometry();
      EXPECT_EQ(g.left(), int(r.left * sx + 0.5)) << id;
      EXPECT_EQ(g.top(), int(r.top * sy + 0.5)) << id;
      EXPECT_EQ(g.right() + 1, int(r.right * sx + 0.5)) << id;
      EXPECT_EQ(g.bottom() + 1, int(r.bottom * sy + 0.5)) << id;
    }
    for (UINT id : c.hidden) EXPECT_FALSE(Key(id)->isVisible()) << id;
    // The edit box is shortened by the hidden columns.
    CRect e = pad_->GetTemplateRect(IDC_TENKEY_EDIT);
    EXPECT_EQ(Edit()->geometry().right() + 1, int((e.right - shift) * sx + 0.5));
    // At the layout's own size, the picture.
    Dialog()->resize(layout.Width(), layout.Height());
    QCoreApplication::processEvents();
    const std::string png = brask_test::GoldenDir("command") + "/TenKey_layout" + std::to_string(c.layout) + ".png";
    EXPECT_TRUE(Dialog()->grab().save(QString::fromStdString(png))) << png;
  }
  // Mode 3: signs on the keys, enabled only with a string; a key inserts its string.
  EXPECT_STREQ(Key(17260)->objectName().toStdString().c_str(), "17260");
  EXPECT_TRUE(Key(17260)->isEnabled());
  EXPECT_FALSE(Key(17262)->isEnabled());
  pad_->SetEditString("");
  Click(17250);
  Click(17261);
  EXPECT_STREQ(Text(), J("Rβ"));
}

TEST_F(TenKeyPadTest, SignColumnsFollowTheUserSigns) {
  SetSigns({"R", "@", "X", "Y", "Z", "ﾟ", "^", "[", "]", "_", "", "", "", "", ""});
  Open();
  pad_->SetExtKey(CRoDlgTenKey::kModeSign);
  Show("");
  EXPECT_EQ(pad_->GetArrangeLayout(), 2) << "no user sign in entries 10 to 14";
  EXPECT_FALSE(Key(17260)->isVisible());
  EXPECT_TRUE(Key(17255)->isVisible());
  // Changed signs renew the keys when the pad is placed again.
  SetSigns({"", "", "", "", "", "m", "", "", "", ""});
  Show("");
  EXPECT_EQ(pad_->GetArrangeLayout(), 1);
  EXPECT_EQ(Key(17250)->text(), QString("m"));
  EXPECT_FALSE(Key(17251)->isEnabled());
}

// A profile that never set its signs shows the pad's own ten.
TEST_F(TenKeyPadTest, AProfileWithoutSignsShowsThePadsOwn) {
  SetSigns({});
  Open();
  pad_->SetExtKey(CRoDlgTenKey::kModeSign);
  Show("");
  EXPECT_EQ(pad_->GetArrangeLayout(), 2);
  EXPECT_EQ(Key(17250)->text(), QString("R"));
  EXPECT_EQ(Key(17259)->text(), QString("_"));
}

TEST_F(TenKeyPadTest, PlacedBesideTheFieldWithinTheWorkArea) {
  Open();
  Show("");
  const QRect pad = Dialog()->frameGeometry();
  const int editMid = Dialog()->geometry().top() - pad.top() + Edit()->geometry().center().y();
  struct Case {
    int align;
    CRect ref;
    QPoint expect;
  };
  const int right = work_.left() + work_.width(), bottom = work_.top() + work_.height();
  const Case cases[] = {
      // Right of a field in the middle, the edit box level with it.
      {0xE81C, CRect(100, 200, 200, 220), QPoint(200, 210 - editMid)},
      // At the right edge: to the field's left instead.
      {0xE81C, CRect(right - 150, 200, right - 10, 220), QPoint(right - 150 - pad.width(), 210 - editMid)},
      // Below a field at the bottom edge: above it.
      {0xE81B, CRect(100, bottom - 30, 200, bottom - 10), QPoint(100, bottom - 30 - pad.height() - 1)},
      // Left of a field at the left edge, near the top: to its right and pushed down inside.
      {0xE81D, CRect(work_.left() + 5, work_.top(), work_.left() + 50, work_.top() + 6),
       QPoint(work_.left() + 50, work_.top())},
  };
  for (const Case& c : cases) {
    CRect ref = c.ref;
    ASSERT_EQ(pad_->Init(c.align, ref, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(Dialog()->frameGeometry().topLeft(), c.expect) << std::hex << c.align;
    EXPECT_TRUE(work_.contains(Dialog()->frameGeometry())) << std::hex << c.align;
  }
}

TEST_F(TenKeyPadTest, TextSelectionAndTitleOfInit) {
  Open();
  CRect ref(10, 10, 50, 30);
  ASSERT_EQ(pad_->Init(0x1000, ref, J("表12.5"), J("長さ"), 0, 0), 1);
  EXPECT_EQ(Edit()->selectedText().size(), 5) << "equal words select all";
  EXPECT_EQ(Dialog()->windowTitle(), QString::fromUtf8("長さ"));
  // The range in characters: from after "表" over "12".
  ASSERT_EQ(pad_->Init(0x1000, ref, J("表12.5"), nullptr, MAKELONG(1, 3), 0), 1);
  EXPECT_EQ(Edit()->selectionStart(), 1);
  EXPECT_EQ(Edit()->selectedText(), QString("12"));
  EXPECT_EQ(Dialog()->windowTitle(), QString::fromUtf8("長さ")) << "no title keeps the stored one";
}

TEST_F(TenKeyPadTest, RegistryValuesPerConfiguration) {
  struct Case {
    const char* name;
    std::function<void(CRoRegistry&)> write;
    int mode;
    QSize size;  // empty: the layout's size
  };
  const Case cases[] = {
      {"A", [](CRoRegistry& r) { r.Write("ExtKey", DWORD(3)); }, CRoDlgTenKey::kModeSign, QSize()},
      {"B", [](CRoRegistry& r) { r.Write("EnableFunc", DWORD(1)); }, CRoDlgTenKey::kModeFunction, QSize()},
      {"C",
       [](CRoRegistry& r) {
         r.Write("EnableFunc", DWORD(1));
         r.Write("ExtKey", DWORD(0));
       },
       CRoDlgTenKey::kModeStandard, QSize()},
      {"D", [](CRoRegistry& r) { r.Write("WindowPos", CRect(5, 5, 405, 305)); }, CRoDlgTenKey::kModeStandard,
       QSize(400, 300)},
      // Damaged sizes are ignored.
      {"E", [](CRoRegistry& r) { r.Write("WindowPos", "\1\2\3", 3); }, CRoDlgTenKey::kModeStandard, QSize()},
      {"F", [](CRoRegistry& r) { r.Write("WindowPos", CRect(400, 300, 5, 5)); }, CRoDlgTenKey::kModeStandard, QSize()},
      {"G", [](CRoRegistry& r) { r.Write("WindowPos", "text"); }, CRoDlgTenKey::kModeStandard, QSize()},
      {"H", [](CRoRegistry& r) { r.Write("ExtKey", DWORD(7)); }, CRoDlgTenKey::kModeStandard, QSize()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteValues(c.name, c.write);
    auto* pad = new CRoDlgTenKey;
    pad->SetConfigName(c.name);
    Open(pad);
    EXPECT_EQ(pad->GetExtKey(), c.mode);
    // Never below the minimum size: the layout numbered like the mode.
    const CRect layout = pad->GetLayoutRect(c.mode);
    const QSize expect = c.size.isEmpty() ? QSize(layout.Width(), layout.Height()) : c.size;
    EXPECT_EQ(Dialog()->size(), expect);
    pad_.reset();
  }
  // Hiding writes the size and mode back under the configuration's name.
  auto* pad = new CRoDlgTenKey;
  pad->SetConfigName("W");
  Open(pad);
  Show("1");
  pad->SetExtKey(CRoDlgTenKey::kModeFunction);
  Dialog()->resize(350, 260);
  Click(IDC_TENKEY_ENTER);
  QCoreApplication::processEvents();
  ASSERT_FALSE(Dialog()->isVisible());
  CRoRegistry reg(nullptr, KEY_READ);
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("Tenkey") + "W"));
  CRect stored;
  DWORD mode = 0;
  ASSERT_TRUE(reg.Read("WindowPos", stored));
  ASSERT_TRUE(reg.Read("ExtKey", mode));
  EXPECT_EQ(stored.Size(), CSize(350, 260));
  EXPECT_EQ(mode, 1u);
  pad_.reset();
  auto* again = new CRoDlgTenKey;
  again->SetConfigName("W");
  Open(again);
  EXPECT_EQ(again->GetExtKey(), CRoDlgTenKey::kModeFunction);
  EXPECT_EQ(Dialog()->size(), QSize(350, 260));
}

TEST_F(TenKeyPadTest, ContextMenuSwitchesTheMode) {
  Open();
  Show("1");
  ui_.SetPopupAnswer(ID_TENKEY_MODE_FUNCTION);
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), Edit()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(Edit(), &menu);
  EXPECT_EQ(ui_.Popups().size(), 1u);
  EXPECT_EQ(pad_->GetExtKey(), CRoDlgTenKey::kModeFunction);
  EXPECT_TRUE(Key(17250)->isVisible());
  EXPECT_EQ(Key(17250)->text(), QString("SIN"));
  ui_.SetPopupAnswer(ID_TENKEY_SELECT_ALL);
  QApplication::sendEvent(Edit(), &menu);
  EXPECT_EQ(Edit()->selectedText(), QString("1"));
}

TEST_F(TenKeyPadTest, ListCellPadEndsTheLabelEdit) {
  auto* pad = new CRoListCtrlTenKey;
  pad->m_nItem = 4;
  pad->m_nSubItem = 2;
  Open(pad);
  Show("3.5");
  Click(IDC_TENKEY_ENTER);
  QCoreApplication::processEvents();
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].code, LVN_ENDLABELEDITA);
  EXPECT_EQ(notes_[0].from, pad->GetSafeHwnd());
  EXPECT_STREQ(notes_[0].text, "3.5");
  EXPECT_EQ(notes_[0].item, 4);
  EXPECT_EQ(notes_[0].subItem, 2);
  EXPECT_EQ(notes_[0].param, 13);
  // Without an item nothing is sent.
  pad->m_nItem = -1;
  Show("1");
  Click(IDC_TENKEY_ENTER);
  EXPECT_EQ(notes_.size(), 1u);
}

TEST_F(TenKeyPadTest, ModalPadEndsWithOkOrCancel) {
  CRoDlgTenKey pad;
  pad.SetEditString("2");
  QTimer::singleShot(0, [this] {
    Click(IDC_TENKEY_MUL);
    Click(17204);
    Click(IDC_TENKEY_EQUAL);
    Click(IDC_TENKEY_ENTER);
  });
  EXPECT_EQ(pad.DoModal(), IDOK);
  EXPECT_STREQ(pad.GetResultString(), "8");
  QTimer::singleShot(0, [this] { QTest::keyClick(Dialog(), Qt::Key_Escape); });
  EXPECT_EQ(pad.DoModal(), IDCANCEL);
}

TEST_F(TenKeyPadTest, FunctionKeysInsertThePropertyRowsFunctions) {
  Open();
  pad_->SetExtKey(CRoDlgTenKey::kModeFunction);
  // A function selects its argument's placeholder; a selection becomes the argument.
  const struct {
    const char* text;
    std::vector<UINT> keys;
    const char* expected;
  } cases[] = {
      {"", {17250}, "SIN(角度)"},
      {"", {17250, 17254}, "SIN(PAI)"},
      {"30", {17251}, "COS(30)"},
      {"", {17252, 17253}, "TAN(SQRT(角度))"},
      {"2", {17253}, "SQRT(2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Show(c.text);
    for (UINT id : c.keys) Click(id);
    EXPECT_STREQ(Text(), J(c.expected));
  }
  EXPECT_EQ(pad_->GetEdit()->GetTenKey(), pad_.get());
}

TEST_F(TenKeyPadTest, TheBackgroundIsTheHostsToolbarColour) {
  auto background = [&] {
    Open();
    Show("");
    const QColor c = Dialog()->palette().color(QPalette::Window);
    return RGB(c.red(), c.green(), c.blue());
  };
  if (CRoApp::GetToolBarHelper() == nullptr) EXPECT_EQ(background(), ::GetSysColor(COLOR_WINDOW));
  static command_test::ColourHelper host(RGB(10, 120, 200));
  CRoApp::SetToolBarHelper(&host);
  EXPECT_EQ(background(), CRoApp::GetToolBarHelper()->GetBackColor());
  EXPECT_NE(background(), ::GetSysColor(COLOR_WINDOW));
}

}  // namespace tenkey_test
