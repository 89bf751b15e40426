// Every error road of the reporter, end to end: crashdemo runs as a child
// process and the test reads the log it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace {

// The line of the demo's source that contains `marker`.
int SourceLine(const std::string& marker)
{
  std::ifstream source(CRASHDEMO_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number)
    if (line.find(marker) != std::string::npos)
      return number;
  return -1;
}

int RunDemo(const std::string& road, const std::string& logFolder)
{
  const std::string command = "timeout 60 '" CRASHDEMO "' " + road + " --log '" + logFolder +
                              "' --quiet >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Value(const std::string& log, const std::string& key)
{
  const size_t at = log.find("  " + key + " ");
  if (at == std::string::npos)
    return "<missing>";
  const size_t colon = log.find(": ", at);
  return log.substr(colon + 2, log.find("\r\n", colon) - colon - 2);
}

// The call-stack rows of the first report: module, procedure and line cells.
struct TRow {
  std::string Module, Procedure, Line, Address;
};
std::vector<TRow> CallStack(const std::string& log)
{
  std::vector<TRow> rows;
  const size_t start = log.find("Call Stack Information:");
  const size_t end = log.find("Modules Information:");
  std::istringstream lines(log.substr(start, end - start));
  std::string line;
  int header = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '|' || header++ == 0)
      continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    std::string cell;
    while (std::getline(parts, cell, '|'))
      cells.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
    if (cells.size() >= 6)
      rows.push_back({cells[1], cells[4], cells[5], cells[0]});
  }
  return rows;
}

struct TRoad {
  const char* Name;
  int ExitCode;
  const char* Type;
  const char* Message;  // the start of it
  const char* Procedure;
  const char* Marker;   // source text on the line of the error, or ""
  const char* Module = "crashdemo";  // where the error address lies
};

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build puts its own runtime in place of the C library's string
// functions; their frames keep no frame pointer, so an error inside the
// library lies in that runtime and its caller's frame is not always found.
constexpr bool KLibraryIsReplaced = true;
#else
constexpr bool KLibraryIsReplaced = false;
#endif

}  // namespace

class CrashRoads : public ::testing::TestWithParam<TRoad> {};

