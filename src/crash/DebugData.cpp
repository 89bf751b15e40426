/*
 * Reads and writes a compact table that maps a module's code bytes to source lines and procedure
 * names. The table is an optional name table (read only at block version 405 and later), then a
 * unit count, then units. Each unit has a header and a block of variable-length records, each
 * record a line step, a byte length and an optional name. Lookup turns an address into an offset
 * from the module handle plus DebugDataCodeBase, finds the unit covering it and walks its records,
 * adding up position and line. EncodeDebugData writes the same layout with an empty name table.
 * Names are XORed byte by byte with StringKey both ways.
 */
#include "crash/DebugData.h"

#include <cstring>

#include "crash/ReportData.h"
#include "crash/ZidudaOptions.h"

namespace {

// Reads the debug data front to back; every read checks what is left, so a
// damaged block can only end the lookup.
class TCursor {
public:
  // Holds a reference, so the string must outlive the cursor.
  explicit TCursor(const std::string& data) : FData(data) {}
  // FAt never passes the size, so the subtraction cannot wrap.
  bool Left(size_t count) const { return FData.size() - FAt >= count; }
  size_t At() const { return FAt; }
  bool Skip(size_t count)
  {
    if (!Left(count))
      return false;
    FAt += count;
    return true;
  }
  bool U8(uint8_t& v) { return Raw(&v, 1); }
  bool U16(uint16_t& v) { return Raw(&v, 2); }
  bool U32(uint32_t& v) { return Raw(&v, 4); }
  // One length byte, then that many bytes, each XORed with StringKey, which is the form PutName
  // writes.
  bool Name(std::string& name)
  {
    uint8_t length;
    if (!U8(length) || !Left(length))
      return false;
    name.assign(FData, FAt, length);
    FAt += length;
    for (char& c : name)
      c = static_cast<char>(static_cast<uint8_t>(c) ^ StringKey);
    return true;
  }

private:
  bool Raw(void* value, size_t size)
  {
    if (!Left(size))
      return false;
    std::memcpy(value, FData.data() + FAt, size);
    FAt += size;
    return true;
  }
  const std::string& FData;
  size_t FAt = 0;
};

// A four-byte record whose 28-bit field equals this value is followed by a 16-bit step and a
// 16-bit length (block version 423 and later).
constexpr uint32_t WideEscape = 0x0FFEFFFE;
// A length field of all ones in the four-byte form means length 0.
constexpr uint32_t NoLength = 0xFFF;

// Length is the number of code bytes the record covers. LineStep is added to the line only after
// those bytes.
struct TRecord {
  int32_t LineStep = 0;
  uint32_t Length = 0;
  bool HasName = false;
  std::string Name;
};

bool ReadRecord(TCursor& cursor, uint16_t version, TRecord& record)
{
  uint8_t b;
  if (!cursor.U8(b))
    return false;
  // Stored as step - 1 in 16 bits, then read back signed: stored 0xFFFE gives 0xFFFF, that is -1.
  auto signedStep = [](uint32_t stepMinusOne) {
    return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(stepMinusOne + 1)));
  };
  // The low bits choose the form. For b = 0x46 bit 0 is clear, giving LineStep (0x46 >> 6) + 1 = 2
  // and Length ((0x46 >> 1) & 0x1F) + 1 = 4.
  if ((b & 1) == 0) {
    record = {(b >> 6) + 1, ((b >> 1) & 0x1Fu) + 1, false, {}};
  } else if ((b & 2) == 0) {
    // One-byte form that always has a name: steps and lengths of 1 to 8.
    record = {(b >> 5) + 1, ((b >> 2) & 7u) + 1, true, {}};
  } else if ((b & 8) == 0) {
    // Two-byte form: a 5-bit step and a 7-bit length, each plus one, with bit 2 as the name flag.
    uint8_t high;
    if (!cursor.U8(high))
      return false;
    const uint16_t w = static_cast<uint16_t>(b | high << 8);
    record = {(w >> 11) + 1, ((w >> 4) & 0x7Fu) + 1, (b & 4) != 0, {}};
  } else {
    uint8_t rest[3];
    if (!cursor.U8(rest[0]) || !cursor.U8(rest[1]) || !cursor.U8(rest[2]))
      return false;
    const uint32_t d = b | uint32_t{rest[0]} << 8 | uint32_t{rest[1]} << 16 | uint32_t{rest[2]} << 24;
    // c holds 28 bits: step - 1 in the low 16 and length - 1 in the high 12.
    const uint32_t c = d >> 4;
    record.HasName = (b & 4) != 0;
    if (version >= 423 && c == WideEscape) {
      uint16_t step, length;
      if (!cursor.U16(step) || !cursor.U16(length))
        return false;
      record.LineStep = signedStep(step);
      record.Length = uint32_t{length} + 1;
    } else {
      record.LineStep = signedStep(c & 0xFFFF);
      record.Length = (c >> 16) == NoLength ? 0 : (c >> 16) + 1;
    }
  }
  // A named record is followed by its name.
  return !record.HasName || cursor.Name(record.Name);
}

