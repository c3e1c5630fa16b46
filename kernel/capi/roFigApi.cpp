// The kernel's C functions over figure and view numbers.
#include "capi/roFigApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/AutRoFig.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

constexpr int kReadOnlyBit = 0x40000000;
constexpr int kNoLoad = -998;
// Copy mask of a working copy: everything but the views.
constexpr unsigned kCopyAllButViews = static_cast<unsigned>(-65);

CRoFig* Fig(int fig) {
  CRoFigManager* figs = roGetFigManager();
  return fig >= 0 && figs != nullptr ? figs->GetFig(fig) : nullptr;
}

bool Exists(const std::string& path) { return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A path as the kernel takes it (code page 932). Callers may pass code page
// 932 or UTF-8 (the convention of Linux programs): a name that is UTF-8 with
// characters beyond ASCII is read as UTF-8, unless only its code page 932
// reading names something that exists.
std::string KernelPath(const char* path) {
  const std::string given = path != nullptr ? path : "";
  bool ascii = true;
  for (unsigned char c : given) ascii = ascii && c < 0x80;
  if (ascii) return given;
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, given.data(), int(given.size()), nullptr, 0);
  if (wide <= 0) return given;
  // Characters code page 932 lacks travel escaped, so every UTF-8 name has a form.
  const std::string converted = brask::Utf8ToCp932Path(given);
  if (converted.empty()) return given;
  if (Exists(converted)) return converted;
  if (Exists(given)) return given;
  return Exists(FolderOf(given)) && !Exists(FolderOf(converted)) ? given : converted;
}

int RecordCount(CRoFig* f) {
  CRoDtbCtrl* ctrl = f->GetDtbCtrl();
  if (ctrl == nullptr) return 0;
  int count = 0;
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no)) count += std::max(0, ctrl->GetRecordCount(no));
  return count;
}

CRoView* View(int fig, int view, CRoViewCtrl** ctrl = nullptr) {
  CRoFig* f = Fig(fig);
  CRoViewCtrl* vc = f != nullptr ? f->GetViewCtrl() : nullptr;
  if (ctrl != nullptr) *ctrl = vc;
  return vc != nullptr && view >= 0 ? vc->GetView(view) : nullptr;
}

std::unique_ptr<CRoFig> NewFig() {
  return std::unique_ptr<CRoFig>(static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject()));
}

bool IsNativeName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".zpw";
}

