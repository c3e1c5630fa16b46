// Archive fuzz target: the bytes are read as each archive kind (LHA, ZIP, 7z,
// CAB, RAR), listed and extracted through the archive access and through the
// ZIP and cabinet readers. Nothing may be written outside the object's own
// folder, and a damaged archive must end in a code, never a crash, a read
// out of bounds or an allocation the bytes cannot fill.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "file/archive/RoArcEngine.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoZipExpand.h"

int FuzzArchive(const uint8_t* data, size_t size) {
  roarc::Limits& limits = roarc::ProcessLimits();
  const roarc::Limits saved = limits;
  limits.maxMemberSize = 1 << 20;
  limits.maxTotalSize = 4 << 20;
  limits.maxEntries = 2000;
  static const char* const names[] = {"a.lzh", "a.zip", "a.7z", "a.cab", "a.rar"};
  for (int format = roarc::kFormatLha; format <= roarc::kFormatRar; ++format) {
    const std::string path = brask_fuzz::WriteScratch(names[format - 1], data, size);
    if (path.empty()) break;
    std::vector<roarc::Entry> entries;
    roarc::List(path, format, &entries);
    const std::string out = brask_fuzz::Scratch() + "/out";
    std::filesystem::create_directory(out);
    roarc::Extract(path, format, out, [](size_t, const roarc::Entry& e) { return roarc::ToFs(e.name); });
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
  }
  {
    const std::string path = brask_fuzz::WriteScratch("b.zip", data, size);
    CRoArchive archive;
    archive.SetExtractFolder(brask_fuzz::Scratch().c_str());
    if (archive.OpenArchive(nullptr, path.c_str(), 0)) {
      CRoArchive::_tagINDIVIDUALINFO info;
      for (int r = archive.FindFile("*.*", &info), n = 0; r == 0 && n < 2000; r = archive.FindNextFileA(&info), ++n) {
      }
      archive.ExtractFile(static_cast<const char*>(nullptr), nullptr, 1);
    }
    CRoZipExpand zip;
    if (zip.Open(path.c_str()) == 0 && zip.GetCount() > 0) zip.Extract(0, (brask_fuzz::Scratch() + "/").c_str());
    CRoCabExpand cab;
    if (cab.Open(path.c_str()) == 0 && cab.GetCount() > 0) cab.Extract(0, (brask_fuzz::Scratch() + "/").c_str());
  }
  limits = saved;
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzArchive(data, size); }
#endif
