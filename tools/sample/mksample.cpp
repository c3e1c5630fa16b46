// brask_mksample <out.zpw>: writes the sample drawing. The figure is written
// with Serialize (Save would stamp the current time), first into a temporary
// file beside the target that then replaces it, so a failed run leaves an
// existing file whole.
#include <cstdio>
#include <string>

#include "SampleFigure.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/KernelInit.h"
#include "figure/RoFig.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace mksample_detail {

// Writes the figure to path (an OS path); false with a message on stderr.
bool WriteFigure(CRoFig& fig, const std::string& path) {
  try {
    CFile file(brask::ApiPath(path).c_str(), CFile::modeCreate | CFile::modeWrite);
    // No flush while unwinding from a failed write.
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    fig.Serialize(ar);
    ar.Close();
    file.Close();
    return true;
  } catch (CException* e) {
    char message[512] = "";
    e->GetErrorMessage(message, sizeof(message));
    e->Delete();
    // The message is in the program's code page; the console takes UTF-8.
    std::fprintf(stderr, "brask_mksample: cannot write %s: %s\n", path.c_str(), brask::Cp932ToUtf8(message).c_str());
    return false;
  }
}

}  // namespace mksample_detail

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: brask_mksample <out.zpw>\n");
    return 2;
  }
  const std::string target = argv[1];
  const std::string temp = target + ".tmp";

  _roKernel_InitInstance();
  CRoFig fig;
  if (!roMakeSampleFigure(fig)) {
    std::fprintf(stderr, "brask_mksample: the sample drawing cannot be built\n");
    return 1;
  }
  if (!mksample_detail::WriteFigure(fig, temp)) {
    std::remove(temp.c_str());
    return 1;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    std::perror(("brask_mksample: cannot replace " + target).c_str());
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
