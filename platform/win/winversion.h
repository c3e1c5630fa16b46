// Version keys: a library (or the program) defines a version-key record with
// BRASK_VERSION_RECORD, an exported symbol that stands in for the Windows
// version resource. GetFileVersionInfoSizeA/GetFileVersionInfoA read it from
// the file's symbol table (the dynamic one, else the full one) without loading
// the file, into a block that VerQueryValueA answers for "\\",
// "\\VarFileInfo\\Translation" and "\\StringFileInfo\\041104b0\\<Key>".
#pragma once

#include <initializer_list>

#include "win/winerror.h"
#include "win/wintypes.h"

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0u
#define VFT_APP 1u
#define VFT_DLL 2u

// 0 with ERROR_FILE_NOT_FOUND for a missing file, ERROR_RESOURCE_TYPE_NOT_FOUND
// for a file without a record.
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// FALSE with ERROR_INSUFFICIENT_BUFFER when dwLen is below the size.
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// Names compare without regard to case. *puLen: bytes for "\\" and the
// translation list, characters with NUL for a string.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

#define BRASK_VERSION_MAGIC 0x4B564231u
#define BRASK_VERSION_SYMBOL "brask_version_record"
#define BRASK_VERSION_TEXT_MAX 2048

// The record holds no pointers, so that it can be read from the file without
// loading the library (no code of it runs): text is "key" NUL "value" NUL ...
struct BraskVersionRecord {
  uint32_t magic;  // BRASK_VERSION_MAGIC
  uint32_t fileType;
  uint16_t fileVersion[4];
  uint16_t productVersion[4];
  uint32_t translation;  // language in the low word, code page in the high word
  uint32_t textSize;     // bytes of text used
  char text[BRASK_VERSION_TEXT_MAX];
};
static_assert(sizeof(BraskVersionRecord) == 32 + BRASK_VERSION_TEXT_MAX);

namespace brask {

struct VersionKey {
  const char* key;
  const char* value;
};

constexpr BraskVersionRecord MakeVersionRecord(uint32_t fileType, uint16_t f0, uint16_t f1, uint16_t f2, uint16_t f3,
                                               uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3,
                                               std::initializer_list<VersionKey> keys) {
  BraskVersionRecord r{};
  r.magic = BRASK_VERSION_MAGIC;
  r.fileType = fileType;
  r.fileVersion[0] = f0, r.fileVersion[1] = f1, r.fileVersion[2] = f2, r.fileVersion[3] = f3;
  r.productVersion[0] = p0, r.productVersion[1] = p1, r.productVersion[2] = p2, r.productVersion[3] = p3;
  r.translation = 0x04B00411u;
  uint32_t n = 0;
  auto put = [&](const char* s) {
    for (; *s; ++s) {
      if (n + 1 >= BRASK_VERSION_TEXT_MAX) throw "version-key text too long";
      r.text[n++] = *s;
    }
    r.text[n++] = '\0';
  };
  for (const VersionKey& k : keys) {
    put(k.key);
    put(k.value);
  }
  r.textSize = n;
  return r;
}

}  // namespace brask

// Defines the module's version-key record (language 0x0411, code page 0x04B0),
// constant data in the module's file. Every module's record has the same
// name; its own section keeps the address sanitizer from taking the records
// of a program and its plug-ins for one variable defined twice. Use once per module at namespace scope:
//   BRASK_VERSION_RECORD(VFT_DLL, (1, 0, 0, 0), (1, 0, 0, 0),
//                        {"ProductName", "..."}, {"QoPluginVersion", "1.0"});
#define BRASK_VERSION_WORDS_(a, b, c, d) (uint16_t)(a), (uint16_t)(b), (uint16_t)(c), (uint16_t)(d)
#define BRASK_VERSION_RECORD(fileType, fileVersion, productVersion, ...)                                     \
  extern "C" __attribute__((visibility("default"), used, section(".rodata.brask_version")))                 \
  constinit const BraskVersionRecord                                                                          \
      brask_version_record = brask::MakeVersionRecord((uint32_t)(fileType), BRASK_VERSION_WORDS_ fileVersion, \
                                                      BRASK_VERSION_WORDS_ productVersion, {__VA_ARGS__})
