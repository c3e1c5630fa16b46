// Picture fuzz target: the first byte chooses what the rest is. Even: a
// picture information block carried by a picture node; it is read, upgraded,
// transformed, bounded and hit. Odd: the drawing's "CRoPicture" extra data;
// a picture naming each of its entries is attached, its header taken, its
// embedded image loaded back, and the drawing-wide hooks count and sweep
// the entries. Damaged data must end in refusals, never in a crash, a hang
// or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityRegistry.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"

namespace fuzz_picture_detail {

void Information(const uint8_t* data, size_t size) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Picture::PNG");
  if (!rec.SetEntityProc("CRoPictureProc", data, static_cast<DWORD>(size))) return;
  CRoPicture p;
  if (!p.Attach(&rec)) return;
  CRoPicture::GetInfo(&rec, 110);
  p.Attach(&rec);
  const DPoint c{1, 2}, f{2, -0.5};
  p.Rotate(&c, 33);
  p.Zoom(&c, &f);
  const DtLine axis{{0, 0}, {1, 3}};
  p.Mirror(&axis);
  DRect r{};
  p.GetArea(&r, 1);
  p.PtInArea(&c, 0);
  int inside = 0;
  p.ToPixelCoord(&c, nullptr, &inside);
}

void Entries(const uint8_t* data, size_t size) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  set->StopDisplay(std);
  CRoExtraData* block = fig.GetExtraDataCtrl()->GetDataEx("CRoPicture");
  if (block == nullptr) return;
  if (!block->SetSize(static_cast<DWORD>(size))) return;
  auto* base = static_cast<uint8_t*>(block->GetBasePtr());
  if (size > 0 && base != nullptr) std::memcpy(base + block->GetOffsetPos(), data, size);
  CRoExtraDataVariable var;
  if (!var.Attach(block)) return;
  std::vector<DWORD> numbers;
  POSITION pos = var.GetHeadPosition();
  while (pos != nullptr && numbers.size() < 16) {
    void* entry = var.GetNext(pos);
    if (entry != nullptr) numbers.push_back(var.GetNo(entry));
  }
  numbers.push_back(12345);
  for (DWORD no : numbers) {
    CRoPicture p;
    _PictureParam param{};
    param.Version = 110;
    param.ExtraID = no;
    param.Width = param.Height = 10;
    p.SetParam(&param);
    const int rec = p.Write(set, std, 0);
    if (rec <= 0) continue;
    CRoDtbRecord r;
    if (set->Read(std, static_cast<DWORD>(rec), &r) < 0) continue;
    CRoPicture q(&r);
    q.GetPictureHeader(0);
    q.Load(nullptr, 0, 0);
  }
  if (auto* proc = dynamic_cast<CRoPictureProc*>(CRoEntityProcRegistry::Get().GetEntityProc("CRoPictureProc"))) {
    if (proc->OnPreFigLoad(&fig, "/fuzz/plan.drw")) {
      for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(std)); ++a) {
        CRoDtbRecord r;
        if (set->Read(std, a, &r) >= 0 && !r.IsDelete() && r.IsNodeTypePic()) proc->OnFigLoad(&r, nullptr);
      }
    }
    proc->OnFigLoaded(&fig, "/fuzz/plan.drw");
    proc->OnPreFigSave(&fig, "/fuzz/plan.drw");
    proc->OnFigSaved(&fig, "/fuzz/plan.drw");
    proc->OnPreFigDelete(&fig, 0);
  }
}

}  // namespace fuzz_picture_detail

int FuzzPicture(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0)
    fuzz_picture_detail::Information(data + 1, size - 1);
  else
    fuzz_picture_detail::Entries(data + 1, size - 1);
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
#include <dlfcn.h>

#include <string>

// libFuzzer keeps walking the coverage counters of every library it has seen
// loaded; the picture code unloads its codec libraries when it lets them go,
// which would leave the walk in unmapped memory. They are loaded once here,
// beside the kernel library, and never unloaded.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _PictureInfo* (*inKernel)(const CRoDtbRecord*, int) = &CRoPicture::GetInfo;
  Dl_info kernel{};
  if (dladdr(reinterpret_cast<const void*>(inKernel), &kernel) == 0 || kernel.dli_fname == nullptr) return 0;
  std::string dir(kernel.dli_fname);
  dir.erase(dir.find_last_of('/') + 1);
  for (const char* name : {"LibJPEG.so", "LibTIFF.so", "LibPNG.so", "LibZLIB.so"})
    dlopen((dir + name).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPicture(data, size); }
#endif
