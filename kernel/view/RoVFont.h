// Texts of a drawing laid out into runs of like characters, placed on the
// drawing plane, and made into glyph elements from the system's stroke font or
// from TrueType outlines; the stroke font file with its process-wide mapping
// and its editable copy.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoVirtualMem.h"
#include "base/roDValue.h"
#include "elements/DtElem.h"
#include "gdi/wingdi.h"

class CRoElemArray;
class CDtPolyLine;

// One text to lay out.
struct VfParam {
  HDC dc;
  uint32_t mask;
  uint32_t style;
  DPoint pt;
  double width;
  double height;
  double slant;
  double slope;
  double space;
  double lineSpace;
  int32_t hbase;
  int32_t vbase;
  int16_t hline;
  const char* faceName;
  const char* text;  // code page bytes, or UTF-16 starting with U+FEFF
  uint32_t codePage;
  uint8_t charSet;
  double symbolAngle;
};

// One laid-out run.
struct VlData {
  int32_t line;
  int32_t subLine;
  int32_t level;
  uint32_t flags;
  DPoint pos;
  double charWidth;
  double charHeight;
  double space;
  double lineSpace;
  double width;
  const char* text;
  int32_t bytes;
  int32_t chars;
  DPoint cell[4];
  DPoint box[4];
  DPoint refPoint;
  int32_t textAlign;
  double drawSpace;
  int32_t elemCount;
  DtElement* elems;
  HFONT font;
  int32_t anchor;
};

// Layout options (VfParam::mask).
enum : uint32_t {
  VF_SINGLEWIDTH = 0x1,
  VF_FIXEDPITCH = 0x2,
  VF_HALFSUB = 0x4,
  VF_SINGLEGAP = 0x8,
  VF_FIT = 0x10,
  VF_VERTICAL = 0x20,
  VF_LAYOUTONLY = 0x100,
  VF_MIRRORANGLE = 0x1000,
  VF_SYMBOLANGLE = 0x2000,
  VF_OUTLINE = 0x4000,
};
// Font styles (VfParam::style).
enum : uint32_t {
  VFS_BOLD = 0x1,
  VFS_ITALIC = 0x2,
  VFS_UNDERLINE = 0x4,
  VFS_STRIKEOUT = 0x8,
  VFS_VERTICALFACE = 0x40,
  VFS_VARPITCH = 0x80,
};
// Run flags (VlData::flags).
enum : uint32_t {
  VL_SINGLE = 0x1,
  VL_DOUBLE = 0x2,
  VL_MIXED = 0x3,
  VL_KINDMASK = 0xF,
  VL_ESCAPED = 0x10,
  VL_SUBTEXT = 0x20,
  VL_SPACE = 0x100,
  VL_WIDESPACE = 0x200,
  VL_FRAME = 0x300,
  VL_UTF16 = 0x1000,
  VL_SYMBOL = 0x2000,
  VL_LINEEND = 0x4000,
  VL_NOFONT = 0x80000000u,
};

class CRoVFont : public CObject {
  DECLARE_DYNCREATE(CRoVFont)

 public:
  using VfParam = ::VfParam;
  using VlData = ::VlData;

  CRoVFont();
  CRoVFont(const CRoVFont& other);
  CRoVFont& operator=(const CRoVFont& other);
  ~CRoVFont() override;

  virtual int MakeData(VfParam* param, double scale, int outline);

  // Runs.
  int GetVlData(int index, VlData* out) const;
  const VlData* RefVlData() const { return m_vl.empty() ? nullptr : m_vl.data(); }
  int GetVlCount() const { return int(m_vl.size()); }
  double GetScale() const { return m_dScale; }
  // The TrueType face the text is laid out and drawn in; null for the stroke font.
  const char* GetFaceName() const;
  static int GetLogFont(const char* faceName, LOGFONTA* out, int charSet);

