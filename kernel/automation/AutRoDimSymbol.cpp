#include "automation/AutRoDimSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "dimension/RoDimFinish.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimLeader.h"
#include "geometry/DtPolyLine.h"

namespace {

BSTR Text(const CString& s) { return brask::BstrFromMultiByte(s.GetString()); }
void Take(CString& s, const char* v) { s = v != nullptr ? v : ""; }

// The references of a symbol at a point: -9 without a drawing, -8 unless
// reference element 0 is a point and (when needed) a reference point is
// given; else 0 with element 0's point.
LONG PointReferences(CAutRoDimBase& dim, bool bNeedPoint, DPoint* p) {
  if (dim.GetFig() == nullptr) return AUTDIM_NO_DRAWING;
  const std::vector<DtElement>& elems = dim.RefElems();
  if (elems.empty() || elems[0].kind != 0 || (bNeedPoint && dim.RefPoints().empty())) return AUTDIM_BAD_REFERENCE;
  *p = roElementBody<DPoint>(elems[0]);
  return AUTDIM_OK;
}

double Direction(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }

constexpr double kRad = 3.14159265358979323846 / 180.0;

}  // namespace

// CAutRoDimLeader

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimLeader, CAutRoDimBase)
  DISP_PROPERTY("nType", GetNType, SetNType, VT_I4)
  DISP_PROPERTY("strComment", GetStrComment, SetStrComment, VT_BSTR)
  DISP_PROPERTY("RadBalloon", GetRadBalloon, SetRadBalloon, VT_R8)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

CAutRoDimLeader::CAutRoDimLeader() { EnableAutomation(); }
BSTR CAutRoDimLeader::GetTypeName() { return brask::aut::TypeName("AutRoDimLeader"); }
BSTR CAutRoDimLeader::GetStrComment() { return Text(m_strComment); }
void CAutRoDimLeader::SetStrComment(const char* v) { Take(m_strComment, v); }

LONG CAutRoDimLeader::mSetRefElem(LONG, IDispatch* dspElem) {
  return SetFirstElem(dspElem, 0) ? LONG(RefElems().size()) : AUTDIM_BAD_REFERENCE;
}

CString CAutRoDimLeader::CoordinateText(const DPoint& p, const DimInfo& info) {
  const bool trim = (info.Attr & 0x2) != 0;
  CString xy[2];
  const double v[2] = {p.x, p.y};
  for (int i = 0; i < 2; ++i) {
    CRoNumString num(info.Fpunder, trim ? 0 : info.DigitsZero);
    num.SetNum(&v[i], 1, ',');
    xy[i] = num;
    if (trim && xy[i].GetLength() > 1 && xy[i][xy[i].GetLength() - 1] == '.') xy[i] = xy[i].Left(xy[i].GetLength() - 1);
  }
  CString text;
  text.Format("X %s, Y %s", xy[0].GetString(), xy[1].GetString());
  return text;
}

LONG CAutRoDimLeader::mBuild() {
  DPoint p{};
  if (const LONG refs = PointReferences(*this, true, &p)) return refs;
  const std::vector<DPoint>& points = RefPoints();
  // The path from the element point through the reference points; a leader
  // keeps the last one for its text.
  CDtPolyLine path;
  path.AddPoint(&p);
  const size_t inPath = m_nType != 0 ? points.size() - 1 : points.size();
  for (size_t i = 0; i < inPath; ++i) path.AddPoint(&points[i]);
  path.Normalize();
  const DPoint textAt = points.back();
  const DPoint scale = LayerScale();
  DimInfo info = RefDimInfo();
  if (m_dRadBalloon > roCalErrDistGet()) info.Ballrad = m_dRadBalloon;
  std::unique_ptr<CRoDimLeader> dim;
  if (m_nType == 0)
    dim = std::make_unique<CRoDimBalloon>();
  else
    dim = std::make_unique<CRoDimLeader>();
  StartBuild(dim.get(), &info);
  const CString text = m_nType == 2 ? CoordinateText(p, info) : m_strComment;
  int made = 0;
  if (m_nType == 0)
    made = static_cast<CRoDimBalloon*>(dim.get())->MakeDimension(path, text.GetString(), &scale);
  else if (m_nType == 1 || m_nType == 2)
    made = dim->MakeDimension(path, textAt, text.GetString(), &scale);
  return EndBuild(std::move(dim), made);
}

