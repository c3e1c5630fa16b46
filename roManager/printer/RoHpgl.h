// HP-GL output: plane geometry in drawing coordinates mapped onto a plotter's
// paper and written as plotter commands to an open file, clipped to the
// plotted area, with the start and end command templates of the device.
#pragma once

#include "afx/afxfile.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "elements/DtElem.h"

struct MarkData;
class CRoElemArray;

class CRoHpgl : public CObject {
  DECLARE_DYNCREATE(CRoHpgl)

 public:
  enum PlotOrg { ORG_LEFTBOTTOM = 0, ORG_CENTER = 1 };

  CRoHpgl();
  // Copies every setting and the pen state; never the output file: a copy
  // plots only into a file of its own, given to Begin.
  CRoHpgl(const CRoHpgl& other);
  CRoHpgl& operator=(const CRoHpgl& other);
  ~CRoHpgl() override;

  virtual void Construct();
  virtual int TranslateString(const char* templ, CString& out) const;
  virtual int TranslateCoordX(double x) const;
  virtual int TranslateCoordY(double y) const;
  virtual double TranslateLength(int units) const;
  virtual int TranslateLength(double length) const;
  virtual double GetArcPitch(double radius, double sweep) const;
  virtual int Begin(CFile* file);
  virtual int End();
  virtual int BeginPath();
  virtual int EndPath(int fill);
  virtual int PlotOut(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual int PlotPen(int pen, int speed, int force);
  virtual int PlotStyle(int type, double pitch);
  virtual int PlotPenUp();
  virtual int PlotPenDown();
  virtual int PlotMoveTo(double x, double y);
  virtual int PlotLineTo(double x, double y);
  virtual int PlotLine(double x1, double y1, double x2, double y2);
  virtual int PlotRect(double x1, double y1, double x2, double y2);
  virtual int PlotPoly(const DPoint* points, int count, int closed);
  virtual int PlotCircle(double cx, double cy, double r);
  virtual int PlotArc(double cx, double cy, double r, double start, double end, int ccw);
  virtual int PlotEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                          int ccw);
  virtual int PlotMark(int type, double x, double y, double size);
  virtual int PlotTip(int kind, int atEnd, double x, double y, double angle, double factor);

  // Set-up; 0 (nothing changed) for a refused value.
  int SetOrg(int org);
  int GetOrg() const { return m_nOrg; }
  int SetStep(double step);
  double GetStep() const { return m_dStep; }
  int SetPaper(const char* name, double width, double height);
  // The paper name; the size of the paper area (not of the sheet).
  const char* GetPaper(double* width, double* height) const;
  int SetPaperMargin(double left, double top, double right, double bottom);
  int GetPaperMargin(double* left, double* top, double* right, double* bottom) const;
  int SetScale(double scale);
  double GetScale() const { return m_dScale; }
  int SetOffset(double x, double y);
  int GetOffset(double* x, double* y) const;
  int SetArea(const DRect* area);
  int GetArea(DRect* area) const;
  int SetArcLimit(double limit) {
    m_dArcLimit = limit;
    return 1;
  }
  double GetArcLimit() const { return m_dArcLimit; }
  // The segment angle in degrees.
  int SetLinePitch(double degrees) {
    m_dSegAngle = degrees;
    return 1;
  }
  double GetLinePitch() const { return m_dSegAngle; }
  int EnableArcPitch(int on) {
    m_bArcPitch = on;
    return 1;
  }
  int IsEnableArcPitch() const { return m_bArcPitch; }
  int EnablePathMode(int on) {
    m_bPathMode = on;
    return 1;
  }
  int IsEnablePathMode() const { return m_bPathMode; }
  // 0 the start command, 1 the end command.
  int SetCommand(int which, const char* text);
  const char* GetCommand(int which) const;
  int SetTipSize(const DSize* size);
  int GetTipSize(DSize* size) const;
  int SetTipSize(double size) {
    m_dSingleTipSize = size;
    return 1;
  }
  double GetTipSize() const { return m_dSingleTipSize; }
  int SetMakerSize(double size) {
    m_dMakerSize = size;
    return 1;
  }
  double GetMakerSize() const { return m_dMakerSize; }
  // The plottable part of the sheet in plotter-origin millimetres.
  const DRect& GetPaperArea() const { return m_paperArea; }
  const DRect& GetClipRect() const { return m_clip; }
  CFile* GetFile() const { return m_pFile; }
  // Writes that failed since Begin.
  int GetWriteErrors() const { return m_nWriteErrors; }

  // Line-end tips.
  int GetPlotTip(int kind, int atEnd, double x, double y, double angle, double factor, MarkData* out) const;
  int PlotTipData(const MarkData* mark);
  int PlotTipData(const CRoElemArray* chain);
  static int PlotTipDataFunc(int index, int kind, DtElem* slot, long data);

 protected:
  void CopyFrom(const CRoHpgl& other);

 private:
  void ModifyPaperArea();
  int ClipPoint(double x, double y) const;
  int ClipLine(double* x1, double* y1, double* x2, double* y2) const;
  int ClipArc(double cx, double cy, double r, double start, double end, double runs[][2], int* count) const;
  int PlotFilled(int (CRoHpgl::*draw)(double, double, double), double x, double y, double r);
  int WriteRaw(const char* bytes, size_t size);
  // head ("PA", or "PU;PA" / "PD;PA" with the pen change) with the plotter
  // coordinates of the point and a line feed, in one write.
  int WritePA(const char* head, double x, double y);

  CFile* m_pFile = nullptr;
  int m_nOrg = 0;
  double m_dStep = 0.025;
  CString m_strPaper;
  double m_dPaperWidth = 297.0;
  double m_dPaperHeight = 420.0;
  double m_dMargin[4] = {0, 0, 0, 0};  // left, top, right, bottom
  DRect m_paperArea{};
  DRect m_clip{};
  double m_dScale = 1.0;
  double m_dOffsetX = 0, m_dOffsetY = 0;
  int m_bArcPitch = 0;
  int m_bPathMode = 0;
  double m_dArcLimit = 0.0;
  double m_dSegAngle = 5.0;
  CString m_strStart;
  CString m_strEnd;
  DRect m_area{};
  double m_curX = 99999999.99, m_curY = 99999999.99;
  int m_bPenDown = 0;
  int m_nPathState = 0;
  int m_nLastType = -1;
  double m_dLastPitch = 0;
  int m_nLastPen = -1, m_nLastSpeed = -1, m_nLastForce = -1;
  DSize m_tipSize{10.0, 5.0};
  double m_dSingleTipSize = 5.0;
  double m_dMakerSize = 5.0;
  int m_nWriteErrors = 0;
};
