// PDF documents whose pages are painted through DCs (gdipdf.cpp).
#pragma once

#include <cstddef>

#include "gdi/wingdi.h"

namespace brask {

// PDF documents whose pages are painted through DCs as vector graphics
// (outlines at their pen widths, text as text, pictures as images).
struct PdfDocumentInfo {
  const char* title = nullptr;      // UTF-8
  const char* creator = nullptr;    // UTF-8
  bool version16 = false;           // PDF 1.6, else 1.4
  const char* attachName = nullptr;  // UTF-8; an attached file, when given
  const void* attachBytes = nullptr;
  size_t attachSize = 0;
};
// Opens the document at the UTF-8 path; null when it cannot be written.
HANDLE PdfOpen(const char* utf8Path, const PdfDocumentInfo& info);
// Starts a page of the size in points and gives a DC over it with `dpi`
// device pixels per inch (origin at the page's top left); null on failure.
HDC PdfStartPage(HANDLE doc, double widthPt, double heightPt, int dpi);
// Ends the page and deletes its DC.
BOOL PdfEndPage(HANDLE doc, HDC page);
// Finishes and closes the document; FALSE when anything failed to be written.
// A document closed without pages leaves an empty file.
BOOL PdfClose(HANDLE doc);

// Lays searchable text over the cell of a text drawn as outlines (logical
// corners: baseline start, baseline end, top end, top start): invisible text
// stretched over the cell on a DC that paints vector graphics (printers, PDF
// pages); nothing on other DCs. `starts`, when given, holds for each UTF-16
// unit where its character starts along the baseline, as a fraction of the
// baseline's length (negative: right after the character before it; the unit
// that ends a surrogate pair is not read). FALSE when nothing was laid.
BOOL TextLabel(HDC hdc, const POINT corners[4], const char16_t* text, int count, const double* starts = nullptr);

// Whether the DC paints vector graphics that keep cubic curves (PolyDraw's
// PT_BEZIERTO) as curves: printers, PDF pages, SVG.
BOOL DrawsCurves(HDC hdc);

}  // namespace brask
