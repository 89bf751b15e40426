/*
 * Builds the text of an error report from a crash snapshot and the program, system, call-stack and
 * module data handed in. BuildReportTexts collects the general sections as numbered items in a
 * TLogItem, whose Render aligns each section and drops empty ones. It then renders the call stack
 * and the modules as padded, bar-separated TTable tables and appends a register, stack and code
 * dump. Each piece joins lines with CR LF, and the caller's field mask and text table decide which
 * items are written and what their labels say.
 */
#include "crash/ReportText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/ZidudaOptions.h"

namespace {

const char* const CrLf = "\r\n";

std::string Hex16(uint64_t value)
{
  char buffer[24];
  // Always 16 upper-case digits, zero padded, so address and register columns line up.
  std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(value));
  return buffer;
}

std::string HexWidth(uint64_t value, size_t width)
{
  char buffer[40];
  // Widths over 32 are clamped so the digits always fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(std::min<size_t>(width, 32)),
                static_cast<unsigned long long>(value));
  return buffer;
}

std::string ControlsToSpaces(std::string text)
{
  // The cast makes only bytes 0 to 31 count as controls, CR and LF among them; bytes of 128 and
  // above are kept.
  for (char& c : text)
    if (static_cast<uint8_t>(c) < 32)
      c = ' ';
  return text;
}

std::string Megabytes(uint64_t bytes)
{
  // Rounds to the nearest whole unit: 1572864 bytes is 1.5 and gives "2 Mb".
  return std::to_string(static_cast<uint64_t>(std::llround(static_cast<double>(bytes) / 1048576.0))) + " Mb";
}

// "0.##": up to two decimals, no trailing zeros.
std::string Gigabytes(uint64_t bytes)
{
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(bytes) / 1073741824.0);
  std::string text = buffer;
  // "1.50" becomes "1.5" and "2.00" becomes "2". The loop stops at the point, so "0.00" ends as
  // "0".
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.')
    text.pop_back();
  return text + " Gb";
}

