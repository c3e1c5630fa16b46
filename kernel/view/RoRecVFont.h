// The vector font bound to a drawing: a character record (base point,
// character settings and string) made into layout parameters through the
// drawing's font styles, then laid out and outlined.
#pragma once

#include <string>

#include "database/roDtbRecord.h"
#include "view/RoVFont.h"

class CRoFig;
class CRoFontStyleCtrl;

class CRoRecVFont : public CRoVFont {
  DECLARE_DYNCREATE(CRoRecVFont)

 public:
  CRoRecVFont();
  explicit CRoRecVFont(CRoFontStyleCtrl* pFonts);
  CRoRecVFont(const CRoRecVFont& other);
  CRoRecVFont& operator=(const CRoRecVFont& other);
  ~CRoRecVFont() override;

  void SetFontStyleCtrl(CRoFontStyleCtrl* pFonts) { m_pFonts = pFonts; }
  CRoFontStyleCtrl* GetFontStyleCtrl() const { return m_pFonts; }

  // The plain conversion: sizes, bases and options of the settings, the
  // font style's face, flags and code page; 0 when an argument is missing.
  static int ToVfParam(const CRoFontStyleCtrl* pFonts, const DPoint* pt, const ChrInfo* info, const char* text,
                       VfParam* out);
  // The same with the text made UTF-16 where its code page or "\U+" escapes
  // need it; the target defaults to the object's own parameters, which stay
  // valid until the next conversion.
  int ToVfParam(const DPoint* pt, const ChrInfo* info, const char* text, VfParam* out = nullptr);
  int ToVfParam(const DtbRecChar* rec, const char* text, VfParam* out);

  using CRoVFont::MakeData;
  // Converts into the own parameters and lays the text out. flags with the
  // high half 0xA5A5 select outlines of a system face (bit 7) and fitting
  // (bit 4), bit 0 being the outline flag; other flags pass on whole. A scale
  // of 0 takes the factor of the drawing's active view.
  int MakeData(const DPoint* pt, const ChrInfo* info, const char* text, double scale, int layoutOnly, int flags);
  int MakeData(const DtbRecChar* rec, const char* text, double scale, int layoutOnly, int flags);
  // Lays a text out as the views show it: its title keywords replaced for the
  // drawing (a keyword without value kept), the drawing's font styles, runs
  // of a face measured as drawn, no outlines. The replaced text goes into
  // *replaced, which the layout points into. A scale of 0 takes the factor of
  // the drawing's active view.
  int MakeShownLayout(CRoFig* pFig, const DPoint* pt, const ChrInfo* info, const char* text, double scale,
                      CString* replaced);

  VfParam* RefVfParam() { return &m_vp; }
  const VfParam* RefVfParam() const { return &m_vp; }

 private:
  void CopyOwn(const CRoRecVFont& other);
  // The factor of the active view of the drawing that owns the table; 0 without one.
  double ActiveViewFactor() const;

  VfParam m_vp{};
  CRoFontStyleCtrl* m_pFonts = nullptr;
  std::u16string m_wide;  // UTF-16 form of the last converted text (BOM first)
};
