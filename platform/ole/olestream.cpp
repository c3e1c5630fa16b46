#include "ole/olestream.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace olestream_detail {

class MemStream final : public IStream {
 public:
  MemStream(const BYTE* p, UINT n) : m_data(p ? p : nullptr, p ? p + n : nullptr) {}

  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    ULONGLONG avail = m_pos < m_data.size() ? m_data.size() - m_pos : 0;
    ULONG n = avail < cb ? static_cast<ULONG>(avail) : cb;
    if (n) std::memcpy(pv, m_data.data() + m_pos, n);
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return n < cb ? S_FALSE : S_OK;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (pv == nullptr && cb > 0) return STG_E_INVALIDPOINTER;
    try {
      if (m_pos + cb > m_data.size()) m_data.resize(m_pos + cb);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    if (cb) std::memcpy(m_data.data() + m_pos, pv, cb);
    m_pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    long long base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<long long>(m_pos); break;
      case STREAM_SEEK_END: base = static_cast<long long>(m_data.size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    long long to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    m_pos = static_cast<ULONGLONG>(to);
    if (newPos) newPos->QuadPart = m_pos;
    return S_OK;
  }

 private:
  ~MemStream() override = default;
  std::atomic<ULONG> m_refs{1};
  std::vector<BYTE> m_data;
  ULONGLONG m_pos = 0;
};

}  // namespace olestream_detail

IStream* SHCreateMemStream(const BYTE* pInit, UINT cbInit) {
  try {
    return new olestream_detail::MemStream(pInit, cbInit);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
