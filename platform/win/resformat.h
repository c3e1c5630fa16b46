// Layout of a module's compiled resource table. rescomp writes one table per
// library from the library's res/ text files; the resource functions of
// win/winres.h find it by its exported symbol name. Plain C layout, no includes
// beyond <cstdint>, so that resource-only libraries need nothing else.
#pragma once

#include <cstdint>

namespace brask {

// One resource: a type (number or upper-case name) and a name (number or
// upper-case name), and its bytes. Exactly one of typeId / typeName is set
// (typeId 0 means typeName), likewise nameId / name.
struct ResourceEntry {
  uint16_t typeId;
  uint16_t nameId;
  uint32_t size;
  const char* typeName;
  const char* name;
  const unsigned char* data;
};

struct ResourceTable {
  uint32_t magic;    // kResourceTableMagic
  uint32_t version;  // kResourceTableVersion
  uint32_t count;
  const char* module;  // the module name given to the resource compiler
  const ResourceEntry* entries;
};

constexpr uint32_t kResourceTableMagic = 0x53455242u;  // "BRES"
constexpr uint32_t kResourceTableVersion = 1;

}  // namespace brask

// Exported data symbol of every library that carries resources.
#define BRASK_RESOURCE_TABLE_SYMBOL "BraskResourceTable"
