#pragma once
// The three commands of skinpack, kept apart from its command line so the
// tests can run them.

#include <string>

// Builds an archive file (format 3) from a skin description and the bitmaps
// beside it. Raises the builder's errors, and an Exception when the
// description lacks a required section.
void PackSkin(const std::string& iniFile, const std::string& archiveFile);
// Writes the archive's pictures as BMP files into folder (named as in the
// description's [PICTURES], else "picture.bmp", "inactivepicture.bmp",
// "mask.bmp", "activepictureN.bmp") and the description text as "skin.ini".
// A name in a sub-folder ("img/a.bmp") is kept, so the folder packs again as
// it is; a name leading out of the folder is written there by its bare name.
// Nothing is written when a file would be overwritten (unless force), or
// when a picture's name is the description's; the Exception names the file.
// Each file is written through a temporary file.
void UnpackSkin(const std::string& archiveFile, const std::string& folder, bool force = false);
// The archive loaded through TbsSkinData, as JSON: the [VERSION] strings, the
// picture sizes, the frame fields, both window records, and every record of
// both lists with its section, its class and every field by name. Rects are
// [L,T,R,B], points [X,Y], colours and enumerations numbers.
std::string SkinInfoJson(const std::string& archiveFile);
