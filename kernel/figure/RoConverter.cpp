// CRoConverter: registration, named parameters and the default operations.
#include "figure/RoConverter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/RoLocalResource.h"
#include "base/RoPathString.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "win/codepage.h"

IMPLEMENT_DYNAMIC(CRoConverter, CObject)

CRoLocalResource::CRoLocalResource(const CRoConverter* converter) : CRoLocalResource() {
  if (converter != nullptr) Attach(converter->GetResourceHandle(), converter->GetInstance());
}

namespace RoConverter_detail {

// Guards GetConverter against a claiming test that asks again.
thread_local bool g_inGetConverter = false;

bool IsStringType(VARTYPE vt) { return vt == VT_BSTR || vt == VT_LPSTR; }

// The table entry of that name (case-insensitive); null for none.
const CRoConverter::_tagROAUT_PARAM* FindParam(const CRoConverter::_tagROAUT_PARAM* table, const char* name) {
  if (table == nullptr || name == nullptr) return nullptr;
  for (; table->name != nullptr; ++table)
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(table->name), reinterpret_cast<const unsigned char*>(name)) ==
        0)
      return table;
  return nullptr;
}

}  // namespace RoConverter_detail

CRoConverter::CRoConverter() { roGetFigManager()->RegisterConverter(this); }

CRoConverter::~CRoConverter() {
  // The list does not own converters; one that goes away leaves it, so that
  // no lookup reaches a destroyed object.
  if (CRoFigManager* pMgr = roPeekFigManager()) pMgr->UnregisterConverter(this);
}

void* CRoConverter::ParamAddress(const _tagROAUT_PARAM& entry) const {
  if (entry.place <= 0xFFFF)
    return const_cast<char*>(reinterpret_cast<const char*>(this)) + entry.place;
  return reinterpret_cast<void*>(entry.place);
}

int CRoConverter::SetProperty(const char* lpszName, const VARIANT& value) {
  using namespace RoConverter_detail;
  _tagROAUT_PARAM* table = GetAutParamMap();
  if (table == nullptr) return -9;
  const _tagROAUT_PARAM* entry = FindParam(table, lpszName);
  if (entry == nullptr) return -1;

  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT)) {
    v = v->pvarVal;
    if (v == nullptr || v->vt == (VT_BYREF | VT_VARIANT)) return 0;
  }
  VARTYPE vt = v->vt;
  std::string text;
  if (vt == VT_BSTR) text = brask::MultiByteFromBstr(v->bstrVal);
  if (vt == VT_LPSTR && v->pszVal != nullptr) text = v->pszVal;

  long lNumber = 0;
  double dNumber = 0;
  if ((entry->type == VT_I4 || entry->type == VT_R8 || entry->type == VT_BOOL) && IsStringType(vt)) {
    char* end = nullptr;
    if (entry->type == VT_R8) {
      dNumber = std::strtod(text.c_str(), &end);
    } else {
      lNumber = std::strtol(text.c_str(), &end, 10);
    }
    if (end != text.c_str()) vt = VARTYPE(entry->type);
  } else if (vt == VT_I4) {
    lNumber = v->lVal;
  } else if (vt == VT_R8) {
    dNumber = v->dblVal;
  } else if (vt == VT_BOOL) {
    lNumber = v->boolVal;
  }
  const bool stringEntry = entry->type == VT_BSTR || entry->type == VT_LPSTR;
  if (vt != entry->type && !(stringEntry && IsStringType(vt))) return -2;

  void* place = ParamAddress(*entry);
  switch (entry->type) {
    case VT_I4: *static_cast<int*>(place) = int(lNumber); break;
    case VT_BOOL: *static_cast<int*>(place) = int(SHORT(lNumber)); break;
    case VT_R8: *static_cast<double*>(place) = dNumber; break;
    case VT_BSTR:
    case VT_LPSTR: *static_cast<CString*>(place) = text.c_str(); break;
    default: break;
  }
  return 0;
}

