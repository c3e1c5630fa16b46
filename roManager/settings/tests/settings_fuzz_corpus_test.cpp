// Tests roManager/settings/RoProfile.cpp, RoUserProperty.cpp, RoSystemEnv.cpp and RoRegistry.cpp.
// The settings files and the settings blocks of the registry against damaged
// input: files the settings objects write, damaged copies and every file of
// the fuzz target's corpus go through the target's entry. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FuzzCorpus.h"
#include "SettingsTestEnv.h"
#include "settings/RoProfile.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

int FuzzSettings(const uint8_t* data, size_t size);

namespace settings_test {

constexpr const char* kCorpus = "roManager/settings/fuzz/corpus-settings";

class SettingsCorpusTest : public RegistryTest {
 protected:
  void Seed(const std::string& name, const brask_test::FuzzBytes& bytes) {
    brask_test::FeedSeed(FuzzSettings, kCorpus, name, bytes);
  }
};

TEST_F(SettingsCorpusTest, SeedsAndCorpusGoThroughTheReadersWithoutFault) {
  CRoUserProperty user;
  PointMode mode;
  CRoUserProperty::DefaultPointMode(&mode);
  std::strcpy(mode.Name, "端点");
  user.AddPointMode(&mode);
  user.SetColorName(RGB(1, 2, 3), "水色", 0);
  CStringArray words;
  words.Add("図面");
  words.Add("寸法");
  user.SetUserWords(words);
  const std::string upf = Path("user.UPF");
  ASSERT_EQ(user.Save(upf.c_str()), 1);
  const brask_test::FuzzBytes userBytes = brask_test::ReadFileBytes(upf);
  Seed("user.UPF", userBytes);

  CRoSystemEnv env;
  env.SetUserFolder("/home/user/図面");
  env.SetNoteLabel(0, "注記");
  const std::string slf = Path("system.SLF");
  ASSERT_EQ(env.WriteFile(slf.c_str()), 1);
  const brask_test::FuzzBytes systemBytes = brask_test::ReadFileBytes(slf);
  Seed("system.SLF", systemBytes);

  // A file whose values have the wrong types and lengths under the right names.
  CRoProfile wrong(CRoUserProperty::kOwner, CRoUserProperty::kVersion);
  wrong.Create(CRoUserProperty::kFileSection);
  for (const char* name : {"Disp", "ColorName", "PointMode", "UserWord", "UserLineStyle", "LineStyle", "SpecalChar",
                           "Option", "PrinterInfo"})
    wrong.SetValue(name, REG_BINARY, "\x05\x00\x00\x00\xff\xff\xff\x7f\x01", 9);
  Seed("user-wrong-values.UPF", brask_test::BytesOf(wrong.SaveBytes()));
  // A value whose place lies past the data block.
  brask_test::FuzzBytes past = userBytes;
  const size_t tail = past.size() - 1;
  past[tail] ^= 0x5A;
  past.resize(past.size() - past.size() / 4);
  Seed("user-cut-short.UPF", past);
  for (size_t cut : {size_t(10), size_t(64), size_t(65), systemBytes.size() / 2})
    brask_test::FeedFuzzEntry(FuzzSettings, brask_test::FuzzBytes(systemBytes.begin(), systemBytes.begin() + long(cut)));
  brask_test::ReplayCorpus(FuzzSettings, kCorpus, 4);
}

}  // namespace settings_test
