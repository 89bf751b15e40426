#pragma once
// A small registry: values under (root, key path, value name), held in
// memory. A provider fills it at start-up with what the system offers in the
// places the program looks (the HTML browser command); tests fill it directly.
// Key paths compare without regard to ASCII case, with or without a leading
// backslash; the empty value name is a key's default value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class THKey : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000,
  HKEY_CURRENT_USER = 0x80000001,
  HKEY_LOCAL_MACHINE = 0x80000002,
};

namespace Registry {

// The value, or nothing when the key or value does not exist.
std::optional<std::string> ReadString(THKey root, const std::string& key, const std::string& name = "");
void WriteString(THKey root, const std::string& key, const std::string& name, const std::string& value);
// A value looked up by `lookUp` when it is first read (once; an empty answer
// leaves the value missing). A write or delete before then drops the lookup.
void DeferString(THKey root, const std::string& key, const std::string& name,
                 std::function<std::string()> lookUp);
void DeleteKey(THKey root, const std::string& key);
void Clear();

// The HTML browser command in the classic form "\"/path/to/browser\" \"%1\"",
// found from $BROWSER, then the desktop's default web browser, then
// /usr/bin/xdg-open; "" when none is found.
std::string FindBrowserCommand();
// Fills the registry from the running system (the browser command under
// HKEY_CLASSES_ROOT "\htmlfile\shell\open\command"). Lookups that are slow
// are deferred until the value is first read.
void LoadSystemValues();

}  // namespace Registry
