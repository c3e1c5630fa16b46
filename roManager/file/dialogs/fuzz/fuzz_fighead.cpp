// "FigHead" fuzz target: the bytes are the start of a native drawing whose
// summary the custom file dialog shows.
#include <cstddef>
#include <cstdint>

#include "file/dialogs/RoFileDialogPreview.h"

int FuzzFigHead(const uint8_t* data, size_t size) {
  CString text("unchanged");
  const int rc = roFigHeadSummary(data, size, &text);
  // A refused header leaves the caller's text alone.
  if (rc != FIGHEAD_OK && text != "unchanged") __builtin_trap();
  if (rc == FIGHEAD_OK && text.Find("\r\n") < 0) __builtin_trap();
  // The dialog always shows something for a drawing: the summary or the path.
  if (roFileDialogSummary("/x.zpw", 32, "", data, size).IsEmpty()) __builtin_trap();
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzFigHead(data, size); }
#endif
