// CRoOcfArrange: the stack of placements that drawing has entered while it
// draws placed parts inside placed parts. While every placement folds into
// one, drawing uses the folded placement; when a non-uniform zoom of an outer
// part follows a rotation of an inner one (a general affine map), points,
// ellipses and angles are mapped here through the whole stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "afx/afxobject.h"
#include "database/RoArrangeParam.h"
#include "base/roGeoRecord.h"
#include "win/wintypes.h"

class CRoDtb;
class CRoDtbRecord;
class CRoFig;
class CRoViewCtrl;

struct _ArrangeExAttr;

// The placement data of a placed part, by role: what AddTransform takes of a
// placement record (_ArrangeExAttr), also for callers that have no record.
struct ArrangeExAttrView {
  uint32_t flags;
  DPoint origin;
  double angle;
  double zoomX;
  double zoomY;
  double scale;
};

class CRoOcfArrange : public CObject {
 public:
  enum : uint32_t {
    FLAG_LAYER_UNITS = 0x100,
    FLAG_NO_ZOOM = 0x1000,
    FLAG_NO_ROTATE = 0x2000,
    FLAG_OWN_LAYER = 0x4000,
    FLAG_STORE_LEVEL = 0x10000000,
    FLAG_REPLACE = 0x40000000,
    FLAG_STOP = 0x80000000,
  };

  explicit CRoOcfArrange(CRoViewCtrl* pView = nullptr);
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  void Dump(const char*) const {}

  // The view options' CRoViewCtrl::m_bUseOcfArrange, which the view control
  // copies here because this layer cannot see it (2 forces the general
  // mapping for every nesting).
  static int s_nUseOcfArrange;

  void SetOwnReference(int bOwn) { m_bOwnRef = bOwn; }
  int SetRefArrange(ArrangeParam* pRef, const DPoint* pLayerScale);
  int IsSlant() const { return m_bSlant; }
  int Init(CRoFig* pFig, CRoDtb* pDtb, int bReset);
  // Enters a placed part: the new level from the reference placement and the
  // part's placement data. pLayerScale is the scale of the level's layer and
  // pPlacementLayerScale that of the placement's own layer, each null when
  // the record's drawing has no layer table; bSymbolNode says the record is
  // a symbol node, whose origin takes the layer scale also when the layer
  // comes from the placement.
  int AddTransform(ArrangeParam* pPlacement, int nRecordLayer, const ArrangeExAttrView* pExAttr,
                   const char* lpszName, const DPoint* pLayerScale = nullptr,
                   const DPoint* pPlacementLayerScale = nullptr, int bSymbolNode = 0);
  // The same from a placed part's placement record; dUnitZoom multiplies its
  // zoom (the definition's unit against the drawing's).
  int AddTransform(ArrangeParam* pPlacement, int nRecordLayer, const _ArrangeExAttr* pExAttr, double dUnitZoom,
                   const char* lpszName, const DPoint* pLayerScale = nullptr,
                   const DPoint* pPlacementLayerScale = nullptr, int bSymbolNode = 0);
  // The same for the placed part pRec, the layer scales taken from its
  // drawing's layer table: with the own reference set, the reference is first
  // advanced into the part (ArrangeParamInc).
  int AddTransform(ArrangeParam* pPlacement, CRoDtbRecord* pRec, const _ArrangeExAttr* pExAttr, double dUnitZoom,
                   const char* lpszName);
  // The placed-part layer installs its composition of a nested placement.
  typedef void (*ArrangeParamIncFunc)(ArrangeParam* pParam, CRoDtbRecord* pRec, const _ArrangeExAttr* pExAttr);
  static void SetArrangeParamIncFunc(ArrangeParamIncFunc pFunc);
  // ... and the scale of a layer of a drawing: 1 with the scale, 0 when the
  // drawing has no layer table.
  typedef int (*LayerScaleFunc)(CRoFig* pFig, int nLayer, DPoint* pScale);
  static void SetLayerScaleFunc(LayerScaleFunc pFunc);
  int RemoveTransform(ArrangeParam* pPlacement);
  int SetLayerTransform(const DPoint* pScale, int nLayer);
  int Translate(int nCount, DPoint* pPoints);
  int Translate(DtEllipse* pEllipse);
  int TranslateAngle(double& dAngle);
  int InitOcfHatching(const DPoint* pScale, const DPoint* pBase, double dPatternAngle, double dPlacementAngle);
  int PutOcfHatching(const DPoint* pPoint);

  int GetLevelCount() const { return int(m_levels.size()); }
  const ArrangeParam* GetLevel(int n) const { return n >= 0 && n < GetLevelCount() ? &m_levels[size_t(n)].p : nullptr; }
  uint32_t GetLevelFlags(int n) const { return n >= 0 && n < GetLevelCount() ? m_levels[size_t(n)].computed : 0; }

 private:
  struct Level {
    ArrangeParam p;
    uint32_t computed;
    std::string name;
    // What the level adds to the levels around it: its angle and zoom, or,
    // for a part whose angle or zoom is free of the enclosing parts, the
    // difference to what those already give (so that its own counts alone).
    double rotate = 0;
    DPoint zoom{1, 1};
    // A part with a free zoom inside unevenly zoomed parts: what the level
    // adds is a general linear map (x' = m[0] x + m[1] y, y' = m[2] x + m[3] y)
    // that undoes the enclosing zooms.
    bool general = false;
    double m[4] = {1, 0, 0, 1};
  };
  void CheckArrangeArray();
  void ApplyLayerScale();
  int LastLevel() const;
  DPoint MapPoint(DPoint p) const;

  CRoViewCtrl* m_pView = nullptr;
  int m_bOwnRef = 0;
  ArrangeParam* m_pRef = nullptr;
  const DPoint* m_pLayerScale = nullptr;
  std::vector<Level> m_levels;
  int m_bSlant = 0;
  int m_bHatching = 0;
  DPoint m_hatchScale{1, 1};
  DPoint m_hatchBase{0, 0};
  double m_dPatternAngle = 0;
  double m_dPlacementAngle = 0;
  DPoint m_hatchOffset{0, 0};
};
