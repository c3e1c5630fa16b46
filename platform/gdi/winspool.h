// Printers: the spooler's queues as printers (OpenPrinterA, GetPrinterA level 2,
// DocumentPropertiesA, DeviceCapabilitiesA), printer and information contexts
// (CreateDCA, CreateICA) and print jobs (StartDocA .. EndDoc, AbortDoc with the
// abort procedure polled between pages). Queues and papers come from the print
// system (CUPS through Qt); pages are painted as vector graphics into the job's
// PDF, handed to the queue at EndDoc. A queue whose device is a file has the port "FILE:".
#pragma once

#include <string>

#include "gdi/wingdi.h"
#include "win/winerror.h"

#ifndef ERROR_PRINT_JOB_REFUSED
#define ERROR_PRINT_JOB_REFUSED 3017L
#endif
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_YRESOLUTION 0x00002000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DM_SPECVERSION 0x0401

// DocumentPropertiesA modes.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_OUT_BUFFER DM_COPY

// DeviceCapabilitiesA queries.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_PAPERNAMES 16

// Paper codes (DMPAPER).
#define DMPAPER_LETTER 1
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13

// Results of StartPage, EndPage and the others.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)

#pragma pack(push, 2)
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch when positive
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
#pragma pack(pop)
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA is 156 bytes");

typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
} DEVNAMES, *LPDEVNAMES;
static_assert(sizeof(DEVNAMES) == 8, "DEVNAMES is 8 bytes");

// Level-2 printer information; the strings follow the structure in the caller's buffer.
typedef struct _PRINTER_INFO_2A {
  LPSTR pServerName;
  LPSTR pPrinterName;
  LPSTR pShareName;
  LPSTR pPortName;
  LPSTR pDriverName;
  LPSTR pComment;
  LPSTR pLocation;
  LPDEVMODEA pDevMode;
  LPSTR pSepFile;
  LPSTR pPrintProcessor;
  LPSTR pDatatype;
  LPSTR pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2A, *LPPRINTER_INFO_2A;

typedef BOOL (*ABORTPROC)(HDC, int);

typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file name: the job is written there (".pdf": PDF) instead of spooled
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

// ---- the spooler
// A printer by its queue name; FALSE (ERROR_INVALID_PRINTER_NAME) when there is no such queue.
BOOL OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, void* pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// Level 2 only: the structure and its strings and device mode in pPrinter;
// *pcbNeeded the bytes needed (FALSE, ERROR_INSUFFICIENT_BUFFER when cbBuf is short).
BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// fMode 0: the device mode's size. DM_OUT_BUFFER: the printer's settings into
// pDevModeOutput, with the paper, orientation, resolution and colour of
// pDevModeInput merged in under DM_IN_BUFFER. IDOK (1) on success, negative on failure.
LONG DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, LPDEVMODEA pDevModeOutput,
                         LPDEVMODEA pDevModeInput, DWORD fMode);
// DC_PAPERS (WORD codes), DC_PAPERSIZE (POINT, tenths of millimetres, portrait),
// DC_PAPERNAMES (64-byte names): the count; the list when pOutput is given; -1 for an unknown printer.
int DeviceCapabilitiesA(LPCSTR pDevice, LPCSTR pPort, WORD fwCapability, LPSTR pOutput, const DEVMODEA* pDevMode);
// The default queue's name; FALSE with *pcchBuffer the size needed when it does not fit or there is none.
BOOL GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer);

// ---- printer contexts
// A printer DC (or an information context) for the queue pszDevice with the
// settings of pdm (the queue's defaults when null); null for an unknown queue.
HDC CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pdm);
HDC CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pdm);
int SetAbortProc(HDC hdc, ABORTPROC proc);
// A positive job id, or SP_ERROR.
int StartDocA(HDC hdc, const DOCINFOA* lpdi);
int StartPage(HDC hdc);
// Hands the page to the printer; SP_APPABORT when the abort procedure answered FALSE.
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

namespace brask {
// TRUE when hdc is a printer DC (with a document started or not).
BOOL IsPrinterDC(HDC hdc);
// The spooler's own words for the last job that EndDoc could not hand over
// (ERROR_PRINT_JOB_REFUSED) on this thread, code page 932; empty when none.
std::string LastSpoolerMessage();
// One raw job (data type "RAW": the bytes reach the device unchanged) of
// size bytes for the queue, named title (both code page 932); 1 when the
// spooler took it whole. Any thread.
int SpoolRaw(const char* queue, const char* title, const void* data, size_t size);
}  // namespace brask
