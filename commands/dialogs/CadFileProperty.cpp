#include "dialogs/CadFileProperty.h"

#include <algorithm>
#include <cstring>

#include "command/RoCommand.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "dialogs/DlgFileProperty.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CCadFileProperty, CCadCommand)

namespace CadFileProperty_detail {

constexpr const char* kTitleBlockName = "SXF属性::図面表題欄";
enum : UINT { idsTitleHeader = 12282, idsTitleLines = 12283, idsTitleFooter = 12293 };

// A text field of the block: at most its 257 bytes, up to its terminator.
CString Field(const BYTE* block, size_t offset) {
  const char* p = reinterpret_cast<const char*>(block + offset);
  return CString(p, static_cast<int>(strnlen(p, 257)));
}

int32_t Int(const BYTE* block, size_t offset) {
  int32_t v = 0;
  memcpy(&v, block + offset, sizeof v);
  return v;
}

}  // namespace CadFileProperty_detail

using namespace CadFileProperty_detail;

int& CCadFileProperty::ActivePage() {
  static int page = 0;
  return page;
}

void CCadFileProperty::OutputTitleBlock(CRoFig* pFig) {
  CRoExtraDataCtrl* extra = pFig->GetExtraDataCtrl();
  CRoExtraData* data = extra != nullptr ? extra->GetData(kTitleBlockName) : nullptr;
  if (data == nullptr || data->GetSize() == 0) return;
  BYTE block[kTitleBlockSize] = {};
  const void* stored = data->GetBasePtr();
  if (stored == nullptr) return;
  memcpy(block, stored, std::min<DWORD>(data->GetSize(), kTitleBlockSize));

  auto text = [this](UINT id) {
    CString s;
    CRoCommandResource::LoadStringA(this, id, s);
    return s;
  };
  // The text fields in the order of the lines; the date's line (the 8th) takes three integers.
  static const size_t kFields[] = {0, 257, 514, 771, 1028, 1285, 1542, 1811, 2068};
  CString lines;
  int field = 0;
  for (UINT i = 0; i < 10; ++i) {
    CString line;
    if (i == 7) {
      line.Format(text(idsTitleLines + i), Int(block, 1799), Int(block, 1803), Int(block, 1807));
    } else {
      line.Format(text(idsTitleLines + i), Field(block, kFields[field++]).GetString());
    }
    lines += line;
  }
  OutputInfoString(text(idsTitleHeader), 0);
  OutputInfoString(lines, 0);
  OutputInfoString(text(idsTitleFooter), 0);
}

int CCadFileProperty::OnRun() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return 0;
  {
    CRoCommandResource resource(this);
    OutputTitleBlock(fig);
  }
  roDlgFileProperty(fig, GetMenuID(), &ActivePage());
  // The sheet's changes become one undo step, and the drawing is modified.
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  CRoDtbCtrl* dtb = fig->GetDtbCtrl();
  if (undo != nullptr && undo->IsStarted() && dtb != nullptr) {
    dtb->SetModifiedFlag(1);
    dtb->EndUndoBlock(GetCommandName());
  }
  return 0;
}
