#include "skin/bsSkinFolder.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"

std::string FindSkinDescription(const std::string& folder)
{
  if (FileExists(folder) && !DirectoryExists(folder))
    return folder;  // the description itself was named
  const std::string path = IncludeTrailingPathDelimiter(folder);
  if (FileExists(path + "skin.ini"))
    return path + "skin.ini";
  const std::vector<std::string> descriptions = ListFiles(path, "*.ini");
  if (descriptions.size() == 1)
    return path + descriptions.front();
  if (descriptions.empty())
    throw Exception(Format("The folder \"%s\" holds no skin description (*.ini).", folder.c_str()));
  throw Exception(Format("The folder \"%s\" holds more than one skin description; name one skin.ini.",
                         folder.c_str()));
}

void LoadStoredSkinFromFolder(TbsCompressedStoredSkin& storedSkin, const std::string& folder)
{
  const std::string description = FindSkinDescription(folder);
  TStringList lines;
  LoadSkinDescriptionLines(description, lines);
  const TMemIniFile ini(lines);
  // The packer leaves the stored skin untouched without these; say which.
  for (const char* section : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"})
    if (!ini.SectionExists(section))
      throw Exception(Format("%s: the section [%s] is missing.", ExtractFileName(description).c_str(), section));
  storedSkin.LoadFromSkinIni(description, bsQuickCompression);
  storedSkin.SetFileName(ExtractFileName(description));
}

void LoadSkinFolder(TbsSkinData& data, const std::string& folder)
{
  TbsCompressedStoredSkin storedSkin(nullptr);
  LoadStoredSkinFromFolder(storedSkin, folder);
  {
    // A load that fails part-way leaves its skin data cleared; let that be
    // the scratch copy. Its skin messages name the scratch copy, so no
    // window takes them as its own.
    TbsSkinData scratch(nullptr);
    scratch.LoadCompressedStoredSkin(storedSkin);
    if (scratch.IsEmpty())
      throw Exception(Format("The skin in \"%s\" could not be loaded.", folder.c_str()));
  }
  data.LoadCompressedStoredSkin(storedSkin);
}
