// What the dimension objects share: the base of the nine kinds (drawing,
// settings, layer, reference elements and points, the built dimension), the
// settings object and the text object over a text part of a built dimension.
#pragma once

#include <memory>
#include <vector>

#include "automation/AutRoBinding.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoFigLink.h"
#include "elements/DtElem.h"
#include "figure/roFigCtrl.h"

class CRoDimension;
class CRoDimText;

// The status results of the dimension objects.
enum : LONG {
  AUTDIM_OK = 0,
  AUTDIM_BAD_INDEX = -1,
  AUTDIM_KERNEL_FAILED = -7,
  AUTDIM_BAD_REFERENCE = -8,
  AUTDIM_NO_DRAWING = -9,
};

// The dispatch map of a kind, opened with the first three members (DISPIDs
// 1-3) that every kind has, and closed with the default value; between them
// the rows of the members every kind has, in the runs the kinds share.
#define BEGIN_AUTDIM_DISPATCH_MAP(theClass, baseClass)   \
  IMPLEMENT_DYNCREATE(theClass, baseClass)               \
  BEGIN_DISPATCH_MAP(theClass, CAutRoDimBase)            \
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR) \
  DISP_PROPERTY("LayNo", GetLayNo, SetLayNo, VT_I4)     \
  DISP_PROPERTY_RO("DimInfo", GetDimInfo, VT_DISPATCH)
#define END_AUTDIM_DISPATCH_MAP() \
  DISP_DEFVALUE("ObjTypeName")    \
  END_DISPATCH_MAP()
#define AUTDIM_DISP_SETTINGS                                       \
  DISP_FUNCTION("SetDimInfo", mSetDimInfo, VT_BOOL, VTS(VT_DISPATCH)) \
  DISP_FUNCTION("SetFig", mSetFig, VT_BOOL, VTS(VT_DISPATCH, VT_I4))  \
  DISP_FUNCTION("Write", mWrite, VT_I4, VTS(VT_I4))
#define AUTDIM_DISP_REFS                                                   \
  DISP_FUNCTION("SetRefElem", mSetRefElem, VT_I4, VTS(VT_I4, VT_DISPATCH)) \
  DISP_FUNCTION("SetRefPoint", mSetRefPoint, VT_I4, VTS(VT_I4, VT_DISPATCH))

class CAutRoDimBase : public CCmdTarget {
  DECLARE_DYNAMIC(CAutRoDimBase)

 public:
  // The longest reference list an index may ask for.
  static constexpr LONG kMaxListIndex = 65535;

  CAutRoDimBase();
  ~CAutRoDimBase() override;

  // The bound drawing; null when unbound or once it has closed.
  CRoFig* GetFig() const;
  DimInfo& RefDimInfo() { return m_dimInfo; }
  std::vector<DtElement>& RefElems() { return m_elems; }
  std::vector<DPoint>& RefPoints() { return m_points; }
  CRoDimension* GetBuilt() const { return m_pBuilt.get(); }
  // Replaces the built dimension (null: none); text objects of the previous
  // one answer as objects without a text from then on.
  void SetBuilt(CRoDimension* pDim);
  unsigned GetBuildCount() const { return m_nBuild; }
  // Binds a drawing and loads its settings (see SetFig).
  void BindFig(CRoFig* pFig, BOOL bResetDiminfo);
  // The drawing's dimension settings with the active dimension character
  // style's number (0xFFFF without one) and character settings.
  static void LoadDimInfo(CRoFig* pFig, DimInfo* pInfo);

  // The list protocol of SetRefPoint and SetRefElem: -3 count, -2 clear, -1
  // append, 0 or more store (the list grows, new entries zero); an entry that
  // is not of the expected kind (null) gives -8.
  template <class T>
  static LONG EditList(std::vector<T>& list, LONG nIndex, const T* entry);
  // A point, line or arc object as a reference element; false for others.
  static bool ElementOf(IDispatch* dsp, DtElement* out);

  // Common members; the kinds enter them in their dispatch maps.
  LONG GetLayNo();
  void SetLayNo(LONG v);
  IDispatch* GetDimInfo();
  BOOL mSetDimInfo(IDispatch* dspDimInfo);
  BOOL mSetFig(IDispatch* dspFig, LONG bResetDiminfo);
  LONG mWrite(LONG nDtbNo);
  LONG mSetRefElem(LONG nIndex, IDispatch* dspElem);
  LONG mSetRefPoint(LONG nIndex, IDispatch* dspPoint);
  IDispatch* mGetDimText(LONG nIndex);
  // Makes the kernel dimension: 0, or a negative status.
  virtual LONG mBuild() = 0;

