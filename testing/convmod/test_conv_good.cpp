// A converter plug-in for the tests: reads and writes ".tcv" text drawings
// ("TCV<version>" on the first line, then one line "x1 y1 x2 y2" per line
// record of the standard store); its write version is the "SaveVerNo" parameter.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "base/RoSyncUI.h"
#include "win/winversion.h"

BRASK_VERSION_RECORD(VFT_DLL, (3, 0, 5, 1), (3, 0, 5, 1), {"ProductName", "Test converter"},
                     {"ProductVersion", "3 , 0 , 5 , 1"}, {"QoConverterVersion", "3, 0, 5, 1"});

namespace {

int g_resourceChainCalls = 0;

bool HasTcvExt(const char* path) {
  if (path == nullptr) return false;
  const size_t n = std::strlen(path);
  return n > 4 && (std::strcmp(path + n - 4, ".tcv") == 0 || std::strcmp(path + n - 4, ".TCV") == 0);
}

class CRoTestTcvConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoTestTcvConv)

 public:
  int m_nSaveVerNo = 1;
  CString m_strTitle;

  const char* GetComment() override { return "Test drawing"; }
  const char* GetExtType() override { return ".tcv"; }
  _tagROAUT_PARAM* GetAutParamMap() override {
    // Offsets into the object: the members live in every instance.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static _tagROAUT_PARAM table[] = {
        {"SaveVerNo", VT_I4, offsetof(CRoTestTcvConv, m_nSaveVerNo)},
        {"Title", VT_BSTR, offsetof(CRoTestTcvConv, m_strTitle)},
        {nullptr, 0, 0},
    };
#pragma GCC diagnostic pop
    return table;
  }
  int IsLoadEnable(const char* path, int) const override { return path == nullptr || HasTcvExt(path) ? 1 : 0; }
  int IsSaveEnable(const char* path, int) const override { return path == nullptr || HasTcvExt(path) ? 1 : 0; }

  int DoLoad(const char* path, CRoFig* pFig, CRoSyncUI* pSync, LoadMode) override {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
      if (pSync) pSync->OutputLog(0, "tcv: cannot open");
      return 0;
    }
    int version = 0;
    int ok = std::fscanf(f, "TCV%d", &version) == 1 ? 1 : 0;
    CRoDtb* pStd = pFig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    DWORD address = pStd != nullptr ? DWORD(pStd->GetRecordCount()) : 0;
    double x1, y1, x2, y2;
    while (ok && pStd != nullptr && std::fscanf(f, "%lf %lf %lf %lf", &x1, &y1, &x2, &y2) == 4) {
      DtbRecord r;
      roDtbRecordInit(0, &r);
      roDtbRecordClear(&r);
      r.etype = DTB_ETYPE_LINE;
      r.kind.line.line = DtLine{{x1, y1}, {x2, y2}};
      ok = pStd->SetRecord(++address, &r);
      roDtbRecordTerm(&r);
    }
    std::fclose(f);
    if (!ok && pSync) pSync->OutputLog(0, "tcv: damaged file");
    return ok;
  }

  int DoSave(const char* path, CRoFig* pFig, CRoSyncUI*, const char*) override {
    const CRoDtb* pStd = pFig->GetDtbCtrl()->GetCPtr(DTBCTRL_STANDARD_NAME);
    FILE* f = std::fopen(path, "w");
    if (f == nullptr || pStd == nullptr) {
      if (f) std::fclose(f);
      return 0;
    }
    std::fprintf(f, "TCV%d\n", m_nSaveVerNo);
    for (DWORD a = 1; a <= DWORD(pStd->GetRecordCount()); ++a) {
      DtbRecord r;
      roDtbRecordInit(0, &r);
      const int state = pStd->GetRecord(a, &r);  // bit 0: deleted; negative: no record
      if (state >= 0 && !(state & 1) && r.etype == DTB_ETYPE_LINE)
        std::fprintf(f, "%g %g %g %g\n", r.kind.line.line.start.x, r.kind.line.line.start.y,
                     r.kind.line.line.end.x, r.kind.line.line.end.y);
      roDtbRecordTerm(&r);
    }
    return std::fclose(f) == 0 ? 1 : 0;
  }
};

}  // namespace

IMPLEMENT_DYNAMIC(CRoTestTcvConv, CRoConverter)

// The plug-in's one converter, registered while the library loads.
static CRoTestTcvConv g_conv;

extern "C" __attribute__((visibility("default"))) void AddResourceChain(HINSTANCE) { ++g_resourceChainCalls; }
extern "C" __attribute__((visibility("default"))) int TestConvResourceChainCalls() { return g_resourceChainCalls; }
