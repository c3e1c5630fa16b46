// Stand-ins for the mail programs: a scratch folder that becomes the whole
// search path and holds "xdg-email" and/or "xdg-open" scripts that record
// their arguments (one per line, each call ended by "--end--"). Also reads a
// written MIME message back into its parts.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"

namespace brask_test {

class MailStub {
 public:
  MailStub(bool email, bool open) {
    const char* old = ::getenv("PATH");
    hadPath_ = old != nullptr;
    if (old) oldPath_ = old;
    if (email) Script("xdg-email");
    if (open) Script("xdg-open");
    ::setenv("PATH", dir_.path().c_str(), 1);
  }
  ~MailStub() {
    if (hadPath_) ::setenv("PATH", oldPath_.c_str(), 1);
    else ::unsetenv("PATH");
  }
  MailStub(const MailStub&) = delete;
  MailStub& operator=(const MailStub&) = delete;

  // The arguments of each call of the program, in order.
  std::vector<std::vector<std::string>> Calls(const std::string& program) const {
    std::vector<std::vector<std::string>> calls;
    std::ifstream in(dir_.Path(program + ".args"));
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) {
      if (line == "--end--") {
        calls.push_back(args);
        args.clear();
      } else {
        args.push_back(line);
      }
    }
    return calls;
  }

 private:
  void Script(const std::string& name) {
    const std::string path = dir_.Path(name);
    std::ofstream out(path);
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << dir_.Path(name + ".args")
        << "'; done\nprintf '%s\\n' --end-- >> '" << dir_.Path(name + ".args") << "'\n";
    out.close();
    ::chmod(path.c_str(), 0700);
  }

  ScratchDir dir_{"mailstub"};
  std::string oldPath_;
  bool hadPath_ = false;
};

// One part of a MIME message: its headers (names in lower case) and its body
// with a base64 transfer encoding undone.
struct MimePart {
  std::map<std::string, std::string> headers;
  std::string body;
};

inline std::string DecodeBase64(const std::string& text) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The top headers (part 0, no body) followed by the parts of a multipart message.
inline std::vector<MimePart> ParseMime(const std::string& text) {
  std::vector<MimePart> parts;
  auto readHeaders = [](std::istringstream& in, MimePart* part) {
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) break;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      part->headers[name] = line.substr(colon + 1 + (line.size() > colon + 1 && line[colon + 1] == ' '));
    }
  };
  std::istringstream in(text);
  MimePart top;
  readHeaders(in, &top);
  parts.push_back(top);
  const std::string& type = top.headers["content-type"];
  const size_t b = type.find("boundary=\"");
  if (b == std::string::npos) return parts;
  const std::string boundary = "--" + type.substr(b + 10, type.find('"', b + 10) - b - 10);
  std::string line;
  while (std::getline(in, line) && line.rfind(boundary, 0) != 0) {
  }
  while (in && line.rfind(boundary + "--", 0) != 0) {
    MimePart part;
    readHeaders(in, &part);
    std::string raw;
    while (std::getline(in, line) && line.rfind(boundary, 0) != 0) raw += line + "\n";
    part.body = part.headers["content-transfer-encoding"] == "base64" ? DecodeBase64(raw) : raw;
    parts.push_back(part);
  }
  return parts;
}

}  // namespace brask_test
