// Base64 (standard alphabet, padded, one line) and the MD5 digest of the
// kernel's callers, over the platform's standard implementations.
#pragma once

#include "afx/afxobject.h"

// Encodes length bytes (negative: the zero-terminated length of data) into
// out, zero-terminated; out needs 4 * ceil(length / 3) + 1 bytes. Returns the
// characters written, 0 for an empty input.
extern "C" int B64_Encode(int length, const unsigned char* data, char* out);
// Decodes groups of four characters into three bytes each; "=" and characters
// outside the alphabet count as 0 and characters after the last whole group are
// ignored. Writes a zero byte after the bytes; returns 3 * groups.
extern "C" int B64_Decode(const char* text, unsigned char* out);

class MD5 : public CObject {
 public:
  MD5();
  ~MD5() override;
  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // The 16-byte digest of length bytes (0 or less: up to the first zero byte);
  // valid until the next call or the object's end.
  unsigned char* GetMD5Code(void* data, int length);
  // The digest as 32 upper-case hexadecimal digits.
  const char* GetMD5String(void* data, int length);

 private:
  unsigned char m_digest[16];
  char m_szText[36];
};
