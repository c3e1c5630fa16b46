// The clipboard's file list: "text/uri-list" with file URLs, and beside it
// "x-special/gnome-copied-files" saying whether the files were cut or copied;
// images, metafiles and text (code page 932 inside, UTF-8 on the system side).
// Through the system clipboard while a Qt application runs; otherwise an
// in-process store, so the headless side behaves the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "win/wintypes.h"

namespace brask::ui {

// Puts the files (OS paths, UTF-8) on the clipboard; cut marks a move.
void SetClipboardFiles(const std::vector<std::string>& paths, bool cut);
// The local files the clipboard holds (OS paths); cut set when they were cut.
// Empty when it holds no file list.
std::vector<std::string> GetClipboardFiles(bool* cut);
void ClearClipboardFiles();

// Puts an image on the clipboard: width x height pixels, top row first, each
// 32 bits (blue, green, red, alpha in memory). An empty image clears it.
void SetClipboardImage(int width, int height, const uint32_t* pixels);
// The clipboard's image as a new 32-bit top-down DIB section the caller
// deletes; null when the clipboard holds no image.
HBITMAP GetClipboardBitmap();

// Metafiles on the clipboard: enhanced metafile bytes under "image/x-emf",
// Windows metafile bytes under "image/x-wmf". Empty bytes clear that kind.
void SetClipboardMetafile(const char* mimeType, const std::string& bytes);
// A new enhanced metafile (HENHMETAFILE) or Windows metafile (HMETAFILE) made
// from the clipboard's bytes, which the caller deletes; null when the clipboard
// holds none or the bytes are no metafile.
HENHMETAFILE GetClipboardEnhMetaFile();
HMETAFILE GetClipboardMetaFile();

// "file://" URL of an absolute path, with every byte outside the unreserved
// set percent-encoded; and back (empty for anything but a local file URL).
std::string FileUrl(const std::string& path);
std::string FilePathOfUrl(const std::string& url);

}  // namespace brask::ui

// The clipboard calls of Win32 for text, bitmaps and enhanced metafiles. One
// thread holds the clipboard open at a time; EmptyClipboard and
// SetClipboardData need it open.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_ENHMETAFILE 14
// FALSE (ERROR_ACCESS_DENIED) while another thread holds it open.
BOOL OpenClipboard(HWND hWndNewOwner);
// FALSE when this thread does not hold it open.
BOOL CloseClipboard();
// Drops every format the clipboard holds.
BOOL EmptyClipboard();
// CF_TEXT takes a global block (GlobalAlloc) holding NUL-terminated CP932
// text; CF_BITMAP a bitmap (HBITMAP), placed as an image; CF_ENHMETAFILE an
// HENHMETAFILE, placed as "image/x-emf". The clipboard owns the handle from
// then on (until it is emptied) and returns it; formats placed one after the
// other stay side by side. Null (the caller keeps the handle) when the
// clipboard is not open, the format is another, or the handle is missing or
// not of its kind (a block without a NUL, no bitmap, no metafile).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's text as a global block that the clipboard owns (valid until
// the clipboard changes or closes); null when it is not open or holds no text.
HANDLE GetClipboardData(UINT uFormat);
