// File types as the desktop knows them (shared-mime-info through Qt): the
// type's description and its icon, kept as indexes of one process-wide icon
// table that stands in for the system image list.
#pragma once

#include <string>

namespace brask::ui {

// The description of the file's type (UTF-8), from its name and, for an
// existing file, its content; "" when no type is known.
std::string FileTypeDescription(const std::string& osPath);
// The description of a file type known by its name alone (an extension such
// as ".zpw" or a file name); no file is looked at.
std::string FileTypeNameDescription(const std::string& name);
// The index of the file's icon (a folder's for folders) in the icon table.
int FileIconIndex(const std::string& osPath);
// The index of the icon of a file type known by its name alone (an extension
// such as ".zpw" or a file name); no file is looked at.
int FileTypeIconIndex(const std::string& name);
// The icon theme name at that index; "" outside the table.
std::string FileIconName(int index);

}  // namespace brask::ui

