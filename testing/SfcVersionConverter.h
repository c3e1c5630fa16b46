// Test helper: a converter of the SFC family, which the converter registry
// gives three fixed write versions, with a "SaveVerNo" property that tells
// the version it was last told to write. It reads any name and writes ".sfc"
// names, of the file kind kSfcConvKind. Constructing one registers it with
// the figure manager; include from one source of a test program only (it
// defines the class's run-time information).
#pragma once

#include <cstddef>
#include <string>

#include "figure/RoConverter.h"

constexpr DWORD kSfcConvKind = 0x4000;

class CRoSfcConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoSfcConv)

 public:
  CRoSfcConv() { SetFileKind(kSfcConvKind); }
  int m_nSaveVerNo = 0;
  const char* GetComment() override { return ",SXF SFC,"; }
  const char* GetExtType() override { return ".sfc"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int IsSaveEnable(const char* path, int) const override {
    return path == nullptr || std::string(path).ends_with(".sfc");
  }
  int IsPropertyEnable() const override { return 1; }
  _tagROAUT_PARAM* GetAutParamMap() override {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static _tagROAUT_PARAM table[] = {{"SaveVerNo", VT_I4, offsetof(CRoSfcConv, m_nSaveVerNo)}, {nullptr, 0, 0}};
#pragma GCC diagnostic pop
    return table;
  }
};
IMPLEMENT_DYNAMIC(CRoSfcConv, CRoConverter)