// CAutRoDimFinish

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimFinish, CAutRoDimBase)
  DISP_PROPERTY("nType", GetNType, SetNType, VT_I4)
  DISP_PROPERTY("nCount", GetNCount, SetNCount, VT_I4)
  DISP_PROPERTY("strRoughUpper", GetStrRoughUpper, SetStrRoughUpper, VT_BSTR)
  DISP_PROPERTY("strRoughLower", GetStrRoughLower, SetStrRoughLower, VT_BSTR)
  DISP_PROPERTY("strCutOff", GetStrCutOff, SetStrCutOff, VT_BSTR)
  DISP_PROPERTY("strComment", GetStrComment, SetStrComment, VT_BSTR)
  AUTDIM_DISP_SETTINGS
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

CAutRoDimFinish::CAutRoDimFinish() { EnableAutomation(); }
BSTR CAutRoDimFinish::GetTypeName() { return brask::aut::TypeName("AutRoDimFinish"); }
BSTR CAutRoDimFinish::GetStrRoughUpper() { return Text(m_strRoughUpper); }
void CAutRoDimFinish::SetStrRoughUpper(const char* v) { Take(m_strRoughUpper, v); }
BSTR CAutRoDimFinish::GetStrRoughLower() { return Text(m_strRoughLower); }
void CAutRoDimFinish::SetStrRoughLower(const char* v) { Take(m_strRoughLower, v); }
BSTR CAutRoDimFinish::GetStrCutOff() { return Text(m_strCutOff); }
void CAutRoDimFinish::SetStrCutOff(const char* v) { Take(m_strCutOff, v); }
BSTR CAutRoDimFinish::GetStrComment() { return Text(m_strComment); }
void CAutRoDimFinish::SetStrComment(const char* v) { Take(m_strComment, v); }

LONG CAutRoDimFinish::mSetRefElem(LONG, IDispatch* dspPoint) { return SetFirstElem(dspPoint, 0) ? 1 : 0; }

LONG CAutRoDimFinish::mSetRefPoint(LONG nIndex, IDispatch* dspPoint) {
  const LONG r = CAutRoDimBase::mSetRefPoint(nIndex, dspPoint);
  m_bLeader = RefPoints().size() >= 2 ? TRUE : FALSE;
  return r;
}

LONG CAutRoDimFinish::mBuild() {
  DPoint p{};
  if (const LONG refs = PointReferences(*this, true, &p)) return refs;
  const std::vector<DPoint>& points = RefPoints();
  const DPoint scale = LayerScale();
  auto dim = std::make_unique<CRoDimFinish>();
  StartBuild(dim.get());
  const int count = m_nCount < 1 ? 1 : int(m_nCount);
  if (m_nType >= 0 && m_nType <= 5)
    dim->SetType(int(m_nType / 2), int(m_nType % 2), count);
  else  // the older types: any value far out of their range narrowed without overflow
    dim->SetOldType(int(std::clamp<int64_t>(int64_t(m_nType) - 6, -1, 2)), count);
  dim->SetRoughUpper(m_strRoughUpper.GetString());
  dim->SetRoughLower(m_strRoughLower.GetString());
  dim->SetCutOff(m_strCutOff.GetString());
  dim->SetComment(m_strComment.GetString());
  int made = 0;
  if (!m_bLeader || points.size() < 2) {
    // The surface under the mark runs across the direction to the point.
    const DPoint& q = points[0];
    double d = std::hypot(q.x - p.x, q.y - p.y);
    if (!(d > 0.0)) d = 100.0;
    const double a = (Direction(p, q) - 90.0) * kRad;
    dim->SetElem(DtLine{p, DPoint{p.x + d * std::cos(a), p.y + d * std::sin(a)}});
    made = dim->MakeDimension(p, &scale);
  } else {
    made = dim->MakeDimension(p, points[0], points[1], &scale);
  }
  return EndBuild(std::move(dim), made);
}

