// What the ten-key pad does to the text of its edit box, its sign lists and
// its placement, apart from any window. Texts are code page 932; positions
// are counted in characters (a double-byte character is one).
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxstr.h"

// The edit box's text and selection [start, end).
struct RoTenKeyEdit {
  CString text;
  int start = 0;
  int end = 0;
};

int roTenKeyCharCount(const CString& text);
// The byte offset of a character position and back (clamped to the text).
int roTenKeyByteOffset(const CString& text, int chars);
int roTenKeyCharOffset(const CString& text, int bytes);

// Splits at the last comma outside parentheses: head before it, tail after
// it (leading spaces dropped with skipSpaces). Returns the tail's character
// offset; head is empty and the result 0 (or the spaces dropped) without such
// a comma. *pComma (when given) tells whether there was one.
int roTenKeySplitExpression(const CString& text, CString& head, CString& tail, int skipSpaces, BOOL* pComma = nullptr);

// "＝": each comma-separated part (commas in parentheses kept) replaced by its
// value in the format, joined with ", ", caret at the end; 1. A part that
// does not read as a number leaves the text and selects its fault; 0.
int roTenKeyEvaluate(RoTenKeyEdit& edit, int digits, int decimals);
// "+ / -" at the caret (edit.end): inserts, deletes or flips the sign of the
// number before the caret; 0 when there is no number.
int roTenKeyPlusMinus(RoTenKeyEdit& edit);
// "(  )" without a selection: inserts "(" or ")" at the caret of the last
// part; 0 when the caret is not in it.
int roTenKeyParentheses(RoTenKeyEdit& edit);
// "60進": the part under the caret between decimal degrees and degrees,
// minutes and seconds; 0 when it does not read as a number.
int roTenKeyDegrees(RoTenKeyEdit& edit, int digits, int decimals);

// The sign lists as the pad shows them: in groups of five, trailing empty
// groups removed, then an empty second or first group.
void roTenKeyTrimSigns(CStringArray& signs, CStringArray& captions);

// The side bits (0x1000 right, 0x2000 above, 0x4000 left, 0x8000 below) of a
// dock-bar id or alignment.
int roTenKeySide(int align);
// The pad's rectangle beside the reference on the side, kept within the
// work area: to the other side of the reference, else pushed inside. editMid
// is the edit box's middle below the pad's top (for right and left).
CRect roTenKeyPlace(const CRect& pad, const CRect& reference, int side, int editMid, const CRect& work);
