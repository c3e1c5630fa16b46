#include "ViewerCommandProj.h"

IMPLEMENT_DYNCREATE(CViewerCommandProj, CCadCommandProj)
