/*
 * Maps template file names to the names the list shows, and display names back to the .tem and
 * .jpg paths in the same folder.
 */
#include "app/TemplateCatalog.h"

#include <cerrno>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/SysUtils.h"

std::string TemplateDisplayName(const std::string& fileName)
{
  // Example: "sunrise.tem" gives "Sunrise"; "a.tem.tem" loses both and gives "A".
  std::string name = StringReplaceAll(fileName, ".tem", "");
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::vector<std::string> ListTemplateNames(const std::string& folder)
{
  // A missing folder is reported with the system's text for ENOENT instead of giving an empty
  // list.
  if (!DirectoryExists(folder))
    throw EInOutError(Format("Cannot list the folder \"%s\". %s", folder, SysErrorMessage(ENOENT)));
  std::vector<std::string> names;
  for (const std::string& file : ListFiles(folder, "*.tem"))
    names.push_back(TemplateDisplayName(file));
  return names;
}

std::string TemplatePath(const std::string& folder, const std::string& displayName)
{
  return IncludeTrailingPathDelimiter(folder) + displayName + ".tem";
}

std::string PreviewPath(const std::string& folder, const std::string& displayName)
{
  return IncludeTrailingPathDelimiter(folder) + displayName + ".jpg";
}
