// File-type detection from the first bytes of a file, its extension and, for
// text, the frequency of NC-program words; plus the path and text splitting
// helpers it uses.
#pragma once

#include "win/wintypes.h"

// Type code of a file: 0-3 maker formats, 4 DXF, 5 BMI, 6 PCS, 7 EXF, 8 help,
// 9 DLL, 10 BAT, 11 EXE, 12 SYS, 13 VXD, 14 OBJ/LIB, 16 BMP, 17 ICO, 18 CUR,
// 19 LZH, 20 compressed (SZDD), 21 text, 22 binary, 23 NC program, 24 maker
// backup, 25 maker data, 26 CMD, 27 MAC, 28 macro, 29 IGES, 30 DWG, 31 Jw_cad,
// 32 native drawing, 33/34 SXF feature/AP202 mode, 35 DWF; -1 when there is
// neither a path nor a handle, or the file cannot be opened. With a valid file
// handle the head is read from its current position and the handle stays
// open; the path then serves only for the extension. description (may be null)
// is cleared over descriptionSize bytes and receives at most
// descriptionSize - 1 bytes. head (may be null: a private 2048-byte buffer) is
// cleared over headSize bytes and receives the bytes read; header fields that
// form a description are cut by zero bytes written into it.
int roGetFileTypeEx(const char* path, HANDLE file, char* description, int descriptionSize, void* head,
                    int headSize);
// roGetFileTypeEx with the private 2048-byte head.
int roGetFileType(const char* path, HANDLE file, char* description, int descriptionSize);

// Splits path into drive (3 bytes), folder, name and extension (256 bytes
// each); each output that is not null receives its part, cut to fit without
// splitting a double-byte character. 0 for a null path, else 1.
int roSplitPath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Replaces every occurrence of any of breakCharacters in text by a zero byte
// (double-byte aware) and returns the number of pieces; 0 when an argument is null.
int roBreakToNull(char* text, const char* breakCharacters);
