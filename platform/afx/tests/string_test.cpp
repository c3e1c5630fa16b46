// Tests platform/afx/afxstr.*.
#include "afx/afxstr.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "NeedsTool.h"

namespace {

std::string B(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// A CP932 path whose "表" (0x95 0x5C) carries a backslash value as trail byte.
class Cp932PathTest : public ::testing::Test {
 protected:
  const CString path{"C:\\dir\\表\\a表.zpw"};
};

TEST_F(Cp932PathTest, LiteralIsCodePage932) {
  ASSERT_EQ(B(path), std::string("C:\\dir\\\x95\x5C\\a\x95\x5C.zpw"));
  ASSERT_EQ(path.GetLength(), 17);
}

TEST_F(Cp932PathTest, FindAndReverseFindSkipTrailBytes) {
  std::vector<int> seps;
  for (int i = path.Find('\\'); i >= 0; i = path.Find('\\', i + 1)) seps.push_back(i);
  EXPECT_EQ(seps, (std::vector<int>{2, 6, 9}));
  EXPECT_EQ(path.ReverseFind('\\'), 9);
  // A start index on a trail byte does not turn it into a character.
  EXPECT_EQ(path.Find('\\', 8), 9);
  EXPECT_EQ(CString("a表").Find('\\'), -1);
  EXPECT_EQ(CString("a表").ReverseFind('\\'), -1);
  EXPECT_EQ(CString("表a").Find("\\a"), -1);  // bytes 0x5C 'a' exist, the characters do not
  EXPECT_EQ(path.Find("表."), 11);
  EXPECT_EQ(path.FindOneOf("/\\"), 2);
  EXPECT_EQ(CString("x表").FindOneOf("\\"), -1);
  EXPECT_EQ(CString("x表y").FindOneOf("y表"), 1);
}

TEST_F(Cp932PathTest, MidAtFoundPositionsKeepsCharactersWhole) {
  int last = path.ReverseFind('\\');
  EXPECT_EQ(path.Mid(last + 1), "a表.zpw");
  EXPECT_EQ(path.Left(last), "C:\\dir\\表");
  int dirEnd = path.Find('\\', 3);
  EXPECT_EQ(path.Mid(dirEnd + 1, last - dirEnd - 1), "表");
}

TEST_F(Cp932PathTest, ReplaceRemoveTrimLeaveTrailBytes) {
  CString s = path;
  EXPECT_EQ(s.Replace('\\', '/'), 3);
  EXPECT_EQ(B(s), std::string("C:/dir/\x95\x5C/a\x95\x5C.zpw"));
  s = path;
  EXPECT_EQ(s.Replace("\\", "||"), 3);
  EXPECT_EQ(s, "C:||dir||表||a表.zpw");
  s = path;
  EXPECT_EQ(s.Remove('\\'), 3);
  EXPECT_EQ(s, "C:dir表a表.zpw");

  CString t("表\\\\");
  t.TrimRight('\\');
  EXPECT_EQ(t, "表");
  t.TrimRight('\\');
  EXPECT_EQ(t, "表");  // its trail byte stays
  CString u("\\表");
  u.TrimRight("\\/");
  EXPECT_EQ(u, "\\表");
  u.TrimLeft("\\/");
  EXPECT_EQ(u, "表");
}

TEST_F(Cp932PathTest, TokenizeSplitsOnRealSeparatorsOnly) {
  std::vector<CString> parts;
  int pos = 0;
  for (CString tok = path.Tokenize("\\", pos); pos != -1; tok = path.Tokenize("\\", pos)) parts.push_back(tok);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "C:");
  EXPECT_EQ(parts[1], "dir");
  EXPECT_EQ(parts[2], "表");
  EXPECT_EQ(parts[3], "a表.zpw");
}

TEST(CStringTokenize, DelimiterRunsAndDoubleByteDelimiters) {
  CString s(",,a,;b;;c,");
  std::vector<std::string> parts;
  int pos = 0;
  for (CString t = s.Tokenize(",;", pos); pos != -1; t = s.Tokenize(",;", pos)) parts.push_back(B(t));
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));

  CString j("一、二、、三");
  parts.clear();
  pos = 0;
  for (CString t = j.Tokenize("、", pos); pos != -1; t = j.Tokenize("、", pos)) parts.push_back(B(t));
  EXPECT_EQ(parts, (std::vector<std::string>{"一", "二", "三"}));

  // Without delimiters the rest is one token and the loop ends.
  pos = 1;
  EXPECT_EQ(CString("abc").Tokenize("", pos), "bc");
  EXPECT_EQ(CString("abc").Tokenize("", pos), "");
  EXPECT_EQ(pos, -1);
  pos = -5;
  EXPECT_EQ(CString("abc").Tokenize(",", pos), "");
  EXPECT_EQ(pos, -1);
}