// CAutRoDimGTolerance

BEGIN_AUTDIM_DISPATCH_MAP(CAutRoDimGTolerance, CAutRoDimBase)
  DISP_PROPERTY("nType", GetNType, SetNType, VT_I4)
  DISP_PROPERTY("strTolerance", GetStrTolerance, SetStrTolerance, VT_BSTR)
  DISP_PROPERTY("bTriangleMark", GetTriangleMark, SetTriangleMark, VT_BOOL)
  AUTDIM_DISP_SETTINGS
  DISP_FUNCTION("SetDatum", mSetDatum, VT_I4, VTS(VT_I4, VT_BSTR))
  DISP_FUNCTION("GetDatum", mGetDatum, VT_BSTR, VTS(VT_I4))
  AUTDIM_DISP_REFS
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
END_AUTDIM_DISPATCH_MAP()

CAutRoDimGTolerance::CAutRoDimGTolerance() { EnableAutomation(); }
BSTR CAutRoDimGTolerance::GetTypeName() { return brask::aut::TypeName("AutRoDimGTolerance"); }
BSTR CAutRoDimGTolerance::GetStrTolerance() { return Text(m_strTolerance); }
void CAutRoDimGTolerance::SetStrTolerance(const char* v) { Take(m_strTolerance, v); }

LONG CAutRoDimGTolerance::mSetDatum(LONG nIndex, const char* strDatum) {
  const CString datum(strDatum != nullptr ? strDatum : "");
  return EditList(m_datums, nIndex, &datum);
}

BSTR CAutRoDimGTolerance::mGetDatum(LONG nIndex) {
  return Text(nIndex >= 0 && size_t(nIndex) < m_datums.size() ? m_datums[size_t(nIndex)] : CString());
}

LONG CAutRoDimGTolerance::mSetRefElem(LONG, IDispatch* dspPoint) {
  return SetFirstElem(dspPoint, 0) ? LONG(RefElems().size()) : AUTDIM_BAD_REFERENCE;
}

LONG CAutRoDimGTolerance::mBuild() {
  DPoint p{};
  if (const LONG refs = PointReferences(*this, false, &p)) return refs;
  const std::vector<DPoint>& points = RefPoints();
  const DPoint scale = LayerScale();
  auto dim = std::make_unique<CRoDimGTolerance>();
  DimInfo info = RefDimInfo();
  info.Attr |= 1u;
  StartBuild(dim.get(), &info);
  dim->SetTolerance(m_strTolerance.GetString());
  CString datum[3];
  for (size_t i = 0; i < 3 && i < m_datums.size(); ++i) datum[i] = m_datums[i];
  if (m_nType == GTOL_TYPE_TARGET) {
    if (datum[0].IsEmpty()) datum[0] = " ";
    datum[2].Empty();
  }
  dim->SetDatum(datum[0].GetString(), datum[1].GetString(), datum[2].GetString());
  dim->m_dTriangleAngle = 0.0;
  dim->m_bTriangle = 0;
  if (!points.empty() && m_bTriangleMark) {
    dim->m_bTriangle = 1;
    dim->m_dTriangleAngle = Direction(p, points[0]) - 90.0;
  }
  const int type = int(m_nType);
  int made = 0;
  if (points.size() >= 2)
    made = dim->MakeDimension(type, p, points[0], points[1], &scale);
  else if (points.size() == 1)
    made = dim->MakeDimension(type, p, points[0], &scale);
  else
    made = dim->MakeDimension(type, p, &scale);
  return EndBuild(std::move(dim), made);
}