std::vector<std::string> SplitLines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(CrLf, start);
    if (end == std::string::npos) {
      // A text without CR LF gives one line. A trailing CR LF gives a final empty line, which
      // TLogItem::Render reads as a section's end.
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

std::string PadRight(const std::string& text, size_t width)
{
  // Never truncates: a cell wider than the column keeps its length.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One table of the report: headers, rows, and each column as wide as its
// widest cell (with a minimum per column).
struct TTable {
  std::vector<std::string> Headers;
  std::vector<size_t> MinimumWidths;
  std::vector<std::vector<std::string>> Rows;

  std::vector<size_t> Widths() const
  {
    std::vector<size_t> widths(Headers.size());
    for (size_t i = 0; i < Headers.size(); ++i)
      widths[i] = std::max(Headers[i].size(), MinimumWidths[i]);
    for (const auto& row : Rows)
      for (size_t i = 0; i < row.size(); ++i)
        widths[i] = std::max(widths[i], row[i].size());
    return widths;
  }
  static std::string Row(const std::vector<std::string>& cells, const std::vector<size_t>& widths)
  {
    std::string line = "|";
    for (size_t i = 0; i < cells.size(); ++i)
      line += PadRight(ControlsToSpaces(cells[i]), widths[i]) + "|";
    return line;
  }
  // Title, dash line, header, dash line, rows, dash line.
  std::string Render(const std::string& title, const std::vector<size_t>& widths) const
  {
    // The seven bars of a six-column row plus the cell widths, so the dash lines are as long as
    // each row.
    size_t total = 7;
    for (const size_t width : widths)
      total += width;
    const std::string dashes(total, '-');
    std::string text = title + ":" + CrLf + dashes + CrLf + Row(Headers, widths) + CrLf + dashes + CrLf;
    for (const auto& row : Rows)
      text += Row(row, widths) + CrLf;
    return text + dashes + CrLf;
  }
};

std::string FolderOf(const std::string& path)
{
  std::string folder = ExtractFilePath(path);
  // Drops the trailing slash but keeps a lone "/" for a file in the root.
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string RegisterText(bool has, uint64_t value)
{
  // Sixteen characters either way, so the two-column layout holds when the context is missing.
  return has ? Hex16(value) : std::string("????") + std::string(12, ' ');
}

std::string BuildCpuText(const TCrashSnapshot& snapshot, const TZidudaModuleOptions& options)
{
  const TRegisters& r = snapshot.Context;
  const bool has = snapshot.HasContext;
  std::string text = options.GetText(68) + ":\r\n-----------------------------\r\n";
  text += "RAX: " + RegisterText(has, r.Rax) + "   RDI: " + RegisterText(has, r.Rdi) + CrLf;
  text += "RBX: " + RegisterText(has, r.Rbx) + "   RSI: " + RegisterText(has, r.Rsi) + CrLf;
  text += "RCX: " + RegisterText(has, r.Rcx) + "   RSP: " + RegisterText(has, r.Rsp) + CrLf;
  text += "RDX: " + RegisterText(has, r.Rdx) + "   RIP: " + RegisterText(has, r.Rip) + CrLf;
  text += CrLf;
  // The stack column is 16 + 2 + 16 characters wide, three blanks follow.
  text += PadRight(options.GetText(69) + ":", 37) + options.GetText(70) + ":\r\n";
  text += std::string(34, '-') + "   " + std::string(83, '-') + CrLf;
  // The dump is written only with 128 stack bytes (16 slots of 8) and 256 code bytes (16 rows of
  // 16); otherwise only the headers appear.
  if (has && snapshot.StackDump.size() >= 16 * 8 && snapshot.CodeDump.size() >= 256) {
    for (int line = 0; line < 16; ++line) {
      uint64_t slot = 0;
      // Little-endian: byte line*8+7 becomes the most significant, so the slot reads as the 64-bit
      // value the stack holds.
      for (int b = 7; b >= 0; --b)
        slot = (slot << 8) | static_cast<uint8_t>(snapshot.StackDump[static_cast<size_t>(line * 8 + b)]);
      text += Hex16(r.Rsp + 8u * static_cast<unsigned>(line)) + ": " + Hex16(slot) + "   ";
      text += Hex16(snapshot.Address + 16u * static_cast<unsigned>(line)) + ": ";
      std::string characters;
      for (int b = 0; b < 16; ++b) {
        const uint8_t byte = static_cast<uint8_t>(snapshot.CodeDump[static_cast<size_t>(line * 16 + b)]);
        text += HexWidth(byte, 2) + " ";
        // Non-printable bytes show as "." in the character column.
        characters += (byte < 32 || byte > 126) ? '.' : static_cast<char>(byte);
      }
      text += " " + characters + CrLf;
    }
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

void TLogItem::AddSection(const std::string& title)
{
  ++FSection;
  FItem = 0;
  if (!FText.empty())
    FText += "\r\n\r\n";
  // The "-" is a placeholder line that Render replaces with dashes as wide as the section.
  FText += ControlsToSpaces(title) + ":\r\n-";
}

void TLogItem::AddInfoLine(const std::string& label, const std::string& value, bool written)
{
  // The counter advances even for an unwritten item, so numbers keep gaps: with field 1 off,
  // section 1 shows 1.1 and 1.3.
  ++FItem;
  // One line per item whatever the texts hold: a line break inside a value
  // (an argument, a message) would start a line of its own.
  if (written)
    FText += "\r\n  " + std::to_string(FSection) + "." + std::to_string(FItem) + " " + ControlsToSpaces(label) +
             ": " + ControlsToSpaces(value);
}

std::string TLogItem::Render() const
{
  const std::vector<std::string> lines = SplitLines(FText);
  std::string result;
  size_t i = 0;
  bool first = true;
  while (i < lines.size()) {
    // A section: its title, the "-" line, item lines up to an empty line.
    size_t end = i + 2;
    // The "-" line is never empty, so the scan starts past it and stops at the blank line
    // AddSection put before the next title.
    while (end < lines.size() && !lines[end].empty())
      ++end;
    std::vector<std::string> section(lines.begin() + static_cast<long>(i),
                                     lines.begin() + static_cast<long>(std::min(end, lines.size())));
    i = end + 1;
    if (section.size() <= 2)
      continue;  // title and dash line alone: the section goes
    size_t column = 0;
    for (size_t k = 2; k < section.size(); ++k) {
      const size_t at = section[k].find(": ");
      if (at != std::string::npos)
        column = std::max(column, at);
    }
    size_t widest = section[0].size();
    for (size_t k = 2; k < section.size(); ++k) {
      const size_t at = section[k].find(": ");
      if (at != std::string::npos && at < column)
        section[k].insert(at, column - at, ' ');
      widest = std::max(widest, section[k].size());
    }
    section[1] = std::string(widest, '-');
    if (!first)
      result += CrLf;
    first = false;
    for (const std::string& line : section)
      result += line + CrLf;
  }
  return result;
}

// ---------------------------------------------------------------------------

std::string MailDate(std::time_t date)
{
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&date, &local);
  // Whole hours only: an offset of 2 hours gives "+2", then "+02", then "+0200"; minutes of an
  // offset such as 5:30 are dropped.
  std::string zone = std::to_string(local.tm_gmtoff / 3600);
  if (zone[0] != '-')
    zone.insert(0, "+");
  // A sign and one digit get a zero after the sign: "-5" becomes "-05".
  if (zone.size() == 2)
    zone.insert(1, "0");
  zone += "00";
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%s, %d %s %d %02d:%02d:%02d %s", days[local.tm_wday], local.tm_mday,
                months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                zone.c_str());
  return buffer;
}

std::vector<std::string> HidePasswords(const std::vector<std::string>& arguments)
{
  // An option must start with "-" and contain "password" or "passwd" in any case.
  auto namesPassword = [](const std::string& option) {
    if (option.empty() || option[0] != '-')
      return false;
    std::string lower = option;
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos;
  };
  std::vector<std::string> shown = arguments;
  for (size_t i = 0; i < shown.size(); ++i) {
    std::string& argument = shown[i];
    const size_t equals = argument.find('=');
    if (equals != std::string::npos && namesPassword(argument.substr(0, equals))) {
      // "--password=abc" becomes "--password=***": the length stays and only the value is hidden.
      std::fill(argument.begin() + static_cast<long>(equals) + 1, argument.end(), '*');
    } else if (equals == std::string::npos && namesPassword(argument) && i + 1 < shown.size()) {
      // A bare password option hides the next argument whole and skips checking it. As the last
      // argument it hides nothing.
      ++i;
      std::fill(shown[i].begin(), shown[i].end(), '*');
    }
  }
  return shown;
}

std::string ReportMessage(const TCrashSnapshot& snapshot)
{
  std::string message = snapshot.IsException ? snapshot.Message : std::string("Unknown error message.");
  // An empty message becomes "." alone.
  if (message.empty() || message.back() != '.')
    message += '.';
  return ControlsToSpaces(message);
}

TReportTexts BuildReportTexts(const TReportInput& input)
{
  const TCrashSnapshot& snapshot = *input.Snapshot;
  const TZidudaModuleOptions& options = *input.Options;
  auto text = [&options](int index) { return options.GetText(index); };
  // Bit n of the field mask decides whether the item passed bit(n) is written.
  auto bit = [&options](int index) { return (options.LogFields() >> index & 1u) != 0; };
  TReportTexts result;

  result.ConsoleHeader = text(3) + "\r\n\r\n";
  result.KeyAddress = snapshot.Address == 0 ? std::string() : Hex16(snapshot.Address);
  result.KeyModule = ExtractFileName(input.ErrorModuleFileName);
  result.KeyType = snapshot.IsObject ? snapshot.ClassName() : std::string("Unknown exception type.");
  result.KeyMessage = ReportMessage(snapshot);
  std::string rawMessage = snapshot.IsException ? snapshot.Message : std::string("Unknown error message.");
  // Unlike KeyMessage, the dialog text keeps CR and LF and gets no final dot.
  for (char& c : rawMessage)
    if (static_cast<uint8_t>(c) < 32 && c != '\r' && c != '\n')
      c = ' ';
  result.DialogMessage = rawMessage;

  TLogItem item;
  const TApplicationInfo& application = input.Application;
  item.AddSection(text(19));
  item.AddInfoLine(text(20), MailDate(application.StartDate), bit(0));
  item.AddInfoLine(text(21), application.Name, bit(1));
  item.AddInfoLine(text(22), application.Version, bit(2));
  std::string parameters;
  for (const std::string& parameter : application.Parameters)
    parameters += (parameters.empty() ? "\"" : " \"") + parameter + "\"";
  item.AddInfoLine(text(23), parameters, bit(3));

  item.AddSection(text(24));
  item.AddInfoLine(text(25), MailDate(snapshot.ErrorDate), bit(4));
  item.AddInfoLine(text(26), result.KeyAddress, bit(5));
  item.AddInfoLine(text(27), result.KeyModule, bit(6));
  item.AddInfoLine(text(28), result.KeyType, bit(7));
  item.AddInfoLine(text(29), result.KeyMessage, bit(8));

  item.AddSection(text(30));
  // Window items of a console program are never written, but they still take up item numbers.
  const bool controls = !input.ConsoleProgram;
  item.AddInfoLine(text(31), snapshot.ForegroundClass, controls && bit(9));
  item.AddInfoLine(text(32), ControlsToSpaces(snapshot.ForegroundText.substr(0, 256)), controls && bit(10));
  item.AddInfoLine(text(33), snapshot.FocusClass, controls && bit(11));
  item.AddInfoLine(text(34), ControlsToSpaces(snapshot.FocusText), controls && bit(12));

  const TSystemInfo& system = input.System;
  item.AddSection(text(35));
  item.AddInfoLine(text(36), system.ComputerName, bit(13));
  item.AddInfoLine(text(37), system.UserName, bit(14));
  item.AddInfoLine(text(38), Megabytes(system.TotalMemory), bit(15));
  item.AddInfoLine(text(39), Megabytes(system.FreeMemory), bit(16));
  // Without disk data the value is empty, though the line is still written when its bit is set.
  item.AddInfoLine(text(40), system.HasDisk ? Gigabytes(system.TotalDisk) : std::string(), bit(17));
  item.AddInfoLine(text(41), system.HasDisk ? Gigabytes(system.FreeDisk) : std::string(), bit(18));

  item.AddSection(text(42));
  item.AddInfoLine(text(43), system.OsType, bit(19));
  item.AddInfoLine(text(44), system.OsBuild, bit(20));
  item.AddInfoLine(text(45), Trim(system.OsUpdate), bit(21));
  item.AddInfoLine(text(46), system.OsLanguage, bit(22));

  result.GeneralText = std::string("ZezevoZiv 4.6\r\n\r\n") + item.Render();
  result.CpuText = BuildCpuText(snapshot, options);

  TTable stack{{text(47), text(48), text(49), text(50), text(51), text(52)}, {16, 0, 0, 0, 0, 0}, {}};
  for (const TZidudaDebugInfo& entry : input.CallStack)
    if (entry.Kind >= 2 && entry.Kind <= 4)
      stack.Rows.push_back({Hex16(entry.Address), ExtractFileName(entry.ModuleFileName), entry.Unit,
                            entry.Class, entry.Procedure, entry.Line == 0 ? std::string() : std::to_string(entry.Line)});

  TTable modules{{text(62), text(63), text(64), text(65), text(66), text(67)}, {16, 0, 0, 0, 0, 0}, {}};
  for (const TModuleEntry& module : input.Modules)
    modules.Rows.push_back({"", ExtractFileName(module.FileName), module.Description, module.Version,
                            std::to_string(module.Size), FolderOf(module.FileName)});
  // The widths are taken while the handle cells are empty, so the handle column is as wide as its
  // header or 16.
  std::vector<size_t> moduleWidths = modules.Widths();
  for (size_t i = 0; i < input.Modules.size(); ++i)
    modules.Rows[i][0] = HexWidth(input.Modules[i].Handle, moduleWidths[0]);

  // General sections, then the call-stack table, the module table and the CPU dump, each joined by
  // CR LF.
  result.ReportText = result.GeneralText + CrLf + stack.Render(text(7), stack.Widths()) + CrLf +
                      modules.Render(text(9), moduleWidths) + CrLf + result.CpuText;
  result.MailText = result.ReportText;
  return result;
}