struct CaseRow {
  const char* in;
  const char* upper;
  const char* lower;
};

class CStringCaseTest : public ::testing::TestWithParam<CaseRow> {};

TEST_P(CStringCaseTest, FoldsAsciiOnly) {
  CString u(GetParam().in);
  u.MakeUpper();
  EXPECT_EQ(B(u), GetParam().upper);
  CString l(GetParam().in);
  l.MakeLower();
  EXPECT_EQ(B(l), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CStringCaseTest,
    ::testing::Values(CaseRow{"abcXYZ09", "ABCXYZ09", "abcxyz09"},
                      CaseRow{"表示ａｂＡＢ", "表示ａｂＡＢ", "表示ａｂＡＢ"},  // full-width letters stay
                      CaseRow{"アャイィ", "アャイィ", "アャイィ"},  // trail bytes 0x41/0x61/0x43/0x42 stay
                      CaseRow{"ｶﾀｶﾅかなx", "ｶﾀｶﾅかなX", "ｶﾀｶﾅかなx"},
                      CaseRow{"a\x81", "A\x81", "a\x81"}));  // dangling lead byte

struct CompareRow {
  const char* a;
  const char* b;
  int noCase;  // sign of CompareNoCase
};

class CStringCompareTest : public ::testing::TestWithParam<CompareRow> {};

TEST_P(CStringCompareTest, CompareNoCase) {
  const CompareRow& r = GetParam();
  int got = CString(r.a).CompareNoCase(r.b);
  EXPECT_EQ((got > 0) - (got < 0), r.noCase) << r.a << " / " << r.b;
  int rev = CString(r.b).CompareNoCase(r.a);
  EXPECT_EQ((rev > 0) - (rev < 0), -r.noCase);
}

INSTANTIATE_TEST_SUITE_P(Rows, CStringCompareTest,
                         ::testing::Values(CompareRow{"abc", "ABC", 0}, CompareRow{"表A", "表a", 0},
                                           CompareRow{"ア", "ャ", -1}, CompareRow{"Ａ", "ａ", -1},
                                           CompareRow{"a", "B", -1}, CompareRow{"abc", "ab", 1},
                                           CompareRow{"z", "表", -1}, CompareRow{"", "", 0}));

TEST(CStringCompare, ByteOrderOperatorsAndMapKeys) {
  CString a("B"), b("a"), k("表");
  EXPECT_TRUE(a < b);  // like strcmp
  EXPECT_TRUE(b < k);  // unsigned bytes: 0x95 after ASCII
  EXPECT_TRUE("a" < k);
  EXPECT_TRUE(k > "z");
  EXPECT_TRUE(a <= "B" && a >= "B" && "B" == a && a != "b");
  EXPECT_EQ(CString("abc").Compare("abd"), -1);
  EXPECT_EQ(CString("abc").Compare(nullptr), 1);
  EXPECT_EQ(CString().Compare(""), 0);
  std::map<CString, int> m{{"表", 3}, {"b", 2}, {"A", 1}};
  std::vector<std::string> order;
  for (const auto& kv : m) order.push_back(B(kv.first));
  EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "表"}));
}

TEST(CStringEdit, MidLeftRightClamp) {
  CString s("abcdef");
  EXPECT_EQ(s.Mid(-3, 2), "ab");
  EXPECT_EQ(s.Mid(4, 100), "ef");
  EXPECT_EQ(s.Mid(7), "");
  EXPECT_EQ(s.Mid(2, -1), "");
  EXPECT_EQ(s.Mid(1, INT32_MAX), "bcdef");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Left(99), "abcdef");
  EXPECT_EQ(s.Right(2), "ef");
  EXPECT_EQ(s.Right(-2), "");
  EXPECT_EQ(s.Right(99), "abcdef");
}

