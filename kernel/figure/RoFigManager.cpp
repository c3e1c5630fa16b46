// CRoFigManager: the figure list, the active figure, loading, saving and the
// splitting of multi-layout drawings. Converter loading and lookup are in
// RoFigManagerConv.cpp.
#include "figure/RoFigManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "afx/afxfile.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/RoPathString.h"
#include "base/roCalBase.h"
#include "base/roCharWidth.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoVersionModify.h"
#include "base/RoSyncUI.h"
#include "figure/roFigColor.h"
#include "figure/roFigCtrl.h"
#include "win/winfile.h"
#include "win/wintime.h"

IMPLEMENT_DYNAMIC(CRoFigManager, CObject)

namespace RoFigManager_detail {

CRoFigManager* g_pManager = nullptr;
CRoFigManagerHost* g_pHost = nullptr;

// Deletes the manager when the kernel unloads.
struct ManagerOwner {
  ~ManagerOwner() {
    CRoFigManager* p = g_pManager;
    g_pManager = nullptr;
    delete p;
  }
} g_owner;

constexpr int kMaxFigNo = 65535;
constexpr UINT IDS_SAVE_FAILED = 6015;
constexpr UINT IDS_LOAD_FAILED = 6016;
constexpr UINT IDS_ABSENT_LAYERS = 6031;
constexpr const char* kMultiDtbEntry = "[Multi DTB Figure]";
constexpr const char* kLayoutPrefix = "adPS::";
constexpr const char* kModelSpace = "adPS::*MODEL_SPACE";
constexpr const char* kLayoutAttr = "CRoACadConv";

void LogKernelString(CRoSyncUI* pSync, UINT nId) {
  if (pSync == nullptr) return;
  CString text;
  CRoLocalResource::LoadString(HalcorDLL, nId, text);
  pSync->OutputLog(0, text);
}

// Records on layers that the layer table lacks are never drawn: the log names
// those layers and counts their records, so that an empty sheet has a reason.
void LogAbsentLayers(CRoFig* pFig, CRoSyncUI* pSync) {
  CRoLayerCtrl* table = pFig->GetLayerCtrl();
  CRoLayerCtrlParts* parts = table != nullptr ? table->GetParts() : nullptr;
  if (pSync == nullptr || parts == nullptr || !parts->HasDtbCtrl()) return;
  struct Absent {
    CRoLayerCtrl* table;
    std::map<int, DWORD> records;
  } absent{table, {}};
  parts->ForEachRecordLayer(
      [](int layer, void* data) {
        auto* a = static_cast<Absent*>(data);
        if (layer >= 0 && layer < 65535 && a->table->GetLayer(layer) == nullptr) ++a->records[layer];
      },
      &absent);
  if (absent.records.empty()) return;
  CString layers;
  DWORD count = 0;
  for (const auto& [layer, records] : absent.records) {
    CString number;
    number.Format(layers.IsEmpty() ? "%d" : ", %d", layer);
    layers += number;
    count += records;
  }
  CString format, text;
  CRoLocalResource::LoadString(HalcorDLL, IDS_ABSENT_LAYERS, format);
  text.Format(format, layers.GetString(), static_cast<unsigned>(count));
  pSync->OutputLog(0, text);
}

FileAccessLog LogFromFileTime(const FILETIME& ft) {
  FileAccessLog log{};
  FILETIME local{};
  if (FileTimeToLocalFileTime(&ft, &local)) FileTimeToSystemTime(&local, &log.time);
  return log;
}

void AddNoSaveExtraData(CRoFig* pFig, const char* lpszName, const void* pData, DWORD dwSize) {
  CRoExtraDataCtrl* pCtrl = pFig->GetExtraDataCtrl();
  if (pCtrl == nullptr) return;
  CRoExtraData data;
  data.SetName(lpszName);
  data.SetNoSave(1);
  if (dwSize > 0 && data.SetSize(dwSize)) std::memcpy(data.GetBasePtr(), pData, dwSize);
  pCtrl->Add(data);
}

// The extents of a store's top-level records on every layer, in drawing
// coordinates; 0 when no record has any.
int LayoutExtents(CRoDtbCtrl* pSet, int nDtbNo, DRect* pOut) {
  DRect all{1.0, 1.0, -1.0, -1.0};
  auto add = [](DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
    pRec->GetMaxRect(reinterpret_cast<DRect*>(lData), 0, 1, nullptr, nullptr);
    return 0;
  };
  if (pSet->LoopRead(nDtbNo, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, add, reinterpret_cast<LONG_PTR>(&all), 1) < 0)
    return 0;
  if (all.maxX < all.minX) return 0;
  *pOut = all;
  return 1;
}

// One layout store turned into a figure; null when it could not be made.
CRoFig* MakeLayoutFigure(CRoFig* pSrc, CRoDtb* pLayout) {
  CObject* pObj = nullptr;
  try {
    pObj = RUNTIME_CLASS(CRoFig)->CreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  CRoFig* pFig = dynamic_cast<CRoFig*>(pObj);
  if (pFig == nullptr) {
    delete pObj;
    return nullptr;
  }
  pFig->SetNo(-1);
  pFig->Copy(*pSrc, 0x10790);
  CRoDtbCtrl* pDtbCtrl = pFig->GetDtbCtrl();
  CRoDtbCtrl* pSrcCtrl = pSrc->GetDtbCtrl();
  if (pDtbCtrl == nullptr || pSrcCtrl == nullptr) {
    delete pFig;
    return nullptr;
  }
  int nStd = pDtbCtrl->FindName(DTBCTRL_STANDARD_NAME);
  if (nStd < 0) nStd = pDtbCtrl->Create(DTBCTRL_STANDARD_NAME);
  if (nStd < 0) {
    delete pFig;
    return nullptr;
  }
  pFig->SetConverter(pSrc->GetConverter());
  if (pFig->GetFigInt() != nullptr && pSrc->GetFigInt() != nullptr)
    pFig->GetFigInt()->SetStatus(pSrc->GetFigInt()->GetStatus());

  // The part definitions first, so that the layout's placed parts find
  // theirs by name; the records then go through the editing control with a
  // zero move, which carries their table references over.
  if (CRoFigManager::CopyArrangeDefinitions(pFig, pSrc) < 0) {
    delete pFig;
    return nullptr;
  }
  if (CRoDtb* pStd = pDtbCtrl->GetPtr(nStd)) {
    pDtbCtrl->StopDisplay(nStd);
    CRoProcCtrl copy;
    const DPoint origin{0.0, 0.0};
    copy.SetData(pSrc, pLayout);
    copy.SetPrll(&origin, &origin);
    copy.Copy(pFig, pStd, 1);
    pStd->RemoveAttr(kLayoutAttr);
    pDtbCtrl->StartDisplay(nStd);
  }

  CString layoutName = pLayout->GetName();
  layoutName.Replace(kLayoutPrefix, "");
  CRoFigInt* pInt = pFig->GetFigInt();
  if (pInt != nullptr) pInt->SetFigInfoString("Name", layoutName);

  // The layout's description; without one the layout has no size.
  DWORD dwSize = 0;
  const BYTE* pAttr = static_cast<const BYTE*>(pLayout->GetAttr(kLayoutAttr, &dwSize));
  if (pAttr == nullptr || dwSize < 40) pAttr = nullptr;
  auto u32 = [&](DWORD off) {
    uint32_t v = 0;
    std::memcpy(&v, pAttr + off, 4);
    return v;
  };
  auto f64 = [&](DWORD off) {
    double v = 0;
    std::memcpy(&v, pAttr + off, 8);
    return v;
  };
  if (pInt != nullptr) {
    double w = 0.0, h = 0.0;
    if (pAttr != nullptr) {
      const double x = f64(8), y = f64(16);
      w = f64(24);
      h = f64(32);
      double inchScale = 0.0;
      if (u32(4)) pInt->SetUnit(roFindUnit("in", &inchScale, nullptr) && inchScale > 0.0 ? inchScale : 25.4, 0, nullptr);
      const DRect area{x, y, x + w, y + h};
      pInt->SetArea(&area, 0);
    }
    // A layout without size takes the extents of its records, widened by a twentieth on each side.
    DRect records{};
    if (ZERO(w) && ZERO(h) && LayoutExtents(pDtbCtrl, nStd, &records)) {
      const double mx = 0.05 * (records.maxX - records.minX), my = 0.05 * (records.maxY - records.minY);
      const DRect area{records.minX - mx, records.minY - my, records.maxX + mx, records.maxY + my};
      pInt->SetArea(&area, 0);
    }
  }
  if (pAttr != nullptr && u32(0) > 76 && dwSize >= 76) {
    const uint32_t count = u32(72);
    CRoLayerCtrl* pLayers = pFig->GetLayerCtrl();
    for (uint32_t i = 0; pLayers != nullptr && i < count && 76 + 4ull * (i + 1) <= dwSize; ++i)
      if (CRoLayer* pLayer = pLayers->GetLayer(int(u32(76 + 4 * i)))) pLayer->SetCondition(0);
  }
  const CString& srcPath = pSrc->GetPathName();
  if (!srcPath.IsEmpty())
    AddNoSaveExtraData(pFig, "Dravelin::DivFigOrgPath", srcPath.GetString(), DWORD(srcPath.GetLength() + 1));
  pDtbCtrl->ResetUndo();
  return pFig;
}

}  // namespace RoFigManager_detail

using namespace RoFigManager_detail;

CRoFigManager* roGetFigManager() {
  if (g_pManager == nullptr) g_pManager = new CRoFigManager;
  return g_pManager;
}

CRoFigManager* roPeekFigManager() { return g_pManager; }

CRoFig* roGetFigActive() { return g_pManager != nullptr ? g_pManager->GetActive() : nullptr; }

CRoFigManager::CRoFigManager() = default;

CRoFigManager::~CRoFigManager() {
  Remove(-1);
  m_convItems.RemoveAll();
  if (g_pManager == this) g_pManager = nullptr;
}

void CRoFigManager::SetHost(CRoFigManagerHost* pHost) { g_pHost = pHost; }
CRoFigManagerHost* CRoFigManager::GetHost() { return g_pHost; }

// ---------------------------------------------------------------------------
// Figures

int CRoFigManager::FreeNumber(int nNo) const {
  if (nNo < 0) {
    for (int n = 0; n <= kMaxFigNo; ++n)
      if (GetIndex(n) < 0) return n;
    return -1;
  }
  return nNo > kMaxFigNo || GetIndex(nNo) >= 0 ? -1 : nNo;
}

int CRoFigManager::Add(CRoFig* pFig, int nNo) {
  // A figure already in the list would be deleted twice on removal.
  if (pFig != nullptr && GetIndex(pFig) >= 0) return -1;
  nNo = FreeNumber(nNo);
  if (nNo < 0) return -1;
  if (pFig == nullptr) pFig = new CRoFig(nNo);
  pFig->SetNo(nNo);
  m_figs.push_back(pFig);
  return GetCount() - 1;
}

int CRoFigManager::Add(const CRoFig& src, int nNo) {
  nNo = FreeNumber(nNo);
  if (nNo < 0) return -1;
  return Add(new CRoFig(src), nNo);
}

int CRoFigManager::Remove(int nIndex) {
  if (nIndex >= GetCount()) return 0;
  if (nIndex >= 0) {
    CRoFig* pFig = m_figs[size_t(nIndex)];
    if (pFig != nullptr && pFig->GetNo() == m_nActive) m_nActive = -1;
    m_figs.erase(m_figs.begin() + nIndex);
    delete pFig;
    return 1;
  }
  for (size_t i = m_figs.size(); i-- > 0;)
    if (m_figs[i] != nullptr) m_figs[i]->SetFigFather(nullptr, -1, 0, 0);
  std::vector<CRoFig*> all;
  all.swap(m_figs);
  m_nActive = -1;
  for (CRoFig* p : all) delete p;
  return 1;
}

int CRoFigManager::Remove(CRoFig* pFig) {
  const int i = GetIndex(pFig);
  return i < 0 ? 0 : Remove(i);
}

int CRoFigManager::GetIndex(int nNo) const {
  for (size_t i = 0; i < m_figs.size(); ++i)
    if (m_figs[i] != nullptr && m_figs[i]->GetNo() == nNo) return int(i);
  return -1;
}

int CRoFigManager::GetIndex(const CRoFig* pFig) const {
  if (pFig == nullptr) return -1;
  for (size_t i = 0; i < m_figs.size(); ++i)
    if (m_figs[i] == pFig) return int(i);
  return -1;
}

CRoFig& CRoFigManager::operator[](int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount() || m_figs[size_t(nIndex)] == nullptr) AfxThrowInvalidArgException();
  return *m_figs[size_t(nIndex)];
}

