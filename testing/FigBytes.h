// A figure written to and read from bytes in memory, as the native reader and
// writer see a file.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "figure/RoFig.h"

namespace brask_test {

// The drawing's bytes; empty when it could not be written.
inline std::vector<uint8_t> SaveFigBytes(CRoFig& fig) {
  CMemFile file(64 * 1024);
  if (fig.SerializeFile(file, CArchive::store) != 1) return {};
  std::vector<uint8_t> out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// True when the bytes were read as a drawing.
inline bool LoadFigBytes(CRoFig& fig, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  return fig.SerializeFile(file, CArchive::load) != 0;
}

}  // namespace brask_test
