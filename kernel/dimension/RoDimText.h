// The text part of a dimension (value, prefix and suffix with the settings
// that format the value), the holder that carries a text's pieces between
// dimensions, and the procedure of text records: readable after rotations,
// zooms and mirrors, and its block kept true to its string.
#pragma once

#include <cstdint>

#include "afx/afxstr.h"
#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"

struct DimInfo;

#pragma pack(push, 1)
struct DimTextAttr {
  uint32_t DimAttr;
  uint32_t Reserved;
  uint32_t Version;  // 20
  int16_t Fpunder;
  int16_t DigitsZero;
  double TextGap;
  uint32_t TextAttr;
  uint32_t ValueKind;  // 0 fixed, 1 vector, 2 number, 3 integer
  double ValueX;       // kind 1: x; kinds 2 and 3: the value
  double ValueY;
  uint32_t PrefixLen;
  uint32_t SuffixLen;
};
#pragma pack(pop)
static_assert(sizeof(DimTextAttr) == 56);

constexpr uint32_t DIMTEXT_VERSION = 20;
constexpr const char* DIMTEXT_SCALE_NAME = "CRoDimText_DimScale";
constexpr unsigned long DIMATTR_OWNSCALE = 0x400;

class CRoDimText : public CRoDimEntity {
  DECLARE_DYNCREATE(CRoDimText)

 public:
  CRoDimText();
  explicit CRoDimText(CRoFig* pFig);
  CRoDimText(const CRoDimText& other);
  CRoDimText& operator=(const CRoDimText& other);
  ~CRoDimText() override = default;

  CRoDimEntity* Clone() override;
  void Init(CRoFig* pFig) override;
  void ApplyDimInfo() override;

 protected:
  int GetExAttrDataFromRec() override;
  int SetExAttrDataToRec() override;

 public:
  int Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) override;
  int Update(CRoDtbCtrl* pCtrl) override;

  CString MakeDimString(double dx, double dy, const char* prefix, const char* suffix);
  CString MakeDimString(double value, const char* prefix, const char* suffix);
  CString MakeDimString(int value, const char* prefix, const char* suffix);
  CString MakeDimString(const char* text, const char* prefix, const char* suffix);
  int ModifyDimString(double dx, double dy, const char* prefix, const char* suffix);
  int ModifyDimString(double value, const char* prefix, const char* suffix);
  int ModifyDimString(int value, const char* prefix, const char* suffix);
  int ModifyDimString(const char* text, const char* prefix, const char* suffix);
  int ModifyPrefix(const char* prefix);
  int ModifySuffix(const char* suffix);
  void SetDimScale(double scale);
  double GetDimScale() const { return m_dScale; }

  CString GetPrefix() const { return m_strPrefix; }
  CString GetSuffix() const { return m_strSuffix; }
  CString GetBindString() const { return m_strPrefix + m_strValue + m_strSuffix; }
  CString GetDimString(int which);
  CString GetDimString(int* pPrefixLen, int* pSuffixLen);
  int GetTextAttr(DimTextAttr* pOut);
  int SetTextAttr(const DimTextAttr& attr);
  int IsChangeAttr(const DimInfo& info) const;
  int CheckCharStyle(int style, int fallback) const;
  unsigned long GetValueKind() const { return m_dwKind; }
  double GetValue() const { return m_dValue; }
  unsigned long GetTextAttrWord() const { return m_dwTextAttr; }
  void SetFormat(int16_t fpunder, int16_t digitsZero, uint32_t attr);

  // Value formatting: the member form formats the text's own value and keeps
  // the result as its value text; the static form formats any value of kind
  // 1 or 2 with the given settings, without a dimension scale.
  static CString DimValueToString(double value, int kind, const DimInfo& info);
  static void DoubleToString60(double value, CString& out);

 protected:
  CString DimValueToString();

 private:
  void Defaults();
  void CopyOwn(const CRoDimText& other);
  int StoreString(const CString& s);
  static CString FormatValue(double value, int kind, const DimInfo& info, double scale);

  int16_t m_nFpunder = 2;
  int16_t m_nDigitsZero = 2;
  uint32_t m_dwTextAttr = 1;
  uint32_t m_dwKind = 0;
  double m_dValue = 0.0;
  double m_dValueX = 0.0;
  double m_dValueY = 0.0;
  CString m_strPrefix;
  CString m_strValue;
  CString m_strSuffix;
  double m_dScale = 1.0;
};

