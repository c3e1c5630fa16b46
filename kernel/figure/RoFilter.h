// A layer filter: selects layers by a name pattern, by their properties and
// by a set of optional layers that always pass.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoFlags.h"

class CArchive;
class CRoLayer;

constexpr uint32_t FILTER_REVERSE = 0x1;
constexpr uint32_t FILTER_OUTSIDE_VISIBLE = 0x2;
constexpr uint32_t FILTER_SCALEXY = 0x4;

class CRoFilter : public CObject {
  DECLARE_SERIAL(CRoFilter)

 public:
  CRoFilter();
  CRoFilter(const CRoFilter& other);
  CRoFilter& operator=(const CRoFilter& other);
  ~CRoFilter() override;

  // Writes version 2 without the optional layers (they travel in the layer
  // table's extra data).
  void Serialize(CArchive& ar) override;

  const CString& GetName() const { return m_strName; }
  int SetName(const char* name);
  const CString& GetFilterString() const { return m_strFilter; }
  int SetFilterString(const char* pattern);
  const CString& GetComment() const { return m_strComment; }
  void SetComment(const char* comment) { m_strComment = comment != nullptr ? comment : ""; }

  int GetPrint() const { return m_byPrint; }
  void SetPrint(int c) { m_byPrint = static_cast<uint8_t>(c); }
  int GetUsed() const { return m_byUsed; }
  void SetUsed(int c) { m_byUsed = static_cast<uint8_t>(c); }
  int GetScale() const { return m_byScale; }
  void SetScale(int c) { m_byScale = static_cast<uint8_t>(c); }

  int GetPen(int* pen) const { return Rule(m_byPen, m_nPen, pen); }
  void SetPen(int c, int pen) { m_byPen = static_cast<uint8_t>(c), m_nPen = pen; }
  int GetColorNo(int* color) const { return Rule(m_byColor, m_nColor, color); }
  void SetColorNo(int c, int color) { m_byColor = static_cast<uint8_t>(c), m_nColor = color; }
  int GetLineStyleNo(int* style) const { return Rule(m_byLineStyle, m_nLineStyle, style); }
  void SetLineStyleNo(int c, int style) { m_byLineStyle = static_cast<uint8_t>(c), m_nLineStyle = style; }

  // Element-kind criteria: 0 any, 1 the kind's bit clear, 2 set.
  enum Kind { kPoint, kLine, kArc, kChar, kEllipse, kPolyLine, kDimension, kSymbol, kHatching, kPicture, kKinds };
  int GetPoint() const { return m_byKind[kPoint]; }
  void SetPoint(int c) { m_byKind[kPoint] = static_cast<uint8_t>(c); }
  int GetLine() const { return m_byKind[kLine]; }
  void SetLine(int c) { m_byKind[kLine] = static_cast<uint8_t>(c); }
  int GetArc() const { return m_byKind[kArc]; }
  void SetArc(int c) { m_byKind[kArc] = static_cast<uint8_t>(c); }
  int GetChar() const { return m_byKind[kChar]; }
  void SetChar(int c) { m_byKind[kChar] = static_cast<uint8_t>(c); }
  int GetEllipse() const { return m_byKind[kEllipse]; }
  void SetEllipse(int c) { m_byKind[kEllipse] = static_cast<uint8_t>(c); }
  int GetPolyLine() const { return m_byKind[kPolyLine]; }
  void SetPolyLine(int c) { m_byKind[kPolyLine] = static_cast<uint8_t>(c); }
  int GetDimension() const { return m_byKind[kDimension]; }
  void SetDimension(int c) { m_byKind[kDimension] = static_cast<uint8_t>(c); }
  int GetSymbol() const { return m_byKind[kSymbol]; }
  void SetSymbol(int c) { m_byKind[kSymbol] = static_cast<uint8_t>(c); }
  int GetHatching() const { return m_byKind[kHatching]; }
  void SetHatching(int c) { m_byKind[kHatching] = static_cast<uint8_t>(c); }
  int GetPicture() const { return m_byKind[kPicture]; }
  void SetPicture(int c) { m_byKind[kPicture] = static_cast<uint8_t>(c); }
  int GetNoTarget() const { return m_byNoTarget; }
  void SetNoTarget(int on) { m_byNoTarget = static_cast<uint8_t>(on); }

  // The masked bits.
  uint32_t IsReverse() const { return m_dwFlags & FILTER_REVERSE; }
  void SetReverse(BOOL on) { SetFlag(FILTER_REVERSE, on); }
  uint32_t IsOutsideVisible() const { return m_dwFlags & FILTER_OUTSIDE_VISIBLE; }
  void SetOutsideVisible(BOOL on) { SetFlag(FILTER_OUTSIDE_VISIBLE, on); }
  uint32_t IsScaleXY() const { return m_dwFlags & FILTER_SCALEXY; }
  void SetScaleXY(BOOL on) { SetFlag(FILTER_SCALEXY, on); }

  void GetScaleValue(int* nx, int* dx, int* ny, int* dy) const;
  int SetScaleValue(int nx, int dx, int ny, int dy);

  uint16_t GetOptionalLink() const { return m_wOptionalLink; }
  void SetOptionalLink(uint16_t link) { m_wOptionalLink = link; }
  int AddOptionalLayer(const CRoLayer* layer);
  int RemoveOptionalLayer(const CRoLayer* layer);
  int IsOptionalLayer(int number) const;
  void RemoveOptionalLayerAll() { m_optional.Empty(); }
  // Drops trailing all-zero words; returns how many.
  int PackOptionalLayer() { return m_optional.Pack(); }
  const CRoFlags& GetOptionalLayers() const { return m_optional; }
  CRoFlags& GetOptionalLayers() { return m_optional; }

  // 1 when the name matches the pattern ("*" any run, "?" one byte).
  int Filterring(const char* name) const;
  // 1 when the layer is selected; the optional layers always pass.
  int Filterring(const CRoLayer* layer) const { return Filterring(layer, 1); }
  int Filterring(const CRoLayer* layer, int useOptional) const;

 private:
  static int Rule(uint8_t criterion, int value, int* out) {
    if (out != nullptr) *out = value;
    return criterion;
  }
  void SetFlag(uint32_t bit, BOOL on) { m_dwFlags = on ? (m_dwFlags | bit) : (m_dwFlags & ~bit); }

  CString m_strName;
  CString m_strFilter;
  uint8_t m_byPrint = 0, m_byUsed = 0, m_byScale = 0;
  int32_t m_nScaleXNum = 1, m_nScaleXDen = 1, m_nScaleYNum = 1, m_nScaleYDen = 1;
  uint32_t m_dwFlags = 0;
  CString m_strComment;
  uint8_t m_byPen = 0;
  int32_t m_nPen = 0;
  uint8_t m_byColor = 0;
  int32_t m_nColor = 0;
  uint8_t m_byLineStyle = 0;
  int32_t m_nLineStyle = 0;
  uint8_t m_byReserved = 0;
  int32_t m_nReserved = 0;
  uint8_t m_byKind[kKinds] = {};
  uint8_t m_byNoTarget = 0;
  uint16_t m_wOptionalLink = 0;
  uint8_t m_reserved[13] = {};
  CRoFlags m_optional;
};
