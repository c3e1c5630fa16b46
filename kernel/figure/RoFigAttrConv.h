// Translation of table numbers (stores, layers, styles, tips, colours) from
// one drawing to another. Each map is filled on first use; a table entry the
// destination lacks is added there as a copy, with an undo entry.
#pragma once

#include "afx/afxobject.h"
#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

class CRoFig;
class CRoDtb;

// Maps built by Reset.
constexpr unsigned long ATTRCONV_USE_DTB = 0x01;
constexpr unsigned long ATTRCONV_USE_LAYER = 0x02;
constexpr unsigned long ATTRCONV_USE_CHARSTYLE = 0x04;
constexpr unsigned long ATTRCONV_USE_LINESTYLE = 0x08;
constexpr unsigned long ATTRCONV_USE_TIP = 0x10;
constexpr unsigned long ATTRCONV_USE_FONT = 0x20;
constexpr unsigned long ATTRCONV_USE_COLOR = 0x40;
constexpr unsigned long ATTRCONV_USE_ALL = 0x7F;

class CRoFigAttrConv : public CObject {
  DECLARE_DYNCREATE(CRoFigAttrConv)

 public:
  CRoFigAttrConv();
  CRoFigAttrConv(const CRoFigAttrConv& other);
  CRoFigAttrConv(CRoFig* pSrc, CRoFig* pDst, unsigned long use);
  ~CRoFigAttrConv() override;
  CRoFigAttrConv& operator=(const CRoFigAttrConv& other);

  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Zeroes the fields without freeing anything.
  void Construct();
  // Frees every map.
  void Clear();
  // Rebuilds the maps the use flags select. 0 for the same or a missing
  // figure (no maps: every query returns its argument) and on a failure.
  int Reset();
  // The two drawings of the next Reset.
  void SetFig(CRoFig* pSrc, CRoFig* pDst) {
    m_pSrcFig = pSrc;
    m_pDstFig = pDst;
  }
  void UseON(unsigned long bits) { m_dwUse |= bits; }
  void UseOFF(unsigned long bits) { m_dwUse &= ~bits; }
  unsigned long GetUse() const { return m_dwUse; }

  CRoFig* GetSrcFig() const { return m_pSrcFig; }
  CRoFig* GetDstFig() const { return m_pDstFig; }
  int HasLayerMap() const { return m_pLayer != nullptr; }
  int HasColorMap() const { return m_pColor != nullptr; }

  // Source number to destination number; the argument itself without the map.
  int GetLayNoDir(int layer);
  int GetFontDir(int font);
  int GetColorDir(int color);
  int GetLineStyleDir(int style);
  int GetLineTipDir(int tip);
  int GetCharStyleDir(int style);
  // The destination store for a source store number; null without the map.
  CRoDtb* GetDtbDir(int dtbNo) const;

  // Orders the layers appended to the destination as they stand in the
  // source; how many were appended, 0 when fewer than 2.
  int AppendLayerSort();

 private:
  static constexpr int kStyleCount = 256;
  static constexpr int kTipCount = 64;
  static constexpr int kColorCount = 257;

  int BuildDtbMap();
  void CopyMaps(const CRoFigAttrConv& other);

  CRoFig* m_pSrcFig;
  CRoFig* m_pDstFig;
  unsigned long m_dwUse;
  int* m_pDtb;
  int m_nDtb;
  int* m_pLayer;
  int m_nLayer;
  int* m_pCharStyle;
  int* m_pFont;
  int* m_pLineStyle;
  int* m_pTip;
  int* m_pColor;
  ColorInfo m_srcColor;
  ColorInfo m_dstColor;
  int m_nFirstAppendLayer;
};
