// Script-file fuzz target: the bytes are a script file ("main.js", with the
// same bytes beside it as "inc.js", so includes of either name, also of the
// file itself, are followed) loaded the way the script host loads a script,
// then every line of the script text is mapped back to its file. Damaged
// files end in a refused load or a shorter text, never in a crash, a hang or
// a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Aut/ScriptEngine.h"
#include "FuzzScratch.h"
#include "ui/uiheadless.h"

namespace fuzz_script_text_detail {

class Host : public CScriptEngine {};

void MapLines(const CScriptEngine& host, int lines) {
  char name[260];
  int fileLine = 0, hostLine = 0;
  for (int line = -1; line <= lines; ++line) host.GetScriptTextLine(line, name, &fileLine, &hostLine);
}

}  // namespace fuzz_script_text_detail

int FuzzScriptText(const uint8_t* data, size_t size) {
  fuzz_script_text_detail::Host host;
  const std::string main = brask_fuzz::WriteScratch("main.js", data, size);
  brask_fuzz::WriteScratch("inc.js", data, size);
  if (!main.empty()) {
    int encoded = 0;
    const int lines = host.AddScriptText(main.c_str(), nullptr, 0, 0, &encoded);
    fuzz_script_text_detail::MapLines(host, lines);
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = host.AddScriptText(main.empty() ? "main.js" : main.c_str(), text.c_str(), 0, 0, nullptr);
  fuzz_script_text_detail::MapLines(host, lines);
  // The refusals' boxes are answered by the headless window system, which keeps them.
  if (auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current())) headless->ClearBoxes();
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the script host's tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzScriptText(data, size);
}
#endif