CRoFig* CRoFigManager::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_figs[size_t(nIndex)] : nullptr;
}

int CRoFigManager::SetAt(int nIndex, CRoFig* pFig) {
  if (nIndex < 0 || nIndex >= GetCount() || pFig == nullptr) return 0;
  CRoFig* pOld = m_figs[size_t(nIndex)];
  if (pOld == nullptr || GetIndex(pFig) >= 0) return 0;
  pFig->SetNo(pOld->GetNo());
  m_figs[size_t(nIndex)] = pFig;
  return 1;
}

CRoFig* CRoFigManager::GetFig(int nNo) const { return GetAt(GetIndex(nNo)); }

CRoFig* CRoFigManager::GetFig(HWND hWnd) const {
  if (hWnd == nullptr) return GetActive();
  for (CRoFig* p : m_figs)
    if (p != nullptr && p->HasViewOnWindow(hWnd)) return p;
  // Windows the views do not know (a host's own) are the host's to tell.
  return g_pHost != nullptr ? g_pHost->GetFigOfWindow(hWnd) : nullptr;
}

CRoFig* CRoFigManager::GetFig(CWnd* pWnd) const {
  if (pWnd == nullptr) return GetActive();
  return g_pHost != nullptr ? GetFig(g_pHost->GetWindowHandle(pWnd)) : nullptr;
}

