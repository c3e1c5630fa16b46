// Tests kernel/base/RoNumString.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "afx/afxstr.h"
#include "base/RoNumString.h"

namespace num_string_test {

struct ValueCase {
  const char* text;
  double value;
  int operations;
};

TEST(NumStringTest, EvaluatesExpressions) {
  const ValueCase cases[] = {
      {"2+3*4", 14, 2},
      {"(2+3)*4", 20, 2},
      {"-2^2", -2, 0},
      {"10/0", 0, 1},
      {"1/3*3", 1, 2},
      {"3>2", 1, 0},
      {"2>=2.000000001", 1, 0},
      {"1=1.000000001", 1, 0},
      {"1 = 1.0001", 0, 0},
      {"1==1", 1, 0},
      {"1<>2", 1, 0},
      {"1><2", 1, 0},
      {"2!=2", 0, 0},
      {"2<=1.999999999", 1, 0},
      {"2<2.000000001", 1, 0},
      {"1 || 0 && 0", 0, 0},
      {"1 ? 5 : 6", 5, 0},
      {"0 ? 5 : 6", 6, 0},
      {"1?2:3", 2, 0},
      {"0?1:(0?2:3)", 3, 0},
      {"0x1F", 31, 0},
      {"0x7FFFFFFFFF", 2147483647, 0},
      {"12:30'", 12.5, 0},
      {"12\xDF" "30'15\"", 12 + 30 / 60.0 + 15 / 3600.0, 0},
      {"-12:30'", -12.5, 0},
      {"12:30", 12, 0},
      {"\t1 +\t2 ", 3, 1},
      {"- -3", 3, 0},
      {"SIN(30)", 0.5, 1},
      {"pai*2", 6.283185307179586, 2},
      {"max(1,2)", 2, 1},
      {"min(4, 3)", 3, 1},
      {"range(5,0,3)", 3, 1},
      {"range(-1,0,3)", 0, 1},
      {"range(2,0,3)", 2, 1},
      {"mod(-7,3)", -1, 1},
      {"tan(90)", 0, 1},
      {"tan(45)", 1, 1},
      {"atan2(1,1)", 45, 1},
      {"atan(1)", 45, 1},
      {"acos(0)", 90, 1},
      {"hypot(3,4)", 5, 1},
      {"sqrt(16)+abs(-2)", 6, 3},
      {"floor(-1.5)+ceil(1.2)", 0, 3},
      {"Rangeabcdefgh(1,2,3)", 0, -1},  // only eight characters count: "rangeabc"
      {"2 junk", 2, 0},
  };
  for (const ValueCase& c : cases) {
    CRoNumString n(c.text);
    double v = -999;
    int count = n.GetNum(&v, 1, nullptr);
    if (c.operations < 0) {
      EXPECT_EQ(count, 0) << c.text;
      continue;
    }
    ASSERT_EQ(count, 1) << c.text << " error " << CRoNumString::GetErrorCode();
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
    EXPECT_EQ(n.GetErrorIndex(), -1) << c.text;
    int ops = -1;
    EXPECT_EQ(n.Compute(nullptr, &ops), 1) << c.text;
    EXPECT_EQ(ops, c.operations) << c.text;
  }
}

struct ErrorCase {
  const char* text;
  int code;
  int index;
  int length;
};

TEST(NumStringTest, ReportsWhereTheFaultIs) {
  const ErrorCase cases[] = {
      {" ", RO_NUMSTRING_ERR_SYNTAX, 1, 0},
      {"(0?1:0?2:3)", RO_NUMSTRING_ERR_SYNTAX, 0, 1},
      {"12:30'15", RO_NUMSTRING_ERR_SYNTAX, 0, 2},
      {"sinus(30)", RO_NUMSTRING_ERR_NAME, 0, 5},
      {"1 ? 2", RO_NUMSTRING_ERR_SYNTAX, 0, 1},
      {"sin 30", RO_NUMSTRING_ERR_SYNTAX, 4, 2},
      {"max(1 2)", RO_NUMSTRING_ERR_SYNTAX, 6, 1},
      {"abs(1", RO_NUMSTRING_ERR_SYNTAX, 5, 0},
      {"1+", RO_NUMSTRING_ERR_SYNTAX, 2, 0},
      {"2*(3+4", RO_NUMSTRING_ERR_SYNTAX, 2, 1},
      {"1+表", RO_NUMSTRING_ERR_SYNTAX, 2, 1},
      {"ab表", RO_NUMSTRING_ERR_SYNTAX, 2, 1},
      {"#", RO_NUMSTRING_ERR_SYNTAX, 0, 1},
      {".", RO_NUMSTRING_ERR_SYNTAX, 0, 1},
      {"sqrt(-1)", RO_NUMSTRING_ERR_SYNTAX, 0, 4},
  };
  for (const ErrorCase& c : cases) {
    CRoNumString n(c.text);
    double v = 7;
    EXPECT_EQ(n.GetNum(&v, 1, nullptr), 0) << c.text;
    EXPECT_EQ(CRoNumString::GetErrorCode(), c.code) << c.text;
    int length = -1;
    EXPECT_EQ(n.GetErrorIndex(&length), c.index) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    EXPECT_EQ(n.GetDouble(), 0.0) << c.text;
    EXPECT_EQ(n.Compute(","), 0) << c.text;
    EXPECT_EQ(n, c.text) << "text unchanged on failure";
  }
}

TEST(NumStringTest, ReadsSeveralNumbers) {
  CRoNumString n("1 2, 3");
  double d[4] = {};
  EXPECT_EQ(n.GetNum(d, 3, ","), 3);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 3);
  EXPECT_EQ(n.GetNum(d, 2, ","), 2);
  EXPECT_EQ(n.GetNum(d, 4, nullptr), 1);  // without separators one value, the rest ignored

