#pragma once
// Reads values of a profile (INI) file the way the branding file is read:
// section and key names without regard to case, the first match wins, the
// value trimmed of blanks and tabs, one pair of matching quotes (' or ")
// around it removed, at most 2047 characters kept. A missing file, section or
// key reads as the default.
//
// In detail: lines end at CR LF, lone CR or lone LF; a UTF-8 byte-order mark
// at the start is skipped. Leading blanks and tabs of a line are skipped;
// a line starting with ";" is a comment; a line starting with "[" names the
// section up to the next "]" (or the line's end), trimmed of blanks and
// tabs. Any other line in a section is key=value split at the first "=",
// the key trimmed of blanks and tabs; a line without "=" is a key with an
// empty value. A section name may occur more than once: the keys of all its
// sections are searched in file order. The value ends at a NUL byte, as the
// result is a C string on the platform the file format comes from. The file
// name is looked up without regard to case; a file that cannot be read reads
// as missing.

#include <string>
#include <string_view>

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName);

// The same lookup on the text of a profile file already in memory.
std::string ReadProfileString(std::string_view text, const std::string& section, const std::string& key,
                              const std::string& defaultValue);