CRoFig* CRoFigManager::GetFig(CDocument* pDoc) const {
  if (pDoc == nullptr) return GetActive();
  if (g_pHost == nullptr) return nullptr;
  std::vector<HWND> windows;
  g_pHost->GetViewWindows(pDoc, windows);
  for (HWND h : windows)
    if (h != nullptr)
      if (CRoFig* p = GetFig(h)) return p;
  return nullptr;
}

CRoFig* CRoFigManager::GetFig(const char* lpszPath) const {
  if (lpszPath == nullptr) return nullptr;
  for (CRoFig* p : m_figs)
    if (p != nullptr && CRoPathString::CompareUNC(p->GetPathName(), lpszPath)) return p;
  return nullptr;
}

int CRoFigManager::SetActive(int nNo) {
  CRoFig* pFig = GetFig(nNo);
  if (pFig == nullptr) return 0;
  m_nActive = nNo;
  if (const CRoFigInt* pInt = pFig->GetFigInt()) roCalErrDistSet(pInt->GetErrorDist());
  return 1;
}

int CRoFigManager::SetActive(CRoFig* pFig) {
  if (pFig == nullptr) {
    m_nActive = -1;
    return 1;
  }
  return SetActive(pFig->GetNo());
}

CRoFig* CRoFigManager::GetActive() const { return m_nActive < 0 ? nullptr : GetFig(m_nActive); }

