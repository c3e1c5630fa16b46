// CRoConverter: the base of every converter of a foreign drawing format. A
// converter registers itself with the figure manager when it is constructed
// (a plug-in's static objects, while the library loads); the manager finds it
// for a path, binds it to its module and asks it to read or write drawings.
// Named parameters are set and read through a table the derived class gives.
#pragma once

#include <cstdint>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoVirtualMem.h"
#include "ole/oleauto.h"
#include "win/wintypes.h"

class CRoDtbCtrl;
class CRoDtbRecord;
class CRoElemArray;
class CRoFontStyleCtrl;
class CRoFig;
class CRoHatching;
class CRoSyncUI;
class CWnd;
struct LinAttr;

class CRoConverter : public CObject {
  DECLARE_DYNAMIC(CRoConverter)

 public:
  enum LoadMode : int { LOAD_NORMAL = 0, LOAD_IMAGE = 1 };

  // One named parameter: a table ends with an entry whose name is null.
  // place up to 0xFFFF is an offset into the converter object, a larger
  // value the address of the variable. Types: VT_I4 (int), VT_R8 (double),
  // VT_BOOL (held in an int), VT_BSTR and VT_LPSTR (held in a CString).
  struct _tagROAUT_PARAM {
    const char* name;
    uint32_t type;
    uintptr_t place;
  };

  ~CRoConverter() override;
  CRoConverter(const CRoConverter&) = delete;
  CRoConverter& operator=(const CRoConverter&) = delete;

  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  virtual int Initialize() { return 1; }
  virtual int Terminate() { return 1; }
  virtual HINSTANCE GetInstance() const { return m_hInstance; }
  virtual HINSTANCE GetResourceHandle() const { return m_hResource ? m_hResource : m_hInstance; }
  // Display name (the sort key of the converter list) and served extension(s).
  virtual const char* GetComment() = 0;
  virtual const char* GetExtType() = 0;
  virtual int GetIcon() const { return 0; }
  virtual int IsPropertyEnable() const { return 0; }
  virtual int DoProperty(CWnd* pParent, int nMode) { return 0; }
  virtual _tagROAUT_PARAM* GetAutParamMap() { return nullptr; }
  // -9 without a table, -1 no such name, -2 wrong type, 0 done.
  virtual int SetProperty(const char* lpszName, const VARIANT& value);
  // 1 when the name is in the table; a VT_BSTR result belongs to the caller.
  virtual int GetProperty(const char* lpszName, VARIANT& value) const;
  virtual int IsHelpEnable() const { return 0; }
  virtual int DoHelp(CWnd* pParent) { return 0; }
  // lenient 0: strict test, 1: lenient test.
  virtual int IsLoadEnable(const char* lpszPath, int bLenient) const { return 0; }
  virtual int DoLoad(const char* lpszPath, CRoFig* pFig, CRoSyncUI* pSync, LoadMode mode) { return 0; }
  // A null path asks whether the converter can write at all.
  virtual int IsSaveEnable(const char* lpszPath, int bLenient) const { return 0; }
  virtual int DoSave(const char* lpszPath, CRoFig* pFig, CRoSyncUI* pSync, const char* lpszSecondPath) {
    return 0;
  }
  virtual int IsUnitSave(double dScale) const;
  virtual int DrawImage(HDC hDC, const RECT& rc, const char* lpszPath, CRoSyncUI* pSync);
  virtual int LoadTemplate(CRoFig* pFig, const char* lpszPath);
  // Appends this converter's registry entries; the number appended.
  virtual int GetConvItem(CObArray& entries);
  virtual CString GetFilterNameString(int nVersion);
  virtual const char* GetClassStringA() const;

  DWORD GetFileKind(DWORD dwMask) const { return m_dwFileKind & dwMask; }
  DWORD GetBaseAttr() const { return m_dwBaseAttr; }
  void SetBaseAttr(DWORD dwAttr) { m_dwBaseAttr = dwAttr; }
  const char* GetClassString();
  // Another converter of the manager's list that claims the path (not this
  // one); null while such a search is already running.
  CRoConverter* GetConverter(const char* lpszPath, int bLoad) const;

  // ---- Flattening a drawing for targets that cannot hold fills ----
  // Hatching flags: 0x1 turn filled closed elements, 0x2 only those with a
  // fill style, 0x10 fill patterns become line hatching, 0x20 (with 0x10)
  // hatchings of fill style 0 are left alone.
  enum : unsigned { HATCH_FILL = 0x1, HATCH_STYLED = 0x2, HATCH_TO_LINE = 0x10, HATCH_KEEP_SOLID = 0x20 };
  // Sets the hatching up from a closed filled arc, ellipse or polyline: 1 or 0.
  static int FillElem2Hatching(const CRoDtbRecord& rec, CRoHatching* pHatch, unsigned flags);

  // Turns the filled closed elements of a store (every store but work
  // stores for a negative number) into hatchings in their places of the
  // drawing order: 1, or 0 when a walk or a hatching failed. Defined beside
  // the hatchings (entities/RoHatchingConvert.cpp).
  static int TranslateHatching(CRoDtbCtrl* pSet, int nDtbNo, unsigned flags);

