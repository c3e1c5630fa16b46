// Tests roManager/Aut/AutRoSupport.cpp from a script: the support object
// named to the script engine, called with its optional arguments left out,
// hostile formats, and script arrays turned into safe arrays.
#include <gtest/gtest.h>

#include <string>

#include "Aut/AutRoManagerClasses.h"
#include "ScriptTestKit.h"
#include "automation/AutRoCollection.h"

namespace script_test {
namespace {

class SupportScriptTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    roAddManagerAutRuntimes();
    sup_ = brask::aut::HandOut(CAutRoCollection::CreateAutObject("AutRoSupport"));
    ASSERT_NE(sup_, nullptr);
    host_ = new TestHost;
    host_->Name("Sup", sup_);
    ASSERT_EQ(host_->Run(), S_OK);
  }
  void TearDown() override {
    delete host_;
    if (sup_ != nullptr) sup_->Release();
    ScriptTest::TearDown();
  }
  // The script's text result, or "<error>".
  std::string Text(const char* script) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = host_->Parse(script, 0, SCRIPTTEXT_ISEXPRESSION, &v);
    std::string text = SUCCEEDED(hr) && v.vt == VT_BSTR ? brask::MultiByteFromBstr(v.bstrVal) : "<error>";
    VariantClear(&v);
    return text;
  }

  TestHost* host_ = nullptr;
  IDispatch* sup_ = nullptr;
};

TEST_F(SupportScriptTest, ScriptsLeaveOutArgumentsAndHandInArrays) {
  const struct {
    const char* script;
    const char* result;
  } cases[] = {
      {"Sup.sprintf('%d/%s/%s/%.1f', 7, 'ab', 'cd', 2.5)", "7/ab/cd/2.5"},
      {"Sup.sprintf('%d', true)", "-1"},
      {"Sup.sprintf('[%s]')", ""},
      {"Sup.sprintf('%d%n', 1, 2)", ""},
      {"Sup.sprintf('%s', 5)", ""},
      {"Sup.ftoa(2, 3, 0)", "2."},
      {"Sup.GetEnviron('B64Decode,' + Sup.GetEnviron('B64Encode,abc'))", "abc"},
      {"String(Sup.GetEnviron('NoSuchName'))", "undefined"},
      {"String(Sup.Test('x'))", "undefined"},
      {"String(Sup.ConvertToSafeArray([1, [2, 'a']])[1][1])", "a"},
      {"String(Sup.ConvertToSafeArray([1, 2, 3]).length)", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.script), c.result) << c.script;
}

}  // namespace
}  // namespace script_test
