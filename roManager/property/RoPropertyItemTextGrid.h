// A drop-down row whose entries are rows of a small table: each entry holds
// several text columns joined by tabs, an optional image, a parameter word
// and an optional display string. The drop-down shows the columns side by
// side with measured widths; the edit part shows one text. In an editable
// combo box (control type PCT_EDIT) every column, the first included, is
// preceded by a tab.
#pragma once

#include <string>
#include <vector>

#include "property/RoPropertyItemEx.h"

class CRoPropertyItemTextGrid : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemTextGrid)

 public:
  static constexpr char m_cDelimiter = '\t';
  // The default column format: word ellipsis.
  static constexpr UINT kColumnFormat = 0x40000;

  CRoPropertyItemTextGrid();
  CRoPropertyItemTextGrid(int type, UINT status, const char* title, const char* comment);
  CRoPropertyItemTextGrid(const CRoPropertyItemTextGrid& other);
  CRoPropertyItemTextGrid& operator=(const CRoPropertyItemTextGrid& other);

  // ---- columns
  int GetGridColumnMax() const { return static_cast<int>(m_columns.size()); }
  // Replaces the columns by n new ones; 0 for n of 0 or less. Entries stay.
  int SetGridColumnMax(int n);
  // format 0 keeps the format, extra below 0 keeps it, a format string of
  // (const char*)-1 keeps it; 0 outside the columns.
  int SetGridColumnInfo(int column, UINT format, int characters, int extra, const char* formatString);
  int GetGridColumnInfo(int column, UINT* format, int* characters, int* extra, const char** formatString) const;
  int GetGridColumnWidth(int column) const;

  void SetImageList(CImageList* images) { m_pImages = images; }
  CImageList* GetImageList() const { return m_pImages; }

  // ---- entries
  int AddGrid(const char* text, char separator = 0, long param = 0, int image = -1, const char* display = nullptr) {
    return InsertGrid(-1, text, separator, param, image, display);
  }
  // Before the entry index names, else appended; the number of entries minus one.
  int InsertGrid(int index, const char* text, char separator = 0, long param = 0, int image = -1,
                 const char* display = nullptr);
  // A negative entry or column removes whole entries (a negative entry all);
  // else the cell's text with its tab, so that later columns move left.
  int RemoveGrid(int entry, int column = -1);
  // The cell's text in a buffer that the next call overwrites; null for a
  // column past the columns or a missing entry; entry -1 reads the value.
  LPCSTR GetGrid(int entry, int column) const;
  int SetGrid(int entry, int column, const char* text);
  int FindGrid(const char* text, int column) const;
  int FindGrid(int value, int column) const;
  int FindGrid(double value, int column) const;
  long GetGridParam(int entry) const;
  int SetGridParam(int entry, long param);
  int FindGridParam(long param) const;
  int GetGridImage(int entry) const;
  // The overload with an int sets the entry's image.
  int SetGridParam(int entry, int image);
  int GetDisplayCount() const { return static_cast<int>(m_display.GetCount()); }

  void SetBoldChoice(int on) { m_bBoldChoice = on; }
  int GetBoldChoice() const { return m_bBoldChoice; }
  void SetAlternateShading(int on) { m_bAlternate = on; }
  int GetAlternateShading() const { return m_bAlternate; }

  // ---- overrides
  int GetValue(CString* value) const override;
  using CRoPropertyItemEx::GetValue;
  LPCSTR GetStr() const override;
  CStringList& GetList() override;
  int FindListString(const char* text) const override;
  int FindList(double value) const override;
  int FindList(int value) const override;
  int RemoveList(int entry) override;
  using CRoPropertyItemEx::RemoveList;
  int GetCurSel() const override;
  int GetDisplayString(CString* out, int entry = -1) const override;
  int CalcDroppedItemSize(CDC* dc, int* width, int* height) override;
  void DrawItem(void* drawItem) override;
  // Draws one cell itself (column -1: the edit part); 0 leaves it to DrawItem.
  virtual int DrawGrid(CDC* dc, int entry, int column, UINT state, const RECT* rect);

 protected:
  int GetImageSize(SIZE* size) const;

 private:
  struct Column {
    int width = 0;
    UINT format = kColumnFormat;
    int characters = 0;
    int extra = 0;
    bool hasFormat = false;
    std::string formatString;
  };
  struct EntryParam {
    long param = 0;
    int image = -1;
  };

  bool IsEditable() const { return GetType() == PCT_EDIT; }
  // The tab-separated fields of a text.
  static std::vector<CString> Fields(const CString& text);
  CString JoinColumns(const std::vector<CString>& columns) const;
  // The columns of an entry text (the leading empty field of an editable row skipped).
  std::vector<CString> Columns(const CString& entry) const;
  CString EntryText(int entry) const;
  // The cell as shown: through the column's format string.
  CString Shown(int entry, int column) const;
  int ReadsAs(int entry, int column, double value) const;
  int AverageWidth(CDC* dc) const;

  std::vector<Column> m_columns{1};
  std::vector<EntryParam> m_params;
  CImageList* m_pImages = nullptr;
  CStringList m_display{10};
  int m_bBoldChoice = 1;
  int m_bAlternate = 1;
  mutable CString m_strBuffer;
};
