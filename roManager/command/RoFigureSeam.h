// Seam: what the command manager asks of the figure manager (open drawings
// and the figure of a document), until the figure manager lands. Without an
// installed answer no drawing counts as open.
#pragma once

#include "ui/uiframe.h"

struct RoFigureSeam {
  int (*pfnOpenFigureCount)() = nullptr;             // number of open drawings
  int (*pfnDocumentHasFigure)(CDocument*) = nullptr;  // 1 when the document shows a figure
};

// The installed answers; the host (or a test) fills them in.
RoFigureSeam& roFigureSeam();