 protected:
  // Stores the element as reference element 0 (the list grows to one entry)
  // when it is of the kind (0 point, 2 arc); false and nothing changed else.
  bool SetFirstElem(IDispatch* dsp, int32_t nKind);
  // The scale of the layer the dimension goes on (LayNo, or the active
  // layer when negative).
  DPoint LayerScale() const;
  // Drops the built dimension and readies a new one for the bound drawing:
  // flag word 0x1000, modified, the settings (this object's when null).
  void StartBuild(CRoDimension* pDim, const DimInfo* pInfo = nullptr);
  // Keeps the dimension as the built one when the make step succeeded (0);
  // else deletes it (-7).
  LONG EndBuild(std::unique_ptr<CRoDimension> pDim, int bMade);

 private:
  CRoDimText* FindText(LONG nIndex) const;

  DimInfo m_dimInfo{};
  LONG m_nLayNo = -1;
  CAutDrawingRef m_fig;
  std::vector<DtElement> m_elems;
  std::vector<DPoint> m_points;
  std::unique_ptr<CRoDimension> m_pBuilt;
  unsigned m_nBuild = 0;
};

template <class T>
LONG CAutRoDimBase::EditList(std::vector<T>& list, LONG nIndex, const T* entry) {
  if (nIndex == -3) return LONG(list.size());
  if (nIndex == -2) {
    list.clear();
    return 0;
  }
  if (nIndex < -3 || nIndex > kMaxListIndex) return AUTDIM_BAD_INDEX;
  if (entry == nullptr) return AUTDIM_BAD_REFERENCE;
  if (nIndex == -1) {
    list.push_back(*entry);
  } else {
    if (size_t(nIndex) >= list.size()) list.resize(size_t(nIndex) + 1, T{});
    list[size_t(nIndex)] = *entry;
  }
  return LONG(list.size());
}

class CAutRoDimInfo : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDimInfo, DimInfo)
  IDispatch* GetCharInfo();
  IDispatch* GetLineAttr();
  double GetDLOffset();
  void SetDLOffset(double v);
  double GetDLExtension();
  void SetDLExtension(double v);
  double GetTextGapL();
  void SetTextGapL(double v);
  double GetFinishSize();
  void SetFinishSize(double v);
  double GetBallrad();
  void SetBallrad(double v);
  double GetELExtension();
  void SetELExtension(double v);
  double GetELOffset();
  void SetELOffset(double v);
  LONG GetFpunder();
  void SetFpunder(LONG v);
  LONG GetDigitsZero();
  void SetDigitsZero(LONG v);
  LONG GetAttr();
  void SetAttr(LONG v);
  BSTR GetStrTolerance(LONG nIndex);
  void SetStrTolerance(LONG nIndex, const char* text);
  double GetWeldSize();
  void SetWeldSize(double v);
  BSTR GetAngleUnit(LONG nIndex);
  void SetAngleUnit(LONG nIndex, const char* text);
  double GetWeldExtension();
  void SetWeldExtension(double v);
  double mGetDefArrowScale();
  void mSetDefArrowScale(double v);
};

class CAutRoDimText : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDimText)
  DECLARE_DISPATCH_MAP()

 public:
  // No text part.
  CAutRoDimText();
  // The text part of the dimension the owner has built; the owner stays
  // alive while this object lives.
  CAutRoDimText(CRoDimText* pText, CAutRoDimBase* pOwner);
  ~CAutRoDimText() override;

  // The text part; null with none, once the owner has built anew or its
  // drawing has closed.
  CRoDimText* pGetData();

  BSTR GetTypeName();
  BSTR GetStrPrefix();
  void SetStrPrefix(const char* text);
  BSTR GetStrSuffix();
  void SetStrSuffix(const char* text);
  BOOL mUpdate();
  BOOL mUpdateEx(LONG flags);

 private:
  CRoDimText* m_pText = nullptr;
  CAutRoDimBase* m_pOwner = nullptr;
  unsigned m_nBuild = 0;
};
