// Registry import of the control: a registry export file (REGEDIT4 text or
// UTF-16LE with a byte-order mark) whose sections all lie below one key
// under HKEY_CURRENT_USER\Software is re-rooted below the control's own
// settings key and imported in one piece. Also the control's reading of file
// names handed in as "?=" and Base64 text.
#pragma once

#include <cstddef>
#include <string>

namespace ostrel {

// Results of re-rooting; anything but kRegReRooted imports nothing.
enum RegReRootResult : int {
  kRegReRooted = 0,
  kRegUnreadable = -1,   // no file, an empty file or one beyond kRegFileLimit
  kRegForeignRoot = -2,  // a section outside HKEY_CURRENT_USER\Software
  kRegOtherRoot = -3,    // a section outside the first section's key
  kRegLongLine = -4,     // a line that does not fit the line buffer
  kRegBadKey = -5,       // a company or key name that would change the sections' shape
  kRegNotImported = -6,  // the registry refused the re-rooted text
};

// A line, converted to code page 932, fits this buffer with its end.
constexpr size_t kRegLineBuffer = 1024;
// The largest registry file read.
constexpr size_t kRegFileLimit = 16u << 20;
// Decoded "?=" names fit this buffer with their end.
constexpr size_t kOcxNameBuffer = 520;

// Rewrites the registry file's bytes as "REGEDIT4" text whose sections lie
// below HKEY_CURRENT_USER\Software\<company>\<key>. Lines before the first
// section and section lines without a second "\" (with the values under
// them) are left out; everything else is copied as it stands.
int ReRootRegistryText(const char* data, size_t size, const char* company, const char* key, std::string* out);

// Re-roots the file and imports it: kRegReRooted when imported.
int ImportRegistryFile(const char* fileName, const char* company, const char* key);

// A name handed in by a host: "?=" and standard Base64 text (padded) is
// decoded, the name ending at its first zero byte; any other text stands as
// it is. False for Base64 text with characters outside the alphabet, a
// length that is no multiple of four, or a name that does not fit
// kOcxNameBuffer.
bool DecodeOcxFileName(const char* name, std::string* out);

}  // namespace ostrel