int CRoConverter::GetProperty(const char* lpszName, VARIANT& value) const {
  using namespace RoConverter_detail;
  VariantClear(&value);
  const _tagROAUT_PARAM* entry = FindParam(const_cast<CRoConverter*>(this)->GetAutParamMap(), lpszName);
  if (entry == nullptr) return 0;
  void* place = ParamAddress(*entry);
  switch (entry->type) {
    case VT_I4:
      value.vt = VT_I4;
      value.lVal = *static_cast<const int*>(place);
      break;
    case VT_BOOL:
      value.vt = VT_BOOL;
      value.boolVal = VARIANT_BOOL(*static_cast<const int*>(place));
      break;
    case VT_R8:
      value.vt = VT_R8;
      value.dblVal = *static_cast<const double*>(place);
      break;
    case VT_LPSTR:
      value.vt = VT_LPSTR;
      value.pszVal = const_cast<LPSTR>(static_cast<const CString*>(place)->GetString());
      break;
    case VT_BSTR:
      value.vt = VT_BSTR;
      value.bstrVal = brask::BstrFromMultiByte(static_cast<const CString*>(place)->GetString());
      break;
    default: break;
  }
  return 1;
}

int CRoConverter::IsUnitSave(double dScale) const {
  return dScale != 0.0 && std::fabs(1.0 - 1.0 / dScale) < 1e-6 ? 1 : 0;
}

int CRoConverter::DrawImage(HDC hDC, const RECT& rect, const char* lpszPath, CRoSyncUI* pSync) {
  if (hDC == nullptr || lpszPath == nullptr) return 0;
  CRoFig fig(-1);
  const int ok = DoLoad(lpszPath, &fig, pSync, LOAD_IMAGE);
  if (ok) {
    if (CRoLayerCtrl* pLayers = fig.GetLayerCtrl()) pLayers->Modify(-1);
    fig.Preview(hDC, &rect, 0, nullptr);
  }
  return ok;
}

int CRoConverter::LoadTemplate(CRoFig* pFig, const char* lpszPath) {
  if (pFig == nullptr || lpszPath == nullptr) return 0;
  CRoDtbCtrl* pDtbCtrl = pFig->GetDtbCtrl();
  DWORD dwActiveCond = 0;
  const int nActive = pDtbCtrl != nullptr ? pDtbCtrl->GetActiveDtbNo() : -1;
  if (pDtbCtrl != nullptr) pDtbCtrl->GetCondition(nActive, &dwActiveCond);
  if (!pFig->Load(lpszPath, 0, 0)) return 0;
  pDtbCtrl = pFig->GetDtbCtrl();
  if (pDtbCtrl != nullptr) {
    for (int no = pDtbCtrl->GetNextDtbNo(-1); no >= 0; no = pDtbCtrl->GetNextDtbNo(no))
      if (CRoDtb* p = pDtbCtrl->GetPtr(no)) p->RemoveAll();
    pDtbCtrl->SetCondition(pDtbCtrl->GetActiveDtbNo(), dwActiveCond | 0x2);
  }
  if (CRoLayerCtrl* pLayers = pFig->GetLayerCtrl()) pLayers->Remove(-1);
  if (CRoFigInt* pInt = pFig->GetFigInt()) {
    static const char* const kKeys[] = {"Name",    "Number",  "Designer", "Note[1]",
                                        "Note[2]", "Note[3]", "Note[4]",  "Note[5]"};
    for (const char* key : kKeys) pInt->SetFigInfoString(key, "");
    CString name = CRoPathString(lpszPath).GetFname(1);
    if (name.GetLength() > 64) name = name.Left(64);
    pInt->SetTemplateName(name);
  }
  return 1;
}

int CRoConverter::GetConvItem(CObArray& entries) {
  entries.Add(new CRoConvItem(this, 0));
  return 1;
}

CString CRoConverter::GetFilterNameString(int) {
  CString s;
  const char* comment = GetComment();
  const char* ext = GetExtType();
  if (comment != nullptr && *comment != 0 && ext != nullptr && *ext != 0) s.Format("%s (*%s)", comment, ext);
  return s;
}

const char* CRoConverter::GetClassStringA() const { return GetRuntimeClass()->m_lpszClassName; }

