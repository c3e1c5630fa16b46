// Archives written byte by byte for the archive tests: ZIP (with comments,
// data in front, data descriptors, names of any bytes, methods and sizes as
// the test gives them), stored
// LZH of header levels 0 to 2, and stored RAR4 and RAR5. Each writer gives
// the whole file as bytes; a member's name bytes are written unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brask_test {

using Bytes = std::string;

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline uint16_t Crc16(const std::string& data) {  // CRC-16/ARC, as LHA uses it
  uint16_t crc = 0;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>((crc >> 1) ^ (0xA001u & (0u - (crc & 1u))));
  }
  return crc;
}

inline void Put16(Bytes& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutVint(Bytes& b, uint64_t v) {
  do {
    uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v) byte |= 0x80;
    b += static_cast<char>(byte);
  } while (v);
}

struct ArcMember {
  std::string name;  // bytes as stored
  std::string data;
  bool utf8 = false;            // ZIP: the name is marked UTF-8
  bool badCrc = false;          // the stored CRC does not match the data
  bool dataDescriptor = false;  // ZIP: sizes and CRC only after the data
  bool encrypted = false;       // ZIP, RAR 4: the encryption flag (data left plain)
  // ZIP: the method recorded, the bytes written for the member when they are
  // not data itself (compressed), the uncompressed size recorded when it is
  // not data's, and a Unix mode (file type included) recorded as made on Unix.
  uint16_t method = 0;
  std::string packed{};
  int64_t declaredSize = -1;
  uint32_t unixMode = 0;
};

struct ZipOptions {
  std::string prefix;   // bytes in front of the archive (a self-extractor's stub)
  std::string comment;  // archive comment
};

inline Bytes WriteStoredZip(const std::vector<ArcMember>& members, const ZipOptions& opt = {}) {
  Bytes out = opt.prefix;
  Bytes central;
  const uint32_t dosTime = (12u << 11), dosDate = ((2020u - 1980u) << 9) | (6u << 5) | 15u;
  for (const ArcMember& m : members) {
    const uint32_t crc = Crc32(m.data) ^ (m.badCrc ? 0x5A5A5A5Au : 0u);
    const uint16_t flags =
        static_cast<uint16_t>((m.utf8 ? 0x800 : 0) | (m.dataDescriptor ? 0x8 : 0) | (m.encrypted ? 0x1 : 0));
    const std::string& bytes = m.packed.empty() ? m.data : m.packed;
    const uint32_t packedSize = static_cast<uint32_t>(bytes.size());
    const uint32_t size = static_cast<uint32_t>(m.declaredSize >= 0 ? uint64_t(m.declaredSize) : m.data.size());
    const uint32_t offset = static_cast<uint32_t>(out.size() - opt.prefix.size());
    Put32(out, 0x04034B50);
    Put16(out, 20);
    Put16(out, flags);
    Put16(out, m.method);
    Put16(out, dosTime);
    Put16(out, dosDate);
    Put32(out, m.dataDescriptor ? 0 : crc);
    Put32(out, m.dataDescriptor ? 0 : packedSize);
    Put32(out, m.dataDescriptor ? 0 : size);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);
    out += m.name;
    out += bytes;
    if (m.dataDescriptor) {
      Put32(out, 0x08074B50);
      Put32(out, crc);
      Put32(out, packedSize);
      Put32(out, size);
    }
    Put32(central, 0x02014B50);
    Put16(central, m.unixMode != 0 ? 0x0314 : 20);  // made by: Unix or MS-DOS
    Put16(central, 20);
    Put16(central, flags);
    Put16(central, m.method);
    Put16(central, dosTime);
    Put16(central, dosDate);
    Put32(central, crc);
    Put32(central, packedSize);
    Put32(central, size);
    Put16(central, static_cast<uint32_t>(m.name.size()));
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, m.unixMode != 0 ? m.unixMode << 16 : 0x20);
    Put32(central, offset);
    central += m.name;
  }
  const uint32_t cdOffset = static_cast<uint32_t>(out.size() - opt.prefix.size());
  out += central;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, cdOffset);
  Put16(out, static_cast<uint32_t>(opt.comment.size()));
  out += opt.comment;
  return out;
}