  n = "1, x";
  EXPECT_EQ(n.GetNum(d, 3, ","), 0);
  int length = 0;
  EXPECT_EQ(n.GetErrorIndex(&length), 3);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(CRoNumString::GetErrorCode(), RO_NUMSTRING_ERR_NAME);

  n = "2.7, -2.7, 1e20, 3";
  int i[4] = {};
  EXPECT_EQ(n.GetNum(i, 4, ","), 4);
  EXPECT_EQ(i[0], 2);
  EXPECT_EQ(i[1], -2);
  EXPECT_EQ(i[2], 2147483647);
  EXPECT_EQ(i[3], 3);
  EXPECT_EQ(n.GetInt(), 2);

  n = "1,,2";  // an empty item gives no value
  EXPECT_EQ(n.GetNum(i, 4, ","), 2);
  EXPECT_EQ(i[1], 2);

  n = "";
  EXPECT_EQ(n.GetNum(d, 1, ","), 0);
  EXPECT_EQ(n.GetInt(), 0);
  EXPECT_EQ(n.GetDouble(), 0.0);
  int ops = 77;
  EXPECT_EQ(n.Compute(",", &ops), 0);
  EXPECT_EQ(ops, 77);
}

TEST(NumStringTest, ComputeReplacesTextByResults) {
  const struct {
    const char* text;
    const char* result;
    int items;
    int operations;
  } cases[] = {
      {"1+2, 3*4", "3, 12", 2, 2},
      {"1+2,3", "3,3", 2, 1},
      {"SIN(30)", "0.5", 1, 1},
      {"1+1 rest,2,", "2,2", 2, 1},
      {"1,,2", "1,,2", 2, 0},
  };
  for (const auto& c : cases) {
    CRoNumString n(c.text);
    int ops = -1;
    EXPECT_EQ(n.Compute(",", &ops), c.items) << c.text;
    EXPECT_EQ(n, c.result) << c.text;
    EXPECT_EQ(ops, c.operations) << c.text;
  }
  CRoNumString n("1,(2");
  int ops = -1;
  EXPECT_EQ(n.Compute(",", &ops), 0);
  EXPECT_EQ(n, "1,(2");
  EXPECT_EQ(n.GetErrorIndex(), 2);
  EXPECT_EQ(ops, 0);
  n = "1+1, 2+2, sinus(1)";
  EXPECT_EQ(n.Compute(",", &ops), 0);
  EXPECT_EQ(n.GetErrorIndex(), 10);
  EXPECT_EQ(ops, 2);
}

TEST(NumStringTest, HostileTextFailsCleanly) {
  std::string deep(100000, '(');
  std::string minus(100000, '-');
  std::string digits(100 * 1024, '9');
  std::string longSum;
  for (int k = 0; k < 20000; ++k) longSum += "1+";
  longSum += "1";
  const struct {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {deep + "1", false, 0},
      {deep + "1" + std::string(100000, ')'), false, 0},
      {minus + "1", false, 0},
      {std::string(RO_NUMSTRING_MAX_DEPTH - 1, '(') + "1" + std::string(RO_NUMSTRING_MAX_DEPTH - 1, ')'), true, 1},
      {"1e999999", false, 0},
      {"1e308*10", false, 0},
      {"1e-999999", true, 0},
      {"((((1+2", false, 0},
      {"max(1,", false, 0},
      {digits, false, 0},
      {"0." + digits, true, 1},
      {std::string(100 * 1024, '0') + "7", true, 7},
      {longSum, true, 20001},
      {std::string(100 * 1024, 'a'), false, 0},
      {std::string(100 * 1024, ' '), false, 0},
  };
  for (const auto& c : cases) {
    CRoNumString n(c.text.c_str());
    double v = -1;
    int got = n.GetNum(&v, 1, ",");
    EXPECT_EQ(got, c.ok ? 1 : 0) << c.text.substr(0, 20);
    if (c.ok) {
      EXPECT_NEAR(v, c.value, 1e-9) << c.text.substr(0, 20);
    } else {
      EXPECT_NE(CRoNumString::GetErrorCode(), 0);
      int length = 0;
      int index = n.GetErrorIndex(&length);
      EXPECT_GE(index, 0);
      EXPECT_LE(index, static_cast<int>(c.text.size()));
      EXPECT_EQ(n.Compute(","), 0);
    }
  }
}

