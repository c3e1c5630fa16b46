// The edit context menu of numeric and text rows: calculation functions,
// the user's phrases and the drawing keywords typed into an edit control.
#include <cstring>

#include "command/RoDlgTenKey.h"
#include "command/RoManagerModule.h"
#include "property/RoPropertyItemEx.h"
#include "property/RoPropertyStrings.h"
#include "settings/RoUserProperty.h"
#include "ui/uimenu.h"
#include "win/codepage.h"

namespace {

struct MenuCalcFunction {
  const char* name;
  const char* description;
  const char* pattern;
  int selStart, selEnd;  // characters of the pattern; -1 none
};

const MenuCalcFunction kMenuFunctions[] = {
    {"SIN", "三角関数の正弦値", "SIN(角度)", 4, 6},
    {"COS", "三角関数の余弦値", "COS(角度)", 4, 6},
    {"TAN", "三角関数の正接値", "TAN(角度)", 4, 6},
    {"ASIN", "三角関数の逆正弦", "ASIN(値)", 5, 6},
    {"ACOS", "三角関数の逆余弦", "ACOS(値)", 5, 6},
    {"ATAN", "三角関数の逆正接", "ATAN(値)", 5, 6},
    {"ATAN2", "２点間の角度", "ATAN2(Y増分, X増分)", 6, 14},
    {"ABS", "絶対値", "ABS(値)", 4, 5},
    {"SQRT", "平方根", "SQRT(値)", 5, 6},
    {"HYPOT", "直角三角形の斜辺の長さ", "HYPOT(X距離, Y距離)", 6, 14},
    {"FLOOR", "整数化（切捨て）", "FLOOR(値)", 6, 7},
    {"CEIL", "整数化（切上げ）", "CEIL(値)", 5, 6},
    {"MOD", "剰余(値１ / 値２)", "MOD(値１, 値２)", 4, 10},
    {"MIN", "小さい方", "MIN(値１, 値２)", 4, 10},
    {"MAX", "大きい方", "MAX(値１, 値２)", 4, 10},
    {"RANGE", "値の範囲補正", "RANGE(値, 最小値, 最大値)", 6, 17},
    {"PAI", "円周率", "PAI", -1, -1},
};
constexpr int kMenuFunctionCount = static_cast<int>(sizeof(kMenuFunctions) / sizeof(kMenuFunctions[0]));

const char* const kMenuKeywords[][2] = {
    {"%M%", "図面名称"},
    {"%U%", "図番"},
    {"%D%", "作成者"},
    {"%R1%", "備考１"},
    {"%R2%", "備考２"},
    {"%R3%", "備考３"},
    {"%R4%", "備考４"},
    {"%R5%", "備考５"},
    {"%F%", "ファイル名"},
    {"%CY%", "作成日付（年）"},
    {"%CM%", "作成日付（月）"},
    {"%CD%", "作成日付（日）"},
    {"%UY%", "更新日付（年）"},
    {"%UM%", "更新日付（月）"},
    {"%UD%", "更新日付（日）"},
    {"%NY%", "現在日付（年）"},
    {"%NM%", "現在日付（月）"},
    {"%ND%", "現在日付（日）"},
    {"%NT%", "現在時刻（24H:MM:SS）"},
    {"%SN%", "図面縮尺（分子）"},
    {"%SD%", "図面縮尺（分母）"},
    {"%UNIT%", "図面の単位"},
};
constexpr int kMenuKeywordCount = static_cast<int>(sizeof(kMenuKeywords) / sizeof(kMenuKeywords[0]));
static_assert(kMenuFunctionCount == 17 && kMenuKeywordCount == 22);

// Characters of a code page 932 text.
int MenuCharCount(const CString& text) {
  int n = 0;
  for (int i = 0; i < text.GetLength(); ++n)
    i += ::IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
  return n;
}

// The byte offset of a character offset.
int MenuByteOffset(const CString& text, int chars) {
  int i = 0;
  for (int n = 0; n < chars && i < text.GetLength(); ++n)
    i += ::IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
  return i;
}

int MenuInsertFunction(CMenuEdit* edit, const MenuCalcFunction& f) {
  int start = 0, end = 0;
  edit->GetSel(start, end);
  const CString all = edit->GetWindowText();
  const int from = MenuByteOffset(all, start);
  const CString selected = end > start ? all.Mid(from, MenuByteOffset(all, end) - from) : CString();
  edit->ReplaceSel(f.pattern, TRUE);
  if (f.selStart < 0) return 1;
  edit->SetSel(start + f.selStart, start + f.selEnd);
  if (!selected.IsEmpty()) {
    // The selected value becomes the argument, the caret stands behind it.
    edit->ReplaceSel(selected, TRUE);
    const int caret = start + f.selStart + MenuCharCount(selected) + 1;
    edit->SetSel(caret, caret);
  }
  return 1;
}

}  // namespace

int CRoPropertyItemEx::AppendEditMenu(CMenuEdit* edit, CMenu* menu, int firstId, UINT flags) {
  if (edit == nullptr || menu == nullptr || firstId <= 0 || !(flags & 1)) return firstId;
  CMenu popup;
  if (!popup.CreatePopupMenu()) return firstId;
  int id = firstId;
  for (const MenuCalcFunction& f : kMenuFunctions) {
    CString label;
    label.Format("%s\t%s", f.description, f.pattern);
    popup.AppendMenu(MF_STRING, static_cast<UINT_PTR>(id++), label);
  }
  menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), roManagerString(IDS_PROPERTY_MENU_FUNCTIONS));
  return id;
}

int CRoPropertyItemEx::OnEditMenu(CMenuEdit* edit, int id, int firstId, UINT flags) {
  if (edit == nullptr) return 0;
  int n = id - firstId;
  if (n < 0) return 0;
  if (flags & 1) {
    if (n < kMenuFunctionCount) return MenuInsertFunction(edit, kMenuFunctions[n]);
    n -= kMenuFunctionCount;
  }
  if (flags & 2) {
    const CRoUserProperty* user = roGetUserProperty();
    const int count = user != nullptr ? user->GetUserWordCount() : 0;
    if (n < count) {
      CString text;
      user->GetUserWord(n, nullptr, &text);
      edit->ReplaceSel(text, TRUE);
      return 1;
    }
    n -= count;
  }
  if ((flags & 4) && n < kMenuKeywordCount) {
    edit->ReplaceSel(kMenuKeywords[n][0], TRUE);
    return 1;
  }
  return 0;
}

int CRoPropertyItemEx::GetKeyword(int index, LPCSTR* keyword, LPCSTR* label) {
  if (index < 0 || index >= kMenuKeywordCount) return 0;
  if (keyword != nullptr) *keyword = kMenuKeywords[index][0];
  if (label != nullptr) *label = kMenuKeywords[index][1];
  return 1;
}
