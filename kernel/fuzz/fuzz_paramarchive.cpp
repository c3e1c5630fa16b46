// Parametric archive fuzz target: the first byte chooses the stored form the
// rest is read as: 0 a parameter item, 1 an operation record, 2 a controller,
// 3 the placement data of a placed part. What reads is used (keywords
// rebuilt and replaced, display order applied, items collected), written
// again and read back, and must give the same bytes. Damaged forms must end
// in the archive's refusals, never in a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamOpRec.h"
#include "entities/RoParamPropItem.h"

namespace fuzz_paramarchive_detail {

template <class F>
bool Read(const uint8_t* data, size_t size, F read) {
  std::string copy(reinterpret_cast<const char*>(data), size);
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

template <class F>
std::string Write(F write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Written, read back and written again: the same bytes.
template <class T, class F>
void RoundTrip(T& obj, F serialize) {
  const std::string once = Write([&](CArchive& ar) { serialize(obj, ar); });
  T back;
  if (!Read(reinterpret_cast<const uint8_t*>(once.data()), once.size(), [&](CArchive& ar) { serialize(back, ar); }))
    std::abort();
  if (Write([&](CArchive& ar) { serialize(back, ar); }) != once) std::abort();
}

void UseController(CRoParamOpCtrl& ctrl) {
  ctrl.UpdateKeywordMap(nullptr);
  for (int i = 0; i < ctrl.GetCount(); ++i) {
    const CRoParamPropArray& items = ctrl.GetOpRec(i)->GetItems();
    for (INT_PTR k = 0; k < items.GetSize(); ++k) {
      if (items[k] == nullptr) continue;
      CString text = items[k]->m_strValue;
      ctrl.ReplaceKeyword(text);
      ctrl.GetOpRec(i)->ExtractParameter(items[k]);
    }
  }
  CRoParamPropArray out;
  ctrl.CollectParamItem(0x010F, &out);
  ctrl.ApplyDispOrder(&out);
  ctrl.CreateUserParamItemName();
}

}  // namespace fuzz_paramarchive_detail

int FuzzParamArchive(const uint8_t* data, size_t size) {
  using namespace fuzz_paramarchive_detail;
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 4;
  ++data;
  --size;
  switch (kind) {
    case 0: {
      CRoParamPropItem item;
      auto s = [](CRoParamPropItem& o, CArchive& ar) { o.Serialize(ar); };
      if (Read(data, size, [&](CArchive& ar) { s(item, ar); })) RoundTrip(item, s);
      break;
    }
    case 1: {
      CRoParamOpRec op;
      auto s = [](CRoParamOpRec& o, CArchive& ar) { o.Serialize(ar); };
      if (Read(data, size, [&](CArchive& ar) { s(op, ar); })) {
        for (INT_PTR i = 0; i < op.GetTargets().GetSize(); ++i) {
          ParamSubExData* p = CRoParamOpRec::CreateParamSubExData(op, op.GetTargets()[i]);
          CRoParamOpRec::DestroyParamSubExData(p);
        }
        RoundTrip(op, s);
      }
      break;
    }
    case 2: {
      CRoParamOpCtrl ctrl;
      auto s = [](CRoParamOpCtrl& o, CArchive& ar) { o.Serialize(ar); };
      if (Read(data, size, [&](CArchive& ar) { s(ctrl, ar); })) {
        UseController(ctrl);
        RoundTrip(ctrl, s);
      }
      break;
    }
    default: {
      CRoParamOpCtrl ctrl;
      auto s = [](CRoParamOpCtrl& o, CArchive& ar) { o.SerializeArrangeData(ar); };
      if (Read(data, size, [&](CArchive& ar) { s(ctrl, ar); })) RoundTrip(ctrl, s);
      break;
    }
  }
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzParamArchive(data, size); }
#endif