class CRoDimParamText : public CObject {
  DECLARE_DYNCREATE(CRoDimParamText)

 public:
  CRoDimParamText() = default;
  CRoDimParamText(const CRoDimParamText& other) = default;
  CRoDimParamText& operator=(const CRoDimParamText& other) = default;
  ~CRoDimParamText() override = default;

  void SetText(const char* text, const char* prefix, const char* suffix);
  void SetParam(CRoDimText* pText);
  void SetDimValue(double value, double scale);
  void SetDimValue(DSize size, double scale);
  void SetDimScale(double scale);
  int IsValid() const { return m_strText.IsEmpty() ? 0 : 1; }
  int IsValidDimValue() const { return (m_dwFlags & 0x10) ? 1 : 0; }
  double GetDimValue(DSize* pOut) const;
  int IsValidDimScale() const;
  double GetDimScale() const;
  CString GetDimText(int) const;
  // The text piece alone, without prefix and suffix.
  CString GetText() const { return m_strText; }
  CString GetSuffix() const { return m_strSuffix; }
  CString GetPrefix() const { return m_strPrefix; }

 private:
  void ScaleRule();

  CString m_strText;
  CString m_strPrefix;
  CString m_strSuffix;
  uint32_t m_dwFlags = 0;
  double m_dX = 0.0;
  double m_dY = 0.0;
  double m_dScale = 1.0;
};

class CRoDimTextProc : public CRoDimEntityProc {
  DECLARE_DYNCREATE(CRoDimTextProc)

 public:
  CRoDimTextProc() = default;
  ~CRoDimTextProc() override = default;

  int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) override;
  int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) override;
  int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) override;
  int SetCharStyleRecord(CRoDtbRecord* pRec, int nStyle, const ChrInfo* pInfo) override;
  int DtbUpdate(CRoDtbRecord* pRec) override;
  int DtbDelete(CRoDtbRecord* pRec) override;
  int TranslateRecord(CRoDtbRecord* pRec) override;
  int Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) override;
  CRoDimEntity* CreateDimObject(CRoDtbRecord* pRec) override;

  virtual int RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, int bAdjust);
  virtual int ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags,
                         int bAdjust);
  virtual int MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags, int bAdjust);
  static int SetTextGap(DPoint* p, double angle, double gap, const DPoint* pScale, int bAdd);
  virtual int SetFixdString(CRoDtbRecord* pRec, const char* prefix, const char* suffix);
  virtual int SetFakeString(CRoDtbRecord* pRec, const char* value, const char* prefix, const char* suffix);
  virtual int GetExAttr(CRoDtbRecord* pRec, DimTextAttr* pOut);
  virtual int SetExAttr(CRoDtbRecord* pRec, const DimTextAttr* pAttr);
  virtual int OptExtAttr(CRoDtbRecord* pRec, DimTextAttr* pAttr);
  using CRoDimEntityProc::GetExAttr;
  using CRoDimEntityProc::SetExAttr;

  static int DtbDeleteFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);

 private:
  enum Kind { ROTATE, ZOOM, MIRROR };
  int Transform(Kind kind, CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, const DPoint* pScale,
                const DtLine* pAxis, unsigned long dwFlags, int bAdjust);
  int Plain(Kind kind, CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, const DPoint* pScale,
            const DtLine* pAxis, unsigned long dwFlags);
  int ReadingMode(CRoDtbRecord* pRec, uint32_t textAttr);
};
