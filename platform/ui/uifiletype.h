// File types as the desktop knows them (shared-mime-info through Qt): the
// type's description and its icon, kept as indexes of one process-wide icon
// table that stands in for the system image list. Types the program registers
// itself (its own document type) come before the desktop's.
#pragma once

#include <string>
#include <vector>

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

namespace brask::ui {

// A file type of the program's own: its MIME type name, its description
// (UTF-8), its name patterns ("*.zpw", compared without regard to case) and
// its icon's theme name.
struct FileTypeInfo {
  std::string mimeName;
  std::string description;
  std::vector<std::string> patterns;
  std::string iconName;
};
// Registers or replaces (same MIME name) a type of the program's own.
void RegisterFileType(const FileTypeInfo& type);
// Removes a type registered under that MIME name.
void UnregisterFileType(const std::string& mimeName);

// The MIME type name of the file ("" when no type is known).
std::string FileTypeMimeName(const std::string& osPath);
// The description of the file's type (UTF-8) in Japanese: a registered
// type's own, else the desktop's Japanese text of the type; from its name
// and, for an existing file, its content; "" when no type or no Japanese
// text is known.
std::string FileTypeDescription(const std::string& osPath);
// The description of a file type known by its name alone (an extension such
// as ".zpw" or a file name), as above; no file is looked at.
std::string FileTypeNameDescription(const std::string& name);
// The index of the file's icon (a folder's for folders) in the icon table.
int FileIconIndex(const std::string& osPath);
// The index of the icon of a file type known by its name alone (an extension
// such as ".zpw" or a file name); no file is looked at.
int FileTypeIconIndex(const std::string& name);
// The icon theme name at that index; "" outside the table.
std::string FileIconName(int index);
// The system image lists: image i is the icon at index i of the table, 16 or
// (large) 32 pixels square, transparent where magenta (RGB 255, 0, 255 is the
// mask colour); shared by the process, never destroyed, and grown as the
// table grows.
HIMAGELIST SystemImageList(bool large);

}  // namespace brask::ui
