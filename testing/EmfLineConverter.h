// Test helper: a converter plug-in for ".emf" that turns the move-to and
// line-to records of an enhanced metafile into line records, the way the
// picture resolving expects of one: scaled from the metafile's bounds to
// Size.cx x Size.cy, the top-left corner at the origin and y growing
// downwards as negative drawing y, written on ExpandLayer into the store
// WriteDbNo of the drawing it is given. It keeps the properties it was set.
// Constructing one registers it with the figure manager; include from one
// source of a test program only (it defines the class's run-time information).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "geometry/DtLine.h"

class CEmfLineConverter : public CRoConverter {
  DECLARE_DYNAMIC(CEmfLineConverter)

 public:
  // fail: DoLoad writes its first line, then reports failure.
  bool fail = false;
  int loads = 0;
  int m_hEnh = 0, m_layer = -1, m_mode = 0, m_dbNo = -1, m_addFont = -1, m_addPalette = -1;
  double m_offX = -1, m_offY = -1, m_cx = 0, m_cy = 0;
  CString m_node = "unset";

  const char* GetComment() override { return "EMF test converter"; }
  const char* GetExtType() override { return ".emf"; }
  int IsLoadEnable(const char* path, int) const override {
    const size_t n = path != nullptr ? std::strlen(path) : 0;
    return n >= 4 && strcasecmp(path + n - 4, ".emf") == 0 ? 1 : 0;
  }
  _tagROAUT_PARAM* GetAutParamMap() override {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static _tagROAUT_PARAM table[] = {
        {"hEnhMetafile", VT_I4, offsetof(CEmfLineConverter, m_hEnh)},
        {"ExpandLayer", VT_I4, offsetof(CEmfLineConverter, m_layer)},
        {"ExpandMode", VT_I4, offsetof(CEmfLineConverter, m_mode)},
        {"WriteDbNo", VT_I4, offsetof(CEmfLineConverter, m_dbNo)},
        {"Offset.x", VT_R8, offsetof(CEmfLineConverter, m_offX)},
        {"Offset.y", VT_R8, offsetof(CEmfLineConverter, m_offY)},
        {"Size.cx", VT_R8, offsetof(CEmfLineConverter, m_cx)},
        {"Size.cy", VT_R8, offsetof(CEmfLineConverter, m_cy)},
        {"NodeName.P", VT_BSTR, offsetof(CEmfLineConverter, m_node)},
        {"bAddFont", VT_I4, offsetof(CEmfLineConverter, m_addFont)},
        {"bAddPallete", VT_I4, offsetof(CEmfLineConverter, m_addPalette)},
        {nullptr, 0, 0},
    };
#pragma GCC diagnostic pop
    return table;
  }

  int DoLoad(const char* path, CRoFig* fig, CRoSyncUI*, LoadMode) override {
    ++loads;
    auto h = reinterpret_cast<HENHMETAFILE>(static_cast<uintptr_t>(static_cast<uint32_t>(m_hEnh)));
    CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (path != reinterpret_cast<const char*>(1) || set == nullptr || GetObjectType(h) != OBJ_ENHMETAFILE) return 0;
    std::string b(GetEnhMetaFileBits(h, 0, nullptr), '\0');
    if (b.size() < 108) return 0;
    GetEnhMetaFileBits(h, static_cast<UINT>(b.size()), reinterpret_cast<BYTE*>(b.data()));
    const double left = Int(b, 8), top = Int(b, 12);
    const double w = Int(b, 16) - left + 1, hgt = Int(b, 20) - top + 1;
    DPoint at{0, 0};
    for (size_t r = Word(b, 4); r + 8 <= b.size();) {
      const uint32_t type = Word(b, r), size = Word(b, r + 4);
      if (size < 8 || r + size > b.size()) return 0;
      if ((type == 27 || type == 54) && size >= 16) {
        const DPoint p{(Int(b, r + 8) - left) * m_cx / w, -(Int(b, r + 12) - top) * m_cy / hgt};
        if (type == 54) {
          CRoDtbRecord line;
          const DtLine l{at, p};
          line.SetDtLine(&l);
          line.SetLayNo(m_layer);
          if (set->Write(m_dbNo, line) < 1) return 0;
          if (fail) return 0;
        }
        at = p;
      }
      r += size;
    }
    return 1;
  }

 private:
  static uint32_t Word(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  static double Int(const std::string& b, size_t at) { return static_cast<int32_t>(Word(b, at)); }
};
IMPLEMENT_DYNAMIC(CEmfLineConverter, CRoConverter)
