// Standard encodings and digests for the layers above, through Qt Core:
// Base64 (RFC 4648, standard alphabet with padding, no line breaks) and MD5
// (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brask {

std::string Base64Encode(const void* data, size_t length);
// Decodes text that consists of the alphabet and "=" only, length a multiple
// of four; the result holds three bytes per group of four characters.
std::string Base64DecodeGroups(const char* text, size_t length);
// The 16-byte MD5 digest of length bytes.
void Md5Digest(const void* data, size_t length, uint8_t digest[16]);

}  // namespace brask
