// Saved-search fuzz target: the bytes are a stored search-condition block,
// read into a sheet with two pages that read a number and a text each.
#include <cstddef>
#include <cstdint>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "file/shell/RoShellDialogs.h"

namespace {

class CRoFuzzSearchPage : public CRoShellFileSearchPageBase {
  DECLARE_DYNCREATE(CRoFuzzSearchPage)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_nValue << m_strText;
    } else {
      ar >> m_nValue >> m_strText;
    }
  }
  int m_nValue = 0;
  CString m_strText;
};
IMPLEMENT_DYNCREATE(CRoFuzzSearchPage, CRoShellFileSearchPageBase)

}  // namespace

int FuzzSearch(const uint8_t* data, size_t size) {
  CRoFuzzSearchPage page;
  CRoShellFileSearchPageBase plain;
  CDlgFileSearchSheet sheet("fuzz");
  sheet.AddPage(&page);
  sheet.AddPage(&plain);
  CMemFile mem(const_cast<BYTE*>(data), UINT(size));
  try {
    CArchive ar(&mem, CArchive::load, 4096);
    sheet.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzSearch(data, size); }
#endif