TEST(NumStringTest, FormatsDoubles) {
  const struct {
    int precision, minDecimals, width;
    double value;
    const char* text;
  } cases[] = {
      {3, -1, 0, 2, "2"},
      {3, -1, 0, 1.5, "1.5"},
      {3, -1, 0, 0.1235, "0.124"},
      {3, -1, 0, -0.0004, "0"},
      {3, -1, 0, -0.0001, "0"},
      {3, -1, 0, 1234.5, "1234.5"},
      {2, -1, 0, 2.675, "2.68"},
      {3, 0, 0, 2, "2."},
      {0, -1, 0, 1.25, "1.25"},
      {0, -1, 0, 2, "2"},
      {3, -1, 6, -1.5, "    -1.5"},
      {2, 2, 5, 3.1, "    3.10"},
      {3, -1, 0, -0.0006, "-0.001"},
  };
  for (const auto& c : cases) {
    CRoNumString n(c.precision, c.minDecimals, c.width);
    n.SetNum(c.value);
    EXPECT_EQ(n, c.text) << c.value << " with " << c.precision << "," << c.minDecimals << "," << c.width;
  }
  CRoNumString n;
  double values[] = {1, 2.5, -3};
  n.SetNum(values, 3, ';');
  EXPECT_EQ(n, "1; 2.5; -3");
  n.SetNum(values, 0, ';');
  EXPECT_TRUE(n.IsEmpty());
  int ints[] = {4, -5};
  n.SetNum(ints, 2, ',');
  EXPECT_EQ(n, "4, -5");
  EXPECT_EQ(CString(n = 7), "7");
  EXPECT_EQ(CString(n = 0.25f), "0.25");
}

TEST(NumStringTest, AssignmentKeepsOrCopiesFormat) {
  CRoNumString a(2, 2, 0);
  a = "9";
  int p = 0, m = 0, w = -1;
  a.GetDoubleFormat(&p, &m, &w);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(w, 0);
  CRoNumString b;
  b = a;
  b.GetDoubleFormat(&p, nullptr);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(b, "9");
  b = 1.0;
  EXPECT_EQ(b, "1.00");
}

TEST(NumStringTest, RoundsAndWritesDegreesMinutesSeconds) {
  // Half away from zero; the result carries the 1e-12 nudge of the rounding.
  EXPECT_NEAR(CRoNumString::DoubleRounds(2.345, 2), 2.35, 1e-11);
  EXPECT_NEAR(CRoNumString::DoubleRounds(-2.345, 2), -2.35, 1e-11);
  EXPECT_NEAR(CRoNumString::DoubleRounds(2.344999, 2), 2.34, 1e-11);
  EXPECT_DOUBLE_EQ(CRoNumString::DoubleRounds(1234, -2), 1200);
  EXPECT_DOUBLE_EQ(CRoNumString::DoubleRounds(1250, -2), 1300);
  EXPECT_DOUBLE_EQ(CRoNumString::DoubleRounds(5, 10), 5);
  EXPECT_DOUBLE_EQ(CRoNumString::DoubleRounds(1e-13, 3), 0);
  EXPECT_DOUBLE_EQ(CRoNumString::DoubleRounds(1e300, -9), 1e300);

  const struct {
    double degrees;
    const char* text;
  } cases[] = {
      {12.5125, "12:30'45\""},  {-0.5, "-0:30'0\""},   {-10.25, "-10:15'0\""},
      {0.99999999, "1:0'0\""},  {-0.99999999, "-1:0'0\""}, {0, "0:0'0\""},
  };
  for (const auto& c : cases) {
    CString s;
    CRoNumString::DoubleToString60(c.degrees, s);
    EXPECT_EQ(s, c.text) << c.degrees;
  }
}

}  // namespace num_string_test
