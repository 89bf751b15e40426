#pragma once
// Reads values of a profile (INI) file the way the branding file is read:
// section and key names without regard to case, the first match wins, the
// value trimmed of blanks and tabs, one pair of matching quotes (' or ")
// around it removed, at most 2047 characters kept. A missing file, section or
// key reads as the default.

#include <string>

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName);