// "TForm.Click" sets class TForm, and a later ".Close" reuses that class. A leading "@" becomes
// "_". A name without a dot has no class.
void SplitName(std::string name, std::string& rememberedClass, std::string& className, std::string& procedure)
{
  if (!name.empty() && name[0] == '.') {
    className = rememberedClass;
    name.erase(0, 1);
  } else if (const size_t dot = name.find('.'); dot != std::string::npos) {
    className = name.substr(0, dot);
    name.erase(0, dot + 1);
  } else {
    className.clear();
  }
  if (!name.empty() && name[0] == '@')
    name[0] = '_';
  if (!className.empty())
    rememberedClass = className;
  procedure = name;
}

// ---- writing ----

void PutName(std::string& out, const std::string& name)
{
  // Capped at 255 because the length takes one byte.
  const std::string bytes = name.substr(0, 255);
  out += static_cast<char>(bytes.size());
  for (const char c : bytes)
    out += static_cast<char>(static_cast<uint8_t>(c) ^ StringKey);
}

// Always writes the least significant byte first.
void Put32(std::string& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(v >> (8 * i));
}

// One record: the smallest form that holds the values.
void PutRecord(std::string& out, int32_t lineStep, uint32_t length, const std::string* name)
{
  // Only the unnamed one-byte form and the four-byte form are written: steps 1 to 4 with lengths 1
  // to 32 fit in one byte, and everything else takes four or more.
  if (name == nullptr && lineStep >= 1 && lineStep <= 4 && length >= 1 && length <= 32) {
    out += static_cast<char>((lineStep - 1) << 6 | (length - 1) << 1);
    return;
  }
  const uint32_t step = static_cast<uint16_t>(lineStep - 1);
  const uint32_t nameBit = name != nullptr ? 4 : 0;
  // Stays out of the wide form unless the value would equal WideEscape. Step 0 with length 0 and a
  // name gives step 0xFFFF and c 0x0FFFFFFF, written as 0xFFFFFFFF.
  if (length == 0 || (length <= NoLength && ((length - 1) << 16 | step) != WideEscape)) {
    const uint32_t c = (length == 0 ? NoLength : length - 1) << 16 | step;
    Put32(out, c << 4 | 8 | nameBit | 3);
  } else {
    Put32(out, WideEscape << 4 | 8 | nameBit | 3);
    out += static_cast<char>(step);
    out += static_cast<char>(step >> 8);
    out += static_cast<char>(length - 1);
    out += static_cast<char>((length - 1) >> 8);
  }
  if (name != nullptr)
    PutName(out, *name);
}

}  // namespace

TDebugDataReader::TDebugDataReader(std::string data, uint64_t moduleHandle, uint16_t blockVersion)
    : FData(std::move(data)), FHandle(moduleHandle), FVersion(blockVersion)
{
}

uint64_t TDebugDataReader::FindProcByName(const std::string& name) const
{
  // Earlier versions have no name table. The name must match exactly, case included.
  if (FVersion < 405)
    return 0;
  TCursor cursor(FData);
  uint32_t length;
  if (!cursor.U32(length) || !cursor.Left(length))
    return 0;
  const size_t end = cursor.At() + length;
  while (cursor.At() < end) {
    std::string entry;
    uint32_t offset, unused;
    if (!cursor.Name(entry) || !cursor.U32(offset) || !cursor.U32(unused))
      return 0;
    if (entry == name)
      return FHandle + DebugDataCodeBase + offset;
  }
  return 0;
}

