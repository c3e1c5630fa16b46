// The URL cache: downloaded files in a folder under $XDG_CACHE_HOME with an
// index of their keys, lengths, dates, use and response headers. Every change rewrites the index
// through a temporary file under a lock shared by the program's processes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRoUrlCache {
 public:
  struct Entry {
    std::string key;
    std::string file;     // a plain name inside the cache folder
    int64_t length = -1;  // the announced length, -1 when none was announced
    int64_t expires = 0;  // UTC seconds, 0 when none
    int64_t lastModified = 0;
    int64_t modified = 0;  // the entry's modification time
    int64_t accessed = 0;  // UTC seconds of the last access
    int64_t hits = 0;      // times the entry was stored or used
    std::string headers;   // the raw response headers
  };

  // The default folder is $XDG_CACHE_HOME/Brask/UrlCache (~/.cache without it).
  explicit CRoUrlCache(std::string folder = DefaultFolder());
  static std::string DefaultFolder();
  // The URL with every "?", "&" and "." replaced by "_".
  static std::string MakeKey(const std::string& url);

  const std::string& Folder() const { return m_folder; }
  std::string PathOf(const Entry& e) const { return m_folder + "/" + e.file; }
  bool Lookup(const std::string& key, Entry* out) const;
  // Removes the entry and its file.
  void Remove(const std::string& key);
  // A new empty file (mode 0600) whose name ends in "." and the extension; its path, empty on failure.
  std::string CreateFile(const std::string& ext) const;
  // Stores the entry in place of an older one of its key (whose file is deleted).
  bool Commit(const Entry& e);

  // The index text; entries of a damaged index are skipped.
  static std::vector<Entry> ParseIndex(const std::string& text);
  static std::string FormatIndex(const std::vector<Entry>& entries);

 private:
  std::vector<Entry> ReadIndex() const;
  bool WriteIndex(const std::vector<Entry>& entries) const;
  std::string m_folder;
};
