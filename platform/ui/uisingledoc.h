// The document template of a host that shows one document at a time.
#pragma once

#include "ui/uiframe.h"

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
};