bool TDebugDataReader::Lookup(uint64_t address, TZidudaDebugInfo& info) const
{
  TCursor cursor(FData);
  // Lookup never uses the name table, it only skips past it.
  if (FVersion >= 405) {
    uint32_t length;
    if (!cursor.U32(length) || !cursor.Skip(length))
      return false;
  }
  const uint64_t base = FHandle + DebugDataCodeBase;
  if (address < base)
    return false;
  const uint64_t offset = address - base;
  uint32_t units;
  if (!cursor.U32(units))
    return false;
  for (uint32_t u = 0; u < units; ++u) {
    std::string unit;
    uint32_t firstLine, start, size, blockLength;
    if (!cursor.Name(unit) || !cursor.U32(firstLine) || !cursor.U32(start) || !cursor.U32(size) ||
        !cursor.U32(blockLength) || !cursor.Left(blockLength))
      return false;
    // A unit covers start to start + size - 1. A size of 0 never matches.
    if (size == 0 || offset < start || offset > uint64_t{start} + size - 1) {
      cursor.Skip(blockLength);
      continue;
    }
    if (unit.find('.') == std::string::npos)
      unit += ".pas";
    const size_t end = cursor.At() + blockLength;
    int64_t line = static_cast<int32_t>(firstLine);
    uint64_t position = start;
    std::string currentClass, rememberedClass, procedure, lastClass, lastName;
    auto hit = [&](const std::string& className) {
      info.Kind = 4;
      info.Unit = unit;
      info.Class = className;
      info.Procedure = procedure;
      info.Line = static_cast<int32_t>(line);
      return true;
    };
    while (cursor.At() < end) {
      TRecord record;
      // A record that runs past its unit's block ends the lookup.
      if (!ReadRecord(cursor, FVersion, record) || cursor.At() > end)
        return false;
      if (record.HasName) {
        std::string className, name;
        SplitName(record.Name, rememberedClass, className, name);
        lastClass = className;
        lastName = name;
        // Only the first name covers its own record. Later names take effect from the next record
        // onwards, through the assignments below.
        if (procedure.empty()) {
          procedure = name;
          currentClass = className;
        }
      }
      // The hit reports the line before this record's LineStep is added.
      if (record.Length > 0 && offset >= position && offset <= position + record.Length - 1)
        return hit(currentClass);
      procedure = lastName;
      currentClass = lastClass;
      line += record.LineStep;
      position += record.Length;
    }
    // Bytes past the last record but still inside the unit belong to the last procedure and line.
    if (offset >= position && offset <= uint64_t{start} + size - 1)
      return hit(currentClass);
    return false;
  }
  return false;
}

std::string EncodeDebugData(const std::vector<TDebugRow>& rows, uint64_t moduleHandle)
{
  const uint64_t base = moduleHandle + DebugDataCodeBase;
  std::string units;
  uint32_t unitCount = 0;
  size_t i = 0;
  while (i < rows.size()) {
    if (rows[i].EndSequence || rows[i].Address < base) {
      ++i;
      continue;
    }
    // A unit: a run of rows of one file without a gap.
    size_t last = i;
    // A unit ends at an end-of-sequence row or at the first row of another file.
    while (last + 1 < rows.size() && !rows[last + 1].EndSequence && rows[last + 1].File == rows[i].File)
      ++last;
    // The row after the run supplies the end address. The final row of all gets a single byte.
    const uint64_t unitEnd = last + 1 < rows.size() ? rows[last + 1].Address : rows[last].Address + 1;
    std::string block;
    int64_t line = rows[i].Line;
    for (size_t k = i; k <= last; ++k) {
      // The unit's first row falls back to its enclosing procedure's name.
      const std::string& name =
          rows[k].Procedure.empty() && k == i ? rows[k].Enclosing : rows[k].Procedure;
      if (!name.empty()) {
        // A named record covers no bytes and carries the line change itself, which fits Lookup
        // applying a later name from the next record.
        PutRecord(block, static_cast<int32_t>(rows[k].Line - line), 0, &name);
        line = rows[k].Line;
      } else if (rows[k].Line != line) {
        PutRecord(block, static_cast<int32_t>(rows[k].Line - line), 0, nullptr);
        line = rows[k].Line;
      }
      const uint64_t next = k < last ? rows[k + 1].Address : unitEnd;
      uint64_t length = next - rows[k].Address;
      const int64_t nextLine = k < last ? rows[k + 1].Line : line;
      // Long rows are cut into pieces that keep the line.
      while (length > 0xFFFF) {
        PutRecord(block, 0, 0xFFFF, nullptr);
        length -= 0xFFFF;
      }
      if (length > 0) {
        const bool nextNamed = k < last && !rows[k + 1].Procedure.empty();
        // When the next row brings its own named record, that record takes the step, so this one
        // uses 0.
        const int32_t step = nextNamed ? 0 : static_cast<int32_t>(nextLine - line);
        PutRecord(block, step, static_cast<uint32_t>(length), nullptr);
        line += step;
      }
    }
    std::string header;
    PutName(header, rows[i].File);
    // Field order matches Lookup's reads: first line, start offset, size, block length.
    Put32(header, static_cast<uint32_t>(rows[i].Line));
    Put32(header, static_cast<uint32_t>(rows[i].Address - base));
    Put32(header, static_cast<uint32_t>(unitEnd - rows[i].Address));
    Put32(header, static_cast<uint32_t>(block.size()));
    units += header + block;
    ++unitCount;
    i = last + 1;
  }
  std::string out;
  Put32(out, 0);  // no name table
  Put32(out, unitCount);
  return out + units;
}