CDocument* CRoFigManager::GetDocument(CRoFig* pFig) const {
  if (g_pHost == nullptr || pFig == nullptr) return nullptr;
  std::vector<CDocument*> docs;
  g_pHost->GetDocuments(docs);
  for (CDocument* pDoc : docs) {
    std::vector<HWND> windows;
    g_pHost->GetViewWindows(pDoc, windows);
    if (windows.empty()) {
      if (pFig == GetActive()) return pDoc;
      continue;
    }
    for (HWND h : windows)
      if (GetFig(h) == pFig) return pDoc;
  }
  return nullptr;
}

int CRoFigManager::CloseChildAll(CRoFig* pFather) {
  std::vector<const CRoFig*> closing;
  return CloseChildAll(pFather, closing);
}

int CRoFigManager::CloseChildAll(CRoFig* pFather, std::vector<const CRoFig*>& closing) {
  if (pFather == nullptr) return 0;
  // A father already being closed further up is not entered again, so that
  // father links that loop end.
  if (std::find(closing.begin(), closing.end(), pFather) != closing.end()) return 0;
  closing.push_back(pFather);
  int count = 0;
  for (int i = 0; i < GetCount();) {
    CRoFig* fig = GetAt(i);
    if (fig == nullptr || fig->GetFigFather() != pFather) {
      ++i;
      continue;
    }
    if (fig->GetChildCount() > 0) {
      if (const int n = CloseChildAll(fig, closing)) {
        count += n;
        i = 0;
        continue;
      }
    }
    CDocument* doc = GetDocument(fig);
    fig->SetFigFather(nullptr, -1, 0, 0);
    if (doc != nullptr && g_pHost != nullptr) g_pHost->CloseDocument(doc);
    ++count;
    // The same index is examined again: it holds the next figure once this
    // one has left the list, or this one, now unlinked, which is passed over.
  }
  closing.pop_back();
  return count;
}