const char* CRoConverter::GetClassString() {
  if (m_strClassName.IsEmpty()) m_strClassName = GetClassStringA();
  return m_strClassName;
}

CRoConverter* CRoConverter::GetConverter(const char* lpszPath, int bLoad) const {
  using namespace RoConverter_detail;
  if (g_inGetConverter) return nullptr;
  CRoFigManager* pMgr = roPeekFigManager();
  if (pMgr == nullptr) return nullptr;
  g_inGetConverter = true;
  CRoConverter* pFound = nullptr;
  const std::vector<CRoConverter*> list = pMgr->GetConverterList();
  for (int lenient = 0; lenient < 2 && pFound == nullptr; ++lenient) {
    for (CRoConverter* p : list) {
      if (p == this) continue;
      if (bLoad ? p->IsLoadEnable(lpszPath, lenient) : p->IsSaveEnable(lpszPath, lenient)) {
        pFound = p;
        break;
      }
    }
  }
  g_inGetConverter = false;
  return pFound;
}

// ---------------------------------------------------------------------------
// CRoConvLoad

IMPLEMENT_DYNCREATE(CRoConvLoad, CRoVirtualMem)

CRoConvLoad::CRoConvLoad() = default;

CRoConvLoad::CRoConvLoad(const char* lpszPath, CRoFig* pFig) : m_pFig(pFig) {
  if (lpszPath != nullptr) {
    std::strncpy(m_szFilePath, lpszPath, sizeof m_szFilePath - 1);
    m_szFilePath[sizeof m_szFilePath - 1] = 0;
  }
}

CRoConvLoad::~CRoConvLoad() = default;

CRoConvLoad& CRoConvLoad::operator=(const CRoConvLoad& other) {
  if (this == &other) return *this;
  CRoVirtualMem::operator=(other);
  std::memcpy(m_szFilePath, other.m_szFilePath, sizeof m_szFilePath);
  m_pFig = other.m_pFig;
  return *this;
}

// ---------------------------------------------------------------------------
// Flattening helpers

namespace {
CRoConverter::HatchingHooks& Hooks() {
  static CRoConverter::HatchingHooks s_hooks{};
  return s_hooks;
}
}  // namespace

void CRoConverter::SetHatchingHooks(const HatchingHooks* pHooks) {
  Hooks() = pHooks != nullptr ? *pHooks : HatchingHooks{};
}

int CRoConverter::FillElem2Hatching(const CRoDtbRecord& rec, CRoHatching* pHatch, unsigned flags) {
  if (Hooks().fillElem2Hatching == nullptr) return 0;
  return Hooks().fillElem2Hatching(rec, pHatch, flags);
}

int CRoConverter::Resolve(CRoFig* pFig, const CStringList* pNames) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return 0;
  const int no = set->GetActiveDtbNo();
  CRoDtb* dtb = no >= 0 ? set->GetPtr(no) : nullptr;
  if (dtb == nullptr) return 0;
  // Deletions are no longer logged.
  dtb->SetCondition(dtb->GetCondition() | 0x2);

  // Records of the named procedures are placed as they stand.
  const CRoArrangeNames names(pNames);
  ArrangeParam param;
  std::memset(&param, 0, sizeof param);
  param.Zoom = DPoint{1, 1};
  param.Unit = pFig->GetFigInt() != nullptr ? pFig->GetFigInt()->GetUnit() : 1.0;

  CRoProcCtrl ctrl;
  ctrl.SetData(pFig, dtb);
  ctrl.Resolve(&param, pFig, dtb);

  set->Pack(-1, nullptr);
  if (Hooks().packArrange != nullptr) Hooks().packArrange(pFig);
  if (CRoLayerCtrl* layers = pFig->GetLayerCtrl()) layers->Modify(-1);
  return 1;
}

CRoFig* CRoConverter::ResolveCopy(CRoFig* pFig, const CStringList* pNames) {
  if (pFig == nullptr) return nullptr;
  CRoFig* copy = pFig->Duplicate(static_cast<unsigned>(-65));
  if (copy == nullptr) return nullptr;
  if (Resolve(copy, pNames) == 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}
