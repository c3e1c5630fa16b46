// The drawing property sheet "図面のプロパティ": the drawing's file (name,
// place, type, size, dates, attributes), its title texts and measures, and
// its edit history. The pages keep their values here without Qt;
// roDlgFileProperty shows them as a Qt sheet whose controls are named after
// their ids.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxstr.h"
#include "ui/uipropsheet.h"

class CRoFig;
class CRoUserLog;

// Runs the sheet of the drawing (which must not be null) modally; a helpId of
// 0 or more becomes the pages' help id; *pActivePage (when given and 0 or
// more) names the page shown first and receives the page active at the end.
// IDOK or IDCANCEL.
int roDlgFileProperty(CRoFig* pFig, int helpId, int* pActivePage);

class CPropFile : public CPropertyPage {
 public:
  enum { IDD = 8042 };
  enum : int {
    idAccessed = 8078,
    idCreated = 8075,
    idName = 8073,
    idFolder = 8043,
    idType = 8065,
    idPrinted = 8080,
    idSize = 8070,
    idTemplate = 8083,
    idModified = 8076,
    idReadOnly = 8067,
    idHidden = 8085,
    idArchive = 8088,
    idSystem = 8090,
  };
  explicit CPropFile(CRoFig* pFig = nullptr) : CPropertyPage(IDD), m_pFig(pFig) {}

  // Fills the texts from the drawing and its file (nothing without a drawing).
  void OnInitDialog();
  // The text of the file's type (Japanese), for the file at path.
  CString TypeText(const CString& path, bool exists) const;
  // "11KB (12,005ﾊﾞｲﾄ)": kilobytes and the bytes grouped by thousands.
  static CString FormatSize(uint64_t size);
  // "2024年 3月 5日 火曜日 午後 01:05:09" (local time; the time part only
  // with bWithTime); empty for a year of 0 or a time the conversion rejects.
  static CString FormatTime(int64_t time, int bWithTime);

  CString m_strAccessed;
  CString m_strCreated;
  CString m_strName;
  CString m_strFolder;
  CString m_strType;
  CString m_strPrinted;
  CString m_strSize;
  CString m_strTemplate;
  CString m_strModified;
  // Attribute bits of the file: read-only 0x1, hidden 0x2, system 0x4, archive 0x20.
  int m_nAttributes = 0;
  int m_bExists = 0;
  CRoFig* m_pFig = nullptr;
};

class CPropFileFig : public CPropertyPage {
 public:
  enum { IDD = 8044 };
  enum : int {
    idDesigner = 8089,
    idFigName = 8084,
    idNumber = 8086,
    idNote1 = 8091,
    idNote2 = 8092,
    idNote3 = 8093,
    idNote4 = 8095,
    idNote5 = 8097,
    idArea = 8107,
    idScale = 8108,
    idPaper = 8580,
    idCount = 8109,
    idNoteLabel1 = 8879,  // to 8883
  };
  static constexpr int kTitles = 8;
  // The title fields: their information keys and control ids, in one order.
  static const char* const kKeys[kTitles];
  static const int kIds[kTitles];

  explicit CPropFileFig(CRoFig* pFig = nullptr) : CPropertyPage(IDD), m_pFig(pFig) {}

  void OnInitDialog();
  // Writes the title fields back (one undo record) when one of them changed.
  void OnOK() override;

  CString m_strTitles[kTitles];  // in the order of kKeys
  CString m_strNoteLabels[5];
  CString m_strArea;
  CString m_strScale;
  CString m_strPaper;
  int m_nCount = 0;
  CRoFig* m_pFig = nullptr;
};

class CPropFileUpdateHistry : public CPropertyPage {
 public:
  enum { IDD = 8047 };
  enum : int { idList = 8322 };

  explicit CPropFileUpdateHistry(CRoFig* pFig = nullptr) : CPropertyPage(IDD), m_pFig(pFig) {}
  ~CPropFileUpdateHistry() override;

  // Copies the drawing's history into the rows.
  void OnInitDialog();
  // Replaces the drawing's history by the rows (one undo record) when they differ from it.
  void OnOK() override;

  struct Row {
    CString date;
    CString user;
    CString comment;
    CRoUserLog* entry;  // owned
  };
  std::vector<Row> m_rows;
  CRoFig* m_pFig = nullptr;
};
