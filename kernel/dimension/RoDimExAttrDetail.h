// Routines the dimension procedures share: reading and writing their ex-attribute blocks, creating part
// objects and settling where a record is exploded to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoVersionModify.h"

namespace dimexattr {

// The 4-byte word at nAt of a block of nSize bytes; 0 when the block is too short to hold it.
inline uint32_t WordAt(const uint8_t* p, size_t nSize, size_t nAt) {
  uint32_t w = 0;
  if (nSize >= nAt + 4) std::memcpy(&w, p + nAt, 4);
  return w;
}

// What an in-place writer finds in a record's stored block.
enum class Stored { kMissing, kMarkedInvalid, kWritable };

// Looks at the stored block before an in-place write; *pVersion gets the word at nVersionAt when writable.
inline Stored InspectStored(const DtbBuffer& b, size_t nVersionAt, uint32_t* pVersion) {
  if (b.data == nullptr || b.length < 4) return Stored::kMissing;
  uint32_t word;
  std::memcpy(&word, b.data, 4);
  if (word & DIMATTR_INVALID) return Stored::kMarkedInvalid;
  *pVersion = WordAt(b.data, b.length, nVersionAt);
  return Stored::kWritable;
}

// Overwrites the record's stored block with *pAttr where the block is the current version and holds the
// whole layout, else marks the record invalid. 0 when there is nothing to write to, 1 otherwise (a block
// marked invalid is left as it is).
template <class Attr>
int WriteCurrentInPlace(CRoDimEntityProc& proc, CRoDtbRecord* pRec, const Attr* pAttr, size_t nVersionAt,
                        uint32_t nCurrent) {
  if (pAttr == nullptr || !proc.IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t version = 0;
  const Stored s = InspectStored(b, nVersionAt, &version);
  if (s != Stored::kWritable) return s == Stored::kMarkedInvalid ? 1 : 0;
  if (version == nCurrent && b.length >= sizeof(Attr))
    std::memcpy(b.data, pAttr, sizeof *pAttr);
  else
    proc.SetInvalidAttr(pRec, 1);
  return 1;
}

// Where a block keeps its version and which versions it reads.
struct Layout {
  size_t versionAt;   // offset of the version word
  uint32_t staleMax;  // versions 1..staleMax are old layouts that are not read
  uint32_t current;
};

// Reads block p of nSize bytes into *pOut (zeroed by the caller): the attribute word into *pDimAttr and,
// unless the block is marked invalid or stale, the version into *pVersion; the whole layout only when the
// block is current and holds it. 1 when *pOut is usable (a block marked invalid counts), else 0.
template <class Attr>
int ReadCurrent(const uint8_t* p, size_t nSize, const Layout& layout, Attr* pOut, uint32_t* pDimAttr,
                uint32_t* pVersion) {
  if (p == nullptr || nSize < 4) return 0;
  std::memcpy(pDimAttr, p, 4);
  if (*pDimAttr & DIMATTR_INVALID) return 1;
  const uint32_t version = WordAt(p, nSize, layout.versionAt);
  if (version >= 1 && version <= layout.staleMax) return 0;
  *pVersion = version;
  if (version != layout.current || nSize < sizeof(Attr)) return 0;
  std::memcpy(pOut, p, sizeof *pOut);
  return 1;
}

// The outcome of reading a record's block for a change: 1 when it was read (nRead) and is not marked
// invalid; an unreadable block marks the record invalid.
inline int UsableForChange(CRoDimEntityProc& proc, CRoDtbRecord* pRec, int nRead, uint32_t nDimAttr) {
  if (!nRead) {
    proc.SetInvalidAttr(pRec, 1);
    return 0;
  }
  return (nDimAttr & DIMATTR_INVALID) ? 0 : 1;
}

// Reads the text words of a legacy text block (the first 52 bytes) into *pOut, which becomes current.
inline void ReadLegacyText(const uint8_t* p, DimTextAttr* pOut) {
  std::memcpy(&pOut->DimAttr, p, 4);
  std::memcpy(&pOut->Reserved, p + 4, 4);
  pOut->Version = DIMTEXT_VERSION;
  std::memcpy(&pOut->Fpunder, p + 12, 2);
  std::memcpy(&pOut->DigitsZero, p + 14, 2);
  float gap;
  std::memcpy(&gap, p + 16, 4);
  pOut->TextGap = gap;
  std::memcpy(&pOut->TextAttr, p + 20, 4);
  std::memcpy(&pOut->ValueKind, p + 24, 4);
  std::memcpy(&pOut->ValueX, p + 28, 8);
  std::memcpy(&pOut->ValueY, p + 36, 8);
  std::memcpy(&pOut->PrefixLen, p + 44, 4);
  std::memcpy(&pOut->SuffixLen, p + 48, 4);
}

// The settings blocks of the serial dimensions (the 130-byte layout of DimLSerialAttr and DimASerialAttr):
// the whole block of a dimension without parent, the 12-byte head of one inside another, and the 86-byte
// float layout of the oldest drawings.
constexpr size_t kSerialSize = 130;
constexpr size_t kSerialHead = 12;
constexpr size_t kSerialFloatSize = 86;

inline bool IsOldSerialVersion(uint32_t v) { return v == 1 || v == 2 || v == 10; }

// The older eight-byte character and line attributes (8-bit colour numbers) in their current form.
inline void ConvertOldChrAttr(const uint8_t* p, uint8_t* out) {
  OldChrAttr o;
  std::memcpy(&o, p, sizeof o);
  ChrAttr a{};
  CRoVersionModify::Translate(1, &o, &a);
  std::memcpy(out, &a, sizeof a);
}
inline void ConvertOldLinAttr(const uint8_t* p, uint8_t* out) {
  OldLinAttr o;
  std::memcpy(&o, p, sizeof o);
  LinAttr a{};
  CRoVersionModify::Translate(1, &o, &a);
  std::memcpy(out, &a, sizeof a);
}

// A whole 130-byte settings block of version 1, 2 or 10 in the current form, its version kept: the
// character attribute (60) and the line attribute (72) converted; version 1 keeps no DigitsZero of its own
// and takes the u16 at 70.
inline void SerialFromOld(const uint8_t* p, uint32_t nVersion, uint8_t* out) {
  std::memcpy(out, p, kSerialSize);
  ConvertOldChrAttr(p + 60, out + 60);
  ConvertOldLinAttr(p + 72, out + 72);
  if (nVersion == 1) std::memcpy(out + 128, p + 70, 2);
}

// The 86-byte float layout in the 130-byte one; the version word is left to the caller.
inline void SerialFromFloat(const uint8_t* p, uint8_t* out) {
  std::memset(out, 0, kSerialSize);
  std::memcpy(out, p, 8);
  auto widen = [&](size_t from, size_t to) {
    float f;
    std::memcpy(&f, p + from, 4);
    const double d = f;
    std::memcpy(out + to, &d, 8);
  };
  for (size_t i = 0; i < 6; ++i) widen(12 + 4 * i, 12 + 8 * i);
  std::memcpy(out + 60, p + 36, 8);  // character attribute
  std::memcpy(out + 68, p + 44, 4);  // settings word, Fpunder
  std::memcpy(out + 72, p + 48, 8);  // line attribute
  std::memcpy(out + 80, p + 56, 4);  // Attr
  for (size_t i = 0; i < 5; ++i) widen(60 + 4 * i, 84 + 8 * i);
  std::memcpy(out + 124, p + 80, 4);  // part count
  std::memcpy(out + 128, p + 84, 2);  // DigitsZero
}

// The upgrade of a serial dimension's stored block of nSize bytes (TranslateRecord): 0 when there is
// nothing to do (version 21 or above); else 1 with the version-30 block to store in out and its length in
// *pOutSize. The float layout is widened; a whole block of versions 1, 2 and 10 (the double layout of the
// next generation, told by its size) is converted as its reader converts it; the 12-byte head of a
// dimension inside another one keeps its head; anything else becomes a block holding only the invalid word.
inline int UpgradeSerialBlock(const uint8_t* p, size_t nSize, uint8_t* out, size_t* pOutSize) {
  const uint32_t version = WordAt(p, nSize, 8);
  if (nSize >= kSerialHead && version >= 21) return 0;
  const uint32_t word = WordAt(p, nSize, 0);
  std::memset(out, 0, kSerialSize);
  *pOutSize = kSerialSize;
  if (nSize >= kSerialSize && IsOldSerialVersion(version)) {
    SerialFromOld(p, version, out);
  } else if (nSize >= kSerialFloatSize && nSize < kSerialSize) {
    SerialFromFloat(p, out);
  } else if (nSize == kSerialHead && !(word & DIMATTR_STANDALONE) && !(word & DIMATTR_INVALID)) {
    std::memcpy(out, p, 8);
    *pOutSize = kSerialHead;
  } else {
    const uint32_t bad = DIMATTR_INVALID;
    std::memcpy(out, &bad, 4);
  }
  const uint32_t current = 30;
  std::memcpy(out + 8, &current, 4);
  return 1;
}

// Settles where a part record is exploded to: *ppDst and *pDstNo default to the record's own table and
// number; *pOwn tells whether it is exploded onto itself. 0 when there is no table to write to; -1 when the
// record is hidden (deleted when exploded onto itself) and nothing more is to be done; 1 otherwise.
inline int ResolveTarget(CRoDtbRecord* pRec, CRoDtbCtrl** ppDst, int* pDstNo, bool* pOwn) {
  CRoFig* pSrcFig = pRec->GetFig();
  CRoDtbCtrl* pSrc = pSrcFig != nullptr ? pSrcFig->GetDtbCtrl() : nullptr;
  if (*ppDst == nullptr) *ppDst = pSrc;
  if (*ppDst == nullptr) return 0;
  if (*pDstNo < 0) *pDstNo = pRec->GetDtbNo();
  *pOwn = *ppDst == pSrc && *pDstNo == pRec->GetDtbNo() && pRec->GetElemNo() != 0;
  if (pRec->IsNoDisp()) {
    if (*pOwn) (*ppDst)->Delete(*pRec);
    return -1;
  }
  return 1;
}

// A new part object of class Ent holding the record (its block read first when not loaded yet), or null.
template <class Ent>
CRoDimEntity* NewPartObject(CRoDimEntityProc& proc, CRoDtbRecord* pRec) {
  if (pRec == nullptr) return nullptr;
  if (pRec->GetExAttrSize() < 1) proc.ReadExAttr(pRec);
  auto* p = new (std::nothrow) Ent;
  if (p == nullptr) return nullptr;
  if (!p->SetDtbRecord(*pRec)) {
    delete p;
    return nullptr;
  }
  return p;
}

}  // namespace dimexattr