TEST_P(CrashRoads, EndInOneCompleteLogEntry)
{
  const TRoad& road = GetParam();
  TTempFolder folder;
  EXPECT_EQ(RunDemo(road.Name, folder.Path()), road.ExitCode);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  ASSERT_FALSE(log.empty()) << "no log";
  EXPECT_EQ(log.find("ZezevoZiv 4.6", 1), std::string::npos) << "more than one entry";
  EXPECT_EQ(log.substr(log.size() - 8), "\r\n\r\n\r\n\r\n");

  EXPECT_EQ(Value(log, "2.4"), road.Type);
  EXPECT_EQ(Value(log, "2.5").rfind(road.Message, 0), 0u) << Value(log, "2.5");
  const bool inReplacedLibrary = KLibraryIsReplaced && std::string(road.Module) == "libc.so.6";
  if (!inReplacedLibrary)
    EXPECT_EQ(Value(log, "2.3"), road.Module);
  EXPECT_EQ(Value(log, "1.4").rfind("\"" + std::string(road.Name) + "\"", 0), 0u);

  // The demo's own procedure among the top frames, with its source line.
  const std::vector<TRow> stack = CallStack(log);
  ASSERT_FALSE(stack.empty()) << log;
  bool found = false;
  for (size_t i = 0; i < stack.size() && i < 8 && !found; ++i) {
    if (stack[i].Module != "crashdemo" || stack[i].Procedure != road.Procedure)
      continue;
    found = true;
    if (road.Marker[0] != '\0') {
      EXPECT_EQ(stack[i].Line, std::to_string(SourceLine(road.Marker))) << log;
    }
  }
  EXPECT_TRUE(found || inReplacedLibrary) << log;
  // The error itself is the top frame (an error inside libc lies below the
  // demo's call).
  if (std::string(road.Module) == "crashdemo") {
    EXPECT_EQ(stack[0].Procedure, road.Procedure) << log;
    EXPECT_EQ(stack[0].Address, Value(log, "2.2")) << log;
  }

  EXPECT_NE(log.find("|crashdemo"), log.rfind("|crashdemo")) << "the module table lists the program";
  EXPECT_NE(log.find("|libc.so.6"), std::string::npos);
  EXPECT_EQ(log.find("RIP: ????"), std::string::npos);
  EXPECT_NE(log.find("RSP: 0000"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CrashRoads,
    ::testing::Values(
        TRoad{"handler", 0, "EConvertError", "Demo error raised in an event handler.", "RaiseFromHandler",
              "throw EConvertError(\"Demo error raised"},
        TRoad{"uncaught", 1, "EInvalidOperation", "Demo error that nothing catches.", "RaiseUncaught",
              "throw EInvalidOperation(\"Demo error that"},
        TRoad{"thread", 0, "EThread", "Demo error in a worker thread.", "RaiseInThread", "throw EThread(\"Demo"},
        TRoad{"segv", 1, "EAccessViolation", "Access violation at address", "WriteThroughNull", "*nowhere = 1;"},
        TRoad{"divzero", 0, "EDivByZero", "Division by zero.", "DivideByZero", "return value / Zero;"},
        TRoad{"abort", 1, "EExternalException", "Abnormal program termination (SIGABRT).", "CallAbort",
              "  std::abort();", "libc.so.6"},
        TRoad{"abortwindow", 1, "EExternalException", "Abnormal program termination (SIGABRT).", "CallAbort",
              "  std::abort();", "libc.so.6"},
        TRoad{"libfault", 1, "EAccessViolation", "Access violation at address", "FaultInLibrary",
              "return LibraryLength(", "libc.so.6"},
        TRoad{"stackoverflow", 1, "EStackOverflow", "Stack overflow.", "Recurse", ""},
        TRoad{"twice", 0, "EConvertError", "Demo error raised in an event handler.", "RaiseFromHandler",
              "throw EConvertError(\"Demo error raised"}),
    [](const ::testing::TestParamInfo<TRoad>& info) { return std::string(info.param.Name); });

TEST(CrashRoadsWithoutReport, FilteredClassesAndEAbortAreNotLogged)
{
  struct Case {
    const char* Road;
    int ExitCode;
  } cases[] = {{"filtered", 0}, {"silent", 1}, {"takeback", 0}};
  for (const Case& c : cases) {
    TTempFolder folder;
    EXPECT_EQ(RunDemo(c.Road, folder.Path()), c.ExitCode) << c.Road;
    EXPECT_TRUE(TTempFolder::Read(folder.File("crashdemo.zzl")).empty()) << c.Road;
  }
}

TEST(CrashRoadsModules, OurProgramShowsItsDescriptionAndACallThroughThePltItsTarget)
{
  TTempFolder folder;
  EXPECT_EQ(RunDemo("abort", folder.Path()), 1);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  EXPECT_EQ(Value(log, "1.2"), "Corvella crash reporter demo");
  EXPECT_EQ(Value(log, "1.3"), "0.1.0.0");
  // The modules table: handle, name, description, version, size, path.
  bool listed = false;
  std::istringstream lines(log.substr(log.find("Modules Information:")));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream parts(line);
    for (std::string cell; std::getline(parts, cell, '|');)
      cells.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
    if (cells.size() >= 5 && cells[2] == "crashdemo") {
      listed = true;
      EXPECT_EQ(cells[3], "Corvella crash reporter demo");
      EXPECT_EQ(cells[4], "0.1.0.0");
    } else if (cells.size() >= 5 && cells[2] == "libc.so.6") {
      EXPECT_EQ(cells[3] + cells[4], "") << "a library without the note";
    }
  }
  EXPECT_TRUE(listed) << log;

  // CallAbort calls abort through the program's PLT: the routine the stub
  // jumps to is named, right before the call.
  const std::vector<TRow> stack = CallStack(log);
  size_t at = 0;
  while (at < stack.size() && stack[at].Procedure != "CallAbort")
    ++at;
  ASSERT_TRUE(at > 0 && at < stack.size()) << log;
  EXPECT_EQ(stack[at - 1].Module, "libc.so.6") << log;
  EXPECT_EQ(stack[at - 1].Procedure, "abort") << log;
}

TEST(CrashRoadsHandlers, TheProgramsHandlersRunInTheFailingThreadAroundTheLog)
{
  TTempFolder folder;
  const std::string command = "timeout 60 '" CRASHDEMO "' notify --log '" + folder.Path() + "' --quiet 2>/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      output += buffer;
    pclose(pipe);
  }
  // The dialog is off: only the log's actions.
  EXPECT_NE(output.find("handlers saw exception EConvertError action 2 action 3 in the failing thread"),
            std::string::npos)
      << output;
  EXPECT_FALSE(TTempFolder::Read(folder.File("crashdemo.zzl")).empty());
}

