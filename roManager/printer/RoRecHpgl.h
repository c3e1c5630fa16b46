// Drawing records as HP-GL: the drawing's pens and line styles mapped to
// plotter pens and line types, records filtered by a draw mask and the
// layers, each record kind plotted with its line-end tips, and the whole
// drawing plotted one plotter pen after the other when asked.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/roGeoRecord.h"
#include "database/roDtbRecord.h"
#include "printer/RoHpgl.h"
#include "database/RoElemMask.h"

class CRoFig;
class CRoDtb;
class CRoDtbRecord;
class CRoTipInfo;
struct DtElement;

class CRoRecHpgl : public CRoHpgl {
  DECLARE_DYNCREATE(CRoRecHpgl)

 public:
  struct StyleInfo {
    int type;
    double pitch;
  };
  struct PenInfo {
    int pen, speed, force;
  };
  struct PenGroup {
    int pen;
    uint32_t bits[8];
  };

  CRoRecHpgl();
  explicit CRoRecHpgl(CRoFig* fig);
  CRoRecHpgl(const CRoRecHpgl& other);
  CRoRecHpgl& operator=(const CRoRecHpgl& other);
  ~CRoRecHpgl() override;

  void Construct() override;
  int Begin(CFile* file) override;
  int End() override;

  void SetFig(CRoFig* fig);
  CRoFig* GetFig() const { return m_pFig; }
  int SetPenInfo(int index, int pen, int speed, int force);
  int GetPenInfo(int index, int* pen, int* speed, int* force) const;
  int SetStyleInfo(int index, int type, double pitch);
  int GetStyleInfo(int index, int* type, double* pitch) const;
  void SetDrawMask(const CRoElemMask* mask);
  void GetDrawMask(CRoElemMask* mask) const;
  void EnablePenSort(int on) { m_bPenSort = on; }
  int IsPenSort() const { return m_bPenSort; }
  int GetPenGroupCount() const { return m_nGroups; }
  const PenGroup* GetPenGroup(int i) const { return i >= 0 && i < m_nGroups ? &m_groups[i] : nullptr; }

  int PlotAttr(int pen, int lineStyle);

  int Plot(const DPoint* point, int type, double size);
  int Plot(const DtLine* line);
  int Plot(const DtPolyLine* poly);
  int Plot(const DRect* rect);
  int Plot(const DtArc* arc);
  int Plot(const DtEllipse* ellipse);
  int Plot(const DtElement* list, int count);
  int Plot(const DtbRecPoint* rec);
  int Plot(const DtbRecLine* rec);
  int Plot(const DtbRecPolyLine* rec);
  int Plot(const DtbRecArc* rec);
  int Plot(const DtbRecEllipse* rec);
  int Plot(const DtbRecChar* rec, const char* text);
  int Plot(const DtbRecord* rec);
  int Plot(CRoDtbRecord* rec);
  // The whole drawing; both arguments -1.
  int Plot(int dtbNo, int address);

  int GetPlotTipInfo(int kind, int atEnd, double x, double y, double angle, double factor, CRoTipInfo* out) const;

  static int PlotFunc(DWORD flags, CRoDtb* dtb, DWORD address, const DtbRecord* rec, LONG_PTR data);

 private:
  int IsScaleXY() const;
  double ScaleX(double x) const { return x * m_dFactorX; }
  double ScaleY(double y) const { return y * m_dFactorY; }
  DPoint ScaleP(const DPoint& p) const { return DPoint{p.x * m_dFactorX, p.y * m_dFactorY}; }
  double ScaleA(double angle) const;
  void CopyOwn(const CRoRecHpgl& other);
  struct Tip;
  // Prepares the tip of one end: its mode (0 none, 1 outline, 2 filled, 3
  // outline that cuts the line).
  int PrepareTip(int kind, int atEnd, const DPoint& at, double angle, Tip* tip) const;
  void PlotPreparedTip(Tip* tip);
  int PlotRecordLike(const LinAttr& attr, int (CRoRecHpgl::*body)(const void*), const void* geom, Tip* tips);

  CRoFig* m_pFig = nullptr;
  double m_dFactorX = 1.0, m_dFactorY = 1.0;
  int m_bPenSort = 0;
  CRoElemMask m_mask;
  StyleInfo m_styles[7];
  PenInfo m_pens[16];
  PenGroup m_groups[16];
  int m_nGroups = 0;
  // The pen group the whole-drawing plot is in; -1 for all pens.
  int m_nPass = -1;
  // What Begin found of the drawing's tables: the base number of each line
  // style (-1 none) and, filled as records name them, each layer's
  // visibility and scale.
  int m_styleBase[256];
  struct LayerState {
    bool visible;
    DPoint scale;
  };
  std::unordered_map<int, LayerState> m_layers;
  int m_nLastLayer = 0;
  const LayerState* m_pLastLayer = nullptr;  // the entry of m_nLastLayer
  bool m_bTables = false;
  // The layer of the node whose children are being plotted: a child with no
  // layer of its own (65535, as a placed part's content) is on it, as the
  // views draw it; 65535 outside nodes.
  int m_nNodeLayer = 65535;
  void ReadTables();
  const LayerState& Layer(int number);
  // Plots a node's children with the node's layer given to those without one.
  int PlotChildren(CRoDtb* dtb, const DtbRecord* node);
};
