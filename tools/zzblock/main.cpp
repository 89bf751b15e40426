// zzblock EXECUTABLE OPTIONS-FILE [DEBUG-FROM]
//
// Writes the crash reporter's option block onto the end of EXECUTABLE: the
// option record from OPTIONS-FILE (one "Name=Value" a line, "#" starts a
// comment; unnamed fields keep their defaults) and the debug data made from
// the executable's DWARF. An existing block is replaced. Never strip the
// executable afterwards: the block lives past the end of the ELF data.
//
// With DEBUG-FROM the debug data is made from that file's DWARF instead: a
// stripped copy of a program gets the debug data of the program it was
// stripped from, so its reports still name files and lines.
#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "DwarfRows.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/DebugData.h"
#include "crash/OptionBlock.h"
#include "crash/ZidudaOptions.h"

namespace {

std::vector<std::string> SplitList(const std::string& value)
{
  std::vector<std::string> items;
  std::istringstream parts(value);
  std::string item;
  while (std::getline(parts, item, ','))
    items.push_back(Trim(item));
  return items;
}

bool Flag(const std::string& value) { return value == "1" || SameText(value, "true"); }

void ApplyOption(TZidudaModuleOptions& options, const std::string& name, const std::string& value)
{
  if (name == "Active") options.SetActive(Flag(value));
  else if (name == "ShowDialog") options.SetShowDialog(Flag(value));
  else if (name == "SaveLogFile") options.SetSaveLogFile(Flag(value));
  else if (name == "FilterActive") options.SetFilterActive(Flag(value));
  else if (name == "FreezeActivate") options.SetFreezeActivate(Flag(value));
  else if (name == "FreezeTimeout") options.SetFreezeTimeout(StrToInt(value));
  else if (name == "FreezeMessage") options.SetFreezeMessage(value);
  else if (name == "ErrorsToKeep") options.SetErrorsToKeep(StrToInt(value));
  else if (name == "ErrorsBeforeTerminate") options.SetErrorsBeforeTerminate(StrToInt(value));
  else if (name == "LogFlags") options.SetLogFlags(static_cast<uint8_t>(StrToInt(value)));
  else if (name == "LogPath") options.SetLogPath(value);
  else if (name == "SendMode") options.SetSendMode(static_cast<uint8_t>(StrToInt(value)));
  else if (name == "MailAddresses") options.SetMailAddresses(value);
  else if (name == "MailSubject") options.SetMailSubject(value);
  else if (name == "TerminateOperation") options.SetTerminateOperation(static_cast<uint8_t>(StrToInt(value)));
  else if (name == "FilterClasses") options.SetFilterClasses(SplitList(value));
  else if (name == "FilterMessages") options.SetFilterMessages(SplitList(value));
  else throw EConvertError("unknown option \"" + name + "\"");
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: zzblock EXECUTABLE OPTIONS-FILE [DEBUG-FROM]\n");
    return 2;
  }
  const std::string executable = argv[1];
  try {
    TZidudaModuleOptions options(false, executable);
    std::istringstream lines(ReadFileBytes(argv[2]));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      line = Trim(line);
      if (line.empty() || line[0] == '#')
        continue;
      const size_t equals = line.find('=');
      if (equals == std::string::npos)
        throw EConvertError(std::string(argv[2]) + ":" + std::to_string(number) + ": expected Name=Value");
      ApplyOption(options, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }

    const TDwarfModule dwarf = ReadDwarfRows(argc == 4 ? argv[3] : executable);
    const std::string debugData = EncodeDebugData(dwarf.Rows, dwarf.Handle);
    std::string bytes = ReadFileBytes(executable);
    bytes.resize(bytes.size() - OptionBlockTailSize(bytes));
    bytes += BuildOptionBlockTail(options, debugData);

    struct stat status;
    const mode_t mode = ::stat(executable.c_str(), &status) == 0 ? status.st_mode & 07777 : 0755;
    WriteFileAtomically(executable, bytes);
    ::chmod(executable.c_str(), mode);
    std::printf("zzblock: %s: %zu line rows, %zu bytes of debug data\n", executable.c_str(), dwarf.Rows.size(),
                debugData.size());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zzblock: %s: FAILED to write the crash reporter's option block: %s\n",
                 executable.c_str(), error.what());
    return 1;
  }
}
