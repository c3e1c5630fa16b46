#include "view/RoElemArrayPattern.h"

#include <cstdio>

#include "settings/roSettingsUtil.h"

IMPLEMENT_DYNCREATE(CRoElemArrayPattern, CRoElemArray)

namespace RoElemArrayPattern_detail {

struct PatternName {
  int code;
  const char* name;
};

constexpr PatternName kNames[] = {
    {1, "円"},         {2, "弓形"},         {3, "扇形"},           {4, "角丸形"},         {30, "三角形"},
    {31, "正三角形"},  {32, "直角三角形"},  {33, "二等辺三角形"},  {34, "直角二等辺三角形"}, {40, "四角形"},
    {41, "正方形"},    {42, "長方形"},      {43, "ひし形"},        {44, "平行四辺形"},    {45, "台形"},
    {50, "五角形"},    {51, "正五角形"},    {60, "六角形"},        {61, "正六角形"},      {70, "七角形"},
    {71, "正七角形"},  {80, "八角形"},      {81, "正八角形"},      {90, "九角形"},        {91, "正九角形"},
    {100, "十角形"},   {101, "正十角形"},
};

CString SizeText(double value) {
  CString s;
  roDlgDtoStr(value, &s);
  return s;
}

}  // namespace RoElemArrayPattern_detail

using namespace RoElemArrayPattern_detail;

CString CRoElemArrayPattern::GetPatternName(int nCode) {
  for (const PatternName& p : kNames)
    if (p.code == nCode) return CString(p.name);
  char buf[32] = "";
  if (nCode >= 110 && nCode % 10 == 0)
    std::snprintf(buf, sizeof buf, "%d角形", nCode / 10);
  else if (nCode >= 110 && nCode % 10 == 1)
    std::snprintf(buf, sizeof buf, "正%d角形", nCode / 10);
  return CString(buf);
}

int CRoElemArrayPattern::GetPatternSizeString(int nCode, double dSize1, double dSize2, CString* pOut) {
  CString text;
  if (nCode >= 1 && nCode <= 3) {
    text = "R" + SizeText(dSize1);
  } else if (nCode == 4) {
    if (dSize1 != 0 && dSize2 != 0)
      text = SizeText(dSize1) + "×" + SizeText(dSize2);
    else if (dSize1 != 0)
      text = "R" + SizeText(dSize1);
  } else if (nCode > 0 && nCode % 10 == 1) {
    text = SizeText(dSize1);
  } else if (nCode == 32 || nCode == 34) {
    text = SizeText(dSize1) + ", " + SizeText(dSize2);
  } else if (nCode >= 40 && nCode <= 49 && dSize1 > 0) {
    text = (dSize2 <= 0 || dSize2 == dSize1) ? SizeText(dSize1) : SizeText(dSize1) + "×" + SizeText(dSize2);
  }
  if (pOut != nullptr) *pOut = text;
  return text.IsEmpty() ? 0 : 1;
}

CString CRoElemArrayPattern::GetShapeString(const CRoElemArray& chain, double dFactor) {
  double size1 = 0, size2 = 0;
  const int code = chain.Pattern(nullptr, nullptr, &size1, &size2);
  CString shape = GetPatternName(code);
  CString sizes;
  if (GetPatternSizeString(code, size1 * dFactor, size2 * dFactor, &sizes)) shape += " (" + sizes + ")";
  return shape;
}
