/*
 * Checks how template files map to the names the template list shows and back to paths.
 * TemplateDisplayName turns a file name into the shown name, and ListTemplateNames gathers those
 * names sorted. TemplatePath and PreviewPath then add an extension to a display name.
 */
#include <gtest/gtest.h>

#include "app/TemplateCatalog.h"
#include "base/Exception.h"
#include "support/TempFolder.h"

namespace {

TEST(TemplateCatalog, DisplayNames)
{
  const std::pair<const char*, const char*> cases[] = {
      {"squeeze_red.tem", "Squeeze_red"},
      {"1st.tem", "1st"},
      {"my.template.tem", "Myplate"},
      {"Offer.TEM", "Offer.TEM"},
      {"\xe9t\xe9.tem", "\xe9t\xe9"},  // only a-z change case
  };
  // A first character outside a-z is left as it is, as the 1st case and the non-ASCII case show.
  for (const auto& [file, shown] : cases)
    EXPECT_EQ(TemplateDisplayName(file), shown) << file;
}

TEST(TemplateCatalog, ListsTemplateFilesSortedWithoutRegardToCase)
{
  TTempFolder folder;
  // Hidden files, files in subfolders, other extensions and a .tem.bak are left out. beta is shown
  // capitalised and sorts after Alpha without regard to case.
  for (const char* name : {"beta.tem", "Alpha.tem", "Offer.TEM", "notes.txt", ".hidden.tem",
                           "sub/inner.tem", "gamma.tem.bak"})
    folder.Write(name, "x");
  EXPECT_EQ(ListTemplateNames(folder.Path()),
            (std::vector<std::string>{"Alpha", "Beta", "Offer.TEM"}));
}

TEST(TemplateCatalog, AMissingFolderRaises)
{
  TTempFolder folder;
  // A folder that does not exist raises EInOutError rather than giving an empty list.
  EXPECT_THROW(ListTemplateNames(folder.File("Templates")), EInOutError);
}

TEST(TemplateCatalog, PathsAddTheExtensionToTheDisplayName)
{
  EXPECT_EQ(TemplatePath("/p/Templates", "Offer.TEM"), "/p/Templates/Offer.TEM.tem");
  EXPECT_EQ(PreviewPath("/p/Templates/", "Offer"), "/p/Templates/Offer.jpg");
}

}  // namespace
