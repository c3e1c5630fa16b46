#include <QByteArray>
#include <QCryptographicHash>

#include "win/wincodec.h"

#include <cstring>

namespace brask {

std::string Base64Encode(const void* data, size_t length) {
  if (length == 0) return std::string();
  const QByteArray in = QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(length));
  const QByteArray out = in.toBase64(QByteArray::Base64Encoding);
  return std::string(out.constData(), size_t(out.size()));
}

std::string Base64DecodeGroups(const char* text, size_t length) {
  QByteArray in(text, qsizetype(length));
  auto result = QByteArray::fromBase64Encoding(in, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return std::string();
  return std::string(result.decoded.constData(), size_t(result.decoded.size()));
}

void Md5Digest(const void* data, size_t length, uint8_t digest[16]) {
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(QByteArrayView(static_cast<const char*>(data), qsizetype(length)));
  const QByteArray r = hash.result();
  std::memcpy(digest, r.constData(), 16);
}

}  // namespace brask