  // Resolves the placed parts and other procedure records of the active
  // store, packs the stores and the part definitions: 1 or 0. The name list
  // is accepted for the interface's sake; no placement carries it.
  static int Resolve(CRoFig* pFig, const CStringList* pNames);
  // A resolved copy of the figure (copy mask -65), or null.
  static CRoFig* ResolveCopy(CRoFig* pFig, const CStringList* pNames);

  // ---- Plain shapes for line tips and texts ----
  // The shape of a line end (flags bit 0: the end, else the start; bit 12:
  // carry the built-in tip's fill mode) appended to out: its element count,
  // or 0. Defined beside the dimension tips (dimension/RoConverterTip.cpp).
  static int ExpandElemTip(const CRoDtbRecord& rec, int flags, CRoElemArray* pOut);
  // Writes a chain as records of the store on the layer with the line
  // attribute (points with its pen and colour): 1, or 0 when a write failed.
  static int WriteTip(CRoDtbCtrl* pSet, int nDtbNo, int nLayNo, const LinAttr* pAttr, const CRoElemArray& chain);
  // Replaces the tips of the store's lines, arcs, ellipses and polylines by
  // plain records (under "BaseModule::Group::LineTipS"/"…E" nodes with the
  // group flag); tip numbers in the kept list stay on their records. 1.
  static int ExpandElemTipWrite(CRoDtbCtrl* pSet, int nDtbNo, int bGroup, const int* pKept, int nKept);
  // Expansion flags of ExpandString.
  enum : unsigned { EXPAND_KEEP_VERTICAL = 0x1, EXPAND_FIT = 0x2, EXPAND_ESCAPE_GLYPHS = 0x100,
                    EXPAND_PRIVATE_GLYPHS = 0x200, EXPAND_BOX = 0x400 };
  // Address marks of the glyph records ExpandString writes.
  static constexpr DWORD kGlyphBoxMark = 0xFFFFFFFF;
  static constexpr DWORD kGlyphEndMark = 0xFFFFFFFE;
  // Breaks a text record into plain text records (and glyph outlines)
  // appended to out, which the caller frees: the count of out, or -1.
  // Defined beside the vector font (view/RoConverterText.cpp).
  static int ExpandString(const CRoDtbRecord& rec, CArray<CRoDtbRecord*, CRoDtbRecord*>* pOut,
                          CRoFontStyleCtrl* pFonts, unsigned flags);

  // The hatching layer installs its services here (this layer cannot see it).
  struct HatchingHooks {
    int (*fillElem2Hatching)(const CRoDtbRecord& rec, CRoHatching* pHatch, unsigned flags);
    // Packs the figure's part definitions: 1 or 0.
    int (*packArrange)(CRoFig* pFig);
  };
  static void SetHatchingHooks(const HatchingHooks* pHooks);

 protected:
  // Record walk of TranslateHatching; lData is its context.
  static int TranslateHatchingFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  // The glyph outlines of one layout run (a VlData of the vector font)
  // appended to out: 1 for a box, else 0.
  static int ExpandGryphText(const void* pRun, CRoDtbRecord* pText, CArray<CRoDtbRecord*, CRoDtbRecord*>* pOut,
                             CRoFontStyleCtrl* pFonts, unsigned flags);

 public:

  // Bound by the figure manager when it loads the converter's plug-in.
  void SetInstance(HINSTANCE hInstance) { m_hInstance = hInstance; }
  void SetResourceInstance(HINSTANCE hResource) { m_hResource = hResource; }
  HINSTANCE GetModule() const { return m_hInstance; }
  HINSTANCE GetResourceModule() const { return m_hResource; }

 protected:
  // Registers the converter with the figure manager.
  CRoConverter();
  void SetFileKind(DWORD dwKind) { m_dwFileKind = dwKind; }

 private:
  void* ParamAddress(const _tagROAUT_PARAM& entry) const;

  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hResource = nullptr;
  DWORD m_dwFileKind = 0x1003;
  DWORD m_dwBaseAttr = 0;
  CString m_strClassName;
};

// A loader object a converter may use while it reads a source file: a
// growable store (record size 1) for the figure being filled.
class CRoConvLoad : public CRoVirtualMem {
  DECLARE_DYNCREATE(CRoConvLoad)

 public:
  CRoConvLoad();
  CRoConvLoad(const char* lpszPath, CRoFig* pFig);
  CRoConvLoad(const CRoConvLoad&) = delete;
  ~CRoConvLoad() override;
  // Copies the store and the figure (and the source path).
  CRoConvLoad& operator=(const CRoConvLoad& other);

  virtual void Init() {}
  virtual int CheckFormat() const { return 1; }
  virtual int DoLoad() { return 0; }

  // The source path is kept apart from the store's own file name: a store
  // deletes its (temporary) file when it ends, and must never take the
  // source with it.
  const char* GetFilePath() const { return m_szFilePath; }
  CRoFig* GetFig() const { return m_pFig; }
  void SetFig(CRoFig* pFig) { m_pFig = pFig; }

 private:
  char m_szFilePath[524] = {};  // as long as a store's file name
  CRoFig* m_pFig = nullptr;
};
