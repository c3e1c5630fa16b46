// The wire codec without a bus (dbuswire.cpp): strings, the byte form of the
// fuzz corpus, and the fuzz target's corpus replayed.
#include <gtest/gtest.h>

#include "FuzzCorpus.h"
#include "ole/dbus/dbuswire.h"

int FuzzDBusWire(const uint8_t* data, size_t size);

namespace {

using brask::dbus::TaggedValue;
using brask::dbus::WireValue;

constexpr const char* kCorpus = "platform/ole/dbus/fuzz/corpus-dbuswire";

TEST(DBusWireText, Utf8AndUtf16ConvertBothWaysAndBadUtf8IsRefused) {
  const std::string texts[] = {"", "ascii", "表示", "𠀋 ｶﾅ", "\xC2\xA0"};
  for (const std::string& t : texts) {
    BSTR b = nullptr;
    ASSERT_TRUE(brask::dbus::Utf8ToBstr(t, &b)) << t;
    EXPECT_EQ(brask::dbus::BstrToUtf8(b), t);
    SysFreeString(b);
  }
  const std::string bad[] = {"\xFF", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81"};
  for (const std::string& t : bad) {
    BSTR b = nullptr;
    EXPECT_FALSE(brask::dbus::Utf8ToBstr(t, &b));
    EXPECT_EQ(b, nullptr);
  }
  // A lone surrogate leaves as U+FFFD.
  BSTR lone = SysAllocStringLen(u"a\xD800", 2);
  EXPECT_EQ(brask::dbus::BstrToUtf8(lone), "a\xEF\xBF\xBD");
  SysFreeString(lone);
}

TEST(DBusWireBytes, DamagedBytesAreRefusedWithoutAllocating) {
  const WireValue w = TaggedValue(VT_BSTR, WireValue::Str('s', "x"));
  const std::vector<uint8_t> bytes = brask::dbus::WriteWireBytes(w);
  WireValue back;
  ASSERT_TRUE(brask::dbus::ReadWireBytes(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(brask::dbus::WriteWireBytes(back), bytes);
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(brask::dbus::ReadWireBytes(bytes.data(), cut, &back));
  // An array that claims four billion items in a few bytes.
  const uint8_t huge[] = {'a', 1, 0, 0, 0, 'v', 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(brask::dbus::ReadWireBytes(huge, sizeof huge, &back));
}

// Seeds: values of every shape the decoder meets, good and bad.
std::vector<std::pair<std::string, WireValue>> Seeds() {
  auto arr = [](VARTYPE et, std::vector<WireValue> bounds, std::vector<WireValue> elems) {
    return TaggedValue(VARTYPE(VT_ARRAY | et), WireValue::Struct({WireValue::Array("i", std::move(bounds)),
                                                                  WireValue::Array("v", std::move(elems))}));
  };
  const WireValue i4 = TaggedValue(VT_I4, WireValue::Int('i', 7));
  return {
      {"i4", i4},
      {"bstr", TaggedValue(VT_BSTR, WireValue::Str('s', "表示"))},
      {"r8", TaggedValue(VT_R8, WireValue::Double(2.5))},
      {"cy", TaggedValue(brask::dbus::kVtCy, WireValue::Int('x', 12345))},
      {"dispatch", TaggedValue(VT_DISPATCH, WireValue::Str('o', "/obj/1"))},
      {"dispatch-unknown", TaggedValue(VT_DISPATCH, WireValue::Str('o', "/obj/2"))},
      {"byref-variant", TaggedValue(VT_BYREF | VT_VARIANT, i4)},
      {"byref-bstr", TaggedValue(VT_BYREF | VT_BSTR, WireValue::Str('s', "x"))},
      {"array-2d", arr(VT_I2, {WireValue::Int('i', 0), WireValue::Int('i', 2), WireValue::Int('i', 1),
                               WireValue::Int('i', 1)},
                       {TaggedValue(VT_I2, WireValue::Int('n', 1)), TaggedValue(VT_I2, WireValue::Int('n', 2))})},
      {"array-variant-nested", arr(VT_VARIANT, {WireValue::Int('i', 0), WireValue::Int('i', 1)},
                                   {arr(VT_BSTR, {WireValue::Int('i', 0), WireValue::Int('i', 1)},
                                        {TaggedValue(VT_BSTR, WireValue::Str('s', "a"))})})},
      {"array-short", arr(VT_I4, {WireValue::Int('i', 0), WireValue::Int('i', 3)}, {i4})},
      {"bad-utf8", TaggedValue(VT_BSTR, WireValue::Str('s', "\xFF\xFE"))},
      {"i1-overflow", TaggedValue(VT_I1, WireValue::Int('n', 300))},
      {"not-tagged", WireValue::Var(WireValue::Int('i', 1))},
      {"enumerator", TaggedValue(VT_UNKNOWN, WireValue::Str('o', "/obj/1"))},
      {"byref-enumerator", TaggedValue(VT_BYREF | VT_UNKNOWN, WireValue::Str('o', "/obj/1"))},
  };
}

TEST(DBusWireCorpus, SeedsDecodeOrAreRefused) {
  for (const auto& [name, w] : Seeds()) brask_test::FeedSeed(FuzzDBusWire, kCorpus, name, brask::dbus::WriteWireBytes(w));
}

TEST(DBusWireCorpus, TheCorpusReplays) { brask_test::ReplayCorpus(FuzzDBusWire, kCorpus, 16); }

}  // namespace
