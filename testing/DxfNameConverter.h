// Test helper: a converter that reads and writes ".dxf" names (it converts
// nothing) of the file kind kDxfNameKind, for filter lists made from the
// converters. Constructing one registers it with the figure manager; include
// from one source of a test program only (it defines the class's run-time
// information).
#pragma once

#include <string>

#include "figure/RoConverter.h"

constexpr DWORD kDxfNameKind = 0x4000;

class CRoDxfNameConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfNameConv)

 public:
  CRoDxfNameConv() { SetFileKind(kDxfNameKind); }
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
  int IsLoadEnable(const char* path, int) const override { return IsSaveEnable(path, 0); }
  int IsSaveEnable(const char* path, int) const override {
    return path == nullptr || std::string(path).ends_with(".dxf");
  }
};
// A second source of the same program defines this before including.
#ifndef DXF_NAME_CONVERTER_DECLARE_ONLY
IMPLEMENT_DYNAMIC(CRoDxfNameConv, CRoConverter)
#endif
