// COM byte streams: the IStream interface (reference counted, positioned
// reads and writes) and a stream over a growable memory block.
#pragma once

#include "win/wintypes.h"

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)

class IStream {
 public:
  virtual ULONG AddRef() = 0;
  // Frees the stream when the last reference goes.
  virtual ULONG Release() = 0;
  // Reads up to cb bytes from the current position; fewer at the end (S_FALSE
  // when fewer than asked were read).
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  // A position before the start is refused with STG_E_INVALIDFUNCTION.
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;

 protected:
  virtual ~IStream() = default;
};
typedef IStream* LPSTREAM;

// A new stream (one reference) holding a copy of the cbInit bytes (none when
// pInit is null); null when memory runs out.
IStream* SHCreateMemStream(const BYTE* pInit, UINT cbInit);
