#pragma once
// A module's debug data: which unit (source file), class, procedure and line
// a code address belongs to. The build tool writes it from the program's
// DWARF; the reporter reads it at report time.
//
// Layout (little-endian; a name is a length byte and that many bytes, each
// xor-ed with the option key): uint32 L and an L-byte table of (name, uint32
// offset, uint32 unused); uint32 unit count; per unit its name, first line,
// start offset, size and block length, then the block of line records. Code
// offsets count from module handle + 0x1000.

#include <cstdint>
#include <string>
#include <vector>

struct TZidudaDebugInfo;

constexpr uint64_t DebugDataCodeBase = 0x1000;

class TDebugDataReader {
public:
  TDebugDataReader(std::string data, uint64_t moduleHandle, uint16_t blockVersion = 460);
  // Fills unit, class, procedure and line (kind 4) when the address is
  // covered; false otherwise. A malformed block ends the lookup with false.
  bool Lookup(uint64_t address, TZidudaDebugInfo& info) const;
  // Module handle + 0x1000 + offset of the first entry named exactly `name`,
  // or 0.
  uint64_t FindProcByName(const std::string& name) const;

private:
  std::string FData;
  uint64_t FHandle;
  uint16_t FVersion;
};

// One row of the line table: code from Address up to the next row's address
// belongs to Line of File. Procedure, when not empty, starts at this row.
struct TDebugRow {
  uint64_t Address = 0;
  std::string File;
  int32_t Line = 0;
  std::string Procedure;  // "Class.Method" or "Function"
  bool EndSequence = false;  // ends the previous row's range; carries no code
  // The procedure the row lies in; named at the start of a unit so that a
  // unit that begins inside a procedure still knows it.
  std::string Enclosing;
};

// Encodes rows sorted by address into the layout above.
std::string EncodeDebugData(const std::vector<TDebugRow>& rows, uint64_t moduleHandle);