// A report handler of the program that fails: the report in progress still
// completes and is logged once. A fault of the program's own code in the
// handler goes to the handler's caller and the program goes on; a fatal one
// ends the process once the report is logged.
TEST(CrashRoadsHandlers, AFailingHandlerKeepsTheReport)
{
  struct Case {
    const char* Arguments;
    int ExitCode;
    const char* Type;
  } cases[] = {
      {"handler --handler-fault segv", 0, "EConvertError"},
      {"handler --handler-fault abort", 1, "EConvertError"},
      {"segv --handler-fault segv", 1, "EAccessViolation"},
      {"libfault --handler-fault segv", 1, "EAccessViolation"},
  };
  for (const Case& c : cases) {
    TTempFolder folder;
    EXPECT_EQ(RunDemo(c.Arguments, folder.Path()), c.ExitCode) << c.Arguments;
    const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
    EXPECT_EQ(Value(log, "2.4"), c.Type) << c.Arguments;
    EXPECT_EQ(log.find("ZezevoZiv 4.6", 1), std::string::npos) << c.Arguments << ": more than one entry";
  }
}

// A fatal error whose report stops making progress (a handler that never
// returns) still leaves its entry in the log before the process ends.
TEST(CrashRoadsHandlers, AStalledFatalReportIsLoggedBeforeTheEnd)
{
  TTempFolder folder;
  EXPECT_EQ(RunDemo("abort --handler-hang", folder.Path()), 1);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  EXPECT_EQ(Value(log, "2.4"), "EExternalException") << log;
  EXPECT_EQ(log.find("ZezevoZiv 4.6", 1), std::string::npos);
  ASSERT_GE(log.size(), 8u);
  EXPECT_EQ(log.substr(log.size() - 8), "\r\n\r\n\r\n\r\n");
}

// An argument with a line break is laid out on its item's line like any other.
TEST(CrashRoadsArguments, AnArgumentWithALineBreakIsLogged)
{
  TTempFolder folder;
  EXPECT_EQ(RunDemo("handler \"$(printf 'first line\\r\\nsecond line')\"", folder.Path()), 0);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  EXPECT_EQ(Value(log, "2.4"), "EConvertError") << log;
  EXPECT_NE(Value(log, "1.4").find("\"first line  second line\""), std::string::npos) << Value(log, "1.4");
}

// The command line in the log never shows a password given to the program.
TEST(CrashRoadsArguments, APasswordArgumentIsLoggedAsStars)
{
  TTempFolder folder;
  EXPECT_EQ(RunDemo("handler --smtp-password 's3cret Paßwort'", folder.Path()), 0);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  EXPECT_EQ(Value(log, "2.4"), "EConvertError") << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  EXPECT_NE(Value(log, "1.4").find("\"--smtp-password\" \"" + std::string(std::string("s3cret Paßwort").size(), '*') + "\""),
            std::string::npos)
      << Value(log, "1.4");
}

// Processes that report into one log at the same moment take turns: ten at
// once leave ten reports.
TEST(CrashRoadsLog, TenProcessesReportingAtOnceKeepTenReports)
{
  TTempFolder folder;
  const std::string command = "for i in 0 1 2 3 4 5 6 7 8 9; do timeout 60 '" CRASHDEMO "' handler --log '" +
                              folder.Path() + "' --quiet >/dev/null 2>&1 & done; wait";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  size_t reports = 0;
  for (size_t at = log.find("ZezevoZiv 4.6"); at != std::string::npos; at = log.find("ZezevoZiv 4.6", at + 1))
    ++reports;
  EXPECT_EQ(reports, 10u);
}

// A stack overflow shows the recursion and the frames that started it, down
// to main, not only the faulting frame.
TEST(CrashRoadsStack, AStackOverflowShowsTheRecursionAndMain)
{
  TTempFolder folder;
  EXPECT_EQ(RunDemo("stackoverflow", folder.Path()), 1);
  const std::string log = TTempFolder::Read(folder.File("crashdemo.zzl"));
  const std::vector<TRow> stack = CallStack(log);
  auto shows = [&stack](const std::string& procedure) {
    for (const TRow& row : stack)
      if (row.Module == "crashdemo" && row.Procedure == procedure)
        return true;
    return false;
  };
  EXPECT_TRUE(shows("Recurse")) << log;
  EXPECT_TRUE(shows("main")) << log;
  EXPECT_GE(stack.size(), 3u) << log;
}