CDocument* CRoFigManager::GetOpenDocument(const char* lpszPath) const {
  if (g_pHost == nullptr || lpszPath == nullptr) return nullptr;
  std::vector<CDocument*> docs;
  g_pHost->GetDocuments(docs);
  for (CDocument* pDoc : docs)
    if (CRoPathString::CompareUNC(g_pHost->GetDocumentPath(pDoc), lpszPath)) return pDoc;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Loading and saving

int CRoFigManager::DoLoad(const char* lpszPath, CRoFig* pFig, CRoConverter*, CRoSyncUI* pSync) {
  if (lpszPath == nullptr || pFig == nullptr) return 0;
  // A path that reads as the old open-file form is never taken as an address.
  if (CRoFig::IsOpenFileForm(lpszPath)) {
    LogKernelString(pSync, IDS_LOAD_FAILED);
    return 0;
  }
  CRoConverter* pConv = FindConverter(CONV_LOAD, lpszPath);
  if (pConv != nullptr) return LoadWith(lpszPath, pFig, pConv, pSync);
  if (!CRoFig::IsKindFig(lpszPath, nullptr)) return 0;
  CRoVersionModifyLog upgradeLog(pSync);
  const int result = pFig->Load(lpszPath, 0, 0);
  // The native load set the full path name; keep it.
  FinishLoad(result, result ? pFig->GetPathName().GetString() : lpszPath, pFig, nullptr, pSync);
  return result;
}

int CRoFigManager::DoLoad(CFile& file, const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv,
                          CRoSyncUI* pSync) {
  if (lpszDisplayPath == nullptr || pFig == nullptr) return 0;
  if (pConv != nullptr) return LoadWith(lpszDisplayPath, pFig, pConv, pSync);
  CRoVersionModifyLog upgradeLog(pSync);
  const int result = pFig->Load(file, lpszDisplayPath, 0, CRoFig::RO_READONLY);
  FinishLoad(result, lpszDisplayPath, pFig, nullptr, pSync);
  return result;
}

int CRoFigManager::LoadWith(const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync) {
  CRoDtbCtrl* pDtbCtrl = pFig->GetDtbCtrl();
  if (pDtbCtrl == nullptr) return 0;
  int nStd = pDtbCtrl->FindName(DTBCTRL_STANDARD_NAME);
  if (nStd < 0) nStd = pDtbCtrl->Create(DTBCTRL_STANDARD_NAME);
  if (nStd < 0) return 0;
  DWORD dwCond = 0;
  pDtbCtrl->GetCondition(nStd, &dwCond);
  pDtbCtrl->SetCondition(nStd, dwCond | 0x2);

  CObArray procs;
  GetSubEntityProc(procs);
  for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    if (auto* p = static_cast<CRoSubEntityProc*>(procs[i])) p->OnLoadBegin(pFig, pConv, lpszDisplayPath);
  int result = pConv->DoLoad(lpszDisplayPath, pFig, pSync, CRoConverter::LOAD_NORMAL);
  for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    if (auto* p = static_cast<CRoSubEntityProc*>(procs[i])) p->OnLoadEnd(pFig, pConv, lpszDisplayPath);

  pDtbCtrl = pFig->GetDtbCtrl();
  nStd = pDtbCtrl != nullptr ? pDtbCtrl->FindName(DTBCTRL_STANDARD_NAME) : -1;
  if (nStd < 0) return 0;
  if (CRoFigInt* pInt = pFig->GetFigInt()) {
    FileAccessLog saved{};
    pInt->GetAccessLog(1, &saved);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (saved.time.wYear == 0) {
      FileAccessLog created{}, written{};
      if (GetFileAttributesExA(lpszDisplayPath, GetFileExInfoStandard, &data)) {
        created = LogFromFileTime(data.ftCreationTime);
        written = LogFromFileTime(data.ftLastWriteTime);
      }
      pInt->SetAccessLog(0, &created);
      pInt->SetAccessLog(1, &written);
    }
  }
  pDtbCtrl->SetCondition(nStd, dwCond);
  FinishLoad(result, lpszDisplayPath, pFig, pConv, pSync);
  return result;
}

void CRoFigManager::FinishLoad(int result, const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv,
                               CRoSyncUI* pSync) {
  if (!result) {
    LogKernelString(pSync, IDS_LOAD_FAILED);
    return;
  }
  if (CRoFigInt* pInt = pFig->GetFigInt()) {
    ColorInfo colors{};
    pInt->GetColorInfo(&colors);
    if (roCheckPaletteIndex(&colors)) pInt->SetColorInfo(&colors);
    pInt->SetSaveColorInfo(&colors);
  }
  // The native load has marked the layers its records use already; a
  // converter's records are counted here.
  if (pConv != nullptr)
    if (CRoLayerCtrl* pLayers = pFig->GetLayerCtrl()) pLayers->Modify(-1);
  const CString display = lpszDisplayPath;  // may be the figure's own path name
  pFig->SetPathName(display);
  pFig->SetConverter(pConv);
  LogAbsentLayers(pFig, pSync);
}

namespace {

// 1 when a procedure beyond the kernel's own is registered: only such a
// procedure has save hooks that may rewrite the drawing being written.
int HasForeignProcedure() {
  CRoEntityProcRegistry& registry = CRoEntityProcRegistry::Get();
  int count = 0;
  const char* const* kernel = CRoEntityProcRegistry::GetKernelTable(&count);
  for (CRoEntityProcRuntime* entry : registry.GetRuntimeList()) {
    const char* name = entry != nullptr ? entry->GetClassNameA() : nullptr;
    if (name == nullptr || registry.IsNameListed(name)) continue;
    if (std::none_of(kernel, kernel + count, [name](const char* k) { return std::strcmp(k, name) == 0; }))
      return 1;
  }
  return 0;
}

}  // namespace

int CRoFigManager::SaveDrawing(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync,
                               const char* lpszStreamPath) {
  // The native writer runs the save hooks itself, around the drawing's data.
  if (pConv == nullptr) return pFig->Save(lpszPath, 1, lpszStreamPath);
  CObArray procs;
  GetSubEntityProc(procs);
  for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    if (auto* p = static_cast<CRoSubEntityProc*>(procs[i])) p->OnSaveBegin(pFig, pConv, lpszPath);
  const int result = pConv->DoSave(lpszPath, pFig, pSync, lpszStreamPath);
  for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    if (auto* p = static_cast<CRoSubEntityProc*>(procs[i])) p->OnSaveEnd(pFig, pConv, lpszPath);
  return result;
}

int CRoFigManager::DoSave(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync,
                          const char* lpszStreamPath) {
  if (lpszPath == nullptr || pFig == nullptr || CRoFig::IsOpenFileForm(lpszPath)) {
    LogKernelString(pSync, IDS_SAVE_FAILED);
    return 0;
  }
  int result = 0;
  // A figure outside the list is the caller's own copy: its hooks may
  // change it as they like.
  if (!HasForeignProcedure() || GetIndex(pFig) < 0) {
    result = SaveDrawing(lpszPath, pFig, pConv, pSync, lpszStreamPath);
  } else {
    // The hooks may rewrite what is written (stores left out, another store
    // saved as the drawing): they get a copy, and the open drawing keeps its
    // stores, records and undo history.
    // The copy replaces the file the drawing's lock holds; the lock comes back on every way out.
    struct Relock {
      CRoFig* fig;
      int was;
      ~Relock() {
        if (was) fig->SetLock(1);
      }
    } relock{pFig, pFig->IsLocked()};
    if (relock.was) pFig->SetLock(0);
    std::unique_ptr<CRoFig> copy(static_cast<CRoFig*>(RUNTIME_CLASS(CRoFig)->CreateObject()));
    if (copy != nullptr) {
      *copy = *pFig;
      result = SaveDrawing(lpszPath, copy.get(), pConv, pSync, lpszStreamPath);
    }
    if (result && pConv == nullptr) {
      // What the native save leaves on the drawing it writes.
      pFig->SetPathName(copy->GetPathName());
      CRoFigInt* from = copy->GetFigInt();
      CRoFigInt* to = pFig->GetFigInt();
      FileAccessLog log{};
      for (int n = 0; n < 2 && from != nullptr && to != nullptr; ++n)
        if (from->GetAccessLog(n, &log)) to->SetAccessLog(n, &log);
    }
  }
  if (!result) LogKernelString(pSync, IDS_SAVE_FAILED);
  return result;
}

int CRoFigManager::DivideFigPerDtb(CRoFig* pFig, CObArray& out) {
  if (pFig == nullptr) return -1;
  CRoExtraDataCtrl* pExtra = pFig->GetExtraDataCtrl();
  const CRoExtraData* pMulti = pExtra != nullptr ? pExtra->GetData(kMultiDtbEntry) : nullptr;
  if (pMulti == nullptr || pMulti->GetSize() == 0) return 0;
  CRoConverter* pConv = pFig->GetConverter();
  if (pConv == nullptr) return 0;
  static const char* const kClasses[] = {"CRoDwgConv", "CRoDxfConv", "CRoConvAcadTeighaDwg", "CRoConvAcadTeighaDxf"};
  const char* cls = pConv->GetClassStringA();
  bool known = false;
  for (const char* c : kClasses) known = known || (cls != nullptr && std::strcmp(cls, c) == 0);
  if (!known) return 0;
  CRoDtbCtrl* pDtbCtrl = pFig->GetDtbCtrl();
  if (pDtbCtrl == nullptr) return 0;

  // The walk stops at the first layout that cannot be made a figure; the
  // layouts made so far leave the source, the others stay in it.
  std::vector<CRoFig*> made;
  std::vector<CString> consumed;
  for (int no = pDtbCtrl->GetNextDtbNo(-1); no >= 0; no = pDtbCtrl->GetNextDtbNo(no)) {
    CRoDtb* pDtb = pDtbCtrl->GetPtr(no);
    if (pDtb == nullptr || std::strncmp(pDtb->GetName(), kLayoutPrefix, 6) != 0) continue;
    if (std::strcmp(pDtb->GetName(), kModelSpace) == 0) {
      consumed.push_back(pDtb->GetName());
      continue;
    }
    CRoFig* pNew = MakeLayoutFigure(pFig, pDtb);
    if (pNew == nullptr) break;
    made.push_back(pNew);
    consumed.push_back(pDtb->GetName());
  }
  for (const CString& name : consumed) pDtbCtrl->Destroy(name);
  for (CRoFig* p : made) out.Add(p);
  if (out.GetSize() > 0) AddNoSaveExtraData(pFig, "Dravelin::DivFig", nullptr, 0);
  return int(out.GetSize());
}

// ---------------------------------------------------------------------------
// Entity procedures (the registrations live in the procedure registry)

int CRoFigManager::GetEntityProc(CObArray& ar) { return CRoEntityProcRegistry::Get().GetEntityProc(ar); }
int CRoFigManager::GetSubEntityProc(CObArray& ar) { return CRoEntityProcRegistry::Get().GetSubEntityProc(ar); }
CRoEntityProc* CRoFigManager::GetEntityProc(const char* lpszClassName) {
  return CRoEntityProcRegistry::Get().GetEntityProc(lpszClassName);
}
CRoSubEntityProc* CRoFigManager::GetSubEntityProc(const char* lpszClassName) {
  return CRoEntityProcRegistry::Get().GetSubEntityProc(lpszClassName);
}
CRoEntityProc* CRoFigManager::GetSuperEntityProc() const { return CRoEntityProcRegistry::Get().GetSuperEntityProc(); }
CRoEntityProc* CRoFigManager::SetSuperEntityProc(CRoEntityProc* pProc) {
  return CRoEntityProcRegistry::Get().SetSuperEntityProc(pProc);
}
int CRoFigManager::IsNameListed(const char* lpszName) const {
  return CRoEntityProcRegistry::Get().IsNameListed(lpszName);
}
CStringList& CRoFigManager::GetExcludeList() { return CRoEntityProcRegistry::Get().GetExcludeList(); }
