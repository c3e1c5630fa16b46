// Typed, keyed records kept with a drawing's header side, stored as a whole
// in the named extra data block "CRoFigInt::ExInfo".
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

class CArchive;
class CRoExtraData;
class CRoExtraDataCtrl;
class CRoFigEntity;

class CRoFigIntExDataRec : public CObject {
  DECLARE_DYNCREATE(CRoFigIntExDataRec)

 public:
  enum {
    TYPE_NONE = -1,
    TYPE_STRING = 0,
    TYPE_BYTE = 1,
    TYPE_SHORT = 2,
    TYPE_INT = 4,
    TYPE_FLOAT = 5,
    TYPE_DOUBLE = 8,
  };

  CRoFigIntExDataRec() { Construct(); }
  CRoFigIntExDataRec(const char* lpszKey, unsigned char value);
  CRoFigIntExDataRec(const char* lpszKey, short value);
  CRoFigIntExDataRec(const char* lpszKey, int value);
  CRoFigIntExDataRec(const char* lpszKey, float value);
  CRoFigIntExDataRec(const char* lpszKey, double value);
  CRoFigIntExDataRec(const char* lpszKey, const char* lpszString);
  CRoFigIntExDataRec(const CRoFigIntExDataRec& other);
  CRoFigIntExDataRec& operator=(const CRoFigIntExDataRec& other);
  ~CRoFigIntExDataRec() override = default;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // Type -1 and a zero value.
  void Construct();

  const CString& GetKey() const { return m_strKey; }
  int GetType() const { return m_nType; }

  // 1 and the value only when the type is exactly the pointer's.
  int GetValue(unsigned char* pValue) const;
  int GetValue(short* pValue) const;
  int GetValue(int* pValue) const;
  int GetValue(float* pValue) const;
  int GetValue(double* pValue) const;
  // The string of a type-0 record, else null.
  const char* GetString() const;
  // Numeric value converted; 0 for a string or no value.
  int GetInt() const;
  float GetFloat() const;
  double GetDouble() const;

  void SetKey(const char* lpszKey) { m_strKey = lpszKey != nullptr ? lpszKey : ""; }
  void SetValue(unsigned char value);
  void SetValue(short value);
  void SetValue(int value);
  void SetValue(float value);
  void SetValue(double value);
  void SetString(const char* lpszString);

  // This record's share of the list's stored size.
  DWORD GetStockSize() const;

 protected:
  template <class T>
  void Put(int nType, T value);
  template <class T>
  int Get(int nType, T* pValue) const;

  CString m_strKey;
  int m_nType;
  BYTE m_value[8];
  CString m_strString;
};

class CRoFigIntExDataRecCtrl : public CObject {
  DECLARE_DYNCREATE(CRoFigIntExDataRecCtrl)

 public:
  CRoFigIntExDataRecCtrl() = default;
  CRoFigIntExDataRecCtrl(const CRoFigIntExDataRecCtrl& other) : CObject() { Copy(other); }
  CRoFigIntExDataRecCtrl& operator=(const CRoFigIntExDataRecCtrl& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  ~CRoFigIntExDataRecCtrl() override { Remove(-1); }

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  int GetSize() const { return static_cast<int>(m_arRec.GetSize()); }
  // Index of the first record with the key; -1 for an empty key or none.
  int GetIndex(const char* lpszKey) const;
  CRoFigIntExDataRec* GetExDataRec(const char* lpszKey) const;
  CRoFigIntExDataRec* GetAt(int nIndex) const;

  // Appends a copy; -1 for an empty or present key, else the new index.
  int Add(const CRoFigIntExDataRec& rec);
  // Overwrites the record with that key or appends a copy; 1, or -1 for an empty key.
  int Set(const CRoFigIntExDataRec& rec);
  // Inserts a copy before the index (an index at or beyond the count
  // appends, a negative one adds); 1 when inserted, 0 for a present key,
  // -1 for an empty key.
  int Insert(int nIndex, const CRoFigIntExDataRec& rec);
  int Add(const char* lpszKey, unsigned char value) { return Add(CRoFigIntExDataRec(lpszKey, value)); }
  int Add(const char* lpszKey, short value) { return Add(CRoFigIntExDataRec(lpszKey, value)); }
  int Add(const char* lpszKey, int value) { return Add(CRoFigIntExDataRec(lpszKey, value)); }
  int Add(const char* lpszKey, double value) { return Add(CRoFigIntExDataRec(lpszKey, value)); }
  int Add(const char* lpszKey, float value) { return Add(CRoFigIntExDataRec(lpszKey, value)); }
  int Add(const char* lpszKey, const char* lpszString) { return Add(CRoFigIntExDataRec(lpszKey, lpszString)); }

  const char* GetString(const char* lpszKey) const;
  int GetInt(const char* lpszKey) const;
  float GetFloat(const char* lpszKey) const;
  double GetDouble(const char* lpszKey) const;
  void SetString(const char* lpszKey, const char* lpszString);
  void SetValue(const char* lpszKey, int value);
  void SetValue(const char* lpszKey, float value);
  void SetValue(const char* lpszKey, double value);

  // -1 deletes all; an index at or beyond the count gives 0.
  int Remove(int nIndex);
  void Copy(const CRoFigIntExDataRecCtrl& other);

  // Stored size of the whole list.
  DWORD GetStockSize() const;
  // Serialize over the given memory (loading when bLoading is nonzero).
  void* MemSerialize(void* pBuffer, DWORD dwSize, int bLoading);

  // Through the entity's figure and its named extra data.
  int SaveExtraData(CRoFigEntity* pEntity);
  int LoadExtraData(CRoFigEntity* pEntity);

  // With the table given directly (an entity without a figure has none).
  int SaveExtraDataTo(CRoExtraDataCtrl* pTable);
  int LoadExtraDataFrom(CRoExtraDataCtrl* pTable);
  // The table's "CRoFigInt::ExInfo" block, added with the no-save bit when
  // missing; null without a table.
  static CRoExtraData* GetExtraData(CRoExtraDataCtrl* pTable);

 protected:
  template <class T>
  void SetKeyed(const char* lpszKey, T value);

  CObArray m_arRec;
};
