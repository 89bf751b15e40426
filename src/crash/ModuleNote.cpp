/*
 * Reads a version and description note from an ELF64 module without loading the whole file.
 * ReadModuleNote reads the ELF header, the section header table and the section name table, then
 * hands the bytes of the section named ModuleNoteSection to ParseModuleNote, which looks for the
 * note with the right type and owner.
 */
#include "crash/ModuleNote.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Section headers are read piecewise: a module can be a large library and
// only a few hundred bytes of it matter here.
bool ReadAt(std::ifstream& file, uint64_t fileSize, uint64_t offset, void* buffer, uint64_t size)
{
  // Checking offset first and then size against what remains keeps offset + size from overflowing.
  if (offset > fileSize || size > fileSize - offset)
    return false;
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

// Note names and descriptions are padded to four bytes: 5 becomes 8, and 8 stays 8.
constexpr uint64_t Align4(uint64_t value) { return (value + 3) & ~uint64_t{3}; }

// Section names and notes longer than this are no notes of ours.
constexpr uint64_t SectionLimit = 1 << 20;

}  // namespace

bool ParseModuleNote(const std::string& section, TModuleNote& note)
{
  note = {};
  uint64_t at = 0;
  // The owner name is compared including its terminating zero byte.
  const size_t ownerSize = std::strlen(ModuleNoteOwner) + 1;
  // Each note is a 12-byte header (name size, description size, type) followed by the padded name
  // and description.
  while (section.size() - at >= 12) {
    uint32_t header[3];
    std::memcpy(header, section.data() + at, sizeof header);
    const uint64_t nameSize = header[0], descSize = header[1];
    const uint64_t nameAt = at + 12, descAt = nameAt + Align4(nameSize);
    if (descAt > section.size() || descSize > section.size() - descAt)
      return false;
    if (header[2] == ModuleNoteType && nameSize == ownerSize &&
        std::memcmp(section.data() + nameAt, ModuleNoteOwner, ownerSize) == 0 && descSize >= 8) {
      uint16_t version[4];
      std::memcpy(version, section.data() + descAt, sizeof version);
      if (version[0] != 0 || version[1] != 0 || version[2] != 0 || version[3] != 0)
        note.Version = std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                       std::to_string(version[2]) + "." + std::to_string(version[3]);
      const std::string text = section.substr(descAt + 8, descSize - 8);
      // The description ends at its first zero byte, or at the end of the note.
      note.Description = text.substr(0, text.find('\0'));
      return true;
    }
    at = descAt + Align4(descSize);
  }
  return false;
}

bool ReadModuleNote(const std::string& fileName, TModuleNote& note)
{
  note = {};
  std::ifstream file(fileName, std::ios::binary | std::ios::ate);
  if (!file)
    return false;
  const auto end = file.tellg();
  if (end <= 0)
    return false;
  const uint64_t fileSize = static_cast<uint64_t>(end);
  Elf64_Ehdr header;
  // Only a 64-bit ELF file whose section headers have the expected size and whose name table index
  // lies inside the table is read.
  if (!ReadAt(file, fileSize, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shstrndx >= header.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(file, fileSize, header.e_shoff, sections.data(), uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
    return false;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size > SectionLimit)
    return false;
  std::string nameTable(names.sh_size, '\0');
  if (!ReadAt(file, fileSize, names.sh_offset, nameTable.data(), names.sh_size))
    return false;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= nameTable.size() || section.sh_type == SHT_NOBITS ||
        std::strcmp(nameTable.c_str() + section.sh_name, ModuleNoteSection) != 0)
      continue;
    if (section.sh_size > SectionLimit)
      return false;
    std::string content(section.sh_size, '\0');
    // Only the first section with that name is read, and its result is returned.
    return ReadAt(file, fileSize, section.sh_offset, content.data(), section.sh_size) &&
           ParseModuleNote(content, note);
  }
  return false;
}