// Stored ("-lh0-") LZH members with headers of the given level (0, 1 or 2).
inline Bytes WriteStoredLzh(const std::vector<ArcMember>& members, int level) {
  Bytes out;
  const uint32_t dos = (((2020u - 1980u) << 9 | (6u << 5) | 15u) << 16) | (12u << 11);
  for (const ArcMember& m : members) {
    const uint16_t crc = static_cast<uint16_t>(Crc16(m.data) ^ (m.badCrc ? 0x5A5A : 0));
    const uint32_t size = static_cast<uint32_t>(m.data.size());
    Bytes h;
    if (level == 0 || level == 1) {
      h += "-lh0-";
      Put32(h, size);
      Put32(h, size);
      Put32(h, dos);
      h += '\x20';
      h += static_cast<char>(level);
      h += static_cast<char>(m.name.size());
      h += m.name;
      Put16(h, crc);
      if (level == 1) {
        h += 'M';  // MS-DOS
        Put16(h, 0);
      }
      uint8_t sum = 0;
      for (unsigned char c : h) sum = static_cast<uint8_t>(sum + c);
      out += static_cast<char>(h.size());
      out += static_cast<char>(sum);
      out += h;
    } else {
      h += "-lh0-";
      Put32(h, size);
      Put32(h, size);
      Put32(h, 1592222400u);  // 2020-06-15 12:00 UTC
      h += '\x20';
      h += '\x02';
      Put16(h, crc);
      h += 'U';
      Put16(h, 5);  // the header CRC record, then the name record
      h += '\x00';
      const size_t crcAt = h.size() + 2;
      Put16(h, 0);
      Put16(h, static_cast<uint32_t>(3 + m.name.size()));
      h += '\x01';
      h += m.name;
      Put16(h, 0);
      Bytes whole;
      Put16(whole, static_cast<uint32_t>(h.size() + 2));
      whole += h;
      const uint16_t headerCrc = Crc16(whole);
      whole[crcAt] = static_cast<char>(headerCrc & 0xFF);
      whole[crcAt + 1] = static_cast<char>(headerCrc >> 8);
      out += whole;
    }
    out += m.data;
  }
  out += '\0';
  return out;
}

// RAR 4 with stored members; names are written as bytes without the Unicode flag.
inline Bytes WriteStoredRar4(const std::vector<ArcMember>& members) {
  Bytes out("Rar!\x1A\x07\x00", 7);
  auto block = [&](Bytes body) {  // body from HEAD_TYPE on
    Bytes b;
    Put16(b, Crc32(body) & 0xFFFF);
    b += body;
    return b;
  };
  Bytes main;
  main += '\x73';
  Put16(main, 0);
  Put16(main, 13);
  Put16(main, 0);
  Put32(main, 0);
  out += block(main);
  for (const ArcMember& m : members) {
    Bytes f;
    f += '\x74';
    Put16(f, 0x8000 | (m.encrypted ? 0x04 : 0));  // 0x04: encrypted with a password
    Put16(f, static_cast<uint32_t>(32 + m.name.size()));
    Put32(f, static_cast<uint32_t>(m.data.size()));
    Put32(f, static_cast<uint32_t>(m.data.size()));
    f += '\x02';  // Windows
    Put32(f, Crc32(m.data) ^ (m.badCrc ? 0x5A5A5A5Au : 0u));
    Put32(f, (((2020u - 1980u) << 9 | (6u << 5) | 15u) << 16) | (12u << 11));
    f += '\x14';  // version 2.0
    f += '\x30';  // stored
    Put16(f, static_cast<uint32_t>(m.name.size()));
    Put32(f, 0x20);
    f += m.name;
    out += block(f);
    out += m.data;
  }
  out += Bytes("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
  return out;
}

// RAR 5 with stored members; names are UTF-8.
inline Bytes WriteStoredRar5(const std::vector<ArcMember>& members) {
  Bytes out("Rar!\x1A\x07\x01\x00", 8);
  auto block = [&](const Bytes& body) {  // body from the header type on
    Bytes sized;
    PutVint(sized, body.size());
    sized += body;
    Bytes b;
    Put32(b, Crc32(sized));
    b += sized;
    return b;
  };
  out += block(Bytes("\x01\x00\x00", 3));
  for (const ArcMember& m : members) {
    Bytes f;
    PutVint(f, 2);       // file header
    PutVint(f, 0x0002);  // a data area follows
    PutVint(f, m.data.size());
    PutVint(f, 0x0004);  // CRC32 present
    PutVint(f, m.data.size());
    PutVint(f, 0x20);
    Put32(f, Crc32(m.data) ^ (m.badCrc ? 0x5A5A5A5Au : 0u));
    PutVint(f, 0);  // version 0, stored
    PutVint(f, 0);  // Windows
    PutVint(f, m.name.size());
    f += m.name;
    out += block(f);
    out += m.data;
  }
  out += block(Bytes("\x05\x00\x00", 3));
  return out;
}

}  // namespace brask_test
