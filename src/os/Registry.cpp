/*
 * Keeps registry-style string values in one process-wide store, keyed by root, key and name,
 * without case. A value can be deferred: a function that computes it runs on the first read, and
 * its result is then kept. The mutex guards every function that touches the store. The rest of the
 * file works out the desktop's browser command, which is the value deferred by LoadSystemValues.
 */
#include "os/Registry.h"

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/StringList.h"

namespace {

// A slot is in at most one of the two maps, because each function that adds to one map drops that
// slot from the other.
struct TStore {
  std::mutex Lock;
  std::map<std::string, std::string> Values;  // "root|KEY|NAME" upper-cased key and name
  // Values looked up when first read, by slot.
  std::map<std::string, std::function<std::string()>> Deferred;
};

TStore& Store()
{
  // It is built on the first call, and C++ makes that first call safe when several threads make it
  // at once.
  static TStore store;
  return store;
}

// Leading and trailing backslashes are dropped, so "\Software\App\" and "software\app" both become
// "SOFTWARE\APP".
std::string NormalKey(const std::string& key)
{
  std::string k = UpperCase(key);
  while (!k.empty() && k.front() == '\\')
    k.erase(0, 1);
  while (!k.empty() && k.back() == '\\')
    k.pop_back();
  return k;
}

std::string Slot(THKey root, const std::string& key, const std::string& name)
{
  // The name is upper-cased but its backslashes stay; an empty name gives a slot that ends in "|",
  // such as "<root number>|HTMLFILE\SHELL\OPEN\COMMAND|".
  return std::to_string(static_cast<uint32_t>(root)) + "|" + NormalKey(key) + "|" + UpperCase(name);
}

bool IsExecutable(const std::string& path)
{
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// An absolute path for a program name, searching PATH for a bare name.
std::string FindProgram(const std::string& program)
{
  if (program.empty())
    return "";
  if (program.find('/') != std::string::npos)
    return IsExecutable(program) ? program : "";
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // As in FindOnPath, a trailing colon yields an empty entry that is searched as ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty())
      folder = ".";
    const std::string candidate = folder + "/" + program;
    if (IsExecutable(candidate))
      return candidate;
    start = end + 1;
  }
  return "";
}

std::string FirstWord(const std::string& text)
{
  const std::string trimmed = Trim(text);
  // A quoted first word may hold blanks: "\"/opt/my app/run\" %u" gives "/opt/my app/run". A
  // missing closing quote takes the rest of the text, and "firefox %u" gives "firefox".
  if (!trimmed.empty() && trimmed[0] == '"') {
    const size_t close = trimmed.find('"', 1);
    return trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  const size_t blank = trimmed.find_first_of(" \t");
  return trimmed.substr(0, blank);
}

std::string RunAndReadLine(const char* command)
{
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr)
    return "";
  char line[1024] = {};
  // Only the first line is read, up to 1023 characters, and a command that prints nothing gives
  // "".
  const bool ok = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  return ok ? Trim(line) : "";
}

// The program of a desktop entry's Exec line, looked up in the XDG data folders.
std::string ProgramOfDesktopEntry(const std::string& desktopFile)
{
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home && *home)
    folders.push_back(home);
  else if (user && *user)
    folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  // Unlike the PATH loops, the test is <, so a trailing colon adds no empty entry.
  while (start < list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos)
      end = list.size();
    folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& folder : folders) {
    const std::string file = FindFile(folder + "/applications/" + desktopFile);
    if (file.empty())
      continue;
    TStringList lines;
    try {
      lines.LoadFromFile(file);
    } catch (...) {
      continue;
    }
    // The first Exec line of the first file that loads decides the answer. When its program is not
    // found, "" is returned without trying the later folders.
    for (const std::string& line : lines)
      if (line.rfind("Exec=", 0) == 0)
        return FindProgram(FirstWord(line.substr(5)));
  }
  return "";
}

}  // namespace

namespace Registry {

std::optional<std::string> ReadString(THKey root, const std::string& key, const std::string& name)
{
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  const std::string slot = Slot(root, key, name);
  if (auto deferred = store.Deferred.find(slot); deferred != store.Deferred.end()) {
    // Looked up once, under the lock, so a second reader waits for the
    // answer instead of finding the slot empty.
    const std::function<std::string()> lookUp = std::move(deferred->second);
    store.Deferred.erase(deferred);
    const std::string value = lookUp();
    // An empty result stores nothing, and the lookup was already erased, so this and every later
    // read return no value without running it again.
    if (!value.empty())
      store.Values[slot] = value;
  }
  auto it = store.Values.find(slot);
  if (it == store.Values.end())
    return std::nullopt;
  return it->second;
}

void DeferString(THKey root, const std::string& key, const std::string& name,
                 std::function<std::string()> lookUp)
{
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  const std::string slot = Slot(root, key, name);
  // The old value is dropped so that the next read runs lookUp instead of returning it.
  store.Values.erase(slot);
  store.Deferred[slot] = std::move(lookUp);
}

void WriteString(THKey root, const std::string& key, const std::string& name, const std::string& value)
{
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  const std::string slot = Slot(root, key, name);
  // This drops any pending lookup, so it cannot later replace the value written here.
  store.Deferred.erase(slot);
  store.Values[slot] = value;
}

void DeleteKey(THKey root, const std::string& key)
{
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  // The closing "|" keeps key "A" from matching "AB". Values of a subkey such as "A\B" have a
  // different prefix and are not deleted.
  const std::string prefix = std::to_string(static_cast<uint32_t>(root)) + "|" + NormalKey(key) + "|";
  // The map is sorted, so every slot with the prefix lies in one run that starts at lower_bound.
  for (auto it = store.Values.lower_bound(prefix); it != store.Values.end() && it->first.rfind(prefix, 0) == 0;)
    it = store.Values.erase(it);
  for (auto it = store.Deferred.lower_bound(prefix); it != store.Deferred.end() && it->first.rfind(prefix, 0) == 0;)
    it = store.Deferred.erase(it);
}

void Clear()
{
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  store.Values.clear();
  store.Deferred.clear();
}

std::string FindBrowserCommand()
{
  std::string program;
  if (const char* browser = std::getenv("BROWSER"); browser && *browser) {
    // BROWSER may list several commands split by colons, and only the first is used:
    // "firefox:chromium" gives "firefox".
    const std::string first = std::string(browser).substr(0, std::string(browser).find(':'));
    program = FindProgram(FirstWord(first));
  }
  if (program.empty()) {
    const std::string desktop = RunAndReadLine("xdg-settings get default-web-browser 2>/dev/null");
    if (!desktop.empty())
      program = ProgramOfDesktopEntry(desktop);
  }
  if (program.empty() && IsExecutable("/usr/bin/xdg-open"))
    program = "/usr/bin/xdg-open";
  if (program.empty())
    return "";
  // Both the program and the %1 placeholder are quoted, giving for example "\"/usr/bin/xdg-open\"
  // \"%1\"".
  return "\"" + program + "\" \"%1\"";
}

void LoadSystemValues()
{
  // Asking the desktop for its browser starts a chain of helper programs
  // that takes most of a second; only a web action needs the answer.
  DeferString(THKey::HKEY_CLASSES_ROOT, "\\htmlfile\\shell\\open\\command", "", FindBrowserCommand);
}

}  // namespace Registry
