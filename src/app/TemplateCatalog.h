#pragma once
// The page templates in the program's Templates folder, and the names the
// template list shows for them.

#include <string>
#include <vector>

// The name shown for a template file: every ".tem" (exact case) removed,
// then the first character upper-cased if it is a letter a-z.
std::string TemplateDisplayName(const std::string& fileName);

// The display names of the "*.tem" files in folder (case folded, regular
// non-hidden files, not recursive), sorted by file name without regard to
// case. A missing or unreadable folder raises EInOutError.
std::vector<std::string> ListTemplateNames(const std::string& folder);

// The template file and preview picture of a display name; the files are
// looked up without regard to case by whoever opens them.
std::string TemplatePath(const std::string& folder, const std::string& displayName);
std::string PreviewPath(const std::string& folder, const std::string& displayName);
