// Half-width and full-width forms of code page 932 characters class by class,
// hiragana and katakana, the table of length units and the search for a
// simple fraction close to a value.
#pragma once

#include "afx/afxstr.h"

// Character classes (bit flags; 15 selects all).
#define ROCHAR_ALPHA 1u
#define ROCHAR_DIGIT 2u
#define ROCHAR_SYMBOL 4u
#define ROCHAR_KANA 8u
#define ROCHAR_ALL 15u

// The full-width code of byte c; high and low (when given) receive its bytes.
// 256 gives 0; any other value outside 0..255 the code of the full-width space.
int roHanToZen(int c, char* high, char* low);
// s points at a double-byte character: its half-width form (katakana with a
// following voiced or semi-voiced mark) when its class is selected. 1 and the
// bytes in out (zero-terminated) when converted, else 0 and out empty.
int roStrHanCharGet(const char* s, unsigned long classes, char out[3]);
// s points at a single-byte character: its full-width form when its class is
// selected. 2 when a following voiced mark was composed, 1 when converted,
// else 0 and out empty.
int roStrZenCharGet(const char* s, unsigned long classes, char out[3]);
// Converts the selected classes to full width (toFull not 0) or half width;
// returns the number of characters converted.
int roStrHanToZen(CString& text, int toFull, unsigned long classes);
// Hiragana to katakana (toKata not 0) or back; returns the number converted.
int roStrHiraToKata(CString& text, int toKata);

// Length units: 0 mm, 1 cm, 2 m, 3 in, 4 ft, 5 the end row.
int roGetUnit(int index, double* factor, const char** name, const char** displayName);
int roGetUnitName(double factor, const char** name, const char** displayName);
int roFindUnit(const char* name, double* factor, const char** displayName);

// The simplest fraction close to value (Stern-Brocot order); 1 when found,
// else 0 with the outputs untouched.
int FindFraction(double value, int* numerator, int* denominator);
