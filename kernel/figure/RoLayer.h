// One layer of a drawing: name, number, display and editing state, scale,
// comment, rules and named data blocks.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoDataArray.h"
#include "base/roDValue.h"

class CArchive;

constexpr uint32_t LAYER_PRINT = 0x1;
constexpr uint32_t LAYER_SCALEXY = 0x10;
constexpr uint32_t LAYER_NOTARGET = 0x100;
constexpr uint32_t LAYER_USED = 0x1000;

constexpr uint32_t LAYER_RULE_PEN = 0x1;
constexpr uint32_t LAYER_RULE_COLOR = 0x2;
constexpr uint32_t LAYER_RULE_LINESTYLE = 0x4;

class CRoLayer : public CObject {
  DECLARE_SERIAL(CRoLayer)

 public:
  CRoLayer();
  CRoLayer(const CRoLayer& other);
  CRoLayer& operator=(const CRoLayer& other);
  ~CRoLayer() override;

  void Serialize(CArchive& ar) override;

  // Named data blocks.
  virtual void* GetAttr(const char* name, DWORD* size = nullptr);
  virtual int SetAttr(const char* name, const void* data, DWORD size);
  // A null name empties the list.
  virtual int RemoveAttr(const char* name);

  const CString& GetName() const { return m_strName; }
  int SetName(const char* name);
  uint16_t GetNo() const { return m_wNo; }
  void SetNo(uint16_t no) { m_wNo = no; }

  int GetCondition() const { return m_nCondition; }
  // 0 hidden, 1 visible, 2 visible and editable; other values become 2.
  int SetCondition(int condition);
  BOOL IsVisible() const { return m_nCondition != 0; }
  BOOL IsEnabled() const { return m_nCondition == 2; }
  BOOL IsReserved() const { return m_wNo == 0; }

  BOOL IsPrint() const { return (m_dwFlags & LAYER_PRINT) != 0; }
  void SetPrint(BOOL on) { SetFlag(LAYER_PRINT, on); }
  // The masked bit (0x10), not 1.
  uint32_t IsScaleXY() const { return m_dwFlags & LAYER_SCALEXY; }
  void SetScaleXY(BOOL on) { SetFlag(LAYER_SCALEXY, on); }
  BOOL IsNoTarget() const { return (m_dwFlags & LAYER_NOTARGET) != 0; }
  void SetNoTarget(BOOL on) { SetFlag(LAYER_NOTARGET, on); }
  BOOL IsUsed() const { return (m_dwFlags & LAYER_USED) != 0; }
  uint32_t GetUsedCount() const { return m_dwUsedCount; }
  // Nonzero: marks used and counts one more record; 0 clears both.
  void SetUsed(BOOL used);
  uint32_t GetFlags() const { return m_dwFlags; }

  const CString& GetComment() const { return m_strComment; }
  int SetComment(const char* comment);

  uint32_t GetRuleAttr() const { return m_dwRuleFlags; }
  void SetRuleAttr(uint32_t flags) { m_dwRuleFlags = flags; }
  BOOL IsRulePen() const { return (m_dwRuleFlags & LAYER_RULE_PEN) != 0; }
  int GetRulePen() const { return m_nRulePen; }
  void SetRulePen(int pen) { m_nRulePen = pen; }
  BOOL IsRuleColorNo() const { return (m_dwRuleFlags & LAYER_RULE_COLOR) != 0; }
  int GetRuleColorNo() const { return m_nRuleColor; }
  void SetRuleColorNo(int color) { m_nRuleColor = color; }
  BOOL IsRuleLineStyle() const { return (m_dwRuleFlags & LAYER_RULE_LINESTYLE) != 0; }
  int GetRuleLineStyleNo() const { return m_nRuleLineStyle; }
  void SetRuleLineStyleNo(int style) { m_nRuleLineStyle = style; }
  uint32_t GetRuleElemType() const { return m_dwRuleElemType; }
  void SetRuleElemType(uint32_t kinds) { m_dwRuleElemType = kinds; }

  // (scale X, scale Y); fills the ratios asked for (Y repeats X unless the
  // separate-Y flag is set).
  DPoint GetScale(int* nx = nullptr, int* dx = nullptr, int* ny = nullptr, int* dy = nullptr) const;
  // 0 and no change when nx or dx is below 1.
  int SetScale(int nx, int dx, int ny, int dy);

 private:
  void SetFlag(uint32_t bit, BOOL on) { m_dwFlags = on ? (m_dwFlags | bit) : (m_dwFlags & ~bit); }
  // Pairs holding a 0 become 1/1; the doubles follow the ratios.
  void NormaliseScale();

  CString m_strName;
  uint16_t m_wNo = 0;
  int32_t m_nCondition = 2;
  int32_t m_nScaleXNum = 1, m_nScaleXDen = 1, m_nScaleYNum = 1, m_nScaleYDen = 1;
  uint32_t m_dwFlags = LAYER_PRINT;
  uint32_t m_dwUsedCount = 0;
  double m_dScaleX = 1.0, m_dScaleY = 1.0;
  CString m_strComment;
  uint32_t m_dwRuleFlags = 0;
  int32_t m_nRulePen = 0, m_nRuleColor = 0, m_nRuleLineStyle = 0, m_nRuleReserved = 0;
  uint32_t m_dwRuleElemType = 0;
  uint8_t m_reserved[16] = {};
  CRoDataArray m_attr;
};