TEST(CStringEdit, InsertDeleteReverseSpan) {
  CString s("ace");
  EXPECT_EQ(s.Insert(1, 'b'), 4);
  EXPECT_EQ(s.Insert(99, "表"), 6);
  EXPECT_EQ(s.Insert(-4, s.GetString()), 12);  // from its own buffer
  EXPECT_EQ(s, "abce表abce表");
  EXPECT_EQ(s.Delete(4, 2), 10);
  EXPECT_EQ(s, "abceabce表");
  EXPECT_EQ(s.Delete(8, 99), 8);
  EXPECT_EQ(s.Delete(20, 1), 8);
  EXPECT_EQ(s.Delete(-1, 2), 6);
  EXPECT_EQ(s, "ceabce");

  CString r("a表bｶ");
  r.MakeReverse();
  EXPECT_EQ(r, "ｶb表a");

  CString sp("表表a表b");
  EXPECT_EQ(sp.SpanIncluding("表a"), "表表a表");
  EXPECT_EQ(sp.SpanExcluding("b"), "表表a表");
  EXPECT_EQ(CString("a表").SpanExcluding("\\"), "a表");

  CString rep("aaa");
  EXPECT_EQ(rep.Replace("a", "aa"), 3);
  EXPECT_EQ(rep, "aaaaaa");
  EXPECT_EQ(rep.Replace("aa", nullptr), 3);
  EXPECT_TRUE(rep.IsEmpty());
  EXPECT_EQ(rep.Replace("", "x"), 0);
}

TEST(CStringEdit, TrimForms) {
  CString s(" \t表 x \r\n");
  s.Trim();
  EXPECT_EQ(s, "表 x");
  CString c("xx表xx");
  c.Trim('x');
  EXPECT_EQ(c, "表");
  CString set("ab表ba");
  set.Trim("ab");
  EXPECT_EQ(set, "表");
  CString dbcs("表表x表");
  dbcs.TrimLeft("表");
  EXPECT_EQ(dbcs, "x表");
  dbcs.TrimRight("表");
  EXPECT_EQ(dbcs, "x");
}

TEST(CStringFormat, NumbersUseADecimalPointWhateverTheLocale) {
  CString s;
  s.Format("%d|%.3f|%s|%5.1f|%c|%%|%x", 12, 3.14159, "表", 2.5, 'z', 255);
  EXPECT_EQ(s, "12|3.142|表|  2.5|z|%|ff");
  s.AppendFormat("[%03d]", 7);
  EXPECT_EQ(s, "12|3.142|表|  2.5|z|%|ff[007]");

  // The thread's locale is restored after formatting.
  locale_t before = uselocale(nullptr);
  s.Format("%g", 0.25);
  EXPECT_EQ(uselocale(nullptr), before);
  EXPECT_EQ(s, "0.25");

  // A thread locale with a decimal comma does not leak into the text.
  locale_t comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if ((comma = newlocale(LC_ALL_MASK, name, nullptr))) break;
  BRASK_NEEDS(comma, "no locale with a decimal comma is installed (scripts/deps.sh makes de_DE.UTF-8)");
  locale_t old = uselocale(comma);
  s.Format("%.2f", 1.5);
  uselocale(old);
  freelocale(comma);
  EXPECT_EQ(s, "1.50");
}

TEST(CStringFormat, LongOutputAndSelfArguments) {
  CString s('x', 300);
  s.Format("%s-%s", s.GetString(), (LPCTSTR)s);
  EXPECT_EQ(s.GetLength(), 601);
  EXPECT_EQ(s.Mid(300, 1), "-");
  EXPECT_EQ(s.Left(3), "xxx");
}

