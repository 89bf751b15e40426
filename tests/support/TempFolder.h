#pragma once
// A fresh folder under the temp folder, removed with everything in it when the
// test ends.

#include <string>

class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder with a trailing "/".
  const std::string& Path() const { return FPath; }
  // Path() + name.
  std::string File(const std::string& name) const { return FPath + name; }
  // Writes bytes to Path() + name (creating sub-folders) and returns the full name.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The whole content of a file, or "" when it cannot be read.
  static std::string Read(const std::string& fileName);

private:
  std::string FPath;
};
