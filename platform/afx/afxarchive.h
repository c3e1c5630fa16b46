// CArchive: the class library's binary archive over a CFile.
//
// Byte-exact little-endian stored form: 1-, 2-, 4- and 8-byte integers, 4-byte
// floats, 8-byte doubles, the string length prefix (byte; 0xFF + WORD; 0xFF,
// 0xFFFF + DWORD; 0xFF 0xFFFE marks UTF-16 text), the count form (WORD, or
// 0xFFFF + DWORD) and the object and class tags of ReadObject / WriteObject.
// Failures throw CArchiveException* (causes of the class library), the file's
// CFileException* or CMemoryException*.
#pragma once

#include <bit>
#include <cstring>

#include "afx/afxexcept.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

static_assert(std::endian::native == std::endian::little, "the archive copies scalars as little-endian bytes");

class CFile;
class CDocument;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The buffer is at least 128 bytes; lpBuf, when given, is used instead of
  // an allocated buffer and must hold nBufSize bytes.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes (flushing a storing archive) unless bNoFlushOnDelete was given;
  // a failure while flushing here is swallowed.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  // Loading: no unread bytes are left in the buffer.
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // The schema of the object being read (once; afterwards (UINT)-1).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Storing: writes the buffer to the file. Loading: moves the file back to
  // the first unread byte and empties the buffer.
  void Flush();
  // Flush, then detach from the file.
  void Close();
  // Detach from the file without writing anything.
  void Abort();

  // Bytes actually read; fewer than nMax only at the end of the data.
  UINT Read(void* lpBuf, UINT nMax);
  // Reads exactly nCount bytes or throws cause endOfFile.
  void EnsureRead(void* lpBuf, UINT nCount);
  void Write(const void* lpBuf, UINT nMax);

  // Text lines: WriteString writes the bytes as they stand (no line end added).
  void WriteString(LPCTSTR lpsz);
  // Reads up to nMax - 1 bytes or to the end of the line; the line end is
  // dropped ("\r\n" or "\n"). Null when nothing was left to read.
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // One line without its line end; FALSE when nothing was left to read.
  BOOL ReadString(CString& rString);

  // Counts: WORD below 0xFFFF, else 0xFFFF and a DWORD.
  DWORD_PTR ReadCount();
  void WriteCount(DWORD_PTR dwCount);

  // Objects and classes with the class library's tags.
  CObject* ReadObject(const CRuntimeClass* pClass);
  // An object made by this read, the caller's to own. A reference to one
  // read before (owned elsewhere) is not taken: null comes back with
  // *pReference set; the null tag gives null alone.
  CObject* ReadNewObject(const CRuntimeClass* pClass, bool* pReference);
  void WriteObject(const CObject* pOb);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void WriteClass(const CRuntimeClass* pClassRef);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Enters an object in the archive's object map without writing it.
  void MapObject(const CObject* pOb);
  // Tuning of the class library's maps; the sizes do not change the stored form.
  void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {}
  void SetLoadParams(UINT nGrowBy = 1024) {}

  // Bytes that can still be read (buffer and file); throws cause endOfFile when
  // fewer than nBytes remain. Refuses absurd lengths before anything is allocated.
  void CheckAvailable(ULONGLONG nBytes);

  CArchive& operator<<(BYTE by) { return StoreValue(by); }
  CArchive& operator<<(char ch) { return StoreValue(static_cast<BYTE>(ch)); }
  CArchive& operator<<(bool b) { return StoreValue(static_cast<BYTE>(b ? 1 : 0)); }
  CArchive& operator<<(WORD w) { return StoreValue(w); }
  CArchive& operator<<(short w) { return StoreValue(w); }
  CArchive& operator<<(char16_t ch) { return StoreValue(ch); }
  CArchive& operator<<(int i) { return StoreValue(static_cast<int32_t>(i)); }  // also LONG, BOOL
  CArchive& operator<<(UINT u) { return StoreValue(static_cast<uint32_t>(u)); }  // also DWORD, ULONG
  CArchive& operator<<(LONGLONG dw) { return StoreValue(dw); }
  CArchive& operator<<(ULONGLONG dw) { return StoreValue(dw); }
  CArchive& operator<<(float f) { return StoreValue(f); }
  CArchive& operator<<(double d) { return StoreValue(d); }
  // A narrow literal is text, not a flag: use CString or WriteString.
  CArchive& operator<<(const char* psz) = delete;

  CArchive& operator>>(BYTE& by) { return LoadValue(by); }
  CArchive& operator>>(char& ch) { return LoadValue(ch); }
  CArchive& operator>>(bool& b) {
    BYTE by = 0;
    LoadValue(by);
    b = by != 0;
    return *this;
  }
  CArchive& operator>>(WORD& w) { return LoadValue(w); }
  CArchive& operator>>(short& w) { return LoadValue(w); }
  CArchive& operator>>(char16_t& ch) { return LoadValue(ch); }
  CArchive& operator>>(int& i) { return LoadValue(i); }
  CArchive& operator>>(UINT& u) { return LoadValue(u); }
  CArchive& operator>>(LONGLONG& dw) { return LoadValue(dw); }
  CArchive& operator>>(ULONGLONG& dw) { return LoadValue(dw); }
  CArchive& operator>>(float& f) { return LoadValue(f); }
  CArchive& operator>>(double& d) { return LoadValue(d); }

  // The document being loaded or saved (set by its owner).
  CDocument* m_pDocument = nullptr;
  // The file's path when it has one; carried by the archive exceptions.
  CString m_strFileName;

  [[noreturn]] void ThrowArchive(int cause) const;

 protected:
  // Makes an object of pClassRef, enters it in the map and reads it.
  CObject* ReadCreated(CRuntimeClass* pClassRef, UINT nSchema);

  // Loading: makes nBytesNeeded bytes more than the unread ones in the buffer
  // available, or throws cause endOfFile.
  void FillBuffer(UINT nBytesNeeded);
  void CheckCount();

  template <class T>
  CArchive& StoreValue(T value) {
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) Flush();
    std::memcpy(m_lpBufCur, &value, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }
  template <class T>
  CArchive& LoadValue(T& value) {
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    const size_t have = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (have < sizeof(T)) FillBuffer(static_cast<UINT>(sizeof(T) - have));
    std::memcpy(&value, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  UINT m_nMode;
  BOOL m_bUserBuf;
  int m_nBufSize;
  CFile* m_pFile;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  BYTE* m_lpBufStart;

  UINT m_nObjectSchema;
  DWORD m_nMapCount;
  struct ObjectMaps;
  ObjectMaps* m_pMaps;  // created by MapObject on first use
};

// Objects through the archive's tags.
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Strings: the length prefix then the bytes (no terminator). Reading accepts
// UTF-16 text (0xFF 0xFFFE marker) and converts it to the thread's ANSI code page.
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);

// The string length prefix alone. nCharSize becomes 1 for multibyte text and 2
// for UTF-16 text.
UINT AfxReadStringLength(CArchive& ar, int& nCharSize);
void AfxWriteStringLength(CArchive& ar, UINT_PTR nLength, BOOL bUnicode);
