// Tests platform/win/winhandle.cpp.
// Tokens that stand for in-process objects where numbers are passed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "win/winhandle.h"

namespace win_token_test {

TEST(Tokens, NameOneObjectOfOneKindUntilReleased) {
  std::string a = "a", b = "b";
  long ta = brask::RegisterToken(&a, "launch");
  long tb = brask::RegisterToken(&b, "launch");
  EXPECT_NE(ta, tb);
  for (long t : {ta, tb}) {
    EXPECT_GE(t, 65536);  // never a small value or a string id
    EXPECT_LE(t, 0x7FFFFFFF);
  }
  EXPECT_EQ(brask::LookupTokenAs<std::string>(ta, "launch"), &a);
  EXPECT_EQ(brask::LookupTokenAs<std::string>(tb, "launch"), &b);
  // Another kind, an unknown number and a raw address are refused.
  EXPECT_EQ(brask::LookupToken(ta, "script"), nullptr);
  EXPECT_EQ(brask::LookupToken(ta, nullptr), nullptr);
  EXPECT_EQ(brask::LookupToken(12, "launch"), nullptr);
  EXPECT_EQ(brask::LookupToken(static_cast<long>(reinterpret_cast<intptr_t>(&a)), "launch"), nullptr);
  EXPECT_TRUE(brask::ReleaseToken(ta));
  EXPECT_FALSE(brask::ReleaseToken(ta));
  EXPECT_EQ(brask::LookupToken(ta, "launch"), nullptr);
  EXPECT_TRUE(brask::ReleaseToken(tb));
}

TEST(Tokens, AreNotHandedOutAgainAndScopedOnesAreReleased) {
  std::set<long> seen;
  int x = 0;
  for (int i = 0; i < 100; ++i) {
    long t = brask::RegisterToken(&x, "k");
    EXPECT_TRUE(seen.insert(t).second);
    brask::ReleaseToken(t);
  }
  long kept;
  {
    brask::ScopedToken scoped(&x, "k");
    kept = scoped.get();
    EXPECT_EQ(brask::LookupTokenAs<int>(kept, "k"), &x);
  }
  EXPECT_EQ(brask::LookupToken(kept, "k"), nullptr);
}

}  // namespace win_token_test