// A converter writes to a scratch name beside the target (same extension, so
// it still takes the name), which replaces the target only when it succeeded.
int SaveThroughConverter(CRoFigManager* figs, CRoFig* copy, CRoConverter* conv, const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path t(brask::OsPath(target));
  std::string scratch;
  for (int i = 0; i < 1000; ++i) {
    const fs::path os = t.parent_path() / ("~" + t.stem().string() + "." + std::to_string(i) + t.extension().string());
    scratch = brask::ApiPath(os.string());
    if (GetFileAttributesA(scratch.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    scratch.clear();
  }
  if (scratch.empty()) return 0;
  const int ok = figs->DoSave(scratch.c_str(), copy, conv, nullptr, nullptr);
  if (!ok || !MoveFileExA(scratch.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(scratch.c_str());
    return 0;
  }
  return 1;
}

struct FilterTexts {
  std::string joined;
  bool any = false;
};

}  // namespace

extern "C" {

int roFigInit(const char* folder) {
  roGetFigManager()->LoadConverter(folder, 1, nullptr);
  return 1;
}

int roFigCreate(void) {
  CRoFigManager* figs = roGetFigManager();
  const int index = figs->Add(static_cast<CRoFig*>(nullptr), -1);
  CRoFig* fig = figs->GetAt(index);
  return fig != nullptr ? fig->GetNo() : -1;
}

int roFigDestroy(int fig) {
  CRoFigManager* figs = roGetFigManager();
  if (fig < 0) return figs->Remove(-1);
  CRoFig* f = Fig(fig);
  return f != nullptr ? figs->Remove(f) : 0;
}

// The loaded drawing's parts go to the target. Into a target without
// records its stores move, records and all, instead of being copied.
static void TakeLoaded(CRoFig& target, CRoFig& loaded) {
  CRoDtbCtrl* mine = target.GetDtbCtrl();
  CRoDtbCtrl* theirs = loaded.GetDtbCtrl();
  CRoDtb* mineStd = mine != nullptr ? mine->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  CRoDtb* theirStd = theirs != nullptr ? theirs->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;
  if (mineStd == nullptr || theirStd == nullptr || theirStd->GetMappingSize() == 0 ||
      mineStd->GetRecordCount() != 0) {
    target.Copy(loaded, kCopyAllButViews);
    return;
  }
  target.Copy(loaded, kCopyAllButViews & ~unsigned(CRoFig::COPY_DTBCTRL));
  mine->SwapStores(*theirs);
  target.NotifyFigEvent(CRoFig::EVENT_COPY, 0, 0);
}

int roFigLoad(int fig, const char* path) {
  if (fig == kNoLoad) return 1;
  const bool readOnly = fig >= 0 && (fig & kReadOnlyBit) != 0;
  if (readOnly) fig &= ~kReadOnlyBit;
  CRoFig* target = Fig(fig);
  if (target == nullptr || path == nullptr) return 0;
  std::unique_ptr<CRoFig> loaded = NewFig();
  if (loaded == nullptr) return 0;
  if (readOnly) loaded->SetReadOnly(kReadOnlyBit);
  const int result = roGetFigManager()->DoLoad(KernelPath(path).c_str(), loaded.get(), nullptr, nullptr);
  // A load that fails leaves the drawing as it was.
  if (result) {
    if (readOnly) loaded->SetReadOnly(kReadOnlyBit);
    TakeLoaded(*target, *loaded);
    if (CRoViewCtrl* vc = target->GetViewCtrl()) {
      vc->Modify(-2);
      vc->ResetArea(-2, nullptr, 1);
      vc->Redraw(-2, 0, 1);
    }
  }
  return result;
}

int roFigSave(int fig, const char* path) {
  CRoFig* f = Fig(fig);
  if (f == nullptr) return 0;
  const std::string target = path != nullptr ? KernelPath(path) : std::string(f->GetPathName());
  if (target.empty()) return 0;
  // A drawing that never held anything does not replace a file.
  if (f->GetPathName().IsEmpty() && RecordCount(f) == 0 && Exists(target)) return 0;
  // The working copy is of the drawing's own class.
  std::unique_ptr<CRoFig> copy(static_cast<CRoFig*>(f->GetRuntimeClass()->CreateObject()));
  if (copy == nullptr) return 0;
  copy->Copy(*f, kCopyAllButViews);
  if (copy->IsLocked()) copy->SetLock(0);
  copy->SetReadOnly(0);
  // The stores are packed before writing, as the program's own save does.
  if (CRoDtbCtrl* dtb = copy->GetDtbCtrl()) {
    dtb->Pack(-1);
    if (dtb->GetLastMemoryError(-1) == 0) CRoArrangeCtrl(copy.get()).Pack();
  }
  CRoFigManager* figs = roGetFigManager();
  if (CRoConverter* conv = figs->FindConverter(CRoFigManager::CONV_SAVE, target.c_str()))
    return SaveThroughConverter(figs, copy.get(), conv, target);
  // The native writer replaces the file only once the whole drawing is written.
  if (!IsNativeName(target)) return 0;
  return figs->DoSave(target.c_str(), copy.get(), nullptr, nullptr, nullptr) ? 1 : 0;
}

int roViewCreate(int fig) {
  CRoFig* f = Fig(fig);
  CRoViewCtrl* vc = f != nullptr ? f->GetViewCtrl() : nullptr;
  if (vc == nullptr) return -1;
  const int pos = vc->Add(static_cast<CRoView*>(nullptr), -1);
  CRoView* v = vc->GetAt(pos);
  if (v == nullptr) return -1;
  const int no = v->GetNo();
  vc->ResetArea(no, nullptr, 1);
  vc->Modify(no);
  return no;
}

int roViewDestroy(int fig, int view) {
  CRoFig* f = Fig(fig);
  CRoViewCtrl* vc = f != nullptr ? f->GetViewCtrl() : nullptr;
  if (vc == nullptr) return 0;
  if (view < 0) return vc->Remove(-1);
  CRoView* v = vc->GetView(view);
  return v != nullptr ? vc->Remove(v) : -1;
}

int roViewSetHwnd(int fig, int view, HWND hwnd) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  v->SetWindow(hwnd);
  return 1;
}

HWND roViewGetHwnd(int fig, int view) {
  CRoView* v = View(fig, view);
  return v != nullptr ? v->GetWindow() : nullptr;
}

int roViewSetDeviceArea(int fig, int view, int x1, int y1, int x2, int y2) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  const RECT rc{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return v->SetArea(&rc, nullptr, nullptr, 0);
}

int roViewGetDeviceArea(int fig, int view, int* left, int* top, int* right, int* bottom) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  RECT rc{};
  v->GetArea(&rc, nullptr, nullptr, 0);
  if (left != nullptr) *left = rc.left;
  if (top != nullptr) *top = rc.top;
  if (right != nullptr) *right = rc.right;
  if (bottom != nullptr) *bottom = rc.bottom;
  return 1;
}

int roViewSetWorldArea(int fig, int view, double x1, double y1, double x2, double y2) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  const DRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return v->SetArea(nullptr, &area, nullptr, 0);
}

