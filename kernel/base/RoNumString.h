// Numbers as text: reads one or several numbers out of its text, each an
// arithmetic expression with functions, comparisons and a conditional, and
// formats doubles and ints by a per-object format.
//
// The evaluator's state (error code, error index, operation count) is shared
// by all objects of a thread: ask GetErrorIndex before the next read.
// Nesting (parentheses, function arguments, signs) is limited to
// RO_NUMSTRING_MAX_DEPTH levels; deeper text is a syntax error.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

#define RO_NUMSTRING_ERR_SYNTAX 1001
#define RO_NUMSTRING_ERR_NAME 1003
#define RO_NUMSTRING_MAX_DEPTH 200

class CRoNumString : public CString {
 public:
  explicit CRoNumString(int precision = 3, int minDecimals = -1, int intWidth = 0);
  CRoNumString(const CString& text);
  CRoNumString(const char* text);
  CRoNumString(const char* text, int length);
  CRoNumString(char ch, int repeat);
  CRoNumString(LPCWSTR text);
  CRoNumString(const unsigned char* text);
  CRoNumString(const CRoNumString& other) = default;

  CRoNumString operator=(const CRoNumString& other);
  CString operator=(const CString& text);
  CString operator=(const char* text);
  CString operator=(int value);
  CString operator=(double value);
  CString operator=(float value);

  void SetDoubleFormat(int precision, int minDecimals);
  void SetDoubleFormat(int precision, int minDecimals, int intWidth);
  void GetDoubleFormat(int* precision, int* minDecimals) const;
  void GetDoubleFormat(int* precision, int* minDecimals, int* intWidth) const;

  int GetNum(int* values, int count, const char* separators) const;
  int GetNum(double* values, int count, const char* separators) const;
  int GetInt() const;
  double GetDouble() const;
  int Compute(const char* separators, int* operationCount = nullptr);
  // Offset of the fault of the last failed read (-1 after success); length
  // receives the length of the faulty token.
  int GetErrorIndex(int* length = nullptr) const;
  // Error code of the last read: 0, RO_NUMSTRING_ERR_SYNTAX or RO_NUMSTRING_ERR_NAME.
  static int GetErrorCode();

  void SetNum(const int* values, int count, unsigned char separator);
  void SetNum(int value);
  void SetNum(const double* values, int count, unsigned char separator);
  void SetNum(double value);

  static double DoubleRounds(double value, int decimals);
  static void DoubleToString60(double degrees, CString& text);

 protected:
  void Construct();

 private:
  void DoubleToString(double value, CString& text) const;

  int m_nIntWidth = 0;
  int m_nPrecision = 3;
  int m_nMinDecimals = -1;
};
