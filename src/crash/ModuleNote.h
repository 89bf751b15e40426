#pragma once
// The description and version a module carries about itself: an ELF note in
// the section ".note.corvella", owner "Corvella", type 1, whose content is
// four 16-bit numbers (major, minor, release, build) followed by the
// description, ended by a zero byte. The build puts one into each of our own
// programs; every other module has none.

#include <cstdint>
#include <string>

constexpr const char* ModuleNoteSection = ".note.corvella";
constexpr const char* ModuleNoteOwner = "Corvella";
constexpr uint32_t ModuleNoteType = 1;

struct TModuleNote {
  std::string Description;
  std::string Version;  // "1.2.3.4"; empty when every number is 0
};

// Reads the note of an ELF file. False (and an empty note) when the file is
// no ELF file or has no such note; sizes in the file are checked, never
// trusted.
bool ReadModuleNote(const std::string& fileName, TModuleNote& note);

// Parses the content of the note section (one or more notes).
bool ParseModuleNote(const std::string& section, TModuleNote& note);