int roViewGetWorldArea(int fig, int view, double* minX, double* minY, double* maxX, double* maxY, int first) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  // Nonzero: the requested area; 0: the visible area.
  DRect r{};
  v->GetArea(nullptr, &r, nullptr, first);
  if (minX != nullptr) *minX = r.minX;
  if (minY != nullptr) *minY = r.minY;
  if (maxX != nullptr) *maxX = r.maxX;
  if (maxY != nullptr) *maxY = r.maxY;
  return 1;
}

int roViewResetArea(int fig, int view) {
  CRoFig* f = Fig(fig);
  CRoViewCtrl* vc = f != nullptr ? f->GetViewCtrl() : nullptr;
  return vc != nullptr ? vc->ResetArea(view, nullptr, 1) : 0;
}

int roViewDeviceToWorld(int fig, int view, int px, int py, double* x, double* y) {
  CRoView* v = View(fig, view);
  if (v == nullptr) return 0;
  double wx = 0, wy = 0;
  v->Translate(px, py, &wx, &wy);
  if (x != nullptr) *x = wx;
  if (y != nullptr) *y = wy;
  return 1;
}

int roViewWorldToDevice(int fig, int view, double x, double y, int* px, int* py) {
  CRoFig* f = Fig(fig);
  CRoViewCtrl* vc = f != nullptr ? f->GetViewCtrl() : nullptr;
  if (vc == nullptr) return 0;
  int dx = 0, dy = 0;
  const int result = vc->Translate(view, x, y, &dx, &dy);
  if (result) {
    if (px != nullptr) *px = dx;
    if (py != nullptr) *py = dy;
  }
  return result;
}

double roViewGetFactor(int fig, int view) {
  CRoView* v = View(fig, view);
  return v != nullptr ? v->GetFactor() : 0.0;
}

int roViewDrawBkgnd(int fig, int view, HDC hdc) {
  CRoViewCtrl* vc = nullptr;
  if (View(fig, view, &vc) == nullptr) return 0;
  if (!vc->DrawBegin(view, hdc, 0)) return 0;
  vc->DrawBack(0x10000);
  vc->DrawGrid(0x10005, 0x10009);
  vc->DrawOrg(0x10008);
  vc->DrawFrame(0x10004);
  vc->DrawEnd();
  return 1;
}

int roViewDrawElem(int fig, int view, HDC hdc) {
  CRoViewCtrl* vc = nullptr;
  if (View(fig, view, &vc) == nullptr) return 0;
  if (!vc->DrawBegin(view, hdc, 0)) return 0;
  vc->Draw(-1, -1, -1);
  vc->DrawEnd();
  return 1;
}

int roViewDraw(int fig, int view, HDC hdc) {
  return roViewDrawBkgnd(fig, view, hdc) && roViewDrawElem(fig, view, hdc) ? 1 : 0;
}

// roCreateElement is defined with the wrapper registry (automation/AutRoCollection.cpp).

IDispatch* roGetFigDispatch(int fig) {
  CRoFig* f = Fig(fig);
  if (f == nullptr) return nullptr;
  return brask::aut::HandOut(brask::aut::TryNew<CAutRoFig>(f, FALSE));
}

char* roGetFilterStrings(int fig) {
  CRoFig* f = Fig(fig);
  CRoDtbCtrl* set = f != nullptr ? f->GetDtbCtrl() : nullptr;
  if (set == nullptr) return nullptr;
  const int dtbNo = set->GetActiveDtbNo();
  CRoSch sch(f, dtbNo);
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetEtype(DTB_ETYPE_CHAR, 0);
  mask.SetEtcStyleON(ELEMMASK_ETC_TYPE, 0);
  sch.SetElemMask(mask);
  sch.SetMode(SCHMODE_INSIDE | SCHMODE_NODEWHOLE | SCHMODE_ENTRY);
  sch.SchElem(-1);
  FilterTexts out;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElem hit{};
    if (!sch.GetSchElem(i, &hit) || hit.pDtb == nullptr) continue;
    CRoDtbRecord rec(DTB_LOOP_FULL);
    if (set->Read(hit.pDtb->GetDtbNo(), hit.dwElemNo, &rec) < 0 || !rec.IsCharType()) continue;
    CString text;
    if (!rec.GetDtCharString(&text)) continue;
    if (out.any) out.joined += '\x01';
    out.joined.append(text.GetString(), size_t(text.GetLength()));
    out.any = true;
  }
  if (out.joined.empty()) return nullptr;
  char* copy = static_cast<char*>(std::malloc(out.joined.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, out.joined.c_str(), out.joined.size() + 1);
  return copy;
}

}  // extern "C"
