// The viewer's command projection: what the embedded viewer gives its drawing
// commands and its event command in place of the framework's own.
#pragma once

#include "command/RoCadCommand.h"

class CViewerCommandProj : public CCadCommandProj {
  DECLARE_DYNCREATE(CViewerCommandProj)

 public:
  CViewerCommandProj() = default;
};