  // Placement and areas.
  int GetLineCount() const;
  int GetLineArea(int line, DRect* rect, int withGap) const;
  int GetLineArea(int line, DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4, int withGap) const;
  int GetLineSize(int line, DPoint* size) const;
  int GetArea(DRect* rect, double* slope = nullptr) const;
  int GetArea(DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4) const;
  static int GetArea(const VfParam* param, DPoint* p1, DPoint* p2, DPoint* p3, DPoint* p4);
  int PtInRect(const DPoint* pt, double* dist = nullptr) const;

  // Glyph elements.
  int GetVfData(int index, DtElement* out) const;
  const DtElement* RefVfData() const { return m_vf.empty() ? nullptr : m_vf.data(); }
  int GetVfCount() const { return int(m_vf.size()); }
  DPoint GetBasePoint() const { return m_base; }
  static int GetVfDataPolyLine(const DtElement* list, int count, int* index, CDtPolyLine* out);

  // Glyph lookup in a font file's index: the entry number of a character code
  // (low byte the first byte as stored), or -1 when it has none.
  static int CodeToEntry(unsigned int code);
  // The file beside the kernel library; a path set here replaces it for the
  // mappings made afterwards (null: back to the file beside the library).
  static void SetFontFilePath(const char* path);
  static CString GetFontFilePath();
  // The font file that could not be mapped (the last path tried), empty while
  // the font maps or before any text asked for it. Texts meant for the stroke
  // font are then laid out and drawn in the fixed-width TrueType face of their
  // code page.
  static CString GetMissingFontFilePath();
  // Whether the shared mapping is open (use count above 0).
  static int IsMapped();
  // Sets whether the symbol font counts as available for the rest of the
  // process (tests); -1 looks it up again on the next symbol run.
  static void SetSymbolFontReady(int state);

  // TrueType curve helpers.
  static double TTGetValueFromFixed(FIXED f);
  static FIXED TTSetFixedFromDouble(double v);
  static FIXED TTfxDiv2(FIXED a, FIXED b);
  static void TTMakeBezierFromLine(const DPoint& p0, const DPoint& p1, DPoint out[4]);
  static void TTMakeBezierFromQBSpline(const DPoint& p0, const DPoint& b, const DPoint& p2, DPoint out[4]);
  static int TTCloseContour(std::vector<DPoint>* pts);

 protected:
  struct LfData {
    LOGFONTA lf;
    HFONT font;
  };

  void ModifyParameter(VfParam* param, double scale);
  // The runs of one text (and of its sub-texts, each by its own state).
  struct AnalyzeState;
  const char* Analyze(const char* s, int line, int subLine, int level, DPoint start, double ratio, int utf16);
  // Measures a run; 1 when it stored the run itself (split into characters).
  int AnalyzeAddVlData(VlData* run, int last);
  void AddVlData(const VlData& run);
  HFONT AddLfData(const LOGFONTA& lf);
  HFONT FindFont(const LOGFONTA& lf) const;
  void FlushLfData();
  void CalOffsetLine(int line, double dx, double dy);
  void ModifyRect(VlData* run) const;
  // 0 when memory for a glyph path could not be had.
  int MakeGlyphs(int outline);
  int MakeVectorRun(VlData* run);
  int MakeTrueTypeRun(VlData* run, HDC dc, int outlineMode);
  int CharToVfData(unsigned int code);
  DPoint Translate(double x, double y, int steps) const;
  void AddVfData(const DtElement& e);
  void AddVfDataPolyLine(const std::vector<DPoint>& pts, int closedKind, uint16_t flags);
  int MakePolyLine(const POINT* pts, const BYTE* types, int n);
  int TTAnalizeTTPolygon(double penX, double penY, const uint8_t* buf, DWORD size);

  static int Mapping();
  static int UnMapping();
  static int SymbolFontReady();

  // Keeps the parameter of the finished layout in m_param, so that the
  // queries after MakeData never read the caller's (maybe gone) record.
  void KeepParameter(const VfParam& vp);

