// What the record objects read and write inside a record's blocks: typed
// values at byte offsets, whole blocks as byte arrays, named sub-blocks
// (typed ones begin with "TQLW", the VARTYPE and a zero word) and node names.
// Every read stays inside the block it reads; damaged lengths end a read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/RoDtbRecordObj.h"
#include "ole/oleauto.h"

namespace brask::aut {

// The header of a typed sub-block.
constexpr char kTypedSubTag[4] = {'T', 'Q', 'L', 'W'};
constexpr DWORD kTypedSubHead = 12;

// Buffers the record only refers to become copies of its own, so that
// writing never leaves it pointing at a caller's memory.
void OwnRecordBuffersNow(DtbRecord* r);
inline void OwnRecordBuffers(DtbRecord* r) {
  if ((r->string.flags & r->exAttr.flags & r->subExAttr.flags & DTB_BUFFER_OWNED) == 0 ||
      (r->etype & DTB_ETYPE_NODE) != 0)
    OwnRecordBuffersNow(r);
}
// After the element type changed by a raw write: a polyline's view points to
// the record's points (its count within them), a node's name to its text.
void KeepKindPointers(DtbRecord* r);
// The node path in the text block (up to its length or first zero), empty
// for a record that is no node.
std::string NodePath(const CRoDtbRecord& rec);
// The node kind of the path (1 group ... 7 union), -1 for none; -2 for a
// record that is no node.
int NodeKind(const CRoDtbRecord& rec);
// The kind prefix "BaseModule::Group::" ... of a kind 1-7, else empty.
std::string NodePrefix(int nKind);

// A value of nType (2/18 I2, 3/19 I4, 4 R4, 5 R8, 8 text, 16 I1) at byte
// nStart; VT_EMPTY outside the block or for a value that would reach past
// its end. bAttrForms admits 18 and 19.
VARIANT ReadBlockValue(const uint8_t* block, DWORD length, LONG nType, LONG nStart, LONG nLength, bool bAttrForms);
// The bytes a value of nType (0: Value's own type) takes at a block: its
// type and bytes; false for a type without a width or a text that is no
// string. Raises the OLE exception for a value that cannot be converted.
bool EncodeBlockValue(LONG nType, const VARIANT& Value, std::vector<uint8_t>* pBytes);
// The block as a one-dimensional array of VT_I1 bytes; VT_EMPTY when empty.
VARIANT BlockBytes(const uint8_t* block, DWORD length);
// The elements of a one-dimensional array of whole numbers or reals, packed
// in order; false for anything else.
bool ArrayBytes(const VARIANT& vData, std::vector<uint8_t>* pBytes);
// The value inside one level of reference, copied; false for a reference to
// a type the reader does not take.
bool Dereference(const VARIANT& in, VARIANT* pOut);

// Sub-blocks of the record's extended attributes.
VARIANT ReadSubBlock(const CRoDtbRecord& rec, const char* pszName);
BOOL WriteSubBlock(CRoDtbRecord* rec, const char* pszName, const VARIANT& vData);
VARIANT ReadSubBlockRaw(const CRoDtbRecord& rec, const char* pszName, LONG nType);
BOOL WriteSubBlockRaw(CRoDtbRecord* rec, const char* pszName, LONG nType, const VARIANT& vData);

// The record's extended attribute block resized to n bytes, keeping its
// bytes (new ones zero); false when it cannot be made so large.
bool ResizeExAttr(CRoDtbRecord* rec, DWORD n);
// The record's text block as an attribute-data block of n bytes, keeping
// its bytes up to keep (new ones zero); the record becomes an attribute-data
// record. False when it cannot be made so large.
bool ResizeAttrBlock(CRoDtbRecord* rec, DWORD n, DWORD keep);

}  // namespace brask::aut