TEST(CStringFormat, FormatMessageInserts) {
  CString s;
  s.FormatMessage("%2 は %1!d! 個%n%%%.", 5, "図形");
  EXPECT_EQ(s, "図形 は 5 個\r\n%.");
  s.FormatMessage("%1 / %2!04d! / %1%0ignored", "表", 42);
  EXPECT_EQ(s, "表 / 0042 / 表");
  s.FormatMessage("%2!s! %1!d!", 7, "x");
  EXPECT_EQ(s, "x 7");
  s.FormatMessage("[%1!*d!]%2", 5, "y");  // argument widths are refused without reading a wrong type
  EXPECT_EQ(s, "[]y");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, 3), "abc");
  std::strcpy(p, "hello表");  // 7 bytes + NUL fit in 10 + 1
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 7);
  EXPECT_EQ(s, "hello表");
  p = s.GetBuffer(0);
  p[0] = 'J';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "Jel");
  p = s.GetBufferSetLength(5);
  std::memcpy(p, "12345", 5);
  s.ReleaseBuffer(5);
  EXPECT_EQ(s, "12345");
  s.Preallocate(100);
  EXPECT_GE(s.GetAllocLength(), 100);
  s.FreeExtra();
  EXPECT_EQ(s, "12345");
  p = s.LockBuffer();
  p[1] = 'X';
  s.UnlockBuffer();
  EXPECT_EQ(s, "1X345");
}

TEST(CStringConstruct, FormsAndConversions) {
  EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
  EXPECT_EQ(CString("abcdef", 3), "abc");
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString('-', -1), "");
  EXPECT_EQ(CString(u"表示"), "表示");
  EXPECT_EQ(CString(u"表示", 1), "表");
  EXPECT_EQ(CString(u"a\U0001F600"), "a?");
  EXPECT_EQ(CString(reinterpret_cast<const unsigned char*>("ok")), "ok");
  CString s;
  s = u"漢字";
  EXPECT_EQ(s, "漢字");
  s += u"ｶﾅ";
  s += 'x';
  s += "yz";
  s += s;
  EXPECT_EQ(s, "漢字ｶﾅxyz漢字ｶﾅxyz");
  EXPECT_EQ("<" + CString("a") + '>' + CString("b") + ">", "<a>b>");
  CString embedded("a\0b", 3);
  EXPECT_EQ(embedded.GetLength(), 3);
  EXPECT_FALSE(embedded == "a");
  CString moved(std::move(embedded));
  EXPECT_EQ(moved.GetLength(), 3);
}

TEST(CStringAccess, IndexChecks) {
  CString s("表a");
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x95);
  EXPECT_EQ(s.GetAt(3), '\0');  // the terminator may be read
  s.SetAt(2, 'b');
  EXPECT_EQ(s, "表b");
  auto expectInvalidArg = [](auto&& f) {
    try {
      f();
      ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  };
  expectInvalidArg([&] { (void)s.GetAt(4); });
  expectInvalidArg([&] { (void)s.GetAt(-1); });
  expectInvalidArg([&] { s.SetAt(3, 'x'); });
  expectInvalidArg([&] { CString bad(static_cast<LPCSTR>(nullptr), 2); });
  EXPECT_EQ(s, "表b");
}

// ---- string resources ----

int TestLoader(UINT id, CString& out) {
  if (id == 503) {
    out = "メモリが確保できませんでした";
    return 1;
  }
  if (id == 10) {
    out = "%1 (%2!d!)";
    return 1;
  }
  return 0;
}

class StringLoaderTest : public ::testing::Test {
 protected:
  void TearDown() override { AfxSetStringLoader(m_saved); }
  AfxStringLoader m_saved = AfxGetStringLoader();
};

TEST_F(StringLoaderTest, WithoutLoaderStringIsEmpty) {
  AfxSetStringLoader(nullptr);
  CString s("old");
  EXPECT_FALSE(s.LoadString(503));
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(StringLoaderTest, LoaderSuppliesTextsAndFormats) {
  AfxSetStringLoader(&TestLoader);
  CString s;
  EXPECT_TRUE(s.LoadString(503));
  EXPECT_EQ(s, "メモリが確保できませんでした");
  s = "old";
  EXPECT_FALSE(s.LoadString(1));
  EXPECT_TRUE(s.IsEmpty());
  s.FormatMessage(10u, "図面", 3);
  EXPECT_EQ(s, "図面 (3)");
}

}  // namespace