  VfParam* m_pParam = nullptr;  // the caller's while laying out, then &m_param
  VfParam m_param{};
  CString m_paramFace;
  double m_dScale = 1;
  DRect m_area{0, 0, 0, 0};
  double m_dSin = 0, m_dCos = 1;
  double m_dSlant = 1;  // tan(90 - slant)
  double m_dGlyphX = 1, m_dGlyphY = 1;
  double m_dRunX = 1, m_dRunY = 1;
  DPoint m_base{0, 0};
  std::vector<VlData> m_vl;
  std::vector<DtElement> m_vf;
  std::vector<LfData> m_lf;
  int m_bMapped = 0;
  // The TrueType face and character set standing in for the stroke font while
  // it cannot be mapped (empty face: no stand-in for the current text).
  CString m_fallbackFace;
  BYTE m_fallbackCharSet = 0;
  // UTF-16 text being analysed: its units (or null for a byte text).
  bool m_bEndedByBracket = false;
};

// An editable copy of a stroke font file.
class CRoVFontFile : public CRoVirtualMem {
  DECLARE_DYNCREATE(CRoVFontFile)

 public:
  CRoVFontFile();
  ~CRoVFontFile() override;

  int Load(const char* path);
  // Takes a file's bytes as Load does after reading them.
  int LoadImage(const BYTE* data, size_t size);
  int GetData(unsigned int code, CRoElemArray* chain) const;
  int SetData(unsigned int code, const CRoElemArray* chain);
  // 1 when the whole image was written; 0 when nothing is loaded or the file failed.
  int Save(const char* path);

  // Memory image: the 52-byte header and the three sections.
  const BYTE* GetImage() const { return m_image.empty() ? nullptr : m_image.data(); }
  DWORD GetImageSize() const { return DWORD(m_image.size()); }
  // Builds a new font image in header form from an index of `entries` cells
  // (all without glyph) and empty stroke sections.
  int Create(int entries);
  // Adds the strokes of a cell without glyph at the end of section 2 (or 3 when
  // `secondary`), keeping the section order of later entries.
  int AddData(unsigned int code, const CRoElemArray* chain, int secondary);

 private:
  void SetViews();
  void ReconcileWithShared();
  static int Encode(const CRoElemArray& chain, std::vector<uint8_t>* out, double* maxX);

  std::vector<BYTE> m_image;
  CString m_path;
  DWORD m_sec[3] = {0, 0, 0};   // offsets of the sections in the image
  DWORD m_size[3] = {0, 0, 0};  // their sizes
};

// Reading the stroke font's records from a file image (shared by the mapping,
// the editable copy and the fuzz entry).
namespace roVfd {

constexpr DWORD kHeaderSize = 52;
constexpr DWORD kVersion = 0x3001F;
constexpr DWORD kLegacySizes[3] = {64356, 532914, 690906};
constexpr int kGrid = 350;

struct Sections {
  const BYTE* start[3] = {nullptr, nullptr, nullptr};
  DWORD size[3] = {0, 0, 0};
};
// The sections of a file image; false when the image is shorter than its header and sections.
bool Locate(const BYTE* data, size_t size, Sections* out);
// One glyph: its width field, the stroke words and their count; false when the
// code has no glyph or the glyph lies outside its section.
struct GlyphRef {
  uint16_t width = 0;
  const BYTE* start = nullptr;  // the glyph's length word
  const BYTE* strokes = nullptr;
  int words = 0;
  int section = 0;
  DWORD offset = 0;  // byte offset of the glyph in its section
  int entry = -1;
};
bool FindGlyph(const Sections& s, unsigned int code, GlyphRef* out);
// Stroke records decoded one by one.
struct Stroke {
  int kind;  // 0 polyline, 1 move, 2/3 arc cw/ccw, 4/5 circle cw/ccw
  std::vector<DPoint> points;  // polyline/move points; arcs: the end point
  double radius = 0, start = 0, end = 0;  // angles in degrees
  DPoint from{0, 0};  // current point before the record
};
// Walks the records of a glyph; false when a record is malformed (no points, past the end).
bool Decode(const GlyphRef& g, std::vector<Stroke>* out);
// The index entry number of a character code, or -1.
int EntryOf(unsigned int code);
// The character code (first byte low) of an index entry, 0 when it has none.
unsigned CodeOfEntry(int entry);

}  // namespace roVfd
