#pragma once
// Loading a skin straight from a skin folder (a description file and the
// bitmaps beside it) instead of an archive file: the folder is packed into a
// stored skin in memory, the same form the archive file gives, and loaded
// from there.

#include <string>

class TbsCompressedStoredSkin;
class TbsSkinData;

// The description file of a skin folder: "skin.ini" when it exists, else the
// folder's only "*.ini" file; a path that names a file is that description.
// Raises an Exception when there is none or more than one to choose from.
// The functions below take a folder or a description file alike.
std::string FindSkinDescription(const std::string& folder);

// Packs the skin folder into storedSkin, compressed quickly (it is meant to
// be loaded at once, not kept as an archive file). Raises an Exception naming the
// section when the description lacks one the loader needs, and the packer's
// errors (a picture that is missing or cannot be read).
void LoadStoredSkinFromFolder(TbsCompressedStoredSkin& storedSkin, const std::string& folder);

// Loads the skin folder into data, but only a skin that loads completely: it
// is first packed and loaded into a scratch skin data, so a broken folder
// raises its error and leaves data, and every window drawn from it, as they
// were.
void LoadSkinFolder(TbsSkinData& data, const std::string& folder);
